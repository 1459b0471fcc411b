#pragma once

#include <QString>

namespace TervalonCore {

// One folder of the repository list: the path as it was given, and whether
// scans search it. An empty path is how lookups say "not in the list".
struct RepositoryParameters
{
    QString path;
    bool active = true;
};

} // namespace TervalonCore
