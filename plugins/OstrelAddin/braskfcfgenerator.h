#pragma once

#include <QMainWindow>
#include <QStringList>
#include <QVector>

namespace Ui {
class BraskFcfGenerator;
}

namespace Marrowkit {
class DetailsWidget;
}

namespace OstrelAddin {

class BraskFcfGeneratorFileInfo;

// The window in which an engineer wraps a Xilinx programming file (".bin")
// for one device of a Brask board into an FCF file and its text companion,
// or loads a text companion written earlier to see what it holds.
class BraskFcfGenerator : public QMainWindow
{
    Q_OBJECT

public:
    explicit BraskFcfGenerator(QWidget* parent = nullptr);
    ~BraskFcfGenerator() override;

    // Pre-filling from a design; a value not in its list changes nothing.
    void setModule(const QString& module);
    void setDevice(const QString& device);
    void setConfigNum(int number);
    void setVersion(int major, int minor);
    void setAuthor(const QString& author);
    void setCINumber(const QString& ci_number);
    void setDescription(const QString& description);
    void setBinFile(const QString& path);
    void setTxtFile(const QString& path);

    QString getModule() const;
    QString getDevice() const;
    int getConfigNum() const;

    // The stored function values, four per function: name, author,
    // description, CI number.
    QVector<QString> functionValues() const { return functions; }

    // Writes the FCF file and its text companion for the programming file at
    // path; true when both were written.
    bool saveTofile(const QString& path);
    // Checks the build details, then writes; true when both files were written.
    bool updateConfigData();

signals:
    void newFilesCreated(const QStringList& files);

public slots:
    void updateComboBoxFPGA();
    void openFileDialog();
    void generateButtonClick();
    void btnRemove_clicked();
    void modifyFunctionsCheckBoxClick();
    void DescriptionMemoExit();
    void uploadFunctionButtonClick();
    bool checkFunction();
    void fileOpenAccept();
    void displayConfigFileInfo(const QString& file);
    bool readConfigFile(const QString& filename);
    void addFunction();
    void displayFunctionInfo(int new_selection);
    void addNewFuction();
    void addNew();

private slots:
    void on_btnCancel_clicked();
    void on_btnItsMe_clicked();

private:
    void clearScreen();
    void clearFunctionFields();
    void functionsFieldSetEditable();
    void functionsFieldSetNotEditable();
    void setFunctionsFieldsEnabled(bool enabled);
    void displayBinFileSizeInfo(const QString& path);
    void showSizes(qint64 bin_size);
    void emptyFunctionList();
    void installPanel(QWidget* holder, QWidget* body, const QString& summary,
                      Marrowkit::DetailsWidget** panel);
    void failed();

    Ui::BraskFcfGenerator* ui;
    QVector<QString> functions;
    qint32 moduleCode = 0;
    qint32 deviceCode = 0;
    qint32 fcfSize = 0;
    qint32 fcfPages = 0;
    qint32 fcfBlocks = 0;
    qint32 binSize = 0;
    qint32 binPages = 0;
    qint32 binBlocks = 0;
    Marrowkit::DetailsWidget* functionsPanel = nullptr;
    Marrowkit::DetailsWidget* targetPanel = nullptr;
};

} // namespace OstrelAddin
