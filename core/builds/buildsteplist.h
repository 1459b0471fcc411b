#pragma once

#include "buildconfiguration.h"

#include <QObject>
#include <QPointer>

namespace TervalonCore {

namespace Interfaces {
class BuildStep;
}

// The ordered steps of one step type (1 preparation, 2 build, 4
// finalization) inside a build configuration.
class TERVALONCORE_EXPORT BuildStepList : public QObject
{
    Q_OBJECT

public:
    explicit BuildStepList(int list_id, QObject* parent = nullptr);
    ~BuildStepList() override;

    int listID() const { return m_listId; }
    BuildConfiguration* parentBuildConfiguration() const;
    int count() const { return int(m_steps.size()); }
    bool isEmpty() const { return m_steps.isEmpty(); }
    Interfaces::BuildStep* at(int index) const;
    QList<Interfaces::BuildStep*> steps() const { return m_steps; }
    bool contains(const Interfaces::BuildStep* step) const;
    bool contains(const QString& step_name) const;
    int locateStep(const QString& step_name) const;

    void insertStep(int position, Interfaces::BuildStep* step, bool preferred_position = false);
    bool removeStep(int position);
    void moveStepUp(int position);
    void moveStepDown(int position);

    void setEnabledAll(bool enabled);
    void setRunStateAll(BuildConfiguration::RunState state);
    // The ranges before and after a step of this list, found by identity; a
    // step the list does not hold changes nothing.
    void setEnabledBeforeStep(Interfaces::BuildStep* step, bool enabled);
    void setEnabledAfterStep(Interfaces::BuildStep* step, bool enabled);
    void setRunStateBeforeStep(Interfaces::BuildStep* step, BuildConfiguration::RunState state);
    void setRunStateAfterStep(Interfaces::BuildStep* step, BuildConfiguration::RunState state);

    void setExportItemFlags(BuildConfiguration::ConfigurationExportItemFlags flags) { m_exportItemFlags = flags; }
    BuildConfiguration::ConfigurationExportItemFlags exportItemFlags() const { return m_exportItemFlags; }
    void setExportTask(Core::Interfaces::ITask* task);
    Core::Interfaces::ITask* exportTask() const;
    void clearExportTask();
    Core::Interfaces::IExportable::ExportResultFlags exportXml(QDomDocument* doc, QDomElement* element) const;

signals:
    void stepInserted(int position);
    void aboutToRemoveStep(int position);
    void stepRemoved(int position);
    void stepMoved(int from, int to);

private:
    static void applyRunState(Interfaces::BuildStep* step, BuildConfiguration::RunState state);

    int m_listId;
    QList<Interfaces::BuildStep*> m_steps;
    BuildConfiguration::ConfigurationExportItemFlags m_exportItemFlags = BuildConfiguration::ExportItemsDefault;
    QPointer<QObject> m_exportTaskObject;
    Core::Interfaces::ITask* m_exportTask = nullptr;
};

} // namespace TervalonCore
