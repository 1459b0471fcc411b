#include "corvexamainwindow.h"

#include "imode.h"
#include "modemanager.h"
#include "tasksummarywidget.h"
#include "windowplacer.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>

namespace CoreGui {
namespace {

constexpr int kMainWindowMinimumWidth = 640;
constexpr int kMainWindowMinimumHeight = 400;

QString settingsGroup(const QString& name)
{
    return QStringLiteral("Corvexa/MainWindows/") + name;
}

} // namespace

CorvexaMainWindow::CorvexaMainWindow(int modeLayout, QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
    , m_layout(modeLayout >= ModesNone && modeLayout <= ModesLeft ? ModeLayout(modeLayout) : ModesTop)
{
    setObjectName(QStringLiteral("CorvexaMainWindow"));
    // A minimum of its own keeps the window at the size the user gave it:
    // otherwise its layout would grow it whenever a page wants more room.
    setMinimumSize(kMainWindowMinimumWidth, kMainWindowMinimumHeight);
    new WindowPlacer(this);
    buildModeLayout();
    readSettings();
}

CorvexaMainWindow::~CorvexaMainWindow() = default;

void CorvexaMainWindow::buildModeLayout()
{
    if (m_layout == ModesNone)
        return;
    const bool horizontalList = m_layout == ModesTop || m_layout == ModesBottom;
    m_modeManager = new ModeManager(Constants::cvx_def_DEFAULT_MODE_MANAGER,
                                    horizontalList ? Qt::Horizontal : Qt::Vertical, this);
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("modeLayoutWidget"));
    auto* layout = new QBoxLayout(horizontalList ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const bool listFirst = m_layout == ModesTop || m_layout == ModesLeft;
    if (listFirst)
        layout->addWidget(m_modeManager->modeListWidget());
    layout->addWidget(m_modeManager->modeStackWidget(), 1);
    if (!listFirst)
        layout->addWidget(m_modeManager->modeListWidget());
    setCentralWidget(central);
}

void CorvexaMainWindow::writeSettings(const QString& name)
{
    QSettings settings;
    settings.beginGroup(settingsGroup(name));
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
    settings.setValue(QStringLiteral("window_state"), saveState());
    settings.setValue(QStringLiteral("maximized"), isMaximized());
    settings.endGroup();
}

bool CorvexaMainWindow::readSettings(const QString& name)
{
    QSettings settings;
    settings.beginGroup(settingsGroup(name));
    if (!settings.contains(QStringLiteral("geometry"))) {
        m_lastReadMaximized = false;
        return false;
    }
    restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray());
    restoreState(settings.value(QStringLiteral("window_state")).toByteArray());
    m_lastReadMaximized = settings.value(QStringLiteral("maximized"), false).toBool();
    return true;
}

void CorvexaMainWindow::showTaskSummaryWidget()
{
    if (!m_taskSummary) {
        auto* summary = new TaskSummaryWidget(TaskSummaryWidget::RemoveWhenCompleted,
                                              TaskSummaryWidget::DisplayOnlyBusyTasks, this);
        summary->setObjectName(QStringLiteral("taskSummary"));
        summary->findCurrentTasks();
        statusBar()->addPermanentWidget(summary);
        m_taskSummary = summary;
    }
    m_taskSummary->show();
}

void CorvexaMainWindow::hideTaskSummaryWidget()
{
    if (m_taskSummary)
        m_taskSummary->hide();
}

} // namespace CoreGui
