#include "plunify_manager.h"

#include <manager/designmanager.h>

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QtDebug>

namespace Plugins {

namespace {

const char kEnvironmentsKey[] = "environments";
const char kActiveKey[] = "active_environment";

QString settingsPath()
{
    return TervalonCore::DesignManager::instance()->localSettingsPath();
}

} // namespace

struct Plunify_Manager::Data
{
};

Plunify_Manager* Plunify_Manager::m_Instance = nullptr;

Plunify_Manager::Plunify_Manager()
    : d(new Data)
{
    setObjectName(QStringLiteral("Plunify_Manager"));
}

Plunify_Manager::~Plunify_Manager()
{
    delete d;
}

Plunify_Manager* Plunify_Manager::instance()
{
    if (m_Instance)
        return m_Instance;
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    if (!m_Instance)
        m_Instance = new Plunify_Manager;
    return m_Instance;
}

QString Plunify_Manager::inPathEnvironmentName()
{
    return QStringLiteral("Plunify In Path");
}

QString Plunify_Manager::settingsGroup()
{
    return QStringLiteral("Plugins/Plunify Integration");
}

QString Plunify_Manager::clientScriptName()
{
    return QStringLiteral("cloudcompile.tcl");
}

QString Plunify_Manager::pathPlunifySession() const
{
    if (!qEnvironmentVariableIsSet("PLUNIFY_HOME"))
        return QString();
    return qEnvironmentVariable("PLUNIFY_HOME");
}

QVariantMap Plunify_Manager::environmentMap() const
{
    QSettings settings(settingsPath(), QSettings::IniFormat);
    settings.beginGroup(settingsGroup());
    QVariantMap map = settings.value(QLatin1String(kEnvironmentsKey), QVariantMap()).toMap();
    settings.endGroup();
    map.insert(inPathEnvironmentName(), pathPlunifySession());
    return map;
}

QStringList Plunify_Manager::environments() const
{
    return environmentMap().keys();
}

bool Plunify_Manager::isEnvironment(const QString& name) const
{
    return environmentMap().contains(name);
}

QString Plunify_Manager::pathForEnvironment(const QString& name) const
{
    const QVariantMap map = environmentMap();
    const auto it = map.constFind(name);
    return it == map.cend() ? QStringLiteral("Invalid Environment") : it.value().toString();
}

QString Plunify_Manager::findTclScriptPathForEnvironment(const QString& name, const QString& tool_folder) const
{
    const QVariantMap map = environmentMap();
    const auto it = map.constFind(name);
    if (it == map.cend())
        return QString();
    const QString path = it.value().toString();
    if (path.isEmpty())
        return QString();
    const QChar separator = QDir::separator();
    return path + separator + QStringLiteral("tcl") + separator + tool_folder + separator;
}

QString Plunify_Manager::activeEnvironmentName() const
{
    QSettings settings(settingsPath(), QSettings::IniFormat);
    settings.beginGroup(settingsGroup());
    const QString stored = settings.value(QLatin1String(kActiveKey), QVariant()).toString();
    settings.endGroup();
    const QStringList names = environments();
    return names.size() == 1 ? names.first() : stored;
}

void Plunify_Manager::setActiveEnvironmentName(const QString& name)
{
    if (!environments().contains(name)) {
        qDebug() << "Can't set active Plunify environment to " << name
                 << ". This environment does not exist in your set of environments.";
        return;
    }
    QSettings settings(settingsPath(), QSettings::IniFormat);
    settings.beginGroup(settingsGroup());
    settings.setValue(QLatin1String(kActiveKey), name);
    settings.endGroup();
}

QString Plunify_Manager::activeEnvironmentPath() const
{
    const QVariantMap map = environmentMap();
    const auto it = map.constFind(activeEnvironmentName());
    return it == map.cend() ? QStringLiteral("Invalid Active Environment") : it.value().toString();
}

QString Plunify_Manager::versionForEnvironment(const QString& name) const
{
    Q_UNUSED(name)
    return QStringLiteral("Unknown Version");
}

QString Plunify_Manager::activeEnvironmentVersion() const
{
    return versionForEnvironment(activeEnvironmentName());
}

QString Plunify_Manager::findEnvironmentForPlunifyVersion(const QString& version, bool* found) const
{
    for (const QString& name : environments()) {
        if (versionForEnvironment(name) == version) {
            if (found)
                *found = true;
            return name;
        }
    }
    if (found)
        *found = false;
    return activeEnvironmentName();
}

QString Plunify_Manager::activeClientScriptPath(const QString& tool_folder, QString* error) const
{
    const auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return QString();
    };
    const QString name = activeEnvironmentName();
    if (name.isEmpty())
        return fail(tr("No Plunify environment is active. Choose one on the \"Plunify Integration\" settings page."));
    if (!isEnvironment(name))
        return fail(tr("The active Plunify environment \"%1\" is not one of your Plunify environments. Choose "
                       "another one on the \"Plunify Integration\" settings page.")
                        .arg(name));
    const QString folder = findTclScriptPathForEnvironment(name, tool_folder);
    if (folder.isEmpty()) {
        if (name == inPathEnvironmentName())
            return fail(tr("The Plunify environment \"%1\" has no folder: the environment variable PLUNIFY_HOME is "
                           "not set.")
                            .arg(name));
        return fail(tr("The Plunify environment \"%1\" has no folder.").arg(name));
    }
    const QString script = folder + clientScriptName();
    if (!QFileInfo(script).isFile())
        return fail(tr("The Plunify client script of environment \"%1\" was not found at: %2").arg(name, script));
    return script;
}

} // namespace Plugins
