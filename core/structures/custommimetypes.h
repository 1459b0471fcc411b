#pragma once

#include "../tervaloncore_global.h"

#include <QDomElement>
#include <QMutex>
#include <QPixmap>
#include <QString>

#include <memory>

namespace MimeTypes {
class MimeDatabase;
}

namespace TervalonCore {

// The workbench's own mime types: the custom mime-types file beside the
// program and the one mime database of the process, which reads that file at
// run time on top of the system's database. The design structure registry
// holds one of these and forwards its mime calls here.
class TERVALONCORE_EXPORT CustomMimeTypes
{
public:
    // An empty location means the file beside the program.
    explicit CustomMimeTypes(const QString& location = QString());
    ~CustomMimeTypes();
    CustomMimeTypes(const CustomMimeTypes&) = delete;
    CustomMimeTypes& operator=(const CustomMimeTypes&) = delete;

    static QString defaultLocation();
    QString customMimeTypeDatabaseLocation() const;

    // Created on the first call with the custom file loaded; the same object
    // for as long as this lives. A broken custom file is logged and leaves
    // the system's types.
    MimeTypes::MimeDatabase* mimeDatabase() const;

    // The custom file's entry for the type, read anew on every call; a null
    // element when there is none or the file cannot be read.
    QDomElement findCustomMimeTypeElement(const QString& mimeTypeName) const;

    // Node icons are kept in structure files as Base64 PNG text.
    static QPixmap stringToPixmap(const QString& text);
    static QString pixmapToString(const QPixmap& pixmap);

private:
    QString m_location;
    mutable QMutex m_databaseMutex;
    mutable std::unique_ptr<MimeTypes::MimeDatabase> m_database;
};

} // namespace TervalonCore
