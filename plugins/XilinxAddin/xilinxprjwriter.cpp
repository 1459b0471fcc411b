/*
 * Exports a design's HDL sources as a .prj file and falls back from XST's list to a direct one.
 * write() first builds the direct list with listText(), because the names that list cannot hold
 * also decide whether XST may run. If it may, textFromXst() builds a project and a Tcl script in a
 * scratch folder, runs xtclsh and waits in nested event loops for the result. Its answer has three
 * forms: text to write, blank text that leads to the direct list, or read_failed, which ends the
 * export. The scratch folder belongs to write() and has to outlive the tool's run and the reading
 * of its file.
 */
#include "xilinxprjwriter.h"
#include "xilinxiseprojectwriter.h"
#include "xilinxparser.h"
#include "xilinxmanager.h"

#include <FirmwareBase/firmwaredesignmanager.h>

#include <builds/tervalonprocess.h>
#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <items/itemnames.h>
#include <manager/designmanager.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/itask.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/regularfilereader.h>
#include <corvexacore/safefilewriter.h>
#include <corvexacore/scratchfolder.h>
#include <corvexacore/task.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>
#include <QtDebug>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace Plugins {

using Core::Interfaces::ITask;
using FirmwareBase::FirmwareDesignManager;
using Logging::Logger;
using TervalonCore::Interfaces::IDesign;

namespace {


// The initial values match the fallbacks in readSettings(), which overwrites all three fields, so
// a changed default has to be changed in both places.
struct PrjSettings
{
    int interval = 4000;
    int limit = 300000;
    bool debug = false;
};

// Called for each XST run, so an edited setting takes effect with the next export. Text that is no
// number becomes 0 through toInt(), and serveEventsUntil() returns at once for a wait of 0.
PrjSettings readSettings()
{
    QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Plugins"));
    settings.beginGroup(QStringLiteral("Xilinx ISE Integration"));
    PrjSettings values;
    values.interval = settings.value(QStringLiteral("prj_wait_interval"), 4000).toInt();
    values.limit = settings.value(QStringLiteral("prj_wait_limit"), 300000).toInt();
    values.debug = settings.value(QStringLiteral("prj_debug_enable"), false).toBool();
    // Stores the interval even when it came from the fallback, so the key shows up in the settings
    // file for editing. The other two keys are only read.
    settings.setValue(QStringLiteral("prj_wait_interval"), values.interval);
    return values;
}

// Serves events until done() holds, the time is up or the task's user asks
// to stop; true when stopped.
bool serveEventsUntil(const std::function<bool()>& done, int msecs, Core::Task* stoppable)
{
    // A nested loop keeps the window and the process signals alive while the caller waits. The
    // result tells a stop from the other endings only: false covers both "done" and "time is up",
    // so the caller has to test its condition again.
    QEventLoop loop;
    bool stopped = false;
    QElapsedTimer clock;
    clock.start();
    const auto check = [&]() {
        if (stopped || done() || clock.elapsed() >= msecs)
            loop.quit();
    };
    QTimer poll;
    // The condition is polled, so an ending is noticed up to about 25 ms late. With the loop as
    // context object, the connections end when this function returns, before the captured locals
    // could be used again.
    poll.setInterval(25);
    QObject::connect(&poll, &QTimer::timeout, &loop, check);
    if (stoppable)
        QObject::connect(stoppable, &Core::Task::stopTaskRequest, &loop, [&]() {
            stopped = true;
            loop.quit();
        });
    // Tested before exec() because a quit() sent to a loop that is not running yet has no effect.
    // A condition that already holds therefore costs no wait and serves no events.
    if (done() || msecs <= 0)
        return false;
    poll.start();
    loop.exec();
    return stopped;
}

// Accepts null, which is what write() passes when XST was not tried. A folder that cannot be
// removed gives a warning only and leaves the result of the export as it is.
void removeTemporaryFolder(Core::ScratchFolder* scratch, XilinxWriterTask* task)
{
    const QString folder = scratch ? scratch->path() : QString();
    if (folder.isEmpty())
        return;
    if (scratch->remove())
        task->log(QStringLiteral("Successfully removed temp path at: ") + folder);
    else
        task->log(QStringLiteral("Failed to remove temp path at: ") + folder, Logger::Warning);
}

} // namespace

// Without a context the object's own default is used, so m_context is never null and the methods
// use it unchecked. A context passed in is not owned and has to outlive the writer.
XilinxPrjWriter::XilinxPrjWriter(const XilinxExportContext* context)
    : m_context(context ? context : &m_default)
{
}

// Has no output path to give to the selection and passes no list for unwritable names, so such
// sources are missing from the text without a message.
QString XilinxPrjWriter::directText(IDesign* design, const QString& architecture_match_string)
{
    return listText(XilinxExportFiles::selectFiles(design, architecture_match_string,
                                                   XilinxExportFiles::OutputKinds::fileList(), QString()));
}

QString XilinxPrjWriter::listText(const FirmwareBase::ExportFileSelection& selection, QStringList* unwritable)
{
    FirmwareDesignManager* firmware = FirmwareDesignManager::instance();
    QString text;
    Core::LongOperation writing(QStringLiteral("Writing the list of files"));
    for (TervalonCore::DesignFile* file : selection.written()) {
        writing.step();
        const QString path = file->actualFilePath();
        // A list has one file per line and quotes a path with blanks: a line
        // break or a quote in a name would make another name of it.
        if (path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\r')) || path.contains(QLatin1Char('"'))) {
            if (unwritable)
                unwritable->append(path);
            continue;
        }
        const bool verilog = firmware->fileFirmwareSourceType(file) == FirmwareDesignManager::SourceTypeVerilog;
        const QString library = XilinxExportFiles::library(file);
        // A word with blanks, or one that would start a comment, is quoted.
        const auto word = [](const QString& text) {
            const bool quoted = text.startsWith(QLatin1Char('#'))
                || std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
            return quoted ? QLatin1Char('"') + text + QLatin1Char('"') : text;
        };
        text += (verilog ? QStringLiteral("\nverilog ") : QStringLiteral("\nvhdl ")) + word(library) + QLatin1Char(' ')
            + word(path);
    }
    return text;
}

// With the folder /tmp/p, the line vhdl "my lib" "src/a.vhd" becomes vhdl "my lib"
// "/tmp/p/src/a.vhd", shown here with forward slashes. The pattern is tied to the line's end, so
// the library stays as it is. Lines whose last word is unquoted, empty or absolute pass through
// unchanged.
QString XilinxPrjWriter::resolvedXstText(const QString& text, const QString& project_folder)
{
    // Only the file of each line, its last word: a library in quotes is no path.
    static const QRegularExpression quoted_file(QStringLiteral("\"([^\"\\n]*)\"\\s*$"));
    const QDir folder(project_folder);
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        const QRegularExpressionMatch match = quoted_file.match(line);
        const QString path = match.captured(1);
        if (!match.hasMatch() || path.isEmpty() || !QDir::isRelativePath(path))
            continue;
        // Group 1 lies inside the quotes, so they stay in place around the new path. cleanPath()
        // folds parts such as "../", which are usual when the sources lie outside the scratch
        // folder.
        line.replace(match.capturedStart(1), match.capturedLength(1),
                     Core::FileUtils::toNativeSeparators(QDir::cleanPath(folder.absoluteFilePath(path))));
    }
    return lines.join(QLatin1Char('\n'));
}

bool XilinxPrjWriter::write(const QString& output_path, IDesign* design, QString ise_environment,
                            ParserOptions options, ITask* parent_task) const
{
    // Returns before the task exists, so this refusal leaves no log entry.
    if (output_path.isEmpty() || !design)
        return false;
    // Left while XST runs: the tool's run is a task of its own, whose Stop
    // the window would keep from the user.
    std::optional<Core::LongOperation> exporting(std::in_place, XilinxExportFiles::exportingText(design, output_path));
    XilinxWriterTask task(m_context, taskName());
    task.start(-1, taskName() + QStringLiteral(": ") + design->designName(), parent_task, options);

    if (ise_environment.isEmpty())
        ise_environment = XilinxManager::instance()->activeIseEnvironmentName();
    // The tool's name is appended without a separator, so the path returned here has to end with
    // one.
    const QString tools = XilinxManager::instance()->findIseExePathForEnvironment(ise_environment, 0);
    const QString xtclsh = tools + QStringLiteral("xtclsh");
    // Shared by both attempts to replace the output file, so that restore() can be called on it
    // when the direct list cannot be written either.
    XilinxReplacedFiles replaced(m_context, task.task());
    const FirmwareBase::ExportFileSelection selection = XilinxExportFiles::selectFiles(
        design, m_context->architectureMatchString(), XilinxExportFiles::OutputKinds::fileList(), output_path);
    XilinxExportFiles::reportLeftOut(selection, QStringLiteral(".prj file"), &task, m_context);
    XilinxExportFiles::reportSettingsLeftOut(
        design, {XilinxManager::PropertiesNone, false, false, QStringLiteral("the file lists HDL sources only")},
        QStringLiteral(".prj file"), &task, m_context);

    // A file whose name a list cannot hold is left out and named. The list
    // is the one written when XST does not write its own.
    QStringList unwritable;
    // Built before XST is considered, since through_xst depends on unwritable. With three selected
    // sources and three unwritable ones nothing is left to list, and XST is not started.
    const QString direct_list = listText(selection, &unwritable);
    for (const QString& path : std::as_const(unwritable)) {
        const QString note = QStringLiteral("The file %1 is left out of the .prj file: a file list cannot hold a "
                                            "name with a line break or a double quote.")
                                 .arg(TervalonCore::ItemNames::shown(path));
        task.log(note, Logger::Warning);
        m_context->note(note);
    }

    // Nothing to list is refused alike with a top level or without one: XST
    // would only write a list as empty.
    const bool nothing_to_list = selection.written().size() == unwritable.size();

    // XST puts the sources in compile order; without an ISE installation
    // that can run it the list is written directly, and the user is told so
    // once. XST would list a name the file cannot hold as well.
    bool through_xst = !nothing_to_list && design->findDesignTopLevel() && unwritable.isEmpty();
    // Asked only while XST is still a candidate. An empty missing further down therefore means
    // that no message about the installation was given and the reason for the design's order is
    // still to be told.
    const QString missing = through_xst
        ? XilinxManager::instance()->iseTclShellMissingText(
              ise_environment, QStringLiteral("XST cannot put the sources in compile order, so the .prj file lists "
                                              "them in the design's order"))
        : QString();
    if (!missing.isEmpty()) {
        task.log(missing, Logger::Warning);
        m_context->note(missing);
        through_xst = false;
    }

    // A private scratch folder: nothing of the user's is ever touched. One
    // that a killed run left is cleared by the next.
    std::unique_ptr<Core::ScratchFolder> scratch;
    QString text;
    bool from_xst = false;
    if (through_xst) {
        exporting.reset();
        scratch = std::make_unique<Core::ScratchFolder>(QStringLiteral("trv-prj"));
        if (scratch->isValid()) {
            // Separates a list that exists but cannot be opened, which ends the export as failed,
            // from the other failures in textFromXst(), which return empty text and lead to the
            // direct list.
            bool read_failed = false;
            text = textFromXst(Core::FileUtils::toNativeSeparators(scratch->path()), design, xtclsh, options, &task,
                               &read_failed);
            if (read_failed) {
                removeTemporaryFolder(scratch.get(), &task);
                task.fail(QStringLiteral("Failed to read the .prj file that XST produced."));
                return false;
            }
            // A list of no source is no compile order: the design's own list
            // is written instead.
            from_xst = !text.trimmed().isEmpty();
        }
    }

    // Empty only after the XST branch, which reset it; otherwise the first one is still active.
    if (!exporting)
        exporting.emplace(XilinxExportFiles::exportingText(design, output_path));
    bool written = false;
    QString reason;
    if (from_xst) {
        if (XilinxExportFiles::replaceFile(output_path, text, &task, &replaced, &reason)) {
            task.log(QStringLiteral("Successfully created .prj file at expected location: ") + output_path);
            written = true;
        } else {
            task.log(QStringLiteral("Failed to write to target file at: ") + output_path + reason, Logger::Error);
        }
    }
    // Reached without XST's list and also when that list could not be written, so the output file
    // then gets a second attempt with the direct text.
    if (!written) {
        text = direct_list;
        // An empty list would be a file that imports as nothing.
        if (text.isEmpty()) {
            // Does not return: written stays false, and the common ending below still removes the
            // scratch folder and completes the task as failed.
            task.log(QStringLiteral("The design has no existing HDL source to list; no .prj file was written at: ")
                         + output_path,
                     Logger::Error);
        } else if (!XilinxExportFiles::replaceFile(output_path, text, &task, &replaced, &reason)) {
            replaced.restore();
            removeTemporaryFolder(scratch.get(), &task);
            task.fail(QStringLiteral("Failed to open output script for writing: ") + output_path + reason);
            return false;
        }
        // A failed replacement has already returned, so text that is not empty has been written at
        // this point.
        written = !text.isEmpty();
        // The answer says what the log says: the order is the design's.
        if (written && missing.isEmpty()) {
            const QString note =
                QStringLiteral("The .prj file %1 lists the design's HDL sources in the design's own order, which "
                               "may not be their compile order: %2.")
                    .arg(output_path, !design->findDesignTopLevel()
                                          ? QStringLiteral("the design has no top level for XST to start from")
                                      : !unwritable.isEmpty()
                                          ? QStringLiteral("XST was not run, as it would list the files left out")
                                          : QStringLiteral("XST did not write its own list of them"));
            task.log(note, Logger::Warning);
            m_context->note(note);
        }
    }

    removeTemporaryFolder(scratch.get(), &task);
    addOutputToDesign(design, output_path, QFileInfo(output_path).path(), options, written,
                      QStringLiteral("prj file"), QStringLiteral("output prj script's folder"), &task, true);
    task.complete(written ? ITask::TaskSuccessful : ITask::TaskFailed, QString(), Logger::Info);
    return written;
}

// Null text sends write() to the direct list; *read_failed is touched only when the finished file
// cannot be opened, so the caller has to set it to false first.
QString XilinxPrjWriter::textFromXst(const QString& temp_folder, IDesign* design, const QString& xtclsh,
                                     ParserOptions options, XilinxWriterTask* task, bool* read_failed) const
{
    const QString sep = QDir::separator();
    const QString project = temp_folder + sep + design->designName() + QStringLiteral(".xise");
    const QString script = temp_folder + sep + QStringLiteral("generate_prj.tcl");
    // XST's output is recognised by this name alone: for a top level name cpu the wait looks for
    // cpu.prj in the scratch folder.
    const QString expected =
        temp_folder + sep + FirmwareDesignManager::instance()->topLevelInstanceName(design) + QStringLiteral(".prj");

    const XilinxIseProjectWriter project_writer(m_context);
    const ParserOptions nested = XilinxExportContext::nestedOptions(options);
    // Has to succeed before the script is of use, as the script's first command opens this
    // project.
    if (!project_writer.writeProject(project, design, xtclsh, TervalonCore::ItemFiles,
                                     XilinxManager::PropertiesProject, nested, task->task()))
        return QString();
    // tclWord() makes one Tcl argument of each value. The process name contains blanks and would
    // otherwise reach "process run" as several arguments, as would a project path with blanks.
    const QString script_text = QStringLiteral("project open ")
        + XilinxScriptText::tclWord(QDir::toNativeSeparators(project)) + QStringLiteral("\nprocess run ")
        + XilinxScriptText::tclWord(QStringLiteral("Synthesize - XST")) + QStringLiteral("\r\n");
    QString script_error;
    if (!Core::SafeFileWriter::writeFile(script, script_text.toUtf8(), &script_error)) {
        task->log(QStringLiteral("Cannot write the script that runs XST (%1): %2").arg(script, script_error),
                  Logger::Warning);
        return QString();
    }

    TervalonCore::TervalonProcess process(QObject::tr("Creating Prj File"), true, true, nullptr);
    XilinxParser::setXilinxIseProcessParameters(&process);
    process.setEndsWithThisProgram(true);
    // The project's files are named relative to its folder.
    process.process()->setWorkingDirectory(temp_folder);
    process.setCanStop(true);
    process.setStopTimeout(2000);
    const PrjSettings settings = readSettings();
    // A silent export keeps the tool's run out of the task tree, unless debug output is on. Once
    // attached, the process has to be detached on each way out, as it is a local object that ends
    // with this method.
    if (task->task()
        && (!options.testFlag(XilinxExportContext::Parser::SilentParsing) || settings.debug)) {
        process.setTaskType(ITask::TaskLocal);
        process.setParentTask(task->task());
    }
    if (settings.debug) {
        qDebug() << "PRJ File Creation Debug:";
        qDebug() << "expected_prj_file_location" << expected;
        qDebug() << "script_file_location" << script;
        qDebug() << "prj_wait_interval" << settings.interval;
        qDebug() << "script_file_contents" << script_text;
    }
    if (!process.startProcess(xtclsh, {script}, QIODevice::ReadWrite, 30000)) {
        process.removeParentTask();
        task->log(QStringLiteral("Failed to launch xtclsh in the specified ISE environment: ") + xtclsh, Logger::Error);
        return QString();
    }

    // Null when there is no task or it is not a Core::Task; the waits below then end only by
    // condition or time.
    Core::Task* stoppable = task->task() ? qobject_cast<Core::Task*>(task->task()->objectBase()) : nullptr;
    // Ends at the first of four events: the tool is no longer busy, the file exists, the limit is
    // reached or the user stops. Existing does not mean complete, as XST may still be writing the
    // file.
    bool stopped = serveEventsUntil(
        [&]() { return process.state() != ITask::TaskBusy || QFileInfo::exists(expected); }, settings.limit,
        stoppable);
    // The condition never holds, so the grace time runs in full unless stopped, even when the tool
    // has already ended. With the default interval, a file that appears after 12 s is read after
    // about 16 s.
    if (!stopped)
        stopped = serveEventsUntil([]() { return false; }, settings.interval, stoppable);
    // The tool may still be busy after its list is there, and the rest of its work is not needed.
    // It is waited for before the file is read and before write() removes the folder it works in.
    if (process.state() == ITask::TaskBusy) {
        process.stopProcess();
        process.waitForDone(-1, QEventLoop::AllEvents);
    }
    process.removeParentTask();

    // Success is judged by the file and not by how the tool ended. A stop discards the list even
    // if the file is there, since it may be incomplete.
    if (stopped || !QFileInfo::exists(expected)) {
        task->log(QObject::tr("Failed to produce a .prj file at: %1. Wait interval: %2ms")
                      .arg(expected, QString::number(settings.interval)),
                  Logger::Warning);
        task->log(QStringLiteral("Will create a project file which is not necessarily in the correct compile order."),
                  Logger::Warning);
        return QString();
    }
    task->log(QStringLiteral("Successfully produced a .prj file at: ") + expected);
    // Text mode turns CR LF into a plain line feed, which is what resolvedXstText() splits at.
    QFile file(expected);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *read_failed = true;
        return QString();
    }
    // The tool ran with temp_folder as its working directory, so relative paths in its list count
    // from there. They have to be made absolute because the list is written elsewhere and the
    // folder is removed.
    const QString text = resolvedXstText(Core::RegularFileReader::text(file.readAll()), temp_folder);
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace Plugins
