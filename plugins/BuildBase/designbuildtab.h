#pragma once

#include "buildbase_global.h"

#include <interfaces/idesigntab.h>
#include <interfaces/idesigntabprovider.h>

#include <QObject>
#include <QPointer>

namespace BuildBase {

class BuildManagementWidget;

// The "Builds" tab of the main design widget: the design's configurations
// in a build management widget.
class BUILDBASE_EXPORT DesignBuildTab : public QObject, public TervalonCore::Interfaces::IDesignTab
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignTab)

public:
    explicit DesignBuildTab(QObject* parent = nullptr);
    ~DesignBuildTab() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QWidget* tabWidget() override;
    QString tabText() const override;
    QString tabBefore() const override;
    void setDesign(TervalonCore::Interfaces::IDesign* design, bool force) override;
    TervalonCore::Interfaces::IDesign* design() const override;
    void refreshForDesignState(bool busy, bool read_only) override;
    void setDesignWidgetName(const QString& name) override;

    BuildManagementWidget* page() const;

private:
    void initializeManagementWidget();

    struct Data;
    Data* d;
};

// Gives every design the "Builds" tab.
class BUILDBASE_EXPORT BuildSystemDefaultDesignTabProvider : public QObject,
                                                             public TervalonCore::Interfaces::IDesignTabProvider
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignTabProvider)

public:
    explicit BuildSystemDefaultDesignTabProvider(QObject* parent = nullptr);

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QStringList providedDesignTabs(TervalonCore::DesignIdParameters parameters) const override;
    TervalonCore::Interfaces::IDesignTab* designTab(const QString& name) const override;
};

} // namespace BuildBase
