#pragma once

#include "tclscripting_global.h"

#include <QColor>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextEdit>

namespace TclScripting {

// A command console: the document holds everything shown so far, and only the
// text after the last prompt (the edition zone) may be edited. Subclasses
// decide when a command is complete, interpret it and propose completions.
class TCLSCRIPTING_EXPORT QConsole : public QTextEdit
{
    Q_OBJECT
public:
    QConsole(QWidget* parent, const QString& welcomeText);

    void setPrompt(const QString& newPrompt, bool display = true);
    QString prompt() const { return m_prompt; }
    // What stands before each further line of a command not yet complete.
    QString continuationPrompt() const;
    // Runs one command; true when its result code is 0.
    bool execCommand(const QString& command, bool echo, bool showPrompt, QString* result = nullptr);
    // Writes the commands that succeeded, one a line; -1 with the reason when
    // the file cannot be written (the old file, if any, stays as it was).
    int saveScript(const QString& fileName, QString* error = nullptr);
    int loadScript(const QString& fileName);
    void reset(const QString& welcomeText);
    void clear();
    void setFont(const QFont& font);

    // The document holds at most this many lines and characters, as a
    // terminal keeps its last lines: beyond them the oldest go, and the
    // first line says how many went.
    static constexpr int MaxLines = 20000;
    static constexpr int MaxCharacters = 4 << 20;
    // How many lines the console left out from its start so far.
    qint64 linesLeftOut() const { return m_linesLeftOut; }

    QStringList history() const { return m_commandHistory; }
    QStringList recordedCommands() const { return m_recordedCommands; }
    int promptParagraph() const { return m_promptParagraph; }
    QColor commandColor() const { return m_commandColor; }
    QColor errorColor() const { return m_errorColor; }
    QColor outputColor() const { return m_outputColor; }
    QColor completionColor() const { return m_completionColor; }

    QString getCurrentCommand() const;
    void replaceCurrentCommand(const QString& text);
    bool isInEditionZone() const;
    bool isInEditionZone(int position) const;
    bool isSelectionInEditionZone() const;
    void setHome(bool select);
    static void correctPathName(QString& command);

public slots:
    void displayPrompt();
    void cut();
    void del();

signals:
    void commandExecuted(const QString& historyEntry);

protected:
    virtual bool isCommandComplete(const QString& command);
    virtual QString interpretCommand(const QString& command, int* resultCode);
    virtual QStringList suggestCommand(const QString& command, QString& prefix);
    // What interpretCommand of a subclass calls once a command was interpreted.
    void recordCommand(const QString& command, int resultCode);
    // A command the user entered (Return on a complete command), just before
    // it runs.
    virtual void commandEntered(const QString&) {}
    // Escape, or Ctrl+C with nothing selected, while the console waits for
    // a command (it is read-only then): what the command waits for is to end.
    virtual void stopCommand() {}
    // Leaves out the oldest lines while the document is beyond its bound.
    void keepWithinBound();
    // Where the part of a text that one showing lays in begins: at most a
    // quarter of what the console holds, from a line's start; 0 for all of it.
    static qsizetype startOfTheShownPart(const QString& text);

    // The prompt line the console waits at, with what the user typed after
    // it. Output that comes meanwhile (a timer's, a program's running in the
    // background) stands above it: the line is taken out while the output
    // is written and put back below it as it was, the cursor where it was.
    struct WaitingPrompt
    {
        bool taken = false;
        QString text;
        QTextCharFormat format; // the prompt's, in the console's font
        int cursor = -1;        // in the line, or -1 when the cursor was elsewhere
    };
    WaitingPrompt takeWaitingPrompt();
    void putBackWaitingPrompt(const WaitingPrompt& prompt);

    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

    void handleReturnKeyPress();
    void handleTabKeyPress();
    void handleUpKeyPress();
    void handleDownKeyPress();
    bool handleBackspaceKeyPress();

    QColor m_commandColor;
    QColor m_errorColor;
    QColor m_outputColor;
    QColor m_completionColor;

private:
    void writePrompt(const QString& prompt);
    void insertCommandText(const QString& text);
    bool handleSpecialKey(QKeyEvent* event);
    void keepKeyboardFocus();
    QTextCursor currentCommandCursor() const;
    static QString commonPrefix(const QStringList& candidates);

    int m_pressPosition = 0;
    int m_promptLength = 0;
    QString m_prompt;
    // The history entries are one line each, a line feed written as backslash-n;
    // what Up and Down recall is each command as it ran.
    QStringList m_commandHistory;
    QStringList m_recallHistory;
    QStringList m_recordedCommands;
    // The lines of the command typed so far, while it is not complete.
    QStringList m_continuedLines;
    int m_historyIndex = 0;
    int m_promptParagraph = 0;
    qint64 m_linesLeftOut = 0;
};

} // namespace TclScripting
