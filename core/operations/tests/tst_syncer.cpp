/*
 * Runs Syncer against a design whose files sit in a temporary folder, checking both of its steps.
 * getSyncItemsForDesign() fills the remove and add lists of a DesignSyncParameters, and
 * syncDesignToFolder() asks, applies them and writes a report. init() gives a test its own folder
 * and design, which cleanup() drops again, while the session folder serves the whole run. A test
 * first makes disk and design disagree through the reference helpers and writeFile(), then calls
 * the syncer. Where a question is expected, a ScriptedAnswers must exist before the sync starts,
 * because the question comes up inside that call.
 */
#include <designs/design.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <manager/designmanager.h>
#include <operations/syncer.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/task.h>
#include <corvexagui/corvexaapplication.h>
#include <testsupport/designfixture.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using Core::FileUtils;
using TervalonCore::Interfaces::IDesign;

namespace {

const char kSyncStructureId[] = "sync.test";

// Counts the events that reach it.
class EventCounter : public QObject
{
public:
    int events = 0;
    bool event(QEvent* event) override
    {
        // Qt may send an object other events too; counting just User events keeps the count tied
        // to what the test posted.
        if (event->type() == QEvent::User)
            ++events;
        return QObject::event(event);
    }
};

} // namespace

// Syncing a real design with a real tree: what an evaluation lists at each
// depth and letter case, what a sync asks, changes and reports.
class tst_Syncer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void evaluation_data();
    void evaluation();
    void missingFolderSyncsNothing();
    void syncAsksThenRemovesAddsAndSaves();
    void cancelAndNothingToSyncChangeNothing();
    void evaluationProcessesNoEvents();
    void stoppedEvaluationSyncsNothing();

private:
    // Paths below the working folder, with native separators.
    QString native(const QString& relative) const
    {
        // The lists and the question's details hold native separators, so expected paths must be
        // converted before they are compared.
        return FileUtils::toNativeSeparators(m_files->filePath(relative));
    }
    void reference(const QString& relative);
    void missingReference(const QString& relative);
    void buildTree();

    // Set once as the application's session path, so it has to outlive the per-test folder and
    // design.
    TestSupport::TemporaryFolder m_session;
    // Declared before m_design: members are destroyed in reverse order, so the design goes before
    // the folder it was opened on.
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    std::unique_ptr<Design> m_design;
};

void tst_Syncer::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    DesignManager::instance()->setExecutionStyle(DesignManager::GraphicalExecution);
    // A failure here makes QtTest skip the test functions, since init() opens its designs with
    // this structure id.
    QVERIFY(TestSupport::registerStructure(QLatin1String(kSyncStructureId)));
}

void tst_Syncer::init()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    m_design = TestSupport::openDesign(QStringLiteral("Top"), QLatin1String(kSyncStructureId), m_files->path());
    QVERIFY(m_design);
}

void tst_Syncer::cleanup()
{
    // The design is released while its folder still exists.
    m_design.reset();
    m_files.reset();
}

void tst_Syncer::reference(const QString& relative)
{
    QVERIFY2(m_design->addDesignFile(m_files->writeFile(relative, "x")), qPrintable(relative));
}

// The file must exist while it is being referenced, so it is written, added and only then deleted
// on disk. The design is not told and keeps a reference to nothing.
void tst_Syncer::missingReference(const QString& relative)
{
    reference(relative);
    QVERIFY(QFile::remove(m_files->filePath(relative)));
}

// src holds a kept reference, missing references at two depths, a reference
// whose file on disk differs in letter case, new files at two depths, a hidden
// file, design and lock files, and a referenced folder with a blank in its
// name; its sibling src2 holds a new file and a missing reference.
void tst_Syncer::buildTree()
{
    reference("src/keep.v");
    missingReference("src/gone.v");
    missingReference("src/sub/gone.v");
    reference("src/top.v");
    // Renaming after the reference was made leaves src/top.v in the design and src/Top.v on disk.
    QVERIFY(QFile::rename(m_files->filePath("src/top.v"), m_files->filePath("src/Top.v")));
    m_files->writeFile("src/new.v", "x");
    m_files->writeFile("src/sub/new.v", "x");
    // This file and the two after it appear in no expected list: the evaluation has to pass over
    // them.
    m_files->writeFile("src/.hidden", "x");
    m_files->writeFile("src/Other.tvd.xml", "x");
    m_files->writeFile("src/Top.tvd.xml.lck", "x");
    m_files->writeFile("src/my ip/core.v", "x");
    m_files->writeFile("src/my ip/deep/more.v", "x");
    // The folder reference covers core.v and deep/more.v, so neither is expected as a file to add.
    QVERIFY(m_design->addDesignFolder(m_files->filePath("src/my ip")));
    // "src2" begins with the text "src". Comparing paths by bare prefix would pull these two
    // entries into a sync of src.
    m_files->writeFile("src2/new.v", "x");
    missingReference("src2/gone.v");
}

void tst_Syncer::evaluation_data()
{
    QTest::addColumn<bool>("deep");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QStringList>("remove");
    QTest::addColumn<QStringList>("add");
    // Both missing references are expected in the shallow row too: depth limits the search for new
    // files, not the check of references.
    const QStringList gone{"src/gone.v", "src/sub/gone.v"};
    // With case sensitivity, src/top.v counts as missing and src/Top.v as new. The order matters,
    // as QCOMPARE compares lists item by item.
    QTest::newRow("deep, case-sensitive")
        << true << true << gone + QStringList{"src/top.v"} << QStringList{"src/Top.v", "src/new.v", "src/sub/new.v"};
    QTest::newRow("shallow, case-sensitive")
        << false << true << gone + QStringList{"src/top.v"} << QStringList{"src/Top.v", "src/new.v"};
    // Ignoring case, the reference src/top.v matches src/Top.v on disk, so the pair drops out of
    // both lists.
    QTest::newRow("deep, any case") << true << false << gone << QStringList{"src/new.v", "src/sub/new.v"};
}

void tst_Syncer::evaluation()
{
    QFETCH(bool, deep);
    QFETCH(bool, caseSensitive);
    QFETCH(QStringList, remove);
    QFETCH(QStringList, add);
    buildTree();
    DesignSyncParameters params;
    params.syncPath = m_files->filePath("src");
    params.deepSync = deep;
    params.caseSensitivity = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    Syncer syncer;
    syncer.getSyncItemsForDesign(m_design.get(), &params);
    QVERIFY(params.itemsEvaluated);
    QStringList expected_remove, expected_add;
    for (const QString& path : remove)
        expected_remove << native(path);
    for (const QString& path : add)
        expected_add << native(path);
    QCOMPARE(params.referencesToRemove, expected_remove);
    QCOMPARE(params.filesToAdd, expected_add);

    // Null arguments are refused without harm.
    syncer.getSyncItemsForDesign(nullptr, &params);
    // Nothing is checked after these calls; they pass by returning.
    syncer.getSyncItemsForDesign(m_design.get(), nullptr);
    syncer.syncDesignToFolder(nullptr, params, nullptr);
}

// Every reference below a folder that is gone would count as missing: a
// folder that is not there gives nothing to sync at all.
void tst_Syncer::missingFolderSyncsNothing()
{
    missingReference("gone/a.v");
    missingReference("gone/b.v");
    QVERIFY(QDir(m_files->filePath("gone")).removeRecursively());
    DesignSyncParameters params;
    params.syncPath = m_files->filePath("gone");
    params.silent = true;
    Syncer syncer;
    // Evaluating a copy leaves params unevaluated, so the sync further down has to do its own
    // evaluation.
    DesignSyncParameters evaluated = params;
    syncer.getSyncItemsForDesign(m_design.get(), &evaluated);
    // A missing folder still counts as a completed evaluation, unlike a stopped one, which leaves
    // this flag false.
    QVERIFY(evaluated.itemsEvaluated);
    QVERIFY(evaluated.referencesToRemove.isEmpty());
    QVERIFY(evaluated.filesToAdd.isEmpty());

    QString report;
    syncer.syncDesignToFolder(m_design.get(), params, &report);
    QCOMPARE(report, "Nothing found to sync to folder \"" + params.syncPath + "\" in design \"Top\"\n");
    QCOMPARE(m_design->designFileCount(), 2);
}

void tst_Syncer::syncAsksThenRemovesAddsAndSaves()
{
    reference("keep.v");
    missingReference("gone.v");
    // Written before a.v, though the details below list a.v first: the order of creation must not
    // show.
    m_files->writeFile("b.v", "x");
    m_files->writeFile("a.v", "x");
    DesignSyncParameters params; // the working folder, deep
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Yes);
    // Text already in the report has to survive, which shows that the sync appends to it.
    QString report = QStringLiteral("earlier\n");
    Syncer syncer;
    syncer.syncDesignToFolder(m_design.get(), params, &report);

    QCOMPARE(answers.askedTitles(), QStringList{"Go Ahead With Sync?"});
    const Core::Question asked = answers.records().first().question;
    QVERIFY(asked.text.startsWith("Are you sure you want to sync design to the following folder:<br><br>\""
                                  + m_files->path() + "\"<br><br>"));
    QVERIFY(asked.text.contains("- Remove 1 non-existing file reference(s) from your design.<br>+ Add 2 missing"));
    QCOMPARE(asked.defaultButton, QMessageBox::Cancel);
    // The two headings have rules of different fixed lengths, 50 and 55 dashes. The details put
    // additions before removals, the reverse of the question's text.
    const QString rule50(50, '-'), rule55(55, '-');
    QCOMPARE(asked.detailedText,
             rule50 + "\nFiles in the sync path which are not part of your design yet:\n" + rule50 + "\n+\n"
                 + native("a.v") + "\n+\n" + native("b.v") + "\n\n" + rule55
                 + "\nReferences to non-existing files in the sync path:\n" + rule55 + "\n-\n" + native("gone.v")
                 + "\n");

    QCOMPARE(report, QStringLiteral("earlier\nSuccessfully sync'ed design \"Top\"\n"));
    QVERIFY(m_design->hasFileAtPath(m_files->filePath("a.v")));
    QVERIFY(m_design->hasFileAtPath(m_files->filePath("b.v")));
    QVERIFY(m_design->hasFileAtPath(m_files->filePath("keep.v")));
    QVERIFY(!m_design->hasFileAtPath(m_files->filePath("gone.v")));
    QVERIFY(!m_design->isBusy());

    // A fresh request with the same defaults finds nothing, so the sync settled every difference
    // it had listed.
    DesignSyncParameters again;
    syncer.getSyncItemsForDesign(m_design.get(), &again);
    QVERIFY(again.filesToAdd.isEmpty());
    QVERIFY(again.referencesToRemove.isEmpty());
}

void tst_Syncer::cancelAndNothingToSyncChangeNothing()
{
    missingReference("gone.v");
    m_files->writeFile("new.v", "x");
    Syncer syncer;
    {
        // The inner scope ends this recorder before the next one is made, keeping the questions of
        // the two syncs apart.
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::Cancel);
        syncer.syncDesignToFolder(m_design.get(), DesignSyncParameters(), nullptr);
        QCOMPARE(answers.askedTitles(), QStringList{"Go Ahead With Sync?"});
    }
    QVERIFY(m_design->hasFileAtPath(m_files->filePath("gone.v")));
    QVERIFY(!m_design->hasFileAtPath(m_files->filePath("new.v")));
    QVERIFY(!m_design->isBusy());

    // An evaluated request with nothing in it is not evaluated again.
    DesignSyncParameters nothing;
    // The design still lacks new.v and still references the missing gone.v. Evaluating again would
    // find both and ask to go ahead, so the "Nothing To Sync" title proves that the empty lists
    // were taken as they stood.
    nothing.itemsEvaluated = true;
    TestSupport::ScriptedAnswers answers;
    syncer.syncDesignToFolder(m_design.get(), nothing, nullptr);
    QCOMPARE(answers.askedTitles(), QStringList{"Nothing To Sync"});
    QCOMPARE(answers.records().first().question.text,
             "Your design is currently in sync with the folder you specified:<br><br>" + m_files->path());
    QVERIFY(m_design->hasFileAtPath(m_files->filePath("gone.v")));
}

void tst_Syncer::evaluationProcessesNoEvents()
{
    // The remainder of i by 3 picks the folder, so d0, d1 and d2 get 400 files each; i = 4 gives
    // d1/f4.v.
    for (int i = 0; i < 1200; ++i)
        m_files->writeFile(QStringLiteral("d%1/f%2.v").arg(i % 3).arg(i), "x");
    EventCounter counter;
    for (bool deep : {true, false}) {
        // Qt takes ownership of the posted event and holds it until events are processed. An
        // evaluation that did so would raise the count to 1.
        QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
        DesignSyncParameters params;
        params.deepSync = deep;
        params.syncPath = deep ? m_files->path() : m_files->filePath("d0");
        Syncer syncer;
        syncer.getSyncItemsForDesign(m_design.get(), &params);
        QCOMPARE(params.filesToAdd.size(), deep ? 1200 : 400);
        QCOMPARE(counter.events, 0);
        // Delivering the event now proves that it was still waiting, so the 0 above does not come
        // from a lost event.
        QCoreApplication::sendPostedEvents(&counter);
        QCOMPARE(counter.events, 1);
        counter.events = 0;
    }
}

// Under a long operation that stops (the sync of a Sigasi project whose
// import the user stops), the evaluation ends with nothing listed and the
// sync it was for syncs nothing, and says so.
void tst_Syncer::stoppedEvaluationSyncsNothing()
{
    reference("keep.v");
    missingReference("gone.v");
    m_files->writeFile("new.v", "x");
    // The operation is given a pointer to this task, so the task is declared first and destroyed
    // last.
    Core::Task task(QStringLiteral("Import"));
    Core::LongOperation importing(QStringLiteral("Importing"), Core::LongOperation::CanStop, &task);
    // Stopped before the evaluation begins, so the outcome does not depend on timing.
    task.stop();
    Syncer syncer;
    DesignSyncParameters params;
    params.silent = true;
    DesignSyncParameters evaluated = params;
    QVERIFY(!syncer.getSyncItemsForDesign(m_design.get(), &evaluated));
    QVERIFY(!evaluated.itemsEvaluated);
    QVERIFY(evaluated.referencesToRemove.isEmpty());
    QVERIFY(evaluated.filesToAdd.isEmpty());

    QString report;
    // params was never evaluated, so the sync lists the items itself and meets the same stop. Its
    // message differs from the one for an empty result.
    syncer.syncDesignToFolder(m_design.get(), params, &report);
    QCOMPARE(report, QStringLiteral("The sync of design \"Top\" was stopped while its items were listed: nothing was "
                                    "synced.\n"));
    QCOMPARE(m_design->designFileCount(), 2);
    QVERIFY(m_design->hasFileAtPath(m_files->filePath("gone.v")));
    QVERIFY(!m_design->hasFileAtPath(m_files->filePath("new.v")));
}

TRV_TEST_MAIN(tst_Syncer)
#include "tst_syncer.moc"
