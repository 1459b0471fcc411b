#pragma once

#include "tervaloncore_global.h"

#include <corvexacore/factoryitem.h>
#include <corvexagui/treeitembase.h>

#include <mimetypes/mimetype.h>

#include <QPointer>

namespace TervalonCore {

class DesignStructure;
struct FileAssociationData;

// One rule of a design structure: files of a mime type belong to a design
// node, are shown under a category and carry a few behaviour flags.
class TERVALONCORE_EXPORT FileAssociation : public CoreGui::TreeItemBase
{
    Q_OBJECT

public:
    explicit FileAssociation(const QString& mime_type_name = QString(),
                             const QString& design_node = QString(), QObject* parent = nullptr);
    FileAssociation(const FileAssociation& other);
    ~FileAssociation() override;
    FileAssociation& operator=(const FileAssociation& other);
    bool operator==(const FileAssociation& other) const;
    bool operator!=(const FileAssociation& other) const { return !(*this == other); }

    QString mimeTypeName() const { return objectName(); }
    MimeTypes::MimeType mimeType() const;

    QString designNode() const;
    void setDesignNode(const QString& node_name);
    bool versionSpecific() const;
    void setVersionSpecific(bool value);
    bool partOfDocs() const;
    void setPartOfDocs(bool value);
    bool generatedFile() const;
    void setGeneratedFile(bool value);
    bool supportedTopLevelFile() const;
    void setSupportedTopLevelFile(bool value);
    bool diffFileContents() const;
    void setDiffFileContents(bool value);

    DesignStructure* parentDesignStructure() const;
    void setParentDesignStructure(DesignStructure* structure);

    // Resets the diff, documentation and generated flags from the mime
    // database and the custom mime-types file.
    void lookupDefaults();

    static Core::FactoryItem<QObject, FileAssociation> factory;

    // IExportable
    ExportModeFlags supportedFormats() const override;
    Core::InstanceFactoryInfo instanceFactoryInfo() const override;
    ExportResultFlags exportXml(QDomDocument* doc, QDomElement* object_node) const override;
    ExportResultFlags importXml(QDomDocument* doc, QDomElement* object_node,
                                QList<QPointer<QObject>>& import_list) override;

private:
    void markModified();
    void setFlag(bool FileAssociationData::*field, bool value);

    FileAssociationData* d;
};

} // namespace TervalonCore
