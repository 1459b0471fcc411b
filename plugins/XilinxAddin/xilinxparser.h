#pragma once

#include "xilinxaddin_global.h"
#include "xilinxmanager.h"

#include <interfaces/idesignparser.h>

#include <corvexacore/itaskcontainer.h>

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariant>

class QAction;
class QWizard;

namespace TervalonCore {
class DesignProperty;
class TervalonProcess;
} // namespace TervalonCore

namespace Plugins {

class InputParserOptionsDialog;
class OutputParserOptionsDialog;
class XilinxExportContext;
class XilinxReplacedFiles;
struct XilinxParserData;
struct XilinxSkippedSettings;

// The design parser of the Xilinx formats: it reads ISE Tcl scripts, ISE
// projects (through the ISE Tcl shell xtclsh) and PRJ file lists into new
// firmware designs, writes designs as ISE, PlanAhead and Vivado scripts and
// projects, and offers all of it as actions. One instance lives in the object
// pool for the whole process; each reader and writer reports to a task of its
// own, found by name in the parser's task container.
class XILINXADDIN_EXPORT XilinxParser : public QObject,
                                        public TervalonCore::Interfaces::IDesignParser,
                                        public Core::Interfaces::ITaskContainer
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignParser Core::Interfaces::ITaskContainer)

public:
    using DesignIdParameters = TervalonCore::DesignIdParameters;
    using DesignItems = TervalonCore::DesignItems;
    using IDesign = TervalonCore::Interfaces::IDesign;
    using DesignProperty = TervalonCore::DesignProperty;
    using PropertyTypes = XilinxManager::XilinxPropertyTypes;
    using PropertyMap = QMap<QPointer<TervalonCore::DesignProperty>, QString>;

    enum ContainedTasks {
        ParsingDesignFromPrjFile = 0,
        GettingVersionOfIseProject = 1,
        ParsingIseProject = 2,
        GettingFilesFromIseProject = 3,
        GettingPropertiesFromIseProject = 4,
        ParsingDesignToIseProject = 5,
        AddingFilesToIseProject = 6,
        AddingPropertiesToIseProject = 7,
        ParsingIseTclScript = 8,
        GettingFilesFromIseTclScript = 9,
        GettingPropertiesFromIseTclScript = 10,
        ParsingDesignToIseTclScript = 11,
        ParsingFilesToIseTclScript = 12,
        ParsingPropertiesToIseTclScript = 13,
        ParsingDesignToPrjFile = 14,
        ParsingDesignToPlanAheadProject = 15,
        ParsingDesignToVivadoTclScript = 16,
        ParsingDesignToVivadoProject = 17
    };
    Q_ENUM(ContainedTasks)

    explicit XilinxParser(QObject* parent = nullptr);
    ~XilinxParser() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    // Tables of formats, categories and actions. Only firmware designs (or
    // designs of no type) get answers.
    QMap<QString, QString> supportedNonFileParsers(Core::CorvexaCategory category,
                                                   DesignIdParameters parameters) const override;
    QAction* nonFileParserAction(Core::CorvexaCategory category, const QString& name) const override;
    Core::CorvexaCategory nonFileOutputParserCategory(const QString& name) const override;
    QMap<QString, QString> supportedFormats(Core::CorvexaCategory category,
                                            DesignIdParameters parameters) const override;
    QList<QAction*> actions(Core::CorvexaCategory category, DesignIdParameters parameters) const override;
    QAction* action(Core::CorvexaCategory category, const QString& name) const override;
    Core::CorvexaCategory outputParserCategory(const QString& format) const override;

    // A ".tcl" file is an ISE Tcl script when it has "project" or "xfile"
    // commands (a Quartus script has "project_new" and assignments); the
    // Tcl scripts the parser only writes are never read.
    ContentMatch matchFileContent(const QString& file_path, const QString& format) const override;
    // The import dispatcher: a new design (owned by the caller) or null.
    IDesign* parseDesignFromFile(const QString& file_path, const QString& format, DesignItems items,
                                 DesignParserOption options, Core::Interfaces::ITask* task) override;
    // The export dispatcher.
    bool parseDesignToFile(IDesign* design, const QString& file_path, const QString& format, DesignItems items,
                           DesignParserOption options, Core::Interfaces::ITask* task) override;
    // The errors of the last import or export (why it failed).
    QStringList lastParseErrors() const override;
    // What the last import or export left out or kept aside although it
    // succeeded.
    QStringList lastParseNotes() const override;
    bool lastParseCancelled() const override;
    // Says what an import could not take as it was (a file that is not
    // there, a line it skipped): a warning in the task's log, and a note of
    // the answer, each thing once.
    void addParseNote(const QString& note, Core::Interfaces::ITask* task) const;

    // Shared routines.
    QString taskNameToString(ContainedTasks task) const;
    QVariant getPropertyValue(const QList<QPointer<DesignProperty>>& properties, const QString& name) const;
    QVariant getPropertyValue(const QList<DesignProperty*>& properties, const QString& name) const;
    QVariant getPropertySecondaryValue(const QList<QPointer<DesignProperty>>& properties,
                                       const QString& name) const;
    QStringList cleanTokenList(const QStringList& tokens) const;
    // Merged output channels and the ISE line-break strings ("INFO:",
    // "WARNING:", "ERROR:") for a process that runs an ISE tool.
    static void setXilinxIseProcessParameters(TervalonCore::TervalonProcess* process);
    static QStringList iseLineBreakStrings();

    // Reading ISE Tcl scripts. simulation_only, when given, gets the files
    // added with the view "Simulation" (test benches).
    QMap<QString, QString> getFilesFromIseTclScript(const QString& file_path, bool* success = nullptr,
                                                    DesignParserOption options = DesignParserOption(),
                                                    Core::Interfaces::ITask* task = nullptr,
                                                    QSet<QString>* simulation_only = nullptr) const;
    PropertyMap getPropertiesFromIseTclScript(const QString& file_path, PropertyTypes types, bool* success = nullptr,
                                              DesignParserOption options = DesignParserOption(),
                                              Core::Interfaces::ITask* task = nullptr) const;

    // Reading ISE projects.
    QString getIseProjectFileVersion(const QString& file_path, bool* success = nullptr,
                                     Core::Interfaces::ITask* task = nullptr) const;
    QMap<QString, QString> getFilesFromIseProject(const QString& file_path, const QString& xtclsh_path,
                                                  bool* success = nullptr,
                                                  DesignParserOption options = DesignParserOption(),
                                                  Core::Interfaces::ITask* task = nullptr) const;
    PropertyMap getPropertiesFromIseProject(const QString& file_path, const QString& xtclsh_path,
                                            PropertyTypes types, bool* success = nullptr,
                                            DesignParserOption options = DesignParserOption(),
                                            Core::Interfaces::ITask* task = nullptr) const;

    // The imports the dispatcher chooses from.
    IDesign* getDesignFromIseTclScript(DesignIdParameters parameters, DesignItems items, DesignParserOption options,
                                       Core::Interfaces::ITask* task, PropertyTypes types) const;
    IDesign* getDesignFromIseProject(DesignIdParameters parameters, DesignItems items, DesignParserOption options,
                                     Core::Interfaces::ITask* task, PropertyTypes types) const;
    IDesign* parseDesignFromPrjScript(DesignIdParameters parameters, DesignParserOption options,
                                      Core::Interfaces::ITask* task) const;

    // The options the last import wizard stored (0 before any).
    DesignParserOption lastImportOptions() const;
    // The import wizards, null until their first use.
    QWizard* iseTclImportWizard() const;
    QWizard* iseProjectImportWizard() const;
    QWizard* prjImportWizard() const;
    QWizard* examplesWizard() const;

    // The writers of the export, reporting to the parser's tasks and reading
    // the choices of the parser's last export options dialog while it lives.
    XilinxExportContext exportContext() const;
    OutputParserOptionsDialog* outputOptionsDialog() const;
    bool parseDesignToIseTclScript(const QString& output_path, IDesign* design, DesignItems items,
                                   PropertyTypes types, DesignParserOption options,
                                   Core::Interfaces::ITask* task) const;
    QString parseDesignFilesToIseTclScript(IDesign* design, const QString& output_path, DesignParserOption options,
                                           Core::Interfaces::ITask* task) const;
    QString parseDesignPropertiesToIseTclScript(IDesign* design, PropertyTypes types, DesignParserOption options,
                                                Core::Interfaces::ITask* task) const;
    bool parseDesignToIseProject(const QString& output_path, IDesign* design, const QString& xtclsh_path,
                                 DesignItems items, PropertyTypes types, DesignParserOption options,
                                 Core::Interfaces::ITask* task) const;
    bool parseDesignFilesToIseProject(IDesign* design, const QString& output_path, const QString& xtclsh_path,
                                      DesignParserOption options, Core::Interfaces::ITask* task) const;
    bool parseDesignPropertiesToIseProject(IDesign* design, const QString& output_path, const QString& xtclsh_path,
                                           PropertyTypes types, DesignParserOption options,
                                           Core::Interfaces::ITask* task) const;
    bool parseDesignToPrjScript(const QString& output_path, IDesign* design, QString ise_environment,
                                DesignParserOption options, Core::Interfaces::ITask* task) const;
    bool parseDesignToPlanAheadTclScript(const QString& output_path, IDesign* design, DesignItems items,
                                         PropertyTypes types, DesignParserOption options,
                                         Core::Interfaces::ITask* task) const;
    bool parseDesignToVivadoTclScript(const QString& output_path, IDesign* design, DesignItems items,
                                      PropertyTypes types, DesignParserOption options,
                                      Core::Interfaces::ITask* task) const;
    bool parseDesignToPlanAheadProject(const QString& output_path, IDesign* design, const QString& program,
                                       DesignItems items, PropertyTypes types, DesignParserOption options,
                                       Core::Interfaces::ITask* task) const;
    bool parseDesignToVivadoProject(const QString& output_path, IDesign* design, const QString& program,
                                    DesignItems items, PropertyTypes types, DesignParserOption options,
                                    Core::Interfaces::ITask* task) const;

public slots:
    void handle_actionReadImportFile(QString selected_filter = QString());
    void handle_actionCreateExportFile(QString default_selection);
    void handle_actionReadXilinxTclScript();
    void handle_actionReadXilinxPrjScript();
    void handle_actionReadXilinxIseProject();
    void handle_actionCreateXilinxTclScript();
    void handle_actionCreateXilinxPrjScript();
    void handle_actionCreateXilinxIseProject();
    void handle_actionCreateXilinxPlanAheadScript();
    void handle_actionCreateXilinxPlanAheadProject();
    void handle_actionCreateXilinxVivadoScript();
    void handle_actionCreateXilinxVivadoProject();
    void handle_actionImportXilinxIseExample();
    void handle_actionCreateDiffScript();
    void handleStopVivadoProjectCreationTaskRequest();

private:
    friend struct XilinxParserData;
    void createActions() const;
    Core::Interfaces::ITask* activeTask(ContainedTasks task) const;
    void addParseError(const QString& error) const;
    // simulation_only, when given, gets the files added with the view
    // "Simulation" (test benches). listed_project, when given, is the ISE
    // project whose files xtclsh listed in file_path: a file listed again
    // without its library keeps it, and a note names the project's entry,
    // not a line of the listing, which is gone once the import ends.
    QMap<QString, QString> readFilesFromTclScript(const QString& file_path, bool* success,
                                                  DesignParserOption options, Core::Interfaces::ITask* task,
                                                  const QString& listed_project,
                                                  QSet<QString>* simulation_only = nullptr) const;
    // skipped, when given, gets the settings of processes that the read
    // left out, each as its name and process. listed_project, when given, is
    // the ISE project whose settings xtclsh listed in file_path: a note names
    // the project's setting.
    PropertyMap readPropertiesFromTclScript(const QString& file_path, PropertyTypes types, bool* success,
                                            DesignParserOption options, Core::Interfaces::ITask* task,
                                            XilinxSkippedSettings* skipped,
                                            const QString& listed_project = QString()) const;
    bool prepareOneFile(const QString& output_path, int format, DesignParserOption options,
                        Core::Interfaces::ITask* task) const;
    bool prepareProject(IDesign* design, const QString& output_path, int format, DesignParserOption options,
                        Core::Interfaces::ITask* task, XilinxReplacedFiles* replaced) const;
    void reportExportError(const QString& text, bool to_task, Core::Interfaces::ITask* task) const;
    // Before the ISE project at file_path is opened: the former project that
    // an export to it which ended before it was complete set aside goes back
    // first, as the next export would put it back. What was said of it is a
    // note of the import, and the answer.
    QStringList putBackEndedProjectExport(const QString& file_path, Core::Interfaces::ITask* task) const;
    bool writeFormat(IDesign* design, const QString& file_path, int format, DesignItems items, PropertyTypes types,
                     const QString& ise_environment, const QString& vivado_environment, DesignParserOption options,
                     Core::Interfaces::ITask* task) const;
    bool runIseExtraction(bool files, const QString& file_path, const QString& xtclsh_path,
                          Core::Interfaces::ITask* task, const QString& folder) const;
    // Once the program is asked to end, an import that runs tools stops at
    // its next step: no further tool starts, the design made so far (when
    // given) is deleted, the task ends without a word and the import of input
    // is given up with one message, its only error. True when that is so.
    // The processing cycle the reader started on the design is ended first;
    // a design in none (a .prj list's, or one whose reader has returned it)
    // comes with OutsideCycle.
    enum DesignCycle { InReadersCycle, OutsideCycle };
    bool importGivenUp(const QString& input, Core::Interfaces::ITask* task, IDesign* design = nullptr,
                       DesignCycle cycle = InReadersCycle) const;

    XilinxParserData* d;
};

} // namespace Plugins
