// Generating a design's documentation: the documentation folder, the
// Doxyfile and front page from the shipped templates, the Doxygen run and
// what its end means for the tab and the design.

#include "designdocumentationtab.h"

#include "designdocumentationtab_p.h"
#include "documentationoutput.h"
#include "documentationtemplates.h"

#include <designs/design.h>
#include <interfaces/idesign.h>
#include <items/designfolder.h>

#include <corvexacore/corvexaprocess.h>
#include <corvexacore/safefilewriter.h>
#include <logging/logger.h>

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace Plugins {

using Core::Interfaces::ITask;
using Logging::Logger;
using TervalonCore::Design;
using TervalonCore::Interfaces::IDesign;

namespace {

const char kInfoIcon[] = ":/corvexa/coregui/icons/info_16x16.png";
const char kProgram[] = "doxygen";

void log(Logger::MessageType type, const QString& message)
{
    Logger::instance()->logMessage(QString(), type, message);
}

} // namespace

// Null once the documented design has been destroyed: the guard clears itself, while the raw
// interface pointer beside it would be left dangling. Callers therefore ask here each time and
// don't read d->runDesign directly.
IDesign* DesignDocumentationTab::runDesign() const
{
    return d->runDesignObject ? d->runDesign : nullptr;
}

// Runs its checks from cheapest to most far-reaching: a bound design, no run under way, a design
// structure, a usable folder. Only then does prepareRun touch the disk and the design, and only if
// that succeeds is Doxygen started.
void DesignDocumentationTab::on_regenerate_clicked()
{
    IDesign* current = design();
    if (!current)
        return;
    // The run under way may belong to a design that is no longer bound here. All runs share one
    // process object and one set of run fields, so a second run is refused whichever design is
    // shown.
    if (d->runActive) {
        log(Logger::Warning, tr("Documentation is already being generated for design %1.")
                                 .arg(DocumentationTemplates::quoted(d->runDesignName)));
        return;
    }
    if (!current->designStructure()) {
        Logger::instance()->logPriorityMessage(
            QString(), Logger::Error,
            QStringLiteral("Design ") + DocumentationTemplates::quoted(current->designName())
                + QStringLiteral(" does not have an design structure assigned to it. Documentation cannot be "
                                 "generated."));
        return;
    }
    // The folder is worked out again from the design as it is now: whatever
    // an earlier binding left behind is never written to or deleted from.
    QString error;
    const QString docs = DocumentationTemplates::documentationFolder(current, &error);
    if (docs.isEmpty()) {
        log(Logger::Error, error);
        return;
    }
    // Must be set before prepareRun, which takes the output folder, the folder added to the design
    // and both generated file paths from it.
    d->docsPath = docs;
    if (!prepareRun(current))
        return;
    startDoxygen(current);
}

// Clearing comes first because it can refuse: the design is then unaltered and no new file has
// been written. A folder that can't be added to the design is logged but doesn't stop the run,
// whereas a file that can't be written does.
bool DesignDocumentationTab::prepareRun(IDesign* current)
{
    DocumentationOutput output(d->docsPath);
    QString cleared;
    if (!output.clearEarlier(current, &cleared)) {
        log(Logger::Error, cleared);
        return false;
    }
    // Held until the run ends, when recordGeneratedFiles needs it to tell the user's files from
    // those Doxygen wrote.
    d->keptHtmlFiles = output.keptFiles();

    // The tab's own change handler is disconnected while the folder is added, so a change signal
    // raised by the adding doesn't reach it. If the object is not a Design the cast gives null,
    // and both the disconnect and the connect are skipped.
    auto* real = qobject_cast<Design*>(current->objectBase());
    if (real)
        disconnect(real, &Design::designChanged, this, &DesignDocumentationTab::handle_designChanged);
    // Every run after the first finds the folder in the design already:
    // there is nothing to add, and nothing failed.
    if (!current->hasFolderAtPath(d->docsPath)) {
        QString error;
        TervalonCore::DesignFolder* folder =
            current->addDesignFolder(d->docsPath, QString(), &error, true, QString(), true, false, true);
        if (folder) {
            folder->setIsGenerated(true);
            log(Logger::Info, QStringLiteral("Successfully added design documentation folder to design."));
        } else {
            log(Logger::Error, QStringLiteral("Failed to add design documentation folder to design. Error: ") + error);
        }
    }
    // The unique connection keeps repeated runs from stacking up handlers, which would make one
    // design change be handled several times.
    if (real)
        connect(real, &Design::designChanged, this, &DesignDocumentationTab::handle_designChanged,
                Qt::UniqueConnection);

    // This file name must match the argument startDoxygen passes to the program. If the front page
    // below fails, this file stays on disk although no run follows.
    if (!writeGeneratedFile(d->docsPath + QStringLiteral("/doxyfile.txt"),
                            processTemplateDoxyFile(DocumentationTemplates::doxyfileTemplatePath()),
                            "Could not open doxyfile generated for design, documentation will not be generated."))
        return false;
    return writeGeneratedFile(d->docsPath + QStringLiteral("/main.html"),
                              processTemplateDesignDocFile(DocumentationTemplates::frontPageTemplatePath()),
                              "Could not open design front page template, documentation will not be generated.");
}

// A note about a link is only information and the write still counts as done. On failure the
// writer's own error is appended to the caller's text.
bool DesignDocumentationTab::writeGeneratedFile(const QString& path, const QString& text, const char* failure)
{
    QString error;
    QString linkNote;
    if (Core::SafeFileWriter::writeFile(path, text.toUtf8(), &error, Core::SafeFileWriter::ReplaceLink, &linkNote)) {
        if (!linkNote.isEmpty())
            log(Logger::Info, linkNote + QLatin1Char('.'));
        return true;
    }
    log(Logger::Error, QLatin1String(failure) + QLatin1Char(' ') + error);
    return false;
}

// Works on the bound design and on d->docsPath, so both must be set first. Skipped files each give
// a warning, but the text is still returned and the run goes on without them.
QString DesignDocumentationTab::processTemplateDoxyFile(const QString& template_path)
{
    QStringList skipped;
    const QString text = DocumentationTemplates::doxyfileText(design(), d->docsPath,
                                                              DocumentationTemplates::readTemplate(template_path),
                                                              &skipped);
    for (const QString& path : std::as_const(skipped))
        log(Logger::Warning, tr("The file %1 is left out of the documentation: its path holds a double quote or "
                                "a line break, which a Doxyfile cannot hold.")
                                 .arg(DocumentationTemplates::quoted(path)));
    return text;
}

QString DesignDocumentationTab::processTemplateDesignDocFile(const QString& template_path)
{
    return DocumentationTemplates::frontPageText(design(), DocumentationTemplates::readTemplate(template_path),
                                                 DocumentationTemplates::organisationName(),
                                                 QDate::currentDate().year());
}

// Copies the design, its name and its folder into the run fields, because the tab can be bound to
// another design before Doxygen ends. The slots that handle the end report against these copies.
void DesignDocumentationTab::startDoxygen(IDesign* current)
{
    d->runDesignObject = current->objectBase();
    d->runDesign = current;
    d->runDesignName = current->designName();
    d->runDocsPath = d->docsPath;
    // Set before the process starts: the started, completed and stopped slots return at once while
    // it is false, so a signal sent during startProcess would otherwise be lost.
    d->runActive = true;
    d->btnRegenerate->setEnabled(false);

    const QStringList arguments{d->docsPath + QStringLiteral("/doxyfile.txt")};
    d->process->process()->setWorkingDirectory(d->docsPath);
    d->process->setDisplayName(QStringLiteral("Generating Documentation: ") + d->runDesignName);
    current->setActiveTask(d->process.data());
    if (d->process->startProcess(QLatin1String(kProgram), arguments, QIODevice::ReadWrite, 30000))
        return;

    const QString reason = d->process->process()->errorString();
    // If an end was already reported from within startProcess, its slot has cleared the flag and
    // tidied up, and just the message below remains to be logged.
    if (d->runActive) {
        // The task refused to start without reporting an end.
        d->runActive = false;
        d->generationSucceeded = false;
        releaseBusyMark();
        // The design's active task is cleared only while it is still this process, so a task set
        // since then is left alone.
        if (IDesign* run = runDesign(); run && run->activeTask() == static_cast<ITask*>(d->process.data()))
            run->clearActiveTask();
        validate();
    }
    log(Logger::Error, tr("The program \"%1\" could not be started: %2. Install Doxygen and make sure that "
                          "\"%1\" is on the PATH.")
                           .arg(QLatin1String(kProgram), reason));
}

// The holdsBusy check allows one busy mark per run, so that the single release at the end balances
// it. The design is marked even when another one is bound, but the state line changes only for the
// bound design.
void DesignDocumentationTab::processStarted()
{
    if (!d->runActive || d->holdsBusy)
        return;
    IDesign* run = runDesign();
    if (!run)
        return;
    run->setBusy(true, QString(), true);
    d->holdsBusy = true;
    if (run == design())
        showState(kInfoIcon, tr("Documentation is being generated..."));
}

void DesignDocumentationTab::processCompleted()
{
    // A stop ends the run before the completion that follows it.
    if (!d->runActive)
        return;
    d->runActive = false;
    recordGeneratedFiles();
    const QString name = DocumentationTemplates::quoted(d->runDesignName);
    const ITask::TaskResult result = d->process->result();
    // Warnings and errors reported by a finished run still count as generated documentation,
    // though they are logged as errors. A result not listed here leaves the success flag as it
    // was.
    switch (result) {
    case ITask::TaskSuccessful:
        log(Logger::Info, QStringLiteral("Documentation generation completed successfully for design ") + name);
        d->generationSucceeded = true;
        break;
    case ITask::TaskSuccessfulWithWarnings:
    case ITask::TaskSuccessfulWithErrors:
    case ITask::TaskSuccessfulWithWarningsAndErrors:
        log(Logger::Error,
            QStringLiteral("Documentation generation completed with some errors (and/or warnings) for design ")
                + name);
        d->generationSucceeded = true;
        break;
    case ITask::TaskFailed: {
        log(Logger::Error, QStringLiteral("Documentation generation failed for design ") + name);
        // value(0) gives an empty string when there are no messages, so nothing is indexed out of
        // range.
        const QString reason = d->process->lastErrorMessages(1).value(0);
        if (!reason.isEmpty())
            log(Logger::Error, reason);
        d->generationSucceeded = false;
        break;
    }
    default:
        break;
    }
    validate();
    // If design A is documented while the user switches to B, runDesign() is A and design() is B,
    // so A's page doesn't replace B's. Testing runDesign() for null first matters, since two null
    // designs would compare equal.
    const QString index = d->runDocsPath + QStringLiteral("/html/index.html");
    if (result != ITask::TaskNoResult && result != ITask::TaskResultDependantOnLog && runDesign()
        && runDesign() == design() && QFileInfo::exists(index))
        showPage(index);
    d->process->setDisplayName(QStringLiteral("Generated Documentation: ") + d->runDesignName);
    if (design())
        d->btnRegenerate->setEnabled(true);
    releaseBusyMark();
    if (IDesign* run = runDesign(); run && run->activeTask() == static_cast<ITask*>(d->process.data()))
        run->clearActiveTask();
}

// Clears the active flag before anything else, so the completion that follows a stop returns at
// its first check and can't log or record the run twice.
void DesignDocumentationTab::processStopped()
{
    if (!d->runActive)
        return;
    d->runActive = false;
    recordGeneratedFiles();
    log(Logger::Warning, QStringLiteral("Documentation generation stopped successfully for design ")
                             + DocumentationTemplates::quoted(d->runDesignName));
    d->generationSucceeded = false;
    validate();
    releaseBusyMark();
}

// What the run wrote goes before the next run; the user's own files there
// stay.
void DesignDocumentationTab::recordGeneratedFiles()
{
    // Uses the folder saved at the start, as d->docsPath may by now belong to another design.
    // Failure is just a warning because the pages themselves are there.
    QString error;
    if (!DocumentationOutput::recordGenerated(d->runDocsPath, d->keptHtmlFiles, &error))
        log(Logger::Warning, tr("The next documentation run will ask before it removes this one: %1").arg(error));
}

// Does nothing unless this run set a mark, so each end path can call it. The flag is dropped even
// when the design is gone and there is nothing left to unmark.
void DesignDocumentationTab::releaseBusyMark()
{
    if (!d->holdsBusy)
        return;
    d->holdsBusy = false;
    if (IDesign* run = runDesign())
        run->setBusy(false, QString(), true);
}

} // namespace Plugins
