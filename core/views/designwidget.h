#pragma once

#include "tervaloncore_global.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

namespace Ui {
class DesignWidget;
}

namespace CoreGui {
class ObserverWidget;
}

namespace TervalonCore {

class DesignDiff;
class DesignFilesTableProxyModel;
class DesignItemsTableModel;
class DesignItemsTreeModel;
class DesignItemsTreeProxyModel;
class DesignItemsWidget;

namespace Interfaces {
class IDesign;
class IDesignViewExtensions;
} // namespace Interfaces

// The main view of one design in the Designs mode: a header with the design's
// name, version and state, and tabs with its items and its version history.
// The widget never loads, saves or closes a design itself; it follows the
// design's signals and forgets the design when the design object goes away.
class TERVALONCORE_EXPORT DesignWidget : public QMainWindow
{
    Q_OBJECT

public:
    explicit DesignWidget(bool disable_proxy_models = false, QWidget* parent = nullptr);
    ~DesignWidget() override;

    // Collects the view extensions of the object pool; called once, before
    // the first setDesign.
    void initialize();
    // Shows a design; null shows that there is none.
    void setDesign(Interfaces::IDesign* design);
    // Null when there is none or its object was destroyed.
    Interfaces::IDesign* design() const;
    void setDesignWidgetName(const QString& name);
    QString designWidgetName() const;
    bool proxyModelsDisabled() const;
    QString activeTabName() const;
    void setActiveTabName(const QString& name, bool emit_signal = true);
    void finalize() { }
    // Selects the design folder at path and brings the items tab forward;
    // a path that is no design folder is ignored.
    void showPath(const QString& path);

    // The design's name with its vendor and library prefix, "*" when modified.
    QString designDisplayedName(bool gray_prefix) const;

    CoreGui::ObserverWidget* itemsView() const;
    DesignItemsWidget* designItemsWidget() const;
    CoreGui::ObserverWidget* versionView() const;

public slots:
    // Asks every view extension for its tool-bar actions on this design.
    void refreshDesignViewExtensions();
    void handle_DesignInformationChanged();
    void handle_DesignDeleted();
    void handle_DesignModified(bool new_state, TervalonCore::DesignDiff* diff);

signals:
    void activeTabNameChanged(const QString& new_active_tab_name);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void refreshForDesignState();
    void on_btnCloseDesign_clicked();
    void handleActiveTabIndexChanged(int index);

private:
    void connectDesign(bool connect_signals);
    void showVersion(TervalonCore::DesignDiff* diff);

    Ui::DesignWidget* ui;
    DesignItemsTreeModel* m_treeModel;
    DesignItemsTableModel* m_tableModel;
    DesignItemsTreeProxyModel* m_treeProxy;
    DesignFilesTableProxyModel* m_tableProxy;
    DesignItemsWidget* m_itemsView;
    CoreGui::ObserverWidget* m_versionView;
    QPointer<QObject> m_designObject;
    Interfaces::IDesign* m_design = nullptr;
    QList<Interfaces::IDesignViewExtensions*> m_viewExtensions;
    QList<QAction*> m_extensionActions;
    QString m_designWidgetName;
    bool m_proxyModelsDisabled;
};

} // namespace TervalonCore
