#pragma once

#include "tervaloncore_global.h"

#include <QByteArray>
#include <QDomDocument>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QXmlStreamReader;

namespace TervalonCore {

// One parameter of a file entry's vendor extensions.
struct DesignFileEntryParameter
{
    QString name;
    QString value;
    QString type;
    bool hasName = false;
    bool hasValue = false;
    bool hasSharedProperty = false;
    bool notRemovable = false;
    bool readOnly = false;
};

} // namespace TervalonCore

// Parameters move as their bytes while an entry's list grows.
Q_DECLARE_TYPEINFO(TervalonCore::DesignFileEntryParameter, Q_RELOCATABLE_TYPE);

namespace TervalonCore {

// One file entry ("spirit:file") of a design file's file sets as the design
// file reader took it: either its common content read directly, or, for an
// entry holding anything else (foreign elements or attributes, comments,
// more than one of a kind), the entry as an element of the reader's document
// for the element importers.
struct TERVALONCORE_EXPORT DesignFileEntry
{
    using Parameter = DesignFileEntryParameter;

    QString path;
    QString fileType;
    QString userFileType;
    QString description;
    bool hasDescription = false;
    // "tervalon:extensions" was there (its parameters may still be none).
    bool hasExtensions = false;
    QList<Parameter> parameters;
    // Set instead of the fields above for an entry the direct reader does not know.
    QDomElement element;

    // The operating system the entry's path was written on: the value of its
    // last "ExportOs" parameter.
    QString exportOs() const;
};

// Reads a design file in one streaming pass. Everything except the entries of
// the file sets becomes a document of its own (a design file's fixed-size
// parts: identity, properties, settings, history, build configurations,
// structures), built as QDomDocument::setContent builds it; the entries,
// which grow with the design, are kept in a compact form (entries()).
// read() is false for a file the reader leaves to QDomDocument: malformed
// text, a document type with declarations, entity references, another
// encoding than UTF-8, a document over Core::XmlText's size or depth limits,
// anything the reader's tokenizer does not take (DesignXmlTokenizer). Its messages then come
// from the caller's document parse, as for any other document. It is false
// too when the reading is to be given up (DesignReadingStop).
class TERVALONCORE_EXPORT DesignFileReader
{
public:
    bool read(const QByteArray& bytes);

    QDomDocument& document() { return m_doc; }
    const QList<DesignFileEntry>& entries() const { return m_entries; }

    // The whole document (entries as elements too) as QDomDocument::setContent
    // would build it from the same well-formed text; false where read() is.
    static bool readDocument(const QByteArray& bytes, QDomDocument* doc);
    // The same with only those children of the root element whose names kept
    // holds (with all they hold): every other part of the file is read and
    // checked as the document parse would check it, but not built, so that
    // a design's identity is read from a file of any size without building
    // its file lists. False where read() is, except that the program's end
    // is not heard: the reading is given up once stopped, when given,
    // answers true (asked every few thousand tokens).
    static bool readParts(const QByteArray& bytes, const QStringList& kept, QDomDocument* doc,
                          const std::function<bool()>& stopped = {});

private:
    QDomDocument m_doc;
    QList<DesignFileEntry> m_entries;
};

} // namespace TervalonCore

// Entries move as their bytes while the reader's list grows.
Q_DECLARE_TYPEINFO(TervalonCore::DesignFileEntry, Q_RELOCATABLE_TYPE);
