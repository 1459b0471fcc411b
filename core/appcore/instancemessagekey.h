#pragma once

#include "tervaloncore_global.h"

#include <QByteArray>
#include <QString>

namespace TervalonCore {

// The per-user key that proves a message between running instances comes from
// an instance of the same user. It is kept in the session folder, readable by
// its owner alone, and every datagram carries a keyed hash of its payload, so
// another user on the machine can neither forge nor alter a request.
class TERVALONCORE_EXPORT InstanceMessageKey
{
public:
    // The key file's name inside the session folder.
    static QString fileName();

    // Reads the key of the session folder, creating it when missing. A key file
    // that others could read or that another user owns is replaced.
    bool load(const QString& sessionFolderPath, QString* error = nullptr);
    bool isValid() const { return !m_key.isEmpty(); }

    // The datagram for a payload: its hash, a line feed, then the payload.
    QByteArray seal(const QByteArray& payload) const;
    // Checks a datagram made by seal() with this key and gives its payload.
    bool open(const QByteArray& datagram, QByteArray* payload) const;

private:
    QByteArray tag(const QByteArray& payload) const;

    QByteArray m_key;
};

} // namespace TervalonCore
