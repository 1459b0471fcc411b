// The HDL Author plug-in in the test process: the name form, the import
// files a hand-over finds below the firmware repository and hands to the
// design manager (a recording parser stands in for the vendor imports), its
// refusals, and the project file written for a design of two libraries.
#include "../hdlauthorhandover.h"
#include "../hdlauthorreader.h"
#include "../outputparseroptionsdialog.h"

#include <FirmwareBase/firmwaredesign.h>
#include <FirmwareBase/firmwareplugin.h>

#include <interfaces/idesignparser.h>
#include <items/designfile.h>
#include <manager/designmanager.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/helpmanager.h>
#include <mimetypes/mimedatabase.h>
#include <testsupport/designfixture.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHelpEngine>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTimer>
#include <QtTest>
#include <testsupport/testmain.h>

using Plugins::HdlAuthorReader;
namespace HandOver = Plugins::HdlAuthorHandOver;

// Records which file the design manager hands to which format.
class RecordingParser : public QObject, public TervalonCore::Interfaces::IDesignParser
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignParser)

public:
    // Category and parameters are ignored, so both formats are on offer whatever is asked for. The
    // keys are the format names that reappear in the recorded lines, as in "Fir_Filter.prj |
    // Xilinx ISE Project Script | 1382".
    QMap<QString, QString> supportedFormats(Core::CorvexaCategory, TervalonCore::DesignIdParameters) const override
    {
        return {{QStringLiteral("Xilinx ISE Project Script"), QStringLiteral("prj")},
                {QStringLiteral("Altera Quartus Tcl Script"), QStringLiteral("tcl")}};
    }
    TervalonCore::Interfaces::IDesign* parseDesignFromFile(const QString& file_path, const QString& format,
                                                           TervalonCore::DesignItems, DesignParserOption options,
                                                           Core::Interfaces::ITask*) override
    {
        // One line per call: path, format and options, joined by " | ". The options are written in
        // base 16, so the 1382 in the expected text of handOver_data() is hexadecimal.
        parsed << file_path + QStringLiteral(" | ") + format + QStringLiteral(" | ") + QString::number(int(options), 16);
        // No design results from a recorded call, so these tests check what is handed over and not
        // what an import makes of it.
        return nullptr;
    }
    QStringList parsed;
};

// Runs the reader in this process against one set of objects shared by the test functions. The
// settings file and the recording parser keep their content from one data row to the next, so a
// test sets the repository path, the stored choices or the parser's list itself before it relies
// on them.
class tst_HdlAuthor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void nameForm_data();
    void nameForm();
    void handOver_data();
    void handOver();
    void projectFileOfTwoLibraries();
    void projectFileThatCannotBeWritten();
    void projectFileNamedWhatNoDesignCanHold();
    // Has to run before createOutputFile(), which stores false for both choices in the same
    // settings file. The first dialog in this test expects both to be true, the default used when
    // nothing is stored. Qt Test runs the slots in the order of their declaration.
    void optionsDialogKeepsItsChoices();
    void createOutputFile_data();
    void createOutputFile();
    void helpCollection();

private:
    void setRepository(const QString& path);

    // Declared first and therefore destroyed last, so the session folder outlives the plug-ins and
    // the parser below it.
    TestSupport::TemporaryFolder m_session;
    FirmwareBase::FirmwarePlugin m_firmware;
    HdlAuthorReader m_reader;
    RecordingParser m_parser;
};

// Sets up the surroundings once for the whole run. A QVERIFY that fails here makes Qt Test skip
// the test functions, since none of them could work without the design structure, the firmware
// plug-in and the parser.
void tst_HdlAuthor::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    // The structure file and the MIME types have to be in place before structures->initialize()
    // further down. The designs opened later name the "HDL Design" structure this file describes.
    m_session.writeFile(QStringLiteral("session/design_structures/HDL_Design.tds.xml"),
                        TestSupport::readFile(QStringLiteral(TRV_TEST_SOURCE_DIR "/../../FirmwareBase/config/session/"
                                                             "design_structures/HDL_Design.tds.xml")));
    TervalonCore::DesignStructureManager* structures = TervalonCore::DesignStructureManager::instance();
    QVERIFY(structures->mimeDatabase()->addMimeTypesFile(
        QStringLiteral(TRV_BINARY_DIR "/bin/config/tervalon_mime_types.xml")));
    QString errors;
    // Both phases of the plug-in's start are run by hand, as no plug-in manager does it here. The
    // && keeps the second phase from running after a failed first one.
    QVERIFY(m_firmware.initialize(&errors) && m_firmware.initializeDependencies(&errors));
    structures->initialize();
    // Registration is how the design manager comes to know the parser; without it the recorded
    // list would stay empty in the "right form" row.
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(&m_parser));
}

void tst_HdlAuthor::setRepository(const QString& path)
{
    // The temporary QSettings object is destroyed at the end of the statement, which writes the
    // value to the file. Code that opens the same file afterwards reads the new path.
    QSettings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("FirmwareDesigns/Environment/firmware_repository_path"), path);
}

// An upper-case letter becomes "@" and its lower-case form, so "Fir_Filter" gives "@fir_@filter".
// Lower-case letters, digits, underscore and hyphen pass unchanged: "A-b" gives "@a@-b".
void tst_HdlAuthor::nameForm_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("form");
    QTest::newRow("unit") << "Fir_Filter" << "@fir_@filter";
    QTest::newRow("lower case and digits") << "abc_123" << "abc_123";
    QTest::newRow("hyphen") << "A-b" << "@a@-b";
}

void tst_HdlAuthor::nameForm()
{
    QFETCH(QString, name);
    QFETCH(QString, form);
    QCOMPARE(HandOver::stringToHDLAuthorFormat(name), form);
}

// "taken" tells whether the arguments have the form of a hand-over, not whether it succeeded: a
// missing unit or repository still gives true, along with a message. Arguments of another form
// give false, and then nothing may be logged or asked. An empty "parsed" means that the parser
// must not be called.
void tst_HdlAuthor::handOver_data()
{
    const QString repository = TestSupport::fixturesPath(QStringLiteral("repository"));
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("repository");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("parsed");
    QTest::addColumn<QString>("message");
    const QString program = QStringLiteral("TervalonWorkspace");
    // Two candidates: the Xilinx one comes first and is taken by default;
    // the folder whose only project file is .xst.prj offers nothing.
    QTest::newRow("right form") << QStringList{program, "-l", "dsp_lib", "-u", "Fir_Filter"} << repository << true
                                << repository + "/dsp_lib/ISE/@fir_@filter_struct/Fir_Filter.prj | Xilinx ISE Project Script | 1382"
                                << "Importing Design: Fir_Filter: Xilinx:  @fir_@filter_struct [no one to ask]";
    // The program name counts as the first argument, so a complete hand-over has five. This row
    // lacks the unit after "-u".
    QTest::newRow("four arguments") << QStringList{program, "-l", "dsp_lib", "-u"} << repository << false << ""
                                    << "";
    // The options are matched by case and by position: "-L" in place of "-l", or "-u" ahead of
    // "-l" as in the next row, is not taken as a hand-over.
    QTest::newRow("upper-case option") << QStringList{program, "-L", "dsp_lib", "-u", "Fir_Filter"} << repository
                                       << false << "" << "";
    QTest::newRow("options swapped") << QStringList{program, "-u", "Fir_Filter", "-l", "dsp_lib"} << repository
                                     << false << "" << "";
    QTest::newRow("missing unit") << QStringList{program, "-l", "dsp_lib", "-u", "Nowhere"} << repository << true
                                  << "" << "Can't Find HDL Author Output Script";
    // Differs from the row above in how far the search gets: a place for the unit is found, and
    // the message names the file expected there. The folder carries the converted name,
    // "@gone_struct", while the file keeps the unit's own spelling, "Gone.prj".
    QTest::newRow("unit's file missing") << QStringList{program, "-l", "dsp_lib", "-u", "Gone"} << repository << true
                                         << "" << "Expected location: " + repository + "/dsp_lib/ISE/@gone_struct/Gone.prj";
    QTest::newRow("upper-case invoker") << QStringList{program, "-l", "dsp_lib", "-u", "Upper"} << repository << true
                                        << "" << "Can't Find HDL Author Output Script";
    // Library and unit become parts of a path below the repository. A name that would step out of
    // its folder ("../..") or add a level ("a/b") is refused with a message, and no file reaches
    // the parser.
    QTest::newRow("library traversal") << QStringList{program, "-l", "../..", "-u", "Fir_Filter"} << repository
                                       << true << "" << "Invalid HDL Author Arguments";
    QTest::newRow("unit with separator") << QStringList{program, "-l", "dsp_lib", "-u", "a/b"} << repository << true
                                         << "" << "Invalid HDL Author Arguments";
    // An empty setting counts as no repository, even though library and unit are the ones that
    // succeed in the first row.
    QTest::newRow("no repository") << QStringList{program, "-l", "dsp_lib", "-u", "Fir_Filter"} << "" << true << ""
                                   << "No Firmware Repository";
}

void tst_HdlAuthor::handOver()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, repository);
    QFETCH(bool, taken);
    QFETCH(QString, parsed);
    QFETCH(QString, message);
    setRepository(repository);
    // The parser is shared by the rows; without this the line recorded by an earlier row would
    // still be in the list.
    m_parser.parsed.clear();
    TestSupport::ScriptedAnswers answers;
    bool result = false;
    // inspectCommandLineArguments() runs inside the capture, so its result is carried out through
    // the captured variable.
    QStringList logged = TestSupport::loggedMessages([&] { result = m_reader.inspectCommandLineArguments(arguments); });
    QCOMPARE(result, taken);
    QCOMPARE(m_parser.parsed, parsed.isEmpty() ? QStringList() : QStringList{parsed});
    // Titles and detailed texts of the questions join the log lines, so the "message" column can
    // name any of the three. The comparison below is for a whole entry, not for a part of one.
    for (const TestSupport::ScriptedAnswers::Record& record : answers.records())
        logged << record.question.title << record.question.detailedText;
    // With no message expected, silence is required: neither a log line nor a question. That is
    // what an ordinary start of the program with other arguments must look like.
    if (message.isEmpty())
        QVERIFY2(logged.isEmpty() && answers.records().isEmpty(), qPrintable(logged.join('\n')));
    else
        QVERIFY2(logged.contains(message), qPrintable(logged.join('\n')));
}

// Every section in its order, each library-keyed one listing both libraries.
void tst_HdlAuthor::projectFileOfTwoLibraries()
{
    setRepository(QStringLiteral("/fw"));
    TestSupport::TemporaryFolder folder;
    auto design = TestSupport::openDesign<FirmwareBase::FirmwareDesign>(
        QStringLiteral("Top"), QStringLiteral("HDL Design"), folder.filePath(QStringLiteral("wf")),
        {{QStringLiteral("src/a.vhd"), "-- a\n"}, {QStringLiteral("src/b.vhd"), "-- b\n"},
         {QStringLiteral("src/c.vhd"), "-- c\n"}});
    QVERIFY(design);
    const QList<TervalonCore::DesignFile*> files = design->designFiles();
    QCOMPARE(files.size(), 3);
    // The libraries are given out of order and lib_b twice. The expected text lists lib_a before
    // lib_b and names each once per section, so three files still give two lines.
    files.at(0)->setCategoryString(QStringLiteral("lib_b"), QStringLiteral("::"));
    files.at(1)->setCategoryString(QStringLiteral("lib_a"), QStringLiteral("::"));
    files.at(2)->setCategoryString(QStringLiteral("lib_b"), QStringLiteral("::"));
    // A folder that does not exist yet is made.
    const QString path = folder.filePath(QStringLiteral("out/hda/top.hdp"));
    // The two false arguments keep the folder and the file from being opened after writing, which
    // a test run has no use for.
    QVERIFY(m_reader.writeProjectFile(design.get(), path, Plugins::HdlAuthorProjectFile::versionText(), false, false));
    QCOMPARE(QString::fromUtf8(TestSupport::readFile(path)),
             QStringLiteral("[ModelSim]\nlib_a = /fw/lib_a/modelsim\nlib_b = /fw/lib_b/modelsim\n"
                            "[ModelSim_Invoke_Dir]\nlib_a = /fw/lib_a/modelsim\nlib_b = /fw/lib_b/modelsim\n"
                            "[XilinkISE]\nlib_a = /fw/lib_a/ise\nlib_b = /fw/lib_b/ise\n"
                            "[hdl]\nlib_a = /fw/lib_a/hdl\nlib_b = /fw/lib_b/hdl\n"
                            "[hds]\nlib_a = /fw/lib_a/hds\nlib_b = /fw/lib_b/hds\n"
                            "[hds_settings]\nversion = 1\n"
                            "[library_files_inclusions]\nlib_a = all\nlib_b = all\n"
                            "[library_type]\nlib_a = regular\nlib_b = regular\n"));
    // Writing also adds the project file to the design. The second call below writes to the same
    // path and succeeds without a question; asking before overwriting belongs to the menu action,
    // which createOutputFile() tests.
    QVERIFY(design->hasFileAtPath(path));
    // Without a known version the settings section is left out.
    QVERIFY(m_reader.writeProjectFile(design.get(), path, QString(), false, false));
    QVERIFY(!TestSupport::readFile(path).contains("[hds_settings]"));
}

// A destination that cannot be written is neither reported as written nor
// added to the design.
void tst_HdlAuthor::projectFileThatCannotBeWritten()
{
    TestSupport::TemporaryFolder folder;
    auto design = TestSupport::openDesign<FirmwareBase::FirmwareDesign>(QStringLiteral("Top"), QStringLiteral("HDL Design"),
                                                                        folder.filePath(QStringLiteral("wf")));
    QVERIFY(design);
    // The parent of the destination is a regular file, so the folder for top.hdp cannot be made,
    // whatever rights the test runs with.
    const QString blocked = folder.writeFile(QStringLiteral("file"), "not a folder\n") + QStringLiteral("/top.hdp");
    QString error;
    QStringList logged = TestSupport::loggedMessages([&] {
        // A QVERIFY that fails inside the lambda leaves the lambda alone; the failure is recorded
        // and the checks after it still run.
        QVERIFY(!m_reader.writeProjectFile(design.get(), blocked, QString(), false, false, &error));
    });
    QVERIFY(error.startsWith(QStringLiteral("Failed to create output file. Path: ") + blocked));
    QVERIFY(!design->hasFileAtPath(blocked));
    for (const QString& line : logged)
        QVERIFY2(!line.startsWith(QStringLiteral("Successfully created output file")), qPrintable(line));
    // A plain Design is not a firmware design and is refused before anything is written, although
    // this destination could be written to.
    TervalonCore::Design custom(QStringLiteral("Plain"));
    QVERIFY(!m_reader.writeProjectFile(&custom, folder.filePath(QStringLiteral("x.hdp")), QString(), false, false));
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("x.hdp"))));
}

// A project file written where the design file cannot name it is written,
// but stays out of the design, which says why: the design stays saveable.
void tst_HdlAuthor::projectFileNamedWhatNoDesignCanHold()
{
    TestSupport::TemporaryFolder folder;
    auto design = TestSupport::openDesign<FirmwareBase::FirmwareDesign>(
        QStringLiteral("Top"), QStringLiteral("HDL Design"), folder.filePath(QStringLiteral("wf")));
    QVERIFY(design);
    // The escape ends at the dot, which is no hexadecimal digit, so the name holds the single
    // control character U+0001.
    const QString path = folder.filePath(QStringLiteral("out/top\x01.hdp"));
    TestSupport::LogRecorder logged(Logging::Logger::Warning);
    // Success here refers to the file on disk. That the design does not take it is reported as a
    // warning and does not turn the result into false.
    QVERIFY(m_reader.writeProjectFile(design.get(), path, QString(), false, false));
    QVERIFY(QFile::exists(path));
    QVERIFY(design->designFiles().isEmpty());
    QCOMPARE(logged.messages(),
             QStringList{QStringLiteral("File (%1) holds the character U+0001, which a design file cannot hold. "
                                        "The file will not be added.")
                             .arg(folder.filePath(QStringLiteral("out/top\\u0001.hdp")))});
}

// The destination decides whether OK can be pressed; OK keeps the version and
// the two choices, a stored version that is not offered gives none.
void tst_HdlAuthor::optionsDialogKeepsItsChoices()
{
    const QString settings_path = TervalonCore::DesignManager::instance()->localSettingsPath();
    // Index 4 lies beyond the versions the dialog offers, so the combo box ends up with no
    // selection and version() is empty.
    QSettings(settings_path, QSettings::IniFormat).setValue(QStringLiteral("Plugins/HDL Author Reader/version"), 4);
    {
        OutputParserOptionsDialog dialog;
        QCOMPARE(dialog.version(), QString());
        QVERIFY(dialog.checkOpenOutputPath() && dialog.checkOpenOutputFile());
    }
    // A second dialog, made after the first is gone. It too starts from the stored index 4, which
    // is why a version is selected by hand further down.
    OutputParserOptionsDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* destination = dialog.findChild<QLineEdit*>(QStringLiteral("txtDestinationFile"));
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok);
    QVERIFY(destination && ok);
    // An empty destination is not a valid path, so OK starts out disabled.
    QVERIFY(!ok->isEnabled());
    destination->setFocus();
    // Typed key by key, so the check runs through textChanged as it does for a user, and OK is
    // enabled by the time the path is complete.
    QTest::keyClicks(destination, QStringLiteral("/tmp/out/top.hdp"));
    QVERIFY(ok->isEnabled());
    QCOMPARE(destination->styleSheet(), QStringLiteral("QLineEdit{color: black}"));
    dialog.findChild<QComboBox*>(QStringLiteral("cmbVersion"))->setCurrentIndex(0);
    auto* open_folder = dialog.findChild<QCheckBox*>(QStringLiteral("chkOpenOutputPath"));
    // A click without a position goes to the widget's centre, which in a wide check box can lie
    // beyond its label and toggle nothing. Five pixels from the left edge hits the box itself.
    QTest::mouseClick(open_folder, Qt::LeftButton, {}, QPoint(5, open_folder->height() / 2));
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.destinationPath(), QStringLiteral("/tmp/out/top.hdp"));
    QCOMPARE(dialog.version(), Plugins::HdlAuthorProjectFile::versionText());
    // A fresh QSettings object reads back what accept() stored: version index 0 instead of 4, the
    // folder choice switched from its default true to false by the click, and the file choice
    // still true.
    const QSettings settings(settings_path, QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("Plugins/HDL Author Reader/version")).toInt(), 0);
    QCOMPARE(settings.value(QStringLiteral("Plugins/HDL Author Reader/check_open_output_path")).toBool(), false);
    QCOMPARE(settings.value(QStringLiteral("Plugins/HDL Author Reader/check_open_output_file")).toBool(), true);
}

// A row names the design that is active, the user's actions and the expected outcome. NoButton in
// "answer" means that no reply is scripted; the first row still expects a message, because "asked"
// holds the text of whatever is shown. An empty "asked" means that nothing may be shown.
void tst_HdlAuthor::createOutputFile_data()
{
    QTest::addColumn<QString>("design");
    // What the user does in each options dialog: a destination typed and OK,
    // or "cancel".
    QTest::addColumn<QStringList>("dialogs");
    QTest::addColumn<QByteArray>("existing");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("asked");
    // A link planted at the destination, to this file of someone else's
    // holding "existing" (or to a free name there).
    QTest::addColumn<QString>("linkTo");
    const QString overwrite = QStringLiteral("Output file already exists. Do you want to overwrite it?.");
    QTest::newRow("no active design") << "" << QStringList() << QByteArray() << int(QMessageBox::NoButton) << false
                                      << "No active designs are present to export. Select a design in the design "
                                         "list to export it."
                                      << "";
    QTest::newRow("written") << "firmware" << QStringList{"top.hdp"} << QByteArray() << int(QMessageBox::NoButton)
                             << true << "" << "";
    QTest::newRow("dialog cancelled") << "firmware" << QStringList{"cancel"} << QByteArray()
                                      << int(QMessageBox::NoButton) << false << "" << "";
    // Answering No ends the action: one dialog is listed, so the options must not come up a second
    // time.
    QTest::newRow("existing file kept") << "firmware" << QStringList{"top.hdp"} << QByteArray("old\n")
                                        << int(QMessageBox::No) << false << overwrite << "";
    QTest::newRow("existing file replaced") << "firmware" << QStringList{"top.hdp"} << QByteArray("old\n")
                                            << int(QMessageBox::Yes) << true << overwrite << "";
    // With a design of another kind the action ends quietly: no options dialog, no question and no
    // file.
    QTest::newRow("not a firmware design") << "custom" << QStringList() << QByteArray() << int(QMessageBox::NoButton)
                                           << false << "" << "";
    // The question comes up because the link leads to an existing file. After Yes the link gives
    // way to the new file, and notes.txt must keep "theirs".
    QTest::newRow("link to a file replaced") << "firmware" << QStringList{"top.hdp"} << QByteArray("theirs\n")
                                             << int(QMessageBox::Yes) << true << overwrite << "notes.txt";
    QTest::newRow("link to a file kept") << "firmware" << QStringList{"top.hdp"} << QByteArray("theirs\n")
                                         << int(QMessageBox::No) << false << overwrite << "notes.txt";
    // The link leads to a name that does not exist, so there is nothing to ask about. The project
    // file takes the link's place, and new.hdp must not come into being.
    QTest::newRow("link to a free name") << "firmware" << QStringList{"top.hdp"} << QByteArray()
                                         << int(QMessageBox::NoButton) << true << "" << "new.hdp";
}

// The project file action as a user meets it: the selected design, the
// options dialog filled in with keys and mouse, and the questions it asks.
void tst_HdlAuthor::createOutputFile()
{
    QFETCH(QString, design);
    QFETCH(QStringList, dialogs);
    QFETCH(QByteArray, existing);
    QFETCH(int, answer);
    QFETCH(bool, written);
    QFETCH(QString, asked);
    QFETCH(QString, linkTo);
    setRepository(QStringLiteral("/fw"));
    {
        QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Plugins/HDL Author Reader/version"), 0);
        settings.setValue(QStringLiteral("Plugins/HDL Author Reader/check_open_output_path"), false);
        settings.setValue(QStringLiteral("Plugins/HDL Author Reader/check_open_output_file"), false);
    }
    TestSupport::TemporaryFolder folder;
    const QString path = folder.filePath(QStringLiteral("hda/top.hdp"));
    const QString linked = folder.filePath(QStringLiteral("victim/") + linkTo);
    if (!linkTo.isEmpty()) {
        QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("hda"))));
        QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("victim"))));
        // The target is relative and is resolved from the folder of the link:
        // "../victim/notes.txt" seen from hda leads to victim/notes.txt beside it.
        QVERIFY(QFile::link(QStringLiteral("../victim/") + linkTo, path));
        if (!existing.isEmpty())
            folder.writeFile(QStringLiteral("victim/") + linkTo, existing);
    } else if (!existing.isEmpty()) {
        folder.writeFile(QStringLiteral("hda/top.hdp"), existing);
    }

    TervalonCore::DesignManager* manager = TervalonCore::DesignManager::instance();
    TervalonCore::Interfaces::IDesign* opened = nullptr;
    if (design == QLatin1String("firmware")) {
        auto firmware = TestSupport::openDesign<FirmwareBase::FirmwareDesign>(
            QStringLiteral("Top"), QStringLiteral("HDL Design"), folder.filePath(QStringLiteral("wf")),
            {{QStringLiteral("src/a.vhd"), "-- a\n"}});
        QVERIFY(firmware);
        firmware->designFiles().constFirst()->setCategoryString(QStringLiteral("lib_a"), QStringLiteral("::"));
        // The smart pointer gives the design up because it is handed to the design manager below;
        // from then on it is closed through closeOpenDesign().
        opened = firmware.release();
    } else if (design == QLatin1String("custom")) {
        opened = new TervalonCore::Design(QStringLiteral("Plain"));
    }
    if (opened) {
        QVERIFY(manager->addDesign(opened, true));
        QVERIFY(manager->setActiveDesign(opened->designId(QStringLiteral("."))));
    }
    // Runs however the function is left, including a failed check or the early return for rows
    // without a link. It was declared after the temporary folder, so the design is closed while
    // its files still exist. The posted deletions are delivered by hand, since no event loop would
    // do it before the next row.
    const auto closer = qScopeGuard([&] {
        if (opened)
            manager->closeOpenDesign(opened->designId(QStringLiteral(".")));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });

    QStringList pending = dialogs;
    int shown = 0;
    QTimer driver;
    // The action does not return while its options dialog is open, so the user's part is played
    // from a timer that fires in the dialog's event loop.
    connect(&driver, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<OutputParserOptionsDialog*>(QApplication::activeModalWidget());
        // Ticks that come before the dialog is up, or while some other modal widget is active, do
        // nothing.
        if (!dialog || !dialog->isVisible())
            return;
        ++shown;
        // A dialog more than the row lists is cancelled, so the action can end, and the count of
        // shown dialogs then fails the test.
        const QString action = pending.isEmpty() ? QStringLiteral("cancel") : pending.takeFirst();
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (action == QLatin1String("cancel")) {
            QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        } else {
            auto* destination = dialog->findChild<QLineEdit*>(QStringLiteral("txtDestinationFile"));
            destination->setFocus();
            QTest::keyClicks(destination, folder.filePath(QStringLiteral("hda/")) + action);
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        }
        // If the click did not close the dialog, for instance because OK was disabled, rejecting
        // it keeps the test from hanging; the checks on the result then report the failure.
        if (dialog->isVisible())
            dialog->reject();
    });
    driver.start(10);

    TestSupport::ScriptedAnswers answers;
    if (answer != QMessageBox::NoButton)
        answers.answerButton(QMessageBox::StandardButton(answer));
    TestSupport::LogRecorder infos(Logging::Logger::Info);
    m_reader.handle_action_createOutputFile();
    driver.stop();

    // Catches both a dialog that did not appear and one too many.
    QCOMPARE(shown, int(dialogs.size()));
    QStringList questions;
    for (const TestSupport::ScriptedAnswers::Record& record : answers.records())
        questions << record.question.text;
    QCOMPARE(questions, asked.isEmpty() ? QStringList() : QStringList{asked});
    if (!asked.isEmpty())
        QCOMPARE(answers.records().constFirst().question.title, QStringLiteral("Mentor Graphics HDL Author Plugin"));
    const QByteArray content = TestSupport::readFile(path);
    if (written) {
        // Checking the beginning is enough here; projectFileOfTwoLibraries() compares the complete
        // text.
        QVERIFY2(content.startsWith("[ModelSim]\nlib_a = /fw/lib_a/modelsim\n"), content.constData());
        QVERIFY(opened->hasFileAtPath(path));
    } else {
        // Where nothing was written, the path must read as it did before. For a kept link this
        // reads through the link to "theirs", and for a file that was never there both sides are
        // empty.
        QCOMPARE(content, existing);
        // In the "no active design" row there is no design to ask, hence the null test.
        QVERIFY(!opened || !opened->hasFileAtPath(path));
    }
    if (linkTo.isEmpty())
        return;
    // What the link points to stays as it was; the link is replaced, and
    // said so, only by a file written.
    QCOMPARE(QFileInfo::exists(linked), !existing.isEmpty());
    // Counts the files beside the link's target as well, so a temporary or backup file left in
    // that folder would also fail the test.
    QCOMPARE(QDir(folder.filePath(QStringLiteral("victim"))).entryList(QDir::Files).size(), existing.isEmpty() ? 0 : 1);
    if (!existing.isEmpty())
        QCOMPARE(TestSupport::readFile(linked), existing);
    // A written row leaves a regular file at the path; a refused one leaves the link.
    QCOMPARE(QFileInfo(path).isSymLink(), !written);
    // %2 occurs twice and both places receive the target. Path and target go into a single arg()
    // call, so a percent sign in the first could not be taken for a placeholder.
    const QString note = QStringLiteral("Replaced the symbolic link %1 (to %2) by the new file; %2 stays as it was.")
                             .arg(path, linked);
    QCOMPARE(infos.messages().contains(note), written);
}

// The plug-in's user pages are built in and open in the workbench's help:
// the hand-over and the project file, each with its own page.
void tst_HdlAuthor::helpCollection()
{
    QString errors;
    // The earlier tests use the reader without this call. It is needed here because initialize()
    // is what registers the help collection, and the registration has to come before the help
    // manager is initialized.
    QVERIFY(m_reader.initialize(&errors));
    CoreGui::HelpManager* help = CoreGui::CorvexaApplication::helpManager();
    QVERIFY(help->registeredFiles().contains(HdlAuthorReader::helpCollection()));
    QVERIFY2(help->initialize(&errors), qPrintable(errors));
    QVERIFY(help->registeredNamespaces().contains(QStringLiteral("tervalonworkspace.hdlauthor")));
    const QString base = QStringLiteral("qthelp://tervalonworkspace.hdlauthor/hdlauthor/");
    // Reads the page through the help engine, so a collection that is registered but lacks the
    // page, or holds it under another name, fails here.
    QVERIFY(help->helpEngine()->fileData(QUrl(base + QStringLiteral("page_hdl_author_handover.html")))
                .contains("Importing Design Units From HDL Author"));
    QVERIFY(help->helpEngine()->fileData(QUrl(base + QStringLiteral("page_hdl_author_project_file.html")))
                .contains("HDL Author Project Generation"));
}

// Both classes with Q_OBJECT are defined in this source file and not in a header, so the code moc
// generates for them is included at its end.
TRV_TEST_MAIN(tst_HdlAuthor)
#include "tst_hdlauthor.moc"
