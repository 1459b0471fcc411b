#pragma once

#include "buildbase_global.h"

#include <corvexagui/deferredconfigpage.h>
#include <corvexagui/configpage.h>

#include <QWidget>

namespace BuildBase {

class BuildManagementWidget;

// Settings › Builds › "Your Configuration Templates": the user's custom
// configurations in a build management widget; Apply writes them all.
class BUILDBASE_EXPORT ConfigPageCustomBuildConfigurations : public CoreGui::ConfigPage
{
    Q_OBJECT

public:
    explicit ConfigPageCustomBuildConfigurations(QWidget* parent = nullptr);
    ~ConfigPageCustomBuildConfigurations() override;

    // What the settings window lists before the page is built.
    static CoreGui::DeferredConfigPage::Description description();

    void configPageApply() override;
    bool supportsApply() const override { return true; }
    void configPageInitialize() override;

    BuildManagementWidget* managementWidget() const { return m_widget; }

private:
    void readSettings();
    bool writeSettings();

    BuildManagementWidget* m_widget;
};

} // namespace BuildBase
