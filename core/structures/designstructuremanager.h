#pragma once

#include "tervaloncore_global.h"

#include <QDomElement>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>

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

    void notifyDesignRepositoryPathsChanged();

    // Knows the system's types and the workbench's own mime-types file.
    MimeTypes::MimeDatabase* mimeDatabase() const;
    // The entry of the custom mime-types file whose "type" is the name.
    QDomElement findCustomMimeTypeElement(const QString& mime_type_name) const;

    static QString pixmapToString(const QPixmap& pixmap);
    static QPixmap stringToPixmap(const QString& text);

signals:
    void designStructuresChanged();
    void designRepositoryPathsChanged();

private:
    DesignStructureManager();

    CoreGui::TreeNode* m_structures;
    std::unique_ptr<CustomMimeTypes> m_customMimeTypes;
};

} // namespace TervalonCore
