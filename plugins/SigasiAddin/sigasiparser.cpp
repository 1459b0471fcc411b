// The Sigasi parser's actions and its two commands.
#include "sigasiparser.h"
#include "sigasiparser_p.h"

#include <interfaces/idesign.h>
#include <interfaces/parsercategories.h>
#include <manager/designmanager.h>
#include <operations/designsyncparameters.h>
#include <operations/syncer.h>

#include <corvexacore/contextmanager.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/filebackup.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/questions.h>
#include <corvexacore/task.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/treenode.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

using Core::Interfaces::ITask;
using Logging::Logger;
using TervalonCore::Interfaces::IDesign;

// Q_INIT_RESOURCE declares a function of the global namespace, so this wrapper has to stay outside
// namespace Plugins. The parser's constructor calls it before it makes the actions, whose icon has
// a resource path.
static void initSigasiResources()
{
    Q_INIT_RESOURCE(sigasiaddin);
}

namespace Plugins {

namespace {

// Each of these two texts is a task name, an action text and an action object name at once.
// activeTask() and nonFileParserAction() look things up by them, so the uses have to keep sharing
// the constant.
const char kCreate[] = "Create Sigasi Project";
const char kSync[] = "Sigasi Sync";
const char kIcon[] = ":/icons/sigasi_icon_16x16.png";
const char kTitle[] = "Sigasi Addin";

// Counts one step of the running command; without a task it does nothing. The steps add up to the
// total given to startTask(): for a new project 4, two templates and two filled files.
void addSubTask(Core::Task* task, const QString& message = QString())
{
    if (task)
        task->addCompletedSubTasks(1, message);
}

// The result is taken from the task's log, so an error has to be logged before this call to count.
void complete(Core::Task* task)
{
    if (task)
        task->completeTask(ITask::TaskResultDependantOnLog);
}

// A message box of the commands; answers come back as the index of a custom
// button, or -1 for Cancel, Escape and a closed box.
int ask(QMessageBox::Icon icon, const QString& title, const QString& text, const QStringList& choices = {},
        const QString& detailed = QString(), const QString& informative = QString())
{
    Core::Question question;
    question.icon = icon;
    question.title = title;
    question.text = text;
    question.detailedText = detailed;
    question.informativeText = informative;
    question.customButtons = choices;
    // With choices, Cancel joins them and is the default, so a hasty Enter picks none of them and
    // the caller gets -1. Without choices the box only informs, and the callers ignore the answer.
    if (!choices.isEmpty()) {
        question.buttons = QMessageBox::Cancel;
        question.defaultButton = QMessageBox::Cancel;
    }
    return Core::Questions::ask(question).customButton;
}

// Moves the file at from to the name to, never over a file there; false
// with the system's reason.
bool moveFile(const QString& from, const QString& to, QString* reason)
{
    // The check for a taken name and the rename are one step of the kernel, so a file that turns
    // up at the target meanwhile is not overwritten. The encoded names are temporaries that live
    // until the condition is evaluated, long enough for the call.
    if (::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, QFile::encodeName(to).constData(),
                    RENAME_NOREPLACE)
        == 0)
        return true;
    // EINVAL and ENOSYS say that the file system or the kernel does not know RENAME_NOREPLACE, and
    // lead on to the fallback. Other errors are final, such as EEXIST for a name already taken.
    if (errno != EINVAL && errno != ENOSYS) {
        *reason = qt_error_string(errno);
        return false;
    }
    // A file system that cannot refuse a name taken: Qt's rename, which does.
    QFile file(from);
    if (file.rename(to))
        return true;
    *reason = file.errorString();
    return false;
}

// The object name is the plain text without the markup of the tool tip: supportedNonFileParsers()
// hands it out as the key, and nonFileParserAction() compares with it.
QAction* makeAction(const QString& text, const QString& description)
{
    auto* action = new QAction(QIcon(QLatin1String(kIcon)), text);
    action->setObjectName(text);
    action->setToolTip(text + QStringLiteral("<br><br><span style=\"color: gray;\">") + description
                       + QStringLiteral("</span>"));
    return action;
}

// Without an action manager or a context manager the action is simply not registered; it still
// exists and can be reached through its accessor.
void registerCommand(QAction* action, const QString& id)
{
    CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager();
    Core::ContextManager* contexts = Core::CorvexaCoreApplication::contextManager();
    if (!actions || !contexts)
        return;
    if (CoreGui::Command* command = actions->registerAction(id, action, {contexts->standardContext()}))
        command->setCategory(Core::CorvexaCategory(QStringLiteral("Design Parsers")));
}

// The one design a command works on: exactly one selected.
IDesign* selectedDesign()
{
    // None or several active designs give nullptr, and the two slots then do nothing: with designs
    // A and B selected, no command starts.
    const QList<IDesign*> designs = TervalonCore::DesignManager::instance()->activeDesigns();
    return designs.size() == 1 ? designs.first() : nullptr;
}

} // namespace

SigasiParser::SigasiParser(QObject* parent)
    : QObject(parent)
{
    initSigasiResources();
    setObjectName(QStringLiteral("Sigasi Parser"));
    // Each task is registered under its command's name, the key that activeTask() asks for when
    // the command runs.
    for (const char* name : {kCreate, kSync})
        registerTask(new Core::Task(QLatin1String(name), true, this), QLatin1String(name));
    m_create = makeAction(QLatin1String(kCreate),
                          tr("Adds everything needed to open your design in Sigasi to your design's working folder."));
    connect(m_create, &QAction::triggered, this, &SigasiParser::handle_actionCreateSigasiProject);
    registerCommand(m_create, QStringLiteral("DesignParser.CreateSigasiProject"));
    m_sync = makeAction(QLatin1String(kSync), tr("Allows you to sync your %1 project to/from your Sigasi project.")
                                                  .arg(QCoreApplication::applicationName()));
    connect(m_sync, &QAction::triggered, this, &SigasiParser::handle_actionSigasiSync);
    registerCommand(m_sync, QStringLiteral("DesignParser.SigasiSync"));
}

SigasiParser::~SigasiParser()
{
    // Both actions were made without a parent, so the parser has to delete them itself.
    delete m_create;
    delete m_sync;
}

// Maps the object name of the create action to its tool tip. A category without levels counts as a
// question for all categories; the design's parameters play no part.
QMap<QString, QString> SigasiParser::supportedNonFileParsers(Core::CorvexaCategory category,
                                                             TervalonCore::DesignIdParameters) const
{
    if (category.levels().isEmpty()
        || category == Core::CorvexaCategory(QLatin1String(TervalonCore::Constants::ACTIONS_OUTPUT_PARSERS)))
        return {{m_create->objectName(), m_create->toolTip()}};
    return {};
}

// Takes a name as handed out by supportedNonFileParsers(). Here the category has to match exactly:
// one without levels gives nullptr, unlike there.
QAction* SigasiParser::nonFileParserAction(Core::CorvexaCategory category, const QString& name) const
{
    if (category == Core::CorvexaCategory(QLatin1String(TervalonCore::Constants::ACTIONS_OUTPUT_PARSERS))
        && name == m_create->objectName())
        return m_create;
    return nullptr;
}

Core::CorvexaCategory SigasiParser::nonFileOutputParserCategory(const QString&) const
{
    return Core::CorvexaCategory(tr("Sigasi"));
}

// Offers the sync action only. An empty design type or an empty category does not restrict the
// answer: no type with the general category gives the action, while any type other than "Firmware
// Design" gives an empty list.
QList<QAction*> SigasiParser::actions(Core::CorvexaCategory category,
                                      TervalonCore::DesignIdParameters parameters) const
{
    const bool firmware = parameters.designTypeName.isEmpty()
                          || parameters.designTypeName == QLatin1String("Firmware Design");
    const bool general = category.levels().isEmpty()
                         || category == Core::CorvexaCategory(QLatin1String(TervalonCore::Constants::ACTIONS_GENERAL));
    return firmware && general ? QList<QAction*>{m_sync} : QList<QAction*>();
}

// The design must not be null. A working folder "/w/d" gives "/w/d/.project"; the path is built
// anew on each call, so it follows a changed working folder.
QString SigasiParser::projectFilePath(const IDesign* design)
{
    return design->workingFolderPath() + QDir::separator() + projectFileName();
}

QString SigasiParser::mappingFilePath(const IDesign* design)
{
    return design->workingFolderPath() + QDir::separator() + mappingFileName();
}

// Gives nullptr when the named task is not active or is no Core::Task. The commands then run
// without a task, which is why each use of the result checks it first.
Core::Task* SigasiParser::activeTask(const QString& name) const
{
    if (!isTaskActive(name))
        return nullptr;
    ITask* task = findTask(name);
    return task ? qobject_cast<Core::Task*>(task->objectBase()) : nullptr;
}

void SigasiParser::handle_actionCreateSigasiProject()
{
    if (IDesign* design = selectedDesign())
        createSigasiProject(design);
}

void SigasiParser::handle_actionSigasiSync()
{
    if (IDesign* design = selectedDesign())
        sigasiSync(design);
}

// Runs in three stages: a former project is set aside, kept for an update or left alone by a
// cancel; the templates are copied unless it is an update; fillProject() writes the design into
// the files. The lambdas carry the former files through these stages, so that each way out after
// an overwrite either puts them back or accounts for their copies.
bool SigasiParser::createSigasiProject(IDesign* design)
{
    if (!design)
        return false;
    // Notes and failures are members shared by the steps of one command, and are gathered into its
    // closing message. Without the clearing, the message would repeat those of the command before.
    m_notes.clear();
    m_failures.clear();
    Core::Task* task = activeTask(QLatin1String(kCreate));
    if (task)
        task->startTask(4, QLatin1String(kCreate) + QStringLiteral(": ") + design->designName());
    const QString project = projectFilePath(design);
    const QString mapping = mappingFilePath(design);
    bool update_existing = false;
    // The former project's files set aside by an overwrite, each with its copy.
    QList<QPair<QString, QString>> former;
    // Takes away what now stands at each former path and moves the copy back. When either step
    // fails, the copy stays where it is and the failure names it, so the user can still find the
    // former file. The other pair is handled all the same.
    const auto putBack = [&](Core::Task* on) {
        for (const auto& [path, copy] : std::as_const(former)) {
            QString error;
            // exists() follows links and is false for a link whose target is gone, so isSymLink()
            // is asked as well; otherwise such a link would still hold the name and moveFile()
            // would refuse it.
            if ((QFileInfo::exists(path) || QFileInfo(path).isSymLink())
                && !Core::GuardedRemoval::removeFile(path, design->workingFolderPath(), &error)) {
                const QString failure =
                    tr("Failed to put the former %1 back: %2 It stays at: %3").arg(path, error, copy);
                log(failure, on, Logger::Error);
                m_failures.append(failure);
                continue;
            }
            QString reason;
            if (moveFile(copy, path, &reason)) {
                log(tr("The former %1 is back in place.").arg(path), on);
            } else {
                const QString failure =
                    tr("Failed to put the former %1 back (%2): it stays at: %3").arg(path, reason, copy);
                log(failure, on, Logger::Error);
                m_failures.append(failure);
            }
        }
        // With the list empty, a further call has nothing to move.
        former.clear();
    };
    // A failure that ends the command before the project is filled: the
    // former files are back under their own names first, then the failure
    // (what, which file and why) goes to the log, the Session Log among it,
    // and to the box. A template that cannot be copied fails the task at
    // once; a project that cannot be set aside completes it once the box
    // is closed.
    const auto abort = [&](const QString& failure, const QString& shown, bool fail_task) {
        // Putting back may add failures of its own. The main failure is then prepended, so it
        // leads the list, and mid(1) below gives the box just the rest as additional text.
        putBack(task);
        m_failures.prepend(failure);
        if (task && fail_task)
            task->completeTask(ITask::TaskFailed, failure, Logger::Error);
        else
            log(failure, task, Logger::Error);
        reportNotesAndFailures(task);
        ask(QMessageBox::Critical, tr(kTitle), shown, {}, QString(),
            QStringList(m_failures.mid(1)).join(QLatin1Char('\n')));
        // With fail_task the task was completed above, together with its message, and must not be
        // completed again here.
        if (!fail_task)
            complete(task);
        return false;
    };
    // Once the new project is made: a copy holding what the new file holds
    // is none of the user's former work and goes; the others are named.
    const auto settle = [&](bool made) {
        // fillProject() calls this with its result before it shows its message, so what is added
        // to the notes or failures here still reaches that message.
        if (!made) {
            putBack(task);
            return;
        }
        for (const auto& [path, copy] : std::as_const(former)) {
            QString error;
            // The copy is removed only after the comparison has found equal content. Different
            // content and a failed removal both end in the note, so a copy that remains is named
            // to the user.
            if (Core::FileBackup::sameContent(path, copy)
                && Core::GuardedRemoval::removeFile(copy, design->workingFolderPath(), &error))
                continue;
            const QString note = Core::FileBackup::keptCopyNote(path, copy) + QLatin1Char('.');
            log(note, task);
            m_notes.append(note);
        }
        former.clear();
    };
    // One of the two files is enough to count as a project. A first creation finds neither, asks
    // nothing and goes straight to the templates.
    if (QFile::exists(mapping) || QFile::exists(project)) {
        const int answer = ask(QMessageBox::Question, tr(kTitle),
                               tr("Your design's working folder already contains a Sigasi project. Do you want to "
                                  "overwrite this project, or sync it to your %1 project?")
                                   .arg(QCoreApplication::applicationName()),
                               {tr(" Overwrite Project (Make sure its closed first) "), tr(" Sync Project ")},
                               tr("Working folder path: ") + design->workingFolderPath());
        if (answer == 0) {
            // Only the two project files leave their names, each moved to a
            // copy beside it (moved, so that a full disk cannot stop it): a
            // new project that cannot be made puts them back, one that is
            // made names the copies. A link at either name stays until the
            // new file replaces it, which names it.
            QString failure;
            const auto aside = [&](const QString& path, const QString& what) {
                // A missing file or a link is no failure, but it does not enter the list of former
                // files either, so putBack() leaves that name alone.
                if (!QFile::exists(path) || QFileInfo(path).isSymLink())
                    return true;
                // The free name is found first and used afterwards. Should another file take it in
                // between, moveFile() fails instead of overwriting that file.
                const QString copy = Core::FileBackup::freePath(path);
                QString reason;
                if (!moveFile(path, copy, &reason)) {
                    failure = tr("Failed to set the existing %1 aside: could not move %2 to %3 (%4)")
                                  .arg(what, path, copy, reason);
                    return false;
                }
                // Recorded only after the move has succeeded, so each pair in the list stands for
                // a copy that was really made.
                former.append(qMakePair(path, copy));
                return true;
            };
            // The mapping file is tried only after the project file has been moved. If the mapping
            // file then fails, abort() moves the project file back, so the user keeps a matching
            // pair.
            if (!aside(project, tr("project file")) || !aside(mapping, tr("mapping file")))
                return abort(failure + QLatin1Char('.'),
                             failure + QStringLiteral(". ") + tr("Project parsing will be aborted."), false);
            log(tr("Successfully removed existing Sigasi project in design's working folder."), task);
        } else if (answer == 1) {
            // The existing files stay in place and are edited: no template is copied over them,
            // and mappings of items the design does not know are kept.
            update_existing = true;
        } else {
            // Reached with -1, for Cancel, Escape or a closed box. Nothing has been moved yet, so
            // there is nothing to put back.
            log(tr("You decided not to overwrite existing Sigasi project in your design's working folder. Project "
                   "parsing will be aborted."),
                task, Logger::Error);
            complete(task);
            return false;
        }
    }
    QString failure;
    if (!update_existing && !copyTemplates(design, task, &failure))
        return abort(failure, failure, true);
    // settle refers to local variables of this method. That holds because fillProject() calls it
    // before returning and does not store it.
    return fillProject(design, update_existing, task, settle);
}

bool SigasiParser::copyTemplates(IDesign* design, Core::Task* task, QString* failure)
{
    // One row for each file to be made: its resource, its target and the texts for each outcome.
    // The rows are worked through in order, the project file before the mapping file.
    const struct
    {
        QString resource;
        QString path;
        QString copied;
        QString failed;
        QString permissions;
        QString permissionsFailed;
    } files[] = {
        {QStringLiteral(":/scripts/.project"), projectFilePath(design), tr("template project file"),
         tr("Failed to create a copy of template project file. Target path: "),
         tr("Successfully set file permissions on copied project template file."),
         tr("Failed to set file permissions on copied project template file.")},
        {QStringLiteral(":/scripts/.library_mapping.xml"), mappingFilePath(design), tr("template library mapping file"),
         tr("Failed to create a copy of template library mapping file. Target path: "),
         tr("Successfully set file permissions on copied template library mapping file."),
         tr("Failed to set file permissions on copied template library mapping file.")},
    };
    // To tell the two kinds of failure apart, the start of the permission message is rebuilt with
    // an empty reason and compared with the error. For "/w/.project" that is "Cannot set the
    // permissions of /w/.project: ". It is translated in the context of FileUtils, because a text
    // of another context could differ from the reported one and never match.
    for (const auto& file : files) {
        QString error;
        QString linkNote;
        // The copy gets exactly owner read and write, whatever the umask says.
        if (!Core::FileUtils::makeLocalCopyOfResource(file.resource, file.path, &error,
                                                      QFile::ReadOwner | QFile::WriteOwner, &linkNote)) {
            // The copy was written but not given its permissions when the
            // reason says so; the reason, naming the file, follows either way.
            const QString permissions = Core::FileUtils::tr("Cannot set the permissions of %1: %2")
                                            .arg(Core::FileUtils::toNativeSeparators(file.path), QString());
            *failure = (error.startsWith(permissions) ? file.permissionsFailed
                                                      : file.failed + file.path + QLatin1Char('.'))
                       + QLatin1Char(' ') + error;
            // The first failing row ends the copying, and failure is set only on this way out. The
            // task is left to the caller, whose abort() completes it.
            return false;
        }
        // A note is there when the new file took the place of a link. It is kept for the closing
        // message as well as logged.
        if (!linkNote.isEmpty()) {
            log(linkNote + QLatin1Char('.'), task);
            m_notes.append(linkNote + QLatin1Char('.'));
        }
        addSubTask(task, tr("Successfully created a copy of %1. Target path: ").arg(file.copied) + file.path);
        log(file.permissions, task);
    }
    return true;
}

bool SigasiParser::fillProject(IDesign* design, bool update_existing, Core::Task* task,
                               const std::function<void(bool)>& settled)
{
    // The design stays busy until after the closing message. There is no return in between, so
    // each call is matched by the one that ends the busy state.
    design->setBusy(true, QString(), true);
    // Both files are attempted even if the first one fails: the two results are kept apart so that
    // the warning below can say which file was not written.
    const bool project_written = syncToSigasiProjectFile(design, task);
    addSubTask(task);
    const bool mappings_written = exportLibraryMappingsToSigasi(design, update_existing, task);
    addSubTask(task);
    const bool done = project_written && mappings_written;
    // Has to come before the notes are joined and the box is shown: it can add names of kept
    // copies to the notes, and failures to put files back to the failures.
    if (settled)
        settled(done);
    const QString app = QCoreApplication::applicationName();
    reportNotesAndFailures(task);
    const QString notes = m_notes.join(QLatin1Char('\n'));
    if (!done)
        ask(QMessageBox::Warning, tr(kTitle),
            tr("The Sigasi project in your design's working folder could not be brought up to date: %1 See the log "
               "for the reason.")
                .arg(!project_written && !mappings_written ? tr("neither the project file nor the library mapping "
                                                                "file was written.")
                     : !project_written                    ? tr("the project file was not written.")
                                                           : tr("the library mapping file was not written.")),
            {}, QString(), (QStringList(m_failures) << m_notes).join(QLatin1Char('\n')));
    else if (update_existing)
        ask(QMessageBox::Information, tr(kTitle), tr("Sigasi project was successfully sync'ed to your %1 project.").arg(app),
            {}, QString(), notes);
    else
        ask(QMessageBox::Information, tr(kTitle), tr("New Sigasi project was exported successfully."), {}, QString(),
            (notes.isEmpty() ? QString() : notes + QStringLiteral("\n\n"))
                + tr("To open it in Sigasi, go to \"Import\" and select \"Existing Projects Into Workspace\" as your "
                     "import source. Point \"Select root directory\" to your design's working directory and you are "
                     "ready to go."));
    complete(task);
    design->setBusy(false, QString(), true);
    return done;
}

// Asks for the direction when a project exists and creates one when there is none. A cancelled
// question returns false just as a failed step does, but it shows no warning.
bool SigasiParser::sigasiSync(IDesign* design)
{
    if (!design)
        return false;
    m_notes.clear();
    m_failures.clear();
    Core::Task* task = activeTask(QLatin1String(kSync));
    if (task)
        task->startTask(3, QLatin1String(kSync) + QStringLiteral(": ") + design->designName());
    design->setBusy(true, QString(), true);
    bool done = false;
    if (sigasiProjectExists(design)) {
        const int answer = ask(QMessageBox::Question, QLatin1String(kSync),
                               tr("Please select the sync operation you want to perform."),
                               {tr(" Sync to my Sigasi project "), tr(" Sync from my Sigasi project ")});
        // The answer is the index of the button: 0 writes the design into the project, 1 reads the
        // project into the design. The -1 of a cancel goes to the last branch.
        if (answer == 0 || answer == 1) {
            // The program can be asked to end while the question is open. The check therefore
            // stands after the answer and before the first file or mapping is touched.
            if (givenUpForEnd(tr("The sync of \"%1\" with its Sigasi project").arg(design->designName()), task,
                              &m_failures)) {
                done = false;
            } else if (answer == 0) {
                // The same two writers as in fillProject(), each run whatever the other returns.
                // Passing true makes the export change the existing mappings in place instead of
                // adding a second set.
                const bool project_written = syncToSigasiProjectFile(design, task);
                addSubTask(task, tr("Successfully exported project settings."));
                const bool mappings_written = exportLibraryMappingsToSigasi(design, true, task);
                addSubTask(task, tr("Successfully completed library mapping export."));
                done = project_written && mappings_written;
            } else {
                done = syncFromSigasi(design, task);
            }
            // Stands before the boxes, so the reasons are in the log by the time a message refers
            // to it.
            reportNotesAndFailures(task);
            // The ending waits for no answer: the log says it.
            if (!done && !endRequested())
                ask(QMessageBox::Warning, QLatin1String(kSync),
                    tr("The sync with your Sigasi project did not complete. See the log for the reason."), {},
                    QString(), (QStringList(m_failures) << m_notes).join(QLatin1Char('\n')));
            else if (done && !m_notes.isEmpty())
                ask(QMessageBox::Information, QLatin1String(kSync), tr("The sync with your Sigasi project completed."),
                    {}, QString(), m_notes.join(QLatin1Char('\n')));
        } else {
            log(tr("You decided to cancel the sync operation. Aborting..."), task);
        }
    } else {
        // This branch counts 1 step here and 2 after the creation, which makes up the 3 given to
        // startTask().
        addSubTask(task);
        Core::Task* create = activeTask(QLatin1String(kCreate));
        // For this run the create task hangs below the sync task. It is taken out again right
        // after the call, so that a later creation started by itself does not report to this sync.
        if (create && task)
            create->setParentTask(task);
        // This clears the notes and failures again and shows its own closing message, so the
        // branch adds no box of its own.
        done = createSigasiProject(design);
        if (create)
            create->removeParentTask();
        if (task)
            task->addCompletedSubTasks(2);
    }
    // All branches above come through here, the cancelled and the failed ones too, so the design
    // does not stay busy.
    design->setBusy(false, QString(), true);
    complete(task);
    return done;
}

// Copies the collected lines to the global log, failures before notes. The lists are left as they
// are, because the callers still build their messages from them.
void SigasiParser::reportNotesAndFailures(Core::Task* task) const
{
    // Without a task the lines went to the Session Log already.
    if (!task)
        return;
    for (const QString& failure : m_failures)
        Logger::instance()->logMessage(QString(), Logger::Error, failure);
    for (const QString& note : m_notes)
        Logger::instance()->logMessage(QString(), Logger::Info, note);
}

// Works in a fixed order: the folder's files, then their libraries, then the design's name. The
// import looks files up in the design, so files that the folder sync brings in have to be there
// before it runs.
bool SigasiParser::syncFromSigasi(IDesign* design, Core::Task* task)
{
    // Nothing of the folder or of the mappings comes in once the program is
    // to end.
    if (givenUpForEnd(tr("The sync of \"%1\" from its Sigasi project").arg(design->designName()), task,
                      &m_failures))
        return false;
    CoreGui::TreeNode* files = design->filesObserver();
    // The cycle brackets all three steps. Each way out from here on has to end it, which is why
    // the early return below does so too.
    if (files)
        files->startTreeProcessingCycle();
    TervalonCore::Syncer syncer;
    Core::Task* sync_task = nullptr;
    // The syncer has a task of its own, which is placed below this command's task for the run. The
    // syncer is local to this method, so the link is removed as soon as its work is done.
    if (syncer.isTaskActive(QStringLiteral("Sync Design")))
        if (ITask* found = syncer.findTask(QStringLiteral("Sync Design")))
            sync_task = qobject_cast<Core::Task*>(found->objectBase());
    if (sync_task && task)
        sync_task->setParentTask(task);
    TervalonCore::DesignSyncParameters parameters;
    // The folder compared with the design is the one that holds the Sigasi project.
    parameters.syncPath = design->workingFolderPath();
    parameters.deepSync = true;
    parameters.silent = true;
    QString report;
    syncer.syncDesignToFolder(design, parameters, &report);
    if (sync_task)
        sync_task->removeParentTask();
    addSubTask(task);
    const bool imported = importLibraryMappingsFromSigasi(design, task);
    // Only a request to end stops the work here. An import that failed for another reason, such as
    // an unreadable mapping file, still lets the project's name be taken over, and the result is
    // false all the same.
    if (!imported && endRequested()) {
        if (files)
            files->endTreeProcessingCycle(true);
        return false;
    }
    addSubTask(task, tr("Successfully completed library mapping import."));
    const bool renamed = syncFromSigasiProjectFile(design, task);
    addSubTask(task, tr("Successfully imported project settings."));
    if (files)
        files->endTreeProcessingCycle(true);
    return imported && renamed;
}

} // namespace Plugins
