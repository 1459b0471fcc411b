// Classification and placement of a design's own items: the association of
// a design file, the working-folder path of a design folder, and the file
// types that design files carry.
#include "itemstructurelookup.h"

#include "abstractdesignlinkeditem.h"
#include "designfile.h"
#include "designfolder.h"

#include <interfaces/idesign.h>
#include <macros/macroexpander.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <structures/designtarget.h>
#include <structures/fileassociation.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/pathsafety.h>
#include <mimetypes/mimedatabase.h>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>

namespace TervalonCore {
namespace ItemStructureLookup {

namespace {

QString collapsedNative(const QString& path)
{
    const QString sep = QDir::separator();
    QString result = QDir::toNativeSeparators(QDir::cleanPath(path));
    return result.replace(sep + sep, sep);
}

bool leavesWorkingFolder(const QString& path)
{
    QString relative = QDir::fromNativeSeparators(path);
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    return !relative.isEmpty() && !Core::PathSafety::isSafeRelativePath(relative);
}

QString folderPathFromRules(const DesignStructure* structure, DesignFolder* folder)
{
    const QString sep = QDir::separator();
    Interfaces::IDesign* design = folder->design();
    if (DesignTarget* target = structure->containsDesignTarget(folder->getCategoryString(QStringLiteral("::")))) {
        if (target->targetType() == DesignTarget::TargetFolderLocalizationLookup) {
            MacroExpander expander;
            expander.addMacro(QStringLiteral("REF_DIR_RELATIVE_PATH"),
                              folder->isRelative() ? folder->filePath() : QStringLiteral("REF_DIR_NOT_RELATIVE"),
                              QString());
            return expander.expandMacrosInExpression(
                QDir::toNativeSeparators(QDir::cleanPath(target->targetPath(design))));
        }
        if (!design)
            return structure->designFolderWorkingFolderPath() + sep;
        return QDir::toNativeSeparators(QDir(design->workingFolderPath()).relativeFilePath(folder->actualFilePath()));
    }
    const QString folders = structure->designFolderWorkingFolderPath();
    if (!folder->isRelative())
        return folders + sep + folder->fileName();
    const QString stored = collapsedNative(sep + folder->filePath());
    if (Core::FileUtils::pathStartsWith(stored, folders, Qt::CaseInsensitive))
        return folders + sep + folder->fileName();
    return folders + sep + folder->filePath();
}

} // namespace

FileAssociation* associationForPath(const DesignStructure* structure, const QString& path)
{
    return structure ? structure->mapFilePathToAssociation(path) : nullptr;
}

FileAssociation* associationForFile(const DesignStructure* structure, const DesignFile* file)
{
    if (!structure || !file)
        return nullptr;
    return structure->mapFilePathToAssociation(file->actualFilePath());
}

QString workingFolderPathForFolder(const DesignStructure* structure, DesignFolder* folder)
{
    if (!structure || !folder)
        return QString();
    const QString path = folderPathFromRules(structure, folder);
    if (!leavesWorkingFolder(path))
        return path;
    // A reference or target that climbs out of the working folder would put
    // the folder beside the design: it goes to the folders' default place.
    qWarning() << "Refusing working folder path" << path << "for design folder" << folder->fileName()
               << "in design structure" << structure->structureName() << ": it leaves the working folder.";
    return structure->designFolderWorkingFolderPath() + QDir::separator() + folder->fileName();
}

QString fileType(AbstractDesignLinkedItem* item)
{
    if (!item || item->itemType() != AbstractDesignLinkedItem::TypeDesignFile || !item->design())
        return QStringLiteral("Unknown");
    return DesignStructure::fileTypeForFileName(item->fileName());
}

QString userFileType(AbstractDesignLinkedItem* item)
{
    if (!item)
        return QString();
    if (item->itemType() == AbstractDesignLinkedItem::TypeDesignFolder)
        return QCoreApplication::translate("DesignStructure", "Directory");
    if (item->itemType() != AbstractDesignLinkedItem::TypeDesignFile)
        return QStringLiteral("Unknown");
    Interfaces::IDesign* design = item->design();
    DesignStructure* structure = design ? design->designStructure() : nullptr;
    if (!structure)
        return QString();
    FileAssociation* association = structure->mapFilePathToAssociation(item->actualFilePath());
    if (!association)
        return QString();
    const QString comment =
        DesignStructureManager::instance()->mimeDatabase()->mimeTypeForName(association->mimeTypeName()).comment();
    return comment.isEmpty() ? QStringLiteral("File") : comment;
}

} // namespace ItemStructureLookup
} // namespace TervalonCore
