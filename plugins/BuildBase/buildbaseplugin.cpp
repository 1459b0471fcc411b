#include "buildbaseplugin.h"

namespace BuildBase {

bool BuildBasePlugin::initialize(QString* errorString)
{
    Q_UNUSED(errorString)
    return true;
}

} // namespace BuildBase
