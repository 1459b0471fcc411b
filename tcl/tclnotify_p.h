#pragma once

#include "tclscripting_global.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <tcl.h>

class QCoreApplication;

namespace TclScripting {

// Receives the timeout of the Qt timer that stands for Tcl's timer.
class TclTimeNotifier : public QObject
{
    Q_OBJECT
public:
    TclTimeNotifier();
public slots:
    void gong();
};

// One Tcl file handler: the conditions Tcl watches on a descriptor, the Qt
// socket notifiers that watch them and the conditions fired but not yet
// handled.
class TCLSCRIPTING_EXPORT TclFileHandler : public QObject
{
    Q_OBJECT
public:
    explicit TclFileHandler(int descriptor);
    ~TclFileHandler() override;

    void update(int newMask, Tcl_FileProc* procedure, ClientData data);
    // Marks the condition of the notifier that fired and queues one Tcl event.
    void fileActive(QSocketNotifier* source);

    int fd;
    int mask = 0;
    int readyMask = 0;
    QSocketNotifier* readNotifier = nullptr;
    QSocketNotifier* writeNotifier = nullptr;
    QSocketNotifier* exceptionNotifier = nullptr;
    Tcl_FileProc* proc = nullptr;
    ClientData clientData = nullptr;
    TclFileHandler* next = nullptr;

private:
    QSocketNotifier* watch(QSocketNotifier* current, QSocketNotifier::Type type, bool wanted);
};

// The one notifier state of the process.
class TCLSCRIPTING_EXPORT NotifierState
{
public:
    explicit NotifierState(QCoreApplication* application);
    ~NotifierState();

    TclFileHandler* findHandler(int fd) const;
    // Drops the Qt objects while the event dispatcher still exists.
    void releaseQtObjects();

    QCoreApplication* app;
    QTimer* timer = nullptr;
    TclTimeNotifier* timeNotifier = nullptr;
    // Bounds a wait of Tcl for events when Tcl gives a limit.
    QTimer* waitTimer = nullptr;
    int timerActive = 0;
    TclFileHandler* firstHandler = nullptr;
};

// The installed state, or null before the first Qtk_InitNotifier.
TCLSCRIPTING_EXPORT NotifierState* notifierState();

} // namespace TclScripting
