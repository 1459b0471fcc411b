#include "xilinxparser.h"

#include "xilinxiseexamplespage.h"
#include "xilinxparser_p.h"

#include <FirmwareBase/firmwaredesignmanager.h>
#include <FirmwareBase/importreport.h>

#include <interfaces/idesign.h>
#include <manager/designmanager.h>

#include <corvexacore/programend.h>
#include <corvexacore/questions.h>
#include <logging/logger.h>

#include <QFileInfo>
#include <QSettings>
#include <QVBoxLayout>
#include <QWizard>
#include <QWizardPage>

// The slots behind the parser's read and create actions.

using Logging::Logger;
using TervalonCore::DesignManager;

namespace Plugins {

namespace {

const char kLastFolderKey[] = "Plugins/Xilinx ISE Integration/last_read_import_file_path";

QString readFilter(const char* format, const char* suffix)
{
    return QLatin1String(format) + QStringLiteral(" (*.") + QLatin1String(suffix) + QLatin1Char(')');
}

} // namespace

void XilinxParser::handle_actionReadXilinxTclScript()
{
    handle_actionReadImportFile(readFilter("Xilinx ISE Tcl Script", "tcl"));
}

void XilinxParser::handle_actionReadXilinxPrjScript()
{
    handle_actionReadImportFile(readFilter("Xilinx Project Script", "prj"));
}

void XilinxParser::handle_actionReadXilinxIseProject()
{
    handle_actionReadImportFile(readFilter("Xilinx ISE Project", "xise"));
}

void XilinxParser::handle_actionCreateXilinxIseProject()
{
    handle_actionCreateExportFile(QStringLiteral("Xilinx ISE Project"));
}

void XilinxParser::handle_actionCreateXilinxPrjScript()
{
    handle_actionCreateExportFile(QStringLiteral("Xilinx Project Script"));
}

void XilinxParser::handle_actionCreateXilinxTclScript()
{
    handle_actionCreateExportFile(QStringLiteral("Xilinx ISE Tcl Script"));
}

void XilinxParser::handle_actionCreateXilinxPlanAheadProject()
{
    handle_actionCreateExportFile(QStringLiteral("Xilinx PlanAhead Project"));
}

void XilinxParser::handle_actionCreateXilinxPlanAheadScript()
{
    handle_actionCreateExportFile(QStringLiteral("Xilinx PlanAhead Tcl Script"));
}

void XilinxParser::handle_actionCreateXilinxVivadoProject()
{
    handle_actionCreateExportFile(QStringLiteral("Xilinx Vivado Project"));
}

void XilinxParser::handle_actionCreateXilinxVivadoScript()
{
    handle_actionCreateExportFile(QStringLiteral("Xilinx Vivado Tcl Script"));
}

void XilinxParser::handle_actionReadImportFile(QString selected_filter)
{
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    const QString repository = FirmwareBase::FirmwareDesignManager::instance()->pathFirmwareRepository();
    QString folder = settings.value(QLatin1String(kLastFolderKey), repository).toString();
    if (folder.isEmpty())
        folder = repository;

    // The chosen filter is offered first, so that the dialog starts on it.
    QStringList filters = supportedInputFormatsDialogFilter().split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    if (!selected_filter.isEmpty()) {
        filters.removeAll(selected_filter);
        filters.prepend(selected_filter);
    }
    const QString file = Core::Questions::getOpenFileName(nullptr, tr("Select the input file to parse:"), folder,
                                                          filters.join(QStringLiteral(";;")));
    // A cancelled dialog keeps the folder the user started from.
    if (file.isEmpty())
        return;
    settings.setValue(QLatin1String(kLastFolderKey), QFileInfo(file).absolutePath());
    settings.sync();

    // The format is the one whose suffix the chosen file carries.
    QString format;
    const QMap<QString, QString> formats =
        supportedFormats(Core::CorvexaCategory(QStringLiteral("Input Parsers")), DesignIdParameters());
    const QString suffix = QFileInfo(file).completeSuffix();
    for (auto it = formats.constBegin(); it != formats.constEnd(); ++it) {
        if (it.value() == suffix)
            format = it.key();
    }
    if (format.isEmpty() && !selected_filter.isEmpty())
        format = selected_filter.section(QLatin1Char('('), 0, 0).trimmed();

    IDesign* design = parseDesignFromFile(
        file, format, TervalonCore::AllDesignItems, DefaultOpenOptions, nullptr);
    if (!design) {
        // An import given up for the program's end has said so; the end
        // waits for no message.
        if (d->parseCancelled)
            FirmwareBase::reportCancelledImport(file);
        else if (!Core::ProgramEnd::isRequested())
            FirmwareBase::reportFailedImport(QStringLiteral("Xilinx Addin"), file, lastParseErrors(),
                                             d->importPutBack);
        return;
    }
    Logger::instance()->logPriorityMessage(QString(), Logger::Info,
                                           tr("Successfully parsed design from input file: %1").arg(file));
    FirmwareBase::reportImportNotes(QStringLiteral("Xilinx Addin"), file, lastParseNotes());
    if (!DesignManager::instance()->addDesign(design, false, nullptr))
        delete design->objectBase();
}

void XilinxParser::handle_actionImportXilinxIseExample()
{
    if (!ImportSteps::canShowWizards()) {
        Logger::instance()->logPriorityMessage(
            QString(), Logger::Error, tr("Xilinx ISE examples are chosen in a wizard, which cannot be shown here."));
        return;
    }
    if (!d->examplesWizard) {
        d->examplesWizard = new QWizard;
        d->examplesWizard->setWindowTitle(QStringLiteral("Import Xilinx ISE Example"));
        auto* page = new QWizardPage;
        page->setTitle(QStringLiteral("Import Xilinx ISE Example"));
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        d->examplesPage = new XilinxIseExamplesPage;
        layout->addWidget(d->examplesPage);
        d->examplesWizard->addPage(page);
    }
    // The page may change the active environment while it is shown; a
    // cancelled wizard leaves it as it was.
    XilinxManager* manager = XilinxManager::instance();
    const QString active = manager->activeIseEnvironmentName();
    d->examplesWizard->restart();
    if (d->examplesWizard->exec() == QDialog::Accepted) {
        d->examplesPage->loadExample();
        return;
    }
    if (!active.isEmpty() && manager->activeIseEnvironmentName() != active)
        manager->setActiveIseEnvironmentName(active, false);
}

} // namespace Plugins
