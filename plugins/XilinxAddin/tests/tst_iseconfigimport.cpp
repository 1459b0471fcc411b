#include "isebuildsession.h"
#include "isestandin.h"

#include <XilinxAddin/xilinxextensions.h>
#include <XilinxAddin/xilinxiseconfigurationimport.h>

#include <builds/buildmanager.h>

#include <XilinxAddin/xilinxoutputparseroptionsdialog.h>
#include <XilinxAddin/xilinxparser.h>

#include <FirmwareBase/firmwareplugin.h>
#include <interfaces/idesign.h>
#include <manager/designmanager.h>
#include <marrowkit/detailswidget.h>
#include <marrowkit/fadingpanel.h>

#include <corvexacore/task.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/whenmodal.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

#include <QScopeGuard>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using Core::Interfaces::ITask;
using Plugins::XilinxIseConfigurationImport;
using TervalonCore::BuildConfiguration;

// Build configurations imported from ISE projects: a project of a configured
// ISE version read through that version's stand-in xtclsh gives an "Xilinx
// ISE Flow" configuration named after the project with the project's process
// settings, bound to the active ISE installation; an unknown version or a
// failing xtclsh give nothing and one error; the formats offered, for
// reading only.
class tst_IseConfigImport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void projectSettingsReachTheSteps();
    void refusedImports_data();
    void refusedImports();
    void formats_data();
    void formats();
    void nothingIsWritten();
    void designImportGetsTheConfiguration();
    void menuExportNamesWhatTheProjectDoesNotCarry();

    // Last: the program's end, once asked for, stays asked for.
    void importGivenUpForTheProgramsEnd();

private:
    // Copies the project into a folder of its own under the given file name,
    // with the ISE version given, and gives the stand-in its settings.
    QString project(const QString& file_name, const QString& version = QStringLiteral("13.4"));
    BuildConfiguration* import(const QString& path, int options, Core::Task* task,
        const QString& format = XilinxIseConfigurationImport::formatName());

    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_work;
    TestSupport::TemporaryFolder m_repository;
    FirmwareBase::FirmwarePlugin m_firmware;
    QString m_ise13;
    Plugins::XilinxAddin m_plugin;
};

void tst_IseConfigImport::initTestCase()
{
    QVERIFY(IseBuildTest::startSession(m_session, &m_plugin));
    QString errors;
    QVERIFY2(m_firmware.initialize(&errors) && m_firmware.initializeDependencies(&errors),
        qPrintable(errors));
    QSettings(XilinxTest::localSettingsPath(), QSettings::IniFormat)
        .setValue("FirmwareDesigns/Environment/firmware_repository_path", m_repository.path());
    m_ise13 = XilinxTest::makeIseInstallationWithXtclsh(m_work.filePath("ise13"), "13.4");
}

// Two installations: the project's own (13.4, with xtclsh) and the active 14.7.
void tst_IseConfigImport::init()
{
    const QString ise14 = FakeIse::install(m_work.filePath("ise14"), "14.7");
    XilinxTest::setEnvironments({ { "ISE 13.4", m_ise13 }, { "ISE 14.7", ise14 } }, {}, "ISE 14.7");
    Plugins::XilinxManager::instance()->notifyIseEnvironmentsChanged();
    QFile::remove(XilinxTest::xtclshLog(m_work.filePath("ise13")));
}

QString tst_IseConfigImport::project(const QString& file_name, const QString& version)
{
    static int count = 0;
    const QString folder = QString("project%1/").arg(++count);
    QByteArray text = TestSupport::readFile(XilinxTest::fixture("xise/configuration/design.xise"));
    text.replace("ise_version=\"13.4\"", "ise_version=\"" + version.toUtf8() + "\"");
    const QString path = m_work.writeFile(folder + file_name, text);
    XilinxTest::ProjectState state;
    state.files = { "src/top.vhd" };
    state.project = { { "family", "Virtex6" }, { "device", "xc6vlx240t" }, { "package", "ff1156" },
        { "speed", "-1" }, { "Top", "/top" }, { "Working Directory", "." } };
    state.processes = { { "Synthesize - XST", { { "Optimization Goal", "Area" } } },
        { "Map", { { "Extra Effort Level", "Normal" } } } };
    XilinxTest::writeProjectState(path, state);
    return path;
}

BuildConfiguration* tst_IseConfigImport::import(
    const QString& path, int options, Core::Task* task, const QString& format)
{
    task->startTask();
    Plugins::XilinxExtensions extensions;
    return extensions.parseBuildConfigFromFile(
        path, format, XilinxIseConfigurationImport::Options(options), task);
}

// Through the build manager, which finds the Xilinx plug-in's parser by the
// file's suffix, as the build window's import does.
void tst_IseConfigImport::projectSettingsReachTheSteps()
{
    Core::Task task("import");
    task.startTask();
    std::unique_ptr<BuildConfiguration> configuration(
        TervalonCore::BuildManager::instance()->parseConfigurationFromFile(project("design.xise"),
            QString(), XilinxIseConfigurationImport::Options(1), &task));
    QVERIFY2(configuration, qPrintable(task.logText()));
    QCOMPARE(configuration->configurationName(), QStringLiteral("design"));
    QCOMPARE(configuration->configurationID(), QStringLiteral("Xilinx ISE Flow"));
    QCOMPARE(configuration->parent(), nullptr);
    QCOMPARE(IseBuildTest::property(configuration.get(), "Synthesize (XST)", "Optimization Goal")
                 ->valueString(),
        QStringLiteral("Area"));
    QCOMPARE(IseBuildTest::property(configuration.get(), "Map", "Extra Effort Level")->valueString(),
        QStringLiteral("Normal"));
    // Read by the project's own version, bound to the active one.
    QVERIFY(!XilinxTest::toolRuns(XilinxTest::xtclshLog(m_work.filePath("ise13"))).isEmpty());
    QCOMPARE(configuration->getPropertyValueString("targetXilinxEnvironmentName"),
        QStringLiteral("ISE 14.7"));
    QCOMPARE(configuration->getPropertyValueString("targetXilinxEnvironmentVersion"),
        QStringLiteral("14.7"));
    QVERIFY2(task.lastErrorMessages().isEmpty(), qPrintable(task.lastErrorMessages().join('\n')));
    QVERIFY(task.logText().contains("Successfully parsed build configuration from input file: "));
}

void tst_IseConfigImport::refusedImports_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QByteArray>("xtclshMode");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("box");

    const QString format = XilinxIseConfigurationImport::formatName();
    const QString unknown = "The ISE project you selected is for ISE version \"9.9\". This version "
                            "is not configured in your environment. You can only import build "
                            "configurations for configured environments.";
    const QString extraction = "Failed to extract the properties from the ISE project you specified.";
    QTest::newRow("unknown version") << "design.xise" << "9.9" << QByteArray() << format << 1
                                     << unknown << QString();
    QTest::newRow("unknown version, interactive")
        << "design.xise" << "9.9" << QByteArray() << format << 0 << unknown
        << "Unknown Project File Version Detected";
    QTest::newRow("xtclsh fails") << "design.xise" << "13.4" << QByteArray("fail") << format << 1
                                  << extraction << QString();
    QTest::newRow("xtclsh fails, interactive, inside another task")
        << "design.xise" << "13.4" << QByteArray("fail") << format << 2 << extraction
        << "Property Extraction Failed";
    QTest::newRow("complete suffix backup.xise")
        << "design.backup.xise" << "13.4" << QByteArray() << format << 1 << QString() << QString();
    QTest::newRow("other format name") << "design.xise" << "13.4" << QByteArray()
                                       << "Xilinx ISE Project" << 1 << QString() << QString();
}

// Nothing is returned; a refused file or format says nothing and runs no
// xtclsh, a failure says it once in the task, and in a box only when the
// import may ask.
void tst_IseConfigImport::refusedImports()
{
    QFETCH(QString, fileName);
    QFETCH(QString, version);
    QFETCH(QByteArray, xtclshMode);
    QFETCH(QString, format);
    QFETCH(int, options);
    QFETCH(QString, error);
    QFETCH(QString, box);
    const QString path = project(fileName, version);
    qputenv("TRV_XTCLSH_MODE", xtclshMode);
    const auto reset = qScopeGuard([] { qunsetenv("TRV_XTCLSH_MODE"); });
    TestSupport::ScriptedAnswers answers;
    Core::Task task("import");
    std::unique_ptr<BuildConfiguration> configuration(import(path, options, &task, format));
    QVERIFY(!configuration);
    // The import's own error once, after what the reader of the project
    // reported of the xtclsh run.
    const QStringList errors = task.lastErrorMessages();
    if (error.isEmpty()) {
        QCOMPARE(errors, QStringList());
    } else {
        QCOMPARE(errors.count(error), 1);
        QCOMPARE(errors.last(), error);
    }
    QCOMPARE(answers.askedTitles(), box.isEmpty() ? QStringList() : QStringList { box });
    // The box of a failed run says why, pointing to no log.
    if (!box.isEmpty() && !xtclshMode.isEmpty()) {
        const QString why = answers.records().first().question.informativeText;
        QVERIFY2(why.contains("ended with exit code 2. xtclsh's last error: ERROR:xtclsh - the stand-in was asked "
                              "to fail."),
            qPrintable(why));
        QVERIFY2(!why.contains("See the"), qPrintable(why));
    }
    if (error.isEmpty())
        QVERIFY(XilinxTest::toolRuns(XilinxTest::xtclshLog(m_work.filePath("ise13"))).isEmpty());
}

void tst_IseConfigImport::formats_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("designType");
    QTest::addColumn<bool>("offered");

    QTest::newRow("no category, no type") << QString() << QString() << true;
    QTest::newRow("input, firmware design") << "Input Parsers" << "Firmware Design" << true;
    QTest::newRow("input, no type") << "Input Parsers" << QString() << true;
    QTest::newRow("input, other type") << "Input Parsers" << "Firmware design" << false;
    QTest::newRow("no category, other type") << QString() << "HDL Design" << false;
    QTest::newRow("output, firmware design") << "Output Parsers" << "Firmware Design" << false;
    QTest::newRow("output, no type") << "Output Parsers" << QString() << false;
    QTest::newRow("other category") << "Design Parsers" << "Firmware Design" << false;
}

void tst_IseConfigImport::formats()
{
    QFETCH(QString, category);
    QFETCH(QString, designType);
    QFETCH(bool, offered);
    QMap<QString, QString> expected;
    if (offered)
        expected.insert("xise", "Xilinx ISE Project Configuration");
    const Plugins::XilinxExtensions extensions;
    QCOMPARE(extensions.buildConfigParserSupportedFormats(
                 category.isEmpty() ? Core::CorvexaCategory() : Core::CorvexaCategory(category),
                 TervalonCore::DesignIdParameters(designType)),
        expected);
}

// Nothing is written in the format.
void tst_IseConfigImport::nothingIsWritten()
{
    Plugins::XilinxExtensions extensions;
    Plugins::XilinxBuildConfigurationTemplateIse configuration;
    const QString path = m_work.filePath("written.xise");
    QVERIFY(!extensions.parseBuildConfigToFile(&configuration, path,
        XilinxIseConfigurationImport::formatName(), XilinxIseConfigurationImport::Options(1),
        nullptr));
    QVERIFY(!QFileInfo::exists(path));
}

// Importing the project as a design, with a build configuration as the
// import proposes by default, gives the design that configuration.
void tst_IseConfigImport::designImportGetsTheConfiguration()
{
    const QString path = project("design.xise");
    m_work.writeFile(QDir(m_work.path()).relativeFilePath(QFileInfo(path).path()) + "/src/top.vhd",
        "entity top is end;\n");
    TestSupport::ScriptedAnswers answers;
    Core::Task task("import");
    task.startTask();
    Plugins::XilinxParser parser;
    TervalonCore::Interfaces::IDesign* design = parser.parseDesignFromFile(path,
        "Xilinx ISE Project", TervalonCore::AllDesignItems,
        TervalonCore::Interfaces::IDesignParser::DesignParserOption(0x1383), &task);
    QVERIFY2(design, qPrintable(parser.lastParseErrors().join('\n')));
    const auto cleanup = qScopeGuard([design] { delete design->objectBase(); });
    TervalonCore::BuildConfiguration* configuration = design->containsBuildConfiguration("design");
    QVERIFY2(configuration, qPrintable(task.logText()));
    QCOMPARE(IseBuildTest::property(configuration, "Synthesize (XST)", "Optimization Goal")
                 ->valueString(),
        QStringLiteral("Area"));
    QVERIFY(!task.logText().contains("Failed to parse build configuration from input file"));
}

// The project imported as a design with its build configuration, exported
// again from the menu (Export Design > Xilinx ISE Project, design files and
// implementation options ticked): the project's process settings are in the
// design's configuration, which the export does not carry into its
// add_options.tcl; the message and the session log name each of them.
void tst_IseConfigImport::menuExportNamesWhatTheProjectDoesNotCarry()
{
    const QString path = project("carried.xise");
    const QString folder = QFileInfo(path).path();
    m_work.writeFile(QDir(m_work.path()).relativeFilePath(folder) + "/src/top.vhd", "entity top is end;\n");
    TestSupport::ScriptedAnswers answers;
    Plugins::XilinxParser parser;
    TervalonCore::Interfaces::IDesign* design = parser.parseDesignFromFile(path, "Xilinx ISE Project",
        TervalonCore::AllDesignItems, TervalonCore::Interfaces::IDesignParser::DesignParserOption(0x1383), nullptr);
    QVERIFY2(design, qPrintable(parser.lastParseErrors().join('\n')));
    TervalonCore::DesignManager* designs = TervalonCore::DesignManager::instance();
    QVERIFY(designs->addDesign(design, true));
    const auto close = qScopeGuard([designs, design] { designs->closeOpenDesign(design->designId()); });
    QVERIFY(designs->setActiveDesign(design->designId()));
    QVERIFY(design->containsBuildConfiguration("carried"));

    const QString out = folder + "/out/carried.xise";
    TestSupport::LogRecorder log;
    parser.actions(Core::CorvexaCategory(), TervalonCore::DesignIdParameters());
    QVERIFY(TestSupport::whenModal<Plugins::OutputParserOptionsDialog>(
        this,
        [&](Plugins::OutputParserOptionsDialog* dialog) {
            // Both panels ticked on their check boxes, as the user does.
            for (Marrowkit::DetailsWidget* panel : dialog->findChildren<Marrowkit::DetailsWidget*>()) {
                for (QCheckBox* box : panel->findChildren<QCheckBox*>()) {
                    if (box->text() == panel->summaryText() && !box->isChecked())
                        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
                }
            }
            // The project's own installation, whose xtclsh makes the project.
            auto* environments = dialog->findChild<QComboBox*>("cmbIseEnvironments");
            environments->setCurrentIndex(environments->findText("ISE 13.4"));
            auto* destination = dialog->findChild<QLineEdit*>("txtDestinationFile");
            destination->setFocus();
            QTest::keyClick(destination, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(destination, out);
            for (const char* name : { "chkOpenOutputPath", "chkOpenOutputFile" })
                dialog->findChild<QCheckBox*>(name)->setChecked(false);
            QTest::mouseClick(
                dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        },
        [&] {
            parser.action(Core::CorvexaCategory("Output Parsers"), "Xilinx ISE Project")->trigger();
        }));
    QVERIFY2(QFileInfo::exists(out), qPrintable(parser.lastParseErrors().join('\n')));

    const QString said = "The build configuration \"carried\" holds settings that the ISE project does not carry: "
                         "\"Optimization Goal\" \"Area\" (Synthesize - XST), \"Extra Effort Level\" \"Normal\" "
                         "(Map).";
    QCOMPARE(answers.records().size(), 1);
    const Core::Question& message = answers.records().first().question;
    QCOMPARE(message.text, QStringLiteral("The design was exported to %1.").arg(out));
    QCOMPARE(message.informativeText, said);
    QVERIFY2(log.messages().contains(said), qPrintable(log.messages().join('\n')));
    // The design's own settings went into the project; the configuration's did not.
    const QString options = QString::fromUtf8(TestSupport::readFile(folder + "/out/add_options.tcl"));
    QVERIFY2(options.contains("project set device \"xc6vlx240t\""), qPrintable(options));
    QVERIFY2(!options.contains("Optimization Goal") && !options.contains("Extra Effort Level"), qPrintable(options));
}

// A build configuration read from an ISE project through the build
// manager, as the build window's import does, while the program is asked to
// end (a termination signal, whose handler stops the running work): xtclsh
// stops, nothing is returned, no box is shown and no failure is told, as the
// reading failed at nothing; the one who asked says it was given up.
void tst_IseConfigImport::importGivenUpForTheProgramsEnd()
{
    const QString path = project("ending.xise");
    const QString root = m_work.filePath("ise_ending");
    const QString ise = XilinxTest::makeIseInstallation(root, "13.4");
    const QString started = root + "/xtclsh.starts";
    XilinxTest::makeXtclshSlow(ise, started);
    XilinxTest::setEnvironments({ { "ISE 13.4", ise } }, {}, "ISE 13.4");
    Plugins::XilinxManager::instance()->notifyIseEnvironmentsChanged();
    QTimer signal;
    XilinxTest::endProgramOnceStarted(&signal, started);
    TestSupport::ScriptedAnswers answers;
    Core::Task task("import");
    task.startTask();
    std::unique_ptr<BuildConfiguration> configuration(TervalonCore::BuildManager::instance()->parseConfigurationFromFile(
        path, QString(), XilinxIseConfigurationImport::Options(0), &task));
    QVERIFY(!configuration);
    QVERIFY(Core::ProgramEnd::isRequested());
    QVERIFY2(task.lastErrorMessages().isEmpty(), qPrintable(task.lastErrorMessages().join('\n')));
    QVERIFY2(!task.logText().contains("Failed"), qPrintable(task.logText()));
    QCOMPARE(answers.askedTitles(), QStringList());
    QCOMPARE(TestSupport::readFile(started).count('\n'), qsizetype(1));
}

TRV_TEST_MAIN(tst_IseConfigImport)
#include "tst_iseconfigimport.moc"
