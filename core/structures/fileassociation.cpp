#include "fileassociation.h"

#include "structures/designstructure.h"

#include <propertyxml/sharedpropertyxml.h>
#include "designstructuremanager.h"

#include <mimetypes/mimedatabase.h>

namespace TervalonCore {

using namespace Core::Interfaces;

struct FileAssociationData
{
    QString designNode;
    bool versionSpecific = false;
    bool partOfDocs = false;
    bool generatedFile = false;
    bool supportedTopLevelFile = false;
    bool diffFileContents = true;
    QPointer<DesignStructure> parentStructure;
};

Core::FactoryItem<QObject, FileAssociation> FileAssociation::factory;

FileAssociation::FileAssociation(const QString& mime_type_name, const QString& design_node,
                                 QObject* parent)
    : CoreGui::TreeItemBase(mime_type_name, parent)
    , d(new FileAssociationData)
{
    setObjectName(mime_type_name);
    d->designNode = design_node;
}

FileAssociation::FileAssociation(const FileAssociation& other)
    : CoreGui::TreeItemBase(other.objectName(), other.parent())
    , d(new FileAssociationData(*other.d))
{
    setObjectName(other.objectName());
    d->parentStructure = nullptr;
    setCategoryString(other.getCategoryString(QStringLiteral("::"), -1), QStringLiteral("::"));
}

FileAssociation::~FileAssociation()
{
    delete d;
}

FileAssociation& FileAssociation::operator=(const FileAssociation& other)
{
    if (this == &other)
        return *this;
    setObjectName(other.objectName());
    QPointer<DesignStructure> keep = d->parentStructure;
    *d = *other.d;
    d->parentStructure = keep;
    setCategoryString(other.getCategoryString(QStringLiteral("::"), -1), QStringLiteral("::"));
    return *this;
}

bool FileAssociation::operator==(const FileAssociation& other) const
{
    return objectName() == other.objectName() && d->designNode == other.d->designNode
           && d->versionSpecific == other.d->versionSpecific
           && d->partOfDocs == other.d->partOfDocs && d->generatedFile == other.d->generatedFile
           && d->supportedTopLevelFile == other.d->supportedTopLevelFile
           && d->diffFileContents == other.d->diffFileContents
           && getCategoryString(QStringLiteral("::"), -1)
                  == other.getCategoryString(QStringLiteral("::"), -1);
}

MimeTypes::MimeType FileAssociation::mimeType() const
{
    return DesignStructureManager::instance()->mimeDatabase()->mimeTypeForName(mimeTypeName());
}

void FileAssociation::markModified()
{
    setModificationState(true, IModificationNotifier::NotifyListeners, false);
}

void FileAssociation::setFlag(bool FileAssociationData::*field, bool value)
{
    if (d->*field == value)
        return;
    d->*field = value;
    markModified();
}

QString FileAssociation::designNode() const { return d->designNode; }
bool FileAssociation::versionSpecific() const { return d->versionSpecific; }
bool FileAssociation::partOfDocs() const { return d->partOfDocs; }
bool FileAssociation::generatedFile() const { return d->generatedFile; }
bool FileAssociation::supportedTopLevelFile() const { return d->supportedTopLevelFile; }
bool FileAssociation::diffFileContents() const { return d->diffFileContents; }

void FileAssociation::setDesignNode(const QString& node_name)
{
    if (d->designNode == node_name)
        return;
    d->designNode = node_name;
    markModified();
}

void FileAssociation::setVersionSpecific(bool value) { setFlag(&FileAssociationData::versionSpecific, value); }
void FileAssociation::setPartOfDocs(bool value) { setFlag(&FileAssociationData::partOfDocs, value); }
void FileAssociation::setGeneratedFile(bool value) { setFlag(&FileAssociationData::generatedFile, value); }
void FileAssociation::setSupportedTopLevelFile(bool value) { setFlag(&FileAssociationData::supportedTopLevelFile, value); }
void FileAssociation::setDiffFileContents(bool value) { setFlag(&FileAssociationData::diffFileContents, value); }

DesignStructure* FileAssociation::parentDesignStructure() const
{
    return d->parentStructure;
}

void FileAssociation::setParentDesignStructure(DesignStructure* structure)
{
    if (d->parentStructure != structure)
        d->parentStructure = structure;
}

void FileAssociation::lookupDefaults()
{
    const MimeTypes::MimeType type = mimeType();
    d->diffFileContents = type.isValid() && type.inherits(QStringLiteral("text/plain"));
    d->partOfDocs = false;
    const QDomElement entry = DesignStructureManager::instance()->findCustomMimeTypeElement(type.name());
    const QDomElement generated = entry.firstChildElement(QStringLiteral("x:generated"));
    d->generatedFile = !generated.isNull()
                       && generated.text().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

IExportable::ExportModeFlags FileAssociation::supportedFormats() const
{
    return IExportable::XML;
}

Core::InstanceFactoryInfo FileAssociation::instanceFactoryInfo() const
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("File Association"),
                                     mimeTypeName());
}

IExportable::ExportResultFlags FileAssociation::exportXml(QDomDocument* doc, QDomElement* object_node) const
{
    if (!object_node || object_node->isNull())
        return IExportable::Failed;
    QList<Core::SharedProperty> properties;
    properties << Core::SharedProperty(QStringLiteral("mimeType"), mimeTypeName())
               << Core::SharedProperty(QStringLiteral("category"), getCategoryString(QStringLiteral("::"), -1))
               << Core::SharedProperty(QStringLiteral("designNode"), d->designNode)
               << Core::SharedProperty(QStringLiteral("versionSpecific"), d->versionSpecific)
               << Core::SharedProperty(QStringLiteral("partOfDocs"), d->partOfDocs)
               << Core::SharedProperty(QStringLiteral("isGenerated"), d->generatedFile)
               << Core::SharedProperty(QStringLiteral("partOfDiffs"), d->diffFileContents)
               << Core::SharedProperty(QStringLiteral("supportedTopLevelType"), d->supportedTopLevelFile);
    return SharedPropertyXml::exportSharedPropertiesAsElementList(properties, doc, object_node,
                                                                  exportTask());
}

IExportable::ExportResultFlags FileAssociation::importXml(QDomDocument* doc, QDomElement* object_node,
                                                          QList<QPointer<QObject>>& import_list)
{
    Q_UNUSED(doc)
    Q_UNUSED(import_list)
    if (!object_node || object_node->isNull())
        return IExportable::Failed;
    auto child = [object_node](const char* name) {
        return object_node->firstChildElement(QLatin1String("tervalon:") + QLatin1String(name));
    };
    // Old files name an association by its file extensions in "extensions".
    QDomElement e = child("extensions");
    if (e.isNull())
        e = child("mimeType");
    if (!e.isNull())
        setObjectName(e.text());
    if (!(e = child("designNode")).isNull())
        d->designNode = e.text();
    const std::pair<const char*, bool FileAssociationData::*> flags[] = {
        {"versionSpecific", &FileAssociationData::versionSpecific},
        {"partOfDocs", &FileAssociationData::partOfDocs},
        {"isGenerated", &FileAssociationData::generatedFile},
        {"partOfDiffs", &FileAssociationData::diffFileContents},
        {"supportedTopLevelType", &FileAssociationData::supportedTopLevelFile}};
    for (const auto& flag : flags) {
        e = child(flag.first);
        if (!e.isNull())
            d->*flag.second = e.text().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    markModified();
    return IExportable::Complete;
}

} // namespace TervalonCore
