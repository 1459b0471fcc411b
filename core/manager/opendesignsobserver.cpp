#include "opendesignsobserver.h"

namespace TervalonCore {

OpenDesignsObserver::OpenDesignsObserver(QObject* parent)
    : CoreGui::TreeNode(QStringLiteral("Open Designs"), parent)
{
}

} // namespace TervalonCore
