#include "jenkinsmanager_p.h"

#include "jenkinsmode.h"
#include "jenkinsworker.h"
#include "jenkinsworkerthread.h"

#include <repositories/repositoryitem.h>
#include <repositories/repositorymanager.h>

#include <corvexagui/corvexaapplication.h>
#include <corvexagui/corvexamainwindow.h>
#include <corvexagui/modemanager.h>

#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

namespace Plugins {
namespace Jenkins {

JenkinsManager* JenkinsManager::instance()
{
    static QMutex creation;
    static JenkinsManager* manager = nullptr;
    QMutexLocker lock(&creation);
    if (!manager)
        manager = new JenkinsManager;
    return manager;
}

JenkinsManager::JenkinsManager()
    : d(new Data)
{
    setObjectName(QStringLiteral("Jenkins Manager"));
    loadProfiles();
}

JenkinsManager::~JenkinsManager()
{
    delete d->worker;
    delete d;
}

void JenkinsManager::initialize()
{
    if (d->initialized)
        return;
    connect(TervalonCore::RepositoryManager::instance(), &TervalonCore::RepositoryManager::scanCompleted, this,
            &JenkinsManager::handleRepositoryScanCompleted);
    d->initialized = true;
}

bool JenkinsManager::isInitialized() const
{
    return d->initialized;
}

JenkinsWorker* JenkinsManager::worker() const
{
    if (!d->worker && d->initialized) {
        d->worker = new JenkinsWorkerThread;
        JenkinsWorker* worker = d->worker->worker();
        auto* self = const_cast<JenkinsManager*>(this);
        connect(worker, &JenkinsWorker::responseRepositoryItemJenkinsID, self,
                &JenkinsManager::handleResponseRepositoryItemJenkinsID, Qt::QueuedConnection);
        connect(worker, &JenkinsWorker::responseRepositoryItemHealth, self,
                &JenkinsManager::handleResponseJenkinsIdHealth, Qt::QueuedConnection);
    }
    return d->worker ? d->worker->worker() : nullptr;
}

// The worker thread is asked to quit and waited for; the worker goes with
// it. The profile store stays usable: the profiles are read again.
void JenkinsManager::finalize()
{
    if (!d->initialized)
        return;
    disconnect(TervalonCore::RepositoryManager::instance(), nullptr, this, nullptr);
    if (d->worker && d->worker->stop()) {
        delete d->worker;
        d->worker = nullptr;
    }
    d->initialized = false;
}

void JenkinsManager::requestShowJenkinsUrl(QString url_string, bool switch_to_jenkins_mode)
{
    emit ciUrlDisplayRequest(url_string);
    if (switch_to_jenkins_mode)
        jenkinsModeSwitchTo();
}

void JenkinsManager::jenkinsModeSwitchTo()
{
    auto* window = qobject_cast<CoreGui::CorvexaMainWindow*>(CoreGui::CorvexaApplication::mainWindow());
    if (window && window->modeManager())
        window->modeManager()->setActiveMode(JenkinsMode::ModeId, false);
}

void JenkinsManager::handleRepositoryScanCompleted()
{
    JenkinsWorker* target = worker();
    if (!target)
        return;
    for (const QPointer<TervalonCore::RepositoryItem>& item :
         TervalonCore::RepositoryManager::instance()->allRepositoryItems()) {
        if (!item)
            continue;
        QMetaObject::invokeMethod(target, "requestRepositoryItemJenkinsID", Qt::QueuedConnection,
                                  Q_ARG(QString, item->designIdParameters().designFilePath));
    }
}

void JenkinsManager::handleResponseRepositoryItemJenkinsID(QString repo_design_file, QString jenkins_urls)
{
    if (JenkinsWorker* target = worker())
        QMetaObject::invokeMethod(target, "requestRepositoryItemHealth", Qt::QueuedConnection,
                                  Q_ARG(QString, repo_design_file), Q_ARG(QString, expandProfileMacros(jenkins_urls)));
}

void JenkinsManager::handleResponseJenkinsIdHealth(QString repo_design_file, QStringList jenkins_urls,
                                                   QString health, QString health_tooltip)
{
    TervalonCore::RepositoryItem* item =
        TervalonCore::RepositoryManager::instance()->repositoryItemForFile(repo_design_file);
    if (!item)
        return;
    item->setHealth(health.toInt());
    item->setHealthTooltip(health_tooltip);
    for (const QString& url : jenkins_urls)
        item->addCiUrl(url);
}

QString JenkinsManager::expandProfileMacros(const QString& jenkins_urls) const
{
    QString expanded;
    int from = 0;
    while (true) {
        const int start = jenkins_urls.indexOf(QLatin1String("%{"), from);
        const int end = start < 0 ? -1 : jenkins_urls.indexOf(QLatin1Char('}'), start + 2);
        if (end < 0)
            break;
        const QString name = jenkins_urls.mid(start + 2, end - start - 2);
        expanded += jenkins_urls.mid(from, start - from);
        if (profileExists(name)) {
            QString host = jenkinsUrlString(name).trimmed();
            while (host.endsWith(QLatin1Char('/')))
                host.chop(1);
            expanded += host.isEmpty() ? name : host;
        } else {
            expanded += jenkins_urls.mid(start, end - start + 1);
        }
        from = end + 1;
    }
    return expanded + jenkins_urls.mid(from);
}

QString JenkinsManager::displayUrl(const QString& url)
{
    // The user information of every address in the text: "scheme://" up to "@".
    static const QRegularExpression userInfo(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://)[^/?#@\\s]*@"));
    return QString(url).replace(userInfo, QStringLiteral("\\1"));
}

} // namespace Jenkins
} // namespace Plugins
