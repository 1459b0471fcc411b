#include "isebuildsession.h"

#include <BuildBase/buildconfigurationrunextensioncontrolwidget.h>
#include <XilinxAddin/buildsteps/buildstepcoregen.h>

#include <FirmwareBase/firmwaredesign.h>
#include <FirmwareBase/firmwaredesignmanager.h>
#include <FirmwareBase/firmwareplugin.h>
#include <builds/buildmanager.h>
#include <builds/buildsteplist.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/corvexaprocess.h>
#include <corvexacore/objectmanager.h>
#include <items/designfile.h>
#include <marrowkit/infobar.h>
#include <testsupport/loggedmessages.h>

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <testsupport/testmain.h>

using Core::Interfaces::ITask;
using TervalonCore::BuildConfiguration;

// The results viewer of the "Xilinx ISE Flow" configurations (the ISE
// report browser xreport, a stand-in in the installation's tool folder and a
// decoy of the same name on PATH), and the notices a user gets when a design
// whose ISE configuration was saved for another installation is opened.
class tst_IseResults : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void exploreMenuStartsXReport_data();
    void exploreMenuStartsXReport();
    void secondRequestWhileOpenIsRefused();
    void viewerThatCannotStart_data();
    void viewerThatCannotStart();
    void loadReconcilesEnvironment_data();
    void loadReconcilesEnvironment();
    void previousVersionCopyKeepsItsBinding();

private:
    QString folder(const QString& name) const { return m_work.filePath(name); }
    // The results viewer task that joined the object pool since before.
    static Core::CorvexaProcess* resultsViewer(const QList<QObject*>& before);
    static QList<QObject*> pooledViewers();

    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_work;
    TestSupport::TemporaryFolder m_ise;
    TestSupport::TemporaryFolder m_decoy;
    QString m_isePath;
    QByteArray m_path;
    FirmwareBase::FirmwarePlugin m_firmware;
    Plugins::XilinxAddin m_plugin;
};

namespace {

const char kIseResultsViewer[] = "View Build Results (XReport)";

// Opens the "Explore Build" menu of the run strip with a click on its button
// and clicks the entry called text; false when the menu had no such entry.
bool pickIseExploreEntry(
    BuildBase::BuildConfigurationRunExtensionControlWidget* strip, const QString& text)
{
    auto* button = strip->findChild<QPushButton*>(QStringLiteral("btnViewMore"));
    if (!button)
        return false;
    bool picked = false;
    QTimer::singleShot(0, strip, [&picked, text] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions()) {
            if (action->text() == text) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                picked = true;
                return;
            }
        }
        menu->close();
    });
    // Never left open should the click above miss.
    QTimer::singleShot(5000, strip, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    return picked;
}

} // namespace

void tst_IseResults::initTestCase()
{
    qunsetenv("XILINX");
    QVERIFY(IseBuildTest::startSession(m_session, &m_plugin));
    // Designs are read back as firmware designs, with the built-in steps
    // that the build manager registers at start-up.
    QVERIFY(TervalonCore::BuildManager::instance());
    QString errors;
    QVERIFY2(m_firmware.initialize(&errors) && m_firmware.initializeDependencies(&errors),
        qPrintable(errors));
    QSettings(XilinxTest::localSettingsPath(), QSettings::IniFormat)
        .setValue("FirmwareDesigns/Environment/firmware_repository_path", m_work.path());
    m_isePath = FakeIse::install(m_ise.path());
    // A program of the same name that the search path would find first.
    FakeIse::writeScript(
        m_decoy.filePath("bin/xreport"), FakeIse::program(m_decoy.filePath("runs.log"), "xreport"));
    m_path = qgetenv("PATH");
    qputenv("PATH", m_decoy.filePath("bin").toUtf8() + ':' + m_path);
}

void tst_IseResults::init()
{
    XilinxTest::setEnvironments({ { QLatin1String(IseBuildTest::kEnvironment), m_isePath } }, {},
        QLatin1String(IseBuildTest::kEnvironment));
    FakeIse::clearRuns(m_ise.path());
    FakeIse::clearRuns(m_decoy.path());
}

void tst_IseResults::cleanup()
{
    qunsetenv("TRV_ISE_HANG");
    for (QObject* object : pooledViewers()) {
        auto* viewer = qobject_cast<Core::CorvexaProcess*>(object);
        if (viewer && viewer->state() == ITask::TaskBusy) {
            viewer->stopProcess();
            QTRY_VERIFY(viewer->state() != ITask::TaskBusy);
        }
    }
}

void tst_IseResults::cleanupTestCase()
{
    qputenv("PATH", m_path);
}

QList<QObject*> tst_IseResults::pooledViewers()
{
    QList<QObject*> found;
    for (QObject* object : Core::CorvexaCoreApplication::objectManager()->registeredObjects()) {
        if (object->objectName() == QLatin1String(kIseResultsViewer))
            found << object;
    }
    return found;
}

Core::CorvexaProcess* tst_IseResults::resultsViewer(const QList<QObject*>& before)
{
    for (QObject* object : pooledViewers()) {
        if (!before.contains(object))
            return qobject_cast<Core::CorvexaProcess*>(object);
    }
    return nullptr;
}

void tst_IseResults::exploreMenuStartsXReport_data()
{
    QTest::addColumn<int>("topLevel"); // 0 the top-level file, 1 an explicit instance name, 2 none
    QTest::addColumn<QString>("instance");
    QTest::newRow("top-level file") << 0 << "top";
    QTest::newRow("explicit instance name") << 1 << "soc top";
    QTest::newRow("no top level") << 2 << "fw";
}

// "Analyze Using XReport" in the run strip's menu starts the installation's
// xreport (never one found on the search path) in the build folder, with the
// folder and the top-level instance as separate arguments.
void tst_IseResults::exploreMenuStartsXReport()
{
    QFETCH(int, topLevel);
    QFETCH(QString, instance);
    auto design
        = IseBuildTest::makeDesign(folder(QString("results ") + QTest::currentDataTag()), false);
    QVERIFY(design);
    if (topLevel == 1)
        FirmwareBase::FirmwareDesignManager::instance()->setExplicitTopLevelInstanceName(
            design.get(), instance);
    if (topLevel == 2)
        QVERIFY(design->setIsTopLevelFile(design->findDesignTopLevel(), false));
    auto* configuration = IseBuildTest::makeConfiguration(design.get());
    QVERIFY(configuration);
    const QString build = configuration->getPropertyValueString("buildTargetPath");
    QVERIFY2(
        build.startsWith(design->workingFolderPath()) && build.contains(' '), qPrintable(build));
    QVERIFY(QDir().mkpath(build));

    BuildBase::BuildConfigurationRunExtensionControlWidget strip(configuration);
    const QList<QAction*> entries = strip.exploreMenu()->actions();
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.last()->text(), QStringLiteral("Analyze Using XReport"));
    QVERIFY(!entries.last()->icon().isNull());

    const QList<QObject*> before = pooledViewers();
    QVERIFY(pickIseExploreEntry(&strip, "Analyze Using XReport"));
    QTRY_COMPARE(FakeIse::runs(m_ise.path()).size(), 1);
    QCOMPARE(FakeIse::runs(m_ise.path()).first(),
        (QStringList { "xreport", build, "-reports_dir", build, instance }));
    QVERIFY(FakeIse::runs(m_decoy.path()).isEmpty());
    Core::CorvexaProcess* viewer = resultsViewer(before);
    QVERIFY(viewer);
    QVERIFY(!viewer->logEntries().isEmpty());
    QCOMPARE(viewer->logEntries().first().message,
        QString("Starting: %1/bin/lin64/xreport -reports_dir %2 %3")
            .arg(m_isePath, build, instance));
    QCOMPARE(viewer->taskType(), ITask::TaskLocal);
    QTRY_VERIFY(viewer->state() != ITask::TaskBusy);
    QVERIFY(viewer->lastErrorMessages(-1).isEmpty());
}

// While xreport runs, a second request says so and starts nothing; once it
// has ended, the same viewer starts it again.
void tst_IseResults::secondRequestWhileOpenIsRefused()
{
    auto design = IseBuildTest::makeDesign(folder("open twice"), false);
    QVERIFY(design);
    auto* configuration = IseBuildTest::makeConfiguration(design.get());
    QVERIFY(configuration);
    QVERIFY(QDir().mkpath(configuration->getPropertyValueString("buildTargetPath")));
    qputenv("TRV_ISE_HANG", "xreport");

    const QList<QObject*> before = pooledViewers();
    QVERIFY(configuration->showResults());
    QTRY_COMPARE(FakeIse::runs(m_ise.path()).size(), 1);
    Core::CorvexaProcess* viewer = resultsViewer(before);
    QVERIFY(viewer);
    QCOMPARE(viewer->state(), ITask::TaskBusy);

    TestSupport::LogRecorder recorder;
    QVERIFY(!configuration->showResults());
    QCOMPARE(recorder.typedMessages(),
        QStringList { QString::number(int(Logging::Logger::Info))
            + ": Results viewer already open, not going to open it again." });
    QTest::qWait(200);
    QCOMPARE(FakeIse::runs(m_ise.path()).size(), 1);
    QCOMPARE(viewer->state(), ITask::TaskBusy);

    viewer->stopProcess();
    QTRY_VERIFY(viewer->state() != ITask::TaskBusy);
    qunsetenv("TRV_ISE_HANG");
    QVERIFY(configuration->showResults());
    QTRY_COMPARE(FakeIse::runs(m_ise.path()).size(), 2);
    QCOMPARE(pooledViewers().size(), before.size() + 1);
}

void tst_IseResults::viewerThatCannotStart_data()
{
    // 0 no xreport, 1 nothing built yet, 2 environment not configured here
    QTest::addColumn<int>("cause");
    QTest::addColumn<QString>("program");
    QTest::newRow("installation without xreport") << 0 << "/bare/ISE/bin/lin64/xreport";
    QTest::newRow("build folder missing") << 1 << "/ISE/bin/lin64/xreport";
    QTest::newRow("environment not configured here") << 2 << "Unknown Environmentxreport";
}

// A viewer that cannot start answers false and its task says why and
// names the program; nothing else is started in its place.
void tst_IseResults::viewerThatCannotStart()
{
    QFETCH(int, cause);
    QFETCH(QString, program);
    const QString bare = m_work.filePath(QString("bare %1").arg(cause));
    if (cause == 0) {
        XilinxTest::makeIseInstallation(bare + "/bare");
        XilinxTest::setEnvironments({ { "ISE Bare", bare + "/bare/ISE" } }, {}, "ISE Bare");
    }
    auto design
        = IseBuildTest::makeDesign(folder(QString("cannot ") + QTest::currentDataTag()), false);
    QVERIFY(design);
    auto* configuration = IseBuildTest::makeConfiguration(design.get());
    QVERIFY(configuration);
    if (cause == 2)
        configuration->propertyManager()->setPropertyValueString(
            "targetXilinxEnvironmentName", "ISE Gone");
    const QString build = configuration->getPropertyValueString("buildTargetPath");
    if (cause != 1)
        QVERIFY(QDir().mkpath(build));

    const QList<QObject*> before = pooledViewers();
    QVERIFY(!configuration->showResults());
    Core::CorvexaProcess* viewer = resultsViewer(before);
    QVERIFY(viewer);
    QVERIFY(viewer->state() != ITask::TaskBusy);
    QCOMPARE(viewer->result(), ITask::TaskFailed);
    const QStringList errors = viewer->lastErrorMessages(-1);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith("Failed to start ") && errors.first().contains(program),
        qPrintable(errors.first()));
    QTest::qWait(100);
    QVERIFY(FakeIse::runs(m_ise.path()).isEmpty());
    QVERIFY(FakeIse::runs(m_decoy.path()).isEmpty());

    // Once the build has made its folder, the same viewer starts.
    if (cause == 1) {
        QVERIFY(QDir().mkpath(build));
        QVERIFY(configuration->showResults());
        QTRY_COMPARE(FakeIse::runs(m_ise.path()).size(), 1);
        QCOMPARE(resultsViewer(before), viewer);
    }
}

void tst_IseResults::loadReconcilesEnvironment_data()
{
    QTest::addColumn<bool>("savedKnown"); // saved for ISE 14.7, else for an unknown version
    QTest::addColumn<int>("here"); // at load: 0 the same, 1 14.7 elsewhere, 2 only 13.4, 3 none
    QTest::addColumn<QString>("notice"); // the info bar's text
    QTest::addColumn<bool>("moved"); // bound to the local 14.7 and the design changed

    const QString name = "Build configuration \"Xilinx ISE Flow\" was saved for ";
    const QString v147 = name + "Xilinx ISE v14.7. ";
    const QString unknown = name + "an unknown version of Xilinx ISE.";
    const QString none = "You don't have any ISE environments configured in your environment.";
    QTest::newRow("same installation") << true << 0 << QString() << false;
    QTest::newRow("same version elsewhere") << true << 1 << QString() << true;
    QTest::newRow("version not installed")
        << true << 2 << v147 + "This version of ISE is not configured in your environment."
        << false;
    QTest::newRow("no ISE") << true << 3 << v147 + none << false;
    QTest::newRow("unknown version, ISE here") << false << 2 << unknown << false;
    // Two blanks between the sentences, as the program has always written it.
    QTest::newRow("unknown version, no ISE") << false << 3 << unknown + "  " + none << false;
}

// A design whose ISE configuration was saved for another installation opens
// with the configuration moved to the local installation of its version
// (listed among the changes made while opening), or, when there is none,
// with a notice in the design's info bar and the stored binding unchanged;
// the steps stay those the user saved.
void tst_IseResults::loadReconcilesEnvironment()
{
    QFETCH(bool, savedKnown);
    QFETCH(int, here);
    QFETCH(QString, notice);
    QFETCH(bool, moved);

    const QString root = m_work.filePath(QString("load %1").arg(QTest::currentDataTag()));
    QString saved_name = QLatin1String(IseBuildTest::kEnvironment);
    QString saved_path = m_isePath;
    if (!savedKnown) {
        saved_name = QString("ISE Unversioned %1").arg(QTest::currentDataTag());
        saved_path = XilinxTest::makeIseInstallation(root + "/unversioned", QString());
        XilinxTest::setEnvironments({ { saved_name, saved_path } }, {}, saved_name);
    }
    const QString saved_version
        = savedKnown ? QString("14.7") : Plugins::XilinxManager::unknownVersion();
    QString file;
    {
        auto design = IseBuildTest::makeDesign(root + "/design", false);
        QVERIFY(design);
        auto* configuration = IseBuildTest::makeConfiguration(design.get());
        QVERIFY(configuration);
        QCOMPARE(
            configuration->getPropertyValueString("targetXilinxEnvironmentVersion"), saved_version);
        QCOMPARE(configuration->getPropertyValueString("targetXilinxEnvironmentName"), saved_name);
        // The user's own step lists, not the template's defaults.
        TervalonCore::BuildStepList* preparation
            = configuration->buildStepList(TervalonCore::Interfaces::BuildStep::StepPreperation);
        QVERIFY(preparation
            && preparation->removeStep(
                preparation->locateStep(Plugins::BuildStepCoregen::staticStepName())));
        QString error;
        QVERIFY2(design->saveDesign(&error), qPrintable(error));
        file = design->designFilePath();
    }

    const QString local_name = QString("ISE Local %1").arg(QTest::currentDataTag());
    const QString local_path = FakeIse::install(root + "/local");
    const QString old_name = QString("ISE Old %1").arg(QTest::currentDataTag());
    if (here == 0)
        XilinxTest::setEnvironments({ { saved_name, saved_path } }, {}, saved_name);
    if (here == 1)
        XilinxTest::setEnvironments({ { local_name, local_path } }, {}, local_name);
    if (here == 2)
        XilinxTest::setEnvironments(
            { { old_name, FakeIse::install(root + "/old", "13.4") } }, {}, old_name);
    if (here == 3)
        XilinxTest::setEnvironments({}, {});

    std::unique_ptr<TervalonCore::Interfaces::IDesign> reopened(
        TervalonCore::DesignManager::instance()->parseDesignFromFile(file, QString(),
            TervalonCore::AllDesignItems, TervalonCore::Interfaces::IDesignParser::SilentParsing));
    QVERIFY(reopened);
    QCOMPARE(reopened->buildConfigurations().size(), 1);
    BuildConfiguration* loaded = reopened->buildConfigurations().first();
    QCOMPARE(loaded->getPropertyValueString("targetXilinxEnvironmentVersion"), saved_version);
    QCOMPARE(loaded->getPropertyValueString("targetXilinxEnvironmentName"),
        moved ? local_name : saved_name);
    QCOMPARE(loaded->getPropertyValueString("targetXilinxEnvironmentPath"),
        moved ? local_path : saved_path);
    QStringList steps;
    for (TervalonCore::Interfaces::BuildStep* step : loaded->steps(-1))
        steps << step->metaObject()->className();
    QCOMPARE(steps,
        (QStringList { "TervalonCore::BuildStepCleanDesign", "Plugins::BuildStepXst",
            "Plugins::BuildStepTranslate", "Plugins::BuildStepMap", "Plugins::BuildStepPar",
            "Plugins::BuildStepTrace", "Plugins::BuildStepBitgen",
            "TervalonCore::BuildStepProcessGeneratedFiles" }));

    QStringList shown;
    for (const Marrowkit::InfoBarEntry& entry : reopened->infoBar()->entries())
        shown << entry.text();
    QCOMPARE(shown, notice.isEmpty() ? QStringList() : QStringList { notice });

    const Core::SharedProperty details = Core::ObjectManager::getSharedProperty(
        reopened->objectBase(), QStringLiteral("Changed On Load Details"));
    const QStringList changes = details.isValid()
        ? details.value().toString().split(QStringLiteral("::"), Qt::SkipEmptyParts)
        : QStringList();
    if (moved) {
        QCOMPARE(changes,
            (QStringList { "Updated local ISE environment parameters in build configuration "
                           "\"Xilinx ISE Flow\"",
                "Build configuration \"Xilinx ISE Flow\" changed during import. View the import "
                "task log "
                "for details." }));
    } else {
        QVERIFY2(changes.filter("Xilinx ISE Flow").isEmpty(), qPrintable(changes.join('\n')));
    }
    QCOMPARE(reopened->isModified(), moved);
}

// The copy of an earlier version kept inside a design is read as it was
// saved: no move to a local installation, no notice.
void tst_IseResults::previousVersionCopyKeepsItsBinding()
{
    QString file;
    {
        auto design = IseBuildTest::makeDesign(m_work.filePath("previous/design"), false);
        QVERIFY(design);
        QVERIFY(IseBuildTest::makeConfiguration(design.get()));
        QString error;
        QVERIFY2(design->saveDesign(&error), qPrintable(error));
        file = design->designFilePath();
    }
    const QString local_path = FakeIse::install(m_work.filePath("previous/local"));
    XilinxTest::setEnvironments({ { "ISE Previous Local", local_path } }, {}, "ISE Previous Local");

    QDomDocument doc;
    QVERIFY(doc.setContent(TestSupport::readFile(file)));
    QDomElement root = doc.documentElement();
    QList<QPointer<QObject>> imported;
    FirmwareBase::FirmwareDesign copy;
    copy.setIsPreviousVersionDesign();
    QVERIFY(!Core::Interfaces::IExportable::isFailure(copy.importXml(&doc, &root, imported)));
    QCOMPARE(copy.buildConfigurations().size(), 1);
    BuildConfiguration* loaded = copy.buildConfigurations().first();
    QCOMPARE(loaded->getPropertyValueString("targetXilinxEnvironmentName"),
        QLatin1String(IseBuildTest::kEnvironment));
    QCOMPARE(loaded->getPropertyValueString("targetXilinxEnvironmentPath"), m_isePath);
    QVERIFY(copy.infoBar()->entries().isEmpty());
    QVERIFY(!Core::ObjectManager::getSharedProperty(&copy, QStringLiteral("Changed On Load"))
                 .value()
                 .toBool());
}

TRV_TEST_MAIN(tst_IseResults)
#include "tst_iseresults.moc"
