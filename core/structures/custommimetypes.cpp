#include "custommimetypes.h"

#include <corelog.h>
#include <corvexacore/xmltext.h>
#include <logging/logger.h>
#include <mimetypes/mimedatabase.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QMutexLocker>

namespace TervalonCore {

CustomMimeTypes::CustomMimeTypes(const QString& location)
    : m_location(location.isEmpty() ? defaultLocation() : location)
{
}

CustomMimeTypes::~CustomMimeTypes() = default;

QString CustomMimeTypes::defaultLocation()
{
    return QCoreApplication::applicationDirPath() + QLatin1String("/config/tervalon_mime_types.xml");
}

QString CustomMimeTypes::customMimeTypeDatabaseLocation() const
{
    return m_location;
}

MimeTypes::MimeDatabase* CustomMimeTypes::mimeDatabase() const
{
    QMutexLocker locker(&m_databaseMutex);
    if (!m_database) {
        m_database = std::make_unique<MimeTypes::MimeDatabase>();
        QString error;
        if (!m_database->addMimeTypesFile(m_location, &error))
            logError(QCoreApplication::translate("CustomMimeTypes",
                                                 "The custom mime types are not available: %1")
                         .arg(error));
    }
    return m_database.get();
}

QDomElement CustomMimeTypes::findCustomMimeTypeElement(const QString& mimeTypeName) const
{
    QFile file(m_location);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!file.exists())
            logError(QStringLiteral("Input custom mime type file does not exist. Cannot open it: ")
                     + m_location);
        else
            logError(QStringLiteral("Input custom mime type file cannot be opened: %1 (%2)")
                         .arg(m_location, file.errorString()));
        return QDomElement();
    }
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    // The bytes go to the parser as they are, so the declared encoding holds.
    if (!Core::XmlText::parse(&document, &file, &message, &line, &column)) {
        logError(QCoreApplication::translate("CustomMimeTypes",
                                             "The input custom mime type file \"%4\" could not be "
                                             "parsed by QDomDocument. Error on line %1 column %2: %3")
                     .arg(line)
                     .arg(column)
                     .arg(message, m_location));
        return QDomElement();
    }
    for (QDomNode node = document.documentElement().firstChild(); !node.isNull();
         node = node.nextSibling()) {
        const QDomElement element = node.toElement();
        if (!element.isNull() && element.hasAttribute(QStringLiteral("type"))
            && element.attribute(QStringLiteral("type")) == mimeTypeName)
            return element;
    }
    return QDomElement();
}

QPixmap CustomMimeTypes::stringToPixmap(const QString& text)
{
    QPixmap pixmap;
    pixmap.loadFromData(QByteArray::fromBase64(text.toUtf8()), "PNG");
    return pixmap;
}

QString CustomMimeTypes::pixmapToString(const QPixmap& pixmap)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pixmap.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace TervalonCore
