#pragma once

#include "latexaddin_global.h"

#include <interfaces/idesign.h>

#include <corvexagui/treefileitem.h>

#include <QList>
#include <QObject>
#include <QStringList>

namespace TervalonCore {
class DesignFile;
class DesignFolder;
} // namespace TervalonCore

namespace Latex {

// The process-wide services of LaTeX document designs: binds the structure
// "Latex Document" to the type of the same name, and tells which files are
// LaTeX sources and which may be a document's top level. The suffixes follow
// the mime database's "text/x-tex"; comparisons are case-sensitive and use a
// file's complete suffix (paper.part1.tex has "part1.tex").
class LatexDesignManager : public QObject
{
    Q_OBJECT

public:
    enum LatexSourceType { SourceTypeNone = 0, SourceTypeTex = 1, SourceTypeAll = 1 };
    Q_DECLARE_FLAGS(LatexSourceTypeFlags, LatexSourceType)
    enum DesignTopLevelType { TopLevelNone = 0, TopLevelTex = 1, TopLevelsAll = 1 };
    Q_DECLARE_FLAGS(DesignTopLevelTypeFlags, DesignTopLevelType)

    // Created on the first call, from any thread; never destroyed.
    static LatexDesignManager* instance();

    // Links "Latex Document" to its structure, which becomes the type's
    // default unless the user chose another.
    void initialize();
    void finalize();

    QStringList fileExtensionsForSourceType(LatexSourceTypeFlags source_types) const;
    QStringList fileExtensionsForTopLevelType(DesignTopLevelTypeFlags top_level_types) const;
    DesignTopLevelType designTopLevelForExtension(const QString& extension) const;
    DesignTopLevelType designTopLevelForFile(const TervalonCore::DesignFile* file) const;
    DesignTopLevelType findDesignTopLevelType(TervalonCore::Interfaces::IDesign* design) const;
    LatexSourceType fileExtensionLatexSourceType(const QString& extension) const;
    LatexSourceType fileLatexSourceType(const TervalonCore::DesignFile* file) const;
    // By the file name only; the file need not exist.
    bool isDesignFile(const QString& file_path) const;
    QList<TervalonCore::DesignFile*> sourceFilesInDesign(
        TervalonCore::Interfaces::IDesign* design,
        TervalonCore::Interfaces::IDesign::ItemFilterParameters item_filter, LatexSourceTypeFlags source_types,
        const QString& match_string, Qt::MatchFlags match_flags,
        CoreGui::TreeFileItem::PathDisplay path_display) const;

public slots:
    void handleFileAdditions(TervalonCore::DesignFile* design_file);
    void handleFolderAdditions(TervalonCore::DesignFolder* design_folder);

private:
    LatexDesignManager();
};

} // namespace Latex

Q_DECLARE_OPERATORS_FOR_FLAGS(Latex::LatexDesignManager::LatexSourceTypeFlags)
Q_DECLARE_OPERATORS_FOR_FLAGS(Latex::LatexDesignManager::DesignTopLevelTypeFlags)
