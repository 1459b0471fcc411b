#pragma once

#include "tervaloncore_global.h"

#include <corvexagui/corvexamainwindow.h>

namespace Core {
namespace Interfaces {
class ITask;
}
} // namespace Core

namespace TervalonCore {

// The workbench's main window: the framework's mode window that also follows
// the long operation of the active design, which the design manager hands it.
class TERVALONCORE_EXPORT TervalonMainWindow : public CoreGui::CorvexaMainWindow
{
    Q_OBJECT

public:
    explicit TervalonMainWindow(int modeLayout = ModesTop, QWidget* parent = nullptr,
                                Qt::WindowFlags flags = Qt::WindowFlags());
    ~TervalonMainWindow() override;

    // Follows the task (null only stops following the current one).
    void setActiveTask(Core::Interfaces::ITask* task);
    Core::Interfaces::ITask* activeTask() const;

    // Ends the process at once with exit status 1, without the shut-down.
    virtual void forceCloseApplication();

public slots:
    void clearActiveTask();

protected:
    // Closing the window ends the program: the open designs and the project
    // are closed first, with the questions their changes need, while the
    // window is still shown. A Cancel, a busy design or a failed save keeps
    // the window and everything in it as it was.
    void closeEvent(QCloseEvent* event) override;

private slots:
    // Hooks for a progress display of the followed task.
    void updateProgressFromTask(Core::Interfaces::ITask* task = nullptr);
    void updateProgressIndicator(int flag, int completed_tasks = 0, int total_tasks = 0);

private:
    struct Private;
    Private* d;
};

} // namespace TervalonCore
