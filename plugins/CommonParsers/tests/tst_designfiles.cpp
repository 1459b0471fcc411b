/*
 * Loads the CommonParsers plugin at run time and drives its design parser with real files in a
 * temporary folder, checking the returned design, the bytes on disk, the lock beside them and the
 * task logs. A marker design takes the place of real content: the parser gets it from the
 * registered test factory when reading, and from the test itself when writing. The factory must be
 * registered and the plugin loaded before the first test, while the folder and the execution style
 * are renewed before each one. The parser, its "Saving" and "Opening" tasks, the factory and the
 * design manager are shared, so a test that changes their state has to put it back or set it anew
 * before relying on it.
 */
#include "designformat.h"

#include <designs/designreadingstop.h>
#include <interfaces/idesign.h>
#include <interfaces/idesignparser.h>
#include <manager/designmanager.h>
#include <testsupport/fakedesign.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/filelocker.h>
#include <corvexacore/ifactoryprovider.h>
#include <corvexacore/itaskcontainer.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>
#include <corvexacore/task.h>
#include <logging/logger.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QPluginLoader>
#include <QPointer>
#include <QScopeGuard>
#include <QThread>
#include <QtTest>
#include <testsupport/testmain.h>

#include <atomic>

#include <sys/stat.h>

using Core::Interfaces::IExportable;
using TervalonCore::Interfaces::IDesign;
using TervalonCore::Interfaces::IDesignParser;

namespace {

using CommonParsersTests::kDesignFormat;

// A design whose content is one marker element, so that a test sees exactly
// what the parser put around it; it records the export settings it ran with.
class MarkerDesign : public TestSupport::FakeDesign
{
public:
    // Copied while the export or import runs, because the parser takes the settings off the design
    // again before it returns. A test that looked at the design afterwards would find them cleared
    // or put back.
    struct Settings
    {
        TervalonCore::DesignItems items;
        IDesignParser::DesignParserOption options;
        QString target;
        // Not owned. The tests read its name after the parser has returned, so the task has to
        // outlive the call it served.
        Core::Interfaces::ITask* task = nullptr;
    };

    QString marker = QStringLiteral("first");
    // Returned by both exportXml() and importXml(), so that a test can make either direction fail
    // without a broken file.
    IExportable::ExportResultFlags result = IExportable::Complete;
    // Mutable because exportXml() is const and still has to record what it ran with.
    mutable Settings seen;
    QString importedRoot;

    Settings current() const { return {exportItemFlags(), exportParserOptions(), exportTargetPath(), exportTask()}; }

    // Replaces a marker that is already there and appends one otherwise, so that repeated saves
    // into a kept document leave a single element. The document is changed even when the result is
    // Failed, which lets a test check that a half-made document goes nowhere.
    ExportResultFlags exportXml(QDomDocument* doc, QDomElement* root) const override
    {
        seen = current();
        QDomElement element = doc->createElement(QStringLiteral("tervalon:marker"));
        element.appendChild(doc->createTextNode(marker));
        const QDomElement old = root->firstChildElement(QStringLiteral("tervalon:marker"));
        if (old.isNull())
            root->appendChild(element);
        else
            root->replaceChild(element, old);
        return result;
    }

    // The mirror of exportXml(). A root without a marker child leaves the marker empty, since the
    // text of a null element is an empty string.
    ExportResultFlags importXml(QDomDocument* doc, QDomElement* root, QList<QPointer<QObject>>& imported) override
    {
        Q_UNUSED(doc)
        seen = current();
        importedRoot = root->tagName();
        marker = root->firstChildElement(QStringLiteral("tervalon:marker")).text();
        imported.append(new QObject);
        return result;
    }
};

// "Design Factory" for the tests: every tag but "Unknown Type" gives a marker design.
class TestDesignFactory : public QObject, public Core::Interfaces::IFactoryProvider
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IFactoryProvider)

public:
    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    QStringList providedFactories() const override { return {QStringLiteral("Design Factory")}; }
    // Offers two tags whatever factory is asked for. createInstance() accepts more than these, so
    // the list is what can be offered for choice and not a limit on what can be made.
    QStringList providedFactoryTags(const QString&, const Core::CorvexaCategory& = Core::CorvexaCategory(),
                                    bool* ok = nullptr) const override
    {
        if (ok)
            *ok = true;
        return {QStringLiteral("Custom Design"), QStringLiteral("Fake Design")};
    }
    // The caller gets the new design and has to delete it, as the factory keeps no more than a
    // guarded pointer. The design gets the result that is set in nextResult at this moment, so a
    // test has to set it before it starts reading.
    QObject* createInstance(const Core::InstanceFactoryInfo& info) override
    {
        // Recorded before the tag is looked at, so a refused request can be seen too.
        lastInfo = info;
        if (info.factoryTag() == QLatin1String("Unknown Type"))
            return nullptr;
        auto* design = new MarkerDesign;
        design->typeName = info.factoryTag();
        design->result = nextResult;
        created = design;
        return design;
    }

    Core::InstanceFactoryInfo lastInfo;
    IExportable::ExportResultFlags nextResult = IExportable::Complete;
    // Turns null when the design is deleted. Null therefore means either that no design was made
    // or that the one made is gone again, and a test has to clear it first to rule out a design
    // left from earlier.
    QPointer<QObject> created;
};

// The smallest file the parser takes for a design of its own: the type is the value of the
// DesignType parameter in the vendor extensions. The root declares no namespaces, so a save into
// this text has to add the one for the marker's prefix.
QString designFile(const QString& type, const QString& marker = QStringLiteral("from file"))
{
    // Both values go in with one arg() call, which fills the places in a single pass, so a marker
    // that itself contained "%2" would stay as it is.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE component>\n"
                          "<spirit:component>\n  <spirit:vendor>v</spirit:vendor>\n"
                          "  <tervalon:marker>%1</tervalon:marker>\n"
                          "  <spirit:vendorExtensions>\n    <tervalon:extensions>\n      <spirit:parameters>\n"
                          "        <spirit:parameter>\n          <spirit:name>DesignType</spirit:name>\n"
                          "          <spirit:value>%2</spirit:value>\n        </spirit:parameter>\n"
                          "      </spirit:parameters>\n    </tervalon:extensions>\n  </spirit:vendorExtensions>\n"
                          "</spirit:component>\n")
        .arg(marker, type);
}

// Writes a lock of a process on another host, which this process never counts as stale.
void lockElsewhere(const QString& path)
{
    // The path of the lock file comes from the locker itself, so the helper follows its naming
    // instead of repeating it.
    QFile lock(Core::FileLocker(QStringLiteral("tvd.xml.lck")).lockFilePath(path));
    // A failing QVERIFY returns from this helper alone. The failure is recorded, but the calling
    // test runs on without the lock.
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write("host=build-server-7\nuser=ada\npid=4242\ntime=2026-12-14T09:00:00\n");
}

// Keeps the order of the log, so first() is the earliest message of that type. A type that was not
// logged gives an empty list.
QStringList messages(const Core::Task* task, Logging::Logger::MessageType type)
{
    QStringList result;
    for (const Core::Task::LogEntry& entry : task->logEntries()) {
        if (entry.type == type)
            result << entry.message;
    }
    return result;
}

// Collects the errors that reach the application log while it lives.
class AppErrors
{
public:
    AppErrors()
    {
        // The lambda holds a bare pointer to this object and no context object is passed to
        // connect(), so Qt does not end the connection by itself. The destructor has to do it, or
        // a later message would be added to a list that is gone.
        m_connection = QObject::connect(Logging::Logger::instance(), &Logging::Logger::messageLogged,
            [this](const QString&, Logging::Logger::MessageType type, const QString& message, bool) {
                if (type == Logging::Logger::Error)
                    errors << message;
            });
    }
    ~AppErrors() { QObject::disconnect(m_connection); }
    QStringList errors;

private:
    QMetaObject::Connection m_connection;
};

} // namespace

// Reading and writing design files through the standard parser: the
// envelope around the design's content, the file text kept between saves,
// safe writes, the design file lock and the refusals.
class tst_DesignFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void writesFreshEnvelope();
    void rewritesCachedTextInPlace();
    void keepsForeignContentAndWritesUtf8();
    void brokenCacheGetsFreshEnvelope();
    void failedExportKeepsExistingFile();
    void writeRefusals();
    void writeTargets();
    void readsOwnDesignFile();
    void readsForeignComponent_data();
    void readsForeignComponent();
    void readFailures_data();
    void readFailures();
    void brokenFileGivesTheParseErrorPosition();
    void readingGivenUpWaitsForNoFingerprint();
    void lockedDesignFile_data();
    void lockedDesignFile();
    void unlockableFileOpensReadOnly();
    void unreadableLockOpensReadOnly_data();
    void unreadableLockOpensReadOnly();
    void recoveryCopyIsOffered();
    void alreadyOpenDesignIsReturned();
    void requestedItemsThatFailAreReported();
    void readRecognisesSuffixesExactly_data();
    void readRecognisesSuffixesExactly();
    void dispatchThroughDesignManager();

private:
    // Two interfaces of the one plugin object, set in initTestCase(). The plugin library owns that
    // object, so neither pointer is deleted here.
    IDesignParser* m_parser = nullptr;
    Core::Interfaces::ITaskContainer* m_tasks = nullptr;
    // A member, not a local variable, because the object pool is given its address and the parser
    // asks for it in all the reading tests.
    TestDesignFactory m_factory;
    // Replaced in init(); the reset deletes the previous test's folder object. Paths kept from an
    // earlier test or data row are therefore of no use.
    QScopedPointer<TestSupport::TemporaryFolder> m_folder;
};

void tst_DesignFiles::initTestCase()
{
    // The name and version appear in the comment at the top of a fresh file, "Created by Tervalon
    // Workspace v2.2.0 on ...", which writesFreshEnvelope() compares. They have to be set before
    // the first save.
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.2.0"));
    // Registered before the design manager so that it is the pool's "Design Factory".
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(&m_factory));
    TervalonCore::DesignManager::instance();
    // The macro has to expand to a string literal, as it is joined to the file name by the
    // compiler. The loader is local, but its destruction does not unload the library, so the
    // plugin object stays valid for the tests.
    QPluginLoader loader(QStringLiteral(TRV_PLUGIN_OUTPUT_DIR "/libCommonParsers.so"));
    QObject* plugin = loader.instance();
    QVERIFY2(plugin, qPrintable(loader.errorString()));
    m_parser = qobject_cast<IDesignParser*>(plugin);
    m_tasks = qobject_cast<Core::Interfaces::ITaskContainer*>(plugin);
    QVERIFY(m_parser && m_tasks);
}

// Qt Test calls this before each test function and before each row of its data, so the rows share
// no files. The style is set back here because several tests switch to the command line style and
// leave it so.
void tst_DesignFiles::init()
{
    m_folder.reset(new TestSupport::TemporaryFolder);
    Core::Questions::setExecutionStyle(Core::Questions::GraphicalExecution);
}

// A design without kept text gets the complete envelope: declaration, creation comment, document
// type and a root with its namespaces.
void tst_DesignFiles::writesFreshEnvelope()
{
    MarkerDesign design;
    // Set before the save with a value that is not zero, so that the check after it can tell flags
    // that were put back from flags that were just cleared.
    design.setExportItemFlags(TervalonCore::DesignItems(0x0F));
    const QString target = m_folder->filePath(QStringLiteral("top.tvd.xml"));
    Core::Task caller(QStringLiteral("Caller"));
    caller.startTask();
    const auto options = IDesignParser::DesignParserOption(0x0218);
    QVERIFY(m_parser->parseDesignToFile(&design, target, kDesignFormat, TervalonCore::AllDesignItems, options, &caller));

    // The lines are read with value(), which gives an empty string past the end, so a file that is
    // too short fails a comparison instead of ending the program.
    const QStringList lines = QString::fromUtf8(TestSupport::readFile(target)).split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // The time that follows differs from run to run, so the comparison stops before it.
    QVERIFY2(lines.value(1).startsWith(QStringLiteral("<!--Created by Tervalon Workspace v2.2.0 on ")),
             qPrintable(lines.value(1)));
    QCOMPARE(lines.value(2), QStringLiteral("<!DOCTYPE component>"));
    QVERIFY(lines.value(3).startsWith(QStringLiteral("<spirit:component ")));
    // Looks for each attribute by itself, which leaves their order free. Of the last three the
    // name is checked and not the value.
    for (const char* attribute : {"xmlns:spirit=\"http://www.spiritconsortium.org/XMLSchema/SPIRIT/1.5\"",
                                  "xmlns:xsi=", "xmlns:schemaLocation=", "xmlns:tervalon="})
        QVERIFY2(lines.value(3).contains(QLatin1String(attribute)), attribute);
    QCOMPARE(lines.value(4), QStringLiteral("  <tervalon:marker>first</tervalon:marker>"));

    // The export ran with the request's settings, which are gone afterwards.
    QCOMPARE(design.seen.items, TervalonCore::AllDesignItems);
    QCOMPARE(int(design.seen.options), 0x0218);
    QCOMPARE(design.seen.target, m_folder->path());
    QCOMPARE(design.seen.task->taskName(), QStringLiteral("Saving"));
    QCOMPARE(int(design.exportItemFlags()), 0x0F);
    QCOMPARE(int(design.exportParserOptions()), 0);
    QVERIFY(design.exportTargetPath().isEmpty() && !design.exportTask());

    // After a save the design knows its file: the path is in the property and in the tooltip, and
    // the kept text equals the bytes on disk, so the next save can start from it.
    QCOMPARE(design.getDesignPropertyValue(QStringLiteral("Design Component File Path")).toString(), target);
    QCOMPARE(Core::ObjectManager::getSharedProperty(&design, QStringLiteral("cvx.role.Tooltip")).value().toString(),
             target);
    QCOMPARE(design.importedFileContentsCache().toUtf8(), TestSupport::readFile(target));
    // The save ran below the caller's task, yet the "Saving" task has no parent afterwards. One
    // task serves one save after another, so it must not stay attached to a caller that may be
    // gone by then.
    Core::Interfaces::ITask* saving = m_tasks->findTask(QStringLiteral("Saving"));
    QCOMPARE(saving->result(), Core::Interfaces::ITask::TaskSuccessful);
    QVERIFY(!saving->parentTask());
}

// The first save leaves its text with the design, and the second one puts the new content into
// that text instead of building an envelope again.
void tst_DesignFiles::rewritesCachedTextInPlace()
{
    MarkerDesign design;
    const QString target = m_folder->filePath(QStringLiteral("top.tvd.xml"));
    QVERIFY(m_parser->parseDesignToFile(&design, target, kDesignFormat, TervalonCore::AllDesignItems, {}, nullptr));
    const QString first = QString::fromUtf8(TestSupport::readFile(target));

    design.marker = QStringLiteral("second");
    QVERIFY(m_parser->parseDesignToFile(&design, target, kDesignFormat, TervalonCore::AllDesignItems, {}, nullptr));
    const QString second = QString::fromUtf8(TestSupport::readFile(target));
    // Sections 0 to 1 are the first two lines, the XML declaration and the creation comment, which
    // the second save has to keep from the first.
    QCOMPARE(second.section(QLatin1Char('\n'), 0, 1), first.section(QLatin1Char('\n'), 0, 1));
    // One element holds this text twice, in its opening and its closing tag. A marker that was
    // appended instead of replaced would make the count 4.
    QCOMPARE(second.count(QStringLiteral("tervalon:marker>")), 2);
    // With the one changed word put back, the second file has to equal the first, so nothing else
    // may differ, down to the white space. The replacement works on a copy because replace()
    // changes the string it is called on.
    QCOMPARE(QString(second).replace(QStringLiteral("second"), QStringLiteral("first")), first);
}

void tst_DesignFiles::keepsForeignContentAndWritesUtf8()
{
    // A component of another vendor, declared in Latin-1, as the reader keeps it.
    MarkerDesign design;
    // The kept text is already decoded, while its declaration still names ISO-8859-1. If that
    // declaration went into a file written as UTF-8, a reader would take the two bytes of "ü" (C3
    // BC) for two characters, so the save has to change it.
    design.setImportedFileContentsCache(QString::fromUtf8(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!--made elsewhere-->\n"
        "<spirit:component xmlns:spirit=\"urn:other\" xmlns:acme=\"urn:acme\">\n"
        "  <spirit:name>Müller</spirit:name>\n  <acme:timing slack=\"0.2\"/>\n</spirit:component>\n"));
    const QString target = m_folder->filePath(QStringLiteral("component.xml"));
    QVERIFY(m_parser->parseDesignToFile(&design, target, QStringLiteral("IP XACT Component"),
                                        TervalonCore::AllDesignItems, {}, nullptr));

    const QByteArray bytes = TestSupport::readFile(target);
    QVERIFY2(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!--made elsewhere-->"), bytes.constData());
    QVERIFY(!bytes.contains("Created by"));
    QDomDocument doc;
    // Parsed without namespace processing, so the xmlns declarations stay ordinary attributes and
    // the tag names keep their prefixes. The lookups below depend on both.
    QVERIFY(doc.setContent(bytes));
    const QDomElement root = doc.documentElement();
    // The declaration that was there keeps its own address, and the tervalon one is added because
    // the marker needs its prefix. The xsi one stays out: a foreign root gets what the content
    // needs and not the whole fresh envelope.
    QCOMPARE(root.attribute(QStringLiteral("xmlns:spirit")), QStringLiteral("urn:other"));
    QVERIFY(root.hasAttribute(QStringLiteral("xmlns:tervalon")));
    QVERIFY(!root.hasAttribute(QStringLiteral("xmlns:xsi")));
    QCOMPARE(root.firstChildElement(QStringLiteral("spirit:name")).text(), QString::fromUtf8("Müller"));
    QCOMPARE(root.firstChildElement(QStringLiteral("acme:timing")).attribute(QStringLiteral("slack")),
             QStringLiteral("0.2"));
    QCOMPARE(root.firstChildElement(QStringLiteral("tervalon:marker")).text(), QStringLiteral("first"));
}

// Kept text that is not well-formed must not stop a save. The error is logged, the text is dropped
// and the file gets a fresh envelope.
void tst_DesignFiles::brokenCacheGetsFreshEnvelope()
{
    MarkerDesign design;
    design.setImportedFileContentsCache(QStringLiteral("<spirit:component><unclosed>"));
    const QString target = m_folder->filePath(QStringLiteral("top.tvd.xml"));
    QVERIFY(m_parser->parseDesignToFile(&design, target, kDesignFormat, TervalonCore::AllDesignItems, {}, nullptr));
    // The container hands out the task interface. The log entries are read through Core::Task, so
    // the object behind the interface has to be cast to it.
    auto* saving = qobject_cast<Core::Task*>(m_tasks->findTask(QStringLiteral("Saving"))->objectBase());
    const QStringList errors = messages(saving, Logging::Logger::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors.first().startsWith(QStringLiteral("The cached design component file could not be parsed")));
    QVERIFY(errors.first().endsWith(QStringLiteral("This cached file will be ignored and overwritten.")));
    QVERIFY(TestSupport::readFile(target).contains("<!--Created by "));
    // The broken text is replaced by what was written, so the next save does not meet the same
    // error again.
    QCOMPARE(design.importedFileContentsCache().toUtf8(), TestSupport::readFile(target));
}

void tst_DesignFiles::failedExportKeepsExistingFile()
{
    const QString target = m_folder->writeFile(QStringLiteral("top.tvd.xml"), designFile("Fake Design").toUtf8());
    const QByteArray before = TestSupport::readFile(target);
    MarkerDesign design;
    // Valid kept text, so that the save gets as far as the export and fails there and not earlier.
    design.setImportedFileContentsCache(QStringLiteral("<spirit:component/>"));
    design.result = IExportable::Failed;
    design.setExportItemFlags(TervalonCore::DesignItems(0x03));

    // By the time it reports Failed, the export has already put its marker into the document. The
    // checks below show that this document reaches neither the file nor the kept text.
    QVERIFY(!m_parser->parseDesignToFile(&design, target, kDesignFormat, TervalonCore::AllDesignItems,
                                         IDesignParser::DesignParserOption(0x10), nullptr));
    QCOMPARE(TestSupport::readFile(target), before);
    // Hidden files are listed too, so a temporary file or a lock left by the failed save would
    // show up beside the design file.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList({"top.tvd.xml"}));
    auto* saving = qobject_cast<Core::Task*>(m_tasks->findTask(QStringLiteral("Saving"))->objectBase());
    // The whole list is compared, so there has to be exactly this one error. Earlier tests logged
    // errors to the same task, so this also requires that each save starts with an empty log.
    QCOMPARE(messages(saving, Logging::Logger::Error),
             QStringList(QStringLiteral("Failed to parse design to output file: ") + target));
    QCOMPARE(saving->result(), Core::Interfaces::ITask::TaskFailed);
    QCOMPARE(design.importedFileContentsCache(), QStringLiteral("<spirit:component/>"));
    // The target does not become the design's file when nothing was written to it.
    QVERIFY(!design.getDesignPropertyValue(QStringLiteral("Design Component File Path")).isValid());
    // The settings of the request are taken off the design on the way out of a failure too.
    QCOMPARE(int(design.exportItemFlags()), 0x03);
    QCOMPARE(int(design.exportParserOptions()), 0);
}

// Three saves that have to end without a file being made or changed: no design, no folder to write
// into, and a file locked by someone else.
void tst_DesignFiles::writeRefusals()
{
    MarkerDesign design;
    QVERIFY(!m_parser->parseDesignToFile(nullptr, m_folder->filePath("a.tvd.xml"), kDesignFormat,
                                         TervalonCore::AllDesignItems, {}, nullptr));

    // A folder that does not exist.
    const QString missing = m_folder->filePath(QStringLiteral("no/such/top.tvd.xml"));
    QVERIFY(!m_parser->parseDesignToFile(&design, missing, kDesignFormat, TervalonCore::AllDesignItems, {}, nullptr));
    auto* saving = qobject_cast<Core::Task*>(m_tasks->findTask(QStringLiteral("Saving"))->objectBase());
    // In the expected text %1 is the file and %2 its folder, "no/such" below the temporary one.
    QCOMPARE(messages(saving, Logging::Logger::Error),
             QStringList(QStringLiteral("Failed to open design input file: %1 (the folder %2 it is to be written into "
                                        "does not exist)")
                             .arg(missing, QFileInfo(missing).path())));
    // The top folder of the missing path is looked for, which shows that the parser makes no part
    // of the path by itself.
    QVERIFY(!QFileInfo::exists(m_folder->filePath(QStringLiteral("no"))));

    // A design file that another workbench holds open.
    const QString locked = m_folder->writeFile(QStringLiteral("held.tvd.xml"), "theirs");
    lockElsewhere(locked);
    // The refusal rests on the lock beside the file. The content "theirs" is no XML, and it has to
    // come through unchanged.
    QVERIFY(!m_parser->parseDesignToFile(&design, locked, kDesignFormat, TervalonCore::AllDesignItems, {}, nullptr));
    QCOMPARE(TestSupport::readFile(locked), QByteArray("theirs"));
    // value(0) gives an empty string when no error was logged, so the check fails cleanly in that
    // case. The message starts with the fixed text and the path, and what follows about the holder
    // is left open.
    QVERIFY(messages(saving, Logging::Logger::Error).value(0).startsWith(
        QStringLiteral("The design file was not written: ") + locked + QStringLiteral(" is locked by another design or program")));
    QVERIFY(design.importedFileContentsCache().isEmpty());
}

// Which file a save goes to, and whether the parser takes it on, is decided by the path first and
// by the format when there is no path.
void tst_DesignFiles::writeTargets()
{
    MarkerDesign design;
    // Name and working folder together give the default target: "blinky" becomes blinky.tvd.xml in
    // that folder.
    design.name = QStringLiteral("blinky");
    design.workingFolder_ = m_folder->path();
    const auto write = [&](const QString& path, const QString& format) {
        return m_parser->parseDesignToFile(&design, path, format, TervalonCore::AllDesignItems, {}, nullptr);
    };

    // No path with the design-file format: the design's own file in its working folder.
    QVERIFY(write(QString(), kDesignFormat));
    QVERIFY(QFileInfo::exists(m_folder->filePath(QStringLiteral("blinky.tvd.xml"))));
    // The name decides before the format does.
    QVERIFY(write(m_folder->filePath(QStringLiteral("copy.tvd.xml")), QStringLiteral("Design Archive")));

    // Starts to collect here, after the two saves that succeed, so the count below covers the
    // refused names alone.
    AppErrors log;
    // Two XML suffixes of other file kinds, one suffix in capitals and one that is not XML. That
    // "upper.XML" is refused shows that case counts.
    for (const char* name : {"structure.tds.xml", "build.tvb.xml", "upper.XML", "notes.txt"}) {
        QVERIFY2(!write(m_folder->filePath(QLatin1String(name)), QStringLiteral("Anything")), name);
        QVERIFY2(!QFileInfo::exists(m_folder->filePath(QLatin1String(name))), name);
    }
    // One error for each of the four names. The count is taken before the last call below, which
    // is refused as well and might add to it.
    QCOMPARE(log.errors.size(), 4);
    QVERIFY(log.errors.first().startsWith(
        QStringLiteral("Output file type not supported by Standard Design Parsers Plugin. File name: ")));
    QVERIFY(log.errors.first().endsWith(QStringLiteral(", File type description: Anything")));
    // The default target belongs to the design-file format. With another format and no path there
    // is nothing to write to.
    QVERIFY(!write(QString(), QStringLiteral("Something Else")));
}

void tst_DesignFiles::readsOwnDesignFile()
{
    const QString path = m_folder->writeFile(QStringLiteral("top.tvd.xml"), designFile("Fake Design").toUtf8());
    Core::Task caller(QStringLiteral("Caller"));
    caller.startTask();
    IDesign* design = m_parser->parseDesignFromFile(path, kDesignFormat, TervalonCore::AllDesignItems,
                                                    IDesignParser::DesignParserOption(0x1382), &caller);
    QVERIFY(design);
    // The test owns the design that was read. The scoped pointer also deletes it when a failing
    // check returns early.
    QScopedPointer<QObject> owner(design->objectBase());
    // The cast is allowed because the test factory makes nothing but marker designs.
    auto* marker = static_cast<MarkerDesign*>(design);

    QCOMPARE(m_factory.lastInfo.factoryName(), QStringLiteral("Design Factory"));
    QCOMPARE(m_factory.lastInfo.factoryTag(), QStringLiteral("Fake Design"));
    // The instance is named after the file without its whole suffix: "top.tvd.xml" gives "top",
    // not "top.tvd".
    QCOMPARE(m_factory.lastInfo.instanceName(), QStringLiteral("top"));
    QCOMPARE(design->objectBase()->objectName(), QStringLiteral("top"));
    QCOMPARE(marker->importedRoot, QStringLiteral("spirit:component"));
    QCOMPARE(marker->marker, QStringLiteral("from file"));
    QCOMPARE(marker->seen.task->taskName(), QStringLiteral("Opening"));
    QCOMPARE(int(marker->seen.options), 0x1382);
    QCOMPARE(marker->seen.target, m_folder->path());
    // Other than after a save, the item flags of the reading stay on the design. The target path,
    // the task and the parser options are cleared.
    QCOMPARE(design->exportItemFlags(), TervalonCore::AllDesignItems);
    QVERIFY(design->exportTargetPath().isEmpty() && !design->exportTask() && !int(design->exportParserOptions()));

    // The file is the design's and locked while the design is open; its text is kept.
    QCOMPARE(design->designFilePath(), path);
    const Core::FileLocker locker(QStringLiteral("tvd.xml.lck"));
    // The lock is found by the path, so a second locker with the same suffix sees the one that the
    // parser took.
    QVERIFY(locker.isLockedByThisProcess(path));
    QVERIFY(QFileInfo::exists(path + QStringLiteral(".lck")));
    QVERIFY(!design->isReadOnly());
    QCOMPARE(design->importedFileContentsCache().toUtf8(), TestSupport::readFile(path));
    QCOMPARE(Core::ObjectManager::getSharedProperty(design->objectBase(), QStringLiteral("cvx.role.Tooltip"))
                 .value()
                 .toString(),
             path);
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".tervalon_backup")));
    QVERIFY(!design->isModified());
    auto* opening = qobject_cast<Core::Task*>(m_tasks->findTask(QStringLiteral("Opening"))->objectBase());
    QCOMPARE(opening->displayName(), QStringLiteral("Opening: top.tvd.xml"));
    QVERIFY(messages(opening, Logging::Logger::Info).contains(QStringLiteral("Successfully locked design file.")));
    QVERIFY(!opening->parentTask());

    // A save writes into the text that was read.
    marker->marker = QStringLiteral("saved");
    // The file is locked, but by this process, and that does not stop the save.
    QVERIFY(m_parser->parseDesignToFile(design, path, kDesignFormat, TervalonCore::AllDesignItems, {}, nullptr));
    // The expected text is the input with two changes: the new marker and the namespace
    // declaration that its prefix needs. Anything else that differed, such as the indentation or
    // an added creation comment, would fail the comparison.
    QCOMPARE(QString::fromUtf8(TestSupport::readFile(path)),
             designFile("Fake Design", QStringLiteral("saved")).replace(
                 QStringLiteral("<spirit:component>"),
                 QStringLiteral("<spirit:component xmlns:tervalon=\"http://www.tervalon.org/TervalonWorkspace\">")));
    locker.unlockFile(path);
}

// A component without a DesignType parameter does not say what type it is. The rows show when the
// user is asked for the type and which one is taken otherwise.
void tst_DesignFiles::readsForeignComponent_data()
{
    // The number of the execution style: 0 is used for graphical and 1 for the command line.
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("type");
    // How many scripted questions have to be shown. It tells a default that was taken without
    // asking from one that was taken after a cancelled question.
    QTest::addColumn<int>("asked");

    QTest::newRow("silent") << 0 << 0x0001 << "" << "Custom Design" << 0;
    QTest::newRow("chosen type") << 0 << 0 << "Fake Design" << "Fake Design" << 1;
    QTest::newRow("cancelled") << 0 << 0 << "" << "Custom Design" << 1;
    // An answer is at hand but must not be used: on the command line the type falls back to
    // "Custom Design".
    QTest::newRow("command line asks nobody") << 1 << 0 << "Fake Design" << "Custom Design" << 0;
}

void tst_DesignFiles::readsForeignComponent()
{
    QFETCH(int, style);
    QFETCH(int, options);
    QFETCH(QString, answer);
    QFETCH(QString, type);
    QFETCH(int, asked);

    TervalonCore::DesignManager::instance()->registerDesignType(
        Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("Fake Design")));
    Core::Questions::setExecutionStyle(Core::Questions::ExecutionStyle(style));
    // The byte FC is "ü" in the declared ISO-8859-1. The escape ends at the "l", which is no
    // hexadecimal digit, so the literal holds one such byte followed by "ller".
    const QByteArray content = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                               "<spirit:component><spirit:name>M\xfcller</spirit:name></spirit:component>\n";
    const QString path = m_folder->writeFile(QStringLiteral("ip.xml"), content);

    TestSupport::ScriptedAnswers answers;
    // The answers have to be in place before the reading starts, because the question comes up
    // inside the call. An empty answer in the row stands for a cancelled question.
    if (answer.isEmpty())
        answers.answerCancel();
    else
        answers.answerText(answer);
    IDesign* design = m_parser->parseDesignFromFile(path, QStringLiteral("IP XACT Component"),
                                                    TervalonCore::AllDesignItems,
                                                    IDesignParser::DesignParserOption(options), nullptr);
    QVERIFY(design);
    QScopedPointer<QObject> owner(design->objectBase());
    // Given back as soon as the design is there, so a check that fails further down leaves no lock
    // behind for this path.
    Core::FileLocker(QStringLiteral("tvd.xml.lck")).unlockFile(path);

    int shown = 0;
    // Records from other sources are left out, so that the number is that of the questions
    // answered by this script.
    for (const TestSupport::ScriptedAnswers::Record& record : answers.records())
        shown += record.source == TestSupport::ScriptedAnswers::Scripted ? 1 : 0;
    QCOMPARE(shown, asked);
    QCOMPARE(m_factory.lastInfo.factoryTag(), type);
    // The component is read as it is: nothing beside it, nothing to save.
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".tervalon_backup")));
    QCOMPARE(TestSupport::readFile(path), content);
    // The kept text is decoded by the encoding that the file declares. Read as UTF-8, the single
    // byte FC would not have given this name.
    QVERIFY(design->importedFileContentsCache().contains(QString::fromUtf8("Müller")));
    QVERIFY(!design->isModified());
    QVERIFY(Core::ObjectManager::getSharedProperty(design->objectBase(), QStringLiteral("Changed On Load Check Done"))
                .value()
                .toBool());
    // The user's first save into it keeps the file as it was beside it.
    QVERIFY(m_parser->parseDesignToFile(design, path, kDesignFormat, TervalonCore::AllDesignItems, {}, nullptr));
    // Compared with the original bytes, so the copy has to be the Latin-1 file itself and not its
    // text written again as UTF-8.
    QCOMPARE(TestSupport::readFile(path + QStringLiteral(".tervalon_backup")), content);
    QVERIFY2(m_parser->lastParseNotes().join(QLatin1Char(' ')).contains(path + QStringLiteral(".tervalon_backup")),
             qPrintable(m_parser->lastParseNotes().join(QLatin1Char(' '))));
    // The save above logged to its own task, so the log of the reading is still here to be
    // checked.
    auto* opening = qobject_cast<Core::Task*>(m_tasks->findTask(QStringLiteral("Opening"))->objectBase());
    QVERIFY(messages(opening, Logging::Logger::Info)
                .contains(QStringLiteral("Design type changed during load to type \"%1\"").arg(type)));
}

void tst_DesignFiles::readFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    // Given to the factory as the result of the next design's import. It matters in the "import
    // fails" row, as the other rows are refused before there is a design to import into.
    QTest::addColumn<int>("importResult");
    // A part of the error text, in which %1 stands for the path. An empty text means that the
    // message is not checked.
    QTest::addColumn<QString>("message");

    // Empty content means that readFailures() writes no file under this name.
    QTest::newRow("missing") << "missing.tvd.xml" << QByteArray() << 0
                             << "Input design file does not exist. Cannot open it: ";
    QTest::newRow("a folder") << "folder.tvd.xml" << QByteArray() << 0
                              << "Cannot open input design file: %1 (it is a folder)";
    // Opened for reading, it would wait for ever for a writer.
    QTest::newRow("a FIFO") << "fifo.tvd.xml" << QByteArray() << 0
                            << "Cannot open input design file: %1 (it is not a regular file)";
    // The column and the wording that follow come from the XML reader, so the expected text ends
    // before them.
    QTest::newRow("not XML") << "bad.tvd.xml" << QByteArray("entity top is") << 0
                             << "could not be parsed by QDomDocument. Error on line 1 column ";
    // A complete design file whose type the test factory refuses, so the reading fails after the
    // parse and before a design exists.
    QTest::newRow("unknown type") << "odd.tvd.xml" << designFile("Unknown Type").toUtf8() << 0
                                  << "Failed to find instance tag \"Unknown Type\" needed to produce design in factory "
                                     "\"Design Factory\". This file will not be parsed.";
    // The one row in which a design is made. What it checks is that this design is deleted again
    // and that the task ends as failed.
    QTest::newRow("import fails") << "top.tvd.xml" << designFile("Fake Design").toUtf8()
                                  << int(IExportable::Failed) << "";
    // Files of other kinds that a name ending in ".xml" lets through: no
    // design is made of them.
    QTest::newRow("notes") << "notes.xml" << QByteArray("<notes><item>keep me</item></notes>\n") << 0
                           << "%1 holds no design: its root element is <notes>, and a design file is an IP-XACT "
                              "component (<spirit:component>). It was not opened, and nothing was written.";
    QTest::newRow("a Sigasi library mapping")
        << ".library_mapping.xml"
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<com.sigasi.hdt.vhdl.scoping.librarymapping.model:"
                      "LibraryMappings xmlns:com.sigasi.hdt.vhdl.scoping.librarymapping.model=\"com.sigasi.hdt.vhdl."
                      "scoping.librarymapping\" Version=\"2\">\n  <Mappings Location=\"\" Library=\"work\"/>\n"
                      "</com.sigasi.hdt.vhdl.scoping.librarymapping.model:LibraryMappings>\n")
        << 0
        << "%1 holds no design: its root element is <com.sigasi.hdt.vhdl.scoping.librarymapping.model:"
           "LibraryMappings>";
    // The comment before the root shows that the document element decides, not the first node. The
    // right suffix does not help a file with another root.
    QTest::newRow("a design file's name, another root")
        << "top.tvd.xml" << QByteArray("<?xml version=\"1.0\"?>\n<!-- notes -->\n<spirit:vendor>v</spirit:vendor>\n")
        << 0 << "%1 holds no design: its root element is <spirit:vendor>";
    QTest::newRow("an IP-XACT 2014 component")
        << "component.xml"
        << QByteArray("<ipxact:component xmlns:ipxact=\"http://www.accellera.org/XMLSchema/IPXACT/1685-2014\">"
                      "<ipxact:vendor>v</ipxact:vendor></ipxact:component>\n")
        << 0
        << "%1 holds an IP-XACT component of a schema this program does not read: its root element is "
           "<ipxact:component>, and a design file's is <spirit:component>.";
}

void tst_DesignFiles::readFailures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(int, importResult);
    QFETCH(QString, message);

    const QString path = m_folder->filePath(name);
    message.replace(QLatin1String("%1"), path);
    // Sets up what the name stands for: a folder, a FIFO, or a file with the row's content. A row
    // that fits none of these leaves the path empty, which is the "missing" case.
    if (name == QLatin1String("folder.tvd.xml"))
        QVERIFY(QDir().mkpath(path));
    else if (name == QLatin1String("fifo.tvd.xml"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (!content.isEmpty())
        m_folder->writeFile(name, content);
    m_factory.nextResult = importResult;
    m_factory.created = nullptr;
    IDesign* design = m_parser->parseDesignFromFile(path, kDesignFormat, TervalonCore::AllDesignItems, {}, nullptr);
    // Put back before the first check, since a failing check returns at once and the shared
    // factory would go on handing out designs that fail.
    m_factory.nextResult = IExportable::Complete;

    QVERIFY(!design);
    QVERIFY(!m_factory.created); // a design that was made is deleted again
    // No row may leave anything beside the file: neither the lock nor a copy, whether the refusal
    // came before or after the file was read.
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".lck")));
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".tervalon_backup")));
    if (!content.isEmpty())
        QCOMPARE(TestSupport::readFile(path), content);
    auto* opening = qobject_cast<Core::Task*>(m_tasks->findTask(QStringLiteral("Opening"))->objectBase());
    if (!message.isEmpty())
        QVERIFY2(messages(opening, Logging::Logger::Error).join(QLatin1Char('\n')).contains(message),
                 qPrintable(messages(opening, Logging::Logger::Error).join(QLatin1Char('\n'))));
    QCOMPARE(opening->result(), Core::Interfaces::ITask::TaskFailed);
}

// A file that breaks after well-formed entries names the error and its place
// as a document parse does.
void tst_DesignFiles::brokenFileGivesTheParseErrorPosition()
{
    const QByteArray content = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<spirit:component>\n"
                               "<spirit:fileSets><spirit:fileSet><spirit:file><spirit:name>a.v</spirit:name>"
                               "</spirit:file>\n  <spirit:file><spirit:name>b.v</spirit:name></spirit:fileSet>\n";
    QString error;
    int line = 0;
    int column = 0;
    // A plain document parse gives the expected place and wording, so the test does not fix the
    // column or Qt's own text.
    QVERIFY(!QDomDocument().setContent(content, false, &error, &line, &column));
    QCOMPARE(line, 4);
    const QString path = m_folder->writeFile(QStringLiteral("broken.tvd.xml"), content);
    QVERIFY(!m_parser->parseDesignFromFile(path, kDesignFormat, TervalonCore::AllDesignItems, {}, nullptr));
    auto* opening = qobject_cast<Core::Task*>(m_tasks->findTask(QStringLiteral("Opening"))->objectBase());
    const QString errors = messages(opening, Logging::Logger::Error).join(QLatin1Char('\n'));
    // The error text is filled in last, so a percent sign followed by a digit in it cannot be
    // taken for another place to fill.
    QVERIFY2(errors.contains(QStringLiteral("Error on line %1 column %2: %3").arg(line).arg(column).arg(error)),
             qPrintable(errors));
}

// A design file of hundreds of MB takes its fingerprint seconds to work out,
// on a thread of its own while the file is read. A reading given up for the
// program's end (a termination signal) gives the fingerprint up too: it asks
// between its slices whether it is to end, so that the reading does not
// wait for it, and the reading says that it was given up.
void tst_DesignFiles::readingGivenUpWaitsForNoFingerprint()
{
    QByteArray content = designFile(QStringLiteral("Fake Design")).toUtf8();
    // 64 * 1024 * 1024 elements of 4 bytes make 268,435,456 bytes, or 256 MiB. They go in before
    // the closing tag, so the file stays well-formed and the reading can end early for no other
    // reason than the check.
    content.insert(content.indexOf("</spirit:component>"), QByteArray("<a/>").repeated(64 * 1024 * 1024));
    const QString path = m_folder->writeFile(QStringLiteral("large.tvd.xml"), content);
    // Lets go of the test's own copy before the parser reads the file into memory.
    content.clear();
    // Atomic because the check is called from the reading thread and from the fingerprint's
    // thread.
    std::atomic<bool> asked_elsewhere{false};
    QThread* const main = QThread::currentThread();
    // Tells whoever asks to end at once, and notes when the question comes from another thread
    // than the test's. That note is the proof that the fingerprint asks for itself.
    TervalonCore::DesignReadingStop::setCheck([&asked_elsewhere, main] {
        if (QThread::currentThread() != main)
            asked_elsewhere = true;
        return true;
    });
    // Takes the check away even when a QVERIFY below returns early, as otherwise the readings of
    // later tests would be given up too. It is declared after the flag, so it runs before the flag
    // that the check refers to is destroyed.
    const auto reset = qScopeGuard([] { TervalonCore::DesignReadingStop::setCheck({}); });
    QVERIFY(!m_parser->parseDesignFromFile(path, kDesignFormat, TervalonCore::AllDesignItems, {}, nullptr));
    QVERIFY(asked_elsewhere);
    auto* opening = qobject_cast<Core::Task*>(m_tasks->findTask(QStringLiteral("Opening"))->objectBase());
    const QString errors = messages(opening, Logging::Logger::Error).join(QLatin1Char('\n'));
    QVERIFY2(errors.contains(QStringLiteral("The reading of %1 was given up: the program is ending.").arg(path)),
             qPrintable(errors));
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".lck")));
}

void tst_DesignFiles::lockedDesignFile_data()
{
    QTest::addColumn<int>("style");
    // The button that would be pressed. The command line row scripts Yes as well, so its refusal
    // shows that the question is not asked at all.
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("message");

    QTest::newRow("command line") << 1 << int(QMessageBox::Yes) << false
                                  << "Design file is locked, cannot open it in silent execution mode: ";
    QTest::newRow("user keeps the lock") << 0 << int(QMessageBox::Cancel) << false
                                         << "Design file is locked, you decided not to release the lock: ";
    QTest::newRow("user breaks the lock") << 0 << int(QMessageBox::Yes) << true
                                          << "Successfully broke existing lock on design file.";
}

// The three rows share one lock from another host. The checks cover who holds the file afterwards
// as well as whether the design opens.
void tst_DesignFiles::lockedDesignFile()
{
    QFETCH(int, style);
    QFETCH(int, button);
    QFETCH(bool, opens);
    QFETCH(QString, message);

    Core::Questions::setExecutionStyle(Core::Questions::ExecutionStyle(style));
    const QString path = m_folder->writeFile(QStringLiteral("top.tvd.xml"), designFile("Fake Design").toUtf8());
    lockElsewhere(path);
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::StandardButton(button));
    IDesign* design = m_parser->parseDesignFromFile(path, kDesignFormat, TervalonCore::AllDesignItems, {}, nullptr);
    // Holds null when the reading was refused, which a scoped pointer accepts.
    QScopedPointer<QObject> owner(design ? design->objectBase() : nullptr);

    QCOMPARE(bool(design), opens);
    QCOMPARE(answers.askedTitles(), style == 1 ? QStringList() : QStringList("Unlock Design \"top.tvd.xml\"?"));
    auto* opening = qobject_cast<Core::Task*>(m_tasks->findTask(QStringLiteral("Opening"))->objectBase());
    // The two refusals end with the path and the success message does not, so the path is added to
    // the expected text for the refusals alone. The whole log is searched because the rows differ
    // in whether they succeed.
    QVERIFY2(opening->logText().contains(message + (opens ? QString() : path)), qPrintable(opening->logText()));
    const Core::FileLocker locker(QStringLiteral("tvd.xml.lck"));
    QCOMPARE(locker.isLockedByThisProcess(path), opens);
    // Locked in each of the rows: by this process once the user broke the lock, and still by the
    // other host when the reading was refused.
    QVERIFY(locker.isFileLocked(path));
    if (opens) {
        QVERIFY(!design->isReadOnly());
        locker.unlockFile(path);
    }
}

void tst_DesignFiles::unlockableFileOpensReadOnly()
{
    // Without the lock check the design opens, but without the lock it must
    // not write the file someone else holds.
    const QString path = m_folder->writeFile(QStringLiteral("top.tvd.xml"), designFile("Fake Design").toUtf8());
    lockElsewhere(path);
    // Without scripted answers. It is there to record questions, and the check below wants none.
    TestSupport::ScriptedAnswers answers;
    IDesign* design = m_parser->parseDesignFromFile(path, kDesignFormat, TervalonCore::AllDesignItems,
                                                    IDesignParser::SkipLockCheck, nullptr);
    QVERIFY(design);
    QScopedPointer<QObject> owner(design->objectBase());
    QVERIFY(answers.records().isEmpty());
    // Read-only is what is left of the refusal: the content can be looked at, and the save below
    // is turned down with the file unchanged.
    QVERIFY(design->isReadOnly());
    auto* opening = qobject_cast<Core::Task*>(m_tasks->findTask(QStringLiteral("Opening"))->objectBase());
    QVERIFY(!messages(opening, Logging::Logger::Warning).contains(QStringLiteral("Failed to lock design file")));
    QVERIFY(!m_parser->parseDesignToFile(design, path, kDesignFormat, TervalonCore::AllDesignItems, {}, nullptr));
    QCOMPARE(TestSupport::readFile(path), designFile("Fake Design").toUtf8());
}

void tst_DesignFiles::unreadableLockOpensReadOnly_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("command line") << 1;
    QTest::newRow("graphical") << 0;
}

// A lock file whose holder cannot be read (here one an older program left
// empty) names nobody to ask about or wait for: the design opens read-only,
// the user is told why, and the lock stays.
void tst_DesignFiles::unreadableLockOpensReadOnly()
{
    QFETCH(int, style);
    Core::Questions::setExecutionStyle(Core::Questions::ExecutionStyle(style));
    const QString path = m_folder->writeFile(QStringLiteral("top.tvd.xml"), designFile("Fake Design").toUtf8());
    // Written under the literal name, path plus ".lck", and without content, so there is no host,
    // user or process to read from it.
    const QString lock = m_folder->writeFile(QStringLiteral("top.tvd.xml.lck"), QByteArray());
    TestSupport::ScriptedAnswers answers;
    IDesign* design = m_parser->parseDesignFromFile(path, kDesignFormat, TervalonCore::AllDesignItems, {}, nullptr);
    QVERIFY(design);
    QScopedPointer<QObject> owner(design->objectBase());
    QVERIFY(design->isReadOnly());
    const QStringList notes = m_parser->lastParseNotes();
    QCOMPARE(notes.size(), 1);
    QVERIFY2(notes.constFirst().startsWith(QLatin1String("The design is opened read-only because its design file "
                                                         "could not be locked: "))
                 && notes.constFirst().contains(lock) && notes.constFirst().contains(QLatin1String("it is empty")),
             qPrintable(notes.constFirst()));
    // On the command line the reason is kept as a note alone. In the graphical style the same
    // sentence is shown as well, which the next check compares word for word.
    QCOMPARE(answers.askedTitles(), style == 1 ? QStringList() : QStringList("Design Opened Read-Only"));
    if (style == 0)
        QCOMPARE(answers.records().constFirst().question.text, notes.constFirst());
    // An empty lock is not taken over: had the parser written its own holder into it, the size
    // would no longer be 0.
    QVERIFY(QFileInfo(lock).isFile() && QFileInfo(lock).size() == 0);
    QVERIFY(!m_parser->parseDesignToFile(design, path, kDesignFormat, TervalonCore::AllDesignItems, {}, nullptr));
    QCOMPARE(TestSupport::readFile(path), designFile("Fake Design").toUtf8());
}

// Changes that could not be saved when the program last ended were kept
// beside the design file; opening the design offers them.
void tst_DesignFiles::recoveryCopyIsOffered()
{
    const QString path = m_folder->writeFile(QStringLiteral("top.tvd.xml"),
                                             designFile("Fake Design", QStringLiteral("as saved")).toUtf8());
    // The copy is found by its name, the design file's path plus ".recovery.xml".
    const QString recovery = m_folder->writeFile(QStringLiteral("top.tvd.xml.recovery.xml"),
                                                 designFile("Fake Design", QStringLiteral("unsaved work")).toUtf8());
    const Core::FileLocker locker(QStringLiteral("tvd.xml.lck"));
    // Fetched once, because the same task serves the three openings below.
    auto* opening = qobject_cast<Core::Task*>(m_tasks->findTask(QStringLiteral("Opening"))->objectBase());
    // Each call reads the file anew and hands the design to the caller, who has to delete it and
    // to release the lock.
    const auto openDesign = [&]() -> MarkerDesign* {
        IDesign* design = m_parser->parseDesignFromFile(path, kDesignFormat, TervalonCore::AllDesignItems, {}, nullptr);
        return design ? static_cast<MarkerDesign*>(design->objectBase()) : nullptr;
    };

    // Nobody to ask: opened as saved, and the log says where the changes are.
    Core::Questions::setExecutionStyle(Core::Questions::CommandLineExecution);
    QScopedPointer<MarkerDesign> design(openDesign());
    QVERIFY(design);
    QCOMPARE(design->marker, QStringLiteral("as saved"));
    QVERIFY(!design->isModified());
    // filter() keeps the warnings that contain the path of the copy, so a warning that does not
    // name it would not count.
    QVERIFY(!messages(opening, Logging::Logger::Warning).filter(recovery).isEmpty());
    // The design and its lock go before the next opening, so each of the three starts from a file
    // that is not locked.
    design.reset();
    locker.unlockFile(path);

    Core::Questions::setExecutionStyle(Core::Questions::GraphicalExecution);
    TestSupport::ScriptedAnswers answers;
    // Used up in this order: No for the first graphical opening, Yes for the second. The second
    // one asks again, so a refusal does not remove the copy.
    answers.answerButton(QMessageBox::No).answerButton(QMessageBox::Yes);
    design.reset(openDesign());
    QVERIFY(design);
    QCOMPARE(design->marker, QStringLiteral("as saved"));
    design.reset();
    locker.unlockFile(path);
    // Taken: the design holds the changes, unsaved, and knows the copy its
    // next save lets go; the design file is untouched until then.
    design.reset(openDesign());
    QVERIFY(design);
    QCOMPARE(answers.askedTitles(), QStringList({QStringLiteral("Unsaved Changes Kept"),
                                                 QStringLiteral("Unsaved Changes Kept")}));
    QCOMPARE(design->marker, QStringLiteral("unsaved work"));
    QVERIFY(design->isModified());
    QCOMPARE(design->property(TervalonCore::Interfaces::DesignRecoveryCopyProperty).toString(), recovery);
    QCOMPARE(design->designFilePath(), path);
    QCOMPARE(TestSupport::readFile(path), designFile("Fake Design", QStringLiteral("as saved")).toUtf8());
    QVERIFY(QFileInfo::exists(recovery));
    design.reset();
    locker.unlockFile(path);
}

// Asking for a file whose design is already open gives back that same object. Nothing is read,
// made or locked for it.
void tst_DesignFiles::alreadyOpenDesignIsReturned()
{
    const QString path = m_folder->writeFile(QStringLiteral("top.tvd.xml"), designFile("Fake Design").toUtf8());
    auto* open = new MarkerDesign;
    open->vendor = QStringLiteral("ostrel");
    open->name = QStringLiteral("already_open");
    // The file path is what ties the open design to the request; the name differs from that of the
    // file.
    open->designFile = path;
    TervalonCore::DesignManager* manager = TervalonCore::DesignManager::instance();
    QVERIFY(manager->addDesign(static_cast<IDesign*>(open), true));
    Core::Interfaces::ITask* opening = m_tasks->findTask(QStringLiteral("Opening"));
    // A reading sets this name to "Opening: top.tvd.xml", so a name that is still "untouched"
    // shows that the task was not started.
    opening->setDisplayName(QStringLiteral("untouched"));
    m_factory.created = nullptr;

    QCOMPARE(m_parser->parseDesignFromFile(path, kDesignFormat, TervalonCore::AllDesignItems, {}, nullptr),
             static_cast<IDesign*>(open));
    QVERIFY(!m_factory.created);
    QCOMPARE(opening->displayName(), QStringLiteral("untouched"));
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".lck")));
    // The design manager is shared by the tests, so the design must not stay open in it.
    manager->closeOpenDesign(open->designId());
}

void tst_DesignFiles::requestedItemsThatFailAreReported()
{
    // The stand-in refuses every file and folder; the design still opens.
    const QString path = m_folder->writeFile(QStringLiteral("top.tvd.xml"), designFile("Fake Design").toUtf8());
    const auto options = IDesignParser::DesignParserOption(IDesignParser::AddInputFileToDesign
                                                           | IDesignParser::AddInputFileFolderToDesign
                                                           | IDesignParser::FlatDesignFileStructure);
    IDesign* design = m_parser->parseDesignFromFile(path, kDesignFormat, TervalonCore::AllDesignItems, options, nullptr);
    QVERIFY(design);
    QScopedPointer<QObject> owner(design->objectBase());
    Core::FileLocker(QStringLiteral("tvd.xml.lck")).unlockFile(path);
    auto* marker = static_cast<MarkerDesign*>(design);
    QVERIFY(marker->flat);
    // Exactly one processing cycle has ended, although both additions were refused.
    QCOMPARE(marker->processingCyclesEnded, 1);
    auto* opening = qobject_cast<Core::Task*>(m_tasks->findTask(QStringLiteral("Opening"))->objectBase());
    const QString info = messages(opening, Logging::Logger::Info).join(QLatin1Char('\n'));
    // These failures are logged as information with "Warning:" in the text, so they are looked for
    // among the Info messages, and the task still ends as successful.
    QVERIFY(info.contains(QStringLiteral("Warning: Failed to add parsed input design file to design. Error: ")));
    QVERIFY(info.contains(QStringLiteral("Warning: Failed to add parsed input design file's' folder to design.")));
    QCOMPARE(opening->result(), Core::Interfaces::ITask::TaskSuccessful);
}

// The rows differ in name and format and not in content, so whether a file is read depends on
// those two alone.
void tst_DesignFiles::readRecognisesSuffixesExactly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("read");

    // The design-file suffix decides before the format does, as it does when writing.
    QTest::newRow("design file, any format") << "top.tvd.xml" << "Design Archive" << true;
    QTest::newRow("component") << "component.xml" << kDesignFormat << true;
    QTest::newRow("structure file") << "firmware.tds.xml" << kDesignFormat << false;
    QTest::newRow("build configuration") << "build.tvb.xml" << kDesignFormat << false;
    QTest::newRow("archive descriptor") << "blinky.tva.xml" << kDesignFormat << false;
    // The suffix has to be at the very end. Having ".tvd.xml" inside the name is not enough.
    QTest::newRow("backup copy") << "top.tvd.xml.bak" << kDesignFormat << false;
    QTest::newRow("upper-case suffix") << "TOP.XML" << kDesignFormat << false;
    QTest::newRow("archive under another format") << "blinky.zip" << kDesignFormat << false;
    // Here the format fits and the name does not. The refusal has a wording of its own, which the
    // test does not compare.
    QTest::newRow("archive with two suffixes") << "design.old.zip" << "Design Archive" << false;
}

void tst_DesignFiles::readRecognisesSuffixesExactly()
{
    QFETCH(QString, name);
    QFETCH(QString, format);
    QFETCH(bool, read);

    const QString path = m_folder->writeFile(name, designFile("Fake Design").toUtf8());
    // The test looks for these refusals in the application log, so the errors are collected there
    // and not from the "Opening" task.
    AppErrors log;
    m_factory.created = nullptr;
    IDesign* design = m_parser->parseDesignFromFile(path, format, TervalonCore::AllDesignItems,
                                                    IDesignParser::SkipLockCheck, nullptr);
    QScopedPointer<QObject> owner(design ? design->objectBase() : nullptr);
    Core::FileLocker(QStringLiteral("tvd.xml.lck")).unlockFile(path);
    QCOMPARE(bool(design), read);
    if (!read) {
        QVERIFY(!m_factory.created);
        QCOMPARE(log.errors.size(), 1);
        // Leaves out a .zip name under the archive format, for which counting the one error is
        // enough. "blinky.zip" under the design-file format is compared like the other names.
        if (!name.endsWith(QLatin1String(".zip")) || format != QLatin1String("Design Archive"))
            QCOMPARE(log.errors.first(), QStringLiteral("Input file type not supported by plugin \"Standard Design "
                                                        "Parsers Plugin\". File name: ")
                                             + path + QStringLiteral(", File type description: ") + format);
    }
}

void tst_DesignFiles::dispatchThroughDesignManager()
{
    // The design manager finds the parser in the object pool and hands it
    // design files by their exact suffix.
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    // The parser interface is no QObject itself, so this goes across to the other base of the same
    // plugin object. A static cast could not do that.
    QObject* plugin = dynamic_cast<QObject*>(m_parser);
    QVERIFY(pool->registerObject(plugin));
    MarkerDesign design;
    const QString path = m_folder->filePath(QStringLiteral("top.tvd.xml"));
    QVERIFY(TervalonCore::DesignManager::instance()->parseDesignToFile(&design, path));
    QVERIFY(QFileInfo::exists(path));
    // The manager has to find a parser by the suffix, and ".tds.xml" is not one that this plugin
    // writes.
    QVERIFY(!TervalonCore::DesignManager::instance()->parseDesignToFile(&design, m_folder->filePath("x.tds.xml")));
    IDesign* read = TervalonCore::DesignManager::instance()->parseDesignFromFile(path);
    QVERIFY(read);
    // Deleted through its QObject side, since the interface pointer is not the object that Qt
    // knows.
    delete read->objectBase();
    Core::FileLocker(QStringLiteral("tvd.xml.lck")).unlockFile(path);
    // Undoes the registration above, so that the pool does not go on offering the plugin after
    // this test.
    pool->removeObject(plugin);
}

// Supplies the program's entry point. The .moc file is included after it because the Q_OBJECT
// classes are defined in a .cpp file, and moc's code needs their full definitions.
TRV_TEST_MAIN(tst_DesignFiles)
#include "tst_designfiles.moc"
