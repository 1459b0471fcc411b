#pragma once

#include "corvexa_global.h"
#include "corvexacore/iobjectbase.h"

#include <QMap>
#include <QPointer>
#include <QStringList>

namespace Core {
namespace Interfaces {

class ITask;

// An object that owns named tasks (a design, a parser, a plug-in). Operations
// look their task up by name and use it only while it is active (enabled).
class CORVEXA_EXPORT ITaskContainer : public virtual IObjectBase
{
public:
    ~ITaskContainer() override;

    // Registers task under name (its task name when empty); returns its id,
    // or -1 when the task is null or the name is taken by another task.
    int registerTask(ITask* task, const QString& name = QString());
    bool unregisterTask(const QString& name);
    int findTaskID(const QString& name) const;
    ITask* findTask(const QString& name) const;
    ITask* task(int id) const;
    QStringList taskNames() const;

    void enableTask(const QString& name);
    void disableTask(const QString& name);
    bool isTaskActive(int id) const;
    bool isTaskActive(const QString& name) const;
    // Makes the task local: shown where its owner shows it, not in the task summary.
    void setTaskLocal(int id);

private:
    struct Entry
    {
        ITask* task = nullptr;
        QPointer<QObject> object; // noticed when the task is deleted
        bool active = true;
    };
    const Entry* entry(const QString& name) const;

    QMap<QString, Entry> m_tasks;
};

} // namespace Interfaces
} // namespace Core

#define ITaskContainer_iid "com.Corvexa.Core.ITaskContainer/1.0"
Q_DECLARE_INTERFACE(Core::Interfaces::ITaskContainer, ITaskContainer_iid)
