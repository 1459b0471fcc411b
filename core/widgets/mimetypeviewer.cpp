#include "mimetypeviewer.h"

#include "ui_mimetypeviewer.h"

#include <structures/custommimetypes.h>
#include <structures/designstructuremanager.h>
#include "mimetypemodel.h"

#include <corvexacore/questions.h>
#include <corvexagui/searchboxwidget.h>
#include <mimetypes/mimedatabase.h>

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QSortFilterProxyModel>

namespace TervalonCore {

namespace {

const int RowHeight = 20;

std::function<QString(const QString&)>& defaultEditorProvider()
{
    static std::function<QString(const QString&)> provider;
    return provider;
}

std::function<bool(const QString&, QString*)>& fileEditorOpener()
{
    static std::function<bool(const QString&, QString*)> opener;
    return opener;
}

} // namespace

struct MimeTypeViewerData
{
    CoreGui::SearchBoxWidget searchBox{CoreGui::SearchBoxWidget::RegEx, CoreGui::SearchBoxWidget::SearchOnly,
                                       CoreGui::SearchBoxWidget::NoButtons};
    MimeTypeModel* model = nullptr;
    QSortFilterProxyModel proxy;
    bool showDetails = false;
    bool showDefaultEditor = false;
    QList<QAction*> searchActions;
    int filterColumn = 0;
};

void MimeTypeViewer::setDefaultEditorNameProvider(const std::function<QString(const QString&)>& provider)
{
    defaultEditorProvider() = provider;
}

void MimeTypeViewer::setFileEditorOpener(const std::function<bool(const QString&, QString*)>& opener)
{
    fileEditorOpener() = opener;
}

QString MimeTypeViewer::defaultEditorName(const QString& mime_type_name)
{
    const auto& provider = defaultEditorProvider();
    return provider ? provider(mime_type_name) : QString();
}

bool MimeTypeViewer::openFileInEditor(const QString& file_path, QString* error)
{
    const auto& opener = fileEditorOpener();
    if (!opener) {
        if (error)
            *error = tr("No editor is available to open \"%1\".").arg(QDir::toNativeSeparators(file_path));
        return false;
    }
    QString message;
    if (opener(file_path, &message))
        return true;
    if (error)
        *error = message.isEmpty() ? tr("\"%1\" could not be opened.").arg(QDir::toNativeSeparators(file_path))
                                   : message;
    return false;
}

MimeTypeViewer::MimeTypeViewer(bool show_add_custom_type, bool show_default_editor, bool show_details,
                               QWidget* parent)
    : QWidget(parent), ui(new Ui::MimeTypeViewer), d(new MimeTypeViewerData)
{
    ui->setupUi(this);
    d->showDetails = show_details;
    d->showDefaultEditor = show_default_editor;

    ui->widgetSelectionDetailsHolder->hide();
    ui->widgetAddHolder->setVisible(show_add_custom_type);

    d->model = new MimeTypeModel(DesignStructureManager::instance()->mimeDatabase()->allMimeTypes(),
                                 show_default_editor);
    d->proxy.setSourceModel(d->model);
    ui->tableMimeTypes->setModel(&d->proxy);
    if (show_details) {
        ui->tableMimeTypes->setSelectionMode(QAbstractItemView::SingleSelection);
        connect(ui->tableMimeTypes, &QTableView::clicked, this, &MimeTypeViewer::handleSelectedObjectsChanged);
    }
    QTableView* table = ui->tableMimeTypes;
    table->setSortingEnabled(true);
    table->setAlternatingRowColors(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setVisible(true);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(RowHeight);
    table->setDragEnabled(true);
    table->setDragDropMode(QAbstractItemView::DragOnly);

    delete ui->widgetSearchBoxHolder->layout();
    auto* layout = new QHBoxLayout(ui->widgetSearchBoxHolder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&d->searchBox);
    connect(&d->searchBox, &CoreGui::SearchBoxWidget::searchStringChanged, this,
            &MimeTypeViewer::handleSearchOptionsChanged);
    connect(&d->searchBox, &CoreGui::SearchBoxWidget::searchOptionsChanged, this,
            &MimeTypeViewer::handleSearchOptionsChanged);

    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    for (int column = 0; column < d->model->columnCount(); ++column) {
        auto* action = new QAction(
            tr("Search \"%1\"").arg(d->model->headerData(column, Qt::Horizontal).toString()), this);
        action->setCheckable(true);
        action->setData(column);
        group->addAction(action);
        d->searchActions.append(action);
        connect(action, &QAction::toggled, this, &MimeTypeViewer::handleSearchOptionsChanged);
    }
    d->searchActions.first()->setChecked(true);
    QMenu* menu = d->searchBox.searchOptionsMenu();
    menu->addSeparator();
    menu->addActions(d->searchActions);
    d->searchBox.refreshLayout();
}

MimeTypeViewer::~MimeTypeViewer()
{
    ui->tableMimeTypes->setModel(nullptr);
    d->proxy.setSourceModel(nullptr);
    delete d->model;
    // The search box sits in this widget's layout; it goes with the record.
    delete d;
    delete ui;
}

QTableView* MimeTypeViewer::tableView() const
{
    return ui->tableMimeTypes;
}

CoreGui::SearchBoxWidget* MimeTypeViewer::searchBox() const
{
    return &d->searchBox;
}

MimeTypeModel* MimeTypeViewer::model() const
{
    return d->model;
}

void MimeTypeViewer::handleSearchOptionsChanged()
{
    for (QAction* action : std::as_const(d->searchActions)) {
        if (action->isChecked()) {
            d->filterColumn = action->data().toInt();
            break;
        }
    }
    const QString text = d->searchBox.currentSearchString();
    const QString pattern = d->searchBox.regExpression() ? text : QRegularExpression::escape(text);
    d->proxy.setFilterKeyColumn(d->filterColumn);
    d->proxy.setFilterRegularExpression(QRegularExpression(pattern));
    d->proxy.sort(0, Qt::AscendingOrder);
}

void MimeTypeViewer::handleSelectedObjectsChanged(const QModelIndex& index)
{
    if (!d->showDetails)
        return;
    if (!index.isValid()) {
        ui->widgetSelectionDetailsHolder->hide();
        return;
    }
    const MimeTypes::MimeType type = d->model->mimeTypeNameForRow(d->proxy.mapToSource(index).row());
    if (!type.isValid()) {
        ui->widgetSelectionDetailsHolder->hide();
        return;
    }
    ui->widgetSelectionDetailsHolder->show();
    setMimeType(type);
}

void MimeTypeViewer::setMimeType(const MimeTypes::MimeType& mime_type)
{
    const QString separator = QStringLiteral(", ");
    ui->mimeTypeLabel->setText(mime_type.name());
    ui->commentLabel->setText(mime_type.comment());
    ui->genericIconNameLabel->setText(mime_type.genericIconName());
    ui->iconNameLabel->setText(mime_type.iconName());
    ui->globPatternsLabel->setText(mime_type.globPatterns().join(separator));
    ui->parentMimeTypesLabel->setText(mime_type.parentMimeTypes().join(separator));
    ui->allAncestorsLabel->setText(mime_type.allAncestors().join(separator));
    ui->suffixesLabel->setText(mime_type.suffixes().join(separator));
    ui->preferredSuffixLabel->setText(mime_type.preferredSuffix());
    ui->filterStringLabel->setText(mime_type.filterString());
}

void MimeTypeViewer::on_btnAddType_clicked()
{
    Core::Question question;
    question.icon = QMessageBox::Information;
    question.title = tr("Add New MimeType Definition");
    question.text =
        tr("<p>%1 uses its own extensions to the "
           "<a href=\"https://www.freedesktop.org/wiki/Specifications/shared-mime-info-spec/\">freedesktop.org "
           "shared mime database</a>, kept in a file of its own.</p>"
           "<p>You may add your own definitions to that file. The system's cached mime database must then be "
           "updated before they take effect: see the "
           "<a href=\"https://specifications.freedesktop.org/shared-mime-info-spec/latest/\">update "
           "instructions</a>.</p>"
           "<p>Please consider contributing your additions to the mime type extensions of %1.</p>")
            .arg(QCoreApplication::applicationName().toHtmlEscaped());
    question.informativeText = tr("Do you want to continue to open the mime types extension file?");
    question.buttons = QMessageBox::Yes | QMessageBox::Cancel;
    question.defaultButton = QMessageBox::Yes;
    if (Core::Questions::ask(question).button != QMessageBox::Yes)
        return;

    QString error;
    if (!openFileInEditor(CustomMimeTypes::defaultLocation(), &error))
        Core::Questions::warning(nullptr, tr("Add New MimeType Definition"),
                                 tr("The mime types extension file could not be opened:") + QStringLiteral("\n")
                                     + error);
}

} // namespace TervalonCore
