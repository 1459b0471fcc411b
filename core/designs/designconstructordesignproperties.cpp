/*
 * Turns the parameters found under an IP-XACT element into DesignProperty objects, one for each
 * parameter and in the same order. A value is converted to the type its parameter states; one that
 * does not convert stays as text, is reported to the task, and its parameter's name goes into
 * kept_as_text when the caller passed a list.
 */
#include "designconstructor.h"

#include <items/designproperty.h>
#include <propertyxml/sharedpropertyxml.h>

#include <corvexacore/corvexaproperty.h>
#include <corvexacore/itask.h>

using namespace Core::Interfaces;

namespace TervalonCore {

// Reads a design's parameter list as SharedPropertyXml does, but into design
// properties, whose extension content (vendor, category and other properties
// of the property itself) lies beside the type and flags.
QList<DesignProperty*> DesignConstructor::importDesignPropertiesFromIpXactParameters(
    QDomDocument* doc, QDomElement* object_node, ITask* task, QStringList* kept_as_text)
{
    QList<DesignProperty*> result;
    for (const SharedPropertyXml::IpXactParameter& parameter :
         SharedPropertyXml::readIpXactParameters(*object_node, task)) {
        // Made without a parent and returned as a plain pointer; nothing here deletes it, so the
        // taker of the list has to see to its lifetime.
        auto* property = new DesignProperty(parameter.name, QVariant(), nullptr);
        if (parameter.notRemovable())
            property->propertyData().setIsRemovable(false);
        if (parameter.readOnly())
            property->propertyData().setIsReadOnly(true);
        if (!parameter.extensions.isNull()) {
            QDomElement extensions = parameter.extensions;
            QList<QPointer<QObject>> import_list;
            property->importXml(doc, &extensions, import_list);
        }
        const QString type_name = parameter.typeName();
        // Stays true for a parameter without a type name: its value is taken as text, with no
        // conversion that could fail.
        bool readable = true;
        const QVariant typed = type_name.isEmpty()
                                   ? QVariant(parameter.value)
                                   : Core::CorvexaProperty::constructVariant(type_name, parameter.value, &readable);
        if (readable) {
            property->setValue(typed);
        } else {
            ITask::logMessageToTask(tr("The value \"%1\" of design property \"%2\" is not of its stated type "
                                       "\"%3\". It is kept as text.")
                                        .arg(parameter.value, parameter.name, type_name),
                                    task, Logging::Logger::Warning);
            // The property still joins the result, with its text unchanged.
            property->setValue(QVariant(parameter.value));
            if (kept_as_text)
                kept_as_text->append(parameter.name);
        }
        result.append(property);
    }
    return result;
}

} // namespace TervalonCore
