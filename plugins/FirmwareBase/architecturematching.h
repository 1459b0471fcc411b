#pragma once

// Helpers of the firmware design manager's architecture classification,
// shared by its source files; not part of the library's interface.

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace FirmwareBase {
namespace ArchitectureMatching {

// The map's match strings in map order, then "_SIM".
QStringList classificationList(const QVariantMap& map);

// The file name without its folder, up to the first dot.
QString baseNameOf(const QString& file);

// The first match string of the list the base name ends with, without
// regard to case, as the list spells it; empty when none does.
QString firstMatch(const QString& base_name, const QStringList& list);

// Whether a base name is the match string's architecture variant: it ends
// with the match string and is not a general "_RTL" file.
bool isVariantOf(const QString& base_name, const QString& match_string);

} // namespace ArchitectureMatching
} // namespace FirmwareBase
