#include "scriptedactionfake.h"

#include <scripts/configpagelinkedscripts.h>
#include <scripts/linkedscriptdetailwidget.h>
#include <scripts/linkedscriptwidget.h>
#include <scripts/scriptmanager.h>

#include <manager/designmanager.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <corvexagui/corvexaapplication.h>
#include <corvexagui/treenode.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QtTest>
#include <testsupport/testmain.h>

using TervalonCore::AbstractScriptedAction;
using TervalonCore::ConfigPageLinkedScripts;
using TervalonCore::LinkedScriptDetailWidget;
using TervalonCore::LinkedScriptParameters;
using TervalonCore::ScriptManager;

namespace {

using ScriptTests::manager;

template <typename T>
T* child(QWidget* parent, const char* name)
{
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

QStringList comboItems(QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

} // namespace

// The linked script editor, the "Linked Scripts" page and its list: what the
// editor shows for each kind of script, what it writes back into the header
// block, linking scripts through the page and unlinking or deleting them.
class tst_LinkedScriptsPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pageWithoutScriptTypesSaysSo();
    void editorShowsAction_data();
    void editorShowsAction();
    void editorFollowsLinkedCategory();
    void editorWritesBackAndSaves();
    void editorSaveFailureIsLogged();
    void editorElidesPathOnTheLeft();
    void pageLinksScripts();
    void selectionMovingOnSavesTheShownScript();
    void deleteUnlinksOrDeletesOneScript_data();
    void deleteUnlinksOrDeletesOneScript();
    void deleteFailuresAreLoggedWithThePath();
    void deleteAllListsTenAndTheRest();
    void deleteAllOnAnEmptyList();

private:
    AbstractScriptedAction* link(const QString& relative, const QByteArray& content = "puts x\n");
    void initPage();
    TestSupport::TemporaryFolder m_session;
    ConfigPageLinkedScripts* m_page = nullptr;
};

void tst_LinkedScriptsPage::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    TervalonCore::DesignManager::instance()->registerFactoryInterface(
        &FakeScriptedAction::factory, Core::FactoryItemID(QStringLiteral("test/fake-action")));
}

void tst_LinkedScriptsPage::init()
{
    if (QLatin1String(QTest::currentTestFunction()) == QLatin1String("pageWithoutScriptTypesSaysSo"))
        return;
    manager()->addKnownScriptType(QStringLiteral("text/x-tcl"),
                                  LinkedScriptParameters(QStringLiteral("text/x-tcl"), QStringLiteral("Design Factory"),
                                                         QStringLiteral("test/fake-action")));
}

void tst_LinkedScriptsPage::cleanup()
{
    delete m_page;
    m_page = nullptr;
    for (QObject* subject : manager()->linkedScriptsObserver()->subjectReferences()) {
        manager()->linkedScriptsObserver()->detachSubject(subject);
        delete subject;
    }
}

AbstractScriptedAction* tst_LinkedScriptsPage::link(const QString& relative, const QByteArray& content)
{
    QString error;
    AbstractScriptedAction* action =
        manager()->constructScriptedAction(m_session.writeFile(relative, content), true, &error);
    if (!action)
        qWarning() << error;
    return action;
}

void tst_LinkedScriptsPage::initPage()
{
    m_page = new ConfigPageLinkedScripts;
    m_page->configPageInitialize();
    m_page->resize(600, 500);
    m_page->show();
}

void tst_LinkedScriptsPage::editorShowsAction_data()
{
    QTest::addColumn<QString>("linkedType");
    QTest::addColumn<QString>("userType");
    QTest::addColumn<QString>("shownCategory");
    QTest::addColumn<bool>("categoryEnabled");
    QTest::addColumn<bool>("filtersShown");
    QTest::addColumn<bool>("fileFilterEnabled");
    QTest::addColumn<QString>("storedUserType");

    QTest::newRow("folder action") << "User Action" << "Design Folder Action" << "Design Folder Action" << true
                                   << true << false << "Design Folder Action";
    QTest::newRow("file action") << "User Action" << "Design File Action" << "Design File Action" << true << true
                                 << true << "Design File Action";
    QTest::newRow("external tool") << "User Action" << "External Tool Action" << "External Tool Action" << true
                                   << false << false << "External Tool Action";
    QTest::newRow("not linked") << "Not Linked" << "Design File Action" << "" << false << false << false
                                << "No Type";
    // Settable only through the header block: not offered in the form.
    QTest::newRow("properties action") << "User Action" << "Design Properties Action" << "" << true << false
                                       << false << "No Type";
}

void tst_LinkedScriptsPage::editorShowsAction()
{
    QFETCH(QString, linkedType);
    QFETCH(QString, userType);
    QFETCH(QString, shownCategory);
    QFETCH(bool, categoryEnabled);
    QFETCH(bool, filtersShown);
    QFETCH(bool, fileFilterEnabled);
    QFETCH(QString, storedUserType);

    AbstractScriptedAction* action = link(QStringLiteral("show/a.tcl"));
    action->setScriptedActionType(linkedType);
    action->setUserActionType(userType);
    action->setFilterFileTypes(QStringLiteral("*.vhd"));
    action->setFilterFileTypesEnabled(true);
    action->setFilterDesignTypes(QStringLiteral("Custom"));
    action->setFilterDesignTypesEnabled(false);
    // A previous action of another kind must not leak into what is shown.
    FakeScriptedAction other;
    other.setFilePath(m_session.filePath(QStringLiteral("show/other.tcl")));
    other.setScriptedActionType(ScriptManager::UserAction);
    other.setUserActionType(ScriptManager::DesignFileAction);

    LinkedScriptDetailWidget editor(&other);
    editor.updateFromScriptedAction(action);
    QCOMPARE(editor.currentAction(), action);
    auto* category = child<QComboBox>(&editor, "cmbUserActionType");
    QCOMPARE(child<QComboBox>(&editor, "cmbLinkedActionType")->currentText(), linkedType);
    QCOMPARE(comboItems(child<QComboBox>(&editor, "cmbLinkedActionType")),
             QStringList({"Not Linked", "User Action"}));
    QCOMPARE(category->currentText(), shownCategory);
    QCOMPARE(category->isEnabled(), categoryEnabled);
    if (linkedType == QLatin1String("Not Linked"))
        QCOMPARE(category->count(), 0);
    else
        QCOMPARE(comboItems(category),
                 QStringList({"No Type", "Design File Action", "Design Folder Action", "Design Items Action",
                              "External Tool Action", "Open Design Action", "Open Designs Action"}));
    QCOMPARE(!child<QWidget>(&editor, "widgetUserLinkFiltersHolder")->isHidden(), filtersShown);
    QCOMPARE(child<QCheckBox>(&editor, "chkFilterFiles")->isEnabled(), fileFilterEnabled);
    QCOMPARE(child<QLineEdit>(&editor, "txtFilterFileTypes")->isEnabled(), fileFilterEnabled);
    QCOMPARE(child<QLineEdit>(&editor, "txtFilterFileTypes")->text(), QStringLiteral("*.vhd"));
    QCOMPARE(child<QLineEdit>(&editor, "txtFilterDesignTypes")->isEnabled(), false);

    editor.updateActionParameters();
    QCOMPARE(action->userActionTypeString(), storedUserType);
    QCOMPARE(action->scriptedActionTypeString(), linkedType);
    // Hidden filters keep their values.
    QCOMPARE(action->filterFileTypes(), QStringLiteral("*.vhd"));
    QCOMPARE(action->filterFileTypesEnabled(), true);
}

void tst_LinkedScriptsPage::editorFollowsLinkedCategory()
{
    AbstractScriptedAction* action = link(QStringLiteral("follow/a.tcl"));
    action->setScriptedActionType(ScriptManager::UserAction);
    action->setUserActionType(ScriptManager::DesignFileAction);
    action->setFilterDesignTypesEnabled(true);
    action->setFilterFileTypesEnabled(true);
    LinkedScriptDetailWidget editor(action);
    auto* category = child<QComboBox>(&editor, "cmbUserActionType");
    QVERIFY(child<QLineEdit>(&editor, "txtFilterFileTypes")->isEnabled());

    category->setCurrentText(QStringLiteral("Design Items Action"));
    QVERIFY(!child<QCheckBox>(&editor, "chkFilterFiles")->isEnabled());
    QVERIFY(!child<QLineEdit>(&editor, "txtFilterFileTypes")->isEnabled());
    QVERIFY(child<QLineEdit>(&editor, "txtFilterDesignTypes")->isEnabled());
    child<QCheckBox>(&editor, "chkFilterDesignTypes")->setChecked(false);
    QVERIFY(!child<QLineEdit>(&editor, "txtFilterDesignTypes")->isEnabled());

    category->setCurrentText(QStringLiteral("Open Designs Action"));
    QVERIFY(child<QWidget>(&editor, "widgetUserLinkFiltersHolder")->isHidden());
    child<QComboBox>(&editor, "cmbLinkedActionType")->setCurrentText(QStringLiteral("Not Linked"));
    QCOMPARE(category->count(), 0);
    QVERIFY(!category->isEnabled());
    child<QComboBox>(&editor, "cmbLinkedActionType")->setCurrentText(QStringLiteral("User Action"));
    QVERIFY(category->isEnabled());
    QCOMPARE(category->currentText(), QStringLiteral("No Type"));

    // Return stores a field at once, before any save.
    auto* category_text = child<QLineEdit>(&editor, "txtCategory");
    category_text->setText(QStringLiteral("Top::Sub"));
    QTest::keyClick(category_text, Qt::Key_Return);
    QCOMPARE(action->getCategory().levelCount(), 2);
    QCOMPARE(action->getCategoryString(QStringLiteral("::")), QStringLiteral("Top::Sub"));
    auto* name = child<QLineEdit>(&editor, "txtName");
    name->setText(QStringLiteral("Renamed"));
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(action->name(), QStringLiteral("Renamed"));
    QVERIFY(!manager()->hasLinkedScriptData(action->filePath()));
}

void tst_LinkedScriptsPage::editorWritesBackAndSaves()
{
    const QByteArray script = "puts \"a # b\"\n";
    AbstractScriptedAction* action = link(QStringLiteral("save/a.tcl"), script);
    LinkedScriptDetailWidget editor(action);
    child<QLineEdit>(&editor, "txtName")->setText(QStringLiteral("Tool #1"));
    child<QLineEdit>(&editor, "txtDescription")->setText(QStringLiteral("Größe & <more>"));
    child<QLineEdit>(&editor, "txtCategory")->setText(QStringLiteral("Checks::Lint"));
    child<QComboBox>(&editor, "cmbLinkedActionType")->setCurrentText(QStringLiteral("User Action"));
    child<QComboBox>(&editor, "cmbUserActionType")->setCurrentText(QStringLiteral("Design File Action"));
    child<QCheckBox>(&editor, "chkFilterFiles")->setChecked(true);
    child<QLineEdit>(&editor, "txtFilterFileTypes")->setText(QStringLiteral("*.vhd *.vhdl"));
    child<QCheckBox>(&editor, "chkFilterDatabases")->setChecked(true);
    child<QLineEdit>(&editor, "txtFilterDatabases")->setText(QStringLiteral("Default"));
    editor.updateActionParameters();

    const QByteArray written = TestSupport::readFile(action->filePath());
    QVERIFY(written.startsWith(ScriptManager::MARKER_SCRIPT_DATA_START));
    QVERIFY(written.endsWith(script));
    std::unique_ptr<AbstractScriptedAction> read(manager()->constructScriptedActionFromFileData(action->filePath()));
    QVERIFY(read);
    QCOMPARE(read->name(), QStringLiteral("Tool #1"));
    QCOMPARE(read->description(), QStringLiteral("Größe & <more>"));
    QCOMPARE(read->tempCategory(), QStringLiteral("Checks::Lint"));
    QCOMPARE(read->scriptedActionType(), ScriptManager::UserAction);
    QCOMPARE(read->userActionType(), ScriptManager::DesignFileAction);
    QCOMPARE(read->filterFileTypes(), QStringLiteral("*.vhd *.vhdl"));
    QVERIFY(read->filterFileTypesEnabled());
    QCOMPARE(read->fileDesignStructures(), QStringLiteral("Default"));
    QVERIFY(read->fileDesignStructuresEnabled());
    QVERIFY(!read->filterDesignTypesEnabled());

    // Writing again replaces the block, never stacks a second one.
    editor.updateActionParameters();
    QCOMPARE(TestSupport::readFile(action->filePath()), written);
}

void tst_LinkedScriptsPage::editorSaveFailureIsLogged()
{
    AbstractScriptedAction* action = link(QStringLiteral("gone/a.tcl"));
    LinkedScriptDetailWidget editor(action);
    QVERIFY(QFile::remove(action->filePath()));
    child<QLineEdit>(&editor, "txtName")->setText(QStringLiteral("Kept"));
    const QStringList logged = TestSupport::loggedMessages([&] { editor.updateActionParameters(); });
    QVERIFY(logged.contains(QStringLiteral("Failed to save linked script data to script file. Changes you made will "
                                           "not be saved. File path: ")
                            + action->filePath()));
    QCOMPARE(action->name(), QStringLiteral("Kept"));
    QVERIFY(!QFile::exists(action->filePath()));

    // A deleted action leaves the editor with nothing to do.
    delete action;
    QCOMPARE(editor.currentAction(), nullptr);
    editor.updateActionParameters();
    editor.updateFromScriptedAction(nullptr);
}

void tst_LinkedScriptsPage::editorElidesPathOnTheLeft()
{
    AbstractScriptedAction* action =
        link(QStringLiteral("a-rather-long-folder-name/and-another-long-one/and-one-more/final_script.tcl"));
    LinkedScriptDetailWidget editor(action);
    editor.resize(300, 180);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    const QString shown = child<QLabel>(&editor, "lblCurrentScriptPath")->text();
    QVERIFY2(shown.startsWith(QChar(0x2026)), qPrintable(shown));
    QVERIFY2(shown.endsWith(QStringLiteral("final_script.tcl")), qPrintable(shown));
}

void tst_LinkedScriptsPage::pageLinksScripts()
{
    initPage();
    QCOMPARE(m_page->configPageTitle(), QStringLiteral("Linked Scripts"));
    QCOMPARE(m_page->configPageCategory().levels(), QStringList{QStringLiteral("Scripting")});
    QWidget* detail = child<QWidget>(m_page, "widgetSelectedScriptDetailHolder");
    QVERIFY(detail->isHidden());
    QAction* new_item = nullptr;
    for (QAction* action : m_page->linkedScriptWidget()->actionToolBar()->actions()) {
        if (action->text() == QLatin1String("New"))
            new_item = action;
    }
    QVERIFY(new_item && new_item->isVisible());

    const QString path = m_session.writeFile(QStringLiteral("outside/new.tcl"), "puts new\n");
    const QString text = m_session.writeFile(QStringLiteral("outside/notes.txt"), "notes\n");
    TestSupport::ScriptedAnswers answers;
    answers.answerText(text).answerText(path).answerText(path);
    new_item->trigger();
    QCOMPARE(manager()->linkedScriptsObserver()->subjectCount(), 0);
    new_item->trigger();
    QCOMPARE(answers.records().size(), 2);
    const Core::Question asked = answers.records().last().question;
    QCOMPARE(asked.title, QStringLiteral("Add Linked Script"));
    QCOMPARE(asked.directory, m_session.path() + QStringLiteral("/scripts"));
    QVERIFY2(asked.filter.contains(QStringLiteral("(*.tcl)")), qPrintable(asked.filter));

    AbstractScriptedAction* action = manager()->isLinkedScript(path);
    QVERIFY(action);
    QCOMPARE(action->name(), QStringLiteral("new.tcl"));
    QCOMPARE(m_page->currentAction(), action);
    QVERIFY(!detail->isHidden());
    QVERIFY(detail->isEnabled());
    QVERIFY(!manager()->hasLinkedScriptData(path));

    // Linking the same file again selects it.
    m_page->linkedScriptWidget()->selectObjects({});
    QCOMPARE(m_page->currentAction(), nullptr);
    QVERIFY(detail->isHidden());
    new_item->trigger();
    QCOMPARE(manager()->linkedScriptsObserver()->subjectCount(), 1);
    QCOMPARE(m_page->linkedScriptWidget()->selectedObjects(), QList<QObject*>{action});

    QSignalSpy changed(manager(), &ScriptManager::linkedScriptsChanged);
    m_page->configPageApply();
    QCOMPARE(changed.count(), 1);
    QVERIFY(manager()->hasLinkedScriptData(path));
    QVERIFY(TestSupport::readFile(path).endsWith("puts new\n"));
}

void tst_LinkedScriptsPage::pageWithoutScriptTypesSaysSo()
{
    // Runs first, before init() registers the Tcl script type.
    QVERIFY(manager()->knownScriptTypes().isEmpty());
    initPage();
    TestSupport::ScriptedAnswers answers;
    m_page->handleNewLinkedScriptsRequest();
    QCOMPARE(answers.records().size(), 1);
    const Core::Question asked = answers.records().first().question;
    QCOMPARE(asked.title, QString());
    QCOMPARE(asked.text, QStringLiteral("No linked script types registered. Make sure you have the plugin loaded of "
                                        "the scripting environment you want to use."));
    QCOMPARE(manager()->linkedScriptsObserver()->subjectCount(), 0);
}

void tst_LinkedScriptsPage::selectionMovingOnSavesTheShownScript()
{
    AbstractScriptedAction* a = link(QStringLiteral("scripts/a.tcl"));
    AbstractScriptedAction* b = link(QStringLiteral("scripts/b.tcl"));
    initPage();
    m_page->linkedScriptWidget()->selectObject(a);
    QCOMPARE(m_page->currentAction(), a);
    QVERIFY(!manager()->hasLinkedScriptData(a->filePath()));
    m_page->linkedScriptWidget()->selectObject(b);
    QCOMPARE(m_page->currentAction(), b);
    QVERIFY(manager()->hasLinkedScriptData(a->filePath()));
    QVERIFY(!manager()->hasLinkedScriptData(b->filePath()));
}

void tst_LinkedScriptsPage::deleteUnlinksOrDeletesOneScript_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("fileKept");

    QTest::newRow("unlink and delete") << 0 << false << false;
    QTest::newRow("just unlink") << 1 << false << true;
    QTest::newRow("cancel") << -1 << true << true;
}

void tst_LinkedScriptsPage::deleteUnlinksOrDeletesOneScript()
{
    QFETCH(int, button);
    QFETCH(bool, linked);
    QFETCH(bool, fileKept);

    const QByteArray script = "puts one\n";
    AbstractScriptedAction* one = link(QStringLiteral("scripts/one.tcl"), script);
    AbstractScriptedAction* two = link(QStringLiteral("scripts/two.tcl"));
    const QString unrelated = m_session.writeFile(QStringLiteral("scripts/notes.txt"), "keep\n");
    const QString path = one->filePath();
    QVERIFY(manager()->addLinkedScriptDataToFile(path, one));
    initPage();
    TervalonCore::LinkedScriptWidget* list = m_page->linkedScriptWidget();

    // Two selected scripts: nothing is asked, nothing goes.
    list->selectObjects({one, two});
    TestSupport::ScriptedAnswers answers;
    list->selectionDelete();
    QVERIFY(answers.records().isEmpty());

    list->selectObject(one);
    if (button < 0)
        answers.answerButton(QMessageBox::Cancel);
    else
        answers.answerCustomButton(button);
    list->selectionDelete();
    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Confirm Script Unlink Request")});
    const Core::Question asked = answers.records().first().question;
    QVERIFY(asked.text.contains(QStringLiteral("<br><br>") + path + QStringLiteral("<br><br>")));
    QCOMPARE(asked.customButtons,
             QStringList({QStringLiteral(" Unlink And Delete Script "), QStringLiteral(" Just Unlink Script ")}));
    QCOMPARE(asked.defaultCustomButton, 1);

    QCOMPARE(manager()->isLinkedScript(path) != nullptr, linked);
    QCOMPARE(QFile::exists(path), fileKept);
    if (button == 1)
        QCOMPARE(TestSupport::readFile(path), script);
    if (button < 0)
        QVERIFY(manager()->hasLinkedScriptData(path));
    QVERIFY(manager()->isLinkedScript(m_session.filePath(QStringLiteral("scripts/two.tcl"))));
    QVERIFY(QFile::exists(m_session.filePath(QStringLiteral("scripts/two.tcl"))));
    QCOMPARE(TestSupport::readFile(unrelated), QByteArray("keep\n"));
    QVERIFY(list->confirmDeletes());
}

void tst_LinkedScriptsPage::deleteFailuresAreLoggedWithThePath()
{
    // A script whose file went away is unlinked without a question.
    AbstractScriptedAction* missing = link(QStringLiteral("fail/missing.tcl"));
    QVERIFY(QFile::remove(missing->filePath()));
    const QString missing_path = missing->filePath();
    // A folder where the script was: the guarded removal refuses it.
    AbstractScriptedAction* folder = link(QStringLiteral("fail/folder.tcl"));
    const QString folder_path = folder->filePath();
    QVERIFY(QFile::remove(folder_path));
    QVERIFY(QDir().mkpath(folder_path));
    m_session.writeFile(QStringLiteral("fail/folder.tcl/inside.txt"), "inside\n");
    initPage();
    TervalonCore::LinkedScriptWidget* list = m_page->linkedScriptWidget();

    TestSupport::ScriptedAnswers answers;
    list->selectObject(missing);
    QStringList logged = TestSupport::loggedMessages([&] { list->selectionDelete(); });
    QVERIFY(answers.records().isEmpty());
    QVERIFY(!manager()->isLinkedScript(missing_path));
    QVERIFY2(!logged.filter(missing_path).isEmpty(), qPrintable(logged.join('\n')));

    list->selectObject(folder);
    answers.answerCustomButton(0);
    logged = TestSupport::loggedMessages([&] { list->selectionDelete(); });
    QVERIFY(!manager()->isLinkedScript(folder_path));
    QVERIFY2(!logged.filter(folder_path).isEmpty(), qPrintable(logged.join('\n')));
    QVERIFY(QFile::exists(folder_path + QStringLiteral("/inside.txt")));
}

void tst_LinkedScriptsPage::deleteAllListsTenAndTheRest()
{
    QStringList paths;
    for (int i = 0; i < 12; ++i)
        paths << link(QStringLiteral("scripts/many/s%1.tcl").arg(i, 2, 10, QLatin1Char('0')))->filePath();
    const QString unrelated = m_session.writeFile(QStringLiteral("scripts/many/readme.txt"), "keep\n");
    for (const QString& path : paths)
        QVERIFY(manager()->addLinkedScriptDataToFile(path, manager()->isLinkedScript(path)));
    initPage();

    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Cancel).answerCustomButton(1);
    m_page->linkedScriptWidget()->selectionDeleteAll();
    QCOMPARE(manager()->linkedScriptsObserver()->subjectCount(), 12);
    const Core::Question asked = answers.records().first().question;
    QCOMPARE(asked.title, QStringLiteral("Confirm Script Unlink Request"));
    QVERIFY(asked.text.startsWith(QStringLiteral("Are you sure you want to remove these 12 scripts?<br><br>")));
    int listed = 0;
    for (const QString& path : paths)
        listed += asked.text.contains(path + QStringLiteral("<br>")) ? 1 : 0;
    QCOMPARE(listed, 10);
    QVERIFY(asked.text.contains(QStringLiteral("<br>... and 2 more ...<br><br><br>If so")));
    QCOMPARE(asked.customButtons,
             QStringList({QStringLiteral(" Unlink And Delete Scripts "), QStringLiteral(" Just Unlink Scripts ")}));

    m_page->linkedScriptWidget()->selectionDeleteAll();
    QCOMPARE(manager()->linkedScriptsObserver()->subjectCount(), 0);
    for (const QString& path : paths) {
        QVERIFY(QFile::exists(path));
        QVERIFY(!manager()->hasLinkedScriptData(path));
    }
    QCOMPARE(TestSupport::readFile(unrelated), QByteArray("keep\n"));
}

void tst_LinkedScriptsPage::deleteAllOnAnEmptyList()
{
    initPage();
    TestSupport::ScriptedAnswers answers;
    m_page->linkedScriptWidget()->selectionDeleteAll();
    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Nothing To Remove")});
    QCOMPARE(answers.records().first().question.text,
             QStringLiteral("No design scripts were found to remove under node \"Linked Scripts\"."));
}

TRV_TEST_MAIN(tst_LinkedScriptsPage)
#include "tst_linkedscriptspage.moc"
