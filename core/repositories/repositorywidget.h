#pragma once

#include "tervaloncore_global.h"

#include <corvexagui/observerwidget.h>

#include <QPointer>

class QMenu;

namespace TervalonCore {

namespace Interfaces {
class IDesign;
}

class RepositoryItem;
struct RepositoryWidgetData;

// The view of the repository tree: refreshing rescans the repositories, the
// expanded nodes survive rebuilds, a right click offers the selected item's
// continuous-integration links and folder, a double click opens (or
// activates) the item's design, and deleting removes the item's design
// folder after confirmation.
class TERVALONCORE_EXPORT RepositoryWidget : public CoreGui::ObserverWidget
{
    Q_OBJECT

public:
    explicit RepositoryWidget(DisplayMode display_mode = TreeView, QWidget* parent = nullptr,
                              Qt::WindowFlags flags = {});
    ~RepositoryWidget() override;

    RepositoryItem* currentRepositoryItem() const;
    void initialize(bool hints_only = false) override;
    QMenu* contextMenu() const;
    QAction* manageRepositoriesAction() const;
    QAction* openPathAction() const;

    // The expanded nodes, each named by its path of display names from the
    // top, as last reported by the view; and expanding them again.
    QStringList lastExpandedItemsResults() const;
    void expandNodes(const QStringList& node_names);

    // The folder that deleting the item would remove, or an empty text with
    // the reason: only a folder strictly inside an active or inactive
    // repository path that holds no repository path itself.
    static QString deletableFolder(const RepositoryItem* item, QString* reason = nullptr);

public slots:
    void selectionDelete() override;
    void refresh() override;
    void handle_selectionChanged(QList<QObject*> new_selection);
    void selectDesign(TervalonCore::Interfaces::IDesign* design);
    void showRepoSettings();
    void handleScanStarted();
    void handleScanCompleted();
    void handleDoubleClickRequest(QObject* object);
    void selectRepositoryItem(TervalonCore::RepositoryItem* item);
    void updateContextMenu();
    void selectionOpenPath();
    void selectionShowCiUrl();
    void handleViewExpandedNodesChanged(QStringList node_names);
    void handleTreeRebuildCompleted();

signals:
    void expandedNodesChanged(QStringList node_names);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void reportExpandedNodes();

    RepositoryWidgetData* d;
};

} // namespace TervalonCore
