#pragma once

#include "firmwarebase_global.h"

#include <corvexacore/iavailablepropertyprovider.h>

#include <QObject>

namespace FirmwareBase {

// Announces the structure-node property "Firmware Core Search Path": the
// working folder of a node that carries it set to true is searched for
// cores by the firmware tool flows.
class FIRMWAREBASE_EXPORT FirmwareBasePropertyProvider : public QObject,
                                                         public Core::Interfaces::IAvailablePropertyProvider
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IAvailablePropertyProvider)

public:
    explicit FirmwareBasePropertyProvider(QObject* parent = nullptr);

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QList<Core::PropertySpecification> availableProperties() const override;
    QStringList prohibitedCustomPropertiesClasses() const override { return QStringList(); }
};

} // namespace FirmwareBase
