// What the editor interfaces carry themselves: contexts, defaults, the search
// box hand-over and the read-only overwrite of documents.
#include "fakeeditors.h"

#include <corvexacore/contextmanager.h>
#include <corvexacore/corvexacoreapplication.h>
#include <testsupport/testsupport.h>

#include <QtTest>
#include <testsupport/testmain.h>

using namespace EditorTests;

namespace {

// An editor that keeps every default of the interface.
class PlainEditor : public FakeEditor
{
    Q_OBJECT

public:
    int currentLine() const override { return IEditor::currentLine(); }
    int currentColumn() const override { return IEditor::currentColumn(); }
    bool supportsSearching() const override { return IEditor::supportsSearching(); }
    bool supportsPrinting() const override { return IEditor::supportsPrinting(); }
    bool editorWatcherEnabled() const override { return IEditor::editorWatcherEnabled(); }
};

} // namespace

class tst_EditorInterfaces : public QObject
{
    Q_OBJECT

private slots:
    void contextsAreNumbered();
    void defaults();
    void searchBoxIsHandedBackNeverDeleted();
    void readOnlyOverwrite();
};

void tst_EditorInterfaces::contextsAreNumbered()
{
    FakeEditor first;
    FakeEditor second;
    const int a = first.contextString().mid(QStringLiteral("trv.editor").size()).toInt();
    QVERIFY(first.contextString().startsWith("trv.editor"));
    QCOMPARE(second.contextString(), QStringLiteral("trv.editor%1").arg(a + 1));
    QVERIFY(Core::CorvexaCoreApplication::contextManager()->hasContext(second.contextString()));
    QCOMPARE(first.nextInfoBarEntryId(), "id_0");
    QCOMPARE(first.nextInfoBarEntryId(), "id_1");
}

void tst_EditorInterfaces::defaults()
{
    PlainEditor editor;
    QCOMPARE(editor.currentLine(), 0);
    QCOMPARE(editor.currentColumn(), 0);
    QVERIFY(!editor.supportsSearching());
    QVERIFY(!editor.supportsPrinting());
    QVERIFY(!editor.editorWatcherEnabled());
    QCOMPARE(editor.extensionWidget(), nullptr);
    QCOMPARE(editor.outsideModificationPolicy, 0);
    QCOMPARE(editor.outsideRemovalPolicy, 0);
    FakeProvider provider({}, {});
    QVERIFY(static_cast<Interfaces::IEditorProvider&>(provider).IEditorProvider::defaultEditorHints().isEmpty());
}

void tst_EditorInterfaces::searchBoxIsHandedBackNeverDeleted()
{
    QPointer<CoreGui::SearchBoxWidget> box = new CoreGui::SearchBoxWidget;
    {
        FakeEditor editor;
        int hits = 0;
        editor.setSearchBoxWidget(box);
        QObject::connect(box, &CoreGui::SearchBoxWidget::searchStringChanged, &editor, [&hits] { ++hits; });
        // The same box again drops the connections and keeps the box.
        editor.setSearchBoxWidget(box);
        emit box->searchStringChanged("x");
        QCOMPARE(hits, 0);
        QCOMPARE(editor.searchBoxWidget(), box.data());
        editor.setSearchBoxWidget(nullptr);
        QCOMPARE(editor.searchBoxWidget(), nullptr);
        editor.setSearchBoxWidget(box);
    }
    // The box belongs to whoever handed it over (a mode, a view).
    QVERIFY(!box.isNull());
    delete box;
}

void tst_EditorInterfaces::readOnlyOverwrite()
{
    TestSupport::TemporaryFolder folder;
    FakeEditor editor;
    QVERIFY(editor.open(folder.writeFile("w.txt", "x")));
    FakeDocument* document = editor.fakeDocument();
    QSignalSpy spy(document, &FakeDocument::readOnlyStateChanged);
    QVERIFY(!document->isFileReadOnly());
    document->setReadOnlyOverwrite(true, "locked by design");
    QVERIFY(document->isFileReadOnly());
    document->setReadOnlyOverwrite(true, "another reason");
    QCOMPARE(document->readOnlyOverwriteMessage(), "locked by design");
    document->setReadOnlyOverwrite(false, "ignored");
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0), QVariantList({true, QString("locked by design")}));
    QCOMPARE(spy.at(1), QVariantList({false, QString()}));
    QVERIFY(!document->isFileReadOnly());
    document->setFile(QString());
    QVERIFY(document->isFileReadOnly());
}

TRV_TEST_MAIN(tst_EditorInterfaces)
#include "tst_editorinterfaces.moc"
