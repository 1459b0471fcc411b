#pragma once

#include "buildbase_global.h"

#include <QWidget>

namespace TervalonCore {
class BuildStepList;
namespace Interfaces {
class BuildStep;
}
} // namespace TervalonCore

namespace BuildBase {

// Edits one step list of a configuration: a row per step with its settings
// and a strip to disable, move and remove it, and an add button offering
// the steps the providers supply for this list. Rows follow the list's
// signals; user actions go through the list's own operations.
class BUILDBASE_EXPORT BuildStepListWidget : public QWidget
{
    Q_OBJECT

public:
    explicit BuildStepListWidget(QWidget* parent = nullptr);
    ~BuildStepListWidget() override;

    void init(TervalonCore::BuildStepList* list);
    void setReadOnly(bool read_only);
    bool readOnly() const;

    // For the tests and the configuration editor.
    QString title() const;
    int rowCount() const;
    QWidget* rowWidget(int position) const;
    class ToolWidget* rowTools(int position) const;

private slots:
    void addBuildStep(int position);
    void handleNewStepRequest();
    void updateEnabledState();
    void triggerStepMoveUp(int position);
    void stepMoved(int from, int to);
    void triggerStepMoveDown(int position);
    void triggerRemoveBuildStep(int position);
    void removeBuildStep(int position);
    void triggerDisable(int position);
    void updateSummary();
    void updateAdditionalSummary();
    void triggerSubProcesses(int position);
    void showStepMenu(int position, const QPoint& global_position);
    void triggerMoreSettings(int position);

private:
    void addBuildStepWidget(int position, TervalonCore::Interfaces::BuildStep* step);
    void buildFrame();
    void updateRowButtons();
    void rebuildAddMenu();
    int positionOf(const QObject* tools) const;

    struct Data;
    Data* d;
};

} // namespace BuildBase
