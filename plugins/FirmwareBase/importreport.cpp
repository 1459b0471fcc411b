#include "importreport.h"

#include <designs/design.h>
#include <designs/designreadingstop.h>
#include <items/itemnames.h>
#include <manager/designmanager.h>

#include <corvexacore/pathsafety.h>
#include <corvexacore/programend.h>
#include <corvexacore/questions.h>
#include <corvexacore/regularfilereader.h>
#include <logging/logger.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

#include <cerrno>
#include <vector>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace FirmwareBase {

namespace {

// A path absolute on Windows ("E:/src/a.vhd", "C:\\src", "\\\\server\\share"):
// it names no file on this machine, but no folder here makes it relative.
bool isWindowsAbsolutePath(const QString& path)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    return drive.match(path).hasMatch() || path.startsWith(QLatin1String("\\\\"));
}

// The failure to the log and, when it has reasons, into a message headed
// said.
void reportFailure(const QString& title, const QString& failed, const QString& said, const QStringList& reasons,
                   const QStringList& done = QStringList())
{
    Logging::Logger::instance()->logPriorityMessage(
        QString(), Logging::Logger::Error,
        reasons.isEmpty() ? failed : failed + QLatin1Char(' ') + reasons.join(QLatin1Char(' ')));
    // The command line has the log as its only voice; a message there would
    // say the same twice.
    if ((reasons.isEmpty() && done.isEmpty()) || Core::Questions::isCommandLine())
        return;
    Core::Questions::warning(nullptr, title, said, (reasons + done).join(QLatin1Char('\n')));
}

// The notes of an operation that did its work: each to the log, and all of
// them in a message headed said.
void reportNotes(const QString& title, const QString& said, const QStringList& notes,
                 const QStringList& done = QStringList())
{
    for (const QString& note : notes)
        Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Warning, note);
    if ((notes.isEmpty() && done.isEmpty()) || Core::Questions::isCommandLine())
        return;
    Core::Questions::information(nullptr, title, said, (done + notes).join(QLatin1Char('\n')));
}

} // namespace

void reportFailedImport(const QString& title, const QString& file, const QStringList& reasons,
                        const QStringList& done)
{
    // An import given up for the program's end has said so in its one line,
    // and failed in nothing; the end waits for no message.
    if (importToBeGivenUp()
        && reasons.contains(Core::ProgramEnd::givenUpText(QStringLiteral("The import of %1").arg(file))))
        return;
    // The import's answer holds what it did among its reasons; the failure
    // holds only the reasons.
    QStringList why = reasons;
    for (const QString& sentence : done)
        why.removeAll(sentence);
    reportFailure(title,
                  QCoreApplication::translate("FirmwareBase", "Failed to parse design from input file: %1").arg(file),
                  QCoreApplication::translate("FirmwareBase", "No design was imported from %1.").arg(file), why, done);
}

void reportCancelledImport(const QString& file)
{
    Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Info,
                                                    TervalonCore::DesignManager::cancelledImportText(file));
}

void reportFailedExport(const QString& title, const QString& file, const QStringList& reasons,
                        const QStringList& done)
{
    reportFailure(title,
                  QCoreApplication::translate("FirmwareBase", "Failed to export design to output file: %1").arg(file),
                  QCoreApplication::translate("FirmwareBase", "The design was not exported to %1.").arg(file), reasons,
                  done);
}

void reportExported(const QString& title, const QString& file, const QStringList& notes, const QStringList& done)
{
    Logging::Logger::instance()->logPriorityMessage(
        QString(), Logging::Logger::Info,
        QCoreApplication::translate("FirmwareBase", "Successfully exported design to output file: %1").arg(file));
    reportNotes(title, QCoreApplication::translate("FirmwareBase", "The design was exported to %1.").arg(file), notes,
                done);
}

void reportImportNotes(const QString& title, const QString& file, const QStringList& notes)
{
    reportNotes(title, QCoreApplication::translate("FirmwareBase", "The design was imported from %1.").arg(file),
                notes);
}

QString inputLine(qsizetype line_number, const QString& input)
{
    return QStringLiteral("Line %1 of %2").arg(line_number).arg(input);
}

QString unusableInputFileNote(qsizetype line_number, const QString& input, const QString& file)
{
    return unusableInputFileNote(inputLine(line_number, input), file);
}

QString unusableInputFileNote(const QString& where, const QString& file)
{
    const QString line = where + QStringLiteral(" is ignored: ");
    if (file.isEmpty())
        return line + QStringLiteral("the file it names is empty.");
    const QString shown = TervalonCore::ItemNames::shown(Core::RegularFileReader::excerpt(file));
    const QString unholdable = TervalonCore::ItemNames::unholdableReason(file);
    if (!unholdable.isEmpty())
        return line + QStringLiteral("its file %1 %2.").arg(shown, unholdable);
    QString too_long;
    if (!Core::PathSafety::fitsLengthLimits(file, &too_long))
        return line + QStringLiteral("its file %1 can name no file. %2").arg(shown, too_long);
    return QString();
}

QString fileOverLinesNote(qsizetype line_number, const QString& input, const QString& file)
{
    return fileOverLinesNote(inputLine(line_number, input), file);
}

QString fileOverLinesNote(const QString& where, const QString& file)
{
    QString shown = TervalonCore::ItemNames::shown(Core::RegularFileReader::excerpt(file));
    shown.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return QStringLiteral("%1 is ignored: its file %2 runs over more than one line as written; a line break in a "
                          "file's name is written \\n.")
        .arg(where, shown);
}

QString unholdableInputWordNote(qsizetype line_number, const QString& input, const QStringList& words)
{
    return unholdableInputWordNote(inputLine(line_number, input), words);
}

QString unholdableInputWordNote(const QString& where, const QStringList& words)
{
    for (const QString& word : words) {
        const QString reason = TervalonCore::ItemNames::unholdableReason(word);
        if (!reason.isEmpty())
            return QStringLiteral("%1 is ignored: its word %2 %3.")
                .arg(where, TervalonCore::ItemNames::shown(Core::RegularFileReader::excerpt(word)), reason);
    }
    return QString();
}

QString workingFolderNotSetUpText(const QString& folder, const QString& design_name, const QString& reason)
{
    const QString text = QStringLiteral("The working folder %1 of the imported design \"%2\" could not be set up, so "
                                        "no design was made: it could never be saved.")
                             .arg(QDir::toNativeSeparators(folder), design_name);
    return reason.isEmpty() ? text : text + QLatin1Char(' ') + reason;
}

bool importToBeGivenUp()
{
    return Core::ProgramEnd::isRequested() || TervalonCore::DesignReadingStop::isRequested();
}

void letGoOfGivenUpDesign(TervalonCore::Interfaces::IDesign* design)
{
    if (!design)
        return;
    if (importToBeGivenUp()) {
        if (auto* own = qobject_cast<TervalonCore::Design*>(design->objectBase())) {
            own->leaveToTheEndingProgram();
            return;
        }
    }
    // Given up by the user's Stop: its items go first, a slice at a time in
    // the long-operation window, as a closed design's do when it is deleted
    // from the event loop; deleted at once, tens of thousands of them would
    // hold the window for moments. The design goes within this call, and
    // its deletion puts right what it holds on disk.
    if (auto* own = qobject_cast<TervalonCore::Design*>(design->objectBase())) {
        QEvent deletion(QEvent::DeferredDelete);
        QCoreApplication::sendEvent(own, &deletion);
        return;
    }
    delete design->objectBase();
}

void keepUntilTheProgramEnds(std::shared_ptr<void> held)
{
    // Reachable until the end, and never destroyed at exit: the system
    // takes it back as the program ends.
    static QMutex* lock = new QMutex;
    static auto* kept = new std::vector<std::shared_ptr<void>>;
    QMutexLocker locked(lock);
    kept->push_back(std::move(held));
}

ImportEndCheck::ImportEndCheck(Core::LongOperation::Stopping stopping)
    : m_operation(QStringLiteral("Importing files"), stopping)
{
}

bool ImportEndCheck::operator()()
{
    m_operation.step();
    if (!m_heard && (m_steps++ & 0xfff) == 0)
        m_heard = importToBeGivenUp();
    return m_heard;
}

bool ImportEndCheck::stopped() const
{
    // The program's end gives the import up instead.
    return m_operation.stopped() && !importToBeGivenUp();
}

bool isRelativeInputPath(const QString& path)
{
    return QDir::isRelativePath(path) && !isWindowsAbsolutePath(path);
}

namespace {

// Why a regular file cannot be opened for reading, as the system says it;
// empty when it can. Tried rather than judged from the permission bits, which
// tell nothing of access control lists or of what the process may override.
QString readRefusal(const QString& path)
{
    int fd = -1;
    do {
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    return QString();
}

} // namespace

namespace {

// What an input file is to an import that takes it.
enum class InputFileState { Readable, WindowsPath, Folder, Unreadable, Missing, Other };

InputFileState inputFileState(const QString& written, const QString& actual, QString* refusal)
{
    if (isWindowsAbsolutePath(written))
        return InputFileState::WindowsPath;
    const QFileInfo info(actual);
    if (info.isDir())
        return InputFileState::Folder;
    if (info.isFile()) {
        const QString why = readRefusal(actual);
        if (refusal)
            *refusal = why;
        return why.isEmpty() ? InputFileState::Readable : InputFileState::Unreadable;
    }
    return info.exists() ? InputFileState::Other : InputFileState::Missing;
}

} // namespace

QString missingInputFileNote(const QString& written, const QString& actual)
{
    QString refusal;
    switch (inputFileState(written, actual, &refusal)) {
    case InputFileState::Readable:
    case InputFileState::Other:
        return QString();
    case InputFileState::WindowsPath:
        return QStringLiteral("The file %1 that the input names is an absolute Windows path: it does not exist on "
                              "this machine. It is in the design and shown as missing.")
            .arg(written);
    case InputFileState::Folder:
        return QStringLiteral("The file %1 that the input names is a folder: no source can be read from it. It is "
                              "in the design.")
            .arg(actual);
    case InputFileState::Unreadable:
        return QStringLiteral("The file %1 that the input names cannot be read (%2). It is in the design.")
            .arg(actual, refusal);
    case InputFileState::Missing:
        break;
    }
    // The nearest folder there is: one that cannot be entered hides whether
    // the file exists.
    QString folder = QFileInfo(actual).absolutePath();
    while (!QFileInfo::exists(folder) && QFileInfo(folder).absolutePath() != folder)
        folder = QFileInfo(folder).absolutePath();
    const QFileInfo found(folder);
    if (found.isDir() && !found.isExecutable())
        return QStringLiteral("The file %1 that the input names is below the folder %2, which cannot be read: "
                              "whether it exists cannot be told. It is in the design.")
            .arg(actual, folder);
    return QStringLiteral("The file %1 that the input names does not exist. It is in the design and shown as missing.")
        .arg(actual);
}

QString MissingInputFileNotes::noteFor(const QString& written, const QString& actual)
{
    if (m_named < NamedFiles) {
        const QString note = missingInputFileNote(written, actual);
        if (!note.isEmpty())
            ++m_named;
        return note;
    }
    // Counted only: what it would be named as need not be worked out.
    const InputFileState state = inputFileState(written, actual, nullptr);
    if (state != InputFileState::Readable && state != InputFileState::Other)
        ++m_counted;
    return QString();
}

QString MissingInputFileNotes::closingNote() const
{
    if (m_counted == 0)
        return QString();
    return QStringLiteral("%1 further files that the input names are missing or cannot be read. They are in the "
                          "design.")
        .arg(m_counted);
}

QString architectureVariantsNote(const QString& file, const QStringList& variants)
{
    if (variants.isEmpty())
        return QString();
    QStringList names;
    for (const QString& variant : variants)
        names << QFileInfo(variant).fileName();
    return QStringLiteral("Added beside %1, as its architecture variants, inactive: %2.")
        .arg(file, names.join(QStringLiteral(", ")));
}

QString inputPathBelowRoot(const QString& path, const QString& folder)
{
    const bool absolute = path.startsWith(QLatin1Char('/'));
    if (!absolute && !isRelativeInputPath(path))
        return path;
    const QStringList segments = path.split(QLatin1Char('/'));
    if (!segments.contains(QLatin1String("..")))
        return path;
    // How deep the walk stands below the root, segment by segment.
    qsizetype depth = 0;
    if (!absolute) {
        for (const QString& segment : QDir::cleanPath(QDir(folder).absolutePath()).split(QLatin1Char('/'))) {
            if (!segment.isEmpty())
                ++depth;
        }
    }
    QStringList kept;
    bool dropped = false;
    for (const QString& segment : segments) {
        if (segment == QLatin1String("..")) {
            if (depth == 0) {
                dropped = true;
                continue;
            }
            --depth;
        } else if (!segment.isEmpty() && segment != QLatin1String(".")) {
            ++depth;
        }
        kept << segment;
    }
    if (!dropped)
        return path;
    return kept.join(QLatin1Char('/'));
}

} // namespace FirmwareBase
