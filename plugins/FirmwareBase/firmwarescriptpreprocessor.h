#pragma once

#include "firmwarebase_global.h"

#include <QStringList>
#include <QWidget>

namespace CoreGui {
class CodeEditorWidget;
}

namespace FirmwareBase {

// Prepares a vendor tool's project script (HDL files, one per line) before
// it is imported: shows it with its architectures coloured, replaces one
// architecture's match string by the target device's, verifies that every
// file the edited script names exists, and saves the script back. The
// import dialogs of the vendor plug-ins embed it and read its options.
class FIRMWAREBASE_EXPORT FirmwareScriptPreprocessor : public QWidget
{
    Q_OBJECT

public:
    explicit FirmwareScriptPreprocessor(const QString& file_name, QWidget* parent = nullptr);
    // Stores the options.
    ~FirmwareScriptPreprocessor() override;

    // Loads another script; the next automatic replacement starts from "_SIM".
    // A script of a million lines takes seconds to load: where the work
    // around the load may stop, its window's Stop ends it with no script
    // shown, and the answer is false.
    bool refreshForFile(const QString& file_name);
    // The description of the input format under which a parser reads the
    // script when it is verified.
    void setFileDescription(const QString& description);

    void readSettings();
    void writeSettings();
    bool addAllAvailableArchitectures() const;
    bool addAllHdlAuthorHdsFolders() const;
    // The names the last verification found missing.
    QStringList invalidFiles() const;
    // The preview file that verification parses for a script.
    static QString previewFilePath(const QString& script_file);
    // The script a page shows whose preview file (or edited copy) path is,
    // which the windows and messages of its reading name in its place; path
    // itself for any other file.
    static QString shownFilePath(const QString& path);
    // The script the page shows (empty when none is loaded).
    QString inputFilePath() const;
    CoreGui::CodeEditorWidget* codeEditor() const;

public slots:
    void handle_btnVerify();
    void saveFile();
    void closeFile();

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void handleArchitectureChanged(const QString& architecture);

private:
    void showResult(const QString& icon, const QString& text);

    struct Data;
    Data* d;
};

} // namespace FirmwareBase
