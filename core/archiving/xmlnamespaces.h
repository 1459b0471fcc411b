#pragma once

namespace TervalonCore {
namespace Constants {

// The namespaces declared on the root element of the workbench's IP-XACT
// based files (design files and archive descriptors).
inline constexpr char SPIRIT_NAMESPACE_URI[] = "http://www.spiritconsortium.org/XMLSchema/SPIRIT/1.5";
inline constexpr char XSI_NAMESPACE_URI[] = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr char TERVALON_NAMESPACE_URI[] = "http://www.tervalon.org/TervalonWorkspace";

} // namespace Constants
} // namespace TervalonCore
