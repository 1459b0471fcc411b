// The core manager's main menu bar with the core's commands, and the
// application's default settings pages.
#include "tervalonmanager.h"
#include "tervalonmanager_p.h"

#include "abouttervalon.h"
#include "defaultconfigpages.h"
#include "designmanagerlink.h"

#include <editors/configpagedefaulteditors.h>
#include <editors/editormanager.h>
#include <interfaces/ieditor.h>
#include <interfaces/idesign.h>
#include <manager/designmanager.h>
#include <repositories/configpagerepositorymanager.h>
#include <scripts/configpagelinkedscripts.h>
#include <structureeditor/configpagedesigntargets.h>
#include <vcswidgets/configpagevcsgeneral.h>

#include <corvexacore/contextmanager.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexagui/actioncontainer.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/closecontrols.h>
#include <corvexagui/command.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/loggerconfigwidget.h>
#include <corvexagui/modemanager.h>
#include <extensionsystem/extensionsystemconfig.h>
#include <extensionsystem/extensionsystemcore.h>
#include <projectmanagement/projectmanager.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QDebug>

namespace TervalonCore {

namespace {

// These strings are the keys under which the menus are created and looked up again, and the
// ampersand is part of the key. The build functions must use the constants, as a lookup with plain
// "File" would be a different id.
const QString MenuBarId = QStringLiteral("MainWindowMenuBar");
const QString FileMenuId = QStringLiteral("&File");
const QString EditMenuId = QStringLiteral("&Edit");
const QString ToolsMenuId = QStringLiteral("&Tools");
const QString ViewMenuId = QStringLiteral("&View");
const QString AboutMenuId = QStringLiteral("&About");
const QString NewMenuId = QStringLiteral("&New");

CoreGui::ActionManager* actions()
{
    return CoreGui::CorvexaApplication::actionManager();
}

// Looks the context up by name on each call, so the context manager must already exist. The id
// comes back as a list because registerAction() takes a list of contexts.
QList<int> standardContextList()
{
    return {Core::CorvexaCoreApplication::contextManager()->contextID(QStringLiteral("cvx.def.Context.Standard"))};
}

// A null path gives an empty icon, which is how callers ask for an entry without one.
QIcon icon(const char* path)
{
    return path ? QIcon(QString::fromLatin1(path)) : QIcon();
}

// A placeholder of the "Current File" category in a menu.
void addPlaceholder(CoreGui::ActionContainer* menu, const QString& id, const QString& text,
                    const char* iconPath, const QKeySequence& shortcut = QKeySequence())
{
    // The context list is left empty: the placeholder reserves the id, text, shortcut and icon
    // without attaching an action here.
    CoreGui::Command* command = actions()->registerActionPlaceHolder(id, text, shortcut, {}, icon(iconPath));
    // A free function has no tr(), so the translation context is spelled out; it has to match the
    // class name for the text to be found beside the class's own strings.
    command->setCategory(Core::CorvexaCategory(QCoreApplication::translate("TervalonCore::TervalonManager",
                                                                           "Current File")));
    menu->addAction(command);
}

// File > Exit goes through the main window's close, which settles the open
// designs and the project while the window is still shown; the program quits
// only when the window closed, never after a Cancel.
void exitApplication()
{
    // close() answers false when the window refuses its close event, and the program then keeps
    // running. Without a main window there is nothing to ask, and control goes straight to quit().
    if (QWidget* window = CoreGui::CorvexaApplication::mainWindow(); window && !window->close())
        return;
    QCoreApplication::quit();
}

// A command of the standard context whose action calls receiver.
template<typename Receiver, typename Slot>
CoreGui::Command* addLiveCommand(CoreGui::ActionContainer* menu, const QList<int>& standard,
                                 const QString& id, const QString& text, const char* iconPath,
                                 Receiver* receiver, Slot slot)
{
    // The manager is the parent of the action, so the action lives until the manager is destroyed
    // or something deletes it earlier.
    auto action = new QAction(icon(iconPath), text, TervalonManager::instance());
    // The receiver also serves as the context of the connection: when it is destroyed, Qt drops
    // the connection. That is why plain functions such as exitApplication() are passed together
    // with qApp.
    QObject::connect(action, &QAction::triggered, receiver, slot);
    CoreGui::Command* command = actions()->registerAction(id, action, standard);
    menu->addAction(command);
    return command;
}

// A command of the standard context whose action runs a window slot of the
// design manager; disabled, saying so, while the manager has no such window.
void addDesignManagerCommand(CoreGui::ActionContainer* menu, const QList<int>& standard, const QString& id,
                             const QString& text, const char* iconPath, const char* slotName)
{
    auto action = new QAction(icon(iconPath), text, TervalonManager::instance());
    // The lambda below outlives this call, so it captures its own copy of the name instead of the
    // caller's pointer.
    const QByteArray name(slotName);
    // Availability is tested once, while the menu is built; an entry disabled here is not enabled
    // again by this code. For "Compare Designs" the tooltip then begins with "Compare Designs" in
    // quotes, put in for %1.
    if (!DesignManagerLink::canInvoke(slotName)) {
        action->setEnabled(false);
        action->setToolTip(QCoreApplication::translate("TervalonCore::TervalonManager",
                                                       "\"%1\" is not available in this workbench yet.")
                               .arg(text));
    }
    // Connected in both cases, since a disabled action does not emit triggered when the user
    // clicks it.
    QObject::connect(action, &QAction::triggered, TervalonManager::instance(),
                     [name] { DesignManagerLink::invoke(name.constData()); });
    menu->addAction(actions()->registerAction(id, action, standard));
}

} // namespace

// Builds the full menu bar in a fixed order: bar, empty menus, their contents, then the recent
// menus. The build functions fetch their menu by id, so each menu has to be created before its
// function runs.
void TervalonManager::initMenuBarsIDE()
{
    // The title depends on the active design, editor and project, so a change of any of the three
    // refreshes it. The slot takes no arguments and works the title out anew, so the signals'
    // arguments are dropped.
    connect(DesignManager::instance(), &DesignManager::activeDesignChanged, this,
            &TervalonManager::updateApplicationWindowTitle);
    connect(EditorManager::instance(), &EditorManager::editingModeActiveEditorChanged, this,
            &TervalonManager::updateApplicationWindowTitle);
    connect(ProjectManagement::ProjectManager::instance(), &ProjectManagement::ProjectManager::currentProjectChanged,
            this, &TervalonManager::updateApplicationWindowTitle);

    getMainWindow();
    CoreGui::ActionContainer* bar = actions()->createMenuBar(MenuBarId);
    // Without a main window the bar is still built and its commands registered; it is just not
    // attached to a window.
    if (d->mainWindow)
        d->mainWindow->setMenuBar(bar->menuBar());
    // The order of this list is the order in which the menus are added to the bar.
    for (const QString& id : {FileMenuId, EditMenuId, ToolsMenuId, ViewMenuId, AboutMenuId})
        bar->addMenu(actions()->createMenu(id));

    const QList<int> standard = standardContextList();
    buildFileMenu(standard);
    buildEditMenu();
    buildToolsMenu(standard);
    buildViewMenu(standard);
    buildAboutMenu(standard);

    CoreGui::ActionContainer* file = actions()->menu(FileMenuId);
    const QString settingsId = QStringLiteral("File.Settings");
    // The second argument names the File.Settings command as the anchor for these entries.
    // buildFileMenu() adds that command, so this block cannot move ahead of it.
    file->addMenu(ProjectManagement::ProjectManager::instance()->recentProjectsMenuContainer(), settingsId);
    file->addMenu(DesignManager::instance()->recentDesignsMenuContainer(), settingsId);
    file->addMenu(EditorManager::instance()->recentFilesMenuContainer(), settingsId);
    file->addSeparator(settingsId);
}

// Mixes three kinds of entry: placeholders for the file commands, commands the project manager has
// already registered, and commands of the core itself. The project manager must therefore be set
// up before this runs.
void TervalonManager::buildFileMenu(const QList<int>& standard)
{
    CoreGui::ActionContainer* file = actions()->menu(FileMenuId);
    CoreGui::ActionContainer* newMenu = actions()->createMenu(NewMenuId);
    newMenu->menu()->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/new_16x16.png")));
    file->addMenu(newMenu);

    ProjectManagement::ProjectManager* projects = ProjectManagement::ProjectManager::instance();
    // The action is tested first and the command looked up by id only if it exists, so a missing
    // project action leaves out its entry. The save, save-as and close entries below follow the
    // same pattern.
    if (projects->actionNewProject())
        newMenu->addAction(actions()->command(QStringLiteral("Projects.New")));
    addPlaceholder(newMenu, QStringLiteral("File.New.Design"), tr("New Design"), nullptr);
    addPlaceholder(newMenu, QStringLiteral("File.New.File"), tr("New File"), ":/icons/text_file_16x16.png");

    // The standard keys resolve to the platform's own bindings, for example Ctrl+O for Open on
    // Windows, so they can differ between systems.
    addPlaceholder(file, QStringLiteral("File.Open"), tr("Open"), ":/corvexa/coregui/icons/file_open_16x16.png",
                   QKeySequence::Open);
    file->addSeparator();
    addPlaceholder(file, QStringLiteral("File.Save"), tr("Save File"), ":/corvexa/coregui/icons/file_save_16x16.png",
                   QKeySequence::Save);
    // Where the platform's save-as keys are those of "Save All Files", save-all keeps them.
    const QKeySequence saveAll(QStringLiteral("Ctrl+Shift+S"));
    // On macOS both sequences are Ctrl+Shift+S, so Save File As gets an empty one and the keys
    // stay with Save All Files. Where the platform defines no save-as keys, saveAs is empty
    // already and is passed on as it is.
    const QKeySequence saveAs(QKeySequence::SaveAs);
    addPlaceholder(file, QStringLiteral("File.SaveAs"), tr("Save File As"), nullptr,
                   saveAs == saveAll ? QKeySequence() : saveAs);
    addPlaceholder(file, QStringLiteral("File.SaveAll"), tr("Save All Files"),
                   ":/corvexa/coregui/icons/file_save_all_16x16.png", saveAll);
    addPlaceholder(file, QStringLiteral("File.Revert"), tr("Revert File To Saved"), ":/corvexa/coregui/icons/undo_16x16.png");
    addPlaceholder(file, QStringLiteral("File.Close"), tr("Close File"), ":/corvexa/coregui/icons/delete_black_16x16.png",
                   QKeySequence::Close);
    addPlaceholder(file, QStringLiteral("File.CloseAll"), tr("Close All Files"), nullptr);
    addPlaceholder(file, QStringLiteral("File.CloseAllExceptCurrent"), tr("Close All Except Current File"), nullptr);
    addPlaceholder(file, QStringLiteral("File.Print"), tr("Print File"), ":/corvexa/coregui/icons/print_16x16.png",
                   QKeySequence::Print);
    file->addSeparator();

    if (projects->actionSaveProject()) {
        CoreGui::Command* save = actions()->command(QStringLiteral("Projects.Save"));
        // Sets both the default and the current keys, so the two agree. Ctrl+Shift+D stays clear
        // of Ctrl+S and Ctrl+Shift+S, which the file commands above use.
        save->setDefaultKeySequence(QKeySequence(QStringLiteral("Ctrl+Shift+D")));
        save->setKeySequence(QKeySequence(QStringLiteral("Ctrl+Shift+D")));
        file->addAction(save);
    }
    if (projects->actionSaveAsProject()) {
        CoreGui::Command* saveProjectAs = actions()->command(QStringLiteral("Projects.SaveAs"));
        // Empty sequences take away both the default and the current keys, so saving the project
        // under another name has no shortcut unless one is assigned later.
        saveProjectAs->setDefaultKeySequence(QKeySequence());
        saveProjectAs->setKeySequence(QKeySequence());
        file->addAction(saveProjectAs);
    }
    if (projects->actionCloseProject())
        file->addAction(actions()->command(QStringLiteral("Projects.Close")));
    file->addSeparator();

    // The id File.Settings is also the anchor used in initMenuBarsIDE(), so the two must be
    // renamed together. The window slot is given as text: the compiler does not notice a
    // misspelling, and it is looked up only at run time.
    addDesignManagerCommand(file, standard, QStringLiteral("File.Settings"), tr("Settings"),
                            ":/corvexa/coregui/icons/property_icon_16x16.png", "showWidgetConfigurationWidget");
    addDesignManagerCommand(file, standard, QStringLiteral("File.ConfigurationWizard"), tr("Configuration Wizard"),
                            nullptr, "showWidgetConfigurationWizard");
    file->addSeparator();
    // exitApplication() is a plain function, so qApp supplies the context object that the
    // connection needs.
    addLiveCommand(file, standard, QStringLiteral("File.Exit"), tr("Exit"), nullptr, qApp, &exitApplication);
}

// Takes no context list, unlike the other build functions, because its entries are all
// placeholders, which are registered without a context.
void TervalonManager::buildEditMenu()
{
    CoreGui::ActionContainer* edit = actions()->menu(EditMenuId);
    addPlaceholder(edit, QStringLiteral("Edit.Undo"), tr("Undo"), ":/corvexa/coregui/icons/undo_16x16.png",
                   QKeySequence::Undo);
    addPlaceholder(edit, QStringLiteral("Edit.Redo"), tr("Redo"), ":/corvexa/coregui/icons/redo_16x16.png",
                   QKeySequence::Redo);
    edit->addSeparator();
    addPlaceholder(edit, QStringLiteral("Edit.Cut"), tr("Cut"), ":/corvexa/coregui/icons/edit_cut_16x16.png",
                   QKeySequence::Cut);
    addPlaceholder(edit, QStringLiteral("Edit.Copy"), tr("Copy"), ":/corvexa/coregui/icons/edit_copy_16x16.png",
                   QKeySequence::Copy);
    addPlaceholder(edit, QStringLiteral("Edit.Paste"), tr("Paste"), ":/corvexa/coregui/icons/edit_paste_16x16.png",
                   QKeySequence::Paste);
    edit->addSeparator();
    // Clear gets no shortcut; the other editing commands take the platform's standard keys.
    addPlaceholder(edit, QStringLiteral("Edit.Clear"), tr("Clear"), ":/corvexa/coregui/icons/clear_16x16.png");
    addPlaceholder(edit, QStringLiteral("Edit.SelectAll"), tr("Select All"),
                   ":/corvexa/coregui/icons/select_all_16x16.png", QKeySequence::SelectAll);
    edit->addSeparator();
    addPlaceholder(edit, QStringLiteral("Edit.Find"), tr("Find"), ":/corvexa/coregui/icons/find_16x16.png",
                   QKeySequence::Find);
}

// Both entries open windows of the design manager, so either can appear disabled, depending on
// what that manager offers when the menu is built.
void TervalonManager::buildToolsMenu(const QList<int>& standard)
{
    CoreGui::ActionContainer* tools = actions()->menu(ToolsMenuId);
    addDesignManagerCommand(tools, standard, QStringLiteral("Tools.DesignStructureManager"),
                            QStringLiteral("Design Structure Manager"), ":/icons/database_32x32.png",
                            "showWidgetDesignStructureManager");
    tools->addSeparator();
    addDesignManagerCommand(tools, standard, QStringLiteral("Tools.CompareDesigns"), QStringLiteral("Compare Designs"),
                            nullptr, "showWidgetDesignsCompare");
}

// Needs the main window and its mode manager, so getMainWindow() has to come first. If either is
// missing, or there is no such action, the View menu stays in the bar without entries from here.
void TervalonManager::buildViewMenu(const QList<int>& standard)
{
    if (!d->mainWindow || !d->mainWindow->modeManager())
        return;
    // Reuses the mode manager's own action instead of creating one, so the menu entry and the mode
    // manager share one state; the icon and shortcut set below change that shared action.
    QAction* previous = d->mainWindow->modeManager()->switchToPreviousModeAction();
    if (!previous)
        return;
    previous->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/undo_16x16.png")));
    previous->setShortcut(QKeySequence::Back);
    CoreGui::Command* command = actions()->registerAction(QStringLiteral("View.SwitchToPreviousMode"), previous, standard);
    // The command gets the same keys as the action, so both start out with the platform's Back
    // binding, such as Alt+Left on Windows.
    command->initializeKeySequence(QKeySequence::Back);
    command->setCategory(Core::CorvexaCategory(tr("General")));
    CoreGui::ActionContainer* view = actions()->menu(ViewMenuId);
    view->addAction(command);
    view->addSeparator();
}

// The two windows made here are created once, while the menu is built, and each menu entry merely
// shows its existing window again.
void TervalonManager::buildAboutMenu(const QList<int>& standard)
{
    CoreGui::ActionContainer* about = actions()->menu(AboutMenuId);
    // aboutQt() is a static function, so qApp serves only as the context of the connection.
    addLiveCommand(about, standard, QStringLiteral("General.AboutQt"), QStringLiteral("About Qt"), nullptr, qApp,
                   &QApplication::aboutQt);
    addDesignManagerCommand(about, standard, QStringLiteral("General.AboutCorvexa"), QStringLiteral("About Corvexa"),
                            ":/corvexa/coregui/icons/corvexa_symbol_16x16.png", "showWidgetAboutCorvexa");
    about->addSeparator();
    addDesignManagerCommand(about, standard, QStringLiteral("General.ChangeLog"), QStringLiteral("Changelog"),
                            nullptr, "showWidgetChangelog");
    // The plug-in manager's own widget lives in a page of the configuration
    // wizard; the About menu shows the same list in a window of its own.
    auto* plugins = new ExtensionSystem::ExtensionSystemConfig(ExtensionSystem::ExtensionSystemCore::instance());
    plugins->setWindowTitle(QStringLiteral("About Plugins"));
    // Qt quits when the last window with this attribute closes. Clearing it means that a plug-in
    // list left open does not keep the program running after the main window is gone.
    plugins->setAttribute(Qt::WA_QuitOnClose, false);
    // The size must be set before the move, because the centring below uses the widget's current
    // rect().
    plugins->resize(700, 450);
    // primaryScreen() is null when no screen is present, and the position is then left alone. With
    // an available area of 1920 by 1040 at the origin, the centres are (959, 519) and (349, 224),
    // which puts the window at (610, 295).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        plugins->move(screen->availableGeometry().center() - plugins->rect().center());
    CoreGui::addCloseControls(plugins);
    addLiveCommand(about, standard, QStringLiteral("General.Plugins"), QStringLiteral("About Plugins"), nullptr,
                   plugins, &QWidget::show);
    auto box = new AboutTervalon;
    // The application name is read once, here, so it has to be set before the menu is built; a
    // later change does not reach this text.
    addLiveCommand(about, standard, QStringLiteral("General.About"),
                   QStringLiteral("About ") + QCoreApplication::applicationName(), ":/icons/icon_22.ico", box,
                   &QWidget::show);
}

// The reduced bar: File holds only Exit, and About leaves out the changelog and plug-in entries.
// It creates the bar and menus under the same ids as initMenuBarsIDE(), so a program should call
// one or the other. It does not connect the signals that refresh the window title.
void TervalonManager::initMenuBarsStructureEditor()
{
    getMainWindow();
    CoreGui::ActionContainer* bar = actions()->createMenuBar(MenuBarId);
    if (d->mainWindow)
        d->mainWindow->setMenuBar(bar->menuBar());
    // The returned containers are used directly here, so no lookup by id is needed.
    CoreGui::ActionContainer* file = actions()->createMenu(FileMenuId);
    CoreGui::ActionContainer* about = actions()->createMenu(AboutMenuId);
    bar->addMenu(file);
    bar->addMenu(about);
    const QList<int> standard = standardContextList();
    addLiveCommand(file, standard, QStringLiteral("File.Exit"), tr("Exit"), nullptr, qApp, &exitApplication);
    addLiveCommand(about, standard, QStringLiteral("General.AboutQt"), QStringLiteral("About Qt"), nullptr, qApp,
                   &QApplication::aboutQt);
    addDesignManagerCommand(about, standard, QStringLiteral("General.AboutCorvexa"), QStringLiteral("About Corvexa"),
                            ":/corvexa/coregui/icons/corvexa_symbol_16x16.png", "showWidgetAboutCorvexa");
    about->addSeparator();
    auto box = new AboutTervalon;
    addLiveCommand(about, standard, QStringLiteral("General.About"),
                   QStringLiteral("About ") + QCoreApplication::applicationName(), ":/icons/icon_22.ico", box,
                   &QWidget::show);
}

void TervalonManager::toggleSideWidgetsAction()
{
    qDebug("void TervalonCore::TervalonManager::toggleSideWidgetsAction()");
}

// Collects the pages in one structure and hands them over together, so a new page has to be
// assigned before registerAll() is called.
void TervalonManager::initDefaultConfigPagesIDE()
{
    DefaultConfigPages::Pages pages;
    pages.loggerPage = new CoreGui::LoggerConfigWidget(false);
    // This page and the shortcut editor come from their managers, while the others are created
    // here; code that disposes of pages has to keep that difference in mind.
    pages.projectPage = ProjectManagement::ProjectManager::instance()->configWidget();
    pages.shortcutPage = actions()->commandEditor();
    pages.designTargetsPage = new ConfigPageDesignTargets;
    pages.vcsGeneralPage = new ConfigPageVcsGeneral;
    pages.defaultEditorsPage = new ConfigPageDefaultEditors;
    pages.repositoriesPage = new ConfigPageRepositoryManager;
    pages.linkedScriptsPage = new ConfigPageLinkedScripts;
    // The pages are registered with the path of the same settings file from which
    // restoreExtensionWidgetState() reads the state of the bottom pane.
    DefaultConfigPages::registerAll(DesignManager::instance()->localSettingsPath(), pages);
}

} // namespace TervalonCore
