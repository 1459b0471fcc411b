#pragma once

#include "designarchiverequest.h"

#include <interfaces/idesign.h>
#include <interfaces/idesignparser.h>

#include <corvexacore/itaskcontainer.h>
#include <extensionsystem/iplugin.h>

#include <QDomDocument>

#include <memory>

namespace Core {
class Task;
}

namespace TervalonCore {
class DesignFileReader;
namespace Interfaces {
class IDesign;
}
} // namespace TervalonCore

namespace Plugins {

struct CommonParsersData;

// "Standard Design Parsers Plugin": the plug-in object is at once the standard
// design parser (design files, IP-XACT components, design archives), the
// container of the tasks those operations report to, and the owner of the
// actions that create, import and export designs through it.
class CommonParsers : public ExtensionSystem::IPlugin,
                      public TervalonCore::Interfaces::IDesignParser,
                      public Core::Interfaces::ITaskContainer
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IPlugin_iid FILE "commonparsers.json")
    Q_INTERFACES(TervalonCore::Interfaces::IDesignParser Core::Interfaces::ITaskContainer)

public:
    explicit CommonParsers(QObject* parent = nullptr);
    ~CommonParsers() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    // Parser formats, categories and actions.
    QMap<QString, QString> supportedNonFileParsers(Core::CorvexaCategory category,
                                                   TervalonCore::DesignIdParameters parameters) const override;
    QAction* nonFileParserAction(Core::CorvexaCategory category, const QString& name) const override;
    Core::CorvexaCategory nonFileOutputParserCategory(const QString& name) const override;
    QMap<QString, QString> supportedFormats(Core::CorvexaCategory category,
                                            TervalonCore::DesignIdParameters parameters) const override;
    QList<QAction*> actions(Core::CorvexaCategory category,
                            TervalonCore::DesignIdParameters parameters) const override;
    QAction* action(Core::CorvexaCategory category, const QString& name) const override;
    Core::CorvexaCategory outputParserCategory(const QString& format) const override;

    // Reading and writing.
    TervalonCore::Interfaces::IDesign* parseDesignFromFile(const QString& input_file, const QString& format,
                                                           TervalonCore::DesignItems items,
                                                           DesignParserOption options,
                                                           Core::Interfaces::ITask* task) override;
    bool parseDesignToFile(TervalonCore::Interfaces::IDesign* design, const QString& file_path,
                           const QString& format, TervalonCore::DesignItems items, DesignParserOption options,
                           Core::Interfaces::ITask* task) override;
    QStringList lastParseErrors() const override;
    QStringList lastParseNotes() const override;
    bool lastParseCancelled() const override;

    // Design identities read without opening the design.
    TervalonCore::DesignIdParameters extractDesignParametersFromFile(const QString& file_path,
                                                                     Core::Interfaces::ITask* task) const override;
    TervalonCore::DesignIdParameters extractDesignParametersFromFile(
        const QString& file_path, Core::Interfaces::ITask* task, const std::function<bool()>& stopped) const override;
    QMap<QString, QString> supportedDesignParameterExtractionFileFormats() const override;

    // The plug-in.
    bool initialize(QString* errorString) override;
    bool initializeDependencies(QString* errorString) override;
    void finalize() override;

    // The name of the design-file format: the application name and " Design".
    QString designFileFormatName() const;

    // How a file name is recognised: only the whole suffix of a format counts,
    // so the workbench's other XML files (structures, build configurations,
    // descriptors) are never taken for design files.
    static bool isDesignFileName(const QString& file_name);
    static bool isIpXactFileName(const QString& file_name);

    // Design archives. The format name of archive import and export.
    static QString archiveFormatName();
    // Packs the design into the archive at output_file_path (its complete
    // suffix names the archive kind): the design is copied with its items into
    // a folder of its own beside the output, with "archive_info.txt" and the
    // structure's "folder_structure_overview.txt", and packed by 7za. An
    // existing output is replaced (after a question unless
    // overwrite_without_asking); one that cannot be removed fails the call.
    // With add_to_design the archive becomes a file of the design that later
    // archives leave out. True when the archive was packed.
    Q_INVOKABLE bool createDesignArchive(TervalonCore::Interfaces::IDesign* design, const QString& output_file_path,
                                         TervalonCore::DesignItems items, bool include_installer,
                                         bool overwrite_without_asking, bool add_to_design, bool version_specific);
    // The archive export after the archive dialog: replaces the destination
    // (asking first in the graphical style), archives the design and, for a
    // design example or template, writes its "tva.xml" descriptor beside it.
    Q_INVOKABLE bool exportDesignArchive(TervalonCore::Interfaces::IDesign* design,
                                         const Plugins::DesignArchiveRequest& request, Core::Interfaces::ITask* task);
    // The options with which a design is copied for an archive of items.
    static TervalonCore::Interfaces::IDesign::LocalizeDesignFileOptions archiveLocalizeOptions(
        TervalonCore::DesignItems items);
    // The text of "archive_info.txt" (CR LF line ends, none after the last line).
    static QString archiveInformationText(const TervalonCore::Interfaces::IDesign* design);

private slots:
    // Import asks for a file and opens it; export writes every active design;
    // the create actions run their wizard and construct the design.
    bool handle_actionExportDesign();
    bool handle_actionImportDesign();
    bool handle_actionImportIpXactFile();
    bool handle_actionExportArchive();
    bool handle_actionImportArchive();
    void handle_actionCreateEmptyDesign();
    void handle_actionCreateExampleDesign();
    void handle_actionCreateDesignFromFolder();
    void handleBrowseSearchFolder();
    void handleSearchFolderChanged(const QString& folder);

private:
    bool handle_importAction(const QString& format);
    bool handle_exportAction(const QString& format);
    void createTasks();
    void createActions();
    QAction* createAction(const QString& text, QObject* parent, const QString& heading,
                          const QString& description, const QString& icon);
    void registerCommand(QAction* action, const QString& id, const QList<int>& contexts);
    Core::Task* namedTask(const QString& name) const;

    // Reading a design file.
    TervalonCore::Interfaces::IDesign* readDesignFile(const QString& input_file, TervalonCore::DesignItems items,
                                                      DesignParserOption options, Core::Interfaces::ITask* task);
    TervalonCore::Interfaces::IDesign* alreadyOpenDesign(const QString& input_file) const;
    // Says why a design file could not be read where the user opened it.
    static void reportUnreadable(const QString& input_file, const Core::Task* opening, DesignParserOption options);
    // Reads the file through the design file reader, or, for a file it leaves
    // to QDomDocument, into doc (streamed says which).
    bool loadDocument(const QString& input_file, Core::Task* opening, TervalonCore::DesignFileReader* reader,
                      QDomDocument* doc, bool* streamed, QByteArray* content, QByteArray* fingerprint);
    QString chooseForeignDesignType(DesignParserOption options) const;
    TervalonCore::Interfaces::IDesign* createDesign(const QString& input_file, const QString& type,
                                                    Core::Task* opening);
    bool importDocument(TervalonCore::Interfaces::IDesign* design, TervalonCore::DesignFileReader* reader,
                        QDomDocument* doc, const QByteArray& content, const QString& folder,
                        TervalonCore::DesignItems items, DesignParserOption options, Core::Task* opening);
    static QString lockedWithoutQuestionMessage(const QString& input_file);
    bool resolveExistingLock(const QString& input_file, DesignParserOption options, Core::Task* opening);
    bool takeDesignFileLock(const QString& input_file, DesignParserOption options, Core::Task* opening, bool* taken,
                            bool* held, QString* error);
    // unwritable: why this user cannot write the design file (empty when
    // they can); such a file is opened read-only without its lock.
    void settleDesignFileLock(TervalonCore::Interfaces::IDesign* design, const QString& input_file, bool held,
                              const QString& lock_error, const QString& unwritable, DesignParserOption options,
                              Core::Task* opening);
    QString acceptedRecoveryCopy(const QString& input_file, Core::Task* opening) const;
    void addRequestedItems(TervalonCore::Interfaces::IDesign* design, const QString& input_file,
                           const QString& folder, DesignParserOption options, Core::Task* opening);
    // A component this program did not write (foreign) is left unmodified.
    void settleModificationState(TervalonCore::Interfaces::IDesign* design, bool foreign, Core::Task* opening);
    void noteChangesKeptInSession(TervalonCore::Interfaces::IDesign* design, const QString& input_file,
                                  Core::Task* opening);

    // Writing a design file.
    bool writeDesignFile(TervalonCore::Interfaces::IDesign* design, const QString& target,
                         TervalonCore::DesignItems items, DesignParserOption options,
                         Core::Interfaces::ITask* task);
    QDomElement prepareEnvelope(TervalonCore::Interfaces::IDesign* design, QDomDocument* doc, bool* reused,
                                Core::Task* saving) const;
    void keepDocument(QObject* design, const QDomDocument& doc, const QByteArray& text);
    bool keepFormerContent(const QString& target, Core::Task* saving);

    // Design archives: reading.
    struct ArchiveIdentity
    {
        bool given = false;
        QString vendor;
        QString library;
        QString name;
        QString version;
    };
    TervalonCore::Interfaces::IDesign* readDesignArchive(const QString& input_file, TervalonCore::DesignItems items,
                                                         DesignParserOption options, Core::Interfaces::ITask* task);
    bool runArchiveWizard(const QString& input_file, int kind, QString* destination, DesignParserOption* options,
                          ArchiveIdentity* identity);
    bool prepareArchiveDestination(QString* destination, DesignParserOption options);
    bool emptyArchiveDestination(const QString& destination, bool silent);
    bool extractArchive(const QString& input_file, const QString& destination, bool show);
    void applyTemplateIdentity(TervalonCore::Interfaces::IDesign* design, const ArchiveIdentity& identity);

    // Design archives: creation.
    bool exportDesignArchive(TervalonCore::Interfaces::IDesign* design, const QString& file_path,
                             TervalonCore::DesignItems items, Core::Interfaces::ITask* task);
    void writeArchiveDescriptor(const DesignArchiveRequest& request, Core::Interfaces::ITask* task) const;
    bool replaceExistingArchive(const QString& output_file_path, bool overwrite_without_asking) const;
    bool localizeForArchive(TervalonCore::Interfaces::IDesign* design, const QString& folder,
                            TervalonCore::DesignItems items, Core::Task* archiving);
    bool packArchive(TervalonCore::Interfaces::IDesign* design, const QString& folder,
                     const QString& output_file_path, bool include_installer, Core::Task* archiving);
    void addInstaller(const QString& folder, bool include_installer, Core::Task* archiving);
    void addStructureOverview(TervalonCore::Interfaces::IDesign* design, const QString& folder,
                              Core::Task* archiving);
    void addArchiveToDesign(TervalonCore::Interfaces::IDesign* design, const QString& output_file_path,
                            bool version_specific, Core::Task* archiving);
    void finishArchive(Core::Task* archiving, bool packed, const QString& output_file_path, const QString& failure);

    std::unique_ptr<CommonParsersData> d;
};

} // namespace Plugins
