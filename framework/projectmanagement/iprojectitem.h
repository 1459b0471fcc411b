#pragma once

#include <corvexacore/iexportable.h>
#include <corvexacore/imodificationnotifier.h>

namespace Core {
namespace Interfaces {
class ITask;
}
} // namespace Core

namespace ProjectManagement {
namespace Interfaces {

// A part of a project: an object in the object pool that writes its state
// into the project file under its name and reads it back when the project is
// opened. The project manager finds items in the pool by this interface.
class CORVEXA_EXPORT IProjectItem : public Core::Interfaces::IExportable,
                                    public Core::Interfaces::IModificationNotifier
{
public:
    ~IProjectItem() override = default;

    // The name under which the item's part is stored; unique among the items.
    virtual QString projectItemName() const = 0;
    // A new project starts: the item forgets the previous project's state.
    virtual bool newProjectItem() = 0;
    // The project closes; the task collects messages and may be null.
    virtual bool closeProjectItem(Core::Interfaces::ITask* task = nullptr) = 0;
};

} // namespace Interfaces
} // namespace ProjectManagement

#define PROJECT_ITEM_IID "com.Corvexa.ProjectManagement.IProjectItem/1.0"
Q_DECLARE_INTERFACE(ProjectManagement::Interfaces::IProjectItem, PROJECT_ITEM_IID)
