#include "designtemporaryfolder.h"

#include <interfaces/idesign.h>

#include <corvexacore/fileutils.h>

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace TervalonCore {

namespace {

QSet<QString>& madeFolders()
{
    static QSet<QString> folders;
    return folders;
}

QString key(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

const char kTemporaryName[] = "temp";

} // namespace

QString DesignTemporaryFolder::prepare(const Interfaces::IDesign* design, QString* error)
{
    const auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return QString();
    };
    if (!design || design->workingFolderPath().isEmpty())
        return fail(QStringLiteral("The design has no working folder to hold a temporary folder."));
    const QString path = design->temporaryFolderPath();
    const QFileInfo info(path);
    if (info.isDir())
        return path;
    if (info.exists() || info.isSymLink())
        return fail(QStringLiteral("Cannot create the temporary folder of design ") + design->designName()
                    + QStringLiteral(": another item is in its place at: ") + path);
    if (!QDir().mkpath(path))
        return fail(QStringLiteral("Failed to create the temporary folder of design ") + design->designName()
                    + QStringLiteral(" at: ") + path);
    madeFolders().insert(key(path));
    return path;
}

bool DesignTemporaryFolder::isMadeByProgram(const QString& path)
{
    return !path.isEmpty() && madeFolders().contains(key(path));
}

void DesignTemporaryFolder::forget(const QString& path)
{
    madeFolders().remove(key(path));
}

void DesignTemporaryFolder::followMove(const QString& old_folder, const QString& new_folder)
{
    if (old_folder.isEmpty() || new_folder.isEmpty())
        return;
    const QString old_temp = key(old_folder + QLatin1Char('/') + QLatin1String(kTemporaryName));
    if (!madeFolders().remove(old_temp))
        return;
    madeFolders().insert(key(new_folder + QLatin1Char('/') + QLatin1String(kTemporaryName)));
}

} // namespace TervalonCore
