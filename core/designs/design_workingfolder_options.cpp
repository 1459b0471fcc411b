// The design options that act when they change: the folder structure overview
// in the working folder, and the two options that decide what the design file
// holds.
#include "design.h"

#include <corelog.h>
#include <interfaces/designpropertynames.h>
#include <structures/designstructure.h>

#include <corvexacore/guardedremoval.h>
#include <corvexacore/questions.h>
#include <corvexacore/safefilewriter.h>
#include <logging/logger.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace TervalonCore {

void Design::handleDesignPropertyValueChanged(const QString& name, QVariant new_value, QVariant old_value)
{
    Q_UNUSED(old_value)
    if (name == QLatin1String("Manage Structure Overview File")) {
        if (new_value.toBool())
            writeStructureOverviewFile();
        else
            removeStructureOverviewFiles();
    } else if (name == QLatin1String("Keep Copy Of Previous Version Design")
               || name == QLatin1String("Export Database To Design File")) {
        saveDesign(nullptr);
    }
}

void Design::writeStructureOverviewFile()
{
    DesignStructure* structure = workingFolderPathExists() ? designStructure() : nullptr;
    if (!structure)
        return;
    Core::SafeFileWriter writer(workingFolderPath() + QDir::separator()
        + QLatin1String(Constants::FOLDER_STRUCTURE_OVERVIEW_FILE));
    if (!writer.open()) {
        TervalonCore::log(Logging::Logger::Warning,
                   QStringLiteral("Failed to add structure overview readme to design's working folder (")
                       + writer.errorString() + QLatin1Char(')'));
        return;
    }
    const QByteArray content = structure->workingFolderStructureReadme(true, QStringLiteral("\r\n")).toUtf8();
    if (!writer.write(content) || !writer.commit()) {
        TervalonCore::log(Logging::Logger::Error,
            QStringLiteral("Failed to write output to structure overview readme. It "
                           "will not be part of this archive (")
                + writer.errorString() + QStringLiteral(")."));
        return;
    }
    TervalonCore::log(Logging::Logger::Info,
        QStringLiteral("Successfully added structure overview readme to archive."));
}

// Closing the question without a choice leaves the file in place.
void Design::removeStructureOverviewFiles()
{
    if (!workingFolderPathExists())
        return;
    const QFileInfoList found
        = QDir(workingFolderPath())
              .entryInfoList(QStringList(QLatin1String(Constants::FOLDER_STRUCTURE_OVERVIEW_FILE)),
                  QDir::Files, QDir::Unsorted);
    if (found.isEmpty())
        return;
    if (!Core::Questions::isCommandLine()) {
        QString details;
        for (int i = 0; i < found.size(); ++i)
            details += QStringLiteral("%1. %2\n").arg(i + 1).arg(found.at(i).filePath());
        Core::Question question;
        question.icon = QMessageBox::Question;
        question.title = tr("Clean Up Existing Folder Structure Overview?");
        question.text = QStringLiteral("An existing folder structure overview exists in your design's working folder.");
        question.informativeText = QStringLiteral("Do you want to clean up this file?");
        question.detailedText = details;
        question.buttons = QMessageBox::NoButton;
        question.customButtons = QStringList{tr(" Clean Up "), tr(" Leave As Is ")};
        question.defaultCustomButton = 1;
        if (Core::Questions::ask(question).customButton != 0)
            return;
    }
    const QChar dq(QLatin1Char('"'));
    startProcessingCycle();
    for (const QFileInfo& file : found) {
        const QString path = QDir::toNativeSeparators(file.filePath());
        const QString where = dq + path + dq + QStringLiteral(" in working folder of design ") + dq + designName()
                              + dq + QLatin1Char('.');
        if (Core::GuardedRemoval::removeFile(path, workingFolderPath(), nullptr)) {
            removeDesignFile(path);
            TervalonCore::log(Logging::Logger::Info,
                       QStringLiteral("Successfully cleaned up existing folder structure file ") + where);
        } else {
            TervalonCore::log(Logging::Logger::Error,
                       QStringLiteral("Failed to clean up existing folder structure file ") + where);
        }
    }
    endProcessingCycle(true);
}

} // namespace TervalonCore
