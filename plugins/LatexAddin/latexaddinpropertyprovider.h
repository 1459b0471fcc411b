#pragma once

#include "latexaddin_global.h"

#include <corvexacore/iavailablepropertyprovider.h>

#include <QObject>

namespace Latex {

// The plug-in's available-property provider: LaTeX documents need no
// properties of their own and forbid none.
class LatexAddinPropertyProvider : public QObject, public Core::Interfaces::IAvailablePropertyProvider
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IAvailablePropertyProvider)

public:
    explicit LatexAddinPropertyProvider(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QList<Core::PropertySpecification> availableProperties() const override { return {}; }
    QStringList prohibitedCustomPropertiesClasses() const override { return QStringList(); }
};

} // namespace Latex
