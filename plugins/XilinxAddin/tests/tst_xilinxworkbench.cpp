// The Xilinx flows in the workbench as a user drives them: the main window in
// the Designs mode with the firmware, build and Xilinx plug-ins, a design
// opened from its file, the "Parameters" tab's "Assign Default Xilinx Device"
// window and the run window of "Build Design" docked beside the design. Every
// step goes through the mouse, the keys or the window's own close; what the
// design file holds is checked on disk.
#include "vivadobuildsession.h"

#include <XilinxAddin/xilinxdeviceselectionwidget.h>

#include <BuildBase/buildconfigurationwidget.h>
#include <BuildBase/buildmanagementwidget.h>
#include <BuildBase/buildsystemextensions.h>
#include <BuildBase/designbuildtab.h>
#include <FirmwareBase/firmwareplugin.h>

#include <appcore/designmanagementmode.h>
#include <appcore/tervalonmainwindow.h>
#include <appcore/tervalonmanager.h>
#include <builds/buildmanager.h>
#include <manager/designlistwidget.h>
#include <manager/designmanager.h>
#include <views/designwidget.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/imode.h>
#include <corvexagui/modemanager.h>
#include <corvexagui/observerwidget.h>
#include <extensionsystem/iplugin.h>
#include <marrowkit/detailswidget.h>
#include <projectmanagement/projectmanager.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/scriptedanswers.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPluginLoader>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <testsupport/testmain.h>

using Plugins::XilinxDeviceSelectionWidget;
using Plugins::XilinxManager;
using TervalonCore::DesignManager;
using TervalonCore::Interfaces::IDesign;

namespace Xw {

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

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList items(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

const QStringList kVirtex { "virtex6", "xc6vlx240t", "ff1156", "-1" };

} // namespace Xw

class tst_XilinxWorkbench : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void assignWindowLeftOpenDuringAVivadoRun();
    void showingPanelsChangesNothing();
    void assignActsOnTheShownDesign();
    void assignFollowsTheShownDesign();
    void runPanelFitsItsPane();
    void runWindowNamesAMissingTopLevel();
    void addedBuildConfigurationIsSaved();
    void refusedPickShowsTheDesignsPart();

private:
    // The design file of a firmware design named design (targeting part, by
    // default virtex6 xc6vlx240t ff1156 -1; none when part is empty) in
    // folder, with an ISE and a Vivado flow, written and closed.
    QString writeDesign(const QString& folder, bool with_top = true,
        const QString& design = QStringLiteral("fw"), const QStringList& part = Xw::kVirtex);
    IDesign* open(const QString& file);
    void clickMenu(const QStringList& path);
    void showTab(IDesign* design, const QString& tab);
    // Clicks the design's row in the Designs mode's list of open designs.
    void showInOpenDesigns(IDesign* design);
    QToolButton* assignButton(IDesign* design);
    BuildBase::BuildManagementWidget* runWindow(IDesign* design);
    void selectWithKeys(QComboBox* box, const QString& text);
    // Picks the flow in the run window and unfolds its part panel with the
    // panel's arrow: the flow's editor, or null.
    BuildBase::BuildConfigurationWidget* unfoldedEditor(BuildBase::BuildManagementWidget* run, const QString& flow);
    // Opens the run button's menu with the mouse and clicks the entry.
    void clickRunEntry(BuildBase::BuildManagementWidget* window, const QString& entry);
    XilinxDeviceSelectionWidget* assignWindow() const;
    // Clicks "Assign Default Xilinx Device" on the design's "Parameters" tab:
    // the window it shows, or null.
    XilinxDeviceSelectionWidget* openAssignWindow(IDesign* design);
    QString designPart(IDesign* design) const;
    // The header of the design's view, without its markup.
    QString header(IDesign* design) const;
    // Opens the menu of the button with the mouse and clicks the entries of
    // the path through its submenus.
    void clickButtonMenu(QPushButton* button, const QStringList& path);

    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_work;
    Plugins::XilinxAddin m_xilinx;
    FirmwareBase::FirmwarePlugin m_firmware;
    TervalonCore::TervalonMainWindow* m_window = nullptr;
    QString m_ise;
    QString m_vivado;
    int m_designs = 0;
};

void tst_XilinxWorkbench::initTestCase()
{
    qunsetenv("XILINX");
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    QVERIFY(VivadoBuildTest::startSession(m_session, &m_xilinx));
    QVERIFY(TervalonCore::BuildManager::instance());
    QString errors;
    // The standard parsers' plug-in (pooled by the session) also gives the
    // "Parameters" tab.
    auto* parsers = qobject_cast<ExtensionSystem::IPlugin*>(
        QPluginLoader(QStringLiteral(TRV_PLUGIN_OUTPUT_DIR "/libCommonParsers.so")).instance());
    QVERIFY2(parsers && parsers->initialize(&errors), qPrintable(errors));
    QVERIFY2(m_firmware.initialize(&errors) && m_firmware.initializeDependencies(&errors),
        qPrintable(errors));
    // What the build plug-in pools: the "Builds" tab and "Build Design".
    Core::CorvexaCoreApplication::objectManager()->registerObject(
        new BuildBase::BuildSystemDefaultDesignTabProvider);
    Core::CorvexaCoreApplication::objectManager()->registerObject(
        new BuildBase::BuildSystemExtensions);

    m_window = new TervalonCore::TervalonMainWindow(CoreGui::CorvexaMainWindow::ModesTop);
    CoreGui::CorvexaApplication::setMainWindow(m_window);
    ProjectManagement::ProjectManager::instance()->initialize();
    TervalonCore::TervalonManager::instance()->initialize();
    TervalonCore::TervalonManager::instance()->initMenuBarsIDE();
    for (QObject* mode : std::initializer_list<QObject*> {
             new Xw::WelcomeMode, new TervalonCore::DesignManagementMode })
        Core::CorvexaCoreApplication::objectManager()->registerObject(
            mode, Core::CorvexaCategory(QStringLiteral("GUI::Application Modes (IMode)")));
    TervalonCore::BuildManager::instance()->initialize();
    CoreGui::ModeManager* modes = m_window->modeManager();
    modes->refreshModeList();
    modes->setActiveMode(QStringLiteral("Welcome"), false);
    modes->initialize();
    QVERIFY(DesignManager::instance()->isInitialized());

    // One installation of each family: ISE lists virtex6, the Vivado one
    // only 7-series parts, its first xc7a100t-1-csg324.
    FakeIse::install(m_work.filePath("ise"));
    m_ise = XilinxTest::makeIseInstallation(m_work.filePath("ise"));
    m_vivado = FakeVivado::install(m_work.filePath("vivado"));
}

void tst_XilinxWorkbench::init()
{
    XilinxTest::setEnvironments(
        { { "ISE A", m_ise } }, { { "Vivado A", m_vivado } }, "ISE A", "Vivado A");
    m_window->resize(1600, 1000);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void tst_XilinxWorkbench::cleanup()
{
    if (XilinxDeviceSelectionWidget* window = assignWindow())
        window->close();
    DesignManager* manager = DesignManager::instance();
    for (const QString& id : manager->openDesignIds())
        manager->closeOpenDesign(id);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_XilinxWorkbench::cleanupTestCase()
{
    CoreGui::CorvexaApplication::setMainWindow(nullptr);
    delete m_window;
}

QString tst_XilinxWorkbench::writeDesign(
    const QString& folder, bool with_top, const QString& name, const QStringList& part)
{
    auto design = IseBuildTest::makeDesign(m_work.filePath(folder), false, false, name);
    if (!design || (!with_top && !design->setIsTopLevelFile(design->findDesignTopLevel(), false)))
        return QString();
    if (!part.isEmpty())
        XilinxManager::instance()->addTargetDeviceToDesign(
            design.get(), part.value(0), part.value(1), part.value(2), part.value(3), QString());
    if (!IseBuildTest::makeConfiguration(design.get()))
        return QString();
    // The flow the runs use is the design's active one already.
    TervalonCore::BuildConfiguration* vivado = VivadoBuildTest::makeConfiguration(design.get());
    if (!vivado)
        return QString();
    design->setActiveBuildConfiguration(vivado);
    QString error;
    if (!design->saveDesign(&error)) {
        qWarning() << error;
        return QString();
    }
    return design->designFilePath();
}

// As "-i" on the command line opens it: the Designs mode shows it.
IDesign* tst_XilinxWorkbench::open(const QString& file)
{
    IDesign* design = DesignManager::instance()->addDesignFromFile(file);
    QCoreApplication::processEvents();
    return design;
}

void tst_XilinxWorkbench::clickMenu(const QStringList& path)
{
    QMenuBar* bar = m_window->menuBar();
    QAction* top = nullptr;
    for (QAction* action : bar->actions()) {
        // "Design" is named after the design shown: "Design (fw)".
        const QString text = action->text().remove(QLatin1Char('&'));
        if (text == path.first() || text.startsWith(path.first() + QLatin1String(" (")))
            top = action;
    }
    QStringList names;
    for (QAction* action : bar->actions())
        names << action->text();
    QVERIFY2(top, qPrintable(path.first() + " in " + names.join(',')));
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

void tst_XilinxWorkbench::showTab(IDesign* design, const QString& tab)
{
    TervalonCore::DesignWidget* widget
        = DesignManager::instance()->designWidgetForDesign(design->designId());
    QVERIFY(widget && widget->isVisible());
    auto* tabs = widget->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    QVERIFY(tabs);
    QTabBar* bar = tabs->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
        if (bar->tabText(i).remove(QLatin1Char('&')) == tab) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            QCOMPARE(tabs->currentIndex(), i);
            return;
        }
    }
    QStringList shown;
    for (int i = 0; i < bar->count(); ++i)
        shown << bar->tabText(i);
    QFAIL(qPrintable("no tab " + tab + " in " + shown.join(',')));
}

void tst_XilinxWorkbench::showInOpenDesigns(IDesign* design)
{
    auto* list = DesignManager::instance()
                     ->managementWidget()
                     ->findChild<TervalonCore::DesignListWidget*>();
    QTreeView* tree = list ? list->treeView() : nullptr;
    QVERIFY(tree && tree->isVisible());
    tree->expandAll();
    const QModelIndexList found = tree->model()->match(tree->model()->index(0, 0),
        Qt::DisplayRole, design->designName(), 1, Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY2(found.size() == 1, qPrintable(design->designName()));
    tree->scrollTo(found.first());
    QTest::mouseClick(
        tree->viewport(), Qt::LeftButton, {}, tree->visualRect(found.first()).center());
    QCOMPARE(DesignManager::instance()->activeDesigns(), QList<IDesign*> { design });
    QTRY_VERIFY(DesignManager::instance()->designWidgetForDesign(design->designId())->isVisible());
}

QToolButton* tst_XilinxWorkbench::assignButton(IDesign* design)
{
    TervalonCore::DesignWidget* widget
        = DesignManager::instance()->designWidgetForDesign(design->designId());
    if (!widget)
        return nullptr;
    for (QToolBar* bar : widget->findChildren<QToolBar*>()) {
        for (QAction* action : bar->actions()) {
            if (action->text() == QLatin1String("Assign Default Xilinx Device") && bar->isVisible())
                return qobject_cast<QToolButton*>(bar->widgetForAction(action));
        }
    }
    return nullptr;
}

// "Build Design" docks the design's run window beside it.
BuildBase::BuildManagementWidget* tst_XilinxWorkbench::runWindow(IDesign* design)
{
    for (auto* window : m_window->findChildren<BuildBase::BuildManagementWidget*>()) {
        if (window->mode() == BuildBase::BuildManagementWidget::DesignRunMode
            && window->design() == design && window->isVisible())
            return window;
    }
    return nullptr;
}

BuildBase::BuildConfigurationWidget* tst_XilinxWorkbench::unfoldedEditor(
    BuildBase::BuildManagementWidget* run, const QString& flow)
{
    selectWithKeys(run->findChild<QComboBox*>("cmbBuilds"), flow);
    BuildBase::BuildConfigurationWidget* editor = run->currentEditor();
    auto* panel = editor && editor->isVisible() ? editor->findChild<Marrowkit::DetailsWidget*>() : nullptr;
    if (!panel)
        return nullptr;
    if (panel->state() != Marrowkit::DetailsWidget::Expanded)
        QTest::mouseClick(panel->findChild<QToolButton*>(), Qt::LeftButton);
    return panel->state() == Marrowkit::DetailsWidget::Expanded ? editor : nullptr;
}

void tst_XilinxWorkbench::selectWithKeys(QComboBox* box, const QString& text)
{
    QVERIFY2(box->isEnabled(), qPrintable(box->objectName()));
    box->setFocus();
    const int target = box->findText(text);
    QVERIFY2(target >= 0, qPrintable(text + " in " + Xw::items(box).join(',')));
    while (box->currentIndex() != target)
        QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
}

void tst_XilinxWorkbench::clickRunEntry(
    BuildBase::BuildManagementWidget* window, const QString& entry)
{
    bool clicked = false;
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        for (QAction* action : menu->actions()) {
            if (action->text() == entry) {
                clicked = true;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        }
        menu->close();
    });
    auto* run = window->findChild<QPushButton*>(QStringLiteral("btnRun"));
    QVERIFY(run && run->isVisible() && run->isEnabled());
    QTest::mouseClick(run, Qt::LeftButton);
    QTRY_VERIFY2(clicked, qPrintable(entry));
}

XilinxDeviceSelectionWidget* tst_XilinxWorkbench::assignWindow() const
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<XilinxDeviceSelectionWidget*>(widget))
            return window;
    }
    return nullptr;
}

XilinxDeviceSelectionWidget* tst_XilinxWorkbench::openAssignWindow(IDesign* design)
{
    showTab(design, "Parameters");
    QToolButton* assign = assignButton(design);
    if (!assign)
        return nullptr;
    QTest::mouseClick(assign, Qt::LeftButton);
    XilinxDeviceSelectionWidget* window = assignWindow();
    return window && window->isVisible() ? window : nullptr;
}

QString tst_XilinxWorkbench::designPart(IDesign* design) const
{
    XilinxManager* xilinx = XilinxManager::instance();
    return QStringList { xilinx->getXilinxArchitecture(design), xilinx->getXilinxDevice(design),
        xilinx->getXilinxPackage(design), xilinx->getXilinxSpeed(design) }
        .join(' ');
}

QString tst_XilinxWorkbench::header(IDesign* design) const
{
    TervalonCore::DesignWidget* widget
        = DesignManager::instance()->designWidgetForDesign(design->designId());
    auto* label = widget ? widget->findChild<QLabel*>(QStringLiteral("lblDesignName")) : nullptr;
    QTextDocument text;
    text.setHtml(label ? label->text() : QString());
    return text.toPlainText();
}

void tst_XilinxWorkbench::clickButtonMenu(QPushButton* button, const QStringList& path)
{
    QStringList clicked;
    QMenu* next = nullptr;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        QMenu* menu = clicked.isEmpty() ? qobject_cast<QMenu*>(QApplication::activePopupWidget()) : next;
        if (!menu || !menu->isVisible() || clicked.size() == path.size())
            return;
        for (QAction* action : menu->actions()) {
            if (action->text() == path.at(clicked.size()) && action->isEnabled()) {
                clicked << action->text();
                next = action->menu();
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        }
        while (auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            open->close();
        clicked << QStringLiteral("<not found>");
    });
    poll.start();
    QVERIFY(button && button->isVisible() && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_COMPARE(clicked, path);
}

// The window of "Assign Default Xilinx Device" is left open on the ISE
// installation, which offers the design's part, while the design's Vivado
// flow runs. The run makes the Vivado installation active for its time; the
// window keeps showing what the user left, and the run stops, naming the
// part that Vivado does not offer, instead of building and keeping another:
// the design saved on the way out still names its own part.
void tst_XilinxWorkbench::assignWindowLeftOpenDuringAVivadoRun()
{
    const QString file = writeDesign(QString("run%1").arg(++m_designs));
    QVERIFY(!file.isEmpty());
    const QByteArray saved = Xw::contents(file);
    QVERIFY(saved.contains("xc6vlx240t"));
    IDesign* design = open(file);
    QVERIFY(design);
    QVERIFY(!design->isModified());

    showTab(design, "Parameters");
    QToolButton* assign = assignButton(design);
    QVERIFY(assign);
    QTest::mouseClick(assign, Qt::LeftButton);
    XilinxDeviceSelectionWidget* window = assignWindow();
    QVERIFY(window && window->isVisible());
    auto* environments = window->findChild<QComboBox*>("cmbEnvironments");
    if (window->currentEnvironment() != "ISE A")
        selectWithKeys(environments, "ISE A");
    const char* boxes[] = { "cmbFamily", "cmbDevice", "cmbPackage", "cmbSpeed" };
    for (int i = 0; i < 4; ++i) {
        auto* box = window->findChild<QComboBox*>(boxes[i]);
        if (box->currentText() != Xw::kVirtex.at(i))
            selectWithKeys(box, Xw::kVirtex.at(i));
    }
    QCOMPARE(designPart(design), Xw::kVirtex.join(' '));

    clickMenu({ "Design", "Build Design" });
    BuildBase::BuildManagementWidget* run = runWindow(design);
    QVERIFY(run);
    selectWithKeys(run->findChild<QComboBox*>("cmbBuilds"), "Xilinx Vivado Flow");
    TervalonCore::BuildConfiguration* vivado = run->currentConfiguration();
    QVERIFY(vivado);
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Yes); // "continue with the build?"
    FakeVivado::clear(m_vivado);
    clickRunEntry(run, "Run All Steps");
    QTRY_VERIFY(!run->isRunning());

    const QString log = vivado->logText();
    QVERIFY2(
        log.contains("The target part xc6vlx240t-1-ff1156 is not offered by the Vivado environment "
                     "\"Vivado A\""),
        qPrintable(log.right(2000)));
    QVERIFY2(!log.contains("xc7a100t"), qPrintable(log.right(2000)));
    QVERIFY(FakeVivado::runs(m_vivado).isEmpty());
    QCOMPARE(window->currentEnvironment(), QString("ISE A"));
    QCOMPARE(window->currentPartFields(), Xw::kVirtex);
    QCOMPARE(designPart(design), Xw::kVirtex.join(' '));

    // The run's outcome is the design's to keep: saved on the way out, the
    // file still names the design's part.
    TestSupport::ScriptedAnswers quitting;
    quitting.answerButton(QMessageBox::Save);
    m_window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(DesignManager::instance()->openDesignIds().isEmpty());
    const QByteArray written = Xw::contents(file);
    QVERIFY(written != saved);
    QVERIFY(written.contains("xc6vlx240t"));
    QVERIFY(!written.contains("xc7a100t"));
}

// Opening a design and looking at its tabs and its run window, both flows
// and their part panels, is no edit: the design stays unmodified and Exit
// asks nothing. That holds also when the flows follow a part the user
// assigned and saved since they were last shown.
void tst_XilinxWorkbench::showingPanelsChangesNothing()
{
    const QString file = writeDesign(QString("show%1").arg(++m_designs));
    QVERIFY(!file.isEmpty());
    IDesign* design = open(file);
    QVERIFY(design);
    for (const char* tab : { "Builds", "Design Items", "Parameters" })
        showTab(design, tab);
    QVERIFY(!design->isModified());

    QToolButton* assign = assignButton(design);
    QVERIFY(assign);
    QTest::mouseClick(assign, Qt::LeftButton);
    XilinxDeviceSelectionWidget* window = assignWindow();
    QVERIFY(window && window->isVisible());
    selectWithKeys(window->findChild<QComboBox*>("cmbSpeed"), "-2");
    QVERIFY(design->isModified());
    clickMenu({ "Design", "Save" });
    QVERIFY(!design->isModified());
    const QByteArray saved = Xw::contents(file);
    QVERIFY(saved.contains("<spirit:value>-2</spirit:value>"));
    window->close();

    clickMenu({ "Design", "Build Design" });
    BuildBase::BuildManagementWidget* run = runWindow(design);
    QVERIFY(run);
    for (const char* flow : { "Xilinx Vivado Flow", "Xilinx ISE Flow", "Xilinx Vivado Flow" }) {
        BuildBase::BuildConfigurationWidget* editor = unfoldedEditor(run, flow);
        QVERIFY2(editor, flow);
        QTest::mouseClick(editor->findChild<QToolButton*>("btnRefresh"), Qt::LeftButton);
        QVERIFY2(!design->isModified(), flow);
    }

    TestSupport::ScriptedAnswers quitting;
    quitting.answerButton(QMessageBox::Save);
    clickMenu({ "File", "Exit" });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(quitting.askedTitles(), QStringList());
    QVERIFY(!m_window->isVisible());
    QCOMPARE(Xw::contents(file), saved);
}

// The action works on the design its tab shows, also when the open designs
// list has none selected, and opens on that design's part in the
// installation that offers it, not on the first part of the active Vivado
// installation. Only a part the user picks is written.
void tst_XilinxWorkbench::assignActsOnTheShownDesign()
{
    const QString file = writeDesign(QString("shown%1").arg(++m_designs));
    QVERIFY(!file.isEmpty());
    IDesign* design = open(file);
    QVERIFY(design);
    showTab(design, "Parameters");
    // Nothing selected in the open designs list: no design is active, the
    // design's widget stays shown.
    auto* list = DesignManager::instance()
                     ->managementWidget()
                     ->findChild<TervalonCore::DesignListWidget*>();
    QTreeView* tree = list ? list->treeView() : nullptr;
    QVERIFY(tree && tree->isVisible());
    const QModelIndex row = tree->selectionModel()->currentIndex();
    QVERIFY(row.isValid());
    QTest::mouseClick(
        tree->viewport(), Qt::LeftButton, Qt::ControlModifier, tree->visualRect(row).center());
    QVERIFY(DesignManager::instance()->activeDesigns().isEmpty());
    QToolButton* assign = assignButton(design);
    QVERIFY(assign && assign->isEnabled());

    TestSupport::LogRecorder errors(Logging::Logger::Error);
    QTest::mouseClick(assign, Qt::LeftButton);
    QCOMPARE(errors.messages(), QStringList());
    XilinxDeviceSelectionWidget* window = assignWindow();
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->currentEnvironment(), QString("ISE A"));
    QCOMPARE(window->currentPartFields(), Xw::kVirtex);
    QVERIFY(!design->isModified());
    // Showing another installation's parts is no choice either.
    selectWithKeys(window->findChild<QComboBox*>("cmbEnvironments"), "Vivado A");
    QVERIFY(window->currentPartValid());
    QVERIFY(!design->isModified());
    QCOMPARE(designPart(design), Xw::kVirtex.join(' '));

    QSignalSpy marked(dynamic_cast<QObject*>(design), SIGNAL(modificationStateChanged(bool)));
    selectWithKeys(window->findChild<QComboBox*>("cmbSpeed"), "-2");
    QCOMPARE(XilinxManager::instance()->getXilinxPart(design, XilinxManager::FormatAutomatic),
        window->currentPartName());
    // Marked at once, and the design's header hears of it.
    QVERIFY(design->isModified());
    QVERIFY(!marked.isEmpty());
    QCOMPARE(marked.last().first().toBool(), true);
}

// The window opened from one design's "Parameters" tab acts on the design
// the user shows next, opened or picked in the list of open designs: its
// title names that design, it shows that design's part (empty boxes for a
// design without one), and a pick changes that design alone and only what
// was picked. Closing the design closes the window.
void tst_XilinxWorkbench::assignFollowsTheShownDesign()
{
    const QStringList betaPart { "virtex6", "xc6vlx75t", "ff484", "-2" };
    const QString fileA = writeDesign("followA", true, "Alpha");
    const QString fileB = writeDesign("followB", true, "Beta", betaPart);
    const QString fileC = writeDesign("followC", true, "Gamma", QStringList());
    QVERIFY(!fileA.isEmpty() && !fileB.isEmpty() && !fileC.isEmpty());
    IDesign* alpha = open(fileA);
    QVERIFY(alpha);
    XilinxDeviceSelectionWidget* window = openAssignWindow(alpha);
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QString("Xilinx Device Selection: Alpha"));
    QCOMPARE(window->currentPartFields(), Xw::kVirtex);

    // Opened, the second design is the one shown.
    IDesign* beta = open(fileB);
    QVERIFY(beta);
    QTRY_VERIFY(DesignManager::instance()->designWidgetForDesign(beta->designId())->isVisible());
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QString("Xilinx Device Selection: Beta"));
    QCOMPARE(window->currentPartFields(), betaPart);
    QVERIFY(!beta->isModified());
    selectWithKeys(window->findChild<QComboBox*>("cmbSpeed"), "-1");
    QCOMPARE(designPart(beta), "virtex6 xc6vlx75t ff484 -1");
    QVERIFY(beta->isModified());
    QCOMPARE(designPart(alpha), Xw::kVirtex.join(' '));
    QVERIFY(!alpha->isModified());

    // Picked again in the list, the first design is the one the window acts on.
    showInOpenDesigns(alpha);
    QCOMPARE(window->windowTitle(), QString("Xilinx Device Selection: Alpha"));
    QCOMPARE(window->currentPartFields(), Xw::kVirtex);
    QVERIFY(!alpha->isModified());
    selectWithKeys(window->findChild<QComboBox*>("cmbSpeed"), "-3");
    QCOMPARE(designPart(alpha), "virtex6 xc6vlx240t ff1156 -3");
    QCOMPARE(designPart(beta), "virtex6 xc6vlx75t ff484 -1");

    // A design without a part: empty boxes, nothing written until a pick.
    IDesign* gamma = open(fileC);
    QVERIFY(gamma);
    QCOMPARE(window->windowTitle(), QString("Xilinx Device Selection: Gamma"));
    QCOMPARE(window->currentPartFields(), QStringList({ "", "", "", "" }));
    for (const char* box : { "cmbDevice", "cmbPackage", "cmbSpeed" })
        QCOMPARE(window->findChild<QComboBox*>(box)->count(), 0);
    QVERIFY(!gamma->isModified());
    QCOMPARE(designPart(gamma), "   ");
    selectWithKeys(window->findChild<QComboBox*>("cmbFamily"), "virtex6");
    QVERIFY(window->currentPartValid());
    QCOMPARE(designPart(gamma), window->currentPartFields().join(' '));
    QCOMPARE(designPart(alpha), "virtex6 xc6vlx240t ff1156 -3");
    QCOMPARE(designPart(beta), "virtex6 xc6vlx75t ff484 -1");

    // The design closed, the window goes with it.
    clickMenu({ "Design", "Close" });
    QTRY_VERIFY(!DesignManager::instance()->openDesigns().contains(gamma));
    QVERIFY(!window->isVisible());
}

// In a 1600-pixel wide window the Vivado flow's run window fits the pane it
// is docked in: no part box and no "More Options" lies beyond its right edge.
void tst_XilinxWorkbench::runPanelFitsItsPane()
{
    const QString file = writeDesign(QString("wide%1").arg(++m_designs));
    QVERIFY(!file.isEmpty());
    IDesign* design = open(file);
    QVERIFY(design);
    QCOMPARE(m_window->width(), 1600);
    clickMenu({ "Design", "Build Design" });
    BuildBase::BuildManagementWidget* run = runWindow(design);
    QVERIFY(run);
    selectWithKeys(run->findChild<QComboBox*>("cmbBuilds"), "Xilinx Vivado Flow");
    BuildBase::BuildConfigurationWidget* editor = run->currentEditor();
    QVERIFY(editor && editor->isVisible());
    auto* panel = editor->findChild<Marrowkit::DetailsWidget*>();
    if (panel->state() != Marrowkit::DetailsWidget::Expanded)
        QTest::mouseClick(panel->findChild<QToolButton*>(), Qt::LeftButton);
    QCoreApplication::processEvents();

    auto* area = editor->findChild<QScrollArea*>("scrollArea");
    QVERIFY(area);
    QVERIFY2(area->widget()->minimumSizeHint().width() <= area->viewport()->width(),
        qPrintable(QString("%1 > %2")
                       .arg(area->widget()->minimumSizeHint().width())
                       .arg(area->viewport()->width())));
    QVERIFY(!area->horizontalScrollBar()->isVisible());
    const QRect shown = area->viewport()->rect();
    QList<QWidget*> ends { editor->findChild<QPushButton*>("btnMoreOptions") };
    for (const char* box : { "cmbFamily", "cmbDevice", "cmbPackage", "cmbSpeed" })
        ends << editor->findChild<QComboBox*>(box);
    for (QWidget* end : ends) {
        QVERIFY(end && end->isVisible());
        const QRect at(end->mapTo(area->viewport(), QPoint(0, 0)), end->size());
        QVERIFY2(at.right() <= shown.right(), qPrintable(end->objectName()));
    }
}

// A design whose top level nobody set: the run window's messages of either
// flow say so, rather than refusing a top-level type.
void tst_XilinxWorkbench::runWindowNamesAMissingTopLevel()
{
    const QString file = writeDesign(QString("topless%1").arg(++m_designs), false);
    QVERIFY(!file.isEmpty());
    IDesign* design = open(file);
    QVERIFY(design);
    clickMenu({ "Design", "Build Design" });
    BuildBase::BuildManagementWidget* run = runWindow(design);
    QVERIFY(run);
    for (const char* flow : { "Xilinx ISE Flow", "Xilinx Vivado Flow" }) {
        selectWithKeys(run->findChild<QComboBox*>("cmbBuilds"), flow);
        BuildBase::BuildConfigurationWidget* editor = run->currentEditor();
        QVERIFY(editor && editor->isVisible());
        QStringList shown;
        for (int i = 0; i < editor->messagesList()->count(); ++i)
            shown << editor->messagesList()->item(i)->text();
        QVERIFY2(shown.contains(
                     "The design \"fw\" has no top level: set its top-level file before building."),
            qPrintable(shown.join('\n')));
        QVERIFY2(shown.filter("top level type").isEmpty(), qPrintable(shown.join('\n')));
    }
}

// A build configuration added from the Builds tab's menu is a change of
// the design like any other: the header marks it, Design > Save (Ctrl+D)
// writes it into the design file, and a later change of that configuration
// marks the design again.
void tst_XilinxWorkbench::addedBuildConfigurationIsSaved()
{
    const QString file = writeDesign(QString("added%1").arg(++m_designs));
    QVERIFY(!file.isEmpty());
    IDesign* design = open(file);
    QVERIFY(design);
    QVERIFY(!design->isModified());
    QVERIFY2(header(design).endsWith(". fw"), qPrintable(header(design)));
    const QStringList before = design->buildConfigurationNames();
    showTab(design, "Builds");
    BuildBase::BuildManagementWidget* tab = nullptr;
    for (auto* widget : m_window->findChildren<BuildBase::BuildManagementWidget*>()) {
        if (widget->mode() == BuildBase::BuildManagementWidget::DesignTabMode && widget->design() == design
            && widget->isVisible())
            tab = widget;
    }
    QVERIFY(tab);
    clickButtonMenu(tab->findChild<QPushButton*>("btnAddNew"), { "Provided Templates", "Xilinx ISE Flow" });
    const QStringList after = design->buildConfigurationNames();
    QCOMPARE(after.size(), before.size() + 1);
    const QString added = after.last();
    QVERIFY(!before.contains(added));
    QTRY_VERIFY2(header(design).endsWith(". fw*"), qPrintable(header(design)));
    QAction* save = CoreGui::CorvexaApplication::actionManager()->command("Design.Save")->action();
    QVERIFY(save->isEnabled());
    QVERIFY(!Xw::contents(file).contains(added.toUtf8()));

    QCOMPARE(save->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
    clickMenu({ "Design", "Save" });
    QVERIFY(!design->isModified());
    QVERIFY2(header(design).endsWith(". fw"), qPrintable(header(design)));
    QVERIFY(!save->isEnabled());
    const QByteArray saved = Xw::contents(file);
    QVERIFY2(saved.contains(added.toUtf8()), qPrintable(added));

    // The added configuration's part changed in its own panel: the design
    // is modified again, and the save writes the change.
    clickMenu({ "Design", "Build Design" });
    BuildBase::BuildManagementWidget* run = runWindow(design);
    QVERIFY(run);
    BuildBase::BuildConfigurationWidget* editor = unfoldedEditor(run, added);
    QVERIFY(editor);
    auto* speed = editor->findChild<QComboBox*>("cmbSpeed");
    QVERIFY(speed);
    selectWithKeys(speed, speed->currentText() == "-2" ? "-3" : "-2");
    QTRY_VERIFY2(header(design).endsWith(". fw*"), qPrintable(header(design)));
    QVERIFY(save->isEnabled());
    clickMenu({ "Design", "Save" });
    QVERIFY(!design->isModified());
    QVERIFY(Xw::contents(file) != saved);
}

// A pick in the "Assign Default Xilinx Device" window that the design shown
// cannot take (it was opened read-only, or it is busy) is said in a message
// over the window, and the window shows the design's own part again, not the
// part it refused; the design file keeps its part.
void tst_XilinxWorkbench::refusedPickShowsTheDesignsPart()
{
    const QString fileA = writeDesign("refusedA", true, "Alpha");
    const QString fileB = writeDesign("refusedB", true, "Beta");
    QVERIFY(!fileA.isEmpty() && !fileB.isEmpty());
    const QByteArray savedB = Xw::contents(fileB);
    IDesign* alpha = open(fileA);
    QVERIFY(alpha);
    XilinxDeviceSelectionWidget* window = openAssignWindow(alpha);
    QVERIFY(window);

    // Beta opens read-only: its lock cannot be read (a folder stands there).
    const QString lock = fileB + ".lck";
    QVERIFY(QDir().mkpath(lock + "/inside"));
    const auto unblock = qScopeGuard([&lock] {
        QDir().rmdir(lock + "/inside");
        QDir().rmdir(lock);
    });
    IDesign* beta = nullptr;
    {
        TestSupport::ScriptedAnswers opening;
        beta = open(fileB);
        QCOMPARE(opening.askedTitles(), QStringList { "Design Opened Read-Only" });
    }
    QVERIFY(beta && beta->isReadOnly());
    QTRY_COMPARE(window->windowTitle(), QString("Xilinx Device Selection: Beta"));
    QCOMPARE(window->currentPartFields(), Xw::kVirtex);

    const auto pickRefused = [&](IDesign* design, const QString& why) {
        TestSupport::ScriptedAnswers answers;
        TestSupport::LogRecorder log(Logging::Logger::Warning);
        auto* speeds = window->findChild<QComboBox*>("cmbSpeed");
        speeds->setFocus();
        QTest::keyClick(speeds, Qt::Key_Down);
        const QString reason = QString("The part was not assigned: the design \"%1\" is %2.")
                                   .arg(design->designName(), why);
        QCOMPARE(answers.askedTitles(), QStringList { "Part Not Assigned" });
        const Core::Question said = answers.records().first().question;
        QCOMPARE(said.icon, QMessageBox::Warning);
        QCOMPARE(said.parent, window);
        QCOMPARE(said.text, reason);
        QCOMPARE(said.informativeText, QString("The window shows the design's own part again."));
        QCOMPARE(log.messages().count(reason), 1);
        QCOMPARE(window->currentPartFields(), Xw::kVirtex);
        QCOMPARE(designPart(design), Xw::kVirtex.join(' '));
    };
    pickRefused(beta, "read-only");
    QVERIFY(!beta->isModified());
    QCOMPARE(Xw::contents(fileB), savedB);

    // A busy design takes no pick either.
    showInOpenDesigns(alpha);
    QCOMPARE(window->windowTitle(), QString("Xilinx Device Selection: Alpha"));
    alpha->setBusy(true, QStringLiteral("Building"), true);
    pickRefused(alpha, "busy");
    alpha->setBusy(false, QString(), true);
    QVERIFY(!alpha->isModified());
}

TRV_TEST_MAIN(tst_XilinxWorkbench)
#include "tst_xilinxworkbench.moc"
