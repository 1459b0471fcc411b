#pragma once

#include "tervaloncore_global.h"

#include <QDialog>

namespace Ui {
class DesignValidationWidget;
}

namespace TervalonCore {

struct DesignValidationWidgetData;

namespace Interfaces {
class IDesign;
}

// Validates one design and reports the result: whether its working folder
// exists, and which of its files and folders are missing on disk. "Refresh"
// validates again; closing the dialog deletes it.
class TERVALONCORE_EXPORT DesignValidationWidget : public QDialog
{
    Q_OBJECT

public:
    explicit DesignValidationWidget(Interfaces::IDesign* design, QWidget* parent = nullptr);
    ~DesignValidationWidget() override;

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void validate();
    void on_btnHelp_clicked();

private:
    Ui::DesignValidationWidget* ui;
    DesignValidationWidgetData* d;
};

} // namespace TervalonCore
