// The Xilinx design parser itself: its format, action and task tables, the
// shared routines, the set-up of ISE tool processes (run on the xtclsh
// stand-in), and the readers of ISE Tcl scripts on the fixtures.
#include "isestandin.h"

#include <XilinxAddin/xilinxparser.h>

#include <builds/tervalonprocess.h>
#include <items/designproperty.h>

#include <corvexacore/objectmanager.h>
#include <corvexacore/task.h>

#include <QAction>
#include <QtTest>
#include <testsupport/testmain.h>

using Plugins::XilinxManager;
using Plugins::XilinxParser;
using TervalonCore::DesignProperty;

class tst_XilinxParser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void formats_data();
    void formats();
    void actions_data();
    void actions();
    void actionTexts();
    void actionLookup_data();
    void actionLookup();
    void nonFileParsers();
    void tasks();
    void sharedRoutines();

    void processParameters();

    void scriptFiles_data();
    void scriptFiles();
    void scriptProperties_data();
    void scriptProperties();
    void unreadableScript();
    void longLineAndCrLf();

private:
    static QString describe(const QMap<QString, QString>& map);
    static QString names(const QList<QAction*>& actions);
    static QString describe(const XilinxParser::PropertyMap& map);

    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_work;
};

void tst_XilinxParser::initTestCase()
{
    QVERIFY(XilinxTest::startSession(m_session));
}

QString tst_XilinxParser::describe(const QMap<QString, QString>& map)
{
    QStringList entries;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        entries << it.key() + QLatin1Char('=') + it.value();
    return entries.join(QStringLiteral("; "));
}

QString tst_XilinxParser::names(const QList<QAction*>& actions)
{
    QStringList texts;
    for (QAction* action : actions)
        texts << (action ? action->objectName() : QStringLiteral("(null)"));
    return texts.join(QStringLiteral("; "));
}

QString tst_XilinxParser::describe(const XilinxParser::PropertyMap& map)
{
    QStringList entries;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        DesignProperty* property = it.key();
        QString entry = property->objectName() + QLatin1Char('=') + property->value().toString() + QLatin1Char('@')
                        + it.value();
        const Core::SharedProperty secondary =
            Core::ObjectManager::getSharedProperty(property, QStringLiteral("Secondary Value"));
        if (secondary.isValid())
            entry += QLatin1Char('+') + secondary.value().toString();
        entries << entry;
    }
    entries.sort();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        delete it.key();
    return entries.join(QStringLiteral("; "));
}

void tst_XilinxParser::formats_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("formats");
    const QString input = "Xilinx ISE Project=xise; Xilinx ISE Tcl Script=tcl; Xilinx Project Script=prj";
    const QString output = "Xilinx ISE Project=xise; Xilinx ISE Tcl Script=tcl; Xilinx PlanAhead Project=ppr; "
                           "Xilinx PlanAhead Tcl Script=tcl; Xilinx Project Script=prj; Xilinx Vivado Project=xpr; "
                           "Xilinx Vivado Tcl Script=tcl";
    const QString all = "Xilinx ISE Diff Script=tcl; Xilinx ISE Project=xise; Xilinx ISE Tcl Script=tcl; "
                        "Xilinx PlanAhead Project=ppr; Xilinx PlanAhead Tcl Script=tcl; Xilinx Project Script=prj; "
                        "Xilinx Vivado Project=xpr; Xilinx Vivado Tcl Script=tcl";
    QTest::newRow("input, firmware") << "Input Parsers" << "Firmware Design" << input;
    QTest::newRow("input, no type") << "Input Parsers" << "" << input;
    QTest::newRow("input, other type") << "Input Parsers" << "Custom Design" << "";
    QTest::newRow("input, type in other case") << "Input Parsers" << "firmware design" << "";
    QTest::newRow("output") << "Output Parsers" << "" << output;
    QTest::newRow("diff") << "Diff Parsers" << "" << "Xilinx ISE Diff Script=tcl";
    QTest::newRow("all categories") << "" << "Firmware Design" << all;
    QTest::newRow("other category") << "Info Parsers" << "" << "";
}

void tst_XilinxParser::formats()
{
    QFETCH(QString, category);
    QFETCH(QString, type);
    QFETCH(QString, formats);
    XilinxParser parser;
    QCOMPARE(describe(parser.supportedFormats(Core::CorvexaCategory(category), TervalonCore::DesignIdParameters(type))),
             formats);
}

void tst_XilinxParser::actions_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("actions");
    QTest::newRow("input") << "Input Parsers" << ""
                           << "Xilinx ISE Project; Xilinx Project Script; Xilinx ISE Tcl Script";
    QTest::newRow("output") << "Output Parsers" << "Firmware Design"
                            << "Xilinx ISE Project; Xilinx Project Script; Xilinx ISE Tcl Script; Xilinx PlanAhead "
                               "Tcl Script; Xilinx PlanAhead Project; Xilinx Vivado Tcl Script; Xilinx Vivado Project";
    QTest::newRow("diff") << "Diff Parsers" << "" << "Xilinx.Diff";
    QTest::newRow("all") << "" << ""
                         << "Xilinx ISE Project; Xilinx Project Script; Xilinx ISE Tcl Script; Xilinx ISE Project; "
                            "Xilinx Project Script; Xilinx ISE Tcl Script; Xilinx.Diff; Xilinx PlanAhead Project; "
                            "Xilinx PlanAhead Tcl Script; Xilinx Vivado Project; Xilinx Vivado Tcl Script";
    QTest::newRow("other type") << "" << "Custom Design" << "";
    QTest::newRow("other category") << "Info Parsers" << "" << "";
}

void tst_XilinxParser::actions()
{
    QFETCH(QString, category);
    QFETCH(QString, type);
    QFETCH(QString, actions);
    XilinxParser parser;
    const QList<QAction*> first =
        parser.actions(Core::CorvexaCategory(category), TervalonCore::DesignIdParameters(type));
    QCOMPARE(names(first), actions);
    // The actions are made once and kept.
    QCOMPARE(parser.actions(Core::CorvexaCategory(category), TervalonCore::DesignIdParameters(type)), first);
}

void tst_XilinxParser::actionTexts()
{
    XilinxParser parser;
    const QList<QAction*> all = parser.actions(Core::CorvexaCategory(), TervalonCore::DesignIdParameters());
    QAction* read = all.at(0);
    QCOMPARE(read->text(), QStringLiteral("Xilinx ISE Project"));
    QCOMPARE(read->toolTip(), QStringLiteral("Xilinx ISE Project<br><br><span style=\"color: gray;\">Allows you to "
                                             "import a design directly from a Xilinx ISE Project.</span>"));
    QVERIFY(!read->icon().isNull());
    QAction* create = all.at(9);
    QCOMPARE(create->toolTip(), QStringLiteral("Xilinx Vivado Project<br><br><span style=\"color: gray;\">Allows you "
                                               "to create a Xilinx Vivado Project from your design.</span>"));
    QAction* diff = all.at(6);
    QCOMPARE(diff->text(), QStringLiteral("Xilinx ISE Diff Script Options"));
    for (QAction* action : all)
        QVERIFY2(!action->parent(), qPrintable(action->objectName()));
}

void tst_XilinxParser::actionLookup_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index"); // in actions() of all categories; -1 for null
    QTest::newRow("read project") << "Input Parsers" << "Xilinx ISE Project" << 0;
    QTest::newRow("read script") << "Input Parsers" << "Xilinx ISE Tcl Script" << 2;
    QTest::newRow("read vivado") << "Input Parsers" << "Xilinx Vivado Project" << -1;
    QTest::newRow("create prj") << "Output Parsers" << "Xilinx Project Script" << 4;
    QTest::newRow("create vivado script") << "Output Parsers" << "Xilinx Vivado Tcl Script" << 10;
    QTest::newRow("diff is no output") << "Output Parsers" << "Xilinx ISE Diff Script" << -1;
    QTest::newRow("other case") << "Output Parsers" << "xilinx ise project" << -1;
    QTest::newRow("no category") << "" << "Xilinx ISE Project" << -1;
}

void tst_XilinxParser::actionLookup()
{
    QFETCH(QString, category);
    QFETCH(QString, name);
    QFETCH(int, index);
    XilinxParser parser;
    // Nothing before the actions are made.
    QVERIFY(!parser.action(Core::CorvexaCategory(category), name));
    const QList<QAction*> all = parser.actions(Core::CorvexaCategory(), TervalonCore::DesignIdParameters());
    QCOMPARE(parser.action(Core::CorvexaCategory(category), name), index < 0 ? nullptr : all.at(index));
}

void tst_XilinxParser::nonFileParsers()
{
    XilinxParser parser;
    const Core::CorvexaCategory input(QStringLiteral("Input Parsers"));
    const QMap<QString, QString> parsers = parser.supportedNonFileParsers(input, TervalonCore::DesignIdParameters());
    QCOMPARE(parsers.keys(), QStringList{QStringLiteral("Import Xilinx ISE Example")});
    QVERIFY(parsers.first().contains(QLatin1String("Allows you to browse and open Xilinx ISE examples.")));
    QCOMPARE(parser.supportedNonFileParsers(Core::CorvexaCategory(), TervalonCore::DesignIdParameters()), parsers);
    QVERIFY(parser.supportedNonFileParsers(input, TervalonCore::DesignIdParameters(QStringLiteral("LaTeX Design")))
                .isEmpty());
    QVERIFY(parser.supportedNonFileParsers(Core::CorvexaCategory(QStringLiteral("Output Parsers")),
                                           TervalonCore::DesignIdParameters())
                .isEmpty());
    QAction* example = parser.nonFileParserAction(input, QStringLiteral("Import Xilinx ISE Example"));
    QVERIFY(example);
    QVERIFY(!parser.nonFileParserAction(Core::CorvexaCategory(), QStringLiteral("Import Xilinx ISE Example")));
    QVERIFY(!parser.actions(Core::CorvexaCategory(), TervalonCore::DesignIdParameters()).contains(example));
    QCOMPARE(parser.outputParserCategory(QStringLiteral("anything")).toString(),
             QStringLiteral("Xilinx Design Tools"));
    QCOMPARE(parser.nonFileOutputParserCategory(QString()).toString(), QStringLiteral("Xilinx Design Tools"));
}

void tst_XilinxParser::tasks()
{
    XilinxParser parser;
    QCOMPARE(parser.objectName(), QStringLiteral("Xilinx ISE Integration"));
    QCOMPARE(parser.taskNameToString(XilinxParser::ParsingDesignFromPrjFile),
             QStringLiteral("Parsing Design From .prj File"));
    QCOMPARE(parser.taskNameToString(XilinxParser::GettingFilesFromIseTclScript),
             QStringLiteral("Getting Files From ISE Tcl Script"));
    QCOMPARE(parser.taskNameToString(XilinxParser::ParsingDesignToVivadoProject),
             QStringLiteral("Parsing Design To Vivado Project"));
    QCOMPARE(parser.taskNameToString(XilinxParser::ContainedTasks(18)), QString());
    QCOMPARE(parser.taskNames().size(), 18);
    for (int value = 0; value < 18; ++value) {
        const QString name = parser.taskNameToString(XilinxParser::ContainedTasks(value));
        Core::Interfaces::ITask* task = parser.findTask(name);
        QVERIFY2(task && parser.isTaskActive(name), qPrintable(name));
        QCOMPARE(task->objectBase()->parent(), &parser);
        // A long file list's import can be stopped as a project's writing can.
        QCOMPARE(task->canStop(), value == 17 || value == XilinxParser::ParsingDesignFromPrjFile);
    }
    QVERIFY(qobject_cast<TervalonCore::Interfaces::IDesignParser*>(&parser));
    QVERIFY(qobject_cast<Core::Interfaces::ITaskContainer*>(&parser));
}

void tst_XilinxParser::sharedRoutines()
{
    XilinxParser parser;
    QCOMPARE(parser.cleanTokenList({" a ", "", "  ", "b c"}), (QStringList{"a", "b c"}));
    QPointer<DesignProperty> speed = new DesignProperty(QStringLiteral("Speed"), QStringLiteral("-1"));
    QPointer<DesignProperty> second = new DesignProperty(QStringLiteral("speed"), QStringLiteral("-2"));
    Core::ObjectManager::setSharedProperty(second, QStringLiteral("Secondary Value"), QStringLiteral("x"));
    QList<QPointer<DesignProperty>> list{nullptr, speed, second};
    QCOMPARE(parser.getPropertyValue(list, QStringLiteral("speed")).toString(), QStringLiteral("-1"));
    QCOMPARE(parser.getPropertyValue(QList<DesignProperty*>{second, speed}, QStringLiteral("SPEED")).toString(),
             QStringLiteral("-2"));
    QVERIFY(!parser.getPropertyValue(list, QStringLiteral("device")).isValid());
    // Only the first match is asked for its secondary value.
    QVERIFY(!parser.getPropertySecondaryValue(list, QStringLiteral("speed")).isValid());
    QCOMPARE(parser.getPropertySecondaryValue({second, speed}, QStringLiteral("speed")).toString(),
             QStringLiteral("x"));
    delete speed;
    delete second;
}

// ISE tools write their messages to standard error; merged, they reach the
// task's log cut at the ISE markers.
void tst_XilinxParser::processParameters()
{
    XilinxParser::setXilinxIseProcessParameters(nullptr);
    const QString ise = XilinxTest::makeIseInstallationWithXtclsh(m_work.filePath(QStringLiteral("process")));
    const QString script = m_work.writeFile(QStringLiteral("process/hello.tcl"),
                                            "puts stderr \"INFO:first WARNING:second\"\nputs stdout done\n");
    TervalonCore::TervalonProcess process(QStringLiteral("Running xtclsh"), true, true, nullptr);
    XilinxParser::setXilinxIseProcessParameters(&process);
    QCOMPARE(process.process()->processChannelMode(), QProcess::MergedChannels);
    QCOMPARE(process.lineBreakStrings(), (QStringList{"INFO:", "WARNING:", "ERROR:"}));
    QVERIFY(process.startProcess(XilinxTest::xtclshPath(ise), {script}, QIODevice::ReadWrite, 30000));
    QVERIFY(process.waitForDone(10000));
    QStringList logged;
    for (const Core::Task::LogEntry& entry : process.logEntries()) {
        if (entry.type == Logging::Logger::Info)
            logged << entry.message.trimmed();
    }
    // The markers alone cut the output: the plain line stays with the message before it.
    QVERIFY2(logged.contains(QStringLiteral("first")) && logged.contains(QStringLiteral("second\ndone")),
             qPrintable(logged.join(QLatin1Char('|'))));
    QVERIFY(Core::Interfaces::ITask::isSuccessful(process.result()));
}

void tst_XilinxParser::scriptFiles_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("files");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("named twice, last library")
        << "xfile add \"a.vhd\" -lib_vhdl \"one\"\nxfile add \"a.vhd\" -lib_vhdl \"two\"\n" << "a.vhd=two";
    QTest::newRow("lib_vhdl after xfile moves")
        << "xfile add \"a.vhd\"\nlib_vhdl add_file \"LIB\" \"x\" \"a.vhd\"\n" << "a.vhd=LIB";
    QTest::newRow("lib_vhdl before xfile does nothing")
        << "lib_vhdl add_file \"LIB\" \"x\" \"a.vhd\"\nxfile add \"a.vhd\"\n" << "a.vhd=";
    QTest::newRow("lib_vhdl with empty quotes ignored")
        << "xfile add \"a.vhd\"\nlib_vhdl add_file \"LIB\" \"\" \"a.vhd\"\n" << "a.vhd=";
    QTest::newRow("lib_vhdl words unquoted") << "xfile add \"a.vhd\"\nlib_vhdl add_file LIB x a.vhd\n" << "a.vhd=LIB";
    QTest::newRow("lib_vhdl in a body") << "xfile add \"a.vhd\"\nif {1} { lib_vhdl add_file LIB x a.vhd }\n"
                                        << "a.vhd=LIB";
    // A library the script computes is no library: the file keeps its own.
    QTest::newRow("lib_vhdl variable library")
        << "xfile add \"a.vhd\" -lib_vhdl \"one\"\nlib_vhdl add_file \"$LIB\" \"x\" \"a.vhd\"\n" << "a.vhd=one";
    QTest::newRow("lib_vhdl command library")
        << "xfile add \"a.vhd\"\nlib_vhdl add_file [lib] \"x\" \"a.vhd\"\n" << "a.vhd=";
    QTest::newRow("unquoted library") << "xfile add \"a.vhd\" -lib_vhdl LIB\n" << "a.vhd=LIB";
    QTest::newRow("constraints lose the library") << "xfile add \"a.ucf\" -lib_vhdl \"LIB\"\n" << "a.ucf=";
    // Tcl runs no comment.
    QTest::newRow("commented out") << "# xfile add \"c.v\"\nxfile add a.vhd ;# xfile add b.vhd\n" << "a.vhd=";
    // Words as Tcl reads them: backslash escapes undone, bare or quoted; a
    // braced word as written.
    QTest::newRow("escaped quote stays") << "xfile add \"a \\\"b\\\".vhd\"" << "a \"b\".vhd=";
    QTest::newRow("escapes undone") << "xfile add \"c:\\\\x\\$y\\[1\\].vhd\"" << "c:\\x$y[1].vhd=";
    QTest::newRow("any escape undone") << "xfile add src/\\q.vhd \"src/\\r\\q.vhd\"" << "src/\rq.vhd=; src/q.vhd=";
    QTest::newRow("braced backslashes kept") << "xfile add {c:\\src\\a.vhd}" << "c:\\src\\a.vhd=";
    // Each command of a line, each file word of a command.
    QTest::newRow("commands of a line") << "source \"a b.tcl\" ; xfile add \"a.vhd\";xfile add b.vhd;\n"
                                        << "a.vhd=; b.vhd=";
    QTest::newRow("several files") << "xfile add a.vhd b.vhd $lib/c.vhd -lib_vhdl L\n" << "a.vhd=L; b.vhd=L";
    QTest::newRow("continued line") << "xfile add \\\n   a.vhd \\\n   b.vhd\n" << "a.vhd=; b.vhd=";
    QTest::newRow("no file") << "xfile add\n" << "";
    QTest::newRow("ordered by path") << "xfile add \"b.vhd\"\nxfile add \"B.vhd\"\nxfile add \"a.vhd\"\n"
                                     << "B.vhd=; a.vhd=; b.vhd=";
}

void tst_XilinxParser::scriptFiles()
{
    QFETCH(QString, script);
    QFETCH(QString, files);
    const QString path = m_work.writeFile(QStringLiteral("files/") + QTest::currentDataTag() + QStringLiteral(".tcl"),
                                          script.toUtf8());
    XilinxParser parser;
    Core::Interfaces::ITask* task = parser.findTask(QStringLiteral("Getting Files From ISE Tcl Script"));
    bool ok = false;
    QCOMPARE(describe(parser.getFilesFromIseTclScript(path, &ok)), files);
    QVERIFY(ok);
    QCOMPARE(task->state(), Core::Interfaces::ITask::TaskCompleted);
    QVERIFY(qobject_cast<Core::Task*>(task->objectBase())
                ->logText()
                .contains(QStringLiteral("Successfully parsed %1 files from ISE Tcl Script: ")
                              .arg(files.isEmpty() ? 0 : files.count(QLatin1Char('=')))));
}

void tst_XilinxParser::scriptProperties_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("types");
    QTest::addColumn<QString>("properties");
    const QString example = "project set family \"Virtex5\"\n"
                            "project set top \"rtl\" \"my_top\"\n"
                            "project set \"Working Directory\" \".\"\n"
                            "project set \"Optimization Goal\" \"Speed\" -process \"Synthesize - XST\"\n"
                            "project set \"Loose\" \"1\"\n"
                            "project set synthesis_tool \"XST\"\n";
    QTest::newRow("worked example") << example << int(XilinxManager::PropertiesAll)
                                    << "Optimization Goal=Speed@Synthesize (XST); Working Directory=.@ISE Project "
                                       "Settings; targetXilinxArchitecture=Virtex5@Device Settings; "
                                       "top=rtl@ISE Project Settings+my_top";
    QTest::newRow("no group") << example << 0 << "";
    QTest::newRow("part settings")
        << "project set device \"xc5vlx50t\"\nproject set Family \"Virtex5\"\nproject set package \"ff1136\"\n"
           "project set speed \"-1\"\n"
        << int(XilinxManager::PropertiesDevice)
        << "targetXilinxArchitecture=Virtex5@Device Settings; targetXilinxDevice=xc5vlx50t@Device Settings; "
           "targetXilinxPackage=ff1136@Device Settings; targetXilinxSpeed=-1@Device Settings";
    // The names an ISE project file gives the part, as hand-written scripts
    // take them over, in any case.
    QTest::newRow("part settings by their project file names")
        << "project set \"Device Family\" \"Virtex6\"\nproject set \"DEVICE\" \"xc6vlx75t\"\n"
           "project set \"Package\" \"ff484\"\nproject set \"speed grade\" \"-1\"\n"
        << int(XilinxManager::PropertiesDevice)
        << "targetXilinxArchitecture=Virtex6@Device Settings; targetXilinxDevice=xc6vlx75t@Device Settings; "
           "targetXilinxPackage=ff484@Device Settings; targetXilinxSpeed=-1@Device Settings";
    QTest::newRow("place and route")
        << "project set \"Effort\" \"High\" -process \"Place & Route\"\n"
           "project set \"Other\" \"Low\" -process \"place & route\"\n"
        << int(XilinxManager::PropertiesPAR) << "Effort=High@Place and Route";
    QTest::newRow("not map") << "project set \"Effort\" \"High\" -process \"Place & Route\"\n"
                             << int(XilinxManager::PropertiesMAP) << "";
    QTest::newRow("empty value and implement dropped")
        << "project set \"Macro Search Path\" \"\" -process \"Translate\"\n"
           "project set \"X\" \"1\" -process \"Implement\"\n"
        << int(XilinxManager::PropertiesAll) << "";
    QTest::newRow("unquoted top keeps its name") << "project set top my_top\n"
                                                 << int(XilinxManager::PropertiesProject)
                                                 << "top=my_top@ISE Project Settings";
    QTest::newRow("line break and tab escapes undone")
        << "project set \"Opts\" \"-a\\n-b\\tc\" -process \"Map\"\n" << int(XilinxManager::PropertiesMAP)
        << "Opts=-a\n-b\tc@Map";
    // A ";" ends a command, as a tool that writes one at each line's end has it.
    QTest::newRow("commands ended by semicolons")
        << "project set family virtex6;\nproject set top top; project set \"Effort\" \"High\" -process \"Map\";\n"
        << int(XilinxManager::PropertiesAll)
        << "Effort=High@Map; targetXilinxArchitecture=virtex6@Device Settings; top=top@ISE Project Settings";
    QTest::newRow("value that starts a setting")
        << "project set \"Name\" \"project settings.txt\" -process \"Map\"\n" << int(XilinxManager::PropertiesMAP)
        << "Name=project settings.txt@Map";
}

void tst_XilinxParser::scriptProperties()
{
    QFETCH(QString, script);
    QFETCH(int, types);
    QFETCH(QString, properties);
    const QString path = m_work.writeFile(QStringLiteral("properties/") + QTest::currentDataTag()
                                              + QStringLiteral(".tcl"),
                                          script.toUtf8());
    XilinxParser parser;
    bool ok = false;
    const XilinxParser::PropertyMap map =
        parser.getPropertiesFromIseTclScript(path, XilinxParser::PropertyTypes(types), &ok);
    QVERIFY(ok);
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        QVERIFY(!it.key()->parent());
        QVERIFY(it.key()->propertyData().isReadOnly());
        QCOMPARE(it.key()->vendor(), QStringLiteral("Xilinx"));
    }
    QCOMPARE(describe(map), properties);
}

void tst_XilinxParser::unreadableScript()
{
    XilinxParser parser;
    bool ok = true;
    const QString missing = m_work.filePath(QStringLiteral("missing.tcl"));
    QVERIFY(parser.getFilesFromIseTclScript(missing, &ok).isEmpty());
    QVERIFY(!ok);
    Core::Interfaces::ITask* task = parser.findTask(QStringLiteral("Getting Files From ISE Tcl Script"));
    QCOMPARE(task->result(), Core::Interfaces::ITask::TaskFailed);
    QVERIFY(task->lastErrorMessages().join(QLatin1Char('\n'))
                .contains(QStringLiteral("Failed to open file in ReadOnly mode: ") + missing));
    ok = true;
    QVERIFY(parser.getPropertiesFromIseTclScript(missing, XilinxManager::PropertiesAll, &ok).isEmpty());
    QVERIFY(!ok);
}

// Lines are read whole, however long; carriage returns go with the trimming.
void tst_XilinxParser::longLineAndCrLf()
{
    XilinxParser parser;
    // Longer than 255 bytes, in names no longer than a file system holds.
    const QString long_path = QStringLiteral("/src/") + QString(150, QLatin1Char('x')) + QLatin1Char('/')
        + QString(150, QLatin1Char('y')) + QStringLiteral(".vhd");
    const QString path = XilinxTest::fixture(QStringLiteral("tcl/long_line_crlf.tcl"));
    bool ok = false;
    const QMap<QString, QString> files = parser.getFilesFromIseTclScript(path, &ok);
    QVERIFY(ok);
    QCOMPARE(files.value(long_path, QStringLiteral("(missing)")), QStringLiteral("work"));
    QCOMPARE(files.value(QStringLiteral("../src/b.vhd"), QStringLiteral("(missing)")), QString());
    QCOMPARE(files.size(), 2);
}

TRV_TEST_MAIN(tst_XilinxParser)
#include "tst_xilinxparser.moc"
