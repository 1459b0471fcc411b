#include "subversionvcs.h"

#include <manager/designmanager.h>
#include <versioncontrol/vcsworkingcopy.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/itask.h>
#include <corvexacore/wildcardmatcher.h>

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QSettings>

using TervalonCore::VcsNode;
using TervalonCore::VcsWorkingCopy;

namespace Plugins {

namespace {

void logError(const QString& message, Core::Interfaces::ITask* task = nullptr)
{
    Core::Interfaces::ITask::logMessageToTask(message, task, Logging::Logger::Error);
}

// The working folder of a command about a path: the folder itself, or the
// folder that holds a file.
QString folderOf(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

VcsNode::VcsNodeState localState(const QString& item, bool verbose)
{
    const auto is = [&item](const char* word) {
        return item.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    };
    if (is("modified"))
        return VcsNode::StateModified;
    if (verbose && is("unversioned"))
        return VcsNode::StateUnversioned;
    if (is("deleted"))
        return VcsNode::StateDeleted;
    if (is("added"))
        return VcsNode::StateAdded;
    if (is("missing"))
        return VcsNode::StateMissing;
    if (is("conflicted"))
        return VcsNode::StateConflicted;
    if (verbose && is("normal"))
        return VcsNode::StateUpToDate;
    return VcsNode::StateUnknown;
}

QString parseMessage(const char* command, const QString& error, int line, int column)
{
    return SubversionVcs::tr("The \"svn --xml %1\" output not be parsed by QDomDocument. Error on line %2 column "
                             "%3: %4. The status information could not be parsed.")
        .arg(QLatin1String(command))
        .arg(line)
        .arg(column)
        .arg(error);
}

// Where svn reports failure on standard error, that text tells the user why.
QString failureText(const TervalonCore::Interfaces::IVersionControlSystem::CommandResult& result)
{
    const QString error = result.standardError.trimmed();
    return error.isEmpty() ? result.errorText : error;
}

} // namespace

SubversionVcs::SubversionVcs(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("SubversionVcs"));
    struct Hint
    {
        const char* pattern;
        VcsNode::VcsNodeState state;
    };
    const Hint hints[] = {{"?D *", VcsNode::StateDeleted},     {"?M *", VcsNode::StateModified},
                          {"?A *", VcsNode::StateAdded},       {"?? *", VcsNode::StateUnversioned},
                          {"! *", VcsNode::StateMissing},      {"C *", VcsNode::StateConflicted},
                          {"R *", VcsNode::StateMissing},      {"?+*", VcsNode::StateAdded},
                          {"?-*", VcsNode::StateDeleted},      {"?@*", VcsNode::StateModified},
                          {"?##*", VcsNode::StateUnversioned}};
    for (const Hint& hint : hints) {
        m_engine.addCustomFormattingHint(Logging::CustomFormattingHint(
            VcsNode::stateColor(hint.state).name(),
            Core::WildcardMatcher::toRegularExpression(QLatin1String(hint.pattern), Core::WildcardMatcher::CrossSeparators,
                                                       Qt::CaseInsensitive),
            Logging::Logger::Info));
    }
}

SubversionVcs::~SubversionVcs() = default;

QString SubversionVcs::name() const
{
    return tr("Subversion");
}

bool SubversionVcs::supportsOperation(Operation operation) const
{
    QMutexLocker locker(&m_mutex);
    return operation >= OperationAdd && operation <= OperationTag && operation != OperationInitDesign;
}

Logging::AbstractFormattingEngine* SubversionVcs::vcsFormattingEngine() const
{
    return const_cast<FormattingEngine_Subversion*>(&m_engine);
}

bool SubversionVcs::vcsCheckout(const QString& path, const QByteArray& source, const QStringList& arguments,
                                Core::Interfaces::ITask* task, QString* output)
{
    // Into a new or empty folder only: a checkout never mixes with files
    // that are already there.
    const QString url = QString::fromUtf8(source).trimmed();
    const QFileInfo target(path);
    QString problem;
    if (url.isEmpty())
        problem = tr("No repository URL given.");
    else if (path.isEmpty() || target.isRelative())
        problem = tr("The checkout folder must be given by its full path: \"%1\"").arg(path);
    else if (target.exists()
             && (!target.isDir()
                 || !QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)))
        problem = tr("The checkout folder exists and is not an empty folder: %1").arg(path);
    else if (!QFileInfo(target.absolutePath()).isDir())
        problem = tr("The folder that is to hold the checkout does not exist: %1").arg(target.absolutePath());
    if (!problem.isEmpty()) {
        logError(problem, task);
        if (output)
            *output = problem;
        return false;
    }
    return executeCommand(QStringLiteral("svn"), program(QStringLiteral("svn")),
                          svnArguments(QStringLiteral("checkout"), arguments, {url, target.absoluteFilePath()}),
                          target.absolutePath(), output, task);
}

QString SubversionVcs::setting(const QString& key, const QString& defaultValue) const
{
    QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("Plugins/Subversion/") + key, defaultValue).toString();
}

QString SubversionVcs::installPath() const
{
    return setting(QStringLiteral("install_path"), QString());
}

QString SubversionVcs::trunkPath() const
{
    return setting(QStringLiteral("trunk_path"), QStringLiteral("trunk"));
}

QString SubversionVcs::tagsPath() const
{
    return setting(QStringLiteral("tags_path"), QStringLiteral("tags"));
}

QString SubversionVcs::program(const QString& baseName) const
{
    const QString install = installPath();
    return install.isEmpty() ? baseName : install + QDir::separator() + baseName;
}

QStringList SubversionVcs::svnArguments(const QString& subcommand, const QStringList& options,
                                        const QStringList& targets)
{
    QStringList arguments{subcommand};
    arguments << options << QStringLiteral("--non-interactive");
    if (!targets.isEmpty()) {
        arguments << QStringLiteral("--");
        for (const QString& target : targets)
            arguments << (target.contains(QLatin1Char('@')) ? target + QLatin1Char('@') : target);
    }
    return arguments;
}

// ---- path, revision and root ------------------------------------------------

QString SubversionVcs::svnversion(const QString& folder) const
{
    if (folder.isEmpty())
        return QString();
    const CommandResult result = runCommand(QStringLiteral("svnversion"), program(QStringLiteral("svnversion")),
                                            {QStringLiteral("."), QStringLiteral("--no-newline")}, folder, nullptr);
    return result.succeeded() ? result.standardOutput.trimmed() : QString();
}

bool SubversionVcs::managesPath(QString path) const
{
    const QString output = svnversion(path);
    return !output.isEmpty() && output.at(0).isDigit();
}

QString SubversionVcs::revision(QString path) const
{
    const QString output = svnversion(path);
    if (output.isEmpty() || !output.at(0).isDigit())
        return QStringLiteral("Unversioned");
    const int colon = output.indexOf(QLatin1Char(':'));
    const QString last = colon >= 0 ? output.mid(colon + 1) : output;
    int digits = 0;
    while (digits < last.size() && last.at(digits).isDigit())
        ++digits;
    return digits ? last.left(digits) : QStringLiteral("Unversioned");
}

QString SubversionVcs::vcsGetRepositoryRoot(const QString& path)
{
    VcsWorkingCopy record;
    if (!vcsInfo(path, &record, QStringList(), nullptr))
        return QString();
    return record.repository_root;
}

bool SubversionVcs::vcsLog(const QString& path, const QStringList& arguments, Core::Interfaces::ITask* task,
                           QString* output)
{
    return executeCommand(QStringLiteral("svn log"), program(QStringLiteral("svn")),
                          svnArguments(QStringLiteral("log"), arguments), path, output, task);
}

// ---- status and information -------------------------------------------------

bool SubversionVcs::vcsStatus(const QString& path, VcsWorkingCopy* workingCopy, const QStringList& arguments,
                              Core::Interfaces::ITask* task, bool verbose)
{
    QStringList options;
    if (verbose)
        options << QStringLiteral("--verbose") << QStringLiteral("--show-updates");
    else
        options << QStringLiteral("--quiet");
    options << arguments;
    // svn answers a status of a folder outside any working copy with nothing
    // and exit code 0; ask first whether the folder is a working copy at all.
    // The task, when it can be stopped, stops the commands as well: a user who
    // stops a long status query ends the svn client too.
    const CommandResult check = runCommand(QStringLiteral("svn info"), program(QStringLiteral("svn")),
                                           svnArguments(QStringLiteral("info"), {}), path, nullptr,
                                           kCommandTimeout, task);
    if (check.stopped) {
        if (workingCopy)
            workingCopy->raw_output = check.errorText;
        return false;
    }
    if (!check.succeeded()) {
        if (workingCopy)
            workingCopy->raw_output = failureText(check);
        logError(tr("\"svn status\" failed in \"%1\": %2").arg(path, failureText(check)), task);
        return false;
    }
    if (!workingCopy)
        return executeCommand(QStringLiteral("svn status"), program(QStringLiteral("svn")),
                              svnArguments(QStringLiteral("status"), options), path, nullptr, task);

    options << QStringLiteral("--xml");
    const QStringList fullArguments = svnArguments(QStringLiteral("status"), options);
    const CommandResult result = runCommand(QStringLiteral("svn status"), program(QStringLiteral("svn")),
                                            fullArguments, path, nullptr, kCommandTimeout, task);
    if (result.stopped) {
        workingCopy->raw_output = result.errorText;
        return false;
    }
    // svn reports a folder outside any working copy as a warning with exit
    // code 0; a status with warnings is not the folder's status.
    if (!result.succeeded() || !result.standardError.trimmed().isEmpty()) {
        workingCopy->raw_output = failureText(result);
        logError(tr("\"svn status\" failed in \"%1\": %2").arg(path, workingCopy->raw_output), task);
        return false;
    }
    workingCopy->raw_output = result.standardOutput.trimmed();

    QDomDocument document(QStringLiteral("svn_status_dump"));
    QString error;
    int line = 0;
    int column = 0;
    if (!document.setContent(workingCopy->raw_output, &error, &line, &column)) {
        logError(parseMessage("status", error, line, column).chopped(1) + QStringLiteral(": ")
                     + workingCopy->raw_output,
                 task);
        return false;
    }
    const QDomElement target = document.documentElement().firstChildElement(QStringLiteral("target"));
    if (target.isNull()) {
        logError(tr("Cannot find node <target> in output. Cannot parse status information."), task);
        return true;
    }
    for (QDomElement entry = target.firstChildElement(QStringLiteral("entry")); !entry.isNull();
         entry = entry.nextSiblingElement(QStringLiteral("entry"))) {
        VcsNode node;
        node.path = entry.attribute(QStringLiteral("path"));
        if (node.path.isEmpty())
            continue;
        const QDomElement wc = entry.firstChildElement(QStringLiteral("wc-status"));
        if (!wc.isNull()) {
            const QString item = wc.attribute(QStringLiteral("item"));
            if (!item.isEmpty())
                node.state = localState(item, verbose);
            if (wc.hasAttribute(QStringLiteral("revision")))
                node.revision = wc.attribute(QStringLiteral("revision"));
        }
        const QDomElement repos = entry.firstChildElement(QStringLiteral("repos-status"));
        if (!repos.isNull() && repos.attribute(QStringLiteral("item")) != QLatin1String("none"))
            node.repository_state = VcsNode::StateRepositoryModified;
        workingCopy->nodes.append(node);
    }
    return true;
}

bool SubversionVcs::vcsInfo(const QString& path, VcsWorkingCopy* workingCopy, const QStringList& arguments,
                            Core::Interfaces::ITask* task)
{
    const QString svn = program(QStringLiteral("svn"));
    if (!workingCopy)
        return executeCommand(QStringLiteral("svn info"), svn, svnArguments(QStringLiteral("info"), arguments), path,
                              nullptr, task);

    const CommandResult result = runCommand(QStringLiteral("svn info"), svn,
                                            svnArguments(QStringLiteral("info"), arguments + QStringList{QStringLiteral("--xml")}),
                                            path, nullptr);
    if (!result.succeeded()) {
        workingCopy->raw_output = failureText(result);
        logError(tr("\"svn info\" failed in \"%1\": %2").arg(path, workingCopy->raw_output), task);
        return false;
    }
    workingCopy->raw_output = result.standardOutput.trimmed();
    QDomDocument document(QStringLiteral("svn_status_dump"));
    QString error;
    int line = 0;
    int column = 0;
    bool parsed = document.setContent(workingCopy->raw_output, &error, &line, &column);
    if (!parsed) {
        logError(parseMessage("info", error, line, column), task);
    } else {
        workingCopy->path = path;
        for (QDomElement entry = document.documentElement().firstChildElement(QStringLiteral("entry"));
             !entry.isNull(); entry = entry.nextSiblingElement(QStringLiteral("entry"))) {
            if (entry.hasAttribute(QStringLiteral("revision")))
                workingCopy->revision = entry.attribute(QStringLiteral("revision"));
            for (QDomElement child = entry.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
                if (child.tagName() == QLatin1String("url")) {
                    workingCopy->url = child.text();
                } else if (child.tagName() == QLatin1String("repository")) {
                    for (QDomElement root = child.firstChildElement(QStringLiteral("root")); !root.isNull();
                         root = root.nextSiblingElement(QStringLiteral("root")))
                        workingCopy->repository_root = root.text();
                } else if (child.tagName() == QLatin1String("wc-info")) {
                    for (QDomElement root = child.firstChildElement(QStringLiteral("wcroot-abspath")); !root.isNull();
                         root = root.nextSiblingElement(QStringLiteral("wcroot-abspath")))
                        workingCopy->root_path = root.text();
                }
            }
        }
    }
    // The plain-text form is what users read.
    const CommandResult plain = runCommand(QStringLiteral("svn info"), svn, svnArguments(QStringLiteral("info"), arguments),
                                           path, nullptr);
    if (plain.succeeded())
        workingCopy->raw_output = plain.standardOutput.trimmed();
    return parsed;
}

// ---- locks -----------------------------------------------------------------

bool SubversionVcs::vcsLock(const QString& path, const QString& message, const QStringList& arguments,
                            Core::Interfaces::ITask* task, QString* output)
{
    return executeCommand(QStringLiteral("svn"), program(QStringLiteral("svn")),
                          svnArguments(QStringLiteral("lock"), QStringList{QStringLiteral("-m"), message} + arguments,
                                       {path}),
                          folderOf(path), output, task);
}

bool SubversionVcs::vcsUnlock(const QString& path, const QStringList& arguments, Core::Interfaces::ITask* task,
                              QString* output)
{
    return executeCommand(QStringLiteral("svn"), program(QStringLiteral("svn")),
                          svnArguments(QStringLiteral("unlock"), arguments, {path}), folderOf(path), output, task);
}

bool SubversionVcs::readInfoXml(const QString& xml, QDomElement* entry) const
{
    QDomDocument document(QStringLiteral("svn_info_dump"));
    QString error;
    int line = 0;
    int column = 0;
    if (!document.setContent(xml, &error, &line, &column)) {
        logError(parseMessage("info", error, line, column));
        return false;
    }
    *entry = document.documentElement().firstChildElement(QStringLiteral("entry"));
    if (entry->isNull()) {
        logError(tr("Cannot find node <entry> in output. Cannot parse info information."));
        return false;
    }
    return true;
}

QString SubversionVcs::itemUrl(const QString& folder, const QString& item, bool* failed) const
{
    const CommandResult result = runCommand(QStringLiteral("svn"), program(QStringLiteral("svn")),
                                            svnArguments(QStringLiteral("info"), {QStringLiteral("--xml")}, {item}),
                                            folder, nullptr);
    QDomElement entry;
    if (!result.succeeded()) {
        logError(QStringLiteral("Failed to execute command \"svn info\""));
        *failed = true;
    } else if (readInfoXml(result.standardOutput, &entry)) {
        const QDomElement url = entry.firstChildElement(QStringLiteral("url"));
        if (!url.isNull())
            return url.text();
        logError(tr("Cannot find node <url> in output. Cannot parse info information."));
        *failed = true;
    } else {
        *failed = true;
    }
    return QString();
}

bool SubversionVcs::vcsIsLocked(const QString& path, QString* lockUser, QString* lockDate)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    const QString item = info.fileName();
    const QString svn = program(QStringLiteral("svn"));

    // The status of the item alone, with the repository side: a lock of this
    // working copy shows in "wc-status", any lock in the repository in
    // "repos-status". Reading the XML keeps names with blanks whole.
    const CommandResult status = runCommand(
        QStringLiteral("svn"), svn,
        svnArguments(QStringLiteral("status"), {QStringLiteral("--show-updates"), QStringLiteral("--xml")}, {item}),
        folder, nullptr);
    if (!status.succeeded())
        return false;
    QDomDocument document;
    if (!document.setContent(status.standardOutput))
        return false;
    QString ownToken;
    QString repositoryToken;
    const QDomElement target = document.documentElement().firstChildElement(QStringLiteral("target"));
    for (QDomElement entry = target.firstChildElement(QStringLiteral("entry")); !entry.isNull();
         entry = entry.nextSiblingElement(QStringLiteral("entry"))) {
        if (entry.attribute(QStringLiteral("path")).compare(item, Qt::CaseInsensitive) != 0)
            continue;
        const QDomElement own = entry.firstChildElement(QStringLiteral("wc-status")).firstChildElement(QStringLiteral("lock"));
        const QDomElement repos =
            entry.firstChildElement(QStringLiteral("repos-status")).firstChildElement(QStringLiteral("lock"));
        if (!own.isNull())
            ownToken = own.firstChildElement(QStringLiteral("token")).text();
        if (!repos.isNull())
            repositoryToken = repos.firstChildElement(QStringLiteral("token")).text();
    }
    if (!lockUser && !lockDate)
        return true;
    // Our own lock, unless the repository now holds another one (stolen).
    if (!ownToken.isEmpty() && (repositoryToken.isEmpty() || repositoryToken == ownToken)) {
        if (lockUser)
            *lockUser = QStringLiteral("You");
        return true;
    }
    if (repositoryToken.isEmpty())
        return true;

    bool failed = false;
    const QString url = itemUrl(folder, item, &failed);
    if (url.isEmpty()) {
        logError(tr("Failed to determine url of node. Cannot determine lock information."));
        return !failed;
    }
    const CommandResult repository = runCommand(
        QStringLiteral("svn"), svn, svnArguments(QStringLiteral("info"), {QStringLiteral("--xml")}, {url}), folder,
        nullptr);
    if (!repository.succeeded()) {
        logError(QStringLiteral("Failed to execute command \"svn info\""));
        return false;
    }
    QDomElement entry;
    if (!readInfoXml(repository.standardOutput, &entry))
        return false;
    const QDomElement lock = entry.firstChildElement(QStringLiteral("lock"));
    if (lock.isNull()) {
        logError(tr("Cannot find node <lock> in output. Cannot parse info information."));
        return false;
    }
    const QDomElement owner = lock.firstChildElement(QStringLiteral("owner"));
    if (owner.isNull()) {
        logError(tr("Cannot find node <owner> in output. Cannot parse info information."));
        failed = true;
    } else if (lockUser) {
        *lockUser = owner.text();
    }
    if (lockDate) {
        const QDomElement created = lock.firstChildElement(QStringLiteral("created"));
        if (created.isNull())
            logError(tr("Cannot find node <created> in output. Cannot parse info information."));
        else
            *lockDate = created.text();
    }
    return !failed;
}

// ---- asynchronous requests --------------------------------------------------

void SubversionVcs::managesPathsRequest(QStringList paths, QString requestor_name)
{
    QMutexLocker locker(&m_mutex);
    QStringList managed;
    for (const QString& path : std::as_const(paths)) {
        if (managesPath(path))
            managed << Core::FileUtils::toNativeSeparators(path);
    }
    emit managesPathsRequestCompleted(managed, requestor_name);
}

void SubversionVcs::revisionRequest(QString path, QString requestor_name)
{
    QMutexLocker locker(&m_mutex);
    emit revisionRequestCompleted(revision(path), path, requestor_name);
}

void SubversionVcs::isLockedRequest(QString path, QString requestor_name)
{
    QMutexLocker locker(&m_mutex);
    QString user;
    vcsIsLocked(path, &user, nullptr);
    emit isLockedRequestCompleted(user, path, requestor_name);
}

} // namespace Plugins
