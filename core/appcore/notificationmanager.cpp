#include "notificationmanager.h"

#include "notifiersnarl.h"

#include <QMutex>
#include <QMutexLocker>

namespace TervalonCore {

NotificationManager* NotificationManager::instance()
{
    static QMutex mutex;
    static NotificationManager* manager = nullptr;
    QMutexLocker locker(&mutex);
    if (!manager)
        manager = new NotificationManager;
    return manager;
}

NotificationManager::NotificationManager(QObject* parent)
    : QObject(parent)
    , m_notifier(new NotifierSnarl(this))
{
    setObjectName(QStringLiteral("Notification Manager"));
}

NotificationManager::~NotificationManager() = default;

void NotificationManager::initialize()
{
    m_notifier->initialize();
}

void NotificationManager::finalize()
{
    m_notifier->finalize();
}

void NotificationManager::sendNotification(
    const QString& message, const QString& title, const QString& iconPath)
{
    m_notifier->sendNotification(message, title, iconPath);
}

} // namespace TervalonCore
