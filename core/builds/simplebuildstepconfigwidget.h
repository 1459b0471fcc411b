#pragma once

#include "buildstepconfigwidget.h"

#include <QPointer>

namespace TervalonCore {

class BuildStepPropertyBrowser;

namespace Interfaces {
class BuildStep;
}

// A step's default configuration widget: its summary is the step's
// coloured display name, below which a property browser edits the step's
// own properties.
class TERVALONCORE_EXPORT SimpleBuildStepConfigWidget : public BuildStepConfigWidget
{
    Q_OBJECT

public:
    explicit SimpleBuildStepConfigWidget(Interfaces::BuildStep* step, QWidget* parent = nullptr);
    ~SimpleBuildStepConfigWidget() override;

    QString summaryText() const override { return displayName(); }
    QString displayName() const override;
    bool showWidget() const override;
    bool setReadOnly(bool read_only) override;

    BuildStepPropertyBrowser* propertyBrowser() const { return m_browser; }
    // Puts a browser over the step's properties into the widget.
    void createPropertyBrowser();

private:
    QPointer<Interfaces::BuildStep> m_step;
    BuildStepPropertyBrowser* m_browser = nullptr;
};

} // namespace TervalonCore
