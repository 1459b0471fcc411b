/*
 * Answers which architectures, devices, packages and speed grades an installation offers by
 * running partgen or vivado once and parsing the output kept in a cache file. A query claims the
 * shared fetch task with startFetch, makes sure that the cache file has content, parses it and
 * releases the task with finishFetch. While a tool runs, a nested event loop keeps handling
 * events, so the fetching flag in the shared data turns away a second query, which then gets an
 * empty answer. Architecture lists are also kept in memory per environment, whereas the other
 * lists are parsed from the file on each query. partOffer builds on these queries to check a whole
 * or partial part.
 */
#include "xilinxmanager_p.h"

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/corvexaprocess.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/programend.h>
#include <corvexacore/safefilewriter.h>
#include <corvexagui/corvexaapplication.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>

namespace Plugins {

namespace {

// Heads the architecture names in partgen's output; parseIseArchitectureList reads backwards until
// it meets this line.
const char kMarker[] = "PartGen: Valid architectures are:";

// A name or version as one file or folder name: separators and ".." never
// lead a cache file out of its folder.
QString safePart(QString text)
{
    // Separators go first, then the double dots: "../x" becomes ".._x" and then "___x". A single
    // dot within a name is kept.
    text.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    text.replace(QStringLiteral(".."), QStringLiteral("__"));
    // An empty name would leave only a suffix or a bare separator, and "." would mean the parent
    // folder itself.
    if (text.isEmpty() || text == QLatin1String("."))
        text = QStringLiteral("_");
    return text;
}

QString existingFileMessage(const QString& lead, const QString& file)
{
    return lead + QLatin1Char('"') + file + QStringLiteral("\". It will be used to obtain the required information.");
}

QString iseExistingLead()
{
    return QStringLiteral("An existing partgen file already exists for your ISE installtion at ");
}

bool hasContent(const QString& file)
{
    // An empty file does not count as a cache, so the tool is run again instead of the query
    // answering nothing for good.
    const QFileInfo info(file);
    return info.isFile() && info.size() > 0;
}

void sortList(QStringList* list)
{
    // Plain character order, not numeric: "xc7a100t" comes before "xc7a35t".
    std::sort(list->begin(), list->end());
}

// A cheap test on the raw bytes that spares most lines the conversion to QString. It looks at the
// six characters before each colon, so in "dev SPEEDS: -2" the colon at 10 leads to the text at 4.
// It may let through a line such as "XSPEEDS:", which the exact token test in the parser then
// refuses.
bool mayHoldSpeedsToken(const QByteArray& line)
{
    for (int at = line.indexOf(':'); at >= 0; at = line.indexOf(':', at + 1)) {
        if (at >= 6 && qstrnicmp(line.constData() + at - 6, "SPEEDS", 6) == 0)
            return true;
    }
    return false;
}

} // namespace

Core::CorvexaProcess* XilinxManager::fetchTask() const
{
    return d->fetch_task;
}

QString XilinxManager::environmentLookupName(const QString& environment) const
{
    // Lower case makes "My ISE" and "my ise" use the same cache file name within a version's
    // folder.
    return safePart(environment.toLower());
}

// Installations whose version cannot be read get a folder of their own, so
// that two unknown installations never answer from each other's files.
static QString cacheFolder(const QString& family, const QString& version, const QString& environment)
{
    // Installations of the same known version share this folder, and so can share the files kept
    // in it.
    QString folder = CoreGui::CorvexaApplication::applicationSessionPath() + QStringLiteral("/session/xilinx/")
        + family + QLatin1Char('/') + safePart(version);
    if (version == XilinxManager::unknownVersion())
        folder += QLatin1Char('/') + safePart(environment);
    return folder;
}

QString XilinxManager::iseCacheFolder(const QString& environment) const
{
    return cacheFolder(QStringLiteral("ise_parts"), versionForIseEnvironment(environment), environment);
}

QString XilinxManager::vivadoCacheFolder(const QString& environment) const
{
    return cacheFolder(QStringLiteral("vivado_parts"), versionForVivadoEnvironment(environment), environment);
}

// Claims the one fetch task. After a true result every way out has to clear d->fetching, through
// finishFetch or directly, or all later fetches are refused.
bool XilinxManager::startFetch(const QString& task_name) const
{
    if (d->fetching)
        return false;
    // The task is made at the first fetch and reused afterwards, which is why fetchTask() can be
    // null before that.
    if (!d->fetch_task) {
        d->fetch_task = new Core::CorvexaProcess(task_name, true, true);
        d->fetch_task->setTaskType(Core::Interfaces::ITask::TaskGlobal);
        Core::CorvexaCoreApplication::objectManager()->registerObject(d->fetch_task, Core::CorvexaCategory(QString()));
    }
    d->fetching = true;
    d->fetch_task->startTask(-1, QString(), Logging::Logger::Info);
    return true;
}

void XilinxManager::finishFetch() const
{
    // A tool run or a reported failure may have ended the task already, so only a busy one is
    // completed; the flag is cleared in either case.
    if (d->fetch_task && d->fetch_task->state() == Core::Interfaces::ITask::TaskBusy)
        d->fetch_task->completeTask();
    d->fetching = false;
}

// Runs a device tool with its output going beside the cache file; only a run
// that ends with exit code 0 becomes the cache file, so a failed run is
// tried again by the next query. False when the tool could not be started.
bool XilinxManager::runTool(const QString& program, const QStringList& arguments, const QString& cache_file,
                            const QString& tool) const
{
    // Once the program is ending no tool starts, and a run the end stopped
    // failed at nothing: no cache is kept and nothing is reported, the query
    // answers nothing (an import given up says so once).
    if (Core::ProgramEnd::isRequested())
        return true;
    // Needs a successful startFetch before it, since that is what makes the task.
    Core::CorvexaProcess* task = d->fetch_task;
    // The output goes to a ".part" file so that a half-written list never carries the cache file's
    // name, which hasContent would accept.
    const QString partial = cache_file + QStringLiteral(".part");
    const QString root = QFileInfo(cache_file).absolutePath();
    task->process()->setStandardOutputFile(partial, QIODevice::Truncate);
    if (!task->startProcess(program, arguments, QIODevice::ReadWrite, 30000)) {
        Core::GuardedRemoval::removeFile(partial, root);
        return false;
    }
    // A tool that has already ended sent its signal before the connections below exist, and
    // waiting for it then would not return. The loop keeps events flowing during the run, so other
    // code, including another query, can be entered from here.
    if (task->state() == Core::Interfaces::ITask::TaskBusy) {
        QEventLoop loop;
        connect(task, &Core::Task::taskCompleted, &loop, &QEventLoop::quit);
        connect(task, &Core::Task::taskStopped, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (Core::ProgramEnd::isRequested()) {
        Core::GuardedRemoval::removeFile(partial, root);
        return true;
    }
    QProcess* process = task->process();
    const bool succeeded = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    QString error;
    if (succeeded) {
        // QFile::rename does not overwrite, so an old cache file has to go first. The removal is
        // tried only if that file exists, and the rename only if the way is free.
        if ((!QFileInfo::exists(cache_file) || Core::GuardedRemoval::removeFile(cache_file, root, &error))
            && QFile::rename(partial, cache_file))
            return true;
        task->logError(QStringLiteral("Failed to keep the output of %1 at %2. %3").arg(tool, cache_file, error));
    } else {
        // A signal's number is no exit code of the tool's.
        const QString ended = process->exitStatus() == QProcess::CrashExit
            ? QStringLiteral("ended by signal %1").arg(process->exitCode())
            : QStringLiteral("ended with exit code %1").arg(process->exitCode());
        task->logError(QStringLiteral("%1 %2; its output was not kept, and the next query runs it again.")
                           .arg(tool, ended));
    }
    // Reached after a failed run or a failed rename. The result is still true because the tool did
    // start; the caller notices the missing cache file when it tries to open it.
    Core::GuardedRemoval::removeFile(partial, root);
    return true;
}

// An empty list is not taken as an answer, so an environment whose load failed is tried again at
// the next call.
QStringList XilinxManager::allArchitectures(const QString& environment)
{
    if (d->architecture_lists.value(environment).isEmpty())
        loadArchitectureList(environment, 0);
    return d->architecture_lists[environment];
}

// Fills the in-memory list that allArchitectures returns. True means that a file was read and
// parsed; the list stored from it can still be empty.
bool XilinxManager::loadArchitectureList(const QString& environment, int system_type)
{
    const EnvironmentScope scope = scopeForEnvironmentName(environment);
    if (scope == ScopeIse) {
        if (!isIseConfigured())
            return false;
        const QString tools = findIseExePathForEnvironment(environment, system_type);
        const QString folder = iseCacheFolder(environment);
        QDir().mkpath(folder);
        // The environment's name is part of this file name, whereas the per-architecture files of
        // iseInformation are named by architecture alone.
        const QString file = folder + QStringLiteral("/arch list ") + environmentLookupName(environment)
            + QStringLiteral(".txt");
        if (!startFetch(QStringLiteral("Fetching Xilinx Architectures")))
            return false;
        if (!hasContent(file)) {
            const QString program = tools + QStringLiteral("partgen");
            // False only means that partgen did not start. A run that failed later has been logged
            // by runTool and shows up below as a file that cannot be opened.
            if (!runTool(program, QStringList(), file, QStringLiteral("partgen"))) {
                d->fetch_task->logError(
                    QStringLiteral("Failed to launch partgen in the specified ISE environment: ") + program);
                finishFetch();
                return false;
            }
        } else {
            d->fetch_task->logMessage(existingFileMessage(iseExistingLead(), file));
        }
        QFile input(file);
        if (!input.open(QIODevice::ReadOnly)) {
            d->fetch_task->logMessage(QStringLiteral("Failed to open partgen output file expected at: ") + file);
            finishFetch();
            return false;
        }
        // Replaces the list stored for this environment before the task is released.
        d->architecture_lists.insert(environment, parseIseArchitectureList(input.readAll()));
        finishFetch();
        return true;
    }
    if (scope == ScopeVivado) {
        // The order matters: the fetch is claimed only once an installation is known to exist, so
        // an early return leaves no claim behind.
        if (!isVivadoConfigured() || !startFetch(QStringLiteral("Fetching Xilinx Architectures")))
            return false;
        const QString folder = vivadoCacheFolder(environment);
        QDir().mkpath(folder);
        const QString data = folder + QStringLiteral("/device data ") + environmentLookupName(environment)
            + QStringLiteral(".txt");
        if (!extractVivadoDeviceData(environment, data, folder + QStringLiteral("/vivado_extract_device_data.tcl"),
                                     d->fetch_task)) {
            // extractVivadoDeviceData has already ended the task with its own message, so only the
            // flag is left to clear.
            d->fetching = false;
            return false;
        }
        QFile input(data);
        if (!input.open(QIODevice::ReadOnly)) {
            d->fetch_task->logMessage(QStringLiteral("Failed to open partgen output file expected at: ") + data);
            finishFetch();
            return false;
        }
        d->architecture_lists.insert(environment, parseVivadoDeviceData(input.readAll(), VivadoArchitectures));
        finishFetch();
        return true;
    }
    return false;
}

static QString iseTaskName(XilinxManager::IseInformation what)
{
    switch (what) {
    case XilinxManager::IseDevices:
        return QStringLiteral("Fetching Architecture Information");
    case XilinxManager::IsePackages:
        return QStringLiteral("Fetching Package Information");
    default:
        return QStringLiteral("Fetching Speed Information");
    }
}

XilinxManager::PartOffer XilinxManager::partOffer(const QString& environment, const QString& architecture,
                                                 const QString& device, const QString& package,
                                                 const QString& speed, QStringList* spelled)
{
    // A working copy whose entries are replaced by the catalogue's spelling as they are found. The
    // caller's list gets the given pieces first and keeps them on every early return.
    QStringList pieces{architecture, device, package, speed};
    if (spelled)
        *spelled = pieces;
    const QStringList architectures = allArchitectures(environment);
    if (architectures.isEmpty())
        return PartUnknown;
    // Each piece is looked up among those its predecessors offer, up to the
    // first piece not given; one given after a missing piece names no part
    // that the catalogue could offer.
    const qsizetype given = std::find(pieces.cbegin(), pieces.cend(), QString()) - pieces.cbegin();
    for (qsizetype i = given; i < pieces.size(); ++i) {
        if (!pieces.at(i).isEmpty())
            return PartNotOffered;
    }
    // Each piece found is asked on as the catalogue spells it, which the
    // tool's lists compare exactly: a device given in upper case has its
    // packages too.
    const auto find = [&pieces](qsizetype at, const QStringList& offered, Qt::CaseSensitivity letters) {
        for (const QString& entry : offered) {
            if (entry.compare(pieces.at(at), letters) == 0) {
                pieces[at] = entry;
                return true;
            }
        }
        return false;
    };
    if (given > 0 && !find(0, architectures, Qt::CaseInsensitive))
        return PartNotOffered;
    if (given > 1 && !find(1, allDevices(pieces.at(0), environment), Qt::CaseInsensitive))
        return PartNotOffered;
    if (given > 2 && !find(2, allPackages(pieces.at(0), pieces.at(1), environment), Qt::CaseInsensitive))
        return PartNotOffered;
    // Speed grades are asked for by device and not by package, and they alone must match in letter
    // case.
    if (given > 3 && !find(3, allSpeeds(pieces.at(0), pieces.at(1), environment), Qt::CaseSensitive))
        return PartNotOffered;
    // Reached only when each given piece was found, so a caller never sees a mix of corrected and
    // unmatched pieces.
    if (spelled)
        *spelled = pieces;
    // With a family and a device but no package or speed, given is 2 of 4 and the part is offered
    // in part. Four empty pieces also end here, with given at 0, as long as the catalogue has
    // architectures.
    return given < pieces.size() ? PartOfferedInPart : PartOffered;
}

QString XilinxManager::partOfferText(PartOffer offer, bool whole_needed, const QString& part, const QString& kind,
                                     const QString& environment, const QString& source, const QString& advice)
{
    // The source follows the part inside the sentence. The message for unknown parts uses the bare
    // part and no advice, since it asks for no other choice.
    const QString named = source.isEmpty() ? part : part + QLatin1Char(' ') + source;
    switch (offer) {
    case PartOffered:
        return QString();
    case PartOfferedInPart:
        if (!whole_needed)
            return QString();
        // The four values are filled in with one arg() call, so a "%" sequence in a part or
        // environment name is not replaced in turn.
        return QStringLiteral("The target part %1 is not whole: the %2 environment \"%3\" offers parts that begin "
                              "so, but the tools need one part. Choose a part that it offers %4.")
            .arg(named, kind, environment, advice);
    case PartNotOffered:
        return QStringLiteral("The target part %1 is not offered by the %2 environment \"%3\". Choose a part that "
                              "it offers %4.")
            .arg(named, kind, environment, advice);
    case PartUnknown:
        return QStringLiteral("The parts of the %1 environment \"%2\" could not be read: the target part %3 is not "
                              "checked against them.")
            .arg(kind, environment, part);
    }
    return QString();
}

// The three list queries differ only in what they ask for: the scope of the name picks the tool
// family, and an empty key or an unknown environment gives an empty list without starting a fetch.
QStringList XilinxManager::allDevices(const QString& architecture, QString environment) const
{
    if (architecture.isEmpty())
        return QStringList();
    switch (scopeForEnvironmentName(environment)) {
    case ScopeIse:
        return iseInformation(IseDevices, architecture, QString(), environment);
    case ScopeVivado:
        return vivadoInformation(VivadoDevices, architecture, environment);
    default:
        return QStringList();
    }
}

QStringList XilinxManager::allPackages(const QString& architecture, const QString& device, QString environment) const
{
    if (architecture.isEmpty() || device.isEmpty())
        return QStringList();
    switch (scopeForEnvironmentName(environment)) {
    case ScopeIse:
        return iseInformation(IsePackages, architecture, device, environment);
    case ScopeVivado:
        // Vivado's data is searched by device alone; the architecture goes along only for the log
        // message.
        return vivadoInformation(VivadoPackages, device, environment, architecture);
    default:
        return QStringList();
    }
}

QStringList XilinxManager::allSpeeds(const QString& architecture, const QString& device, QString environment) const
{
    if (architecture.isEmpty() || device.isEmpty())
        return QStringList();
    switch (scopeForEnvironmentName(environment)) {
    case ScopeIse:
        return iseInformation(IseSpeeds, architecture, device, environment);
    case ScopeVivado:
        return vivadoInformation(VivadoSpeeds, device, environment, architecture);
    default:
        return QStringList();
    }
}

// One partgen run per architecture serves all three questions: devices, packages and speeds are
// read from the same file, and only the parser's mode differs.
QStringList XilinxManager::iseInformation(IseInformation what, const QString& architecture, const QString& device,
                                          const QString& environment) const
{
    // Gives a list with one text entry, not an empty list. An ISE environment gets here when none
    // is stored and XILINX names something that is not a folder.
    if (!isIseConfigured())
        return QStringList{QStringLiteral("Not Configured")};
    const QString tools = findIseExePathForEnvironment(environment, 0);
    const QString folder = iseCacheFolder(environment);
    QDir().mkpath(folder);
    // No environment name is needed in the file name, because the folder already separates
    // versions, and installations of unknown version.
    const QString file = folder + QStringLiteral("/arch info ") + safePart(architecture) + QStringLiteral(".txt");
    if (!startFetch(iseTaskName(what)))
        return QStringList();
    if (!hasContent(file)) {
        const QString program = tools + QStringLiteral("partgen");
        if (!runTool(program, QStringList{QStringLiteral("-arch"), architecture}, file, QStringLiteral("partgen"))) {
            d->fetch_task->logError(QStringLiteral("Failed to launch partgen in the specified ISE environment: ")
                                    + program);
            finishFetch();
            return QStringList();
        }
    } else {
        d->fetch_task->logMessage(existingFileMessage(
            what == IsePackages ? QStringLiteral("An existing partgen file already exists for this ISE environment at ")
                                : iseExistingLead(),
            file));
    }
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) {
        d->fetch_task->logMessage(QStringLiteral("Failed to open partgen output file expected at: ") + file);
        finishFetch();
        return QStringList();
    }
    // The file is parsed line by line from the device instead of being loaded whole, and it is
    // parsed again for each query.
    const QStringList list = parseIseArchitectureInformation(&input, what, device);
    input.close();
    d->fetch_task->logMessage(QStringLiteral("Successfully parsed information file for architecture \"%1\" in ISE "
                                             "environment: %2")
                                  .arg(architecture, environment));
    finishFetch();
    return list;
}

// One data file holds all families of the environment, so after the first run each query only
// parses it. The key is the architecture when devices are asked for, otherwise the device.
QStringList XilinxManager::vivadoInformation(VivadoInformation what, const QString& key, const QString& environment,
                                             const QString& architecture) const
{
    if (!isVivadoConfigured() || !startFetch(QStringLiteral("Fetching Xilinx Architectures")))
        return QStringList();
    const QString folder = vivadoCacheFolder(environment);
    QDir().mkpath(folder);
    const QString data =
        folder + QStringLiteral("/device data ") + environmentLookupName(environment) + QStringLiteral(".txt");
    if (!extractVivadoDeviceData(environment, data, folder + QStringLiteral("/vivado_extract_device_data.tcl"),
                                 d->fetch_task)) {
        d->fetching = false;
        return QStringList();
    }
    QFile input(data);
    if (!input.open(QIODevice::ReadOnly)) {
        d->fetch_task->logMessage(QStringLiteral("Failed to open partgen output file expected at: ") + data);
        finishFetch();
        return QStringList();
    }
    const QStringList list = parseVivadoDeviceData(input.readAll(), what, key);
    input.close();
    d->fetch_task->logMessage(QStringLiteral("Successfully parsed information file for architecture \"%1\" in Vivado "
                                             "environment: %2")
                                  .arg(what == VivadoDevices ? key : architecture, environment));
    // The list is complete by now, so the task can be released for the next query.
    finishFetch();
    return list;
}

// Makes sure that the data file exists: an existing one is kept, otherwise the script is copied
// out of the resources and run by vivado. The given task takes the messages, while the tool itself
// runs on the shared fetch task, so a fetch has to be claimed first. True does not promise the
// file, since a run that started and then failed also returns true.
bool XilinxManager::extractVivadoDeviceData(const QString& environment, const QString& data_file,
                                            const QString& script_file, Core::CorvexaProcess* task) const
{
    if (hasContent(data_file)) {
        task->logMessage(existingFileMessage(
            QStringLiteral("An existing families file already exists for specified Vivado environment at "), data_file));
        return true;
    }
    // Ends the task as failed and returns false, so that each failing step can leave in one
    // statement.
    const auto fail = [task](const QString& message) {
        task->completeTask(Core::Interfaces::ITask::TaskFailed, message, Logging::Logger::Error);
        task->removeParentTask();
        return false;
    };
    QFile resource(QStringLiteral(":/scripts/vivado_extract_device_data.tcl"));
    QString error;
    // The script lives in the program's Qt resources, which an outside process cannot read, so
    // vivado needs a copy on disk.
    if (!resource.open(QIODevice::ReadOnly)
        || !Core::SafeFileWriter::writeFile(script_file, resource.readAll(), &error))
        return fail(QStringLiteral("Failed to create a copy of the \"vivado_extract_device_data.sh\" template script, "
                                   "options will not be extracted correctly."));
    task->logMessage(QStringLiteral("Successfully created a copy of the \"vivado_extract_device_data.sh\" template "
                                    "script at: ")
                     + script_file);
    // Read and write for the owner are enough: vivado reads the script through -source, and
    // nothing executes the file directly.
    if (!QFile::setPermissions(script_file, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return fail(QStringLiteral("Failed to set file permissions on copied script template file."));
    task->logMessage(QStringLiteral("Successfully set file permissions on copied script template file."));
    // Override cursors exist only in a GUI application; in a console run the cast gives null and
    // the cursor is left alone.
    const bool cursor = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (cursor)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QString program = findVivadoExePathForEnvironment(environment, 0) + QStringLiteral("vivado");
    // The script's standard output becomes the data file, with whatever else vivado prints; the
    // parser picks out the lines that follow its markers.
    const bool started = runTool(program,
                                 QStringList{QStringLiteral("-mode"), QStringLiteral("tcl"), QStringLiteral("-source"),
                                             script_file},
                                 data_file, QStringLiteral("vivado"));
    // Override cursors are stacked, so this has to undo the one set above before any return,
    // including the one for a failed start.
    if (cursor)
        QGuiApplication::restoreOverrideCursor();
    if (!started) {
        task->logError(QStringLiteral("Failed to launch vivado in the specified Vivado environment: ") + program);
        if (task->state() == Core::Interfaces::ITask::TaskBusy)
            task->completeTask();
        return false;
    }
    return true;
}

// For the marker line followed by "spartan6" and "virtex6" the result is these two names. Without
// a marker the whole output is searched, and each line of a single word counts as a name.
QStringList XilinxManager::parseIseArchitectureList(const QByteArray& content)
{
    const QStringList lines = QString::fromLatin1(content).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList names;
    // Going from the end means that only the text after the last marker is read, and nothing
    // printed before it can slip in.
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = it->trimmed();
        if (line.contains(QLatin1String(kMarker), Qt::CaseInsensitive))
            break;
        if (line.startsWith(QLatin1Char('<')) || line.startsWith(QLatin1String("PMSPEC")))
            continue;
        // An architecture name stands alone on its line; lines of several words are messages.
        if (line.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() != 1)
            continue;
        names << line.simplified();
    }
    sortList(&names);
    return names;
}

// A device line has the form "dev1 SPEEDS: -2 -3", and the lines of one word below it, up to the
// next device line, are its packages. Devices come from the first words, speeds from the rest of
// the line, and packages from the lines below.
QStringList XilinxManager::parseIseArchitectureInformation(QIODevice* file, IseInformation what,
                                                           const QString& device)
{
    QStringList list;
    bool in_device = false;
    while (!file->atEnd()) {
        // Lines longer than 255 bytes arrive in pieces, as the tool's own
        // readers take them.
        const QByteArray raw = file->readLine(256);
        // Only lines that hold "SPEEDS:" somewhere can be device lines; the
        // others matter only as packages of the device being read.
        if (!mayHoldSpeedsToken(raw) && !(what == IsePackages && in_device))
            continue;
        QString line = QString::fromLatin1(raw);
        if (line.endsWith(QLatin1Char('\n')))
            line.chop(1);
        line.replace(QLatin1Char('\t'), QLatin1Char(' '));
        const QStringList tokens = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The word has to match as a whole token, in any letter case. A match also proves that the
        // token list is not empty, so first() may be used below.
        const bool device_line = tokens.contains(QStringLiteral("SPEEDS:"), Qt::CaseInsensitive);
        if (what == IseDevices) {
            if (device_line)
                list << tokens.first().simplified();
        } else if (what == IsePackages) {
            // Each device line switches the state on or off, so packages of a following device are
            // not added. The comparison is exact, which is why partOffer passes the catalogue's
            // own spelling.
            if (device_line)
                in_device = tokens.first().trimmed() == device;
            else if (in_device && tokens.size() == 1)
                list << tokens.first().simplified();
        } else if (device_line && tokens.first().trimmed() == device) {
            // Tokens 0 and 1 are the device and "SPEEDS:". Of the rest only those with a leading
            // dash are grades: "dev1 SPEEDS: -2 -3" gives "-2" and "-3".
            for (int i = 2; i < tokens.size(); ++i) {
                if (tokens.at(i).startsWith(QLatin1Char('-')))
                    list << tokens.at(i).simplified();
            }
            // The speeds are all on the device's own line, so the rest of the file need not be
            // read.
            break;
        }
    }
    sortList(&list);
    return list;
}

// The data is a run of pairs, a marker line and then its value. Families are plain values; the
// others read "owner : value", and only those whose owner equals the key are returned.
QStringList XilinxManager::parseVivadoDeviceData(const QByteArray& content, VivadoInformation what,
                                                 const QString& key)
{
    const QStringList raw = QString::fromLatin1(content).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList lines;
    lines.reserve(raw.size());
    // Simplifying also reduces repeated blanks to one, so the exact marker comparisons and the
    // split at " : " below do not depend on the tool's spacing.
    for (const QString& line : raw)
        lines << line.simplified();
    // Each kind has its own marker and, except for packages, the heading of the next section as
    // its end. Packages have no end and are read to the last line.
    QString marker;
    QString end;
    switch (what) {
    case VivadoArchitectures:
        marker = QStringLiteral("FAMILY:");
        end = QStringLiteral("DEVICES:");
        break;
    case VivadoDevices:
        marker = QStringLiteral("DEVICE:");
        end = QStringLiteral("SPEEDS:");
        break;
    case VivadoSpeeds:
        marker = QStringLiteral("SPEED:");
        end = QStringLiteral("PACKAGES:");
        break;
    case VivadoPackages:
        marker = QStringLiteral("PACKAGE:");
        break;
    }
    QStringList list;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (!end.isEmpty() && line == end)
            break;
        // A marker on the very last line has no value after it and is ignored.
        if (line != marker || i + 1 >= lines.size())
            continue;
        const QString& value = lines.at(i + 1);
        if (what == VivadoArchitectures) {
            list << value;
            ++i;
            continue;
        }
        // With the key "artix7" the value "artix7 : xc7a35t" gives "xc7a35t". A line that does not
        // split into exactly two is not stepped over: if it is the end heading or another marker,
        // the next round still sees it.
        const QStringList parts = value.split(QStringLiteral(" : "));
        if (parts.size() != 2)
            continue;
        if (parts.first() == key)
            list << parts.at(1);
        // Steps over the value just read, whether or not its owner matched the key.
        ++i;
    }
    sortList(&list);
    return list;
}

} // namespace Plugins
