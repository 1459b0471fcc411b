#pragma once

#include "firmwarebase_global.h"

#include <corvexagui/shownblockshighlighter.h>

#include <QRegularExpression>
#include <QTextCharFormat>
#include <QVector>

namespace FirmwareBase {

// Colours the architecture parts of file names in a project script: every
// known architecture name, "rtl" and "sim", each in bold in its own colour
// from the local settings, matched without regard to case. The colours are
// read once; a user that wants new colours builds a new highlighter. In an
// editor it colours the lines shown, so that a large script loads at once.
class FIRMWAREBASE_EXPORT ArchitectureHighlighter : public CoreGui::ShownBlocksHighlighter
{
    Q_OBJECT

public:
    struct HighlightingRule
    {
        QRegularExpression pattern;
        QTextCharFormat format;
    };

    explicit ArchitectureHighlighter(QTextDocument* document = nullptr);
    ~ArchitectureHighlighter() override;

    QVector<HighlightingRule> rules() const { return m_rules; }

protected:
    void highlightShownBlock(const QString& text) override;

private:
    QVector<HighlightingRule> m_rules;
    QVector<QRegularExpression> m_matchers;
};

} // namespace FirmwareBase
