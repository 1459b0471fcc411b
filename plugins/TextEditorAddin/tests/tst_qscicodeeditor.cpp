#include "texteditortestenv.h"

#include "../qscicodeeditor.h"
#include "../texteditor.h"

#include <Qsci/qscilexer.h>

#include <QAction>
#include <QSignalSpy>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace Editing;

class tst_QSciCodeEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_env.setUp(); }
    void init();
    void defaultsWithoutStoredGroup();
    void settersNotifyOnlyThroughStorage();
    void outOfRangeValuesAreClamped();
    void conversions();
    void writtenSettingsReachOpenEditors();
    void controlWheelZoomsAndStores();
    void editActionsFollowSelectionAndHistory();

private:
    static QPoint centre(QWidget* widget) { return widget->rect().center(); }
    static void wheel(QWidget* target, int delta, Qt::KeyboardModifiers modifiers)
    {
        QWheelEvent event(QPointF(centre(target)), QPointF(target->mapToGlobal(centre(target))), QPoint(),
                          QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }

    TextEditorTests::Environment m_env;
};

void tst_QSciCodeEditor::init()
{
    QSettings(m_env.settingsPath(), QSettings::IniFormat).remove(QStringLiteral("Editing"));
    m_env.settings->readSettings();
}

void tst_QSciCodeEditor::defaultsWithoutStoredGroup()
{
    QSciCodeEditorSettings* s = m_env.settings;
    QCOMPARE(s->editorFont().family(), QStringLiteral("Courier New"));
    QCOMPARE(s->marginsFont().pointSize(), 8);
    QCOMPARE(s->caretLineBackgroundColor(), QColor(QStringLiteral("#ffe4e4")));
    QCOMPARE(s->foldStyle(), 5);
    QCOMPARE(s->braceMatching(), 2);
    QCOMPARE(s->indentationWidth(), 4);
    QVERIFY(s->indentationUseTabs());
    QVERIFY(s->caretLineVisible());
    QVERIFY(!s->eolVisibility());
    QCOMPARE(s->zoomFactor(), 0);
    QVERIFY(!s->isModified());
}

void tst_QSciCodeEditor::settersNotifyOnlyThroughStorage()
{
    QSciCodeEditorSettings* s = m_env.settings;
    QSignalSpy spy(s, &QSciCodeEditorSettings::modificationStateChanged);
    s->setFoldStyle(5);
    QVERIFY(!s->isModified());
    s->setFoldStyle(4);
    QVERIFY(s->isModified());
    QCOMPARE(spy.count(), 0);
    s->setCaretLineBackgroundColor(Qt::blue);
    s->writeSettings();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    QCOMPARE(spy.at(1).at(0).toBool(), false);
    QVERIFY(!s->isModified());

    QSettings file(m_env.settingsPath(), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("Editing/TextEditor"));
    QCOMPARE(file.allKeys().size(), 15);
    QCOMPARE(file.value(QStringLiteral("fold_style")).toInt(), 4);
    s->readSettings();
    QCOMPARE(s->caretLineBackgroundColor(), QColor(QStringLiteral("#ffe4e4")));
}

void tst_QSciCodeEditor::outOfRangeValuesAreClamped()
{
    {
        QSettings file(m_env.settingsPath(), QSettings::IniFormat);
        file.beginGroup(QStringLiteral("Editing/TextEditor"));
        file.setValue(QStringLiteral("fold_style"), 17);
        file.setValue(QStringLiteral("wrap_mode"), -3);
        file.setValue(QStringLiteral("whitespace_visibility"), QStringLiteral("lots"));
        file.setValue(QStringLiteral("indentation_width"), 100000);
        file.setValue(QStringLiteral("zoom"), 500);
        file.setValue(QStringLiteral("EditorFont/point_size"), 0);
    }
    QSciCodeEditorSettings* s = m_env.settings;
    s->readSettings();
    QCOMPARE(s->foldStyle(), 5);
    QCOMPARE(s->wrapMode(), 0);
    QCOMPARE(s->whitespaceVisibility(), 0);
    QCOMPARE(s->indentationWidth(), 99);
    QCOMPARE(s->zoomFactor(), QSciCodeEditorSettings::MaximumZoom);
    QCOMPARE(s->editorFont().pointSize(), 1);
    TextEditor editor; // applies them without complaint
    QCOMPARE(editor.editor()->getZoom(), QSciCodeEditorSettings::MaximumZoom);
}

void tst_QSciCodeEditor::conversions()
{
    QCOMPARE(QSciCodeEditorSettings::foldStyleToString(6), QString());
    QCOMPARE(QSciCodeEditorSettings::foldStyleToString(4), QStringLiteral("Circled Tree"));
    QCOMPARE(QSciCodeEditorSettings::stringToFoldStyle(QStringLiteral("Boxed Tree")), 5);
    QCOMPARE(QSciCodeEditorSettings::stringToFoldStyle(QStringLiteral("boxed tree")), 0);
    QCOMPARE(QSciCodeEditorSettings::stringToBraceMatching(QStringLiteral("None")), 0);
    QCOMPARE(QSciCodeEditorSettings::stringToWrapVisualFlag(QStringLiteral("Display In Margin")), 3);
}

void tst_QSciCodeEditor::writtenSettingsReachOpenEditors()
{
    TextEditor first;
    TextEditor second;
    TestSupport::TemporaryFolder files;
    QVERIFY(second.open(files.writeFile(QStringLiteral("e.vhd"), "entity e is end e;\n")));
    QSciCodeEditorSettings* s = m_env.settings;
    s->setWrapMode(QsciScintilla::WrapWord);
    s->setEolVisibility(true);
    s->setIndentationWidth(7);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPointSize(13);
    s->setEditorFont(font);
    QCOMPARE(first.editor()->wrapMode(), QsciScintilla::WrapNone); // setters alone reach nobody
    s->writeSettings();
    for (TextEditor* editor : {&first, &second}) {
        QCOMPARE(editor->editor()->wrapMode(), QsciScintilla::WrapWord);
        QVERIFY(editor->editor()->eolVisibility());
        QCOMPARE(editor->editor()->indentationWidth(), 7);
        QCOMPARE(editor->editor()->font().pointSize(), 13);
        QVERIFY(editor->editor()->marginLineNumbers(0));
    }
    QVERIFY(second.editor()->lexer());
    QCOMPARE(second.editor()->lexer()->font(0).pointSize(), 13);
}

void tst_QSciCodeEditor::controlWheelZoomsAndStores()
{
    TextEditor first;
    TextEditor second;
    first.editor()->resize(300, 200);
    QWidget* viewport = first.editor()->viewport();
    wheel(viewport, 120, Qt::ControlModifier);
    QCOMPARE(first.editor()->getZoom(), 1);
    QCOMPARE(second.editor()->getZoom(), 1);
    QCOMPARE(QSettings(m_env.settingsPath(), QSettings::IniFormat).value(QStringLiteral("Editing/TextEditor/zoom")).toInt(), 1);
    wheel(viewport, 0, Qt::ControlModifier);
    wheel(viewport, 120, Qt::NoModifier);
    QCOMPARE(first.editor()->getZoom(), 1);
    wheel(viewport, -120, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(second.editor()->getZoom(), 0);
    // zoomTo alone stores nothing
    first.editor()->zoomTo(5);
    QCOMPARE(QSettings(m_env.settingsPath(), QSettings::IniFormat).value(QStringLiteral("Editing/TextEditor/zoom")).toInt(), 0);
}

void tst_QSciCodeEditor::editActionsFollowSelectionAndHistory()
{
    TextEditor editor;
    editor.createNew(QString());
    QSciCodeEditor* widget = editor.editor();
    auto action = [widget](const char* id) { return widget->editAction(QString::fromLatin1(id)); };
    QVERIFY(!action("Edit.Undo")->isEnabled());
    QVERIFY(!action("Edit.Redo")->isEnabled());
    QVERIFY(!action("Edit.Copy")->isEnabled());
    QVERIFY(!action("Edit.Cut")->isEnabled());
    QVERIFY(action("Edit.Paste")->isEnabled());
    QVERIFY(action("Edit.SelectAll")->isEnabled());
    widget->insert(QStringLiteral("hello"));
    action("Edit.SelectAll")->trigger();
    QVERIFY(widget->hasSelectedText());
    QVERIFY(action("Edit.Copy")->isEnabled());
    QVERIFY(action("Edit.Undo")->isEnabled());
    widget->setCursorPosition(0, 1);
    QVERIFY(!action("Edit.Copy")->isEnabled());
    action("Edit.Undo")->trigger();
    QCOMPARE(widget->text(), QString());
    QVERIFY(action("Edit.Redo")->isEnabled());
}

TRV_TEST_MAIN(tst_QSciCodeEditor)
#include "tst_qscicodeeditor.moc"
