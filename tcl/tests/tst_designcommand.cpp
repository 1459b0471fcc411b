/*
 * Runs the "design" Tcl command on real designs and checks its answers against the design object,
 * the design manager and the files on disk. Before each test a fresh temporary folder is made and
 * a design named Top is opened in it and made active; afterwards the designs are closed and then
 * the folder is removed. Tests that need another kind of design close Top and open their own
 * through openDesign. What was written is judged by reading a copy of the file back as a second
 * design. The manager runs in command-line style, except where one row plays the workbench's part.
 */
#include "commandfixture.h"

#include <commands.h>
#include <commandsmanager.h>

#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/filelocker.h>
#include <corvexacore/ifactoryprovider.h>
#include <corvexacore/instancefactoryinfo.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/safefilewriter.h>
#include <corvexagui/corvexaapplication.h>
#include <testsupport/designfixture.h>
#include <testsupport/fulldisk.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QPointer>
#include <QScopeGuard>
#include <QSettings>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using namespace TclScripting;
using TervalonCore::DesignManager;
using TervalonCore::Interfaces::IDesign;

namespace {

using CommandFixture::Evaluation;
using CommandFixture::eval;

// A Tcl word that evaluates to exactly the text.
QString braced(const QString& text)
{
    // Adds the braces without escaping anything, so the text must have balanced braces and must
    // not end in a backslash. Blanks, quotes, dollar signs and brackets inside reach the command
    // unchanged.
    return QLatin1Char('{') + text + QLatin1Char('}');
}

using CommandFixture::closeEveryDesign;

// The structure is registered once under this id in initTestCase, and openDesign gives the same id
// to the designs it makes.
const char kStructureId[] = "tcl.design";
// The usage text opens with the name of the active design, so this start fits only while that
// design is still called Top.
const char kUsageStart[] = "Performs actions on design \"Top\".\nUsage: design args\n";

} // namespace

// The "design" command on a real design made by the design factory, opened
// in the design manager and written by the standard design parser.
class tst_DesignCommand : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void withoutActiveDesign_data();
    void withoutActiveDesign();
    void answers_data();
    void answers();
    void setTakesWholeWordsAndReadsBack_data();
    void setTakesWholeWordsAndReadsBack();
    void readOnlyAndBusyStates();
    void saveWritesTheDesignFile();
    void clearedValueIsClearedInTheFile_data();
    void clearedValueIsClearedInTheFile();
    void failedSaveIsAnError();
    void fullDiskKeepsTheDesignFile();
    void closeSavesChangesFirst();
    void closeRefusesToDropUnsavableChanges();
    void renamedDesignIsSavedAtClose_data();
    void renamedDesignIsSavedAtClose();
    void cleanRemovesGeneratedItems();
    void cleanKeepsItemsOutsideTheWorkingFolder();
    void assignPhysicalWorkingFolder();

private:
    // With physical set to false the design gets no working folder at all, which makes it one that
    // cannot be saved. An empty folder means a folder named after the design inside m_files.
    IDesign* openDesign(const QString& name, bool physical = true, const QString& folder = QString());
    IDesign* readBack(const QString& path);

    // Serves as the application's session path for the whole run, whereas m_files is replaced for
    // each test.
    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    // Turns null by itself when the design object is deleted, which is how tests see that a close
    // really let go of the design. It holds the QObject side, so tests cast back to IDesign to use
    // it.
    QPointer<QObject> m_design;
};

void tst_DesignCommand::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    DesignManager* manager = DesignManager::instance();
    // The temporary QSettings object writes its value out when it is destroyed at the end of the
    // statement, so the setting is in the file before the first design is opened.
    QSettings(manager->localSettingsPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
    // In this style there is nobody to ask, so a close has to save or refuse on its own. The test
    // of the renamed design switches to the graphical style for one row and must switch back.
    manager->setExecutionStyle(DesignManager::CommandLineExecution);
    QVERIFY(TestSupport::loadDesignParsers());
    QVERIFY(TestSupport::registerStructure(QLatin1String(kStructureId)));
    // The whole table is registered, not just "design": the tests also use "designs", "properties"
    // and "quit".
    for (const CommandEntry& command : applicationCommands())
        commandsManager::getInstance()->registerFunction(command.name, command.procedure,
                                                         command.description);
}

void tst_DesignCommand::init()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    m_design = openDesign(QStringLiteral("Top"))->objectBase();
}

void tst_DesignCommand::cleanup()
{
    // The designs go first because their files and working folders lie in the folder that is
    // removed next.
    closeEveryDesign();
    m_files.reset();
}

// A design from the design factory, opened and made the active one.
IDesign* tst_DesignCommand::openDesign(const QString& name, bool physical, const QString& folder)
{
    const QString factory = QStringLiteral("Design Factory");
    Core::Interfaces::IFactoryProvider* provider =
        Core::CorvexaCoreApplication::objectManager()->factoryReference(factory);
    // A missing factory, or an object that is no design, gives a null pointer, which the tests
    // that call this directly check before they go on.
    if (!provider)
        return nullptr;
    QObject* object =
        provider->createInstance(Core::InstanceFactoryInfo(factory, QStringLiteral("Custom Design")));
    auto* design = qobject_cast<IDesign*>(object);
    if (!design)
        return nullptr;
    // These values make up the design id: vendor, library, name and version in small letters, with
    // the second version number padded to three digits. Acme, Lib, Top and 1, 2 give
    // "acme.lib.top.1.002". They are set before the design is added, because the manager is then
    // asked to activate it by that id.
    design->setDesignName(name);
    design->setDesignStructureID(QLatin1String(kStructureId));
    design->setVersion(1, 2);
    design->setDesignVendor(QStringLiteral("Acme"));
    design->setDesignLibrary(QStringLiteral("Lib"));
    // The folder is set after the name, and the second argument asks for the folder to be made on
    // disk; assignPhysicalWorkingFolder passes false there and finds no folder afterwards.
    if (physical)
        design->setWorkingFolderPath(folder.isEmpty() ? m_files->filePath(name) : folder, true,
                                     IDesign::UseFolderAsIs, false);
    DesignManager* manager = DesignManager::instance();
    manager->addDesign(design, true);
    manager->setActiveDesign(design->designId());
    return design;
}

// The design a file holds, read by the standard parser from a copy (the
// parser hands out the open design for its own file); the caller deletes it.
IDesign* tst_DesignCommand::readBack(const QString& path)
{
    const QString copy = m_files->filePath(QStringLiteral("read back/copy.tvd.xml"));
    QDir().mkpath(QFileInfo(copy).path());
    // QFile::copy does not overwrite, so the copy of an earlier call in the same test has to go
    // first.
    QFile::remove(copy);
    if (!QFile::copy(path, copy))
        return nullptr;
    IDesign* design = DesignManager::instance()->parseDesignFromFile(copy);
    // Takes the lock off the copy after parsing, so that a second call in the same test finds the
    // same path unlocked again.
    Core::FileLocker(QStringLiteral("tvd.xml.lck")).unlockFile(copy);
    return design;
}

void tst_DesignCommand::withoutActiveDesign_data()
{
    QTest::addColumn<QString>("line");
    // The active design is looked for before the sub-command is: even the bare word and an unknown
    // sub-command get "No active design" here, though with a design open they answer with the
    // usage text.
    QTest::newRow("command word alone") << QStringLiteral("design");
    QTest::newRow("get") << QStringLiteral("design get name");
    QTest::newRow("close") << QStringLiteral("design close");
    QTest::newRow("unknown") << QStringLiteral("design frobnicate");
}

void tst_DesignCommand::withoutActiveDesign()
{
    QFETCH(QString, line);
    // init() has already opened Top, so it has to be closed to reach the state under test.
    closeEveryDesign();
    const Evaluation evaluation = eval(line);
    QCOMPARE(evaluation.code, TCL_ERROR);
    QCOMPARE(evaluation.result, QStringLiteral("No active design"));
}

void tst_DesignCommand::answers_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("result"); // "usage" for the usage text

    const QString usage = QStringLiteral("usage");
    // The bare word asks for the usage text and succeeds. The same text comes with TCL_ERROR when
    // a word was not understood, so the code is what tells help from refusal. Sub-commands are
    // matched with their case, as the GET row shows.
    QTest::newRow("command word alone") << "design" << TCL_OK << usage;
    QTest::newRow("unknown sub-command") << "design frobnicate" << TCL_ERROR << usage;
    QTest::newRow("sub-command in another case") << "design GET name" << TCL_ERROR << usage;

    QTest::newRow("get name") << "design get name" << TCL_OK << "Top";
    // The id shows the names in small letters, while the rows for name, vendor and library give
    // them back as they were set.
    QTest::newRow("get id") << "design get id" << TCL_OK << "acme.lib.top.1.002";
    QTest::newRow("get version") << "design get version" << TCL_OK << "1.002";
    QTest::newRow("get vendor") << "design get vendor" << TCL_OK << "Acme";
    QTest::newRow("get library") << "design get library" << TCL_OK << "Lib";
    QTest::newRow("get busy") << "design get busy" << TCL_OK << "false";
    QTest::newRow("get read_only") << "design get read_only" << TCL_OK << "false";
    // Two keys give the usage text with TCL_OK, no key at all gives it with TCL_ERROR. Scripts may
    // depend on either code, so both are pinned down.
    QTest::newRow("get with two keys") << "design get name id" << TCL_OK << usage;
    QTest::newRow("get without key") << "design get" << TCL_ERROR << usage;
    QTest::newRow("get unknown key") << "design get colour" << TCL_ERROR << usage;

    // A missing key is reported like a missing value, with an empty name between the quotes.
    QTest::newRow("set without key")
        << "design set" << TCL_ERROR << "You did not provide a new value for \"\"";
    QTest::newRow("set without value")
        << "design set description" << TCL_ERROR
        << "You did not provide a new value for \"description\"";
    QTest::newRow("set unknown key") << "design set colour red" << TCL_ERROR << usage;
    QTest::newRow("set name with a blank")
        << "design set name {my design}" << TCL_ERROR
        << "Design name \"my design\" is not valid: a design name is 1 to 255 characters long and holds no "
           "white space (no blanks, tabs or line breaks).";
    // 250 letters pass the limit of 255 characters and hold no blank, so the name gets as far as
    // the second limit, 200 bytes in UTF-8. Each n is one byte, hence the 250 in the message,
    // which quotes the first 40 letters and three dots.
    QTest::newRow("set name too long for a file name")
        << QStringLiteral("design set name ") + QString(250, QLatin1Char('n')) << TCL_ERROR
        << QStringLiteral("Design name \"%1...\" is too long: it takes 250 bytes in UTF-8, and a design name may take "
                          "at most 200, so that the files named after the design fit the file system's limit of 255 "
                          "bytes per file name.")
               .arg(QString(40, QLatin1Char('n')));
    // The states take the words true and false in whatever case and nothing else; "yes" and "1",
    // which Tcl would accept, are refused with the name of the state in the message.
    QTest::newRow("set read_only yes")
        << "design set read_only yes" << TCL_ERROR
        << "New read only state's value is specified using \"true\" or \"false\" (Case Insensitive)";
    QTest::newRow("set busy 1")
        << "design set busy 1" << TCL_ERROR
        << "New busy state's value is specified using \"true\" or \"false\" (Case Insensitive)";

    QTest::newRow("proc_cycle alone") << "design proc_cycle" << TCL_OK << usage;
    // The capital letter shows that the argument's case does not matter here, unlike that of the
    // sub-command itself.
    QTest::newRow("proc_cycle Start")
        << "design proc_cycle Start" << TCL_OK << "Started processing cycle on design on active design";
    QTest::newRow("proc_cycle later")
        << "design proc_cycle later" << TCL_ERROR
        << "Start/stop processing cycles using \"start\" or \"end\" (Case Insensitive)";

    QTest::newRow("clean maybe")
        << "design clean maybe" << TCL_ERROR
        << "Specifying if generated files from all versions must be cleaned is specified using \"true\" "
           "or \"false\" (Case Insensitive)";
    // Finding nothing to delete is a success. %wfp is a mark for the working folder, whose path is
    // known only once the test runs.
    QTest::newRow("clean with nothing generated")
        << "design clean true" << TCL_OK << "No items found to clean up in path:  %wfp\n";
}

void tst_DesignCommand::answers()
{
    QFETCH(QString, line);
    QFETCH(int, code);
    QFETCH(QString, result);
    const Evaluation evaluation = eval(line);
    QCOMPARE(evaluation.code, code);
    if (result == QLatin1String("usage")) {
        // The start is compared separately because it names the design; the two lines it covers
        // are then skipped and the list of sub-commands is checked at its first, second and last
        // line.
        QVERIFY2(evaluation.result.startsWith(QLatin1String(kUsageStart)), qPrintable(evaluation.result));
        // Keys in UTF-16 order, padded to the longest key plus one.
        const QStringList lines = evaluation.result.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        QCOMPARE(lines.first(), QStringLiteral("clean all_versions          - Cleans all generated items in "
                                               "a design for the current, or all versions."));
        QVERIFY(lines.at(1).startsWith(QLatin1String("close                       - Closes the active design, "
                                                      "saving any unsaved changes.")));
        QVERIFY(lines.last().startsWith(QLatin1String("set vendor new_value")));
    } else {
        // The path is asked from the design and put in place of the mark. Results without the mark
        // pass through unchanged.
        const QString wfp = qobject_cast<IDesign*>(m_design.data())->workingFolderPath();
        QCOMPARE(evaluation.result, QString(result).replace(QLatin1String("%wfp"), wfp));
    }
    // A refusal changes nothing.
    if (code == TCL_ERROR) {
        auto* design = qobject_cast<IDesign*>(m_design.data());
        QCOMPARE(design->designName(), QStringLiteral("Top"));
        QVERIFY(!design->isReadOnly());
        QVERIFY(!design->isBusy());
    }
}

void tst_DesignCommand::setTakesWholeWordsAndReadsBack_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("name with non-ASCII letters") << "name" << QStringLiteral("T\u00f8p_\u00e9t\u00e9");
    // Without the braces Tcl would try to run "not" as a command and read a variable called
    // nothing. The value has to arrive, and come back, as plain text.
    QTest::newRow("description with blanks and braces")
        << "description" << QStringLiteral("na\u00efve \"quoted\" [not run] $nothing");
    QTest::newRow("vendor") << "vendor" << QStringLiteral("Ostr\u00e9l");
    QTest::newRow("library") << "library" << QStringLiteral("dsp");
    QTest::newRow("author") << "author" << QStringLiteral("Zo\u00eb \u0141ukasz");
}

void tst_DesignCommand::setTakesWholeWordsAndReadsBack()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    // Both texts are filled in by one arg call, so a percent sign with a digit in the value would
    // not be taken for a place to fill.
    const Evaluation set = eval(QStringLiteral("design set %1 %2").arg(key, braced(value)));
    QCOMPARE(set.code, TCL_OK);
    QCOMPARE(set.result, QStringLiteral("Successfully changed \"%1\" on active design").arg(key));
    // The row for the name renames the active design, and this get must still find it: the design
    // stays active under its new name and id.
    const Evaluation get = eval(QStringLiteral("design get ") + key);
    QCOMPARE(get.code, TCL_OK);
    QCOMPARE(get.result, value);
}

void tst_DesignCommand::readOnlyAndBusyStates()
{
    auto* design = qobject_cast<IDesign*>(m_design.data());
    QCOMPARE(eval(QStringLiteral("design set read_only TRUE")).code, TCL_OK);
    QVERIFY(design->isReadOnly());
    QCOMPARE(eval(QStringLiteral("design get read_only")).result, QStringLiteral("true"));
    // A read-only design must still accept this one change, or a script could not undo its own
    // set.
    QCOMPARE(eval(QStringLiteral("design set read_only false")).code, TCL_OK);
    QVERIFY(!design->isReadOnly());

    // Busy requests nest.
    QCOMPARE(eval(QStringLiteral("design set busy true")).code, TCL_OK);
    QCOMPARE(eval(QStringLiteral("design set busy True")).code, TCL_OK);
    QCOMPARE(eval(QStringLiteral("design set busy false")).code, TCL_OK);
    // Two requests and one release leave one request standing, so the design is still busy; the
    // fourth command releases it. A script must therefore pair each true with a false.
    QVERIFY(design->isBusy());
    QCOMPARE(eval(QStringLiteral("design get busy")).result, QStringLiteral("true"));
    QCOMPARE(eval(QStringLiteral("design set busy FALSE")).code, TCL_OK);
    QVERIFY(!design->isBusy());
}

void tst_DesignCommand::saveWritesTheDesignFile()
{
    QCOMPARE(eval(QStringLiteral("design set description {first words}")).code, TCL_OK);
    const Evaluation saved = eval(QStringLiteral("design save"));
    QCOMPARE(saved.code, TCL_OK);
    // The design's own file lies in its working folder and is named after the design with the
    // ending .tvd.xml.
    const QString own = m_files->filePath(QStringLiteral("Top/Top.tvd.xml"));
    QCOMPARE(saved.result, QStringLiteral("Successfully saved design to file \"%1\"").arg(own));
    {
        IDesign* read = readBack(own);
        QVERIFY(read);
        // The parsed design belongs to the caller. It is deleted at the end of this block, before
        // the next readBack replaces the copy it was read from.
        std::unique_ptr<QObject> copy(read->objectBase());
        QCOMPARE(read->designDescription(), QStringLiteral("first words"));
    }

    // A file name with blanks and non-ASCII letters is written where it says.
    const QString other = m_files->filePath(QStringLiteral("copies/d\u00e9j\u00e0 vu.tvd.xml"));
    QVERIFY(QDir().mkpath(QFileInfo(other).path()));
    // With a file name the command writes there instead of to the design's own file, and its
    // answer is worded differently: "parsed" in place of "saved".
    const Evaluation written = eval(QStringLiteral("design save ") + braced(other));
    QCOMPARE(written.code, TCL_OK);
    QCOMPARE(written.result, QStringLiteral("Successfully parsed design to file \"%1\"").arg(other));
    QVERIFY(QFileInfo::exists(other));
    {
        IDesign* read = readBack(other);
        QVERIFY(read);
        std::unique_ptr<QObject> copy(read->objectBase());
        QCOMPARE(read->designDescription(), QStringLiteral("first words"));
    }

    // Two names save to the design's own file.
    QCOMPARE(eval(QStringLiteral("design save a.tvd.xml b.tvd.xml")).result,
             QStringLiteral("Successfully saved design to file \"%1\"").arg(own));
    QVERIFY(!QFileInfo::exists(QStringLiteral("a.tvd.xml")));

    // A refusal carries the parser's reason of this save, never an earlier one.
    const struct
    {
        // In the reasons below, %1 stands for the path and an asterisk for a stretch of text that
        // the test leaves open, such as the name of the parser.
        QString path;
        QString reason;
    } refusals[] = {
        {m_files->filePath(QStringLiteral("no/such/folder.tvd.xml")),
         QStringLiteral("Failed to open design input file: %1 (the folder * it is to be written into does not exist)")},
        {m_files->filePath(QStringLiteral("no/such/folder.tds.xml")), QStringLiteral("Output file type not supported by *. "
                                                                                     "File name: %1, File type*")},
    };
    // The two refusals follow one another with different reasons, so a message left over from the
    // first would show up in the second.
    for (const auto& refusal : refusals) {
        const Evaluation refused = eval(QStringLiteral("design save ") + braced(refusal.path));
        QCOMPARE(refused.code, TCL_ERROR);
        const QString expected = QStringLiteral("Failed to parse design to file \"%1\": ").arg(refusal.path)
            + refusal.reason.arg(refusal.path);
        // Builds a pattern from the expected text: it is split at the asterisks, the pieces are
        // escaped and then joined with ".*". "supported by *. File" thus becomes "supported by
        // .*\. File", where the dot is a real dot. The pattern is anchored, so extra text before
        // or after fails too.
        QStringList pieces = expected.split(QLatin1Char('*'));
        for (QString& piece : pieces)
            piece = QRegularExpression::escape(piece);
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(pieces.join(QLatin1String(".*"))));
        QVERIFY2(pattern.match(refused.result).hasMatch(), qPrintable(refused.result));
    }
}

void tst_DesignCommand::clearedValueIsClearedInTheFile_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("description") << "description";
    QTest::newRow("author") << "author";
    QTest::newRow("vendor") << "vendor";
    QTest::newRow("library") << "library";
    // The blank in this key is what sends the test through the "properties" command; the other
    // keys are fields of the design itself.
    QTest::newRow("a design property of the user's") << "Review Notes";
}

// A value the user empties is empty in the design file too, and stays empty
// when the design is read again.
void tst_DesignCommand::clearedValueIsClearedInTheFile()
{
    QFETCH(QString, key);
    const bool own_property = key.contains(QLatin1Char(' '));
    const auto set = [&](const QString& value) {
        // The value is always set in braces, so an empty one is still a word of the command.
        // Without them the line would end after the key, which "design set" refuses as a missing
        // value.
        return own_property ? eval(QStringLiteral("properties set {%1} QString {%2}").arg(key, value))
                            : eval(QStringLiteral("design set %1 {%2}").arg(key, value));
    };
    QCOMPARE(set(QStringLiteral("Words Before")).code, TCL_OK);
    QCOMPARE(eval(QStringLiteral("design save")).code, TCL_OK);
    const QString file = qobject_cast<IDesign*>(m_design.data())->designFilePath();
    // Shows that the words did reach the file, since their absence after the second save would
    // prove nothing otherwise.
    QVERIFY(TestSupport::readFile(file).contains("Words Before"));
    QCOMPARE(set(QString()).code, TCL_OK);
    QCOMPARE(eval(QStringLiteral("design save")).code, TCL_OK);
    QVERIFY2(!TestSupport::readFile(file).contains("Words Before"), TestSupport::readFile(file).constData());
    IDesign* read = readBack(file);
    QVERIFY(read);
    std::unique_ptr<QObject> copy(read->objectBase());
    const QMap<QString, QString> values{{QStringLiteral("description"), read->designDescription()},
                                        {QStringLiteral("author"), read->designAuthor()},
                                        {QStringLiteral("vendor"), read->designVendor()},
                                        {QStringLiteral("library"), read->designLibrary()}};
    if (own_property) {
        // Emptying a property of the user's does not remove it: it must still be there after
        // reading, with an empty value.
        QVERIFY(read->containsDesignProperty(key));
        QCOMPARE(read->getDesignPropertyValue(key).toString(), QString());
    } else {
        QCOMPARE(values.value(key), QString());
    }
}

void tst_DesignCommand::failedSaveIsAnError()
{
    closeEveryDesign();
    // This design has no working folder, so there is no place for its file and the save has to
    // fail.
    QVERIFY(openDesign(QStringLiteral("Loose"), false));
    const Evaluation evaluation = eval(QStringLiteral("design save"));
    QCOMPARE(evaluation.code, TCL_ERROR);
    QVERIFY2(evaluation.result.startsWith(QLatin1String("Failed to save design to file \"")),
             qPrintable(evaluation.result));
    QVERIFY(evaluation.result.contains(QLatin1String("Error: ")));
    // An answer that ends right after "Error: " would be a failure without its reason.
    QVERIFY(!evaluation.result.endsWith(QLatin1String("Error: ")));
}

void tst_DesignCommand::fullDiskKeepsTheDesignFile()
{
    // A new design's file is small: its content reaches the disk only at the
    // last flush, which once failed unnoticed and left the file empty behind
    // "Successfully saved".
    closeEveryDesign();
    TestSupport::FullDisk disk;
    QVERIFY(disk.isValid());
    IDesign* design = openDesign(QStringLiteral("Small"), true, disk.filePath(QStringLiteral("Small")));
    QVERIFY(design);
    // Kept as text because the id is still needed after the design has been closed and its object
    // may be gone.
    const QString id = design->designId();
    QCOMPARE(eval(QStringLiteral("design save")).code, TCL_OK);
    const QString file = design->designFilePath();
    const QByteArray saved = TestSupport::readFile(file);
    // The limit keeps the case described at the top of this test: a larger file would send part of
    // its content to the disk before the last flush and fail earlier, on another path.
    QVERIFY(!saved.isEmpty() && saved.size() < 16 * 1024);
    // Hidden files are listed too, so that a temporary file left beside the design file by a
    // failed save would be noticed in the comparison further down.
    const QStringList entries = QDir(QFileInfo(file).path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(eval(QStringLiteral("design set description {not on disk yet}")).code, TCL_OK);

    QVERIFY(disk.fill());
    const QString reason = disk.reason();
    const Evaluation save = eval(QStringLiteral("design save"));
    QCOMPARE(save.code, TCL_ERROR);
    QVERIFY2(save.result.startsWith(QStringLiteral("Failed to save design to file \"%1\". Error: ").arg(file))
                 && save.result.contains(reason),
             qPrintable(save.result));
    // Closing saves first, so it meets the same full disk. It must then fail for the same reason
    // and leave the design open.
    const Evaluation close = eval(QStringLiteral("design close"));
    QCOMPARE(close.code, TCL_ERROR);
    QVERIFY2(close.result.contains(reason), qPrintable(close.result));
    // Closing by id and quitting say why, and point to the way out that
    // keeps the working folder and its sources.
    bool quitted = false;
    // Records whether the program would have ended. It refers to a local variable and is therefore
    // removed again after the loop.
    setQuitHandler([&quitted](int) { quitted = true; });
    for (const QString& line : {QStringLiteral("designs close ") + id, QStringLiteral("quit")}) {
        const Evaluation refused = eval(line);
        QCOMPARE(refused.code, TCL_ERROR);
        QVERIFY2(refused.result.contains(reason), qPrintable(refused.result));
        QVERIFY2(refused.result.contains(QStringLiteral("designs set_active \"%1\"; design close discard").arg(id)),
                 qPrintable(refused.result));
        // The message must not suggest deleting the working folder, since that would take the
        // user's sources along with the unsaved change.
        QVERIFY2(!refused.result.contains(QLatin1String("delete_wf")), qPrintable(refused.result));
    }
    setQuitHandler(QuitHandler());
    QVERIFY(!quitted);
    disk.release();

    // The failed saves must not have touched the file: same bytes as after the good save, and the
    // same entries in its folder. The design stays open and modified, so nothing the user entered
    // is lost.
    QCOMPARE(TestSupport::readFile(file), saved);
    QCOMPARE(QDir(QFileInfo(file).path()).entryList(QDir::Files | QDir::Hidden), entries);
    QVERIFY(DesignManager::instance()->openDesignIds().contains(id));
    QVERIFY(design->isModified());

    // With room again the same design saves what it held.
    QCOMPARE(eval(QStringLiteral("design save")).code, TCL_OK);
    QVERIFY(TestSupport::readFile(file).contains("not on disk yet"));

    // The advice, followed word for word on the full disk, closes the design
    // unsaved and leaves its working folder, its sources and its file alone.
    const QString source = disk.filePath(QStringLiteral("Small/top.vhd"));
    QVERIFY(Core::SafeFileWriter::writeFile(source, "entity top is end;\n"));
    QVERIFY(design->addDesignFile(source, QString(), nullptr, true, QString(), true));
    QCOMPARE(eval(QStringLiteral("design save")).code, TCL_OK);
    const QByteArray kept = TestSupport::readFile(file);
    // Gives the design a change that is not in the file, so that quitting on the full disk has
    // something it cannot save.
    QCOMPARE(eval(QStringLiteral("design set description {dropped}")).code, TCL_OK);
    QVERIFY(disk.fill());
    setQuitHandler([&quitted](int) { quitted = true; });
    const Evaluation refused = eval(QStringLiteral("quit"));
    setQuitHandler(QuitHandler());
    // The text after "keep its files: " is a script in itself. The mark is 16 characters long, so
    // the script starts at from + 16; indexOf gives -1 when the mark is missing, which the next
    // check catches.
    const qsizetype from = refused.result.indexOf(QLatin1String("keep its files: "));
    QVERIFY2(refused.code == TCL_ERROR && from > 0, qPrintable(refused.result));
    // The advice is evaluated exactly as printed: it makes the design active by its id and then
    // closes it without saving.
    const Evaluation followed = eval(refused.result.mid(from + 16));
    disk.release();
    QCOMPARE(followed.code, TCL_OK);
    QVERIFY(!quitted);
    QVERIFY(!DesignManager::instance()->openDesignIds().contains(id));
    // Equal to the bytes of the last good save, so the description "dropped" was given up and not
    // half written.
    QCOMPARE(TestSupport::readFile(file), kept);
    QCOMPARE(TestSupport::readFile(source), QByteArray("entity top is end;\n"));
    // Comes before the end of the function, where the disk object goes, so that no design is left
    // open on it.
    closeEveryDesign();
}

void tst_DesignCommand::closeSavesChangesFirst()
{
    const QString id = QStringLiteral("acme.lib.top.1.002");
    // Saved first so that the change that follows is the one thing that makes the design modified.
    QCOMPARE(eval(QStringLiteral("design save")).code, TCL_OK);
    QCOMPARE(eval(QStringLiteral("design set description {kept on close}")).code, TCL_OK);
    QVERIFY(qobject_cast<IDesign*>(m_design.data())->isModified());

    const Evaluation closed = eval(QStringLiteral("design close"));
    QCOMPARE(closed.code, TCL_OK);
    QCOMPARE(closed.result, QStringLiteral("Successfully closed design \"%1\"").arg(id));
    QVERIFY(!DesignManager::instance()->openDesignIds().contains(id));
    // Qt carries out deferred deletions from its event loop, which does not run between these
    // lines. Sending the posted events by hand lets the closed design be deleted now, and m_design
    // turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_design);

    // The path is put together from the folder because the design object can no longer be asked
    // for it.
    IDesign* read = readBack(m_files->filePath(QStringLiteral("Top/Top.tvd.xml")));
    QVERIFY(read);
    std::unique_ptr<QObject> copy(read->objectBase());
    QCOMPARE(read->designDescription(), QStringLiteral("kept on close"));
}

void tst_DesignCommand::renamedDesignIsSavedAtClose_data()
{
    QTest::addColumn<bool>("byMenu"); // Design > Close in the workbench, or "design close"
    QTest::newRow("Design > Close, Save") << true;
    QTest::newRow("design close") << false;
}

// "design set name" renames the open design: the design file still names
// the old name, so the design is modified, and closing it saves the new
// name (after asking, where there is somebody to ask) rather than dropping
// it. The same name again changes nothing.
void tst_DesignCommand::renamedDesignIsSavedAtClose()
{
    QFETCH(bool, byMenu);
    auto* design = qobject_cast<IDesign*>(m_design.data());
    QCOMPARE(eval(QStringLiteral("design save")).code, TCL_OK);
    // Taken before the renaming and read again after the close: the new name is expected inside
    // this same file, which keeps its old file name.
    const QString file = design->designFilePath();
    // Setting the name it already has must not mark the design as modified, or each such line in a
    // script would cause a save at close.
    QCOMPARE(eval(QStringLiteral("design set name Top")).code, TCL_OK);
    QVERIFY(!design->isModified());

    const Evaluation renamed = eval(QStringLiteral("design set name Beta2"));
    QCOMPARE(renamed.code, TCL_OK);
    QCOMPARE(renamed.result, QStringLiteral("Successfully changed \"name\" on active design"));
    QVERIFY(design->isModified());
    if (byMenu) {
        // What Design > Close does with a design that is not read-only.
        DesignManager::instance()->setExecutionStyle(DesignManager::GraphicalExecution);
        // Puts the command-line style back on every way out of this block, including a failed
        // check that returns early; the other tests count on that style.
        const auto back = qScopeGuard(
            [] { DesignManager::instance()->setExecutionStyle(DesignManager::CommandLineExecution); });
        TestSupport::ScriptedAnswers answers;
        // The answer is set up before the close, because the question comes while closeDesign is
        // still running and there is no user to press a button.
        answers.answerButton(QMessageBox::Save);
        QString error;
        QVERIFY2(design->closeDesign(true, false, true, &error), qPrintable(error));
        // One question is expected and no other, and its text must already carry the new name.
        QCOMPARE(answers.askedTitles(), QStringList(QStringLiteral("Save Design?")));
        QCOMPARE(answers.records().constFirst().question.text,
                 QStringLiteral("Design \"Beta2\" has been modified."));
    } else {
        QCOMPARE(eval(QStringLiteral("design close")).code, TCL_OK);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_design);
    IDesign* read = readBack(file);
    QVERIFY(read);
    std::unique_ptr<QObject> copy(read->objectBase());
    QCOMPARE(read->designName(), QStringLiteral("Beta2"));
}

void tst_DesignCommand::closeRefusesToDropUnsavableChanges()
{
    // A design without a folder on disk cannot be saved: closing it would
    // lose it, so the command refuses until told to discard.
    closeEveryDesign();
    // Opened without a working folder, so there is nowhere to save it.
    IDesign* design = openDesign(QStringLiteral("Loose"), false);
    QVERIFY(design);
    const QString id = design->designId();
    const Evaluation refused = eval(QStringLiteral("design close"));
    QCOMPARE(refused.code, TCL_ERROR);
    // The refusal names the design by its id and ends with the way out; the design must still be
    // open afterwards.
    QVERIFY2(refused.result.startsWith(QStringLiteral("Design \"%1\" was not closed").arg(id)),
             qPrintable(refused.result));
    QVERIFY(refused.result.endsWith(QLatin1String("Use \"design close discard\" to close it without saving.")));
    QVERIFY(DesignManager::instance()->openDesignIds().contains(id));

    // With "discard" the close skips the save that failed above and succeeds, although the design
    // was never written.
    const Evaluation discarded = eval(QStringLiteral("design close discard"));
    QCOMPARE(discarded.code, TCL_OK);
    QCOMPARE(discarded.result, QStringLiteral("Successfully closed design \"%1\"").arg(id));
    QVERIFY(!DesignManager::instance()->openDesignIds().contains(id));
}

void tst_DesignCommand::cleanRemovesGeneratedItems()
{
    auto* design = qobject_cast<IDesign*>(m_design.data());
    // Makes a small file below the working folder and adds it to the design. If the path is
    // already a folder, nothing is written and the folder itself is added, which the stuck item
    // below uses. A version is noted only when one is given.
    const auto addFile = [&](const QString& relative, bool generated, const QString& version) {
        const QString path = m_files->filePath(QStringLiteral("Top/") + relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!QFileInfo(path).isDir() && file.open(QIODevice::WriteOnly))
            file.write("x");
        file.close();
        QString error;
        TervalonCore::DesignFile* item = design->addDesignFile(path, QString(), &error);
        // A refused file is only reported here, as a lambda cannot fail the test by returning; the
        // count of three files after the calls shows whether they were taken.
        if (!item)
            qWarning() << error;
        else {
            item->setIsGenerated(generated);
            if (!version.isEmpty())
                item->setVersionAssociation(version);
        }
        return path;
    };
    const QString current = addFile(QStringLiteral("out/top.bit"), true, QString());
    // The design is at version 1.002, so an item marked 1.001 belongs to an earlier version.
    const QString previous = addFile(QStringLiteral("out/old.bit"), true, QStringLiteral("1.001"));
    const QString source = addFile(QStringLiteral("src/top.vhd"), false, QString());
    QCOMPARE(design->designFileCount(), 3);

    // "false" limits the clean to the current version. Of the three files top.bit is generated and
    // carries no other version, so one item is deleted; old.bit waits for the run with TRUE, and
    // the source is not generated at all.
    const Evaluation current_only = eval(QStringLiteral("design clean false"));
    QCOMPARE(current_only.code, TCL_OK);
    QCOMPARE(current_only.result,
             QStringLiteral("Successfully cleaned up design \"Top\" (1 item(s) were deleted from your PC)\n"));
    QVERIFY(!QFileInfo::exists(current));
    // Both the file on disk and the design's reference to it have to go, or the design would list
    // a file that no longer exists.
    QVERIFY(!design->hasFileAtPath(current));
    QVERIFY(design->hasFileAtPath(previous));
    QVERIFY(!design->isBusy());

    QCOMPARE(eval(QStringLiteral("design clean TRUE")).code, TCL_OK);
    QVERIFY(!QFileInfo::exists(previous));
    QVERIFY(QFileInfo::exists(source));
    QVERIFY(design->hasFileAtPath(source));

    // An item that stays on disk keeps its reference and fails the command.
    const QString stuck = m_files->filePath(QStringLiteral("Top/out/stuck.bit"));
    // A folder with something in it cannot be removed the way a single file is, which gives an
    // item that fails to be deleted without changing permissions.
    QVERIFY(QDir().mkpath(stuck + QStringLiteral("/inside")));
    addFile(QStringLiteral("out/stuck.bit"), true, QString());
    const QString gone = addFile(QStringLiteral("out/gone.bit"), true, QString());
    const Evaluation partly = eval(QStringLiteral("design clean"));
    // One failure makes the whole command an error, yet the other item is still deleted and
    // counted: the clean goes on past what it cannot remove.
    QCOMPARE(partly.code, TCL_ERROR);
    QCOMPARE(partly.result,
             QStringLiteral("The following items could not be deleted on your hard drive:\n%1\n"
                            "Successfully clean up design \"Top\" (1 item(s) were deleted from your PC)\n")
                 .arg(stuck));
    QVERIFY(design->hasFileAtPath(stuck));
    QVERIFY(!design->hasFileAtPath(gone));
}

// Whatever the design marks as generated, a clean deletes inside the working
// folder only (whole path components, links not followed); the rest stays,
// referenced, and is named in the answer.
void tst_DesignCommand::cleanKeepsItemsOutsideTheWorkingFolder()
{
    auto* design = qobject_cast<IDesign*>(m_design.data());
    // Paths are relative to m_files, the parent of the working folder Top, so the test can place
    // files inside and beside it.
    const auto write = [&](const QString& relative) {
        return m_files->writeFile(relative, "x");
    };
    const auto addGenerated = [&](const QString& path) {
        QString error;
        TervalonCore::DesignFile* item = design->addDesignFile(path, QString(), &error);
        if (item)
            item->setIsGenerated(true);
        return item != nullptr;
    };
    const QString inside = write(QStringLiteral("Top/out/top.bit"));
    const QString absolute = write(QStringLiteral("elsewhere/abs.bit"));
    // The name Top-old starts with the letters of Top, so comparing paths as plain text would take
    // this file for one inside the working folder.
    const QString sibling = write(QStringLiteral("Top-old/rel.bit"));
    // The same file by another road: the text of the path starts with the working folder, but the
    // two dots lead out of it.
    const QString dotDot = m_files->filePath(QStringLiteral("Top/../Top-old/rel.bit"));
    write(QStringLiteral("linked/gen.bit"));
    // The target is relative to the link's own place in Top, so "../linked" means the folder
    // beside Top. A file reached through linkdir seems to lie inside and in fact lies outside.
    QVERIFY(QFile::link(QStringLiteral("../linked"), m_files->filePath(QStringLiteral("Top/linkdir"))));
    const QString throughLink = m_files->filePath(QStringLiteral("Top/linkdir/gen.bit"));
    const QString linkItem = m_files->filePath(QStringLiteral("Top/abs-link.bit"));
    // Here the item itself is a link inside the working folder, and just its target is elsewhere.
    // Deleting the item must remove the link and leave the target.
    QVERIFY(QFile::link(absolute, linkItem));
    const QString unrelated = write(QStringLiteral("Top/notes.txt"));
    // Five items are marked as generated: inside and linkItem are to be deleted, which makes the 2
    // in the answer, and the other three are to be kept. notes.txt is not added to the design at
    // all.
    for (const QString& path : {inside, absolute, dotDot, throughLink, linkItem})
        QVERIFY2(addGenerated(path), qPrintable(path));

    const Evaluation cleaned = eval(QStringLiteral("design clean"));
    // Keeping items outside the folder is not a failure, in contrast to an item that could not be
    // deleted.
    QCOMPARE(cleaned.code, TCL_OK);
    QVERIFY(!QFileInfo::exists(inside));
    // isSymLink looks at the link itself, while exists() follows it and would answer for the
    // target.
    QVERIFY(!QFileInfo(linkItem).isSymLink()); // the link went, not what it points to
    for (const QString& kept : {absolute, sibling, m_files->filePath(QStringLiteral("linked/gen.bit")), unrelated})
        QVERIFY2(QFileInfo::exists(kept), qPrintable(kept + QLatin1Char('\n') + cleaned.result));
    QVERIFY2(cleaned.result.startsWith(QStringLiteral("The following items were kept: they lie outside the "
                                                      "working folder of the design:\n")),
             qPrintable(cleaned.result));
    QVERIFY(cleaned.result.contains(absolute));
    // Only the end of the path is compared, so it does not matter whether the answer spells the
    // way through the two dots or not.
    QVERIFY(cleaned.result.contains(QStringLiteral("Top-old/rel.bit")));
    QVERIFY(cleaned.result.contains(throughLink));
    QVERIFY(cleaned.result.contains(QStringLiteral("(2 item(s) were deleted from your PC)")));
    QVERIFY(design->hasFileAtPath(absolute));
    QVERIFY(design->hasFileAtPath(throughLink));
    QVERIFY(!design->hasFileAtPath(inside));
}

void tst_DesignCommand::assignPhysicalWorkingFolder()
{
    closeEveryDesign();
    IDesign* design = openDesign(QStringLiteral("Later"), false);
    QVERIFY(design);
    const QString folder = m_files->filePath(QStringLiteral("later folder"));
    // Here the path is set without making the folder, which the next line confirms. That is the
    // state the command is meant for: a design that knows its folder but does not have it on disk
    // yet.
    QVERIFY(design->setWorkingFolderPath(folder, false, IDesign::UseFolderAsIs, false));
    QVERIFY(!QFileInfo::exists(folder));
    const Evaluation assigned = eval(QStringLiteral("design assign_physical_wfp"));
    QCOMPARE(assigned.code, TCL_OK);
    QCOMPARE(assigned.result, QStringLiteral("Successfully assigned physical working folder to active design."));
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(eval(QStringLiteral("design get wfp")).result, folder);

    closeEveryDesign();
    // This design has no path at all, so there is nothing to create and the command must refuse.
    QVERIFY(openDesign(QStringLiteral("Nowhere"), false));
    const Evaluation refused = eval(QStringLiteral("design assign_physical_wfp"));
    QCOMPARE(refused.code, TCL_ERROR);
    QCOMPARE(refused.result, QStringLiteral("Failed to assign physical working folder to active design."));
}

TRV_TEST_MAIN(tst_DesignCommand)
#include "tst_designcommand.moc"
