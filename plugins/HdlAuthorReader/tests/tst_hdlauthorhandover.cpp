// The hand-over as HDL Author makes it: the workbench program started as a
// child (offscreen, its own HOME, the real Xilinx and Quartus imports) with
// "-l" library "-u" unit, on a fixture firmware repository as HDL Author
// generates it. What the program did is read from its session log, and what
// it opened from a start-up script, which ends it once it is up.
#include <testsupport/testsupport.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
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
    const QString hdl = repository + QStringLiteral("/dsp_lib/hdl/");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("repository");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<QString>("notLogged");
    // What the workbench holds open afterwards: each design's id, then the files it lists.
    QTest::addColumn<QStringList>("opened");
    // With a Xilinx and an Altera candidate the Xilinx one is preselected:
    // the file list of XST becomes a design with the unit's two files, the
    // entity its top level.
    QTest::newRow("Xilinx project script")
        << QStringList{"-l", "dsp_lib", "-u", "Fir_Filter"} << repository
        << "The input file for this unit was found at location: " + repository
               + "/dsp_lib/ISE/@fir_@filter_struct/Fir_Filter.prj"
        << "Failed to parse design"
        << QStringList{"design *.fir_filter.*", hdl + "fir_filter_entity.vhd", hdl + "fir_filter_struct.vhd"};
    // Only an Altera candidate: the Quartus script HDL Author generated is
    // read by the Quartus import itself, without a wizard to wait on; its
    // relative path leads to the library's source.
    QTest::newRow("Quartus Tcl script")
        << QStringList{"-l", "dsp_lib", "-u", "Decoder"} << repository
        << "The input file for this unit was found at location: " + repository
               + "/dsp_lib/qis/@decoder_rtl/invoker.tcl"
        << "Failed to parse design"
        << QStringList{"design *", hdl + "decoder.vhd"};
    QTest::newRow("wrong form") << QStringList{"-u", "Fir_Filter", "-l", "dsp_lib"} << repository << ""
                                << "launched from HDL Author" << QStringList();
    QTest::newRow("missing unit") << QStringList{"-l", "dsp_lib", "-u", "Nowhere"} << repository
                                  << "Can't Find HDL Author Output Script: HDL Author input arguments point to design "
                                     "unit \"Nowhere\" in library \"dsp_lib\"."
                                  << "found at location" << QStringList();
    QTest::newRow("traversal") << QStringList{"-l", "dsp_lib/../..", "-u", "Fir_Filter"} << repository
                               << "Invalid HDL Author Arguments" << "found at location" << QStringList();
    QTest::newRow("no repository") << QStringList{"-l", "dsp_lib", "-u", "Fir_Filter"} << ""
                                   << "No Firmware Repository" << "found at location" << QStringList();
}

void tst_HdlAuthorHandOver::startedByHdlAuthor()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, repository);
    QFETCH(QString, logged);
    QFETCH(QString, notLogged);
    QFETCH(QStringList, opened);
    TestSupport::TemporaryFolder home;
    const QString session = home.filePath(QStringLiteral(".local/share/Ostrel/TervalonWorkspace"));
    {
        QSettings settings(session + QStringLiteral("/local_settings.ini"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("FirmwareDesigns/Environment/firmware_repository_path"), repository);
    }
    // Once the workbench has logged the end of its start (however long the
    // import of the hand-over took: it serves events meanwhile), writes what
    // it holds open and ends it.
    home.writeFile(QStringLiteral(".local/share/Ostrel/TervalonWorkspace/Scripts/startup.tcl"),
                   "proc report {} {\n"
                   "    set out [open [file join $::env(HOME) opened.txt] w]\n"
                   "    foreach id [designs list] {\n"
                   "        puts $out \"design $id\"\n"
                   "        designs set_active $id\n"
                   "        if {[catch {files list} listed]} { puts $out \"error $listed\" } else {\n"
                   "            foreach file [lsort $listed] { puts $out $file }\n"
                   "        }\n"
                   "    }\n"
                   "    close $out\n"
                   "}\n"
                   "proc finish {tries} {\n"
                   "    set log [file join $::env(HOME) .local share Ostrel TervalonWorkspace session "
                   "{Tervalon Workspace.log}]\n"
                   "    if {[file exists $log]} {\n"
                   "        set channel [open $log]; set text [read $channel]; close $channel\n"
                   "        if {[string first {Application initialization completed} $text] >= 0} {\n"
                   "            catch report\n"
                   "            exit 0\n"
                   "        }\n"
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
    const QStringList lines = QString::fromUtf8(TestSupport::readFile(home.filePath(QStringLiteral("opened.txt"))))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), opened.size());
    for (int i = 0; i < lines.size(); ++i)
        QVERIFY2(QRegularExpression(QRegularExpression::wildcardToRegularExpression(
                                        opened.at(i), QRegularExpression::UnanchoredWildcardConversion))
                         .match(lines.at(i))
                         .hasMatch()
                     || lines.at(i) == opened.at(i),
                 qPrintable(lines.join(QLatin1Char('\n'))));
}

TRV_TEST_MAIN(tst_HdlAuthorHandOver)
#include "tst_hdlauthorhandover.moc"
