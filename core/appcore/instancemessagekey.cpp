#include "instancemessagekey.h"

#include "appcorelog.h"

#include <corvexacore/guardedremoval.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <unistd.h>

namespace TervalonCore {

namespace {

constexpr int KeyBytes = 32;
constexpr int TagLength = 64; // SHA-256 in hexadecimal

bool constantTimeEquals(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (int i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

// Only a plain file of ours that nobody else may read or write is trusted:
// anything else may be known to another user.
bool isTrustedKeyFile(const QFileInfo& info)
{
    if (info.isSymLink() || !info.isFile() || info.ownerId() != ::getuid())
        return false;
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    return (info.permissions() & others) == 0;
}

QByteArray readKey(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray hex = file.read(KeyBytes * 4).trimmed();
    const QByteArray key = QByteArray::fromHex(hex);
    return key.size() >= KeyBytes ? key : QByteArray();
}

QByteArray randomKey()
{
    QByteArray key(KeyBytes, Qt::Uninitialized);
    QRandomGenerator* generator = QRandomGenerator::system();
    for (int i = 0; i < KeyBytes; ++i)
        key[i] = static_cast<char>(generator->bounded(256));
    return key;
}

// Writes a new key next to the final name and moves it there only when no
// file of that name exists, so two instances that start together agree on
// one key. A temporary file is created readable by its owner alone.
bool createKeyFile(const QString& path, QString* error)
{
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    // What is left of the temporary file goes the guarded way.
    file.setAutoRemove(false);
    bool moved = false;
    const auto removeLeftover = qScopeGuard([&file, &path, &moved] {
        if (!moved && !file.fileName().isEmpty() && QFileInfo::exists(file.fileName()))
            Core::GuardedRemoval::removeFile(file.fileName(), QFileInfo(path).absolutePath(), nullptr);
    });
    if (!file.open()) {
        if (error)
            *error = QObject::tr("Cannot create the instance key file %1: %2")
                         .arg(path, file.errorString());
        return false;
    }
    file.write(randomKey().toHex() + '\n');
    if (!file.flush()) {
        if (error)
            *error = QObject::tr("Cannot write the instance key file %1: %2")
                         .arg(path, file.errorString());
        return false;
    }
    file.close();
    if (file.rename(path)) {
        moved = true;
        return true;
    }
    // Another instance was quicker; its key is the one to use.
    return QFileInfo::exists(path);
}

} // namespace

QString InstanceMessageKey::fileName()
{
    return QStringLiteral("instances.key");
}

bool InstanceMessageKey::load(const QString& sessionFolderPath, QString* error)
{
    m_key.clear();
    if (!QDir().mkpath(sessionFolderPath)) {
        if (error)
            *error = QObject::tr("Cannot create the session folder %1").arg(sessionFolderPath);
        return false;
    }
    const QString path = QDir(sessionFolderPath).filePath(fileName());
    QFileInfo info(path);
    if (info.exists() || info.isSymLink()) {
        if (isTrustedKeyFile(info))
            m_key = readKey(path);
        if (!m_key.isEmpty())
            return true;
        AppCoreLog::warning(QObject::tr("The instance key file %1 was open to other users or "
                                        "unreadable; it is replaced by a new key.")
                                .arg(path));
        if (!Core::GuardedRemoval::removeFile(path, sessionFolderPath, nullptr)) {
            if (error)
                *error = QObject::tr("Cannot replace the instance key file %1").arg(path);
            return false;
        }
    }
    if (!createKeyFile(path, error))
        return false;
    info.refresh();
    if (isTrustedKeyFile(info))
        m_key = readKey(path);
    if (m_key.isEmpty() && error)
        *error = QObject::tr("The instance key file %1 cannot be trusted").arg(path);
    return !m_key.isEmpty();
}

QByteArray InstanceMessageKey::tag(const QByteArray& payload) const
{
    return QMessageAuthenticationCode::hash(payload, m_key, QCryptographicHash::Sha256).toHex();
}

QByteArray InstanceMessageKey::seal(const QByteArray& payload) const
{
    return tag(payload) + '\n' + payload;
}

bool InstanceMessageKey::open(const QByteArray& datagram, QByteArray* payload) const
{
    if (m_key.isEmpty() || datagram.size() <= TagLength || datagram.at(TagLength) != '\n')
        return false;
    const QByteArray body = datagram.mid(TagLength + 1);
    if (!constantTimeEquals(datagram.left(TagLength), tag(body)))
        return false;
    if (payload)
        *payload = body;
    return true;
}

} // namespace TervalonCore
