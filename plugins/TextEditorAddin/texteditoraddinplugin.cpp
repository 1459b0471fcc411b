#include "texteditoraddinplugin.h"

namespace Editing {

bool TextEditorAddinPlugin::initialize(QString* errorString)
{
    Q_UNUSED(errorString)
    return true;
}

} // namespace Editing
