#pragma once

#include <operations/cleaner.h>
#include <operations/designcleanparameters.h>
#include <structures/itemgrouping.h>
#include "tervaloncore_global.h"

#include <QDialog>
#include <QPointer>

namespace Ui {
class CleanerWidget;
}

namespace Marrowkit {
class DetailsWidget;
}

namespace TervalonCore {

class FileSelectionWidget;
class ItemGroupingDetailWidget;
namespace Interfaces {
class IDesign;
}

// The "Clean Design" dialog of one design: lists the design items that the
// default or a named item grouping selects and cleans the checked ones,
// from the design only or from disk too. It stays open after a clean.
class TERVALONCORE_EXPORT CleanerWidget : public QDialog
{
    Q_OBJECT

public:
    enum WidgetMode { ModeCleanDesign = 1 };

    explicit CleanerWidget(WidgetMode mode = ModeCleanDesign, QWidget* parent = nullptr);
    ~CleanerWidget() override;

    void setDesign(Interfaces::IDesign* design);
    // Null once the design's object is gone.
    Interfaces::IDesign* design() const;
    // listing: the parameters that list the matches; otherwise those that
    // clean the checked paths.
    DesignCleanParameters currentDesignCleanParameters(bool listing) const;
    // count -1 counts the matches first.
    void refreshSummaryText(int count = -1) const;

    ItemGroupingDetailWidget* itemGroupingEditor() const { return m_groupingEditor; }
    FileSelectionWidget* matchingItems() const { return m_matchingItems; }
    Marrowkit::DetailsWidget* detailsPanel() const { return m_details; }

private slots:
    void refresh();
    void on_btnClean_clicked();
    void on_btnClose_clicked();
    void on_cmbItemGroupingSelection_currentIndexChanged(int index);
    void on_radioScanWorkingFolder_toggled(bool checked);
    void on_radioScanDesignReferences_toggled(bool checked);
    void on_groupBoxDesignExcludeList_toggled(bool checked);
    void on_chkIncludeGeneratedFolders_toggled(bool checked);
    void on_btnRefresh_clicked();

private:
    void selectGrouping(const QString& name);
    int countMatches() const;

    Ui::CleanerWidget* m_ui;
    Marrowkit::DetailsWidget* m_details = nullptr;
    Interfaces::IDesign* m_design = nullptr;
    QPointer<QObject> m_designObject;
    mutable Cleaner m_cleaner;
    ItemGroupingDetailWidget* m_groupingEditor = nullptr;
    FileSelectionWidget* m_matchingItems = nullptr;
    WidgetMode m_mode;
    bool m_populating = true;
    // Edits of the default survive a visit to a named grouping.
    ItemGrouping m_defaultGrouping;
    QString m_currentGroupingName;
};

} // namespace TervalonCore
