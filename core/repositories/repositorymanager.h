#pragma once

#include "repositoryparameters.h"
#include "tervaloncore_global.h"

#include <interfaces/designidparameters.h>
#include <interfaces/idesignparser.h>
#include <interfaces/idesignrepositories.h>

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

namespace Core {
class Observer;
}

namespace CoreGui {
class TreeNode;
}

namespace TervalonCore {

namespace Interfaces {
class IDesign;
}

class RepositoryItem;
class RepositoryMode;
struct RepositoryManagerData;

// The folders in which design files are looked for: the ones the user linked
// and the ones the design structures prescribe, each active or not, kept in
// the local settings file. Scans the active ones on a scan thread and keeps
// the designs found as a tree by vendor, library, name and version, which
// the Repository mode shows. The design model sees it as its repositories.
class TERVALONCORE_EXPORT RepositoryManager : public QObject, public Interfaces::IDesignRepositories
{
    Q_OBJECT

public:
    static RepositoryManager* instance();
    ~RepositoryManager() override;

    void initialize();

    // The repository list. Paths are kept as given; a path that differs from
    // a listed one only in letter case counts as listed.
    bool containsRepository(const QString& path) const;
    QStringList repositoryPaths(bool active_only) const;
    RepositoryParameters repository(const QString& path) const;
    bool repositoryActive(const QString& path) const;
    void addRepository(const QString& path, bool active = true);
    void removeRepository(const QString& path);
    void removeAllRepositories();
    void setRepositoryActive(const QString& path, bool active);
    // The active repository paths of the base structures, then the
    // "ExtractedArchives" folder of the designs folder.
    QStringList activeDatabaseRepositoryPaths() const;

    bool scanOnStartup() const;
    void setScanOnStartup(bool scan);
    void readSettings();
    void writeSettings(bool scan_after = false);

    // The design of a design file: an open one, else (unless
    // open_designs_only) one read from the file without opening it.
    Interfaces::IDesign* getDesignForDesignFile(const QString& design_file, bool open_designs_only,
        Interfaces::IDesignParser::DesignParserOption parser_options = Interfaces::IDesignParser::DesignParserOption());

    // The tree.
    Core::Observer* designRepositoriesObserver() const;
    CoreGui::TreeNode* rootNode() const;
    RepositoryMode* repositoryMode() const;
    QList<QPointer<RepositoryItem>> repositoryItems() const;
    QList<QPointer<RepositoryItem>> allRepositoryItems() const;
    RepositoryItem* repositoryItemForFile(const QString& file) const;
    CoreGui::TreeNode* treeNodeForVLN(const QString& vendor, const QString& library, const QString& name) const;
    void populateCacheFromTree();
    void refreshRepositoryTree(const QString& select_file = QString());
    QMap<QString, DesignIdParameters> scanCache() const;
    QString activeRepositoryItemFile() const;

    bool isBusyScanning() const;
    bool scanCompletedAtLeastOnce() const;
    bool isDisplayOutdated() const;

public slots:
    void finalize();
    void refreshStructureSpecifiedRepositoryPaths();
    void scan();
    void setActiveRepositoryItemFile(QString design_file);
    void requestCiUrlDisplayRequest(QString url_string);

    void addRepositoryItemFromFile(QString file_name) override;
    void removeItemFromFile(QString file_name);
    void updateRepositoryItemFileName(QString old_file_name, QString new_file_name);
    void updateRepositoryItemVersion(QString file_name, QString new_version);
    void updateRepositoryItemVendor(QString file_name, QString new_vendor);
    void updateRepositoryItemLibrary(QString file_name, QString new_library);
    void markDisplayAsOutdated();
    void markDisplayAsUpToDate();

signals:
    void ciUrlDisplayRequest(QString url_string);
    void repositoriesChanged(QStringList active_repository_paths);
    void scanStarted();
    void scanCompleted();
    void newRepositoryItemAdded(TervalonCore::RepositoryItem* new_item);

private slots:
    void hideOutdatedRepoMessage();
    void handleItemRevisionChanged();
    void handleItemIsLockedChanged();
    void handleItemHealthChanged();
    void handleItemIssuesSummaryChanged();
    void handleScanCompleted();

private:
    RepositoryManager();
    void clearTree();
    CoreGui::TreeNode* addNameNode(const DesignIdParameters& parameters, const QString& node_name,
                                   const QIcon& icon);
    RepositoryItem* createItem(const DesignIdParameters& parameters);
    void nameRepositoryItems();
    void updateItemAndRebuild(const QString& file_name, const std::function<void(DesignIdParameters&)>& change);
    void followOpenDesigns();
    void followDesign(Interfaces::IDesign* design);
    void stopScanThread();

    static RepositoryManager* m_Instance;
    RepositoryManagerData* d;
};

} // namespace TervalonCore
