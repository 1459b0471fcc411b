#include "modemanager.h"

#include "imode.h"

#include <corvexacore/contextmanager.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>

#include <QAction>
#include <QListWidget>
#include <QStackedWidget>

namespace CoreGui {
namespace {

// Ids handed to modes without one of their own; far from the fixed ids that
// modes choose themselves.
const int kFirstAutomaticModeId = 1000;
const int kModeIdRole = Qt::UserRole + 1;

Interfaces::IMode* asMode(QObject* object)
{
    return object ? qobject_cast<Interfaces::IMode*>(object) : nullptr;
}

} // namespace

ModeManager::ModeManager(int managerId, Qt::Orientation orientation, QObject* parent)
    : QObject(parent)
    , m_managerId(managerId)
    , m_list(new QListWidget)
    , m_stack(new QStackedWidget)
    , m_previousAction(new QAction(tr("Switch To Previous Mode"), this))
{
    m_list->setObjectName(QStringLiteral("modeList"));
    m_list->setViewMode(QListView::IconMode);
    m_list->setFlow(orientation == Qt::Horizontal ? QListView::LeftToRight : QListView::TopToBottom);
    m_list->setMovement(QListView::Static);
    m_list->setWrapping(false);
    m_list->setIconSize(QSize(48, 48));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    if (orientation == Qt::Horizontal) {
        m_list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_list->setFixedHeight(80);
    } else {
        m_list->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        m_list->setFixedWidth(100);
    }
    connect(m_list, &QListWidget::currentRowChanged, this, &ModeManager::handleRowChanged);
    m_previousAction->setEnabled(false);
    connect(m_previousAction, &QAction::triggered, this, &ModeManager::switchToPreviousMode);
}

ModeManager::~ModeManager()
{
    // Mode widgets belong to their modes, which live in the object pool.
    for (int i = m_stack->count() - 1; i >= 0; --i) {
        QWidget* widget = m_stack->widget(i);
        m_stack->removeWidget(widget);
        widget->setParent(nullptr);
    }
    if (!m_list->parent())
        delete m_list;
    if (!m_stack->parent())
        delete m_stack;
}

void ModeManager::refreshModeList()
{
    const QList<QObject*> objects = Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(
        QStringLiteral("com.Corvexa.CoreGui.IMode/1.0"));
    addModes(objects, true);
}

bool ModeManager::addMode(Interfaces::IMode* newMode, bool refreshList)
{
    if (!newMode || m_modes.contains(newMode) || !newMode->modeDestinations().contains(m_managerId))
        return false;
    if (newMode->modeID() == -1)
        newMode->setModeID(freeModeId());
    if (newMode->modeID() == -1 || mode(newMode->modeID())) {
        qWarning("Mode \"%s\" not added: its id %d is taken.", qPrintable(newMode->modeName()),
                 newMode->modeID());
        return false;
    }
    m_modes.append(newMode);
    if (refreshList)
        rebuildList();
    return true;
}

void ModeManager::addModes(const QList<QObject*>& objects, bool refreshList)
{
    for (QObject* object : objects) {
        if (Interfaces::IMode* found = asMode(object); found && !m_modes.contains(found))
            addMode(found, false);
    }
    if (refreshList)
        rebuildList();
}

Interfaces::IMode* ModeManager::mode(int id) const
{
    for (Interfaces::IMode* m : m_modes) {
        if (m->modeID() == id)
            return m;
    }
    return nullptr;
}

Interfaces::IMode* ModeManager::mode(const QString& name) const
{
    for (Interfaces::IMode* m : m_modes) {
        if (m->modeName() == name)
            return m;
    }
    return nullptr;
}

void ModeManager::initialize()
{
    for (Interfaces::IMode* m : std::as_const(m_modes)) {
        if (m_initialized.contains(m))
            continue;
        m_initialized.append(m);
        m->initializeMode();
    }
}

QString ModeManager::activeModeName() const
{
    Interfaces::IMode* active = activeModeIFace();
    return active ? active->modeName() : QString();
}

void ModeManager::setActiveMode(int id, bool refreshList)
{
    if (refreshList)
        refreshModeList();
    Interfaces::IMode* target = mode(id);
    if (!target || id == m_activeId)
        return;

    target->aboutToBeActivated();
    QWidget* widget = target->modeWidget();
    QPointer<QWidget>& shown = m_modeWidgets[id];
    if (shown != widget) {
        if (shown)
            m_stack->removeWidget(shown);
        shown = widget;
        if (widget)
            m_stack->addWidget(widget);
    }
    if (widget)
        m_stack->setCurrentWidget(widget);

    Core::ContextManager* contexts = Core::CorvexaCoreApplication::contextManager();
    if (!target->contextString().isEmpty())
        contexts->setNewContext(contexts->registerContext(target->contextString(), target->contextHelpId()));
    else
        contexts->setNewContext(contexts->standardContext());

    const int oldId = m_activeId;
    m_activeId = id;
    if (oldId != -1)
        m_previousId = oldId;
    updatePreviousAction();
    m_rebuilding = true;
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->data(kModeIdRole).toInt() == id)
            m_list->setCurrentRow(row);
    }
    m_rebuilding = false;
    target->justActivated();
    emit activeModeChanged(id, oldId);
}

void ModeManager::setActiveMode(const QString& name, bool refreshList)
{
    if (refreshList)
        refreshModeList();
    if (Interfaces::IMode* target = mode(name))
        setActiveMode(target->modeID(), false);
}

void ModeManager::setPreferredModeOrder(const QStringList& names, bool refreshList)
{
    m_preferredOrder = names;
    if (refreshList)
        refreshModeList();
    rebuildList();
}

void ModeManager::setMinimumItemSize(const QSize& size)
{
    // A side of -1 keeps the list's own measure for that side.
    m_minimumItemSize = size;
    const QSize grid(size.width() > 0 ? size.width() : 90, size.height() > 0 ? size.height() : 72);
    m_list->setGridSize(grid);
}

void ModeManager::switchToPreviousMode()
{
    if (m_previousId != -1)
        setActiveMode(m_previousId);
}

void ModeManager::rebuildList()
{
    QList<Interfaces::IMode*> ordered;
    for (const QString& name : std::as_const(m_preferredOrder)) {
        if (Interfaces::IMode* m = mode(name); m && !ordered.contains(m))
            ordered.append(m);
    }
    for (Interfaces::IMode* m : std::as_const(m_modes)) {
        if (!ordered.contains(m))
            ordered.append(m);
    }
    m_modes = ordered;

    m_rebuilding = true;
    m_list->clear();
    for (Interfaces::IMode* m : std::as_const(m_modes)) {
        auto* item = new QListWidgetItem(m->modeIcon(), m->modeName(), m_list);
        item->setData(kModeIdRole, m->modeID());
        item->setTextAlignment(Qt::AlignCenter);
        if (m->modeID() == m_activeId)
            m_list->setCurrentItem(item);
    }
    m_rebuilding = false;
    emit modeListChanged();
}

void ModeManager::handleRowChanged(int row)
{
    if (m_rebuilding || row < 0)
        return;
    setActiveMode(m_list->item(row)->data(kModeIdRole).toInt());
}

void ModeManager::updatePreviousAction()
{
    m_previousAction->setEnabled(m_previousId != -1 && mode(m_previousId));
}

int ModeManager::freeModeId() const
{
    int id = kFirstAutomaticModeId;
    while (mode(id))
        ++id;
    return id;
}

} // namespace CoreGui
