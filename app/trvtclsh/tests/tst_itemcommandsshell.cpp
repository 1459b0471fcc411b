#include "shellrun.h"

#include <QtTest>
#include <testsupport/testmain.h>

// The commands on a design's contents driven through the command-line shell:
// one shell fills a design with files, folders, categories, typed values and
// flags and saves it; a second shell opens the design file and reads it all
// back.
class tst_ItemCommandsShell : public QObject
{
    Q_OBJECT
private slots:
    void fillThenReadBack();
    void deleteAllSaysTheFilesLeftTheDisk();
};

void tst_ItemCommandsShell::fillThenReadBack()
{
    TestSupport::TemporaryFolder session;
    ShellRun::prepareSession(session);
    TestSupport::TemporaryFolder folder;
    const QString odd = folder.writeFile(QStringLiteral("src/odd {name} \"q\" x.vhd"), "entity e is end;\n");
    const QString plain = folder.writeFile(QStringLiteral("src/top.vhd"), "entity top is end;\n");
    folder.writeFile(QStringLiteral("ip/core.txt"), "core\n");
    const QByteArray paths = "set odd " + ShellRun::tclWord(odd) + "\nset plain " + ShellRun::tclWord(plain)
                             + "\nset ip " + ShellRun::tclWord(folder.filePath(QStringLiteral("ip"))) + "\n";

    const QString fill = folder.writeFile(QStringLiteral("fill.tcl"), ShellRun::prelude() + paths + R"TCL(
expect 1 {files list} {No active design}
expect 0 {designs new Filled {Custom Design} Default} *
expect 0 [list designs set_active [lindex [designs list] 0]] *
expect 0 [list files add $odd] *
expect 0 [list files add $plain] *
expect 0 [list folders add $ip] *
expect 0 {properties set Owner QString alice true} {Successfully set property "Owner" on design "Filled"}
expect 0 {properties set Width int 16} *
expect 1 {properties set Owner QString bob} {Failed to set value of property "Owner" on design "Filled". This is a read only property}
expect 0 [list files set_active $odd] *
expect 0 {sfile set category HDL::Sources} *
expect 0 {sfile property set Checked bool true TRUE} *
expect 0 [list folders set_active $ip] *
expect 0 {sfolder property set Revision int 7} *
check {[lsort [files list]] eq [lsort [list $odd $plain]]} {files list reads back as the same items}
expect 0 {design save} *
puts "FILE [file join [design get wfp] Filled.tvd.xml]"
puts DONE
quit 0
)TCL");
    const ShellRun::Run filled =
        ShellRun::run({QStringLiteral("-session_path"), session.path(), QStringLiteral("-s"), fill});
    QVERIFY2(filled.exitCode == 0 && filled.output.contains(QLatin1String("DONE")), qPrintable(filled.output));
    const int at = filled.output.indexOf(QLatin1String("FILE "));
    QVERIFY(at >= 0);
    const QString design_file = filled.output.mid(at + 5).section(QLatin1Char('\n'), 0, 0).trimmed();
    QVERIFY2(QFileInfo::exists(design_file), qPrintable(design_file));

    const QString read = folder.writeFile(QStringLiteral("read.tcl"), ShellRun::prelude() + paths + "set design_file "
                                              + ShellRun::tclWord(design_file) + R"TCL(
expect 0 [list designs add $design_file] *
expect 0 [list designs set_active [lindex [designs list] 0]] *
check {[lsort [files list]] eq [lsort [list $odd $plain]]} {files read back}
expect 0 [list files contains $odd] true
expect 0 [list files category $odd] HDL::Sources
expect 0 [list files category $plain] {}
expect 0 {folders list} [list $ip]
expect 0 {properties set_active Owner} *
expect 1 {sproperty set name Other} {Active design property "Owner" is read only, you cannot modify it}
expect 1 {properties set Owner QString bob} *
expect 0 {properties set_active Width} *
expect 0 {sproperty get name} Width
expect 0 [list files set_active $odd] *
expect 0 {sfile get category} HDL::Sources
expect 0 {sfile property get Checked} true
expect 1 {sfile property set Checked bool false} *
expect 0 [list folders set_active $ip] *
expect 0 {sfolder property get Revision} 7
expect 0 {sfolder property set Revision int 8} *
puts DONE
quit 0
)TCL");
    const ShellRun::Run reread =
        ShellRun::run({QStringLiteral("-session_path"), session.path(), QStringLiteral("-s"), read});
    QVERIFY2(reread.exitCode == 0 && reread.output.contains(QLatin1String("DONE")), qPrintable(reread.output));
}

// "files delete_all" deletes the files from disk, one of them through a
// linked folder into the folder the link points at: the answer says they
// left the disk, not only the design. What the design did not list stays.
void tst_ItemCommandsShell::deleteAllSaysTheFilesLeftTheDisk()
{
    TestSupport::TemporaryFolder session;
    ShellRun::prepareSession(session);
    TestSupport::TemporaryFolder folder;
    const QString top = folder.writeFile(QStringLiteral("src/top.vhd"), "entity top is end;\n");
    const QString notes = folder.writeFile(QStringLiteral("src/notes.txt"), "notes\n");
    const QString shared = folder.writeFile(QStringLiteral("shared/ip.vhd"), "entity ip is end;\n");
    const QString unlisted = folder.writeFile(QStringLiteral("shared/other.vhd"), "entity other is end;\n");
    QVERIFY(QFile::link(folder.filePath(QStringLiteral("shared")), folder.filePath(QStringLiteral("src/linked"))));
    const QString linked = folder.filePath(QStringLiteral("src/linked/ip.vhd"));
    const QString script = folder.writeFile(
        QStringLiteral("delete.tcl"),
        ShellRun::prelude() + "set paths [list " + ShellRun::tclWord(top) + ' ' + ShellRun::tclWord(notes) + ' '
            + ShellRun::tclWord(linked) + "]\n" + R"TCL(
expect 0 {designs new Gone {Custom Design} Default} *
expect 0 [list designs set_active [lindex [designs list] 0]] *
foreach path $paths { expect 0 [list files add $path] * }
puts "ANSWER=[files delete_all]"
expect 0 {files list} {}
puts DONE
quit 0
)TCL");
    const ShellRun::Run result =
        ShellRun::run({QStringLiteral("-session_path"), session.path(), QStringLiteral("-s"), script});
    QVERIFY2(result.exitCode == 0 && result.output.contains(QLatin1String("DONE")), qPrintable(result.output));
    const QString answer = result.output.section(QStringLiteral("ANSWER="), 1).section(QLatin1Char('\n'), 0, 0);
    QCOMPARE(answer, QStringLiteral("Successfully deleted \"3\" files from disk and removed them from design \"Gone\""));
    for (const QString& path : {top, notes, shared})
        QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
    QCOMPARE(TestSupport::readFile(unlisted), QByteArray("entity other is end;\n"));
    QVERIFY(QFileInfo(folder.filePath(QStringLiteral("src/linked"))).isSymLink());
}

TRV_TEST_GUILESS_MAIN(tst_ItemCommandsShell)
#include "tst_itemcommandsshell.moc"
