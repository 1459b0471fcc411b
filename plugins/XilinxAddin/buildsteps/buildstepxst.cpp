/*
 * Turns the bound design and the step's properties into the two input files xst needs, a .prj
 * source list and an .xst script, and then launches the tool on them. The refresh methods run
 * apart from a build: they copy design data into the properties and collect messages about missing
 * files or a missing top level. scriptLines() later reads those properties back, so what a refresh
 * stores is what reaches the script. run() ties it together in a fixed order: check the top level,
 * compose the script lines, export the .prj, write the .xst, start xst. The file names join in one
 * place only by convention, as target path plus top level instance name, which run(),
 * scriptLines() and arguments() each build for themselves.
 */
#include "buildstepxst.h"

#include "../xilinxmanager.h"
#include "buildstepchipscope.h"

#include <FirmwareBase/firmwaredesignmanager.h>
#include <interfaces/idesign.h>
#include <interfaces/idesignparser.h>
#include <items/designfile.h>
#include <manager/designmanager.h>

#include <corvexacore/safefilewriter.h>

#include <QDir>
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
using TervalonCore::Interfaces::IDesign;

// Shared by refresh(), which reports it as an error message, and run(), which fails the build with
// it.
const QString kNoTopLevel = QStringLiteral(
    "Failed to find the top level design file in design. A valid top level is needed.");

// The wildcard is matched against the displayed file name, and inactive, missing or generated
// files are left out. Both refresh methods take the first entry of this list as the file in use,
// so they must keep calling the same function to agree.
QList<TervalonCore::DesignFile*> constraintsFiles(IDesign* design)
{
    return design->matchFiles(QStringLiteral("*.xcf"), QString(), Qt::MatchWildcard,
        IDesign::FilterActive | IDesign::FilterExisting | IDesign::FilterNotGenerated,
        CoreGui::TreeFileItem::DisplayFileName);
}

// The caller's filter decides which side of the disk check it gets: refresh() asks for files that
// do not exist, getDependentFiles() for those that do. Netlists and constraints are not returned,
// only VHDL and Verilog.
QList<TervalonCore::DesignFile*> sources(IDesign* design, IDesign::ItemFilterParameters filter)
{
    return FirmwareDesignManager::instance()->sourceFilesInDesign(design, filter,
        FirmwareDesignManager::SourceTypeVHDL | FirmwareDesignManager::SourceTypeVerilog, QString(),
        QString(), Qt::MatchWildcard, CoreGui::TreeFileItem::DisplayActualFilePath);
}

// Either character counts by itself, because run() joins the script lines with a lone '\r';
// testing for '\n' only would let a value split a line.
bool hasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

} // namespace

// Overwrites property values with what the design currently says. Each property is looked up by
// name and skipped if the step does not have it.
void BuildStepXst::refreshDesignInformation()
{
    IDesign* bound = design();
    if (!bound)
        return;
    BuildStep::refreshDesignInformation();
    TervalonCore::BuildStepPropertyManager* properties = propertyManager();
    if (BuildStepProperty* directories
        = properties->containsProperty(QStringLiteral("Core Search Directories"))) {
        const QStringList paths
            = FirmwareDesignManager::instance()->coreSearchPathsStrings(bound, true, false);
        // An empty search result leaves the directories already in the property alone, unlike the
        // constraints file below.
        if (!paths.isEmpty())
            directories->setFileList(paths);
    }
    if (BuildStepProperty* constraints
        = properties->containsProperty(QStringLiteral("Synthesis Constraints File"))) {
        const QStringList files = fileListToStringList(constraintsFiles(bound));
        // value(0) gives an empty string for an empty list, so the property is cleared once the
        // design has no matching xcf file, and scriptLines() then writes no line for it.
        constraints->setFileName(files.value(0));
    }
    if (BuildStepProperty* generics = properties->containsProperty(QStringLiteral("Generics")))
        generics->setValueString(IseStepFrame::versionGenerics(bound));
}

// The messages are keyed by their text, with the severity as value, so the same text reported
// twice shows up once.
QMap<QString, int> BuildStepXst::refresh()
{
    QMap<QString, int> messages = BuildStep::refresh();
    IDesign* bound = design();
    if (!bound)
        return messages;
    if (!bound->findDesignTopLevel())
        messages.insert(kNoTopLevel, Logging::Logger::Error);
    for (const QString& path : fileListToStringList(sources(bound,
             IDesign::FilterActive | IDesign::FilterNotExisting | IDesign::FilterNotGenerated)))
        if (!QFileInfo::exists(path))
            messages.insert(
                QStringLiteral("Design file does not exist: ") + path, Logging::Logger::Warning);
    const QStringList constraints = fileListToStringList(constraintsFiles(bound));
    if (constraints.size() > 1)
        messages.insert(
            QStringLiteral("Multiple active xcf files exists, the first one will be used: ")
                + constraints.first(),
            Logging::Logger::Warning);
    frame().warnMissingCoreSearchPaths(&messages);
    // Done last, and also when messages were found. The constraints property ends up holding the
    // same file that the warning above names.
    refreshDesignInformation();
    return messages;
}

QStringList BuildStepXst::getDependentFiles() const
{
    IDesign* bound = design();
    if (!bound)
        return QStringList();
    return fileListToStringList(sources(
        bound, IDesign::FilterActive | IDesign::FilterExisting | IDesign::FilterNotGenerated));
}

// Composes the script without touching the disk. *lines is complete only when the result is true,
// since a refusal part way through leaves the earlier lines in it. *error is set only by a refusal
// over a line break and may be null.
bool BuildStepXst::scriptLines(QStringList* lines, QString* error) const
{
    TervalonCore::BuildConfiguration* parent = parentBuildConfiguration();
    IDesign* bound = design();
    if (!parent || !bound)
        return false;
    const QString instance = frame().topLevelName();
    const QString target = parent->getTargetPath();
    const QString part = parent->getPropertyValueString(QStringLiteral("targetXilinxPart"));
    // A line break inside a value would start lines of its own in the script.
    const auto refuse = [error](const QString& name) {
        if (error)
            *error = QStringLiteral(
                "The value of \"%1\" holds a line break, which would add lines to the XST "
                "script. Remove the line break and run again.")
                         .arg(name);
        return false;
    };
    // These three values go into the fixed head of the script, so they are checked before it is
    // built. The .prj path needs no check of its own, being made from the first two.
    if (hasLineBreak(target))
        return refuse(QStringLiteral("buildTargetPath"));
    if (hasLineBreak(instance))
        return refuse(QStringLiteral("topLevelInstanceName"));
    if (hasLineBreak(part))
        return refuse(QStringLiteral("targetXilinxPart"));
    const QString project = target + QDir::separator() + instance + QStringLiteral(".prj");
    *lines = QStringList { QStringLiteral("run"), QStringLiteral("-ifn ") + project,
        QStringLiteral("-ifmt mixed"), QStringLiteral("-ofn ") + instance,
        QStringLiteral("-ofmt NGC"), QStringLiteral("-p ") + part,
        QStringLiteral("-top ") + instance };
    // Read once ahead of the loop because it governs another property: the "Generics" line is
    // written only while this one is on.
    const bool match_generics
        = propertyManager()->getPropertyValue(QStringLiteral("Match Version Generics")).toBool();
    for (const BuildStepProperty* property : propertyManager()->allProperties(true, false)) {
        const QString name = property->propertyName();
        // "Additional Arguments" has no switch of its own, yet its words are
        // the user's and all of them reach xst.
        if (IseStepFrame::isInternal(property)
            || (property->switchName().isEmpty() && name != QLatin1String("Additional Arguments")))
            continue;
        const QString value = property->valueString();
        const QString flag = QLatin1Char('-') + property->switchName();
        QStringList written;
        switch (property->type()) {
        case BuildStepProperty::TypeInteger:
            written << flag + QLatin1Char(' ') + value;
            break;
        case BuildStepProperty::TypeEnum: {
            // The property holds the text shown to the user; xst has to get the command line form
            // of it.
            const QString form = property->mapDisplayedEnumToCommandLineEnum(value);
            // Choosing an encoding also switches state machine extraction on, in the same line. A
            // form of "Gray" gives "-fsm_extract YES -fsm_encoding Gray".
            if (property->switchName() == QLatin1String("fsm_encoding"))
                written << QStringLiteral("-fsm_extract YES -") + property->switchName()
                        + QLatin1Char(' ') + form;
            else
                written << flag + QLatin1Char(' ') + form;
            break;
        }
        case BuildStepProperty::TypeBool:
            // A switch that is off is written as NO instead of being dropped, so the script states
            // the choice and does not lean on the tool's default.
            written << flag
                    + (property->boolValue() ? QStringLiteral(" YES") : QStringLiteral(" NO"));
            break;
        case BuildStepProperty::TypeString:
            // Leaving here keeps the list of written lines empty, so an unset string adds nothing
            // to the script.
            if (value.isEmpty())
                break;
            if (name == QLatin1String("Additional Arguments")) {
                // Two words to a line; an unpaired last word stands alone.
                const QStringList pieces = IseStepFrame::splitWords(value, false);
                // Pairs a switch with its value. The pieces "-a", "1", "-b" become the lines "-a
                // 1" and "-b": at i = 2 there is no fourth piece, so the third is written by
                // itself.
                for (int i = 0; i < pieces.size(); i += 2)
                    written << (i + 1 < pieces.size()
                            ? pieces.at(i) + QLatin1Char(' ') + pieces.at(i + 1)
                            : pieces.at(i));
            } else if (name == QLatin1String("Generics")) {
                // The braces keep several generics together as one value. With the switch name
                // "generics" and the value "A=1 B=2" the line is "-generics {A=1 B=2}".
                if (match_generics)
                    written << flag + QStringLiteral(" {") + value + QLatin1Char('}');
            } else {
                written << flag + QLatin1Char(' ') + value;
            }
            break;
        case BuildStepProperty::TypeFile:
        case BuildStepProperty::TypePath:
            if (!value.isEmpty())
                written << flag + QLatin1Char(' ') + value;
            break;
        case BuildStepProperty::TypeFileList:
        case BuildStepProperty::TypePathList: {
            const QString list
                = property->fileListString(BuildStepProperty::FileListStringFormat_0);
            if (!list.isEmpty())
                written << flag + QLatin1Char(' ') + list;
            break;
        }
        default:
            break;
        }
        // Tests the finished lines, not the raw value, so mapped enum forms and joined file lists
        // are covered too. It has to come before the append, so that no broken line gets into
        // *lines.
        for (const QString& line : std::as_const(written))
            if (hasLineBreak(line))
                return refuse(name);
        *lines << written;
    }
    *lines << QStringLiteral(" ");
    // The blank entry added last gives the final option a separator after it, as join() puts
    // separators only between entries.
    return true;
}

// The .xst path must stay equal to the one run() writes, and the .syr report lands beside it. For
// target "out" and top level "top" on a system with '/', these are "out/top.xst" and
// "out/top.syr".
QStringList BuildStepXst::arguments() const
{
    TervalonCore::BuildConfiguration* parent = parentBuildConfiguration();
    const QString base = (parent ? parent->getTargetPath() : QString()) + QDir::separator()
        + frame().topLevelName();
    return { QStringLiteral("-intstyle"), QStringLiteral("xflow"), QStringLiteral("-ifn"),
        base + QStringLiteral(".xst"), QStringLiteral("-ofn"), base + QStringLiteral(".syr") };
}

// Every early return after beginRun() first ends the task, through fail() or completeTask(), so a
// new exit here needs to do the same.
void BuildStepXst::run()
{
    if (!frame().beginRun())
        return;
    IDesign* bound = design();
    Core::Task* task = frame().task();
    FirmwareDesignManager* firmware = FirmwareDesignManager::instance();
    TervalonCore::DesignFile* top_file = bound->findDesignTopLevel();
    const int kind = firmware->findDesignTopLevelType(bound);
    if (!top_file) {
        frame().fail(kNoTopLevel);
        return;
    }
    // A netlist top level has nothing to synthesise, so the step ends as a success without writing
    // files or starting xst.
    if (kind == FirmwareDesignManager::TopLevelNgc || kind == FirmwareDesignManager::TopLevelEdif) {
        task->completeTask(Core::Interfaces::ITask::TaskSuccessful,
            QStringLiteral(
                "The top level of your design is not a HDL file. Synthesis will be skipped."),
            Logging::Logger::Info);
        return;
    }
    if (kind != FirmwareDesignManager::TopLevelHdl) {
        frame().fail(
            QStringLiteral("The top level of your design is neither a HDL file nor a netlist: ")
            + top_file->actualFilePath());
        return;
    }
    TervalonCore::BuildConfiguration* parent = parentBuildConfiguration();
    const QString target = parent->getTargetPath();
    const QString environment
        = parent->getPropertyValueString(QStringLiteral("targetXilinxEnvironmentName"));
    const QString top_base = top_file->baseName();
    const QString instance = frame().topLevelName();
    task->logMessage(QStringLiteral("Output design name: ") + bound->designName());
    task->logMessage(QStringLiteral("Top level file name: ") + top_base);
    task->logMessage(QStringLiteral("Top level instance name: ") + instance);
    task->logMessage(QStringLiteral("Working library: ")
        + top_file->getCategoryString(QStringLiteral("::"), -1));
    task->logMessage(QStringLiteral("-------------------------"));
    const QString project = target + QDir::separator() + instance + QStringLiteral(".prj");

    // The mappings are registered before the tool starts. The last two patterns differ only in the
    // path separator, so that files below an xst folder match on either kind of system.
    QStringList mappings { QStringLiteral("*_xst_v") + bound->versionString(QStringLiteral("_"))
            + QStringLiteral(".*"),
        QStringLiteral("*_xst.*"), QStringLiteral("*/xst*.*"), QStringLiteral("*\\xst*.*") };
    for (const QString& pattern : std::as_const(mappings))
        addCustomNodeMapping(pattern, QStringLiteral("XST"));
    addCustomNodeMapping(QStringLiteral("*.txt"), QStringLiteral("Implementation"));
    addCustomNodeMapping(QStringLiteral("*.xml"), QStringLiteral("Implementation"));
    QStringList netlists { instance, top_base, bound->designName() };
    const QString explicit_name = firmware->getExplicitTopLevelInstanceName(bound);
    if (!explicit_name.isEmpty())
        netlists << explicit_name;
    // The wildcards on both sides let a name match with a path before it and a suffix after it:
    // "top" also covers "out/top_1.ngc".
    for (const QString& name : std::as_const(netlists))
        addCustomNodeMapping(
            QLatin1Char('*') + name + QStringLiteral("*.ngc"), QStringLiteral("XST"));

    QStringList lines;
    QString error;
    // Composed before any file is written, so a refused value stops the run with no new .prj or
    // .xst on disk.
    if (!scriptLines(&lines, &error)) {
        frame().fail(error);
        return;
    }

    XilinxManager* xilinx = XilinxManager::instance();
    const QString previous = xilinx->activeIseEnvironmentName();
    // The active environment is state shared through the manager, so the configuration's own one
    // is set only for the export.
    xilinx->setActiveIseEnvironmentName(environment, false);
    task->logMessage(QStringLiteral("Creating .prj file at: ") + project);
    const bool written = TervalonCore::DesignManager::instance()->parseDesignToFile(bound, project,
        QString(), TervalonCore::ItemFiles,
        TervalonCore::Interfaces::IDesignParser::DesignParserOption(1), nullptr);
    // Restored before the result is looked at, so that a failed export also leaves the previous
    // environment active.
    xilinx->setActiveIseEnvironmentName(previous, false);
    if (!written) {
        frame().fail(QStringLiteral("Failed to parse design to .prj file at: ") + project);
        return;
    }
    // What the export had to say of the file (a link it replaced there).
    for (const QString& note : TervalonCore::DesignManager::instance()->lastParseNotes())
        task->logMessage(note);
    task->logMessage(QStringLiteral("Successfully created PRJ script file at: ") + project);

    const QString script = target + QDir::separator() + instance + QStringLiteral(".xst");
    addInputFile(QStringLiteral("*.xst"));
    QString write_error;
    QString link_note;
    // The entries are separated by a carriage return alone, with no line feed. The write must
    // succeed before the launch below, because arguments() hands xst this very path.
    if (!Core::SafeFileWriter::writeFile(
            script, lines.join(QLatin1Char('\r')).toUtf8(), &write_error,
            Core::SafeFileWriter::ReplaceLink, &link_note)) {
        frame().fail(QStringLiteral(
                         "Failed to write out XST script file. File could not be opened at path: ")
            + script + QStringLiteral(" (") + write_error + QLatin1Char(')'));
        return;
    }
    if (!link_note.isEmpty())
        task->logMessage(link_note + QLatin1Char('.'));
    task->logMessage(QStringLiteral("Successfully created XST script file at: ") + script);
    frame().runSingleTool(QStringLiteral("XST"), QStringLiteral("xst"), arguments(),
        QStringLiteral("Failed to launch xst in the specified ISE environment, expected at: "));
}

IseStepDescriptor BuildStepXst::staticDescriptor()
{
    IseStepDescriptor descriptor = IseStepDescriptor::iseFlow(tr("Synthesize (XST)"),
        tr("A build step which allows synthesis of a HDL design through the Xilinx XST "
              "synthesis tool."),
        QStringLiteral("trv.def.FactoryTag.BuildStep.Xilinx.Xst"), QStringLiteral("XST"));
    descriptor.readsDesign = true;
    // Holds the address of the function, not its result, so the other step's name is not fetched
    // while this descriptor is being built.
    descriptor.before = &BuildStepChipscope::staticStepName;
    return descriptor;
}

} // namespace Plugins
