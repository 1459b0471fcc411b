#pragma once

#include "tervaloncore_global.h"

#include <corvexagui/configpage.h>

#include <QPointer>
#include <QWidget>

namespace Ui {
class ConfigPageLinkedScripts;
}
namespace Core {
class Observer;
}

namespace TervalonCore {

class AbstractScriptedAction;
class LinkedScriptDetailWidget;
class LinkedScriptWidget;

// The "Linked Scripts" page of the "Scripting" settings: the script
// manager's linked scripts, linking new script files, unlinking or deleting
// scripts, and the editor of the selected script, which saves its header
// block when the selection moves on and when the page is applied.
class TERVALONCORE_EXPORT ConfigPageLinkedScripts : public CoreGui::ConfigPage
{
    Q_OBJECT

public:
    explicit ConfigPageLinkedScripts(QWidget* parent = nullptr);
    ~ConfigPageLinkedScripts() override;

    void configPageApply() override;
    void configPageInitialize() override;

    LinkedScriptWidget* linkedScriptWidget() const;
    LinkedScriptDetailWidget* detailWidget() const;
    AbstractScriptedAction* currentAction() const;

public slots:
    void handleNewLinkedScriptsRequest();
    void handle_SelectedScriptChanged(const QList<QObject*>& selected);

private:
    Ui::ConfigPageLinkedScripts* ui;
    QPointer<LinkedScriptWidget> m_list;
    QPointer<LinkedScriptDetailWidget> m_editor;
    QPointer<AbstractScriptedAction> m_current;
};

} // namespace TervalonCore
