#pragma once

#include "texteditoraddin_global.h"

#include <interfaces/ieditorprovider.h>

#include <QObject>

namespace Editing {

// Offers "Text Editor" for every type that is or inherits "text/plain".
class TEXTEDITORADDIN_EXPORT TextEditorProvider : public QObject, public TervalonCore::Interfaces::IEditorProvider
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IEditorProvider)

public:
    explicit TextEditorProvider(QObject* parent = nullptr);

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QStringList providedEditors(const QStringList& mime_type_names) const override;
    TervalonCore::Interfaces::IEditor* createEditor(const QString& editor_name) const override;
    QList<TervalonCore::DefaultEditorHint> defaultEditorHints() const override;
};

} // namespace Editing
