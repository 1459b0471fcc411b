#include "syncerwidget.h"
#include "ui_syncerwidget.h"

#include <operations/syncer.h>

#include <interfaces/idesign.h>
#include <widgets/fileselectionwidget.h>

#include <corvexacore/longoperation.h>
#include <corvexagui/treefileitem.h>
#include <marrowkit/detailswidget.h>
#include <marrowkit/fadingpanel.h>

#include <QApplication>
#include <QDebug>
#include <QPointer>
#include <QSet>

namespace TervalonCore {

struct SyncerWidgetData
{
    Interfaces::IDesign* design = nullptr;
    QPointer<QObject> designObject;
    QString syncPath;
    Marrowkit::DetailsWidget* details = nullptr;
    FileSelectionWidget* items = nullptr;
    // What the list shows, for the sync of its ticked rows.
    QSet<QString> lastFilesToAdd;
    QSet<QString> lastReferencesToRemove;
};

SyncerWidget::SyncerWidget(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::SyncerWidget)
    , d(new SyncerWidgetData)
{
    ui->setupUi(this);
    layout()->setContentsMargins(0, 0, 6, 6);

    d->details = new Marrowkit::DetailsWidget(ui->detailsHolderMatchOptions);
    ui->detailsHolderMatchOptions->layout()->addWidget(d->details);
    d->details->setWidget(ui->widgetSyncParams);
    d->details->setSummaryText(tr("Sync Parameters"));
    d->details->setSummaryFontBold(true);
    d->details->setState(Marrowkit::DetailsWidget::Expanded);

    d->items = new FileSelectionWidget(tr("Out Of Sync Items"), FileSelectionWidget::ModeFilesOnly,
                                       ui->scrollAreaFileSelectionWidgetContents);
    d->items->setObjectName(QStringLiteral("outOfSyncItems"));
    d->items->setNonExistingItemHandlingPolicy(FileSelectionWidget::NonExistingItemsShow);
    ui->scrollAreaFileSelectionWidgetContents->layout()->setContentsMargins(0, 0, 0, 0);
    ui->scrollAreaFileSelectionWidgetContents->layout()->addWidget(d->items);

    // Letter case always matters to the dialog's syncs.
    ui->chkPerformCaseSensitiveSync->setChecked(true);
    ui->chkPerformCaseSensitiveSync->hide();
}

SyncerWidget::~SyncerWidget()
{
    delete ui;
    delete d;
}

void SyncerWidget::setDesign(Interfaces::IDesign* design, DesignSyncParameters params)
{
    if (!design)
        return;
    {
        // One refresh below, not one per button.
        const QSignalBlocker shallow(ui->radioSyncShallow);
        const QSignalBlocker deep(ui->radioSyncDeep);
        (params.deepSync ? ui->radioSyncDeep : ui->radioSyncShallow)->setChecked(true);
    }
    const QString folder = params.syncPath.isEmpty() ? design->workingFolderPath() : params.syncPath;
    ui->txtSyncToDirectory->setText(folder);
    d->syncPath = folder;
    d->design = design;
    d->designObject = design->objectBase();
    d->items->setRelativeDisplayPath(folder);
    refresh();
}

void SyncerWidget::setDoDeepSync(bool deep)
{
    (deep ? ui->radioSyncDeep : ui->radioSyncShallow)->setChecked(true);
}

Interfaces::IDesign* SyncerWidget::design() const
{
    return d->designObject ? d->design : nullptr;
}

DesignSyncParameters SyncerWidget::currentDesignSyncParameters(bool include_checked_items) const
{
    DesignSyncParameters params;
    params.syncPath = d->syncPath;
    params.deepSync = ui->radioSyncDeep->isChecked();
    params.silent = false;
    params.caseSensitivity = ui->chkPerformCaseSensitiveSync->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    params.itemsEvaluated = true;
    if (!include_checked_items)
        return params;
    for (const QString& path : d->items->getPaths(true)) {
        Core::LongOperation::keepAlive();
        if (d->lastFilesToAdd.contains(path))
            params.filesToAdd.append(path);
        else if (d->lastReferencesToRemove.contains(path))
            params.referencesToRemove.append(path);
        else
            qDebug() << Q_FUNC_INFO << "Cannot found specified checked path in syncer widget" << path;
    }
    params.filesToAdd.sort(Qt::CaseSensitive);
    params.referencesToRemove.sort(Qt::CaseSensitive);
    return params;
}

void SyncerWidget::refresh()
{
    if (!design())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Tens of thousands of references and files take seconds to compare and
    // list: the window paints meanwhile, and the user or the program's end
    // may stop the listing, which then lists nothing, so that nothing is
    // synced that the list did not show.
    Core::LongOperation listing(tr("Listing the items out of sync in design \"%1\"").arg(d->design->designName()),
                                Core::LongOperation::CanStop);
    DesignSyncParameters params = currentDesignSyncParameters(false);
    bool listed = false;
    {
        Syncer syncer;
        listed = syncer.getSyncItemsForDesign(d->design, &params);
    }
    d->items->clear();
    d->lastFilesToAdd.clear();
    d->lastReferencesToRemove.clear();
    if (listed) {
        d->items->startProcessingCycle();
        const auto add = [this, &listing](const QStringList& paths, bool honour_policy, const QColor& colour,
                                          QSet<QString>* shown) {
            for (const QString& path : paths) {
                if (!listing.step())
                    return false;
                if (CoreGui::TreeFileItem* item = d->items->addPath(path, honour_policy, true))
                    item->setForegroundColor(colour);
                shown->insert(path);
            }
            return true;
        };
        listed = add(params.filesToAdd, true, QColor(QStringLiteral("#00aa00")), &d->lastFilesToAdd)
                 && add(params.referencesToRemove, false, QColor(Qt::red), &d->lastReferencesToRemove);
        d->items->endProcessingCycle();
        if (!listed) {
            d->items->clear();
            d->lastFilesToAdd.clear();
            d->lastReferencesToRemove.clear();
        }
    }
    d->details->setAdditionalSummaryText(
        listed ? QString() : tr("<b>Listing stopped:</b>   Refresh lists the matching items"));
    QApplication::restoreOverrideCursor();
}

void SyncerWidget::on_btnSync_clicked()
{
    if (!design())
        return;
    {
        Syncer syncer;
        syncer.syncDesignToFolder(d->design, currentDesignSyncParameters(true), nullptr);
    }
    refresh();
}

void SyncerWidget::on_btnClose_clicked()
{
    deleteLater();
}

void SyncerWidget::on_btnRefresh_clicked()
{
    refresh();
}

void SyncerWidget::on_chkPerformCaseSensitiveSync_clicked()
{
    refresh();
}

// A switch between the buttons toggles both: refresh once, for the one
// that became checked.
void SyncerWidget::on_radioSyncShallow_toggled(bool checked)
{
    if (checked)
        refresh();
}

void SyncerWidget::on_radioSyncDeep_toggled(bool checked)
{
    if (checked)
        refresh();
}

} // namespace TervalonCore
