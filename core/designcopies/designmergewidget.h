#pragma once

#include "tervaloncore_global.h"

#include <interfaces/designcloneconfiguration.h>

#include <QDialog>

class QAbstractButton;
class Ui_DesignMergeWidget;

namespace TervalonCore {

struct DesignMergeWidgetData;
namespace Interfaces {
class IDesign;
}

// Merges two designs into a new one: a design of design 1's type that
// starts as a copy of design 1 and takes over design 2 by a clone
// configuration (which kinds of items stay as in design 1, which are merged
// and which stay as in design 2, and by design node for the files). Shows
// both designs and a preview of the result, and hands the merged design to
// its caller on OK; it writes nothing to disk itself.
class TERVALONCORE_EXPORT DesignMergeWidget : public QDialog
{
    Q_OBJECT

public:
    explicit DesignMergeWidget(QWidget* parent = nullptr);
    ~DesignMergeWidget() override;

    void setDesigns(Interfaces::IDesign* design1, Interfaces::IDesign* design2);
    void setDesign1Alias(const QString& alias);
    void setDesign2Alias(const QString& alias);
    void setCloneConfiguration(DesignCloneConfiguration configuration);
    DesignCloneConfiguration currentCloneConfiguration() const;
    void setInitialized();

    Interfaces::IDesign* mergedDesign() const;
    bool mergeCompleted() const;
    void accept(bool release);
    void reject() override;
    void clearMergedDesignReferences();

    DesignItems getMergeItems() const;
    DesignItems getReplaceItems() const;
    DesignItems getUnmodifiedItems() const;

    void checkContents();
    bool produceMergedDesign();
    void clearViews(bool clear_design1, bool clear_design2);
    void updateDifferentDesignTypesMessage();
    void updateDifferentDatabaseTypesMessage();

    // Registers the merge that a working folder change onto another design's
    // folder asks for (shown for a manual merge, run directly otherwise).
    static void registerWorkingFolderMerge();

public slots:
    void handleFlagsChanged();

private slots:
    void on_btnShowDesign1_clicked();
    void on_btnShowDesign2_clicked();
    void on_btnPreview_clicked();
    void on_btnCompareDesigns_clicked();
    void on_buttonBox_clicked(QAbstractButton* button);

private:
    bool design1Set() const;
    bool design2Set() const;
    bool mergedSet() const;
    void removeLogTab();
    void deleteMergedDesign();
    void showDesign(bool first);
    void releaseShownDesigns();
    void updateNodeLists();
    void mergeLog(const QString& text);

    Ui_DesignMergeWidget* ui;
    DesignMergeWidgetData* d;
};

} // namespace TervalonCore
