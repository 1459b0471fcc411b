#pragma once

#include "tervaloncore_global.h"

#include <interfaces/idesigntabprovider.h>

#include <QObject>

namespace TervalonCore {

// The core's own design tab provider: the "Parameters" tab for every design.
class TERVALONCORE_EXPORT DesignTabDefaultProvider : public QObject, public Interfaces::IDesignTabProvider
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignTabProvider)

public:
    explicit DesignTabDefaultProvider(QObject* parent = nullptr);

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QStringList providedDesignTabs(DesignIdParameters parameters) const override;
    // A new tab, owned by the caller, for the tab's id; null for any other name.
    Interfaces::IDesignTab* designTab(const QString& name) const override;
};

} // namespace TervalonCore
