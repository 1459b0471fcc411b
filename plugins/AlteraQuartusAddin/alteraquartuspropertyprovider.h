#pragma once

#include "alteraquartusaddin_global.h"

#include <corvexacore/iavailablepropertyprovider.h>

#include <QObject>

namespace Plugins {

// Announces the design-file property "Quartus Options", which a Quartus
// export writes after the file's assignment, and refuses a value there that
// would turn the file's line into another assignment, whichever way it comes
// (an import, the item's property panel, a script, a design file).
class ALTERAQUARTUSADDIN_EXPORT AlteraQuartusPropertyProvider : public QObject,
                                                                public Core::Interfaces::IAvailablePropertyProvider
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IAvailablePropertyProvider)

public:
    explicit AlteraQuartusPropertyProvider(QObject* parent = nullptr);

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QList<Core::PropertySpecification> availableProperties() const override;
    QStringList checkedProperties() const override;
    QString valueRefusal(const QObject* obj, const QString& name, const QVariant& value) const override;
};

} // namespace Plugins
