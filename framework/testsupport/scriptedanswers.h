#pragma once

#include <corvexacore/questions.h>

#include <QList>

namespace TestSupport {

// Answers the system's questions from a queue while it lives, and records
// every question asked (also notices and those answered by default), so that
// a test can drive a dialog-asking road headlessly and check what was asked.
// Notices (OK only) never take an answer from the queue. A question with no
// queued answer takes its default, as a headless run does.
class ScriptedAnswers : public Core::IQuestionScript
{
public:
    struct Record
    {
        Core::Question question;
        Core::Answer answer;
        Source source;
    };

    ScriptedAnswers();
    ~ScriptedAnswers() override;

    ScriptedAnswers& answerButton(QMessageBox::StandardButton button);
    ScriptedAnswers& answerCustomButton(int index);
    ScriptedAnswers& answerText(const QString& text); // file, folder, text or item
    ScriptedAnswers& answerFiles(const QStringList& paths);
    ScriptedAnswers& answerCancel();

    const QList<Record>& records() const { return m_records; }
    QStringList askedTitles() const;
    int pendingAnswers() const { return int(m_queue.size()); }

    bool answer(const Core::Question& question, Core::Answer* answer) override;
    void record(const Core::Question& question, const Core::Answer& answer, Source source) override;

private:
    QList<Core::Answer> m_queue;
    QList<Record> m_records;
    Core::IQuestionScript* m_previous = nullptr;
};

} // namespace TestSupport
