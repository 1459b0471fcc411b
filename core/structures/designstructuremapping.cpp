// Classification of files into a structure's file associations and the
// mapping of files and folders to paths inside a design's working folder.
#include "designstructure.h"

#include "designstructuredata.h"
#include "designstructuremanager.h"
#include "fileassociation.h"
#include <structures/designnode.h>

#include <corvexacore/corvexacategory.h>
#include <corvexacore/pathsafety.h>
#include <mimetypes/mimedatabase.h>
#include <structures/structuremimedatabase.h>

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace TervalonCore {

namespace {

// A working-folder path that a node path pattern, a category or a macro
// produced must stay below the working folder: no climbing out with "..".
bool staysInsideWorkingFolder(const QString& relative_path)
{
    QString path = QDir::fromNativeSeparators(relative_path);
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return path.isEmpty() || Core::PathSafety::isSafeRelativePath(path);
}

} // namespace

FileAssociation* DesignStructure::mapMimeTypeNameToAssociation(const QString& mime_type_name) const
{
    for (FileAssociation* association : fileAssociations(false)) {
        if (association->mimeTypeName() == mime_type_name)
            return association;
    }
    return nullptr;
}

static bool mapsThroughExtensions(const DesignStructure* structure)
{
    return structure->extensibility() == DesignStructure::Extendible
           && structure->useExtensionsInMappingEnabled();
}

FileAssociation* DesignStructure::mapFileNameToAssociation(const QString& file_name) const
{
    const QList<MimeTypes::MimeType> candidates
        = structureMimeDatabase()->mimeTypesForFileName(file_name);
    for (const MimeTypes::MimeType& candidate : candidates) {
        if (!candidate.isValid()) {
            qWarning() << "Found mime type is invalid for file name" << file_name << structureName();
            continue;
        }
        // The first valid candidate decides, even when it has no association.
        if (mapsThroughExtensions(this)) {
            for (DesignStructure* extension : extensionStructures(false)) {
                if (!extension->extensionEnabled())
                    continue;
                if (FileAssociation* association = extension->mapFileNameToAssociation(file_name))
                    return association;
            }
        }
        return mapMimeTypeNameToAssociation(candidate.name());
    }
    return nullptr;
}

FileAssociation* DesignStructure::mapFilePathToAssociation(const QString& file_path) const
{
    const MimeTypes::MimeType type = structureMimeDatabase()->mimeTypeForFile(file_path);
    if (!type.isValid()) {
        qDebug() << "WARNING: Can't find mime type for file path" << file_path;
        return nullptr;
    }
    if (mapsThroughExtensions(this)) {
        for (DesignStructure* extension : extensionStructures(true)) {
            if (FileAssociation* association = extension->mapMimeTypeNameToAssociation(type.name()))
                return association;
        }
    }
    return mapMimeTypeNameToAssociation(type.name());
}

QString DesignStructure::mapFileNameToWorkingFolderPath(const QString& file_name, const QString& category,
                                                        const QString& design_node_name) const
{
    const bool with_extensions = extensionEnabled();
    QString node_category = category;
    DesignNode* node = nullptr;
    if (!design_node_name.isEmpty())
        node = designNodeWithName(design_node_name, with_extensions);
    if (!node) {
        if (FileAssociation* association = mapFileNameToAssociation(file_name)) {
            if (node_category.isEmpty())
                node_category = association->getCategory(-1).levels().join(QDir::separator());
            node = designNodeWithName(association->designNode(), with_extensions);
        }
    }
    if (!node)
        node = designNodeWithName(unassignedFileAssociationsNode(), with_extensions);
    if (!node)
        return QString();
    const QString path = node->workingFolderPath(node_category);
    if (!staysInsideWorkingFolder(path)) {
        qWarning() << "Refusing working folder path" << path << "of design node" << node->objectName()
                   << "in design structure" << structureName() << ": it leaves the working folder.";
        return QString();
    }
    return path;
}

QString DesignStructure::mapFolderToWorkingFolderPath(const Core::CorvexaCategory& category) const
{
    if (category.isEmpty())
        return QString();
    if (DesignTarget* target = containsDesignTarget(category.toString(QStringLiteral("::")))) {
        const QString path = QDir::toNativeSeparators(QDir::cleanPath(target->targetPath(nullptr)));
        if (staysInsideWorkingFolder(path))
            return path;
        qWarning() << "Refusing folder target path" << path << "in design structure" << structureName()
                   << ": it leaves the working folder.";
    }
    return designFolderWorkingFolderPath() + QDir::separator() + QStringLiteral("temp");
}

QStringList DesignStructure::fileExtensionsForTopLevelTypes() const
{
    QStringList suffixes;
    for (FileAssociation* association : fileAssociations(false)) {
        if (!association->supportedTopLevelFile())
            continue;
        const MimeTypes::MimeType type
            = structureMimeDatabase()->mimeTypeForName(association->mimeTypeName());
        for (QString suffix : type.suffixes())
            suffixes.append(suffix.remove(QStringLiteral("*.")));
    }
    if (mapsThroughExtensions(this)) {
        for (DesignStructure* extension : extensionStructures(true))
            suffixes += extension->fileExtensionsForTopLevelTypes();
    }
    return suffixes;
}

QString DesignStructure::fileTypeForFileName(const QString& file_name)
{
    // The last suffix decides, as a whole: "data.csv" is no Verilog source
    // and "notes.doc" no C source.
    struct Group {
        QStringList suffixes;
        const char* type;
    };
    static const Group groups[] = {
        {{QStringLiteral("vhd"), QStringLiteral("vhdl"), QStringLiteral("vho")}, "vhdlSource"},
        {{QStringLiteral("v"), QStringLiteral("tf"), QStringLiteral("vh"), QStringLiteral("sv"),
          QStringLiteral("svh")},
         "verilogSource"},
        {{QStringLiteral("c"), QStringLiteral("cc")}, "cSource"},
        {{QStringLiteral("cpp"), QStringLiteral("cp"), QStringLiteral("cxx"), QStringLiteral("c++")}, "cppSource"},
        {{QStringLiteral("tcl")}, "tclSource"},
    };
    const QString suffix = QFileInfo(file_name).suffix().toLower();
    if (!suffix.isEmpty()) {
        for (const Group& group : groups) {
            if (group.suffixes.contains(suffix))
                return QLatin1String(group.type);
        }
    }
    return QStringLiteral("Unknown");
}

} // namespace TervalonCore
