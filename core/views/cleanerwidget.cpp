#include "cleanerwidget.h"

#include <corvexagui/holderlayout.h>
#include <structureeditor/itemgroupingdetailwidget.h>
#include "ui_cleanerwidget.h"

#include <interfaces/idesign.h>
#include <items/abstractdesignlinkeditem.h>
#include <structures/designstructure.h>
#include <widgets/fileselectionwidget.h>

#include <corvexacore/longoperation.h>
#include <corvexagui/treenode.h>
#include <marrowkit/detailswidget.h>
#include <marrowkit/fadingpanel.h>
#include <logging/logger.h>

#include <QApplication>
#include <QHBoxLayout>

namespace TervalonCore {

namespace {

const char kDefaultGrouping[] = "Default (Generated Items)";

using CoreGui::placeInHolder;

void setLayoutMargin(QWidget* widget)
{
    if (QLayout* layout = widget->layout())
        layout->setContentsMargins(0, 0, 0, 0);
}

} // namespace

CleanerWidget::CleanerWidget(WidgetMode mode, QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui::CleanerWidget)
    , m_mode(mode)
{
    m_ui->setupUi(this);
    m_ui->radioScanWorkingFolder->setVisible(false);
    m_ui->radioScanDesignReferences->setVisible(false);

    m_details = new Marrowkit::DetailsWidget;
    m_matchingItems = new FileSelectionWidget(tr("Matching Items"), FileSelectionWidget::ModeFilesOnly);
    m_defaultGrouping.setGeneratedItemsOnly(true);
    if (m_mode == ModeCleanDesign)
        layout()->setContentsMargins(0, 0, 6, 6);

    m_groupingEditor = new ItemGroupingDetailWidget;
    setLayoutMargin(m_groupingEditor);
    m_groupingEditor->toggleButtonBox(false);
    placeInHolder(m_ui->widgetItemGroupingWidgetHolder, m_groupingEditor);
    m_ui->cmbItemGroupingSelection->addItem(QLatin1String(kDefaultGrouping));

    m_details->setWidget(m_ui->widgetMatchOptions);
    m_details->setSummaryText(tr("Clean Parameters"));
    m_details->setSummaryFontBold(true);
    m_details->setState(Marrowkit::DetailsWidget::Collapsed);
    placeInHolder(m_ui->detailsHolderMatchOptions, m_details);

    setLayoutMargin(m_matchingItems);
    placeInHolder(m_ui->scrollAreaFileSelectionWidgetContents, m_matchingItems);
    m_matchingItems->setNonExistingItemHandlingPolicy(FileSelectionWidget::NonExistingItemsShow);
}

CleanerWidget::~CleanerWidget()
{
    delete m_ui;
}

void CleanerWidget::setDesign(Interfaces::IDesign* design)
{
    if (!design)
        return;
    m_design = design;
    m_designObject = design->objectBase();
    m_matchingItems->setRelativeDisplayPath(design->workingFolderPath());
    m_ui->txtDesignExcludeList->setPlainText(design->cleanExclusions());

    m_populating = false;
    QComboBox* combo = m_ui->cmbItemGroupingSelection;
    combo->clear();
    combo->addItem(QLatin1String(kDefaultGrouping));
    if (DesignStructure* structure = design->designStructure())
        combo->addItems(structure->itemGroupingNames(true));
    m_populating = true;
    combo->setCurrentIndex(0);
    refresh();
}

Interfaces::IDesign* CleanerWidget::design() const
{
    return m_designObject ? m_design : nullptr;
}

void CleanerWidget::on_cmbItemGroupingSelection_currentIndexChanged(int index)
{
    if (!m_populating)
        return;
    selectGrouping(m_ui->cmbItemGroupingSelection->itemText(index));
}

void CleanerWidget::selectGrouping(const QString& name)
{
    if (!m_populating || name.isEmpty())
        return;
    disconnect(m_groupingEditor, &ItemGroupingDetailWidget::detailsChanged, this, &CleanerWidget::refresh);
    if (name == QLatin1String(kDefaultGrouping)) {
        m_groupingEditor->clear();
        m_groupingEditor->setReadOnly(false);
        m_groupingEditor->updateFromItemGrouping(&m_defaultGrouping);
    } else {
        m_groupingEditor->setReadOnly(true);
        if (m_currentGroupingName == QLatin1String(kDefaultGrouping))
            m_defaultGrouping = m_groupingEditor->itemGroupingFromCurrentGuiControls();
        // A design that is gone counts as one without a structure.
        DesignStructure* structure = design() ? design()->designStructure() : nullptr;
        if (!structure)
            m_groupingEditor->clear();
        else if (ItemGrouping* grouping = structure->containsItemGrouping(name, true))
            m_groupingEditor->updateFromItemGrouping(grouping);
    }
    m_currentGroupingName = name;
    refresh();
    connect(m_groupingEditor, &ItemGroupingDetailWidget::detailsChanged, this, &CleanerWidget::refresh);
}

DesignCleanParameters CleanerWidget::currentDesignCleanParameters(bool listing) const
{
    DesignCleanParameters parameters;
    parameters.deletePhysicalItems = !m_ui->radioRemoveFromDesignOnly->isChecked();
    if (listing) {
        parameters.includeGeneratedFolders = m_ui->chkIncludeGeneratedFolders->isChecked();
        parameters.itemGrouping = m_groupingEditor->itemGroupingFromCurrentGuiControls();
        if (m_ui->groupBoxDesignExcludeList->isChecked())
            parameters.designExcludeList = m_ui->txtDesignExcludeList->toPlainText();
    } else {
        parameters.cleanMode = DesignCleanParameters::ModeSelectedPaths;
        parameters.silent = false;
        parameters.itemPaths = m_matchingItems->getPaths(true);
    }
    return parameters;
}

int CleanerWidget::countMatches() const
{
    Interfaces::IDesign* current = design();
    return current ? m_cleaner.getCleanItemsInDesign(current, currentDesignCleanParameters(true)).size() : 0;
}

void CleanerWidget::refresh()
{
    Interfaces::IDesign* current = design();
    if (m_mode != ModeCleanDesign || !current)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Tens of thousands of generated items take seconds to match and list:
    // the window paints meanwhile, and the user or the program's end may
    // stop the listing, which then lists nothing.
    Core::LongOperation listing(tr("Listing the items to clean in design \"%1\"").arg(current->designName()),
                                Core::LongOperation::CanStop);
    const QList<QPointer<AbstractDesignLinkedItem>> items =
        m_cleaner.getCleanItemsInDesign(current, currentDesignCleanParameters(true));
    CoreGui::TreeNode* files = current->filesObserver();
    CoreGui::TreeNode* folders = current->foldersObserver();
    if (listing.stopped()) {
        m_matchingItems->clear();
        m_details->setAdditionalSummaryText(tr("<b>Listing stopped:</b>   Refresh lists the matching items"));
        QApplication::restoreOverrideCursor();
        return;
    }
    if (items.isEmpty()) {
        m_matchingItems->clear();
        for (CoreGui::TreeNode* observer : {files, folders}) {
            if (observer)
                observer->refreshViewsData(true);
        }
    } else {
        for (CoreGui::TreeNode* observer : {files, folders}) {
            if (observer)
                observer->startProcessingCycle();
        }
        QStringList paths;
        for (const QPointer<AbstractDesignLinkedItem>& item : items) {
            if (item)
                paths << item->actualFilePath();
        }
        m_matchingItems->setPaths(paths);
        // The list sorted its rows at its end: the design's views are
        // refreshed in turns of their own.
        Core::LongOperation::keepAlive();
        if (listing.stopped()) {
            m_matchingItems->clear();
            for (CoreGui::TreeNode* observer : {files, folders}) {
                if (observer)
                    observer->endProcessingCycle(false);
            }
            m_details->setAdditionalSummaryText(tr("<b>Listing stopped:</b>   Refresh lists the matching items"));
            QApplication::restoreOverrideCursor();
            return;
        }
        for (CoreGui::TreeNode* observer : {files, folders}) {
            if (observer) {
                observer->endProcessingCycle(false);
                observer->refreshViewsData(true);
                Core::LongOperation::keepAlive();
            }
        }
    }
    refreshSummaryText(items.size());
    QApplication::restoreOverrideCursor();
}

void CleanerWidget::refreshSummaryText(int count) const
{
    if (count == -1)
        count = countMatches();
    const QString scope = m_ui->radioRemoveFromDesignOnly->isChecked() ? tr("Remove From Design Only")
                                                                       : tr("Delete Physical Items");
    const QString scan = m_ui->radioScanDesignReferences->isChecked() ? tr("Scan Design References")
                                                                      : tr("Scan Working Folder");
    const QString text = count == 1 ? tr("<b>%1 match:</b>   %2, %3, %4") : tr("<b>%1 matches:</b>   %2, %3, %4");
    m_details->setAdditionalSummaryText(
        text.arg(count).arg(m_ui->cmbItemGroupingSelection->currentText(), scope, scan));
}

void CleanerWidget::on_btnClean_clicked()
{
    if (m_mode != ModeCleanDesign)
        return;
    if (Interfaces::IDesign* current = design()) {
        DesignCleanParameters parameters;
        {
            // Tens of thousands of checked items take a while to gather: the
            // window paints meanwhile.
            Core::LongOperation gathering(tr("Cleaning design \"%1\"").arg(current->designName()));
            parameters = currentDesignCleanParameters(false);
        }
        QString summary;
        const bool cleaned = m_cleaner.cleanDesign(current, parameters, &summary);
        // The clean's own log is its task's, which no window shows: a clean
        // that stopped or left items behind says so where the user looks.
        if (!cleaned && !summary.trimmed().isEmpty())
            Logging::Logger::instance()->logPriorityMessage(
                QString(), m_cleaner.wasStopped() ? Logging::Logger::Warning : Logging::Logger::Error,
                summary.trimmed());
    }
    refresh();
}

void CleanerWidget::on_btnClose_clicked()
{
    deleteLater();
}

void CleanerWidget::on_radioScanWorkingFolder_toggled(bool)
{
    refresh();
}

void CleanerWidget::on_radioScanDesignReferences_toggled(bool)
{
    refresh();
}

void CleanerWidget::on_groupBoxDesignExcludeList_toggled(bool)
{
    refresh();
}

void CleanerWidget::on_chkIncludeGeneratedFolders_toggled(bool)
{
    refresh();
}

void CleanerWidget::on_btnRefresh_clicked()
{
    refresh();
}

} // namespace TervalonCore
