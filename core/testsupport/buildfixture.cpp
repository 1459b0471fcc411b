#include "buildfixture.h"

#include "teststep.h"

#include <builds/buildsteplist.h>
#include <interfaces/idesign.h>
#include <manager/designmanager.h>

#include <QDir>
#include <QFile>

using TervalonCore::BuildConfiguration;
using TervalonCore::BuildStepProperty;
using Result = Core::Interfaces::ITask::TaskResult;

void TestStep::registerFactory()
{
    TervalonCore::DesignManager::instance()->registerFactoryInterface(&TestStep::factory,
                                                                      Core::FactoryItemID(factoryTag()));
}

namespace TestSupport {

namespace {

TestStep* addStep(BuildConfiguration* configuration, int list, const QString& name)
{
    auto* step = new TestStep;
    step->name = name;
    TervalonCore::BuildStepList* steps = configuration->buildStepList(list);
    steps->insertStep(steps->count(), step);
    return step;
}

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

} // namespace

void fillConfiguration(BuildConfiguration* configuration)
{
    configuration->setConfigurationDescription(QStringLiteral("Zoë's flow: a|b, \"c\" & <d>"));
    const QString target = configuration->getTargetPath();
    const QString outside = configuration->design()->workingFolderPath() + QStringLiteral("/rtl/top.vhd");
    writeFile(target + QStringLiteral("/top.ngc"), "netlist");
    writeFile(outside, "entity top");

    TestStep* clean = addStep(configuration, 1, QStringLiteral("Prepare"));
    clean->propertyManager()->setPropertyValueString(QStringLiteral("Inputs"),
                                                     target + QStringLiteral("/top.ngc;") + outside);
    clean->propertyManager()->setPropertyValueString(QStringLiteral("Label"), QStringLiteral("x|y,z"));
    clean->propertyManager()->containsProperty(QStringLiteral("Label"))->setNote(QStringLiteral("a note"));
    clean->run(Result::TaskSuccessful);
    addStep(configuration, 1, QStringLiteral("Skip"))->setRunState(BuildConfiguration::StateSkipped, false);

    TestStep* warnings = addStep(configuration, 2, QStringLiteral("Synthesize"));
    warnings->propertyManager()->setPropertyValueString(QStringLiteral("Sources"), QStringLiteral("b.vhd;a.vhd"));
    warnings->run(Result::TaskSuccessfulWithWarnings);
    TestStep* outdated = addStep(configuration, 2, QStringLiteral("Map"));
    outdated->propertyManager()->setPropertyValueString(QStringLiteral("Inputs"), target + QStringLiteral("/top.ngc"));
    outdated->run(Result::TaskSuccessful);
    outdated->propertyManager()->setPropertyValueString(QStringLiteral("Mode"), QStringLiteral("slow"));
    addStep(configuration, 2, QStringLiteral("Route"))->run(Result::TaskFailed);
    addStep(configuration, 2, QStringLiteral("Busy"))->setRunState(BuildConfiguration::StateBusy, false);
    addStep(configuration, 2, QStringLiteral("Flow"))->setRunState(BuildConfiguration::StateOutdatedFlow, false);

    TestStep* never = addStep(configuration, 4, QStringLiteral("Report"));
    never->propertyManager()->setPropertyValueString(QStringLiteral("Effort"), QStringLiteral("9"));
    never->setEnabled(false);

    BuildStepProperty* macro = configuration->propertyManager()->addProperty(QStringLiteral("TOOL"));
    macro->setIsMacro(true);
    macro->setMacroMode(BuildStepProperty::MacroExpandedCustom);
    macro->setValueString(QStringLiteral("xst | \"fast\""));
    configuration->setPropertyValueString(QStringLiteral("Help ID"), QStringLiteral("help.flow"));
    configuration->setPropertyValueString(QStringLiteral("Deliver Notifications"), QStringLiteral("FALSE"));
    configuration->setRunState(BuildConfiguration::StateUpToDateWarnings, true);
    configuration->setPropertyValueString(QStringLiteral("Use Existing Target Path As Is"), QStringLiteral("TRUE"));
}

namespace {

QString propertyLines(const TervalonCore::BuildStepPropertyManager* set, bool non_default, bool all)
{
    QString text;
    for (const BuildStepProperty* property : set->allProperties()) {
        if (!property->isExportable() || property->isMacro())
            continue;
        if (!all && !(non_default && !property->matchesDefault()))
            continue;
        text += QStringLiteral("  %1=%2 editable=%3 note=%4\n")
                    .arg(property->propertyName(), property->valueString())
                    .arg(property->editable())
                    .arg(property->note());
    }
    return text;
}

} // namespace

QString describeConfiguration(const BuildConfiguration* configuration,
                              BuildConfiguration::ConfigurationExportItemFlags flags)
{
    const bool changed = flags.testFlag(BuildConfiguration::ExportNonDefaultProperties);
    const bool state = flags.testFlag(BuildConfiguration::ExportStateInformation);
    QString text = QStringLiteral("name=%1\ndescription=%2\n")
                       .arg(configuration->configurationName(), configuration->configurationDescription());
    for (const BuildStepProperty* macro :
         configuration->propertyManager()->macroProperties(BuildStepProperty::MacroExpandedCustom))
        text += QStringLiteral("macro %1=%2\n").arg(macro->propertyName(), macro->valueString());
    text += QStringLiteral("properties:\n") + propertyLines(configuration->propertyManager(), changed, false);
    const BuildConfiguration::RunState own = configuration->runState();
    if (state)
        text += QStringLiteral("state=%1 details=%2\n")
                    .arg(BuildConfiguration::runStateToString(own),
                         configuration->lastOutdatedStateChangeEventDescription());
    text += QStringLiteral("reference:\n")
        + propertyLines(configuration->referencePropertyManager(), true, true);
    for (const TervalonCore::BuildStepList* list : configuration->stepLists()) {
        for (int i = 0; i < list->count(); ++i) {
            const TervalonCore::Interfaces::BuildStep* step = list->at(i);
            text += QStringLiteral("step %1.%2 %3 enabled=%4\n").arg(list->listID()).arg(i).arg(step->stepName())
                        .arg(step->enabled());
            text += propertyLines(step->propertyManager(), changed, false);
            if (!state)
                continue;
            text += QStringLiteral("  state=%1 details=%2\n")
                        .arg(BuildConfiguration::runStateToString(step->runState()),
                             step->lastOutdatedStateChangeEvent());
            QStringList files = step->dependentFiles();
            files.sort();
            text += QStringLiteral("  files=%1 hash=%2\n")
                        .arg(files.join(QLatin1Char(';')))
                        .arg(files.isEmpty() ? -1 : step->dependentFilesHashCodePrevious());
            text += QStringLiteral("  reference:\n") + propertyLines(step->referencePropertyManager(), true, true);
        }
    }
    return text;
}

} // namespace TestSupport
