#include "itemsviewfixture.h"

#include "../../editors/tests/fakeeditors.h"

#include <editors/editormanager.h>
#include <editors/editorview.h>
#include <interfaces/idesigntab.h>
#include <interfaces/idesigntabprovider.h>
#include <views/designitemswidget.h>
#include <views/designwidget.h>
#include <scripts/scriptmanager.h>

#include <corvexacore/sharedproperty.h>
#include <marrowkit/infobar.h>

#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QTreeView>

#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using namespace ViewTests;


namespace {

// A tab that is its own page, named and placed as the test says.
class FakeTab : public QWidget, public Interfaces::IDesignTab
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignTab)

public:
    FakeTab(const QString& text, const QString& before, bool with_widget)
        : m_text(text)
        , m_before(before)
        , m_withWidget(with_widget)
    {
        setObjectName(text);
    }
    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    QWidget* tabWidget() override { return m_withWidget ? this : nullptr; }
    QString tabText() const override { return m_text; }
    QString tabBefore() const override { return m_before; }
    void setDesign(Interfaces::IDesign* design, bool) override { m_design = design; }
    Interfaces::IDesign* design() const override { return m_design; }
    void refreshForDesignState(bool busy, bool read_only) override { lastState = busy || read_only; }
    void setDesignWidgetName(const QString& name) override { widgetName = name; }

    bool lastState = false;
    QString widgetName;

private:
    QString m_text;
    QString m_before;
    bool m_withWidget;
    Interfaces::IDesign* m_design = nullptr;
};

// Offers tabs by "text|before|widget" specs; "null" offers a name it cannot make.
class FakeProvider : public QObject, public Interfaces::IDesignTabProvider
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignTabProvider)

public:
    explicit FakeProvider(const QStringList& specs)
        : m_specs(specs)
    {
    }
    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    QStringList providedDesignTabs(DesignIdParameters) const override { return m_specs; }
    Interfaces::IDesignTab* designTab(const QString& spec) const override
    {
        const QStringList parts = spec.split(QLatin1Char('|'));
        if (parts.size() != 3)
            return nullptr;
        return new FakeTab(parts.at(0), parts.at(1), parts.at(2) == QLatin1String("yes"));
    }

private:
    QStringList m_specs;
};

// Tool-bar actions under a category and, when asked, a menu.
class ActionExtension : public QObject, public Interfaces::IDesignViewExtensions
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignViewExtensions)

public:
    ActionExtension(const QString& name, bool with_menu)
        : action(name)
        , menu(name + QStringLiteral(" Menu"))
        , m_withMenu(with_menu)
    {
        menu.setEnabled(false);
    }
    QList<QAction*> toolBarActions(const QString& tool_bar, QString* group, DesignIdParameters,
                                   const QString&) override
    {
        if (group)
            *group = action.text();
        return tool_bar == QLatin1String("Design Items") ? QList<QAction*>{&action} : QList<QAction*>();
    }
    QList<QMenu*> toolBarMenus(const QString&, DesignIdParameters, const QString&) override
    {
        return m_withMenu ? QList<QMenu*>{&menu} : QList<QMenu*>();
    }

    QAction action;
    QMenu menu;

private:
    bool m_withMenu;
};

int countOf(const QList<QAction*>& actions, const QAction* action)
{
    return int(std::count(actions.begin(), actions.end(), action));
}

} // namespace

class tst_DesignWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void freshWidget();
    void headerByState_data();
    void headerByState();
    void designDestroyed();
    void showPath_data();
    void showPath();
    void quickEditorFollowsTheSelection();
    void pluginTabs();
    void extensionActionsOnce();
    void settingDesigns();
    void displayModeBySize_data();
    void displayModeBySize();
    void pathDisplayCycle();
    void expandedNodesStoredOnce();
    void changesOnLoad();
    void currentChanges();

private:
    QLabel* label(const char* name) const { return m_widget->findChild<QLabel*>(QLatin1String(name)); }
    QTabWidget* tabs() const { return m_widget->findChild<QTabWidget*>(QStringLiteral("tabWidget")); }

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_folder;
    std::unique_ptr<TestDesign> m_design;
    std::unique_ptr<DesignWidget> m_widget;
};

void tst_DesignWidget::initTestCase()
{
    setUpEnvironment(m_session.path());
}

void tst_DesignWidget::init()
{
    m_folder = std::make_unique<TestSupport::TemporaryFolder>();
    m_design = std::make_unique<TestDesign>(*m_folder);
    m_widget = std::make_unique<DesignWidget>();
    m_widget->initialize();
    m_widget->setDesignWidgetName(QStringLiteral("MainDesignWidget"));
}

void tst_DesignWidget::cleanup()
{
    m_widget.reset();
    m_design.reset();
    m_folder.reset();
}

void tst_DesignWidget::freshWidget()
{
    QVERIFY(!m_widget->isEnabled());
    QCOMPARE(label("lblDesignName")->text(), QStringLiteral("No Open Design Selected"));
    QCOMPARE(label("lblVersionString")->text(), QStringLiteral("v0.000"));
    QCOMPARE(tabs()->tabText(0), QStringLiteral("Design Items"));
    QCOMPARE(tabs()->tabText(1), QStringLiteral("Version History"));
    m_widget->setDesign(nullptr);
    QVERIFY(!m_widget->isEnabled());
}

void tst_DesignWidget::headerByState_data()
{
    QTest::addColumn<QString>("vendor");
    QTest::addColumn<QString>("library");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("busy"); // busy text; empty: not busy
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<bool>("closeEnabled");

    const QString gray = QStringLiteral("<font color='gray'>%1</font>viewed%2");
    QTest::newRow("plain") << "" << "" << false << "" << false << gray.arg("", "") << "viewed" << "" << true;
    QTest::newRow("vendor, library, modified")
        << "Acme" << "Cores" << true << "" << false << gray.arg("acme.cores. ", "*") << "acme.cores. viewed*" << ""
        << true;
    QTest::newRow("busy") << "" << "" << false << "Saving" << false << gray.arg("", "") << "viewed"
                          << "<font color='red'>(Saving)</font>" << false;
    QTest::newRow("previous version") << "" << "" << false << "Previous Version" << false << gray.arg("", "")
                                      << "viewed" << "<font color='red'>(Previous Version)</font>" << false;
    QTest::newRow("read only") << "" << "" << false << "" << true << gray.arg("", "") << "viewed"
                               << "<font color='red'>(Read Only)</font>" << true;
}

void tst_DesignWidget::headerByState()
{
    QFETCH(QString, vendor);
    QFETCH(QString, library);
    QFETCH(bool, modified);
    QFETCH(QString, busy);
    QFETCH(bool, readOnly);
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QString, marker);
    QFETCH(bool, closeEnabled);

    Design* design = m_design->design.get();
    design->setDesignVendor(vendor);
    design->setDesignLibrary(library);
    m_widget->setDesign(design);
    // Listeners and the design's containers alike.
    design->setModificationState(modified, Core::Interfaces::IModificationNotifier::NotificationTargets(3));
    if (!busy.isEmpty())
        design->setBusy(true, busy, false);
    if (readOnly)
        design->setForcedReadOnly(true);

    QVERIFY(m_widget->isEnabled());
    QCOMPARE(label("lblDesignName")->text(), name);
    QCOMPARE(m_widget->windowTitle(), title);
    QCOMPARE(label("lblReadOnly")->text(), marker);
    QCOMPARE(label("lblVersionString")->text(), QStringLiteral("v") + design->versionString(QStringLiteral(".")));
    QCOMPARE(m_widget->findChild<QToolButton*>(QStringLiteral("btnCloseDesign"))->isEnabled(), closeEnabled);
    QCOMPARE(m_widget->designItemsWidget()->readOnly(), !busy.isEmpty() || readOnly);
}

void tst_DesignWidget::designDestroyed()
{
    m_widget->setDesign(m_design->design.get());
    m_design->design.reset();
    QVERIFY(!m_widget->design());
    QVERIFY(!m_widget->isEnabled());
    QCOMPARE(label("lblDesignName")->text(), QStringLiteral("No Design Selected"));
    QVERIFY(!m_widget->designItemsWidget()->observerContext());
}

void tst_DesignWidget::showPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("selected");

    QTest::newRow("design folder") << "wf/data" << true;
    QTest::newRow("design file") << "wf/a.vhd" << false;
    QTest::newRow("plain folder") << "wf/other" << false;
}

void tst_DesignWidget::showPath()
{
    QFETCH(QString, path);
    QFETCH(bool, selected);

    m_design->add(QStringLiteral("wf/a.vhd"));
    QDir().mkpath(m_design->path(QStringLiteral("wf/data")));
    QDir().mkpath(m_design->path(QStringLiteral("wf/other")));
    DesignFolder* folder = m_design->design->addDesignFolder(m_design->path(QStringLiteral("wf/data")));
    QVERIFY(folder);
    m_widget->setDesign(m_design->design.get());
    m_widget->show();
    tabs()->setCurrentIndex(1);

    m_widget->showPath(m_design->path(path));
    QCOMPARE(m_widget->designItemsWidget()->selectedObjects().contains(folder), selected);
    QCOMPARE(m_widget->activeTabName(), selected ? QStringLiteral("Design Items") : QStringLiteral("Version History"));
}

// F7: one existing file selected shows it in a standalone editor view under
// the items; a read-only design makes the document read-only; anything else
// hides the view and deletes the editor shown.
void tst_DesignWidget::quickEditorFollowsTheSelection()
{
    auto provider = new EditorTests::FakeProvider({{QStringLiteral("text/x-views-notes"), {QStringLiteral("Text Editor")}}},
                                                  {{QStringLiteral("text/plain"), QStringLiteral("Text Editor"), 50}});
    Core::CorvexaCoreApplication::objectManager()->registerObject(provider);
    EditorManager::instance()->initialize(EditorManager::InitProviders);
    DesignFile* notes = m_design->add(QStringLiteral("wf/docs/a.notes"), "notes\n");
    DesignFile* other = m_design->add(QStringLiteral("wf/docs/b.notes"));
    m_widget->setDesign(m_design->design.get());
    QAction* quick = nullptr;
    for (QAction* action : m_widget->findChildren<QAction*>())
        quick = action->text() == QStringLiteral("Show/hide quick editor") ? action : quick;
    QVERIFY(quick);
    QVERIFY(quick->isEnabled());
    quick->trigger();
    QWidget* holder = m_widget->findChild<QWidget*>(QStringLiteral("widgetQuickEditorHolder"));

    m_design->design->setForcedReadOnly(true);
    m_widget->handle_SelectedDesignItemsChanged({notes});
    auto view = holder->findChild<EditorView*>();
    QVERIFY(view && view->editor());
    QVERIFY(!holder->isHidden());
    QCOMPARE(view->editor()->document()->fileName(), notes->actualFilePath());
    QVERIFY(view->editor()->document()->readOnlyOverwrite());
    QVERIFY(!m_design->design->isBusy());

    QPointer<QObject> first = view->editor()->objectBase();
    m_widget->handle_SelectedDesignItemsChanged({other});
    QVERIFY(first.isNull());
    QCOMPARE(view->editor()->document()->fileName(), other->actualFilePath());

    QPointer<QObject> second = view->editor()->objectBase();
    m_widget->handle_SelectedDesignItemsChanged({notes, other});
    QVERIFY(holder->isHidden());
    QVERIFY(second.isNull());
    m_design->design->setForcedReadOnly(false);
}

void tst_DesignWidget::pluginTabs()
{
    FakeProvider first({QStringLiteral("One|Version History|yes"), QStringLiteral("null"),
                        QStringLiteral("Hollow||no"), QStringLiteral("End||yes")});
    FakeProvider second({QStringLiteral("Two|Version History|yes")});
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    pool->registerObject(&first);
    pool->registerObject(&second);
    DesignWidget widget;
    widget.setDesignWidgetName(QStringLiteral("MainDesignWidget"));
    widget.initialize();
    pool->removeObject(&first);
    pool->removeObject(&second);

    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("Received invalid IDesignTab interface.*null")));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("Received invalid widget for tab.*Hollow")));
    widget.setDesign(m_design->design.get());
    auto* tab_widget = widget.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    QStringList texts;
    for (int i = 0; i < tab_widget->count(); ++i)
        texts << tab_widget->tabText(i);
    QCOMPARE(texts, (QStringList{QStringLiteral("Design Items"), QStringLiteral("One"), QStringLiteral("Two"),
                                 QStringLiteral("Version History"), QStringLiteral("End")}));
    QCOMPARE(widget.designTabs().size(), 3);
    auto* one = qobject_cast<FakeTab*>(widget.designTabs().first()->objectBase());
    QCOMPARE(one->widgetName, QStringLiteral("MainDesignWidget"));
    QCOMPARE(one->design(), static_cast<Interfaces::IDesign*>(m_design->design.get()));
    m_design->design->setForcedReadOnly(true);
    QVERIFY(one->lastState);

    // Another design: the plug-in tabs are made afresh, the built-in ones stay.
    QPointer<QObject> old_tab = one;
    TestSupport::TemporaryFolder other_folder;
    TestDesign other(other_folder);
    widget.setDesign(other.design.get());
    QVERIFY(!old_tab);
    QCOMPARE(tab_widget->count(), 5);
    QCOMPARE(tab_widget->tabText(0), QStringLiteral("Design Items"));
    QCOMPARE(tab_widget->tabText(3), QStringLiteral("Version History"));

    // Only the current tab's page is on screen; another would paint through it.
    widget.show();
    for (int current = 0; current < tab_widget->count(); ++current) {
        tab_widget->setCurrentIndex(current);
        for (int i = 0; i < tab_widget->count(); ++i)
            QCOMPARE(tab_widget->widget(i)->isVisible(), i == current);
    }
}

void tst_DesignWidget::extensionActionsOnce()
{
    ActionExtension plain(QStringLiteral("Plain Action"), false);
    ActionExtension menus(QStringLiteral("Menu Action"), true);
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    pool->registerObject(&plain);
    pool->registerObject(&menus);
    DesignWidget widget;
    widget.initialize();
    pool->removeObject(&plain);
    pool->removeObject(&menus);

    // Without a design nothing is added.
    widget.refreshDesignViewExtensions();
    QCOMPARE(countOf(widget.itemsView()->actionToolBar()->actions(), &plain.action), 0);

    widget.setDesign(m_design->design.get());
    widget.refreshDesignViewExtensions();
    // A change of the linked scripts rebuilds what the extensions add.
    emit ScriptManager::instance()->linkedScriptsChanged();
    const QList<QAction*> actions = widget.itemsView()->actionToolBar()->actions();
    QCOMPARE(countOf(actions, &plain.action), 1);
    QCOMPARE(countOf(actions, &menus.action), 1);
    QCOMPARE(countOf(widget.versionView()->actionToolBar()->actions(), &plain.action), 0);
    const QList<QToolBar*> scripted = widget.itemsView()->findChildren<QToolBar*>(QStringLiteral("Scripted Menus"));
    QCOMPARE(scripted.size(), 1);
    const QList<QPushButton*> buttons = scripted.first()->findChildren<QPushButton*>();
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.first()->menu(), &menus.menu);
    QVERIFY(!buttons.first()->isEnabled());
}

void tst_DesignWidget::settingDesigns()
{
    // Null on a fresh widget: the header stays as the form has it.
    m_widget->setDesign(nullptr);
    QCOMPARE(m_widget->windowTitle(), QStringLiteral("Invalid Design"));
    QVERIFY(!m_widget->isEnabled());
    QCOMPARE(label("lblDesignName")->text(), QStringLiteral("No Open Design Selected"));

    m_widget->setDesign(m_design->design.get());
    CoreGui::ObserverWidget* items = m_widget->itemsView();
    QAbstractItemModel* model = items->treeView() ? items->treeView()->model() : nullptr;
    m_widget->setDesign(m_design->design.get());
    QVERIFY(m_widget->isEnabled());
    QCOMPARE(items->treeView() ? items->treeView()->model() : nullptr, model);
}

void tst_DesignWidget::displayModeBySize_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("mode");

    QTest::newRow("1000 items: tree") << 1000 << int(CoreGui::ObserverWidget::TreeView);
    QTest::newRow("1001 items: table") << 1001 << int(CoreGui::ObserverWidget::TableView);
    QTest::newRow("1200 items: table") << 1200 << int(CoreGui::ObserverWidget::TableView);
}

void tst_DesignWidget::displayModeBySize()
{
    QFETCH(int, files);
    QFETCH(int, mode);

    // Items of the files observer's tree: the structure's nodes and the files in them.
    Design* design = m_design->design.get();
    const int nodes = design->filesObserver()->treeChildren(QStringLiteral("QObject")).size();
    QStringList paths;
    const QString folder = m_folder->filePath(QStringLiteral("many"));
    QDir().mkpath(folder);
    auto addFiles = [&](int count) {
        QStringList batch;
        for (int i = 0; i < count; ++i) {
            const QString path = folder + QStringLiteral("/f%1.vhd").arg(paths.size());
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            paths << path;
            batch << path;
        }
        design->quickAddFromCurrent(batch);
    };
    // The first file brings its category nodes along; the others join them.
    Q_UNUSED(nodes)
    addFiles(1);
    addFiles(files - design->filesObserver()->treeChildren(QStringLiteral("QObject")).size());
    QCOMPARE(design->filesObserver()->treeChildren(QStringLiteral("QObject")).size(), files);
    m_widget->setDesign(design);
    QCOMPARE(int(m_widget->itemsView()->displayMode()), mode);
    QVERIFY(m_widget->isEnabled());
}

void tst_DesignWidget::pathDisplayCycle()
{
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    const QString key = QStringLiteral("Designs/DisplayOptions/file_path_display");
    settings.remove(key);
    settings.sync();
    m_widget->setDesign(m_design->design.get());
    QStringList seen;
    for (int i = 0; i < 3; ++i) {
        m_widget->toggleFilePathDisplay();
        settings.sync();
        seen << settings.value(key).toString();
    }
    QCOMPARE(seen, (QStringList{QStringLiteral("Full Paths"), QStringLiteral("Relative Paths"),
                                QStringLiteral("Names Only")}));
    settings.setValue(key, QStringLiteral("Something Else"));
    settings.sync();
    m_widget->toggleFilePathDisplay();
    settings.sync();
    QCOMPARE(settings.value(key).toString(), QStringLiteral("Something Else"));
    settings.remove(key);
}

void tst_DesignWidget::expandedNodesStoredOnce()
{
    Design* design = m_design->design.get();
    m_design->add(QStringLiteral("wf/a.vhd"));
    m_widget->setDesign(design);
    design->setModificationState(false, Core::Interfaces::IModificationNotifier::NotificationTargets(3));
    QSignalSpy modified(design, SIGNAL(modificationStateChanged(bool)));
    const QStringList nodes{QStringLiteral("HDL")};
    QMetaObject::invokeMethod(m_widget->designItemsWidget(), "expandedNodesChanged", Q_ARG(QStringList, nodes));
    QCOMPARE(Core::ObjectManager::getSharedProperty(design, QStringLiteral("ExpandedNodes:DesignItemsView"))
                 .value()
                 .toStringList(),
             nodes);
    QVERIFY(design->isModified());
    const int changes = modified.count();
    QMetaObject::invokeMethod(m_widget->designItemsWidget(), "expandedNodesChanged", Q_ARG(QStringList, nodes));
    QCOMPARE(modified.count(), changes);
    // Another sender is not the items view.
    m_widget->handleViewExpandedNodesChanged({QStringLiteral("Docs")});
    QCOMPARE(Core::ObjectManager::getSharedProperty(design, QStringLiteral("ExpandedNodes:DesignItemsView"))
                 .value()
                 .toStringList(),
             nodes);
}

void tst_DesignWidget::changesOnLoad()
{
    Design* design = m_design->design.get();
    design->setDesignFilePath(m_folder->filePath(QStringLiteral("viewed.tvd.xml")));
    Core::ObjectManager::setSharedProperty(design, QStringLiteral("Changed On Load"), true);
    Core::ObjectManager::setSharedProperty(design, QStringLiteral("Changed On Load Details"),
                                           QStringLiteral("first change::::second change"));
    m_widget->setDesign(design);
    const QString id = m_widget->changedOnLoadEntryId();
    QVERIFY(!id.isEmpty());
    QVERIFY(design->infoBar()->containsInfo(id));
    const Marrowkit::InfoBarEntry entry = design->infoBar()->entries().last();
    QCOMPARE(entry.buttonText(), QStringLiteral("View Changes"));

    entry.invokeCustomButton();
    QWidget* window = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String("DesignChangedOnLoadWindow") && top->isVisible())
            window = top;
    }
    QVERIFY(window);
    QVERIFY(window->windowTitle().contains(QLatin1String("\"viewed\"")));
    QCOMPARE(window->findChild<QListWidget*>()->count(), 2);
    auto* save = window->findChild<QPushButton*>();
    QVERIFY(save->isEnabled());
    QPointer<QWidget> guard = window;
    // No design parser here: the save fails, says so, and the entry stays
    // for another try.
    TestSupport::LogRecorder logged;
    save->click();
    QVERIFY(logged.contains(QStringLiteral("Failed to save design")));
    QVERIFY(design->infoBar()->containsInfo(id));
    QTRY_VERIFY(!guard);

    // A read-only design cannot save from the window.
    design->setForcedReadOnly(true);
    entry.invokeCustomButton();
    QWidget* read_only_window = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String("DesignChangedOnLoadWindow") && top->isVisible())
            read_only_window = top;
    }
    QVERIFY(read_only_window);
    QVERIFY(!read_only_window->findChild<QPushButton*>()->isEnabled());
    read_only_window->close();

    // Widgets of other names show no entry.
    DesignWidget preview;
    preview.setDesignWidgetName(QStringLiteral("Previous Design Widget"));
    preview.setDesign(design);
    QVERIFY(preview.changedOnLoadEntryId().isEmpty());
}

void tst_DesignWidget::currentChanges()
{
    auto* text = m_widget->findChild<QPlainTextEdit*>(QStringLiteral("txtVersionCurrent"));
    Design* design = m_design->design.get();
    m_widget->setDesign(design);
    design->setModificationState(false, Core::Interfaces::IModificationNotifier::NotificationTargets(3));
    text->setPlainText(QStringLiteral("fixed the FIFO"));
    QVERIFY(design->isModified());
    QCOMPARE(Core::ObjectManager::getSharedProperty(design, QStringLiteral("CurrentVersionChanges")).value().toString(),
             QStringLiteral("fixed the FIFO"));

    // Another design without its own text never shows the first one's.
    TestSupport::TemporaryFolder other_folder;
    TestDesign other(other_folder);
    m_widget->setDesign(other.design.get());
    QVERIFY(text->toPlainText().isEmpty());
    QVERIFY(!Core::ObjectManager::propertyExists(other.design.get(), QStringLiteral("CurrentVersionChanges")));
    m_widget->setDesign(design);
    QCOMPARE(text->toPlainText(), QStringLiteral("fixed the FIFO"));
}

TRV_TEST_MAIN(tst_DesignWidget)
#include "tst_designwidget.moc"
