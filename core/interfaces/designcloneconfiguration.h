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

    // The lines a clone logs before it starts.
    QStringList printSummary() const
    {
        const int merge = int(mergeFlags);
        const int replace = int(replaceFlags);
        return {QStringLiteral(" "),
                QStringLiteral("# Clone Configuration Summary:"),
                QStringLiteral("# Provider Name: ") + providerName,
                QStringLiteral("# Merge Flags: ") + QString::number(merge),
                QStringLiteral("# Replace Flags: ") + QString::number(replace),
                QStringLiteral("# Unmodified Flags: ") + QString::number(~(replace | merge) & 0xFF),
                QStringLiteral("# Nodes -> Replace Nodes: ") + replaceNodes.join(QLatin1Char(',')),
                QStringLiteral("# Nodes -> Clear Nodes: ") + clearNodes.join(QLatin1Char(',')),
                QStringLiteral(" ")};
    }
};

} // namespace TervalonCore
