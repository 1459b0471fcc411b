#pragma once

#include "tervaloncore_global.h"

#include <interfaces/designidparameters.h>

#include <corvexacore/factoryitem.h>
#include <corvexacore/instancefactoryinfo.h>
#include <corvexagui/treeitembase.h>

#include <QStringList>

namespace TervalonCore {

namespace Interfaces {
class IDesign;
class IVersionControlSystem;
} // namespace Interfaces

struct RepositoryItemData;

// A design file found in a repository folder: the leaf of the repository
// tree, named "v" and the design's version. Besides the identity read from
// the file it carries the build health, issues and continuous-integration
// links that integrations set, and it asks the version-control worker for
// its folder's revision and its design file's lock the first time a view
// wants them.
class TERVALONCORE_EXPORT RepositoryItem : public CoreGui::TreeItemBase
{
    Q_OBJECT

public:
    explicit RepositoryItem(const DesignIdParameters& design_id_parameters = DesignIdParameters(),
                            QObject* parent = nullptr);
    RepositoryItem(const RepositoryItem& other);
    RepositoryItem& operator=(const RepositoryItem& other);
    ~RepositoryItem() override;

    bool operator==(const RepositoryItem& other) const;
    bool operator!=(const RepositoryItem& other) const { return !(*this == other); }

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    DesignIdParameters designIdParameters() const;
    void setDesignIdParameters(const DesignIdParameters& parameters);

    int health() const;
    void setHealth(int new_health);
    QString healthTooltip() const;
    void setHealthTooltip(const QString& text);
    QString issuesSummary() const;
    void setIssuesSummary(const QString& new_issues_summary);
    QString issuesSummaryTooltip() const;
    void setIssuesSummaryTooltip(const QString& text);

    QStringList ciUrls() const;
    void addCiUrl(const QString& url);
    void removeCiUrl(const QString& url);
    void setCiUrls(const QStringList& url_strings);
    void clearCiUrls();

    // Each answers at once; ok (when given) says whether the answer is final
    // or a question to the version-control worker is still open.
    Interfaces::IVersionControlSystem* vcs(bool* ok = nullptr);
    QString revision(bool* ok = nullptr);
    QString isLocked(bool* ok = nullptr);

    // The open design whose design file is this item's, or null.
    Interfaces::IDesign* matchingOpenDesign() const;
    // The folder of the design file and the name the item signs its
    // version-control questions with.
    QString folderPath() const;
    QString requestorName() const;

    ExportModeFlags supportedFormats() const override { return XML; }
    static Core::InstanceFactoryInfo staticInstanceFactoryInfo();
    Core::InstanceFactoryInfo instanceFactoryInfo() const override;
    ExportResultFlags exportXml(QDomDocument* doc, QDomElement* object_node) const override;
    ExportResultFlags importXml(QDomDocument* doc, QDomElement* object_node,
                                QList<QPointer<QObject>>& import_list) override;

    static Core::FactoryItem<Core::Interfaces::IExportable, RepositoryItem> factory;

signals:
    void ciUrlsChanged(QStringList url_strings);
    void revisionChanged(QString revision);
    void isLockedChanged(QString lock_user);
    void healthChanged(int new_health);
    void issuesSummaryChanged(QString new_issues_summary);

private slots:
    void setRevision(QString revision, QString path, QString requestor_name);
    void setIsLocked(QString lock_user, QString path, QString requestor_name);
    void handleVcsManagesPathsRequestCompleted(QStringList paths, QString requestor_name);

private:
    friend class RepositoryVcsRouter;
    void receiveManagesPaths(QObject* sender, const QStringList& paths, const QString& requestor_name);
    void receiveRevision(QObject* sender, const QString& revision, const QString& path,
                         const QString& requestor_name);
    void receiveLock(QObject* sender, const QString& lock_user, const QString& path,
                     const QString& requestor_name);
    void markModified();

    RepositoryItemData* d;
};

} // namespace TervalonCore
