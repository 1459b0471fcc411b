#pragma once

#include "corvexa_global.h"

#include <QWidget>

class QPlainTextEdit;

namespace Ui {
class CodeEditorWidget;
}

namespace CoreGui {

class SearchBoxWidget;

// A plain-text view of code or generated text in a fixed-width font, with a
// find bar; for showing files and generated text, read-only or editable.
class CORVEXA_EXPORT CodeEditorWidget : public QWidget
{
    Q_OBJECT

public:
    // What the user may do.
    enum ActionFlag {
        NoActions = 0x00,
        ActionFind = 0x01,
        ActionEdit = 0x02, // typing into the text; without it the view is read-only
        ActionWordWrap = 0x04,
        AllActions = 0xFFFF
    };
    // How the text is shown.
    enum DisplayFlag {
        NoDisplayFlags = 0x00,
        DisplaySearchBox = 0x02,        // the find bar below the text
        DisplayFixedWidthFont = 0x04,
        DisplayCurrentLineHighlight = 0x08
    };

    explicit CodeEditorWidget(int action_flags = AllActions,
                              int display_flags = DisplaySearchBox | DisplayFixedWidthFont,
                              QWidget* parent = nullptr);
    ~CodeEditorWidget() override;

    int actionFlags() const { return m_actionFlags; }
    int displayFlags() const { return m_displayFlags; }

    // Replaces the text by the file's (UTF-8); false, with the reason, when
    // it cannot be read, and the text stays as it was.
    bool loadFile(const QString& file_path, QString* error = nullptr);
    QString fileName() const { return m_fileName; }

    QString toPlainText() const;
    void setPlainText(const QString& text);

    void setReadOnly(bool read_only);
    bool isReadOnly() const;
    void setWordWrap(bool wrap);

    QPlainTextEdit* codeEditor() const;
    // Null without DisplaySearchBox.
    SearchBoxWidget* searchBox() const { return m_searchBox; }

private:
    void highlightCurrentLine();

    Ui::CodeEditorWidget* ui;
    SearchBoxWidget* m_searchBox = nullptr;
    int m_actionFlags;
    int m_displayFlags;
    QString m_fileName;
};

} // namespace CoreGui
