#include "tervaloncore.h"

namespace TervalonCore {

QString applicationVersion()
{
    return QStringLiteral(TRV_VERSION);
}

} // namespace TervalonCore
