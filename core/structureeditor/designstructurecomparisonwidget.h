#pragma once

#include "tervaloncore_global.h"

#include <QDialog>

namespace Ui {
class DesignStructureComparisonWidget;
}

namespace TervalonCore {

class DesignStructure;
struct DesignStructureComparisonWidgetData;

// Lets the user pick a baseline and a second registered design structure and
// shows what differs between them as rich text.
class TERVALONCORE_EXPORT DesignStructureComparisonWidget : public QDialog
{
    Q_OBJECT

public:
    // A given structure becomes the only, fixed choice on its side.
    explicit DesignStructureComparisonWidget(DesignStructure* baseline = nullptr,
                                             DesignStructure* comparison = nullptr,
                                             QWidget* parent = nullptr);
    ~DesignStructureComparisonWidget() override;

public slots:
    void refreshDatabaseLists();
    void handle_btnCompare_clicked();

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_btnSwap_clicked();

private:
    Ui::DesignStructureComparisonWidget* ui;
    DesignStructureComparisonWidgetData* d;
};

} // namespace TervalonCore
