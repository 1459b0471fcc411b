#include "scriptedanswers.h"

namespace TestSupport {

ScriptedAnswers::ScriptedAnswers()
    : m_previous(Core::Questions::script())
{
    Core::Questions::setScript(this);
}

ScriptedAnswers::~ScriptedAnswers()
{
    Core::Questions::setScript(m_previous);
}

ScriptedAnswers& ScriptedAnswers::answerButton(QMessageBox::StandardButton button)
{
    Core::Answer a;
    a.button = button;
    a.accepted = true;
    m_queue.append(a);
    return *this;
}

ScriptedAnswers& ScriptedAnswers::answerCustomButton(int index)
{
    Core::Answer a;
    a.customButton = index;
    a.accepted = true;
    m_queue.append(a);
    return *this;
}

ScriptedAnswers& ScriptedAnswers::answerText(const QString& text)
{
    Core::Answer a;
    a.text = text;
    a.texts = QStringList{text};
    a.accepted = true;
    m_queue.append(a);
    return *this;
}

ScriptedAnswers& ScriptedAnswers::answerFiles(const QStringList& paths)
{
    Core::Answer a;
    a.texts = paths;
    a.text = paths.value(0);
    a.accepted = !paths.isEmpty();
    m_queue.append(a);
    return *this;
}

ScriptedAnswers& ScriptedAnswers::answerCancel()
{
    Core::Answer a;
    a.button = QMessageBox::Cancel;
    a.accepted = false;
    m_queue.append(a);
    return *this;
}

QStringList ScriptedAnswers::askedTitles() const
{
    QStringList titles;
    for (const Record& r : m_records)
        titles.append(r.question.title);
    return titles;
}

bool ScriptedAnswers::answer(const Core::Question& question, Core::Answer* answer)
{
    if (question.isNotice() || m_queue.isEmpty())
        return false;
    *answer = m_queue.takeFirst();
    if (!answer->accepted && question.kind == Core::Question::Message) {
        // A cancel to a box without Cancel is its default answer.
        if (!question.buttons.testFlag(QMessageBox::Cancel))
            *answer = Core::Answer::defaultFor(question);
    }
    return true;
}

void ScriptedAnswers::record(const Core::Question& question, const Core::Answer& answer,
                             Source source)
{
    m_records.append({question, answer, source});
}

} // namespace TestSupport
