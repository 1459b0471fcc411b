#pragma once

#include "tervaloncore_global.h"

#include <QDialog>

class Ui_DesignDuplicationWidget;

namespace Core {
class Task;
}

namespace TervalonCore {

struct DesignDuplicationWidgetData;
namespace Interfaces {
class IDesign;
}

// "Make Copy Of Design": copies an open design under a new name into a new
// folder of its structure's design repository, with the parts the user
// ticks and, when asked, a copy of its working folder; the copy joins the
// open designs and is saved there. Stays open for further copies.
class TERVALONCORE_EXPORT DesignDuplicationWidget : public QDialog
{
    Q_OBJECT

public:
    explicit DesignDuplicationWidget(Interfaces::IDesign* design, QWidget* parent = nullptr);
    ~DesignDuplicationWidget() override;

    // The task of this dialog's copies; null before the first.
    Core::Task* duplicationTask() const;

private slots:
    void on_cmbDesignNames_currentTextChanged(const QString& id);
    void on_btnDuplicate_clicked();
    void handle_checkItemChanged();
    void refreshTargetPath();

private:
    void chooseDesign(const QString& id);
    QString refusal(Interfaces::IDesign* source, const QString& name, const QString& target) const;
    void copyWorkingFolder(Interfaces::IDesign* source, Interfaces::IDesign* copy, const QString& target);
    void finish(bool success);

    Ui_DesignDuplicationWidget* ui;
    DesignDuplicationWidgetData* d;
};

} // namespace TervalonCore
