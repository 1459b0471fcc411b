#include <corvexacore/contextmanager.h>
#include <corvexacore/observer.h>
#include <corvexagui/actioncontainer.h>
#include <corvexagui/actionprovider.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <corvexagui/commandeditor.h>

#include <testsupport/testsupport.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <testsupport/testmain.h>

using namespace CoreGui;

class tst_ActionManager : public QObject
{
    Q_OBJECT

private slots:
    void menusByIdAndInsertionBefore();
    void placeholderFollowsActiveContext();
    void liveCommandTakesTheActionsShortcut();
    void shortcutMappingRoundTrip();
    void shortcutMappingErrors_data();
    void shortcutMappingErrors();
    void shortcutReachesActionThroughWindow();
    void ownerStateReachesTheFrontAction();
    void registeringAgainPutsTheActionInFront();
    void commandEditorPage();
    void actionProviderByCategory();
};

static QStringList menuTexts(QWidget* widget)
{
    QStringList texts;
    for (QAction* a : widget->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

void tst_ActionManager::menusByIdAndInsertionBefore()
{
    Core::ContextManager contexts;
    ActionManager manager(&contexts);
    bool existed = true;
    ActionContainer* bar = manager.createMenuBar("MainWindowMenuBar", &existed);
    QVERIFY(!existed);
    ActionContainer* file = manager.createMenu("&File", &existed);
    QVERIFY(!existed);
    QCOMPARE(manager.createMenu("&File", &existed), file);
    QVERIFY(existed);
    QCOMPARE(file->menu()->title(), QString("&File"));
    bar->addMenu(file);
    bar->addMenu(manager.createMenu("&View"));
    bar->addMenu(manager.createMenu("&Edit"), "&View");
    QCOMPARE(menuTexts(bar->menuBar()), QStringList({"&File", "&Edit", "&View"}));

    const QList<int> standard { contexts.standardContext() };
    auto* settings = new QAction("Settings", &manager);
    file->addAction(manager.registerAction("File.Settings", settings, standard));
    file->addAction(manager.registerActionPlaceHolder("File.Print", "Print File"), "File.Settings");
    file->addSeparator("File.Settings");
    QCOMPARE(menuTexts(file->menu()), QStringList({"Print File", "-", "Settings"}));
    QCOMPARE(manager.command("File.Settings")->action()->text(), QString("Settings"));
    QVERIFY(!manager.command("Unknown.Id"));

    // Registrations inside a processing cycle of the command observer.
    Core::Observer* observer = manager.commandObserver();
    observer->startProcessingCycle();
    manager.registerActionPlaceHolder("DesignParser.Design Archive", "Design Archive");
    observer->endProcessingCycle();
    QCOMPARE(observer->subjectCount(), 3);
    QVERIFY(observer->subjectReference("DesignParser.Design Archive"));
}

void tst_ActionManager::placeholderFollowsActiveContext()
{
    Core::ContextManager contexts;
    ActionManager manager(&contexts);
    Command* copy = manager.registerActionPlaceHolder("Edit.Copy", "Copy", QKeySequence::Copy);
    QVERIFY(copy->isPlaceholder());
    QVERIFY(!copy->action()->isEnabled()); // nothing stands behind it yet
    QCOMPARE(copy->keySequence(), QKeySequence(QKeySequence::Copy));
    QCOMPARE(copy->defaultKeySequence(), QKeySequence(QKeySequence::Copy));

    const int textEditor = contexts.registerContext("Context.TextEditor");
    const int hexEditor = contexts.registerContext("Context.HexEditor");
    QAction textCopy("Copy text");
    QAction hexCopy("Copy bytes");
    QSignalSpy textSpy(&textCopy, &QAction::triggered);
    QSignalSpy hexSpy(&hexCopy, &QAction::triggered);
    QCOMPARE(manager.registerAction("Edit.Copy", &textCopy, { textEditor }), copy);
    manager.registerAction("Edit.Copy", &hexCopy, { hexEditor });

    QVERIFY(!copy->action()->isEnabled());
    contexts.setNewContext(textEditor);
    QVERIFY(copy->action()->isEnabled());
    copy->action()->trigger();
    QCOMPARE(textSpy.count(), 1);
    QCOMPARE(copy->action()->text(), QString("Copy")); // a placeholder keeps its own text

    contexts.setNewContext(hexEditor);
    copy->action()->trigger();
    QCOMPARE(hexSpy.count(), 1);
    QCOMPARE(textSpy.count(), 1);

    // The action's own enabled state shows through; a deleted action leaves.
    hexCopy.setEnabled(false);
    QVERIFY(!copy->action()->isEnabled());
    {
        QAction gone("Copy");
        manager.registerAction("Edit.Copy", &gone, { hexEditor });
        QVERIFY(copy->action()->isEnabled());
    }
    QVERIFY(!copy->action()->isEnabled());
    contexts.setNewContext(contexts.standardContext());
    QVERIFY(!copy->action()->isEnabled());
}

void tst_ActionManager::liveCommandTakesTheActionsShortcut()
{
    Core::ContextManager contexts;
    ActionManager manager(&contexts);
    QAction next("Goto Next Design");
    next.setShortcut(QKeySequence("Ctrl+`"));
    next.setCheckable(true);
    Command* command = manager.registerAction("General.GoToNextDesign", &next);
    QCOMPARE(command->keySequence(), QKeySequence("Ctrl+`"));
    QCOMPARE(command->defaultKeySequence(), QKeySequence("Ctrl+`"));
    QVERIFY(next.shortcut().isEmpty()); // only the command's action carries it
    QCOMPARE(command->action()->text(), QString("Goto Next Design"));
    QVERIFY(command->action()->isEnabled()); // empty context list: standard context

    command->action()->trigger();
    QVERIFY(next.isChecked());
    QVERIFY(command->action()->isChecked());

    command->setCategory(Core::CorvexaCategory("Designs"));
    QCOMPARE(command->category().toString(), QString("Designs"));
}

void tst_ActionManager::shortcutMappingRoundTrip()
{
    TestSupport::TemporaryFolder folder;
    const QString path = folder.filePath("shortcut_mapping.smf");
    {
        Core::ContextManager contexts;
        ActionManager manager(&contexts);
        Command* save = manager.registerActionPlaceHolder("File.SaveAll", "Save All Files", QKeySequence("Ctrl+Shift+S"));
        Command* print = manager.registerActionPlaceHolder("File.Print", "Print File", QKeySequence::Print);
        manager.registerActionPlaceHolder("File.Open", "Open", QKeySequence::Open);
        save->setKeySequence(QKeySequence("Ctrl+Alt+S"));
        print->setKeySequence(QKeySequence()); // the user removed it
        QString error;
        QVERIFY2(manager.saveShortcutMapping(path, ActionManager::ShortcutMappingXml, &error), qPrintable(error));
    }
    Core::ContextManager contexts;
    ActionManager manager(&contexts);
    Command* save = manager.registerActionPlaceHolder("File.SaveAll", "Save All Files", QKeySequence("Ctrl+Shift+S"));
    Command* open = manager.registerActionPlaceHolder("File.Open", "Open", QKeySequence::Open);
    QString error;
    QVERIFY2(manager.loadShortcutMapping(path, &error), qPrintable(error));
    QCOMPARE(save->keySequence(), QKeySequence("Ctrl+Alt+S"));
    QCOMPARE(save->action()->shortcut(), QKeySequence("Ctrl+Alt+S"));
    QCOMPARE(open->keySequence(), QKeySequence(QKeySequence::Open));

    // A command registered after loading (a plug-in's) gets its mapping then.
    Command* print = manager.registerActionPlaceHolder("File.Print", "Print File", QKeySequence::Print);
    QVERIFY(print->keySequence().isEmpty());
    QCOMPARE(print->defaultKeySequence(), QKeySequence(QKeySequence::Print));

    manager.restoreDefaultShortcuts();
    QCOMPARE(save->keySequence(), QKeySequence("Ctrl+Shift+S"));
    QCOMPARE(print->keySequence(), QKeySequence(QKeySequence::Print));
}

void tst_ActionManager::shortcutMappingErrors_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not xml") << QByteArray("<ShortcutMapping><Command Id=");
    QTest::newRow("other document") << QByteArray("<Project/>");
    QTest::newRow("missing file") << QByteArray();
}

void tst_ActionManager::shortcutMappingErrors()
{
    QFETCH(QByteArray, content);
    TestSupport::TemporaryFolder folder;
    const QString path = content.isNull() ? folder.filePath("absent.smf")
                                          : folder.writeFile("mapping.smf", content);
    Core::ContextManager contexts;
    ActionManager manager(&contexts);
    Command* save = manager.registerActionPlaceHolder("File.Save", "Save", QKeySequence::Save);
    QString error;
    QVERIFY(!manager.loadShortcutMapping(path, &error));
    QVERIFY(error.contains(path));
    QCOMPARE(save->keySequence(), QKeySequence(QKeySequence::Save));
    QVERIFY(!manager.saveShortcutMapping(path, 1, &error)); // only the XML format exists
}

void tst_ActionManager::shortcutReachesActionThroughWindow()
{
    Core::ContextManager contexts;
    ActionManager manager(&contexts);
    QMainWindow window;
    manager.setShortcutHost(&window);
    QAction next("Next");
    QSignalSpy spy(&next, &QAction::triggered);
    Command* command = manager.registerAction("General.Next", &next);
    command->setKeySequence(QKeySequence("Ctrl+K"));
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(spy.count(), 1);
}

// What the owner of an action does after registering it (a shortcut given
// later, hiding the action) reaches the menus and keys through the command.
void tst_ActionManager::ownerStateReachesTheFrontAction()
{
    Core::ContextManager contexts;
    ActionManager manager(&contexts);
    QMainWindow window;
    manager.setShortcutHost(&window);
    QAction save("Save");
    QSignalSpy spy(&save, &QAction::triggered);
    Command* command = manager.registerAction("Design.Save", &save);
    save.setShortcut(QKeySequence("Ctrl+D"));
    QCOMPARE(command->keySequence(), QKeySequence("Ctrl+D"));
    QCOMPARE(command->defaultKeySequence(), QKeySequence("Ctrl+D"));
    QVERIFY(save.shortcut().isEmpty());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(spy.count(), 1);

    save.setVisible(false);
    QVERIFY(!command->action()->isVisible());
    QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(spy.count(), 1);
    save.setVisible(true);
    QVERIFY(command->action()->isVisible());
    save.setEnabled(false);
    QVERIFY(!command->action()->isEnabled());
}

// Views that register the same command for one context: the one registered
// last is reached, and registering an earlier one again brings it back,
// without triggering it twice.
void tst_ActionManager::registeringAgainPutsTheActionInFront()
{
    Core::ContextManager contexts;
    ActionManager manager(&contexts);
    const int view = contexts.registerContext("View");
    contexts.appendContext(view);
    QAction first("Rename");
    QAction second("Rename");
    QSignalSpy first_spy(&first, &QAction::triggered);
    QSignalSpy second_spy(&second, &QAction::triggered);
    Command* command = manager.registerAction("Item.Rename", &first, {view});
    manager.registerAction("Item.Rename", &second, {view});
    QCOMPARE(command->activeAction(), &second);
    manager.registerAction("Item.Rename", &first, {view});
    QCOMPARE(command->activeAction(), &first);
    command->action()->trigger();
    QCOMPARE(first_spy.count(), 1);
    QCOMPARE(second_spy.count(), 0);
    contexts.removeContext(view);
    QVERIFY(!command->activeAction());
    QVERIFY(!command->action()->isEnabled());
}

void tst_ActionManager::commandEditorPage()
{
    Core::ContextManager contexts;
    ActionManager manager(&contexts);
    manager.registerActionPlaceHolder("File.Save", "Save File", QKeySequence("Ctrl+S"));
    Command* saveAll = manager.registerActionPlaceHolder("File.SaveAll", "Save All Files", QKeySequence("Ctrl+Shift+S"));
    auto* editor = qobject_cast<CommandEditor*>(manager.commandEditor());
    QVERIFY(editor);
    QCOMPARE(manager.commandEditor(), editor);
    QCOMPARE(editor->configPageTitle(), QString("Shortcuts"));
    QVERIFY(editor->qt_metacast("com.Corvexa.CoreGui.IConfigPage/1.0"));
    editor->configPageInitialize();
    QTableWidget* table = editor->commandWidget();
    QCOMPARE(table->rowCount(), 2);

    // A command registered later shows up; a shared shortcut is marked.
    manager.registerActionPlaceHolder("Design.SaveAllDesigns", "Save All Designs", QKeySequence("Ctrl+Shift+D"));
    QCOMPARE(table->rowCount(), 3);
    int saveAllRow = -1;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 0)->text() == "File.SaveAll")
            saveAllRow = row;
    }
    table->selectRow(saveAllRow);
    QCOMPARE(editor->selectedCommand(), saveAll);
    editor->setSelectedKeySequence(QKeySequence("Ctrl+S"));
    QCOMPARE(saveAll->keySequence(), QKeySequence("Ctrl+S"));
    QCOMPARE(table->item(saveAllRow, 3)->foreground().color(), QColor(Qt::red));

    editor->configPageRestoreDefaults();
    QCOMPARE(saveAll->keySequence(), QKeySequence("Ctrl+Shift+S"));
    delete editor;
}

void tst_ActionManager::actionProviderByCategory()
{
    ActionProvider provider;
    CoreGui::Interfaces::IActionProvider* iface = &provider;
    QVERIFY(provider.qt_metacast("com.Corvexa.CoreGui.IActionProvider/1.0"));
    const Core::CorvexaCategory fileActions("File Actions");
    QAction open("Open");
    QAction remove("Remove");
    QAction rename("Rename");
    QCOMPARE(iface->addAction(&open, fileActions), &open);
    QVERIFY(!iface->addAction(&open, fileActions)); // once only
    iface->addActions({ &remove, &rename }, Core::CorvexaCategory("Edit"));
    QCOMPARE(iface->actions(), QList<QAction*>({ &open, &remove, &rename }));
    QCOMPARE(iface->actions(0, fileActions), QList<QAction*>({ &open }));
    remove.setEnabled(false);
    rename.setVisible(false);
    QCOMPARE(iface->actions(CoreGui::Interfaces::IActionProvider::FilterDisabled | CoreGui::Interfaces::IActionProvider::FilterHidden),
             QList<QAction*>({ &open }));
    QCOMPARE(iface->actionCategories().size(), 2);
    {
        QAction temporary("Temporary");
        iface->addAction(&temporary);
        QCOMPARE(iface->actions().size(), 4);
    }
    QCOMPARE(iface->actions().size(), 3);
    iface->removeActionCategory(Core::CorvexaCategory("Edit"));
    QCOMPARE(iface->actions(), QList<QAction*>({ &open }));
}

TRV_TEST_MAIN(tst_ActionManager)
#include "tst_actionmanager.moc"
