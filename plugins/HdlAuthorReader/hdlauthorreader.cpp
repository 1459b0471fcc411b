/*
 * Connects the workbench with HDL Author in both directions. On the way in,
 * inspectCommandLineArguments() checks the hand-over, collects candidates, lets chooseCandidate()
 * settle on one and passes its file to the design manager. On the way out,
 * handle_action_createOutputFile() asks for a destination for an active design, and
 * writeProjectFile() writes the file and then adds it to that design. Refusals of a hand-over go
 * to the log in command-line style and to a message box otherwise. Both directions need the
 * firmware plug-in, which initializeDependencies() checks for.
 */
#include "hdlauthorreader.h"

#include "hdlauthorhandover.h"
#include "outputparseroptionsdialog.h"

#include <FirmwareBase/firmwaredesign.h>
#include <FirmwareBase/firmwaredesignmanager.h>

#include <items/itemnames.h>
#include <manager/designmanager.h>

#include <corvexacore/questions.h>
#include <corvexacore/safefilewriter.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/helpmanager.h>
#include <extensionsystem/extensionsystemcore.h>
#include <logging/logger.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWizard>
#include <QWizardPage>

using Logging::Logger;
using TervalonCore::DesignManager;
using TervalonCore::Interfaces::IDesign;

// Q_INIT_RESOURCE cannot be used inside a namespace, which is why this function stands outside
// Plugins.
static void initHdlAuthorResources()
{
    Q_INIT_RESOURCE(hdlauthorreader);
#ifdef TRV_HDL_AUTHOR_HELP
    // The help pages exist only in builds with this macro, so initialize() tests for the
    // collection before it registers it.
    Q_INIT_RESOURCE(hdlauthorreader_help);
#endif
}

namespace Plugins {

namespace {

const char kIcon[] = ":/icons/hdl_author_icon_16x16.png";
const char kTitle[] = "Mentor Graphics HDL Author Plugin";

void logMessage(Logger::MessageType type, const QString& text)
{
    Logger::instance()->logMessage(QString(), type, text);
}

bool commandLineStyle()
{
    return DesignManager::instance()->executionStyle() == DesignManager::CommandLineExecution;
}

} // namespace

HdlAuthorReader::HdlAuthorReader()
{
    // Comes first so that the ":/" paths used by this class, the icon and the help collection, can
    // be resolved from here on.
    initHdlAuthorResources();
    setObjectName(pluginName());
}

HdlAuthorReader::~HdlAuthorReader() = default;

void HdlAuthorReader::report(const QString& title, const QString& text, const QString& detailed) const
{
    Core::Question question;
    question.icon = QMessageBox::Critical;
    question.title = title;
    question.text = text;
    question.detailedText = detailed;
    Core::Questions::ask(question);
}

void HdlAuthorReader::reportNothingToImport(const QString& library, const QString& unit,
                                            const QString& expected) const
{
    // The return keeps a command-line run from reaching the message box below. The expected path
    // appears only in the box's details, not in this log line.
    if (commandLineStyle()) {
        logMessage(Logger::Warning,
                   tr("Application launched from HDL Author. Input arguments point to design unit \"%1\" in library "
                      "\"%2\". This design unit does not have any recognized import files generated for it yet and "
                      "will therefore not be imported.")
                       .arg(unit, library));
        return;
    }
    // expected is empty when no candidate was found, since there is then no single path to name;
    // it is filled when a chosen candidate's script is missing.
    report(tr("Can't Find HDL Author Output Script"),
           tr("HDL Author input arguments point to design unit \"%1\" in library \"%2\".<br><br>This design unit does "
              "not have any recognized import files generated for it yet. It cannot be imported.")
               .arg(unit, library),
           expected.isEmpty() ? QString() : tr("Expected location: %1").arg(expected));
}

// Without anyone to ask (the command line, no screen) the preselected first
// candidate is taken, as the wizard's default button would.
QString HdlAuthorReader::chooseCandidate(const QString& unit, const QStringList& candidates) const
{
    const QString title = tr("Importing Design: ") + unit;
    // first() needs a list with at least one entry; inspectCommandLineArguments() returns before
    // this call when there is none.
    if (Core::Questions::isCommandLine() || Core::Questions::isHeadless()) {
        logMessage(Logger::Info, title + QStringLiteral(": ") + candidates.first() + QStringLiteral(" [no one to ask]"));
        return candidates.first();
    }
    // The wizard lives on the stack and owns the page, which in turn owns the label and list
    // widgets through its layout. None of them needs a delete, and the list can still be read
    // after exec() because the wizard is not yet destroyed.
    QWizard wizard;
    wizard.setWindowTitle(title);
    wizard.setWindowIcon(QIcon(QLatin1String(kIcon)));
    // With a single page the wizard's finish button is its only way forward, so this one takes the
    // import's name.
    wizard.setButtonText(QWizard::FinishButton, tr("&Import"));
    auto* page = new QWizardPage;
    page->setTitle(title);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QString()));
    layout->addWidget(new QLabel(tr("Available architectures:")));
    auto* list = new QListWidget;
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->addItems(candidates);
    list->setCurrentRow(0);
    layout->addWidget(list);
    wizard.addPage(page);
    // The empty string stands for a cancelled choice. It cannot be mistaken for a candidate, as
    // each of those begins with a vendor label.
    if (wizard.exec() != QDialog::Accepted)
        return QString();
    return list->currentItem() ? list->currentItem()->text() : candidates.first();
}

bool HdlAuthorReader::inspectCommandLineArguments(const QStringList& arguments)
{
    if (!HdlAuthorHandOver::isHandOver(arguments))
        return false;
    logMessage(Logger::Debug, tr("HDL Author Reader plugin found command line arguments to parse."));
    // Position 0 is the program, 1 and 3 are the switches. isHandOver() has made sure of five
    // arguments, so both reads are in range.
    const QString library = arguments.at(2);
    const QString unit = arguments.at(4);
    // The names become folder names below the repository: nothing may lead
    // out of it, and without a repository there is nowhere to look.
    if (!HdlAuthorHandOver::isPlainName(library) || !HdlAuthorHandOver::isPlainName(unit)) {
        const QString text = tr("HDL Author input arguments name the design unit \"%1\" in library \"%2\". A library "
                                "or design unit name cannot be empty or name a folder (\"/\", \"\\\", \"..\"): "
                                "nothing is imported.")
                                 .arg(unit, library);
        if (commandLineStyle())
            logMessage(Logger::Error, text);
        else
            report(tr("Invalid HDL Author Arguments"), text);
        return true;
    }
    // Read at each hand-over rather than kept, so a repository set in the meantime counts when the
    // import is started again.
    const QString repository = FirmwareBase::FirmwareDesignManager::instance()->pathFirmwareRepository();
    if (repository.trimmed().isEmpty()) {
        const QString text = tr("HDL Author input arguments point to design unit \"%1\" in library \"%2\", but no "
                                "firmware repository is set. Set it on the \"Firmware Designs\" settings page and "
                                "start the import again.")
                                 .arg(unit, library);
        if (commandLineStyle())
            logMessage(Logger::Error, text);
        else
            report(tr("No Firmware Repository"), text);
        return true;
    }
    const QStringList candidates = HdlAuthorHandOver::candidates(repository, library, unit);
    if (candidates.isEmpty()) {
        // No folder matched, so there is no expected location to show.
        reportNothingToImport(library, unit, QString());
        return true;
    }
    const QString chosen = chooseCandidate(unit, candidates);
    if (chosen.isEmpty())
        return false;
    QString parser;
    // Fills parser as well, so it has to run before addDesignFromFile(): a Quartus script gets its
    // parser's name, an ISE script leaves it empty.
    const QString path = HdlAuthorHandOver::importFile(repository, library, unit, chosen, &parser);
    // A candidate only promises some .prj file in its folder. For unit Fir a folder holding just
    // old.prj is offered, but the path asks for Fir.prj; the user is then told which file was
    // expected.
    if (!QFileInfo(path).isFile()) {
        reportNothingToImport(library, unit, path);
        return true;
    }
    logMessage(Logger::Info,
               tr("Application launched from HDL Author. Input arguments point to design unit \"%1\" in library "
                  "\"%2\". This design unit will be added to your list of open design. The input file for this unit "
                  "was found at location: %3")
                   .arg(unit, library, path));
    DesignManager::instance()->addDesignFromFile(path, parser, TervalonCore::AllDesignItems,
                                                 IDesignParser::DefaultOpenOptions, nullptr, true);
    return true;
}

// Works in two stages: up to the test of reason nothing but the write has happened, and after it
// the file exists and the remaining steps only open, log and add it. Their failures are logged and
// do not change the result.
bool HdlAuthorReader::writeProjectFile(IDesign* design, const QString& path, const QString& version,
                                       bool open_folder, bool open_file, QString* error)
{
    // A null design ends up as a null firmware and so in the first refusal, which is why design
    // can be used without another test further down. The cast goes through objectBase() because
    // qobject_cast needs a QObject.
    auto* firmware = design ? qobject_cast<FirmwareBase::FirmwareDesign*>(design->objectBase()) : nullptr;
    QString reason;
    QString linkNote;
    // Each refusal works by filling reason. A new check added to this chain must do the same, or
    // the code below takes the file as written.
    if (!firmware) {
        reason = tr("Only firmware designs have an HDL Author project file.");
    } else if (path.trimmed().isEmpty()) {
        reason = tr("No destination was given for the HDL Author project file.");
    } else {
        const QString text = HdlAuthorProjectFile::text(
            firmware->firmwareLibraries(), FirmwareBase::FirmwareDesignManager::instance()->pathFirmwareRepository(),
            version);
        // The writer makes the folder; a failed write keeps an older file.
        Core::SafeFileWriter::writeFile(path, text.toUtf8(), &reason, Core::SafeFileWriter::ReplaceLink, &linkNote);
    }
    // The reason decides, not the writer's return value. The caller's error text is set only on
    // this path and is left untouched on success.
    if (!reason.isEmpty()) {
        const QString message = tr("Failed to create output file. Path: %1. %2").arg(path, reason);
        logMessage(Logger::Error, message);
        if (error)
            *error = message;
        return false;
    }
    // Logged only once the write has succeeded; after a failure the note is dropped and the error
    // stands alone.
    if (!linkNote.isEmpty())
        logMessage(Logger::Info, linkNote + QLatin1Char('.'));
    // absolutePath() resolves a relative path against the current folder and leaves off the file
    // name: /out/fir.hdp gives /out.
    const QString folder = QDir::fromNativeSeparators(QFileInfo(path).absolutePath());
    if (open_folder) {
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
            logMessage(Logger::Info, tr("Successfully opened folder: %1").arg(folder));
        else
            logMessage(Logger::Error, tr("Failed to open folder: %1").arg(folder));
    }
    if (open_file) {
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            logMessage(Logger::Info, tr("Successfully opened file: %1").arg(path));
        else
            logMessage(Logger::Error, tr("Failed to open file: %1").arg(path));
    }
    logMessage(Logger::Info, tr("Successfully created output file. Path: ") + path);
    // A file the design already references stays as it is, as before; one
    // whose path the design file cannot hold is said to stay out.
    const QString unholdable = TervalonCore::ItemNames::additionRefusal(path);
    if (unholdable.isEmpty())
        design->addDesignFile(path, QString(), nullptr, true, QString(), false);
    else
        logMessage(Logger::Warning, unholdable);
    return true;
}

// Runs once over the active designs, with a dialog for each firmware design it reaches. Files
// written for earlier designs stay when a later one is cancelled.
void HdlAuthorReader::handle_action_createOutputFile()
{
    const QList<IDesign*> designs = DesignManager::instance()->activeDesigns();
    if (designs.isEmpty()) {
        const QString text = tr("No active designs are present to export. Select a design in the design list to "
                                "export it.");
        if (commandLineStyle()) {
            Logger::instance()->logPriorityMessage(QString(), Logger::Error, text);
        } else {
            Core::Question question;
            question.title = QLatin1String(kTitle);
            question.text = text;
            Core::Questions::ask(question);
        }
        return;
    }
    for (IDesign* design : designs) {
        if (!qobject_cast<FirmwareBase::FirmwareDesign*>(design->objectBase()))
            return;
        // Made anew in each round, so path, version and the two open choices are read from this
        // design's own dialog.
        OutputParserOptionsDialog dialog;
        // Cancelling skips only this design and goes on to the next; an empty path does the same.
        if (dialog.exec() != QDialog::Accepted)
            continue;
        const QString path = dialog.destinationPath();
        if (path.isEmpty())
            continue;
        // The tests run from left to right, so the question appears only for a file that exists
        // and only outside command-line style. In command-line style an existing file is replaced
        // without asking.
        if (QFileInfo::exists(path) && !commandLineStyle()
            && Core::Questions::question(nullptr, QLatin1String(kTitle),
                                         tr("Output file already exists. Do you want to overwrite it?."),
                                         QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
                   == QMessageBox::No)
            return;
        // The result and the error text are not needed here: writeProjectFile() logs its own
        // failure, and the loop goes on with the next design.
        writeProjectFile(design, path, dialog.version(), dialog.checkOpenOutputPath(), dialog.checkOpenOutputFile());
    }
}

// Succeeds in any case; a missing help collection just means that nothing is registered.
bool HdlAuthorReader::initialize(QString* errorString)
{
    Q_UNUSED(errorString)
    // The program opens the help collection once every plug-in is loaded.
    if (QFile::exists(helpCollection()))
        CoreGui::CorvexaApplication::helpManager()->registerFile(helpCollection(), false);
    return true;
}

QString HdlAuthorReader::helpCollection()
{
    return QStringLiteral(":/docs/HdlAuthorPlugin.qch");
}

bool HdlAuthorReader::initializeDependencies(QString* errorString)
{
    // Must match the other plug-in's name to the letter, as the lookup is case-sensitive. The
    // import needs that plug-in's repository path, and the export its design type and libraries.
    const QString firmware = QStringLiteral("Firmware Base Plugin");
    if (ExtensionSystem::ExtensionSystemCore::instance()->activePlugins().contains(firmware, Qt::CaseSensitive))
        return true;
    // Appended, so that text already in the caller's string is kept; the pointer may be null.
    if (errorString)
        *errorString += tr("Failed to find \"%1\" plugin dependency.").arg(firmware);
    return false;
}

void HdlAuthorReader::finalize()
{
}

} // namespace Plugins
