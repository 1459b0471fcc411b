#include <tclnotify.h>
#include <tclnotify_p.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtTest>

#include <unistd.h>
#include <testsupport/testmain.h>

using namespace TclScripting;

namespace {

struct FileCalls
{
    int count = 0;
    int lastMask = 0;
};

void recordFileCall(ClientData data, int mask)
{
    auto* calls = static_cast<FileCalls*>(data);
    ++calls->count;
    calls->lastMask = mask;
}

} // namespace

// The Qt event loop serves Tcl's timers and file events once the notifier is
// installed; Tcl's own waits sleep in the Qt event loop.
class tst_TclNotify : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void afterFiresFromTheQtEventLoop();
    void timerStopsOnceNothingIsDue();
    void setTimerWithoutTime();
    void vwaitServesQtEvents();
    void updateReturnsBesideWorkThatPostsItselfAgain();
    void timersSetBeforeVwaitStillFireAfterIt();
    void fileEventsReachTclScripts();
    void fileHandlerNotifiersFollowTheMask();
    void oneQueuedEventPerCondition();
    void eventOfDeletedHandlerIsDropped();
    void cleanupTestCase();

private:
    QString eval(const char* script, int* code = nullptr);
    Tcl_Interp* m_interp = nullptr;
};

void tst_TclNotify::initTestCase()
{
    Qtk_InitNotifier(QCoreApplication::instance());
    Tcl_FindExecutable(QCoreApplication::applicationFilePath().toLocal8Bit().constData());
    Tcl_SetServiceMode(TCL_SERVICE_ALL);
    QVERIFY(notifierState() != nullptr);
    m_interp = Tcl_CreateInterp();
    QCOMPARE(Tcl_Init(m_interp), TCL_OK);
}

QString tst_TclNotify::eval(const char* script, int* code)
{
    const int result = Tcl_Eval(m_interp, script);
    if (code)
        *code = result;
    return QString::fromUtf8(Tcl_GetStringResult(m_interp));
}

void tst_TclNotify::afterFiresFromTheQtEventLoop()
{
    QElapsedTimer clock;
    clock.start();
    eval("set fired 0; after 100 {set fired 1}");
    QVERIFY(notifierState()->timer->isActive());
    QCOMPARE(eval("set fired"), QStringLiteral("0"));
    QTRY_COMPARE_WITH_TIMEOUT(eval("set fired"), QStringLiteral("1"), 2000);
    QVERIFY2(clock.elapsed() >= 95, qPrintable(QString::number(clock.elapsed())));
}

void tst_TclNotify::timerStopsOnceNothingIsDue()
{
    eval("set fired 0; after 10 {set fired 1}");
    QTRY_COMPARE(eval("set fired"), QStringLiteral("1"));
    // No timer keeps waking the process up once Tcl has nothing due.
    QVERIFY(!notifierState()->timer->isActive());
    QCOMPARE(notifierState()->timerActive, 0);
}

void tst_TclNotify::setTimerWithoutTime()
{
    Tcl_Time time = {1, 0};
    Tcl_SetTimer(&time);
    QCOMPARE(notifierState()->timerActive, 1);
    QCOMPARE(notifierState()->timer->interval(), 1000);
    Tcl_SetTimer(nullptr);
    QVERIFY(!notifierState()->timer->isActive());
    QCOMPARE(notifierState()->timerActive, 0);
    Tcl_SetTimer(nullptr);
    QCOMPARE(notifierState()->timerActive, 0);
}

void tst_TclNotify::vwaitServesQtEvents()
{
    // Only a Qt timer ends this wait: vwait must run the Qt event loop.
    QTimer::singleShot(30, this, [this] { Tcl_SetVar(m_interp, "fromQt", "1", 0); });
    QElapsedTimer clock;
    clock.start();
    int code = -1;
    eval("vwait fromQt", &code);
    QCOMPARE(code, TCL_OK);
    QVERIFY(clock.elapsed() >= 25);
    QCOMPARE(eval("set fromQt"), QStringLiteral("1"));

    eval("after 40 {set done 1}; vwait done", &code);
    QCOMPARE(code, TCL_OK);
    QCOMPARE(eval("set done"), QStringLiteral("1"));
}

// Something in the process that re-arms itself on every pass of the Qt event
// loop (a repeating timer of no interval) must not keep "update" from
// returning; what was pending is served first.
void tst_TclNotify::updateReturnsBesideWorkThatPostsItselfAgain()
{
    QTimer busy;
    busy.setInterval(0);
    int ticks = 0;
    connect(&busy, &QTimer::timeout, this, [&ticks] { ++ticks; });
    busy.start();
    eval("set served 0; after 0 {set served 1}");
    QElapsedTimer clock;
    clock.start();
    int code = -1;
    eval("update", &code);
    QCOMPARE(code, TCL_OK);
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(eval("set served"), QStringLiteral("1"));
    QVERIFY(ticks > 0);
    // Once the busy work is gone, "update" returns at once again.
    busy.stop();
    clock.restart();
    eval("update; update idletasks", &code);
    QCOMPARE(code, TCL_OK);
    QVERIFY(clock.elapsed() < 1000);
}

void tst_TclNotify::timersSetBeforeVwaitStillFireAfterIt()
{
    eval("set late 0; after 150 {set late 1}; after 10 {set early 1}; vwait early");
    QCOMPARE(eval("set late"), QStringLiteral("0"));
    QTRY_COMPARE_WITH_TIMEOUT(eval("set late"), QStringLiteral("1"), 2000);
}

void tst_TclNotify::fileEventsReachTclScripts()
{
    int code = -1;
    eval("lassign [chan pipe] r w; fconfigure $r -blocking 0; fconfigure $w -buffering line;"
         "set got {}; fileevent $r readable {append got [gets $r]}",
         &code);
    QCOMPARE(code, TCL_OK);
    QVERIFY(notifierState()->firstHandler != nullptr);
    eval("puts $w hello");
    QTRY_COMPARE(eval("set got"), QStringLiteral("hello"));

    // The same through Tcl's own wait.
    eval("after 20 {puts $w again}; set got {}; vwait got", &code);
    QCOMPARE(code, TCL_OK);
    QCOMPARE(eval("set got"), QStringLiteral("again"));
    eval("close $r; close $w");
    QCOMPARE(notifierState()->firstHandler, nullptr);
}

void tst_TclNotify::fileHandlerNotifiersFollowTheMask()
{
    int fds[2];
    QCOMPARE(pipe(fds), 0);
    FileCalls calls;
    Tcl_CreateFileHandler(fds[0], TCL_READABLE, &recordFileCall, &calls);
    TclFileHandler* handler = notifierState()->findHandler(fds[0]);
    QVERIFY(handler != nullptr);
    QVERIFY(handler->readNotifier && !handler->writeNotifier);
    Tcl_CreateFileHandler(fds[0], TCL_READABLE | TCL_WRITABLE, &recordFileCall, &calls);
    QCOMPARE(notifierState()->findHandler(fds[0]), handler);
    QVERIFY(handler->readNotifier && handler->writeNotifier);
    Tcl_CreateFileHandler(fds[0], TCL_WRITABLE, &recordFileCall, &calls);
    QVERIFY(!handler->readNotifier && handler->writeNotifier);
    QCOMPARE(handler->mask, int(TCL_WRITABLE));
    Tcl_DeleteFileHandler(fds[0]);
    QCOMPARE(notifierState()->findHandler(fds[0]), nullptr);
    Tcl_DeleteFileHandler(fds[0]);
    close(fds[0]);
    close(fds[1]);
}

void tst_TclNotify::oneQueuedEventPerCondition()
{
    int fds[2];
    QCOMPARE(pipe(fds), 0);
    FileCalls calls;
    Tcl_CreateFileHandler(fds[0], TCL_READABLE, &recordFileCall, &calls);
    TclFileHandler* handler = notifierState()->findHandler(fds[0]);
    Tcl_SetServiceMode(TCL_SERVICE_NONE);
    handler->fileActive(handler->readNotifier);
    handler->fileActive(handler->readNotifier);
    handler->fileActive(nullptr);
    Tcl_SetServiceMode(TCL_SERVICE_ALL);
    Tcl_ServiceAll();
    QCOMPARE(calls.count, 1);
    QCOMPARE(calls.lastMask, int(TCL_READABLE));

    // A real write reaches the procedure through the socket notifier.
    QCOMPARE(write(fds[1], "x", 1), ssize_t(1));
    QTRY_VERIFY(calls.count >= 2);
    Tcl_DeleteFileHandler(fds[0]);
    close(fds[0]);
    close(fds[1]);
}

void tst_TclNotify::eventOfDeletedHandlerIsDropped()
{
    int fds[2];
    QCOMPARE(pipe(fds), 0);
    FileCalls calls;
    Tcl_CreateFileHandler(fds[0], TCL_READABLE, &recordFileCall, &calls);
    TclFileHandler* handler = notifierState()->findHandler(fds[0]);
    Tcl_SetServiceMode(TCL_SERVICE_NONE);
    handler->fileActive(handler->readNotifier);
    Tcl_DeleteFileHandler(fds[0]);
    Tcl_SetServiceMode(TCL_SERVICE_ALL);
    Tcl_ServiceAll();
    QCOMPARE(calls.count, 0);
    close(fds[0]);
    close(fds[1]);
}

void tst_TclNotify::cleanupTestCase()
{
    Tcl_DeleteInterp(m_interp);
}

TRV_TEST_GUILESS_MAIN(tst_TclNotify)
#include "tst_tclnotify.moc"
