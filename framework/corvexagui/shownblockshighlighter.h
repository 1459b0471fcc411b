#pragma once

#include "corvexa_global.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QSyntaxHighlighter>

class QTextBlock;

namespace CoreGui {

// A syntax highlighter that, once it follows a view, colours only the lines
// the view shows and a margin about them, and the others as they come into
// view: a script of a million lines loads without a pass over every line.
// Without a view (a document of its own, a preview) it colours every line.
// It keeps each line's block state for itself.
class CORVEXA_EXPORT ShownBlocksHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit ShownBlocksHighlighter(QTextDocument* document = nullptr);
    ~ShownBlocksHighlighter() override;

    // The view of this highlighter's document whose shown lines are
    // coloured; null colours every line again from the next change on.
    void followView(QPlainTextEdit* view);
    QPlainTextEdit* followedView() const { return m_view; }

    // Whether the line has its colours, or waits to be shown.
    static bool isColoured(const QTextBlock& block);

protected:
    // Colours one line as QSyntaxHighlighter::highlightBlock does.
    virtual void highlightShownBlock(const QString& text) = 0;

private:
    void highlightBlock(const QString& text) final;
    void colourSoon();
    void colourShown();
    bool eventFilter(QObject* watched, QEvent* event) override;

    QPointer<QPlainTextEdit> m_view;
    QList<QMetaObject::Connection> m_connections;
    int m_first = 0;
    int m_last = 0;
    bool m_colourDue = false;
};

} // namespace CoreGui
