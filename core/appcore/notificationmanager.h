#pragma once

#include "tervaloncore_global.h"

#include <QObject>
#include <QString>

namespace TervalonCore {

class NotifierSnarl;

// The process-wide front for desktop notifications that builds, the design
// manager and the other subsystems call; it forwards to the Snarl client.
class TERVALONCORE_EXPORT NotificationManager : public QObject
{
    Q_OBJECT

public:
    static NotificationManager* instance();
    ~NotificationManager() override;

    void initialize();
    // Dropped while the notification service is not registered; an empty
    // title becomes "Notification".
    void sendNotification(const QString& message, const QString& title, const QString& iconPath);
    // The client, for settings made before initialize().
    NotifierSnarl* notifier() const { return m_notifier; }

public slots:
    void finalize();

private:
    explicit NotificationManager(QObject* parent = nullptr);

    NotifierSnarl* m_notifier;
};

} // namespace TervalonCore
