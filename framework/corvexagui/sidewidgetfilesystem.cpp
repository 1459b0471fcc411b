#include "sidewidgetfilesystem.h"
#include "ui_sidewidgetfilesystem.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>

namespace CoreGui {

SideWidgetFileSystem::SideWidgetFileSystem(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::SideWidgetFileSystem)
{
    m_ui->setupUi(this);
    connect(m_ui->txtPath, &QLineEdit::returnPressed, this, &SideWidgetFileSystem::handlePathEdited);
    connect(m_ui->btnUp, &QToolButton::clicked, this, &SideWidgetFileSystem::handleUp);
    connect(m_ui->treeView, &QTreeView::doubleClicked, this, &SideWidgetFileSystem::handleDoubleClicked);
    m_ui->btnUp->setEnabled(false);
}

SideWidgetFileSystem::~SideWidgetFileSystem()
{
    delete m_ui;
}

QString SideWidgetFileSystem::path() const
{
    return m_path;
}

bool SideWidgetFileSystem::setPath(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir())
        return false;
    // The model is made on first use: it watches the folder it shows.
    if (!m_model) {
        m_model = new QFileSystemModel(this);
        m_model->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        m_ui->treeView->setModel(m_model);
        for (int column = 1; column < m_model->columnCount(); ++column)
            m_ui->treeView->hideColumn(column);
    }
    m_path = QDir::cleanPath(info.absoluteFilePath());
    m_ui->treeView->setRootIndex(m_model->setRootPath(m_path));
    m_ui->txtPath->setText(QDir::toNativeSeparators(m_path));
    m_ui->btnUp->setEnabled(!QDir(m_path).isRoot());
    emit pathChanged(m_path);
    return true;
}

void SideWidgetFileSystem::releasePath()
{
    if (m_model) {
        m_ui->treeView->setModel(nullptr);
        delete m_model;
        m_model = nullptr;
    }
    m_path.clear();
    m_ui->txtPath->clear();
    m_ui->btnUp->setEnabled(false);
    emit pathChanged(QString());
}

void SideWidgetFileSystem::handlePathEdited()
{
    if (!setPath(QDir::fromNativeSeparators(m_ui->txtPath->text())))
        m_ui->txtPath->setText(QDir::toNativeSeparators(m_path));
}

void SideWidgetFileSystem::handleUp()
{
    QDir dir(m_path);
    if (dir.cdUp())
        setPath(dir.absolutePath());
}

void SideWidgetFileSystem::selectPath(const QString& path)
{
    if (!m_model)
        return;
    const QModelIndex index = path.isEmpty() ? QModelIndex() : m_model->index(path);
    if (!index.isValid()) {
        m_ui->treeView->clearSelection();
        m_ui->treeView->setCurrentIndex(QModelIndex());
        return;
    }
    m_ui->treeView->setCurrentIndex(index);
    m_ui->treeView->scrollTo(index);
}

QString SideWidgetFileSystem::selectedPath() const
{
    const QModelIndex index = m_ui->treeView->currentIndex();
    return m_model && index.isValid() ? m_model->filePath(index) : QString();
}

void SideWidgetFileSystem::handleDoubleClicked(const QModelIndex& index)
{
    if (!m_model)
        return;
    const QFileInfo info = m_model->fileInfo(index);
    if (info.isFile())
        emit requestEditor(info.absoluteFilePath());
}

} // namespace CoreGui
