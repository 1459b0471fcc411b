#pragma once

#include <interfaces/idesigntabprovider.h>

#include <QObject>

namespace Plugins {

// Gives every design the "Documentation" tab of the main design view.
class DocumentationTabProvider : public QObject, public TervalonCore::Interfaces::IDesignTabProvider
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignTabProvider)

public:
    explicit DocumentationTabProvider(QObject* parent = nullptr);

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QStringList providedDesignTabs(TervalonCore::DesignIdParameters parameters) const override;
    TervalonCore::Interfaces::IDesignTab* designTab(const QString& name) const override;
};

} // namespace Plugins
