// Editor views on their own: an empty view, standalone views with their
// contexts and close button, switching the type of a temporary editor, and a
// refused switch.
#include "editorfixture.h"

#include <editors/editorview.h>

#include <corvexacore/contextmanager.h>
#include <testsupport/scriptedanswers.h>

#include <QComboBox>
#include <QToolButton>
#include <testsupport/testmain.h>

using namespace EditorTests;

class tst_EditorView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_env.setUp(); }
    void init() { m_files = std::make_unique<TestSupport::TemporaryFolder>(); }
    void cleanup()
    {
        m_env.tearDown();
        m_files.reset();
    }
    void emptyView();
    void standaloneContextsAndClose();
    void temporaryEditorSwitchKeepsTheText();
    void refusedSwitchRestoresTheChoice();
    void setEditorWithoutRelease();

private:
    static QComboBox* combo(EditorView* view) { return view->findChild<QComboBox*>("comboEditorSelection"); }

    Environment m_env;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
};

void tst_EditorView::emptyView()
{
    EditorView view(nullptr, true);
    QCOMPARE(combo(&view)->count(), 0);
    QVERIFY(view.findChild<QToolButton*>("btnReadOnly")->isHidden());
    QVERIFY(view.findChild<QToolButton*>("btnRunScript")->isHidden());
    QVERIFY(!view.changeContainedEditor("Text Editor"));
    view.findChild<QToolButton*>("btnClose")->click();
    QVERIFY(!view.maybeSave());
}

void tst_EditorView::standaloneContextsAndClose()
{
    auto first = new EditorView(nullptr, true);
    auto second = new EditorView(nullptr, true);
    const int a = first->contextString().mid(QStringLiteral("trv.context.QuickEditor").size()).toInt();
    QVERIFY(first->contextString().startsWith("trv.context.QuickEditor"));
    QCOMPARE(second->contextString(), QStringLiteral("trv.context.QuickEditor%1").arg(a + 1));
    delete first;

    // The quick editor: a standalone view fed later; its close button takes
    // the editor and the view away; the editor is the File commands' editor.
    const QString path = m_files->writeFile("quick.txt", "q\n");
    Interfaces::IEditor* editor = EditorManager::instance()->createEditorForPath(path, nullptr, {}, false, false);
    second->setEditor(editor, true);
    QCOMPARE(editor->searchBoxWidget(), second->searchBox());
    QVERIFY(second->findAction()->isEnabled());
    QVERIFY(EditorManager::instance()->menuContextEditors().contains(editor));
    QPointer<QObject> object = editor->objectBase();
    QPointer<EditorView> view = second;
    QPointer<CoreGui::SearchBoxWidget> box = second->searchBox();
    second->findChild<QToolButton*>("btnClose")->click();
    QVERIFY(object.isNull());
    Environment::processDeletes();
    QVERIFY(view.isNull());
    QVERIFY(!EditorManager::instance()->menuContextEditorForPath(path));
}

void tst_EditorView::temporaryEditorSwitchKeepsTheText()
{
    Interfaces::IEditor* editor =
        EditorManager::instance()->createEditorForContents("draft text", nullptr, "Text Editor", false, false);
    EditorView view(editor, true);
    QStringList items;
    for (int i = 0; i < combo(&view)->count(); ++i)
        items.append(combo(&view)->itemText(i));
    QVERIFY2(!items.contains("External Editor"), qPrintable(items.join(',')));
    QVERIFY(items.contains("Binary Editor"));
    QSignalSpy changed(&view, &EditorView::containedEditorChanged);
    QVERIFY(view.changeContainedEditor("Binary Editor"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(view.editor()->editorName(), "Binary Editor");
    QCOMPARE(view.editor()->document()->editorData(), QByteArray("draft text"));
    QVERIFY(EditorManager::instance()->menuContextEditors().contains(view.editor()));
    QVERIFY(!EditorManager::instance()->menuContextEditors().contains(editor));
    Environment::processDeletes();
    delete view.editor()->objectBase();
}

void tst_EditorView::refusedSwitchRestoresTheChoice()
{
    const QString path = m_files->writeFile("keep.txt", "k\n");
    auto editor =
        static_cast<FakeEditor*>(EditorManager::instance()->createEditorForPath(path, nullptr, {}, false, false));
    EditorView view(editor, true);
    editor->setModificationState(true);
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Cancel);
    combo(&view)->setCurrentIndex(combo(&view)->findText("Binary Editor"));
    QCOMPARE(view.editor(), editor);
    QCOMPARE(combo(&view)->currentText(), "Text Editor");
    QVERIFY(!view.changeContainedEditor("Text Editor"));
    QVERIFY(!view.changeContainedEditor("Nobody"));

    // A save that fails offers to close anyway; Cancel keeps the editor.
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkpath(path)); // a folder where the file was: the save fails
    answers.answerButton(QMessageBox::Yes).answerCustomButton(0);
    QVERIFY(!view.maybeSave());
    QCOMPARE(answers.askedTitles().mid(1), QStringList({"Document modified", "Save Operation Failed"}));
    editor->setModificationState(false);
    delete editor;
}

void tst_EditorView::setEditorWithoutRelease()
{
    FakeEditor first;
    FakeEditor second;
    EditorView view(&first, false);
    QSignalSpy changed(&view, &EditorView::containedEditorChanged);
    view.setEditor(&second, false);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(first.editorWidget()->parentWidget() != nullptr, true);
    view.setEditor(nullptr, true);
    QCOMPARE(changed.count(), 1);
}

TRV_TEST_MAIN(tst_EditorView)
#include "tst_editorview.moc"
