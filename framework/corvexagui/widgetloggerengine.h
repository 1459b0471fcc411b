#pragma once

#include "corvexa_global.h"

#include <logging/abstractloggerengine.h>

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QTimer;
class QToolBar;

namespace CoreGui {

class SearchBoxWidget;

// The window a WidgetLoggerEngine writes into: the log, and on request a
// tool bar (clear, save), a search box and counters of errors and warnings.
//
// Laying out a line of text costs far more than logging it, and most logs
// are not on screen while they grow (a build's log in the shell or behind
// another tab): messages wait until the window is shown, and while it is
// shown, those of one turn of the event loop are added together. A message
// of many lines waits in pieces of a bounded size, each laid out in a turn
// of its own.
class CORVEXA_EXPORT LoggerWidget : public QWidget
{
    Q_OBJECT

public:
    explicit LoggerWidget(int messageDisplays, QWidget* parent = nullptr);
    ~LoggerWidget() override;

    void setMessageDisplays(int messageDisplays);
    void appendMessage(const QString& formatted, bool richText, Logging::Logger::MessageType type);
    void clear();
    QString plainText() const;
    int errorCount() const { return m_errors; }
    int warningCount() const { return m_warnings; }
    // The view, holding every message logged so far.
    QPlainTextEdit* textEdit() const;
    QToolBar* toolBar() const { return m_toolBar; }
    SearchBoxWidget* searchBox() const { return m_searchBox; }
    // Writes the log as plain text.
    bool saveLog(const QString& path, QString* error = nullptr) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct PendingMessage
    {
        QString text;
        bool richText;
    };

    void updateCounters();
    // Adds the waiting messages to the view.
    void showPending() const;
    // At most about that long (ms; negative: all of them).
    void showPendingFor(qint64 milliseconds) const;


    QPlainTextEdit* m_text;
    QToolBar* m_toolBar;
    SearchBoxWidget* m_searchBox;
    QLabel* m_counters;
    QTimer* m_pendingTimer;
    mutable QList<PendingMessage> m_pending;
    int m_displays = 0;
    // The scroll bar's maximum the last time its range changed.
    int m_followMaximum = 0;
    int m_errors = 0;
    int m_warnings = 0;
};

// A logger engine that shows its messages in a log window (the session log,
// a task's log). The engine owns its window until someone else takes it.
class CORVEXA_EXPORT WidgetLoggerEngine : public Logging::AbstractLoggerEngine
{
    Q_OBJECT

public:
    enum MessageDisplaysFlag {
        NoMessageDisplays = 0,
        DisplayErrorCount = 1,
        DisplayWarningCount = 2,
        DisplayToolBar = 4,
        DisplaySearchBox = 8,
        DefaultDisplays = DisplayErrorCount | DisplayWarningCount | DisplayToolBar
    };

    explicit WidgetLoggerEngine(int messageDisplays = DefaultDisplays, QObject* parent = nullptr);
    ~WidgetLoggerEngine() override;

    bool initialize(QString* error = nullptr) override;
    void finalize() override;
    QString description() const override;
    void clearLog() override;

    // Null once the window is gone (closed with delete-on-close, or deleted
    // by the pane that showed it).
    QWidget* getWidget() const { return m_widget; }
    LoggerWidget* loggerWidget() const { return m_widget; }
    void setWindowTitle(const QString& title);
    void setMessageDisplays(int messageDisplays);
    int messageDisplays() const { return m_displays; }

protected:
    // A line of a message longer than a tool's output line may be is cut as
    // such a line is (Core::OutputLineSplitter), the cut said at its end.
    QString formatted(Logging::Logger::MessageType type, const QList<QVariant>& parts) const override;
    void writeMessage(const QString& formatted, Logging::Logger::MessageType type) override;

private:
    QPointer<LoggerWidget> m_widget;
    int m_displays;
};

} // namespace CoreGui
