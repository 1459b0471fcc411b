#pragma once

#include "xilinxaddin_global.h"

#include <QWidget>

namespace Ui {
class XilinxIseExamplesPage;
}

namespace Plugins {

// Browses the example projects of an ISE installation and turns the chosen
// one into a design: loadExample() unpacks its archive into the active
// design repository with 7za and imports the ISE project it holds. A folder
// of the repository that the archive would overwrite is never touched: the
// user is asked whether to import what is there instead (the command-line
// style refuses).
class XILINXADDIN_EXPORT XilinxIseExamplesPage : public QWidget
{
    Q_OBJECT

public:
    explicit XilinxIseExamplesPage(QWidget* parent = nullptr);
    ~XilinxIseExamplesPage() override;

    // Shows the examples folder of the environment chosen in the list.
    void refresh();

public slots:
    // True when an example was imported.
    bool loadExample();

private slots:
    void on_btnBrowseForExamples_clicked();
    void on_cmbEnvironments_currentIndexChanged();

private:
    enum Unpacking { Unpacked, UseExisting, UnpackRefused, UnpackFailed };
    void showFolder(const QString& folder);
    // unpacked gets the entries an unpacking put into the destination.
    Unpacking unpack(const QString& archive, const QString& destination, const QString& base,
                     QStringList* leftovers, QStringList* unpacked);

    struct Data;
    Ui::XilinxIseExamplesPage* m_ui;
    Data* d;
};

} // namespace Plugins
