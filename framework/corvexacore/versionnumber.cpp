#include "versionnumber.h"

#include <QStringList>

namespace Core {

VersionNumber::VersionNumber(int major, int minor, int revision)
    : m_parts { major, minor, revision }
{
}

QString VersionNumber::toString(const QString& separator) const
{
    QStringList parts;
    for (int part : m_parts)
        parts.append(QString::number(part));
    return parts.join(separator);
}

} // namespace Core
