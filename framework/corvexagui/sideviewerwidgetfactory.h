#pragma once

#include "isideviewerwidget.h"

#include <QObject>

#include <functional>

namespace CoreGui {

// A side-viewer widget producer made from a function that creates the widget,
// with a label and the modes that offer and show it.
class CORVEXA_EXPORT SideViewerWidgetFactory : public QObject, public Interfaces::ISideViewerWidget
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IObjectBase CoreGui::Interfaces::ISideViewerWidget)

public:
    using WidgetFunction = std::function<QWidget*()>;

    SideViewerWidgetFactory(const WidgetFunction& create_widget, const QString& label,
                            const QList<int>& destination_modes, const QList<int>& startup_modes,
                            bool is_exclusive = false, QObject* parent = nullptr);
    ~SideViewerWidgetFactory() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QWidget* produceWidget() override;
    QString widgetLabel() const override { return m_label; }
    QList<int> destinationModes() const override { return m_destinationModes; }
    QList<int> startupModes() const override { return m_startupModes; }
    bool isExclusive() const override { return m_isExclusive; }

    // A factory of file-system side widgets.
    static SideViewerWidgetFactory* fileSystemFactory(const QString& label,
                                                      const QList<int>& destination_modes,
                                                      const QList<int>& startup_modes,
                                                      QObject* parent = nullptr);

signals:
    void newWidgetCreated(QWidget* widget, const QString& label);

private:
    WidgetFunction m_createWidget;
    QString m_label;
    QList<int> m_destinationModes;
    QList<int> m_startupModes;
    bool m_isExclusive;
};

} // namespace CoreGui
