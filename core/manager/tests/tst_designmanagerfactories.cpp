#include <manager/designmanager.h>
#include <interfaces/idesign.h>
#include <interfaces/idesignparser.h>
#include <structures/designnode.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/factoryitem.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/testsupport.h>

#include <QtTest>
#include <testsupport/fakedesign.h>

#include <memory>
#include <testsupport/testmain.h>

using TervalonCore::DesignIdParameters;
using TervalonCore::DesignItems;
using TervalonCore::DesignManager;
using TervalonCore::Interfaces::IDesign;
using TervalonCore::Interfaces::IDesignParser;

namespace {

// A design named "fifo" with no working folder, id, version or structure.
class FifoDesign : public TestSupport::FakeDesign
{
public:
    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    QString workingFolderPath() const override { return QString(); }
    QString designName() const override { return QStringLiteral("fifo"); }
    QString designId(const QString&) const override { return QString(); }
    QString versionString(const QString&) const override { return QString(); }
    TervalonCore::DesignStructure* designStructure() const override { return nullptr; }
};

// A parser that records what it was asked for.
class StandInParser : public QObject, public IDesignParser
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignParser)

public:
    StandInParser(const QString& name, const QMap<QString, QString>& formats)
        : m_formats(formats)
    {
        setObjectName(name);
    }

    QMap<QString, QString> supportedFormats(Core::CorvexaCategory category, DesignIdParameters) const override
    {
        return category == Core::CorvexaCategory(QStringLiteral("Output Parsers")) ? m_formats
                                                                                   : QMap<QString, QString>();
    }
    IDesign* parseDesignFromFile(const QString& file_path, const QString& format, DesignItems items,
                                 DesignParserOption options, Core::Interfaces::ITask*) override
    {
        record(QStringLiteral("read"), file_path, format, items, options);
        return readSucceeds ? &design : nullptr;
    }
    bool parseDesignToFile(IDesign*, const QString& file_path, const QString& format, DesignItems items,
                           DesignParserOption options, Core::Interfaces::ITask*) override
    {
        record(QStringLiteral("write"), file_path, format, items, options);
        return true;
    }

    bool readSucceeds = true;
    QString lastCall;
    FifoDesign design;

private:
    void record(const QString& what, const QString& path, const QString& format, DesignItems items,
                DesignParserOption options)
    {
        lastCall = QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(objectName(), what, path, format)
                       .arg(int(items), 0, 16)
                       .arg(int(options), 0, 16);
    }

    QMap<QString, QString> m_formats;
};

} // namespace

class tst_DesignManagerFactories : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void builtInTagsAndTypes();
    void designTypeRegistration();
    void factoryInterfaceFirstRegistrationWins();
    void createInstanceByTag();
    void dispatchChoosesFormatBySuffix_data();
    void dispatchChoosesFormatBySuffix();
    void readingLogsTheOutcome();
    void writingWithoutParserFails();

private:
    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<StandInParser> m_designParser;
    std::unique_ptr<StandInParser> m_xmlParser;
};

void tst_DesignManagerFactories::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(DesignManager::instance());
    m_designParser = std::make_unique<StandInParser>(
        QStringLiteral("designs"),
        QMap<QString, QString>{{QStringLiteral("Design File"), QStringLiteral("tvd.xml")},
                               {QStringLiteral("Design Archive"), QStringLiteral("tvdz,zip")}});
    m_xmlParser = std::make_unique<StandInParser>(
        QStringLiteral("xml"), QMap<QString, QString>{{QStringLiteral("Generic XML"), QStringLiteral("xml")}});
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    QVERIFY(pool->registerObject(m_designParser.get()));
    QVERIFY(pool->registerObject(m_xmlParser.get()));
}

void tst_DesignManagerFactories::cleanupTestCase()
{
    Core::CorvexaCoreApplication::objectManager()->removeObject(m_designParser.get());
    Core::CorvexaCoreApplication::objectManager()->removeObject(m_xmlParser.get());
}

void tst_DesignManagerFactories::builtInTagsAndTypes()
{
    DesignManager* manager = DesignManager::instance();
    QCOMPARE(manager->designTypeNames(), QStringList{QStringLiteral("Custom Design")});
    QCOMPARE(manager->designFactoryInfo(QStringLiteral("Custom Design")).factoryName(), QStringLiteral("Design Factory"));

    bool ok = false;
    const QStringList tags = manager->providedFactoryTags(QStringLiteral("Design Factory"), Core::CorvexaCategory(), &ok);
    QVERIFY(ok);
    QVERIFY(tags.contains(QStringLiteral("Design Node")));
    QVERIFY(tags.contains(QStringLiteral("File Association")));
    QStringList sorted = tags;
    sorted.sort();
    QCOMPARE(tags, sorted);

    QVERIFY(manager->providedFactoryTags(QStringLiteral("design factory"), Core::CorvexaCategory(), &ok).isEmpty());
    QVERIFY(!ok);
    QVERIFY(manager->tagCategoryMap(QStringLiteral("Other"), &ok).isEmpty());
    QVERIFY(!ok);
    QCOMPARE(manager->tagCategoryMap(QStringLiteral("Design Factory"), &ok).keys(), tags);
    QVERIFY(ok);

    // The pool finds the manager as the provider of its factory.
    QCOMPARE(Core::CorvexaCoreApplication::objectManager()->factoryReference(QStringLiteral("Design Factory")),
             static_cast<Core::Interfaces::IFactoryProvider*>(manager));
}

void tst_DesignManagerFactories::designTypeRegistration()
{
    DesignManager* manager = DesignManager::instance();
    TestSupport::LogRecorder log;
    const Core::InstanceFactoryInfo firmware(QStringLiteral("Design Factory"), QStringLiteral("Firmware Design"));
    QVERIFY(manager->registerDesignType(firmware));
    QVERIFY(!manager->registerDesignType(firmware));
    QVERIFY(!manager->registerDesignType(Core::InstanceFactoryInfo()));
    QCOMPARE(log.typedMessages(),
             (QStringList{QStringLiteral("2: Successfully registered new design type: Firmware Design"),
                          QStringLiteral("8: Failed to register design type, it already exists: Firmware Design")}));
    QVERIFY(manager->designTypeNames().contains(QStringLiteral("Firmware Design")));

    QVERIFY(manager->designTypeIcon(QStringLiteral("Unknown Design")).isNull());
    QVERIFY(!manager->designFactoryInfo(QStringLiteral("Unknown Design")).isValid());
}

void tst_DesignManagerFactories::factoryInterfaceFirstRegistrationWins()
{
    static Core::FactoryItem<QObject, QObject> first;
    static Core::FactoryItem<QObject, QTimer> second;
    DesignManager* manager = DesignManager::instance();
    const Core::CorvexaCategory builds(QStringLiteral("Builds::Steps"));
    manager->registerFactoryInterface(&first, Core::FactoryItemID(QStringLiteral("trv.def.FactoryTag.Test"), builds));
    manager->registerFactoryInterface(&second, Core::FactoryItemID(QStringLiteral("trv.def.FactoryTag.Test")));
    manager->registerFactoryInterface(&second, Core::FactoryItemID(QString()));

    bool ok = false;
    QCOMPARE(manager->categoryForTag(QStringLiteral("Design Factory"), QStringLiteral("trv.def.FactoryTag.Test"), &ok), builds);
    QVERIFY(ok);
    manager->categoryForTag(QStringLiteral("Design Factory"), QStringLiteral("No Tag"), &ok);
    QVERIFY(!ok);
    QCOMPARE(manager->providedFactoryTags(QStringLiteral("Design Factory"), builds, &ok),
             QStringList{QStringLiteral("trv.def.FactoryTag.Test")});
    QVERIFY(manager->providedFactoryTags(QStringLiteral("Design Factory"), Core::CorvexaCategory(QStringLiteral("None")), &ok).isEmpty());
    QVERIFY(ok);

    std::unique_ptr<QObject> made(manager->createInstance(
        Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("trv.def.FactoryTag.Test"))));
    QVERIFY(made);
    QVERIFY(!qobject_cast<QTimer*>(made.get()));
}

void tst_DesignManagerFactories::createInstanceByTag()
{
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    std::unique_ptr<QObject> node(
        pool->createInstance(Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("Design Node"))));
    QVERIFY(qobject_cast<TervalonCore::DesignNode*>(node.get()));
    QVERIFY(!pool->createInstance(Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("Nothing"))));
    QVERIFY(!DesignManager::instance()->createInstance(
        Core::InstanceFactoryInfo(QStringLiteral("Other Factory"), QStringLiteral("Design Node"))));
}

void tst_DesignManagerFactories::dispatchChoosesFormatBySuffix_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("design file") << "/d/a.tvd.xml" << "" << "designs read /d/a.tvd.xml Design File ff 1";
    QTest::newRow("dots in the name") << "/d/my.fifo.tvd.xml" << "" << "designs read /d/my.fifo.tvd.xml Design File ff 1";
    QTest::newRow("archive, second suffix") << "/d/a.zip" << "" << "designs read /d/a.zip Design Archive ff 1";
    QTest::newRow("structure file is no design") << "/d/a.tds.xml" << "" << "xml read /d/a.tds.xml Generic XML ff 1";
    QTest::newRow("build file is no design") << "/d/a.tvb.xml" << "" << "xml read /d/a.tvb.xml Generic XML ff 1";
    QTest::newRow("plain xml") << "/d/a.xml" << "" << "xml read /d/a.xml Generic XML ff 1";
    QTest::newRow("named format") << "/d/a.tvd.xml" << "Generic XML" << "xml read /d/a.tvd.xml Generic XML ff 1";
    QTest::newRow("plain xml, design format by last suffix")
        << "/d/a.xml" << "Design File" << "designs read /d/a.xml Design File ff 1";
    QTest::newRow("last suffix must be whole") << "/d/a.ml" << "Design File" << "";
    QTest::newRow("suffix inside a longer one") << "/d/a.tvd.xmlx" << "" << "";
    QTest::newRow("suffix as whole name") << "/d/tvdz" << "" << "";
    QTest::newRow("unknown format") << "/d/a.tvd.xml" << "No Format" << "";
    QTest::newRow("unknown suffix") << "/d/a.vhd" << "" << "";
}

void tst_DesignManagerFactories::dispatchChoosesFormatBySuffix()
{
    QFETCH(QString, file);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    m_designParser->lastCall.clear();
    m_xmlParser->lastCall.clear();
    IDesign* design = DesignManager::instance()->parseDesignFromFile(file, format, TervalonCore::AllDesignItems,
                                                                     IDesignParser::SilentParsing);
    QCOMPARE(design != nullptr, !expected.isEmpty());
    QCOMPARE(m_designParser->lastCall + m_xmlParser->lastCall, expected);
}

void tst_DesignManagerFactories::readingLogsTheOutcome()
{
    DesignManager* manager = DesignManager::instance();
    TestSupport::LogRecorder log;
    QCOMPARE(manager->parseDesignFromFile(QStringLiteral("/d/a.tvd.xml")), &m_designParser->design);
    m_designParser->readSucceeds = false;
    QVERIFY(!manager->parseDesignFromFile(QStringLiteral("/d/b.tvd.xml")));
    m_designParser->readSucceeds = true;
    QVERIFY(!manager->parseDesignFromFile(QString()));
    QVERIFY(!manager->parseDesignFromFile(QStringLiteral("/d/c.vhd")));
    QCOMPARE(log.typedMessages(),
             (QStringList{QStringLiteral("2: Successfully parsed design from input file: /d/a.tvd.xml"),
                          QStringLiteral("8: Failed to parse design from input file: /d/b.tvd.xml")}));
}

void tst_DesignManagerFactories::writingWithoutParserFails()
{
    DesignManager* manager = DesignManager::instance();
    TestSupport::LogRecorder log;
    FifoDesign design;
    QVERIFY(manager->parseDesignToFile(&design, QStringLiteral("/d/out.tvd.xml")));
    QCOMPARE(m_designParser->lastCall, QStringLiteral("designs write /d/out.tvd.xml Design File ff 0"));
    QVERIFY(!manager->parseDesignToFile(&design, QStringLiteral("/d/out.vhd")));
    QVERIFY(!manager->parseDesignToFile(nullptr, QStringLiteral("/d/out.tvd.xml")));
    QCOMPARE(log.typedMessages(),
             QStringList{QStringLiteral("8: Design \"fifo\" could not be parsed to file \"/d/out.vhd\".")});
}

TRV_TEST_MAIN(tst_DesignManagerFactories)
#include "tst_designmanagerfactories.moc"
