#include "itemgrouping.h"

#include "assignchanged.h"
#include "designstructure.h"
#include <corvexacore/texthelpers.h>

namespace TervalonCore {

using namespace Core::Interfaces;

Core::FactoryItem<QObject, ItemGrouping> ItemGrouping::factory;

Core::InstanceFactoryInfo ItemGrouping::staticInstanceFactoryInfo()
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("trv.def.FactoryTag.ItemGrouping"),
                                     QString());
}

ItemGrouping::ItemGrouping(QObject* parent)
    : CoreGui::TreeItemBase(QString(), parent)
{
}

ItemGrouping::ItemGrouping(const ItemGrouping& other)
    : CoreGui::TreeItemBase(other.objectName(), other.parent())
    , m_versionCurrent(other.m_versionCurrent)
    , m_versionPrevious(other.m_versionPrevious)
    , m_generatedOnly(other.m_generatedOnly)
    , m_includeList(other.m_includeList)
    , m_excludeList(other.m_excludeList)
    , m_includeListEnabled(other.m_includeListEnabled)
    , m_excludeListEnabled(other.m_excludeListEnabled)
{
    setObjectName(other.objectName());
}

ItemGrouping::~ItemGrouping() = default;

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

bool ItemGrouping::operator==(const ItemGrouping& other) const
{
    return m_versionCurrent == other.m_versionCurrent && m_versionPrevious == other.m_versionPrevious
           && m_generatedOnly == other.m_generatedOnly && m_includeList == other.m_includeList
           && m_excludeList == other.m_excludeList
           && m_includeListEnabled == other.m_includeListEnabled
           && m_excludeListEnabled == other.m_excludeListEnabled;
}

void ItemGrouping::markModified()
{
    setModificationState(true, IModificationNotifier::NotifyListeners, false);
}

void ItemGrouping::setMatchesCurrentVersion(bool match)
{
    if (assignChanged(m_versionCurrent, match))
        markModified();
}

void ItemGrouping::setMatchesPreviousVersions(bool match)
{
    if (assignChanged(m_versionPrevious, match))
        markModified();
}

void ItemGrouping::setGeneratedItemsOnly(bool only)
{
    if (assignChanged(m_generatedOnly, only))
        markModified();
}

void ItemGrouping::setIncludeList(const QString& list)
{
    if (assignChanged(m_includeList, list))
        markModified();
}

void ItemGrouping::setExcludeList(const QString& list)
{
    if (assignChanged(m_excludeList, list))
        markModified();
}

void ItemGrouping::setIncludeListEnabled(bool enabled)
{
    if (assignChanged(m_includeListEnabled, enabled))
        markModified();
}

void ItemGrouping::setExcludeListEnabled(bool enabled)
{
    if (assignChanged(m_excludeListEnabled, enabled))
        markModified();
}

void ItemGrouping::setParentDesignStructure(DesignStructure* structure)
{
    if (m_parentStructure != structure)
        m_parentStructure = structure;
}

IExportable::ExportModeFlags ItemGrouping::supportedFormats() const
{
    return IExportable::XML;
}

using Core::boolText;

IExportable::ExportResultFlags ItemGrouping::exportXml(QDomDocument* doc, QDomElement* object_node) const
{
    if (!object_node || object_node->isNull())
        return IExportable::Failed;
    auto add = [doc, object_node](const char* name, const QString& text, bool cdata) {
        QDomElement e = doc->createElement(QLatin1String("tervalon:") + QLatin1String(name));
        if (cdata)
            e.appendChild(doc->createCDATASection(text));
        else
            e.appendChild(doc->createTextNode(text));
        object_node->appendChild(e);
    };
    add("name", objectName(), false);
    add("versionCurrent", boolText(m_versionCurrent), false);
    add("versionPrevious", boolText(m_versionPrevious), false);
    add("generatedOnly", boolText(m_generatedOnly), false);
    add("includeListEnabled", boolText(m_includeListEnabled), false);
    add("excludeListEnabled", boolText(m_excludeListEnabled), false);
    add("includeList", m_includeList, true);
    add("excludeList", m_excludeList, true);
    return IExportable::Complete;
}

IExportable::ExportResultFlags ItemGrouping::importXml(QDomDocument* doc, QDomElement* object_node,
                                                       QList<QPointer<QObject>>& import_list)
{
    Q_UNUSED(doc)
    Q_UNUSED(import_list)
    if (!object_node || object_node->isNull())
        return IExportable::Failed;
    auto child = [object_node](const char* name) {
        return object_node->firstChildElement(QLatin1String("tervalon:") + QLatin1String(name));
    };
    auto readFlag = [&child](const char* name, bool& field) {
        const QDomElement e = child(name);
        if (!e.isNull())
            field = e.text().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    };
    QDomElement e = child("name");
    if (!e.isNull())
        setObjectName(e.text());
    readFlag("versionCurrent", m_versionCurrent);
    readFlag("versionPrevious", m_versionPrevious);
    readFlag("generatedOnly", m_generatedOnly);
    readFlag("includeListEnabled", m_includeListEnabled);
    readFlag("excludeListEnabled", m_excludeListEnabled);
    // Each CDATA child replaces the list in turn; a list without one stays.
    auto readList = [&child](const char* name, QString& field) {
        const QDomElement list = child(name);
        for (QDomNode node = list.firstChild(); !node.isNull(); node = node.nextSibling()) {
            if (node.isCDATASection())
                field = node.toCDATASection().data();
        }
    };
    readList("includeList", m_includeList);
    readList("excludeList", m_excludeList);
    markModified();
    return IExportable::Complete;
}

} // namespace TervalonCore
