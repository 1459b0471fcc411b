#include "settingsfile.h"

#include "guardedremoval.h"
#include "safefilewriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/statvfs.h>

namespace Core {

namespace {

QString settingsFileTr(const char* text)
{
    return QCoreApplication::translate("Core::SettingsFile", text);
}

bool readWhole(const QString& path, QByteArray* content, QString* reason)
{
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = file.errorString();
        return false;
    }
    *content = file.readAll();
    return true;
}

// A value as the INI text gives it back: numbers, truth values and lists of
// one come back as text, an empty list as nothing.
bool sameSettingsValue(const QVariant& written, const QVariant& meant)
{
    if (written.typeId() == meant.typeId())
        return written == meant;
    const auto texts = [](const QVariant& value) {
        if (!value.isValid())
            return QStringList();
        if (value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantList)
            return value.toStringList();
        return QStringList{value.toString()};
    };
    return texts(written) == texts(meant);
}

// Whether the settings file at path holds every key of settings with its value.
bool holdsAllOf(const QString& path, QSettings& settings)
{
    const QSettings written(path, QSettings::IniFormat);
    const QStringList keys = settings.allKeys();
    if (written.status() != QSettings::NoError || written.allKeys().size() != keys.size())
        return false;
    for (const QString& key : keys) {
        if (!sameSettingsValue(written.value(key), settings.value(key)))
            return false;
    }
    return true;
}

// Why the lock beside the settings file at path could not be taken: another
// program holds it, or the folder takes no new file at all (a read-only file
// system, no write permission), which no wait mends.
QString lockRefusal(const QLockFile& lock, const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    if (lock.error() == QLockFile::LockFailedError)
        return settingsFileTr("another program holds its lock file %1.lock").arg(native);
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    if (lock.error() == QLockFile::PermissionError) {
        struct statvfs volume;
        const bool read_only = ::statvfs(QFile::encodeName(folder).constData(), &volume) == 0
                               && (volume.f_flag & ST_RDONLY);
        return read_only ? settingsFileTr("the folder %1 cannot be written: its file system is read-only").arg(folder)
                         : settingsFileTr("the folder %1 cannot be written: no permission to make files there")
                               .arg(folder);
    }
    return settingsFileTr("its lock file %1.lock cannot be made in the folder %2").arg(native, folder);
}

} // namespace

bool SettingsFile::change(const QString& path, const std::function<void(QSettings&)>& edit, QString* error)
{
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = settingsFileTr("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), reason);
        return false;
    };
    // The file is read, changed and written whole: other processes of the
    // session (a shell, another workbench) change it at the same time, with
    // QSettings, which takes this same lock while it writes. Holding it from
    // the read to the write keeps their changes from being lost or put back.
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(5000))
        return fail(lockRefusal(lock, path));
    QByteArray before;
    QString reason;
    if (!readWhole(path, &before, &reason))
        return fail(reason);
    // The draft is made in the system's temporary folder: the settings
    // file's own folder may be the one that is full.
    QTemporaryDir scratch;
    scratch.setAutoRemove(false);
    if (!scratch.isValid())
        return fail(settingsFileTr("no temporary folder for the new settings (%1)").arg(scratch.errorString()));
    const auto removeScratch = qScopeGuard([&scratch] { GuardedRemoval::remove(scratch.path(), QDir::tempPath(), nullptr); });
    const QString draft_path = scratch.filePath(QStringLiteral("draft.ini"));
    const QString check_path = scratch.filePath(QStringLiteral("check.ini"));
    const auto draftFailed = [&](const QString& why) {
        return fail(settingsFileTr("the new settings could not be made in %1 (%2)")
                        .arg(QDir::toNativeSeparators(scratch.path()), why));
    };
    // The draft and its check are scratch: written and read back, never
    // synced to the disk.
    if (!SafeFileWriter::writeScratchFile(draft_path, before, &reason))
        return draftFailed(reason);
    QByteArray after;
    {
        QSettings draft(draft_path, QSettings::IniFormat);
        edit(draft);
        while (!draft.group().isEmpty())
            draft.endGroup();
        draft.sync();
        // QSettings would not notice a draft cut short: what it holds is read
        // back from a copy of its bytes, which QSettings has not cached.
        if (draft.status() != QSettings::NoError || !readWhole(draft_path, &after, &reason))
            return draftFailed(reason.isEmpty() ? settingsFileTr("unknown error") : reason);
        if (!SafeFileWriter::writeScratchFile(check_path, after, &reason))
            return draftFailed(reason);
        if (!holdsAllOf(check_path, draft))
            return draftFailed(settingsFileTr("the draft was cut short"));
    }
    if (after == before)
        return true;
    return SafeFileWriter::writeFile(path, after, error);
}

} // namespace Core
