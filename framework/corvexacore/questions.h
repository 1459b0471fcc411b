#pragma once

#include "corvexa_global.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>

class QWidget;

namespace Core {

// One question, message box or file dialog put to the user.
struct CORVEXA_EXPORT Question
{
    enum Kind { Message, OpenFile, OpenFiles, SaveFile, ExistingFolder, TextInput, ItemChoice };

    Kind kind = Message;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QString informativeText;
    QString detailedText;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // Extra buttons with their own texts; the answer names them by index.
    QStringList customButtons;
    int defaultCustomButton = -1;
    // File dialogs: the folder or file to start from and the name filter;
    // text input and item choice: the preset text and the items.
    QString directory;
    QString filter;
    QString defaultText;
    QStringList items;
    int currentItem = 0;
    bool editableItems = false;
    QLineEdit::EchoMode echoMode = QLineEdit::Normal;
    QWidget* parent = nullptr;

    // Only an OK button: nothing to decide.
    bool isNotice() const;
};

// What came back: a button (standard or custom), or text, files, an item.
struct CORVEXA_EXPORT Answer
{
    QMessageBox::StandardButton button = QMessageBox::NoButton;
    int customButton = -1;
    bool accepted = false; // dialogs: OK rather than Cancel
    QString text;
    QStringList texts;

    // The answer that needs no decision: the default button, or a cancelled
    // dialog (no file, no text).
    static Answer defaultFor(const Question& question);
};

// Where a test's scripted answers come from (see the test support library).
class CORVEXA_EXPORT IQuestionScript
{
public:
    enum Source { Scripted, CommandLineDefault, HeadlessDefault, Shown };
    virtual ~IQuestionScript();
    // Graphical style only: fills answer and returns true to answer in place
    // of the user; false lets the question take its normal road.
    virtual bool answer(const Question& question, Answer* answer) = 0;
    // Every question, in every style, with how it was answered.
    virtual void record(const Question& question, const Answer& answer, Source source) = 0;
};

// The one place where the system asks the user anything. In the graphical
// execution style it shows a modal dialog; in the command-line style it logs
// the question and takes the answer that needs no decision (the default
// button, a cancelled dialog). A run without a screen (offscreen or minimal
// platform, no widget application) never shows a dialog either: it logs and
// takes that default, so no headless run can block.
class CORVEXA_EXPORT Questions
{
public:
    enum ExecutionStyle { GraphicalExecution = 0, CommandLineExecution = 1 };

    static void setExecutionStyle(ExecutionStyle style);
    static ExecutionStyle executionStyle();
    static bool isCommandLine() { return executionStyle() == CommandLineExecution; }
    // True when dialogs cannot be shown (no screen or no widget application).
    static bool isHeadless();

    static void setScript(IQuestionScript* script);
    static IQuestionScript* script();

    static Answer ask(const Question& question);

    // Notices: logged as info, warning and error in the command-line style.
    static void information(QWidget* parent, const QString& title, const QString& text,
                            const QString& informativeText = QString());
    static void warning(QWidget* parent, const QString& title, const QString& text,
                        const QString& informativeText = QString());
    static void critical(QWidget* parent, const QString& title, const QString& text,
                         const QString& informativeText = QString());
    static QMessageBox::StandardButton question(
        QWidget* parent, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
        QMessageBox::StandardButton defaultButton = QMessageBox::No,
        const QString& informativeText = QString());

    // File dialogs return an empty path (or list) when cancelled.
    static QString getOpenFileName(QWidget* parent, const QString& caption,
                                   const QString& dir = QString(), const QString& filter = QString());
    static QStringList getOpenFileNames(QWidget* parent, const QString& caption,
                                        const QString& dir = QString(), const QString& filter = QString());
    static QString getSaveFileName(QWidget* parent, const QString& caption,
                                   const QString& dir = QString(), const QString& filter = QString());
    static QString getExistingDirectory(QWidget* parent, const QString& caption,
                                        const QString& dir = QString());
    static QString getText(QWidget* parent, const QString& title, const QString& label,
                           const QString& text = QString(), bool* ok = nullptr,
                           QLineEdit::EchoMode mode = QLineEdit::Normal);
    static QString getItem(QWidget* parent, const QString& title, const QString& label,
                           const QStringList& items, int current = 0, bool editable = false,
                           bool* ok = nullptr);

    // The question's message box, shown and answered now, as ask() shows it
    // to a user: closed with Escape, it answers what needs no decision.
    static Answer showMessageBox(const Question& question);

private:
    static Answer show(const Question& question);
    static void logQuestion(const Question& question, const Answer& answer);
};

} // namespace Core
