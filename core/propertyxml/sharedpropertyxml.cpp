/*
 * Turns the shared properties kept on a QObject into IP-XACT parameter elements and back. Export
 * can build DOM nodes or write straight to an XmlMarkupWriter; the two routes produce the same
 * nesting and attributes, so a change to one needs the same change in the other. The type name
 * stored beside a value is what lets import rebuild a typed variant from text. Import first
 * collects the raw parts with readIpXactParameters() and then passes them to
 * sharedPropertyFromParameter(), which falls back to plain text when the type does not fit.
 */
#include "sharedpropertyxml.h"

#include <corvexacore/corvexaproperty.h>
#include <corvexacore/itask.h>
#include <corvexacore/xmlmarkupwriter.h>

#include <QStringList>

#include <algorithm>

using namespace Core;
using namespace Core::Interfaces;

namespace TervalonCore {

// Both IP-XACT export routes take their text from here, so a value reads the same in either.
// Import reverses it through CorvexaProperty::constructVariant().
QString SharedPropertyXml::valueText(const QVariant& value)
{
    return CorvexaProperty::variantToString(value);
}

QList<SharedProperty> SharedPropertyXml::getSharedPropertiesOnObject(const QObject* obj,
                                                                     bool exportable_only)
{
    QList<SharedProperty> result;
    if (!obj)
        return result;
    // Lists just the properties added at run time, not those declared with Q_PROPERTY.
    const QList<QByteArray> names = obj->dynamicPropertyNames();
    for (const QByteArray& name : names) {
        // Names with this prefix are passed over before their value is read, even if it holds a
        // SharedProperty.
        if (name.startsWith("cvx."))
            continue;
        const QVariant value = obj->property(name.constData());
        if (!value.isValid() || !value.canConvert<SharedProperty>())
            continue;
        const SharedProperty property = value.value<SharedProperty>();
        if (!exportable_only || property.isExportable())
            result.append(property);
    }
    return result;
}

// The returned element belongs to doc but has no parent yet; the caller has to append it where it
// should appear.
QDomElement SharedPropertyXml::createParameterNodeForSharedProperty(SharedProperty property,
                                                                    QDomDocument* doc,
                                                                    bool export_property_meta_data,
                                                                    ITask* task)
{
    Q_UNUSED(task)
    QDomElement parameter = doc->createElement(QStringLiteral("spirit:parameter"));
    QDomElement name = doc->createElement(QStringLiteral("spirit:name"));
    name.appendChild(doc->createTextNode(property.propertyName()));
    parameter.appendChild(name);
    QDomElement value = doc->createElement(QStringLiteral("spirit:value"));
    value.appendChild(doc->createTextNode(valueText(property.value())));
    parameter.appendChild(value);
    QDomElement vendor = doc->createElement(QStringLiteral("spirit:vendorExtensions"));
    QDomElement extensions = doc->createElement(QStringLiteral("tervalon:extensions"));
    QDomElement shared = doc->createElement(QStringLiteral("tervalon:sharedProperty"));
    const QVariant v = property.value();
    // An invalid value gets an empty type, which import reads as plain text.
    shared.setAttribute(QStringLiteral("type"),
                        v.isValid() ? QString::fromLatin1(v.typeName()) : QString());
    // Without these attributes, import takes the property as removable and writable, so a
    // restriction survives only when the metadata is exported.
    if (export_property_meta_data) {
        shared.setAttribute(QStringLiteral("removable"),
                            property.isRemovable() ? QStringLiteral("true") : QStringLiteral("false"));
        shared.setAttribute(QStringLiteral("readonly"),
                            property.isReadOnly() ? QStringLiteral("true") : QStringLiteral("false"));
    }
    extensions.appendChild(shared);
    vendor.appendChild(extensions);
    parameter.appendChild(vendor);
    return parameter;
}

IExportable::ExportResultFlags SharedPropertyXml::exportSharedPropertiesAsIpXactParameters(
    QList<SharedProperty> properties, QDomDocument* doc, QDomElement* object_node,
    bool export_property_meta_data, ITask* task)
{
    // An empty list leaves the node as it is, including a parameter list from an earlier export.
    if (properties.isEmpty())
        return IExportable::Complete;
    QDomElement list = doc->createElement(QStringLiteral("spirit:parameters"));
    const QDomElement old = object_node->firstChildElement(QStringLiteral("spirit:parameters"));
    // Replacing the old list keeps its place among the children and prevents a second list when
    // the same node is exported twice.
    if (old.isNull())
        object_node->appendChild(list);
    else
        object_node->replaceChild(list, old);
    // The list is already in the tree. QDomElement is a handle to a shared node, so what is
    // appended here shows up there.
    for (const SharedProperty& property : std::as_const(properties)) {
        if (property.isValid())
            list.appendChild(createParameterNodeForSharedProperty(property, doc,
                                                                  export_property_meta_data, task));
    }
    return IExportable::Complete;
}

namespace {

// The attributes of a shared property element in the order the document
// writer puts every element's attributes: by name.
QList<QLatin1String> sharedPropertyAttributeOrder(bool meta_data)
{
    if (meta_data)
        return {QLatin1String("readonly"), QLatin1String("removable"), QLatin1String("type")};
    return {QLatin1String("type")};
}

} // namespace

// Gives the same layout as exportSharedPropertiesAsIpXactParameters(), but in document order: what
// has been written cannot be revisited, so attributes must follow their startElement() directly.
void SharedPropertyXml::writeSharedPropertiesAsIpXactParameters(const QList<SharedProperty>& properties,
                                                                Core::XmlMarkupWriter* writer,
                                                                bool export_property_meta_data)
{
    // No properties means no element at all, whereas a list holding just invalid ones still yields
    // an empty spirit:parameters.
    if (properties.isEmpty())
        return;
    const QList<QLatin1String> attributes = sharedPropertyAttributeOrder(export_property_meta_data);
    writer->startElement(QLatin1String("spirit:parameters"));
    for (const SharedProperty& property : properties) {
        if (!property.isValid())
            continue;
        writer->startElement(QLatin1String("spirit:parameter"));
        writer->textElement(QLatin1String("spirit:name"), property.propertyName());
        const QVariant v = property.value();
        writer->textElement(QLatin1String("spirit:value"), valueText(v));
        writer->startElement(QLatin1String("spirit:vendorExtensions"));
        writer->startElement(QLatin1String("tervalon:extensions"));
        writer->startElement(QLatin1String("tervalon:sharedProperty"));
        // The last branch stands for "readonly". A further name in sharedPropertyAttributeOrder()
        // would need its own branch, or it would be written with the read-only state.
        for (const QLatin1String& name : attributes) {
            if (name == QLatin1String("type"))
                writer->attribute(name, v.isValid() ? QString::fromLatin1(v.typeName()) : QString());
            else if (name == QLatin1String("removable"))
                writer->attribute(name, property.isRemovable() ? u"true" : u"false");
            else
                writer->attribute(name, property.isReadOnly() ? u"true" : u"false");
        }
        // These four calls close sharedProperty, extensions, vendorExtensions and parameter, in
        // that order; the one after the loop closes the list.
        writer->endElement();
        writer->endElement();
        writer->endElement();
        writer->endElement();
    }
    writer->endElement();
}

IExportable::ExportResultFlags SharedPropertyXml::exportSharedPropertiesAsElementList(
    QList<SharedProperty> properties, QDomDocument* doc, QDomElement* object_node, ITask* task)
{
    Q_UNUSED(task)
    for (const SharedProperty& property : std::as_const(properties)) {
        // The property name becomes part of the tag, so a property "width" with value 8 gives a
        // tervalon:width element containing 8. No type is recorded, and elements are added next to
        // those already in the node.
        QDomElement element = doc->createElement(QStringLiteral("tervalon:") + property.propertyName());
        element.appendChild(doc->createTextNode(property.value().toString()));
        object_node->appendChild(element);
    }
    return IExportable::Complete;
}

SharedProperty SharedPropertyXml::sharedPropertyFromParameter(const QString& name, const QString& value,
                                                             const QString& type_name, bool not_removable,
                                                             bool read_only, ITask* task, QStringList* kept_as_text)
{
    SharedProperty property(name);
    if (not_removable)
        property.setIsRemovable(false);
    if (read_only)
        property.setIsReadOnly(true);
    // Starts as true because an empty type name bypasses constructVariant(), and the plain text is
    // then accepted as it is.
    bool readable = true;
    const QVariant typed =
        type_name.isEmpty() ? QVariant(value) : CorvexaProperty::constructVariant(type_name, value, &readable);
    if (readable) {
        property.setValue(typed);
    } else {
        // If "abc" cannot be read as the stated type "int", the property gets the text "abc" and
        // the import goes on with a warning instead of losing the value.
        ITask::logMessageToTask(tr("The value \"%1\" of parameter \"%2\" is not of its stated type \"%3\". It is "
                                   "kept as text.")
                                    .arg(value, name, type_name),
                                task, Logging::Logger::Warning);
        property.setValue(QVariant(value));
        // The caller's list is optional. Names are appended and the list is not cleared, so it can
        // gather them over several calls.
        if (kept_as_text)
            kept_as_text->append(name);
    }
    return property;
}

// A parameter without the tervalon extension has a null element here; its empty type name makes
// import keep the value as text.
QString SharedPropertyXml::IpXactParameter::typeName() const
{
    return shared.isNull() ? QString() : shared.attribute(QStringLiteral("type"));
}

bool SharedPropertyXml::IpXactParameter::notRemovable() const
{
    // A missing attribute reads as an empty string, which is not "false", so the property stays
    // removable. "False" and "FALSE" count as well.
    return !shared.isNull()
        && shared.attribute(QStringLiteral("removable")).compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
}

bool SharedPropertyXml::IpXactParameter::readOnly() const
{
    // Here the restriction is spelled "true", the opposite of removable, so a missing attribute
    // again means no restriction.
    return !shared.isNull()
        && shared.attribute(QStringLiteral("readonly")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QList<SharedPropertyXml::IpXactParameter> SharedPropertyXml::readIpXactParameters(const QDomElement& object_node,
                                                                                  ITask* task)
{
    QList<IpXactParameter> result;
    const QDomElement list = object_node.firstChildElement(QStringLiteral("spirit:parameters"));
    if (list.isNull())
        return result;
    // Comments and text can lie between the elements; toElement() turns them into null elements,
    // which are skipped without a warning.
    for (QDomNode n = list.firstChild(); !n.isNull(); n = n.nextSibling()) {
        const QDomElement parameter = n.toElement();
        if (parameter.isNull() || parameter.tagName() != QLatin1String("spirit:parameter"))
            continue;
        const QDomElement name = parameter.firstChildElement(QStringLiteral("spirit:name"));
        // Only an absent element is refused. An empty one is not null, so it passes and gives an
        // empty string; the value check below works alike.
        if (name.isNull()) {
            ITask::logMessageToTask(tr("Found parameter element without a name. Import will be incomplete."),
                                    task, Logging::Logger::Warning);
            continue;
        }
        const QDomElement value = parameter.firstChildElement(QStringLiteral("spirit:value"));
        if (value.isNull()) {
            ITask::logMessageToTask(tr("Found parameter element without a value. Import will be incomplete."),
                                    task, Logging::Logger::Warning);
            continue;
        }
        IpXactParameter read;
        read.name = name.text();
        read.value = value.text();
        // firstChildElement() on a null element returns another null one, so the chain needs no
        // checks and ends in a null shared element if a level is absent.
        read.extensions = parameter.firstChildElement(QStringLiteral("spirit:vendorExtensions"))
                              .firstChildElement(QStringLiteral("tervalon:extensions"));
        read.shared = read.extensions.firstChildElement(QStringLiteral("tervalon:sharedProperty"));
        result.append(read);
    }
    return result;
}

QList<SharedProperty> SharedPropertyXml::importSharedPropertiesFromIpXactParameters(
    QDomDocument* doc, QDomElement* object_node, ITask* task, QStringList* kept_as_text)
{
    Q_UNUSED(doc)
    QList<SharedProperty> result;
    // Results keep the document's order, and parameters sharing a name each give their own
    // property.
    for (const IpXactParameter& parameter : readIpXactParameters(*object_node, task))
        result.append(sharedPropertyFromParameter(parameter.name, parameter.value, parameter.typeName(),
                                                  parameter.notRemovable(), parameter.readOnly(), task,
                                                  kept_as_text));
    return result;
}

} // namespace TervalonCore
