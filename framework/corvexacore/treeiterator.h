#pragma once

#include "corvexa_global.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace Core {

class Observer;

// Walks every object below an observer, depth first with each node before
// its children (the order of Observer::treeChildren). The walk is taken when
// the iterator is made; later changes of the tree are not seen.
class CORVEXA_EXPORT TreeIterator
{
public:
    explicit TreeIterator(const Observer* root);

    bool hasNext() const { return m_position + 1 < m_objects.count(); }
    bool hasPrevious() const { return m_position > 0; }
    // Null at either end; objects deleted since the walk read as null.
    QObject* first();
    QObject* last();
    QObject* next();
    QObject* previous();
    QObject* current() const;
    int count() const { return m_objects.count(); }

private:
    QList<QPointer<QObject>> m_objects;
    int m_position = -1;
};

} // namespace Core
