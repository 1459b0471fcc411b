#include "shownblockshighlighter.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

namespace CoreGui {

namespace {

// The block states this highlighter gives: a line coloured, or left until
// it is shown. A new line has neither (-1).
constexpr int kColoured = 1;
constexpr int kWaiting = 2;
// Lines coloured above and below those shown, so that a short scroll finds
// them ready.
constexpr int kMargin = 100;

} // namespace

ShownBlocksHighlighter::ShownBlocksHighlighter(QTextDocument* document)
    : QSyntaxHighlighter(document)
{
    m_last = kMargin;
}

ShownBlocksHighlighter::~ShownBlocksHighlighter() = default;

bool ShownBlocksHighlighter::isColoured(const QTextBlock& block)
{
    return block.userState() == kColoured;
}

void ShownBlocksHighlighter::followView(QPlainTextEdit* view)
{
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (m_view && m_view->viewport())
        m_view->viewport()->removeEventFilter(this);
    m_view = view;
    if (!view)
        return;
    m_connections << connect(view, &QPlainTextEdit::updateRequest, this, &ShownBlocksHighlighter::colourSoon);
    m_connections << connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this,
                             &ShownBlocksHighlighter::colourSoon);
    view->viewport()->installEventFilter(this);
    colourSoon();
}

void ShownBlocksHighlighter::highlightBlock(const QString& text)
{
    if (m_view) {
        const int number = currentBlock().blockNumber();
        if (number < m_first || number > m_last) {
            setCurrentBlockState(kWaiting);
            return;
        }
    }
    highlightShownBlock(text);
    setCurrentBlockState(kColoured);
}

bool ShownBlocksHighlighter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
        colourSoon();
    return QSyntaxHighlighter::eventFilter(watched, event);
}

// Colouring changes the layout the view paints: it waits for the view's
// update to be over.
void ShownBlocksHighlighter::colourSoon()
{
    if (m_colourDue)
        return;
    m_colourDue = true;
    QTimer::singleShot(0, this, [this] {
        m_colourDue = false;
        colourShown();
    });
}

void ShownBlocksHighlighter::colourShown()
{
    QTextDocument* shown = document();
    if (!m_view || !shown || m_view->document() != shown)
        return;
    const int top = m_view->cursorForPosition(QPoint(0, 0)).blockNumber();
    const int bottom = m_view->cursorForPosition(QPoint(0, m_view->viewport()->height())).blockNumber();
    m_first = qMax(0, top - kMargin);
    m_last = bottom + kMargin;
    // One rehighlight colours the run of waiting lines that follows it.
    for (QTextBlock block = shown->findBlockByNumber(m_first); block.isValid() && block.blockNumber() <= m_last;
         block = block.next()) {
        if (!isColoured(block))
            rehighlightBlock(block);
    }
}

} // namespace CoreGui
