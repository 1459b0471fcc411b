#pragma once

#include "tervaloncore_global.h"

#include <corvexagui/observerwidget.h>

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

class QMenu;

namespace Ui {
class DesignWidget;
}

namespace TervalonCore {

class DesignDiff;
class DesignFile;
class DesignFolder;
class DesignItemsWidget;
struct DesignWidgetData;

namespace Interfaces {
class IDesign;
class IDesignTab;
} // namespace Interfaces

// The main view of one design in the Designs mode: a header with the design's
// name, version and state, an information bar, and tabs with its items, its
// version history and the tabs that plug-ins provide. The widget never loads,
// saves or closes a design itself; it follows the design's signals and forgets
// the design when the design object goes away.
class TERVALONCORE_EXPORT DesignWidget : public QMainWindow
{
    Q_OBJECT

public:
    explicit DesignWidget(bool disable_proxy_models = false, QWidget* parent = nullptr);
    ~DesignWidget() override;

    // Collects the view extensions and tab providers of the object pool;
    // called once, before the first setDesign.
    void initialize();
    // Shows a design; null disables the widget.
    void setDesign(Interfaces::IDesign* design);
    // Null when there is none or its object was destroyed.
    Interfaces::IDesign* design() const;
    void setDesignWidgetName(const QString& name);
    QString designWidgetName() const;
    void setLoadExtensions(bool load);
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
    // The plug-in tabs shown, in the order they were created.
    QList<Interfaces::IDesignTab*> designTabs() const;
    // The "Quick Add Options" menu, once a request or a drop has built it.
    QMenu* quickAddMenu() const;
    QString changedOnLoadEntryId() const;

public slots:
    // Rebuilds what the view extensions add to the two views.
    void refreshDesignViewExtensions();
    void handle_DesignInformationChanged();
    void handle_DesignDeleted();
    void handle_DesignModified(bool new_state, TervalonCore::DesignDiff* diff);
    void toggleFilePathDisplay();
    void handleViewExpandedNodesChanged(const QStringList& node_names);

    void handle_SelectedVersionChanged(const QList<QObject*>& selected);
    void handle_DesignVersionStepRequest();
    void handle_VersionDetailedTextChanged();
    void handle_DesignVersionChanged();
    void openRestorePoint();
    void removeRestorePoint();
    void showLogBetweenSelectedVersionSteps();
    void resizeDesignVersionStepInfoColumns();

    void handle_SelectedDesignItemsChanged(const QList<QObject*>& selected);
    void handle_AddDesignItemsRequest();
    void toggleQuickEditor();
    void quickEditorUpdateFromSelection(const QList<QPointer<TervalonCore::DesignFile>>& files);

signals:
    void activeTabNameChanged(const QString& new_active_tab_name);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private slots:
    void handleActiveTabIndexChanged(int index);
    void handleLinkedScriptsChanged();
    void refreshForDesignState();
    void treeBuildingStarted(int task_id);
    void treeBuildingEnded();
    void handleFilesDisplayModeChanged(CoreGui::ObserverWidget::DisplayMode display_mode);
    void handleFilesObserverContextChanged();
    void on_btnCloseDesign_clicked();

    void selectFilesRequest(const QList<QPointer<TervalonCore::DesignFile>>& files);
    void selectFoldersRequest(const QList<QPointer<TervalonCore::DesignFolder>>& folders);
    void handleQuickAddFilesFromCurrent();
    void handleQuickAddFilesCopy();
    void handleQuickAddFilesMove();
    void handleQuickAddFoldersFromCurrent();
    void handleQuickAddAdvanced();

    void showDesignChangedDuringLoadDetails();
    void saveDesignChangedDuringLoadChanges();
    void refreshVcsControlState();
    void on_btnVcsLockButton_clicked();
    void on_btnVcsRefreshButton_clicked();
    void on_txtVersionCurrent_textChanged();
    void handleApplicationFocusChanged(QWidget* old, QWidget* now);

private:
    // The commands of the "Design Items" tab reach the design widget whose
    // tab holds the keyboard focus.
    void activateItemsCommands();
    static bool inDesignItemsArea(QWidget* widget);
    bool isOwnWindow() const;
    bool hasDesign() const;
    void enableControls();
    void disableControls();
    void cleanExtensionTabs();
    void createExtensionTabs();
    void clearExtensionContributions();
    void bindItemsView(Interfaces::IDesign* design, bool first_living_design);
    void bindVersionView(Interfaces::IDesign* design);
    void showVersionLabel(DesignDiff* diff);
    void loadCurrentVersionChanges();
    void addChangedOnLoadEntry();
    void constructAddMenu();
    void enableCopyAndMove(bool enabled);
    bool urlListContainsFolders(const QList<QUrl>& urls) const;
    void quickAddFiles(int how);
    bool handleDropEvent(QObject* object, QEvent* event);
    bool handleDragOut(QObject* object, QEvent* event);
    void sortItemsTable();

    Ui::DesignWidget* ui;
    DesignWidgetData* d;
};

} // namespace TervalonCore
