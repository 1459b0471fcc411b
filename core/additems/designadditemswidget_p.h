#pragma once

#include "designadditemstablemodel.h"

#include <items/designfile.h>
#include <widgets/designiteminfowidget.h>

#include <corvexacore/fileutils.h>
#include <corvexagui/observerwidget.h>
#include <corvexagui/treenode.h>

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QPair>
#include <QStringList>
#include <QUrl>

class QAction;

namespace Core {
class ActivityPolicyFilter;
namespace Interfaces {
class ITask;
}
} // namespace Core

namespace CoreGui {
class SingleTaskWidget;
}

namespace Marrowkit {
class DetailsWidget;
}

namespace TervalonCore {

namespace Interfaces {
class IDesign;
}

// What the add-items window holds: its two candidate lists with their views,
// models and information panels, the design and its guard, the appended
// items, the file search and the refusal counters of the last validation.
struct DesignAddItemsWidgetData
{
    // The models outlive the views that show them.
    DesignAddItemsTableModel filesModel;
    DesignAddItemsTableModel foldersModel;
    CoreGui::TreeNode filesNode{QStringLiteral("Files To Process")};
    CoreGui::ObserverWidget filesView{CoreGui::ObserverWidget::TableView};
    DesignItemInfoWidget filesInfoWidget;
    Core::ActivityPolicyFilter* filesActivityFilter = nullptr;
    CoreGui::TreeNode foldersNode{QStringLiteral("Folders To Add")};
    CoreGui::ObserverWidget foldersView{CoreGui::ObserverWidget::TableView};
    DesignItemInfoWidget foldersInfoWidget;
    Core::ActivityPolicyFilter* foldersActivityFilter = nullptr;
    Interfaces::IDesign* design = nullptr;
    QPointer<QObject> designGuard;
    QList<QUrl> appendedUrls;
    // Whether the lists hold the appended items, and the paths of those the
    // user has unticked.
    bool listedByHand = false;
    QSet<QString> untickedPaths;
    QList<QAction*> fileActions;
    QList<QAction*> folderActions;
    QList<QPointer<DesignFile>> temporaryFiles;
    // The files the last apply wrote over and the copies kept of them, for
    // the summary.
    QList<QPair<QString, QString>> keptCopies;
    // Why items of the last apply were not added, for the summary.
    QStringList applyFailures;
    // What the user chose on each listed row, by path: a row listed again
    // (after an apply that could not add it, or another validation) keeps it.
    QHash<QString, QHash<QString, QString>> rowChoices;
    int ignoredFileCount = 0;
    int existingFileCount = 0;
    int ignoredFolderCount = 0;
    int existingFolderCount = 0;
    bool initialized = false;
    CoreGui::SingleTaskWidget* taskWidget = nullptr;
    Core::FileUtils fileUtils{true};
    Core::Interfaces::ITask* searchTask = nullptr;
    Marrowkit::DetailsWidget* filterOptionsWidget = nullptr;
    QWidget* logWidget = nullptr;
    QString logEngineName;
    int logTabIndex = 2;
    bool updatingEnabled = false;
    // Validation's decisions in candidate order: a log line (no path), or a
    // candidate to list (its path, the text being the path shown).
    struct PendingLine
    {
        int type;
        QString text;
        QString path;
        bool file;
    };
    QList<PendingLine> pendingLines;

    CoreGui::TreeNode& node(bool files) { return files ? filesNode : foldersNode; }
    CoreGui::ObserverWidget& view(bool files) { return files ? filesView : foldersView; }
    DesignAddItemsTableModel& model(bool files) { return files ? filesModel : foldersModel; }
    Core::ActivityPolicyFilter* activity(bool files) { return files ? filesActivityFilter : foldersActivityFilter; }
    // The design while it still exists.
    Interfaces::IDesign* liveDesign() const { return designGuard ? design : nullptr; }
};

} // namespace TervalonCore
