/*
 * Runs the cleaner against a design opened in a temporary folder and checks both what is left, on
 * disk and in the design, and what was asked and reported. Session path, graphical style and the
 * design structure are set once; a new folder and a new design are made before each test function
 * and each data row, so no test sees another's items. The helpers put real files and folders on
 * disk and register them, and questions are answered from a scripted queue, which must be filled
 * before the clean that asks them. Tests then compare the return value, the summary text, the
 * design's file count and the files that exist.
 */
#include <designs/design.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <manager/designmanager.h>
#include <operations/cleaner.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexagui/corvexaapplication.h>
#include <testsupport/designfixture.h>
#include <testsupport/foreignlock.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QSettings>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using TervalonCore::Interfaces::IDesign;

namespace {

// Registered once in initTestCase and named again for each design that init opens, so both places
// must use this one constant.
const char kCleanStructureId[] = "clean.test";
const char kWarningKey[] = "FirmwareDesigns/Environment/warn_moving_from_firmware_repository";

// Parameters of a silent clean of generated items of the current version.
DesignCleanParameters generatedItems()
{
    DesignCleanParameters parameters;
    parameters.itemGrouping.setGeneratedItemsOnly(true);
    // A silent run asks nothing. Tests that script answers set this back to false, since otherwise
    // their queue would stay unused.
    parameters.silent = true;
    return parameters;
}

} // namespace

// Cleaning a real design: which items a run selects, what it asks, what it
// removes from the design and from disk, and the summary it leaves.
class tst_Cleaner : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void confirmationListsFiveItemsAndCancelChangesNothing();
    void oneItemIsAskedAboutInTheSingular();
    void excludePatternsAndGeneratedFolders();
    void selectedPathsAndReferencesOnly();
    void readOnlyDesignIsNotCleaned();
    void heldDesignIsNotCleaned_data();
    void heldDesignIsNotCleaned();
    void defaultRequestCleansGeneratedItemsOnly();
    void selectedPathsMatchLetterCase();
    void outsideTheFoldersOnlyWhenTheUserSays_data();
    void outsideTheFoldersOnlyWhenTheUserSays();

private:
    // Gives the path as the design item reports it, or an empty string when the design did not
    // take the file.
    QString file(const QString& relative, bool generated = true, const QString& version = QString());
    DesignFolder* folder(const QString& relative, const QString& version = QString());

    TestSupport::TemporaryFolder m_session;
    // Declared before the design, so that even without cleanup the design is destroyed first,
    // while its folder is still there.
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    std::unique_ptr<Design> m_design;
};

void tst_Cleaner::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    // Scripted answers stand in for the user in the graphical style.
    DesignManager::instance()->setExecutionStyle(DesignManager::GraphicalExecution);
    // A failure here makes Qt Test skip the test functions, so none of them runs without the
    // structure that init needs.
    QVERIFY(TestSupport::registerStructure(QLatin1String(kCleanStructureId)));
}

void tst_Cleaner::init()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    // The design name "Top" comes back in the summary texts that tests compare literally; renaming
    // it here breaks those comparisons.
    m_design = TestSupport::openDesign(QStringLiteral("Top"), QLatin1String(kCleanStructureId), m_files->path());
    QVERIFY(m_design);
}

void tst_Cleaner::cleanup()
{
    // The design goes first: resetting the folder before it would delete files that a live design
    // still refers to.
    m_design.reset();
    m_files.reset();
}

// A file on disk, added to the design.
QString tst_Cleaner::file(const QString& relative, bool generated, const QString& version)
{
    const QString path = m_files->writeFile(relative, "x");
    DesignFile* item = m_design->addDesignFile(path);
    if (!item)
        return QString();
    item->setIsGenerated(generated);
    // Without a version the item keeps whatever association the design gave it on adding, and the
    // tests count such items as current.
    if (!version.isEmpty())
        item->setVersionAssociation(version);
    // The item's own path rather than the one written, so that comparisons with the cleaner's
    // texts use the same spelling.
    return item->actualFilePath();
}

// Creates the folder on disk and adds it as a generated folder. The result is null when the design
// did not take it, so callers verify it before use.
DesignFolder* tst_Cleaner::folder(const QString& relative, const QString& version)
{
    const QString path = m_files->filePath(relative);
    QDir().mkpath(path);
    DesignFolder* item = m_design->addDesignFolder(path);
    if (item) {
        item->setIsGenerated(true);
        if (!version.isEmpty())
            item->setVersionAssociation(version);
    }
    return item;
}

void tst_Cleaner::confirmationListsFiveItemsAndCancelChangesNothing()
{
    QStringList paths;
    // Six files are one more than the question shows, which is the smallest number that brings up
    // the "and 1 more" line.
    for (int i = 1; i <= 6; ++i)
        paths << file(QStringLiteral("out/f%1.bit").arg(i));
    DesignCleanParameters parameters = generatedItems();
    parameters.silent = false;
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Cancel);
    // Text already present shows that a cancelled clean neither clears the caller's report nor
    // adds to it.
    QString result = QStringLiteral("earlier\n");
    Cleaner cleaner;
    QVERIFY(!cleaner.cleanDesign(m_design.get(), parameters, &result));

    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Confirm Removal Of Items")});
    const Core::Question asked = answers.records().first().question;
    // The short text names the first five of the six paths and counts the rest, 6 - 5 = 1, while
    // the detailed text below must carry all six, one per line.
    QCOMPARE(asked.text, QStringLiteral("Are you sure you want to clean up the following 6 generated items?<br><br>")
                             + paths.mid(0, 5).join(QStringLiteral("<br>"))
                             + QStringLiteral("<br>... and 1 more ...<br>"));
    QCOMPARE(asked.detailedText, paths.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    QCOMPARE(asked.defaultButton, QMessageBox::Cancel);
    QCOMPARE(result, QStringLiteral("earlier\n"));
    QCOMPARE(m_design->designFileCount(), 6);
    QVERIFY(QFileInfo::exists(paths.last()));
    // A cancelled run must not leave the design marked busy.
    QVERIFY(!m_design->isBusy());
}

void tst_Cleaner::oneItemIsAskedAboutInTheSingular()
{
    const QString path = file(QStringLiteral("out/top.bit"));
    // Not generated, so it must stay out of the question, which therefore speaks of one item, and
    // it is the one file still counted after the clean.
    file(QStringLiteral("src/top.vhd"), false);
    DesignCleanParameters parameters = generatedItems();
    parameters.silent = false;
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Yes);
    QString result;
    Cleaner cleaner;
    QVERIFY(cleaner.cleanDesign(m_design.get(), parameters, &result));
    QCOMPARE(answers.records().first().question.text,
             QStringLiteral("Are you sure you want to clean up the following generated item?<br><br>") + path
                 + QStringLiteral("<br>"));
    QCOMPARE(result, QStringLiteral("Successfully cleaned up design \"Top\" (1 item(s) were deleted from your PC)\n"));
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(m_design->designFileCount(), 1);
    // The repository warning was held off in memory: nothing was written for it.
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    QVERIFY(!settings.contains(QLatin1String(kWarningKey)));
}

void tst_Cleaner::excludePatternsAndGeneratedFolders()
{
    const QString kept = file(QStringLiteral("out/keep.log"));
    const QString cleaned = file(QStringLiteral("out/top.bit"));
    DesignFolder* current = folder(QStringLiteral("gen/current"));
    DesignFolder* old = folder(QStringLiteral("gen/old"), QStringLiteral("0.001"));
    QVERIFY(current && old);
    // Read now because the clean below removes this folder, after which the item pointer must not
    // be relied on.
    const QString old_path = old->actualFilePath();

    DesignCleanParameters parameters = generatedItems();
    // Two patterns match the same file: it is kept, once.
    parameters.designExcludeList = QStringLiteral("*.log  *keep*");
    // With folders taking part, four items are candidates: keep.log falls to the patterns and
    // gen/old to its version 0.001, which leaves top.bit and gen/current, files before folders.
    parameters.includeGeneratedFolders = true;
    Cleaner cleaner;
    const QList<QPointer<AbstractDesignLinkedItem>> items = cleaner.getCleanItemsInDesign(m_design.get(), parameters);
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(0)->actualFilePath(), cleaned);
    QCOMPARE(items.at(1).data(), static_cast<AbstractDesignLinkedItem*>(current));

    // Turning the version choice round leaves gen/old alone: the files and gen/current carry no
    // older version, so the clean deletes one folder and both files survive.
    parameters.itemGrouping.setMatchesPreviousVersions(true);
    parameters.itemGrouping.setMatchesCurrentVersion(false);
    QCOMPARE(cleaner.getCleanItemsInDesign(m_design.get(), parameters).size(), 1);
    QVERIFY(cleaner.cleanDesign(m_design.get(), parameters));
    QVERIFY(!QFileInfo::exists(old_path));
    QVERIFY(QFileInfo::exists(kept) && QFileInfo::exists(cleaned));

    // Without generated items only, no folder takes part.
    parameters.itemGrouping.setGeneratedItemsOnly(false);
    parameters.itemGrouping.setMatchesCurrentVersion(true);
    for (const QPointer<AbstractDesignLinkedItem>& item : cleaner.getCleanItemsInDesign(m_design.get(), parameters))
        QCOMPARE(item->itemType(), AbstractDesignLinkedItem::TypeDesignFile);
}

void tst_Cleaner::selectedPathsAndReferencesOnly()
{
    // Not generated, although the default grouping asks for generated items only: a path named
    // explicitly is cleaned regardless of that grouping.
    const QString path = file(QStringLiteral("out/top.bit"), false);
    DesignCleanParameters parameters;
    parameters.cleanMode = DesignCleanParameters::ModeSelectedPaths;
    // The same path twice and a path the design does not know: the duplicate must not count as a
    // second item, and the unknown one must not make the clean fail.
    parameters.itemPaths = QStringList{path, path, m_files->filePath(QStringLiteral("not/in/design"))};
    // Only the reference goes; the file count drops to 0 while the file itself stays on disk.
    parameters.deletePhysicalItems = false;
    parameters.silent = true;
    QString result;
    Cleaner cleaner;
    QVERIFY(cleaner.cleanDesign(m_design.get(), parameters, &result));
    QCOMPARE(result, QStringLiteral("Successfully cleaned up design \"Top\" (no were deleted from your PC)\n"));
    QCOMPARE(m_design->designFileCount(), 0);
    QVERIFY(QFileInfo::exists(path));

    // Nothing to clean: said once more into the same text, nothing asked.
    TestSupport::ScriptedAnswers answers;
    // Finding nothing is a success, not a failure. The message is appended to the earlier summary
    // and, as no cleanup path is set, names the working folder.
    QVERIFY(cleaner.cleanDesign(m_design.get(), parameters, &result));
    QVERIFY(result.endsWith(QStringLiteral("No items found to clean up in path:  %1\n").arg(m_design->workingFolderPath())));
    QVERIFY(answers.records().isEmpty());
}


void tst_Cleaner::readOnlyDesignIsNotCleaned()
{
    const QString path = file(QStringLiteral("out/top.bit"));
    // Lies in the folder but is never added to the design, so the file count stays 1 and the file
    // must survive too.
    m_files->writeFile(QStringLiteral("notes.txt"), "keep");
    m_design->setForcedReadOnly(true);
    QString result;
    Cleaner cleaner;
    TestSupport::ScriptedAnswers answers;
    QVERIFY(!cleaner.cleanDesign(m_design.get(), generatedItems(), &result));
    // The refusal has to give its reason in the report, because a silent run has no dialog to show
    // it in.
    QVERIFY(result.contains(QStringLiteral("read-only")));
    QVERIFY(answers.records().isEmpty());
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(QFileInfo::exists(m_files->filePath(QStringLiteral("notes.txt"))));
    QCOMPARE(m_design->designFileCount(), 1);
}

void tst_Cleaner::heldDesignIsNotCleaned_data()
{
    QTest::addColumn<bool>("silent");
    QTest::newRow("asked by the dialog") << false;
    QTest::newRow("silent") << true;
}

// Another program holds the design file (it broke this design's lock): the
// design cannot be saved after the clean to stop naming what it deleted, so
// nothing is deleted, and the user is told why.
void tst_Cleaner::heldDesignIsNotCleaned()
{
    QFETCH(bool, silent);
    const QString path = file(QStringLiteral("out/top.bit"));
    // The design needs a real file at its path for the other holder to lock; its content plays no
    // part in the checks.
    const QString design_file = m_files->writeFile(QStringLiteral("Top.tvd.xml"), "the design file");
    m_design->setDesignFilePath(design_file);
    TestSupport::ForeignLock other;
    QVERIFY(other.hold(design_file));
    DesignCleanParameters parameters = generatedItems();
    parameters.silent = silent;
    QString result;
    Cleaner cleaner;
    TestSupport::ScriptedAnswers answers;
    QVERIFY(!cleaner.cleanDesign(m_design.get(), parameters, &result));
    QVERIFY2(result.contains(QStringLiteral("is held by another program")), qPrintable(result));
    // The interactive run shows only the notice that saving is impossible. The removal
    // confirmation must not appear, so the hold has to be noticed before the user is asked to
    // confirm anything.
    QCOMPARE(answers.askedTitles(), silent ? QStringList() : QStringList(QStringLiteral("Design Cannot Be Saved")));
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(m_design->designFileCount(), 1);
}

void tst_Cleaner::defaultRequestCleansGeneratedItemsOnly()
{
    const QString generated = file(QStringLiteral("out/top.bit"));
    const QString source = file(QStringLiteral("src/top.vhd"), false);
    DesignCleanParameters parameters;
    parameters.silent = true;
    // Pins the default itself, so that a changed default fails here and not only through its
    // effect on the source file.
    QVERIFY(parameters.itemGrouping.generatedItemsOnly());
    Cleaner cleaner;
    QVERIFY(cleaner.cleanDesign(m_design.get(), parameters));
    QVERIFY(!QFileInfo::exists(generated));
    QVERIFY(QFileInfo::exists(source));
    QVERIFY(m_design->hasFileAtPath(source));
}

void tst_Cleaner::selectedPathsMatchLetterCase()
{
    const QString upper = file(QStringLiteral("Top.v"), false);
    DesignFolder* gen = folder(QStringLiteral("Gen"));
    QVERIFY(gen);
    const QString lower = m_files->writeFile(QStringLiteral("top.v"), "not in the design");
    QDir().mkpath(m_files->filePath(QStringLiteral("gen")));

    DesignCleanParameters parameters;
    parameters.cleanMode = DesignCleanParameters::ModeSelectedPaths;
    parameters.itemPaths = QStringList{lower, m_files->filePath(QStringLiteral("gen"))};
    parameters.silent = true;
    QString result;
    Cleaner cleaner;
    QVERIFY(cleaner.cleanDesign(m_design.get(), parameters, &result));
    // The report began empty, so this message must be the first thing written: neither requested
    // path may match an item that differs only in letter case.
    QVERIFY2(result.startsWith(QStringLiteral("No items found")), qPrintable(result));
    for (const QString& kept : {upper, lower, gen->actualFilePath()})
        QVERIFY2(QFileInfo::exists(kept), qPrintable(kept));
    QCOMPARE(m_design->designFileCount(), 1);
    QCOMPARE(m_design->designFolders().size(), 1);

    // The exact path still cleans.
    parameters.itemPaths = QStringList{upper};
    QVERIFY(cleaner.cleanDesign(m_design.get(), parameters));
    QVERIFY(!QFileInfo::exists(upper));
    QVERIFY(QFileInfo::exists(lower));
}

void tst_Cleaner::outsideTheFoldersOnlyWhenTheUserSays_data()
{
    QTest::addColumn<bool>("silent");
    QTest::addColumn<bool>("cleanupPath");
    // Used only by rows that ask; silent rows carry NoButton as a filler that is never queued.
    QTest::addColumn<int>("outsideAnswer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("silent keeps") << true << false << int(QMessageBox::NoButton) << false << false;
    // Here nothing is asked and the outside file still goes, because the caller named its folder
    // as the cleanup path.
    QTest::newRow("silent under the cleanup path")
        << true << true << int(QMessageBox::NoButton) << false << true;
    QTest::newRow("asked, No keeps") << false << false << int(QMessageBox::No) << true << false;
    QTest::newRow("asked, Yes deletes") << false << false << int(QMessageBox::Yes) << true << true;
}

void tst_Cleaner::outsideTheFoldersOnlyWhenTheUserSays()
{
    QFETCH(bool, silent);
    QFETCH(bool, cleanupPath);
    QFETCH(int, outsideAnswer);
    QFETCH(bool, asked);
    QFETCH(bool, deleted);
    TestSupport::TemporaryFolder elsewhere;
    const QString outside = elsewhere.writeFile(QStringLiteral("build/top.bit"), "x");
    // Sits beside the outside file but is not in the design, so it must survive even in rows where
    // its neighbour is deleted.
    const QString neighbour = elsewhere.writeFile(QStringLiteral("build/notes.txt"), "mine");
    // A folder whose name only starts like the cleanup path is not under it.
    const QString lookalike = elsewhere.writeFile(QStringLiteral("build2/top.bit"), "x");
    for (const QString& path : {outside, lookalike}) {
        DesignFile* item = m_design->addDesignFile(path);
        QVERIFY(item);
        item->setIsGenerated(true);
    }
    const QString inside = file(QStringLiteral("out/top.bit"));

    DesignCleanParameters parameters = generatedItems();
    parameters.silent = silent;
    TestSupport::ScriptedAnswers answers;
    if (!silent) {
        // Answers are used in the order queued: first the confirmation of the whole run, then one
        // for each outside item in the order they were added. Swapping the two additions above
        // would give the answers to the wrong files.
        answers.answerButton(QMessageBox::Yes); // the confirmation
        answers.answerButton(QMessageBox::StandardButton(outsideAnswer));
        answers.answerButton(QMessageBox::No); // the look-alike
    }
    QString result;
    Cleaner cleaner;
    if (cleanupPath) {
        // The build step's own folder: only items under it count.
        parameters.cleanupPath = elsewhere.filePath(QStringLiteral("build"));
        cleaner.cleanDesign(m_design.get(), parameters, &result);
        // The cleanup path narrows the selection: even a generated file in the design's own folder
        // is left alone when it is not under that path.
        QVERIFY(QFileInfo::exists(inside));
        QVERIFY(QFileInfo::exists(lookalike));
        QVERIFY(m_design->hasFileAtPath(lookalike));
    } else {
        cleaner.cleanDesign(m_design.get(), parameters, &result);
        QVERIFY(!QFileInfo::exists(inside));
        QVERIFY(QFileInfo::exists(lookalike));
    }
    // Two outside items mean two questions in rows that ask. Silent rows ask none, with or without
    // a cleanup path.
    QCOMPARE(answers.askedTitles().count(QStringLiteral("Delete Item Outside Working Folder")), asked ? 2 : 0);
    QCOMPARE(!QFileInfo::exists(outside), deleted);
    QCOMPARE(!m_design->hasFileAtPath(outside), deleted);
    // An outside item that is kept stays in the design and is named in the report; one that is
    // deleted leaves both the disk and the design, and its path is not reported.
    QCOMPARE(result.contains(outside), !deleted);
    QVERIFY(QFileInfo::exists(neighbour));
}

// The test class is defined in this source file, so its moc output has to be included here as
// well; without it the Q_OBJECT members would have no definition when linking.
TRV_TEST_MAIN(tst_Cleaner)
#include "tst_cleaner.moc"
