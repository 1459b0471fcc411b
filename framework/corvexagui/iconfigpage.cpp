#include "iconfigpage.h"

namespace CoreGui {
namespace Interfaces {

IConfigPage::IConfigPage() = default;
IConfigPage::~IConfigPage() = default;

} // namespace Interfaces
} // namespace CoreGui
