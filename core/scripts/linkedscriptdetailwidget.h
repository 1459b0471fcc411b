#pragma once

#include "tervaloncore_global.h"

#include <QDialog>
#include <QPointer>

namespace Ui {
class LinkedScriptDetailWidget;
}

namespace TervalonCore {

class AbstractScriptedAction;

// Edits how one scripted action is offered: its name, description and
// category, its linked type and category and its three filters. Writing back
// stores the form in the action and saves the action's header block in its
// script file.
class TERVALONCORE_EXPORT LinkedScriptDetailWidget : public QDialog
{
    Q_OBJECT

public:
    explicit LinkedScriptDetailWidget(AbstractScriptedAction* action = nullptr, QDialog* parent = nullptr);
    ~LinkedScriptDetailWidget() override;

    AbstractScriptedAction* currentAction() const;
    void updateFromScriptedAction(AbstractScriptedAction* action);
    // Stores the form in the current action and saves its header block.
    void updateActionParameters();
    void setCategoryAsUserTypes();
    void toggleButtonBox(bool visible);

    // Follow the two combo boxes (the form's current texts).
    void on_cmbLinkedActionType_currentIndexChanged(const QString& text);
    void on_cmbUserActionType_currentIndexChanged(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void on_txtName_returnPressed();
    void on_txtDescription_returnPressed();
    void on_txtCategory_returnPressed();

private:
    void showElidedPath();
    void followFileFilter();

    Ui::LinkedScriptDetailWidget* ui;
    QPointer<AbstractScriptedAction> m_action;
};

} // namespace TervalonCore
