/*
 * Keeps a list of registered extension widgets and shows one of them at a time in a pane.
 * Registration, a change of the active design and the loss of the current widget lead to
 * refresh(), which works out the labels on offer, refills the chooser and has showWidget() put the
 * chosen widget in place. Entries are found by design id and label, an empty id meaning a global
 * widget. The same pair is written into the widget's object name, from which handleWidgetDeleted()
 * finds the entry again. Collapsing and expanding change visibility and size limits and leave the
 * list alone.
 */
#include "extensionwidgetholder.h"
#include "ui_extensionwidgetholder.h"

#include "designmanagerlink.h"
#include "tervalonmanager.h"

#include <interfaces/idesign.h>
#include <manager/designmanager.h>

#include <corvexagui/corvexaapplication.h>
#include <corvexagui/corvexamainwindow.h>
#include <corvexagui/modemanager.h>

#include <QHBoxLayout>
#include <QLayout>
#include <QResizeEvent>

namespace TervalonCore {

namespace {

constexpr int NormalBottomHeight = 250;
constexpr int RightWidth = 550;
// Qt's own upper limit for widget sizes; setting it as the maximum lifts the fixed size of the
// open pane.
constexpr int LargestSize = 16777215;
// Joins design id and label in a widget's object name. handleWidgetDeleted() splits the name at it
// again, so neither part may contain it.
const QString NameSeparator = QStringLiteral("&&");

CoreGui::CorvexaMainWindow* corvexaMainWindow()
{
    return qobject_cast<CoreGui::CorvexaMainWindow*>(CoreGui::CorvexaApplication::mainWindow());
}

} // namespace

// The current entry is a copy and not a reference into the list, which is why
// handleWidgetDeleted() clears the widget in both. The guarded pointers record what sits in the
// two holders, so that showWidget() can detach it before placing something else.
struct ExtensionWidgetHolder::Private
{
    ExtensionWidgetParameters::Location location = ExtensionWidgetParameters::NoLocation;
    QList<ExtensionWidgetParameters> widgets;
    QPointer<QWidget> shownWidget;
    QPointer<QWidget> shownHeaderWidget;
    ExtensionWidgetParameters current;
    QStringList availableLabels;
    bool collapsed = false;
    bool expanded = false;
};

ExtensionWidgetHolder::ExtensionWidgetHolder(ExtensionWidgetParameters::Location location,
                                             QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , ui(new Ui::ExtensionWidgetHolder)
    , d(new Private)
{
    ui->setupUi(this);
    ui->btnCloseCurrent->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/delete_red_16x16.png")));
    ui->btnExpand->setIcon(QIcon(QStringLiteral(":/icons/expand_16x16.png")));
    d->location = location;

    ui->widgetHiddenVertical->hide();
    ui->widgetHiddenHorizontal->hide();
    if (location == ExtensionWidgetParameters::Bottom) {
        ui->widgetSpacerAboveHeading->hide();
        ui->widgetSpacerBelowHeading->hide();
        // Equal minimum and maximum pin the height; the pane starts unexpanded, so this is 250.
        setMinimumHeight(bottomExtensionHeight());
        setMaximumHeight(bottomExtensionHeight());
        ui->btnHideVisible->setArrowType(Qt::DownArrow);
        ui->btnExpand->show();
    } else {
        ui->btnHideVisible->setArrowType(Qt::RightArrow);
        setMinimumWidth(RightWidth);
        setMaximumWidth(RightWidth);
        ui->btnExpand->hide();
    }

    connect(ui->cmbAvailableWidgets, &QComboBox::currentIndexChanged, this,
            [this](int index) { handleWidgetSelectionChanged(ui->cmbAvailableWidgets->itemText(index)); });
    // Another active design changes which entries are on offer, so the chooser is rebuilt.
    connect(DesignManager::instance(), &DesignManager::activeDesignChanged, this, &ExtensionWidgetHolder::refresh);
    // The pane stays hidden until refresh() finds something to offer.
    hide();
}

ExtensionWidgetHolder::~ExtensionWidgetHolder()
{
    // Widgets that belong to their owners leave before the pane goes.
    for (const ExtensionWidgetParameters& entry : std::as_const(d->widgets)) {
        // The connection would otherwise last until the base class destructor, and a widget
        // destroyed in between would call handleWidgetDeleted() after d is gone.
        if (entry.widget)
            disconnect(entry.widget, nullptr, this, nullptr);
    }
    // Without a parent the widget is not deleted along with the pane. The parent test leaves alone
    // a widget that its owner has since moved elsewhere.
    if (d->shownWidget && d->shownWidget->parentWidget() == ui->widgetExtensionHolder)
        d->shownWidget->setParent(nullptr);
    if (d->shownHeaderWidget && d->shownHeaderWidget->parentWidget() == ui->widgetHeaderExtensionHolder)
        d->shownHeaderWidget->setParent(nullptr);
    delete d;
    delete ui;
}

ExtensionWidgetParameters::Location ExtensionWidgetHolder::location() const
{
    return d->location;
}

QList<ExtensionWidgetParameters> ExtensionWidgetHolder::registeredWidgets() const
{
    return d->widgets;
}

QStringList ExtensionWidgetHolder::availableLabels() const
{
    return d->availableLabels;
}

QString ExtensionWidgetHolder::currentDesignId() const
{
    // An empty result means that no design is active. It equals the design id of global entries,
    // so lookups with it find those.
    const QStringList ids = DesignManagerLink::activeDesignIds();
    return ids.isEmpty() ? QString() : ids.first();
}

// Both parts must match exactly, and there is no fallback to a global entry; showWidget() does
// that itself. When nothing matches, a default-constructed entry comes back, which callers
// recognise by its missing widget or empty label.
ExtensionWidgetParameters ExtensionWidgetHolder::widgetParameters(const QString& design_id,
                                                                  const QString& widget_label) const
{
    for (const ExtensionWidgetParameters& entry : std::as_const(d->widgets)) {
        if (entry.designId == design_id && entry.widgetLabel == widget_label)
            return entry;
    }
    return ExtensionWidgetParameters();
}

ExtensionWidgetParameters ExtensionWidgetHolder::currentWidgetParameters() const
{
    return d->current;
}

void ExtensionWidgetHolder::refreshAvailableLabels()
{
    CoreGui::CorvexaMainWindow* window = corvexaMainWindow();
    if (!window)
        return;
    d->availableLabels.clear();
    const QString designId = currentDesignId();
    // Without a mode manager the mode is -1, and entries that name no modes still pass the test
    // below.
    const int modeId = window->modeManager() ? window->modeManager()->activeModeID() : -1;
    for (const ExtensionWidgetParameters& entry : std::as_const(d->widgets)) {
        if (!entry.modeIds.isEmpty() && !entry.modeIds.contains(modeId))
            continue;
        if (!entry.widget)
            continue;
        // With design "d1" active, entries of "d1" and global ones are offered and those of "d2"
        // are not. With no active design only global entries remain.
        const bool offered = designId.isEmpty() ? entry.designId.isEmpty()
                                                : entry.designId == designId || entry.designId.isEmpty();
        // The window title is collected here, while refresh() compares the result with the
        // registered label, so a widget should carry its label as its title.
        if (offered)
            d->availableLabels.append(entry.widget->windowTitle());
    }
}

void ExtensionWidgetHolder::refresh()
{
    refreshAvailableLabels();
    QList<ExtensionWidgetParameters> candidates;
    QStringList labels;
    for (const ExtensionWidgetParameters& entry : std::as_const(d->widgets)) {
        // Each label enters the chooser once, even if a global entry and one of a design share it;
        // showWidget() later decides which of them is meant.
        if (d->availableLabels.contains(entry.widgetLabel) && !labels.contains(entry.widgetLabel)) {
            candidates.append(entry);
            labels.append(entry.widgetLabel);
        }
    }

    if (candidates.isEmpty()) {
        {
            const QSignalBlocker blocker(ui->cmbAvailableWidgets);
            ui->cmbAvailableWidgets->clear();
        }
        d->current = ExtensionWidgetParameters();
        if (parentWidget())
            hide();
        // The counterpart of the hide call in registerExtensionWidget(): once the right pane has
        // nothing to offer, the design-based side widgets come back.
        if (d->location == ExtensionWidgetParameters::Right && DesignManagerLink::autoMaximizeDesignWidget())
            TervalonManager::instance()->showDesignBasedSideWidgets();
        emit hasAvailableWidgets(false);
        return;
    }

    // The current entry survives a refresh as long as it is still on offer; otherwise the first
    // candidate takes its place.
    if (!candidates.contains(d->current))
        d->current = candidates.first();
    {
        // Clearing and refilling the chooser would emit index changes and show widgets in passing.
        // With its signals blocked, the one call of showWidget() below does the work.
        const QSignalBlocker blocker(ui->cmbAvailableWidgets);
        ui->cmbAvailableWidgets->clear();
        ui->cmbAvailableWidgets->addItems(labels);
        if (d->location == ExtensionWidgetParameters::Bottom)
            ui->lblHiddenWidgetsBottom->setText(labels.join(QStringLiteral("    ")));
        const int index = ui->cmbAvailableWidgets->findText(d->current.widgetLabel, Qt::MatchExactly | Qt::MatchCaseSensitive);
        ui->cmbAvailableWidgets->setCurrentIndex(index >= 0 ? index : 0);
    }
    ui->btnCloseCurrent->setVisible(d->current.closable && !d->collapsed);
    showWidget(d->current.widgetLabel);
    // Calling show() on a pane without a parent would open it as a window of its own.
    if (parentWidget())
        show();
    emit hasAvailableWidgets(true);
}

void ExtensionWidgetHolder::handleWidgetSelectionChanged(const QString& new_selection)
{
    showWidget(new_selection);
}

// Makes the widget the sole content of the holder; a null widget leaves the holder without a
// layout. Deleting a layout does not delete or detach the widgets in it, so showWidget() must have
// detached the previous one before.
void ExtensionWidgetHolder::placeIn(QWidget* holder, QWidget* widget, bool zeroMargins)
{
    delete holder->layout();
    if (!widget)
        return;
    auto layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(widget);
    if (zeroMargins && widget->layout())
        widget->layout()->setContentsMargins(0, 0, 0, 0);
    // Qt hides a widget when its parent changes, so it has to be shown again here.
    widget->show();
}

// The active design's entry wins over a global one: with "d1" active and label "Log", the pair
// "d1" and "Log" is tried first, then the empty id and "Log". If neither has a widget and a
// location, the pane keeps what it shows.
void ExtensionWidgetHolder::showWidget(const QString& widget_label)
{
    ExtensionWidgetParameters entry = widgetParameters(currentDesignId(), widget_label);
    if (!entry.widget || entry.location == ExtensionWidgetParameters::NoLocation) {
        entry = widgetParameters(QString(), widget_label);
        if (!entry.widget || entry.location == ExtensionWidgetParameters::NoLocation)
            return;
    }
    d->current = entry;

    // Taking the old widget out hides it but keeps it alive, and the pane no longer deletes it. A
    // widget that is shown again stays where it is.
    if (d->shownWidget && d->shownWidget != entry.widget)
        d->shownWidget->setParent(nullptr);
    d->shownWidget = entry.widget;
    placeIn(ui->widgetExtensionHolder, entry.widget, true);

    if (d->shownHeaderWidget && d->shownHeaderWidget != entry.headerWidget)
        d->shownHeaderWidget->setParent(nullptr);
    d->shownHeaderWidget = entry.headerWidget;
    placeIn(ui->widgetHeaderExtensionHolder, entry.headerWidget, false);

    ui->widgetVisibleContents->setVisible(!d->collapsed);
}

bool ExtensionWidgetHolder::registerExtensionWidget(ExtensionWidgetParameters parameters)
{
    if (!parameters.widget || parameters.location == ExtensionWidgetParameters::NoLocation)
        return false;
    // Tested before the entry is added, so it applies only when the right pane goes from no
    // entries to its first.
    if (d->widgets.isEmpty() && d->location == ExtensionWidgetParameters::Right
        && DesignManagerLink::autoMaximizeDesignWidget())
        TervalonManager::instance()->hideDesignBasedSideWidgets();

    const ExtensionWidgetParameters existing = widgetParameters(parameters.designId, parameters.widgetLabel);
    if (existing.widget && existing.location != ExtensionWidgetParameters::NoLocation) {
        showExtensionWidget(parameters.widgetLabel);
        return false;
    }

    // This replaces any object name the widget had. The name must stay as set, since it is what
    // handleWidgetDeleted() uses to find the entry.
    parameters.widget->setObjectName(parameters.designId + NameSeparator + parameters.widgetLabel);
    connect(parameters.widget, &QObject::destroyed, this, &ExtensionWidgetHolder::handleWidgetDeleted);
    d->widgets.append(parameters);
    // Set before refresh() so that the new widget comes to the front if it is on offer; if not,
    // refresh() picks another.
    d->current = parameters;
    refresh();
    if (d->collapsed)
        setIsCollapsed(false);
    return true;
}

void ExtensionWidgetHolder::showExtensionWidget(const QString& widget_label)
{
    const QString designId = currentDesignId();
    for (const ExtensionWidgetParameters& entry : std::as_const(d->widgets)) {
        if (entry.widgetLabel != widget_label)
            continue;
        if (entry.designId != designId && !entry.designId.isEmpty())
            continue;
        const int index = ui->cmbAvailableWidgets->findText(widget_label, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // The chooser holds only labels on offer, so an entry meant for another mode is passed
        // over here.
        if (index < 0)
            continue;
        ui->cmbAvailableWidgets->setCurrentIndex(index);
        // The same index emits nothing; the entry is shown all the same.
        showWidget(widget_label);
        if (d->collapsed)
            setIsCollapsed(false);
        return;
    }
}

void ExtensionWidgetHolder::unregisterExtensionWidget(const QString& widget_label,
                                                      const QString& design_id, bool delete_widgets)
{
    // Taken as a copy, because the entry in the list is about to be removed and is still needed
    // below.
    const ExtensionWidgetParameters entry = widgetParameters(design_id, widget_label);
    if (entry.widgetLabel.isEmpty())
        return;
    d->widgets.removeOne(entry);
    // Cut before any deletion, so that the end of this widget does not come back through
    // handleWidgetDeleted().
    if (entry.widget)
        disconnect(entry.widget, nullptr, this, nullptr);
    if (delete_widgets) {
        // Both the caller and the entry must agree to the deletion. deleteLater() keeps the widget
        // valid while refresh() below may still detach it.
        if (entry.deleteWidget && entry.widget)
            entry.widget->deleteLater();
        if (entry.deleteHeaderWidget && entry.headerWidget)
            entry.headerWidget->deleteLater();
    }
    if (entry == d->current) {
        // The first remaining entry is only a proposal; refresh() replaces it if it is not on
        // offer.
        d->current = d->widgets.isEmpty() ? ExtensionWidgetParameters() : d->widgets.first();
        refresh();
    }
    if (d->widgets.isEmpty() && d->location == ExtensionWidgetParameters::Right
        && DesignManagerLink::autoMaximizeDesignWidget())
        TervalonManager::instance()->showDesignBasedSideWidgets();
}

void ExtensionWidgetHolder::unregisterExtensionWidgetsForDesign(const QString& design_id, bool delete_widgets)
{
    // The matches are gathered first because unregisterExtensionWidget() removes entries from the
    // list that would otherwise be iterated.
    QList<ExtensionWidgetParameters> entries;
    for (const ExtensionWidgetParameters& entry : std::as_const(d->widgets)) {
        if (entry.designId == design_id)
            entries.append(entry);
    }
    for (const ExtensionWidgetParameters& entry : std::as_const(entries)) {
        if (entry.widget)
            unregisterExtensionWidget(entry.widget->windowTitle(), design_id, delete_widgets);
    }
}

void ExtensionWidgetHolder::handleWidgetDeleted(QObject* obj)
{
    // A widget says destroyed() from its own destructor, before its guards
    // let go of it and after its focus and layout are gone: nothing here may
    // touch it again. The pane lets go of it first, as the guards will a
    // moment later; the entry is then removed as that of a widget gone, and
    // the pane shows the next one without detaching the widget going.
    const bool wasCurrent = d->current.widget.data() == obj;
    for (ExtensionWidgetParameters& entry : d->widgets) {
        if (entry.widget.data() == obj)
            entry.widget = nullptr;
    }
    if (wasCurrent)
        d->current.widget = nullptr;
    if (d->shownWidget.data() == obj)
        d->shownWidget = nullptr;
    // The name "&&Log" gives an empty design id and "Log"; the empty part must be kept, or global
    // entries would yield one part and not be found. A label that itself contains the separator
    // gives more than two parts, and the entry is not removed.
    const QStringList parts = obj->objectName().split(NameSeparator, Qt::KeepEmptyParts, Qt::CaseSensitive);
    const ExtensionWidgetParameters before = d->current;
    if (parts.size() == 2)
        unregisterExtensionWidget(parts.at(1), parts.at(0), false);
    // An entry its name no longer finds stays, no longer on offer; the pane
    // does not go on showing nothing under its label.
    if (wasCurrent && d->current == before)
        refresh();
}

void ExtensionWidgetHolder::on_btnCloseCurrent_clicked()
{
    // The entry shown is the one to close, global or the active design's.
    unregisterExtensionWidget(ui->cmbAvailableWidgets->currentText(), d->current.designId, true);
}

void ExtensionWidgetHolder::handleDesignIdChange(const QString& new_design_id, const QString& old_design_id)
{
    QList<ExtensionWidgetParameters> moved;
    // Going backwards keeps the indexes still to be visited valid after takeAt(), and prepending
    // restores the order. For a and c of the old design with b of another between them, moved
    // becomes a, c and the list ends as b, a, c.
    for (int i = d->widgets.size() - 1; i >= 0; --i) {
        if (d->widgets.at(i).designId == old_design_id)
            moved.prepend(d->widgets.takeAt(i));
    }
    for (ExtensionWidgetParameters entry : std::as_const(moved)) {
        entry.designId = new_design_id;
        if (entry.widget) {
            // The object name carries the design id, so it has to follow the change. Entries whose
            // widget is gone are not put back.
            entry.widget->setObjectName(new_design_id + NameSeparator + entry.widgetLabel);
            d->widgets.append(entry);
        }
    }
}

bool ExtensionWidgetHolder::isCollapsed() const
{
    return d->collapsed;
}

bool ExtensionWidgetHolder::isExpanded() const
{
    return d->expanded;
}

void ExtensionWidgetHolder::setIsCollapsed(bool collapsed)
{
    // Acts only on a real change, so a repeated call neither flips the pane nor emits resized().
    if (collapsed != d->collapsed)
        toggleCollapsed();
}

int ExtensionWidgetHolder::bottomExtensionHeight() const
{
    if (!d->expanded)
        return NormalBottomHeight;
    QWidget* window = CoreGui::CorvexaApplication::mainWindow();
    // An expanded pane takes the window's height less 500: a window 900 high gives 400. The value
    // is worked out on each call and not stored.
    return window ? window->height() - 500 : 350;
}

void ExtensionWidgetHolder::on_btnHideVisible_clicked()
{
    toggleCollapsed();
}

void ExtensionWidgetHolder::on_btnHideBottomHidden_clicked()
{
    toggleCollapsed();
}

void ExtensionWidgetHolder::on_btnHideRightHidden_clicked()
{
    toggleCollapsed();
}

void ExtensionWidgetHolder::toggleCollapsed()
{
    // The flag changes only here, which keeps it in step with the visible parts and the signal.
    d->collapsed = !d->collapsed;
    applyCollapsedState();
    emit resized(size());
}

// Swaps the contents for the narrow strip that belongs to the pane's location, or back. The close
// button needs both an open pane and a closable entry.
void ExtensionWidgetHolder::applyCollapsedState()
{
    const bool open = !d->collapsed;
    ui->widgetVisibleContents->setVisible(open);
    ui->cmbAvailableWidgets->setVisible(open);
    ui->widgetHeaderExtensionHolder->setVisible(open);
    ui->btnCloseCurrent->setVisible(open && d->current.closable);
    if (d->location == ExtensionWidgetParameters::Bottom) {
        ui->widgetHiddenHorizontal->setVisible(d->collapsed);
        ui->btnExpand->setVisible(open);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
        if (d->collapsed) {
            // The fixed height must go, or the collapsed pane would keep its full size; with the
            // limits lifted, the Maximum policy holds it to the size hint of what is still
            // visible.
            setMinimumHeight(0);
            setMaximumHeight(LargestSize);
        } else {
            applyOpenSize();
        }
    } else {
        ui->widgetHiddenVertical->setVisible(d->collapsed);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Expanding);
        if (d->collapsed) {
            setMinimumWidth(0);
            setMaximumWidth(LargestSize);
        } else {
            setMinimumWidth(RightWidth);
            setMaximumWidth(RightWidth);
        }
    }
}

void ExtensionWidgetHolder::applyOpenSize()
{
    const int height = bottomExtensionHeight();
    setMinimumHeight(height);
    setMaximumHeight(height);
}

void ExtensionWidgetHolder::on_btnExpand_clicked()
{
    d->expanded = !d->expanded;
    // While the pane is collapsed only the flag is changed; the new height takes effect when
    // applyCollapsedState() opens the pane.
    if (!d->collapsed) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
        applyOpenSize();
        emit resized(size());
    }
    ui->btnExpand->setToolTip(d->expanded ? tr("Un-expand") : tr("Expand"));
    ui->btnExpand->setIcon(QIcon(d->expanded ? QStringLiteral(":/icons/unexpand_16x16.png")
                                              : QStringLiteral(":/icons/expand_16x16.png")));
}

void ExtensionWidgetHolder::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Collapsing and expanding emit this signal themselves as well, so receivers may hear of one
    // action more than once.
    emit resized(event->size());
}

} // namespace TervalonCore
