/*
 * Declares the provider that ties one editor name to a base MIME type; it adds no data members, so
 * its methods can be called in any order.
 */
#pragma once

#include "binaryeditoraddin_global.h"

#include <interfaces/ieditorprovider.h>

#include <QObject>

namespace Editing {

// Offers "Binary Editor" for every type that is or inherits
// "application/octet-stream".
class BINARYEDITORADDIN_EXPORT BinaryEditorProvider : public QObject, public TervalonCore::Interfaces::IEditorProvider
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IEditorProvider)

public:
    explicit BinaryEditorProvider(QObject* parent = nullptr);

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QStringList providedEditors(const QStringList& mime_type_names) const override;
    // Gives a new editor on each call, or null for an unknown name.
    TervalonCore::Interfaces::IEditor* createEditor(const QString& editor_name) const override;
    QList<TervalonCore::DefaultEditorHint> defaultEditorHints() const override;
};

} // namespace Editing
