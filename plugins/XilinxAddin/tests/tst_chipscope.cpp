#include "isebuildsession.h"

#include <XilinxAddin/buildsteps/buildstepchipscope.h>

#include <FirmwareBase/firmwaredesignmanager.h>
#include <builds/buildsteplist.h>
#include <items/designfile.h>
#include <items/designfolder.h>

#include <corvexacore/task.h>

#include <QtTest>
#include <testsupport/testmain.h>

using Core::Interfaces::ITask;
using TervalonCore::BuildConfiguration;
using TervalonCore::DesignFile;

// The ChipScope step of ISE builds against a stand-in inserter: its command
// lines and working folder, the choice of the design's definition file, runs
// that fail or are stopped, and the redirection of the Translate input that
// a good run makes and that refresh, disabling and removal take back.
class tst_Chipscope : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void inserterCommandLines_data();
    void inserterCommandLines();
    void definitionFileChoice_data();
    void definitionFileChoice();
    void failedRunsKeepTheTranslateInput_data();
    void failedRunsKeepTheTranslateInput();
    void redirectionIsTakenBack();

private:
    struct Fixture
    {
        std::unique_ptr<FirmwareBase::FirmwareDesign> design;
        BuildConfiguration* configuration = nullptr;
        Plugins::BuildStepChipscope* step = nullptr;
        Core::Task* task = nullptr;
    };
    // A design with an ISE configuration holding the ChipScope step where
    // it belongs, after synthesis; with_cdc adds debug/top.cdc.
    Fixture makeFixture(const QString& name, bool with_cdc);
    QString translateInput(BuildConfiguration* configuration) const
    {
        return IseBuildTest::property(configuration, "Translate", "Custom Translate Input File")
            ->valueString();
    }
    QList<QStringList> runStep(const Fixture& fixture)
    {
        FakeIse::clearRuns(m_ise.path());
        fixture.task->start();
        return FakeIse::runs(m_ise.path());
    }

    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_work;
    TestSupport::TemporaryFolder m_ise;
    QString m_isePath;
    Plugins::XilinxAddin m_plugin;
};

void tst_Chipscope::initTestCase()
{
    QVERIFY(IseBuildTest::startSession(m_session, &m_plugin));
    m_isePath = FakeIse::install(m_ise.path());
}

void tst_Chipscope::init()
{
    XilinxTest::setEnvironments({ { QLatin1String(IseBuildTest::kEnvironment), m_isePath } }, {},
        QLatin1String(IseBuildTest::kEnvironment));
    FakeIse::clearRuns(m_ise.path());
    for (const char* name : { "TRV_ISE_EXIT_inserter_create", "TRV_ISE_EXIT_inserter_edit",
             "TRV_ISE_EXIT_inserter_insert", "TRV_ISE_HANG" })
        qunsetenv(name);
}

tst_Chipscope::Fixture tst_Chipscope::makeFixture(const QString& name, bool with_cdc)
{
    Fixture fixture;
    fixture.design = IseBuildTest::makeDesign(m_work.filePath(name), false);
    if (!fixture.design)
        return fixture;
    if (with_cdc)
        fixture.design->addDesignFile(m_work.writeFile(name + "/debug/top.cdc", "cdc"));
    fixture.configuration = IseBuildTest::makeConfiguration(fixture.design.get());
    if (!fixture.configuration)
        return fixture;
    fixture.step = new Plugins::BuildStepChipscope;
    fixture.configuration->buildStepList(TervalonCore::Interfaces::BuildStep::StepBuild)
        ->insertStep(0, fixture.step, true);
    fixture.configuration->initializeSteps();
    fixture.configuration->setDesign(fixture.design.get());
    fixture.configuration->initializeStepDependencies();
    fixture.configuration->refresh(TervalonCore::RefreshMessages(), true, false);
    fixture.task = qobject_cast<Core::Task*>(fixture.step->stepTask()->objectBase());
    return fixture;
}

void tst_Chipscope::inserterCommandLines_data()
{
    QTest::addColumn<bool>("withCdc");
    QTest::addColumn<bool>("addCores");
    QTest::addColumn<bool>("netlistTop");
    QTest::addColumn<QStringList>("runs"); // "|"-joined arguments of each invocation
    QTest::addColumn<int>("result");

    const QString options = "-ngcbuild|-sd|@CORES@|-sd|@IP@|-p|xc6vlx240t-1-ff1156|-i|";
    QTest::newRow("definition file: edit, then insert")
        << true << false << false
        << QStringList { "-edit|@CDC@|" + options + "top.ngc|top_chipscope.ngc",
               "-insert|@CDC@|" + options + "top.ngc|top_chipscope.ngc" }
        << int(ITask::TaskSuccessful);
    // The edit of a new file is where the user defines the cores; the
    // stand-in leaves no netlist then, so there is nothing for Translate.
    QTest::newRow("no definition file, HDL top: create, then edit")
        << false << true << false
        << QStringList { "-create|@TARGET@/top.cdc",
               "-edit|@TARGET@/top.cdc|" + options + "top.ngc|top_chipscope.ngc" }
        << int(ITask::TaskFailed);
    QTest::newRow("no definition file, netlist top: edit reads the top level")
        << false << true << true
        << QStringList { "-create|@TARGET@/top.cdc",
               "-edit|@TARGET@/top.cdc|" + options + "@NETLIST@|top_chipscope.ngc" }
        << int(ITask::TaskFailed);
    QTest::newRow("no definition file, none wanted: nothing to do")
        << false << false << false << QStringList() << int(ITask::TaskSuccessful);
}

// Every invocation runs in the target folder; the search folders come in
// pairs from Translate's "Search Paths", the part from the configuration.
void tst_Chipscope::inserterCommandLines()
{
    QFETCH(bool, withCdc);
    QFETCH(bool, addCores);
    QFETCH(bool, netlistTop);
    QFETCH(QStringList, runs);
    QFETCH(int, result);
    static int count = 0;
    const QString name = QString("lines%1").arg(++count);
    Fixture fixture = makeFixture(name, withCdc);
    QVERIFY(fixture.step);
    TervalonCore::Interfaces::IDesign* design = fixture.design.get();
    // Two core search folders, marked as such.
    for (const char* folder : { "cores", "ip" }) {
        QDir().mkpath(m_work.filePath(name + "/" + folder));
        auto* added = new TervalonCore::DesignFolder(m_work.filePath(name + "/" + folder));
        FirmwareBase::FirmwareDesignManager::instance()->setCoreSearchPath(added, true);
        QVERIFY(design->addDesignFolder(added));
    }
    QString netlist;
    if (netlistTop) {
        netlist = m_work.writeFile(name + "/netlists/top.ngc", "netlist");
        DesignFile* top = design->addDesignFile(netlist);
        QVERIFY(top && design->setIsTopLevelFile(top, true));
    }
    IseBuildTest::property(fixture.configuration, "Chipscope Inserter", "Add Cores If Needed")
        ->setValueString(addCores ? "TRUE" : "FALSE");
    fixture.configuration->refresh(TervalonCore::RefreshMessages(), true, false);
    const QString target = fixture.configuration->getTargetPath();
    const QList<QStringList> ran = runStep(fixture);
    QCOMPARE(int(fixture.task->result()), result);

    QStringList arguments;
    for (const QStringList& run : ran) {
        QCOMPARE(run.value(0), QStringLiteral("inserter"));
        QCOMPARE(run.value(1), QDir(target).canonicalPath());
        arguments << run.mid(2).join('|');
    }
    for (QString& expected : runs)
        expected.replace("@CDC@", m_work.filePath(name + "/debug/top.cdc"))
            .replace("@TARGET@", target)
            .replace("@NETLIST@", netlist)
            .replace("@CORES@", m_work.filePath(name + "/cores"))
            .replace("@IP@", m_work.filePath(name + "/ip"));
    QCOMPARE(arguments, runs);

    const QString output = target + "/top_chipscope.ngc";
    if (withCdc) {
        // The netlist with the cores joins the design and Translate reads it.
        QCOMPARE(translateInput(fixture.configuration), output);
        DesignFile* added = design->hasFileAtPath(output);
        QVERIFY(added);
        QCOMPARE(added->customNode(), QStringLiteral("Implementation"));
    } else {
        QCOMPARE(translateInput(fixture.configuration), QString());
        QVERIFY(!design->hasFileAtPath(output));
    }
    // A created definition file joins the design.
    QCOMPARE(bool(design->hasFileAtPath(target + "/top.cdc")), addCores);
    if (runs.isEmpty())
        QVERIFY(fixture.task->logText().contains("No Chipscope definition files were found in your design"));
}

void tst_Chipscope::definitionFileChoice_data()
{
    // Each file: "name|version association|flags" (m: missing on disk);
    // @V@ is the design's current version.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("compared"); // "Found N cdc files" was logged

    QTest::newRow("none") << QStringList() << QString() << false;
    QTest::newRow("one without version") << QStringList { "a.cdc||" } << "a.cdc" << false;
    QTest::newRow("one of another version") << QStringList { "a.cdc|1.0|" } << QString() << false;
    QTest::newRow("two of the current version, the later wins")
        << QStringList { "a.cdc|@V@|", "b.cdc||", "c.cdc|@V@|" } << "c.cdc" << true;
    QTest::newRow("no current, the later without version wins")
        << QStringList { "a.cdc||", "b.cdc|1.0|", "c.cdc||" } << "c.cdc" << true;
    QTest::newRow("two of other versions") << QStringList { "a.cdc|1.0|", "b.cdc|3.1|" } << QString()
                                           << true;
    QTest::newRow("capital suffix") << QStringList { "A.CDC||" } << "A.CDC" << false;
    QTest::newRow("missing on disk never counts")
        << QStringList { "b.cdc|@V@|m", "c.cdc||" } << "c.cdc" << false;
}

// The file the step uses shows in "Chipscope Project File".
void tst_Chipscope::definitionFileChoice()
{
    QFETCH(QStringList, files);
    QFETCH(QString, chosen);
    QFETCH(bool, compared);
    static int count = 0;
    const QString name = QString("choice%1").arg(++count);
    Fixture fixture = makeFixture(name, false);
    QVERIFY(fixture.step);
    fixture.design->setVersion(2, 7);
    for (const QString& file_entry : files) {
        const QStringList parts = file_entry.split('|');
        const QString path = m_work.writeFile(name + "/debug/" + parts.at(0), "cdc");
        DesignFile* file = fixture.design->addDesignFile(path);
        QVERIFY(file);
        file->setVersionAssociation(
            QString(parts.at(1)).replace("@V@", fixture.design->versionString(".")));
        if (parts.at(2).contains('m'))
            QVERIFY(QFile::remove(path));
    }
    QStringList logged;
    connect(fixture.task, &Core::Task::newMessageLogged, this,
        [&logged](const QString& message, Logging::Logger::MessageType) { logged << message; });
    fixture.step->refreshDesignInformation();
    const QString expected = chosen.isEmpty() ? QString() : m_work.filePath(name + "/debug/" + chosen);
    QCOMPARE(IseBuildTest::property(fixture.configuration, "Chipscope Inserter", "Chipscope Project File")
                 ->valueString(),
        expected);
    QCOMPARE(logged.filter("cdc files in your design, determining which one to use").size(),
        compared ? 1 : 0);
    if (!chosen.isEmpty() && !compared)
        QVERIFY2(logged.contains("Found a relevant cdc file in your design which will be used: " + expected),
            qPrintable(logged.join('\n')));
    if (chosen.isEmpty() && !compared)
        QVERIFY2(logged.isEmpty(), qPrintable(logged.join('\n')));
}

void tst_Chipscope::failedRunsKeepTheTranslateInput_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QStringList>("modes");
    QTest::addColumn<int>("state");

    QTest::newRow("edit ends with 1") << QByteArray("TRV_ISE_EXIT_inserter_edit") << QByteArray("1")
                                      << QStringList { "-edit" } << int(ITask::TaskCompleted);
    QTest::newRow("insert ends with 1, netlist written anyway")
        << QByteArray("TRV_ISE_EXIT_inserter_insert") << QByteArray("1")
        << QStringList { "-edit", "-insert" } << int(ITask::TaskCompleted);
    QTest::newRow("edit stopped") << QByteArray("TRV_ISE_HANG") << QByteArray("inserter")
                                  << QStringList { "-edit" } << int(ITask::TaskStopped);
}

// A run fails unless every invocation ended with 0; it then adds no netlist
// and leaves Translate reading what it read before.
void tst_Chipscope::failedRunsKeepTheTranslateInput()
{
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, value);
    QFETCH(QStringList, modes);
    QFETCH(int, state);
    static int count = 0;
    Fixture fixture = makeFixture(QString("failed%1").arg(++count), true);
    QVERIFY(fixture.step);
    IseBuildTest::property(fixture.configuration, "Translate", "Custom Translate Input File")
        ->setValueString("/mine/own.ngc");
    qputenv(variable.constData(), value);
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&]() {
        if (!FakeIse::runs(m_ise.path()).isEmpty()) {
            poll.stop();
            fixture.task->stop();
        }
    });
    if (variable == "TRV_ISE_HANG")
        poll.start(50);
    QElapsedTimer clock;
    clock.start();
    const QList<QStringList> ran = runStep(fixture);
    QVERIFY(clock.elapsed() < 30000);
    QStringList seen;
    for (const QStringList& run : ran)
        seen << run.value(2);
    QCOMPARE(seen, modes);
    QCOMPARE(int(fixture.task->state()), state);
    QVERIFY(!ITask::isSuccessful(fixture.task->result()));
    QCOMPARE(translateInput(fixture.configuration), QStringLiteral("/mine/own.ngc"));
    QVERIFY(!fixture.design->hasFileAtPath(fixture.step->outputNetlistPath()));
}

// After a good run Translate reads the netlist with the cores until a
// refresh, until the step is disabled, or until it is removed; a missing
// core search folder is reported by the refresh.
void tst_Chipscope::redirectionIsTakenBack()
{
    Fixture fixture = makeFixture("taken", true);
    QVERIFY(fixture.step);
    const QString output = fixture.step->outputNetlistPath();
    QCOMPARE(output, fixture.configuration->getTargetPath() + "/top_chipscope.ngc");
    const auto runOk = [&]() {
        runStep(fixture);
        return ITask::isSuccessful(fixture.task->result())
            && translateInput(fixture.configuration) == output;
    };
    QVERIFY(runOk());
    QVERIFY(QFileInfo::exists(output));

    auto* missing = new TervalonCore::DesignFolder(m_work.filePath("taken/gone"));
    FirmwareBase::FirmwareDesignManager::instance()->setCoreSearchPath(missing, true);
    QVERIFY(fixture.design->addDesignFolder(missing, nullptr, false));
    const QMap<QString, int> messages = fixture.step->refresh();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.firstKey(),
        "Chipscope Inserter: Core search path does not exist: " + m_work.filePath("taken/gone"));
    QCOMPARE(translateInput(fixture.configuration), QString());

    // A second run finds its netlist in the design already: a warning, no failure.
    QVERIFY(runOk());
    QVERIFY(fixture.task->lastWarningMessages().join('\n').contains(
        "Failed to add chipscope inserter output netlist to your design: " + output + ". Reason: "));
    fixture.step->setEnabled(false);
    QCOMPARE(translateInput(fixture.configuration), QString());
    // Disabled, it is no longer refreshed, and Translate reads the synthesis result.
    fixture.configuration->refresh(TervalonCore::RefreshMessages(), true, false);
    QCOMPARE(translateInput(fixture.configuration), QString());

    fixture.step->setEnabled(true);
    QVERIFY(runOk());
    TervalonCore::BuildStepList* list
        = fixture.configuration->buildStepList(TervalonCore::Interfaces::BuildStep::StepBuild);
    QVERIFY(list->removeStep(list->locateStep("Chipscope Inserter")));
    QCOMPARE(translateInput(fixture.configuration), QString());
}

TRV_TEST_MAIN(tst_Chipscope)
#include "tst_chipscope.moc"
