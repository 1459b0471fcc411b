/*
 * Builds small firmware designs on disk, runs the Xilinx script and project list writers on them
 * and compares the results with expected texts. Three helpers make most of the designs:
 * goldenDesign() with awkward names and values, sourcesDesign() with missing, inactive and
 * generated files, and steppedDesign() with changes made since its last version step. Generated
 * Tcl is also run in tclsh with stub commands that record their calls, which shows how Tcl itself
 * splits and substitutes the text. initTestCase() has to come first, because it sets the
 * application name and version that the script headers quote and a private temporary folder.
 */
#include "xilinxexportsession.h"

#include <XilinxAddin/xilinxdiffparseroptionsdialog.h>
#include <XilinxAddin/xilinxdiffscriptwriter.h>
#include <XilinxAddin/xilinxexportcontext.h>
#include <XilinxAddin/xilinxisescriptwriter.h>
#include <XilinxAddin/xilinxparser.h>
#include <XilinxAddin/xilinxprjwriter.h>
#include <XilinxAddin/xilinxtoolscriptwriter.h>

#include <manager/designmanager.h>
#include <testsupport/loggedmessages.h>
#include <versioning/designdiff.h>
#include <versioning/designversionstepinfo.h>

#include <corvexacore/objectmanager.h>

#include <testsupport/fulldisk.h>
#include <testsupport/scriptedanswers.h>

#include <QDirIterator>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace Plugins;
using XilinxExportTest::fileOf;
using XilinxExportTest::readText;

// The script writers of the Xilinx export: their text as written, read back
// by tclsh, and what they add to the design.
class tst_XilinxScripts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    // Qt Test pairs a slot with its row provider by name alone: tclWords_data() fills the table
    // that tclWords() reads. Rename both together, or the test runs without its rows.
    void tclWords_data();
    void tclWords();

    void iseScript();
    void iseScriptSectionsByChoice_data();
    void iseScriptSectionsByChoice();
    void iseScriptRelativeAndCustomPaths();
    void toolScripts_data();
    void toolScripts();
    void toolScriptWithoutFiles();

    void diffScript();
    void diffActionWithoutPreviousVersion();
    void diffActionWritesBesideTheDesign();
    void diffScriptNeverWritesThroughALink_data();
    void diffScriptNeverWritesThroughALink();

    void prjDirect();
    void prjWithoutSourcesIsNotWritten();
    void prjQuotesBlanksAndRefusesLineBreaks();
    void prjOnFullDiskSaysWhy_data();
    void prjOnFullDiskSaysWhy();
    void prjRefusesNothingToWork();
    void prjWithoutToolWritesDirectAndLeavesNoScratch();

private:
    // The design of the golden scripts: odd characters in a folder, a
    // property value and the output path.
    std::unique_ptr<FirmwareBase::FirmwareDesign> goldenDesign();
    std::unique_ptr<FirmwareBase::FirmwareDesign> sourcesDesign(const QString& name, const QString& top = QString());
    // A design stepped to a new version and then changed: a file removed,
    // one added, options and the device changed.
    std::unique_ptr<FirmwareBase::FirmwareDesign> steppedDesign(const QString& name);
    // Lists the folders a project writer may have left in the temporary folder. Comparing the list
    // from before a call with the one from after it shows leftovers.
    QStringList scratchFolders() const;

    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_work;
    FirmwareBase::FirmwarePlugin m_plugin;
    // Appended to the folder name by the three design helpers. A test with data rows builds its
    // design again for each row, and the number gives each one a fresh folder, for example
    // "golden1" and then "golden2".
    int m_counter = 0;
};

void tst_XilinxScripts::initTestCase()
{
    // Both values are part of the expected texts: the headers must read "by Tervalon Workspace
    // v1.2". A change here breaks each comparison of a whole script.
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2"));
    // Scratch folders are counted: other tests running beside this one must not add theirs.
    QVERIFY(QDir().mkpath(m_work.filePath(QStringLiteral("tmp"))));
    // On Unix QDir::tempPath() follows TMPDIR, and scratchFolders() looks there. The folder is
    // made first because setting the variable does not create it.
    qputenv("TMPDIR", m_work.filePath(QStringLiteral("tmp")).toUtf8());
    QVERIFY(XilinxExportTest::startSession(m_session, &m_plugin));
    QVERIFY(TestSupport::loadDesignParsers());
}

std::unique_ptr<FirmwareBase::FirmwareDesign> tst_XilinxScripts::goldenDesign()
{
    // The third argument lists each file with its content, and the last names the top file. The
    // set mixes kinds on purpose: the ISE script is expected to leave out ram.ngc and top.xdc,
    // while the PlanAhead and Vivado scripts list ram.ngc and each take only their own kind of
    // constraint file. top_tb and tb_top cover a test bench marked at the end and at the start of
    // its name.
    auto design = XilinxExportTest::firmwareDesign(
        QStringLiteral("alu"), m_work.filePath(QStringLiteral("golden") + QString::number(++m_counter)),
        {{QStringLiteral("src/core.vhd"), "--"},
         {QStringLiteral("src/uart.v"), "//"},
         {QStringLiteral("src/top.vhd"), "--"},
         {QStringLiteral("src/top_tb.vhd"), "--"},
         {QStringLiteral("src/tb_top.vhd"), "--"},
         {QStringLiteral("src/my $[odd] dir/odd.vhd"), "--"},
         {QStringLiteral("src/ram.ngc"), "-"},
         {QStringLiteral("constraints/top.ucf"), "NET clk LOC = A1;"},
         {QStringLiteral("constraints/gone.ucf"), "-"},
         {QStringLiteral("constraints/top.xdc"), "-"}},
        QStringLiteral("src/top.vhd"));
    if (!design)
        return nullptr;
    design->setDesignAuthor(QStringLiteral("Ana Example"));
    // The category becomes the library name in the scripts. Files without one, such as top.vhd,
    // are expected under "work".
    fileOf(design.get(), QStringLiteral("src/core.vhd"))->setCategoryString(QStringLiteral("cores"));
    fileOf(design.get(), QStringLiteral("src/uart.v"))->setCategoryString(QStringLiteral("io::serial"));
    // Removed only from the disk, after the design was built, so the design still lists it. The
    // expected ISE and PlanAhead scripts name it all the same.
    QFile::remove(design->workingFolderPath() + QStringLiteral("/constraints/gone.ucf"));
    // Hands back the new property so that the caller can attach a shared property to it, as is
    // done for "Preferred Language". A refused property is only logged here; the comparison of the
    // whole script then shows the missing line.
    const auto option = [&](const QString& name, const QVariant& value, const QString& category) {
        QString error;
        TervalonCore::DesignProperty* property =
            design->addDesignProperty(name, value, &error, true, Core::CorvexaCategory(category));
        if (!property)
            qWarning() << error;
        return property;
    };
    option(QStringLiteral("Optimization Goal"), QStringLiteral("Speed"), QStringLiteral("ISE::Synthesize (XST)"));
    // If this value reached Tcl unescaped, [exit 3] would run as a command and end the
    // interpreter, and $x would be read as a variable that does not exist. Either way the tclsh
    // run in iseScript() would not succeed.
    option(QStringLiteral("Evil Value"), QStringLiteral("say \"hi\" $x [exit 3]"), QStringLiteral("ISE Project Settings"));
    // Carries the same name as the setting for the top module. The expected script has a single
    // "project set top" line, and it names the design's top file, not this value.
    option(QStringLiteral("top"), QStringLiteral("not_this"), QStringLiteral("ISE Project Settings"));
    // The second value is expected behind the first in the same command: project set "Preferred
    // Language" "VHDL" "second".
    Core::ObjectManager::setSharedProperty(
        option(QStringLiteral("Preferred Language"), QStringLiteral("VHDL"), QStringLiteral("ISE Project Settings")),
        QStringLiteral("Secondary Value"), QStringLiteral("second"));
    // Has no line in the expected text of iseScript(), which asks for the default export and
    // synthesis properties only. It shows that a property of another type stays out.
    option(QStringLiteral("Map Effort"), QStringLiteral("High"), QStringLiteral("Map"));
    // Gives the four lines for family, device, package and speed that iseScript() expects after
    // the ordinary options.
    XilinxManager::instance()->addTargetDeviceToDesign(design.get(), QStringLiteral("virtex6"),
                                                       QStringLiteral("xc6vcx130t"), QStringLiteral("ff1156"),
                                                       QStringLiteral("-1"), QString());
    return design;
}

// Qt Test calls this before each test function and each data row, so dialog settings stored by one
// test, as in diffActionWritesBesideTheDesign(), do not steer the next.
void tst_XilinxScripts::init()
{
    XilinxExportTest::setLocalSetting(QStringLiteral("Plugins"), QVariant());
}

std::unique_ptr<FirmwareBase::FirmwareDesign> tst_XilinxScripts::sourcesDesign(const QString& name, const QString& top)
{
    // An empty top is allowed, and it is the default. The files start out alike; the lines below
    // turn three of the sources into cases that prjDirect() expects to be left out of the list.
    auto design = XilinxExportTest::firmwareDesign(
        name, m_work.filePath(name + QString::number(++m_counter)),
        {{QStringLiteral("src/core.vhd"), "--"},
         {QStringLiteral("src/uart.v"), "//"},
         {QStringLiteral("src/top.vhd"), "--"},
         {QStringLiteral("src/gone.vhd"), "--"},
         {QStringLiteral("src/off.vhd"), "--"},
         {QStringLiteral("src/made.vhd"), "--"},
         {QStringLiteral("constraints/top.ucf"), "NET clk LOC = A1;"}},
        top);
    if (!design)
        return nullptr;
    fileOf(design.get(), QStringLiteral("src/core.vhd"))->setCategoryString(QStringLiteral("cores"));
    fileOf(design.get(), QStringLiteral("src/uart.v"))->setCategoryString(QStringLiteral("io::serial"));
    // Three different reasons to be left out of a .prj file: gone.vhd is in the design but no
    // longer on disk, off.vhd is inactive and made.vhd counts as generated. Only the missing file
    // is checked for a logged message.
    QFile::remove(design->workingFolderPath() + QStringLiteral("/src/gone.vhd"));
    design->setFileActivity(fileOf(design.get(), QStringLiteral("src/off.vhd")), false);
    fileOf(design.get(), QStringLiteral("src/made.vhd"))->setIsGenerated(true);
    return design;
}

std::unique_ptr<FirmwareBase::FirmwareDesign> tst_XilinxScripts::steppedDesign(const QString& name)
{
    // All three files are written to disk, but c.vhd leaves the design again before the version
    // step. Adding it after the step then counts as a new file, and removing b.vhd as a removed
    // one, while a.vhd stays unchanged and must not show up in the diff script.
    auto design = XilinxExportTest::firmwareDesign(
        name, m_work.filePath(name + QString::number(++m_counter)),
        {{QStringLiteral("src/a.vhd"), "--"}, {QStringLiteral("src/b.vhd"), "--"}, {QStringLiteral("src/c.vhd"), "--"}});
    if (!design)
        return nullptr;
    const QString wf = design->workingFolderPath();
    design->removeDesignFile(wf + QStringLiteral("/src/c.vhd"));
    // These properties must exist before the step, so that the later calls of
    // setDesignPropertyValue() are changes to known properties and not additions.
    const auto option = [&](const QString& name, const QString& value, const QString& category) {
        QString error;
        if (!design->addDesignProperty(name, value, &error, true, Core::CorvexaCategory(category)))
            qWarning() << error;
    };
    option(QStringLiteral("targetXilinxDevice"), QStringLiteral("xc6slx9"), QStringLiteral("Device Settings"));
    // The category is written here without the "ISE::" prefix used in goldenDesign(). Both forms
    // are expected to give the same -process "Synthesize - XST" in the script.
    option(QStringLiteral("Optimization Goal"), QStringLiteral("Speed"), QStringLiteral("Synthesize (XST)"));
    // Has no category and changes from one version to the next, yet the expected diff script has
    // no line for it. It covers a changed property that does not concern the tool.
    option(QStringLiteral("Owner"), QStringLiteral("Ana"), QString());
    // Set before the save and the step, so that it already holds when the version is stepped. The
    // callers ask the stepped design for previousVersionDiff().
    design->setDesignPropertyValue(QStringLiteral("Keep Copy Of Previous Version Design"), true);
    QString error;
    // The save comes first, and a failed save skips the step because of the short circuit. The
    // step text "first cut" returns as the "Last change" line of the diff script, and the numbers
    // 0 and 1 give the version it shows as v0.001.
    if (!design->saveDesign(&error)
        || !design->stepVersion(new TervalonCore::DesignVersionStepInfo(QStringLiteral("first cut"), QString()), 0, 1)) {
        qWarning() << "step" << error;
        return nullptr;
    }
    design->removeDesignFile(wf + QStringLiteral("/src/b.vhd"));
    design->addDesignFile(wf + QStringLiteral("/src/c.vhd"));
    // Brackets and a dollar sign in a library name: the name is used twice in the diff script, in
    // lib_vhdl and in xfile, and has to be escaped in both.
    fileOf(design.get(), QStringLiteral("src/c.vhd"))->setCategoryString(QStringLiteral("new $[lib]"));
    // The mixed case is deliberate: the script is expected to hold xc6VLX240T as stored here,
    // without a change to lower case.
    design->setDesignPropertyValue(QStringLiteral("targetXilinxDevice"), QStringLiteral("xc6VLX240T"));
    design->setDesignPropertyValue(QStringLiteral("Optimization Goal"), QStringLiteral("Area \"fast\""));
    design->setDesignPropertyValue(QStringLiteral("Owner"), QStringLiteral("Bo"));
    return design;
}

QStringList tst_XilinxScripts::scratchFolders() const
{
    // entryList() sorts by name by default, so two lists with the same folders compare as equal
    // whatever order the file system reports them in.
    return QDir(QDir::tempPath()).entryList({QStringLiteral("trv-prj-*")}, QDir::Dirs);
}

void tst_XilinxScripts::tclWords_data()
{
    // Apart from the plain and the empty row, each text holds characters that mean something to
    // Tcl. Written bare, a blank would split the word, a dollar sign or bracket would start a
    // substitution, and a line break would begin a new command. The row with closing braces would
    // end the surrounding if body early and run what follows it.
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "/home/ana/src/top.vhd";
    QTest::newRow("blanks") << "/home/ana/my designs/top level.vhd";
    QTest::newRow("quote, dollar, brackets") << "/d/\"x\"/$HOME/[exec rm -rf x]/a.vhd";
    QTest::newRow("backslashes and braces") << "C:\\work\\{a}\\b.vhd";
    QTest::newRow("line break") << "first\nputs owned";
    QTest::newRow("closes a braced body") << "}} else {exec touch PWNED} ;#";
    QTest::newRow("tab and carriage return") << "a\tb\rc";
    QTest::newRow("empty") << "";
}

void tst_XilinxScripts::tclWords()
{
    QFETCH(QString, text);
    TestSupport::TemporaryFolder folder;
    // The same word as an argument, and inside a braced body as the Quartus
    // project script holds its assignments.
    const QString word = XilinxScriptText::tclWord(text);
    // The script uses the word three times: as an argument at the top level, inside a braced if
    // body, and in a list whose length is printed. A word that falls apart gives a length other
    // than 1 or an error.
    const QString script = folder.writeFile(QStringLiteral("word.tcl"),
                                            ("set word " + word + "\nif {1} {\n   set inner " + word
                                             + "\n} else {\n   set inner none\n}\nputs -nonewline \"[llength [list "
                                             + word + "]]|$word|$inner|\"")
                                                .toUtf8());
    bool ok = false;
    const QString output = XilinxExportTest::evaluateInTclsh(script, QString(), &ok);
    QVERIFY2(ok, qPrintable(output));
    // The bars mark where each text ends, so that lost blanks or characters show. For the empty
    // text the expected output is "1|||": one word, and nothing between the bars.
    QCOMPARE(output, QStringLiteral("1|") + text + QLatin1Char('|') + text + QLatin1Char('|'));
}

void tst_XilinxScripts::iseScript()
{
    auto design = goldenDesign();
    QVERIFY(design);
    const QString wf = design->workingFolderPath();
    // Quotes, a dollar sign and a blank in the folder name put the header's "Execution command" to
    // the test as well, since the script quotes its own path there. Windows does not allow double
    // quotes in a folder name.
    const QString output = wf + QStringLiteral("/scripts/\"quoted\" $out/alu_ise.tcl");
    QDir().mkpath(QFileInfo(output).path());
    XilinxIseScriptWriter writer;
    QVERIFY(writer.writeScript(output, design.get(), TervalonCore::ItemFiles | TervalonCore::ItemProperties,
                               XilinxManager::XilinxPropertyTypes(XilinxManager::PropertiesDefaultExport
                                                                  | XilinxManager::PropertiesSynthesis),
                               XilinxExportContext::ParserOptions(0x08)));
    // The temporary path is not under the test's control. Only a dollar sign in it is escaped
    // here, to match the text the writer is expected to produce for that path.
    const QString w = QString(wf).replace(QLatin1Char('$'), QLatin1String("\\$"));
    // Files are grouped by library, with one "lib_vhdl new" before the first file of each, and the
    // test benches come last with the Simulation view. The form of arg() with several arguments
    // replaces all markers in one pass, so a percent sign in the path is not taken for a marker.
    const QString expected = QStringLiteral(
        "#\n"
        "# Created for Xilinx ISE by Tervalon Workspace v1.2\n"
        "# Execution command: source \"%1/scripts/\\\"quoted\\\" \\$out/alu_ise.tcl\"\n"
        "# Author: Ana Example\n"
        "# Design: alu v%2\n"
        "# Last change: None recorded\n"
        "#\n"
        "\n# ------------------------------\n# Design Files\n# ------------------------------\n"
        "lib_vhdl new \"cores\"\n"
        "xfile add \"%1/src/core.vhd\" -lib_vhdl \"cores\" -view \"All\"\n"
        "lib_vhdl new \"io::serial\"\n"
        "xfile add \"%1/src/uart.v\" -lib_vhdl \"io::serial\" -view \"All\"\n"
        "lib_vhdl new \"work\"\n"
        "xfile add \"%1/src/top.vhd\" -lib_vhdl \"work\" -view \"All\"\n"
        "xfile add \"%1/src/my \\$\\[odd\\] dir/odd.vhd\" -lib_vhdl \"work\" -view \"All\"\n"
        "xfile add \"%1/src/top_tb.vhd\" -lib_vhdl \"work\" -view \"Simulation\"\n"
        "xfile add \"%1/src/tb_top.vhd\" -lib_vhdl \"work\" -view \"Simulation\"\n"
        "# ------------------------------\n# Constraint Files\n# ------------------------------\n"
        "xfile add \"%1/constraints/top.ucf\" -view \"Implementation\"\n"
        "xfile add \"%1/constraints/gone.ucf\" -view \"Implementation\"\n"
        "# ------------------------------\n# Implementation Options\n# ------------------------------\n"
        "project set \"Optimization Goal\" \"Speed\" -process \"Synthesize - XST\"\n"
        "project set \"Evil Value\" \"say \\\"hi\\\" \\$x \\[exit 3\\]\"\n"
        "project set \"Preferred Language\" \"VHDL\" \"second\"\n"
        "project set family \"virtex6\"\n"
        "project set device \"xc6vcx130t\"\n"
        "project set package \"ff1156\"\n"
        "project set speed \"-1\"\n"
        "project set \"Cores Search Directories\" \"\" -process \"Synthesize - XST\"\n"
        "project set \"Macro Search Path\" \"\" -process \"Translate\"\n"
        "project set top_level_module_type \"HDL\"\n"
        "project set top \"top\"\n")
                                 .arg(w, design->versionString(QStringLiteral(".")));
    const QString text = XilinxExportTest::readGenerated(output);
    if (text != expected)
        qWarning().noquote() << text;
    QCOMPARE(text, expected);
    // Writing the script also adds it to the design, so that it is listed there like the other
    // files.
    QVERIFY(design->hasFileAtPath(output));

    // Read back by Tcl, every path and value is one word as written.
    bool ok = false;
    // The stubs stand in for the ISE commands, which plain tclsh does not know, and print each
    // call as a Tcl list. Braces therefore appear only around words that need them: {Evil Value},
    // but work and All bare.
    const QString calls = XilinxExportTest::evaluateInTclsh(
        output, XilinxExportTest::recordingStubs({QStringLiteral("xfile"), QStringLiteral("lib_vhdl"),
                                                  QStringLiteral("project")}),
        &ok);
    QVERIFY2(ok, qPrintable(calls));
    QStringList lines = calls.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(lines.contains(QStringLiteral("xfile add {%1/src/my $[odd] dir/odd.vhd} -lib_vhdl work -view All").arg(wf)));
    QVERIFY(lines.contains(QStringLiteral("project set {Evil Value} {say \"hi\" $x [exit 3]}")));
    QVERIFY(lines.contains(QStringLiteral("project set top top")));
    // Counts the whole script: 3 calls of lib_vhdl, 8 of xfile for six sources and two constraint
    // files, and 11 of project. A value that broke out of its word and formed another recorded
    // call would change the number.
    QCOMPARE(lines.size(), 22);
}

void tst_XilinxScripts::iseScriptSectionsByChoice_data()
{
    // The flags are kept as plain integers, because a column of the flag types would have to be
    // known to the meta type system. The test converts them back when it calls the writer.
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("types");
    QTest::addColumn<bool>("files");
    QTest::addColumn<bool>("options");
    QTest::newRow("nothing") << 0 << 0 << false << false;
    QTest::newRow("files only") << 0x01 << 0 << true << false;
    // Together with the next row this shows that either one is enough for the options section: the
    // properties item without a type, or a type without the item.
    QTest::newRow("properties item without types") << 0x02 << 0 << false << true;
    QTest::newRow("types without properties item") << 0 << 2 << false << true;
}

void tst_XilinxScripts::iseScriptSectionsByChoice()
{
    QFETCH(int, items);
    QFETCH(int, types);
    QFETCH(bool, files);
    QFETCH(bool, options);
    auto design = sourcesDesign(QStringLiteral("choice"));
    QVERIFY(design);
    const QString output = design->workingFolderPath() + QStringLiteral("/choice.tcl");
    XilinxIseScriptWriter writer;
    QVERIFY(writer.writeScript(output, design.get(), TervalonCore::DesignItems(items),
                               XilinxManager::XilinxPropertyTypes(types), XilinxExportContext::ParserOptions()));
    const QString text = XilinxExportTest::readGenerated(output);
    QCOMPARE(text.contains(QLatin1String("# Design Files")), files);
    QCOMPARE(text.contains(QLatin1String("# Implementation Options")), options);
    // With neither section chosen the file is still written and consists of the header alone,
    // closed by its last "#" line.
    if (!files && !options)
        QVERIFY(text.endsWith(QLatin1String("None recorded\n#\n")));
}

void tst_XilinxScripts::iseScriptRelativeAndCustomPaths()
{
    auto design = sourcesDesign(QStringLiteral("paths"));
    QVERIFY(design);
    const QString output = design->workingFolderPath() + QStringLiteral("/scripts/paths.tcl");
    XilinxIseScriptWriter writer;
    // Asks for the section directly, without writing a file; output only gives the folder that the
    // paths start from. From scripts/paths.tcl the file src/core.vhd becomes ../src/core.vhd.
    const QString relative =
        writer.designFilesSection(design.get(), output, XilinxExportContext::ParserOptions(0x200));
    // The leading line break ties the match to the start of a line, so the command cannot be found
    // inside a comment or another word.
    QVERIFY2(relative.contains(QLatin1String("\nxfile add \"../src/core.vhd\" -lib_vhdl \"cores\"")), qPrintable(relative));
    QVERIFY(relative.contains(QLatin1String("\nxfile add \"../constraints/top.ucf\" -view \"Implementation\"")));
    // A null design gives a message in place of the section. Its last 27 characters are exactly ":
    // Invalid design reference.", so the function name in front of them is left unchecked; the
    // next comparison covers the whole message.
    QCOMPARE(writer.designFilesSection(nullptr, output, XilinxExportContext::ParserOptions()).right(27),
             QStringLiteral(": Invalid design reference."));
    QCOMPARE(writer.propertiesSection(nullptr, XilinxManager::PropertiesNone, XilinxExportContext::ParserOptions()),
             QStringLiteral("parseDesignPropertiesToIseTclScript(): Invalid design reference."));
}

void tst_XilinxScripts::toolScripts_data()
{
    // The tool is stored as an integer and turned back into the enum in the test. The constraint
    // column holds all the lines expected after the "Constraint Files" heading.
    QTest::addColumn<int>("tool");
    QTest::addColumn<QString>("toolName");
    QTest::addColumn<QString>("constraint");
    // A missing constraint file is still listed.
    QTest::newRow("PlanAhead") << int(XilinxToolScriptWriter::PlanAhead) << "PlanAhead"
                               << "add_files [list \"../constraints/top.ucf\"] -fileset [get_property constrset [current_run]]\n"
                                  "set_property target_constrs_file \"../constraints/top.ucf\" [current_fileset -constrset]\n"
                                  "add_files [list \"../constraints/gone.ucf\"] -fileset [get_property constrset [current_run]]";
    // Both rows use the same design; here only top.xdc is expected, and neither of the two .ucf
    // files.
    QTest::newRow("Vivado") << int(XilinxToolScriptWriter::Vivado) << "Vivado"
                            << "add_files [list \"../constraints/top.xdc\"] -fileset [get_property constrset [current_run]]\n"
                               "set_property target_constrs_file \"../constraints/top.xdc\" [current_fileset -constrset]";
}

void tst_XilinxScripts::toolScripts()
{
    QFETCH(int, tool);
    QFETCH(QString, toolName);
    QFETCH(QString, constraint);
    auto design = goldenDesign();
    QVERIFY(design);
    const QString wf = design->workingFolderPath();
    const QString output = wf + QStringLiteral("/scripts/add files.tcl");
    QDir().mkpath(wf + QStringLiteral("/scripts"));
    QFile old(output);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Fills the destination with more bytes than the script has. If the writer did not cut off the
    // old content, the rest of the x characters would follow the new text and the comparison would
    // fail.
    old.write(QByteArray(10000, 'x'));
    old.close();
    const XilinxToolScriptWriter writer{XilinxToolScriptWriter::Tool(tool)};
    QVERIFY(writer.write(output, design.get(), TervalonCore::ItemFiles, XilinxManager::PropertiesNone,
                         XilinxExportContext::ParserOptions(0x200)));
    // Each source is added first and then gets its type and library through $hdlfile, so the three
    // lines belong together and must keep their order. ram.ngc has only the add_files line. The
    // test benches go to the sim_1 file set.
    const QString expected = QStringLiteral(
        "#\n"
        "# Created for Xilinx %3 by Tervalon Workspace v1.2\n"
        "# Execution command: source \"%1/scripts/add files.tcl\"\n"
        "# Author: Ana Example\n"
        "# Design: alu v%2\n"
        "# Last change: None recorded\n"
        "#\n"
        "# ------------------------------\n# Design Files\n# ------------------------------\n"
        "set srcset [get_property srcset [current_run -impl]]\n"
        "set hdlfile [add_files [list \"../src/core.vhd\"]]\n"
        "set_property file_type VHDL $hdlfile\n"
        "set_property library \"cores\" $hdlfile\n"
        "set hdlfile [add_files [list \"../src/uart.v\"]]\n"
        "set_property file_type Verilog $hdlfile\n"
        "set_property library \"io::serial\" $hdlfile\n"
        "set hdlfile [add_files [list \"../src/top.vhd\"]]\n"
        "set_property file_type VHDL $hdlfile\n"
        "set_property library \"work\" $hdlfile\n"
        "set hdlfile [add_files [list \"../src/my \\$\\[odd\\] dir/odd.vhd\"]]\n"
        "set_property file_type VHDL $hdlfile\n"
        "set_property library \"work\" $hdlfile\n"
        "set hdlfile [add_files -fileset sim_1 [list \"../src/top_tb.vhd\"]]\n"
        "set_property file_type VHDL $hdlfile\n"
        "set_property library \"work\" $hdlfile\n"
        "set hdlfile [add_files -fileset sim_1 [list \"../src/tb_top.vhd\"]]\n"
        "set_property file_type VHDL $hdlfile\n"
        "set_property library \"work\" $hdlfile\n"
        "set hdlfile [add_files [list \"../src/ram.ngc\"]]\n"
        "# ------------------------------\n# Constraint Files\n# ------------------------------\n"
        "%4\n")
                                 .arg(wf, design->versionString(QStringLiteral(".")), toolName, constraint);
    QString text = XilinxExportTest::readGenerated(output);
    if (text != expected)
        qWarning().noquote() << text;
    QCOMPARE(text, expected);

    bool ok = false;
    // The script uses the results of get_property, current_run and current_fileset inside other
    // commands, so these stubs return a fixed word and are not recorded. The cd comes first
    // because the script's paths are relative to its own folder.
    const QString calls = XilinxExportTest::evaluateInTclsh(
        output,
        XilinxExportTest::recordingStubs({QStringLiteral("add_files"), QStringLiteral("set_property")})
            + QStringLiteral("proc get_property args { return prop }\nproc current_run args { return run }\n"
                             "proc current_fileset args { return fileset }\ncd {%1/scripts}\n")
                  .arg(wf),
        &ok);
    QVERIFY2(ok, qPrintable(calls));
    // The double braces are right: the script passes a list with one element, the element needs
    // braces for its blank and brackets, and the recorded call puts braces around the list. A path
    // without such characters, as in the next check, prints bare.
    QVERIFY2(calls.contains(QStringLiteral("add_files {{../src/my $[odd] dir/odd.vhd}}\n")), qPrintable(calls));
    // Testbenches go to the simulation sources only.
    QVERIFY2(calls.contains(QStringLiteral("add_files -fileset sim_1 ../src/tb_top.vhd\n")), qPrintable(calls));
}

void tst_XilinxScripts::toolScriptWithoutFiles()
{
    auto design = sourcesDesign(QStringLiteral("bare"));
    QVERIFY(design);
    XilinxToolScriptWriter writer(XilinxToolScriptWriter::Vivado);
    const QString text = writer.scriptText(design->workingFolderPath() + QStringLiteral("/bare.tcl"), design.get(),
                                           TervalonCore::DesignItems(), XilinxExportContext::ParserOptions());
    // The header has seven lines, which makes six line breaks, as scriptText() ends without one.
    // Any section line added to it would raise the count.
    QCOMPARE(text.count(QLatin1Char('\n')), 6);
    QVERIFY(text.endsWith(QLatin1String("None recorded\n#")));
}

void tst_XilinxScripts::diffScript()
{
    auto design = steppedDesign(QStringLiteral("step"));
    QVERIFY(design);
    const QString wf = design->workingFolderPath();
    // previousVersionDiff() returns a plain pointer that the caller has to delete, hence the
    // unique_ptr.
    std::unique_ptr<TervalonCore::DesignDiff> diff(design->previousVersionDiff(TervalonCore::AllDesignItems));
    QVERIFY(diff);
    XilinxDiffOptions options;
    options.destination = wf + QStringLiteral("/scripts/step_ise_diff.tcl");
    options.items = TervalonCore::ItemFiles | TervalonCore::ItemProperties;
    // Only differences appear: b.vhd removed, c.vhd added, and the two changed options that
    // concern the tool. The unchanged a.vhd and the property without a category are missing. The
    // author is empty because steppedDesign() sets none, and the text ends without a line break.
    const QString expected = QStringLiteral(
        "#\n"
        "# Created for Xilinx ISE by Tervalon Workspace v1.2\n"
        "# Execution command: source \"%1/scripts/step_ise_diff.tcl\"\n"
        "# Author: \n"
        "# Design: step v0.001\n"
        "# Last change: first cut\n"
        "#\n"
        "\n# Removed Design Files:\n#\n"
        "xfile remove \"%1/src/b.vhd\"\n"
        "#\n# Added Design Files:\n#\n"
        "lib_vhdl new \"new \\$\\[lib\\]\"\n"
        "xfile add \"%1/src/c.vhd\" -lib_vhdl \"new \\$\\[lib\\]\"\n"
        "# ------------------------------\n# Implementation Options\n# ------------------------------\n"
        "project set \"Optimization Goal\" \"Area \\\"fast\\\"\" -process \"Synthesize - XST\"\n"
        "project set device \"xc6VLX240T\"")
                                 .arg(wf);
    const QString text = XilinxDiffScriptWriter::scriptText(design.get(), diff.get(), options);
    if (text != expected)
        qWarning().noquote() << text;
    QCOMPARE(text, expected);

    // The custom repository path applies to files stored relative to a root.
    options.useCustomRepositoryPath = true;
    // The blank shows that the path still arrives as one quoted word.
    options.customRepositoryPath = QStringLiteral("/fw repo");
    const TervalonCore::DesignFile* added = fileOf(design.get(), QStringLiteral("src/c.vhd"));
    const QString custom = XilinxDiffScriptWriter::scriptText(design.get(), diff.get(), options);
    // Which path is expected depends on how the design stores the file: with no root it keeps its
    // absolute path even though the custom path is switched on, otherwise the custom path takes
    // the place of the root.
    const QString path = added->relativeToPath().isEmpty() ? added->actualFilePath()
                                                             : QStringLiteral("/fw repo/") + added->filePath();
    QVERIFY2(custom.contains(QStringLiteral("\nxfile add \"%1\" -lib_vhdl").arg(path)), qPrintable(custom));

    // Only properties: no file sections.
    options.items = TervalonCore::ItemProperties;
    // The same diff with the file changes still in it: the choice of items alone decides that no
    // xfile command is written.
    QVERIFY(!XilinxDiffScriptWriter::scriptText(design.get(), diff.get(), options).contains(QLatin1String("xfile")));

    // Evaluated by Tcl with stubs: values arrive as single words.
    options.items = TervalonCore::ItemFiles | TervalonCore::ItemProperties;
    // Switched off again, so that the script written to disk has the ordinary paths.
    options.useCustomRepositoryPath = false;
    QVERIFY(XilinxDiffScriptWriter::write(design.get(), diff.get(), options));
    bool ok = false;
    const QString calls = XilinxExportTest::evaluateInTclsh(
        options.destination,
        XilinxExportTest::recordingStubs({QStringLiteral("xfile"), QStringLiteral("lib_vhdl"), QStringLiteral("project")}),
        &ok);
    QVERIFY2(ok, qPrintable(calls));
    // The check is on the end of the output, so nothing may follow these two calls. The quotes
    // around "fast" arrive as part of the value, without the backslashes of the script.
    QVERIFY2(calls.endsWith(QStringLiteral("project set {Optimization Goal} {Area \"fast\"} -process {Synthesize - XST}\n"
                                           "project set device xc6VLX240T\n")),
             qPrintable(calls));
    QVERIFY(design->hasFileAtPath(options.destination));
}

void tst_XilinxScripts::diffActionWithoutPreviousVersion()
{
    auto design = sourcesDesign(QStringLiteral("noprevious"));
    QVERIFY(design);
    // run() takes no arguments and finds its design through the manager. The pointer is cleared
    // again before the first check, because a failing check returns at once and the design is
    // deleted at the end of this function; the manager would keep a pointer to a deleted object.
    TervalonCore::DesignManager::instance()->setCurrentVersionStepDesign(design.get());
    TestSupport::LogRecorder log;
    XilinxDiffScriptWriter::run();
    TervalonCore::DesignManager::instance()->setCurrentVersionStepDesign(nullptr);
    // The design was never stepped, so there is nothing to compare it with; the action says so in
    // the log and names the design.
    QVERIFY2(log.messages().contains(
                 QStringLiteral("Diff script generation aborted for design \"noprevious\". No changes are necessary.")),
             qPrintable(log.messages().join('\n')));
}

void tst_XilinxScripts::diffActionWritesBesideTheDesign()
{
    auto design = steppedDesign(QStringLiteral("action"));
    QVERIFY(design);
    // The three follow-up choices of the dialog are switched off, so that the run does not open
    // the folder or the script or touch the clipboard.
    XilinxExportTest::setLocalSetting(QStringLiteral("Plugins/Xilinx ISE Integration/Diff Dialog/diff_check_open_output_path"), false);
    XilinxExportTest::setLocalSetting(QStringLiteral("Plugins/Xilinx ISE Integration/Diff Dialog/diff_check_open_output_file"), false);
    XilinxExportTest::setLocalSetting(QStringLiteral("Plugins/Xilinx ISE Integration/Diff Dialog/diff_check_copy_to_clipboard"), false);
    TervalonCore::DesignManager::instance()->setCurrentVersionStepDesign(design.get());
    XilinxDiffScriptWriter::run();
    TervalonCore::DesignManager::instance()->setCurrentVersionStepDesign(nullptr);
    // Without a screen the dialog's stored choices and proposed destination hold.
    const QString destination = DiffParserOptionsDialog::defaultDestination(design.get());
    QVERIFY(readText(destination).contains(QLatin1String("\nxfile remove ")));
    QVERIFY(design->hasFileAtPath(destination));
}

void tst_XilinxScripts::diffScriptNeverWritesThroughALink_data()
{
    // The target is a file name in a folder outside the design. "notes.txt" exists there, while
    // "new.tcl" does not, so the last row makes a link that leads to nothing.
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("answer"); // to the question of an existing output; NoButton: none asked
    QTest::newRow("link to a file, replaced") << "notes.txt" << int(QMessageBox::Yes);
    QTest::newRow("link to a file, kept") << "notes.txt" << int(QMessageBox::No);
    QTest::newRow("link to a free name") << "new.tcl" << int(QMessageBox::NoButton);
}

// The script's destination is a link to a file elsewhere (or to a free name
// there): the file elsewhere stays as it was, and a script written takes the
// link's place and says so.
void tst_XilinxScripts::diffScriptNeverWritesThroughALink()
{
    QFETCH(QString, target);
    QFETCH(int, answer);
    auto design = steppedDesign(QStringLiteral("linked"));
    QVERIFY(design);
    std::unique_ptr<TervalonCore::DesignDiff> diff(design->previousVersionDiff(TervalonCore::AllDesignItems));
    QVERIFY(diff);
    TestSupport::TemporaryFolder elsewhere;
    const QString notes = elsewhere.writeFile(QStringLiteral("notes.txt"), "the user's notes\n");
    const QString linked = elsewhere.filePath(target);
    XilinxDiffOptions options;
    options.destination = design->workingFolderPath() + QStringLiteral("/linked_ise_diff.tcl");
    options.items = TervalonCore::ItemFiles | TervalonCore::ItemProperties;
    // QFile::link() takes the target first and the name of the link second. Here the script's
    // destination becomes the link.
    QVERIFY(QFile::link(linked, options.destination));

    TestSupport::ScriptedAnswers answers;
    // An answer is prepared only where a question is expected. For the free name none is given,
    // and the count of records below makes sure that none was asked.
    if (answer != QMessageBox::NoButton)
        answers.answerButton(QMessageBox::StandardButton(answer));
    TestSupport::LogRecorder log;
    const bool written = XilinxDiffScriptWriter::write(design.get(), diff.get(), options);
    // Only the answer No stops the writing. With Yes, and also without a question, the script is
    // written.
    QCOMPARE(written, answer != QMessageBox::No);
    QCOMPARE(answers.records().size(), answer == QMessageBox::NoButton ? 0 : 1);

    QCOMPARE(TestSupport::readFile(notes), QByteArray("the user's notes\n"));
    // For the link to a free name this is the decisive check: a write through the link would have
    // created new.tcl beside the notes.
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files), QStringList{"notes.txt"});
    // A written script is a plain file in the place of the link; after a refusal the link is still
    // there.
    QCOMPARE(QFileInfo(options.destination).isSymLink(), !written);
    // %2 occurs twice, and arg() fills both places with the link's target.
    const QString note = QStringLiteral("Replaced the symbolic link %1 (to %2) by the new file; %2 stays as it was.")
                             .arg(options.destination, linked);
    QCOMPARE(log.messages().contains(note), written);
    if (written)
        QVERIFY(readText(options.destination).contains(QLatin1String("\nxfile remove ")));
}

void tst_XilinxScripts::prjDirect()
{
    auto design = sourcesDesign(QStringLiteral("direct"));
    QVERIFY(design);
    const QString wf = design->workingFolderPath();
    const QString output = wf + QStringLiteral("/out/direct.prj");
    QDir().mkpath(wf + QStringLiteral("/out"));
    XilinxPrjWriter writer;
    // A failing QVERIFY in the lambda leaves only the lambda: the failure is recorded, and the
    // test goes on to the checks below.
    const QStringList messages = TestSupport::loggedMessages([&]() {
        QVERIFY(writer.write(output, design.get(), QString(), XilinxExportContext::ParserOptions(0x08 | 0x10)));
    });
    QVERIFY2(messages.join('\n').contains(
                 QStringLiteral("The file %1/src/gone.vhd is left out of the .prj file: it does not exist.").arg(wf)),
             qPrintable(messages.join('\n')));
    // Verilog keeps its keyword, an uncategorised file goes to "work", the
    // missing, inactive and generated files and the test benches are left out.
    QCOMPARE(XilinxExportTest::readGenerated(output),
             QStringLiteral("\nvhdl cores %1/src/core.vhd\nverilog io::serial %1/src/uart.v\nvhdl work %1/src/top.vhd\n")
                 .arg(wf));
    // Beyond writing the text, the writer adds the file to the design, marks it as a generated
    // item and adds the folder it lies in.
    TervalonCore::DesignFile* added = design->hasFileAtPath(output);
    QVERIFY(added);
    QVERIFY(Core::ObjectManager::getSharedProperty(added, QStringLiteral("Generated Item")).value().toBool());
    QVERIFY(design->hasFolderAtPath(wf + QStringLiteral("/out")));
    // The direct text has no line break at its end; the file adds one. Apart from that both must
    // be the same.
    QCOMPARE(XilinxPrjWriter::directText(design.get(), QString()) + QLatin1Char('\n'),
             XilinxExportTest::readGenerated(output));
}

void tst_XilinxScripts::prjWithoutSourcesIsNotWritten()
{
    // The only file is a text document, so the design holds files but no source that a .prj list
    // could take.
    auto design = XilinxExportTest::firmwareDesign(QStringLiteral("empty"), m_work.filePath(QStringLiteral("empty")),
                                                   {{QStringLiteral("doc/readme.txt"), "-"}});
    QVERIFY(design);
    const QString output = design->workingFolderPath() + QStringLiteral("/empty.prj");
    XilinxPrjWriter writer;
    QVERIFY(!writer.write(output, design.get(), QString(), XilinxExportContext::ParserOptions(0x08 | 0x10)));
    // No empty file is left that would import as nothing.
    QVERIFY(!QFileInfo::exists(output));
    QVERIFY(!design->hasFileAtPath(output));
    // The folder is added also when the file does not count as written.
    QVERIFY(design->hasFolderAtPath(design->workingFolderPath()));
}

// A path with a blank is written quoted, as the reader takes it back; a
// path with a line break cannot be listed: it is left out, and the writer
// says which, while the rest of the list is written.
void tst_XilinxScripts::prjQuotesBlanksAndRefusesLineBreaks()
{
    auto design = XilinxExportTest::firmwareDesign(QStringLiteral("blanks"), m_work.filePath(QStringLiteral("blanks")),
                                                   {{QStringLiteral("src/my core.vhd"), "--"}});
    QVERIFY(design);
    const QString wf = design->workingFolderPath();
    const QString output = wf + QStringLiteral("/blanks.prj");
    XilinxPrjWriter writer;
    QVERIFY(writer.write(output, design.get()));
    // Only the path is put in quotes, not the library, and a path without a blank is written bare,
    // as in prjDirect().
    QCOMPARE(XilinxExportTest::readGenerated(output), QStringLiteral("\nvhdl work \"%1/src/my core.vhd\"\n").arg(wf));

    for (const char* name : {"src/two\nlines.vhd", "src/carriage\rreturn.vhd"}) {
        const QString path = wf + QLatin1Char('/') + QLatin1String(name);
        // The design's folder is "blanks" in the work folder, so this is the same file as path. It
        // really exists on disk: otherwise it would be left out as missing, and the test would say
        // nothing about line breaks.
        m_work.writeFile(QStringLiteral("blanks/") + QLatin1String(name), "--");
        QVERIFY(design->addDesignFile(path));
        const QString listed = wf + QStringLiteral("/listed.prj");
        // write() still succeeds, since leaving out one file does not spoil the rest of the list.
        const QStringList messages = TestSupport::loggedMessages([&]() { QVERIFY(writer.write(listed, design.get())); });
        QVERIFY2(messages.join('\n').contains(QStringLiteral("The file %1 is left out of the .prj file").arg(path)),
                 qPrintable(messages.join('\n')));
        QCOMPARE(XilinxExportTest::readGenerated(listed),
                 QStringLiteral("\nvhdl work \"%1/src/my core.vhd\"\n").arg(wf));
        // Taken out again, so that the next round has only its own odd file and the message can
        // come from no other.
        QVERIFY(design->removeDesignFile(path));
    }
}

// A list that cannot be written answers with the system's reason, not with
// the launch of a tool it could do without, and leaves no file behind: also
// when the disk fills up in the middle of the list, a write that stops short.
void tst_XilinxScripts::prjOnFullDiskSaysWhy_data()
{
    // With 0 the first byte already finds no room; with 4096 the write starts and stops partway.
    QTest::addColumn<int>("left"); // bytes the disk keeps free
    QTest::newRow("disk full") << 0;
    QTest::newRow("disk full in the middle of the list") << 4096;
}

void tst_XilinxScripts::prjOnFullDiskSaysWhy()
{
    QFETCH(int, left);
    // Sources enough for a list longer than what the disk keeps free.
    QList<TestSupport::DesignFileContent> sources{{QStringLiteral("src/top.vhd"), "--"}};
    // Together with top.vhd this makes 101 entries. A little over 40 bytes per entry, full path
    // included, is enough to go beyond 4096 bytes.
    for (int i = 0; i < 100; ++i)
        sources.append({QStringLiteral("src/unit_%1.vhd").arg(i), "--"});
    // The number of free bytes is part of the name, so the two rows use different folders:
    // fullprj0 and fullprj4096.
    const QString name = QStringLiteral("fullprj") + QString::number(left);
    auto design = XilinxExportTest::firmwareDesign(name, m_work.filePath(name), sources, QStringLiteral("src/top.vhd"));
    QVERIFY(design);
    TestSupport::FullDisk disk;
    QVERIFY(disk.isValid());
    // Only the output lies on the full disk. The sources are in the work folder, so reading the
    // design is not affected.
    const QString out = disk.filePath(QStringLiteral("top.prj"));
    QVERIFY(disk.fill(left));
    // Goes through the parser and not the writer directly, because lastParseErrors() is what the
    // check below reads.
    Plugins::XilinxParser parser;
    const bool written = parser.parseDesignToFile(design.get(), out, QStringLiteral("Xilinx Project Script"),
                                                  TervalonCore::ItemFiles,
                                                  TervalonCore::Interfaces::IDesignParser::DesignParserOption(0x1),
                                                  nullptr);
    // The reason is taken while the disk is still held, and only then is the disk released and the
    // result checked.
    const QString reason = disk.reason();
    disk.release();
    QVERIFY(!written);
    const QString errors = parser.lastParseErrors().join(QLatin1Char(' '));
    // The system's reason must be among the errors, and the name of the tool must not: a message
    // about xtclsh would hide the real cause.
    QVERIFY2(errors.contains(reason) && !errors.contains(QLatin1String("xtclsh")), qPrintable(errors));
    QVERIFY(!QFileInfo::exists(out));
}

void tst_XilinxScripts::prjRefusesNothingToWork()
{
    auto design = sourcesDesign(QStringLiteral("refuse"));
    QVERIFY(design);
    XilinxPrjWriter writer;
    // An empty output path and a null design are both refused by the return value alone, and the
    // check below expects that nothing is logged for either.
    const QStringList messages = TestSupport::loggedMessages([&]() {
        QVERIFY(!writer.write(QString(), design.get()));
        QVERIFY(!writer.write(m_work.filePath(QStringLiteral("x.prj")), nullptr));
    });
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
    QVERIFY(!QFile::exists(m_work.filePath(QStringLiteral("x.prj"))));
}

void tst_XilinxScripts::prjWithoutToolWritesDirectAndLeavesNoScratch()
{
    // The only use of sourcesDesign() that names a top file. The environment asked for below is
    // not set up, and the writer is still expected to produce the list by itself.
    auto design = sourcesDesign(QStringLiteral("notool"), QStringLiteral("src/top.vhd"));
    QVERIFY(design);
    const QString wf = design->workingFolderPath();
    // The working folder's own "temp" is the user's.
    const QString keep = wf + QStringLiteral("/temp/keep.txt");
    QDir().mkpath(wf + QStringLiteral("/temp"));
    QFile file(keep);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Taken before the call, so that only folders left by this call make a difference.
    const QStringList before = scratchFolders();
    const QString output = wf + QStringLiteral("/notool.prj");
    XilinxPrjWriter writer;
    QVERIFY(writer.write(output, design.get(), QStringLiteral("No Such Environment")));
    // The start of the text is the same as in the direct list, which shows that the sources were
    // listed without the tool.
    QVERIFY(readText(output).startsWith(QStringLiteral("\nvhdl cores ")));
    QVERIFY(QFile::exists(keep));
    QCOMPARE(scratchFolders(), before);
}

// Supplies the main function for this test class. The moc file is included after the class because
// a class with Q_OBJECT declared in a .cpp file needs its generated code compiled in the same
// file.
TRV_TEST_MAIN(tst_XilinxScripts)
#include "tst_xilinxscripts.moc"
