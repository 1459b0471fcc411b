/*
 * Turns a design into the Tcl commands that fill an ISE project. designFilesSection() and
 * propertiesSection() each return a piece of text and write no file, so XilinxIseProjectWriter can
 * place them in its own scripts, while writeScript() joins them below a summary and writes the
 * result as one script. Neither section opens a project: their commands act on the one that is
 * open when the script runs. Both start each command with a newline, so whoever appends to them
 * must do the same.
 */
#include "xilinxisescriptwriter.h"

#include <FirmwareBase/firmwaredesignmanager.h>

#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <items/designproperty.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/itask.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/objectmanager.h>

#include <QDir>
#include <QFileInfo>

namespace Plugins {

using Core::Interfaces::ITask;
using FirmwareBase::FirmwareDesignManager;
using Logging::Logger;
using TervalonCore::Interfaces::IDesign;
using namespace XilinxScriptText;

namespace {


// The view decides where ISE uses a source. A file for simulation only is kept out of
// implementation; anything else handed to this function is seen in both.
QString viewPart(const TervalonCore::DesignFile* file)
{
    return XilinxManager::isSimulationOnlyFile(file) ? QStringLiteral(" -view \"Simulation\"")
                                                     : QStringLiteral(" -view \"All\"");
}

} // namespace

// Without a context the writer uses its own m_default, so m_context can be used unchecked
// everywhere. A context passed in stays the caller's and must outlive the writer.
XilinxIseScriptWriter::XilinxIseScriptWriter(const XilinxExportContext* context)
    : m_context(context ? context : &m_default)
{
}

// The whole text is built in memory and written in one go near the end, so a former script stays
// as it was until then. An empty path or a null design returns false with nothing logged.
bool XilinxIseScriptWriter::writeScript(const QString& output_path, IDesign* design, TervalonCore::DesignItems items,
                                        XilinxManager::XilinxPropertyTypes property_types, ParserOptions options,
                                        ITask* parent_task) const
{
    if (output_path.isEmpty() || !design)
        return false;
    Core::LongOperation exporting(XilinxExportFiles::exportingText(design, output_path));
    XilinxWriterTask task(m_context, scriptTaskName());
    task.start(4, scriptTaskName() + QStringLiteral(": ") + QFileInfo(output_path).fileName(), parent_task, options);
    XilinxBusyDesign busy(design);

    XilinxReplacedFiles replaced(m_context, task.task());

    QString text = summaryBlock(QStringLiteral("ISE"), output_path, design);
    task.subTask(QStringLiteral("Successfully added summary to output script."));
    // Applied before the settings test below, so the types that the context settles on, not those
    // passed in, decide whether the options section is written.
    property_types = m_context->propertyTypes(property_types);
    const ParserOptions nested = XilinxExportContext::nestedOptions(options);
    if (items.testFlag(TervalonCore::ItemFiles)) {
        // Chosen once and handed to the section, so the files written and the files reported as
        // left out come from the same selection.
        const FirmwareBase::ExportFileSelection selection = XilinxExportFiles::selectFiles(
            design, m_context->architectureMatchString(), XilinxExportFiles::OutputKinds::ise(), output_path);
        text += designFilesSection(design, output_path, nested, task.task(), &selection);
        task.subTask(QStringLiteral("Successfully added design files section to output script."));
        if (!options.testFlag(XilinxExportContext::Parser::NestedOperation))
            XilinxExportFiles::reportLeftOut(selection, QStringLiteral("ISE Tcl script"), &task, m_context);
    } else {
        task.subTask(QStringLiteral(
            "Design files were not added to the output file. They were not part of your selected output items."));
    }
    // Either sign asks for the section. With ItemProperties set and PropertiesNone the section is
    // still written, and carries at least the search path lines.
    const bool settings = items.testFlag(TervalonCore::ItemProperties) || property_types != XilinxManager::PropertiesNone;
    if (!options.testFlag(XilinxExportContext::Parser::NestedOperation))
        XilinxExportFiles::reportSettingsLeftOut(
            design, {settings ? property_types : XilinxManager::XilinxPropertyTypes(), settings, true, QString()},
            QStringLiteral("ISE Tcl script"), &task, m_context);
    if (settings) {
        text += propertiesSection(design, property_types, nested, task.task());
        task.subTask(QStringLiteral("Successfully added implementation options section to output script."));
    } else {
        task.subTask(QStringLiteral("Implementation options were not added to the output file. They were not part "
                                    "of your selected output items."));
    }

    QString reason;
    if (!XilinxExportFiles::replaceFile(output_path, text, &task, &replaced, &reason)) {
        replaced.restore();
        task.fail(QStringLiteral("Failed to open output script for writing at: ") + output_path + reason,
                  Logger::Info);
        return false;
    }
    // Done only after the file is written, so a failed export adds no output to the design.
    addOutputToDesign(design, output_path, QFileInfo(output_path).path(), options, true,
                      QStringLiteral("output ISE tcl script"), QStringLiteral("output ISE tcl script's folder"), &task);
    task.complete(ITask::TaskResultDependantOnLog,
                  QStringLiteral("Successfully parsed design to output .tcl script at: ") + output_path,
                  Logger::Info);
    return true;
}

// The selected files are walked once: HDL sources are written straight away and the rest are held
// back for the constraints heading. output_path need not exist; it gives the folder that relative
// paths start from and is passed on when the selection is made here.
QString XilinxIseScriptWriter::designFilesSection(IDesign* design, const QString& output_path, ParserOptions options,
                                                  ITask* parent_task,
                                                  const FirmwareBase::ExportFileSelection* chosen) const
{
    if (!design)
        return QLatin1String(Q_FUNC_INFO) + QStringLiteral(": Invalid design reference.");
    XilinxWriterTask task(m_context, filesTaskName());
    task.start(-1, filesTaskName() + QStringLiteral(": ") + design->designName(), parent_task, options);

    FirmwareDesignManager* firmware = FirmwareDesignManager::instance();
    const bool relative = options.testFlag(XilinxExportContext::Parser::RelativeToOutput);
    const bool custom = m_context->useCustomRepositoryPath();
    const QString custom_path = m_context->customRepositoryPath();
    const QDir base(QFileInfo(output_path).absolutePath());
    const FirmwareBase::ExportFileSelection selection = chosen
        ? *chosen
        : XilinxExportFiles::selectFiles(design, m_context->architectureMatchString(),
                                         XilinxExportFiles::OutputKinds::ise(), output_path);

    QString text = sectionHeading(QStringLiteral("Design Files"));
    QStringList libraries;
    QList<TervalonCore::DesignFile*> constraints;
    Core::LongOperation writing(QStringLiteral("Writing the files of design ") + design->designName());
    for (TervalonCore::DesignFile* file : selection.written()) {
        writing.step();
        const FirmwareDesignManager::FirmwareSourceType type = firmware->fileFirmwareSourceType(file);
        // What is not HDL is taken for a constraint file. Letting another kind of file into the
        // selection would therefore add it with the "Implementation" view, unless it gets a branch
        // of its own.
        if (!(type & FirmwareDesignManager::SourceTypeHDL)) {
            constraints.append(file);
            continue;
        }
        // ISE keeps a Verilog file in a library of its own as it keeps a
        // VHDL one; one in "work" needs no word of it.
        const QString library = XilinxExportFiles::library(file);
        // VHDL names its library even when it is "work". So a VHDL file in "work" gets the library
        // option, a Verilog file in "work" does not, and a Verilog file in "utils" does.
        const bool in_library = type == FirmwareDesignManager::SourceTypeVHDL || library != QLatin1String("work");
        // A library is created just before the first file that needs it, and only once: three
        // files in "utils" give one "lib_vhdl new" line followed by three "xfile add" lines.
        if (in_library && !libraries.contains(library)) {
            text += QStringLiteral("\nlib_vhdl new ") + tclWord(library);
            libraries.append(library);
        }
        QString path;
        // A relative path wins over the custom repository path, which in turn applies only to
        // files that have a path they are relative to. With "/repo" as custom path and "src/a.vhd"
        // as the file's path, the line names "/repo/src/a.vhd". Any other file gets its actual
        // path.
        if (relative)
            path = base.relativeFilePath(file->actualFilePath());
        else if (custom && !file->relativeToPath().isEmpty())
            path = custom_path + QLatin1Char('/') + file->filePath();
        else
            path = file->actualFilePath();
        text += QStringLiteral("\nxfile add ") + tclWord(Core::FileUtils::toNativeSeparators(path));
        if (in_library)
            text += QStringLiteral(" -lib_vhdl ") + tclWord(library);
        text += viewPart(file);
    }

    text += sectionHeading(QStringLiteral("Constraint Files"));
    // std::as_const keeps the loop from detaching the Qt list, which would copy it for nothing.
    for (TervalonCore::DesignFile* file : std::as_const(constraints)) {
        const QString path = relative ? base.relativeFilePath(file->actualFilePath()) : file->actualFilePath();
        text += QStringLiteral("\nxfile add ") + tclWord(Core::FileUtils::toNativeSeparators(path))
            + QStringLiteral(" -view \"Implementation\"");
    }
    task.complete(ITask::TaskResultDependantOnLog, QStringLiteral("Successfully parsed design files to .tcl script format."),
                  Logger::Info);
    return text;
}

// The property types limit the option lines and the device lines only. The search paths, the kind
// of top level and the top itself follow whatever the types are, the last two when they are known.
QString XilinxIseScriptWriter::propertiesSection(IDesign* design, XilinxManager::XilinxPropertyTypes property_types,
                                                 ParserOptions options, ITask* parent_task) const
{
    if (!design)
        return QStringLiteral("parseDesignPropertiesToIseTclScript(): Invalid design reference.");
    XilinxWriterTask task(m_context, propertiesTaskName());
    task.start(-1, propertiesTaskName() + QStringLiteral(": ") + design->designName(), parent_task, options);
    XilinxManager* xilinx = XilinxManager::instance();
    FirmwareDesignManager* firmware = FirmwareDesignManager::instance();

    QString text = sectionHeading(QStringLiteral("Implementation Options"));
    // The manager's map is keyed by object; the design's own order keeps
    // the lines stable from one export to the next.
    const QList<TervalonCore::DesignProperty*> properties = design->designProperties();
    // Maps each property that passes the type filter to its property type, held as an int and cast
    // back below. A property missing from the map is skipped.
    const QMap<TervalonCore::DesignProperty*, int> options_map = xilinx->iseImplementationOptions(properties, property_types);
    for (TervalonCore::DesignProperty* property : properties) {
        if (!options_map.contains(property))
            continue;
        const QString name = property->getName();
        // The top is written at the end, from the firmware manager's top level instance name. A
        // property called "Top", "top" or "TOP" would set it a second time.
        if (name.compare(QLatin1String("Top"), Qt::CaseInsensitive) == 0)
            continue;
        const QString process = xilinx->iseCategoryForIseImplementationPropertyType(
            XilinxManager::XilinxPropertyType(options_map.value(property)));
        const QString value = property->value().toString();
        text += QStringLiteral("\nproject set ") + tclWord(name) + QLatin1Char(' ') + tclWord(value);
        // A line takes one of two forms: name, value and "-process" with the ISE process, or, when
        // there is no process, name, value and the secondary value if one is set. A secondary
        // value is not looked at for a property that has a process.
        if (!process.isEmpty()) {
            text += QStringLiteral(" -process ") + tclWord(process);
        } else {
            const Core::SharedProperty secondary =
                Core::ObjectManager::getSharedProperty(property, QStringLiteral("Secondary Value"));
            if (secondary.value().isValid())
                text += QLatin1Char(' ') + tclWord(secondary.value().toString());
        }
    }
    // The array fixes the order from family to speed. A part the design does not give is left out,
    // so no line sets it to an empty value.
    if (property_types.testFlag(XilinxManager::PropertiesDevice)) {
        const QPair<QString, QString> device_lines[] = {
            {QStringLiteral("family"), xilinx->getXilinxArchitecture(design, QString())},
            {QStringLiteral("device"), xilinx->getXilinxDevice(design, QString())},
            {QStringLiteral("package"), xilinx->getXilinxPackage(design, QString())},
            {QStringLiteral("speed"), xilinx->getXilinxSpeed(design, QString())}};
        for (const auto& line : device_lines) {
            if (!line.second.isEmpty())
                text += QStringLiteral("\nproject set ") + line.first + QLatin1Char(' ') + tclWord(line.second);
        }
    }
    // One string with "|" between the folders serves both settings below: synthesis and Translate
    // each have their own search path and need the same folders.
    const QString search_paths = tclWord(firmware->coreSearchPathsString(design, QStringLiteral("|")));
    text += QStringLiteral("\nproject set \"Cores Search Directories\" ") + search_paths
        + QStringLiteral(" -process \"Synthesize - XST\"");
    text += QStringLiteral("\nproject set \"Macro Search Path\" ") + search_paths + QStringLiteral(" -process \"Translate\"");
    // For any other kind of top level no line is written, which leaves the project's own setting
    // as it is.
    switch (firmware->findDesignTopLevelType(design)) {
    case FirmwareDesignManager::TopLevelHdl:
        text += QStringLiteral("\nproject set top_level_module_type \"HDL\"");
        break;
    case FirmwareDesignManager::TopLevelNgc:
        text += QStringLiteral("\nproject set top_level_module_type \"NGC/NGO\"");
        break;
    case FirmwareDesignManager::TopLevelEdif:
        text += QStringLiteral("\nproject set top_level_module_type \"EDIF\"");
        break;
    default:
        break;
    }
    const QString top = firmware->topLevelInstanceName(design);
    if (!top.isEmpty())
        text += QStringLiteral("\nproject set top ") + tclWord(top);
    task.complete(ITask::TaskResultDependantOnLog,
                  QStringLiteral("Successfully parsed implementation options to .tcl script format."),
                  Logger::Info);
    return text;
}

} // namespace Plugins
