#pragma once

#include "tervaloncore_global.h"

#include <versioncontrol/vcsworkingcopy.h>

#include <corvexacore/itask.h>

#include <QDialog>
#include <QStringList>

#include <functional>

class QMenu;

namespace Core {
class Task;
}

namespace Ui {
class VcsStatusWidget;
}

namespace TervalonCore {

struct VcsCommitWidgetData;
namespace Interfaces {
class IDesign;
class IVersionControlSystem;
} // namespace Interfaces

// The version-control status of one working copy at a time: lists its
// changed items in their states' colours, filtered against the bound design,
// and commits, tags, updates, reverts, diffs, opens and deletes them. Used as
// a design's pane, embedded in wizards, or to browse any folder.
class TERVALONCORE_EXPORT VcsStatusWidget : public QDialog
{
    Q_OBJECT

public:
    enum WidgetMode { ModeDesignExtension = 0, ModePathBrowsing = 1, ModeEmbedded = 2 };

    explicit VcsStatusWidget(WidgetMode mode = ModeDesignExtension, QWidget* parent = nullptr);
    ~VcsStatusWidget() override;

    void initForDesign(Interfaces::IDesign* design, bool refresh_now);
    void initForPath(const QString& path, bool refresh_now);
    void setCurrentVcs(Interfaces::IVersionControlSystem* vcs);
    Interfaces::IVersionControlSystem* currentVcs() const;
    void setCommitMessage(const QString& message);
    void setCommitTag(const QString& tag);
    Interfaces::IDesign* design() const;
    QString rootPath() const;
    QString rootPathDirName() const;
    VcsNode findVcsNodeForPath(const QString& path) const;

    QList<VcsNode> displayedNodes() const;
    VcsWorkingCopy workingCopy() const;
    bool workingCopyOutdated() const;
    QMenu* contextMenu() const;
    // The paths in the change list (all, or only the checked ones).
    QStringList listedPaths(bool checked_only) const;
    void setCheckedPaths(const QStringList& paths);
    void setSelectedPaths(const QStringList& paths) { handleSelectedItemsChanged(paths); }
    // The windows that show diffs, logs and opened items.
    QList<QWidget*> textWindows() const;

    static QStringList queryTervalonIgnoreFile(const QString& path);
    static bool isIgnoredItemInIgnoreStringList(const QStringList& patterns, const QString& item_path);
    bool isItemInGeneratedDir(const QString& path) const;
    bool isItemInVersionControlledItemsDir(const QString& path) const;

public slots:
    void refresh(bool ignored_items_only = false);
    void refreshReadOnlyState();
    void handleQueryTaskStopRequest();
    void handleAnalysisTaskStopRequest();

signals:
    void commitCompleted(const QString& repository_root_path, Core::Interfaces::ITask::TaskResult result,
                         const QString& tag_name);
    void repositoryAnalyzed(const QString& repository_root_path, int number_of_changed_items);

private slots:
    void on_btnClose_clicked();
    void handleNumberOfDisplayedTasksChanged(int count);
    void on_btnRefresh_clicked() { refresh(false); }
    void on_chkVerboseQuery_toggled(bool) { refresh(false); }
    void on_chkFilterDesignItems_toggled(bool) { refresh(true); }
    void on_chkFilterNonDesignItems_toggled(bool) { refresh(true); }
    void on_chkFilterIgnoredItems_toggled(bool) { refresh(true); }
    void on_chkFilterGeneratedItems_toggled(bool) { refresh(true); }
    void on_btnBrowse_clicked();
    void on_btnCdUp_clicked();
    void on_txtCurrentPath_editingFinished();
    void on_cmbRepositoryRoot_currentIndexChanged(int index);

    void handleCheckedItemsChanged(const QStringList& checked_paths);
    void handleSelectedItemsChanged(const QStringList& selected_paths);
    void refreshContextMenu();
    void on_btnCheckAll_clicked();
    void on_btnCheckNone_clicked();
    void on_btnCheckAdded_clicked();
    void on_btnCheckVersioned_clicked();
    void on_btnCheckFiles_clicked();
    void on_btnCheckRemoved_clicked();
    void on_btnCheckUnversioned_clicked();
    void on_btnCheckDirectories_clicked();
    void on_btnCheckModified_clicked();

    void on_btnStart_clicked();

    void handleItemDoubleClicked();
    void on_btnLog_clicked();
    void handleActionItemMarkAsGenerated();
    void handleActionItemDiff();
    void handleActionItemOpen();
    void handleActionItemOpenPath();
    void handleActionItemRevert();
    void handleActionItemShowLog();
    void handleActionItemDelete();

private:
    void initializeInternals(bool reset, bool refresh_now);
    void releaseOwnedDesign();
    void showMessage(const QString& icon, const QString& text);
    void showMessageView(const QString& icon, const QString& text);
    void applyModePresentation();
    void refreshCheckButtonStates();
    void refreshFilteredItemsSummary();
    void hideAllContextMenuItems();
    void checkNodes(const std::function<bool(const VcsNode&, const QString&)>& rule);
    QString fullPath(const VcsNode& node) const;
    bool designBlocks() const;
    Core::Task* operationLogTask(const QString& name);
    // In an editor of the workbench when a text editor is there: in the
    // Editing mode, or in a window of its own; otherwise in a read-only text
    // window.
    void showText(const QString& title, const QString& text, bool in_editing_mode);
    void queryPhase(VcsWorkingCopy* record);
    void analysisPhase(const VcsWorkingCopy& record);
    void analyseNode(const VcsNode& node, const QString& full, bool quick);
    void addNode(const VcsNode& node, const QString& full, bool quick);

    Ui::VcsStatusWidget* m_ui;
    VcsCommitWidgetData* d;
};

} // namespace TervalonCore
