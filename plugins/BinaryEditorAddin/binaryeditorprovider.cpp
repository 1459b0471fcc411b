/*
 * Tells which editor fits a set of MIME types and creates it by name. The name returned by
 * providedEditors() is the one createEditor() accepts, so the literals must stay equal.
 */
#include "binaryeditorprovider.h"

#include "binaryeditor.h"

#include <structures/designstructuremanager.h>

#include <mimetypes/mimedatabase.h>

namespace Editing {

BinaryEditorProvider::BinaryEditorProvider(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("Binary Editor Provider"));
}

QStringList BinaryEditorProvider::providedEditors(const QStringList& mime_type_names) const
{
    const QString name = QStringLiteral("Binary Editor");
    // No types means no filter, so the editor is offered here too.
    if (mime_type_names.isEmpty())
        return {name};
    MimeTypes::MimeDatabase* database = TervalonCore::DesignStructureManager::instance()->mimeDatabase();
    for (const QString& type_name : mime_type_names) {
        // One matching type is enough; the rest of the list is not looked at.
        if (database->mimeTypeForName(type_name).inherits(QStringLiteral("application/octet-stream")))
            return {name};
    }
    return {};
}

TervalonCore::Interfaces::IEditor* BinaryEditorProvider::createEditor(const QString& editor_name) const
{
    // The match is exact, including case. The new editor has no parent, so nothing here deletes
    // it.
    if (editor_name == QLatin1String("Binary Editor"))
        return new BinaryEditor;
    return nullptr;
}

QList<TervalonCore::DefaultEditorHint> BinaryEditorProvider::defaultEditorHints() const
{
    return {TervalonCore::DefaultEditorHint(QStringLiteral("application/octet-stream"), QStringLiteral("Binary Editor"), 0)};
}

} // namespace Editing
