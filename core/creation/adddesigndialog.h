#pragma once

#include "tervaloncore_global.h"

#include <interfaces/designidparameters.h>

#include <QDialog>
#include <QList>

#include <memory>

class QAction;

namespace Ui {
class AddDesignDialog;
}

namespace TervalonCore {

struct AddDesignDialogData;

// "Create / Import Design": the user picks a design type, one of the design
// structures linked to it and an option that the design parsers offer for
// them (an empty design, one from a folder, an example, or the import of a
// file format). Ok runs the chosen parser's action with the type and
// structure written into the parser, and remembers the structure as the
// type's default. The design manager keeps one dialog for the process.
class TERVALONCORE_EXPORT AddDesignDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AddDesignDialog(QWidget* parent = nullptr);
    ~AddDesignDialog() override;

    // Reads the parsers and design types again; the other lists start empty.
    void initialize();

    QString currentDesignType() const;
    // The identifier of the selected structure.
    QString currentDatabase() const;
    QString currentParser() const;
    // Only the design type name and the structure identifier are set.
    DesignIdParameters currentDesignIdParameters() const;
    QAction* findCurrentTriggerAction() const;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void handleSelectedDesignTypeChanged(QList<QObject*> new_selection);
    void handleSelectedDatabaseChanged(QList<QObject*> new_selection);
    void handleSelectedParserChanged(QList<QObject*> new_selection);

private:
    void fillOptions();
    QString missingChoice() const;

    std::unique_ptr<Ui::AddDesignDialog> m_ui;
    std::unique_ptr<AddDesignDialogData> d;
};

} // namespace TervalonCore
