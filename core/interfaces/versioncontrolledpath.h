#pragma once

#include <QList>
#include <QString>

namespace TervalonCore {

// One folder of a design that a version-control system manages, with the
// revision it was at when asked.
struct VersionControlledPath
{
    QString path;
    QString label;
    QString versionControlSystem;
    QString revision;

    bool operator==(const VersionControlledPath& other) const
    {
        return path == other.path && label == other.label && versionControlSystem == other.versionControlSystem
               && revision == other.revision;
    }
    bool operator!=(const VersionControlledPath& other) const { return !(*this == other); }
};

using VersionControlledPaths = QList<VersionControlledPath>;

} // namespace TervalonCore
