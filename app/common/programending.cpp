#include "programending.h"

#include <interfaces/idesign.h>
#include <manager/designmanager.h>
#include <manager/designmanagerhelpers.h>

#include <corvexagui/corvexaapplication.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace Programs {

namespace {

using TervalonCore::Interfaces::IDesign;

// Changes that its design file does not hold (a new design has no file yet).
bool hasUnsavedChanges(const IDesign* design)
{
    return design->isModified() || !design->designFileExists();
}

// Saves the design's changes as "quit" saves them; false when they are not
// in its design file: its save failed or the design is read-only (they are
// kept apart), or they could not even be kept. What the user is told goes
// into notes: why, and where the changes are kept.
bool saveForEnding(IDesign* design, QStringList* notes)
{
    if (!hasUnsavedChanges(design))
        return true;
    // What the user did not change is not written at the end.
    if (TervalonCore::changedOnlyByItsReading(design)) {
        notes->append(TervalonCore::leftAsReadNote(design));
        return true;
    }
    const bool readOnly = design->isReadOnly();
    if (!readOnly) {
        QString reason;
        if (design->saveDesign(&reason))
            return true;
        if (reason.isEmpty())
            reason = QStringLiteral("Design \"%1\" could not be saved.").arg(design->designName());
        notes->append(reason);
    }
    QString kept;
    TervalonCore::DesignManager* manager = TervalonCore::DesignManager::instance();
    manager->keepUnsavedChanges(design, &kept);
    if (!kept.isEmpty())
        notes->append(kept);
    return false;
}

} // namespace

DesignsAtEnd saveOpenDesignsForEnding()
{
    DesignsAtEnd ending;
    TervalonCore::DesignManager* manager = TervalonCore::DesignManager::instance();
    for (IDesign* design : manager->openDesigns()) {
        if (!saveForEnding(design, &ending.notes))
            ending.changesNotSaved = true;
    }
    // What could not be saved is kept or reported by now: the designs close
    // without a question that nobody may be there to answer.
    manager->closeOpenDesigns({});
    // Closed designs leave once the events posted for them are handled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    manager->releaseOpenDesignLocks();
    return ending;
}

namespace {
bool startingUp = false;
} // namespace

void setStartingUp(bool starting)
{
    startingUp = starting;
}

bool stackHasUnwound()
{
    if (startingUp)
        return false;
    // A handler that runs an event loop (a dialog, a build step waiting for
    // its tool) raises the loop level; one that has events processed in a
    // loop of its own (a save, an import) raises the event depth.
    return QThread::currentThread()->loopLevel() == 1
           && CoreGui::CorvexaApplication::eventDepth() <= 1;
}

void dismissDialogs()
{
    // A menu waits in its own loop too; each closes the one below it at most.
    for (int popups = 0; popups < 16; ++popups) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            break;
        popup->close();
    }
    QList<QPointer<QDialog>> open;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog && dialog->isVisible() && dialog->isModal())
            open.append(dialog);
    }
    // The innermost first: its caller may open the next one.
    if (QWidget* active = QApplication::activeModalWidget()) {
        auto* dialog = qobject_cast<QDialog*>(active);
        if (dialog && open.removeAll(dialog) > 0)
            open.prepend(dialog);
    }
    for (const QPointer<QDialog>& dialog : std::as_const(open)) {
        if (dialog && dialog->isVisible())
            dialog->reject();
    }
}

void whenUnwound(const std::function<void()>& end, QDeadlineTimer patience,
                 const std::function<void()>& stillWaiting)
{
    dismissDialogs();
    if (stackHasUnwound()) {
        end();
        return;
    }
    std::function<void()> waiting = stillWaiting;
    if (waiting && patience.hasExpired()) {
        waiting();
        waiting = nullptr;
    }
    QTimer::singleShot(20, QCoreApplication::instance(),
                       [end, patience, waiting] { whenUnwound(end, patience, waiting); });
}

} // namespace Programs
