#include "xilinxdiffscriptwriter.h"
#include "xilinxdiffparseroptionsdialog.h"
#include "xilinxexportcontext.h"
#include "xilinxmanager.h"

#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <items/designproperty.h>
#include <manager/designmanager.h>
#include <versioning/designdiff.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>
#include <corvexacore/safefilewriter.h>
#include <logging/logger.h>

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <memory>

namespace Plugins {

using TervalonCore::Interfaces::IDesign;
using XilinxScriptText::tclWord;

namespace {

void log(Logging::Logger::MessageType type, const QString& text)
{
    Logging::Logger::instance()->logMessage(QString(), type, text);
}

QString pathOf(const TervalonCore::DesignFile* file, const XilinxDiffOptions& options)
{
    if (options.useCustomRepositoryPath && !file->relativeToPath().isEmpty())
        return options.customRepositoryPath + QLatin1Char('/') + file->filePath();
    return file->actualFilePath();
}

QString libraryOf(const TervalonCore::DesignFile* file)
{
    const QString library = file->getCategoryString(QStringLiteral("::"), -1);
    return library.isEmpty() ? QStringLiteral("work") : library;
}

QString optionsSection(IDesign* design, TervalonCore::DesignDiff* diff)
{
    // The diff holds copies outside the design, without its categories: the
    // design's own properties of those names say which are ISE options.
    QList<TervalonCore::DesignProperty*> changed;
    for (TervalonCore::DesignProperty* copy : diff->designPropertiesChanged()) {
        if (TervalonCore::DesignProperty* property = design->containsDesignProperty(copy->getName()))
            changed << property;
    }
    XilinxManager* xilinx = XilinxManager::instance();
    const QMap<TervalonCore::DesignProperty*, int> options =
        xilinx->iseImplementationOptions(changed, XilinxManager::PropertiesAll);
    static const char* const device_names[] = {"targetXilinxArchitecture", "targetXilinxDevice",
                                               "targetXilinxPackage", "targetXilinxSpeed"};
    static const char* const device_keys[] = {"family", "device", "package", "speed"};
    QString device_values[4];
    QString text = XilinxScriptText::sectionHeading(QStringLiteral("Implementation Options"));
    for (TervalonCore::DesignProperty* property : changed) {
        if (!options.contains(property))
            continue;
        const QString name = property->getName();
        const QString value = property->value().toString();
        const QString process =
            xilinx->iseCategoryForIseImplementationPropertyType(XilinxManager::XilinxPropertyType(options.value(property)));
        if (!process.isEmpty()) {
            text += QStringLiteral("\nproject set ") + tclWord(name) + QLatin1Char(' ') + tclWord(value)
                + QStringLiteral(" -process ") + tclWord(process);
            continue;
        }
        int device = -1;
        for (int i = 0; i < 4 && device < 0; ++i) {
            if (name.compare(QLatin1String(device_names[i]), Qt::CaseInsensitive) == 0)
                device = i;
        }
        if (device >= 0) {
            device_values[device] = value;
            continue;
        }
        text += QStringLiteral("\nproject set ") + tclWord(name) + QLatin1Char(' ') + tclWord(value);
        const Core::SharedProperty secondary =
            Core::ObjectManager::getSharedProperty(property, QStringLiteral("Secondary Value"));
        if (secondary.value().isValid())
            text += QLatin1Char(' ') + tclWord(secondary.value().toString());
    }
    for (int i = 0; i < 4; ++i) {
        if (!device_values[i].isEmpty())
            text += QStringLiteral("\nproject set ") + QLatin1String(device_keys[i]) + QLatin1Char(' ')
                + tclWord(device_values[i]);
    }
    return text;
}

} // namespace

QString XilinxDiffScriptWriter::scriptText(IDesign* design, TervalonCore::DesignDiff* diff,
                                           const XilinxDiffOptions& options)
{
    QString text = XilinxScriptText::summaryBlock(QStringLiteral("ISE"), options.destination, design);
    if (options.items.testFlag(TervalonCore::ItemFiles)) {
        const QList<TervalonCore::DesignFile*> removed = diff->designFilesRemoved();
        if (!removed.isEmpty()) {
            text += QStringLiteral("\n# Removed Design Files:\n#");
            for (const TervalonCore::DesignFile* file : removed)
                text += QStringLiteral("\nxfile remove ") + tclWord(pathOf(file, options));
        }
        const QList<TervalonCore::DesignFile*> added = diff->designFilesAdded();
        if (!added.isEmpty()) {
            text += QStringLiteral("\n#\n# Added Design Files:\n#");
            for (const TervalonCore::DesignFile* file : added) {
                const QString library = tclWord(libraryOf(file));
                text += QStringLiteral("\nlib_vhdl new ") + library;
                text += QStringLiteral("\nxfile add ") + tclWord(pathOf(file, options)) + QStringLiteral(" -lib_vhdl ")
                    + library;
            }
        }
    }
    if (options.items.testFlag(TervalonCore::ItemProperties) && !diff->designPropertiesChanged().isEmpty())
        text += optionsSection(design, diff);
    return text;
}

bool XilinxDiffScriptWriter::write(IDesign* design, TervalonCore::DesignDiff* diff, const XilinxDiffOptions& options)
{
    const QString destination = options.destination;
    if (!design || !diff || destination.isEmpty())
        return false;
    if (QFileInfo::exists(destination)) {
        Core::Question question;
        question.icon = QMessageBox::Question;
        question.title = QStringLiteral("Xilinx Addin");
        question.text = QStringLiteral("Output file already exists. Do you want to overwrite it?");
        question.detailedText = QStringLiteral("Target path: ") + destination;
        question.buttons = QMessageBox::Yes | QMessageBox::No;
        question.defaultButton = QMessageBox::Yes;
        if (Core::Questions::ask(question).button == QMessageBox::No)
            return false;
    }
    QString error;
    QString linkNote;
    if (!Core::SafeFileWriter::writeFile(destination, scriptText(design, diff, options).toUtf8(), &error,
                                         Core::SafeFileWriter::ReplaceLink, &linkNote)) {
        log(Logging::Logger::Error,
            QStringLiteral("Failed to open diff output file script for writing at: ") + destination + QStringLiteral(". ")
                + error);
        return false;
    }
    if (!linkNote.isEmpty())
        log(Logging::Logger::Info, linkNote + QLatin1Char('.'));
    if (options.openFolder) {
        const QString folder = QDir::fromNativeSeparators(QFileInfo(destination).absolutePath());
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
            log(Logging::Logger::Info, QStringLiteral("Successfully opened folder: %1").arg(folder));
        else
            log(Logging::Logger::Error, QStringLiteral("Failed to open folder: %1").arg(folder));
    }
    if (options.openFile) {
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(destination)))
            log(Logging::Logger::Info, QStringLiteral("Successfully opened file: %1").arg(destination));
        else
            log(Logging::Logger::Error, QStringLiteral("Failed to open file: %1").arg(destination));
    }
    if (options.copyToClipboard) {
        if (QClipboard* clipboard = QApplication::clipboard())
            clipboard->setText(QStringLiteral("source ") + tclWord(destination));
        log(Logging::Logger::Info,
            QStringLiteral("Copied Xilinx ISE Tcl script path and ISE command to the clipboard. Path: ") + destination);
    }
    if (!design->addDesignFile(destination, QString(), &error, true, QString(), false))
        log(Logging::Logger::Error, QStringLiteral("Failed to add diff script to design. Error: ") + error);
    log(Logging::Logger::Info, QStringLiteral("Successfully created output diff .tcl file. Path: ") + destination);
    return true;
}

void XilinxDiffScriptWriter::run()
{
    IDesign* design = TervalonCore::DesignManager::instance()->currentVersionStepDesign();
    if (!design)
        return;
    std::unique_ptr<TervalonCore::DesignDiff> diff(design->previousVersionDiff(TervalonCore::AllDesignItems));
    if (!diff) {
        Logging::Logger::instance()->logPriorityMessage(
            QString(), Logging::Logger::Info,
            QStringLiteral("Diff script generation aborted for design \"") + design->designName()
                + QStringLiteral("\". No changes are necessary."));
        return;
    }
    if (Core::Questions::isCommandLine() || Core::Questions::isHeadless()) {
        // No dialog can be shown: the stored choices and the default destination.
        DiffParserOptionsDialog dialog(design, nullptr);
        write(design, diff.get(), dialog.options());
        return;
    }
    DiffParserOptionsDialog dialog(design, nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return;
    write(design, diff.get(), dialog.options());
}

} // namespace Plugins
