#pragma once

#include "corvexa_global.h"

#include <QList>
#include <QMetaType>
#include <QString>

namespace Core {

// A dotted version such as "2.2.0" (any number of parts). Versions compare
// numerically part by part; a missing part counts as 0, so "2.2" equals
// "2.2.0" and "2.10" is greater than "2.9". Text that is no number counts as 0.
class CORVEXA_EXPORT VersionNumber
{
public:
    VersionNumber() = default;
    VersionNumber(int major, int minor, int revision = 0);
    explicit VersionNumber(const QString& version, const QString& separator = QStringLiteral("."));

    int versionMajor() const { return m_parts.value(0); }
    int versionMinor() const { return m_parts.value(1); }
    int versionRevision() const { return m_parts.value(2); }
    QList<int> parts() const { return m_parts; }
    // False for a version made from nothing (no parts).
    bool isValid() const { return !m_parts.isEmpty(); }

    QString toString(const QString& separator = QStringLiteral(".")) const;

    int compare(const VersionNumber& other) const;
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
