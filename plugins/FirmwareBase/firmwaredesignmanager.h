#pragma once

#include "firmwarebase_global.h"

#include <interfaces/idesign.h>

#include <corvexagui/treefileitem.h>

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QHash>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace TervalonCore {
class DesignFile;
class DesignFolder;
} // namespace TervalonCore

namespace FirmwareBase {

// The process-wide services of firmware (FPGA) designs: which files are HDL
// or netlist sources, which may be a design's top level and what its
// instance is called, the architecture match strings of the shared team
// settings file, core search paths, the firmware repository and the choice
// of a design's sources for a tool flow. The vendor integrations call it
// directly. Nothing is cached: settings files and designs are read at each
// call.
class FIRMWAREBASE_EXPORT FirmwareDesignManager : public QObject
{
    Q_OBJECT

public:
    enum FirmwareSourceType {
        SourceTypeNone = 0,
        SourceTypeVHDL = 1,
        SourceTypeVerilog = 2,
        SourceTypeEDIF = 4,
        SourceTypeNGC = 8,
        SourceTypeHDL = SourceTypeVHDL | SourceTypeVerilog,
        SourceTypeAll = 15
    };
    Q_DECLARE_FLAGS(FirmwareSourceTypeFlags, FirmwareSourceType)
    Q_FLAG(FirmwareSourceTypeFlags)

    enum DesignTopLevelType {
        TopLevelNone = 0,
        TopLevelHdl = 1,
        TopLevelNgc = 2,
        TopLevelEdif = 4,
        TopLevelsAll = 7
    };
    Q_DECLARE_FLAGS(DesignTopLevelTypeFlags, DesignTopLevelType)
    Q_FLAG(DesignTopLevelTypeFlags)

    // Created on the first call, from any thread; never destroyed.
    static FirmwareDesignManager* instance();
    ~FirmwareDesignManager() override;

    // Follows new folders of open designs and links "Firmware Design" to
    // "HDL Design", which becomes the type's default unless one is chosen.
    void initialize();
    void finalize();

    // Names the manager uses on other objects.
    static QString firmwareDesignTypeName() { return QStringLiteral("Firmware Design"); }
    static QString hdlDesignStructureName() { return QStringLiteral("HDL Design"); }
    static QString topLevelInstanceNameProperty() { return QStringLiteral("Specify Top Level Instance Name"); }
    static QString coreSearchPathProperty() { return QStringLiteral("Core Search Path"); }
    static QString nodeCoreSearchPathProperty() { return QStringLiteral("Firmware Core Search Path"); }
    static QString simulationMatchString() { return QStringLiteral("_SIM"); }
    static QString simulationArchitectureName() { return QStringLiteral("Simulation"); }
    static QString invalidArchitecture() { return QStringLiteral("Invalid Architecture"); }

    QColor colorFileUngenerated() const;

    // HDL typing, by file name only (the file need not exist).
    bool isDesignFile(const QString& file_name) const;
    // The design node that holds test benches; an import that learns from
    // its input that a file is for simulation only puts the file there
    // (DesignFile::setCustomNode), whatever its name.
    static QString testbenchNodeName() { return QStringLiteral("Testbenches"); }
    // Whether a file is a test bench, for simulation and never synthesised:
    // its type says so (a "-testbench" type, by the names "tb_*" and
    // "*_tb"), or it was put into the test bench node.
    static bool isTestbench(const TervalonCore::DesignFile* file);
    // Extensions without a dot of one source type.
    QStringList fileExtensionsForSourceType(FirmwareSourceTypeFlags source_type) const;
    FirmwareSourceType fileExtensionFirmwareSourceType(const QString& extension) const;
    // By the complete suffix, in capitals too (B.VHD is VHDL); a name with
    // more dots whose complete suffix has no type is typed by its last suffix
    // (pkg.body.vhd is VHDL).
    FirmwareSourceType fileFirmwareSourceType(const TervalonCore::DesignFile* file) const;
    FirmwareSourceType fileNameFirmwareSourceType(const QString& file_name) const;

    // Top levels, by complete suffix.
    QStringList fileExtensionsForTopLevelType(DesignTopLevelTypeFlags types) const;
    DesignTopLevelType designTopLevelForExtension(const QString& extension) const;
    DesignTopLevelType designTopLevelForFile(const TervalonCore::DesignFile* file) const;
    DesignTopLevelType findDesignTopLevelType(TervalonCore::Interfaces::IDesign* design) const;

    // The design property "Specify Top Level Instance Name".
    QString getExplicitTopLevelInstanceName(TervalonCore::Interfaces::IDesign* design) const;
    void setExplicitTopLevelInstanceName(TervalonCore::Interfaces::IDesign* design, const QString& name) const;
    void clearExplicitTopLevelInstanceName(TervalonCore::Interfaces::IDesign* design) const;
    // The explicit name, else the top-level file's base name without an
    // "_entity" ending, else the design's name.
    QString topLevelInstanceName(TervalonCore::Interfaces::IDesign* design) const;
    // MyTop_2 becomes @my@top_2.
    QString stringToHDLAuthorFormat(const QString& text);

    // The shared team settings file: the configured path, else the default
    // beside the session folder. The file need not exist.
    QString sharedFirmwareSettingsPath() const;
    QString defaultSharedFirmwareSettingsPath() const;
    void setSharedFirmwareSettingsPath(const QString& path);

    // Architectures: name to match string, from the team file or the
    // default list. "_SIM" ("Simulation") is never in the map but classifies
    // files after the map's match strings.
    QVariantMap architectureMatchStringMap() const;
    void setArchitectureMatchStringMap(const QVariantMap& map);
    static QVariantMap defaultArchitectureMatchStringMap();
    QStringList architectureNames() const;
    QStringList architectureMatchStrings() const;
    QString matchStringForArchitecture(const QString& architecture) const;
    QString architectureNameForMatchString(const QString& match_string) const;
    // The first match string (in map order, then "_SIM") the file's base name
    // ends with, without regard to case; empty when none does.
    QString filePartOfAnyKnownArchitecture(const QString& file) const;
    bool filePartOfArchitecture(const QString& file, const QString& match_string,
                                const QList<TervalonCore::DesignFile*>& design_files) const;
    QList<TervalonCore::DesignFile*> designFilesForArchitectrue(const QList<TervalonCore::DesignFile*>& design_files,
                                                                 const QString& match_string) const;
    // The paths of the file's other architecture variants in its folder: files
    // only, never a folder whose name looks like one.
    // Serves pending events while it scans: callers must allow re-entry.
    QStringList findArchitecturesForFile(const QString& file) const;
    // The same for many files at once, each file's variants under its path as
    // given; every folder is listed once, so a folder of n files costs
    // n log n, not n squared. stopped, when given, is asked every few
    // thousand files: once it answers true the search ends, with the variants
    // of the files searched so far (an import given up for the program's end
    // keeps none of them).
    QHash<QString, QStringList> findArchitecturesForFiles(const QStringList& files,
                                                          const std::function<bool()>& stopped = {}) const;

    // Core search paths and the firmware repository.
    bool getCoreSearchPath(const TervalonCore::DesignFolder* folder);
    void setCoreSearchPath(TervalonCore::DesignFolder* folder, bool core_search_path) const;
    QStringList coreSearchPathsStrings(TervalonCore::Interfaces::IDesign* design, bool include_existing,
                                       bool include_missing);
    QString coreSearchPathsString(TervalonCore::Interfaces::IDesign* design, const QString& separator);
    QString blackboxesPathOfDesign(TervalonCore::Interfaces::IDesign* design) const;
    bool blackboxesPathOfDesignExists(TervalonCore::Interfaces::IDesign* design) const;
    QString pathFirmwareRepository() const;

    // The design's files that a tool flow compiles: matched by the design,
    // outside core search nodes, of the wanted source types and, when an
    // architecture is asked for, of that architecture or of none.
    QList<TervalonCore::DesignFile*> sourceFilesInDesign(
        TervalonCore::Interfaces::IDesign* design,
        TervalonCore::Interfaces::IDesign::ItemFilterParameters item_filter, FirmwareSourceTypeFlags source_types,
        const QString& architecture_match_string, const QString& match_string, Qt::MatchFlags match_flags,
        CoreGui::TreeFileItem::PathDisplay path_display) const;

public slots:
    void handleFileAdditions(TervalonCore::DesignFile* design_file);
    void handleFolderAdditions(TervalonCore::DesignFolder* design_folder);

signals:
    void sharedFirmwareSettingsPathChanged(const QString& new_path, const QString& old_path);

private:
    FirmwareDesignManager();

    struct Data;
    Data* d;
};

} // namespace FirmwareBase

Q_DECLARE_OPERATORS_FOR_FLAGS(FirmwareBase::FirmwareDesignManager::FirmwareSourceTypeFlags)
Q_DECLARE_OPERATORS_FOR_FLAGS(FirmwareBase::FirmwareDesignManager::DesignTopLevelTypeFlags)
