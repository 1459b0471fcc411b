#pragma once

#include "tervaloncore_global.h"

#include <QDialog>
#include <QList>

#include <memory>

class QAction;

namespace Ui {
class ExportDesignDialog;
}

namespace TervalonCore {

namespace Interfaces {
class IDesign;
}

struct ExportDesignDialogData;

// "Export Design": every export option that the design parsers offer for one
// design, grouped by the output category each parser names for it. Ok (or a
// double click on an option) runs the parser action behind the option; the
// dialog itself writes nothing. Its owner keeps one dialog and binds it to the
// design of each export with initialize().
class TERVALONCORE_EXPORT ExportDesignDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ExportDesignDialog(Interfaces::IDesign* design, QWidget* parent = nullptr);
    ~ExportDesignDialog() override;

    // Binds the dialog to the design (null keeps the bound one) and lists its
    // options afresh.
    void initialize(Interfaces::IDesign* design);

    QString currentParser() const;
    QString currentCategory() const;
    // The input-side action of the selected option's name, if a parser has one.
    QAction* findCurrentTriggerAction() const;

public slots:
    void accept() override;

private slots:
    void handleSelectedCategoryChanged(QList<QObject*> new_selection);
    void handleSelectedParserChanged(QList<QObject*> new_selection);

private:
    std::unique_ptr<Ui::ExportDesignDialog> m_ui;
    std::unique_ptr<ExportDesignDialogData> d;
};

} // namespace TervalonCore
