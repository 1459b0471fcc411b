#pragma once

#include <QSharedData>
#include <QString>
#include <QStringList>

namespace MimeTypes {

// The shared data of a resolved mime type; an empty name marks an invalid type.
class MimeTypeData : public QSharedData
{
public:
    QString name;
    QString comment;
    QString iconName;
    QString genericIconName;
    QStringList globPatterns;
    QStringList parents;
    QStringList ancestors;
    QStringList aliases;
};

} // namespace MimeTypes
