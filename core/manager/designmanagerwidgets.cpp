// The design manager's widget area of the Designs mode: one design widget per
// open design, the side-widget dock with the open-designs list and the folder
// browsers, the popup that switches between open designs, and the windows
// opened from the menus.

#include "designmanager.h"

#include <editors/openitemspopupdialog.h>
#include "opendesignsobserver.h"

#include <manager/designmanagerhelpers.h>
#include <views/designcomparisonwidget.h>
#include <structureeditor/designstructurecomparisonwidget.h>
#include <structureeditor/designstructuremanagementwidget.h>
#include <structures/designstructuremanager.h>
#include <designcopies/designmergewidget.h>
#include <creation/adddesigndialog.h>
#include <creation/configurationwizard.h>
#include <designs/design.h>
#include <interfaces/idesign.h>
#include <views/designwidget.h>

#include <corvexacore/questions.h>
#include <corvexagui/closecontrols.h>
#include <corvexagui/codeeditorwidget.h>
#include <corvexagui/configurationwidget.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/corvexamainwindow.h>
#include <corvexagui/modemanager.h>
#include <corvexagui/observerwidget.h>
#include <corvexagui/sidewidgetfilesystem.h>
#include <projectmanagement/projectmanager.h>
#include <projectmanagement/projectsbrowser.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QScreen>
#include <QLayout>
#include <QWizardPage>
#include <QVBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QSettings>
#include <QStackedWidget>
#include <QTreeView>

namespace TervalonCore {

namespace {

// Keeps design widgets by design id in m_designWidgets, the same widgets being pages of
// m_designWidgetStack, and decides which page is shown. A widget is made when its design is first
// shown, or when automatic creation is turned on, and is removed once the design is no longer
// open; a placeholder page stays under a key of its own. The folder browser of the side area
// follows the working folder design and releases its path when that design frees its resources.
// The windows opened from the menus are made on first use and kept in members, so that a later
// call brings the same window back.
const char kEmptyDesignWidget[] = "Empty";
// The label by which handleNewFileSystemWidget() tells the working folder browser from the custom
// ones. It has to stay equal to the label that the browser is announced with.
const char kWorkingFolderLabel[] = "Current Working Folder";

// Design widgets dock their own panes as tabs only, the corners going to the
// side areas.
void configureDesignWidget(DesignWidget* widget)
{
    widget->setDockOptions(QMainWindow::ForceTabbedDocks);
    widget->setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    widget->setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);
    widget->setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    widget->setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
    if (widget->layout())
        widget->layout()->setContentsMargins(0, 0, 0, 0);
}

const char kMakerWebSite[] = "https://www.ostrel.example/tervalon";

// The page has no parent here, as QWizard::addPage() takes ownership of it. A free function has no
// tr() of its own, so the texts are translated in the context of DesignManager.
QWizardPage* wizardWelcomePage()
{
    const QString application = QCoreApplication::applicationName();
    auto* page = new QWizardPage;
    page->setTitle(DesignManager::tr("Welcome to ") + application);
    auto* label = new QLabel(DesignManager::tr("This configuration wizard will guide you through a few steps to help you "
                                               "set up ")
                             + application
                             + DesignManager::tr(" to work in your environment.<br><br>As far as possible, things should "
                                                 "just work. However it is worthwhile to take a few seconds to review "
                                                 "the most important settings.<br><br>This wizard can be accessed "
                                                 "through File->Configuration Wizard at a later time. "));
    label->setWordWrap(true);
    (new QVBoxLayout(page))->addWidget(label);
    return page;
}

QWizardPage* wizardClosingPage()
{
    auto* page = new QWizardPage;
    page->setTitle(DesignManager::tr("That's it! You are ready to go."));
    auto* layout = new QVBoxLayout(page);
    // The application name is filled in before the link is appended, so each %1 is replaced within
    // its own piece of text.
    auto* links = new QLabel(DesignManager::tr("You are now ready to go. For queries, bug reports, blog posts and "
                                               "updates make sure to visit the %1 ")
                                 .arg(QCoreApplication::applicationName())
                             + QStringLiteral("<a href=\"%1\">").arg(QLatin1String(kMakerWebSite))
                             + DesignManager::tr("website") + QStringLiteral("</a>.<br>"));
    links->setWordWrap(true);
    // Without this a click would only emit linkActivated(), which nothing here is connected to.
    links->setOpenExternalLinks(true);
    layout->addWidget(links);
    auto* start = new QLabel(DesignManager::tr("If you have no idea where to start, head over to the <i>Examples and "
                                               "Templates</i> tab on the <i>Welcome</i> page and open one of the "
                                               "examples."));
    start->setWordWrap(true);
    layout->addWidget(start);
    layout->addStretch();
    return page;
}

// For a window that is already open show() changes nothing; raise() is what brings it out from
// behind other windows.
void showAndRaise(QWidget* widget)
{
    widget->show();
    widget->setFocus(Qt::OtherFocusReason);
    widget->raise();
}

} // namespace

// Needs m_designWidgetStack to exist. The placeholder becomes the current page at once, so the
// area has something to show before a design gets its own widget.
void DesignManager::createEmptyDesignWidget()
{
    m_emptyDesignWidget = new DesignWidget(false);
    configureDesignWidget(m_emptyDesignWidget);
    m_emptyDesignWidget->initialize();
    m_designWidgetStack->addWidget(m_emptyDesignWidget);
    // Listed beside the design widgets under a fixed key, which removeClosedDesignWidgets()
    // compares with in order to spare it.
    m_designWidgets.insert(QLatin1String(kEmptyDesignWidget), m_emptyDesignWidget);
    m_designWidgetStack->setCurrentWidget(m_emptyDesignWidget);
}

// The widgets of designs that are no longer open go with them; the
// placeholder stays.
void DesignManager::removeClosedDesignWidgets()
{
    QStringList open_ids;
    for (Interfaces::IDesign* design : openDesigns())
        open_ids << design->designId(QStringLiteral("."));
    // erase() already returns the following entry, so only the kept entries step on by themselves;
    // stepping after an erase too would pass over a widget.
    for (auto it = m_designWidgets.begin(); it != m_designWidgets.end();) {
        if (it.key() == QLatin1String(kEmptyDesignWidget) || open_ids.contains(it.key())) {
            ++it;
            continue;
        }
        if (DesignWidget* widget = it.value()) {
            // removeWidget() takes the page out of the stack without deleting it, hence the
            // separate deletion below.
            if (m_designWidgetStack)
                m_designWidgetStack->removeWidget(widget);
            // A design that is still there lets go of its items before its
            // widget goes: the views hear of that once, and are left with
            // little to let go of themselves.
            Interfaces::IDesign* design = widget->design();
            // The widget is out of the stack and the map by now, so this connection is what still
            // leads to its deletion. Without a design object no destroyed() signal would come, and
            // the widget is scheduled for deletion directly.
            if (design && design->objectBase())
                connect(design->objectBase(), &QObject::destroyed, widget, &QObject::deleteLater);
            else
                widget->deleteLater();
        }
        it = m_designWidgets.erase(it);
    }
}

// Null if the design has no widget: value() does not add an entry for an unknown id. Callers take
// null as the sign to create one.
DesignWidget* DesignManager::designWidgetForDesign(const QString& design_id) const
{
    return m_designWidgets.value(design_id);
}

void DesignManager::showDesignWidget(Interfaces::IDesign* design)
{
    if (!m_designWidgetStack || !design)
        return;
    // With automatic creation off the placeholder is shown even for a design that already has a
    // widget; that widget stays in the stack for later.
    if (!m_autoDesignWidgetCreation) {
        if (m_emptyDesignWidget)
            m_designWidgetStack->setCurrentWidget(m_emptyDesignWidget);
        return;
    }
    const QString id = design->designId(QStringLiteral("."));
    // The lookup goes by id alone and does not tell which design object the widget holds, so the
    // object is set again before the page is shown.
    if (DesignWidget* existing = designWidgetForDesign(id)) {
        existing->setDesign(design);
        m_designWidgetStack->setCurrentWidget(existing);
        return;
    }
    // Building the widget happens under a wait cursor and with the design marked busy. Override
    // cursors are stacked, so this one needs exactly one restore; a return added in between would
    // leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    design->setBusy(true, QString(), true);
    DesignWidget* widget = createDesignWidget(id);
    m_designWidgetStack->setCurrentWidget(widget);
    QApplication::restoreOverrideCursor();
    design->setBusy(false, QString(), true);
    widget->setDesign(design);
}

// Registers the new widget both in the map and in the stack; removal relies on finding it in the
// map. It checks neither for a missing stack nor for an existing entry, so a caller has to do both
// first: inserting under a known id would drop the earlier widget from the map while it stays in
// the stack.
DesignWidget* DesignManager::createDesignWidget(const QString& design_id)
{
    auto* widget = new DesignWidget(false);
    configureDesignWidget(widget);
    widget->initialize();
    m_designWidgets.insert(design_id, widget);
    widget->setDesignWidgetName(QStringLiteral("MainDesignWidget"));
    m_designWidgetStack->addWidget(widget);
    return widget;
}

// Switching on with refresh makes up for the widget that was not created before, for the first
// active design only. Switching off touches no page: the placeholder comes up with the next
// showDesignWidget().
void DesignManager::toggleAutoDesignWidgetCreation(bool enabled, bool refresh)
{
    // An unchanged value ends here too, so the signal below stands for a real change. During
    // command line execution the setting cannot be changed through this method.
    if (commandLineExecutionActive() || enabled == m_autoDesignWidgetCreation)
        return;
    m_autoDesignWidgetCreation = enabled;
    const QList<Interfaces::IDesign*> active = activeDesigns();
    if (enabled && refresh && !active.isEmpty() && m_designWidgetStack) {
        Interfaces::IDesign* design = active.first();
        const QString id = design->designId(QStringLiteral("."));
        DesignWidget* widget = designWidgetForDesign(id);
        if (widget) {
            widget->setDesign(design);
        } else {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            design->setBusy(true, QString(), true);
            widget = createDesignWidget(id);
            QApplication::restoreOverrideCursor();
            widget->setDesign(design);
            design->setBusy(false, QString(), true);
        }
        // Both branches end here, so an existing widget and a new one become the current page in
        // the same way, and before the signal goes out.
        m_designWidgetStack->setCurrentWidget(widget);
    }
    emit autoDesignWidgetCreationChanged(enabled);
}

void DesignManager::setAutoMaximizeDesignWidget(bool enabled)
{
    // The stored value decides, not the action's check state, which
    // starts checked whatever was stored.
    if (autoMaximizeDesignWidget() == enabled)
        return;
    // Stored first, so that the action's own toggle below finds nothing
    // left to change.
    {
        QSettings settings(localSettingsPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Designs/General/auto_design_widget_maximization"), enabled);
        settings.sync();
    }
    emit autoMaximizeDesignWidgetChanged(enabled);
    // An action that led here has its new check state already. For a call from elsewhere the
    // action is brought in line with the stored value.
    if (m_autoMaximizeAction && sender() != m_autoMaximizeAction)
        m_autoMaximizeAction->setChecked(enabled);
}

// Read from the file at each call, with no copy kept in a member. A file without the key counts as
// enabled.
bool DesignManager::autoMaximizeDesignWidget() const
{
    QSettings settings(localSettingsPath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("Designs/General/auto_design_widget_maximization"), true).toBool();
}

// The request signal goes out even without a main window or mode manager, so receivers cannot take
// it as proof that the mode was changed.
void DesignManager::designsModeSwitchTo()
{
    auto* main_window = qobject_cast<CoreGui::CorvexaMainWindow*>(CoreGui::CorvexaApplication::mainWindow());
    if (main_window && main_window->modeManager())
        main_window->modeManager()->setActiveMode(Constants::DESIGNS_MODE_ID);
    emit designsModeSwitchRequested();
}

// Goes through the dock's own toggle action, so that the check mark in menus and the dock stay in
// step. Triggering flips the state, which is why the visibility is asked first: without that,
// showing a visible dock would hide it.
void DesignManager::showSideWidgetsDock()
{
    if (m_sideWidgetsDock && !sideWidgetsDockVisible())
        m_sideWidgetsDock->toggleViewAction()->trigger();
}

void DesignManager::hideSideWidgetsDock()
{
    if (m_sideWidgetsDock && sideWidgetsDockVisible())
        m_sideWidgetsDock->toggleViewAction()->trigger();
}

// Takes the check state of the toggle action as the answer, the same state that a trigger flips.
// Without a dock the answer is false, and showing or hiding does nothing.
bool DesignManager::sideWidgetsDockVisible() const
{
    return m_sideWidgetsDock && m_sideWidgetsDock->toggleViewAction()->isChecked();
}

// Takes over a newly made list of open designs; a widget of another kind is ignored. The member
// holds the list passed in last.
void DesignManager::handleNewDesignListWidget(QWidget* widget)
{
    auto* list = qobject_cast<CoreGui::ObserverWidget*>(widget);
    if (!list)
        return;
    list->setAcceptDrops(true);
    list->installEventFilter(this);
    m_designListWidget = list;
    // Unique connections make a second call with the same list harmless: the slots still run once
    // per signal.
    connect(list, &CoreGui::ObserverWidget::selectedObjectsChanged, this, &DesignManager::handleSelectedDesignChanged,
            Qt::UniqueConnection);
    // This connection does not depend on the list, so without the unique flag each further list
    // would add one more update per closed project.
    connect(ProjectManagement::ProjectManager::instance(), &ProjectManagement::ProjectManager::projectClosingFinished,
            this, &DesignManager::updateWorkingFolderSideWidget, Qt::UniqueConnection);
    if (QTreeView* tree = list->treeView())
        tree->setSelectionMode(QAbstractItemView::SingleSelection);
}

// The label decides the path: the working folder browser follows the design, while a custom
// browser gets the path stored in the settings under its name.
void DesignManager::handleNewFileSystemWidget(QWidget* widget, const QString& label)
{
    auto* folder_widget = qobject_cast<CoreGui::SideWidgetFileSystem*>(widget);
    if (!folder_widget)
        return;
    if (label == QLatin1String(kWorkingFolderLabel)) {
        m_workingFolderSideWidget = folder_widget;
        updateWorkingFolderSideWidget();
        return;
    }
    QSettings settings(localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Designs/Environment/SideWidgets/Custom"));
    const QStringList names = splitList(settings.value(QStringLiteral("names"), QString()).toString());
    const QStringList paths = splitList(settings.value(QStringLiteral("paths"), QString()).toString());
    // Matched by position; a name without a path keeps the widget's own.
    const int index = names.indexOf(label);
    // With two names and a single path, the second name has index 1, which is not below the size
    // 1, so the browser is left as it is. An unknown label gives -1 and is left alone as well.
    if (index >= 0 && index < paths.size())
        folder_widget->setPath(paths.at(index));
}

// Points the browser at the folder of m_workingFolderDesign. Without such a design, or without an
// existing folder, the browser is emptied and disabled.
void DesignManager::updateWorkingFolderSideWidget()
{
    auto* folder_widget = qobject_cast<CoreGui::SideWidgetFileSystem*>(m_workingFolderSideWidget.data());
    if (!folder_widget)
        return;
    // Connections of the active designs are taken back first, so that one which is not the working
    // folder design no longer clears the browser when it frees its resources. The signal belongs
    // to Design, hence the cast from the interface.
    for (Interfaces::IDesign* design : activeDesigns()) {
        if (auto* real_design = qobject_cast<Design*>(design->objectBase()))
            disconnect(real_design, &Design::freeDesignResources, this, &DesignManager::clearWorkingFolderSideWidget);
    }
    if (m_workingFolderDesign) {
        connect(m_workingFolderDesign, &Design::freeDesignResources, this,
                &DesignManager::clearWorkingFolderSideWidget, Qt::UniqueConnection);
        const QString path = m_workingFolderDesign->workingFolderPath();
        // The test for an empty path is needed: QDir takes an empty path as the current directory,
        // which exists, and the browser would then be enabled without a folder of its own.
        if (!path.isEmpty() && QDir(path).exists()) {
            folder_widget->setPath(path);
            folder_widget->setEnabled(true);
            return;
        }
    }
    clearWorkingFolderSideWidget();
    folder_widget->setEnabled(false);
}

// Also the slot for freeDesignResources, so the browser gives up the folder at the moment the
// design lets go of its resources. The widget stays enabled here; disabling is left to
// updateWorkingFolderSideWidget().
void DesignManager::clearWorkingFolderSideWidget()
{
    if (auto* folder_widget = qobject_cast<CoreGui::SideWidgetFileSystem*>(m_workingFolderSideWidget.data()))
        folder_widget->releasePath();
}

QWidget* DesignManager::workingFolderSideWidget() const
{
    return m_workingFolderSideWidget;
}

// Made on first use and shared by the methods for stepping and showing, so that a selection made
// by one is still there for the next.
OpenItemsPopupDialog* DesignManager::designSwitchDialog()
{
    if (!m_designSwitchDialog)
        m_designSwitchDialog = new OpenItemsPopupDialog(OpenItemsPopupDialog::OpenDesigns);
    return m_designSwitchDialog;
}

// The list is refreshed before the step, so that the selection moves among the designs open now;
// the popup is shown last, with the new selection in place.
void DesignManager::showGoToNextDesign()
{
    OpenItemsPopupDialog* popup = designSwitchDialog();
    popup->refresh();
    popup->selectNextItem();
    showDesignSwitchDialog();
}

void DesignManager::showGoToPreviousDesign()
{
    OpenItemsPopupDialog* popup = designSwitchDialog();
    popup->refresh();
    popup->selectPreviousItem();
    showDesignSwitchDialog();
}

// Expects the selection to be made already. With no open designs, or without a main window to
// centre on, nothing is shown.
void DesignManager::showDesignSwitchDialog()
{
    QWidget* main_window = CoreGui::CorvexaApplication::mainWindow();
    if (!main_window || openDesigns().isEmpty())
        return;
    OpenItemsPopupDialog* popup = designSwitchDialog();
    // From a menu, without a held modifier, there is nothing to step on with.
    if (QApplication::queryKeyboardModifiers() == Qt::NoModifier) {
        popup->selectAndHide();
        return;
    }
    // Centres the popup over the main window: for 1200 x 800 and a popup of 400 x 300 the offset
    // is 400, 250. The popup has no parent and is placed in screen coordinates, so the window's
    // own global position is added.
    const QPoint offset((main_window->width() - popup->width()) / 2, (main_window->height() - popup->height()) / 2);
    popup->move(main_window->mapToGlobal(QPoint(0, 0)) + offset);
    popup->show();
}

void DesignManager::showWidgetProjectsBrowser()
{
    if (!m_projectsBrowser)
        m_projectsBrowser = new ProjectManagement::ProjectsBrowser;
    showAndRaise(m_projectsBrowser);
}

void DesignManager::showWidgetDesignsCompare()
{
    if (!m_designsCompareWidget)
        m_designsCompareWidget = new DesignComparisonWidget;
    showAndRaise(m_designsCompareWidget);
}

void DesignManager::showWidgetDesignStructuresCompare()
{
    if (!m_structuresCompareWidget)
        m_structuresCompareWidget = new DesignStructureComparisonWidget;
    showAndRaise(m_structuresCompareWidget);
}

void DesignManager::showWidgetDesignsMerge()
{
    if (!m_designsMergeWidget) {
        auto* dialog = new DesignMergeWidget;
        dialog->setInitialized();
        m_designsMergeWidget = dialog;
    }
    showAndRaise(m_designsMergeWidget);
}

// The about window comes from the application and may be null; nothing is shown then, and the next
// call asks again.
void DesignManager::showWidgetAboutCorvexa()
{
    if (!m_aboutWidget) {
        m_aboutWidget = CoreGui::CorvexaApplication::aboutCorvexa(false);
        // Closing only hides the window, which lets the next call show the same one.
        if (m_aboutWidget)
            m_aboutWidget->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    if (m_aboutWidget)
        showAndRaise(m_aboutWidget);
}

// The widget is also handed to the application, so it has to outlive being closed: deletion on
// close is switched off before it is first shown.
void DesignManager::showWidgetConfigurationWidget()
{
    if (!m_configurationWidget) {
        auto* widget = new CoreGui::ConfigurationWidget(CoreGui::ConfigurationWidget::DisplayGroupList);
        widget->resize(900, 700);
        CoreGui::CorvexaApplication::setConfigWidget(widget);
        widget->setAttribute(Qt::WA_DeleteOnClose, false);
        widget->setCategorizedTabDisplay(true);
        widget->initialize(QList<QObject*>());
        m_configurationWidget = widget;
    }
    showAndRaise(m_configurationWidget);
}

void DesignManager::showWidgetNewDesign()
{
    if (!m_newDesignDialog) {
        m_newDesignDialog = new AddDesignDialog;
        m_newDesignDialog->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    showAndRaise(m_newDesignDialog);
}

void DesignManager::showWidgetConfigurationWizard()
{
    if (!m_configurationWizard) {
        auto* wizard = new ConfigurationWizard;
        wizard->setWindowTitle(tr("Configuration Wizard"));
        // QWizard shows pages by ascending id, and addPage() gives each page a higher id than
        // those before. The welcome page therefore has to be added before initialize() and the
        // closing page after it, with whatever is added in between standing between them.
        wizard->addPage(wizardWelcomePage());
        wizard->initialize();
        wizard->addPage(wizardClosingPage());
        m_configurationWizard = wizard;
    } else {
        // A wizard run before starts again at its welcome page.
        if (auto* wizard = qobject_cast<QWizard*>(m_configurationWizard.data()))
            wizard->restart();
    }
    // Raised and focused before exec(), which returns only when the wizard is closed.
    m_configurationWizard->raise();
    m_configurationWizard->setFocus(Qt::OtherFocusReason);
    m_configurationWizard->exec();
}

// Goes on only after three hurdles: the structures are initialised, the user agrees to close open
// designs, and closing them succeeds. Each one returns before a window is made.
void DesignManager::showWidgetDesignStructureManager()
{
    if (!DesignStructureManager::instance()->isInitialized()) {
        Core::Questions::information(nullptr, tr("Design Structures Still Initializing"),
                                     tr("The design structures for this session are still being initialized, please "
                                        "wait until this process has completed and try again."));
        return;
    }
    // The question is asked only while designs are open, with wording that depends on whether a
    // project is loaded. Cancel is the default button, and any answer but Close leaves everything
    // open.
    if (!openDesigns().isEmpty()) {
        const bool project = ProjectManagement::ProjectManager::instance()->currentProject() != nullptr;
        const auto answer = Core::Questions::question(
            nullptr, project ? tr("Close Open Project?") : tr("Close Open Designs?"),
            tr("To open the design structure manager, all open designs need to be closed."),
            QMessageBox::Close | QMessageBox::Cancel, QMessageBox::Cancel,
            project ? tr("Do you want to continue to close your current project?")
                    : tr("Do you want to continue to close all open designs?"));
        if (answer != QMessageBox::Close)
            return;
    }
    // Also closes an open project (after asking about modified designs).
    if (!closeOpenDesigns(CheckModified))
        return;
    // The window is built only after closing has succeeded, and is then reused. It does not count
    // for quitting the application when the last window closes.
    if (!m_designStructureManagementWidget) {
        auto* window = new DesignStructureManagementWidget(nullptr);
        window->initialize();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setAttribute(Qt::WA_QuitOnClose, false);
        if (QScreen* screen = window->screen()) {
            // The frame geometry is used because move() places the frame, not the client area
            // inside it.
            QRect frame = window->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            window->move(frame.topLeft());
        }
        m_designStructureManagementWidget = window;
    }
    // The window takes the screen's whole available area itself, so that its
    // pages fit also where no window manager honours the maximised state.
    if (QScreen* screen = m_designStructureManagementWidget->screen())
        m_designStructureManagementWidget->setGeometry(screen->availableGeometry());
    // The flag is added to the current state, so that other state flags of the window are kept.
    m_designStructureManagementWidget->setWindowState(m_designStructureManagementWidget->windowState()
                                                      | Qt::WindowMaximized);
    m_designStructureManagementWidget->exec();
}

// Built from the folder of the executable, so that it does not depend on the directory the
// application was started in.
QString DesignManager::changelogFilePath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/config/Changelog.txt");
}

// The file is loaded once, when the window is first made; later calls show that same text again.
void DesignManager::showWidgetChangelog()
{
    if (!m_changelogWidget) {
        // Every action but editing; the find bar, a fixed-width font and the
        // current line highlighted.
        auto* editor = new CoreGui::CodeEditorWidget(0xFFFD, 0xE);
        const QString path = changelogFilePath();
        QString error;
        if (!editor->loadFile(path, &error)) {
            // An empty window would look like an empty changelog.
            editor->setPlainText(tr("The changelog of %1 could not be shown.\n\n%2")
                                     .arg(QCoreApplication::applicationName(), error));
            qWarning().noquote() << "Changelog:" << error;
        }
        editor->setReadOnly(true);
        editor->setWindowTitle(QCoreApplication::applicationName() + QStringLiteral(" Changelog"));
        editor->resize(1000, 600);
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), editor->size());
            // Centred from the editor's size: 1000 x 600 on an available area of 1920 x 1080
            // starting at 0, 0 gives the top left corner 460, 240.
            frame.moveCenter(screen->availableGeometry().center());
            editor->move(frame.topLeft());
        }
        // Closing keeps the editor with its text for the next call, and an open changelog does not
        // keep the application running.
        editor->setAttribute(Qt::WA_DeleteOnClose, false);
        editor->setAttribute(Qt::WA_QuitOnClose, false);
        CoreGui::addCloseControls(editor);
        m_changelogWidget = editor;
    }
    showAndRaise(m_changelogWidget);
}

} // namespace TervalonCore
