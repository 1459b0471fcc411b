/*
 * Keeps the colour hints and finds the first one that fits a message's type and text.
 */
#include "abstractformattingengine.h"

namespace Logging {

AbstractFormattingEngine::AbstractFormattingEngine(QObject* parent)
    : QObject(parent)
{
}

bool AbstractFormattingEngine::addCustomFormattingHint(const CustomFormattingHint& hint)
{
    if (!hint.isValid())
        return false;
    m_hints.append(hint);
    return true;
}

QString AbstractFormattingEngine::matchingHintColour(Logger::MessageType type,
                                                     const QString& text) const
{
    for (const CustomFormattingHint& hint : m_hints) {
        if (!(hint.messageTypes & type))
            continue;
        // Anchoring makes the pattern cover the whole text, so "error" matches "error" but not
        // "error 5". The options are passed on because a new expression would otherwise lose, say,
        // case insensitivity.
        const QRegularExpression whole(QRegularExpression::anchoredPattern(hint.pattern.pattern()),
                                       hint.pattern.patternOptions());
        if (whole.match(text).hasMatch())
            return hint.colour;
    }
    return QString();
}

} // namespace Logging
