/*
 * Ties LaTeX designs to their structure at startup and classifies files afterwards. Two routes
 * lead to a verdict: the suffix queries all draw on the list that fileExtensionsForSourceType()
 * builds from the mime database, while isDesignFile() asks that database about the whole file
 * name. Nothing is cached, so each query sees the mime types loaded at that moment.
 */
#include "latexdesignmanager.h"

#include "latexdesign.h"

#include <items/designfile.h>
#include <items/designfolder.h>
#include <manager/designmanager.h>
#include <structures/designstructuremanager.h>

#include <mimetypes/mimedatabase.h>

#include <QDebug>
#include <QFileInfo>
#include <QMutex>

using TervalonCore::DesignFile;
using TervalonCore::DesignFolder;
using TervalonCore::Interfaces::IDesign;

namespace Latex {

namespace {

const char kTexMimeType[] = "text/x-tex";
LatexDesignManager* s_instance = nullptr;

QString completeSuffixOf(const DesignFile* file)
{
    return QFileInfo(file->fileName()).completeSuffix();
}

} // namespace

LatexDesignManager* LatexDesignManager::instance()
{
    if (s_instance)
        return s_instance;
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    if (!s_instance)
        s_instance = new LatexDesignManager;
    return s_instance;
}

LatexDesignManager::LatexDesignManager()
{
    setObjectName(QStringLiteral("Latex Design Manager"));
}

void LatexDesignManager::initialize()
{
    TervalonCore::DesignManager* designs = TervalonCore::DesignManager::instance();
    // A unique connection keeps a repeated initialize() from making the slot run twice per added
    // file; the folder connection below follows the same rule.
    connect(designs, &TervalonCore::DesignManager::designFileAdded, this, &LatexDesignManager::handleFileAdditions,
            Qt::UniqueConnection);
    connect(designs, &TervalonCore::DesignManager::designFolderAdded, this,
            &LatexDesignManager::handleFolderAdditions, Qt::UniqueConnection);
    TervalonCore::DesignStructureManager* structures = TervalonCore::DesignStructureManager::instance();
    const QString type = LatexDesign::typeName();
    structures->registerDesignStructureDesignTypeLink(type, type);
    // The default is written only while none is set, so a repeated call changes nothing.
    if (structures->defaultStructureIdForDesignType(type).isEmpty())
        structures->setDefaultStructureIdForDesignType(type, type);
}

void LatexDesignManager::finalize()
{
}

// Yields bare suffixes without a dot, the form completeSuffix() returns, so callers can compare
// the two directly. Without the SourceTypeTex flag the list is empty and nothing matches.
QStringList LatexDesignManager::fileExtensionsForSourceType(LatexSourceTypeFlags source_types) const
{
    QStringList extensions;
    if (!source_types.testFlag(SourceTypeTex))
        return extensions;
    const MimeTypes::MimeType type =
        TervalonCore::DesignStructureManager::instance()->mimeDatabase()->mimeTypeForName(QLatin1String(kTexMimeType));
    // When the mime database does not know the type, "tex" alone stands in, so main.tex is still
    // recognised as a source and as a top level.
    if (!type.isValid()) {
        qDebug() << Q_FUNC_INFO << "Could not find mime type for source type" << int(source_types);
        extensions.append(QStringLiteral("tex"));
        return extensions;
    }
    // The loop variable is a copy because remove() edits it in place: "*.tex" becomes "tex", and a
    // suffix without the pattern stays as it is.
    for (QString suffix : type.suffixes())
        extensions.append(suffix.remove(QStringLiteral("*.")));
    return extensions;
}

// Reuses the source list, so here any source suffix also qualifies as a top level.
// LatexDesign::fileExtensionsForTopLevelTypes() does not consult this list and stays with "tex".
QStringList LatexDesignManager::fileExtensionsForTopLevelType(DesignTopLevelTypeFlags top_level_types) const
{
    if (!top_level_types.testFlag(TopLevelTex))
        return QStringList();
    return fileExtensionsForSourceType(SourceTypeTex);
}

// The extension is passed without its dot: given a list holding just "tex", "tex" yields
// TopLevelTex, while ".tex" and "TEX" yield TopLevelNone.
LatexDesignManager::DesignTopLevelType LatexDesignManager::designTopLevelForExtension(const QString& extension) const
{
    return fileExtensionsForTopLevelType(TopLevelTex).contains(extension, Qt::CaseSensitive) ? TopLevelTex
                                                                                               : TopLevelNone;
}

// A null file gives TopLevelNone. With a list of just "tex", main.tex qualifies, but
// paper.part1.tex is compared as "part1.tex" and does not.
LatexDesignManager::DesignTopLevelType LatexDesignManager::designTopLevelForFile(const DesignFile* file) const
{
    return file ? designTopLevelForExtension(completeSuffixOf(file)) : TopLevelNone;
}

LatexDesignManager::DesignTopLevelType LatexDesignManager::findDesignTopLevelType(IDesign* design) const
{
    // A null design and a design without a top-level file both end up as a null file, hence
    // TopLevelNone.
    const DesignFile* top = design ? design->findDesignTopLevel() : nullptr;
    return designTopLevelForFile(top);
}

LatexDesignManager::LatexSourceType LatexDesignManager::fileExtensionLatexSourceType(const QString& extension) const
{
    return fileExtensionsForSourceType(SourceTypeTex).contains(extension, Qt::CaseSensitive) ? SourceTypeTex
                                                                                              : SourceTypeNone;
}

LatexDesignManager::LatexSourceType LatexDesignManager::fileLatexSourceType(const DesignFile* file) const
{
    return file ? fileExtensionLatexSourceType(completeSuffixOf(file)) : SourceTypeNone;
}

// Directories are stripped first, so a folder name cannot influence the match. One name may fit
// several mime types, and a single fitting one is enough.
bool LatexDesignManager::isDesignFile(const QString& file_path) const
{
    const QList<MimeTypes::MimeType> types =
        TervalonCore::DesignStructureManager::instance()->mimeDatabase()->mimeTypesForFileName(
            QFileInfo(file_path).fileName());
    for (const MimeTypes::MimeType& type : types) {
        // inherits() also accepts types derived from the TeX type, which the suffix lists leave
        // out.
        if (type.inherits(QLatin1String(kTexMimeType)))
            return true;
    }
    return false;
}

QList<DesignFile*> LatexDesignManager::sourceFilesInDesign(IDesign* design, IDesign::ItemFilterParameters item_filter,
                                                           LatexSourceTypeFlags source_types,
                                                           const QString& match_string, Qt::MatchFlags match_flags,
                                                           CoreGui::TreeFileItem::PathDisplay path_display) const
{
    QList<DesignFile*> result;
    if (!design)
        return result;
    for (DesignFile* file : design->matchFiles(match_string, QString(), match_flags, item_filter, path_display)) {
        // The file's type is used as a bit mask: a TeX source gives 1 & 1 and is kept, any other
        // file gives 0 and is dropped. Empty source_types therefore produce an empty list.
        if (file && (source_types & instance()->fileLatexSourceType(file)))
            result.append(file);
    }
    return result;
}

void LatexDesignManager::handleFileAdditions(DesignFile* design_file)
{
    Q_UNUSED(design_file)
}

void LatexDesignManager::handleFolderAdditions(DesignFolder* design_folder)
{
    Q_UNUSED(design_folder)
}

} // namespace Latex
