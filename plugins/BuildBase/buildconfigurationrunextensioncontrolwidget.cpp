#include "buildconfigurationrunextensioncontrolwidget.h"

#include "buildbaselog.h"
#include "ui_buildconfigurationrunextensioncontrolwidget.h"

#include <builds/buildconfiguration.h>

#include <corvexagui/singletaskwidget.h>
#include <corvexagui/taskmanagergui.h>
#include <logging/logger.h>

#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QToolButton>
#include <QUrl>

using namespace TervalonCore;

namespace BuildBase {

struct BuildConfigurationRunExtensionControlWidget::Data
{
    QPointer<BuildConfiguration> configuration;
    QPointer<CoreGui::SingleTaskWidget> taskWidget;
    QMenu* menu = nullptr;
    QAction* resultsAction = nullptr;
    QAction* browseAction = nullptr;
    QAction* logAction = nullptr;
};

BuildConfigurationRunExtensionControlWidget::BuildConfigurationRunExtensionControlWidget(
    BuildConfiguration* configuration, QWidget* parent)
    : QWidget(parent)
    , d(new Data)
    , m_ui(new Ui::BuildConfigurationRunExtensionControlWidget)
{
    m_ui->setupUi(this);
    delete m_ui->widgetTaskControlHolder->layout();
    d->configuration = configuration;
    if (!configuration)
        return;

    auto* holder_layout = new QHBoxLayout(m_ui->widgetTaskControlHolder);
    holder_layout->setContentsMargins(0, 0, 0, 0);
    d->taskWidget = CoreGui::TaskManagerGui::instance()->singleTaskWidget(configuration->taskID());
    if (CoreGui::SingleTaskWidget* task_widget = d->taskWidget) {
        task_widget->pauseButton()->hide();
        task_widget->showLogButton()->hide();
        QToolButton* stop = task_widget->stopButton();
        stop->hide();
        stop->setText(tr("Stop \"%1\"").arg(configuration->configurationName()));
        stop->setAutoRaise(false);
        stop->setMinimumHeight(23);
        stop->setMaximumHeight(QWIDGETSIZE_MAX);
        stop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        task_widget->progressBar()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        connect(task_widget, &CoreGui::SingleTaskWidget::hiddenByStopButton, this,
                &BuildConfigurationRunExtensionControlWidget::handleHiddenByStopButton);
        connect(configuration, &Core::Task::stateChanged, this,
                &BuildConfigurationRunExtensionControlWidget::handleTaskStateChanged);
        holder_layout->addWidget(task_widget);
        task_widget->show();
    }

    QFont font = m_ui->btnViewMore->font();
    font.setWeight(QFont::Normal);
    m_ui->btnViewMore->setFont(font);
    m_ui->btnViewMore->setFlat(true);
    m_ui->btnViewMore->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/switch_view_16x16.png")));
    m_ui->btnViewMore->setStyleSheet(QStringLiteral("text-align: left"));

    d->menu = new QMenu;
    d->logAction = d->menu->addAction(QIcon(QStringLiteral(":/icons/quickedit_16x16.png")), tr("View Complete Log"));
    connect(d->logAction, &QAction::triggered, this,
            &BuildConfigurationRunExtensionControlWidget::handleActionShowCompleteLog);
    d->browseAction = d->menu->addAction(tr("Browse Build Directory"));
    connect(d->browseAction, &QAction::triggered, this,
            &BuildConfigurationRunExtensionControlWidget::handleActionBrowseBuildDirectory);
    QString text = tr("Analyze Results");
    QIcon icon;
    if (configuration->canShowResults(&text, &icon)) {
        d->resultsAction = d->menu->addAction(icon, text);
        connect(d->resultsAction, &QAction::triggered, this,
                &BuildConfigurationRunExtensionControlWidget::handleActionViewResults);
    }
    m_ui->btnViewMore->setMenu(d->menu);
}

BuildConfigurationRunExtensionControlWidget::~BuildConfigurationRunExtensionControlWidget()
{
    delete d->menu;
    delete d;
    delete m_ui;
}

void BuildConfigurationRunExtensionControlWidget::setTaskWidgetVisible(bool visible)
{
    if (d->taskWidget)
        d->taskWidget->setVisible(visible);
}

CoreGui::SingleTaskWidget* BuildConfigurationRunExtensionControlWidget::taskWidget() const
{
    return d->taskWidget;
}

QMenu* BuildConfigurationRunExtensionControlWidget::exploreMenu() const
{
    return d->menu;
}

QString BuildConfigurationRunExtensionControlWidget::logFilePath() const
{
    if (!d->configuration)
        return QString();
    return d->configuration->getTargetPath() + QDir::separator() + d->configuration->configurationName()
           + QStringLiteral(".log");
}

void BuildConfigurationRunExtensionControlWidget::handleActionShowCompleteLog()
{
    if (!d->configuration)
        return;
    const QString path = logFilePath();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        logPriority(Logging::Logger::Error, tr("Failed to open build log file at: %1").arg(path));
}

void BuildConfigurationRunExtensionControlWidget::handleActionBrowseBuildDirectory()
{
    if (!d->configuration)
        return;
    const QString path = d->configuration->getTargetPath();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        logPriority(Logging::Logger::Error, tr("Failed to build directory at: %1").arg(path));
}

void BuildConfigurationRunExtensionControlWidget::handleActionViewResults()
{
    if (d->configuration)
        d->configuration->showResults();
}

void BuildConfigurationRunExtensionControlWidget::handleHiddenByStopButton()
{
    if (d->taskWidget)
        d->taskWidget->show();
}

void BuildConfigurationRunExtensionControlWidget::handleTaskStateChanged(
    Core::Interfaces::ITask::TaskState new_state)
{
    if (!d->taskWidget)
        return;
    const bool finished = new_state == Core::Interfaces::ITask::TaskStopped
                          || new_state == Core::Interfaces::ITask::TaskCompleted;
    d->taskWidget->stopButton()->setVisible(!finished);
}

} // namespace BuildBase
