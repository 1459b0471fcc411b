/*
 * Runs the ChipScope inserter between synthesis and Translate and hands its netlist on by writing
 * into Translate's input property. A run picks a definition file or creates one, calls the
 * inserter, checks that the netlist is on disk and only then sets the redirection. The path is
 * remembered in m_redirection so that disabling or destroying the step can recognize and clear it
 * later. Refreshing clears the inputs too, unless the configuration is busy building.
 */
#include "buildstepchipscope.h"

#include "buildsteptranslate.h"
#include "buildstepxst.h"

#include <FirmwareBase/firmwaredesignmanager.h>
#include <interfaces/idesign.h>
#include <items/designfile.h>

#include <builds/buildconfiguration.h>
#include <builds/buildstepproperty.h>
#include <builds/buildsteppropertymanager.h>

#include <corvexacore/task.h>

#include <QDir>
#include <QFileInfo>

namespace Plugins {

using Core::Interfaces::ITask;
using FirmwareBase::FirmwareDesignManager;
using TervalonCore::BuildStepProperty;
using TervalonCore::DesignFile;
using TervalonCore::Interfaces::BuildStep;
using TervalonCore::Interfaces::IDesign;

namespace {

// These strings are lookup keys for properties, not just labels. The first one is searched across
// the steps of the configuration, so it must match the property name used there exactly, or the
// redirection finds nothing to set.
const char kTranslateInput[] = "Custom Translate Input File";
const char kProjectFile[] = "Chipscope Project File";
const char kAddCores[] = "Add Cores If Needed";

// Every "Custom Translate Input File" of the configuration's steps.
QList<BuildStepProperty*> translateInputs(const TervalonCore::BuildConfiguration* configuration)
{
    // The search returns a map keyed by property. Only the keys matter here, and an empty result
    // makes the loops over it do nothing.
    return configuration
        ->findConfigurationStepProperty(QLatin1String(kTranslateInput), false, QString())
        .keys();
}

QString launchFailure()
{
    return QStringLiteral(
        "Failed to launch Chipscope Inserter in the specified ISE environment, expected at: ");
}

} // namespace

BuildStepChipscope::BuildStepChipscope(QObject* parent)
    : IseToolStep(parent)
{
    // Disabling the step has to undo an earlier redirection, otherwise Translate would go on
    // reading a netlist that this step no longer renews.
    connect(this, &BuildStep::enabledChanged, this, &BuildStepChipscope::handleEnabledChanged);
}

// A step taken out of its configuration takes its redirection with it.
BuildStepChipscope::~BuildStepChipscope()
{
    // Without a parent configuration this returns at once, so a step that was never part of one
    // can be destroyed as well.
    takeBackRedirection();
}

// Shows the file that the search selects in the "Chipscope Project File" property. The property is
// display only for this class: run() repeats the search and does not read it back.
void BuildStepChipscope::refreshDesignInformation()
{
    if (!design())
        return;
    BuildStep::refreshDesignInformation();
    BuildStepProperty* project
        = propertyManager()->containsProperty(QLatin1String(kProjectFile), false, QString());
    if (!project)
        return;
    DesignFile* chosen = findChipscopeCdcFileToUse();
    // An empty name replaces the earlier one when no file qualifies, so the property does not keep
    // showing a file that is no longer used.
    project->setFileName(chosen ? chosen->actualFilePath() : QString());
}

QMap<QString, int> BuildStepChipscope::refresh()
{
    QMap<QString, int> messages = BuildStep::refresh();
    TervalonCore::BuildConfiguration* parent = parentBuildConfiguration();
    if (!parent)
        return messages;
    // Outside a build every refresh gives Translate its own input back; the
    // refresh that follows this step's run inside a build keeps what the run
    // set, or Translate would never see the netlist with the cores.
    if (parent->state() != ITask::TaskBusy) {
        // All inputs are emptied here whatever they hold, whereas takeBackRedirection() compares
        // values first. m_redirection is cleared along with them because no input carries it any
        // more.
        for (BuildStepProperty* input : translateInputs(parent))
            input->setValueString(QString());
        m_redirection.clear();
    }
    frame().warnMissingCoreSearchPaths(&messages);
    refreshDesignInformation();
    return messages;
}

void BuildStepChipscope::handleEnabledChanged()
{
    if (disabled())
        takeBackRedirection();
}

// Builds the path from the current target folder and top level, so the answer changes when either
// does. It is also empty without a design. With target /build and top level "top" it is
// /build/top_chipscope.ngc. run() composes the same path itself, and the two must stay alike for
// the comparison in takeBackRedirection() to work.
QString BuildStepChipscope::outputNetlistPath() const
{
    TervalonCore::BuildConfiguration* parent = parentBuildConfiguration();
    if (!parent || !design())
        return QString();
    return parent->getTargetPath() + QDir::separator() + frame().topLevelName()
        + QStringLiteral("_chipscope.ngc");
}

void BuildStepChipscope::takeBackRedirection()
{
    TervalonCore::BuildConfiguration* parent = parentBuildConfiguration();
    if (!parent)
        return;
    // Two values identify this step's own netlist. m_redirection still matches after the top level
    // or target folder has changed since the run; the current path matches when this object has no
    // remembered run. Any other value was not set by this step and stays.
    const QString current = outputNetlistPath();
    for (BuildStepProperty* input : translateInputs(parent)) {
        const QString value = input->valueString();
        // Both comparison values can be empty, so the check for an empty input comes first and
        // avoids writing to properties that are already clear.
        if (!value.isEmpty() && (value == m_redirection || value == current))
            input->setValueString(QString());
    }
    m_redirection.clear();
}

// The active definition files of the design that exist on disk (any letter
// case of ".cdc"). One of them is used when it belongs to the design's
// current version or to no version; among several, the last one of the
// current version wins, else the last one without a version.
DesignFile* BuildStepChipscope::findChipscopeCdcFileToUse() const
{
    // Works in two passes over the candidates when there are several, first by current version,
    // then by missing version. With current version 1.2 and files a (1.2), b (none) and c (1.2)
    // the result is c; if a and c belonged to 1.1 it would be b. If all belong to other versions
    // the result is null, which run() treats as having no definition file.
    IDesign* bound = design();
    if (!bound)
        return nullptr;
    const QList<DesignFile*> candidates = bound->matchFiles(QStringLiteral("*.cdc"), QString(),
        Qt::MatchWildcard,
        IDesign::ItemFilterParameters(IDesign::FilterActive | IDesign::FilterExisting),
        CoreGui::TreeFileItem::DisplayActualFilePath);
    Core::Task* task = frame().task();
    const auto info = [task](const QString& text) { task->logMessage(text, Logging::Logger::Info); };
    if (candidates.isEmpty())
        return nullptr;
    if (candidates.size() == 1) {
        DesignFile* only = candidates.first();
        const QString association = only->versionAssociation();
        // A lone file gets no preference: tied to another version it is rejected just as it would
        // be among several.
        if (!association.isEmpty() && association != bound->versionString(QStringLiteral(".")))
            return nullptr;
        info(tr("Found a relevant cdc file in your design which will be used: %1")
                 .arg(only->actualFilePath()));
        return only;
    }
    info(tr("Found %1 cdc files in your design, determining which one to use...")
             .arg(candidates.size()));
    DesignFile* chosen = nullptr;
    for (DesignFile* candidate : candidates) {
        if (candidate->versionAssociation() != bound->versionString(QStringLiteral(".")))
            continue;
        // There is no break, which is what makes the last match win. Each match is logged on the
        // way, so with several matches the last "Using" message names the file really chosen.
        chosen = candidate;
        info(tr("Using the following cdc file which is associated with the current version of "
                "your design: %1")
                 .arg(candidate->actualFilePath()));
    }
    if (chosen)
        return chosen;
    info(tr("Could not found a cdc file associated with the current version of your design, "
            "will now look for alternatives..."));
    for (DesignFile* candidate : candidates) {
        if (!candidate->versionAssociation().isEmpty())
            continue;
        chosen = candidate;
        info(tr("Using the following cdc file which did not have a specific design version "
                "associated with it: %1")
                 .arg(candidate->actualFilePath()));
    }
    return chosen;
}

// Needs a parent configuration, which it uses unchecked; run() calls it only after beginRun() has
// succeeded. If a step has a "Search Paths" property its list is used even when empty, and the
// design manager's core search paths serve only when no such property exists.
QStringList BuildStepChipscope::searchFolders() const
{
    TervalonCore::BuildConfiguration* parent = parentBuildConfiguration();
    const auto held
        = parent->findConfigurationStepProperty(QStringLiteral("Search Paths"), false, QString());
    if (!held.isEmpty())
        return held.firstKey()->pathList();
    return FirmwareDesignManager::instance()->coreSearchPathsStrings(design(), true, false);
}

QStringList BuildStepChipscope::insertionArguments(const QStringList& search_folders,
    const QString& part, const QString& input, const QString& top) const
{
    // For folders a and b, part P and top level "top" the result is -ngcbuild -sd a -sd b -p P -i
    // top.ngc top_chipscope.ngc. Each folder needs its own -sd.
    QStringList arguments { QStringLiteral("-ngcbuild") };
    for (const QString& folder : search_folders)
        arguments << QStringLiteral("-sd") << folder;
    arguments << QStringLiteral("-p") << part << QStringLiteral("-i");
    // An empty input is left out entirely; passing it would hand the inserter an empty argument in
    // the place of the input netlist.
    if (!input.isEmpty())
        arguments << input;
    return arguments << top + QStringLiteral("_chipscope.ngc");
}

// One run: edit and insert with the design's definition file, or create one
// and edit it. The run succeeds only when every inserter invocation ended
// with 0 and the netlist with the cores is there; only then does Translate
// read it. A failed or stopped invocation ends the run at once.
void BuildStepChipscope::run()
{
    if (!frame().beginRun())
        return;
    TervalonCore::BuildConfiguration* parent = frame().configuration();
    IDesign* bound = design();
    Core::Task* task = frame().task();
    const QString target = parent->getTargetPath();
    const QString top = frame().topLevelName();
    const QString part = parent->getPropertyValueString(QStringLiteral("targetXilinxPart"));
    const QStringList folders = searchFolders();
    const QString label = staticStepName();
    const QString program = QStringLiteral("inserter");
    DesignFile* definition = findChipscopeCdcFileToUse();
    const bool add_cores = propertyManager()->getPropertyValue(QLatin1String(kAddCores)).toBool();

    // Starts as succeeded so that the checks after the branches hold the single decision on
    // failure. Branches that complete the task themselves return directly and must not reach those
    // checks.
    IseStepFrame::ToolOutcome outcome = IseStepFrame::ToolSucceeded;
    if (definition) {
        const QString path = definition->actualFilePath();
        if (!QFileInfo::exists(path)) {
            task->completeTask(ITask::TaskFailed,
                QStringLiteral("The active chipscope project in your design does not exist at "
                               "the expected path: ")
                    + path,
                Logging::Logger::Info);
            return;
        }
        if (!frame().requireTopLevel())
            return;
        // The edit and insert calls share these arguments and differ only in the mode word, so
        // both work on the same input and output netlists.
        const QStringList rest = insertionArguments(folders, part, top + QStringLiteral(".ngc"), top);
        outcome = frame().runTool(
            label, program, QStringList { QStringLiteral("-edit"), path } + rest, launchFailure());
        // Insertion waits for a successful edit, since it reads the definition file which the edit
        // call works on.
        if (outcome == IseStepFrame::ToolSucceeded)
            outcome = frame().runTool(label, program,
                QStringList { QStringLiteral("-insert"), path } + rest, launchFailure());
    } else if (!add_cores) {
        // Having nothing to insert counts as success. The return comes before the redirection, so
        // Translate's inputs are left untouched.
        task->completeTask(ITask::TaskSuccessful,
            QStringLiteral("No Chipscope definition files were found in your design, and you chose "
                           "not to add them during this step, thus nothing to do here."),
            Logging::Logger::Info);
        return;
    } else {
        if (!frame().requireTopLevel())
            return;
        const QString created = target + QDir::separator() + top + QStringLiteral(".cdc");
        outcome = frame().runTool(
            label, program, { QStringLiteral("-create"), created }, launchFailure());
        // Depends on the file being there, not on the outcome, so a definition file left by a
        // failed call still joins the design. Failing to add it only causes a warning, because the
        // edit call below uses the path directly.
        if (QFileInfo::exists(created)) {
            QString error;
            if (!bound->addDesignFile(created, QString(), &error, true, QString(), false))
                task->logWarning(QStringLiteral("Failed to add newly generated Chipscope project "
                                                "file to your design: ")
                    + created + QStringLiteral(". Error: ") + error);
        }
        if (outcome == IseStepFrame::ToolSucceeded) {
            QString input;
            // The input netlist depends on the top level. HDL designs use the <top>.ngc from
            // synthesis, while a netlist top level is used from its own path and registered as an
            // input file. Other types leave the input empty, and insertionArguments() then omits
            // it.
            switch (FirmwareDesignManager::instance()->findDesignTopLevelType(bound)) {
            case FirmwareDesignManager::TopLevelHdl:
                input = top + QStringLiteral(".ngc");
                break;
            case FirmwareDesignManager::TopLevelNgc:
            case FirmwareDesignManager::TopLevelEdif:
                if (DesignFile* netlist = bound->findDesignTopLevel()) {
                    input = netlist->actualFilePath();
                    addInputFile(input);
                } else {
                    task->logError(QStringLiteral(
                        "Failed to find expected netlist based top level in design."));
                }
                break;
            default:
                break;
            }
            // No separate insert call follows in this branch, so whether the netlist was written
            // is settled by the file check below.
            outcome = frame().runTool(label, program,
                QStringList { QStringLiteral("-edit"), created }
                    + insertionArguments(folders, part, input, top),
                launchFailure());
        }
    }
    if (outcome == IseStepFrame::ToolNotStarted)
        return; // completed as failed with the launch message
    // What remains here is a run that started but failed or was stopped; finishRun() receives the
    // outcome and the redirection is skipped.
    if (outcome != IseStepFrame::ToolSucceeded) {
        frame().finishRun(outcome);
        return;
    }
    const QString output = target + QDir::separator() + top + QStringLiteral("_chipscope.ngc");
    // An exit code of 0 alone is not enough: redirecting Translate to a file that does not exist
    // would break the next step.
    if (!QFileInfo::exists(output)) {
        frame().fail(QStringLiteral("Chipscope Inserter did not write the netlist with the cores (")
            + output + QStringLiteral("); Translate keeps its input."));
        return;
    }
    QString error;
    // Joining the design is not a condition for the redirection. If it fails there is a warning,
    // and Translate still receives the path.
    if (DesignFile* added
        = bound->addDesignFile(output, QString(), &error, true, QString(), false))
        added->setCustomNode(QStringLiteral("Implementation"));
    else
        task->logWarning(
            QStringLiteral("Failed to add chipscope inserter output netlist to your design: ")
            + output + QStringLiteral(". Reason: ") + error);
    for (BuildStepProperty* input : translateInputs(parent))
        input->setValueString(output);
    // Has to be the same string as the one just written to the inputs, since takeBackRedirection()
    // compares for equality.
    m_redirection = output;
    task->completeTask(ITask::TaskResultDependantOnLog, QString(), Logging::Logger::Info);
}

IseStepDescriptor BuildStepChipscope::staticDescriptor()
{
    IseStepDescriptor descriptor = IseStepDescriptor::iseFlow(tr("Chipscope Inserter"),
        tr("A build step which allows you to do Chipscope Insertion on your synthesized "
              "netlist."),
        QStringLiteral("trv.def.FactoryTag.BuildStep.Xilinx.Chipscope"), QStringLiteral("CHIPSCOPE"));
    descriptor.readsDesign = true;
    // The order is part of how the step works: synthesis must have written the netlist before
    // cores are inserted, and Translate must read its input property after run() has set it.
    descriptor.before = &BuildStepTranslate::staticStepName;
    descriptor.after = &BuildStepXst::staticStepName;
    return descriptor;
}

} // namespace Plugins
