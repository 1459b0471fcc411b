#include "shellrun.h"

#include <QCryptographicHash>
#include <QDirIterator>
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
    void fileHoldingNoDesignIsRefused_data();
    void fileHoldingNoDesignIsRefused();
    void foreignComponentStaysUntilSaved_data();
    void foreignComponentStaysUntilSaved();
    void endLeavesWhatOnlyTheReadingChanged_data();
    void endLeavesWhatOnlyTheReadingChanged();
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

// Every entry below the folder with the MD5 of each file's content.
QStringList entriesWithDigests(const QString& folder)
{
    QStringList state;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        state << (it.fileInfo().isFile()
                      ? name + QLatin1Char(' ')
                            + QString::fromLatin1(
                                QCryptographicHash::hash(TestSupport::readFile(path), QCryptographicHash::Md5).toHex())
                      : name + QLatin1Char('/'));
    }
    state.sort();
    return state;
}

// A script that ends by "quit", or by the end of the shell's input after it.
ShellRun::Run runEndingScript(const TestSupport::TemporaryFolder& session, const QByteArray& body, bool quit)
{
    TestSupport::TemporaryFolder scripts;
    const QString script = scripts.writeFile(QStringLiteral("script.tcl"),
                                             ShellRun::prelude() + body + "puts DONE\n" + (quit ? "quit 0\n" : ""));
    return ShellRun::run({QStringLiteral("-session_path"), session.path(), QStringLiteral("-s"), script});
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

void tst_UnreadableDesignFiles::fileHoldingNoDesignIsRefused_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("root");
    QTest::addColumn<bool>("quit"); // the shell ends by "quit", or by the end of its input
    for (const bool quit : {true, false}) {
        const char* ending = quit ? ", quit" : ", end of input";
        QTest::newRow(qPrintable(QStringLiteral("notes") + QLatin1String(ending)))
            << "notes.xml" << "notes" << quit;
        QTest::newRow(qPrintable(QStringLiteral("Sigasi library mapping") + QLatin1String(ending)))
            << ".library_mapping.xml" << "com.sigasi.hdt.vhdl.scoping.librarymapping.model:LibraryMappings" << quit;
    }
}

// "designs add" of an XML file that holds no design (the user's notes, a
// Sigasi library mapping) refuses it with the reason: nothing is opened,
// nothing is written beside it, and the shell's end leaves it as it was.
void tst_UnreadableDesignFiles::fileHoldingNoDesignIsRefused()
{
    QFETCH(QString, fixture);
    QFETCH(QString, root);
    QFETCH(bool, quit);
    TestSupport::TemporaryFolder session;
    ShellRun::prepareSession(session);
    TestSupport::TemporaryFolder work;
    const QString file =
        work.writeFile(fixture, TestSupport::readFile(TestSupport::fixturesPath(fixture)));
    work.writeFile(QStringLiteral("src/top.vhd"), "entity top is end;\n");
    const QStringList before = entriesWithDigests(work.path());

    const ShellRun::Run result = runEndingScript(session,
                                           "set file " + ShellRun::tclWord(file) + "\n" + R"TCL(
set code [catch {designs add $file} answer]
puts "CODE $code"
puts "ANSWER $answer"
puts "OPEN {[designs list]}"
)TCL",
                                           quit);
    QVERIFY2(result.exitCode == 0 && result.output.contains(QLatin1String("DONE")), qPrintable(result.output));
    QVERIFY2(result.output.contains(QLatin1String("CODE 1")), qPrintable(result.output));
    const QString reason = QStringLiteral("ANSWER Failed to parse design from \"%1\": %1 holds no design: its root "
                                          "element is <%2>, and a design file is an IP-XACT component "
                                          "(<spirit:component>). It was not opened, and nothing was written.")
                               .arg(file, root);
    QVERIFY2(result.output.contains(reason), qPrintable(result.output));
    QVERIFY2(result.output.contains(QLatin1String("OPEN {}")), qPrintable(result.output));
    QCOMPARE(entriesWithDigests(work.path()), before);
}

void tst_UnreadableDesignFiles::foreignComponentStaysUntilSaved_data()
{
    QTest::addColumn<bool>("quit");
    QTest::newRow("quit") << true;
    QTest::newRow("end of input") << false;
}

// A vendor's IP-XACT component (not written by this program) opens as a
// design; the shell's end leaves it as it was, with nothing beside it. The
// user's own save writes the design into it, keeps the file as it was beside
// it and says what it changed; what reads the same stays as the vendor wrote
// it, and the file stays namespace-well-formed.
void tst_UnreadableDesignFiles::foreignComponentStaysUntilSaved()
{
    QFETCH(bool, quit);
    // A fresh session: the design takes the installed default structure.
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder work;
    const QByteArray original = TestSupport::readFile(TestSupport::fixturesPath(QStringLiteral("component.xml")));
    const QString file = work.writeFile(QStringLiteral("component.xml"), original);
    work.writeFile(QStringLiteral("hdl/uart_lite.vhd"), "entity uart_lite is end;\n");
    const QStringList before = entriesWithDigests(work.path());
    const QByteArray set_file = "set file " + ShellRun::tclWord(file) + "\n";

    const ShellRun::Run opened = runEndingScript(session, set_file + R"TCL(
expect 0 [list designs add $file] *
expect 0 [list designs set_active [lindex [designs list] 0]] *
expect 0 {design get name} uart_lite
)TCL",
                                           quit);
    QVERIFY2(opened.exitCode == 0 && opened.output.contains(QLatin1String("DONE")), qPrintable(opened.output));
    QCOMPARE(entriesWithDigests(work.path()), before);

    const ShellRun::Run saved = runEndingScript(session, set_file + R"TCL(
expect 0 [list designs add $file] *
expect 0 [list designs set_active [lindex [designs list] 0]] *
expect 0 {design set author Me} *
puts "SAVED [expect 0 {design save} *]"
)TCL",
                                          quit);
    QVERIFY2(saved.exitCode == 0 && saved.output.contains(QLatin1String("DONE")), qPrintable(saved.output));
    const QString backup = file + QStringLiteral(".tervalon_backup");
    QCOMPARE(TestSupport::readFile(backup), original);
    const QString said = QStringLiteral("SAVED Successfully saved design to file \"%1\". %1 was not written by this "
                                        "program; the file as it was is kept in %2. Writing the design into it, it "
                                        "changed ")
                             .arg(file, backup);
    const QString answer = saved.output.mid(saved.output.indexOf(QLatin1String("SAVED ")));
    QVERIFY2(answer.startsWith(said), qPrintable(answer));
    QVERIFY2(answer.contains(QLatin1String("<spirit:vendorExtensions>")), qPrintable(answer));
    QVERIFY2(answer.contains(QLatin1String("xmlns:tervalon")), qPrintable(answer));

    const QByteArray text = TestSupport::readFile(file);
    // Every prefix it uses is declared: the vendor's own reader takes it.
    QString error;
    QVERIFY2(QDomDocument().setContent(text, true, &error), qPrintable(error));
    QDomDocument doc;
    QVERIFY(doc.setContent(text));
    const QDomElement root = doc.documentElement();
    QCOMPARE(root.tagName(), QStringLiteral("spirit:component"));
    QCOMPARE(root.firstChildElement(QStringLiteral("spirit:version")).text(), QStringLiteral("1.1"));
    QVERIFY(!root.firstChildElement(QStringLiteral("spirit:model")).isNull());
    const QDomElement value = root.firstChildElement(QStringLiteral("spirit:parameters"))
                                  .firstChildElement(QStringLiteral("spirit:parameter"))
                                  .firstChildElement(QStringLiteral("spirit:value"));
    QCOMPARE(value.text(), QStringLiteral("uart_lite_v1_1"));
    QCOMPARE(value.attribute(QStringLiteral("spirit:id")), QStringLiteral("PARAM_VALUE.Component_Name"));
    QVERIFY(!root.firstChildElement(QStringLiteral("spirit:vendorExtensions"))
                 .firstChildElement(QStringLiteral("xilinx:coreExtensions"))
                 .isNull());
    QVERIFY(text.contains("Me"));
}

void tst_UnreadableDesignFiles::endLeavesWhatOnlyTheReadingChanged_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("quit");
    for (const bool quit : {true, false}) {
        const char* ending = quit ? ", quit" : ", end of input";
        QTest::newRow(qPrintable(QStringLiteral("unknown structure") + QLatin1String(ending)))
            << "unknown_structure.tvd.xml" << quit;
    }
}

// A design file the program cannot read whole opens changed by its reading
// (a structure it had to choose); the user changes nothing, and the shell's
// end leaves the file as it was, with nothing beside it, and says so.
void tst_UnreadableDesignFiles::endLeavesWhatOnlyTheReadingChanged()
{
    QFETCH(QString, fixture);
    QFETCH(bool, quit);
    TestSupport::TemporaryFolder session;
    ShellRun::prepareSession(session);
    TestSupport::TemporaryFolder work;
    const QString file =
        work.writeFile(QStringLiteral("Keep.tvd.xml"), TestSupport::readFile(TestSupport::fixturesPath(fixture)));
    work.writeFile(QStringLiteral("a.vhd"), "entity a is end;\n");
    const QStringList before = entriesWithDigests(work.path());

    const ShellRun::Run result = runEndingScript(session, "set file " + ShellRun::tclWord(file) + "\n" + R"TCL(
expect 0 [list designs add $file] *
expect 0 [list designs set_active [lindex [designs list] 0]] *
check {[design get name] eq "Keep"} "the design's name"
)TCL",
                                                 quit);
    QVERIFY2(result.exitCode == 0 && result.output.contains(QLatin1String("DONE")), qPrintable(result.output));
    QCOMPARE(entriesWithDigests(work.path()), before);
    QVERIFY2(result.output.contains(QStringLiteral("Design \"Keep\" was changed only by its reading; its design "
                                                   "file %1 is left as it was.")
                                        .arg(file)),
             qPrintable(result.output));
}

TRV_TEST_GUILESS_MAIN(tst_UnreadableDesignFiles)
#include "tst_unreadabledesignfiles.moc"
