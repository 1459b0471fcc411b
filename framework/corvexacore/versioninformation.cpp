#include "versioninformation.h"

namespace Core {

VersionInformation::VersionInformation(int major, int minor, int revision)
    : m_version(major, minor, revision)
{
}

VersionInformation::VersionInformation(const VersionNumber& version,
                                       const QList<VersionNumber>& supported_versions)
    : m_version(version)
{
    for (const VersionNumber& supported : supported_versions)
        addSupportedVersion(supported);
}

void VersionInformation::addSupportedVersion(const VersionNumber& version)
{
    if (!m_supported.contains(version))
        m_supported.append(version);
}

bool VersionInformation::isSupportedVersion(const VersionNumber& version) const
{
    return version == m_version || m_supported.contains(version);
}

} // namespace Core
