#include "commands.h"

#include <corvexagui/corvexaapplication.h>
#include <projectmanagement/projectmanager.h>

#include <QDir>

// "project": the workbench's project file through the framework's project
// manager. Checks come first; only the calls that change the project run
// inside the script execution bracket.
namespace TclScripting {

// The subcommands of "project" with what each does; also what "help project" shows.
QMap<QString, QString> projectSubcommands()
{
    QMap<QString, QString> usage;
    usage.insert(QStringLiteral("close"), QStringLiteral("Close the current open project"));
    usage.insert(QStringLiteral("name"), QStringLiteral("Returns the name of the open project"));
    usage.insert(QStringLiteral("new"), QStringLiteral("Create a new project"));
    usage.insert(QStringLiteral("open path"), QStringLiteral("Open the project at \"path\""));
    usage.insert(QStringLiteral("path"), QStringLiteral("Returns the path of the open project"));
    usage.insert(QStringLiteral("projects_path"), QStringLiteral("Returns the projects path of the application"));
    usage.insert(QStringLiteral("save"), QStringLiteral("Save the current project"));
    usage.insert(QStringLiteral("save path"), QStringLiteral("Save the project to the file specified by \"path\""));
    return usage;
}

namespace {

using ProjectManagement::ProjectManager;

QString projectUsage(const QString& commandWord)
{
    const QMap<QString, QString> usage = projectSubcommands();
    return QStringLiteral("Usage: %1 args\n").arg(commandWord) + prepareUsageMessage(usage);
}

// Runs a change to the project inside the bracket and answers with the text
// that matches its outcome; the manager's reason follows a failure.
template<class Change>
int changeProject(Tcl_Interp* interp, Change change, const QString& success, const QString& failure)
{
    QString error;
    initExec();
    const bool done = change(&error);
    finalizeExec();
    if (done)
        return answer(interp, success, TCL_OK);
    return answer(interp, error.isEmpty() ? failure : failure + QLatin1Char('\n') + error, TCL_ERROR);
}

QString projectsPath(ProjectManager* projects)
{
    const QString custom = projects->customProjectsPath();
    if (!custom.isEmpty())
        return custom;
    return QDir::toNativeSeparators(CoreGui::CorvexaApplication::applicationSessionPath()
                                    + QStringLiteral("/Projects"));
}

int saveProject(Tcl_Interp* interp, int argc, const char* argv[], ProjectManager* projects)
{
    if (!projects->currentProject())
        return answer(interp,
                      QStringLiteral("There is no project open at the moment, will not attempt to save it"),
                      TCL_ERROR);
    if (argc == 2) {
        if (projects->currentProjectFileName().isEmpty())
            return answer(interp,
                          QStringLiteral("The current project does not have a file name associated with it. "
                                         "Use \"project save path\" instead"),
                          TCL_ERROR);
        return changeProject(
            interp, [projects](QString* error) { return projects->saveProject(QString(), error); },
            QStringLiteral("Successfully saved open project"), QStringLiteral("Failed to save open project"));
    }
    if (argc == 3) {
        const QString path = commandWord(argv, 2);
        return changeProject(
            interp, [projects, path](QString* error) { return projects->saveProject(path, error); },
            QStringLiteral("Successfully saved project"), QStringLiteral("Failed to save project"));
    }
    return answer(interp, projectUsage(commandWord(argv, 0)), TCL_ERROR);
}

} // namespace

int CallProject(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
    Tcl_ResetResult(interp);
    ProjectManager* projects = ProjectManager::instance();
    const QString sub = argc > 1 ? commandWord(argv, 1) : QString();
    const QString noProject = QStringLiteral("There is no project open at the moment");
    if (sub == QLatin1String("name")) {
        if (!projects->currentProject())
            return answer(interp, noProject, TCL_ERROR);
        return answer(interp, projects->currentProjectName(), TCL_OK);
    }
    if (sub == QLatin1String("projects_path"))
        return answer(interp, projectsPath(projects), TCL_OK);
    if (sub == QLatin1String("path")) {
        if (!projects->currentProject())
            return answer(interp, noProject, TCL_ERROR);
        return answer(interp, projects->currentProjectFileName(), TCL_OK);
    }
    if (sub == QLatin1String("close")) {
        if (!projects->currentProject())
            return answer(interp, noProject + QStringLiteral(", will not attempt to close it"), TCL_ERROR);
        return changeProject(
            interp, [projects](QString* error) { return projects->closeProject(error); },
            QStringLiteral("Successfully closed current project"), QStringLiteral("Failed to close current project"));
    }
    if (sub == QLatin1String("new"))
        return changeProject(
            interp, [projects](QString*) { return projects->newProject(); },
            QStringLiteral("Successfully created new project"), QStringLiteral("Failed to create new project"));
    if (sub == QLatin1String("open") && argc == 3) {
        const QString path = commandWord(argv, 2);
        return changeProject(
            interp, [projects, path](QString* error) { return projects->openProject(path, error); },
            QStringLiteral("Successfully opened project"), QStringLiteral("Failed to open project"));
    }
    if (sub == QLatin1String("save"))
        return saveProject(interp, argc, argv, projects);
    return answer(interp, projectUsage(argc > 0 ? commandWord(argv, 0) : QString()), TCL_ERROR);
}

} // namespace TclScripting
