#include "descriptorfile.h"

#include "xmlnamespaces.h"

#include <corvexacore/safefilewriter.h>
#include <corvexacore/xmltext.h>
#include <logging/logger.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDomDocument>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace TervalonCore {

namespace {

// A CDATA section cannot hold "]]>": such a text is written as adjacent
// sections split inside that sequence, which reading joins again.
void appendCData(QDomDocument* doc, QDomElement* element, const QString& text)
{
    const QString end = QStringLiteral("]]>");
    int from = 0;
    for (int at = text.indexOf(end); at >= 0; at = text.indexOf(end, at + 1)) {
        element->appendChild(doc->createCDATASection(text.mid(from, at + 2 - from)));
        from = at + 2;
    }
    element->appendChild(doc->createCDATASection(text.mid(from)));
}

} // namespace

bool DescriptorFile::write(const QString& path, const QString& rootName, const QList<Element>& elements,
                           const Messages& messages, QString* error, QString* linkNote)
{
    // The descriptor belongs beside its archive: a missing folder is an error,
    // not something to create.
    Core::SafeFileWriter writer(path, Core::SafeFileWriter::ReplaceLink);
    if (!QFileInfo(path).absoluteDir().exists() || !writer.open()) {
        fail(messages.openForWriteFailed.arg(path), false, error);
        return false;
    }

    QDomDocument doc(rootName);
    QDomElement root = doc.createElement(rootName);
    doc.appendChild(root);
    const QString spirit = QLatin1String(Constants::SPIRIT_NAMESPACE_URI);
    root.setAttribute(QStringLiteral("xmlns:spirit"), spirit);
    root.setAttribute(QStringLiteral("xmlns:xsi"), QLatin1String(Constants::XSI_NAMESPACE_URI));
    root.setAttribute(QStringLiteral("xmlns:schemaLocation"), spirit + QLatin1Char(' ') + spirit + QStringLiteral("/index.xsd"));
    root.setAttribute(QStringLiteral("xmlns:tervalon"), QLatin1String(Constants::TERVALON_NAMESPACE_URI));
    for (const Element& element : elements) {
        QDomElement child = doc.createElement(element.name);
        if (element.cdata)
            appendCData(&doc, &child, element.text);
        else
            child.appendChild(doc.createTextNode(element.text));
        root.appendChild(child);
    }

    QString serialized;
    QString xmlError;
    if (!Core::XmlText::serialize(doc, 2, &serialized, &xmlError)) {
        writer.cancel();
        fail(messages.writeFailed.arg(path) + QStringLiteral(" (") + xmlError + QLatin1Char(')'), false, error);
        return false;
    }
    QString text = QStringLiteral("<!--Created by ") + QCoreApplication::applicationName() + QStringLiteral(" v")
        + QCoreApplication::applicationVersion() + QStringLiteral(" on ")
        + QDateTime::currentDateTime().toString(Qt::TextDate) + QStringLiteral("-->\n") + serialized;
    text.prepend(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));

    if (!writer.write(text.toUtf8()) || !writer.commit()) {
        fail(messages.writeFailed.arg(path), false, error);
        return false;
    }
    if (linkNote)
        *linkNote = writer.linkNote();
    return true;
}

QDomElement DescriptorFile::read(const QString& path, const Messages& messages, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(messages.openForReadFailed.arg(path), false, error);
        return QDomElement();
    }
    QDomDocument doc;
    QString parseError;
    int line = 0;
    int column = 0;
    const bool parsed = Core::XmlText::parse(&doc, &file, &parseError, &line, &column);
    file.close();
    if (!parsed) {
        fail(messages.parseFailed.arg(line).arg(column).arg(parseError), true, error);
        return QDomElement();
    }
    return doc.documentElement();
}

bool DescriptorFile::childText(const QDomElement& root, const QString& name, QString* text)
{
    const QDomElement child = root.firstChildElement(name);
    if (child.isNull())
        return false;
    *text = child.text();
    return true;
}

bool DescriptorFile::childCData(const QDomElement& root, const QString& name, QString* text)
{
    const QDomElement child = root.firstChildElement(name);
    bool found = false;
    bool previousWasCData = false;
    for (QDomNode node = child.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isCDATASection()) {
            previousWasCData = false;
            continue;
        }
        const QString section = node.toCDATASection().data();
        *text = previousWasCData ? *text + section : section;
        previousWasCData = true;
        found = true;
    }
    return found;
}

void DescriptorFile::fail(const QString& message, bool priority, QString* error)
{
    if (error)
        *error = message;
    Logging::Logger* logger = Logging::Logger::instance();
    if (priority)
        logger->logPriorityMessage(QString(), Logging::Logger::Error, message);
    else
        logger->logMessage(QString(), Logging::Logger::Error, message);
}

} // namespace TervalonCore
