#include "commands.h"
#include "itemcommands.h"

#include <builds/buildconfiguration.h>
#include <builds/buildstepproperty.h>
#include <builds/buildsteppropertymanager.h>
#include <interfaces/idesign.h>

#include <corvexacore/fileutils.h>

#include <QDir>

// "builds" chooses the active build configuration of the active design;
// "build" reads and changes that configuration.
namespace TclScripting {

// The subcommands of "build" with what each does; also what "help build" shows.
QMap<QString, QString> buildSubcommands()
{
    QMap<QString, QString> usage;
    const auto add = [&usage](const char* key, const char* description) {
        usage.insert(QLatin1String(key), QLatin1String(description));
    };
    add("get run_state", "Gets the state of the build configuration");
    add("get target_path", "Gets the target path of the configuration");
    add("macros get name", "Get the value of the specified macro");
    add("macros list", "Lists all macros in the configuration");
    add("refresh", "Refreshes the build configuration");
    add("run 'all_steps",
        "Executes the build. By default only outdated steps are executed, but all_steps allows all steps to be "
        "executed");
    add("set target_path path", "Sets the target path of the configuration");
    add("steps list", "Lists all steps in the configuration");
    return usage;
}

// The subcommands of "builds" with what each does; also what "help builds" shows.
QMap<QString, QString> buildsSubcommands()
{
    QMap<QString, QString> usage;
    usage.insert(QStringLiteral("list"), QStringLiteral("List all build configurations"));
    usage.insert(QStringLiteral("set_active name"), QStringLiteral("Set specified build configuration as active"));
    return usage;
}

namespace {

using namespace ItemCommands;
using TervalonCore::BuildConfiguration;
using TervalonCore::BuildStepProperty;
using TervalonCore::Interfaces::IDesign;

QString buildsUsage(IDesign* design, const QString& command_word)
{
    const QMap<QString, QString> usage = buildsSubcommands();
    return usageText(QStringLiteral("Performs actions on build configurations in design \"%1\".\nUsage: %2 args\n")
                         .arg(design->designName(), command_word),
                     usage);
}

QString buildUsage(BuildConfiguration* configuration, IDesign* design, const QString& command_word)
{
    const QMap<QString, QString> usage = buildSubcommands();
    return usageText(QStringLiteral("Performs actions on build configuration \"%1\" in design \"%2\".\nUsage: %3 args\n")
                         .arg(configuration->configurationName(), design->designName(), command_word),
                     usage);
}

int macros(Tcl_Interp* interp, BuildConfiguration* configuration, int argc, const char* argv[], const QString& usage)
{
    const QString what = word(argc, argv, 2);
    if (what == QLatin1String("list") && argc >= 3) {
        QStringList names = configuration->propertyManager()->macroValues(BuildStepProperty::MacrosAll).keys();
        names.sort(); // a stable order for scripts
        setListResult(interp, names);
        return TCL_OK;
    }
    if (what == QLatin1String("get") && argc >= 4) {
        const QString name = commandWord(argv, 3);
        const QHash<QString, QString> values =
            configuration->propertyManager()->macroValues(BuildStepProperty::MacroExpandedAll);
        if (!values.contains(name))
            return answer(interp,
                          QStringLiteral("Macro \"%1\" does not exist in active build configuration.").arg(name),
                          TCL_ERROR);
        return answer(interp, values.value(name), TCL_OK);
    }
    return answer(interp, usage, TCL_ERROR);
}

int run(Tcl_Interp* interp, BuildConfiguration* configuration, int argc, const char* argv[], const QString& usage)
{
    if (argc != 2 && argc != 3)
        return answer(interp, usage, TCL_ERROR);
    BuildConfiguration::RunType type = BuildConfiguration::RunOutdated;
    if (argc == 3) {
        bool ok = false;
        const bool all = readTruthValue(commandWord(argv, 2), &ok);
        if (!ok)
            return answer(interp,
                          QStringLiteral("Selecting if only outdated steps needs to be run is specified using \"true\" "
                                         "or \"false\" (Case Insensitive)"),
                          TCL_ERROR);
        if (all)
            type = BuildConfiguration::RunAll;
    }
    // Synchronous: the build serves the event loop until its last step ended.
    const Core::Interfaces::ITask::TaskResult result = configuration->startBuild(type, false);
    // The user's files Overwrite kept in the target are named.
    QStringList notes;
    if (!configuration->keptInTarget().isEmpty())
        notes << configuration->keptInTarget() + QLatin1Char('.');
    switch (result) {
    case Core::Interfaces::ITask::TaskSuccessful:
    case Core::Interfaces::ITask::TaskSuccessfulWithWarnings:
    case Core::Interfaces::ITask::TaskSuccessfulWithErrors:
        return answer(interp, withNotes(QStringLiteral("Build configuration completed successfully"), notes), TCL_OK);
    case Core::Interfaces::ITask::TaskFailed:
        return answer(interp, withNotes(QStringLiteral("Build configuration run failed"), notes), TCL_ERROR);
    default:
        return answer(interp, usage, TCL_ERROR);
    }
}

// A run forms the target path from the configuration's design target before
// it starts: a path set here that the run would replace is refused, with the
// path the run uses and where to change it.
int setTargetPath(Tcl_Interp* interp, BuildConfiguration* configuration, const QString& path)
{
    configuration->setTargetPath(path);
    configuration->refreshDesignInformation();
    const QString used = configuration->getTargetPath();
    if (!path.isEmpty()
        && Core::FileUtils::comparePaths(used, Core::FileUtils::toNativeSeparators(QDir::cleanPath(path)),
                                         Qt::CaseSensitive))
        return answer(interp, QStringLiteral("Successfully set target path of build configuration"), TCL_OK);
    const QString target_name = configuration->getPropertyValueString(QStringLiteral("buildTargetName"));
    return answer(interp,
                  QStringLiteral("Did not set the target path of build configuration \"%1\" to \"%2\": a build "
                                 "forms its target path from the configuration's design target \"%3\" every time "
                                 "it runs, which gives \"%4\". To build elsewhere, change the path of that design "
                                 "target in the design structure, or the default design target path in the "
                                 "settings.")
                      .arg(configuration->configurationName(), path, target_name, used),
                  TCL_ERROR);
}

} // namespace

int CallBuilds(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
    Tcl_ResetResult(interp);
    IDesign* design = activeDesign(interp);
    if (!design)
        return TCL_ERROR;
    const QString usage = buildsUsage(design, commandWord(argv, 0));
    const QString sub = word(argc, argv, 1);
    if (sub == QLatin1String("set_active")) {
        if (argc < 3)
            return answer(interp, usage, TCL_ERROR);
        const QString name = commandWord(argv, 2);
        BuildConfiguration* configuration = design->containsBuildConfiguration(name);
        if (!configuration)
            return answer(interp,
                          QStringLiteral("Build configuration \"%1\" does not match any build configurations in design "
                                         "\"%2\"")
                              .arg(name, design->designName()),
                          TCL_ERROR);
        initExec();
        design->setActiveBuildConfiguration(configuration);
        finalizeExec();
        return answer(interp,
                      QStringLiteral("Successfully changed active build configuration in design \"%1\" to \"%2\"")
                          .arg(design->designName(), name),
                      TCL_OK);
    }
    if (sub == QLatin1String("list")) {
        setListResult(interp, design->buildConfigurationNames());
        return TCL_OK;
    }
    return answer(interp, usage, TCL_ERROR);
}

int CallBuild(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
    Tcl_ResetResult(interp);
    IDesign* design = activeDesign(interp);
    if (!design)
        return TCL_ERROR;
    BuildConfiguration* configuration = design->activeBuildConfiguration();
    if (!configuration)
        return answer(interp,
                      QStringLiteral("Failed to find active build configuration in design \"%1\"").arg(design->designName()),
                      TCL_ERROR);
    const QString usage = buildUsage(configuration, design, commandWord(argv, 0));
    const QString sub = word(argc, argv, 1);
    const QString what = word(argc, argv, 2);
    if (sub == QLatin1String("macros"))
        return macros(interp, configuration, argc, argv, usage);
    if (sub == QLatin1String("get") && what == QLatin1String("target_path"))
        return answer(interp, configuration->getTargetPath(), TCL_OK);
    if (sub == QLatin1String("get") && what == QLatin1String("run_state"))
        return answer(interp, BuildConfiguration::runStateToString(configuration->runState()), TCL_OK);
    if (sub == QLatin1String("set") && what == QLatin1String("target_path") && argc >= 4)
        return setTargetPath(interp, configuration, commandWord(argv, 3));
    if (sub == QLatin1String("steps") && what == QLatin1String("list")) {
        setListResult(interp, configuration->stepNamesInOrder(-1).keys());
        return TCL_OK;
    }
    if (sub == QLatin1String("refresh")) {
        configuration->refresh(TervalonCore::RefreshMessages(), true, true);
        return answer(interp, QStringLiteral("Build configuration refreshed successfully."), TCL_OK);
    }
    if (sub == QLatin1String("run"))
        return run(interp, configuration, argc, argv, usage);
    return answer(interp, usage, TCL_ERROR);
}

} // namespace TclScripting
