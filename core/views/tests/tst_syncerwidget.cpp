#include <designs/design.h>
#include <manager/designmanager.h>
#include <views/syncerwidget.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <widgets/fileselectionwidget.h>

#include <corvexacore/fileutils.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/longoperationdialog.h>
#include <marrowkit/detailswidget.h>
#include <testsupport/designfixture.h>
#include <testsupport/eventloopturns.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/shownlongoperations.h>
#include <testsupport/testsupport.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using Core::FileUtils;
using TervalonCore::Interfaces::IDesign;

// The Sync dialog driven on a real design: what it lists at each depth, what
// "Sync Selected" syncs, and a dialog whose design is gone.
class tst_SyncerWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void listsAndSwitchesDepth();
    void syncsTheTickedItems();
    void designGone();
    void listingStopsInTheOperationWindow_data();
    void listingStopsInTheOperationWindow();

private:
    template <typename T>
    T* child(const char* name) const
    {
        return m_dialog->findChild<T*>(QLatin1String(name));
    }
    FileSelectionWidget* list() const { return m_dialog->findChild<FileSelectionWidget*>(); }
    QString native(const QString& relative) const
    {
        return FileUtils::toNativeSeparators(m_files->filePath(relative));
    }
    QStringList listed() const
    {
        QStringList paths = list()->getPaths(false);
        paths.sort();
        return paths;
    }

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    std::unique_ptr<Design> m_design;
    std::unique_ptr<SyncerWidget> m_dialog;
};

void tst_SyncerWidget::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    DesignManager::instance()->setExecutionStyle(DesignManager::GraphicalExecution);
    QVERIFY(TestSupport::registerStructure(QStringLiteral("syncdialog.test")));
}

// A kept reference, one to a missing file, new files at two depths.
void tst_SyncerWidget::init()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    m_design = TestSupport::openDesign(QStringLiteral("Top"), QStringLiteral("syncdialog.test"), m_files->path(),
                                       {{"keep.v", "x"}, {"gone.v", "x"}});
    QVERIFY(m_design);
    QVERIFY(QFile::remove(m_files->filePath("gone.v")));
    m_files->writeFile("new.v", "x");
    m_files->writeFile("sub/deep.v", "x");
    m_dialog = std::make_unique<SyncerWidget>();
}

void tst_SyncerWidget::cleanup()
{
    m_dialog.reset();
    m_design.reset();
    m_files.reset();
}

void tst_SyncerWidget::listsAndSwitchesDepth()
{
    // Nothing bound: buttons do nothing.
    child<QPushButton>("btnRefresh")->click();
    QCOMPARE(list()->allPathsCount(), 0);

    // Opened from the Design menu: the working folder, deep.
    DesignSyncParameters params;
    params.caseSensitivity = Qt::CaseInsensitive; // not taken over
    m_dialog->setDesign(m_design.get(), params);
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Sync Design"));
    QCOMPARE(child<QLineEdit>("txtSyncToDirectory")->text(), m_files->path());
    QVERIFY(child<QRadioButton>("radioSyncDeep")->isChecked());
    QVERIFY(child<QCheckBox>("chkPerformCaseSensitiveSync")->isHidden());
    QCOMPARE(m_dialog->currentDesignSyncParameters(false).caseSensitivity, Qt::CaseSensitive);
    QCOMPARE(listed(), (QStringList{native("gone.v"), native("new.v"), native("sub/deep.v")}));

    // Shallow at once re-evaluates without the sub-folder.
    child<QRadioButton>("radioSyncShallow")->click();
    QCOMPARE(listed(), (QStringList{native("gone.v"), native("new.v")}));
    m_dialog->setDoDeepSync(true);
    QCOMPARE(listed().size(), 3);

    // Opened on a node's folder, shallow.
    SyncerWidget node_dialog;
    DesignSyncParameters node_params;
    node_params.syncPath = m_files->filePath("sub");
    node_params.deepSync = false;
    node_dialog.setDesign(m_design.get(), node_params);
    QVERIFY(node_dialog.findChild<QRadioButton*>(QStringLiteral("radioSyncShallow"))->isChecked());
    QCOMPARE(node_dialog.findChild<FileSelectionWidget*>()->getPaths(false), QStringList{native("sub/deep.v")});
}

void tst_SyncerWidget::syncsTheTickedItems()
{
    m_dialog->setDesign(m_design.get(), DesignSyncParameters());
    // Nothing ticked: nothing to sync, the design stays as it is.
    list()->uncheckAll();
    {
        TestSupport::ScriptedAnswers answers;
        child<QPushButton>("btnSync")->click();
        QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Nothing To Sync")});
    }
    QCOMPARE(m_design->designFileCount(), 2);

    // Tick the missing reference and one new file; the other stays listed.
    list()->checkPaths({native("gone.v"), native("new.v")});
    const DesignSyncParameters ticked = m_dialog->currentDesignSyncParameters(true);
    QCOMPARE(ticked.filesToAdd, QStringList{native("new.v")});
    QCOMPARE(ticked.referencesToRemove, QStringList{native("gone.v")});
    QVERIFY(ticked.itemsEvaluated);
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::Yes);
        child<QPushButton>("btnSync")->click();
        QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Go Ahead With Sync?")});
    }
    QVERIFY(!m_design->hasFileAtPath(m_files->filePath("gone.v")));
    QVERIFY(m_design->hasFileAtPath(m_files->filePath("new.v")));
    QVERIFY(!m_design->hasFileAtPath(m_files->filePath("sub/deep.v")));
    QCOMPARE(listed(), QStringList{native("sub/deep.v")});
}

void tst_SyncerWidget::designGone()
{
    m_dialog->setDesign(m_design.get(), DesignSyncParameters());
    QCOMPARE(m_dialog->design(), m_design.get());
    m_design.reset();
    QVERIFY(!m_dialog->design());
    TestSupport::ScriptedAnswers answers;
    child<QPushButton>("btnRefresh")->click();
    child<QPushButton>("btnSync")->click();
    QVERIFY(answers.records().isEmpty());
    QCOMPARE(list()->allPathsCount(), 3);

    QPointer<SyncerWidget> closing = m_dialog.release();
    closing->findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
    QTRY_VERIFY(!closing);
}

void tst_SyncerWidget::listingStopsInTheOperationWindow_data()
{
    // The turn of the event loop at which the user clicks Stop.
    QTest::addColumn<int>("turn");
    QTest::newRow("while the folder is searched") << 20;
    QTest::newRow("while the rows go in") << 450;
}

// The listing of many files runs in the long operation's window: its Stop
// leaves the list empty and says so, a Sync then syncs nothing, and
// Refresh lists them all.
void tst_SyncerWidget::listingStopsInTheOperationWindow()
{
    QFETCH(int, turn);
    QStringList all{native("gone.v"), native("new.v"), native("sub/deep.v")};
    for (int i = 0; i < 300; ++i) {
        m_files->writeFile(QStringLiteral("more/m_%1.v").arg(i), "x");
        all << native(QStringLiteral("more/m_%1.v").arg(i));
    }
    all.sort();
    bool clicked = false;
    QStringList texts;
    {
        TestSupport::ShownLongOperations shown;
        TestSupport::EventLoopTurns turns;
        turns.onTurn = [&](int at) {
            auto* window = qobject_cast<CoreGui::LongOperationDialog*>(QApplication::activeModalWidget());
            QPushButton* stop = window ? window->findChild<QPushButton*>(QStringLiteral("btnStop")) : nullptr;
            if (window) {
                for (QLabel* label : window->findChildren<QLabel*>())
                    texts << label->text();
            }
            if (!clicked && at >= turn && stop && stop->isVisible() && stop->isEnabled()) {
                clicked = true;
                QTest::mouseClick(stop, Qt::LeftButton);
            }
        };
        turns.start();
        m_dialog->setDesign(m_design.get(), DesignSyncParameters());
        turns.stop();
    }
    QVERIFY(clicked);
    QVERIFY2(texts.join('\n').contains(QStringLiteral("Listing the items out of sync in design \"Top\"")),
             qPrintable(texts.join('\n')));
    QCOMPARE(listed(), QStringList());
    auto* details = m_dialog->findChild<Marrowkit::DetailsWidget*>();
    QVERIFY(details);
    QCOMPARE(details->additionalSummaryText(),
             QStringLiteral("<b>Listing stopped:</b>   Refresh lists the matching items"));
    {
        TestSupport::ScriptedAnswers answers;
        child<QPushButton>("btnSync")->click();
        QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Nothing To Sync")});
    }
    QCOMPARE(m_design->designFileCount(), 2);
    QVERIFY(m_design->hasFileAtPath(m_files->filePath("gone.v")));

    child<QPushButton>("btnRefresh")->click();
    QCOMPARE(listed(), all);
    QCOMPARE(details->additionalSummaryText(), QString());
}

TRV_TEST_MAIN(tst_SyncerWidget)
#include "tst_syncerwidget.moc"
