#include "texteditortestenv.h"

#include "../qscicodeeditor.h"
#include "../texteditor.h"
#include "../texteditordocument.h"

#include <Qsci/qscilexer.h>

#include <corvexacore/filelocker.h>

#include <QFile>

#include <sys/stat.h>
#include <QSignalSpy>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace Editing;

class tst_TextEditorDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_env.setUp(); }
    void lexerFollowsMimeType_data();
    void lexerFollowsMimeType();
    void lexerFollowsContentOfNewDocument();
    void encodingsRoundTrip_data();
    void encodingsRoundTrip();
    void saveToNewPathSwitchesLexerAndWatch();
    void followsAFileTheWorkbenchMoved();
    void failedSaveKeepsFileAndModifiedState();
    void openRefusesMissingAndBinaryFiles();
    void openTellsListenersOnce_data();
    void openTellsListenersOnce();
    void readOnlyStateOfNewDocument();

private:
    QString write(const QString& name, const QByteArray& data) { return m_files.writeFile(name, data); }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    TextEditorTests::Environment m_env;
    TestSupport::TemporaryFolder m_files;
};

void tst_TextEditorDocument::lexerFollowsMimeType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("lexer");
    QTest::newRow("vhdl") << "top.vhd" << QByteArray("entity top is\nend top;\n") << "VHDL";
    QTest::newRow("vhdl long suffix") << "top.vhdl" << QByteArray("entity top is\nend top;\n") << "VHDL";
    QTest::newRow("verilog") << "top.v" << QByteArray("module top;\nendmodule\n") << "Verilog";
    QTest::newRow("tcl") << "build.tcl" << QByteArray("puts hello\n") << "TCL";
    QTest::newRow("python") << "run.py" << QByteArray("print('x')\n") << "Python";
    QTest::newRow("xml") << "a.xml" << QByteArray("<?xml version=\"1.0\"?><a/>\n") << "XML";
    // An xml-derived type without a row of its own takes the xml lexer.
    QTest::newRow("svg inherits xml") << "a.svg" << QByteArray("<?xml version=\"1.0\"?><svg/>\n") << "XML";
    QTest::newRow("c source") << "main.c" << QByteArray("int main(void) { return 0; }\n") << "C++";
    QTest::newRow("c header") << "main.h" << QByteArray("int f(void);\n") << "C++";
    QTest::newRow("plain text") << "notes.txt" << QByteArray("just words\n") << QString();
}

void tst_TextEditorDocument::lexerFollowsMimeType()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, lexer);
    TextEditor editor;
    // A lexer from an earlier file must go when the next file has none.
    QVERIFY(editor.open(write(QStringLiteral("first.vhd"), "entity e is end e;\n")));
    QVERIFY(editor.editor()->lexer());
    QVERIFY(editor.open(write(name, content)));
    QsciLexer* current = editor.editor()->lexer();
    QCOMPARE(current ? QString::fromLatin1(current->language()) : QString(), lexer);
    QCOMPARE(editor.textDocument()->lexer(), current);
    QCOMPARE(editor.displayName(), name);
}

void tst_TextEditorDocument::lexerFollowsContentOfNewDocument()
{
    TextEditor editor;
    QVERIFY(editor.createNew(QStringLiteral("#!/bin/sh\necho hello\n")));
    QVERIFY(editor.editor()->lexer());
    QCOMPARE(QString::fromLatin1(editor.editor()->lexer()->language()), QStringLiteral("Bash"));
    QCOMPARE(editor.document()->fileName(), QStringLiteral("Untitled"));
    QCOMPARE(editor.displayName(), QStringLiteral("Untitled"));
    QVERIFY(editor.isTemporary());
}

void tst_TextEditorDocument::encodingsRoundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("edited");
    const QString umlaut = QStringLiteral("gr\u00fc\u00dfe\r\nline 2\n");
    QTest::newRow("utf-8") << umlaut.toUtf8() << umlaut << QByteArray("X") + umlaut.toUtf8();
    QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF") + umlaut.toUtf8() << umlaut
                                     << QByteArray("\xEF\xBB\xBFX") + umlaut.toUtf8();
    QByteArray le("\xFF\xFE");
    QByteArray le_edited("\xFF\xFEX", 4);
    le_edited[3] = 0;
    for (QChar c : umlaut) {
        le.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
        le_edited.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
    }
    QTest::newRow("utf-16 le") << le << umlaut << le_edited;
    QByteArray be("\xFE\xFF");
    for (QChar c : umlaut)
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    QByteArray be_edited("\xFE\xFF", 2);
    be_edited.append('\0').append('X').append(be.mid(2));
    QTest::newRow("utf-16 be") << be << umlaut << be_edited;
    // Not UTF-8: every byte is a Latin-1 character and comes back as itself.
    const QByteArray latin("caf\xE9 \xFF\xA0\r\n");
    QTest::newRow("latin-1") << latin << QString::fromLatin1(latin) << QByteArray("X") + latin;
    QTest::newRow("empty") << QByteArray() << QString() << QByteArray("X");
}

void tst_TextEditorDocument::encodingsRoundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QByteArray, edited);
    const QString path = write(QStringLiteral("enc.txt"), bytes);
    TextEditor editor;
    QVERIFY(editor.open(path));
    QCOMPARE(editor.editor()->text(), text);
    QString error;
    QVERIFY2(editor.document()->save(&error, QString(), false), qPrintable(error));
    QCOMPARE(read(path), bytes);

    editor.editor()->insertAt(QStringLiteral("X"), 0, 0);
    QVERIFY(editor.isModified());
    QVERIFY2(editor.document()->save(&error, path, false), qPrintable(error));
    QCOMPARE(read(path), edited);
    QVERIFY(!editor.isModified());
    QVERIFY(!read(path).contains("\xEF\xBF\xBD"));
}

void tst_TextEditorDocument::saveToNewPathSwitchesLexerAndWatch()
{
    TextEditor editor;
    QVERIFY(editor.open(write(QStringLiteral("a.c"), "int x;\n")));
    const QString target = m_files.filePath(QStringLiteral("b.py"));
    QSignalSpy renamed(editor.document()->objectBase(), SIGNAL(fileNameChanged(QString)));
    QString error;
    QVERIFY2(editor.document()->save(&error, target, false), qPrintable(error));
    QCOMPARE(renamed.count(), 1);
    QCOMPARE(editor.document()->fileName(), target);
    QCOMPARE(editor.displayName(), QStringLiteral("b.py"));
    QCOMPARE(QString::fromLatin1(editor.editor()->lexer()->language()), QStringLiteral("Python"));
    QCOMPARE(editor.editorWatcher()->files(), QStringList{target});

    // Saving to the current file keeps the name.
    renamed.clear();
    QVERIFY(editor.document()->save(&error, target, false));
    QCOMPARE(renamed.count(), 0);
}

// The workbench renamed the file: the document belongs to the new name with
// its unsaved text, watches it and writes nothing until it is saved.
void tst_TextEditorDocument::followsAFileTheWorkbenchMoved()
{
    TextEditor editor;
    const QString source = write(QStringLiteral("moved.c"), "int x;\n");
    QVERIFY(editor.open(source));
    editor.editor()->setText(QStringLiteral("int y;\n"));
    QVERIFY(editor.isModified());
    const QString target = m_files.filePath(QStringLiteral("moved.py"));
    QVERIFY(QFile::rename(source, target));
    QVERIFY(editor.document()->followRename(target));
    QCOMPARE(editor.document()->fileName(), target);
    QCOMPARE(editor.displayName(), QStringLiteral("moved.py"));
    QCOMPARE(QString::fromLatin1(editor.editor()->lexer()->language()), QStringLiteral("Python"));
    QCOMPARE(editor.editorWatcher()->files(), QStringList{target});
    QVERIFY(editor.isModified());
    QCOMPARE(read(target), QByteArray("int x;\n"));
    QString error;
    QVERIFY2(editor.document()->save(&error, QString(), false), qPrintable(error));
    QCOMPARE(read(target), QByteArray("int y;\n"));
    QVERIFY(!QFileInfo::exists(source));
}

void tst_TextEditorDocument::failedSaveKeepsFileAndModifiedState()
{
    TestSupport::TemporaryFolder folder;
    const QString path = folder.writeFile(QStringLiteral("keep.vhd"), "old content\n");
    const QString unrelated = folder.writeFile(QStringLiteral("notes.txt"), "unrelated\n");
    TextEditor editor;
    QVERIFY(editor.open(path));
    editor.editor()->setText(QStringLiteral("new content\n"));
    QVERIFY(editor.isModified());
    // A folder that cannot be made (a file is in its place) fails for every user.
    const QString target = folder.filePath(QStringLiteral("notes.txt/copy.vhd"));
    QString error;
    QVERIFY(!editor.document()->save(&error, target, false));
    QVERIFY(error.contains(target));
    QVERIFY(editor.isModified());
    QCOMPARE(editor.document()->fileName(), path);
    QCOMPARE(read(path), QByteArray("old content\n"));
    QCOMPARE(read(unrelated), QByteArray("unrelated\n"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"keep.vhd", "notes.txt"}));
    QCOMPARE(editor.editorWatcher()->files(), QStringList{path});

    // A design file that another program holds open is not saved over.
    const QString held = folder.writeFile(QStringLiteral("held.tvd.xml"), "<design of another program/>\n");
    {
        QFile lock(Core::FileLocker(QStringLiteral("tvd.xml.lck")).lockFilePath(held));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write("host=build-server-7\nuser=ada\npid=4242\ntime=2026-12-14T09:00:00\n");
    }
    QVERIFY(!editor.document()->save(&error, held, false));
    QVERIFY2(error.contains(QStringLiteral("is locked by another design or program")), qPrintable(error));
    QCOMPARE(read(held), QByteArray("<design of another program/>\n"));
    QCOMPARE(editor.document()->fileName(), path);
    QVERIFY(editor.isModified());

    // A read-only folder refuses the replacement of the file itself.
    QVERIFY(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const bool saved = editor.document()->save(&error, QString(), false);
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (saved)
        QSKIP("folders stay writable for this user (running as root)");
    QVERIFY(editor.isModified());
    QCOMPARE(read(path), QByteArray("old content\n"));
}

// The text goes in without a report per insertion; the widget's listeners
// still hear of the new text and lines once, and the load is no undo step.
void tst_TextEditorDocument::openTellsListenersOnce_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("lineReports");
    QTest::newRow("utf-8 lines") << QByteArray("entity e is\nend e;\n") << 1;
    QTest::newRow("latin-1 lines") << QByteArray("caf\xE9\r\nline\r\n") << 1;
    QTest::newRow("one line") << QByteArray("entity e is end e;") << 0;
}

void tst_TextEditorDocument::openTellsListenersOnce()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, lineReports);
    TextEditor editor;
    QSignalSpy text(editor.editor(), &QsciScintilla::textChanged);
    QSignalSpy lines(editor.editor(), &QsciScintilla::linesChanged);
    QVERIFY(editor.open(write(QStringLiteral("once.vhd"), bytes)));
    QCOMPARE(text.count(), 1);
    QCOMPARE(lines.count(), lineReports);
    QVERIFY(!editor.editor()->isUndoAvailable());
    QVERIFY(!editor.isModified());
    // Edits after the load are reported again.
    editor.editor()->insertAt(QStringLiteral("X\n"), 0, 0);
    QCOMPARE(text.count(), 2);
    QCOMPARE(lines.count(), lineReports + 1);
}

void tst_TextEditorDocument::openRefusesMissingAndBinaryFiles()
{
    TextEditor editor;
    QVERIFY(editor.open(write(QStringLiteral("keep.txt"), "kept\n")));
    QString error;
    const QString missing = m_files.filePath(QStringLiteral("missing.txt"));
    QVERIFY(!editor.open(missing, &error));
    QVERIFY(error.startsWith(QStringLiteral("Cannot read file %1:\n").arg(missing)));
    QVERIFY(!editor.open(write(QStringLiteral("blob.dat"), QByteArray("ab\0cd", 5)), &error));
    QVERIFY(error.contains(QStringLiteral("binary")));
    QVERIFY(!editor.open(m_files.path(), &error));
    const QString fifo = m_files.filePath(QStringLiteral("pipe"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(!editor.open(fifo, &error)); // would block for ever
    QCOMPARE(editor.editor()->text(), QStringLiteral("kept\n"));
    QCOMPARE(editor.displayName(), QStringLiteral("keep.txt"));
}

void tst_TextEditorDocument::readOnlyStateOfNewDocument()
{
    TextEditor editor;
    editor.createNew(QStringLiteral("x"));
    QSignalSpy spy(editor.document()->objectBase(), SIGNAL(readOnlyStateChanged(bool,QString)));
    editor.document()->refreshReadOnlyState();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), false);
    QVERIFY(!editor.editor()->isReadOnly());
}

TRV_TEST_MAIN(tst_TextEditorDocument)
#include "tst_texteditordocument.moc"
