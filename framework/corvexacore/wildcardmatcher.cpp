#include "wildcardmatcher.h"

#include <QHash>

#include <QStringList>

namespace Core {

WildcardMatcher::WildcardMatcher(const QString& pattern, SeparatorMode mode, Qt::CaseSensitivity cs)
    : m_pattern(pattern)
    , m_regex(toRegularExpression(pattern, mode, cs))
{
}

bool WildcardMatcher::matches(const QString& text) const
{
    return m_regex.isValid() && m_regex.match(text).hasMatch();
}

// Copies a bracket expression; returns the index after it, or -1 when the
// bracket is not closed (then "[" is taken literally).
static int convertBracket(const QString& pattern, int start, QString* out)
{
    int i = start + 1;
    QString cls = QStringLiteral("[");
    if (i < pattern.size() && (pattern.at(i) == QLatin1Char('!') || pattern.at(i) == QLatin1Char('^'))) {
        cls += QLatin1Char('^');
        ++i;
    }
    if (i < pattern.size() && pattern.at(i) == QLatin1Char(']')) {
        cls += QStringLiteral("\\]");
        ++i;
    }
    for (; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char(']')) {
            *out += cls + QLatin1Char(']');
            return i + 1;
        }
        if (c == QLatin1Char('\\') || c == QLatin1Char('[') || c == QLatin1Char('^'))
            cls += QLatin1Char('\\');
        cls += c;
    }
    return -1;
}

QRegularExpression WildcardMatcher::toRegularExpression(const QString& pattern, SeparatorMode mode,
                                                        Qt::CaseSensitivity cs)
{
    const QString any = mode == CrossSeparators ? QStringLiteral(".*") : QStringLiteral("[^/]*");
    const QString one = mode == CrossSeparators ? QStringLiteral(".") : QStringLiteral("[^/]");
    QString rx;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('*')) {
            rx += any;
            ++i;
        } else if (c == QLatin1Char('?')) {
            rx += one;
            ++i;
        } else if (c == QLatin1Char('[')) {
            const int next = convertBracket(pattern, i, &rx);
            if (next < 0) {
                rx += QStringLiteral("\\[");
                ++i;
            } else {
                i = next;
            }
        } else {
            rx += QRegularExpression::escape(QString(c));
            ++i;
        }
    }
    QRegularExpression::PatternOptions options = QRegularExpression::DotMatchesEverythingOption;
    if (cs == Qt::CaseInsensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(QRegularExpression::anchoredPattern(rx), options);
}

QString WildcardMatcher::literalPattern(const QString& text)
{
    QString pattern;
    pattern.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('['))
            pattern += QLatin1Char('[') + QString(c) + QLatin1Char(']');
        else if (c.isSpace())
            pattern += QLatin1Char('?');
        else
            pattern += c;
    }
    return pattern;
}

bool WildcardMatcher::matchesAny(const QString& text, const QString& patterns, SeparatorMode mode,
                                 Qt::CaseSensitivity cs)
{
    // Callers test many names against the same list of patterns (a
    // structure's ignore list): each list is compiled once per thread, into
    // one expression, not once per name.
    thread_local QHash<QString, WildcardPatternList> compiled;
    if (compiled.size() > 64)
        compiled.clear();
    const QString key = QString::number(int(mode)) + QString::number(int(cs)) + QLatin1Char(' ') + patterns;
    auto it = compiled.find(key);
    if (it == compiled.end())
        it = compiled.insert(key, WildcardPatternList(patterns, mode, cs));
    return it->matches(text);
}

WildcardPatternList::WildcardPatternList(const QString& patterns, WildcardMatcher::SeparatorMode mode,
                                         Qt::CaseSensitivity cs)
{
    QStringList alternatives;
    for (const QString& pattern : patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QRegularExpression one = WildcardMatcher::toRegularExpression(pattern, mode, cs);
        m_each.append(one);
        if (one.isValid())
            alternatives.append(one.pattern());
    }
    if (!m_each.isEmpty() && !alternatives.isEmpty()) {
        m_combined = QRegularExpression(alternatives.join(QLatin1Char('|')), m_each.first().patternOptions());
        m_useCombined = m_combined.isValid();
        if (m_useCombined)
            m_combined.optimize();
    }
}

bool WildcardPatternList::matches(const QString& text) const
{
    if (m_useCombined)
        return m_combined.match(text).hasMatch();
    for (const QRegularExpression& one : m_each) {
        if (one.isValid() && one.match(text).hasMatch())
            return true;
    }
    return false;
}

} // namespace Core
