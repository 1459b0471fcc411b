#include "imode.h"

namespace CoreGui {
namespace Interfaces {

IMode::IMode()
    : m_destinations({ Constants::cvx_def_DEFAULT_MODE_MANAGER })
{
}

IMode::~IMode() = default;

bool IMode::setModeIcon(QIcon icon)
{
    Q_UNUSED(icon)
    return false;
}

} // namespace Interfaces
} // namespace CoreGui
