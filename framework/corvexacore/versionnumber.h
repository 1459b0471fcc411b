#pragma once

#include "corvexa_global.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace Core {

// A dotted version such as "2.2.0" (any number of parts). Versions compare
// numerically part by part; a missing part counts as 0, so "2.2" equals
// "2.2.0" and "2.10" is greater than "2.9". Text that is no number counts as 0.
// Reading and comparing are inline: a program on Qt Core alone compares
// versions the same way.
class CORVEXA_EXPORT VersionNumber
{
public:
    VersionNumber() = default;
    VersionNumber(int major, int minor, int revision = 0);
    explicit VersionNumber(const QString& version, const QString& separator = QStringLiteral("."))
    {
        const QString text = version.trimmed();
        if (text.isEmpty())
            return;
        for (const QString& part : text.split(separator))
            m_parts.append(part.trimmed().toInt());
    }

    int versionMajor() const { return m_parts.value(0); }
    int versionMinor() const { return m_parts.value(1); }
    int versionRevision() const { return m_parts.value(2); }
    QList<int> parts() const { return m_parts; }
    // False for a version made from nothing (no parts).
    bool isValid() const { return !m_parts.isEmpty(); }

    QString toString(const QString& separator = QStringLiteral(".")) const;

    int compare(const VersionNumber& other) const
    {
        const qsizetype count = qMax(m_parts.count(), other.m_parts.count());
        for (qsizetype i = 0; i < count; ++i) {
            const int mine = m_parts.value(i);
            const int theirs = other.m_parts.value(i);
            if (mine != theirs)
                return mine < theirs ? -1 : 1;
        }
        return 0;
    }
    bool operator==(const VersionNumber& other) const { return compare(other) == 0; }
    bool operator!=(const VersionNumber& other) const { return compare(other) != 0; }
    bool operator<(const VersionNumber& other) const { return compare(other) < 0; }
    bool operator>(const VersionNumber& other) const { return compare(other) > 0; }
    bool operator<=(const VersionNumber& other) const { return compare(other) <= 0; }
    bool operator>=(const VersionNumber& other) const { return compare(other) >= 0; }

private:
    QList<int> m_parts;
};

} // namespace Core

Q_DECLARE_METATYPE(Core::VersionNumber)
