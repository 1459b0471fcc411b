#pragma once

#include "xilinxaddin_global.h"

#include <items/designfile.h>

#include <QFlags>
#include <QMap>
#include <QObject>
#include <QStringList>

namespace Core {
class CorvexaProcess;
}
namespace TervalonCore {
class DesignProperty;
namespace Interfaces {
class IDesign;
}
} // namespace TervalonCore

namespace Plugins {

// Everything the Xilinx plug-in knows of the user's Xilinx tool installations
// ("environments"): the ISE and Vivado installations kept in the local
// settings plus "ISE In Path" from XILINX, their tool folders, versions and
// activation, the devices each installation offers (learnt from partgen or
// vivado and cached below the session folder) and the target part that a
// design records in its properties. One instance per process.
class XILINXADDIN_EXPORT XilinxManager : public QObject
{
    Q_OBJECT

public:
    enum EnvironmentScope { ScopeNone = 0, ScopeIse = 1, ScopeVivado = 2 };
    Q_DECLARE_FLAGS(EnvironmentScopes, EnvironmentScope)

    enum DeviceNameFormat {
        ArchitectureOnly = 0,
        DeviceOnly = 1,
        DevicePackage = 2,
        Device_Package = 3,
        DeviceSpeed_Package = 4,
        DevicePackage_Speed = 5,
        Device_Speed_Package = 6,
        Device_SpeedPackage = 7,
        FormatAutomatic = 8,
        PackageOnly = 9,
        SpeedOnly = 10
    };
    Q_ENUM(DeviceNameFormat)

    enum XilinxPropertyType {
        PropertiesNone = 0,
        PropertiesDevice = 1,
        PropertiesProject = 2,
        PropertiesSynthesis = 4,
        PropertiesTranslate = 8,
        PropertiesMAP = 16,
        PropertiesPAR = 32,
        PropertiesBitgen = 64,
        PropertiesTrace = 128,
        PropertiesDefaultExport = 3,
        PropertiesAll = 255,
        PropertiesAllImplementation = 253
    };
    Q_ENUM(XilinxPropertyType)
    Q_DECLARE_FLAGS(XilinxPropertyTypes, XilinxPropertyType)

    static XilinxManager* instance();
    ~XilinxManager() override;

    static QString iseInPathName();
    static QString unknownEnvironment();
    static QString invalidActiveEnvironment();
    static QString unknownVersion();
    // Why nothing of the family ("ISE", "Vivado") can be run for the
    // environment (none chosen when empty): no installation is configured
    // for it. Said the same way wherever a tool of it is needed.
    static QString missingInstallationText(const QString& family, const QString& environment);
    // Why the environment's ISE Tcl shell (xtclsh in its tools folder) cannot
    // run: no ISE installation is configured for it, or the installation has
    // none; empty when it can. The cause is followed by the consequence the
    // caller gives, or else by where to choose another installation.
    QString iseTclShellMissingText(const QString& environment, const QString& consequence = QString()) const;

    // Environments
    void notifyIseEnvironmentsChanged();
    void notifyVivadoEnvironmentsChanged();
    QString pathIseSession() const;
    QStringList iseEnvironments(bool include_ise_in_path = true) const;
    QStringList vivadoEnvironments() const;
    QStringList allEnvironmentNames() const;
    QStringList allIseEnvironmentPaths(bool include_ise_in_path = true) const;
    QStringList allVivadoEnvironmentPaths() const;
    QString findIseEnvironmentForPath(const QString& path, bool include_ise_in_path = true) const;
    QString findVivadoEnvironmentForPath(const QString& path) const;
    EnvironmentScope scopeForEnvironmentName(const QString& name) const;
    bool isIseConfigured() const;
    bool isVivadoConfigured() const;
    QString activeIseEnvironmentName() const;
    QString activeVivadoEnvironmentName() const;
    QString activeIseEnvironmentPath() const;
    QString activeVivadoEnvironmentPath() const;
    QString pathForIseEnvironment(const QString& name) const;
    QString pathForVivadoEnvironment(const QString& name) const;
    // Tool folders end with a separator. system_type: 1, 2, 4 or 8 (0 is 8).
    QString findIseExePathForEnvironment(const QString& name, int system_type = 0) const;
    QString findCommonExePathForEnvironment(const QString& name, int system_type = 0) const;
    QString findPlanAheadExePathForEnvironment(const QString& name, int system_type = 0) const;
    QString findVivadoExePathForEnvironment(const QString& name, int system_type = 0) const;
    QString findIseSettingsBatFileForEnvironment(const QString& name, int system_type = 0) const;
    QString findVivadoSettingsBatFileForEnvironment(const QString& name, int system_type = 0) const;
    QString findExamplesPathForIseEnvironment(const QString& name) const;
    QString findExamplesPathForVivadoEnvironment(const QString& name) const;

    // Versions and activation
    QString versionForIseEnvironment(const QString& name) const;
    QString versionForVivadoEnvironment(const QString& name) const;
    QStringList allIseEnvironmentVersions() const;
    QStringList allVivadoEnvironmentVersions() const;
    QString activeIseEnvironmentVersion() const;
    QString activeVivadoEnvironmentVersion() const;
    QString findEnvironmentForIseProjectFileVersion(const QString& version, bool* found = nullptr) const;
    QString findEnvironmentForVivadoProjectFileVersion(const QString& version, bool* found = nullptr) const;
    void clearIseEnvironmentVersionHistory();
    void clearVivadoEnvironmentVersionHistory();
    bool setActiveIseEnvironmentName(const QString& name, bool force = false);
    bool setActiveVivadoEnvironmentName(const QString& name, bool force = false);
    // The same for the family of scope (ScopeIse or ScopeVivado; false for
    // any other). With force the installation's settings script runs again,
    // also when it is the active installation already.
    bool setActiveEnvironmentName(EnvironmentScope scope, const QString& name, bool force = false);
    // The family's stored active environment as the settings hold it (empty,
    // or a name that is gone, as it is), for a run that makes its own
    // environment active for a while to put back afterwards.
    QString storedActiveEnvironmentName(EnvironmentScope scope) const;
    void restoreStoredActiveEnvironmentName(EnvironmentScope scope, const QString& stored);

    // Device catalogue
    QStringList allArchitectures(const QString& environment);
    bool loadArchitectureList(const QString& environment, int system_type = 0);
    QStringList allDevices(const QString& architecture, QString environment) const;
    QStringList allPackages(const QString& architecture, const QString& device, QString environment) const;
    QStringList allSpeeds(const QString& architecture, const QString& device, QString environment) const;
    // Whether the environment's catalogue lists the part, matched as the part
    // chooser matches it: family, device and package in any letter case, the
    // speed grade exactly. PartUnknown when the catalogue cannot be read. A
    // part not yet whole (a family and a device, no package or speed grade)
    // is PartOfferedInPart when the catalogue lists what it names; a piece
    // given after a missing one (a device without its family) names no part
    // the catalogue could offer. spelled, when given, gets the four pieces as
    // the catalogue spells them where it offers them (in whole or in part),
    // else as they were given.
    enum PartOffer { PartOffered, PartNotOffered, PartUnknown, PartOfferedInPart };
    PartOffer partOffer(const QString& environment, const QString& architecture, const QString& device,
                        const QString& package, const QString& speed, QStringList* spelled = nullptr);
    // The one wording of a part check for the user; empty when there is
    // nothing to say. kind is the environment's ("ISE", "Vivado"); source,
    // when not empty, says who names the part ("that top.tcl names"); advice
    // ends the sentence that asks for another part ("for the design before
    // building it"). A part offered in part is said only where a whole part
    // is needed.
    static QString partOfferText(PartOffer offer, bool whole_needed, const QString& part, const QString& kind,
                                 const QString& environment, const QString& source, const QString& advice);
    bool extractVivadoDeviceData(const QString& environment, const QString& data_file, const QString& script_file,
                                 Core::CorvexaProcess* task) const;
    // The fetch task (null before the first fetch).
    Core::CorvexaProcess* fetchTask() const;
    // Cache folders below the session folder for an environment's version.
    QString iseCacheFolder(const QString& environment) const;
    QString vivadoCacheFolder(const QString& environment) const;
    // Reading the tools' output, shared by the queries above.
    static QStringList parseIseArchitectureList(const QByteArray& content);
    enum IseInformation { IseDevices, IsePackages, IseSpeeds };
    static QStringList parseIseArchitectureInformation(QIODevice* file, IseInformation what,
                                                       const QString& device = QString());
    enum VivadoInformation { VivadoArchitectures, VivadoDevices, VivadoSpeeds, VivadoPackages };
    static QStringList parseVivadoDeviceData(const QByteArray& content, VivadoInformation what,
                                             const QString& key = QString());

    // Target part of designs
    void addTargetDeviceToDesign(TervalonCore::Interfaces::IDesign* design, const QString& architecture,
                                 const QString& device, const QString& package, const QString& speed,
                                 const QString& target);
    QString getXilinxArchitecture(TervalonCore::Interfaces::IDesign* design, const QString& target = QString()) const;
    QString getXilinxDevice(TervalonCore::Interfaces::IDesign* design, const QString& target = QString()) const;
    QString getXilinxPackage(TervalonCore::Interfaces::IDesign* design, const QString& target = QString()) const;
    QString getXilinxSpeed(TervalonCore::Interfaces::IDesign* design, const QString& target = QString()) const;
    bool partSetOnDesign(TervalonCore::Interfaces::IDesign* design, const QString& target = QString()) const;
    QString getXilinxPart(TervalonCore::Interfaces::IDesign* design, DeviceNameFormat format,
                          const QString& target = QString()) const;
    QString formatPartName(DeviceNameFormat format, const QString& architecture, const QString& device,
                           const QString& package, QString speed) const;
    QString defaultArchitecture() const;
    QString defaultDevice() const;
    QString defaultPackage() const;
    QString defaultSpeed() const;
    QString defaultPart(DeviceNameFormat format) const;
    void setDefaultPart(const QString& architecture, const QString& device, const QString& package,
                        const QString& speed);
    bool isValidTopLevelType(TervalonCore::Interfaces::IDesign* design) const;
    bool isCPLD(const QString& name) const;
    bool isFPGA(const QString& name) const;
    QString categoryForIseImplementationPropertyType(XilinxPropertyType type) const;
    QString iseCategoryForIseImplementationPropertyType(XilinxPropertyType type) const;
    XilinxPropertyType iseImplementationPropertyTypeForCategory(const QString& category) const;
    QMap<TervalonCore::DesignProperty*, int> iseImplementationOptions(QList<TervalonCore::DesignProperty*> properties,
                                                                      XilinxPropertyTypes types) const;
    static bool isConstraintsFileInEnvironmentScope(const TervalonCore::DesignFile* file, EnvironmentScopes scope);
    // A testbench (by its file type, "VHDL testbench" and its kin, or an
    // old-style name): simulation only, never synthesised or implemented.
    static bool isSimulationOnlyFile(const TervalonCore::DesignFile* file);
    QList<TervalonCore::DesignFile*> constraintFilesInDesign(TervalonCore::Interfaces::IDesign* design,
                                                             EnvironmentScopes scope, int item_filter,
                                                             const QString& filter, Qt::MatchFlags match_flags,
                                                             CoreGui::TreeFileItem::PathDisplay path_display) const;

signals:
    void iseEnvironmentsChanged();
    void activeIseEnvironmentChanged(const QString& new_environment);
    void vivadoEnvironmentsChanged();
    void activeVivadoEnvironmentChanged(const QString& new_environment);

private:
    XilinxManager();
    QMap<QString, QString> environmentMap(EnvironmentScope scope) const;
    QString readVersion(EnvironmentScope scope, const QString& name) const;
    bool runSettingsScript(EnvironmentScope scope, const QString& script);
    bool startFetch(const QString& task_name) const;
    void finishFetch() const;
    bool runTool(const QString& program, const QStringList& arguments, const QString& cache_file,
                 const QString& tool) const;
    QString environmentLookupName(const QString& environment) const;
    QStringList iseInformation(IseInformation what, const QString& architecture, const QString& device,
                               const QString& environment) const;
    QStringList vivadoInformation(VivadoInformation what, const QString& key, const QString& environment,
                                  const QString& architecture = QString()) const;

    struct Data;
    Data* d;
};

} // namespace Plugins

Q_DECLARE_OPERATORS_FOR_FLAGS(Plugins::XilinxManager::EnvironmentScopes)
Q_DECLARE_OPERATORS_FOR_FLAGS(Plugins::XilinxManager::XilinxPropertyTypes)
