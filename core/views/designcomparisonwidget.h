#pragma once

#include "tervaloncore_global.h"

#include <QDialog>

class Ui_DesignComparisonWidget;

namespace TervalonCore {

class DesignDiff;
namespace Interfaces {
class IDesign;
}

// The "Compare Designs" dialog: diffs a design against a baseline (both open
// designs chosen in the combos, or fixed by the caller), shows the report and
// opens a changed file beside its baseline in the external diff tool.
class TERVALONCORE_EXPORT DesignComparisonWidget : public QDialog
{
    Q_OBJECT

public:
    explicit DesignComparisonWidget(Interfaces::IDesign* baseline = nullptr, Interfaces::IDesign* compared = nullptr,
                                    QWidget* parent = nullptr);
    ~DesignComparisonWidget() override;

    void setDesign1Alias(const QString& alias);
    void setDesign2Alias(const QString& alias);
    // Compares first when nothing was compared yet.
    bool isIdentical();
    const DesignDiff* currentDiff() const;

public slots:
    void handle_btnCompare_clicked();
    void refreshDesignLists();
    void showFileDiffs();

private slots:
    void on_btnSwap_clicked();

private:
    struct Data;
    Ui_DesignComparisonWidget* ui;
    Data* d;
};

} // namespace TervalonCore
