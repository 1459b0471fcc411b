#include <builds/buildconfiguration.h>
#include <designs/design.h>
#include <interfaces/idesignparser.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <items/designproperty.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/filelocker.h>
#include <corvexacore/itaskcontainer.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/task.h>
#include <corvexacore/xmltext.h>
#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>
#include <testsupport/buildfixture.h>
#include <testsupport/designfixture.h>
#include <testsupport/teststep.h>
#include <testsupport/testsupport.h>

#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QPluginLoader>
#include <QSettings>
#include <QRegularExpression>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using TervalonCore::Interfaces::IDesign;
using TervalonCore::Interfaces::IDesignParser;

namespace {

// The document as the program writes every document: the DOM's text, with
// each element's attributes in name order.
QString writtenText(const QDomDocument& doc)
{
    QString text;
    return Core::XmlText::serialize(doc, 2, &text) ? text : QStringLiteral("not written");
}

const char kStructureId[] = "rt.main";

QString lockFileOf(const QString& path)
{
    return Core::FileLocker(QStringLiteral("tvd.xml.lck")).lockFilePath(path);
}

// Closes a design the way the workbench does and lets its deferred deletion run.
void closeAndDelete(IDesign* design)
{
    QPointer<QObject> object = design->objectBase();
    QVERIFY(design->closeDesign(false));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!object);
}

QStringList sortedPaths(const QStringList& paths)
{
    QStringList result = paths;
    result.sort();
    return result;
}

QStringList errorsOf(Core::Interfaces::ITaskContainer* tasks, const QString& name)
{
    QStringList result;
    auto* task = qobject_cast<Core::Task*>(tasks->findTask(name)->objectBase());
    for (const Core::Task::LogEntry& entry : task->logEntries())
        if (entry.type == Logging::Logger::Error)
            result << entry.message;
    return result;
}

// The file entries of every file set of a component, in document order.
QList<QDomElement> fileEntries(const QDomElement& component)
{
    QList<QDomElement> entries;
    const QDomElement sets = component.firstChildElement(QStringLiteral("spirit:fileSets"));
    for (QDomElement set = sets.firstChildElement(QStringLiteral("spirit:fileSet")); !set.isNull();
         set = set.nextSiblingElement(QStringLiteral("spirit:fileSet"))) {
        for (QDomElement entry = set.firstChildElement(QStringLiteral("spirit:file")); !entry.isNull();
             entry = entry.nextSiblingElement(QStringLiteral("spirit:file")))
            entries.append(entry);
    }
    return entries;
}

} // namespace

// The whole design file road: a real design written by the standard parser
// through the design manager, read back into a new design, and the file's
// lock, foreign content, refusals and identity on the way.
class tst_DesignRoundTrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void savedDesignReadsBackEqual();
    void foreignComponentKeepsItsElements();
    void largeDesignKeepsForeignElementsAndEveryFile();
    void savesFollowTheCachedText();
    void largeFileIsReadWhole();
    void fileEntriesAreWrittenAsTheDocumentWritesThem();
    void propertiesAreWrittenAsTheDocumentWritesThem();
    void openedEntriesAreSavedAsTheDocumentSavesThem_data();
    void openedEntriesAreSavedAsTheDocumentSavesThem();
    void brokenFilesAreRefused_data();
    void brokenFilesAreRefused();
    void buildConfigurationsKeepTheirValues_data();
    void buildConfigurationsKeepTheirValues();

private:
    std::unique_ptr<Design> newDesign(const QString& name);

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    QObject* m_plugin = nullptr;
    IDesignParser* m_parser = nullptr;
    Core::Interfaces::ITaskContainer* m_tasks = nullptr;
};

void tst_DesignRoundTrip::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.2.0"));
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(DesignManager::instance());
    QSettings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
    DesignManager::instance()->setExecutionStyle(DesignManager::CommandLineExecution);

    QPluginLoader loader(QStringLiteral(TRV_PLUGIN_OUTPUT_DIR "/libCommonParsers.so"));
    m_plugin = loader.instance();
    QVERIFY2(m_plugin, qPrintable(loader.errorString()));
    m_parser = qobject_cast<IDesignParser*>(m_plugin);
    m_tasks = qobject_cast<Core::Interfaces::ITaskContainer*>(m_plugin);
    QVERIFY(m_parser && m_tasks);
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(m_plugin));

    QVERIFY(TestSupport::registerStructure(QLatin1String(kStructureId)));
    TestStep::definitionFile = m_session.writeFile(QStringLiteral("TestStep.csv"), testDefinitions());
    TestStep::registerFactory();
}

void tst_DesignRoundTrip::init()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
}

void tst_DesignRoundTrip::cleanupTestCase()
{
    Core::CorvexaCoreApplication::objectManager()->removeObject(m_plugin);
    DesignStructureManager::instance()->removeDesignStructureWithID(QLatin1String(kStructureId));
}

// A design made as the workbench makes it: by the design factory, then named
// and bound to the structure.
std::unique_ptr<Design> tst_DesignRoundTrip::newDesign(const QString& name)
{
    QObject* made = Core::CorvexaCoreApplication::objectManager()->createInstance(
        Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("Custom Design")));
    std::unique_ptr<Design> design(qobject_cast<Design*>(made));
    if (!design)
        return design;
    design->setDesignName(name);
    design->setDesignStructureID(QLatin1String(kStructureId));
    design->setWorkingFolderPath(m_files->filePath(QStringLiteral("wf")), true, IDesign::UseFolderAsIs, false);
    return design;
}

void tst_DesignRoundTrip::savedDesignReadsBackEqual()
{
    std::unique_ptr<Design> design = newDesign(QStringLiteral("board"));
    QVERIFY(design);
    QCOMPARE(design->designStructureID(), QLatin1String(kStructureId));
    const QString wf = design->workingFolderPath();
    design->setDesignVendor(QStringLiteral("acme"));
    design->setDesignLibrary(QStringLiteral("boards"));
    design->setVersion(3, 14);
    design->setDesignDescription(QStringLiteral("Main board <rev B> & \"spare\""));

    const QVariantMap values{
        {QStringLiteral("Text"), QStringLiteral("Grüße <&> \"quoted\"")},
        {QStringLiteral("Empty Text"), QString()},
        {QStringLiteral("Count"), -42},
        {QStringLiteral("Big"), QVariant::fromValue(qlonglong(1) << 40)},
        {QStringLiteral("Flag"), false},
        {QStringLiteral("Ratio"), 0.125},
        {QStringLiteral("When"), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))},
        {QStringLiteral("Day"), QDate(2026, 12, 14)},
        {QStringLiteral("List"), QStringList{QStringLiteral("a,b"), QString(), QStringLiteral("C:\\dir\\")}},
    };
    for (auto it = values.begin(); it != values.end(); ++it)
        QVERIFY2(design->addDesignProperty(it.key(), it.value()), qPrintable(it.key()));

    const QStringList inside{m_files->writeFile(QStringLiteral("wf/rtl/top.vhd"), "x"),
                             m_files->writeFile(QStringLiteral("wf/rtl/sub dir/alu & co.v"), "x")};
    TestSupport::TemporaryFolder elsewhere;
    const QString outside = elsewhere.writeFile(QStringLiteral("shared.xdc"), "x");
    QString error;
    QCOMPARE(design->addDesignFiles(inside + QStringList{outside}, &error).count(), 3);
    for (const char* folder : {"sim", "gone"}) {
        QVERIFY(QDir().mkpath(wf + QLatin1Char('/') + QLatin1String(folder)));
        QVERIFY2(design->addDesignFolder(wf + QLatin1Char('/') + QLatin1String(folder), QString(), &error),
                 qPrintable(error));
    }
    // A folder that has gone from disk is still part of the design.
    QVERIFY(QDir(wf + QStringLiteral("/gone")).removeRecursively());
    auto* debug = new BuildConfiguration(QStringLiteral("Debug"));
    QVERIFY(design->addBuildConfiguration(debug));
    QVERIFY(design->addBuildConfiguration(new BuildConfiguration(QStringLiteral("Release"))));
    design->setActiveBuildConfiguration(debug);

    const QString path = wf + QStringLiteral("/board.tvd.xml");
    // The additions saved the design, which holds its file's lock since; the
    // writer alone takes none.
    QVERIFY(QFileInfo::exists(lockFileOf(path)));
    QVERIFY(Core::FileLocker(QStringLiteral("tvd.xml.lck")).unlockFile(path));
    QVERIFY(DesignManager::instance()->parseDesignToFile(design.get(), path));
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(!QFileInfo::exists(lockFileOf(path)));
    QDomDocument written;
    const QByteArray first = TestSupport::readFile(path);
    QVERIFY(written.setContent(first));
    // Every element's attributes by name, whatever order the document holds
    // them in: the same design is written with the same bytes by every run.
    QVERIFY(first.contains("<tervalon:sharedProperty readonly=\"false\" removable=\"false\" type=\"bool\""));
    static const QRegularExpression tag(QStringLiteral("<[A-Za-z][^\\s/>]*((?:\\s+[^\\s=]+=\"[^\"]*\")+)"));
    static const QRegularExpression attribute(QStringLiteral("([^\\s=]+)="));
    for (const QRegularExpressionMatch& match : tag.globalMatch(QString::fromUtf8(first))) {
        QStringList names;
        for (const QRegularExpressionMatch& name : attribute.globalMatch(match.captured(1)))
            names << name.captured(1);
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
            const bool a_declares = a.startsWith(QLatin1String("xmlns"));
            const bool b_declares = b.startsWith(QLatin1String("xmlns"));
            return a_declares != b_declares ? a_declares : a < b;
        });
        QVERIFY2(names == sorted, qPrintable(match.captured(0)));
    }

    // The identity is read without opening the design.
    Core::Task scan(QStringLiteral("Scanning"));
    scan.startTask();
    const DesignIdParameters id = m_parser->extractDesignParametersFromFile(path, &scan);
    QCOMPARE(id.designTypeName, QStringLiteral("Custom Design"));
    QCOMPARE(id.designStructureID, QLatin1String(kStructureId));
    QCOMPARE(id.vendor, QStringLiteral("acme"));
    QCOMPARE(id.library, QStringLiteral("boards"));
    QCOMPARE(id.name, QStringLiteral("board"));
    QCOMPARE(id.version, QStringLiteral("3.014"));
    QVERIFY(!QFileInfo::exists(lockFileOf(path)));

    IDesign* read = DesignManager::instance()->parseDesignFromFile(path);
    QVERIFY(read);
    auto* back = qobject_cast<Design*>(read->objectBase());
    QVERIFY(back && back != design.get());
    QVERIFY(QFileInfo::exists(lockFileOf(path))); // held while the design is open
    QCOMPARE(back->designFilePath(), path);
    QCOMPARE(back->designName(), QStringLiteral("board"));
    QCOMPARE(back->designVendor(), QStringLiteral("acme"));
    QCOMPARE(back->designLibrary(), QStringLiteral("boards"));
    QCOMPARE(back->versionString(), QStringLiteral("3.014"));
    QCOMPARE(back->designDescription(), design->designDescription());
    QCOMPARE(back->designStructureID(), QLatin1String(kStructureId));
    QCOMPARE(back->workingFolderPath(), wf);
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QVariant value = back->getDesignPropertyValue(it.key());
        QVERIFY2(value.typeId() == it.value().typeId(),
                 qPrintable(it.key() + QStringLiteral(": ") + QString::fromLatin1(value.typeName())));
        QCOMPARE(value, it.value());
    }
    QStringList files;
    for (DesignFile* file : back->designFiles())
        files << QDir::fromNativeSeparators(file->actualFilePath());
    QCOMPARE(sortedPaths(files), sortedPaths(inside + QStringList{outside}));
    QStringList folders;
    for (DesignFolder* folder : back->designFolders())
        folders << QDir(wf).relativeFilePath(folder->actualFilePath());
    QCOMPARE(sortedPaths(folders), (QStringList{QStringLiteral("gone"), QStringLiteral("sim")}));
    QCOMPARE(back->buildConfigurationNames(), (QStringList{QStringLiteral("Debug"), QStringLiteral("Release")}));
    QVERIFY(back->activeBuildConfiguration());
    QCOMPARE(back->activeBuildConfiguration()->configurationName(), QStringLiteral("Debug"));

    // Saved again unchanged, the file keeps the same content.
    QVERIFY(DesignManager::instance()->parseDesignToFile(back, path));
    QDomDocument rewritten;
    QVERIFY(rewritten.setContent(TestSupport::readFile(path)));
    QCOMPARE(rewritten.documentElement().childNodes().count(), written.documentElement().childNodes().count());
    QCOMPARE(rewritten.documentElement().firstChildElement(QStringLiteral("spirit:fileSets")).toElement().text(),
             written.documentElement().firstChildElement(QStringLiteral("spirit:fileSets")).toElement().text());

    closeAndDelete(back);
    QVERIFY(!QFileInfo::exists(lockFileOf(path)));
    QVERIFY(QFileInfo::exists(path));

    // A copy written into another folder opens with that folder as its working
    // folder, and every item still names the same file on disk.
    const QString copy = elsewhere.filePath(QStringLiteral("copy/board.tvd.xml"));
    QVERIFY(QDir().mkpath(QFileInfo(copy).path()));
    QVERIFY2(DesignManager::instance()->parseDesignToFile(design.get(), copy),
             qPrintable(errorsOf(m_tasks, QStringLiteral("Saving")).join(QLatin1Char('\n'))));
    IDesign* moved = DesignManager::instance()->parseDesignFromFile(copy);
    QVERIFY(moved);
    QCOMPARE(moved->workingFolderPath(), QFileInfo(copy).absolutePath());
    QStringList copiedFiles;
    for (DesignFile* file : qobject_cast<Design*>(moved->objectBase())->designFiles())
        copiedFiles << QDir::fromNativeSeparators(file->actualFilePath());
    QCOMPARE(sortedPaths(copiedFiles), sortedPaths(inside + QStringList{outside}));
    closeAndDelete(moved);
}

void tst_DesignRoundTrip::foreignComponentKeepsItsElements()
{
    const QString path = m_files->filePath(QStringLiteral("fifo.xml"));
    QVERIFY(QFile::copy(TestSupport::fixturesPath(QStringLiteral("foreign.xml")), path));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    const QByteArray original = TestSupport::readFile(path);
    // Opened through the manager's dispatch, as the workbench opens any ".xml" file.
    IDesign* design = DesignManager::instance()->parseDesignFromFile(path);
    QVERIFY2(design, qPrintable(errorsOf(m_tasks, QStringLiteral("Opening")).join(QLatin1Char('\n'))));
    // Opening it writes nothing beside it or into it, and leaves nothing to save.
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".tervalon_backup")));
    QCOMPARE(TestSupport::readFile(path), original);
    QVERIFY(!design->isModified());
    QVERIFY(QFileInfo::exists(lockFileOf(path)));
    QCOMPARE(design->designName(), QStringLiteral("fifo_generator"));
    QCOMPARE(design->getDesignPropertyValue(QStringLiteral("Maintainer")).toString(), QString::fromUtf8("Müller"));

    // The foreign format is read-only; the design is saved back into the same file in the design format,
    // on top of the component it was read from.
    QVERIFY(!DesignManager::instance()->parseDesignToFile(design, path, QStringLiteral("IP XACT Component")));
    QVERIFY2(DesignManager::instance()->parseDesignToFile(design, path),
             qPrintable(errorsOf(m_tasks, QStringLiteral("Saving")).join(QLatin1Char('\n'))));
    // The first save into it keeps the file as it was beside it and says so.
    QCOMPARE(TestSupport::readFile(path + QStringLiteral(".tervalon_backup")), original);
    const QStringList notes = DesignManager::instance()->lastParseNotes();
    QVERIFY2(notes.size() == 1 && notes.first().contains(path + QStringLiteral(".tervalon_backup"))
                 && notes.first().contains(QStringLiteral("<spirit:vendorExtensions>")),
             qPrintable(notes.join(QLatin1Char('\n'))));
    QDomDocument saved;
    QVERIFY(saved.setContent(TestSupport::readFile(path)));
    const QDomElement root = saved.documentElement();
    QCOMPARE(root.firstChildElement(QStringLiteral("spirit:vendor")).text(), QStringLiteral("xilinx.com"));
    // The version stays as the file wrote it: 13.2 is the design's version 13.002.
    QCOMPARE(design->versionString(), QStringLiteral("13.002"));
    QCOMPARE(root.firstChildElement(QStringLiteral("spirit:version")).text(), QStringLiteral("13.2"));
    QVERIFY(!root.firstChildElement(QStringLiteral("spirit:vendorExtensions"))
                 .firstChildElement(QStringLiteral("xilinx:coreExtensions"))
                 .isNull());
    bool maintainer = false;
    const QDomElement parameters = root.firstChildElement(QStringLiteral("spirit:parameters"));
    for (QDomElement p = parameters.firstChildElement(); !p.isNull(); p = p.nextSiblingElement())
        if (p.firstChildElement(QStringLiteral("spirit:name")).text() == QLatin1String("Maintainer"))
            maintainer = p.firstChildElement(QStringLiteral("spirit:value")).text() == QString::fromUtf8("Müller");
    QVERIFY(maintainer);

    closeAndDelete(design);
    QVERIFY(!QFileInfo::exists(lockFileOf(path)));
}

// A design of ten thousand files whose file carries elements of another tool
// in every file entry and beside the design's own sections: opened, changed
// and saved, every foreign element and every file reference is kept.
void tst_DesignRoundTrip::largeDesignKeepsForeignElementsAndEveryFile()
{
    const int count = 10000;
    std::unique_ptr<Design> design = newDesign(QStringLiteral("large"));
    QVERIFY(design);
    const QString wf = design->workingFolderPath();
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths << m_files->writeFile(QStringLiteral("wf/block_%1/file_%2.vhd").arg(i / 1000).arg(i), "x");
    QCOMPARE(design->addDesignFiles(paths).count(), count);
    const QString path = wf + QStringLiteral("/large.tvd.xml");
    QVERIFY(DesignManager::instance()->parseDesignToFile(design.get(), path));
    design.reset();

    // Another tool's elements: one in every file entry, one in the
    // component's vendor extensions and one at the end of the component.
    QDomDocument doc;
    QVERIFY(doc.setContent(TestSupport::readFile(path)));
    QDomElement root = doc.documentElement();
    root.setAttribute(QStringLiteral("xmlns:acme"), QStringLiteral("http://acme.example/tool"));
    QHash<QString, QString> checksums;
    const QList<QDomElement> entries = fileEntries(root);
    QCOMPARE(entries.count(), count);
    for (int i = 0; i < entries.count(); ++i) {
        QDomElement entry = entries.at(i);
        const QString name = entry.firstChildElement(QStringLiteral("spirit:name")).text();
        QDomElement checksum = doc.createElement(QStringLiteral("acme:checksum"));
        checksum.appendChild(doc.createTextNode(QString::number(i * 7)));
        entry.insertAfter(checksum, entry.firstChildElement(QStringLiteral("spirit:name")));
        checksums.insert(name, QString::number(i * 7));
    }
    QDomElement tool = doc.createElement(QStringLiteral("acme:tool"));
    tool.setAttribute(QStringLiteral("version"), QStringLiteral("4.2"));
    root.firstChildElement(QStringLiteral("spirit:vendorExtensions")).appendChild(tool);
    QDomElement notes = doc.createElement(QStringLiteral("acme:notes"));
    notes.appendChild(doc.createTextNode(QStringLiteral("kept <as> written")));
    root.appendChild(notes);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(doc.toByteArray(2));
    file.close();

    IDesign* read = DesignManager::instance()->parseDesignFromFile(path);
    QVERIFY(read);
    auto* opened = qobject_cast<Design*>(read->objectBase());
    QCOMPARE(opened->designFiles().count(), count);
    const QString gone = QDir::toNativeSeparators(paths.at(4321));
    QVERIFY(opened->removeDesignFile(gone));
    const QString added = m_files->writeFile(QStringLiteral("wf/added.vhd"), "x");
    QVERIFY(opened->addDesignFile(added));
    QVERIFY(DesignManager::instance()->parseDesignToFile(opened, path));
    closeAndDelete(read);

    QDomDocument saved;
    QVERIFY(saved.setContent(TestSupport::readFile(path)));
    const QDomElement savedRoot = saved.documentElement();
    QCOMPARE(savedRoot.firstChildElement(QStringLiteral("acme:notes")).text(), QStringLiteral("kept <as> written"));
    QCOMPARE(savedRoot.firstChildElement(QStringLiteral("spirit:vendorExtensions"))
                 .firstChildElement(QStringLiteral("acme:tool"))
                 .attribute(QStringLiteral("version")),
             QStringLiteral("4.2"));
    QHash<QString, QString> expected = checksums;
    expected.remove(QDir(wf).relativeFilePath(paths.at(4321)));
    QHash<QString, QString> found;
    QStringList names;
    for (const QDomElement& entry : fileEntries(savedRoot)) {
        const QString name = entry.firstChildElement(QStringLiteral("spirit:name")).text();
        names << name;
        const QDomElement checksum = entry.firstChildElement(QStringLiteral("acme:checksum"));
        if (!checksum.isNull())
            found.insert(name, checksum.text());
    }
    QCOMPARE(found.count(), count - 1);
    QVERIFY(found == expected);
    QCOMPARE(names.count(), count);
    QVERIFY(names.contains(QStringLiteral("added.vhd")));
    QVERIFY(!names.contains(QDir(wf).relativeFilePath(paths.at(4321))));
}

// A save writes into the text the design holds at that moment: unchanged
// saves give the same bytes, and text put in its place since the last save is
// what the next save builds on.
void tst_DesignRoundTrip::savesFollowTheCachedText()
{
    std::unique_ptr<Design> design = newDesign(QStringLiteral("kept"));
    QVERIFY(design);
    const QString path = m_files->filePath(QStringLiteral("kept.tvd.xml"));
    QVERIFY(DesignManager::instance()->parseDesignToFile(design.get(), path));
    const QByteArray first = TestSupport::readFile(path);
    QVERIFY(DesignManager::instance()->parseDesignToFile(design.get(), path));
    QCOMPARE(TestSupport::readFile(path), first);

    design->setImportedFileContentsCache(QString::fromUtf8(first).replace(
        QStringLiteral("</spirit:component>"), QStringLiteral("<acme:timing slack=\"0.2\"/></spirit:component>")));
    QVERIFY(DesignManager::instance()->parseDesignToFile(design.get(), path));
    const QByteArray second = TestSupport::readFile(path);
    QVERIFY2(second.contains("<acme:timing slack=\"0.2\"/>"), second.constData());
    QVERIFY(DesignManager::instance()->parseDesignToFile(design.get(), path));
    QCOMPARE(TestSupport::readFile(path), second);
    QCOMPARE(design->importedFileContents(), second);
    Core::FileLocker(QStringLiteral("tvd.xml.lck")).unlockFile(path);
}

// A design file of many megabytes, read into a buffer of its own, is read
// whole: the text it holds, the bytes kept for the next save and the
// fingerprint worked out beside the parse.
void tst_DesignRoundTrip::largeFileIsReadWhole()
{
    std::unique_ptr<Design> design = newDesign(QStringLiteral("long"));
    QVERIFY(design);
    const QString text = QString(2 * 1024 * 1024, QLatin1Char('&')) + QStringLiteral("\u00e4nd");
    design->setDesignDescription(text);
    const QString path = m_files->filePath(QStringLiteral("long.tvd.xml"));
    QVERIFY(DesignManager::instance()->parseDesignToFile(design.get(), path));
    design.reset();
    Core::FileLocker(QStringLiteral("tvd.xml.lck")).unlockFile(path);
    const QByteArray bytes = TestSupport::readFile(path);
    QVERIFY(bytes.size() > 8 * 1024 * 1024);

    IDesign* read = DesignManager::instance()->parseDesignFromFile(path);
    QVERIFY(read);
    auto* opened = qobject_cast<Design*>(read->objectBase());
    QCOMPARE(opened->designDescription(), text);
    QCOMPARE(opened->importedFileContents(), bytes);
    QCOMPARE(opened->property(Interfaces::DesignFileFingerprintProperty).toByteArray(),
             Design::designFileFingerprint(bytes));
    closeAndDelete(read);
}

// A save writes the entries of its files as text instead of building their
// nodes: that text is what the document would have written, in a new file
// and in one opened again, for every kind of entry and every text to escape.
void tst_DesignRoundTrip::fileEntriesAreWrittenAsTheDocumentWritesThem()
{
    std::unique_ptr<Design> design = newDesign(QStringLiteral("entries"));
    QVERIFY(design);
    const QString wf = design->workingFolderPath();
    const QStringList paths{m_files->writeFile(QStringLiteral("wf/rtl/top.vhd"), "x"),
                            m_files->writeFile(QStringLiteral("wf/rtl/a & <b> \"c\" ]]>.v"), "x"),
                            m_files->writeFile(QStringLiteral("wf/doc/notes.unknownsuffix"), "x")};
    TestSupport::TemporaryFolder elsewhere;
    const QString outside = elsewhere.writeFile(QStringLiteral("shared.xdc"), "x");
    QString error;
    QCOMPARE(design->addDesignFiles(paths + QStringList{outside}, &error).count(), 4);
    QVERIFY(QDir().mkpath(wf + QStringLiteral("/sim")));
    QVERIFY2(design->addDesignFolder(wf + QStringLiteral("/sim"), QString(), &error), qPrintable(error));
    const QList<DesignFile*> files = design->designFiles();
    QCOMPARE(files.count(), 4);
    Core::ObjectManager::setSharedProperty(
        files.at(1), Core::SharedProperty(QStringLiteral("Description"),
                                          QStringLiteral("tab\there\r\nnew line \"quoted\" <&> ]]> Grüße \U0001F600")));
    files.at(2)->setHasCustomCategory(true);
    files.at(2)->setCategoryString(QStringLiteral("Docs::Notes & <More>"), QStringLiteral("::"));
    files.at(3)->setActive(false);

    const auto fileSetsOf = [](const QString& text) {
        const qsizetype start = text.indexOf(QLatin1String("<spirit:fileSets>"));
        const qsizetype end = text.indexOf(QLatin1String("</spirit:fileSets>"));
        return start < 0 || end < start ? QString() : text.mid(start, end - start);
    };
    const QString path = wf + QStringLiteral("/entries.tvd.xml");
    QVERIFY(DesignManager::instance()->parseDesignToFile(design.get(), path));
    const QByteArray written = TestSupport::readFile(path);
    QVERIFY(written.contains("<spirit:userFileType>"));
    QVERIFY(written.contains("&lt;b>"));

    // The same export into a document, written by the document.
    QDomDocument doc(QStringLiteral("component"));
    QDomElement root = doc.createElement(QStringLiteral("spirit:component"));
    doc.appendChild(root);
    design->setExportTargetPath(wf);
    QVERIFY(!Core::Interfaces::IExportable::isFailure(design->exportXml(&doc, &root)));
    design->setExportTargetPath(QString());
    const QString expected = fileSetsOf(writtenText(doc));
    QVERIFY(expected.count(QLatin1String("<spirit:file>")) == 5);
    QCOMPARE(fileSetsOf(QString::fromUtf8(written)).split(QLatin1Char('\n')), expected.split(QLatin1Char('\n')));

    // Read into another design, the entries come out as they went in.
    Core::FileLocker(QStringLiteral("tvd.xml.lck")).unlockFile(path);
    IDesign* read = DesignManager::instance()->parseDesignFromFile(path);
    QVERIFY(read);
    QVERIFY(DesignManager::instance()->parseDesignToFile(read, path));
    QCOMPARE(fileSetsOf(QString::fromUtf8(TestSupport::readFile(path))).split(QLatin1Char('\n')),
             expected.split(QLatin1Char('\n')));
    closeAndDelete(read);
}

// A save writes the design's properties as text too (a design may hold one
// for every setting of an imported project): the text is what the document
// would have written, for every kind of value, flag and text to escape, in a
// new file and in the saves after it, which build on the document the first
// one kept, also after properties were changed, removed and added.
void tst_DesignRoundTrip::propertiesAreWrittenAsTheDocumentWritesThem()
{
    std::unique_ptr<Design> design = newDesign(QStringLiteral("settings"));
    QVERIFY(design);
    const QVariantMap values{
        {QStringLiteral("Text"), QStringLiteral("tab\there\r\nnew line \"quoted\" <&> ]]> Gr\u00fc\u00dfe \U0001F600")},
        {QStringLiteral("Empty Text"), QString()},
        {QStringLiteral("Count"), -42},
        {QStringLiteral("Flag"), false},
        {QStringLiteral("Ratio"), 0.125},
        {QStringLiteral("Day"), QDate(2026, 12, 14)},
        {QStringLiteral("List"), QStringList{QStringLiteral("a,b"), QString(), QStringLiteral("C:\\dir\\")}},
        {QStringLiteral("Name ?> & <that> ends a placeholder"), QStringLiteral("kept")},
    };
    for (auto it = values.begin(); it != values.end(); ++it)
        QVERIFY2(design->addDesignProperty(it.key(), it.value()), qPrintable(it.key()));
    // More than one placeholder's worth of them.
    for (int i = 0; i < 150; ++i)
        QVERIFY(design->addDesignProperty(QStringLiteral("Setting %1").arg(i), i % 2 ? QVariant(i) : QVariant(true)));
    DesignProperty* vendor = design->containsDesignProperty(QStringLiteral("Count"));
    QVERIFY(vendor);
    vendor->setVendor(QStringLiteral("Altera"));
    vendor->setVendorVersion(QStringLiteral("Unknown"));
    vendor->propertyData().setIsReadOnly(true);
    QVERIFY(design->containsDesignProperty(QStringLiteral("Flag"))->setCategoryString(QStringLiteral("A::B & <C>")));
    design->containsDesignProperty(QStringLiteral("Text"))->propertyData().setIsRemovable(false);

    // The top-level parameters of the component, as lines.
    const auto parametersOf = [](const QString& text) {
        const qsizetype start = text.indexOf(QLatin1String("\n  <spirit:parameters>"));
        const qsizetype end = text.indexOf(QLatin1String("\n  </spirit:parameters>"));
        return start < 0 || end < start ? QStringList() : text.mid(start, end - start).split(QLatin1Char('\n'));
    };
    const auto documentText = [&] {
        QDomDocument doc(QStringLiteral("component"));
        QDomElement root = doc.createElement(QStringLiteral("spirit:component"));
        doc.appendChild(root);
        design->setExportTargetPath(design->workingFolderPath());
        const bool exported = !Core::Interfaces::IExportable::isFailure(design->exportXml(&doc, &root));
        design->setExportTargetPath(QString());
        return exported ? writtenText(doc) : QString();
    };
    const QString path = design->workingFolderPath() + QStringLiteral("/settings.tvd.xml");
    const auto savedText = [&] {
        return DesignManager::instance()->parseDesignToFile(design.get(), path)
                   ? QString::fromUtf8(TestSupport::readFile(path))
                   : QString();
    };
    QStringList expected = parametersOf(documentText());
    QVERIFY(expected.count() > 150 * 10);
    QCOMPARE(parametersOf(savedText()), expected);
    QCOMPARE(parametersOf(savedText()), expected);

    design->setDesignPropertyValue(QStringLiteral("Count"), 7);
    QVERIFY(design->removeDesignProperty(QStringLiteral("Ratio")));
    QVERIFY(design->removeDesignProperty(QStringLiteral("Setting 70")));
    QVERIFY(design->addDesignProperty(QStringLiteral("Added Later"), QStringLiteral("<new>")));
    expected = parametersOf(documentText());
    QVERIFY(expected.contains(QStringLiteral("      <spirit:value>7</spirit:value>")));
    QCOMPARE(parametersOf(savedText()), expected);

    // Read into another design, every property comes back.
    Core::FileLocker(QStringLiteral("tvd.xml.lck")).unlockFile(path);
    IDesign* read = DesignManager::instance()->parseDesignFromFile(path);
    QVERIFY(read);
    QCOMPARE(read->getDesignPropertyValue(QStringLiteral("Text")), values.value(QStringLiteral("Text")));
    QCOMPARE(read->getDesignPropertyValue(QStringLiteral("List")), values.value(QStringLiteral("List")));
    QCOMPARE(read->getDesignPropertyValue(QStringLiteral("Added Later")), QVariant(QStringLiteral("<new>")));
    QVERIFY(!read->containsDesignProperty(QStringLiteral("Ratio")));
    QCOMPARE(read->getDesignPropertyValue(QStringLiteral("Setting 149")), QVariant(149));
    QCOMPARE(read->designPropertyCount(), design->designPropertyCount());
    closeAndDelete(read);
}

void tst_DesignRoundTrip::openedEntriesAreSavedAsTheDocumentSavesThem_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("as written") << QString() << QString();
    QTest::newRow("attribute on an entry") << "<spirit:file>" << "<spirit:file acme:id=\"7\">";
    QTest::newRow("comment in an entry") << "<spirit:file>" << "<spirit:file><!-- kept -->";
    QTest::newRow("foreign vendor extension") << "<spirit:vendorExtensions>\n          <tervalon:extensions>"
                                              << "<spirit:vendorExtensions><acme:x/><tervalon:extensions>";
    QTest::newRow("name in a CDATA section") << "<spirit:name>rtl/top.vhd</spirit:name>"
                                             << "<spirit:name><![CDATA[rtl/top.vhd]]></spirit:name>";
    QTest::newRow("name with references") << "<spirit:name>rtl/top.vhd</spirit:name>"
                                          << "<spirit:name>rtl/&#116;op.vhd</spirit:name>";
    QTest::newRow("description before the type") << "<spirit:fileType>verilogSource</spirit:fileType>"
                                                  << "<spirit:description>d</spirit:description>"
                                                     "<spirit:fileType>verilogSource</spirit:fileType>";
    QTest::newRow("astral text before the entries") << "<spirit:fileSets>"
                                                    << QString::fromUcs4(U"<acme:n>\U0001F600\U0001F600</acme:n>")
                                                           + QStringLiteral("<spirit:fileSets>");
}

// The first save after opening starts from a lean document of the file's
// text (placeholders for plain entries): what it writes is what the save
// writes into the document of the whole text, for entries of every form.
void tst_DesignRoundTrip::openedEntriesAreSavedAsTheDocumentSavesThem()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    std::unique_ptr<Design> design = newDesign(QStringLiteral("opened"));
    QVERIFY(design);
    const QString wf = design->workingFolderPath();
    const QStringList paths{m_files->writeFile(QStringLiteral("wf/rtl/top.vhd"), "x"),
                            m_files->writeFile(QStringLiteral("wf/rtl/alu.v"), "x"),
                            m_files->writeFile(QStringLiteral("wf/doc/notes.txt"), "x")};
    QCOMPARE(design->addDesignFiles(paths).count(), 3);
    const QString path = wf + QStringLiteral("/opened.tvd.xml");
    QVERIFY(DesignManager::instance()->parseDesignToFile(design.get(), path));
    Core::FileLocker(QStringLiteral("tvd.xml.lck")).unlockFile(path);
    QString text = QString::fromUtf8(TestSupport::readFile(path));
    if (!from.isEmpty()) {
        QVERIFY2(text.contains(from), qPrintable(text));
        text.replace(text.indexOf(from), from.size(), to);
    }
    text.replace(QLatin1String("<spirit:component "), QLatin1String("<spirit:component xmlns:acme=\"urn:acme\" "));
    m_files->writeFile(QStringLiteral("wf/opened.tvd.xml"), text.toUtf8());

    IDesign* read = DesignManager::instance()->parseDesignFromFile(path);
    QVERIFY(read);
    QDomDocument doc;
    QVERIFY(doc.setContent(text));
    QDomElement root = doc.documentElement();
    read->setExportTargetPath(wf);
    QVERIFY(!Core::Interfaces::IExportable::isFailure(read->exportXml(&doc, &root)));
    read->setExportTargetPath(QString());
    // The whole component, foreign content in and around the entries included.
    const auto componentOf = [](const QString& whole) {
        return whole.mid(whole.indexOf(QLatin1String("<spirit:component"))).split(QLatin1Char('\n'));
    };
    const QStringList expected = componentOf(writtenText(doc));
    QCOMPARE(expected.count(QStringLiteral("    <spirit:fileSet>")), 1);

    QVERIFY(DesignManager::instance()->parseDesignToFile(read, path));
    QCOMPARE(componentOf(QString::fromUtf8(TestSupport::readFile(path))), expected);
    closeAndDelete(read);
}

void tst_DesignRoundTrip::brokenFilesAreRefused_data()
{
    QTest::addColumn<int>("keep"); // bytes of a good design file kept; -1 for a text that is no XML
    QTest::addColumn<QString>("message");
    QTest::newRow("truncated") << 300 << "could not be parsed by QDomDocument. Error on line ";
    QTest::newRow("empty") << 0 << "could not be parsed by QDomDocument.";
    QTest::newRow("not XML") << -1 << "could not be parsed by QDomDocument. Error on line 1 column ";
}

void tst_DesignRoundTrip::brokenFilesAreRefused()
{
    QFETCH(int, keep);
    QFETCH(QString, message);
    std::unique_ptr<Design> design = newDesign(QStringLiteral("cut"));
    const QString path = m_files->filePath(QStringLiteral("x.tvd.xml"));
    QVERIFY(DesignManager::instance()->parseDesignToFile(design.get(), path));
    const QByteArray whole = TestSupport::readFile(path);
    QVERIFY(whole.size() > keep);
    const QByteArray content = keep < 0 ? QByteArray("library ieee;\nentity top is\n") : whole.left(keep);
    m_files->writeFile(QStringLiteral("x.tvd.xml"), content);

    QVERIFY(!DesignManager::instance()->parseDesignFromFile(path));
    const QString errors = errorsOf(m_tasks, QStringLiteral("Opening")).join(QLatin1Char('\n'));
    QVERIFY2(errors.contains(message), qPrintable(errors));
    QVERIFY2(errors.contains(path), qPrintable(errors));
    QVERIFY(!QFileInfo::exists(lockFileOf(path)));
    QCOMPARE(TestSupport::readFile(path), content); // a refused file is left as it was
}

void tst_DesignRoundTrip::buildConfigurationsKeepTheirValues_data()
{
    QTest::addColumn<int>("flags");
    QTest::newRow("nothing but the flow") << 0;
    QTest::newRow("changes and state") << 5;
    QTest::newRow("everything") << 7;
}

// A configuration with steps, properties, notes, macros, run states,
// snapshots and dependent files comes back from the design file as it went
// in, for what its export flags keep, and survives a second save unchanged.
void tst_DesignRoundTrip::buildConfigurationsKeepTheirValues()
{
    QFETCH(int, flags);
    std::unique_ptr<Design> design = newDesign(QStringLiteral("flows"));
    QVERIFY(design);
    auto* configuration = new BuildConfiguration(QStringLiteral("Full Flow"));
    QVERIFY(design->addBuildConfiguration(configuration));
    TestSupport::fillConfiguration(configuration);
    configuration->setExportItemFlags(BuildConfiguration::ConfigurationExportItemFlags(flags));
    const QString expected = TestSupport::describeConfiguration(
        configuration, BuildConfiguration::ConfigurationExportItemFlags(flags));
    const QString path = design->workingFolderPath() + QStringLiteral("/flows.tvd.xml");
    QVERIFY(DesignManager::instance()->parseDesignToFile(design.get(), path));
    if (flags & BuildConfiguration::ExportStateInformation)
        QVERIFY(QString::fromUtf8(TestSupport::readFile(path))
                    .contains(QStringLiteral("<tervalon:name>%1<").arg(QDir::toNativeSeparators("build/full_flow/top.ngc"))));

    IDesign* read = DesignManager::instance()->parseDesignFromFile(path);
    QVERIFY(read);
    BuildConfiguration* back = read->containsBuildConfiguration(QStringLiteral("Full Flow"));
    QVERIFY(back);
    QCOMPARE(back->stepCount(), configuration->stepCount());
    QCOMPARE(TestSupport::describeConfiguration(back, BuildConfiguration::ConfigurationExportItemFlags(flags))
                 .split(QLatin1Char('\n')),
             expected.split(QLatin1Char('\n')));
    back->setExportItemFlags(BuildConfiguration::ConfigurationExportItemFlags(flags));
    const QByteArray first = TestSupport::readFile(path);
    QVERIFY(DesignManager::instance()->parseDesignToFile(read, path));
    const auto configurationsOf = [](const QByteArray& text) {
        QDomDocument doc;
        doc.setContent(text);
        QString element;
        QTextStream stream(&element);
        doc.elementsByTagName(QStringLiteral("tervalon:buildConfigurations")).at(0).save(stream, 2);
        return element;
    };
    if (flags & BuildConfiguration::ExportStateInformation)
        QCOMPARE(configurationsOf(TestSupport::readFile(path)).split(QLatin1Char('\n')),
                 configurationsOf(first).split(QLatin1Char('\n')));
    closeAndDelete(read);
}

TRV_TEST_MAIN(tst_DesignRoundTrip)
#include "tst_designroundtrip.moc"
