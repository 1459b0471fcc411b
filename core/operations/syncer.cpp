#include "syncer.h"

#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <items/designfolder.h>

#include <corvexacore/cachekeys.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/itask.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/questions.h>
#include <corvexacore/removalcycle.h>
#include <corvexacore/task.h>
#include <corvexagui/treenode.h>
#include <logging/logger.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace TervalonCore {

using Core::FileUtils;
using Core::Interfaces::ITask;

namespace {

const char kSyncTaskName[] = "Sync Design";
const char kDesignFileExtension[] = ".tvd.xml";
const char kLockFileSuffix[] = ".tvd.xml.lck";

QString cleanPath(const QString& path)
{
    return QDir::cleanPath(FileUtils::fromNativeSeparators(path));
}

// Whether a cleaned path is the cleaned folder or lies below it: whole path
// components only, so src never takes src2.
bool isUnder(const QString& path, const QString& folder, Qt::CaseSensitivity cs)
{
    if (!path.startsWith(folder, cs))
        return false;
    return path.size() == folder.size() || folder.endsWith(QLatin1Char('/'))
           || path.at(folder.size()) == QLatin1Char('/');
}

// Whether files exist, by name, with the sync's case sensitivity; one
// listing per folder, so that thousands of references cost a few listings.
class ExistenceCache
{
public:
    explicit ExistenceCache(Qt::CaseSensitivity cs)
        : m_cs(cs)
    {
    }

    bool exists(const QString& path)
    {
        const int slash = path.lastIndexOf(QLatin1Char('/'));
        const QString folder = slash > 0 ? path.left(slash) : QStringLiteral("/");
        const QString name = path.mid(slash + 1);
        auto it = m_names.find(folder);
        if (it == m_names.end()) {
            QSet<QString> names;
            QDirIterator entries(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            while (entries.hasNext()) {
                entries.next();
                names.insert(key(entries.fileName()));
            }
            it = m_names.insert(folder, names);
        }
        return it->contains(key(name));
    }

private:
    QString key(const QString& name) const { return m_cs == Qt::CaseSensitive ? name : name.toCaseFolded(); }

    Qt::CaseSensitivity m_cs;
    QHash<QString, QSet<QString>> m_names;
};

bool isDesignOrLockFile(const QString& name)
{
    return name.endsWith(QLatin1String(kDesignFileExtension), Qt::CaseInsensitive)
           || name.endsWith(QLatin1String(kLockFileSuffix), Qt::CaseInsensitive);
}

// The files below folder that the sync may add: not hidden, not design or
// lock files, not inside a referenced folder (whole path components, so a
// reference to src never covers src2, and blanks in paths need no care).
// False when a long operation around it stopped the search.
bool collectFiles(const QString& folder, bool deep, const QStringList& covered, Qt::CaseSensitivity cs,
                  QStringList* files)
{
    QDirIterator entries(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        if (!Core::LongOperation::keepAlive())
            return false;
        entries.next();
        const QFileInfo info = entries.fileInfo();
        const QString path = info.filePath();
        const bool under_reference = std::any_of(covered.cbegin(), covered.cend(), [&](const QString& root) {
            return isUnder(path, root, cs);
        });
        if (under_reference)
            continue;
        if (info.isDir()) {
            // Links to folders could lead back up the tree.
            if (deep && !info.isSymLink() && !collectFiles(path, deep, covered, cs, files))
                return false;
            continue;
        }
        if (!isDesignOrLockFile(info.fileName()))
            files->append(path);
    }
    return true;
}

QString rule(int length)
{
    return QString(length, QLatin1Char('-')) + QLatin1Char('\n');
}

QString removalSection(const QStringList& paths)
{
    if (paths.isEmpty())
        return rule(64) + Syncer::tr("No non_existing references to files in the sync path exist") + QStringLiteral(".\n")
               + rule(64);
    QString text = rule(55) + Syncer::tr("References to non-existing files in the sync path:") + QLatin1Char('\n')
                   + rule(55);
    for (const QString& path : paths)
        text += QStringLiteral("-\n") + path + QLatin1Char('\n');
    return text;
}

QString additionSection(const QStringList& paths)
{
    if (paths.isEmpty())
        return rule(59)
               + Syncer::tr("No files in the sync path were foudn which are not part of your design yet.")
               + QLatin1Char('\n') + rule(59);
    QString text = rule(50) + Syncer::tr("Files in the sync path which are not part of your design yet:")
                   + QLatin1Char('\n') + rule(50);
    for (const QString& path : paths)
        text += QStringLiteral("+\n") + path + QLatin1Char('\n');
    return text;
}

bool confirmSync(const QString& folder, const DesignSyncParameters& params)
{
    Core::Question question;
    question.icon = QMessageBox::Question;
    question.title = Syncer::tr("Go Ahead With Sync?");
    question.text = Syncer::tr("Are you sure you want to sync design to the following folder:<br><br>\"%1\"<br><br>"
                               "The sync will do the following: <br><br>- Remove %2 non-existing file reference(s) "
                               "from your design.<br>+ Add %3 missing file reference(s) to your design.<br><br>Do "
                               "you want to continue? This operation cannot be undone.")
                        .arg(folder)
                        .arg(params.referencesToRemove.size())
                        .arg(params.filesToAdd.size());
    question.detailedText =
        additionSection(params.filesToAdd) + QLatin1Char('\n') + removalSection(params.referencesToRemove);
    question.buttons = QMessageBox::Yes | QMessageBox::Cancel;
    question.defaultButton = QMessageBox::Cancel;
    const QMessageBox::StandardButton answer = Core::Questions::ask(question).button;
    return answer != QMessageBox::Cancel && answer != QMessageBox::Escape && answer != QMessageBox::NoButton;
}

// The folder a request syncs with, cleaned; the working folder when empty.
QString syncFolder(Interfaces::IDesign* design, const DesignSyncParameters& params)
{
    return cleanPath(params.syncPath.isEmpty() ? design->workingFolderPath() : params.syncPath);
}

} // namespace

Syncer::Syncer(QObject* parent)
    : QObject(parent)
{
    registerTask(
        new Core::Task(QLatin1String(kSyncTaskName), true, this), QLatin1String(kSyncTaskName));
}

Syncer::~Syncer() = default;

bool Syncer::getSyncItemsForDesign(Interfaces::IDesign* design, DesignSyncParameters* params)
{
    if (!design || !params)
        return false;
    params->referencesToRemove.clear();
    params->filesToAdd.clear();
    params->itemsEvaluated = false;
    const Qt::CaseSensitivity cs = params->caseSensitivity;
    const QString folder = syncFolder(design, *params);
    QStringList to_remove;
    QStringList to_add;
    // A folder that is not there gives nothing to sync: without it every
    // reference below its path would count as missing.
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        ExistenceCache existing(cs);
        // The design's files by path, compared with the sync's letter case.
        QSet<QString> referenced;
        auto key = [cs](const QString& path) { return cs == Qt::CaseSensitive ? path : path.toCaseFolded(); };
        for (DesignFile* file : design->designFiles(QString(), false, true)) {
            // Tens of thousands of references take a while: under a long
            // operation the window paints, and one that stops ends the
            // listing with nothing listed.
            if (!Core::LongOperation::keepAlive())
                return false;
            const QString path = cleanPath(file->actualFilePath());
            referenced.insert(key(path));
            if (isUnder(path, folder, cs) && !existing.exists(path))
                to_remove.append(FileUtils::toNativeSeparators(path));
        }

        QStringList covered;
        for (DesignFolder* reference : design->designFolders()) {
            const QString path = cleanPath(reference->actualFilePath());
            if (!path.isEmpty())
                covered.append(path);
        }
        const bool all_covered = std::any_of(covered.cbegin(), covered.cend(), [&](const QString& root) {
            return isUnder(folder, root, cs);
        });
        QStringList files;
        if (!all_covered && !collectFiles(folder, params->deepSync, covered, cs, &files))
            return false;
        for (const QString& path : std::as_const(files)) {
            if (!referenced.contains(key(path)))
                to_add.append(FileUtils::toNativeSeparators(path));
        }
    }
    to_remove.sort(Qt::CaseSensitive);
    to_add.sort(Qt::CaseSensitive);
    if (!Core::LongOperation::keepAlive())
        return false;
    params->referencesToRemove = to_remove;
    params->filesToAdd = to_add;
    params->itemsEvaluated = true;
    return true;
}

void Syncer::syncDesignToFolder(Interfaces::IDesign* design, DesignSyncParameters params, QString* report)
{
    if (!design)
        return;
    const QString folder = params.syncPath.isEmpty() ? design->workingFolderPath() : params.syncPath;
    const QString name = design->designName();
    // What was not listed whole is not synced: a part of the missing
    // references and new files would leave the design half in line.
    if (!params.itemsEvaluated && !getSyncItemsForDesign(design, &params)) {
        const QString stopped =
            tr("The sync of design \"%1\" was stopped while its items were listed: nothing was synced.").arg(name);
        if (report)
            *report += stopped + QLatin1Char('\n');
        else
            Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Warning, stopped);
        return;
    }

    if (params.referencesToRemove.isEmpty() && params.filesToAdd.isEmpty()) {
        if (!params.silent)
            Core::Questions::information(
                nullptr, tr("Nothing To Sync"),
                tr("Your design is currently in sync with the folder you specified:<br><br>") + folder);
        if (report)
            *report += QStringLiteral("Nothing found to sync to folder \"") + folder + QStringLiteral("\" in design \"")
                       + name + QStringLiteral("\"\n");
        return;
    }
    if (!params.silent && !confirmSync(folder, params))
        return;

    design->setBusy(true, tr("Sync'ing"), true);
    ITask* task = nullptr;
    if (isTaskActive(findTaskID(QLatin1String(kSyncTaskName)))) {
        task = findTask(QLatin1String(kSyncTaskName));
        task->startTask(-1, QString(), Logging::Logger::Info);
    }
    CoreGui::TreeNode* observer = design->filesObserver();
    if (observer)
        observer->startTreeProcessingCycle();

    // Tens of thousands of references and files take a while: the window
    // paints meanwhile. The sync runs to its end, so that the design is
    // never left half in line with the folder.
    Core::LongOperation syncing(tr("Syncing design \"%1\"").arg(name));
    QString failures;
    {
        // The design's files by path, looked up once: the design's own
        // index is made anew after each removal.
        QHash<QString, QList<QPointer<DesignFile>>> by_path;
        if (!params.referencesToRemove.isEmpty()) {
            for (DesignFile* file : design->designFiles(QString(), false, true)) {
                syncing.step();
                by_path[Core::comparablePath(file->actualFilePath(), Qt::CaseInsensitive)].append(file);
            }
        }
        QList<QPointer<QObject>> gone;
        QSet<const DesignFile*> taken;
        QStringList unmatched;
        for (const QString& path : std::as_const(params.referencesToRemove)) {
            syncing.step();
            // The reference exactly as listed: where letter case matters, a
            // missing top.v never takes the reference to an existing Top.v.
            DesignFile* match = nullptr;
            for (const QPointer<DesignFile>& file :
                 by_path.value(Core::comparablePath(path, Qt::CaseInsensitive))) {
                if (file && !taken.contains(file)
                    && FileUtils::comparePaths(file->actualFilePath(), path, Qt::CaseSensitive)) {
                    match = file;
                    break;
                }
            }
            if (match) {
                taken.insert(match);
                gone.append(match);
            } else {
                unmatched.append(path);
            }
        }
        // The nodes that lose the references announce it once, at the end.
        Core::RemovalCycle::deleteSubjects(gone, &syncing);
        for (const QString& path : std::as_const(unmatched)) {
            syncing.step();
            if (params.caseSensitivity != Qt::CaseInsensitive || !design->removeDesignFile(path))
                failures += QStringLiteral("%1\n").arg(path);
        }
    }
    if (!failures.isEmpty())
        failures.prepend(tr("The following missing files could not be removed from your design:") + QLatin1Char('\n'));

    QString error;
    design->addDesignFiles(params.filesToAdd, &error, true, params.silent, false);
    if (!error.isEmpty())
        ITask::logMessageToTask(error, task, Logging::Logger::Warning);
    if (observer)
        observer->endTreeProcessingCycle(true);

    const bool partial = !error.isEmpty() || !failures.isEmpty();
    if (report) {
        if (partial) {
            *report += tr("The following warnings/errors were reported during the sync:") + QLatin1Char('\n');
            if (!error.isEmpty())
                *report += QStringLiteral("%1\n").arg(error);
            if (!failures.isEmpty())
                *report += QStringLiteral("%1\n").arg(failures);
            *report += tr("Syncing design \"%1\" was partially successful.").arg(name) + QLatin1Char('\n');
        } else {
            *report += tr("Successfully sync'ed design \"%1\"").arg(name) + QLatin1Char('\n');
        }
    } else if (partial) {
        Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Warning,
                                                        tr("Sync'ed design \"%1\" partially.").arg(name));
    } else {
        Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Info,
                                                        tr("Successfully sync'ed design \"%1\".").arg(name));
    }
    if (task)
        task->completeTask(partial && report ? ITask::TaskSuccessfulWithWarnings : ITask::TaskResultDependantOnLog,
                           QString(), Logging::Logger::Info);
    design->setBusy(false, QString(), true);

    QString save_error;
    if (!design->saveDesign(&save_error))
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error, save_error);
}

} // namespace TervalonCore
