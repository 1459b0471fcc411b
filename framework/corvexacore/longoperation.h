#pragma once

#include "corvexa_global.h"
#include "memoryrelease.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace Core {

class Task;

// The window that shows the long operations under way on the main thread,
// made by the graphical program (LongOperation::setWindowFactory). It takes
// the user's input while it is shown, and no other window does.
class CORVEXA_EXPORT LongOperationWindow
{
public:
    virtual ~LongOperationWindow();

    // What the innermost operation does, its steps (total < 0: not counted),
    // whether the user may stop it now and how long the work has run (ms).
    // Called at every turn of the event loop, where no timer runs: what
    // shows that the work is alive is drawn from here.
    virtual void showProgress(const QString& text, qint64 done, qint64 total, bool canStop, qint64 elapsed) = 0;
    // On screen: no other window of the program takes input.
    virtual bool isShown() const = 0;

    // Called by the operations: what the window's Stop does.
    void setStopHandler(const std::function<void()>& handler) { m_stopHandler = handler; }

protected:
    // The user asked the work to stop.
    void requestStop();

private:
    std::function<void()> m_stopHandler;
};

// A loop on the main thread that runs long without returning to the event
// loop (files added to a design in a batch, a design's save or read, a build
// step over a folder of generated files, a folder searched) keeps the
// program's window alive: at the loop's steps, every few tens of
// milliseconds, the event loop paints and hears the window's Stop. After a
// moment the operation's window names the work and counts it. That window is
// application-modal, so nothing the user does reaches another window
// meanwhile; before it shows, the user's input waits. Timers and socket
// notifications wait for the loop's end as well (a script's timer, a changed
// design file, another instance's request, an automatic save): nothing runs in
// between that could end the design, node or window the loop uses. They
// wait too while the loop asks the user a question (Core::Questions): only
// the question's own windows take timers, socket notifications and drops
// then. Drags and drops are refused while any operation is under way. Once
// the outermost operation is over, each timer that came meanwhile fires
// once, the user's input that waited is delivered at once, and what waited
// for no operation to be under way (whenNoneUnderway) runs.
//
// Operations nest: an inner one shows in the outer one's window. Where the
// program made no window (the command-line shell, tests of the model, a
// thread of its own, the program's end) no event runs. An operation that can
// stop stops when the user asks it to, when its task is asked to stop and when
// the program is asked to end.
class CORVEXA_EXPORT LongOperation
{
public:
    enum Stopping {
        // The loop runs to its end (a half-written save would be worse).
        CannotStop,
        // The loop may stop at any step: it looks at step()'s answer.
        CanStop,
        // The loop may stop, but only when the operation around it can: a
        // caller that can do with part of the result says so with one of its
        // own.
        StopsWithOuter
    };

    // task, when given to an operation that can stop, may be stopped while the
    // operation runs, and its stop request stops the operation; the window's
    // Stop stops it in turn.
    explicit LongOperation(const QString& text, Stopping stopping = CannotStop, Task* task = nullptr);
    ~LongOperation();
    LongOperation(const LongOperation&) = delete;
    LongOperation& operator=(const LongOperation&) = delete;

    void setText(const QString& text);
    // One step of the loop, done of total (total < 0: not counted); serves
    // the event loop when its turn has come. False once the operation is to
    // stop.
    bool step(qint64 done = -1, qint64 total = -1);
    bool stopped() const;

    // A step of the innermost operation under way on this thread, for loops
    // deep inside one; true when none runs.
    static bool keepAlive();
    // Whether an operation is under way on this thread.
    static bool isUnderway();
    // Lets go of a large list a slice at a time, serving the event loop in
    // between as keepAlive() does: freeing a million items takes a while
    // too, and so does the allocator's gathering of what they held, which
    // is done slice by slice as well. A list shared with another is only let
    // go of.
    template<typename List>
    static void releaseInSlices(List& list)
    {
        constexpr qsizetype slice = 4096;
        while (list.isDetached() && list.size() > slice) {
            list.resize(list.size() - slice);
            MemoryRelease::gatherFreedBlocks();
            keepAlive();
        }
        list = List();
    }
    // The same for a large map or hash, its entries erased a slice at a time.
    template<typename Map>
    static void releaseMapInSlices(Map& map)
    {
        constexpr qsizetype slice = 4096;
        while (map.isDetached() && map.size() > slice) {
            auto entry = map.begin();
            for (qsizetype erased = 0; erased < slice; ++erased)
                entry = map.erase(entry);
            MemoryRelease::gatherFreedBlocks();
            keepAlive();
        }
        map = Map();
    }
    // Runs work that waits on the system (a file synced to the disk) and
    // touches nothing of this thread's: while an operation under way keeps
    // the window alive, in a thread of its own, the event loop turning
    // meanwhile; otherwise here. Returns once work is done.
    static void runAside(const std::function<void()>& work);

    // Runs action from context's event loop once no operation is under way
    // on the main thread: posted now, and kept until the outermost operation
    // is over when it comes while one is (in a turn of the event loop, during
    // a question). For what ends or replaces a design, which the work under
    // way may be using. Not run when context is gone.
    static void whenNoneUnderway(QObject* context, const std::function<void()>& action);

    // While it lives, a question is put to the user (a message box, a file
    // dialog): when an operation is under way, what the operations hold stays
    // held, and only the windows that show meanwhile (the question's) take
    // timers, socket notifications and drops.
    class CORVEXA_EXPORT Question
    {
    public:
        Question();
        ~Question();
        Question(const Question&) = delete;
        Question& operator=(const Question&) = delete;

    private:
        bool m_counted = false;
    };

    // Set by the graphical program: the window the operations show in. Without
    // one no event is run for them.
    using WindowFactory = std::function<std::unique_ptr<LongOperationWindow>()>;
    static void setWindowFactory(const WindowFactory& factory);
    // How long an operation runs before its window shows, and how long the
    // event loop waits at most between two turns (ms); tests shorten both.
    static void setWindowDelay(int milliseconds);
    static int windowDelay();
    static void setTurnInterval(int milliseconds);
    static int turnInterval();

private:
    friend class LongOperationsUnderway;

    QString m_text;
    Stopping m_stopping;
    QPointer<Task> m_task;
    bool m_taskCouldStop = false;
    bool m_onMainThread = false;
    bool m_taskStopRequested = false;
    qint64 m_done = -1;
    qint64 m_total = -1;
    struct Connection;
    std::unique_ptr<Connection> m_connection;
};

} // namespace Core
