#pragma once

#include "tervaloncore_global.h"

#include <corvexagui/imode.h>

#include <QMainWindow>

class QAction;

namespace CoreGui {
class ObserverWidget;
}

namespace Marrowkit {
class InfoBar;
}

namespace TervalonCore {

class RepositoryItem;
class RepositoryTreeModel;
class RepositoryTreeProxyModel;
class RepositoryWidget;
struct RepositoryModeData;

// The "Repository" mode: the repository tree with its ten added columns, a
// search by name or by any of them, the repository manager's notices above
// the tree and the mode's extension-widget panes beside and below it.
class TERVALONCORE_EXPORT RepositoryMode : public QMainWindow, public CoreGui::Interfaces::IMode
{
    Q_OBJECT
    Q_INTERFACES(CoreGui::Interfaces::IMode)

public:
    static constexpr int ModeId = 103;

    explicit RepositoryMode(QWidget* parent = nullptr);
    ~RepositoryMode() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    QWidget* modeWidget() override { return this; }
    void initializeMode() override;
    QIcon modeIcon() const override;
    QString modeName() const override;
    QString contextString() const override;
    QString contextHelpId() const override { return QString(); }
    int modeID() const override { return ModeId; }

    Marrowkit::InfoBar* infoBar() const;
    void setInfoBarVisible(bool visible);
    bool isInfoBarVisible() const;
    QString generateInfoBarEntryId();
    QStringList expandedRepoViewItems() const;
    void setExpandedRepoViewItems(const QStringList& items);

    void handleItemRevisionChanged(RepositoryItem* item);
    void handleItemIsLockedChanged(RepositoryItem* item);
    void handleItemHealthChanged(RepositoryItem* item);
    void handleItemIssuesSummaryChanged(RepositoryItem* item);
    // Selects the item in the view after the tree was rebuilt (nothing for null).
    void selectAfterRebuild(RepositoryItem* item);

    bool isInitialized() const;
    RepositoryWidget* repositoryWidget() const;
    RepositoryTreeModel* treeModel() const;
    RepositoryTreeProxyModel* proxyModel() const;
    QList<QAction*> searchActions() const;

private slots:
    void handleSearchOptionsChanged();

private:
    RepositoryModeData* d;
};

} // namespace TervalonCore
