#pragma once

#include "tervaloncore_global.h"

#include <corvexagui/isideviewerwidget.h>

#include <QObject>
#include <QPointer>

namespace Core {
class Observer;
}

namespace TervalonCore {

// Produces the "Open Designs" side widget of the Designs mode: a list of the
// observer it is given (the design manager's open designs).
class TERVALONCORE_EXPORT DesignListFactory : public QObject, public CoreGui::Interfaces::ISideViewerWidget
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IObjectBase CoreGui::Interfaces::ISideViewerWidget)

public:
    explicit DesignListFactory(Core::Observer* observer, QObject* parent = nullptr);
    ~DesignListFactory() override;

    QWidget* produceWidget() override;
    bool manageWidgets() const override { return true; }
    QString widgetLabel() const override;
    CoreGui::Interfaces::IActionProvider* actionProvider() const override { return nullptr; }
    QList<int> destinationModes() const override;
    QList<int> startupModes() const override;
    bool isExclusive() const override { return true; }

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

signals:
    void newWidgetCreated(QWidget* widget);

private:
    QPointer<Core::Observer> m_observer;
};

} // namespace TervalonCore
