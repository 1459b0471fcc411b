/*
 * Reports success at once and leaves errorString untouched.
 */
#include "hdlauthorreaderplugin.h"

namespace Plugins {

bool HdlAuthorReaderPlugin::initialize(QString* errorString)
{
    Q_UNUSED(errorString)
    return true;
}

} // namespace Plugins
