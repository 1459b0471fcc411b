#pragma once

#include "xilinxmanager.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QSettings>

namespace Core {
class CorvexaProcess;
}

namespace Plugins {

struct XilinxManager::Data
{
    QMap<QString, QStringList> architecture_lists;
    QMap<QString, QString> ise_version_history;
    QMap<QString, QString> vivado_version_history;
    QPointer<Core::CorvexaProcess> fetch_task;
    QPointer<Core::CorvexaProcess> ise_settings_process;
    QPointer<Core::CorvexaProcess> vivado_settings_process;
    int last_activated_scope = ScopeNone;
    // The environment whose settings script ran last: an environment that
    // only counts as active (the one left) has not had its script run.
    QString last_activated_name;
    // Environments ("<scope>:<name>") whose missing settings script the user
    // has already agreed to go without in this session: asked once each.
    QSet<QString> accepted_without_settings;
    // A fetch is running: further queries that arrive through the events
    // served meanwhile are refused rather than restarting the shared task.
    bool fetching = false;
};

namespace XilinxSettings {

QString localSettingsPath();
inline QString iseGroup() { return QStringLiteral("Plugins/Xilinx ISE Integration"); }
inline QString vivadoGroup() { return QStringLiteral("Plugins/Xilinx Vivado Integration"); }

} // namespace XilinxSettings

} // namespace Plugins
