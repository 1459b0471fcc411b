// The hand-over as HDL Author makes it: the workbench program started as a
// child (offscreen, its own HOME) with "-l" library "-u" unit, on a fixture
// firmware repository. What the program did is read from its session log; a
// start-up script ends it once it is up.
#include <testsupport/testsupport.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QtTest>
#include <testsupport/testmain.h>

class tst_HdlAuthorHandOver : public QObject
{
    Q_OBJECT

private slots:
    void startedByHdlAuthor_data();
    void startedByHdlAuthor();
};

void tst_HdlAuthorHandOver::startedByHdlAuthor_data()
{
    const QString repository = TestSupport::fixturesPath(QStringLiteral("repository"));
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("repository");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<QString>("notLogged");
    QTest::newRow("right form") << QStringList{"-l", "dsp_lib", "-u", "Fir_Filter"} << repository
                                << "The input file for this unit was found at location: " + repository
                                       + "/dsp_lib/ISE/@fir_@filter_struct/Fir_Filter.prj"
                                << "";
    QTest::newRow("wrong form") << QStringList{"-u", "Fir_Filter", "-l", "dsp_lib"} << repository << ""
                                << "launched from HDL Author";
    QTest::newRow("missing unit") << QStringList{"-l", "dsp_lib", "-u", "Nowhere"} << repository
                                  << "Can't Find HDL Author Output Script: HDL Author input arguments point to design "
                                     "unit \"Nowhere\" in library \"dsp_lib\"."
                                  << "found at location";
    QTest::newRow("traversal") << QStringList{"-l", "dsp_lib/../..", "-u", "Fir_Filter"} << repository
                               << "Invalid HDL Author Arguments" << "found at location";
    QTest::newRow("no repository") << QStringList{"-l", "dsp_lib", "-u", "Fir_Filter"} << ""
                                   << "No Firmware Repository" << "found at location";
}

void tst_HdlAuthorHandOver::startedByHdlAuthor()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, repository);
    QFETCH(QString, logged);
    QFETCH(QString, notLogged);
    TestSupport::TemporaryFolder home;
    const QString session = home.filePath(QStringLiteral(".local/share/Ostrel/TervalonWorkspace"));
    {
        QSettings settings(session + QStringLiteral("/local_settings.ini"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("FirmwareDesigns/Environment/firmware_repository_path"), repository);
    }
    // Ends the workbench once it has logged the end of its start, however
    // long the import of the hand-over took (it serves events meanwhile).
    home.writeFile(QStringLiteral(".local/share/Ostrel/TervalonWorkspace/Scripts/startup.tcl"),
                   "proc finish {tries} {\n"
                   "    set log [file join $::env(HOME) .local share Ostrel TervalonWorkspace session "
                   "{Tervalon Workspace.log}]\n"
                   "    if {[file exists $log]} {\n"
                   "        set channel [open $log]; set text [read $channel]; close $channel\n"
                   "        if {[string first {Application initialization completed} $text] >= 0} { exit 0 }\n"
                   "    }\n"
                   "    if {$tries > 300} { exit 0 }\n"
                   "    after 100 [list finish [incr tries]]\n"
                   "}\n"
                   "after 300 {finish 0}\n");
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(TRV_BINARY_DIR "/bin/TervalonWorkspace"), arguments);
    QVERIFY(program.waitForStarted());
    if (!program.waitForFinished(120000)) {
        program.kill();
        program.waitForFinished();
        QFAIL("The workbench did not end.");
    }
    const QString log = QString::fromUtf8(TestSupport::readFile(session + QStringLiteral("/session/Tervalon Workspace.log")))
                        + QString::fromUtf8(program.readAll());
    QVERIFY2(log.contains(QStringLiteral("Application initialization completed in")), qPrintable(log.right(3000)));
    if (!logged.isEmpty())
        QVERIFY2(log.contains(logged), qPrintable(log.right(3000)));
    if (!notLogged.isEmpty())
        QVERIFY2(!log.contains(notLogged), qPrintable(log.right(3000)));
}

TRV_TEST_MAIN(tst_HdlAuthorHandOver)
#include "tst_hdlauthorhandover.moc"
