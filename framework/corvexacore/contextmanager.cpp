/*
 * Keeps a two-way table between context names and numeric ids, plus the ordered list of ids active
 * now. The constructor registers the standard context first and puts it at the head of the active
 * list, and the methods that shrink or rebuild the list keep it there. Setting, appending and
 * removing a context edit the list first, then emit activeContextsChanged through notify, then
 * their own finished signal, so a listener to either sees the new list.
 */
#include "contextmanager.h"

namespace Core {

ContextManager::ContextManager(QObject* parent)
    : QObject(parent)
{
    m_standard = registerContext(QString::fromLatin1(Constants::CONTEXT_STANDARD));
    m_active.append(m_standard);
}

ContextManager::~ContextManager() = default;

int ContextManager::registerContext(const QString& name, const QString& helpId)
{
    const auto found = m_ids.constFind(name);
    if (found != m_ids.constEnd())
        return found.value();
    // Ids only count up and are not reused after unregisterContext, so an id kept from a removed
    // context cannot come to mean another one.
    const int id = m_nextId++;
    m_ids.insert(name, id);
    m_names.insert(id, name);
    if (!helpId.isEmpty())
        m_helpIds.insert(name, helpId);
    return id;
}

bool ContextManager::unregisterContext(const QString& name)
{
    const auto found = m_ids.constFind(name);
    if (found == m_ids.constEnd() || found.value() == m_standard)
        return false;
    // Copied out first, because the remove below invalidates the iterator.
    const int id = found.value();
    m_ids.remove(name);
    m_names.remove(id);
    m_helpIds.remove(name);
    if (m_active.removeAll(id) > 0)
        notify(true);
    return true;
}

bool ContextManager::hasContext(const QString& name) const
{
    return m_ids.contains(name);
}

int ContextManager::contextID(const QString& name)
{
    return registerContext(name);
}

QString ContextManager::contextString(int id) const
{
    return m_names.value(id);
}

QString ContextManager::contextHelpId(const QString& name) const
{
    return m_helpIds.value(name);
}

QStringList ContextManager::allContexts() const
{
    return m_ids.keys();
}

QList<int> ContextManager::activeContexts() const
{
    return m_active;
}

bool ContextManager::isContextActive(int id) const
{
    return m_active.contains(id);
}

bool ContextManager::isContextActive(const QString& name) const
{
    const auto found = m_ids.constFind(name);
    return found != m_ids.constEnd() && m_active.contains(found.value());
}

int ContextManager::standardContext() const
{
    return m_standard;
}

void ContextManager::setNewContext(int id, bool notifyListeners)
{
    m_active.clear();
    m_active.append(m_standard);
    // With standard id 0 and a registered id 3 the list becomes 0, 3; an unknown id, or 0 itself,
    // leaves just 0.
    if (m_names.contains(id) && id != m_standard)
        m_active.append(id);
    notify(notifyListeners);
    if (notifyListeners)
        emit finishedSetNewContext(id);
}

void ContextManager::appendContext(int id, bool notifyListeners)
{
    if (!m_names.contains(id))
        return;
    // An id that is already active keeps its place and is not entered twice; listeners are
    // notified all the same.
    if (!m_active.contains(id))
        m_active.append(id);
    notify(notifyListeners);
    if (notifyListeners)
        emit finishedAppendContext(id);
}

void ContextManager::removeContext(int id, bool notifyListeners)
{
    if (id == m_standard || m_active.removeAll(id) == 0)
        return;
    notify(notifyListeners);
    if (notifyListeners)
        emit finishedRemoveContext(id);
}

void ContextManager::broadcastState()
{
    notify(true);
}

void ContextManager::notify(bool enabled)
{
    if (enabled)
        emit activeContextsChanged(m_active);
}

} // namespace Core
