#include "xilinxexportsession.h"

#include <XilinxAddin/xilinxexportcontext.h>
#include <XilinxAddin/xilinxtoolprojectwriter.h>

#include <testsupport/loggedmessages.h>

#include <corvexacore/itaskcontainer.h>
#include <corvexacore/task.h>

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

using namespace Plugins;
using XilinxExportTest::readText;

namespace {

// A parser's task container in miniature.
class Tasks : public QObject, public Core::Interfaces::ITaskContainer
{
public:
    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
};

// The recorded calls of the stand-in tool, one Tcl list each.
QStringList toolCalls(const QString& log)
{
    QStringList calls = readText(log).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return calls;
}

} // namespace

// The project writers of the Xilinx export: PlanAhead and Vivado through
// stand-in tools that run the generated scripts in tclsh.
class tst_XilinxProjects : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void toolProjects_data();
    void toolProjects();
    void netlistTopAndNoPart();
    void toolFailures_data();
    void toolFailures();
    void stoppingTheVivadoTaskEndsTheTool();

private:
    std::unique_ptr<FirmwareBase::FirmwareDesign> design(const QString& name, const QString& top);
    // A stand-in tool program at path that records into the log.
    QString installTool(const QString& path, const QString& tool);

    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_work;
    FirmwareBase::FirmwarePlugin m_plugin;
    QString m_log;
    int m_counter = 0;
};

void tst_XilinxProjects::initTestCase()
{
    QVERIFY(XilinxExportTest::startSession(m_session, &m_plugin));
    QVERIFY(TestSupport::loadDesignParsers());
    m_log = m_work.filePath(QStringLiteral("tool.log"));
    qputenv("TRV_TOOL_LOG", m_log.toUtf8());
}

void tst_XilinxProjects::init()
{
    qunsetenv("TRV_XILINX_MODE");
    QFile::remove(m_log);
}

std::unique_ptr<FirmwareBase::FirmwareDesign> tst_XilinxProjects::design(const QString& name, const QString& top)
{
    auto design = XilinxExportTest::firmwareDesign(
        name, m_work.filePath(name + QString::number(++m_counter)),
        {{QStringLiteral("src/top.vhd"), "--"}, {QStringLiteral("src/ram.ngc"), "-"},
         {QStringLiteral("constraints/top.ucf"), "-"}, {QStringLiteral("constraints/top.xdc"), "-"}},
        top);
    if (design)
        XilinxManager::instance()->addTargetDeviceToDesign(design.get(), QStringLiteral("virtex6"),
                                                           QStringLiteral("xc6vcx130t"), QStringLiteral("ff1156"),
                                                           QStringLiteral("-1"), QString());
    return design;
}

QString tst_XilinxProjects::installTool(const QString& path, const QString& tool)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("#!/bin/sh\nexec tclsh8.6 '" + TestSupport::fixturesPath(QStringLiteral("xilinx_tool_standin.tcl")).toUtf8()
               + "' " + tool.toUtf8() + " \"$@\"\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

void tst_XilinxProjects::toolProjects_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("constraint");
    QTest::newRow("PlanAhead") << int(XilinxToolScriptWriter::PlanAhead) << "ppr" << "top.ucf";
    QTest::newRow("Vivado") << int(XilinxToolScriptWriter::Vivado) << "xpr" << "top.xdc";
}

void tst_XilinxProjects::toolProjects()
{
    QFETCH(int, tool);
    QFETCH(QString, extension);
    QFETCH(QString, constraint);
    const auto kind = XilinxToolScriptWriter::Tool(tool);
    auto design = this->design(QStringLiteral("cpu"), QStringLiteral("src/top.vhd"));
    QVERIFY(design);
    const QString wf = design->workingFolderPath();
    const QString folder = wf + QStringLiteral("/out/my \"proj\" $[x]");
    const QString output = folder + QStringLiteral("/cpu.v1.") + extension;
    const QString program = installTool(m_work.filePath(QStringLiteral("bin/tool")),
                                         kind == XilinxToolScriptWriter::Vivado ? QStringLiteral("vivado") : QStringLiteral("planahead"));
    const XilinxToolProjectWriter writer(kind);
    QVERIFY2(writer.write(output, design.get(), program, TervalonCore::ItemFiles,
                         XilinxManager::PropertiesDefaultExport, XilinxExportContext::ParserOptions(0x08 | 0x10 | 0x200)),
             qPrintable(readText(m_log)));
    const QString creation = folder + QLatin1Char('/') + XilinxToolProjectWriter::creationScriptName(kind);
    const QString addition = folder + QLatin1Char('/') + XilinxToolProjectWriter::additionScriptName(kind);
    const QString q = QStringLiteral("my \\\"proj\\\" \\$\\[x\\]");
    QCOMPARE(readText(creation),
             QStringLiteral("create_project -name \"cpu\" -dir \"%1/out/%2\" -part \"xc6vcx130tff1156-1\"\n"
                            "source \"%1/out/%2/%3\"\n"
                            "set_property top \"top\" [get_property srcset [current_run]]\n"
                            "set_property design_mode RTL [get_property srcset [current_run -impl]]\n"
                            "exit\n")
                 .arg(wf, q, XilinxToolProjectWriter::additionScriptName(kind)));
    // The tool ran in the project folder on the creation script, which
    // sourced the addition script with paths relative to that folder.
    const QStringList calls = toolCalls(m_log);
    QCOMPARE(calls.value(0), QStringLiteral("cwd {%1}").arg(folder));
    QCOMPARE(calls.value(1), QStringLiteral("argv -mode tcl -source {%1}").arg(creation));
    QCOMPARE(calls.value(2), QStringLiteral("create_project -name cpu -dir {%1} -part xc6vcx130tff1156-1").arg(folder));
    QVERIFY2(calls.contains(QStringLiteral("add_files ../../src/top.vhd")), qPrintable(calls.join('\n')));
    QVERIFY(calls.contains(QStringLiteral("add_files ../../constraints/") + constraint + QStringLiteral(" -fileset constrset")));
    QVERIFY(calls.contains(QStringLiteral("set_property top top srcset")));
    QVERIFY(calls.contains(QStringLiteral("set_property design_mode RTL srcset")));
    QCOMPARE(calls.last(), QStringLiteral("exit"));
    // The tool names the project file after the project.
    const QString project = folder + QStringLiteral("/cpu.") + extension;
    QVERIFY(QFile::exists(project));
    QVERIFY(QFile::exists(addition));
    QVERIFY(design->hasFileAtPath(project));
    QVERIFY(!design->hasFileAtPath(addition));
    QVERIFY(design->hasFolderAtPath(folder));
    QVERIFY(!design->isBusy());
}

void tst_XilinxProjects::netlistTopAndNoPart()
{
    auto design = this->design(QStringLiteral("net"), QStringLiteral("src/ram.ngc"));
    QVERIFY(design);
    const QString text = XilinxToolProjectWriter::creationScript(
        design->workingFolderPath() + QStringLiteral("/p/net.ppr"), design.get(), QStringLiteral("/p/add.tcl"),
        XilinxManager::PropertiesNone);
    QCOMPARE(text, QStringLiteral("create_project -name \"net\" -dir \"%1/p\"\nsource \"/p/add.tcl\"\n"
                                  "set_property design_mode GateLvl [get_property srcset [current_run -impl]]\nexit\n")
                       .arg(design->workingFolderPath()));
    auto plain = this->design(QStringLiteral("plain"), QString());
    QVERIFY(plain);
    bool supported = true;
    const QString none = XilinxToolProjectWriter::creationScript(QStringLiteral("/p/plain.xpr"), plain.get(),
                                                                 QStringLiteral("/p/add.tcl"),
                                                                 XilinxManager::PropertiesDevice, &supported);
    QVERIFY(!supported);
    QVERIFY(!none.contains(QLatin1String("design_mode")));
    QVERIFY(none.startsWith(QLatin1String("create_project -name \"plain\" -dir \"/p\" -part \"xc6vcx130tff1156-1\"\n")));
}

void tst_XilinxProjects::toolFailures_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("message");
    QTest::newRow("exit code") << "fail" << true << "Failed to create new Vivado project at: ";
    QTest::newRow("no project file") << "noproject" << true << "The project file was not created: ";
    QTest::newRow("no program") << "" << false << "Failed to launch Vivado in the specified Vivado environment: ";
}

void tst_XilinxProjects::toolFailures()
{
    QFETCH(QString, mode);
    QFETCH(bool, installed);
    QFETCH(QString, message);
    if (!mode.isEmpty())
        qputenv("TRV_XILINX_MODE", mode.toUtf8());
    auto design = this->design(QStringLiteral("bad"), QStringLiteral("src/top.vhd"));
    QVERIFY(design);
    const QString output = design->workingFolderPath() + QStringLiteral("/viv/bad.xpr");
    QString program = m_work.filePath(QStringLiteral("missing/vivado"));
    if (installed)
        program = installTool(m_work.filePath(QStringLiteral("bin/vivado")), QStringLiteral("vivado"));
    Tasks tasks;
    Core::Task task(XilinxToolProjectWriter::taskName(XilinxToolScriptWriter::Vivado));
    tasks.registerTask(&task);
    const XilinxExportContext context(&tasks);
    const XilinxToolProjectWriter writer(XilinxToolScriptWriter::Vivado, &context);
    QVERIFY(!writer.write(output, design.get(), program, TervalonCore::ItemFiles, XilinxManager::PropertiesDefaultExport,
                          XilinxExportContext::ParserOptions(0x08)));
    QCOMPARE(task.result(), Core::Interfaces::ITask::TaskFailed);
    const QString errors = task.lastErrorMessages().join('\n');
    QVERIFY2(errors.contains(message) && errors.contains(program), qPrintable(task.logText()));
    QVERIFY(!design->hasFileAtPath(output));
    QVERIFY(!design->isBusy());
    // The scripts stay for the user to look at.
    QVERIFY(QFile::exists(design->workingFolderPath() + QStringLiteral("/viv/create_vivado_project.tcl")));
}

void tst_XilinxProjects::stoppingTheVivadoTaskEndsTheTool()
{
    qputenv("TRV_XILINX_MODE", "hang");
    auto design = this->design(QStringLiteral("hang"), QStringLiteral("src/top.vhd"));
    QVERIFY(design);
    const QString program = installTool(m_work.filePath(QStringLiteral("bin/vivado")), QStringLiteral("vivado"));
    Tasks tasks;
    Core::Task task(XilinxToolProjectWriter::taskName(XilinxToolScriptWriter::Vivado));
    task.setCanStop(true);
    tasks.registerTask(&task);
    const XilinxExportContext context(&tasks);
    const XilinxToolProjectWriter writer(XilinxToolScriptWriter::Vivado, &context);
    // Stop once the tool has reached its hanging exit.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        if (readText(m_log).contains(QLatin1String("\nexit\n"))) {
            poll.stop();
            task.stopTask();
        }
    });
    poll.start(20);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!writer.write(design->workingFolderPath() + QStringLiteral("/viv/hang.xpr"), design.get(), program,
                          TervalonCore::ItemFiles, XilinxManager::PropertiesDefaultExport,
                          XilinxExportContext::ParserOptions()));
    QVERIFY(clock.elapsed() < 30000);
    QVERIFY(!design->isBusy());
}

QTEST_MAIN(tst_XilinxProjects)
#include "tst_xilinxprojects.moc"
