#include "texteditorprovider.h"

#include "texteditor.h"

#include <structures/designstructuremanager.h>

#include <mimetypes/mimedatabase.h>

namespace Editing {

TextEditorProvider::TextEditorProvider(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("Text Editor Provider"));
}

QStringList TextEditorProvider::providedEditors(const QStringList& mime_type_names) const
{
    const QString name = QStringLiteral("Text Editor");
    if (mime_type_names.isEmpty())
        return {name};
    MimeTypes::MimeDatabase* database = TervalonCore::DesignStructureManager::instance()->mimeDatabase();
    for (const QString& type_name : mime_type_names) {
        if (database->mimeTypeForName(type_name).inherits(QStringLiteral("text/plain")))
            return {name};
    }
    return {};
}

TervalonCore::Interfaces::IEditor* TextEditorProvider::createEditor(const QString& editor_name) const
{
    if (editor_name == QLatin1String("Text Editor"))
        return new TextEditor;
    return nullptr;
}

QList<TervalonCore::DefaultEditorHint> TextEditorProvider::defaultEditorHints() const
{
    return {TervalonCore::DefaultEditorHint(QStringLiteral("text/plain"), QStringLiteral("Text Editor"), 50)};
}

} // namespace Editing
