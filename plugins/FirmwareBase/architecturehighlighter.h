#pragma once

#include "firmwarebase_global.h"

#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QVector>

namespace FirmwareBase {

// Colours the architecture parts of file names in a project script: every
// known architecture name, "rtl" and "sim", each in bold in its own colour
// from the local settings, matched without regard to case. The colours are
// read once; a user that wants new colours builds a new highlighter.
class FIRMWAREBASE_EXPORT ArchitectureHighlighter : public QSyntaxHighlighter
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
    void highlightBlock(const QString& text) override;

private:
    QVector<HighlightingRule> m_rules;
};

} // namespace FirmwareBase
