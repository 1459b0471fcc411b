// Editing the file association, design target and item grouping selected on
// the structure editor page, the structure's ignore list and the generated
// overviews.
#include "designstructurewidget.h"
#include "ui_designstructurewidget.h"

#include "designstructurewidgetdata.h"

#include <structures/designnode.h>
#include <structures/itemgrouping.h>
#include <structures/designstructure.h>
#include <structures/designtarget.h>
#include <structures/fileassociation.h>

#include <corvexacore/corvexacategory.h>
#include <corvexacore/questions.h>

namespace TervalonCore {

// --- file associations -----------------------------------------------------

void DesignStructureWidget::showSelectedAssociation()
{
    {
        const QSignalBlocker blocker(&d->associationDetails);
        d->associationDetails.updateFromAssociation(d->selectedAssociation);
    }
    m_ui->widgetAssociationSelectionDetailsHolder->setEnabled(!d->readOnly);
}

void DesignStructureWidget::handle_SelectedAssociationDetailsChanged(bool rebuild_structure)
{
    FileAssociation* association = d->selectedAssociation;
    if (!association)
        return;
    const FileAssociationDetailWidget& details = d->associationDetails;
    association->setVersionSpecific(details.versionSpecific());
    association->setPartOfDocs(details.partOfDocs());
    association->setGeneratedFile(details.generatedFile());
    association->setDiffFileContents(details.diffFileContents());
    association->setDesignNode(details.designNode());
    association->setSupportedTopLevelFile(details.supportedTopLevelFile());
    if (!rebuild_structure)
        return;
    association->setCategory(Core::CorvexaCategory(details.category().split(QStringLiteral("::"))), -1);
    updateStructureInformation(true);
}

void DesignStructureWidget::updateDesignNodeList()
{
    if (!d->structure)
        return;
    const QStringList names = d->structure->designNodeNamesSelectionList();
    d->associationDetails.setAvailableNodes(names);
    d->associationDetails.setAvailableCategories(d->structure->fileAssociationCategoriesSelectionList());
    d->associationDetails.update();
    if (!names.contains(m_ui->txtDesignTargetReferenceNode->text()))
        m_ui->txtDesignTargetReferenceNode->clear();
}

// --- design targets --------------------------------------------------------

void DesignStructureWidget::handle_SelectedDesignTargetChanged(const QList<QObject*>& objects)
{
    auto* target = objects.isEmpty() ? nullptr : qobject_cast<DesignTarget*>(objects.first());
    if (!target) {
        d->selectedTarget = nullptr;
        m_ui->widgetSelectedDesignTargetDetails->hide();
        return;
    }
    d->selectedTarget = target;
    {
        const QSignalBlocker b1(m_ui->txtDesignTargetReferenceNode);
        const QSignalBlocker b2(m_ui->txtDesignTargetDescription);
        const QSignalBlocker b3(m_ui->chkDesignTargetPathIsGenerated);
        const QSignalBlocker b4(m_ui->spinBoxDesignTargetPriority);
        const QSignalBlocker b5(m_ui->txtDesignTargetPathSpecification);
        const QSignalBlocker b6(m_ui->cmbTargetType);
        m_ui->txtDesignTargetReferenceNode->setText(target->designNode());
        m_ui->txtDesignTargetDescription->setText(target->readmeDescription());
        m_ui->chkDesignTargetPathIsGenerated->setChecked(target->isGenerated());
        m_ui->spinBoxDesignTargetPriority->setValue(target->priority());
        m_ui->txtDesignTargetPathSpecification->setText(target->targetPathSpecification());
        m_ui->cmbTargetType->setCurrentIndex(m_ui->cmbTargetType->findText(target->targetTypeString(),
                                                                           Qt::MatchExactly | Qt::MatchCaseSensitive));
        setTargetTypeFromText(m_ui->cmbTargetType->currentText());
    }
    m_ui->widgetSelectedDesignTargetDetails->show();
    m_ui->widgetSelectedDesignTargetDetails->setEnabled(!d->readOnly);
    refreshDesignTargetPathPreview();
}

void DesignStructureWidget::setTargetTypeFromText(const QString& text)
{
    if (!d->selectedTarget)
        return;
    disconnectRefresh();
    d->selectedTarget->setTargetTypeString(text);
    connectRefresh();
    m_ui->lblDesignTargetPathSpecificationMacros->setText(
        DesignTarget::macroDescriptionStringForType(DesignTarget::stringToTargetType(text), false));
}

void DesignStructureWidget::on_cmbTargetType_currentIndexChanged(int index)
{
    setTargetTypeFromText(m_ui->cmbTargetType->itemText(index));
}

void DesignStructureWidget::on_txtDesignTargetDescription_textEdited(const QString& text)
{
    if (!d->selectedTarget)
        return;
    disconnectRefresh();
    d->selectedTarget->setReadmeDescription(text);
    connectRefresh();
}

void DesignStructureWidget::on_spinBoxDesignTargetPriority_valueChanged(int value)
{
    if (!d->selectedTarget)
        return;
    disconnectRefresh();
    d->selectedTarget->setPriority(value);
    connectRefresh();
}

void DesignStructureWidget::on_chkDesignTargetPathIsGenerated_toggled(bool checked)
{
    if (!d->selectedTarget)
        return;
    disconnectRefresh();
    d->selectedTarget->setIsGenerated(checked);
    connectRefresh();
}

void DesignStructureWidget::on_txtDesignTargetPathSpecification_editingFinished()
{
    if (!d->selectedTarget)
        return;
    disconnectRefresh();
    d->selectedTarget->setTargetPathSpecification(m_ui->txtDesignTargetPathSpecification->text());
    connectRefresh();
    refreshDesignTargetPathPreview();
}

void DesignStructureWidget::on_btnDesignTargetAssignReferenceNode_clicked()
{
    if (!d->selectedTarget || !d->structure)
        return;
    const QString name = chooseDesignNode(tr("Choose a design node:"));
    if (name.isEmpty() || !d->selectedTarget)
        return;
    m_ui->txtDesignTargetReferenceNode->setText(name);
    d->selectedTarget->setDesignNode(name);
    refreshDesignTargetPathPreview();
}

void DesignStructureWidget::refreshDesignTargetPathPreview()
{
    if (!d->selectedTarget) {
        m_ui->txtDesignTargetPathPreview->clear();
        return;
    }
    m_ui->txtDesignTargetPathPreview->setText(d->selectedTarget->targetPath(nullptr));
}

void DesignStructureWidget::handle_addDesignTargetRequest()
{
    if (!d->structure)
        return;
    bool ok = false;
    const QString name = Core::Questions::getText(this, tr("Add Design Target"), tr("Target Name:"), QString(), &ok);
    if (ok && !name.isEmpty() && d->structure)
        d->structure->addDesignTarget(name);
}

// --- item groupings --------------------------------------------------------

void DesignStructureWidget::handle_SelectedItemGroupingChanged(const QList<QObject*>& objects)
{
    auto* grouping = objects.isEmpty() ? nullptr : qobject_cast<ItemGrouping*>(objects.first());
    d->selectedGrouping = grouping;
    if (!grouping) {
        m_ui->widgetItemGroupingDetails->setEnabled(false);
        d->groupingDetails.clear();
        return;
    }
    m_ui->widgetItemGroupingDetails->setEnabled(!d->readOnly);
    d->groupingDetails.updateFromItemGrouping(grouping);
}

void DesignStructureWidget::handle_SelectedItemGroupingDetailsChanged()
{
    if (d->selectedGrouping)
        *d->selectedGrouping = d->groupingDetails.itemGroupingFromCurrentGuiControls();
}

void DesignStructureWidget::handle_addItemGroupingRequest()
{
    if (!d->structure)
        return;
    bool ok = false;
    const QString name = Core::Questions::getText(this, tr("Add File Grouping"), tr("File Grouping Name:"),
                                                  QStringLiteral("New File Grouping"), &ok);
    if (!ok || name.isEmpty() || !d->structure)
        return;
    auto* grouping = new ItemGrouping;
    grouping->setObjectName(name);
    if (!d->structure->addItemGrouping(grouping)) {
        Core::Questions::critical(nullptr, QStringLiteral("Failed To Add File Grouping"),
                                  QStringLiteral("Your new search configuration could not be added."));
        delete grouping;
    }
}

// --- ignore lists and overviews --------------------------------------------

void DesignStructureWidget::handle_IgnoreListChanged()
{
    if (!d->structure)
        return;
    disconnectRefresh();
    d->structure->setIgnoreList(m_ui->txtIgnoreList->toPlainText());
    connectRefresh();
}

void DesignStructureWidget::showVersionControlIgnoreList(bool with_extensions)
{
    DesignStructure* s = d->structure;
    if (!s)
        return;
    QStringList parts = s->generatedItemMatchString(with_extensions);
    const bool mapping = s->useExtensionsInMappingEnabled();
    s->setUseExtensionsInMappingEnabled(with_extensions);
    parts += s->ignoreList(false, true).split(QLatin1Char(' '));
    s->setUseExtensionsInMappingEnabled(mapping);
    d->ignoreListView.setPlainText(parts.join(QLatin1Char(' ')));
}

void DesignStructureWidget::showWorkingFolderOverview(bool with_extensions)
{
    if (d->structure)
        d->overviewView.setPlainText(d->structure->workingFolderStructureReadme(with_extensions, QStringLiteral("\r\n")));
}

void DesignStructureWidget::on_btnGenerateVersionControlIgnoreList_clicked()
{
    showVersionControlIgnoreList(false);
}

void DesignStructureWidget::on_btnGenerateVersionControlIgnoreListWithExtensions_clicked()
{
    showVersionControlIgnoreList(true);
}

void DesignStructureWidget::on_btnGenerateWorkingFolderOverview_clicked()
{
    showWorkingFolderOverview(false);
}

void DesignStructureWidget::on_btnGenerateWorkingFolderOverviewWithExtensions_clicked()
{
    showWorkingFolderOverview(true);
}

} // namespace TervalonCore
