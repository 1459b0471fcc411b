#pragma once

#include "texteditoraddin_global.h"

#include <interfaces/idocument.h>

#include <QObject>

class QsciLexer;

namespace Editing {

class TextEditor;

// The document of the text editor: loads a file into the editor's code widget,
// writes the text back in the encoding the file was read in, and picks the
// lexer from the mime type. The text itself lives in the widget.
class TEXTEDITORADDIN_EXPORT TextEditorDocument : public QObject, public TervalonCore::Interfaces::IDocument
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDocument)

public:
    // How the file's bytes became text, and so how the text becomes bytes again.
    enum Encoding { Utf8, Utf8WithBom, Utf16LE, Utf16BE, Latin1 };

    // Files above this size are not loaded into a text widget.
    static constexpr qint64 MaximumFileSize = qint64(512) * 1024 * 1024;

    explicit TextEditorDocument(QObject* parent = nullptr);
    ~TextEditorDocument() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    bool open(const QString& file_path, QString* error_msg = nullptr);
    bool createNew(const QString& contents);

    bool save(QString* error_msg, const QString& file_name, bool flag = false) override;
    QString fileName() const override { return m_fileName; }
    QString mimeType() const override;
    QByteArray editorData() const override;
    bool followRename(const QString& new_path) override;
    bool assignLexer();
    QsciLexer* lexer() const { return m_lexer; }
    Encoding encoding() const { return m_encoding; }

    static QString decode(const QByteArray& bytes, Encoding* encoding);
    // Falls back to UTF-8 when Latin-1 cannot hold the text.
    static QByteArray encode(const QString& text, Encoding encoding);

signals:
    void fileNameChanged(const QString& new_name) override;
    void readOnlyStateChanged(bool read_only, const QString& message) override;

public slots:
    void refreshReadOnlyState() override;

private:
    void rebindToFile(const QString& path, const QString& old_mime_type);
    QString text() const;

    TextEditor* m_editor = nullptr;
    QsciLexer* m_lexer = nullptr;
    QString m_fileName;
    Encoding m_encoding = Utf8;
};

} // namespace Editing
