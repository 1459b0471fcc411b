#include "designnode.h"

#include "assignchanged.h"
#include "designstructure.h"
#include "designstructuredata.h"
#include "designstructuremanager.h"
#include "structurelog.h"

#include <corvexacore/texthelpers.h>
#include <interfaces/idesignmanager.h>
#include <macros/macroexpander.h>
#include <propertyxml/sharedpropertyxml.h>

#include <corvexacore/objectmanager.h>
#include <corvexagui/lazyicon.h>
#include <corvexagui/namingpolicyfilter.h>
#include <corvexacore/activitypolicyfilter.h>

#include <QDir>

#include <climits>
#include <QEvent>
#include <QSettings>

namespace TervalonCore {

using namespace Core::Interfaces;

namespace {

const char DefaultIcon[] = ":/icons/design_files_16x16.png";

// Stored files keep font weights on the 0 to 99 scale (50 normal, 75 bold);
// QFont counts 100 to 900.
const std::pair<int, int> WeightScale[] = {{0, 100},  {12, 200}, {25, 300}, {50, 400}, {57, 500},
                                           {63, 600}, {75, 700}, {81, 800}, {87, 900}};

int storedWeight(int font_weight)
{
    int best = 50;
    int distance = INT_MAX;
    for (const auto& entry : WeightScale) {
        if (qAbs(entry.second - font_weight) < distance) {
            distance = qAbs(entry.second - font_weight);
            best = entry.first;
        }
    }
    return best;
}

int fontWeight(int stored_weight)
{
    if (stored_weight < 0)
        return -1;
    int best = 400;
    int distance = INT_MAX;
    for (const auto& entry : WeightScale) {
        if (qAbs(entry.first - stored_weight) < distance) {
            distance = qAbs(entry.first - stored_weight);
            best = entry.second;
        }
    }
    return best;
}

using Core::isTrueText;

} // namespace

struct DesignNodeData
{
    bool enforceNamingPolicies = false;
    bool enforceActivityPolicies = false;
    QString uniquenessPolicy = CoreGui::NamingPolicyFilter::uniquenessPolicyToString(
        static_cast<CoreGui::NamingPolicyFilter::UniquenessPolicy>(1));
    QString uniquenessResolutionPolicy = CoreGui::NamingPolicyFilter::resolutionPolicyToString(
        static_cast<CoreGui::NamingPolicyFilter::ResolutionPolicy>(3));
    QString validityResolutionPolicy = CoreGui::NamingPolicyFilter::resolutionPolicyToString(
        static_cast<CoreGui::NamingPolicyFilter::ResolutionPolicy>(1));
    QString namingRegExp = QStringLiteral(".{1,255}");
    bool namingRegExpCaseSensitive = false;
    QPointer<CoreGui::NamingPolicyFilter> namingFilter;
    QString activityPolicy = Core::ActivityPolicyFilter::activityPolicyToString(
        static_cast<Core::ActivityPolicyFilter::ActivityPolicy>(1));
    QString minimumActivityPolicy = Core::ActivityPolicyFilter::minimumActivityPolicyToString(
        static_cast<Core::ActivityPolicyFilter::MinimumActivityPolicy>(0));
    QString newSubjectActivityPolicy = Core::ActivityPolicyFilter::newSubjectActivityPolicyToString(
        static_cast<Core::ActivityPolicyFilter::NewSubjectActivityPolicy>(1));
    QString workingFolderSpecification;
    QString readmeDescription;
    QIcon customIcon;
    QString customDisplayName;
    QString nodeExtensionParent;
    QPointer<DesignStructure> parentStructure;
};

Core::FactoryItem<QObject, DesignNode> DesignNode::factory;

DesignNode::DesignNode(const QString& name, QObject* parent)
    : CoreGui::TreeNode(name, parent)
    , d(new DesignNodeData)
{
    setObjectName(name);
    installNamingFilter();
    QString error;
    if (!Core::ObjectManager::constructDefaultPropertiesOnObject(this, &error))
        qDebug() << "Design node default properties not constructed:" << QStringLiteral("\"%1\"").arg(error);
    setIcon(CoreGui::lazyIcon(QLatin1String(DefaultIcon)));
}

DesignNode::DesignNode(const DesignNode& other)
    : CoreGui::TreeNode(other.objectName(), other.parent())
    , d(new DesignNodeData)
{
    setObjectName(other.objectName());
    setIcon(CoreGui::lazyIcon(QLatin1String(DefaultIcon)));
    setCustomIcon(other.d->customIcon);
    copySettingsFrom(other);
    installNamingFilter();
}

DesignNode::~DesignNode()
{
    delete d;
}

DesignNode& DesignNode::operator=(const DesignNode& other)
{
    if (this == &other)
        return *this;
    setObjectName(other.objectName());
    setCustomIcon(other.d->customIcon);
    copySettingsFrom(other);
    return *this;
}

void DesignNode::copySettingsFrom(const DesignNode& other)
{
    const DesignNodeData* o = other.d;
    d->customDisplayName = o->customDisplayName;
    d->enforceNamingPolicies = o->enforceNamingPolicies;
    d->enforceActivityPolicies = o->enforceActivityPolicies;
    d->uniquenessPolicy = o->uniquenessPolicy;
    d->uniquenessResolutionPolicy = o->uniquenessResolutionPolicy;
    d->validityResolutionPolicy = o->validityResolutionPolicy;
    d->namingRegExp = o->namingRegExp;
    d->namingRegExpCaseSensitive = o->namingRegExpCaseSensitive;
    d->activityPolicy = o->activityPolicy;
    d->minimumActivityPolicy = o->minimumActivityPolicy;
    d->newSubjectActivityPolicy = o->newSubjectActivityPolicy;
    d->workingFolderSpecification = o->workingFolderSpecification;
    d->readmeDescription = o->readmeDescription;
    d->nodeExtensionParent = o->nodeExtensionParent;
    // Roles the source has not set keep their current values.
    const FormattingRole roles[] = {ToolTipRole, WhatsThisRole, StatusTipRole, SizeHintRole,
                                    FontRole,    AlignmentRole, ForegroundBrushRole, BackgroundBrushRole};
    for (FormattingRole role : roles) {
        if (!other.hasFormatting(role))
            continue;
        switch (role) {
        case ToolTipRole: setToolTip(other.getToolTip()); break;
        case WhatsThisRole: setWhatsThis(other.getWhatsThis()); break;
        case StatusTipRole: setStatusTip(other.getStatusTip()); break;
        case SizeHintRole: setSizeHint(other.getSizeHint()); break;
        case FontRole: setFont(other.getFont()); break;
        case AlignmentRole: setAlignment(other.getAlignment()); break;
        case ForegroundBrushRole: setForegroundRole(other.getForegroundRole()); break;
        case BackgroundBrushRole: setBackgroundRole(other.getBackgroundRole()); break;
        default: break;
        }
    }
}

void DesignNode::installNamingFilter()
{
    auto* filter = new CoreGui::NamingPolicyFilter;
    filter->setUniquenessPolicy(static_cast<CoreGui::NamingPolicyFilter::UniquenessPolicy>(1));
    filter->setUniquenessResolutionPolicy(static_cast<CoreGui::NamingPolicyFilter::ResolutionPolicy>(3));
    filter->setValidityResolutionPolicy(static_cast<CoreGui::NamingPolicyFilter::ResolutionPolicy>(3));
    filter->setIsExportable(false);
    installSubjectFilter(filter);
    d->namingFilter = filter;
    toggleSubjectEventFiltering(true);
    toggleCorvexaPropertyChangeEvents(true);
    // Dynamic property changes of the node itself mark it modified.
    installEventFilter(this);
}

// A formatting role compares equal when both nodes leave it unset or both
// set it to the same value.
template<typename Getter>
static bool sameRole(const DesignNode& a, const DesignNode& b, CoreGui::AbstractTreeItem::FormattingRole role,
                     Getter get)
{
    if (a.hasFormatting(role) != b.hasFormatting(role))
        return false;
    return !a.hasFormatting(role) || get(a) == get(b);
}

bool DesignNode::operator==(const DesignNode& other) const
{
    const DesignNodeData* o = other.d;
    const bool settings_equal =
        objectName() == other.objectName() && d->customDisplayName == o->customDisplayName
        && d->enforceNamingPolicies == o->enforceNamingPolicies && d->uniquenessPolicy == o->uniquenessPolicy
        && d->uniquenessResolutionPolicy == o->uniquenessResolutionPolicy
        && d->validityResolutionPolicy == o->validityResolutionPolicy && d->namingRegExp == o->namingRegExp
        && d->namingRegExpCaseSensitive == o->namingRegExpCaseSensitive
        && d->enforceActivityPolicies == o->enforceActivityPolicies && d->activityPolicy == o->activityPolicy
        && d->minimumActivityPolicy == o->minimumActivityPolicy
        && d->newSubjectActivityPolicy == o->newSubjectActivityPolicy
        && d->workingFolderSpecification == o->workingFolderSpecification
        && d->readmeDescription == o->readmeDescription && d->nodeExtensionParent == o->nodeExtensionParent;
    if (!settings_equal)
        return false;
    return sameRole(*this, other, ToolTipRole, [](const DesignNode& n) { return n.getToolTip(); })
           && sameRole(*this, other, WhatsThisRole, [](const DesignNode& n) { return n.getWhatsThis(); })
           && customIconString(16, 16) == other.customIconString(16, 16)
           && sameRole(*this, other, StatusTipRole, [](const DesignNode& n) { return n.getStatusTip(); })
           && sameRole(*this, other, SizeHintRole, [](const DesignNode& n) { return n.getSizeHint(); })
           && sameRole(*this, other, FontRole, [](const DesignNode& n) { return n.getFont(); })
           && sameRole(*this, other, AlignmentRole, [](const DesignNode& n) { return int(n.getAlignment()); })
           && sameRole(*this, other, ForegroundBrushRole, [](const DesignNode& n) { return n.getForegroundRole(); })
           && sameRole(*this, other, ForegroundColorRole, [](const DesignNode& n) { return n.getForegroundColor(); })
           && sameRole(*this, other, BackgroundBrushRole, [](const DesignNode& n) { return n.getBackgroundRole(); })
           && sameRole(*this, other, BackgroundColorRole, [](const DesignNode& n) { return n.getBackgroundColor(); });
}

void DesignNode::markModified()
{
    setModificationState(true, NotifyListeners, false);
}

#define TRV_NODE_FIELD(getter, setter, type, field)        \
    type DesignNode::getter() const { return d->field; }   \
    void DesignNode::setter(const type& value)              \
    {                                                       \
        if (assignChanged(d->field, value))                 \
            markModified();                                 \
    }

bool DesignNode::enforceNamingPolicies() const { return d->enforceNamingPolicies; }
void DesignNode::setEnforceNamingPolicies(bool enforce)
{
    if (assignChanged(d->enforceNamingPolicies, enforce))
        markModified();
}
bool DesignNode::enforceActivityPolicies() const { return d->enforceActivityPolicies; }
void DesignNode::setEnforceActivityPolicies(bool enforce)
{
    if (assignChanged(d->enforceActivityPolicies, enforce))
        markModified();
}
bool DesignNode::namingRegExpCaseSensitive() const { return d->namingRegExpCaseSensitive; }
void DesignNode::setNamingRegExpCaseSensitive(bool case_sensitive)
{
    if (assignChanged(d->namingRegExpCaseSensitive, case_sensitive))
        markModified();
}
TRV_NODE_FIELD(namingUniquenessPolicyString, setNamingUniquenessPolicyString, QString, uniquenessPolicy)
TRV_NODE_FIELD(namingUniquenessResolutionPolicyString, setNamingUniquenessResolutionPolicyString, QString,
               uniquenessResolutionPolicy)
TRV_NODE_FIELD(namingValidityResolutionPolicyString, setNamingInvalidResolutionPolicyString, QString,
               validityResolutionPolicy)
TRV_NODE_FIELD(namingRegExp, setNamingRegExp, QString, namingRegExp)
TRV_NODE_FIELD(activityPolicyString, setActivityPolicyString, QString, activityPolicy)
TRV_NODE_FIELD(minimumActivityPolicyString, setMinimumActivityPolicyString, QString, minimumActivityPolicy)
TRV_NODE_FIELD(newSubjectActivityPolicyString, setNewSubjectActivityPolicyString, QString,
               newSubjectActivityPolicy)
TRV_NODE_FIELD(workingFolderSpecification, setWorkingFolderSpecification, QString, workingFolderSpecification)
TRV_NODE_FIELD(readmeDescription, setReadmeDescription, QString, readmeDescription)
TRV_NODE_FIELD(customDisplayName, setCustomDisplayName, QString, customDisplayName)
TRV_NODE_FIELD(nodeExtensionParent, setNodeExtensionParent, QString, nodeExtensionParent)
#undef TRV_NODE_FIELD

QIcon DesignNode::customIcon() const
{
    return d->customIcon;
}

void DesignNode::setCustomIcon(const QIcon& icon)
{
    setIcon(icon.isNull() ? CoreGui::lazyIcon(QLatin1String(DefaultIcon)) : icon);
    d->customIcon = icon;
    markModified();
}

bool DesignNode::hasCustomIcon() const
{
    return !d->customIcon.isNull();
}

QString DesignNode::customIconString(int width, int height) const
{
    if (!hasCustomIcon())
        return QString();
    return DesignStructureManager::pixmapToString(
        d->customIcon.pixmap(QSize(width, height), QIcon::Normal, QIcon::Off));
}

DesignStructure* DesignNode::parentDesignStructure() const
{
    return d->parentStructure;
}

void DesignNode::setParentDesignStructure(DesignStructure* structure)
{
    d->parentStructure = structure;
}

// --- hierarchy and paths ---------------------------------------------------

QObject* DesignNode::parentDesignNodeObject() const
{
    if (qobject_cast<Core::Observer*>(parent()))
        return parent();
    const QList<Core::Observer*> observers = Core::Observer::parentReferences(this);
    return observers.isEmpty() ? nullptr : observers.first();
}

static DesignNode* extensionParentNode(const DesignNode* node)
{
    DesignStructure* structure = node->parentDesignStructure();
    if (!structure || structure->extensibility() != DesignStructure::Extension
        || node->nodeExtensionParent().isEmpty())
        return nullptr;
    DesignStructure* base = structure->extensionOf();
    return base ? base->designNodeWithName(node->nodeExtensionParent(), false) : nullptr;
}

DesignNode* DesignNode::parentDesignNode(bool follow_extension) const
{
    if (auto* parent_node = qobject_cast<DesignNode*>(parentDesignNodeObject()))
        return parent_node;
    return follow_extension ? extensionParentNode(this) : nullptr;
}

void DesignNode::parentNodeHierarchy(QStringList* list, const DesignNode* start_node,
                                     bool allow_extension_step, bool add_own_name) const
{
    if (!list)
        return;
    const DesignNode* from = start_node ? start_node : this;
    QObject* p = from->parentDesignNodeObject();
    auto* parent_node = qobject_cast<DesignNode*>(p);
    if (!parent_node && allow_extension_step) {
        if (DesignNode* x = extensionParentNode(this)) {
            if (add_own_name)
                list->prepend(objectName());
            list->prepend(d->nodeExtensionParent);
            x->parentNodeHierarchy(list, x, true, false);
            return;
        }
    }
    if (!p)
        return;
    if (!start_node) {
        if (!list->isEmpty()) {
            if (add_own_name)
                list->prepend(objectName());
            return;
        }
        if (add_own_name)
            list->prepend(objectName());
    }
    if (!parent_node)
        return;
    list->prepend(parent_node->objectName());
    parentNodeHierarchy(list, parent_node, true, false);
}

QString DesignNode::workingFolderPath(const QString& category) const
{
    if (!d->parentStructure)
        return QStringLiteral("INVALID_PARENT_DATABASE");
    const QString sep = QDir::separator();
    QStringList ancestors;
    parentNodeHierarchy(&ancestors, nullptr, true, false);
    const DesignNode* q = parentDesignNode(true);
    MacroExpander expander;
    expander.addMacro(QStringLiteral("PARENT_NODE_NAMES"), ancestors.join(sep), QString());
    expander.addMacro(QStringLiteral("PARENT_NODE_NAME"), q ? q->objectName() : QStringLiteral("NO_PARENT"),
                      QString());
    expander.addMacro(QStringLiteral("PARENT_NODE_PATH"),
                      q ? q->workingFolderPath(category) : QStringLiteral("NO_PARENT"), QString());
    if (category != QLatin1String("FILE_CATEGORY"))
        expander.addMacro(QStringLiteral("FILE_CATEGORY"), category, QString());
    expander.addMacro(QStringLiteral("NODE_NAME"), objectName(), QString());
    QString path = QDir::toNativeSeparators(expander.expandMacrosInExpression(d->workingFolderSpecification));
    path.replace(sep + sep, sep);
    if (path.startsWith(sep))
        path.remove(0, 1);
    if (lowerCaseWorkingPaths())
        path = path.toLower();
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

QList<DesignNode*> DesignNode::childDesignNodes() const
{
    QList<DesignNode*> result;
    for (int i = 0; i < subjectCount(); ++i) {
        if (auto* child = qobject_cast<DesignNode*>(subjectAt(i))) {
            result.append(child);
            result += child->childDesignNodes();
        }
    }
    return result;
}

bool DesignNode::eventFilter(QObject* object, QEvent* event)
{
    if (object == this && event->type() == QEvent::DynamicPropertyChange) {
        DesignStructure* structure = d->parentStructure;
        const bool blocked = structure ? structure->blockSignals(true) : false;
        setModificationState(true, NotifyNone, false);
        if (structure)
            structure->blockSignals(blocked);
    }
    return false;
}

// --- XML -------------------------------------------------------------------

IExportable::ExportModeFlags DesignNode::supportedFormats() const
{
    return IExportable::XML;
}

Core::InstanceFactoryInfo DesignNode::instanceFactoryInfo() const
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("Design Node"),
                                     objectName());
}

void DesignNode::exportFormatting(QDomDocument* doc, QDomElement* formatting) const
{
    if (hasFormatting(BackgroundBrushRole))
        formatting->setAttribute(QStringLiteral("BackgroundColor"), getBackgroundRole().color().name());
    if (hasFormatting(ForegroundBrushRole))
        formatting->setAttribute(QStringLiteral("ForegroundColor"), getForegroundRole().color().name());
    if (hasFormatting(SizeHintRole)) {
        QDomElement size = doc->createElement(QStringLiteral("Size"));
        size.setAttribute(QStringLiteral("Width"), getSizeHint().width());
        size.setAttribute(QStringLiteral("Height"), getSizeHint().height());
        formatting->appendChild(size);
    }
    if (hasFormatting(StatusTipRole))
        formatting->setAttribute(QStringLiteral("StatusTip"), getStatusTip());
    if (hasFormatting(ToolTipRole))
        formatting->setAttribute(QStringLiteral("ToolTip"), getToolTip());
    if (hasFormatting(WhatsThisRole))
        formatting->setAttribute(QStringLiteral("WhatsThis"), getWhatsThis());
    if (hasFormatting(FontRole)) {
        const QFont font = getFont();
        QDomElement element = doc->createElement(QStringLiteral("Font"));
        element.setAttribute(QStringLiteral("Family"), font.family());
        element.setAttribute(QStringLiteral("PointSize"), font.pointSize());
        const int weight = storedWeight(font.weight());
        element.setAttribute(QStringLiteral("Weigth"), weight);
        element.setAttribute(QStringLiteral("Bold"), weight > 50 ? QStringLiteral("True") : QStringLiteral("False"));
        element.setAttribute(QStringLiteral("Italic"),
                             font.style() != QFont::StyleNormal ? QStringLiteral("True") : QStringLiteral("False"));
        formatting->appendChild(element);
    }
}

IExportable::ExportResultFlags DesignNode::exportXmlExt(QDomDocument* doc, QDomElement* object_node,
                                                       ExportItemFlags export_items) const
{
    if (!doc || !object_node || object_node->isNull())
        return IExportable::Failed;
    QDomElement info = doc->createElement(QStringLiteral("DesignNodeInfo"));
    object_node->appendChild(info);

    ExportResultFlags result = Core::Observer::exportXmlExt(doc, &info, export_items);
    if (isFailure(result))
        return IExportable::Failed;
    const ExportResultFlags formatting = exportFormattingXML(doc, &info, exportVersion());
    if (isFailure(formatting))
        return IExportable::Failed;
    const ExportResultFlags content = exportXml(doc, &info);
    if (isFailure(content))
        return IExportable::Failed;
    result |= formatting | content;
    return (result & IExportable::Incomplete) ? IExportable::Incomplete : IExportable::Complete;
}

IExportable::ExportResultFlags DesignNode::exportXml(QDomDocument* doc, QDomElement* object_node) const
{
    if (!doc || !object_node || object_node->isNull())
        return IExportable::Failed;
    if (hasCustomIcon()) {
        QDomElement icon = doc->createElement(QStringLiteral("tervalon:customIcon"));
        icon.appendChild(doc->createCDATASection(customIconString(16, 16)));
        object_node->appendChild(icon);
    }
    QList<Core::SharedProperty> settings;
    auto add = [&settings](const char* key, const QVariant& value) {
        settings.append(Core::SharedProperty(QLatin1String(key), value));
    };
    add("name", objectName());
    add("enforceNamingPolicies", d->enforceNamingPolicies);
    add("uniquenessPolicy", d->uniquenessPolicy);
    add("uniquenessResolutionPolicy", d->uniquenessResolutionPolicy);
    add("invalidResolutionPolicy", d->validityResolutionPolicy);
    add("validationRegExpCaseSensitive", d->namingRegExpCaseSensitive);
    add("enforceActivityPolicies", d->enforceActivityPolicies);
    add("activityPolicy", d->activityPolicy);
    add("minimumActivityPolicy", d->minimumActivityPolicy);
    add("newSubjectActivityPolicy", d->newSubjectActivityPolicy);
    add("workingFolderSpecification", d->workingFolderSpecification);
    add("readmeDescription", d->readmeDescription);
    add("nodeExtensionParent", d->nodeExtensionParent);
    if (!d->customDisplayName.isEmpty())
        add("customDisplayName", d->customDisplayName);
    const ExportResultFlags result =
        SharedPropertyXml::exportSharedPropertiesAsElementList(settings, doc, object_node, exportTask());

    QDomElement expression = doc->createElement(QStringLiteral("tervalon:namingRegExp"));
    expression.appendChild(doc->createCDATASection(d->namingRegExp));
    object_node->appendChild(expression);
    QDomElement formatting = doc->createElement(QStringLiteral("tervalon:formatting"));
    exportFormatting(doc, &formatting);
    object_node->appendChild(formatting);

    const QList<Core::SharedProperty> properties = SharedPropertyXml::getSharedPropertiesOnObject(this, true);
    const ExportResultFlags parameters = SharedPropertyXml::exportSharedPropertiesAsIpXactParameters(
        properties, doc, object_node, true, exportTask());
    if (IExportable::isFailure(parameters)) {
        StructureLog::taskWarning(exportTask(), QStringLiteral("Failed to export additional dynamic properties on node \"")
                                                    + objectName() + QLatin1Char('"'));
        return parameters;
    }
    return result;
}

void DesignNode::importFormatting(const QDomElement& formatting)
{
    if (formatting.hasAttribute(QStringLiteral("BackgroundColor")))
        setBackgroundRole(QBrush(QColor(formatting.attribute(QStringLiteral("BackgroundColor")))));
    if (formatting.hasAttribute(QStringLiteral("ForegroundColor")))
        setForegroundRole(QBrush(QColor(formatting.attribute(QStringLiteral("ForegroundColor")))));
    if (formatting.hasAttribute(QStringLiteral("StatusTip")))
        setStatusTip(formatting.attribute(QStringLiteral("StatusTip")));
    if (formatting.hasAttribute(QStringLiteral("ToolTip")))
        setToolTip(formatting.attribute(QStringLiteral("ToolTip")));
    if (formatting.hasAttribute(QStringLiteral("WhatsThis")))
        setWhatsThis(formatting.attribute(QStringLiteral("WhatsThis")));
    for (QDomElement e = formatting.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("Size")) {
            setSizeHint(QSize(e.attribute(QStringLiteral("Width")).toInt(), e.attribute(QStringLiteral("Height")).toInt()));
        } else if (e.tagName() == QLatin1String("Font") && e.hasAttribute(QStringLiteral("Family"))) {
            const int point_size =
                e.hasAttribute(QStringLiteral("PointSize")) ? e.attribute(QStringLiteral("PointSize")).toInt() : -1;
            const int weight =
                e.hasAttribute(QStringLiteral("Weigth")) ? fontWeight(e.attribute(QStringLiteral("Weigth")).toInt()) : -1;
            QFont font(e.attribute(QStringLiteral("Family")), point_size, weight,
                       e.attribute(QStringLiteral("Italic")) == QLatin1String("True"));
            if (e.attribute(QStringLiteral("Bold")) == QLatin1String("True"))
                font.setWeight(QFont::Bold);
            setFont(font);
        }
    }
}

IExportable::ExportResultFlags DesignNode::importChildNodes(QDomDocument* doc, QDomElement* object_node,
                                                            QList<QPointer<QObject>>& import_list)
{
    ExportResultFlags result = IExportable::Complete;
    for (QDomElement e = object_node->firstChildElement(QStringLiteral("tervalon:designNode")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("tervalon:designNode"))) {
        auto* child = new DesignNode;
        child->setParentDesignStructure(d->parentStructure);
        child->setExportTask(exportTask());
        const ExportResultFlags child_result = child->importXml(doc, &e, import_list);
        child->clearExportTask();
        // A child that read only partly keeps what it read and its subtree.
        if (child_result != IExportable::Complete)
            result = IExportable::Incomplete;
        if (IExportable::isFailure(child_result)) {
            delete child;
            continue;
        }
        QString error;
        if (!attachSubject(child, static_cast<ObjectOwnership>(2), &error, true)) {
            StructureLog::taskError(exportTask(), error);
            delete child;
        }
    }
    return result;
}

IExportable::ExportResultFlags DesignNode::importXml(QDomDocument* doc, QDomElement* object_node,
                                                     QList<QPointer<QObject>>& import_list)
{
    if (!object_node || object_node->isNull())
        return IExportable::Failed;
    auto child = [object_node](const char* name) {
        return object_node->firstChildElement(QLatin1String("tervalon:") + QLatin1String(name));
    };
    auto readText = [&child](const char* name, QString& field) {
        const QDomElement e = child(name);
        if (!e.isNull())
            field = e.text();
    };
    auto readFlag = [&child](const char* name, bool& field) {
        const QDomElement e = child(name);
        if (!e.isNull())
            field = isTrueText(e.text());
    };
    QDomElement e = child("name");
    if (!e.isNull())
        setObjectName(e.text());
    readFlag("enforceNamingPolicies", d->enforceNamingPolicies);
    readText("uniquenessPolicy", d->uniquenessPolicy);
    readText("uniquenessResolutionPolicy", d->uniquenessResolutionPolicy);
    readText("invalidResolutionPolicy", d->validityResolutionPolicy);
    readFlag("validationRegExpCaseSensitive", d->namingRegExpCaseSensitive);
    readFlag("enforceActivityPolicies", d->enforceActivityPolicies);
    readText("activityPolicy", d->activityPolicy);
    readText("minimumActivityPolicy", d->minimumActivityPolicy);
    readText("newSubjectActivityPolicy", d->newSubjectActivityPolicy);
    readText("workingFolderSpecification", d->workingFolderSpecification);
    readText("readmeDescription", d->readmeDescription);
    readText("nodeExtensionParent", d->nodeExtensionParent);
    e = child("namingRegExp");
    for (QDomNode n = e.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isCDATASection())
            d->namingRegExp = n.toCDATASection().data();
    }
    e = child("customIcon");
    for (QDomNode n = e.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isCDATASection()) {
            d->customIcon = QIcon(DesignStructureManager::stringToPixmap(n.toCDATASection().data()));
            setIcon(d->customIcon);
        }
    }
    readText("customDisplayName", d->customDisplayName);
    e = child("formatting");
    if (!e.isNull())
        importFormatting(e);

    ExportResultFlags result = importChildNodes(doc, object_node, import_list);

    const QList<Core::SharedProperty> properties =
        SharedPropertyXml::importSharedPropertiesFromIpXactParameters(doc, object_node, exportTask());
    for (const Core::SharedProperty& property : properties) {
        if (!Core::ObjectManager::setSharedProperty(this, property)) {
            StructureLog::taskWarning(exportTask(), QStringLiteral("Failed to set additional property \"")
                                                        + property.propertyName()
                                                        + QStringLiteral("\" on design node during import. Import "
                                                                         "will be incomplete on design node: ")
                                                        + objectName());
            result = IExportable::Incomplete;
        }
    }
    markModified();
    return result;
}

} // namespace TervalonCore
