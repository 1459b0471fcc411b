#pragma once

#include <corvexacore/iavailablepropertyprovider.h>

#include <QObject>

namespace Plugins {

// Declares the standard properties of design items and structure nodes: the
// names under which the core and this plug-in read them, with their types,
// defaults and help texts.
class AvailablePropertyProvider : public QObject,
                                  public Core::Interfaces::IAvailablePropertyProvider
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IAvailablePropertyProvider)

public:
    explicit AvailablePropertyProvider(QObject* parent = nullptr);

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QList<Core::PropertySpecification> availableProperties() const override;
    QStringList prohibitedCustomPropertiesClasses() const override { return QStringList(); }
};

} // namespace Plugins
