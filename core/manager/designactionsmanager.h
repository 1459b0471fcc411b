#pragma once

#include "tervaloncore_global.h"

#include <interfaces/idesignparser.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

#include <corvexagui/actioncontainer.h>

class QAction;
class QLineEdit;

namespace Core {
class Task;
namespace Interfaces {
class ITask;
}
} // namespace Core

namespace TervalonCore {

namespace Interfaces {
class IDesign;
class IDesignViewExtensions;
} // namespace Interfaces

class DesignValidationWidget;

namespace Interfaces {
class IVersionControlSystem;
}
class ExportDesignDialog;

// The commands of the "&Design" menu: they act on the active design, follow
// its busy and read-only state, and open one docked dialog per design and
// command. Commands whose subsystem is not built in this workbench stay
// disabled, so that no entry is ever a silent no-op.
class TERVALONCORE_EXPORT DesignActionsManager : public QObject, public Interfaces::IDesignParser
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignParser)

public:
    explicit DesignActionsManager(QObject* parent = nullptr);
    ~DesignActionsManager() override;

    QList<QAction*> actions(Core::CorvexaCategory category, DesignIdParameters parameters) const override;

    Interfaces::IDesign* boundDesign() const;
    QAction* action(const QString& command_id) const;
    CoreGui::ActionContainer* designMenu() const { return m_designMenu; }
    CoreGui::ActionContainer* vcsMenu() const { return m_vcsMenu; }
    // The docked dialog opened for design by the command, or null.
    QWidget* dockedDialog(const QString& command_id, Interfaces::IDesign* design) const;

public slots:
    void handleActionDuplicate();
    void handleActionCompare();
    void handleActionMerge();
    void handleActionValidateDesign();
    void handleActionBuild();
    void handleActionOpenWorkingFolder();
    void handleActionShowPreviousVersionDesign();
    void handleActionCleanDesign();
    void handleActionExportDesignDialog();
    void handleActionSaveDesign();
    void handleActionSaveAllDesigns();
    void handleActionCloseDesign();
    void actionDesignProperties();
    void actionDesignSync();
    void handleActionLocalizeDesign();
    void handleActionPathReplacement();
    void handleActionVcsDiff();
    void handleActionVcsLog();
    void handleActionVcsUpdate();
    void handleActionVcsStatus();
    void handleActionVcsAddDesign();
    void handleActionVcsInitDesign();
    void handleDesignDeleted();
    void handleDesignWorkingFolderChanged(const QString& working_folder);
    void updateMenuFromActiveDesign(TervalonCore::Interfaces::IDesign* design = nullptr);

private slots:
    void refreshActions();
    void refreshSaveAction();
    void handleVcsManagesPathsRequestCompleted(const QStringList& paths, const QString& requestor_name);
    void handleBrowseReplacementPath1();
    void handleBrowseReplacementPath2();

private:
    struct DockedDialogs
    {
        // Keyed by the design object's address: a guarded key is already null
        // when the object's destroyed() arrives.
        QHash<const QObject*, QPointer<QWidget>> dialogs;
    };

    QAction* makeAction(const QString& id, const QString& text, const char* icon, void (DesignActionsManager::*slot)(),
                        const QList<int>& context, const QString& category);
    bool hasLiveDesign() const;
    void queryVcs();
    void showDocked(DockedDialogs& map, const std::function<QWidget*()>& create);
    void closeDocked(DockedDialogs& map, const QObject* design);
    void setUnavailable(QAction* action, const QString& missing);

    QPointer<CoreGui::ActionContainer> m_designMenu;
    QPointer<CoreGui::ActionContainer> m_vcsMenu;
    QHash<QString, QAction*> m_actions;
    QAction* m_buildAction = nullptr;
    QHash<QAction*, QString> m_unavailable;
    QPointer<ExportDesignDialog> m_exportDialog;
    Interfaces::IDesign* m_activeDesign = nullptr;
    QPointer<QObject> m_activeDesignObject;
    const QObject* m_activeDesignAddress = nullptr;
    QList<Interfaces::IDesignViewExtensions*> m_viewExtensions;
    DockedDialogs m_cleanerWidgets;
    DockedDialogs m_vcsStatusWidgets;
    DockedDialogs m_validationWidgets;
    DockedDialogs m_syncerWidgets;
    void runVcsTextOperation(bool diff);
    void refreshVcsActions();
    QString vcsRequestorName() const;
    Core::Interfaces::ITask* vcsTask(Interfaces::IVersionControlSystem* system, bool docked);
    void forceShowVcsTaskLog();
    void vcsDesignAdded(Interfaces::IVersionControlSystem* system);

    Interfaces::IVersionControlSystem* m_managingVcs = nullptr;
    bool m_workingFolderManaged = false;
    bool m_parentFolderManaged = false;
    QList<Interfaces::IVersionControlSystem*> m_repositoryCreators;
    int m_vcsQueryGeneration = 0;
    QPointer<Core::Task> m_vcsTask;
    QPointer<QLineEdit> m_replacementPathEdit1;
    QPointer<QLineEdit> m_replacementPathEdit2;
};

} // namespace TervalonCore
