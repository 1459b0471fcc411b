// Designs imported by the Xilinx parser through its dispatcher: ISE Tcl
// scripts and PRJ file lists (headless and through their wizards), with the
// files, categories, relative paths, top level, part and settings they give,
// the saved design, the import options widget, and malformed inputs that
// fail clearly and leave the input and its folder as they were.
#include "isestandin.h"
#include "../../FirmwareBase/tests/emptyfirstimport.h"
#include "../../FirmwareBase/tests/menureport.h"

#include <XilinxAddin/xilinxinputparseroptionsdialog.h>
#include <XilinxAddin/xilinxiseexamplespage.h>
#include <XilinxAddin/xilinxparser.h>
#include <XilinxAddin/xilinxprjwriter.h>

#include <FirmwareBase/firmwaredesignmanager.h>
#include <FirmwareBase/firmwareplugin.h>
#include <FirmwareBase/tclword.h>

#include <designs/designreadingstop.h>
#include <interfaces/idesign.h>
#include <manager/designmanager.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <items/designproperty.h>
#include <testsupport/heldturns.h>
#include <testsupport/designfixture.h>
#include <testsupport/operationtexts.h>
#include <testsupport/opencounter.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/permissionshold.h>
#include <testsupport/processmemory.h>
#include <testsupport/shownlongoperations.h>
#include <testsupport/slowdown.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/whenmodal.h>

#include <corvexacore/longoperation.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/programend.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/eventloopwatch.h>
#include <corvexacore/task.h>
#include <corvexagui/codeeditorwidget.h>
#include <corvexagui/longoperationdialog.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QWizard>
#include <QtTest>

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <testsupport/testmain.h>

using Plugins::InputParserOptionsDialog;
using Plugins::XilinxManager;
using Plugins::XilinxParser;
using TervalonCore::DesignFile;
using TervalonCore::Interfaces::IDesign;
using TervalonCore::Interfaces::IDesignParser;

namespace {

void copyFolder(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(path);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(path, target);
    }
}

// "path|category|relative-to|active" of each file, sorted.
QStringList describeFiles(IDesign* design)
{
    QStringList lines;
    for (DesignFile* file : design->designFiles()) {
        lines << file->filePath() + QLatin1Char('|') + file->getCategory().toString() + QLatin1Char('|')
                     + file->relativeToPath() + QLatin1Char('|') + (file->isActive() ? "active" : "inactive");
    }
    lines.sort();
    return lines;
}

// "path|category" of each file, sorted; the path is the actual one with
// folder written as F, and "|testbench" marks a file for simulation only.
QStringList describeActualFiles(IDesign* design, const QString& folder)
{
    QStringList lines;
    for (DesignFile* file : design->designFiles()) {
        QString path = QDir::fromNativeSeparators(file->actualFilePath());
        if (path.startsWith(folder + QLatin1Char('/')))
            path = QStringLiteral("F") + path.mid(folder.size());
        lines << path + QLatin1Char('|') + file->getCategory().toString()
                     + (XilinxManager::isSimulationOnlyFile(file) ? QStringLiteral("|testbench") : QString());
    }
    lines.sort();
    return lines;
}

QStringList taskWarnings(XilinxParser* parser, const QString& task)
{
    return qobject_cast<Core::Task*>(parser->findTask(task)->objectBase())->lastWarningMessages();
}

QString propertyCategory(IDesign* design, const QString& name)
{
    for (TervalonCore::DesignProperty* property : design->designProperties()) {
        if (property->objectName() == name)
            return property->getCategory(-1).toString(QStringLiteral(" > "));
    }
    return QStringLiteral("(none)");
}

// The design page wants a vendor, and a name no saved design has, before
// it lets the wizard go on.
void typeVendor(QWizard* wizard)
{
    static int count = 0;
    auto* vendor = wizard->findChild<QLineEdit*>(QStringLiteral("vendorEdit"));
    if (vendor && vendor->text().isEmpty()) {
        vendor->setFocus();
        QTest::keyClicks(vendor, QStringLiteral("Ostrel"));
    }
    auto* name = wizard->findChild<QLineEdit*>(QStringLiteral("nameEdit"));
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("wizard") + QString::number(++count));
}

// The PRJ wizard an import shows, taken past its design page (a vendor and a
// fresh name, then Next): the preprocessing page's editor, or null when the
// wizard is not on screen.
CoreGui::CodeEditorWidget* preprocessingPage(QWizard* wizard)
{
    if (!wizard || !wizard->isVisible())
        return nullptr;
    typeVendor(wizard);
    QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
    return wizard->findChild<CoreGui::CodeEditorWidget*>(QStringLiteral("codeEditor"));
}

} // namespace

class tst_XilinxImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tclScriptHeadless();
    void tclScriptImportTurnsTheEventLoop();
    void exportNamesItsWork_data();
    void exportNamesItsWork();
    void tclScriptWizardChoosesWhatIsImported();
    void tclScriptWizardCancelled();
    void cancelledImportIsNoFailure_data();
    void cancelledImportIsNoFailure();
    void prjHeadless();
    void prjLibraryCannotLeaveTheRepository();
    void prjWizardKeepsTheListAsItIs();
    void prjWizardShowsALargeListAsItLoads();
    void prjIncompleteLineIsReported();
    void prjVerifyResolvesLikeTheImport();
    void prjVerifyOfManyNamesCanBeStopped();
    void prjWizardCancelledGivesBackItsMemory();
    void prjFinishOfALargeListKeepsTheWindowPainted();
    void prjStopBeforeTheWizard_data();
    void prjStopBeforeTheWizard();
    void prjStopAfterTheWizard_data();
    void prjStopAfterTheWizard();
    void prjAutomaticReplacement();
    void prjWizardSaysTheDesignExists();
    void dispatchRefusals_data();
    void dispatchRefusals();
    void malformedInputs_data();
    void malformedInputs();
    void prjText_data();
    void prjText();
    void prjMessagesStayFew();
    void prjOnlyFromRegularFiles_data();
    void prjOnlyFromRegularFiles();
    void prjNamesFilesItCannotFind();
    void prjNamesFoldersAndUnreadableFiles();
    void prjPathsAboveTheRootAreCleaned();
    void tclScriptFilesAsTheShellReadsThem_data();
    void tclScriptFilesAsTheShellReadsThem();
    void tclScriptSettingLongerThanAPathIsKept();
    void partOfTheInputIsTheDesignsPart_data();
    void partOfTheInputIsTheDesignsPart();
    void topLevelThatNamesNoFileIsKept_data();
    void topLevelThatNamesNoFileIsKept();
    void iseProjectTestBenchesStayOutOfSynthesis();
    void libraryKeepsEveryFileThroughIse_data();
    void libraryKeepsEveryFileThroughIse();
    void namesSurviveRoundTrips_data();
    void namesSurviveRoundTrips();
    void topAndPartSurviveRoundTrips_data();
    void topAndPartSurviveRoundTrips();
    void prjImportCanBeStopped();
    void prjImportEndedWhileItsFilesAreMadeIsGivenUp_data();
    void prjImportEndedWhileItsFilesAreMadeIsGivenUp();
    void iseProjectNestingIsBounded();

    void iseProjectVersion_data();
    void iseProjectVersion();
    void iseProjectHeadless();
    void iseProjectSettingsComeBackWhole();
    void iseProjectFilesAreRelativeToTheProject_data();
    void iseProjectFilesAreRelativeToTheProject();
    void iseProjectToolFailures_data();
    void iseProjectToolFailures();
    void menuImportOfUnreadableProjectSaysWhy_data();
    void menuImportOfUnreadableProjectSaysWhy();
    void iseProjectWizardCancelKeepsTheEnvironment();
    void iseProjectWithoutIseIsSaidOnce_data();
    void iseProjectWithoutIseIsSaidOnce();

    void exampleUnpackedAndImported();
    void exampleWithoutTopLevelSaysSo();
    void readActionAsksForTheFile();
    void menuImportNamesWhatItLeavesOut_data();
    void menuImportNamesWhatItLeavesOut();
    void menuImportEmptiesTheFolderFirst_data();
    void menuImportEmptiesTheFolderFirst();
    void menuImportKeepsTheNamedSources_data();
    void menuImportKeepsTheNamedSources();
    void menuImportKeepsTheSourcesItReads_data();
    void menuImportKeepsTheSourcesItReads();
    void exampleWizardCancelledKeepsTheEnvironment();
    void failedExampleUnpackLeavesNothing();

    void optionsDefaults();
    void optionsRoundTrip();
    void optionsHiddenBoxesCountAsOff();
    void optionsEnvironment();

    // Last: the program's end, once asked for, stays asked for.
    void exampleGivenUpForTheProgramsEnd();
    void menuImportOnceTheProgramEnds();
    void inputNotReadOnceTheProgramEnds_data();
    void inputNotReadOnceTheProgramEnds();

private:
    QString iseProject(const QString& version_environment, const QString& top = QStringLiteral("/top"));
    IDesign* import(const QString& path, const QString& format, int options = 0x1383);
    QString copyFixture(const QString& name);
    QString iseWithExample(const QString& name, const XilinxTest::ProjectState& state);
    bool loadOnlyExample(Plugins::XilinxIseExamplesPage* page, const QString& name, bool* wizard_seen);
    bool readIseProjectFromTheMenu(const QString& input, TestSupport::ScriptedAnswers* answers);
    void importEmptyingFirst(QWizard* (XilinxParser::*wizard)() const, void (XilinxParser::*read)(),
                             const EmptyFirstImport::Scene& scene, const QString& input, int answer,
                             const QString& refusal);

    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_work;
    TestSupport::TemporaryFolder m_repository;
    FirmwareBase::FirmwarePlugin m_firmware;
    XilinxParser* m_parser = nullptr;
    QList<IDesign*> m_designs;
    // Answers questions, and so lets the wizards show without a screen.
    std::unique_ptr<TestSupport::ScriptedAnswers> m_answers;
    int m_counter = 0;
};

void tst_XilinxImport::initTestCase()
{
    QVERIFY(XilinxTest::startSession(m_session));
    m_session.writeFile(QStringLiteral("session/design_structures/HDL_Design.tds.xml"),
                        TestSupport::readFile(QStringLiteral(TRV_TEST_SOURCE_DIR "/../../FirmwareBase/config/session/"
                                                             "design_structures/HDL_Design.tds.xml")));
    QVERIFY(TestSupport::loadDesignParsers());
    QString errors;
    QVERIFY2(m_firmware.initialize(&errors) && m_firmware.initializeDependencies(&errors), qPrintable(errors));
    TervalonCore::DesignStructureManager::instance()->initialize();
    QSettings(XilinxTest::localSettingsPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("FirmwareDesigns/Environment/firmware_repository_path"), m_repository.path());
}

void tst_XilinxImport::init()
{
    QSettings(XilinxTest::localSettingsPath(), QSettings::IniFormat)
        .remove(QStringLiteral("Plugins/Xilinx ISE Integration/Input Dialog"));
    m_parser = new XilinxParser;
    m_answers = std::make_unique<TestSupport::ScriptedAnswers>();
}

void tst_XilinxImport::cleanup()
{
    // An import never writes over a design of its name: each test starts
    // without the designs that the tests before it saved.
    QStringList folders;
    for (IDesign* design : std::as_const(m_designs)) {
        if (design->workingFolderPath().startsWith(m_session.path()))
            folders << design->workingFolderPath();
        delete design->objectBase();
    }
    for (const QString& folder : std::as_const(folders))
        QDir(folder).removeRecursively();
    m_designs.clear();
    delete m_parser;
    m_parser = nullptr;
    m_answers.reset();
}

IDesign* tst_XilinxImport::import(const QString& path, const QString& format, int options)
{
    IDesign* design =
        m_parser->parseDesignFromFile(path, format, TervalonCore::AllDesignItems, IDesignParser::DesignParserOption(options),
                                      nullptr);
    if (design)
        m_designs << design;
    return design;
}

QString tst_XilinxImport::copyFixture(const QString& name)
{
    const QString target = m_work.filePath(QString::number(++m_counter));
    copyFolder(XilinxTest::fixture(name), target);
    return target;
}

// The headless import of a script: files relative to the working directory
// one folder above the script, libraries as categories, the entity (not the
// architecture) of "project set top" as top level, the part and the
// settings, and the design saved in the working folder the design page
// proposes.
void tst_XilinxImport::tclScriptHeadless()
{
    const QString folder = copyFixture(QStringLiteral("tcl/design"));
    const QMap<QString, QByteArray> before = XilinxTest::filesBelow(folder);
    // The groups a user chose in an earlier import: device settings only.
    QSettings(XilinxTest::localSettingsPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("Plugins/Xilinx ISE Integration/Input Dialog/property_types"), QStringLiteral("1"));
    IDesign* design = import(folder + QStringLiteral("/scripts/design.tcl"), QStringLiteral("Xilinx ISE Tcl Script"));
    QVERIFY2(design, qPrintable(m_parser->lastParseErrors().join(QLatin1Char('\n'))));
    QCOMPARE(design->designName(), QStringLiteral("design"));
    QCOMPARE(describeFiles(design),
             (QStringList{"/opt/shared/ip/fifo.vhd|work||active", "src/comms.vhd|COMMS_LIB|" + folder + "|active",
                          "src/my_top.ucf|Xilinx|" + folder + "|inactive",
                          "src/my_top.vhd|work|" + folder + "|active"}));
    DesignFile* top = design->findDesignTopLevel();
    QVERIFY(top);
    QCOMPARE(top->actualFilePath(), QDir::toNativeSeparators(folder + QStringLiteral("/src/my_top.vhd")));
    XilinxManager* manager = XilinxManager::instance();
    QCOMPARE(manager->getXilinxArchitecture(design), QStringLiteral("Virtex5"));
    QCOMPARE(manager->getXilinxDevice(design), QStringLiteral("xc5vlx50t"));
    QCOMPARE(manager->getXilinxPackage(design), QStringLiteral("ff1136"));
    QCOMPARE(manager->getXilinxSpeed(design), QStringLiteral("-1"));
    // Without the project settings group the working directory and top are
    // still read, but not added; synthesis settings are no group of the widget.
    QCOMPARE(propertyCategory(design, QStringLiteral("Working Directory")), QStringLiteral("(none)"));
    QCOMPARE(propertyCategory(design, QStringLiteral("Optimization Goal")), QStringLiteral("(none)"));
    QCOMPARE(propertyCategory(design, QStringLiteral("targetXilinxDevice")), QStringLiteral("(none)"));
    QVERIFY(QFileInfo::exists(design->designFilePath()));
    QVERIFY(!design->designFilePath().startsWith(folder));
    QCOMPARE(XilinxTest::filesBelow(folder), before);
    QVERIFY(m_parser->lastImportOptions().testFlag(IDesignParser::CreateWorkingFolder));
}

// An ISE Tcl script is read, and its files made, as long operations: the
// window names each while it lasts, and timers wait for its end.
void tst_XilinxImport::tclScriptImportTurnsTheEventLoop()
{
    const int files = 300;
    QByteArray script = "project new turns.xise\nproject set family \"Virtex5\"\n";
    for (int i = 0; i < files; ++i)
        script += "xfile add \"src/unit_" + QByteArray::number(i) + ".vhd\"\n";
    script += "project close\n";
    const QString path = m_work.writeFile(QStringLiteral("turns/turns.tcl"), script);

    IDesign* design = nullptr;
    int timeouts = -1;
    const QStringList texts =
        TestSupport::operationTexts([&] { design = import(path, QStringLiteral("Xilinx ISE Tcl Script")); }, &timeouts);
    QVERIFY2(design, qPrintable(m_parser->lastParseErrors().join(QLatin1Char('\n'))));
    QCOMPARE(describeFiles(design).size(), files);
    QVERIFY2(texts.contains(QStringLiteral("Reading ") + path), qPrintable(texts.join('\n')));
    QVERIFY2(texts.contains(QStringLiteral("Importing files")), qPrintable(texts.join('\n')));
    QCOMPARE(timeouts, 0);
}

void tst_XilinxImport::exportNamesItsWork_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("suffix");
    // What the window names while the files are written.
    QTest::addColumn<QString>("writing");
    QTest::newRow("ISE Tcl script") << "Xilinx ISE Tcl Script" << "tcl" << "Writing the files of design named";
    QTest::newRow("project script") << "Xilinx Project Script" << "prj" << "Writing the list of files";
    QTest::newRow("PlanAhead Tcl script") << "Xilinx PlanAhead Tcl Script" << "tcl"
                                          << "Writing the files of design named";
    QTest::newRow("Vivado Tcl script") << "Xilinx Vivado Tcl Script" << "tcl" << "Writing the files of design named";
}

// An export chooses and writes the design's files one by one as long
// operations: the window names each while it lasts. The whole export is one
// window, which stays from the first step to the written output rather than
// closing and opening again between the steps.
void tst_XilinxImport::exportNamesItsWork()
{
    QFETCH(QString, format);
    QFETCH(QString, suffix);
    QFETCH(QString, writing);
    QByteArray script = "project new named.xise\n";
    for (int i = 0; i < 20; ++i)
        script += "xfile add \"src/unit_" + QByteArray::number(i) + ".vhd\"\n";
    const QString folder = QStringLiteral("named_") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
    for (int i = 0; i < 20; ++i)
        m_work.writeFile(folder + QStringLiteral("/src/unit_%1.vhd").arg(i), "--");
    IDesign* design = import(m_work.writeFile(folder + QStringLiteral("/named.tcl"), script),
                             QStringLiteral("Xilinx ISE Tcl Script"));
    QVERIFY2(design, qPrintable(m_parser->lastParseErrors().join(QLatin1Char('\n'))));
    const QString out = m_work.filePath(folder + QStringLiteral("/out/named.") + suffix);
    bool written = false;
    int windows = 0;
    const QStringList texts = TestSupport::operationTexts([&] {
        // The window the operations show, counted as each is made.
        Core::LongOperation::setWindowFactory([&windows] {
            ++windows;
            return std::make_unique<CoreGui::LongOperationDialog>();
        });
        written = m_parser->parseDesignToFile(design, out, format, TervalonCore::ItemFiles,
                                              IDesignParser::DesignParserOption(0x201), nullptr);
    });
    QVERIFY2(written, qPrintable(m_parser->lastParseErrors().join(QLatin1Char('\n'))));
    QVERIFY2(texts.contains(QStringLiteral("Choosing the files to export")), qPrintable(texts.join('\n')));
    QVERIFY2(texts.contains(writing), qPrintable(texts.join('\n')));
    QCOMPARE(windows, 1);
}

// The wizard's "Import Options" page decides what this very import takes;
// its choices are stored when the wizard is accepted.
void tst_XilinxImport::tclScriptWizardChoosesWhatIsImported()
{
    const QString folder = copyFixture(QStringLiteral("tcl/design"));
    bool seen = false;
    QTimer::singleShot(0, this, [&] {
        QWizard* wizard = m_parser->iseTclImportWizard();
        // A failed check must not leave the wizard waiting.
        const auto closer = qScopeGuard([wizard] { if (wizard && wizard->isVisible()) wizard->reject(); });
        QVERIFY(wizard && wizard->isVisible());
        seen = true;
        QCOMPARE(wizard->windowTitle(), QStringLiteral("Import Xilinx ISE Tcl Script"));
        typeVendor(wizard);
        QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
        auto* files = wizard->findChild<QCheckBox*>(QStringLiteral("chkDesignFiles"));
        auto* settings = wizard->findChild<QCheckBox*>(QStringLiteral("chkImplementationOptions"));
        auto* project = wizard->findChild<QCheckBox*>(QStringLiteral("chkProjectSettings"));
        QVERIFY(files->isChecked() && settings->isChecked());
        // The part is proposed.
        QVERIFY(wizard->findChild<QCheckBox*>(QStringLiteral("chkDeviceSettings"))->isChecked());
        QVERIFY(!wizard->findChild<QCheckBox*>(QStringLiteral("chkAddBuildConfiguration"))->isVisibleTo(wizard));
        QTest::mouseClick(files, Qt::LeftButton, {}, QPoint(5, files->height() / 2));
        QTest::mouseClick(project, Qt::LeftButton, {}, QPoint(5, project->height() / 2));
        QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
    });
    IDesign* design = import(folder + QStringLiteral("/scripts/design.tcl"), QStringLiteral("Xilinx ISE Tcl Script"),
                             0x1382);
    QVERIFY(seen);
    QVERIFY(design);
    QVERIFY(design->designFiles().isEmpty());
    QCOMPARE(propertyCategory(design, QStringLiteral("Working Directory")),
             QStringLiteral("Xilinx ISE > Implementation Options > ISE Project Settings"));
    QCOMPARE(propertyCategory(design, QStringLiteral("Optimization Goal")), QStringLiteral("(none)"));
    QCOMPARE(XilinxManager::instance()->getXilinxDevice(design), QStringLiteral("xc5vlx50t"));
    QSettings settings(XilinxTest::localSettingsPath(), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("Plugins/Xilinx ISE Integration/Input Dialog/design_items")).toInt(), 2);
    QCOMPARE(settings.value(QStringLiteral("Plugins/Xilinx ISE Integration/Input Dialog/property_types")).toInt(), 3);
}

void tst_XilinxImport::tclScriptWizardCancelled()
{
    const QString folder = copyFixture(QStringLiteral("tcl/design"));
    const QString script = folder + QStringLiteral("/scripts/design.tcl");
    QVERIFY(import(script, QStringLiteral("Xilinx ISE Tcl Script")));
    const IDesignParser::DesignParserOption last = m_parser->lastImportOptions();
    QTimer::singleShot(0, this, [&] {
        QWizard* wizard = m_parser->iseTclImportWizard();
        const auto closer = qScopeGuard([wizard] { if (wizard && wizard->isVisible()) wizard->reject(); });
        QVERIFY(wizard->isVisible());
        QTest::mouseClick(wizard->button(QWizard::CancelButton), Qt::LeftButton);
    });
    QVERIFY(!import(script, QStringLiteral("Xilinx ISE Tcl Script"), 0x1382 | 0x800));
    QCOMPARE(m_parser->lastImportOptions(), last);
    QVERIFY(!QSettings(XilinxTest::localSettingsPath(), QSettings::IniFormat)
                 .contains(QStringLiteral("Plugins/Xilinx ISE Integration/Input Dialog/design_items")));
}

void tst_XilinxImport::cancelledImportIsNoFailure_data()
{
    QTest::addColumn<QString>("format");
    // "menu": the import menu's entry for the format; "open": File > Open,
    // which reads whatever file the user picks.
    QTest::addColumn<QString>("road");
    for (const char* format : {"Xilinx ISE Tcl Script", "Xilinx Project Script", "Xilinx ISE Project"}) {
        for (const char* road : {"menu", "open"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(format), QLatin1String(road))))
                << format << road;
    }
}

// The user opens an ISE script, a .prj list or an ISE project and clicks
// Cancel in its import wizard: the log says the import was cancelled, as
// information; no error is logged and the Session Log counts none, and no
// box tells of a failure.
void tst_XilinxImport::cancelledImportIsNoFailure()
{
    QFETCH(QString, format);
    QFETCH(QString, road);
    QString input;
    if (format == QLatin1String("Xilinx ISE Tcl Script"))
        input = copyFixture(QStringLiteral("tcl/design")) + QStringLiteral("/scripts/design.tcl");
    else if (format == QLatin1String("Xilinx Project Script"))
        input = copyFixture(QStringLiteral("prj/project")) + QStringLiteral("/scripts/top.prj");
    else
        input = iseProject(QStringLiteral("ISE 13.4")) + QStringLiteral("/top.xise");
    const QMap<QString, QByteArray> before = XilinxTest::filesBelow(QFileInfo(input).absolutePath());
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(m_parser));
    const auto unregister =
        qScopeGuard([this] { Core::CorvexaCoreApplication::objectManager()->removeObject(m_parser); });
    MenuReport::SessionLog session;
    const int errors_before = session.errorCount();
    QVERIFY(errors_before >= 0);
    TestSupport::LogRecorder log;
    const bool shown = TestSupport::whenModal<QWizard>(
        this, [](QWizard* wizard) { QTest::mouseClick(wizard->button(QWizard::CancelButton), Qt::LeftButton); },
        [&] {
            if (road == QLatin1String("open")) {
                QVERIFY(!TervalonCore::DesignManager::instance()->addDesignFromFile(
                    input, QString(), TervalonCore::DesignItems(255), IDesignParser::DesignParserOption(4994), nullptr,
                    true));
                return;
            }
            m_answers->answerText(input);
            if (format == QLatin1String("Xilinx ISE Tcl Script"))
                m_parser->handle_actionReadXilinxTclScript();
            else if (format == QLatin1String("Xilinx Project Script"))
                m_parser->handle_actionReadXilinxPrjScript();
            else
                m_parser->handle_actionReadXilinxIseProject();
        });
    QVERIFY(shown);
    QVERIFY(m_parser->lastParseCancelled());
    QVERIFY(TervalonCore::DesignManager::instance()->openDesignIds().isEmpty());
    const QString cancelled = QStringLiteral("The import of %1 was cancelled; no design was imported.").arg(input);
    int said = 0;
    for (const TestSupport::LogRecorder::Entry& entry : log.entries()) {
        QVERIFY2(entry.type != Logging::Logger::Error && entry.type != Logging::Logger::Fatal,
                 qPrintable(entry.message));
        if (entry.message == cancelled) {
            QCOMPARE(entry.type, Logging::Logger::Info);
            ++said;
        }
    }
    QVERIFY2(said == 1, qPrintable(log.messages().join(QLatin1Char('\n'))));
    QCOMPARE(session.errorCount(), errors_before);
    // The file dialog of the menu asked; nothing else did.
    for (const TestSupport::ScriptedAnswers::Record& record : m_answers->records())
        QVERIFY2(record.question.kind != Core::Question::Message, qPrintable(record.question.text));
    QCOMPARE(XilinxTest::filesBelow(QFileInfo(input).absolutePath()), before);
}

// Two groups on a line, quotes, "../" kept and resolved against the list's
// folder, a verilog group, a short last group; the list itself untouched.
void tst_XilinxImport::prjHeadless()
{
    const QString folder = copyFixture(QStringLiteral("prj/project"));
    const QMap<QString, QByteArray> before = XilinxTest::filesBelow(folder);
    const QString prj = folder + QStringLiteral("/scripts/top.prj");
    IDesign* design = import(prj, QStringLiteral("Xilinx Project Script"));
    QVERIFY2(design, qPrintable(m_parser->lastParseErrors().join(QLatin1Char('\n'))));
    const QString scripts = folder + QStringLiteral("/scripts");
    QCOMPARE(describeFiles(design), (QStringList{"../lib/x.vhd|COMMS|" + scripts + "|active",
                                                 "../src/top_entity.vhd|WORK|" + scripts + "|active",
                                                 "b.v|WORK|" + scripts + "|active"}));
    QVERIFY(design->findDesignTopLevel());
    QCOMPARE(design->findDesignTopLevel()->fileName(), QStringLiteral("top_entity.vhd"));
    for (DesignFile* file : design->designFiles())
        QVERIFY2(QFileInfo::exists(file->actualFilePath()), qPrintable(file->actualFilePath()));
    QVERIFY2(QFileInfo::exists(design->designFilePath()), qPrintable(design->designFilePath()));
    QCOMPARE(XilinxTest::filesBelow(folder), before);
    const QStringList log = qobject_cast<Core::Task*>(
                                m_parser->findTask(QStringLiteral("Parsing Design From .prj File"))->objectBase())
                                ->lastWarningMessages();
    QVERIFY2(log.join(QLatin1Char('\n')).contains(QStringLiteral("incomplete file group (vhdl work)")),
             qPrintable(log.join(QLatin1Char('\n'))));
}

// A library token names a folder below the firmware repository; one that
// climbs out of it is not searched.
void tst_XilinxImport::prjLibraryCannotLeaveTheRepository()
{
    const QString outside = m_work.filePath(QStringLiteral("outside"));
    QDir().mkpath(outside + QStringLiteral("/hds"));
    QDir().mkpath(m_repository.filePath(QStringLiteral("good/hds")));
    const QString relative_outside = QDir(m_repository.path()).relativeFilePath(outside);
    const QString prj = m_work.writeFile(QStringLiteral("libs/libs.prj"),
                                         ("vhdl good a.vhd\nvhdl " + relative_outside + " b.vhd\n").toUtf8());
    IDesign* design = import(prj, QStringLiteral("Xilinx Project Script"));
    QVERIFY(design);
    QStringList folders;
    for (TervalonCore::DesignFolder* folder : design->designFolders())
        folders << QDir::fromNativeSeparators(folder->actualFilePath());
    QCOMPARE(folders, QStringList{m_repository.filePath(QStringLiteral("good/hds"))});
}

// The wizard shows the list in the preprocessor; what is imported is the
// text shown there, and the user's list is never written.
void tst_XilinxImport::prjWizardKeepsTheListAsItIs()
{
    const QString folder = copyFixture(QStringLiteral("prj/project"));
    const QMap<QString, QByteArray> before = XilinxTest::filesBelow(folder);
    QTimer::singleShot(0, this, [&] {
        QWizard* wizard = m_parser->prjImportWizard();
        const auto closer = qScopeGuard([wizard] { if (wizard && wizard->isVisible()) wizard->reject(); });
        auto* editor = preprocessingPage(wizard);
        QVERIFY(editor && editor->isVisible());
        QVERIFY(editor->toPlainText().contains(QLatin1String("top_entity.vhd")));
        editor->setPlainText(QStringLiteral("vhdl work b.v\n"));
        QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
    });
    IDesign* design = import(folder + QStringLiteral("/scripts/top.prj"), QStringLiteral("Xilinx Project Script"),
                             0x1382);
    QVERIFY(design);
    QCOMPARE(describeFiles(design), QStringList{"b.v|WORK|" + folder + "/scripts|active"});
    QCOMPARE(XilinxTest::filesBelow(folder), before);
}

// A list of 200,000 files through the wizard: the window is painted while
// the list is read and while the preprocessor's view loads it, and the view
// holds the whole list.
void tst_XilinxImport::prjWizardShowsALargeListAsItLoads()
{
    QByteArray list;
    for (int i = 0; i < 200000; ++i)
        list += "vhdl work src/e" + QByteArray::number(i) + "_sim.vhd\n";
    const QString path = m_work.writeFile(QStringLiteral("large/large.prj"), list);
    int lines = 0;
    bool seen = false;
    const QStringList shown = TestSupport::operationTexts([&] {
        seen = TestSupport::whenModal<QWizard>(
            this,
            [&](QWizard* wizard) {
                const auto closer = qScopeGuard([wizard] { wizard->reject(); });
                if (CoreGui::CodeEditorWidget* editor = preprocessingPage(wizard))
                    lines = editor->codeEditor()->blockCount();
            },
            [&] { import(path, QStringLiteral("Xilinx Project Script"), 0x1382); });
    });
    QVERIFY(seen);
    QVERIFY2(shown.contains(QStringLiteral("Reading large.prj")) && shown.contains(QStringLiteral("Loading large.prj")),
             qPrintable(shown.join(QLatin1String(" | "))));
    QCOMPARE(lines, 200001);
    QCOMPARE(TestSupport::readFile(path), list);
}

// A line that stops after its library is reported, by Verify and by the
// import, and never lends the next line's file type as a file name.
void tst_XilinxImport::prjIncompleteLineIsReported()
{
    const QString folder = copyFixture(QStringLiteral("prj/project"));
    const QString top = folder + QStringLiteral("/src/top_entity.vhd");
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(m_parser));
    const auto unregister = qScopeGuard([this] { Core::CorvexaCoreApplication::objectManager()->removeObject(m_parser); });
    QString verified;
    QTimer::singleShot(0, this, [&] {
        QWizard* wizard = m_parser->prjImportWizard();
        const auto closer = qScopeGuard([wizard] { if (wizard && wizard->isVisible()) wizard->reject(); });
        auto* editor = preprocessingPage(wizard);
        QVERIFY(editor && editor->isVisible());
        editor->setPlainText(QStringLiteral("vhdl  work\nvhdl work ") + top + QLatin1Char('\n'));
        QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("btnVerifyFile")), Qt::LeftButton);
        verified = wizard->findChild<QLabel*>(QStringLiteral("labelVerifyResult"))->text();
        QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
    });
    IDesign* design = import(folder + QStringLiteral("/scripts/top.prj"), QStringLiteral("Xilinx Project Script"),
                             0x1382);
    QVERIFY(design);
    QCOMPARE(verified, QStringLiteral("<font color='green'>All files are valid.</font>"));
    QCOMPARE(describeFiles(design), QStringList{top + "|WORK||active"});
    const QStringList log = qobject_cast<Core::Task*>(
                                m_parser->findTask(QStringLiteral("Parsing Design From .prj File"))->objectBase())
                                ->lastWarningMessages();
    QVERIFY2(log.contains(QStringLiteral("Parsing: Line 1 holds an incomplete file group (vhdl work). The line is "
                                         "ignored.")),
             qPrintable(log.join(QLatin1Char('\n'))));
}

// Verify reads a copy of the list in the session folder: a relative entry,
// the form XST writes, names the file beside the list the page shows, where
// the import finds it.
void tst_XilinxImport::prjVerifyResolvesLikeTheImport()
{
    const QString folder = copyFixture(QStringLiteral("prj/project"));
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(m_parser));
    const auto unregister = qScopeGuard([this] { Core::CorvexaCoreApplication::objectManager()->removeObject(m_parser); });
    QStringList verified;
    QTimer::singleShot(0, this, [&] {
        QWizard* wizard = m_parser->prjImportWizard();
        const auto closer = qScopeGuard([wizard] { if (wizard && wizard->isVisible()) wizard->reject(); });
        auto* editor = preprocessingPage(wizard);
        QVERIFY(editor);
        auto* verify = wizard->findChild<QPushButton*>(QStringLiteral("btnVerifyFile"));
        QVERIFY(editor && editor->isVisible() && verify);
        editor->setPlainText(QStringLiteral("vhdl work \"../src/top_entity.vhd\"\n"));
        QTest::mouseClick(verify, Qt::LeftButton);
        verified << wizard->findChild<QLabel*>(QStringLiteral("labelVerifyResult"))->text();
        editor->setPlainText(QStringLiteral("vhdl work \"../src/top_entity.vhd\"\nvhdl work ../src/gone.vhd\n"));
        QTest::mouseClick(verify, Qt::LeftButton);
        verified << wizard->findChild<QLabel*>(QStringLiteral("labelVerifyResult"))->text();
        wizard->reject();
    });
    import(folder + QStringLiteral("/scripts/top.prj"), QStringLiteral("Xilinx Project Script"),
           int(TervalonCore::Interfaces::IDesignParser::DefaultOpenOptions));
    QCOMPARE(verified, (QStringList{"<font color='green'>All files are valid.</font>",
                                    "<font color='red'>Your script contains 1 file(s) that does not exist.</font>"}));
}

namespace {

// A list of count lines, each naming a file that does not exist.
QByteArray missingFilesList(int count)
{
    QByteArray list;
    list.reserve(40 * qsizetype(count));
    for (int i = 0; i < count; ++i)
        list += "vhdl work src/missing" + QByteArray::number(i) + "_sim.vhd\n";
    return list;
}

} // namespace

// Verify of a list of many names takes a while: the long-operation window
// names the list the page shows, never the copy in the session folder that
// is verified in its place, offers Stop all along, and its Stop ends the
// verifying with nothing marked and says so; the page verifies again after
// it.
void tst_XilinxImport::prjVerifyOfManyNamesCanBeStopped()
{
    const QString path = m_work.writeFile(QStringLiteral("verified/verified.prj"), missingFilesList(100000));
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(m_parser));
    const auto unregister = qScopeGuard([this] { Core::CorvexaCoreApplication::objectManager()->removeObject(m_parser); });
    QStringList texts;
    QStringList withoutStop;
    bool clicked = false;
    QString stopped;
    QStringList marked{QStringLiteral("(not verified)")};
    QString again;
    QTimer::singleShot(0, this, [&] {
        QWizard* wizard = m_parser->prjImportWizard();
        const auto closer = qScopeGuard([wizard] { if (wizard && wizard->isVisible()) wizard->reject(); });
        CoreGui::CodeEditorWidget* editor = preprocessingPage(wizard);
        auto* verify = wizard ? wizard->findChild<QPushButton*>(QStringLiteral("btnVerifyFile")) : nullptr;
        QVERIFY(editor && verify);
        TestSupport::ShownLongOperations shown;
        TestSupport::EventLoopTurns turns;
        turns.onTurn = [&](int turn) {
            auto* window = qobject_cast<CoreGui::LongOperationDialog*>(QApplication::activeModalWidget());
            if (!window || clicked)
                return;
            const QString text = TestSupport::operationText(window);
            if (!texts.contains(text))
                texts << text;
            auto* stop = window->findChild<QPushButton*>(QStringLiteral("btnStop"));
            if (!stop || !stop->isVisible() || !stop->isEnabled()) {
                if (!withoutStop.contains(text))
                    withoutStop << text;
                return;
            }
            // Well into the work: past the reading of the list.
            if (turn >= 200 && text != QLatin1String("Reading verified.prj")) {
                clicked = true;
                QTest::mouseClick(stop, Qt::LeftButton);
            }
        };
        turns.start();
        QTest::mouseClick(verify, Qt::LeftButton);
        turns.stop();
        stopped = wizard->findChild<QLabel*>(QStringLiteral("labelVerifyResult"))->text();
        marked = editor->highlightedWords();
        editor->setPlainText(QStringLiteral("vhdl work src/gone.vhd\n"));
        QTest::mouseClick(verify, Qt::LeftButton);
        again = wizard->findChild<QLabel*>(QStringLiteral("labelVerifyResult"))->text();
    });
    QVERIFY(!import(path, QStringLiteral("Xilinx Project Script"),
                    int(TervalonCore::Interfaces::IDesignParser::DefaultOpenOptions)));
    QVERIFY2(clicked, qPrintable(texts.join(QLatin1String(" | "))));
    QVERIFY2(texts.contains(QStringLiteral("Verifying verified.prj"))
                 && texts.contains(QStringLiteral("Reading verified.prj")),
             qPrintable(texts.join(QLatin1String(" | "))));
    for (const QString& text : std::as_const(texts))
        QVERIFY2(!text.contains(QLatin1String("Preview")), qPrintable(text));
    QVERIFY2(withoutStop.isEmpty(), qPrintable(withoutStop.join(QLatin1String(" | "))));
    QCOMPARE(stopped, QStringLiteral("<font color='red'>The verification was stopped: nothing was marked.</font>"));
    QCOMPARE(marked, QStringList());
    QCOMPARE(again, QStringLiteral("<font color='red'>Your script contains 1 file(s) that does not exist.</font>"));
    QCOMPARE(TestSupport::readFile(path), missingFilesList(100000));
}

// A list of many names verified, then the wizard cancelled: what the
// verifying and the list held goes back to the system, and the program is
// about as large as before the wizard showed.
void tst_XilinxImport::prjWizardCancelledGivesBackItsMemory()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer's allocator keeps freed memory in its quarantine: none goes back to the system.");
#endif
    const QString path = m_work.writeFile(QStringLiteral("memory/memory.prj"), missingFilesList(50000));
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(m_parser));
    const auto unregister = qScopeGuard([this] { Core::CorvexaCoreApplication::objectManager()->removeObject(m_parser); });
    // The wizard itself, its pages and the page's editor are made once and
    // kept for the next import: a first import on a short list makes them.
    const QString small = m_work.writeFile(QStringLiteral("memory/small.prj"), missingFilesList(1));
    TestSupport::whenModal<QWizard>(this, [](QWizard* wizard) { wizard->reject(); },
                                    [&] { import(small, QStringLiteral("Xilinx Project Script"), 0x1382); });
    // What the tests before freed is handed back first.
    malloc_trim(0);
    const qint64 before = TestSupport::processStatusKb("VmRSS:");
    TestSupport::resetPeakMemory();
    QString verified;
    QTimer::singleShot(0, this, [&] {
        QWizard* wizard = m_parser->prjImportWizard();
        const auto closer = qScopeGuard([wizard] { if (wizard && wizard->isVisible()) wizard->reject(); });
        CoreGui::CodeEditorWidget* editor = preprocessingPage(wizard);
        auto* verify = wizard ? wizard->findChild<QPushButton*>(QStringLiteral("btnVerifyFile")) : nullptr;
        QVERIFY(editor && verify);
        QTest::mouseClick(verify, Qt::LeftButton);
        verified = wizard->findChild<QLabel*>(QStringLiteral("labelVerifyResult"))->text();
    });
    QVERIFY(!import(path, QStringLiteral("Xilinx Project Script"),
                    int(TervalonCore::Interfaces::IDesignParser::DefaultOpenOptions)));
    const qint64 peak = TestSupport::peakMemoryKb();
    const qint64 after = TestSupport::processStatusKb("VmRSS:");
    QCOMPARE(verified, QStringLiteral("<font color='red'>Your script contains 50000 file(s) that does not exist.</font>"));
    if (before <= 0 || peak <= before)
        QSKIP("The system tells nothing of the process's memory.");
    // Judged by what the work took here: at most a third of it stays (the
    // wizard's log, what the system's allocator cannot hand back).
    QVERIFY2(after - before < (peak - before) / 3,
             qPrintable(QStringLiteral("%1 kB before the wizard, %2 kB at the peak, %3 kB once it was cancelled")
                            .arg(before)
                            .arg(peak)
                            .arg(after)));
}

// Finish on the wizard of a list of many lines: the import that follows,
// from the list's reading to the design made, keeps the window painted, no
// turn of the event loop held by work without a long operation's step.
void tst_XilinxImport::prjFinishOfALargeListKeepsTheWindowPainted()
{
    const QString path = m_work.writeFile(QStringLiteral("finished/finished.prj"), missingFilesList(200000));
    CoreGui::LongOperationDialog::install();
    const auto restore = qScopeGuard([] {
        Core::LongOperation::setWindowFactory({});
        TestSupport::restoreEventLoopWatch();
    });
    bool finished = false;
    bool watched = false;
    IDesign* design = nullptr;
    const bool seen = TestSupport::whenModal<QWizard>(
        this,
        [&](QWizard* wizard) {
            const auto closer = qScopeGuard([wizard] { if (wizard->isVisible()) wizard->reject(); });
            QVERIFY(preprocessingPage(wizard));
            // What the wizard's making and the list's loading held before is
            // not the Finish's.
            watched = Core::EventLoopWatch::start(QString(), 180 * TestSupport::slowdown());
            Core::EventLoopWatch::takeReports();
            QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
            finished = true;
        },
        [&] { design = import(path, QStringLiteral("Xilinx Project Script"), 0x1382); });
    const QStringList reports = Core::EventLoopWatch::takeReports();
    QVERIFY(seen && finished);
    QVERIFY(design);
    QCOMPARE(design->designFiles().size(), 200000);
    // A turn the main thread spent working, not one it waited for a
    // processor while the machine was busy.
    const QStringList held = TestSupport::workingHeldTurns(reports);
    QVERIFY2(held.isEmpty(), qPrintable(held.join(QLatin1Char('\n'))));
    if (!watched)
        qWarning("This build carries no watch over the event loop: the turns were not looked at.");
}

void tst_XilinxImport::prjStopBeforeTheWizard_data()
{
    // The window whose Stop is clicked, named after the list.
    QTest::addColumn<QString>("window");
    QTest::newRow("reading the list") << "Reading %1";
    QTest::newRow("loading the list into the page") << "Loading %1";
}

// Import Xilinx Project Script from the menu with a list of many lines: the
// windows of the list's reading and of its loading into the wizard's page
// offer Stop from their first moment. Stop ends the import before the
// wizard shows, with nothing imported and said so, the window answering
// throughout; the next import shows its list whole.
void tst_XilinxImport::prjStopBeforeTheWizard()
{
    QFETCH(QString, window);
    const QByteArray list = missingFilesList(300000);
    const QString path = m_work.writeFile(QStringLiteral("before/before%1.prj").arg(++m_counter), list);
    const QString stop_in = window.arg(QFileInfo(path).fileName());
    TestSupport::StopInTheWindow stop(1, [&stop_in](const QString& text) { return text == stop_in; });
    bool wizard_seen = false;
    bool watched = false;
    QStringList reports;
    {
        const TestSupport::ShownLongOperations shown;
        const auto restore = qScopeGuard([] { TestSupport::restoreEventLoopWatch(); });
        watched = Core::EventLoopWatch::start(QString(), 180 * TestSupport::slowdown());
        Core::EventLoopWatch::takeReports();
        stop.start();
        wizard_seen = TestSupport::whenModal<QWizard>(
            this, [](QWizard* wizard) { wizard->reject(); },
            [&] {
                m_answers->answerText(path);
                m_parser->handle_actionReadXilinxPrjScript();
            });
        stop.stop();
        reports = Core::EventLoopWatch::takeReports();
    }
    QVERIFY2(stop.clicked(), qPrintable(stop.texts().join(QLatin1String(" | "))));
    QVERIFY(!wizard_seen);
    QVERIFY(TervalonCore::DesignManager::instance()->openDesignIds().isEmpty());
    const QString said = QStringLiteral("The import of %1 was stopped; nothing was imported.").arg(path);
    QCOMPARE(m_parser->lastParseErrors(), QStringList{said});
    QStringList messages;
    for (const TestSupport::ScriptedAnswers::Record& record : m_answers->records()) {
        if (record.question.kind == Core::Question::Message)
            messages << record.question.text + QLatin1Char(' ') + record.question.informativeText;
    }
    QCOMPARE(messages, QStringList{QStringLiteral("No design was imported from %1. ").arg(path) + said});
    const QStringList held = TestSupport::workingHeldTurns(reports);
    QVERIFY2(held.isEmpty(), qPrintable(held.join(QLatin1Char('\n'))));
    if (!watched)
        qWarning("This build carries no watch over the event loop: the turns were not looked at.");
    QCOMPARE(TestSupport::readFile(path), list);

    // The wizard after the Stop: the next list shows whole.
    const QString next = m_work.writeFile(QStringLiteral("before/next%1.prj").arg(m_counter), missingFilesList(3));
    QString page_text;
    QVERIFY(TestSupport::whenModal<QWizard>(
        this,
        [&](QWizard* wizard) {
            const auto closer = qScopeGuard([wizard] { wizard->reject(); });
            if (CoreGui::CodeEditorWidget* editor = preprocessingPage(wizard))
                page_text = editor->toPlainText();
        },
        [&] { import(next, QStringLiteral("Xilinx Project Script"), 0x1382); }));
    QCOMPARE(page_text.toUtf8(), missingFilesList(3));
}

void tst_XilinxImport::prjStopAfterTheWizard_data()
{
    // The window whose Stop is clicked (%1 names the list), at the turn-th
    // turn at which it offers Stop once the window named after has shown
    // (none, when empty).
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("turn");
    const QString added = QStringLiteral("Adding 50000 file(s) to design");
    QTest::newRow("at once") << "Importing %1" << QString() << 1;
    QTest::newRow("as its files go into the design") << "Importing files" << added << 1;
    QTest::newRow("among its files in the design") << "Importing files" << added << 50;
}

// Import Xilinx Project Script from the menu with a list of 50,000 lines,
// Finish clicked on the wizard: the import that follows runs in the
// long-operation window, whose Stop ends it with nothing imported and said
// so, the window answering throughout, also while the half-built design
// goes; no design is open, the user's file beside the folder made for it
// stays, and the next import through the wizard makes its design.
void tst_XilinxImport::prjStopAfterTheWizard()
{
    QFETCH(QString, window);
    QFETCH(QString, after);
    QFETCH(int, turn);
    // The menu's import opens its design, which no later test takes.
    const auto close = qScopeGuard([] {
        TervalonCore::DesignManager* designs = TervalonCore::DesignManager::instance();
        for (const QString& id : designs->openDesignIds())
            designs->closeOpenDesign(id);
    });
    const QByteArray list = missingFilesList(50000);
    const QString path = m_work.writeFile(QStringLiteral("after/after%1.prj").arg(++m_counter), list);
    const QString target = m_work.filePath(QStringLiteral("aftertargets%1").arg(m_counter));
    m_work.writeFile(QFileInfo(target).fileName() + QStringLiteral("/notes.txt"), "the user's\n");
    const QStringList before = TestSupport::treeListing(target);
    const auto finish = [](QWizard* wizard, const QString& folder) {
        typeVendor(wizard);
        auto* edit = wizard->findChild<QLineEdit*>(QStringLiteral("workingFolderPathEdit"));
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, folder);
        QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
        QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
    };
    const QString stop_in = window.arg(QFileInfo(path).fileName());
    bool after_seen = after.isEmpty();
    TestSupport::StopInTheWindow stop(turn, [&](const QString& text) {
        after_seen = after_seen || text.startsWith(after);
        return after_seen && text == stop_in;
    });
    bool watched = false;
    QStringList reports;
    {
        const TestSupport::ShownLongOperations shown;
        const auto restore = qScopeGuard([] { TestSupport::restoreEventLoopWatch(); });
        QVERIFY(TestSupport::whenModal<QWizard>(
            this,
            [&](QWizard* wizard) {
                watched = Core::EventLoopWatch::start(QString(), 180 * TestSupport::slowdown());
                Core::EventLoopWatch::takeReports();
                stop.start();
                finish(wizard, target + QStringLiteral("/made/work"));
            },
            [&] {
                m_answers->answerText(path);
                m_parser->handle_actionReadXilinxPrjScript();
            }));
        stop.stop();
        reports = Core::EventLoopWatch::takeReports();
    }
    QVERIFY2(stop.clicked(), qPrintable(stop.texts().join(QLatin1String(" | "))));
    QVERIFY(TervalonCore::DesignManager::instance()->openDesignIds().isEmpty());
    const QString said = QStringLiteral("The import of %1 was stopped; nothing was imported.").arg(path);
    QCOMPARE(m_parser->lastParseErrors(), QStringList{said});
    QStringList messages;
    for (const TestSupport::ScriptedAnswers::Record& record : m_answers->records()) {
        if (record.question.kind == Core::Question::Message)
            messages << record.question.text + QLatin1Char(' ') + record.question.informativeText;
    }
    QCOMPARE(messages, QStringList{QStringLiteral("No design was imported from %1. ").arg(path) + said});
    const QStringList held = TestSupport::workingHeldTurns(reports);
    QVERIFY2(held.isEmpty(), qPrintable(held.join(QLatin1Char('\n'))));
    if (!watched)
        qWarning("This build carries no watch over the event loop: the turns were not looked at.");
    QCOMPARE(TestSupport::treeListing(target), before);
    QCOMPARE(TestSupport::readFile(path), list);

    // The next import through the wizard makes its design.
    const QString next = m_work.writeFile(QStringLiteral("after/next%1.prj").arg(m_counter), missingFilesList(3));
    QVERIFY(TestSupport::whenModal<QWizard>(
        this, [&](QWizard* wizard) { finish(wizard, target + QStringLiteral("/next")); },
        [&] {
            m_answers->answerText(next);
            m_parser->handle_actionReadXilinxPrjScript();
        }));
    QCOMPARE(TervalonCore::DesignManager::instance()->openDesignIds().size(), 1);
}

// "Automatic replacement" ticked on the preprocessing page: each target
// chosen with the keyboard turns the previous target's match string into its
// own in the list shown ("_SIM", then "_syn_virtex5", then
// "_syn_spartan6"), and the import takes the list as shown; the other
// architectures of the file come in beside it, inactive.
void tst_XilinxImport::prjAutomaticReplacement()
{
    QSettings(XilinxTest::localSettingsPath(), QSettings::IniFormat)
        .remove(QStringLiteral("Plugins/FirmwareManagement/Prj Preprocessor"));
    const QString folder = m_work.filePath(QStringLiteral("architectures%1").arg(++m_counter));
    for (const char* name : {"top_SIM.vhd", "top_syn_virtex5.vhd", "top_syn_spartan6.vhd"})
        m_work.writeFile(QFileInfo(folder).fileName() + QStringLiteral("/src/") + QLatin1String(name), "--\n");
    const QString prj = m_work.writeFile(QFileInfo(folder).fileName() + QStringLiteral("/scripts/top.prj"),
                                         "vhdl work ../src/top_SIM.vhd\n");
    QStringList shown;
    QTimer::singleShot(0, this, [&] {
        QWizard* wizard = m_parser->prjImportWizard();
        const auto closer = qScopeGuard([wizard] { if (wizard && wizard->isVisible()) wizard->reject(); });
        auto* editor = preprocessingPage(wizard);
        QVERIFY(editor);
        auto* automatic = wizard->findChild<QCheckBox*>(QStringLiteral("chkTrackSelectedDevice"));
        auto* targets = wizard->findChild<QComboBox*>(QStringLiteral("comboArchitectures"));
        QVERIFY(editor && editor->isVisible() && automatic && targets);
        QVERIFY(!automatic->isChecked());
        QTest::mouseClick(automatic, Qt::LeftButton, {}, QPoint(6, automatic->height() / 2));
        QVERIFY(automatic->isChecked());
        for (const QString& target : {QStringLiteral("virtex5"), QStringLiteral("spartan6")}) {
            QTest::qWait(QApplication::keyboardInputInterval() + 50);
            targets->setFocus();
            QTest::keyClicks(targets, target);
            QCOMPARE(targets->currentText(), target);
            shown << editor->toPlainText();
        }
        QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
    });
    IDesign* design = import(prj, QStringLiteral("Xilinx Project Script"), 0x1382);
    QCOMPARE(shown, (QStringList{"vhdl work ../src/top_syn_virtex5.vhd\n", "vhdl work ../src/top_syn_spartan6.vhd\n"}));
    QVERIFY(design);
    QCOMPARE(describeFiles(design),
             (QStringList{"../src/top_syn_spartan6.vhd|WORK|" + folder + "/scripts|active",
                          folder + "/src/top_SIM.vhd|WORK||inactive",
                          folder + "/src/top_syn_virtex5.vhd|WORK||inactive"}));
    QVERIFY(TestSupport::readFile(prj) == "vhdl work ../src/top_SIM.vhd\n");
}

// A name whose design file is already in the proposed folder: the design
// page says so before Next and that the design stays as it is, offering no
// merge; "Choose Another Name or Folder" puts the user in the name, and the
// design is imported under the new name beside the old one, untouched.
void tst_XilinxImport::prjWizardSaysTheDesignExists()
{
    const QString folder = copyFixture(QStringLiteral("prj/project"));
    QString existing;
    QString said;
    bool mergeOffered = true;
    bool renamed = false;
    QTimer::singleShot(0, this, [&] {
        QWizard* wizard = m_parser->prjImportWizard();
        const auto closer = qScopeGuard([wizard] { if (wizard && wizard->isVisible()) wizard->reject(); });
        QVERIFY(wizard && wizard->isVisible());
        typeVendor(wizard);
        auto* name = wizard->findChild<QLineEdit*>(QStringLiteral("nameEdit"));
        const QString path = wizard->findChild<QLineEdit*>(QStringLiteral("workingFolderPathEdit"))->text();
        existing = QDir(path).filePath(name->text() + QStringLiteral(".tvd.xml"));
        QVERIFY(QDir().mkpath(path));
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the design that was there\n");
        file.close();
        QTest::mouseClick(wizard->findChild<QToolButton*>(QStringLiteral("refreshWorkingFolderButton")), Qt::LeftButton);
        auto* notice = wizard->findChild<QLabel*>(QStringLiteral("existingDesignLabel"));
        said = notice->isVisible() ? notice->text() : QString();
        mergeOffered = wizard->findChild<QWidget*>(QStringLiteral("existingFolderRow"))->isVisible();
        QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("chooseAnotherNameButton")), Qt::LeftButton);
        QVERIFY(!name->text().isEmpty() && name->selectedText() == name->text());
        QTest::keyClicks(name, QStringLiteral("renamed"));
        renamed = !notice->isVisible();
        QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
        QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
    });
    IDesign* design = import(folder + QStringLiteral("/scripts/top.prj"), QStringLiteral("Xilinx Project Script"),
                             0x1382);
    QVERIFY2(said.contains(QStringLiteral("already exists in this folder")) && said.contains(QStringLiteral("It will be left as it is")),
             qPrintable(said));
    QVERIFY(!mergeOffered);
    QVERIFY(renamed);
    QVERIFY(design);
    QCOMPARE(design->designName(), QStringLiteral("renamed"));
    QCOMPARE(TestSupport::readFile(existing), QByteArray("the design that was there\n"));
}

void tst_XilinxImport::dispatchRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("reason");
    const QString rename = QStringLiteral("Rename the file");
    QTest::newRow("complete suffix") << "design.rev.tcl" << "Xilinx ISE Tcl Script" << rename;
    QTest::newRow("no name before the dot") << "..prj" << "Xilinx Project Script" << rename;
    QTest::newRow("revision in the name") << "top.rev1.prj" << "Xilinx Project Script" << rename;
    QTest::newRow("format of another suffix") << "top.tcl" << "Xilinx ISE Project" << "is not a";
    QTest::newRow("unknown format") << "top.prj" << "Xilinx Vivado Project" << "is not a";
}

void tst_XilinxImport::dispatchRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, format);
    const QString path = m_work.writeFile(QStringLiteral("refusals/") + name, "xfile add \"a.vhd\"\n");
    QFETCH(QString, reason);
    QVERIFY(!import(path, format));
    const QString errors = m_parser->lastParseErrors().join(QLatin1Char(' '));
    QVERIFY2(errors.contains(path) && errors.contains(reason), qPrintable(errors));
    QVERIFY(!m_parser->parseDesignFromFile(QString(), format, TervalonCore::AllDesignItems,
                                           IDesignParser::DesignParserOption(0x1383), nullptr));
}

// Garbage in any of the formats fails with a message that names the file;
// the input stays byte for byte as it was and nothing appears beside it.
void tst_XilinxImport::malformedInputs_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("format");
    QTest::newRow("tcl") << "tcl" << "Xilinx ISE Tcl Script";
    QTest::newRow("prj") << "prj" << "Xilinx Project Script";
    QTest::newRow("xise") << "xise" << "Xilinx ISE Project";
}

void tst_XilinxImport::malformedInputs()
{
    QFETCH(QString, suffix);
    QFETCH(QString, format);
    const QString folder = m_work.filePath(QStringLiteral("garbage_") + suffix);
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/garbage.") + suffix;
    QVERIFY(QFile::copy(XilinxTest::fixture(QStringLiteral("garbage.bin")), path));
    m_work.writeFile(QStringLiteral("garbage_") + suffix + QStringLiteral("/neighbour.txt"), "keep me");
    const QMap<QString, QByteArray> before = XilinxTest::filesBelow(folder);
    QVERIFY(!import(path, format));
    QVERIFY2(m_parser->lastParseErrors().join(QLatin1Char(' ')).contains(path),
             qPrintable(m_parser->lastParseErrors().join(QLatin1Char(' '))));
    QCOMPARE(XilinxTest::filesBelow(folder), before);
}

// How a list's text becomes files: white space of any kind separates,
// double quotes keep blanks, a list not valid as UTF-8 is Latin-1; a list
// that names nothing or holds a NUL byte gives no design and says why.
void tst_XilinxImport::prjText_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("warning");
    const QString none;
    QTest::newRow("quoted path with a blank")
        << QByteArray("vhdl work \"../src/my file.vhd\"\n") << QStringList{"../src/my file.vhd|WORK"} << none << none;
    QTest::newRow("tab separated") << QByteArray("vhdl\twork\ta.vhd\r\nverilog\tio\tb.v\r\n")
                                   << QStringList{"a.vhd|WORK", "b.v|IO"} << none << none;
    QTest::newRow("Latin-1") << QByteArray("vhdl work caf\xe9.vhd\n") << QStringList{QString::fromUtf8("café.vhd|WORK")}
                             << none << none;
    QTest::newRow("UTF-8") << QByteArray("vhdl work caf\xc3\xa9.vhd\n") << QStringList{QString::fromUtf8("café.vhd|WORK")}
                           << none << none;
    // Each name is read as what it is, whatever the other lines are.
    QTest::newRow("Latin-1 and UTF-8 lines")
        << QByteArray("vhdl work caf\xe9.vhd\nvhdl work \xc3\xbc" "ber.vhd\n")
        << QStringList{QString::fromUtf8("café.vhd|WORK"), QString::fromUtf8("über.vhd|WORK")} << none << none;
    // A library is unquoted as a file is.
    QTest::newRow("quoted library") << QByteArray("vhdl \"l}ib\" \"../src/a.vhd\"\n")
                                    << QStringList{"../src/a.vhd|L}IB"} << none << none;
    // The older form without a file type is VHDL; "#" starts a comment.
    QTest::newRow("older form and comments")
        << QByteArray("## generated list\nwork a.vhd\n# vhdl work skipped.vhd\nvhdl lib b.vhd # trailing words\n")
        << QStringList{"a.vhd|WORK", "b.vhd|LIB"} << none << none;
    QTest::newRow("word longer than any path")
        << QByteArray("vhdl work a.vhd\nvhdl work " + QByteArray(4097, 'x') + "\n") << QStringList{"a.vhd|WORK"}
        << none << "Parsing: Line 2 holds a word of 4097 characters, longer than any path can be (4096).";
    QTest::newRow("quote not closed") << QByteArray("vhdl work \"my file.vhd\nvhdl work c.vhd\n")
                                      << QStringList{"c.vhd|WORK"} << none
                                      << "Parsing: Line 1 has a double quote that is not closed";
    QTest::newRow("NUL byte") << QByteArray("vhdl work a.vhd\n\0vhdl work b.vhd\n", 33) << QStringList()
                              << "holds a NUL byte (at byte 16)" << none;
    QTest::newRow("empty") << QByteArray() << QStringList() << "is empty" << none;
    QTest::newRow("blanks") << QByteArray("  \n\t\n") << QStringList() << "is empty" << none;
    QTest::newRow("only comments") << QByteArray("# a comment\n") << QStringList() << "is empty" << none;
    QTest::newRow("no file group") << QByteArray("sv work a.sv\n") << QStringList() << "names no file" << none;
}

void tst_XilinxImport::prjText()
{
    QFETCH(QByteArray, list);
    QFETCH(QStringList, files);
    QFETCH(QString, error);
    ++m_counter;
    const QString prj = m_work.writeFile(QStringLiteral("text%1/list%1.prj").arg(m_counter), list);
    IDesign* design = import(prj, QStringLiteral("Xilinx Project Script"));
    const QString errors = m_parser->lastParseErrors().join(QLatin1Char(' '));
    if (!error.isEmpty()) {
        QVERIFY(!design);
        QVERIFY2(errors.contains(error) && errors.contains(prj), qPrintable(errors));
        return;
    }
    QVERIFY2(design, qPrintable(errors));
    QStringList found;
    for (DesignFile* file : design->designFiles())
        found << file->filePath() + QLatin1Char('|') + file->getCategory().toString();
    found.sort();
    QCOMPARE(found, files);
    // What the reader could not take is said; nothing else.
    QFETCH(QString, warning);
    QStringList parsing;
    for (const QString& message : taskWarnings(m_parser, QStringLiteral("Parsing Design From .prj File"))) {
        if (message.startsWith(QLatin1String("Parsing:")))
            parsing << message;
    }
    if (warning.isEmpty())
        QVERIFY2(parsing.isEmpty(), qPrintable(parsing.join(QLatin1Char('\n'))));
    else
        QVERIFY2(parsing.size() == 1 && parsing.first().startsWith(warning), qPrintable(parsing.join(QLatin1Char('\n'))));
}

// However much a list holds that it cannot take, what it says of it stays
// short: groups of unknown types and files that are not there are named up
// to a number and then counted, and a line is quoted by its start.
void tst_XilinxImport::prjMessagesStayFew()
{
    QByteArray list = "vhdl work a.vhd\n" + QByteArray("sv work x.sv\n").repeated(150);
    list += "vhdl work" + QByteArray(" b.vhd").repeated(10001) + "\n";
    for (int i = 0; i < 150; ++i)
        list += "vhdl work gone_" + QByteArray::number(i) + ".vhd\n";
    const QString prj = m_work.writeFile(QStringLiteral("few/few.prj"), list);
    IDesign* design = import(prj, QStringLiteral("Xilinx Project Script"));
    QVERIFY2(design, qPrintable(m_parser->lastParseErrors().join(QLatin1Char('\n'))));
    const QStringList warnings = taskWarnings(m_parser, QStringLiteral("Parsing Design From .prj File"));
    QCOMPARE(warnings.filter(QStringLiteral("Parsing: Found unrecognized file type (sv)")).size(), 100);
    QVERIFY2(warnings.contains(QStringLiteral("Parsing: 50 further groups of unrecognized file types were ignored.")),
             qPrintable(warnings.join(QLatin1Char('\n'))));
    const QStringList incomplete = warnings.filter(QStringLiteral("Parsing: Line 152 holds an incomplete file group"));
    QCOMPARE(incomplete.size(), 1);
    QVERIFY2(incomplete.first().size() < 400, qPrintable(incomplete.first().left(400)));
    // a.vhd and the 150 files after it are all in the design; 100 are named.
    QCOMPARE(design->designFiles().size(), 151);
    QCOMPARE(warnings.filter(QStringLiteral("that the input names does not exist")).size(), 100);
    QVERIFY2(warnings.contains(QStringLiteral("Warning: 51 further files that the input names are missing or cannot be "
                                              "read. They are in the design.")),
             qPrintable(warnings.filter(QStringLiteral("further")).join(QLatin1Char('\n'))));
}

// A file the list names that is not there is imported and named: one that
// does not exist, one below a folder that cannot be read, and a Windows path,
// which stays as written instead of being joined onto the list's folder.
void tst_XilinxImport::prjNamesFilesItCannotFind()
{
    const QString folder = m_work.filePath(QStringLiteral("cannotfind"));
    m_work.writeFile(QStringLiteral("cannotfind/src/here.vhd"), "--");
    const QString inside = m_work.writeFile(QStringLiteral("cannotfind/locked/inside.vhd"), "--");
    const QString prj = m_work.writeFile(QStringLiteral("cannotfind/scripts/names.prj"),
                                         "vhdl work ../src/here.vhd\nvhdl work ../src/gone.vhd\n"
                                         "verilog work E:/xilinx/glbl.v\nvhdl work ../locked/inside.vhd\n");
    const QByteArray locked = QFile::encodeName(folder + QStringLiteral("/locked"));
    QCOMPARE(::chmod(locked.constData(), 0), 0);
    const auto unlock = qScopeGuard([&] { ::chmod(locked.constData(), 0700); });
    // A user who reads every folder anyway sees the file.
    const bool folders_bite = !QFileInfo::exists(inside);
    IDesign* design = import(prj, QStringLiteral("Xilinx Project Script"));
    QVERIFY2(design, qPrintable(m_parser->lastParseErrors().join(QLatin1Char('\n'))));
    QCOMPARE(describeActualFiles(design, folder),
             (QStringList{"E:/xilinx/glbl.v|WORK", "F/locked/inside.vhd|WORK", "F/src/gone.vhd|WORK",
                          "F/src/here.vhd|WORK"}));
    const QStringList warnings = taskWarnings(m_parser, QStringLiteral("Parsing Design From .prj File"));
    const QString all = warnings.join(QLatin1Char('\n'));
    QVERIFY2(warnings.contains(QStringLiteral("Warning: The file %1/src/gone.vhd that the input names does not exist. "
                                              "It is in the design and shown as missing.")
                                   .arg(folder)),
             qPrintable(all));
    QVERIFY2(warnings.contains(QStringLiteral("Warning: The file E:/xilinx/glbl.v that the input names is an absolute "
                                              "Windows path: it does not exist on this machine. It is in the design "
                                              "and shown as missing.")),
             qPrintable(all));
    if (folders_bite)
        QVERIFY2(all.contains(QStringLiteral("Warning: The file %1 that the input names is below the folder %2/locked, "
                                             "which cannot be read")
                                  .arg(inside, folder)),
                 qPrintable(all));
    QVERIFY2(!all.contains(QLatin1String("here.vhd")), qPrintable(all));
    // The answer of the import names them too.
    const QStringList notes = m_parser->lastParseNotes();
    for (const QString& warning : warnings.filter(QRegularExpression(QStringLiteral("^Warning: The file "))))
        QVERIFY2(notes.contains(warning.mid(9)), qPrintable(notes.join(QLatin1Char('\n'))));
}

// A folder that the list names as a file, and a file that cannot be read,
// are taken as the list says and named, as a file that is not there is.
void tst_XilinxImport::prjNamesFoldersAndUnreadableFiles()
{
    const QString folder = m_work.filePath(QStringLiteral("noread"));
    m_work.writeFile(QStringLiteral("noread/src/here.vhd"), "--");
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/src/adir.vhd")));
    const QString secret = m_work.writeFile(QStringLiteral("noread/src/secret.vhd"), "--");
    QVERIFY(QFile::setPermissions(secret, QFileDevice::Permissions()));
    const QString prj = m_work.writeFile(QStringLiteral("noread/scripts/names.prj"),
                                         "vhdl work ../src/here.vhd\nvhdl work ../src/adir.vhd\n"
                                         "vhdl work ../src/secret.vhd\n");
    IDesign* design = nullptr;
    bool files_bite = false;
    {
        const TestSupport::PermissionsHold hold;
        files_bite = !QFile(secret).open(QIODevice::ReadOnly);
        design = import(prj, QStringLiteral("Xilinx Project Script"));
    }
    QVERIFY2(design, qPrintable(m_parser->lastParseErrors().join(QLatin1Char('\n'))));
    QCOMPARE(describeActualFiles(design, folder),
             (QStringList{"F/src/adir.vhd|WORK", "F/src/here.vhd|WORK", "F/src/secret.vhd|WORK"}));
    const QStringList notes = m_parser->lastParseNotes();
    QVERIFY2(notes.contains(QStringLiteral("The file %1/src/adir.vhd that the input names is a folder: no source can "
                                           "be read from it. It is in the design.")
                                .arg(folder)),
             qPrintable(notes.join(QLatin1Char('\n'))));
    if (files_bite)
        QVERIFY2(notes.contains(QStringLiteral("The file %1 that the input names cannot be read (Permission denied). "
                                               "It is in the design.")
                                    .arg(secret)),
                 qPrintable(notes.join(QLatin1Char('\n'))));
    else
        qInfo("This process reads files whatever their permissions: the unreadable file is not tried.");
    const QString all = notes.join(QLatin1Char('\n'));
    QVERIFY2(!all.contains(QLatin1String("here.vhd")), qPrintable(all));
}

// The system stays at the root where a path climbs above it: the design
// keeps the path of the file the system reads, not a path through "/..".
void tst_XilinxImport::prjPathsAboveTheRootAreCleaned()
{
    const QString folder = m_work.filePath(QStringLiteral("above"));
    const QString prj = m_work.writeFile(QStringLiteral("above/list.prj"),
                                         "vhdl work " + QByteArray("../").repeated(64) + "opt/up.vhd\n"
                                         "vhdl work /../../opt/absolute.vhd\nvhdl work src/../here.vhd\n");
    IDesign* design = import(prj, QStringLiteral("Xilinx Project Script"));
    QVERIFY2(design, qPrintable(m_parser->lastParseErrors().join(QLatin1Char('\n'))));
    QCOMPARE(describeActualFiles(design, folder),
             (QStringList{"/opt/absolute.vhd|WORK", "/opt/up.vhd|WORK", "F/here.vhd|WORK"}));
    // A relative path stays relative to the list.
    for (DesignFile* file : design->designFiles()) {
        if (file->fileName() == QLatin1String("up.vhd"))
            QVERIFY2(file->filePath().startsWith(QLatin1String("../")), qPrintable(file->filePath()));
    }
}

// An ISE Tcl script's "xfile add" lines read as the vendor's shell reads
// their words: quoted or not, a library named by a bare word, a name pattern
// expanded in the script's folder, escapes undone, each line UTF-8 or
// Latin-1 by itself, a Windows path kept as written, the simulation view
// making a test bench.
void tst_XilinxImport::tclScriptFilesAsTheShellReadsThem_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("warning");
    const QString none;
    QTest::newRow("library declared and named without quotes")
        << QByteArray("lib_vhdl new mylib\nxfile add \"src/p.vhd\" -lib_vhdl mylib\n") << QStringList{"F/src/p.vhd|MYLIB"}
        << none;
    QTest::newRow("path without quotes") << QByteArray("xfile add src/q.vhd -lib_vhdl \"io\"\n")
                                         << QStringList{"F/src/q.vhd|IO"} << none;
    QTest::newRow("pattern") << QByteArray("xfile add *.vhd\n") << QStringList{"F/a.vhd|work", "F/b.vhd|work"} << none;
    QTest::newRow("pattern that matches nothing") << QByteArray("xfile add \"src/none*.vhd\"\n") << QStringList()
                                                  << "Warning: The pattern src/none*.vhd of the input matches no file";
    QTest::newRow("Latin-1 and UTF-8 lines")
        << QByteArray("xfile add \"src/caf\xe9.vhd\"\nxfile add \"src/\xc3\xbc" "ber.vhd\"\n")
        << QStringList{QString::fromUtf8("F/src/café.vhd|work"), QString::fromUtf8("F/src/über.vhd|work")} << none;
    QTest::newRow("escaped line feed") << QByteArray("xfile add \"src/line\\nfeed.vhd\"\n")
                                       << QStringList{"F/src/line\nfeed.vhd|work"} << "Warning: The file ";
    QTest::newRow("Windows path") << QByteArray("xfile add \"C:/work/x.vhd\"\n") << QStringList{"C:/work/x.vhd|work"}
                                  << "Warning: The file C:/work/x.vhd that the input names is an absolute Windows path";
    QTest::newRow("simulation view") << QByteArray("xfile add \"src/t.vhd\" -view \"Simulation\"\n")
                                     << QStringList{"F/src/t.vhd|work|testbench"} << none;
    QTest::newRow("path above the root")
        << (QByteArray("xfile add \"") + QByteArray("../").repeated(64) + "opt/up.vhd\"\n")
        << QStringList{"/opt/up.vhd|work"} << "Warning: The file /opt/up.vhd that the input names does not exist";
}

void tst_XilinxImport::tclScriptFilesAsTheShellReadsThem()
{
    QFETCH(QByteArray, script);
    QFETCH(QStringList, files);
    QFETCH(QString, warning);
    const QString name = QStringLiteral("shell%1").arg(++m_counter);
    const QString folder = m_work.filePath(name);
    for (const QString& file : {QStringLiteral("a.vhd"), QStringLiteral("b.vhd"), QStringLiteral("src/p.vhd"),
                                QStringLiteral("src/q.vhd"), QString::fromUtf8("src/café.vhd"),
                                QString::fromUtf8("src/über.vhd"), QStringLiteral("src/t.vhd")})
        m_work.writeFile(name + QLatin1Char('/') + file, "--");
    const QString path = m_work.writeFile(name + QStringLiteral("/") + name + QStringLiteral(".tcl"), script);
    IDesign* design = import(path, QStringLiteral("Xilinx ISE Tcl Script"));
    QVERIFY2(design, qPrintable(m_parser->lastParseErrors().join(QLatin1Char('\n'))));
    QCOMPARE(describeActualFiles(design, folder), files);
    // The scripts name no top level, which the answer says besides.
    const QString no_top = QStringLiteral("Failed to find the \"Top\" property in the input script. The top level "
                                          "of your design will not be set.");
    QStringList notes_said = m_parser->lastParseNotes();
    QCOMPARE(notes_said.removeAll(no_top), 1);
    QStringList warnings_said = taskWarnings(m_parser, QStringLiteral("Parsing ISE Tcl Script"));
    QCOMPARE(warnings_said.removeAll(QStringLiteral("Warning: ") + no_top), 1);
    const QString warnings = warnings_said.join(QLatin1Char('\n'));
    const QString notes = notes_said.join(QLatin1Char('\n'));
    if (!warning.isEmpty()) {
        QVERIFY2(warnings.contains(warning), qPrintable(warnings));
        QVERIFY2(notes.contains(warning.mid(9)), qPrintable(notes));
    } else {
        QVERIFY2(!warnings.contains(QLatin1String("Warning: ")) && notes.isEmpty(), qPrintable(warnings + notes));
    }
}

// A setting's value is no path, however long: "project set" keeps one
// longer than any path can be, while a file's path that long is refused and
// said.
void tst_XilinxImport::tclScriptSettingLongerThanAPathIsKept()
{
    const QString name = QStringLiteral("longvalue%1").arg(++m_counter);
    m_work.writeFile(name + QStringLiteral("/a.vhd"), "--");
    const QString options = QStringLiteral("-define ") + QString(5000, QLatin1Char('d'));
    const QString path = m_work.writeFile(
        name + QLatin1Char('/') + name + QStringLiteral(".tcl"),
        "project set \"Other XST Command Line Options\" \"" + options.toLatin1()
            + "\" -process \"Synthesize - XST\"\nxfile add \"a.vhd\"\nxfile add \"" + QByteArray(4097, 'f')
            + ".vhd\"\n");
    bool ok = false;
    const XilinxParser::PropertyMap properties =
        m_parser->getPropertiesFromIseTclScript(path, XilinxManager::PropertiesSynthesis, &ok);
    QVERIFY(ok);
    QStringList read;
    for (const QPointer<TervalonCore::DesignProperty>& property : properties.keys()) {
        read << property->getName() + QLatin1Char('=') + property->value().toString();
        delete property.data();
    }
    QCOMPARE(read, QStringList{QStringLiteral("Other XST Command Line Options=") + options});
    IDesign* design = import(path, QStringLiteral("Xilinx ISE Tcl Script"));
    QVERIFY2(design, qPrintable(m_parser->lastParseErrors().join(QLatin1Char('\n'))));
    QCOMPARE(describeActualFiles(design, m_work.filePath(name)), QStringList{"F/a.vhd|work"});
    const QStringList refused = m_parser->lastParseNotes().filter(QStringLiteral("longer than any path"));
    QCOMPARE(refused.size(), 1);
    QVERIFY2(refused.first().startsWith(QStringLiteral("Line 3 of %1 holds a word of 4101 characters").arg(path)),
             qPrintable(refused.first()));
}

// What a writer writes its reader reads back: a design read from a list or
// script with awkward names (blanks, Tcl's special characters, a comment
// sign, non-ASCII letters, and in a script line breaks, tabs and quotes),
// written in the same format and read again, has the same files in the same
// libraries.
void tst_XilinxImport::namesSurviveRoundTrips_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QStringList>("files"); // path|library
    const QStringList common{"src/my file.vhd|MY LIB", "src/dollar $x [1].vhd|L}IB", "src/brace {a}.vhd|WORK",
                             "#hash.vhd|WORK", QString::fromUtf8("src/café ü.vhd|WORK")};
    QTest::newRow(".prj file") << "prj" << common;
    QTest::newRow("ISE Tcl script") << "tcl"
                                    << (QStringList(common) << "src/two\nlines.vhd|WORK"
                                                            << "src/tab\there.vhd|WORK"
                                                            << "src/quote \"q\".vhd|WORK"
                                                            << "src/back\\slash.vhd|WORK");
}

void tst_XilinxImport::namesSurviveRoundTrips()
{
    QFETCH(QString, suffix);
    QFETCH(QStringList, files);
    const bool prj = suffix == QLatin1String("prj");
    const QString format = prj ? QStringLiteral("Xilinx Project Script") : QStringLiteral("Xilinx ISE Tcl Script");
    const QString name = QStringLiteral("round%1").arg(++m_counter);
    const QString folder = m_work.filePath(name);
    QByteArray first;
    QStringList expected;
    for (const QString& entry : std::as_const(files)) {
        const QString path = entry.section(QLatin1Char('|'), 0, 0);
        const QString library = entry.section(QLatin1Char('|'), 1);
        m_work.writeFile(name + QLatin1Char('/') + path, "--");
        const QString absolute = folder + QLatin1Char('/') + path;
        if (prj)
            first += "vhdl \"" + library.toUtf8() + "\" \"" + absolute.toUtf8() + "\"\n";
        else
            first += "xfile add " + FirmwareBase::tclWord(absolute).toUtf8() + " -lib_vhdl "
                + FirmwareBase::tclWord(library).toUtf8() + "\n";
        expected << QStringLiteral("F/") + path + QLatin1Char('|') + library;
    }
    expected.sort();
    IDesign* design = import(m_work.writeFile(name + QStringLiteral("/first.") + suffix, first), format);
    QVERIFY2(design, qPrintable(m_parser->lastParseErrors().join(QLatin1Char('\n'))));
    QCOMPARE(describeActualFiles(design, folder), expected);

    const QString written = folder + QStringLiteral("/out/second.") + suffix;
    QVERIFY2(m_parser->parseDesignToFile(design, written, format, TervalonCore::ItemFiles,
                                         IDesignParser::DesignParserOption(0x201), nullptr),
             qPrintable(m_parser->lastParseErrors().join(QLatin1Char('\n'))));
    IDesign* again = import(written, format);
    QVERIFY2(again, qPrintable(m_parser->lastParseErrors().join(QLatin1Char('\n'))));
    QCOMPARE(describeActualFiles(again, folder), expected);
    if (prj) {
        // The library read from quotes is written as the word it is.
        const QString script = folder + QStringLiteral("/out/lib.tcl");
        QVERIFY(m_parser->parseDesignToFile(design, script, QStringLiteral("Xilinx ISE Tcl Script"),
                                            TervalonCore::ItemFiles, IDesignParser::DesignParserOption(0x1), nullptr));
        const QByteArray text = TestSupport::readFile(script);
        QVERIFY2(text.contains("\nlib_vhdl new \"L\\}IB\"\n") && text.contains("-lib_vhdl \"MY LIB\""), text.constData());
    }
}

// A design exported and imported again through the stand-in ISE keeps its
// top level and its part, as far as the output carries them: the export
// spells the settings as the writer does, the import as the reader does,
// and ISE takes property names in any case. A .prj file carries no part; its
// top level is the file named after it.
void tst_XilinxImport::topAndPartSurviveRoundTrips_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("output"); // relative to the design's folder
    QTest::addColumn<bool>("part");      // the output carries the part and the top level's name
    QTest::newRow("ISE project") << "Xilinx ISE Project" << "project/top.xise" << true;
    QTest::newRow("ISE Tcl script") << "Xilinx ISE Tcl Script" << "out/top.tcl" << true;
    QTest::newRow(".prj file") << "Xilinx Project Script" << "out/top.prj" << false;
}

void tst_XilinxImport::topAndPartSurviveRoundTrips()
{
    QFETCH(QString, format);
    QFETCH(QString, output);
    QFETCH(bool, part);
    const QString root = m_work.filePath(QStringLiteral("ise") + QString::number(++m_counter));
    const QString ise = XilinxTest::makeIseInstallationWithXtclsh(root, QStringLiteral("13.4"));
    XilinxTest::setEnvironments({{QStringLiteral("ISE 13.4"), ise}}, {}, QStringLiteral("ISE 13.4"));
    XilinxManager::instance()->notifyIseEnvironmentsChanged();
    QSettings(XilinxTest::localSettingsPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("Plugins/Xilinx ISE Integration/prj_wait_interval"), 50);
    const QString name = QStringLiteral("trip%1").arg(m_counter);
    const QString folder = m_work.filePath(name);
    m_work.writeFile(name + QStringLiteral("/src/top_entity.vhd"), "--");
    m_work.writeFile(name + QStringLiteral("/src/unit.vhd"), "--");
    IDesign* design = import(m_work.writeFile(name + QStringLiteral("/first.tcl"),
                                              "project set family \"virtex6\"\nproject set device \"xc6vlx75t\"\n"
                                              "project set package \"ff484\"\nproject set speed \"-1\"\n"
                                              "project set top \"top\"\nxfile add \"src/unit.vhd\" -lib_vhdl \"units\"\n"
                                              "xfile add \"src/top_entity.vhd\"\n"),
                             QStringLiteral("Xilinx ISE Tcl Script"));
    QVERIFY2(design, qPrintable(m_parser->lastParseErrors().join(QLatin1Char('\n'))));
    XilinxManager* manager = XilinxManager::instance();
    FirmwareBase::FirmwareDesignManager* firmware = FirmwareBase::FirmwareDesignManager::instance();
    const auto partOf = [manager](IDesign* of) {
        return QStringList{manager->getXilinxArchitecture(of), manager->getXilinxDevice(of),
                           manager->getXilinxPackage(of), manager->getXilinxSpeed(of)};
    };
    const QStringList whole{"virtex6", "xc6vlx75t", "ff484", "-1"};
    QCOMPARE(partOf(design), whole);
    QCOMPARE(firmware->topLevelInstanceName(design), QStringLiteral("top"));

    const QString written = folder + QLatin1Char('/') + output;
    QVERIFY2(m_parser->parseDesignToFile(design, written, format,
                                         TervalonCore::ItemFiles | TervalonCore::ItemProperties,
                                         IDesignParser::DesignParserOption(0x1), nullptr),
             qPrintable(m_parser->lastParseErrors().join(QLatin1Char('\n'))));
    IDesign* again = import(written, format);
    QVERIFY2(again, qPrintable(m_parser->lastParseErrors().join(QLatin1Char('\n'))));
    // Every output names the library of each file, "work" too.
    QCOMPARE(describeActualFiles(again, folder), (QStringList{"F/src/top_entity.vhd|WORK", "F/src/unit.vhd|UNITS"}));
    QVERIFY(again->findDesignTopLevel());
    QCOMPARE(again->findDesignTopLevel()->fileName(), QStringLiteral("top_entity.vhd"));
    const QString notes = m_parser->lastParseNotes().join(QLatin1Char('\n'));
    QVERIFY2(!notes.contains(QLatin1String("top level")) && !notes.contains(QLatin1String("\"Top\"")), qPrintable(notes));
    if (part) {
        QCOMPARE(firmware->getExplicitTopLevelInstanceName(again), QStringLiteral("top"));
        QCOMPARE(partOf(again), whole);
    }
}

// The part an input sets is the design's part, with the import options as
// they are before any import chose them: a design without it would build
// for the default part.
void tst_XilinxImport::partOfTheInputIsTheDesignsPart_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("ISE Tcl script") << "Xilinx ISE Tcl Script";
    QTest::newRow("ISE project") << "Xilinx ISE Project";
}

void tst_XilinxImport::partOfTheInputIsTheDesignsPart()
{
    QFETCH(QString, format);
    IDesign* design = nullptr;
    if (format == QLatin1String("Xilinx ISE Project")) {
        design = import(iseProject(QStringLiteral("ISE 13.4")) + QStringLiteral("/top.xise"), format);
    } else {
        // As ISE's "Generate Tcl Script" writes the settings, inside
        // procedures that the procedure rebuilding the project calls, which
        // the script's main procedure calls for its argument when it is run
        // in xtclsh.
        m_work.writeFile(QStringLiteral("part/src/top.vhd"), "--");
        design = import(m_work.writeFile(QStringLiteral("part/part.tcl"),
                                         "proc rebuild_project {} {\n"
                                         "   set_project_props\n"
                                         "   add_source_files\n"
                                         "}\n"
                                         "proc set_project_props {} {\n"
                                         "   project set family \"Spartan6\"\n"
                                         "   project set device \"xc6slx45\"\n"
                                         "   project set package \"csg324\"\n"
                                         "   project set speed \"-2\"\n"
                                         "   project set top_level_module_type \"HDL\"\n"
                                         "}\n"
                                         "proc add_source_files {} {\n"
                                         "   xfile add \"src/top.vhd\"\n"
                                         "}\n"
                                         "proc main {} {\n"
                                         "   foreach option $::argv {\n"
                                         "      switch $option {\n"
                                         "         \"rebuild_project\" { return [rebuild_project] }\n"
                                         "      }\n"
                                         "   }\n"
                                         "}\n"
                                         "if { $tcl_interactive } {\n"
                                         "   show_help\n"
                                         "} else {\n"
                                         "   if {[catch {main} result]} {\n"
                                         "      puts \"failed: $result.\"\n"
                                         "   }\n"
                                         "}\n"),
                        format);
    }
    QVERIFY2(design, qPrintable(m_parser->lastParseErrors().join(QLatin1Char('\n'))));
    XilinxManager* manager = XilinxManager::instance();
    QCOMPARE((QStringList{manager->getXilinxArchitecture(design), manager->getXilinxDevice(design),
                          manager->getXilinxPackage(design), manager->getXilinxSpeed(design)}),
             (QStringList{"Spartan6", "xc6slx45", "csg324", "-2"}));
    QCOMPARE(propertyCategory(design, QStringLiteral("targetXilinxDevice")), QStringLiteral("(none)"));
}

// A top level that the input names but that no file is named after (an
// entity in a file of another name) stays the design's top-level instance
// name, and the import says that no file was marked.
void tst_XilinxImport::topLevelThatNamesNoFileIsKept_data()
{
    QTest::addColumn<bool>("project");
    QTest::newRow("ISE Tcl script") << false;
    QTest::newRow("ISE project") << true;
}

void tst_XilinxImport::topLevelThatNamesNoFileIsKept()
{
    QFETCH(bool, project);
    IDesign* design = nullptr;
    if (project) {
        const QString folder = iseProject(QStringLiteral("ISE 13.4"), QStringLiteral("/core"));
        design = import(folder + QStringLiteral("/top.xise"), QStringLiteral("Xilinx ISE Project"));
    } else {
        m_work.writeFile(QStringLiteral("namedtop/a.vhd"), "--");
        design = import(m_work.writeFile(QStringLiteral("namedtop/namedtop.tcl"),
                                         "xfile add \"a.vhd\"\nproject set top \"rtl\" \"core\"\n"),
                        QStringLiteral("Xilinx ISE Tcl Script"));
    }
    QVERIFY2(design, qPrintable(m_parser->lastParseErrors().join(QLatin1Char('\n'))));
    QVERIFY(!design->designFiles().isEmpty());
    QVERIFY(!design->findDesignTopLevel());
    QCOMPARE(FirmwareBase::FirmwareDesignManager::instance()->getExplicitTopLevelInstanceName(design),
             QStringLiteral("core"));
    const QString warnings =
        taskWarnings(m_parser, project ? QStringLiteral("Parsing ISE Project") : QStringLiteral("Parsing ISE Tcl Script"))
            .join(QLatin1Char('\n'));
    QVERIFY2(warnings.contains(QStringLiteral("No file of the design is named after the top level \"core\"")),
             qPrintable(warnings));
}

// A file that an ISE project associates with simulation only is a test
// bench of the design, whatever its name: the synthesis list leaves it out
// and says so, the ISE script gives it the simulation view.
void tst_XilinxImport::iseProjectTestBenchesStayOutOfSynthesis()
{
    const QString folder = iseProject(QStringLiteral("ISE 13.4"));
    m_work.writeFile(QDir(m_work.path()).relativeFilePath(folder) + QStringLiteral("/src/stimulus.vhd"), "--");
    m_work.writeFile(QDir(m_work.path()).relativeFilePath(folder) + QStringLiteral("/top.xise"), R"(<?xml version="1.0" encoding="UTF-8"?>
<project xmlns="http://www.xilinx.com/XMLSchema" xmlns:xil_pn="http://www.xilinx.com/XMLSchema">
  <version xil_pn:ise_version="13.4" xil_pn:schema_version="2"/>
  <files>
    <file xil_pn:name="src/top_entity.vhd" xil_pn:type="FILE_VHDL">
      <association xil_pn:name="BehavioralSimulation" xil_pn:seqID="1"/>
      <association xil_pn:name="Implementation" xil_pn:seqID="1"/>
    </file>
    <file xil_pn:name="src/stimulus.vhd" xil_pn:type="FILE_VHDL">
      <association xil_pn:name="BehavioralSimulation" xil_pn:seqID="2"/>
      <association xil_pn:name="PostRouteSimulation" xil_pn:seqID="2"/>
    </file>
  </files>
</project>
)");
    XilinxTest::ProjectState state;
    state.files = {QStringLiteral("src/top_entity.vhd"), QStringLiteral("src/stimulus.vhd")};
    state.project = {{"Top", "/top"}, {"Working Directory", "."}};
    XilinxTest::writeProjectState(folder + QStringLiteral("/top.xise"), state);
    IDesign* design = import(folder + QStringLiteral("/top.xise"), QStringLiteral("Xilinx ISE Project"));
    QVERIFY2(design, qPrintable(m_parser->lastParseErrors().join(QLatin1Char('\n'))));
    QCOMPARE(describeActualFiles(design, folder),
             (QStringList{"F/src/stimulus.vhd|work|testbench", "F/src/top_entity.vhd|work"}));

    // Written through XST and written directly, the list holds the source only.
    QSettings(XilinxTest::localSettingsPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("Plugins/Xilinx ISE Integration/prj_wait_interval"), 50);
    const QString prj = folder + QStringLiteral("/out/top.prj");
    QVERIFY(m_parser->parseDesignToFile(design, prj, QStringLiteral("Xilinx Project Script"), TervalonCore::ItemFiles,
                                        IDesignParser::DesignParserOption(0x1), nullptr));
    const QString list = QString::fromUtf8(TestSupport::readFile(prj));
    QVERIFY2(list.contains(QLatin1String("top_entity.vhd")) && !list.contains(QLatin1String("stimulus")), qPrintable(list));
    QVERIFY2(m_parser->lastParseNotes().contains(
                 QStringLiteral("The file %1/src/stimulus.vhd is left out of the .prj file: it is a test bench, for "
                                "simulation only.")
                     .arg(folder)),
             qPrintable(m_parser->lastParseNotes().join(QLatin1Char('\n'))));
    QVERIFY(!Plugins::XilinxPrjWriter::directText(design, QString()).contains(QLatin1String("stimulus")));
    const QString script = folder + QStringLiteral("/out/top.tcl");
    QVERIFY(m_parser->parseDesignToFile(design, script, QStringLiteral("Xilinx ISE Tcl Script"), TervalonCore::ItemFiles,
                                        IDesignParser::DesignParserOption(0x1), nullptr));
    QVERIFY2(TestSupport::readFile(script).contains("/src/stimulus.vhd\" -lib_vhdl \"work\" -view \"Simulation\""),
             TestSupport::readFile(script).constData());
}

// A library of two files stays a library of two files through ISE: written
// through XST or into an ISE project, and read back.
void tst_XilinxImport::libraryKeepsEveryFileThroughIse_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("output");
    QTest::newRow(".prj through XST") << "Xilinx Project Script" << "out/again.prj";
    QTest::newRow("ISE project") << "Xilinx ISE Project" << "out/again.xise";
}

void tst_XilinxImport::libraryKeepsEveryFileThroughIse()
{
    QFETCH(QString, format);
    QFETCH(QString, output);
    const QString folder = iseProject(QStringLiteral("ISE 13.4"));
    m_work.writeFile(QDir(m_work.path()).relativeFilePath(folder) + QStringLiteral("/lib/fifo_pkg.vhd"), "--");
    XilinxTest::ProjectState state;
    state.libraries = {{QStringLiteral("fifo_lib"), {QStringLiteral("lib/fifo_pkg.vhd"), QStringLiteral("lib/fifo.vhd")}}};
    state.files = {QStringLiteral("src/top_entity.vhd"), QStringLiteral("lib/fifo_pkg.vhd"), QStringLiteral("lib/fifo.vhd")};
    state.project = {{"Top", "/top"}, {"Working Directory", "."}};
    XilinxTest::writeProjectState(folder + QStringLiteral("/top.xise"), state);
    IDesign* design = import(folder + QStringLiteral("/top.xise"), QStringLiteral("Xilinx ISE Project"));
    QVERIFY2(design, qPrintable(m_parser->lastParseErrors().join(QLatin1Char('\n'))));
    const QStringList expected{"F/lib/fifo.vhd|FIFO_LIB", "F/lib/fifo_pkg.vhd|FIFO_LIB", "F/src/top_entity.vhd|work"};
    QCOMPARE(describeActualFiles(design, folder), expected);

    QSettings(XilinxTest::localSettingsPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("Plugins/Xilinx ISE Integration/prj_wait_interval"), 50);
    const QString written = folder + QLatin1Char('/') + output;
    QVERIFY2(m_parser->parseDesignToFile(design, written, format, TervalonCore::ItemFiles,
                                         IDesignParser::DesignParserOption(0x201), nullptr),
             qPrintable(m_parser->lastParseErrors().join(QLatin1Char('\n'))));
    IDesign* again = import(written, format);
    QVERIFY2(again, qPrintable(m_parser->lastParseErrors().join(QLatin1Char('\n'))));
    // The library "work" is written by its name and read back in capitals.
    QCOMPARE(describeActualFiles(again, folder),
             (QStringList{"F/lib/fifo.vhd|FIFO_LIB", "F/lib/fifo_pkg.vhd|FIFO_LIB", "F/src/top_entity.vhd|WORK"}));
}

// Only regular files are read: a pipe fails at once instead of blocking in
// open, a link to /dev/zero instead of reading without end.
void tst_XilinxImport::prjOnlyFromRegularFiles_data()
{
    QTest::addColumn<bool>("fifo");
    QTest::newRow("FIFO") << true;
    QTest::newRow("link to /dev/zero") << false;
}

void tst_XilinxImport::prjOnlyFromRegularFiles()
{
    QFETCH(bool, fifo);
    const QString prj = m_work.filePath(QStringLiteral("special%1.prj").arg(++m_counter));
    if (fifo)
        QCOMPARE(::mkfifo(QFile::encodeName(prj).constData(), 0600), 0);
    else
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), prj));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!import(prj, QStringLiteral("Xilinx Project Script")));
    QVERIFY(clock.elapsed() < 10000);
    const QString errors = m_parser->lastParseErrors().join(QLatin1Char(' '));
    QVERIFY2(errors.contains(fifo ? QLatin1String("pipe") : QLatin1String("device")) && errors.contains(prj),
             qPrintable(errors));
}

// The import's task can be stopped between files; nothing is kept.
void tst_XilinxImport::prjImportCanBeStopped()
{
    QByteArray list;
    for (int i = 0; i < 50; ++i)
        list += "vhdl work unit_" + QByteArray::number(i) + ".vhd\n";
    const QString prj = m_work.writeFile(QStringLiteral("stopped/stopped.prj"), list);
    auto* task = qobject_cast<Core::Task*>(m_parser->findTask(QStringLiteral("Parsing Design From .prj File"))->objectBase());
    QVERIFY(task && task->canStop());
    QTimer::singleShot(0, task, &Core::Task::stop);
    QVERIFY(!import(prj, QStringLiteral("Xilinx Project Script")));
    QVERIFY2(m_parser->lastParseErrors().join(QLatin1Char(' ')).contains(QLatin1String("was stopped")),
             qPrintable(m_parser->lastParseErrors().join(QLatin1Char(' '))));
}

void tst_XilinxImport::prjImportEndedWhileItsFilesAreMadeIsGivenUp_data()
{
    QTest::addColumn<bool>("fromTheMenu");
    // Whether the end stops the running import's task too, as it stops the
    // running work a user could stop; it comes while the list's files are
    // made, between which the import serves events.
    QTest::addColumn<bool>("stopsTheTask");
    QTest::newRow("designs add") << false << false;
    QTest::newRow("designs add, the end stops the import's task") << false << true;
    QTest::newRow("the menu, the end stops the import's task") << true << true;
}

// The program's end, once the design of a list is being made, gives the
// import up with its one line, however the end reaches it: the design goes,
// nothing claims the import was stopped by the user or failed, no message
// waits for an answer, and the design it never held in a processing cycle
// is not told to end one.
void tst_XilinxImport::prjImportEndedWhileItsFilesAreMadeIsGivenUp()
{
    QFETCH(bool, fromTheMenu);
    QFETCH(bool, stopsTheTask);
    QByteArray list;
    for (int i = 0; i < 50; ++i)
        list += "vhdl work unit_" + QByteArray::number(i) + ".vhd\n";
    const QString prj =
        m_work.writeFile(QStringLiteral("ended/%1/ended.prj").arg(QTest::currentDataTag()), list);
    auto* task =
        qobject_cast<Core::Task*>(m_parser->findTask(QStringLiteral("Parsing Design From .prj File"))->objectBase());
    QVERIFY(task);
    bool ended = false;
    TervalonCore::DesignReadingStop::setCheck([&ended] { return ended; });
    const auto reset = qScopeGuard([] { TervalonCore::DesignReadingStop::setCheck({}); });
    // The task starts once the design is made, before its files are.
    const QMetaObject::Connection started = connect(task, &Core::Task::taskStarted, this, [&] {
        QTimer::singleShot(0, task, [&] {
            ended = true;
            if (stopsTheTask)
                task->stop();
        });
    });
    const auto disconnect_ = qScopeGuard([&started] { QObject::disconnect(started); });
    QTest::failOnWarning(QRegularExpression(QStringLiteral("endProcessingCycle")));
    TestSupport::ScriptedAnswers answers;
    TestSupport::LogRecorder log;
    if (fromTheMenu) {
        QTimer::singleShot(0, this, [&] {
            QWizard* wizard = m_parser->prjImportWizard();
            QVERIFY(wizard && wizard->isVisible());
            typeVendor(wizard);
            QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
            QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
        });
        answers.answerText(prj);
        m_parser->handle_actionReadXilinxPrjScript();
        QVERIFY(TervalonCore::DesignManager::instance()->activeDesigns().isEmpty());
    } else {
        QVERIFY(!import(prj, QStringLiteral("Xilinx Project Script")));
    }
    QVERIFY(ended);
    const QString given_up = QStringLiteral("The import of %1 was given up: the program is ending.").arg(prj);
    QCOMPARE(m_parser->lastParseErrors(), QStringList(given_up));
    const QStringList logged = log.messages();
    QCOMPARE(logged.count(given_up), 1);
    for (const char* reason : {"stopped", "Failed", "failed"})
        QVERIFY2(logged.filter(QLatin1String(reason)).isEmpty(), qPrintable(logged.join(QLatin1Char('\n'))));
    // Nothing but the file dialog asked the user.
    QCOMPARE(answers.records().size(), fromTheMenu ? 1 : 0);
}

// Deep nesting is refused as in design files, at once, not after minutes.
void tst_XilinxImport::iseProjectNestingIsBounded()
{
    const int depth = 60000;
    const QString path = m_work.writeFile(QStringLiteral("deep/deep.xise"),
                                          "<?xml version=\"1.0\"?><project xmlns=\"http://www.xilinx.com/XMLSchema\">"
                                              + QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth)
                                              + "</project>");
    QElapsedTimer clock;
    clock.start();
    bool success = true;
    QCOMPARE(m_parser->getIseProjectFileVersion(path, &success), QString());
    QVERIFY(!success);
    QVERIFY(clock.elapsed() < 5000);
    QVERIFY2(m_parser->lastParseErrors().join(QLatin1Char(' ')).contains(QLatin1String("deeper than")),
             qPrintable(m_parser->lastParseErrors().join(QLatin1Char(' '))));
}

void tst_XilinxImport::iseProjectVersion_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("ok");
    QTest::newRow("plain") << "plain" << "14.7" << true;
    QTest::newRow("missing") << "missing" << "Unknown Version" << true;
    QTest::newRow("nested or other case") << "nested" << "Unknown Version" << true;
    QTest::newRow("twice, first with the attribute") << "twice" << "13.4" << true;
    QTest::newRow("up to the NUL byte") << "nul" << "14.7" << true;
    QTest::newRow("empty") << "empty" << "" << false;
    QTest::newRow("not XML") << "notxml" << "" << false;
    QTest::newRow("no file") << "absent" << "" << false;
}

void tst_XilinxImport::iseProjectVersion()
{
    QFETCH(QString, name);
    QFETCH(QString, version);
    QFETCH(bool, ok);
    bool success = !ok;
    QCOMPARE(m_parser->getIseProjectFileVersion(XilinxTest::fixture("xise/versions/" + name + ".xise"), &success),
             version);
    QCOMPARE(success, ok);
}

// A project of the stand-in's ISE in a folder whose name has a blank; the
// environment of the project's version is configured and active.
QString tst_XilinxImport::iseProject(const QString& version_environment, const QString& top)
{
    const QString root = m_work.filePath(QStringLiteral("ise") + QString::number(++m_counter));
    const QString ise = XilinxTest::makeIseInstallationWithXtclsh(root, QStringLiteral("13.4"));
    XilinxTest::setEnvironments({{version_environment, ise}}, {}, version_environment);
    XilinxManager::instance()->notifyIseEnvironmentsChanged();
    const QString folder = copyFixture(QStringLiteral("xise/ise project"));
    XilinxTest::ProjectState state;
    state.libraries = {{QStringLiteral("fifo_lib"), {QStringLiteral("lib/fifo.vhd")}}};
    state.files = {QStringLiteral("src/top_entity.vhd"), QStringLiteral("lib/fifo.vhd"), QStringLiteral("src/top.ucf")};
    state.project = {{"family", "Spartan6"}, {"device", "xc6slx45"}, {"package", "csg324"}, {"speed", "-2"},
                     {"Top", top}, {"Working Directory", "."}};
    state.processes = {{"Synthesize - XST", {{"Optimization Goal", "Area"}}},
                       {"Place & Route", {{"Place & Route Effort Level (Overall)", "High"}}}};
    XilinxTest::writeProjectState(folder + QStringLiteral("/top.xise"), state);
    return folder;
}

// Read through xtclsh: files with their libraries, relative to the project's
// folder, the top level, the part and the project settings, and the design
// saved; the project's folder keeps exactly what it had.
void tst_XilinxImport::iseProjectHeadless()
{
    const QString folder = iseProject(QStringLiteral("ISE 13.4"));
    const QMap<QString, QByteArray> before = XilinxTest::filesBelow(folder);
    QSettings(XilinxTest::localSettingsPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("Plugins/Xilinx ISE Integration/Input Dialog/property_types"), QStringLiteral("2"));
    IDesign* design = import(folder + QStringLiteral("/top.xise"), QStringLiteral("Xilinx ISE Project"));
    QVERIFY2(design, qPrintable(m_parser->lastParseErrors().join(QLatin1Char('\n'))));
    QCOMPARE(describeFiles(design), (QStringList{"lib/fifo.vhd|FIFO_LIB|" + folder + "|active",
                                                 "src/top.ucf|Xilinx|" + folder + "|inactive",
                                                 "src/top_entity.vhd|work|" + folder + "|active"}));
    QVERIFY(design->findDesignTopLevel());
    QCOMPARE(design->findDesignTopLevel()->fileName(), QStringLiteral("top_entity.vhd"));
    XilinxManager* manager = XilinxManager::instance();
    QCOMPARE(manager->getXilinxArchitecture(design), QStringLiteral("Spartan6"));
    QCOMPARE(manager->getXilinxDevice(design), QStringLiteral("xc6slx45"));
    QCOMPARE(manager->getXilinxSpeed(design), QStringLiteral("-2"));
    QCOMPARE(propertyCategory(design, QStringLiteral("Top")),
             QStringLiteral("Xilinx ISE > Implementation Options > ISE Project Settings"));
    QCOMPARE(propertyCategory(design, QStringLiteral("Optimization Goal")), QStringLiteral("(none)"));
    QVERIFY(QFileInfo::exists(design->designFilePath()));
    QCOMPARE(XilinxTest::filesBelow(folder), before);
    // Each run got one script, from a folder of its own.
    const QString root = QFileInfo(folder).path() + "/ise" + QString::number(m_counter - 1);
    const QStringList runs = XilinxTest::toolRuns(XilinxTest::xtclshLog(root));
    QVERIFY2(!runs.isEmpty(), "xtclsh never ran");
    for (const QString& run : runs)
        QVERIFY2(!run.startsWith(folder) && run.endsWith(QLatin1String(".sh")), qPrintable(run));
    // The script's header: each comment on a line of its own.
    const QStringList lines = QString::fromUtf8(TestSupport::readFile(XilinxTest::xtclshLastScript(root))).split('\n');
    QCOMPARE(lines.mid(0, 3), (QStringList{"#",
                                           QStringLiteral("# Created by %1 v%2")
                                               .arg(QCoreApplication::applicationName(),
                                                    QCoreApplication::applicationVersion()),
                                           "#"}));
}

// A setting whose value holds a line break, a tab, a bracket and a dollar
// sign is listed by xtclsh on one line and read back whole, as the script
// does not compute it.
void tst_XilinxImport::iseProjectSettingsComeBackWhole()
{
    const QString folder = iseProject(QStringLiteral("ISE 13.4"));
    const QString state = folder + QStringLiteral("/top.xise.state");
    QString text = QString::fromUtf8(TestSupport::readFile(state));
    const qsizetype at = text.indexOf(QLatin1String("\nprocesses "));
    QVERIFY(at > 0);
    // As Tcl reads it: "\n" and "\t" in the double quotes are a line break and a tab.
    text = text.left(at) + QStringLiteral("\nprocesses {{Synthesize - XST} {{Other XST Command Line Options} "
                                          "\"-a\\n-b\\t\\[c\\] \\$d\"}}\n");
    QFile file(state);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    file.close();
    const QString xtclsh =
        XilinxManager::instance()->findIseExePathForEnvironment(QStringLiteral("ISE 13.4"), 0) + QStringLiteral("xtclsh");
    bool ok = false;
    const XilinxParser::PropertyMap properties = m_parser->getPropertiesFromIseProject(
        folder + QStringLiteral("/top.xise"), xtclsh, XilinxManager::PropertiesSynthesis, &ok);
    QVERIFY(ok);
    QStringList read;
    for (const QPointer<TervalonCore::DesignProperty>& property : properties.keys()) {
        read << property->getName() + QLatin1Char('=') + property->value().toString();
        delete property.data();
    }
    QCOMPARE(read, QStringList{QStringLiteral("Other XST Command Line Options=-a\n-b\t[c] $d")});
}

// An ISE project names its files relative to its own folder, whatever its
// "Working Directory" (where the tools write, often a folder the sources'
// repository does not hold) says.
void tst_XilinxImport::iseProjectFilesAreRelativeToTheProject_data()
{
    QTest::addColumn<QString>("working");
    QTest::newRow("a folder that is not there") << "syn";
    QTest::newRow("a folder beside the project") << "../build";
    QTest::newRow("an absolute folder") << "/tmp/ise_work";
    QTest::newRow("the project's folder") << ".";
    QTest::newRow("none") << "";
}

void tst_XilinxImport::iseProjectFilesAreRelativeToTheProject()
{
    QFETCH(QString, working);
    const QString folder = iseProject(QStringLiteral("ISE 13.4"));
    XilinxTest::ProjectState state;
    state.libraries = {{QStringLiteral("fifo_lib"), {QStringLiteral("lib/fifo.vhd")}}};
    state.files = {QStringLiteral("src/top_entity.vhd"), QStringLiteral("lib/fifo.vhd")};
    state.project = {{"Top", "/top"}};
    if (!working.isEmpty())
        state.project.append({"Working Directory", working});
    XilinxTest::writeProjectState(folder + QStringLiteral("/top.xise"), state);
    IDesign* design = import(folder + QStringLiteral("/top.xise"), QStringLiteral("Xilinx ISE Project"));
    QVERIFY2(design, qPrintable(m_parser->lastParseErrors().join(QLatin1Char('\n'))));
    QCOMPARE(describeActualFiles(design, folder), (QStringList{"F/lib/fifo.vhd|FIFO_LIB", "F/src/top_entity.vhd|work"}));
    for (DesignFile* file : design->designFiles())
        QVERIFY2(file->exists(), qPrintable(file->actualFilePath()));
    QVERIFY(design->findDesignTopLevel());
    QVERIFY(m_parser->lastParseNotes().filter(QLatin1String("that the input names")).isEmpty());
}

void tst_XilinxImport::iseProjectToolFailures_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("message"); // %1 stands for xtclsh, %2 for the project
    const QString unread = "xtclsh failed to extract the options of the ISE project %2: ";
    QTest::newRow("failing exit code")
        << "fail"
        << unread + "%1 ended with exit code 2. xtclsh's last error: ERROR:xtclsh - the stand-in was asked to fail.";
    QTest::newRow("ended by a signal")
        << "killed"
        << unread + "%1 ended by signal 15. xtclsh's last error: ERROR:xtclsh - the stand-in is being ended.";
    QTest::newRow("missing output")
        << "empty"
        << "Failed to produce the list of options through xtclsh at: %1. %1 ended with exit code 0. xtclsh wrote no "
           "error line; its last message: INFO:xtclsh - nothing more to do.";
}

// A project xtclsh cannot read fails after one run of it, saying how the
// run ended and what it wrote last, and leaves the project's folder as it
// was.
void tst_XilinxImport::iseProjectToolFailures()
{
    QFETCH(QString, mode);
    QFETCH(QString, message);
    const QString folder = iseProject(QStringLiteral("ISE 13.4"));
    const QString root = m_work.filePath(QStringLiteral("ise") + QString::number(m_counter - 1));
    const QMap<QString, QByteArray> before = XilinxTest::filesBelow(folder);
    qputenv("TRV_XTCLSH_MODE", mode.toUtf8());
    const auto reset = qScopeGuard([] { qunsetenv("TRV_XTCLSH_MODE"); });
    QVERIFY(!import(folder + QStringLiteral("/top.xise"), QStringLiteral("Xilinx ISE Project")));
    const QString errors = m_parser->lastParseErrors().join(QLatin1Char('\n'));
    message.replace(QLatin1String("%1"), XilinxTest::xtclshPath(root + QStringLiteral("/ISE")))
        .replace(QLatin1String("%2"), folder + QStringLiteral("/top.xise"));
    QVERIFY2(errors.contains(message), qPrintable(errors));
    QVERIFY2(!errors.contains(QLatin1String("See the")), qPrintable(errors));
    QCOMPARE(XilinxTest::toolRuns(XilinxTest::xtclshLog(root)).size(), 1);
    QCOMPARE(XilinxTest::filesBelow(folder), before);
}

// Import > Xilinx ISE Project of input, the file dialog answered through
// answers and the wizard gone through as a user does; whether it closed on
// Finish.
bool tst_XilinxImport::readIseProjectFromTheMenu(const QString& input, TestSupport::ScriptedAnswers* answers)
{
    bool finished = false;
    QTimer::singleShot(0, this, [&] {
        QWizard* wizard = m_parser->iseProjectImportWizard();
        const auto closer = qScopeGuard([&] { if (wizard && wizard->isVisible()) wizard->reject(); });
        QVERIFY(wizard && wizard->isVisible());
        typeVendor(wizard);
        QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
        QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
        finished = !wizard->isVisible();
    });
    answers->answerText(input);
    m_parser->handle_actionReadXilinxIseProject();
    return finished;
}

void tst_XilinxImport::menuImportOfUnreadableProjectSaysWhy_data()
{
    iseProjectToolFailures_data();
}

// Import > Xilinx ISE Project of a project xtclsh cannot read: one message
// says why (how xtclsh ended and its last error line), pointing to no log,
// after one run of xtclsh; no design opens.
void tst_XilinxImport::menuImportOfUnreadableProjectSaysWhy()
{
    QFETCH(QString, mode);
    QFETCH(QString, message);
    const QString folder = iseProject(QStringLiteral("ISE 13.4"));
    const QString root = m_work.filePath(QStringLiteral("ise") + QString::number(m_counter - 1));
    const QString input = folder + QStringLiteral("/top.xise");
    qputenv("TRV_XTCLSH_MODE", mode.toUtf8());
    const auto reset = qScopeGuard([] { qunsetenv("TRV_XTCLSH_MODE"); });
    TestSupport::ScriptedAnswers answers;
    QVERIFY(readIseProjectFromTheMenu(input, &answers));
    QVERIFY(TervalonCore::DesignManager::instance()->activeDesigns().isEmpty());
    QCOMPARE(answers.askedTitles().mid(1), QStringList{QStringLiteral("Xilinx Addin")});
    const Core::Question said = answers.records().last().question;
    QCOMPARE(said.icon, QMessageBox::Warning);
    QCOMPARE(said.text, QStringLiteral("No design was imported from %1.").arg(input));
    message.replace(QLatin1String("%1"), XilinxTest::xtclshPath(root + QStringLiteral("/ISE")))
        .replace(QLatin1String("%2"), input);
    QVERIFY2(said.informativeText.contains(message), qPrintable(said.informativeText));
    QVERIFY2(!said.informativeText.contains(QLatin1String("See the")), qPrintable(said.informativeText));
    QCOMPARE(XilinxTest::toolRuns(XilinxTest::xtclshLog(root)).size(), 1);
}

// An ISE project is read through xtclsh: without an ISE installation, or
// with one that lacks its Tcl shell, the import says so once, in the words
// the exports use, and starts nothing.
void tst_XilinxImport::iseProjectWithoutIseIsSaidOnce_data()
{
    QTest::addColumn<bool>("configured");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("ending");
    QTest::newRow("no installation")
        << false << "No ISE installation is configured: choose one in the settings under Xilinx Integration." << "";
    QTest::newRow("installation without xtclsh")
        << true << "The ISE Tcl shell is not found at "
        << "/bin/lin64/xtclsh: choose an ISE installation that has it in the settings under Xilinx Integration.";
}

void tst_XilinxImport::iseProjectWithoutIseIsSaidOnce()
{
    QFETCH(bool, configured);
    QFETCH(QString, said);
    QFETCH(QString, ending);
    const QString folder = iseProject(QStringLiteral("ISE 13.4"));
    const QString root = m_work.filePath(QStringLiteral("ise") + QString::number(m_counter - 1));
    if (configured) {
        QVERIFY(QFile::remove(XilinxTest::xtclshPath(root + QStringLiteral("/ISE"))));
    } else {
        XilinxTest::setEnvironments({});
        XilinxManager::instance()->notifyIseEnvironmentsChanged();
    }
    const QByteArray xilinx = qgetenv("XILINX");
    qunsetenv("XILINX");
    const auto restore = qScopeGuard([&] {
        if (!xilinx.isEmpty())
            qputenv("XILINX", xilinx);
    });
    const QMap<QString, QByteArray> before = XilinxTest::filesBelow(folder);
    TestSupport::LogRecorder log;
    QVERIFY(!import(folder + QStringLiteral("/top.xise"), QStringLiteral("Xilinx ISE Project")));
    const QStringList errors = m_parser->lastParseErrors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(said), qPrintable(errors.first()));
    QVERIFY2(errors.first().endsWith(ending), qPrintable(errors.first()));
    QVERIFY2(!log.contains(QStringLiteral("Failed to launch")) && !log.contains(QStringLiteral("Failed to start")),
             qPrintable(log.messages().join(QLatin1Char('\n'))));
    QVERIFY(!QFileInfo::exists(XilinxTest::xtclshLog(root)));
    QCOMPARE(XilinxTest::filesBelow(folder), before);
}

// The wizard proposes the environment of the project's version and makes it
// active while it is shown; cancelled, the earlier one is active again.
void tst_XilinxImport::iseProjectWizardCancelKeepsTheEnvironment()
{
    const QString folder = iseProject(QStringLiteral("ISE 13.4"));
    const QString other = XilinxTest::makeIseInstallation(m_work.filePath(QStringLiteral("other")),
                                                          QStringLiteral("14.7"));
    QVariantMap environments;
    environments.insert(QStringLiteral("ISE 13.4"), XilinxManager::instance()->pathForIseEnvironment("ISE 13.4"));
    environments.insert(QStringLiteral("ISE 14.7"), other);
    XilinxTest::setEnvironments(environments, {}, QStringLiteral("ISE 14.7"));
    XilinxManager::instance()->notifyIseEnvironmentsChanged();
    QString shown;
    QTimer::singleShot(0, this, [&] {
        QWizard* wizard = m_parser->iseProjectImportWizard();
        const auto closer = qScopeGuard([wizard] { if (wizard && wizard->isVisible()) wizard->reject(); });
        QVERIFY(wizard && wizard->isVisible());
        shown = XilinxManager::instance()->activeIseEnvironmentName();
        QTest::mouseClick(wizard->button(QWizard::CancelButton), Qt::LeftButton);
    });
    QVERIFY(!import(folder + QStringLiteral("/top.xise"), QStringLiteral("Xilinx ISE Project"), 0x1382));
    QCOMPARE(shown, QStringLiteral("ISE 13.4"));
    QCOMPARE(XilinxManager::instance()->activeIseEnvironmentName(), QStringLiteral("ISE 14.7"));
}

// An example archive made by 7za is unpacked into the design repository and
// its project imported through the wizard; loading it again finds its
// folder there and keeps it as it is.
// An ISE installation whose examples folder holds name.zip, made by 7za
// from the fixture's project as name/name.xise with the state given; its
// path, empty when it could not be made.
QString tst_XilinxImport::iseWithExample(const QString& name, const XilinxTest::ProjectState& state)
{
    const QString root = m_work.filePath(QStringLiteral("examples_") + name);
    const QString ise = XilinxTest::makeIseInstallationWithXtclsh(root, QStringLiteral("13.4"));
    XilinxTest::setEnvironments({{QStringLiteral("ISE 13.4"), ise}}, {}, QStringLiteral("ISE 13.4"));
    XilinxManager::instance()->notifyIseEnvironmentsChanged();
    const QString source = root + QStringLiteral("/source");
    const QString project = source + QLatin1Char('/') + name + QLatin1Char('/') + name + QStringLiteral(".xise");
    copyFolder(XilinxTest::fixture(QStringLiteral("xise/ise project")), source + QLatin1Char('/') + name);
    if (!QFile::rename(source + QLatin1Char('/') + name + QStringLiteral("/top.xise"), project))
        return QString();
    XilinxTest::writeProjectState(project, state);
    QDir().mkpath(ise + QStringLiteral("/ISEexamples"));
    QProcess zip;
    zip.setWorkingDirectory(source);
    zip.start(QStringLiteral("7za"), {QStringLiteral("a"), ise + QStringLiteral("/ISEexamples/") + name
                                      + QStringLiteral(".zip"), name});
    return zip.waitForFinished(30000) && zip.exitCode() == 0 ? ise : QString();
}

// Loads the example the examples page lists alone, the wizard answered as a
// user does; whether a design came of it, and whether the wizard was seen.
bool tst_XilinxImport::loadOnlyExample(Plugins::XilinxIseExamplesPage* page, const QString& name, bool* wizard_seen)
{
    page->show();
    auto* tree = page->findChild<QTreeView*>(QStringLiteral("treeViewXilinxExamples"));
    if (!QTest::qWaitFor([tree] { return tree->model() && tree->model()->rowCount(tree->rootIndex()) == 1; }))
        return false;
    const QModelIndex example = tree->model()->index(0, 0, tree->rootIndex());
    if (example.data().toString() != name)
        return false;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(example).center());
    if (tree->currentIndex() != example)
        return false;
    // The archiver runs first: the wizard comes up later.
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
        QWizard* wizard = m_parser->iseProjectImportWizard();
        if (!wizard || !wizard->isVisible())
            return;
        poll.stop();
        const auto closer = qScopeGuard([wizard] { if (wizard && wizard->isVisible()) wizard->reject(); });
        *wizard_seen = true;
        typeVendor(wizard);
        QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
        QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
    });
    poll.start();
    return page->loadExample();
}

void tst_XilinxImport::exampleUnpackedAndImported()
{
    XilinxTest::ProjectState state;
    state.files = {QStringLiteral("src/top_entity.vhd")};
    state.project = {{"Top", "top"}, {"Working Directory", "."}};
    QVERIFY(!iseWithExample(QStringLiteral("ex1"), state).isEmpty());
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(m_parser));
    const auto unregister = qScopeGuard([this] { Core::CorvexaCoreApplication::objectManager()->removeObject(m_parser); });

    Plugins::XilinxIseExamplesPage page;
    bool wizard_seen = false;
    QVERIFY(loadOnlyExample(&page, QStringLiteral("ex1.zip"), &wizard_seen));
    QVERIFY(wizard_seen);
    const QString destination =
        TervalonCore::DesignStructureManager::instance()->activeDesignRepositoryPathForStructure(
            QStringLiteral("HDL Design"), true);
    const QString unpacked = destination + QStringLiteral("/ex1");
    QVERIFY(QFileInfo::exists(unpacked + QStringLiteral("/src/top_entity.vhd")));
    IDesign* design = TervalonCore::DesignManager::instance()->activeDesigns().value(0);
    QVERIFY(design);
    QCOMPARE(design->findDesignTopLevel() ? design->findDesignTopLevel()->fileName() : QString(),
             QStringLiteral("top_entity.vhd"));
    TervalonCore::DesignManager::instance()->closeOpenDesign(design->designId());
    // The private unpacking folder is gone.
    QCOMPARE(QDir(destination).entryList({QStringLiteral(".trv-example-*")}, QDir::AllEntries | QDir::Hidden),
             QStringList());

    // Loaded again: the folder exists, the question's default keeps it.
    QFile mark(unpacked + QStringLiteral("/src/top_entity.vhd"));
    QVERIFY(mark.open(QIODevice::WriteOnly | QIODevice::Append));
    mark.write("-- the user's edit\n");
    mark.close();
    const QMap<QString, QByteArray> before = XilinxTest::filesBelow(destination);
    QVERIFY(!page.loadExample());
    QCOMPARE(XilinxTest::filesBelow(destination), before);
    QCOMPARE(XilinxManager::instance()->activeIseEnvironmentName(), QStringLiteral("ISE 13.4"));
}

// An example whose project names no top level is imported, and the message
// that tells what the import did not take says so, as the shell's answer
// does.
void tst_XilinxImport::exampleWithoutTopLevelSaysSo()
{
    XilinxTest::ProjectState state;
    state.files = {QStringLiteral("src/top_entity.vhd")};
    state.project = {{"Working Directory", "."}};
    QVERIFY(!iseWithExample(QStringLiteral("notop"), state).isEmpty());
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(m_parser));
    const auto unregister = qScopeGuard([this] { Core::CorvexaCoreApplication::objectManager()->removeObject(m_parser); });

    Plugins::XilinxIseExamplesPage page;
    bool wizard_seen = false;
    TestSupport::ScriptedAnswers answers;
    TestSupport::LogRecorder log;
    QVERIFY(loadOnlyExample(&page, QStringLiteral("notop.zip"), &wizard_seen));
    TervalonCore::DesignManager* manager = TervalonCore::DesignManager::instance();
    IDesign* design = manager->activeDesigns().value(0);
    QVERIFY(design);
    const auto close = qScopeGuard([&] { manager->closeOpenDesign(design->designId()); });
    QVERIFY(!design->findDesignTopLevel());
    const QString project = TervalonCore::DesignStructureManager::instance()->activeDesignRepositoryPathForStructure(
                                QStringLiteral("HDL Design"), true)
        + QStringLiteral("/notop/notop.xise");
    MenuReport::verifyNotesSaid(answers, log, QStringLiteral("Xilinx Addin"),
                                QStringLiteral("The design was imported from %1.").arg(project),
                                manager->lastParseNotes(),
                                {QStringLiteral("Failed to find the \"Top\" property in the input project.")});
}

// The examples page while SIGTERM comes, as the workbench meets it: its
// handler stops the running work. xtclsh stops, the import of the example
// is given up with one line, no message and no other reason, no xtclsh
// starts after it, and the example it unpacked goes again: the design
// repository is as it was.
void tst_XilinxImport::exampleGivenUpForTheProgramsEnd()
{
    XilinxTest::ProjectState state;
    state.files = {QStringLiteral("src/top_entity.vhd")};
    state.project = {{"Top", "top"}, {"Working Directory", "."}};
    const QString ise = iseWithExample(QStringLiteral("ending"), state);
    QVERIFY(!ise.isEmpty());
    const QString started = m_work.filePath(QStringLiteral("ending.starts"));
    XilinxTest::makeXtclshSlow(ise, started);
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(m_parser));
    const auto unregister = qScopeGuard([this] { Core::CorvexaCoreApplication::objectManager()->removeObject(m_parser); });
    const QString destination =
        TervalonCore::DesignStructureManager::instance()->activeDesignRepositoryPathForStructure(
            QStringLiteral("HDL Design"), true);
    const QStringList before = TestSupport::treeListing(destination);

    QTimer signal;
    XilinxTest::endProgramOnceStarted(&signal, started);
    Plugins::XilinxIseExamplesPage page;
    bool wizard_seen = false;
    TestSupport::ScriptedAnswers answers;
    TestSupport::LogRecorder log;
    QVERIFY(!loadOnlyExample(&page, QStringLiteral("ending.zip"), &wizard_seen));
    QVERIFY(wizard_seen);
    QVERIFY(Core::ProgramEnd::isRequested());
    const QStringList logged = log.messages();
    const QString project = destination + QStringLiteral("/ending/ending.xise");
    QCOMPARE(logged.count(QStringLiteral("The import of %1 was given up: the program is ending.").arg(project)), 1);
    QCOMPARE(logged.filter(QStringLiteral("given up")).size(), 1);
    for (const char* reason : {"Failed to unzip", "Failed to parse", "xtclsh failed", "Failed to launch", "\"Top\""})
        QVERIFY2(logged.filter(QLatin1String(reason)).isEmpty(), qPrintable(logged.join(QLatin1Char('\n'))));
    // No failure is told in a message, which the end would wait for.
    QVERIFY2(!answers.askedTitles().contains(QStringLiteral("Xilinx Addin")),
             qPrintable(answers.askedTitles().join(QLatin1Char('\n'))));
    QCOMPARE(TestSupport::readFile(started).count('\n'), qsizetype(1));
    QCOMPARE(TestSupport::treeListing(destination), before);
    QVERIFY(TervalonCore::DesignManager::instance()->activeDesigns().isEmpty());
}

// Import > Xilinx ISE Project once the program is ending (the user picked the
// project before the signal came): no xtclsh starts, no message waits for
// an answer, and the import is given up with its one line.
void tst_XilinxImport::menuImportOnceTheProgramEnds()
{
    QVERIFY(Core::ProgramEnd::isRequested());
    const QString folder = iseProject(QStringLiteral("ISE 13.4"));
    const QString root = m_work.filePath(QStringLiteral("ise") + QString::number(m_counter - 1));
    const QString input = folder + QStringLiteral("/top.xise");
    const QMap<QString, QByteArray> before = XilinxTest::filesBelow(folder);
    TestSupport::ScriptedAnswers answers;
    TestSupport::LogRecorder log;
    QVERIFY(readIseProjectFromTheMenu(input, &answers));
    QVERIFY(TervalonCore::DesignManager::instance()->activeDesigns().isEmpty());
    // No failure is told in a message, which the end would wait for.
    QVERIFY2(!answers.askedTitles().contains(QStringLiteral("Xilinx Addin")),
             qPrintable(answers.askedTitles().join(QLatin1Char('\n'))));
    const QStringList logged = log.messages();
    QCOMPARE(logged.count(QStringLiteral("The import of %1 was given up: the program is ending.").arg(input)), 1);
    for (const char* reason : {"Failed", "failed", "\"Top\"", "could not be read"})
        QVERIFY2(logged.filter(QLatin1String(reason)).isEmpty(), qPrintable(logged.join(QLatin1Char('\n'))));
    QCOMPARE(m_parser->lastParseErrors(),
             QStringList(QStringLiteral("The import of %1 was given up: the program is ending.").arg(input)));
    QVERIFY(XilinxTest::toolRuns(XilinxTest::xtclshLog(root)).isEmpty());
    QCOMPARE(XilinxTest::filesBelow(folder), before);
}

void tst_XilinxImport::inputNotReadOnceTheProgramEnds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("fromTheMenu");
    const QByteArray script = "project set family spartan6\nxfile add \"src/top.vhd\"\n";
    const QByteArray list = "vhdl work src/top.vhd\n";
    QTest::newRow("ISE Tcl script, designs add") << "script.tcl" << script << false;
    QTest::newRow("PRJ list, designs add") << "list.prj" << list << false;
    QTest::newRow("ISE Tcl script, the menu") << "menuscript.tcl" << script << true;
    QTest::newRow("PRJ list, the menu") << "menulist.prj" << list << true;
}

// A script or a list imported once the program is ending (the signal came
// while the parsers looked at it, or before the user's import got to it) is
// not read again, nor judged by its content: it may take seconds to read.
// The import is given up with its one line, no wizard shows, no design opens.
void tst_XilinxImport::inputNotReadOnceTheProgramEnds()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, fromTheMenu);
    QVERIFY(Core::ProgramEnd::isRequested());
    const QString folder = QStringLiteral("ending/") + QString::number(++m_counter);
    m_work.writeFile(folder + QStringLiteral("/src/top.vhd"), "--");
    const QString input = m_work.writeFile(folder + QLatin1Char('/') + name, content);
    const QMap<QString, QByteArray> before = XilinxTest::filesBelow(QFileInfo(input).absolutePath());
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(m_parser));
    const auto unregister = qScopeGuard([this] { Core::CorvexaCoreApplication::objectManager()->removeObject(m_parser); });
    TestSupport::OpenCounter counter(input);
    QVERIFY(counter.isValid());
    TestSupport::ScriptedAnswers answers;
    TestSupport::LogRecorder log;
    const bool wizard = TestSupport::whenModal<QWizard>(
        this, [](QWizard* shown) { shown->reject(); },
        [&] {
            if (fromTheMenu) {
                answers.answerText(input);
                if (name.endsWith(QLatin1String(".tcl")))
                    m_parser->handle_actionReadXilinxTclScript();
                else
                    m_parser->handle_actionReadXilinxPrjScript();
            } else {
                QVERIFY(!TervalonCore::DesignManager::instance()->addDesignFromFile(
                    input, QString(), TervalonCore::AllDesignItems, IDesignParser::DesignParserOption(0x1383), nullptr,
                    false));
            }
        });
    QVERIFY(!wizard);
    QCOMPARE(counter.opens(), 0);
    QVERIFY(TervalonCore::DesignManager::instance()->activeDesigns().isEmpty());
    const QString given_up = QStringLiteral("The import of %1 was given up: the program is ending.").arg(input);
    QCOMPARE(m_parser->lastParseErrors(), QStringList(given_up));
    const QStringList logged = log.messages();
    QCOMPARE(logged.count(given_up), 1);
    QCOMPARE(logged.filter(QStringLiteral("given up")).size(), 1);
    for (const char* reason : {"Failed", "failed", "Cannot read"})
        QVERIFY2(logged.filter(QLatin1String(reason)).isEmpty(), qPrintable(logged.join(QLatin1Char('\n'))));
    // Nothing but the file dialog asked the user.
    QCOMPARE(answers.records().size(), fromTheMenu ? 1 : 0);
    QCOMPARE(XilinxTest::filesBelow(QFileInfo(input).absolutePath()), before);
}

// The read action asks for a file, starting where the last one was left;
// a cancelled dialog keeps that folder, and the file's own kind decides the
// import, whatever filter was preselected.
void tst_XilinxImport::readActionAsksForTheFile()
{
    const QString key = QStringLiteral("Plugins/Xilinx ISE Integration/last_read_import_file_path");
    const QString start = m_work.filePath(QStringLiteral("start"));
    QSettings(XilinxTest::localSettingsPath(), QSettings::IniFormat).setValue(key, start);
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerCancel();
        m_parser->handle_actionReadXilinxTclScript();
        QCOMPARE(answers.records().size(), 1);
        const Core::Question asked = answers.records().first().question;
        QCOMPARE(asked.directory, start);
        QVERIFY2(asked.filter.startsWith(QLatin1String("Xilinx ISE Tcl Script (*.tcl)")), qPrintable(asked.filter));
        QCOMPARE(QSettings(XilinxTest::localSettingsPath(), QSettings::IniFormat).value(key).toString(), start);
    }
    const QString folder = copyFixture(QStringLiteral("prj/project"));
    const QString prj = folder + QStringLiteral("/scripts/top.prj");
    bool seen = false;
    QTimer::singleShot(0, this, [&] {
        QWizard* wizard = m_parser->prjImportWizard();
        const auto closer = qScopeGuard([wizard] { if (wizard && wizard->isVisible()) wizard->reject(); });
        QVERIFY(wizard && wizard->isVisible());
        seen = true;
        typeVendor(wizard);
        QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
        QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
    });
    TestSupport::ScriptedAnswers answers;
    answers.answerText(prj);
    m_parser->handle_actionReadXilinxTclScript();
    QVERIFY(seen);
    QCOMPARE(QSettings(XilinxTest::localSettingsPath(), QSettings::IniFormat).value(key).toString(),
             folder + QStringLiteral("/scripts"));
    IDesign* design = TervalonCore::DesignManager::instance()->activeDesigns().value(0);
    QVERIFY(design);
    QCOMPARE(design->designFiles().size(), 3);
    TervalonCore::DesignManager::instance()->closeOpenDesign(design->designId());

    // A list that is no text gives no design, and the user is told why in a
    // message, not only in the log.
    const QString binary = m_work.writeFile(QStringLiteral("binary/list.prj"), QByteArray("vhdl work a.vhd\0", 16));
    TestSupport::ScriptedAnswers refused;
    refused.answerText(binary);
    m_parser->handle_actionReadXilinxPrjScript();
    QCOMPARE(refused.askedTitles().mid(1), QStringList{QStringLiteral("Xilinx Addin")});
    const Core::Question said = refused.records().last().question;
    QCOMPARE(said.icon, QMessageBox::Warning);
    QCOMPARE(said.text, QStringLiteral("No design was imported from %1.").arg(binary));
    QVERIFY2(said.informativeText.contains(QStringLiteral("holds a NUL byte")), qPrintable(said.informativeText));
    QVERIFY(TervalonCore::DesignManager::instance()->activeDesigns().isEmpty());
}

void tst_XilinxImport::menuImportNamesWhatItLeavesOut_data()
{
    QTest::addColumn<QString>("kind");
    // What the message names, beside the notes of the import itself.
    QTest::addColumn<QStringList>("named");
    QTest::newRow("ISE Tcl script whose part and top level are computed")
        << "tcl" << QStringList{"family", "device", "top", "$SRC/extra.vhd"};
    QTest::newRow("project script naming a missing file and a folder")
        << "prj" << QStringList{"gone.vhd", "adir.vhd"};
    QTest::newRow("ISE project naming a missing file") << "xise" << QStringList{"gone.vhd"};
    QTest::newRow("ISE project without a top level")
        << "xise without top"
        << QStringList{"Failed to find the \"Top\" property in the input project. The top level of your design "
                       "will not be set."};
}

// Import > Xilinx from the menus, through the file dialog and the wizard with
// every section of settings ticked: the design opens, saved, and what the
// import did not take, or found missing, is named in a message and in the
// session log, as the shell's answer names it. No note says that a section
// the wizard asked for was not asked for.
void tst_XilinxImport::menuImportNamesWhatItLeavesOut()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, named);
    QString input;
    QWizard* wizard = nullptr;
    void (XilinxParser::*read)() = nullptr;
    if (kind == QLatin1String("tcl")) {
        input = m_work.writeFile(QStringLiteral("computed/scripts/computed.tcl"),
                                 "set FAMILY virtex6\nset DEVICE xc6vlx240t\nset TOP top\n"
                                 "project new computed.xise\n"
                                 "project set family $FAMILY\nproject set device $DEVICE\n"
                                 "project set package ff1156\nproject set speed -1\n"
                                 "project set top $TOP\n"
                                 "project set \"Optimization Goal\" \"Speed\" -process \"Synthesize - XST\"\n"
                                 "xfile add \"../src/top.vhd\"\nxfile add \"$SRC/extra.vhd\"\n");
        m_work.writeFile(QStringLiteral("computed/src/top.vhd"), "entity top is end;\n");
        read = &XilinxParser::handle_actionReadXilinxTclScript;
    } else if (kind == QLatin1String("prj")) {
        m_work.writeFile(QStringLiteral("listed/src/here.vhd"), "--");
        QVERIFY(QDir().mkpath(m_work.filePath(QStringLiteral("listed/src/adir.vhd"))));
        input = m_work.writeFile(QStringLiteral("listed/scripts/listed.prj"),
                                 "vhdl work ../src/here.vhd\nvhdl work ../src/gone.vhd\nvhdl work ../src/adir.vhd\n");
        read = &XilinxParser::handle_actionReadXilinxPrjScript;
    } else {
        const QString folder = iseProject(QStringLiteral("ISE 13.4"));
        const bool top = kind == QLatin1String("xise");
        XilinxTest::ProjectState state;
        state.files = {QStringLiteral("src/top_entity.vhd")};
        if (top)
            state.files << QStringLiteral("src/gone.vhd");
        state.project = {{"family", "Spartan6"}, {"device", "xc6slx45"}, {"package", "csg324"}, {"speed", "-2"},
                         {"Working Directory", "."}};
        if (top)
            state.project << qMakePair(QStringLiteral("Top"), QStringLiteral("/top"));
        XilinxTest::writeProjectState(folder + QStringLiteral("/top.xise"), state);
        input = folder + QStringLiteral("/top.xise");
        read = &XilinxParser::handle_actionReadXilinxIseProject;
    }
    bool finished = false;
    QTimer::singleShot(0, this, [&] {
        wizard = kind == QLatin1String("tcl")   ? m_parser->iseTclImportWizard()
                 : kind == QLatin1String("prj") ? m_parser->prjImportWizard()
                                                : m_parser->iseProjectImportWizard();
        const auto closer = qScopeGuard([&] { if (wizard && wizard->isVisible()) wizard->reject(); });
        QVERIFY(wizard && wizard->isVisible());
        typeVendor(wizard);
        QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
        for (const char* box : {"chkDesignFiles", "chkImplementationOptions", "chkProjectSettings", "chkDeviceSettings"}) {
            auto* tick = wizard->findChild<QCheckBox*>(QLatin1String(box));
            if (tick && tick->isVisibleTo(wizard) && !tick->isChecked())
                QTest::mouseClick(tick, Qt::LeftButton, {}, QPoint(5, tick->height() / 2));
        }
        QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
        finished = !wizard->isVisible();
    });
    TestSupport::ScriptedAnswers answers;
    answers.answerText(input);
    TestSupport::LogRecorder log;
    (m_parser->*read)();
    QVERIFY(finished);
    TervalonCore::DesignManager* manager = TervalonCore::DesignManager::instance();
    IDesign* design = manager->activeDesigns().value(0);
    QVERIFY2(design, qPrintable(log.messages().join(QLatin1Char('\n'))));
    const auto close = qScopeGuard([&] { manager->closeOpenDesign(design->designId()); });
    QVERIFY(QFileInfo::exists(design->designFilePath()));

    const QStringList notes = m_parser->lastParseNotes();
    MenuReport::verifyNotesSaid(answers, log, QStringLiteral("Xilinx Addin"),
                                QStringLiteral("The design was imported from %1.").arg(input), notes, named);
    if (QTest::currentTestFailed())
        return;
    const QString said = notes.join(QLatin1Char('\n'));
    QVERIFY2(!said.contains(QLatin1String("not asked for")), qPrintable(said));
    QVERIFY(log.messages().contains(QStringLiteral("Successfully parsed design from input file: ") + input));
}

void tst_XilinxImport::menuImportEmptiesTheFolderFirst_data()
{
    EmptyFirstImport::addRows();
}

// Import > Xilinx ISE Tcl Script with "Empty Directory First" chosen for the
// folder typed on the design page: the user is asked, naming what goes, the
// folder (or the folder a link points to) is emptied and the design saved
// there; a folder the import cannot empty is said in the import's message
// before anything is made.
void tst_XilinxImport::menuImportEmptiesTheFolderFirst()
{
    QFETCH(QString, kind);
    QFETCH(int, answer);
    QFETCH(QString, refusal);
    // The row's folder holds the words its expected texts stand in for (SRC,
    // IN), as a temporary folder's random name may.
    const QString root = m_work.filePath(QStringLiteral("emptyfirstSRC_IN%1").arg(++m_counter));
    m_work.writeFile(QFileInfo(root).fileName() + QStringLiteral("/src/top.vhd"), "entity top is end;\n");
    const QString input = m_work.writeFile(QFileInfo(root).fileName() + QStringLiteral("/in/quote.tcl"),
                                           "project set top top\nxfile add \""
                                               + EmptyFirstImport::sourceName(kind, root).toUtf8() + "\"\n");
    EmptyFirstImport::Scene scene;
    EmptyFirstImport::prepare(kind, root, input, &scene);
    if (QTest::currentTestFailed())
        return;
    importEmptyingFirst(&XilinxParser::iseTclImportWizard, &XilinxParser::handle_actionReadXilinxTclScript, scene,
                        input, answer, refusal);
}

// The import of input named "quote" that read starts from the menu, its
// wizard (which wizard shows) set to "Empty Directory First" for the row's
// folder as the user sets it, the emptying question answered with answer:
// what the user then finds, the design it made closed after.
void tst_XilinxImport::importEmptyingFirst(QWizard* (XilinxParser::*wizard)() const, void (XilinxParser::*read)(),
                                           const EmptyFirstImport::Scene& scene, const QString& input, int answer,
                                           const QString& refusal)
{
    QString policy;
    QTimer::singleShot(0, this, [&] {
        QWizard* shown = (m_parser->*wizard)();
        const auto closer = qScopeGuard([shown] { if (shown && shown->isVisible()) shown->reject(); });
        QVERIFY(shown && shown->isVisible());
        policy = EmptyFirstImport::chooseEmptyFirst(shown, scene.typed);
        QTest::mouseClick(shown->button(QWizard::NextButton), Qt::LeftButton);
        QTest::mouseClick(shown->button(QWizard::FinishButton), Qt::LeftButton);
    });
    TestSupport::ScriptedAnswers answers;
    answers.answerText(input);
    if (answer != QMessageBox::NoButton)
        answers.answerButton(QMessageBox::StandardButton(answer));
    (m_parser->*read)();
    QCOMPARE(policy, QStringLiteral("Empty Directory First"));
    IDesign* design = EmptyFirstImport::openDesign(QStringLiteral("quote"));
    const auto close = qScopeGuard([design] {
        if (design)
            TervalonCore::DesignManager::instance()->closeOpenDesign(design->designId());
    });
    EmptyFirstImport::verify(scene, answer, refusal, answers, input, QStringLiteral("quote"), design);
}

void tst_XilinxImport::menuImportKeepsTheNamedSources_data()
{
    QTest::addColumn<QString>("input"); // prj or xise
    QTest::addColumn<QString>("kind");  // how it names its source
    for (const char* input : {"prj", "xise"}) {
        QTest::addRow("%s naming the source relative", input) << input << "sources";
        QTest::addRow("%s naming the source absolute", input) << input << "sources absolute";
    }
}

// Import > Xilinx Project Script and Import > Xilinx ISE Project with "Empty
// Directory First" chosen for the folder that holds a source the input
// names: refused before anything is deleted or made, the source named,
// every file there as it was.
void tst_XilinxImport::menuImportKeepsTheNamedSources()
{
    QFETCH(QString, input);
    QFETCH(QString, kind);
    // The row's folder holds the words its expected texts stand in for (SRC,
    // IN), as a temporary folder's random name may.
    const QString row = QStringLiteral("namedsourcesSRC_IN%1").arg(++m_counter);
    const QString root = m_work.filePath(row);
    m_work.writeFile(row + QStringLiteral("/src/top.vhd"), "entity top is end;\n");
    const QByteArray name = EmptyFirstImport::sourceName(kind, root).toUtf8();
    QString path;
    void (XilinxParser::*read)() = &XilinxParser::handle_actionReadXilinxPrjScript;
    QWizard* (XilinxParser::*wizard)() const = &XilinxParser::prjImportWizard;
    if (input == QLatin1String("prj")) {
        path = m_work.writeFile(row + QStringLiteral("/in/quote.prj"), "vhdl work " + name + "\n");
    } else {
        const QString ise = XilinxTest::makeIseInstallationWithXtclsh(root + QStringLiteral("/ise"),
                                                                       QStringLiteral("13.4"));
        XilinxTest::setEnvironments({{QStringLiteral("ISE 13.4"), ise}}, {}, QStringLiteral("ISE 13.4"));
        XilinxManager::instance()->notifyIseEnvironmentsChanged();
        path = m_work.writeFile(row + QStringLiteral("/in/quote.xise"),
                                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project xmlns:xil_pn=\"http://"
                                "www.xilinx.com/XMLSchema\"><version xil_pn:ise_version=\"13.4\" "
                                "xil_pn:schema_version=\"2\"/><files><file xil_pn:name=\""
                                    + name + "\" xil_pn:type=\"FILE_VHDL\"/></files></project>\n");
        XilinxTest::ProjectState state;
        state.files = {QString::fromUtf8(name)};
        XilinxTest::writeProjectState(path, state);
        read = &XilinxParser::handle_actionReadXilinxIseProject;
        wizard = &XilinxParser::iseProjectImportWizard;
    }
    EmptyFirstImport::Scene scene;
    EmptyFirstImport::prepare(kind, root, path, &scene);
    if (QTest::currentTestFailed())
        return;
    importEmptyingFirst(wizard, read, scene, path, QMessageBox::NoButton, EmptyFirstImport::sourcesRefusal());
}

void tst_XilinxImport::menuImportKeepsTheSourcesItReads_data()
{
    QTest::addColumn<QString>("kind");    // the folder: "sources" (where the sources are) or "plain"
    QTest::addColumn<QByteArray>("script");
    const QList<QPair<const char*, QByteArray>> scripts{
        {"a pattern", "project set top top\nxfile add ../src/*.vhd\n"},
        {"a glob loop", "project set top top\nforeach f [glob ../src/*.vhd] { xfile add $f }\n"},
        {"a glob it computes from", "project set top top\nset found [glob ../src/*.vhd]\n"
                                    "foreach f $found { xfile add $f }\n"}};
    for (const auto& [what, script] : scripts) {
        QTest::addRow("%s reaching the folder", what) << "sources" << script;
        QTest::addRow("%s reaching another folder", what) << "plain" << script;
    }
}

// Import > Xilinx ISE Tcl Script with "Empty Directory First" chosen for the
// folder that a pattern or a glob of the script reaches: refused before
// anything is deleted or made, every file there as it was; a folder that
// holds none of them is emptied as any other, the sources beside it kept.
void tst_XilinxImport::menuImportKeepsTheSourcesItReads()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, script);
    // A "%2" in the folder's name stays in the message as it is.
    const QString row = QStringLiteral("read%2sourcesSRC_IN%1").arg(++m_counter);
    const QString root = m_work.filePath(row);
    const QString source = m_work.writeFile(row + QStringLiteral("/src/top.vhd"), "entity top is end;\n");
    const QString input = m_work.writeFile(row + QStringLiteral("/in/quote.tcl"), script);
    EmptyFirstImport::Scene scene;
    EmptyFirstImport::prepare(kind, root, input, &scene);
    if (QTest::currentTestFailed())
        return;
    const bool refused = kind == QLatin1String("sources");
    importEmptyingFirst(&XilinxParser::iseTclImportWizard, &XilinxParser::handle_actionReadXilinxTclScript, scene,
                        input, refused ? QMessageBox::NoButton : QMessageBox::Yes,
                        refused ? QStringLiteral("The folder SRC was not emptied, and nothing in it was deleted: it ")
                                          + QString::fromLatin1(EmptyFirstImport::sourcesRefusal())
                                : QString());
    QCOMPARE(TestSupport::readFile(source), QByteArray("entity top is end;\n"));
}

void tst_XilinxImport::exampleWizardCancelledKeepsTheEnvironment()
{
    const QString a = XilinxTest::makeIseInstallation(m_work.filePath(QStringLiteral("wa")), QStringLiteral("14.7"));
    const QString b = XilinxTest::makeIseInstallation(m_work.filePath(QStringLiteral("wb")), QStringLiteral("13.4"));
    XilinxTest::setEnvironments({{QStringLiteral("A"), a}, {QStringLiteral("B"), b}}, {}, QStringLiteral("A"));
    XilinxManager::instance()->notifyIseEnvironmentsChanged();
    QString chosen;
    QTimer::singleShot(0, this, [&] {
        QWizard* wizard = m_parser->examplesWizard();
        const auto closer = qScopeGuard([wizard] { if (wizard && wizard->isVisible()) wizard->reject(); });
        QVERIFY(wizard && wizard->isVisible());
        auto* combo = wizard->findChild<QComboBox*>(QStringLiteral("cmbEnvironments"));
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        chosen = XilinxManager::instance()->activeIseEnvironmentName();
        auto* error = wizard->findChild<QLabel*>(QStringLiteral("lblXilinxError"));
        QVERIFY(error->isVisibleTo(wizard) && error->text().contains(QLatin1String("Could not find")));
        QTest::mouseClick(wizard->button(QWizard::CancelButton), Qt::LeftButton);
    });
    m_parser->handle_actionImportXilinxIseExample();
    QCOMPARE(chosen, QStringLiteral("B"));
    QCOMPARE(XilinxManager::instance()->activeIseEnvironmentName(), QStringLiteral("A"));
}

// An example whose folder name is taken in the repository by a link that
// leads nowhere cannot be unpacked whole: none of its entries is left beside
// the user's, the link stays, and the user is told why.
void tst_XilinxImport::failedExampleUnpackLeavesNothing()
{
    const QString root = m_work.filePath(QStringLiteral("leftovers"));
    const QString ise = XilinxTest::makeIseInstallation(root, QStringLiteral("14.7"));
    XilinxTest::writeExecutable(root + QStringLiteral("/settings64.sh"), "export TRV_FAKE_ISE=1\n");
    XilinxTest::setEnvironments({{QStringLiteral("ISE L"), ise}}, {}, QStringLiteral("ISE L"));
    XilinxManager::instance()->notifyIseEnvironmentsChanged();
    const QString source = root + QStringLiteral("/source");
    QDir().mkpath(source + QStringLiteral("/aaa"));
    QDir().mkpath(source + QStringLiteral("/ex2"));
    m_work.writeFile(QStringLiteral("leftovers/source/aaa/readme.txt"), "notes\n");
    m_work.writeFile(QStringLiteral("leftovers/source/ex2/ex2.xise"), "<project/>\n");
    QDir().mkpath(ise + QStringLiteral("/ISEexamples"));
    QProcess zip;
    zip.setWorkingDirectory(source);
    zip.start(QStringLiteral("7za"), {QStringLiteral("a"), ise + QStringLiteral("/ISEexamples/ex2.zip"),
                                      QStringLiteral("aaa"), QStringLiteral("ex2")});
    QVERIFY(zip.waitForFinished(30000) && zip.exitCode() == 0);
    const QString destination =
        TervalonCore::DesignStructureManager::instance()->activeDesignRepositoryPathForStructure(
            QStringLiteral("HDL Design"), true);
    QVERIFY(QDir().mkpath(destination));
    QVERIFY(QFile::link(destination + QStringLiteral("/gone"), destination + QStringLiteral("/ex2")));
    const auto entries = [&destination] {
        return QDir(destination).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    const QStringList before = entries();

    Plugins::XilinxIseExamplesPage page;
    page.show();
    auto* tree = page.findChild<QTreeView*>(QStringLiteral("treeViewXilinxExamples"));
    QTRY_VERIFY(tree->model() && tree->model()->rowCount(tree->rootIndex()) == 1);
    const QModelIndex example = tree->model()->index(0, 0, tree->rootIndex());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(example).center());
    QCOMPARE(tree->currentIndex(), example);
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Cancel);
    QVERIFY(!page.loadExample());
    QCOMPARE(entries(), before);
    QVERIFY(QFileInfo(destination + QStringLiteral("/ex2")).isSymLink());
    QCOMPARE(answers.askedTitles().join("|"), QStringLiteral("Import Xilinx ISE Example"));
    QVERIFY2(answers.records().first().question.text.contains(QDir::toNativeSeparators(destination + "/ex2")),
             qPrintable(answers.records().first().question.text));
    QVERIFY(QFile::remove(destination + QStringLiteral("/ex2")));
}

void tst_XilinxImport::optionsDefaults()
{
    InputParserOptionsDialog widget;
    QCOMPARE(widget.windowTitle(), QStringLiteral("Xilinx Import Options"));
    for (const char* name : {"chkDesignFiles", "chkImplementationOptions", "chkProjectSettings", "chkDeviceSettings"})
        QVERIFY2(!widget.findChild<QCheckBox*>(QLatin1String(name))->isChecked(), name);
    QVERIFY(widget.findChild<QCheckBox*>(QStringLiteral("chkAddBuildConfiguration"))->isChecked());
    QVERIFY(widget.findChild<QCheckBox*>(QStringLiteral("chkAddMacroSearchPaths"))->isChecked());
    QCOMPARE(int(widget.propertyTypeFlags()), 0);
    QCOMPARE(int(widget.designItemFlags()), 0);
    widget.setDesignItemFlags(TervalonCore::DesignItems());
    QCOMPARE(int(widget.designItemFlags()), 0);
    QVERIFY(!widget.testAttribute(Qt::WA_QuitOnClose));
}

void tst_XilinxImport::optionsRoundTrip()
{
    {
        InputParserOptionsDialog widget;
        widget.setBuildConfigurationCreationVisible(true);
        widget.show();
        auto* settings = widget.findChild<QCheckBox*>(QStringLiteral("chkImplementationOptions"));
        auto* files = widget.findChild<QCheckBox*>(QStringLiteral("chkDesignFiles"));
        auto* build = widget.findChild<QCheckBox*>(QStringLiteral("chkAddBuildConfiguration"));
        QTest::mouseClick(settings, Qt::LeftButton, {}, QPoint(5, settings->height() / 2));
        QTest::mouseClick(files, Qt::LeftButton, {}, QPoint(5, files->height() / 2));
        QTest::mouseClick(build, Qt::LeftButton, {}, QPoint(5, build->height() / 2));
        widget.setPropertyTypeFlags(XilinxManager::PropertiesProject);
        QCOMPARE(int(widget.designItemFlags()), 0x03);
        QCOMPARE(widget.propertyTypeFlags(), XilinxManager::XilinxPropertyTypes(XilinxManager::PropertiesProject));
        widget.writeSettings();
    }
    InputParserOptionsDialog restored;
    restored.setBuildConfigurationCreationVisible(true);
    QCOMPARE(int(restored.designItemFlags()), 0x03);
    QCOMPARE(restored.propertyTypeFlags(), XilinxManager::XilinxPropertyTypes(XilinxManager::PropertiesProject));
    QVERIFY(!restored.addBuildConfiguration());
    QSettings(XilinxTest::localSettingsPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("Plugins/Xilinx ISE Integration/Input Dialog/design_items"), QStringLiteral("x"));
    InputParserOptionsDialog not_a_number;
    QCOMPARE(int(not_a_number.designItemFlags()), 0);
}

// The build-configuration box forces the device settings only where it is
// shown.
void tst_XilinxImport::optionsHiddenBoxesCountAsOff()
{
    InputParserOptionsDialog widget;
    widget.setDesignItemFlags(TervalonCore::ItemProperties);
    auto* device = widget.findChild<QCheckBox*>(QStringLiteral("chkDeviceSettings"));
    QCOMPARE(int(widget.designItemFlags()), 0x02);
    QCOMPARE(int(widget.propertyTypeFlags()), 0);
    QVERIFY(device->isEnabled());
    QVERIFY(!widget.addBuildConfiguration() && !widget.addMacroSearchPaths());
    widget.setBuildConfigurationCreationVisible(true);
    QCOMPARE(int(widget.designItemFlags()), 0x82);
    QCOMPARE(widget.propertyTypeFlags(), XilinxManager::XilinxPropertyTypes(XilinxManager::PropertiesDevice));
    QVERIFY(!device->isEnabled());
    widget.setBuildConfigurationCreationVisible(false);
    QVERIFY(device->isEnabled());
}

void tst_XilinxImport::optionsEnvironment()
{
    const QString a = XilinxTest::makeIseInstallation(m_work.filePath(QStringLiteral("env/a")), QStringLiteral("14.7"));
    const QString b = XilinxTest::makeIseInstallation(m_work.filePath(QStringLiteral("env/b")), QStringLiteral("13.4"));
    XilinxTest::setEnvironments({{QStringLiteral("A"), a}, {QStringLiteral("B"), b}}, {}, QStringLiteral("B"));
    XilinxManager::instance()->notifyIseEnvironmentsChanged();
    InputParserOptionsDialog widget;
    QCOMPARE(widget.getEnvironment(), QStringLiteral("B"));
    QCOMPARE(XilinxManager::instance()->activeIseEnvironmentName(), QStringLiteral("B"));
    widget.setEnvironmentOptionsVisible(true, QStringLiteral("14.7"), QStringLiteral("A"));
    QCOMPARE(XilinxManager::instance()->activeIseEnvironmentName(), QStringLiteral("A"));
    QVERIFY(widget.findChild<QLabel*>(QStringLiteral("lblEnvironmentMessage"))
                ->text()
                .endsWith(QStringLiteral("version: 14.7")));
    widget.setEnvironment(QStringLiteral("missing"));
    QCOMPARE(widget.getEnvironment(), QString());
    XilinxTest::setEnvironments(QVariantMap());
    XilinxManager::instance()->notifyIseEnvironmentsChanged();
}

TRV_TEST_MAIN(tst_XilinxImport)
#include "tst_xilinximport.moc"
