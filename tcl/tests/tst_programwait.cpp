#include <programwait.h>
#include <tclnotify.h>

#include <testsupport/testsupport.h>

#include <QApplication>
#include <QTimer>
#include <QtTest>
#include <testsupport/testmain.h>

#include <tcl.h>

using namespace TclScripting;

namespace {

Tcl_CmdInfo s_execOfTcl;

// Tcl's exec, its programs waited for on the event loop, as the workbench
// runs a foreground exec.
int waitOnTheEventLoop(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    return ProgramWait::exec(
        s_execOfTcl.objProc, s_execOfTcl.objClientData, interp, objc, objv, nullptr);
}

} // namespace

// The exec that waits on the event loop answers as Tcl's own: the same
// words give the same result, code and error code.
class tst_ProgramWait : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void answersAsTclsExec_data();
    void answersAsTclsExec();
    void theEventLoopTurnsWhileItWaits();
    // Last: it closes this program's standard input.
    void pipelineInTheClosedStandardInputsPlace();
    void cleanupTestCase();

private:
    QString run(const QString& command, const QString& words);
    Tcl_Interp* m_interp = nullptr;
    TestSupport::TemporaryFolder m_folder;
};

void tst_ProgramWait::initTestCase()
{
    // As the programs set Tcl up: its events served by the Qt event loop.
    Qtk_InitNotifier(QCoreApplication::instance());
    Tcl_FindExecutable(nullptr);
    Tcl_SetServiceMode(TCL_SERVICE_ALL);
    m_interp = Tcl_CreateInterp();
    QVERIFY(Tcl_GetCommandInfo(m_interp, "::exec", &s_execOfTcl) != 0);
    Tcl_CreateObjCommand(m_interp, "servedexec", &waitOnTheEventLoop, nullptr, nullptr);
    // What tells one run from another (a program's id) is left out.
    QCOMPARE(Tcl_Eval(m_interp,
                 "proc answer {command words} {\n"
                 "    set code [catch {$command {*}$words} result options]\n"
                 "    set errorCode {}\n"
                 "    if {[dict exists $options -errorcode]} {set errorCode [dict get $options "
                 "-errorcode]}\n"
                 "    if {[lindex $errorCode 0] in {CHILDSTATUS CHILDKILLED CHILDSUSP}} {lset "
                 "errorCode 1 PID}\n"
                 "    list $code $result $errorCode\n"
                 "}\n"),
        TCL_OK);
    QCOMPARE(Tcl_Eval(m_interp, ("cd {" + m_folder.path().toUtf8() + "}").constData()), TCL_OK);
}

QString tst_ProgramWait::run(const QString& command, const QString& words)
{
    Tcl_Obj* call[3]
        = { Tcl_NewStringObj("answer", -1), Tcl_NewStringObj(command.toUtf8().constData(), -1),
              Tcl_NewStringObj(words.toUtf8().constData(), -1) };
    for (Tcl_Obj* word : call)
        Tcl_IncrRefCount(word);
    const int code = Tcl_EvalObjv(m_interp, 3, call, 0);
    for (Tcl_Obj* word : call)
        Tcl_DecrRefCount(word);
    return QString::number(code) + QLatin1Char(' ')
        + QString::fromUtf8(Tcl_GetStringResult(m_interp));
}

void tst_ProgramWait::answersAsTclsExec_data()
{
    QTest::addColumn<QString>("words");
    QTest::newRow("output") << "echo hello";
    QTest::newRow("the line end kept") << "-keepnewline echo hello";
    QTest::newRow("end of options") << "-- echo -n x";
    QTest::newRow("lines ended by CR LF") << "printf {a\\r\\nb\\r\\nc\\r}";
    QTest::newRow("UTF-8") << "printf {\\303\\251t\\303\\251}";
    QTest::newRow("more than a pipe holds") << "sh -c {head -c 300000 /dev/zero | tr '\\0' a}";
    QTest::newRow("standard error") << "sh -c {echo out; echo err >&2}";
    QTest::newRow("standard error ignored") << "-ignorestderr sh -c {echo out; echo err >&2}";
    QTest::newRow("standard error into the output") << "sh -c {echo out; echo err >&2} 2>@1";
    QTest::newRow("an exit status") << "sh -c {printf partial; exit 3}";
    QTest::newRow("killed") << "sh -c {kill -TERM $$}";
    QTest::newRow("output closed before the end") << "sh -c {exec >&-; sleep 0.2; echo late >&2}";
    QTest::newRow("a pipeline") << "echo abc | tr a b | tr c d";
    QTest::newRow("a pipeline with standard error") << "sh -c {echo e >&2} |& cat";
    QTest::newRow("input given") << "cat << {some input}";
    QTest::newRow("output into a file") << "echo filed > out.txt";
    QTest::newRow("no such program") << "no-such-program-of-tervalon";
    QTest::newRow("an option Tcl does not know") << "-bogus echo";
    QTest::newRow("no words") << "";
    QTest::newRow("only the end of options") << "--";
    QTest::newRow("a redirection without a file") << "echo >";
    QTest::newRow("in the background") << "true &";
}

void tst_ProgramWait::answersAsTclsExec()
{
    QFETCH(QString, words);
    const QString tcls = run(QStringLiteral("exec"), words);
    QString served = run(QStringLiteral("servedexec"), words);
    // A background run answers with its program's id.
    if (words.endsWith(QLatin1Char('&')))
        QCOMPARE(served.section(QLatin1Char(' '), 0, 0), tcls.section(QLatin1Char(' '), 0, 0));
    else
        QCOMPARE(served.replace(QLatin1String("servedexec"), QLatin1String("exec")), tcls);
}

// While the programs run, the event loop turns, and Tcl's own events wait
// as they do under tclsh.
void tst_ProgramWait::theEventLoopTurnsWhileItWaits()
{
    int turns = 0;
    bool waiting = false;
    QTimer watch;
    watch.setInterval(10);
    connect(&watch, &QTimer::timeout, this, [&] {
        ++turns;
        waiting = waiting || ProgramWait::waiting();
    });
    watch.start();
    QCOMPARE(run(QStringLiteral("servedexec"), QStringLiteral("sleep 0.3")),
        QStringLiteral("0 0 {} {}"));
    QVERIFY(turns > 1);
    QVERIFY(waiting);
    QVERIFY(!ProgramWait::waiting());
    QCOMPARE(
        Tcl_Eval(m_interp, "set fired 0; after 0 {set fired 1}; servedexec sleep 0.2; set fired"),
        TCL_OK);
    QCOMPARE(QString::fromUtf8(Tcl_GetStringResult(m_interp)), QStringLiteral("0"));
}

// A script that closed the standard input has the pipeline take its place,
// as Tcl gives a new channel a closed standard channel's place: in an
// interpreter whose channels are first asked for then, it is waited for as
// Tcl's exec waits, and the program lives on.
void tst_ProgramWait::pipelineInTheClosedStandardInputsPlace()
{
    QCOMPARE(Tcl_Eval(m_interp, "close stdin"), TCL_OK);
    Tcl_Interp* fresh = Tcl_CreateInterp();
    Tcl_CreateObjCommand(fresh, "servedexec", &waitOnTheEventLoop, nullptr, nullptr);
    QCOMPARE(Tcl_Eval(fresh, "list [servedexec echo placed] [servedexec echo again]"), TCL_OK);
    QCOMPARE(QString::fromUtf8(Tcl_GetStringResult(fresh)), QStringLiteral("placed again"));
    Tcl_DeleteInterp(fresh);
}

void tst_ProgramWait::cleanupTestCase()
{
    Tcl_DeleteInterp(m_interp);
}

TRV_TEST_MAIN(tst_ProgramWait)
#include "tst_programwait.moc"
