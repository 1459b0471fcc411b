#include "buildsteptranslate.h"

#include "../xilinxmanager.h"
#include "buildstepchipscope.h"
#include "buildstepmap.h"

#include <FirmwareBase/firmwaredesignmanager.h>
#include <interfaces/idesign.h>
#include <items/designfile.h>

#include <QFileInfo>

#include <builds/buildconfiguration.h>
#include <builds/buildstepproperty.h>
#include <builds/buildsteppropertymanager.h>

#include <corvexacore/task.h>

namespace Plugins {

using TervalonCore::BuildStepProperty;
using TervalonCore::Interfaces::BuildStep;

namespace {

using FirmwareBase::FirmwareDesignManager;

// The design's user constraint files.
QList<TervalonCore::DesignFile*> constraintFiles(TervalonCore::Interfaces::IDesign* design)
{
    return XilinxManager::instance()->constraintFilesInDesign(design, XilinxManager::ScopeIse, 9,
        QString(), Qt::MatchWildcard, CoreGui::TreeFileItem::DisplayActualFilePath);
}

void setList(BuildStepProperty* property, const QStringList& list)
{
    if (!property)
        return;
    if (list.isEmpty())
        property->setValueString(QString());
    else
        property->setFileList(list);
}

} // namespace

void BuildStepTranslate::refreshDesignInformation()
{
    TervalonCore::Interfaces::IDesign* bound = design();
    if (!bound)
        return;
    BuildStep::refreshDesignInformation();
    setList(propertyManager()->containsProperty(QStringLiteral("Search Paths")),
        FirmwareDesignManager::instance()->coreSearchPathsStrings(bound, true, false));
    setList(propertyManager()->containsProperty(QStringLiteral("User Constraints Files")),
        fileListToStringList(constraintFiles(bound)));
}

QMap<QString, int> BuildStepTranslate::refresh()
{
    QMap<QString, int> messages = BuildStep::refresh();
    TervalonCore::Interfaces::IDesign* bound = design();
    if (!bound)
        return messages;
    for (const QString& path : fileListToStringList(constraintFiles(bound)))
        if (!QFileInfo::exists(path))
            messages.insert(QStringLiteral("Constraints file does not exist: ") + path,
                Logging::Logger::Warning);
    frame().warnMissingCoreSearchPaths(&messages);
    refreshDesignInformation();
    return messages;
}

QStringList BuildStepTranslate::getDependentFiles() const
{
    TervalonCore::Interfaces::IDesign* bound = design();
    if (!bound)
        return QStringList();
    QStringList files;
    for (TervalonCore::DesignFile* file : constraintFiles(bound))
        if (file->isActive())
            files.append(file->actualFilePath());
    const int kind = FirmwareDesignManager::instance()->findDesignTopLevelType(bound);
    if (kind == FirmwareDesignManager::TopLevelNgc || kind == FirmwareDesignManager::TopLevelEdif)
        if (TervalonCore::DesignFile* top = bound->findDesignTopLevel())
            if (top->exists())
                files.append(top->actualFilePath());
    return files;
}

QStringList BuildStepTranslate::arguments()
{
    IseStepFrame::ArgumentRules rules;
    rules.files = true;
    rules.paths = true;
    rules.lists = true;
    QStringList command = frame().propertyArguments(rules);
    command << QStringLiteral("-intstyle") << QStringLiteral("xflow");
    const QString top = frame().topLevelName();
    const QString input = inputNetlist();
    if (input.isEmpty())
        return QStringList();
    return command << input << top + QStringLiteral(".ngd");
}

// The netlist ngdbuild implements: the one a step before it made for it (the
// ChipScope inserter's, whatever the top level's kind), else the synthesis
// result of an HDL top level, else the netlist top level itself.
QString BuildStepTranslate::inputNetlist()
{
    const QString custom
        = propertyManager()->getPropertyValueString(QStringLiteral("Custom Translate Input File"));
    if (!custom.isEmpty())
        return custom;
    TervalonCore::Interfaces::IDesign* bound = design();
    TervalonCore::DesignFile* top_file = bound ? bound->findDesignTopLevel() : nullptr;
    switch (FirmwareDesignManager::instance()->findDesignTopLevelType(bound)) {
    case FirmwareDesignManager::TopLevelHdl:
        return frame().topLevelName() + QStringLiteral(".ngc");
    case FirmwareDesignManager::TopLevelNgc:
    case FirmwareDesignManager::TopLevelEdif:
        addInputFile(top_file->actualFilePath());
        return top_file->actualFilePath();
    default:
        break;
    }
    if (!top_file)
        frame().fail(IseStepFrame::missingTopLevelMessage(bound, stepName()));
    else
        frame().fail(QStringLiteral("Translate has no netlist to read: the top level of your design "
                                    "is neither a HDL file nor a netlist: ")
            + top_file->actualFilePath());
    return QString();
}

void BuildStepTranslate::run()
{
    if (!frame().beginRun())
        return;
    const QStringList command = arguments();
    if (command.isEmpty())
        return; // failed, naming what is missing
    frame().runSingleTool(QStringLiteral("Translate"), QStringLiteral("ngdbuild"), command,
        QStringLiteral(
            "Failed to launch ngdbuild in the specified ISE environment, expected at: "));
}

IseStepDescriptor BuildStepTranslate::staticDescriptor()
{
    IseStepDescriptor descriptor = IseStepDescriptor::iseFlow(tr("Translate"),
        tr("A build step which allows you to evoke the Xilinx NGDBuild tool."),
        QStringLiteral("trv.def.FactoryTag.BuildStep.Xilinx.Translate"), QStringLiteral("NGDBuild"));
    descriptor.readsDesign = true;
    descriptor.before = &BuildStepMap::staticStepName;
    descriptor.after = &BuildStepChipscope::staticStepName;
    return descriptor;
}

} // namespace Plugins
