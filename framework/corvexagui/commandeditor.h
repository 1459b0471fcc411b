#pragma once

#include "corvexa_global.h"
#include "iconfigpage.h"

#include <QWidget>

class QTableWidget;

namespace Ui {
class CommandEditor;
}

namespace CoreGui {

class ActionManager;
class Command;

// The shortcut page: every command of the action manager with its label,
// category and shortcut. A changed shortcut takes effect at once; commands
// that share a shortcut are shown in red.
class CORVEXA_EXPORT CommandEditor : public QWidget, public Interfaces::IConfigPage
{
    Q_OBJECT
    Q_INTERFACES(CoreGui::Interfaces::IConfigPage)

public:
    explicit CommandEditor(ActionManager* manager, QWidget* parent = nullptr);
    ~CommandEditor() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QIcon configPageIcon() const override;
    QWidget* configPageWidget() override { return this; }
    Core::CorvexaCategory configPageCategory() const override;
    QString configPageTitle() const override;
    bool supportsApply() const override { return false; }
    void configPageRestoreDefaults() override;
    bool supportsRestoreDefaults() const override { return true; }
    void configPageInitialize() override { refresh(); }

    QTableWidget* commandWidget() const;
    Command* selectedCommand() const;
    // Assigns a shortcut to the selected command, as the key editor does.
    void setSelectedKeySequence(const QKeySequence& keySequence);

public slots:
    void refresh();

private:
    void applyFilter();
    void updateRow(int row);
    void updateConflicts();
    void handleSelectionChanged();

    Ui::CommandEditor* m_ui;
    ActionManager* m_manager;
};

} // namespace CoreGui
