/*
 * Puts questions to Core::Questions while ScriptedAnswers plays the user: a test queues answers,
 * calls a question function, then checks the result and what the script recorded. In graphical
 * style the queue is used; in command line style it stays untouched and the default or an empty
 * result comes back. One test goes past the script and presses Escape on a real message box. The
 * execution style outlives a single test, so cleanup() resets it, and the log opened in
 * initTestCase() serves the whole run and is read back by the last test.
 */
#include <corvexacore/questions.h>
#include <logging/logger.h>

#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>
#include <testsupport/whenmodal.h>

#include <QtTest>
#include <testsupport/testmain.h>

using Core::Questions;
using TestSupport::ScriptedAnswers;

// The question seam in both execution styles, with and without scripted answers.
class tst_Questions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void questionAnswer_data();
    void questionAnswer();
    void dialogsInBothStyles_data();
    void dialogsInBothStyles();
    void customButtonsAndNotices();
    void escapeTakesTheDefault_data();
    void escapeTakesTheDefault();
    void commandLineLogsInsteadOfAsking();

private:
    // A member, so that the folder with the log lasts from initTestCase() to the last test.
    TestSupport::TemporaryFolder m_folder;
    QString m_logPath;
};

void tst_Questions::initTestCase()
{
    // The tests count on this: with the queue empty, a headless run takes the default instead of
    // opening a box that nobody would close.
    QVERIFY(Questions::isHeadless());
    m_logPath = m_folder.filePath("questions.log");
    QVERIFY(Logging::Logger::instance()->newFileEngine("Questions Log", m_logPath));
}

// Qt calls this after every test function and data row, also when a check failed and returned
// early. Without it the command line style would carry over into customButtonsAndNotices(), which
// sets no style and needs its scripted answer.
void tst_Questions::cleanup()
{
    Questions::setExecutionStyle(Questions::GraphicalExecution);
}

void tst_Questions::questionAnswer_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("queued"); // NoButton: nothing queued
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("leftInQueue");

    const int gui = Questions::GraphicalExecution;
    const int cli = Questions::CommandLineExecution;
    // The scripted Yes differs from the default No, so the result alone already tells which of the
    // two was taken.
    QTest::newRow("graphical, scripted yes")
        << gui << int(QMessageBox::Yes) << int(QMessageBox::Yes) << int(ScriptedAnswers::Scripted) << 0;
    QTest::newRow("graphical, headless without answer takes default")
        << gui << int(QMessageBox::NoButton) << int(QMessageBox::No) << int(ScriptedAnswers::HeadlessDefault) << 0;
    // The queued Yes must still be there afterwards, hence 1 left in the queue.
    QTest::newRow("command line ignores the script")
        << cli << int(QMessageBox::Yes) << int(QMessageBox::No) << int(ScriptedAnswers::CommandLineDefault) << 1;
}

void tst_Questions::questionAnswer()
{
    QFETCH(int, style);
    QFETCH(int, queued);
    QFETCH(int, expected);
    QFETCH(int, source);
    QFETCH(int, leftInQueue);

    Questions::setExecutionStyle(Questions::ExecutionStyle(style));
    // Made anew for each row, so the records and the queue start out empty.
    ScriptedAnswers script;
    if (queued != QMessageBox::NoButton)
        script.answerButton(QMessageBox::StandardButton(queued));
    const auto answer = Questions::question(nullptr, "Unlock Design \"d\"?", "The design is locked.",
                                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    QCOMPARE(int(answer), expected);
    // The question is recorded in both styles, even when nobody was asked.
    QCOMPARE(script.records().size(), 1);
    QCOMPARE(int(script.records().first().source), source);
    QCOMPARE(script.askedTitles(), QStringList{"Unlock Design \"d\"?"});
    QCOMPARE(script.pendingAnswers(), leftInQueue);
}

void tst_Questions::dialogsInBothStyles_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("answered");
    QTest::newRow("graphical") << int(Questions::GraphicalExecution) << true;
    QTest::newRow("command line") << int(Questions::CommandLineExecution) << false;
}

void tst_Questions::dialogsInBothStyles()
{
    QFETCH(int, style);
    QFETCH(bool, answered);
    Questions::setExecutionStyle(Questions::ExecutionStyle(style));
    ScriptedAnswers script;
    // Answers are taken in the order they were queued, so this chain must match the order of the
    // five calls below. File and folder questions take their path from answerText() too.
    script.answerText("/w/d.tvd.xml")
        .answerFiles({"/w/a.vhd", "/w/b.vhd"})
        .answerText("/w/out")
        .answerText("New Name")
        .answerCancel();

    QCOMPARE(Questions::getOpenFileName(nullptr, "Open Design", "/w", "Designs (*.tvd.xml)"),
             answered ? QString("/w/d.tvd.xml") : QString());
    QCOMPARE(Questions::getOpenFileNames(nullptr, "Add Files"),
             answered ? QStringList({"/w/a.vhd", "/w/b.vhd"}) : QStringList());
    QCOMPARE(Questions::getExistingDirectory(nullptr, "Target Folder"), answered ? QString("/w/out") : QString());
    bool ok = false;
    QCOMPARE(Questions::getText(nullptr, "Rename", "Name:", "Old Name", &ok),
             answered ? QString("New Name") : QString());
    QCOMPARE(ok, answered);
    // Set to true first, so that the false checked below must have been written by getItem().
    ok = true;
    // Cancelling gives an empty string, not the preselected item "A" at index 0.
    QCOMPARE(Questions::getItem(nullptr, "Please Select Design Type", "Types:", {"A", "B"}, 0, false, &ok),
             QString());
    QVERIFY(!ok); // cancelled by script, or nobody to ask
    QCOMPARE(script.records().size(), 5);
    QCOMPARE(script.records().at(0).question.filter, QString("Designs (*.tvd.xml)"));
}

void tst_Questions::customButtonsAndNotices()
{
    ScriptedAnswers script;
    // Custom buttons count from 0, so 1 is " Delete Files From This Computer ".
    script.answerCustomButton(1);
    // Had the notice used up the answer, the first ask() below would return -1 instead of 1.
    Questions::information(nullptr, "Done", "Nothing to decide."); // takes no queued answer
    Core::Question q;
    q.icon = QMessageBox::Warning;
    q.title = "Remove Files";
    q.text = "Remove the selected files?";
    q.buttons = QMessageBox::Cancel;
    q.defaultButton = QMessageBox::Cancel;
    q.customButtons = QStringList{" Remove From Design ", " Delete Files From This Computer "};
    const Core::Answer scripted = Questions::ask(q);
    QCOMPARE(scripted.customButton, 1);
    // The queue is empty by now, so the default applies: Cancel, with -1 for no custom button.
    const Core::Answer byDefault = Questions::ask(q);
    QCOMPARE(byDefault.customButton, -1);
    QCOMPARE(byDefault.button, QMessageBox::Cancel);
    QCOMPARE(script.askedTitles(), QStringList({"Done", "Remove Files", "Remove Files"}));
}

void tst_Questions::escapeTakesTheDefault_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("expectedButton");
    QTest::addColumn<int>("expectedCustom");
    // QMessageBox ignores Escape when it has no escape button, and two custom buttons alone do not
    // give it one. This row therefore expects the default custom button, index 1, to be taken.
    QTest::newRow("its own buttons alone") << int(QMessageBox::NoButton) << int(QMessageBox::NoButton) << 1;
    // With Cancel present, Escape means Cancel, although defaultCustomButton is still 1.
    QTest::newRow("beside Cancel") << int(QMessageBox::Cancel) << int(QMessageBox::Cancel) << -1;
}

// A user who presses Escape on a real box gets the answer that needs no
// decision, whatever buttons the box has.
void tst_Questions::escapeTakesTheDefault()
{
    QFETCH(int, buttons);
    QFETCH(int, expectedButton);
    QFETCH(int, expectedCustom);
    Core::Question q;
    q.title = "Design Already Exists";
    q.text = "A design of that name is there.";
    q.buttons = QMessageBox::StandardButtons(buttons);
    q.customButtons = QStringList{"Open Existing Design", "Choose Another Name or Folder"};
    q.defaultCustomButton = 1;
    Core::Answer answer;
    bool closed = false;
    // The second function opens the box and waits in it; the first acts on the box once it is up.
    // Both results are captured by reference and are read only after whenModal() has returned.
    const bool shown = TestSupport::whenModal<QMessageBox>(
        this,
        [&closed](QMessageBox* box) {
            QTest::keyClick(box, Qt::Key_Escape);
            // Noted right after the key press, while the box still exists, to show that Escape
            // itself closed it.
            closed = !box->isVisible();
        },
        [&] { answer = Questions::showMessageBox(q); });
    QVERIFY(shown);
    QVERIFY(closed);
    QCOMPARE(int(answer.button), expectedButton);
    QCOMPARE(answer.customButton, expectedCustom);
}

void tst_Questions::commandLineLogsInsteadOfAsking()
{
    Questions::setExecutionStyle(Questions::CommandLineExecution);
    Questions::critical(nullptr, "Archiving", "Could not find 7za.");
    Questions::warning(nullptr, "Settings", "Using defaults.");
    // The default, Cancel, is what the log line must name in its brackets.
    Questions::question(nullptr, "Save Design?", "Save changes?",
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Cancel);
    // The logger still has the file open, so the lines must already have reached it. Earlier tests
    // may have logged there too, which is why single lines are searched for instead of comparing
    // the whole text.
    const QString log = QString::fromUtf8(TestSupport::readFile(m_logPath));
    QVERIFY(log.contains("Error: Archiving: Could not find 7za."));
    QVERIFY(log.contains("Warning: Settings: Using defaults."));
    QVERIFY(log.contains("Save Design?: Save changes? [no one to ask: Cancel]"));
}

// The Escape test opens a real QMessageBox, which needs a widget application, so a main without a
// GUI would not do here.
TRV_TEST_MAIN(tst_Questions)
#include "tst_questions.moc"
