#pragma once

#include "buildbase_global.h"

#include <corvexagui/deferredconfigpage.h>
#include <corvexagui/iconfigpage.h>

#include <QWidget>

namespace BuildBase {

class BuildManagementWidget;

// Settings › Builds › "Your Configuration Templates": the user's custom
// configurations in a build management widget; Apply writes them all.
class BUILDBASE_EXPORT ConfigPageCustomBuildConfigurations : public QWidget, public CoreGui::Interfaces::IConfigPage
{
    Q_OBJECT
    Q_INTERFACES(CoreGui::Interfaces::IConfigPage)

public:
    explicit ConfigPageCustomBuildConfigurations(QWidget* parent = nullptr);
    ~ConfigPageCustomBuildConfigurations() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    // What the settings window lists before the page is built.
    static CoreGui::DeferredConfigPage::Description description();

    QIcon configPageIcon() const override;
    QWidget* configPageWidget() override { return this; }
    Core::CorvexaCategory configPageCategory() const override;
    QString configPageTitle() const override;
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
