#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>
#include <QStringList>

namespace ItemTests {

// One "spirit:parameter" as read back from a document.
struct Parameter
{
    QString name;
    QString value;
    QString type;
    QString removable;
    QString readonly;

    bool operator==(const Parameter& other) const
    {
        return name == other.name && value == other.value && type == other.type
            && removable == other.removable && readonly == other.readonly;
    }
};

inline QList<Parameter> parameters(const QDomElement& owner)
{
    QList<Parameter> result;
    const QDomElement list = owner.firstChildElement(QStringLiteral("spirit:parameters"));
    for (QDomElement p = list.firstChildElement(QStringLiteral("spirit:parameter")); !p.isNull();
         p = p.nextSiblingElement(QStringLiteral("spirit:parameter"))) {
        const QDomElement shared = p.firstChildElement(QStringLiteral("spirit:vendorExtensions"))
                                       .firstChildElement(QStringLiteral("tervalon:extensions"))
                                       .firstChildElement(QStringLiteral("tervalon:sharedProperty"));
        result.append({ p.firstChildElement(QStringLiteral("spirit:name")).text(),
                        p.firstChildElement(QStringLiteral("spirit:value")).text(),
                        shared.attribute(QStringLiteral("type")), shared.attribute(QStringLiteral("removable")),
                        shared.attribute(QStringLiteral("readonly")) });
    }
    return result;
}

inline QStringList parameterNames(const QDomElement& owner)
{
    QStringList names;
    for (const Parameter& p : parameters(owner))
        names.append(p.name);
    return names;
}

inline Parameter parameter(const QDomElement& owner, const QString& name)
{
    for (const Parameter& p : parameters(owner)) {
        if (p.name == name)
            return p;
    }
    return Parameter();
}

// A fresh "tervalon:extensions" element in doc, reachable from its root.
inline QDomElement extensionsElement(QDomDocument* doc)
{
    QDomElement root = doc->createElement(QStringLiteral("spirit:file"));
    doc->appendChild(root);
    QDomElement vendor = doc->createElement(QStringLiteral("spirit:vendorExtensions"));
    root.appendChild(vendor);
    QDomElement extensions = doc->createElement(QStringLiteral("tervalon:extensions"));
    vendor.appendChild(extensions);
    return extensions;
}

// Writes the document out and parses it again, so that a test reads what a
// file would hold.
inline QDomDocument reparsed(const QDomDocument& doc)
{
    QDomDocument copy;
    copy.setContent(doc.toString());
    return copy;
}

} // namespace ItemTests
