// The command-line shell as a new user meets it: an empty session folder and
// nothing else prepared, commands typed over several lines, a script named
// relative to the current folder, closing a design and waiting for events,
// and what reaches standard error.
#include <testsupport/testsupport.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <sys/inotify.h>
#include <unistd.h>
#include <testsupport/testmain.h>

namespace {

struct ShellResult
{
    int exitCode = -1;
    QString output;
    QString errors;
};

// Runs the shell in workingFolder on the session folder, feeding input.
ShellResult runShellIn(const QString& workingFolder, const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    process.setProgram(QStringLiteral(TRV_BINARY_DIR "/bin/trvtclsh"));
    process.setArguments(arguments);
    process.setWorkingDirectory(workingFolder);
    process.start();
    ShellResult run;
    if (!process.waitForStarted(10000))
        return run;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
    } else {
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    }
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Counts how often a file of the given name is written in a folder: written
// in place or renamed onto its name by a safe writer.
class WriteCounter
{
public:
    WriteCounter(const QString& folder, const QString& name)
        : m_name(name.toUtf8())
    {
        m_fd = inotify_init1(IN_NONBLOCK);
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_CLOSE_WRITE | IN_MOVED_TO);
    }
    ~WriteCounter()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool isValid() const { return m_fd >= 0; }
    int writes() const
    {
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t length = read(m_fd, buffer, sizeof buffer);
            if (length <= 0)
                return count;
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && m_name == event->name)
                    ++count;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    QByteArray m_name;
    int m_fd = -1;
};

} // namespace

class tst_FreshSession : public QObject
{
    Q_OBJECT
private slots:
    void shellCases_data();
    void shellCases();
    void oneSaveWritesTheDesignFileOnce();
    void readmeFirstDesignRuns();
    void shippedExamplesOpenWithTheirSources_data();
    void shippedExamplesOpenWithTheirSources();
};

void tst_FreshSession::shellCases_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    // Texts standard output holds, in this order.
    QTest::addColumn<QStringList>("output");
    // Texts standard error holds exactly once; texts it never holds.
    QTest::addColumn<QStringList>("errorsOnce");
    QTest::addColumn<QStringList>("errorsNever");

    QTest::newRow("a design from an empty session")
        << QStringList()
        << QByteArray("designs new Alpha\n"
                      "design set description {First FPGA design}\n"
                      "set file [file join [design get wfp] Alpha.tvd.xml]\n"
                      "design save\n"
                      "design close\n"
                      "designs list\n"
                      "designs add $file\n"
                      "design get description\n"
                      "design get wfp\n")
        << QStringList{"Successfully created new design \"Alpha\"", "Successfully saved design to file",
                       "Successfully closed design", "\ntervalon>\ntervalon>Successfully parsed design from",
                       "\ntervalon>First FPGA design\n", "/designs/General/Alpha\n"}
        << QStringList() << QStringList{"does not exist", "No active design"};

    QTest::newRow("a command over several lines")
        << QStringList()
        << QByteArray("proc twice {v} {\n"
                      "    set r [expr {2 * $v}]\n"
                      "    return $r\n"
                      "}\n"
                      "twice 21\n"
                      "set text \"a\n"
                      "b\"; string length $text\n")
        << QStringList{"tervalon>........>........>........>\ntervalon>42\n", "tervalon>........>3\n"}
        << QStringList() << QStringList();

    QTest::newRow("an unfinished command at the end of input")
        << QStringList() << QByteArray("proc broken {} {\n")
        << QStringList{"tervalon>........>missing close-brace"} << QStringList() << QStringList();

    QTest::newRow("relative script from the current folder")
        << QStringList{"-s", "start.tcl"} << QByteArray("twice $y\n")
        << QStringList{"\n42\n", "tervalon>12\n"} << QStringList() << QStringList();

    QTest::newRow("a closed design is gone when the close returns")
        << QStringList()
        << QByteArray("designs new Beta\n"
                      "set wf [design get wfp]\n"
                      "file exists $wf\n"
                      "designs close [lindex [designs list] 0] true\n"
                      "file exists $wf\n"
                      "after 20 {set done yes}; vwait done; set done\n"
                      "designs list\n")
        << QStringList{"tervalon>1\n", "and its working folder\n", "tervalon>0\n",
                       "tervalon>yes\n"}
        << QStringList() << QStringList();

    QTest::newRow("standard error: warnings and errors only, each once")
        << QStringList()
        << QByteArray("designs add %CURRENT%/broken.tvd.xml\n"
                      "designs new Gamma\n"
                      "design save\n"
                      "log {Disk almost full} warning\n")
        << QStringList{"Failed to parse design from \"%CURRENT%/broken.tvd.xml\""}
        << QStringList{"Start tag expected", "Disk almost full"}
        << QStringList{"Saving", "Successfully", "Updating your outdated application data", "Registering"};
}

void tst_FreshSession::shellCases()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QStringList, output);
    QFETCH(QStringList, errorsOnce);
    QFETCH(QStringList, errorsNever);

    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder current;
    current.writeFile(QStringLiteral("start.tcl"), "set y 6\nproc twice {v} {expr {2*$v}}\nexpr {$y * 7}\n");
    current.writeFile(QStringLiteral("broken.tvd.xml"), "not a design");
    input.replace("%CURRENT%", current.path().toUtf8());
    for (QString& text : output)
        text.replace(QLatin1String("%CURRENT%"), current.path());
    const ShellResult run = runShellIn(current.path(), QStringList{"-session_path", session.path()} + arguments, input);

    QCOMPARE(run.exitCode >= 0, true);
    qsizetype from = 0;
    for (const QString& text : output) {
        const qsizetype at = run.output.indexOf(text, from);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("\"%1\" missing after %2 in:\n%3").arg(text).arg(from).arg(run.output)));
        from = at + text.size();
    }
    for (const QString& text : errorsOnce)
        QVERIFY2(run.errors.count(text) == 1, qPrintable(run.errors));
    for (const QString& text : errorsNever)
        QVERIFY2(!run.errors.contains(text), qPrintable(run.errors));
    // No line of standard error is said twice.
    QStringList lines = run.errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const qsizetype all = lines.size();
    lines.removeDuplicates();
    QCOMPARE(lines.size(), all);
}

void tst_FreshSession::oneSaveWritesTheDesignFileOnce()
{
    TestSupport::TemporaryFolder session;
    // The design's working folder exists (empty) so that its writes can be watched.
    const QString folder = session.filePath(QStringLiteral("designs/General/Delta"));
    QVERIFY(QDir().mkpath(folder));
    const WriteCounter counter(folder, QStringLiteral("Delta.tvd.xml"));
    QVERIFY(counter.isValid());
    const ShellResult run = runShellIn(session.path(), {"-session_path", session.path()},
                             "designs new Delta\ndesign set author Ana\ndesign save\n");
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.output.contains("Successfully saved design to file"), qPrintable(run.output));
    QCOMPARE(counter.writes(), 1);
}

// The "First design" lines of the README, exactly as a new user pastes them,
// on an empty session folder.
void tst_FreshSession::readmeFirstDesignRuns()
{
    QFile readme(QStringLiteral(TRV_TEST_SOURCE_DIR "/../../../README.md"));
    QVERIFY(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype section = text.indexOf(QLatin1String("\n## First design\n"));
    QVERIFY(section >= 0);
    const qsizetype start = text.indexOf(QLatin1String("```tcl\n"), section);
    QVERIFY(start >= 0 && text.indexOf(QLatin1String("\n## "), section + 1) > start);
    const qsizetype end = text.indexOf(QLatin1String("```"), start + 7);
    QVERIFY(end > start);
    const QByteArray lines = text.mid(start + 7, end - start - 7).toUtf8();
    QVERIFY(lines.contains("designs new ") && lines.contains("design save") && lines.contains("designs add "));

    TestSupport::TemporaryFolder session;
    const ShellResult run = runShellIn(session.path(), {"-session_path", session.path()}, lines);
    QCOMPARE(run.exitCode, 0);
    for (const char* failure : {"No active design", "does not", "invalid command", "wrong # args", "Failed",
                                "can't read", "Usage:"})
        QVERIFY2(!run.output.contains(QLatin1String(failure)), qPrintable(run.output));
    // Where the README says the design file lands, holding what the lines set.
    const QByteArray design = TestSupport::readFile(session.filePath("designs/General/Alpha/Alpha.tvd.xml"));
    QVERIFY2(design.contains("My first FPGA design"), design.constData());
    QVERIFY2(design.contains("src/top.vhd") && design.contains("src/tb_top.vhd") && design.contains("Owner"),
             design.constData());
    QVERIFY(run.output.contains(QLatin1String("\ntervalon>My first FPGA design\n")));
    // The reopened design lists both files it was given.
    QVERIFY2(run.output.contains(QLatin1String("/src/top.vhd")) && run.output.contains(QLatin1String("/src/tb_top.vhd")),
             qPrintable(run.output));
    QVERIFY(run.output.contains(QLatin1String("Successfully parsed design from")));
}

void tst_FreshSession::shippedExamplesOpenWithTheirSources_data()
{
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("Counter example") << "counter.zip" << "ostrel.examples.counter.0.000"
                                     << QStringList{"src/counter.vhd", "sim/tb/tb_counter.vhd",
                                                    "constraints/counter.xdc", "scripts/simulate.sh"};
    QTest::newRow("Pipelined Firmware template") << "pipeline.zip" << "ostrel.templates.pipeline.0.000"
                                                 << QStringList{"src/pipeline.vhd"};
}

// What ships in the examples folder opens as a whole design: its sources are
// there and found, and its design file knows its type and structure, so
// nothing is asked about them.
void tst_FreshSession::shippedExamplesOpenWithTheirSources()
{
    QFETCH(QString, archive);
    QFETCH(QString, id);
    QFETCH(QStringList, files);
    TestSupport::TemporaryFolder session;
    const QString path = QStringLiteral(TRV_BINARY_DIR "/bin/config/examples/") + archive;
    QVERIFY(QFileInfo::exists(path));
    const ShellResult run = runShellIn(session.path(), {"-session_path", session.path()},
                             QStringLiteral("designs add {%1}\ndesign get id\n"
                                            "foreach f [files list] { puts \"FILE [file exists $f] $f\" }\n"
                                            "puts \"COUNT [llength [files list]]\"\n")
                                 .arg(path)
                                 .toUtf8());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.output.contains(QLatin1String("Successfully parsed design from")), qPrintable(run.output));
    QVERIFY2(run.output.contains(QStringLiteral("\ntervalon>") + id + QLatin1Char('\n')), qPrintable(run.output));
    QVERIFY2(run.output.contains(QStringLiteral("COUNT %1").arg(files.size())), qPrintable(run.output));
    for (const QString& file : std::as_const(files))
        QVERIFY2(run.output.contains(QLatin1String("FILE 1 ")) && run.output.contains(QLatin1Char('/') + file),
                 qPrintable(file));
    QVERIFY(!run.output.contains(QLatin1String("FILE 0 ")));
    QVERIFY2(!(run.output + run.errors).contains(QLatin1String("holds no settings")), qPrintable(run.errors));
}

TRV_TEST_GUILESS_MAIN(tst_FreshSession)
#include "tst_freshsession.moc"
