// The Quartus parser's menu actions as a user meets them offscreen: the
// export action with its options dialog (the option bits it hands on, the
// folder and file it opens, the clipboard text, the message when it fails),
// the message when no design is active in either execution style, and the
// import wizards behind the read actions with their file dialog and
// remembered folder.
#include "quartustestsession.h"
#include "../../FirmwareBase/tests/emptyfirstimport.h"
#include "../../FirmwareBase/tests/menureport.h"

#include <AlteraQuartusAddin/altera_quartus_outputparseroptionsdialog.h>
#include <FirmwareBase/exportlock.h>
#include <FirmwareBase/firmwaredesign.h>
#include <FirmwareBase/firmwarescriptpreprocessor.h>

#include <interfaces/idesign.h>
#include <interfaces/parsercategories.h>
#include <items/designfile.h>
#include <items/designfolder.h>

#include <corvexacore/eventloopwatch.h>
#include <corvexacore/filelocker.h>
#include <corvexacore/questions.h>
#include <corvexacore/task.h>
#include <corvexagui/codeeditorwidget.h>
#include <corvexagui/longoperationdialog.h>
#include <corvexagui/shownblockshighlighter.h>
#include <testsupport/desktopopens.h>
#include <testsupport/eventloopturns.h>
#include <testsupport/heldturns.h>
#include <testsupport/operationtexts.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/shownlongoperations.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTimer>
#include <QWizard>
#include <QtTest>
#include <testsupport/testmain.h>
#include <testsupport/whenmodal.h>

#include <functional>
#include <memory>

using Plugins::Altera_Quartus_Manager;
using Plugins::Altera_Quartus_OutputParserOptionsDialog;
using Plugins::Altera_Quartus_Parser;
using TervalonCore::DesignManager;
using TervalonCore::Interfaces::IDesign;

namespace {

// Clicks the box when it does not show the wanted state, as a user does.
void tick(QCheckBox* box, bool wanted)
{
    QVERIFY(box);
    if (box->isChecked() != wanted)
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    QCOMPARE(box->isChecked(), wanted);
}

// The check box of the panel that holds the section named.
QCheckBox* sectionBox(QWidget* dialog, const char* section)
{
    QWidget* widget = dialog->findChild<QWidget*>(QLatin1String(section));
    while (widget && !widget->inherits("Marrowkit::DetailsWidget"))
        widget = widget->parentWidget();
    // The box stands in the panel's summary row, beside its arrow button.
    QWidget* arrow = widget ? widget->findChild<QWidget*>(QStringLiteral("detailsButton")) : nullptr;
    return arrow ? arrow->parentWidget()->findChild<QCheckBox*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void typeInto(QWidget* field, const QString& text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

using TestSupport::whenModal;

// Export > Altera Quartus as a user asks for the design files to go to out:
// the dialog that the action shows gets "Design Files" ticked, the
// destination typed and nothing opened after; OK. False when no dialog showed.
bool exportFilesTo(QObject* test, QAction* action, const QString& out)
{
    return whenModal<Altera_Quartus_OutputParserOptionsDialog>(
        test,
        [&](Altera_Quartus_OutputParserOptionsDialog* dialog) {
            tick(sectionBox(dialog, "widgetDesignFiles"), true);
            typeInto(dialog->findChild<QLineEdit*>(QStringLiteral("txtDestinationFile")), out);
            tick(dialog->findChild<QCheckBox*>(QStringLiteral("chkOpenOutputPath")), false);
            tick(dialog->findChild<QCheckBox*>(QStringLiteral("chkOpenOutputFile")), false);
            QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        },
        [&]() { action->trigger(); });
}

QStringList actionFileNames(IDesign* design)
{
    QStringList names;
    for (TervalonCore::DesignFile* file : design->designFiles())
        names << QFileInfo(file->actualFilePath()).fileName();
    names.sort();
    return names;
}

} // namespace

class tst_AlteraQuartusActions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void noActiveDesign();
    void exportAction_data();
    void exportAction();
    void dialogChoicesHoldForThatExportOnly();
    void menuExportNamesWhatItLeavesOut_data();
    void menuExportNamesWhatItLeavesOut();
    void failedExportFromTheMenuSaysSo_data();
    void failedExportFromTheMenuSaysSo();
    void projectExportWhoseShellCannotStart_data();
    void projectExportWhoseShellCannotStart();
    void scriptWizardReadsEditedScript_data();
    void scriptWizardReadsEditedScript();
    void scriptWizardCancelKeepsFile();
    void scriptWizardVerifiesLikeTheImport();
    void scriptWizardShowsALargeScriptAsItLoads();
    void stopBeforeTheWizard_data();
    void stopBeforeTheWizard();
    void stopAfterTheWizard_data();
    void stopAfterTheWizard();
    void scriptVerifyNamesTheScriptAndStops();
    void projectWizardTakesItsOptions();
    void projectWizardDefaultsKeepTopLevel();
    void projectWizardSaysWhySettingsCannotBeRead();
    void readActionRemembersFolder();
    void readActionNamesMissingSettings();
    void projectImportAfterKilledExportSaysThePutBack_data();
    void projectImportAfterKilledExportSaysThePutBack();
    void menuImportNamesWhatItLeavesOut_data();
    void menuImportNamesWhatItLeavesOut();
    void menuImportEmptiesTheFolderFirst_data();
    void menuImportEmptiesTheFolderFirst();
    void menuProjectImportKeepsTheNamedSources_data();
    void menuProjectImportKeepsTheNamedSources();
    void menuProjectImportKeepsTheSourcesItReads_data();
    void menuProjectImportKeepsTheSourcesItReads();
    void importWithoutWizardTakesNoEarlierPolicy();

private:
    // Import > Altera Quartus Tcl Script (the file dialog answered by the
    // test) with "Empty Directory First" chosen for folder; the policy the
    // page showed.
    QString importEmptyingFirst(const QString& folder, const QString& format = Altera_Quartus_Parser::tclScriptFormat());

    QAction* action(const char* category, const QString& format) const;
    IDesign* activeDesign(const QString& name);

    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_work;
    FirmwareBase::FirmwarePlugin m_firmware;
    Altera_Quartus_Parser* m_parser = nullptr;
    int m_count = 0;
};

void tst_AlteraQuartusActions::initTestCase()
{
    QVERIFY(QuartusTest::startSession(m_session, &m_firmware, &m_parser));
    qputenv("QUARTUS_ROOTDIR", QuartusTest::installStandIn(m_work).toUtf8());
    m_parser->actions(Core::CorvexaCategory(), TervalonCore::DesignIdParameters());
}

void tst_AlteraQuartusActions::init()
{
    DesignManager::instance()->setExecutionStyle(DesignManager::GraphicalExecution);
    QSettings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat)
        .remove(QStringLiteral("Plugins/Altera Quartus Integration"));
}

void tst_AlteraQuartusActions::cleanup()
{
    DesignManager* designs = DesignManager::instance();
    for (const QString& id : designs->openDesignIds())
        designs->closeOpenDesign(id);
    designs->setActiveDesign(QString());
}

QAction* tst_AlteraQuartusActions::action(const char* category, const QString& format) const
{
    return m_parser->action(Core::CorvexaCategory(QLatin1String(category)), format);
}

// A firmware design with a top level, open and active, with a part set.
IDesign* tst_AlteraQuartusActions::activeDesign(const QString& name)
{
    const QString folder = m_work.filePath(QStringLiteral("designs/%1%2").arg(name).arg(++m_count));
    auto design = TestSupport::openDesign<FirmwareBase::FirmwareDesign>(
        name, QStringLiteral("HDL Design"), folder,
        {{QStringLiteral("src/top.vhd"), "--"}, {QStringLiteral("src/sub.vhd"), "--"}});
    if (!design)
        return nullptr;
    design->setIsTopLevelFile(design->hasFileAtPath(folder + QStringLiteral("/src/top.vhd")), true);
    Altera_Quartus_Manager::instance()->addTargetDeviceToDesign(design.get(), QStringLiteral("Cyclone II"),
                                                                QStringLiteral("EP2C5F256C6"));
    IDesign* open = design.release();
    if (!DesignManager::instance()->addDesign(open, true, nullptr))
        return nullptr;
    DesignManager::instance()->setActiveDesign(DesignManager::instance()->openDesignIds().constLast());
    return open;
}

void tst_AlteraQuartusActions::noActiveDesign()
{
    const QString text = QStringLiteral("No active designs are present to export. Select a design in the design list "
                                        "to export it.");
    for (QAction* export_action : {action("Output Parsers", Altera_Quartus_Parser::tclScriptFormat()),
                                   action("Output Parsers", Altera_Quartus_Parser::projectFormat())}) {
        TestSupport::ScriptedAnswers answers;
        export_action->trigger();
        QCOMPARE(answers.records().size(), 1);
        QCOMPARE(answers.records().first().question.title, QStringLiteral("Altera Quartus Addin"));
        QCOMPARE(answers.records().first().question.text, text);
        QVERIFY(!qobject_cast<Altera_Quartus_OutputParserOptionsDialog*>(QApplication::activeModalWidget()));
    }
    DesignManager::instance()->setExecutionStyle(DesignManager::CommandLineExecution);
    TestSupport::ScriptedAnswers answers;
    QSignalSpy priority(Logging::Logger::instance(), &Logging::Logger::priorityMessageLogged);
    action("Output Parsers", Altera_Quartus_Parser::tclScriptFormat())->trigger();
    QVERIFY(answers.records().isEmpty());
    QCOMPARE(priority.size(), 1);
    QVERIFY(priority.first().contains(text));
}

void tst_AlteraQuartusActions::exportAction_data()
{
    QTest::addColumn<bool>("project");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<bool>("addFile");
    QTest::addColumn<bool>("addFolder");
    QTest::addColumn<bool>("openFolder");
    QTest::addColumn<bool>("openFile");
    QTest::addColumn<bool>("clipboard");
    QTest::newRow("script relative, added, command copied") << false << true << true << true << false << false << true;
    QTest::newRow("script absolute, not added, folder and file opened")
        << false << false << false << false << true << true << false;
    QTest::newRow("project: no command to copy") << true << true << true << false << false << false << true;
}

// Export > Altera Quartus: the choices of the dialog decide what is written,
// added, opened and copied.
void tst_AlteraQuartusActions::exportAction()
{
    QFETCH(bool, project);
    QFETCH(bool, relative);
    QFETCH(bool, addFile);
    QFETCH(bool, addFolder);
    QFETCH(bool, openFolder);
    QFETCH(bool, openFile);
    QFETCH(bool, clipboard);
    IDesign* design = activeDesign(QStringLiteral("Act"));
    QVERIFY(design);
    const QString out = m_work.filePath(QStringLiteral("out%1/%2").arg(m_count).arg(project ? "top.qpf" : "act.tcl"));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    TestSupport::DesktopOpens opens;
    const QString format = project ? Altera_Quartus_Parser::projectFormat() : Altera_Quartus_Parser::tclScriptFormat();
    const bool shown = whenModal<Altera_Quartus_OutputParserOptionsDialog>(
        this,
        [&](Altera_Quartus_OutputParserOptionsDialog* dialog) {
            QCOMPARE(dialog->getOutputFileDescription(), format);
            tick(sectionBox(dialog, "widgetDesignFiles"), true);
            typeInto(dialog->findChild<QLineEdit*>(QStringLiteral("txtDestinationFile")), out);
            const QList<QPair<const char*, bool>> boxes{{"chkMakePathsRelativeToOutputFile", relative},
                                                        {"chkAddParsingFileToDesign", addFile},
                                                        {"chkAddParsingFileFolderToDesign", addFolder},
                                                        {"chkOpenOutputPath", openFolder},
                                                        {"chkOpenOutputFile", openFile},
                                                        {"chkCopyToClipboard", clipboard}};
            for (const auto& box : boxes)
                tick(dialog->findChild<QCheckBox*>(QLatin1String(box.first)), box.second);
            QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
            QVERIFY(ok->isEnabled());
            QTest::mouseClick(ok, Qt::LeftButton);
        },
        [&]() { action("Output Parsers", format)->trigger(); });
    QVERIFY(shown);
    QVERIFY2(QFileInfo::exists(out), qPrintable(out));
    const QString script = project ? QFileInfo(out).absolutePath() + QStringLiteral("/create_project.tcl") : out;
    const QString text = QString::fromUtf8(TestSupport::readFile(script));
    const QString top = design->findDesignTopLevel()->actualFilePath();
    const QString written = relative ? QFileInfo(out).absoluteDir().relativeFilePath(top) : top;
    QVERIFY2(text.contains(QStringLiteral("VHDL_FILE \"%1\"").arg(written)), qPrintable(text));
    QCOMPARE(bool(design->hasFileAtPath(out)), addFile);
    QCOMPARE(bool(design->hasFolderAtPath(QFileInfo(out).absolutePath())), addFolder);
    QStringList expected_opens;
    if (openFolder)
        expected_opens << QFileInfo(out).absolutePath();
    if (openFile)
        expected_opens << out;
    QTRY_COMPARE(opens.paths(), expected_opens);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             clipboard && !project ? QStringLiteral("source \"%1\"").arg(out) : QStringLiteral("before"));
}

// After an export whose dialog left the device out, an export that no
// dialog started (a build, "design save") still writes the design's part.
void tst_AlteraQuartusActions::dialogChoicesHoldForThatExportOnly()
{
    IDesign* design = activeDesign(QStringLiteral("Once"));
    QVERIFY(design);
    const QString out = m_work.filePath(QStringLiteral("once/once.tcl"));
    QVERIFY(whenModal<Altera_Quartus_OutputParserOptionsDialog>(
        this,
        [&](Altera_Quartus_OutputParserOptionsDialog* dialog) {
            tick(sectionBox(dialog, "widgetDesignFiles"), true);
            tick(sectionBox(dialog, "widgetImplementationOptions"), true);
            tick(dialog->findChild<QCheckBox*>(QStringLiteral("chkDeviceSettings")), false);
            typeInto(dialog->findChild<QLineEdit*>(QStringLiteral("txtDestinationFile")), out);
            QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        },
        [&]() { action("Output Parsers", Altera_Quartus_Parser::tclScriptFormat())->trigger(); }));
    QVERIFY(!TestSupport::readFile(out).contains("-name FAMILY"));
    QVERIFY(m_parser->outputOptionsDialog());

    const QString later = m_work.filePath(QStringLiteral("once/later.tcl"));
    QVERIFY(DesignManager::instance()->parseDesignToFile(design, later, QString(), TervalonCore::AllDesignItems,
                                                         Altera_Quartus_Parser::ParserOptions(0x0001), nullptr));
    const QByteArray text = TestSupport::readFile(later);
    QVERIFY2(text.contains("set_global_assignment -name FAMILY \"Cyclone II\""), text.constData());
    QVERIFY(text.contains("set_global_assignment -name DEVICE \"EP2C5F256C6\""));
}

void tst_AlteraQuartusActions::menuExportNamesWhatItLeavesOut_data()
{
    QTest::addColumn<bool>("project");
    // A script of the user's stands at the output: the user answers Yes to
    // writing over it.
    QTest::addColumn<bool>("usersScript");
    QTest::newRow("script") << false << false;
    QTest::newRow("project") << true << false;
    QTest::newRow("script over the user's script") << false << true;
}

// Export > Altera Quartus of a design with an XDC constraint file and an
// implementation setting, with only "Design Files" ticked as the dialog first
// offers: the output holds neither that file, nor the device, nor the
// setting (which the dialog offers no box for: the note says which export
// writes it), and the message and the session log name them (and the copy
// kept of a script of the user's written over) as the shell's answer does.
void tst_AlteraQuartusActions::menuExportNamesWhatItLeavesOut()
{
    QFETCH(bool, project);
    QFETCH(bool, usersScript);
    IDesign* design = activeDesign(QStringLiteral("Left"));
    QVERIFY(design);
    const QString wf = design->workingFolderPath();
    const QString xdc = m_work.writeFile(QDir(m_work.path()).relativeFilePath(wf) + QStringLiteral("/constraints/top.xdc"),
                                         "# Vivado's\n");
    QVERIFY(design->addDesignFile(xdc));
    // A setting a project import brought: the dialog offers no such settings.
    QVERIFY(design->addDesignProperty(QStringLiteral("OPTIMIZATION_MODE"), QStringLiteral("BALANCED"), nullptr, true,
                                      Core::CorvexaCategory(QStringLiteral("Altera Quartus,Settings,Implementation"),
                                                            QStringLiteral(","))));
    const QString folder = QStringLiteral("left%1").arg(m_count);
    const QString out = m_work.filePath(folder + (project ? QStringLiteral("/top.qpf") : QStringLiteral("/left.tcl")));
    if (usersScript)
        m_work.writeFile(folder + QStringLiteral("/left.tcl"), "# the user's own\n");
    TestSupport::ScriptedAnswers answers;
    if (usersScript)
        answers.answerButton(QMessageBox::Yes);
    TestSupport::LogRecorder log;
    const QString format = project ? Altera_Quartus_Parser::projectFormat() : Altera_Quartus_Parser::tclScriptFormat();
    QVERIFY(exportFilesTo(this, action("Output Parsers", format), out));

    const QString output =
        project ? QStringLiteral("Quartus project top") : QStringLiteral("Quartus script %1").arg(out);
    QStringList said{
        QStringLiteral("Left out of the %1, as device settings were not chosen for it: FAMILY \"Cyclone II\", DEVICE "
                       "\"EP2C5F256C6\".")
            .arg(output),
        QStringLiteral("Left out of the %1, as an export through the Altera Quartus export options writes no "
                       "implementation settings (\"design save\" to a .qpf or .tcl file in the Tcl console or shell "
                       "writes them): OPTIMIZATION_MODE.")
            .arg(output),
        QStringLiteral("The file %1 is left out of the %2: Quartus takes no such file.").arg(xdc, output)};
    // A script names its project after the top level, not after its file.
    if (!project)
        said.prepend(QStringLiteral("The Quartus script %1 makes the project \"top\" (after the design's top level) "
                                    "with the revision \"top\", not a project named after the script's file name.")
                         .arg(out));
    if (usersScript)
        said << QStringLiteral("Kept a copy of the former %1 at: %1.bak.").arg(out);
    QList<Core::Question> messages;
    for (const TestSupport::ScriptedAnswers::Record& record : answers.records()) {
        if (record.question.icon != QMessageBox::Question)
            messages << record.question;
    }
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().icon, QMessageBox::Information);
    QCOMPARE(messages.first().title, QStringLiteral("Altera Quartus Addin"));
    QCOMPARE(messages.first().text, QStringLiteral("The design was exported to %1.").arg(out));
    QCOMPARE(messages.first().informativeText.split(QLatin1Char('\n')), said);
    const QStringList logged = log.messages();
    QVERIFY2(logged.contains(QStringLiteral("Successfully exported design to output file: ") + out),
             qPrintable(logged.join(QLatin1Char('\n'))));
    for (const QString& line : std::as_const(said))
        QVERIFY2(logged.contains(line), qPrintable(line + QStringLiteral("\nnot in:\n") + logged.join(QLatin1Char('\n'))));

    // The written script names the source, and neither the XDC file nor the device.
    const QString script = project ? QFileInfo(out).absolutePath() + QStringLiteral("/create_project.tcl") : out;
    const QByteArray text = TestSupport::readFile(script);
    QVERIFY2(text.contains("top.vhd") && !text.contains("top.xdc") && !text.contains("EP2C5F256C6"), text.constData());
    if (usersScript)
        QCOMPARE(TestSupport::readFile(out + QStringLiteral(".bak")), QByteArray("# the user's own\n"));
}

void tst_AlteraQuartusActions::failedExportFromTheMenuSaysSo_data()
{
    QTest::addColumn<bool>("project");
    QTest::addColumn<bool>("outputThere");
    QTest::addColumn<bool>("userScript");
    QTest::addColumn<bool>("heldElsewhere");
    QTest::addColumn<bool>("overwrite");
    // What the message says; empty when the user declined and no message is due.
    QTest::addColumn<QString>("reason");
    QTest::newRow("script: the user answers No to overwriting")
        << false << true << false << false << false << QString();
    QTest::newRow("script: another export writes it")
        << false << false << false << true << true << QStringLiteral("another export writes it at this moment");
    QTest::newRow("project: the user answers No to the folder")
        << true << true << false << false << false << QString();
    QTest::newRow("project: the folder holds a creation script of the user's")
        << true << true << true << false << true << QStringLiteral("that this program did not write");
}

// Export > Altera Quartus that writes nothing says why in a message and in
// the log; an export the user declined is only logged.
void tst_AlteraQuartusActions::failedExportFromTheMenuSaysSo()
{
    QFETCH(bool, project);
    QFETCH(bool, outputThere);
    QFETCH(bool, userScript);
    QFETCH(bool, heldElsewhere);
    QFETCH(bool, overwrite);
    QFETCH(QString, reason);
    QVERIFY(activeDesign(QStringLiteral("Fail")));
    const QString folder = QStringLiteral("failed%1").arg(m_count);
    const QString out = m_work.filePath(folder + (project ? QStringLiteral("/fail.qpf") : QStringLiteral("/fail.tcl")));
    // The user's files there stay as they are.
    QMap<QString, QByteArray> mine;
    if (outputThere)
        mine.insert(project ? m_work.writeFile(folder + QStringLiteral("/notes.txt"), "mine")
                            : m_work.writeFile(folder + QStringLiteral("/fail.tcl"), "# the old script\n"),
                    project ? "mine" : "# the old script\n");
    if (userScript)
        mine.insert(m_work.writeFile(folder + QStringLiteral("/create_project.tcl"), "# mine\n"), "# mine\n");
    // An export to the same file that has not ended: its lock stands beside the file.
    FirmwareBase::ExportLock other(out);
    if (heldElsewhere) {
        QVERIFY(QDir().mkpath(QFileInfo(out).absolutePath()));
        QVERIFY(other.acquire(nullptr));
        QVERIFY(QFileInfo::exists(out + QStringLiteral(".export.lck")));
    }
    TestSupport::ScriptedAnswers answers;
    if (project)
        answers.answerCustomButton(overwrite ? 0 : 1);
    else
        answers.answerButton(overwrite ? QMessageBox::Yes : QMessageBox::No);
    TestSupport::LogRecorder errors(Logging::Logger::Error);
    const QString format = project ? Altera_Quartus_Parser::projectFormat() : Altera_Quartus_Parser::tclScriptFormat();
    QVERIFY(exportFilesTo(this, action("Output Parsers", format), out));
    QList<Core::Question> messages;
    for (const TestSupport::ScriptedAnswers::Record& record : answers.records()) {
        if (record.question.icon == QMessageBox::Warning)
            messages << record.question;
    }
    const QString logged = errors.messages().join(QLatin1Char('\n'));
    QVERIFY2(logged.contains(QStringLiteral("Failed to export design to output file: ") + out), qPrintable(logged));
    if (reason.isEmpty()) {
        QVERIFY(messages.isEmpty());
    } else {
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().title, QStringLiteral("Altera Quartus Addin"));
        QCOMPARE(messages.first().text, QStringLiteral("The design was not exported to %1.").arg(out));
        QVERIFY2(messages.first().informativeText.contains(reason), qPrintable(messages.first().informativeText));
        QVERIFY2(logged.contains(reason), qPrintable(logged));
    }
    for (auto it = mine.cbegin(); it != mine.cend(); ++it)
        QCOMPARE(TestSupport::readFile(it.key()), it.value());
    if (!outputThere)
        QVERIFY(!QFileInfo::exists(out));
}

void tst_AlteraQuartusActions::projectExportWhoseShellCannotStart_data()
{
    // How the installation's quartus_sh stands: "missing", "not executable",
    // "folder", or "no interpreter" (a script whose interpreter is not there:
    // it looks like a program, and only its start fails).
    QTest::addColumn<QString>("shell");
    // What the message says: %1 the project, %2 quartus_sh, %3 the folder.
    QTest::addColumn<QString>("why");
    const QString refused = "Cannot write the Quartus project %1: quartus_sh, which makes the project, cannot be "
                            "started at %2. %4 The export stopped before it touched a file. Correct the Quartus "
                            "installation in the settings, or export a Quartus project script (.tcl), which "
                            "needs none.";
    QTest::newRow("missing") << "missing" << QString(refused).replace("%4", "There is no such file.");
    QTest::newRow("not executable") << "not executable"
                                    << QString(refused).replace("%4", "The file is not executable.");
    QTest::newRow("a folder") << "folder" << QString(refused).replace("%4", "It is a folder, not a program.");
    QTest::newRow("its interpreter is missing")
        << "no interpreter"
        << "Failed to start quartus_sh at: %2. It could not be started: execvp: No such file or directory. Nothing "
           "was left in %3. The former files are back in place: %3/fail.qpf, %3/fail.qsf.";
}

// Export > Altera Quartus Project over the user's project, with an
// installation whose quartus_sh cannot be started: the message and the log
// say why and what became of the folder, which holds the user's project and
// files as they were, and nothing else.
void tst_AlteraQuartusActions::projectExportWhoseShellCannotStart()
{
    QFETCH(QString, shell);
    QFETCH(QString, why);
    QVERIFY(activeDesign(QStringLiteral("Shell")));
    const QString install = m_work.filePath(QStringLiteral("broken%1").arg(m_count));
    const QString program = install + QStringLiteral("/bin/quartus_sh");
    QVERIFY(QDir().mkpath(install + QStringLiteral("/bin")));
    if (shell == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(program));
    } else if (shell != QLatin1String("missing")) {
        m_work.writeFile(QDir(m_work.path()).relativeFilePath(program), "#!/nonexistent/interpreter\n");
        QVERIFY(QFile::setPermissions(program, shell == QLatin1String("not executable")
                                                   ? QFile::ReadOwner | QFile::WriteOwner
                                                   : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const QByteArray standIn = qgetenv("QUARTUS_ROOTDIR");
    qputenv("QUARTUS_ROOTDIR", install.toUtf8());
    const auto back = qScopeGuard([&standIn] { qputenv("QUARTUS_ROOTDIR", standIn); });
    const QString folder = m_work.filePath(QStringLiteral("cannot%1").arg(m_count));
    const QString out = folder + QStringLiteral("/fail.qpf");
    const QMap<QString, QByteArray> mine{{QStringLiteral("fail.qpf"), "PROJECT_REVISION = \"fail\"\n"},
                                         {QStringLiteral("fail.qsf"), "# mine\n"},
                                         {QStringLiteral("notes.txt"), "mine"}};
    for (auto it = mine.cbegin(); it != mine.cend(); ++it)
        m_work.writeFile(QFileInfo(folder).fileName() + QLatin1Char('/') + it.key(), it.value());
    TestSupport::ScriptedAnswers answers;
    answers.answerCustomButton(0); // " Overwrite Directory "
    TestSupport::LogRecorder errors(Logging::Logger::Error);
    QVERIFY(exportFilesTo(this, action("Output Parsers", Altera_Quartus_Parser::projectFormat()), out));

    why.replace(QLatin1String("%1"), out).replace(QLatin1String("%2"), program).replace(QLatin1String("%3"), folder);
    QList<Core::Question> messages;
    for (const TestSupport::ScriptedAnswers::Record& record : answers.records()) {
        if (record.question.icon == QMessageBox::Warning)
            messages << record.question;
    }
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().title, QStringLiteral("Altera Quartus Addin"));
    QCOMPARE(messages.first().text, QStringLiteral("The design was not exported to %1.").arg(out));
    QCOMPARE(messages.first().informativeText, why);
    QVERIFY2(errors.messages().contains(QStringLiteral("Failed to export design to output file: %1 %2").arg(out, why)),
             qPrintable(errors.messages().join(QLatin1Char('\n'))));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), QStringList(mine.keys()));
    for (auto it = mine.cbegin(); it != mine.cend(); ++it)
        QCOMPARE(TestSupport::readFile(folder + QLatin1Char('/') + it.key()), it.value());
}

// Import > Altera Quartus Tcl Script: the file dialog, the design page and
// the preprocessing page, where the user adds a line before the import reads
// the script. The import reads the edited text; the user's file is written
// only when the user answers "Save" on closing, never by the default.
void tst_AlteraQuartusActions::scriptWizardReadsEditedScript_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("default answer keeps the file") << false;
    QTest::newRow("saved on request") << true;
}

void tst_AlteraQuartusActions::scriptWizardReadsEditedScript()
{
    QFETCH(bool, save);
    const QString folder = m_work.filePath(QStringLiteral("in/wizard%1").arg(++m_count));
    m_work.writeFile(QStringLiteral("in/%1/src/alpha.vhd").arg(QFileInfo(folder).fileName()), "--");
    m_work.writeFile(QStringLiteral("in/%1/src/extra.vhd").arg(QFileInfo(folder).fileName()), "--");
    const QByteArray original = "set_global_assignment -name TOP_LEVEL_ENTITY alpha\n"
                                "set_global_assignment -name VHDL_FILE src/alpha.vhd\n";
    // A design of its own per row: the script's name names the design.
    const QString name = save ? QStringLiteral("alphasaved") : QStringLiteral("alphakept");
    const QString script = m_work.writeFile(QStringLiteral("in/%1/%2.tcl").arg(QFileInfo(folder).fileName(), name),
                                            original);
    TestSupport::ScriptedAnswers answers;
    answers.answerText(script);
    if (save)
        answers.answerButton(QMessageBox::Save);
    QStringList pages;
    QVERIFY(whenModal<QWizard>(
        this,
        [&](QWizard* wizard) {
            QCOMPARE(wizard->windowTitle(), QStringLiteral("Import Altera Quartus Tcl Script"));
            pages << wizard->currentPage()->title();
            QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
            pages << wizard->currentPage()->title();
            auto* editor = wizard->currentPage()->findChild<QPlainTextEdit*>();
            QVERIFY(editor);
            QVERIFY(editor->toPlainText().contains(QLatin1String("src/alpha.vhd")));
            editor->setFocus();
            QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(editor, QStringLiteral("set_global_assignment -name VHDL_FILE src/extra.vhd"));
            QTest::keyClick(editor, Qt::Key_Return);
            QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
        },
        [&]() { action("Input Parsers", Altera_Quartus_Parser::tclScriptFormat())->trigger(); }));
    QCOMPARE(pages, (QStringList{"Design Details", "Preprocess Input Script"}));
    QCOMPARE(answers.records().first().question.kind, Core::Question::OpenFile);
    QCOMPARE(answers.askedTitles().count(QStringLiteral("Save Changes")), 1);
    for (const auto& record : answers.records()) {
        if (record.question.title == QLatin1String("Save Changes"))
            QVERIFY(record.question.defaultButton != QMessageBox::Save);
    }
    QCOMPARE(DesignManager::instance()->openDesignIds().size(), 1);
    IDesign* design = DesignManager::instance()->design(DesignManager::instance()->openDesignIds().first());
    QCOMPARE(actionFileNames(design), (QStringList{"alpha.vhd", "extra.vhd"}));
    QCOMPARE(design->findDesignTopLevel()->actualFilePath(), folder + QStringLiteral("/src/alpha.vhd"));
    const QByteArray on_disk = TestSupport::readFile(script);
    if (save)
        QVERIFY(on_disk.contains("src/extra.vhd"));
    else
        QCOMPARE(on_disk, original);
}

// Cancel on the preprocessing page after an edit: nothing is imported, the
// user's file stays as it was and nothing is asked about it. The cancel is
// said as information, no failure: the Session Log counts no error.
void tst_AlteraQuartusActions::scriptWizardCancelKeepsFile()
{
    const QByteArray original = "set_global_assignment -name TOP_LEVEL_ENTITY gamma\n";
    const QString script = m_work.writeFile(QStringLiteral("in/cancel/gamma.tcl"), original);
    MenuReport::SessionLog session;
    const int errors_before = session.errorCount();
    QVERIFY(errors_before >= 0);
    TestSupport::LogRecorder log;
    TestSupport::ScriptedAnswers answers;
    answers.answerText(script);
    QVERIFY(whenModal<QWizard>(
        this,
        [&](QWizard* wizard) {
            QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
            auto* editor = wizard->currentPage()->findChild<QPlainTextEdit*>();
            QVERIFY(editor);
            editor->setFocus();
            QTest::keyClicks(editor, QStringLiteral("# changed"));
            QTest::keyClick(editor, Qt::Key_Return);
            QTest::mouseClick(wizard->button(QWizard::CancelButton), Qt::LeftButton);
        },
        [&]() { action("Input Parsers", Altera_Quartus_Parser::tclScriptFormat())->trigger(); }));
    QVERIFY(DesignManager::instance()->openDesignIds().isEmpty());
    QCOMPARE(TestSupport::readFile(script), original);
    QVERIFY(!answers.askedTitles().contains(QStringLiteral("Save Changes")));
    for (const TestSupport::LogRecorder::Entry& entry : log.entries())
        QVERIFY2(entry.type != Logging::Logger::Error, qPrintable(entry.message));
    QCOMPARE(session.errorCount(), errors_before);
    QVERIFY(log.messages().contains(
        QStringLiteral("The import of %1 was cancelled; no design was imported.").arg(script)));
}

// Verify on the preprocessing page finds the files a relative path names
// beside the script, where the import will look for them, and marks the
// one that is not there.
void tst_AlteraQuartusActions::scriptWizardVerifiesLikeTheImport()
{
    m_work.writeFile(QStringLiteral("in/verify/src/delta.vhd"), "--");
    const QString script = m_work.writeFile(QStringLiteral("in/verify/delta.tcl"),
                                            "set_global_assignment -name TOP_LEVEL_ENTITY delta\n"
                                            "set_global_assignment -name VHDL_FILE src/delta.vhd\n");
    TestSupport::ScriptedAnswers answers;
    answers.answerText(script);
    QStringList results;
    QVERIFY(whenModal<QWizard>(
        this,
        [&](QWizard* wizard) {
            QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
            auto* verify = wizard->currentPage()->findChild<QPushButton*>(QStringLiteral("btnVerifyFile"));
            auto* result = wizard->currentPage()->findChild<QLabel*>(QStringLiteral("labelVerifyResult"));
            auto* editor = wizard->currentPage()->findChild<QPlainTextEdit*>();
            QVERIFY(verify && result && editor);
            QTest::mouseClick(verify, Qt::LeftButton);
            results << result->text();
            editor->setFocus();
            QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(editor, QStringLiteral("set_global_assignment -name VHDL_FILE src/gone.vhd"));
            QTest::keyClick(editor, Qt::Key_Return);
            QTest::mouseClick(verify, Qt::LeftButton);
            results << result->text();
            QTest::mouseClick(wizard->button(QWizard::CancelButton), Qt::LeftButton);
        },
        [&]() { action("Input Parsers", Altera_Quartus_Parser::tclScriptFormat())->trigger(); }));
    QCOMPARE(results, (QStringList{"<font color='green'>All files are valid.</font>",
                                   "<font color='red'>Your script contains 1 file(s) that does not exist.</font>"}));
    QVERIFY(DesignManager::instance()->openDesignIds().isEmpty());
}

// Import > Altera Quartus Tcl Script with a script of 200,000 commands: after
// the file dialog the window is painted while the script view loads it,
// the operation's window names the load, and the page shows the whole
// script with the lines in view coloured, not every line of it.
void tst_AlteraQuartusActions::scriptWizardShowsALargeScriptAsItLoads()
{
    const int commands = 200000;
    QByteArray text = "set_global_assignment -name TOP_LEVEL_ENTITY top_sim\n";
    for (int i = 0; i < commands; ++i)
        text += "set_global_assignment -name VHDL_FILE src/entity_" + QByteArray::number(i) + "_sim.vhd\n";
    const QString script = m_work.writeFile(QStringLiteral("in/large/large.tcl"), text);
    const TestSupport::ShownLongOperations shown;
    TestSupport::ScriptedAnswers answers;
    answers.answerText(script);
    TestSupport::EventLoopTurns turns;
    int loading_turns = 0;
    turns.onTurn = [&loading_turns](int) {
        auto* window = qobject_cast<CoreGui::LongOperationDialog*>(QApplication::activeModalWidget());
        if (window && window->findChild<QLabel*>(QStringLiteral("lblText"))->text() == QLatin1String("Loading large.tcl"))
            ++loading_turns;
    };
    int lines = 0;
    bool first_coloured = false;
    bool last_coloured = true;
    turns.start();
    QVERIFY(whenModal<QWizard>(
        this,
        [&](QWizard* wizard) {
            turns.stop();
            QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
            auto* editor = wizard->currentPage()->findChild<QPlainTextEdit*>();
            QVERIFY(editor);
            lines = editor->blockCount();
            QTRY_VERIFY(CoreGui::ShownBlocksHighlighter::isColoured(editor->document()->firstBlock()));
            first_coloured = true;
            last_coloured = CoreGui::ShownBlocksHighlighter::isColoured(editor->document()->lastBlock().previous());
            QTest::mouseClick(wizard->button(QWizard::CancelButton), Qt::LeftButton);
        },
        [&]() { action("Input Parsers", Altera_Quartus_Parser::tclScriptFormat())->trigger(); }));
    turns.stop();
    QVERIFY2(loading_turns > 2, qPrintable(QString::number(loading_turns)));
    QCOMPARE(lines, commands + 2);
    QVERIFY(first_coloured);
    QVERIFY(!last_coloured);
    QVERIFY(DesignManager::instance()->openDesignIds().isEmpty());
    QCOMPARE(TestSupport::readFile(script), text);
}

namespace {

// A script of count file assignments, each naming a file that does not
// exist, as Quartus writes them.
QByteArray missingFilesScript(int count)
{
    QByteArray text = "set_global_assignment -name TOP_LEVEL_ENTITY top_sim\n";
    text.reserve(64 * qsizetype(count));
    for (int i = 0; i < count; ++i)
        text += "set_global_assignment -name VHDL_FILE src/entity_" + QByteArray::number(i) + "_sim.vhd\n";
    return text;
}

} // namespace

void tst_AlteraQuartusActions::stopBeforeTheWizard_data()
{
    // Import > Altera Quartus Tcl Script, or Project; the window whose Stop
    // is clicked: %1 names the script or settings file by its name, %2 by
    // its whole path.
    QTest::addColumn<bool>("project");
    QTest::addColumn<QString>("window");
    QTest::newRow("script: reading the file") << false << "Reading %1";
    QTest::newRow("script: reading its Tcl") << false << "Reading %2";
    QTest::newRow("script: loading it into the page") << false << "Loading %1";
    QTest::newRow("project: reading its settings' Tcl") << true << "Reading %2";
}

// The import menu's Quartus entries with a script (or a project's settings
// file) of 200,000 assignments: the windows of its reading and of its
// loading into the wizard's page offer Stop from their first moment. Stop
// ends the import before any wizard shows, with nothing imported and said
// so, the window answering throughout; the next import shows its wizard with
// its script whole.
void tst_AlteraQuartusActions::stopBeforeTheWizard()
{
    QFETCH(bool, project);
    QFETCH(QString, window);
    const QByteArray text = missingFilesScript(200000);
    const QString folder = QStringLiteral("in/stopped%1").arg(++m_count);
    const QString script = m_work.writeFile(folder + (project ? "/large.qsf" : "/large.tcl"), text);
    const QString input = project ? m_work.writeFile(folder + "/large.qpf", QByteArray()) : script;
    const QString stop_in = QString(window)
                                .replace(QLatin1String("%1"), QFileInfo(script).fileName())
                                .replace(QLatin1String("%2"), QDir::toNativeSeparators(script));
    TestSupport::ScriptedAnswers answers;
    answers.answerText(input);
    TestSupport::StopInTheWindow stop(1, [&stop_in](const QString& shown_text) { return shown_text == stop_in; });
    bool wizard_seen = false;
    bool watched = false;
    QStringList reports;
    {
        const TestSupport::ShownLongOperations shown;
        const auto restore = qScopeGuard([] { TestSupport::restoreEventLoopWatch(); });
        watched = Core::EventLoopWatch::start(QString(), 180 * TestSupport::slowdown());
        Core::EventLoopWatch::takeReports();
        stop.start();
        wizard_seen = whenModal<QWizard>(
            this, [](QWizard* wizard) { wizard->reject(); },
            [&]() {
                action("Input Parsers",
                       project ? Altera_Quartus_Parser::projectFormat() : Altera_Quartus_Parser::tclScriptFormat())
                    ->trigger();
            });
        stop.stop();
        reports = Core::EventLoopWatch::takeReports();
    }
    QVERIFY2(stop.clicked(), qPrintable(stop.texts().join(QLatin1String(" | "))));
    QVERIFY(!wizard_seen);
    QVERIFY(DesignManager::instance()->openDesignIds().isEmpty());
    const QString said = QStringLiteral("The import of %1 was stopped; nothing was imported.").arg(input);
    QCOMPARE(m_parser->lastParseErrors(), QStringList{said});
    QStringList messages;
    for (const TestSupport::ScriptedAnswers::Record& record : answers.records()) {
        if (record.question.kind == Core::Question::Message)
            messages << record.question.text + QLatin1Char(' ') + record.question.informativeText;
    }
    QCOMPARE(messages, QStringList{QStringLiteral("No design was imported from %1. ").arg(input) + said});
    const QStringList held = TestSupport::workingHeldTurns(reports);
    QVERIFY2(held.isEmpty(), qPrintable(held.join(QLatin1Char('\n'))));
    if (!watched)
        qWarning("This build carries no watch over the event loop: the turns were not looked at.");
    QCOMPARE(TestSupport::readFile(script), text);
    if (project)
        return;

    // The wizard after the Stop: the next script shows whole.
    const QString next = m_work.writeFile(folder + QStringLiteral("/next.tcl"), missingFilesScript(3));
    TestSupport::ScriptedAnswers next_answers;
    next_answers.answerText(next);
    QString page_text;
    QVERIFY(whenModal<QWizard>(
        this,
        [&](QWizard* wizard) {
            QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
            if (auto* editor = wizard->currentPage()->findChild<QPlainTextEdit*>())
                page_text = editor->toPlainText();
            QTest::mouseClick(wizard->button(QWizard::CancelButton), Qt::LeftButton);
        },
        [&]() { action("Input Parsers", Altera_Quartus_Parser::tclScriptFormat())->trigger(); }));
    QCOMPARE(page_text.toUtf8(), missingFilesScript(3));
}

void tst_AlteraQuartusActions::stopAfterTheWizard_data()
{
    // Import > Altera Quartus Tcl Script, or Project; the window whose Stop
    // is clicked (%1 names the script or settings file by its whole path;
    // any, when empty) and the turn, counted from the wizard's Finish among
    // those at which that window offered Stop; whether the working folder
    // typed on the design page is there already, holding a file of the
    // user's.
    QTest::addColumn<bool>("project");
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("turn");
    QTest::addColumn<bool>("existing");
    const QString files = QStringLiteral("Importing files");
    QTest::newRow("script, at once, a new folder") << false << QString() << 1 << false;
    QTest::newRow("script, in its Tcl reading, the user's folder") << false << "Reading %1" << 5 << true;
    QTest::newRow("script, among its files, a new folder") << false << files << 3 << false;
    QTest::newRow("script, among its files' architectures, the user's folder")
        << false << "Looking for the architectures of 200000 file(s)" << 1 << true;
    QTest::newRow("project, at once, the user's folder") << true << QString() << 1 << true;
    QTest::newRow("project, in its settings' Tcl reading, a new folder") << true << "Reading %1" << 5 << false;
    QTest::newRow("project, among its files, the user's folder") << true << files << 3 << true;
}

// The import menu's Quartus entries with a script (or a project's settings
// file) of 200,000 assignments, Finish clicked on the wizard: the import that
// follows runs in the long-operation window, whose Stop ends it with nothing
// imported and said so. No design is open, the folders the import made for
// the design are gone, the user's files beside them and the input are as
// they were, and the next import through the wizard makes its design.
void tst_AlteraQuartusActions::stopAfterTheWizard()
{
    QFETCH(bool, project);
    QFETCH(QString, window);
    QFETCH(int, turn);
    QFETCH(bool, existing);
    const QString row = QStringLiteral("in/finished%1").arg(++m_count);
    const QString name = QStringLiteral("finished%1").arg(m_count);
    QByteArray text = missingFilesScript(200000);
    if (project)
        text.prepend("# Quartus Prime Version 20.1.0 Build 711 06/05/2020 SJ Lite Edition\n"
                     "set_global_assignment -name FAMILY \"Cyclone V\"\n"
                     "set_global_assignment -name DEVICE 5CSEMA5F31C6\n");
    const QString script = m_work.writeFile(row + QLatin1Char('/') + name + (project ? ".qsf" : ".tcl"), text);
    const QByteArray project_text = "QUARTUS_VERSION = \"20.1\"\nDATE = \"10:00:00  December 30, 2026\"\n\n"
                                    "# Revisions\n\nPROJECT_REVISION = \"" + name.toUtf8() + "\"\n";
    const QString input = project ? m_work.writeFile(row + QLatin1Char('/') + name + ".qpf", project_text) : script;
    // The user's folder holds a file of the user's; a new one is made below
    // a folder that holds one beside it.
    const QString target = m_work.filePath(QStringLiteral("targets%1").arg(m_count));
    const QString folder = existing ? target + QStringLiteral("/work") : target + QStringLiteral("/made/work");
    m_work.writeFile(QFileInfo(target).fileName() + (existing ? "/work/notes.txt" : "/notes.txt"), "the user's\n");
    const QStringList before = TestSupport::treeListing(target);
    TestSupport::ScriptedAnswers answers;
    answers.answerText(input);
    const auto finish = [](QWizard* wizard, const QString& working_folder) {
        QWizardPage* page = wizard->currentPage();
        auto* vendor = page->findChild<QLineEdit*>(QStringLiteral("vendorEdit"));
        if (vendor && vendor->text().trimmed().isEmpty())
            EmptyFirstImport::retype(vendor, QStringLiteral("Ostrel"));
        EmptyFirstImport::retype(page->findChild<QLineEdit*>(QStringLiteral("workingFolderPathEdit")), working_folder);
        QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
    };
    bool finished = false;
    QStringList reports;
    bool watched = false;
    const QString stop_in = window.arg(QDir::toNativeSeparators(script));
    TestSupport::StopInTheWindow stop(turn, [&stop_in](const QString& shown_text) {
        return stop_in.isEmpty() || shown_text == stop_in;
    });
    {
        const TestSupport::ShownLongOperations shown;
        const auto restore = qScopeGuard([] { TestSupport::restoreEventLoopWatch(); });
        QVERIFY(whenModal<QWizard>(
            this,
            [&](QWizard* wizard) {
                finish(wizard, folder);
                // What the wizard's making and the script's loading held
                // before is not the Finish's.
                watched = Core::EventLoopWatch::start(QString(), 180 * TestSupport::slowdown());
                Core::EventLoopWatch::takeReports();
                stop.start();
                QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
                finished = !wizard->isVisible();
            },
            [&]() {
                action("Input Parsers",
                       project ? Altera_Quartus_Parser::projectFormat() : Altera_Quartus_Parser::tclScriptFormat())
                    ->trigger();
            }));
        stop.stop();
        reports = Core::EventLoopWatch::takeReports();
    }
    QVERIFY(finished);
    QVERIFY2(stop.clicked(), qPrintable(stop.texts().join(QLatin1String(" | "))));
    QVERIFY(DesignManager::instance()->openDesignIds().isEmpty());
    const QString said = QStringLiteral("The import of %1 was stopped; nothing was imported.").arg(input);
    QCOMPARE(m_parser->lastParseErrors(), QStringList{said});
    QStringList messages;
    for (const TestSupport::ScriptedAnswers::Record& record : answers.records()) {
        if (record.question.kind == Core::Question::Message)
            messages << record.question.text + QLatin1Char(' ') + record.question.informativeText;
    }
    QCOMPARE(messages, QStringList{QStringLiteral("No design was imported from %1. ").arg(input) + said});
    // No design file, no lock, no folder made for the design: what the
    // user had is all there is.
    QCOMPARE(TestSupport::treeListing(target), before);
    QCOMPARE(TestSupport::readFile(script), text);
    if (project)
        QCOMPARE(TestSupport::readFile(input), project_text);
    const QStringList held = TestSupport::workingHeldTurns(reports);
    QVERIFY2(held.isEmpty(), qPrintable(held.join(QLatin1Char('\n'))));
    if (!watched)
        qWarning("This build carries no watch over the event loop: the turns were not looked at.");

    // The workbench answers: the next import through the wizard makes its
    // design, in the folder typed.
    const QString next = m_work.writeFile(row + QStringLiteral("/next%1.tcl").arg(m_count), missingFilesScript(3));
    TestSupport::ScriptedAnswers next_answers;
    next_answers.answerText(next);
    QVERIFY(whenModal<QWizard>(
        this,
        [&](QWizard* wizard) {
            finish(wizard, target + QStringLiteral("/next"));
            QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
        },
        [&]() { action("Input Parsers", Altera_Quartus_Parser::tclScriptFormat())->trigger(); }));
    QCOMPARE(DesignManager::instance()->openDesignIds().size(), 1);
    IDesign* design = DesignManager::instance()->design(DesignManager::instance()->openDesignIds().first());
    QCOMPARE(design->designFiles().size(), 3);
    QCOMPARE(QFileInfo(design->designFilePath()).absolutePath(), target + QStringLiteral("/next"));
}

// Verify on the Quartus script wizard's page reads a copy of the script in
// the session folder: its windows, the Tcl reading's among them, and the
// design it makes to verify name the script the page shows, never the copy.
// A Stop in the Tcl reading ends the verifying with nothing marked and says
// so; the page verifies again after it.
void tst_AlteraQuartusActions::scriptVerifyNamesTheScriptAndStops()
{
    const QByteArray text = missingFilesScript(20000);
    const QString script = m_work.writeFile(QStringLiteral("in/verified/verified.tcl"), text);
    const QString tcl_reading = QStringLiteral("Reading ") + QDir::toNativeSeparators(script);
    TestSupport::ScriptedAnswers answers;
    answers.answerText(script);
    QStringList texts;
    QString verified;
    QStringList stopped_texts;
    QString stopped;
    QStringList marked{QStringLiteral("(not verified)")};
    QString again;
    QVERIFY(whenModal<QWizard>(
        this,
        [&](QWizard* wizard) {
            const auto closer = qScopeGuard([wizard] { if (wizard->isVisible()) wizard->reject(); });
            QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
            auto* verify = wizard->currentPage()->findChild<QPushButton*>(QStringLiteral("btnVerifyFile"));
            auto* result = wizard->currentPage()->findChild<QLabel*>(QStringLiteral("labelVerifyResult"));
            auto* editor = wizard->currentPage()->findChild<CoreGui::CodeEditorWidget*>();
            QVERIFY(verify && result && editor);
            texts = TestSupport::operationTexts([&] { QTest::mouseClick(verify, Qt::LeftButton); });
            verified = result->text();
            // Again, stopped in the Tcl reading.
            const TestSupport::ShownLongOperations shown;
            TestSupport::EventLoopTurns turns;
            bool clicked = false;
            turns.onTurn = [&](int) {
                auto* window = qobject_cast<CoreGui::LongOperationDialog*>(QApplication::activeModalWidget());
                if (!window || clicked)
                    return;
                const QString shown_text = TestSupport::operationText(window);
                if (!stopped_texts.contains(shown_text))
                    stopped_texts << shown_text;
                auto* stop = window->findChild<QPushButton*>(QStringLiteral("btnStop"));
                if (shown_text == tcl_reading && stop && stop->isVisible() && stop->isEnabled()) {
                    clicked = true;
                    QTest::mouseClick(stop, Qt::LeftButton);
                }
            };
            turns.start();
            QTest::mouseClick(verify, Qt::LeftButton);
            turns.stop();
            QVERIFY2(clicked, qPrintable(stopped_texts.join(QLatin1String(" | "))));
            stopped = result->text();
            marked = editor->highlightedWords();
            editor->setPlainText(QStringLiteral("set_global_assignment -name VHDL_FILE src/gone.vhd\n"));
            QTest::mouseClick(verify, Qt::LeftButton);
            again = result->text();
        },
        [&]() { action("Input Parsers", Altera_Quartus_Parser::tclScriptFormat())->trigger(); }));
    QCOMPARE(verified, QStringLiteral("<font color='red'>Your script contains 20000 file(s) that does not exist.</font>"));
    QVERIFY2(texts.contains(QStringLiteral("Verifying verified.tcl")) && texts.contains(tcl_reading),
             qPrintable(texts.join(QLatin1String(" | "))));
    QVERIFY2(!texts.filter(QStringLiteral("design \"verified\"")).isEmpty(), qPrintable(texts.join(QLatin1String(" | "))));
    for (const QString& shown_text : std::as_const(texts) + stopped_texts)
        QVERIFY2(!shown_text.contains(QLatin1String("Preview")), qPrintable(shown_text));
    QCOMPARE(stopped, QStringLiteral("<font color='red'>The verification was stopped: nothing was marked.</font>"));
    QCOMPARE(marked, QStringList());
    QCOMPARE(again, QStringLiteral("<font color='red'>Your script contains 1 file(s) that does not exist.</font>"));
    QVERIFY(DesignManager::instance()->openDesignIds().isEmpty());
    QVERIFY2(QFileInfo::exists(script), qPrintable(TestSupport::treeListing(m_work.path()).join('\n')));
    QCOMPARE(TestSupport::readFile(script), text);
}

// Import > Altera Quartus Project: the options page decides what is read.
void tst_AlteraQuartusActions::projectWizardTakesItsOptions()
{
    const QString folder = m_work.filePath(QStringLiteral("in/options"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/src")));
    for (const char* name : {"top.qpf", "top.qsf", "src/top.vhd", "src/sub.vhd"})
        QVERIFY(QFile::copy(TestSupport::fixturesPath(QStringLiteral("proj/") + QLatin1String(name)),
                            folder + QLatin1Char('/') + QLatin1String(name)));
    TestSupport::ScriptedAnswers answers;
    answers.answerText(folder + QStringLiteral("/top.qpf"));
    QVERIFY(whenModal<QWizard>(
        this,
        [&](QWizard* wizard) {
            QCOMPARE(wizard->windowTitle(), QStringLiteral("Import Altera Quartus Project"));
            QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
            QCOMPARE(wizard->currentPage()->title(), QStringLiteral("Import Options"));
            tick(wizard->currentPage()->findChild<QCheckBox*>(QStringLiteral("chkDesignFiles")), false);
            tick(wizard->currentPage()->findChild<QCheckBox*>(QStringLiteral("chkImplementationOptions")), true);
            tick(wizard->currentPage()->findChild<QCheckBox*>(QStringLiteral("chkDeviceSettings")), true);
            QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
        },
        [&]() { action("Input Parsers", Altera_Quartus_Parser::projectFormat())->trigger(); }));
    QCOMPARE(DesignManager::instance()->openDesignIds().size(), 1);
    IDesign* design = DesignManager::instance()->design(DesignManager::instance()->openDesignIds().first());
    // No file at all: the HDL files were not asked for, and the read
    // action does not add the project file itself.
    QVERIFY2(actionFileNames(design).isEmpty(), qPrintable(actionFileNames(design).join(QLatin1Char(','))));
    QCOMPARE(Altera_Quartus_Manager::instance()->getAlteraDevice(design), QStringLiteral("EP2C5F256C6"));
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("Plugins/Altera Quartus Integration/Input Dialog/design_items")).toInt(), 2);
}

// A project imported with the wizard's first choices (no settings ticked in
// a new session) still gets its top level, and its constraints file, which
// is not on disk, is in the design with a word about it.
void tst_AlteraQuartusActions::projectWizardDefaultsKeepTopLevel()
{
    // Named apart from the project of the test before: a design of the same
    // name exists already and the design page would refuse it.
    const QString folder = m_work.filePath(QStringLiteral("in/defaults"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/src")));
    const QList<QPair<const char*, const char*>> copies{
        {"top.qpf", "chip.qpf"}, {"top.qsf", "chip.qsf"}, {"src/top.vhd", "src/top.vhd"}, {"src/sub.vhd", "src/sub.vhd"}};
    for (const auto& copy : copies)
        QVERIFY(QFile::copy(TestSupport::fixturesPath(QStringLiteral("proj/") + QLatin1String(copy.first)),
                            folder + QLatin1Char('/') + QLatin1String(copy.second)));
    TestSupport::ScriptedAnswers answers;
    answers.answerText(folder + QStringLiteral("/chip.qpf"));
    TestSupport::LogRecorder log;
    QVERIFY(whenModal<QWizard>(
        this,
        [&](QWizard* wizard) {
            // Finish stands on the last page only.
            QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
            QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
        },
        [&]() { action("Input Parsers", Altera_Quartus_Parser::projectFormat())->trigger(); }));
    QCOMPARE(DesignManager::instance()->openDesignIds().size(), 1);
    IDesign* design = DesignManager::instance()->design(DesignManager::instance()->openDesignIds().first());
    QCOMPARE(actionFileNames(design), (QStringList{"sub.vhd", "top.sdc", "top.vhd"}));
    QVERIFY(design->findDesignTopLevel());
    QCOMPARE(design->findDesignTopLevel()->actualFilePath(), folder + QStringLiteral("/src/top.vhd"));
    // The word about the missing file is in the import's own task log (or
    // the application log when the task is not active).
    QString words = log.messages().join(QLatin1Char('\n'));
    const int id = m_parser->findTaskID(QStringLiteral("Parsing Quartus Project File"));
    if (id >= 0 && m_parser->task(id))
        words += static_cast<Core::Task*>(m_parser->task(id))->logText();
    QVERIFY2(words.contains(QStringLiteral("The file %1 that the input names does not exist").arg(folder + QStringLiteral("/top.sdc"))),
             qPrintable(words));
}

// A settings file that a folder replaced while the wizard was open: the
// reading that fails says why, in its task's log or the application's.
void tst_AlteraQuartusActions::projectWizardSaysWhySettingsCannotBeRead()
{
    const QString folder = m_work.filePath(QStringLiteral("in/replaced"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/src")));
    const QList<QPair<const char*, const char*>> copies{
        {"top.qpf", "lost.qpf"}, {"top.qsf", "lost.qsf"}, {"src/top.vhd", "src/top.vhd"}};
    for (const auto& copy : copies)
        QVERIFY(QFile::copy(TestSupport::fixturesPath(QStringLiteral("proj/") + QLatin1String(copy.first)),
                            folder + QLatin1Char('/') + QLatin1String(copy.second)));
    const QString settings = folder + QStringLiteral("/lost.qsf");
    TestSupport::ScriptedAnswers answers;
    answers.answerText(folder + QStringLiteral("/lost.qpf"));
    TestSupport::LogRecorder log;
    QVERIFY(whenModal<QWizard>(
        this,
        [&](QWizard* wizard) {
            QVERIFY(QFile::remove(settings));
            QVERIFY(QDir().mkpath(settings));
            QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
            QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
        },
        [&]() { action("Input Parsers", Altera_Quartus_Parser::projectFormat())->trigger(); }));
    QString words = log.messages().join(QLatin1Char('\n'));
    for (const char* reader : {"Getting Properties From Quartus Tcl Script", "Getting Files From Quartus Tcl Script"}) {
        const int id = m_parser->findTaskID(QLatin1String(reader));
        if (id >= 0 && m_parser->task(id))
            words += static_cast<Core::Task*>(m_parser->task(id))->logText();
    }
    QVERIFY2(words.contains(QStringLiteral("Failed to open file in ReadOnly mode: %1. %1 is a folder; only regular "
                                           "files are read.")
                                .arg(settings)),
             qPrintable(words));
}

// The file dialog opens where the last import was chosen; a cancelled dialog
// imports nothing.
void tst_AlteraQuartusActions::readActionRemembersFolder()
{
    const QString script = m_work.writeFile(QStringLiteral("in/remember/beta.tcl"),
                                            "set_global_assignment -name TOP_LEVEL_ENTITY beta\n");
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerText(script);
        QVERIFY(whenModal<QWizard>(
            this, [&](QWizard* wizard) { QTest::mouseClick(wizard->button(QWizard::CancelButton), Qt::LeftButton); },
            [&]() { QVERIFY(!m_parser->handle_actionReadImportFile(QStringLiteral("Altera Quartus Tcl Script (*.tcl)"))); }));
        QCOMPARE(answers.records().first().question.directory, FirmwareBase::FirmwareDesignManager::instance()->pathFirmwareRepository());
        QVERIFY(answers.records().first().question.filter.startsWith(QLatin1String("Altera Quartus Tcl Script (*.tcl)")));
    }
    QVERIFY(DesignManager::instance()->openDesignIds().isEmpty());
    TestSupport::ScriptedAnswers answers;
    answers.answerCancel();
    QVERIFY(!m_parser->handle_actionReadImportFile(QStringLiteral("Altera Quartus Project (*.qpf)")));
    QCOMPARE(answers.records().first().question.directory, QFileInfo(script).absolutePath());
    QVERIFY(answers.records().first().question.filter.startsWith(QLatin1String("Altera Quartus Project (*.qpf)")));
    QVERIFY(DesignManager::instance()->openDesignIds().isEmpty());
}

// Import > Altera Quartus Project of a project whose settings file is not
// there: no wizard, no design, and the message names the missing file.
void tst_AlteraQuartusActions::readActionNamesMissingSettings()
{
    const QString project = m_work.filePath(QStringLiteral("in/noqsf/noqsf.qpf"));
    QVERIFY(QDir().mkpath(QFileInfo(project).absolutePath()));
    QVERIFY(QFile::copy(TestSupport::fixturesPath(QStringLiteral("noqsf.qpf")), project));
    TestSupport::ScriptedAnswers answers;
    answers.answerText(project);
    QSignalSpy priority(Logging::Logger::instance(), &Logging::Logger::priorityMessageLogged);
    const bool shown = whenModal<QWizard>(
        this, [&](QWizard* wizard) { QTest::mouseClick(wizard->button(QWizard::CancelButton), Qt::LeftButton); },
        [&]() { action("Input Parsers", Altera_Quartus_Parser::projectFormat())->trigger(); });
    QVERIFY(!shown);
    QVERIFY(DesignManager::instance()->openDesignIds().isEmpty());
    QStringList texts;
    for (const QList<QVariant>& arguments : std::as_const(priority))
        texts << arguments.last().toString();
    const QString joined = texts.join(QLatin1Char('\n'));
    QVERIFY2(joined.contains(QStringLiteral("Failed to parse design from input file: ") + project), qPrintable(joined));
    QVERIFY2(joined.contains(m_work.filePath(QStringLiteral("in/noqsf/noqsf.qsf"))), qPrintable(joined));
    QVERIFY(!joined.contains(QLatin1String("Successfully")));
    // Started from the menu, the failure is also said where the user looks.
    QCOMPARE(answers.askedTitles().mid(1), QStringList{QStringLiteral("Altera Quartus Addin")});
    const Core::Question said = answers.records().last().question;
    QCOMPARE(said.icon, QMessageBox::Warning);
    QCOMPARE(said.text, QStringLiteral("No design was imported from %1.").arg(project));
    QVERIFY2(said.informativeText.contains(m_work.filePath(QStringLiteral("in/noqsf/noqsf.qsf"))),
             qPrintable(said.informativeText));
}

void tst_AlteraQuartusActions::projectImportAfterKilledExportSaysThePutBack_data()
{
    // How the import goes: "cancelled" (Cancel in its wizard) or "fails"
    // (the project's settings file is missing); "menu": Import > Altera
    // Quartus Project, "open": File > Open.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("road");
    QTest::newRow("cancelled, menu") << "cancelled" << "menu";
    QTest::newRow("cancelled, open") << "cancelled" << "open";
    QTest::newRow("fails, menu") << "fails" << "menu";
}

// The workbench was killed while it exported a Quartus project over the
// user's: the user's project waits in its copy, the killed export's stands
// at its place, and the record and lock of the dead export are beside them.
// The user then imports the project. Its former content is back and said to
// be, as information; a cancel is said as information too and counts no
// error in the Session Log; a failure for another reason says the put-back
// in its message beside the reason, never as an error; nothing of the dead
// export stays.
void tst_AlteraQuartusActions::projectImportAfterKilledExportSaysThePutBack()
{
    QFETCH(QString, how);
    QFETCH(QString, road);
    const QString relative = QStringLiteral("in/killed%1").arg(++m_count);
    const QString folder = m_work.filePath(relative);
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/src")));
    const QStringList names = how == QLatin1String("fails")
        ? QStringList{QStringLiteral("src/top.vhd")}
        : QStringList{QStringLiteral("top.qsf"), QStringLiteral("src/top.vhd"), QStringLiteral("src/sub.vhd")};
    for (const QString& name : names)
        QVERIFY(QFile::copy(TestSupport::fixturesPath(QStringLiteral("proj/") + name),
                            folder + QLatin1Char('/') + name));
    const QString project = folder + QStringLiteral("/top.qpf");
    const QByteArray users = TestSupport::readFile(TestSupport::fixturesPath(QStringLiteral("proj/top.qpf")));
    QVERIFY(!users.isEmpty());
    // What the killed workbench left.
    m_work.writeFile(relative + QStringLiteral("/top.qpf.bak"), users);
    m_work.writeFile(relative + QStringLiteral("/top.qpf"), "# the killed export's project\n");
    const QString script = folder + QStringLiteral("/create_project.tcl");
    const QString record = script + QStringLiteral(".export.kept");
    m_work.writeFile(relative + QStringLiteral("/create_project.tcl.export.kept"),
                     QStringLiteral("{\"set_aside\": [{\"file\": \"%1\", \"copy\": \"%1.bak\"}]}")
                         .arg(project)
                         .toUtf8());
    QVERIFY(QFile::setPermissions(record, QFile::ReadOwner | QFile::WriteOwner));
    QProcess dead;
    dead.start(QStringLiteral("true"), QStringList());
    QVERIFY(dead.waitForStarted());
    const qint64 pid = dead.processId();
    QVERIFY(dead.waitForFinished());
    m_work.writeFile(relative + QStringLiteral("/create_project.tcl.export.lck"),
                           QStringLiteral("host=%1\nuser=%2\npid=%3\nprogram=%4\ntime=%5\n")
                               .arg(Core::FileLocker::currentHost(), Core::FileLocker::currentUser())
                               .arg(pid)
                               .arg(QCoreApplication::applicationFilePath(),
                                    QDateTime::currentDateTime().toString(Qt::ISODate))
                               .toUtf8());
    const QString putBack = QStringLiteral("Put the former %1 back from its copy %1.bak: ").arg(project);

    MenuReport::SessionLog session;
    const int errors_before = session.errorCount();
    QVERIFY(errors_before >= 0);
    TestSupport::ScriptedAnswers answers;
    TestSupport::LogRecorder log;
    const bool shown = whenModal<QWizard>(
        this, [](QWizard* wizard) { QTest::mouseClick(wizard->button(QWizard::CancelButton), Qt::LeftButton); },
        [&]() {
            if (road == QLatin1String("open")) {
                QVERIFY(!DesignManager::instance()->addDesignFromFile(
                    project, QString(), TervalonCore::DesignItems(255),
                    TervalonCore::Interfaces::IDesignParser::DesignParserOption(4994), nullptr, true));
                return;
            }
            answers.answerText(project);
            action("Input Parsers", Altera_Quartus_Parser::projectFormat())->trigger();
        });
    QCOMPARE(shown, how == QLatin1String("cancelled"));
    QVERIFY(DesignManager::instance()->openDesignIds().isEmpty());
    QCOMPARE(TestSupport::readFile(project), users);
    QCOMPARE(QDir(folder).entryList({QStringLiteral("*.bak*"), QStringLiteral("*.lck"), QStringLiteral("*.kept")},
                                    QDir::AllEntries | QDir::Hidden),
             QStringList());

    const QString joined = log.messages().join(QLatin1Char('\n'));
    int said = 0;
    int errors = 0;
    for (const TestSupport::LogRecorder::Entry& entry : log.entries()) {
        if (entry.type == Logging::Logger::Error)
            ++errors;
        // The message, which the log echoes offscreen, is looked at below.
        if (!entry.message.contains(putBack) || entry.message.startsWith(QStringLiteral("Altera Quartus Addin: ")))
            continue;
        QVERIFY2(entry.message.startsWith(putBack) && entry.type == Logging::Logger::Info, qPrintable(joined));
        ++said;
    }
    QVERIFY2(said == 1, qPrintable(joined));
    QList<Core::Question> messages;
    for (const TestSupport::ScriptedAnswers::Record& record : answers.records()) {
        if (record.question.kind == Core::Question::Message)
            messages << record.question;
    }
    if (how == QLatin1String("cancelled")) {
        QVERIFY2(errors == 0, qPrintable(joined));
        QCOMPARE(session.errorCount(), errors_before);
        QVERIFY(m_parser->lastParseCancelled());
        QVERIFY2(log.messages().contains(
                     QStringLiteral("The import of %1 was cancelled; no design was imported.").arg(project)),
                 qPrintable(joined));
        QCOMPARE(messages.size(), 0);
        return;
    }
    // The failure stays one, with its reason; the message says both.
    QVERIFY2(errors > 0 && joined.contains(folder + QStringLiteral("/top.qsf")), qPrintable(joined));
    QVERIFY(session.errorCount() > errors_before);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().informativeText.contains(putBack)
                 && messages.first().informativeText.contains(folder + QStringLiteral("/top.qsf")),
             qPrintable(messages.first().informativeText));
}

void tst_AlteraQuartusActions::menuImportNamesWhatItLeavesOut_data()
{
    QTest::addColumn<bool>("project");
    // What the message names.
    QTest::addColumn<QStringList>("named");
    QTest::newRow("Tcl script without its top level")
        << false
        << QStringList{"TOP_LEVEL_ENTITY",
                       "as the import of a Quartus Tcl script takes no implementation settings (the import of a "
                       "Quartus project, .qpf, takes them): OPTIMIZATION_MODE",
                       "gone.vhd"};
    QTest::newRow("project naming a missing file") << true << QStringList{"gone.vhd"};
}

// Import > Altera Quartus from the menus, through the file dialog and the
// wizard (every section of settings ticked where it offers them): the design
// opens, saved, and what the import did not take or found missing is named in
// a message and in the session log, as the shell's answer names it. Where the
// wizard asked for a section, no note says it was not asked for.
void tst_AlteraQuartusActions::menuImportNamesWhatItLeavesOut()
{
    QFETCH(bool, project);
    QFETCH(QStringList, named);
    const QString folder = QStringLiteral("in/leftout%1").arg(++m_count);
    m_work.writeFile(folder + QStringLiteral("/src/here.vhd"), "entity here is end;\n");
    const QByteArray settings = "set_global_assignment -name FAMILY \"Cyclone II\"\n"
                                "set_global_assignment -name DEVICE EP2C5F256C6\n"
                                "set_global_assignment -name OPTIMIZATION_MODE \"HIGH PERFORMANCE EFFORT\"\n"
                                "set_global_assignment -name VHDL_FILE src/here.vhd\n"
                                "set_global_assignment -name VHDL_FILE src/gone.vhd\n";
    // A design of its own per row: the input's name names the design.
    const QString name = project ? QStringLiteral("boardproject") : QStringLiteral("boardscript");
    QString input;
    if (project) {
        m_work.writeFile(folder + QStringLiteral("/%1.qsf").arg(name),
                         settings + "set_global_assignment -name TOP_LEVEL_ENTITY here\n");
        input = m_work.writeFile(folder + QStringLiteral("/%1.qpf").arg(name),
                                 "PROJECT_REVISION = \"" + name.toUtf8() + "\"\n");
    } else {
        input = m_work.writeFile(folder + QStringLiteral("/%1.tcl").arg(name), settings);
    }
    TestSupport::ScriptedAnswers answers;
    answers.answerText(input);
    TestSupport::LogRecorder log;
    QVERIFY(whenModal<QWizard>(
        this,
        [&](QWizard* wizard) {
            QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
            for (const char* box : {"chkDesignFiles", "chkImplementationOptions", "chkProjectSettings",
                                    "chkDeviceSettings", "chkImplementation"}) {
                if (auto* section = wizard->currentPage()->findChild<QCheckBox*>(QLatin1String(box)))
                    tick(section, true);
            }
            QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
        },
        [&]() {
            action("Input Parsers", project ? Altera_Quartus_Parser::projectFormat()
                                            : Altera_Quartus_Parser::tclScriptFormat())
                ->trigger();
        }));
    QCOMPARE(DesignManager::instance()->openDesignIds().size(), 1);
    IDesign* design = DesignManager::instance()->design(DesignManager::instance()->openDesignIds().first());
    QVERIFY(QFileInfo::exists(design->designFilePath()));
    QVERIFY(actionFileNames(design).contains(QStringLiteral("here.vhd")));

    const QStringList notes = m_parser->lastParseNotes();
    MenuReport::verifyNotesSaid(answers, log, QStringLiteral("Altera Quartus Addin"),
                                QStringLiteral("The design was imported from %1.").arg(input), notes, named);
    if (QTest::currentTestFailed())
        return;
    if (project)
        QVERIFY2(!notes.join(QLatin1Char('\n')).contains(QLatin1String("not asked for")),
                 qPrintable(notes.join(QLatin1Char('\n'))));
    QVERIFY(log.messages().contains(QStringLiteral("Successfully parsed design from input file: ") + input));
}

QString tst_AlteraQuartusActions::importEmptyingFirst(const QString& folder, const QString& format)
{
    QString policy;
    whenModal<QWizard>(
        this,
        [&](QWizard* wizard) {
            policy = EmptyFirstImport::chooseEmptyFirst(wizard, folder);
            QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
            QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
        },
        [&]() { action("Input Parsers", format)->trigger(); });
    return policy;
}

void tst_AlteraQuartusActions::menuImportEmptiesTheFolderFirst_data()
{
    EmptyFirstImport::addRows();
}

// Import > Altera Quartus Tcl Script with "Empty Directory First" chosen for
// the folder typed on the design page: the user is asked, naming what goes,
// the folder (or the folder a link points to) is emptied and the design
// saved there; a folder the import cannot empty is said in the import's
// message before anything is made.
void tst_AlteraQuartusActions::menuImportEmptiesTheFolderFirst()
{
    QFETCH(QString, kind);
    QFETCH(int, answer);
    QFETCH(QString, refusal);
    // The row's folder holds the words its expected texts stand in for (SRC,
    // IN), as a temporary folder's random name may.
    const QString row = QStringLiteral("emptyfirstSRC_IN%1").arg(++m_count);
    m_work.writeFile(row + QStringLiteral("/src/top.vhd"), "entity top is end;\n");
    const QString input = m_work.writeFile(row + QStringLiteral("/in/quote.tcl"),
                                           "set_global_assignment -name TOP_LEVEL_ENTITY top\n"
                                           "set_global_assignment -name VHDL_FILE "
                                               + EmptyFirstImport::sourceName(kind, m_work.filePath(row)).toUtf8()
                                               + "\n");
    EmptyFirstImport::Scene scene;
    EmptyFirstImport::prepare(kind, m_work.filePath(row), input, &scene);
    if (QTest::currentTestFailed())
        return;
    TestSupport::ScriptedAnswers answers;
    answers.answerText(input);
    if (answer != QMessageBox::NoButton)
        answers.answerButton(QMessageBox::StandardButton(answer));
    QCOMPARE(importEmptyingFirst(scene.typed), QStringLiteral("Empty Directory First"));
    IDesign* design = EmptyFirstImport::openDesign(QStringLiteral("quote"));
    EmptyFirstImport::verify(scene, answer, refusal, answers, input, QStringLiteral("quote"), design);
}

void tst_AlteraQuartusActions::menuProjectImportKeepsTheNamedSources_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("settings naming the source relative") << "sources";
    QTest::newRow("settings naming the source absolute") << "sources absolute";
}

// Import > Altera Quartus Project with "Empty Directory First" chosen for the
// folder that holds a source its settings name: refused before anything is
// deleted or made, the source named, every file there as it was.
void tst_AlteraQuartusActions::menuProjectImportKeepsTheNamedSources()
{
    QFETCH(QString, kind);
    // The row's folder holds the words its expected texts stand in for (SRC,
    // IN), as a temporary folder's random name may.
    const QString row = QStringLiteral("namedsourcesSRC_IN%1").arg(++m_count);
    const QString root = m_work.filePath(row);
    m_work.writeFile(row + QStringLiteral("/src/top.vhd"), "entity top is end;\n");
    const QString input = m_work.writeFile(row + QStringLiteral("/in/quote.qpf"), "PROJECT_REVISION = \"quote\"\n");
    m_work.writeFile(row + QStringLiteral("/in/quote.qsf"),
                     "set_global_assignment -name TOP_LEVEL_ENTITY top\nset_global_assignment -name VHDL_FILE "
                         + EmptyFirstImport::sourceName(kind, root).toUtf8() + "\n");
    EmptyFirstImport::Scene scene;
    EmptyFirstImport::prepare(kind, root, input, &scene);
    if (QTest::currentTestFailed())
        return;
    TestSupport::ScriptedAnswers answers;
    answers.answerText(input);
    QCOMPARE(importEmptyingFirst(scene.typed, Altera_Quartus_Parser::projectFormat()),
             QStringLiteral("Empty Directory First"));
    IDesign* design = EmptyFirstImport::openDesign(QStringLiteral("quote"));
    EmptyFirstImport::verify(scene, QMessageBox::NoButton, EmptyFirstImport::sourcesRefusal(), answers, input,
                             QStringLiteral("quote"), design);
}

void tst_AlteraQuartusActions::menuProjectImportKeepsTheSourcesItReads_data()
{
    QTest::addColumn<QString>("kind"); // the folder: "sources" (where the sources are) or "plain"
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QByteArray>("qip"); // in/ip/core.qip
    const QByteArray top = "set_global_assignment -name TOP_LEVEL_ENTITY top\n";
    const QByteArray include = top + "set_global_assignment -name QIP_FILE ip/core.qip\n";
    const QList<std::tuple<const char*, QByteArray, QByteArray>> inputs{
        {"a .qip naming the sources", include,
         "set_global_assignment -name VHDL_FILE ../../src/top.vhd\n"
         "set_global_assignment -name VHDL_FILE ../../src/p.vhd\n"},
        {"a .qip naming them from its folder", include,
         "set_global_assignment -name VHDL_FILE [file join $::quartus(qip_path) \"../../src/top.vhd\"]\n"},
        {"a glob loop", top + "foreach f [glob ../src/*.vhd] { set_global_assignment -name VHDL_FILE $f }\n", {}}};
    for (const auto& [what, settings, qip] : inputs) {
        QTest::addRow("%s, into their folder", what) << "sources" << settings << qip;
        QTest::addRow("%s, into another folder", what) << "plain" << settings << qip;
    }
}

// Import > Altera Quartus Project with "Empty Directory First" chosen for
// the folder that what the settings read reaches (the .qip files they name
// followed, a glob's files found): refused before anything is deleted or
// made, every file there as it was; a folder that holds none of them is
// emptied as any other, the sources beside it kept.
void tst_AlteraQuartusActions::menuProjectImportKeepsTheSourcesItReads()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, settings);
    QFETCH(QByteArray, qip);
    const QString row = QStringLiteral("readsourcesSRC_IN%1").arg(++m_count);
    const QString root = m_work.filePath(row);
    m_work.writeFile(row + QStringLiteral("/src/top.vhd"), "entity top is end;\n");
    m_work.writeFile(row + QStringLiteral("/src/p.vhd"), "package p is end;\n");
    const QString input = m_work.writeFile(row + QStringLiteral("/in/quote.qpf"), "PROJECT_REVISION = \"quote\"\n");
    m_work.writeFile(row + QStringLiteral("/in/quote.qsf"), settings);
    if (!qip.isEmpty())
        m_work.writeFile(row + QStringLiteral("/in/ip/core.qip"), qip);
    const QStringList sources = TestSupport::treeListing(root + QStringLiteral("/src"));
    EmptyFirstImport::Scene scene;
    EmptyFirstImport::prepare(kind, root, input, &scene);
    if (QTest::currentTestFailed())
        return;
    const bool refused = kind == QLatin1String("sources");
    TestSupport::ScriptedAnswers answers;
    answers.answerText(input);
    if (!refused)
        answers.answerButton(QMessageBox::Yes);
    QCOMPARE(importEmptyingFirst(scene.typed, Altera_Quartus_Parser::projectFormat()),
             QStringLiteral("Empty Directory First"));
    IDesign* design = EmptyFirstImport::openDesign(QStringLiteral("quote"));
    const auto close = qScopeGuard([design] {
        if (design)
            DesignManager::instance()->closeOpenDesign(design->designId());
    });
    // The files of a .qip and those a glob finds are what the import reads.
    const QString refusal =
        QStringLiteral("holds %1 that the import of IN reads, which the design would take: SRC/")
            .arg(qip.contains("/p.vhd") || qip.isEmpty() ? "2 files" : "1 file");
    EmptyFirstImport::verify(scene, refused ? QMessageBox::NoButton : QMessageBox::Yes,
                             refused ? refusal : QString(), answers, input, QStringLiteral("quote"), design);
    if (!refused)
        QCOMPARE(TestSupport::treeListing(root + QStringLiteral("/src")), sources);
}

// The folder policy of one import's wizard is not the next import's: a
// script imported where nobody is asked (the shell, a script) keeps the
// user's files in the folder its design goes to, and the design is saved.
void tst_AlteraQuartusActions::importWithoutWizardTakesNoEarlierPolicy()
{
    const QString row = QStringLiteral("nopolicy%1").arg(++m_count);
    const QString first = m_work.writeFile(row + QStringLiteral("/in/first.tcl"),
                                           "set_global_assignment -name VHDL_FILE top.vhd\n");
    const QString second = m_work.writeFile(row + QStringLiteral("/in/second.tcl"),
                                            "set_global_assignment -name VHDL_FILE top.vhd\n");
    const QString emptied = m_work.filePath(row + QStringLiteral("/first"));
    m_work.writeFile(row + QStringLiteral("/first/old.txt"), "to go\n");
    const QString kept = m_work.filePath(row + QStringLiteral("/second"));
    const QString mine = m_work.writeFile(row + QStringLiteral("/second/mine.txt"), "the user's own\n");
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerText(first);
        answers.answerButton(QMessageBox::Yes);
        QCOMPARE(importEmptyingFirst(emptied), QStringLiteral("Empty Directory First"));
        QVERIFY(!QFileInfo::exists(emptied + QStringLiteral("/old.txt")));
        QVERIFY(QFileInfo::exists(emptied + QStringLiteral("/first.tvd.xml")));
    }
    DesignManager::instance()->setExecutionStyle(DesignManager::CommandLineExecution);
    const auto graphical =
        qScopeGuard([] { DesignManager::instance()->setExecutionStyle(DesignManager::GraphicalExecution); });
    const TervalonCore::DesignIdParameters given = m_parser->designIdParameters;
    m_parser->designIdParameters.workingFolderPath = kept;
    const auto restore = qScopeGuard([&] { m_parser->designIdParameters = given; });
    std::unique_ptr<QObject> design;
    if (IDesign* made = m_parser->parseDesignFromFile(second, Altera_Quartus_Parser::tclScriptFormat(),
                                                      TervalonCore::AllDesignItems,
                                                      TervalonCore::Interfaces::IDesignParser::DefaultOpenOptions,
                                                      nullptr))
        design.reset(made->objectBase());
    QVERIFY2(design, qPrintable(m_parser->lastParseErrors().join(QLatin1Char('\n'))));
    QCOMPARE(TestSupport::readFile(mine), QByteArray("the user's own\n"));
    QVERIFY(QFileInfo::exists(kept + QStringLiteral("/second.tvd.xml")));
}

TRV_TEST_MAIN(tst_AlteraQuartusActions)
#include "tst_alteraquartusactions.moc"
