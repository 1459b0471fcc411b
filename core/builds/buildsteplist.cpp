#include "buildsteplist.h"

#include "buildstep.h"

namespace TervalonCore {

using Interfaces::BuildStep;

BuildStepList::BuildStepList(int list_id, QObject* parent)
    : QObject(parent)
    , m_listId(list_id)
{
}

BuildStepList::~BuildStepList() = default;

BuildConfiguration* BuildStepList::parentBuildConfiguration() const
{
    return qobject_cast<BuildConfiguration*>(parent());
}

BuildStep* BuildStepList::at(int index) const
{
    return index >= 0 && index < m_steps.size() ? m_steps.at(index) : nullptr;
}

bool BuildStepList::contains(const BuildStep* step) const
{
    return step && m_steps.contains(const_cast<BuildStep*>(step));
}

bool BuildStepList::contains(const QString& step_name) const
{
    return locateStep(step_name) >= 0;
}

int BuildStepList::locateStep(const QString& step_name) const
{
    for (int i = 0; i < m_steps.size(); ++i)
        if (m_steps.at(i) && m_steps.at(i)->stepName() == step_name)
            return i;
    return -1;
}

void BuildStepList::insertStep(int position, BuildStep* step, bool preferred_position)
{
    if (!step)
        return;
    if (preferred_position) {
        const QString after = step->preferredAfterStepName();
        const QString before = step->preferredBeforeStepName();
        const int after_index = after.isEmpty() ? -1 : locateStep(after);
        const int before_index = before.isEmpty() ? -1 : locateStep(before);
        if (after_index >= 0)
            position = after_index + 1;
        else if (before_index >= 0)
            position = before_index;
    }
    position = qBound(0, position, int(m_steps.size()));
    m_steps.insert(position, step);
    emit stepInserted(position);
}

bool BuildStepList::removeStep(int position)
{
    BuildStep* step = at(position);
    if (!step)
        return false;
    if (step->stepTask() && step->stepTask()->state() == Core::Interfaces::ITask::TaskBusy)
        return false;
    emit aboutToRemoveStep(position);
    m_steps.removeAt(position);
    delete step;
    emit stepRemoved(position);
    return true;
}

void BuildStepList::moveStepUp(int position)
{
    if (position < 1 || position >= m_steps.size())
        return;
    m_steps.swapItemsAt(position, position - 1);
    emit stepMoved(position, position - 1);
}

void BuildStepList::moveStepDown(int position)
{
    if (position < 0 || position + 1 >= m_steps.size())
        return;
    m_steps.swapItemsAt(position, position + 1);
    emit stepMoved(position, position + 1);
}

void BuildStepList::setEnabledAll(bool enabled)
{
    for (BuildStep* step : std::as_const(m_steps))
        if (step)
            step->setEnabled(enabled);
}

void BuildStepList::applyRunState(BuildStep* step, BuildConfiguration::RunState state)
{
    if (!step)
        return;
    if (state != BuildConfiguration::StateOutdated) {
        step->setRunState(state, false);
        return;
    }
    if (step->runState() == BuildConfiguration::StateUpToDateClean
        || step->runState() == BuildConfiguration::StateUpToDateWarnings)
        step->setRunState(BuildConfiguration::StateOutdated, false);
}

void BuildStepList::setRunStateAll(BuildConfiguration::RunState state)
{
    for (BuildStep* step : std::as_const(m_steps))
        applyRunState(step, state);
}

void BuildStepList::setEnabledBeforeStep(BuildStep* step, bool enabled)
{
    const int k = step ? int(m_steps.indexOf(step)) : -1;
    for (int i = k - 1; i >= 0; --i)
        if (m_steps.at(i))
            m_steps.at(i)->setEnabled(enabled);
}

void BuildStepList::setEnabledAfterStep(BuildStep* step, bool enabled)
{
    const int k = step ? int(m_steps.indexOf(step)) : -1;
    if (k < 0)
        return;
    for (int i = k + 1; i < m_steps.size(); ++i)
        if (m_steps.at(i))
            m_steps.at(i)->setEnabled(enabled);
}

void BuildStepList::setRunStateBeforeStep(BuildStep* step, BuildConfiguration::RunState state)
{
    const int k = step ? int(m_steps.indexOf(step)) : -1;
    for (int i = k - 1; i >= 0; --i)
        applyRunState(m_steps.at(i), state);
}

void BuildStepList::setRunStateAfterStep(BuildStep* step, BuildConfiguration::RunState state)
{
    const int k = step ? int(m_steps.indexOf(step)) : -1;
    if (k < 0)
        return;
    for (int i = k + 1; i < m_steps.size(); ++i)
        applyRunState(m_steps.at(i), state);
}

void BuildStepList::setExportTask(Core::Interfaces::ITask* task)
{
    if (!task) {
        clearExportTask();
        return;
    }
    m_exportTask = task;
    m_exportTaskObject = task->objectBase();
}

Core::Interfaces::ITask* BuildStepList::exportTask() const
{
    return m_exportTaskObject ? m_exportTask : nullptr;
}

void BuildStepList::clearExportTask()
{
    m_exportTask = nullptr;
    m_exportTaskObject = nullptr;
}

Core::Interfaces::IExportable::ExportResultFlags BuildStepList::exportXml(QDomDocument* doc,
                                                                          QDomElement* element) const
{
    using Core::Interfaces::IExportable;
    if (!doc || !element || element->isNull())
        return IExportable::Failed;
    for (int p = 0; p < m_steps.size(); ++p) {
        BuildStep* step = m_steps.at(p);
        if (!step)
            continue;
        QDomElement step_element = doc->createElement(QStringLiteral("tervalon:step_%1_%2").arg(m_listId).arg(p));
        element->appendChild(step_element);
        const auto saved = step->exportItemFlags();
        step->setExportItemFlags(m_exportItemFlags);
        step->setExportTask(exportTask());
        const auto result = step->exportXml(doc, &step_element);
        step->setExportItemFlags(saved);
        step->clearExportTask();
        if (result != IExportable::Complete) {
            Core::Interfaces::ITask::logMessageToTask(
                QStringLiteral("Failed to export step \"%1\" during export of build configuration.")
                    .arg(step->stepName()),
                exportTask(), Logging::Logger::Error);
            return IExportable::Incomplete;
        }
    }
    return IExportable::Complete;
}

} // namespace TervalonCore
