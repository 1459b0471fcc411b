/*
 * Runs the design's localization on real files in a temporary folder and checks it from three
 * sides: the content on disk, the paths the design items hold afterwards, and the counters and
 * result of the localizing task. init builds a new structure, design and file tree for each test
 * row and cleanup takes them down, so rows don't depend on each other. Most tests go through the
 * localize helper, whose defaults are a copy, new paths and targets by structure. Questions raised
 * during a run are answered by ScriptedAnswers, which has to be filled before the call because the
 * run asks while it is in progress.
 */
#include <designs/design.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <items/itemstructurelookup.h>
#include <structures/designnode.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>
#include <corvexacore/task.h>
#include <corvexagui/corvexaapplication.h>
#include <mimetypes/mimedatabase.h>
#include <testsupport/designfixture.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

#include <memory>
#include <testsupport/operationtexts.h>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using TervalonCore::Interfaces::IDesign;
using TestSupport::nativePath;
using TestSupport::readFile;

// A design in <scratch>/wf over a structure that puts VHDL files in
// hdl/<category> and everything else in "misc", holding a file already in its
// place, a file outside the working folder, a missing file and an outside
// folder. Destinations lie in <scratch>/dest.
class tst_DesignLocalize : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls initTestCase once, and init and cleanup around each row. A slot ending in _data
    // fills the table for the slot of the same name and runs before init, so it can't use m_files
    // or the design.
    void initTestCase();
    void init();
    void cleanup();
    void copyGathersItems_data();
    void copyGathersItems();
    void moveRepointsEvenWithOldPaths();
    void fileConflicts_data();
    void fileConflicts();
    void existingDestination_data();
    void existingDestination();
    void selectDifferentDirectoryAsksAgain();
    void refusedDestinationsTouchNothing_data();
    void refusedDestinationsTouchNothing();
    void selectionAndExclusions();
    void overwriteNeverRemovesDesignItems();
    void sameTargetTwice();
    void overwriteWaitsForCompleteCopy_data();
    void overwriteWaitsForCompleteCopy();
    void folderOverwriteLeavesAFileInTheWay();
    void movedFolderTakesItsFiles();
    void localizingNamesItsWork();

private:
    // Turns a path relative to the scratch folder, written with forward slashes, into the native
    // form in which the tests compare it with the paths the items report.
    QString path(const QString& relative) const { return nativePath(m_files->filePath(relative)); }
    // Passes files and folders together as the kinds to gather. Tests that need folders alone call
    // localizeDesign directly. The conflict default is to prompt, so a test without scripted
    // answers must either avoid occupied targets or expect the unanswered outcome.
    bool localize(const QString& destination, IDesign::ExistingFolderHandling handling,
        IDesign::LocalizeDesignFileOptions options = {},
        IDesign::LocalizeDesignReference reference = IDesign::UseNewPaths,
        IDesign::LocalizeTargetPaths target = IDesign::DesignStructureSpecification,
        IDesign::LocalizeActions action = IDesign::LocalizeCopy,
        IDesign::LocalizeConflictHandling conflicts = IDesign::ConflictPromptUser)
    {
        return m_design->localizeDesign(destination, handling, QString(), options,
            ItemFiles | ItemFolders, action, conflicts, reference, target);
    }
    // Looks the task up by its name on each call, so the name has to match the one the design
    // gives it. State, result and log are read from this same object.
    Core::Task* task() const
    {
        return qobject_cast<Core::Task*>(
            m_design->findTask(QStringLiteral("Localizing Design"))->objectBase());
    }
    // The counter of the last summary in the task's log.
    int counter(const QString& name) const
    {
        // The lookbehind keeps a line such as "Partial Failed Files: 3" from being read as "Failed
        // Files: 3". The name goes into the pattern unescaped, so it must be free of characters
        // that mean something in a regular expression.
        const QRegularExpression pattern(QStringLiteral("(?<!Partial )%1: (\\d+)").arg(name));
        // Stays -1 when the log has no such counter, so a test that expects 0 fails if the summary
        // was not written at all. With several summaries the loop keeps overwriting the value:
        // after "Failed Files: 1" and a later "Failed Files: 2" the answer is 2.
        int value = -1;
        for (const QRegularExpressionMatch& match : pattern.globalMatch(task()->logText()))
            value = match.captured(1).toInt();
        return value;
    }
    // Sorted, so that lists taken before and after a run can be compared whatever order the design
    // returns its files in.
    QStringList filePaths() const
    {
        QStringList paths;
        for (DesignFile* file : m_design->designFiles())
            paths.append(file->actualFilePath());
        paths.sort();
        return paths;
    }

    // One session folder serves the whole class, while m_files is replaced for each row. Members
    // are destroyed in reverse order, so the design goes before the folders its paths point into,
    // the same order cleanup uses.
    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    DesignStructure* m_structure = nullptr;
    std::unique_ptr<Design> m_design;
    // Items of the current m_design, assigned again by init. They must not be used once the design
    // has been reset.
    DesignFile* m_inside = nullptr;
    DesignFile* m_outside = nullptr;
    DesignFolder* m_folder = nullptr;
};

void tst_DesignLocalize::initTestCase()
{
    // Comes before the first request for the design manager here, so nothing below works with a
    // session path other than the temporary folder.
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(DesignManager::instance());
    // The local QSettings object writes its changes out when it is destroyed at the latest, so the
    // value is in the settings file before the first test starts.
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
    QString error;
    QVERIFY2(DesignStructureManager::instance()->mimeDatabase()->addMimeTypesFile(
                 TestSupport::fixturesPath(QStringLiteral("item_types.xml")), &error),
        qPrintable(error));
}

void tst_DesignLocalize::init()
{
    // Rows for the command line switch this global style. It is set here as well as in cleanup, so
    // each row starts from graphical execution.
    Core::Questions::setExecutionStyle(Core::Questions::GraphicalExecution);
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    // The template decides the targets the tests expect: for a file in node HDL with category
    // Sources::VHDL, "%{NODE_NAME}/%{FILE_CATEGORY}" gives hdl/sources/vhdl. That is why in.vhd
    // already lies in its place below wf and out.vhd is expected at dest/hdl/sources/vhdl/out.vhd.
    m_structure = TestSupport::registerStructure(QStringLiteral("localize"),
                                                 {{"HDL", "%{NODE_NAME}/%{FILE_CATEGORY}"}, {"Other", "misc"}},
                                                 {{"text/x-items-vhdl", "Sources::VHDL", "HDL"}});
    QVERIFY(m_structure);
    m_design = TestSupport::openDesign(QStringLiteral("gather"), QStringLiteral("localize"), path(QStringLiteral("wf")));
    QVERIFY(m_design);

    // The files are written before they are added, so the design meets them as existing files.
    // Each has its own content, which lets a test tell from the bytes which source ended up at a
    // target.
    m_files->writeFile(QStringLiteral("wf/hdl/sources/vhdl/in.vhd"), "inside");
    m_files->writeFile(QStringLiteral("ext/out.vhd"), "outside");
    m_files->writeFile(QStringLiteral("ext/docs/readme.txt"), "docs");
    QString error;
    m_inside = m_design->addDesignFile(
        path(QStringLiteral("wf/hdl/sources/vhdl/in.vhd")), QString(), &error);
    m_outside = m_design->addDesignFile(path(QStringLiteral("ext/out.vhd")), QString(), &error);
    QVERIFY2(m_inside && m_outside, qPrintable(error));
    // Nothing writes ext/missing.vhd. It is the item behind the count of 1 for "Non-existing
    // Files", and it is present in every test.
    QVERIFY2(
        m_design->addDesignFile(path(QStringLiteral("ext/missing.vhd")), QString(), &error, false),
        qPrintable(error));
    m_folder = m_design->addDesignFolder(path(QStringLiteral("ext/docs")), QString(), &error);
    QVERIFY2(m_folder, qPrintable(error));
}

void tst_DesignLocalize::cleanup()
{
    // The design goes first, while the structure it was opened with is still registered and its
    // files still exist. The structure is removed by ID because the manager would otherwise carry
    // it into the next init, which registers the same ID again.
    m_design.reset();
    DesignStructureManager::instance()->removeDesignStructureWithID(QStringLiteral("localize"));
    m_files.reset();
    Core::Questions::setExecutionStyle(Core::Questions::GraphicalExecution);
}

void tst_DesignLocalize::copyGathersItems_data()
{
    // Enum values travel as int, so the columns need no metatype for them; the test casts them
    // back when it calls localize.
    QTest::addColumn<int>("reference");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("outsideTarget");
    QTest::addColumn<QString>("insideTarget");
    QTest::addColumn<QString>("folderTarget");
    QTest::newRow("structure, new paths")
        << int(IDesign::UseNewPaths) << int(IDesign::DesignStructureSpecification)
        << "dest/hdl/sources/vhdl/out.vhd"
        << "dest/hdl/sources/vhdl/in.vhd"
        << "dest/Folders/docs";
    QTest::newRow("structure, old paths")
        << int(IDesign::UseOldPaths) << int(IDesign::DesignStructureSpecification)
        << "dest/hdl/sources/vhdl/out.vhd"
        << "dest/hdl/sources/vhdl/in.vhd"
        << "dest/Folders/docs";
    QTest::newRow("root, new paths")
        << int(IDesign::UseNewPaths) << int(IDesign::PlaceInRoot) << "dest/out.vhd"
        << "dest/in.vhd"
        << "dest/docs";
}

void tst_DesignLocalize::copyGathersItems()
{
    QFETCH(int, reference);
    QFETCH(int, target);
    QFETCH(QString, outsideTarget);
    QFETCH(QString, insideTarget);
    QFETCH(QString, folderTarget);
    // With targets by structure, the folder's place is taken from the structure lookup and put
    // below dest, so the expectation follows the lookup. It is worked out before the run because a
    // run with new paths changes the folder's own path. The root row keeps "dest/docs" from its
    // column.
    if (target == IDesign::DesignStructureSpecification)
        folderTarget = QStringLiteral("dest/")
            + QDir::fromNativeSeparators(ItemStructureLookup::workingFolderPathForFolder(m_structure, m_folder));
    const QStringList before = filePaths();

    QVERIFY(localize(path(QStringLiteral("dest")), IDesign::ExistingFolderAbort, {},
        IDesign::LocalizeDesignReference(reference), IDesign::LocalizeTargetPaths(target)));

    QCOMPARE(readFile(path(outsideTarget)), QByteArray("outside"));
    QCOMPARE(readFile(path(insideTarget)), QByteArray("inside"));
    QCOMPARE(readFile(path(folderTarget + QStringLiteral("/readme.txt"))), QByteArray("docs"));
    // Sources are never touched by a copy.
    QCOMPARE(readFile(path(QStringLiteral("ext/out.vhd"))), QByteArray("outside"));
    QCOMPARE(readFile(path(QStringLiteral("wf/hdl/sources/vhdl/in.vhd"))), QByteArray("inside"));
    QCOMPARE(readFile(path(QStringLiteral("ext/docs/readme.txt"))), QByteArray("docs"));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("dest/missing.vhd"))));

    // With old paths the design must look as if nothing happened, although the copies exist. With
    // new paths an item points at its copy, and copiedFromPath keeps where it came from.
    if (reference == IDesign::UseOldPaths) {
        QCOMPARE(filePaths(), before);
        QCOMPARE(m_folder->actualFilePath(), path(QStringLiteral("ext/docs")));
    } else {
        QCOMPARE(m_outside->actualFilePath(), path(outsideTarget));
        QCOMPARE(m_outside->copiedFromPath(), path(QStringLiteral("ext/out.vhd")));
        QCOMPARE(m_folder->actualFilePath(), path(folderTarget));
    }
    // Of the three files, in.vhd and out.vhd are copied, which gives 2. The missing one has its
    // own counter, is not a failure, and leaves the task successful.
    QCOMPARE(counter(QStringLiteral("Successful Files")), 2);
    QCOMPARE(counter(QStringLiteral("Non-existing Files")), 1);
    QCOMPARE(counter(QStringLiteral("Failed Files")), 0);
    QCOMPARE(counter(QStringLiteral("Successful Folders")), 1);
    QCOMPARE(task()->result(), Core::Interfaces::ITask::TaskSuccessful);
    QVERIFY(!m_design->isBusy());
}

// After a move the old path leads nowhere, so the request for old paths can't be kept: items are
// pointed at the new place as they would be with new paths, and the origin is recorded in
// copiedFromPath.
void tst_DesignLocalize::moveRepointsEvenWithOldPaths()
{
    QVERIFY(localize(path(QStringLiteral("dest")), IDesign::ExistingFolderAbort, {},
        IDesign::UseOldPaths, IDesign::PlaceInRoot, IDesign::LocalizeMove));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("ext/out.vhd"))));
    QCOMPARE(readFile(path(QStringLiteral("dest/out.vhd"))), QByteArray("outside"));
    QCOMPARE(m_outside->actualFilePath(), path(QStringLiteral("dest/out.vhd")));
    QCOMPARE(m_outside->copiedFromPath(), path(QStringLiteral("ext/out.vhd")));
    QCOMPARE(m_folder->actualFilePath(), path(QStringLiteral("dest/docs")));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("ext/docs"))));
}

// The property set on the one file decides its conflict, ahead of the prompt default that the
// helper passes for the run. Button 0 overwrites and button 1 skips, as the two answered prompt
// rows show.
void tst_DesignLocalize::fileConflicts_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("scripted"); // -1: none, else the custom button
    QTest::addColumn<bool>("commandLine");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<int>("skipped");
    QTest::newRow("overwrite") << "Overwrite" << -1 << false << QByteArray("outside") << 0;
    QTest::newRow("skip") << "Skip" << -1 << false << QByteArray("stale") << 1;
    QTest::newRow("prompt, overwrite chosen")
        << "Prompt User" << 0 << false << QByteArray("outside") << 0;
    QTest::newRow("prompt, skip chosen") << "Prompt User" << 1 << false << QByteArray("stale") << 1;
    // A prompt nobody answers ends in skipping, and so does one on the command line: without a
    // clear choice the file at the target is kept.
    QTest::newRow("prompt, unanswered") << "Prompt User" << -1 << false << QByteArray("stale") << 1;
    // The property text differs from "Overwrite" only in case. Button 0 is queued as well, so a
    // prompt raised for this text is answered with overwriting.
    QTest::newRow("unknown text") << "overwrite" << 0 << false << QByteArray("outside") << 0;
    QTest::newRow("prompt from the command line")
        << "Prompt User" << -1 << true << QByteArray("stale") << 1;
}

void tst_DesignLocalize::fileConflicts()
{
    QFETCH(QString, property);
    QFETCH(int, scripted);
    QFETCH(bool, commandLine);
    QFETCH(QByteArray, result);
    QFETCH(int, skipped);
    if (commandLine)
        Core::Questions::setExecutionStyle(Core::Questions::CommandLineExecution);
    // Root placement puts out.vhd directly into dest, exactly where this file lies. The
    // destination is used as it is, so the run gets past the question about the folder and reaches
    // the conflict over the single file.
    m_files->writeFile(QStringLiteral("dest/out.vhd"), "stale");
    Core::ObjectManager::setSharedProperty(
        m_outside, QStringLiteral("Localize Conflict Handling"), property);
    TestSupport::ScriptedAnswers answers;
    if (scripted >= 0)
        answers.answerCustomButton(scripted);

    QVERIFY(localize(path(QStringLiteral("dest")), IDesign::ExistingFolderUseAsIs, {},
        IDesign::UseNewPaths, IDesign::PlaceInRoot));

    QCOMPARE(readFile(path(QStringLiteral("dest/out.vhd"))), result);
    QCOMPARE(readFile(path(QStringLiteral("ext/out.vhd"))), QByteArray("outside"));
    QCOMPARE(counter(QStringLiteral("Skipped Files")), skipped);
    // A skipped file keeps its old path even though new paths were asked for, because dest/out.vhd
    // holds somebody else's content. The count serves as the condition here: 1 means ext, 0 means
    // dest.
    QCOMPARE(m_outside->actualFilePath(),
        path(skipped ? QStringLiteral("ext/out.vhd") : QStringLiteral("dest/out.vhd")));
    // The choice holds for one run. It is cleared whether the file was overwritten or skipped, so
    // it can't decide a later localization.
    QVERIFY(!m_outside->property("Localize Conflict Handling").isValid());
}

// For the question about a filled destination, button 0 uses the folder as it is and button 1
// empties it. Emptying brings a second question, which the emptying column answers.
void tst_DesignLocalize::existingDestination_data()
{
    QTest::addColumn<int>("handling");
    QTest::addColumn<bool>("commandLine");
    QTest::addColumn<int>("scripted"); // custom button, -2 Cancel, -1 none
    QTest::addColumn<int>("emptying"); // the answer to "Empty Destination Folder?", when it is asked
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("staleKept");
    // QtTest checks the type of each value against its column, so the buttons are turned into int
    // once here rather than streamed as enum values.
    const int none = QMessageBox::NoButton;
    const int yes = QMessageBox::Yes;
    const int no = QMessageBox::No;
    QTest::newRow("abort") << int(IDesign::ExistingFolderAbort) << false << -1 << none << false << true;
    QTest::newRow("empty first") << int(IDesign::ExistingFolderEmptyFirst) << false << -1 << yes << true << false;
    // Refusing to empty fails the whole localization. It does not fall back to merging into the
    // folder that was kept.
    QTest::newRow("empty first, kept") << int(IDesign::ExistingFolderEmptyFirst) << false << -1 << no << false
                                       << true;
    // On the command line there is nobody to confirm, so an explicit request to empty is carried
    // out without the question. The prompt handling below, in contrast, ends there in using the
    // folder as it is, which keeps the stale file.
    QTest::newRow("empty first, command line") << int(IDesign::ExistingFolderEmptyFirst) << true << -1 << none
                                               << true << false;
    QTest::newRow("use as is") << int(IDesign::ExistingFolderUseAsIs) << false << -1 << none << true << true;
    QTest::newRow("merge value") << int(IDesign::AutomaticMerge) << false << -1 << none << true << true;
    QTest::newRow("prompt, command line")
        << int(IDesign::ExistingFolderPromptUser) << true << -1 << none << true << true;
    QTest::newRow("prompt, use as is")
        << int(IDesign::ExistingFolderPromptUser) << false << 0 << none << true << true;
    QTest::newRow("prompt, empty first")
        << int(IDesign::ExistingFolderPromptUser) << false << 1 << yes << true << false;
    QTest::newRow("prompt, empty first, kept")
        << int(IDesign::ExistingFolderPromptUser) << false << 1 << no << false << true;
    QTest::newRow("prompt, cancel")
        << int(IDesign::ExistingFolderPromptUser) << false << -2 << none << false << true;
    QTest::newRow("prompt, unanswered")
        << int(IDesign::ExistingFolderPromptUser) << false << -1 << none << false << true;
}

void tst_DesignLocalize::existingDestination()
{
    QFETCH(int, handling);
    QFETCH(bool, commandLine);
    QFETCH(int, scripted);
    QFETCH(int, emptying);
    QFETCH(bool, result);
    QFETCH(bool, staleKept);
    if (commandLine)
        Core::Questions::setExecutionStyle(Core::Questions::CommandLineExecution);
    m_files->writeFile(QStringLiteral("dest/stale.txt"), "stale");
    TestSupport::ScriptedAnswers answers;
    // Answers are queued in the order the questions come: first the choice for the folder, then
    // the confirmation of emptying. For "prompt, empty first" that is button 1 followed by Yes.
    if (scripted == -2)
        answers.answerButton(QMessageBox::Cancel);
    else if (scripted >= 0)
        answers.answerCustomButton(scripted);
    if (emptying != QMessageBox::NoButton)
        answers.answerButton(QMessageBox::StandardButton(emptying));

    QCOMPARE(
        localize(path(QStringLiteral("dest")), IDesign::ExistingFolderHandling(handling)), result);

    // Two independent outcomes. With "use as is" the stale file and the gathered one both exist;
    // with "empty first, kept" the stale file remains and nothing is gathered.
    QCOMPARE(QFileInfo::exists(path(QStringLiteral("dest/stale.txt"))), staleKept);
    QCOMPARE(QFileInfo::exists(path(QStringLiteral("dest/hdl/sources/vhdl/out.vhd"))), result);
    QCOMPARE(task()->result() == Core::Interfaces::ITask::TaskFailed, !result);
    QVERIFY(!m_design->isBusy());
    QCOMPARE(readFile(path(QStringLiteral("ext/out.vhd"))), QByteArray("outside"));
    // What goes is named before it goes.
    QCOMPARE(answers.askedTitles().contains(QStringLiteral("Empty Destination Folder?")),
             emptying != QMessageBox::NoButton);
    // An answer left over would mean that a question this row expects was not asked.
    QCOMPARE(answers.pendingAnswers(), 0);
}

// Button 2 asks for another folder. That folder holds a file too, so it is checked like the first
// one, and the run goes on only after the second prompt is answered.
void tst_DesignLocalize::selectDifferentDirectoryAsksAgain()
{
    m_files->writeFile(QStringLiteral("dest/stale.txt"), "stale");
    m_files->writeFile(QStringLiteral("other/stale.txt"), "stale");
    {
        // The inner block ends the life of these answers before the second set is created below.
        TestSupport::ScriptedAnswers answers;
        answers.answerCustomButton(2)
            .answerText(path(QStringLiteral("other")))
            .answerCustomButton(0);
        QVERIFY(localize(path(QStringLiteral("dest")), IDesign::ExistingFolderPromptUser));
        const QStringList titles = answers.askedTitles();
        // The three are the prompt for dest, the request for a path and the prompt for other. The
        // last record must name the new folder, not the one that was given up.
        QCOMPARE(titles.size(), 3);
        QCOMPARE(titles.first(), QStringLiteral("Target Directory Not Empty"));
        QCOMPARE(titles.last(), QStringLiteral("Target Directory Not Empty"));
        QVERIFY(answers.records().last().question.text.contains(path(QStringLiteral("other"))));
    }
    QVERIFY(QFileInfo::exists(path(QStringLiteral("other/hdl/sources/vhdl/out.vhd"))));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("dest/hdl"))));

    TestSupport::ScriptedAnswers cancelled;
    // Backing out of the path request fails the run; it does not return to the folder first given.
    // The stale file is still in dest, so this run prompts again.
    cancelled.answerCustomButton(2).answerCancel();
    QVERIFY(!localize(path(QStringLiteral("dest")), IDesign::ExistingFolderPromptUser));
    QCOMPARE(task()->result(), Core::Interfaces::ITask::TaskFailed);
}

// The table is filled before init creates the scratch folder, so "@" stands for its path and the
// test replaces it. All rows ask for emptying, the handling under which a wrongly accepted
// destination would cost files.
void tst_DesignLocalize::refusedDestinationsTouchNothing_data()
{
    QTest::addColumn<QString>("destination");
    QTest::addColumn<int>("handling");
    QTest::newRow("relative") << "dest" << int(IDesign::ExistingFolderEmptyFirst);
    // Refused for its ".." part alone: resolved, it would be the same dest that other tests use
    // successfully.
    QTest::newRow("climbing") << "@/wf/../dest" << int(IDesign::ExistingFolderEmptyFirst);
    QTest::newRow("ancestor of the working folder, emptied")
        << "@" << int(IDesign::ExistingFolderEmptyFirst);
    QTest::newRow("folder holding a design file, emptied")
        << "@/ext" << int(IDesign::ExistingFolderEmptyFirst);
    QTest::newRow("inside a design folder, emptied")
        << "@/ext/docs" << int(IDesign::ExistingFolderEmptyFirst);
}

void tst_DesignLocalize::refusedDestinationsTouchNothing()
{
    QFETCH(QString, destination);
    QFETCH(int, handling);
    destination.replace(QLatin1Char('@'), m_files->path());
    QVERIFY(!localize(
        QDir::toNativeSeparators(destination), IDesign::ExistingFolderHandling(handling)));
    QCOMPARE(readFile(path(QStringLiteral("ext/out.vhd"))), QByteArray("outside"));
    QCOMPARE(readFile(path(QStringLiteral("wf/hdl/sources/vhdl/in.vhd"))), QByteArray("inside"));
    QCOMPARE(readFile(path(QStringLiteral("ext/docs/readme.txt"))), QByteArray("docs"));
    // These refusals are recorded as a failed task, whereas an empty destination leaves the task
    // idle, as selectionAndExclusions checks.
    QCOMPARE(task()->result(), Core::Interfaces::ITask::TaskFailed);
    QVERIFY(!m_design->isBusy());
}

void tst_DesignLocalize::selectionAndExclusions()
{
    // An empty destination is refused before the task is touched.
    QVERIFY(!localize(QString(), IDesign::ExistingFolderUseAsIs));
    QCOMPARE(task()->state(), Core::Interfaces::ITask::TaskIdle);

    m_files->writeFile(QStringLiteral("wf/gather.tvd.xml"), "<design/>");
    QString error;
    QCOMPARE(m_design
                 ->addDesignFiles(
                     QStringList { path(QStringLiteral("wf/gather.tvd.xml")) }, &error, false)
                 .size(),
        1);
    // Together these settings account for the 3 skipped files: out.vhd is excluded from archives,
    // in.vhd is deselected by its own choice, and gather.tvd.xml in the working folder is left out
    // although nothing is set on it.
    Core::ObjectManager::setSharedProperty(
        m_outside, QStringLiteral("Exclude From Archives"), true);
    Core::ObjectManager::setSharedProperty(m_inside, QStringLiteral("Localize Me"), false);
    Core::ObjectManager::setSharedProperty(
        m_inside, QStringLiteral("Localize Mode"), QStringLiteral("Move"));
    // A folder not excluded from archives goes even when its own choice says no.
    Core::ObjectManager::setSharedProperty(
        m_folder, QStringLiteral("Exclude From Archives"), false);
    Core::ObjectManager::setSharedProperty(m_folder, QStringLiteral("Localize Me"), false);

    QVERIFY(localize(path(QStringLiteral("dest")), IDesign::ExistingFolderAbort,
        IDesign::HonourArchiveExclusions, IDesign::UseOldPaths, IDesign::PlaceInRoot));

    QVERIFY(!QFileInfo::exists(path(QStringLiteral("dest/out.vhd"))));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("dest/in.vhd"))));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("dest/gather.tvd.xml"))));
    QVERIFY(QFileInfo::exists(path(QStringLiteral("dest/docs/readme.txt"))));
    QCOMPARE(counter(QStringLiteral("Skipped Files")), 3);
    QCOMPARE(counter(QStringLiteral("Successful Folders")), 1);
    // One item was skipped and the other gathered, and both must lose their choices for the run.
    // The casts give the list a single element type.
    for (QObject* item : { static_cast<QObject*>(m_inside), static_cast<QObject*>(m_folder) }) {
        for (const char* name : { "Localize Me", "Localize Mode" })
            QVERIFY2(!item->property(name).isValid(), name);
    }
    // The file was set to "Move" but deselected, so its source must still be there: the mode
    // counts for nothing when the item does not take part.
    QVERIFY(QFileInfo::exists(path(QStringLiteral("wf/hdl/sources/vhdl/in.vhd"))));
}

void tst_DesignLocalize::overwriteNeverRemovesDesignItems()
{
    // Gathering into the working folder: the outside folder's target holds a
    // file of the design, so the folder in the way is not removed.
    QString error;
    m_files->writeFile(QStringLiteral("wf/docs/keep.vhd"), "keep");
    QVERIFY2(m_design->addDesignFile(path(QStringLiteral("wf/docs/keep.vhd")), QString(), &error),
        qPrintable(error));

    // The destination is the working folder itself. The request to empty it neither fails the run,
    // as it does for an ancestor of that folder, nor removes the design's files, as the checks
    // below show.
    QVERIFY(localize(path(QStringLiteral("wf")), IDesign::ExistingFolderEmptyFirst, {},
        IDesign::UseNewPaths, IDesign::PlaceInRoot, IDesign::LocalizeCopy,
        IDesign::ConflictOverwrite));

    QCOMPARE(readFile(path(QStringLiteral("wf/docs/keep.vhd"))), QByteArray("keep"));
    QCOMPARE(readFile(path(QStringLiteral("wf/hdl/sources/vhdl/in.vhd"))), QByteArray("inside"));
    // One folder that can't be placed is counted and keeps its old path, while the rest of the run
    // goes on: out.vhd still arrives and the call returns true.
    QCOMPARE(counter(QStringLiteral("Failed Folders")), 1);
    QCOMPARE(m_folder->actualFilePath(), path(QStringLiteral("ext/docs")));
    QCOMPARE(readFile(path(QStringLiteral("wf/out.vhd"))), QByteArray("outside"));
}

void tst_DesignLocalize::sameTargetTwice()
{
    // Two outside files with one target: the first fills it, and the second
    // never replaces what this run put there.
    m_files->writeFile(QStringLiteral("ext2/out.vhd"), "second");
    QString error;
    QVERIFY2(m_design->addDesignFile(path(QStringLiteral("ext2/out.vhd")), QString(), &error),
        qPrintable(error));
    // Root placement drops the source folders, so ext/out.vhd and ext2/out.vhd both aim at
    // dest/out.vhd. Overwriting is allowed, yet it covers only what was there before the run.
    QVERIFY(localize(path(QStringLiteral("dest")), IDesign::ExistingFolderAbort, {},
        IDesign::UseNewPaths, IDesign::PlaceInRoot, IDesign::LocalizeCopy,
        IDesign::ConflictOverwrite));
    QCOMPARE(counter(QStringLiteral("Failed Files")), 1);
    QCOMPARE(counter(QStringLiteral("Successful Files")), 2);
    const QByteArray winner = readFile(path(QStringLiteral("dest/out.vhd")));
    QCOMPARE(winner, QByteArray("outside"));
    QCOMPARE(m_outside->actualFilePath(), path(QStringLiteral("dest/out.vhd")));
    QVERIFY(filePaths().contains(path(QStringLiteral("ext2/out.vhd"))));
    QCOMPARE(readFile(path(QStringLiteral("ext2/out.vhd"))), QByteArray("second"));

    // Gathered into the working folder, a file of the design that lies at
    // another file's target is never overwritten.
    m_files->writeFile(QStringLiteral("wf/mine.vhd"), "mine");
    m_files->writeFile(QStringLiteral("ext3/mine.vhd"), "theirs");
    QVERIFY2(m_design->addDesignFile(path(QStringLiteral("wf/mine.vhd")), QString(), &error),
        qPrintable(error));
    QVERIFY2(m_design->addDesignFile(path(QStringLiteral("ext3/mine.vhd")), QString(), &error),
        qPrintable(error));
    QVERIFY(localize(path(QStringLiteral("wf")), IDesign::ExistingFolderUseAsIs, {},
        IDesign::UseOldPaths, IDesign::PlaceInRoot, IDesign::LocalizeCopy,
        IDesign::ConflictOverwrite));
    QCOMPARE(readFile(path(QStringLiteral("wf/mine.vhd"))), QByteArray("mine"));
    // Two files fail in this second run: ext3/mine.vhd, because wf/mine.vhd belongs to the design,
    // and one of the two files named out.vhd, which meet again at wf/out.vhd. The counter reads
    // the latest summary, so the first run's 1 doesn't matter.
    QCOMPARE(counter(QStringLiteral("Failed Files")), 2);
}

// A folder's copy is merged into a folder at its target only once it is
// complete: with an archiver that fails, the old target and the source stay
// as they were; with one that works, what only the target held stays too.
void tst_DesignLocalize::overwriteWaitsForCompleteCopy_data()
{
    // The mode is set on the folder item, while the run itself is called with copying. The move
    // rows thus also show that the item's own mode wins.
    QTest::addColumn<QString>("archiver");
    QTest::addColumn<QString>("mode");
    QTest::newRow("copy, archiver fails") << "fail" << "Copy";
    QTest::newRow("move, archiver fails") << "fail" << "Move";
    QTest::newRow("copy, real archiver") << "real" << "Copy";
    QTest::newRow("move, real archiver") << "real" << "Move";
}

void tst_DesignLocalize::overwriteWaitsForCompleteCopy()
{
    QFETCH(QString, archiver);
    QFETCH(QString, mode);
    const bool works = archiver == QLatin1String("real");
    // Puts a script in place of the 7za program: one passes its arguments on to the real program,
    // the other fails with exit code 2. The real rows need /usr/bin/7za on the machine.
    QVERIFY(!TestSupport::installStandInProgram(QStringLiteral("7za"),
        works ? QByteArray("#!/bin/sh\nexec /usr/bin/7za \"$@\"\n")
              : QByteArray("#!/bin/sh\necho broken >&2\nexit 2\n"))
                 .isEmpty());
    m_files->writeFile(QStringLiteral("dest/docs/old.txt"), "old");
    m_files->writeFile(QStringLiteral("dest/keep.txt"), "keep");
    Core::ObjectManager::setSharedProperty(m_folder, QStringLiteral("Localize Mode"), mode);
    // Called directly to gather folders alone, so that no copied file turns up in the listing of
    // dest checked below.
    QVERIFY(m_design->localizeDesign(path(QStringLiteral("dest")), IDesign::ExistingFolderUseAsIs,
        QString(), {}, ItemFolders, IDesign::LocalizeCopy, IDesign::ConflictOverwrite,
        IDesign::UseOldPaths, IDesign::PlaceInRoot));

    QCOMPARE(readFile(path(QStringLiteral("dest/keep.txt"))), QByteArray("keep"));
    QCOMPARE(readFile(path(QStringLiteral("dest/docs/old.txt"))), QByteArray("old"));
    QCOMPARE(readFile(path(QStringLiteral("dest/docs/readme.txt"))),
        works ? QByteArray("docs") : QByteArray());
    // The source disappears in one case of the four, a move whose archiver worked. A failed move
    // has to leave it, since no complete copy exists yet.
    QCOMPARE(QFileInfo::exists(path(QStringLiteral("ext/docs/readme.txt"))),
        !works || mode == QLatin1String("Copy"));
    QCOMPARE(counter(QStringLiteral("Failed Folders")), works ? 0 : 1);
    // The full listing also shows that no partial copy or helper folder stays beside the target,
    // whether the archiver worked or not.
    QCOMPARE(QDir(path(QStringLiteral("dest"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList({ "docs", "keep.txt" }));
    // The item refers to where its content is.
    QVERIFY(QFileInfo::exists(m_folder->actualFilePath() + QStringLiteral("/readme.txt")));
}

// A file where a folder is to go is neither merged into nor removed.
void tst_DesignLocalize::folderOverwriteLeavesAFileInTheWay()
{
    // A plain file with exactly the name the folder would get. Overwriting and moving are both
    // requested, the combination that could cost the most if the file were treated like a folder.
    m_files->writeFile(QStringLiteral("dest/docs"), "a file of the user's");
    Core::ObjectManager::setSharedProperty(m_folder, QStringLiteral("Localize Mode"), QStringLiteral("Move"));
    QVERIFY(m_design->localizeDesign(path(QStringLiteral("dest")), IDesign::ExistingFolderUseAsIs, QString(), {},
        ItemFolders, IDesign::LocalizeCopy, IDesign::ConflictOverwrite, IDesign::UseOldPaths, IDesign::PlaceInRoot));
    QCOMPARE(readFile(path(QStringLiteral("dest/docs"))), QByteArray("a file of the user's"));
    QCOMPARE(readFile(path(QStringLiteral("ext/docs/readme.txt"))), QByteArray("docs"));
    QCOMPARE(m_folder->actualFilePath(), path(QStringLiteral("ext/docs")));
    QCOMPARE(counter(QStringLiteral("Failed Folders")), 1);
    QVERIFY(task()->logText().contains(QStringLiteral("it is not a folder; it is left as it is")));
}

// The design's files inside a moved folder follow it into the copy instead
// of pointing at the removed source.
void tst_DesignLocalize::movedFolderTakesItsFiles()
{
    QVERIFY(!TestSupport::installStandInProgram(
        QStringLiteral("7za"), QByteArray("#!/bin/sh\nexec /usr/bin/7za \"$@\"\n"))
                 .isEmpty());
    // Lies one level down, so the test also covers the relative part: ext/docs/sub/note.txt has to
    // become dest/docs/sub/note.txt.
    m_files->writeFile(QStringLiteral("ext/docs/sub/note.txt"), "note");
    QString error;
    DesignFile* note = m_design->addDesignFile(
        path(QStringLiteral("ext/docs/sub/note.txt")), QString(), &error);
    QVERIFY2(note, qPrintable(error));
    Core::ObjectManager::setSharedProperty(m_folder, QStringLiteral("Localize Mode"), QStringLiteral("Move"));
    // The file takes no part by itself, so a change of its path can come only from the folder that
    // was moved around it. Old paths are requested too, and the move overrides that for both
    // items.
    Core::ObjectManager::setSharedProperty(note, QStringLiteral("Localize Me"), false);
    QVERIFY(localize(path(QStringLiteral("dest")), IDesign::ExistingFolderAbort, {},
        IDesign::UseOldPaths, IDesign::PlaceInRoot));

    QVERIFY(!QFileInfo::exists(path(QStringLiteral("ext/docs"))));
    QCOMPARE(m_folder->actualFilePath(), path(QStringLiteral("dest/docs")));
    QCOMPARE(note->actualFilePath(), path(QStringLiteral("dest/docs/sub/note.txt")));
    QCOMPARE(readFile(note->actualFilePath()), QByteArray("note"));
}

// A localization copies or asks about each item in turn: it is a long
// operation that the window names while it lasts.
void tst_DesignLocalize::localizingNamesItsWork()
{
    // The result is carried out of the lambda because a failing QVERIFY inside it would return
    // from the lambda alone and let the test function go on.
    bool localized = false;
    const QStringList texts = TestSupport::operationTexts(
        [&] { localized = localize(path(QStringLiteral("dest")), IDesign::ExistingFolderAbort); });
    QVERIFY(localized);
    QVERIFY2(texts.contains(QStringLiteral("Localizing design \"gather\"")), qPrintable(texts.join('\n')));
}

// The test class is defined in this source file, so its meta-object code is included after it,
// where the class is complete.
TRV_TEST_MAIN(tst_DesignLocalize)
#include "tst_designlocalize.moc"
