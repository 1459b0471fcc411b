#pragma once

#include <QString>

namespace CommonParsersTests {

// The format under which the plug-in reads and writes design files.
inline const QString kDesignFormat = QStringLiteral("Tervalon Workspace Design");

} // namespace CommonParsersTests
