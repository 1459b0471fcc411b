#pragma once

#include "corvexa_global.h"

#include <QMainWindow>
#include <QPointer>

namespace CoreGui {

class ModeManager;

// The application's main window: the modes of the default mode manager laid
// out around the active mode's widget. Its geometry and dock state are kept
// in the user's settings under a name.
class CORVEXA_EXPORT CorvexaMainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // Where the list of modes stands; ModesNone has no mode manager.
    enum ModeLayout { ModesNone = 0, ModesTop = 1, ModesRight = 2, ModesBottom = 3, ModesLeft = 4 };

    // Restores the geometry saved under "MainWindow", so that the window
    // knows whether it was last maximised before it is first shown.
    explicit CorvexaMainWindow(int modeLayout = ModesTop, QWidget* parent = nullptr,
                               Qt::WindowFlags flags = Qt::WindowFlags());
    ~CorvexaMainWindow() override;

    ModeLayout modeLayout() const { return m_layout; }
    ModeManager* modeManager() const { return m_modeManager; }

    void writeSettings(const QString& name = QStringLiteral("MainWindow"));
    // False when nothing was saved under the name.
    bool readSettings(const QString& name = QStringLiteral("MainWindow"));
    bool lastReadSettingsIsMaximized() const { return m_lastReadMaximized; }

    // The busy global tasks, in the status bar.
    void showTaskSummaryWidget();
    void hideTaskSummaryWidget();
    QWidget* taskSummaryWidget() const { return m_taskSummary; }

private:
    void buildModeLayout();

    ModeLayout m_layout;
    ModeManager* m_modeManager = nullptr;
    bool m_lastReadMaximized = false;
    QPointer<QWidget> m_taskSummary;
};

} // namespace CoreGui
