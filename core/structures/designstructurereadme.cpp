// The plain-text overview of the folder layout a structure prescribes for a
// design's working folder, written into designs and archives.
#include "designstructure.h"

#include "designstructuredata.h"
#include <structures/designnode.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QMap>

#include <algorithm>

namespace TervalonCore {

QString DesignStructure::workingFolderStructureReadme(bool with_extensions, const QString& line_break) const
{
    const QString category = QStringLiteral("FILE_CATEGORY");
    const QList<DesignNode*> nodes = designNodes(with_extensions);
    const QList<DesignTarget*> targets = designTargets(with_extensions, DesignTarget::TargetTypesAll);

    int width = 0;
    // The first description given for a path wins; nodes come before targets.
    QMap<QString, QString> descriptions;
    for (DesignNode* node : nodes) {
        const QString path = node->workingFolderPath(category);
        width = std::max(width, int(path.length()));
        if (!path.isEmpty() && !descriptions.contains(path))
            descriptions.insert(path, node->readmeDescription());
    }
    for (DesignTarget* target : targets) {
        const QString path = target->targetPath(nullptr);
        width = std::max(width, int(path.length()));
        if (!path.isEmpty() && !descriptions.contains(path))
            descriptions.insert(path, target->readmeDescription());
    }

    QString text = QStringLiteral("Folder Structure Overview") + line_break;
    text += QString(25, QLatin1Char('=')) + line_break + line_break;
    if (!description().isEmpty())
        text += QStringLiteral("Description:") + line_break + description() + line_break + line_break;
    for (auto it = descriptions.cbegin(); it != descriptions.cend(); ++it) {
        text += it.key().leftJustified(width, QLatin1Char(' '));
        if (!it.value().isEmpty())
            text += QStringLiteral("  -> ") + it.value();
        text += line_break;
    }
    const QString folders = designFolderWorkingFolderPath();
    if (!folders.isEmpty())
        text += line_break + QStringLiteral("Default location for associated design folders:") + line_break + folders;
    text += line_break + line_break;
    text += QStringLiteral("Generated on ") + QDateTime::currentDateTime().toString(Qt::TextDate)
            + QStringLiteral(" using ") + QCoreApplication::applicationName() + QStringLiteral(" v")
            + QCoreApplication::applicationVersion() + line_break;
    text += QStringLiteral("For design structure: ") + structureName() + QStringLiteral(" v")
            + QString::number(versionNumber()) + QStringLiteral(" (ID: ") + structureIdentifier()
            + QStringLiteral(")") + line_break;
    return text;
}

} // namespace TervalonCore
