#pragma once

namespace TervalonCore {
namespace Constants {

// The names under which a design and its items keep the properties that
// other parts of the program read: the design manager, the views and the
// dialogs that copy or localise designs.

// The suffix of a design file after the design's name ("cpu.tvd.xml").
inline constexpr char DESIGN_FILE_SUFFIX[] = "tvd.xml";
// The suffix of the lock that a program holding a design takes on its design
// file ("cpu.tvd.xml.lck").
inline constexpr char DESIGN_LOCK_FILE_SUFFIX[] = "tvd.xml.lck";
// The path of the file a design was read from.
inline constexpr char DESIGN_FILE_PATH[] = "Design Component File Path";
// The category of the properties that describe the design itself.
inline constexpr char DESIGN_DETAILS[] = "Design Details";
// Set when loading changed the design, so that it asks to be saved.
inline constexpr char DESIGN_CHANGED_ON_LOAD[] = "Changed On Load";
// The factory through which the object pool creates a design's objects.
inline constexpr char DESIGN_FACTORY[] = "Design Factory";
// The type of a design that no plug-in provides.
inline constexpr char CUSTOM_DESIGN_TYPE[] = "Custom Design";
// The text file in a working folder that outlines its folder structure.
inline constexpr char FOLDER_STRUCTURE_OVERVIEW_FILE[] = "folder_structure_overview.txt";

// The property through which the naming policy filter renames an object.
inline constexpr char NAMING_FILTER_NAME[] = "cvx.filters.Name";

// An item that archives of the design leave out.
inline constexpr char ITEM_EXCLUDE_FROM_ARCHIVES[] = "Exclude From Archives";

// The working properties through which the localisation dialog tells the
// design what to do with each item.
inline constexpr char LOCALIZE_ME[] = "Localize Me";
inline constexpr char LOCALIZE_MODE[] = "Localize Mode";
inline constexpr char LOCALIZE_CONFLICT_HANDLING[] = "Localize Conflict Handling";
inline constexpr char LOCALIZE_REFERENCE[] = "Localize Reference";
inline constexpr char LOCALIZE_TARGET_PATH[] = "Localize Target Path";

} // namespace Constants
} // namespace TervalonCore
