#pragma once

#include <operations/designsyncparameters.h>
#include "tervaloncore_global.h"

#include <QDialog>

namespace Ui {
class SyncerWidget;
}

namespace TervalonCore {

namespace Interfaces {
class IDesign;
}
struct SyncerWidgetData;

// The "Sync Design" dialog of one design: lists the files under a folder that
// the design does not reference (green) and its references whose files are
// gone (red), and syncs the ticked ones through a short-lived syncer.
class TERVALONCORE_EXPORT SyncerWidget : public QDialog
{
    Q_OBJECT

public:
    explicit SyncerWidget(QWidget* parent = nullptr);
    ~SyncerWidget() override;

    // Takes the folder (the working folder when empty) and the depth of params
    // and refreshes; the dialog's evaluations are always case-sensitive.
    void setDesign(Interfaces::IDesign* design, DesignSyncParameters params);
    void setDoDeepSync(bool deep);
    // Null once the design is gone.
    Interfaces::IDesign* design() const;
    DesignSyncParameters currentDesignSyncParameters(bool include_checked_items) const;

private slots:
    void refresh();
    void on_btnSync_clicked();
    void on_btnClose_clicked();
    void on_btnRefresh_clicked();
    void on_chkPerformCaseSensitiveSync_clicked();
    void on_radioSyncShallow_toggled(bool checked);
    void on_radioSyncDeep_toggled(bool checked);

private:
    Ui::SyncerWidget* ui;
    SyncerWidgetData* d;
};

} // namespace TervalonCore
