#pragma once

#include "../corvexa_global.h"

#include <QSharedDataPointer>
#include <QString>
#include <QStringList>

namespace MimeTypes {

class MimeTypeData;

// One mime type as the mime database resolved it: its own definition and the
// whole chain of types it inherits from. A value, so it stays valid however
// long a caller keeps it.
class CORVEXA_EXPORT MimeType
{
public:
    MimeType();
    MimeType(const MimeType& other);
    MimeType& operator=(const MimeType& other);
    ~MimeType();

    bool isValid() const;
    bool isDefault() const;
    QString name() const;
    QString comment() const;
    QString iconName() const;
    QString genericIconName() const;
    QStringList globPatterns() const;
    QStringList parentMimeTypes() const;
    QStringList allAncestors() const;
    QStringList aliases() const;
    QStringList suffixes() const;
    QString preferredSuffix() const;
    QString filterString() const;

    // True when this type is mimeTypeName or one of its ancestors is; an
    // invalid type inherits nothing.
    bool inherits(const QString& mimeTypeName) const;

    bool operator==(const MimeType& other) const;
    bool operator!=(const MimeType& other) const { return !(*this == other); }

private:
    friend class MimeDatabasePrivate;
    QSharedDataPointer<MimeTypeData> d;
};

} // namespace MimeTypes
