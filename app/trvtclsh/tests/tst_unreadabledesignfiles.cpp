#include "shellrun.h"

#include <QDomDocument>
#include <QtTest>
#include <testsupport/testmain.h>

// Design files the program cannot read whole (a structure that is not
// installed, values not of their stated type, no settings of this program)
// are opened, changed and saved through the command-line shell: every file
// reference stays in the file, and the file as it was is kept beside it.
class tst_UnreadableDesignFiles : public QObject
{
    Q_OBJECT
private slots:
    void savesKeepEveryFileReference_data();
    void savesKeepEveryFileReference();
};

namespace {

const QStringList kStoredPaths = {QStringLiteral("a.vhd"), QStringLiteral("b.c"), QStringLiteral("sub"),
                                  QStringLiteral("/nonexistent/gone.v"), QStringLiteral("theirs.txt")};

QStringList storedPaths(const QByteArray& text)
{
    QDomDocument doc;
    if (!doc.setContent(text))
        return {QStringLiteral("<not XML>")};
    QStringList paths;
    const QDomNodeList files = doc.elementsByTagName(QStringLiteral("spirit:file"));
    for (int i = 0; i < files.size(); ++i)
        paths << files.at(i).firstChildElement(QStringLiteral("spirit:name")).text();
    paths.sort();
    return paths;
}

} // namespace

void tst_UnreadableDesignFiles::savesKeepEveryFileReference_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("backup");
    QTest::newRow("readable") << "readable.tvd.xml" << false;
    QTest::newRow("unknown structure") << "unknown_structure.tvd.xml" << true;
    QTest::newRow("wrong types") << "wrong_types.tvd.xml" << true;
    QTest::newRow("no extensions") << "no_extensions.tvd.xml" << true;
}

void tst_UnreadableDesignFiles::savesKeepEveryFileReference()
{
    QFETCH(QString, fixture);
    QFETCH(bool, backup);
    TestSupport::TemporaryFolder session;
    ShellRun::prepareSession(session);
    TestSupport::TemporaryFolder work;
    const QByteArray original = TestSupport::readFile(TestSupport::fixturesPath(fixture));
    const QString file = work.writeFile(QStringLiteral("Keep.tvd.xml"), original);
    work.writeFile(QStringLiteral("a.vhd"), "entity a is end;\n");
    work.writeFile(QStringLiteral("b.c"), "int b;\n");
    work.writeFile(QStringLiteral("sub/inner.txt"), "x\n");
    const QString backupPath = file + QStringLiteral(".tervalon_backup");

    // Two sessions: each changes the design and quits, which saves it. Values
    // kept as text are written in a form the second session reads whole.
    for (const char* author : {"First", "Second"}) {
        TestSupport::TemporaryFolder scripts;
        const QString script = scripts.writeFile(
            QStringLiteral("script.tcl"),
            ShellRun::prelude() + "set file " + ShellRun::tclWord(file) + "\n" + R"TCL(
expect 0 [list designs add $file] *
expect 0 [list designs set_active [lindex [designs list] 0]] *
expect 0 {design get author} *
expect 0 [list design set author )TCL" + QByteArray(author) + R"TCL(] *
puts DONE
quit 0
)TCL");
        const ShellRun::Run result =
            ShellRun::run({QStringLiteral("-session_path"), session.path(), QStringLiteral("-s"), script});
        QVERIFY2(result.exitCode == 0 && result.output.contains(QLatin1String("DONE")), qPrintable(result.output));

        const QByteArray saved = TestSupport::readFile(file);
        QVERIFY2(saved.contains(author), saved.constData());
        QStringList expected = kStoredPaths;
        expected.sort();
        QCOMPARE(storedPaths(saved), expected);
        QCOMPARE(QFileInfo::exists(backupPath), backup);
        if (backup) {
            // The backup is the file as it first was, kept through later saves.
            QCOMPARE(TestSupport::readFile(backupPath), original);
            if (qstrcmp(author, "First") == 0)
                QVERIFY2(result.output.contains(QLatin1String(".tervalon_backup")), qPrintable(result.output));
        }
    }
    QCOMPARE(QDir(work.path()).entryList(QDir::Files).filter(QStringLiteral("backup")).size(), backup ? 1 : 0);
}

TRV_TEST_GUILESS_MAIN(tst_UnreadableDesignFiles)
#include "tst_unreadabledesignfiles.moc"
