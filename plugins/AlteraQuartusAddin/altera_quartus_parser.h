#pragma once

#include "alteraquartusaddin_global.h"
#include "altera_quartus_manager.h"

#include <interfaces/idesignparser.h>

#include <corvexacore/itaskcontainer.h>

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>

class QWizard;

namespace FirmwareBase {
class ExportLock;
}

namespace TervalonCore {
class DesignProperty;
class NewDesignWizardPage;
} // namespace TervalonCore

namespace Plugins {

class Altera_Quartus_OutputParserOptionsDialog;
class QuartusSettings;
struct Altera_Quartus_ParserData;

// The Quartus design parser: imports designs from Quartus Tcl scripts and
// projects (reading their global assignments itself) and exports designs as
// Quartus project scripts, or as projects that quartus_sh creates from such
// a script.
class ALTERAQUARTUSADDIN_EXPORT Altera_Quartus_Parser : public QObject,
                                                       public TervalonCore::Interfaces::IDesignParser,
                                                       public Core::Interfaces::ITaskContainer
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignParser Core::Interfaces::ITaskContainer)

public:
    using IDesign = TervalonCore::Interfaces::IDesign;
    using DesignItems = TervalonCore::DesignItems;
    using ParserOptions = TervalonCore::Interfaces::IDesignParser::DesignParserOption;
    using PropertyType = Altera_Quartus_Manager::PropertyType;
    // A file a settings file or script assigns: its library (the -library
    // option, empty when none), the assignment that names it (VHDL_FILE,
    // SDC_FILE, ..., or a setting such as EDA_TEST_BENCH_FILE that alone
    // names it) and that assignment's other options in their order
    // ("-hdl_version", "VHDL_2008").
    struct AssignedFile
    {
        QString library;
        QString assignment;
        QStringList options;
    };
    using FileList = QMap<QString, AssignedFile>;
    using PropertyList = QMap<QPointer<TervalonCore::DesignProperty>, QString>;

    enum ContainedTasks {
        ParsingQuartusTclScript = 1,
        GettingFilesFromQuartusTclScript = 2,
        GettingPropertiesFromQuartusTclScript = 3,
        ParsingQuartusProjectFile = 4,
        GettingFilesFromQuartusProjectFile = 5,
        GettingPropertiesFromQuartusProjectFile = 6,
        ParsingDesignToQuartusProjectTclScript = 7,
        ParsingDesignToQuartusProjectFile = 8
    };

    static QString tclScriptFormat() { return QStringLiteral("Altera Quartus Tcl Script"); }
    static QString projectFormat() { return QStringLiteral("Altera Quartus Project"); }
    static QString addinTitle() { return QStringLiteral("Altera Quartus Addin"); }
    static QString iconPath() { return QStringLiteral(":/icons/quartus_icon_16x16.png"); }

    explicit Altera_Quartus_Parser(QObject* parent = nullptr);
    ~Altera_Quartus_Parser() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    static QString taskNameToString(int task);

    // IDesignParser
    QMap<QString, QString> supportedFormats(Core::CorvexaCategory category,
                                            TervalonCore::DesignIdParameters parameters) const override;
    QList<QAction*> actions(Core::CorvexaCategory category, TervalonCore::DesignIdParameters parameters) const override;
    QAction* action(Core::CorvexaCategory category, const QString& name) const override;
    Core::CorvexaCategory outputParserCategory(const QString& format) const override;
    IDesign* parseDesignFromFile(const QString& file_path, const QString& format, DesignItems items,
                                 ParserOptions options, Core::Interfaces::ITask* task) override;
    QStringList lastParseErrors() const override;
    QStringList lastParseNotes() const override;
    bool lastParseCancelled() const override;
    bool parseDesignToFile(IDesign* design, const QString& file_path, const QString& format, DesignItems items,
                           ParserOptions options, Core::Interfaces::ITask* task) override;
    // Records why the current read or write failed, for lastParseErrors.
    void addParseError(const QString& error) const;
    // Records what the current read or write did not carry, for
    // lastParseNotes; logged to the task as a warning.
    void addParseNote(const QString& warning, Core::Interfaces::ITask* task) const;

    QVariant getPropertyValue(const QList<QPointer<TervalonCore::DesignProperty>>& properties,
                              const QString& name) const;
    QVariant getPropertyValue(const QList<TervalonCore::DesignProperty*>& properties, const QString& name) const;

    // Readers of global assignments.
    FileList getFilesFromQuartusTclScript(const QString& file_path, bool* success, ParserOptions options,
                                          Core::Interfaces::ITask* parent_task) const;
    FileList getFilesFromQuartusProject(const QString& file_path, bool* success, ParserOptions options,
                                        Core::Interfaces::ITask* parent_task) const;
    PropertyList getPropertiesFromQuartusTclScript(const QString& file_path, PropertyType types, bool* success,
                                                   ParserOptions options, Core::Interfaces::ITask* parent_task) const;
    PropertyList getPropertiesFromQuartusProject(const QString& file_path, PropertyType types, bool* success,
                                                 ParserOptions options, Core::Interfaces::ITask* parent_task) const;

    // Builders of designs.
    IDesign* getDesignFromQuartusTclScript(TervalonCore::DesignIdParameters parameters, DesignItems items,
                                           ParserOptions options, Core::Interfaces::ITask* task,
                                           PropertyType types) const;
    IDesign* getDesignFromQuartusProject(TervalonCore::DesignIdParameters parameters, DesignItems items,
                                         ParserOptions options, Core::Interfaces::ITask* task,
                                         PropertyType types) const;

    // Writers.
    bool parseDesignToQuartusProjectScript(const QString& output_path, IDesign* design, DesignItems items,
                                           PropertyType types, ParserOptions options,
                                           Core::Interfaces::ITask* parent_task,
                                           const QString& project_name = QString(),
                                           const QString& revision_name = QString()) const;
    // undo_failed_run, when given, is called when quartus_sh cannot be
    // started or makes no project, before the failure is told: it takes the
    // run's own files (the creation script, the project and its settings
    // file) away and puts the user's former ones back, answering the paths
    // put back, so that the failure names what is left and what is back.
    bool parseDesignToQuartusProject(const QString& project_path, IDesign* design, const QString& program,
                                     DesignItems items, PropertyType types, ParserOptions options,
                                     Core::Interfaces::ITask* parent_task, const QString& revision_name = QString(),
                                     const std::function<QStringList()>& undo_failed_run = {}) const;
    // The latest export options dialog, while it exists.
    Altera_Quartus_OutputParserOptionsDialog* outputOptionsDialog() const;

public slots:
    void handle_actionCreateAlteraQuartusTclScript();
    void handle_actionCreateAlteraQuartusProject();
    void handle_actionCreateExportFile(const QString& default_selection);
    bool handle_actionReadImportFile(const QString& selected_filter);
    void handle_actionReadAlteraQuartusTclScript();
    void handle_actionReadAlteraQuartusProject();

private:
    // Reads a settings file or script with what it sources, relative to the
    // folder of the file the import was given.
    bool readSettings(const QString& file_path, QuartusSettings* settings, QString* error) const;
    // The last TOP_LEVEL_ENTITY a settings file or script assigns, without a
    // leading separator; empty when there is none.
    QString topLevelEntityOf(const QString& file_path) const;
    // Starts a script reader's task and reads the file; false (the task
    // failed, *success false) when it cannot be read.
    bool startScriptReader(ContainedTasks reader, const QString& file_path, ParserOptions options,
                           Core::Interfaces::ITask* parent, QuartusSettings* settings, Core::Interfaces::ITask** task,
                           bool* success) const;
    // getPropertiesFromQuartusTclScript, naming the implementation settings
    // not read as left out for the reason not_taken ("as implementation
    // settings were not asked for"); revision gets the revision the script
    // names.
    PropertyList readSettingProperties(const QString& file_path, PropertyType types, bool* success,
                                       ParserOptions options, Core::Interfaces::ITask* parent_task,
                                       const QString& not_taken, QString* revision = nullptr) const;
    Core::Interfaces::ITask* startReaderTask(const QString& name, const QString& file_path, ParserOptions options,
                                             Core::Interfaces::ITask* parent, bool rename) const;
    // Creates the design of the record, null (reported) when it cannot.
    // named_files gives the files the input names, which a folder emptied
    // first must not hold.
    IDesign* createDesign(const TervalonCore::DesignIdParameters& parameters, ParserOptions options,
                          Core::Interfaces::ITask* task, const std::function<QStringList()>& named_files) const;
    void readWizard(QWizard* wizard, TervalonCore::NewDesignWizardPage* page,
                    TervalonCore::DesignIdParameters* parameters, ParserOptions* options) const;
    QString projectShellProgram() const;
    // The dialog of the export action that is running, null for every other
    // export: its choices apply to that export only.
    Altera_Quartus_OutputParserOptionsDialog* exportChoices() const;
    // The assignment lines of the design's files for a script at output_path;
    // the files left out are named, as left out of output_name.
    // written_settings are the settings the script writes (upper case): a
    // file that only a setting names is written through it.
    QString fileLines(IDesign* design, const QString& output_path, ParserOptions options, const QString& output_name,
                      const QStringList& written_settings, Core::Interfaces::ITask* task) const;
    // The folder the relative paths of a settings file or script read are
    // relative to.
    QString settingsFolderOf(const QString& file_path) const;
    // Before the project at file_path is opened: the former project that a
    // project export there which ended before it was complete set aside goes
    // back first, as the next export would put it back. What was said of it
    // is a note of the import, and the answer.
    QStringList putBackEndedProjectExport(const QString& file_path, Core::Interfaces::ITask* task) const;
    // Writes the project with its creation script beside it, the former
    // project kept as a backup and put back when the run fails; each backup
    // is recorded beside the export's lock while it waits there.
    bool writeProjectKeepingBackup(IDesign* design, const QString& file_path, DesignItems items, PropertyType types,
                                   ParserOptions options, Core::Interfaces::ITask* task,
                                   FirmwareBase::ExportLock* lock);

    Altera_Quartus_ParserData* d;
};

// While one lives, the Quartus project written at its path is a build's own:
// the project and its settings file are named after the project file (the
// design's top-level instance, as the compile step names it), whatever
// revision an import recorded on the design; that revision is the exports'.
class ALTERAQUARTUSADDIN_EXPORT QuartusBuildProject
{
public:
    explicit QuartusBuildProject(const QString& project_path);
    ~QuartusBuildProject();
    QuartusBuildProject(const QuartusBuildProject&) = delete;
    QuartusBuildProject& operator=(const QuartusBuildProject&) = delete;

    static bool isBuildProject(const QString& project_path);

private:
    QString m_path;
};

} // namespace Plugins
