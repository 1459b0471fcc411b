/*
 * Gives the Quartus parser its tasks, menu actions and message lists, and runs the export that a
 * user starts from an action. The export handlers differ only in the output type they preselect;
 * both lead to one routine that shows the options dialog, calls parseDesignToFile and then reports
 * the outcome. State lives in the private data object behind d, which const methods also change
 * through the pointer. While the export runs, a second pointer to the dialog is set there, and
 * exportChoices() answers with it. The actions are created on the first call of actions(), and
 * action() merely looks them up afterwards.
 */
#include "altera_quartus_parser.h"

#include "altera_quartus_outputparseroptionsdialog.h"
#include "altera_quartus_parser_p.h"
#include "alteraquartusresources.h"

#include <FirmwareBase/firmwarescriptpreprocessor.h>
#include <FirmwareBase/importreport.h>
#include <FirmwareBase/tclword.h>

#include <designs/designconstructor.h>
#include <interfaces/idesign.h>
#include <interfaces/parsercategories.h>
#include <items/designproperty.h>
#include <manager/designmanager.h>

#include <corvexacore/questions.h>
#include <corvexacore/task.h>
#include <logging/logger.h>

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>
#include <QWizard>

using TervalonCore::DesignProperty;

namespace Plugins {

namespace {

// An empty type name means that the caller does not restrict the design type, so it counts as
// served. Otherwise the name must match exactly, case included.
bool designTypeServed(const TervalonCore::DesignIdParameters& parameters)
{
    return parameters.designTypeName.isEmpty() || parameters.designTypeName == QLatin1String("Firmware Design");
}

// The action gets no parent, so whoever calls this owns it; here the parser keeps the pointer and
// deletes it in its destructor. The parser is the receiver of the connection, so Qt drops the
// connection when the parser goes.
QAction* makeAction(const QString& text, const QString& note, Altera_Quartus_Parser* parser,
                    void (Altera_Quartus_Parser::*slot)())
{
    auto* action = new QAction(text, nullptr);
    action->setObjectName(text);
    action->setToolTip(text + QStringLiteral("<br><br><span style=\"color: gray;\">") + note
                       + QStringLiteral("</span>"));
    // The path starts with ":/", so Qt looks the icon up among the compiled-in resources and not
    // on disk.
    action->setIcon(QIcon(Altera_Quartus_Parser::iconPath()));
    QObject::connect(action, &QAction::triggered, parser, slot);
    return action;
}

void logMessage(Logging::Logger::MessageType type, const QString& message, bool priority = false)
{
    if (priority)
        Logging::Logger::instance()->logPriorityMessage(QString(), type, message);
    else
        Logging::Logger::instance()->logMessage(QString(), type, message);
}

} // namespace

Altera_Quartus_Parser::Altera_Quartus_Parser(QObject* parent)
    : QObject(parent)
    , d(new Altera_Quartus_ParserData)
{
    initAlteraQuartusResources();
    // Owned through d and deleted in the destructor, like the wizards and the actions.
    d->designConstructor = new TervalonCore::DesignConstructor;
    setObjectName(QStringLiteral("Altera Quartus Integration"));
    // Relies on the ContainedTasks values being consecutive, 1 to 8 here. A new task has to fall
    // within these two bounds and get a name in taskNameToString, or it is not registered or is
    // registered under an empty name.
    for (int task = ParsingQuartusTclScript; task <= ParsingDesignToQuartusProjectFile; ++task) {
        const QString name = taskNameToString(task);
        registerTask(new Core::Task(name, true, this), name);
    }
}

// The actions and the dialog have no Qt parent, so they are deleted by hand. Pointers that were
// never filled are null, which delete accepts. d itself goes last because the other pointers are
// read through it.
Altera_Quartus_Parser::~Altera_Quartus_Parser()
{
    delete d->actionReadAlteraQuartusProject;
    delete d->actionReadAlteraQuartusTclScript;
    delete d->actionCreateAlteraQuartusProject;
    delete d->actionCreateAlteraQuartusTclScript;
    delete d->outputOptionsDialog.data();
    // The script preprocessor is a page of the Tcl script wizard and goes with it.
    delete d->wizardTclScript;
    delete d->wizardProject;
    delete d->designConstructor;
    delete d;
}

QString Altera_Quartus_Parser::taskNameToString(int task)
{
    switch (task) {
    case ParsingQuartusTclScript: return QStringLiteral("Parsing Quartus Tcl Script");
    case GettingFilesFromQuartusTclScript: return QStringLiteral("Getting Files From Quartus Tcl Script");
    case GettingPropertiesFromQuartusTclScript: return QStringLiteral("Getting Properties From Quartus Tcl Script");
    case ParsingQuartusProjectFile: return QStringLiteral("Parsing Quartus Project File");
    case GettingFilesFromQuartusProjectFile: return QStringLiteral("Getting Files From Quartus Project File");
    case GettingPropertiesFromQuartusProjectFile:
        return QStringLiteral("Getting Properties From Quartus Project File");
    case ParsingDesignToQuartusProjectTclScript: return QStringLiteral("Parsing Design To Quartus Project Tcl Script");
    case ParsingDesignToQuartusProjectFile: return QStringLiteral("Parsing Design To Quartus Project File");
    default: return QString();
    }
}

// Maps each format name to its file suffix without a dot. The answer is the same for input, output
// and an empty category, since both formats can be read and written; another category or design
// type gets an empty map.
QMap<QString, QString> Altera_Quartus_Parser::supportedFormats(Core::CorvexaCategory category,
                                                               TervalonCore::DesignIdParameters parameters) const
{
    if (!designTypeServed(parameters))
        return {};
    if (category.isEmpty() || category == Core::CorvexaCategory(QLatin1String(TervalonCore::Constants::ACTIONS_INPUT_PARSERS))
        || category == Core::CorvexaCategory(QLatin1String(TervalonCore::Constants::ACTIONS_OUTPUT_PARSERS)))
        return {{tclScriptFormat(), QStringLiteral("tcl")}, {projectFormat(), QStringLiteral("qpf")}};
    return {};
}

QList<QAction*> Altera_Quartus_Parser::actions(Core::CorvexaCategory category,
                                               TervalonCore::DesignIdParameters parameters) const
{
    // Connecting the actions needs a non-const receiver, although creating them on demand leaves
    // this method const to its callers.
    auto* self = const_cast<Altera_Quartus_Parser*>(this);
    const QString import_note = QStringLiteral("Allows you to import a design directly from a %1.");
    const QString export_note = QStringLiteral("Allows you to create a %1 from your design.");
    // Each action is made once and the same pointer is handed out on later calls. Creation comes
    // before the design type check, so even a call that returns an empty list leaves the pointers
    // filled for action().
    if (!d->actionReadAlteraQuartusProject)
        d->actionReadAlteraQuartusProject = makeAction(projectFormat(), import_note.arg(projectFormat()), self,
                                                       &Altera_Quartus_Parser::handle_actionReadAlteraQuartusProject);
    if (!d->actionReadAlteraQuartusTclScript)
        d->actionReadAlteraQuartusTclScript =
            makeAction(tclScriptFormat(), import_note.arg(tclScriptFormat()), self,
                       &Altera_Quartus_Parser::handle_actionReadAlteraQuartusTclScript);
    if (!d->actionCreateAlteraQuartusProject)
        d->actionCreateAlteraQuartusProject =
            makeAction(projectFormat(), export_note.arg(projectFormat()), self,
                       &Altera_Quartus_Parser::handle_actionCreateAlteraQuartusProject);
    if (!d->actionCreateAlteraQuartusTclScript)
        d->actionCreateAlteraQuartusTclScript =
            makeAction(tclScriptFormat(), export_note.arg(tclScriptFormat()), self,
                       &Altera_Quartus_Parser::handle_actionCreateAlteraQuartusTclScript);
    if (!designTypeServed(parameters))
        return {};
    // An empty category asks for both directions: the two imports first, then the two exports.
    if (category.isEmpty())
        return {d->actionReadAlteraQuartusProject, d->actionReadAlteraQuartusTclScript,
                d->actionCreateAlteraQuartusProject, d->actionCreateAlteraQuartusTclScript};
    if (category == Core::CorvexaCategory(QLatin1String(TervalonCore::Constants::ACTIONS_INPUT_PARSERS)))
        return {d->actionReadAlteraQuartusProject, d->actionReadAlteraQuartusTclScript};
    if (category == Core::CorvexaCategory(QLatin1String(TervalonCore::Constants::ACTIONS_OUTPUT_PARSERS)))
        return {d->actionCreateAlteraQuartusProject, d->actionCreateAlteraQuartusTclScript};
    return {};
}

// Import and export actions of one format carry the same text, so the category decides which is
// meant. Unlike in actions(), an empty category matches neither and gives null. Nothing is created
// here: before the first call of actions() the result is null as well.
QAction* Altera_Quartus_Parser::action(Core::CorvexaCategory category, const QString& name) const
{
    const bool input = category == Core::CorvexaCategory(QLatin1String(TervalonCore::Constants::ACTIONS_INPUT_PARSERS));
    const bool output = category == Core::CorvexaCategory(QLatin1String(TervalonCore::Constants::ACTIONS_OUTPUT_PARSERS));
    if (name == projectFormat())
        return input ? d->actionReadAlteraQuartusProject : output ? d->actionCreateAlteraQuartusProject : nullptr;
    if (name == tclScriptFormat())
        return input ? d->actionReadAlteraQuartusTclScript : output ? d->actionCreateAlteraQuartusTclScript : nullptr;
    return nullptr;
}

Core::CorvexaCategory Altera_Quartus_Parser::outputParserCategory(const QString&) const
{
    return Core::CorvexaCategory(tr("Altera Design Tools"));
}

// The first property whose object name matches wins, so the order of the list matters when names
// repeat. Case is ignored: "family" finds "FAMILY". Entries whose property has been deleted
// meanwhile read as null and are skipped. An invalid QVariant means that no property matched.
QVariant Altera_Quartus_Parser::getPropertyValue(const QList<QPointer<DesignProperty>>& properties,
                                                 const QString& name) const
{
    for (const QPointer<DesignProperty>& property : properties) {
        if (property && property->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return property->value();
    }
    return QVariant();
}

// Same search over plain pointers. Null entries are skipped, but a deleted property cannot be
// recognised here, so the caller must keep the properties alive during the call.
QVariant Altera_Quartus_Parser::getPropertyValue(const QList<DesignProperty*>& properties, const QString& name) const
{
    for (DesignProperty* property : properties) {
        if (property && property->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return property->value();
    }
    return QVariant();
}

// Null before the first export and once the dialog is deleted, as QPointer clears itself. A dialog
// that was cancelled is still returned until the next export replaces it.
Altera_Quartus_OutputParserOptionsDialog* Altera_Quartus_Parser::outputOptionsDialog() const
{
    return d->outputOptionsDialog.data();
}

Altera_Quartus_OutputParserOptionsDialog* Altera_Quartus_Parser::exportChoices() const
{
    return d->runningExportDialog.data();
}

QStringList Altera_Quartus_Parser::lastParseErrors() const
{
    return d->parseErrors;
}

void Altera_Quartus_Parser::addParseError(const QString& error) const
{
    d->parseErrors.append(error);
}

QStringList Altera_Quartus_Parser::lastParseNotes() const
{
    return d->parseNotes;
}

bool Altera_Quartus_Parser::lastParseCancelled() const
{
    return d->parseCancelled;
}

void Altera_Quartus_Parser::addParseNote(const QString& warning, Core::Interfaces::ITask* task) const
{
    // The readers of one import read the same file: each thing is said once.
    if (d->parseNotes.contains(warning))
        return;
    // The comparison above is on the exact text, so a repeated note is kept out of the log as well
    // as out of the list.
    d->parseNotes.append(warning);
    logTo(task, QStringLiteral("Warning: ") + warning, Logging::Logger::Warning);
}

void Altera_Quartus_Parser::handle_actionCreateAlteraQuartusTclScript()
{
    handle_actionCreateExportFile(tclScriptFormat());
}

void Altera_Quartus_Parser::handle_actionCreateAlteraQuartusProject()
{
    handle_actionCreateExportFile(projectFormat());
}

void Altera_Quartus_Parser::handle_actionCreateExportFile(const QString& default_selection)
{
    TervalonCore::DesignManager* manager = TervalonCore::DesignManager::instance();
    const QList<IDesign*> designs = manager->activeDesigns();
    const QString none = QStringLiteral("No active designs are present to export. Select a design in the design "
                                        "list to export it.");
    // A command line run gets a log line in place of a message box, which would wait for someone
    // to close it.
    if (designs.isEmpty()) {
        if (Core::Questions::isCommandLine())
            logMessage(Logging::Logger::Error, none, true);
        else
            Core::Questions::information(nullptr, addinTitle(), none);
        return;
    }
    // The previous dialog goes when a new one replaces it; writers read the latest one.
    delete d->outputOptionsDialog.data();
    // Only the first active design is exported, even when several are active. The dialog has no
    // parent and outlives this method, held by d until the next export or the parser's destructor.
    auto* dialog = new Altera_Quartus_OutputParserOptionsDialog(designs.first(), default_selection, nullptr);
    d->outputOptionsDialog = dialog;
    if (dialog->exec() != QDialog::Accepted)
        return;
    const QString destination = dialog->getDestinationFilePath();
    ParserOptions options;
    options.setFlag(AddInputFileToDesign, dialog->addParsingFileToDesign());
    options.setFlag(AddInputFileFolderToDesign, dialog->addParsingFileFolderToDesign());
    options.setFlag(RelativeToOutput, dialog->makeFilesRelativeToOutput());
    // The type is read back from the dialog because default_selection is just the starting choice;
    // it decides the format written and whether the clipboard step below applies.
    const QString type = dialog->getOutputFileDescription();
    // The dialog's environment, property types and architecture hold for
    // this export alone; a build started later writes what it asks for.
    d->runningExportDialog = dialog;
    const bool written = parseDesignToFile(designs.first(), destination, type, dialog->designItemFlags(), options,
                                           nullptr);
    // Cleared before the result is looked at, so neither the failure path nor the success path
    // leaves exportChoices() pointing at this dialog.
    d->runningExportDialog = nullptr;
    if (!written) {
        // Told where the user looks, unless the user said "No" to it; what
        // was put back of an ended export is said as what was done.
        QStringList reasons = d->exportDeclined ? QStringList() : lastParseErrors();
        for (const QString& put_back : std::as_const(d->putBack))
            reasons.removeAll(put_back);
        FirmwareBase::reportFailedExport(addinTitle(), destination, reasons, d->putBack);
        return;
    }
    // What the export left out or kept aside is said here as the shell's
    // answer says it.
    QStringList notes = lastParseNotes();
    for (const QString& put_back : std::as_const(d->putBack))
        notes.removeAll(put_back);
    FirmwareBase::reportExported(addinTitle(), destination, notes, d->putBack);
    // From here on the export counts as done: a folder or file that cannot be opened is only
    // logged, and the remaining steps still run.
    if (dialog->checkOpenOutputPath()) {
        const QString folder = QFileInfo(destination).absolutePath();
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
            logMessage(Logging::Logger::Info, QStringLiteral("Successfully opened folder: %1").arg(folder));
        else
            logMessage(Logging::Logger::Error, QStringLiteral("Failed to open folder: %1").arg(folder));
    }
    if (dialog->checkOpenOutputFile()) {
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(destination)))
            logMessage(Logging::Logger::Info, QStringLiteral("Successfully opened file: %1").arg(destination));
        else
            logMessage(Logging::Logger::Error, QStringLiteral("Failed to open file: %1").arg(destination));
    }
    // Only a script can be run with Tcl's source command, so a project export leaves the clipboard
    // alone. Tcl splits a command at spaces, which is why the path goes through tclWord and is not
    // appended as it stands.
    if (type == tclScriptFormat() && dialog->checkCopyToClipboard()) {
        QGuiApplication::clipboard()->setText(QStringLiteral("source ") + FirmwareBase::tclWord(destination));
        logMessage(Logging::Logger::Info,
                   QStringLiteral("Copied Quartus script path and command to the clipboard. Path: ") + destination,
                   true);
    }
}

} // namespace Plugins
