#pragma once

#include "corvexa_global.h"

#include <QList>
#include <QPointer>
#include <QSet>

namespace Core {

class LongOperation;
class Observer;

// Many subjects leaving their observers at once (deleted or detached): while
// it lives, every observer that holds one of them, and every observer above
// those, holds its notices back in a processing cycle, so that the views hear
// of the removal once, at its end, as they hear of an addition of many. A
// subject that leaves outside such a cycle is announced on its own, and a
// view that follows its observer builds its tree anew over what is left:
// for tens of thousands of subjects that grows with the square of their
// number.
class CORVEXA_EXPORT RemovalCycle
{
public:
    RemovalCycle() = default;
    explicit RemovalCycle(const QList<QObject*>& subjects);
    template<class T>
    explicit RemovalCycle(const QList<QPointer<T>>& subjects)
    {
        for (const QPointer<T>& subject : subjects)
            hold(subject.data());
    }
    // Ends the cycles, the deepest observers first, each announcing what
    // left it.
    ~RemovalCycle();
    RemovalCycle(const RemovalCycle&) = delete;
    RemovalCycle& operator=(const RemovalCycle&) = delete;

    // The observers of subject hold their notices from now on too.
    void hold(QObject* subject);
    // Observers held so far.
    int heldObservers() const { return int(m_started.size()); }

    // Deletes the subjects as one such removal and answers how many went. A
    // subject whose parent is among them goes with its parent. Those that
    // share a parent go in that parent's order, its other children moved
    // behind them first: each then finds itself first among the parent's
    // children, where it is let go of at once, while in any other order
    // each looks through and moves the children that follow it, which for
    // tens of thousands grows with the square of their number. Before each
    // deletion the operation, when given, takes its step; one that says
    // stop leaves the rest.
    static qsizetype deleteSubjects(const QList<QPointer<QObject>>& subjects, LongOperation* operation = nullptr);
    // The order in which deleteSubjects deletes the subjects, their parents'
    // other children moved behind them now: for a caller that deletes them
    // one by one itself, with work of its own before each.
    static QList<QPointer<QObject>> deletionOrder(const QList<QPointer<QObject>>& subjects);

private:
    void start(Observer* observer);

    QList<QPointer<Observer>> m_started;
    QSet<const Observer*> m_known;
};

} // namespace Core
