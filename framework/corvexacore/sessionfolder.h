#pragma once

#include <QCoreApplication>
#include <QStandardPaths>
#include <QString>

namespace Core {

// The application's session folder when none was set: below the
// organisation's folder rather than the application's, so that programs
// which derive their folder from one level up share it. Needs Qt Core alone,
// so that a program can work it out before it loads its widgets.
inline QString defaultApplicationSessionPath()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!QCoreApplication::organizationName().isEmpty())
        base += QLatin1Char('/') + QCoreApplication::organizationName();
    return base + QStringLiteral("/session");
}

} // namespace Core
