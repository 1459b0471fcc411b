#pragma once

#include <QDeadlineTimer>
#include <QStringList>

#include <functional>

namespace Programs {

struct DesignsAtEnd
{
    // What the user has to be told: what could not be saved and where its
    // changes were kept (or why they could not be).
    QStringList notes;
    // Some design's changes are not in its design file: its save failed or
    // the design is read-only (they are kept apart), or they could not even
    // be kept.
    bool changesNotSaved = false;
};

// The part of ending that both programs share, whatever ends them: the open
// designs are saved as "quit" saves them; a design whose changes could not
// be saved keeps them in its recovery copy, which its next opening offers
// (a read-only design in the session folder); then every design is closed
// without questions and no design file lock of this process outlives it.
// Only once nothing runs on the main thread's stack that still uses a design.
DesignsAtEnd saveOpenDesignsForEnding();

// Whether the main thread runs nothing below its event loop: no event is
// handled within another, no dialog or operation waits in an event loop of
// its own, and start-up is over (a dialog that start-up waits for runs the
// only event loop there is). Asked from a callback of the event loop.
bool stackHasUnwound();

// While start-up runs, before the application's event loop: the stack has
// not unwound whatever loop runs, start-up itself is on it.
void setStartingUp(bool startingUp);

// Closes the menus and dialogs that wait for a choice or an answer in an
// event loop of their own, each as if its window had been closed: nobody is
// there to answer when the program is asked to end.
void dismissDialogs();

// Runs `end` on the main thread once the stack has unwound to the event loop
// (what was stopped has returned), dismissing the dialogs meanwhile: what
// still runs on the stack may use what `end` deletes. When `patience` has
// expired first, `stillWaiting` runs once, and the wait goes on.
void whenUnwound(const std::function<void()>& end, QDeadlineTimer patience,
                 const std::function<void()>& stillWaiting);

} // namespace Programs
