/*
 * Builds XML text by appending to the caller's string as the calls come in, with no tree in
 * between. startElement() leaves its tag unfinished so that attribute() can add to it; the first
 * child finishes it through openContent(), and endElement() picks the closing form by whether that
 * happened. The two lists grow and shrink together as one stack, whose size plus the starting
 * depth sets the indentation. The string must outlive the writer's use of it.
 */
#include "xmlmarkupwriter.h"

namespace Core {

namespace {

void appendHex(QString* out, char16_t c)
{
    out->append(QLatin1String("&#x"));
    out->append(QString::number(c, 16));
    out->append(QLatin1Char(';'));
}

// The escapes the DOM writes: "<" and "&" always, ">" after "]]", a carriage
// return as a reference in text; in an attribute value also the quote and the
// white space that attribute-value normalisation would change.
void appendEscaped(QString* out, QStringView text, bool attribute)
{
    // Start of the run not yet copied: for "a<b", "a" and "&lt;" go out at the "<", and "b" after
    // the loop.
    qsizetype plain = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text.at(i).unicode();
        const char* escape = nullptr;
        bool hex = false;
        if (c == u'<')
            escape = "&lt;";
        else if (c == u'&')
            escape = "&amp;";
        else if (c == u'>' && i >= 2 && text.at(i - 1) == u']' && text.at(i - 2) == u']')
            escape = "&gt;";
        else if (attribute && c == u'"')
            escape = "&quot;";
        else if (c == u'\r' || (attribute && (c == u'\n' || c == u'\t')))
            hex = true;
        if (!escape && !hex)
            continue;
        out->append(text.mid(plain, i - plain));
        if (hex)
            appendHex(out, c);
        else
            out->append(QLatin1String(escape));
        plain = i + 1;
    }
    out->append(text.mid(plain));
}

} // namespace

XmlMarkupWriter::XmlMarkupWriter(QString* out, int depth, int indent)
    : m_out(out)
    , m_depth(depth)
    , m_indent(indent)
{}

void XmlMarkupWriter::appendIndent(int depth)
{
    // An indent of 0 adds no spaces but keeps the line breaks; -1 drops both.
    if (m_indent > 0)
        m_out->append(QString(depth * m_indent, QLatin1Char(' ')));
}

void XmlMarkupWriter::openContent()
{
    // The flag lets the parent's ">" be written once, before its first child.
    if (m_open.isEmpty() || m_hasContent.last())
        return;
    m_hasContent.last() = true;
    m_out->append(QLatin1Char('>'));
    if (m_indent != -1)
        m_out->append(QLatin1Char('\n'));
}

void XmlMarkupWriter::startElement(QLatin1String name)
{
    openContent();
    // Counted before the name is pushed: with depth 3 and indent 2, the outermost element gets 6
    // spaces and its child 8.
    appendIndent(m_depth + int(m_open.size()));
    m_out->append(QLatin1Char('<'));
    m_out->append(name);
    m_open.append(name);
    m_hasContent.append(false);
}

void XmlMarkupWriter::attribute(QLatin1String name, QStringView value)
{
    // Relies on the start tag still lacking its ">", so it has to come before any child element.
    m_out->append(QLatin1Char(' '));
    m_out->append(name);
    m_out->append(QLatin1String("=\""));
    appendEscapedAttribute(m_out, value);
    m_out->append(QLatin1Char('"'));
}

void XmlMarkupWriter::textElement(QLatin1String name, QStringView text)
{
    openContent();
    appendIndent(m_depth + int(m_open.size()));
    m_out->append(QLatin1Char('<'));
    m_out->append(name);
    // No line break or indentation goes inside the tags, as it would become part of the text.
    m_out->append(QLatin1Char('>'));
    appendEscapedText(m_out, text);
    m_out->append(QLatin1String("</"));
    m_out->append(name);
    m_out->append(QLatin1Char('>'));
    if (m_indent != -1)
        m_out->append(QLatin1Char('\n'));
}

void XmlMarkupWriter::endElement()
{
    if (m_open.isEmpty())
        return;
    // Taken off before indenting, so the end tag lines up with its start tag.
    const QLatin1String name = m_open.takeLast();
    if (!m_hasContent.takeLast()) {
        m_out->append(QLatin1String("/>"));
    } else {
        appendIndent(m_depth + int(m_open.size()));
        m_out->append(QLatin1String("</"));
        m_out->append(name);
        m_out->append(QLatin1Char('>'));
    }
    if (m_indent != -1)
        m_out->append(QLatin1Char('\n'));
}

void XmlMarkupWriter::appendEscapedText(QString* out, QStringView text)
{
    appendEscaped(out, text, false);
}

void XmlMarkupWriter::appendEscapedAttribute(QString* out, QStringView value)
{
    appendEscaped(out, value, true);
}

} // namespace Core
