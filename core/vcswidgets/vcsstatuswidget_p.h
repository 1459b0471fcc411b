#pragma once

#include "vcsstatuswidget.h"

#include <widgets/fileselectionwidget.h>

#include <corvexacore/task.h>

#include <QMap>
#include <QMutex>
#include <QPointer>

class QAction;
class QMenu;

namespace CoreGui {
class TaskSummaryWidget;
}

namespace TervalonCore {

// The state of one status dialog.
struct VcsCommitWidgetData
{
    QPointer<QObject> design_object;
    Interfaces::IDesign* design = nullptr;
    bool owns_design = false; // read from a browsed folder: released, never saved
    Interfaces::IVersionControlSystem* current_vcs = nullptr;
    QString design_repository_root;
    QString current_path;
    QMap<QString, Interfaces::IVersionControlSystem*> repository_vcs_map;
    QMap<QString, QString> repository_path_map;
    FileSelectionWidget* file_selection_widget = nullptr;
    VcsWorkingCopy working_copy{QString(), QString()};
    QList<VcsNode> displayed_nodes;
    QStringList parent_discovery_exclusions;
    bool working_copy_outdated = false;
    bool hide_ignored_at_query = true;
    bool hide_generated_at_query = true;
    bool quick_analysis = false;
    bool continue_analysis = true;
    bool continue_query = true;
    Core::Task query_task{QStringLiteral("Querying Status"), true};
    Core::Task analysis_task{QStringLiteral("Analyzing Status"), true};
    Core::Task determine_vcs_task{QStringLiteral("Determining Vcs"), true};
    Core::Task open_design_task{QStringLiteral("Opening Design"), true};
    Core::Task* operation_task = nullptr;
    Core::Task* revert_task = nullptr;
    QMutex stop_request_mutex;
    QStringList selected_paths;
    QMenu* context_menu = nullptr;
    QAction* action_mark_as_generated = nullptr;
    QAction* action_diff = nullptr;
    QAction* action_open = nullptr;
    QAction* action_open_path = nullptr;
    QAction* action_revert = nullptr;
    QAction* action_show_log = nullptr;
    QAction* action_delete = nullptr;
    VcsStatusWidget::WidgetMode widget_mode = VcsStatusWidget::ModeDesignExtension;
    QString last_init_path;
    QList<QPointer<QWidget>> text_windows;
    CoreGui::TaskSummaryWidget* task_summary_widget = nullptr;
    // The version-control command of a query is running (a stop ends it).
    bool query_command_running = false;
};

} // namespace TervalonCore
