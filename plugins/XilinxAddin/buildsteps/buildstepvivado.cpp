#include "buildstepvivado.h"

#include "../xilinxmanager.h"

#include <FirmwareBase/firmwaredesignmanager.h>
#include <builds/buildconfiguration.h>
#include <builds/buildstepproperty.h>
#include <builds/buildsteppropertymanager.h>
#include <items/designfile.h>

#include <corvexacore/safefilewriter.h>
#include <corvexacore/task.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace Plugins {

using Core::Interfaces::ITask;
using FirmwareBase::FirmwareDesignManager;
using TervalonCore::BuildStepProperty;
using TervalonCore::Interfaces::BuildStep;
using TervalonCore::Interfaces::IDesign;

namespace {

const QString kSynthesis = QStringLiteral("Synthesis (synth_design)");
const QString kOptimize = QStringLiteral("Optimize (opt_design)");
const QString kPlace = QStringLiteral("Place (place_design)");
const QString kRoute = QStringLiteral("Route (route_design)");
const QString kBitstream = QStringLiteral("Write Bitstream (write_bitstream)");
const QString kPerformBitstream = QStringLiteral("Perform Bitstream Creation");
const QString kAdditional = QStringLiteral("Additional Arguments");
const QString kGenerics = QStringLiteral("Generics");

// One Tcl word standing for the text as it is; plain text stays as it is,
// and an empty text stays empty.
QString word(const QString& text)
{
    return text.isEmpty() ? QString() : TervalonCore::BuildConfiguration::tclWord(text);
}

// A script line that ends Vivado with a failure when the command fails.
QString guarded(const QString& prefix, const QString& command)
{
    return prefix + QStringLiteral("if ([catch {") + command + QStringLiteral("} ]) { exit 1 }");
}

// Text that braces keep literally: no brace or backslash inside.
bool braceSafe(const QString& text)
{
    return !text.contains(QLatin1Char('{')) && !text.contains(QLatin1Char('}'))
        && !text.contains(QLatin1Char('\\'));
}

// A Tcl list of the paths, one word: the braced list of quoted paths when
// every path allows it, else each path as a list element of its own.
QString pathList(const BuildStepProperty* property)
{
    const QString braced = property->fileListString(BuildStepProperty::FileListStringFormat_0);
    const QStringList paths = property->fileList();
    bool safe = true;
    for (const QString& path : paths)
        safe = safe && braceSafe(path) && !path.contains(QLatin1Char('"'));
    if (safe)
        return braced;
    QStringList elements;
    for (const QString& path : paths)
        elements << TervalonCore::BuildConfiguration::tclWord(path);
    return TervalonCore::BuildConfiguration::tclWord(elements.join(QLatin1Char(' ')));
}

struct Stage
{
    const char* heading;
    const char* perform;
    QString category;
    const char* command;
    const char* checkpoint;
    const char* checkpointSuffix;
};

} // namespace

// "Resynthesis" is only offered at the highest optimizer effort.
void BuildStepVivado::initializeDependencies()
{
    BuildStep::initializeDependencies();
    frame().dependenciesReady = false;
    TervalonCore::BuildStepPropertyManager* properties = propertyManager();
    BuildStepProperty* resynthesis = properties->containsProperty(QStringLiteral("Resynthesis"));
    BuildStepProperty* effort
        = properties->containsProperty(QStringLiteral("Optimizer Effort Level"));
    if (resynthesis && effort) {
        if (effort->valueString() == QLatin1String("High"))
            enableProperty(resynthesis, QString());
        else
            disableProperty(resynthesis,
                tr("Only available when \"%1\" is set to \"High\".").arg(effort->propertyName()));
    }
    frame().dependenciesReady = true;
}

QMap<QString, int> BuildStepVivado::refresh()
{
    const QMap<QString, int> messages = BuildStep::refresh();
    refreshDesignInformation();
    return messages;
}

void BuildStepVivado::refreshDesignInformation()
{
    if (design())
        BuildStep::refreshDesignInformation();
}

// The version generics of the top level, as the coding conventions name them.
void BuildStepVivado::setDesign(IDesign* bound)
{
    BuildStep::setDesign(bound);
    if (!bound)
        return;
    refreshDesignInformation();
    BuildStepProperty* generics = propertyManager()->containsProperty(kGenerics);
    if (!generics)
        return;
    generics->setValueString(IseStepFrame::versionGenerics(bound));
}

QStringList BuildStepVivado::getDependentFiles() const
{
    IDesign* bound = design();
    if (!bound)
        return QStringList();
    QList<TervalonCore::DesignFile*> files = FirmwareDesignManager::instance()->sourceFilesInDesign(
        bound,
        IDesign::ItemFilterParameters(
            IDesign::FilterActive | IDesign::FilterNotGenerated | IDesign::FilterExisting),
        FirmwareDesignManager::SourceTypeHDL, QString(), QString(), Qt::MatchWildcard,
        CoreGui::TreeFileItem::DisplayActualFilePath);
    files.removeIf(XilinxManager::isSimulationOnlyFile);
    files += XilinxManager::instance()->constraintFilesInDesign(bound, XilinxManager::ScopeVivado,
        IDesign::FilterActive | IDesign::FilterNotGenerated, QString(), Qt::MatchWildcard,
        CoreGui::TreeFileItem::DisplayActualFilePath);
    return fileListToStringList(files);
}

QString BuildStepVivado::commandLineArguments(const QList<BuildStepProperty*>& properties) const
{
    QStringList entries;
    for (const BuildStepProperty* property : properties) {
        if (IseStepFrame::isInternal(property))
            continue;
        const QString name = property->propertyName();
        if (property->switchName().isEmpty() && name != kAdditional)
            continue;
        const QString flag = QLatin1Char('-') + property->switchName();
        const QString value = property->valueString();
        switch (property->type()) {
        case BuildStepProperty::TypeEnum:
            entries << flag + QLatin1Char(' ')
                    + word(property->mapDisplayedEnumToCommandLineEnum(value).toLower());
            break;
        case BuildStepProperty::TypeBool:
            if (property->boolValue())
                entries << flag;
            break;
        case BuildStepProperty::TypeString:
            if (value.isEmpty())
                break;
            if (name == kAdditional) {
                // A switch and its value to an entry; each word stays one word.
                const QStringList words = IseStepFrame::splitWords(value, true);
                for (int i = 0; i < words.size(); i += 2) {
                    QString entry = word(words.at(i));
                    if (i + 1 < words.size())
                        entry += QLatin1Char(' ') + word(words.at(i + 1));
                    entries << entry;
                }
            } else if (name == kGenerics) {
                if (propertyManager()->getPropertyValue(QStringLiteral("Match Version Generics"))
                        .toBool())
                    entries << flag + QLatin1Char(' ')
                            + (braceSafe(value) ? QLatin1Char('{') + value + QLatin1Char('}')
                                                : TervalonCore::BuildConfiguration::tclWord(value));
            } else {
                entries << flag + QLatin1Char(' ') + word(value);
            }
            break;
        case BuildStepProperty::TypeFile:
        case BuildStepProperty::TypePath:
            if (!value.isEmpty())
                entries << flag + QLatin1Char(' ') + word(value);
            break;
        case BuildStepProperty::TypeFileList:
        case BuildStepProperty::TypePathList:
            if (!property->fileListString(BuildStepProperty::FileListStringFormat_0).isEmpty())
                entries << flag + QLatin1Char(' ') + pathList(property);
            break;
        case BuildStepProperty::TypeInteger:
            entries << flag + QLatin1Char(' ') + word(value);
            break;
        default:
            break;
        }
    }
    return entries.join(QLatin1Char(' '));
}

QString BuildStepVivado::stageArguments(const QString& category) const
{
    return commandLineArguments(
        propertyManager()->allProperties(Core::CorvexaCategory(QStringList { category }), false));
}

bool BuildStepVivado::switchOn(const QString& name) const
{
    const BuildStepProperty* property = propertyManager()->containsProperty(name);
    return property && property->boolValue();
}

QString BuildStepVivado::scriptPath() const
{
    TervalonCore::BuildConfiguration* parent = parentBuildConfiguration();
    if (!parent)
        return QString();
    return parent->getTargetPath() + QDir::separator() + frame().topLevelName()
        + QStringLiteral("_vivado.tcl");
}

// Vivado names a part device, package, a dash and the speed grade without
// its sign ("xc7a100tcsg324-1"); the configuration's part property holds the
// ISE form. The four part properties are what the run panel shows.
QString BuildStepVivado::vivadoPart() const
{
    TervalonCore::BuildConfiguration* parent = parentBuildConfiguration();
    if (!parent)
        return QString();
    const auto value = [parent](const char* name) {
        return parent->getPropertyValueString(QLatin1String(name));
    };
    const QString part = XilinxManager::instance()->formatPartName(XilinxManager::DevicePackage_Speed,
        value("targetXilinxArchitecture"), value("targetXilinxDevice"), value("targetXilinxPackage"),
        value("targetXilinxSpeed"));
    return part.isEmpty() ? value("targetXilinxPart") : part;
}

QStringList BuildStepVivado::scriptLines() const
{
    IDesign* bound = design();
    TervalonCore::BuildConfiguration* parent = parentBuildConfiguration();
    if (!bound || !parent)
        return QStringList();
    const QString target = parent->getTargetPath();
    const QString top = frame().topLevelName();
    const QString part = vivadoPart();
    QStringList lines;
    lines << QStringLiteral("# This Vivado Flow Execution script file was produced by Tervalon "
                            "Workspace v")
            + QCoreApplication::applicationVersion() + QStringLiteral(" on ")
            + QDateTime::currentDateTime().toString(Qt::TextDate);
    lines << QString() << QStringLiteral("set outputDir ") + word(target) << QString();
    lines << QStringLiteral("#") << QStringLiteral("# STEP 1: Setup design sources and constraints")
          << QStringLiteral("#");

    const QDir base(target);
    const auto relative = [&base](const TervalonCore::DesignFile* file) {
        return word(QDir::toNativeSeparators(base.relativeFilePath(file->actualFilePath())));
    };
    FirmwareDesignManager* firmware = FirmwareDesignManager::instance();
    const QList<TervalonCore::DesignFile*> sources = firmware->sourceFilesInDesign(bound,
        IDesign::ItemFilterParameters(IDesign::FilterActive | IDesign::FilterNotGenerated),
        FirmwareDesignManager::SourceTypeAll, QString(), QString(), Qt::MatchWildcard,
        CoreGui::TreeFileItem::DisplayActualFilePath);
    const QList<QPair<FirmwareDesignManager::FirmwareSourceType, QString>> readers {
        { FirmwareDesignManager::SourceTypeVHDL, QStringLiteral("read_vhdl") },
        { FirmwareDesignManager::SourceTypeVerilog, QStringLiteral("read_verilog") }
    };
    for (const auto& reader : readers) {
        for (const TervalonCore::DesignFile* file : sources) {
            // Testbenches are for the simulator; this flow synthesises.
            if (firmware->fileFirmwareSourceType(file) != reader.first || !file->exists()
                || XilinxManager::isSimulationOnlyFile(file))
                continue;
            const QString library = file->getCategoryString(QStringLiteral("::"));
            QString command = reader.second + QLatin1Char(' ');
            if (!library.isEmpty())
                command += QStringLiteral("-library ") + word(library) + QLatin1Char(' ');
            lines << guarded(QString(), command + relative(file));
        }
    }
    const QList<TervalonCore::DesignFile*> constraints
        = XilinxManager::instance()->constraintFilesInDesign(bound, XilinxManager::ScopeVivado,
            IDesign::FilterActive | IDesign::FilterNotGenerated, QString(), Qt::MatchWildcard,
            CoreGui::TreeFileItem::DisplayActualFilePath);
    for (TervalonCore::DesignFile* file : constraints)
        if (XilinxManager::isConstraintsFileInEnvironmentScope(file, XilinxManager::ScopeVivado)
            && file->exists())
            lines << guarded(QString(), QStringLiteral("read_xdc ") + relative(file));

    const QString top_word = TervalonCore::BuildConfiguration::tclWord(top);
    const Stage stages[] = {
        { "STEP 2: Run Synthesis", "Perform Synthesis", kSynthesis, nullptr,
            "Create Synthesized Design Checkpoint", "_syntesized.dcp" },
        { "STEP 3: Optimize Design", "Perform Optimization", kOptimize, "opt_design",
            "Create Optimizated Design Checkpoint", "_optimized.dcp" },
        { "STEP 4: Place Design", "Perform Placement", kPlace, "place_design",
            "Create Placed Design Checkpoint", "_placed.dcp" },
        { "STEP 5: Route Design", "Perform Routing", kRoute, "route_design",
            "Create Routed Design Checkpoint", "_routed.dcp" },
        { "STEP 6: Write Bitstream", "Perform Bitstream Creation", kBitstream, nullptr, nullptr,
            nullptr },
    };
    for (const Stage& stage : stages) {
        lines << QStringLiteral("#") << QStringLiteral("# ") + QLatin1String(stage.heading)
              << QStringLiteral("#");
        const QString prefix
            = switchOn(QLatin1String(stage.perform)) ? QString() : QStringLiteral("# ");
        const QString arguments = stageArguments(stage.category);
        QString command;
        if (stage.category == kSynthesis)
            command = QStringLiteral("synth_design -top ") + top_word + QStringLiteral(" -part ")
                + TervalonCore::BuildConfiguration::tclWord(part) + QLatin1Char(' ') + arguments;
        else if (stage.category == kBitstream)
            command = QStringLiteral("write_bitstream ") + arguments + QStringLiteral(" $outputDir/")
                + word(top + QStringLiteral(".bit"));
        else
            command = QLatin1String(stage.command) + QLatin1Char(' ') + arguments;
        lines << guarded(prefix, command);
        if (stage.checkpoint && switchOn(QLatin1String(stage.checkpoint)))
            lines << guarded(prefix,
                QStringLiteral("write_checkpoint -force ")
                    + word(top + QLatin1String(stage.checkpointSuffix)));
    }
    lines << QString() << QStringLiteral("quit");
    return lines;
}

void BuildStepVivado::run()
{
    if (!frame().beginRun())
        return;
    TervalonCore::BuildConfiguration* parent = parentBuildConfiguration();
    const QString target = parent->getTargetPath();
    const QString environment
        = parent->getPropertyValueString(QStringLiteral("targetXilinxEnvironmentName"));
    if (!frame().requireTopLevel())
        return;
    const QString top = frame().topLevelName();
    const QStringList lines = scriptLines();
    const QString script = scriptPath();
    addInputFile(QStringLiteral("*_vivado.tcl"));
    QString reason;
    QString linkNote;
    if (!Core::SafeFileWriter::writeFile(script, lines.join(QLatin1Char('\n')).toUtf8(), &reason,
                                         Core::SafeFileWriter::ReplaceLink, &linkNote)) {
        frame().task()->logError(reason);
        frame().fail(QStringLiteral("Failed to write out Vivado flow execution script file. File "
                                    "could not be opened at path: ")
            + script);
        return;
    }
    if (!linkNote.isEmpty())
        frame().task()->logMessage(linkNote + QLatin1Char('.'), Logging::Logger::Info);
    frame().task()->logMessage(
        QStringLiteral("Successfully created Vivado flow execution script file at: ") + script,
        Logging::Logger::Info);

    // A bitstream left by an earlier run must not pass for this run's.
    const QString bitstream = target + QDir::separator() + top + QStringLiteral(".bit");
    const QFileInfo before(bitstream);
    const bool existed = before.exists();
    const QDateTime written = existed ? before.lastModified() : QDateTime();

    const QString program
        = XilinxManager::instance()->findVivadoExePathForEnvironment(environment, 0)
        + QStringLiteral("vivado");
    const IseStepFrame::ToolOutcome outcome = frame().runProgram(QStringLiteral("Vivado Flow"),
        program, QStringLiteral("vivado"),
        { QStringLiteral("-mode"), QStringLiteral("tcl"), QStringLiteral("-source"), script },
        QStringLiteral("Failed to launch Vivado in the specified Vivado environment, expected at: "),
        false);
    if (outcome == IseStepFrame::ToolSucceeded && switchOn(kPerformBitstream)) {
        const QFileInfo after(bitstream);
        if (!after.exists() || (existed && after.lastModified() == written)) {
            frame().fail(QStringLiteral("Vivado ended without writing the bitstream: ") + bitstream);
            return;
        }
    }
    frame().finishRun(outcome);
}

IseStepDescriptor BuildStepVivado::staticDescriptor()
{
    IseStepDescriptor descriptor = IseStepDescriptor::iseFlow(tr("Vivado Flow"),
        tr("A build step which allows you to do run Vivado synthesis and implementation."),
        QStringLiteral("trv.def.FactoryTag.BuildStep.Xilinx.Vivado"), QStringLiteral("VIVADO"));
    descriptor.iconPath = QStringLiteral(":/icons/vivado_16x16.png");
    descriptor.category = QStringLiteral("Xilinx Vivado Flow");
    return descriptor;
}

} // namespace Plugins
