// The firmware design manager: HDL typing, top levels and instance names,
// architectures of the shared team settings file, core search paths, the
// firmware repository and the choice of a design's sources for tool flows.
#include "firmwaretestsession.h"

#include <FirmwareBase/exportfileselection.h>
#include <FirmwareBase/firmwaredesign.h>
#include <FirmwareBase/firmwaredesignmanager.h>
#include <FirmwareBase/firmwareplugin.h>

#include <items/designfile.h>
#include <items/designfolder.h>
#include <structures/designstructure.h>

#include <corvexacore/objectmanager.h>
#include <corvexacore/sharedproperty.h>
#include <corvexagui/longoperationdialog.h>
#include <mimetypes/mimedatabase.h>
#include <testsupport/designfixture.h>
#include <testsupport/eventloopturns.h>
#include <testsupport/shownlongoperations.h>
#include <testsupport/testsupport.h>

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using FirmwareBase::FirmwareDesign;
using FirmwareBase::FirmwareDesignManager;
using TervalonCore::DesignFile;
using TervalonCore::DesignFolder;

namespace {

// One manager serves all tests, so what a test sets on it stays until init() resets it.
FirmwareDesignManager* manager()
{
    return FirmwareDesignManager::instance();
}

// Keeps the order of the files. A test that does not care about it wraps both sides in sorted().
QStringList fileNames(const QList<DesignFile*>& files)
{
    QStringList names;
    for (const DesignFile* file : files)
        names << file->fileName();
    return names;
}

// Takes the list by value, so sorting works on a copy and the caller's list stays as it is.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

// The tests share the manager, the session folder with the settings files, and the work folder.
// init() brings the settings back to their defaults, while files in the work folder stay, so each
// test and data row uses its own folder names.
class tst_FirmwareDesignManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void typing_data();
    void typing();
    void extensionLists();
    void topLevels_data();
    void topLevels();
    void instanceNames();
    void hdlAuthorFormat_data();
    void hdlAuthorFormat();
    void newFoldersOfFirmwareDesigns();
    void defaultArchitecturesNeverWritten();
    void architectureMap();
    void classification_data();
    void classification();
    void classificationTakesMapOrder();
    void architectureVariants();
    void findArchitecturesForFile_data();
    void findArchitecturesForFile();
    void architectureScanKeepsTheWindowAlive();
    void teamSettingsPath();
    void coreSearchPaths();
    void repositoryPath();
    void sourceFiles_data();
    void sourceFiles();
    void exportSelection_data();
    void exportSelection();

private:
    // Answers null when the design cannot be set up; callers check it before use.
    std::unique_ptr<FirmwareDesign> newDesign(const QString& name);

    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_work;
    FirmwareBase::FirmwarePlugin m_plugin;
};

// Besides starting the session, it registers an extra MIME type that inherits from the VHDL type.
// The "sub-class of vhdl" row of typing_data() depends on it.
void tst_FirmwareDesignManager::initTestCase()
{
    QVERIFY(FirmwareTest::startSession(m_session, &m_plugin));
    const QByteArray custom_types = R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="text/x-team-vhdl-package">
    <comment>Team VHDL package</comment>
    <sub-class-of type="text/x-vhdl"/>
    <glob pattern="*.vpkg"/>
  </mime-type>
</mime-info>
)";
    QVERIFY(!m_session.writeFile(QStringLiteral("custom_types.xml"), custom_types).isEmpty());
    QVERIFY(TervalonCore::DesignStructureManager::instance()->mimeDatabase()->addMimeTypesFile(
        m_session.filePath(QStringLiteral("custom_types.xml"))));
}

// Three resets, each needed: an architecture map written by a test stays in the default team file,
// a team path stays in the local settings, and so does the repository. With the file gone the
// manager answers its built-in architectures again, which the counts of 27 rely on.
void tst_FirmwareDesignManager::init()
{
    QFile::remove(manager()->defaultSharedFirmwareSettingsPath());
    manager()->setSharedFirmwareSettingsPath(QString());
    FirmwareTest::setRepository(QString());
}

// The design's working folder is the folder of the same name below the work folder. Tests that
// write to "soc/src/..." thereby place files inside the working folder of the design "soc". A name
// used twice would share a folder.
std::unique_ptr<FirmwareDesign> tst_FirmwareDesignManager::newDesign(const QString& name)
{
    auto design = std::make_unique<FirmwareDesign>(name, QStringLiteral("HDL Design"));
    if (!TestSupport::setUpDesign(design.get(), QStringLiteral("HDL Design"), m_work.filePath(name)))
        return nullptr;
    return design;
}

// The source type travels as an int, so the enum needs no registration as a metatype. The two
// expectations are independent: a netlist has a source type without being a design file, and the
// team's own type is a design file without a source type.
void tst_FirmwareDesignManager::typing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("designFile");
    QTest::addColumn<int>("sourceType");
    const int vhdl = FirmwareDesignManager::SourceTypeVHDL;
    const int verilog = FirmwareDesignManager::SourceTypeVerilog;
    QTest::newRow("vhdl") << "top.vhd" << true << vhdl;
    QTest::newRow("vhdl long") << "/src/top.vhdl" << true << vhdl;
    QTest::newRow("verilog") << "top.v" << true << verilog;
    QTest::newRow("text") << "top.txt" << false << int(FirmwareDesignManager::SourceTypeNone);
    QTest::newRow("empty name") << "" << false << int(FirmwareDesignManager::SourceTypeNone);
    // The vendors' tools take these as sources, so the exports do.
    QTest::newRow("suffix in capitals") << "TOP.VHD" << true << vhdl;
    QTest::newRow("verilog in capitals") << "/src/D.V" << true << verilog;
    // Typed by the last suffix when the complete one has no type, so that
    // such files reach the tool flows.
    QTest::newRow("more dots") << "pkg.body.vhd" << true << vhdl;
    QTest::newRow("testbench with dots") << "adder.tb.v" << true << verilog;
    QTest::newRow("ngc") << "core.ngc" << false << int(FirmwareDesignManager::SourceTypeNGC);
    QTest::newRow("edf") << "core.edf" << false << int(FirmwareDesignManager::SourceTypeEDIF);
    QTest::newRow("edif") << "core.edif" << false << int(FirmwareDesignManager::SourceTypeEDIF);
    // Inheritance counts for one question and not for the other: the type derives from VHDL, so
    // the file is a design file, but it is not VHDL itself and gets no source type.
    QTest::newRow("sub-class of vhdl") << "types.vpkg" << true << int(FirmwareDesignManager::SourceTypeNone);
}

// Asks the same question by name and by file object. No such file is written to disk, so the
// typing goes by the name alone.
void tst_FirmwareDesignManager::typing()
{
    QFETCH(QString, name);
    QFETCH(bool, designFile);
    QFETCH(int, sourceType);
    QCOMPARE(manager()->isDesignFile(name), designFile);
    QCOMPARE(int(manager()->fileNameFirmwareSourceType(name)), sourceType);
    const DesignFile file(name.isEmpty() ? QString() : QStringLiteral("/w/") + name);
    // The row with the empty name passes a null pointer here, and both must come out as
    // SourceTypeNone.
    QCOMPARE(int(manager()->fileFirmwareSourceType(name.isEmpty() ? nullptr : &file)), sourceType);
}

void tst_FirmwareDesignManager::extensionLists()
{
    const QStringList vhdl = manager()->fileExtensionsForSourceType(FirmwareDesignManager::SourceTypeVHDL);
    const QStringList verilog = manager()->fileExtensionsForSourceType(FirmwareDesignManager::SourceTypeVerilog);
    QVERIFY(vhdl.contains(QStringLiteral("vhd")) && vhdl.contains(QStringLiteral("vhdl")));
    QVERIFY(verilog.contains(QStringLiteral("v")));
    // The lists hold bare extensions such as "vhd". A star or a leading dot left over from a file
    // pattern would break callers that compare with a suffix.
    for (const QString& extension : vhdl + verilog)
        QVERIFY2(!extension.contains(QLatin1Char('*')) && !extension.startsWith(QLatin1Char('.')), qPrintable(extension));
    QCOMPARE(manager()->fileExtensionsForSourceType(FirmwareDesignManager::SourceTypeNone), QStringList());
    // A bare extension is compared with its case, unlike a file name: "TOP.VHD" is typed as VHDL
    // in typing(), the extension "VHD" is not.
    QCOMPARE(manager()->fileExtensionFirmwareSourceType(QStringLiteral("VHD")), FirmwareDesignManager::SourceTypeNone);
    // The order is part of the check: VHDL, Verilog, then the netlists. Asking for the two netlist
    // types alone gives the same tail in the same order.
    QCOMPARE(manager()->fileExtensionsForTopLevelType(FirmwareDesignManager::TopLevelsAll),
             (vhdl + verilog + QStringList{"ngc", "edf", "edif"}));
    QCOMPARE(manager()->fileExtensionsForTopLevelType(FirmwareDesignManager::TopLevelNgc
                                                      | FirmwareDesignManager::TopLevelEdif),
             (QStringList{"ngc", "edf", "edif"}));
}

void tst_FirmwareDesignManager::topLevels_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<int>("type");
    QTest::newRow("vhd") << "vhd" << int(FirmwareDesignManager::TopLevelHdl);
    QTest::newRow("v") << "v" << int(FirmwareDesignManager::TopLevelHdl);
    QTest::newRow("ngc") << "ngc" << int(FirmwareDesignManager::TopLevelNgc);
    QTest::newRow("edif") << "edif" << int(FirmwareDesignManager::TopLevelEdif);
    // Stricter than the typing of sources. There "TOP.VHD" and "pkg.body.vhd" count as VHDL, while
    // here neither capitals nor a second dot in the suffix make a top level.
    QTest::newRow("capitals") << "NGC" << int(FirmwareDesignManager::TopLevelNone);
    QTest::newRow("complete suffix") << "body.vhd" << int(FirmwareDesignManager::TopLevelNone);
    QTest::newRow("text") << "txt" << int(FirmwareDesignManager::TopLevelNone);
}

// The lookup by extension and the lookup by file have to agree. For the row "body.vhd" the file is
// "/w/top.body.vhd", so the file lookup must use the complete suffix.
void tst_FirmwareDesignManager::topLevels()
{
    QFETCH(QString, extension);
    QFETCH(int, type);
    QCOMPARE(int(manager()->designTopLevelForExtension(extension)), type);
    const DesignFile file(QStringLiteral("/w/top.") + extension);
    QCOMPARE(int(manager()->designTopLevelForFile(&file)), type);
}

void tst_FirmwareDesignManager::instanceNames()
{
    std::unique_ptr<FirmwareDesign> design = newDesign(QStringLiteral("soc"));
    QVERIFY(design);
    QCOMPARE(manager()->findDesignTopLevelType(design.get()), FirmwareDesignManager::TopLevelNone);
    QCOMPARE(manager()->findDesignTopLevelType(nullptr), FirmwareDesignManager::TopLevelNone);
    // With no top level file and no explicit name, the design's own name is the last resort.
    QCOMPARE(manager()->topLevelInstanceName(design.get()), QStringLiteral("soc"));

    // An "_entity" ending is cut off in either case, other endings such as "_rtl" stay.
    // "cpu_ENTITY.vhd" gives "cpu", "cpu_rtl.vhd" stays "cpu_rtl".
    const struct
    {
        const char* file;
        const char* instance;
    } cases[] = {{"cpu_entity.vhd", "cpu"}, {"cpu_ENTITY.vhd", "cpu"}, {"cpu_rtl.vhd", "cpu_rtl"}, {"core.ngc", "core"}};
    // Each pass adds a file and makes it the top level while the earlier ones remain in the
    // design, so the name must follow the current choice. After the last pass that is core.ngc, on
    // which the checks below build.
    for (const auto& c : cases) {
        DesignFile* file =
            design->addDesignFile(m_work.writeFile(QStringLiteral("soc/src/") + QLatin1String(c.file), "--"));
        QVERIFY(file);
        QString error;
        QVERIFY2(design->setIsTopLevelFile(file, true, &error), qPrintable(error));
        QCOMPARE(manager()->topLevelInstanceName(design.get()), QLatin1String(c.instance));
    }
    QCOMPARE(manager()->findDesignTopLevelType(design.get()), FirmwareDesignManager::TopLevelNgc);

    // An explicit name comes before the one taken from the top level file.
    manager()->setExplicitTopLevelInstanceName(design.get(), QStringLiteral("soc_top"));
    QCOMPARE(manager()->getExplicitTopLevelInstanceName(design.get()), QStringLiteral("soc_top"));
    QCOMPARE(manager()->topLevelInstanceName(design.get()), QStringLiteral("soc_top"));
    // Clearing removes the property itself, not just its value, and the name falls back to the top
    // level file, "core".
    manager()->clearExplicitTopLevelInstanceName(design.get());
    QVERIFY(!design->containsDesignProperty(FirmwareDesignManager::topLevelInstanceNameProperty()));
    QCOMPARE(manager()->topLevelInstanceName(design.get()), QStringLiteral("core"));
    // Setting it again creates the property.
    manager()->setExplicitTopLevelInstanceName(design.get(), QStringLiteral("again"));
    QCOMPARE(manager()->topLevelInstanceName(design.get()), QStringLiteral("again"));
    QCOMPARE(manager()->getExplicitTopLevelInstanceName(nullptr), QString());
}

// Each character other than a lower case letter, a digit or an underscore gets an @ in front, and
// capitals are lowered as well: "MyTop_2" becomes "@my@top_2", while "a.b-c" keeps its dot and
// dash behind the @.
void tst_FirmwareDesignManager::hdlAuthorFormat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("lower case") << "abc_12" << "abc_12";
    QTest::newRow("capitals") << "MyTop_2" << "@my@top_2";
    QTest::newRow("punctuation") << "a.b-c" << "a@.b@-c";
}

void tst_FirmwareDesignManager::hdlAuthorFormat()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(manager()->stringToHDLAuthorFormat(text), expected);
}

// Three cases: a folder the firmware design creates gets the core search path property, a folder
// marked beforehand keeps its mark, and a folder of a plain design gets no property at all.
void tst_FirmwareDesignManager::newFoldersOfFirmwareDesigns()
{
    const QString property = FirmwareDesignManager::coreSearchPathProperty();
    std::unique_ptr<FirmwareDesign> design = newDesign(QStringLiteral("folders"));
    QVERIFY(design);
    QDir().mkpath(m_work.filePath(QStringLiteral("shared/a")));
    QDir().mkpath(m_work.filePath(QStringLiteral("shared/b")));
    DesignFolder* plain = design->addDesignFolder(m_work.filePath(QStringLiteral("shared/a")));
    QVERIFY(plain);
    // The property is there from the start with the value false, so the user has something to
    // switch on, and it cannot be removed from the folder.
    const Core::SharedProperty mark = Core::ObjectManager::getSharedProperty(plain, property);
    QVERIFY(mark.isValid());
    QCOMPARE(mark.value(), QVariant(false));
    QVERIFY(!mark.isRemovable());

    auto* marked = new DesignFolder(m_work.filePath(QStringLiteral("shared/b")));
    // Marked before the folder joins the design. Adding must only fill in a missing property;
    // writing the default in each case would turn this true back to false.
    manager()->setCoreSearchPath(marked, true);
    QVERIFY(design->addDesignFolder(marked));
    QVERIFY(manager()->getCoreSearchPath(marked));

    // A plain design on the same structure and with the same folder path, so the class of the
    // design is what makes the difference. getCoreSearchPath() then answers false for the missing
    // property, as it does for null.
    TervalonCore::Design custom(QStringLiteral("custom"), QStringLiteral("HDL Design"));
    QVERIFY(TestSupport::setUpDesign(&custom, QStringLiteral("HDL Design"), m_work.filePath(QStringLiteral("custom"))));
    DesignFolder* other = custom.addDesignFolder(m_work.filePath(QStringLiteral("shared/a")));
    QVERIFY(other);
    QVERIFY(!Core::ObjectManager::propertyExists(other, property));
    QVERIFY(!manager()->getCoreSearchPath(other));
    QVERIFY(!manager()->getCoreSearchPath(nullptr));
}

// Relies on init() having removed the team file. Names and match strings come in the same order,
// sorted by name, so the first entries, "arria" and "_syn_aria", belong together.
void tst_FirmwareDesignManager::defaultArchitecturesNeverWritten()
{
    const QStringList names = manager()->architectureNames();
    QCOMPARE(names.size(), 27);
    QCOMPARE(names.first(), QStringLiteral("arria"));
    QCOMPARE(names.at(12), QStringLiteral("spartan3adsp"));
    QCOMPARE(names.last(), QStringLiteral("zynq"));
    const QStringList strings = manager()->architectureMatchStrings();
    QCOMPARE(strings.size(), 27);
    // The match string is stored data and is not built from the name: "arria" goes with one r
    // here, and "zynq" has no "_syn" part at all. Renaming a string would stop existing file names
    // from matching.
    QCOMPARE(strings.first(), QStringLiteral("_syn_aria"));
    QCOMPARE(strings.at(22), QStringLiteral("_syn_virtex5"));
    QCOMPARE(strings.last(), QStringLiteral("_zynq"));
    QCOMPARE(manager()->filePartOfAnyKnownArchitecture(QStringLiteral("x_zynq.vhd")), QStringLiteral("_zynq"));
    QVERIFY(manager()->findArchitecturesForFile(m_work.filePath(QStringLiteral("none.vhd"))).isEmpty());
    // Reading gives the defaults and makes no file.
    QVERIFY(!QFile::exists(manager()->sharedFirmwareSettingsPath()));
}

// The map goes from architecture name to match string. Lookups run both ways, and the two
// directions answer differently when nothing is found.
void tst_FirmwareDesignManager::architectureMap()
{
    manager()->setArchitectureMatchStringMap({{QStringLiteral("virtex5"), QStringLiteral("_V5")}});
    QVERIFY(QFile::exists(manager()->sharedFirmwareSettingsPath()));
    // Setting a map replaces the whole set and does not add to it: the built-in names are gone
    // while the file holds this one entry.
    QCOMPARE(manager()->architectureNames(), QStringList{QStringLiteral("virtex5")});
    QCOMPARE(manager()->matchStringForArchitecture(QStringLiteral("virtex5")), QStringLiteral("_V5"));
    // An unknown name gives this literal text and not an empty string, so testing the answer with
    // isEmpty() finds no failure. The opposite lookup does answer an empty string.
    QCOMPARE(manager()->matchStringForArchitecture(QStringLiteral("spartan6")), QStringLiteral("Invalid Architecture"));
    // Simulation is known although the map does not list it. The name is compared with its case,
    // so "simulation" is unknown.
    QCOMPARE(manager()->matchStringForArchitecture(QStringLiteral("Simulation")), QStringLiteral("_SIM"));
    QCOMPARE(manager()->matchStringForArchitecture(QStringLiteral("simulation")), QStringLiteral("Invalid Architecture"));
    QCOMPARE(manager()->architectureNameForMatchString(QStringLiteral("_V5")), QStringLiteral("virtex5"));
    // A map entry named "Simulation" wins over the built-in one.
    manager()->setArchitectureMatchStringMap({{QStringLiteral("Simulation"), QStringLiteral("_TB")}});
    QCOMPARE(manager()->matchStringForArchitecture(QStringLiteral("Simulation")), QStringLiteral("_TB"));
    // An empty map does not mean that there are no architectures: the built-in set applies again.
    manager()->setArchitectureMatchStringMap(QVariantMap());
    QCOMPARE(manager()->architectureNames().size(), 27);
    // Match strings are compared with their case in this lookup, unlike in the classification of
    // file names, where "adder_sim.vhdl" does match "_SIM".
    QCOMPARE(manager()->architectureNameForMatchString(QStringLiteral("_sim")), QString());
    QCOMPARE(manager()->architectureNameForMatchString(QStringLiteral("_SIM")), QStringLiteral("Simulation"));
    QCOMPARE(manager()->architectureNameForMatchString(QStringLiteral("_syn_aria")), QStringLiteral("arria"));
    QCOMPARE(manager()->architectureNameForMatchString(QStringLiteral("_nothing")), QString());
}

// The answer is the match string as the map spells it, not as the file does:
// "adder_SYN_VIRTEX5.vhd" gives "_syn_virtex5". An empty answer means that the file belongs to no
// architecture, which includes the general "_RTL" files.
void tst_FirmwareDesignManager::classification_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("matchString");
    QTest::newRow("capitals") << "/w/adder_SYN_VIRTEX5.vhd" << "_syn_virtex5";
    QTest::newRow("simulation") << "adder_sim.vhdl" << "_SIM";
    // The base name stops at the first dot, so it is "adder_syn_virtex5" and ends in the match
    // string. With the name up to the last dot, ".tb" would stand at the end and nothing would
    // match.
    QTest::newRow("base name ends at first dot") << "adder_syn_virtex5.tb.vhd" << "_syn_virtex5";
    QTest::newRow("no architecture") << "adder.vhd" << "";
    QTest::newRow("general rtl") << "adder_RTL.vhd" << "";
    // The string has to end the base name. "arria" is the first entry tried, and a test for mere
    // containment would answer "_syn_aria" for this file.
    QTest::newRow("arria spelling") << "adder_syn_aria2.vhd" << "_syn_aria2";
}

void tst_FirmwareDesignManager::classification()
{
    QFETCH(QString, file);
    QFETCH(QString, matchString);
    QCOMPARE(manager()->filePartOfAnyKnownArchitecture(file), matchString);
}

// "f_x_syn" ends in both strings. The map is sorted by name, so "a" is tried first and its "_syn"
// wins over the longer "_x_syn". The first match counts, not the longest, which matters when
// choosing architecture names.
void tst_FirmwareDesignManager::classificationTakesMapOrder()
{
    manager()->setArchitectureMatchStringMap(
        {{QStringLiteral("a"), QStringLiteral("_syn")}, {QStringLiteral("b"), QStringLiteral("_x_syn")}});
    QCOMPARE(manager()->filePartOfAnyKnownArchitecture(QStringLiteral("f_x_syn.vhd")), QStringLiteral("_syn"));
}

// The third argument is a list of files that narrows the answer. Empty, the match string alone
// decides; filled, it must also hold a simulation file for the same entity.
void tst_FirmwareDesignManager::architectureVariants()
{
    const QString v5 = QStringLiteral("_syn_virtex5");
    // "_RTL" marks general sources and is no architecture, so the answer is false even though the
    // name ends in the string.
    QVERIFY(!manager()->filePartOfArchitecture(QStringLiteral("adder_RTL.vhd"), QStringLiteral("_RTL"), {}));
    QVERIFY(manager()->filePartOfArchitecture(QStringLiteral("adder_syn_virtex5.vhd"), v5, {}));
    QVERIFY(!manager()->filePartOfArchitecture(QStringLiteral("adder_syn_spartan6.vhd"), v5, {}));
    DesignFile simulation(QStringLiteral("/w/ADDER_sim.vhd"));
    DesignFile other(QStringLiteral("/w/other_SIM.vhd"));
    // "ADDER_sim" is found for "adder" without regard to case. In the next check the list holds a
    // simulation of another entity only, and the same file that passed with an empty list is
    // refused.
    QVERIFY(manager()->filePartOfArchitecture(QStringLiteral("adder_syn_virtex5.vhd"), v5, {&other, &simulation}));
    QVERIFY(!manager()->filePartOfArchitecture(QStringLiteral("adder_syn_virtex5.vhd"), v5, {&other}));

    DesignFile a(QStringLiteral("/w/a_syn_virtex5.vhd"));
    DesignFile b(QStringLiteral("/w/b_RTL.vhd"));
    DesignFile c(QStringLiteral("/w/C_SYN_VIRTEX5.v"));
    // Keeps the order of the input and matches without regard to case. The "_RTL" file is left
    // out, although sourceFiles() shows that a tool flow takes it for this architecture.
    QCOMPARE(manager()->designFilesForArchitectrue({&a, &b, &c}, v5), (QList<DesignFile*>{&a, &c}));
}

// The fixture folder also holds a folder fifo_syn_kintex7: named like a
// variant, it is none.
void tst_FirmwareDesignManager::findArchitecturesForFile_data()
{
    // Entity names match without regard to case, so "FIFO_syn_virtex5.vhd" belongs to "fifo". A
    // file is not listed among its own variants: the plain file finds the simulation, the
    // simulation finds just the two synthesis files.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("found");
    const QStringList variants{"fifo_syn_spartan6.vhd", "FIFO_syn_virtex5.vhd"};
    QTest::newRow("simulation file") << "fifo_SIM.vhd" << variants;
    QTest::newRow("plain file") << "fifo.vhd" << QStringList{"fifo_SIM.vhd"} + variants;
    // A general "_RTL" file has no variants, even with the other fifo files beside it.
    QTest::newRow("general rtl file") << "fifo_RTL.vhd" << QStringList();
    QTest::newRow("other entity") << "lifo_SIM.vhd" << QStringList();
}

void tst_FirmwareDesignManager::findArchitecturesForFile()
{
    QFETCH(QString, file);
    QFETCH(QStringList, found);
    const QString folder = TestSupport::fixturesPath(QStringLiteral("architectures"));
    QStringList expected;
    // The answers are cleaned absolute paths, so the expected ones are cleaned too. The comparison
    // includes the order.
    for (const QString& name : found)
        expected << QDir::cleanPath(folder + QLatin1Char('/') + name);
    QCOMPARE(manager()->findArchitecturesForFile(folder + QLatin1Char('/') + file), expected);
}

// A scan over many files of a large folder lets the event loop turn, with
// its window shown, while timers wait for its end.
void tst_FirmwareDesignManager::architectureScanKeepsTheWindowAlive()
{
    // 100 simulation files, each with one virtex5 variant beside it. Only the simulation files are
    // passed in, so the variants have to be found on disk.
    QStringList files;
    for (int i = 0; i < 100; ++i) {
        files << m_work.writeFile(QStringLiteral("many/e%1_SIM.vhd").arg(i), "x");
        m_work.writeFile(QStringLiteral("many/e%1_syn_virtex5.vhd").arg(i), "x");
    }
    // Held in a named variable so that it lives until the end of the test; a temporary would be
    // gone before the scan starts.
    const TestSupport::ShownLongOperations shown_operations;
    TestSupport::EventLoopTurns turns;
    bool shown = false;
    turns.onTurn = [&shown](int) {
        // Keeps the value once it is true. The window is modal only during the scan, so it has to
        // be caught in a turn of the event loop and would be gone by the time of the checks.
        shown = shown || qobject_cast<CoreGui::LongOperationDialog*>(QApplication::activeModalWidget());
    };
    // Started and stopped right around the scan, so that neither writing the files nor the checks
    // add turns to the count.
    turns.start();
    const QHash<QString, QStringList> found = manager()->findArchitecturesForFiles(files);
    turns.stop();
    QCOMPARE(found.size(), files.size());
    // A spot check from the middle: entity e50 must get its own variant and none of the other 99.
    QCOMPARE(found.value(files.at(50)), QStringList{QDir::cleanPath(m_work.filePath("many/e50_syn_virtex5.vhd"))});
    QVERIFY(turns.turns() > 0);
    QVERIFY(shown);
    // Turns without timeouts are the point: the window gets its events, while a timer that could
    // change designs halfway through the scan has to wait.
    QCOMPARE(turns.timeouts(), 0);
}

// Follows the path from the default to a team file and back, with the signal, the stored setting
// and the architectures at each step.
void tst_FirmwareDesignManager::teamSettingsPath()
{
    // init() has already cleared the path, so the spy starts with no signal recorded and the
    // counts below are exact.
    QSignalSpy spy(manager(), &FirmwareDesignManager::sharedFirmwareSettingsPathChanged);
    const QString team = m_work.filePath(QStringLiteral("team/Team.ini"));
    QCOMPARE(manager()->sharedFirmwareSettingsPath(), manager()->defaultSharedFirmwareSettingsPath());
    QCOMPARE(manager()->defaultSharedFirmwareSettingsPath(),
             m_session.path() + QDir::separator() + QStringLiteral("firmware_team_settings.ini"));

    manager()->setSharedFirmwareSettingsPath(team);
    QCOMPARE(spy.size(), 1);
    // The signal carries the new path and then the old one. The old one is empty and not the
    // default path: the signal reports the setting, not the file in use.
    QCOMPARE(spy.at(0), (QVariantList{team, QString()}));
    QCOMPARE(manager()->sharedFirmwareSettingsPath(), team);
    // Reads the settings file through a QSettings of its own, so the value must have reached the
    // setting and not just the manager's memory.
    QCOMPARE(QSettings(FirmwareTest::localSettingsPath(), QSettings::IniFormat)
                 .value(QStringLiteral("FirmwareDesigns/Environment/shared_firmware_team_settings"))
                 .toString(),
             team);
    // The same path spelled otherwise is no change.
    manager()->setSharedFirmwareSettingsPath(m_work.path() + QStringLiteral("//team/./Team.ini/"));
    QCOMPARE(spy.size(), 1);

    // The architectures follow the team file in use.
    manager()->setArchitectureMatchStringMap({{QStringLiteral("team"), QStringLiteral("_team")}});
    // The map was written to the team file, not to the default one, which is why the 27 built-in
    // names return at the end when the path is cleared.
    QVERIFY(QFile::exists(team));
    QCOMPARE(manager()->architectureNames(), QStringList{QStringLiteral("team")});

    manager()->setSharedFirmwareSettingsPath(QString());
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(1), (QVariantList{QString(), team}));
    QCOMPARE(manager()->sharedFirmwareSettingsPath(), manager()->defaultSharedFirmwareSettingsPath());
    QCOMPARE(manager()->architectureNames().size(), 27);
}

// Four folders cover the cases: a exists and is marked, b is marked but missing on disk, c is
// marked but inactive, and the plain one exists without a mark.
void tst_FirmwareDesignManager::coreSearchPaths()
{
    std::unique_ptr<FirmwareDesign> design = newDesign(QStringLiteral("cores"));
    QVERIFY(design);
    QCOMPARE(manager()->coreSearchPathsString(design.get(), QStringLiteral(";")), QString());
    const QString cores = design->workingFolderPath() + QStringLiteral("/cores");
    // The path is answered whether or not the folder exists, so callers need the separate question
    // on the next line.
    QCOMPARE(manager()->blackboxesPathOfDesign(design.get()), cores);
    QVERIFY(!manager()->blackboxesPathOfDesignExists(design.get()));

    const QString a = m_work.filePath(QStringLiteral("ip/a"));
    const QString b = m_work.filePath(QStringLiteral("ip/b"));
    const QString c = m_work.filePath(QStringLiteral("ip/c"));
    const QString plain = m_work.filePath(QStringLiteral("ip/plain"));
    // b is left out here on purpose; it is the folder that is in the design but not on disk.
    for (const QString& path : {a, c, plain})
        QVERIFY(QDir().mkpath(path));
    QList<DesignFolder*> folders;
    for (const QString& path : {a, b, c, plain}) {
        DesignFolder* folder = design->addDesignFolder(path, QString(), nullptr, false);
        QVERIFY2(folder, qPrintable(path));
        folders << folder;
    }
    // The first three folders are a, b and c. The index ties this loop to the order of the list
    // above.
    for (int i = 0; i < 3; ++i)
        manager()->setCoreSearchPath(folders.at(i), true);
    design->setFolderActivity(folders.at(2), false);

    // The first flag asks for folders that exist, the second for those that do not. c appears in
    // neither answer because it is inactive.
    QCOMPARE(manager()->coreSearchPathsStrings(design.get(), true, false), QStringList{a});
    QCOMPARE(manager()->coreSearchPathsStrings(design.get(), false, true), QStringList{b});
    QCOMPARE(manager()->coreSearchPathsStrings(design.get(), true, true), (QStringList{a, b}));

    // The marked node's folder joins once it exists, after the folders.
    QVERIFY(QDir().mkpath(cores));
    QVERIFY(manager()->blackboxesPathOfDesignExists(design.get()));
    // Before it existed, the cores folder was not listed as missing either, unlike b. It comes
    // last, so folders the user marked are searched before it.
    QCOMPARE(manager()->coreSearchPathsStrings(design.get(), true, false), (QStringList{a, cores}));
    QCOMPARE(manager()->coreSearchPathsStrings(design.get(), false, true), QStringList{b});
    // The joined string takes existing and missing folders alike, in the order of the folders, so
    // b stands between a and cores.
    QCOMPARE(manager()->coreSearchPathsString(design.get(), QStringLiteral(";")),
             QStringList({a, b, cores}).join(QLatin1Char(';')));
    QVERIFY(manager()->coreSearchPathsStrings(nullptr, true, true).isEmpty());
    QCOMPARE(manager()->blackboxesPathOfDesign(nullptr), QString());
}

// The path follows its setting however the settings file changes: written
// again at once with paths of the same length, removed, written anew.
void tst_FirmwareDesignManager::repositoryPath()
{
    QCOMPARE(manager()->pathFirmwareRepository(), QString());
    // The stored text is cleaned when it is read: the double slash, the ".." step and the trailing
    // slash all go.
    FirmwareTest::setRepository(QStringLiteral("/work//fw/../firmware/"));
    QCOMPARE(manager()->pathFirmwareRepository(), QStringLiteral("/work/firmware"));
    // The file keeps its size and may keep its time stamp between two passes, so a cached value
    // that is renewed only when one of them changes would answer an old path here.
    for (int i = 0; i < 5; ++i) {
        FirmwareTest::setRepository(QStringLiteral("/work/fw%1").arg(i));
        QCOMPARE(manager()->pathFirmwareRepository(), QStringLiteral("/work/fw%1").arg(i));
    }

    QFile settings(FirmwareTest::localSettingsPath());
    QVERIFY(settings.open(QIODevice::ReadOnly));
    // The settings file belongs to the whole session, so its content is kept before the test
    // removes it.
    const QByteArray kept = settings.readAll();
    settings.close();
    // Runs on each way out, including a QVERIFY that returns early, so later tests find the
    // settings again. It is declared after the file and the content it refers to and is therefore
    // destroyed before them. The content restored still names "/work/fw4", which the next init()
    // clears.
    const auto restore = qScopeGuard([&settings, &kept] {
        if (settings.open(QIODevice::WriteOnly | QIODevice::Truncate))
            settings.write(kept);
    });
    QVERIFY(settings.remove());
    QCOMPARE(manager()->pathFirmwareRepository(), QString());
    // Asked twice on purpose: the first call notices that the file is gone, the second must not
    // fall back to an older value.
    QCOMPARE(manager()->pathFirmwareRepository(), QString());
    FirmwareTest::setRepository(QStringLiteral("/work/back"));
    QCOMPARE(manager()->pathFirmwareRepository(), QStringLiteral("/work/back"));
}

// An architecture takes its own variants plus the general files, which are those without a match
// string and those with "_RTL". Variants of others drop out. An empty string switches the filter
// off, so all the fifo files come through. notes.txt and gen_ip.vhd are expected in no row.
void tst_FirmwareDesignManager::sourceFiles_data()
{
    QTest::addColumn<QString>("architecture");
    QTest::addColumn<int>("types");
    QTest::addColumn<QStringList>("expected");
    const int all = FirmwareDesignManager::SourceTypeAll;
    const QStringList netlists{"core.ngc", "top.edf"};
    QTest::newRow("virtex5") << "_syn_virtex5" << all
                             << QStringList{"fifo.vhd", "fifo_RTL.vhd", "fifo_syn_virtex5.vhd", "FIFO_SYN_VIRTEX5.vhd",
                                            "pkg.body.vhd"}
                                    + netlists;
    QTest::newRow("virtex5 hdl only") << "_syn_virtex5" << int(FirmwareDesignManager::SourceTypeHDL)
                                      << QStringList{"fifo.vhd", "fifo_RTL.vhd", "fifo_syn_virtex5.vhd",
                                                     "FIFO_SYN_VIRTEX5.vhd", "pkg.body.vhd"};
    // Simulation is treated like any architecture: the general files and "fifo_SIM.vhd" are taken,
    // the synthesis variants are not.
    QTest::newRow("simulation") << "_SIM" << int(FirmwareDesignManager::SourceTypeHDL)
                                << QStringList{"fifo.vhd", "fifo_RTL.vhd", "fifo_SIM.vhd", "pkg.body.vhd"};
    QTest::newRow("every architecture") << "" << int(FirmwareDesignManager::SourceTypeVHDL)
                                        << QStringList{"fifo.vhd", "fifo_RTL.vhd", "fifo_SIM.vhd",
                                                       "fifo_syn_spartan6.vhd", "fifo_syn_virtex5.vhd",
                                                       "FIFO_SYN_VIRTEX5.vhd", "pkg.body.vhd"};
    QTest::newRow("netlists") << "" << int(FirmwareDesignManager::SourceTypeEDIF | FirmwareDesignManager::SourceTypeNGC)
                              << netlists;
}

void tst_FirmwareDesignManager::sourceFiles()
{
    QFETCH(QString, architecture);
    QFETCH(int, types);
    QFETCH(QStringList, expected);
    // The row's tag becomes part of the design name, so each row gets a folder of its own.
    // "virtex5 hdl only" leads to "sources_virtex5_hdl_only".
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    std::unique_ptr<FirmwareDesign> design = newDesign(QStringLiteral("sources_") + tag);
    QVERIFY(design);
    for (const char* name : {"fifo.vhd", "fifo_RTL.vhd", "fifo_SIM.vhd", "fifo_syn_spartan6.vhd", "fifo_syn_virtex5.vhd",
                             "FIFO_SYN_VIRTEX5.vhd", "pkg.body.vhd", "core.ngc", "top.edf", "notes.txt", "gen_ip.vhd"}) {
        QVERIFY(design->addDesignFile(
            m_work.writeFile(design->designName() + QStringLiteral("/src/") + QLatin1String(name), "--")));
    }
    // A file of the node marked as a core search path is never a source.
    DesignFile* generated = design->hasFileAtPath(design->workingFolderPath() + QStringLiteral("/src/gen_ip.vhd"));
    QVERIFY(generated);
    // By its name and type gen_ip.vhd would be a general VHDL source and would show up in the HDL
    // rows. Moving it to the core node is what keeps it out.
    generated->setCustomNode(QStringLiteral("Cores"));
    const QList<DesignFile*> files = manager()->sourceFilesInDesign(
        design.get(), {}, FirmwareDesignManager::FirmwareSourceTypeFlags(types), architecture, QString(),
        Qt::MatchWildcard, CoreGui::TreeFileItem::DisplayFileName);
    // Both sides are sorted because the check is about which files are taken, not about their
    // order.
    QCOMPARE(sorted(fileNames(files)), sorted(expected));
    // A null design gives an empty list, so callers need no check of their own.
    QVERIFY(manager()->sourceFilesInDesign(nullptr, {}, FirmwareDesignManager::SourceTypeAll, QString(), QString(),
                                           Qt::MatchWildcard, CoreGui::TreeFileItem::DisplayFileName)
                .isEmpty());
}

// The expected text is put together by the test: "written", "neither", or "left out: " with the
// reason from the note. "Neither" means that the file is not even mentioned.
void tst_FirmwareDesignManager::exportSelection_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("onDisk");
    QTest::addColumn<QString>("expected");
    const QString written = QStringLiteral("written");
    const QString refused = QStringLiteral("left out: the export writes HDL sources and constraints only");
    const QString missing = QStringLiteral("left out: it does not exist");
    QTest::newRow("source") << "top.vhd" << "file" << written;
    QTest::newRow("source in capitals") << "PROGRAM.VHD" << "file" << written;
    QTest::newRow("source not there") << "gone.vhd" << "nothing" << missing;
    QTest::newRow("folder where a source was") << "was.vhd" << "folder" << "left out: it does not exist, a folder stands in its place";
    // Constraints are taken even when missing, but a folder in their place is still left out.
    // Compare the row for top.ucf, where nothing is on disk and the file counts as written.
    QTest::newRow("folder where constraints were") << "was.ucf" << "folder" << "left out: it does not exist, a folder stands in its place";
    QTest::newRow("constraints not there, named") << "top.ucf" << "nothing" << written;
    QTest::newRow("core") << "ram.xco" << "file" << refused;
    QTest::newRow("netlist") << "ram.ngc" << "file" << refused;
    QTest::newRow("memory contents") << "rom.mif" << "file" << refused;
    QTest::newRow("text") << "notes.txt" << "file" << refused;
    QTest::newRow("no extension") << "Makefile" << "file" << refused;
    // The file the export itself produces is neither read as a source nor reported. A note about
    // it would appear with each export into the design's folder.
    QTest::newRow("the output itself") << "out.tcl" << "file" << "neither";
    // Not a candidate for the virtex5 export at all, so it needs no note: leaving out other
    // architectures is the normal case.
    QTest::newRow("source of another architecture") << "fifo_syn_spartan6.vhd" << "file" << "neither";
}

// What an export takes of a design, by the rules it gives, and what it
// names as left out: a file not there is never written unless the rules
// take it even so, and a folder standing where a file was never is.
void tst_FirmwareDesignManager::exportSelection()
{
    QFETCH(QString, name);
    QFETCH(QString, onDisk);
    QFETCH(QString, expected);
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    std::unique_ptr<FirmwareDesign> design = newDesign(QStringLiteral("export_") + tag);
    QVERIFY(design);
    // The file has to exist while it is added to the design. It is then removed, and the row's
    // state is built in its place, so the design holds a path whose file may be gone or may have
    // become a folder.
    const QString path = m_work.writeFile(design->designName() + QStringLiteral("/src/") + name, "--");
    QVERIFY(design->addDesignFile(path));
    QVERIFY(QFile::remove(path));
    if (onDisk == QLatin1String("file"))
        m_work.writeFile(design->designName() + QStringLiteral("/src/") + name, "--");
    else if (onDisk == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    // The caller's side of the selection: constraints are taken even when missing, anything else
    // that is not HDL is refused with a reason, and HDL sources get the default rule, which takes
    // them when they exist.
    const auto rules = [](const DesignFile* file) {
        FirmwareBase::ExportFileSelection::Rule rule;
        if (file->fileName().endsWith(QLatin1String(".ucf")))
            rule.evenWhenMissing = true;
        else if (!(manager()->fileFirmwareSourceType(file) & FirmwareDesignManager::SourceTypeHDL))
            rule.refusal = QStringLiteral("the export writes HDL sources and constraints only");
        return rule;
    };
    const QString output = design->workingFolderPath() + QStringLiteral("/src/out.tcl");
    // Candidates are narrowed first by activity and architecture, and the rules decide on what
    // remains. The last argument lists outputs that are passed over in silence.
    const FirmwareBase::ExportFileSelection selection(
        FirmwareBase::ExportFileSelection::candidates(design.get(), TervalonCore::Interfaces::IDesign::FilterActive,
                                                      QStringLiteral("_syn_virtex5")),
        rules, {output});
    const QStringList notes = selection.notes(QStringLiteral("ISE project"));
    QString got = QStringLiteral("neither");
    if (!selection.written().isEmpty())
        got = QStringLiteral("written");
    if (!notes.isEmpty()) {
        // One file can give one note at most. The prefix pins its full path and the name of the
        // export, so the remaining text is the bare reason.
        QCOMPARE(notes.size(), 1);
        const QString prefix = QStringLiteral("The file %1 is left out of the ISE project: ").arg(path);
        QVERIFY2(notes.first().startsWith(prefix) && notes.first().endsWith(QLatin1Char('.')), qPrintable(notes.first()));
        // Cuts the prefix and the closing full stop, which leaves a text like "left out: it does
        // not exist" to compare with the row.
        got = QStringLiteral("left out: ") + notes.first().mid(prefix.size()).chopped(1);
    }
    QCOMPARE(got, expected);
    // A note overwrites "written" above, so a file in both lists would slip through the
    // comparison. The sum catches it: one file counts once, or not at all for "neither".
    QCOMPARE(selection.written().size() + selection.leftOut().size(), got == QLatin1String("neither") ? 0 : 1);
}

TRV_TEST_MAIN(tst_FirmwareDesignManager)
#include "tst_firmwaredesignmanager.moc"
