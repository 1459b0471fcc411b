#pragma once

namespace TervalonCore {
namespace Constants {

// The categories under which design parsers offer their formats and actions.
inline constexpr char ACTIONS_INPUT_PARSERS[] = "Input Parsers";
inline constexpr char ACTIONS_OUTPUT_PARSERS[] = "Output Parsers";
inline constexpr char ACTIONS_DIFF_PARSERS[] = "Diff Parsers";
inline constexpr char ACTIONS_GENERAL[] = "Info Parsers";

} // namespace Constants
} // namespace TervalonCore
