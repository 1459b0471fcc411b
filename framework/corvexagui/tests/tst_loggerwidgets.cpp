#include "logtext.h"

#include <corvexagui/loggerconfigwidget.h>
#include <corvexagui/loggergui.h>
#include <corvexagui/widgetloggerengine.h>

#include <logging/logger.h>

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTableWidget>
#include <QTest>
#include <testsupport/testmain.h>

using namespace CoreGui;
using Logging::Logger;

class tst_LoggerWidgets : public QObject
{
    Q_OBJECT

private slots:
    void logWidgetReceivesLoggerMessages();
    void loggingPageSwitchesLogs();
    void logOpensAtTheStartOfItsLines();
    void hiddenLogShowsItsLinesWhenShown();
    void logKeepsFollowingItsNewestLine();
    void manyWaitingLinesShowASliceAtATime();
    void oneMessageOfManyLinesShowsASliceAtATime();
};

using CorvexaGuiTests::logText;

void tst_LoggerWidgets::logWidgetReceivesLoggerMessages()
{
    QString name = "Session Log";
    QWidget* session = LoggerGui::createLogWidget(&name, 13, QString(), true, 0x7E);
    QVERIFY(session);
    QCOMPARE(name, QString("Session Log"));
    QCOMPARE(session->windowTitle(), QString("Session Log"));

    // A second window of the same name gets a name of its own.
    QString second = "Session Log";
    QWidget* errorsOnly = LoggerGui::createLogWidget(&second, 0, "Errors", true, Logger::Error);
    QVERIFY(second != name);
    QCOMPARE(errorsOnly->windowTitle(), QString("Errors"));
    QString inactiveName = "Quiet";
    QWidget* inactive = LoggerGui::createLogWidget(&inactiveName, 0, QString(), false);

    Logger::instance()->logMessage(QString(), Logger::Info, "Successfully opened adc_top");
    Logger::instance()->logMessage(QString(), Logger::Error, "Cannot read adc_top.tvd.xml");
    Logger::instance()->logMessage(QString(), Logger::Warning, "Structure is outdated");
    QVERIFY(logText(session).contains("Successfully opened adc_top"));
    QVERIFY(logText(session).contains("Cannot read adc_top.tvd.xml"));
    QVERIFY(!logText(errorsOnly).contains("Successfully"));
    QVERIFY(logText(errorsOnly).contains("Cannot read"));
    QVERIFY(logText(inactive).isEmpty());

    auto* engine = qobject_cast<WidgetLoggerEngine*>(Logger::instance()->loggerEngineReference(name));
    QVERIFY(engine);
    QCOMPARE(engine->getWidget(), session);
    QCOMPARE(engine->loggerWidget()->errorCount(), 1);
    QCOMPARE(engine->loggerWidget()->warningCount(), 1);
    QVERIFY(session->findChild<QLabel*>("lblCounters")->text().contains("1 error"));
    engine->clearLog();
    QVERIFY(logText(session).isEmpty());
    QCOMPARE(engine->loggerWidget()->errorCount(), 0);
}

void tst_LoggerWidgets::loggingPageSwitchesLogs()
{
    QString name = "Build Log";
    QWidget* window = LoggerGui::createLogWidget(&name, 0);
    LoggerConfigWidget page(false);
    QCOMPARE(page.configPageTitle(), QString("Logging"));
    page.configPageInitialize();
    auto* table = page.findChild<QTableWidget*>();
    int row = -1;
    for (int r = 0; r < table->rowCount(); ++r) {
        if (table->item(r, 0)->text() == name)
            row = r;
    }
    QVERIFY(row >= 0);
    QCOMPARE(table->item(row, 0)->checkState(), Qt::Checked);
    table->item(row, 0)->setCheckState(Qt::Unchecked);
    auto* level = page.findChild<QComboBox*>();
    level->setCurrentIndex(level->count() - 1); // errors only
    page.configPageApply();

    QVERIFY(!Logger::instance()->loggerEngineReference(name)->isActive());
    QCOMPARE(int(Logger::instance()->globalLogLevel()), int(Logger::Error | Logger::Fatal));
    Logger::instance()->logMessage(QString(), Logger::Error, "not shown while off");
    QVERIFY(!logText(window).contains("not shown"));
    Logger::instance()->setGlobalLogLevel(Logger::AllLogLevels);
}

// Long lines logged before the log is first shown: it opens on the newest
// lines, scrolled to their start, not to the end of the last one.
void tst_LoggerWidgets::logOpensAtTheStartOfItsLines()
{
    QString name = "Wide Log";
    QWidget* window = LoggerGui::createLogWidget(&name, 13, QString(), true, 0x7E);
    window->resize(300, 200);
    for (int i = 0; i < 40; ++i)
        Logger::instance()->logMessage(QString(), Logger::Info, QStringLiteral("line %1 ").arg(i) + QString(300, 'x'));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto* text = window->findChild<QPlainTextEdit*>();
    QCOMPARE(text->horizontalScrollBar()->value(), 0);
    QCOMPARE(text->verticalScrollBar()->value(), text->verticalScrollBar()->maximum());
    Logger::instance()->logMessage(QString(), Logger::Info, QStringLiteral("later ") + QString(300, 'y'));
    QCOMPARE(text->horizontalScrollBar()->value(), 0);
    window->hide();
}

// A log nobody looks at does not lay out its lines, yet loses none of them:
// they are in its text, its counters and its view once it is shown, in the
// order they came, and the view of a shown log follows at the next turn.
void tst_LoggerWidgets::hiddenLogShowsItsLinesWhenShown()
{
    QString name = "Hidden Log";
    QWidget* window = LoggerGui::createLogWidget(&name, 13, QString(), true, 0x7E);
    auto* log = qobject_cast<LoggerWidget*>(window);
    QVERIFY(log);
    auto* view = window->findChild<QPlainTextEdit*>();
    Logger::instance()->logMessage(QString(), Logger::Info, "first <b>line</b>");
    Logger::instance()->logMessage(QString(), Logger::Error, "second line");
    QVERIFY(view->toPlainText().isEmpty());
    QCOMPARE(log->errorCount(), 1);
    QVERIFY(log->plainText().contains(QRegularExpression("first <b>line</b>.*\\n.*second line")));

    Logger::instance()->logMessage(QString(), Logger::Info, "third line");
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(view->toPlainText().contains(QRegularExpression("second line.*\\n.*third line")));

    Logger::instance()->logMessage(QString(), Logger::Info, "fourth line");
    QTRY_VERIFY(view->toPlainText().contains("fourth line"));
    log->clear();
    Logger::instance()->logMessage(QString(), Logger::Info, "after clearing");
    window->hide();
    QCOMPARE(log->plainText().count('\n'), 0);
    QVERIFY(log->plainText().contains("after clearing"));
}

// A log that shows its newest line keeps showing it: when a wide line makes
// room for the scroll bar at the bottom, and when it was hidden behind
// another pane while lines came and is shown again.
void tst_LoggerWidgets::logKeepsFollowingItsNewestLine()
{
    QString name = "Pane Log";
    QWidget* window = LoggerGui::createLogWidget(&name, 13, QString(), true, 0x7E);
    auto* view = window->findChild<QPlainTextEdit*>();
    QScrollBar* bar = view->verticalScrollBar();
    const auto newestShown = [view](const QString& line) {
        const QString bottom = view->cursorForPosition(QPoint(2, view->viewport()->height() - 3)).block().text();
        return bottom.contains(line);
    };
    window->resize(400, 160);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    for (int i = 0; i < 40; ++i)
        Logger::instance()->logMessage(QString(), Logger::Info, QString("line %1").arg(i));
    QTRY_VERIFY(newestShown("line 39"));
    Logger::instance()->logMessage(QString(), Logger::Info, QString("wide ") + QString(300, 'w'));
    QTRY_VERIFY(view->horizontalScrollBar()->isVisible());
    QTRY_VERIFY(newestShown("wide "));
    QCOMPARE(bar->value(), bar->maximum());

    window->hide();
    for (int i = 40; i < 44; ++i)
        Logger::instance()->logMessage(QString(), Logger::Error, QString("line %1").arg(i));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_VERIFY(newestShown("line 43"));

    // Read further up, the view stays where the user put it.
    bar->setValue(0);
    Logger::instance()->logMessage(QString(), Logger::Info, "line 44");
    QTRY_VERIFY(view->toPlainText().contains("line 44"));
    QCOMPARE(bar->value(), 0);
    delete window;
}

// Thousands of lines that waited (a long operation's notes, shown once it is
// over) are laid out a slice at a time, the event loop turning in between,
// and come whole and in order.
void tst_LoggerWidgets::manyWaitingLinesShowASliceAtATime()
{
    QString name = "Busy Log";
    QWidget* window = LoggerGui::createLogWidget(&name, 13, QString(), true, 0x7E);
    auto* log = qobject_cast<LoggerWidget*>(window);
    QVERIFY(log);
    auto* view = window->findChild<QPlainTextEdit*>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const int lines = 20000;
    for (int i = 0; i < lines; ++i)
        Logger::instance()->logMessage(QString(), Logger::Info, QStringLiteral("note %1 of a long step").arg(i));
    // One turn of the event loop: the first slice.
    QCoreApplication::processEvents();
    const int first_slice = view->blockCount();
    QVERIFY2(first_slice < lines, qPrintable(QStringLiteral("all %1 lines in one turn").arg(first_slice)));
    QTRY_VERIFY_WITH_TIMEOUT(view->toPlainText().contains(QStringLiteral("note %1 of").arg(lines - 1)), 60000);
    const QStringList shown = view->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(shown.size(), lines);
    for (int i : {0, 1, 255, 256, 257, lines / 2, lines - 1})
        QVERIFY2(shown.at(i).contains(QStringLiteral("note %1 of").arg(i)), qPrintable(shown.at(i)));
    delete window;
}

// One plain message of many lines (a script's text logged at once) waits in
// pieces too, each laid in at a turn of its own, and a line of it past the
// bound is cut as a tool's line is.
void tst_LoggerWidgets::oneMessageOfManyLinesShowsASliceAtATime()
{
    LoggerWidget log(0);
    log.show();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    auto* view = log.findChild<QPlainTextEdit*>();
    QVERIFY(view);
    const int lines = 20000;
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text << QStringLiteral("line %1 of a text of many lines, which takes a while to lay out").arg(i);
    text[lines / 2] = QString(1 << 20, QLatin1Char('y'));
    log.appendMessage(text.join(QLatin1Char('\n')), false, Logger::Info);
    QCoreApplication::processEvents();
    const int first_slice = view->blockCount();
    QVERIFY2(first_slice < lines, qPrintable(QStringLiteral("all %1 lines in one turn").arg(first_slice)));
    QTRY_VERIFY_WITH_TIMEOUT(view->toPlainText().endsWith(QStringLiteral("line %1 of a text of many lines, which takes a while to lay out").arg(lines - 1)), 60000);
    const QStringList shown = view->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(shown.size(), lines);
    QCOMPARE(shown.at(lines / 2),
             QString(8192, QLatin1Char('y')) + QStringLiteral(" … (line cut: %1 bytes left out)").arg((1 << 20) - 8192));
    for (int i : {0, 1, lines / 2 - 1, lines / 2 + 1, lines - 1})
        QVERIFY2(shown.at(i).startsWith(QStringLiteral("line %1 of").arg(i)), qPrintable(shown.at(i)));
}

TRV_TEST_MAIN(tst_LoggerWidgets)
#include "tst_loggerwidgets.moc"
