#pragma once

#include <QFlags>

namespace TervalonCore {

// The kinds of design content that a read, write, diff, clone or archive
// takes in.
enum DesignItem {
    ItemFiles = 0x01,
    ItemProperties = 0x02,
    ItemDetails = 0x04,
    ItemVersionHistory = 0x08,
    ItemFolders = 0x10,
    ItemPreviousVersionDesign = 0x20,
    ItemDesignStructure = 0x40,
    ItemBuildConfigurations = 0x80,
    AllDesignItems = 0xFF
};
Q_DECLARE_FLAGS(DesignItems, DesignItem)

} // namespace TervalonCore

Q_DECLARE_OPERATORS_FOR_FLAGS(TervalonCore::DesignItems)
