#pragma once

#include "tervaloncore_global.h"

#include <corvexacore/factoryitem.h>
#include <corvexacore/instancefactoryinfo.h>
#include <corvexagui/treeitembase.h>

#include <QPointer>

namespace TervalonCore {

class DesignStructure;

// A named rule that selects design items by version, by whether they are
// generated, and by include and exclude patterns; structures carry a list of
// them for the item grouping views.
class TERVALONCORE_EXPORT ItemGrouping : public CoreGui::TreeItemBase
{
    Q_OBJECT

public:
    explicit ItemGrouping(QObject* parent = nullptr);
    ItemGrouping(const ItemGrouping& other);
    ~ItemGrouping() override;

    // Item groupings are created by the tag "trv.def.FactoryTag.ItemGrouping" of the "Design Factory".
    static Core::FactoryItem<QObject, ItemGrouping> factory;
    static Core::InstanceFactoryInfo staticInstanceFactoryInfo();

    // Takes the other grouping's selection rule; the name and the owner stay.
    ItemGrouping& operator=(const ItemGrouping& other);
    bool operator==(const ItemGrouping& other) const;
    bool operator!=(const ItemGrouping& other) const { return !(*this == other); }

    bool versionCurrent() const { return m_versionCurrent; }
    void setVersionCurrent(bool match) { setMatchesCurrentVersion(match); }
    bool versionsPrevious() const { return m_versionPrevious; }
    void setVersionsPrevious(bool match) { setMatchesPreviousVersions(match); }
    bool matchesCurrentVersion() const { return m_versionCurrent; }
    void setMatchesCurrentVersion(bool match);
    bool matchesPreviousVersions() const { return m_versionPrevious; }
    void setMatchesPreviousVersions(bool match);
    bool generatedItemsOnly() const { return m_generatedOnly; }
    void setGeneratedItemsOnly(bool only);
    QString includeList() const { return m_includeList; }
    void setIncludeList(const QString& list);
    QString excludeList() const { return m_excludeList; }
    void setExcludeList(const QString& list);
    bool includeListEnabled() const { return m_includeListEnabled; }
    void setIncludeListEnabled(bool enabled);
    bool excludeListEnabled() const { return m_excludeListEnabled; }
    void setExcludeListEnabled(bool enabled);

    DesignStructure* parentDesignStructure() const { return m_parentStructure; }
    void setParentDesignStructure(DesignStructure* structure);

    // IExportable
    ExportModeFlags supportedFormats() const override;
    ExportResultFlags exportXml(QDomDocument* doc, QDomElement* object_node) const override;
    ExportResultFlags importXml(QDomDocument* doc, QDomElement* object_node,
                                QList<QPointer<QObject>>& import_list) override;

private:
    void markModified();

    bool m_versionCurrent = true;
    bool m_versionPrevious = false;
    bool m_generatedOnly = false;
    QString m_includeList;
    QString m_excludeList;
    bool m_includeListEnabled = false;
    bool m_excludeListEnabled = false;
    QPointer<DesignStructure> m_parentStructure;
};

} // namespace TervalonCore
