#include "sessiondatainstaller.h"

#include <corvexacore/guardedremoval.h>
#include <corvexacore/safefilewriter.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace TervalonCore {

namespace {

QByteArray contentHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

// One line per file: the hash, a tab, the relative path.
QMap<QString, QByteArray> readManifest(const QString& path)
{
    QMap<QString, QByteArray> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        const int tab = int(line.indexOf('\t'));
        if (tab > 0)
            entries.insert(QString::fromUtf8(line.mid(tab + 1)), line.left(tab));
    }
    return entries;
}

bool writeManifest(const QString& path, const QMap<QString, QByteArray>& entries, QString* error)
{
    QByteArray content;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        content += it.value() + '\t' + it.key().toUtf8() + '\n';
    return Core::SafeFileWriter::writeFile(path, content, error);
}

bool replaceFile(const QString& source, const QString& target, QString* error)
{
    Core::GuardedRemoval::removeFile(target, QFileInfo(target).absolutePath(), nullptr);
    if (QFile::copy(source, target))
        return true;
    if (error)
        *error = QObject::tr("Could not copy \"%1\" to \"%2\".").arg(source, target);
    return false;
}

} // namespace

bool SessionDataInstaller::install(const QString& source_folder, const QString& session_folder,
                                   QString* error)
{
    m_kept.clear();
    m_installed.clear();
    const QDir source(source_folder);
    if (!QFileInfo(source_folder).isDir()) {
        if (error)
            *error = QObject::tr("The initial data folder \"%1\" does not exist.").arg(source_folder);
        return false;
    }
    const QDir target(session_folder);
    if (!target.mkpath(QStringLiteral("."))) {
        if (error)
            *error = QObject::tr("Could not create the session folder \"%1\".").arg(session_folder);
        return false;
    }
    const QString manifestPath = target.filePath(manifestFileName());
    QMap<QString, QByteArray> manifest = readManifest(manifestPath);

    bool ok = true;
    QDirIterator it(source_folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString sourcePath = it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = source.relativeFilePath(sourcePath);
        const QString targetPath = target.filePath(relative);
        if (info.isDir()) {
            if (!target.mkpath(relative)) {
                ok = false;
                if (error)
                    *error = QObject::tr("Could not create the folder \"%1\".").arg(targetPath);
            }
            continue;
        }
        target.mkpath(QFileInfo(relative).path());
        const QByteArray shipped = contentHash(sourcePath);
        if (!QFileInfo::exists(targetPath)) {
            if (!replaceFile(sourcePath, targetPath, error)) {
                ok = false;
                continue;
            }
        } else {
            const QByteArray present = contentHash(targetPath);
            const bool untouched = manifest.contains(relative) && manifest.value(relative) == present;
            if (present != shipped && !untouched) {
                m_kept.append(relative);
                continue;
            }
            if (present != shipped && !replaceFile(sourcePath, targetPath, error)) {
                ok = false;
                continue;
            }
        }
        manifest.insert(relative, shipped);
        m_installed.append(relative);
    }
    QString manifestError;
    if (!writeManifest(manifestPath, manifest, &manifestError)) {
        ok = false;
        if (error)
            *error = manifestError;
    }
    return ok;
}

bool SessionDataInstaller::installMissing(const QString& source_folder, const QString& session_folder,
                                          const QString& subfolder, QString* error)
{
    m_kept.clear();
    m_installed.clear();
    const QDir source(source_folder);
    const QString shipped = source.filePath(subfolder);
    if (!QFileInfo(shipped).isDir())
        return true;
    const QDir target(session_folder);
    bool ok = true;
    QDirIterator it(shipped, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString sourcePath = it.next();
        const QString relative = source.relativeFilePath(sourcePath);
        const QString targetPath = target.filePath(relative);
        // A link or folder of that name is the user's too.
        if (QFileInfo::exists(targetPath) || QFileInfo(targetPath).isSymLink())
            continue;
        if (!target.mkpath(QFileInfo(relative).path()) || !QFile::copy(sourcePath, targetPath)) {
            ok = false;
            if (error)
                *error = QObject::tr("Could not copy \"%1\" to \"%2\".").arg(sourcePath, targetPath);
            continue;
        }
        m_installed.append(relative);
    }
    if (m_installed.isEmpty())
        return ok;
    const QString manifestPath = target.filePath(manifestFileName());
    QMap<QString, QByteArray> manifest = readManifest(manifestPath);
    for (const QString& relative : std::as_const(m_installed))
        manifest.insert(relative, contentHash(source.filePath(relative)));
    QString manifestError;
    if (!writeManifest(manifestPath, manifest, &manifestError)) {
        ok = false;
        if (error)
            *error = manifestError;
    }
    return ok;
}

} // namespace TervalonCore
