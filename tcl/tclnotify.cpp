#include "tclnotify.h"
#include "tclnotify_p.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>

// Not in Tcl's public header, but exported by the library.
extern "C" int TclInExit(void);

namespace TclScripting {

static NotifierState* notifier = nullptr;

// How long one "update" may keep finding new Qt work before it returns.
constexpr int kMaxBusyPasses = 1000;
constexpr qint64 kMaxBusyMs = 2000;

NotifierState* notifierState()
{
    return notifier;
}

static int milliseconds(const Tcl_Time* time)
{
    // Rounded up: a timer that fires early only makes Tcl ask again.
    return int(time->sec * 1000 + (time->usec + 999) / 1000);
}

TclTimeNotifier::TclTimeNotifier()
{
    setObjectName(QStringLiteral("TclTimeNotifier"));
}

void TclTimeNotifier::gong()
{
    if (notifier == nullptr)
        return;
    notifier->timerActive = 0;
    // When Tcl is inside its own event wait this does nothing and the
    // repeating timer tries again; otherwise Tcl sets the next time or none.
    Tcl_ServiceAll();
}

TclFileHandler::TclFileHandler(int descriptor)
    : fd(descriptor)
{
}

TclFileHandler::~TclFileHandler()
{
    delete readNotifier;
    delete writeNotifier;
    delete exceptionNotifier;
}

QSocketNotifier* TclFileHandler::watch(QSocketNotifier* current, QSocketNotifier::Type type,
                                       bool wanted)
{
    if (wanted && current == nullptr) {
        auto* created = new QSocketNotifier(fd, type);
        connect(created, &QSocketNotifier::activated, this,
                [this, created] { fileActive(created); });
        return created;
    }
    if (!wanted && current != nullptr) {
        delete current;
        return nullptr;
    }
    return current;
}

void TclFileHandler::update(int newMask, Tcl_FileProc* procedure, ClientData data)
{
    proc = procedure;
    clientData = data;
    readNotifier = watch(readNotifier, QSocketNotifier::Read, newMask & TCL_READABLE);
    writeNotifier = watch(writeNotifier, QSocketNotifier::Write, newMask & TCL_WRITABLE);
    mask = newMask;
}

// A queued file event: Tcl's header followed by the descriptor.
struct FileHandlerEvent
{
    Tcl_Event header;
    int fd;
};

static int FileHandlerEventProc(Tcl_Event* event, int flags)
{
    if (!(flags & TCL_FILE_EVENTS))
        return 0;
    const int fd = reinterpret_cast<FileHandlerEvent*>(event)->fd;
    TclFileHandler* handler = notifier ? notifier->findHandler(fd) : nullptr;
    if (handler == nullptr)
        return 1;
    const int ready = handler->mask & handler->readyMask;
    handler->readyMask = 0;
    if (ready != 0)
        handler->proc(handler->clientData, ready);
    return 1;
}

void TclFileHandler::fileActive(QSocketNotifier* source)
{
    int condition = 0;
    if (source == readNotifier)
        condition = TCL_READABLE;
    else if (source == writeNotifier)
        condition = TCL_WRITABLE;
    else if (source != nullptr && source == exceptionNotifier)
        condition = TCL_EXCEPTION;
    if (condition == 0 || !(mask & condition) || (readyMask & condition))
        return;
    readyMask |= condition;
    auto* event = reinterpret_cast<FileHandlerEvent*>(Tcl_Alloc(sizeof(FileHandlerEvent)));
    event->header.proc = &FileHandlerEventProc;
    event->header.nextPtr = nullptr;
    event->fd = fd;
    Tcl_QueueEvent(&event->header, TCL_QUEUE_TAIL);
    Tcl_ServiceAll();
}

NotifierState::NotifierState(QCoreApplication* application)
    : app(application)
    , timer(new QTimer)
    , timeNotifier(new TclTimeNotifier)
    , waitTimer(new QTimer)
{
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timeNotifier, &TclTimeNotifier::gong);
    waitTimer->setSingleShot(true);
    waitTimer->setTimerType(Qt::PreciseTimer);
}

NotifierState::~NotifierState()
{
    releaseQtObjects();
}

TclFileHandler* NotifierState::findHandler(int fd) const
{
    for (TclFileHandler* handler = firstHandler; handler; handler = handler->next) {
        if (handler->fd == fd)
            return handler;
    }
    return nullptr;
}

static void DeleteFileHandler(int fd);

void NotifierState::releaseQtObjects()
{
    if (timer && timerActive)
        timer->stop();
    timerActive = 0;
    delete timer;
    timer = nullptr;
    delete timeNotifier;
    timeNotifier = nullptr;
    delete waitTimer;
    waitTimer = nullptr;
    while (firstHandler)
        DeleteFileHandler(firstHandler->fd);
}

static void SetTimer(const Tcl_Time* time)
{
    if (notifier == nullptr || notifier->timer == nullptr)
        return;
    if (time == nullptr) {
        // Stopped whatever the flag says, so an idle process does not wake up.
        notifier->timer->stop();
        notifier->timerActive = 0;
        return;
    }
    notifier->timer->start(milliseconds(time));
    notifier->timerActive = 1;
}

// Passes in a row of Tcl's loops without waiting ("update") that found Qt
// events to process, and when the first of them began.
static int busyPasses = 0;
static QElapsedTimer busySince;

static int WaitForEvent(const Tcl_Time* time)
{
    if (notifier == nullptr || notifier->waitTimer == nullptr)
        return -1;
    if (time != nullptr && time->sec == 0 && time->usec == 0) {
        // Tcl's own loops without waiting ("update") go on while this answers
        // 1: it must say when nothing was there to process, or they never end.
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        if (dispatcher == nullptr || !dispatcher->processEvents(QEventLoop::AllEvents)) {
            busyPasses = 0;
            return 0;
        }
        // Work that posts itself again on every pass (a timer of no interval,
        // an object that always has a next step) would keep such a loop
        // going forever: after a bounded run of busy passes the loop is told
        // that the events that were pending are done.
        if (busyPasses++ == 0)
            busySince.start();
        if (busyPasses > kMaxBusyPasses || busySince.elapsed() > kMaxBusyMs) {
            busyPasses = 0;
            return 0;
        }
        return 1;
    }
    busyPasses = 0;
    // Sleep in the Qt event loop until an event arrives or the limit passes.
    if (time != nullptr)
        notifier->waitTimer->start(milliseconds(time));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (notifier->waitTimer)
        notifier->waitTimer->stop();
    return 1;
}

static void CreateFileHandler(int fd, int mask, Tcl_FileProc* proc, ClientData clientData)
{
    if (notifier == nullptr)
        return;
    TclFileHandler* handler = notifier->findHandler(fd);
    if (handler == nullptr) {
        handler = new TclFileHandler(fd);
        handler->next = notifier->firstHandler;
        notifier->firstHandler = handler;
    }
    handler->update(mask, proc, clientData);
}

static void DeleteFileHandler(int fd)
{
    if (notifier == nullptr)
        return;
    TclFileHandler** link = &notifier->firstHandler;
    while (*link && (*link)->fd != fd)
        link = &(*link)->next;
    if (*link == nullptr)
        return;
    TclFileHandler* handler = *link;
    *link = handler->next;
    delete handler;
}

static ClientData InitNotifier()
{
    return notifier;
}

static void FinalizeNotifier(ClientData)
{
}

// Called by Tcl from any thread that queued an event for ours: wakes the Qt
// event loop and serves Tcl from it.
static void AlertNotifier(ClientData)
{
    if (notifier && notifier->timeNotifier)
        QMetaObject::invokeMethod(notifier->timeNotifier, &TclTimeNotifier::gong,
                                  Qt::QueuedConnection);
}

static void NotifierExitHandler(ClientData)
{
}

static void releaseBeforeApplicationEnds()
{
    if (notifier)
        notifier->releaseQtObjects();
}

} // namespace TclScripting

void Qtk_InitNotifier(QCoreApplication* app)
{
    using namespace TclScripting;
    if (TclInExit())
        return;
    Tcl_NotifierProcs procs = {};
    procs.setTimerProc = &SetTimer;
    procs.waitForEventProc = &WaitForEvent;
    procs.createFileHandlerProc = &CreateFileHandler;
    procs.deleteFileHandlerProc = &DeleteFileHandler;
    procs.initNotifierProc = &InitNotifier;
    procs.finalizeNotifierProc = &FinalizeNotifier;
    procs.alertNotifierProc = &AlertNotifier;
    Tcl_SetNotifier(&procs);
    Tcl_CreateExitHandler(&NotifierExitHandler, nullptr);
    if (notifier)
        return;
    static NotifierState ns(app);
    notifier = &ns;
    // Timers and socket notifiers must go while the event dispatcher exists.
    qAddPostRoutine(&releaseBeforeApplicationEnds);
}
