#pragma once

#include <corvexacore/iavailablepropertyprovider.h>

#include <QObject>

namespace OstrelAddin {

// Declares the design properties that name the Brask board module, device and
// flash location for which a design's FCF files are generated.
class Ostrel_PropertyProvider : public QObject, public Core::Interfaces::IAvailablePropertyProvider
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IAvailablePropertyProvider)

public:
    explicit Ostrel_PropertyProvider(QObject* parent = nullptr);

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QList<Core::PropertySpecification> availableProperties() const override;
    QStringList prohibitedCustomPropertiesClasses() const override { return QStringList(); }
};

} // namespace OstrelAddin
