#pragma once

namespace TervalonCore {
namespace Constants {

// The properties that a design's files, folders and properties keep about
// themselves.
inline constexpr char ITEM_ACTIVITY[] = "Activity";
// The category an item shows while a dialog has moved it, until it is applied.
inline constexpr char ITEM_TEMP_CATEGORY[] = "Temp Category";
// The kinds of properties an item copies and clears with its own: shared and
// multi-context ones (ObjectManager::PropertyTypes).
inline constexpr int ITEM_FRAMEWORK_PROPERTY_TYPES = 3;

} // namespace Constants
} // namespace TervalonCore
