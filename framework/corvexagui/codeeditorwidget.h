#pragma once

#include "corvexa_global.h"

#include <QBrush>
#include <QList>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>

class QPlainTextEdit;
class QSyntaxHighlighter;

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
    // it cannot be read, and the text stays as it was. A load stopped from
    // the long-operation window (where the work around it may stop) leaves
    // no text and no file: false, with the stop as the reason.
    bool loadFile(const QString& file_path, QString* error = nullptr);
    QString fileName() const { return m_fileName; }
    // Writes the text (UTF-8) to file_path, or to the loaded file when it is
    // empty; a failed write keeps the old file and says why. The text then
    // counts as unmodified and, with a new path, belongs to that file.
    bool saveFile(const QString& file_path = QString(), QString* error = nullptr);
    // Offers to save a text changed since it was loaded or saved: true when
    // it is saved, unchanged or the user discards it; false when the user
    // cancels or the save fails (the reason is shown).
    bool maybeSave();
    // Forgets the file and its text.
    void closeFile();
    bool isModified() const;
    void setModified(bool modified);

    // Gives every occurrence of the words (case-sensitive) the brush as
    // background, in place of earlier marks; the text is unchanged. A word
    // without a separator (a file name) is marked where it stands as a
    // whole part of a path or a word.
    void highlightWords(const QStringList& words, const QBrush& brush);
    void removeWordHighlighting();
    QStringList highlightedWords() const { return m_highlightedWords; }
    // The highlighter colours this editor's text from now on; the editor
    // takes it over (a previous one is deleted). Null removes it.
    void setSyntaxHighlighter(QSyntaxHighlighter* highlighter);
    QSyntaxHighlighter* syntaxHighlighter() const { return m_highlighter; }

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
    void applyExtraSelections();
    void followShownMarks();

    Ui::CodeEditorWidget* ui;
    SearchBoxWidget* m_searchBox = nullptr;
    int m_actionFlags;
    int m_displayFlags;
    QString m_fileName;
    // In the order of the text.
    QList<QTextEdit::ExtraSelection> m_wordSelections;
    // The first line shown when the marks were last set.
    int m_marksTop = 0;
    bool m_marksDue = false;
    QStringList m_highlightedWords;
    QSyntaxHighlighter* m_highlighter = nullptr;
};

} // namespace CoreGui
