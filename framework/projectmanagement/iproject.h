#pragma once

#include "iprojectitem.h"

#include <QList>
#include <QStringList>

namespace ProjectManagement {
namespace Interfaces {

// A project: a set of project items saved together into one project file.
// It counts as modified when it or any of its items is.
class CORVEXA_EXPORT IProject : public Core::Interfaces::IExportable,
                                public Core::Interfaces::IModificationNotifier
{
public:
    ~IProject() override = default;

    // Asks every item for a fresh state.
    virtual bool newProject() = 0;
    // Writes the project file safely: the previous file stays as it was when
    // writing fails. The task collects messages and may be null.
    virtual bool saveProject(const QString& file_name, Core::Interfaces::ITask* task = nullptr,
                             QString* error = nullptr)
        = 0;
    // Reads the project file and hands each item its part.
    virtual bool loadProject(const QString& file_name, Core::Interfaces::ITask* task = nullptr,
                             QString* error = nullptr)
        = 0;
    virtual bool closeProject(Core::Interfaces::ITask* task = nullptr) = 0;

    virtual QString projectFile() const = 0;
    virtual QString projectName() const = 0;

    virtual void setProjectItems(const QList<IProjectItem*>& items) = 0;
    virtual void addProjectItem(IProjectItem* item) = 0;
    virtual bool removeProjectItem(IProjectItem* item) = 0;
    virtual QList<IProjectItem*> projectItems() const = 0;
    virtual QStringList projectItemNames() const = 0;
};

} // namespace Interfaces
} // namespace ProjectManagement

#define PROJECT_IID "com.Corvexa.ProjectManagement.IProject/1.0"
Q_DECLARE_INTERFACE(ProjectManagement::Interfaces::IProject, PROJECT_IID)
