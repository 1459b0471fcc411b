// The design structure editor window on a temporary session folder: the list,
// renaming, adding from a file, removing, locking, saving and closing, each
// checked against the files of the structures folder, which also holds a file
// that belongs to nobody.
#include <manager/designmanager.h>
#include <structureeditor/designstructuremanagementwidget.h>
#include <structureeditor/designstructurewidget.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <testsupport/fakedesign.h>

#include <corvexacore/guardedremoval.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/observerwidget.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;

namespace {

// Names the structure in the next new-structure dialog and presses OK; a
// dialog that stays open (it refused the name) is then cancelled.
void nameNextNewStructure(const QString& name, QStringList* refusals = nullptr)
{
    // The dialog blocks its caller until it closes, so call this before triggering the action. The
    // timer then fires inside the dialog's own event loop, looking every 10 ms until the dialog is
    // the active modal widget.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, name, refusals] {
        // Finding txtStructureName tells the new-structure dialog apart from another modal window.
        // Until it shows up, the slot returns and the next tick looks again.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->findChild<QLineEdit*>("txtStructureName"))
            return;
        // This slot is still running on behalf of the timer, so the deletion waits for the event
        // loop instead of happening on the spot.
        timer->deleteLater();
        // Must exist before OK is clicked, so that a message box raised by the click is answered
        // and recorded here. Its narrow scope keeps the titles down to those of this one dialog.
        TestSupport::ScriptedAnswers answers;
        dialog->findChild<QLineEdit*>("txtStructureName")->setText(name);
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        // click() returns only after the dialog has handled OK, so the titles are complete here.
        // The list must outlive the dialog; callers manage that by keeping it on the stack across
        // trigger().
        if (refusals)
            *refusals = answers.askedTitles();
        // Without this, a dialog that refused the name would keep its event loop running and the
        // caller's trigger() would not return.
        if (dialog->isVisible())
            dialog->reject();
    });
    timer->start();
}

// Closes the next modal dialog once it runs, telling which one it was.
void rejectNextModalDialog(QPointer<QWidget>* seen)
{
    // Polls like the helper above, but takes the first modal QDialog it meets, whatever it
    // contains. Arm it before the call that opens the window.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, seen] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            *seen = dialog;
            // The pointer is noted before the dialog is rejected. As a QPointer it turns null by
            // itself if the dialog is destroyed afterwards, so callers can tell whether the window
            // survived.
            dialog->reject();
            timer->deleteLater();
        }
    });
    timer->start();
}

// Listings are sorted by name with upper case first, so this lower-case name comes last in each
// expected list, after "Third.tds.xml" for example.
const char kUnrelated[] = "notes.txt";

// One registry serves the whole run, which is why cleanup has to empty it between tests.
DesignStructureManager* registry()
{
    return DesignStructureManager::instance();
}

} // namespace

// Qt Test runs initTestCase once, and init and cleanup around each test function and each of its
// data rows. Each test therefore starts with Base, BaseExt and Other registered and on disk, and
// may change or delete them freely. Structures are mostly looked up by identity ("base.id"), which
// stays the same when the name changes.
class tst_DesignStructureManagementWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void listsStructuresAndOpensOnTheFirst();
    void newCloneAndExtend();
    void refusedNewStructureLeavesNoFile();
    void renameRefusals_data();
    void renameRefusals();
    void renameMovesTheFile();
    void addFromFileCopies();
    void addFromFileRefusals_data();
    void addFromFileRefusals();
    void removeTakesExtensionsAndFiles();
    void lockSavesFirst();
    void lockReportsAFailedSave();
    void closeAnswered_data();
    void closeAnswered();
    void escapeAsksLikeClose();
    void saveAllSkipsLockedStructures();
    void toolsEntryClosesDesignsAndOpensTheWindow();
    void switchingStructuresChangesNone();

private:
    // Must match the session path given to the application in initTestCase, because the file
    // checks look here for what the registry and the window write.
    QString folder() const { return m_session.path() + QStringLiteral("/session/design_structures"); }
    QString file(const QString& name) const { return folder() + QLatin1Char('/') + name + QStringLiteral(".tds.xml"); }
    // Plain files only: a folder put in the place of a structure file does not appear. Sorting
    // compares characters, so "Base.tds.xml" comes before "BaseExt.tds.xml" ('.' sorts before
    // 'E').
    QStringList files() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }
    // Takes ownership of the structure: it is deleted once written, so the caller must not use the
    // pointer afterwards.
    void writeStructure(DesignStructure* structure, const QString& name, const QString& id);
    std::unique_ptr<DesignStructureManagementWidget> makeWindow();
    QAction* action(DesignStructureManagementWidget* window, const QString& text);
    void selectBase(DesignStructureManagementWidget* window);

    TestSupport::TemporaryFolder m_session;
    // Holds source files for imports, apart from the session folder. cleanup does not empty it, so
    // what one test or row writes here is still there for the next.
    TestSupport::TemporaryFolder m_outside;
};

void tst_DesignStructureManagementWidget::initTestCase()
{
    // The session path and the structures folder are set up before the registry is initialized, so
    // that it starts on the temporary folder the tests compare against.
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    DesignManager::instance()->setExecutionStyle(DesignManager::GraphicalExecution);
    QDir().mkpath(folder());
    registry()->initialize();
    QVERIFY(registry()->isInitialized());
}

void tst_DesignStructureManagementWidget::writeStructure(DesignStructure* structure, const QString& name,
                                                         const QString& id)
{
    // The structure goes through its file: saved, deleted, then registered from disk. The object
    // in the registry is thus a different one from the one passed in, and starts out matching its
    // file.
    structure->setStructureName(name, false);
    structure->setIdentifier(id);
    QVERIFY(structure->saveToFile(file(name), nullptr, false));
    delete structure;
    QVERIFY(registry()->registerDesignStructureFromFile(file(name)));
}

// Base (extended by BaseExt) and Other, plus a file of nobody's.
void tst_DesignStructureManagementWidget::init()
{
    // The description "base" and the node "HDL" are values later tests rely on: closeAnswered
    // expects "base" after discarding, and newCloneAndExtend looks for "HDL" in the clone.
    auto* base = new DesignStructure(QString());
    base->setDescription(QStringLiteral("base"));
    base->addDesignNode(QStringLiteral("HDL"));
    writeStructure(base, QStringLiteral("Base"), QStringLiteral("base.id"));
    // The second argument names the extended structure by identity, not by name, so the link still
    // holds when Base is renamed. Base is registered first, so the identity is already known when
    // its extension arrives.
    auto* extension = new DesignStructure(QString(), QStringLiteral("base.id"));
    writeStructure(extension, QStringLiteral("BaseExt"), QStringLiteral("ext.id"));
    writeStructure(new DesignStructure(QString()), QStringLiteral("Other"), QStringLiteral("other.id"));
    m_session.writeFile(QStringLiteral("session/design_structures/") + QLatin1String(kUnrelated), "keep");
    // Confirms the starting point, with the names in sorted order. A structure left over from the
    // previous test would show up here.
    QCOMPARE(registry()->designStructureNames(), QStringList({"Base", "BaseExt", "Other"}));
}

void tst_DesignStructureManagementWidget::cleanup()
{
    // With false, the registry forgets the structure but leaves its file, as addFromFileCopies
    // shows by importing such a file again. The files go with the folder below.
    for (const QString& id : registry()->designStructureIDs())
        registry()->removeDesignStructureWithID(id, false);
    // Removes the folder with all its content, including the folders some tests create under a
    // structure's file name. It is made again at once because the next init writes into it.
    QVERIFY(Core::GuardedRemoval::remove(folder(), m_session.path(), nullptr));
    QDir().mkpath(folder());
}

// The window is built after init has filled the registry, so its first list already has the three
// structures. Tests hold it in a local variable, so it is destroyed before cleanup empties the
// registry.
std::unique_ptr<DesignStructureManagementWidget> tst_DesignStructureManagementWidget::makeWindow()
{
    auto window = std::make_unique<DesignStructureManagementWidget>();
    window->initialize();
    return window;
}

QAction* tst_DesignStructureManagementWidget::action(DesignStructureManagementWidget* window, const QString& text)
{
    // The entries are spread over two menus, so both are searched and the first exact text match
    // wins. With no match the result is null, which the tests do not expect: they use the action
    // directly. Looking it up anew each time avoids keeping a pointer while the menus change.
    for (auto* button : {window->findChild<QPushButton*>("btnStructureActions"),
                         window->findChild<QPushButton*>("btnStructureActionsCurrent")}) {
        for (QAction* candidate : button->menu()->actions()) {
            if (candidate->text() == text)
                return candidate;
        }
    }
    return nullptr;
}

void tst_DesignStructureManagementWidget::selectBase(DesignStructureManagementWidget* window)
{
    // Rename, Clone and Add Extension work on the current structure, so a test that has moved the
    // window elsewhere calls this first. The tree also lists pages and headings, hence the search
    // by object name.
    auto* tree = window->findChild<CoreGui::ObserverWidget*>();
    for (QObject* entry : tree->observerContext()->treeChildren()) {
        if (entry->objectName() == QLatin1String("Base"))
            tree->selectObjects({entry});
    }
    // Selecting in the tree must also switch the window's current structure, which is what the
    // actions use.
    QCOMPARE(window->currentStructure(), registry()->designStructureWithID("base.id"));
}

void tst_DesignStructureManagementWidget::listsStructuresAndOpensOnTheFirst()
{
    auto window = makeWindow();
    QCOMPARE(window->windowTitle(), QStringLiteral("Design Structure Editor"));
    QVERIFY(window->currentStructure());
    QCOMPARE(window->currentStructure()->structureName(), QStringLiteral("Base"));
    QCOMPARE(window->structurePage()->designStructure(), window->currentStructure());
    // The window is never shown in this test, so isVisible() would be false for any child.
    // isVisibleTo() asks whether the label would show if the window did.
    QVERIFY(!window->findChild<QLabel*>("lblNoSelection")->isVisibleTo(window.get()));
    QCOMPARE(window->findChild<QLabel*>("lblCurrentStructure")->text(), QStringLiteral("Base"));

    auto* tree = window->findChild<CoreGui::ObserverWidget*>();
    QVERIFY(tree);
    QStringList entries;
    for (QObject* entry : tree->observerContext()->treeChildren())
        entries << entry->objectName();
    // The first five entries are headings and pages rather than structures; the structures follow
    // in name order. The window still opens on Base, the sixth entry.
    QCOMPARE(entries, QStringList({"Overviews & Settings", "Default Paths", "Compare Structures",
                                   "Registered File Types", "Saved Structures", "Base", "BaseExt", "Other"}));
    QVERIFY(action(window.get(), "Rename")->isEnabled());
    // Lock and Unlock share one place in the menu: exactly one of them is visible, depending on
    // the state of the current structure.
    QVERIFY(action(window.get(), "Lock")->isVisible());
    QVERIFY(!action(window.get(), "Unlock")->isVisible());
    QVERIFY(!action(window.get(), "Save Changes")->isEnabled());
    QVERIFY(action(window.get(), "Add New Empty Structure")->isEnabled());
    QVERIFY(action(window.get(), "Clone")->isEnabled());

    // An edit marks the structure and enables saving.
    window->currentStructure()->setDescription(QStringLiteral("changed"));
    // The star belongs to the title only; getChangedStructureNames below returns the bare name.
    QCOMPARE(window->findChild<QLabel*>("lblCurrentStructure")->text(), QStringLiteral("Base*"));
    QVERIFY(action(window.get(), "Save Changes")->isEnabled());
    QCOMPARE(window->getChangedStructureNames(), QStringList({"Base"}));
    // A registry change rebuilds the list and keeps the window usable.
    QVERIFY(registry()->removeDesignStructureWithID(QStringLiteral("other.id"), false));
    // The removed structure must not leave an empty entry behind, since the loops over the tree's
    // children use each one without a null check.
    QVERIFY(!tree->observerContext()->treeChildren().contains(nullptr));
}

void tst_DesignStructureManagementWidget::newCloneAndExtend()
{
    auto window = makeWindow();
    // Armed first, because trigger() returns only once the dialog has closed.
    nameNextNewStructure(QStringLiteral("Fresh"));
    action(window.get(), "Add New Empty Structure")->trigger();
    // The lookup is by identity: a new structure gets the typed name as its identity too.
    QVERIFY(registry()->designStructureWithID("Fresh"));
    QCOMPARE(window->currentStructure(), registry()->designStructureWithID("Fresh"));

    // The window has moved on to Fresh. Without going back, Clone would copy that empty structure
    // and the "HDL" node would be missing below.
    selectBase(window.get());
    nameNextNewStructure(QStringLiteral("Copy"));
    action(window.get(), "Clone")->trigger();
    DesignStructure* copy = registry()->designStructureWithID("Copy");
    QVERIFY(copy);
    QCOMPARE(copy->designNodeNames(false), QStringList({"HDL"}));

    selectBase(window.get());
    nameNextNewStructure(QStringLiteral("Added"));
    action(window.get(), "Add Extension")->trigger();
    // The extension points at Base's identity "base.id", just like the one written in init.
    QCOMPARE(registry()->designStructureWithID("Added")->extensionOfID(), QStringLiteral("base.id"));
    // The list selects the extended structure.
    QCOMPARE(window->currentStructure(), registry()->designStructureWithID("base.id"));
    // Each of the three actions wrote its file at once, with no separate save: three files from
    // init, three new ones and the unrelated one make seven.
    QCOMPARE(files(), QStringList({"Added.tds.xml", "Base.tds.xml", "BaseExt.tds.xml", "Copy.tds.xml", "Fresh.tds.xml",
                                   "Other.tds.xml", kUnrelated}));
}

void tst_DesignStructureManagementWidget::refusedNewStructureLeavesNoFile()
{
    auto window = makeWindow();
    // Kept to show that a refused name does not overwrite the file of the structure that already
    // has it.
    const QByteArray other = TestSupport::readFile(file("Other"));
    // Three kinds of refusal: a name in use, a name equal to another structure's identity (a new
    // structure would take it as its own), and a path that leads out of the folder.
    for (const QString& name : {QStringLiteral("Other"), QStringLiteral("base.id"), QStringLiteral("../Other")}) {
        QStringList refusals;
        // The timer fills the list while trigger() runs. Exactly one title means the dialog
        // complained once and was then cancelled by the helper.
        nameNextNewStructure(name, &refusals);
        action(window.get(), "Add New Empty Structure")->trigger();
        QCOMPARE(refusals, QStringList({"The design structure could not be saved"}));
        QCOMPARE(registry()->designStructureNames(), QStringList({"Base", "BaseExt", "Other"}));
        QCOMPARE(files(), QStringList({"Base.tds.xml", "BaseExt.tds.xml", "Other.tds.xml", kUnrelated}));
    }
    QCOMPARE(TestSupport::readFile(file("Other")), other);
}

void tst_DesignStructureManagementWidget::renameRefusals_data()
{
    QTest::addColumn<QString>("name");
    // The window opens on Base, so this row renames the structure to the name it already has. That
    // is refused as well instead of passing as a change without effect.
    QTest::newRow("own name") << "Base";
    QTest::newRow("another structure's name") << "Other";
    // Names and identities must not collide with each other either: "other.id" is no structure's
    // name, yet it is refused.
    QTest::newRow("another structure's identity") << "other.id";
    QTest::newRow("parent folder") << "..";
    QTest::newRow("separator") << "sub/Base";
}

void tst_DesignStructureManagementWidget::renameRefusals()
{
    QFETCH(QString, name);
    auto window = makeWindow();
    const QStringList before = files();
    TestSupport::ScriptedAnswers answers;
    answers.answerText(name);
    action(window.get(), "Rename")->trigger();
    // The first title is the prompt for the new name, the second the report of the refusal.
    QCOMPARE(answers.askedTitles(), QStringList({"Rename Structure", "Design Structure Renaming Failed"}));
    QCOMPARE(files(), before);
    QCOMPARE(registry()->designStructureWithID("base.id")->structureName(), QStringLiteral("Base"));
}

void tst_DesignStructureManagementWidget::renameMovesTheFile()
{
    auto window = makeWindow();
    TestSupport::ScriptedAnswers answers;
    answers.answerText(QStringLiteral("Renamed"));
    action(window.get(), "Rename")->trigger();
    QCOMPARE(answers.askedTitles(), QStringList({"Rename Structure"}));
    QCOMPARE(files(), QStringList({"BaseExt.tds.xml", "Other.tds.xml", "Renamed.tds.xml", kUnrelated}));
    QCOMPARE(registry()->designStructureWithID("base.id")->structureName(), QStringLiteral("Renamed"));
    // Renaming changes the name and the file, not the identity: "base.id" still finds the
    // structure, and the window stays on it.
    QCOMPARE(window->currentStructure(), registry()->designStructureWithID("base.id"));
    // The star is stripped, so the check covers the name alone and not whether a rename leaves the
    // structure marked as changed.
    QCOMPARE(window->findChild<QLabel*>("lblCurrentStructure")->text().remove('*'), QStringLiteral("Renamed"));

    // The registry's own renames refuse taken names as well.
    QVERIFY(!registry()->renameDesignStructureWithName("Renamed", "Other", true));
    // An identity nobody has makes the rename fail and return false.
    QVERIFY(!registry()->renameDesignStructureWithID("missing", "Any", true));
    // Here the structure is found by its current name, and its file moves along: Other.tds.xml
    // becomes Third.tds.xml.
    QVERIFY(registry()->renameDesignStructureWithName("Other", "Third", true));
    QCOMPARE(files(), QStringList({"BaseExt.tds.xml", "Renamed.tds.xml", "Third.tds.xml", kUnrelated}));
}

void tst_DesignStructureManagementWidget::addFromFileCopies()
{
    auto* outside = new DesignStructure(QStringLiteral("Imported"));
    outside->setIdentifier(QStringLiteral("imported.id"));
    const QString source = m_outside.filePath(QStringLiteral("Imported.tds.xml"));
    QVERIFY(outside->saveToFile(source, nullptr, false));
    delete outside;

    auto window = makeWindow();
    TestSupport::ScriptedAnswers answers;
    // The text answers the file prompt, the button the question whether to copy the file into the
    // structures folder.
    answers.answerText(source).answerButton(QMessageBox::Yes);
    action(window.get(), "Add Structure From File")->trigger();
    QCOMPARE(answers.askedTitles(), QStringList({"Import Design Structure", "Adding Structure From File"}));
    // The import copies and does not move: the source stays where it was.
    QVERIFY(QFileInfo::exists(source));
    QCOMPARE(files(), QStringList({"Base.tds.xml", "BaseExt.tds.xml", "Imported.tds.xml", "Other.tds.xml", kUnrelated}));
    QVERIFY(registry()->designStructureWithID("imported.id"));
    QCOMPARE(window->currentStructure(), registry()->designStructureWithID("imported.id"));

    // A file that already lies in the folder is registered in place, unasked.
    QVERIFY(registry()->removeDesignStructureWithID("imported.id", false));
    // A script of its own, so that only the second import is counted. One title means the copy
    // question was not asked.
    TestSupport::ScriptedAnswers again;
    again.answerText(file("Imported"));
    action(window.get(), "Add Structure From File")->trigger();
    QCOMPARE(again.askedTitles(), QStringList({"Import Design Structure"}));
    QVERIFY(registry()->designStructureWithID("imported.id"));
}

void tst_DesignStructureManagementWidget::addFromFileRefusals_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("titles");
    // Saying No ends the import before the content matters: there are two titles and no failure
    // report.
    QTest::newRow("declined") << "New.tds.xml" << QByteArray("<x/>") << "No"
                              << QStringList({"Import Design Structure", "Adding Structure From File"});
    // The question and the failure report share a title, so a refused import shows it twice. Here
    // the folder already has an Other.tds.xml, which must not be replaced.
    QTest::newRow("same name in the folder")
        << "Other.tds.xml" << QByteArray("<x/>") << "Yes"
        << QStringList({"Import Design Structure", "Adding Structure From File", "Adding Structure From File"});
    // The file name is free, but the content cannot be read as a structure. The unchanged file
    // list shows that no copy is left behind.
    QTest::newRow("not a structure")
        << "Broken.tds.xml" << QByteArray("not xml") << "Yes"
        << QStringList({"Import Design Structure", "Adding Structure From File", "Adding Structure From File"});
}

void tst_DesignStructureManagementWidget::addFromFileRefusals()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, answer);
    QFETCH(QStringList, titles);
    const QString source = m_outside.writeFile(fileName, content);
    // Matters most for the row whose file is also called Other.tds.xml: the registered structure's
    // file must stay as it was, byte for byte.
    const QByteArray other_before = TestSupport::readFile(file("Other"));
    auto window = makeWindow();
    const QStringList before = files();
    TestSupport::ScriptedAnswers answers;
    answers.answerText(source).answerButton(answer == "Yes" ? QMessageBox::Yes : QMessageBox::No);
    action(window.get(), "Add Structure From File")->trigger();
    QCOMPARE(answers.askedTitles(), titles);
    QCOMPARE(files(), before);
    QCOMPARE(TestSupport::readFile(source), content);
    QCOMPARE(TestSupport::readFile(file("Other")), other_before);
    QCOMPARE(registry()->designStructureNames(), QStringList({"Base", "BaseExt", "Other"}));
}

void tst_DesignStructureManagementWidget::removeTakesExtensionsAndFiles()
{
    auto window = makeWindow();
    {
        // The block ends this script before the next one starts, so the records read further down
        // belong to the confirmed removal only.
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::Cancel);
        action(window.get(), "Remove")->trigger();
        // Three structure files and the unrelated one: cancelling removed nothing.
        QCOMPARE(files().size(), 4);
    }
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Yes);
    action(window.get(), "Remove")->trigger();
    QCOMPARE(answers.records().first().question.informativeText,
             QStringLiteral("This design structure has extensions as well:<br><br>BaseExt<br><br>These extensions will "
                            "also be removed. Are you sure you want to continue? This operaiton cannot be undone."));
    // Only Base was selected, but BaseExt extends it and goes too. Other and the unrelated file
    // stay.
    QCOMPARE(files(), QStringList({"Other.tds.xml", kUnrelated}));
    QCOMPARE(registry()->designStructureNames(), QStringList({"Other"}));
    // The window does not jump to another structure. The page must let go as well, or it would
    // still refer to a structure that has been removed.
    QVERIFY(!window->currentStructure());
    QVERIFY(!window->structurePage()->designStructure());
    QVERIFY(!action(window.get(), "Remove")->isEnabled());
    QVERIFY(!action(window.get(), "Rename")->isEnabled());
}

void tst_DesignStructureManagementWidget::lockSavesFirst()
{
    auto window = makeWindow();
    DesignStructure* base = window->currentStructure();
    base->setDescription(QStringLiteral("pending"));
    TestSupport::ScriptedAnswers answers;
    // The edit above is still unsaved. Locking writes it without asking, so the only box is the
    // success message.
    action(window.get(), "Lock")->trigger();
    QCOMPARE(answers.askedTitles(), QStringList({"Lock Successful"}));
    QVERIFY(!base->isModified());
    // Read back into a separate object outside the registry, so the checks see what is on disk and
    // not what is in memory.
    DesignStructure stored;
    QVERIFY(stored.loadFromFile(file("Base")));
    QVERIFY(stored.isLocked());
    QCOMPARE(stored.description(), QStringLiteral("pending"));
    QVERIFY(action(window.get(), "Unlock")->isVisible());
    QVERIFY(!action(window.get(), "Lock")->isVisible());
    QVERIFY(window->structurePage()->readOnly());

    // Unlocking asks for confirmation, unlike locking, so a Yes has to be ready.
    TestSupport::ScriptedAnswers unlock;
    unlock.answerButton(QMessageBox::Yes);
    action(window.get(), "Unlock")->trigger();
    DesignStructure unlocked;
    QVERIFY(unlocked.loadFromFile(file("Base")));
    QVERIFY(!unlocked.isLocked());
    QVERIFY(action(window.get(), "Lock")->isVisible());
}

void tst_DesignStructureManagementWidget::lockReportsAFailedSave()
{
    auto window = makeWindow();
    DesignStructure* base = window->currentStructure();
    // A folder where the file was: the save cannot succeed.
    QVERIFY(QFile::remove(file("Base")));
    QVERIFY(QDir().mkpath(file("Base")));
    TestSupport::ScriptedAnswers answers;
    action(window.get(), "Lock")->trigger();
    QCOMPARE(answers.askedTitles(), QStringList({"Lock Failed"}));
    // The lock is not kept in memory when it could not be written, so the structure stays editable
    // and Lock is still offered.
    QVERIFY(!base->isLocked());
    QVERIFY(action(window.get(), "Lock")->isVisible());
}

void tst_DesignStructureManagementWidget::closeAnswered_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("baseOnDisk");
    QTest::addColumn<QString>("baseInMemory");
    QTest::addColumn<QStringList>("titles");
    // Base is written, then the window stays open because Other cannot be: its path is a folder.
    // The save of Base stands, so "edited" is both on disk and in memory.
    QTest::newRow("save, one save failing")
        << int(QMessageBox::Save) << false << "edited" << "edited"
        << QStringList({"Design Structure Changes Pending", "Saving Design Structures Failed"});
    // Discarding puts the structure in memory back to the "base" written by init and lets the
    // window close.
    QTest::newRow("discard") << int(QMessageBox::Discard) << true << "base" << "base"
                             << QStringList({"Design Structure Changes Pending"});
    // Cancelling touches neither side: the file keeps "base", the structure in memory keeps
    // "edited", and the window stays open.
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << "base" << "edited"
                            << QStringList({"Design Structure Changes Pending"});
}

void tst_DesignStructureManagementWidget::closeAnswered()
{
    QFETCH(int, answer);
    QFETCH(bool, accepted);
    QFETCH(QString, baseOnDisk);
    QFETCH(QString, baseInMemory);
    QFETCH(QStringList, titles);
    auto window = makeWindow();
    DesignStructure* base = registry()->designStructureWithID("base.id");
    DesignStructure* other = registry()->designStructureWithID("other.id");
    base->setDescription(QStringLiteral("edited"));
    other->setDescription(QStringLiteral("edited"));
    // Makes saving Other fail in the Save row. It is done for each row, so only Base is compared
    // afterwards.
    QVERIFY(QFile::remove(file("Other")));
    QVERIFY(QDir().mkpath(file("Other")));

    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::StandardButton(answer));
    QCloseEvent event;
    // sendEvent delivers the event before returning, so isAccepted() below already holds the
    // window's decision.
    QApplication::sendEvent(window.get(), &event);
    QCOMPARE(answers.askedTitles(), titles);
    // The question lists the structures by identity, not by name.
    QCOMPARE(answers.records().first().question.text,
             QStringLiteral("There are changes pending to the following design structures:<br><br>base.id<br>other.id"));
    QCOMPARE(event.isAccepted(), accepted);
    DesignStructure stored;
    QVERIFY(stored.loadFromFile(file("Base")));
    QCOMPARE(stored.description(), baseOnDisk);
    // Looked up afresh instead of through the pointer from above, so the check does not depend on
    // discarding having kept the same object.
    QCOMPARE(registry()->designStructureWithID("base.id")->description(), baseInMemory);
    QCOMPARE(TestSupport::readFile(folder() + "/" + kUnrelated), QByteArray("keep"));
}

// Escape goes through the dialog's reject, not its close event: it must not
// drop pending changes unasked.
void tst_DesignStructureManagementWidget::escapeAsksLikeClose()
{
    auto window = makeWindow();
    // This test needs a window on screen: it sends a real key press and tells the outcome from
    // isVisible().
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    registry()->designStructureWithID("base.id")->setDescription(QStringLiteral("edited"));
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::Cancel);
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QCOMPARE(answers.askedTitles(), QStringList({"Design Structure Changes Pending"}));
        QVERIFY(window->isVisible());
        QCOMPARE(registry()->designStructureWithID("base.id")->description(), QStringLiteral("edited"));
    }
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Discard);
    // The edit survived the Cancel, so the same question comes a second time, now answered with
    // Discard.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QCOMPARE(answers.askedTitles(), QStringList({"Design Structure Changes Pending"}));
    QVERIFY(!window->isVisible());
    QCOMPARE(registry()->designStructureWithID("base.id")->description(), QStringLiteral("base"));
}

void tst_DesignStructureManagementWidget::saveAllSkipsLockedStructures()
{
    auto window = makeWindow();
    DesignStructure* other = registry()->designStructureWithID("other.id");
    // Set in memory only. The file is not written, and the comparison at the end shows that
    // closing does not write it either.
    other->setIsLocked(true);
    other->setDescription(QStringLiteral("locked edit"));
    // A locked structure does not count as changed, even with an edit pending, so the close below
    // has nothing to ask about or to save.
    QVERIFY(window->getChangedStructures().isEmpty());
    const QByteArray before = TestSupport::readFile(file("Other"));
    TestSupport::ScriptedAnswers answers;
    QCloseEvent event;
    QApplication::sendEvent(window.get(), &event);
    QVERIFY(event.isAccepted());
    QVERIFY(answers.records().isEmpty());
    QCOMPARE(TestSupport::readFile(file("Other")), before);
}

void tst_DesignStructureManagementWidget::toolsEntryClosesDesignsAndOpensTheWindow()
{
    DesignManager* manager = DesignManager::instance();
    auto* design = new TestSupport::FakeDesign;
    design->name = QStringLiteral("open");
    
    QVERIFY(manager->addDesign(design, true));
    {
        // Cancel keeps the design and opens nothing.
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::Cancel);
        manager->showWidgetDesignStructureManager();
        QCOMPARE(answers.askedTitles(), QStringList({"Close Open Designs?"}));
        QCOMPARE(manager->openDesigns().size(), 1);
    }
    TestSupport::ScriptedAnswers answers;
    // With Close as the answer the open design is closed first, and only then does the editor
    // window appear.
    answers.answerButton(QMessageBox::Close);
    QPointer<QWidget> seen;
    // The call below returns only after the window has closed, so the rejection has to be
    // scheduled beforehand.
    rejectNextModalDialog(&seen);
    manager->showWidgetDesignStructureManager();
    // The cast gives null if another kind of dialog came up, or if the window was destroyed on
    // closing. The checks below need it alive.
    QPointer<DesignStructureManagementWidget> shown = qobject_cast<DesignStructureManagementWidget*>(seen.data());
    QCOMPARE(answers.askedTitles(), QStringList({"Close Open Designs?"}));
    QVERIFY(manager->openDesigns().isEmpty());
    QVERIFY(shown);
    QVERIFY(shown->currentStructure());
    QVERIFY(shown->windowState() & Qt::WindowMaximized);
    // The whole screen: the pages are not cut, with or without a window manager.
    QVERIFY(shown->frameGeometry().contains(shown->screen()->availableGeometry()));
    // One window per run.
    QPointer<QWidget> second;
    // No design is open any more, so this second run needs no answer. It must bring up the very
    // same window object again.
    rejectNextModalDialog(&second);
    manager->showWidgetDesignStructureManager();
    QCOMPARE(second.data(), static_cast<QWidget*>(shown.data()));
}

// Clicking from one structure to another and back only shows them: neither
// is marked modified, in the list or in the title.
void tst_DesignStructureManagementWidget::switchingStructuresChangesNone()
{
    DesignStructure* base = registry()->designStructureWithID("base.id");
    QVERIFY(base->addFileAssociation(QStringLiteral("text/x-vhdl"), QString(), QStringLiteral("HDL")));
    // Adding the association is a change in itself. Saving it here clears the mark, so a mark
    // found at the end can only come from switching.
    QVERIFY(base->saveToFile(QString(), nullptr, false));
    QVERIFY(!base->isModified());
    // And the structure the workbench ships, with its nodes, associations and targets.
    QVERIFY(QFile::copy(QStringLiteral(TRV_TEST_SOURCE_DIR "/../../../resources/config/tervalon_app_data/session/"
                                       "design_structures/Default.tds.xml"),
                        file(QStringLiteral("Default"))));
    // The copy takes over the permissions of its source, which may be read-only. This makes it
    // writable by its owner.
    QFile::setPermissions(file(QStringLiteral("Default")), QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(registry()->registerDesignStructureFromFile(file(QStringLiteral("Default"))));
    // Created after Default is registered, so that the list already includes it.
    auto window = makeWindow();
    window->resize(1000, 700);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto* list = window->findChild<CoreGui::ObserverWidget*>();
    // Uses real mouse clicks, unlike selectBase, so that the path a user takes through the tree
    // view is covered.
    auto click = [list](const QString& name) {
        QAbstractItemModel* model = list->treeView()->model();
        // Searches all levels and stops at the first hit, so the size is 1 or 0. The match is
        // exact: "Base" does not find "BaseExt".
        const QModelIndexList found = model->match(model->index(0, 0), Qt::DisplayRole, name, 1,
                                                   Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        const QModelIndex index = found.first();
        // Must come before visualRect is asked, since an entry scrolled out of view would give a
        // point outside the viewport. Both the rectangle and the click use viewport coordinates.
        list->treeView()->scrollTo(index);
        QTest::mouseClick(list->treeView()->viewport(), Qt::LeftButton, {},
                          list->treeView()->visualRect(index).center());
    };
    click(QStringLiteral("Other"));
    QCOMPARE(window->currentStructure()->structureName(), QStringLiteral("Other"));
    click(QStringLiteral("Base"));
    QCOMPARE(window->currentStructure(), base);
    // Default is visited twice with Other in between, so the page is filled with it once for the
    // first time and once again after showing something else.
    click(QStringLiteral("Default"));
    click(QStringLiteral("Other"));
    click(QStringLiteral("Default"));
    click(QStringLiteral("Other"));
    // On failure the message names the structures that were marked.
    QVERIFY2(window->getChangedStructureNames().isEmpty(), qPrintable(window->getChangedStructureNames().join(',')));
    // The exact text without a star shows that the title carries no change mark either.
    QCOMPARE(window->findChild<QLabel*>("lblCurrentStructure")->text(), QStringLiteral("Other"));
    QVERIFY(!base->isModified());
}

// The class with Q_OBJECT is declared in a .cpp file, so its moc file has to be included after it,
// at the end.
TRV_TEST_MAIN(tst_DesignStructureManagementWidget)
#include "tst_designstructuremanagementwidget.moc"
