#include "plunify_parsers.h"

#include "plunify_manager.h"

#include <AlteraQuartusAddin/altera_quartus_manager.h>

#include <builds/tervalonprocess.h>
#include <creation/newdesignwizardpage.h>
#include <designs/designconstructor.h>
#include <interfaces/idesign.h>
#include <interfaces/parsercategories.h>
#include <manager/designmanager.h>
#include <repositories/repositorymanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/pathsafety.h>
#include <corvexacore/questions.h>
#include <corvexacore/task.h>
#include <corvexagui/taskmanagergui.h>
#include <corvexagui/widgetloggerengine.h>
#include <interfaces/extensionwidgetparameters.h>
#include <interfaces/iworkbench.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QWizard>
#include <QWizardPage>

namespace Plugins {

using Core::Interfaces::ITask;
using TervalonCore::DesignIdParameters;
using TervalonCore::NewDesignWizardPage;
using TervalonCore::Interfaces::IDesign;
using TervalonCore::Interfaces::IDesignParser;

namespace {

const char kTaskName[] = "Download Plunify Job";
const char kNamePrefix[] = "Plunify_Job_";

QString field(QWizard* wizard, NewDesignWizardPage::Field which)
{
    return wizard->field(NewDesignWizardPage::fieldString(which)).toString();
}

} // namespace

struct Plunify_ParsersData
{
    QAction* action = nullptr;
    QPointer<QWizard> wizard;
    NewDesignWizardPage* designPage = nullptr;
    TervalonCore::DesignConstructor constructor;
    QLineEdit* jobId = nullptr;
    QComboBox* backend = nullptr;
    QCheckBox* searchSubFolders = nullptr;
    QPlainTextEdit* structureIgnoreList = nullptr;
    QLineEdit* ignore = nullptr;
    QLineEdit* onlyAdd = nullptr;
    Core::Task* task = nullptr;
    QPointer<QObject> lastDesign;
    bool running = false;
};

Plunify_Parsers::Plunify_Parsers(QObject* parent)
    : QObject(parent)
    , d(new Plunify_ParsersData)
{
    d->task = new Core::Task(QLatin1String(kTaskName), true, this);
    registerTask(d->task, QLatin1String(kTaskName));
    d->action = new QAction(QStringLiteral("Download Plunify Job"));
    d->action->setObjectName(d->action->text());
    d->action->setIcon(QIcon(QStringLiteral(":/icons/plunify_logo_32x32.png")));
    d->action->setToolTip(d->action->text()
                          + QStringLiteral("<br><br><span style=\"color: gray;\">Downloads and opens the results of a "
                                           "Plunify job.</span>"));
    connect(d->action, &QAction::triggered, this, &Plunify_Parsers::handle_actionDownloadJob);
}

Plunify_Parsers::~Plunify_Parsers()
{
    delete d->wizard;
    delete d->action;
}

// The download is offered where designs are added ("Add Design"), for
// firmware designs: it makes one.
QMap<QString, QString> Plunify_Parsers::supportedNonFileParsers(Core::CorvexaCategory category,
                                                                DesignIdParameters parameters) const
{
    QMap<QString, QString> parsers;
    if (category == Core::CorvexaCategory(QLatin1String(TervalonCore::Constants::ACTIONS_INPUT_PARSERS))
        && (parameters.designTypeName.isEmpty() || parameters.designTypeName == QLatin1String("Firmware Design")))
        parsers.insert(d->action->text(), QStringLiteral("Downloads and opens the results of a Plunify job."));
    return parsers;
}

QAction* Plunify_Parsers::nonFileParserAction(Core::CorvexaCategory category, const QString& name) const
{
    if (category == Core::CorvexaCategory(QLatin1String(TervalonCore::Constants::ACTIONS_INPUT_PARSERS))
        && name == d->action->text())
        return d->action;
    return nullptr;
}

QAction* Plunify_Parsers::downloadAction() const
{
    return d->action;
}

QWizard* Plunify_Parsers::wizard() const
{
    return d->wizard;
}

IDesign* Plunify_Parsers::lastDesign() const
{
    return qobject_cast<IDesign*>(d->lastDesign.data());
}

void Plunify_Parsers::buildWizard(const DesignIdParameters& identity)
{
    d->wizard = new QWizard;
    d->wizard->setWindowTitle(QStringLiteral("Download Plunify Job Results"));

    auto* details = new QWizardPage;
    details->setTitle(QStringLiteral("Download Details"));
    auto* details_form = new QFormLayout(details);
    d->jobId = new QLineEdit(QStringLiteral("0"));
    d->jobId->setObjectName(QStringLiteral("jobIdEdit"));
    d->jobId->setValidator(new QIntValidator(0, 9999999, this));
    connect(d->jobId, &QLineEdit::textEdited, this, &Plunify_Parsers::updateDownloadJobDesignName);
    details_form->addRow(tr("&Job ID:"), d->jobId);
    d->backend = new QComboBox;
    d->backend->setObjectName(QStringLiteral("backendCombo"));
    d->backend->addItems({QStringLiteral("Altera"), QStringLiteral("Xilinx")});
    details_form->addRow(tr("&Backend:"), d->backend);

    DesignIdParameters named = identity;
    named.name = QLatin1String(kNamePrefix) + d->jobId->text();
    d->designPage = new NewDesignWizardPage(
        NewDesignWizardPage::FieldFlags(0x32F), tr("Design Details"), QString(), named, QString());

    auto* files = new QWizardPage;
    files->setTitle(QStringLiteral("Files To Add"));
    auto* files_layout = new QVBoxLayout(files);
    auto* form_holder = new QWidget;
    auto* files_form = new QFormLayout(form_holder);
    files_form->setContentsMargins(0, 0, 0, 0);
    d->onlyAdd = new QLineEdit;
    d->onlyAdd->setObjectName(QStringLiteral("onlyAddEdit"));
    d->onlyAdd->setPlaceholderText(QStringLiteral("For example: *.txt *.bin"));
    files_form->addRow(tr("&Only add these files:"), d->onlyAdd);
    d->ignore = new QLineEdit;
    d->ignore->setObjectName(QStringLiteral("ignoreEdit"));
    d->ignore->setPlaceholderText(QStringLiteral("For example: *.txt *.bin"));
    files_form->addRow(tr("&Ignore these files:"), d->ignore);
    if (const TervalonCore::DesignStructure* structure =
            TervalonCore::DesignStructureManager::instance()->designStructureWithName(identity.designStructureID)) {
        d->structureIgnoreList = new QPlainTextEdit(structure->ignoreList(false, true));
        d->structureIgnoreList->setReadOnly(true);
        files_form->addRow(tr("&Ignored by design structure ") + QLatin1Char('"') + identity.designStructureID
                               + QLatin1Char('"'),
                           d->structureIgnoreList);
    }
    files_layout->addWidget(form_holder);
    // The download folder is searched on its own; the choice is kept for a
    // later version that offers it.
    d->searchSubFolders = new QCheckBox(QStringLiteral("Search all sub folders"), files);
    d->searchSubFolders->setChecked(true);
    d->searchSubFolders->hide();

    d->wizard->addPage(details);
    d->wizard->addPage(d->designPage);
    d->wizard->addPage(files);
}

void Plunify_Parsers::updateDownloadJobDesignName(const QString& job_id)
{
    if (!d->wizard)
        return;
    const QString name_field = NewDesignWizardPage::fieldString(NewDesignWizardPage::FieldDesignName);
    if (d->wizard->field(name_field).toString().startsWith(QLatin1String(kNamePrefix), Qt::CaseInsensitive))
        d->wizard->setField(name_field, QLatin1String(kNamePrefix) + job_id);
}

void Plunify_Parsers::handle_actionDownloadJob()
{
    // The client runs inside this slot with the event loop turning.
    if (d->running) {
        ITask::logMessageToTask(QStringLiteral("A Plunify job download is already running; a second one is refused."),
                                nullptr, Logging::Logger::Warning);
        return;
    }
    // Job results are the output of a firmware design's vendor flow.
    DesignIdParameters identity(QStringLiteral("Firmware Design"), QStringLiteral("HDL Design"));
    if (!d->wizard) {
        buildWizard(identity);
    } else {
        d->wizard->restart();
        identity.name = QLatin1String(kNamePrefix) + d->jobId->text();
        d->designPage->updateDesignIdParameters(identity);
    }
    if (d->wizard->exec() != QDialog::Accepted)
        return;
    d->running = true;
    d->action->setEnabled(false);
    download(identity);
    d->action->setEnabled(true);
    d->running = false;
}

void Plunify_Parsers::download(DesignIdParameters identity)
{
    d->lastDesign = nullptr;
    Core::Task* task = isTaskActive(QLatin1String(kTaskName)) ? d->task : nullptr;
    // The download logs into a log window of its own, docked under the new
    // design once it exists. The window of an earlier download went with its
    // design when that was closed: a new one takes its place.
    if (task) {
        auto* engine = qobject_cast<CoreGui::WidgetLoggerEngine*>(task->loggerEngine());
        if (engine && !engine->getWidget()) {
            task->setLoggerEngine(nullptr);
            engine->deleteLater();
        }
        CoreGui::TaskManagerGui::instance()->assignLoggerEngineToTask(task, 0);
    }
    if (task)
        task->startTask(-1, QString(), Logging::Logger::Info);
    const auto log = [task](const QString& message, Logging::Logger::MessageType type) {
        ITask::logMessageToTask(message, task, type);
    };
    const auto finish = [task](ITask::TaskResult result) {
        if (task) {
            task->setCanStop(false);
            task->completeTask(result, QString(), result == ITask::TaskFailed ? Logging::Logger::Error
                                                                                : Logging::Logger::Info);
        }
    };
    const auto refuse = [&](const QString& message) {
        log(message, Logging::Logger::Error);
        Core::Questions::critical(nullptr, QStringLiteral("Plunify Addin"), message);
        finish(ITask::TaskFailed);
    };

    QWizard* wizard = d->wizard;
    identity.vendor = field(wizard, NewDesignWizardPage::FieldDesignVendor);
    identity.library = field(wizard, NewDesignWizardPage::FieldDesignLibrary);
    identity.name = field(wizard, NewDesignWizardPage::FieldDesignName);
    identity.version = field(wizard, NewDesignWizardPage::FieldDesignVersion);
    identity.designTypeName = field(wizard, NewDesignWizardPage::FieldDesignTypeName);
    identity.designStructureID = field(wizard, NewDesignWizardPage::FieldDatabaseName);
    const QString folder = QDir::cleanPath(field(wizard, NewDesignWizardPage::FieldWorkingFolderPath).trimmed());
    identity.workingFolderPath = folder;

    // Everything that can be checked is checked before a folder or a file is
    // made: the project is written as <folder>/<name>.qpf, so the name must
    // stay a name.
    if (d->backend->currentText() != QLatin1String("Altera")) {
        refuse(QStringLiteral("Downloading jobs of the \"%1\" backend is not supported; only \"Altera\" jobs can be "
                              "downloaded.")
                   .arg(d->backend->currentText()));
        return;
    }
    QString error;
    if (!Core::PathSafety::isSafeFileName(identity.name, &error)) {
        refuse(QStringLiteral("The design name \"%1\" cannot name the project file: %2").arg(identity.name, error));
        return;
    }
    if (folder.isEmpty() || folder == QLatin1String(".") || QDir(folder).isRoot() || QDir::isRelativePath(folder)) {
        refuse(QStringLiteral("The download folder \"%1\" cannot be used: give an absolute folder that is not the "
                              "file-system root.")
                   .arg(folder));
        return;
    }
    Altera_Quartus_Manager* quartus = Altera_Quartus_Manager::instance();
    const QString environment = quartus->activeEnvironmentName();
    const QString tools = quartus->findExePathForEnvironment(environment, 0);
    if (environment.isEmpty() || tools.isEmpty() || tools == Altera_Quartus_Manager::unknownEnvironment()) {
        refuse(QStringLiteral("No Quartus environment is active (\"%1\"): choose one under Altera Quartus "
                              "Integration in the settings.")
                   .arg(environment));
        return;
    }
    const QString program = tools + QStringLiteral("quartus_sh");
    const QString script = Plunify_Manager::instance()->activeClientScriptPath(QStringLiteral("Quartus"), &error);
    if (script.isEmpty()) {
        refuse(error);
        return;
    }

    if (QFileInfo::exists(folder)) {
        Core::Question question;
        question.icon = QMessageBox::Question;
        question.title = QStringLiteral("Plunify Addin");
        question.text = QStringLiteral("The download path already exists.");
        question.detailedText = QStringLiteral("Path: ") + folder;
        question.informativeText = QStringLiteral("Its files are kept and the downloaded files are added to them. "
                                                  "Do you want to download into it?");
        question.buttons = QMessageBox::Yes | QMessageBox::No;
        question.defaultButton = QMessageBox::Yes;
        if (Core::Questions::ask(question).button != QMessageBox::Yes) {
            finish(ITask::TaskFailed);
            return;
        }
    } else {
        while (!QDir().mkpath(folder)) {
            Core::Question question;
            question.icon = QMessageBox::Question;
            question.title = QStringLiteral("Plunify Addin");
            question.text = QStringLiteral("The download path could not be created.");
            question.detailedText = QStringLiteral("Path: ") + folder;
            question.informativeText = QStringLiteral("What do you want to do?");
            question.buttons = QMessageBox::Retry | QMessageBox::Cancel;
            // Without a user to fix the folder, retrying would never end.
            question.defaultButton = QMessageBox::Cancel;
            if (Core::Questions::ask(question).button != QMessageBox::Retry) {
                finish(ITask::TaskFailed);
                return;
            }
        }
    }

    IDesign* design = d->constructor.createEmptyDesign(
        identity, &error, IDesignParser::NestedOperation, nullptr, true, false);
    if (!d->constructor.validateConstructedDesign(
            design, task, error, IDesignParser::DefaultOpenOptions)) {
        finish(ITask::TaskFailed);
        return;
    }
    design->setWorkingFolderPath(folder, false, IDesign::UseFolderAsIs, false, false, nullptr);
    log(tr("Successfully created a new design."), Logging::Logger::Info);
    TervalonCore::DesignManager* designs = TervalonCore::DesignManager::instance();
    if (!designs->addDesign(design, false, nullptr)) {
        log(tr("The design add process did not complete successfully."), Logging::Logger::Error);
        delete design;
        finish(ITask::TaskFailed);
        return;
    }
    d->lastDesign = design->objectBase();
    // The download's log shows in the bottom pane of the Designs and Editing
    // modes under the new design's id.
    TervalonCore::Interfaces::IWorkbench* workbench = TervalonCore::Interfaces::IWorkbench::instance();
    auto* engine = task ? qobject_cast<CoreGui::WidgetLoggerEngine*>(task->loggerEngine()) : nullptr;
    if (engine && engine->getWidget() && workbench) {
        workbench->addExtensionWidget(TervalonCore::ExtensionWidgetParameters(
            design->designId(QStringLiteral(".")), engine->getWidget(),
            TervalonCore::ExtensionWidgetParameters::Bottom, workbench->designBasedExtensionModes()));
    }

    const QString project =
        Core::FileUtils::toNativeSeparators(folder + QDir::separator() + identity.name + QStringLiteral(".qpf"));
    log(QStringLiteral("Creating .qpf file at: ") + project, Logging::Logger::Info);
    if (!designs->parseDesignToFile(design, project, QString(), TervalonCore::ItemFiles,
            IDesignParser::SilentParsing, task)) {
        log(QStringLiteral("Failed to parse design to .qpf file at: ") + project, Logging::Logger::Error);
        finish(ITask::TaskFailed);
        return;
    }
    log(QStringLiteral("Successfully created Quartus project file at: ") + project, Logging::Logger::Info);

    TervalonCore::TervalonProcess client(QStringLiteral("Plunify FPGAAccel Execution"), true, true, nullptr);
    client.setTaskType(ITask::TaskLocal);
    if (task) {
        client.setParentTask(task);
        task->setCanStop(true);
    }
    // Whatever the client writes beside the project stays in the download folder.
    client.process()->setWorkingDirectory(folder);
    const QStringList arguments{QStringLiteral("-t"),  script,
                                QStringLiteral("-project"), project,
                                QStringLiteral("-op"), QStringLiteral("download"),
                                QStringLiteral("-jobid"), d->jobId->text()};
    if (!client.startProcess(program, arguments, QIODevice::ReadWrite, 30000)) {
        log(QStringLiteral("Failed to launch quartus_sh in the specified Quartus environment, expected at: ") + program,
            Logging::Logger::Error);
        finish(ITask::TaskFailed);
        return;
    }
    // Sleeps in an event loop until the client has ended; a stop of the
    // download task ends the client.
    QMetaObject::Connection stop;
    if (task)
        stop = connect(task, &Core::Task::stopTaskRequest, &client, &TervalonCore::TervalonProcess::stopProcess);
    client.waitForDone(-1, QEventLoop::AllEvents);
    disconnect(stop);
    if (task)
        client.removeParentTask();
    const QProcess* process = client.process();
    QString failure;
    if (client.state() == ITask::TaskStopped)
        failure = QStringLiteral("The Plunify job download was stopped; no files were added to the design.");
    else if (process->exitStatus() == QProcess::CrashExit)
        failure = QStringLiteral("The Plunify client crashed; no files were added to the design: ") + program;
    else if (process->exitCode() != 0)
        failure = QStringLiteral("The Plunify client exited with code %1; no files were added to the design: %2")
                      .arg(process->exitCode())
                      .arg(program);
    if (!failure.isEmpty()) {
        log(failure, Logging::Logger::Error);
        finish(ITask::TaskFailed);
        return;
    }

    design->startProcessingCycle();
    QString add_error;
    if (!d->constructor.createDesignFromFolder(folder, identity, false, d->onlyAdd->text(),
            d->ignore->text(), &add_error,
            IDesignParser::SilentParsing | IDesignParser::NestedOperation, task, design, true)) {
        Core::Question question;
        question.icon = QMessageBox::Critical;
        question.title = tr("Failed To Add Results To Design");
        question.text = tr("The downloaded files could not be added to your new design.");
        question.detailedText = add_error;
        Core::Questions::ask(question);
        log(add_error, Logging::Logger::Error);
        design->endProcessingCycle(true);
        finish(ITask::TaskFailed);
        return;
    }
    QString save_error;
    if (design->saveDesign(&save_error))
        TervalonCore::RepositoryManager::instance()->addRepositoryItemFromFile(design->designFilePath());
    else
        log(save_error, Logging::Logger::Error);
    design->endProcessingCycle(true);
    finish(save_error.isEmpty() ? ITask::TaskResultDependantOnLog : ITask::TaskFailed);
}

} // namespace Plugins
