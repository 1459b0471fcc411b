#pragma once

#include "tervaloncore_global.h"

#include <corvexagui/observerwidget.h>

#include <QList>
#include <QPointer>

class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;

namespace TervalonCore {

namespace Interfaces {
class IDesign;
class IDesignViewExtensions;
} // namespace Interfaces

// The list of open designs in the Designs mode. Its selection makes the
// active designs (the design manager follows it), it adds designs through its
// "Add Design" button, offers the menus that view extensions contribute for
// open designs, and its delete-all closes every open design.
class TERVALONCORE_EXPORT DesignListWidget : public CoreGui::ObserverWidget
{
    Q_OBJECT

public:
    explicit DesignListWidget(DisplayMode display_mode = TreeView, QWidget* parent = nullptr,
                              Qt::WindowFlags flags = {});
    ~DesignListWidget() override;

    void initialize(bool hints_only = false) override;

    QPushButton* addDesignButton() const { return m_addDesignButton; }
    QToolBar* scriptedActionsToolBar() const { return m_scriptedActionsToolBar; }
    QList<QToolButton*> scriptedActionButtons() const;

public slots:
    void updateActiveDesign(TervalonCore::Interfaces::IDesign* design);
    void refreshOpenDesignsScriptedActions();
    void handleDesignStructureManagerInitializationCompleted();
    void selectionDeleteAll() override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void createAddDesignButton();
    bool anyOpenDesignBusy() const;
    void saveModifiedOpenDesigns();
    void closeAllOpenDesigns(bool save_changes);

    QPushButton* m_addDesignButton = nullptr;
    QToolBar* m_scriptedActionsToolBar = nullptr;
    QList<QPointer<QToolButton>> m_scriptedActionButtons;
    QList<Interfaces::IDesignViewExtensions*> m_viewExtensions;
};

} // namespace TervalonCore
