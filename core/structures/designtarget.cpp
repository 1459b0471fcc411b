#include "designtarget.h"
#include <interfaces/settingslocation.h>

#include "assignchanged.h"
#include "structures/designstructure.h"

#include <corvexacore/texthelpers.h>
#include <macros/macroexpander.h>
#include <propertyxml/sharedpropertyxml.h>
#include "interfaces/idesign.h"
#include <structures/designnode.h>
#include <interfaces/idesignmanager.h>

#include <QDir>
#include <QSettings>

namespace TervalonCore {

template<typename T>
void DesignTarget::setField(T& field, const T& value)
{
    if (assignChanged(field, value))
        markModified();
}

using namespace Core::Interfaces;

struct DesignTargetData
{
    QString readmeDescription;
    bool generated = false;
    int priority = 0;
    QString designNode;
    QString pathSpecification;
    QPointer<DesignStructure> parentStructure;
    DesignTarget::TargetType type = DesignTarget::TargetUnspecified;
};

Core::FactoryItem<QObject, DesignTarget> DesignTarget::factory;

DesignTarget::DesignTarget(const QString& name, QObject* parent)
    : CoreGui::TreeItemBase(name, parent)
    , d(new DesignTargetData)
{
    setObjectName(name);
}

DesignTarget::DesignTarget(const DesignTarget& other)
    : CoreGui::TreeItemBase(other.objectName(), other.parent())
    , d(new DesignTargetData)
{
    setObjectName(other.objectName());
    d->designNode = other.d->designNode;
    d->pathSpecification = other.d->pathSpecification;
    d->generated = other.d->generated;
    d->priority = other.d->priority;
    d->readmeDescription = other.d->readmeDescription;
    d->type = other.d->type;
}

DesignTarget::~DesignTarget()
{
    delete d;
}

DesignTarget& DesignTarget::operator=(const DesignTarget& other)
{
    if (this == &other)
        return *this;
    setObjectName(other.objectName());
    d->designNode = other.d->designNode;
    d->pathSpecification = other.d->pathSpecification;
    d->generated = other.d->generated;
    d->priority = other.d->priority;
    d->readmeDescription = other.d->readmeDescription;
    d->type = other.d->type;
    return *this;
}

bool DesignTarget::operator==(const DesignTarget& other) const
{
    return objectName() == other.objectName() && d->designNode == other.d->designNode
           && d->pathSpecification == other.d->pathSpecification
           && d->generated == other.d->generated
           && d->readmeDescription == other.d->readmeDescription
           && d->priority == other.d->priority && d->type == other.d->type;
}

void DesignTarget::markModified()
{
    setModificationState(true, IModificationNotifier::NotifyListeners, false);
}

DesignTarget::TargetType DesignTarget::targetType() const { return d->type; }

void DesignTarget::setTargetType(TargetType type) { setField(d->type, type); }

QString DesignTarget::targetTypeString() const
{
    return targetTypeToString(d->type);
}

void DesignTarget::setTargetTypeString(const QString& text)
{
    setTargetType(stringToTargetType(text));
}

QString DesignTarget::targetTypeToString(TargetType type)
{
    switch (type) {
    case TargetUnspecified:
        return QStringLiteral("Unspecified Target");
    case TargetFolderLocalizationLookup:
        return QStringLiteral("Folder Localization Lookup Target");
    case TargetBuild:
        return QStringLiteral("Build Target");
    case TargetExport:
        return QStringLiteral("Export Target");
    case TargetTypesAll:
        break;
    }
    return QString();
}

DesignTarget::TargetType DesignTarget::stringToTargetType(const QString& text)
{
    if (text == QLatin1String("Unspecified Target"))
        return TargetUnspecified;
    if (text == QLatin1String("Build Target"))
        return TargetBuild;
    if (text == QLatin1String("Export Target"))
        return TargetExport;
    if (text == QLatin1String("Folder Localization Lookup Target"))
        return TargetFolderLocalizationLookup;
    return TargetUnspecified;
}

int DesignTarget::priority() const { return d->priority; }

void DesignTarget::setPriority(int priority) { setField(d->priority, priority); }

bool DesignTarget::isGenerated() const { return d->generated; }

void DesignTarget::setIsGenerated(bool generated) { setField(d->generated, generated); }

QString DesignTarget::designNode() const { return d->designNode; }

void DesignTarget::setDesignNode(const QString& node_name) { setField(d->designNode, node_name); }

void DesignTarget::removeDesignNode()
{
    setDesignNode(QString());
}

QString DesignTarget::targetPathSpecification() const { return d->pathSpecification; }

void DesignTarget::setTargetPathSpecification(const QString& pattern) { setField(d->pathSpecification, pattern); }

QString DesignTarget::readmeDescription() const { return d->readmeDescription; }

void DesignTarget::setReadmeDescription(const QString& description) { setField(d->readmeDescription, description); }

DesignStructure* DesignTarget::parentDesignStructure() const { return d->parentStructure; }

void DesignTarget::setParentDesignStructure(DesignStructure* structure)
{
    if (d->parentStructure != structure)
        d->parentStructure = structure;
}

QString DesignTarget::targetPath(Interfaces::IDesign* design) const
{
    DesignStructure* structure = d->parentStructure;
    if (!structure)
        return QStringLiteral("INVALID_PARENT_DATABASE");
    const QString sep = QDir::separator();
    QString node_name = QStringLiteral("INVALID_REF_NODE");
    QString node_hierarchy = node_name;
    QString node_path = node_name;
    DesignNode* node = nullptr;
    if (structure->extensibility() == DesignStructure::Extension) {
        if (DesignStructure* base = structure->extensionOf())
            node = base->designNodeWithName(d->designNode, false);
    } else {
        node = structure->designNodeWithName(d->designNode, true);
    }
    if (node) {
        node_name = node->objectName();
        QStringList hierarchy;
        node->parentNodeHierarchy(&hierarchy, nullptr, true, false);
        node_hierarchy = hierarchy.join(sep);
        node_path = node->workingFolderPath(QStringLiteral("FILE_CATEGORY"));
    }
    QSettings settings(SettingsLocation::localSettingsPath(), QSettings::IniFormat);
    const bool lower = settings.value(QStringLiteral("Designs/General/create_lower_case_working_paths"), true).toBool();
    auto cased = [lower](const QString& text) { return lower ? text.toLower() : text; };

    MacroExpander expander;
    expander.addMacro(QStringLiteral("REF_NODE_NAME"), cased(node_name), QString());
    expander.addMacro(QStringLiteral("REF_NODE_HIERARCHY"), cased(node_hierarchy), QString());
    expander.addMacro(QStringLiteral("REF_NODE_PATH"), node_path, QString());
    if (d->type == TargetFolderLocalizationLookup)
        expander.addMacro(QStringLiteral("DEFAULT_FOLDERS_PATH"), structure->designFolderWorkingFolderPath(), QString());
    if (design && (d->type == TargetBuild || d->type == TargetExport))
        expander.addMacro(QStringLiteral("DESIGN_PATH"), design->workingFolderPath(), QString());
    if (design) {
        expander.addMacro(QStringLiteral("DESIGN_NAME"), cased(design->designName()), QString());
        expander.addMacro(QStringLiteral("DESIGN_ID"), cased(design->designId(QStringLiteral("."))), QString());
        expander.addMacro(QStringLiteral("DESIGN_VERSION"), cased(design->versionString(QStringLiteral("_"))), QString());
    }
    QString path = QDir::toNativeSeparators(QDir::cleanPath(expander.expandMacrosInExpression(d->pathSpecification)));
    path.replace(sep + sep, sep);
    if (!path.startsWith(sep))
        path.prepend(sep);
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

QStringList DesignTarget::macroListForType(TargetType type, bool default_target)
{
    if (type == TargetUnspecified)
        return {};
    QStringList macros{QStringLiteral("%{DESIGN_NAME}"), QStringLiteral("%{DESIGN_ID}"),
                       QStringLiteral("%{DESIGN_VERSION}")};
    const QStringList backend{QStringLiteral("%{BACKEND_VENDOR_NAME}"),
                              QStringLiteral("%{BACKEND_TOOLCHAIN_NAME}"),
                              QStringLiteral("%{BACKEND_TOOLCHAIN_VERSION}"),
                              QStringLiteral("%{REF_NODE_NAME}"),
                              QStringLiteral("%{REF_NODE_PATH}"),
                              QStringLiteral("%{REF_NODE_HIERARCHY}")};
    switch (type) {
    case TargetBuild:
        macros << QStringLiteral("%{BUILD_CONFIG_NAME}");
        if (!default_target)
            macros << backend;
        break;
    case TargetExport:
        macros << QStringLiteral("%{EXPORT_FILE_PATH}") << QStringLiteral("%{DESIGN_PATH}");
        if (!default_target)
            macros << backend;
        break;
    case TargetFolderLocalizationLookup:
        macros << QStringLiteral("%{DEFAULT_FOLDERS_PATH}") << QStringLiteral("%{REF_DIR_RELATIVE_PATH}")
               << QStringLiteral("%{REF_NODE_NAME}") << QStringLiteral("%{REF_NODE_PATH}")
               << QStringLiteral("%{REF_NODE_HIERARCHY}");
        break;
    default:
        break;
    }
    return macros;
}

QString DesignTarget::macroDescriptionStringForType(TargetType type, bool default_target)
{
    static const QString backend = QStringLiteral(
        "<br>%{BACKEND_VENDOR_NAME}<br>%{BACKEND_TOOLCHAIN_NAME}<br>%{BACKEND_TOOLCHAIN_VERSION}"
        "<br>%{REF_NODE_NAME}<br>%{REF_NODE_PATH}<br>%{REF_NODE_HIERARCHY}");
    switch (type) {
    case TargetBuild:
        return QStringLiteral("This path pattern must give the full build path.<br>")
               + (default_target ? QStringLiteral("Default build targets") : QStringLiteral("Build targets"))
               + QStringLiteral(" support the following macros:<br><br>%{DESIGN_NAME}<br>%{DESIGN_ID}"
                                "<br>%{DESIGN_VERSION}<br>%{DESIGN_PATH}<br>%{BUILD_CONFIG_NAME}")
               + (default_target ? QString() : backend);
    case TargetExport:
        return QStringLiteral("This path pattern must give a full export path's directory. "
                              "Exporters will append their own file names to this path.<br><br>"
                              "Default export targets support the following macros:<br><br>"
                              "%{DESIGN_NAME}<br>%{DESIGN_ID}<br>%{DESIGN_VERSION}<br>%{DESIGN_PATH}"
                              "<br>%{EXPORT_FILE_PATH}")
               + (default_target ? QString() : backend);
    case TargetFolderLocalizationLookup:
        return QStringLiteral("This path pattern must give a relative path to the design's "
                              "working folder.<br>Folder localization targets support the following "
                              "macros:<br><br>%{DESIGN_NAME}<br>%{DESIGN_ID}<br>%{DESIGN_VERSION}"
                              "<br>%{DEFAULT_FOLDERS_PATH}<br>%{REF_DIR_RELATIVE_PATH}<br>%{REF_NODE_NAME}"
                              "<br>%{REF_NODE_PATH}<br>%{REF_NODE_HIERARCHY}");
    default:
        break;
    }
    return tr("No macros available for selected target type.");
}

IExportable::ExportModeFlags DesignTarget::supportedFormats() const
{
    return IExportable::XML;
}

Core::InstanceFactoryInfo DesignTarget::instanceFactoryInfo() const
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("Design Target"),
                                     objectName());
}

IExportable::ExportResultFlags DesignTarget::exportXml(QDomDocument* doc, QDomElement* object_node) const
{
    if (!object_node || object_node->isNull())
        return IExportable::Failed;
    QList<Core::SharedProperty> properties;
    properties << Core::SharedProperty(QStringLiteral("name"), objectName())
               << Core::SharedProperty(QStringLiteral("category"), getCategoryString(QStringLiteral("::"), -1))
               << Core::SharedProperty(QStringLiteral("designNode"), d->designNode)
               << Core::SharedProperty(QStringLiteral("isGenerated"), d->generated)
               << Core::SharedProperty(QStringLiteral("readmeDescription"), d->readmeDescription)
               << Core::SharedProperty(QStringLiteral("pathSpecification"), d->pathSpecification)
               << Core::SharedProperty(QStringLiteral("priority"), d->priority)
               << Core::SharedProperty(QStringLiteral("designTargetType"), targetTypeString());
    return SharedPropertyXml::exportSharedPropertiesAsElementList(properties, doc, object_node,
                                                                  exportTask());
}

using Core::isTrueText;

IExportable::ExportResultFlags DesignTarget::importXml(QDomDocument* doc, QDomElement* object_node,
                                                       QList<QPointer<QObject>>& import_list)
{
    Q_UNUSED(doc)
    Q_UNUSED(import_list)
    if (!object_node || object_node->isNull())
        return IExportable::Failed;
    auto child = [object_node](const char* name) {
        return object_node->firstChildElement(QLatin1String("tervalon:") + QLatin1String(name));
    };
    QDomElement e = child("name");
    if (!e.isNull())
        setObjectName(e.text());
    if (!(e = child("designNode")).isNull())
        d->designNode = e.text();
    if (!(e = child("isGenerated")).isNull())
        d->generated = isTrueText(e.text());
    if (!(e = child("readmeDescription")).isNull())
        d->readmeDescription = e.text();
    if (!(e = child("pathSpecification")).isNull())
        d->pathSpecification = e.text();
    if (!(e = child("priority")).isNull())
        d->priority = e.text().toInt();
    if (!(e = child("designTargetType")).isNull())
        d->type = stringToTargetType(e.text());
    markModified();
    return IExportable::Complete;
}

} // namespace TervalonCore
