#include "designconstructor.h"

#include <items/designproperty.h>

#include <corvexacore/corvexaproperty.h>
#include <corvexacore/itask.h>

using namespace Core::Interfaces;

namespace TervalonCore {

// Reads a design's parameter list like SharedPropertyXml::importSharedPropertiesFromIpXactParameters,
// but into design properties, whose extension content (vendor, category and
// other properties of the property itself) lies beside the type and flags.
QList<DesignProperty*> DesignConstructor::importDesignPropertiesFromIpXactParameters(
    QDomDocument* doc, QDomElement* object_node, ITask* task, QStringList* kept_as_text)
{
    QList<DesignProperty*> result;
    const QDomElement list = object_node->firstChildElement(QStringLiteral("spirit:parameters"));
    if (list.isNull())
        return result;
    for (QDomNode n = list.firstChild(); !n.isNull(); n = n.nextSibling()) {
        const QDomElement parameter = n.toElement();
        if (parameter.isNull() || parameter.tagName() != QLatin1String("spirit:parameter"))
            continue;
        const QDomElement name = parameter.firstChildElement(QStringLiteral("spirit:name"));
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
        auto* property = new DesignProperty(name.text(), QVariant(), nullptr);
        QString type_name;
        QDomElement extensions = parameter.firstChildElement(QStringLiteral("spirit:vendorExtensions"))
                                     .firstChildElement(QStringLiteral("tervalon:extensions"));
        const QDomElement shared = extensions.firstChildElement(QStringLiteral("tervalon:sharedProperty"));
        if (!shared.isNull()) {
            if (shared.attribute(QStringLiteral("removable")).compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                property->propertyData().setIsRemovable(false);
            if (shared.attribute(QStringLiteral("readonly")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                property->propertyData().setIsReadOnly(true);
            type_name = shared.attribute(QStringLiteral("type"));
        }
        if (!extensions.isNull()) {
            QList<QPointer<QObject>> import_list;
            property->importXml(doc, &extensions, import_list);
        }
        bool readable = true;
        const QVariant typed = type_name.isEmpty()
                                   ? QVariant(value.text())
                                   : Core::CorvexaProperty::constructVariant(type_name, value.text(), &readable);
        if (readable) {
            property->setValue(typed);
        } else {
            ITask::logMessageToTask(tr("The value \"%1\" of design property \"%2\" is not of its stated type "
                                       "\"%3\". It is kept as text.")
                                        .arg(value.text(), name.text(), type_name),
                                    task, Logging::Logger::Warning);
            property->setValue(QVariant(value.text()));
            if (kept_as_text)
                kept_as_text->append(name.text());
        }
        result.append(property);
    }
    return result;
}

} // namespace TervalonCore
