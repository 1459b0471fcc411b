#pragma once

#include <QString>

namespace Core {

// Fills the optional error message of a call that fails (the "bool plus
// optional QString*" convention); a null pointer means the caller does not
// want the reason.
inline void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace Core
