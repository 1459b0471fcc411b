#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>

#include <array>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace TervalonCore {

// The tokens of a UTF-8 XML text as QXmlStreamReader (namespace processing
// off) gives them, read straight from the bytes: the design file reader's
// hot loop. It takes the forms this program writes and any well-formed text
// that stays inside them: the XML declaration, comments, processing
// instructions, CDATA, the five predefined entities, character references,
// attributes in either quote, a bare "<!DOCTYPE name>", ASCII names with at
// most one colon. Anything else, malformed text above all, is declined: the
// tokenizer stops with Invalid and the caller leaves the text to the document
// parse, whose messages are then the user's. Declining more than the stream
// reader would costs time, never a result; accepting more would open a broken
// file, so every rule of well-formedness the stream reader checks is checked
// here too.
// Views stay valid until the next readNext().
class DesignXmlTokenizer
{
public:
    using TokenType = QXmlStreamReader::TokenType;

    explicit DesignXmlTokenizer(const QByteArray& bytes);

    TokenType readNext();
    bool atEnd() const { return m_finished; }
    bool declined() const { return m_type == QXmlStreamReader::Invalid; }
    TokenType tokenType() const { return m_type; }

    // Of a start element (and of its end).
    QStringView qualifiedName() const { return *m_name; }
    // The same, shared by every element of that name.
    const QString& qualifiedNameString() const { return *m_name; }
    int attributeCount() const { return int(m_attributes.size()); }
    QStringView attributeName(int i) const { return *m_attributes[size_t(i)].name; }
    QStringView attributeValue(int i) const
    {
        const Attribute& a = m_attributes[size_t(i)];
        return QStringView(m_values.data() + a.value, a.valueSize);
    }

    // Of characters and comments.
    QStringView text() const { return QStringView(m_text.data(), m_textSize); }
    bool isCDATA() const { return m_cdata; }
    bool isWhitespace() const { return m_whitespace; }

    QStringView processingInstructionTarget() const { return *m_name; }
    QStringView processingInstructionData() const { return text(); }

    QStringView documentVersion() const { return m_version; }
    QStringView documentEncoding() const { return m_encoding; }
    bool isStandaloneDocument() const { return m_standalone; }
    QStringView dtdName() const { return *m_name; }

private:
    struct Attribute
    {
        const QString* name;
        std::string_view raw;
        int value;
        int valueSize;
    };

    TokenType decline();
    TokenType readMarkup();
    TokenType readDeclaration();
    TokenType readStartElement();
    TokenType readEndElement();
    TokenType readCharacters();
    TokenType readComment();
    TokenType readCData();
    TokenType readProcessingInstruction();
    TokenType readDocumentType();

    bool skipSpace();
    bool readName(std::string_view* name, bool qualified);
    const QString* nameString(std::string_view name);
    bool expect(std::string_view literal);
    bool readReference(char16_t* out, int* written);
    bool readCharacter(char16_t* out, int* written);
    bool readPlain(const char* stop, std::vector<char16_t>* out, int* size, bool* literal_space_only);
    bool readQuoted(QString* value);

    const char* m_at;
    const char* m_end;
    TokenType m_type = QXmlStreamReader::NoToken;
    bool m_finished = false;
    bool m_rootSeen = false;
    bool m_pendingEnd = false;
    // The open elements: their names as written and as strings.
    std::vector<std::pair<std::string_view, const QString*>> m_open;

    const QString* m_name;
    std::vector<Attribute> m_attributes;
    std::vector<char16_t> m_values;
    std::vector<char16_t> m_text;
    int m_textSize = 0;
    bool m_cdata = false;
    bool m_whitespace = false;
    QString m_version;
    QString m_encoding;
    bool m_standalone = false;
    std::unordered_map<std::string_view, QString> m_names;
    // The names met last, by length and two of their characters: nearly
    // every name is found here without hashing it.
    struct RecentName
    {
        std::string_view raw;
        const QString* name = nullptr;
    };
    std::array<RecentName, 256> m_recent;
};

} // namespace TervalonCore
