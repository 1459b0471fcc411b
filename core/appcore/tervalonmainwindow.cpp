#include "tervalonmainwindow.h"

#include "designmanagerlink.h"

#include <manager/designmanager.h>

#include <corvexacore/itask.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>

#include <cstdlib>

namespace TervalonCore {

struct TervalonMainWindow::Private
{
    Core::Interfaces::ITask* followedTask = nullptr;
    QPointer<QObject> followedTaskObject;
};

TervalonMainWindow::TervalonMainWindow(int modeLayout, QWidget* parent, Qt::WindowFlags flags)
    : CoreGui::CorvexaMainWindow(modeLayout, parent, flags)
    , d(new Private)
{
}

TervalonMainWindow::~TervalonMainWindow()
{
    delete d;
}

void TervalonMainWindow::setActiveTask(Core::Interfaces::ITask* task)
{
    clearActiveTask();
    if (!task)
        return;
    d->followedTask = task;
    d->followedTaskObject = task->objectBase();
    if (!d->followedTaskObject)
        return;
    QObject* object = d->followedTaskObject;
    for (const char* signal : {"subTaskCompleted", "stateChanged", "busyStateChanged"})
        DesignManagerLink::connectByName(object, signal, this, "updateProgressFromTask");
    connect(object, &QObject::destroyed, this, &TervalonMainWindow::clearActiveTask);
    updateProgressFromTask();
}

Core::Interfaces::ITask* TervalonMainWindow::activeTask() const
{
    return d->followedTaskObject ? d->followedTask : nullptr;
}

void TervalonMainWindow::clearActiveTask()
{
    if (d->followedTask && d->followedTaskObject)
        disconnect(d->followedTaskObject, nullptr, this, nullptr);
    d->followedTask = nullptr;
    d->followedTaskObject = nullptr;
}

void TervalonMainWindow::updateProgressFromTask(Core::Interfaces::ITask*)
{
}

void TervalonMainWindow::updateProgressIndicator(int, int, int)
{
}

void TervalonMainWindow::closeEvent(QCloseEvent* event)
{
    if (!DesignManager::instance()->closeOpenDesignsForQuit()) {
        event->ignore();
        return;
    }
    CoreGui::CorvexaMainWindow::closeEvent(event);
}

void TervalonMainWindow::forceCloseApplication()
{
    QCoreApplication::exit(1);
    std::exit(1);
}

} // namespace TervalonCore
