#include "shellrun.h"
#include "designfileconfigurations.h"

#include <AlteraQuartusAddin/alterabuildconfigurationtemplate.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>
#include <testsupport/testmain.h>

// Building with Quartus in the command-line shell, with the stand-in
// quartus_sh of the Quartus tests as QUARTUS_ROOTDIR's installation: a design
// imported from a Quartus project, given the "Altera Quartus Flow", runs
// "build run true", which writes <target>/top.qpf through the project writer
// and runs quartus_sh --flow compile on it in the target folder.
class tst_QuartusBuildShell : public QObject
{
    Q_OBJECT
private slots:
    void buildRunCompilesWithQuartus_data();
    void buildRunCompilesWithQuartus();
};

namespace {

const QString kFixtures = QStringLiteral(TRV_TEST_SOURCE_DIR "/../../../plugins/AlteraQuartusAddin/tests/fixtures/");

bool copy(const QString& from, const QString& to, bool executable = false)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    return QFile::copy(from, to)
        && (!executable || QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

QString captured(const QString& output, const QString& key)
{
    return QRegularExpression(key + QStringLiteral("=(.*)\\n")).match(output).captured(1).trimmed();
}

} // namespace

void tst_QuartusBuildShell::buildRunCompilesWithQuartus_data()
{
    // The revision the imported project names; its settings file is <revision>.qsf.
    QTest::addColumn<QString>("revision");
    QTest::newRow("project of the top level's name") << "top";
    QTest::newRow("project imported with another revision") << "SDRAM";
}

// Whatever revision the design was imported with, the build's project, its
// settings file and what the compile writes are named after the top level,
// as the build always named them; the revision stays the exports'.
void tst_QuartusBuildShell::buildRunCompilesWithQuartus()
{
    QFETCH(QString, revision);
    TestSupport::TemporaryFolder session;
    session.writeFile(QStringLiteral("local_settings.ini"), "[Designs]\nGeneral\\enable_auto_project_saves=false\n");
    TestSupport::TemporaryFolder folder;
    const QString install = folder.filePath(QStringLiteral("quartus"));
    QVERIFY(copy(kFixtures + QStringLiteral("quartus_sh"), install + QStringLiteral("/bin/quartus_sh"), true));
    QVERIFY(copy(kFixtures + QStringLiteral("quartus_stub.tcl"), install + QStringLiteral("/bin/quartus_stub.tcl")));
    for (const char* name : {"src/top.vhd", "src/sub.vhd"})
        QVERIFY(copy(kFixtures + QStringLiteral("proj/") + QLatin1String(name),
                     folder.filePath(QStringLiteral("proj/")) + QLatin1String(name)));
    QVERIFY(copy(kFixtures + QStringLiteral("proj/top.qsf"), folder.filePath(QStringLiteral("proj/%1.qsf").arg(revision))));
    folder.writeFile(QStringLiteral("proj/top.qpf"),
                     "QUARTUS_VERSION = \"9.1\"\nPROJECT_REVISION = \"" + revision.toUtf8() + "\"\n");
    qputenv("QUARTUS_ROOTDIR", install.toUtf8());

    const QString import = folder.writeFile(QStringLiteral("import.tcl"), ShellRun::prelude() + "set input {"
                                            + folder.filePath(QStringLiteral("proj/top.qpf")).toUtf8() + "}\n" + R"TCL(
expect 0 [list designs add $input] *
expect 0 [list designs set_active [lindex [designs list] 0]] *
set saved [expect 0 {design save} *]
regexp {"(.*)"} $saved -> file
puts "FILE=$file"
quit 0
)TCL");
    const ShellRun::Run imported =
        ShellRun::run({QStringLiteral("-session_path"), session.path(), QStringLiteral("-s"), import});
    const QString file = captured(imported.output, QStringLiteral("FILE"));
    QVERIFY2(imported.exitCode == 0 && QFile::exists(file), qPrintable(imported.output));

    // The design gets the flow as the build window's "Altera Quartus Flow" makes it.
    Plugins::AlteraBuildConfigurationTemplate flow;
    flow.restoreDefaultState();
    const QString added = DesignFileConfigurations::add(file, flow);
    QVERIFY2(added.isEmpty(), qPrintable(added));

    const QString build = folder.writeFile(QStringLiteral("build.tcl"), ShellRun::prelude() + "set input {"
                                           + file.toUtf8() + "}\n" + R"TCL(
expect 0 [list designs add $input] *
expect 0 [list designs set_active [lindex [designs list] 0]] *
expect 0 {builds set_active {Altera Quartus Flow}} *
expect 0 {build run true} {Build configuration completed successfully}
puts "TARGET=[build get target_path]"
quit 0
)TCL");
    const ShellRun::Run built =
        ShellRun::run({QStringLiteral("-session_path"), session.path(), QStringLiteral("-s"), build});
    QVERIFY2(built.exitCode == 0, qPrintable(built.output));
    const QString target = captured(built.output, QStringLiteral("TARGET"));
    QVERIFY2(!target.isEmpty(), qPrintable(built.output));
    const QString project = target + QStringLiteral("/top.qpf");
    QVERIFY(TestSupport::readFile(project).contains("PROJECT_REVISION = \"top\""));
    const QByteArray settings = TestSupport::readFile(target + QStringLiteral("/top.qsf"));
    QVERIFY2(settings.contains("TOP_LEVEL_ENTITY \"top\""), settings.constData());
    QVERIFY(QFile::exists(target + QStringLiteral("/top.sof")));
    if (revision != QLatin1String("top"))
        for (const QString& suffix : {QStringLiteral(".qsf"), QStringLiteral(".sof")})
            QVERIFY2(!QFile::exists(target + QLatin1Char('/') + revision + suffix), qPrintable(revision + suffix));
    QCOMPARE(QString::fromUtf8(TestSupport::readFile(install + QStringLiteral("/bin/flow.log"))),
             QStringLiteral("arg: --flow\narg: compile\narg: %1\npwd: %2\n").arg(project, target));
    // The design keeps the revision it was imported with, for its exports.
    if (revision != QLatin1String("top"))
        QVERIFY(TestSupport::readFile(file).contains(revision.toUtf8()));
}

TRV_TEST_MAIN(tst_QuartusBuildShell)
#include "tst_quartusbuildshell.moc"
