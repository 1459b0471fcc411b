#include "programending.h"

#include <tclscriptingbase.h>

#include <interfaces/idesign.h>
#include <manager/designmanager.h>

#include <corvexagui/corvexaapplication.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace Programs {

QStringList saveOpenDesignsForEnding()
{
    QStringList notes;
    QString problems;
    if (!TclScripting::saveAndCloseOpenDesigns(&problems))
        notes.append(problems);
    // Closed designs leave once the events posted for them are handled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TervalonCore::DesignManager* manager = TervalonCore::DesignManager::instance();
    for (TervalonCore::Interfaces::IDesign* design : manager->openDesigns()) {
        QString note;
        manager->keepUnsavedChanges(design, &note);
        if (!note.isEmpty())
            notes.append(note);
    }
    // What could not be saved is kept or reported by now: the designs close
    // without a question that nobody may be there to answer.
    manager->closeOpenDesigns({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    manager->releaseOpenDesignLocks();
    return notes;
}

bool stackHasUnwound()
{
    // A handler that runs an event loop (a dialog, a build step waiting for
    // its tool) raises the loop level; one that has events processed in a
    // loop of its own (a save, an import) raises the event depth.
    return QThread::currentThread()->loopLevel() == 1 && CoreGui::CorvexaApplication::eventDepth() <= 1;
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
