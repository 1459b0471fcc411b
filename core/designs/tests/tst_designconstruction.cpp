/*
 * Runs DesignConstructor against real files and checks the returned design together with what is
 * left on disk, in the error text, in the log and in the questions asked. initTestCase registers
 * the one structure that designs here bind to by name, and record() builds identity records whose
 * working folders lie in the shared m_folder. A design that stays with a test is deleted through
 * objectBase(), while one handed to the DesignManager is closed by cleanup(). Since m_folder
 * outlives the single test, tests must use folder names that do not clash, or a temporary folder
 * of their own.
 */
#include <designs/designconstructor.h>
#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <structures/designnode.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/filelocker.h>
#include <corvexacore/itask.h>
#include <corvexacore/questions.h>
#include <corvexagui/treenode.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QPointer>
#include <QtTest>
#include <testsupport/testmain.h>

using TervalonCore::DesignConstructor;
using TervalonCore::DesignIdParameters;
using TervalonCore::DesignManager;
using TervalonCore::Interfaces::IDesign;

namespace {

const QString kStructure = QStringLiteral("Construction Structure");

// Strips the folders and sorts, so comparisons depend neither on where the files lie nor on
// listing order: "/x/sub/c.txt" and "/x/a.txt" give a.txt, c.txt. Duplicates are kept.
QStringList names(const QStringList& paths)
{
    QStringList result;
    for (const QString& path : paths)
        result << QFileInfo(path).fileName();
    result.sort();
    return result;
}

// A file in a subfolder shows up by its bare name, so this tells which files a design holds but
// not where they are.
QStringList fileNames(IDesign* design)
{
    QStringList paths;
    for (TervalonCore::DesignFile* file : design->designFiles(QString(), false, true))
        paths << file->filePath();
    return names(paths);
}

} // namespace

// New designs made by the design constructor: empty ones from an identity
// record, from a folder's contents and as examples of a structure, and their
// hand-over to the open designs.
class tst_DesignConstruction : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest finds these two by name: initTestCase runs once before the first test, cleanup after
    // each test function and after each data row. A slot ending in _data fills the table for the
    // test of the same name.
    void initTestCase();
    void cleanup();
    void refusesIncompleteRecords_data();
    void refusesIncompleteRecords();
    void emptyDesignIdentity_data();
    void emptyDesignIdentity();
    void folderSearchFiltersAndIgnores();
    void missingSourceFolder();
    void failuresAreReportedAndRefusedDesignsDeleted();
    void sourceFolderIsUsedAsItIs_data();
    void sourceFolderIsUsedAsItIs();
    void exampleKeepsExistingTestFiles();
    void importedNamesFollowTheNameRules_data();
    void importedNamesFollowTheNameRules();
    void importNeverReplacesAnExistingDesign();
    void abandonedImportsLeaveNoFolderTheyMade();
    void importedDesignTakesTheFolderItReserved_data();
    void importedDesignTakesTheFolderItReserved();
    void folderThatCannotBeSetUpSaysWhy();

private:
    DesignIdParameters record(const QString& name) const;

    // Lives as long as the test object, so files written by one test are still there for the next.
    TestSupport::TemporaryFolder m_folder;
};

void tst_DesignConstruction::initTestCase()
{
    DesignManager::instance();
    auto* structure = new TervalonCore::DesignStructure(kStructure);
    // Differs from the structure's name on purpose: emptyDesignIdentity can then tell that a
    // design was bound by identifier and not by the name in its record.
    structure->setIdentifier(QStringLiteral("construction.id"));
    // The node's folder is why exampleKeepsExistingTestFiles looks for a generated file at
    // docs/Test.txt.
    structure->addDesignNode(QStringLiteral("Docs"))
        ->setWorkingFolderSpecification(QStringLiteral("docs"));
    structure->addFileAssociation(
        QStringLiteral("text/plain"), QStringLiteral("Text"), QStringLiteral("Docs"));
    // A failure here makes QtTest skip the test functions, which could not bind their designs
    // without the structure.
    QVERIFY(
        TervalonCore::DesignStructureManager::instance()->designStructureObserver()->attachSubject(
            structure));
}

void tst_DesignConstruction::cleanup()
{
    // Two tests switch to command line execution. Resetting it here also covers a test that a
    // failed check ended early.
    Core::Questions::setExecutionStyle(Core::Questions::GraphicalExecution);
    DesignManager* manager = DesignManager::instance();
    for (const QString& id : manager->openDesignIds())
        manager->closeOpenDesign(id);
    // Objects released with deleteLater() go only when their event is delivered. Delivering it now
    // keeps them from living on into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The working folder is the name appended to m_folder, and only the path is composed:
// emptyDesignIdentity relies on the folder not being there.
DesignIdParameters tst_DesignConstruction::record(const QString& name) const
{
    DesignIdParameters parameters(QStringLiteral("Custom Design"), kStructure);
    parameters.name = name;
    parameters.workingFolderPath = m_folder.filePath(name);
    return parameters;
}

// Each row leaves out one of the two values, so either gap alone must be enough for a refusal.
void tst_DesignConstruction::refusesIncompleteRecords_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("structure");
    QTest::newRow("no type") << QString() << kStructure;
    QTest::newRow("no structure") << QStringLiteral("Custom Design") << QString();
}

void tst_DesignConstruction::refusesIncompleteRecords()
{
    QFETCH(QString, type);
    QFETCH(QString, structure);
    DesignConstructor constructor;
    QSignalSpy constructed(&constructor, &DesignConstructor::designConstructed);
    const DesignIdParameters parameters(type, structure);
    QString error;
    QVERIFY(!constructor.createEmptyDesign(parameters, &error));
    // Each entry point has to put its own name into the error. As the same string is reused for
    // all three calls, this also shows that each call wrote a new message.
    QVERIFY(error.contains(QStringLiteral("createEmptyDesign")));
    QVERIFY(
        error.endsWith(QStringLiteral("Invalid design ID parameters received. Cannot continue.")));
    // The folder given here exists, so the refusal can come only from the record.
    QVERIFY(
        !constructor.createDesignFromFolder(m_folder.path(), parameters, false, {}, {}, &error));
    QVERIFY(error.contains(QStringLiteral("createDesignFromFolder")));
    QVERIFY(!constructor.createExampleDesign(parameters, &error));
    QVERIFY(error.contains(QStringLiteral("createExampleDesign")));
    QCOMPARE(constructed.size(), 0);
}

// The minor part is a number padded to three digits, not a decimal fraction: "2.3" becomes 2.003.
// Text that is not one or two numbers falls back to 0.000 as a whole, so "1.2.3" is not cut down
// to 1.2.
void tst_DesignConstruction::emptyDesignIdentity_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("expected");
    QTest::newRow("major and minor") << "2.3"
                                     << "2.003";
    QTest::newRow("major only") << "5"
                                << "5.000";
    QTest::newRow("three parts") << "1.2.3"
                                 << "0.000";
    QTest::newRow("not a number") << "abc"
                                  << "0.000";
}

void tst_DesignConstruction::emptyDesignIdentity()
{
    QFETCH(QString, version);
    QFETCH(QString, expected);
    DesignConstructor constructor;
    QSignalSpy constructed(&constructor, &DesignConstructor::designConstructed);
    DesignIdParameters parameters = record(QStringLiteral("empty"));
    parameters.vendor = QStringLiteral("ostrel");
    parameters.version = version;
    QScopedPointer<QObject> owner;
    IDesign* design = constructor.createEmptyDesign(parameters);
    QVERIFY(design);
    // Taken over as soon as the pointer is known to be non-null, because a failing check below
    // returns from the function at once and would otherwise leak the design.
    owner.reset(design->objectBase());
    QCOMPARE(design->designName(), QStringLiteral("empty"));
    QCOMPARE(design->designVendor(), QStringLiteral("ostrel"));
    QCOMPARE(design->versionString(), expected);
    // The structure given by name is bound by its identifier.
    QCOMPARE(design->designStructureID(), QStringLiteral("construction.id"));
    QCOMPARE(design->workingFolderPath(), parameters.workingFolderPath);
    // Creating an empty design only records the path. The rows share the name "empty", so a folder
    // made by one row would fail the next.
    QVERIFY(!QFileInfo::exists(parameters.workingFolderPath));
    // Setting name, vendor and version during construction must not count as a user's change.
    QVERIFY(!design->isModified());
    QCOMPARE(constructed.size(), 1);
}

void tst_DesignConstruction::folderSearchFiltersAndIgnores()
{
    const QString source = m_folder.filePath(QStringLiteral("source"));
    m_folder.writeFile(QStringLiteral("source/a.txt"), "a");
    m_folder.writeFile(QStringLiteral("source/b.bin"), "b");
    m_folder.writeFile(QStringLiteral("source/sub/c.txt"), "c");
    m_folder.writeFile(QStringLiteral("source/sub/skip.tmp"), "s");

    DesignConstructor constructor;
    QSignalSpy constructed(&constructor, &DesignConstructor::designConstructed);
    // The name is left empty so that the constructor has to derive one from the source folder.
    DesignIdParameters parameters = record(QString());
    QString error;
    // The filter admits a.txt, sub/c.txt and sub/skip.tmp and drops b.bin; the ignore list then
    // takes out skip.tmp, although the filter names its suffix. That leaves a.txt and c.txt.
    IDesign* design = constructor.createDesignFromFolder(
        source, parameters, true, QStringLiteral("*.txt *.tmp"), QStringLiteral("*.tmp"), &error);
    QVERIFY2(design, qPrintable(error));
    QScopedPointer<QObject> owner(design->objectBase());
    // The name comes from the folder, the folder becomes the working folder.
    QCOMPARE(design->designName(), QStringLiteral("source"));
    QCOMPARE(design->workingFolderPath(), source);
    QCOMPARE(fileNames(design), (QStringList { "a.txt", "c.txt" }));
    // The subfolder was searched, yet it does not turn into a design folder.
    QVERIFY(design->designFolders().isEmpty());
    QCOMPARE(constructed.size(), 1);
    QCOMPARE(constructed.first().first().value<IDesign*>(), design);

    // Items join a given design; the filter list does not limit a flat listing.
    m_folder.writeFile(QStringLiteral("more/d.bin"), "d");
    // The given design itself comes back, so the owner above still covers it and must stay the
    // only one. With the search flag off, d.bin is added although the filter says *.txt.
    QCOMPARE(constructor.createDesignFromFolder(m_folder.filePath("more"), parameters, false,
                 QStringLiteral("*.txt"), QString(), &error,
                 DesignConstructor::ParserOptions(0x1382), nullptr, design),
        design);
    QCOMPARE(fileNames(design), (QStringList { "a.txt", "c.txt", "d.bin" }));
}

void tst_DesignConstruction::missingSourceFolder()
{
    DesignConstructor constructor;
    QSignalSpy constructed(&constructor, &DesignConstructor::designConstructed);
    QVERIFY(!constructor.createDesignFromFolder(
        m_folder.filePath("none"), record(QStringLiteral("none"))));
    QCOMPARE(constructed.size(), 0);
    // No error string was passed, so the reason is read from the task, which keeps its messages
    // after the failed run. The task is looked up by its title, so renaming it breaks this check.
    QVERIFY(constructor.findTask(QStringLiteral("Create Design From Folder"))
                ->lastErrorMessages()
                .join(QString())
                .contains(QStringLiteral("Cannot create design from a non existing folder: ")));
}

void tst_DesignConstruction::failuresAreReportedAndRefusedDesignsDeleted()
{
    DesignConstructor constructor;
    {
        TestSupport::ScriptedAnswers answers;
        // With no design to add, the given text is what the user gets to read as the reason.
        QVERIFY(!constructor.validateAndAddConstructedDesign(
            nullptr, nullptr, QStringLiteral("no factory")));
        QCOMPARE(answers.askedTitles(), QStringList { "Design Creation Failed" });
        QCOMPARE(answers.records().first().question.informativeText, QStringLiteral("no factory"));
        // These options keep the same failure quiet: the number of recorded questions stays at
        // one.
        QVERIFY(!constructor.validateAndAddConstructedDesign(
            nullptr, nullptr, QString(), DesignConstructor::ParserOptions(0x1383)));
        QCOMPARE(answers.records().size(), 1);
    }

    IDesign* first = constructor.createEmptyDesign(record(QStringLiteral("twin")));
    // From here the manager holds the first design, and cleanup() closes it.
    QVERIFY(constructor.validateAndAddConstructedDesign(
        first, nullptr, QString(), DesignConstructor::ParserOptions(0x1302)));
    // A QPointer turns null when its object is destroyed, so the deletion of the refused design
    // can be checked without touching freed memory.
    QPointer<QObject> second
        = constructor.createEmptyDesign(record(QStringLiteral("twin")))->objectBase();
    Core::Questions::setExecutionStyle(Core::Questions::CommandLineExecution);
    TestSupport::ScriptedAnswers answers;
    QVERIFY(!constructor.validateAndAddConstructedDesign(qobject_cast<IDesign*>(second.data())));
    QVERIFY(second.isNull());
    QCOMPARE(DesignManager::instance()->openDesigns(), QList<IDesign*> { first });
    // Questions may still be recorded in command line execution, but none may have been put on
    // screen.
    for (const auto& asked : answers.records())
        QVERIFY(asked.source != Core::IQuestionScript::Shown);
}

void tst_DesignConstruction::sourceFolderIsUsedAsItIs_data()
{
    QTest::addColumn<int>("options");
    QTest::newRow("empty first") << 0x0402;
    QTest::newRow("automatic merge") << 0x1382;
    QTest::newRow("manual merge") << 0x2002;
    // Holds the four policy values of importedDesignTakesTheFolderItReserved_data together:
    // 0x0400, 0x0800, 0x1000 and 0x2000, plus 0x4000 and the two lowest bits.
    QTest::newRow("every policy bit") << 0x7C03;
}

// Whatever existing-folder policy arrives, a design made from a folder
// neither empties, moves nor merges the folder: every file stays as it was.
void tst_DesignConstruction::sourceFolderIsUsedAsItIs()
{
    QFETCH(int, options);
    // A folder for each row, so that damage done under one policy cannot spoil or hide the result
    // of the next.
    TestSupport::TemporaryFolder folder;
    // Each file holds its own path as content, so a swapped or overwritten file shows. The set
    // covers a hidden folder, a subfolder, an older design file and a neighbour outside the source
    // folder.
    const QStringList files { "source/keep.vhd", "source/.hidden/config", "source/sub/inner.txt",
        "source/old.tvd.xml", "beside/unrelated.txt" };
    for (const QString& file : files)
        folder.writeFile(file, file.toUtf8());
    DesignConstructor constructor;
    QString error;
    DesignIdParameters parameters(QStringLiteral("Custom Design"), kStructure);
    parameters.name = QStringLiteral("fromsource");
    // The lowest bit is added to every row, so 0x0402 arrives as 0x0403, while 0x7C03 already has
    // it and stays the same.
    IDesign* design = constructor.createDesignFromFolder(folder.filePath("source"), parameters,
        false, QString(), QString(), &error, DesignConstructor::ParserOptions(options | 0x0001));
    QVERIFY2(design, qPrintable(error));
    QScopedPointer<QObject> owner(design->objectBase());
    QCOMPARE(design->workingFolderPath(), folder.filePath("source"));
    for (const QString& file : files)
        QCOMPARE(TestSupport::readFile(folder.filePath(file)), file.toUtf8());
}

// A file of a test file's name in the example's folder is the user's: it
// stays as it was where it was, and the skip is logged.
void tst_DesignConstruction::exampleKeepsExistingTestFiles()
{
    TestSupport::TemporaryFolder folder;
    folder.writeFile("example/Test.txt", "mine");
    folder.writeFile("example/other.txt", "other");
    DesignIdParameters parameters(QStringLiteral("Custom Design"), kStructure);
    parameters.name = QStringLiteral("example");
    parameters.workingFolderPath = folder.filePath("example");
    DesignConstructor constructor;
    QString error;
    IDesign* design = constructor.createExampleDesign(
        parameters, &error, DesignConstructor::ParserOptions(0x1383));
    QVERIFY2(design, qPrintable(error));
    QScopedPointer<QObject> owner(design->objectBase());
    QCOMPARE(TestSupport::readFile(folder.filePath("example/Test.txt")), QByteArray("mine"));
    QCOMPARE(TestSupport::readFile(folder.filePath("example/other.txt")), QByteArray("other"));
    // The skip is complete: the test file is not placed in the node's folder instead.
    QVERIFY(!QFileInfo::exists(folder.filePath("example/docs/Test.txt")));
    QVERIFY(constructor.findTask(QStringLiteral("Create Example Design"))
                ->lastWarningMessages()
                .join(QString())
                .contains(QStringLiteral("Skipping test file for file association suffix txt")));
}

// A name taken from a received file name obeys the rules of a typed one.
void tst_DesignConstruction::importedNamesFollowTheNameRules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "top" << true;
    QTest::newRow("empty, as from ..prj") << "" << false;
    QTest::newRow("blanks and Tcl") << "}} else {exec touch PWNED} ;#" << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("separator") << "a\\b" << false;
}

// Only the name and the received file's path vary. The working folder stays at "rules", so a
// refusal cannot stem from an unusable folder path.
void tst_DesignConstruction::importedNamesFollowTheNameRules()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    DesignConstructor constructor;
    DesignIdParameters parameters = record(QStringLiteral("rules"));
    parameters.name = name;
    parameters.designFilePath = m_folder.filePath(name + QStringLiteral(".prj"));
    QString error;
    IDesign* design = constructor.createImportedDesign(parameters, &error, DesignConstructor::ParserOptions(0x1));
    QCOMPARE(design != nullptr, valid);
    // A refusal must quote the received file's path, because the user never typed the name and
    // needs to know where it came from.
    if (design)
        delete design->objectBase();
    else
        QVERIFY2(error.contains(QLatin1String("taken from ")) && error.contains(parameters.designFilePath),
                 qPrintable(error));
}

// An import of a design whose file exists fails without a question in the
// shell and leaves the file alone; in the workbench the user may import it
// under another name, whose design file is locked until the design goes.
void tst_DesignConstruction::importNeverReplacesAnExistingDesign()
{
    const QString existing = m_folder.writeFile(QStringLiteral("top/top.tvd.xml"), "BETA WORK");
    DesignConstructor constructor;
    DesignIdParameters parameters = record(QStringLiteral("top"));
    // This path is never created by the test; the import takes it as part of the record and gets
    // by without the file.
    parameters.designFilePath = QStringLiteral("/received/inB/top.prj");
    QString error;
    // Starts as true so that the check below proves the call wrote false: a refusal without a
    // question is not the user's decision.
    bool decided = true;
    Core::Questions::setExecutionStyle(Core::Questions::CommandLineExecution);
    QVERIFY(!constructor.createImportedDesign(parameters, &error, DesignConstructor::ParserOptions(0x1382), nullptr,
                                              &decided));
    QVERIFY2(error.contains(QLatin1String("already exists")) && error.contains(existing), qPrintable(error));
    QVERIFY(!decided);
    QCOMPARE(TestSupport::readFile(existing), QByteArray("BETA WORK"));
    // The refused import must not leave a lock beside the existing design either.
    QVERIFY(!QFileInfo::exists(existing + QStringLiteral(".lck")));

    Core::Questions::setExecutionStyle(Core::Questions::GraphicalExecution);
    TestSupport::ScriptedAnswers answers;
    // Cancelled by the user: that was a choice, not a failure to report.
    answers.answerCustomButton(2);
    QVERIFY(!constructor.createImportedDesign(parameters, &error, DesignConstructor::ParserOptions(0x1382), nullptr,
                                              &decided));
    QVERIFY(decided);
    // Button 1 chooses another name, and the text answers the question for it that follows.
    answers.answerCustomButton(1).answerText(QStringLiteral("top_b"));
    IDesign* design = constructor.createImportedDesign(parameters, &error, DesignConstructor::ParserOptions(0x1382),
                                                       nullptr, &decided);
    QVERIFY2(design, qPrintable(error));
    // Was true after the cancelled attempt, so a successful import has to reset it.
    QVERIFY(!decided);
    QCOMPARE(design->designName(), QStringLiteral("top_b"));
    // The new name also replaces the last part of the working folder: .../top becomes .../top_b.
    QCOMPARE(QDir::cleanPath(design->workingFolderPath()), m_folder.filePath(QStringLiteral("top_b")));
    const QString file = m_folder.filePath(QStringLiteral("top_b/top_b.tvd.xml"));
    // A separate locker with the same suffix sees the lock that the import took, as the lock
    // belongs to the process and not to one locker object.
    const Core::FileLocker locker(QStringLiteral("tvd.xml.lck"));
    QVERIFY(locker.isLockedByThisProcess(file));
    QCOMPARE(TestSupport::readFile(existing), QByteArray("BETA WORK"));
    // Deleting the unsaved design frees the lock and removes the folder made for it.
    delete design->objectBase();
    QVERIFY(!locker.isFileLocked(file));
    QVERIFY(!QFileInfo::exists(m_folder.filePath(QStringLiteral("top_b"))));
}

// An import that makes the folders of its design (<session>/designs/Firmware/
// top, where none of them was there) and is given up before its design is
// saved leaves none of them, whatever other imports put beside it stays, and
// so do the folders that hold it.
void tst_DesignConstruction::abandonedImportsLeaveNoFolderTheyMade()
{
    DesignConstructor constructor;
    const auto imported = [&](const QString& name) {
        DesignIdParameters parameters = record(name);
        parameters.workingFolderPath = m_folder.filePath(QStringLiteral("designs/Firmware/") + name);
        parameters.designFilePath = QStringLiteral("/received/") + name + QStringLiteral(".prj");
        QString error;
        IDesign* design = constructor.createImportedDesign(parameters, &error, DesignConstructor::ParserOptions(0x1));
        // QVERIFY2 expands to a plain return, which would not compile in a lambda that returns a
        // pointer. The inner void lambda confines it: a failure is recorded, but a null design may
        // still be returned, so callers check again.
        [&] { QVERIFY2(design, qPrintable(error)); }();
        return design;
    };
    const QString designs = m_folder.filePath(QStringLiteral("designs"));
    IDesign* alone = imported(QStringLiteral("alone"));
    QVERIFY(alone);
    QVERIFY(QFileInfo(designs + QStringLiteral("/Firmware/alone")).isDir());
    delete alone->objectBase();
    // The import made designs, Firmware and alone, and nothing else uses them, so all three have
    // to go.
    QVERIFY2(!QFileInfo::exists(designs), qPrintable(TestSupport::treeListing(designs).join('\n')));
    IDesign* first = imported(QStringLiteral("first"));
    IDesign* second = imported(QStringLiteral("second"));
    QVERIFY(first && second);
    // Taken while both designs live, so the comparison after the first is deleted shows that
    // nothing in its neighbour's folder changed.
    const QStringList held = TestSupport::treeListing(designs + QStringLiteral("/Firmware/second"));
    // This import had to create designs and Firmware again, but it may remove only its own folder
    // as long as the second one lies beside it.
    delete first->objectBase();
    QVERIFY(!QFileInfo::exists(designs + QStringLiteral("/Firmware/first")));
    QVERIFY(QFileInfo(designs + QStringLiteral("/Firmware/second")).isDir());
    QCOMPARE(TestSupport::treeListing(designs + QStringLiteral("/Firmware/second")), held);
    delete second->objectBase();
    QVERIFY(!QFileInfo::exists(designs + QStringLiteral("/Firmware/second")));
}

// The folder made to hold the lock of an imported design becomes its working
// folder under every existing-folder policy: emptying it would drop the lock,
// refusing it would leave the design unable to save.
void tst_DesignConstruction::importedDesignTakesTheFolderItReserved_data()
{
    QTest::addColumn<int>("policy");
    QTest::newRow("empty first") << 0x0400;
    QTest::newRow("use as it is") << 0x0800;
    QTest::newRow("automatic merge") << 0x1000;
    QTest::newRow("manual merge") << 0x2000;
}

void tst_DesignConstruction::importedDesignTakesTheFolderItReserved()
{
    QFETCH(int, policy);
    // The policy in hexadecimal gives each row its own folder, for example reserved400 for 0x0400.
    const QString name = QStringLiteral("reserved%1").arg(policy, 0, 16);
    DesignConstructor constructor;
    DesignIdParameters parameters = record(name);
    parameters.designFilePath = QStringLiteral("/received/") + name + QStringLiteral(".prj");
    // Adds the two lowest bits to the policy, so the first row runs with 0x0403. The same options
    // serve the import and the set-up.
    const DesignConstructor::ParserOptions options(0x1 | 0x2 | policy);
    QString error;
    IDesign* design = constructor.createImportedDesign(parameters, &error, options);
    QVERIFY2(design, qPrintable(error));
    // A failing check in this lambda returns from the lambda only. The failure is recorded, and
    // the test goes on to examine the messages.
    const QStringList messages = TestSupport::loggedMessages([&]() {
        QVERIFY(DesignConstructor::assignPhysicalWorkingFolderToDesign(design, QString(), options, nullptr, false));
    });
    QVERIFY2(!messages.join('\n').contains(QLatin1String("failed")), qPrintable(messages.join('\n')));
    QCOMPARE(QDir::cleanPath(design->workingFolderPath()), m_folder.filePath(name));
    const QString file = m_folder.filePath(name + QLatin1Char('/') + name + QStringLiteral(".tvd.xml"));
    // The lock taken by the import must have survived the set-up, including the policy that
    // empties the folder first.
    QVERIFY(Core::FileLocker(QStringLiteral("tvd.xml.lck")).isLockedByThisProcess(file));
    delete design->objectBase();
}

// Files that came into an import's reserved folder after the import began
// are not emptied under the design that reserved it: the set-up fails, and
// its caller is given the reason to tell the user instead of a design that
// could never be saved.
void tst_DesignConstruction::folderThatCannotBeSetUpSaysWhy()
{
    const QString name = QStringLiteral("latecomer");
    DesignConstructor constructor;
    DesignIdParameters parameters = record(name);
    parameters.designFilePath = QStringLiteral("/received/") + name + QStringLiteral(".prj");
    QString error;
    // Reserves the folder under the "use as it is" policy, 0x0800; the set-up below then asks for
    // "empty first", 0x0400, when a foreign file is already inside.
    IDesign* design = constructor.createImportedDesign(parameters, &error, DesignConstructor::ParserOptions(0x0803));
    QVERIFY2(design, qPrintable(error));
    const QString mine = m_folder.writeFile(name + QStringLiteral("/mine.txt"), "came meanwhile\n");
    QString reason;
    QVERIFY(!DesignConstructor::assignPhysicalWorkingFolderToDesign(
        design, QString(), DesignConstructor::ParserOptions(0x0403), nullptr, false, &reason));
    QVERIFY2(reason.contains(QStringLiteral("it is the current working folder")), qPrintable(reason));
    QCOMPARE(TestSupport::readFile(mine), QByteArray("came meanwhile\n"));
    QString save_error;
    // After the failed set-up the design exists only in memory, so saving has to report failure
    // too.
    QVERIFY(!design->saveDesign(&save_error));
    delete design->objectBase();
}

// Supplies main(). The moc output is included after it because a class with Q_OBJECT is defined in
// this source file and not in a header.
TRV_TEST_MAIN(tst_DesignConstruction)
#include "tst_designconstruction.moc"
