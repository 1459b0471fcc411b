#include "taskmanagergui.h"

#include "singletaskwidget.h"
#include "widgetloggerengine.h"

#include <corvexacore/task.h>

namespace CoreGui {

TaskManagerGui* TaskManagerGui::instance()
{
    static TaskManagerGui* manager = new TaskManagerGui;
    return manager;
}

TaskManagerGui::TaskManagerGui()
    : m_displays(WidgetLoggerEngine::DefaultDisplays)
{
}

WidgetLoggerEngine* TaskManagerGui::assignLoggerEngineToTask(Core::Interfaces::ITask* task, int messageDisplays)
{
    auto* owner = task ? qobject_cast<Core::Task*>(task->objectBase()) : nullptr;
    if (!owner)
        return nullptr;
    if (auto* existing = qobject_cast<WidgetLoggerEngine*>(owner->loggerEngine()))
        return existing;
    auto* engine = new WidgetLoggerEngine(messageDisplays < 0 ? m_displays : messageDisplays, owner);
    engine->setName(owner->displayName());
    engine->setWindowTitle(owner->displayName());
    engine->setFormattingEngine(Logging::Logger::instance()->formattingEngineReference(QStringLiteral("Rich Text")));
    engine->initialize();
    owner->setLoggerEngine(engine);
    m_engines.append(engine);
    return engine;
}

void TaskManagerGui::setWidgetLoggerEngineDisplaysFlag(int messageDisplays)
{
    m_displays = messageDisplays;
    m_engines.removeAll(nullptr);
    for (const QPointer<WidgetLoggerEngine>& engine : std::as_const(m_engines))
        engine->setMessageDisplays(messageDisplays);
}

SingleTaskWidget* TaskManagerGui::singleTaskWidget(int taskId) const
{
    return new SingleTaskWidget(taskId);
}

} // namespace CoreGui
