#pragma once

#include "buildbase_global.h"

#include <corvexacore/itask.h>

#include <QWidget>

class QAction;
class QMenu;

namespace Ui {
class BuildConfigurationRunExtensionControlWidget;
}

namespace CoreGui {
class SingleTaskWidget;
}

namespace TervalonCore {
class BuildConfiguration;
}

namespace BuildBase {

// The strip shown beside a running build's log: the configuration's task
// with progress and a stop button, and the "Explore Build" menu that opens
// the complete log, the build folder and, where offered, the results.
class BUILDBASE_EXPORT BuildConfigurationRunExtensionControlWidget : public QWidget
{
    Q_OBJECT

public:
    explicit BuildConfigurationRunExtensionControlWidget(TervalonCore::BuildConfiguration* configuration,
                                                         QWidget* parent = nullptr);
    ~BuildConfigurationRunExtensionControlWidget() override;

    void setTaskWidgetVisible(bool visible);

    CoreGui::SingleTaskWidget* taskWidget() const;
    QMenu* exploreMenu() const;
    QString logFilePath() const;

private slots:
    void handleActionShowCompleteLog();
    void handleActionBrowseBuildDirectory();
    void handleActionViewResults();
    void handleHiddenByStopButton();
    void handleTaskStateChanged(Core::Interfaces::ITask::TaskState new_state);

private:
    struct Data;
    Data* d;
    Ui::BuildConfigurationRunExtensionControlWidget* m_ui;
};

} // namespace BuildBase
