#pragma once

#include "tervaloncore_global.h"

#include <corvexacore/iexportable.h>
#include <corvexacore/sharedproperty.h>

#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QStringList>
#include <QVariant>

namespace Core {
namespace Interfaces {
class ITask;
}
class XmlMarkupWriter;
} // namespace Core

namespace TervalonCore {

// Converts between the shared properties an object holds and the two XML
// shapes they are stored in: IP-XACT parameters (typed, read back) and a
// plain element list (text only, written only).
class TERVALONCORE_EXPORT SharedPropertyXml
{
    Q_DECLARE_TR_FUNCTIONS(SharedPropertyXml)

public:
    static QList<Core::SharedProperty> getSharedPropertiesOnObject(const QObject* obj, bool exportable_only = true);
    static QDomElement createParameterNodeForSharedProperty(Core::SharedProperty property, QDomDocument* doc,
                                                            bool export_property_meta_data = true,
                                                            Core::Interfaces::ITask* task = nullptr);
    static Core::Interfaces::IExportable::ExportResultFlags exportSharedPropertiesAsIpXactParameters(
        QList<Core::SharedProperty> properties, QDomDocument* doc, QDomElement* object_node,
        bool export_property_meta_data = true, Core::Interfaces::ITask* task = nullptr);
    // The same "spirit:parameters" written as text, as the DOM would write
    // the element exportSharedPropertiesAsIpXactParameters() builds.
    static void writeSharedPropertiesAsIpXactParameters(const QList<Core::SharedProperty>& properties,
                                                        Core::XmlMarkupWriter* writer,
                                                        bool export_property_meta_data = true);
    static Core::Interfaces::IExportable::ExportResultFlags exportSharedPropertiesAsElementList(
        QList<Core::SharedProperty> properties, QDomDocument* doc, QDomElement* object_node,
        Core::Interfaces::ITask* task = nullptr);
    // One "spirit:parameter" of an object's "spirit:parameters" as stored:
    // its name and value texts, its "tervalon:extensions" element and the
    // "tervalon:sharedProperty" inside (either may be null).
    struct IpXactParameter
    {
        QString name;
        QString value;
        QDomElement extensions;
        QDomElement shared;

        // The stored type name; empty without "tervalon:sharedProperty".
        QString typeName() const;
        bool notRemovable() const;
        bool readOnly() const;
    };
    // The parameters in document order; one without a name or a value is
    // left out with a warning to the task.
    static QList<IpXactParameter> readIpXactParameters(const QDomElement& object_node,
                                                       Core::Interfaces::ITask* task = nullptr);

    // A value whose text is not a value of its stored type (a "bool" turned
    // into "int", a type that cannot be read from text) is kept as the text
    // it was read as, with a warning, and its name added to kept_as_text.
    static QList<Core::SharedProperty> importSharedPropertiesFromIpXactParameters(
        QDomDocument* doc, QDomElement* object_node, Core::Interfaces::ITask* task = nullptr,
        QStringList* kept_as_text = nullptr);

    // One parameter's property from its texts: its name, value and the
    // "tervalon:sharedProperty" type and flags, with the same handling of a
    // value that is not of its type.
    static Core::SharedProperty sharedPropertyFromParameter(const QString& name, const QString& value,
                                                            const QString& type_name, bool not_removable,
                                                            bool read_only, Core::Interfaces::ITask* task = nullptr,
                                                            QStringList* kept_as_text = nullptr);

    // The text a value is stored as in "spirit:value": string lists joined
    // with "," (commas inside items escaped), anything else as
    // QVariant::toString().
    static QString valueText(const QVariant& value);
};

} // namespace TervalonCore
