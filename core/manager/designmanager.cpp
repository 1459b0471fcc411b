#include "designmanager.h"

#include <corvexacore/fileutils.h>
#include <corvexacore/questions.h>
#include <corvexagui/corvexaapplication.h>

#include <QDir>
#include <QMutex>
#include <QRegularExpression>
#include <QSettings>

namespace TervalonCore {

namespace {

DesignManager* s_instance = nullptr;

const char kDesignNamePattern[] = "\\S{1,255}";

struct StandardPathKey
{
    const char* key;
    QString defaultValue;
};

StandardPathKey standardPathKey(Interfaces::IDesignManager::StandardPath standard_path)
{
    const QString session = CoreGui::CorvexaApplication::applicationSessionPath() + QDir::separator();
    switch (standard_path) {
    case Interfaces::IDesignManager::StandardPathBackups:
        return {"path_backups", session + QStringLiteral("backups")};
    case Interfaces::IDesignManager::StandardPathDesigns:
        return {"path_designs", session + QStringLiteral("designs")};
    case Interfaces::IDesignManager::StandardPathDesignTarget:
        return {"default_design_target_path", QStringLiteral("%{DESIGN_PATH}/build/%{BUILD_CONFIG_NAME}")};
    case Interfaces::IDesignManager::StandardPathExportTarget:
        return {"default_export_target_path", QStringLiteral("%{DESIGN_PATH}/%{EXPORT_FILE_PATH}")};
    }
    return {nullptr, QString()};
}

} // namespace

DesignManager* DesignManager::instance()
{
    if (s_instance)
        return s_instance;
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    if (!s_instance)
        s_instance = new DesignManager;
    return s_instance;
}

DesignManager::DesignManager()
{
    setObjectName(QStringLiteral("Design Manager"));
    readCachedSettings();
}

DesignManager::~DesignManager() = default;

void DesignManager::readCachedSettings()
{
    QSettings settings(localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Designs"));
    settings.beginGroup(QStringLiteral("Environment"));
    m_defaultAuthor = settings.value(QStringLiteral("default_author"), QString()).toString();
    settings.endGroup();
    settings.beginGroup(QStringLiteral("ColorConventions"));
    m_colorFileExisting = settings.value(QStringLiteral("file_color_existing"), QColor(QStringLiteral("#00aa00"))).value<QColor>();
    m_colorFileNotExisting = settings.value(QStringLiteral("file_color_not_existing"), QColor(QStringLiteral("#ff0000"))).value<QColor>();
}

DesignManager::ExecStyle DesignManager::executionStyle() const
{
    return Core::Questions::isCommandLine() ? CommandLineExecution : GraphicalExecution;
}

void DesignManager::setExecutionStyle(ExecStyle style)
{
    Core::Questions::setExecutionStyle(style == CommandLineExecution ? Core::Questions::CommandLineExecution
                                                                     : Core::Questions::GraphicalExecution);
}

bool DesignManager::validateDesignName(const QString& name, QString* message) const
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QLatin1String(kDesignNamePattern)));
    const bool valid = pattern.match(name).hasMatch();
    if (message) {
        *message = QStringLiteral("Design name \"") + name + QLatin1Char('"')
                   + (valid ? QStringLiteral(" is valid.")
                            : QStringLiteral(" is not valid. The name must match the regular expression: \\\\S{1,255}"));
    }
    return valid;
}

QString DesignManager::standardPath(StandardPath standard_path) const
{
    const StandardPathKey key = standardPathKey(standard_path);
    if (!key.key)
        return QString();
    QSettings settings(localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Designs"));
    settings.beginGroup(QStringLiteral("Environment"));
    const QString value = settings.value(QLatin1String(key.key), key.defaultValue).toString();
    return Core::FileUtils::toNativeSeparators(value);
}

void DesignManager::setStandardPath(StandardPath standard_path, const QString& path)
{
    const StandardPathKey key = standardPathKey(standard_path);
    if (!key.key)
        return;
    const QString old_path = standardPath(standard_path);
    // Case is ignored only where the file system ignores it.
    if (Core::FileUtils::comparePaths(old_path, path, Qt::CaseInsensitive))
        return;
    {
        QSettings settings(localSettingsPath(), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("Designs"));
        settings.beginGroup(QStringLiteral("Environment"));
        settings.setValue(QLatin1String(key.key), path);
    }
    emit standardPathChanged(standard_path, path, old_path);
}

QColor DesignManager::colorFileExisting() const
{
    return m_colorFileExisting;
}

QColor DesignManager::colorFileNotExisting() const
{
    return m_colorFileNotExisting;
}

QString DesignManager::defaultAuthor() const
{
    if (m_defaultAuthor.isEmpty()) {
        QSettings settings(localSettingsPath(), QSettings::IniFormat);
        m_defaultAuthor = settings.value(QStringLiteral("Designs/Environment/default_author"), QString()).toString();
    }
    return m_defaultAuthor;
}

QString DesignManager::localSettingsPath() const
{
    return sharedSettingsPath(QStringLiteral("local_settings"));
}

QString DesignManager::sharedSettingsPath(const QString& settings_name) const
{
    return CoreGui::CorvexaApplication::applicationSessionPath() + QDir::separator() + settings_name
           + QStringLiteral(".ini");
}

} // namespace TervalonCore
