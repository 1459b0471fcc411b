#pragma once

#include "designitems.h"

#include <QString>
#include <QStringList>

namespace TervalonCore {

// What a clone or merge of one design into another takes over: kinds that
// replace the target's own, kinds merged with them, and structure nodes whose
// files are replaced or cleared one node at a time.
class DesignCloneConfiguration
{
public:
    DesignCloneConfiguration() = default;

    QString providerName = QStringLiteral("Default Clone Configuration");
    DesignItems mergeFlags;
    DesignItems replaceFlags = AllDesignItems;
    QStringList replaceNodes;
    QStringList clearNodes;
};

} // namespace TervalonCore
