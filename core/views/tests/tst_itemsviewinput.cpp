// The items view of the Designs mode as the user drives it: clicks, double
// clicks and right clicks on the view's viewport at an item's rectangle, and
// the keys of its commands (F2, F3, F7) to the focused widget, with two
// design views in one window so that keys reach the view that has the focus.
#include "itemsviewfixture.h"
#include "../../editors/tests/fakeeditors.h"

#include <editors/editorview.h>
#include <views/designitemswidget.h>
#include <views/designwidget.h>

#include <corvexagui/actionmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/observertreemodel.h>
#include <corvexagui/longoperationdialog.h>
#include <testsupport/eventloopturns.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/shownlongoperations.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using namespace ViewTests;

class tst_ItemsViewInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void contextMenuOnFilesFoldersAndNodes();
    void contextMenuWhereRemovedItemWas();
    void doubleClickOpensFilesOnly();
    void tableOfABigDesignOpensItsNodes();
    void deletingManySelectedFilesStopsInTheWindow();
    void dropIndicatorBackAfterDraggingFilesOut();
    void keysReachTheFocusedView();
    void quickEditorByKey();
    void renameByKeyKeepsTheOpenEditor_data();
    void renameByKeyKeepsTheOpenEditor();
    void viewGoesWhileItHasTheFocus();

private:
    DesignItemsWidget* view() const { return m_widget->designItemsWidget(); }
    QTreeView* tree() const { return view()->treeView(); }
    QRect rectOf(QObject* object) const;
    void click(QObject* object, Qt::MouseButton button = Qt::LeftButton);
    // Right-clicks the item, reads the menu that pops up (visible entries,
    // "(off)" when disabled) and picks the entry named choose, if any.
    QStringList contextMenu(QObject* object, const QString& choose = QString());
    // The same at a point of viewport (the tree's by default), without a
    // press first.
    QStringList contextMenuAt(const QPoint& position, const QString& choose = QString(), QWidget* viewport = nullptr);
    void press(int key);

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_folder;
    std::unique_ptr<TestDesign> m_design;
    std::unique_ptr<TestSupport::TemporaryFolder> m_otherFolder;
    std::unique_ptr<TestDesign> m_other;
    std::unique_ptr<QMainWindow> m_window;
    DesignWidget* m_widget = nullptr;
    DesignWidget* m_otherWidget = nullptr;
    DesignFile* m_file = nullptr;
    DesignFile* m_notes = nullptr;
    DesignFolder* m_data = nullptr;
    CoreGui::TreeNode* m_node = nullptr;
};

void tst_ItemsViewInput::initTestCase()
{
    setUpEnvironment(m_session.path());
    auto provider = new EditorTests::FakeProvider({{QStringLiteral("text/x-views-notes"), {QStringLiteral("Text Editor")}}},
                                                  {{QStringLiteral("text/plain"), QStringLiteral("Text Editor"), 50}});
    Core::CorvexaCoreApplication::objectManager()->registerObject(provider);
    EditorManager::instance()->initialize(EditorManager::InitProviders);
}

void tst_ItemsViewInput::init()
{
    setLowerCasePaths(true);
    m_folder = std::make_unique<TestSupport::TemporaryFolder>();
    m_design = std::make_unique<TestDesign>(*m_folder);
    m_file = m_design->add(QStringLiteral("wf/hdl/sources/vhdl/top.vhd"));
    m_notes = m_design->add(QStringLiteral("wf/docs/readme.notes"), "notes\n");
    QDir().mkpath(m_design->path(QStringLiteral("wf/data")));
    m_data = m_design->design->addDesignFolder(m_design->path(QStringLiteral("wf/data")));
    m_node = m_design->design->designFilesNode(QStringLiteral("HDL"));
    QVERIFY(m_file && m_notes && m_data && m_node);
    // A second open design whose view was made last: its commands were
    // registered after those of the view under test.
    m_otherFolder = std::make_unique<TestSupport::TemporaryFolder>();
    m_other = std::make_unique<TestDesign>(*m_otherFolder);
    m_other->add(QStringLiteral("wf/hdl/sources/vhdl/other.vhd"));

    m_window = std::make_unique<QMainWindow>();
    auto* stack = new QStackedWidget;
    m_window->setCentralWidget(stack);
    m_widget = new DesignWidget;
    m_otherWidget = new DesignWidget;
    for (auto [widget, design] : {std::pair{m_widget, m_design->design.get()},
                                  std::pair{m_otherWidget, m_other->design.get()}}) {
        widget->initialize();
        widget->setDesignWidgetName(QStringLiteral("MainDesignWidget"));
        stack->addWidget(widget);
        widget->setDesign(design);
    }
    stack->setCurrentWidget(m_widget);
    CoreGui::CorvexaApplication::actionManager()->setShortcutHost(m_window.get());
    m_window->resize(1000, 700);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    view()->viewExpandAll();
}

void tst_ItemsViewInput::cleanup()
{
    CoreGui::CorvexaApplication::actionManager()->setShortcutHost(nullptr);
    m_window.reset();
    m_design.reset();
    m_other.reset();
    m_folder.reset();
    m_otherFolder.reset();
}

QRect tst_ItemsViewInput::rectOf(QObject* object) const
{
    const QModelIndex source = view()->treeModel()->indexForObject(object);
    const QModelIndex index = view()->proxyModel()->mapFromSource(source);
    tree()->scrollTo(index);
    return tree()->visualRect(index);
}

void tst_ItemsViewInput::click(QObject* object, Qt::MouseButton button)
{
    const QRect rect = rectOf(object);
    QVERIFY(rect.isValid());
    QTest::mouseClick(tree()->viewport(), button, {}, rect.center());
}

QStringList tst_ItemsViewInput::contextMenu(QObject* object, const QString& choose)
{
    click(object, Qt::RightButton);
    return contextMenuAt(rectOf(object).center(), choose);
}

QStringList tst_ItemsViewInput::contextMenuAt(const QPoint& position, const QString& choose, QWidget* viewport)
{
    if (!viewport)
        viewport = tree()->viewport();
    QStringList shown;
    bool seen = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || seen)
            return;
        seen = true;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            shown << action->text() + (action->isEnabled() ? QString() : QStringLiteral("(off)"));
            if (action->text() == choose)
                chosen = action;
        }
        if (chosen) {
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            QTest::keyClick(menu, Qt::Key_Escape);
        }
    });
    poll.start(10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, position, viewport->mapToGlobal(position));
    QApplication::sendEvent(viewport, &event);
    return seen ? shown : QStringList{QStringLiteral("<no menu>")};
}

// A design over the size the settings call big opens as a table of its top
// nodes: a double click or Return on a node shows that node's items, which
// the user selects and opens a menu on, and Backspace goes back.
void tst_ItemsViewInput::tableOfABigDesignOpensItsNodes()
{
    DesignFile* second = m_design->add(QStringLiteral("wf/hdl/sources/vhdl/second.vhd"));
    QVERIFY(second);
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/DisplayModes/big_num_items"), 2);
    settings.sync();
    const auto restored = qScopeGuard([] {
        QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
        settings.remove(QStringLiteral("Designs/DisplayModes/big_num_items"));
    });
    // Bound anew, as when the user switches designs.
    m_widget->setDesign(m_other->design.get());
    m_widget->setDesign(m_design->design.get());
    QTableView* table = view()->tableView();
    QVERIFY(table);
    const auto names = [table] {
        QStringList list;
        for (int row = 0; row < table->model()->rowCount(); ++row)
            list << table->model()->index(row, 0).data().toString();
        list.sort();
        return list;
    };
    const auto rowRect = [table](const QString& name) {
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            const QModelIndex index = table->model()->index(row, 0);
            if (index.data().toString() == name)
                return table->visualRect(index);
        }
        return QRect();
    };
    QCOMPARE(names(), (QStringList{"Docs", "HDL", "Other"}));
    // Return on a node's row shows its items.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowRect(QStringLiteral("HDL")).center());
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(view()->observerContext(), m_node);
    QCOMPARE(names(), (QStringList{"second.vhd", "top.vhd"}));

    // One file: its commands; two: the menu of a selection of several is empty.
    const auto menuOn = [&](const QString& name, Qt::KeyboardModifiers modifiers) {
        const QPoint at = rowRect(name).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, at);
        return contextMenuAt(at, QString(), table->viewport());
    };
    const QStringList one = menuOn(QStringLiteral("top.vhd"), {});
    QCOMPARE(view()->selectedObjects(), QList<QObject*>({m_file}));
    QCOMPARE(one.mid(0, 2), (QStringList{"Open File", "Open Path"}));
    QVERIFY(one.contains(QStringLiteral("Remove")));
    QCOMPARE(menuOn(QStringLiteral("second.vhd"), Qt::ShiftModifier), QStringList{"<no menu>"});
    QCOMPARE(view()->selectedObjects().size(), 2);
    // Several items leave by the tool bar's Delete, which asks how.
    QAction* remove = nullptr;
    for (QAction* action : view()->actionToolBar()->actions()) {
        if (action->text() == QLatin1String("Delete"))
            remove = action;
    }
    QVERIFY(remove);
    QWidget* button = view()->actionToolBar()->widgetForAction(remove);
    QVERIFY(button && button->isVisible() && button->isEnabled());
    const QString second_path = second->actualFilePath();
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerCustomButton(1); // " Remove From This Design Only "
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(answers.askedTitles(), QStringList{"Confirm Removal Of Items"});
        QCOMPARE(answers.records().first().question.customButtons,
                 (QStringList{" Delete From This Computer ", " Remove From This Design Only "}));
    }
    QTRY_COMPARE(names(), QStringList{});
    QVERIFY(!m_design->design->hasFileAtPath(second_path));
    QVERIFY(QFileInfo::exists(second_path));

    QTest::keyClick(table, Qt::Key_Backspace);
    QCOMPARE(view()->observerContext(), m_design->design->filesObserver());
    QCOMPARE(names(), (QStringList{"Docs", "HDL", "Other"}));
    // A double click opens it too; the design bound anew starts from its top nodes.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowRect(QStringLiteral("Docs")).center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, rowRect(QStringLiteral("Docs")).center());
    QCOMPARE(names(), QStringList{"readme.notes"});
    QVERIFY(!view()->navigationStack().isEmpty());
    m_widget->setDesign(m_other->design.get());
    m_widget->setDesign(m_design->design.get());
    QVERIFY(view()->navigationStack().isEmpty());
    QCOMPARE(view()->observerContext(), m_design->design->filesObserver());
}

// Many selected files deleted from the computer through the tool bar's
// Delete: the window's Stop ends the deleting between two files, the files
// it did not reach stay in the design and on disk, the user hears how many
// in one message, and a file beside them that the design does not name stays.
void tst_ItemsViewInput::deletingManySelectedFilesStopsInTheWindow()
{
    const int count = 300;
    QList<QPointer<DesignFile>> files;
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        DesignFile* file = m_design->add(QStringLiteral("wf/hdl/sources/vhdl/many%1.vhd").arg(i));
        QVERIFY(file);
        files << file;
        paths << file->actualFilePath();
    }
    const QString beside = m_design->path(QStringLiteral("wf/hdl/sources/vhdl/not_in_the_design.vhd"));
    QFile user_file(beside);
    QVERIFY(user_file.open(QIODevice::WriteOnly) && user_file.write("the user's") > 0);
    user_file.close();
    QList<QObject*> selection;
    for (const QPointer<DesignFile>& file : std::as_const(files))
        selection << file.data();
    view()->selectObjects(selection);
    QCOMPARE(view()->selectedObjects().size(), count);
    QAction* remove = nullptr;
    for (QAction* action : view()->actionToolBar()->actions()) {
        if (action->text() == QLatin1String("Delete"))
            remove = action;
    }
    QVERIFY(remove);
    QWidget* button = view()->actionToolBar()->widgetForAction(remove);
    QVERIFY(button && button->isVisible());

    TestSupport::ScriptedAnswers answers;
    answers.answerCustomButton(0); // " Delete From This Computer "
    const TestSupport::ShownLongOperations shown;
    TestSupport::EventLoopTurns turns;
    QString named;
    int deletingTurns = 0;
    turns.onTurn = [&](int) {
        auto* window = qobject_cast<CoreGui::LongOperationDialog*>(QApplication::activeModalWidget());
        auto* text = window ? window->findChild<QLabel*>(QStringLiteral("lblText")) : nullptr;
        if (!named.isEmpty() || !text || !text->text().startsWith(QLatin1String("Deleting"))
            || ++deletingTurns < 60)
            return;
        named = text->text();
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btnStop")), Qt::LeftButton);
    };
    QSignalSpy priority(Logging::Logger::instance(), &Logging::Logger::priorityMessageLogged);
    turns.start();
    QTest::mouseClick(button, Qt::LeftButton);
    turns.stop();

    QCOMPARE(answers.askedTitles().first(), QStringLiteral("Confirm Removal Of Items"));
    QCOMPARE(named, QStringLiteral("Deleting %1 item(s) from your computer").arg(count));
    int left = 0;
    for (int i = 0; i < count; ++i) {
        const bool in_design = m_design->design->hasFileAtPath(paths.at(i));
        QCOMPARE(QFileInfo::exists(paths.at(i)), in_design);
        QCOMPARE(files.at(i).isNull(), !in_design);
        left += in_design ? 1 : 0;
    }
    QVERIFY2(left > 0 && left < count, qPrintable(QString::number(left)));
    const QString stopped = QStringLiteral("Deleting the selected items from your computer was stopped by the user: "
                                           "%1 of the %2 items stay in design \"%3\" and on your computer.")
                                .arg(left)
                                .arg(count)
                                .arg(m_design->design->designName());
    QStringList said;
    for (const QList<QVariant>& message : std::as_const(priority))
        said << message.at(1).toString();
    QVERIFY2(said.count(stopped) == 1, qPrintable(said.join('\n')));
    QCOMPARE(TestSupport::readFile(beside), QByteArray("the user's"));
}

void tst_ItemsViewInput::press(int key)
{
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused);
    QTest::keyClick(focused, Qt::Key(key));
}

void tst_ItemsViewInput::contextMenuOnFilesFoldersAndNodes()
{
    // A file: the file commands, working on that file.
    QStringList shown = contextMenu(m_file, QStringLiteral("Copy Path To Clipboard"));
    QCOMPARE(shown.mid(0, 4), (QStringList{"Open File", "Open Path", "Open Relative To Path",
                                           "Copy Path To Clipboard"}));
    QVERIFY(shown.contains(QStringLiteral("Rename")));
    QVERIFY(shown.contains(QStringLiteral("Properties")));
    QCOMPARE(QApplication::clipboard()->text(), m_file->actualFilePath());
    contextMenu(m_file, QStringLiteral("Set As Top Level"));
    QVERIFY(m_design->design->getIsTopLevelFile(m_file));
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerText(QStringLiteral("renamed.vhd"));
        contextMenu(m_file, QStringLiteral("Rename"));
        QCOMPARE(answers.askedTitles(), QStringList{"Rename File:"});
    }
    QVERIFY(QFileInfo::exists(m_design->path(QStringLiteral("wf/hdl/sources/vhdl/renamed.vhd"))));
    QVERIFY(!QFileInfo::exists(m_design->path(QStringLiteral("wf/hdl/sources/vhdl/top.vhd"))));

    // A folder: the folder commands.
    shown = contextMenu(m_data, QStringLiteral("Copy Path To Clipboard"));
    QCOMPARE(shown.first(), QStringLiteral("Browse Directory"));
    QVERIFY(!shown.contains(QStringLiteral("Rename")));
    QCOMPARE(QApplication::clipboard()->text(), m_data->actualFilePath());

    // A node: the working-folder commands of that node.
    UrlCatcher urls;
    shown = contextMenu(m_node, QStringLiteral("Open Node's Working Folder Path"));
    QCOMPARE(shown.first(), QStringLiteral("Open Node's Working Folder Path"));
    QTRY_COMPARE(urls.paths().size(), 1);
    QVERIFY(urls.paths().first().startsWith(m_design->path(QStringLiteral("wf/hdl"))));

    // "Remove" asks, and takes the file out of the design only.
    DesignFile* notes = m_notes;
    const QString notes_path = notes->actualFilePath();
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerCustomButton(0);
        contextMenu(notes, QStringLiteral("Remove"));
        QCOMPARE(answers.askedTitles(), QStringList{"Confirm Removal Of Item"});
    }
    QVERIFY(!m_design->design->hasFileAtPath(notes_path));
    QVERIFY(QFileInfo::exists(notes_path));
}

void tst_ItemsViewInput::contextMenuWhereRemovedItemWas()
{
    // The folder is the last row: once it is removed, its place is empty.
    const QRect last = rectOf(m_data);
    QVERIFY(last.isValid());
    for (bool press_first : {false, true}) {
        QPointer<DesignFolder> folder = press_first
            ? m_design->design->addDesignFolder(m_design->path(QStringLiteral("wf/data")))
            : m_data;
        QVERIFY(folder);
        view()->viewExpandAll();
        QCOMPARE(rectOf(folder), last);
        {
            TestSupport::ScriptedAnswers answers;
            answers.answerCustomButton(0);
            contextMenu(folder, QStringLiteral("Remove"));
            QCOMPARE(answers.askedTitles(), QStringList{"Confirm Removal Of Item"});
        }
        QVERIFY(!m_design->design->hasFolderAtPath(m_design->path(QStringLiteral("wf/data"))));
        QVERIFY(!tree()->indexAt(last.center()).isValid());
        if (press_first)
            QTest::mouseClick(tree()->viewport(), Qt::RightButton, {}, last.center());
        // Nothing of the removed folder is offered in its empty place.
        const QStringList shown = contextMenuAt(last.center(), QStringLiteral("Properties"));
        for (const char* entry : {"Properties", "Browse Directory", "Remove", "Copy Path To Clipboard"})
            QVERIFY2(!shown.contains(QLatin1String(entry)), qPrintable(shown.join(QLatin1Char(','))));
        // No window of its own opened (the offscreen window system may leave
        // the menu closed last as the active window, hidden).
        // (Qt Test builds the message whether or not the check fails: it
        // names a window only when there is one.)
        QWidget* active = QApplication::activeWindow();
        const QString named = active ? QStringLiteral("%1 \"%2\"").arg(
                                           QLatin1String(active->metaObject()->className()), active->windowTitle())
                                     : QString();
        QVERIFY2(!active || active == m_window.get() || !active->isVisible(), qPrintable(named));
    }
}

void tst_ItemsViewInput::doubleClickOpensFilesOnly()
{
    // A double click as the window system delivers it: a click, then the
    // second press as a double click.
    auto double_click = [this](QObject* object) {
        click(object);
        QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {}, rectOf(object).center());
    };
    UrlCatcher urls;
    // No editor of the workbench takes VHDL here: the desktop opens it.
    double_click(m_file);
    QTRY_COMPARE(urls.paths(), QStringList{m_file->actualFilePath()});
    urls.clear();
    double_click(m_data);
    double_click(m_node);
    QTest::qWait(200);
    QVERIFY(urls.paths().isEmpty());
}

// Dragging files out with the left button hides where a drop would land in
// the view while it runs; a drag between nodes afterwards shows it again.
void tst_ItemsViewInput::dropIndicatorBackAfterDraggingFilesOut()
{
    QVERIFY(tree()->showDropIndicator());
    const QPoint start = rectOf(m_file).center();
    const QPoint end = start + QPoint(0, QApplication::startDragDistance() + 2);
    QWindow* window = m_window->windowHandle();
    auto at = [&](const QPoint& point) {
        return window->mapFromGlobal(tree()->viewport()->mapToGlobal(point));
    };
    QTest::mousePress(window, Qt::LeftButton, {}, at(start));
    QCOMPARE(view()->selectedObjects(), QList<QObject*> { m_file });
    QTest::mouseMove(window, at(end));
    QTest::mouseRelease(window, Qt::LeftButton, {}, at(end));
    QVERIFY(tree()->showDropIndicator());
}

void tst_ItemsViewInput::keysReachTheFocusedView()
{
    click(m_file);
    QCOMPARE(QApplication::focusWidget(), tree());
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerText(QStringLiteral("by_key.vhd"));
        press(Qt::Key_F2);
        QCOMPARE(answers.askedTitles(), QStringList{"Rename File:"});
    }
    QVERIFY(QFileInfo::exists(m_design->path(QStringLiteral("wf/hdl/sources/vhdl/by_key.vhd"))));

    click(m_data);
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerText(QStringLiteral("Simulation Data"));
        press(Qt::Key_F3);
        QCOMPARE(answers.askedTitles(), QStringList{"Set Display Name:"});
    }
    QCOMPARE(Core::ObjectManager::getSharedProperty(m_data, QStringLiteral("Display Name")).value().toString(),
             QStringLiteral("Simulation Data"));

    // Keys pressed outside the items view go nowhere near its items.
    auto* elsewhere = new QLineEdit;
    m_window->addDockWidget(Qt::BottomDockWidgetArea, new QDockWidget);
    m_window->findChild<QDockWidget*>()->setWidget(elsewhere);
    elsewhere->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), elsewhere);
    TestSupport::ScriptedAnswers none;
    press(Qt::Key_F2);
    QVERIFY(none.askedTitles().isEmpty());
}

void tst_ItemsViewInput::quickEditorByKey()
{
    QWidget* holder = m_widget->findChild<QWidget*>(QStringLiteral("widgetQuickEditorHolder"));
    QVERIFY(holder->isHidden());
    click(m_notes);
    press(Qt::Key_F7);
    QTRY_VERIFY(!holder->isHidden());
    auto* editors = holder->findChild<EditorView*>();
    QVERIFY(editors && editors->editor());
    QCOMPARE(editors->editor()->document()->fileName(), m_notes->actualFilePath());
    // The quick editor has the focus now; F7 there switches it off again.
    press(Qt::Key_F7);
    QTRY_VERIFY(holder->isHidden());
}

void tst_ItemsViewInput::renameByKeyKeepsTheOpenEditor_data()
{
    QTest::addColumn<bool>("follows");
    QTest::addColumn<bool>("modified");
    QTest::newRow("unsaved changes, the document follows") << true << true;
    QTest::newRow("no changes, the document is opened anew") << false << false;
}

// F2 on a file that is open in an editor: the editor belongs to the renamed
// file at once, keeps what was not saved yet, and never reports the old name
// as removed by another program.
void tst_ItemsViewInput::renameByKeyKeepsTheOpenEditor()
{
    QFETCH(bool, follows);
    QFETCH(bool, modified);
    const QString old_path = m_notes->actualFilePath();
    QPointer<EditorTests::FakeEditor> editor = static_cast<EditorTests::FakeEditor*>(
        EditorManager::instance()->createEditorForPath(old_path, nullptr, QStringLiteral("Text Editor"), false, false));
    QVERIFY(editor);
    editor->fakeDocument()->follows = follows;
    if (modified) {
        editor->fakeDocument()->text = QStringLiteral("notes, edited\n");
        editor->setModificationState(true);
    }
    click(m_notes);
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerText(QStringLiteral("renamed.notes"));
        press(Qt::Key_F2);
        // The file system's report of the old name going away arrives.
        QTest::qWait(300);
        QCOMPARE(answers.askedTitles(), QStringList{"Rename File:"});
    }
    const QString new_path = QDir::toNativeSeparators(m_design->path(QStringLiteral("wf/docs/renamed.notes")));
    QVERIFY(QFileInfo::exists(new_path));
    QVERIFY(!QFileInfo::exists(old_path));
    QVERIFY(editor);
    QCOMPARE(editor->document()->fileName(), new_path);
    QCOMPARE(editor->isModified(), modified);
    QCOMPARE(editor->fakeDocument()->text, modified ? QStringLiteral("notes, edited\n") : QStringLiteral("notes\n"));
    // A save writes the renamed file; nothing comes back under the old name.
    editor->fakeDocument()->text = QStringLiteral("saved\n");
    QString error;
    QVERIFY2(editor->document()->save(&error, QString(), false), qPrintable(error));
    QCOMPARE(TestSupport::readFile(new_path), QByteArray("saved\n"));
    QVERIFY(!QFileInfo::exists(old_path));
    EditorManager::instance()->unregisterMenuContextEditor(editor);
    delete editor.data();
}

// Closing a design takes its view down while the keyboard is in it: in the
// items view, or in a field of the view's own form.
void tst_ItemsViewInput::viewGoesWhileItHasTheFocus()
{
    click(m_file);
    QCOMPARE(QApplication::focusWidget(), tree());
    auto* tabs = m_widget->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    auto* changes = m_widget->findChild<QPlainTextEdit*>(QStringLiteral("txtVersionCurrent"));
    QTest::mouseClick(changes->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_COMPARE(QApplication::focusWidget(), changes);
    delete m_widget;
    m_widget = nullptr;
    TestSupport::ScriptedAnswers none;
    QTest::keyClick(m_window.get(), Qt::Key_F2);
    QVERIFY(none.askedTitles().isEmpty());
}

TRV_TEST_MAIN(tst_ItemsViewInput)
#include "tst_itemsviewinput.moc"
