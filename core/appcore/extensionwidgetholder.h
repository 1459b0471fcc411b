#pragma once

#include "tervaloncore_global.h"

#include <interfaces/extensionwidgetparameters.h>

#include <QWidget>

namespace Ui {
class ExtensionWidgetHolder;
}

namespace TervalonCore {

// One of the two extension-widget panes (right or bottom): a collapsible
// frame that holds the registered extension widgets, shows one at a time and
// offers the others in a chooser. It offers the global widgets and those of
// the active design that are meant for the active mode. It owns a widget only
// while the widget sits in it.
class TERVALONCORE_EXPORT ExtensionWidgetHolder : public QWidget
{
    Q_OBJECT

public:
    explicit ExtensionWidgetHolder(ExtensionWidgetParameters::Location location,
                                   QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~ExtensionWidgetHolder() override;

    ExtensionWidgetParameters::Location location() const;

    // False when refused (no widget, no location) or already registered; a
    // second registration brings the entry to front instead.
    bool registerExtensionWidget(ExtensionWidgetParameters parameters);
    void unregisterExtensionWidget(const QString& widget_label, const QString& design_id,
                                   bool delete_widgets);
    void unregisterExtensionWidgetsForDesign(const QString& design_id, bool delete_widgets);
    void showExtensionWidget(const QString& widget_label);

    ExtensionWidgetParameters widgetParameters(const QString& design_id, const QString& widget_label) const;
    ExtensionWidgetParameters currentWidgetParameters() const;
    QList<ExtensionWidgetParameters> registeredWidgets() const;
    QStringList availableLabels() const;
    QString currentDesignId() const;
    void refreshAvailableLabels();

    bool isCollapsed() const;
    void setIsCollapsed(bool collapsed);
    bool isExpanded() const;
    int bottomExtensionHeight() const;

    void handleDesignIdChange(const QString& new_design_id, const QString& old_design_id);

public slots:
    void refresh();

signals:
    void hasAvailableWidgets(bool has_available_widgets);
    void resized(const QSize& new_size);

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void handleWidgetSelectionChanged(const QString& new_selection);
    void showWidget(const QString& widget_label);
    void on_btnCloseCurrent_clicked();
    void on_btnHideVisible_clicked();
    void on_btnHideBottomHidden_clicked();
    void on_btnHideRightHidden_clicked();
    void handleWidgetDeleted(QObject* obj);
    void on_btnExpand_clicked();

private:
    struct Private;

    void toggleCollapsed();
    void applyCollapsedState();
    void applyOpenSize();
    void placeIn(QWidget* holder, QWidget* widget, bool zeroMargins);

    Ui::ExtensionWidgetHolder* ui;
    Private* d;
};

} // namespace TervalonCore
