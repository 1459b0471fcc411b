#include "treeiterator.h"

#include "observer.h"

namespace Core {

TreeIterator::TreeIterator(const Observer* root)
{
    if (!root)
        return;
    for (QObject* obj : root->treeChildren())
        m_objects.append(obj);
}

QObject* TreeIterator::first()
{
    m_position = 0;
    return current();
}

QObject* TreeIterator::last()
{
    m_position = m_objects.count() - 1;
    return current();
}

QObject* TreeIterator::next()
{
    if (m_position >= m_objects.count())
        return nullptr;
    ++m_position;
    return current();
}

QObject* TreeIterator::previous()
{
    if (m_position < 0)
        return nullptr;
    --m_position;
    return current();
}

QObject* TreeIterator::current() const
{
    if (m_position < 0 || m_position >= m_objects.count())
        return nullptr;
    return m_objects.at(m_position).data();
}

} // namespace Core
