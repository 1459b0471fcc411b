#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QList>
#include <QString>
#include <QStringList>

namespace Core {

// Steps of building and reading QDom trees that the XML files of the program
// share.

// Appends to parent an element named name that holds text.
inline void appendTextElement(QDomDocument* doc, QDomElement* parent, const QString& name,
                              const QString& text)
{
    QDomElement element = doc->createElement(name);
    element.appendChild(doc->createTextNode(text));
    parent->appendChild(element);
}

// The direct children of parent named name, in document order.
inline QList<QDomElement> childElements(const QDomElement& parent, const QString& name)
{
    QList<QDomElement> result;
    for (QDomElement e = parent.firstChildElement(name); !e.isNull(); e = e.nextSiblingElement(name))
        result.append(e);
    return result;
}

inline void removeAllAttributes(QDomElement* element)
{
    const QDomNamedNodeMap attributes = element->attributes();
    QStringList names;
    for (int i = 0; i < attributes.count(); ++i)
        names.append(attributes.item(i).nodeName());
    for (const QString& name : std::as_const(names))
        element->removeAttribute(name);
}

} // namespace Core
