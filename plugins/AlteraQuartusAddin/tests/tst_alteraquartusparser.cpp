// The Quartus parser: its plug-in entry, formats and actions, the readers of
// global assignments, imports of projects and scripts, the project script
// and the project that the stand-in quartus_sh creates from it.
#include "quartustestsession.h"

#include <AlteraQuartusAddin/altera_quartus_addin.h>
#include <AlteraQuartusAddin/altera_quartus_parser.h>
#include <AlteraQuartusAddin/alteraextensions.h>
#include <AlteraQuartusAddin/configpagealteraquartus.h>
#include <FirmwareBase/firmwaredesign.h>
#include <FirmwareBase/firmwaredesignmanager.h>

#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <items/designproperty.h>
#include <structures/designnode.h>
#include <structures/designstructure.h>
#include <structures/fileassociation.h>

#include <corvexacore/task.h>
#include <testsupport/fulldisk.h>
#include <testsupport/loggedmessages.h>

#include <QAction>
#include <QDirIterator>
#include <QtTest>
#include <testsupport/testmain.h>

using Plugins::Altera_Quartus_Manager;
using Plugins::Altera_Quartus_Parser;
using TervalonCore::Interfaces::IDesign;

namespace {

const auto kSilent = Altera_Quartus_Parser::ParserOptions(0x1383);

QStringList fileNames(IDesign* design)
{
    QStringList names;
    for (TervalonCore::DesignFile* file : design->designFiles())
        names << QFileInfo(file->actualFilePath()).fileName();
    names.sort();
    return names;
}

// The design files below the folders, to show that a refused import saved nothing.
QStringList designFilesBelow(const QStringList& folders)
{
    QStringList found;
    for (const QString& folder : folders) {
        QDirIterator it(folder, {QStringLiteral("*.tvd.xml")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
    }
    found.sort();
    return found;
}

QMap<QString, QString> propertyValues(const Altera_Quartus_Parser::PropertyList& list)
{
    QMap<QString, QString> values;
    for (auto it = list.cbegin(); it != list.cend(); ++it)
        values.insert(it.key()->objectName(), it.key()->value().toString() + QStringLiteral(" | ") + it.value());
    return values;
}

} // namespace

class tst_AlteraQuartusParser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void pluginEntry();
    void formatsAndActions();
    void readFiles();
    void readProperties_data();
    void readProperties();
    void missingSettingsFile();
    void importProject();
    void importScript();
    void refusedInputsGiveNoDesign_data();
    void refusedInputsGiveNoDesign();
    void importNeverWritesOverAnExistingDesign();
    void latin1SettingsNameTheirFiles();
    void scriptGoldenText();
    void quotedValuesStayWords();
    void projectThroughQuartusSh();
    void replacingKeepsForeignFiles();
    void failingQuartusSh();
    void noTopLevelWritesNothing();
    void failedScriptWriteKeepsOldScript();
    void alteraStructureExtension_data();
    void alteraStructureExtension();

private:
    // A firmware design with a VHDL top level and sources, with family and device.
    std::unique_ptr<FirmwareBase::FirmwareDesign> exportDesign(const QString& name,
                                                                const QList<TestSupport::DesignFileContent>& extra = {});

    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_work;
    FirmwareBase::FirmwarePlugin m_firmware;
    Altera_Quartus_Parser* m_parser = nullptr;
    QString m_install;
};

void tst_AlteraQuartusParser::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    QVERIFY(QuartusTest::startSession(m_session, &m_firmware, &m_parser));
    m_install = QuartusTest::installStandIn(m_work);
    qputenv("QUARTUS_ROOTDIR", m_install.toUtf8());
}

void tst_AlteraQuartusParser::init()
{
    qunsetenv("QUARTUS_STANDIN_FAIL");
}

std::unique_ptr<FirmwareBase::FirmwareDesign>
tst_AlteraQuartusParser::exportDesign(const QString& name, const QList<TestSupport::DesignFileContent>& extra)
{
    QList<TestSupport::DesignFileContent> files{{QStringLiteral("src/top.vhd"), "-- top"},
                                                {QStringLiteral("src/sub.vhd"), "-- sub"},
                                                {QStringLiteral("src/core.vo"), "// out"},
                                                {QStringLiteral("src/tb.vt"), "// tb"},
                                                {QStringLiteral("src/top.tb.v"), "// none"}};
    files += extra;
    auto design = TestSupport::openDesign<FirmwareBase::FirmwareDesign>(
        name, QStringLiteral("HDL Design"), m_work.filePath(QStringLiteral("designs/") + name), files);
    if (!design)
        return nullptr;
    design->setDesignAuthor(QStringLiteral("Ana \"A\"\nExample"));
    design->setVersion(1, 5);
    for (TervalonCore::DesignFile* file : design->designFiles()) {
        if (file->actualFilePath().endsWith(QLatin1String("/top.vhd")))
            design->setIsTopLevelFile(file, true);
    }
    Altera_Quartus_Manager::instance()->addTargetDeviceToDesign(design.get(), QStringLiteral("Cyclone II"),
                                                                QStringLiteral("EP2C5F256C6"));
    return design;
}

void tst_AlteraQuartusParser::pluginEntry()
{
    Plugins::Altera_Quartus_Addin addin;
    QCOMPARE(addin.pluginName(), QStringLiteral("Altera Quartus Addin"));
    QCOMPARE(addin.objectName(), QStringLiteral("Altera Quartus Addin"));
    // No plug-in manager has loaded the firmware plug-in here.
    QString errors = QStringLiteral("earlier");
    QVERIFY(!addin.initializeDependencies(&errors));
    QCOMPARE(errors, QStringLiteral("earlier\nFailed to find \"Firmware Base Plugin\" plugin dependency."));
    QString ignored;
    QVERIFY(addin.initialize(&ignored));
    const QList<QObject*> parsers = Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(
        QStringLiteral("com.Core.Interfaces.IDesignParser/1.0"));
    QVERIFY(parsers.contains(addin.parser()));
    // The settings page and the flow's extensions join the pool; the
    // template and the compile step are made by their factory tags.
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    QVERIFY(pool->registeredInterfaces(QStringLiteral("com.Corvexa.CoreGui.IConfigPage/1.0"))
                .contains(addin.settingsPage()));
    // Listed without its widgets, which the settings window builds.
    QVERIFY(!addin.settingsPage()->page());
    QCOMPARE(addin.settingsPage()->configPageTitle(), QStringLiteral("Altera Integration"));
    addin.settingsPage()->configPageInitialize();
    QVERIFY(dynamic_cast<Plugins::ConfigPageAlteraQuartus*>(addin.settingsPage()->page()));
    QVERIFY(pool->registeredInterfaces(QStringLiteral("com.Core.Interfaces.IBuildStepProvider/1.0"))
                .contains(addin.extensions()));
    for (const char* tag : {"trv.def.FactoryTag.BuildConfiguration.Altera",
                            "trv.def.FactoryTag.BuildStep.Altera.CompileFlow"}) {
        std::unique_ptr<QObject> made(
            pool->createInstance(Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QLatin1String(tag))));
        QVERIFY2(made, tag);
    }
}

void tst_AlteraQuartusParser::formatsAndActions()
{
    const Core::CorvexaCategory input(QStringLiteral("Input Parsers"));
    const Core::CorvexaCategory output(QStringLiteral("Output Parsers"));
    const Core::CorvexaCategory diff(QStringLiteral("Diff Parsers"));
    Altera_Quartus_Parser parser;
    QVERIFY(!parser.action(input, Altera_Quartus_Parser::projectFormat()));
    const TervalonCore::DesignIdParameters other(QStringLiteral("Custom Design"));
    QVERIFY(parser.actions(Core::CorvexaCategory(), other).isEmpty());
    QVERIFY(parser.supportedFormats(Core::CorvexaCategory(), other).isEmpty());
    QVERIFY(parser.actions(diff, TervalonCore::DesignIdParameters()).isEmpty());
    QCOMPARE(parser.supportedFormats(input, TervalonCore::DesignIdParameters(QStringLiteral("Firmware Design"))),
             (QMap<QString, QString>{{"Altera Quartus Tcl Script", "tcl"}, {"Altera Quartus Project", "qpf"}}));
    QStringList names;
    for (QAction* action : parser.actions(output, TervalonCore::DesignIdParameters()))
        names << action->objectName();
    QCOMPARE(names, (QStringList{"Altera Quartus Project", "Altera Quartus Tcl Script"}));
    QCOMPARE(parser.action(input, Altera_Quartus_Parser::tclScriptFormat())->toolTip(),
             QStringLiteral("Altera Quartus Tcl Script<br><br><span style=\"color: gray;\">Allows you to import a "
                            "design directly from a Altera Quartus Tcl Script.</span>"));
    QVERIFY(Altera_Quartus_Parser::taskNameToString(0).isEmpty());
    QVERIFY(Altera_Quartus_Parser::taskNameToString(9).isEmpty());
    QCOMPARE(parser.taskNames().size(), 8);
    QVERIFY(!parser.parseDesignFromFile(QStringLiteral("/p/top.tcl"), Altera_Quartus_Parser::projectFormat(),
                                        TervalonCore::AllDesignItems, kSilent, nullptr));
    QVERIFY(!parser.parseDesignFromFile(QStringLiteral("/p/top.rev1.tcl"), Altera_Quartus_Parser::tclScriptFormat(),
                                        TervalonCore::AllDesignItems, kSilent, nullptr));
}

void tst_AlteraQuartusParser::readFiles()
{
    bool ok = false;
    const Altera_Quartus_Parser::FileList files = m_parser->getFilesFromQuartusTclScript(
        TestSupport::fixturesPath(QStringLiteral("reader.tcl")), &ok, {}, nullptr);
    QVERIFY(ok);
    // Quoted values are one word; tabs separate; the same path counts once.
    QCOMPARE(files.keys(), (QStringList{"rtl/a b.v", "src/tabbed.vhd", "src/top.vhd", "top.sdc"}));
    QVERIFY(files.value(QStringLiteral("src/top.vhd")).isEmpty());
    m_parser->getFilesFromQuartusTclScript(m_work.filePath(QStringLiteral("none.tcl")), &ok, {}, nullptr);
    QVERIFY(!ok);
}

void tst_AlteraQuartusParser::readProperties_data()
{
    QTest::addColumn<int>("types");
    QTest::addColumn<QMap<QString, QString>>("expected");
    const QString longValue(290, QLatin1Char('x'));
    const QMap<QString, QString> implementation{
        {"SDC_FILE", "top.sdc | Implementation"},
        {"PARTITION_NETLIST_TYPE", "SOURCE -section_id Top | Implementation"},
        {"USER_NOTE", longValue + " | Implementation"},
        {"EMPTY_NOTE", " | Implementation"},
        {"OWNER", QStringLiteral("Zo\u00eb \"Q\" $x | Implementation")}};
    QTest::newRow("device") << 1
                            << QMap<QString, QString>{{"FAMILY", "Cyclone II | Device Settings"},
                                                      {"DEVICE", "EP2C5F256C6 | Device Settings"}};
    QTest::newRow("project") << 2
                             << QMap<QString, QString>{{"top_level_entity", "top | Quartus Project Settings"},
                                                       {"LAST_QUARTUS_VERSION", "9.1 | Quartus Project Settings"}};
    QMap<QString, QString> only_implementation = implementation;
    only_implementation.insert("FAMILY", "Cyclone II | Implementation");
    only_implementation.insert("DEVICE", "EP2C5F256C6 | Implementation");
    only_implementation.insert("top_level_entity", "top | Implementation");
    only_implementation.insert("LAST_QUARTUS_VERSION", "9.1 | Implementation");
    QTest::newRow("implementation takes every unmatched name") << 4 << only_implementation;
    QTest::newRow("none") << 0 << QMap<QString, QString>();
}

void tst_AlteraQuartusParser::readProperties()
{
    QFETCH(int, types);
    bool ok = false;
    const Altera_Quartus_Parser::PropertyList list = m_parser->getPropertiesFromQuartusTclScript(
        TestSupport::fixturesPath(QStringLiteral("reader.tcl")), Altera_Quartus_Manager::PropertyType(types), &ok, {},
        nullptr);
    QVERIFY(ok);
    QTEST(propertyValues(list), "expected");
    for (auto it = list.cbegin(); it != list.cend(); ++it) {
        QVERIFY(it.key()->propertyData().isReadOnly());
        QCOMPARE(it.key()->vendor(), QStringLiteral("Altera"));
        delete it.key().data();
    }
}

void tst_AlteraQuartusParser::missingSettingsFile()
{
    bool ok = true;
    QVERIFY(m_parser->getFilesFromQuartusProject(TestSupport::fixturesPath(QStringLiteral("noqsf.qpf")), &ok, {},
                                                 nullptr).isEmpty());
    QVERIFY(!ok);
    QVERIFY(m_parser->getPropertiesFromQuartusProject(TestSupport::fixturesPath(QStringLiteral("noqsf.qpf")),
                                                      Altera_Quartus_Manager::PropertiesAll, &ok, {}, nullptr)
                .isEmpty());
    QVERIFY(!ok);
    QCOMPARE(Altera_Quartus_Parser::settingsFileForProject(QStringLiteral("/p/top.rev1.qpf")),
             QStringLiteral("/p/top.qsf"));
}

void tst_AlteraQuartusParser::importProject()
{
    // designs add /p/top.qpf
    QDir().mkpath(m_work.filePath(QStringLiteral("in")));
    const QString folder = m_work.filePath(QStringLiteral("in/proj"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/src")));
    for (const char* name : {"top.qpf", "top.qsf", "src/top.vhd", "src/sub.vhd"})
        QVERIFY(QFile::copy(TestSupport::fixturesPath(QStringLiteral("proj/") + QLatin1String(name)),
                            folder + QLatin1Char('/') + QLatin1String(name)));
    IDesign* design = TervalonCore::DesignManager::instance()->addDesignFromFile(
        folder + QStringLiteral("/top.qpf"), QString(), TervalonCore::AllDesignItems, kSilent, nullptr, false);
    QVERIFY(design);
    QCOMPARE(design->designName(), QStringLiteral("top"));
    QVERIFY2(QFileInfo::exists(design->designFilePath()), qPrintable(design->designFilePath()));
    // The constraints file is named though it is not there.
    QCOMPARE(fileNames(design), (QStringList{"sub.vhd", "top.sdc", "top.vhd"}));
    QCOMPARE(Altera_Quartus_Manager::instance()->getAlteraArchitecture(design), QStringLiteral("Cyclone II"));
    QCOMPARE(Altera_Quartus_Manager::instance()->getAlteraDevice(design), QStringLiteral("EP2C5F256C6"));
    QVERIFY(design->findDesignTopLevel());
    QCOMPARE(QFileInfo(design->findDesignTopLevel()->actualFilePath()).fileName(), QStringLiteral("top.vhd"));
    TervalonCore::DesignProperty* sdc = design->containsDesignProperty(QStringLiteral("SDC_FILE"));
    QVERIFY(sdc);
    QVERIFY(sdc->propertyData().isReadOnly());
    QCOMPARE(sdc->getCategory().levels(), (QStringList{"Altera Quartus", "Settings", "Implementation"}));
    QVERIFY(!design->containsDesignProperty(QStringLiteral("FAMILY")));
    QVERIFY(!design->containsDesignProperty(QStringLiteral("TOP_LEVEL_ENTITY")));
}

void tst_AlteraQuartusParser::importScript()
{
    // A script's relative paths resolve against its folder.
    const QString folder = m_work.filePath(QStringLiteral("in/script"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/src")));
    m_work.writeFile(QStringLiteral("in/script/src/alpha.vhd"), "--");
    m_work.writeFile(QStringLiteral("in/script/alpha.tcl"),
                     "set_global_assignment -name FAMILY \"Stratix\"\n"
                     "set_global_assignment -name DEVICE EP1S10\n"
                     "set_global_assignment -name TOP_LEVEL_ENTITY /alpha\n"
                     "set_global_assignment -name ORIGINAL_QUARTUS_VERSION 9.1\n"
                     "set_global_assignment -name SEED 3\n"
                     "set_global_assignment -name VHDL_FILE src/alpha.vhd\n");
    const QByteArray before = TestSupport::readFile(folder + QStringLiteral("/alpha.tcl"));
    IDesign* design = TervalonCore::DesignManager::instance()->addDesignFromFile(
        folder + QStringLiteral("/alpha.tcl"), QString(), TervalonCore::AllDesignItems, kSilent, nullptr, false);
    QVERIFY(design);
    QCOMPARE(fileNames(design), QStringList{"alpha.vhd"});
    QVERIFY(QFileInfo::exists(design->designFilePath()));
    QCOMPARE(design->findDesignTopLevel()->actualFilePath(), folder + QStringLiteral("/src/alpha.vhd"));
    QCOMPARE(Altera_Quartus_Manager::instance()->getAlteraDevice(design), QStringLiteral("EP1S10"));
    // Device and project settings only: SEED is skipped.
    QVERIFY(design->containsDesignProperty(QStringLiteral("ORIGINAL_QUARTUS_VERSION")));
    QVERIFY(!design->containsDesignProperty(QStringLiteral("SEED")));
    QCOMPARE(TestSupport::readFile(folder + QStringLiteral("/alpha.tcl")), before);
}

// A file that cannot be read, or that sets nothing, gives no design: the
// import says why and saves nothing.
void tst_AlteraQuartusParser::refusedInputsGiveNoDesign_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("files"); // name, then content, of each file; "->" links
    QTest::addColumn<QString>("reason");
    QByteArray noise(4096, '\0');
    quint32 seed = 7;
    for (char& byte : noise) {
        seed = seed * 1103515245u + 12345u;
        byte = char(seed >> 16);
    }
    QTest::newRow("missing project") << "nothere.qpf" << QStringList() << "No such file";
    QTest::newRow("missing script") << "nothere.tcl" << QStringList() << "No such file";
    QTest::newRow("empty script") << "empty.tcl" << QStringList{"empty.tcl", ""} << "no \"set_global_assignment";
    QTest::newRow("blank script") << "blank.tcl" << QStringList{"blank.tcl", "  \n\t\n"}
                                  << "no \"set_global_assignment";
    QTest::newRow("random bytes") << "noise.tcl" << QStringList{"noise.tcl", QString::fromLatin1(noise)}
                                  << "no \"set_global_assignment";
    QTest::newRow("empty settings") << "e.qpf" << QStringList{"e.qpf", "PROJECT_REVISION = \"e\"\n", "e.qsf", ""}
                                    << "no \"set_global_assignment";
    QTest::newRow("settings are /dev/zero")
        << "z.qpf" << QStringList{"z.qpf", "PROJECT_REVISION = \"z\"\n", "z.qsf", "->/dev/zero"} << "a device";
    QTest::newRow("project is a folder") << "dir.qpf" << QStringList{"dir.qpf/keep", ""} << "a folder";
    QTest::newRow("revision in the name")
        << "top.rev1.qpf"
        << QStringList{"top.rev1.qpf", "", "top.qsf", "set_global_assignment -name VHDL_FILE a.vhd\n"}
        << "\"rev1.qpf\" after its first dot";
}

void tst_AlteraQuartusParser::refusedInputsGiveNoDesign()
{
    QFETCH(QString, input);
    QFETCH(QStringList, files);
    QFETCH(QString, reason);
    static int round = 0;
    const QString folder = m_work.filePath(QStringLiteral("refused%1").arg(++round));
    QVERIFY(QDir().mkpath(folder));
    for (int i = 0; i + 1 < files.size(); i += 2) {
        const QString path = folder + QLatin1Char('/') + files.at(i);
        if (files.at(i + 1).startsWith(QLatin1String("->")))
            QVERIFY(QFile::link(files.at(i + 1).mid(2), path));
        else
            m_work.writeFile(QStringLiteral("refused%1/").arg(round) + files.at(i), files.at(i + 1).toLatin1());
    }
    const QStringList roots{m_work.path(), m_session.path()};
    const QStringList before = designFilesBelow(roots);
    TervalonCore::DesignManager* manager = TervalonCore::DesignManager::instance();
    QVERIFY(!manager->addDesignFromFile(folder + QLatin1Char('/') + input, QString(), TervalonCore::AllDesignItems,
                                        kSilent, nullptr, false));
    QVERIFY2(manager->lastParseError().contains(reason), qPrintable(manager->lastParseError()));
    QCOMPARE(designFilesBelow(roots), before);
}

// A second script of the name of a design already imported is refused: the
// first design's file keeps what it held, nothing is merged into it.
void tst_AlteraQuartusParser::importNeverWritesOverAnExistingDesign()
{
    TervalonCore::DesignManager* manager = TervalonCore::DesignManager::instance();
    for (const char* folder : {"a", "b"}) {
        const QString name = QLatin1String(folder);
        m_work.writeFile(QStringLiteral("twice/%1/%1.vhd").arg(name), "--");
        m_work.writeFile(QStringLiteral("twice/%1/same.tcl").arg(name),
                         "set_global_assignment -name VHDL_FILE " + name.toUtf8() + ".vhd\n");
    }
    IDesign* first = manager->addDesignFromFile(m_work.filePath(QStringLiteral("twice/a/same.tcl")), QString(),
                                                TervalonCore::AllDesignItems, kSilent, nullptr, false);
    QVERIFY2(first, qPrintable(manager->lastParseError()));
    const QString design_file = first->designFilePath();
    QVERIFY(QFileInfo::exists(design_file));
    QVERIFY(manager->closeOpenDesign(first->designId(QStringLiteral("."))));
    const QByteArray before = TestSupport::readFile(design_file);
    QVERIFY(before.contains("a.vhd"));

    const QString second = m_work.filePath(QStringLiteral("twice/b/same.tcl"));
    QVERIFY(!manager->addDesignFromFile(second, QString(), TervalonCore::AllDesignItems, kSilent, nullptr, false));
    QVERIFY2(manager->lastParseError().contains(QLatin1String("already exists"))
                 && manager->lastParseError().contains(second),
             qPrintable(manager->lastParseError()));
    QCOMPARE(TestSupport::readFile(design_file), before);
}

// Settings written in a single-byte encoding name their files as written.
void tst_AlteraQuartusParser::latin1SettingsNameTheirFiles()
{
    const QString cafe = QString::fromUtf8("caf\xc3\xa9.vhd");
    m_work.writeFile(QStringLiteral("latin/") + cafe, "--");
    m_work.writeFile(QStringLiteral("latin/latin.qpf"), "PROJECT_REVISION = \"latin\"\n");
    m_work.writeFile(QStringLiteral("latin/latin.qsf"), "set_global_assignment -name VHDL_FILE caf\xe9.vhd\n");
    IDesign* design = TervalonCore::DesignManager::instance()->addDesignFromFile(
        m_work.filePath(QStringLiteral("latin/latin.qpf")), QString(), TervalonCore::AllDesignItems, kSilent, nullptr,
        false);
    QVERIFY2(design, qPrintable(TervalonCore::DesignManager::instance()->lastParseError()));
    QCOMPARE(fileNames(design), QStringList{cafe});
    QVERIFY(design->designFiles().first()->exists());
}

void tst_AlteraQuartusParser::scriptGoldenText()
{
    auto design = exportDesign(QStringLiteral("Gold"));
    QVERIFY(design);
    const QString out = m_work.filePath(QStringLiteral("out/gold/gold.tcl"));
    QVERIFY(m_parser->parseDesignToFile(design.get(), out, Altera_Quartus_Parser::tclScriptFormat(),
                                        TervalonCore::ItemFiles, Altera_Quartus_Parser::ParserOptions(0x0201),
                                        nullptr));
    QByteArray golden = TestSupport::readFile(TestSupport::fixturesPath(QStringLiteral("golden_script.tcl")));
    golden.replace("@OUT@", out.toUtf8());
    QCOMPARE(TestSupport::readFile(out), golden);
    const QFile::Permissions others = QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QVERIFY(QFile::permissions(out).testFlag(QFile::WriteOwner));
    QVERIFY(!(QFile::permissions(out) & others));

    // Read back: the same files and the same device.
    bool ok = false;
    const Altera_Quartus_Parser::FileList files = m_parser->getFilesFromQuartusTclScript(out, &ok, {}, nullptr);
    QVERIFY(ok);
    // A Verilog test bench (.vt) goes in as one; top.tb.v is of no kind Quartus takes.
    QCOMPARE(files.keys(), (QStringList{"../../designs/Gold/src/core.vo", "../../designs/Gold/src/sub.vhd",
                                        "../../designs/Gold/src/tb.vt", "../../designs/Gold/src/top.vhd"}));
    QCOMPARE(files.value(QStringLiteral("../../designs/Gold/src/tb.vt")), QString());
    const auto properties = propertyValues(m_parser->getPropertiesFromQuartusTclScript(
        out, Altera_Quartus_Manager::PropertiesAll, &ok, {}, nullptr));
    QCOMPARE(properties.value(QStringLiteral("DEVICE")), QStringLiteral("EP2C5F256C6 | Device Settings"));
    QCOMPARE(properties.value(QStringLiteral("TOP_LEVEL_ENTITY")), QStringLiteral("top | Quartus Project Settings"));
}

void tst_AlteraQuartusParser::quotedValuesStayWords()
{
    auto design = exportDesign(QStringLiteral("Odd"), {{QStringLiteral("src/a[pwd]$x.v"), "//"}});
    QVERIFY(design);
    Altera_Quartus_Manager::instance()->addTargetDeviceToDesign(design.get(), QStringLiteral("Cy\"clone [exit]"),
                                                                QStringLiteral("EP\\2"));
    const QString out = m_work.filePath(QStringLiteral("out/odd/odd.tcl"));
    QVERIFY(m_parser->parseDesignToFile(design.get(), out, Altera_Quartus_Parser::tclScriptFormat(),
                                        TervalonCore::ItemFiles, kSilent, nullptr));
    const QString text = QString::fromUtf8(TestSupport::readFile(out));
    QVERIFY(text.contains(QStringLiteral("set_global_assignment -name FAMILY \"Cy\\\"clone \\[exit\\]\"\n")));
    QVERIFY(text.contains(QStringLiteral("a\\[pwd\\]\\$x.v\"")));
    QVERIFY(text.contains(QStringLiteral("# Author: Ana \"A\" Example\n")));
    bool ok = false;
    const auto files = m_parser->getFilesFromQuartusTclScript(out, &ok, {}, nullptr);
    QVERIFY(files.contains(QStringLiteral("../../designs/Odd/src/a[pwd]$x.v")));
    const auto properties = propertyValues(m_parser->getPropertiesFromQuartusTclScript(
        out, Altera_Quartus_Manager::PropertiesDevice, &ok, {}, nullptr));
    QCOMPARE(properties.value(QStringLiteral("FAMILY")), QStringLiteral("Cy\"clone [exit] | Device Settings"));
    QCOMPARE(properties.value(QStringLiteral("DEVICE")), QStringLiteral("EP\\2 | Device Settings"));
}

void tst_AlteraQuartusParser::projectThroughQuartusSh()
{
    // design save /out/top.qpf, then designs add of the project made.
    auto design = exportDesign(QStringLiteral("Proj"), {{QStringLiteral("src/a[pwd]$x.v"), "//"}});
    QVERIFY(design);
    const QString folder = m_work.filePath(QStringLiteral("out/proj"));
    const QString project = folder + QStringLiteral("/chip.qpf");
    QVERIFY(TervalonCore::DesignManager::instance()->writeDesignCopy(design.get(), project, nullptr));
    // The project takes the file's name; the top level stays the design's.
    QVERIFY(QFileInfo::exists(project));
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/chip.qsf")));
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/create_project.tcl")));
    const QString log = QString::fromUtf8(TestSupport::readFile(folder + QStringLiteral("/assignments.log")));
    QVERIFY(log.contains(QStringLiteral("TOP_LEVEL_ENTITY=top\n")));
    QVERIFY(log.contains(QStringLiteral("COMPILER_SETTINGS=chip\n")));
    QVERIFY(log.contains(QStringLiteral("FAMILY=Cyclone II\n")));
    QVERIFY2(log.contains(QStringLiteral("VERILOG_FILE=../../designs/Proj/src/a[pwd]$x.v\n")), qPrintable(log));

    IDesign* imported = TervalonCore::DesignManager::instance()->addDesignFromFile(
        project, QString(), TervalonCore::AllDesignItems, kSilent, nullptr, false);
    QVERIFY(imported);
    QCOMPARE(fileNames(imported), (QStringList{"a[pwd]$x.v", "core.vo", "sub.vhd", "tb.vt", "top.vhd"}));
    QVERIFY(log.contains(QStringLiteral("VERILOG_TEST_BENCH_FILE=../../designs/Proj/src/tb.vt\n")));
    QCOMPARE(Altera_Quartus_Manager::instance()->getAlteraDevice(imported), QStringLiteral("EP2C5F256C6"));
    QCOMPARE(QFileInfo(imported->findDesignTopLevel()->actualFilePath()).fileName(), QStringLiteral("top.vhd"));
}

void tst_AlteraQuartusParser::replacingKeepsForeignFiles()
{
    auto design = exportDesign(QStringLiteral("Keep"));
    QVERIFY(design);
    const QString folder = m_work.filePath(QStringLiteral("out/keep"));
    m_work.writeFile(QStringLiteral("out/keep/notes.txt"), "mine");
    m_work.writeFile(QStringLiteral("out/keep/top.qsf"), "set_global_assignment -name STALE 1\n");
    const QString project = folder + QStringLiteral("/top.qpf");
    for (int options : {0x0001, 0x0400, 0x0800}) {
        QVERIFY(m_parser->parseDesignToFile(design.get(), project, Altera_Quartus_Parser::projectFormat(),
                                            TervalonCore::ItemFiles, Altera_Quartus_Parser::ParserOptions(options),
                                            nullptr));
        QCOMPARE(TestSupport::readFile(folder + QStringLiteral("/notes.txt")), QByteArray("mine"));
        QVERIFY(!TestSupport::readFile(folder + QStringLiteral("/top.qsf")).contains("STALE"));
        QVERIFY(QFileInfo::exists(project));
    }
}

void tst_AlteraQuartusParser::failingQuartusSh()
{
    auto design = exportDesign(QStringLiteral("Fail"));
    QVERIFY(design);
    qputenv("QUARTUS_STANDIN_FAIL", "1");
    const QString project = m_work.filePath(QStringLiteral("out/fail/top.qpf"));
    QVERIFY(!m_parser->parseDesignToFile(design.get(), project, Altera_Quartus_Parser::projectFormat(),
                                         TervalonCore::ItemFiles, kSilent, nullptr));
    QVERIFY(!design->isBusy());
    qunsetenv("QUARTUS_STANDIN_FAIL");
    // A program that is not there fails too.
    QVERIFY(!m_parser->parseDesignToQuartusProject(project, design.get(), m_work.filePath(QStringLiteral("nothing")),
                                                   TervalonCore::ItemFiles, {}, kSilent, nullptr));
    QVERIFY(!m_parser->parseDesignToFile(design.get(), project, QStringLiteral("Other"), TervalonCore::ItemFiles,
                                         kSilent, nullptr));
}

// A design with no top level would name its own name as the entity: the
// export stops with a message before a file is written or quartus_sh runs,
// whichever road asks for it (a build, design save, the Plunify flow).
void tst_AlteraQuartusParser::noTopLevelWritesNothing()
{
    auto design = exportDesign(QStringLiteral("top"));
    QVERIFY(design);
    for (TervalonCore::DesignFile* file : design->designFiles())
        design->setIsTopLevelFile(file, false);
    const int calls = QuartusTest::standInCalls(m_install);
    for (const QString& name : {QStringLiteral("top.tcl"), QStringLiteral("top.qpf")}) {
        const QString out = m_work.filePath(QStringLiteral("out/headless/") + name);
        QVERIFY(!TervalonCore::DesignManager::instance()->parseDesignToFile(
            design.get(), out, QString(), TervalonCore::AllDesignItems, Altera_Quartus_Parser::ParserOptions(0x0801),
            nullptr));
        QVERIFY2(m_parser->lastParseErrors().join(QLatin1Char(' ')).contains(QStringLiteral("the design has no top level")),
                 qPrintable(name));
        QVERIFY(!QFileInfo::exists(out));
    }
    QVERIFY(!QFileInfo::exists(m_work.filePath(QStringLiteral("out/headless/create_project.tcl"))));
    QCOMPARE(QuartusTest::standInCalls(m_install), calls);
    // An explicit instance name is a top level.
    FirmwareBase::FirmwareDesignManager::instance()->setExplicitTopLevelInstanceName(design.get(),
                                                                                     QStringLiteral("chip"));
    const QString out = m_work.filePath(QStringLiteral("out/headless/chip.tcl"));
    QVERIFY(m_parser->parseDesignToFile(design.get(), out, Altera_Quartus_Parser::tclScriptFormat(),
                                        TervalonCore::ItemFiles, kSilent, nullptr));
    QVERIFY(TestSupport::readFile(out).contains("TOP_LEVEL_ENTITY \"chip\""));
}

// A script export that cannot be written keeps the script before it and
// says why.
void tst_AlteraQuartusParser::failedScriptWriteKeepsOldScript()
{
    auto design = exportDesign(QStringLiteral("Full"));
    QVERIFY(design);
    TestSupport::FullDisk disk;
    QVERIFY(disk.isValid());
    const QString out = disk.filePath(QStringLiteral("script/top.tcl"));
    QVERIFY(QDir().mkpath(QFileInfo(out).absolutePath()));
    const QByteArray previous = "# the previous script\nset_global_assignment -name VHDL_FILE \"old.vhd\"\n";
    {
        QFile file(out);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(previous), previous.size());
    }
    QVERIFY(disk.fill());
    Core::Task task(QStringLiteral("export"));
    task.startTask(1);
    const bool written = m_parser->parseDesignToFile(design.get(), out, Altera_Quartus_Parser::tclScriptFormat(),
                                                     TervalonCore::ItemFiles, kSilent, &task);
    const QString reason = disk.reason();
    disk.release();
    QVERIFY(!written);
    QCOMPARE(TestSupport::readFile(out), previous);
    QCOMPARE(QDir(QFileInfo(out).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{"top.tcl"});
    const QString log = task.logText();
    QVERIFY2(log.contains(QStringLiteral("Could not open script file to write modified template script at: ") + out),
             qPrintable(log));
    QVERIFY2(log.contains(reason), qPrintable(log));
    QVERIFY(!design->isBusy());
}

void tst_AlteraQuartusParser::alteraStructureExtension_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("node");
    QTest::newRow("project") << "top.qpf" << "Altera";
    QTest::newRow("settings") << "top.qsf" << "Altera";
    QTest::newRow("project script") << "create_project.tcl" << "Altera";
    QTest::newRow("any Tcl script") << "pins.tcl" << "Altera";
    QTest::newRow("VHDL stays a source") << "top.vhd" << "HDL Sources";
    QTest::newRow("shell script stays a script") << "run.sh" << "Scripts";
}

// The plug-in's extension of the firmware designs' structure: the node
// "Altera" with places for Quartus projects, settings files and scripts.
void tst_AlteraQuartusParser::alteraStructureExtension()
{
    QFETCH(QString, file);
    QFETCH(QString, node);
    TervalonCore::DesignStructureManager* structures = TervalonCore::DesignStructureManager::instance();
    TervalonCore::DesignStructure* extension = structures->designStructureWithID(QStringLiteral("Altera Quartus"));
    QVERIFY(extension);
    QCOMPARE(extension->extensibility(), TervalonCore::DesignStructure::Extension);
    QVERIFY(extension->extensionEnabled());
    TervalonCore::DesignStructure* hdl = structures->designStructureWithID(QStringLiteral("HDL Design"));
    QVERIFY(hdl);
    QCOMPARE(extension->extensionOf(), hdl);
    QVERIFY(hdl->designNodeWithName(QStringLiteral("Altera"), true));
    TervalonCore::FileAssociation* association = hdl->mapFileNameToAssociation(file);
    QVERIFY(association);
    QCOMPARE(association->designNode(), node);
    if (node == QLatin1String("Altera"))
        QCOMPARE(hdl->mapFileNameToWorkingFolderPath(file), QStringLiteral("altera"));

    // A firmware design files it there.
    auto design = TestSupport::openDesign<FirmwareBase::FirmwareDesign>(
        QStringLiteral("Placed"), QStringLiteral("HDL Design"), m_work.filePath(QStringLiteral("designs/Placed")),
        {{QStringLiteral("in/") + file, "#"}});
    QVERIFY(design);
    QCOMPARE(design->designFiles().size(), 1);
    QVERIFY(design->designFiles().first()->designNode());
    QCOMPARE(design->designFiles().first()->designNode()->objectName(), node);
}

TRV_TEST_MAIN(tst_AlteraQuartusParser)
#include "tst_alteraquartusparser.moc"
