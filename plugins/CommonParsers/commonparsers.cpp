/*
 * Builds the plug-in object and publishes its services. The constructor fills d, registers the
 * tasks and creates the actions; initialize later puts the listed service objects into the object
 * pool. An action's text is also its object name, and the import and export handlers hand that
 * name on as the format, so the texts chosen here steer which reader or writer runs. The tasks are
 * found again by name through namedTask.
 */
#include "commonparsers.h"

#include "commonparsersdata.h"

#include <corvexacore/contextmanager.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/task.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/lazyicon.h>

#include <QAction>
#include <QCoreApplication>
#include <QIcon>

namespace Plugins {

namespace {

// These names are lookup keys as well as labels. The archive run asks for its task with the
// literal "Archiving", so renaming a constant here means changing that literal too, or the run no
// longer finds its task.
const char kTaskArchiving[] = "Archiving";
const char kTaskOpeningArchive[] = "Opening Archive";
const char kTaskSaving[] = "Saving";
const char kTaskOpening[] = "Opening";

// The tags make Qt show the result as rich text. Both arguments go in unescaped, so a character
// such as < in a heading or description would be read as markup.
QString toolTip(const QString& heading, const QString& description)
{
    return heading + QStringLiteral("<br><br><span style=\"color: gray;\">") + description
        + QStringLiteral("</span>");
}

} // namespace

CommonParsers::CommonParsers(QObject* parent)
    : ExtensionSystem::IPlugin(parent)
    , d(std::make_unique<CommonParsersData>())
{
    setObjectName(pluginName());
    // The three objects are members of d, so the plug-in owns them; the list only refers to them
    // and must not be used to delete them.
    d->serviceObjects = {&d->viewExtensions, &d->propertyProvider, &d->tabProvider};
    createTasks();
    createActions();
}

// Defined here because the header only declares CommonParsersData, and unique_ptr needs the
// complete type to delete it.
CommonParsers::~CommonParsers() = default;

void CommonParsers::createTasks()
{
    for (const char* name : {kTaskArchiving, kTaskOpeningArchive, kTaskSaving, kTaskOpening})
        registerTask(new Core::Task(QLatin1String(name), true, this), QLatin1String(name));
}

// Returns null both when no task has this name and when the task found is not a Core::Task, so
// callers must test the result.
Core::Task* CommonParsers::namedTask(const QString& name) const
{
    Core::Interfaces::ITask* task = findTask(name);
    return task ? qobject_cast<Core::Task*>(task->objectBase()) : nullptr;
}

QAction* CommonParsers::createAction(const QString& text, QObject* parent, const QString& heading,
                                     const QString& description, const QString& icon)
{
    auto* action = new QAction(text, parent);
    // The handlers read this name back as the format for parseDesignFromFile and
    // parseDesignToFile. Changing an action's text therefore changes the format that is asked for.
    action->setObjectName(text);
    action->setToolTip(toolTip(heading, description));
    if (!icon.isEmpty())
        action->setIcon(CoreGui::lazyIcon(icon));
    return action;
}

void CommonParsers::registerCommand(QAction* action, const QString& id, const QList<int>& contexts)
{
    // When no command comes back, only the category is left unset; the action and its connection
    // stay as they are.
    CoreGui::Command* command = CoreGui::CorvexaApplication::actionManager()->registerAction(id, action, contexts);
    if (command)
        command->setCategory(Core::CorvexaCategory(tr("Designs")));
}

void CommonParsers::createActions()
{
    const QList<int> contexts{Core::CorvexaCoreApplication::contextManager()->standardContext()};
    // Read once, while the plug-in is constructed. The application name must be set before that,
    // since a later change does not reach the texts or the format names built from it.
    const QString app = QCoreApplication::applicationName();

    d->actionCreateEmptyDesign = createAction(
        tr("Create Empty Design"), nullptr, tr("Create New Design"),
        tr("Creates a new empty design which you can use as a starting point for new designs."), QString());
    connect(d->actionCreateEmptyDesign, &QAction::triggered, this, &CommonParsers::handle_actionCreateEmptyDesign);

    d->actionCreateDesignFromFolder = createAction(tr("Create Design From Folder"), nullptr,
                                                   tr("Create Design From Folder"),
                                                   tr("Creates a design from the contents of a folder."), QString());
    connect(d->actionCreateDesignFromFolder, &QAction::triggered, this,
            &CommonParsers::handle_actionCreateDesignFromFolder);

    d->actionCreateExampleDesign = createAction(
        tr("Generate Example Design"), nullptr, tr("Generate Example Design"),
        tr("Generates an example design for the selected design and design structure combination."), QString());
    connect(d->actionCreateExampleDesign, &QAction::triggered, this,
            &CommonParsers::handle_actionCreateExampleDesign);

    // With the application name "Abc" the text and object name become "Abc Design", and that is
    // the format the import handler passes on.
    d->actionImportDesign = createAction(app + tr(" Design"), this, tr("Import ") + app + tr(" Design File"),
                                         tr("Imports a %1 design file.").arg(app),
                                         QStringLiteral(":/icons/icon_22.ico"));
    connect(d->actionImportDesign, &QAction::triggered, this, &CommonParsers::handle_actionImportDesign);

    d->actionImportIpXactFile = createAction(tr("IP XACT Component"), this, tr("Import IP XACT component file"),
                                             tr("Imports a IP XACT component file."),
                                             QStringLiteral(":/icons/xml_icon_16x16.png"));
    connect(d->actionImportIpXactFile, &QAction::triggered, this, &CommonParsers::handle_actionImportIpXactFile);

    d->actionImportArchive = createAction(
        tr("Design Archive"), this, tr("Import Design Archive"),
        tr("Imports a configuration package or design archive that was created previously using this tool."),
        QStringLiteral(":/icons/config_output_16x16.png"));
    connect(d->actionImportArchive, &QAction::triggered, this, &CommonParsers::handle_actionImportArchive);

    d->actionExportDesign = createAction(
        app + tr(" Design"), this, tr("Create ") + app + tr(" Design File"),
        tr("Create a %1 design file that stores all your design's information. These files can be used to share "
           "designs between different people or projects.")
            .arg(app),
        QStringLiteral(":/icons/xml_icon_16x16.png"));
    connect(d->actionExportDesign, &QAction::triggered, this, &CommonParsers::handle_actionExportDesign);
    // Of the actions made here, only this one and the archive export are registered as commands;
    // the others are reached through their QAction alone.
    registerCommand(d->actionExportDesign, QStringLiteral("Design.CreateDesignFile"), contexts);

    d->actionExportArchive = createAction(
        tr("Design Archive"), this, tr("Create Design Archive"),
        tr("Allows you to create archives, or backup your design in a variety of output formats."),
        QStringLiteral(":/icons/config_output_16x16.png"));
    connect(d->actionExportArchive, &QAction::triggered, this, &CommonParsers::handle_actionExportArchive);
    registerCommand(d->actionExportArchive, QStringLiteral("Design.CreateArchive"), contexts);
}

bool CommonParsers::initialize(QString* errorString)
{
    Q_UNUSED(errorString)
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    // std::as_const keeps the range loop from detaching the shared list.
    for (const QPointer<QObject>& object : std::as_const(d->serviceObjects)) {
        // A guarded pointer turns null once its object is destroyed, so such an entry is skipped
        // instead of being registered.
        if (object)
            pool->registerObject(object);
    }
    return true;
}

bool CommonParsers::initializeDependencies(QString* errorString)
{
    Q_UNUSED(errorString)
    return true;
}

void CommonParsers::finalize()
{
    // The published objects stay in the object pool until the process ends.
}

} // namespace Plugins
