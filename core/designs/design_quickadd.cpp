// Quick additions of files and folders dropped on or chosen for a design (by
// reference, copied or moved into the working folder), and taking files out
// of a design without touching them on disk.
#include "design.h"

#include "designdata.h"

#include <corvexacore/pathhelpers.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <structures/designnode.h>
#include <structures/designstructure.h>
#include <structures/fileassociation.h>

#include <corvexacore/filebackup.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/pathsafety.h>
#include <corvexacore/questions.h>
#include <logging/logger.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sys/stat.h>

namespace TervalonCore {

namespace {

const char kDesignFileClass[] = "TervalonCore::DesignFile";

QList<QUrl> urlsOf(const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    return urls;
}

using Core::sameFileOnDisk;

bool existsAt(const QString& path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

// A file a quick copy or move has put at its target so far, with the copy
// kept of what the target held before, if anything.
struct Transfer
{
    QString source;
    QString target;
    QString former;
};

// Takes back what a quick copy or move did before it was cancelled: copies are
// removed, moved files go back where they came from, and a file they wrote
// over comes back from its copy. What cannot be taken back is returned, so
// that it is not left behind unreferenced.
QList<Transfer> undoTransfers(const QList<Transfer>& transfers, bool move, const QString& working_folder)
{
    QList<Transfer> kept;
    for (auto it = transfers.crbegin(); it != transfers.crend(); ++it) {
        bool undone = false;
        if (!move) {
            undone = Core::GuardedRemoval::removeFile(it->target, working_folder, nullptr);
        } else if (!existsAt(it->source)) {
            undone = QFile::rename(it->target, it->source)
                     || (QFile::copy(it->target, it->source)
                         && Core::GuardedRemoval::removeFile(it->target, working_folder, nullptr));
        }
        if (!undone)
            kept.append(*it);
        else if (!it->former.isEmpty() && !existsAt(it->target))
            QFile::rename(it->former, it->target);
    }
    return kept;
}

// Keeps what stands at target before source is written over it; false when
// it cannot be kept, after saying why.
bool keepFormer(const QString& target, const QString& source, QString* former)
{
    QString error;
    if (!Core::FileBackup::keepCopy(target, former, &error, source)) {
        Core::Questions::critical(nullptr, QStringLiteral("Target File Removal Failed"),
                                  QStringLiteral("The target file was not overwritten: %1").arg(error));
        return false;
    }
    if (!former->isEmpty())
        Logging::Logger::instance()->logPriorityMessage(
            QString(), Logging::Logger::Info, Core::FileBackup::keptCopyNote(target, *former) + QLatin1Char('.'));
    return true;
}

// A quick addition is one change of the design: its views and the automatic
// save hear of it once, when it is done.
class QuickAddCycle
{
public:
    explicit QuickAddCycle(Design* design)
        : m_design(design)
    {
        m_design->startProcessingCycle();
    }
    ~QuickAddCycle() { m_design->endProcessingCycle(true); }
    QuickAddCycle(const QuickAddCycle&) = delete;
    QuickAddCycle& operator=(const QuickAddCycle&) = delete;

private:
    Design* m_design;
};

} // namespace

void Design::quickAddFromCurrent(QList<QUrl> urls)
{
    QString error;
    bool added = false;
    {
        QuickAddCycle cycle(this);
        added = addDesignItems(urls, &error, true, false, true);
    }
    if (!added)
        Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Error, error);
    // Items that were in the design already are selected too.
    QList<QPointer<DesignFile>> files;
    QList<QPointer<DesignFolder>> folders;
    for (const QUrl& url : std::as_const(urls)) {
        const QString path = url.toLocalFile();
        if (DesignFile* file = hasFileAtPath(path, Qt::CaseInsensitive))
            files.append(file);
        else if (DesignFolder* folder = hasFolderAtPath(path))
            folders.append(folder);
    }
    if (!files.isEmpty())
        selectFiles(files);
    if (!folders.isEmpty())
        selectFolders(folders);
}

void Design::quickAddCopy(QList<QUrl> urls)
{
    quickAddTransfer(urls, false);
}

void Design::quickAddMove(QList<QUrl> urls)
{
    quickAddTransfer(urls, true);
}

void Design::quickAddFromCurrent(QStringList paths)
{
    quickAddFromCurrent(urlsOf(paths));
}

void Design::quickAddCopy(QStringList paths)
{
    quickAddCopy(urlsOf(paths));
}

void Design::quickAddMove(QStringList paths)
{
    quickAddMove(urlsOf(paths));
}

// The place the structure prescribes for the file below the working folder;
// empty when the structure's folder setting would lead outside it.
QString Design::quickAddTargetPath(const QString& source_path) const
{
    const QChar separator = QDir::separator();
    const QString file_name = QFileInfo(source_path).fileName();
    QString relative = file_name;
    if (DesignStructure* structure = designStructure()) {
        FileAssociation* association = structure->mapFilePathToAssociation(source_path);
        DesignNode* node = nullptr;
        QString category;
        if (association) {
            node = structure->designNodeWithName(association->designNode(), true);
            category = association->getCategoryString(QString(separator));
        }
        if (!node)
            node = structure->designNodeWithName(structure->unassignedFileAssociationsNode(), true);
        if (node) {
            const QString node_path = node->workingFolderPath(category);
            if (!node_path.isEmpty())
                relative = node_path + separator + file_name;
        }
    }
    QString error;
    const QString target = Core::PathSafety::resolveInside(workingFolderPath(), relative, &error);
    if (target.isEmpty())
        Logging::Logger::instance()->logMessage(
            QString(), Logging::Logger::Error,
            tr("File \"%1\" was not placed in the working folder of design \"%2\": %3")
                .arg(source_path, designName(), error));
    return Core::FileUtils::toNativeSeparators(target);
}

void Design::quickAddTransfer(const QList<QUrl>& urls, bool move)
{
    const QuickAddCycle cycle(this);
    QList<QPointer<DesignFile>> files;
    QList<Transfer> transfers;
    const auto abandon = [&files, &transfers, move, this]() {
        // What cannot be taken back stays referenced by the design rather
        // than left behind in its working folder.
        QList<QPointer<DesignFile>> kept;
        for (const Transfer& transfer : undoTransfers(transfers, move, workingFolderPath()))
            kept.append(new DesignFile(transfer.target, QString()));
        for (const QPointer<DesignFile>& file : std::as_const(files))
            delete file.data();
        if (!kept.isEmpty())
            addDesignFiles(kept, nullptr, true, false, true, true);
    };
    const bool has_place = designStructure() && !workingFolderPath().isEmpty();
    for (const QUrl& url : urls) {
        const QString source = url.toLocalFile();
        const QFileInfo info(source);
        if (!has_place || !info.exists() || info.isDir())
            continue;
        const QString target = quickAddTargetPath(source);
        if (target.isEmpty())
            continue;
        QString former;
        if (existsAt(target)) {
            // Already in its place: referenced as it is, never removed to
            // make room for itself.
            if (sameFileOnDisk(source, target)) {
                files.append(new DesignFile(target, QString()));
                continue;
            }
            Core::Question question;
            question.icon = QMessageBox::Question;
            question.title = QStringLiteral("Target File Exists");
            question.text = QStringLiteral("A file already exists at the destination path for file \"")
                            + info.fileName() + QStringLiteral("\".");
            question.informativeText = QStringLiteral("Do you want to overwrite it?");
            question.detailedText = QStringLiteral("Target path: ") + target;
            question.buttons = QMessageBox::NoButton;
            question.customButtons = QStringList{QStringLiteral(" Overwrite "), tr(" Cancel ")};
            // Closing the box keeps the existing file.
            question.defaultCustomButton = 1;
            if (Core::Questions::ask(question).customButton != 0 || !keepFormer(target, source, &former)) {
                abandon();
                return;
            }
            if (!Core::GuardedRemoval::removeFile(target, workingFolderPath(), nullptr)) {
                Core::Questions::critical(nullptr, QStringLiteral("Target File Removal Failed"),
                                          QStringLiteral("The target file could not be removed. Do you have it open "
                                                         "somewhere?<br><br>Please make sure its not in use somewhere "
                                                         "and try again."));
                abandon();
                return;
            }
        }
        auto* file = new DesignFile(source, QString());
        const bool done = move ? file->move(target, false, nullptr, false, nullptr) : file->copy(target, false, nullptr);
        if (!done) {
            delete file;
            // A move that copied but could not remove its source leaves the
            // source intact: its copy goes again rather than lingering.
            if (existsAt(source) && existsAt(target) && !sameFileOnDisk(source, target))
                Core::GuardedRemoval::removeFile(target, workingFolderPath(), nullptr);
            continue;
        }
        transfers.append({source, target, former});
        file->setCopiedFromPath(source);
        file->setFileForce(target, QString(), true);
        files.append(file);
    }
    selectFiles(addDesignFiles(files, nullptr, true, false, true, true));
}

bool Design::removeDesignFile(const QString& file_path)
{
    for (DesignFile* file : designFiles(QString(), false, true)) {
        if (!Core::FileUtils::comparePaths(file->actualFilePath(), file_path, Qt::CaseInsensitive))
            continue;
        delete file;
        Logging::Logger::instance()->logMessage(
            QString(), Logging::Logger::Info,
            QStringLiteral("Successfully removed file from design (") + designName() + QStringLiteral("): ")
                + file_path);
        return true;
    }
    Logging::Logger::instance()->logMessage(
        QString(), Logging::Logger::Warning,
        QStringLiteral("Could not remove file to remove file from design (") + designName()
            + QStringLiteral("), it is not part of the design: ") + file_path);
    return false;
}

void Design::clearFiles(const QString& node_name, bool broadcast)
{
    CoreGui::TreeNode* observer = d->filesObserver;
    if (!observer)
        return;
    observer->startTreeProcessingCycle();
    if (node_name.isEmpty()) {
        QList<QPointer<QObject>> files;
        for (QObject* file : observer->treeChildren(QLatin1String(kDesignFileClass)))
            files.append(file);
        for (const QPointer<QObject>& file : std::as_const(files))
            delete file.data();
    } else if (auto* node = qobject_cast<CoreGui::TreeNode*>(observer->subjectReference(node_name))) {
        node->deleteAll(QLatin1String(kDesignFileClass), true);
    }
    observer->endTreeProcessingCycle(broadcast);
}

} // namespace TervalonCore
