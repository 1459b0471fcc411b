#include "xmltext.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QIODevice>
#include <QXmlStreamReader>

namespace Core {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("Core::XmlText", text);
}

void setWhere(int* line, int* column, qint64 l, qint64 c)
{
    if (line)
        *line = int(l);
    if (column)
        *column = int(c);
}

// A streaming pass that only counts nesting: it stops at the first element
// past the limit. Documents that are malformed in other ways are left to
// QDomDocument, whose messages callers already show.
bool checkDepth(QXmlStreamReader* reader, QString* error, int* line, int* column)
{
    int depth = 0;
    while (!reader->atEnd()) {
        const QXmlStreamReader::TokenType token = reader->readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (++depth > XmlText::MaximumDepth) {
                setWhere(line, column, reader->lineNumber(), reader->columnNumber());
                if (error)
                    *error = tr("The document nests elements deeper than %1 levels; it is not read.")
                                 .arg(XmlText::MaximumDepth);
                return false;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return true;
}

QString sizeMessage(qint64 size)
{
    return tr("The document is %1 bytes long, more than the %2 bytes a document may have; it is not read.")
        .arg(size)
        .arg(XmlText::MaximumSize);
}

bool isForbidden(char16_t c)
{
    if (c < 0x20)
        return c != 0x9 && c != 0xA && c != 0xD;
    return c == 0xFFFE || c == 0xFFFF;
}

QString codePoint(QChar c)
{
    return QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

} // namespace

bool XmlText::parse(QDomDocument* doc, const QByteArray& bytes, QString* error, int* line, int* column,
                    bool namespaceProcessing)
{
    if (bytes.size() > MaximumSize) {
        setWhere(line, column, 0, 0);
        if (error)
            *error = sizeMessage(bytes.size());
        return false;
    }
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    if (!checkDepth(&reader, error, line, column))
        return false;
    return doc->setContent(bytes, namespaceProcessing, error, line, column);
}

bool XmlText::parse(QDomDocument* doc, const QString& text, QString* error, int* line, int* column,
                    bool namespaceProcessing)
{
    if (qint64(text.size()) * 2 > MaximumSize) {
        setWhere(line, column, 0, 0);
        if (error)
            *error = sizeMessage(qint64(text.size()) * 2);
        return false;
    }
    QXmlStreamReader reader(text);
    reader.setNamespaceProcessing(false);
    if (!checkDepth(&reader, error, line, column))
        return false;
    return doc->setContent(text, namespaceProcessing, error, line, column);
}

bool XmlText::parse(QDomDocument* doc, QIODevice* device, QString* error, int* line, int* column,
                    bool namespaceProcessing)
{
    QByteArray bytes;
    if (!readAll(device, &bytes, error)) {
        setWhere(line, column, 0, 0);
        return false;
    }
    return parse(doc, bytes, error, line, column, namespaceProcessing);
}

bool XmlText::readAll(QIODevice* device, QByteArray* bytes, QString* error)
{
    if (!device->isSequential() && device->size() - device->pos() > MaximumSize) {
        if (error)
            *error = sizeMessage(device->size());
        return false;
    }
    *bytes = device->read(MaximumSize + 1);
    if (bytes->size() > MaximumSize) {
        bytes->clear();
        if (error)
            *error = sizeMessage(MaximumSize + 1);
        return false;
    }
    return true;
}

bool XmlText::readFile(const QString& path, QByteArray* bytes, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return readAll(&file, bytes, error);
}

qsizetype XmlText::findForbiddenCharacter(const QString& text)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < size && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
                ++i;
                continue;
            }
            return i;
        }
        if (QChar::isLowSurrogate(c) || isForbidden(c))
            return i;
    }
    return -1;
}

QString XmlText::forbiddenCharacterMessage(const QString& text)
{
    const qsizetype at = findForbiddenCharacter(text);
    if (at < 0)
        return QString();
    return tr("The text holds the character U+%1 at position %2, which an XML file cannot hold.")
        .arg(codePoint(text.at(at)))
        .arg(at + 1);
}

bool XmlText::serialize(const QDomDocument& doc, int indent, QString* text, QString* error)
{
    const QString written = doc.toString(indent);
    const qsizetype at = findForbiddenCharacter(written);
    if (at >= 0) {
        if (error)
            *error = tr("Not written: line %1 would hold the character U+%2, which an XML file cannot hold.")
                         .arg(written.left(at).count(QLatin1Char('\n')) + 1)
                         .arg(codePoint(written.at(at)));
        return false;
    }
    *text = written;
    return true;
}

} // namespace Core
