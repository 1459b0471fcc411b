#pragma once

#include "tervaloncore_global.h"

#include <QDomElement>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace MimeTypes {
class MimeDatabase;
}

namespace CoreGui {
class TreeNode;
}

namespace TervalonCore {

class CustomMimeTypes;
class DesignStructure;

// The process-wide registry of design structures, in registration order, and
// the home of the shared mime database that every mime lookup goes through.
class TERVALONCORE_EXPORT DesignStructureManager : public QObject
{
    Q_OBJECT

public:
    static DesignStructureManager* instance();
    ~DesignStructureManager() override;

    // Reads the stored defaults, loads every structure file of the session once,
    // marks "Default" as core and initialises every structure's dependencies.
    void initialize();
    // Registers every file below the structure folder; nothing once initialised.
    void loadDesignStructures();
    bool isInitialized() const { return m_initialized; }
    // The session's folder of structure files.
    static QString designStructuresPath();

    // Structures the management window keeps users from removing or renaming.
    void markDesignStructureWithNameAsCore(const QString& name);
    void markDesignStructuresWithNamesAsCore(const QStringList& names);
    QStringList coreDesignStructureNames() const { return m_coreStructureNames; }

    QStringList designStructureNames() const;
    QStringList designStructureIDs() const;
    bool hasDesignStructureWithName(const QString& name) const;
    bool hasDesignStructureWithID(const QString& identifier) const;

    CoreGui::TreeNode* designStructureObserver() const;
    QList<DesignStructure*> designStructures() const;
    DesignStructure* designStructureWithID(QString identifier) const;
    DesignStructure* designStructureWithName(QString name) const;

    // Loads one structure file and registers it; the registry owns it.
    bool registerDesignStructureFromFile(const QString& file_path, DesignStructure** structure = nullptr);
    // Registers a structure that stays its caller's.
    bool registerDesignStructure(DesignStructure* structure, const QString& name);
    // Takes a structure out of the registry and deletes it; optionally its file too.
    bool removeDesignStructureWithID(const QString& identifier, bool delete_file = false);
    bool removeDesignStructureWithName(const QString& name, bool delete_file = false);
    // Renames a registered structure (and with rename_file its file). A name
    // that another registered structure carries as its name or identity is
    // refused, so names stay unique and a file is never renamed over another.
    bool renameDesignStructureWithID(const QString& identifier, const QString& new_name, bool rename_file = true);
    bool renameDesignStructureWithName(const QString& name, const QString& new_name, bool rename_file = true);

    // Loads the structure folder's file of that name and registers it; null on failure.
    DesignStructure* registerDesignStructureByName(const QString& name);
    // Saves a copy of a structure a design carries into the structure folder
    // and registers it; versioned copies get "_v" and the version number.
    // Refused when a structure of that name is registered already.
    bool importDesignStructureFromReference(DesignStructure* structure, bool versioned,
                                            QString* new_identifier = nullptr);
    // Replaces the registered structure of the same name by the design's copy.
    bool updateDesignStructureFromReference(DesignStructure* structure);

    QString designStructureName(const QString& identifier) const;
    QString designStructureID(const QString& name) const;

    // Which structures a design type may use, in registration order.
    bool registerDesignStructureDesignTypeLink(const QString& design_type, const QString& identifier);
    QStringList designStructureIDsForDesign(const QString& design_type) const;
    QStringList designStructureNamesForDesign(const QString& design_type) const;
    QStringList designsForDesignStructureWithID(const QString& identifier) const;
    QStringList designsForDesignStructureWithName(const QString& name) const;

    // The structure new designs of a type get; kept in the local settings.
    QString defaultStructureIdForDesignType(const QString& design_type) const;
    QString defaultStructureNameForDesignType(const QString& design_type) const;
    bool setDefaultStructureIdForDesignType(const QString& design_type, const QString& identifier);
    bool setDefaultStructureNameForDesignType(const QString& design_type, const QString& name);

    // Where working folders of new designs of a structure go: the user's
    // override, else the structure's default, else the general folder.
    QString activeDesignRepositoryPathForStructure(const QString& identifier, bool expanded) const;
    QString activeDesignRepositoryPathForStructure(const DesignStructure* structure, bool expanded) const;
    QString defaultDesignRepositoryPathForStructure(const QString& identifier) const;
    void setActiveDesignRepositoryPathForStructure(const QString& identifier, const QString& path);
    void removeActiveDesignRepositoryPathForStructure(const QString& identifier);

    void notifyDesignRepositoryPathsChanged();

    // Knows the system's types and the workbench's own mime-types file.
    MimeTypes::MimeDatabase* mimeDatabase() const;
    // The entry of the custom mime-types file whose "type" is the name.
    QDomElement findCustomMimeTypeElement(const QString& mime_type_name) const;

    static QString pixmapToString(const QPixmap& pixmap);
    static QPixmap stringToPixmap(const QString& text);

public slots:
    void finalize() {}

signals:
    void designStructuresChanged();
    void initializationCompleted();
    void designRepositoryPathsChanged();

private:
    DesignStructureManager();
    void readDefaultStructures();
    void storeDefaultStructures() const;
    void forgetDesignTypeLinks(const QString& identifier);
    void registerLinkedDesignTypes(DesignStructure* structure);
    // Once initialised, a structure name is registered only once.
    bool isNameTaken(const QString& name, const DesignStructure* structure) const;
    bool attachStructure(DesignStructure* structure, int ownership, QString* error);
    bool removeStructure(DesignStructure* structure, bool delete_file);
    bool renameStructure(DesignStructure* structure, const QString& new_name, bool rename_file);

    CoreGui::TreeNode* m_structures;
    std::unique_ptr<CustomMimeTypes> m_customMimeTypes;
    QHash<QString, QStringList> m_designTypeLinks;
    QMap<QString, QVariant> m_defaultStructures;
    QStringList m_coreStructureNames;
    bool m_initialized = false;
    bool m_namingControl = false;
};

} // namespace TervalonCore
