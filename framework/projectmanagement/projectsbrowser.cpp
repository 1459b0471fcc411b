#include "projectsbrowser.h"
#include "ui_projectsbrowser.h"

#include "projectmanager.h"

#include <corvexacore/questions.h>

#include <QDir>

namespace ProjectManagement {

ProjectsBrowser::ProjectsBrowser(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::ProjectsBrowser)
{
    m_ui->setupUi(this);
    ProjectManager* manager = ProjectManager::instance();
    connect(manager, &ProjectManager::recentProjectsChanged, this, &ProjectsBrowser::refresh);
    connect(manager, &ProjectManager::currentProjectChanged, this, &ProjectsBrowser::refresh);
    connect(m_ui->btnNew, &QPushButton::clicked, manager, &ProjectManager::handleNewProject);
    connect(m_ui->btnOpenOther, &QPushButton::clicked, manager, &ProjectManager::handleOpenProject);
    connect(m_ui->btnOpen, &QPushButton::clicked, this, &ProjectsBrowser::openSelected);
    connect(m_ui->listProjects, &QListWidget::itemDoubleClicked, this, &ProjectsBrowser::openSelected);
    connect(m_ui->listProjects, &QListWidget::currentRowChanged, this,
            [this](int row) { m_ui->btnOpen->setEnabled(row >= 0); });
    refresh();
}

ProjectsBrowser::~ProjectsBrowser()
{
    delete m_ui;
}

void ProjectsBrowser::refresh()
{
    ProjectManager* manager = ProjectManager::instance();
    m_ui->lblCurrent->setText(manager->currentProject()
                                  ? tr("Current project: %1").arg(manager->currentProjectName())
                                  : tr("No project is open."));
    m_ui->listProjects->clear();
    const QStringList paths = manager->recentProjectPaths();
    const QStringList names = manager->recentProjectNames();
    for (int i = 0; i < paths.size(); ++i) {
        auto item = new QListWidgetItem(names.at(i), m_ui->listProjects);
        item->setToolTip(QDir::toNativeSeparators(paths.at(i)));
        item->setData(Qt::UserRole, paths.at(i));
    }
    m_ui->btnOpen->setEnabled(false);
}

void ProjectsBrowser::openSelected()
{
    QListWidgetItem* item = m_ui->listProjects->currentItem();
    if (!item)
        return;
    QString error;
    if (!ProjectManager::instance()->openProject(item->data(Qt::UserRole).toString(), &error))
        Core::Questions::warning(this, tr("Open Project"), error);
}

} // namespace ProjectManagement
