#include "versionnumber.h"

#include <QStringList>

namespace Core {

VersionNumber::VersionNumber(int major, int minor, int revision)
    : m_parts { major, minor, revision }
{
}

VersionNumber::VersionNumber(const QString& version, const QString& separator)
{
    const QString text = version.trimmed();
    if (text.isEmpty())
        return;
    for (const QString& part : text.split(separator))
        m_parts.append(part.trimmed().toInt());
}

QString VersionNumber::toString(const QString& separator) const
{
    QStringList parts;
    for (int part : m_parts)
        parts.append(QString::number(part));
    return parts.join(separator);
}

int VersionNumber::compare(const VersionNumber& other) const
{
    const int count = qMax(m_parts.count(), other.m_parts.count());
    for (int i = 0; i < count; ++i) {
        const int mine = m_parts.value(i);
        const int theirs = other.m_parts.value(i);
        if (mine != theirs)
            return mine < theirs ? -1 : 1;
    }
    return 0;
}

} // namespace Core
