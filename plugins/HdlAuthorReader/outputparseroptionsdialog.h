#pragma once

#include <QDialog>

namespace Ui {
class OutputParserOptionsDialog;
}

// Asks where an HDL Author project file goes, for which HDL Author version,
// and what to open afterwards. The version and the two choices are kept in
// the local settings ("Plugins/HDL Author Reader").
class OutputParserOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit OutputParserOptionsDialog(QWidget* parent = nullptr);
    ~OutputParserOptionsDialog() override;

    QString destinationPath() const;
    void setDestinationPath(const QString& path);
    // Empty when the stored version is not offered.
    QString version() const;
    bool checkOpenOutputPath() const;
    bool checkOpenOutputFile() const;

public slots:
    void accept() override;
    void open_destinationFileDialog();
    void handle_destinationFileChanged(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    static QString settingsGroup() { return QStringLiteral("Plugins/HDL Author Reader/"); }

    Ui::OutputParserOptionsDialog* m_ui;
};
