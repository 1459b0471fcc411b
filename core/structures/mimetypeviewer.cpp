#include "mimetypeviewer.h"

#include "designstructuremanager.h"

#include <mimetypes/mimedatabase.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace TervalonCore {

namespace {

std::function<QString(const QString&)>& defaultEditorProvider()
{
    static std::function<QString(const QString&)> provider;
    return provider;
}

} // namespace

void MimeTypeViewer::setDefaultEditorNameProvider(const std::function<QString(const QString&)>& provider)
{
    defaultEditorProvider() = provider;
}

MimeTypeViewer::MimeTypeViewer(bool show_add_custom_type, bool show_default_editor, bool show_details,
                               QWidget* parent)
    : QWidget(parent), m_showDefaultEditor(show_default_editor), m_search(new QLineEdit(this)),
      m_add(new QPushButton(tr("Add Custom Type"), this)), m_table(new QTableView(this)),
      m_model(new QStandardItemModel(this)), m_proxy(new QSortFilterProxyModel(this))
{
    Q_UNUSED(show_details)
    auto layout = new QVBoxLayout(this);
    m_search->setPlaceholderText(tr("Search"));
    m_search->setClearButtonEnabled(true);
    layout->addWidget(m_search);
    layout->addWidget(m_table);
    layout->addWidget(m_add);
    m_add->setVisible(show_add_custom_type);
    m_proxy->setSourceModel(m_model);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_proxy->setFilterKeyColumn(-1);
    m_table->setModel(m_proxy);
    m_table->setSortingEnabled(true);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    connect(m_search, &QLineEdit::textChanged, m_proxy, &QSortFilterProxyModel::setFilterFixedString);
    connect(m_table, &QTableView::clicked, this, [this](const QModelIndex& index) {
        emit mimeTypeClicked(m_proxy->index(index.row(), 0).data().toString());
    });
    refresh();
}

void MimeTypeViewer::refresh()
{
    m_model->clear();
    QStringList headers{tr("Mime Type"), tr("Description"), tr("Suffixes")};
    if (m_showDefaultEditor)
        headers.append(tr("Default Editor"));
    m_model->setHorizontalHeaderLabels(headers);
    const auto provider = defaultEditorProvider();
    for (const MimeTypes::MimeType& type : DesignStructureManager::instance()->mimeDatabase()->allMimeTypes()) {
        QList<QStandardItem*> row{new QStandardItem(type.name()), new QStandardItem(type.comment()),
                                  new QStandardItem(type.suffixes().join(QStringLiteral(", ")))};
        if (m_showDefaultEditor)
            row.append(new QStandardItem(provider ? provider(type.name()) : QString()));
        m_model->appendRow(row);
    }
    m_table->sortByColumn(0, Qt::AscendingOrder);
}

} // namespace TervalonCore
