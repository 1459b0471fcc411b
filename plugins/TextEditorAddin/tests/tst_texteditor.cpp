#include "texteditortestenv.h"

#include "../qscicodeeditor.h"
#include "../texteditor.h"
#include "../texteditordocument.h"
#include "../texteditorextensionwidget.h"

#include <corvexagui/searchboxwidget.h>
#include <marrowkit/infobar.h>

#include <Qsci/qsciprinter.h>

#include <QDomDocument>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace Editing;

class tst_TextEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_env.setUp(); }
    void find_data();
    void find();
    void replaceAll_data();
    void replaceAll();
    void findPreviousAndReplaceNext();
    void replacePreviousFromTheFindBar();
    void searchActiveTakesSelection();
    void modificationFollowsTyping();
    void readOnlyFileAndOverwriteEntries();
    void projectStateRoundTrip_data();
    void projectStateRoundTrip();
    void positionBarFollowsCursor();
    void printsToPdf();

private:
    struct Fixture
    {
        TextEditor editor;
        CoreGui::SearchBoxWidget* box = new CoreGui::SearchBoxWidget(7, 1, 11);
        explicit Fixture(const QString& text)
        {
            editor.createNew(text);
            editor.setSearchBoxWidget(box);
        }
        ~Fixture() { editor.setSearchBoxWidget(nullptr); delete box; }
    };

    TextEditorTests::Environment m_env;
    TestSupport::TemporaryFolder m_files;
};

void tst_TextEditor::find_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("wholeWords");
    QTest::addColumn<bool>("regExp");
    QTest::addColumn<int>("startIndex");
    QTest::addColumn<int>("foundAt"); // -1: no match
    QTest::newRow("plain") << "one Two two" << "two" << false << false << false << 0 << 4;
    QTest::newRow("case sensitive") << "one Two two" << "two" << true << false << false << 0 << 8;
    QTest::newRow("no match") << "one two" << "three" << false << false << false << 0 << -1;
    QTest::newRow("whole word") << "twofold two" << "two" << false << true << false << 0 << 8;
    QTest::newRow("regular expression") << "a1 b22 c333" << "[a-z]3+" << false << false << true << 0 << 7;
    QTest::newRow("regexp text is plain without the option") << "a.c abc" << "a.c" << false << false << false << 1 << 0;
    QTest::newRow("wraps to the top") << "two one" << "two" << false << false << false << 4 << 0;
}

void tst_TextEditor::find()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, wholeWords);
    QFETCH(bool, regExp);
    QFETCH(int, startIndex);
    QFETCH(int, foundAt);
    Fixture f(text);
    f.box->setCaseSensitive(caseSensitive);
    f.box->setWholeWordsOnly(wholeWords);
    f.box->setRegExpression(regExp);
    f.box->setCurrentSearchString(pattern);
    f.editor.gotoLine(0, startIndex);
    QCOMPARE(f.editor.findText(TextEditor::Forward), foundAt >= 0);
    if (foundAt >= 0) {
        int l1, i1, l2, i2;
        f.editor.editor()->getSelection(&l1, &i1, &l2, &i2);
        QCOMPARE(i1, foundAt);
    }
    QCOMPARE(f.editor.editor()->text(), text);
}

void tst_TextEditor::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("regExp");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("count");
    QTest::newRow("four letters") << "aaaa" << "a" << "b" << false << "bbbb" << 4;
    QTest::newRow("replacement holds the pattern") << "a-a\na" << "a" << "aa" << false << "aa-aa\naa" << 3;
    QTest::newRow("replacement equals the pattern") << "x x" << "x" << "x" << false << "x x" << 2;
    QTest::newRow("over lines") << "foo\nbar foo\n" << "foo" << "baz" << false << "baz\nbar baz\n" << 2;
    QTest::newRow("regexp") << "v1 v22" << "v[0-9]+" << "w" << true << "w w" << 2;
    QTest::newRow("pattern matching nothing changes nothing") << "ab" << "x*" << "-" << true << "ab" << 0;
    QTest::newRow("nothing to replace") << "abc" << "z" << "y" << false << "abc" << 0;
}

void tst_TextEditor::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(bool, regExp);
    QFETCH(QString, expected);
    QFETCH(int, count);
    Fixture f(text);
    f.box->setCaseSensitive(true);
    f.box->setRegExpression(regExp);
    f.box->setCurrentSearchString(pattern);
    f.box->setCurrentReplaceString(replacement);
    f.editor.gotoLine(0, 1); // starts at the top whatever the cursor
    const int replaced = f.editor.replaceAll();
    QCOMPARE(f.editor.editor()->text(), expected);
    QCOMPARE(replaced, count);
    if (count > 0) {
        f.editor.editor()->undo();
        QCOMPARE(f.editor.editor()->text(), text); // one undo step
    }
}

void tst_TextEditor::findPreviousAndReplaceNext()
{
    Fixture f(QStringLiteral("ab ab ab"));
    f.box->setCurrentSearchString(QStringLiteral("ab"));
    f.box->setCurrentReplaceString(QStringLiteral("XY"));
    f.editor.gotoLine(0, 8);
    QMetaObject::invokeMethod(f.box, "btnFindPrevious_clicked");
    int l1, i1, l2, i2;
    f.editor.editor()->getSelection(&l1, &i1, &l2, &i2);
    QCOMPARE(i1, 3);
    f.editor.gotoLine(0, 0);
    QMetaObject::invokeMethod(f.box, "btnReplaceNext_clicked");
    QCOMPARE(f.editor.editor()->text(), QStringLiteral("XY ab ab"));
    // A read-only editor replaces nothing.
    f.editor.editor()->setReadOnly(true);
    QMetaObject::invokeMethod(f.box, "btnReplaceAll_clicked");
    QCOMPARE(f.editor.editor()->text(), QStringLiteral("XY ab ab"));
}

// The find bar's "Replace Previous" button reaches the editor.
void tst_TextEditor::replacePreviousFromTheFindBar()
{
    Fixture f(QStringLiteral("ab ab ab"));
    f.box->setCurrentSearchString(QStringLiteral("ab"));
    f.box->setCurrentReplaceString(QStringLiteral("XY"));
    f.box->show();
    f.editor.gotoLine(0, 8);
    auto* button = f.box->findChild<QToolButton*>(QStringLiteral("btnReplacePrevious"));
    QVERIFY(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(f.editor.editor()->text(), QStringLiteral("ab ab XY"));
}

void tst_TextEditor::searchActiveTakesSelection()
{
    Fixture f(QStringLiteral("alpha beta"));
    f.box->setCurrentSearchString(QStringLiteral("old"));
    QSignalSpy changed(f.box, &CoreGui::SearchBoxWidget::searchStringChanged);
    f.editor.toggleSearchActive(true);
    QCOMPARE(f.box->currentSearchString(), QStringLiteral("old"));
    f.editor.editor()->setSelection(0, 6, 0, 10);
    f.editor.toggleSearchActive(true);
    QCOMPARE(f.box->currentSearchString(), QStringLiteral("beta"));
    QCOMPARE(changed.count(), 0);
    QVERIFY(f.editor.searchActive());
}

void tst_TextEditor::modificationFollowsTyping()
{
    TextEditor editor;
    QSignalSpy spy(&editor, &TextEditor::modificationStateChanged);
    QVERIFY(editor.open(m_files.writeFile(QStringLiteral("m.txt"), "abc\n")));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst().at(0).toBool(), false);
    QVERIFY(!editor.isModified());
    editor.editor()->setFocus();
    QTest::keyClick(editor.editor(), Qt::Key_X);
    QVERIFY(editor.isModified());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    QString error;
    QVERIFY(editor.document()->save(&error, QString(), false));
    QVERIFY(!editor.isModified());
}

void tst_TextEditor::readOnlyFileAndOverwriteEntries()
{
    const QString path = m_files.writeFile(QStringLiteral("ro.txt"), "locked\n");
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    TextEditor editor;
    QVERIFY(editor.open(path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!editor.editor()->isReadOnly())
        QSKIP("the file stays writable for this user (running as root)");
    QVERIFY(editor.infoBar->entries().isEmpty());

    TextEditor other;
    QVERIFY(other.open(m_files.writeFile(QStringLiteral("rw.txt"), "free\n")));
    QVERIFY(!other.editor()->isReadOnly());
    other.document()->setReadOnlyOverwrite(true, QStringLiteral("Locked by the build"));
    QVERIFY(other.editor()->isReadOnly());
    const QString first = other.readOnlyEntryId();
    QVERIFY(other.infoBar->containsInfo(first));
    other.document()->refreshReadOnlyState();
    const QString second = other.readOnlyEntryId();
    QVERIFY(second != first);
    other.document()->setReadOnlyOverwrite(false);
    QVERIFY(!other.editor()->isReadOnly());
    QVERIFY(!other.infoBar->containsInfo(second));
    QVERIFY(other.readOnlyEntryId().isEmpty());
}

void tst_TextEditor::projectStateRoundTrip_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("col");
    QTest::addColumn<int>("expectedLine");
    QTest::addColumn<int>("expectedCol");
    QTest::newRow("both") << "2" << "4" << 2 << 4;
    QTest::newRow("no col: no move") << "2" << QString() << 0 << 0;
    QTest::newRow("negative: no move") << "-1" << "3" << 0 << 0;
}

void tst_TextEditor::projectStateRoundTrip()
{
    QFETCH(QString, line);
    QFETCH(QString, col);
    QFETCH(int, expectedLine);
    QFETCH(int, expectedCol);
    const QString path = m_files.writeFile(QStringLiteral("p.vhd"), "line 0\nline 1\nline 2 here\n");
    TextEditor editor;
    QVERIFY(editor.open(path));
    editor.gotoLine(2, 4);
    QDomDocument doc;
    QDomElement node = doc.createElement(QStringLiteral("editor"));
    QCOMPARE(editor.exportXml(&doc, &node), int(Core::Interfaces::IExportable::Complete));
    QCOMPARE(node.firstChildElement(QStringLiteral("tervalon:filePath")).text(), path);
    QDomElement position = node.firstChildElement(QStringLiteral("tervalon:filePosition"));
    QCOMPARE(position.attribute(QStringLiteral("line")), QStringLiteral("2"));
    QCOMPARE(position.attribute(QStringLiteral("col")), QStringLiteral("4"));
    position.setAttribute(QStringLiteral("line"), line);
    if (col.isNull())
        position.removeAttribute(QStringLiteral("col"));
    else
        position.setAttribute(QStringLiteral("col"), col);

    TextEditor restored;
    QList<QPointer<QObject>> list;
    QCOMPARE(restored.importXml(&doc, &node, list), int(Core::Interfaces::IExportable::Complete));
    QCOMPARE(restored.document()->fileName(), path);
    QCOMPARE(restored.currentLine(), expectedLine);
    QCOMPARE(restored.currentColumn(), expectedCol);
    QCOMPARE(restored.instanceFactoryInfo().factoryTag(), QStringLiteral("trv.def.FactoryTag.TextEditor"));

    // Without a position element the import fails; a missing file opens nothing.
    QDomElement bare = doc.createElement(QStringLiteral("editor"));
    QDomElement missing = doc.createElement(QStringLiteral("tervalon:filePath"));
    missing.appendChild(doc.createTextNode(m_files.filePath(QStringLiteral("gone.vhd"))));
    bare.appendChild(missing);
    TextEditor empty;
    QVERIFY(empty.importXml(&doc, &bare, list) & Core::Interfaces::IExportable::Failed);
    QVERIFY(empty.document()->fileName().isEmpty());
}

void tst_TextEditor::positionBarFollowsCursor()
{
    TextEditor editor;
    editor.createNew(QStringLiteral("abc\ndefg\n"));
    editor.gotoLine(1, 2);
    auto* bar = qobject_cast<TextEditorExtensionWidget*>(editor.extensionWidget());
    QVERIFY(bar);
    QCOMPARE(editor.extensionWidget(), bar);
    QCOMPARE(bar->positionText(), QStringLiteral("Line: 1, Col: 2"));
    editor.gotoLine(0, 3);
    QCOMPARE(bar->positionText(), QStringLiteral("Line: 0, Col: 3"));
}

void tst_TextEditor::printsToPdf()
{
    TextEditor editor;
    editor.createNew(QStringLiteral("entity top is\nend top;\n"));
    QsciPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = m_files.filePath(QStringLiteral("out.pdf"));
    printer.setOutputFileName(pdf);
    QVERIFY(editor.printTo(&printer));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5) == "%PDF-");
}

TRV_TEST_MAIN(tst_TextEditor)
#include "tst_texteditor.moc"
