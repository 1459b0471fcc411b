#pragma once

#include "corvexa_global.h"

#include <QRegularExpression>
#include <QString>

namespace Core {

// Matches whole texts against shell wildcards ("*", "?", "[abc]", "[!abc]").
// With CrossSeparators a "*" also spans "/" (so "*.svn" matches
// "/w/a/.svn"), which Qt's own wildcard conversion never does; with
// NameOnly "*" and "?" stop at "/".
class CORVEXA_EXPORT WildcardMatcher
{
public:
    enum SeparatorMode { CrossSeparators, NameOnly };

    WildcardMatcher() = default;
    explicit WildcardMatcher(const QString& pattern, SeparatorMode mode = CrossSeparators,
                             Qt::CaseSensitivity cs = Qt::CaseSensitive);

    bool isValid() const { return m_regex.isValid(); }
    QString pattern() const { return m_pattern; }
    bool matches(const QString& text) const;
    QRegularExpression regularExpression() const { return m_regex; }

    // The anchored expression for a wildcard pattern.
    static QRegularExpression toRegularExpression(const QString& pattern,
                                                  SeparatorMode mode = CrossSeparators,
                                                  Qt::CaseSensitivity cs = Qt::CaseSensitive);
    // True when text matches one of the blank-separated patterns.
    static bool matchesAny(const QString& text, const QString& blankSeparatedPatterns,
                           SeparatorMode mode = CrossSeparators,
                           Qt::CaseSensitivity cs = Qt::CaseSensitive);

private:
    QString m_pattern;
    QRegularExpression m_regex;
};

} // namespace Core
