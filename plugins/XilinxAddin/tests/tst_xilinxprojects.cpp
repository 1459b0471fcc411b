#include "isestandin.h"
#include "xilinxexportsession.h"

#include <XilinxAddin/xilinxexportcontext.h>
#include <XilinxAddin/xilinxiseprojectwriter.h>
#include <XilinxAddin/xilinxparser.h>
#include <XilinxAddin/xilinxprjwriter.h>
#include <XilinxAddin/xilinxtoolprojectwriter.h>

#include <testsupport/eventloopturns.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/operationtexts.h>
#include <testsupport/shownlongoperations.h>
#include <testsupport/scriptedanswers.h>

#include <corvexacore/filelocker.h>
#include <corvexacore/itaskcontainer.h>
#include <corvexacore/task.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace Plugins;
using XilinxExportTest::fileOf;
using XilinxExportTest::readGenerated;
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

    void iseProject();
    void iseProjectFailures_data();
    void iseProjectFailures();
    void prjThroughXstKeepsItsOrder();
    void prjWaitForHungToolIsBounded();
    void toolsRunWhereTheirScriptsPathsPoint_data();
    void toolsRunWhereTheirScriptsPathsPoint();

    void dispatcher_data();
    void dispatcher();
    void dispatcherRefusesOtherFormats();
    void dispatcherRunsTheChosenEnvironmentsTools();

    void exportsKeepWhatTheyWriteOver_data();
    void exportsKeepWhatTheyWriteOver();
    void exportsNeverWriteThroughALink_data();
    void exportsNeverWriteThroughALink();
    void projectExportsLeaveOtherFilesWhereTheyAre_data();
    void projectExportsLeaveOtherFilesWhereTheyAre();
    void failedExportPutsTheUsersFilesBack_data();
    void failedExportPutsTheUsersFilesBack();
    void failedExportPutsTheEarlierScriptsBack_data();
    void failedExportPutsTheEarlierScriptsBack();
    void failedRunMakesWayForTheFormerWork_data();
    void failedRunMakesWayForTheFormerWork();
    void reexportLeavesTheUsersLookalikes_data();
    void reexportLeavesTheUsersLookalikes();
    void workThatCannotBeSetAsideSaysWhy();
    void removalsAfterTheToolRunInTheWindow_data();
    void removalsAfterTheToolRunInTheWindow();
    void exportsNameWhatTheyLeaveOut_data();
    void exportsNameWhatTheyLeaveOut();
    void prjWithoutIseSaysOnceWhatIsMissing_data();
    void prjWithoutIseSaysOnceWhatIsMissing();
    void prjWithoutSourcesIsRefused_data();
    void prjWithoutSourcesIsRefused();
    void exportRefusesWhileAnotherHoldsTheOutput_data();
    void exportRefusesWhileAnotherHoldsTheOutput();
    void verilogLibraryReachesEveryOutput_data();
    void verilogLibraryReachesEveryOutput();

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
    // Files of the user's in the folder "out" of the design's working folder,
    // each holding "the user's " and its name; answers the folder.
    QString usersFiles(TervalonCore::Interfaces::IDesign* design, const QStringList& names);

    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_work;
    FirmwareBase::FirmwarePlugin m_plugin;
    QString m_log;
    QString m_ise;
    QString m_vivado;
    int m_counter = 0;
};

void tst_XilinxProjects::initTestCase()
{
    // Scratch folders are counted: other tests running beside this one must not add theirs.
    QVERIFY(QDir().mkpath(m_work.filePath(QStringLiteral("tmp"))));
    qputenv("TMPDIR", m_work.filePath(QStringLiteral("tmp")).toUtf8());
    QVERIFY(XilinxExportTest::startSession(m_session, &m_plugin));
    QVERIFY(TestSupport::loadDesignParsers());
    m_log = m_work.filePath(QStringLiteral("tool.log"));
    qputenv("TRV_TOOL_LOG", m_log.toUtf8());
    m_ise = XilinxTest::makeIseInstallationWithXtclsh(m_work.filePath(QStringLiteral("xilinx")));
    m_vivado = m_work.filePath(QStringLiteral("vivado"));
    installTool(m_vivado + QStringLiteral("/bin/vivado"), QStringLiteral("vivado"));
    installTool(m_work.filePath(QStringLiteral("xilinx/PlanAhead/bin/planAhead")), QStringLiteral("planahead"));
    XilinxTest::setEnvironments({{QStringLiteral("ISE 14.7"), m_ise}}, {{QStringLiteral("Vivado 2013"), m_vivado}});
}

void tst_XilinxProjects::init()
{
    qunsetenv("TRV_XILINX_MODE");
    qunsetenv("TRV_XTCLSH_MODE");
    QFile::remove(m_log);
    QFile::remove(XilinxTest::xtclshLog(m_work.filePath(QStringLiteral("xilinx"))));
    XilinxExportTest::setLocalSetting(QStringLiteral("Plugins/Xilinx ISE Integration/prj_wait_interval"), 50);
    XilinxExportTest::setLocalSetting(QStringLiteral("Plugins/Xilinx ISE Integration/prj_wait_limit"), QVariant());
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

QString tst_XilinxProjects::usersFiles(TervalonCore::Interfaces::IDesign* design, const QStringList& names)
{
    const QString folder = design->workingFolderPath() + QStringLiteral("/out");
    const QString relative = QDir(m_work.path()).relativeFilePath(folder);
    for (const QString& name : names)
        m_work.writeFile(relative + QLatin1Char('/') + name, "the user's " + name.toUtf8());
    return folder;
}

void tst_XilinxProjects::iseProject()
{
    auto design = this->design(QStringLiteral("ise"), QStringLiteral("src/top.vhd"));
    QVERIFY(design);
    XilinxTest::tclElement(QString()); // the stand-in's helpers are in use
    const QString folder = design->workingFolderPath() + QStringLiteral("/ise \"x\" $[y]");
    const QString project = folder + QStringLiteral("/ise.xise");
    const QString xtclsh = XilinxTest::xtclshPath(m_ise);
    const XilinxIseProjectWriter writer;
    QVERIFY(writer.writeProject(project, design.get(), xtclsh, TervalonCore::ItemFiles | TervalonCore::ItemProperties,
                                XilinxManager::PropertiesDefaultExport, XilinxExportContext::ParserOptions(0x08 | 0x10)));
    QCOMPARE(readGenerated(folder + QStringLiteral("/create_ise_project.tcl")),
             QStringLiteral("project new \"%1/ise \\\"x\\\" \\$\\[y\\]/ise.xise\"\n").arg(design->workingFolderPath()));
    const QString files = readText(folder + QStringLiteral("/add_files.tcl"));
    QVERIFY(files.startsWith(QStringLiteral("project open \"%1/ise \\\"x\\\" \\$\\[y\\]/ise.xise\"\n\n# ---")
                                 .arg(design->workingFolderPath())));
    QVERIFY(readGenerated(folder + QStringLiteral("/add_files.tcl")).endsWith(QLatin1String("\nproject close\n")));
    QVERIFY(readText(folder + QStringLiteral("/add_options.tcl")).contains(QLatin1String("\nproject set top \"top\"\n")));
    // What the stand-in's ISE now holds.
    const QString state = readText(project + QStringLiteral(".state"));
    QVERIFY2(state.contains(design->workingFolderPath() + QStringLiteral("/src/top.vhd")), qPrintable(state));
    QVERIFY(state.contains(QLatin1String("family virtex6")));
    QCOMPARE(XilinxTest::toolRuns(XilinxTest::xtclshLog(m_work.filePath(QStringLiteral("xilinx")))).size(), 3);
    QVERIFY(design->hasFileAtPath(project));
    QVERIFY(design->hasFolderAtPath(folder));
    QVERIFY(!design->isBusy());
}

void tst_XilinxProjects::iseProjectFailures_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("message");
    // %1 the project, %2 xtclsh, %3 the project's folder. xtclsh's output is
    // cut at its message markers: its error line is named with its marker.
    QTest::newRow("xtclsh fails") << "fail"
                                  << "Failed to create new ISE project through xtclsh at: %1. The project file was "
                                     "not created. %2 ended with exit code 2. xtclsh's last error: ERROR:xtclsh - the "
                                     "stand-in was asked to fail. Left in %3: create_ise_project.tcl.";
    QTest::newRow("no project file") << "noproject"
                                     << "Failed to create new ISE project through xtclsh at: %1. The project file "
                                        "was not created. %2 ended with exit code 0. ";
    QTest::newRow("files step fails") << "failfiles" << "Failed to add design files to ISE project at: %1";
    QTest::newRow("xtclsh cannot be started") << "missing"
                                              << "Failed to launch xtclsh in the specified ISE environment: %2. "
                                                 "There is no such file. Left in %3: create_ise_project.tcl.";
}

void tst_XilinxProjects::iseProjectFailures()
{
    QFETCH(QString, mode);
    QFETCH(QString, message);
    qputenv("TRV_XTCLSH_MODE", mode.toUtf8());
    auto design = this->design(QStringLiteral("isebad"), QStringLiteral("src/top.vhd"));
    QVERIFY(design);
    const QString project = design->workingFolderPath() + QStringLiteral("/ise/isebad.xise");
    Tasks tasks;
    Core::Task task(XilinxIseProjectWriter::projectTaskName());
    tasks.registerTask(&task);
    const XilinxExportContext context(&tasks);
    const XilinxIseProjectWriter writer(&context);
    const QString xtclsh = mode == QLatin1String("missing") ? m_work.filePath(QStringLiteral("no-ise/xtclsh"))
                                                            : XilinxTest::xtclshPath(m_ise);
    QVERIFY(!writer.writeProject(project, design.get(), xtclsh, TervalonCore::ItemFiles,
                                 XilinxManager::PropertiesDefaultExport, XilinxExportContext::ParserOptions(0x08)));
    QCOMPARE(task.result(), Core::Interfaces::ITask::TaskFailed);
    message.replace(QLatin1String("%1"), project)
        .replace(QLatin1String("%2"), xtclsh)
        .replace(QLatin1String("%3"), QFileInfo(project).path());
    QVERIFY2(task.lastErrorMessages().join('\n').contains(message), qPrintable(task.logText()));
    QVERIFY(!design->hasFileAtPath(project));
    QVERIFY(!design->isBusy());
}

void tst_XilinxProjects::prjThroughXstKeepsItsOrder()
{
    auto design = this->design(QStringLiteral("xst"), QStringLiteral("src/top.vhd"));
    QVERIFY(design);
    const QString wf = design->workingFolderPath();
    TestSupport::TemporaryFolder scratch;
    const QStringList before = QDir(QDir::tempPath()).entryList({QStringLiteral("trv-prj-*")}, QDir::Dirs);
    fileOf(design.get(), QStringLiteral("src/top.vhd"))->setCategoryString(QStringLiteral("cpu lib"));
    m_work.writeFile(QFileInfo(wf).fileName() + QStringLiteral("/src/alu.v"), "//");
    QVERIFY(design->addDesignFile(wf + QStringLiteral("/src/alu.v")));
    const QString output = wf + QStringLiteral("/xst.prj");
    const XilinxPrjWriter writer;
    QStringList messages;
    messages = TestSupport::loggedMessages([&]() { QVERIFY(writer.write(output, design.get())); });
    // XST's own order (the stand-in's: last added first), absolute paths.
    QCOMPARE(readGenerated(output), QStringLiteral("verilog work \"%1/src/alu.v\"\nvhdl cpu lib \"%1/src/top.vhd\"\n").arg(wf));
    QVERIFY2(!messages.join('\n').contains(QLatin1String("not necessarily in the correct compile order")),
             qPrintable(messages.join('\n')));
    QCOMPARE(QDir(QDir::tempPath()).entryList({QStringLiteral("trv-prj-*")}, QDir::Dirs), before);
    QVERIFY(!QFileInfo::exists(wf + QStringLiteral("/temp")));
}

void tst_XilinxProjects::prjWaitForHungToolIsBounded()
{
    qputenv("TRV_XTCLSH_MODE", "hang");
    XilinxExportTest::setLocalSetting(QStringLiteral("Plugins/Xilinx ISE Integration/prj_wait_limit"), 300);
    auto design = this->design(QStringLiteral("hung"), QStringLiteral("src/top.vhd"));
    QVERIFY(design);
    const QString output = design->workingFolderPath() + QStringLiteral("/hung.prj");
    const XilinxPrjWriter writer;
    QElapsedTimer clock;
    clock.start();
    const QStringList messages = TestSupport::loggedMessages([&]() { QVERIFY(writer.write(output, design.get())); });
    QVERIFY(clock.elapsed() < 15000);
    QVERIFY(messages.contains(QStringLiteral("Will create a project file which is not necessarily in the correct "
                                             "compile order.")));
    QCOMPARE(readGenerated(output), XilinxPrjWriter::directText(design.get(), QString()) + QLatin1Char('\n'));
}

// Each export that runs a vendor tool starts it in the folder its script's
// relative paths are relative to, whatever folder the program itself runs
// in: the tool takes the design's very file.
void tst_XilinxProjects::toolsRunWhereTheirScriptsPathsPoint_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("output");
    QTest::newRow(".prj through XST") << "Xilinx Project Script" << "out/run.prj";
    QTest::newRow("ISE project") << "Xilinx ISE Project" << "ise/run.xise";
    QTest::newRow("Vivado project") << "Xilinx Vivado Project" << "viv/run.xpr";
    QTest::newRow("PlanAhead project") << "Xilinx PlanAhead Project" << "pa/run.ppr";
}

void tst_XilinxProjects::toolsRunWhereTheirScriptsPathsPoint()
{
    QFETCH(QString, format);
    QFETCH(QString, output);
    auto design = this->design(QStringLiteral("run"), QStringLiteral("src/top.vhd"));
    QVERIFY(design);
    const QString wf = design->workingFolderPath();
    const QString path = wf + QLatin1Char('/') + output;
    const QString folder = QFileInfo(path).path();
    const QString elsewhere = m_work.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(elsewhere));
    const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
    XilinxParser parser;
    // As "design save" writes: paths relative to the output, no questions.
    QVERIFY2(parser.parseDesignToFile(design.get(), path, format, TervalonCore::ItemFiles,
                                      TervalonCore::Interfaces::IDesignParser::DesignParserOption(0x201), nullptr),
             qPrintable(parser.lastParseErrors().join(QLatin1Char('\n'))));

    // The source file the tool took, as the tool resolved it.
    QString taken;
    if (format == QLatin1String("Xilinx Project Script")) {
        const QRegularExpressionMatch line =
            QRegularExpression(QStringLiteral("vhdl work \"([^\"]*top\\.vhd)\"")).match(readText(path));
        taken = line.captured(1);
    } else if (format == QLatin1String("Xilinx ISE Project")) {
        // The stand-in's ISE keeps a relative name relative to the project.
        const QString state = readText(path + QStringLiteral(".state"));
        const QString files = state.section(QStringLiteral("\nfiles {"), 1).section(QLatin1Char('}'), 0, 0);
        for (const QString& name : files.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (name.endsWith(QLatin1String("top.vhd")))
                taken = QDir(folder).absoluteFilePath(name);
        }
    } else {
        const QStringList calls = toolCalls(m_log);
        QString cwd = calls.value(0).mid(4);
        if (cwd.startsWith(QLatin1Char('{')))
            cwd = cwd.mid(1).chopped(1);
        for (const QString& call : calls) {
            if (call.startsWith(QLatin1String("add_files ")) && call.endsWith(QLatin1String("top.vhd")))
                taken = QDir(cwd).absoluteFilePath(call.section(QLatin1Char(' '), 1));
        }
    }
    QCOMPARE(QDir::cleanPath(taken), wf + QStringLiteral("/src/top.vhd"));
}

void tst_XilinxProjects::dispatcher_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<bool>("result");
    const QString tcl = QStringLiteral("Xilinx ISE Tcl Script");
    const QString vivado = QStringLiteral("Xilinx Vivado Project");
    QTest::newRow("script, nothing there") << tcl << 0 << "" << "" << true;
    QTest::newRow("script, file, Yes") << tcl << 0 << "file" << "yes" << true;
    QTest::newRow("script, file, No") << tcl << 0 << "file" << "no" << false;
    QTest::newRow("script, file, no questions") << tcl << 0x1 << "file" << "" << true;
    QTest::newRow("script, file, 0x800 and 0x400") << tcl << 0xC00 << "file" << "" << true;
    QTest::newRow("prj, file, No") << "Xilinx Project Script" << 0 << "file" << "no" << false;
    QTest::newRow("project, earlier export, no questions") << vivado << 0x1 << "export" << "" << true;
    QTest::newRow("project, earlier export, 0x400") << vivado << 0x400 << "export" << "" << true;
    QTest::newRow("project, other files stay, no questions") << vivado << 0x1 << "foreign" << "" << true;
    QTest::newRow("project, other files stay, 0x400") << vivado << 0x400 << "foreign" << "" << true;
    QTest::newRow("project, foreign file, 0x800") << vivado << 0x800 << "foreign" << "" << true;
    QTest::newRow("project, 0x800 wins over 0x400") << vivado << 0xC00 << "foreign" << "" << true;
    QTest::newRow("project, earlier export, Overwrite") << vivado << 0 << "export" << "overwrite" << true;
    QTest::newRow("project, earlier export, No") << vivado << 0 << "export" << "no" << false;
    QTest::newRow("project, other files stay, Overwrite") << vivado << 0 << "foreign" << "overwrite" << true;
    // Nothing of the project in its folder: nothing to replace, no question.
    QTest::newRow("project folder without the project") << vivado << 0 << "unrelated" << "" << true;
    QTest::newRow("project in the working folder") << vivado << 0x1 << "working" << "" << false;
    QTest::newRow("project in the working folder, none there yet") << vivado << 0x1 << "working empty" << "" << true;
    QTest::newRow("ISE project, earlier export") << "Xilinx ISE Project" << 0x400 << "export" << "" << true;
}

void tst_XilinxProjects::dispatcher()
{
    QFETCH(QString, format);
    QFETCH(int, options);
    QFETCH(QString, existing);
    QFETCH(QString, answers);
    QFETCH(bool, result);
    auto design = this->design(QStringLiteral("disp"), QStringLiteral("src/top.vhd"));
    QVERIFY(design);
    const QString wf = design->workingFolderPath();
    const bool project = format.endsWith(QLatin1String("Project"));
    const QString extension = format == QLatin1String("Xilinx ISE Project") ? QStringLiteral("xise")
        : format == QLatin1String("Xilinx Project Script")                  ? QStringLiteral("prj")
        : project                                                           ? QStringLiteral("xpr")
                                                                            : QStringLiteral("tcl");
    const QString folder = existing.startsWith(QLatin1String("working")) ? wf : wf + QStringLiteral("/out");
    const QString output = folder + QStringLiteral("/disp.") + extension;
    const QString relative = QDir(m_work.path()).relativeFilePath(folder);
    const bool ise = format == QLatin1String("Xilinx ISE Project");
    QString stale;
    QString foreign;
    if (existing == QLatin1String("file")) {
        m_work.writeFile(QDir(m_work.path()).relativeFilePath(output), "old");
    } else if (existing == QLatin1String("export") || existing == QLatin1String("foreign")
               || existing == QLatin1String("working")) {
        // What an earlier export of the project left: the project, a script,
        // the tool's log and a file in its work folder.
        m_work.writeFile(relative + QStringLiteral("/disp.") + extension, "old");
        m_work.writeFile(relative + (ise ? QStringLiteral("/create_ise_project.tcl")
                                         : QStringLiteral("/create_vivado_project.tcl")),
                         "old");
        m_work.writeFile(relative + QStringLiteral("/vivado.jou"), "old");
        stale = m_work.writeFile(relative + (ise ? QStringLiteral("/xst/stale.txt")
                                                 : QStringLiteral("/disp.runs/impl_1/stale.txt")),
                                 "old");
    }
    if (existing == QLatin1String("foreign") || existing == QLatin1String("unrelated"))
        foreign = m_work.writeFile(relative + QStringLiteral("/notes.txt"), "mine");
    TestSupport::ScriptedAnswers scripted;
    for (const QString& answer : answers.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (answer == QLatin1String("yes"))
            scripted.answerButton(QMessageBox::Yes);
        else if (answer == QLatin1String("no") && project && scripted.pendingAnswers() == 0)
            scripted.answerCustomButton(1);
        else if (answer == QLatin1String("no"))
            scripted.answerButton(QMessageBox::No);
        else if (answer == QLatin1String("overwrite"))
            scripted.answerCustomButton(0);
    }

    XilinxParser parser;
    QCOMPARE(parser.parseDesignToFile(design.get(), output, format, TervalonCore::ItemFiles,
                                      TervalonCore::Interfaces::IDesignParser::DesignParserOption(options), nullptr),
             result);
    QCOMPARE(scripted.pendingAnswers(), 0);
    // Only what is there to replace is asked about, and named.
    if (answers.isEmpty())
        QVERIFY2(scripted.records().isEmpty(), qPrintable(scripted.askedTitles().join('\n')));
    for (const auto& record : scripted.records()) {
        if (project && record.question.text.contains(QLatin1String("overwrite"))) {
            QCOMPARE(record.question.detailedText.section(QStringLiteral("Replaced: "), 1).split(QStringLiteral(", ")),
                     (QStringList{"create_vivado_project.tcl", "disp.runs", "disp.xpr", "vivado.jou"}));
            // The tool's work that goes is said in the box itself, before it goes.
            QCOMPARE(record.question.informativeText,
                     QStringLiteral("The tool's own work of the former project goes with it: disp.runs, vivado.jou. "
                                    "It is put back if the export fails."));
        }
    }
    // The answer names what went with the former project.
    if (result && project && (existing == QLatin1String("export") || existing == QLatin1String("foreign"))
        && !(options & 0x800) && format != QLatin1String("Xilinx ISE Project"))
        QVERIFY2(parser.lastParseNotes().contains(QStringLiteral("Replaced with the former project: %1/disp.runs, "
                                                                 "%1/vivado.jou.")
                                                      .arg(folder)),
                 qPrintable(parser.lastParseNotes().join('\n')));
    if (existing == QLatin1String("file"))
        QCOMPARE(readText(output) == QLatin1String("old"), !result);
    // The user's other files stay where they are, whatever the export did.
    if (!foreign.isEmpty())
        QCOMPARE(readText(foreign), QStringLiteral("mine"));
    if (!stale.isEmpty()) {
        // Replaced exactly when the export ran and replaced the project.
        const bool kept = !result || (options & 0x800);
        QCOMPARE(QFile::exists(stale), kept);
    }
    if (result && project)
        QVERIFY(QFile::exists(output));
    if (!result && !project && existing.isEmpty())
        QVERIFY(!QFile::exists(output));
    QVERIFY(QFile::exists(wf + QStringLiteral("/src/top.vhd")));
}

void tst_XilinxProjects::dispatcherRefusesOtherFormats()
{
    auto design = this->design(QStringLiteral("formats"), QStringLiteral("src/top.vhd"));
    QVERIFY(design);
    XilinxParser parser;
    const QString output = design->workingFolderPath() + QStringLiteral("/x.tcl");
    for (const QString& format : {QStringLiteral("Xilinx ISE Diff Script"), QStringLiteral("Firmware Design"), QString()})
        QVERIFY(!parser.parseDesignToFile(design.get(), output, format, TervalonCore::ItemFiles,
                                          TervalonCore::Interfaces::IDesignParser::DesignParserOption(), nullptr));
    QVERIFY(!parser.parseDesignToFile(design.get(), QString(), QStringLiteral("Xilinx ISE Tcl Script"),
                                      TervalonCore::ItemFiles, TervalonCore::Interfaces::IDesignParser::DesignParserOption(),
                                      nullptr));
    QVERIFY(!QFile::exists(output));
}

void tst_XilinxProjects::dispatcherRunsTheChosenEnvironmentsTools()
{
    auto design = this->design(QStringLiteral("env"), QStringLiteral("src/top.vhd"));
    QVERIFY(design);
    XilinxParser parser;
    const QString wf = design->workingFolderPath();
    // Without a dialog: the active environments and property types 3.
    QVERIFY(parser.parseDesignToFile(design.get(), wf + QStringLiteral("/viv/env.xpr"), QStringLiteral("Xilinx Vivado Project"),
                                     TervalonCore::ItemFiles, TervalonCore::Interfaces::IDesignParser::DesignParserOption(0x1),
                                     nullptr));
    QVERIFY(readText(m_log).contains(QLatin1String("-part xc6vcx130tff1156-1")));
    QVERIFY(parser.parseDesignToFile(design.get(), wf + QStringLiteral("/pa/env.ppr"),
                                     QStringLiteral("Xilinx PlanAhead Project"), TervalonCore::ItemFiles,
                                     TervalonCore::Interfaces::IDesignParser::DesignParserOption(0x1), nullptr));
    QVERIFY(QFile::exists(wf + QStringLiteral("/pa/env.ppr")));
    QVERIFY(parser.parseDesignToFile(design.get(), wf + QStringLiteral("/ise/env.xise"), QStringLiteral("Xilinx ISE Project"),
                                     TervalonCore::ItemFiles | TervalonCore::ItemProperties,
                                     TervalonCore::Interfaces::IDesignParser::DesignParserOption(0x1), nullptr));
    QVERIFY(QFile::exists(wf + QStringLiteral("/ise/env.xise")));
    QVERIFY(parser.parseDesignToFile(design.get(), wf + QStringLiteral("/env.prj"), QStringLiteral("Xilinx Project Script"),
                                     TervalonCore::ItemFiles, TervalonCore::Interfaces::IDesignParser::DesignParserOption(0x1),
                                     nullptr));
    QVERIFY(readText(wf + QStringLiteral("/env.prj")).contains(QLatin1String("vhdl work \"")));

    // An environment the manager does not know: the program cannot start.
    XilinxTest::setEnvironments({{QStringLiteral("ISE 14.7"), m_ise}}, {{QStringLiteral("Vivado 2013"), m_vivado}},
                                QString(), QStringLiteral("Gone"));
    XilinxTest::setEnvironments({{QStringLiteral("ISE 14.7"), m_ise}}, QVariantMap());
    QCOMPARE(XilinxManager::instance()->activeVivadoEnvironmentName(), QString());
    QVERIFY(!parser.parseDesignToFile(design.get(), wf + QStringLiteral("/viv2/env.xpr"),
                                      QStringLiteral("Xilinx Vivado Project"), TervalonCore::ItemFiles,
                                      TervalonCore::Interfaces::IDesignParser::DesignParserOption(0x1), nullptr));
    // The parser's task tells why, naming the missing setting, and nothing is
    // made on disk.
    const QStringList errors =
        parser.findTask(QStringLiteral("Parsing Design To Vivado Project"))->lastErrorMessages();
    QVERIFY2(errors.contains(QStringLiteral("No Vivado installation is configured: choose one in the settings under "
                                            "Xilinx Integration.")),
             qPrintable(errors.join(QLatin1Char('\n'))));
    QVERIFY(!QFileInfo::exists(wf + QStringLiteral("/viv2")));
    XilinxTest::setEnvironments({{QStringLiteral("ISE 14.7"), m_ise}}, {{QStringLiteral("Vivado 2013"), m_vivado}});
}

// Each format with the file it writes and the scripts its export writes
// beside it.
static void formatRows()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("beside");
    QTest::newRow("ISE Tcl script") << "Xilinx ISE Tcl Script" << "keep.tcl" << QStringList();
    QTest::newRow(".prj file") << "Xilinx Project Script" << "keep.prj" << QStringList();
    QTest::newRow("ISE project") << "Xilinx ISE Project" << "keep.xise"
                                 << QStringList{"create_ise_project.tcl", "add_files.tcl", "add_options.tcl"};
    QTest::newRow("PlanAhead project") << "Xilinx PlanAhead Project" << "keep.ppr"
                                       << QStringList{"create_planahead_project.tcl", "add_planahead_files.tcl"};
    QTest::newRow("Vivado project") << "Xilinx Vivado Project" << "keep.xpr"
                                    << QStringList{"create_vivado_project.tcl", "add_vivado_files.tcl"};
}

void tst_XilinxProjects::exportsKeepWhatTheyWriteOver_data()
{
    formatRows();
}

// An export over the user's own files (the target, and the scripts of the
// same names beside a project) keeps each as a copy and says where; what it
// wrote itself is replaced without a copy, unless the user changed it since.
void tst_XilinxProjects::exportsKeepWhatTheyWriteOver()
{
    QFETCH(QString, format);
    QFETCH(QString, file);
    QFETCH(QStringList, beside);
    auto design = this->design(QStringLiteral("keep"), QStringLiteral("src/top.vhd"));
    QVERIFY(design);
    const QStringList names = QStringList(beside) << file;
    const QString folder = usersFiles(design.get(), names);
    XilinxParser parser;
    // As "design save" writes: no questions.
    const auto save = [&]() {
        return parser.parseDesignToFile(design.get(), folder + QLatin1Char('/') + file, format,
                                        TervalonCore::ItemFiles | TervalonCore::ItemProperties,
                                        TervalonCore::Interfaces::IDesignParser::DesignParserOption(0x1383), nullptr);
    };
    QVERIFY2(save(), qPrintable(parser.lastParseErrors().join('\n')));
    for (const QString& name : names) {
        const QString path = folder + QLatin1Char('/') + name;
        QCOMPARE(readText(path + QStringLiteral(".bak")), QStringLiteral("the user's ") + name);
        QVERIFY2(parser.lastParseNotes().contains(QStringLiteral("Kept a copy of the former %1 at: %1.bak.").arg(path)),
                 qPrintable(parser.lastParseNotes().join('\n')));
    }

    // Again, the design unchanged: this program's own files go without a
    // copy, and a project file the tool wrote again as it was needs none:
    // no copy holding the same bytes stays, and none is named.
    QVERIFY(save());
    for (const QString& name : std::as_const(names))
        QVERIFY2(!QFile::exists(folder + QLatin1Char('/') + name + QStringLiteral(".bak2")), qPrintable(name));
    QVERIFY2(parser.lastParseNotes().filter(QStringLiteral("Kept a copy")).isEmpty(),
             qPrintable(parser.lastParseNotes().join('\n')));
    QCOMPARE(readText(folder + QLatin1Char('/') + file + QStringLiteral(".bak")), QStringLiteral("the user's ") + file);

    // A generated script the user changed since is theirs.
    const QString changed = folder + QLatin1Char('/') + (beside.isEmpty() ? file : beside.first());
    QFile script(changed);
    QVERIFY(script.open(QIODevice::Append));
    script.write("# mine\n");
    script.close();
    const QString edited = readText(changed);
    QVERIFY(save());
    const QString copy = changed + QStringLiteral(".bak2");
    QCOMPARE(readText(copy), edited);
    QVERIFY(parser.lastParseNotes().contains(QStringLiteral("Kept a copy of the former %1 at: %2.").arg(changed, copy)));
}

void tst_XilinxProjects::exportsNeverWriteThroughALink_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("beside");
    QTest::addColumn<int>("options");
    QTest::addColumn<bool>("dangling"); // the links point to a name where no file is
    const struct
    {
        const char* name;
        const char* format;
        const char* file;
        QStringList beside;
    } roads[] = {
        {"ISE Tcl script", "Xilinx ISE Tcl Script", "out.tcl", {}},
        {"PlanAhead Tcl script", "Xilinx PlanAhead Tcl Script", "out.tcl", {}},
        {"Vivado Tcl script", "Xilinx Vivado Tcl Script", "out.tcl", {}},
        {".prj file", "Xilinx Project Script", "out.prj", {}},
        {"ISE project", "Xilinx ISE Project", "out.xise", {"create_ise_project.tcl", "add_files.tcl"}},
        {"PlanAhead project", "Xilinx PlanAhead Project", "out.ppr", {"create_planahead_project.tcl"}},
        {"Vivado project", "Xilinx Vivado Project", "out.xpr", {"create_vivado_project.tcl", "add_vivado_files.tcl"}},
    };
    for (const auto& road : roads) {
        for (const bool dangling : {false, true}) {
            const char* to = dangling ? ", links to a free name" : "";
            QTest::addRow("%s%s", road.name, to) << road.format << road.file << road.beside << 0x1383 << dangling;
            if (!road.beside.isEmpty())
                QTest::addRow("%s, folder used as it is%s", road.name, to)
                    << road.format << road.file << road.beside << 0x1b83 << dangling;
        }
    }
}

// Every export, to an output (and beside it, scripts) that are links to a
// file of another folder, as someone sharing the folder could plant them:
// each link is replaced by the new file and named, and the file it pointed
// to stays as it was, with no copy of it kept in the export's folder.
void tst_XilinxProjects::exportsNeverWriteThroughALink()
{
    QFETCH(QString, format);
    QFETCH(QString, file);
    QFETCH(QStringList, beside);
    QFETCH(int, options);
    QFETCH(bool, dangling);
    auto design = this->design(QStringLiteral("linked"), QStringLiteral("src/top.vhd"));
    QVERIFY(design);
    const QString folder = design->workingFolderPath() + QStringLiteral("/shared");
    QVERIFY(QDir().mkpath(folder));
    const QString victim = m_work.writeFile(QStringLiteral("victim/notes.txt"), "the victim's notes");
    const QStringList names = QStringList(beside) << file;
    const auto linked = [&](const QString& name) {
        return dangling ? m_work.filePath(QStringLiteral("victim/") + name) : victim;
    };
    for (const QString& name : names)
        QVERIFY(QFile::link(linked(name), folder + QLatin1Char('/') + name));
    XilinxParser parser;
    QVERIFY2(parser.parseDesignToFile(design.get(), folder + QLatin1Char('/') + file, format,
                                      TervalonCore::ItemFiles | TervalonCore::ItemProperties,
                                      TervalonCore::Interfaces::IDesignParser::DesignParserOption(options), nullptr),
             qPrintable(parser.lastParseErrors().join('\n')));
    QCOMPARE(TestSupport::readFile(victim), QByteArray("the victim's notes"));
    QCOMPARE(QDir(m_work.filePath(QStringLiteral("victim"))).entryList(QDir::Files), QStringList{"notes.txt"});
    for (const QString& name : names) {
        const QString path = folder + QLatin1Char('/') + name;
        QVERIFY2(!QFileInfo(path).isSymLink(), qPrintable(name));
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(name));
        QVERIFY2(parser.lastParseNotes().contains(
                     QStringLiteral("Replaced the symbolic link %1 (to %2) by the new file; %2 stays as it was.")
                         .arg(path, linked(name))),
                 qPrintable(parser.lastParseNotes().join('\n')));
    }
    // Nothing of the victim's was copied beside the export.
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        QVERIFY2(TestSupport::readFile(entry.filePath()) != "the victim's notes", qPrintable(entry.filePath()));
}

void tst_XilinxProjects::projectExportsLeaveOtherFilesWhereTheyAre_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("others");
    const QStringList ise{"x.xise", "create_ise_project.tcl", "add_files.tcl", "add_options.tcl", "xst/work.txt"};
    const QStringList planahead{"x.ppr", "create_planahead_project.tcl", "add_planahead_files.tcl",
                                "x.data/wt/project.wdf", "planAhead.jou"};
    const QStringList vivado{"x.xpr", "create_vivado_project.tcl", "add_vivado_files.tcl", "x.hw/hw.xml", "vivado.jou"};
    QTest::newRow("ISE project") << "Xilinx ISE Project" << "x.xise" << planahead + vivado;
    QTest::newRow("PlanAhead project") << "Xilinx PlanAhead Project" << "x.ppr" << ise + vivado;
    QTest::newRow("Vivado project") << "Xilinx Vivado Project" << "x.xpr" << ise + planahead;
}

// A project written, as "design save" writes it, over an earlier one in a
// folder that also holds another tool's project of the same name, its
// files and scripts of other formats: only what this export writes is
// replaced; every other file stays where it is, as it is, with no copy and
// no word of it. (The user's own notes stay too: see the dispatcher.)
void tst_XilinxProjects::projectExportsLeaveOtherFilesWhereTheyAre()
{
    QFETCH(QString, format);
    QFETCH(QString, file);
    QFETCH(QStringList, others);
    auto design = this->design(QStringLiteral("others"), QStringLiteral("src/top.vhd"));
    QVERIFY(design);
    const QString folder = usersFiles(design.get(), QStringList(others) << file);
    XilinxParser parser;
    QVERIFY2(parser.parseDesignToFile(design.get(), folder + QLatin1Char('/') + file, format,
                                      TervalonCore::ItemFiles | TervalonCore::ItemProperties,
                                      TervalonCore::Interfaces::IDesignParser::DesignParserOption(0x1383), nullptr),
             qPrintable(parser.lastParseErrors().join('\n')));
    QCOMPARE(readText(folder + QLatin1Char('/') + file + QStringLiteral(".bak")), QStringLiteral("the user's ") + file);
    for (const QString& name : std::as_const(others)) {
        QCOMPARE(readText(folder + QLatin1Char('/') + name), QStringLiteral("the user's ") + name);
        QVERIFY2(!QFileInfo::exists(folder + QLatin1Char('/') + name + QStringLiteral(".bak")), qPrintable(name));
        QVERIFY2(parser.lastParseNotes().filter(QLatin1Char('/') + name).isEmpty(),
                 qPrintable(parser.lastParseNotes().join('\n')));
    }
}

void tst_XilinxProjects::failedExportPutsTheUsersFilesBack_data()
{
    // A one-file output is replaced in one step or not at all: the rows
    // are the projects, whose tools run after the scripts are written.
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("beside");
    QTest::addColumn<int>("options");
    const QStringList ise{"create_ise_project.tcl", "add_files.tcl", "add_options.tcl"};
    const QStringList planahead{"create_planahead_project.tcl", "add_planahead_files.tcl"};
    const QStringList vivado{"create_vivado_project.tcl", "add_vivado_files.tcl"};
    for (const int options : {0x800, 0x1}) {
        const QString how = options == 0x800 ? QStringLiteral(", folder as it is") : QStringLiteral(", folder emptied");
        QTest::addRow("ISE project%s", qPrintable(how)) << "Xilinx ISE Project" << "back.xise" << ise << options;
        QTest::addRow("PlanAhead project%s", qPrintable(how))
            << "Xilinx PlanAhead Project" << "back.ppr" << planahead << options;
        QTest::addRow("Vivado project%s", qPrintable(how)) << "Xilinx Vivado Project" << "back.xpr" << vivado << options;
    }
}

// A project export whose tool fails after the scripts were written, into
// the folder as it is or into the emptied folder, leaves the user's files as
// they were.
void tst_XilinxProjects::failedExportPutsTheUsersFilesBack()
{
    QFETCH(QString, format);
    QFETCH(QString, file);
    QFETCH(QStringList, beside);
    QFETCH(int, options);
    auto design = this->design(QStringLiteral("back"), QStringLiteral("src/top.vhd"));
    QVERIFY(design);
    const QStringList names = QStringList(beside) << file;
    const QString folder = usersFiles(design.get(), names);
    qputenv("TRV_XILINX_MODE", "fail");
    qputenv("TRV_XTCLSH_MODE", "fail");
    XilinxParser parser;
    QVERIFY(!parser.parseDesignToFile(design.get(), folder + QLatin1Char('/') + file, format, TervalonCore::ItemFiles,
                                      TervalonCore::Interfaces::IDesignParser::DesignParserOption(options), nullptr));
    for (const QString& name : names) {
        QCOMPARE(readText(folder + QLatin1Char('/') + name), QStringLiteral("the user's ") + name);
        QVERIFY(!QFile::exists(folder + QLatin1Char('/') + name + QStringLiteral(".bak")));
    }
}

void tst_XilinxProjects::failedExportPutsTheEarlierScriptsBack_data()
{
    failedExportPutsTheUsersFilesBack_data();
}

// A project export over an earlier one whose tool then fails puts back the
// scripts the earlier export wrote where it replaced the folder (each as it
// was, and said to be back), or names what its own run left in their place;
// no copy of them stays, after the failure nor after the next export.
void tst_XilinxProjects::failedExportPutsTheEarlierScriptsBack()
{
    QFETCH(QString, format);
    QFETCH(QString, file);
    QFETCH(QStringList, beside);
    QFETCH(int, options);
    auto design = this->design(QStringLiteral("again"), QStringLiteral("src/top.vhd"));
    QVERIFY(design);
    const QString folder = design->workingFolderPath() + QStringLiteral("/out");
    const QString output = folder + QLatin1Char('/') + file;
    XilinxParser parser;
    QVERIFY2(parser.parseDesignToFile(design.get(), output, format, TervalonCore::ItemFiles,
                                      TervalonCore::Interfaces::IDesignParser::DesignParserOption(options), nullptr),
             qPrintable(parser.lastParseErrors().join(QLatin1Char('\n'))));
    QMap<QString, QByteArray> earlier;
    for (const QString& name : beside) {
        QVERIFY2(QFile::exists(folder + QLatin1Char('/') + name), qPrintable(name));
        earlier.insert(name, TestSupport::readFile(folder + QLatin1Char('/') + name));
    }
    qputenv("TRV_XILINX_MODE", "fail");
    qputenv("TRV_XTCLSH_MODE", "fail");
    QVERIFY(!parser.parseDesignToFile(design.get(), output, format, TervalonCore::ItemFiles,
                                      TervalonCore::Interfaces::IDesignParser::DesignParserOption(options), nullptr));
    const QString said = parser.lastParseErrors().join(QLatin1Char(' '));
    for (auto it = earlier.cbegin(); it != earlier.cend(); ++it) {
        const QString path = folder + QLatin1Char('/') + it.key();
        if (options == 0x1) {
            QCOMPARE(TestSupport::readFile(path), it.value());
            QVERIFY2(said.contains(path), qPrintable(said));
        } else {
            QVERIFY2(TestSupport::readFile(path) == it.value() || said.contains(it.key()),
                     qPrintable(it.key() + QStringLiteral(" neither back nor named: ") + said));
        }
    }
    const QStringList copies{QStringLiteral("*.bak*")};
    QCOMPARE(QDir(folder).entryList(copies, QDir::Files | QDir::Hidden), QStringList());
    qunsetenv("TRV_XILINX_MODE");
    qunsetenv("TRV_XTCLSH_MODE");
    QVERIFY2(parser.parseDesignToFile(design.get(), output, format, TervalonCore::ItemFiles,
                                      TervalonCore::Interfaces::IDesignParser::DesignParserOption(options), nullptr),
             qPrintable(parser.lastParseErrors().join(QLatin1Char('\n'))));
    QCOMPARE(QDir(folder).entryList(copies, QDir::Files | QDir::Hidden), QStringList());
}

void tst_XilinxProjects::failedRunMakesWayForTheFormerWork_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("log");
    QTest::newRow("Vivado") << "Xilinx Vivado Project" << "x.xpr" << "vivado.log";
    QTest::newRow("PlanAhead") << "Xilinx PlanAhead Project" << "x.ppr" << "planAhead.log";
}

// A re-export whose tool writes a run and a log of its own where the former
// project's stood, and then fails: the former run and log are back whole,
// nothing of them waits beside, and the failed run's own are gone from
// their places.
void tst_XilinxProjects::failedRunMakesWayForTheFormerWork()
{
    QFETCH(QString, format);
    QFETCH(QString, file);
    QFETCH(QString, log);
    auto design = this->design(QStringLiteral("way"), QStringLiteral("src/top.vhd"));
    QVERIFY(design);
    const QString folder = design->workingFolderPath() + QStringLiteral("/out");
    const QString output = folder + QLatin1Char('/') + file;
    const auto options = TervalonCore::Interfaces::IDesignParser::DesignParserOption(0x1);
    XilinxParser parser;
    QVERIFY2(parser.parseDesignToFile(design.get(), output, format, TervalonCore::ItemFiles, options, nullptr),
             qPrintable(parser.lastParseErrors().join(QLatin1Char('\n'))));
    const QStringList work{QStringLiteral("x.runs/impl_1/x.bit"), QStringLiteral("x.runs/synth_1/x.dcp"), log};
    const QString relative = QDir(m_work.path()).relativeFilePath(folder);
    for (const QString& name : work)
        m_work.writeFile(relative + QLatin1Char('/') + name, "the former run's " + name.toUtf8());
    qputenv("TRV_XILINX_MODE", "failwithwork");
    QVERIFY(!parser.parseDesignToFile(design.get(), output, format, TervalonCore::ItemFiles, options, nullptr));
    for (const QString& name : work)
        QCOMPARE(TestSupport::readFile(folder + QLatin1Char('/') + name), "the former run's " + name.toUtf8());
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/x.runs/impl_1/new.bit")));
    QCOMPARE(QDir(folder).entryList({QStringLiteral("*.bak*")}, QDir::AllEntries | QDir::Hidden), QStringList());
    const QString said = parser.lastParseErrors().join(QLatin1Char(' '));
    QVERIFY2(said.contains(folder + QStringLiteral("/x.runs")) && said.contains(folder + QLatin1Char('/') + log),
             qPrintable(said));
}

void tst_XilinxProjects::reexportLeavesTheUsersLookalikes_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("file");
    // 0: asked with the Overwrite Project question; 0x1: as "design save"
    // writes it, without a question.
    QTest::addColumn<int>("options");
    QTest::addColumn<bool>("fails");
    const QList<QPair<const char*, const char*>> formats{{"Xilinx ISE Project", "top.xise"},
                                                         {"Xilinx PlanAhead Project", "top.ppr"},
                                                         {"Xilinx Vivado Project", "top.xpr"}};
    for (const auto& [format, file] : formats) {
        for (const int options : {0, 0x1}) {
            for (const bool fails : {false, true})
                QTest::addRow("%s, %s, the tool %s", file, options ? "no question" : "Overwrite Project",
                              fails ? "fails" : "succeeds")
                    << format << file << options << fails;
        }
    }
}

// A project exported again where the user keeps a copy of the project file
// beside it ("top.xpr.orig"), a folder of former versions ("top.xpr.history"),
// logs and notes of their own named like the tool's: none of them is the
// tool's work. The question does not name them, and they stay as they were,
// when the tool makes the new project and when it fails.
void tst_XilinxProjects::reexportLeavesTheUsersLookalikes()
{
    QFETCH(QString, format);
    QFETCH(QString, file);
    QFETCH(int, options);
    QFETCH(bool, fails);
    auto design = this->design(QStringLiteral("top"), QStringLiteral("src/top.vhd"));
    QVERIFY(design);
    const QString folder = design->workingFolderPath() + QStringLiteral("/out");
    const QString output = folder + QLatin1Char('/') + file;
    XilinxParser parser;
    QVERIFY2(parser.parseDesignToFile(design.get(), output, format, TervalonCore::ItemFiles,
                                      TervalonCore::Interfaces::IDesignParser::DesignParserOption(0x1), nullptr),
             qPrintable(parser.lastParseErrors().join(QLatin1Char('\n'))));
    const QString relative = QDir(m_work.path()).relativeFilePath(folder);
    QVERIFY(QFile::copy(output, folder + QLatin1Char('/') + file + QStringLiteral(".orig")));
    const QStringList users{file + QStringLiteral(".history/2026-01-02/") + file,
                            file + QStringLiteral(".history/notes.txt"), file + QStringLiteral(".state.txt"),
                            QStringLiteral("vivado_notes.log"), QStringLiteral("planAhead.log.txt"),
                            QStringLiteral("notes.txt")};
    for (const QString& name : users)
        m_work.writeFile(relative + QLatin1Char('/') + name, "the user's " + name.toUtf8());
    const QMap<QString, QByteArray> all = XilinxTest::filesBelow(folder);
    QMap<QString, QByteArray> before;
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (it.key() == file + QStringLiteral(".orig") || users.contains(it.key()))
            before.insert(it.key(), it.value());
    }
    QCOMPARE(before.size(), users.size() + 1);

    TestSupport::ScriptedAnswers answers;
    if (options == 0)
        answers.answerCustomButton(0);
    if (fails) {
        qputenv("TRV_XILINX_MODE", "fail");
        qputenv("TRV_XTCLSH_MODE", "fail");
    }
    QCOMPARE(parser.parseDesignToFile(design.get(), output, format, TervalonCore::ItemFiles,
                                      TervalonCore::Interfaces::IDesignParser::DesignParserOption(options), nullptr),
             !fails);
    QCOMPARE(answers.pendingAnswers(), 0);
    for (const auto& record : answers.records()) {
        for (const QString& name : {file + QStringLiteral(".orig"), file + QStringLiteral(".history"),
                                    QStringLiteral("vivado_notes.log"), QStringLiteral("notes.txt")})
            QVERIFY2(!(record.question.informativeText + record.question.detailedText).contains(name),
                     qPrintable(record.question.informativeText + '\n' + record.question.detailedText));
    }
    const QMap<QString, QByteArray> after = XilinxTest::filesBelow(folder);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY2(after.contains(it.key()) && after.value(it.key()) == it.value(), qPrintable(it.key()));
    const QString said = (parser.lastParseNotes() + parser.lastParseErrors()).join(QLatin1Char('\n'));
    QVERIFY2(!said.contains(file + QStringLiteral(".orig")) && !said.contains(file + QStringLiteral(".history")),
             qPrintable(said));
    QCOMPARE(QDir(folder).entryList({QStringLiteral("*.bak*"), QStringLiteral("*.lck"), QStringLiteral("*.kept")},
                                    QDir::AllEntries | QDir::Hidden),
             QStringList());
}

namespace {

// For its lifetime the calling thread, also when it runs as root, is held to
// the sticky bit of a shared folder: the capability that lets root move
// another user's entries there leaves its effective set.
class OwnerHold
{
public:
    OwnerHold()
    {
        if (::geteuid() != 0 || ::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[CAP_FOWNER / 32].effective &= ~(1u << (CAP_FOWNER % 32));
        m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~OwnerHold()
    {
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    bool held() const { return m_lowered; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
    bool m_lowered = false;
};

} // namespace

// The project's folder is a team's shared one (sticky, another user's) and
// the tool's run folder is that other user's: it cannot be set aside. The
// Overwrite Project answer's failure box and the export's reason say what
// could not be done and the system's reason, and the former project is as
// it was.
void tst_XilinxProjects::workThatCannotBeSetAsideSaysWhy()
{
    if (::geteuid() != 0)
        QSKIP("Giving the folders to another user needs root.");
    auto design = this->design(QStringLiteral("shared"), QStringLiteral("src/top.vhd"));
    QVERIFY(design);
    const QString folder = design->workingFolderPath() + QStringLiteral("/out");
    const QString output = folder + QStringLiteral("/top.xpr");
    const QString format = QStringLiteral("Xilinx Vivado Project");
    XilinxParser parser;
    QVERIFY2(parser.parseDesignToFile(design.get(), output, format, TervalonCore::ItemFiles,
                                      TervalonCore::Interfaces::IDesignParser::DesignParserOption(0x1), nullptr),
             qPrintable(parser.lastParseErrors().join(QLatin1Char('\n'))));
    const QString relative = QDir(m_work.path()).relativeFilePath(folder);
    m_work.writeFile(relative + QStringLiteral("/top.runs/impl_1/top.bit"), "the implemented bitstream");
    const QString runs = folder + QStringLiteral("/top.runs");
    const uid_t other = 4242;
    QVERIFY(::chown(QFile::encodeName(runs).constData(), other, other) == 0);
    QVERIFY(::chown(QFile::encodeName(folder).constData(), other, other) == 0);
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 01777) == 0);
    const auto restore = qScopeGuard([&] { ::chmod(QFile::encodeName(folder).constData(), 0755); });
    const QMap<QString, QByteArray> before = XilinxTest::filesBelow(folder);

    TestSupport::ScriptedAnswers answers;
    answers.answerCustomButton(0);
    bool exported = true;
    {
        const OwnerHold hold;
        QVERIFY(hold.held());
        exported = parser.parseDesignToFile(design.get(), output, format, TervalonCore::ItemFiles,
                                            TervalonCore::Interfaces::IDesignParser::DesignParserOption(), nullptr);
    }
    QVERIFY(!exported);
    const QString why = QStringLiteral("%1 cannot be set aside as %1.bak: %2.").arg(runs, QString::fromLocal8Bit(std::strerror(EPERM)));
    QVERIFY2(parser.lastParseErrors().join(QLatin1Char('\n')).contains(why),
             qPrintable(parser.lastParseErrors().join(QLatin1Char('\n'))));
    const auto box = std::find_if(answers.records().cbegin(), answers.records().cend(), [](const auto& record) {
        return record.question.icon == QMessageBox::Critical;
    });
    QVERIFY(box != answers.records().cend());
    QCOMPARE(box->question.text, QStringLiteral("Failed to remove existing project file. Project parsing will be aborted."));
    QVERIFY2(box->question.informativeText.contains(why), qPrintable(box->question.informativeText));
    QCOMPARE(XilinxTest::filesBelow(folder), before);
    QCOMPARE(QDir(folder).entryList({QStringLiteral("*.bak*")}, QDir::AllEntries | QDir::Hidden), QStringList());
}

void tst_XilinxProjects::removalsAfterTheToolRunInTheWindow_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("stop");
    QTest::newRow("the tool succeeds") << "" << false;
    QTest::newRow("the tool succeeds, Stop") << "" << true;
    QTest::newRow("the tool fails with work of its own") << "failwithwork" << false;
}

// A re-export over a project whose run folder holds thousands of files: once
// the tool has ended, the former run goes (or, when the tool failed, what
// the failed run made goes for it) in the window of the long operations,
// which names it. Its Stop ends the removal between two files: the new
// project stands, and the answer names where what was not reached stays.
void tst_XilinxProjects::removalsAfterTheToolRunInTheWindow()
{
    QFETCH(QString, mode);
    QFETCH(bool, stop);
    auto design = this->design(QStringLiteral("large"), QStringLiteral("src/top.vhd"));
    QVERIFY(design);
    const QString folder = design->workingFolderPath() + QStringLiteral("/out");
    const QString output = folder + QStringLiteral("/top.xpr");
    const QString format = QStringLiteral("Xilinx Vivado Project");
    const auto options = TervalonCore::Interfaces::IDesignParser::DesignParserOption(0x1);
    XilinxParser parser;
    QVERIFY2(parser.parseDesignToFile(design.get(), output, format, TervalonCore::ItemFiles, options, nullptr),
             qPrintable(parser.lastParseErrors().join(QLatin1Char('\n'))));
    const QString relative = QDir(m_work.path()).relativeFilePath(folder);
    const int count = 2000;
    for (int i = 0; i < count; ++i)
        m_work.writeFile(relative + QStringLiteral("/top.runs/impl_%1/f%2.txt").arg(i % 10).arg(i), "run");
    const QString runs = folder + QStringLiteral("/top.runs");
    if (!mode.isEmpty())
        qputenv("TRV_XILINX_MODE", mode.toUtf8());

    const TestSupport::ShownLongOperations shown;
    TestSupport::EventLoopTurns turns;
    QStringList texts;
    int removingTurns = 0;
    turns.onTurn = [&](int) {
        auto* window = qobject_cast<CoreGui::LongOperationDialog*>(QApplication::activeModalWidget());
        const QLabel* label = window ? window->findChild<QLabel*>(QStringLiteral("lblText")) : nullptr;
        if (!label)
            return;
        if (!texts.contains(label->text()))
            texts << label->text();
        if (stop && label->text().startsWith(QLatin1String("Removing the former")) && ++removingTurns == 200)
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btnStop")), Qt::LeftButton);
    };
    turns.start();
    const bool written = parser.parseDesignToFile(design.get(), output, format, TervalonCore::ItemFiles, options, nullptr);
    turns.stop();
    const QString said = (parser.lastParseNotes() + parser.lastParseErrors()).join(QLatin1Char('\n'));
    QCOMPARE(written, mode.isEmpty());
    // The window names the folder (a long path shortened in its middle).
    const QPair<QString, QString> removing = mode.isEmpty()
        ? qMakePair(QStringLiteral("Removing the former /"), QStringLiteral("/top.runs of the replaced project"))
        : qMakePair(QStringLiteral("Removing what the failed run made at /"),
                    QStringLiteral("/top.runs for the former one"));
    QVERIFY2(std::any_of(texts.cbegin(), texts.cend(),
                         [&](const QString& text) {
                             return text.startsWith(removing.first) && text.endsWith(removing.second);
                         }),
             qPrintable(texts.join(QLatin1Char('\n'))));
    if (!mode.isEmpty()) {
        // The former run is back whole.
        QCOMPARE(QDir(runs).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 10);
        QVERIFY(!QFileInfo::exists(runs + QStringLiteral("/impl_1/new.bit")));
        return;
    }
    QVERIFY(QFileInfo::exists(output));
    const QString aside = runs + QStringLiteral(".bak");
    if (!stop) {
        QVERIFY(!QFileInfo::exists(aside));
        QVERIFY2(said.contains(QStringLiteral("Replaced with the former project: %1").arg(runs)), qPrintable(said));
        return;
    }
    int left = 0;
    for (int i = 0; i < count; ++i)
        left += QFileInfo::exists(aside + QStringLiteral("/impl_%1/f%2.txt").arg(i % 10).arg(i)) ? 1 : 0;
    QVERIFY2(left > 0 && left < count, qPrintable(QString::number(left)));
    QVERIFY2(said.contains(QStringLiteral("The former %1 could not be removed with the project it belonged to; it "
                                          "stays at %2: The removal of ")
                               .arg(runs, aside)),
             qPrintable(said));
    QVERIFY(!QFileInfo::exists(output + QStringLiteral(".export.kept")));
}

void tst_XilinxProjects::exportsNameWhatTheyLeaveOut_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("task");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("left");
    // The kinds no Xilinx output takes, the files that are not there, and
    // what each output says of the others.
    const QStringList others{"src/ram.xco", "src/clocks.xaw", "src/rom.mif", "src/rom.hex", "src/prog.psm",
                             "src/notes.txt", "src/table.dat", "src/Makefile"};
    const QStringList missing{"src/gone.vhd|it does not exist",
                              "src/was.vhd|it does not exist, a folder stands in its place"};
    const auto because = [](QStringList files, const QString& reason) {
        for (QString& file : files)
            file += QLatin1Char('|') + reason;
        return files;
    };
    const QStringList ise = missing + because(others + QStringList{"src/ram.ngc"},
                                              "the ISE export writes HDL sources and UCF constraints only")
        + QStringList{"constraints/top.xdc|ISE reads UCF constraints, not XDC"};
    const QStringList planahead =
        missing + because(others, "the PlanAhead export writes HDL sources, netlists and UCF constraints only")
        + QStringList{"constraints/top.xdc|PlanAhead reads UCF constraints, not XDC"};
    const QStringList vivado =
        missing + because(others, "the Vivado export writes HDL sources, netlists and XDC constraints only")
        + QStringList{"constraints/top.ucf|Vivado reads XDC constraints, not UCF"};
    const QStringList prj =
        missing + because(others + QStringList{"src/ram.ngc", "constraints/top.ucf", "constraints/top.xdc"},
                          "the file lists HDL sources only");
    QTest::newRow("ISE Tcl script") << "Xilinx ISE Tcl Script" << "out/left.tcl" << "ISE Tcl script"
                                    << "Parsing Design To ISE Tcl Script" << "out/left.tcl" << ise;
    // A project holds only the files that are there, constraints too.
    QTest::newRow("ISE project") << "Xilinx ISE Project" << "ise/left.xise" << "ISE project"
                                 << "Parsing Design To ISE Project" << "ise/add_files.tcl"
                                 << ise + QStringList{"constraints/gone.ucf|it does not exist"};
    // A list has a name a line: one that a line break or a quote would cut.
    QTest::newRow(".prj file") << "Xilinx Project Script" << "out/left.prj" << ".prj file"
                               << "Parsing Design To .prj File" << "out/left.prj"
                               << prj + QStringList{"src/say \"hi\".vhd|a file list cannot hold a name with a line "
                                                    "break or a double quote"};
    QTest::newRow("PlanAhead Tcl script") << "Xilinx PlanAhead Tcl Script" << "out/left_pa.tcl"
                                          << "PlanAhead Tcl script" << "Parsing Design To .prj File"
                                          << "out/left_pa.tcl" << planahead;
    QTest::newRow("PlanAhead project") << "Xilinx PlanAhead Project" << "pa/left.ppr" << "PlanAhead project"
                                       << "Parsing Design To PlanAhead Project" << "pa/add_planahead_files.tcl"
                                       << planahead;
    QTest::newRow("Vivado Tcl script") << "Xilinx Vivado Tcl Script" << "out/left_viv.tcl" << "Vivado Tcl script"
                                       << "Parsing Design To Vivado Tcl Script" << "out/left_viv.tcl" << vivado;
    QTest::newRow("Vivado project") << "Xilinx Vivado Project" << "viv/left.xpr" << "Vivado project"
                                    << "Parsing Design To Vivado Project" << "viv/add_vivado_files.tcl" << vivado;
}

// Every file of the design that an export does not write is named, with
// why, in the answer and in the log: files of kinds the output takes none
// of, files that are not there, and a folder that now stands where a source
// was, which is never written as one. A source whose suffix is in capitals
// is written as the tools take it.
void tst_XilinxProjects::exportsNameWhatTheyLeaveOut()
{
    QFETCH(QString, format);
    QFETCH(QString, file);
    QFETCH(QString, what);
    QFETCH(QString, task);
    QFETCH(QString, list);
    QFETCH(QStringList, left);
    auto design = this->design(QStringLiteral("left"), QString());
    QVERIFY(design);
    const QString wf = design->workingFolderPath();
    const QString folder = QDir(m_work.path()).relativeFilePath(wf);
    for (const QString& entry : std::as_const(left)) {
        const QString name = entry.section(QLatin1Char('|'), 0, 0);
        if (!QFileInfo::exists(wf + QLatin1Char('/') + name))
            QVERIFY(design->addDesignFile(m_work.writeFile(folder + QLatin1Char('/') + name, "--")));
    }
    QVERIFY(design->addDesignFile(m_work.writeFile(folder + QStringLiteral("/src/B.VHD"), "--")));
    for (const QString& entry : std::as_const(left)) {
        if (entry.endsWith(QLatin1String("|it does not exist")))
            QVERIFY(QFile::remove(wf + QLatin1Char('/') + entry.section(QLatin1Char('|'), 0, 0)));
    }
    QVERIFY(QFile::remove(wf + QStringLiteral("/src/was.vhd")) && QDir().mkpath(wf + QStringLiteral("/src/was.vhd")));
    XilinxParser parser;
    const QString output = wf + QLatin1Char('/') + file;
    QVERIFY2(parser.parseDesignToFile(design.get(), output, format, TervalonCore::ItemFiles,
                                      TervalonCore::Interfaces::IDesignParser::DesignParserOption(0x1), nullptr),
             qPrintable(parser.lastParseErrors().join('\n')));
    QStringList expected;
    for (const QString& entry : std::as_const(left))
        expected << QStringLiteral("The file %1/%2 is left out of the %3: %4.")
                        .arg(wf, entry.section(QLatin1Char('|'), 0, 0), what, entry.section(QLatin1Char('|'), 1));
    QStringList named = parser.lastParseNotes()
                            .filter(QStringLiteral(" is left out of the "))
                            .filter(QRegularExpression(QStringLiteral("^The file ")));
    named.sort();
    expected.sort();
    QCOMPARE(named, expected);
    // The writer's task tells the same.
    const QStringList warnings = qobject_cast<Core::Task*>(parser.findTask(task)->objectBase())->lastWarningMessages();
    for (const QString& message : std::as_const(expected))
        QVERIFY2(warnings.contains(message), qPrintable(task + QLatin1Char('\n') + warnings.join('\n')));
    // What the output lists: the source in capitals, none of the files named.
    const QString written = readText(wf + QLatin1Char('/') + list);
    QVERIFY2(written.contains(wf + QStringLiteral("/src/B.VHD")), qPrintable(written));
    for (const QString& entry : std::as_const(left))
        QVERIFY2(!written.contains(wf + QLatin1Char('/') + entry.section(QLatin1Char('|'), 0, 0)), qPrintable(written));
}

void tst_XilinxProjects::prjWithoutIseSaysOnceWhatIsMissing_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("topic");
    QTest::newRow("no installation") << false << "ISE installation";
    QTest::newRow("installation without xtclsh") << true << "ISE Tcl shell";
}

// Without an ISE installation, or with one that lacks its Tcl shell, the
// list is written directly, and the user learns once what is missing and
// what is done instead; no tool is started.
void tst_XilinxProjects::prjWithoutIseSaysOnceWhatIsMissing()
{
    QFETCH(bool, installed);
    QFETCH(QString, topic);
    auto design = this->design(QStringLiteral("noise"), QStringLiteral("src/top.vhd"));
    QVERIFY(design);
    const QString bare =
        installed ? XilinxTest::makeIseInstallation(m_work.filePath(QStringLiteral("bare%1").arg(m_counter)))
                  : QString();
    XilinxTest::setEnvironments(installed ? QVariantMap{{QStringLiteral("ISE bare"), bare}} : QVariantMap(),
                                {{QStringLiteral("Vivado 2013"), m_vivado}});
    const auto restore = qScopeGuard([this] {
        XilinxTest::setEnvironments({{QStringLiteral("ISE 14.7"), m_ise}}, {{QStringLiteral("Vivado 2013"), m_vivado}});
    });
    XilinxParser parser;
    const QString output = design->workingFolderPath() + QStringLiteral("/noise.prj");
    const QStringList messages = TestSupport::loggedMessages([&]() {
        QVERIFY(parser.parseDesignToFile(design.get(), output, QStringLiteral("Xilinx Project Script"),
                                         TervalonCore::ItemFiles,
                                         TervalonCore::Interfaces::IDesignParser::DesignParserOption(0x1), nullptr));
    });
    const QString missing = installed
        ? QStringLiteral("The ISE Tcl shell is not found at ") + XilinxTest::xtclshPath(bare)
        : QStringLiteral("No ISE installation is configured");
    const QString said = missing
        + QStringLiteral(": XST cannot put the sources in compile order, so the .prj file lists them in the design's "
                         "order.");
    QCOMPARE(parser.lastParseNotes().filter(topic), QStringList{said});
    auto* task = qobject_cast<Core::Task*>(parser.findTask(QStringLiteral("Parsing Design To .prj File"))->objectBase());
    QCOMPARE(task->lastWarningMessages().filter(topic), QStringList{said});
    const QString told = QString(task->logText() + messages.join(QLatin1Char('\n'))).remove(said);
    QVERIFY2(!told.contains(QRegularExpression(QStringLiteral("xtclsh|execv|Failed"))), qPrintable(told));
    QVERIFY(readText(output).startsWith(QLatin1String("\nvhdl work ")));
}

// A design whose HDL sources are all gone from disk has nothing to list,
// with a top level as without one: the export is refused, whether XST could
// run or not, and the user's former list stays as it was. The answer names
// as left out only what the design holds.
void tst_XilinxProjects::prjWithoutSourcesIsRefused_data()
{
    QTest::addColumn<QString>("top");
    QTest::newRow("with a top level") << "src/top.vhd";
    QTest::newRow("without a top level") << QString();
}

void tst_XilinxProjects::prjWithoutSourcesIsRefused()
{
    QFETCH(QString, top);
    auto design = this->design(QStringLiteral("gone"), top);
    QVERIFY(design);
    QVERIFY(QFile::remove(design->workingFolderPath() + QStringLiteral("/src/top.vhd")));
    const QString folder = usersFiles(design.get(), {QStringLiteral("gone.prj")});
    XilinxParser parser;
    QVERIFY(!parser.parseDesignToFile(design.get(), folder + QStringLiteral("/gone.prj"),
                                      QStringLiteral("Xilinx Project Script"), TervalonCore::ItemFiles,
                                      TervalonCore::Interfaces::IDesignParser::DesignParserOption(0x1), nullptr));
    const QString answer = (parser.lastParseErrors() + parser.lastParseNotes()).join(QLatin1Char('\n'));
    QVERIFY2(answer.contains(QLatin1String("The design has no existing HDL source to list; no .prj file was written")),
             qPrintable(answer));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"gone.prj"});
    QCOMPARE(readText(folder + QStringLiteral("/gone.prj")), QStringLiteral("the user's gone.prj"));
    QCOMPARE(answer.contains(QLatin1String("top level")), !top.isEmpty());
}

void tst_XilinxProjects::exportRefusesWhileAnotherHoldsTheOutput_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("file");
    QTest::newRow("ISE Tcl script") << "Xilinx ISE Tcl Script" << "out/held_ise.tcl";
    QTest::newRow(".prj file") << "Xilinx Project Script" << "out/held.prj";
    QTest::newRow("ISE project") << "Xilinx ISE Project" << "ise/held.xise";
    QTest::newRow("PlanAhead Tcl script") << "Xilinx PlanAhead Tcl Script" << "out/held_planahead.tcl";
    QTest::newRow("PlanAhead project") << "Xilinx PlanAhead Project" << "pa/held.ppr";
    QTest::newRow("Vivado Tcl script") << "Xilinx Vivado Tcl Script" << "out/held_vivado.tcl";
    QTest::newRow("Vivado project") << "Xilinx Vivado Project" << "viv/held.xpr";
}

// While another running program exports to the same output (it holds the
// output's export lock), an export writes nothing and says who holds it;
// once that program has ended, its lock is no hindrance.
void tst_XilinxProjects::exportRefusesWhileAnotherHoldsTheOutput()
{
    QFETCH(QString, format);
    QFETCH(QString, file);
    auto design = this->design(QStringLiteral("held"), QStringLiteral("src/top.vhd"));
    QVERIFY(design);
    const QString output = design->workingFolderPath() + QLatin1Char('/') + file;
    QProcess holder;
    holder.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    QVERIFY(holder.waitForStarted());
    const QString lock = m_work.writeFile(
        QDir(m_work.path()).relativeFilePath(output) + QStringLiteral(".export.lck"),
        QStringLiteral("host=%1\nuser=%2\npid=%3\nprogram=/usr/bin/sleep\ntime=%4\n")
            .arg(Core::FileLocker::currentHost(), Core::FileLocker::currentUser())
            .arg(holder.processId())
            .arg(QDateTime::currentDateTime().toString(Qt::ISODate))
            .toUtf8());
    const auto save = [&](XilinxParser& parser) {
        return parser.parseDesignToFile(design.get(), output, format, TervalonCore::ItemFiles,
                                        TervalonCore::Interfaces::IDesignParser::DesignParserOption(0x1), nullptr);
    };
    XilinxParser parser;
    QVERIFY(!save(parser));
    const QString said = parser.lastParseErrors().join('\n');
    QVERIFY2(said.startsWith(QStringLiteral("Cannot export to %1: another export writes it at this moment (").arg(output))
                 && said.contains(QStringLiteral("Process id: %1").arg(holder.processId())),
             qPrintable(said));
    QVERIFY(!QFileInfo::exists(output));
    QVERIFY(QFileInfo::exists(lock));

    holder.kill();
    QVERIFY(holder.waitForFinished());
    QVERIFY2(save(parser), qPrintable(parser.lastParseErrors().join('\n')));
    QVERIFY(QFileInfo::exists(output));
    QVERIFY(!QFileInfo::exists(lock));
}

void tst_XilinxProjects::verilogLibraryReachesEveryOutput_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("expected");
    const QString ise = QStringLiteral("lib_vhdl new \"vlib\"\n");
    const QString xfile = QStringLiteral("xfile add \"%1/src/d.v\" -lib_vhdl \"vlib\" -view \"All\"\n");
    const QString tool = QStringLiteral("[list \"%1/src/d.v\"]]\nset_property file_type Verilog $hdlfile\n"
                                        "set_property library \"vlib\" $hdlfile\n");
    QTest::newRow("ISE Tcl script") << "Xilinx ISE Tcl Script" << "out/v.tcl" << "out/v.tcl" << ise + "|" + xfile;
    QTest::newRow("ISE project, the files xtclsh adds")
        << "Xilinx ISE Project" << "ise/v.xise" << "ise/add_files.tcl" << ise + "|" + xfile;
    // What XST makes of the project the export asks xtclsh to build.
    QTest::newRow(".prj through XST") << "Xilinx Project Script" << "out/v.prj" << "out/v.prj"
                                      << "verilog vlib \"%1/src/d.v\"\n";
    QTest::newRow("PlanAhead project") << "Xilinx PlanAhead Project" << "pa/v.ppr" << "pa/add_planahead_files.tcl" << tool;
    QTest::newRow("Vivado project") << "Xilinx Vivado Project" << "viv/v.xpr" << "viv/add_vivado_files.tcl" << tool;
}

// A Verilog file's library reaches every output, as a VHDL file's does.
void tst_XilinxProjects::verilogLibraryReachesEveryOutput()
{
    QFETCH(QString, format);
    QFETCH(QString, file);
    QFETCH(QString, read);
    QFETCH(QString, expected);
    auto design = this->design(QStringLiteral("vlib"), QStringLiteral("src/top.vhd"));
    QVERIFY(design);
    const QString wf = design->workingFolderPath();
    QVERIFY(design->addDesignFile(m_work.writeFile(QDir(m_work.path()).relativeFilePath(wf) + QStringLiteral("/src/d.v"), "//")));
    fileOf(design.get(), QStringLiteral("src/d.v"))->setCategoryString(QStringLiteral("vlib"));
    XilinxParser parser;
    QVERIFY2(parser.parseDesignToFile(design.get(), wf + QLatin1Char('/') + file, format, TervalonCore::ItemFiles,
                                      TervalonCore::Interfaces::IDesignParser::DesignParserOption(0x1), nullptr),
             qPrintable(parser.lastParseErrors().join('\n')));
    const QString text = readText(wf + QLatin1Char('/') + read);
    for (const QString& part : expected.split(QLatin1Char('|')))
        QVERIFY2(text.contains(part.arg(wf)), qPrintable(text));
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
    // A test bench, which the project takes among its simulation sources.
    const QString bench = wf + QStringLiteral("/src/top_tb.vhd");
    {
        QFile file(bench);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("-- bench\n") > 0);
    }
    QString error;
    QVERIFY2(design->addDesignFile(bench, QString(), &error, true, QStringLiteral("sim_lib"), false), qPrintable(error));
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
    QCOMPARE(readGenerated(creation),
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
    // Each file's type and library are set on the file the tool added, the
    // test bench's among the simulation sources too.
    QVERIFY(calls.contains(QStringLiteral("add_files -fileset sim_1 ../../src/top_tb.vhd")));
    for (const QString& file : {wf + QStringLiteral("/src/top.vhd"), bench})
        QVERIFY2(calls.contains(QStringLiteral("set_property file_type VHDL ") + file), qPrintable(calls.join('\n')));
    QVERIFY2(calls.contains(QStringLiteral("set_property library work %1/src/top.vhd").arg(wf)),
             qPrintable(calls.join('\n')));
    QVERIFY2(calls.contains(QStringLiteral("set_property library sim_lib ") + bench), qPrintable(calls.join('\n')));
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
    QTest::newRow("exit code") << "fail" << true << "ended with exit code 1. ";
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
    // The failure names the project, whatever the tool did.
    if (installed)
        QVERIFY2(errors.contains(QStringLiteral("Failed to create new Vivado project at: %1.").arg(output)),
                 qPrintable(errors));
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

TRV_TEST_MAIN(tst_XilinxProjects)
#include "tst_xilinxprojects.moc"
