#include "linkedscriptdetailwidget.h"
#include "ui_linkedscriptdetailwidget.h"

#include "abstractscriptedaction.h"
#include "scriptmanager.h"

#include <logging/logger.h>

namespace TervalonCore {

namespace {

QString typeText(ScriptManager::UserActionTypes type)
{
    return ScriptManager::userActionTypesToString(type);
}

// The user action types whose scripts the filters narrow down.
bool typeTextTakesFilters(const QString& text)
{
    static const ScriptManager::UserActionTypes filtered[] = {
        ScriptManager::DesignFileAction,       ScriptManager::DesignFolderAction,
        ScriptManager::DesignItemsAction,      ScriptManager::DesignValidationAction,
        ScriptManager::DesignPropertyAction,   ScriptManager::DesignPropertiesAction,
        ScriptManager::DesignFileNodeAction,   ScriptManager::OpenDesignAction};
    for (ScriptManager::UserActionTypes type : filtered) {
        if (text == typeText(type))
            return true;
    }
    return false;
}

} // namespace

LinkedScriptDetailWidget::LinkedScriptDetailWidget(AbstractScriptedAction* action, QDialog* parent)
    : QDialog(parent)
    , ui(new Ui::LinkedScriptDetailWidget)
{
    ui->setupUi(this);
    ui->widgetUserLinkFiltersHolder->hide();
    ui->cmbLinkedActionType->addItem(ScriptManager::scriptedActionTypesToString(ScriptManager::NotLinked));
    ui->cmbLinkedActionType->addItem(ScriptManager::scriptedActionTypesToString(ScriptManager::UserAction));
    // The old text-carrying index signals are gone from Qt; the handlers
    // take the text shown after the change.
    connect(ui->cmbLinkedActionType, &QComboBox::currentIndexChanged, this,
            [this] { on_cmbLinkedActionType_currentIndexChanged(ui->cmbLinkedActionType->currentText()); });
    connect(ui->cmbUserActionType, &QComboBox::currentIndexChanged, this,
            [this] { on_cmbUserActionType_currentIndexChanged(ui->cmbUserActionType->currentText()); });
    on_cmbLinkedActionType_currentIndexChanged(ui->cmbLinkedActionType->currentText());
    updateFromScriptedAction(action);
}

LinkedScriptDetailWidget::~LinkedScriptDetailWidget()
{
    delete ui;
}

AbstractScriptedAction* LinkedScriptDetailWidget::currentAction() const
{
    return m_action;
}

void LinkedScriptDetailWidget::setCategoryAsUserTypes()
{
    ui->cmbUserActionType->clear();
    for (ScriptManager::UserActionTypes type :
         {ScriptManager::NoType, ScriptManager::DesignFileAction, ScriptManager::DesignFolderAction,
          ScriptManager::DesignItemsAction, ScriptManager::ExternalToolAction, ScriptManager::OpenDesignAction,
          ScriptManager::OpenDesignsAction})
        ui->cmbUserActionType->addItem(typeText(type));
}

void LinkedScriptDetailWidget::toggleButtonBox(bool visible)
{
    ui->buttonBox->setVisible(visible);
}

void LinkedScriptDetailWidget::updateFromScriptedAction(AbstractScriptedAction* action)
{
    if (action && action != m_action)
        m_action = action;
    if (!m_action)
        return;
    showElidedPath();

    const int type_index = ui->cmbLinkedActionType->findText(m_action->scriptedActionTypeString(),
                                                             Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (type_index < 0) {
        // An application event: not a choice the form offers.
        ui->cmbUserActionType->clear();
        ui->cmbUserActionType->setEnabled(false);
    } else {
        if (type_index == ui->cmbLinkedActionType->currentIndex())
            on_cmbLinkedActionType_currentIndexChanged(ui->cmbLinkedActionType->currentText());
        else
            ui->cmbLinkedActionType->setCurrentIndex(type_index);
        if (ui->cmbLinkedActionType->currentText()
            == ScriptManager::scriptedActionTypesToString(ScriptManager::NotLinked)) {
            ui->cmbUserActionType->setEnabled(false);
            ui->cmbUserActionType->clear();
        } else {
            ui->cmbUserActionType->setEnabled(true);
            const int user_index = ui->cmbUserActionType->findText(m_action->userActionTypeString(),
                                                                   Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (user_index == ui->cmbUserActionType->currentIndex())
                on_cmbUserActionType_currentIndexChanged(ui->cmbUserActionType->currentText());
            else
                ui->cmbUserActionType->setCurrentIndex(user_index);
        }
    }

    ui->txtName->setText(m_action->name());
    ui->txtCategory->setText(m_action->getCategoryString(QStringLiteral("::")));
    ui->txtDescription->setText(m_action->description());

    ui->txtFilterDatabases->setText(m_action->fileDesignStructures());
    ui->chkFilterDatabases->setChecked(m_action->fileDesignStructuresEnabled());
    ui->txtFilterDatabases->setEnabled(ui->chkFilterDatabases->isChecked());
    ui->txtFilterDesignTypes->setText(m_action->filterDesignTypes());
    ui->chkFilterDesignTypes->setChecked(m_action->filterDesignTypesEnabled());
    ui->txtFilterDesignTypes->setEnabled(ui->chkFilterDesignTypes->isChecked());
    ui->txtFilterFileTypes->setText(m_action->filterFileTypes());
    ui->chkFilterFiles->setChecked(m_action->filterFileTypesEnabled());
    followFileFilter();
}

void LinkedScriptDetailWidget::on_cmbLinkedActionType_currentIndexChanged(const QString& text)
{
    if (text == ScriptManager::scriptedActionTypesToString(ScriptManager::NotLinked)) {
        ui->cmbUserActionType->clear();
        ui->cmbUserActionType->setEnabled(false);
        ui->widgetUserLinkFiltersHolder->hide();
    } else if (text == ScriptManager::scriptedActionTypesToString(ScriptManager::UserAction)) {
        ui->cmbUserActionType->setEnabled(true);
        setCategoryAsUserTypes();
    }
}

void LinkedScriptDetailWidget::on_cmbUserActionType_currentIndexChanged(const QString& text)
{
    if (!typeTextTakesFilters(text)) {
        ui->widgetUserLinkFiltersHolder->hide();
        return;
    }
    ui->widgetUserLinkFiltersHolder->show();
    followFileFilter();
}

// Only design files have file types to filter on.
void LinkedScriptDetailWidget::followFileFilter()
{
    const bool files = ui->cmbUserActionType->currentText() == typeText(ScriptManager::DesignFileAction);
    ui->chkFilterFiles->setEnabled(files);
    ui->txtFilterFileTypes->setEnabled(files && ui->chkFilterFiles->isChecked());
}

void LinkedScriptDetailWidget::updateActionParameters()
{
    if (!m_action)
        return;
    m_action->setName(ui->txtName->text());
    m_action->setDescripton(ui->txtDescription->text());
    m_action->setCategoryString(ui->txtCategory->text(), QStringLiteral("::"));
    m_action->setScriptedActionType(ui->cmbLinkedActionType->currentText());
    const QString user_type = ui->cmbUserActionType->currentText();
    m_action->setUserActionType(user_type.isEmpty() ? typeText(ScriptManager::NoType) : user_type);
    if (!ui->widgetUserLinkFiltersHolder->isHidden()) {
        m_action->setFilterDesignTypes(ui->txtFilterDesignTypes->text());
        m_action->setFilterDesignTypesEnabled(ui->chkFilterDesignTypes->isChecked());
        m_action->setFilterDesignStructures(ui->txtFilterDatabases->text());
        m_action->setFilterDesignStructuresEnabled(ui->chkFilterDatabases->isChecked());
        m_action->setFilterFileTypes(ui->txtFilterFileTypes->text());
        m_action->setFilterFileTypesEnabled(ui->chkFilterFiles->isChecked());
    }
    if (!ScriptManager::instance()->addLinkedScriptDataToFile(m_action->filePath(), m_action)) {
        Logging::Logger::instance()->logMessage(
            QString(), Logging::Logger::Error,
            QStringLiteral("Failed to save linked script data to script file. Changes you made will not be saved. "
                           "File path: ")
                + m_action->filePath());
    }
}

void LinkedScriptDetailWidget::on_txtName_returnPressed()
{
    if (m_action)
        m_action->setName(ui->txtName->text());
}

void LinkedScriptDetailWidget::on_txtDescription_returnPressed()
{
    if (m_action)
        m_action->setDescripton(ui->txtDescription->text());
}

void LinkedScriptDetailWidget::on_txtCategory_returnPressed()
{
    if (m_action)
        m_action->setCategoryString(ui->txtCategory->text(), QStringLiteral("::"));
}

void LinkedScriptDetailWidget::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (m_action)
        showElidedPath();
}

void LinkedScriptDetailWidget::showElidedPath()
{
    const QString path = m_action->filePath();
    ui->lblCurrentScriptPath->setText(
        ui->lblCurrentScriptPath->fontMetrics().elidedText(path, Qt::ElideLeft,
                                                           ui->lblCurrentScriptPath->width() - 18));
    ui->lblCurrentScriptPath->setToolTip(path);
}

} // namespace TervalonCore
