#include "syncer.h"

#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <items/designfolder.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/itask.h>
#include <corvexacore/questions.h>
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
void collectFiles(const QString& folder, bool deep, const QStringList& covered, Qt::CaseSensitivity cs,
                  QStringList* files)
{
    QDirIterator entries(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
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
            if (deep && !info.isSymLink())
                collectFiles(path, deep, covered, cs, files);
            continue;
        }
        if (!isDesignOrLockFile(info.fileName()))
            files->append(path);
    }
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

void Syncer::getSyncItemsForDesign(Interfaces::IDesign* design, DesignSyncParameters* params)
{
    if (!design || !params)
        return;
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
        if (!all_covered)
            collectFiles(folder, params->deepSync, covered, cs, &files);
        for (const QString& path : std::as_const(files)) {
            if (!referenced.contains(key(path)))
                to_add.append(FileUtils::toNativeSeparators(path));
        }
    }
    to_remove.sort(Qt::CaseSensitive);
    to_add.sort(Qt::CaseSensitive);
    params->referencesToRemove = to_remove;
    params->filesToAdd = to_add;
    params->itemsEvaluated = true;
}

void Syncer::syncDesignToFolder(Interfaces::IDesign* design, DesignSyncParameters params, QString* report)
{
    if (!design)
        return;
    if (!params.itemsEvaluated)
        getSyncItemsForDesign(design, &params);
    const QString folder = params.syncPath.isEmpty() ? design->workingFolderPath() : params.syncPath;
    const QString name = design->designName();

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

    QString failures;
    for (const QString& path : std::as_const(params.referencesToRemove)) {
        // The reference exactly as listed: where letter case matters, a
        // missing top.v never takes the reference to an existing Top.v.
        bool removed = false;
        if (DesignFile* file = design->hasFileAtPath(path, Qt::CaseSensitive)) {
            delete file;
            removed = true;
        } else if (params.caseSensitivity == Qt::CaseInsensitive) {
            removed = design->removeDesignFile(path);
        }
        if (!removed)
            failures += QStringLiteral("%1\n").arg(path);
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
