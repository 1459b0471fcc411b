// The Quartus parser: its plug-in entry, formats and actions, the readers of
// global assignments, imports of projects and scripts, the project script
// and the project that the stand-in quartus_sh creates from it.
#include "quartustestsession.h"

#include <AlteraQuartusAddin/altera_quartus_addin.h>
#include <AlteraQuartusAddin/altera_quartus_parser.h>
#include <AlteraQuartusAddin/altera_quartus_settings.h>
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

#include <corvexacore/filebackup.h>
#include <corvexacore/iavailablepropertyprovider.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/task.h>
#include <testsupport/fulldisk.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/operationtexts.h>

#include <QAction>
#include <QDirIterator>

#include <functional>
#include <sys/stat.h>
#include <QtTest>
#include <testsupport/testmain.h>

using Plugins::Altera_Quartus_Manager;
using Plugins::Altera_Quartus_Parser;
using Plugins::QuartusSettings;
using TervalonCore::Interfaces::IDesign;

namespace {

// The option set shared by the imports and by the exports that need no other. Tests that depend on
// particular options, such as scriptGoldenText() and replacingKeepsForeignFiles(), pass their own
// values.
const auto kSilent = Altera_Quartus_Parser::ParserOptions(0x1383);

// Only the last part of each path, sorted, so that a comparison depends neither on the folder of
// the test run nor on the order in which the design holds its files. A name that occurs in two
// folders is listed twice.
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
    // Callers take this list before and after an import and compare the two. QDirIterator promises
    // no order, so without the sort below two equal sets of files could compare as different.
    QStringList found;
    for (const QString& folder : folders) {
        QDirIterator it(folder, {QStringLiteral("*.tvd.xml")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
    }
    found.sort();
    return found;
}

// Turns the list into text that a table row can state: FAMILY gives "Cyclone II | Device
// Settings", the value and then the category. Two properties of one name end up as one entry, the
// later one in the list. The properties are not deleted here; they stay the caller's.
QMap<QString, QString> propertyValues(const Altera_Quartus_Parser::PropertyList& list)
{
    QMap<QString, QString> values;
    for (auto it = list.cbegin(); it != list.cend(); ++it)
        values.insert(it.key()->objectName(), it.key()->value().toString() + QStringLiteral(" | ") + it.value());
    return values;
}

// What a settings file says, read as an import reads it: each file with its
// assignment, library and options, each setting with its values. A project
// is read through its settings file, a script as it stands.
QStringList settingsOf(Altera_Quartus_Parser* parser, const QString& output)
{
    QStringList lines;
    bool ok = false;
    // The ending alone chooses the reader. Files and settings are then read in two passes over the
    // same input, so one assignment can show up in both, as a test bench of the simulation
    // settings does in simulationTestBenchIsNoSource().
    const bool project = output.endsWith(QLatin1String(".qpf"));
    const Altera_Quartus_Parser::FileList files = project
        ? parser->getFilesFromQuartusProject(output, &ok, {}, nullptr)
        : parser->getFilesFromQuartusTclScript(output, &ok, {}, nullptr);
    // The parts are assignment, path, library and options. An empty library leaves two blanks in a
    // row, as in "VHDL_FILE ../../in/pkg.vhd  -hdl_version|VHDL_2008", and the trim removes the
    // blanks of a line that has neither, as in "VHDL_FILE ../../in/top.vhd". The four texts go
    // into one arg() call, so a "%1" inside a file name is not replaced again.
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(it.value().assignment, it.key(), it.value().library, it.value().options.join(QLatin1Char('|')))
                     .trimmed();
    const Altera_Quartus_Parser::PropertyList properties = project
        ? parser->getPropertiesFromQuartusProject(output, Altera_Quartus_Manager::PropertiesAll, &ok, {}, nullptr)
        : parser->getPropertiesFromQuartusTclScript(output, Altera_Quartus_Manager::PropertiesAll, &ok, {}, nullptr);
    // The properties made by the reader belong to the caller, so each is deleted as soon as its
    // text is taken. A setting with several values is one line here, with line feeds inside its
    // value.
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        lines << it.key()->objectName() + QStringLiteral("=") + it.key()->value().toString();
        delete it.key().data();
    }
    // Sorted, so that callers compare what a file says and not the order in which it says it.
    lines.sort();
    return lines;
}

// The notes of the manager's last import or export, joined to one text. The next parse through the
// manager brings notes of its own, so a test reads them before it starts another one.
QString warningsText()
{
    return TervalonCore::DesignManager::instance()->lastParseNotes().join(QLatin1Char(' '));
}

// Imports the project or script as design save and designs add do, saves
// the design and opens it again from its design file: an export of it then
// writes what the design file holds. answer, when given, gets what the
// import said besides.
IDesign* importAndReopen(const QString& input, QString* error, QString* answer = nullptr)
{
    TervalonCore::DesignManager* manager = TervalonCore::DesignManager::instance();
    // The first import reads the Quartus input itself. A null result leaves the manager's reason
    // in error, and nothing is saved or closed.
    IDesign* imported =
        manager->addDesignFromFile(input, QString(), TervalonCore::AllDesignItems, kSilent, nullptr, false);
    if (!imported) {
        *error = manager->lastParseError();
        return nullptr;
    }
    // Taken before the design file is opened again, because that is a parse too and its notes
    // would take the place of these.
    if (answer)
        *answer = manager->lastParseNotes().join(QLatin1Char(' '));
    // The path is copied now, since the design is gone once it has been closed.
    const QString design_file = imported->designFilePath();
    // The order matters: the design is saved while it is open, and the closing is tried only when
    // the saving succeeded. Opening the design file below then really reads the file instead of
    // meeting the design still in memory.
    if (!imported->saveDesign(error) || !manager->closeOpenDesign(imported->designId(QStringLiteral("."))))
        return nullptr;
    IDesign* design =
        manager->addDesignFromFile(design_file, QString(), TervalonCore::AllDesignItems, kSilent, nullptr, false);
    if (!design)
        *error = manager->lastParseError();
    return design;
}

// The Quartus outputs every table below runs over.
void addOutputRows(const char* what, const std::function<void(const QString&, const QString&)>& row)
{
    // Calls row twice for each kind, with a tag such as "tcl folder list" or "qpf folder list" and
    // the output's ending. The output leads the tag, so that no two rows of a table share a name.
    for (const char* output : {"tcl", "qpf"})
        row(QStringLiteral("%1 %2").arg(QLatin1String(output), QLatin1String(what)), QLatin1String(output));
}

// Refuses a file's Quartus options naming VHDL_2008, as a rule the design
// holds such options to would.
class RefusingOptions : public QObject, public Core::Interfaces::IAvailablePropertyProvider
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IAvailablePropertyProvider)

public:
    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    // The provider offers no properties of its own. It only names the file options property as one
    // it wants to check, and is then asked for a refusal with the value.
    QList<Core::PropertySpecification> availableProperties() const override { return {}; }
    QStringList checkedProperties() const override { return {Plugins::quartusFileOptionsProperty()}; }
    QString valueRefusal(const QObject*, const QString&, const QVariant& value) const override
    {
        // An empty answer accepts the value, any other text is the reason for refusing it. The
        // import puts that reason at the end of its note, which is why
        // refusedFileOptionsAreNamed() looks for "Not here.".
        return value.toString().contains(QLatin1String("VHDL_2008")) ? QStringLiteral("Not here.") : QString();
    }
};

} // namespace

// The slots share one session, one parser, one work folder and QUARTUS_ROOTDIR, and run in the
// order declared here. Designs that the design manager imports stay open until they are closed, so
// a test that leaves one open needs a design name that no other test uses. Qt's check macros
// return from the function on failure, hence shared state is put back before the checks that
// follow it.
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
    void importTurnsTheEventLoop_data();
    void importTurnsTheEventLoop();
    void refusedInputsGiveNoDesign_data();
    void refusedInputsGiveNoDesign();
    void importNeverWritesOverAnExistingDesign();
    void latin1SettingsNameTheirFiles();
    void scriptGoldenText();
    void exportNamesItsWork();
    void quotedValuesStayWords();
    void projectThroughQuartusSh();
    void replacingKeepsForeignFiles();
    void failingQuartusSh();
    void noTopLevelWritesNothing();
    void failedScriptWriteKeepsOldScript_data();
    void failedScriptWriteKeepsOldScript();
    void alteraStructureExtension_data();
    void alteraStructureExtension();
    void projectRoundTripKeepsWhatItRead();
    void filesLeftOutAreNamed();
    void hostileNamesReadBackAsWritten_data();
    void hostileNamesReadBackAsWritten();
    void mixedEncodingNamesTheirFiles();
    void pathsAboveTheRootAreCleaned_data();
    void pathsAboveTheRootAreCleaned();
    void revisionNamesTheSettingsFile();
    void sourcedSettingsAreRead();
    void testBenchesAndMissingTopLevel();
    void scriptImportNamesItsProject();
    void editedCreationScriptIsKept();
    void settingPathsFollowTheExport_data();
    void settingPathsFollowTheExport();
    void simulationTestBenchIsNoSource_data();
    void simulationTestBenchIsNoSource();
    void fileOptionsStayOnTheirLine_data();
    void fileOptionsStayOnTheirLine();
    void refusedFileOptionsAreNamed();
    void everyFileLeftOutIsNamed_data();
    void everyFileLeftOutIsNamed();
    void computedWordsAreNamedNotTaken_data();
    void computedWordsAreNamedNotTaken();
    void importedTopLevelIsWrittenAsNamed_data();
    void importedTopLevelIsWrittenAsNamed();
    void topLevelTakenFromTheFileNameIsSaid();
    void longSettingValueIsKept_data();
    void longSettingValueIsKept();
    void failedProjectExportPutsBackWhatItSetAside();

private:
    // A project of the given settings lines beside top.vhd and the files,
    // in a folder "in" of its own below the work folder: its .qpf path.
    QString receivedProject(const QByteArray& settings, const QStringList& files = {});
    // design save of the design into a folder "out/<output>" beside its
    // project's folder: the output written.
    QString saveBeside(IDesign* design, const QString& project, const QString& output);
    // Writes the files (name, then content) below the work folder's folder;
    // answers the folder.
    QString writeFiles(const QString& folder, const QList<QPair<QString, QByteArray>>& files);
    // A firmware design with a VHDL top level and sources, with family and device.
    std::unique_ptr<FirmwareBase::FirmwareDesign> exportDesign(const QString& name,
                                                                const QList<TestSupport::DesignFileContent>& extra = {});

    // The folder of the session itself. refusedInputsGiveNoDesign() searches it beside the work
    // folder, since a design file could be saved in either.
    TestSupport::TemporaryFolder m_session;
    // Inputs, designs and exports of all tests lie here, each under a folder of its own. Exports
    // go below out and designs below designs, which is why exported scripts name sources as
    // "../../designs/...".
    TestSupport::TemporaryFolder m_work;
    FirmwareBase::FirmwarePlugin m_firmware;
    // Set by startSession() and borrowed from the session. It is the parser to ask for
    // lastParseErrors() and lastParseNotes() after a direct call.
    Altera_Quartus_Parser* m_parser = nullptr;
    // The folder used as QUARTUS_ROOTDIR. Its bin/quartus_sh is the program that project exports
    // run, and the key under which its runs are counted.
    QString m_install;
};

void tst_AlteraQuartusParser::initTestCase()
{
    // Name and version stand in the header of each generated script, "Created for Altera Quartus
    // by Tervalon Workspace v1.0.0". They are fixed here so that the golden text and the scripts
    // prepared by the tests match on any build.
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    QVERIFY(QuartusTest::startSession(m_session, &m_firmware, &m_parser));
    m_install = QuartusTest::installStandIn(m_work);
    // Set once for the whole run, unlike in the manager's tests. A test that unsets it has to put
    // it back itself, as init() does not.
    qputenv("QUARTUS_ROOTDIR", m_install.toUtf8());
}

// failingQuartusSh() can return at a failed check while the variable is still set. Clearing it
// before each slot and row keeps the project exports after it from failing too.
void tst_AlteraQuartusParser::init()
{
    qunsetenv("QUARTUS_STANDIN_FAIL");
}

// Null when the design cannot be opened, so each caller checks the result first. The caller owns
// the design. Its working folder is designs/<name>, and a name used twice would share that folder.
std::unique_ptr<FirmwareBase::FirmwareDesign>
tst_AlteraQuartusParser::exportDesign(const QString& name, const QList<TestSupport::DesignFileContent>& extra)
{
    // One file for each way an export can treat it: the top level, a plain source, a .vo file, a
    // .vt test bench, and top.tb.v, which goes into no script.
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
    // The author holds quotes and a line feed on purpose. In the script's comment header a raw
    // line feed would end the comment, and the rest of the name would be read as a command;
    // quotedValuesStayWords() checks that a blank takes its place.
    design->setDesignAuthor(QStringLiteral("Ana \"A\"\nExample"));
    design->setVersion(1, 5);
    for (TervalonCore::DesignFile* file : design->designFiles()) {
        // The slash belongs to the test: a file such as "sim/tb_top.vhd" also ends in "top.vhd",
        // and testBenchesAndMissingTopLevel() adds exactly that one.
        if (file->actualFilePath().endsWith(QLatin1String("/top.vhd")))
            design->setIsTopLevelFile(file, true);
    }
    Altera_Quartus_Manager::instance()->addTargetDeviceToDesign(design.get(), QStringLiteral("Cyclone II"),
                                                                QStringLiteral("EP2C5F256C6"));
    return design;
}

// The names may hold folders of their own, as in "cfg/files.qsf". The contents are bytes, not
// text, so that a test can write an encoding other than UTF-8. The returned path is absolute.
QString tst_AlteraQuartusParser::writeFiles(const QString& folder, const QList<QPair<QString, QByteArray>>& files)
{
    for (const auto& file : files)
        m_work.writeFile(folder + QLatin1Char('/') + file.first, file.second);
    return m_work.filePath(folder);
}

void tst_AlteraQuartusParser::pluginEntry()
{
    // An add-in separate from the session's parser. What it registers is looked up in the
    // application's object pool, by interface name, as other parts of the program would find it.
    Plugins::Altera_Quartus_Addin addin;
    QCOMPARE(addin.pluginName(), QStringLiteral("Altera Quartus Addin"));
    QCOMPARE(addin.objectName(), QStringLiteral("Altera Quartus Addin"));
    // No plug-in manager has loaded the firmware plug-in here.
    QString errors = QStringLiteral("earlier");
    // The dependency check fails and adds its message on a new line after the text already in
    // errors; what was reported before it is kept.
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
    // These two kinds of object are not in the pool. The pool makes a new one for each request by
    // its tag, and the request's caller owns it, here through the unique_ptr.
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
    // A parser of its own, since the first check needs one that has not been asked for its
    // actions. action() gives null on it, and an action only after the calls below have gone
    // through the lists.
    Altera_Quartus_Parser parser;
    QVERIFY(!parser.action(input, Altera_Quartus_Parser::projectFormat()));
    const TervalonCore::DesignIdParameters other(QStringLiteral("Custom Design"));
    // A design type that is not for firmware gets neither actions nor formats. Empty parameters,
    // used further down for the output parsers, are not held back in that way.
    QVERIFY(parser.actions(Core::CorvexaCategory(), other).isEmpty());
    QVERIFY(parser.supportedFormats(Core::CorvexaCategory(), other).isEmpty());
    QVERIFY(parser.actions(diff, TervalonCore::DesignIdParameters()).isEmpty());
    // Formats map the shown name to the file ending, the same ending by which an import or export
    // chooses its format later.
    QCOMPARE(parser.supportedFormats(input, TervalonCore::DesignIdParameters(QStringLiteral("Firmware Design"))),
             (QMap<QString, QString>{{"Altera Quartus Tcl Script", "tcl"}, {"Altera Quartus Project", "qpf"}}));
    QStringList names;
    for (QAction* action : parser.actions(output, TervalonCore::DesignIdParameters()))
        names << action->objectName();
    QCOMPARE(names, (QStringList{"Altera Quartus Project", "Altera Quartus Tcl Script"}));
    QCOMPARE(parser.action(input, Altera_Quartus_Parser::tclScriptFormat())->toolTip(),
             QStringLiteral("Altera Quartus Tcl Script<br><br><span style=\"color: gray;\">Allows you to import a "
                            "design directly from a Altera Quartus Tcl Script.</span>"));
    // Eight task names are listed. The numbers 0 and 9 have none and give an empty text.
    QVERIFY(Altera_Quartus_Parser::taskNameToString(0).isEmpty());
    QVERIFY(Altera_Quartus_Parser::taskNameToString(9).isEmpty());
    QCOMPARE(parser.taskNames().size(), 8);
    // The path's ending and the format asked for disagree, so no design is made. The second call
    // has a matching ending but an extra dot in the file name, and is refused as well.
    QVERIFY(!parser.parseDesignFromFile(QStringLiteral("/p/top.tcl"), Altera_Quartus_Parser::projectFormat(),
                                        TervalonCore::AllDesignItems, kSilent, nullptr));
    QVERIFY(!parser.parseDesignFromFile(QStringLiteral("/p/top.rev1.tcl"), Altera_Quartus_Parser::tclScriptFormat(),
                                        TervalonCore::AllDesignItems, kSilent, nullptr));
}

// The reader answers with a map from path to assignment, library and options. Its keys are
// therefore sorted and unique, which is what lets the list below be compared as it stands.
void tst_AlteraQuartusParser::readFiles()
{
    bool ok = false;
    const Altera_Quartus_Parser::FileList files = m_parser->getFilesFromQuartusTclScript(
        TestSupport::fixturesPath(QStringLiteral("reader.tcl")), &ok, {}, nullptr);
    QVERIFY(ok);
    // Quoted values are one word; tabs separate; the same path counts once.
    QCOMPARE(files.keys(), (QStringList{"rtl/a b.v", "src/tabbed.vhd", "src/top.vhd", "top.sdc"}));
    QVERIFY(files.value(QStringLiteral("src/top.vhd")).library.isEmpty());
    // A script that is not there is reported through ok. The empty map alone would not tell it
    // from a script that names no files.
    m_parser->getFilesFromQuartusTclScript(m_work.filePath(QStringLiteral("none.tcl")), &ok, {}, nullptr);
    QVERIFY(!ok);
}

void tst_AlteraQuartusParser::readProperties_data()
{
    QTest::addColumn<int>("types");
    QTest::addColumn<QMap<QString, QString>>("expected");
    // A value of 290 characters has to come through whole, not cut to some length.
    const QString longValue(290, QLatin1Char('x'));
    // File assignments (top.sdc) are files of the design, not settings.
    const QMap<QString, QString> implementation{
        {"PARTITION_NETLIST_TYPE", "SOURCE -section_id Top | Implementation"},
        {"set_instance_assignment", "-name IO_STANDARD LVTTL -to clk | Implementation"},
        // Options may stand before -name, as Quartus takes them.
        {"ENTITY_FIRST", "1 -entity top | Implementation"},
        {"USER_NOTE", longValue + " | Implementation"},
        {"EMPTY_NOTE", " | Implementation"},
        {"OWNER", QStringLiteral("Zo\u00eb \"Q\" $x | Implementation")}};
    QTest::newRow("device") << 1
                            << QMap<QString, QString>{{"FAMILY", "Cyclone II | Device Settings"},
                                                      {"DEVICE", "EP2C5F256C6 | Device Settings"}};
    QTest::newRow("project") << 2
                             << QMap<QString, QString>{{"top_level_entity", "top | Quartus Project Settings"},
                                                       {"LAST_QUARTUS_VERSION", "9.1 | Quartus Project Settings"}};
    // The type asked for decides where a setting lands. FAMILY is a device setting when type 1 is
    // asked for; when only type 4 is, nothing narrower claims it and it comes out under
    // "Implementation", as do the device, the top level and the version.
    QMap<QString, QString> only_implementation = implementation;
    only_implementation.insert("FAMILY", "Cyclone II | Implementation");
    only_implementation.insert("DEVICE", "EP2C5F256C6 | Implementation");
    only_implementation.insert("top_level_entity", "top | Implementation");
    only_implementation.insert("LAST_QUARTUS_VERSION", "9.1 | Implementation");
    QTest::newRow("implementation takes every unmatched name") << 4 << only_implementation;
    // Type 0 asks for nothing and gets an empty list, while ok still says that the script was
    // read.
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
    // What the reader hands out is read-only and marked with the vendor. The list is the caller's
    // to clean up, so each property is deleted after its checks.
    for (auto it = list.cbegin(); it != list.cend(); ++it) {
        QVERIFY(it.key()->propertyData().isReadOnly());
        QCOMPARE(it.key()->vendor(), QStringLiteral("Altera"));
        delete it.key().data();
    }
}

void tst_AlteraQuartusParser::missingSettingsFile()
{
    // ok starts as true to show that the call itself turns it to false when the project has no
    // settings file beside it.
    bool ok = true;
    QVERIFY(m_parser->getFilesFromQuartusProject(TestSupport::fixturesPath(QStringLiteral("noqsf.qpf")), &ok, {},
                                                 nullptr).isEmpty());
    QVERIFY(!ok);
    QVERIFY(m_parser->getPropertiesFromQuartusProject(TestSupport::fixturesPath(QStringLiteral("noqsf.qpf")),
                                                      Altera_Quartus_Manager::PropertiesAll, &ok, {}, nullptr)
                .isEmpty());
    QVERIFY(!ok);
    // The settings file's name is cut at the first dot of the project's name: "top.rev1.qpf" leads
    // to "top.qsf", not to "top.rev1.qsf". For this reason an import refuses such a project name.
    QCOMPARE(QuartusSettings::settingsFileForProject(QStringLiteral("/p/top.rev1.qpf")),
             QStringLiteral("/p/top.qsf"));
}

void tst_AlteraQuartusParser::importProject()
{
    // designs add /p/top.qpf
    QDir().mkpath(m_work.filePath(QStringLiteral("in")));
    const QString folder = m_work.filePath(QStringLiteral("in/proj"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/src")));
    // The import works on a copy, because it writes a design file and the fixtures must stay as
    // they are.
    for (const char* name : {"top.qpf", "top.qsf", "src/top.vhd", "src/sub.vhd"})
        QVERIFY(QFile::copy(TestSupport::fixturesPath(QStringLiteral("proj/") + QLatin1String(name)),
                            folder + QLatin1Char('/') + QLatin1String(name)));
    // The manager chooses the parser by the file's ending and saves the new design at once, so the
    // design file is expected on disk without a call to saveDesign().
    IDesign* design = TervalonCore::DesignManager::instance()->addDesignFromFile(
        folder + QStringLiteral("/top.qpf"), QString(), TervalonCore::AllDesignItems, kSilent, nullptr, false);
    QVERIFY(design);
    QCOMPARE(design->designName(), QStringLiteral("top"));
    QVERIFY2(QFileInfo::exists(design->designFilePath()), qPrintable(design->designFilePath()));
    // The constraints file is named though it is not there.
    QCOMPARE(fileNames(design), (QStringList{"sub.vhd", "top.sdc", "top.vhd"}));
    // Family, device and top level are turned into the design's own target device and top-level
    // file. The raw settings must then be absent, which the checks at the end confirm, or an
    // export would hold them twice.
    QCOMPARE(Altera_Quartus_Manager::instance()->getAlteraArchitecture(design), QStringLiteral("Cyclone II"));
    QCOMPARE(Altera_Quartus_Manager::instance()->getAlteraDevice(design), QStringLiteral("EP2C5F256C6"));
    QVERIFY(design->findDesignTopLevel());
    QCOMPARE(QFileInfo(design->findDesignTopLevel()->actualFilePath()).fileName(), QStringLiteral("top.vhd"));
    // The constraints file is a file of the design, not a setting beside it.
    QVERIFY(!design->containsDesignProperty(QStringLiteral("SDC_FILE")));
    QVERIFY(!design->containsDesignProperty(QStringLiteral("FAMILY")));
    QVERIFY(!design->containsDesignProperty(QStringLiteral("TOP_LEVEL_ENTITY")));
}

void tst_AlteraQuartusParser::importScript()
{
    // A script's relative paths resolve against its folder.
    const QString folder = m_work.filePath(QStringLiteral("in/script"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/src")));
    m_work.writeFile(QStringLiteral("in/script/src/alpha.vhd"), "--");
    // The top level is written as "/alpha", with a leading slash. The import drops the slash and
    // marks src/alpha.vhd, the file of that name, as the top level.
    m_work.writeFile(QStringLiteral("in/script/alpha.tcl"),
                     "set_global_assignment -name FAMILY \"Stratix\"\n"
                     "set_global_assignment -name DEVICE EP1S10\n"
                     "set_global_assignment -name TOP_LEVEL_ENTITY /alpha\n"
                     "set_global_assignment -name ORIGINAL_QUARTUS_VERSION 9.1\n"
                     "set_global_assignment -name SEED 3\n"
                     "set_global_assignment -name VHDL_FILE src/alpha.vhd\n"
                     "set_location_assignment PIN_A1 -to clk\n");
    // Kept to show at the end that an import only reads the script.
    const QByteArray before = TestSupport::readFile(folder + QStringLiteral("/alpha.tcl"));
    IDesign* design = TervalonCore::DesignManager::instance()->addDesignFromFile(
        folder + QStringLiteral("/alpha.tcl"), QString(), TervalonCore::AllDesignItems, kSilent, nullptr, false);
    QVERIFY(design);
    QCOMPARE(fileNames(design), QStringList{"alpha.vhd"});
    QVERIFY(QFileInfo::exists(design->designFilePath()));
    QCOMPARE(design->findDesignTopLevel()->actualFilePath(), folder + QStringLiteral("/src/alpha.vhd"));
    QCOMPARE(Altera_Quartus_Manager::instance()->getAlteraDevice(design), QStringLiteral("EP1S10"));
    // Device and project settings only: SEED and the pin are skipped, and
    // the answer says so.
    QVERIFY(design->containsDesignProperty(QStringLiteral("ORIGINAL_QUARTUS_VERSION")));
    QVERIFY(!design->containsDesignProperty(QStringLiteral("SEED")));
    QVERIFY2(warningsText().contains(QStringLiteral("SEED, 1 location assignment (pin).")), qPrintable(warningsText()));
    QCOMPARE(TestSupport::readFile(folder + QStringLiteral("/alpha.tcl")), before);
}

void tst_AlteraQuartusParser::importTurnsTheEventLoop_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("script") << "tcl";
    QTest::newRow("project") << "qpf";
}

// An import reads its settings and makes their files as long operations:
// the window names each while it lasts, and timers wait for its end, in the
// workbench as in the shell's designs add.
void tst_AlteraQuartusParser::importTurnsTheEventLoop()
{
    QFETCH(QString, kind);
    // Many files make the two operations, the reading and the making of files, long enough to be
    // seen as such. receivedProject() adds top.vhd, so the design ends up with 301 files.
    const int files = 300;
    QByteArray settings;
    QStringList names;
    for (int i = 0; i < files; ++i) {
        names << QStringLiteral("src/unit_%1.vhd").arg(i);
        settings += "set_global_assignment -name VHDL_FILE " + names.last().toUtf8() + "\n";
    }
    QString input = receivedProject(settings, names);
    if (kind == QLatin1String("tcl")) {
        // The same settings as a script beside the project.
        const QString script = QFileInfo(input).absolutePath() + QStringLiteral("/turns.tcl");
        // The copy lies in the same folder as the project, so its relative paths still lead to the
        // same files. Only the ending changes, and with it the reader.
        QVERIFY(QFile::copy(input.chopped(3) + QStringLiteral("qsf"), script));
        input = script;
    }

    IDesign* design = nullptr;
    // Starts below zero, so a count that was never filled in cannot pass for "no timer fired" at
    // the end.
    int timeouts = -1;
    const QStringList texts = TestSupport::operationTexts(
        [&] {
            design = TervalonCore::DesignManager::instance()->addDesignFromFile(
                input, QString(), TervalonCore::AllDesignItems, kSilent, nullptr, false);
        },
        &timeouts);
    QVERIFY(design);
    QCOMPARE(fileNames(design).size(), files + 1);
    // The reading of the settings, and the making of their files.
    const QString settings_file = kind == QLatin1String("tcl") ? input : input.chopped(3) + QStringLiteral("qsf");
    QVERIFY2(texts.contains(QStringLiteral("Reading ") + settings_file), qPrintable(texts.join('\n')));
    QVERIFY2(texts.contains(QStringLiteral("Importing files")), qPrintable(texts.join('\n')));
    // A project's revisions, read from the project file's lines.
    if (kind == QLatin1String("qpf"))
        QVERIFY2(texts.contains(QStringLiteral("Reading ") + input), qPrintable(texts.join('\n')));
    QCOMPARE(timeouts, 0);
}

// A file that cannot be read, or that sets nothing, gives no design: the
// import says why and saves nothing.
void tst_AlteraQuartusParser::refusedInputsGiveNoDesign_data()
{
    // Rows give the input to import, the files to lay out before it, and a part of the reason
    // expected. The first two rows lay out no files, so their inputs do not exist.
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("files"); // name, then content, of each file; "->" links
    QTest::addColumn<QString>("reason");
    // Random bytes from a fixed seed, the same in each run. The unsigned arithmetic wraps at 32
    // bits: 7 * 1103515245 + 12345 leaves 3429651764, and its bits 16 to 23 give the first byte,
    // 0x6c.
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
    // A link to a device that gives bytes without end. It has to be refused for what it is, since
    // a reader that waited for its end would not come back.
    QTest::newRow("settings are /dev/zero")
        << "z.qpf" << QStringList{"z.qpf", "PROJECT_REVISION = \"z\"\n", "z.qsf", "->/dev/zero"} << "a device";
    // Only the file inside is listed; writing it makes "dir.qpf" a folder, which has the ending of
    // a project but cannot be read as one.
    QTest::newRow("project is a folder") << "dir.qpf" << QStringList{"dir.qpf/keep", ""} << "a folder";
    // The settings file that the name cut at its first dot leads to is there and names a source.
    // The refusal therefore comes from the project's name, not from a lack of settings.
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
    // The rows share the work folder, and a file left by one could turn up in another. The counter
    // gives each row a folder of its own.
    static int round = 0;
    const QString folder = m_work.filePath(QStringLiteral("refused%1").arg(++round));
    QVERIFY(QDir().mkpath(folder));
    // The list is read in pairs. An entry starting with "->" becomes a link to what follows the
    // arrow. Others are written through Latin-1, which maps each character back to one byte, so
    // the random bytes arrive unchanged.
    for (int i = 0; i + 1 < files.size(); i += 2) {
        const QString path = folder + QLatin1Char('/') + files.at(i);
        if (files.at(i + 1).startsWith(QLatin1String("->")))
            QVERIFY(QFile::link(files.at(i + 1).mid(2), path));
        else
            m_work.writeFile(QStringLiteral("refused%1/").arg(round) + files.at(i), files.at(i + 1).toLatin1());
    }
    // Both places where an import could save a design are searched, before and after. Comparing
    // the lists also shows that no design file of an earlier test was removed.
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
    // Two folders with a script of the same name, same.tcl, each naming a source of its own. Both
    // would become a design called "same", and the source tells which of them the design file
    // holds.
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
    // The first design is closed, so the refusal of the second rests on the design file on disk
    // and not on a design still open under that name.
    QVERIFY(manager->closeOpenDesign(first->designId(QStringLiteral("."))));
    const QByteArray before = TestSupport::readFile(design_file);
    // The comparison at the end would also hold for a file that lost its content earlier. This
    // shows that it names the first script's source to begin with.
    QVERIFY(before.contains("a.vhd"));

    const QString second = m_work.filePath(QStringLiteral("twice/b/same.tcl"));
    QVERIFY(!manager->addDesignFromFile(second, QString(), TervalonCore::AllDesignItems, kSilent, nullptr, false));
    // The message has to say that the design exists and which script was refused.
    QVERIFY2(manager->lastParseError().contains(QLatin1String("already exists"))
                 && manager->lastParseError().contains(second),
             qPrintable(manager->lastParseError()));
    QCOMPARE(TestSupport::readFile(design_file), before);
}

// Settings written in a single-byte encoding name their files as written.
void tst_AlteraQuartusParser::latin1SettingsNameTheirFiles()
{
    const QString cafe = QString::fromUtf8("caf\xc3\xa9.vhd");
    // The file on disk has the name in UTF-8, two bytes for the accented letter, while the
    // settings file holds the single byte e9 for it. Reading that line as Latin-1 gives the same
    // name, and exists() below shows that it finds the file.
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

// A script's files are chosen and written one by one as a long operation:
// the window names it while it lasts.
void tst_AlteraQuartusParser::exportNamesItsWork()
{
    auto design = exportDesign(QStringLiteral("Named"));
    QVERIFY(design);
    const QString out = m_work.filePath(QStringLiteral("out/named/named.tcl"));
    // Filled inside the lambda, because operationTexts() returns the texts of the operations and
    // not the export's result.
    bool written = false;
    const QStringList texts = TestSupport::operationTexts([&] {
        written = m_parser->parseDesignToFile(design.get(), out, Altera_Quartus_Parser::tclScriptFormat(),
                                              TervalonCore::ItemFiles, Altera_Quartus_Parser::ParserOptions(0x0201),
                                              nullptr);
    });
    QVERIFY(written);
    QVERIFY2(texts.contains(QStringLiteral("Choosing the files to export")), qPrintable(texts.join('\n')));
    QVERIFY2(texts.contains(QStringLiteral("Writing the files of design Named")), qPrintable(texts.join('\n')));
}

void tst_AlteraQuartusParser::scriptGoldenText()
{
    auto design = exportDesign(QStringLiteral("Gold"));
    QVERIFY(design);
    const QString out = m_work.filePath(QStringLiteral("out/gold/gold.tcl"));
    // Written in a team's folder: the script is the group's to read, as any
    // file the user makes there.
    const mode_t umask = ::umask(002);
    // With the mask 002 a new file gets 0666 without the write bit for others, that is 0664, which
    // the permission check below expects. The former mask is back before the first check, since a
    // failing check would leave the function and keep the changed mask for the whole process.
    const bool written_ok = m_parser->parseDesignToFile(design.get(), out, Altera_Quartus_Parser::tclScriptFormat(),
                                                        TervalonCore::ItemFiles,
                                                        Altera_Quartus_Parser::ParserOptions(0x0201), nullptr);
    ::umask(umask);
    QVERIFY(written_ok);
    // The script holds its own path, which differs from run to run. The golden file has a mark in
    // that place, replaced here before the comparison.
    QByteArray golden = TestSupport::readFile(TestSupport::fixturesPath(QStringLiteral("golden_script.tcl")));
    golden.replace("@OUT@", out.toUtf8());
    // The script ends in the checksum line that tells a later export whether
    // it was changed since.
    const QByteArray written = TestSupport::readFile(out);
    // Everything before the last checksum line has to match the golden text. The checksum depends
    // on the path written into the script, so it is left out and checked on its own by
    // isUnchanged().
    QCOMPARE(written.left(written.lastIndexOf("# Checksum: ")), golden);
    QVERIFY(Core::GeneratedFileStamp::isUnchanged(out));
    // QFile also reports what the current user may do, in bits of their own. Those are taken out,
    // and the bits for owner, group and others remain.
    QCOMPARE(QFile::permissions(out) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther);

    // Read back: the same files and the same device.
    bool ok = false;
    // Sources are written relative to the script: from out/gold two steps up lead to the work
    // folder, and from there to designs/Gold/src. A reader in that folder resolves them again.
    const Altera_Quartus_Parser::FileList files = m_parser->getFilesFromQuartusTclScript(out, &ok, {}, nullptr);
    QVERIFY(ok);
    // A Verilog test bench (.vt) goes in as one; top.tb.v is of no kind Quartus takes.
    QCOMPARE(files.keys(), (QStringList{"../../designs/Gold/src/core.vo", "../../designs/Gold/src/sub.vhd",
                                        "../../designs/Gold/src/tb.vt", "../../designs/Gold/src/top.vhd"}));
    QCOMPARE(files.value(QStringLiteral("../../designs/Gold/src/tb.vt")).assignment,
             QStringLiteral("VERILOG_TEST_BENCH_FILE"));
    const auto properties = propertyValues(m_parser->getPropertiesFromQuartusTclScript(
        out, Altera_Quartus_Manager::PropertiesAll, &ok, {}, nullptr));
    QCOMPARE(properties.value(QStringLiteral("DEVICE")), QStringLiteral("EP2C5F256C6 | Device Settings"));
    QCOMPARE(properties.value(QStringLiteral("TOP_LEVEL_ENTITY")), QStringLiteral("top | Quartus Project Settings"));
}

void tst_AlteraQuartusParser::quotedValuesStayWords()
{
    // The file name and the family hold what Tcl would act on inside quotes: brackets, a dollar
    // sign, a quote and a backslash. Left bare, "[exit]" would end the script instead of naming a
    // family.
    auto design = exportDesign(QStringLiteral("Odd"), {{QStringLiteral("src/a[pwd]$x.v"), "//"}});
    QVERIFY(design);
    Altera_Quartus_Manager::instance()->addTargetDeviceToDesign(design.get(), QStringLiteral("Cy\"clone [exit]"),
                                                                QStringLiteral("EP\\2"));
    const QString out = m_work.filePath(QStringLiteral("out/odd/odd.tcl"));
    QVERIFY(m_parser->parseDesignToFile(design.get(), out, Altera_Quartus_Parser::tclScriptFormat(),
                                        TervalonCore::ItemFiles, kSilent, nullptr));
    const QString text = QString::fromUtf8(TestSupport::readFile(out));
    // Each special character gets a backslash in front, so the family is written as Cy\"clone
    // \[exit\]. The second half of the test reads the script again and must get the text without
    // them.
    QVERIFY(text.contains(QStringLiteral("set_global_assignment -name FAMILY \"Cy\\\"clone \\[exit\\]\"\n")));
    QVERIFY(text.contains(QStringLiteral("a\\[pwd\\]\\$x.v\"")));
    // The author's line feed has become a blank, and the quotes stay as they are, since Tcl does
    // not look inside a comment line.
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
    // The ending .qpf selects the project format. That export writes create_project.tcl and has
    // quartus_sh run it, and the run makes chip.qpf and chip.qsf.
    QVERIFY(TervalonCore::DesignManager::instance()->writeDesignCopy(design.get(), project, nullptr));
    // The project takes the file's name; the top level stays the design's.
    QVERIFY(QFileInfo::exists(project));
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/chip.qsf")));
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/create_project.tcl")));
    // What quartus_sh received after Tcl had read the script, one NAME=value line for each
    // assignment. It shows values as Tcl passed them on, which the script's own text cannot.
    const QString log = QString::fromUtf8(TestSupport::readFile(folder + QStringLiteral("/assignments.log")));
    QVERIFY(log.contains(QStringLiteral("TOP_LEVEL_ENTITY=top\n")));
    QVERIFY(log.contains(QStringLiteral("COMPILER_SETTINGS=chip\n")));
    QVERIFY(log.contains(QStringLiteral("FAMILY=Cyclone II\n")));
    // Were the brackets or the dollar sign not escaped, Tcl would have put the current folder and
    // the value of a variable in the name.
    QVERIFY2(log.contains(QStringLiteral("VERILOG_FILE=../../designs/Proj/src/a[pwd]$x.v\n")), qPrintable(log));

    // The way back: importing the new project must find the same sources, device and top level.
    // top.tb.v does not return, since the export has no assignment for it.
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
    // Three option values, one after the other over the same folder. From the second round on, the
    // project replaced is the one the round before has made. In each case the old settings give
    // way and the note, which is not part of a project, stays.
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
    // Makes quartus_sh end with an error, after the export has already set the former project
    // files aside.
    qputenv("QUARTUS_STANDIN_FAIL", "1");
    // The folder holds the user's former project and a note: they are back
    // after the failure, and the failure says so and that the run left
    // nothing.
    writeFiles(QStringLiteral("out/fail"),
               {{"top.qpf", "PROJECT_REVISION = \"top\"\n"}, {"top.qsf", "# mine\n"}, {"notes.txt", "mine"}});
    const QString project = m_work.filePath(QStringLiteral("out/fail/top.qpf"));
    QVERIFY(!m_parser->parseDesignToFile(design.get(), project, Altera_Quartus_Parser::projectFormat(),
                                         TervalonCore::ItemFiles, kSilent, nullptr));
    // An export marks the design as busy while it works. The failure has to take that mark away as
    // well, or the design would stay blocked.
    QVERIFY(!design->isBusy());
    const QString failed_folder = QFileInfo(project).absolutePath();
    // The whole message is compared: what failed, the program with its exit code and its last
    // error line, what is left in the folder, and which files are back. The multi-argument form
    // fills %3 in each of the four places where it stands.
    QCOMPARE(m_parser->lastParseErrors(),
             QStringList{QStringLiteral("Failed to create new Quartus project through quartus_sh at: %1. The project "
                                        "file was not created. %2 ended with exit code 3. quartus_sh's last error: "
                                        "Error: failing as asked. Nothing was left in %3. The former files are "
                                        "back in place: %3/top.qpf, %3/top.qsf.")
                             .arg(project, m_install + QStringLiteral("/bin/quartus_sh"), failed_folder)});
    // The three files laid out before, and nothing else: no creation script and no half-made
    // project.
    QCOMPARE(QDir(failed_folder).entryList(QDir::Files, QDir::Name),
             (QStringList{QStringLiteral("notes.txt"), QStringLiteral("top.qpf"), QStringLiteral("top.qsf")}));
    QCOMPARE(TestSupport::readFile(failed_folder + QStringLiteral("/top.qsf")), QByteArray("# mine\n"));
    qunsetenv("QUARTUS_STANDIN_FAIL");
    // A program that is not there fails too.
    QVERIFY(!m_parser->parseDesignToQuartusProject(project, design.get(), m_work.filePath(QStringLiteral("nothing")),
                                                   TervalonCore::ItemFiles, {}, kSilent, nullptr));
    // A format the parser does not know is refused although the path ends in .qpf.
    QVERIFY(!m_parser->parseDesignToFile(design.get(), project, QStringLiteral("Other"), TervalonCore::ItemFiles,
                                         kSilent, nullptr));

    // Without a Quartus installation the export says once what is missing
    // and leaves the folder as it was.
    const QString folder = m_work.filePath(QStringLiteral("out/none"));
    writeFiles(QStringLiteral("out/none"), {{"top.qpf", "PROJECT_REVISION = \"top\"\n"}, {"top.qsf", "# mine\n"}});
    // init() does not set the variable again, so its value is kept here and put back straight
    // after the export, before any check can leave the function.
    const QByteArray root = qgetenv("QUARTUS_ROOTDIR");
    qunsetenv("QUARTUS_ROOTDIR");
    const bool written = m_parser->parseDesignToFile(design.get(), folder + QStringLiteral("/top.qpf"),
                                                     Altera_Quartus_Parser::projectFormat(), TervalonCore::ItemFiles,
                                                     kSilent, nullptr);
    qputenv("QUARTUS_ROOTDIR", root);
    QVERIFY(!written);
    const QStringList errors = m_parser->lastParseErrors();
    // One message, not one for each step that misses the program. It must speak of the
    // installation and not pass on the text that the manager returns for a path it cannot find.
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QStringLiteral("no Quartus installation is configured")), qPrintable(errors.first()));
    QVERIFY(!errors.first().contains(QStringLiteral("Unknown Environment")));
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), (QStringList{QStringLiteral("top.qpf"), QStringLiteral("top.qsf")}));
    QCOMPARE(TestSupport::readFile(folder + QStringLiteral("/top.qsf")), QByteArray("# mine\n"));
}

// A design with no top level would name its own name as the entity: the
// export stops with a message before a file is written or quartus_sh runs,
// whichever road asks for it (a build, design save, the Plunify flow).
void tst_AlteraQuartusParser::noTopLevelWritesNothing()
{
    auto design = exportDesign(QStringLiteral("top"));
    QVERIFY(design);
    // exportDesign() marks top.vhd, and here the mark is taken from each file. The design is
    // called "top" as well, so falling back to the design's name would give a believable entity,
    // which the refusal must prevent.
    for (TervalonCore::DesignFile* file : design->designFiles())
        design->setIsTopLevelFile(file, false);
    // A script export runs no program anyway. For the project export the unchanged count shows
    // that the refusal comes before quartus_sh starts.
    const int calls = QuartusTest::standInCalls(m_install);
    for (const QString& name : {QStringLiteral("top.tcl"), QStringLiteral("top.qpf")}) {
        const QString out = m_work.filePath(QStringLiteral("out/headless/") + name);
        // Through the manager, with no format given, so the ending picks it. Another option set
        // than elsewhere is passed, as the rule must not depend on the options.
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

// A script or project export that cannot be written keeps the script before
// it and says why: also when the disk fills up in the middle of the script,
// a write that stops short.
void tst_AlteraQuartusParser::failedScriptWriteKeepsOldScript_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("left"); // bytes the disk keeps free
    QTest::newRow("script, disk full") << "top.tcl" << 0;
    // With 4096 bytes left the script can be begun but not finished. That is another path than a
    // disk with no room at all, where the first write already fails.
    QTest::newRow("script, disk full in its middle") << "top.tcl" << 4096;
    QTest::newRow("project, disk full in its middle") << "top.qpf" << 4096;
}

void tst_AlteraQuartusParser::failedScriptWriteKeepsOldScript()
{
    QFETCH(QString, name);
    QFETCH(int, left);
    // Sources enough for a script longer than what the disk keeps free.
    QList<TestSupport::DesignFileContent> sources;
    // The fixed part "set_global_assignment -name VHDL_FILE " has 38 characters and a path ending
    // in src/unit_0.vhd at least 14 more. A hundred such lines are over 5200 bytes, more than the
    // 4096 that the fuller rows leave free.
    for (int i = 0; i < 100; ++i)
        sources.append({QStringLiteral("src/unit_%1.vhd").arg(i), "--"});
    // The name is put together from the row: "Full0tcl", "Full4096tcl" and "Full4096qpf". Each row
    // thereby gets a design and a folder of its own.
    auto design = exportDesign(QStringLiteral("Full") + QString::number(left) + name.section(QLatin1Char('.'), 1),
                               sources);
    QVERIFY(design);
    TestSupport::FullDisk disk;
    QVERIFY(disk.isValid());
    const QString folder = disk.filePath(QStringLiteral("script"));
    const QString out = folder + QLatin1Char('/') + name;
    QVERIFY(QDir().mkpath(folder));
    // A script of this program's, unchanged since: it is replaced without a copy.
    const QString script = folder + QStringLiteral("/top.tcl");
    // The stamp makes the script count as this program's and as unchanged. Otherwise the export
    // would have to keep a copy of it, and the folder would hold a second file at the end.
    const QByteArray previous = Core::GeneratedFileStamp::stamp(
        "#\n# Created for Altera Quartus by Tervalon Workspace v1.0.0\nset_global_assignment -name VHDL_FILE "
        "\"old.vhd\"\n");
    {
        // The block ends before the disk is filled: the file closes there and its buffered bytes
        // are on disk while there still is room.
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(previous), previous.size());
    }
    QVERIFY(disk.fill(left));
    // The parser writes its messages to the task, if one is given. The log read below is where the
    // text about the script file is looked for.
    Core::Task task(QStringLiteral("export"));
    task.startTask(1);
    const QString format = name.endsWith(QLatin1String(".qpf")) ? Altera_Quartus_Parser::projectFormat()
                                                               : Altera_Quartus_Parser::tclScriptFormat();
    const bool written =
        m_parser->parseDesignToFile(design.get(), out, format, TervalonCore::ItemFiles, kSilent, &task);
    // The system's own text for a full disk is fetched first, and the space is then given back
    // before the checks.
    const QString reason = disk.reason();
    disk.release();
    QVERIFY(!written);
    QCOMPARE(TestSupport::readFile(script), previous);
    // Hidden files are listed too, so a temporary file with a leading dot left by the broken write
    // would show. In the project row no top.qpf may be there either.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"top.tcl"});
    const QString log = task.logText();
    QVERIFY2(log.contains(QStringLiteral("Could not open script file to write modified template script at: ")),
             qPrintable(log));
    QVERIFY2(log.contains(reason), qPrintable(log));
    QVERIFY2(m_parser->lastParseErrors().join(QLatin1Char(' ')).contains(reason),
             qPrintable(m_parser->lastParseErrors().join(QLatin1Char(' '))));
    QVERIFY(!design->isBusy());
}

void tst_AlteraQuartusParser::alteraStructureExtension_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("node");
    QTest::newRow("project") << "top.qpf" << "Altera";
    QTest::newRow("settings") << "top.qsf" << "Altera";
    QTest::newRow("project script") << "create_project.tcl" << "Altera";
    // Any Tcl script goes to the Altera node, not only the one this program names
    // create_project.tcl. The last two rows hold the limit: VHDL files and shell scripts keep the
    // places the firmware structure gives them.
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
    // The extension is a structure of its own that points to the "HDL Design" structure it
    // extends. Once enabled, its nodes are found through the extended structure, which is why the
    // look-ups below go through hdl.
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
    // The folder below the working folder is checked for the extension's node only. For the other
    // two rows it is the firmware structure's matter.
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


// designs add top.qpf, then design save top.qpf: what the import read comes
// back into the project (libraries, test benches, block diagrams, repeated
// settings, pins), also after the design was saved and opened again.
void tst_AlteraQuartusParser::projectRoundTripKeepsWhatItRead()
{
    // One line or more for each kind the import treats in its own way: sources with and without a
    // library, a test bench, block diagram and system files, two constraint files, settings given
    // twice, the same value with different options, and pins, instance assignments and parameters.
    const QByteArray settings = "set_global_assignment -name FAMILY \"Cyclone IV E\"\n"
                                "set_global_assignment -name DEVICE EP4CE22F17C6\n"
                                "set_global_assignment -name TOP_LEVEL_ENTITY top\n"
                                "set_global_assignment -name VHDL_FILE rtl/top.vhd\n"
                                "set_global_assignment -name VHDL_FILE rtl/pkg.vhd -library mylib\n"
                                "set_global_assignment -name VHDL_TEST_BENCH_FILE sim/check.vhd\n"
                                "set_global_assignment -name BDF_FILE rtl/glue.bdf\n"
                                "set_global_assignment -name QSYS_FILE ip/soc.qsys\n"
                                "set_global_assignment -name SOURCE_FILE ip/soc.cmp\n"
                                "set_global_assignment -name SDC_FILE a.sdc\n"
                                "set_global_assignment -name SDC_FILE b.sdc\n"
                                "set_global_assignment -name SEARCH_PATH ip\n"
                                "set_global_assignment -name VERILOG_MACRO \"A=1\"\n"
                                "set_global_assignment -name VERILOG_MACRO \"B=2\"\n"
                                "set_global_assignment -name OUTPUT_IO_TIMING_NEAR_END_VMEAS \"HALF VCCIO\" -rise\n"
                                "set_global_assignment -name OUTPUT_IO_TIMING_NEAR_END_VMEAS \"HALF VCCIO\" -fall\n"
                                "set_global_assignment -name PARTITION_NETLIST_TYPE SOURCE -section_id Top\n"
                                "set_global_assignment -name PARTITION_NETLIST_TYPE POST_FIT -section_id core\n"
                                "set_location_assignment PIN_A1 -to clk\n"
                                "set_location_assignment PIN_B2 -to \"data[0]\"\n"
                                "set_instance_assignment -name IO_STANDARD \"3.3-V LVTTL\" -to clk\n"
                                "set_parameter -name WIDTH 8 -to u1\n";
    const QString folder = writeFiles(QStringLiteral("roundtrip"),
                                      {{"roundtrip.qpf", "PROJECT_REVISION = \"roundtrip\"\n"}, {"roundtrip.qsf", settings},
                                       {"rtl/top.vhd", "--"}, {"rtl/pkg.vhd", "--"}, {"sim/check.vhd", "--"},
                                       {"rtl/glue.bdf", "-"}, {"ip/soc.qsys", "-"}, {"ip/soc.cmp", "-"},
                                       {"a.sdc", "#"}, {"b.sdc", "#"}});
    const QString project = folder + QStringLiteral("/roundtrip.qpf");
    // Read before anything is written, because the export further down goes over the same project.
    // It is the measure for what has to come back.
    const QStringList read = settingsOf(m_parser, project);
    TervalonCore::DesignManager* manager = TervalonCore::DesignManager::instance();
    // Records errors from here on. Two lines with the same setting name must not be reported as a
    // property that the design refused to take twice.
    TestSupport::LogRecorder errors(Logging::Logger::Error);
    IDesign* imported = manager->addDesignFromFile(project, QString(), TervalonCore::AllDesignItems, kSilent,
                                                   nullptr, false);
    QVERIFY2(imported, qPrintable(manager->lastParseError()));
    // Repeated settings are no refused properties.
    QVERIFY2(errors.messages().isEmpty(), qPrintable(errors.messages().join(QLatin1Char('\n'))));
    QCOMPARE(fileNames(imported), (QStringList{"a.sdc", "b.sdc", "check.vhd", "glue.bdf", "pkg.vhd", "soc.cmp",
                                               "soc.qsys", "top.vhd"}));
    // Repeated settings become one property, a value to a line: "A=1" and "B=2" joined by a line
    // feed. The export makes an assignment of each line again.
    QCOMPARE(imported->getDesignPropertyValue(QStringLiteral("VERILOG_MACRO")).toString(), QStringLiteral("A=1\nB=2"));
    QVERIFY(!imported->containsDesignProperty(QStringLiteral("SDC_FILE")));

    // The design file holds all of it: the export below writes the design
    // as it is opened again.
    const QString design_file = imported->designFilePath();
    // Saved, closed and opened from the design file, so that the export can only use what that
    // file holds and not what the import left in memory.
    QVERIFY(imported->saveDesign());
    QVERIFY(manager->closeOpenDesign(imported->designId(QStringLiteral("."))));
    IDesign* design = manager->addDesignFromFile(design_file, QString(), TervalonCore::AllDesignItems, kSilent,
                                                 nullptr, false);
    QVERIFY2(design, qPrintable(manager->lastParseError()));

    QVERIFY2(manager->writeDesignCopy(design, project, nullptr), qPrintable(manager->lastParseError()));
    QStringList added = settingsOf(m_parser, project);
    // removeOne() takes away one match for each line read, so a line that was there twice must be
    // there twice again. What remains in added is what the export brought in by itself.
    for (const QString& line : read)
        QVERIFY2(added.removeOne(line), qPrintable(line));
    // Beside what was read, only the settings the project script makes itself.
    QCOMPARE(added, (QStringList{"COMPILER_SETTINGS=roundtrip", "SIMULATOR_SETTINGS=roundtrip",
                                 "SOFTWARE_SETTINGS=roundtrip", "USE_COMPILER_SETTINGS=roundtrip"}));
    // The former project is kept, and the answer says where.
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/roundtrip.qsf.bak")));
    QVERIFY2(warningsText().contains(folder + QStringLiteral("/roundtrip.qsf.bak")), qPrintable(warningsText()));
}

// A file of the design that is not on disk, and one Quartus takes no
// assignment for (constraints of another vendor, a document), are named in
// the answer of each export that leaves them out.
void tst_AlteraQuartusParser::filesLeftOutAreNamed()
{
    auto design = exportDesign(QStringLiteral("LeftOut"), {{QStringLiteral("src/gone.vhd"), "--"},
                                                           {QStringLiteral("src/pins.ucf"), "NET"},
                                                           {QStringLiteral("doc/readme.txt"), "x"}});
    QVERIFY(design);
    // Removed after the design was made, so the design still lists a file that has gone from disk.
    QVERIFY(QFile::remove(design->workingFolderPath() + QStringLiteral("/src/gone.vhd")));
    // The project written over held pins the design does not carry.
    writeFiles(QStringLiteral("out/leftout"),
               {{"left.qpf", "PROJECT_REVISION = \"left\"\n"},
                {"left.qsf", "set_location_assignment PIN_A1 -to clk\nset_location_assignment PIN_A2 -to rst\n"
                             "set_instance_assignment -name IO_STANDARD LVTTL -to clk\n"}});
    TervalonCore::DesignManager* manager = TervalonCore::DesignManager::instance();
    // The script goes first and the project second. The check after the loop thus reads the notes
    // of the project export, the one that replaces left.qsf.
    for (const QString& name : {QStringLiteral("left.tcl"), QStringLiteral("left.qpf")}) {
        const QString out = m_work.filePath(QStringLiteral("out/leftout/") + name);
        QVERIFY2(manager->writeDesignCopy(design.get(), out, nullptr), qPrintable(manager->lastParseError()));
        const QString warnings = warningsText();
        QVERIFY2(warnings.contains(QStringLiteral("The file %1/src/gone.vhd is left out of the Quartus ")
                                       .arg(design->workingFolderPath())),
                 qPrintable(warnings));
        QVERIFY2(warnings.contains(QStringLiteral("pins.ucf")), qPrintable(warnings));
        QVERIFY2(warnings.contains(QStringLiteral("readme.txt")), qPrintable(warnings));
    }
    // Counted in the former left.qsf: the lines for clk and rst are the two pins, the IO_STANDARD
    // line is the instance assignment. The design carries none of them, so the whole count is lost
    // and has to be said.
    QVERIFY2(warningsText().contains(QStringLiteral("held 2 location assignments (pins) and 1 instance assignment "
                                                    "more than the new project")),
             qPrintable(warningsText()));
}

void tst_AlteraQuartusParser::hostileNamesReadBackAsWritten_data()
{
    // Each name holds a character that is legal in a file name but has a meaning for Tcl or ends a
    // line or a word: an unescaped one would split the name, run a command or read a variable.
    QTest::addColumn<QString>("name");
    QTest::newRow("backslashes") << QStringLiteral("back\\slash\\n.vhd");
    QTest::newRow("braces") << QStringLiteral("{brace}}.vhd");
    QTest::newRow("quotes") << QStringLiteral("\"quoted\".vhd");
    QTest::newRow("brackets") << QStringLiteral("a[exit].vhd");
    QTest::newRow("dollar") << QStringLiteral("$env(HOME).vhd");
    QTest::newRow("blanks") << QStringLiteral(" two  blanks .vhd");
    QTest::newRow("newline") << QStringLiteral("line\nfeed.vhd");
    QTest::newRow("carriage return") << QStringLiteral("carriage\rreturn.vhd");
    QTest::newRow("tab") << QStringLiteral("tab\there.vhd");
    QTest::newRow("non-ASCII") << QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac.vhd");
}

// What the script writer writes, its reader reads back.
void tst_AlteraQuartusParser::hostileNamesReadBackAsWritten()
{
    QFETCH(QString, name);
    // Design names cannot carry the odd characters under test, so a counter gives each row a plain
    // name, and with it a folder for its design and its script.
    static int round = 0;
    const QString design_name = QStringLiteral("Hostile%1").arg(++round);
    auto design = exportDesign(design_name, {{QStringLiteral("src/") + name, "--"}});
    QVERIFY(design);
    // Makes sure that the file system took the name. A source that is not on disk is left out of
    // the script, and the test would then fail for another reason.
    QVERIFY(QFileInfo::exists(design->workingFolderPath() + QStringLiteral("/src/") + name));
    const QString out = m_work.filePath(QStringLiteral("out/hostile/%1.tcl").arg(design_name));
    QVERIFY(m_parser->parseDesignToFile(design.get(), out, Altera_Quartus_Parser::tclScriptFormat(),
                                        TervalonCore::ItemFiles, kSilent, nullptr));
    bool ok = false;
    const Altera_Quartus_Parser::FileList files = m_parser->getFilesFromQuartusTclScript(out, &ok, {}, nullptr);
    QVERIFY(ok);
    // The map's key is the path as the reader decoded it, so the original characters have to be
    // there, with no backslash added or lost.
    const QString expected = QStringLiteral("../../designs/%1/src/").arg(design_name) + name;
    QVERIFY2(files.contains(expected), qPrintable(files.keys().join(QLatin1Char('|'))));
    QCOMPARE(files.value(expected).assignment, QStringLiteral("VHDL_FILE"));
    // The body the export makes its assignments in is no news to the user.
    const QString notes = m_parser->lastParseNotes().join(QLatin1Char('\n'));
    QVERIFY2(!notes.contains(QLatin1String("make_assignments")), qPrintable(notes));
}

// One Latin-1 line leaves the UTF-8 lines as they are; a name whose file is
// not there is named as missing in the answer.
void tst_AlteraQuartusParser::mixedEncodingNamesTheirFiles()
{
    const QString cafe = QString::fromUtf8("caf\xc3\xa9.vhd");
    const QString umlaut = QString::fromUtf8("\xc3\xbc ber.vhd");
    // The encoding is decided line by line. In the first line e9 stands before a dot, which is not
    // valid UTF-8, so it is read as Latin-1; the next two lines are valid UTF-8 and are read as
    // such.
    const QString folder = writeFiles(QStringLiteral("mixed"),
                                      {{"mixed.qpf", "PROJECT_REVISION = \"mixed\"\n"},
                                       {"mixed.qsf", "set_global_assignment -name VHDL_FILE caf\xe9.vhd\n"
                                                     "set_global_assignment -name VHDL_FILE \"\xc3\xbc ber.vhd\"\n"
                                                     "set_global_assignment -name VHDL_FILE \"\xc3\xa0 gone.vhd\"\n"
                                                     "set_global_assignment -name VERILOG_FILE E:/xil/glbl.v\n"},
                                       {cafe, "--"},
                                       {umlaut, "--"}});
    TervalonCore::DesignManager* manager = TervalonCore::DesignManager::instance();
    IDesign* design = manager->addDesignFromFile(folder + QStringLiteral("/mixed.qpf"), QString(),
                                                 TervalonCore::AllDesignItems, kSilent, nullptr, false);
    QVERIFY2(design, qPrintable(manager->lastParseError()));
    // The order is by character code: the plain letters c and g come first, then the accented a,
    // and the u with its dots last.
    QCOMPARE(fileNames(design), (QStringList{cafe, QStringLiteral("glbl.v"), QString::fromUtf8("\xc3\xa0 gone.vhd"), umlaut}));
    // A Windows path is kept as written, not joined onto the project's folder.
    const QList<TervalonCore::DesignFile*> files = design->designFiles();
    // Only the drive letter tells that the path is absolute on another system. It must not be
    // taken for a relative path and joined to the project's folder.
    QVERIFY(std::any_of(files.cbegin(), files.cend(), [](TervalonCore::DesignFile* file) {
        return file->actualFilePath() == QLatin1String("E:/xil/glbl.v");
    }));
    QVERIFY2(warningsText().contains(QStringLiteral("The file E:/xil/glbl.v that the input names is an absolute Windows path")),
             qPrintable(warningsText()));
    QVERIFY2(warningsText().contains(QStringLiteral("The file %1 that the input names does not exist")
                                         .arg(folder + QString::fromUtf8("/\xc3\xa0 gone.vhd"))),
             qPrintable(warningsText()));
    // The Latin-1 name was found on disk, so it gets no note. A note here would mean that the line
    // was decoded to another name.
    QVERIFY(!warningsText().contains(cafe));
}

// A path that climbs above the root names the file the system reads there,
// not a path that starts with "/..".
void tst_AlteraQuartusParser::pathsAboveTheRootAreCleaned_data()
{
    QTest::addColumn<QString>("input");
    QTest::newRow("project") << QStringLiteral("above.qpf");
    QTest::newRow("script") << QStringLiteral("above_script.tcl");
}

void tst_AlteraQuartusParser::pathsAboveTheRootAreCleaned()
{
    QFETCH(QString, input);
    // 64 steps up are more than the folder is deep, so the path climbs past the root. The system
    // stays at the root then, and what remains is /opt/up.vhd.
    const QByteArray assignments = "set_global_assignment -name TOP_LEVEL_ENTITY top\n"
                                   "set_global_assignment -name VHDL_FILE top.vhd\n"
                                   "set_global_assignment -name VHDL_FILE "
                                   + QByteArray("../").repeated(64) + "opt/up.vhd\n";
    // The folder is named after the input's ending, above_qpf and above_tcl, so that the two rows
    // do not meet each other's design file. The project and the script hold the same assignments.
    const QString folder = writeFiles(QStringLiteral("above_") + QFileInfo(input).suffix(),
                                      {{"above.qpf", "PROJECT_REVISION = \"above\"\n"},
                                       {"above.qsf", assignments},
                                       {"above_script.tcl", assignments},
                                       {"top.vhd", "--"}});
    TervalonCore::DesignManager* manager = TervalonCore::DesignManager::instance();
    IDesign* design = manager->addDesignFromFile(folder + QLatin1Char('/') + input, QString(),
                                                 TervalonCore::AllDesignItems, kSilent, nullptr, false);
    QVERIFY2(design, qPrintable(manager->lastParseError()));
    QStringList actual;
    for (TervalonCore::DesignFile* file : design->designFiles())
        actual << file->actualFilePath();
    actual.sort();
    QCOMPARE(actual, (QStringList{"/opt/up.vhd", folder + QStringLiteral("/top.vhd")}));
    // The file outside the folder need not exist. The note has to give the cleaned path, the same
    // as the design holds.
    QVERIFY2(warningsText().contains(QStringLiteral("The file /opt/up.vhd that the input names does not exist")),
             qPrintable(warningsText()));
}

// A project's settings file is the one its current revision (the last
// PROJECT_REVISION) names; written over, the project keeps its revision.
void tst_AlteraQuartusParser::revisionNamesTheSettingsFile()
{
    // The project file names two revisions, "old" and then "rev". The last one counts, so rev.qsf
    // is read; old.qsf names a source of its own, which would show up in the design if the first
    // were taken.
    const QString folder = writeFiles(
        QStringLiteral("revision"),
        {{"proj.qpf", "QUARTUS_VERSION = \"9.1\"\nPROJECT_REVISION = \"old\"\nPROJECT_REVISION = \"rev\"\n"},
         {"rev.qsf", "set_global_assignment -name TOP_LEVEL_ENTITY top\n"
                     "set_global_assignment -name VHDL_FILE top.vhd\n"},
         {"old.qsf", "set_global_assignment -name VHDL_FILE old.vhd\n"},
         {"top.vhd", "--"}});
    const QString project = folder + QStringLiteral("/proj.qpf");
    TervalonCore::DesignManager* manager = TervalonCore::DesignManager::instance();
    IDesign* design = manager->addDesignFromFile(project, QString(), TervalonCore::AllDesignItems, kSilent, nullptr,
                                                 false);
    QVERIFY2(design, qPrintable(manager->lastParseError()));
    QCOMPARE(fileNames(design), QStringList{"top.vhd"});
    QVERIFY(design->findDesignTopLevel());

    QVERIFY2(manager->writeDesignCopy(design, project, nullptr), qPrintable(manager->lastParseError()));
    // The file name "proj" would suggest a revision "proj". The export keeps "rev" instead:
    // rev.qsf is replaced with a copy kept as .bak, no proj.qsf appears, and the other revision's
    // settings are left as they were.
    QCOMPARE(QuartusSettings::projectRevision(project), QStringLiteral("rev"));
    QVERIFY(TestSupport::readFile(folder + QStringLiteral("/rev.qsf")).contains("TOP_LEVEL_ENTITY"));
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/rev.qsf.bak")));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/proj.qsf")));
    QCOMPARE(TestSupport::readFile(folder + QStringLiteral("/old.qsf")),
             QByteArray("set_global_assignment -name VHDL_FILE old.vhd\n"));
}

// A settings file that sources another one is read with it, relative to the
// project folder and each file once; what cannot be read is named.
void tst_AlteraQuartusParser::sourcedSettingsAreRead()
{
    // main.qsf sources cfg/files.qsf, which sources itself and cfg/loop.qsf; that one goes back to
    // main.qsf and on to a file that is not there and to a device. Paths count from the project's
    // folder, so "cfg/files.qsf" inside cfg is the same file and not cfg/cfg/files.qsf.
    const QString folder = writeFiles(
        QStringLiteral("sourced"),
        {{"main.qpf", "PROJECT_REVISION = \"main\"\n"},
         {"main.qsf", "set_global_assignment -name TOP_LEVEL_ENTITY top\nsource \"cfg/files.qsf\"\n"},
         {"cfg/files.qsf", "set_global_assignment -name FAMILY \"Cyclone IV E\"\n"
                           "set_global_assignment -name DEVICE EP4CE6E22C8\n"
                           "set_global_assignment -name VHDL_FILE top.vhd\n"
                           "set_location_assignment PIN_A1 -to clk\n"
                           "source cfg/files.qsf\n"
                           "source cfg/loop.qsf\n"},
         {"cfg/loop.qsf", "source main.qsf\nsource cfg/none.qsf\nsource /dev/zero\n"
                          "set_global_assignment -name VHDL_FILE sub.vhd\n"},
         {"top.vhd", "--"},
         {"sub.vhd", "--"}});
    TervalonCore::DesignManager* manager = TervalonCore::DesignManager::instance();
    IDesign* design = manager->addDesignFromFile(folder + QStringLiteral("/main.qpf"), QString(),
                                                 TervalonCore::AllDesignItems, kSilent, nullptr, false);
    QVERIFY2(design, qPrintable(manager->lastParseError()));
    // sub.vhd stands after the three sources in loop.qsf that cannot be followed. Finding it shows
    // that the reader goes on behind them.
    QCOMPARE(fileNames(design), (QStringList{"sub.vhd", "top.vhd"}));
    QCOMPARE(Altera_Quartus_Manager::instance()->getAlteraDevice(design), QStringLiteral("EP4CE6E22C8"));
    // A pin from a sourced file becomes a property under the command's name, as one from the main
    // file would.
    QCOMPARE(design->getDesignPropertyValue(QStringLiteral("set_location_assignment")).toString(),
             QStringLiteral("PIN_A1 -to clk"));
    const QString warnings = warningsText();
    QVERIFY2(warnings.contains(QStringLiteral("The settings file %1 that").arg(folder + QStringLiteral("/cfg/none.qsf"))),
             qPrintable(warnings));
    QVERIFY2(warnings.contains(QStringLiteral("The settings file /dev/zero that")), qPrintable(warnings));
    // A source back to a file already being read is not followed, which ends the circle, and it
    // gets its own note beside those for the missing file and the device.
    QVERIFY2(warnings.contains(QStringLiteral("sources the settings file %1 again").arg(folder + QStringLiteral("/main.qsf"))),
             qPrintable(warnings));
}

// Test benches go into a project as test bench files, never as sources to
// synthesise; a design without a top level and without files names none.
void tst_AlteraQuartusParser::testBenchesAndMissingTopLevel()
{
    // By its name, by the assignment an import found for it, and by the test
    // bench node an import of simulation-only files puts it in.
    auto design = exportDesign(QStringLiteral("Benches"), {{QStringLiteral("sim/tb_top.vhd"), "--"},
                                                           {QStringLiteral("sim/check.vhd"), "--"},
                                                           {QStringLiteral("sim/model.vhd"), "--"}});
    QVERIFY(design);
    // Three ways to tell a test bench, one for each file: tb_top.vhd needs nothing but its name,
    // check.vhd gets the assignment an import would have stored, and model.vhd is put under the
    // test bench node.
    for (TervalonCore::DesignFile* file : design->designFiles()) {
        if (file->fileName() == QLatin1String("check.vhd"))
            Core::ObjectManager::setSharedProperty(file, Plugins::quartusAssignmentProperty(),
                                                   QStringLiteral("VHDL_TEST_BENCH_FILE"));
        else if (file->fileName() == QLatin1String("model.vhd"))
            QVERIFY(file->setCustomNode(FirmwareBase::FirmwareDesignManager::testbenchNodeName()));
    }
    const QString out = m_work.filePath(QStringLiteral("out/benches/benches.tcl"));
    QVERIFY(m_parser->parseDesignToFile(design.get(), out, Altera_Quartus_Parser::tclScriptFormat(),
                                        TervalonCore::ItemFiles, kSilent, nullptr));
    const QString text = QString::fromUtf8(TestSupport::readFile(out));
    for (const char* bench : {"tb_top.vhd", "check.vhd", "model.vhd"}) {
        QVERIFY2(text.contains(QStringLiteral("-name VHDL_TEST_BENCH_FILE \"../../designs/Benches/sim/%1\"\n")
                                   .arg(QLatin1String(bench))),
                 bench);
        // None of the three may appear a second time as a plain VHDL source.
        QVERIFY2(!text.contains(QStringLiteral("-name VHDL_FILE \"../../designs/Benches/sim/")), bench);
    }

    // A design without files differs from the one in noTopLevelWritesNothing(), which has sources
    // but no mark and is refused. Here the script is written, holds no entity at all, and a note
    // says so.
    auto empty = TestSupport::openDesign<FirmwareBase::FirmwareDesign>(
        QStringLiteral("Empty"), QStringLiteral("HDL Design"), m_work.filePath(QStringLiteral("designs/Empty")), {});
    QVERIFY(empty);
    const QString bare = m_work.filePath(QStringLiteral("out/benches/empty.tcl"));
    QVERIFY(m_parser->parseDesignToFile(empty.get(), bare, Altera_Quartus_Parser::tclScriptFormat(),
                                        TervalonCore::ItemFiles, kSilent, nullptr));
    QVERIFY(!TestSupport::readFile(bare).contains("TOP_LEVEL_ENTITY"));
    QVERIFY2(m_parser->lastParseNotes().join(QLatin1Char(' ')).contains(QStringLiteral("has no top level")),
             qPrintable(m_parser->lastParseNotes().join(QLatin1Char(' '))));
}

// A Quartus script that creates a project makes the design of that project,
// in the library the design page proposes, and saves it without a word of
// a failure.
void tst_AlteraQuartusParser::scriptImportNamesItsProject()
{
    // Three names compete: the script's file name, the revision "rev" and the project "blinky".
    // The project's name is the word of project_new that belongs to no option, even though it
    // stands between two of them.
    const QString folder = writeFiles(QStringLiteral("creator"),
                                      {{"quartus_create_prj.tcl",
                                        "package require ::quartus::project\n"
                                        "project_new -revision rev \"blinky\" -overwrite\n"
                                        "set_global_assignment -name TOP_LEVEL_ENTITY blinky\n"
                                        "set_global_assignment -name VHDL_FILE blinky.vhd\n"
                                        "project_close\n"},
                                       {"blinky.vhd", "--"}});
    TervalonCore::DesignManager* manager = TervalonCore::DesignManager::instance();
    // Errors only, recorded from before the import: neither the package, the project commands nor
    // the saving of the design may report one.
    TestSupport::LogRecorder errors(Logging::Logger::Error);
    IDesign* design = manager->addDesignFromFile(folder + QStringLiteral("/quartus_create_prj.tcl"), QString(),
                                                 TervalonCore::AllDesignItems, kSilent, nullptr, false);
    QVERIFY2(design, qPrintable(manager->lastParseError()));
    QCOMPARE(design->designName(), QStringLiteral("blinky"));
    QCOMPARE(design->designLibrary(), QStringLiteral("global"));
    QVERIFY(QFileInfo::exists(design->designFilePath()));
    QVERIFY2(errors.messages().isEmpty(), qPrintable(errors.messages().join(QLatin1Char('\n'))));
}

// A creation script this program wrote and the user changed since is the
// user's: the next export keeps it and says where; a script of the user's
// own is never replaced.
void tst_AlteraQuartusParser::editedCreationScriptIsKept()
{
    auto design = exportDesign(QStringLiteral("Edited"));
    QVERIFY(design);
    const QString folder = m_work.filePath(QStringLiteral("out/edited"));
    const QString project = folder + QStringLiteral("/top.qpf");
    const QString script = folder + QStringLiteral("/create_project.tcl");
    TervalonCore::DesignManager* manager = TervalonCore::DesignManager::instance();
    QVERIFY(manager->writeDesignCopy(design.get(), project, nullptr));
    // The script as the program writes it. The same design written to the same place gives the
    // same bytes, so this is also what must stand there after the edited one was set aside.
    const QByteArray first = TestSupport::readFile(script);
    // Written again unchanged: replaced without a copy.
    QVERIFY(manager->writeDesignCopy(design.get(), project, nullptr));
    QVERIFY(!QFileInfo::exists(script + QStringLiteral(".bak")));

    QFile file(script);
    // Adding a line at the end makes the content differ from its checksum. From then on the script
    // no longer counts as unchanged, and the next export has to keep it.
    QVERIFY(file.open(QIODevice::Append));
    file.write("set_global_assignment -name SEED 7\n");
    file.close();
    const QByteArray edited = TestSupport::readFile(script);
    QVERIFY(manager->writeDesignCopy(design.get(), project, nullptr));
    QCOMPARE(TestSupport::readFile(script + QStringLiteral(".bak")), edited);
    QCOMPARE(TestSupport::readFile(script), first);
    QVERIFY2(warningsText().contains(QStringLiteral("Kept a copy of the former %1 at: %1.bak.").arg(script)),
             qPrintable(warningsText()));

    // A script export over a file of the user's keeps it too.
    const QString user_script = m_work.writeFile(QStringLiteral("out/edited/mine.tcl"), "puts mine\n");
    // A script that the user chose as the output is replaced after a copy was kept, although it
    // was not written by this program.
    QVERIFY(manager->writeDesignCopy(design.get(), user_script, nullptr));
    QCOMPARE(TestSupport::readFile(user_script + QStringLiteral(".bak")), QByteArray("puts mine\n"));
    QVERIFY2(warningsText().contains(user_script + QStringLiteral(".bak")), qPrintable(warningsText()));

    // Here the user's own script stands under the name of the creation script, which the user did
    // not choose as the output. The project export then stops, gives the reason and leaves the
    // script alone, without a copy being made.
    m_work.writeFile(QStringLiteral("out/edited/create_project.tcl"), "puts mine\n");
    QString reason;
    QVERIFY(!manager->writeDesignCopy(design.get(), project, &reason));
    QVERIFY2(reason.contains(QStringLiteral("did not write")), qPrintable(reason));
    QCOMPARE(TestSupport::readFile(script), QByteArray("puts mine\n"));
}

QString tst_AlteraQuartusParser::receivedProject(const QByteArray& settings, const QStringList& files)
{
    // Each project has a name of its own: the designs made of them stay open together.
    static int count = 0;
    const QString name = QStringLiteral("received%1").arg(++count);
    const QString folder = m_work.filePath(QStringLiteral("received/%1/in").arg(name));
    m_work.writeFile(QStringLiteral("received/%1/in/%1.qpf").arg(name), "PROJECT_REVISION = \"" + name.toUtf8() + "\"\n");
    m_work.writeFile(QStringLiteral("received/%1/in/%1.qsf").arg(name),
                     "set_global_assignment -name TOP_LEVEL_ENTITY top\n"
                     "set_global_assignment -name VHDL_FILE top.vhd\n" + settings);
    for (const QString& file : QStringList{QStringLiteral("top.vhd")} + files)
        m_work.writeFile(QStringLiteral("received/%1/in/").arg(name) + file, "--");
    return folder + QLatin1Char('/') + name + QStringLiteral(".qpf");
}

// For received1/in/received1.qpf and the output tcl the result is received1/out/tcl/received1.tcl.
// From there two steps up and "in" lead to the project, which explains the "../../in/" in the
// expected values. An export that fails gives an empty string, and its reason goes to the test's
// log.
QString tst_AlteraQuartusParser::saveBeside(IDesign* design, const QString& project, const QString& output)
{
    const QString out = QFileInfo(project).absolutePath() + QStringLiteral("/../out/") + output + QLatin1Char('/')
        + QFileInfo(project).completeBaseName() + QLatin1Char('.') + output;
    QString error;
    if (!TervalonCore::DesignManager::instance()->writeDesignCopy(design, QDir::cleanPath(out), &error)) {
        qWarning() << error;
        return QString();
    }
    return QDir::cleanPath(out);
}

void tst_AlteraQuartusParser::settingPathsFollowTheExport_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("files");  // what the line names, below the project's folder
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");   // empty: the setting is not carried, and the answer says so
    QTest::addColumn<bool>("resolves");     // each path written names what is there, seen from the export
    // A folder outside the project, named by its full path. Such a path stays as it is in the
    // export, while relative ones are written anew.
    const QString shared = m_work.filePath(QStringLiteral("shared/lib"));
    struct Kind
    {
        const char* tag;
        QByteArray line;
        QStringList files;
        QString written;
        bool resolves;
    };
    // The expected values follow from the export's folder: "ip" becomes "../../in/ip" and
    // "../common" becomes "../../common". A program's name in front of a path and options behind
    // it stay in their places, as in "quartus_sh:../../in/sys/build_id.tcl".
    const QList<Kind> kinds{
        {"folder list", "SEARCH_PATH \"ip;../common;" + shared.toUtf8() + "\"", {"ip/a.v", "../common/b.v"},
         QStringLiteral("../../in/ip;../../common;") + shared, true},
        {"signal tap", "USE_SIGNALTAP_FILE stp/stp1.stp", {"stp/stp1.stp"}, QStringLiteral("../../in/stp/stp1.stp"), true},
        {"text file", "TEXT_FILE notes/pins.txt", {"notes/pins.txt"}, QStringLiteral("../../in/notes/pins.txt"), true},
        {"simulation test bench", "EDA_TEST_BENCH_FILE sim/check.vhd -section_id check", {"sim/check.vhd"},
         QStringLiteral("../../in/sim/check.vhd -section_id check"), true},
        {"chain file", "CDF_FILE chain.cdf", {"chain.cdf"}, QStringLiteral("../../in/chain.cdf"), true},
        {"flow script with its tool", "PRE_FLOW_SCRIPT_FILE \"quartus_sh:sys/build_id.tcl\"", {"sys/build_id.tcl"},
         QStringLiteral("quartus_sh:../../in/sys/build_id.tcl"), true},
        {"waveform", "VECTOR_WAVEFORM_FILE Waveform.vwf", {"Waveform.vwf"}, QStringLiteral("../../in/Waveform.vwf"),
         true},
        {"simulator input", "VECTOR_INPUT_SOURCE Waveform.vwf", {"Waveform.vwf"},
         QStringLiteral("../../in/Waveform.vwf"), true},
        {"sourced script", "SOURCE_TCL_SCRIPT_FILE setup.tcl", {"setup.tcl"}, QStringLiteral("../../in/setup.tcl"),
         true},
        {"timing report script", "TIMEQUEST_REPORT_SCRIPT scripts/report.tcl", {"scripts/report.tcl"},
         QStringLiteral("../../in/scripts/report.tcl"), true},
        {"simulation setup", "EDA_NATIVELINK_SIMULATION_SETUP_SCRIPT sim/setup.do -section_id eda_simulation",
         {"sim/setup.do"}, QStringLiteral("../../in/sim/setup.do -section_id eda_simulation"), true},
        {"partition netlist", "PARTITION_IMPORT_FILE \"../core/core.qxp\" -section_id core", {"../core/core.qxp"},
         QStringLiteral("../../core/core.qxp -section_id core"), true},
        {"power input", "POWER_INPUT_FILE_NAME sim/activity.vcd -section_id activity.vcd", {"sim/activity.vcd"},
         QStringLiteral("../../in/sim/activity.vcd -section_id activity.vcd"), true},
        // The new project's results go beside it, not into the received one.
        {"output folder", "PROJECT_OUTPUT_DIRECTORY output_files", {}, QStringLiteral("output_files"), false},
        // A setting this program does not know whether Quartus reads or writes.
        {"unknown file setting", "CUSTOM_CHECK_SCRIPT scripts/check.tcl", {"scripts/check.tcl"}, QString(), false},
        {"switch named like a file", "GENERATE_RBF_FILE ON", {}, QStringLiteral("ON"), false},
        {"no path", "NUM_PARALLEL_PROCESSORS 4", {}, QStringLiteral("4"), false}};
    for (const Kind& kind : kinds) {
        // The setting's name is the first word of its line. It is kept as a column because the
        // check for a setting left out needs the name without the value.
        const QString name = QString::fromLatin1(kind.line.left(kind.line.indexOf(' ')));
        addOutputRows(kind.tag, [&](const QString& tag, const QString& output) {
            QTest::newRow(qPrintable(tag)) << output << kind.line << kind.files << name << kind.written
                                           << kind.resolves;
        });
    }
}

// A received project written into another folder: each path its settings
// name follows it as its source files do, so that the exported project
// names what is there, or is left out and named in the answer.
void tst_AlteraQuartusParser::settingPathsFollowTheExport()
{
    QFETCH(QString, output);
    QFETCH(QByteArray, line);
    QFETCH(QStringList, files);
    QFETCH(QString, name);
    QFETCH(QString, written);
    QFETCH(bool, resolves);
    // Makes the folder that the absolute path of the first kind names, so that all three of its
    // entries can be found from the export.
    m_work.writeFile(QStringLiteral("shared/lib/c.v"), "//");
    const QString project = receivedProject("set_global_assignment -name " + line + '\n', files);
    QString error;
    // The export is made from the reopened design, so the setting and what is known about its path
    // have to be in the design file.
    IDesign* design = importAndReopen(project, &error);
    QVERIFY2(design, qPrintable(error));
    const QString out = saveBeside(design, project, output);
    QVERIFY(!out.isEmpty());
    const QStringList settings = settingsOf(m_parser, out);
    // The source follows the export in every row, also where the setting under test is left out.
    QVERIFY2(settings.contains(QStringLiteral("VHDL_FILE ../../in/top.vhd")), qPrintable(settings.join(QLatin1Char('\n'))));
    // No value expected means that the setting must be absent, and that the answer quotes its name
    // and the text as the project had it. Nothing remains to be resolved, so the row ends here.
    if (written.isEmpty()) {
        QVERIFY2(settings.filter(QRegularExpression(QLatin1Char('^') + name + QLatin1Char('='))).isEmpty(),
                 qPrintable(settings.join(QLatin1Char('\n'))));
        QVERIFY2(warningsText().contains(QStringLiteral("The setting %1 \"%2\" is left out of the Quartus ")
                                             .arg(name, QString::fromLatin1(line.mid(name.size() + 1)))),
                 qPrintable(warningsText()));
        return;
    }
    QVERIFY2(settings.contains(name + QLatin1Char('=') + written), qPrintable(settings.join(QLatin1Char('\n'))));
    if (!resolves)
        return;
    QStringList options;
    const QDir from = QFileInfo(out).absoluteDir();
    // The value may be a list, so it is taken apart: options are split off first, then the entries
    // at each ";", then a leading "quartus_sh:" or the like is cut. What is left must exist, seen
    // from the export's folder.
    for (QString entry : QuartusSettings::splitValueText(written, &options).split(QLatin1Char(';'))) {
        entry.remove(QRegularExpression(QStringLiteral("^quartus_[a-z]+:")));
        QVERIFY2(QFileInfo::exists(from.absoluteFilePath(entry)), qPrintable(entry));
    }
}

void tst_AlteraQuartusParser::simulationTestBenchIsNoSource_data()
{
    QTest::addColumn<QString>("output");
    addOutputRows("export", [](const QString& tag, const QString& output) { QTest::newRow(qPrintable(tag)) << output; });
}

// A file that only the simulation settings name is written with them, never
// as a source to synthesise beside them.
void tst_AlteraQuartusParser::simulationTestBenchIsNoSource()
{
    QFETCH(QString, output);
    // The file is named by one simulation setting and by no source assignment, and it does exist,
    // so an export could take it for a source.
    const QString project =
        receivedProject("set_global_assignment -name EDA_TEST_BENCH_FILE sim/check.vhd -section_id check\n",
                        {QStringLiteral("sim/check.vhd")});
    QString error;
    IDesign* design = importAndReopen(project, &error);
    QVERIFY2(design, qPrintable(error));
    const QString out = saveBeside(design, project, output);
    QVERIFY(!out.isEmpty());
    const QStringList settings = settingsOf(m_parser, out);
    const QStringList check = settings.filter(QStringLiteral("check.vhd"));
    // The one line of the export is seen by both readers: once as a file with its assignment, once
    // as a setting with its section. A third entry with VHDL_FILE would mean that it is compiled
    // for the chip as well.
    QCOMPARE(check, (QStringList{"EDA_TEST_BENCH_FILE ../../in/sim/check.vhd",
                                 "EDA_TEST_BENCH_FILE=../../in/sim/check.vhd -section_id check"}));
}

void tst_AlteraQuartusParser::fileOptionsStayOnTheirLine_data()
{
    QTest::addColumn<QString>("output");
    addOutputRows("export", [](const QString& tag, const QString& output) { QTest::newRow(qPrintable(tag)) << output; });
}

// The options of a file's assignment go back on its line, quoted so that
// Tcl reads them as they were (the project export runs its script).
void tst_AlteraQuartusParser::fileOptionsStayOnTheirLine()
{
    QFETCH(QString, output);
    // After C++ has read the text, the comment's value holds \"hi\", \[exit 1\] and \$y, and after
    // Tcl has read that, plain quotes, brackets and a dollar sign. The design keeps the last form,
    // and the export has to escape it again.
    const QString project = receivedProject(
        "set_global_assignment -name VHDL_FILE pkg.vhd -hdl_version VHDL_2008\n"
        "set_global_assignment -name SYSTEMVERILOG_FILE core.sv -hdl_version SystemVerilog_2005 -library corelib\n"
        "set_global_assignment -name VERILOG_FILE glue.v -comment \"says \\\"hi\\\" \\[exit 1\\] {x} \\$y\"\n",
        {QStringLiteral("pkg.vhd"), QStringLiteral("core.sv"), QStringLiteral("glue.v")});
    QString error;
    IDesign* design = importAndReopen(project, &error);
    QVERIFY2(design, qPrintable(error));
    const QString out = saveBeside(design, project, output);
    QVERIFY(!out.isEmpty());
    const QStringList settings = settingsOf(m_parser, out);
    // The options are expected as words joined by "|": the comment is a single word although it
    // holds blanks. The two blanks after pkg.vhd and glue.v mark the empty library; core.sv has
    // "corelib" there.
    for (const QString& file : {QStringLiteral("VHDL_FILE ../../in/pkg.vhd  -hdl_version|VHDL_2008"),
                                QStringLiteral("SYSTEMVERILOG_FILE ../../in/core.sv corelib -hdl_version|SystemVerilog_2005"),
                                QStringLiteral("VERILOG_FILE ../../in/glue.v  -comment|says \"hi\" [exit 1] {x} $y")})
        QVERIFY2(settings.contains(file), qPrintable(file + QStringLiteral("\n") + settings.join(QLatin1Char('\n'))));
}

// Options the design refuses for a file are named in the import's answer;
// the file comes in without them, the other files with theirs.
void tst_AlteraQuartusParser::refusedFileOptionsAreNamed()
{
    // Lives on the stack while the pool holds its address. It is therefore taken out of the pool
    // right after the import, before any check could return and leave the pool with an object that
    // is gone.
    RefusingOptions refusing;
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    QVERIFY(pool->registerObject(&refusing));
    const QString project = receivedProject(
        "set_global_assignment -name VHDL_FILE pkg.vhd -hdl_version VHDL_2008\n"
        "set_global_assignment -name SYSTEMVERILOG_FILE core.sv -hdl_version SystemVerilog_2005\n",
        {QStringLiteral("pkg.vhd"), QStringLiteral("core.sv")});
    TervalonCore::DesignManager* manager = TervalonCore::DesignManager::instance();
    IDesign* design = manager->addDesignFromFile(project, QString(), TervalonCore::AllDesignItems, kSilent, nullptr,
                                                 false);
    pool->removeObject(&refusing);
    QVERIFY2(design, qPrintable(manager->lastParseError()));
    // From file name to its stored options. pkg.vhd is in the design with no options, because its
    // VHDL_2008 was refused; core.sv keeps its own, so one refusal does not touch the next file.
    QMap<QString, QString> options;
    for (TervalonCore::DesignFile* file : design->designFiles())
        options.insert(QFileInfo(file->filePath()).fileName(),
                       Core::ObjectManager::getSharedProperty(file, Plugins::quartusFileOptionsProperty())
                           .value()
                           .toString());
    QCOMPARE(options.value(QStringLiteral("pkg.vhd")), QString());
    QCOMPARE(options.value(QStringLiteral("core.sv")), QStringLiteral("-hdl_version SystemVerilog_2005"));
    QVERIFY2(warningsText().contains(QStringLiteral("pkg.vhd was imported without its Quartus Options "
                                                    "\"-hdl_version VHDL_2008\": Not here.")),
             qPrintable(warningsText()));
    QVERIFY(manager->closeOpenDesign(design->designId(QStringLiteral("."))));
}

void tst_AlteraQuartusParser::everyFileLeftOutIsNamed_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("note");
    const QString no_kind = QStringLiteral(": Quartus takes no such file.");
    // Each kind states either the assignment expected or the end of the note expected. The
    // upper-case names have an assignment and no note, as endings are compared without regard to
    // case.
    const QList<std::tuple<const char*, QString, QString, QString>> kinds{
        {"xco core", QStringLiteral("src/core.xco"), QString(), no_kind},
        {"xaw core", QStringLiteral("src/clock.xaw"), QString(), no_kind},
        {"ngc netlist", QStringLiteral("src/net.ngc"), QString(), no_kind},
        {"psm program", QStringLiteral("src/prog.psm"), QString(), no_kind},
        {"text", QStringLiteral("doc/readme.txt"), QString(), no_kind},
        {"data", QStringLiteral("src/table.dat"), QString(), no_kind},
        {"no extension", QStringLiteral("src/Makefile"), QString(), no_kind},
        {"folder in a file's place", QStringLiteral("src/was.vhd"), QString(),
         QStringLiteral(": it does not exist, a folder stands in its place.")},
        {"upper-case VHDL", QStringLiteral("src/B.VHD"), QStringLiteral("VHDL_FILE"), QString()},
        {"upper-case Verilog", QStringLiteral("src/D.V"), QStringLiteral("VERILOG_FILE"), QString()}};
    for (const auto& kind : kinds) {
        addOutputRows(std::get<0>(kind), [&](const QString& tag, const QString& output) {
            QTest::newRow(qPrintable(tag)) << output << std::get<1>(kind) << std::get<2>(kind) << std::get<3>(kind);
        });
    }
}

// Each file of the design an export does not write is named in its answer;
// a folder that took a file's place is missing, not a source.
void tst_AlteraQuartusParser::everyFileLeftOutIsNamed()
{
    QFETCH(QString, output);
    QFETCH(QString, file);
    QFETCH(QString, written);
    QFETCH(QString, note);
    // One design and one export for each row. Without the counter, a row would find the files of
    // the row before it in its folder.
    static int count = 0;
    const QString name = QStringLiteral("Kinds%1").arg(++count);
    auto design = exportDesign(name, {{file, "--"}});
    QVERIFY(design);
    const QString path = design->workingFolderPath() + QLatin1Char('/') + file;
    // The file is replaced by a folder of the same name after the design was made. The path
    // exists, so a check for existence alone would let it pass as a source.
    if (file.endsWith(QLatin1String("was.vhd")))
        QVERIFY(QFile::remove(path) && QDir().mkpath(path));
    const QString out = m_work.filePath(QStringLiteral("out/kinds/%1.%2").arg(name, output));
    QString error;
    QVERIFY2(TervalonCore::DesignManager::instance()->writeDesignCopy(design.get(), out, &error), qPrintable(error));
    const QString relative = QStringLiteral("../../designs/%1/%2").arg(name, file);
    const QStringList settings = settingsOf(m_parser, out);
    if (written.isEmpty())
        QVERIFY2(settings.filter(QFileInfo(file).fileName()).isEmpty(), qPrintable(settings.join(QLatin1Char('\n'))));
    else
        QVERIFY2(settings.contains(written + QLatin1Char(' ') + relative), qPrintable(settings.join(QLatin1Char('\n'))));
    if (!note.isEmpty()) {
        // The blank after the path belongs to the filter, so that a longer path beginning with the
        // same text does not match. Exactly one note may name the file, and it has to end with the
        // reason.
        const QStringList named =
            TervalonCore::DesignManager::instance()->lastParseNotes().filter(QStringLiteral("The file %1 ").arg(path));
        QVERIFY2(named.size() == 1 && named.first().endsWith(note), qPrintable(warningsText()));
    }
}

void tst_AlteraQuartusParser::computedWordsAreNamedNotTaken_data()
{
    QTest::addColumn<QString>("input");        // "tcl": a script; "qpf": a project and its settings file
    QTest::addColumn<QByteArray>("from");      // a line of the settings below ...
    QTest::addColumn<QByteArray>("to");        // ... replaced by these lines
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("top");          // the top-level file; empty: none, and no export is written
    QTest::addColumn<QStringList>("files");    // name=library of each file of the design (work: none named)
    QTest::addColumn<QStringList>("notes");    // what the answer names; %1 stands for the file read
    QTest::addColumn<QStringList>("absent");   // what neither the design nor an export holds
    QTest::addColumn<QStringList>("kept");     // what the design's settings hold
    // These four lines have to equal lines of the settings built in the test, which checks that
    // before it replaces one. They are the places where a row puts its computed word.
    const QByteArray top = "set_global_assignment -name TOP_LEVEL_ENTITY top\n";
    const QByteArray family = "set_global_assignment -name FAMILY \"Cyclone IV E\"\n";
    const QByteArray device = "set_global_assignment -name DEVICE EP4CE22F17C6\n";
    const QByteArray last = "set_global_assignment -name VHDL_FILE src/j.vhd -library common\n";
    const QStringList files{"j.vhd=common", "top.vhd=work"};
    const QString note = "Line %2 of %1 is ignored: its %3 is computed by the script, which the import reads "
                         "without running it.";
    QTest::newRow("family of a variable")
        << "tcl" << family << QByteArray("set_global_assignment -name FAMILY $FAM\n") << QString()
        << "EP4CE22F17C6" << "top.vhd" << files << QStringList{note.arg("%1", "4", "family $FAM")}
        << QStringList{"$FAM"} << QStringList();
    QTest::newRow("device of a command")
        << "tcl" << device << QByteArray("set_global_assignment -name DEVICE [get_dev]\n") << "Cyclone IV E"
        << QString() << "top.vhd" << files << QStringList{note.arg("%1", "5", "device [get_dev]")}
        << QStringList{"get_dev"} << QStringList();
    // With no top level left, the two exports of this row are expected to be refused.
    QTest::newRow("top level of a variable")
        << "tcl" << top << QByteArray("set_global_assignment -name TOP_LEVEL_ENTITY $TOP\n") << "Cyclone IV E"
        << "EP4CE22F17C6" << QString() << files << QStringList{note.arg("%1", "6", "top level $TOP")}
        << QStringList{"$TOP"} << QStringList();
    // The file itself is named plainly, so it is taken, but into its own library, "work", and not
    // into one called "$LIB".
    QTest::newRow("library of a variable")
        << "tcl" << last
        << last + "set_global_assignment -name VHDL_FILE src/a.vhd -library $LIB\n" << "Cyclone IV E"
        << "EP4CE22F17C6" << "top.vhd" << QStringList{"a.vhd=work", "j.vhd=common", "top.vhd=work"}
        << QStringList{note.arg("%1", "9", "library $LIB") + " The file keeps its own library."}
        << QStringList{"$LIB"} << QStringList();
    // The file was named before in its library: it stays there.
    QTest::newRow("library of a command")
        << "tcl" << last
        << last + "set_global_assignment -name VHDL_FILE src/j.vhd -library [exec touch PWNED]\n"
        << "Cyclone IV E" << "EP4CE22F17C6" << "top.vhd" << files
        << QStringList{note.arg("%1", "9", "library [exec touch PWNED]") + " The file keeps its own library."}
        << QStringList{"PWNED"} << QStringList();
    // Only the option is dropped. The file stays in the design, and the note says that it was
    // taken without it.
    QTest::newRow("option of a file")
        << "tcl" << last << last + "set_global_assignment -name VHDL_FILE src/a.vhd -hdl_version $STD\n"
        << "Cyclone IV E" << "EP4CE22F17C6" << "top.vhd" << QStringList{"a.vhd=work", "j.vhd=common", "top.vhd=work"}
        << QStringList{note.arg("%1", "9", "-hdl_version argument $STD") + " The file is taken without that option."}
        << QStringList{"$STD"} << QStringList();
    QTest::newRow("file of a variable")
        << "tcl" << last << last + "set_global_assignment -name VHDL_FILE $F\n" << "Cyclone IV E"
        << "EP4CE22F17C6" << "top.vhd" << files << QStringList{note.arg("%1", "9", "file $F")}
        << QStringList{"$F"} << QStringList();
    QTest::newRow("file in quotes")
        << "tcl" << last << last + "set_global_assignment -name VERILOG_FILE \"${SRC}/top.v\"\n"
        << "Cyclone IV E" << "EP4CE22F17C6" << "top.vhd" << files << QStringList{note.arg("%1", "9", "file ${SRC}/top.v")}
        << QStringList{"${SRC}"} << QStringList();
    // The command in brackets has blanks inside but is one word to Tcl. The note must quote all of
    // it, not only the part up to the first blank.
    QTest::newRow("file of a command with blanks")
        << "tcl" << last << last + "set_global_assignment -name VERILOG_FILE [file join $SRC a.v]\n"
        << "Cyclone IV E" << "EP4CE22F17C6" << "top.vhd" << files
        << QStringList{note.arg("%1", "9", "file [file join $SRC a.v]")} << QStringList{"file join"}
        << QStringList();
    // A settings file is Tcl too, and read by the same reader.
    QTest::newRow("settings file: family of a variable")
        << "qpf" << family << QByteArray("set_global_assignment -name FAMILY $FAM\n") << QString()
        << "EP4CE22F17C6" << "top.vhd" << files << QStringList{note.arg("%1", "4", "family $FAM")}
        << QStringList{"$FAM"} << QStringList();
    // The whole setting goes, not only its value: the name SEARCH_PATH may not be left in the
    // design with an empty text.
    QTest::newRow("settings file: setting of a variable")
        << "qpf" << last << last + "set_global_assignment -name SEARCH_PATH $IP\n" << "Cyclone IV E"
        << "EP4CE22F17C6" << "top.vhd" << files << QStringList{note.arg("%1", "9", "SEARCH_PATH value $IP")}
        << QStringList{"$IP", "SEARCH_PATH"} << QStringList();
    QTest::newRow("settings file: section of a variable")
        << "qpf" << last << last + "set_global_assignment -name PARTITION_NETLIST_TYPE SOURCE -section_id $P\n"
        << "Cyclone IV E" << "EP4CE22F17C6" << "top.vhd" << files
        << QStringList{note.arg("%1", "9", "PARTITION_NETLIST_TYPE -section_id argument $P")}
        << QStringList{"PARTITION_NETLIST_TYPE"} << QStringList();
    // Two commands on one line, parted by a semicolon. The first has a computed pin and is
    // ignored; the second must be kept, so the reader goes by commands and not by lines.
    QTest::newRow("settings file: pin of a variable")
        << "qpf" << last
        << last + "set_location_assignment PIN_$n -to clk; set_location_assignment PIN_A2 -to rst\n"
        << "Cyclone IV E" << "EP4CE22F17C6" << "top.vhd" << files
        << QStringList{note.arg("%1", "9", "set_location_assignment word PIN_$n")} << QStringList{"PIN_$n"}
        << QStringList{"PIN_A2 -to rst"};
    // What Tcl does not substitute stays a word: an escaped dollar, a bus index.
    QTest::newRow("settings file: escaped dollar and bus index")
        << "qpf" << last
        << last + "set_location_assignment PIN_A1 -to data[0]\n"
                  "set_global_assignment -name VHDL_FILE \"src/x\\$y.vhd\"\n"
        << "Cyclone IV E" << "EP4CE22F17C6" << "top.vhd" << QStringList{"j.vhd=common", "top.vhd=work", "x$y.vhd=work"}
        << QStringList() << QStringList() << QStringList{"PIN_A1 -to {data[0]}"};
}

// designs add of a Quartus script or project whose words the script computes
// (a variable, a command's result): nothing runs, no such word becomes the
// design's family, device, top level, file or library, the answer names each,
// and the exports written afterwards hold none of them.
void tst_AlteraQuartusParser::computedWordsAreNamedNotTaken()
{
    QFETCH(QString, input);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, family);
    QFETCH(QString, device);
    QFETCH(QString, top);
    QFETCH(QStringList, files);
    QFETCH(QStringList, notes);
    QFETCH(QStringList, absent);
    QFETCH(QStringList, kept);
    static int count = 0;
    const QString name = QStringLiteral("computed%1").arg(++count);
    QByteArray settings = "# Project script\nset FAM \"Cyclone IV E\"\nset SRC src\n"
                          "set_global_assignment -name FAMILY \"Cyclone IV E\"\n"
                          "set_global_assignment -name DEVICE EP4CE22F17C6\n"
                          "set_global_assignment -name TOP_LEVEL_ENTITY top\n"
                          "set_global_assignment -name VHDL_FILE src/top.vhd\n"
                          "set_global_assignment -name VHDL_FILE src/j.vhd -library common\n";
    // replace() does nothing when the text is not found, and the row would then test the plain
    // settings without anyone noticing.
    QVERIFY(settings.contains(from));
    settings.replace(from, to);
    // Each file a computed word could have named is there.
    const QString folder = writeFiles(QStringLiteral("computed/") + name,
                                      {{"src/top.vhd", "--"}, {"src/j.vhd", "--"}, {"src/a.vhd", "--"},
                                       {"src/top.v", "//"}, {"src/a.v", "//"}, {"src/x$y.vhd", "--"}});
    // Two paths: imported is what the manager is given, read is the file whose lines are counted
    // and which the notes name. They are the same for a script; for a project they are the .qpf
    // file and its .qsf file.
    QString read = folder + QLatin1Char('/') + name + QStringLiteral(".tcl");
    QString imported = read;
    if (input == QLatin1String("qpf")) {
        read = folder + QLatin1Char('/') + name + QStringLiteral(".qsf");
        imported = folder + QLatin1Char('/') + name + QStringLiteral(".qpf");
        m_work.writeFile(QStringLiteral("computed/%1/%1.qpf").arg(name),
                         "PROJECT_REVISION = \"" + name.toUtf8() + "\"\n");
    }
    m_work.writeFile(QStringLiteral("computed/%1/").arg(name) + QFileInfo(read).fileName(), settings);

    TervalonCore::DesignManager* manager = TervalonCore::DesignManager::instance();
    IDesign* design =
        manager->addDesignFromFile(imported, QString(), TervalonCore::AllDesignItems, kSilent, nullptr, false);
    QVERIFY2(design, qPrintable(manager->lastParseError()));
    const QString answer = warningsText();
    // All expected notes have to be there. A row without any demands in turn that no word was
    // taken for a computed one.
    for (QString expected : std::as_const(notes)) {
        expected.replace(QLatin1String("%1"), read);
        QVERIFY2(answer.contains(expected), qPrintable(QStringLiteral("%1\n-- lacks --\n%2").arg(answer, expected)));
    }
    if (notes.isEmpty())
        QVERIFY2(!answer.contains(QLatin1String("computed")), qPrintable(answer));
    Altera_Quartus_Manager* quartus = Altera_Quartus_Manager::instance();
    QCOMPARE(quartus->getAlteraArchitecture(design), family);
    QCOMPARE(quartus->getAlteraDevice(design), device);
    // Without a top level in the row neither a file is marked nor a name stored. The computed word
    // may not come back as the entity's explicit name either.
    TervalonCore::DesignFile* top_file = design->findDesignTopLevel();
    QCOMPARE(top_file ? top_file->fileName() : QString(), top);
    if (top.isEmpty())
        QCOMPARE(FirmwareBase::FirmwareDesignManager::instance()->getExplicitTopLevelInstanceName(design), QString());
    // Each file with its library, as "j.vhd=common", sorted like the expected list. A library
    // taken from a computed word would show here.
    QStringList held;
    for (TervalonCore::DesignFile* file : design->designFiles())
        held << file->fileName() + QLatin1Char('=') + file->getCategoryString(QStringLiteral("::"), -1);
    held.sort();
    QCOMPARE(held, files);
    QStringList properties;
    for (TervalonCore::DesignProperty* property : design->designProperties())
        properties << property->objectName() + QLatin1Char('=') + property->value().toString();
    const QString property_text = properties.join(QLatin1Char('\n'));
    for (const QString& word : std::as_const(absent))
        QVERIFY2(!property_text.contains(word), qPrintable(property_text));
    for (const QString& word : std::as_const(kept))
        QVERIFY2(property_text.contains(word), qPrintable(property_text));

    // The script and the project written of the design.
    const QString out = m_work.filePath(QStringLiteral("out/computed/") + name);
    // The same design goes into a script and into a project, each in a folder of its own. Both
    // have to be free of the words, as the project's settings come out of a script that is really
    // run.
    for (const QString& output : {out + QStringLiteral("/script/") + name + QStringLiteral(".tcl"),
                                  out + QStringLiteral("/project/") + name + QStringLiteral(".qpf")}) {
        QString error;
        const bool written = manager->writeDesignCopy(design, output, &error);
        if (top.isEmpty()) {
            QVERIFY2(!written && error.contains(QLatin1String("the design has no top level")), qPrintable(error));
            QVERIFY(!QFileInfo::exists(output));
            continue;
        }
        QVERIFY2(written, qPrintable(error));
        // A project's text is looked for in its settings file, which the export named after the
        // project.
        const QString settings_file = output.endsWith(QLatin1String(".qpf"))
            ? QFileInfo(output).absolutePath() + QLatin1Char('/') + name + QStringLiteral(".qsf")
            : output;
        const QString text = QString::fromUtf8(TestSupport::readFile(settings_file));
        // Shows that the export holds the design at all; an empty file would pass the checks for
        // absent words as well.
        QVERIFY2(text.contains(QLatin1String("src/top.vhd")), qPrintable(text));
        for (const QString& word : std::as_const(absent))
            QVERIFY2(!text.contains(word), qPrintable(word + QStringLiteral(" in\n") + text));
    }
    // One row's library is a command that would create a file of this name. None may be found
    // below the work folder, after the import or after the two exports.
    QDirIterator pwned(m_work.path(), {QStringLiteral("PWNED")}, QDir::Files, QDirIterator::Subdirectories);
    QVERIFY(!pwned.hasNext());
    QVERIFY(manager->closeOpenDesign(design->designId(QStringLiteral("."))));
}

// designs add of a received project, then design save as a script and as
// a project: the top-level entity is written as the project names it, also
// where a file named otherwise (top.v for module TOP, top.vhd for entity
// top_entity) was marked as the top-level file.
void tst_AlteraQuartusParser::importedTopLevelIsWrittenAsNamed_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("entity");
    struct Fixture
    {
        const char* tag;
        const char* project;
        const char* file;
        QByteArray source;
        const char* entity;
    };
    // In the first fixture file and module differ only in case, in the second the entity's name is
    // longer than the file's. In both the import marks the file, but the file's name is not the
    // entity's.
    const Fixture fixtures[] = {
        {"case differs", "TOP", "top.v", "module TOP(input clk);\nendmodule\n", "TOP"},
        {"entity ending", "chip", "top.vhd", "entity top_entity is\nend entity;\n", "top_entity"}};
    for (const Fixture& fixture : fixtures) {
        addOutputRows(fixture.tag, [&](const QString& tag, const QString& output) {
            // A project of its own name for each output: its design stays open beside the others.
            QTest::newRow(qPrintable(tag))
                << output << QStringLiteral("%1_%2").arg(QLatin1String(fixture.project), output)
                << QString::fromLatin1(fixture.file) << fixture.source << QString::fromLatin1(fixture.entity);
        });
    }
}

void tst_AlteraQuartusParser::importedTopLevelIsWrittenAsNamed()
{
    QFETCH(QString, output);
    QFETCH(QString, project);
    QFETCH(QString, file);
    QFETCH(QByteArray, source);
    QFETCH(QString, entity);
    // The sources are of two languages, so the assignment follows the ending of the file.
    const QString assignment = file.endsWith(QLatin1String(".v")) ? QStringLiteral("VERILOG_FILE")
                                                                  : QStringLiteral("VHDL_FILE");
    const QString folder = writeFiles(
        QStringLiteral("toplevel/") + project,
        {{project + QStringLiteral(".qpf"), "PROJECT_REVISION = \"" + project.toUtf8() + "\"\n"},
         {project + QStringLiteral(".qsf"), QStringLiteral("set_global_assignment -name TOP_LEVEL_ENTITY %1\n"
                                                           "set_global_assignment -name %2 %3\n")
                                                .arg(entity, assignment, file)
                                                .toUtf8()},
         {file, source}});
    const QString input = folder + QLatin1Char('/') + project + QStringLiteral(".qpf");
    QString error;
    IDesign* design = importAndReopen(input, &error);
    QVERIFY2(design, qPrintable(error));
    QVERIFY(design->findDesignTopLevel());
    // The file was found although its name is not the entity's, so the mark on the file and the
    // entity's name are two facts that the design has to hold side by side.
    QCOMPARE(design->findDesignTopLevel()->fileName(), file);
    const QString out = saveBeside(design, input, output);
    QVERIFY(!out.isEmpty());
    const QStringList settings = settingsOf(m_parser, out);
    QVERIFY2(settings.contains(QStringLiteral("TOP_LEVEL_ENTITY=") + entity),
             qPrintable(settings.join(QLatin1Char('\n'))));
    // The note about a name taken from the file belongs to designs that hold no entity name. After
    // this import the name is there, so the note may not appear.
    QVERIFY2(!warningsText().contains(QLatin1String("after the top-level file")), qPrintable(warningsText()));
    QVERIFY(TervalonCore::DesignManager::instance()->closeOpenDesign(design->designId(QStringLiteral("."))));
}

// A design made of a Quartus project before imports kept the project's
// entity holds no name for it: each export writes its top-level file's name
// and says so. A design made in the workbench follows the file's name
// without a word, and one that names its entity is written with that name.
void tst_AlteraQuartusParser::topLevelTakenFromTheFileNameIsSaid()
{
    const QString folder = writeFiles(
        QStringLiteral("toplevel/older"),
        {{"older.qpf", "PROJECT_REVISION = \"older\"\n"},
         {"older.qsf",
          "set_global_assignment -name TOP_LEVEL_ENTITY TOP\nset_global_assignment -name VERILOG_FILE top.v\n"},
         {"top.v", "module TOP(input clk);\nendmodule\n"}});
    QString error;
    IDesign* older = importAndReopen(folder + QStringLiteral("/older.qpf"), &error);
    QVERIFY2(older, qPrintable(error));
    FirmwareBase::FirmwareDesignManager* firmware = FirmwareBase::FirmwareDesignManager::instance();
    // The import has just stored the entity's name. Taking it away leaves a design with Quartus
    // settings, a marked file and no name, the state in which the export has to speak up.
    firmware->clearExplicitTopLevelInstanceName(older);
    const QString top_file = older->findDesignTopLevel()->actualFilePath();
    // The counterpart: a design with a marked file and no stored name that did not come from a
    // Quartus project. Its exports use the file's name as well, but without a note.
    auto made_here = exportDesign(QStringLiteral("MadeHere"));
    QVERIFY(made_here);
    for (const QString& output : {QStringLiteral("tcl"), QStringLiteral("qpf")}) {
        const QString format = output == QLatin1String("tcl") ? Altera_Quartus_Parser::tclScriptFormat()
                                                              : Altera_Quartus_Parser::projectFormat();
        const QString out = m_work.filePath(QStringLiteral("out/older/%1/older.%1").arg(output));
        QVERIFY(m_parser->parseDesignToFile(older, out, format, TervalonCore::ItemFiles, kSilent, nullptr));
        // Taken from top.v, so "top" and not the module's "TOP". The note exists because Quartus
        // would look for an entity of that spelling.
        QVERIFY(settingsOf(m_parser, out).contains(QStringLiteral("TOP_LEVEL_ENTITY=top")));
        const QString notes = m_parser->lastParseNotes().join(QLatin1Char(' '));
        // A script is named in the note by its path and a project by its name, hence the two forms
        // of %1.
        QVERIFY2(notes.contains(QStringLiteral("The design \"older\" holds the settings of a Quartus project but not "
                                               "the name of its top-level entity: the Quartus %1 names the entity "
                                               "\"top\", after the top-level file %2. Where the project's entity is "
                                               "named otherwise, set the design's \"Specify Top Level Instance Name\" "
                                               "to it (an import of the project sets it).")
                                    .arg(output == QLatin1String("tcl") ? QStringLiteral("script ") + out
                                                                        : QStringLiteral("project older"),
                                         top_file)),
                 qPrintable(notes));
        const QString made_out = m_work.filePath(QStringLiteral("out/madehere/%1/top.%1").arg(output));
        QVERIFY(m_parser->parseDesignToFile(made_here.get(), made_out, format, TervalonCore::ItemFiles, kSilent,
                                            nullptr));
        QVERIFY(!m_parser->lastParseNotes().join(QLatin1Char(' ')).contains(QLatin1String("after the top-level file")));
    }
    // With the name set, the same design is written with "TOP", and the note is gone. Only the
    // script is checked here.
    firmware->setExplicitTopLevelInstanceName(older, QStringLiteral("TOP"));
    const QString out = m_work.filePath(QStringLiteral("out/older/named/older.tcl"));
    QVERIFY(m_parser->parseDesignToFile(older, out, Altera_Quartus_Parser::tclScriptFormat(), TervalonCore::ItemFiles,
                                        kSilent, nullptr));
    QVERIFY(settingsOf(m_parser, out).contains(QStringLiteral("TOP_LEVEL_ENTITY=TOP")));
    QVERIFY(!m_parser->lastParseNotes().join(QLatin1Char(' ')).contains(QLatin1String("after the top-level file")));
    QVERIFY(TervalonCore::DesignManager::instance()->closeOpenDesign(older->designId(QStringLiteral("."))));
}

// A setting's value is no path, however long: a SignalTap inversion mask
// (a character per tapped bit) comes into the design and goes back into
// both exports whole, beside the instance's other parameters. A file's path
// longer than any path can be is still refused, and said.
void tst_AlteraQuartusParser::longSettingValueIsKept_data()
{
    QTest::addColumn<QString>("output");
    addOutputRows("export", [](const QString& tag, const QString& output) { QTest::newRow(qPrintable(tag)) << output; });
}

void tst_AlteraQuartusParser::longSettingValueIsKept()
{
    QFETCH(QString, output);
    // The mask is longer than 4096, the longest path that is accepted, and must pass as a
    // setting's value. The file name has 4097 letters and 4 for its ending, 4101 in all, and must
    // be refused as a path.
    const QByteArray mask(5000, '0');
    const QByteArray long_file = QByteArray(4097, 'f') + ".vhd";
    const QString project = receivedProject(
        "set_global_assignment -name SLD_NODE_PARAMETER_ASSIGNMENT \"SLD_DATA_BITS=5000\" "
        "-section_id auto_signaltap_0\n"
        "set_global_assignment -name SLD_NODE_PARAMETER_ASSIGNMENT \"SLD_INVERSION_MASK=" + mask
        + "\" -section_id auto_signaltap_0\n"
          "set_global_assignment -name SLD_NODE_PARAMETER_ASSIGNMENT \"SLD_TRIGGER_LEVEL=1\" "
          "-section_id auto_signaltap_0\n"
          "set_global_assignment -name VHDL_FILE " + long_file + "\n");
    QString error;
    QString answer;
    IDesign* design = importAndReopen(project, &error, &answer);
    QVERIFY2(design, qPrintable(error));
    const QString settings_file = QFileInfo(project).absolutePath() + QLatin1Char('/')
        + QFileInfo(project).completeBaseName() + QStringLiteral(".qsf");
    const QString refusal = QStringLiteral("Line 6 of %1 holds a word of 4101 characters, longer than any path can "
                                           "be (4096). The line is ignored.")
                                .arg(settings_file);
    QVERIFY2(answer.contains(refusal), qPrintable(answer));
    // Files and settings are read in separate passes over the same text, yet the line is to be
    // reported a single time.
    QCOMPARE(answer.count(QLatin1String("longer than any path")), 1);
    QCOMPARE(fileNames(design), QStringList{"top.vhd"});
    // The three values share one setting name and become one property, in the order of the file
    // and each with its section. The mask stands between two short values, so a value that was cut
    // or dropped would be noticed.
    const QString parameters = QStringLiteral("SLD_DATA_BITS=5000 -section_id auto_signaltap_0\n"
                                              "SLD_INVERSION_MASK=%1 -section_id auto_signaltap_0\n"
                                              "SLD_TRIGGER_LEVEL=1 -section_id auto_signaltap_0")
                                   .arg(QString::fromLatin1(mask));
    QCOMPARE(design->getDesignPropertyValue(QStringLiteral("SLD_NODE_PARAMETER_ASSIGNMENT")).toString(), parameters);

    const QString out = saveBeside(design, project, output);
    QVERIFY(!out.isEmpty());
    const QStringList written = settingsOf(m_parser, out);
    // Only the first 2000 characters are printed on failure, since the mask alone would fill the
    // log.
    QVERIFY2(written.contains(QStringLiteral("SLD_NODE_PARAMETER_ASSIGNMENT=") + parameters),
             qPrintable(written.join(QLatin1Char('\n')).left(2000)));
    QVERIFY(TervalonCore::DesignManager::instance()->closeOpenDesign(design->designId(QStringLiteral("."))));
}

// A project export that fails on a full disk puts back every file it set
// aside, the creation script an earlier export wrote as well as the former
// project and settings file, and says so.
void tst_AlteraQuartusParser::failedProjectExportPutsBackWhatItSetAside()
{
    // Sources enough for a creation script longer than what the disk keeps free.
    QList<TestSupport::DesignFileContent> sources;
    // As in failedScriptWriteKeepsOldScript(), a hundred source lines make the script longer than
    // the 4096 bytes left free, so its writing breaks off in the middle.
    for (int i = 0; i < 100; ++i)
        sources.append({QStringLiteral("src/unit_%1.vhd").arg(i), "--"});
    auto design = exportDesign(QStringLiteral("FullProject"), sources);
    QVERIFY(design);
    TestSupport::FullDisk disk;
    QVERIFY(disk.isValid());
    const QString folder = disk.filePath(QStringLiteral("project"));
    QVERIFY(QDir().mkpath(folder));
    // The three files that an export of top.qpf sets aside. The creation script carries a valid
    // stamp, so it counts as the program's own and unchanged, and still has to come back. A QMap
    // keeps its keys sorted, which the comparison with the folder's list uses.
    const QMap<QString, QByteArray> former{
        {QStringLiteral("top.qpf"), "PROJECT_REVISION = \"top\"\n"},
        {QStringLiteral("top.qsf"), "set_global_assignment -name VHDL_FILE old.vhd\n"},
        // An earlier export's, unchanged since.
        {QStringLiteral("create_project.tcl"),
         Core::GeneratedFileStamp::stamp("#\n# Created for Altera Quartus by Tervalon Workspace v1.0.0\n"
                                         "project_new -revision top top\n")}};
    // The QFile is closed at the end of each round, so all three are complete on disk before the
    // space is taken away.
    for (auto it = former.cbegin(); it != former.cend(); ++it) {
        QFile file(folder + QLatin1Char('/') + it.key());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(it.value()), it.value().size());
    }
    QVERIFY(disk.fill(4096));
    const bool written = m_parser->parseDesignToFile(design.get(), folder + QStringLiteral("/top.qpf"),
                                                     Altera_Quartus_Parser::projectFormat(), TervalonCore::ItemFiles,
                                                     kSilent, nullptr);
    disk.release();
    QVERIFY(!written);
    // Names and contents have to be as before, hidden files included: no part of the new script,
    // no .bak copy and no temporary file.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), QStringList(former.keys()));
    for (auto it = former.cbegin(); it != former.cend(); ++it)
        QCOMPARE(TestSupport::readFile(folder + QLatin1Char('/') + it.key()), it.value());
    const QString errors = m_parser->lastParseErrors().join(QLatin1Char(' '));
    // The message lists the files that were put back, in order of their names, with the creation
    // script among them.
    QVERIFY2(errors.contains(QStringLiteral("Nothing was left in %1. The former files are back in place: "
                                            "%1/create_project.tcl, %1/top.qpf, %1/top.qsf.")
                                 .arg(folder)),
             qPrintable(errors));
    // The busy mark is gone after this failure too, so the design can be exported again.
    QVERIFY(!design->isBusy());
}

// The moc output included after this line defines the meta-objects of both Q_OBJECT classes in
// this source, the test and RefusingOptions.
TRV_TEST_MAIN(tst_AlteraQuartusParser)
#include "tst_alteraquartusparser.moc"
