#pragma once

#include "tervaloncore_global.h"

#include <interfaces/idesigntab.h>

#include <QList>
#include <QPointer>
#include <QWidget>

class QAction;

namespace CoreGui {
class ObserverWidget;
}

namespace TervalonCore {

class DesignItemInfoWidget;
class DesignProperty;
class DesignPropertiesTreeModel;
struct DesignPropertiesTabData;

// The "Parameters" tab of the design widget: the design's properties in a
// tree with values edited in place, an information panel for the selected
// property and the adding of new properties.
class TERVALONCORE_EXPORT DesignPropertiesTab : public QWidget, public Interfaces::IDesignTab
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignTab)

public:
    explicit DesignPropertiesTab(QWidget* parent = nullptr);
    ~DesignPropertiesTab() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QWidget* tabWidget() override { return this; }
    QString tabText() const override { return tr("Parameters"); }
    QString tabBefore() const override { return QString(); }
    void setDesign(Interfaces::IDesign* design, bool disable_proxy_models) override;
    Interfaces::IDesign* design() const override;
    void refreshForDesignState(bool busy, bool read_only) override;
    void setDesignWidgetName(const QString& name) override;

    CoreGui::ObserverWidget* propertiesView() const;
    DesignPropertiesTreeModel* propertiesModel() const;
    DesignItemInfoWidget* informationPanel() const;
    QAction* addPropertyAction() const;

private slots:
    void handle_AddDesignPropertyRequest();
    void selectPropertiesRequest(const QList<QPointer<TervalonCore::DesignProperty>>& design_properties);
    void handle_SelectedPropertiesChanged(const QList<QObject*>& selected_objects);
    void treeBuildingStarted(int task_id);
    void treeBuildingEnded();

private:
    QList<QAction*> deleteActions() const;

    DesignPropertiesTabData* d;
};

} // namespace TervalonCore
