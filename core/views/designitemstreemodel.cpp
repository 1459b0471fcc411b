/*
 * Adds drag and drop of design files onto nodes to the tree model. flags() decides what can be
 * dragged and where it can land, dropMimeData() resolves the target node and takes on only drops
 * made up of this design's files, and dropDesignFiles() reassigns the nodes and, if the user
 * agrees, moves the files on disk. The destinations it reports back are then saved in one step.
 * Questions run event loops along the way, so the design, node and files are held through guarded
 * pointers and tested again afterwards.
 */
#include "designitemstreemodel.h"

#include "designitemsmodelsupport.h"
#include "filemovesave.h"
#include "overwritetarget.h"

#include <corelog.h>
#include <interfaces/idesign.h>
#include <items/abstractdesignlinkeditem.h>
#include <items/designfile.h>
#include <structures/designnode.h>
#include <structures/designstructure.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/pathsafety.h>
#include <corvexacore/questions.h>
#include <corvexagui/clipboardmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/treenode.h>
#include <logging/logger.h>

#include <QDir>
#include <QFileInfo>

namespace TervalonCore {

DesignItemsTreeModel::DesignItemsTreeModel(QObject* parent)
    : DesignItemsModel(true, parent)
{
}

DesignItemsTreeModel::~DesignItemsTreeModel() = default;

Qt::ItemFlags DesignItemsTreeModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = DesignItemsModel::flags(index);
    // Only the name column takes part: nodes accept drops and design files can be dragged, while
    // other linked items gain neither flag here.
    if (index.isValid() && index.column() == columnPosition(ColumnName)) {
        QObject* obj = objectAt(index);
        if (qobject_cast<CoreGui::TreeNode*>(obj))
            flags |= Qt::ItemIsDropEnabled;
        else if (qobject_cast<DesignFile*>(obj))
            flags |= Qt::ItemIsDragEnabled;
    }
    return flags;
}

QString DesignItemsTreeModel::getFileDescription(DesignFile* file)
{
    return DesignItemsModelSupport::fileDescription(file);
}

bool DesignItemsTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                        const QModelIndex& parent)
{
    CoreGui::ClipboardManager* clipboard = CoreGui::CorvexaApplication::clipboardManager();
    // The dragged objects come from the clipboard manager; data is only handed through to the base
    // class.
    CoreGui::ObserverMimeData* dragged = clipboard->mimeData();
    if (!dragged)
        return false;
    if (!design || !designObject)
        return CoreGui::ObserverTreeModel::dropMimeData(data, action, row, column, parent);
    const QList<QObject*> objects = dragged->subjectList();
    QList<DesignFile*> files;
    for (QObject* obj : objects) {
        // Files of another design (a second design view in one window) stay
        // where their design keeps them.
        auto* file = qobject_cast<DesignFile*>(obj);
        if (file && file->design() == design)
            files.append(file);
    }
    Core::Observer* target = nullptr;
    // Row and column are both -1 when the drop lands directly on an item. That item is the target
    // if it is an observer, and an invalid parent falls back to the parent observer. A drop
    // between rows takes the observer that holds the row.
    if (row == -1 && column == -1) {
        QObject* obj = objectForIndex(parent);
        if (parent.isValid() && !qobject_cast<Core::Observer*>(obj))
            return CoreGui::ObserverTreeModel::dropMimeData(data, action, -1, -1, parent);
        target = qobject_cast<Core::Observer*>(obj);
        if (!target)
            target = parentObserverForIndex(parent);
    } else {
        target = parentObserverForIndex(index(row, 0, parent));
    }
    auto* node = qobject_cast<CoreGui::TreeNode*>(target);
    // All or nothing: with three dragged objects of which two are files of this design, the sizes
    // differ (2 against 3) and the base class gets the whole drop.
    if (!node || files.isEmpty() || files.size() != objects.size() || target == design->foldersObserver())
        return CoreGui::ObserverTreeModel::dropMimeData(data, action, row, column, parent);
    // The member may point to another design once the questions have run, yet the cycle must end
    // on the design it was started on.
    Interfaces::IDesign* target_design = design;
    const QPointer<QObject> alive = designObject;
    const QString node_name = node->objectName();
    target_design->startProcessingCycle();
    QStringList moved_to;
    dropDesignFiles(files, node, &moved_to);
    clipboard->acceptMimeData();
    // With the design object gone there is no cycle left to end, and target_design must not be
    // touched.
    if (!alive)
        return true;
    target_design->endProcessingCycle(true);
    // Filled only by files that reached a new place on disk, so a drop that changes nothing but
    // nodes skips this save.
    if (!moved_to.isEmpty()) {
        QStringList names;
        for (const QString& path : std::as_const(moved_to))
            names.append(QFileInfo(path).fileName());
        FileMoveSave::save(target_design, moved_to.join(QStringLiteral(", ")),
                           FileMoveSave::dropWords(names, node_name));
    }
    return true;
}

// Each file goes to the folder its own category gives under the node's
// working folder: the folder is worked out per file from the node, so that a
// category never has to be put into a path that was lower-cased before.
bool DesignItemsTreeModel::dropDesignFiles(const QList<DesignFile*>& files, CoreGui::TreeNode* node,
                                           QStringList* moved_to)
{
    const QString node_name = node->objectName();
    const QString sep = QDir::separator();
    const QString working_folder = design->workingFolderPath();
    DesignStructure* structure = design->designStructure();
    const QPointer<DesignNode> structure_node = structure ? structure->designNodeWithName(node_name, true) : nullptr;
    // Tells a node that had no structure node from the start, which is fine, from one whose
    // structure node was deleted while a question was open, which ends the drop.
    const bool had_structure_node = structure_node;
    QString target_path;
    // FILE_CATEGORY is a placeholder for the question's text; the real folder is worked out per
    // file below. Without a structure the path stays empty, and then even a Yes moves nothing on
    // disk.
    if (structure)
        target_path = structure_node ? working_folder + sep + structure_node->workingFolderPath(QStringLiteral("FILE_CATEGORY"))
                                     : working_folder;

    Core::Question question;
    question.icon = QMessageBox::Question;
    question.title = tr("Move Physical File(s) As Well?");
    question.text = tr("Do you want to move the physical file(s) to the working folder path of target node \"%1\" as well?")
                        .arg(node_name);
    question.informativeText = tr("If not, only the node under which the file(s) are displayed will be changed.");
    question.detailedText = QStringLiteral("Target working folder path: \n") + target_path;
    question.buttons = QMessageBox::Yes | QMessageBox::No;
    question.defaultButton = QMessageBox::Yes;
    QList<QPointer<DesignFile>> guarded;
    for (DesignFile* file : files)
        guarded.append(file);
    const QPointer<CoreGui::TreeNode> node_guard(node);
    const bool move_files = Core::Questions::ask(question).button == QMessageBox::Yes && !target_path.isEmpty();
    // The question ran an event loop: the design, the node or the files may be gone.
    if (!design || !designObject || !node_guard || (had_structure_node && !structure_node))
        return false;
    if (move_files) {
        QStringList names;
        for (const QPointer<DesignFile>& file : std::as_const(guarded)) {
            if (file)
                names.append(file->fileName());
        }
        // Cancelled, the drop changes nothing: neither the nodes nor the disk.
        if (!FileMoveSave::mayMove(design, FileMoveSave::dropWords(names, node_name)))
            return false;
        if (!design || !designObject || !node_guard || (had_structure_node && !structure_node))
            return false;
    }
    // Probes the node's path with two different categories: if "src/a" and "src/b" come back, the
    // category is part of the path; if both give "src", it is not.
    const bool uses_category = structure_node
        && structure_node->workingFolderPath(QStringLiteral("a")) != structure_node->workingFolderPath(QStringLiteral("b"));

    QList<QPointer<DesignFile>> selection;
    for (const QPointer<DesignFile>& file : std::as_const(guarded)) {
        if (!file || !designObject)
            continue;
        // Read before setCustomNode(), so that the folder follows the category the file had when
        // it was dropped.
        const QString category = file->getCategoryString(QStringLiteral("::"), -1);
        const QPointer<DesignFile> moved = file->setCustomNode(node_name);
        if (!moved)
            continue;
        // From here on the returned object stands for the file. It is selected at the end even if
        // its move on disk is declined, skipped or fails.
        selection.append(moved);
        if (!move_files || !design || !designObject)
            continue;
        QString folder = working_folder;
        if (structure_node) {
            // "Core::Util" becomes the levels "Core" and "Util", later joined as a subfolder path.
            // An empty category gives no levels and counts as safe.
            const QStringList levels = category.isEmpty() ? QStringList() : category.split(QStringLiteral("::"));
            bool safe = true;
            for (const QString& level : levels)
                safe = safe && Core::PathSafety::isSafeFileName(level);
            // An unsafe level matters only when the category goes into the path. The file then
            // keeps its place on disk, though its node has already changed.
            if (uses_category && !safe) {
                logPriorityError(tr("The category \"%1\" of file %2 cannot name a folder. File will not be moved.")
                                     .arg(category, moved->actualFilePath()));
                continue;
            }
            folder = working_folder + sep + structure_node->workingFolderPath(levels.join(sep));
        }
        // Cleaned before the check below, so that "/d/w/../x/f" is tested as "/d/x/f" and not by
        // its leading "/d/w".
        const QString destination = QDir::toNativeSeparators(QDir::cleanPath(folder + sep + moved->fileName()));
        if (!Core::PathSafety::isInside(working_folder, destination)) {
            logPriorityError(tr("Failed to move file to target path. File will not be moved: ") + moved->actualFilePath());
            continue;
        }
        // A file already where it belongs stays as it is.
        if (Core::FileUtils::comparePaths(destination, moved->actualFilePath(), Qt::CaseInsensitive))
            continue;
        // exists() follows links and is false for a dangling one, so the link itself is tested as
        // well.
        if (QFileInfo::exists(destination) || QFileInfo(destination).isSymLink()) {
            Core::Question overwrite;
            overwrite.icon = QMessageBox::Question;
            overwrite.title = tr("Overwrite Existing File?");
            overwrite.text = QStringLiteral("A file with the same name already exists at the target path:\n\n") + destination;
            overwrite.informativeText = tr("Do you want to overwrite this file?");
            overwrite.buttons = QMessageBox::Yes | QMessageBox::No;
            overwrite.defaultButton = QMessageBox::No;
            if (Core::Questions::ask(overwrite).button != QMessageBox::Yes)
                continue;
            // This question ran an event loop too; a file that is gone is skipped, and nothing has
            // been removed for it yet.
            if (!moved || !design || !designObject)
                continue;
            // The place has to be cleared before the move; if that fails, the file stays where it
            // was.
            if (!OverwriteTarget::remove(destination, working_folder, design, moved->actualFilePath())) {
                logPriorityError(QStringLiteral("Failed to remove existing file. File will not be moved: ")
                                 + moved->actualFilePath());
                continue;
            }
        }
        // Kept apart from the return value: a move that reports failure may still have produced
        // the new file, and that destination has to be reported for saving.
        bool copied = false;
        if (!moved->move(destination, true, &copied, false, nullptr))
            logPriorityError(QStringLiteral("Failed to move file to target path. File will not be moved: ")
                             + (moved ? moved->actualFilePath() : destination));
        // The item names the new file once there is one, and so must the design file.
        if (copied)
            moved_to->append(destination);
    }
    if (design && designObject)
        design->selectFiles(selection);
    // True means the drop was carried through, even if single files were skipped; false is
    // returned only before the first node is changed.
    return true;
}

} // namespace TervalonCore
