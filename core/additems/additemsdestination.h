#pragma once

#include "../tervaloncore_global.h"

#include <QHash>
#include <QObject>
#include <QString>

namespace TervalonCore {

namespace Interfaces {
class IDesign;
}

// The working properties that the add-items tables put on a candidate, and
// the one rule by which a copied or moved candidate finds its place in the
// design's working folder. The table shows what this rule gives and adding
// applies the same rule, so what is added never depends on which rows a
// view happened to draw.
namespace AddItems {

inline constexpr char AddItemPathProperty[] = "Add Item Path";
inline constexpr char AppendVersionNumberProperty[] = "Append Version Number";
inline constexpr char ConflictHandlingProperty[] = "Localize Conflict Handling";
inline constexpr char DestinationPathProperty[] = "Destination Path";

// The text of a working property, or a null string while the item lacks it.
TERVALONCORE_EXPORT QString propertyText(const QObject* item, const char* name);
TERVALONCORE_EXPORT bool hasProperty(const QObject* item, const char* name);
TERVALONCORE_EXPORT void setPropertyText(QObject* item, const char* name, const QVariant& value);
// Reads and removes the property; a null string when it was absent.
TERVALONCORE_EXPORT QString takePropertyText(QObject* item, const char* name);

// What the user chose on a candidate's row (action, version suffix, conflict
// handling), by property name; what the row lacks is left out.
using Choices = QHash<QString, QString>;
TERVALONCORE_EXPORT Choices choicesOf(const QObject* item);
TERVALONCORE_EXPORT void applyChoices(QObject* item, const Choices& choices);

bool isCopyOrMove(const QString& action_text);

// Where a candidate goes when it is copied or moved.
struct TERVALONCORE_EXPORT Destination
{
    // Relative to the working folder, native separators, beginning with a
    // separator for a file; what the table's cell shows.
    QString relative;
    // The cleaned absolute path inside the working folder.
    QString absolute;
    // Why the item has no destination; empty when it has one.
    QString error;
    bool isValid() const { return error.isEmpty(); }
};

// The destination of item (a DesignFile or DesignFolder candidate) in
// design, with the version suffix when append_version is set. Refused when
// the design has no structure or no working folder, when the structure
// gives no usable place, and when the place would leave the working folder.
TERVALONCORE_EXPORT Destination destinationFor(Interfaces::IDesign* design, QObject* item, bool append_version);

// "_v" and the design's version with "_" between major and minor: _v1_002.
TERVALONCORE_EXPORT QString versionSuffix(Interfaces::IDesign* design);

} // namespace AddItems
} // namespace TervalonCore
