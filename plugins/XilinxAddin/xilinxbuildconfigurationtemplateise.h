#pragma once

#include "xilinxbuildconfigurationtemplate.h"

namespace Plugins {

// The build configuration template "Xilinx ISE Flow": the default steps of an
// ISE build from core generation to the bit file, the binding of the
// configuration to one of the ISE installations (at creation, on load, on a
// switch and before each run), and the report viewer xreport as its results.
class XILINXADDIN_EXPORT XilinxBuildConfigurationTemplateIse
    : public XilinxFlowTemplate<XilinxBuildConfigurationTemplateIse>
{
    Q_OBJECT

public:
    // An empty version takes the active ISE installation's version.
    explicit XilinxBuildConfigurationTemplateIse(
        const QString& version = QString(), QObject* parent = nullptr);
    ~XilinxBuildConfigurationTemplateIse() override;

    static Flow staticFlow();

    bool canShowResults(QString* text, QIcon* icon) const override;
    bool showResults() override;

private:
    struct Data;
    Data* d;
};

} // namespace Plugins
