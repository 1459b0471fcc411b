#include "zipper.h"

#include <corvexacore/corvexacategory.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/corvexafileinfo.h>
#include <corvexacore/filebackup.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/questions.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/outputlinesplitter.h>
#include <corvexacore/processtree.h>
#include <corvexacore/programend.h>
#include <corvexacore/task.h>
#include <corvexacore/texthelpers.h>
#include <corvexacore/wildcardmatcher.h>
#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>

#include <QGuiApplication>
#include <QAtomicInt>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace TervalonCore {

namespace {

const char ProgramName[] = "7za";
const int StartTimeoutMs = 30000;

using LogType = Logging::Logger::MessageType;
const LogType LogInfo = Logging::Logger::Info;
const LogType LogError = Logging::Logger::Error;
const LogType LogDebug = Logging::Logger::Debug;

void logMessage(LogType type, const QString& text, bool priority = false)
{
    if (priority)
        Logging::Logger::instance()->logPriorityMessage(QString(), type, text);
    else
        Logging::Logger::instance()->logMessage(QString(), type, text);
}

using Core::quoted;

// A folder path, or a folder path followed by "/*" for its contents, made
// absolute: 7za stores entries relative to an absolute folder, but keeps a
// relative folder's own path in every entry.
QString absoluteArchiveSource(const QString& path)
{
    const QString contentsMark = QStringLiteral("/*");
    if (path.endsWith(contentsMark))
        return QDir(path.chopped(contentsMark.size())).absolutePath() + contentsMark;
    return QDir(path).absolutePath();
}

// The switch of the table row for the archive's suffix: the whole suffix
// first ("tar"), then the last one ("design.v2.zip" is a zip archive).
QString typeSwitchForOutput(const QString& outputFile)
{
    const QFileInfo info(outputFile);
    const QString complete = info.completeSuffix();
    if (complete.isEmpty())
        return QStringLiteral("-tzip");
    const QList<ArchiveType> types = Zipper::validArchiveTypes();
    for (const QString& suffix : {complete, info.suffix()}) {
        for (const ArchiveType& type : types) {
            if (type.extension == suffix)
                return type.typeSwitch;
        }
    }
    return QStringLiteral("-t") + complete;
}

// Resolves symbolic links of the part of the path that exists, so that two
// spellings of one folder compare equal.
QString resolvedPath(const QString& path)
{
    QString existing = QDir::cleanPath(QDir(path).absolutePath());
    QStringList rest;
    while (!QFileInfo::exists(existing)) {
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return QDir::cleanPath(QDir(path).absolutePath());
        rest.prepend(existing.mid(slash + 1));
        existing = existing.left(slash);
    }
    QString result = QFileInfo(existing).canonicalFilePath();
    for (const QString& part : rest)
        result += QLatin1Char('/') + part;
    return QDir::cleanPath(result);
}

bool isSameOrInside(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// One entry of an archive listing ("7za l -slt").
struct ArchiveEntry
{
    QString path;
    QString attributes;
    QString symbolicLink;
    QString hardLink;

    bool isLink() const
    {
        if (!symbolicLink.isEmpty())
            return true;
        static const QRegularExpression unixLinkMode(QStringLiteral("^-?l[rwxsStT-]{9}$"));
        const QStringList parts = attributes.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& part : parts) {
            if (unixLinkMode.match(part).hasMatch())
                return true;
        }
        return false;
    }
};

QList<ArchiveEntry> parseListing(const QString& listing)
{
    QList<ArchiveEntry> entries;
    bool inEntries = false;
    const QStringList lines = listing.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!inEntries) {
            inEntries = line == QLatin1String("----------");
            continue;
        }
        const int equals = line.indexOf(QLatin1String(" = "));
        const QString key = equals < 0 ? line.trimmed() : line.left(equals);
        const QString value = equals < 0 ? QString() : line.mid(equals + 3);
        if (key == QLatin1String("Path"))
            entries.append(ArchiveEntry{value, QString(), QString(), QString()});
        else if (entries.isEmpty())
            continue;
        else if (key == QLatin1String("Attributes"))
            entries.last().attributes = value;
        else if (key == QLatin1String("Symbolic Link"))
            entries.last().symbolicLink = value;
        else if (key == QLatin1String("Hard Link"))
            entries.last().hardLink = value;
    }
    return entries;
}

QStringList pathParts(const QString& path)
{
    QString normal = path;
    normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return normal.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// A path that 7za would write below the destination: relative and without
// a step up.
bool staysInside(const QString& path)
{
    QString normal = path;
    normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (normal.startsWith(QLatin1Char('/')) || drive.match(normal).hasMatch())
        return false;
    return !pathParts(normal).contains(QStringLiteral(".."));
}

// A link target, taken from the link's own folder, that stays below the
// destination.
bool linkTargetStaysInside(const QString& linkPath, const QString& target)
{
    if (target.startsWith(QLatin1Char('/')) || target.startsWith(QLatin1Char('\\')))
        return false;
    int depth = pathParts(linkPath).size() - 1;
    for (const QString& part : pathParts(target)) {
        if (part == QLatin1String(".."))
            --depth;
        else if (part != QLatin1String("."))
            ++depth;
        if (depth < 0)
            return false;
    }
    return true;
}

QString firstEscapingEntry(const QList<ArchiveEntry>& entries)
{
    QSet<QString> links;
    for (const ArchiveEntry& entry : entries) {
        if (entry.isLink())
            links.insert(pathParts(entry.path).join(QLatin1Char('/')));
    }
    for (const ArchiveEntry& entry : entries) {
        if (!staysInside(entry.path))
            return entry.path;
        if (!entry.symbolicLink.isEmpty() && !linkTargetStaysInside(entry.path, entry.symbolicLink))
            return entry.path;
        if (!entry.hardLink.isEmpty() && !staysInside(entry.hardLink))
            return entry.path;
        // Writing below an entry that is a link would write wherever it points.
        QStringList parts = pathParts(entry.path);
        while (parts.size() > 1) {
            parts.removeLast();
            if (links.contains(parts.join(QLatin1Char('/'))))
                return entry.path;
        }
    }
    return QString();
}

} // namespace

struct ZipperData
{
    QString recordedMessage;
    QString ignoreList;
    QString lastErrorMsg;
    bool processCompleted = true;
    bool exitCode = false;
    std::unique_ptr<QProcess> process;
    std::unique_ptr<Core::Task> task;
    QProcess::ExitStatus lastExitStatus = QProcess::NormalExit;
    bool missingProgramReported = false;
    QEventLoop* waitLoop = nullptr;
    Core::OutputLineSplitter outputLines;
    QString runOutput;
    QStringList linkEntries;
    QString renameArchiveTo;
    QString partialArchive;
    // The program's end stopped the last run of 7za.
    bool stoppedByEnd = false;
};

// 7za's lines, for the listing that a run gives and for the log.
static void takeOutputLines(ZipperData* d, const QList<Core::OutputLineSplitter::Line>& lines)
{
    for (const Core::OutputLineSplitter::Line& line : lines) {
        const QString text = line.logText();
        d->runOutput += text + QLatin1Char('\n');
        d->task->logMessage(text, Logging::Logger::Info);
    }
}

Zipper::Zipper(const QString& ignore_list, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<ZipperData>())
{
    d->ignoreList = ignore_list;
    d->task = std::make_unique<Core::Task>(QStringLiteral("Archiving Files"), true);
    d->task->setTaskStopAction(Core::Interfaces::ITask::TaskDoNothingWhenStopped);
    d->task->setTaskRemoveAction(Core::Interfaces::ITask::TaskHideWhenRemoved);
    connect(d->task.get(), &Core::Task::newMessageLogged, this, &Zipper::getNewMessageLogged);
    Core::CorvexaCoreApplication::objectManager()->registerObject(d->task.get(),
                                                                  Core::CorvexaCategory(QString()));
    connect(d->task.get(), &Core::Task::taskCompleted, this, &Zipper::processCompleted);
    connect(d->task.get(), &Core::Task::taskStarted, this, &Zipper::processStarted);

    d->process = std::make_unique<QProcess>();
    d->process->setProcessChannelMode(QProcess::MergedChannels);
    // 7za names files in the locale's encoding; names are UTF-8 here.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    d->process->setProcessEnvironment(environment);
    // 7za ends with this program, also when it is killed.
    Core::ProcessTree::bindToThisProgram(d->process.get());
    connect(d->process.get(), &QProcess::readyRead, this, &Zipper::readOutput);
    connect(d->process.get(), &QProcess::started, this, [this] { d->task->startTask(); });
    connect(d->process.get(), &QProcess::finished, this, &Zipper::handleRunFinished);
}

Zipper::~Zipper()
{
    if (d->process->state() != QProcess::NotRunning) {
        Core::ProcessTree::kill(d->process.get());
        d->process->waitForFinished(3000);
    }
    Core::CorvexaCoreApplication::objectManager()->removeObject(d->task.get());
}

Core::Interfaces::ITask* Zipper::task() const
{
    return d->task.get();
}

void Zipper::setIgnoreList(const QString& ignore_list)
{
    d->ignoreList = ignore_list;
}

QString Zipper::ignoreList() const
{
    return d->ignoreList;
}

bool Zipper::busy() const
{
    return !d->processCompleted;
}

QString Zipper::recordedMessage() const
{
    return d->recordedMessage;
}

void Zipper::clearRecordedMessage()
{
    d->recordedMessage.clear();
}

int Zipper::exitCode() const
{
    return d->exitCode ? 1 : 0;
}

QProcess::ExitStatus Zipper::lastExitStatus() const
{
    return d->lastExitStatus;
}

QString Zipper::lastProcessErrorMsg() const
{
    return d->lastErrorMsg;
}

QList<ArchiveType> Zipper::validArchiveTypes()
{
    return {
        newArchiveType(QStringLiteral("7Z"), QStringLiteral("https://www.7-zip.org/7z.html"),
                       QStringLiteral("-t7z"), QStringLiteral("7z")),
        newArchiveType(QStringLiteral("GZIP"), QStringLiteral("https://www.gzip.org/"),
                       QStringLiteral("-tgzip"), QStringLiteral("gzip")),
        newArchiveType(QStringLiteral("GZIP"), QStringLiteral("https://www.gzip.org/"),
                       QStringLiteral("-tgzip"), QStringLiteral("gz")),
        newArchiveType(QStringLiteral("ZIP"), QStringLiteral("https://en.wikipedia.org/wiki/ZIP_(file_format)"),
                       QStringLiteral("-tzip"), QStringLiteral("zip")),
        newArchiveType(QStringLiteral("BZIP2"), QStringLiteral("https://sourceware.org/bzip2/"),
                       QStringLiteral("-tbzip2"), QStringLiteral("bzip2")),
        newArchiveType(QStringLiteral("TAR"), QStringLiteral("https://www.gnu.org/software/tar/"),
                       QStringLiteral("-ttar"), QStringLiteral("tar")),
        newArchiveType(QStringLiteral("ISO"), QStringLiteral("https://en.wikipedia.org/wiki/ISO_9660"),
                       QStringLiteral("-tiso"), QStringLiteral("iso")),
        newArchiveType(QStringLiteral("UDF"), QStringLiteral("https://en.wikipedia.org/wiki/Universal_Disk_Format"),
                       QStringLiteral("-tudf"), QStringLiteral("udf")),
    };
}

QMap<QString, QString> Zipper::validExtensionTypeMap()
{
    QMap<QString, QString> map;
    const QList<ArchiveType> types = validArchiveTypes();
    for (const ArchiveType& type : types)
        map.insert(type.extension, type.name);
    return map;
}

bool Zipper::isValidExtension(const QString& extension)
{
    return validExtensionTypeMap().contains(extension);
}

bool Zipper::isValidExtensionTypeCombination(const QString& extension, const QString& name)
{
    const QMap<QString, QString> map = validExtensionTypeMap();
    return map.contains(extension) && map.value(extension) == name;
}

ArchiveType Zipper::newArchiveType(const QString& name, const QString& url,
                                   const QString& typeSwitch, const QString& extension)
{
    return ArchiveType{name, url, typeSwitch, extension};
}

QString Zipper::sessionPath()
{
    return CoreGui::CorvexaApplication::applicationSessionPath();
}

namespace {

QString temporaryArchivePrefix()
{
    return QStringLiteral("tmp_%1_").arg(QCoreApplication::applicationPid());
}

} // namespace

QString Zipper::newTemporaryArchivePath()
{
    static QAtomicInt counter;
    return sessionPath() + QLatin1Char('/') + temporaryArchivePrefix()
        + QString::number(counter.fetchAndAddRelaxed(1)) + QStringLiteral(".zip");
}

void Zipper::removeTemporaryArchives()
{
    QDir folder(sessionPath());
    const QStringList names = folder.entryList({temporaryArchivePrefix() + QStringLiteral("*.zip")},
                                               QDir::Files | QDir::Hidden);
    for (const QString& name : names)
        folder.remove(name);
}

void Zipper::getNewMessageLogged(const QString& message, Logging::Logger::MessageType type)
{
    Q_UNUSED(type)
    // Each message on a line of its own, so that a listing reads as one.
    d->recordedMessage += message;
    if (!message.endsWith(QLatin1Char('\n')))
        d->recordedMessage += QLatin1Char('\n');
}

bool Zipper::recordError(const QString& message)
{
    d->lastErrorMsg = message;
    getNewMessageLogged(message, LogError);
    return false;
}

// Runs of 7za ------------------------------------------------------------

bool Zipper::startProgram(const QStringList& arguments)
{
    d->runOutput.clear();
    d->outputLines.reset();
    d->stoppedByEnd = false;
    // A program that is ending starts nothing that would keep it from ending.
    if (Core::ProgramEnd::isRequested()) {
        d->stoppedByEnd = true;
        return recordError(QStringLiteral("7za was not started: the program is ending."));
    }
    QDir().mkpath(sessionPath());
    Core::ProcessTree::start(d->process.get(), QString::fromLatin1(ProgramName), arguments, QIODevice::ReadWrite);
    QString notStarted;
    if (!Core::ProcessTree::waitForStarted(d->process.get(), StartTimeoutMs, &notStarted))
        return recordError(QStringLiteral("Zipper could not start 7za: ") + notStarted);
    // An archive that asks for a password reads it from here: it gets none
    // instead of waiting forever.
    d->process->closeWriteChannel();
    return true;
}

bool Zipper::executeCommand(QStringList arguments)
{
    const bool started = startProgram(arguments);
    if (!started && !d->stoppedByEnd && !d->missingProgramReported) {
        const QString text = tr("Could not find 7za which is needed to perform archiving "
                                "operations.<br>Installing 7za through your package manager will "
                                "solve the problem.");
        if (Core::Questions::isCommandLine() || Core::Questions::isHeadless())
            logMessage(LogError, text, true);
        else
            Core::Questions::critical(nullptr, tr("Archiving"), text);
        d->missingProgramReported = true;
    }
    return started;
}

void Zipper::processStarted()
{
    d->processCompleted = false;
}

void Zipper::readOutput()
{
    takeOutputLines(d.get(), d->outputLines.take(d->process->readAll()));
}

// The run's end completes the task; the archiver learns the outcome from the
// task's result, as from any other process task.
void Zipper::handleRunFinished()
{
    readOutput();
    takeOutputLines(d.get(), d->outputLines.finish());
    const QStringList left = Core::ProcessTree::takeEndedPrograms(d->process.get());
    if (!left.isEmpty())
        d->task->logMessage(QStringLiteral("7za ended and left programs running, which were ended with its run: ")
                                + left.join(QStringLiteral("; ")),
                            Logging::Logger::Info);
    const bool success = d->process->exitStatus() == QProcess::NormalExit
        && d->process->exitCode() == 0;
    d->task->completeTask(success ? Core::Interfaces::ITask::TaskSuccessful
                                  : Core::Interfaces::ITask::TaskFailed);
}

void Zipper::processCompleted()
{
    d->process->waitForFinished(3000);
    d->processCompleted = true;
    d->lastExitStatus = d->process->exitStatus();
    const Core::Interfaces::ITask::TaskResult result = d->task->result();
    if (result == Core::Interfaces::ITask::TaskSuccessful
        || result == Core::Interfaces::ITask::TaskSuccessfulWithWarnings) {
        d->exitCode = false;
        logMessage(LogInfo, QStringLiteral("Zipper: Successfully completed zip operation."));
    } else if (result == Core::Interfaces::ITask::TaskFailed) {
        d->exitCode = d->process->exitCode() != 0;
        logMessage(LogInfo, QStringLiteral("Zipper: Failed to complete zip operation. Exit code: ")
                                + QString::number(exitCode()));
    }
    if (d->waitLoop)
        d->waitLoop->quit();
}

void Zipper::waitWhileBusy()
{
    if (!busy() || d->process->state() == QProcess::NotRunning)
        return;
    // The program's end stops 7za rather than waiting for it.
    const Core::ProgramEnd::ToolWait ending(d->process.get());
    QEventLoop loop;
    d->waitLoop = &loop;
    loop.exec();
    d->waitLoop = nullptr;
    if (ending.stopped()) {
        d->stoppedByEnd = true;
        recordError(QStringLiteral("7za was stopped: the program is ending."));
    }
}

// Waits for the run and logs how it ended; false when it failed.
bool Zipper::runFinishedWell(const QString& failureText)
{
    waitWhileBusy();
    if (d->stoppedByEnd || d->lastExitStatus != QProcess::NormalExit) {
        logMessage(LogError, d->lastErrorMsg);
        return false;
    }
    if (exitCode() != 0) {
        logMessage(LogError, failureText + QString::number(exitCode())
                                 + QStringLiteral(". Study the log for more information."));
        return false;
    }
    return true;
}

// Archiving ----------------------------------------------------------------

bool Zipper::zipFolderPrivate(const QString& folder_path, const QString& output_file,
                              ZipMode mode)
{
    if (folder_path.isEmpty())
        return recordError(QStringLiteral("Zipper::zipFolder() got an empty folder_path parameter."));
    if (output_file.isEmpty())
        return recordError(QStringLiteral("Zipper::zipFolder() got an empty output_file parameter."));
    d->processCompleted = false;
    if (QFileInfo::exists(output_file)
        && !Core::GuardedRemoval::removeFile(output_file, QFileInfo(output_file).absolutePath(), nullptr))
        return recordError(
            QStringLiteral("Zipper::zipFolder() failed to remove existing output file at path: ")
            + output_file);

    // 7za adds ".zip" to a name without a suffix, so such an archive is
    // written under a free name with the suffix and renamed when complete.
    QString archivePath = QFileInfo(output_file).absoluteFilePath();
    d->renameArchiveTo.clear();
    if (QFileInfo(output_file).completeSuffix().isEmpty()) {
        d->renameArchiveTo = archivePath;
        int attempt = 0;
        do {
            archivePath = d->renameArchiveTo + QStringLiteral(".part%1.zip").arg(attempt++);
        } while (QFileInfo::exists(archivePath));
        d->partialArchive = archivePath;
    }
    QStringList arguments = {QStringLiteral("a"), typeSwitchForOutput(output_file), archivePath,
                             absoluteArchiveSource(folder_path)};
    const QStringList patterns = d->ignoreList.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& pattern : patterns)
        arguments.append(QStringLiteral("-xr!") + pattern);
    if (mode == CopyMode)
        arguments.append(QStringLiteral("-mx0"));
    arguments.append(QStringLiteral("-w") + sessionPath());
    return executeCommand(arguments);
}

bool Zipper::zipFolder(const QString& folder_path, const QString& output_file, ZipMode mode)
{
    if (!zipFolderPrivate(folder_path, output_file, mode)) {
        logMessage(LogError, d->lastErrorMsg);
        return false;
    }
    const bool finished = runFinishedWell(QStringLiteral("The zip process failed with error code "));
    if (!d->renameArchiveTo.isEmpty()) {
        if (!finished) {
            Core::GuardedRemoval::removeFile(d->partialArchive, QFileInfo(d->partialArchive).absolutePath(), nullptr);
            return false;
        }
        if (!QFile::rename(d->partialArchive, d->renameArchiveTo)) {
            recordError(QStringLiteral("Zipper::zipFolder() failed to move the new archive to: ")
                        + output_file);
            logMessage(LogError, d->lastErrorMsg);
            return false;
        }
    }
    if (!finished)
        return false;
    const QString contents = folder_path.endsWith(QLatin1String("/*"))
        ? folder_path
        : folder_path + QLatin1String("/*");
    logMessage(LogInfo, QStringLiteral("Successfully archived folder contents from ") + quoted(contents)
                            + QStringLiteral(" to destination file ") + quoted(output_file)
                            + QLatin1Char('.'));
    return true;
}

// Extracting ---------------------------------------------------------------

bool Zipper::checkArchiveEntries(const QString& input_file)
{
    d->linkEntries.clear();
    d->processCompleted = false;
    const QString archive = QFileInfo(input_file).absoluteFilePath();
    if (!executeCommand({QStringLiteral("l"), QStringLiteral("-slt"), archive}))
        return false;
    waitWhileBusy();
    if (d->stoppedByEnd)
        return false;
    if (d->lastExitStatus != QProcess::NormalExit || exitCode() != 0)
        return recordError(QStringLiteral("Zipper::unzipFolder() cannot read the entries of archive: ")
                           + input_file);
    const QList<ArchiveEntry> entries = parseListing(d->runOutput);
    const QString escaping = firstEscapingEntry(entries);
    if (!escaping.isNull())
        return recordError(QStringLiteral("Zipper::unzipFolder() refused to extract archive %1: its "
                                          "entry \"%2\" would be written outside the destination "
                                          "folder.")
                               .arg(input_file, escaping));
    for (const ArchiveEntry& entry : entries) {
        if (entry.isLink())
            d->linkEntries.append(entry.path);
    }
    return true;
}

bool Zipper::unzipFolderPrivate(const QString& input_file, const QString& destination_path,
                                EntryCheck check)
{
    if (input_file.isEmpty())
        return recordError(QStringLiteral("Zipper::unzipFolder() got an empty input_file parameter."));
    if (destination_path.isEmpty())
        return recordError(
            QStringLiteral("Zipper::unzipFolder() got an empty destination_path parameter."));
    if (check == EntryCheck::Checked && !checkArchiveEntries(input_file))
        return false;
    if (!QDir().mkpath(destination_path))
        return recordError(QStringLiteral("Failed to create destination unzip folder at: ")
                           + destination_path);
    d->processCompleted = false;
    return executeCommand({QStringLiteral("x"), QFileInfo(input_file).absoluteFilePath(),
                           QStringLiteral("-o") + QDir(destination_path).absolutePath(),
                           QStringLiteral("-aoa"), QStringLiteral("-w") + sessionPath()});
}

// A link that the listing could not tell the target of is judged where it
// landed; one that points out of the destination is removed again.
bool Zipper::checkExtractedLinks(const QString& destination_path)
{
    const QString root = QDir::cleanPath(QDir(destination_path).absolutePath());
    for (const QString& entry : std::as_const(d->linkEntries)) {
        const QFileInfo link(root + QLatin1Char('/') + entry);
        if (!link.isSymLink())
            continue;
        const QString target = QDir::cleanPath(link.symLinkTarget());
        if (isSameOrInside(target, root))
            continue;
        Core::GuardedRemoval::removeFile(link.absoluteFilePath(), root, nullptr);
        return recordError(QStringLiteral("Zipper::unzipFolder() removed the link \"%1\" of archive "
                                          "entries, which points outside the destination folder "
                                          "to: %2")
                               .arg(entry, target));
    }
    return true;
}

namespace {

bool holdsEntries(const QString& folder)
{
    const QFileInfo info(folder);
    return info.isDir()
        && !QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty();
}

bool occupied(const QFileInfo& info)
{
    return info.exists() || info.isSymLink();
}

bool isRealFolder(const QFileInfo& info)
{
    return info.isDir() && !info.isSymLink();
}

bool isRealFile(const QFileInfo& info)
{
    return info.isFile() && !info.isSymLink();
}

} // namespace

// Moves what an extraction left in from into the folder into: what into
// lacks is renamed into it, folders that both hold are merged, and a file
// that into holds with other content is replaced once a copy of it is kept
// beside it (one with the same content stays as it is). Anything else that
// is already there (a link, a folder where the archive has a file) stays as
// it was and is named in left; no link below into is written through.
bool Zipper::mergeExtracted(const QString& from, const QString& into, const QString& root, QStringList* left)
{
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        Core::LongOperation::keepAlive();
        const QString target = into + QLatin1Char('/') + entry.fileName();
        const QFileInfo existing(target);
        if (!occupied(existing)) {
            if (!QDir().rename(entry.absoluteFilePath(), target))
                return recordError(QStringLiteral("Zipper::unzipFolder() could not move %1 to %2.")
                                       .arg(quoted(entry.absoluteFilePath()), quoted(target)));
        } else if (isRealFolder(entry) && isRealFolder(existing)) {
            if (!mergeExtracted(entry.absoluteFilePath(), target, root, left))
                return false;
        } else if (isRealFile(entry) && isRealFile(existing)) {
            QString kept;
            QString error;
            if (!Core::FileBackup::keepCopy(target, &kept, &error, entry.absoluteFilePath()))
                return recordError(QStringLiteral("Zipper::unzipFolder() did not write over %1: %2")
                                       .arg(quoted(target), error));
            // Nothing kept: the file already holds what the archive has.
            if (kept.isEmpty())
                continue;
            logMessage(LogInfo, Core::FileBackup::keptCopyNote(target, kept) + QLatin1Char('.'));
            if (!Core::GuardedRemoval::removeFile(target, root, &error) || !QDir().rename(entry.absoluteFilePath(), target))
                return recordError(QStringLiteral("Zipper::unzipFolder() could not put the archive's %1 in place: %2")
                                       .arg(quoted(target), error));
        } else {
            left->append(target);
        }
    }
    return true;
}

bool Zipper::extract(const QString& input_file, const QString& destination_path, EntryCheck check)
{
    // Into a folder that already holds something the archive is unpacked
    // in a folder of its own inside it first, then merged, so that nothing
    // there is written over without a copy of what it held.
    std::unique_ptr<QTemporaryDir> staging;
    if (holdsEntries(destination_path)) {
        staging = std::make_unique<QTemporaryDir>(QDir(destination_path).absolutePath()
                                                  + QStringLiteral("/.extracting-XXXXXX"));
        if (!staging->isValid()) {
            recordError(QStringLiteral("Failed to create a folder to extract into at: ") + destination_path);
            logMessage(LogError, d->lastErrorMsg);
            return false;
        }
        staging->setAutoRemove(false);
    }
    const QString unpacked = staging ? staging->path() : destination_path;
    const auto removeStaging = qScopeGuard([&staging, &destination_path] {
        if (staging)
            Core::GuardedRemoval::remove(staging->path(), destination_path, nullptr);
    });
    if (!unzipFolderPrivate(input_file, unpacked, check)) {
        logMessage(LogError, d->lastErrorMsg);
        return false;
    }
    if (!runFinishedWell(QStringLiteral("The zip extraction process failed with error code ")))
        return false;
    QStringList left;
    // A folder of many thousand files: the window lives on at each.
    Core::LongOperation merging(QStringLiteral("Putting the unpacked files in place in %1")
                                    .arg(QDir::toNativeSeparators(destination_path)));
    if (staging && !mergeExtracted(unpacked, QDir(destination_path).absolutePath(), destination_path, &left)) {
        logMessage(LogError, d->lastErrorMsg);
        return false;
    }
    // What was there before is the user's, links included: only the
    // archive's own links are judged.
    d->linkEntries.erase(std::remove_if(d->linkEntries.begin(), d->linkEntries.end(),
                                        [&left, &destination_path](const QString& entry) {
                                            const QString path = QDir(destination_path).absolutePath()
                                                + QLatin1Char('/') + entry;
                                            return std::any_of(left.cbegin(), left.cend(), [&path](const QString& kept) {
                                                return isSameOrInside(path, kept);
                                            });
                                        }),
                         d->linkEntries.end());
    if (!left.isEmpty())
        logMessage(Logging::Logger::Warning,
                   QStringLiteral("These entries of %1 were already there as another kind of entry and were kept "
                                  "as they were; the archive's versions of them were not extracted: %2")
                       .arg(quoted(destination_path), left.join(QStringLiteral(", "))));
    if (check == EntryCheck::Checked && !checkExtractedLinks(destination_path)) {
        logMessage(LogError, d->lastErrorMsg);
        return false;
    }
    logMessage(LogInfo, QStringLiteral("Successfully extracted archive ") + quoted(input_file)
                            + QStringLiteral(" to destination folder ") + quoted(destination_path)
                            + QLatin1Char('.'));
    return true;
}

bool Zipper::unzipFolder(const QString& input_file, const QString& destination_path)
{
    return extract(input_file, destination_path, EntryCheck::Checked);
}

bool Zipper::unzipEntries(const QString& input_file, const QString& destination_path,
                          const QStringList& entries)
{
    if (entries.isEmpty())
        return true;
    if (input_file.isEmpty() || destination_path.isEmpty() || !checkArchiveEntries(input_file)
        || !QDir().mkpath(destination_path)) {
        logMessage(LogError, QStringLiteral("Cannot extract entries of archive ") + quoted(input_file)
                                 + QStringLiteral(" to ") + quoted(destination_path) + QLatin1Char('.'));
        return false;
    }
    d->processCompleted = false;
    // "--" ends the switches, so an entry whose name starts with "-" is
    // still an entry.
    QStringList arguments{QStringLiteral("x"), QFileInfo(input_file).absoluteFilePath(),
                          QStringLiteral("-o") + QDir(destination_path).absolutePath(),
                          QStringLiteral("-aoa"), QStringLiteral("-w") + sessionPath(), QStringLiteral("--")};
    arguments += entries;
    if (!executeCommand(arguments))
        return false;
    if (!runFinishedWell(QStringLiteral("The zip extraction process failed with error code ")))
        return false;
    return checkExtractedLinks(destination_path);
}

QStringList Zipper::entryPaths(const QString& input_file)
{
    QStringList paths;
    if (input_file.isEmpty() || !QFileInfo::exists(input_file))
        return paths;
    d->processCompleted = false;
    if (!executeCommand({QStringLiteral("l"), QStringLiteral("-slt"), QFileInfo(input_file).absoluteFilePath()}))
        return paths;
    waitWhileBusy();
    if (d->lastExitStatus != QProcess::NormalExit || exitCode() != 0)
        return paths;
    for (const ArchiveEntry& entry : parseListing(d->runOutput))
        paths.append(entry.path);
    return paths;
}

// Listing --------------------------------------------------------------------

bool Zipper::zipInfoPrivate(const QString& file_path)
{
    if (file_path.isEmpty())
        return recordError(QStringLiteral("Zipper::zipInfo() got an empty file_path parameter."));
    if (!QFileInfo::exists(file_path))
        return recordError(QStringLiteral("Zipper::zipInfo() cannot get information for input file, "
                                          "it does not exist: ")
                           + file_path);
    const QStringList arguments = {QStringLiteral("l"), QFileInfo(file_path).absoluteFilePath()};
    clearRecordedMessage();
    logMessage(LogInfo, QStringLiteral("Executing Process: 7za ") + arguments.join(QLatin1Char(' ')));
    d->processCompleted = false;
    if (!startProgram(arguments))
        return false;
    waitWhileBusy();
    return true;
}

QString Zipper::zipInfo(const QString& file_path)
{
    if (!zipInfoPrivate(file_path)) {
        logMessage(LogError, d->lastErrorMsg);
        return d->lastErrorMsg;
    }
    if (d->stoppedByEnd || d->lastExitStatus != QProcess::NormalExit) {
        logMessage(LogError, d->lastErrorMsg);
        return d->lastErrorMsg;
    }
    if (exitCode() != 0) {
        logMessage(LogError, QStringLiteral("The zip process failed with error code ")
                                 + QString::number(exitCode())
                                 + QStringLiteral(". Study the log for more information."));
        return QStringLiteral("The zip process failed to get zip info with error code ")
            + QString::number(exitCode()) + QStringLiteral(". Study the log for more information.");
    }
    logMessage(LogInfo, QStringLiteral("Successfully retrieved information about archive at ")
                            + quoted(file_path) + QLatin1Char('.'));
    return d->recordedMessage;
}

// Folder copies and moves ------------------------------------------------------

namespace {

// The archiver's ignore patterns as 7za's "-xr!" applies them: a pattern
// matches an entry's name at any depth, and leaves out all below it.
class IgnoreMatcher
{
public:
    explicit IgnoreMatcher(const QString& ignoreList)
    {
        const QStringList patterns = ignoreList.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& pattern : patterns)
            m_patterns.append(Core::WildcardMatcher(pattern, Core::WildcardMatcher::NameOnly));
    }

    bool isEmpty() const { return m_patterns.isEmpty(); }

    bool ignores(const QString& relativePath) const
    {
        const QStringList parts = relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        for (int i = 0; i < parts.size(); ++i) {
            const QString tail = parts.mid(i).join(QLatin1Char('/'));
            for (const Core::WildcardMatcher& pattern : m_patterns) {
                if (pattern.matches(parts.at(i)) || pattern.matches(tail))
                    return true;
            }
        }
        return false;
    }

private:
    QList<Core::WildcardMatcher> m_patterns;
};

// Every entry below a folder, symbolic links not followed, as relative paths.
QStringList entriesBelow(const QString& folder)
{
    QStringList result;
    const QDir root(folder);
    Core::LongOperation listing(QStringLiteral("Listing %1").arg(QDir::toNativeSeparators(folder)));
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        listing.step();
        result.append(root.relativeFilePath(it.next()));
    }
    return result;
}

} // namespace

bool Zipper::copyFolderPrivate(const QString& source_path, const QString& destination_path,
                               const QString& tmp_file)
{
    if (source_path.isEmpty())
        return recordError(QStringLiteral("Zipper::moveFolder() got an empty source_path parameter."));
    if (destination_path.isEmpty())
        return recordError(
            QStringLiteral("Zipper::moveFolder() got an empty destination_path parameter."));
    if (tmp_file.isEmpty())
        return recordError(QStringLiteral("Zipper::moveFolder() got an empty tmp_file parameter."));
    if (!Core::CorvexaFileInfo::isValidFilePath(destination_path))
        return recordError(QStringLiteral("Zipper::moveFolder() got a destination path which "
                                          "contains invalid characters: : * ? \" < > |"));
    if (QFileInfo::exists(tmp_file) && !Core::GuardedRemoval::removeFile(tmp_file, QFileInfo(tmp_file).absolutePath(), nullptr)) {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())
            && QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        return recordError(QStringLiteral("Failed to remove an old temporary file at path: ")
                           + tmp_file);
    }
    logMessage(LogDebug, QStringLiteral("Zipper is using the following temp file: ") + tmp_file);
    if (!zipFolder(source_path, tmp_file, CopyMode)) {
        d->processCompleted = true;
        return false;
    }
    if (!extract(tmp_file, destination_path, EntryCheck::Trusted)) {
        d->processCompleted = true;
        return false;
    }
    if (QFileInfo::exists(tmp_file) && !Core::GuardedRemoval::removeFile(tmp_file, QFileInfo(tmp_file).absolutePath(), nullptr))
        recordError(QStringLiteral("Failed to remove newly created temporary file at path: ")
                    + tmp_file);
    return true;
}

bool Zipper::copyFolderContentsPrivate(const QString& source_path,
                                       const QString& destination_path, const QString& tmp_file)
{
    if (source_path.isEmpty())
        return recordError(
            QStringLiteral("Zipper::moveFolderContents() got an empty source_path parameter."));
    if (destination_path.isEmpty())
        return recordError(
            QStringLiteral("Zipper::moveFolderContents() got an empty destination_path parameter."));
    return copyFolderPrivate(source_path + QStringLiteral("/*"), destination_path, tmp_file);
}

// Refuses, before anything is written, a copy whose result would land inside
// its own source, and a move whose copy would land over the source it then
// removes.
bool Zipper::checkCopyPaths(CopyKind kind, const QString& source_path,
                            const QString& destination_path, bool forMove)
{
    if (source_path.isEmpty() || destination_path.isEmpty())
        return true;
    const QFileInfo source(source_path);
    if (!source.isDir())
        return recordError(QStringLiteral("Zipper::moveFolder() cannot find the source folder: ")
                           + source_path);
    const QString sourceResolved = source.canonicalFilePath();
    const QString destinationResolved = resolvedPath(destination_path);
    const QString target = kind == CopyKind::Folder
        ? destinationResolved + QLatin1Char('/') + QFileInfo(sourceResolved).fileName()
        : destinationResolved;
    if (isSameOrInside(destinationResolved, sourceResolved) || isSameOrInside(target, sourceResolved))
        return recordError(QStringLiteral("Zipper::moveFolder() refused to copy the folder \"%1\" "
                                          "to \"%2\", which lies inside it.")
                               .arg(source_path, destination_path));
    if (forMove && isSameOrInside(sourceResolved, target))
        return recordError(QStringLiteral("Zipper::moveFolder() refused to move the folder \"%1\" "
                                          "to \"%2\", which holds it: the copy would land on the "
                                          "folder that the move removes.")
                               .arg(source_path, destination_path));
    return true;
}

bool Zipper::copy(CopyKind kind, const QString& source_path, const QString& destination_path,
                  bool forMove)
{
    const QString tmp_file = newTemporaryArchivePath();
    bool copied = checkCopyPaths(kind, source_path, destination_path, forMove);
    if (copied) {
        copied = kind == CopyKind::Contents
            ? copyFolderContentsPrivate(source_path, destination_path, tmp_file)
            : copyFolderPrivate(source_path, destination_path, tmp_file);
    }
    if (!copied) {
        logMessage(LogError, d->lastErrorMsg);
        return false;
    }
    copyLinksAsMade(source_path,
                    kind == CopyKind::Contents
                        ? destination_path
                        : destination_path + QLatin1Char('/') + QFileInfo(QDir::cleanPath(source_path)).fileName());
    const QString what = kind == CopyKind::Contents ? QStringLiteral("folder contents")
                                                    : QStringLiteral("folder");
    logMessage(LogInfo, QStringLiteral("Successfully moved %1 from %2 to destination folder %3.")
                            .arg(what, quoted(source_path), quoted(destination_path)));
    return true;
}

// A link the user made is copied as the same link, holding the same text: the
// archiver would store an absolute target below the copy's folder (pointing
// nowhere) or follow it. Said in the log for each link mended.
void Zipper::copyLinksAsMade(const QString& source_path, const QString& copy_path)
{
    const IgnoreMatcher ignore(d->ignoreList);
    Core::LongOperation copying(QStringLiteral("Copying the links of %1").arg(QDir::toNativeSeparators(source_path)));
    for (const QString& entry : entriesBelow(source_path)) {
        copying.step();
        const QString original = source_path + QLatin1Char('/') + entry;
        const QString text = Core::FileUtils::linkText(original);
        if (text.isEmpty() || ignore.ignores(entry))
            continue;
        const QString copied = copy_path + QLatin1Char('/') + entry;
        if (Core::FileUtils::linkText(copied) == text || !QFileInfo(QFileInfo(copied).absolutePath()).isDir())
            continue;
        QString error;
        if ((occupied(QFileInfo(copied)) && !Core::GuardedRemoval::remove(copied, copy_path, &error))
            || !Core::FileUtils::makeLink(text, copied)) {
            logMessage(LogError, QStringLiteral("The link %1 was not copied as the link it is (to %2): %3")
                                     .arg(quoted(copied), text, error.isEmpty() ? QStringLiteral("it cannot be made") : error));
            continue;
        }
        logMessage(LogInfo, QStringLiteral("Copied the link %1 as the link it is, to %2.").arg(quoted(copied), text));
    }
}

// Every item that the copy took from the source must be at the copy before
// the source goes; the items it took are returned deepest first.
bool Zipper::verifyCopy(const QString& source_path, const QString& copy_path, QStringList* moved,
                        bool* everything)
{
    const IgnoreMatcher ignore(d->ignoreList);
    const QStringList entries = entriesBelow(source_path);
    Core::LongOperation checking(QStringLiteral("Checking the copy of %1").arg(QDir::toNativeSeparators(source_path)));
    for (const QString& entry : entries) {
        checking.step();
        if (ignore.ignores(entry))
            continue;
        const QFileInfo original(source_path + QLatin1Char('/') + entry);
        const QFileInfo copied(copy_path + QLatin1Char('/') + entry);
        const bool present = copied.isSymLink() || copied.exists();
        const bool regularFile = original.isFile() && !original.isSymLink();
        if (!present || (regularFile && copied.size() != original.size()))
            return recordError(QStringLiteral("Zipper::moveFolder() kept the source folder \"%1\": "
                                              "its copy at \"%2\" lacks \"%3\".")
                                   .arg(source_path, copy_path, entry));
        moved->append(entry);
    }
    *everything = moved->size() == entries.size();
    std::sort(moved->begin(), moved->end(), [](const QString& a, const QString& b) {
        return a.count(QLatin1Char('/')) > b.count(QLatin1Char('/'));
    });
    return true;
}

// Items left out by the ignore list stay where they are, so a move never
// loses them; the source folder goes only when nothing was left out.
bool Zipper::removeMovedSource(const QString& source_path, const QStringList& moved,
                               bool everything)
{
    if (everything)
        return Core::GuardedRemoval::remove(source_path, source_path, nullptr);
    bool removedAll = true;
    Core::LongOperation removing(QStringLiteral("Removing the moved files of %1")
                                     .arg(QDir::toNativeSeparators(source_path)));
    for (const QString& entry : moved) {
        removing.step();
        const QString path = source_path + QLatin1Char('/') + entry;
        const QFileInfo info(path);
        if (info.isDir() && !info.isSymLink()) {
            const QDir folder(path);
            if (folder.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                removedAll &= Core::GuardedRemoval::remove(path, source_path, nullptr);
        } else {
            removedAll &= Core::GuardedRemoval::removeFile(path, source_path, nullptr);
        }
    }
    if (removedAll)
        logMessage(LogInfo, QStringLiteral("The items that the ignore list left out stay in ")
                                + quoted(source_path) + QLatin1Char('.'));
    return removedAll;
}

bool Zipper::move(CopyKind kind, const QString& source_path, const QString& destination_path,
                  const std::function<bool()>& before_removal)
{
    if (!copy(kind, source_path, destination_path, true))
        return false;
    const QString copy_path = kind == CopyKind::Folder
        ? destination_path + QLatin1Char('/') + QFileInfo(QDir::cleanPath(source_path)).fileName()
        : destination_path;
    QStringList moved;
    bool everything = false;
    if (!verifyCopy(source_path, copy_path, &moved, &everything)) {
        logMessage(LogError, d->lastErrorMsg);
        return false;
    }
    if (before_removal && !before_removal())
        return false;
    if (removeMovedSource(source_path, moved, everything))
        return true;
    const QString operation = kind == CopyKind::Contents ? QStringLiteral("folder contents move")
                                                         : QStringLiteral("folder move");
    logMessage(LogError, QStringLiteral("Failed to remove source path during %1 operation at path: ")
                             .arg(operation)
                             + source_path);
    return false;
}

bool Zipper::copyFolder(const QString& source_path, const QString& destination_path)
{
    return copy(CopyKind::Folder, source_path, destination_path, false);
}

bool Zipper::copyFolderContents(const QString& source_path, const QString& destination_path)
{
    return copy(CopyKind::Contents, source_path, destination_path, false);
}

bool Zipper::moveFolder(const QString& source_path, const QString& destination_path)
{
    return move(CopyKind::Folder, source_path, destination_path);
}

bool Zipper::moveFolderContents(const QString& source_path, const QString& destination_path)
{
    return move(CopyKind::Contents, source_path, destination_path);
}

bool Zipper::moveFolderContents(const QString& source_path, const QString& destination_path,
                                const std::function<bool()>& before_removal)
{
    return move(CopyKind::Contents, source_path, destination_path, before_removal);
}

} // namespace TervalonCore
