/*
 * Drives the CommonParsers plug-in from outside: it loads the shared library at run time, triggers
 * its actions or calls its slots by name, and checks the resulting designs, files, locks and
 * questions. One structure, attached at the start, serves every test, while init() supplies a new
 * folder and cleanup() closes whatever a test left open. Wizards run modally inside the trigger,
 * so their input comes from callbacks that fire while they are on screen. File dialogs and message
 * boxes are answered by ScriptedAnswers objects, which have to exist before the call that asks.
 */
#include "designformat.h"

#include <interfaces/idesign.h>
#include <interfaces/idesignparser.h>
#include <interfaces/parsercategories.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <structures/designnode.h>
#include <manager/designmanager.h>
#include <repositories/repositorymanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/filelocker.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/treenode.h>
#include <logging/logger.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>
#include <testsupport/whenmodal.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPluginLoader>
#include <QProcess>
#include <QSettings>
#include <QToolButton>
#include <QWizard>
#include <QtTest>

#include <functional>
#include <testsupport/testmain.h>

using TervalonCore::DesignManager;
using TervalonCore::Interfaces::IDesign;
using TervalonCore::Interfaces::IDesignManager;
using TervalonCore::Interfaces::IDesignParser;

namespace {

using CommonParsersTests::kDesignFormat;
// The blanks matter: the example design's proposed name is derived from this one, with underscores
// in their place.
const QString kStructure = QStringLiteral("Actions Structure");

// Sorted bare names of the design's files, so a comparison does not depend on the order in which
// the design lists them.
QStringList fileNames(IDesign* design)
{
    QStringList names;
    for (TervalonCore::DesignFile* file : design->designFiles(QString(), false, true))
        names << QFileInfo(file->filePath()).fileName();
    names.sort();
    return names;
}

// What a command-line shell, another program on the same files, answers to
// opening the design file.
QString openInAnotherProgram(const QString& design_file, const QString& session)
{
    // Returns an empty string if the shell does not start within 10 seconds. Otherwise the script
    // is written to its standard input and the reply is picked out of its standard output.
    QProcess shell;
    shell.setProgram(QStringLiteral(TRV_BINARY_DIR "/bin/trvtclsh"));
    shell.setArguments({QStringLiteral("-session_path"), session});
    shell.start();
    if (!shell.waitForStarted(10000))
        return QString();
    // One double-quoted Tcl word with nothing substituted inside.
    QByteArray word = "\"";
    // Escaping byte by byte cannot split a character, since the bytes of a multi-byte UTF-8
    // sequence never equal an ASCII one. A path such as /tmp/a[1].xml becomes "/tmp/a\[1\].xml",
    // which Tcl reads back as the original text instead of running 1 as a command.
    for (const char c : design_file.toUtf8()) {
        if (c == '\\' || c == '"' || c == '$' || c == '[' || c == ']')
            word += '\\';
        word += c;
    }
    word += '"';
    // catch puts either the result or the error message into answer, so the marker line is printed
    // whether the design opens or is refused.
    shell.write("catch {designs add " + word + "} answer\nputs \"ANSWER: $answer\"\n");
    // End of input is what lets the shell finish; without it the wait below would run to its
    // limit.
    shell.closeWriteChannel();
    // A shell that hangs for a minute is killed and then reaped, so no QProcess is destroyed while
    // its program still runs. Whatever it printed until then is still read.
    if (!shell.waitForFinished(60000)) {
        shell.kill();
        shell.waitForFinished();
    }
    const QString output = QString::fromUtf8(shell.readAllStandardOutput());
    // The marker is 8 characters long. In "x\nANSWER: no\ny" it is found at 2, mid(10) gives
    // "no\ny", and the section up to the first line break is "no". Without a marker the whole
    // output is returned, so a failing check prints what the shell did say.
    const qsizetype at = output.indexOf(QStringLiteral("ANSWER: "));
    return at < 0 ? output : output.mid(at + 8).section(QLatin1Char('\n'), 0, 0);
}

} // namespace

// The plug-in's create, import and export actions as the add-design dialog
// and the Design menu trigger them, with their wizards driven on screen.
class tst_DesignActions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs initTestCase() and cleanupTestCase() once, and init() and cleanup() around each
    // test and each data row.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void createEmptyDesign();
    void emptyDesignIsHeldFromItsFirstSave();
    void createDesignFromFolder();
    void createExampleDesign();
    void exampleDesignEmptiesTheFolderFirst_data();
    void exampleDesignEmptiesTheFolderFirst();
    void importOpensChosenFile();
    void archiveImportShowsEveryArchiveKind();
    void refusedImportIsReportedAndReleased();
    void exportWritesActiveDesigns();
    void commandLineOpensNoDialog();

private:
    // Runs the action; while its wizard is shown, fill() edits it and the
    // wizard is then accepted (or rejected).
    QString runWizard(
        QAction* action, const std::function<void(QWizard*)>& fill, bool accept = true);
    // Looks an action up by its name among the parser's input actions, as in "Create Empty
    // Design".
    QAction* createAction(const QString& name) const;
    // Calls a slot of the plug-in that returns bool; the name is given without parentheses or
    // arguments.
    bool invoke(const char* slot);
    // The first open design of that name, or null if none is open; tests also use the null to show
    // that nothing was created.
    IDesign* openDesign(const QString& name) const;

    // The root object that the plug-in loader hands out; no test deletes it.
    QObject* m_plugin = nullptr;
    // The same object as m_plugin, seen through its parser interface, so it lives exactly as long.
    IDesignParser* m_parser = nullptr;
    // Created and attached once in initTestCase() and shared by all tests, so a test that altered
    // it would affect the ones after it.
    TervalonCore::DesignStructure* m_structure = nullptr;
    // Replaced in init(), not in cleanup(), so the last test's folder stays until this object is
    // destroyed.
    QScopedPointer<TestSupport::TemporaryFolder> m_folder;
};

void tst_DesignActions::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    DesignManager::instance();
    // The loader may go out of scope at the end of this function: its destructor does not unload
    // the library, so m_plugin stays valid for the later tests.
    QPluginLoader loader(QStringLiteral(TRV_PLUGIN_OUTPUT_DIR "/libCommonParsers.so"));
    m_plugin = loader.instance();
    QVERIFY2(m_plugin, qPrintable(loader.errorString()));
    m_parser = qobject_cast<IDesignParser*>(m_plugin);
    QVERIFY(m_parser);
    // Designs save through the parsers of the object pool.
    Core::CorvexaCoreApplication::objectManager()->registerObject(m_plugin);

    // This structure decides the paths the tests expect. The Docs node maps to the folder docs,
    // and text/plain files belong to that node, hence docs in a new empty design and docs/Test.txt
    // in the example design.
    m_structure = new TervalonCore::DesignStructure(kStructure);
    m_structure->setIdentifier(QStringLiteral("actions.structure"));
    m_structure->addDesignNode(QStringLiteral("Docs"))
        ->setWorkingFolderSpecification(QStringLiteral("docs"));
    m_structure->addFileAssociation(
        QStringLiteral("text/plain"), QStringLiteral("Text"), QStringLiteral("Docs"));
    QVERIFY(
        TervalonCore::DesignStructureManager::instance()->designStructureObserver()->attachSubject(
            m_structure));
}

void tst_DesignActions::init()
{
    // The new folder is built before reset() deletes the old one. By then cleanup() has closed the
    // previous test's designs, so none of them is still open on files of the old folder.
    m_folder.reset(new TestSupport::TemporaryFolder);
    DesignManager::instance()->setStandardPath(
        IDesignManager::StandardPathDesigns, m_folder->filePath("designs"));
    // The wizards start from this record and a test may change it, as createEmptyDesign() does
    // with the name, so it is set again before each test. Its structure name is what the wizard
    // proposes as FieldDatabaseName.
    m_parser->designIdParameters
        = TervalonCore::DesignIdParameters(QStringLiteral("Custom Design"), kStructure);
}

void tst_DesignActions::cleanup()
{
    // commandLineOpensNoDialog() switches the style. Restoring it here rather than there also
    // covers a test that returned early on a failed check.
    Core::Questions::setExecutionStyle(Core::Questions::GraphicalExecution);
    DesignManager* manager = DesignManager::instance();
    for (const QString& id : manager->openDesignIds())
        manager->closeOpenDesign(id);
    // Deferred deletions normally wait for control to return to the event loop. Sending them by
    // type carries them out now, before the next test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_DesignActions::cleanupTestCase()
{
    // Undoes the registration made in initTestCase(), so the object pool does not keep a pointer
    // to the plug-in past the tests.
    Core::CorvexaCoreApplication::objectManager()->removeObject(m_plugin);
}

// The wizard blocks trigger() in its own event loop, so a timer started beforehand does the work
// from inside that loop. The locals captured by reference are still alive then, because trigger()
// returns only after the wizard has closed. If no wizard appears, fill is never called and the
// title stays empty.
QString tst_DesignActions::runWizard(
    QAction* action, const std::function<void(QWizard*)>& fill, bool accept)
{
    QString title;
    QTimer timer;
    timer.setInterval(10);
    connect(&timer, &QTimer::timeout, this, [&]() {
        // Null while nothing is modal and also while some other kind of dialog is; the timer then
        // simply tries again 10 ms later.
        auto* wizard = qobject_cast<QWizard*>(QApplication::activeModalWidget());
        if (!wizard)
            return;
        // Stopped before fill runs, because fill may itself process events, for instance by
        // clicking a browse button. A timer still running would then enter this lambda a second
        // time.
        timer.stop();
        title = wizard->windowTitle();
        fill(wizard);
        // fill has to leave values the wizard takes: with the timer stopped, nothing here would
        // close a wizard that stayed open, and trigger() would not return.
        if (accept)
            wizard->accept();
        else
            wizard->reject();
    });
    timer.start();
    action->trigger();
    return title;
}

QAction* tst_DesignActions::createAction(const QString& name) const
{
    return m_parser->nonFileParserAction(
        Core::CorvexaCategory(QLatin1String(TervalonCore::Constants::ACTIONS_INPUT_PARSERS)), name);
}

bool tst_DesignActions::invoke(const char* slot)
{
    // The slot is found by name through the meta-object, so this test needs no header of the
    // plug-in's class. The result starts as false and stays so if there is no such slot; the
    // warning tells that case from a slot that returned false.
    bool result = false;
    if (!QMetaObject::invokeMethod(m_plugin, slot, Q_RETURN_ARG(bool, result)))
        qWarning("no slot %s", slot);
    return result;
}

IDesign* tst_DesignActions::openDesign(const QString& name) const
{
    for (IDesign* design : DesignManager::instance()->openDesigns()) {
        if (design->designName() == name)
            return design;
    }
    return nullptr;
}

void tst_DesignActions::createEmptyDesign()
{
    QAction* action = createAction(QStringLiteral("Create Empty Design"));
    QVERIFY(action);
    QString policy;
    const QString title = runWizard(action, [&](QWizard* wizard) {
        // A failed QCOMPARE in here is recorded but returns only from the lambda. runWizard() then
        // still accepts the wizard, so the test goes on instead of hanging.
        QCOMPARE(wizard->field("FieldDesignName").toString(), QStringLiteral("New_Design"));
        QCOMPARE(wizard->field("FieldDatabaseName").toString(), kStructure);
        wizard->setField("FieldDesignName", QStringLiteral("alpha"));
        wizard->setField("FieldDesignVendor", QStringLiteral("ostrel"));
        wizard->setField("FieldDesignVersion", QStringLiteral("2.3"));
        wizard->setField(QString(), true);
    });
    QCOMPARE(title, QStringLiteral("Create Empty Design"));
    IDesign* design = openDesign(QStringLiteral("alpha"));
    QVERIFY(design);
    QCOMPARE(design->designVendor(), QStringLiteral("ostrel"));
    // The version entered as 2.3 is reported with its minor part padded to three digits.
    QCOMPARE(design->versionString(), QStringLiteral("2.003"));
    // The folder is built from the standard path set in init(), then General, then the design's
    // name.
    QCOMPARE(design->workingFolderPath(), m_folder->filePath("designs/General/alpha"));
    QVERIFY(QFileInfo(design->workingFolderPath()).isDir());
    // Populated from the structure, and saved since the design had no file yet.
    QVERIFY(QFileInfo(m_folder->filePath("designs/General/alpha/docs")).isDir());
    QVERIFY(QFileInfo::exists(m_folder->filePath("designs/General/alpha/alpha.tvd.xml")));

    // A second run of the record's new identity finds the design it made:
    // the page says that it stays as it is and offers no merge into it;
    // cancelling creates nothing.
    m_parser->designIdParameters.name = QStringLiteral("alpha");
    runWizard(
        action,
        [&](QWizard* wizard) {
            QCOMPARE(wizard->field("FieldDesignName").toString(), QStringLiteral("alpha"));
            // isVisibleTo() asks whether the widget would show if the page did, so the answer does
            // not depend on whether the window is already painted.
            QVERIFY(!wizard->findChild<QWidget*>("existingFolderRow")->isVisibleTo(wizard->currentPage()));
            auto* notice = wizard->findChild<QLabel*>("existingDesignLabel");
            QVERIFY(notice->isVisibleTo(wizard->currentPage()));
            policy = notice->text();
        },
        false);
    QVERIFY2(policy.contains(QStringLiteral("A design named \"alpha\" already exists in this folder")),
             qPrintable(policy));
    // Still only the design of the first run; the cancelled one also leaves the record's name as
    // it was.
    QCOMPARE(DesignManager::instance()->openDesigns().size(), 1);
    QCOMPARE(m_parser->designIdParameters.name, QStringLiteral("alpha"));
}

// A design made with Create Empty Design holds its design file, as one opened
// from its file does: another program is refused while it is open, and the
// lock goes with the close.
void tst_DesignActions::emptyDesignIsHeldFromItsFirstSave()
{
    runWizard(createAction(QStringLiteral("Create Empty Design")),
              [](QWizard* wizard) { wizard->setField("FieldDesignName", QStringLiteral("held")); });
    IDesign* design = openDesign(QStringLiteral("held"));
    QVERIFY(design);
    // Copied now, because the design object is gone by the time the path is needed for the last
    // check.
    const QString file = design->designFilePath();
    QVERIFY(QFileInfo::exists(file));
    const Core::FileLocker locker(QStringLiteral("tvd.xml.lck"));
    QVERIFY2(QFileInfo::exists(locker.lockFilePath(file)), "the new design's file has no lock");
    // The lock names the process that holds it, here the test itself, since the design is open in
    // this process.
    QCOMPARE(locker.lockInfo(file).pid, QCoreApplication::applicationPid());
    // Kept to show that the refused program leaves the file's bytes as they were.
    const QByteArray saved = TestSupport::readFile(file);

    const QString refused = openInAnotherProgram(file, m_folder->filePath("shell"));
    QVERIFY2(refused.startsWith(QStringLiteral("Failed to parse design")), qPrintable(refused));
    // The refusal has to say who holds the file, so the user of the other program can find it; the
    // id is the one read from the lock above.
    const QString holder = QStringLiteral("Process id: %1").arg(QCoreApplication::applicationPid());
    QVERIFY2(refused.contains(holder), qPrintable(refused));
    QCOMPARE(TestSupport::readFile(file), saved);

    DesignManager::instance()->closeOpenDesign(design->designId());
    // Carries out pending deletions, so the lock is looked for only after both the close and the
    // end of the design object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!QFileInfo::exists(locker.lockFilePath(file)));
}

void tst_DesignActions::createDesignFromFolder()
{
    // The blank in the folder name is deliberate: it shows whether the proposed design name is the
    // raw folder name or a cleaned one.
    const QString source = m_folder->filePath("my src");
    m_folder->writeFile("my src/a.txt", "a");
    m_folder->writeFile("my src/.hidden.txt", "h");
    m_folder->writeFile("my src/sub/c.txt", "c");
    const QString other = m_folder->filePath("other");
    QDir().mkpath(other);
    QAction* action = createAction(QStringLiteral("Create Design From Folder"));
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    const char* key = "Designs/Environment/last_create_design_from_folder_path";
    // These settings are not in the test's own folder, so a value from an earlier run could still
    // be there and would spoil the check after the cancelled wizard.
    settings.remove(key);

    // Cancelled: nothing is remembered.
    runWizard(
        action,
        [&](QWizard* wizard) { wizard->findChild<QLineEdit*>("sourceFolderEdit")->setText(other); },
        false);
    // sync() also reads in what other QSettings objects have written, so the check sees anything
    // the wizard stored.
    settings.sync();
    QVERIFY(!settings.contains(key));

    QString typed_name;
    QString browsed_name;
    runWizard(action, [&](QWizard* wizard) {
        auto* edit = wizard->findChild<QLineEdit*>("sourceFolderEdit");
        // The search page keeps its own state across runs.
        QCOMPARE(edit->text(), other);
        edit->setText(source);
        // Read before browsing, because choosing a folder through the button sets the name again.
        // Typing the path gives "my src", browsing to the same folder gives "my_src", and the
        // design is created under the latter.
        typed_name = wizard->field("FieldDesignName").toString();
        TestSupport::ScriptedAnswers answers;
        // Stands in for the folder dialog that the button opens; it has to be queued before the
        // click.
        answers.answerText(source);
        QTest::mouseClick(
            wizard->findChild<QToolButton*>("browseSourceFolderButton"), Qt::LeftButton);
        browsed_name = wizard->field("FieldDesignName").toString();
        // Sub-folders are not searched by default, which is why sub/c.txt is missing from the
        // design's files below.
        QVERIFY(!wizard->findChild<QCheckBox*>("searchSubFoldersCheck")->isChecked());
        QVERIFY(wizard->findChild<QPlainTextEdit*>("structureIgnoreText")
                    ->toPlainText()
                    .contains("tvd.xml"));
    });
    QCOMPARE(typed_name, QStringLiteral("my src"));
    QCOMPARE(browsed_name, QStringLiteral("my_src"));
    settings.sync();
    QCOMPARE(settings.value(key).toString(), source);

    IDesign* design = openDesign(QStringLiteral("my_src"));
    QVERIFY(design);
    // The design works in the chosen folder itself; nothing is placed under designs/General.
    QCOMPARE(design->workingFolderPath(), source);
    // The direct entries: files (hidden ones too) and the sub-folder, not its content.
    QCOMPARE(fileNames(design), (QStringList { ".hidden.txt", "a.txt" }));
    // The sub-folder is held as a folder entry of its own, apart from the files.
    QCOMPARE(design->designFolders().size(), 1);
    QCOMPARE(
        QFileInfo(design->designFolders().first()->filePath()).fileName(), QStringLiteral("sub"));
}

void tst_DesignActions::createExampleDesign()
{
    QAction* action = createAction(QStringLiteral("Generate Example Design"));
    QString proposed;
    runWizard(
        action, [&](QWizard* wizard) { proposed = wizard->field("FieldDesignName").toString(); });
    // The structure's name with underscores for blanks, followed by _Example: "Actions Structure"
    // gives "Actions_Structure_Example".
    QCOMPARE(proposed, QStringLiteral("Actions_Structure_Example"));
    IDesign* design = openDesign(proposed);
    QVERIFY(design);
    const QString folder = m_folder->filePath("designs/General/Actions_Structure_Example");
    QCOMPARE(design->workingFolderPath(), folder);
    // Each test file is filed where the structure places its kind.
    TervalonCore::DesignFile* test_file = nullptr;
    // Leaves test_file null if the design has no Test.txt; the check after the loop stops the test
    // before the pointer is used.
    for (TervalonCore::DesignFile* file : design->designFiles(QString(), false, true)) {
        if (QFileInfo(file->filePath()).fileName() == QLatin1String("Test.txt"))
            test_file = file;
    }
    QVERIFY(test_file);
    QCOMPARE(test_file->actualFilePath(), QDir::toNativeSeparators(folder + "/docs/Test.txt"));
    QCOMPARE(TestSupport::readFile(test_file->actualFilePath()),
        QByteArray("Example test file for mime type: text/plain, with suffix: txt"));
    // The design was saved after its files were added, so closing it leaves no pending change.
    QVERIFY(!design->isModified());
}

void tst_DesignActions::exampleDesignEmptiesTheFolderFirst_data()
{
    // The button travels as a plain int and is turned back into a StandardButton where the answer
    // is queued.
    QTest::addColumn<int>("answer");
    QTest::newRow("emptied") << int(QMessageBox::Yes);
    QTest::newRow("the user keeps the files") << int(QMessageBox::No);
}

// "Empty Directory First" chosen for the example's folder, which holds a file
// of the user's: asked, the folder is emptied before the example's files are
// written; kept, no design is made and the box says why.
void tst_DesignActions::exampleDesignEmptiesTheFolderFirst()
{
    QFETCH(int, answer);
    const QString folder = m_folder->filePath("designs/General/Actions_Structure_Example");
    // writeFile() also hands back the path, which the question's text is later searched for.
    const QString mine = m_folder->writeFile("designs/General/Actions_Structure_Example/mine.txt", "mine\n");
    // A sibling of the example's folder, there to show that emptying stops at that folder whatever
    // the answer.
    const QString beside = m_folder->writeFile("designs/General/beside.txt", "beside it\n");
    TestSupport::ScriptedAnswers answers;
    // Queued before the wizard starts, because the question comes up while Finish is being
    // handled.
    answers.answerButton(QMessageBox::StandardButton(answer));
    QString policy;
    // runWizard() is not used here because this test presses the Finish button itself, as a user
    // would.
    QVERIFY(TestSupport::whenModal<QWizard>(
        this,
        [&](QWizard* wizard) {
            auto* combo = wizard->currentPage()->findChild<QComboBox*>(QStringLiteral("resolutionCombo"));
            combo->setFocus();
            // Real key presses make the combo box report a choice by the user, which setting the
            // index from code would not. Home goes to the first entry and Down moves on until the
            // text matches. The count bounds the loop, so a missing entry ends it and fails the
            // policy check instead of looping forever.
            QTest::keyClick(combo, Qt::Key_Home);
            for (int i = 0; i < combo->count() && combo->currentText() != QLatin1String("Empty Directory First"); ++i)
                QTest::keyClick(combo, Qt::Key_Down);
            // Empty if the combo box is hidden, so the later comparison fails when the choice was
            // not offered to the user.
            policy = combo->isVisibleTo(wizard) ? combo->currentText() : QString();
            QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
        },
        [&]() { createAction(QStringLiteral("Generate Example Design"))->trigger(); }));
    QCOMPARE(policy, QStringLiteral("Empty Directory First"));
    // value(0) yields an empty string when nothing was asked, so this check fails cleanly and
    // returns before first() is called on an empty list.
    QCOMPARE(answers.askedTitles().value(0), QStringLiteral("Delete Files?"));
    // The count is 1 and the path is that of mine.txt, so the file beside the folder is not among
    // those to be deleted.
    QVERIFY2(answers.records().first().question.text.contains(QStringLiteral("1 file, ") + mine),
             qPrintable(answers.records().first().question.text));
    QCOMPARE(TestSupport::readFile(beside), QByteArray("beside it\n"));
    IDesign* design = openDesign(QStringLiteral("Actions_Structure_Example"));
    if (answer == QMessageBox::Yes) {
        QVERIFY(design);
        QVERIFY(!QFileInfo::exists(mine));
        QVERIFY(QFileInfo::exists(folder + "/docs/Test.txt"));
        QVERIFY(QFileInfo::exists(folder + "/Actions_Structure_Example.tvd.xml"));
        return;
    }
    QVERIFY(!design);
    // Nothing of an example was written there.
    QCOMPARE(TestSupport::treeListing(folder).size(), 1);
    QCOMPARE(TestSupport::readFile(mine), QByteArray("mine\n"));
    // The second question, after "Delete Files?", is the report that no design was made.
    QCOMPARE(answers.askedTitles().value(1), QStringLiteral("Design Creation Failed"));
    QVERIFY2(answers.records().at(1).question.informativeText.contains(QStringLiteral("you kept its 1 file")),
             qPrintable(answers.records().at(1).question.informativeText));
}

void tst_DesignActions::importOpensChosenFile()
{
    // A design file to import, written by the plug-in itself.
    QAction* create = createAction(QStringLiteral("Create Empty Design"));
    runWizard(create,
        [](QWizard* wizard) { wizard->setField("FieldDesignName", QStringLiteral("source")); });
    IDesign* source = openDesign(QStringLiteral("source"));
    QVERIFY(source);
    const QString file = source->designFilePath();
    QVERIFY(QFileInfo::exists(file));
    // Closed so that the import has something to open; the file stays on disk.
    DesignManager::instance()->closeOpenDesign(source->designId());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    TestSupport::ScriptedAnswers answers;
    // Each answer is queued just before the call that uses it: first a cancelled dialog, which
    // makes the slot return false, then the chosen file.
    answers.answerCancel();
    QVERIFY(!invoke("handle_actionImportDesign"));
    answers.answerText(file);
    QVERIFY(invoke("handle_actionImportDesign"));
    // The last record is the dialog that was answered with the file; the cancelled one is recorded
    // before it.
    const Core::Question asked = answers.records().last().question;
    QCOMPARE(asked.title, QStringLiteral("Select the input file to parse:"));
    QCOMPARE(asked.filter, kDesignFormat + " (*.tvd.xml)");
    QCOMPARE(asked.directory, m_folder->filePath("designs"));
    QVERIFY(openDesign(QStringLiteral("source")));

    // A design opened from a file in a repository is listed there at once,
    // without a scan (a copy in a folder the repositories have not seen).
    TervalonCore::RepositoryManager* repositories = TervalonCore::RepositoryManager::instance();
    repositories->initialize();
    repositories->addRepository(m_folder->filePath("designs"), true);
    // The copy holds a design of the same id, so the original has to be closed first or the import
    // would be refused, as refusedImportIsReportedAndReleased() shows.
    DesignManager::instance()->closeOpenDesign(openDesign(QStringLiteral("source"))->designId());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QString copy = m_folder->filePath("designs/copy/source.tvd.xml");
    QDir().mkpath(QFileInfo(copy).path());
    QVERIFY(QFile::copy(file, copy));
    // Confirms the starting point: the copy was made after the repository was added, so a later
    // hit can only come from the import.
    QVERIFY(!repositories->repositoryItemForFile(copy));
    answers.answerText(copy);
    QVERIFY(invoke("handle_actionImportDesign"));
    QVERIFY(openDesign(QStringLiteral("source")));
    QVERIFY(repositories->repositoryItemForFile(copy));
}

// The archive dialog makes a .zip by default and a user may pick .7z: the
// import's file dialog opens on a filter that shows both (and every other
// kind it reads); the single kinds follow.
void tst_DesignActions::archiveImportShowsEveryArchiveKind()
{
    TestSupport::ScriptedAnswers answers;
    // Cancelling is enough, since the filter is recorded when the question is asked.
    answers.answerCancel();
    QVERIFY(!invoke("handle_actionImportArchive"));
    QCOMPARE(answers.records().size(), 1);
    // Qt separates the entries of a file dialog's filter with two semicolons, and the first entry
    // is the one preselected.
    const QStringList filters = answers.records().first().question.filter.split(QStringLiteral(";;"));
    const QString first = filters.first();
    QVERIFY2(first.startsWith(QStringLiteral("Design Archive (")) && first.contains(QStringLiteral("*.zip"))
                 && first.contains(QStringLiteral("*.7z")),
             qPrintable(first));
    QVERIFY(filters.contains(QStringLiteral("Design Archive (*.zip)")));
    QVERIFY(filters.contains(QStringLiteral("Design Archive (*.7z)")));
}

void tst_DesignActions::refusedImportIsReportedAndReleased()
{
    QAction* create = createAction(QStringLiteral("Create Empty Design"));
    runWizard(create,
        [](QWizard* wizard) { wizard->setField("FieldDesignName", QStringLiteral("twin")); });
    IDesign* open = openDesign(QStringLiteral("twin"));
    QVERIFY(open);
    // A copy of the open design's file holds a design of the same id.
    const QString copy = m_folder->filePath("copy/twin.tvd.xml");
    QDir().mkpath(m_folder->filePath("copy"));
    QVERIFY(QFile::copy(open->designFilePath(), copy));

    // Set up before the import, because a spy records only signals emitted after it was created.
    QSignalSpy priority(Logging::Logger::instance(), &Logging::Logger::priorityMessageLogged);
    TestSupport::ScriptedAnswers answers;
    answers.answerText(copy);
    QVERIFY(!invoke("handle_actionImportDesign"));
    // Compares the whole list, so the original must still be open and the refused design must not
    // have stayed beside it.
    QCOMPARE(DesignManager::instance()->openDesigns(), QList<IDesign*> { open });
    bool reported = false;
    // The spy holds one argument list for each message, and the text is at index 1. All messages
    // are searched, because the refusal need not be the only one logged.
    for (const QList<QVariant>& message : priority)
        reported = reported
            || message.at(1).toString().contains(QStringLiteral("was refused by the open designs"));
    QVERIFY(reported);
    const Core::FileLocker locker(QStringLiteral("tvd.xml.lck"));
    // Reading the copy must not leave it locked once its design is refused, or it could not be
    // opened elsewhere.
    QVERIFY(!locker.isFileLocked(copy));
}

void tst_DesignActions::exportWritesActiveDesigns()
{
    QAction* create = createAction(QStringLiteral("Create Empty Design"));
    runWizard(create,
        [](QWizard* wizard) { wizard->setField("FieldDesignName", QStringLiteral("out")); });
    IDesign* design = openDesign(QStringLiteral("out"));
    QVERIFY(design);
    // An empty id leaves no design active, although one is still open: the export goes by the
    // active design, not by the open ones.
    DesignManager::instance()->setActiveDesign(QString());
    {
        // The inner block ends the scripted answers before the second export, which is expected to
        // ask nothing.
        TestSupport::ScriptedAnswers answers;
        QVERIFY(!invoke("handle_actionExportDesign"));
        QCOMPARE(answers.askedTitles(), QStringList { "Standard Design Parsers Plugin" });
        QVERIFY(answers.records().first().question.text.startsWith(
            "No active designs are present to export."));
    }
    // Creating the design already wrote this file. With it removed, its presence after the export
    // proves that the export wrote it.
    QFile::remove(design->designFilePath());
    DesignManager::instance()->setActiveDesign(design->designId());
    QVERIFY(invoke("handle_actionExportDesign"));
    QVERIFY(QFileInfo::exists(design->designFilePath()));
}

void tst_DesignActions::commandLineOpensNoDialog()
{
    Core::Questions::setExecutionStyle(Core::Questions::CommandLineExecution);
    TestSupport::ScriptedAnswers answers;
    bool wizard_shown = false;
    // Fires in whichever event loop runs first: that of a wizard opened by mistake, or the
    // processEvents() call below. In the first case it closes the wizard, so the test fails
    // instead of hanging.
    QTimer::singleShot(0, this, [&]() {
        if (auto* modal = QApplication::activeModalWidget()) {
            wizard_shown = true;
            modal->close();
        }
    });
    for (const char* name :
        { "Create Empty Design", "Create Design From Folder", "Generate Example Design" })
        createAction(QLatin1String(name))->trigger();
    // Lets the timer fire now if no wizard did, while the locals it refers to still exist.
    QCoreApplication::processEvents();
    QVERIFY(!wizard_shown);
    QVERIFY(DesignManager::instance()->openDesigns().isEmpty());

    // Created after the three create actions, so it counts only messages from the two slots below.
    // Exactly one is expected, the archive export's; the cancelled import logs none.
    QSignalSpy priority(Logging::Logger::instance(), &Logging::Logger::priorityMessageLogged);
    QVERIFY(!invoke("handle_actionImportIpXactFile"));
    QVERIFY(!invoke("handle_actionExportArchive"));
    QCOMPARE(priority.size(), 1);
    QVERIFY(
        priority.first().at(1).toString().startsWith("No active designs are present to export."));
    // Questions may have been raised, but none may have reached the screen.
    for (const auto& record : answers.records())
        QVERIFY(record.source != Core::IQuestionScript::Shown);
}

// The .moc file is included after this because a class with Q_OBJECT is defined in this source
// file rather than in a header.
TRV_TEST_MAIN(tst_DesignActions)
#include "tst_designactions.moc"
