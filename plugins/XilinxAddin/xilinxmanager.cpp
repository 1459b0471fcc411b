/*
 * Reads the configured ISE and Vivado installations from the local settings and turns an
 * environment's name into its folder, tool folders and settings scripts. The environment lists and
 * path lookups of both families go through environmentMap, which reads the settings anew on each
 * call; the ISE side can add one entry taken from the XILINX variable. Lookups report failure with
 * fixed texts such as unknownEnvironment() instead of an empty path, so a caller has to compare a
 * result with them before using it as a folder. The path builders pass that text through first,
 * then derive folders from the installation path and a system type.
 */
#include "xilinxmanager_p.h"

#include <manager/designmanager.h>

#include <corvexacore/fileutils.h>

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QProcessEnvironment>

namespace Plugins {

QString XilinxSettings::localSettingsPath()
{
    return TervalonCore::DesignManager::instance()->localSettingsPath();
}

namespace {

// An empty result marks a system type that is not 1, 2, 4 or 8; the path builders test for it and
// then return a plain folder without a tool subfolder.
QString platformFolder(int system_type)
{
    switch (system_type) {
    case 1:
        return QStringLiteral("nt");
    case 2:
        return QStringLiteral("nt64");
    case 4:
        return QStringLiteral("lin");
    case 8:
        return QStringLiteral("lin64");
    default:
        return QString();
    }
}

// Takes the same four types as platformFolder, and is likewise empty for others, so the two
// switches have to change together.
QString settingsScriptName(int system_type)
{
    switch (system_type) {
    case 1:
        return QStringLiteral("settings32.bat");
    case 2:
        return QStringLiteral("settings64.bat");
    case 4:
        return QStringLiteral("settings32.sh");
    case 8:
        return QStringLiteral("settings64.sh");
    default:
        return QString();
    }
}

int effectiveSystemType(int system_type)
{
    // The default 0 becomes 8, which gives "lin64" and "settings64.sh"; other values pass
    // unchanged, so 3 still ends as an unknown type.
    return system_type == 0 ? 8 : system_type;
}

QString sep()
{
    return QString(QDir::separator());
}

QString directoryPath(const QString& path)
{
    // QDir drops a trailing separator, so "/opt/ise/" and "/opt/ise" both give "/opt/ise" and the
    // caller can append sep() without doubling it.
    return QDir::toNativeSeparators(QDir(path).path());
}

// One level up, whether or not the folder exists.
QString parentPath(const QString& path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(path + QStringLiteral("/..")));
}

} // namespace

XilinxManager::XilinxManager()
    : d(new Data)
{
}

XilinxManager::~XilinxManager()
{
    delete d;
}

XilinxManager* XilinxManager::instance()
{
    static QMutex mutex;
    static XilinxManager* manager = nullptr;
    if (manager)
        return manager;
    QMutexLocker locker(&mutex);
    if (!manager)
        manager = new XilinxManager;
    return manager;
}

QString XilinxManager::iseInPathName()
{
    return QStringLiteral("ISE In Path");
}

QString XilinxManager::unknownEnvironment()
{
    return QStringLiteral("Unknown Environment");
}

namespace {

// The two-argument arg() fills both places in one pass, so a "%1" inside an environment's name is
// kept as text.
QString missingInstallationCause(const QString& family, const QString& environment)
{
    return environment.isEmpty()
        ? QStringLiteral("No %1 installation is configured").arg(family)
        : QStringLiteral("No %1 installation is configured for the environment \"%2\"").arg(family, environment);
}

QString chooseInstallationText()
{
    return QStringLiteral("choose one in the settings under Xilinx Integration");
}

} // namespace

QString XilinxManager::missingInstallationText(const QString& family, const QString& environment)
{
    return missingInstallationCause(family, environment) + QStringLiteral(": ") + chooseInstallationText()
        + QLatin1Char('.');
}

// Checks in the order in which a run would fail: first the installation, then the file. An empty
// result is the only sign that the shell can run, so both causes must yield text.
QString XilinxManager::iseTclShellMissingText(const QString& environment, const QString& consequence) const
{
    const QString tools = findIseExePathForEnvironment(environment, 0);
    // The tool folder ends with a separator, so the program name is appended directly. For the
    // unknown-environment text the joined string is meaningless, which is why that case is tested
    // before the file.
    const QString xtclsh = tools + QStringLiteral("xtclsh");
    QString cause;
    QString remedy;
    if (tools == unknownEnvironment()) {
        cause = missingInstallationCause(QStringLiteral("ISE"), environment);
        remedy = chooseInstallationText();
    } else if (!QFileInfo(xtclsh).isExecutable()) {
        cause = QStringLiteral("The ISE Tcl shell is not found at %1").arg(xtclsh);
        remedy = QStringLiteral("choose an ISE installation that has it in the settings under Xilinx Integration");
    } else {
        return QString();
    }
    // A given consequence replaces the remedy; the two are never shown together.
    return cause + QStringLiteral(": ") + (consequence.isEmpty() ? remedy : consequence) + QLatin1Char('.');
}

QString XilinxManager::invalidActiveEnvironment()
{
    return QStringLiteral("Invalid Active Environment");
}

QString XilinxManager::unknownVersion()
{
    return QStringLiteral("Unknown Version");
}

// The signal carries no data: a receiver asks for the lists again, and these read the settings
// afresh.
void XilinxManager::notifyIseEnvironmentsChanged()
{
    emit iseEnvironmentsChanged();
}

void XilinxManager::notifyVivadoEnvironmentsChanged()
{
    emit vivadoEnvironmentsChanged();
}

// Empty when XILINX is not set; the callers take that as "no ISE in the path".
QString XilinxManager::pathIseSession() const
{
    return QProcessEnvironment::systemEnvironment().value(QStringLiteral("XILINX"));
}

// Both families keep their map under the key "environments", each in its own group. Any scope
// other than ScopeIse reads the Vivado group, so callers pass only ScopeIse or ScopeVivado. A
// missing key gives an empty map.
QMap<QString, QString> XilinxManager::environmentMap(EnvironmentScope scope) const
{
    QSettings settings(XilinxSettings::localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(scope == ScopeIse ? XilinxSettings::iseGroup() : XilinxSettings::vivadoGroup());
    const QVariantMap stored = settings.value(QStringLiteral("environments"), QVariantMap()).toMap();
    settings.endGroup();
    QMap<QString, QString> map;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        map.insert(it.key(), it.value().toString());
    return map;
}

QStringList XilinxManager::iseEnvironments(bool include_ise_in_path) const
{
    QMap<QString, QString> map = environmentMap(ScopeIse);
    // The entry is listed only when XILINX has a value. insert() replaces a stored installation
    // that has the same name, so the variable wins.
    if (include_ise_in_path && !pathIseSession().isEmpty())
        map.insert(iseInPathName(), pathIseSession());
    // QMap returns its keys sorted, so the order does not depend on how the installations were
    // added.
    return map.keys();
}

QStringList XilinxManager::vivadoEnvironments() const
{
    return environmentMap(ScopeVivado).keys();
}

QStringList XilinxManager::allEnvironmentNames() const
{
    // ISE names come first, and a name used in both families appears twice.
    return iseEnvironments(true) + vivadoEnvironments();
}

QStringList XilinxManager::allIseEnvironmentPaths(bool include_ise_in_path) const
{
    QStringList paths;
    for (const QString& name : iseEnvironments(include_ise_in_path))
        paths << pathForIseEnvironment(name);
    return paths;
}

QStringList XilinxManager::allVivadoEnvironmentPaths() const
{
    QStringList paths;
    for (const QString& name : vivadoEnvironments())
        paths << pathForVivadoEnvironment(name);
    return paths;
}

QString XilinxManager::findIseEnvironmentForPath(const QString& path, bool include_ise_in_path) const
{
    for (const QString& name : iseEnvironments(include_ise_in_path)) {
        // Paths are compared without regard to letter case, and the first match in name order wins
        // when two environments share a folder.
        if (Core::FileUtils::comparePaths(pathForIseEnvironment(name), path, Qt::CaseInsensitive))
            return name;
    }
    return QString();
}

QString XilinxManager::findVivadoEnvironmentForPath(const QString& path) const
{
    for (const QString& name : vivadoEnvironments()) {
        if (Core::FileUtils::comparePaths(pathForVivadoEnvironment(name), path, Qt::CaseInsensitive))
            return name;
    }
    return QString();
}

XilinxManager::EnvironmentScope XilinxManager::scopeForEnvironmentName(const QString& name) const
{
    // ISE is asked first, so a name that both families use counts as an ISE environment.
    if (iseEnvironments(true).contains(name))
        return ScopeIse;
    if (vivadoEnvironments().contains(name))
        return ScopeVivado;
    return ScopeNone;
}

bool XilinxManager::isIseConfigured() const
{
    // One stored entry is enough here; its folder is not looked at. Only the XILINX entry below
    // has to name an existing folder.
    if (!environmentMap(ScopeIse).isEmpty())
        return true;
    const QString path = pathForIseEnvironment(iseInPathName());
    // Without XILINX the lookup returns the unknown-environment text, which must not be tested as
    // if it were a folder name.
    return path != unknownEnvironment() && QFileInfo(path).isDir();
}

bool XilinxManager::isVivadoConfigured() const
{
    return !environmentMap(ScopeVivado).isEmpty();
}

QString XilinxManager::activeIseEnvironmentName() const
{
    const QSettings settings(XilinxSettings::localSettingsPath(), QSettings::IniFormat);
    const QString stored =
        settings.value(XilinxSettings::iseGroup() + QStringLiteral("/active_ise_environment")).toString();
    // The stored name is returned even if no such environment exists any more;
    // activeIseEnvironmentPath finds that out when it looks the name up.
    if (!stored.isEmpty())
        return stored;
    const QStringList names = iseEnvironments(true);
    // With nothing stored, a sole environment counts as the active one. With two or more the
    // choice is left open and the name is empty.
    return names.size() == 1 ? names.first() : QString();
}

QString XilinxManager::activeVivadoEnvironmentName() const
{
    const QSettings settings(XilinxSettings::localSettingsPath(), QSettings::IniFormat);
    const QString stored =
        settings.value(XilinxSettings::vivadoGroup() + QStringLiteral("/active_vivado_environment")).toString();
    if (!stored.isEmpty())
        return stored;
    // The same fallback as for ISE, but over the stored installations only, as Vivado has no entry
    // from the process environment.
    const QStringList names = vivadoEnvironments();
    return names.size() == 1 ? names.first() : QString();
}

QString XilinxManager::activeIseEnvironmentPath() const
{
    QMap<QString, QString> map = environmentMap(ScopeIse);
    map.insert(iseInPathName(), pathIseSession());
    const QString name = activeIseEnvironmentName();
    return map.contains(name) ? map.value(name) : invalidActiveEnvironment();
}

QString XilinxManager::activeVivadoEnvironmentPath() const
{
    const QMap<QString, QString> map = environmentMap(ScopeVivado);
    const QString name = activeVivadoEnvironmentName();
    // No choice and a stored name that is gone both end here as the invalid-environment text.
    return map.contains(name) ? map.value(name) : invalidActiveEnvironment();
}

QString XilinxManager::pathForIseEnvironment(const QString& name) const
{
    QMap<QString, QString> map = environmentMap(ScopeIse);
    // Inserted even when XILINX is unset; the empty path is then turned into the
    // unknown-environment text below, just like a name that is missing from the map.
    map.insert(iseInPathName(), pathIseSession());
    const QString path = map.value(name);
    return path.isEmpty() ? unknownEnvironment() : path;
}

QString XilinxManager::pathForVivadoEnvironment(const QString& name) const
{
    const QString path = environmentMap(ScopeVivado).value(name);
    return path.isEmpty() ? unknownEnvironment() : path;
}

// For "/opt/ise/ISE" and type 0 this gives "/opt/ise/ISE/bin/lin64/". An unknown type gives the
// installation path as stored, without the trailing separator that callers rely on when they
// append a program name.
QString XilinxManager::findIseExePathForEnvironment(const QString& name, int system_type) const
{
    const QString p = pathForIseEnvironment(name);
    if (p == unknownEnvironment())
        return p;
    const QString platform = platformFolder(effectiveSystemType(system_type));
    if (platform.isEmpty())
        return p;
    return directoryPath(p) + sep() + QStringLiteral("bin") + sep() + platform + sep();
}

QString XilinxManager::findCommonExePathForEnvironment(const QString& name, int system_type) const
{
    const QString p = pathForIseEnvironment(name);
    if (p == unknownEnvironment())
        return p;
    // "Common" lies beside the ISE folder, not in it: "/opt/ise/ISE" leads to
    // "/opt/ise/Common/bin/lin64/".
    const QString q = parentPath(p);
    const QString platform = platformFolder(effectiveSystemType(system_type));
    if (platform.isEmpty())
        return q;
    return q + sep() + QStringLiteral("Common") + sep() + QStringLiteral("bin") + sep() + platform + sep();
}

QString XilinxManager::findPlanAheadExePathForEnvironment(const QString& name, int system_type) const
{
    const QString p = pathForIseEnvironment(name);
    if (p == unknownEnvironment())
        return p;
    const QString q = parentPath(p);
    // The type only has to be a known one; the result has no platform folder, so all four types
    // give the same path.
    if (platformFolder(effectiveSystemType(system_type)).isEmpty())
        return q;
    return q + sep() + QStringLiteral("PlanAhead") + sep() + QStringLiteral("bin") + sep();
}

QString XilinxManager::findVivadoExePathForEnvironment(const QString& name, int system_type) const
{
    const QString p = pathForVivadoEnvironment(name);
    if (p == unknownEnvironment())
        return p;
    const QString dir = directoryPath(p);
    // As for PlanAhead, a known type adds "bin" but no platform folder.
    if (platformFolder(effectiveSystemType(system_type)).isEmpty())
        return dir;
    return dir + sep() + QStringLiteral("bin") + sep();
}

QString XilinxManager::findIseSettingsBatFileForEnvironment(const QString& name, int system_type) const
{
    const QString p = pathForIseEnvironment(name);
    if (p == unknownEnvironment())
        return p;
    // The ISE script is looked for one level above the installation: "/opt/ise/ISE" with type 0
    // gives "/opt/ise/settings64.sh".
    const QString q = parentPath(p);
    const QString script = settingsScriptName(effectiveSystemType(system_type));
    return script.isEmpty() ? q : q + sep() + script;
}

QString XilinxManager::findVivadoSettingsBatFileForEnvironment(const QString& name, int system_type) const
{
    const QString p = pathForVivadoEnvironment(name);
    if (p == unknownEnvironment())
        return p;
    const QString script = settingsScriptName(effectiveSystemType(system_type));
    // Here the script lies in the installation folder itself, unlike the ISE one.
    return script.isEmpty() ? p : directoryPath(p) + sep() + script;
}

QString XilinxManager::findExamplesPathForIseEnvironment(const QString& name) const
{
    return pathForIseEnvironment(name) + sep() + QStringLiteral("ISEexamples");
}

QString XilinxManager::findExamplesPathForVivadoEnvironment(const QString& name) const
{
    return pathForVivadoEnvironment(name) + sep() + QStringLiteral("examples");
}

} // namespace Plugins
