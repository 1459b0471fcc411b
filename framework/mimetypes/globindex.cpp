#include "globindex.h"

#include <algorithm>

namespace MimeTypes {

GlobIndex::GlobIndex(Style style)
    : m_style(style)
{
}

void GlobIndex::clear()
{
    for (int cs = 0; cs < 2; ++cs) {
        m_literals[cs].clear();
        m_dotTails[cs].clear();
        m_otherTails[cs].clear();
        m_otherTailLengths[cs].clear();
    }
    m_keys.clear();
    m_others.clear();
}

bool GlobIndex::hasWildcard(QStringView pattern)
{
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('['))
            return true;
    }
    return false;
}

QString GlobIndex::fold(const QString& name) const
{
    return m_style == System ? name.toLower() : name.toCaseFolded();
}

void GlobIndex::addTo(QHash<QStringView, QList<int>>& hash, const QString& key, int id)
{
    m_keys.append(key);
    hash[QStringView(m_keys.last())].append(id);
}

void GlobIndex::add(const QString& pattern, bool caseSensitive, int id)
{
    const QString key = caseSensitive ? pattern : fold(pattern);
    if (!hasWildcard(pattern)) {
        addTo(m_literals[caseSensitive], key, id);
        return;
    }
    const bool suffix = m_style == System
        ? pattern.size() > 1 && pattern.startsWith(QLatin1Char('*'))
        : pattern.startsWith(QLatin1String("*."));
    if (suffix && !hasWildcard(QStringView(pattern).mid(1))) {
        const QString tail = key.mid(1);
        if (tail.startsWith(QLatin1Char('.'))) {
            addTo(m_dotTails[caseSensitive], tail, id);
            return;
        }
        addTo(m_otherTails[caseSensitive], tail, id);
        QList<int>& lengths = m_otherTailLengths[caseSensitive];
        const auto at = std::lower_bound(lengths.begin(), lengths.end(), int(tail.size()));
        if (at == lengths.end() || *at != tail.size())
            lengths.insert(at, int(tail.size()));
        return;
    }
    // The mime database matches a lowered name against the lowered pattern;
    // our own types keep a case-insensitive expression on the name as given.
    Other other;
    other.caseSensitive = caseSensitive;
    other.id = id;
    const bool lowered = m_style == System && !caseSensitive;
    other.expression = QRegularExpression(
        QRegularExpression::wildcardToRegularExpression(lowered ? key : pattern),
        caseSensitive || lowered ? QRegularExpression::NoPatternOption
                                 : QRegularExpression::CaseInsensitiveOption);
    if (m_style == Workbench && !caseSensitive) {
        other.asciiCaseInsensitive = true;
        prepareChecks(other, pattern);
    } else {
        prepareChecks(other, lowered ? QStringView(key) : QStringView(pattern));
    }
    m_others.append(other);
}

void GlobIndex::prepareChecks(Other& other, QStringView pattern)
{
    // Tokens: a literal character, or a null QChar for "?" and a class.
    QList<QList<QChar>> segments(1);
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('*')) {
            segments.append(QList<QChar>());
        } else if (c == QLatin1Char('?')) {
            segments.last().append(QChar());
        } else if (c == QLatin1Char('[')) {
            // "[]...]" and "[!]...]" read differently by different rules.
            const qsizetype close = pattern.indexOf(QLatin1Char(']'), i + 1);
            const qsizetype first = i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('!') ? i + 2 : i + 1;
            if (close < 0 || close <= first)
                return;
            segments.last().append(QChar());
            i = close;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char(']')
                   || (other.asciiCaseInsensitive && c.unicode() > 127)) {
            return;
        } else {
            segments.last().append(c);
        }
    }
    other.fixedLength = segments.size() == 1;
    for (const QList<QChar>& segment : std::as_const(segments))
        other.minLength += int(segment.size());
    for (int i = 0; i < segments.first().size(); ++i) {
        if (!segments.first().at(i).isNull())
            other.places.append({false, i, segments.first().at(i)});
    }
    if (segments.size() > 1) {
        const QList<QChar>& last = segments.last();
        for (int i = 0; i < last.size(); ++i) {
            if (!last.at(i).isNull())
                other.places.append({true, int(last.size()) - 1 - i, last.at(i)});
        }
        for (qsizetype s = 1; s + 1 < segments.size(); ++s) {
            QString run;
            for (const QChar c : segments.at(s) + QList<QChar>{QChar()}) {
                if (!c.isNull()) {
                    run.append(c);
                } else if (!run.isEmpty()) {
                    other.inside.append(run);
                    run.clear();
                }
            }
        }
    }
    other.checked = true;
}

bool GlobIndex::passesChecks(const Other& other, QStringView subject, bool asciiSubject)
{
    if (!other.checked || (other.asciiCaseInsensitive && !asciiSubject))
        return true;
    if (subject.size() < other.minLength || (other.fixedLength && subject.size() != other.minLength))
        return false;
    const Qt::CaseSensitivity cs = other.asciiCaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (const Place& place : other.places) {
        const QChar c = subject.at(place.fromEnd ? subject.size() - 1 - place.offset : place.offset);
        if (c != place.c && (cs == Qt::CaseSensitive || c.toLower() != place.c.toLower()))
            return false;
    }
    for (const QString& run : other.inside) {
        if (!subject.contains(run, cs))
            return false;
    }
    return true;
}

void GlobIndex::match(const QString& fileName, const QString& folded, QList<int>& ids) const
{
    const QStringView names[2] = {QStringView(folded), QStringView(fileName)};
    for (int cs = 0; cs < 2; ++cs) {
        const auto literal = m_literals[cs].constFind(names[cs]);
        if (literal != m_literals[cs].constEnd())
            ids.append(literal.value());
        // The system's suffix tree never takes a name's first character after
        // its last: only a one-character name can be a whole tail.
        const QStringView name = names[cs];
        const qsizetype longest = m_style == System && name.size() > 1 ? name.size() - 1 : name.size();
        if (!m_dotTails[cs].isEmpty()) {
            for (qsizetype at = name.size() - 1; at >= name.size() - longest; --at) {
                if (name.at(at) != QLatin1Char('.'))
                    continue;
                const auto tail = m_dotTails[cs].constFind(name.mid(at));
                if (tail != m_dotTails[cs].constEnd())
                    ids.append(tail.value());
            }
        }
        for (const int length : m_otherTailLengths[cs]) {
            if (length > longest)
                break;
            const auto tail = m_otherTails[cs].constFind(name.right(length));
            if (tail != m_otherTails[cs].constEnd())
                ids.append(tail.value());
        }
    }
    if (m_others.isEmpty())
        return;
    // The checks count UTF-16 units where an expression's "?" takes a whole
    // character: a name with characters beyond them goes to the expressions.
    bool ascii = true;
    bool single = true;
    for (const QString* name : {&fileName, &folded}) {
        for (const QChar c : *name) {
            ascii = ascii && c.unicode() < 128;
            single = single && !c.isSurrogate();
        }
    }
    const bool lowered = m_style == System;
    for (const Other& other : m_others) {
        const QString& subject = lowered && !other.caseSensitive ? folded : fileName;
        if ((!single || passesChecks(other, subject, ascii))
            && other.expression.match(subject).hasMatch())
            ids.append(other.id);
    }
}

} // namespace MimeTypes
