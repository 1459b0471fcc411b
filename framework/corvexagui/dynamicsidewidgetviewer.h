#pragma once

#include "corvexa_global.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QSplitter;

namespace CoreGui {

class DynamicSideWidgetWrapper;

namespace Interfaces {
class ISideViewerWidget;
}

// The side widgets of one mode, stacked in a splitter. The side-widget
// producers are given by label; those that start in the mode are shown when
// the viewer becomes active, and the user adds, switches and closes the others
// through each widget's header. An exclusive producer is shown at most once.
class CORVEXA_EXPORT DynamicSideWidgetViewer : public QWidget
{
    Q_OBJECT

public:
    explicit DynamicSideWidgetViewer(int mode_destination, QWidget* parent = nullptr);
    ~DynamicSideWidgetViewer() override;

    int modeDestination() const;

    // Producers whose destination modes lack this viewer's mode are left out.
    // Shown widgets are removed; with is_active the start-up widgets are shown
    // at once, those named in preferred_order first and in that order.
    void setIFaceMap(const QMap<QString, Interfaces::ISideViewerWidget*>& map, bool is_active = false,
                     const QStringList& preferred_order = QStringList());
    void toggleActive(bool active);
    bool isActive() const;

    // Labels that can be shown now (exclusive ones already shown are not).
    QStringList availableLabels() const;
    QStringList shownLabels() const;
    // Null when the label is unknown or exclusive and already shown.
    DynamicSideWidgetWrapper* showWidget(const QString& label, int position = -1);
    bool closeWidget(const QString& label);

signals:
    void sideWidgetsChanged(const QStringList& shown_labels);

private:
    QStringList orderedLabels() const;
    void handleSwitch(DynamicSideWidgetWrapper* wrapper, const QString& label);
    void handleNew(DynamicSideWidgetWrapper* wrapper);
    void handleClose(DynamicSideWidgetWrapper* wrapper);
    void removeWrapper(DynamicSideWidgetWrapper* wrapper);
    void refreshWrappers();

    int m_mode;
    bool m_active = false;
    QMap<QString, Interfaces::ISideViewerWidget*> m_map;
    QStringList m_preferredOrder;
    QSplitter* m_splitter;
    QList<QPointer<DynamicSideWidgetWrapper>> m_wrappers;
};

} // namespace CoreGui
