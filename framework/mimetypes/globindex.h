#pragma once

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace MimeTypes {

// Glob patterns compiled once, so that finding every pattern a file name
// matches costs a few hash look-ups instead of a regular expression per
// pattern. Whole names ("Makefile") and star-suffixes ("*.vhd", "*~") go into
// hashes; only the few patterns with other wildcards keep a regular
// expression, compiled when the pattern is added.
class GlobIndex
{
public:
    // How patterns meet names.
    // System, as the system's mime database matches: a case-insensitive
    // pattern and the name are both lowered; any "*tail" is a suffix, and
    // its star stands for at least one character (".vhd" is no "*.vhd",
    // though "~" is a "*~").
    // Workbench, as our own types always matched: case-insensitive means
    // QString's folding compare; only "*.tail" is a suffix, and a name that
    // ends with the tail matches it.
    enum Style { System, Workbench };

    explicit GlobIndex(Style style);

    void clear();
    void add(const QString& pattern, bool caseSensitive, int id);

    QString fold(const QString& name) const;
    // Appends the ids of every pattern that matches the file name; folded is
    // fold(fileName), passed in so that callers fold a name once.
    void match(const QString& fileName, const QString& folded, QList<int>& ids) const;

    static bool hasWildcard(QStringView pattern);

private:
    // A character a pattern fixes at a place counted from the name's start
    // or end.
    struct Place
    {
        bool fromEnd;
        int offset;
        QChar c;
    };

    // A pattern with other wildcards. Its literal characters at fixed places
    // and its length rule out most names before the expression runs.
    struct Other
    {
        QRegularExpression expression;
        bool caseSensitive = false;
        int id = 0;
        // False when the checks cannot be trusted (an escape, an unclosed
        // class, a non-ASCII letter met case-insensitively): the expression
        // alone decides.
        bool checked = false;
        // Case-insensitive checks compare ASCII letters regardless of case
        // and are made only on ASCII names; others compare exactly.
        bool asciiCaseInsensitive = false;
        int minLength = 0;
        bool fixedLength = false;
        QList<Place> places;
        QStringList inside; // literal runs between stars
    };

    static void prepareChecks(Other& other, QStringView pattern);
    static bool passesChecks(const Other& other, QStringView subject, bool asciiSubject);

    void addTo(QHash<QStringView, QList<int>>& hash, const QString& key, int id);

    Style m_style;
    // Keys are views into m_keys, which only grows until clear().
    QStringList m_keys;
    QHash<QStringView, QList<int>> m_literals[2]; // [caseSensitive]
    // Tails that start with a dot are looked up at the dots of a name; the
    // few others by their lengths.
    QHash<QStringView, QList<int>> m_dotTails[2];
    QHash<QStringView, QList<int>> m_otherTails[2];
    QList<int> m_otherTailLengths[2]; // distinct, ascending
    QList<Other> m_others;
};

} // namespace MimeTypes
