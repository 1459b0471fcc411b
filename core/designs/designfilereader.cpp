/*
 * Reads the XML of a design file in one streaming pass that builds a QDomDocument and, for read(),
 * lifts the file entries out of it into plain DesignFileEntry records. The tokens of an entry are
 * first recorded, then parsed into a record; an entry with uncommon content is replayed from the
 * same tokens as an element of the document, so nothing of it is lost. A false result means that
 * the pass declined the text or was stopped, and the result alone does not tell which. Declined
 * text is meant for QDomDocument's own parser.
 */
#include "designfilereader.h"
#include "designreadingstop.h"
#include "designxmltokenizer.h"

#include <corvexacore/longoperation.h>
#include <corvexacore/xmltext.h>

#include <QVector>

namespace TervalonCore {

namespace {

// Compared with qualified names as they are written, prefix included. Elements that use another
// prefix for the same namespace do not match and are built into the document like any other
// element.
const QLatin1String kFileSets("spirit:fileSets");
const QLatin1String kFileSet("spirit:fileSet");
const QLatin1String kFile("spirit:file");
const QLatin1String kName("spirit:name");
const QLatin1String kFileType("spirit:fileType");
const QLatin1String kUserFileType("spirit:userFileType");
const QLatin1String kDescription("spirit:description");
const QLatin1String kVendorExtensions("spirit:vendorExtensions");
const QLatin1String kExtensions("tervalon:extensions");
const QLatin1String kParameters("spirit:parameters");
const QLatin1String kParameter("spirit:parameter");
const QLatin1String kValue("spirit:value");
const QLatin1String kSharedProperty("tervalon:sharedProperty");

// An element below parent with the attributes attribute(i) gives as name
// and value.
template<typename Attributes>
QDomElement appendElement(QDomDocument& doc, QDomNode& parent, const QString& name, int count,
                          const Attributes& attribute)
{
    QDomElement element = doc.createElement(name);
    for (int i = 0; i < count; ++i) {
        // The pair holds views only, so both strings are copied into the element here, before the
        // reader moves on.
        const std::pair<QStringView, QStringView> pair = attribute(i);
        element.setAttribute(pair.first.toString(), pair.second.toString());
    }
    parent.appendChild(element);
    return element;
}

// Appends a node other than an element below parent, as
// QDomDocument::setContent makes it: whitespace-only text is dropped,
// adjacent text joins one text node.
QDomNode appendNode(QDomDocument& doc, QDomNode& parent, QXmlStreamReader::TokenType type, QStringView name,
                    QStringView text, bool cdata)
{
    // Blank text is dropped by the callers before they get here; this function appends whatever
    // text it is given.
    switch (type) {
    case QXmlStreamReader::Characters: {
        if (cdata)
            return parent.appendChild(doc.createCDATASection(text.toString()));
        QDomNode last = parent.lastChild();
        // A CDATA section also answers true to isText(), so it is ruled out by name; otherwise the
        // text after it would be joined into the section. Text "a" followed by text "b" gives one
        // node "ab", while "a", a CDATA section and "b" stay three nodes.
        if (last.isText() && !last.isCDATASection()) {
            QDomText joined = last.toText();
            // QDom handles share their node, so appending through this copy changes the node in
            // the tree.
            joined.appendData(text.toString());
            return joined;
        }
        return parent.appendChild(doc.createTextNode(text.toString()));
    }
    case QXmlStreamReader::Comment:
        return parent.appendChild(doc.createComment(text.toString()));
    case QXmlStreamReader::ProcessingInstruction:
        return parent.appendChild(doc.createProcessingInstruction(name.toString(), text.toString()));
    default:
        return QDomNode();
    }
}

// The XML declaration as QDomDocument keeps it: a processing instruction
// "xml" with the declaration's fields in single quotes.
void appendDeclaration(QDomDocument& doc, const DesignXmlTokenizer& reader)
{
    // An empty version stands for a text without an XML declaration, and the document then gets
    // none either.
    if (reader.documentVersion().isEmpty())
        return;
    QString data = QStringLiteral("version='") + reader.documentVersion().toString() + QLatin1Char('\'');
    if (!reader.documentEncoding().isEmpty())
        data += QStringLiteral(" encoding='") + reader.documentEncoding().toString() + QLatin1Char('\'');
    // Only "yes" is written out; a declaration that says standalone "no" ends up without the
    // field.
    if (reader.isStandaloneDocument())
        data += QStringLiteral(" standalone='yes'");
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"), data));
}

// A document type can only be given to a new document: the nodes before it
// (the XML declaration, comments) move into that document.
void setDocumentType(QDomDocument* doc, const DesignXmlTokenizer& reader)
{
    QDomImplementation implementation;
    // Only the name of the type is carried over; the public and system identifiers are left empty.
    QDomDocument typed(implementation.createDocumentType(reader.dtdName().toString(), QString(), QString()));
    // importNode() makes deep copies, so the siblings of the old document stay linked while the
    // loop walks them. Nodes the caller still holds belong to the old document afterwards and have
    // to be fetched anew.
    for (QDomNode node = doc->firstChild(); !node.isNull(); node = node.nextSibling())
        typed.appendChild(typed.importNode(node, true));
    *doc = typed;
}

// One file entry's tokens, recorded into buffers that are reused from entry
// to entry, so that reading an entry allocates only what it keeps.
class EntryTokens
{
public:
    // One recorded token. Texts are kept as offset and length into m_chars, not as views, because
    // the buffer may move in memory while it grows. The attributes of a start element are the
    // attributeCount items of m_attributes from firstAttribute on.
    struct Token
    {
        QXmlStreamReader::TokenType type;
        bool cdata;
        int name, nameSize;
        int text, textSize;
        int firstAttribute, attributeCount;
    };
    struct Attribute
    {
        int name, nameSize, value, valueSize;
    };

    void clear()
    {
        // Ends the validity of all tokens and views taken from the entry recorded before.
        m_chars.resize(0);
        m_tokens.resize(0);
        m_attributes.resize(0);
    }

    // Records tokens from the entry's start element (the reader stands on
    // it) to its end element; false on a reader error or a token the
    // document may not hold (as in DesignFileReader::read()).
    bool record(DesignXmlTokenizer& reader, int depth)
    {
        const int limit = Core::XmlText::MaximumDepth;
        int level = 0;
        // The first round takes the token the reader already stands on, the entry's own start, and
        // only later rounds read on. Level therefore becomes 1 at once and returns to 0 exactly at
        // the entry's end element.
        for (QXmlStreamReader::TokenType type = reader.tokenType();; type = reader.readNext()) {
            switch (type) {
            case QXmlStreamReader::StartElement: {
                // Level still excludes the element starting now, so it stands at depth + level:
                // with the entry at depth 4, its children are checked as 5. This is the same limit
                // readStream() applies to elements it builds itself.
                if (depth + level > limit)
                    return false;
                ++level;
                // Taken before the loop below appends, so that it points at this element's first
                // attribute.
                const int first = int(m_attributes.size());
                const int count = reader.attributeCount();
                for (int i = 0; i < count; ++i) {
                    const QStringView name = reader.attributeName(i);
                    const QStringView value = reader.attributeValue(i);
                    m_attributes.append({store(name), int(name.size()), store(value), int(value.size())});
                }
                m_tokens.append({type, false, store(reader.qualifiedName()), int(reader.qualifiedName().size()), 0, 0,
                                 first, count});
                break;
            }
            case QXmlStreamReader::EndElement:
                // No name is kept for an end element: parser and replay need only its position, as
                // starts and ends pair up in order.
                m_tokens.append({type, false, 0, 0, 0, 0, 0, 0});
                if (--level == 0)
                    return true;
                break;
            case QXmlStreamReader::Characters:
                // Dropping the blanks between elements lets EntryParser expect child elements back
                // to back; a whitespace token there would make it refuse every indented entry.
                if (reader.isCDATA() || !reader.isWhitespace())
                    m_tokens.append({type, reader.isCDATA(), 0, 0, store(reader.text()), int(reader.text().size()), 0,
                                     0});
                break;
            case QXmlStreamReader::Comment:
                m_tokens.append({type, false, 0, 0, store(reader.text()), int(reader.text().size()), 0, 0});
                break;
            case QXmlStreamReader::ProcessingInstruction:
                m_tokens.append({type, false, store(reader.processingInstructionTarget()),
                                 int(reader.processingInstructionTarget().size()),
                                 store(reader.processingInstructionData()),
                                 int(reader.processingInstructionData().size()), 0, 0});
                break;
            default:
                // Errors, entity references and anything else.
                return false;
            }
        }
    }

    int size() const { return int(m_tokens.size()); }
    const Token& at(int i) const { return m_tokens.at(i); }
    // This and the accessors below return views into m_chars, which hold only until the next
    // store() or clear().
    QStringView name(const Token& t) const { return QStringView(m_chars).mid(t.name, t.nameSize); }
    QStringView text(const Token& t) const { return QStringView(m_chars).mid(t.text, t.textSize); }
    QStringView attributeName(const Token& t, int i) const
    {
        const Attribute& a = m_attributes.at(t.firstAttribute + i);
        return QStringView(m_chars).mid(a.name, a.nameSize);
    }
    QStringView attributeValue(const Token& t, int i) const
    {
        const Attribute& a = m_attributes.at(t.firstAttribute + i);
        return QStringView(m_chars).mid(a.value, a.valueSize);
    }

    // The recorded entry as an element below parent.
    QDomElement replay(QDomDocument& doc, QDomNode parent) const
    {
        QDomElement entry;
        // Moves down at a start element and up at an end element, so after the last token it is
        // back at parent.
        QDomNode current = parent;
        for (const Token& token : m_tokens) {
            if (token.type == QXmlStreamReader::EndElement) {
                current = current.parentNode();
                continue;
            }
            if (token.type != QXmlStreamReader::StartElement) {
                appendNode(doc, current, token.type, name(token), text(token), token.cdata);
                continue;
            }
            const QDomElement element =
                appendElement(doc, current, name(token).toString(), token.attributeCount, [&](int i) {
                    return std::make_pair(attributeName(token, i), attributeValue(token, i));
                });
            // The first element created is the entry itself; later ones are its descendants and
            // must not replace it.
            if (entry.isNull())
                entry = element;
            current = element;
        }
        return entry;
    }

private:
    int store(QStringView text)
    {
        // The offset is the buffer's length before the append. For an entry without attributes,
        // "spirit:file" lands at 0 and, being 11 characters long, puts the next stored text at 11.
        const int at = int(m_chars.size());
        m_chars.append(text);
        return at;
    }

    QString m_chars;
    QVector<Token> m_tokens;
    QVector<Attribute> m_attributes;
};

// Reads an entry's common content from its tokens; false as soon as the entry
// holds anything else, which then goes to the element importers whole.
class EntryParser
{
public:
    // Both arguments are held by reference and must outlive the parser. The interned list is
    // shared by the entries of one pass, which is what lets them share strings.
    EntryParser(const EntryTokens& tokens, QVector<QString>& interned)
        : m_tokens(tokens)
        , m_interned(interned)
    {}

    bool parse(DesignFileEntry* entry)
    {
        // Attributes on the entry have no field in the record, so such an entry is refused here
        // and kept whole as an element.
        if (m_tokens.at(0).attributeCount)
            return false;
        m_at = 1;
        bool name = false, file_type = false, user_file_type = false, vendor = false;
        // Children may come in any order, but a repeated one is refused, since the record has room
        // for one of each and the other would be lost. On false the record may be partly filled,
        // and the caller has to discard it.
        while (!atEnd()) {
            const EntryTokens::Token& t = m_tokens.at(m_at);
            if (t.type != QXmlStreamReader::StartElement)
                return false;
            const QStringView tag = m_tokens.name(t);
            if (tag == kName) {
                if (name || !readText(&entry->path, false))
                    return false;
                name = true;
            } else if (tag == kFileType) {
                if (file_type || !readText(&entry->fileType, true))
                    return false;
                file_type = true;
            } else if (tag == kUserFileType) {
                if (user_file_type || !readText(&entry->userFileType, true))
                    return false;
                user_file_type = true;
            } else if (tag == kDescription) {
                if (entry->hasDescription || !readText(&entry->description, false))
                    return false;
                entry->hasDescription = true;
            } else if (tag == kVendorExtensions) {
                if (vendor || !readVendorExtensions(entry))
                    return false;
                vendor = true;
            } else {
                return false;
            }
        }
        // An entry without a name element is refused; one whose name element is empty passes with
        // an empty path.
        return name;
    }

private:
    // Each child is consumed past its own end, so an end element at the cursor closes the element
    // the parser is in. The index stays within range because record() succeeds only with the
    // entry's end as last token, and parse() stops there without stepping over it.
    bool atEnd() const { return m_tokens.at(m_at).type == QXmlStreamReader::EndElement; }

    // At a start element without attributes: enters it.
    bool enter()
    {
        if (m_tokens.at(m_at).attributeCount)
            return false;
        ++m_at;
        return true;
    }

    // An element holding text alone, without attributes; the reader stands
    // on its start and ends past its end.
    bool readText(QString* out, bool intern)
    {
        if (!enter())
            return false;
        QString text;
        // Text may arrive in several pieces, which are joined. A CDATA section, a comment or a
        // child element refuses the entry, as plain text could not reproduce it. For an entry
        // holding only a name with text, the tokens are entry start 0, name start 1, text 2, name
        // end 3 and entry end 4: reading starts at 1 and leaves the cursor at 4.
        while (!atEnd()) {
            const EntryTokens::Token& t = m_tokens.at(m_at);
            if (t.type != QXmlStreamReader::Characters || t.cdata)
                return false;
            text += m_tokens.text(t);
            ++m_at;
        }
        ++m_at;
        *out = intern ? interned(text) : text;
        return true;
    }

    // Texts that recur in every entry (parameter names, types, file types)
    // share one string.
    QString interned(const QString& text)
    {
        // The limits of 32 characters and 64 strings keep this linear search cheap. Once the list
        // is full, the strings in it go on being shared and new ones are returned as they came.
        if (text.size() > 32)
            return text;
        for (const QString& known : std::as_const(m_interned)) {
            if (known == text)
                return known;
        }
        if (m_interned.size() < 64)
            m_interned.append(text);
        return text;
    }

    // Steps into a single child element of the given name, or leaves an
    // empty element; false for anything else.
    enum Child { None, Entered, Other };
    // None and Other leave the cursor where it was; Entered puts it behind the child's start
    // element. That the child is the only one is not checked here but by the leave() that follows
    // its content.
    Child onlyChild(QLatin1String tag)
    {
        if (atEnd())
            return None;
        const EntryTokens::Token& t = m_tokens.at(m_at);
        if (t.type != QXmlStreamReader::StartElement || m_tokens.name(t) != tag || t.attributeCount)
            return Other;
        ++m_at;
        return Entered;
    }

    // Past the end element of the element the parser is in.
    bool leave()
    {
        // Fails when something still follows inside the element, such as a second child, which
        // then refuses the whole entry.
        if (!atEnd())
            return false;
        ++m_at;
        return true;
    }

    bool readVendorExtensions(DesignFileEntry* entry)
    {
        if (!enter())
            return false;
        const Child extensions = onlyChild(kExtensions);
        if (extensions == Other)
            return false;
        if (extensions == Entered) {
            // Set even if the element turns out to be empty, so that its presence is recorded
            // apart from its parameters.
            entry->hasExtensions = true;
            const Child parameters = onlyChild(kParameters);
            if (parameters == Other)
                return false;
            if (parameters == Entered) {
                while (!atEnd()) {
                    const EntryTokens::Token& t = m_tokens.at(m_at);
                    if (t.type != QXmlStreamReader::StartElement || m_tokens.name(t) != kParameter)
                        return false;
                    if (!readParameter(entry))
                        return false;
                }
                // Steps over the end of the parameter list; the two leave() calls after it close
                // the extensions element and then the vendor extensions.
                ++m_at;
            }
            if (!leave())
                return false;
        }
        return leave();
    }

    bool readParameter(DesignFileEntry* entry)
    {
        if (!enter())
            return false;
        DesignFileEntry::Parameter parameter;
        bool vendor = false;
        while (!atEnd()) {
            const EntryTokens::Token& t = m_tokens.at(m_at);
            if (t.type != QXmlStreamReader::StartElement)
                return false;
            const QStringView tag = m_tokens.name(t);
            if (tag == kName) {
                if (parameter.hasName || !readText(&parameter.name, true))
                    return false;
                parameter.hasName = true;
            } else if (tag == kValue) {
                if (parameter.hasValue || !readText(&parameter.value, false))
                    return false;
                // Short values such as "true" tend to recur and are worth sharing. Longer ones
                // would fill the 64 places with texts used once.
                if (parameter.value.size() <= 8)
                    parameter.value = interned(parameter.value);
                parameter.hasValue = true;
            } else if (tag == kVendorExtensions) {
                if (vendor || !readSharedProperty(&parameter))
                    return false;
                vendor = true;
            } else {
                return false;
            }
        }
        ++m_at;
        // Parameters keep their order, and two of the same name are both kept. A parameter without
        // a name or value is accepted too, so readers of the list have to look at hasName and
        // hasValue.
        entry->parameters.append(std::move(parameter));
        return true;
    }

    bool readSharedProperty(DesignFileEntry::Parameter* parameter)
    {
        if (!enter())
            return false;
        const Child extensions = onlyChild(kExtensions);
        if (extensions == Other)
            return false;
        if (extensions == Entered) {
            if (!atEnd()) {
                const EntryTokens::Token& t = m_tokens.at(m_at);
                if (t.type != QXmlStreamReader::StartElement || m_tokens.name(t) != kSharedProperty)
                    return false;
                parameter->hasSharedProperty = true;
                // Case does not matter in the two flags: removable "False" sets notRemovable,
                // while any value other than "false" leaves the property removable. An attribute
                // not known here refuses the entry.
                for (int i = 0; i < t.attributeCount; ++i) {
                    const QStringView name = m_tokens.attributeName(t, i);
                    const QStringView value = m_tokens.attributeValue(t, i);
                    if (name == QLatin1String("type"))
                        parameter->type = interned(value.toString());
                    else if (name == QLatin1String("removable"))
                        parameter->notRemovable = value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
                    else if (name == QLatin1String("readonly"))
                        parameter->readOnly = value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
                    else
                        return false;
                }
                ++m_at;
                // The shared property element has to be empty, as its content would have no place
                // in the record.
                if (!leave())
                    return false;
            }
            if (!leave())
                return false;
        }
        return leave();
    }

    const EntryTokens& m_tokens;
    QVector<QString>& m_interned;
    // Index of the next token to look at; a successful read method leaves it behind the end of
    // what it read.
    int m_at = 0;
};

// Reads on past the element the reader stands on (at depth), keeping nothing
// of it; false where the stream pass below is, and when stopped.
bool skipElement(DesignXmlTokenizer& reader, int depth, const std::function<bool()>& stopped,
                 quint32* tokens_read)
{
    // Counts the element the reader stands on, whose start was already read, so the matching end
    // brings it to 0.
    int level = 1;
    while (!reader.atEnd()) {
        // The counter belongs to the caller and runs on through skipped elements, so the check
        // comes at every 4096th token of the whole pass, however the text is divided up.
        if ((++*tokens_read & 0xfff) == 0) {
            Core::LongOperation::keepAlive();
            if (stopped())
                return false;
        }
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // The element starting now stands at depth + level.
            if (depth + level > Core::XmlText::MaximumDepth)
                return false;
            ++level;
            break;
        case QXmlStreamReader::EndElement:
            if (--level == 0)
                return true;
            break;
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            break;
        default:
            return false;
        }
    }
    // The text ended before the element did.
    return false;
}

// The streaming pass shared by read(), readDocument() and readParts():
// entries_out null builds every entry into the document as well; kept, when
// given, names the children of the root element that are built at all.
bool readStream(const QByteArray& bytes, QDomDocument* doc, QList<DesignFileEntry>* entries_out,
                const QStringList* kept = nullptr,
                const std::function<bool()>& stopped = &DesignReadingStop::isRequested)
{
    // Such input is declined before doc is touched, so the caller's document is still as it was.
    if (bytes.size() > Core::XmlText::MaximumSize || bytes.startsWith("\xEF\xBB\xBF")
        || !Core::XmlText::declaresUtf8(bytes))
        return false;
    // A document gets its data with its first created node; until then it is
    // null, and so would be every node copied from it.
    *doc = QDomDocument();
    doc->createTextNode(QString());
    DesignXmlTokenizer reader(bytes);
    QDomNode current = *doc;
    // Number of elements open at the moment: the root stands at 1, the file sets element at 2, a
    // file set at 3 and a file entry at 4.
    int depth = 0;
    // Entries are the "spirit:file" elements of the "spirit:fileSet"
    // elements of the component's first "spirit:fileSets" element.
    bool sets_seen = false;
    bool in_sets = false;
    bool in_set = false;
    // Both live outside the loop, so that buffers and shared strings serve all entries of the
    // pass.
    EntryTokens tokens;
    QVector<QString> interned;
    // Asked every few thousand tokens: a large file takes seconds to read,
    // while the program's window is kept painted.
    quint32 tokens_read = 0;
    while (!reader.atEnd()) {
        if ((++tokens_read & 0xfff) == 0) {
            Core::LongOperation::keepAlive();
            if (stopped())
                return false;
        }
        const QXmlStreamReader::TokenType type = reader.readNext();
        switch (type) {
        case QXmlStreamReader::StartDocument:
            appendDeclaration(*doc, reader);
            break;
        case QXmlStreamReader::EndDocument:
            break;
        case QXmlStreamReader::DTD:
            // Only the document type design files carry ("<!DOCTYPE
            // component>") comes this far; one with declarations is left to
            // QDomDocument.
            setDocumentType(doc, reader);
            // The document was just replaced; appending to the old node would build the rest of
            // the tree where nobody sees it.
            current = *doc;
            break;
        case QXmlStreamReader::StartElement: {
            ++depth;
            if (depth > Core::XmlText::MaximumDepth)
                return false;
            const QStringView name = reader.qualifiedName();
            // skipElement() also consumes the end element, so the EndElement case never sees it
            // and depth is taken back here.
            if (kept && depth == 2 && !kept->contains(name)) {
                if (!skipElement(reader, depth, stopped, &tokens_read))
                    return false;
                --depth;
                break;
            }
            if (entries_out && in_set && depth == 4 && name == kFile) {
                tokens.clear();
                // Reads through the entry's end element, hence the same correction of depth below.
                if (!tokens.record(reader, depth))
                    return false;
                --depth;
                DesignFileEntry entry;
                if (!EntryParser(tokens, interned).parse(&entry)) {
                    // Clears what a failed parse had already filled in. The replay then puts the
                    // entry into the document at its place, whereas an entry that parsed leaves no
                    // trace there. Either way it joins entries_out in file order.
                    entry = DesignFileEntry();
                    entry.element = tokens.replay(*doc, current);
                }
                entries_out->append(std::move(entry));
                break;
            }
            // Entries of a second file sets element are not lifted out; they are built into the
            // document like other content.
            if (depth == 2 && name == kFileSets && !sets_seen) {
                sets_seen = true;
                in_sets = true;
            } else if (depth == 3 && in_sets && name == kFileSet) {
                in_set = true;
            }
            current = appendElement(*doc, current, reader.qualifiedNameString(), reader.attributeCount(), [&](int i) {
                return std::make_pair(reader.attributeName(i), reader.attributeValue(i));
            });
            break;
        }
        case QXmlStreamReader::EndElement:
            // Depth still counts the element ending now: 2 closes the file sets element or a
            // sibling of it, 3 a file set or a sibling. Testing after the decrement would clear
            // the flags one level too early.
            if (depth == 2)
                in_sets = false;
            else if (depth == 3)
                in_set = false;
            --depth;
            current = current.parentNode();
            break;
        case QXmlStreamReader::Characters:
            if (reader.isCDATA() || !reader.isWhitespace())
                appendNode(*doc, current, type, QStringView(), reader.text(), reader.isCDATA());
            break;
        case QXmlStreamReader::Comment:
            appendNode(*doc, current, type, QStringView(), reader.text(), false);
            break;
        case QXmlStreamReader::ProcessingInstruction:
            appendNode(*doc, current, type, reader.processingInstructionTarget(), reader.processingInstructionData(),
                       false);
            break;
        default:
            // Anything the tokenizer declines (malformed text above all):
            // left to QDomDocument.
            return false;
        }
    }
    // Reaching the end is not enough, as the tokenizer may have given up on the text; only its own
    // answer makes the document count as complete.
    return !reader.declined();
}

} // namespace

QString DesignFileEntry::exportOs() const
{
    QString result;
    for (const Parameter& parameter : parameters) {
        // The last match wins: with two such parameters holding "a" and then "b", the result is
        // "b". It is empty when no parameter of that name has a value.
        if (parameter.hasValue && parameter.hasName && parameter.name == QLatin1String("ExportOs"))
            result = parameter.value;
    }
    return result;
}

bool DesignFileReader::read(const QByteArray& bytes)
{
    // After success, m_doc lacks the entries that were parsed into records, so document and
    // entries have to be used together. After failure both are empty, with nothing left of a
    // half-read file.
    m_entries.clear();
    if (readStream(bytes, &m_doc, &m_entries))
        return true;
    m_doc = QDomDocument();
    m_entries.clear();
    return false;
}

bool DesignFileReader::readDocument(const QByteArray& bytes, QDomDocument* doc)
{
    // Without a list for entries, every one of them is built into the document. On false, doc may
    // hold the part of the tree built up to that point.
    return readStream(bytes, doc, nullptr);
}

bool DesignFileReader::readParts(const QByteArray& bytes, const QStringList& kept, QDomDocument* doc,
                                 const std::function<bool()>& stopped)
{
    // Stands in when the caller gives no stop condition. Leaving the argument out would bring in
    // readStream()'s default, and a requested stop of design reading would then end this pass as
    // well.
    const std::function<bool()> never = [] { return false; };
    if (readStream(bytes, doc, nullptr, &kept, stopped ? stopped : never))
        return true;
    *doc = QDomDocument();
    return false;
}

} // namespace TervalonCore
