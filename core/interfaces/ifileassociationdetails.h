#pragma once

#include "tervaloncore_global.h"

#include <QString>
#include <QStringList>

#include <functional>

class QDialog;

namespace TervalonCore {

class FileAssociation;

namespace Interfaces {

// The dialog that shows one file association of a design structure, or
// describes a new one. The structure editor provides it; views that sit
// below the editor (the item information panel) create it through this hook,
// so that they need not know the editor. The dialog never writes into an
// association: callers read the values back.
class TERVALONCORE_EXPORT IFileAssociationDetails
{
public:
    // Makes a dialog for the association (null: an empty dialog); the caller
    // owns what it returns.
    using Factory = std::function<IFileAssociationDetails*(FileAssociation*)>;

    virtual ~IFileAssociationDetails();

    virtual QDialog* dialog() = 0;
    virtual void setReadOnly(bool read_only) = 0;
    virtual void setAvailableNodes(const QStringList& nodes) = 0;
    virtual void setAvailableCategories(const QStringList& categories) = 0;

    // The mime type name.
    virtual QString extension() const = 0;
    virtual void setExtension(const QString& text) = 0;
    virtual QString description() const = 0;
    virtual QString category() const = 0;
    virtual QString designNode() const = 0;
    virtual bool versionSpecific() const = 0;
    virtual bool partOfDocs() const = 0;
    virtual bool diffFileContents() const = 0;

    // An empty factory unregisters the dialog.
    static void setFactory(const Factory& factory);
    static bool isAvailable();
    // Null while no dialog is registered.
    static IFileAssociationDetails* create(FileAssociation* association = nullptr);
};

} // namespace Interfaces
} // namespace TervalonCore
