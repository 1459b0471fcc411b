// Designs in the workbench as a user drives them: the main window with its
// menus and the Designs mode, the standard design parsers and a session that
// holds only what ships with the program. Every step goes through the mouse,
// the keys or the window's own close; questions are answered through scripted
// answers, and what the user's files hold is checked on disk.
#include "../../editors/tests/fakeeditors.h"
#include "../../../app/trvtclsh/tests/shellrun.h"

#include <appcore/designmanagementmode.h>
#include <appcore/extensionwidgetholder.h>
#include <appcore/tervalonmainwindow.h>
#include <appcore/tervalonmanager.h>
#include <archiving/zipper.h>
#include <builds/buildconfiguration.h>
#include <creation/adddesigndialog.h>
#include <creation/archiveopenwizard.h>
#include <designcopies/designlocalizationwidget.h>
#include <designcopies/designmergewidget.h>
#include <designs/design.h>
#include <editors/editormanager.h>
#include <interfaces/designpropertynames.h>
#include <interfaces/idesign.h>
#include <manager/designlistwidget.h>
#include <manager/designmanager.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <items/designproperty.h>
#include <structureeditor/designstructuremanagementwidget.h>
#include <structures/designnode.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <views/designitemswidget.h>
#include <views/designwidget.h>
#include <widgets/designiteminfowidget.h>
#include <widgets/fileselectionwidget.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/eventloopwatch.h>
#include <corvexacore/filelocker.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/clipboardmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/imode.h>
#include <corvexagui/longoperationdialog.h>
#include <corvexagui/modemanager.h>
#include <corvexagui/observertablemodel.h>
#include <corvexagui/observerwidget.h>
#include <corvexagui/treenode.h>
#include <extensionsystem/iplugin.h>
#include <mimetypes/mimedatabase.h>
#include <projectmanagement/projectmanager.h>
#include <testsupport/heldturns.h>
#include <testsupport/drops.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/permissionshold.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/slowdown.h>
#include <testsupport/testsupport.h>
#include <testsupport/whenmodal.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPluginLoader>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWizard>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <optional>
#include <testsupport/testmain.h>

#include <sys/stat.h>

using namespace TervalonCore;

namespace {

const int kDesignsModeId = 101;

// The page the workbench starts on, so that a switch to Designs shows.
class WelcomeMode : public QObject, public CoreGui::Interfaces::IMode
{
    Q_OBJECT
    Q_INTERFACES(CoreGui::Interfaces::IMode)

public:
    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    QWidget* modeWidget() override { return &m_widget; }
    QIcon modeIcon() const override { return QIcon(); }
    QString modeName() const override { return QStringLiteral("Welcome"); }
    int modeID() const override { return 100; }

private:
    QWidget m_widget;
};

// Scripted answers that also note whether the main window was on the screen
// when each question came.
class WatchingAnswers : public TestSupport::ScriptedAnswers
{
public:
    explicit WatchingAnswers(const QWidget* window)
        : m_window(window)
    {
    }
    bool answer(const Core::Question& question, Core::Answer* answer) override
    {
        windowShown.append(m_window->isVisible());
        return ScriptedAnswers::answer(question, answer);
    }
    QList<bool> windowShown;

private:
    const QWidget* m_window;
};

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether the design file has an entry for a file of that name.
bool listsFile(const QString& design_file, const QString& name)
{
    const QRegularExpression entry(QStringLiteral("<spirit:file>\\s*<spirit:name>[^<]*[/\\\\]%1</spirit:name>")
                                       .arg(QRegularExpression::escape(name)));
    return entry.match(QString::fromUtf8(contents(design_file))).hasMatch();
}

// Whether the design file has an entry for the file at that path (entries
// are relative to the design file's folder or absolute).
bool namesPath(const QString& design_file, const QString& path)
{
    const QRegularExpression entry(QStringLiteral("<spirit:file>\\s*<spirit:name>([^<]*)</spirit:name>"));
    const QDir folder = QFileInfo(design_file).dir();
    for (const QRegularExpressionMatch& match : entry.globalMatch(QString::fromUtf8(contents(design_file)))) {
        if (QDir::cleanPath(folder.absoluteFilePath(match.captured(1))) == QDir::cleanPath(path))
            return true;
    }
    return false;
}

// Whether the design file has an entry (of a file or a folder) for the path,
// as written there: relative to its folder or in full.
bool mentions(const QString& design_file, const QString& path)
{
    const QByteArray text = contents(design_file);
    const QString relative = QDir(QFileInfo(design_file).path()).relativeFilePath(path);
    for (const QString& form : {path, relative, QDir::toNativeSeparators(relative)}) {
        if (text.contains(("<spirit:name>" + form + "</spirit:name>").toUtf8()))
            return true;
    }
    return false;
}

// The visible top-level window of that class, or null.
template<typename T>
T* shownWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* shown = qobject_cast<T*>(widget); shown && shown->isVisible())
            return shown;
    }
    return nullptr;
}

// Opens the context menu of the view's row as a right click does and picks
// the entry; false when the menu did not show it enabled.
// The middle of what the view shows of the index: a row whose text is
// wider than the view (a long path) reaches past its edge.
QPoint shownCenter(const QAbstractItemView* view, const QModelIndex& index)
{
    return view->visualRect(index).intersected(view->viewport()->rect()).center();
}

bool chooseFromContextMenu(QTreeView* tree, const QModelIndex& row, const QString& entry)
{
    const QPoint position = shownCenter(tree, row);
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, position);
    bool chosen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        for (QAction* action : menu->actions()) {
            if (action->text() == entry && action->isVisible() && action->isEnabled()) {
                menu->setActiveAction(action);
                chosen = true;
            }
        }
        QTest::keyClick(menu, chosen ? Qt::Key_Return : Qt::Key_Escape);
    });
    poll.start();
    QContextMenuEvent event(QContextMenuEvent::Mouse, position, tree->viewport()->mapToGlobal(position));
    QApplication::sendEvent(tree->viewport(), &event);
    return chosen;
}

// Notes every popup menu that opens while a test drives the mouse, with its
// enabled entries, and closes it with Escape, or picks the entry asked for,
// as a user does: a menu left open would hold the test in its event loop.
class PopupWatch
{
public:
    explicit PopupWatch(const QString& choose = QString())
    {
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, [this, choose] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            QStringList entries;
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                if (action->isSeparator() || !action->isVisible() || !action->isEnabled())
                    continue;
                entries << action->text();
                if (action->text() == choose)
                    chosen = action;
            }
            menus << entries;
            if (chosen)
                menu->setActiveAction(chosen);
            QTest::keyClick(menu, chosen ? Qt::Key_Return : Qt::Key_Escape);
        });
        m_poll.start();
    }
    QList<QStringList> menus;

private:
    QTimer m_poll;
};

// Where the window system delivers a mouse event meant for that point of the
// viewport: to the window, which hands it to the widget under the mouse and,
// for a right press, asks that widget for its context menu at once (X11).
QPoint inWindow(QWidget* viewport, const QPoint& position)
{
    return viewport->window()->windowHandle()->mapFromGlobal(viewport->mapToGlobal(position));
}

// Drags the row onto another row of the view with the right button, as a
// user does in the tree (the left one drags files out as URLs): press, moves
// in steps, release, each given to the window. The offscreen platform ends
// every drag at once without a drop, so once the drag holds its objects in
// the clipboard manager the drop reaches the viewport under the mouse as Qt
// delivers it from a drag in progress: enter, move, drop, carrying the
// dragged objects (the drag itself starts right after its objects are held).
// Empty when the drop was taken; otherwise what went wrong.
QString dragRowOnto(
    QTreeView* tree, const QModelIndex& from, const QModelIndex& onto, QObject* dragged)
{
    CoreGui::ClipboardManager* clipboard = CoreGui::CorvexaApplication::clipboardManager();
    clipboard->clearMimeData();
    QWidget* viewport = tree->viewport();
    QWindow* window = viewport->window()->windowHandle();
    const QPoint start = shownCenter(tree, from);
    const QPoint end = shownCenter(tree, onto);
    QList<QObject*> carried;
    bool taken = false;
    const QMetaObject::Connection dropping
        = QObject::connect(clipboard, &CoreGui::ClipboardManager::mimeDataChanged, [&] {
              if (!carried.isEmpty() || !clipboard->mimeData())
                  return;
              carried = clipboard->mimeData()->subjectList();
              CoreGui::ObserverMimeData data(carried);
              const Qt::DropActions actions = Qt::CopyAction;
              QDragEnterEvent enter(end, actions, &data, Qt::RightButton, {});
              QApplication::sendEvent(viewport, &enter);
              QDragMoveEvent move(end, actions, &data, Qt::RightButton, {});
              QApplication::sendEvent(viewport, &move);
              if (!enter.isAccepted() || !move.isAccepted())
                  return;
              QDropEvent drop(QPointF(end), actions, &data, Qt::RightButton, {});
              QApplication::sendEvent(viewport, &drop);
              taken = drop.isAccepted();
          });
    PopupWatch popups;
    QTest::mousePress(window, Qt::RightButton, {}, inWindow(viewport, start));
    QTest::qWait(20);
    if (!popups.menus.isEmpty()) {
        QTest::mouseRelease(window, Qt::RightButton, {}, inWindow(viewport, start));
        QObject::disconnect(dropping);
        return QStringLiteral("a menu opened at the press: ")
            + popups.menus.first().join(QStringLiteral(", "));
    }
    const int steps = 8;
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(window, inWindow(viewport, start + (end - start) * i / steps));
    QTest::mouseRelease(window, Qt::RightButton, {}, inWindow(viewport, end));
    QTest::qWait(50);
    QObject::disconnect(dropping);
    if (!popups.menus.isEmpty())
        return QStringLiteral("a menu opened during the drag: ")
            + popups.menus.first().join(QStringLiteral(", "));
    if (carried != QList<QObject*> { dragged })
        return QStringLiteral("the drag did not carry the row's object alone (%1 objects)")
            .arg(carried.size());
    if (!taken)
        return QStringLiteral("the view refused the drop");
    if (clipboard->mimeData())
        return QStringLiteral("the dragged objects stayed in the clipboard manager after the drop");
    return QString();
}

Interfaces::IDesign* openDesignNamed(const QString& name)
{
    for (Interfaces::IDesign* design : DesignManager::instance()->openDesigns()) {
        if (design->designName() == name)
            return design;
    }
    return nullptr;
}

// Clicks the row of a list that shows text, as a user picks it.
bool clickRow(QTableView* table, const QString& text)
{
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        const QModelIndex index = table->model()->index(row, 0);
        if (index.data().toString() == text) {
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, shownCenter(table, index));
            return true;
        }
    }
    return false;
}

// Replaces the text of a line edit as a user does: click, select all, type.
void retype(QLineEdit* edit, const QString& text)
{
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    if (!text.isEmpty())
        QTest::keyClicks(edit, text);
}

// Picks the entry of a combo box with the keys, as a user does with the box
// in focus: Home, then Down until the entry shows.
void pick(QComboBox* combo, const QString& text)
{
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < combo->count() && combo->currentText() != text; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
}

// Whether the drop of the files at that point of the widget was taken.
bool dropFiles(QWidget* widget, const QPoint& position, const QStringList& paths)
{
    return TestSupport::dropFiles(widget, position, paths).dropped;
}

// Whether the entry of a menu of the menu bar is enabled, as the user finds
// it when the menu opens.
bool menuEntryEnabled(QMenuBar* bar, const QString& menu_text, const QString& entry)
{
    for (QAction* top : bar->actions()) {
        if (top->text().remove(QLatin1Char('&')) != menu_text || !top->menu())
            continue;
        emit top->menu()->aboutToShow();
        for (QAction* action : top->menu()->actions()) {
            if (action->text().remove(QLatin1Char('&')) == entry)
                return action->isEnabled();
        }
    }
    return false;
}

} // namespace

class tst_WorkbenchDesigns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void firstDesignIsShownInTheDesignsMode();
    void wizardSaysWhenTheVendorIsMissing();
    void wizardRefusesADesignThatExists_data();
    void wizardRefusesADesignThatExists();
    void wizardOpensTheDesignThatExists_data();
    void wizardOpensTheDesignThatExists();
    void designFromAFolderOpensSaved();
    void reopenedDesignIsNotModified();
    void structureEditLeavesTheDesignAsItWas_data();
    void structureEditLeavesTheDesignAsItWas();
    void descriptionClearedInThePropertiesDialog();
    void vendorAndLibraryClearedInThePropertiesDialog();
    void templateDesignIsWrittenAsTheWizardShowsIt();
    void emptyFirstNeverDeletesAHeldDesign_data();
    void emptyFirstNeverDeletesAHeldDesign();
    void mergeNeverTouchesAHeldDesign_data();
    void mergeNeverTouchesAHeldDesign();
    void emptyFirstNamesTheDesignFilesThatGo_data();
    void emptyFirstNamesTheDesignFilesThatGo();
    void emptyFirstAsksForTheUsersOwnFiles_data();
    void emptyFirstAsksForTheUsersOwnFiles();
    void renameByKeyChangesTheDesign_data();
    void renameByKeyChangesTheDesign();
    void moveToWorkingFolderChangesTheDesign_data();
    void moveToWorkingFolderChangesTheDesign();
    void dropOntoANodeChangesTheDesign_data();
    void dropOntoANodeChangesTheDesign();
    void deleteFromTheComputerChangesTheDesign_data();
    void deleteFromTheComputerChangesTheDesign();
    void localizationChangesTheDesign_data();
    void localizationChangesTheDesign();
    void rightClickStillOpensTheContextMenu_data();
    void rightClickStillOpensTheContextMenu();
    void configurationRenamedInTheBuildsListIsSaved();
    void categoryChangedInTheDetailsShowsAtOnce();
    void droppedDesignFileOpens_data();
    void droppedDesignFileOpens();
    void saveRefusedWhileAShellHoldsTheFile();
    void designFileItCannotReadSaysWhy_data();
    void designFileItCannotReadSaysWhy();
    void fileHoldingNoDesignIsRefused_data();
    void fileHoldingNoDesignIsRefused();
    void diskChangeRefusedWhileAShellHoldsTheFile_data();
    void diskChangeRefusedWhileAShellHoldsTheFile();
    void panesOpenAndCloseInAnyOrder_data();
    void panesOpenAndCloseInAnyOrder();
    void exitWithAModifiedDesign_data();
    void exitWithAModifiedDesign();
    void exitLeavesAForeignComponentAsItWas();
    void exitNamesModifiedEditorFiles_data();
    void exitNamesModifiedEditorFiles();
    void exitKeepsTheChangesOfAReadOnlyDesign_data();
    void exitKeepsTheChangesOfAReadOnlyDesign();
    void exitAsksBeforeDroppingChangesItCannotKeep();
    void openingANodeOfALargeTableKeepsTheWindowPainted();
    void removingHalfOfALargeTablesNodeKeepsTheWindowPainted();
    void cleanPaneOfALargeDesignKeepsTheWindowPainted();
    void syncPaneOfALargeDesignKeepsTheWindowPainted_data();
    void syncPaneOfALargeDesignKeepsTheWindowPainted();
    // Last: the open designs list's Close (Discard Changes) closes them all.
    void closingALargeDesignKeepsTheWindowPainted_data();
    void closingALargeDesignKeepsTheWindowPainted();

private:
    void clickMenu(const QStringList& path);
    // A design of count files in its node "Other", each made on disk, shown
    // in the Designs mode as the active design; generated marks them so.
    Design* largeDesign(const QString& name, int count, bool generated);
    // Starts the watch over the event loop with a threshold a turn of that
    // work passes, in the workbench's window of long operations; what the
    // fixture held before is not counted.
    bool startHeldTurnsWatch();
    // The turns the main thread spent working since the watch began (not
    // those it waited for a processor on a busy machine); the watch is set
    // back as the test environment has it.
    QStringList stopHeldTurnsWatch();
    AddDesignDialog* newDesignDialog();
    // Runs File > New > New Design with the option; drive gets the wizard
    // once it is shown, inside its own event loop.
    void runNewDesign(const QString& option, const std::function<void(QWizard*)>& drive);
    // File > New > New Design, "Custom Design" with its default structure and
    // the option clicked; the dialog, shown, before Ok.
    AddDesignDialog* chooseNewDesignOption(const QString& option);
    Interfaces::IDesign* reopen(const QString& file);
    Interfaces::IDesign* alphaOpenAndSaved();
    // The design "Gamma", saved by a trvtclsh in a folder that also holds an
    // edited source and a note of the user's; the shell is left holding it
    // open unless kept is false. Returns the folder.
    QString gammaFromShell(ShellRun::Session* shell, const QString& session, bool kept);
    // What another program does when its user answers Yes to "Unlock
    // Design": it breaks this workbench's lock on the design file, then opens
    // the design with a lock of its own (a trvtclsh on its own session).
    // Its process id, or empty when it did not open the design.
    QString breakLockAndOpen(ShellRun::Session* other, const QString& session, const QString& file);
    // Finishes the wizard (new design or template) with the folder typed and
    // the existing-folder policy picked; the design it made, or null. picked
    // is the policy the wizard showed at Finish. populate ticks "Populate
    // working folder …" on the new design wizard's page.
    Interfaces::IDesign* finishWithPolicy(const QString& wizard, const QString& folder, const QString& policy,
                                          QString* picked, bool populate = false);
    // The items view of the design shown in the Designs mode.
    QTreeView* itemsTree(Interfaces::IDesign* design) const;
    // The name shown in the header of the design's view.
    QString headerName(Interfaces::IDesign* design) const;
    // The category rows above the design in the Open Designs tree, outermost first.
    QStringList openDesignsGroups(Interfaces::IDesign* design) const;
    // Whether the design is saved when files come or go ("Add / remove files
    // or folders to the active design"); back to the default after each test.
    void setSavingOnAddedFiles(bool on);
    // Alpha with a fresh file at path (the files at the paths in gone leave
    // the design and the disk first), shown with its row in view and saved;
    // its items view.
    QTreeView* showSavedWithNewFile(Interfaces::IDesign* alpha, const QString& path, const QStringList& gone);
    // Design > Close on Alpha while it is modified, the question "Save
    // Design?" answered so; Alpha is closed then.
    void closeModifiedAlpha(QMessageBox::StandardButton answer);
    // A change, then Design > Close > Discard on Alpha, as the user drops it.
    void closeAlphaDiscardingAChange();
    // Closed so, Alpha's design file names the file that moved from before
    // to after (or left the disk, after empty) as the disk has it, and Alpha
    // read again has it there.
    void discardedCloseAgreesWithTheDisk(const QString& before, const QString& after);

    TestSupport::TemporaryFolder m_session;
    TervalonMainWindow* m_window = nullptr;
    QObject* m_plugin = nullptr;
    WelcomeMode* m_welcome = nullptr;
    QString m_alphaFile;
    EditorTests::FakeProvider* m_editors = nullptr;
};

void tst_WorkbenchDesigns::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    TervalonManager::setInitialDataPath(QStringLiteral(TRV_BINARY_DIR "/bin/config/tervalon_app_data"));
    m_window = new TervalonMainWindow(CoreGui::CorvexaMainWindow::ModesTop);
    CoreGui::CorvexaApplication::setMainWindow(m_window);
    ProjectManagement::ProjectManager::instance()->initialize();
    TervalonManager::instance()->initialize();
    TervalonManager::instance()->initMenuBarsIDE();
    QString error;
    QVERIFY2(DesignStructureManager::instance()->mimeDatabase()->addMimeTypesFile(
                 QStringLiteral(TRV_BINARY_DIR "/bin/config/tervalon_mime_types.xml"), &error),
             qPrintable(error));
    m_welcome = new WelcomeMode;
    for (QObject* mode : std::initializer_list<QObject*>{m_welcome, new DesignManagementMode})
        Core::CorvexaCoreApplication::objectManager()->registerObject(
            mode, Core::CorvexaCategory(QStringLiteral("GUI::Application Modes (IMode)")));
    QPluginLoader loader(QStringLiteral(TRV_PLUGIN_OUTPUT_DIR "/libCommonParsers.so"));
    m_plugin = loader.instance();
    QVERIFY2(m_plugin, qPrintable(loader.errorString()));
    Core::CorvexaCoreApplication::objectManager()->registerObject(m_plugin);
    // The Builds tab of the design view, as the build plug-in gives it.
    QPluginLoader builds(QStringLiteral(TRV_PLUGIN_OUTPUT_DIR "/libBuildBase.so"));
    auto* build_plugin = qobject_cast<ExtensionSystem::IPlugin*>(builds.instance());
    QVERIFY2(build_plugin, qPrintable(builds.errorString()));
    QVERIFY(build_plugin->initialize(&error));
    DesignStructureManager::instance()->initialize();
    // A text editor, as the editor plug-in offers one.
    m_editors = new EditorTests::FakeProvider({{QStringLiteral("text/plain"), {QStringLiteral("Text Editor")}}},
                                              {{QStringLiteral("text/plain"), QStringLiteral("Text Editor"), 50}});
    Core::CorvexaCoreApplication::objectManager()->registerObject(m_editors);
    EditorManager::instance()->initialize(EditorManager::InitAll);
    CoreGui::ModeManager* modes = m_window->modeManager();
    modes->refreshModeList();
    modes->setActiveMode(QStringLiteral("Welcome"), false);
    modes->initialize();
    QVERIFY(DesignManager::instance()->isInitialized());
}

void tst_WorkbenchDesigns::init()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void tst_WorkbenchDesigns::cleanupTestCase()
{
    DesignManager* manager = DesignManager::instance();
    for (const QString& id : manager->openDesignIds())
        manager->closeOpenDesign(id);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Core::CorvexaCoreApplication::objectManager()->removeObject(m_plugin);
    CoreGui::CorvexaApplication::setMainWindow(nullptr);
    delete m_window;
}

// Opens the menus of the path one after the other with the mouse and clicks
// its last entry.
void tst_WorkbenchDesigns::clickMenu(const QStringList& path)
{
    QMenuBar* bar = m_window->menuBar();
    QAction* top = nullptr;
    for (QAction* action : bar->actions()) {
        if (action->text().remove(QLatin1Char('&')) == path.first())
            top = action;
    }
    QVERIFY2(top, qPrintable(path.first()));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
    QMenu* menu = top->menu();
    for (int i = 1; i < path.size(); ++i) {
        QTRY_VERIFY(menu && menu->isVisible());
        QAction* entry = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text().remove(QLatin1Char('&')) == path.at(i))
                entry = action;
        }
        QVERIFY2(entry && entry->isEnabled(), qPrintable(path.at(i)));
        QMenu* current = menu;
        menu = entry->menu();
        QTest::mouseClick(current, Qt::LeftButton, {}, current->actionGeometry(entry).center());
    }
}

AddDesignDialog* tst_WorkbenchDesigns::newDesignDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<AddDesignDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

AddDesignDialog* tst_WorkbenchDesigns::chooseNewDesignOption(const QString& option)
{
    clickMenu({QStringLiteral("File"), QStringLiteral("New"), QStringLiteral("New Design")});
    AddDesignDialog* dialog = newDesignDialog();
    if (!dialog || !QTest::qWaitForWindowExposed(dialog))
        return nullptr;
    const QList<CoreGui::ObserverWidget*> lists = dialog->findChildren<CoreGui::ObserverWidget*>();
    if (lists.size() != 3 || !clickRow(lists.at(0)->tableView(), QStringLiteral("Custom Design")))
        return nullptr;
    // The shipped structure is the type's default.
    if (dialog->currentDatabase() != QLatin1String("Default") || !clickRow(lists.at(2)->tableView(), option))
        return nullptr;
    return dialog;
}

void tst_WorkbenchDesigns::runNewDesign(const QString& option, const std::function<void(QWizard*)>& drive)
{
    AddDesignDialog* dialog = chooseNewDesignOption(option);
    QVERIFY(dialog);

    bool driven = false;
    QTimer timer;
    timer.setInterval(20);
    connect(&timer, &QTimer::timeout, this, [&] {
        auto* wizard = qobject_cast<QWizard*>(QApplication::activeModalWidget());
        if (!wizard || !wizard->isVisible())
            return;
        timer.stop();
        driven = true;
        drive(wizard);
    });
    timer.start();
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    timer.stop();
    QVERIFY(driven);
    QVERIFY(!dialog->isVisible());
}

Interfaces::IDesign* tst_WorkbenchDesigns::reopen(const QString& file)
{
    Interfaces::IDesign* design = DesignManager::instance()->addDesignFromFile(file);
    QCoreApplication::processEvents();
    return design;
}

Interfaces::IDesign* tst_WorkbenchDesigns::alphaOpenAndSaved()
{
    Interfaces::IDesign* alpha = openDesignNamed(QStringLiteral("Alpha"));
    if (!alpha)
        alpha = reopen(m_alphaFile);
    if (alpha && alpha->isModified()) {
        QString error;
        if (!alpha->saveDesign(&error))
            qWarning("%s", qPrintable(error));
    }
    return alpha;
}

QTreeView* tst_WorkbenchDesigns::itemsTree(Interfaces::IDesign* design) const
{
    DesignWidget* widget = DesignManager::instance()->designWidgetForDesign(design->designId());
    return widget ? widget->designItemsWidget()->treeView() : nullptr;
}

QString tst_WorkbenchDesigns::headerName(Interfaces::IDesign* design) const
{
    DesignWidget* widget = DesignManager::instance()->designWidgetForDesign(design->designId());
    auto* label = widget ? widget->findChild<QLabel*>(QStringLiteral("lblDesignName")) : nullptr;
    return label ? label->text() : QString();
}

QStringList tst_WorkbenchDesigns::openDesignsGroups(Interfaces::IDesign* design) const
{
    const QList<DesignListWidget*> lists = m_window->findChildren<DesignListWidget*>();
    if (lists.size() != 1 || !lists.first()->treeView())
        return {QStringLiteral("<no Open Designs tree>")};
    QTreeView* tree = lists.first()->treeView();
    tree->expandAll();
    const QModelIndexList found = tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole,
                                                       design->designName(), -1,
                                                       Qt::MatchExactly | Qt::MatchRecursive);
    if (found.size() != 1)
        return {QStringLiteral("<%1 rows>").arg(found.size())};
    QStringList groups;
    // The top row is the list of open designs itself.
    for (QModelIndex row = found.first().parent(); row.parent().isValid(); row = row.parent())
        groups.prepend(row.data().toString());
    return groups;
}

// The row of the view that shows text, expanded into view.
QModelIndex rowShowing(QTreeView* tree, const QString& text)
{
    tree->expandAll();
    const QModelIndexList found = tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole, text, 1,
                                                       Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        return QModelIndex();
    tree->scrollTo(found.first());
    return found.first();
}

void tst_WorkbenchDesigns::setSavingOnAddedFiles(bool on)
{
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/General/auto_save_add_remove_files_folders"), on);
}

void tst_WorkbenchDesigns::cleanup()
{
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.remove(QStringLiteral("Designs/General/auto_save_add_remove_files_folders"));
}

QTreeView* tst_WorkbenchDesigns::showSavedWithNewFile(Interfaces::IDesign* alpha, const QString& path,
                                                      const QStringList& gone)
{
    DesignManager::instance()->setActiveDesign(alpha->designId());
    for (const QString& other : gone + QStringList{path}) {
        if (alpha->hasFileAtPath(other) && !alpha->removeDesignFile(other))
            return nullptr;
        QFile::remove(other);
    }
    m_session.writeFile(QDir(m_session.path()).relativeFilePath(path), "entity e is end;\n");
    if (!alpha->addDesignFile(path))
        return nullptr;
    m_window->activateWindow();
    if (!QTest::qWaitForWindowActive(m_window))
        return nullptr;
    QTreeView* tree = itemsTree(alpha);
    if (!tree || !tree->isVisible())
        return nullptr;
    // Expanded before the save: the expanded nodes are a change of their own.
    const QString name = QFileInfo(path).fileName();
    if (!QTest::qWaitFor([&] { return rowShowing(tree, name).isValid(); }))
        return nullptr;
    alpha->setDesignDescription(QStringLiteral("saved"));
    QString error;
    if (!alpha->saveDesign(&error)) {
        qWarning("%s", qPrintable(error));
        return nullptr;
    }
    return tree;
}

void tst_WorkbenchDesigns::closeModifiedAlpha(QMessageBox::StandardButton answer)
{
    Interfaces::IDesign* alpha = openDesignNamed(QStringLiteral("Alpha"));
    QVERIFY(alpha);
    QTRY_VERIFY2(headerName(alpha).endsWith("Alpha*"), qPrintable(headerName(alpha)));
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(answer);
    clickMenu({QStringLiteral("Design (Alpha)"), QStringLiteral("Close")});
    QTRY_COMPARE(answers.askedTitles(), QStringList{QStringLiteral("Save Design?")});
    QTRY_VERIFY(!openDesignNamed(QStringLiteral("Alpha")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_WorkbenchDesigns::closeAlphaDiscardingAChange()
{
    Interfaces::IDesign* alpha = openDesignNamed(QStringLiteral("Alpha"));
    QVERIFY(alpha);
    alpha->setDesignDescription(QStringLiteral("dropped at the close"));
    closeModifiedAlpha(QMessageBox::Discard);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!contents(m_alphaFile).contains("dropped at the close"));
}

void tst_WorkbenchDesigns::discardedCloseAgreesWithTheDisk(const QString& before, const QString& after)
{
    closeAlphaDiscardingAChange();
    if (QTest::currentTestFailed())
        return;
    if (!after.isEmpty())
        QVERIFY(namesPath(m_alphaFile, after));
    QVERIFY(!namesPath(m_alphaFile, before));
    Interfaces::IDesign* alpha = reopen(m_alphaFile);
    QVERIFY(alpha);
    if (!after.isEmpty())
        QVERIFY(alpha->hasFileAtPath(after, Qt::CaseSensitive));
    QVERIFY(!alpha->hasFileAtPath(before, Qt::CaseInsensitive));
}

void tst_WorkbenchDesigns::firstDesignIsShownInTheDesignsMode()
{
    TestSupport::LogRecorder errors(Logging::Logger::Error);
    QVERIFY(m_window->modeManager()->activeModeID() != kDesignsModeId);
    QString vendorShown;
    runNewDesign(QStringLiteral("Create Empty Design"), [&vendorShown](QWizard* wizard) {
        vendorShown = wizard->findChild<QLineEdit*>(QStringLiteral("vendorEdit"))->text();
        retype(wizard->findChild<QLineEdit*>(QStringLiteral("nameEdit")), QStringLiteral("Alpha"));
        auto* populate = wizard->findChild<QCheckBox*>(QStringLiteral("populateWorkingFolderCheck"));
        QTest::mouseClick(populate, Qt::LeftButton, {}, QPoint(8, populate->height() / 2));
        QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
    });

    Interfaces::IDesign* design = openDesignNamed(QStringLiteral("Alpha"));
    QVERIFY(design);
    // A vendor from the settings' sensible default: the design is one a
    // repository lists.
    QCOMPARE(vendorShown, QStringLiteral("private"));
    QCOMPARE(design->designVendor(), QStringLiteral("private"));
    m_alphaFile = design->designFilePath();
    QCOMPARE(QFileInfo(m_alphaFile).fileName(), QStringLiteral("Alpha.tvd.xml"));
    QVERIFY(QFileInfo::exists(m_alphaFile));
    QVERIFY(QFileInfo(design->workingFolderPath() + QStringLiteral("/src")).isDir());
    QVERIFY(!design->isModified());
    // Shown at once: the Designs mode in front, the new design selected.
    QCOMPARE(m_window->modeManager()->activeModeID(), kDesignsModeId);
    QCOMPARE(DesignManager::instance()->activeDesigns(), QList<Interfaces::IDesign*>{design});
    QVERIFY(DesignManager::instance()->designWidgetForDesign(design->designId())->isVisible());
    QVERIFY2(errors.messages().isEmpty(), qPrintable(errors.messages().join('\n')));
}

void tst_WorkbenchDesigns::wizardSaysWhenTheVendorIsMissing()
{
    bool blocked = false;
    bool said = false;
    bool allowedAgain = false;
    runNewDesign(QStringLiteral("Create Empty Design"), [&](QWizard* wizard) {
        auto* vendor = wizard->findChild<QLineEdit*>(QStringLiteral("vendorEdit"));
        auto* missing = wizard->findChild<QLabel*>(QStringLiteral("vendorMissingLabel"));
        retype(wizard->findChild<QLineEdit*>(QStringLiteral("nameEdit")), QStringLiteral("NoVendor"));
        retype(vendor, QString());
        blocked = !wizard->button(QWizard::FinishButton)->isEnabled();
        said = missing->isVisible() && missing->text().contains(QStringLiteral("Repository mode"));
        QTest::keyClicks(vendor, QStringLiteral("acme"));
        allowedAgain = wizard->button(QWizard::FinishButton)->isEnabled() && !missing->isVisible();
        QTest::mouseClick(wizard->button(QWizard::CancelButton), Qt::LeftButton);
    });
    QVERIFY(blocked);
    QVERIFY(said);
    QVERIFY(allowedAgain);
    QVERIFY(!openDesignNamed(QStringLiteral("NoVendor")));
}

void tst_WorkbenchDesigns::wizardRefusesADesignThatExists_data()
{
    QTest::addColumn<bool>("open");
    QTest::newRow("design file on disk") << false;
    QTest::newRow("open design") << true;
}

// Finish on the name of a design that exists says so, naming its file, and
// leaves the file, the open designs and the wizard as they were.
void tst_WorkbenchDesigns::wizardRefusesADesignThatExists()
{
    QFETCH(bool, open);
    QVERIFY(QFileInfo::exists(m_alphaFile));
    DesignManager* manager = DesignManager::instance();
    if (Interfaces::IDesign* alpha = openDesignNamed(QStringLiteral("Alpha")); alpha && !open) {
        QVERIFY(manager->closeOpenDesign(alpha->designId()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } else if (!alpha && open) {
        QVERIFY(reopen(m_alphaFile));
    }
    const QStringList openBefore = manager->openDesignIds();
    const QByteArray before = contents(m_alphaFile);
    QVERIFY(!before.isEmpty());

    TestSupport::ScriptedAnswers answers;
    bool stayed = false;
    runNewDesign(QStringLiteral("Create Empty Design"), [&](QWizard* wizard) {
        retype(wizard->findChild<QLineEdit*>(QStringLiteral("nameEdit")), QStringLiteral("Alpha"));
        QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
        stayed = wizard->isVisible();
        QTest::mouseClick(wizard->button(QWizard::CancelButton), Qt::LeftButton);
    });
    QVERIFY(stayed);
    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Design Already Exists")});
    const QString said = answers.records().first().question.text;
    QVERIFY2(said.contains(QDir::toNativeSeparators(m_alphaFile)), qPrintable(said));
    QCOMPARE(contents(m_alphaFile), before);
    QCOMPARE(manager->openDesignIds(), openBefore);
}

void tst_WorkbenchDesigns::wizardOpensTheDesignThatExists_data()
{
    QTest::addColumn<bool>("fromPage");
    QTest::newRow("the page's own button, before Finish") << true;
    QTest::newRow("the question at Finish") << false;
}

// The user may open the design that stands in the way instead: it becomes
// the active design, its file stays as it was and nothing is created. The
// page says that the design exists, and offers this, before Finish.
void tst_WorkbenchDesigns::wizardOpensTheDesignThatExists()
{
    QFETCH(bool, fromPage);
    DesignManager* manager = DesignManager::instance();
    if (Interfaces::IDesign* alpha = openDesignNamed(QStringLiteral("Alpha"))) {
        QVERIFY(manager->closeOpenDesign(alpha->designId()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const QByteArray before = contents(m_alphaFile);
    TestSupport::ScriptedAnswers answers;
    answers.answerCustomButton(0);
    bool closed = false;
    QString said;
    int shownHeight = 0;
    int neededHeight = -1;
    bool buttonsInPlace = false;
    runNewDesign(QStringLiteral("Create Empty Design"), [&](QWizard* wizard) {
        // As small as the page allows before the notice shows, as at a first start.
        wizard->resize(wizard->width(), wizard->minimumSizeHint().height());
        QCoreApplication::processEvents();
        retype(wizard->findChild<QLineEdit*>(QStringLiteral("nameEdit")), QStringLiteral("Alpha"));
        auto* notice = wizard->findChild<QLabel*>(QStringLiteral("existingDesignLabel"));
        said = notice && notice->isVisible() ? notice->text() : QString();
        // The whole notice is in sight, not its first line alone, and its
        // buttons stand below it inside the window.
        QCoreApplication::processEvents();
        auto* open = wizard->findChild<QPushButton*>(QStringLiteral("openExistingDesignButton"));
        if (notice && open) {
            shownHeight = notice->visibleRegion().boundingRect().height();
            neededHeight = notice->heightForWidth(notice->width());
            const int notice_bottom = notice->mapTo(wizard, QPoint(0, notice->height())).y();
            const QRect button(open->mapTo(wizard, QPoint(0, 0)), open->size());
            buttonsInPlace = button.top() >= notice_bottom && button.bottom() < wizard->height()
                && button.bottom() < wizard->button(QWizard::FinishButton)->mapTo(wizard, QPoint(0, 0)).y();
        }
        if (fromPage)
            QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("openExistingDesignButton")),
                              Qt::LeftButton);
        else
            QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
        closed = !wizard->isVisible();
        if (!closed)
            QTest::mouseClick(wizard->button(QWizard::CancelButton), Qt::LeftButton);
    });
    QVERIFY2(said.contains(QStringLiteral("A design named \"Alpha\" already exists in this folder"))
                 && said.contains(QStringLiteral("It will be left as it is")),
             qPrintable(said));
    QVERIFY2(neededHeight > 0 && shownHeight >= neededHeight,
             qPrintable(QStringLiteral("%1 of %2 pixels shown").arg(shownHeight).arg(neededHeight)));
    QVERIFY(buttonsInPlace);
    QCOMPARE(answers.records().isEmpty(), fromPage);
    QVERIFY(closed);
    Interfaces::IDesign* alpha = openDesignNamed(QStringLiteral("Alpha"));
    QVERIFY(alpha);
    QVERIFY(Core::FileUtils::isSameFile(alpha->designFilePath(), m_alphaFile));
    QCOMPARE(contents(m_alphaFile), before);
}

void tst_WorkbenchDesigns::designFromAFolderOpensSaved()
{
    TestSupport::TemporaryFolder sources;
    sources.writeFile(QStringLiteral("Beta/top.vhd"), "entity top is end;\n");
    sources.writeFile(QStringLiteral("Beta/top.xdc"), "# pins\n");
    const QString folder = sources.filePath(QStringLiteral("Beta"));
    TestSupport::LogRecorder errors(Logging::Logger::Error);
    runNewDesign(QStringLiteral("Create Design From Folder"), [&folder](QWizard* wizard) {
        retype(wizard->findChild<QLineEdit*>(QStringLiteral("sourceFolderEdit")), folder);
        QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
        QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
    });
    Interfaces::IDesign* beta = openDesignNamed(QStringLiteral("Beta"));
    QVERIFY(beta);
    QCOMPARE(beta->designFileCount(), 2);
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Beta.tvd.xml")));
    QVERIFY(!beta->isModified());
    QVERIFY2(errors.messages().isEmpty(), qPrintable(errors.messages().join('\n')));
    QCOMPARE(m_window->modeManager()->activeModeID(), kDesignsModeId);
}

void tst_WorkbenchDesigns::reopenedDesignIsNotModified()
{
    DesignManager* manager = DesignManager::instance();
    if (Interfaces::IDesign* alpha = openDesignNamed(QStringLiteral("Alpha"))) {
        QVERIFY(manager->closeOpenDesign(alpha->designId()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const QByteArray before = contents(m_alphaFile);
    Interfaces::IDesign* alpha = reopen(m_alphaFile);
    QVERIFY(alpha);
    QVERIFY(!alpha->isModified());
    // Shown and selected in its design widget, it stays as it was read.
    QTest::qWait(50);
    QVERIFY(!alpha->isModified());
    QCOMPARE(contents(m_alphaFile), before);
}

// The categories of the design's properties, by property name.
QMap<QString, QString> propertyCategories(const Interfaces::IDesign* design)
{
    QMap<QString, QString> categories;
    for (DesignProperty* property : design->designProperties())
        categories.insert(property->objectName(), property->getCategoryString(QStringLiteral("::"), -1));
    return categories;
}

void tst_WorkbenchDesigns::structureEditLeavesTheDesignAsItWas_data()
{
    QTest::addColumn<bool>("stepVersion");
    QTest::newRow("Save All Changes") << false;
    QTest::newRow("Save Changes, version stepped") << true;
}

// The structure of a design is edited in the structure manager, as the user
// does from the Tools menu (the open designs are closed first), saved as it
// is or with its version stepped; the design reopened afterwards is the
// design it was, in memory and on disk.
void tst_WorkbenchDesigns::structureEditLeavesTheDesignAsItWas()
{
    QFETCH(bool, stepVersion);
    Interfaces::IDesign* alpha = openDesignNamed(QStringLiteral("Alpha"));
    if (!alpha)
        alpha = reopen(m_alphaFile);
    QVERIFY(alpha);
    const QMap<QString, QString> categories = propertyCategories(alpha);
    QCOMPARE(categories.value(QStringLiteral("Maintainer")), QStringLiteral("Design Scope"));
    QCOMPARE(categories.value(QStringLiteral("Manage Structure Overview File")), QStringLiteral("Design Details"));
    const QString structure_id = alpha->designStructureID();
    const QByteArray before = contents(m_alphaFile);

    DesignStructure* structure = DesignStructureManager::instance()->designStructureWithID(structure_id);
    QVERIFY(structure);
    const int version = structure->versionNumber();
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Close);
    if (stepVersion)
        answers.answerButton(QMessageBox::Yes);
    bool edited = false;
    QTimer timer;
    timer.setInterval(20);
    connect(&timer, &QTimer::timeout, this, [&] {
        auto* window = qobject_cast<DesignStructureManagementWidget*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible())
            return;
        timer.stop();
        // The structure of the design, chosen in the list with the mouse.
        auto* list = window->findChild<CoreGui::ObserverWidget*>();
        QTreeView* tree = list->treeView();
        tree->expandAll();
        QModelIndex entry;
        for (const QModelIndex& index : tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole,
                                                             QStringLiteral("Default"), 1,
                                                             Qt::MatchExactly | Qt::MatchRecursive))
            entry = index;
        if (!entry.isValid()) {
            window->close();
            return;
        }
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, shownCenter(tree, entry));
        auto* description = window->findChild<QPlainTextEdit*>(QStringLiteral("txtDescription"));
        QTest::mouseClick(description->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
        QTest::keyClick(description, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(description, QStringLiteral(" Edited."));
        edited = window->currentStructure() && window->currentStructure()->isModified();
        // "Save All Changes" from the menu of all structures, or "Save Changes"
        // from that of the current one.
        auto* actions = window->findChild<QPushButton*>(stepVersion ? QStringLiteral("btnStructureActionsCurrent")
                                                                    : QStringLiteral("btnStructureActions"));
        const QString entry_text = stepVersion ? QStringLiteral("Save Changes") : QStringLiteral("Save All Changes");
        QTimer::singleShot(50, window, [actions, entry_text] {
            QMenu* menu = actions->menu();
            for (QAction* action : menu->actions()) {
                if (action->text() == entry_text)
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            }
        });
        QTest::mouseClick(actions, Qt::LeftButton);
        window->close();
    });
    timer.start();
    clickMenu({QStringLiteral("Tools"), QStringLiteral("Design Structure Manager")});
    timer.stop();
    QStringList asked{QStringLiteral("Close Open Designs?")};
    if (stepVersion)
        asked << QStringLiteral("Step Structure Version?");
    QCOMPARE(answers.askedTitles(), asked);
    QVERIFY(edited);
    QVERIFY(structure && !structure->isModified());
    QCOMPARE(structure->versionNumber(), version + (stepVersion ? 1 : 0));
    QVERIFY(structure->description().endsWith(QStringLiteral(" Edited.")));
    QVERIFY(!openDesignNamed(QStringLiteral("Alpha")));

    alpha = reopen(m_alphaFile);
    QVERIFY(alpha);
    QCOMPARE(propertyCategories(alpha), categories);
    QVERIFY(!alpha->isModified());
    QCOMPARE(contents(m_alphaFile), before);
    // The next save writes the categories back.
    QString error;
    QVERIFY2(alpha->saveDesign(&error), qPrintable(error));
    QVERIFY(contents(m_alphaFile).contains("Design Scope"));
    QVERIFY(contents(m_alphaFile).contains("Design Details"));
}

// Design > Properties: the description selected and deleted, the dialog
// closed and Ctrl+D pressed; the design file holds no description any more,
// also when it is read again.
void tst_WorkbenchDesigns::descriptionClearedInThePropertiesDialog()
{
    Interfaces::IDesign* alpha = alphaOpenAndSaved();
    QVERIFY(alpha);
    DesignManager::instance()->setActiveDesign(alpha->designId());
    alpha->setDesignDescription(QStringLiteral("Words to clear"));
    QString error;
    QVERIFY2(alpha->saveDesign(&error), qPrintable(error));
    QVERIFY(contents(m_alphaFile).contains("Words to clear"));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));

    bool cleared = false;
    QTimer timer;
    timer.setInterval(20);
    connect(&timer, &QTimer::timeout, this, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible() || !dialog->findChild<QPlainTextEdit*>(QStringLiteral("txtDescription")))
            return;
        timer.stop();
        auto* description = dialog->findChild<QPlainTextEdit*>(QStringLiteral("txtDescription"));
        QTest::mouseClick(description->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
        QTest::keyClick(description, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(description, Qt::Key_Delete);
        cleared = description->toPlainText().isEmpty();
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QTest::mouseClick(buttons->buttons().first(), Qt::LeftButton);
    });
    timer.start();
    clickMenu({QStringLiteral("Design (Alpha)"), QStringLiteral("Properties")});
    timer.stop();
    QVERIFY(cleared);
    QVERIFY(alpha->isModified());
    QVERIFY(contents(m_alphaFile).contains("Words to clear"));
    // (The offscreen platform gives the main window the focus back only when asked.)
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_window, Qt::Key_D,
                    Qt::ControlModifier);
    QVERIFY(!alpha->isModified());
    QVERIFY(!contents(m_alphaFile).contains("Words to clear"));

    QVERIFY(DesignManager::instance()->closeOpenDesign(alpha->designId()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    alpha = reopen(m_alphaFile);
    QVERIFY(alpha);
    QCOMPARE(alpha->designDescription(), QString());
}

// Design > Properties: vendor and library selected and deleted by keys; the
// design file is written without them at once, and the Open Designs tree
// shows the design ungrouped at once.
void tst_WorkbenchDesigns::vendorAndLibraryClearedInThePropertiesDialog()
{
    Interfaces::IDesign* alpha = alphaOpenAndSaved();
    QVERIFY(alpha);
    alpha->setDesignVendor(QStringLiteral("acme"));
    alpha->setDesignLibrary(QStringLiteral("cores"));
    QVERIFY(contents(m_alphaFile).contains("<spirit:vendor>acme</spirit:vendor>"));
    // Back as the other tests know it, also when a check fails.
    const auto restore = qScopeGuard([this] {
        if (Interfaces::IDesign* design = openDesignNamed(QStringLiteral("Alpha"))) {
            design->setDesignVendor(QStringLiteral("private"));
            design->setDesignLibrary(QStringLiteral("global"));
        }
    });
    // Opened under that vendor and library, as at the next start.
    QVERIFY(DesignManager::instance()->closeOpenDesign(alpha->designId()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    alpha = reopen(m_alphaFile);
    QVERIFY(alpha);
    DesignManager::instance()->setActiveDesign(alpha->designId());
    QCOMPARE(openDesignsGroups(alpha), (QStringList{"acme", "cores"}));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));

    QStringList shownAfterVendor;
    QTimer timer;
    timer.setInterval(20);
    connect(&timer, &QTimer::timeout, this, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible()
            || !dialog->findChild<QLineEdit*>(QStringLiteral("txtDesignVendor")))
            return;
        timer.stop();
        for (const char* name : {"txtDesignVendor", "txtDesignLibrary"}) {
            auto* edit = dialog->findChild<QLineEdit*>(QLatin1String(name));
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClick(edit, Qt::Key_Return);
            if (shownAfterVendor.isEmpty())
                shownAfterVendor = openDesignsGroups(alpha) << QStringLiteral("(after the vendor)");
        }
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QTest::mouseClick(buttons->buttons().first(), Qt::LeftButton);
    });
    timer.start();
    clickMenu({QStringLiteral("Design (Alpha)"), QStringLiteral("Properties")});
    timer.stop();
    QCOMPARE(shownAfterVendor, (QStringList{"cores", "(after the vendor)"}));
    QCOMPARE(alpha->designVendor(), QString());
    QCOMPARE(alpha->designLibrary(), QString());
    QVERIFY(!contents(m_alphaFile).contains("acme"));
    QVERIFY(!contents(m_alphaFile).contains("cores"));
    QCOMPARE(openDesignsGroups(alpha), QStringList());
}

// The shipped "Pipelined Firmware" template, opened as the Welcome page's
// Examples and Templates list opens it: the wizard's fields typed in and
// Finish clicked. The design file says what the workbench shows, and the
// design reads back the same.
void tst_WorkbenchDesigns::templateDesignIsWrittenAsTheWizardShowsIt()
{
    const QString archive = QStringLiteral(TRV_BINARY_DIR "/bin/config/examples/pipeline.zip");
    QVERIFY(QFileInfo::exists(archive));
    const QString target = m_session.filePath(QStringLiteral("templates/Pipe1"));
    QString nameShown;
    bool finished = false;
    ArchiveOpenWizard::setScript([&](ArchiveOpenWizard* wizard) {
        wizard->show();
        if (!QTest::qWaitForWindowExposed(wizard))
            return false;
        retype(wizard->findChild<QLineEdit*>(QStringLiteral("vendorEdit")), QStringLiteral("acme"));
        retype(wizard->findChild<QLineEdit*>(QStringLiteral("libraryEdit")), QStringLiteral("lib"));
        retype(wizard->findChild<QLineEdit*>(QStringLiteral("nameEdit")), QStringLiteral("   Pipe1"));
        retype(wizard->findChild<QLineEdit*>(QStringLiteral("versionEdit")), QStringLiteral("1.0"));
        retype(wizard->findChild<QLineEdit*>(QStringLiteral("workingFolderEdit")), target);
        nameShown = wizard->findChild<QLineEdit*>(QStringLiteral("nameEdit"))->text();
        QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
        QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
        finished = wizard->result() == QDialog::Accepted;
        return finished;
    });
    Interfaces::IDesign* design = DesignManager::instance()->addDesignFromFile(
        archive, QString(), AllDesignItems, Interfaces::IDesignParser::DefaultOpenOptions, nullptr, true);
    ArchiveOpenWizard::setScript(nullptr);
    QVERIFY(finished);
    // A name is typed without blanks, as in every other name field.
    QCOMPARE(nameShown, QStringLiteral("Pipe1"));
    QVERIFY(design);
    QCOMPARE(design->designId(QStringLiteral(".")), QStringLiteral("acme.lib.pipe1.1.000"));
    QCOMPARE(design->designName(), QStringLiteral("Pipe1"));
    QVERIFY(!design->isModified());
    const QString file = design->designFilePath();
    const QByteArray written = contents(file);
    for (const char* element : {"<spirit:vendor>acme</spirit:vendor>", "<spirit:library>lib</spirit:library>",
                                "<spirit:name>Pipe1</spirit:name>", "<spirit:version>1.000</spirit:version>"})
        QVERIFY2(written.contains(element), element);

    QVERIFY(DesignManager::instance()->closeOpenDesign(design->designId()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    design = reopen(file);
    QVERIFY(design);
    QCOMPARE(design->designId(QStringLiteral(".")), QStringLiteral("acme.lib.pipe1.1.000"));
    QVERIFY(DesignManager::instance()->closeOpenDesign(design->designId()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString tst_WorkbenchDesigns::gammaFromShell(ShellRun::Session* shell, const QString& session, bool kept)
{
    if (!shell->start({QStringLiteral("-session_path"), session}))
        return QString();
    shell->command("designs new Gamma");
    if (!shell->command("design save").startsWith(QLatin1String("Successfully saved")))
        return QString();
    const QString folder = shell->command("design get wfp");
    QFile source(folder + QStringLiteral("/src/top.vhd"));
    if (!QDir().mkpath(folder + QStringLiteral("/src")) || !source.open(QIODevice::WriteOnly))
        return QString();
    source.write("entity top is -- edited, not yet in any version\nend;\n");
    source.close();
    QFile note(folder + QStringLiteral("/notes.txt"));
    if (!note.open(QIODevice::WriteOnly))
        return QString();
    note.write("the user's own notes\n");
    note.close();
    if (!kept) {
        shell->command("design close");
        shell->endInput();
        if (shell->finish() != 0)
            return QString();
    }
    return folder;
}

QString tst_WorkbenchDesigns::breakLockAndOpen(ShellRun::Session* other, const QString& session,
                                               const QString& file)
{
    if (!Core::FileLocker(QStringLiteral("tvd.xml.lck")).unlockFile(file)
        || !other->start({QStringLiteral("-session_path"), session})
        || !other->command(("designs add " + file).toUtf8()).startsWith(QLatin1String("Successfully parsed")))
        return QString();
    return other->command("pid");
}

Interfaces::IDesign* tst_WorkbenchDesigns::finishWithPolicy(const QString& wizard, const QString& folder,
                                                           const QString& policy, QString* picked, bool populate)
{
    if (wizard == QLatin1String("template")) {
        ArchiveOpenWizard::setScript([&](ArchiveOpenWizard* shown) {
            shown->show();
            if (!QTest::qWaitForWindowExposed(shown))
                return false;
            retype(shown->findChild<QLineEdit*>(QStringLiteral("vendorEdit")), QStringLiteral("acme"));
            retype(shown->findChild<QLineEdit*>(QStringLiteral("libraryEdit")), QStringLiteral("lib"));
            retype(shown->findChild<QLineEdit*>(QStringLiteral("nameEdit")), QStringLiteral("Delta"));
            retype(shown->findChild<QLineEdit*>(QStringLiteral("versionEdit")), QStringLiteral("1.0"));
            retype(shown->findChild<QLineEdit*>(QStringLiteral("workingFolderEdit")), folder);
            auto* combo = shown->findChild<QComboBox*>(QStringLiteral("existingFolderCombo"));
            pick(combo, policy);
            *picked = combo->currentText();
            QTest::mouseClick(shown->button(QWizard::NextButton), Qt::LeftButton);
            QTest::mouseClick(shown->button(QWizard::FinishButton), Qt::LeftButton);
            return shown->result() == QDialog::Accepted;
        });
        Interfaces::IDesign* design = DesignManager::instance()->addDesignFromFile(
            QStringLiteral(TRV_BINARY_DIR "/bin/config/examples/pipeline.zip"), QString(), AllDesignItems,
            Interfaces::IDesignParser::DefaultOpenOptions, nullptr, true);
        ArchiveOpenWizard::setScript(nullptr);
        return design;
    }
    runNewDesign(QStringLiteral("Create Empty Design"), [&](QWizard* shown) {
        retype(shown->findChild<QLineEdit*>(QStringLiteral("nameEdit")), QStringLiteral("Delta"));
        retype(shown->findChild<QLineEdit*>(QStringLiteral("workingFolderPathEdit")), folder);
        auto* populating = shown->findChild<QCheckBox*>(QStringLiteral("populateWorkingFolderCheck"));
        if (populating->isChecked() != populate)
            QTest::mouseClick(populating, Qt::LeftButton, {}, QPoint(populating->height() / 2, populating->height() / 2));
        QCOMPARE(populating->isChecked(), populate);
        auto* combo = shown->findChild<QComboBox*>(QStringLiteral("resolutionCombo"));
        pick(combo, policy);
        // The page names what it found, as the user saw it.
        *picked = shown->findChild<QLabel*>(QStringLiteral("existingFolderLabel"))->text() + QLatin1Char(' ')
                  + combo->currentText();
        QTest::mouseClick(shown->button(QWizard::FinishButton), Qt::LeftButton);
        // A refused Finish leaves the page for the user, who cancels.
        if (shown->isVisible())
            shown->reject();
    });
    return openDesignNamed(QStringLiteral("Delta"));
}

void tst_WorkbenchDesigns::emptyFirstNeverDeletesAHeldDesign_data()
{
    QTest::addColumn<QString>("wizard");
    QTest::addColumn<bool>("heldByShell");
    QTest::addColumn<bool>("populate");
    for (const char* wizard : {"new design", "template"}) {
        QTest::addRow("%s wizard, Gamma open in a trvtclsh", wizard) << QString::fromLatin1(wizard) << true << false;
        QTest::addRow("%s wizard, Gamma open in this workbench", wizard)
            << QString::fromLatin1(wizard) << false << false;
    }
    QTest::newRow("new design wizard, populating, Gamma open in a trvtclsh") << "new design" << true << true;
    QTest::newRow("new design wizard, populating, Gamma open in this workbench") << "new design" << false << true;
}

// "Empty Directory First" for a typed folder that holds the design Gamma, its
// lock, an edited source and a note, while a program holds Gamma open: the
// folder is left whole, the user is told which design and who holds it, no
// design is made, and the holder still saves Gamma where it was.
void tst_WorkbenchDesigns::emptyFirstNeverDeletesAHeldDesign()
{
    QFETCH(QString, wizard);
    QFETCH(bool, heldByShell);
    QFETCH(bool, populate);
    TestSupport::TemporaryFolder shellSession;
    ShellRun::Session shell;
    const QString folder = gammaFromShell(&shell, shellSession.path(), heldByShell);
    QVERIFY2(!folder.isEmpty(), qPrintable(shell.output()));
    const QString gamma_file = folder + QStringLiteral("/Gamma.tvd.xml");
    const QString shell_pid = heldByShell ? shell.command("pid") : QString();
    Interfaces::IDesign* gamma = heldByShell ? nullptr : reopen(gamma_file);
    QVERIFY(heldByShell || gamma);
    const QStringList before = TestSupport::treeListing(folder);
    QVERIFY(before.filter(QRegularExpression(QStringLiteral("^Gamma\\.tvd\\.xml\\.lck "))).size() == 1);
    QVERIFY(before.filter(QStringLiteral("notes.txt")).size() == 1);

    TestSupport::ScriptedAnswers answers;
    QString picked;
    QVERIFY(!finishWithPolicy(wizard, folder, QStringLiteral("Empty Directory First"), &picked, populate));
    QVERIFY2(picked.endsWith(QStringLiteral("Empty Directory First")), qPrintable(picked));
    if (wizard == QLatin1String("new design"))
        QVERIFY2(picked.startsWith(QStringLiteral("Existing design(s) found in target path:")), qPrintable(picked));
    QCOMPARE(TestSupport::treeListing(folder), before);
    QVERIFY2(answers.askedTitles().contains(QStringLiteral("Folder Not Emptied")),
             qPrintable(answers.askedTitles().join(", ")));
    const QString said = answers.records().at(answers.askedTitles().indexOf("Folder Not Emptied")).question.text;
    QVERIFY2(said.contains(QDir::toNativeSeparators(gamma_file)) && said.contains(QStringLiteral("\"Gamma\"")),
             qPrintable(said));
    if (heldByShell)
        QVERIFY2(said.contains(QStringLiteral("another program holds"))
                     && said.contains(QStringLiteral("Process id: ") + shell_pid),
                 qPrintable(said));
    else
        QVERIFY2(said.contains(QStringLiteral("open in this program")), qPrintable(said));
    QVERIFY(!openDesignNamed(QStringLiteral("Delta")));
    if (wizard == QLatin1String("new design")) {
        // Finish made nothing, and says why.
        const int failed = answers.askedTitles().indexOf(QStringLiteral("Design Creation Failed"));
        QVERIFY(failed >= 0);
        const QString why = answers.records().at(failed).question.informativeText;
        QVERIFY2(why.contains(QStringLiteral("the design was not created"))
                     && why.contains(QStringLiteral("Gamma.tvd.xml is the design file of the design \"Gamma\"")),
                 qPrintable(why));
    }

    // The holder goes on with Gamma where it is.
    if (heldByShell) {
        QVERIFY(shell.command("design save").startsWith(QLatin1String("Successfully saved")));
        shell.command("design close");
        shell.endInput();
        QCOMPARE(shell.finish(), 0);
    } else {
        QCOMPARE(openDesignNamed(QStringLiteral("Gamma")), gamma);
        QString error;
        gamma->setModificationState(true);
        QVERIFY2(gamma->saveDesign(&error), qPrintable(error));
        QVERIFY(DesignManager::instance()->closeOpenDesign(gamma->designId()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QVERIFY(QFileInfo::exists(gamma_file));
}

void tst_WorkbenchDesigns::mergeNeverTouchesAHeldDesign_data()
{
    QTest::addColumn<QString>("policy");
    QTest::newRow("Automatic Merge, Gamma open in a trvtclsh") << QStringLiteral("Automatic Merge");
    QTest::newRow("Manual Merge, Gamma open in a trvtclsh") << QStringLiteral("Manual Merge");
}

// A merge with the design Gamma, which a trvtclsh holds open in the typed
// folder: the merged design would be saved over Gamma's file, so no merge is
// made and nothing there changes, even for a user who answers Yes to whatever
// is asked; the user is told which design and who holds it, no design is
// made, no dialog waits for a user, and the shell still saves Gamma.
void tst_WorkbenchDesigns::mergeNeverTouchesAHeldDesign()
{
    QFETCH(QString, policy);
    TestSupport::TemporaryFolder shellSession;
    ShellRun::Session shell;
    const QString folder = gammaFromShell(&shell, shellSession.path(), true);
    QVERIFY2(!folder.isEmpty(), qPrintable(shell.output()));
    const QString gamma_file = folder + QStringLiteral("/Gamma.tvd.xml");
    const QString shell_pid = shell.command("pid");
    const QStringList before = TestSupport::treeListing(folder);
    QVERIFY(before.filter(QRegularExpression(QStringLiteral("^Gamma\\.tvd\\.xml\\.lck "))).size() == 1);

    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Yes);
    QString picked;
    Interfaces::IDesign* made = nullptr;
    const auto closeMade = qScopeGuard([] {
        if (Interfaces::IDesign* delta = openDesignNamed(QStringLiteral("Delta")))
            DesignManager::instance()->closeOpenDesign(delta->designId());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    const bool merge_dialog_shown = TestSupport::whenModal<DesignMergeWidget>(
        this, [](DesignMergeWidget*) {},
        [&] { made = finishWithPolicy(QStringLiteral("new design"), folder, policy, &picked); });
    QVERIFY2(picked.endsWith(policy), qPrintable(picked));
    QCOMPARE(TestSupport::treeListing(folder), before);
    QVERIFY(!made);
    QVERIFY(!merge_dialog_shown);
    // Nothing was asked that takes an answer (breaking Gamma's lock among them).
    QVERIFY2(answers.pendingAnswers() == 1, qPrintable(answers.askedTitles().join(", ")));
    const int refused = answers.askedTitles().indexOf(QStringLiteral("Designs Not Merged"));
    QVERIFY2(refused >= 0, qPrintable(answers.askedTitles().join(", ")));
    const QString said = answers.records().at(refused).question.text;
    QVERIFY2(said.contains(QDir::toNativeSeparators(gamma_file) + QStringLiteral(" is the design file of the design "
                                                                                 "\"Gamma\", which another program "
                                                                                 "holds"))
                 && said.contains(QStringLiteral("Process id: ") + shell_pid),
             qPrintable(said));
    const int failed = answers.askedTitles().indexOf(QStringLiteral("Design Creation Failed"));
    QVERIFY2(failed >= 0, qPrintable(answers.askedTitles().join(", ")));
    const QString why = answers.records().at(failed).question.informativeText;
    QVERIFY2(why.contains(QStringLiteral("the design was not created")) && why.contains(QStringLiteral("\"Gamma\"")),
             qPrintable(why));

    // The holder goes on with Gamma where it is.
    QVERIFY(shell.command("design set description {kept by the shell}").startsWith(QLatin1String("Successfully")));
    QVERIFY(shell.command("design save").startsWith(QLatin1String("Successfully saved")));
    QVERIFY(TestSupport::readFile(gamma_file).contains("kept by the shell"));
    shell.command("design close");
    shell.endInput();
    QCOMPARE(shell.finish(), 0);
}

void tst_WorkbenchDesigns::emptyFirstNamesTheDesignFilesThatGo_data()
{
    QTest::addColumn<QString>("wizard");
    QTest::addColumn<bool>("agreed");
    QTest::newRow("new design wizard, emptied") << QStringLiteral("new design") << true;
    QTest::newRow("new design wizard, kept") << QStringLiteral("new design") << false;
    QTest::newRow("template wizard, emptied") << QStringLiteral("template") << true;
}

// A folder whose design nobody holds is emptied only once the user has seen
// which design files go; declined, it stays whole and nothing is made.
void tst_WorkbenchDesigns::emptyFirstNamesTheDesignFilesThatGo()
{
    QFETCH(QString, wizard);
    QFETCH(bool, agreed);
    TestSupport::TemporaryFolder shellSession;
    ShellRun::Session shell;
    const QString folder = gammaFromShell(&shell, shellSession.path(), false);
    QVERIFY2(!folder.isEmpty(), qPrintable(shell.output()));
    const QStringList before = TestSupport::treeListing(folder);

    TestSupport::ScriptedAnswers answers;
    answers.answerButton(agreed ? QMessageBox::Yes : QMessageBox::No);
    QString picked;
    Interfaces::IDesign* made = finishWithPolicy(wizard, folder, QStringLiteral("Empty Directory First"), &picked);
    QVERIFY2(picked.endsWith(QStringLiteral("Empty Directory First")), qPrintable(picked));
    QVERIFY2(answers.askedTitles().value(0) == QStringLiteral("Delete Design Files?"),
             qPrintable(answers.askedTitles().join(", ")));
    const QString asked = answers.records().first().question.text;
    QVERIFY2(asked.contains(QDir::toNativeSeparators(folder + QStringLiteral("/Gamma.tvd.xml"))), qPrintable(asked));
    if (!agreed) {
        QVERIFY(!made);
        QCOMPARE(TestSupport::treeListing(folder), before);
        return;
    }
    QVERIFY(made);
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Gamma.tvd.xml")));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/notes.txt")));
    QVERIFY(Core::FileUtils::isSameFile(QFileInfo(made->designFilePath()).absolutePath(), folder));
    QVERIFY(DesignManager::instance()->closeOpenDesign(made->designId()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_WorkbenchDesigns::emptyFirstAsksForTheUsersOwnFiles_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<bool>("agreed");
    for (const char* road : {"new design", "archive import"}) {
        QTest::addRow("%s, yes", road) << QString::fromLatin1(road) << true;
        QTest::addRow("%s, no", road) << QString::fromLatin1(road) << false;
    }
}

// "Empty Directory First" for a folder that holds only the user's own files,
// ext2 with notes.txt and mine/m.txt, through the new design page and through
// Import Design Archive as the user drives them: before anything goes the
// user is told how many files go and which is the first. No keeps every file
// and makes no design; Yes makes the design there, and the log names what
// went.
void tst_WorkbenchDesigns::emptyFirstAsksForTheUsersOwnFiles()
{
    QFETCH(QString, road);
    QFETCH(bool, agreed);
    TestSupport::TemporaryFolder files;
    const QString ext2 = files.filePath(QStringLiteral("ext2"));
    files.writeFile(QStringLiteral("ext2/notes.txt"), "notes kept in ext2\n");
    files.writeFile(QStringLiteral("ext2/mine/m.txt"), "mine\n");
    const QStringList before = TestSupport::treeListing(ext2);
    const bool archive = road == QLatin1String("archive import");

    TestSupport::ScriptedAnswers answers;
    if (archive) {
        // An archive of the design Gamma, as a trvtclsh saved it.
        TestSupport::TemporaryFolder shellSession;
        ShellRun::Session shell;
        const QString gamma = gammaFromShell(&shell, shellSession.path(), false);
        QVERIFY2(!gamma.isEmpty(), qPrintable(shell.output()));
        Zipper zipper;
        QVERIFY(zipper.zipFolder(gamma + QStringLiteral("/*"), files.filePath(QStringLiteral("gamma.7z"))));
        answers.answerText(files.filePath(QStringLiteral("gamma.7z")));
    }
    answers.answerButton(agreed ? QMessageBox::Yes : QMessageBox::No);
    TestSupport::LogRecorder log;
    Interfaces::IDesign* made = nullptr;
    if (archive) {
        QString picked;
        ArchiveOpenWizard::setScript([&](ArchiveOpenWizard* shown) {
            shown->show();
            if (!QTest::qWaitForWindowExposed(shown))
                return false;
            retype(shown->findChild<QLineEdit*>(QStringLiteral("workingFolderEdit")), ext2);
            auto* combo = shown->findChild<QComboBox*>(QStringLiteral("existingFolderCombo"));
            pick(combo, QStringLiteral("Empty Directory First"));
            picked = combo->currentText();
            QTest::mouseClick(shown->button(QWizard::NextButton), Qt::LeftButton);
            QTest::mouseClick(shown->button(QWizard::FinishButton), Qt::LeftButton);
            return shown->result() == QDialog::Accepted;
        });
        const auto noScript = qScopeGuard([] { ArchiveOpenWizard::setScript(nullptr); });
        AddDesignDialog* dialog = chooseNewDesignOption(QStringLiteral("Import Design Archive"));
        QVERIFY(dialog);
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        QCOMPARE(picked, QStringLiteral("Empty Directory First"));
        made = openDesignNamed(QStringLiteral("Gamma"));
    } else {
        QString picked;
        made = finishWithPolicy(QStringLiteral("new design"), ext2, QStringLiteral("Empty Directory First"), &picked);
        QCOMPARE(picked, QStringLiteral("Existing target path is not empty: Empty Directory First"));
    }
    const auto closeMade = qScopeGuard([made] {
        if (made)
            DesignManager::instance()->closeOpenDesign(made->designId());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });

    const int asked = answers.askedTitles().indexOf(QStringLiteral("Delete Files?"));
    QVERIFY2(asked >= 0, qPrintable(answers.askedTitles().join(", ")));
    const QString text = answers.records().at(asked).question.text;
    QVERIFY2(text.contains(QStringLiteral("2 files, the first of them ")
                           + QDir::toNativeSeparators(ext2 + QStringLiteral("/mine/m.txt"))),
             qPrintable(text));
    if (!agreed) {
        QVERIFY(!made);
        QCOMPARE(TestSupport::treeListing(ext2), before);
        QVERIFY2(log.contains(QStringLiteral("nothing in it was deleted: you kept its 2 files")),
                 qPrintable(log.messages().join('\n')));
        return;
    }
    QVERIFY2(made, qPrintable(log.messages().join('\n')));
    QVERIFY(Core::FileUtils::isSameFile(QFileInfo(made->designFilePath()).absolutePath(), ext2));
    // Gamma's archive brings a notes.txt of its own.
    QVERIFY(TestSupport::readFile(ext2 + QStringLiteral("/notes.txt")) != "notes kept in ext2\n");
    QVERIFY(!QFileInfo::exists(ext2 + QStringLiteral("/mine")));
    const QStringList went = log.messages().filter(QStringLiteral("Emptied the folder ") + QDir::toNativeSeparators(ext2));
    QCOMPARE(went.size(), 1);
    for (const char* file : {"/notes.txt", "/mine/m.txt"})
        QVERIFY2(went.first().contains(QDir::toNativeSeparators(ext2 + QLatin1String(file))), qPrintable(went.first()));
}

void tst_WorkbenchDesigns::renameByKeyChangesTheDesign_data()
{
    QTest::addColumn<bool>("saveAtOnce");
    QTest::addColumn<bool>("changedBefore"); // an unsaved change waits when F2 is pressed
    QTest::addColumn<int>("answer"); // to the question that change brings
    QTest::newRow("default settings") << true << false << int(QMessageBox::NoButton);
    QTest::newRow("saving on added files off") << false << false << int(QMessageBox::NoButton);
    QTest::newRow("an unsaved change, saved with the rename") << false << true << int(QMessageBox::Save);
    QTest::newRow("an unsaved change, rename cancelled") << false << true << int(QMessageBox::Cancel);
}

// F2 on a file of the design renames it on disk and in the design, and the
// design file names the new file at once whatever the settings say, so that
// Design > Close > Discard afterwards leaves design file and disk agreeing;
// the recent files follow. A change made before the rename is saved with it
// only when the user says so; otherwise nothing is renamed.
void tst_WorkbenchDesigns::renameByKeyChangesTheDesign()
{
    QFETCH(bool, saveAtOnce);
    QFETCH(bool, changedBefore);
    QFETCH(int, answer);
    setSavingOnAddedFiles(saveAtOnce);
    Interfaces::IDesign* alpha = alphaOpenAndSaved();
    QVERIFY(alpha);
    const QString folder = alpha->workingFolderPath() + QStringLiteral("/src");
    const QString before = QDir::toNativeSeparators(folder + QStringLiteral("/b.vhd"));
    const QString after = QDir::toNativeSeparators(folder + QStringLiteral("/c.vhd"));
    QTreeView* tree = showSavedWithNewFile(alpha, before, {after});
    QVERIFY(tree);
    QVERIFY(listsFile(m_alphaFile, QStringLiteral("b.vhd")));
    EditorManager::instance()->addRecentFile(before);
    if (changedBefore)
        alpha->setDesignDescription(QStringLiteral("changed before the rename"));
    QCOMPARE(alpha->isModified(), changedBefore);

    const QModelIndex row = rowShowing(tree, QStringLiteral("b.vhd"));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, shownCenter(tree, row));
    QTRY_COMPARE(QApplication::focusWidget(), tree);
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerText(QStringLiteral("c.vhd"));
        if (changedBefore)
            answers.answerButton(QMessageBox::StandardButton(answer));
        QTest::keyClick(tree, Qt::Key_F2);
        QStringList asked{QStringLiteral("Rename File:")};
        if (changedBefore)
            asked << QStringLiteral("Rename File And Save Design?");
        QCOMPARE(answers.askedTitles().join(QLatin1Char('|')), asked.join(QLatin1Char('|')));
    }
    if (answer == QMessageBox::Cancel) {
        QVERIFY(QFileInfo::exists(before));
        QVERIFY(!QFileInfo::exists(after));
        QVERIFY(alpha->hasFileAtPath(before, Qt::CaseSensitive));
        QVERIFY(alpha->isModified());
        QVERIFY(listsFile(m_alphaFile, QStringLiteral("b.vhd")));
        QVERIFY(!contents(m_alphaFile).contains("changed before the rename"));
        return;
    }
    QVERIFY(QFileInfo::exists(after));
    QVERIFY(!QFileInfo::exists(before));
    QVERIFY(alpha->hasFileAtPath(after, Qt::CaseSensitive));
    QVERIFY(listsFile(m_alphaFile, QStringLiteral("c.vhd")));
    QVERIFY(!listsFile(m_alphaFile, QStringLiteral("b.vhd")));
    QVERIFY(!alpha->isModified());
    QCOMPARE(contents(m_alphaFile).contains("changed before the rename"), changedBefore);
    const QStringList recent = EditorManager::instance()->recentFilePaths();
    QVERIFY2(recent.contains(after) && !recent.contains(before), qPrintable(recent.join('\n')));

    // A change after the rename, dropped at the close: the design file still
    // names the renamed file, as the disk has it, and nothing missing.
    discardedCloseAgreesWithTheDisk(before, after);
    QVERIFY(listsFile(m_alphaFile, QStringLiteral("c.vhd")));
    QVERIFY(!listsFile(m_alphaFile, QStringLiteral("b.vhd")));
}

void tst_WorkbenchDesigns::moveToWorkingFolderChangesTheDesign_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("from"); // where the file lies: outside the working folder or misplaced in it
    QTest::addColumn<bool>("saveAtOnce");
    QTest::addColumn<bool>("changedBefore"); // an unsaved change waits when the command is chosen
    QTest::addColumn<int>("answer"); // to the question that change brings
    const QString move = QStringLiteral("Move To Working Folder");
    const QString relocate = QStringLiteral("Relocate In Working Folder");
    const QString outside = QStringLiteral("outside");
    const QString misplaced = QStringLiteral("misplaced");
    QTest::newRow("move, saving on added files off") << move << outside << false << false << int(QMessageBox::NoButton);
    QTest::newRow("relocate, saving on added files off")
        << relocate << misplaced << false << false << int(QMessageBox::NoButton);
    QTest::newRow("move, default settings, an unsaved change")
        << move << outside << true << true << int(QMessageBox::NoButton);
    QTest::newRow("move, an unsaved change, saved with the move")
        << move << outside << false << true << int(QMessageBox::Save);
    QTest::newRow("relocate, an unsaved change, cancelled")
        << relocate << misplaced << false << true << int(QMessageBox::Cancel);
}

// Moving a file of the design into its place in the working folder (from
// outside it, or from elsewhere inside it) moves it on disk at once; the
// design file follows at once, so that Design > Close > Discard afterwards
// leaves design file and disk agreeing. A change made before is saved with
// it only when the user says so; otherwise nothing is moved.
void tst_WorkbenchDesigns::moveToWorkingFolderChangesTheDesign()
{
    QFETCH(QString, command);
    QFETCH(QString, from);
    QFETCH(bool, saveAtOnce);
    QFETCH(bool, changedBefore);
    QFETCH(int, answer);
    setSavingOnAddedFiles(saveAtOnce);
    Interfaces::IDesign* alpha = alphaOpenAndSaved();
    QVERIFY(alpha);
    const QString outside = QDir::toNativeSeparators(m_session.filePath(QStringLiteral("outside/m.vhd")));
    const QString misplaced = QDir::toNativeSeparators(alpha->workingFolderPath() + QStringLiteral("/misc/m.vhd"));
    const QString before = from == QLatin1String("outside") ? outside : misplaced;
    const QString after = QDir::toNativeSeparators(alpha->workingFolderPath() + QStringLiteral("/src/m.vhd"));
    QTreeView* tree = showSavedWithNewFile(alpha, before, {outside, misplaced, after});
    QVERIFY(tree);
    QVERIFY(namesPath(m_alphaFile, before));
    // A file of the user's stands at the target: a cancelled move asks
    // nothing about it and leaves it.
    if (answer == QMessageBox::Cancel)
        m_session.writeFile(QDir(m_session.path()).relativeFilePath(after), "the user's");
    if (changedBefore)
        alpha->setDesignDescription(QStringLiteral("changed before the move"));
    QCOMPARE(alpha->isModified(), changedBefore);

    const QModelIndex row = rowShowing(tree, QStringLiteral("m.vhd"));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, shownCenter(tree, row));
    QTRY_COMPARE(QApplication::focusWidget(), tree);
    const bool asked = changedBefore && !saveAtOnce;
    {
        TestSupport::ScriptedAnswers answers;
        if (asked)
            answers.answerButton(QMessageBox::StandardButton(answer));
        QVERIFY(chooseFromContextMenu(tree, row, command));
        const QString title = command.section(QLatin1Char(' '), 0, 0) + QStringLiteral(" File And Save Design?");
        QCOMPARE(answers.askedTitles(), asked ? QStringList{title} : QStringList());
    }
    if (answer == QMessageBox::Cancel) {
        QVERIFY(QFileInfo::exists(before));
        QCOMPARE(contents(after), QByteArray("the user's"));
        QVERIFY(alpha->hasFileAtPath(before, Qt::CaseSensitive));
        QVERIFY(alpha->isModified());
        QVERIFY(namesPath(m_alphaFile, before));
        QVERIFY(!contents(m_alphaFile).contains("changed before the move"));
        return;
    }
    QVERIFY(QFileInfo::exists(after));
    QVERIFY(!QFileInfo::exists(before));
    QVERIFY(alpha->hasFileAtPath(after, Qt::CaseSensitive));

    // A change after the move, dropped at the close: the design file names
    // the moved file, as the disk has it.
    discardedCloseAgreesWithTheDisk(before, after);
    QCOMPARE(contents(m_alphaFile).contains("changed before the move"), changedBefore);
}

void tst_WorkbenchDesigns::dropOntoANodeChangesTheDesign_data()
{
    QTest::addColumn<bool>("saveAtOnce");
    QTest::addColumn<bool>("changedBefore"); // an unsaved change waits when the file is dropped
    QTest::addColumn<int>("answer"); // to the question that change brings
    QTest::newRow("saving on added files off") << false << false << int(QMessageBox::NoButton);
    QTest::newRow("default settings, an unsaved change") << true << true << int(QMessageBox::NoButton);
    QTest::newRow("an unsaved change, saved with the move") << false << true << int(QMessageBox::Save);
    QTest::newRow("an unsaved change, cancelled") << false << true << int(QMessageBox::Cancel);
}

// A design file dragged onto another node, with its file moved as well,
// moves on disk at once; the design file follows at once, so that Design >
// Close > Discard afterwards leaves design file and disk agreeing. A change
// made before is saved with it only when the user says so; otherwise the
// drop changes nothing.
void tst_WorkbenchDesigns::dropOntoANodeChangesTheDesign()
{
    QFETCH(bool, saveAtOnce);
    QFETCH(bool, changedBefore);
    QFETCH(int, answer);
    setSavingOnAddedFiles(saveAtOnce);
    Interfaces::IDesign* alpha = alphaOpenAndSaved();
    QVERIFY(alpha);
    const QString before = QDir::toNativeSeparators(alpha->workingFolderPath() + QStringLiteral("/src/d.vhd"));
    const QString after = QDir::toNativeSeparators(alpha->workingFolderPath() + QStringLiteral("/doc/d.vhd"));
    // The view shows a node once it holds a file.
    const QString notes = QDir::toNativeSeparators(alpha->workingFolderPath() + QStringLiteral("/doc/notes.txt"));
    if (!alpha->hasFileAtPath(notes)) {
        m_session.writeFile(QDir(m_session.path()).relativeFilePath(notes), "notes\n");
        QVERIFY(alpha->addDesignFile(notes));
    }
    QTreeView* tree = showSavedWithNewFile(alpha, before, {after});
    QVERIFY(tree);
    QVERIFY(namesPath(m_alphaFile, before));
    if (changedBefore)
        alpha->setDesignDescription(QStringLiteral("changed before the drop"));
    QCOMPARE(alpha->isModified(), changedBefore);

    const QModelIndex file = rowShowing(tree, QStringLiteral("d.vhd"));
    const QModelIndex node = rowShowing(tree, QStringLiteral("Documentation"));
    QVERIFY(file.isValid() && node.isValid());
    const bool asked = changedBefore && !saveAtOnce;
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::Yes);
        if (asked)
            answers.answerButton(QMessageBox::StandardButton(answer));
        const QString failed
            = dragRowOnto(tree, file, node, alpha->hasFileAtPath(before, Qt::CaseSensitive));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QStringList titles{QStringLiteral("Move Physical File(s) As Well?")};
        if (asked)
            titles.append(QStringLiteral("Move File And Save Design?"));
        QCOMPARE(answers.askedTitles(), titles);
        if (asked)
            QVERIFY2(answers.records().last().question.informativeText.startsWith(
                         QStringLiteral("Moving \"d.vhd\" to the working folder path of node \"Documentation\" moves "
                                       "the file")),
                     qPrintable(answers.records().last().question.informativeText));
    }
    DesignFile* item = alpha->hasFileAtPath(answer == QMessageBox::Cancel ? before : after, Qt::CaseSensitive);
    QVERIFY(item);
    if (answer == QMessageBox::Cancel) {
        QVERIFY(QFileInfo::exists(before));
        QVERIFY(!QFileInfo::exists(after));
        QCOMPARE(item->parent()->objectName(), QStringLiteral("Sources"));
        QVERIFY(namesPath(m_alphaFile, before));
        QVERIFY(!contents(m_alphaFile).contains("changed before the drop"));
        return;
    }
    QCOMPARE(item->parent()->objectName(), QStringLiteral("Documentation"));
    QVERIFY(QFileInfo::exists(after));
    QVERIFY(!QFileInfo::exists(before));

    // A change after the drop, dropped at the close: the design file names
    // the moved file, as the disk has it.
    discardedCloseAgreesWithTheDisk(before, after);
    QCOMPARE(contents(m_alphaFile).contains("changed before the drop"), changedBefore);
}

void tst_WorkbenchDesigns::deleteFromTheComputerChangesTheDesign_data()
{
    QTest::addColumn<bool>("saveAtOnce");
    QTest::addColumn<bool>("changedBefore"); // an unsaved change waits when Delete is chosen
    QTest::addColumn<int>("answer"); // to the question that change brings
    QTest::newRow("default settings") << true << false << int(QMessageBox::NoButton);
    QTest::newRow("saving on added files off") << false << false << int(QMessageBox::NoButton);
    QTest::newRow("an unsaved change, saved with the delete") << false << true << int(QMessageBox::Save);
    QTest::newRow("an unsaved change, delete cancelled") << false << true << int(QMessageBox::Cancel);
}

// Delete on a file of the design, answered " Delete From This Computer ",
// takes the file off the disk and the design, and the design file stops
// naming it at once, so that Design > Close > Discard afterwards leaves
// design file and disk agreeing and the design read again misses nothing. A
// change made before is saved with it only when the user says so; otherwise
// nothing is deleted.
void tst_WorkbenchDesigns::deleteFromTheComputerChangesTheDesign()
{
    QFETCH(bool, saveAtOnce);
    QFETCH(bool, changedBefore);
    QFETCH(int, answer);
    setSavingOnAddedFiles(saveAtOnce);
    Interfaces::IDesign* alpha = alphaOpenAndSaved();
    QVERIFY(alpha);
    const QString folder = alpha->workingFolderPath() + QStringLiteral("/src");
    const QString doomed = QDir::toNativeSeparators(folder + QStringLiteral("/e.vhd"));
    // A file of the user's beside it, no file of the design, stays.
    const QString beside = m_session.writeFile(QDir(m_session.path()).relativeFilePath(folder + "/e.txt"), "mine\n");
    QTreeView* tree = showSavedWithNewFile(alpha, doomed, {});
    QVERIFY(tree);
    QVERIFY(namesPath(m_alphaFile, doomed));
    if (changedBefore)
        alpha->setDesignDescription(QStringLiteral("changed before the delete"));
    QCOMPARE(alpha->isModified(), changedBefore);

    const QModelIndex row = rowShowing(tree, QStringLiteral("e.vhd"));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, shownCenter(tree, row));
    QTRY_COMPARE(QApplication::focusWidget(), tree);
    const bool asked = changedBefore && !saveAtOnce;
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerCustomButton(0); // " Delete From This Computer "
        if (asked)
            answers.answerButton(QMessageBox::StandardButton(answer));
        QVERIFY(chooseFromContextMenu(tree, row, QStringLiteral("Delete")));
        QStringList titles{QStringLiteral("Confirm Removal Of Item")};
        if (asked)
            titles << QStringLiteral("Delete File And Save Design?");
        QCOMPARE(answers.askedTitles(), titles);
        if (asked)
            QVERIFY2(answers.records().last().question.informativeText.contains(
                         QStringLiteral("its design file no longer names the file")),
                     qPrintable(answers.records().last().question.informativeText));
    }
    QCOMPARE(contents(beside), QByteArray("mine\n"));
    if (answer == QMessageBox::Cancel) {
        QVERIFY(QFileInfo::exists(doomed));
        QVERIFY(alpha->hasFileAtPath(doomed, Qt::CaseSensitive));
        QVERIFY(alpha->isModified());
        QVERIFY(namesPath(m_alphaFile, doomed));
        QVERIFY(!contents(m_alphaFile).contains("changed before the delete"));
        return;
    }
    QVERIFY(!QFileInfo::exists(doomed));
    QVERIFY(!alpha->hasFileAtPath(doomed, Qt::CaseInsensitive));
    QVERIFY(!namesPath(m_alphaFile, doomed));
    QVERIFY(!alpha->isModified());
    QCOMPARE(contents(m_alphaFile).contains("changed before the delete"), changedBefore);

    // A change after the delete, dropped at the close: the design file no
    // longer names the deleted file, and the design read again misses none.
    discardedCloseAgreesWithTheDisk(doomed, QString());
}

void tst_WorkbenchDesigns::localizationChangesTheDesign_data()
{
    QTest::addColumn<bool>("folder"); // a linked folder rather than a linked file
    QTest::addColumn<bool>("move");   // "Move All" chosen in the list's context menu
    QTest::addColumn<bool>("saveAtOnce");
    QTest::newRow("a linked file, copied") << false << false << false;
    QTest::newRow("a linked folder, copied") << true << false << false;
    QTest::newRow("a linked file, copied, saving on added files") << false << false << true;
    QTest::newRow("a linked file, moved") << false << true << false;
    QTest::newRow("a linked folder, moved") << true << true << false;
}

// Design > Localize Design in its working folder with "New Paths" brings a
// linked file (pool/c.vhd) or folder (lib) into the working folder and
// points the item at the copy: the design file has to name the copy, or
// the user edits the copy while the design builds from the original. A copy
// marks the design modified, so that Close asks (or it is saved at once when
// the settings save on added files); a move, which takes the original off
// the disk, saves the design at once as the items view's moves do.
void tst_WorkbenchDesigns::localizationChangesTheDesign()
{
    QFETCH(bool, folder);
    QFETCH(bool, move);
    QFETCH(bool, saveAtOnce);
    setSavingOnAddedFiles(saveAtOnce);
    Interfaces::IDesign* alpha = alphaOpenAndSaved();
    QVERIFY(alpha);
    DesignManager::instance()->setActiveDesign(alpha->designId());
    // Names of their own in each row: what earlier rows brought into the
    // working folder stays there.
    static int row = 0;
    ++row;
    const QString file_name = QStringLiteral("c%1.vhd").arg(row);
    const QString folder_name = QStringLiteral("lib%1").arg(row);
    const QString pooled = QDir::toNativeSeparators(
        m_session.writeFile(QStringLiteral("pool/") + file_name, "entity c is end;\n"));
    const QString library = QDir::toNativeSeparators(QFileInfo(pooled).path() + QLatin1Char('/') + folder_name);
    m_session.writeFile(QStringLiteral("pool/%1/x.txt").arg(folder_name), "the library's own\n");
    const QString original = folder ? library : pooled;
    if (folder)
        QVERIFY(alpha->addDesignFolder(library));
    else
        QVERIFY(alpha->addDesignFile(pooled));
    QString error;
    QVERIFY2(alpha->saveDesign(&error), qPrintable(error));
    const auto item = [&]() -> AbstractDesignLinkedItem* {
        for (DesignFolder* f : alpha->designFolders()) {
            if (f->fileName() == folder_name)
                return f;
        }
        for (DesignFile* f : alpha->designFiles(QString(), false, true)) {
            if (f->fileName() == file_name)
                return f;
        }
        return nullptr;
    };
    QVERIFY(item());

    clickMenu({QStringLiteral("Design (Alpha)"), QStringLiteral("Localize Design")});
    QPointer<DesignLocalizationWidget> dialog;
    QTRY_VERIFY((dialog = shownWindow<DesignLocalizationWidget>()));
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("btnRefresh")), Qt::LeftButton);
    CoreGui::TreeNode* list = folder ? dialog->foldersList() : dialog->filesList();
    QCOMPARE(list->subjectCount(), 1);
    QCOMPARE(dialog->filesList()->subjectCount() + dialog->foldersList()->subjectCount(), 1);
    if (move) {
        auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("tabWidgetItemLists"));
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(folder ? 1 : 0).center());
        QTableView* table = dialog->findChild<CoreGui::ObserverWidget*>(folder ? QStringLiteral("foldersView")
                                                                              : QStringLiteral("filesView"))
                                ->tableView();
        QVERIFY(table && table->isVisible());
        PopupWatch popups(QStringLiteral("Move All"));
        const QPoint at = shownCenter(table, table->model()->index(0, 0));
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
        QApplication::sendEvent(table->viewport(), &event);
        QTRY_COMPARE(popups.menus.size(), 1);
        QVERIFY2(popups.menus.first().contains(QStringLiteral("Move All")),
                 qPrintable(popups.menus.first().join(QStringLiteral(", "))));
    }
    {
        TestSupport::ScriptedAnswers answers;
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        QCOMPARE(answers.askedTitles(), QStringList());
    }
    QTRY_VERIFY(!dialog);

    QVERIFY(item());
    const QString copy = item()->actualFilePath();
    QVERIFY2(copy != original && Core::FileUtils::pathStartsWith(copy, alpha->workingFolderPath()), qPrintable(copy));
    QVERIFY(QFileInfo::exists(folder ? copy + QStringLiteral("/x.txt") : copy));
    QCOMPARE(QFileInfo::exists(original), !move);
    if (move || saveAtOnce) {
        // Saved at once: the design file names the copy.
        QTRY_VERIFY(!alpha->isModified());
        QVERIFY(mentions(m_alphaFile, copy));
        QVERIFY(!mentions(m_alphaFile, original));
        return;
    }
    QVERIFY(alpha->isModified());
    QVERIFY(mentions(m_alphaFile, original));
    closeModifiedAlpha(QMessageBox::Save);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(mentions(m_alphaFile, copy));
    QVERIFY(!mentions(m_alphaFile, original));
    alpha = reopen(m_alphaFile);
    QVERIFY(alpha);
    QVERIFY(item());
    QCOMPARE(item()->actualFilePath(), copy);
}

void tst_WorkbenchDesigns::rightClickStillOpensTheContextMenu_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("moved"); // between press and release, short of a drag
    QTest::addColumn<QString>("firstEntry");
    QTest::newRow("a file") << "c.vhd" << 0 << "Open File";
    QTest::newRow("a file, the hand not quite still")
        << "c.vhd" << QApplication::startDragDistance() - 1 << "Open File";
    QTest::newRow("a node") << "Sources" << 0 << "Open Node's Working Folder Path";
}

// The right button also drags files between nodes: a right click that does
// not become a drag opens the context menu at the release, not at the press,
// and its entries work.
void tst_WorkbenchDesigns::rightClickStillOpensTheContextMenu()
{
    QFETCH(QString, row);
    QFETCH(int, moved);
    QFETCH(QString, firstEntry);
    Interfaces::IDesign* alpha = alphaOpenAndSaved();
    QVERIFY(alpha);
    const QString path
        = QDir::toNativeSeparators(alpha->workingFolderPath() + QStringLiteral("/src/c.vhd"));
    QTreeView* tree = showSavedWithNewFile(alpha, path, {});
    QVERIFY(tree);
    const QModelIndex index = rowShowing(tree, row);
    QVERIFY(index.isValid());
    QWidget* viewport = tree->viewport();
    QWindow* window = m_window->windowHandle();
    const QPoint position = shownCenter(tree, index);
    QApplication::clipboard()->clear();

    PopupWatch popups(QStringLiteral("Copy Path To Clipboard"));
    QTest::mousePress(window, Qt::RightButton, {}, inWindow(viewport, position));
    QTest::qWait(50);
    QCOMPARE(popups.menus.size(), 0);
    if (moved)
        QTest::mouseMove(window, inWindow(viewport, position + QPoint(moved, 0)));
    QTest::mouseRelease(
        window, Qt::RightButton, {}, inWindow(viewport, position + QPoint(moved, 0)));
    QTRY_COMPARE(popups.menus.size(), 1);
    QCOMPARE(popups.menus.first().value(0), firstEntry);
    QCOMPARE(
        QApplication::clipboard()->text(), row.endsWith(QLatin1String(".vhd")) ? path : QString());
    QCOMPARE(CoreGui::CorvexaApplication::clipboardManager()->mimeData(), nullptr);
    QTest::qWait(50);
    QCOMPARE(popups.menus.size(), 1);
}

// A build configuration renamed in the design's Builds list (F2, the new
// name typed, Return) is a change of the design at once: its header shows
// "*", Design > Save is offered and Design > Close asks; saved there, the
// design file holds the new name and reads back with it.
void tst_WorkbenchDesigns::configurationRenamedInTheBuildsListIsSaved()
{
    Interfaces::IDesign* alpha = alphaOpenAndSaved();
    QVERIFY(alpha);
    QString error;
    QVERIFY2(alpha->addBuildConfiguration(new BuildConfiguration(QStringLiteral("First Build")), &error),
             qPrintable(error));
    QVERIFY2(alpha->saveDesign(&error), qPrintable(error));
    QVERIFY(!alpha->isModified());
    DesignManager::instance()->setActiveDesign(alpha->designId());
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));

    DesignWidget* view = DesignManager::instance()->designWidgetForDesign(alpha->designId());
    QVERIFY(view);
    // The user was in the items view before: a row of it picked.
    QTreeView* items = itemsTree(alpha);
    QVERIFY(items && items->isVisible());
    QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, shownCenter(items, items->model()->index(0, 0)));
    QTRY_COMPARE(QApplication::focusWidget(), items);
    QTabWidget* tabs = nullptr;
    int builds = -1;
    for (QTabWidget* candidate : view->findChildren<QTabWidget*>()) {
        for (int i = 0; i < candidate->count(); ++i) {
            if (candidate->tabText(i).remove(QLatin1Char('&')) == QLatin1String("Builds")) {
                tabs = candidate;
                builds = i;
            }
        }
    }
    QVERIFY(tabs);
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(builds).center());
    QCOMPARE(tabs->currentIndex(), builds);
    const QPointer<QTabWidget> shown(tabs);
    const auto back = qScopeGuard([shown] {
        if (shown)
            shown->setCurrentIndex(0);
    });
    auto* list = tabs->widget(builds)->findChild<CoreGui::ObserverWidget*>();
    QVERIFY(list);
    QTableView* table = list->tableView();
    QTRY_VERIFY(table->isVisible());
    QModelIndex row;
    for (int column = 0; column < table->model()->columnCount() && !row.isValid(); ++column) {
        const QModelIndexList found = table->model()->match(table->model()->index(0, column), Qt::DisplayRole,
                                                            QStringLiteral("First Build"), 1, Qt::MatchExactly);
        if (!found.isEmpty())
            row = found.first();
    }
    QVERIFY(row.isValid());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, shownCenter(table, row));
    QTRY_COMPARE(QApplication::focusWidget(), table);
    {
        // F2 is the list's: no other command asks anything.
        TestSupport::ScriptedAnswers answers;
        QTest::keyClick(table, Qt::Key_F2);
        QTRY_VERIFY2(qobject_cast<QLineEdit*>(QApplication::focusWidget()),
                     qPrintable(answers.askedTitles().join(QLatin1Char('|'))));
        QCOMPARE(answers.askedTitles(), QStringList());
    }
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("Renamed Build"));
    QTest::keyClick(editor, Qt::Key_Return);

    // The view hands the name over once Return has been taken.
    QTRY_COMPARE(alpha->buildConfigurationNames(), QStringList{QStringLiteral("Renamed Build")});
    QVERIFY(alpha->isModified());
    QTRY_VERIFY2(headerName(alpha).endsWith("Alpha*"), qPrintable(headerName(alpha)));
    QVERIFY(menuEntryEnabled(m_window->menuBar(), QStringLiteral("Design (Alpha)"), QStringLiteral("Save")));
    closeModifiedAlpha(QMessageBox::Save);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(contents(m_alphaFile).contains("Renamed Build"));
    QVERIFY(!contents(m_alphaFile).contains("First Build"));
    alpha = reopen(m_alphaFile);
    QVERIFY(alpha);
    QCOMPARE(alpha->buildConfigurationNames(), QStringList{QStringLiteral("Renamed Build")});
    QVERIFY(alpha->removeBuildConfiguration(QStringLiteral("Renamed Build")));
    QVERIFY2(alpha->saveDesign(&error), qPrintable(error));
}

// The category of a file changed in its Details window (the items view's
// context menu > Properties, the category typed, Return) marks the design
// and shows the file under its new category in the items view at once;
// saved, the design reads back with it.
void tst_WorkbenchDesigns::categoryChangedInTheDetailsShowsAtOnce()
{
    Interfaces::IDesign* alpha = alphaOpenAndSaved();
    QVERIFY(alpha);
    const QString path = QDir::toNativeSeparators(alpha->workingFolderPath() + QStringLiteral("/src/details.vhd"));
    QTreeView* tree = showSavedWithNewFile(alpha, path, {});
    QVERIFY(tree);
    QVERIFY(!alpha->isModified());
    const QString before = rowShowing(tree, QStringLiteral("details.vhd")).parent().data().toString();
    QVERIFY(chooseFromContextMenu(tree, rowShowing(tree, QStringLiteral("details.vhd")), QStringLiteral("Properties")));
    auto* details = shownWindow<DesignItemInfoWidget>();
    QVERIFY(details);
    QVERIFY(QTest::qWaitForWindowExposed(details));
    QScopeGuard closed([details] { details->close(); });
    auto* field = details->findChild<QLineEdit*>(QStringLiteral("txtCategory"));
    QVERIFY(field && !field->isReadOnly());
    retype(field, QStringLiteral("Mine::Deeper"));
    QTest::keyClick(field, Qt::Key_Return);

    QVERIFY(alpha->isModified());
    QTRY_VERIFY2(headerName(alpha).endsWith("Alpha*"), qPrintable(headerName(alpha)));
    // The row of the file, its name marked "*" while it holds a change.
    const auto fileRow = [&] {
        tree->expandAll();
        const QModelIndexList found = tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole,
                                                           QStringLiteral("details.vhd"), 1,
                                                           Qt::MatchStartsWith | Qt::MatchRecursive);
        return found.value(0);
    };
    const auto shownUnder = [&] {
        const QModelIndex row = fileRow();
        return QStringList{row.parent().parent().data().toString(), row.parent().data().toString()};
    };
    QTRY_COMPARE_WITH_TIMEOUT(shownUnder(), (QStringList{QStringLiteral("Mine"), QStringLiteral("Deeper")}), 1000);
    QVERIFY(before != QLatin1String("Deeper"));

    // The structure's category back through the window's restore button,
    // and again the category typed: each shows at once.
    auto* restore = details->findChild<QToolButton*>(QStringLiteral("btnRestoreDatabaseCategory"));
    QVERIFY(restore && restore->isVisible());
    QTest::mouseClick(restore, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(fileRow().parent().data().toString(), before, 1000);
    retype(field, QStringLiteral("Mine::Deeper"));
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(shownUnder(), (QStringList{QStringLiteral("Mine"), QStringLiteral("Deeper")}), 1000);
    closed.dismiss();
    details->close();
    closeModifiedAlpha(QMessageBox::Save);
    if (QTest::currentTestFailed())
        return;
    alpha = reopen(m_alphaFile);
    QVERIFY(alpha);
    DesignManager::instance()->setActiveDesign(alpha->designId());
    tree = itemsTree(alpha);
    QVERIFY(tree);
    QTRY_COMPARE(shownUnder(), (QStringList{QStringLiteral("Mine"), QStringLiteral("Deeper")}));
    QVERIFY(alpha->removeDesignFile(path));
    QString error;
    QVERIFY2(alpha->saveDesign(&error), qPrintable(error));
}

void tst_WorkbenchDesigns::droppedDesignFileOpens_data()
{
    QTest::addColumn<bool>("welcome"); // onto the Welcome page, or onto the Open Designs list
    QTest::newRow("Open Designs list") << false;
    QTest::newRow("Welcome page") << true;
}

// A design file dragged from a file manager and dropped onto the Open
// Designs list, or onto the Welcome page, opens as File > Open opens it and
// shows in the Designs mode.
void tst_WorkbenchDesigns::droppedDesignFileOpens()
{
    QFETCH(bool, welcome);
    Interfaces::IDesign* alpha = alphaOpenAndSaved();
    QVERIFY(alpha);
    QVERIFY(DesignManager::instance()->closeOpenDesign(alpha->designId()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!openDesignNamed(QStringLiteral("Alpha")));
    QWidget* onto = nullptr;
    CoreGui::ModeManager* modes = m_window->modeManager();
    if (welcome) {
        modes->setActiveMode(QStringLiteral("Welcome"));
        onto = m_welcome->modeWidget();
    } else {
        modes->setActiveMode(kDesignsModeId);
        const QList<DesignListWidget*> lists = m_window->findChildren<DesignListWidget*>();
        QCOMPARE(lists.size(), 1);
        onto = lists.first()->treeView()->viewport();
    }
    QTRY_VERIFY(onto->isVisible());
    TestSupport::ScriptedAnswers answers;
    // Below the rows of the list: where a drop lands on no design.
    QVERIFY(dropFiles(onto, QPoint(onto->width() / 2, onto->height() - 4), {m_alphaFile}));
    QTRY_VERIFY(openDesignNamed(QStringLiteral("Alpha")));
    QCOMPARE(answers.askedTitles(), QStringList());
    QCOMPARE(modes->activeModeID(), kDesignsModeId);
}

// Another program broke this workbench's lock on Gamma (its user answered
// Yes to "Unlock Design") and holds the design open without saving it: the
// design file is as this workbench read it, and a save here would write over
// a file that program holds. Design > Save is refused in a message naming
// that program; the design stays modified and the file stays as it was.
void tst_WorkbenchDesigns::saveRefusedWhileAShellHoldsTheFile()
{
    TestSupport::TemporaryFolder makerSession;
    ShellRun::Session maker;
    const QString folder = gammaFromShell(&maker, makerSession.path(), false);
    QVERIFY2(!folder.isEmpty(), qPrintable(maker.output()));
    const QString file = folder + QStringLiteral("/Gamma.tvd.xml");
    Interfaces::IDesign* gamma = reopen(file);
    QVERIFY(gamma);
    const auto closeGamma = qScopeGuard([] {
        if (Interfaces::IDesign* open = openDesignNamed(QStringLiteral("Gamma")))
            DesignManager::instance()->closeOpenDesign(open->designId());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    gamma->setDesignDescription(QStringLiteral("changed in the workbench"));
    QTRY_VERIFY2(headerName(gamma).endsWith("Gamma*"), qPrintable(headerName(gamma)));

    TestSupport::TemporaryFolder otherSession;
    ShellRun::Session other;
    const QString pid = breakLockAndOpen(&other, otherSession.path(), file);
    QVERIFY2(!pid.isEmpty(), qPrintable(other.output()));
    const Core::FileLocker locker(QStringLiteral("tvd.xml.lck"));
    const QByteArray before = contents(file);
    const QByteArray lock = contents(locker.lockFilePath(file));
    QVERIFY2(lock.contains(QByteArray("pid=") + pid.toUtf8()), lock.constData());

    TestSupport::ScriptedAnswers answers;
    TestSupport::LogRecorder log(Logging::Logger::Error);
    clickMenu({QStringLiteral("Design (Gamma)"), QStringLiteral("Save")});
    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Design File Held By Another Program")});
    const Core::Question said = answers.records().first().question;
    QCOMPARE(said.icon, QMessageBox::Warning);
    for (const QString& part : {QStringLiteral("Not saving design \"Gamma\""), file,
                                QStringLiteral("is held by another program"), QStringLiteral("Process id: ") + pid})
        QVERIFY2(said.text.contains(part), qPrintable(part + QStringLiteral(" missing in: ") + said.text));
    QVERIFY2(log.messages().contains(said.text), qPrintable(log.messages().join('\n')));
    QVERIFY(gamma->isModified());
    QVERIFY2(headerName(gamma).endsWith("Gamma*"), qPrintable(headerName(gamma)));
    QCOMPARE(contents(file), before);
    QCOMPARE(contents(locker.lockFilePath(file)), lock);

    // The other program still saves the design it holds.
    QVERIFY(other.command("design save").startsWith(QLatin1String("Successfully saved")));
    other.command("design close");
    other.endInput();
    QCOMPARE(other.finish(), 0);
}

void tst_WorkbenchDesigns::designFileItCannotReadSaysWhy_data()
{
    QTest::addColumn<QString>("road"); // Create / Import Design, File > Open, or a drop onto the list or page
    QTest::addColumn<bool>("fifo");    // a FIFO, or a file this user may not read
    QTest::newRow("import wizard, unreadable file") << "wizard" << false;
    QTest::newRow("import wizard, FIFO") << "wizard" << true;
    QTest::newRow("File > Open, unreadable file") << "open" << false;
    QTest::newRow("File > Open, FIFO") << "open" << true;
    QTest::newRow("dropped onto Open Designs, unreadable file") << "list" << false;
    QTest::newRow("dropped onto Open Designs, FIFO") << "list" << true;
    QTest::newRow("dropped onto the Welcome page, unreadable file") << "welcome" << false;
    QTest::newRow("dropped onto the Welcome page, FIFO") << "welcome" << true;
}

// A design file the user picks but the workbench cannot read is named with
// the reason in a box and in the Session Log, on every road that opens it.
void tst_WorkbenchDesigns::designFileItCannotReadSaysWhy()
{
    QFETCH(QString, road);
    QFETCH(bool, fifo);
    static int row = 0;
    const QString folder = m_session.path() + QStringLiteral("/unreadable%1").arg(++row);
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/Omega.tvd.xml");
    QString reason = QStringLiteral("Cannot open input design file: ") + path;
    if (fifo) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        reason += QStringLiteral(" (it is not a regular file)");
    } else {
        QVERIFY(QFile::copy(m_alphaFile, path));
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        reason += QStringLiteral(" (Permission denied)");
    }
    // Root reads every file: its thread is held to the permissions.
    std::optional<TestSupport::PermissionsHold> hold;
    if (!fifo) {
        hold.emplace();
        if (QFile(path).open(QIODevice::ReadOnly))
            QSKIP("This process reads files whatever their permissions.");
    }
    const int open_before = DesignManager::instance()->openDesigns().size();
    TestSupport::ScriptedAnswers answers;
    answers.answerText(path);
    TestSupport::LogRecorder log(Logging::Logger::Error);
    QStringList asked;
    if (road == QLatin1String("wizard")) {
        AddDesignDialog* dialog = chooseNewDesignOption(QStringLiteral("Import Tervalon Workspace Design"));
        QVERIFY(dialog);
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        asked << QStringLiteral("Select the input file to parse:");
    } else if (road == QLatin1String("open")) {
        clickMenu({QStringLiteral("File"), QStringLiteral("Open")});
        asked << QStringLiteral("Open File...");
    } else {
        QWidget* onto = nullptr;
        if (road == QLatin1String("welcome")) {
            m_window->modeManager()->setActiveMode(QStringLiteral("Welcome"));
            onto = m_welcome->modeWidget();
        } else {
            m_window->modeManager()->setActiveMode(kDesignsModeId);
            onto = m_window->findChild<DesignListWidget*>()->treeView()->viewport();
        }
        QTRY_VERIFY(onto->isVisible());
        QVERIFY(dropFiles(onto, QPoint(onto->width() / 2, onto->height() - 4), {path}));
    }
    asked << QStringLiteral("Design Not Opened");
    QTRY_COMPARE(answers.askedTitles(), asked);
    hold.reset();
    const Core::Question said = answers.records().constLast().question;
    QCOMPARE(said.icon, QMessageBox::Warning);
    QCOMPARE(said.text, reason);
    QVERIFY2(log.messages().contains(reason), qPrintable(log.messages().join('\n')));
    QCOMPARE(DesignManager::instance()->openDesigns().size(), open_before);
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".lck")));
}

void tst_WorkbenchDesigns::fileHoldingNoDesignIsRefused_data()
{
    QTest::addColumn<QString>("road"); // as in designFileItCannotReadSaysWhy, or "recent" for Recent Designs
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("root");
    const QByteArray notes = "<notes><item>keep me</item></notes>\n";
    const QByteArray mapping =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<com.sigasi.hdt.vhdl.scoping.librarymapping.model:LibraryMappings "
        "xmlns:com.sigasi.hdt.vhdl.scoping.librarymapping.model=\"com.sigasi.hdt.vhdl.scoping.librarymapping\" "
        "Version=\"2\">\n  <Mappings Location=\"src\" Library=\"work\"/>\n"
        "</com.sigasi.hdt.vhdl.scoping.librarymapping.model:LibraryMappings>\n";
    const QString sigasi = QStringLiteral("com.sigasi.hdt.vhdl.scoping.librarymapping.model:LibraryMappings");
    QTest::newRow("import wizard, notes") << "wizard" << "notes.xml" << notes << "notes";
    QTest::newRow("File > Open, notes") << "open" << "notes.xml" << notes << "notes";
    // Its name is no design file's (".xml" is not its suffix): File > Open
    // takes it for a file to edit.
    QTest::newRow("File > Open, Sigasi library mapping") << "open" << ".library_mapping.xml" << mapping << "";
    QTest::newRow("dropped onto Open Designs, notes") << "list" << "notes.xml" << notes << "notes";
    QTest::newRow("dropped onto Open Designs, Sigasi library mapping")
        << "list" << ".library_mapping.xml" << mapping << sigasi;
    QTest::newRow("dropped onto the Welcome page, notes") << "welcome" << "notes.xml" << notes << "notes";
    // A design's file that the user has since written notes into.
    QTest::newRow("Recent Designs, notes") << "recent" << "notes.xml" << notes << "notes";
}

// An XML file that holds no design is refused on every road that opens a
// design, with the reason in a box and in the Session Log: nothing is
// opened, and the file and its folder stay as they were (no lock, no copy).
void tst_WorkbenchDesigns::fileHoldingNoDesignIsRefused()
{
    QFETCH(QString, road);
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, root);
    static int row = 0;
    const QString folder = m_session.path() + QStringLiteral("/nodesign%1").arg(++row);
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QLatin1Char('/') + name;
    QString label;
    if (road == QLatin1String("recent")) {
        // Opened once while it held a design, so Recent Designs offers it.
        TestSupport::ScriptedAnswers setup;
        if (Interfaces::IDesign* alpha = openDesignNamed(QStringLiteral("Alpha")))
            QVERIFY(DesignManager::instance()->closeOpenDesign(alpha->designId()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(QFile::copy(m_alphaFile, path));
        Interfaces::IDesign* design = reopen(path);
        QVERIFY(design);
        QVERIFY(DesignManager::instance()->closeOpenDesign(design->designId()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(QFile::remove(path));
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".lck")));
        QMenu* recent = nullptr;
        for (QAction* top : m_window->menuBar()->actions()) {
            if (top->text().remove(QLatin1Char('&')) != QLatin1String("File") || !top->menu())
                continue;
            for (QAction* entry : top->menu()->actions()) {
                if (entry->text().remove(QLatin1Char('&')) == QLatin1String("Recent Designs"))
                    recent = entry->menu();
            }
        }
        QVERIFY(recent);
        for (QAction* action : recent->actions()) {
            if (action->objectName() == QDir::toNativeSeparators(path))
                label = action->text().remove(QLatin1Char('&'));
        }
        QVERIFY2(!label.isEmpty(), qPrintable(path));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    file.close();
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QString reason = QStringLiteral("%1 holds no design: its root element is <%2>, and a design file is an "
                                          "IP-XACT component (<spirit:component>). It was not opened, and nothing "
                                          "was written.")
                               .arg(path, root);

    const int open_before = DesignManager::instance()->openDesigns().size();
    TestSupport::ScriptedAnswers answers;
    answers.answerText(path);
    TestSupport::LogRecorder log(Logging::Logger::Error);
    QStringList asked;
    if (road == QLatin1String("wizard")) {
        AddDesignDialog* dialog = chooseNewDesignOption(QStringLiteral("Import Tervalon Workspace Design"));
        QVERIFY(dialog);
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        asked << QStringLiteral("Select the input file to parse:");
    } else if (road == QLatin1String("open")) {
        clickMenu({QStringLiteral("File"), QStringLiteral("Open")});
        asked << QStringLiteral("Open File...");
    } else if (road == QLatin1String("recent")) {
        clickMenu({QStringLiteral("File"), QStringLiteral("Recent Designs"), label});
    } else {
        QWidget* onto = nullptr;
        if (road == QLatin1String("welcome")) {
            m_window->modeManager()->setActiveMode(QStringLiteral("Welcome"));
            onto = m_welcome->modeWidget();
        } else {
            m_window->modeManager()->setActiveMode(kDesignsModeId);
            onto = m_window->findChild<DesignListWidget*>()->treeView()->viewport();
        }
        QTRY_VERIFY(onto->isVisible());
        QVERIFY(dropFiles(onto, QPoint(onto->width() / 2, onto->height() - 4), {path}));
    }
    if (root.isEmpty()) {
        QCOMPARE(answers.askedTitles(), asked);
    } else {
        asked << QStringLiteral("Design Not Opened");
        QTRY_COMPARE(answers.askedTitles(), asked);
        const Core::Question said = answers.records().constLast().question;
        QCOMPARE(said.icon, QMessageBox::Warning);
        QCOMPARE(said.text, reason);
        QVERIFY2(log.messages().contains(reason), qPrintable(log.messages().join('\n')));
    }
    QCOMPARE(DesignManager::instance()->openDesigns().size(), open_before);
    QCOMPARE(contents(path), content);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entries);
}

void tst_WorkbenchDesigns::diskChangeRefusedWhileAShellHoldsTheFile_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("refusal"); // the title of the box that refuses it
    QTest::newRow("Delete From This Computer") << "Delete" << "Delete Refused";
    QTest::newRow("Rename (F2)") << "Rename" << "Rename Refused";
}

// Another program broke the workbench's lock on Gamma and holds the design
// open: Gamma cannot be saved. A command that changes the disk and must then
// save the design (Delete From This Computer, Rename) is refused before
// anything on disk changes, with the reason the save would give; file,
// design and design file stay as they were.
void tst_WorkbenchDesigns::diskChangeRefusedWhileAShellHoldsTheFile()
{
    QFETCH(QString, command);
    QFETCH(QString, refusal);
    TestSupport::TemporaryFolder makerSession;
    ShellRun::Session maker;
    const QString folder = gammaFromShell(&maker, makerSession.path(), false);
    QVERIFY2(!folder.isEmpty(), qPrintable(maker.output()));
    const QString file = folder + QStringLiteral("/Gamma.tvd.xml");
    const QString source = QDir::toNativeSeparators(folder + QStringLiteral("/src/top.vhd"));
    const QByteArray edited = contents(source);
    Interfaces::IDesign* gamma = reopen(file);
    QVERIFY(gamma);
    const auto closeGamma = qScopeGuard([] {
        if (Interfaces::IDesign* open = openDesignNamed(QStringLiteral("Gamma")))
            DesignManager::instance()->closeOpenDesign(open->designId());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    QVERIFY(gamma->addDesignFile(source));
    QString error;
    QVERIFY2(gamma->saveDesign(&error), qPrintable(error));
    QVERIFY(namesPath(file, source));

    TestSupport::TemporaryFolder otherSession;
    ShellRun::Session other;
    const QString pid = breakLockAndOpen(&other, otherSession.path(), file);
    QVERIFY2(!pid.isEmpty(), qPrintable(other.output()));
    const QByteArray before = contents(file);

    DesignManager::instance()->setActiveDesign(gamma->designId());
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    QTreeView* tree = itemsTree(gamma);
    QVERIFY(tree);
    QTRY_VERIFY(rowShowing(tree, QStringLiteral("top.vhd")).isValid());
    const QModelIndex row = rowShowing(tree, QStringLiteral("top.vhd"));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, shownCenter(tree, row));
    QTRY_COMPARE(QApplication::focusWidget(), tree);
    TestSupport::ScriptedAnswers answers;
    TestSupport::LogRecorder log(Logging::Logger::Error);
    QStringList asked;
    if (command == QLatin1String("Delete")) {
        answers.answerCustomButton(0); // " Delete From This Computer "
        QVERIFY(chooseFromContextMenu(tree, row, QStringLiteral("Delete")));
        asked << QStringLiteral("Confirm Removal Of Item");
    } else {
        answers.answerText(QStringLiteral("renamed.vhd"));
        QTest::keyClick(tree, Qt::Key_F2);
        asked << QStringLiteral("Rename File:");
    }
    QCOMPARE(answers.askedTitles(), asked << refusal);
    const Core::Question said = answers.records().last().question;
    QCOMPARE(said.icon, QMessageBox::Warning);
    for (const QString& part : {QStringLiteral("\"top.vhd\""), QStringLiteral("nothing was"),
                                QStringLiteral("is held by another program"), QStringLiteral("Process id: ") + pid})
        QVERIFY2(said.text.contains(part), qPrintable(part + QStringLiteral(" missing in: ") + said.text));
    QVERIFY2(log.messages().contains(said.text), qPrintable(log.messages().join('\n')));

    QCOMPARE(contents(source), edited);
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/src/renamed.vhd")));
    QCOMPARE(contents(folder + QStringLiteral("/notes.txt")), QByteArray("the user's own notes\n"));
    QVERIFY(gamma->hasFileAtPath(source, Qt::CaseSensitive));
    QCOMPARE(contents(file), before);

    other.command("design close");
    other.endInput();
    QCOMPARE(other.finish(), 0);
}

namespace {

// The panes the Design menu opens beside the design, each with the button
// that closes it: its own, or the pane's close button (empty) where its own
// waits for something Alpha lacks (the build window's, for a build
// configuration).
const QList<std::pair<QString, QString>> kMenuPanes{{QStringLiteral("Validate Design"), QStringLiteral("btnDone")},
                                                    {QStringLiteral("Sync Design"), QStringLiteral("btnClose")},
                                                    {QStringLiteral("Build Design"), QString()},
                                                    {QStringLiteral("Clean Design"), QStringLiteral("btnClose")}};

QList<QStringList> orders(QStringList entries)
{
    std::sort(entries.begin(), entries.end());
    QList<QStringList> all;
    do {
        all.append(entries);
    } while (std::next_permutation(entries.begin(), entries.end()));
    return all;
}

} // namespace

void tst_WorkbenchDesigns::panesOpenAndCloseInAnyOrder_data()
{
    QTest::addColumn<QStringList>("opened");
    // Closed one after the other by their own buttons; Design > Close then
    // takes the rest with the design.
    QTest::addColumn<QStringList>("closed");
    QStringList menu;
    for (const auto& pane : kMenuPanes)
        menu.append(pane.first);
    const auto reversed = [](const QStringList& list) { return QStringList(list.rbegin(), list.rend()); };
    for (const QStringList& order : orders(menu)) {
        QTest::addRow("opened %s, closed newest first", qPrintable(order.join(", "))) << order << reversed(order);
        QTest::addRow("opened %s, closed as opened", qPrintable(order.join(", "))) << order << order;
        if (order != menu && order != reversed(menu))
            QTest::addRow("opened in menu order, closed %s", qPrintable(order.join(", "))) << menu << order;
    }
    for (qsizetype left = 1; left <= menu.size(); ++left)
        QTest::addRow("%d left open when the design closes", int(left)) << menu << menu.mid(left);
}

// Each pane the Design menu opens, opened and closed as the user does in
// every order: the pane closed goes, the first one still open shows in its
// place (none once the last is closed), and the design closes with those
// left, its lock released.
void tst_WorkbenchDesigns::panesOpenAndCloseInAnyOrder()
{
    QFETCH(QStringList, opened);
    QFETCH(QStringList, closed);
    Interfaces::IDesign* alpha = alphaOpenAndSaved();
    QVERIFY(alpha);
    const QString lock = Core::FileLocker(QLatin1String(TervalonCore::Constants::DESIGN_LOCK_FILE_SUFFIX))
                             .lockFilePath(m_alphaFile);
    QVERIFY(QFile::exists(lock));
    const QString id = alpha->designId(QStringLiteral("."));
    m_window->modeManager()->setActiveMode(kDesignsModeId);
    QVERIFY(DesignManager::instance()->setActiveDesign(alpha->designId()));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    ExtensionWidgetHolder* holder = TervalonManager::instance()->rightExtensionWidgetHolder();
    auto* chooser = holder->findChild<QComboBox*>(QStringLiteral("cmbAvailableWidgets"));
    QVERIFY(chooser);
    const auto shown = [holder] { return holder->currentWidgetParameters().widget.data(); };

    QMap<QString, QPointer<QWidget>> panes;
    QStringList open;
    for (const QString& entry : opened) {
        clickMenu({QStringLiteral("Design (Alpha)"), entry});
        QTRY_VERIFY2(shown() && !panes.values().contains(shown()) && shown()->isVisible(), qPrintable(entry));
        panes.insert(entry, shown());
        open.append(entry);
    }
    const auto titles = [&panes](const QStringList& entries) {
        QStringList result;
        for (const QString& entry : entries)
            result.append(panes.value(entry)->windowTitle());
        return result;
    };
    QCOMPARE(holder->availableLabels(), titles(open));

    for (const QString& entry : closed) {
        const QPointer<QWidget> pane = panes.value(entry);
        pick(chooser, pane->windowTitle());
        QCOMPARE(shown(), pane.data());
        QVERIFY(pane->isVisible());
        const QString button = std::find_if(kMenuPanes.begin(), kMenuPanes.end(), [&entry](const auto& known) {
                                   return known.first == entry;
                               })->second;
        QAbstractButton* close = button.isEmpty()
                                     ? static_cast<QAbstractButton*>(
                                           holder->findChild<QToolButton*>(QStringLiteral("btnCloseCurrent")))
                                     : pane->findChild<QPushButton*>(button);
        QVERIFY2(close && close->isVisible() && close->isEnabled(), qPrintable(entry));
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY2(!pane, qPrintable(entry));
        open.removeOne(entry);
        QCOMPARE(holder->availableLabels(), titles(open));
        if (open.isEmpty()) {
            QVERIFY(!holder->isVisible());
            QVERIFY(!shown());
            continue;
        }
        QCOMPARE(shown(), panes.value(open.first()).data());
        QVERIFY(shown()->isVisible());
        QVERIFY(holder->isAncestorOf(shown()));
        QCOMPARE(chooser->currentText(), shown()->windowTitle());
        // The window goes on taking the user's clicks.
        QTest::mouseClick(chooser, Qt::LeftButton);
        QTRY_VERIFY(chooser->view()->isVisible());
        QTest::keyClick(chooser->view(), Qt::Key_Escape);
        QTRY_VERIFY(!chooser->view()->isVisible());
    }

    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Discard);
    clickMenu({QStringLiteral("Design (Alpha)"), QStringLiteral("Close")});
    QTRY_VERIFY(!openDesignNamed(QStringLiteral("Alpha")));
    for (const QString& entry : std::as_const(open))
        QTRY_VERIFY2(!panes.value(entry), qPrintable(entry));
    QVERIFY(!QFile::exists(lock));
    for (const ExtensionWidgetParameters& entry : holder->registeredWidgets())
        QVERIFY2(entry.designId != id, qPrintable(entry.widgetLabel));
}

void tst_WorkbenchDesigns::exitWithAModifiedDesign_data()
{
    QTest::addColumn<bool>("byMenu");
    QTest::addColumn<int>("answer");
    QTest::newRow("File > Exit, Cancel") << true << int(QMessageBox::Cancel);
    QTest::newRow("window closed, Cancel") << false << int(QMessageBox::Cancel);
    QTest::newRow("File > Exit, Save") << true << int(QMessageBox::Save);
    QTest::newRow("window closed, Discard") << false << int(QMessageBox::Discard);
}

// Quitting asks about a modified design while the window is still shown;
// Cancel keeps the window, the design and its file exactly as they were.
void tst_WorkbenchDesigns::exitWithAModifiedDesign()
{
    QFETCH(bool, byMenu);
    QFETCH(int, answer);
    Interfaces::IDesign* alpha = openDesignNamed(QStringLiteral("Alpha"));
    if (!alpha)
        alpha = reopen(m_alphaFile);
    QVERIFY(alpha);
    // (Still modified after an earlier row's Cancel.)
    const QByteArray before = contents(m_alphaFile);
    const QString description = QStringLiteral("Changed before %1").arg(QTest::currentDataTag());
    alpha->setDesignDescription(description);
    QVERIFY(alpha->isModified());
    const QStringList openBefore = DesignManager::instance()->openDesignIds();
    const QString id = alpha->designId();

    WatchingAnswers answers(m_window);
    answers.answerButton(QMessageBox::StandardButton(answer));
    if (byMenu)
        clickMenu({QStringLiteral("File"), QStringLiteral("Exit")});
    else
        m_window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Save Open Designs?")});
    QVERIFY2(answers.records().first().question.text.contains(id),
             qPrintable(answers.records().first().question.text));
    QCOMPARE(answers.windowShown, QList<bool>{true});
    if (answer == QMessageBox::Cancel) {
        QVERIFY(m_window->isVisible());
        QCOMPARE(DesignManager::instance()->openDesignIds(), openBefore);
        QVERIFY(alpha->isModified());
        QCOMPARE(alpha->designDescription(), description);
        QCOMPARE(contents(m_alphaFile), before);
        return;
    }
    QVERIFY(!m_window->isVisible());
    QVERIFY(DesignManager::instance()->openDesignIds().isEmpty());
    if (answer == QMessageBox::Save) {
        QVERIFY(contents(m_alphaFile).contains(description.toUtf8()));
    } else {
        QCOMPARE(contents(m_alphaFile), before);
    }
}

// A vendor's IP-XACT component opened through File > Open reads as a design
// with nothing to save: the workbench's end asks nothing and leaves the file
// and its folder as they were.
void tst_WorkbenchDesigns::exitLeavesAForeignComponentAsItWas()
{
    DesignManager* manager = DesignManager::instance();
    for (const QString& id : manager->openDesignIds())
        manager->closeOpenDesign(id);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QString folder = m_session.path() + QStringLiteral("/vendor_ip");
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/hdl")));
    const QString path = folder + QStringLiteral("/component.xml");
    const QByteArray content =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<spirit:component xmlns:xilinx=\"http://www.xilinx.com\" "
        "xmlns:spirit=\"http://www.spiritconsortium.org/XMLSchema/SPIRIT/1685-2009\">\n"
        "  <spirit:vendor>acme.com</spirit:vendor>\n  <spirit:library>user</spirit:library>\n"
        "  <spirit:name>uart_lite</spirit:name>\n  <spirit:version>1.1</spirit:version>\n"
        "  <spirit:fileSets>\n    <spirit:fileSet>\n"
        "      <spirit:name>xilinx_anylanguagesynthesis_view_fileset</spirit:name>\n"
        "      <spirit:file>\n        <spirit:name>hdl/uart_lite.vhd</spirit:name>\n"
        "        <spirit:fileType>vhdlSource</spirit:fileType>\n      </spirit:file>\n"
        "    </spirit:fileSet>\n  </spirit:fileSets>\n"
        "  <spirit:vendorExtensions>\n    <xilinx:coreExtensions>\n"
        "      <xilinx:displayName>UART Lite</xilinx:displayName>\n    </xilinx:coreExtensions>\n"
        "  </spirit:vendorExtensions>\n</spirit:component>\n";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    file.close();
    QFile source(folder + QStringLiteral("/hdl/uart_lite.vhd"));
    QVERIFY(source.open(QIODevice::WriteOnly) && source.write("entity uart_lite is end;\n") > 0);
    source.close();

    {
        TestSupport::ScriptedAnswers answers;
        answers.answerText(path);
        clickMenu({QStringLiteral("File"), QStringLiteral("Open")});
        QTRY_VERIFY(openDesignNamed(QStringLiteral("uart_lite")));
        // Of a component it did not write the workbench asks what it is.
        QCOMPARE(answers.askedTitles(),
                 (QStringList{QStringLiteral("Open File..."), QStringLiteral("Please Select Design Type"),
                              QStringLiteral("Please Select Database")}));
    }
    Interfaces::IDesign* design = openDesignNamed(QStringLiteral("uart_lite"));
    QVERIFY(!design->isModified());
    QCOMPARE(contents(path), content);

    WatchingAnswers answers(m_window);
    m_window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(answers.askedTitles(), QStringList());
    QVERIFY(!m_window->isVisible());
    QVERIFY(manager->openDesignIds().isEmpty());
    QCOMPARE(contents(path), content);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("component.xml"), QStringLiteral("hdl")}));
}

void tst_WorkbenchDesigns::exitNamesModifiedEditorFiles_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("Cancel") << int(QMessageBox::Cancel);
    QTest::newRow("Discard") << int(QMessageBox::Discard);
    QTest::newRow("Save") << int(QMessageBox::Save);
}

// A file with unsaved changes in the editor is named in the quit question
// beside the open (unmodified) design: Save writes it, Discard leaves it
// unwritten for good, Cancel keeps everything.
void tst_WorkbenchDesigns::exitNamesModifiedEditorFiles()
{
    QFETCH(int, answer);
    Interfaces::IDesign* alpha = openDesignNamed(QStringLiteral("Alpha"));
    if (!alpha)
        alpha = reopen(m_alphaFile);
    QVERIFY(alpha);
    if (alpha->isModified()) {
        QString error;
        QVERIFY2(alpha->saveDesign(&error), qPrintable(error));
    }
    const QString notes = m_session.writeFile(QStringLiteral("files/notes.txt"), "before\n");
    EditorManager* editors = EditorManager::instance();
    QPointer<EditorTests::FakeEditor> editor = static_cast<EditorTests::FakeEditor*>(
        editors->createEditorForPath(notes, nullptr, QStringLiteral("Text Editor"), true, false));
    QVERIFY(editor);
    editor->fakeDocument()->text = QStringLiteral("edited\n");
    editor->setModificationState(true);

    WatchingAnswers answers(m_window);
    answers.answerButton(QMessageBox::StandardButton(answer));
    m_window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Save Open Designs?")});
    const QString text = answers.records().first().question.text;
    QVERIFY2(text.contains(notes), qPrintable(text));
    QCOMPARE(answers.windowShown, QList<bool>{true});
    if (answer == QMessageBox::Cancel) {
        QVERIFY(m_window->isVisible());
        QVERIFY(editor && editor->isModified());
        QCOMPARE(contents(notes), QByteArray("before\n"));
        editors->editingModeDeleteEditor(editor, true);
        return;
    }
    QVERIFY(!m_window->isVisible());
    if (answer == QMessageBox::Save) {
        QCOMPARE(contents(notes), QByteArray("edited\n"));
    } else {
        QVERIFY(!editor);
        // The editors' own closing at shut-down finds nothing left to write.
        editors->finalize();
        QCOMPARE(contents(notes), QByteArray("before\n"));
    }
    if (editor)
        editors->editingModeDeleteEditor(editor, true);
}

void tst_WorkbenchDesigns::exitKeepsTheChangesOfAReadOnlyDesign_data()
{
    QTest::addColumn<bool>("byMenu");
    // Changes kept at an earlier exit lie where the new ones go.
    QTest::addColumn<bool>("keptBefore");
    QTest::newRow("File > Exit") << true << false;
    QTest::newRow("window closed, changes kept before") << false << true;
}

// A design opened read-only (its lock could not be taken) may not be saved,
// so the quit does not offer to save it; its changes are kept in the session
// folder, never beside or in its design file, and a message, shown while the
// window is still there, names where (and where changes kept there before
// went). The next opening of the design names the kept changes again.
void tst_WorkbenchDesigns::exitKeepsTheChangesOfAReadOnlyDesign()
{
    QFETCH(bool, byMenu);
    QFETCH(bool, keptBefore);
    Interfaces::IDesign* alpha = alphaOpenAndSaved();
    QVERIFY(alpha);
    QVERIFY(DesignManager::instance()->closeOpenDesign(alpha->designId()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QString lock = m_alphaFile + QStringLiteral(".lck");
    QVERIFY(QDir().mkpath(lock + QStringLiteral("/inside")));
    const auto unblock = qScopeGuard([&lock] {
        QDir().rmdir(lock + QStringLiteral("/inside"));
        QDir().rmdir(lock);
    });
    {
        TestSupport::ScriptedAnswers answers;
        alpha = reopen(m_alphaFile);
        QCOMPARE(answers.askedTitles().first(), QStringLiteral("Design Opened Read-Only"));
    }
    QVERIFY(alpha && alpha->isReadOnly());
    const QString copy = DesignManager::sessionRecoveryCopyPath(alpha, m_alphaFile);
    QCOMPARE(QFileInfo(copy).absolutePath(), QFileInfo(m_session.path()).absoluteFilePath());
    for (const QString& old : {copy, copy + QStringLiteral(".bak")})
        QFile::remove(old);
    if (keptBefore) {
        QVERIFY(DesignManager::instance()->writeDesignCopy(alpha, copy));
        QVERIFY(!QFileInfo::exists(copy + QStringLiteral(".bak")));
    }
    const QByteArray former = contents(copy);
    const QByteArray before = contents(m_alphaFile);
    alpha->setDesignDescription(QStringLiteral("changed while read-only"));
    QVERIFY(alpha->isModified());

    TestSupport::LogRecorder logged(Logging::Logger::Warning);
    WatchingAnswers answers(m_window);
    if (byMenu)
        clickMenu({QStringLiteral("File"), QStringLiteral("Exit")});
    else
        m_window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QVERIFY(!m_window->isVisible());
    QVERIFY(DesignManager::instance()->openDesignIds().isEmpty());
    QCOMPARE(contents(m_alphaFile), before);
    QVERIFY(!QFileInfo::exists(DesignManager::recoveryCopyPath(m_alphaFile)));
    QVERIFY2(contents(copy).contains("changed while read-only"), qPrintable(copy));
    QCOMPARE(QFileInfo::exists(copy + QStringLiteral(".bak")), keptBefore);
    if (keptBefore)
        QCOMPARE(contents(copy + QStringLiteral(".bak")), former);

    // Said in a message while the window was shown, and in the log.
    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Unsaved Changes Kept")});
    QCOMPARE(answers.windowShown, QList<bool>{true});
    const Core::Question said = answers.records().first().question;
    QCOMPARE(said.icon, QMessageBox::Information);
    QString note = QStringLiteral("The unsaved changes of design \"Alpha\" are kept in %1, not beside its design file "
                                  "%2, since the design is read-only here")
                       .arg(copy, m_alphaFile);
    QVERIFY2(said.informativeText.startsWith(note), qPrintable(said.informativeText));
    // Why the copy is not beside the design file.
    QVERIFY2(said.informativeText.contains(QStringLiteral("it is a folder")), qPrintable(said.informativeText));
    const QString movedAside =
        QStringLiteral("Kept a copy of the former %1 at: %1.bak.").arg(copy);
    QCOMPARE(said.informativeText.contains(movedAside), keptBefore);
    QVERIFY2(logged.messages().contains(said.informativeText), qPrintable(logged.messages().join('\n')));

    // The next opening says that the changes are there, and where.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    TestSupport::ScriptedAnswers reopening;
    alpha = reopen(m_alphaFile);
    QVERIFY(alpha);
    QVERIFY(reopening.askedTitles().contains(QStringLiteral("Unsaved Changes Kept")));
    const QString told =
        reopening.records().at(reopening.askedTitles().indexOf(QStringLiteral("Unsaved Changes Kept"))).question.text;
    QVERIFY2(told.contains(QStringLiteral("design \"Alpha\"")) && told.contains(copy)
                 && told.contains(QStringLiteral("open that file to take them over")),
             qPrintable(told));
    QVERIFY(!alpha->isModified());
    QVERIFY(DesignManager::instance()->closeOpenDesign(alpha->designId()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Changes of a read-only design that cannot be kept either (a folder stands
// where the copy goes) are dropped only when the user says so: Cancel keeps
// the window and the design with its changes, Discard quits.
void tst_WorkbenchDesigns::exitAsksBeforeDroppingChangesItCannotKeep()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    Interfaces::IDesign* alpha = openDesignNamed(QStringLiteral("Alpha"));
    if (alpha) {
        QVERIFY(DesignManager::instance()->closeOpenDesign(alpha->designId()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const QString lock = m_alphaFile + QStringLiteral(".lck");
    QVERIFY(QDir().mkpath(lock + QStringLiteral("/inside")));
    const auto unblock = qScopeGuard([&lock] {
        QDir().rmdir(lock + QStringLiteral("/inside"));
        QDir().rmdir(lock);
    });
    alpha = reopen(m_alphaFile);
    QVERIFY(alpha && alpha->isReadOnly());
    const QString copy = DesignManager::sessionRecoveryCopyPath(alpha, m_alphaFile);
    QFile::remove(copy);
    QFile::remove(copy + QStringLiteral(".bak"));
    QVERIFY(QDir().mkpath(copy + QStringLiteral("/inside")));
    const auto clear = qScopeGuard([&copy] {
        QDir().rmdir(copy + QStringLiteral("/inside"));
        QDir().rmdir(copy);
    });
    alpha->setDesignDescription(QStringLiteral("nowhere to keep it"));
    const QByteArray before = contents(m_alphaFile);

    for (const QMessageBox::StandardButton answer : {QMessageBox::Cancel, QMessageBox::Discard}) {
        WatchingAnswers answers(m_window);
        answers.answerButton(answer);
        m_window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Unsaved Changes Not Kept")});
        QCOMPARE(answers.windowShown, QList<bool>{true});
        const Core::Question asked = answers.records().first().question;
        QVERIFY2(asked.informativeText.contains(QStringLiteral("could not be kept in %1").arg(copy)),
                 qPrintable(asked.informativeText));
        QCOMPARE(m_window->isVisible(), answer == QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel) {
            QCOMPARE(openDesignNamed(QStringLiteral("Alpha")), alpha);
            QVERIFY(alpha->isModified());
        } else {
            QVERIFY(DesignManager::instance()->openDesignIds().isEmpty());
        }
    }
    QCOMPARE(contents(m_alphaFile), before);
}

Design* tst_WorkbenchDesigns::largeDesign(const QString& name, int count, bool generated)
{
    const QString structure_id = QStringLiteral("closing.large");
    if (!DesignStructureManager::instance()->designStructureWithID(structure_id)) {
        auto* structure = new DesignStructure(QStringLiteral("Closing Large"));
        structure->setIdentifier(structure_id);
        structure->setUnassignedFileAssociationsNode(QStringLiteral("Other"));
        structure->addDesignNode(QStringLiteral("Other"))->setWorkingFolderSpecification(QStringLiteral("other"));
        if (!DesignStructureManager::instance()->registerDesignStructure(structure, structure_id))
            return nullptr;
    }
    const QString folder = m_session.path() + QLatin1Char('/') + name;
    QDir().mkpath(folder + QStringLiteral("/files"));
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        paths << folder + QStringLiteral("/files/f_%1.txt").arg(i);
        QFile file(paths.last());
        if (!file.open(QIODevice::WriteOnly))
            return nullptr;
    }
    auto* design = new Design(name, structure_id);
    design->setWorkingFolderPath(folder, true, Interfaces::IDesign::UseFolderAsIs, false);
    // Its items come before it opens: its view shows them as a table of its
    // nodes, as it shows a large design read from its file.
    const QList<QPointer<DesignFile>> added = design->addDesignFiles(paths);
    if (added.size() != count || !DesignManager::instance()->addDesign(design, true))
        return nullptr;
    for (const QPointer<DesignFile>& file : added) {
        if (generated && file)
            file->setIsGenerated(true);
    }
    m_window->modeManager()->setActiveMode(kDesignsModeId);
    if (!DesignManager::instance()->setActiveDesign(design->designId()))
        return nullptr;
    QCoreApplication::processEvents();
    return design;
}

bool tst_WorkbenchDesigns::startHeldTurnsWatch()
{
    CoreGui::LongOperationDialog::install();
    const bool watched = Core::EventLoopWatch::start(QString(), 180 * TestSupport::slowdown());
    Core::EventLoopWatch::takeReports();
    return watched;
}

QStringList tst_WorkbenchDesigns::stopHeldTurnsWatch()
{
    // A turn the main thread spent working, not one it waited for a
    // processor while the machine was busy.
    const QStringList held = TestSupport::workingHeldTurns(Core::EventLoopWatch::takeReports());
    Core::LongOperation::setWindowFactory({});
    TestSupport::restoreEventLoopWatch();
    return held;
}

// A node of tens of thousands of items opens in the table of a large design
// by a double click on its row without holding the window, its items
// sorted by name.
void tst_WorkbenchDesigns::openingANodeOfALargeTableKeepsTheWindowPainted()
{
    const int count = 20000;
    Design* design = largeDesign(QStringLiteral("LargeTable"), count, false);
    QVERIFY(design);
    const QString id = design->designId();
    const auto closed = qScopeGuard([id] {
        DesignManager::instance()->closeOpenDesign(id);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    DesignWidget* widget = DesignManager::instance()->designWidgetForDesign(id);
    QVERIFY(widget);
    DesignItemsWidget* items = widget->designItemsWidget();
    QTRY_VERIFY(items->isVisible());
    QCOMPARE(items->displayMode(), CoreGui::ObserverWidget::TableView);
    QTableView* table = items->tableView();
    QModelIndex node;
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        if (table->model()->index(row, 0).data().toString() == QLatin1String("Other"))
            node = table->model()->index(row, 0);
    }
    QVERIFY(node.isValid());
    const QPoint at = table->visualRect(node).center();

    const bool watched = startHeldTurnsWatch();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    const QStringList held = stopHeldTurnsWatch();
    QVERIFY2(held.isEmpty(), qPrintable(held.join(QLatin1Char('\n'))));
    if (!watched)
        qWarning("This build carries no watch over the event loop: the turns were not looked at.");

    QCOMPARE(table->model()->rowCount(), count);
    QCOMPARE(table->model()->index(0, 0).data().toString(), QStringLiteral("f_0.txt"));
    QCOMPARE(table->model()->index(1, 0).data().toString(), QStringLiteral("f_1.txt"));
    QCOMPARE(table->model()->index(2, 0).data().toString(), QStringLiteral("f_10.txt"));
}

// Half of the items of such a node, selected with a click on the first and
// a Shift+click further down, leave the design by the view's Remove
// without holding the window; the table shows the other half, sorted.
void tst_WorkbenchDesigns::removingHalfOfALargeTablesNodeKeepsTheWindowPainted()
{
    const int count = 20000;
    const int half = count / 2;
    Design* design = largeDesign(QStringLiteral("LargeRemoval"), count, false);
    QVERIFY(design);
    const QString id = design->designId();
    const auto closed = qScopeGuard([id] {
        DesignManager::instance()->closeOpenDesign(id);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    DesignItemsWidget* items = DesignManager::instance()->designWidgetForDesign(id)->designItemsWidget();
    QTRY_VERIFY(items->isVisible());
    QTableView* table = items->tableView();
    QVERIFY(table);
    QModelIndex node;
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        if (table->model()->index(row, 0).data().toString() == QLatin1String("Other"))
            node = table->model()->index(row, 0);
    }
    QVERIFY(node.isValid());
    const QPoint at = table->visualRect(node).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    QCOMPARE(table->model()->rowCount(), count);

    QAbstractItemModel* model = table->model();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, shownCenter(table, model->index(0, 0)));
    const QModelIndex last = model->index(half - 1, 0);
    table->scrollTo(last);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ShiftModifier, shownCenter(table, last));
    QCoreApplication::processEvents();
    QCOMPARE(items->selectedObjects().size(), half);
    const QString first_left = model->index(half, 0).data().toString();

    const bool watched = startHeldTurnsWatch();
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerCustomButton(0); // " Remove From This Design Only "
        QAction* remove = items->commandAction(QStringLiteral("SelectedDesignItem.Remove"));
        QVERIFY(remove && remove->isEnabled());
        remove->trigger();
        QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Confirm Removal Of Items")});
    }
    QCoreApplication::processEvents();
    const QStringList held = stopHeldTurnsWatch();
    QVERIFY2(held.isEmpty(), qPrintable(held.join(QLatin1Char('\n'))));
    if (!watched)
        qWarning("This build carries no watch over the event loop: the turns were not looked at.");

    QCOMPARE(design->designFileCount(), count - half);
    QCOMPARE(table->model()->rowCount(), count - half);
    QCOMPARE(table->model()->index(0, 0).data().toString(), first_left);
    for (int row = 1; row < table->model()->rowCount(); ++row)
        QVERIFY(table->model()->index(row - 1, 0).data().toString() < table->model()->index(row, 0).data().toString());
    QVERIFY(QFile::exists(m_session.path() + QStringLiteral("/LargeRemoval/files/f_0.txt")));
}

// Design > Clean Design over a design of tens of thousands of generated
// items lists them in the window of a long operation, and so does the
// pane's list after it cleaned them from the design.
void tst_WorkbenchDesigns::cleanPaneOfALargeDesignKeepsTheWindowPainted()
{
    // As many as a large build leaves: the list's table, built and sorted
    // in one turn with what came before, held the window there.
    const int count = 50000;
    const QString name = QStringLiteral("LargeGenerated");
    Design* design = largeDesign(name, count, true);
    QVERIFY(design);
    const QString id = design->designId();
    const auto closed = qScopeGuard([id] {
        DesignManager::instance()->closeOpenDesign(id);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    const auto pane = [] {
        for (QWidget* widget : QApplication::allWidgets()) {
            if (widget->inherits("TervalonCore::CleanerWidget") && widget->isVisible())
                return widget;
        }
        return static_cast<QWidget*>(nullptr);
    };

    bool watched = startHeldTurnsWatch();
    clickMenu({QStringLiteral("Design (%1)").arg(name), QStringLiteral("Clean Design")});
    QTRY_VERIFY(pane());
    QCoreApplication::processEvents();
    QStringList held = stopHeldTurnsWatch();
    QVERIFY2(held.isEmpty(), qPrintable(held.join(QLatin1Char('\n'))));
    auto* list = pane()->findChild<FileSelectionWidget*>();
    QVERIFY(list);
    QCOMPARE(list->allPathsCount(), count);
    // Sorted by their paths, every one checked.
    QVERIFY(list->listView()->tableView() && list->listView()->tableModel());
    const QAbstractItemModel* rows = list->listView()->tableView()->model();
    const int paths = list->listView()->tableModel()->columnPosition(CoreGui::AbstractObserverItemModel::ColumnName);
    const QString files = QDir::toNativeSeparators(design->workingFolderPath() + QStringLiteral("/files/"));
    QCOMPARE(rows->index(0, paths).data().toString(), files + QStringLiteral("f_0.txt"));
    QCOMPARE(rows->index(2, paths).data().toString(), files + QStringLiteral("f_10.txt"));
    QCOMPARE(rows->index(count - 1, paths).data().toString(), files + QStringLiteral("f_9999.txt"));
    for (const int row : {0, count / 2, count - 1})
        QCOMPARE(rows->index(row, paths).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

    // Cleaned from the design alone: the files stay on disk.
    auto* only = pane()->findChild<QRadioButton*>(QStringLiteral("radioRemoveFromDesignOnly"));
    QVERIFY(only);
    QTest::mouseClick(only, Qt::LeftButton, {}, QPoint(5, only->height() / 2));
    QVERIFY(only->isChecked());
    auto* clean = pane()->findChild<QPushButton*>(QStringLiteral("btnClean"));
    QVERIFY(clean);
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Yes);
    watched = startHeldTurnsWatch() && watched;
    QTest::mouseClick(clean, Qt::LeftButton);
    QCoreApplication::processEvents();
    held = stopHeldTurnsWatch();
    QVERIFY2(held.isEmpty(), qPrintable(held.join(QLatin1Char('\n'))));
    if (!watched)
        qWarning("This build carries no watch over the event loop: the turns were not looked at.");
    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Confirm Removal Of Items")});
    QCOMPARE(design->designFileCount(), 0);
    QCOMPARE(list->allPathsCount(), 0);
    QVERIFY(QFile::exists(m_session.path() + QLatin1Char('/') + name + QStringLiteral("/files/f_0.txt")));
    if (QPushButton* close = pane()->findChild<QPushButton*>(QStringLiteral("btnClose")))
        QTest::mouseClick(close, Qt::LeftButton);
}

void tst_WorkbenchDesigns::syncPaneOfALargeDesignKeepsTheWindowPainted_data()
{
    // From the Design menu, or a node's context menu in the design's table.
    QTest::addColumn<bool>("fromNode");
    QTest::newRow("Design > Sync Design") << false;
    QTest::newRow("the node's Sync To Physical Location") << true;
}

// Sync Design on a design of tens of thousands of files, half of them gone
// from its folder and as many new ones beside them (in the node's working
// folder, where the node's Sync To Physical Location looks), lists them in
// the window of a long operation, and its Sync and the list after it keep
// the window painted too.
void tst_WorkbenchDesigns::syncPaneOfALargeDesignKeepsTheWindowPainted()
{
    QFETCH(bool, fromNode);
    const int count = 20000;
    const QString name = QStringLiteral("LargeSync");
    Design* design = largeDesign(name, count, false);
    QVERIFY(design);
    const QString id = design->designId();
    const auto closed = qScopeGuard([id] {
        DesignManager::instance()->closeOpenDesign(id);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    const QString folder = m_session.path() + QLatin1Char('/') + name;
    const QString files = folder + QStringLiteral("/files/");
    // The node's working folder.
    const QString added = fromNode ? folder + QStringLiteral("/other/") : files;
    QVERIFY(QDir().mkpath(added));
    for (int i = 0; i < count / 2; ++i) {
        QVERIFY(QFile::remove(files + QStringLiteral("f_%1.txt").arg(i)));
        QFile file(added + QStringLiteral("new_%1.txt").arg(i));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The node's sync looks below its folder only.
    const int listed = fromNode ? count / 2 : count;
    const auto pane = [] {
        for (QWidget* widget : QApplication::allWidgets()) {
            if (widget->inherits("TervalonCore::SyncerWidget") && widget->isVisible())
                return widget;
        }
        return static_cast<QWidget*>(nullptr);
    };

    QTableView* table = nullptr;
    QPoint at;
    if (fromNode) {
        DesignWidget* widget = DesignManager::instance()->designWidgetForDesign(id);
        QVERIFY(widget);
        DesignItemsWidget* items = widget->designItemsWidget();
        QTRY_VERIFY(items->isVisible());
        table = items->tableView();
        QModelIndex node;
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            if (table->model()->index(row, 0).data().toString() == QLatin1String("Other"))
                node = table->model()->index(row, 0);
        }
        QVERIFY(node.isValid());
        at = shownCenter(table, node);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    }

    bool watched = startHeldTurnsWatch();
    if (fromNode) {
        PopupWatch popups(QStringLiteral("Sync To Physical Location"));
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
        QApplication::sendEvent(table->viewport(), &event);
        QTRY_COMPARE(popups.menus.size(), 1);
        QVERIFY2(popups.menus.first().contains(QStringLiteral("Sync To Physical Location")),
                 qPrintable(popups.menus.first().join(QStringLiteral(", "))));
    } else {
        clickMenu({QStringLiteral("Design (%1)").arg(name), QStringLiteral("Sync Design")});
    }
    QTRY_VERIFY(pane());
    QCoreApplication::processEvents();
    QStringList held = stopHeldTurnsWatch();
    QVERIFY2(held.isEmpty(), qPrintable(held.join(QLatin1Char('\n'))));
    auto* list = pane()->findChild<FileSelectionWidget*>();
    QVERIFY(list);
    QCOMPARE(list->allPathsCount(), listed);

    auto* sync = pane()->findChild<QPushButton*>(QStringLiteral("btnSync"));
    QVERIFY(sync);
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Yes);
    watched = startHeldTurnsWatch() && watched;
    QTest::mouseClick(sync, Qt::LeftButton);
    QCoreApplication::processEvents();
    held = stopHeldTurnsWatch();
    QVERIFY2(held.isEmpty(), qPrintable(held.join(QLatin1Char('\n'))));
    if (!watched)
        qWarning("This build carries no watch over the event loop: the turns were not looked at.");
    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Go Ahead With Sync?")});
    QCOMPARE(design->designFileCount(), fromNode ? count + count / 2 : count);
    QVERIFY(design->hasFileAtPath(added + QStringLiteral("new_0.txt"), Qt::CaseSensitive));
    QCOMPARE(design->hasFileAtPath(files + QStringLiteral("f_0.txt"), Qt::CaseSensitive) != nullptr, fromNode);
    QCOMPARE(list->allPathsCount(), 0);
    if (QPushButton* close = pane()->findChild<QPushButton*>(QStringLiteral("btnClose")))
        QTest::mouseClick(close, Qt::LeftButton);
}

void tst_WorkbenchDesigns::closingALargeDesignKeepsTheWindowPainted_data()
{
    QTest::addColumn<bool>("discard");
    QTest::newRow("Design > Close of the saved design") << false;
    QTest::newRow("the open designs list's Close (Discard Changes) right after the files came") << true;
}

// A design of many files, shown with its views, closes in the window of a
// long operation: no turn of the event loop holds it while its files go,
// and afterwards no view holds anything of it and its lock is gone.
void tst_WorkbenchDesigns::closingALargeDesignKeepsTheWindowPainted()
{
    QFETCH(bool, discard);
    const int count = 60000;
    const QString structure_id = QStringLiteral("closing.large");
    if (!DesignStructureManager::instance()->designStructureWithID(structure_id)) {
        auto* structure = new DesignStructure(QStringLiteral("Closing Large"));
        structure->setIdentifier(structure_id);
        structure->setUnassignedFileAssociationsNode(QStringLiteral("Other"));
        structure->addDesignNode(QStringLiteral("Other"))->setWorkingFolderSpecification(QStringLiteral("other"));
        QVERIFY(DesignStructureManager::instance()->registerDesignStructure(structure, structure_id));
    }
    const QString name = discard ? QStringLiteral("LargeDiscarded") : QStringLiteral("LargeClosed");
    const QString folder = m_session.path() + QLatin1Char('/') + name;
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/files")));
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        paths << folder + QStringLiteral("/files/f_%1.txt").arg(i);
        QFile file(paths.last());
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    auto* design = new Design(name, structure_id);
    design->setWorkingFolderPath(folder, true, Interfaces::IDesign::UseFolderAsIs, false);
    QVERIFY(DesignManager::instance()->addDesign(design, true));
    const QString id = design->designId();
    QCOMPARE(design->addDesignFiles(paths).size(), count);
    if (!discard) {
        QString error;
        QVERIFY2(design->saveDesign(&error), qPrintable(error));
    }
    const QString lock = Core::FileLocker(QLatin1String(TervalonCore::Constants::DESIGN_LOCK_FILE_SUFFIX))
                             .lockFilePath(design->designFilePath());
    QCOMPARE(QFile::exists(lock), !discard);
    m_window->modeManager()->setActiveMode(kDesignsModeId);
    QVERIFY(DesignManager::instance()->setActiveDesign(id));
    QTRY_VERIFY(DesignManager::instance()->designWidgetForDesign(id)
                && DesignManager::instance()->designWidgetForDesign(id)->isVisible());
    const QPointer<DesignWidget> widget = DesignManager::instance()->designWidgetForDesign(id);
    QCoreApplication::processEvents();

    // The workbench's window of long operations, and the watch over the
    // event loop with a threshold that a close of this many files in one
    // turn passes.
    CoreGui::LongOperationDialog::install();
    const auto restore = qScopeGuard([] {
        Core::LongOperation::setWindowFactory({});
        TestSupport::restoreEventLoopWatch();
    });
    const bool watched = Core::EventLoopWatch::start(QString(), 180 * TestSupport::slowdown());
    // What the fixture's making held before is not the close's.
    Core::EventLoopWatch::takeReports();
    const QPointer<Design> closing(design);
    TestSupport::ScriptedAnswers answers;
    if (!discard) {
        clickMenu({QStringLiteral("Design (%1)").arg(name), QStringLiteral("Close")});
    } else {
        answers.answerCustomButton(0);
        const QList<DesignListWidget*> lists = m_window->findChildren<DesignListWidget*>();
        QCOMPARE(lists.size(), 1);
        QAction* close_all = nullptr;
        for (QAction* action : lists.first()->findChildren<QAction*>()) {
            if (action->text() == QLatin1String("Delete All"))
                close_all = action;
        }
        QVERIFY(close_all && close_all->isEnabled());
        QToolButton* button = nullptr;
        for (QToolBar* bar : lists.first()->findChildren<QToolBar*>()) {
            if (auto* shown = qobject_cast<QToolButton*>(bar->widgetForAction(close_all)); shown && shown->isVisible())
                button = shown;
        }
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
        else
            close_all->trigger();
    }
    QTRY_VERIFY(!closing);
    QTRY_VERIFY(!widget);
    if (discard)
        QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Close Designs")});
    // A turn the main thread spent working, not one it waited for a
    // processor while the machine was busy.
    const QStringList held = TestSupport::workingHeldTurns(Core::EventLoopWatch::takeReports());
    QVERIFY2(held.isEmpty(), qPrintable(held.join(QLatin1Char('\n'))));
    if (!watched)
        qWarning("This build carries no watch over the event loop: the turns were not looked at.");

    QVERIFY(!DesignManager::instance()->openDesignIds().contains(id));
    QCOMPARE(DesignManager::instance()->designWidgetForDesign(id), nullptr);
    QVERIFY(!QFile::exists(lock));
    // No view of the window shows the design or one of its files.
    for (CoreGui::ObserverWidget* view : m_window->findChildren<CoreGui::ObserverWidget*>()) {
        for (QAbstractItemView* shown : {static_cast<QAbstractItemView*>(view->treeView()),
                                         static_cast<QAbstractItemView*>(view->tableView())}) {
            QAbstractItemModel* model = shown ? shown->model() : nullptr;
            if (!model || model->rowCount() == 0)
                continue;
            for (const QString& text : {name, QStringLiteral("f_0.txt"), QStringLiteral("f_%1.txt").arg(count - 1)}) {
                const QModelIndexList found = model->match(model->index(0, 0), Qt::DisplayRole, text, 1,
                                                           Qt::MatchExactly | Qt::MatchRecursive);
                QVERIFY2(found.isEmpty(), qPrintable(view->objectName() + QStringLiteral(" shows ") + text));
            }
        }
    }
}

TRV_TEST_MAIN(tst_WorkbenchDesigns)
#include "tst_workbenchdesigns.moc"
