#pragma once

#include "corvexa_global.h"

#include <corvexagui/iconfigpage.h>

#include <QWidget>

namespace Ui {
class ProjectManagementConfig;
}

namespace ProjectManagement {

class ProjectManager;

// The settings page of the project manager: reopening the last project, what
// happens to unsaved changes, the projects folder and the recent projects.
class CORVEXA_EXPORT ProjectManagementConfig : public QWidget, public CoreGui::Interfaces::IConfigPage
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IObjectBase CoreGui::Interfaces::IConfigPage)

public:
    explicit ProjectManagementConfig(ProjectManager* manager, QWidget* parent = nullptr);
    ~ProjectManagementConfig() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QWidget* configPageWidget() override { return this; }
    QString configPageTitle() const override;
    Core::CorvexaCategory configPageCategory() const override;
    void configPageApply() override;
    void configPageInitialize() override;

private:
    void handleBrowse();
    void refreshRecent();

    Ui::ProjectManagementConfig* m_ui;
    ProjectManager* m_manager;
};

} // namespace ProjectManagement
