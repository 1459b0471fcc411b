#pragma once

#include "tervaloncore_global.h"

#include <QString>

namespace TervalonCore {

// Whether a design file can hold the name of an item: the path of a design
// file or folder, or a file an import names. Such a name goes into the
// design file as XML text, so what XML 1.0 cannot carry (control characters
// other than tab, line feed and carriage return, NUL among them, U+FFFE,
// U+FFFF, half of a surrogate pair) would leave the design unsaveable from
// then on; every road into a design refuses it through this one rule, which
// is the one the design file's writer applies.
namespace ItemNames {

// Empty when a design file can hold the name; otherwise why not, naming the
// first character it cannot hold: "holds the character U+000B, which a
// design file cannot hold".
TERVALONCORE_EXPORT QString unholdableReason(const QString& name);
// The name as a message shows it: each character a design file cannot hold
// written as \uXXXX, so that the message itself can be logged and saved.
TERVALONCORE_EXPORT QString shown(const QString& name);
// Empty when a design file can hold the path; otherwise the refusal of its
// addition: "File (<path shown>) holds the character U+000B, which a design
// file cannot hold. The file will not be added." ("Folder", "The folder" for
// a folder).
TERVALONCORE_EXPORT QString additionRefusal(const QString& path, bool folder = false);

} // namespace ItemNames
} // namespace TervalonCore
