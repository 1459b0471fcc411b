#include "designxmltokenizer.h"

#include <algorithm>
#include <cstring>

namespace TervalonCore {

namespace {

bool xmlTokenIsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool xmlTokenIsNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool xmlTokenIsNameChar(char c)
{
    return xmlTokenIsNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// A character the stream reader takes in a document: everything but most
// controls, surrogates and U+FFFE/U+FFFF.
bool xmlTokenIsChar(char32_t c)
{
    if (c < 0x20)
        return c == '\t' || c == '\n' || c == '\r';
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

// The code point of the UTF-8 sequence at p, which moves past it; 0 for a
// sequence the stream reader refuses (malformed, overlong, a surrogate, a
// character XML does not allow).
char32_t xmlTokenDecodeUtf8(const char*& p, const char* end)
{
    const auto byte = [](const char* at) { return static_cast<unsigned char>(*at); };
    const unsigned char lead = byte(p);
    int more = 0;
    char32_t c = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        c = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        c = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (end - p <= more)
        return 0;
    for (int i = 1; i <= more; ++i) {
        const unsigned char next = byte(p + i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF))
            return 0;
        c = (c << 6) | (next & 0x3F);
    }
    if (!xmlTokenIsChar(c))
        return 0;
    p += more + 1;
    return c;
}

void xmlTokenAppend(char16_t*& out, char32_t c)
{
    if (c < 0x10000) {
        *out++ = char16_t(c);
        return;
    }
    *out++ = char16_t(0xD800 + ((c - 0x10000) >> 10));
    *out++ = char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
}

// Where the given text starts in [from, end), or null.
const char* xmlTokenFind(const char* from, const char* end, std::string_view what)
{
    while (from < end) {
        const void* hit = std::memchr(from, what.front(), size_t(end - from));
        if (!hit)
            return nullptr;
        const char* at = static_cast<const char*>(hit);
        if (size_t(end - at) < what.size())
            return nullptr;
        if (std::memcmp(at, what.data(), what.size()) == 0)
            return at;
        from = at + 1;
    }
    return nullptr;
}

enum class XmlSpan { Markup, Text, Attribute };

// The reference at p ("&...;"), which moves past it, into out; false for an
// entity other than the predefined ones or a character XML does not allow.
bool xmlTokenReference(const char*& p, const char* end, char16_t*& out)
{
    const char* semicolon = static_cast<const char*>(std::memchr(p, ';', size_t(std::min<qsizetype>(end - p, 16))));
    if (!semicolon)
        return false;
    const std::string_view name(p + 1, size_t(semicolon - p - 1));
    if (name.size() >= 2 && name.front() == '#') {
        const bool hex = name[1] == 'x';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty() || digits.size() > 8)
            return false;
        char32_t c = 0;
        for (char digit : digits) {
            int value = -1;
            if (digit >= '0' && digit <= '9')
                value = digit - '0';
            else if (hex && digit >= 'a' && digit <= 'f')
                value = digit - 'a' + 10;
            else if (hex && digit >= 'A' && digit <= 'F')
                value = digit - 'A' + 10;
            if (value < 0)
                return false;
            c = c * (hex ? 16 : 10) + char32_t(value);
        }
        if (c == 0 || !xmlTokenIsChar(c))
            return false;
        xmlTokenAppend(out, c);
    } else if (name == "lt") {
        *out++ = u'<';
    } else if (name == "gt") {
        *out++ = u'>';
    } else if (name == "amp") {
        *out++ = u'&';
    } else if (name == "quot") {
        *out++ = u'"';
    } else if (name == "apos") {
        *out++ = u'\'';
    } else {
        return false;
    }
    p = semicolon + 1;
    return true;
}

// Decodes [from, to) as the stream reader reports it: line ends as "\n" (in
// an attribute value every white space as a space), references resolved
// (text and attribute values only). out holds at least to - from units;
// false declines. *space_only: literal white space alone, no reference.
bool xmlTokenDecode(const char* from, const char* to, XmlSpan kind, char16_t* out, int* size, bool* space_only)
{
    char16_t* const start = out;
    bool spaces = true;
    const char* p = from;
    while (p < to) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c > 0x20 && c < 0x80 && c != '&' && c != ']' && c != '<') {
            spaces = false;
            *out++ = char16_t(c);
            ++p;
            continue;
        }
        switch (c) {
        case ' ':
            *out++ = u' ';
            ++p;
            break;
        case '\t':
        case '\n':
            *out++ = kind == XmlSpan::Attribute ? u' ' : char16_t(c);
            ++p;
            break;
        case '\r':
            *out++ = kind == XmlSpan::Attribute ? u' ' : u'\n';
            ++p;
            if (p < to && *p == '\n')
                ++p;
            break;
        case ']':
            if (kind == XmlSpan::Text && to - p >= 3 && p[1] == ']' && p[2] == '>')
                return false;
            spaces = false;
            *out++ = u']';
            ++p;
            break;
        case '<':
            if (kind != XmlSpan::Markup)
                return false;
            spaces = false;
            *out++ = u'<';
            ++p;
            break;
        case '&':
            spaces = false;
            if (kind == XmlSpan::Markup) {
                *out++ = u'&';
                ++p;
            } else if (!xmlTokenReference(p, to, out)) {
                return false;
            }
            break;
        default: {
            if (c < 0x20)
                return false;
            const char32_t decoded = xmlTokenDecodeUtf8(p, to);
            if (!decoded)
                return false;
            spaces = false;
            xmlTokenAppend(out, decoded);
        }
        }
    }
    *size = int(out - start);
    if (space_only)
        *space_only = spaces;
    return true;
}

char16_t* xmlTokenRoom(std::vector<char16_t>* buffer, size_t offset, size_t size)
{
    if (buffer->size() < offset + size)
        buffer->resize(offset + size);
    return buffer->data() + offset;
}

} // namespace

DesignXmlTokenizer::DesignXmlTokenizer(const QByteArray& bytes)
    : m_at(bytes.constData())
    , m_end(bytes.constData() + bytes.size())
{
    m_name = nameString(std::string_view());
}

DesignXmlTokenizer::TokenType DesignXmlTokenizer::decline()
{
    m_finished = true;
    return m_type = QXmlStreamReader::Invalid;
}

DesignXmlTokenizer::TokenType DesignXmlTokenizer::readNext()
{
    if (m_finished)
        return m_type;
    m_cdata = false;
    if (m_type == QXmlStreamReader::NoToken)
        return readDeclaration();
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_name = m_open.back().second;
        m_open.pop_back();
        return m_type = QXmlStreamReader::EndElement;
    }
    if (m_open.empty()) {
        skipSpace();
        if (m_at == m_end) {
            if (!m_rootSeen)
                return decline();
            m_finished = true;
            return m_type = QXmlStreamReader::EndDocument;
        }
        if (*m_at != '<')
            return decline();
        return readMarkup();
    }
    if (m_at == m_end)
        return decline();
    return *m_at == '<' ? readMarkup() : readCharacters();
}

DesignXmlTokenizer::TokenType DesignXmlTokenizer::readMarkup()
{
    const std::string_view rest(m_at, size_t(m_end - m_at));
    if (rest.size() < 2)
        return decline();
    if (rest[1] == '?')
        return readProcessingInstruction();
    if (rest.substr(0, 4) == "<!--")
        return readComment();
    if (rest.substr(0, 9) == "<![CDATA[")
        return m_open.empty() ? decline() : readCData();
    if (rest.substr(0, 9) == "<!DOCTYPE")
        return m_open.empty() ? readDocumentType() : decline();
    if (rest[1] == '/')
        return m_open.empty() ? decline() : readEndElement();
    if (m_open.empty() && m_rootSeen)
        return decline();
    return readStartElement();
}

bool DesignXmlTokenizer::skipSpace()
{
    const char* from = m_at;
    while (m_at < m_end && xmlTokenIsSpace(*m_at))
        ++m_at;
    return m_at != from;
}

bool DesignXmlTokenizer::expect(std::string_view literal)
{
    if (size_t(m_end - m_at) < literal.size() || std::memcmp(m_at, literal.data(), literal.size()) != 0)
        return false;
    m_at += literal.size();
    return true;
}

// An ASCII name, with one colon inside when qualified; a name going on in
// anything else (a second colon, a character beyond ASCII) is declined.
bool DesignXmlTokenizer::readName(std::string_view* name, bool qualified)
{
    const char* from = m_at;
    if (m_at == m_end || !xmlTokenIsNameStart(*m_at))
        return false;
    while (m_at < m_end && xmlTokenIsNameChar(*m_at))
        ++m_at;
    if (qualified && m_at < m_end && *m_at == ':') {
        ++m_at;
        if (m_at == m_end || !xmlTokenIsNameStart(*m_at))
            return false;
        while (m_at < m_end && xmlTokenIsNameChar(*m_at))
            ++m_at;
    }
    if (m_at < m_end && (*m_at == ':' || static_cast<unsigned char>(*m_at) >= 0x80))
        return false;
    *name = std::string_view(from, size_t(m_at - from));
    return true;
}

// Names recur in every entry: each is made a string once.
const QString* DesignXmlTokenizer::nameString(std::string_view name)
{
    const size_t slot = name.empty() ? 0
                                     : (name.size() * 31 + static_cast<unsigned char>(name.back()) * 7
                                        + static_cast<unsigned char>(name[name.size() / 2]))
            % m_recent.size();
    RecentName& recent = m_recent[slot];
    if (recent.name && recent.raw == name)
        return recent.name;
    auto found = m_names.find(name);
    if (found == m_names.end())
        found = m_names.emplace(name, QString::fromLatin1(name.data(), qsizetype(name.size()))).first;
    recent = {name, &found->second};
    return recent.name;
}

// A quoted value of the XML declaration: printable ASCII.
bool DesignXmlTokenizer::readQuoted(QString* value)
{
    if (m_at == m_end || (*m_at != '"' && *m_at != '\''))
        return false;
    const char quote = *m_at++;
    const char* from = m_at;
    while (m_at < m_end && *m_at != quote) {
        if (static_cast<unsigned char>(*m_at) < 0x20 || static_cast<unsigned char>(*m_at) >= 0x80)
            return false;
        ++m_at;
    }
    if (m_at == m_end)
        return false;
    *value = QString::fromLatin1(from, m_at - from);
    ++m_at;
    return true;
}

DesignXmlTokenizer::TokenType DesignXmlTokenizer::readDeclaration()
{
    m_type = QXmlStreamReader::StartDocument;
    if (m_end - m_at < 6 || std::memcmp(m_at, "<?xml", 5) != 0 || !xmlTokenIsSpace(m_at[5]))
        return m_type;
    m_at += 5;
    const auto equals = [this] {
        skipSpace();
        if (!expect("="))
            return false;
        skipSpace();
        return true;
    };
    skipSpace();
    if (!expect("version") || !equals() || !readQuoted(&m_version) || m_version != QLatin1String("1.0"))
        return decline();
    bool space = skipSpace();
    if (space && expect("encoding")) {
        // The bytes are read as UTF-8: a text that says otherwise is declined.
        if (!equals() || !readQuoted(&m_encoding) || m_encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
            return decline();
        space = skipSpace();
    }
    if (space && expect("standalone")) {
        QString standalone;
        if (!equals() || !readQuoted(&standalone))
            return decline();
        if (standalone == QLatin1String("yes"))
            m_standalone = true;
        else if (standalone != QLatin1String("no"))
            return decline();
        skipSpace();
    }
    if (!expect("?>"))
        return decline();
    return m_type;
}

DesignXmlTokenizer::TokenType DesignXmlTokenizer::readStartElement()
{
    ++m_at;
    std::string_view raw;
    if (!readName(&raw, true))
        return decline();
    m_name = nameString(raw);
    m_attributes.clear();
    size_t values = 0;
    for (;;) {
        const bool space = skipSpace();
        if (m_at == m_end)
            return decline();
        if (*m_at == '>') {
            ++m_at;
            break;
        }
        if (*m_at == '/') {
            if (!expect("/>"))
                return decline();
            m_pendingEnd = true;
            break;
        }
        std::string_view attribute;
        if (!space || !readName(&attribute, true))
            return decline();
        skipSpace();
        if (!expect("="))
            return decline();
        skipSpace();
        if (m_at == m_end || (*m_at != '"' && *m_at != '\''))
            return decline();
        const char quote = *m_at++;
        const char* close = static_cast<const char*>(std::memchr(m_at, quote, size_t(m_end - m_at)));
        if (!close)
            return decline();
        int size = 0;
        if (!xmlTokenDecode(m_at, close, XmlSpan::Attribute, xmlTokenRoom(&m_values, values, size_t(close - m_at)),
                            &size, nullptr))
            return decline();
        m_at = close + 1;
        for (const Attribute& known : m_attributes) {
            if (known.raw == attribute)
                return decline();
        }
        m_attributes.push_back({nameString(attribute), attribute, int(values), size});
        values += size_t(size);
    }
    m_open.emplace_back(raw, m_name);
    m_rootSeen = true;
    return m_type = QXmlStreamReader::StartElement;
}

DesignXmlTokenizer::TokenType DesignXmlTokenizer::readEndElement()
{
    m_at += 2;
    std::string_view raw;
    if (!readName(&raw, true) || raw != m_open.back().first)
        return decline();
    skipSpace();
    if (!expect(">"))
        return decline();
    m_name = m_open.back().second;
    m_open.pop_back();
    return m_type = QXmlStreamReader::EndElement;
}

DesignXmlTokenizer::TokenType DesignXmlTokenizer::readCharacters()
{
    const void* hit = std::memchr(m_at, '<', size_t(m_end - m_at));
    if (!hit)
        return decline();
    const char* stop = static_cast<const char*>(hit);
    bool space_only = false;
    if (!xmlTokenDecode(m_at, stop, XmlSpan::Text, xmlTokenRoom(&m_text, 0, size_t(stop - m_at)), &m_textSize,
                        &space_only))
        return decline();
    m_whitespace = space_only;
    m_at = stop;
    return m_type = QXmlStreamReader::Characters;
}

DesignXmlTokenizer::TokenType DesignXmlTokenizer::readComment()
{
    m_at += 4;
    const char* close = xmlTokenFind(m_at, m_end, "--");
    if (!close || m_end - close < 3 || close[2] != '>')
        return decline();
    if (!xmlTokenDecode(m_at, close, XmlSpan::Markup, xmlTokenRoom(&m_text, 0, size_t(close - m_at)), &m_textSize,
                        nullptr))
        return decline();
    m_at = close + 3;
    return m_type = QXmlStreamReader::Comment;
}

DesignXmlTokenizer::TokenType DesignXmlTokenizer::readCData()
{
    m_at += 9;
    const char* close = xmlTokenFind(m_at, m_end, "]]>");
    if (!close)
        return decline();
    if (!xmlTokenDecode(m_at, close, XmlSpan::Markup, xmlTokenRoom(&m_text, 0, size_t(close - m_at)), &m_textSize,
                        nullptr))
        return decline();
    m_at = close + 3;
    m_cdata = true;
    m_whitespace = false;
    return m_type = QXmlStreamReader::Characters;
}

DesignXmlTokenizer::TokenType DesignXmlTokenizer::readProcessingInstruction()
{
    m_at += 2;
    std::string_view target;
    if (!readName(&target, false))
        return decline();
    // "xml" in any case is the declaration, which stands only first.
    if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l')
        return decline();
    m_name = nameString(target);
    m_textSize = 0;
    if (expect("?>"))
        return m_type = QXmlStreamReader::ProcessingInstruction;
    if (!skipSpace())
        return decline();
    const char* close = xmlTokenFind(m_at, m_end, "?>");
    if (!close)
        return decline();
    if (!xmlTokenDecode(m_at, close, XmlSpan::Markup, xmlTokenRoom(&m_text, 0, size_t(close - m_at)), &m_textSize,
                        nullptr))
        return decline();
    m_at = close + 2;
    return m_type = QXmlStreamReader::ProcessingInstruction;
}

// Only the bare form design files carry; one with an identifier or
// declarations is declined.
DesignXmlTokenizer::TokenType DesignXmlTokenizer::readDocumentType()
{
    m_at += 9;
    std::string_view name;
    if (!skipSpace() || !readName(&name, false))
        return decline();
    skipSpace();
    if (!expect(">"))
        return decline();
    m_name = nameString(name);
    return m_type = QXmlStreamReader::DTD;
}

} // namespace TervalonCore
