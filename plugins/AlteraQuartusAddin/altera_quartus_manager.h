#pragma once

#include "alteraquartusaddin_global.h"

#include <QFlags>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

namespace Core {
class CorvexaProcess;
}

namespace TervalonCore {
class DesignFile;
class DesignFolder;
class DesignProperty;
namespace Interfaces {
class IDesign;
}
} // namespace TervalonCore

namespace Plugins {

// The process-wide registry of the Quartus installations ("environments")
// the workbench may use: the configured ones of the local settings plus the
// one QUARTUS_ROOTDIR names ("Quartus In Path"), the active one, their
// versions (asked of quartus_sh once per environment and session), their
// device families and devices, the default part and a design's target
// device. Created on first use, never destroyed.
class ALTERAQUARTUSADDIN_EXPORT Altera_Quartus_Manager : public QObject
{
    Q_OBJECT

public:
    enum PropertyTypeFlag {
        PropertiesNone = 0,
        PropertiesDevice = 1,
        PropertiesProject = 2,
        PropertiesImplementation = 4,
        PropertiesDefaultExport = PropertiesDevice | PropertiesProject,
        PropertiesAll = 7
    };
    Q_DECLARE_FLAGS(PropertyType, PropertyTypeFlag)
    Q_FLAG(PropertyType)

    // The host systems of the core; 0 counts as 64-bit Linux.
    enum SystemType { SystemNone = 0, SystemWin32 = 1, SystemWin64 = 2, SystemLinux32 = 4, SystemLinux64 = 8 };

    static Altera_Quartus_Manager* instance();
    ~Altera_Quartus_Manager() override;

    static QString inPathEnvironmentName() { return QStringLiteral("Quartus In Path"); }
    static QString unknownEnvironment() { return QStringLiteral("Unknown Environment"); }
    static QString unknownVersion() { return QStringLiteral("Unknown Version"); }
    static QString invalidActiveEnvironment() { return QStringLiteral("Invalid Active Environment"); }
    static QString settingsGroup() { return QStringLiteral("Plugins/Altera Quartus Integration"); }

    // Environments and versions.
    QString pathQuartusSession() const;
    QStringList environments(bool include_session = true) const;
    void setActiveEnvironmentName(const QString& name);
    QString activeEnvironmentName() const;
    // The stored choice as it is (empty or naming an environment that is
    // gone included), for a run that switches environments to put back.
    QString storedActiveEnvironmentName() const;
    void restoreStoredActiveEnvironmentName(const QString& stored);
    QString activeEnvironmentPath() const;
    QString pathForEnvironment(const QString& name) const;
    QString findExePathForEnvironment(const QString& name, int system_type = SystemNone) const;
    bool isConfigured() const;
    QString versionForEnvironment(const QString& name) const;
    QStringList allEnvironmentVersions() const;
    QString findEnvironmentForQuartusVersion(const QString& version, bool* found = nullptr) const;
    QString activeEnvironmentVersion() const;
    void clearEnvironmentVersionHistory();
    QString findEnvironmentForPath(const QString& path, bool include_session = true) const;
    QStringList allEnvironmentPaths(bool include_session = true) const;
    void notifyEnvironmentsChanged();

    // Families, devices and the default part.
    QStringList allArchitectures(QString environment = QString());
    bool loadArchitectureList(QString environment = QString(), int system_type = SystemLinux32);
    QStringList allDevices(const QString& family, QString environment = QString());
    QString defaultDevice() const;
    QString defaultArchitecture() const;
    void setDefaultPart(const QString& family, const QString& device);

    // The design's target device, as the properties "Altera.Family" and "Altera.Device".
    QString getAlteraArchitecture(TervalonCore::Interfaces::IDesign* design, const QString& target = QString()) const;
    QString getAlteraDevice(TervalonCore::Interfaces::IDesign* design, const QString& target = QString()) const;
    bool partSetOnDesign(TervalonCore::Interfaces::IDesign* design, const QString& target = QString()) const;
    void addTargetDeviceToDesign(TervalonCore::Interfaces::IDesign* design, const QString& family,
                                 const QString& device, const QString& target = QString());
    bool isValidTopLevelType(TervalonCore::Interfaces::IDesign* design) const;

    // Imported Quartus settings by property type.
    QString categoryForImplementationPropertyType(PropertyType type) const;
    PropertyType implementationPropertyTypeForCategory(const QString& category) const;
    QMap<TervalonCore::DesignProperty*, int> implementationOptions(QList<TervalonCore::DesignProperty*> properties,
                                                                   PropertyType types) const;

    // A name or version made into one file-name part that stays in its
    // folder: separators become "_" and a leading dot is guarded.
    static QString fileNamePart(const QString& text);
    // The folder below the session path that holds dumps and parts lists.
    static QString alteraSessionFolder();

public slots:
    void handleFileAdditions(TervalonCore::DesignFile* design_file) const;
    void handleFolderAdditions(TervalonCore::DesignFolder* design_folder) const;

signals:
    void environmentsChanged();
    void activeEnvironmentChanged(const QString& new_environment);

private:
    Altera_Quartus_Manager();
    QMap<QString, QString> environmentMap(bool with_empty_session) const;
    Core::CorvexaProcess* listTask(const QString& name);
    // Runs a list script of the parts folder; false when it did not start.
    bool runListScript(const QString& exe_folder, const QString& parts_folder, const QString& resource,
                       const QString& script_name, const QStringList& extra_args, const QString& what);

    QMap<QString, QStringList> m_familyLists;
    mutable QMap<QString, QString> m_versionCache;
    Core::CorvexaProcess* m_listTask = nullptr;
    mutable Core::CorvexaProcess* m_versionTask = nullptr;
};

} // namespace Plugins

Q_DECLARE_OPERATORS_FOR_FLAGS(Plugins::Altera_Quartus_Manager::PropertyType)
