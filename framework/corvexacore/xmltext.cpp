#include "xmltext.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QIODevice>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTextStream>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>
#include <type_traits>
#include <string>

namespace Core {

namespace {

QString xmlTextTr(const char* text)
{
    return QCoreApplication::translate("Core::XmlText", text);
}

void setWhere(int* line, int* column, qint64 l, qint64 c)
{
    if (line)
        *line = int(l);
    if (column)
        *column = int(c);
}

QString depthMessage()
{
    return xmlTextTr("The document nests elements deeper than %1 levels; it is not read.").arg(XmlText::MaximumDepth);
}

QString controlCharacterMessage(qint64 line, char16_t c)
{
    return xmlTextTr("Line %1 holds the character U+%2, which an XML file cannot hold; the document is not read.")
        .arg(line)
        .arg(XmlText::codePoint(QChar(c)));
}

// A control character other than tab and the line ends, which no XML
// document may hold anywhere. Qt's reader refuses most of them but takes
// them inside an attribute's name, and such a document could never be
// written again. Char is char for ASCII-compatible encodings or char16_t.
template<typename Char>
qsizetype findControlCharacter(const Char* text, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = static_cast<std::make_unsigned_t<Char>>(text[i]);
        if (c < 0x20 && c != 0x9 && c != 0xA && c != 0xD)
            return i;
    }
    return -1;
}

// A streaming pass that only counts nesting: it stops at the first element
// past the limit, or at an attribute whose name holds a control character
// (the one place Qt's reader takes them). Documents that are malformed in
// other ways are left to QDomDocument, whose messages callers already show.
// Only for text that the byte scan below cannot read (UTF-16 and UTF-32
// documents).
bool checkDepth(QXmlStreamReader* reader, QString* error, int* line, int* column)
{
    int depth = 0;
    while (!reader->atEnd()) {
        const QXmlStreamReader::TokenType token = reader->readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (++depth > XmlText::MaximumDepth) {
                setWhere(line, column, reader->lineNumber(), reader->columnNumber());
                if (error)
                    *error = depthMessage();
                return false;
            }
            for (const QXmlStreamAttribute& attribute : reader->attributes()) {
                const QStringView name = attribute.qualifiedName();
                const qsizetype at = findControlCharacter(reinterpret_cast<const char16_t*>(name.data()), name.size());
                if (at >= 0) {
                    setWhere(line, column, reader->lineNumber(), reader->columnNumber());
                    if (error)
                        *error = controlCharacterMessage(reader->lineNumber(), name.at(at).unicode());
                    return false;
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return true;
}

// The nesting of a document found by looking at its markup alone, many times
// faster than a tokenizing pass. For a well-formed document it counts exactly
// what the parser will build: comments, CDATA sections, processing
// instructions, the document type with its internal subset, quoted attribute
// values and empty elements are skipped as such. On malformed text it may
// count anything, but it ends after one pass; the parser then gives the
// error. Char is char for ASCII-compatible encodings or char16_t.
template<typename Char>
class MarkupScan
{
public:
    MarkupScan(const Char* text, qsizetype size)
        : m_text(text)
        , m_size(size)
    {}

    // The offset just past the start tag that nests deeper than the limit,
    // or -1 when the document stays within it.
    qsizetype findTooDeep() const
    {
        int depth = 0;
        qsizetype at = 0;
        while ((at = find(Char('<'), at)) < m_size) {
            if (startsWith(at, "<!--")) {
                at = findText("-->", at + 4) + 3;
            } else if (startsWith(at, "<![CDATA[")) {
                at = findText("]]>", at + 9) + 3;
            } else if (startsWith(at, "<?")) {
                at = findText("?>", at + 2) + 2;
            } else if (startsWith(at, "<!")) {
                at = skipDocumentType(at + 2);
            } else if (startsWith(at, "</")) {
                if (depth > 0)
                    --depth;
                at = find(Char('>'), at + 2) + 1;
            } else {
                const qsizetype end = endOfTag(at + 1);
                if (end >= m_size)
                    return -1;
                if (m_text[end - 1] != Char('/') && ++depth > XmlText::MaximumDepth)
                    return end + 1;
                at = end + 1;
            }
        }
        return -1;
    }

    // Line (from 1) and column of an offset.
    void where(qsizetype offset, qint64* line, qint64* column) const
    {
        *line = 1;
        qsizetype line_start = 0;
        for (qsizetype i = 0; i < offset && i < m_size; ++i) {
            if (m_text[i] == Char('\n')) {
                ++*line;
                line_start = i + 1;
            }
        }
        *column = offset - line_start;
    }

private:
    // The first position of c at or after from, or the size.
    qsizetype find(Char c, qsizetype from) const
    {
        if (from >= m_size)
            return m_size;
        const Char* found = std::char_traits<Char>::find(m_text + from, size_t(m_size - from), c);
        return found ? found - m_text : m_size;
    }

    bool startsWith(qsizetype at, const char* literal) const
    {
        for (qsizetype i = 0; literal[i]; ++i) {
            if (at + i >= m_size || m_text[at + i] != Char(literal[i]))
                return false;
        }
        return true;
    }

    // The position of an ASCII literal at or after from, or the size.
    qsizetype findText(const char* literal, qsizetype from) const
    {
        while ((from = find(Char(literal[0]), from)) < m_size) {
            if (startsWith(from, literal))
                return from;
            ++from;
        }
        return m_size;
    }

    // The '>' that ends a tag whose name starts at from, quoted values skipped.
    qsizetype endOfTag(qsizetype from) const
    {
        for (qsizetype i = from; i < m_size; ++i) {
            const Char c = m_text[i];
            if (c == Char('>'))
                return i;
            if (c == Char('"') || c == Char('\''))
                i = find(c, i + 1);
        }
        return m_size;
    }

    // Past the '>' that ends a document type (or another markup declaration)
    // whose keyword starts at from; its internal subset may hold quoted
    // values, comments and processing instructions with any characters.
    qsizetype skipDocumentType(qsizetype from) const
    {
        int brackets = 0;
        for (qsizetype i = from; i < m_size; ++i) {
            const Char c = m_text[i];
            if (c == Char('"') || c == Char('\'')) {
                i = find(c, i + 1);
            } else if (c == Char('[')) {
                ++brackets;
            } else if (c == Char(']')) {
                --brackets;
            } else if (c == Char('>') && brackets <= 0) {
                return i + 1;
            } else if (startsWith(i, "<!--")) {
                i = findText("-->", i + 4) + 2;
            } else if (startsWith(i, "<?")) {
                i = findText("?>", i + 2) + 1;
            }
        }
        return m_size;
    }

    const Char* m_text;
    qsizetype m_size;
};

// The checks on the text itself before it is parsed: no control character
// XML cannot carry, no nesting past the limit.
template<typename Char>
bool scanMarkup(const Char* text, qsizetype size, QString* error, int* line, int* column)
{
    const MarkupScan<Char> scan(text, size);
    const qsizetype control = findControlCharacter(text, size);
    if (control >= 0) {
        qint64 l = 0;
        qint64 c = 0;
        scan.where(control, &l, &c);
        setWhere(line, column, l, c + 1);
        if (error)
            *error = controlCharacterMessage(l, static_cast<std::make_unsigned_t<Char>>(text[control]));
        return false;
    }
    const qsizetype too_deep = scan.findTooDeep();
    if (too_deep < 0)
        return true;
    qint64 l = 0;
    qint64 c = 0;
    scan.where(too_deep, &l, &c);
    setWhere(line, column, l, c);
    if (error)
        *error = depthMessage();
    return false;
}

// Bytes in UTF-16 or UTF-32 (a byte order mark or a zero byte among the
// first four) are not ASCII-compatible: their markup cannot be scanned bytewise.
bool isAsciiCompatible(const QByteArray& bytes)
{
    const qsizetype head = std::min<qsizetype>(bytes.size(), 4);
    for (qsizetype i = 0; i < head; ++i) {
        if (bytes.at(i) == '\0')
            return false;
    }
    return !(bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"));
}

QString sizeMessage(qint64 size)
{
    return xmlTextTr("The document is %1 bytes long, more than the %2 bytes a document may have; it is not read.")
        .arg(size)
        .arg(XmlText::MaximumSize);
}

bool isForbidden(char16_t c)
{
    if (c < 0x20)
        return c != 0x9 && c != 0xA && c != 0xD;
    return c == 0xFFFE || c == 0xFFFF;
}

qsizetype forbiddenCharacterIn(QStringView text)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < size && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
                ++i;
                continue;
            }
            return i;
        }
        if (QChar::isLowSurrogate(c) || isForbidden(c))
            return i;
    }
    return -1;
}

QString unwritableMessage(qint64 line, QChar c)
{
    return xmlTextTr("Not written: line %1 would hold the character U+%2, which an XML file cannot hold.")
        .arg(line)
        .arg(XmlText::codePoint(c));
}

// Texts of a document with many characters to escape. QDomDocument (of Qt
// 6.4) escapes a text by replacing one character after another in place,
// which takes time in the square of the text's length: 800,000 "&" in one
// attribute took most of a minute to write. Such texts are escaped here in
// one pass, exactly as the DOM escapes them. While the DOM writes, each
// stands in the document as a short marker, which the writer replaces with
// the escaped text. A marker begins with a control character that no
// writable document holds; where the document holds such characters, no
// markers are used and the writing fails on them as before.
class LongTexts
{
public:
    explicit LongTexts(const QDomDocument& doc);
    ~LongTexts();

    bool isEmpty() const { return m_entries.isEmpty(); }
    // The text with each marker replaced by its escaped text. A marker cut
    // off at the end of the text goes to tail, to come in front of the next
    // piece.
    QString substitute(QStringView text, QString* tail) const;

    static constexpr char16_t MarkerStart = 0x1;
    static constexpr char16_t MarkerEnd = 0x2;

private:
    enum class Kind { Attribute, Text };
    struct Entry
    {
        QDomNode node;
        Kind kind;
        QString original;
        QString escaped;
    };

    // Looks at one text: false when it holds a control character.
    bool inspect(const QDomNode& node, Kind kind, const QString& text);
    static bool isControl(char16_t c) { return c < 0x20 && c != 0x9 && c != 0xA && c != 0xD; }
    static bool hasControl(QStringView text);
    static QString escaped(QStringView text, Kind kind);

    QList<Entry> m_entries;
};

LongTexts::LongTexts(const QDomDocument& doc)
{
    bool writable = true;
    QDomNode node = doc.firstChild();
    while (!node.isNull() && writable) {
        if (node.isElement()) {
            writable = !hasControl(node.nodeName());
            const QDomNamedNodeMap attributes = node.attributes();
            for (int i = 0; writable && i < attributes.count(); ++i) {
                const QDomNode attribute = attributes.item(i);
                writable = !hasControl(attribute.nodeName())
                    && inspect(attribute, Kind::Attribute, attribute.nodeValue());
            }
        } else if (node.nodeType() == QDomNode::TextNode && node.parentNode().isElement()) {
            writable = inspect(node, Kind::Text, node.nodeValue());
        } else if (node.isCharacterData() || node.isProcessingInstruction()) {
            writable = !hasControl(node.nodeName()) && !hasControl(node.nodeValue());
        }
        // The next node in document order.
        if (node.hasChildNodes()) {
            node = node.firstChild();
            continue;
        }
        while (!node.isNull() && node.nextSibling().isNull()) {
            node = node.parentNode();
            if (node.isDocument())
                node = QDomNode();
        }
        if (!node.isNull())
            node = node.nextSibling();
    }
    if (!writable) {
        m_entries.clear();
        return;
    }
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        Entry& entry = m_entries[i];
        const QString marker = QChar(MarkerStart) + QString::number(i) + QChar(MarkerEnd);
        entry.escaped = escaped(entry.original, entry.kind);
        if (entry.kind == Kind::Attribute)
            entry.node.toAttr().setValue(marker);
        else
            entry.node.toText().setData(marker);
    }
}

LongTexts::~LongTexts()
{
    for (Entry& entry : m_entries) {
        if (entry.kind == Kind::Attribute)
            entry.node.toAttr().setValue(entry.original);
        else
            entry.node.toText().setData(entry.original);
    }
}

bool LongTexts::hasControl(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return isControl(c.unicode()); });
}

bool LongTexts::inspect(const QDomNode& node, Kind kind, const QString& text)
{
    // Fewer replacements than this cost the DOM little.
    const qsizetype worthIt = 64;
    qsizetype replaced = 0;
    const qsizetype size = text.size();
    const QChar* data = text.constData();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        if (c < 0x20) {
            if (isControl(c))
                return false;
            if (c == 0xD || kind == Kind::Attribute)
                ++replaced;
        } else if (c == u'<' || c == u'&' || (c == u'"' && kind == Kind::Attribute)
                   || (c == u'>' && i >= 2 && data[i - 1] == u']' && data[i - 2] == u']')) {
            ++replaced;
        }
    }
    if (replaced >= worthIt)
        m_entries.append(Entry{node, kind, text, QString()});
    return true;
}

// What QDomDocument writes for the text: in an attribute "<", "&", the
// double quote, the line feed, the carriage return and the tab become
// references; in a text "<", "&" and the carriage return do; in both, ">"
// after "]]".
QString LongTexts::escaped(QStringView text, Kind kind)
{
    QString result;
    result.reserve(text.size() + text.size() / 2);
    const bool attribute = kind == Kind::Attribute;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case u'<':
            result += QLatin1String("&lt;");
            break;
        case u'&':
            result += QLatin1String("&amp;");
            break;
        case u'"':
            result += attribute ? QLatin1String("&quot;") : QLatin1String("\"");
            break;
        case u'>':
            result += i >= 2 && text.at(i - 1) == u']' && text.at(i - 2) == u']' ? QLatin1String("&gt;")
                                                                                : QLatin1String(">");
            break;
        case u'\n':
            result += attribute ? QLatin1String("&#xa;") : QLatin1String("\n");
            break;
        case u'\t':
            result += attribute ? QLatin1String("&#x9;") : QLatin1String("\t");
            break;
        case u'\r':
            result += QLatin1String("&#xd;");
            break;
        default:
            result += c;
        }
    }
    return result;
}

QString LongTexts::substitute(QStringView text, QString* tail) const
{
    QString joined;
    if (!tail->isEmpty()) {
        joined = *tail + text.toString();
        tail->clear();
        text = joined;
    }
    QString result;
    qsizetype from = 0;
    while (true) {
        const qsizetype start = text.indexOf(QChar(MarkerStart), from);
        if (start < 0)
            break;
        const qsizetype end = text.indexOf(QChar(MarkerEnd), start + 1);
        if (end < 0) {
            *tail = text.mid(start).toString();
            result += text.mid(from, start - from);
            return result;
        }
        bool ok = false;
        const qsizetype index = text.mid(start + 1, end - start - 1).toLongLong(&ok);
        result += text.mid(from, start - from);
        if (ok && index >= 0 && index < m_entries.size())
            result += m_entries.at(index).escaped;
        else
            result += text.mid(start, end + 1 - start); // no marker of ours: refused later
        from = end + 1;
    }
    result += text.mid(from);
    return result;
}

// Puts the attributes of every start tag the DOM writes in the order of
// their names, namespace declarations first. The DOM keeps an element's
// attributes in a hash seeded anew in every process, so without this the
// same document came out in another order with every run, and an unchanged
// file showed as changed under version control. Comments, character data,
// processing instructions, the document type and end tags pass untouched;
// the DOM escapes every "<" of a text and every quote of an attribute value,
// so any other "<" opens a start tag.
class XmlAttributeSorter
{
public:
    using Sink = std::function<void(QStringView)>;

    void feed(QStringView text, const Sink& pass)
    {
        qsizetype from = 0; // start of the text passed on as it is
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            switch (m_state) {
            case State::Text:
                if (c == u'<') {
                    pass(text.mid(from, i - from));
                    m_held = c;
                    m_state = State::Opening;
                }
                break;
            case State::Opening:
                m_held += c;
                if (decideMarkup()) {
                    pass(m_held);
                    m_held.clear();
                    from = i + 1;
                }
                break;
            case State::StartTag:
                m_held += c;
                if (m_quote.isNull() && (c == u'"' || c == u'\'')) {
                    m_quote = c;
                } else if (c == m_quote) {
                    m_quote = QChar();
                } else if (m_quote.isNull() && c == u'>') {
                    pass(sortedTag(m_held));
                    m_held.clear();
                    m_state = State::Text;
                    from = i + 1;
                }
                break;
            case State::Skip:
                if (skipEnds(c))
                    m_state = State::Text;
                break;
            }
        }
        if (m_state == State::Text || m_state == State::Skip)
            pass(text.mid(from));
    }

    // A tag the writing left unfinished goes on as it was written.
    void finish(const Sink& pass)
    {
        if (!m_held.isEmpty())
            pass(m_held);
        m_held.clear();
        m_state = State::Text;
    }

private:
    enum class State { Text, Opening, StartTag, Skip };

    // True once the held "<..." is known to open markup that is passed on
    // untouched; the start of a start tag stays held.
    bool decideMarkup()
    {
        const QStringView held(m_held);
        const auto skipTo = [this](const char* end) {
            m_end = QString::fromLatin1(end);
            m_recent.clear();
            m_depth = 0;
            m_state = State::Skip;
            return true;
        };
        const QChar second = held.at(1);
        if (second == u'?')
            return skipTo("?>");
        if (second == u'/')
            return skipTo(">");
        if (second != u'!') {
            m_state = State::StartTag;
            m_quote = QChar();
            return false;
        }
        if (held.size() < 3 || ((held.at(2) == u'-' || held.at(2) == u'[') && held.size() < 4))
            return false;
        if (held.startsWith(QLatin1String("<!--")))
            return skipTo("-->");
        if (held.at(2) == u'[') {
            const QStringView cdata(u"<![CDATA[");
            if (held.size() < cdata.size() && cdata.startsWith(held))
                return false;
            if (held.startsWith(cdata))
                return skipTo("]]>");
        }
        // The document type: its internal subset may hold ">" in brackets.
        m_end.clear();
        m_depth = held.count(u'[') - held.count(u']');
        m_state = State::Skip;
        return true;
    }

    bool skipEnds(QChar c)
    {
        if (m_end.isEmpty()) {
            if (c == u'[')
                ++m_depth;
            else if (c == u']')
                --m_depth;
            return c == u'>' && m_depth <= 0;
        }
        m_recent += c;
        if (m_recent.size() > m_end.size())
            m_recent.remove(0, m_recent.size() - m_end.size());
        return m_recent == m_end;
    }

    // "<name a="1" b="2">" with its attributes sorted; a tag that does not
    // read as the DOM writes one is left as it is.
    static QString sortedTag(const QString& tag)
    {
        struct Attribute
        {
            QStringView name;
            QStringView text;
        };
        const QStringView view(tag);
        qsizetype i = 1;
        const auto isBlank = [&view](qsizetype at) { return at < view.size() && view.at(at).isSpace(); };
        while (i < view.size() && !isBlank(i) && view.at(i) != u'/' && view.at(i) != u'>')
            ++i;
        const qsizetype name_end = i;
        QList<Attribute> attributes;
        while (true) {
            while (isBlank(i))
                ++i;
            if (i >= view.size() || view.at(i) == u'/' || view.at(i) == u'>')
                break;
            const qsizetype start = i;
            while (i < view.size() && view.at(i) != u'=' && !view.at(i).isSpace())
                ++i;
            const qsizetype equals = i;
            if (i + 1 >= view.size() || view.at(i) != u'=' || (view.at(i + 1) != u'"' && view.at(i + 1) != u'\''))
                return tag;
            const qsizetype close = view.indexOf(view.at(i + 1), i + 2);
            if (close < 0)
                return tag;
            attributes.append({view.mid(start, equals - start), view.mid(start, close + 1 - start)});
            i = close + 1;
        }
        if (attributes.size() < 2)
            return tag;
        const auto declaration = [](QStringView name) {
            return name == QLatin1String("xmlns") || name.startsWith(QLatin1String("xmlns:"));
        };
        std::stable_sort(attributes.begin(), attributes.end(),
                         [&declaration](const Attribute& a, const Attribute& b) {
                             if (declaration(a.name) != declaration(b.name))
                                 return declaration(a.name);
                             return a.name < b.name;
                         });
        QString sorted = view.left(name_end).toString();
        for (const Attribute& attribute : std::as_const(attributes)) {
            sorted += QLatin1Char(' ');
            sorted += attribute.text;
        }
        sorted += view.mid(i);
        return sorted;
    }

    State m_state = State::Text;
    QString m_held;
    QChar m_quote;
    QString m_end;
    QString m_recent;
    qsizetype m_depth = 0;
};

// The receiving end of a text stream that encodes in UTF-16 of the host's
// byte order: it gets the text exactly as the DOM wrote it, checks it for
// characters XML cannot carry and hands it on in pieces. The DOM takes the
// stream's encoding from the document's XML declaration, so a declared
// encoding is blanked while it writes and put back here in its text.
class TextPieces : public QIODevice
{
public:
    TextPieces(const XmlText::TextSink& write, const QString& writtenHead, const QString& realHead,
               const XmlText::Placeholders& placeholders, const LongTexts& longTexts)
        : m_longTexts(longTexts)
        , m_write(write)
        , m_writtenHead(writtenHead)
        , m_realHead(realHead)
        , m_placeholders(placeholders)
        , m_placeholderStart(QStringLiteral("<?") + placeholders.target + QLatin1Char(' '))
    {
        open(QIODevice::WriteOnly);
    }

    // After the stream was flushed: false with the error when the text could
    // not be written.
    bool finish(QString* error)
    {
        m_sorter.finish([this](QStringView piece) { take(piece); });
        if (!m_markerTail.isEmpty()) {
            const QString rest = m_markerTail;
            m_markerTail.clear();
            takeText(rest);
        }
        // A placeholder that never ended is no placeholder.
        if (!m_placeholderTail.isEmpty()) {
            const QString rest = m_placeholderTail;
            m_placeholderTail.clear();
            checkAndPass(rest);
        }
        if (!m_failed && m_high) {
            fail(unwritableMessage(m_lines, QChar(m_high)));
        } else if (!m_failed && !m_writtenHead.isEmpty()) {
            m_writtenHead.clear();
            pass(m_head);
        }
        if (!m_failed && m_placeholdersWritten != m_placeholders.count)
            fail(xmlTextTr("Not written: %1 of %2 pieces of text kept outside the document were written.")
                     .arg(m_placeholdersWritten)
                     .arg(m_placeholders.count));
        if (m_failed && error)
            *error = m_error;
        return !m_failed;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }

    qint64 writeData(const char* data, qint64 size) override
    {
        if (m_failed)
            return size;
        if (m_bytes.isEmpty() && size % 2 == 0) {
            sortAttributes(QStringView(reinterpret_cast<const char16_t*>(data), size / 2));
            return size;
        }
        // A code unit split between two writes.
        m_bytes.append(data, size);
        const qsizetype even = m_bytes.size() - m_bytes.size() % 2;
        const QString units(reinterpret_cast<const QChar*>(m_bytes.constData()), even / 2);
        m_bytes.remove(0, even);
        sortAttributes(units);
        return size;
    }

private:
    void sortAttributes(QStringView text)
    {
        m_sorter.feed(text, [this](QStringView piece) { take(piece); });
    }

    void take(QStringView text)
    {
        if (!m_longTexts.isEmpty()
            && (!m_markerTail.isEmpty() || text.contains(QChar(LongTexts::MarkerStart)))) {
            takeText(m_longTexts.substitute(text, &m_markerTail));
            return;
        }
        takeText(text);
    }

    void takeText(QStringView text)
    {
        // A pair split between two writes is checked and handed on whole.
        QString joined;
        if (m_high) {
            joined = QChar(m_high) + text.toString();
            text = joined;
            m_high = 0;
        }
        if (!text.isEmpty() && text.back().isHighSurrogate()) {
            m_high = text.back().unicode();
            text.chop(1);
        }
        if (m_placeholders.target.isEmpty()) {
            checkAndPass(text);
            return;
        }
        // The stream hands its text over whenever its buffer fills, which
        // may be inside a placeholder (a long one always is): the part that
        // came first waits for the rest.
        QString held;
        if (!m_placeholderTail.isEmpty()) {
            held = m_placeholderTail + text.toString();
            m_placeholderTail.clear();
            text = held;
        }
        while (!m_failed) {
            const qsizetype start = text.indexOf(m_placeholderStart);
            if (start < 0) {
                const qsizetype cut = startCutOffAtEnd(text);
                checkAndPass(text.left(text.size() - cut));
                m_placeholderTail = text.right(cut).toString();
                return;
            }
            checkAndPass(text.left(start));
            const qsizetype data = start + m_placeholderStart.size();
            const qsizetype end = text.indexOf(u"?>", data);
            if (end < 0) {
                m_placeholderTail = text.mid(start).toString();
                return;
            }
            QString markup;
            if (!m_placeholders.markup(text.mid(data, end - data), &markup)) {
                fail(xmlTextTr("Not written: the text standing for \"%1\" could not be written.")
                         .arg(text.mid(data, end - data)));
                return;
            }
            ++m_placeholdersWritten;
            checkAndPass(markup);
            text = text.mid(end + 2);
        }
    }

    // The length of the end of text that is the beginning of a placeholder.
    qsizetype startCutOffAtEnd(QStringView text) const
    {
        for (qsizetype length = std::min(text.size(), m_placeholderStart.size() - 1); length > 0; --length) {
            if (QStringView(m_placeholderStart).left(length) == text.right(length))
                return length;
        }
        return 0;
    }

    void checkAndPass(QStringView text)
    {
        if (m_failed || text.isEmpty())
            return;
        const qsizetype at = forbiddenCharacterIn(text);
        if (at >= 0) {
            fail(unwritableMessage(m_lines + text.left(at).count(u'\n'), text.at(at)));
            return;
        }
        m_lines += text.count(u'\n');
        if (m_writtenHead.isEmpty()) {
            pass(text);
            return;
        }
        m_head += text;
        if (m_head.size() >= m_writtenHead.size()) {
            if (m_head.startsWith(m_writtenHead))
                m_head.replace(0, m_writtenHead.size(), m_realHead);
            m_writtenHead.clear();
            pass(m_head);
            m_head.clear();
        }
    }

    void pass(QStringView piece)
    {
        if (!m_failed && !piece.isEmpty() && !m_write(piece))
            fail(QString());
    }

    void fail(const QString& error)
    {
        m_failed = true;
        m_error = error;
    }

    XmlAttributeSorter m_sorter;
    const LongTexts& m_longTexts;
    QString m_markerTail;
    QString m_placeholderTail;
    const XmlText::TextSink& m_write;
    QString m_writtenHead;
    QString m_realHead;
    const XmlText::Placeholders& m_placeholders;
    const QString m_placeholderStart;
    QString m_head;
    QByteArray m_bytes;
    char16_t m_high = 0;
    qint64 m_lines = 1;
    qsizetype m_placeholdersWritten = 0;
    bool m_failed = false;
    QString m_error;
};

} // namespace

bool XmlText::parse(QDomDocument* doc, const QByteArray& bytes, QString* error, int* line, int* column,
                    bool namespaceProcessing)
{
    if (bytes.size() > MaximumSize) {
        setWhere(line, column, 0, 0);
        if (error)
            *error = sizeMessage(bytes.size());
        return false;
    }
    if (isAsciiCompatible(bytes)) {
        if (!scanMarkup(bytes.constData(), bytes.size(), error, line, column))
            return false;
    } else {
        QXmlStreamReader reader(bytes);
        reader.setNamespaceProcessing(false);
        if (!checkDepth(&reader, error, line, column))
            return false;
    }
    return doc->setContent(bytes, namespaceProcessing, error, line, column);
}

bool XmlText::parse(QDomDocument* doc, const QString& text, QString* error, int* line, int* column,
                    bool namespaceProcessing)
{
    if (qint64(text.size()) * 2 > MaximumSize) {
        setWhere(line, column, 0, 0);
        if (error)
            *error = sizeMessage(qint64(text.size()) * 2);
        return false;
    }
    if (!scanMarkup(reinterpret_cast<const char16_t*>(text.constData()), text.size(), error, line, column))
        return false;
    return doc->setContent(text, namespaceProcessing, error, line, column);
}

bool XmlText::parse(QDomDocument* doc, QIODevice* device, QString* error, int* line, int* column,
                    bool namespaceProcessing)
{
    QByteArray bytes;
    if (!readAll(device, &bytes, error)) {
        setWhere(line, column, 0, 0);
        return false;
    }
    return parse(doc, bytes, error, line, column, namespaceProcessing);
}

bool XmlText::declaresUtf8(const QByteArray& bytes)
{
    if (!isAsciiCompatible(bytes))
        return false;
    const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const QByteArray head = bytes.mid(start, 6);
    if (!head.startsWith("<?xml") || head.size() < 6 || !QChar::isSpace(uchar(head.at(5))))
        return true;
    const qsizetype end = bytes.indexOf("?>", start);
    if (end < 0)
        return true;
    const QByteArray declaration = bytes.mid(start, end - start);
    const qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return true;
    qsizetype i = at + 8;
    const auto skipBlanks = [&] {
        while (i < declaration.size()
               && (declaration.at(i) == ' ' || declaration.at(i) == '\t' || declaration.at(i) == '\r'
                   || declaration.at(i) == '\n'))
            ++i;
    };
    skipBlanks();
    if (i >= declaration.size() || declaration.at(i) != '=')
        return true;
    ++i;
    skipBlanks();
    if (i >= declaration.size() || (declaration.at(i) != '"' && declaration.at(i) != '\''))
        return true;
    const qsizetype close = declaration.indexOf(declaration.at(i), i + 1);
    const QByteArray name = declaration.mid(i + 1, close < 0 ? -1 : close - i - 1);
    return name.compare("UTF-8", Qt::CaseInsensitive) == 0;
}

bool XmlText::readAll(QIODevice* device, QByteArray* bytes, QString* error)
{
    if (!device->isSequential()) {
        const qint64 remaining = qMax<qint64>(device->size() - device->pos(), 0);
        if (remaining > MaximumSize) {
            if (error)
                *error = sizeMessage(device->size());
            return false;
        }
        // Asked for the limit, the device would first allocate that much for
        // every document. One byte more than it holds reads it whole, and
        // shows when it grew meanwhile.
        *bytes = device->read(remaining + 1);
        if (bytes->size() > remaining)
            bytes->append(device->read(MaximumSize + 1 - bytes->size()));
    } else {
        // In pieces, so that a short stream never reserves the whole bound.
        bytes->clear();
        while (bytes->size() <= MaximumSize) {
            const QByteArray piece = device->read(1 << 20);
            if (piece.isEmpty())
                break;
            bytes->append(piece);
        }
    }
    if (bytes->size() > MaximumSize) {
        bytes->clear();
        if (error)
            *error = sizeMessage(MaximumSize + 1);
        return false;
    }
    return true;
}

bool XmlText::readFile(const QString& path, QByteArray* bytes, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return readAll(&file, bytes, error);
}

qsizetype XmlText::findForbiddenCharacter(QStringView text)
{
    return forbiddenCharacterIn(text);
}

QString XmlText::codePoint(QChar c)
{
    return QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

QString XmlText::forbiddenCharacterMessage(const QString& text)
{
    const qsizetype at = findForbiddenCharacter(text);
    if (at < 0)
        return QString();
    return xmlTextTr("The text holds the character U+%1 at position %2, which an XML file cannot hold.")
        .arg(codePoint(text.at(at)))
        .arg(at + 1);
}

bool XmlText::serialize(const QDomDocument& doc, int indent, QString* text, QString* error)
{
    QString written;
    const bool done = serialize(
        doc, indent,
        [&written](QStringView piece) {
            written += piece;
            return true;
        },
        error);
    if (done)
        *text = written;
    return done;
}

bool XmlText::serialize(const QDomDocument& doc, int indent, const TextSink& write, QString* error)
{
    return serialize(doc, indent, write, error, Placeholders());
}

bool XmlText::serialize(const QDomDocument& doc, int indent, const TextSink& write, QString* error,
                        const Placeholders& placeholders)
{
    QDomProcessingInstruction declaration = doc.firstChild().toProcessingInstruction();
    const QString declared = declaration.isNull() || declaration.target() != QLatin1String("xml")
        ? QString()
        : declaration.data();
    static const QRegularExpression encoding(QStringLiteral("(encoding\\s*=\\s*)(\"[^\"]*\"|'[^']*')"));
    QString blanked = declared;
    blanked.replace(encoding, QStringLiteral("\\1''"));
    const bool substitute = blanked != declared;
    if (substitute)
        declaration.setData(blanked);
    const LongTexts longTexts(doc);
    TextPieces pieces(write, substitute ? QStringLiteral("<?xml ") + blanked : QString(),
                      QStringLiteral("<?xml ") + declared, placeholders, longTexts);
    {
        QTextStream stream(&pieces);
        stream.setEncoding(QSysInfo::ByteOrder == QSysInfo::LittleEndian ? QStringConverter::Utf16LE
                                                                         : QStringConverter::Utf16BE);
        stream.setGenerateByteOrderMark(false);
        doc.save(stream, indent);
        stream.flush();
    }
    if (substitute)
        declaration.setData(declared);
    return pieces.finish(error);
}

} // namespace Core
