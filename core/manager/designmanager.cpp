#include "designmanager.h"

#include <corvexagui/corvexaapplication.h>

#include <QDir>
#include <QMutex>

namespace TervalonCore {

namespace {
DesignManager* s_instance = nullptr;
}

DesignManager* DesignManager::instance()
{
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    if (!s_instance)
        s_instance = new DesignManager;
    return s_instance;
}

DesignManager::DesignManager()
{
    setObjectName(QStringLiteral("Design Manager"));
}

DesignManager::~DesignManager() = default;

QString DesignManager::localSettingsPath() const
{
    return CoreGui::CorvexaApplication::applicationSessionPath() + QDir::separator() + QStringLiteral("local_settings") + QStringLiteral(".ini");
}

} // namespace TervalonCore
