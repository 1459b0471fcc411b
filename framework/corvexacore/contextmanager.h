#pragma once

#include "corvexa_global.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

namespace Core {

// Named contexts with numeric ids, and the list of contexts that are active
// now. Commands are registered for context ids; the action manager follows the
// active list to decide which action a menu entry or shortcut reaches. The
// standard context is created first and never leaves the active list, so the
// application's global commands stay usable whatever has the focus.
class CORVEXA_EXPORT ContextManager : public QObject
{
    Q_OBJECT

public:
    explicit ContextManager(QObject* parent = nullptr);
    ~ContextManager() override;

    // Registers the name when it is unknown; returns its id either way.
    int registerContext(const QString& name, const QString& helpId = QString());
    bool unregisterContext(const QString& name);
    bool hasContext(const QString& name) const;
    // The id of a name, registering the name when it is unknown, so that a
    // caller can build context lists before the owner of a context exists.
    int contextID(const QString& name);
    QString contextString(int id) const;
    QString contextHelpId(const QString& name) const;
    QStringList allContexts() const;

    QList<int> activeContexts() const;
    bool isContextActive(int id) const;
    bool isContextActive(const QString& name) const;
    int standardContext() const;

    // Makes id the only active context besides the standard context.
    void setNewContext(int id, bool notify = true);
    void appendContext(int id, bool notify = true);
    void removeContext(int id, bool notify = true);
    void broadcastState();

signals:
    void finishedSetNewContext(int newContext);
    void finishedAppendContext(int context);
    void finishedRemoveContext(int context);
    // Emitted after every change of the active list that was notified.
    void activeContextsChanged(const QList<int>& activeContexts);

private:
    void notify(bool enabled);

    QHash<QString, int> m_ids;
    QHash<int, QString> m_names;
    QHash<QString, QString> m_helpIds;
    QList<int> m_active;
    int m_nextId = 0;
    int m_standard = -1;
};

namespace Constants {
inline constexpr char CONTEXT_STANDARD[] = "cvx.def.Context.Standard";
} // namespace Constants

} // namespace Core
