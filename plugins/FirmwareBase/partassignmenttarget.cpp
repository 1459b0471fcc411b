/*
 * Ties one part-choosing window to one design, held through a guarded pointer that each path
 * checks again before using. Opening the window or showing another design passes through setDesign
 * and then the show-part callback, so title and boxes change together. Two signals of the design
 * manager drive the rest: one moves the window to the newly shown design or closes it, the other
 * closes it once its design is no longer open. A pick must ask designForPick for its target each
 * time, since the design may have closed, become busy or turned read-only since the window was
 * shown.
 */
#include "partassignmenttarget.h"

#include "firmwaredesignmanager.h"

#include <interfaces/designmanagersignals.h>
#include <interfaces/idesign.h>
#include <interfaces/idesigntab.h>
#include <manager/designmanager.h>

#include <corvexacore/questions.h>
#include <logging/logger.h>

#include <QAction>
#include <QWidget>

namespace FirmwareBase {

using TervalonCore::Interfaces::IDesign;

namespace {

bool takesPart(const IDesign* design)
{
    return design && design->designTypeName() == FirmwareDesignManager::firmwareDesignTypeName();
}

bool isOpen(IDesign* design)
{
    // Only the pointer's value is looked up in the list, so the design itself is not touched here.
    return design && TervalonCore::DesignManager::instance()->openDesigns().contains(design);
}

} // namespace

// The window's title is read once, here, and serves as the prefix of every later title; reading it
// again in setDesign would pile up design names.
PartAssignmentTarget::PartAssignmentTarget(QWidget* window, ShowPart show_part, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_title(window->windowTitle())
    , m_showPart(std::move(show_part))
{
    auto* signals_ = TervalonCore::Interfaces::DesignManagerSignals::instance();
    connect(signals_, &TervalonCore::Interfaces::DesignManagerSignals::activeDesignChanged, this,
            &PartAssignmentTarget::followShownDesign);
    connect(signals_, &TervalonCore::Interfaces::DesignManagerSignals::designCountChanged, this,
            &PartAssignmentTarget::closeWhenClosed);
}

IDesign* PartAssignmentTarget::shownDesign(const QAction* action)
{
    IDesign* shown = nullptr;
    for (QObject* holder : action ? action->associatedObjects() : QObjectList()) {
        auto* widget = qobject_cast<QWidget*>(holder);
        if (!widget || !widget->isVisible())
            continue;
        // Climbs from the widget to the nearest tab that has a design. A tab in the active window
        // wins at once; otherwise the first visible one is remembered while the remaining widgets
        // are looked at.
        for (QObject* up = widget; up; up = up->parent()) {
            auto* tab = qobject_cast<TervalonCore::Interfaces::IDesignTab*>(up);
            if (!tab || !tab->design())
                continue;
            if (widget->isActiveWindow())
                return tab->design();
            if (!shown)
                shown = tab->design();
            break;
        }
    }
    if (shown)
        return shown;
    const QList<IDesign*> active = TervalonCore::DesignManager::instance()->activeDesigns();
    // With two active designs the choice would be ambiguous, so the answer is null, as with none.
    return active.size() == 1 ? active.first() : nullptr;
}

void PartAssignmentTarget::open(IDesign* design)
{
    setDesign(design);
    m_window->show();
    m_showPart(design);
}

IDesign* PartAssignmentTarget::design() const
{
    // The guarded pointer turns null when the design's object is destroyed, and the cast then
    // gives null too.
    return qobject_cast<IDesign*>(m_design.data());
}

IDesign* PartAssignmentTarget::designForPick()
{
    IDesign* design = this->design();
    QString reason;
    // This test comes first because the branches after it call the design, which may be null.
    if (!isOpen(design))
        reason = tr("The part was not assigned: the design it was chosen for is closed.");
    else if (design->isReadOnly())
        reason = tr("The part was not assigned: the design \"%1\" is read-only.").arg(design->designName());
    else if (design->isBusy())
        reason = tr("The part was not assigned: the design \"%1\" is busy.").arg(design->designName());
    if (reason.isEmpty())
        return design;
    Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Warning, reason);
    // The window goes back to what the design holds, so that it never shows
    // a part the design did not take; the user, whose eyes are on the window,
    // is told there.
    if (isOpen(design))
        m_showPart(design);
    if (!Core::Questions::isCommandLine())
        Core::Questions::warning(m_window, tr("Part Not Assigned"), reason,
                                 isOpen(design) ? tr("The window shows the design's own part again.") : QString());
    return nullptr;
}

void PartAssignmentTarget::setDesign(IDesign* design)
{
    m_design = design ? design->objectBase() : nullptr;
    m_window->setWindowTitle(design ? tr("%1: %2").arg(m_title, design->designName()) : m_title);
}

// No design selected in the open designs list leaves the last one shown, and
// the window on it. Closing the window's design closes the window, also when
// the list shows another design before it tells the design is gone.
void PartAssignmentTarget::followShownDesign(IDesign* design)
{
    // A hidden window keeps its design, as open() sets a new one before showing it again.
    if (!m_window->isVisible() || !design || design == this->design())
        return;
    if (!isOpen(this->design()) || !takesPart(design)) {
        m_window->close();
        return;
    }
    setDesign(design);
    m_showPart(design);
}

void PartAssignmentTarget::closeWhenClosed()
{
    if (m_window->isVisible() && !isOpen(design()))
        m_window->close();
}

} // namespace FirmwareBase
