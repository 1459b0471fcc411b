// The localized design file: a design of the same type, carrying the design's
// details and the kinds of items asked for, whose files and folders refer to
// their localized copies, saved at the destination.
#include "design.h"

#include "design_localizerun.h"

#include <corvexacore/texthelpers.h>
#include <interfaces/designpropertynames.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <interfaces/idesignmanager.h>
#include <structures/designstructure.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/task.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace TervalonCore {

namespace {

using Core::FileUtils;
using Logging::Logger;

QString localizeFileTr(const char* text)
{
    return QCoreApplication::translate("TervalonCore::Design", text);
}

using Core::quoted;

} // namespace

void DesignLocalizeRun::prepareLocalizedDesign()
{
    m_localized = m_design->createDesignTypeInstance();
    if (!m_localized) {
        log(localizeFileTr("Failed to create correct design type during localization of design to path: ")
                + m_destination + localizeFileTr(". A design file will not be created."),
            Logger::Error);
        m_fileOptions = IDesign::LocalizeDesignFileOptions();
        return;
    }
    Interfaces::IDesignManager* manager = Interfaces::IDesignManager::instance();
    m_savedRespectProjectSettings = manager->respectProjectSaveSettings();
    manager->toggleRespectProjectSaveSettings(false);
    // The clone takes the details and the kinds asked for; files and folders
    // come from the localization itself. It sets up no folder on disk: the
    // localized design's only folder is the destination.
    DesignCloneConfiguration configuration;
    configuration.replaceFlags = DesignItems(ItemDetails);
    if (m_fileOptions.testFlag(IDesign::IncludeVersionHistory))
        configuration.replaceFlags |= ItemDetails | ItemVersionHistory | ItemPreviousVersionDesign;
    if (m_fileOptions.testFlag(IDesign::IncludeProperties))
        configuration.replaceFlags |= ItemProperties;
    if (m_fileOptions.testFlag(IDesign::IncludeBuildConfigurations))
        configuration.replaceFlags |= ItemBuildConfigurations;
    if (!m_localized->clone(m_design, configuration, false)) {
        log(localizeFileTr("Failed to clone design in order to create new design file during localization to "
               "path: ")
                + m_destination + localizeFileTr(". A design file will not be created."),
            Logger::Error);
        abandonLocalizedDesign();
        return;
    }
    m_localized->setDesignName(m_design->designName());
    m_localized->setDesignVendor(m_design->designVendor());
    m_localized->setDesignLibrary(m_design->designLibrary());
    m_localized->setDesignStructureID(m_structure->structureIdentifier());
    if (!m_localized->setWorkingFolderPath(
            m_destination, false, IDesign::ExistingFolderUseAsIs, false, false, m_task)) {
        log(localizeFileTr("Failed to set working folder of cloned design in localization to path: ")
                + m_destination + localizeFileTr(". A design file will not be created."),
            Logger::Error);
        abandonLocalizedDesign();
    }
}

void DesignLocalizeRun::abandonLocalizedDesign()
{
    dropLocalizedDesign();
    m_fileOptions = IDesign::LocalizeDesignFileOptions();
    Interfaces::IDesignManager::instance()->toggleRespectProjectSaveSettings(m_savedRespectProjectSettings);
}

DesignLocalizeRun::Outcome DesignLocalizeRun::addNonExistingFolder(
    DesignFolder* folder, const QString& target)
{
    const QString path = folder->actualFilePath();
    QString reason;
    DesignFolder* copy
        = m_localized->addCopyOfDesignFolder(folder, &reason, false, QString(), true, true, true);
    if (!copy) {
        log(localizeFileTr("Failed to add non-existing folder's reference ") + QLatin1Char('"') + path
                + localizeFileTr(" to new design file. Error: ") + reason,
            Logger::Error);
        return Failed;
    }
    if (m_fileOptions.testFlag(IDesign::FoldersNonExistingUseOldPaths)) {
        log(localizeFileTr("Successful non-existing folder: ") + path);
        return NonExisting;
    }
    copy->setFileForce(target, QString(), true);
    log(localizeFileTr("Successfully added non-existing folder to output design file. Original path: ")
        + quoted(path) + localizeFileTr(", Resulting Path: ") + quoted(target));
    if (!Core::FileUtils::comparePaths(copy->actualFilePath(), target))
        log(localizeFileTr("Failed to update non-existing folder in target design to use the destination "
               "folder at: ")
                + target,
            Logger::Error);
    return Successful;
}

void DesignLocalizeRun::addLocalizedFolder(DesignFolder* folder, const QString& target, bool moved)
{
    const QString path = folder->actualFilePath();
    QString reason;
    DesignFolder* copy
        = m_localized->addCopyOfDesignFolder(folder, &reason, false, QString(), true, true, true);
    if (!copy) {
        log(localizeFileTr("Failed to add folder ") + QLatin1Char('"') + path
                + (moved ? localizeFileTr(" to new design folder. Error: ")
                         : localizeFileTr(" to new design file. Error: "))
                + reason,
            Logger::Error);
        return;
    }
    copy->setFileForce(target, QString(), true);
    log((moved ? localizeFileTr("Successfully added moved folder to output design file. Original path: ")
               : localizeFileTr("Successfully added copied folder to output design file. Original path: "))
        + quoted(path) + localizeFileTr(", Resulting Path: ") + quoted(target));
    if (!Core::FileUtils::comparePaths(copy->actualFilePath(), target))
        log((moved ? localizeFileTr("Failed to update moved folder in target design to use the destination "
                        "folder at: ")
                   : localizeFileTr("Failed to update copied folder in target design to use the destination "
                        "folder at: "))
                + target,
            Logger::Error);
}

void DesignLocalizeRun::addNonExistingFile(DesignFile* file, const QString& target)
{
    const QString path = file->actualFilePath();
    QString reason;
    DesignFile* copy = m_localized->addCopyOfDesignFile(file, &reason, false, QString(), true);
    if (!copy) {
        log(localizeFileTr("Failed to add file ") + QLatin1Char('"') + path + localizeFileTr(" to new design file. Error: ")
            + reason);
        return;
    }
    if (m_fileOptions.testFlag(IDesign::FilesNonExistingUseOldPaths)) {
        log(localizeFileTr("Successufully added non-existing file ") + quoted(path)
            + localizeFileTr(" to new design file."));
        return;
    }
    copy->setFileForce(target, QString(), true);
    log(localizeFileTr("Successfully added non-existing file to output design file. Original path: ")
        + quoted(path) + localizeFileTr(", Resulting Path: ") + quoted(target));
    if (!Core::FileUtils::comparePaths(copy->actualFilePath(), target))
        log(localizeFileTr("Failed to update non-existing file in target design to use the destination file "
               "at: ")
                + target,
            Logger::Error);
}

void DesignLocalizeRun::recordFile(DesignFile* file, const QString& target, bool transferred)
{
    auto* record = new DesignFile(*file);
    if (transferred)
        record->setCopiedFromPath(file->actualFilePath());
    delete m_records.value(target, nullptr);
    m_records.insert(target, record);
}

void DesignLocalizeRun::completeLocalizedDesign(bool files_ran)
{
    Core::Interfaces::ITask* adding
        = m_localized->findTask(m_localized->taskNameToString(IDesign::TaskAddDesignFiles));
    if (files_ran) {
        if (adding) {
            adding->setTaskType(Core::Interfaces::ITask::TaskLocal);
            adding->setParentTask(m_task);
        }
        QList<DesignFile*> records;
        for (auto it = m_records.cbegin(); it != m_records.cend(); ++it) {
            it.value()->setFileForce(it.key(), QString(), true);
            if (!Core::FileUtils::comparePaths(it.value()->actualFilePath(), it.key()))
                log(localizeFileTr("Failed to update file in target design to use the destination file at: ")
                        + it.key(),
                    Logger::Error);
            records.append(it.value());
        }
        QString reason;
        m_localized->addCopiesOfDesignFiles(records, &reason, false, true, false, false);
        if (!reason.isEmpty())
            log(reason);
        if (adding)
            adding->removeParentTask();
    }
    m_localized->setWorkingFolderPath(
        m_destination, true, IDesign::ExistingFolderUseAsIs, false, false, m_task);
    const QString file_path = m_destination + QDir::separator() + m_localized->designName()
        + QStringLiteral(".tvd.xml");
    m_localized->setDesignPropertyValue(QLatin1String(Constants::DESIGN_FILE_PATH),
        FileUtils::toNativeSeparators(file_path), true, false,
        Core::CorvexaCategory(QLatin1String(Constants::DESIGN_DETAILS)));
    // Saving removes other design files of the same design beside the new
    // one: never let that reach the design's own file.
    const QString own_file = m_design->designFilePath();
    if (!own_file.isEmpty()
        && Core::FileUtils::comparePaths(QFileInfo(own_file).absolutePath(), m_destination)) {
        log(localizeFileTr("Not writing the localized design file at: ") + file_path
                + localizeFileTr(". The design's own design file lies in that folder."),
            Logger::Error);
    } else {
        if (m_fileOptions.testFlag(IDesign::OpenNewDesign))
            m_localizedHandedOver
                = Interfaces::IDesignManager::instance()->addDesign(m_localized, false, nullptr);
        QString error;
        if (!m_localized->saveDesign(&error))
            log(error, Logger::Error);
    }
    Interfaces::IDesignManager::instance()->toggleRespectProjectSaveSettings(m_savedRespectProjectSettings);
    dropLocalizedDesign();
}

void DesignLocalizeRun::dropLocalizedDesign()
{
    qDeleteAll(m_records);
    m_records.clear();
    if (m_localized && !m_localizedHandedOver)
        delete m_localized->objectBase();
    m_localized = nullptr;
}

} // namespace TervalonCore
