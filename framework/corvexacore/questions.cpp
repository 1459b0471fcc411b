/*
 * Gives each question one answer, from a dialog, a script or a default, so that callers need not
 * know whether anyone is there to reply. The convenience functions build a Question and hand it to
 * ask(), which tries its sources in a fixed order and stops at the first that answers. Real
 * dialogs open in show() and showMessageBox(); defaults come from Answer::defaultFor(). The
 * execution style and the script are shared by all callers, so they are set before the questions
 * that depend on them.
 */
#include "questions.h"

#include "logging/logger.h"
#include "longoperation.h"

#include <QApplication>
#include <QAtomicInt>
#include <QFileDialog>
#include <QInputDialog>
#include <QPushButton>

namespace Core {

namespace {
QAtomicInt currentStyle = Questions::GraphicalExecution;
// Not owned: nothing here deletes it. The object has to outlive its registration, as ask() may use
// it twice for one question.
IQuestionScript* currentScript = nullptr;

// Names for the log text only. NoButton, like any button not listed, becomes "no answer".
QString buttonName(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok: return QStringLiteral("OK");
    case QMessageBox::Yes: return QStringLiteral("Yes");
    case QMessageBox::YesToAll: return QStringLiteral("Yes to All");
    case QMessageBox::No: return QStringLiteral("No");
    case QMessageBox::NoToAll: return QStringLiteral("No to All");
    case QMessageBox::Cancel: return QStringLiteral("Cancel");
    case QMessageBox::Save: return QStringLiteral("Save");
    case QMessageBox::Discard: return QStringLiteral("Discard");
    case QMessageBox::Abort: return QStringLiteral("Abort");
    case QMessageBox::Retry: return QStringLiteral("Retry");
    case QMessageBox::Ignore: return QStringLiteral("Ignore");
    case QMessageBox::Close: return QStringLiteral("Close");
    case QMessageBox::Apply: return QStringLiteral("Apply");
    default: return QStringLiteral("no answer");
    }
}
} // namespace

IQuestionScript::~IQuestionScript() = default;

bool Question::isNotice() const
{
    // No buttons counts like OK alone, since QMessageBox then adds an OK itself. OK with Cancel is
    // a decision and so is no notice, and neither is a single custom button.
    return kind == Message && customButtons.isEmpty()
           && (buttons == QMessageBox::Ok || buttons == QMessageBox::NoButton);
}

// Chooses the answer when nobody decides: a custom default first, then the standard default
// button, then the least committal button on offer.
Answer Answer::defaultFor(const Question& question)
{
    Answer answer;
    if (question.kind != Question::Message)
        return answer; // a cancelled dialog
    answer.accepted = true;
    // An index outside the list, such as 2 with two labels, is ignored and the standard buttons
    // decide.
    if (question.defaultCustomButton >= 0 && question.defaultCustomButton < question.customButtons.size()) {
        answer.customButton = question.defaultCustomButton;
        return answer;
    }
    // Without a default button, Yes|No|Cancel gives Cancel and Yes|No gives No. Save|Discard
    // matches no branch, so the button keeps its initial value although the answer counts as
    // accepted.
    if (question.defaultButton != QMessageBox::NoButton) {
        answer.button = question.defaultButton;
    } else if (question.buttons.testFlag(QMessageBox::Cancel)) {
        answer.button = QMessageBox::Cancel;
    } else if (question.buttons.testFlag(QMessageBox::No)) {
        answer.button = QMessageBox::No;
    } else if (question.buttons.testFlag(QMessageBox::Ok) || question.buttons == QMessageBox::NoButton) {
        answer.button = QMessageBox::Ok;
    }
    return answer;
}

void Questions::setExecutionStyle(ExecutionStyle style)
{
    // Relaxed order is enough for the value alone; it does not make other data written before it
    // visible to the reading thread.
    currentStyle.storeRelaxed(style);
}

Questions::ExecutionStyle Questions::executionStyle()
{
    return ExecutionStyle(currentStyle.loadRelaxed());
}

bool Questions::isHeadless()
{
    // Widgets need a QApplication. The cast is also null when no application object exists yet, so
    // this test comes before the platform is asked for its name.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

void Questions::setScript(IQuestionScript* script)
{
    currentScript = script;
}

IQuestionScript* Questions::script()
{
    return currentScript;
}

// The order of the branches is the rule: on the command line the script is not asked, and it can
// answer before the headless test, so scripted runs work without a display. A script that returns
// false passes the question on, and whatever it wrote into the answer is overwritten by the next
// branch.
Answer Questions::ask(const Question& question)
{
    Answer answer;
    IQuestionScript::Source source;
    if (isCommandLine()) {
        answer = Answer::defaultFor(question);
        source = IQuestionScript::CommandLineDefault;
    } else if (currentScript && currentScript->answer(question, &answer)) {
        source = IQuestionScript::Scripted;
    } else if (isHeadless()) {
        answer = Answer::defaultFor(question);
        source = IQuestionScript::HeadlessDefault;
    } else {
        answer = show(question);
        source = IQuestionScript::Shown;
    }
    // Defaults are logged because nobody saw the question; a shown or scripted one is not logged
    // here.
    if (source != IQuestionScript::Shown && source != IQuestionScript::Scripted)
        logQuestion(question, answer);
    // The script records each question, also those it did not answer, with the source that did.
    if (currentScript)
        currentScript->record(question, answer, source);
    return answer;
}

void Questions::logQuestion(const Question& question, const Answer& answer)
{
    using Logging::Logger;
    Logger::MessageType type = Logger::Info;
    if (question.icon == QMessageBox::Warning)
        type = Logger::Warning;
    else if (question.icon == QMessageBox::Critical)
        type = Logger::Error;
    // Title "Delete", text "Remove the run?" and buttons Yes|No without a default log as "Delete:
    // Remove the run? [no one to ask: No]".
    QString text = question.title.isEmpty() ? question.text : question.title + QStringLiteral(": ") + question.text;
    if (!question.informativeText.isEmpty())
        text += QLatin1Char(' ') + question.informativeText;
    if (!question.isNotice()) {
        // The index is used unchecked below: the answer has to come from defaultFor() for this
        // same question, which keeps it within customButtons.
        QString taken;
        if (question.kind != Question::Message)
            taken = QStringLiteral("cancelled");
        else if (answer.customButton >= 0)
            taken = question.customButtons.at(answer.customButton);
        else
            taken = buttonName(answer.button);
        text += QStringLiteral(" [no one to ask: %1]").arg(taken);
    }
    Logger::instance()->logMessage(QString(), type, text);
}

Answer Questions::show(const Question& question)
{
    // Asked during a long operation, the question alone takes what the
    // operation holds back.
    const LongOperation::Question asking;
    Answer answer;
    switch (question.kind) {
    case Question::Message:
        return showMessageBox(question);
    case Question::OpenFile:
        // The static file dialogs return an empty result on cancel, so emptiness is what tells
        // whether the user accepted.
        answer.text = QFileDialog::getOpenFileName(question.parent, question.title, question.directory,
                                                   question.filter);
        answer.accepted = !answer.text.isEmpty();
        break;
    case Question::OpenFiles:
        answer.texts = QFileDialog::getOpenFileNames(question.parent, question.title,
                                                     question.directory, question.filter);
        answer.accepted = !answer.texts.isEmpty();
        break;
    case Question::SaveFile:
        answer.text = QFileDialog::getSaveFileName(question.parent, question.title, question.directory,
                                                   question.filter);
        answer.accepted = !answer.text.isEmpty();
        break;
    case Question::ExistingFolder:
        answer.text = QFileDialog::getExistingDirectory(question.parent, question.title,
                                                        question.directory);
        answer.accepted = !answer.text.isEmpty();
        break;
    case Question::TextInput:
        // Here an empty text can be a real answer, so the dialog's own flag decides, not the text.
        answer.text = QInputDialog::getText(question.parent, question.title, question.text,
                                            question.echoMode, question.defaultText, &answer.accepted);
        break;
    case Question::ItemChoice:
        answer.text = QInputDialog::getItem(question.parent, question.title, question.text,
                                            question.items, question.currentItem,
                                            question.editableItems, &answer.accepted);
        break;
    }
    return answer;
}

Answer Questions::showMessageBox(const Question& question)
{
    // When reached through show(), this guard nests inside the one there and is released first.
    const LongOperation::Question asking;
    QMessageBox box(question.icon, question.title, question.text, question.buttons, question.parent);
    box.setInformativeText(question.informativeText);
    box.setDetailedText(question.detailedText);
    // Kept in the order of customButtons, so that a position in this list is the index reported in
    // the answer.
    QList<QPushButton*> custom;
    for (const QString& label : question.customButtons)
        custom.append(box.addButton(label, QMessageBox::ActionRole));
    if (question.defaultCustomButton >= 0 && question.defaultCustomButton < custom.size()) {
        box.setDefaultButton(custom.at(question.defaultCustomButton));
        // Escape answers what needs no decision; a box of its own buttons
        // alone has no button that Qt would take for it.
        if (question.buttons == QMessageBox::NoButton)
            box.setEscapeButton(custom.at(question.defaultCustomButton));
    } else if (question.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(question.defaultButton);
    box.exec();
    Answer answer;
    answer.accepted = true;
    // A standard button, or no clicked button at all, is not in the list and gives -1.
    const int index = custom.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
    if (index >= 0)
        answer.customButton = index;
    else
        answer.button = box.standardButton(box.clickedButton());
    if (answer.customButton < 0 && answer.button == QMessageBox::NoButton)
        answer = Answer::defaultFor(question); // closed with Escape
    return answer;
}

// Leaves the kind and the buttons at Question's initial values; question() sets its buttons
// afterwards.
static Question notice(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                       const QString& text, const QString& informativeText)
{
    Question q;
    q.icon = icon;
    q.parent = parent;
    q.title = title;
    q.text = text;
    q.informativeText = informativeText;
    return q;
}

void Questions::information(QWidget* parent, const QString& title, const QString& text,
                            const QString& informativeText)
{
    ask(notice(QMessageBox::Information, parent, title, text, informativeText));
}

void Questions::warning(QWidget* parent, const QString& title, const QString& text,
                        const QString& informativeText)
{
    ask(notice(QMessageBox::Warning, parent, title, text, informativeText));
}

void Questions::critical(QWidget* parent, const QString& title, const QString& text,
                         const QString& informativeText)
{
    ask(notice(QMessageBox::Critical, parent, title, text, informativeText));
}

// With no one to ask, defaultButton is what gets returned, so pass the answer that may take effect
// unattended.
QMessageBox::StandardButton Questions::question(QWidget* parent, const QString& title,
                                                const QString& text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton,
                                                const QString& informativeText)
{
    Question q = notice(QMessageBox::Question, parent, title, text, informativeText);
    q.buttons = buttons;
    q.defaultButton = defaultButton;
    return ask(q).button;
}

// The kind alone keeps these from being notices. show() does not read the buttons for them.
static Question dialog(Question::Kind kind, QWidget* parent, const QString& caption,
                       const QString& dir, const QString& filter)
{
    Question q;
    q.kind = kind;
    q.parent = parent;
    q.title = caption;
    q.text = caption;
    q.directory = dir;
    q.filter = filter;
    q.buttons = QMessageBox::Ok | QMessageBox::Cancel;
    return q;
}

// Empty means cancelled. The accepted flag is not looked at, so a script that cancels has to leave
// the text empty.
QString Questions::getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                   const QString& filter)
{
    return ask(dialog(Question::OpenFile, parent, caption, dir, filter)).text;
}

// A cancelled dialog gives an empty list.
QStringList Questions::getOpenFileNames(QWidget* parent, const QString& caption,
                                        const QString& dir, const QString& filter)
{
    return ask(dialog(Question::OpenFiles, parent, caption, dir, filter)).texts;
}

QString Questions::getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                   const QString& filter)
{
    return ask(dialog(Question::SaveFile, parent, caption, dir, filter)).text;
}

QString Questions::getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    return ask(dialog(Question::ExistingFolder, parent, caption, dir, QString())).text;
}

// ok tells an accepted empty text from a cancelled one. With no one to ask, the question counts as
// cancelled and the initial text is not returned.
QString Questions::getText(QWidget* parent, const QString& title, const QString& label,
                           const QString& text, bool* ok, QLineEdit::EchoMode mode)
{
    Question q = dialog(Question::TextInput, parent, title, QString(), QString());
    // Set after dialog(), which put the title here too.
    q.text = label;
    q.defaultText = text;
    q.echoMode = mode;
    const Answer answer = ask(q);
    if (ok)
        *ok = answer.accepted;
    return answer.accepted ? answer.text : QString();
}

// When editable is true, the result may be a text that is not among the items. Cancelling gives an
// empty string, not the current item.
QString Questions::getItem(QWidget* parent, const QString& title, const QString& label,
                           const QStringList& items, int current, bool editable, bool* ok)
{
    Question q = dialog(Question::ItemChoice, parent, title, QString(), QString());
    q.text = label;
    q.items = items;
    q.currentItem = current;
    q.editableItems = editable;
    const Answer answer = ask(q);
    if (ok)
        *ok = answer.accepted;
    return answer.accepted ? answer.text : QString();
}

} // namespace Core
