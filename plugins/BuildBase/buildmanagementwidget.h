#pragma once

#include "buildbase_global.h"

#include <builds/buildconfiguration.h>

#include <QModelIndex>
#include <QPointer>
#include <QWidget>

class QMenu;
class QAction;

namespace Ui {
class BuildManagementWidget;
}

namespace CoreGui {
class ObserverWidget;
}

namespace TervalonCore {
namespace Interfaces {
class IDesign;
}
} // namespace TervalonCore

namespace BuildBase {

class BuildConfigurationWidget;

// Shows the build configurations of a design (its "Builds" tab, or the run
// window of "Design.Build") or the user's configuration templates, adds new
// ones and starts builds. The variant is fixed at construction.
class BUILDBASE_EXPORT BuildManagementWidget : public QWidget
{
    Q_OBJECT

public:
    enum ManagementMode { DesignTabMode = 1, DesignRunMode = 2, CustomConfigurationsMode = 3 };
    Q_ENUM(ManagementMode)

    explicit BuildManagementWidget(ManagementMode mode, QWidget* parent = nullptr);
    ~BuildManagementWidget() override;

    void setDesign(TervalonCore::Interfaces::IDesign* design);
    TervalonCore::Interfaces::IDesign* design() const;
    ManagementMode mode() const;

    // What the window offers, for its hosts and the tests.
    QMenu* addMenu() const;
    QMenu* runMenu() const;
    CoreGui::ObserverWidget* configurationList() const;
    BuildConfigurationWidget* currentEditor() const;
    TervalonCore::BuildConfiguration* currentConfiguration() const;
    bool isRunning() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void refreshReadOnlyState();

private slots:
    void handleBuildBusy();
    void handleBuildCompleted();
    void handleNewCustomItemRequest();
    void handleNewTemplateItemRequest();
    void handleNewImportItemRequest();
    void showCurrentSelectionWidget();
    void handleBuildConfigurationDeleted();
    void on_btnClose_clicked();
    void handleDesignBuildConfigurationsChanged();
    void handleManageCustomConfigurations();
    void handleActionRunOutdated();
    void handleActionRunAll();
    void handleActionCreateTervalonTclBuildScript();
    void handleBuildConfigurationNameChanged(const QString& old_name, const QString& new_name);
    void handleActiveBuildConfigurationChanged(QPointer<TervalonCore::BuildConfiguration> build_configuration);
    void on_btnHelp_clicked();
    void handleConfigurationListClicked(const QModelIndex& index);
    void showComparisonWidget();

private:
    QMenu* constructAddMenu(const QStringList& custom_names, const QStringList& template_names,
                            QAction* manage_action);
    void constructRunMenu();
    void loadDeployers();
    void startRun(TervalonCore::BuildConfiguration::RunType type);
    void showConfigurationMenu(const QPoint& position);
    TervalonCore::BuildConfiguration* getCurrentBuildInterface() const;
    QList<TervalonCore::BuildConfiguration*> getCurrentBuildInterfaces() const;
    QAction* manageAction();
    void refillBuilds();
    void updateNoConfigurationState();

    struct Data;
    Data* d;
    Ui::BuildManagementWidget* m_ui;
};

} // namespace BuildBase
