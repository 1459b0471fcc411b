// Editing the design node selected in the structure tree: name, display
// name, readme text, working-folder path pattern, icon and policies, and
// adding new nodes.
#include "designstructurewidget.h"
#include "ui_designstructurewidget.h"

#include "activitypolicyoptionsdialog.h"
#include "designstructurewidgetdata.h"
#include "namingpolicyoptionsdialog.h"

#include <structures/designnode.h>
#include <structures/designstructure.h>
#include <structures/structurelog.h>

#include <corvexacore/questions.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QImageReader>
#include <QPixmap>
#include <QRegularExpression>
#include <QToolBar>

namespace TervalonCore {

namespace {

const char kDefaultNodeIcon[] = ":/icons/design_files_16x16.png";

QPixmap nodeIconPixmap(const QIcon& icon)
{
    return (icon.isNull() ? QIcon(QLatin1String(kDefaultNodeIcon)) : icon).pixmap(16, 16);
}

} // namespace

void DesignStructureWidget::showSelectedNode()
{
    DesignNode* node = d->selectedNode;
    {
        const QSignalBlocker b1(m_ui->chkEnforceActivityPolicies);
        const QSignalBlocker b2(m_ui->chkEnforceNamingPolicies);
        const QSignalBlocker b3(m_ui->txtNodeWorkingSpecification);
        const QSignalBlocker b4(m_ui->txtCustomDisplayName);
        const QSignalBlocker b5(m_ui->txtDesignNodeName);
        m_ui->chkEnforceActivityPolicies->setChecked(node->enforceActivityPolicies());
        m_ui->btnManageActivityPolicies->setEnabled(node->enforceActivityPolicies());
        m_ui->chkEnforceNamingPolicies->setChecked(node->enforceNamingPolicies());
        m_ui->btnManageNamingPolicies->setEnabled(node->enforceNamingPolicies());
        m_ui->txtNodeWorkingSpecification->setText(node->workingFolderSpecification());
        m_ui->txtDesignNodeReadmeDescription->setText(node->readmeDescription());
        m_ui->txtCustomDisplayName->setText(node->customDisplayName());
        m_ui->txtDesignNodeName->setText(node->objectName());
    }
    QList<QAction*> delete_actions;
    for (QAction* action : d->structureTree.actionToolBar()->actions()) {
        if (action->text().startsWith(tr("Delete")))
            delete_actions << action;
    }
    if (delete_actions.isEmpty())
        StructureLog::priorityError(QStringLiteral("Cannot find the \"Delete\" action to disable it, the selected "
                                                   "node is not meant to be removed!"));
    // Nodes of the structure being extended are shown, not edited.
    const bool own = d->structure && d->structure->designNodeNames(false).contains(node->objectName());
    const bool editable = own && !d->readOnly;
    m_ui->widgetSelectedNodeDetails->setEnabled(editable);
    for (QAction* action : std::as_const(delete_actions))
        action->setEnabled(editable);
    d->removeAction->setEnabled(!d->readOnly && own);
    m_ui->lblNodeIconPreview->setPixmap(nodeIconPixmap(node->customIcon()));
    refreshWorkingFolderPathPreviewForNode();
    node->installEventFilter(node);
}

void DesignStructureWidget::refreshWorkingFolderPathPreviewForNode()
{
    if (!d->selectedNode) {
        m_ui->txtWorkingFolderForNodePreview->clear();
        return;
    }
    m_ui->txtWorkingFolderForNodePreview->setText(d->selectedNode->workingFolderPath(QStringLiteral("FILE_CATEGORY")));
}

void DesignStructureWidget::on_txtCustomDisplayName_editingFinished()
{
    if (d->selectedNode)
        d->selectedNode->setCustomDisplayName(m_ui->txtCustomDisplayName->text());
}

void DesignStructureWidget::on_txtDesignNodeReadmeDescription_textEdited(const QString& text)
{
    if (d->selectedNode)
        d->selectedNode->setReadmeDescription(text);
}

void DesignStructureWidget::on_txtNodeWorkingSpecification_editingFinished()
{
    if (!d->selectedNode)
        return;
    d->selectedNode->setWorkingFolderSpecification(m_ui->txtNodeWorkingSpecification->text());
    refreshWorkingFolderPathPreviewForNode();
}

void DesignStructureWidget::on_chkEnforceActivityPolicies_toggled(bool checked)
{
    if (d->selectedNode)
        d->selectedNode->setEnforceActivityPolicies(checked);
}

void DesignStructureWidget::on_chkEnforceNamingPolicies_toggled(bool checked)
{
    if (d->selectedNode)
        d->selectedNode->setEnforceNamingPolicies(checked);
}

void DesignStructureWidget::on_txtDesignNodeName_editingFinished()
{
    DesignNode* node = d->selectedNode;
    if (!node || !d->structure)
        return;
    const QString old_name = node->objectName();
    const QString new_name = m_ui->txtDesignNodeName->text();
    if (new_name == old_name)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QSignalBlocker blocker(m_ui->txtDesignNodeName);
    disconnectRefresh();
    // The structure refuses an empty or taken name and says why.
    if (!d->structure->renameDesignNode(old_name, new_name))
        m_ui->txtDesignNodeName->setText(old_name);
    connectRefresh();
    QApplication::restoreOverrideCursor();
}

void DesignStructureWidget::on_btnCleanCustomNodeIcon_clicked()
{
    if (!d->selectedNode)
        return;
    disconnectRefresh();
    d->selectedNode->setCustomIcon(QIcon());
    m_ui->lblNodeIconPreview->setPixmap(QIcon(QLatin1String(kDefaultNodeIcon)).pixmap(16, 16));
    connectRefresh();
}

void DesignStructureWidget::on_btnAssignDesignNodeIcon_clicked()
{
    if (!d->structure || !d->selectedNode)
        return;
    QString formats;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        formats += QStringLiteral("*.") + QString::fromLatin1(format) + QLatin1Char(' ');
    const QString filter = QStringLiteral("Images (") + formats.trimmed() + QLatin1Char(')');
    const QString file = Core::Questions::getOpenFileName(nullptr, tr("Select Image For Custom Icon"),
                                                          QCoreApplication::applicationDirPath()
                                                              + QStringLiteral("/config/icons"),
                                                          filter);
    if (file.isEmpty())
        return;
    const QPixmap pixmap(file);
    if (pixmap.isNull()) {
        Core::Questions::critical(nullptr, tr("Unknown Image Format"),
                                  tr("The file you selected was not recognized as a valid image, please select a "
                                     "valid image file."));
        return;
    }
    if (!d->selectedNode)
        return;
    d->selectedNode->setCustomIcon(QIcon(pixmap));
    m_ui->lblNodeIconPreview->setPixmap(nodeIconPixmap(d->selectedNode->customIcon()));
}

void DesignStructureWidget::on_btnManageNamingPolicies_clicked()
{
    if (!d->selectedNode)
        return;
    NamingPolicyOptionsDialog dialog(nullptr, nullptr);
    DesignNode* node = d->selectedNode;
    dialog.setNamingUniquenessPolicyString(node->namingUniquenessPolicyString());
    dialog.setNamingUniquenessResolutionPolicyString(node->namingUniquenessResolutionPolicyString());
    dialog.setNamingInvalidResolutionPolicyString(node->namingValidityResolutionPolicyString());
    dialog.setNamingRegExp(node->namingRegExp());
    dialog.setNamingRegExpCaseSensitive(node->namingRegExpCaseSensitive());
    if (m_ui->chkAllowDuplicatedFiles->isChecked())
        dialog.disableUniquenessControls();
    else
        dialog.enableUniquenessControls();
    if (dialog.exec() != QDialog::Accepted || !d->selectedNode)
        return;
    node = d->selectedNode;
    node->setNamingUniquenessPolicyString(dialog.namingUniquenessPolicyString());
    node->setNamingUniquenessResolutionPolicyString(dialog.namingUniquenessResolutionPolicyString());
    node->setNamingInvalidResolutionPolicyString(dialog.namingValidityResolutionPolicyString());
    // The dialog lets no invalid expression past OK; one must never be stored.
    if (QRegularExpression(dialog.namingRegExp()).isValid())
        node->setNamingRegExp(dialog.namingRegExp());
    node->setNamingRegExpCaseSensitive(dialog.namingRegExpCaseSensitive());
}

void DesignStructureWidget::on_btnManageActivityPolicies_clicked()
{
    if (!d->selectedNode)
        return;
    ActivityPolicyOptionsDialog dialog(nullptr, nullptr);
    dialog.setActivityPolicyString(d->selectedNode->activityPolicyString());
    dialog.setMinimumActivityPolicyString(d->selectedNode->minimumActivityPolicyString());
    dialog.setNewSubjectActivityPolicyString(d->selectedNode->newSubjectActivityPolicyString());
    if (dialog.exec() != QDialog::Accepted || !d->selectedNode)
        return;
    d->selectedNode->setActivityPolicyString(dialog.activityPolicyString());
    d->selectedNode->setMinimumActivityPolicyString(dialog.minimumActivityPolicyString());
    d->selectedNode->setNewSubjectActivityPolicyString(dialog.newSubjectActivityPolicyString());
}

void DesignStructureWidget::handle_addNodeRequest()
{
    if (!d->structure)
        return;
    bool ok = false;
    const QString name = Core::Questions::getText(this, tr("Add Design Node"), tr("Design Node Name:"),
                                                  QStringLiteral("New Design Node"), &ok);
    if (!ok || name.trimmed().isEmpty() || !d->structure)
        return;
    if (!DesignStructure::isValidFileName(name) || !d->structure->addDesignNode(name, d->selectedNode)) {
        Core::Questions::critical(nullptr, QStringLiteral("Failed To Add Design Node"),
                                  QStringLiteral("Your new design node could not be added. Note that design nodes in "
                                                 "the complete design node tree must have unique names."));
    }
}

} // namespace TervalonCore
