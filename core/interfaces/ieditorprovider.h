#pragma once

#include "defaulteditorhint.h"
#include "tervaloncore_global.h"

#include <corvexacore/iobjectbase.h>

#include <QStringList>

namespace TervalonCore {
namespace Interfaces {

class IEditor;

// What an editor plug-in publishes in the object pool: the editors it can
// create, for which mime types, and which of them it prefers by default.
class TERVALONCORE_EXPORT IEditorProvider : virtual public Core::Interfaces::IObjectBase
{
public:
    ~IEditorProvider() override = default;

    // With an empty list every editor name; otherwise those that open any of
    // the listed mime types, each once.
    virtual QStringList providedEditors(const QStringList& mime_type_names) const = 0;
    // A new editor without parent, owned by the caller; null for a name that
    // is not one of this provider's.
    virtual IEditor* createEditor(const QString& editor_name) const = 0;
    // None by default: such a provider is never a default editor.
    virtual QList<DefaultEditorHint> defaultEditorHints() const { return {}; }
};

} // namespace Interfaces
} // namespace TervalonCore

Q_DECLARE_INTERFACE(TervalonCore::Interfaces::IEditorProvider, "com.Core.Interfaces.IEditorProvider/1.0")
