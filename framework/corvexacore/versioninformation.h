#pragma once

#include "versionnumber.h"

namespace Core {

// A component's version together with the other versions it stays
// compatible with (a plug-in's version and the versions it supports).
class CORVEXA_EXPORT VersionInformation
{
public:
    VersionInformation() = default;
    VersionInformation(int major, int minor, int revision = 0);
    explicit VersionInformation(const VersionNumber& version,
                                const QList<VersionNumber>& supported_versions = QList<VersionNumber>());

    VersionNumber version() const { return m_version; }
    void setVersion(const VersionNumber& version) { m_version = version; }
    QString versionString(const QString& separator = QStringLiteral(".")) const
    {
        return m_version.toString(separator);
    }

    void addSupportedVersion(const VersionNumber& version);
    QList<VersionNumber> supportedVersions() const { return m_supported; }
    bool hasSupportedVersions() const { return !m_supported.isEmpty(); }
    // The version itself or one of the supported versions.
    bool isSupportedVersion(const VersionNumber& version) const;

private:
    VersionNumber m_version;
    QList<VersionNumber> m_supported;
};

} // namespace Core
