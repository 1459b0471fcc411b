#include "binaryeditoraddinplugin.h"

namespace Editing {

bool BinaryEditorAddinPlugin::initialize(QString* errorString)
{
    Q_UNUSED(errorString)
    return true;
}

} // namespace Editing
