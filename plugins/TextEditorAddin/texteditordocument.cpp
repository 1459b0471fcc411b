#include "texteditordocument.h"

#include "qscicodeeditor.h"
#include "texteditor.h"

#include <editors/editormanager.h>
#include <editors/editorwatcher.h>
#include <manager/designmanager.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/fileutils.h>
#include <mimetypes/mimedatabase.h>

#include <Qsci/qscilexerbash.h>
#include <Qsci/qscilexercmake.h>
#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexercsharp.h>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerd.h>
#include <Qsci/qscilexerdiff.h>
#include <Qsci/qscilexerfortran.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexeridl.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerlua.h>
#include <Qsci/qscilexermakefile.h>
#include <Qsci/qscilexermatlab.h>
#include <Qsci/qscilexeroctave.h>
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qscilexerperl.h>
#include <Qsci/qscilexerpostscript.h>
#include <Qsci/qscilexerpython.h>
#include <Qsci/qscilexerruby.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qscilexertcl.h>
#include <Qsci/qscilexertex.h>
#include <Qsci/qscilexerverilog.h>
#include <Qsci/qscilexervhdl.h>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qscilexeryaml.h>

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>
#include <functional>

namespace Editing {

namespace {

struct LexerRow
{
    const char* mimeType;
    std::function<QsciLexer*()> create;
};

template<typename T>
QsciLexer* make()
{
    return new T;
}

QsciLexer* makeCpp()
{
    return new QsciLexerCPP(nullptr, false);
}

const QList<LexerRow>& lexerRows()
{
    static const QList<LexerRow> rows{
        {"application/x-shellscript", make<QsciLexerBash>}, {"text/x-cmake", make<QsciLexerCMake>},
        {"text/x-c++src", makeCpp},                         {"text/x-c++hdr", makeCpp},
        {"text/x-csrc", makeCpp},                           {"text/x-chdr", makeCpp},
        {"text/x-csharp", make<QsciLexerCSharp>},          {"text/css", make<QsciLexerCSS>},
        {"text/x-dsrc", make<QsciLexerD>},                  {"text/x-patch", make<QsciLexerDiff>},
        {"text/x-fortran", make<QsciLexerFortran>},         {"text/html", make<QsciLexerHTML>},
        {"text/x-idl", make<QsciLexerIDL>},                 {"text/x-java", make<QsciLexerJava>},
        {"application/javascript", make<QsciLexerJavaScript>}, {"text/x-lua", make<QsciLexerLua>},
        {"text/x-makefile", make<QsciLexerMakefile>},       {"text/x-matlab", make<QsciLexerMatlab>},
        {"text/x-octave", make<QsciLexerOctave>},           {"text/x-pascal", make<QsciLexerPascal>},
        {"application/x-perl", make<QsciLexerPerl>},        {"application/postscript", make<QsciLexerPostScript>},
        {"text/x-python", make<QsciLexerPython>},           {"application/x-ruby", make<QsciLexerRuby>},
        {"text/x-sql", make<QsciLexerSQL>},                 {"text/x-tcl", make<QsciLexerTCL>},
        {"text/x-tex", make<QsciLexerTeX>},                 {"text/x-verilog", make<QsciLexerVerilog>},
        {"text/x-vhdl", make<QsciLexerVHDL>},               {"application/xml", make<QsciLexerXML>},
        {"application/x-yaml", make<QsciLexerYAML>},
    };
    return rows;
}

MimeTypes::MimeDatabase* mimeDatabase()
{
    return TervalonCore::DesignStructureManager::instance()->mimeDatabase();
}

// Whether the bytes are well-formed UTF-8, without building a string.
bool isUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* end = p + bytes.size();
    while (p < end) {
        // Fast path over ASCII, eight bytes at a time.
        while (end - p >= 8) {
            quint64 word;
            memcpy(&word, p, 8);
            if (word & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p >= end)
            break;
        const unsigned char c = *p;
        int follow = 0;
        unsigned int code = 0;
        if (c < 0x80) {
            ++p;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            follow = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            follow = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            follow = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        if (end - p <= follow)
            return false;
        for (int i = 1; i <= follow; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
        static const unsigned int minimum[] = {0, 0x80, 0x800, 0x10000};
        if (code < minimum[follow] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        p += follow + 1;
    }
    return true;
}

// A NUL byte in the head of a file without a UTF-16 mark means binary data,
// which a text widget would truncate and then save truncated.
bool looksBinary(const QByteArray& bytes)
{
    return bytes.left(64 * 1024).contains('\0');
}

} // namespace

TextEditorDocument::TextEditorDocument(QObject* parent)
    : QObject(parent), m_editor(qobject_cast<TextEditor*>(parent))
{
}

TextEditorDocument::~TextEditorDocument()
{
    if (m_editor && m_editor->editor() && m_editor->editor()->lexer() == m_lexer)
        m_editor->editor()->setLexer(nullptr);
    delete m_lexer;
}

QString TextEditorDocument::decode(const QByteArray& bytes, Encoding* encoding)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        *encoding = Utf8WithBom;
        return QString::fromUtf8(bytes.mid(3));
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = bytes.startsWith("\xFF\xFE");
        *encoding = little ? Utf16LE : Utf16BE;
        QStringDecoder decoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                               QStringConverter::Flag::Stateless);
        const QString text = decoder(bytes.mid(2));
        if (!decoder.hasError())
            return text;
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError()) {
        *encoding = Utf8;
        return text;
    }
    *encoding = Latin1;
    return QString::fromLatin1(bytes);
}

QByteArray TextEditorDocument::encode(const QString& text, Encoding encoding)
{
    switch (encoding) {
    case Utf8WithBom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case Utf16LE:
    case Utf16BE: {
        QStringEncoder encoder(encoding == Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return (encoding == Utf16LE ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF")) + QByteArray(encoder(text));
    }
    case Latin1:
        for (const QChar c : text) {
            if (c.unicode() > 0xFF)
                return text.toUtf8();
        }
        return text.toLatin1();
    case Utf8:
        break;
    }
    return text.toUtf8();
}

bool TextEditorDocument::open(const QString& file_path, QString* error_msg)
{
    auto fail = [&](const QString& reason) {
        const QString message = tr("Cannot read file %1:\n%2.").arg(file_path, reason);
        if (error_msg)
            *error_msg = message;
        qDebug().noquote() << message;
        return false;
    };
    if (!m_editor || !m_editor->editor())
        return fail(tr("The document has no editor"));
    QFile file(file_path);
    const QFileInfo info(file_path);
    if (info.isDir())
        return fail(tr("It is a folder"));
    // A pipe or device would block the reader or never end.
    if (info.exists() && !info.isFile())
        return fail(tr("It is not a regular file"));
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    if (file.size() > MaximumFileSize)
        return fail(tr("The file is larger than %1 MB; open it in the binary editor").arg(MaximumFileSize >> 20));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        QApplication::restoreOverrideCursor();
        return fail(file.errorString());
    }
    file.close();
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (!utf16 && looksBinary(bytes)) {
        QApplication::restoreOverrideCursor();
        return fail(tr("It holds binary data; open it in the binary editor"));
    }
    QsciScintilla* widget = m_editor->editor();
    // The lexer goes in before the text: set afterwards it would style the
    // whole document at once instead of what is shown.
    m_fileName = file_path;
    widget->clear();
    assignLexer();
    // Loading is no edit: nothing goes to the undo history.
    widget->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
    // The widget reports every insertion with the inserted text turned into a
    // QString (for accessibility): for a whole file that is twice its size
    // again, on top of the file and the widget's own copy. The load goes in
    // unreported, and its listeners hear of it once afterwards.
    const unsigned long reported = widget->SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK);
    widget->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0UL);
    if (!utf16 && !bytes.startsWith("\xEF\xBB\xBF") && isUtf8(bytes)) {
        // The widget holds UTF-8 itself: hand the bytes over as they are.
        m_encoding = Utf8;
        widget->SendScintilla(QsciScintillaBase::SCI_SETTEXT, bytes.constData());
    } else {
        Encoding encoding = Utf8;
        const QString text = decode(bytes, &encoding);
        m_encoding = encoding;
        bytes = QByteArray();
        widget->setText(text);
    }
    bytes = QByteArray();
    widget->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, reported);
    emit widget->textChanged();
    if (widget->lines() > 1)
        emit widget->linesChanged();
    widget->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    widget->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1UL);
    emit fileNameChanged(m_fileName);
    QApplication::restoreOverrideCursor();
    return true;
}

bool TextEditorDocument::createNew(const QString& contents)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_editor && m_editor->editor())
        m_editor->editor()->setText(contents);
    m_encoding = Utf8;
    m_fileName = tr("Untitled");
    emit fileNameChanged(m_fileName);
    assignLexer();
    QApplication::restoreOverrideCursor();
    return true;
}

QString TextEditorDocument::text() const
{
    return m_editor && m_editor->editor() ? m_editor->editor()->text() : QString();
}

QByteArray TextEditorDocument::editorData() const
{
    return text().toUtf8();
}

bool TextEditorDocument::followRename(const QString& new_path)
{
    if (!m_editor || new_path.isEmpty())
        return false;
    rebindToFile(new_path, mimeType());
    return true;
}

// The document now stands for another file: its name, its lexer when the kind
// changed, and the watcher follow.
void TextEditorDocument::rebindToFile(const QString& path, const QString& old_mime_type)
{
    m_fileName = path;
    emit fileNameChanged(m_fileName);
    if (mimeType() != old_mime_type)
        assignLexer();
    TervalonCore::EditorWatcher* watcher = m_editor->editorWatcher();
    if (!watcher->files().isEmpty())
        watcher->removePaths(watcher->files());
    watcher->addPath(path);
}

bool TextEditorDocument::save(QString* error_msg, const QString& file_name, bool)
{
    const bool same_file = Core::FileUtils::comparePaths(file_name, m_fileName, Qt::CaseInsensitive);
    const QString old_mime_type = mimeType();
    QString target;
    if (file_name.isEmpty()) {
        if (!m_fileName.isEmpty() && QFileInfo(m_fileName).isFile())
            target = m_fileName;
        else
            target = TervalonCore::EditorManager::instance()->getFilePathFromUser(QString());
    } else if (file_name == QLatin1String(PromptSaveAs)) {
        target = TervalonCore::EditorManager::instance()->getFilePathFromUser(QString());
    } else {
        target = file_name;
    }
    if (target.isEmpty()) {
        if (error_msg)
            *error_msg = tr("No file name was given.");
        return false;
    }
    // A name the user picked is never the design file of an open design, nor
    // one another design or program holds.
    QString refusal;
    if (!Core::FileUtils::isSameFile(target, m_fileName)
        && !TervalonCore::DesignManager::instance()->mayWriteDesignFile(nullptr, target, &refusal)) {
        if (error_msg)
            *error_msg = refusal;
        return false;
    }
    if (!m_editor || !m_editor->editor()) {
        if (error_msg)
            *error_msg = tr("The document has no editor.");
        return false;
    }
    // A save under another name starts that file in UTF-8 unless the text
    // came from a file with a mark, whose form it keeps.
    const QByteArray data = encode(text(), m_encoding);
    QString error;
    if (!m_editor->editorWatcher()->writeFile(target, data, &error)) {
        if (error_msg)
            *error_msg = tr("Cannot write file %1:\n%2").arg(target, error);
        return false;
    }
    m_editor->setModificationState(false, Core::Interfaces::IModificationNotifier::NotifyListeners, false);
    if (same_file)
        return true;
    rebindToFile(target, old_mime_type);
    return true;
}

QString TextEditorDocument::mimeType() const
{
    if (!m_fileName.isEmpty() && QFileInfo(m_fileName).isFile())
        return mimeDatabase()->mimeTypeForFile(m_fileName).name();
    return mimeDatabase()->mimeTypeForData(editorData()).name();
}

bool TextEditorDocument::assignLexer()
{
    QsciScintilla* widget = m_editor ? m_editor->editor() : nullptr;
    if (m_lexer) {
        if (widget && widget->lexer() == m_lexer)
            widget->setLexer(nullptr);
        delete m_lexer;
        m_lexer = nullptr;
    }
    if (!widget)
        return false;
    const MimeTypes::MimeType type = mimeDatabase()->mimeTypeForName(mimeType());
    for (const LexerRow& row : lexerRows()) {
        // A row may name an alias of the database's type ("text/x-tcl").
        const MimeTypes::MimeType row_type = mimeDatabase()->mimeTypeForName(QLatin1String(row.mimeType));
        const QString row_name = row_type.isValid() ? row_type.name() : QLatin1String(row.mimeType);
        if (!type.inherits(row_name) && !type.inherits(QLatin1String(row.mimeType)))
            continue;
        m_lexer = row.create();
        m_lexer->setDefaultFont(widget->font());
        m_lexer->setFont(widget->font(), -1);
        widget->setLexer(m_lexer);
        return true;
    }
    widget->setLexer(nullptr);
    return false;
}

void TextEditorDocument::refreshReadOnlyState()
{
    if (m_editor && m_editor->isTemporary())
        emit readOnlyStateChanged(readOnlyOverwrite(), QString());
    else
        emit readOnlyStateChanged(isFileReadOnly(), QString());
}

} // namespace Editing
