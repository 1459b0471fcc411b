#pragma once

#include <QDomElement>
#include <QList>
#include <QString>

namespace TervalonCore {

// The small XML file that describes an archive or a tutorial: a declaration,
// a "Created by" comment, a document type named after the root and one
// element per field below the root. Both descriptor classes read and write
// through it; only their element names and messages differ.
class DescriptorFile
{
public:
    struct Element
    {
        QString name;
        QString text;
        bool cdata = false;
    };

    // The elements every kind of descriptor has.
    static constexpr char NameElement[] = "spirit:name";
    static constexpr char TagsElement[] = "tervalon:tags";
    static constexpr char SummaryElement[] = "tervalon:summary";
    static constexpr char DescriptionElement[] = "tervalon:description";

    // The message texts of one kind of descriptor; %1 is the file path, the
    // parse message takes line, column and the parser's message.
    struct Messages
    {
        QString openForReadFailed;
        QString parseFailed;
        QString openForWriteFailed;
        QString writeFailed;
    };

    // Replaces the file only when the whole text was written, so a failed
    // save leaves the previous descriptor in place. A link at path is
    // replaced by the new file (linkNote names it), never written through.
    static bool write(const QString& path, const QString& rootName, const QList<Element>& elements,
                      const Messages& messages, QString* error, QString* linkNote = nullptr);
    // The root element of the parsed file, or a null element on failure.
    static QDomElement read(const QString& path, const Messages& messages, QString* error);

    // The text of the first direct child of root named name; false when there is none.
    static bool childText(const QDomElement& root, const QString& name, QString* text);
    // The last CDATA text of the first direct child named name; sections that
    // follow each other directly (a text that held "]]>" is written so) are
    // joined. False when the child or a CDATA section is missing.
    static bool childCData(const QDomElement& root, const QString& name, QString* text);

private:
    static void fail(const QString& message, bool priority, QString* error);
};

} // namespace TervalonCore
