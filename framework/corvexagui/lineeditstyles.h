#pragma once

namespace CoreGui {
namespace Constants {

// The style sheets with which forms mark the text of a line edit: red for an
// entry that cannot be used, black for one that can.
inline constexpr char RED_LINE_EDIT_STYLE[] = "QLineEdit{color: red}";
inline constexpr char BLACK_LINE_EDIT_STYLE[] = "QLineEdit{color: black}";

} // namespace Constants
} // namespace CoreGui
