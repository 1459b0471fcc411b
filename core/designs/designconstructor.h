#pragma once

#include "tervaloncore_global.h"

#include <corvexacore/iexportable.h>
#include <corvexacore/sharedproperty.h>

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QObject>

namespace Core {
namespace Interfaces {
class ITask;
}
} // namespace Core

namespace TervalonCore {

class DesignProperty;

// Converts between the shared properties an object holds and the two XML
// shapes they are stored in: IP-XACT parameters (typed, read back) and a
// plain element list (text only, written only).
class TERVALONCORE_EXPORT DesignConstructor : public QObject
{
    Q_OBJECT

public:
    explicit DesignConstructor(QObject* parent = nullptr);

public slots:
    static QList<Core::SharedProperty> getSharedPropertiesOnObject(const QObject* obj,
                                                                   bool exportable_only = true);
    static QDomElement createParameterNodeForSharedProperty(
        Core::SharedProperty property, QDomDocument* doc, bool export_property_meta_data = true,
        Core::Interfaces::ITask* task = nullptr);
    static Core::Interfaces::IExportable::ExportResultFlags exportSharedPropertiesAsIpXactParameters(
        QList<Core::SharedProperty> properties, QDomDocument* doc, QDomElement* object_node,
        bool export_property_meta_data = true, Core::Interfaces::ITask* task = nullptr);
    static Core::Interfaces::IExportable::ExportResultFlags exportSharedPropertiesAsElementList(
        QList<Core::SharedProperty> properties, QDomDocument* doc, QDomElement* object_node,
        Core::Interfaces::ITask* task = nullptr);
    static QList<Core::SharedProperty> importSharedPropertiesFromIpXactParameters(
        QDomDocument* doc, QDomElement* object_node, Core::Interfaces::ITask* task = nullptr);

    // The text a value is stored as in "spirit:value": string lists joined
    // with "," (commas inside items escaped), anything else as
    // QVariant::toString().
    static QString valueText(const QVariant& value);

public:
    // New design properties (no parent, owned by the caller) from the
    // parameter list, each also reading its own extension content.
    static QList<DesignProperty*> importDesignPropertiesFromIpXactParameters(
        QDomDocument* doc, QDomElement* object_node, Core::Interfaces::ITask* task = nullptr);
};

} // namespace TervalonCore
