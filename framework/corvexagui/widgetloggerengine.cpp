#include "widgetloggerengine.h"

#include "searchboxwidget.h"

#include <corvexacore/outputlinesplitter.h>
#include <corvexacore/questions.h>
#include <corvexacore/safefilewriter.h>
#include <logging/abstractformattingengine.h>

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace CoreGui {
namespace {

// Keeps a long-running session's log window from growing without bound.
const int kMaximumLogBlocks = 20000;
// How long the log shows waiting lines before the event loop turns again.
const qint64 kPendingSliceMs = 5;
// How many lines, and how much text, it shows between two looks at the time:
// laying out a line costs about its length (a tool's line holds up to 8 KiB).
const qsizetype kLinesBetweenLooks = 256;
const qsizetype kCharsBetweenLooks = 64 * 1024;

} // namespace

LoggerWidget::LoggerWidget(int messageDisplays, QWidget* parent)
    : QWidget(parent)
    , m_text(new QPlainTextEdit(this))
    , m_toolBar(new QToolBar(this))
    , m_searchBox(new SearchBoxWidget(SearchBoxWidget::CaseSensitive | SearchBoxWidget::WholeWordsOnly,
                                      SearchBoxWidget::SearchOnly,
                                      SearchBoxWidget::NextButtons | SearchBoxWidget::PreviousButtons,
                                      this))
    , m_counters(new QLabel(this))
    , m_pendingTimer(new QTimer(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->addWidget(m_toolBar);
    top->addStretch();
    top->addWidget(m_counters);
    layout->addLayout(top);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_searchBox);

    m_text->setReadOnly(true);
    m_text->setMaximumBlockCount(kMaximumLogBlocks);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_searchBox->setPlainTextEditor(m_text);
    m_counters->setObjectName(QStringLiteral("lblCounters"));
    m_pendingTimer->setSingleShot(true);
    m_pendingTimer->setInterval(0);
    connect(m_pendingTimer, &QTimer::timeout, this, [this] { showPendingFor(kPendingSliceMs); });
    // A view that shows its newest line keeps showing it when its range
    // changes under it (a wide line brings the scroll bar at the bottom, a
    // hidden view is laid out again): Qt leaves the value where it was, a
    // line or more above the end, and the log would stop following. A user
    // reading further up is left where they are.
    QScrollBar* bar = m_text->verticalScrollBar();
    m_followMaximum = bar->maximum();
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (bar->value() >= m_followMaximum)
            bar->setValue(maximum);
        m_followMaximum = maximum;
    });
    // The search box looks through the view: it must hold everything.
    connect(m_searchBox, &SearchBoxWidget::btnFindNext_clicked, this, &LoggerWidget::showPending);
    connect(m_searchBox, &SearchBoxWidget::btnFindPrevious_clicked, this, &LoggerWidget::showPending);

    QAction* clearAction = m_toolBar->addAction(tr("Clear"));
    clearAction->setObjectName(QStringLiteral("actionClear"));
    connect(clearAction, &QAction::triggered, this, &LoggerWidget::clear);
    QAction* saveAction = m_toolBar->addAction(tr("Save"));
    saveAction->setObjectName(QStringLiteral("actionSave"));
    connect(saveAction, &QAction::triggered, this, [this] {
        const QString path = Core::Questions::getSaveFileName(this, tr("Save Log"), QString(),
                                                          tr("Log Files (*.log *.txt)"));
        QString error;
        if (!path.isEmpty() && !saveLog(path, &error))
            Core::Questions::warning(this, tr("Save Log"), error);
    });
    setMessageDisplays(messageDisplays);
}

LoggerWidget::~LoggerWidget() = default;

void LoggerWidget::setMessageDisplays(int messageDisplays)
{
    m_displays = messageDisplays;
    m_toolBar->setVisible(messageDisplays & WidgetLoggerEngine::DisplayToolBar);
    m_searchBox->setVisible(messageDisplays & WidgetLoggerEngine::DisplaySearchBox);
    updateCounters();
}

void LoggerWidget::appendMessage(const QString& formatted, bool richText, Logging::Logger::MessageType type)
{
    const bool isError = type == Logging::Logger::Error || type == Logging::Logger::Fatal;
    const bool isWarning = type == Logging::Logger::Warning;
    if (isError)
        ++m_errors;
    else if (isWarning)
        ++m_warnings;
    const auto wait = [this](const QString& text, bool rich) {
        // The view keeps only the newest lines; so do the waiting ones.
        if (m_pending.size() >= kMaximumLogBlocks)
            m_pending.removeFirst();
        m_pending.append({text, rich});
    };
    if (richText || formatted.size() <= kCharsBetweenLooks) {
        wait(formatted, richText);
    } else {
        // Laid out a piece a turn, each ending at a line end, its lines cut
        // at the bound.
        const QString bounded = Core::OutputLineSplitter::cutLongLines(formatted);
        qsizetype from = 0;
        while (from < bounded.size()) {
            qsizetype to = from + kCharsBetweenLooks;
            if (to >= bounded.size()) {
                to = bounded.size();
            } else {
                const qsizetype end = bounded.lastIndexOf(QLatin1Char('\n'), to);
                to = end > from ? end : bounded.indexOf(QLatin1Char('\n'), to);
                if (to < 0)
                    to = bounded.size();
            }
            wait(bounded.mid(from, to - from), false);
            from = to + 1;
        }
    }
    if (isVisible() && !m_pendingTimer->isActive())
        m_pendingTimer->start();
    // The counters say the same until an error or a warning arrives.
    if (isError || isWarning)
        updateCounters();
}

void LoggerWidget::showPending() const
{
    showPendingFor(-1);
}

// Lines that waited (a long operation's thousands of notes) are shown a few
// milliseconds' worth at a time (laying them out and scrolling to them costs
// several times that), the rest at the event loop's next turn, so that the
// window goes on answering meanwhile; a run of plain lines goes in as one
// text.
void LoggerWidget::showPendingFor(qint64 milliseconds) const
{
    m_pendingTimer->stop();
    if (m_pending.isEmpty())
        return;
    QScrollBar* bar = m_text->verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    QElapsedTimer took;
    took.start();
    qsizetype shown = 0;
    qsizetype chars = 0;
    {
        // One edit: the view lays out the new lines once.
        QTextCursor edit(m_text->document());
        edit.beginEditBlock();
        QStringList plain;
        auto flushPlain = [&] {
            if (!plain.isEmpty())
                m_text->appendPlainText(plain.join(QLatin1Char('\n')));
            plain.clear();
        };
        while (shown < m_pending.size()) {
            const PendingMessage& message = m_pending.at(shown++);
            if (message.richText) {
                flushPlain();
                m_text->appendHtml(message.text);
            } else {
                plain << message.text;
            }
            chars += message.text.size();
            if (milliseconds >= 0 && (shown % kLinesBetweenLooks == 0 || chars >= kCharsBetweenLooks)) {
                chars = 0;
                flushPlain();
                if (took.elapsed() >= milliseconds)
                    break;
            }
        }
        flushPlain();
        edit.endEditBlock();
    }
    m_pending.remove(0, shown);
    // Follow the log only while the user is not reading further up. The
    // cursor goes to the start of the newest line: left at the end of the
    // text, the first showing of the log would scroll it to the right end
    // of that line.
    if (atEnd) {
        QTextCursor cursor = m_text->textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::StartOfBlock);
        m_text->setTextCursor(cursor);
        bar->setValue(bar->maximum());
    }
    if (!m_pending.isEmpty())
        m_pendingTimer->start();
}

void LoggerWidget::showEvent(QShowEvent* event)
{
    // After the window has its size: the view scrolls to the newest lines.
    if (!m_pending.isEmpty())
        m_pendingTimer->start();
    QWidget::showEvent(event);
}

QPlainTextEdit* LoggerWidget::textEdit() const
{
    showPending();
    return m_text;
}

void LoggerWidget::clear()
{
    m_pending.clear();
    m_pendingTimer->stop();
    m_text->clear();
    m_errors = 0;
    m_warnings = 0;
    updateCounters();
}

QString LoggerWidget::plainText() const
{
    showPending();
    return m_text->toPlainText();
}

bool LoggerWidget::saveLog(const QString& path, QString* error) const
{
    return Core::SafeFileWriter::writeFile(path, plainText().toUtf8(), error);
}

void LoggerWidget::updateCounters()
{
    QStringList parts;
    if (m_displays & WidgetLoggerEngine::DisplayErrorCount)
        parts << tr("%n error(s)", nullptr, m_errors);
    if (m_displays & WidgetLoggerEngine::DisplayWarningCount)
        parts << tr("%n warning(s)", nullptr, m_warnings);
    m_counters->setText(parts.join(QStringLiteral(", ")));
    m_counters->setVisible(!parts.isEmpty());
}

WidgetLoggerEngine::WidgetLoggerEngine(int messageDisplays, QObject* parent)
    : Logging::AbstractLoggerEngine(parent)
    , m_widget(new LoggerWidget(messageDisplays))
    , m_displays(messageDisplays)
{
}

WidgetLoggerEngine::~WidgetLoggerEngine()
{
    // A window that a pane or a dock took over belongs to it now.
    if (m_widget && !m_widget->parent())
        delete m_widget;
}

bool WidgetLoggerEngine::initialize(QString* error)
{
    Q_UNUSED(error)
    setInitialized(true);
    return true;
}

void WidgetLoggerEngine::finalize()
{
    setInitialized(false);
}

QString WidgetLoggerEngine::description() const
{
    return tr("Log window");
}

void WidgetLoggerEngine::clearLog()
{
    if (m_widget)
        m_widget->clear();
}

void WidgetLoggerEngine::setWindowTitle(const QString& title)
{
    if (m_widget)
        m_widget->setWindowTitle(title);
}

void WidgetLoggerEngine::setMessageDisplays(int messageDisplays)
{
    m_displays = messageDisplays;
    if (m_widget)
        m_widget->setMessageDisplays(messageDisplays);
}

// A message's parts are cut before the formatting: a cut in the formatted
// text could fall inside its markup. In rich text, line ends inside a part
// do not end its line in the window.
QString WidgetLoggerEngine::formatted(Logging::Logger::MessageType type, const QList<QVariant>& parts) const
{
    const bool richText = formattingEngine() && formattingEngine()->name() == QLatin1String("Rich Text");
    QList<QVariant> bounded;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QVariant& part = parts.at(i);
        if (part.typeId() != QMetaType::QString
            || part.toString().size() <= Core::OutputLineSplitter::DefaultLineBound
                                             + Core::OutputLineSplitter::CutNoteRoom)
            continue;
        if (bounded.isEmpty())
            bounded = parts;
        bounded[i] = Core::OutputLineSplitter::cutLongLines(part.toString(), Core::OutputLineSplitter::DefaultLineBound,
                                                            richText);
    }
    return Logging::AbstractLoggerEngine::formatted(type, bounded.isEmpty() ? parts : bounded);
}

void WidgetLoggerEngine::writeMessage(const QString& formatted, Logging::Logger::MessageType type)
{
    if (!m_widget)
        return;
    const bool richText = formattingEngine() && formattingEngine()->name() == QLatin1String("Rich Text");
    m_widget->appendMessage(formatted, richText, type);
}

} // namespace CoreGui
