#pragma once

#include "tervaloncore_global.h"

#include <QDialog>

namespace Ui {
class DesignPropertiesWidget;
}

namespace TervalonCore {

struct DesignPropertiesWidgetData;

namespace Interfaces {
class IDesign;
}

// The properties of one design: identity, description, type, vendor and
// library, structure, working folder, version-control information and the
// design object's internal properties. Description, vendor and library are
// edited in place; the dialog follows the design's signals and disables
// itself when the design goes away.
class TERVALONCORE_EXPORT DesignPropertiesWidget : public QDialog
{
    Q_OBJECT

public:
    explicit DesignPropertiesWidget(Interfaces::IDesign* design = nullptr, QWidget* parent = nullptr);
    ~DesignPropertiesWidget() override;

    Interfaces::IDesign* design() const;
    void setDesign(Interfaces::IDesign* design);

public slots:
    void refresh();
    void refreshForDesignState();

private slots:
    void handle_designDeleted();
    void handle_designDescriptionChangedByUser();
    void on_btnAssignWorkingFolder_clicked();
    void on_btnChangeDatabase_clicked();
    void on_btnBrowseDesignFolder_clicked();
    void on_txtDesignVendor_editingFinished();
    void on_txtDesignLibrary_editingFinished();
    void on_btnViewInternalIpXactModel_clicked();

private:
    void showStructureVersion();

    Ui::DesignPropertiesWidget* ui;
    DesignPropertiesWidgetData* d;
};

} // namespace TervalonCore
