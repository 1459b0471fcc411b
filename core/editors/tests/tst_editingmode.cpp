// The Editing mode with its containers and views: identity, activation, the
// switch of editor type, closing with a save question, the read-only button
// and the search box that all editors share.
#include "editorfixture.h"

#include <editors/editorview.h>
#include <editors/editorviewcontainer.h>
#include <views/sidewidgetdesignsources.h>
#include <testsupport/fakedesign.h>

#include <corvexacore/contextmanager.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <corvexagui/dynamicsidewidgetviewer.h>
#include <corvexagui/modemanager.h>
#include <corvexagui/observerwidget.h>
#include <corvexacore/observer.h>
#include <corvexagui/sidewidgetfilesystem.h>
#include <testsupport/scriptedanswers.h>

#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <testsupport/testmain.h>

using namespace EditorTests;

class tst_EditingMode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_env.setUp(); }
    void init() { m_files = std::make_unique<TestSupport::TemporaryFolder>(); }
    void cleanup()
    {
        m_env.tearDown();
        m_files.reset();
    }
    void identity();
    void sideWidgetsWithoutADesign();
    void sideWidgetsFollowTheActiveDesign();
    void activationSelectsTheFile();
    void typeSwitchMovesTheRegistries();
    void closeWithCancelKeepsTheEditor();
    void readOnlyButton();
    void sharedSearchBoxSurvivesEditors();
    void deletedEditorTakesItsViewAlong();
    void openEditorsNewButtonOpensAnEmptyEditor();

private:
    QString write(const QString& name, const QByteArray& content = "text\n") { return m_files->writeFile(name, content); }
    static EditingMode* mode() { return EditorManager::instance()->editingMode(); }
    static QToolButton* button(EditorView* view, const char* name) { return view->findChild<QToolButton*>(name); }

    Environment m_env;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
};

void tst_EditingMode::identity()
{
    QCOMPARE(mode()->modeID(), 102);
    QCOMPARE(mode()->contextString(), "Context.EditingMode");
    QCOMPARE(mode()->modeName(), "Editing");
    QVERIFY(mode()->isInitialized());
    mode()->initializeMode();
    CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager();
    const int context = Core::CorvexaCoreApplication::contextManager()->contextID("Context.EditingMode");
    QCOMPARE(actions->command("Edit.Find")->contexts().count(context), 1);
    QVERIFY(actions->command("View.ToggleEditingSideWidgets"));
    QVERIFY(actions->command("Editing.GoToNextEditor"));
    QCOMPARE(actions->command("Editing.GoToNextEditor")->keySequence(), QKeySequence("Ctrl+Tab"));
}

void tst_EditingMode::sideWidgetsWithoutADesign()
{
    const QString scripts = m_env.session.path() + "/scripts";
    QCOMPARE(mode()->rootPath(), scripts);
    QVERIFY(!mode()->sideWidgetViewer()->shownLabels().contains("Design Sources"));
    QVERIFY(mode()->sideWidgetViewer()->shownLabels().contains("File System"));
    QVERIFY(mode()->sideWidgetViewer()->shownLabels().contains("Open Editors"));
    EditorManager::instance()->editingModeSetFileSystemSideWidgetPath(m_files->path());
    QCOMPARE(mode()->rootPath(), m_files->path());
    const auto files = mode()->sideWidgetViewer()->findChildren<CoreGui::SideWidgetFileSystem*>();
    QVERIFY(!files.isEmpty());
    QCOMPARE(files.first()->path(), m_files->path());
}

void tst_EditingMode::sideWidgetsFollowTheActiveDesign()
{
    TestSupport::FakeDesign design;
    design.workingFolder_ = m_files->path();
    QMetaObject::invokeMethod(mode(), "handleActiveDesignChanged",
                              Q_ARG(TervalonCore::Interfaces::IDesign*, &design));
    QVERIFY(mode()->sideWidgetViewer()->shownLabels().contains("Design Sources"));
    QCOMPARE(mode()->rootPath(), m_files->path());
    QVERIFY(mode()->designSourcesWidget());
    QCOMPARE(mode()->designSourcesWidget()->design(), &design);

    // With automatic design widgets off, a change is only remembered.
    DesignManager::instance()->toggleAutoDesignWidgetCreation(false);
    QMetaObject::invokeMethod(mode(), "handleActiveDesignChanged",
                              Q_ARG(TervalonCore::Interfaces::IDesign*, nullptr));
    QCOMPARE(mode()->rootPath(), m_files->path());
    DesignManager::instance()->toggleAutoDesignWidgetCreation(true);
    QVERIFY(!mode()->sideWidgetViewer()->shownLabels().contains("Design Sources"));
    QCOMPARE(mode()->rootPath(), mode()->defaultRootPath());
}

void tst_EditingMode::activationSelectsTheFile()
{
    EditorManager* manager = EditorManager::instance();
    manager->editingModeSetFileSystemSideWidgetPath(m_files->path());
    Interfaces::IEditor* a = manager->createEditorForPath(write("a.txt"), nullptr, {}, true, false);
    Interfaces::IEditor* b = manager->createEditorForPath(write("b.txt"), nullptr, {}, true, false);
    QCOMPARE(mode()->activeEditor(), b);
    QCOMPARE(mode()->activeContainer(), mode()->containsEditor(b));
    manager->editingModeSetActiveEditor(a, true);
    QCOMPARE(mode()->activeEditor(), a);
    QCOMPARE(mode()->activeContainer(), mode()->containsEditor(a));
    QCOMPARE(Environment::activeModeId(), 102);
    const auto files = mode()->sideWidgetViewer()->findChildren<CoreGui::SideWidgetFileSystem*>();
    QTRY_COMPARE(files.first()->selectedPath(), a->document()->fileName());
    // Find follows the editor's searching.
    QVERIFY(mode()->findAction()->isEnabled());
}

void tst_EditingMode::typeSwitchMovesTheRegistries()
{
    EditorManager* manager = EditorManager::instance();
    const QString path = write("notes.fbase", "fancy\n");
    Interfaces::IEditor* fancy = manager->createEditorForPath(path, nullptr, {}, true, false);
    QCOMPARE(fancy->editorName(), "Fancy Editor");
    EditorView* view = mode()->editorViewForEditor(fancy);
    QVERIFY(view);
    auto combo = view->findChild<QComboBox*>("comboEditorSelection");
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    QCOMPARE(items, QStringList({"Text Editor", "Binary Editor", "Fancy Editor"}));
    QCOMPARE(combo->currentText(), "Fancy Editor");

    QPointer<QObject> old = fancy->objectBase();
    combo->setCurrentIndex(combo->findText("Binary Editor"));
    Interfaces::IEditor* binary = view->editor();
    QCOMPARE(binary->editorName(), "Binary Editor");
    EditorViewContainer* container = mode()->containsEditor(binary);
    QVERIFY(container);
    QVERIFY(!container->containsEditor(fancy));
    QCOMPARE(container->editorViewForEditor(binary), view);
    QCOMPARE(manager->editingModeActiveEditor(), binary);
    QCOMPARE(manager->menuContextEditorForPath(path), binary);
    QVERIFY(!manager->menuContextEditors().contains(fancy));
    QCOMPARE(manager->editingModeEditorForPath(path), binary);
    QVERIFY(manager->recentFilePaths().contains(path));
    Environment::processDeletes();
    QVERIFY(old.isNull());

    // File Save reaches the editor shown.
    Core::ContextManager* contexts = Core::CorvexaCoreApplication::contextManager();
    contexts->setNewContext(contexts->contextID("Context.EditingMode"));
    contexts->appendContext(contexts->contextID(binary->contextString()));
    static_cast<FakeEditor*>(binary)->fakeDocument()->text = "binary\n";
    binary->setModificationState(true);
    manager->fileAction("File.Save")->trigger();
    QCOMPARE(TestSupport::readFile(path), QByteArray("binary\n"));
}

void tst_EditingMode::closeWithCancelKeepsTheEditor()
{
    EditorManager* manager = EditorManager::instance();
    const QString path = write("dirty.txt");
    auto editor = static_cast<FakeEditor*>(manager->createEditorForPath(path, nullptr, {}, true, false));
    editor->setModificationState(true);
    EditorView* view = mode()->editorViewForEditor(editor);
    QCOMPARE(view->findChild<QLabel*>("lblEditorName")->text(), "dirty.txt*");
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Cancel);
    button(view, "btnClose")->click();
    QCOMPARE(answers.askedTitles(), QStringList{"Document modified"});
    QCOMPARE(manager->editingModeEditorForPath(path), editor);
    EditorViewContainer* container = mode()->containsEditor(editor);
    QVERIFY(container);
    QCOMPARE(container->activeEditor(), nullptr);

    // Yes saves, then the editor goes.
    editor->fakeDocument()->text = "kept\n";
    answers.answerButton(QMessageBox::Yes);
    QPointer<QObject> object = editor->objectBase();
    button(mode()->editorViewForEditor(editor), "btnClose")->click();
    QVERIFY(object.isNull());
    QCOMPARE(TestSupport::readFile(path), QByteArray("kept\n"));
    QVERIFY(!manager->editingModeEditorForPath(path));
}

void tst_EditingMode::readOnlyButton()
{
    EditorManager* manager = EditorManager::instance();
    const QString path = write("locked.txt");
    auto editor = static_cast<FakeEditor*>(manager->createEditorForPath(path, nullptr, {}, true, false));
    EditorView* view = mode()->editorViewForEditor(editor);
    QToolButton* readOnly = button(view, "btnReadOnly");
    QVERIFY(readOnly->isHidden());

    // A read-only state the system imposed cannot be lifted here.
    editor->document()->setReadOnlyOverwrite(true, "design is read only");
    QVERIFY(!readOnly->isHidden());
    QVERIFY(!readOnly->isEnabled());
    editor->document()->setReadOnlyOverwrite(false);
    QVERIFY(readOnly->isHidden());

    QFile::setPermissions(path, QFile::ReadOwner);
    editor->document()->refreshReadOnlyState();
    if (QFileInfo(path).isWritable())
        QSKIP("The account running the tests writes read-only files.");
    QVERIFY(!readOnly->isHidden());
    QVERIFY(readOnly->isEnabled());
    readOnly->click();
    QVERIFY(QFileInfo(path).isWritable());
    QVERIFY(readOnly->isHidden());
    // The permission change is no outside change.
    QVERIFY(editor->editorWatcherEnabled());
}

void tst_EditingMode::sharedSearchBoxSurvivesEditors()
{
    EditorManager* manager = EditorManager::instance();
    QPointer<CoreGui::SearchBoxWidget> box = mode()->searchBox();
    QVERIFY(box);
    Interfaces::IEditor* a = manager->createEditorForPath(write("a.txt"), nullptr, {}, true, false);
    QCOMPARE(a->searchBoxWidget(), box.data());
    mode()->findAction()->trigger();
    QVERIFY(mode()->activeContainer()->searchActive());
    QVERIFY(a->searchActive());
    manager->editingModeDeleteEditor(a, true);
    Environment::processDeletes();
    QVERIFY(!box.isNull());

    // An editor that does not search switches the search off and Find with it.
    m_env.text->searching = false;
    Interfaces::IEditor* plain = manager->createEditorForPath(write("plain.txt"), nullptr, {}, true, false);
    m_env.text->searching = true;
    QVERIFY(!mode()->findAction()->isEnabled());
    QVERIFY(!mode()->activeContainer()->searchActive());
    manager->editingModeDeleteEditor(plain, true);
    Environment::processDeletes();
    QVERIFY(!box.isNull());
}

void tst_EditingMode::deletedEditorTakesItsViewAlong()
{
    EditorManager* manager = EditorManager::instance();
    Interfaces::IEditor* first = manager->createEditorForPath(write("first.txt"), nullptr, {}, true, false);
    Interfaces::IEditor* second = manager->createEditorForPath(write("second.txt"), nullptr, {}, true, false);
    QCOMPARE(mode()->activeEditor(), second);
    QPointer<EditorViewContainer> container = mode()->containsEditor(first);
    QPointer<EditorView> view = mode()->editorViewForEditor(first);
    QVERIFY(container && view);
    delete first->objectBase(); // not the active one
    Environment::processDeletes();
    QVERIFY(view.isNull());
    QVERIFY(container.isNull());
    QCOMPARE(manager->editingModeAllEditors(), QList<Interfaces::IEditor*>{second});
}

// The "Open Editors" list's "New" button opens an empty text editor.
void tst_EditingMode::openEditorsNewButtonOpensAnEmptyEditor()
{
    CoreGui::ObserverWidget* list = nullptr;
    for (auto* widget : mode()->sideWidgetViewer()->findChildren<CoreGui::ObserverWidget*>()) {
        if (widget->observerContext() == EditorManager::instance()->openEditorsObserver())
            list = widget;
    }
    QVERIFY(list);
    m_env.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_env.window));
    m_env.window->modeManager()->setActiveMode(EditingMode::ModeId);
    QAction* create = nullptr;
    for (QAction* action : list->actionToolBar()->actions())
        create = action->text() == QStringLiteral("New") ? action : create;
    QVERIFY(create && create->isVisible());
    auto* button = list->actionToolBar()->widgetForAction(create);
    QVERIFY(button && button->isVisible());
    Core::Observer* open = qobject_cast<Core::Observer*>(EditorManager::instance()->openEditorsObserver());
    const int before = open->subjectCount();
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(open->subjectCount(), before + 1);
    Interfaces::IEditor* created = mode()->activeEditor();
    QVERIFY(created);
    QVERIFY(created->isTemporary());
    QCOMPARE(created->editorName(), QStringLiteral("Text Editor"));
    m_env.window->hide();
}

TRV_TEST_MAIN(tst_EditingMode)
#include "tst_editingmode.moc"
