#include "itemgrouping.h"

#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <structures/designstructure.h>

namespace TervalonCore {

namespace {

using IDesign = Interfaces::IDesign;

QStringList patternsOf(const QString& list)
{
    return list.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QList<DesignFile*> matching(const IDesign* design, const QList<DesignFile*>& files,
                            const QString& pattern)
{
    return design->matchFiles(files, pattern, Qt::MatchWildcard, IDesign::ItemFilterParameters(),
                              CoreGui::TreeFileItem::DisplayActualFilePath);
}

} // namespace

ItemGrouping& ItemGrouping::operator=(const ItemGrouping& other)
{
    if (this == &other)
        return *this;
    // The name stays: a grouping copied into clean parameters or edited in
    // place keeps the name it is listed under.
    m_versionCurrent = other.m_versionCurrent;
    m_versionPrevious = other.m_versionPrevious;
    m_generatedOnly = other.m_generatedOnly;
    m_includeList = other.m_includeList;
    m_excludeList = other.m_excludeList;
    m_includeListEnabled = other.m_includeListEnabled;
    m_excludeListEnabled = other.m_excludeListEnabled;
    markModified();
    return *this;
}

QList<QPointer<DesignFile>> ItemGrouping::findFilesInDesign(Interfaces::IDesign* design) const
{
    QList<QPointer<DesignFile>> result;
    if (!design)
        return result;
    const QList<DesignFile*> base =
        m_generatedOnly ? design->matchFiles(QString(), QString(), Qt::MatchWildcard,
                                             IDesign::FilterGenerated,
                                             CoreGui::TreeFileItem::DisplayActualFilePath)
                        : design->designFiles(QString(), false, true);

    QList<DesignFile*> selection;
    if (m_includeListEnabled && !m_includeList.isEmpty()) {
        for (const QString& pattern : patternsOf(m_includeList))
            selection += matching(design, base, pattern);
    } else {
        selection = base;
    }
    if (m_excludeListEnabled && !m_excludeList.isEmpty()) {
        for (const QString& pattern : patternsOf(m_excludeList)) {
            for (DesignFile* file : matching(design, selection, pattern))
                selection.removeOne(file);
        }
    }

    const QString current = design->versionString(QStringLiteral("."));
    for (DesignFile* file : std::as_const(selection)) {
        const bool stays = file->hasVersionAssociation()
                               ? (m_versionCurrent && file->versionAssociation() == current)
                                     || (m_versionPrevious && file->versionAssociation() != current)
                               : m_versionCurrent;
        if (stays)
            result.append(file);
    }
    return result;
}

} // namespace TervalonCore
