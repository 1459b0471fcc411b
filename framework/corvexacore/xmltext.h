#pragma once

#include "corvexa_global.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>

class QDomDocument;
class QIODevice;

namespace Core {

// The one way XML documents the program keeps (designs, structures, build
// configurations, projects, settings) are read from and written to text.
// Reading refuses a document larger than MaximumSize or nested deeper than
// MaximumDepth before any tree is built, so a hostile or broken file costs a
// short scan instead of minutes of recursion or gigabytes of tree. The size
// bound leaves room for designs of a few hundred thousand files (100,000
// files with their properties are about 160 MB). Writing refuses text that
// XML 1.0 cannot carry, so every file written reads back.
class CORVEXA_EXPORT XmlText
{
public:
    static constexpr int MaximumDepth = 256;
    static constexpr qint64 MaximumSize = qint64(512) * 1024 * 1024;

    // QDomDocument::setContent with the size and depth bounds, refusing a
    // document that holds a control character XML cannot carry (Qt's reader
    // takes them in attribute names); on failure the error, line and column
    // say why and where (line and column are 0 for a document refused for
    // its size).
    static bool parse(QDomDocument* doc, const QByteArray& bytes, QString* error = nullptr,
                      int* line = nullptr, int* column = nullptr, bool namespaceProcessing = false);
    static bool parse(QDomDocument* doc, const QString& text, QString* error = nullptr,
                      int* line = nullptr, int* column = nullptr, bool namespaceProcessing = false);
    // Reads the open device to its end, refusing it without reading on when
    // it is larger than MaximumSize.
    static bool parse(QDomDocument* doc, QIODevice* device, QString* error = nullptr, int* line = nullptr,
                      int* column = nullptr, bool namespaceProcessing = false);
    // True when the bytes read as UTF-8 the way a parser reads them: they are
    // not UTF-16 or UTF-32, and their XML declaration, if any, names UTF-8 or
    // no encoding.
    static bool declaresUtf8(const QByteArray& bytes);

    // The whole content of a device or a file, refused without reading it
    // when it is larger than MaximumSize.
    static bool readAll(QIODevice* device, QByteArray* bytes, QString* error = nullptr);
    static bool readFile(const QString& path, QByteArray* bytes, QString* error = nullptr);

    // The position of the first character XML 1.0 cannot carry (control
    // characters other than tab, line feed and carriage return, U+FFFE,
    // U+FFFF, unpaired surrogates), or -1 when the text is fine.
    static qsizetype findForbiddenCharacter(QStringView text);
    // The character's code as messages name it after "U+": upper-case
    // hexadecimal, at least four digits ("000B").
    static QString codePoint(QChar c);
    // Empty when the text can be written; otherwise a message naming the
    // first forbidden character and its position.
    static QString forbiddenCharacterMessage(const QString& text);
    // doc.toString(indent); false with an error naming the character and the
    // line it would stand on when the document holds text XML cannot carry.
    static bool serialize(const QDomDocument& doc, int indent, QString* text, QString* error = nullptr);
    // The same text handed to write piece by piece as it is produced, so that
    // a large document is never held whole; a piece never ends inside a
    // surrogate pair. False with the error above at the first character XML
    // cannot carry, or with an empty error when write returned false: the
    // pieces handed over until then are no document.
    using TextSink = std::function<bool(QStringView)>;

    // Processing instructions of one target that stand for markup kept
    // outside the document: the markup is written in place of each of them
    // (it is asked for with the instruction's data, false stops the writing).
    // The DOM writes an instruction on a line of its own, without indentation:
    // the markup brings its own and leaves the line's end to the DOM. The
    // writing fails unless exactly count placeholders were written.
    struct Placeholders
    {
        QString target;
        std::function<bool(QStringView data, QString* markup)> markup;
        qsizetype count = 0;
    };
    static bool serialize(const QDomDocument& doc, int indent, const TextSink& write, QString* error = nullptr);
    static bool serialize(const QDomDocument& doc, int indent, const TextSink& write, QString* error,
                          const Placeholders& placeholders);
};

} // namespace Core
