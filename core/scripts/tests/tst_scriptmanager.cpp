#include "scriptedactionfake.h"

#include <scripts/scriptmanager.h>

#include <testsupport/loggedmessages.h>
#include <testsupport/fakedesign.h>
#include <manager/designmanager.h>
#include <testsupport/testsupport.h>

#include <corvexacore/contextmanager.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexagui/actioncontainer.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/treenode.h>

#include <QMenu>
#include <QtTest>
#include <testsupport/testmain.h>

using TervalonCore::AbstractScriptedAction;
using TervalonCore::DesignIdParameters;
using TervalonCore::LinkedScriptParameters;
using TervalonCore::ScriptManager;

namespace {

const QByteArray kStart = ScriptManager::MARKER_SCRIPT_DATA_START;
const QByteArray kEnd = ScriptManager::MARKER_SCRIPT_DATA_END;

QByteArray block(const QByteArray& attributes)
{
    return kStart + "\n# <!DOCTYPE LinkedScriptData>\n# <LinkedScriptDataRoot " + attributes + "/>\n" + kEnd
           + "\n\n";
}

QByteArray fakeBlock(const QByteArray& attributes)
{
    return block("FactoryName=\"Design Factory\" FactoryTag=\"test/fake-action\" InstanceName=\"x.tcl\" "
                 + attributes);
}

using ScriptTests::manager;

void useFakeActionsForTcl()
{
    manager()->addKnownScriptType(QStringLiteral("text/x-tcl"),
                                  LinkedScriptParameters(QStringLiteral("text/x-tcl"),
                                                         QStringLiteral("Design Factory"),
                                                         QStringLiteral("test/fake-action")));
}

} // namespace

// The script manager: the header block of linked-script files, the start-up
// scan of the session's scripts folder, making actions for script files and
// choosing the linked scripts each menu offers.
class tst_ScriptManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void headerRoundTripIsByteExact();
    void readerSkipsBrokenBlocks_data();
    void readerSkipsBrokenBlocks();
    void removerTakesOnlyALeadingBlock_data();
    void removerTakesOnlyALeadingBlock();
    void failedExportLeavesTheScript();
    void startUpScanFindsScriptsBelowTheScriptsFolder();
    void constructScriptedActionFailures_data();
    void constructScriptedActionFailures();
    void constructAndRunScripts();
    void menuChoices_data();
    void menuChoices();
    void menusForPlaces();
    void externalToolsFollowLinkAndUnlink();

private:
    AbstractScriptedAction* link(const QString& path);
    TestSupport::TemporaryFolder m_session;
};

void tst_ScriptManager::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    TervalonCore::DesignManager::instance()->registerFactoryInterface(
        &FakeScriptedAction::factory, Core::FactoryItemID(QStringLiteral("test/fake-action")));
    useFakeActionsForTcl();
}

void tst_ScriptManager::cleanup()
{
    for (QObject* subject : manager()->linkedScriptsObserver()->subjectReferences()) {
        manager()->linkedScriptsObserver()->detachSubject(subject);
        delete subject;
    }
    FakeScriptedAction::failExport = false;
    useFakeActionsForTcl();
}

AbstractScriptedAction* tst_ScriptManager::link(const QString& path)
{
    QString error;
    AbstractScriptedAction* action = manager()->constructScriptedAction(path, true, &error);
    if (!action)
        qWarning() << error;
    return action;
}

void tst_ScriptManager::headerRoundTripIsByteExact()
{
    const QByteArray script = "# Grüße\nputs \"a # b\"\r\nset x 1\n";
    const QString path = m_session.writeFile(QStringLiteral("round/tool.tcl"), script);
    FakeScriptedAction action;
    action.setObjectName(QStringLiteral("tool.tcl"));
    action.setName(QStringLiteral("Tool #1 — ä"));
    action.setDescripton(QStringLiteral("first line\nsecond # line &#xa; <kept>"));
    action.setScriptedActionType(ScriptManager::UserAction);
    action.setUserActionType(ScriptManager::DesignFileAction);
    action.setFilterFileTypes(QStringLiteral("*.vhd *.v"));
    action.setFilterFileTypesEnabled(true);
    action.setFilterDesignTypes(QStringLiteral("Default#2"));
    action.setFilterDesignTypesEnabled(true);

    QVERIFY(manager()->addLinkedScriptDataToFile(path, &action));
    const QByteArray once = TestSupport::readFile(path);
    QVERIFY(manager()->addLinkedScriptDataToFile(path, &action));
    const QByteArray twice = TestSupport::readFile(path);
    QCOMPARE(twice, once);
    QVERIFY(twice.startsWith(kStart + "\n# "));
    QCOMPARE(twice.count(kStart), 1);
    QVERIFY(twice.endsWith(kEnd + "\n\n" + script));
    QVERIFY(manager()->hasLinkedScriptData(path));

    std::unique_ptr<AbstractScriptedAction> read(manager()->constructScriptedActionFromFileData(path));
    QVERIFY(read);
    QCOMPARE(read->name(), action.name());
    QCOMPARE(read->objectName(), action.name());
    QCOMPARE(read->description(), action.description());
    QCOMPARE(read->userActionType(), ScriptManager::DesignFileAction);
    QCOMPARE(read->filterFileTypes(), QStringLiteral("*.vhd *.v"));
    QVERIFY(read->filterFileTypesEnabled());
    QCOMPARE(read->filterDesignTypes(), QStringLiteral("Default#2"));
    QCOMPARE(read->filePath(), path);

    QVERIFY(manager()->removeLinkedScriptDataFromFile(path));
    QCOMPARE(TestSupport::readFile(path), script);
    QVERIFY(!manager()->hasLinkedScriptData(path));
    QVERIFY(!manager()->hasLinkedScriptData(m_session.writeFile(QStringLiteral("round/empty.tcl"), {})));
}

void tst_ScriptManager::readerSkipsBrokenBlocks_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("start without end") << (kStart + "\n# <a/>\nputs x\n") << QString();
    QTest::newRow("no block") << QByteArray("puts x\n") << QString();
    QTest::newRow("broken xml")
        << (kStart + "\n# <LinkedScriptDataRoot Name=\"a\"\n" + kEnd + "\n")
        << QStringLiteral("could not be parsed by QDomDocument. This file will be skipped. Error on line");
    QTest::newRow("control character in a name")
        << block("FactoryName=\"Design Factory\" x\x02=\"1\"")
        << QStringLiteral("holds the character U+0002, which an XML file cannot hold");
    QTest::newRow("no factory record") << block("Name=\"a\"")
                                       << QStringLiteral("did not contain the information needed by InstanceFactoryInfo");
    QTest::newRow("unknown factory")
        << block("FactoryName=\"Nowhere\" FactoryTag=\"x\"")
        << QStringLiteral("specified InstanceFactoryInfo data for factory \"Nowhere\" which does not exist");
    QTest::newRow("unknown tag")
        << block("FactoryName=\"Design Factory\" FactoryTag=\"no/such\"")
        << QStringLiteral("containing a tag \"no/such\" in factory \"Design Factory\" which does not exist");
}

void tst_ScriptManager::readerSkipsBrokenBlocks()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString path = m_session.writeFile(QStringLiteral("broken/%1.tcl").arg(QTest::currentDataTag()), content);
    AbstractScriptedAction* action = nullptr;
    const QStringList logged = TestSupport::loggedMessages(
        [&] { action = manager()->constructScriptedActionFromFileData(path); });
    QCOMPARE(action, nullptr);
    const QStringList skipped = logged.filter(QStringLiteral("will be skipped"));
    if (message.isEmpty()) {
        QVERIFY(skipped.isEmpty());
    } else {
        QCOMPARE(skipped.size(), 1);
        QVERIFY2(skipped.first().contains(message), qPrintable(skipped.first()));
        QVERIFY(skipped.first().contains(path));
    }
    QCOMPARE(TestSupport::readFile(path), content);
}

void tst_ScriptManager::removerTakesOnlyALeadingBlock_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray script = "set a 1\nset b 2\n";
    QTest::newRow("leading block") << (fakeBlock("Name=\"a\"") + script) << script;
    QTest::newRow("marker with trailing blanks")
        << (kStart + "   \n# <x/>\n" + kEnd + "  \n\n" + script) << script;
    QTest::newRow("end marker in the middle") << ("set a 1\n" + kEnd + "\nset b 2\n")
                                              << ("set a 1\n" + kEnd + "\nset b 2\n");
    QTest::newRow("block further down") << ("set a 1\n" + fakeBlock("Name=\"a\"") + script)
                                        << ("set a 1\n" + fakeBlock("Name=\"a\"") + script);
    QTest::newRow("start without end") << (kStart + "\n" + script) << (kStart + "\n" + script);
}

void tst_ScriptManager::removerTakesOnlyALeadingBlock()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, expected);
    const QString path = m_session.writeFile(QStringLiteral("remove/%1.tcl").arg(QTest::currentDataTag()), content);
    QVERIFY(manager()->removeLinkedScriptDataFromFile(path));
    QCOMPARE(TestSupport::readFile(path), expected);
    QVERIFY(!manager()->removeLinkedScriptDataFromFile(m_session.filePath(QStringLiteral("remove/missing.tcl"))));
}

void tst_ScriptManager::failedExportLeavesTheScript()
{
    const QByteArray content = fakeBlock("Name=\"old\"") + "puts x\n";
    const QString path = m_session.writeFile(QStringLiteral("export/x.tcl"), content);
    FakeScriptedAction action;
    FakeScriptedAction::failExport = true;
    QVERIFY(!manager()->addLinkedScriptDataToFile(path, &action));
    QCOMPARE(TestSupport::readFile(path), content);
    QVERIFY(!manager()->addLinkedScriptDataToFile(path, nullptr));
    QVERIFY(!manager()->addLinkedScriptDataToFile(m_session.filePath(QStringLiteral("export/none.tcl")), &action));
    QVERIFY(!QFile::exists(m_session.filePath(QStringLiteral("export/none.tcl"))));
}

void tst_ScriptManager::startUpScanFindsScriptsBelowTheScriptsFolder()
{
    const QByteArray attributes = "Name=\"Deep\" Category=\"Top::Sub\" ScriptedActionType=\"User Action\" "
                                  "UserActionType=\"External Tool Action\"";
    const QString deep = m_session.writeFile(QStringLiteral("scripts/a/b/c/x.tcl"), fakeBlock(attributes) + "puts x\n");
    m_session.writeFile(QStringLiteral("scripts/plain.tcl"), "puts plain\n");
    m_session.writeFile(QStringLiteral("scripts/notes.txt"), fakeBlock("Name=\"Text\""));
    m_session.writeFile(QStringLiteral("Scripts/startup.tcl"), fakeBlock("Name=\"Startup\""));

    QSignalSpy changed(manager(), &ScriptManager::linkedScriptsChanged);
    QStringList logged = TestSupport::loggedMessages([] { manager()->initialize(); });
    QCOMPARE(changed.count(), 1);
    QVERIFY(logged.filter(QStringLiteral("will be skipped")).isEmpty());
    QVERIFY(logged.contains(QStringLiteral("Successfully registered linked script from file: ") + deep));
    QVERIFY(logged.contains(QStringLiteral("Linked scripts found during initialization: 1")));
    CoreGui::TreeNode* observer = manager()->linkedScriptsObserver();
    QCOMPARE(observer->subjectCount(), 1);
    auto* action = qobject_cast<AbstractScriptedAction*>(observer->subjectReferences().first());
    QCOMPARE(action->name(), QStringLiteral("Deep"));
    QCOMPARE(action->filePath(), deep);
    QCOMPARE(action->getCategoryString(QStringLiteral("::")), QStringLiteral("Top::Sub"));
    QCOMPARE(manager()->isLinkedScript(deep), action);
    QCOMPARE(manager()->isLinkedScript(m_session.path() + QStringLiteral("/scripts//a/b/c/x.tcl")), nullptr);

    // After start-up every change of the linked scripts is announced.
    link(m_session.writeFile(QStringLiteral("scripts/later.tcl"), "puts later\n"));
    QCOMPARE(changed.count(), 2);
}

void tst_ScriptManager::constructScriptedActionFailures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("factory");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing file") << "none.tcl" << "Design Factory" << "test/fake-action"
                                  << "The file does not exist.";
    QTest::newRow("unknown type") << "x.txt" << "Design Factory" << "test/fake-action"
                                  << "This file is not known script type (text/plain).";
    QTest::newRow("empty tag")
        << "x.tcl" << "Design Factory" << ""
        << "Correct factory parameters have not been registered for this script type (text/x-tcl).";
    QTest::newRow("no factory") << "x.tcl" << "Nowhere" << "test/fake-action"
                                << "Factory (Nowhere) needed for this script type (text/x-tcl) could not be found.";
    QTest::newRow("no tag")
        << "x.tcl" << "Design Factory" << "no/such"
        << "Factory instance tag (no/such) needed for this script type (text/x-tcl) could not be found.";
}

void tst_ScriptManager::constructScriptedActionFailures()
{
    QFETCH(QString, file);
    QFETCH(QString, factory);
    QFETCH(QString, tag);
    QFETCH(QString, reason);
    m_session.writeFile(QStringLiteral("make/x.tcl"), "puts x\n");
    m_session.writeFile(QStringLiteral("make/x.txt"), "text\n");
    manager()->addKnownScriptType(QStringLiteral("text/x-tcl"),
                                  LinkedScriptParameters(QStringLiteral("text/x-tcl"), factory, tag));
    const QString path = m_session.filePath(QStringLiteral("make/") + file);
    QString error;
    QCOMPARE(manager()->constructScriptedAction(path, true, &error), nullptr);
    QCOMPARE(error, QStringLiteral("Cannot create scripted action from file \"%1\".<br><br>").arg(path) + reason);
    QCOMPARE(manager()->linkedScriptsObserver()->subjectCount(), 0);
    QVERIFY(!manager()->executeScriptFromFile(path, &error));
}

void tst_ScriptManager::constructAndRunScripts()
{
    QVERIFY(QTest::qWaitFor([] { return true; }));
    const QString path = m_session.writeFile(QStringLiteral("run/go.tcl"), "puts go\n");
    std::unique_ptr<AbstractScriptedAction> loose(manager()->constructScriptedAction(path, false));
    QVERIFY(loose);
    QCOMPARE(loose->name(), QStringLiteral("go.tcl"));
    QCOMPARE(manager()->linkedScriptsObserver()->subjectCount(), 0);
    QVERIFY(!manager()->hasLinkedScriptData(path));

    FakeScriptedAction::runs = 0;
    QString error;
    QVERIFY(manager()->executeScriptFromFile(path, &error));
    QCOMPARE(FakeScriptedAction::runs, 1);
    QCOMPARE(manager()->linkedScriptsObserver()->subjectCount(), 0);

    manager()->addKnownScriptType(QStringLiteral("text/x-tcl"), LinkedScriptParameters(QStringLiteral("first")));
    useFakeActionsForTcl();
    QCOMPARE(manager()->knownScriptTypes().value(QStringLiteral("text/x-tcl")).instanceTag,
             QStringLiteral("test/fake-action"));
    QVERIFY(manager()->isKnownScriptType(QStringLiteral("text/x-tcl")));
    QVERIFY(!manager()->isKnownScriptType(QStringLiteral("text/X-tcl")));
}

void tst_ScriptManager::menuChoices_data()
{
    QTest::addColumn<int>("scriptedType");
    QTest::addColumn<int>("userType");
    QTest::addColumn<QString>("designTypes"); // empty: filter off
    QTest::addColumn<QString>("structures");
    QTest::addColumn<QString>("fileTypes");
    QTest::addColumn<int>("askedType");
    QTest::addColumn<QString>("designType");
    QTest::addColumn<QString>("structure");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("listed");
    const int user = ScriptManager::UserAction;
    const int file = ScriptManager::DesignFileAction;
    QTest::newRow(".vhd in *.vhd *.v") << user << file << "" << "" << "*.vhd *.v" << file << "Default" << "S" << "vhd" << true;
    QTest::newRow(".v in *.vhd *.v") << user << file << "" << "" << "*.vhd *.v" << file << "Default" << "S" << "v" << true;
    QTest::newRow(".vhdl not in *.vhd") << user << file << "" << "" << "*.vhd *.v" << file << "Default" << "S" << "vhdl" << false;
    QTest::newRow("two extensions") << user << file << "" << "" << "*.vhd *.v" << file << "Default" << "S" << "tb.vhd" << false;
    QTest::newRow("file filter off") << user << file << "" << "" << "" << file << "Default" << "S" << "vhdl" << true;
    QTest::newRow("Default in types") << user << file << "Default,Software" << "" << "" << file << "Default" << "S" << "x" << true;
    QTest::newRow("default not Default") << user << file << "Default,Software" << "" << "" << file << "default" << "S" << "x" << false;
    QTest::newRow("structure exact") << user << 2 << "" << "Default, HDL Design" << "" << 2 << "T" << "Default" << "" << true;
    QTest::newRow("structure with blank") << user << 2 << "" << "Default, HDL Design" << "" << 2 << "T" << "HDL Design" << "" << false;
    QTest::newRow("no structure id") << user << file << "" << "" << "" << file << "Default" << "" << "x" << false;
    QTest::newRow("other place") << user << file << "" << "" << "" << 2 << "Default" << "S" << "" << false;
    QTest::newRow("not linked") << 0 << 3 << "" << "" << "" << 3 << "T" << "S" << "" << false;
    QTest::newRow("application event") << 1 << 3 << "" << "" << "" << 3 << "T" << "S" << "" << false;
    QTest::newRow("open designs without design") << user << 10 << "X" << "" << "" << 10 << "" << "" << "" << true;
    QTest::newRow("tool without design") << user << 7 << "" << "" << "" << 7 << "" << "" << "" << true;
}

void tst_ScriptManager::menuChoices()
{
    QFETCH(int, scriptedType);
    QFETCH(int, userType);
    QFETCH(QString, designTypes);
    QFETCH(QString, structures);
    QFETCH(QString, fileTypes);
    QFETCH(int, askedType);
    QFETCH(QString, designType);
    QFETCH(QString, structure);
    QFETCH(QString, suffix);
    QFETCH(bool, listed);
    AbstractScriptedAction* action = link(m_session.writeFile(QStringLiteral("menus/a.tcl"), "puts a\n"));
    QVERIFY(action);
    action->setScriptedActionType(ScriptManager::ScriptedActionTypes(scriptedType));
    action->setUserActionType(ScriptManager::UserActionTypes(userType));
    action->setFilterDesignTypes(designTypes);
    action->setFilterDesignTypesEnabled(!designTypes.isEmpty());
    action->setFilterDesignStructures(structures);
    action->setFilterDesignStructuresEnabled(!structures.isEmpty());
    action->setFilterFileTypes(fileTypes);
    action->setFilterFileTypesEnabled(!fileTypes.isEmpty());
    const QList<QAction*> actions = manager()->linkedScriptTriggerActions(
        ScriptManager::UserActionTypes(askedType), DesignIdParameters(designType, structure), suffix);
    QCOMPARE(actions.contains(action->triggerAction()), listed);
}

void tst_ScriptManager::menusForPlaces()
{
    AbstractScriptedAction* items = link(m_session.writeFile(QStringLiteral("places/items.tcl"), "puts a\n"));
    items->setScriptedActionType(ScriptManager::UserAction);
    items->setUserActionType(ScriptManager::DesignItemsAction);
    QCOMPARE(items->triggerAction(), items->triggerAction());
    QCOMPARE(items->triggerAction()->text(), QStringLiteral("items.tcl"));

    const DesignIdParameters design(QStringLiteral("T"), QStringLiteral("S"));
    const auto single = [](const QList<QMenu*>& menus) {
        QList<QAction*> actions;
        if (menus.size() == 1) {
            actions = menus.first()->actions();
            actions.prepend(menus.first()->isEnabled() ? nullptr : menus.first()->menuAction());
        }
        std::unique_ptr<QMenu> owned(menus.value(0));
        return menus.size() == 1 ? actions : QList<QAction*>{};
    };
    QCOMPARE(single(manager()->toolBarMenus(QStringLiteral("Design Items"), design, QString())),
             (QList<QAction*>{nullptr, items->triggerAction()}));
    const QList<QAction*> parameters = single(manager()->toolBarMenus(QStringLiteral("Parameters"), design, QString()));
    QCOMPARE(parameters.size(), 1); // disabled, empty
    QVERIFY(parameters.first() != nullptr);
    QVERIFY(manager()->toolBarMenus(QStringLiteral("Other"), design, QString()).isEmpty());
    QCOMPARE(single(manager()->designToolBarMenus()).size(), 1);
    QVERIFY(manager()->designContextMenus(nullptr).isEmpty());
    TestSupport::FakeDesign fake;
    QCOMPARE(single(manager()->designContextMenus(&fake)), (QList<QAction*>{nullptr})); // enabled, empty
    QVERIFY(manager()->contextMenus(nullptr, QStringLiteral("MainDesignWidget")).isEmpty());
}

void tst_ScriptManager::externalToolsFollowLinkAndUnlink()
{
    CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager();
    Core::ContextManager* contexts = Core::CorvexaCoreApplication::contextManager();
    contexts->setNewContext(contexts->standardContext());
    QMenu* menu = manager()->externalToolsMenu();
    QVERIFY(menu);
    QVERIFY(actions->menu(QStringLiteral("&Tools"))->menu()->actions().contains(menu->menuAction()));
    manager()->updateUserActionToolsMenuItems();
    QVERIFY(!menu->isEnabled());

    const auto tool = [this](const QString& file) {
        const QString path = m_session.writeFile(QStringLiteral("tools/%1/same.tcl").arg(file), "puts a\n");
        AbstractScriptedAction* action = link(path);
        action->setName(QStringLiteral("Same"));
        action->setScriptedActionType(ScriptManager::UserAction);
        action->setUserActionType(ScriptManager::ExternalToolAction);
        return action;
    };
    AbstractScriptedAction* first = tool(QStringLiteral("one"));
    AbstractScriptedAction* second = tool(QStringLiteral("two"));
    manager()->forceLinkedScriptsChangedUpdate();
    manager()->updateUserActionToolsMenuItems();
    QCOMPARE(menu->actions().size(), 2);
    QVERIFY(menu->isEnabled());
    CoreGui::Command* command = actions->command(QStringLiteral("Scripts.Tools.Same"));
    QVERIFY(command);
    QCOMPARE(command->category().toString(), QStringLiteral("Scripting"));

    // Each entry runs its own script.
    FakeScriptedAction::ranPaths.clear();
    for (QAction* entry : menu->actions())
        entry->trigger();
    QCOMPARE(FakeScriptedAction::ranPaths, (QStringList{first->filePath(), second->filePath()}));

    // Unlink both, link a third under the same name: the command runs the new one.
    manager()->linkedScriptsObserver()->detachSubject(first);
    manager()->linkedScriptsObserver()->detachSubject(second);
    delete first;
    delete second;
    manager()->updateUserActionToolsMenuItems();
    QVERIFY(menu->actions().isEmpty());
    QVERIFY(!menu->isEnabled());
    AbstractScriptedAction* third = tool(QStringLiteral("three"));
    manager()->updateUserActionToolsMenuItems();
    QCOMPARE(menu->actions().size(), 1);
    FakeScriptedAction::ranPaths.clear();
    command->action()->trigger();
    QCOMPARE(FakeScriptedAction::ranPaths, QStringList{third->filePath()});
}

TRV_TEST_MAIN(tst_ScriptManager)
#include "tst_scriptmanager.moc"
