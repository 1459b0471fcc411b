#include "designlistwidget.h"

#include "designmanager.h"

#include <interfaces/idesign.h>
#include <interfaces/idesignviewextensions.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/observer.h>
#include <corvexacore/questions.h>
#include <logging/logger.h>
#include <projectmanagement/projectmanager.h>

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace TervalonCore {

namespace {
const char kNewIcon[] = ":/corvexa/coregui/icons/new_16x16.png";
const char kScriptIcon[] = ":/icons/script_file_16x16.png";
// The parser options used when saving designs on closing all of them.

void makeFlatLeftAligned(QAbstractButton* button)
{
    QFont font = button->font();
    font.setWeight(QFont::Weight(QFont::Normal));
    button->setFont(font);
    button->setStyleSheet(QStringLiteral("text-align: left"));
}
} // namespace

DesignListWidget::DesignListWidget(DisplayMode display_mode, QWidget* parent, Qt::WindowFlags flags)
    : CoreGui::ObserverWidget(display_mode, parent, flags)
{
    createAddDesignButton();
    DesignManager* manager = DesignManager::instance();
    connect(manager, &DesignManager::activeDesignChanged, this, &DesignListWidget::updateActiveDesign);
    connect(DesignStructureManager::instance(), &DesignStructureManager::initializationCompleted, this,
            &DesignListWidget::handleDesignStructureManagerInitializationCompleted);
    // Linked scripts reach the list through the view extensions they change;
    // the list rebuilds its menu buttons when asked to refresh.
}

DesignListWidget::~DesignListWidget() = default;

void DesignListWidget::createAddDesignButton()
{
    QToolBar* tool_bar = addToolBar(tr("Add Designs"));
    tool_bar->setObjectName(QStringLiteral("Add Designs"));
    m_addDesignButton = new QPushButton(QIcon(QLatin1String(kNewIcon)), QStringLiteral("Add Design"));
    m_addDesignButton->setEnabled(DesignStructureManager::instance()->isInitialized());
    m_addDesignButton->setFlat(true);
    makeFlatLeftAligned(m_addDesignButton);
    m_addDesignButton->setObjectName(m_addDesignButton->text());
    tool_bar->addWidget(m_addDesignButton);

    auto* menu = new QMenu(m_addDesignButton);
    QAction* create = menu->addAction(QIcon(QLatin1String(kNewIcon)), tr("Create/Import Design"));
    create->setObjectName(QStringLiteral("Create/Import Design"));
    connect(create, &QAction::triggered, DesignManager::instance(), &DesignManager::showWidgetNewDesign);
    m_addDesignButton->setMenu(menu);
}

void DesignListWidget::handleDesignStructureManagerInitializationCompleted()
{
    m_addDesignButton->setEnabled(DesignStructureManager::instance()->isInitialized());
}

void DesignListWidget::updateActiveDesign(Interfaces::IDesign* design)
{
    if (!design)
        return;
    // Blocked, so that the selection does not travel back to the manager.
    const bool was_blocked = blockSignals(true);
    selectObject(design->objectBase());
    blockSignals(was_blocked);
}

void DesignListWidget::initialize(bool hints_only)
{
    setExpandCollapseVisible(false);
    CoreGui::ObserverWidget::initialize(hints_only);
    if (treeView())
        treeView()->viewport()->installEventFilter(this);
    else if (tableView())
        tableView()->viewport()->installEventFilter(this);
    refreshOpenDesignsScriptedActions();
}

QList<QToolButton*> DesignListWidget::scriptedActionButtons() const
{
    QList<QToolButton*> buttons;
    for (const QPointer<QToolButton>& button : m_scriptedActionButtons) {
        if (button)
            buttons.append(button);
    }
    return buttons;
}

void DesignListWidget::refreshOpenDesignsScriptedActions()
{
    m_viewExtensions.clear();
    QList<QMenu*> menus;
    const QList<QObject*> pooled
        = Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(
            QLatin1String(qobject_interface_iid<Interfaces::IDesignViewExtensions*>()));
    for (QObject* object : pooled) {
        auto* extensions = qobject_cast<Interfaces::IDesignViewExtensions*>(object);
        if (!extensions)
            continue;
        m_viewExtensions.append(extensions);
        menus.append(extensions->designToolBarMenus());
    }

    for (const QPointer<QToolButton>& button : std::as_const(m_scriptedActionButtons))
        delete button.data();
    m_scriptedActionButtons.clear();
    if (!m_scriptedActionsToolBar) {
        m_scriptedActionsToolBar = addToolBar(tr("Scripted Action Menus"));
        m_scriptedActionsToolBar->setObjectName(QStringLiteral("Scripted Action Menus"));
    }
    for (QMenu* menu : std::as_const(menus)) {
        if (!menu)
            continue;
        auto* button = new QToolButton;
        button->setIcon(QIcon(QLatin1String(kScriptIcon)));
        button->setEnabled(menu->isEnabled());
        button->setAutoRaise(true);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setToolTip(menu->title());
        makeFlatLeftAligned(button);
        m_scriptedActionsToolBar->addWidget(button);
        m_scriptedActionButtons.append(button);
    }
}

bool DesignListWidget::anyOpenDesignBusy() const
{
    const QList<Interfaces::IDesign*> designs = DesignManager::instance()->openDesigns();
    for (Interfaces::IDesign* design : designs) {
        if (design && design->isBusy())
            return true;
    }
    return false;
}

void DesignListWidget::saveModifiedOpenDesigns()
{
    DesignManager* manager = DesignManager::instance();
    const QList<Interfaces::IDesign*> designs = manager->openDesigns();
    for (Interfaces::IDesign* design : designs) {
        if (!design || !design->isModified() || design->designFilePath().isEmpty())
            continue;
        const QString path = design->designFilePath();
        if (manager->parseDesignToFile(design, path, QString(), AllDesignItems,
                                       Interfaces::IDesignParser::DefaultExportOptions)) {
            continue;
        }
        const QString message = tr("Failed to save design ") + QLatin1Char('"') + design->designName()
            + QLatin1Char('"') + tr(" to design file: ") + path;
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error, message);
    }
}

void DesignListWidget::closeAllOpenDesigns(bool save_changes)
{
    ProjectManagement::ProjectManager* projects = ProjectManagement::ProjectManager::instance();
    projects->setActiveProjectBusy(true);
    if (save_changes)
        saveModifiedOpenDesigns();
    // Each design is closed through the manager, which releases its file lock
    // and tells the views that no design is active any more; deleting the
    // observer's subjects alone would leave both behind.
    DesignManager* manager = DesignManager::instance();
    const QStringList ids = manager->openDesignIds();
    for (const QString& id : ids)
        manager->closeOpenDesign(id);
    projects->setActiveProjectBusy(false);
}

void DesignListWidget::selectionDeleteAll()
{
    setEnabled(false);
    if (anyOpenDesignBusy()) {
        Core::Questions::information(
            this, tr("Cannot Close All Designs"),
            tr("It is not possible to close all your designs since there are one or more designs that are "
               "currently busy. Wait until they are not busy anymore and try again."));
        setEnabled(true);
        return;
    }

    Core::Question question;
    question.kind = Core::Question::Message;
    question.icon = QMessageBox::Question;
    question.title = tr("Close Designs");
    question.text = tr("Are you sure you want to close all open designs?<br><br>If so, please select if you "
                       "want to save changes (if any) to these open designs.");
    question.customButtons = QStringList{tr(" Close (Discard Changes)"), tr(" Close (Save Changes) ")};
    question.defaultCustomButton = 1;
    question.buttons = QMessageBox::Cancel;
    question.parent = this;
    const Core::Answer answer = Core::Questions::ask(question);

    const bool cancelled = answer.customButton < 0;
    if (!cancelled)
        closeAllOpenDesigns(answer.customButton == 1);
    if (!cancelled)
        refreshActions();
    setEnabled(true);
}

bool DesignListWidget::eventFilter(QObject* object, QEvent* event)
{
    return CoreGui::ObserverWidget::eventFilter(object, event);
}

} // namespace TervalonCore
