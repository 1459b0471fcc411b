#pragma once

#include "corvexa_global.h"

#include <QPointer>
#include <QWidget>

namespace Ui {
class DynamicSideWidgetWrapper;
}

namespace CoreGui {

namespace Interfaces {
class ISideViewerWidget;
}

// One side widget in a side-widget viewer, under a header whose combo box
// switches it to another available side widget and whose buttons add a side
// widget below it or close it.
class CORVEXA_EXPORT DynamicSideWidgetWrapper : public QWidget
{
    Q_OBJECT

public:
    DynamicSideWidgetWrapper(const QString& label, Interfaces::ISideViewerWidget* iface,
                             QWidget* parent = nullptr);
    ~DynamicSideWidgetWrapper() override;

    // The style sheet of the header's combo box, for applications that want
    // their other combo boxes to match.
    static QString comboBoxStyle();

    QString currentLabel() const;
    QWidget* sideWidget() const;
    Interfaces::ISideViewerWidget* sideViewerInterface() const;
    // The labels offered in the combo box; the current label stays first.
    void setAvailableLabels(const QStringList& labels);

signals:
    void switchRequested(CoreGui::DynamicSideWidgetWrapper* wrapper, const QString& label);
    void newSideWidgetRequested(CoreGui::DynamicSideWidgetWrapper* wrapper);
    void closeRequested(CoreGui::DynamicSideWidgetWrapper* wrapper);

private:
    void handleComboActivated(int index);

    Ui::DynamicSideWidgetWrapper* m_ui;
    QString m_label;
    Interfaces::ISideViewerWidget* m_iface;
    QPointer<QWidget> m_widget;
};

} // namespace CoreGui
