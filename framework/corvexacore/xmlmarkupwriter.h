#pragma once

#include "corvexa_global.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace Core {

// Writes elements into a string in exactly the form QDomDocument::toString()
// gives them at a given depth: the same indentation, escapes and empty
// elements. Markup written this way can stand in a serialised document in
// place of nodes the document never had to hold. Only element content is
// written (elements with child elements, or with one text, possibly empty).
// Names are string literals: the writer keeps them until their element ends.
//
//     XmlMarkupWriter writer(&text, 3, 2);
//     writer.startElement(QLatin1String("spirit:file"));
//     writer.textElement(QLatin1String("spirit:name"), path);
//     writer.endElement();
class CORVEXA_EXPORT XmlMarkupWriter
{
public:
    XmlMarkupWriter(QString* out, int depth, int indent);

    void startElement(QLatin1String name);
    // An attribute of the element just started, before its content.
    void attribute(QLatin1String name, QStringView value);
    // An element holding text, written "<name></name>" when the text is empty.
    void textElement(QLatin1String name, QStringView text);
    // Closes the element last started, "/>" when it got no content.
    void endElement();

    static void appendEscapedText(QString* out, QStringView text);
    static void appendEscapedAttribute(QString* out, QStringView value);

private:
    void openContent();
    void appendIndent(int depth);

    QString* m_out;
    int m_depth;
    int m_indent;
    // The names of the open elements, and whether each has content yet.
    QList<QLatin1String> m_open;
    QList<bool> m_hasContent;
};

} // namespace Core
