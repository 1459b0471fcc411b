// Discarding a design's working folder from disk: only a folder that holds
// nothing but what belongs to the design goes, and the caller learns exactly
// what happened.
#include "design.h"

#include "designdata.h"
#include "designtemporaryfolder.h"

#include <items/designfile.h>
#include <items/designfolder.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/guardedremoval.h>
#include <logging/logger.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

namespace TervalonCore {

using Core::GuardedRemoval;

namespace {

// What the design may take with it: its own design file and the files named
// after it (lock, backups), the files and folders it references, and the
// temporary folder this program made for it.
struct OwnedEntries
{
    QSet<QString> files;
    QStringList folders;
    QString designFileName;

    bool owns(const QString& physical, const QString& workingFolder) const
    {
        if (files.contains(physical))
            return true;
        if (!designFileName.isEmpty()
            && QFileInfo(physical).fileName().startsWith(designFileName)
            && QFileInfo(physical).path() == workingFolder)
            return true;
        for (const QString& folder : folders) {
            if (Core::FileUtils::pathStartsWith(physical, folder, Qt::CaseSensitive))
                return true;
        }
        return false;
    }
};

} // namespace

QString Design::workingFolderRemovalRefusal(QString* physical_folder) const
{
    const QString folder = workingFolderPath();
    if (folder.isEmpty())
        return tr("The design has no working folder.");
    const QString physical = GuardedRemoval::physicalPath(folder, true);
    if (physical_folder)
        *physical_folder = physical;
    if (GuardedRemoval::isProtectedFolder(physical))
        return tr("Its working folder %1 is the file-system root, the home folder or a folder above "
                  "the home folder.")
            .arg(QDir::toNativeSeparators(physical));
    if (!QFileInfo(physical).isDir())
        return QString();

    OwnedEntries owned;
    if (!designFilePath().isEmpty()) {
        const QString own = GuardedRemoval::physicalPath(designFilePath(), false);
        owned.files.insert(own);
        if (QFileInfo(own).path() == physical)
            owned.designFileName = QFileInfo(own).fileName();
    }
    for (DesignFile* file : designFiles())
        owned.files.insert(GuardedRemoval::physicalPath(file->actualFilePath(), false));
    for (DesignFolder* item : designFolders()) {
        const QString path = GuardedRemoval::physicalPath(item->actualFilePath(), true);
        // A referenced folder that holds the working folder vouches for nothing in it.
        if (!Core::FileUtils::pathStartsWith(physical, path, Qt::CaseSensitive))
            owned.folders << path;
    }
    const QString temporary = temporaryFolderPath();
    if (DesignTemporaryFolder::isMadeByProgram(temporary))
        owned.folders << GuardedRemoval::physicalPath(temporary, true);

    // Links are listed as entries of their own and never entered.
    QStringList foreign;
    QDirIterator it(physical, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        const QFileInfo info(entry);
        if (info.isDir() && !info.isSymLink())
            continue; // folders are judged by what they hold; empty ones hold nothing
        if (!owned.owns(entry, physical))
            foreign << QDir::toNativeSeparators(entry);
    }
    if (foreign.isEmpty())
        return QString();
    foreign.sort();
    const int shown = 5;
    QString list = QStringList(foreign.mid(0, shown)).join(QStringLiteral(", "));
    if (foreign.size() > shown)
        list += tr(" and %1 more").arg(foreign.size() - shown);
    return tr("Its working folder %1 holds files the design does not reference: %2")
        .arg(QDir::toNativeSeparators(physical), list);
}

bool Design::removeWorkingFolder(QString* message)
{
    d->markedForDeletion = false;
    QString physical;
    const QString refusal = workingFolderRemovalRefusal(&physical);
    const QString name = designName();
    if (!refusal.isEmpty()) {
        if (message)
            *message = tr("Kept the working folder of design \"%1\". %2").arg(name, refusal);
        return false;
    }
    emit freeDesignResources();
    const GuardedRemoval::Result result = GuardedRemoval::remove(physical, physical);
    if (!result.success) {
        if (message)
            *message = tr("Failed to remove the working folder of design \"%1\": %2").arg(name, result.reason);
        return false;
    }
    DesignTemporaryFolder::forget(temporaryFolderPath());
    if (message)
        *message = result.removed.isEmpty()
                       ? tr("The working folder of design \"%1\" did not exist: %2")
                             .arg(name, QDir::toNativeSeparators(physical))
                       : tr("Removed the working folder of design \"%1\" at %2 (%3 entries).")
                             .arg(name, QDir::toNativeSeparators(physical))
                             .arg(result.removed.size());
    return true;
}

} // namespace TervalonCore
