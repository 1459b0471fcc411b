#include "repositoryitem.h"

#include <interfaces/idesign.h>
#include <interfaces/iversioncontrolsystem.h>
#include <interfaces/idesignmanager.h>
#include <versioncontrol/vcsmanager.h>

#include <corvexacore/fileutils.h>

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSet>

namespace TervalonCore {

struct RepositoryItemData
{
    DesignIdParameters design_id_parameters;
    int health = -1;
    QString health_tooltip;
    QString issues_summary;
    QString issues_summary_tooltip;
    QStringList ci_urls;
    Interfaces::IVersionControlSystem* vcs = nullptr;
    bool vcs_search_done = false;
    int vcs_requests_sent = 0;
    int vcs_answers_received = 0;
    bool vcs_request_pending = false;
    QString revision;
    bool revision_known = false;
    bool revision_requested = false;
    QString lock_user;
    bool lock_known = false;
    bool lock_requested = false;
    QMutex mutex;
};

// Carries the answers of the version-control back-ends to the one item that
// asked. Every back-end's three answer signals are connected once, queued, to
// this object on the GUI thread, which looks the asking item up by its
// requestor name: an answer costs one delivery however many items exist.
class RepositoryVcsRouter : public QObject
{
    Q_OBJECT

public:
    static RepositoryVcsRouter* instance()
    {
        static RepositoryVcsRouter* router = new RepositoryVcsRouter;
        return router;
    }

    void listen(QObject* system)
    {
        if (!system || m_systems.contains(system))
            return;
        m_systems.insert(system);
        connect(system, SIGNAL(managesPathsRequestCompleted(QStringList,QString)), this,
                SLOT(routeManagesPaths(QStringList,QString)), Qt::QueuedConnection);
        connect(system, SIGNAL(revisionRequestCompleted(QString,QString,QString)), this,
                SLOT(routeRevision(QString,QString,QString)), Qt::QueuedConnection);
        connect(system, SIGNAL(isLockedRequestCompleted(QString,QString,QString)), this,
                SLOT(routeLock(QString,QString,QString)), Qt::QueuedConnection);
        connect(system, &QObject::destroyed, this, [this, system] { m_systems.remove(system); });
    }

    void enroll(RepositoryItem* item) { m_items.insert(item->requestorName(), item); }
    void withdraw(RepositoryItem* item, const QString& name)
    {
        auto it = m_items.find(name);
        while (it != m_items.end() && it.key() == name) {
            if (!it.value() || it.value() == item)
                it = m_items.erase(it);
            else
                ++it;
        }
    }

private slots:
    void routeManagesPaths(QStringList paths, QString requestor_name)
    {
        QObject* system = sender();
        for (RepositoryItem* item : itemsFor(requestor_name))
            item->receiveManagesPaths(system, paths, requestor_name);
    }
    void routeRevision(QString revision, QString path, QString requestor_name)
    {
        QObject* system = sender();
        for (RepositoryItem* item : itemsFor(requestor_name))
            item->receiveRevision(system, revision, path, requestor_name);
    }
    void routeLock(QString lock_user, QString path, QString requestor_name)
    {
        QObject* system = sender();
        for (RepositoryItem* item : itemsFor(requestor_name))
            item->receiveLock(system, lock_user, path, requestor_name);
    }

private:
    QList<RepositoryItem*> itemsFor(const QString& name) const
    {
        QList<RepositoryItem*> items;
        for (auto it = m_items.constFind(name); it != m_items.constEnd() && it.key() == name; ++it) {
            if (it.value())
                items.append(it.value());
        }
        return items;
    }

    QMultiHash<QString, QPointer<RepositoryItem>> m_items;
    QSet<QObject*> m_systems;
};

Core::FactoryItem<Core::Interfaces::IExportable, RepositoryItem> RepositoryItem::factory;

namespace {

Interfaces::IVersionControlSystem* asVcs(QObject* object)
{
    return object ? qobject_cast<Interfaces::IVersionControlSystem*>(object) : nullptr;
}

bool sameIdentity(const DesignIdParameters& a, const DesignIdParameters& b)
{
    return a.designTypeName == b.designTypeName && a.designStructureID == b.designStructureID
        && a.designStructureOriginID == b.designStructureOriginID && a.designFilePath == b.designFilePath
        && a.workingFolderPath == b.workingFolderPath && a.vendor == b.vendor && a.library == b.library
        && a.name == b.name && a.version == b.version && a.description == b.description
        && a.maintainer == b.maintainer && a.project == b.project && a.developmentStage == b.developmentStage;
}

} // namespace

RepositoryItem::RepositoryItem(const DesignIdParameters& design_id_parameters, QObject* parent)
    : CoreGui::TreeItemBase(QStringLiteral("v") + design_id_parameters.version, parent)
    , d(new RepositoryItemData)
{
    d->design_id_parameters = design_id_parameters;
    RepositoryVcsRouter::instance()->enroll(this);
}

RepositoryItem::RepositoryItem(const RepositoryItem& other)
    : CoreGui::TreeItemBase(QStringLiteral("v") + other.d->design_id_parameters.version, other.parent())
    , d(new RepositoryItemData)
{
    d->design_id_parameters = other.d->design_id_parameters;
    RepositoryVcsRouter::instance()->enroll(this);
}

RepositoryItem& RepositoryItem::operator=(const RepositoryItem& other)
{
    if (this == &other)
        return *this;
    const QString old_name = requestorName();
    d->design_id_parameters = other.d->design_id_parameters;
    RepositoryVcsRouter::instance()->withdraw(this, old_name);
    RepositoryVcsRouter::instance()->enroll(this);
    markModified();
    return *this;
}

RepositoryItem::~RepositoryItem()
{
    RepositoryVcsRouter::instance()->withdraw(this, requestorName());
    delete d;
}

bool RepositoryItem::operator==(const RepositoryItem& other) const
{
    return sameIdentity(d->design_id_parameters, other.d->design_id_parameters);
}

void RepositoryItem::markModified()
{
    setModificationState(true, 1, false);
}

DesignIdParameters RepositoryItem::designIdParameters() const
{
    return d->design_id_parameters;
}

void RepositoryItem::setDesignIdParameters(const DesignIdParameters& parameters)
{
    if (sameIdentity(parameters, d->design_id_parameters))
        return;
    const QString old_name = requestorName();
    d->design_id_parameters = parameters;
    if (old_name != requestorName()) {
        RepositoryVcsRouter::instance()->withdraw(this, old_name);
        RepositoryVcsRouter::instance()->enroll(this);
    }
    markModified();
}

int RepositoryItem::health() const
{
    return d->health;
}

void RepositoryItem::setHealth(int new_health)
{
    if (d->health == new_health)
        return;
    d->health = new_health;
    emit healthChanged(new_health);
}

QString RepositoryItem::healthTooltip() const
{
    return d->health_tooltip;
}

void RepositoryItem::setHealthTooltip(const QString& text)
{
    d->health_tooltip = text;
}

QString RepositoryItem::issuesSummary() const
{
    return d->issues_summary;
}

void RepositoryItem::setIssuesSummary(const QString& new_issues_summary)
{
    if (d->issues_summary == new_issues_summary)
        return;
    d->issues_summary = new_issues_summary;
    emit issuesSummaryChanged(new_issues_summary);
}

QString RepositoryItem::issuesSummaryTooltip() const
{
    return d->issues_summary_tooltip;
}

void RepositoryItem::setIssuesSummaryTooltip(const QString& text)
{
    d->issues_summary_tooltip = text;
}

QStringList RepositoryItem::ciUrls() const
{
    return d->ci_urls;
}

void RepositoryItem::addCiUrl(const QString& url)
{
    if (d->ci_urls.contains(url, Qt::CaseInsensitive))
        return;
    d->ci_urls.append(url);
    emit ciUrlsChanged(d->ci_urls);
}

void RepositoryItem::removeCiUrl(const QString& url)
{
    if (!d->ci_urls.contains(url, Qt::CaseInsensitive))
        return;
    d->ci_urls.removeOne(url);
    emit ciUrlsChanged(d->ci_urls);
}

void RepositoryItem::setCiUrls(const QStringList& url_strings)
{
    if (d->ci_urls == url_strings)
        return;
    d->ci_urls = url_strings;
    emit ciUrlsChanged(d->ci_urls);
}

void RepositoryItem::clearCiUrls()
{
    if (d->ci_urls.isEmpty())
        return;
    d->ci_urls.clear();
    emit ciUrlsChanged(d->ci_urls);
}

QString RepositoryItem::folderPath() const
{
    return QFileInfo(d->design_id_parameters.designFilePath).path();
}

QString RepositoryItem::requestorName() const
{
    return QLatin1String(staticMetaObject.className()) + d->design_id_parameters.designFilePath;
}

Interfaces::IVersionControlSystem* RepositoryItem::vcs(bool* ok)
{
    QMutexLocker locker(&d->mutex);
    const auto answer = [ok](bool final) {
        if (ok)
            *ok = final;
    };
    if (d->vcs_request_pending) {
        answer(false);
        return nullptr;
    }
    if (d->vcs_search_done) {
        answer(true);
        return d->vcs;
    }
    const QList<Interfaces::IVersionControlSystem*> systems = VcsManager::instance()->versionControlSystems();
    if (systems.isEmpty() || !QFileInfo::exists(d->design_id_parameters.designFilePath)) {
        d->vcs_search_done = true;
        answer(true);
        return d->vcs;
    }
    d->vcs_request_pending = true;
    d->vcs_requests_sent = systems.size();
    for (Interfaces::IVersionControlSystem* system : systems) {
        QObject* object = system->objectBase();
        RepositoryVcsRouter::instance()->listen(object);
        QMetaObject::invokeMethod(object, "managesPathsRequest", Qt::QueuedConnection,
                                  Q_ARG(QStringList, QStringList{folderPath()}),
                                  Q_ARG(QString, requestorName()));
    }
    answer(false);
    return nullptr;
}

void RepositoryItem::handleVcsManagesPathsRequestCompleted(QStringList paths, QString requestor_name)
{
    receiveManagesPaths(sender(), paths, requestor_name);
}

void RepositoryItem::receiveManagesPaths(QObject* sender, const QStringList& paths, const QString& requestor_name)
{
    Interfaces::IVersionControlSystem* system = asVcs(sender);
    if (requestor_name != requestorName() || !system || !d->vcs_request_pending)
        return;
    ++d->vcs_answers_received;
    if (paths.contains(Core::FileUtils::toNativeSeparators(folderPath())))
        d->vcs = system;
    if (d->vcs_answers_received < d->vcs_requests_sent)
        return;
    d->vcs_search_done = true;
    d->vcs_request_pending = false;
    if (d->revision_requested) {
        d->revision_requested = false;
        revision();
    }
    if (d->lock_requested) {
        d->lock_requested = false;
        isLocked();
    }
}

QString RepositoryItem::revision(bool* ok)
{
    const auto answer = [ok](bool final) {
        if (ok)
            *ok = final;
    };
    if (d->revision_known) {
        answer(true);
        return d->revision;
    }
    if (d->revision_requested) {
        answer(false);
        return QString();
    }
    bool search_final = false;
    Interfaces::IVersionControlSystem* system = vcs(&search_final);
    if (!search_final) {
        d->revision_requested = true;
        answer(false);
        return QString();
    }
    if (system) {
        RepositoryVcsRouter::instance()->listen(system->objectBase());
        QMetaObject::invokeMethod(system->objectBase(), "revisionRequest", Qt::QueuedConnection,
                                  Q_ARG(QString, folderPath()), Q_ARG(QString, requestorName()));
        d->revision_requested = true;
        answer(false);
        return QString();
    }
    d->revision_known = true;
    answer(true);
    return d->revision;
}

QString RepositoryItem::isLocked(bool* ok)
{
    const auto answer = [ok](bool final) {
        if (ok)
            *ok = final;
    };
    if (d->lock_known) {
        answer(true);
        return d->lock_user;
    }
    if (d->lock_requested) {
        answer(false);
        return QString();
    }
    bool search_final = false;
    Interfaces::IVersionControlSystem* system = vcs(&search_final);
    if (!search_final) {
        d->lock_requested = true;
        answer(false);
        return QString();
    }
    if (system && system->supportsOperation(Interfaces::IVersionControlSystem::OperationLock)) {
        RepositoryVcsRouter::instance()->listen(system->objectBase());
        QMetaObject::invokeMethod(system->objectBase(), "isLockedRequest", Qt::QueuedConnection,
                                  Q_ARG(QString, d->design_id_parameters.designFilePath),
                                  Q_ARG(QString, requestorName()));
        d->lock_requested = true;
        answer(false);
        return QString();
    }
    d->lock_known = true;
    answer(true);
    return d->lock_user;
}

void RepositoryItem::setRevision(QString revision, QString path, QString requestor_name)
{
    receiveRevision(sender(), revision, path, requestor_name);
}

void RepositoryItem::receiveRevision(QObject* sender, const QString& revision, const QString& path,
                                     const QString& requestor_name)
{
    Q_UNUSED(sender)
    if (requestor_name != requestorName())
        return;
    if (!path.isEmpty() && !Core::FileUtils::comparePaths(path, folderPath(), Qt::CaseInsensitive))
        return;
    if (revision.isEmpty())
        return;
    d->revision = revision;
    d->revision_known = true;
    emit revisionChanged(revision);
}

void RepositoryItem::setIsLocked(QString lock_user, QString path, QString requestor_name)
{
    receiveLock(sender(), lock_user, path, requestor_name);
}

void RepositoryItem::receiveLock(QObject* sender, const QString& lock_user, const QString& path,
                                 const QString& requestor_name)
{
    Q_UNUSED(sender)
    if (requestor_name != requestorName())
        return;
    if (!path.isEmpty()
        && !Core::FileUtils::comparePaths(path, d->design_id_parameters.designFilePath, Qt::CaseInsensitive))
        return;
    if (lock_user.isEmpty())
        return;
    d->lock_user = lock_user;
    d->lock_known = true;
    emit isLockedChanged(lock_user);
}

Interfaces::IDesign* RepositoryItem::matchingOpenDesign() const
{
    const QString file = d->design_id_parameters.designFilePath;
    for (Interfaces::IDesign* design : Interfaces::IDesignManager::instance()->openDesigns()) {
        const QString path = design->designFilePath();
        if (!path.isEmpty() && Core::FileUtils::comparePaths(path, file, Qt::CaseInsensitive))
            return design;
    }
    return nullptr;
}

Core::InstanceFactoryInfo RepositoryItem::staticInstanceFactoryInfo()
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"),
                                     QStringLiteral("trv.def.FactoryTag.RepositoryItem"), QString());
}

Core::InstanceFactoryInfo RepositoryItem::instanceFactoryInfo() const
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"),
                                     QStringLiteral("trv.def.FactoryTag.RepositoryItem"), objectName());
}

RepositoryItem::ExportResultFlags RepositoryItem::exportXml(QDomDocument*, QDomElement*) const
{
    return Complete;
}

RepositoryItem::ExportResultFlags RepositoryItem::importXml(QDomDocument*, QDomElement*, QList<QPointer<QObject>>&)
{
    return Complete;
}

} // namespace TervalonCore

#include "repositoryitem.moc"
