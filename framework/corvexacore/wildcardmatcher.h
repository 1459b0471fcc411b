#pragma once

#include "corvexa_global.h"

#include <QList>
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
    // A pattern that matches text itself: its wildcard characters are taken
    // literally, and each blank is given as "?" so that the pattern stays one
    // entry of a blank-separated list (it then also matches any other
    // character there).
    static QString literalPattern(const QString& text);
    // True when text matches one of the blank-separated patterns (compiled
    // once per list and thread; WildcardPatternList keeps one compiled list).
    static bool matchesAny(const QString& text, const QString& blankSeparatedPatterns,
                           SeparatorMode mode = CrossSeparators,
                           Qt::CaseSensitivity cs = Qt::CaseSensitive);

private:
    QString m_pattern;
    QRegularExpression m_regex;
};

// Blank-separated wildcard patterns compiled once, for callers that test
// many texts against one list: matches where any of the patterns does (a
// pattern whose expression is invalid never matches).
class CORVEXA_EXPORT WildcardPatternList
{
public:
    WildcardPatternList() = default;
    explicit WildcardPatternList(const QString& blankSeparatedPatterns,
                                 WildcardMatcher::SeparatorMode mode = WildcardMatcher::CrossSeparators,
                                 Qt::CaseSensitivity cs = Qt::CaseSensitive);

    bool matches(const QString& text) const;

private:
    // One expression for all patterns, or the patterns one by one where
    // that expression cannot be compiled.
    QRegularExpression m_combined;
    bool m_useCombined = false;
    QList<QRegularExpression> m_each;
};

} // namespace Core
