#pragma once

#include "tervaloncore_global.h"

#include <interfaces/idesignsourceswidget.h>

#include <corvexacore/factoryitem.h>

#include <QPointer>
#include <QWidget>

namespace CoreGui {
class ObserverWidget;
class TreeNode;
} // namespace CoreGui

namespace Ui {
class SideWidgetDesignSources;
}

namespace TervalonCore {

namespace Interfaces {
class IDesign;
}

class DesignItemsTreeModel;

// The Editing mode's "Design Sources" side widget: the active design's
// editable source files, grouped by the structure nodes marked "Contains
// Editable Design Sources"; a double-click opens a file in the Editing mode.
class TERVALONCORE_EXPORT SideWidgetDesignSources : public QWidget, public Interfaces::IDesignSourcesWidget
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignSourcesWidget)

public:
    static Core::FactoryItem<QWidget, SideWidgetDesignSources> factory;

    explicit SideWidgetDesignSources(Interfaces::IDesign* design = nullptr, QWidget* parent = nullptr);
    ~SideWidgetDesignSources() override;

    Interfaces::IDesign* design() const override;
    void setDesign(Interfaces::IDesign* design) override;
    CoreGui::TreeNode* rootNode() const { return m_root; }
    CoreGui::ObserverWidget* observerWidget() const { return m_view; }

public slots:
    void selectSourceItem(const QString& file_path) override;
    void handleFileDoubleClick(QObject* object);

private slots:
    void refreshSourcesTree();

private:
    Ui::SideWidgetDesignSources* m_ui;
    Interfaces::IDesign* m_design = nullptr;
    QPointer<QObject> m_designObject;
    CoreGui::ObserverWidget* m_view;
    DesignItemsTreeModel* m_model;
    CoreGui::TreeNode* m_root;
};

} // namespace TervalonCore
