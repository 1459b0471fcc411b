/*
 * Exercises the export and import of design archives in the CommonParsers plugin, which is loaded
 * as a built library and drives the 7za program found on PATH. Exports write a fake design into a
 * temporary folder, imports open such archives through the parser interface, and the outcome is
 * checked on disk, in the logs and in the questions asked. User input is scripted: WizardScript,
 * DialogScript and ScriptedAnswers have to be set up before the call that would show a dialog or a
 * message box. The plugin, the application singletons and the script hooks are shared by the
 * tests, so what a test changes there must be undone by scope, by cleanup() or by the next init().
 * open() collects the designs it returns, and cleanup() unlocks and deletes them.
 */
#include <archiving/archiveddesigndescriptor.h>
#include <creation/archiveopenwizard.h>
#include <creation/designarchiveoutputparserdialog.h>
#include <archiving/zipper.h>
#include <interfaces/idesign.h>
#include <interfaces/idesignparser.h>
#include <items/designfile.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <widgets/designitemflagswidget.h>
#include <testsupport/fakedesign.h>
#include <designs/design.h>
#include <versioning/designversionstepinfo.h>
#include <views/designwidget.h>
#include <corvexagui/observerwidget.h>
#include <corvexagui/treenode.h>

#include "../designarchiverequest.h"

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/filelocker.h>
#include <corvexacore/ifactoryprovider.h>
#include <corvexacore/itaskcontainer.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>
#include <corvexacore/task.h>
#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QDomDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPluginLoader>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using TervalonCore::ArchivedDesignDescriptor;
using TervalonCore::ArchiveOpenWizard;
using TervalonCore::Interfaces::IDesign;
using TervalonCore::Interfaces::IDesignParser;

namespace {

// Handed to parseDesignFromFile and parseDesignToFile alike, so both directions address the same
// format of the plugin.
const QString kArchiveFormat = QStringLiteral("Design Archive");
// The default of open(): the import runs without its wizard. A test that wants the wizard passes
// {} or SkipLockCheck alone.
const IDesignParser::DesignParserOption kSilent(
    IDesignParser::SilentParsing | IDesignParser::SkipLockCheck);

// Builds the smallest design file the tests need. The DesignType parameter has to spell the type
// exactly as ArchiveDesignFactory offers it. The marker is inserted unescaped, so callers pass
// text without XML special characters; a path such as "proj/src/a.vhd" is fine.
QString designFileText(const QString& marker)
{
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<spirit:component>\n"
        "  <tervalon:marker>%1</tervalon:marker>\n  <spirit:vendorExtensions>\n"
        "    <tervalon:extensions>\n      <spirit:parameters>\n        <spirit:parameter>\n"
        "          <spirit:name>DesignType</spirit:name>\n"
        "          <spirit:value>Fake Design</spirit:value>\n        </spirit:parameter>\n"
        "      </spirit:parameters>\n    </tervalon:extensions>\n  </spirit:vendorExtensions>\n"
        "</spirit:component>\n")
        .arg(marker);
}

// A design whose file content is one marker element; read from a file it
// has the version 1.3.
class ArchiveMarkerDesign : public TestSupport::FakeDesign
{
public:
    // Written on export and read back on import. Tests compare it to tell which of several packed
    // design files was really opened, since the files may share one name.
    QString marker;

    ExportResultFlags exportXml(QDomDocument* doc, QDomElement* root) const override
    {
        // The element must be a direct child of the root and keep this name, because importXml()
        // looks it up with firstChildElement() and would otherwise end up with an empty marker.
        QDomElement element = doc->createElement(QStringLiteral("tervalon:marker"));
        element.appendChild(doc->createTextNode(marker));
        root->appendChild(element);
        return Complete;
    }
    ExportResultFlags importXml(
        QDomDocument*, QDomElement* root, QList<QPointer<QObject>>&) override
    {
        marker = root->firstChildElement(QStringLiteral("tervalon:marker")).text();
        // A fixed version lets templateDescriptorThroughArchive() tell a version taken from the
        // wizard from one left alone: the entry "2.5" gives 2 and 5, while "2" leaves this 1 and 3
        // in place.
        setVersion(1, 3);
        return Complete;
    }
};

// A design that localizes itself as the archive needs it: its files are
// copied into the folder flat, with a design file carrying its marker; the
// localization's arguments are recorded. Files added by path are kept.
class ArchivingDesign : public ArchiveMarkerDesign
{
public:
    // Paths that localizeDesign() copies. Just the file name survives the copy, and QFile::copy
    // does not overwrite, so two sources of one name would leave the first one's content.
    QStringList sources;
    // Set to false, localizeDesign() still records its arguments but reports failure, which lets a
    // test look at the arguments and at the failing export in one run.
    bool localizes = true;
    // Stays at -1 until localizeDesign() is called, so a test can prove that an export was
    // refused, or declined by the user, before any copying began.
    int localizedOptions = -1;
    int localizedItems = -1;
    QString localizedTo;
    // Taken inside localizeDesign(), because the busy state is over by the time the export returns
    // and could not be seen from the test.
    bool busyWhileLocalizing = false;
    // Owns the files that addDesignFile() hands out as raw pointers; those pointers are valid as
    // long as this design lives.
    std::vector<std::unique_ptr<TervalonCore::DesignFile>> added;

    bool localizeDesign(QString destination, ExistingFolderHandling handling, const QString&,
        LocalizeDesignFileOptions options, TervalonCore::DesignItems items, LocalizeActions,
        LocalizeConflictHandling, LocalizeDesignReference, LocalizeTargetPaths) override
    {
        // The arguments are recorded before the check that may fail, so they are known for a
        // refused localization too.
        localizedTo = destination;
        localizedOptions = int(options);
        localizedItems = int(items);
        busyWhileLocalizing = isBusy();
        // The copy is made just for a caller that wants the destination emptied first. An export
        // asking for another handling of an existing folder would fail here and so fail its test.
        if (!localizes || handling != ExistingFolderEmptyFirst)
            return false;
        // Flattens the tree: "work/top.vhd" ends up as "top.vhd" directly in the destination.
        for (const QString& source : std::as_const(sources))
            QFile::copy(source, destination + QLatin1Char('/') + QFileInfo(source).fileName());
        // The design file is named after the design, so the design "filter" yields
        // "filter.tvd.xml", the name the tests look for among the archive's entries.
        QFile file(destination + QLatin1Char('/') + name + QStringLiteral(".tvd.xml"));
        return file.open(QIODevice::WriteOnly) && file.write(designFileText(marker).toUtf8()) > 0;
    }
    TervalonCore::DesignFile* addDesignFile(const QString& path, const QString& = QString(),
        QString* = nullptr, bool = true, const QString& = QString(), bool = false) override
    {
        // Each file lives in its own allocation, so pointers returned earlier stay valid when the
        // vector grows.
        added.push_back(std::make_unique<TervalonCore::DesignFile>(path));
        return added.back().get();
    }
};

// Lets imports create a design for the type "Fake Design". Since createInstance() makes an
// ArchiveMarkerDesign, tests may cast what open() returns to that class and read its marker. It is
// registered with the object manager for the whole run.
class ArchiveDesignFactory : public QObject, public Core::Interfaces::IFactoryProvider
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IFactoryProvider)

public:
    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    QStringList providedFactories() const override { return { QStringLiteral("Design Factory") }; }
    QStringList providedFactoryTags(const QString&,
        const Core::CorvexaCategory& = Core::CorvexaCategory(), bool* ok = nullptr) const override
    {
        // The flag is optional and null by default, hence the test before writing to it.
        if (ok)
            *ok = true;
        // Must equal the DesignType value in designFileText() and the typeName that newDesign()
        // sets.
        return { QStringLiteral("Fake Design") };
    }
    // The new object has no parent. One that open() returns is remembered in m_opened and deleted
    // by cleanup().
    QObject* createInstance(const Core::InstanceFactoryInfo&) override { return new ArchiveMarkerDesign; }
};

// Lists an archive independently of the plugin, by parsing the technical listing of "7za l -slt",
// which prints "Key = value" lines for each entry. The result is sorted so that it can be compared
// with a fixed list. If the program cannot be run, there is no output and the list is empty.
QStringList archiveEntries(const QString& archive)
{
    QProcess process;
    process.start(QStringLiteral("7za"), { QStringLiteral("l"), QStringLiteral("-slt"), archive });
    // Waits at most 30 seconds; the return value is not needed, since missing output shows up as
    // missing entries in the comparison.
    process.waitForFinished(30000);
    QStringList entries;
    const QStringList lines
        = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // The prefix "Path = " is seven characters long, so "Path = top.vhd" yields "top.vhd". The
        // listing names the archive itself in a line of the same form, which is dropped by
        // comparing it with the path that was passed in.
        if (line.startsWith(QLatin1String("Path = ")) && line.mid(7).trimmed() != archive)
            entries << line.mid(7).trimmed();
    }
    entries.sort();
    return entries;
}

// The entries of a folder without the lock files of opened designs.
QStringList entriesOf(const QString& folder)
{
    // Hidden entries are included so that a leftover with a leading dot, such as
    // ".proj-packing0.zip", would be noticed. A folder that does not exist gives an empty list
    // too, so an empty result does not prove that the folder is there.
    QStringList result
        = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // The negative lookahead keeps names that do not end in ".lck": "proj.tvd.xml" stays and
    // "proj.tvd.xml.lck" goes.
    result = result.filter(QRegularExpression(QStringLiteral("^(?!.*\\.lck$)")));
    result.sort();
    return result;
}

// Returns the messages of exactly this type in the order they were logged; warnings are not
// counted among errors, for example.
QStringList taskMessages(const Core::Task* task, Logging::Logger::MessageType type)
{
    QStringList result;
    for (const Core::Task::LogEntry& entry : task->logEntries()) {
        if (entry.type == type)
            result << entry.message;
    }
    return result;
}

// Collects what reaches the application log while it lives.
class AppLog
{
public:
    AppLog()
    {
        // The lambda captures this and no receiver object limits the connection, so the destructor
        // has to disconnect it. Otherwise a message logged after the end of a test would write
        // into a destroyed object.
        m_connection
            = QObject::connect(Logging::Logger::instance(), &Logging::Logger::messageLogged,
                [this](const QString&, Logging::Logger::MessageType type, const QString& message,
                    bool priority) {
                    if (type == Logging::Logger::Error)
                        errors << message;
                    if (type == Logging::Logger::Warning)
                        warnings << message;
                    if (type == Logging::Logger::Info)
                        infos << message;
                    // Priority is independent of the type, so one message can stand both in its
                    // type's list and here.
                    if (priority)
                        priorities << message;
                });
    }
    ~AppLog() { QObject::disconnect(m_connection); }
    QStringList errors;
    QStringList warnings;
    QStringList infos;
    QStringList priorities;

private:
    QMetaObject::Connection m_connection;
};

// Drives the archive wizard in place of a user while it lives.
class WizardScript
{
public:
    // Installs a hook shared by all wizards. The script returns true to finish the wizard and
    // false to cancel it. The hook captures this, so the object must stay where it is while an
    // import may run.
    explicit WizardScript(std::function<bool(ArchiveOpenWizard*)> script)
    {
        ArchiveOpenWizard::setScript([this, script](ArchiveOpenWizard* wizard) {
            ++shown;
            // Overwritten at each showing, so it holds the title of the latest wizard.
            title = wizard->windowTitle();
            return script(wizard);
        });
    }
    // Clears the hook instead of restoring a former one, so the lifetimes of two scripts must not
    // overlap: the first to end would leave the other without effect.
    ~WizardScript() { ArchiveOpenWizard::setScript(nullptr); }
    // Zero after an import shows that the import was settled before the wizard was reached.
    int shown = 0;
    QString title;
};

} // namespace

// Design archives through the standard parser with the real 7za: creating
// one from a design, opening it again elsewhere, the descriptors of examples
// and templates, and archives that would write outside their folder.
class tst_DesignArchives : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls initTestCase() and cleanupTestCase() once, and init() and cleanup() around
    // each test function and each of its data rows. A slot ending in _data supplies the rows for
    // the slot of the same name without that ending.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void archivesAndRestoresDesign();
    void localizeOptionsAndFailedLocalization_data();
    void localizeOptionsAndFailedLocalization();
    void refusedOutputs();
    void existingOutputIsReplacedOrKept();
    void exportReplacesExistingArchive_data();
    void exportReplacesExistingArchive();
    void exportNeverWritesThroughALink_data();
    void exportNeverWritesThroughALink();
    void templateDescriptorThroughArchive();
    void exampleDescriptorAndBackup();
    void contentRoot_data();
    void contentRoot();
    void existingDestination();
    void earlierExtractionsAreKept();
    void extractionNeverFollowsALink();
    void wizardCancelledExtractsNothing();
    void archiveOfAnOpenDesignIsRefusedFirst();
    void restorePointIsNeverExtractedIntoTheOpenDesign_data();
    void restorePointIsNeverExtractedIntoTheOpenDesign();
    void restorePointFromTheVersionsTabIntoTheOpenDesign();
    void escapingArchivesAreRefused_data();
    void escapingArchivesAreRefused();
    void exportThroughDialog();
    void exportThroughDialogNamesTheLinkItReplaces_data();
    void exportThroughDialogNamesTheLinkItReplaces();
    void dialogTemplateAndCancel();
    void failingRunKeepsFormerArchive();

private:
    bool createArchive(IDesign* design, const QString& path, TervalonCore::DesignItems items,
        bool overwrite = true, bool add = true);
    std::unique_ptr<ArchivingDesign> newDesign(const QString& name);
    QString packFolder(const QString& folder, const QString& archive);
    IDesign* open(const QString& archive, IDesignParser::DesignParserOption options = kSilent);
    QString extractedPath(const QString& base) const;

    // Lives for the whole run, unlike m_folder, because the session path is set once in
    // initTestCase() and points here.
    TestSupport::TemporaryFolder m_session;
    // Registered by address, so it must be taken out of the object manager before this test object
    // is destroyed; cleanupTestCase() does that.
    ArchiveDesignFactory m_factory;
    // Replaced for each test by init(), so paths and files of one test do not reach the next.
    std::unique_ptr<TestSupport::TemporaryFolder> m_folder;
    // Designs from newDesign() keep a plain pointer to this structure. They are locals of the test
    // functions and therefore gone when cleanup() resets it.
    std::unique_ptr<TervalonCore::DesignStructure> m_structure;
    // The plugin's root object. m_parser and m_tasks are interfaces of this same object, and calls
    // without an interface go to it by method name.
    QObject* m_plugin = nullptr;
    IDesignParser* m_parser = nullptr;
    Core::Interfaces::ITaskContainer* m_tasks = nullptr;
    // Guarded pointers, because a design may already have been deleted elsewhere; such an entry
    // reads as null, and deleting null does nothing.
    QList<QPointer<QObject>> m_opened;
};

void tst_DesignArchives::initTestCase()
{
    // Name and version show up in the first line of archive_info.txt, which
    // archivesAndRestoresDesign() compares with "Tervalon Workspace v2.2.0".
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.2.0"));
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(&m_factory));
    QVERIFY(TervalonCore::DesignManager::instance());
    // The loader is a local variable, but destroying it does not unload the library, so m_plugin
    // remains valid after this function.
    QPluginLoader loader(QStringLiteral(TRV_PLUGIN_OUTPUT_DIR "/libCommonParsers.so"));
    m_plugin = loader.instance();
    QVERIFY2(m_plugin, qPrintable(loader.errorString()));
    m_parser = qobject_cast<IDesignParser*>(m_plugin);
    m_tasks = qobject_cast<Core::Interfaces::ITaskContainer*>(m_plugin);
    // Both casts give null if the plugin does not offer the interface, and the tests use both
    // pointers without checking them again.
    QVERIFY(m_parser && m_tasks);
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(m_plugin));
}

void tst_DesignArchives::init()
{
    m_folder = std::make_unique<TestSupport::TemporaryFolder>();
    // Moves the standard folder for designs, and with it the place of extracted archives, into the
    // test's own folder. It is just named here, not created: several tests take its absence as
    // proof that nothing was extracted.
    TervalonCore::DesignManager::instance()->setStandardPath(
        TervalonCore::DesignManager::StandardPathDesigns,
        m_folder->filePath(QStringLiteral("designs")));
    // The execution style applies to the whole process. Tests that switch to the command line do
    // not switch back, so each test relies on this line for its graphical start.
    Core::Questions::setExecutionStyle(Core::Questions::GraphicalExecution);
    m_structure = std::make_unique<TervalonCore::DesignStructure>(QStringLiteral("archive.test"));
    // What an export makes of this list is pinned in archivesAndRestoresDesign(): "build.log" is
    // left out and "tool.exe" is packed.
    m_structure->setIgnoreList(QStringLiteral("*.log *.exe *.log"));
}

// Runs after each test, and existingDestination() also calls it by hand between its steps. After
// such a call m_structure is null while m_folder is kept, so the files stay but newDesign() would
// give its design no structure.
void tst_DesignArchives::cleanup()
{
    for (const QPointer<QObject>& object : std::as_const(m_opened)) {
        // The lock has to be released before the design is deleted, because the path of the locked
        // file is read from the design.
        if (auto* design = qobject_cast<IDesign*>(object.data()))
            Core::FileLocker(QStringLiteral("tvd.xml.lck")).unlockFile(design->designFilePath());
        delete object.data();
    }
    m_opened.clear();
    m_structure.reset();
}

void tst_DesignArchives::cleanupTestCase()
{
    // Both objects are registered as plain pointers, so they are removed while they still exist.
    Core::CorvexaCoreApplication::objectManager()->removeObject(m_plugin);
    Core::CorvexaCoreApplication::objectManager()->removeObject(&m_factory);
}

// Calls the plugin's createDesignArchive() through the meta-object system, as the plugin class
// itself is not known here. Returns true only if the method was found and reported success; a
// method that cannot be called is named in a warning, so it is not mistaken for a refused archive.
bool tst_DesignArchives::createArchive(
    IDesign* design, const QString& path, TervalonCore::DesignItems items, bool overwrite, bool add)
{
    bool result = false;
    // The arguments are matched by type name and position, so the names need their full namespaces
    // and the order must be that of the plugin's method. Otherwise invokeMethod() returns false
    // and result keeps its initial value.
    const bool invoked
        = QMetaObject::invokeMethod(m_plugin, "createDesignArchive", Qt::DirectConnection,
            Q_RETURN_ARG(bool, result), Q_ARG(TervalonCore::Interfaces::IDesign*, design),
            Q_ARG(QString, path), Q_ARG(TervalonCore::DesignItems, items), Q_ARG(bool, false),
            Q_ARG(bool, overwrite), Q_ARG(bool, add), Q_ARG(bool, true));
    if (!invoked)
        qWarning("createDesignArchive could not be invoked");
    return invoked && result;
}

// Makes a design with a known identity and four source files in "work". Later checks depend on
// these values: author, description and type reappear in archive_info.txt, and the marker shows
// after a restore that the right content came back.
std::unique_ptr<ArchivingDesign> tst_DesignArchives::newDesign(const QString& name)
{
    auto design = std::make_unique<ArchivingDesign>();
    design->name = name;
    design->marker = QStringLiteral("marker of ") + name;
    design->typeName = QStringLiteral("Fake Design");
    design->author = QStringLiteral("ada");
    design->description = QStringLiteral("Filter bank");
    // Major 2 and minor 7 are written "2.007" in file associations and descriptors, with the minor
    // part padded to three digits.
    design->major = 2;
    design->minor = 7;
    design->workingFolder_ = m_folder->filePath(QStringLiteral("work"));
    QDir().mkpath(design->workingFolder_);
    design->structure = m_structure.get();
    // One file for each case of the ignore rules: an ordinary source, a log that the list
    // excludes, an .exe that is kept, and a lock file that must stay out although the list does
    // not name it.
    design->sources = { m_folder->writeFile(QStringLiteral("work/top.vhd"), "entity top;\n"),
        m_folder->writeFile(QStringLiteral("work/build.log"), "log\n"),
        m_folder->writeFile(QStringLiteral("work/tool.exe"), "MZ\n"),
        m_folder->writeFile(QStringLiteral("work/top.tvd.xml.lck"), "pid=1\n") };
    return design;
}

// Packs the contents of a folder for import tests, without going through the plugin's export.
// Returns the archive's path, or an empty string on failure.
QString tst_DesignArchives::packFolder(const QString& folder, const QString& archive)
{
    TervalonCore::Zipper zipper;
    return zipper.zipFolder(folder + QStringLiteral("/*"), archive) ? archive : QString();
}

// Imports an archive and returns the opened design, or null if the import failed or was cancelled.
// SkipLockCheck is added to whatever is passed, so open(archive, {}) differs from the default just
// in allowing the wizard and its questions.
IDesign* tst_DesignArchives::open(const QString& archive, IDesignParser::DesignParserOption options)
{
    IDesign* design = m_parser->parseDesignFromFile(archive, kArchiveFormat,
        TervalonCore::AllDesignItems, options | IDesignParser::SkipLockCheck, nullptr);
    // Handing the design to m_opened makes cleanup() responsible for it; a test must not delete it
    // itself.
    if (design)
        m_opened << design->objectBase();
    return design;
}

// The folder an import chooses by itself: base is the archive's file name without its suffix,
// followed by "_2", "_3" and so on where a test expects the plain name to be taken.
QString tst_DesignArchives::extractedPath(const QString& base) const
{
    return m_folder->filePath(QStringLiteral("designs/ExtractedArchives/") + base);
}

void tst_DesignArchives::archivesAndRestoresDesign()
{
    // The round trip: the export is checked first by the archive's entries, what it left in the
    // output folder, the file added to the design and the task's result. Then the archive is
    // imported and its files are compared again.
    std::unique_ptr<ArchivingDesign> design = newDesign(QStringLiteral("filter"));
    const QString archive = m_folder->filePath(QStringLiteral("out/demo.zip"));
    QVERIFY(createArchive(design.get(), archive, TervalonCore::AllDesignItems));

    // The design file, the two text files and the files the ignore list
    // keeps: logs and lock files stay out, "*.exe" does not.
    QCOMPARE(archiveEntries(archive),
        QStringList({ "archive_info.txt", "filter.tvd.xml", "folder_structure_overview.txt",
            "tool.exe", "top.vhd" }));
    // The design must be marked busy while its files are copied and be free again afterwards.
    QVERIFY(design->busyWhileLocalizing && !design->isBusy());

    // The copy was made in a folder of the run's own beside the output, gone now.
    QCOMPARE(
        QFileInfo(design->localizedTo).absolutePath(), m_folder->filePath(QStringLiteral("out")));
    // The list also proves that no temporary folder or half-finished archive stays beside the
    // output.
    QCOMPARE(entriesOf(m_folder->filePath(QStringLiteral("out"))), QStringList({ "demo.zip" }));

    // The archive became a file of the design that later archives leave out.
    QCOMPARE(int(design->added.size()), 1);
    TervalonCore::DesignFile* file = design->added.front().get();
    QCOMPARE(file->actualFilePath(), archive);
    QCOMPARE(Core::ObjectManager::getSharedProperty(file, QStringLiteral("Exclude From Archives"))
                 .value()
                 .toBool(),
        true);
    QCOMPARE(file->versionAssociation(), QStringLiteral("2.007"));
    // The task is found by its fixed name "Archiving", while its display name changes to include
    // the design being archived.
    auto* archiving
        = qobject_cast<Core::Task*>(m_tasks->findTask(QStringLiteral("Archiving"))->objectBase());
    QCOMPARE(archiving->result(), Core::Interfaces::ITask::TaskSuccessful);
    QCOMPARE(archiving->displayName(), QStringLiteral("Archiving Design: filter"));
    QVERIFY(taskMessages(archiving, Logging::Logger::Info)
                .contains(QStringLiteral("Successfully created design archive at: ") + archive));

    // Restored into a new place, it opens as the same design.
    IDesign* restored = open(archive);
    QVERIFY(restored);
    const QString destination = extractedPath(QStringLiteral("demo"));
    QCOMPARE(restored->designFilePath(), destination + QStringLiteral("/filter.tvd.xml"));
    // The cast holds because ArchiveDesignFactory creates this class for the type stored in the
    // archive.
    QCOMPARE(static_cast<ArchiveMarkerDesign*>(restored)->marker, QStringLiteral("marker of filter"));
    QCOMPARE(entriesOf(destination),
        QStringList({ "archive_info.txt", "filter.tvd.xml", "folder_structure_overview.txt",
            "tool.exe", "top.vhd" }));
    // The import extracts through a temporary folder; finding nothing but "demo" shows that it was
    // removed.
    QCOMPARE(entriesOf(m_folder->filePath(QStringLiteral("designs/ExtractedArchives"))),
        QStringList({ "demo" }));

    const QString info = QString::fromUtf8(
        TestSupport::readFile(destination + QStringLiteral("/archive_info.txt")));
    const QStringList lines = info.split(QStringLiteral("\r\n"));
    // Two lines checked one by one plus the seven compared below make nine. As split() keeps empty
    // parts, the count also shows that the text does not end with a line break.
    QCOMPARE(lines.size(), 9);
    // The line goes on with the time of creation, so just its beginning can be compared.
    QVERIFY2(lines[0].startsWith(
                 QStringLiteral("This archive was created using Tervalon Workspace v2.2.0 at ")),
        qPrintable(lines[0]));
    QCOMPARE(lines[1],
        QStringLiteral("Created By: ") + TervalonCore::DesignManager::instance()->defaultAuthor());
    QCOMPARE(lines.mid(2),
        QStringList({ "", "Design Name: filter", "Design Type: Fake Design", "Design Author: ada",
            "Design Description: Filter bank", "",
            "See \"folder_structure_overview.txt\" for more information about this "
            "archive." }));
    const QString overview = QString::fromUtf8(
        TestSupport::readFile(destination + QStringLiteral("/folder_structure_overview.txt")));
    QVERIFY2(
        overview.startsWith(QStringLiteral("Folder Structure Overview\r\n")), qPrintable(overview));
    QVERIFY(overview.contains(QStringLiteral("\r\nFor design structure: archive.test ")));
}

void tst_DesignArchives::localizeOptionsAndFailedLocalization_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("options");
    // Each row pairs the items asked for with the exact option value that the export must pass to
    // localizeDesign(). Going down the table, the options lose bits and gain none.
    QTest::newRow("everything") << 0xFF << 0x361B;
    QTest::newRow("files only") << 0x01 << 0x201B;
    QTest::newRow("nothing") << 0x00 << 0x2001;
}

void tst_DesignArchives::localizeOptionsAndFailedLocalization()
{
    QFETCH(int, items);
    QFETCH(int, options);
    std::unique_ptr<ArchivingDesign> design = newDesign(QStringLiteral("filter"));
    // Makes the copy fail after its arguments were recorded, so each row checks the options and,
    // at the same time, how an export ends when the design cannot be localized.
    design->localizes = false;
    const QString archive = m_folder->filePath(QStringLiteral("out/demo.zip"));
    QVERIFY(!createArchive(design.get(), archive, TervalonCore::DesignItems(items)));
    QCOMPARE(design->localizedOptions, options);
    // The items must reach the design as they were asked for, not merged into the options.
    QCOMPARE(design->localizedItems, items);
    QVERIFY(!design->isBusy());
    QVERIFY(design->added.empty());
    // Neither an archive nor the folder of the failed copy may remain.
    QCOMPARE(entriesOf(m_folder->filePath(QStringLiteral("out"))), QStringList());
    auto* archiving
        = qobject_cast<Core::Task*>(m_tasks->findTask(QStringLiteral("Archiving"))->objectBase());
    QCOMPARE(archiving->result(), Core::Interfaces::ITask::TaskFailed);
    QVERIFY(taskMessages(archiving, Logging::Logger::Error)
                .contains(QStringLiteral(
                    "Failed to localize design to destination path. Archiving will fail.")));
}

void tst_DesignArchives::refusedOutputs()
{
    // Two outputs are refused here, one for its name and one for what stands in its place. In both
    // cases localizedOptions must still be -1, which shows that the design was not copied first.
    std::unique_ptr<ArchivingDesign> design = newDesign(QStringLiteral("filter"));
    AppLog log;
    // The whole suffix names the kind: "rev2.zip" is none.
    const QString odd = m_folder->filePath(QStringLiteral("out/demo.rev2.zip"));
    QVERIFY(!createArchive(design.get(), odd, TervalonCore::AllDesignItems));
    QCOMPARE(log.errors,
        QStringList(QStringLiteral("Cannot parse design \"filter\" to output path. Archive type "
                                   "not supported: ")
            + odd));
    QCOMPARE(design->localizedOptions, -1);
    // The refusal comes so early that not even the output folder is created.
    QVERIFY(!QFileInfo::exists(m_folder->filePath(QStringLiteral("out"))));

    // An old archive that cannot be removed is not packed into.
    const QString blocked = m_folder->filePath(QStringLiteral("out/demo.zip"));
    // Puts a folder with a file in it at the archive's path, which cannot be removed the way a
    // file can.
    m_folder->writeFile(QStringLiteral("out/demo.zip/keep.txt"), "keep\n");
    QVERIFY(!createArchive(design.get(), blocked, TervalonCore::AllDesignItems));
    QCOMPARE(design->localizedOptions, -1);
    QCOMPARE(entriesOf(blocked), QStringList({ "keep.txt" }));
    // The list collects since the start of the test, so the message of this second refusal is the
    // last one.
    QVERIFY(log.priorities.last().startsWith(
        QStringLiteral("Design Archive Parser: Failed to remove design "
                       "archive at ")
        + blocked));
}

void tst_DesignArchives::existingOutputIsReplacedOrKept()
{
    std::unique_ptr<ArchivingDesign> design = newDesign(QStringLiteral("filter"));
    const QString archive = m_folder->writeFile(QStringLiteral("out/demo.zip"), "old archive");

    // From the command line the question takes its default: nothing is replaced.
    Core::Questions::setExecutionStyle(Core::Questions::CommandLineExecution);
    {
        // Has a scope of its own, so that the questions recorded here do not count in the
        // graphical part below.
        TestSupport::ScriptedAnswers answers;
        QVERIFY(!createArchive(design.get(), archive, TervalonCore::AllDesignItems, false));
        QCOMPARE(answers.askedTitles(), QStringList({ "Design Archiving Plugin" }));
        QCOMPARE(TestSupport::readFile(archive), QByteArray("old archive"));
    }
    // Graphical, the user agrees.
    Core::Questions::setExecutionStyle(Core::Questions::GraphicalExecution);
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Yes);
    QVERIFY(createArchive(design.get(), archive, TervalonCore::AllDesignItems, false));
    QVERIFY(archiveEntries(archive).contains(QStringLiteral("filter.tvd.xml")));

    // The export with a path replaces the file without a question.
    QVERIFY(m_parser->parseDesignToFile(
        design.get(), archive, kArchiveFormat, TervalonCore::AllDesignItems, {}, nullptr));
    // Still the one question from the graphical createArchive() call: the export with a path added
    // none.
    QCOMPARE(answers.records().size(), 1);
}

void tst_DesignArchives::exportReplacesExistingArchive_data()
{
    QTest::addColumn<bool>("commandLine");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<int>("questions");
    // NoButton stands for no scripted answer, so a question that is asked falls to its default.
    // The last row shows that this default keeps the old archive.
    QTest::newRow("command line: replaced unasked")
        << true << int(QMessageBox::NoButton) << true << 0;
    QTest::newRow("graphical: yes") << false << int(QMessageBox::Yes) << true << 1;
    QTest::newRow("graphical: no") << false << int(QMessageBox::No) << false << 1;
    QTest::newRow("graphical: default") << false << int(QMessageBox::NoButton) << false << 1;
}

void tst_DesignArchives::exportReplacesExistingArchive()
{
    QFETCH(bool, commandLine);
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    QFETCH(int, questions);
    std::unique_ptr<ArchivingDesign> design = newDesign(QStringLiteral("filter"));
    // Goes to the plugin's exportDesignArchive() directly, with a request that sets nothing but
    // the destination.
    Plugins::DesignArchiveRequest request;
    request.destinationFilePath
        = m_folder->writeFile(QStringLiteral("out/proj.zip"), "old archive");
    Core::Questions::setExecutionStyle(
        commandLine ? Core::Questions::CommandLineExecution : Core::Questions::GraphicalExecution);
    TestSupport::ScriptedAnswers answers;
    if (answer != QMessageBox::NoButton)
        answers.answerButton(QMessageBox::StandardButton(answer));
    // Receives the plugin's return value; QVERIFY below checks just that the method could be
    // called.
    bool result = false;
    QVERIFY(QMetaObject::invokeMethod(m_plugin, "exportDesignArchive", Qt::DirectConnection,
        Q_RETURN_ARG(bool, result), Q_ARG(TervalonCore::Interfaces::IDesign*, design.get()),
        Q_ARG(Plugins::DesignArchiveRequest, request), Q_ARG(Core::Interfaces::ITask*, nullptr)));
    QCOMPARE(result, replaced);
    QCOMPARE(answers.records().size(), questions);
    // The title differs from that of createDesignArchive(), whose question is asked as "Design
    // Archiving Plugin".
    if (questions)
        QCOMPARE(answers.askedTitles(), QStringList({ "Design Archive Parser" }));
    // The file must hold its old bytes exactly when no replacement was expected, so one comparison
    // covers both kinds of rows.
    QCOMPARE(TestSupport::readFile(request.destinationFilePath) == "old archive", !replaced);
    // A declined replacement must end the export before the design is copied; -1 shows that it
    // did.
    QCOMPARE(design->localizedOptions != -1, replaced);
}

void tst_DesignArchives::exportNeverWritesThroughALink_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("replaced");
    // Links planted in the output folder "out", pointing to a file of
    // someone else's in "victim" (or to a name there that is still free).
    QTest::newRow("archive links to a file") << "proj.zip" << "notes.txt" << true;
    // With a free name nothing could be overwritten, but writing through the link would create
    // "victim/new.zip", which the listing of "victim" would show.
    QTest::newRow("archive links to a free name") << "proj.zip" << "new.zip" << true;
    QTest::newRow("descriptor links to a file") << "proj.tva.xml" << "notes.txt" << true;
    // In the packing rows the link stands at a name the export uses just while it packs, so
    // replaced is false: the export has to pick another name and leave the link there.
    QTest::newRow("packing name links to a free name") << ".proj-packing0.zip" << "new.zip" << false;
    QTest::newRow("packing name links to a file") << ".proj-packing0.zip" << "notes.txt" << false;
}

void tst_DesignArchives::exportNeverWritesThroughALink()
{
    QFETCH(QString, link);
    QFETCH(QString, target);
    QFETCH(bool, replaced);
    std::unique_ptr<ArchivingDesign> design = newDesign(QStringLiteral("filter"));
    const QString notes = m_folder->writeFile(QStringLiteral("victim/notes.txt"), "the user's notes\n");
    const QString targetPath = m_folder->filePath(QStringLiteral("victim/") + target);
    const QString linkPath = m_folder->filePath(QStringLiteral("out/") + link);
    QVERIFY(QDir().mkpath(m_folder->filePath(QStringLiteral("out"))));
    // The link is relative to its own folder "out", while targetPath is the same place as an
    // absolute path, the form that QFile::symLinkTarget() returns.
    QVERIFY(QFile::link(QStringLiteral("../victim/") + target, linkPath));

    Plugins::DesignArchiveRequest request;
    request.destinationFilePath = m_folder->filePath(QStringLiteral("out/proj.zip"));
    // An example gets a descriptor file beside the archive, which the row with the link at
    // "proj.tva.xml" needs.
    request.archiveType = QStringLiteral("Design Example");
    // Here the command line replaces an existing output without asking, so no answers have to be
    // scripted.
    Core::Questions::setExecutionStyle(Core::Questions::CommandLineExecution);
    Core::Task caller(QStringLiteral("Caller"));
    AppLog log;
    bool result = false;
    QVERIFY(QMetaObject::invokeMethod(m_plugin, "exportDesignArchive", Qt::DirectConnection,
        Q_RETURN_ARG(bool, result), Q_ARG(TervalonCore::Interfaces::IDesign*, design.get()),
        Q_ARG(Plugins::DesignArchiveRequest, request), Q_ARG(Core::Interfaces::ITask*, &caller)));
    QVERIFY2(result, qPrintable(log.errors.join(QLatin1Char('\n'))));

    // What the link points to stays as it was, and nothing is made there.
    QCOMPARE(TestSupport::readFile(notes), QByteArray("the user's notes\n"));
    QCOMPARE(entriesOf(m_folder->filePath(QStringLiteral("victim"))), QStringList({ "notes.txt" }));
    // Holds for the packing rows too: the archive itself must be a real file and not a link moved
    // into place.
    QVERIFY(!QFileInfo(request.destinationFilePath).isSymLink());
    QVERIFY(archiveEntries(request.destinationFilePath).contains(QStringLiteral("filter.tvd.xml")));
    ArchivedDesignDescriptor descriptor;
    QVERIFY(descriptor.loadFromFile(m_folder->filePath(QStringLiteral("out/proj.tva.xml"))));
    // The descriptor stores the bare file name, so it refers to the archive in its own folder.
    QCOMPARE(descriptor.path(), QStringLiteral("proj.zip"));

    // A link at a name the export writes is replaced and named; one at a
    // name it would only have used for a while is passed over and stays.
    const QString note = QStringLiteral("Replaced the symbolic link %1 (to %2) by the new file; %2 stays as it was.")
                             .arg(linkPath, targetPath);
    auto* archiving = qobject_cast<Core::Task*>(m_tasks->findTask(QStringLiteral("Archiving"))->objectBase());
    // The note may arrive in the application log, the caller's task or the archiving task. The
    // test asks whether it is in at least one of them for the rows that replace a link, and in
    // none for the others.
    QCOMPARE((log.infos + taskMessages(&caller, Logging::Logger::Info) + taskMessages(archiving, Logging::Logger::Info))
                 .contains(note),
             replaced);
    QCOMPARE(QFileInfo(linkPath).isSymLink(), !replaced);
    if (!replaced)
        QCOMPARE(QFile::symLinkTarget(linkPath), targetPath);
}

void tst_DesignArchives::templateDescriptorThroughArchive()
{
    std::unique_ptr<ArchivingDesign> design = newDesign(QStringLiteral("filter"));
    Plugins::DesignArchiveRequest request;
    request.destinationFilePath = m_folder->filePath(QStringLiteral("out/proj.zip"));
    // The type makes the export write a descriptor beside the archive, filled from the parameters
    // below, and later decides which wizard the import shows.
    request.archiveType = QStringLiteral("Design Template");
    request.parameterName = QStringLiteral("FIR template");
    request.parameterVersion = QStringLiteral("1.0");
    request.parameterCategory = QStringLiteral("DSP::Filters");
    request.parameterSummary = QStringLiteral("A FIR filter");
    request.parameterTags = QStringList({ "dsp", "fir" });
    Core::Task caller(QStringLiteral("Caller"));
    bool result = false;
    QVERIFY(QMetaObject::invokeMethod(m_plugin, "exportDesignArchive", Qt::DirectConnection,
        Q_RETURN_ARG(bool, result), Q_ARG(TervalonCore::Interfaces::IDesign*, design.get()),
        Q_ARG(Plugins::DesignArchiveRequest, request), Q_ARG(Core::Interfaces::ITask*, &caller)));
    QVERIFY(result);
    const QString descriptorFile = m_folder->filePath(QStringLiteral("out/proj.tva.xml"));
    ArchivedDesignDescriptor descriptor;
    QVERIFY(descriptor.loadFromFile(descriptorFile));
    QCOMPARE(descriptor.type(), ArchivedDesignDescriptor::ArchiveTemplate);
    QCOMPARE(descriptor.path(), QStringLiteral("proj.zip"));
    QCOMPARE(descriptor.archiveName(), QStringLiteral("FIR template"));
    QCOMPARE(descriptor.tags(), QStringList({ "dsp", "fir" }));
    // The caller's task gets the message too, not just the plugin's own task.
    QVERIFY(taskMessages(&caller, Logging::Logger::Info)
                .contains(QStringLiteral("Successfully created archive descriptor file at: ")
                    + descriptorFile));

    // Opened, the descriptor makes it a template: the wizard asks for the new
    // identity and the extracted design takes it.
    struct Case
    {
        QString version;
        int major;
        int minor;
    };
    // A version of two numbers is taken over. "2" and "2.5.1" have another form, so the design
    // keeps the 1.3 that importXml() gave it.
    for (const Case& c : { Case { "2.5", 2, 5 }, Case { "2", 1, 3 }, Case { "2.5.1", 1, 3 } }) {
        // Each case gets a target folder of its own, so no question about a folder that is not
        // empty comes up.
        const QString target = m_folder->filePath(QStringLiteral("new/") + c.version);
        WizardScript script([&](ArchiveOpenWizard* wizard) {
            // A template must offer all five fields. If one is hidden the script cancels, open()
            // returns null and the check after it reports the version that was tried.
            for (const char* field :
                { "vendorEdit", "libraryEdit", "nameEdit", "versionEdit", "workingFolderEdit" })
                if (wizard->findChild<QLineEdit*>(QLatin1String(field))->isHidden())
                    return false;
            wizard->setIdentity(QStringLiteral("Ostrel"), QStringLiteral("dsp"),
                QStringLiteral("fir16"), c.version);
            wizard->setWorkingFolderPath(target);
            return true;
        });
        // SilentParsing is left out on purpose, since a silent import would not show the wizard.
        auto* opened = static_cast<ArchiveMarkerDesign*>(
            open(request.destinationFilePath, IDesignParser::SkipLockCheck));
        QVERIFY2(opened, qPrintable(c.version));
        QCOMPARE(script.title, QStringLiteral("Create Design From Template"));
        QCOMPARE(opened->designFilePath(), target + QStringLiteral("/filter.tvd.xml"));
        QCOMPARE(opened->designVendor(), QStringLiteral("Ostrel"));
        QCOMPARE(opened->designLibrary(), QStringLiteral("dsp"));
        QCOMPARE(opened->designName(), QStringLiteral("fir16"));
        QCOMPARE(opened->major, c.major);
        QCOMPARE(opened->minor, c.minor);
    }
}

void tst_DesignArchives::exampleDescriptorAndBackup()
{
    std::unique_ptr<ArchivingDesign> design = newDesign(QStringLiteral("filter"));
    Plugins::DesignArchiveRequest request;
    bool result = false;
    const QList<QPair<QString, QString>> archives { { "Backup", "backup.7z" },
        { "Design Example", "example.7z" } };
    // The request is used again for both archives, so after the loop it names "example.7z", which
    // is the one opened below.
    for (const auto& [type, name] : archives) {
        request.destinationFilePath = m_folder->filePath(QStringLiteral("out/") + name);
        request.archiveType = type;
        QVERIFY(QMetaObject::invokeMethod(m_plugin, "exportDesignArchive", Qt::DirectConnection,
            Q_RETURN_ARG(bool, result), Q_ARG(TervalonCore::Interfaces::IDesign*, design.get()),
            Q_ARG(Plugins::DesignArchiveRequest, request),
            Q_ARG(Core::Interfaces::ITask*, nullptr)));
        QVERIFY(result);
    }
    // The backup has no descriptor, the example has one.
    QCOMPARE(entriesOf(m_folder->filePath(QStringLiteral("out"))),
        QStringList({ "backup.7z", "example.7z", "example.tva.xml" }));

    // The example opens through its own wizard, which shows the listing and
    // asks only for the folder.
    WizardScript script([](ArchiveOpenWizard* wizard) {
        // For an example the name is not asked for, and the listing must already show the content
        // before anything is extracted. If either fails, the script cancels and open() returns
        // null.
        return wizard->findChild<QLineEdit*>(QStringLiteral("nameEdit"))->isHidden()
            && wizard->listing().contains(QStringLiteral("filter.tvd.xml"));
    });
    IDesign* opened = open(request.destinationFilePath, IDesignParser::SkipLockCheck);
    QVERIFY(opened);
    QCOMPARE(script.title, QStringLiteral("Open Design Example"));
    QCOMPARE(opened->designFilePath(), extractedPath(QStringLiteral("example/filter.tvd.xml")));
}

void tst_DesignArchives::contentRoot_data()
{
    // An empty designFile means that no design may be opened, and landed lists what must stand
    // directly in the extraction folder.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("designFile");
    QTest::addColumn<QStringList>("landed");

    // A single folder around everything is left out: "proj/proj.tvd.xml" lands as "proj.tvd.xml",
    // and "src" stands beside it.
    QTest::newRow("one folder") << QStringList({ "proj/proj.tvd.xml", "proj/src/a.vhd" })
                                << "proj.tvd.xml" << QStringList({ "proj.tvd.xml", "src" });
    QTest::newRow("file beside folders")
        << QStringList({ "proj.tvd.xml", "src/a.vhd", "doc/a.txt" }) << "proj.tvd.xml"
        << QStringList({ "doc", "proj.tvd.xml", "src" });
    // With two folders at the top neither is stripped, and the design file inside "a" is not taken
    // as the archive's design.
    QTest::newRow("several folders")
        << QStringList({ "a/proj.tvd.xml", "b/b.vhd" }) << QString() << QStringList({ "a", "b" });
    // Two design files at the top leave open which one is meant, so none is opened and both stay
    // extracted.
    QTest::newRow("two design files") << QStringList({ "one.tvd.xml", "two.tvd.xml" }) << QString()
                                      << QStringList({ "one.tvd.xml", "two.tvd.xml" });
}

void tst_DesignArchives::contentRoot()
{
    QFETCH(QStringList, files);
    QFETCH(QString, designFile);
    QFETCH(QStringList, landed);
    // The content is the same kind of design file for each name; what decides the case is where
    // the files stand.
    for (const QString& file : files)
        m_folder->writeFile(QStringLiteral("src/") + file, designFileText(file).toUtf8());
    const QString archive = packFolder(
        m_folder->filePath(QStringLiteral("src")), m_folder->filePath(QStringLiteral("proj.zip")));
    QVERIFY(!archive.isEmpty());

    AppLog log;
    IDesign* design = open(archive);
    const QString destination = extractedPath(QStringLiteral("proj"));
    QCOMPARE(entriesOf(destination), landed);
    // Holds with and without a design: the temporary folder is gone and the extracted files are
    // kept.
    QCOMPARE(entriesOf(m_folder->filePath(QStringLiteral("designs/ExtractedArchives"))),
        QStringList({ "proj" }));
    if (designFile.isEmpty()) {
        QVERIFY(!design);
        QCOMPARE(log.priorities,
            QStringList(QStringLiteral("Extracted archive did not contain a design file. The "
                                       "extracted contents will be left in the output folder: ")
                + destination));
    } else {
        QVERIFY(design);
        QCOMPARE(design->designFilePath(), destination + QLatin1Char('/') + designFile);
    }
}

void tst_DesignArchives::existingDestination()
{
    // The steps below share one destination folder and build on what the step before left in it,
    // so their order matters. It starts with the user's "mine.txt" and ends with just the
    // extracted design.
    m_folder->writeFile(
        QStringLiteral("src/proj.tvd.xml"), designFileText(QStringLiteral("packed")).toUtf8());
    const QString archive = packFolder(
        m_folder->filePath(QStringLiteral("src")), m_folder->filePath(QStringLiteral("proj.zip")));
    const QString destination = extractedPath(QStringLiteral("proj"));
    const QString other = m_folder->filePath(QStringLiteral("other"));
    const QString user
        = m_folder->writeFile(QStringLiteral("designs/ExtractedArchives/proj/mine.txt"), "mine\n");
    // A folder of the user's that happens to carry the temporary name survives.
    const QString lookalike = m_folder->writeFile(
        QStringLiteral("designs/ExtractedArchives/proj_temp/keep.txt"), "keep\n");

    // From the command line: the folder keeps what it holds and the archive
    // gets a folder of its own.
    Core::Questions::setExecutionStyle(Core::Questions::CommandLineExecution);
    {
        // No wizard is scripted yet: on the command line the import finishes without one, even
        // though the options do not ask for silence.
        IDesign* design = open(archive, {});
        QVERIFY(design);
        QCOMPARE(design->designFilePath(), extractedPath(QStringLiteral("proj_2/proj.tvd.xml")));
        QCOMPARE(entriesOf(destination), QStringList({ "mine.txt" }));
    }
    // Unlocks and deletes the design opened so far, so the next step does not start with the same
    // design still open. The files in m_folder stay.
    cleanup();
    // In the wizard the user picks the folder that is not empty: asked.
    Core::Questions::setExecutionStyle(Core::Questions::GraphicalExecution);
    // Stays active to the end of the function, so each import below goes to the occupied folder
    // and reaches the question about it.
    WizardScript finish([destination](ArchiveOpenWizard* wizard) {
        wizard->setWorkingFolderPath(destination);
        return true;
    });
    {
        // Cancel in the question: nothing is extracted.
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::Cancel);
        QVERIFY(!open(archive, {}));
        QCOMPARE(answers.askedTitles(), QStringList({ "Archive Output Directory Not Empty" }));
    }
    {
        // Another folder asked for, but none chosen: nothing is extracted.
        TestSupport::ScriptedAnswers answers;
        // The buttons are chosen by index: 1 empties the folder and 2 asks for another one, while
        // 0, used in extractionNeverFollowsALink(), takes the folder as it is. answerCancel() then
        // closes the request for a folder.
        answers.answerCustomButton(2).answerCancel();
        QVERIFY(!open(archive, {}));
        QVERIFY(!QFileInfo::exists(other));
    }
    {
        // Another folder chosen: extracted and opened there.
        TestSupport::ScriptedAnswers answers;
        answers.answerCustomButton(2).answerText(other);
        IDesign* design = open(archive, {});
        QVERIFY(design);
        QCOMPARE(design->designFilePath(), other + QStringLiteral("/proj.tvd.xml"));
    }
    cleanup();
    {
        // Not while a design file there is held: the folder stays whole.
        const QString held = m_folder->writeFile(
            QStringLiteral("designs/ExtractedArchives/proj/Held.tvd.xml"), "<design/>\n");
        // Uses the same lock suffix as cleanup(), so that the import recognises the file as a held
        // design file.
        const Core::FileLocker locker(QStringLiteral("tvd.xml.lck"));
        QVERIFY(locker.lockFile(held));
        TestSupport::ScriptedAnswers answers;
        answers.answerCustomButton(1);
        QVERIFY(!open(archive, {}));
        // The refusal takes the place of the "Delete Files?" question, so the user is not asked to
        // confirm something that cannot be done.
        QCOMPARE(answers.askedTitles(),
            QStringList({ "Archive Output Directory Not Empty", "Folder Not Emptied" }));
        QVERIFY(answers.records().last().question.text.contains(QStringLiteral("which this program holds")));
        // The lock file itself does not appear, because entriesOf() leaves out names ending in
        // ".lck".
        QCOMPARE(entriesOf(destination), QStringList({ "Held.tvd.xml", "mine.txt" }));
        // The held file has to go again, since the next step counts on "mine.txt" being the
        // folder's one file.
        QVERIFY(locker.unlockFile(held));
        QVERIFY(QFile::remove(held));
    }
    {
        // Emptying first, declined when the user sees what goes: the folder
        // stays whole and nothing is extracted.
        TestSupport::ScriptedAnswers answers;
        answers.answerCustomButton(1).answerButton(QMessageBox::No);
        QVERIFY(!open(archive, {}));
        QCOMPARE(answers.askedTitles(), QStringList({ "Archive Output Directory Not Empty", "Delete Files?" }));
        // The question has to give the number of files and their paths, so that the user can see
        // what would be lost.
        QVERIFY(answers.records().last().question.text.contains(
            QStringLiteral("1 file, ") + QDir::toNativeSeparators(destination + QStringLiteral("/mine.txt"))));
        QCOMPARE(entriesOf(destination), QStringList({ "mine.txt" }));
    }
    {
        // Emptied first: the user's file goes, as chosen.
        TestSupport::ScriptedAnswers answers;
        answers.answerCustomButton(1).answerButton(QMessageBox::Yes);
        QVERIFY(open(archive, {}));
        QCOMPARE(entriesOf(destination), QStringList({ "proj.tvd.xml" }));
    }
    QCOMPARE(TestSupport::readFile(lookalike), QByteArray("keep\n"));
    // "proj_2" remains from the command line step, and "proj_temp" is the user's own folder that
    // merely looks temporary.
    QCOMPARE(entriesOf(m_folder->filePath(QStringLiteral("designs/ExtractedArchives"))),
        QStringList({ "proj", "proj_2", "proj_temp" }));
}

// Archives of one name (releases of one design, each in its own folder) and
// the same archive opened again: each extraction gets a folder of its own, so
// the files of an earlier one, edited since, stay as the user left them.
void tst_DesignArchives::earlierExtractionsAreKept()
{
    QStringList archives;
    // Both archives are called "rel.7z" and differ just in their folders, "out 1.0" and "out 2.0".
    // They therefore compete for the same extraction folder "rel".
    for (const char* release : { "1.0", "2.0" }) {
        const QString folder = m_folder->filePath(QStringLiteral("release ") + QLatin1String(release));
        m_folder->writeFile(QStringLiteral("release %1/rel.tvd.xml").arg(QLatin1String(release)),
            designFileText(QStringLiteral("release ") + QLatin1String(release)).toUtf8());
        m_folder->writeFile(QStringLiteral("release %1/src/top.vhd").arg(QLatin1String(release)),
            QByteArray("-- release ") + release + "\n");
        const QString archive = m_folder->filePath(QStringLiteral("out %1/rel.7z").arg(QLatin1String(release)));
        QVERIFY(QDir().mkpath(QFileInfo(archive).path()));
        archives << packFolder(folder, archive);
        QVERIFY(!archives.last().isEmpty());
    }
    const QString first = extractedPath(QStringLiteral("rel"));
    auto* opened = dynamic_cast<ArchiveMarkerDesign*>(open(archives.at(0)));
    QVERIFY(opened);
    QCOMPARE(opened->designFilePath(), first + QStringLiteral("/rel.tvd.xml"));
    // Plays the user's edit in the first extraction; the comparison near the end shows whether a
    // later import wrote over it.
    m_folder->writeFile(QStringLiteral("designs/ExtractedArchives/rel/src/top.vhd"), "-- my edit\n");

    // Silent, from the command line and through the wizard: never over the edit.
    Core::Questions::setExecutionStyle(Core::Questions::CommandLineExecution);
    // "rel" exists, so this import has to move on to "rel_2", and the marker proves that the
    // second release was opened.
    opened = dynamic_cast<ArchiveMarkerDesign*>(open(archives.at(1), {}));
    QVERIFY(opened);
    QCOMPARE(opened->marker, QStringLiteral("release 2.0"));
    QCOMPARE(opened->designFilePath(), extractedPath(QStringLiteral("rel_2/rel.tvd.xml")));
    Core::Questions::setExecutionStyle(Core::Questions::GraphicalExecution);
    QString offered;
    WizardScript finish([&offered](ArchiveOpenWizard* wizard) {
        offered = wizard->workingFolderPath();
        return true;
    });
    // "Ask Me" (the wizard's default) asks about the folder that is there,
    // and offers a new folder beside it as the default answer.
    TestSupport::ScriptedAnswers answers;
    // No answer was scripted, so the question takes its default and the first archive is extracted
    // a second time, now into "rel_3".
    opened = dynamic_cast<ArchiveMarkerDesign*>(open(archives.at(0), {}));
    QVERIFY(opened);
    // The wizard still proposes the plain folder; the new name comes up just in the question that
    // follows.
    QCOMPARE(offered, first);
    QCOMPARE(answers.askedTitles(), QStringList({ "Archive Output Directory Not Empty" }));
    const Core::Question asked = answers.records().first().question;
    QVERIFY2(asked.text.contains(extractedPath(QStringLiteral("rel_3"))), qPrintable(asked.text));
    // The blanks at both ends belong to the caption, so the comparison needs them.
    QCOMPARE(asked.customButtons.value(asked.defaultCustomButton), QStringLiteral(" Extract Into New Folder "));
    QCOMPARE(opened->designFilePath(), extractedPath(QStringLiteral("rel_3/rel.tvd.xml")));

    // Each of the three folders must hold its own text, which shows that no import touched the
    // folder of another.
    QCOMPARE(TestSupport::readFile(first + QStringLiteral("/src/top.vhd")), QByteArray("-- my edit\n"));
    QCOMPARE(TestSupport::readFile(extractedPath(QStringLiteral("rel_2/src/top.vhd"))),
        QByteArray("-- release 2.0\n"));
    QCOMPARE(TestSupport::readFile(extractedPath(QStringLiteral("rel_3/src/top.vhd"))),
        QByteArray("-- release 1.0\n"));
}

// A link in the folder of an earlier extraction (made by the user, a tool or
// an archive) never leads a later extraction outside that folder, and a
// folder the user chooses to use as it is keeps every file it holds.
void tst_DesignArchives::extractionNeverFollowsALink()
{
    const QString outside = m_folder->filePath(QStringLiteral("outside"));
    QVERIFY(QDir().mkpath(outside));
    // The first release holds a link of its own, to a folder inside it.
    m_folder->writeFile(QStringLiteral("one/rel.tvd.xml"), designFileText(QStringLiteral("one")).toUtf8());
    m_folder->writeFile(QStringLiteral("one/sub/readme.txt"), "inside\n");
    QVERIFY(QFile::link(QStringLiteral("sub"), m_folder->filePath(QStringLiteral("one/docs"))));
    QVERIFY(QDir().mkpath(m_folder->filePath(QStringLiteral("1.0"))));
    QVERIFY(QDir().mkpath(m_folder->filePath(QStringLiteral("2.0"))));
    QProcess pack;
    // Relative names in the call are resolved here, so the entries are stored without the path of
    // the temporary folder.
    pack.setWorkingDirectory(m_folder->filePath(QStringLiteral("one")));
    // "-snl" stores symbolic links as links. Without it the archive would hold a copy of "sub"
    // under the name "docs", and the link check after the import would fail.
    pack.start(QStringLiteral("7za"),
        { QStringLiteral("a"), QStringLiteral("-snl"), m_folder->filePath(QStringLiteral("1.0/rel.7z")),
            QStringLiteral("rel.tvd.xml"), QStringLiteral("sub"), QStringLiteral("docs") });
    QVERIFY(pack.waitForFinished(30000) && pack.exitCode() == 0);
    m_folder->writeFile(QStringLiteral("two/rel.tvd.xml"), designFileText(QStringLiteral("two")).toUtf8());
    m_folder->writeFile(QStringLiteral("two/lib/evil.vhd"), "-- written through the link\n");
    const QString second
        = packFolder(m_folder->filePath(QStringLiteral("two")), m_folder->filePath(QStringLiteral("2.0/rel.7z")));
    QVERIFY(!second.isEmpty());

    const QString first = extractedPath(QStringLiteral("rel"));
    QVERIFY(open(m_folder->filePath(QStringLiteral("1.0/rel.7z"))));
    // A link that stays inside the archive is allowed and is extracted as a link.
    QVERIFY(QFileInfo(first + QStringLiteral("/docs")).isSymLink());
    QCOMPARE(TestSupport::readFile(first + QStringLiteral("/docs/readme.txt")), QByteArray("inside\n"));
    // The second archive contains "lib/evil.vhd". If an import wrote through this link, the file
    // would turn up in "outside".
    QVERIFY(QFile::link(outside, first + QStringLiteral("/lib")));

    // The silent import uses a folder of its own, "rel_2", where "lib" is a real folder, so the
    // file is there and "outside" remains empty.
    QVERIFY(open(second));
    QCOMPARE(entriesOf(outside), QStringList());
    QCOMPARE(TestSupport::readFile(extractedPath(QStringLiteral("rel_2/lib/evil.vhd"))),
        QByteArray("-- written through the link\n"));

    // The user picks the earlier folder and uses it as it is: the link and
    // the design file there stay, only what is missing is added.
    WizardScript finish([first](ArchiveOpenWizard* wizard) {
        wizard->setWorkingFolderPath(first);
        return true;
    });
    TestSupport::ScriptedAnswers answers;
    answers.answerCustomButton(0);
    AppLog log;
    auto* opened = dynamic_cast<ArchiveMarkerDesign*>(open(second, {}));
    QVERIFY(opened);
    QCOMPARE(answers.askedTitles(), QStringList({ "Archive Output Directory Not Empty" }));
    // The second archive was opened, yet the marker is that of the first release: its
    // "rel.tvd.xml" was already in the folder and was kept.
    QCOMPARE(opened->marker, QStringLiteral("one"));
    QCOMPARE(entriesOf(outside), QStringList());
    QVERIFY(QFileInfo(first + QStringLiteral("/lib")).isSymLink());
    // The user has to be told that existing files were kept, as the opened design may differ from
    // the archive.
    QVERIFY(!log.warnings.filter(QStringLiteral("were already there and were kept as they were")).isEmpty());
}

void tst_DesignArchives::wizardCancelledExtractsNothing()
{
    m_folder->writeFile(
        QStringLiteral("src/proj.tvd.xml"), designFileText(QStringLiteral("packed")).toUtf8());
    const QString archive = packFolder(
        m_folder->filePath(QStringLiteral("src")), m_folder->filePath(QStringLiteral("proj.zip")));
    WizardScript cancel([](ArchiveOpenWizard*) { return false; });
    AppLog log;
    // Cancelling returns null just as a failure does; the checks below tell the two apart by the
    // empty error list and by lastParseCancelled().
    QVERIFY(!open(archive, {}));
    QCOMPARE(cancel.shown, 1);
    QCOMPARE(cancel.title, QStringLiteral("Open Archived Design"));
    QVERIFY(log.errors.isEmpty());
    QVERIFY(m_parser->lastParseCancelled());
    // The folder from init() was not even created, so nothing was extracted for a moment and
    // deleted again.
    QVERIFY(!QFileInfo::exists(m_folder->filePath(QStringLiteral("designs"))));
    // Opened as File > Open opens it: the cancel is said as information and
    // is no failure.
    QVERIFY(!TervalonCore::DesignManager::instance()->addDesignFromFile(
        archive, QString(), TervalonCore::DesignItems(255), IDesignParser::DesignParserOption(4994), nullptr, true));
    // The same script cancelled the second import too, this time started through the design
    // manager.
    QCOMPARE(cancel.shown, 2);
    QVERIFY2(log.errors.isEmpty(), qPrintable(log.errors.join(QLatin1Char('\n'))));
    QVERIFY2(log.infos.contains(QStringLiteral("The import of %1 was cancelled; no design was imported.").arg(archive)),
             qPrintable(log.infos.join(QLatin1Char('\n'))));
    QVERIFY(!QFileInfo::exists(m_folder->filePath(QStringLiteral("designs"))));
}

// An archive of a design that is open (its original, or an earlier
// extraction) would be refused by the open designs after extracting it: it
// is refused before the wizard, and nothing is extracted.
void tst_DesignArchives::archiveOfAnOpenDesignIsRefusedFirst()
{
    // The file carries the id of the design opened below, apart from letter case: "ostrel" here
    // and "Ostrel" there. The version "1.003" corresponds to major 1 and minor 3. The conflict
    // must be found in spite of the different spelling.
    const QString identified = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<spirit:component>\n"
        "  <spirit:vendor>ostrel</spirit:vendor>\n  <spirit:library>dsp</spirit:library>\n"
        "  <spirit:name>Proj</spirit:name>\n  <spirit:version>1.003</spirit:version>\n"
        "  <tervalon:marker>packed</tervalon:marker>\n  <spirit:vendorExtensions>\n"
        "    <tervalon:extensions>\n      <spirit:parameters>\n        <spirit:parameter>\n"
        "          <spirit:name>DesignType</spirit:name>\n"
        "          <spirit:value>Fake Design</spirit:value>\n        </spirit:parameter>\n"
        "      </spirit:parameters>\n    </tervalon:extensions>\n  </spirit:vendorExtensions>\n"
        "</spirit:component>\n");
    // Packed inside one folder, as many archives are.
    m_folder->writeFile(QStringLiteral("src/proj/proj.tvd.xml"), identified.toUtf8());
    const QString archive
        = packFolder(m_folder->filePath(QStringLiteral("src")), m_folder->filePath(QStringLiteral("proj.zip")));
    QVERIFY(!archive.isEmpty());
    auto* original = new TestSupport::FakeDesign;
    original->vendor = QStringLiteral("Ostrel");
    original->library = QStringLiteral("dsp");
    original->name = QStringLiteral("Proj");
    original->major = 1;
    original->minor = 3;
    // Just a path; no such file is written. The conflict comes from the id and not from a file
    // being present.
    original->designFile = m_folder->filePath(QStringLiteral("work/proj.tvd.xml"));
    TervalonCore::DesignManager* manager = TervalonCore::DesignManager::instance();
    QVERIFY(manager->addDesign(original, true));

    WizardScript finish([](ArchiveOpenWizard*) { return true; });
    {
        TestSupport::ScriptedAnswers answers;
        QVERIFY(!open(archive, {}));
        QCOMPARE(answers.askedTitles(), QStringList({ "Design Id Conflict" }));
        // The message writes the id in lower case with the padded minor version.
        QVERIFY2(answers.records().first().question.text.contains(QStringLiteral("ostrel.dsp.proj.1.003")),
                 qPrintable(answers.records().first().question.text));
        // The id has to be read from the archive before the wizard opens, otherwise the user would
        // fill it in for nothing.
        QCOMPARE(finish.shown, 0);
        QVERIFY(!QFileInfo::exists(m_folder->filePath(QStringLiteral("designs/ExtractedArchives"))));
    }
    // Closed, the same archive opens.
    QVERIFY(manager->closeOpenDesign(original->designId()));
    // closeOpenDesign() may leave the deletion to a later turn of the event loop, and no loop runs
    // here, so pending deletions are carried out now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TestSupport::ScriptedAnswers answers;
    auto* opened = dynamic_cast<ArchiveMarkerDesign*>(open(archive, {}));
    QVERIFY(opened);
    // The script has been active since before the refused import, so one showing in total means
    // that just this import reached the wizard.
    QCOMPARE(finish.shown, 1);
    QVERIFY(answers.records().isEmpty());
    QCOMPARE(opened->designFilePath(), extractedPath(QStringLiteral("proj/proj.tvd.xml")));
}

void tst_DesignArchives::restorePointIsNeverExtractedIntoTheOpenDesign_data()
{
    // The reason is a pattern whose %1 the test replaces by the open design's working folder. An
    // empty destination stands for the test's whole temporary folder, which contains that working
    // folder.
    QTest::addColumn<int>("policy");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("reason");
    const QString in_use = QStringLiteral("is or holds the working folder %1 of the design");
    QTest::newRow("use as is, its working folder")
        << int(IDesignParser::UseDirectoryAsItIs) << "work" << "Destination In Use" << in_use;
    // Emptying is refused with another title and reason than using the folder as it is: here the
    // design file inside the folder is what stands in the way.
    QTest::newRow("empty first, its working folder")
        << int(IDesignParser::EmptyDirectoryFirst) << "work" << "Folder Not Emptied"
        << QStringLiteral("%1/proj.tvd.xml is the design file of the design");
    QTest::newRow("use as is, a folder holding it")
        << int(IDesignParser::UseDirectoryAsItIs) << "" << "Destination In Use" << in_use;
}

// A restore point (the archive of an earlier version of the open design)
// opened "Use As Is" (or emptied first) into the open design's own working
// folder, or one holding it: refused before anything is extracted or
// deleted, with the true reason, and the design's files stay as they are.
void tst_DesignArchives::restorePointIsNeverExtractedIntoTheOpenDesign()
{
    QFETCH(int, policy);
    QFETCH(QString, destination);
    QFETCH(QString, title);
    QFETCH(QString, reason);
    m_folder->writeFile(QStringLiteral("src/proj.tvd.xml"), designFileText(QStringLiteral("earlier")).toUtf8());
    m_folder->writeFile(QStringLiteral("src/hdl/top.vhd"), "-- the earlier top\n");
    const QString archive = packFolder(m_folder->filePath(QStringLiteral("src")),
                                       m_folder->filePath(QStringLiteral("restore/proj_restore.zip")));
    QVERIFY(!archive.isEmpty());
    m_folder->writeFile(QStringLiteral("work/proj.tvd.xml"), "<the open design's file/>\n");
    m_folder->writeFile(QStringLiteral("work/hdl/top.vhd"), "-- the top being edited\n");
    auto* open_design = new TestSupport::FakeDesign;
    // Another identity than the packed file's, so the import is not already stopped by the id
    // conflict that archiveOfAnOpenDesignIsRefusedFirst() covers.
    open_design->name = QStringLiteral("live");
    open_design->major = 1;
    open_design->minor = 3;
    open_design->designFile = m_folder->filePath(QStringLiteral("work/proj.tvd.xml"));
    open_design->workingFolder_ = m_folder->filePath(QStringLiteral("work"));
    QVERIFY(TervalonCore::DesignManager::instance()->addDesign(open_design, true));
    // A failing check returns from the function at once, so the design is closed by a guard; left
    // open, it would disturb the tests that follow.
    const auto close = qScopeGuard([open_design] {
        TervalonCore::DesignManager::instance()->closeOpenDesign(open_design->designId(), false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    const QString chosen = destination.isEmpty() ? m_folder->path() : m_folder->filePath(destination);
    // Taken before the import and compared afterwards, so a file added to, or removed from, the
    // working folder is noticed.
    const QStringList before = TestSupport::treeListing(m_folder->filePath(QStringLiteral("work")));
    WizardScript finish([&](ArchiveOpenWizard* wizard) {
        wizard->setWorkingFolderPath(chosen);
        // Chooses the handling in the wizard, so the import does not ask what to do with the
        // occupied folder and goes straight to the refusal.
        wizard->setExistingFolderPolicy(policy);
        return true;
    });
    TestSupport::ScriptedAnswers answers;
    QVERIFY(!open(archive, {}));
    QCOMPARE(finish.shown, 1);
    QCOMPARE(answers.askedTitles(), QStringList{title});
    const QString said = answers.records().first().question.text;
    QVERIFY2(said.contains(reason.arg(m_folder->filePath(QStringLiteral("work")))), qPrintable(said));
    // The refusal must not be followed by, or reported as, a failed search for a design file in
    // the archive.
    QVERIFY2(!said.contains(QStringLiteral("did not contain a design file")), qPrintable(said));
    QCOMPARE(TestSupport::treeListing(m_folder->filePath(QStringLiteral("work"))), before);
    QCOMPARE(TestSupport::readFile(m_folder->filePath(QStringLiteral("work/hdl/top.vhd"))),
             QByteArray("-- the top being edited\n"));
}

// The same refusal on the user's road: the restore point's row picked with
// the mouse in the open design's Versions tab, "Open Restore Point" chosen
// from its context menu, and the wizard finished "Use As Is" into that
// design's own working folder.
void tst_DesignArchives::restorePointFromTheVersionsTabIntoTheOpenDesign()
{
    m_folder->writeFile(QStringLiteral("src/proj.tvd.xml"), designFileText(QStringLiteral("earlier")).toUtf8());
    m_folder->writeFile(QStringLiteral("src/hdl/top.vhd"), "-- the earlier top\n");
    const QString archive = packFolder(m_folder->filePath(QStringLiteral("src")),
                                       m_folder->filePath(QStringLiteral("restore/proj_restore.zip")));
    QVERIFY(!archive.isEmpty());
    const QString work = m_folder->filePath(QStringLiteral("work"));
    m_folder->writeFile(QStringLiteral("work/hdl/top.vhd"), "-- the top being edited\n");
    // A real Design and not a FakeDesign, because the Versions tab needs its version history.
    auto* open_design = new TervalonCore::Design(QStringLiteral("live"));
    QVERIFY(open_design->setWorkingFolderPath(work, true, IDesign::UseFolderAsIs, false));
    open_design->setDesignFilePath(work + QStringLiteral("/proj.tvd.xml"));
    auto* step = new TervalonCore::DesignVersionStepInfo(QStringLiteral("before the rework"), QString());
    step->setVersionMinor(1);
    // Ties the history entry to the archive; "Open Restore Point" in the context menu opens this
    // path.
    step->setCheckpointDesignArchivePath(archive);
    QVERIFY(open_design->versionHistoryObserver()->attachSubject(step, Core::Observer::AutoOwnership));
    QVERIFY(TervalonCore::DesignManager::instance()->addDesign(open_design, true));
    auto widget = std::make_unique<TervalonCore::DesignWidget>();
    // The widget shows the design, so it is destroyed before the design is closed. The guard is
    // declared after the widget and therefore runs before the widget's own destructor, on an early
    // return as well.
    const auto close = qScopeGuard([&widget, open_design] {
        widget.reset();
        TervalonCore::DesignManager::instance()->closeOpenDesign(open_design->designId(), false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    widget->initialize();
    widget->setDesignWidgetName(QStringLiteral("MainDesignWidget"));
    widget->setDesign(open_design);
    widget->show();
    // The mouse clicks below use positions of tabs and rows, which are dependable once the window
    // is laid out and shown.
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    auto* tabs = widget->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    QVERIFY(tabs);
    // Clicks the second tab; the comparison after it makes sure that this really is the version
    // history.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    QCOMPARE(widget->activeTabName(), QStringLiteral("Version History"));
    CoreGui::ObserverWidget* view = widget->versionView();
    QTableView* table = view->tableView();
    const QModelIndex row = view->proxyModel()->index(0, 0);
    QVERIFY(row.isValid());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(row).center());
    // Proves that the click selected the restore point's row, before the context menu is asked to
    // act on the selection.
    QCOMPARE(view->selectedObjects(), QList<QObject*>{step});

    const QStringList before = TestSupport::treeListing(work);
    const qsizetype designs = TervalonCore::DesignManager::instance()->openDesigns().size();
    WizardScript finish([&](ArchiveOpenWizard* wizard) {
        wizard->setWorkingFolderPath(work);
        wizard->setExistingFolderPolicy(IDesignParser::UseDirectoryAsItIs);
        return true;
    });
    TestSupport::ScriptedAnswers answers;
    QStringList entries;
    // The context menu runs its own event loop inside sendEvent() below, so code after that call
    // could not choose an entry. The timer fires within that loop and finds the menu there.
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // entries also serves as a flag: once it is filled the menu has been handled, and later
        // ticks, for example while the import runs, do nothing.
        if (!menu || !entries.isEmpty())
            return;
        QAction* chosen = nullptr;
        for (QAction* entry : menu->actions()) {
            entries << entry->text();
            if (entry->text() == QLatin1String("Open Restore Point") && entry->isEnabled())
                chosen = entry;
        }
        if (chosen) {
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            // Closes the menu if the entry is missing or disabled. Otherwise sendEvent() would not
            // return and the test would hang instead of failing.
            QTest::keyClick(menu, Qt::Key_Escape);
        }
    });
    poll.start(10);
    const QPoint at = table->visualRect(row).center();
    // Sent straight to the viewport, with the position in its own coordinates and in those of the
    // screen, where the menu opens.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
    QApplication::sendEvent(table->viewport(), &event);
    poll.stop();

    QVERIFY2(entries.contains(QStringLiteral("Open Restore Point")), qPrintable(entries.join(QLatin1Char(','))));
    QCOMPARE(finish.shown, 1);
    QCOMPARE(answers.askedTitles(), QStringList{"Destination In Use"});
    const QString said = answers.records().first().question.text;
    QVERIFY2(said.contains(QStringLiteral("is or holds the working folder %1 of the design").arg(work)),
             qPrintable(said));
    QVERIFY2(!said.contains(QStringLiteral("did not contain a design file")), qPrintable(said));
    QCOMPARE(TestSupport::treeListing(work), before);
    QCOMPARE(TestSupport::readFile(work + QStringLiteral("/hdl/top.vhd")), QByteArray("-- the top being edited\n"));
    // The refused import must neither add a design nor close the one that is open.
    QCOMPARE(TervalonCore::DesignManager::instance()->openDesigns().size(), designs);
}

void tst_DesignArchives::escapingArchivesAreRefused_data()
{
    QTest::addColumn<QString>("fixture");
    // Names the place where a file would appear if the entry were followed out of its folder.
    // Relative paths are meant below the test's folder; the absolute one is used as it stands.
    QTest::addColumn<QString>("outside");
    QTest::newRow("parent entry") << "escape_dotdot.zip"
                                  << "designs/ExtractedArchives/escaped.txt";
    QTest::newRow("absolute entry") << "escape_absolute.zip"
                                    << "/tmp/trv_escaped_absolute.txt";
    QTest::newRow("link out") << "escape_symlink.zip"
                              << "designs/escaped.txt";
}

void tst_DesignArchives::escapingArchivesAreRefused()
{
    QFETCH(QString, fixture);
    QFETCH(QString, outside);
    const QString target
        = outside.startsWith(QLatin1Char('/')) ? outside : m_folder->filePath(outside);
    // A file left by an earlier run would make the check fail. This matters for the absolute path,
    // which is not inside a temporary folder.
    QFile::remove(target);
    const QString archive = m_folder->filePath(fixture);
    QVERIFY(QFile::copy(TestSupport::fixturesPath(fixture), archive));

    AppLog log;
    QVERIFY(!open(archive));
    QVERIFY(!QFileInfo::exists(target));
    // The message goes on with details after this beginning, and other errors may be logged with
    // it, so one match is enough.
    QVERIFY(std::any_of(log.errors.cbegin(), log.errors.cend(), [](const QString& error) {
        return error.startsWith(
            QStringLiteral("The archive could not be extracted to temporary directory: "));
    }));
    // Nothing extracted stays behind, neither the design nor the temporary folder.
    QCOMPARE(
        entriesOf(m_folder->filePath(QStringLiteral("designs/ExtractedArchives"))), QStringList());
}

namespace {

// Drives the archive dialog in place of a user while it lives.
class DialogScript
{
public:
    // The counterpart of WizardScript for the export dialog: the script returns true to go on with
    // the export and false to cancel. The hook is shared by all such dialogs and captures this
    // object.
    explicit DialogScript(std::function<bool(TervalonCore::DesignArchiveOutputParserDialog*)> script)
    {
        TervalonCore::DesignArchiveOutputParserDialog::setScript(
            [this, script](TervalonCore::DesignArchiveOutputParserDialog* dialog) {
                ++shown;
                return script(dialog);
            });
    }
    // Clears the hook without restoring a former one, so two of these scripts must not be alive at
    // the same time.
    ~DialogScript() { TervalonCore::DesignArchiveOutputParserDialog::setScript(nullptr); }
    int shown = 0;
};

// Picks the type, the files and a destination, and accepts.
bool chooseArchive(TervalonCore::DesignArchiveOutputParserDialog* dialog, const QString& type,
    const QString& destination)
{
    // The widgets are found by object name and used unchecked, so renaming one in the dialog would
    // make these calls work on a null pointer.
    dialog->findChild<QComboBox*>(QStringLiteral("cmbArchiveType"))->setCurrentText(type);
    dialog->findChild<TervalonCore::DesignItemFlagsWidget*>()->checkItems(TervalonCore::ItemFiles);
    dialog->findChild<QLineEdit*>(QStringLiteral("txtDestinationFile"))->setText(destination);
    dialog->accept();
    // Returns the dialog's own result and not simply true, so a dialog that did not accept the
    // input counts as cancelled.
    return dialog->result() == QDialog::Accepted;
}

} // namespace

void tst_DesignArchives::exportThroughDialog()
{
    std::unique_ptr<ArchivingDesign> design = newDesign(QStringLiteral("filter"));
    // The archive is written under the name the dialog shows, capitals kept.
    const QString archive = m_folder->filePath(QStringLiteral("out/Proj.zip"));
    DialogScript script([&](TervalonCore::DesignArchiveOutputParserDialog* dialog) {
        return chooseArchive(dialog, QStringLiteral("Archive"), archive);
    });
    // The empty path is what brings up the dialog; with a path the export goes ahead without it.
    QVERIFY(m_parser->parseDesignToFile(
        design.get(), QString(), kArchiveFormat, TervalonCore::AllDesignItems, {}, nullptr));
    QCOMPARE(script.shown, 1);
    // The choice made in the dialog wins over the AllDesignItems passed to the call.
    QCOMPARE(design->localizedItems, int(TervalonCore::ItemFiles));
    const QStringList entries = archiveEntries(archive);
    QVERIFY2(entries.contains(QStringLiteral("filter.tvd.xml"))
            && entries.contains(QStringLiteral("archive_info.txt")),
        qPrintable(entries.join(QLatin1Char(' '))));
    // No descriptor for a plain archive, nothing left beside it.
    QCOMPARE(entriesOf(m_folder->filePath(QStringLiteral("out"))), QStringList({ "Proj.zip" }));
}

void tst_DesignArchives::exportThroughDialogNamesTheLinkItReplaces_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("target"); // in "victim", which holds notes.txt
    // Here each row ends with the link replaced. The rows differ in whether the archive or its
    // descriptor meets the link, and in whether the target exists.
    QTest::newRow("archive links to a file") << "proj.zip" << "notes.txt";
    QTest::newRow("archive links to a free name") << "proj.zip" << "new.zip";
    QTest::newRow("descriptor links to a free name") << "proj.tva.xml" << "new.xml";
}

// Export Design > Design Archive, to a name where a link stands: the link is
// replaced, and the message and the Session Log name it; the Session Log
// names the archive made, not the name it was packed under.
void tst_DesignArchives::exportThroughDialogNamesTheLinkItReplaces()
{
    QFETCH(QString, link);
    QFETCH(QString, target);
    std::unique_ptr<ArchivingDesign> design = newDesign(QStringLiteral("filter"));
    const QString notes = m_folder->writeFile(QStringLiteral("victim/notes.txt"), "the user's notes\n");
    const QString targetPath = m_folder->filePath(QStringLiteral("victim/") + target);
    const QString linkPath = m_folder->filePath(QStringLiteral("out/") + link);
    QVERIFY(QDir().mkpath(m_folder->filePath(QStringLiteral("out"))));
    QVERIFY(QFile::link(targetPath, linkPath));
    const QString archive = m_folder->filePath(QStringLiteral("out/proj.zip"));
    DialogScript script([&](TervalonCore::DesignArchiveOutputParserDialog* dialog) {
        return chooseArchive(dialog, QStringLiteral("Design Example"), archive);
    });
    // Records the message boxes as well as answering them, so the final information box can be
    // examined below.
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Yes); // to replace what is there, when asked
    TestSupport::LogRecorder log;
    QVERIFY(m_parser->parseDesignToFile(
        design.get(), QString(), kArchiveFormat, TervalonCore::AllDesignItems, {}, nullptr));
    QCOMPARE(TestSupport::readFile(notes), QByteArray("the user's notes\n"));
    QCOMPARE(entriesOf(m_folder->filePath(QStringLiteral("victim"))), QStringList({ "notes.txt" }));
    QVERIFY(!QFileInfo(linkPath).isSymLink());

    const QString note = QStringLiteral("Replaced the symbolic link %1 (to %2) by the new file; %2 stays as it was.")
                             .arg(linkPath, targetPath);
    // Keeps the information boxes and skips the question about replacing, which is not asked in
    // each row and so is not counted.
    QList<Core::Question> boxes;
    for (const TestSupport::ScriptedAnswers::Record& record : answers.records()) {
        if (record.question.icon == QMessageBox::Information)
            boxes << record.question;
    }
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().title, QStringLiteral("Design Archive Parser"));
    QCOMPARE(boxes.first().text, QStringLiteral("The design was archived to %1.").arg(archive));
    // The note about the link is part of the one closing box and is not shown in a box of its own.
    QCOMPARE(boxes.first().informativeText, note);
    const QStringList logged = log.messages();
    QVERIFY2(logged.contains(note), qPrintable(logged.join(QLatin1Char('\n'))));
    // Gives -1 if the message is missing. From the last such message on, no line may mention a
    // "-packing" name, so the user reads last where the archive really is.
    const qsizetype made = logged.lastIndexOf(QStringLiteral("Successfully created design archive at: ") + archive);
    QVERIFY2(made >= 0, qPrintable(logged.join(QLatin1Char('\n'))));
    for (qsizetype i = made + 1; i < logged.size(); ++i)
        QVERIFY2(!logged.at(i).contains(QLatin1String("-packing")), qPrintable(logged.at(i)));
}

void tst_DesignArchives::dialogTemplateAndCancel()
{
    std::unique_ptr<ArchivingDesign> design = newDesign(QStringLiteral("filter"));
    const QString archive = m_folder->filePath(QStringLiteral("examples/fir.zip"));
    {
        DialogScript script([&](TervalonCore::DesignArchiveOutputParserDialog* dialog) {
            // The field takes the tags as one text separated by semicolons; "dsp;fir" must reach
            // the descriptor as two tags.
            dialog->findChild<QLineEdit*>(QStringLiteral("txtArchiveTags"))->setText(QStringLiteral("dsp;fir"));
            return chooseArchive(dialog, QStringLiteral("Design Template"), archive);
        });
        QVERIFY(m_parser->parseDesignToFile(
            design.get(), QString(), kArchiveFormat, TervalonCore::AllDesignItems, {}, nullptr));
    }
    QCOMPARE(entriesOf(m_folder->filePath(QStringLiteral("examples"))),
        QStringList({ "fir.tva.xml", "fir.zip" }));
    ArchivedDesignDescriptor descriptor;
    QVERIFY(descriptor.loadFromFile(m_folder->filePath(QStringLiteral("examples/fir.tva.xml"))));
    // The script set neither name nor version, so both come from the design: "filter", and 2 and 7
    // written as "2.007".
    QCOMPARE(descriptor.archiveName(), QStringLiteral("filter"));
    QCOMPARE(descriptor.version(), QStringLiteral("2.007"));
    QCOMPARE(descriptor.tags(), QStringList({ "dsp", "fir" }));
    QCOMPARE(descriptor.path(), QStringLiteral("fir.zip"));

    // Cancelled, nothing is made and nothing asked.
    TestSupport::ScriptedAnswers answers;
    // Created after the first script's scope has ended, whose destructor would otherwise have
    // cleared this hook.
    DialogScript cancel([](TervalonCore::DesignArchiveOutputParserDialog*) { return false; });
    QVERIFY(!m_parser->parseDesignToFile(
        design.get(), QString(), kArchiveFormat, TervalonCore::AllDesignItems, {}, nullptr));
    QCOMPARE(cancel.shown, 1);
    QVERIFY(answers.records().isEmpty());
    QVERIFY(!QFileInfo::exists(m_folder->filePath(QStringLiteral("out"))));
}

void tst_DesignArchives::failingRunKeepsFormerArchive()
{
    std::unique_ptr<ArchivingDesign> design = newDesign(QStringLiteral("filter"));
    const QString archive = m_folder->writeFile(QStringLiteral("out/proj.zip"), "former archive");
    m_folder->writeFile(QStringLiteral("out/unrelated.txt"), "keep\n");
    const QString bin = m_folder->filePath(QStringLiteral("bin"));
    // A shell script that takes the name 7za: it writes "partial" into each argument ending in
    // ".zip" and exits with 2. This imitates a packing run that fails after it has begun to write
    // its output.
    const QString standIn = m_folder->writeFile(QStringLiteral("bin/7za"),
        "#!/bin/sh\nfor a; do case \"$a\" in *.zip) echo partial > \"$a\";; esac; done\nexit 2\n");
    QFile::setPermissions(standIn, QFile::permissions(standIn) | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // Putting the folder first makes the lookup find the script before the real program, while the
    // rest of PATH, which the script's shell may need, stays usable.
    qputenv("PATH", QFile::encodeName(bin) + ':' + path);
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Yes);
    DialogScript script([&](TervalonCore::DesignArchiveOutputParserDialog* dialog) {
        return chooseArchive(dialog, QStringLiteral("Archive"), archive);
    });
    const bool made = m_parser->parseDesignToFile(
        design.get(), QString(), kArchiveFormat, TervalonCore::AllDesignItems, {}, nullptr);
    // Restored before the first check, because a failing check returns at once and would leave the
    // script in place for later tests.
    qputenv("PATH", path);
    QVERIFY(!made);
    QCOMPARE(answers.askedTitles(), QStringList({ "Design Archive Parser" }));
    // The user agreed to the replacement, yet the former archive must survive until the new one is
    // complete.
    QCOMPARE(TestSupport::readFile(archive), QByteArray("former archive"));
    QCOMPARE(entriesOf(m_folder->filePath(QStringLiteral("out"))),
        QStringList({ "proj.zip", "unrelated.txt" }));

    // With the real program the new archive replaces the former one.
    answers.answerButton(QMessageBox::Yes);
    QVERIFY(m_parser->parseDesignToFile(
        design.get(), QString(), kArchiveFormat, TervalonCore::AllDesignItems, {}, nullptr));
    QVERIFY(archiveEntries(archive).contains(QStringLiteral("filter.tvd.xml")));
    QCOMPARE(entriesOf(m_folder->filePath(QStringLiteral("out"))),
        QStringList({ "proj.zip", "unrelated.txt" }));
}

// The moc output is included below because classes with Q_OBJECT, the factory and the test class,
// are declared in this source file and not in a header.
TRV_TEST_MAIN(tst_DesignArchives)
#include "tst_designarchives.moc"
