#include "exportfileselection.h"

#include "firmwaredesignmanager.h"

#include <items/designfile.h>

#include <corvexacore/longoperation.h>

#include <QDir>
#include <QFileInfo>
#include <QSet>

using TervalonCore::DesignFile;
using TervalonCore::Interfaces::IDesign;

namespace FirmwareBase {

QList<DesignFile*> ExportFileSelection::candidates(
    IDesign* design, IDesign::ItemFilterParameters filter, const QString& architecture_match)
{
    QList<DesignFile*> files;
    if (!design)
        return files;
    // Every file of the design is weighed, some against the disk: the
    // window lives on between them.
    Core::LongOperation choosing(QStringLiteral("Choosing the files to export"));
    FirmwareDesignManager* firmware = FirmwareDesignManager::instance();
    const QList<DesignFile*> sources = firmware->sourceFilesInDesign(design, filter,
        FirmwareDesignManager::SourceTypeAll, architecture_match, QString(), Qt::MatchWildcard,
        CoreGui::TreeFileItem::DisplayActualFilePath);
    const QSet<DesignFile*> selected(sources.cbegin(), sources.cend());
    for (DesignFile* file : design->matchFiles(QString(), QString(), Qt::MatchWildcard, filter,
             CoreGui::TreeFileItem::DisplayActualFilePath)) {
        choosing.step();
        if (!file)
            continue;
        if (firmware->fileFirmwareSourceType(file) == FirmwareDesignManager::SourceTypeNone
            || selected.contains(file))
            files.append(file);
    }
    return files;
}

ExportFileSelection::ExportFileSelection(
    const QList<DesignFile*>& files, const Rules& rules, const QStringList& own_outputs)
{
    Core::LongOperation choosing(QStringLiteral("Choosing the files to export"));
    QSet<QString> own;
    for (const QString& path : own_outputs) {
        if (!path.isEmpty())
            own.insert(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    }
    for (DesignFile* file : files) {
        choosing.step();
        if (!file || own.contains(QDir::cleanPath(file->actualFilePath())))
            continue;
        const QFileInfo info(file->actualFilePath());
        const QString missing = missingReason(info);
        // A folder is never a source, whatever its name says.
        if (info.isDir()) {
            m_leftOut.append({ file, missing });
            continue;
        }
        const Rule rule = rules(file);
        if (!rule.refusal.isEmpty())
            m_leftOut.append({ file, rule.refusal });
        else if (!missing.isEmpty() && !rule.evenWhenMissing)
            m_leftOut.append({ file, missing });
        else
            m_written.append(file);
    }
}

QStringList ExportFileSelection::notes(const QString& output) const
{
    QStringList notes;
    for (const LeftOut& left : m_leftOut)
        notes << QStringLiteral("The file %1 is left out of the %2: %3.")
                     .arg(left.file->actualFilePath(), output, left.reason);
    return notes;
}

QString ExportFileSelection::missingReason(const QFileInfo& info)
{
    if (info.filePath().isEmpty() || !info.exists())
        return QStringLiteral("it does not exist");
    if (info.isDir())
        return QStringLiteral("it does not exist, a folder stands in its place");
    if (!info.isFile())
        return QStringLiteral("it is not a regular file");
    return QString();
}

} // namespace FirmwareBase
