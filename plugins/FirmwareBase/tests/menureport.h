#pragma once

// What a vendor import or export started from a menu tells the user when it
// did its work but left something out: one message box, whose informative
// text holds the notes of the answer one a line, each of them also in the
// session log, as the shell's answer names them.

#include <corvexagui/loggergui.h>
#include <corvexagui/widgetloggerengine.h>
#include <logging/logger.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/scriptedanswers.h>

#include <QTest>

namespace MenuReport {

// Checks the message among the questions asked (file dialogs aside) and the
// log; named are texts the notes must hold.
inline void verifyNotesSaid(const TestSupport::ScriptedAnswers& answers, const TestSupport::LogRecorder& log,
                            const QString& title, const QString& text, const QStringList& notes,
                            const QStringList& named = QStringList())
{
    QVERIFY(!notes.isEmpty());
    QList<Core::Question> messages;
    for (const TestSupport::ScriptedAnswers::Record& record : answers.records()) {
        if (record.question.kind == Core::Question::Message)
            messages << record.question;
    }
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().icon, QMessageBox::Information);
    QCOMPARE(messages.first().title, title);
    QCOMPARE(messages.first().text, text);
    const QString said = messages.first().informativeText;
    QCOMPARE(said.split(QLatin1Char('\n')), notes);
    for (const QString& name : named)
        QVERIFY2(said.contains(name), qPrintable(name + QStringLiteral(" not in:\n") + said));
    const QStringList logged = log.messages();
    for (const QString& note : notes)
        QVERIFY2(logged.contains(note), qPrintable(note));
}

// The workbench's Session Log, made as the program makes it: what it counts
// as errors is what the user sees counted. It goes with the object.
class SessionLog
{
public:
    SessionLog()
    {
        QString name = QStringLiteral("Session Log");
        CoreGui::LoggerGui::createLogWidget(&name, 13, QString(), true, 0x7E);
        m_engine = qobject_cast<CoreGui::WidgetLoggerEngine*>(Logging::Logger::instance()->loggerEngineReference(name));
    }
    ~SessionLog() { Logging::Logger::instance()->detachLoggerEngine(m_engine); }
    SessionLog(const SessionLog&) = delete;
    SessionLog& operator=(const SessionLog&) = delete;

    // -1 without the window.
    int errorCount() const
    {
        return m_engine && m_engine->loggerWidget() ? m_engine->loggerWidget()->errorCount() : -1;
    }

private:
    CoreGui::WidgetLoggerEngine* m_engine = nullptr;
};

} // namespace MenuReport
