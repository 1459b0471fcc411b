// The open-items popup over the Editing mode's editors: order, wrap-around,
// keeping the current row, and the keys that activate or dismiss.
#include "editorfixture.h"

#include <editors/openitemspopupdialog.h>

#include <QKeyEvent>
#include <QListWidget>
#include <testsupport/testmain.h>

using namespace EditorTests;

class tst_OpenItemsPopup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_env.setUp(); }
    void init();
    void cleanup()
    {
        m_env.tearDown();
        m_files.reset();
    }
    void orderAndWrapAround();
    void keys_data();
    void keys();
    void sameDisplayNameIsOneRow();
    void emptyListOnlyHides();
    void ctrlTabWithoutModifierGoesAtOnce();

private:
    Interfaces::IEditor* open(const QString& name)
    {
        return EditorManager::instance()->createEditorForPath(m_files->writeFile(name, "x"), nullptr, {}, true, false);
    }

    Environment m_env;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    Interfaces::IEditor* m_b = nullptr;
};

void tst_OpenItemsPopup::init()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    open("c.txt");
    m_b = open("b.txt");
    open("a.txt");
}

void tst_OpenItemsPopup::orderAndWrapAround()
{
    OpenItemsPopupDialog popup(OpenItemsPopupDialog::OpenEditors);
    EditorManager::instance()->editingModeSetActiveEditor(m_b, false);
    popup.refresh();
    QStringList rows;
    for (int i = 0; i < popup.listWidget()->count(); ++i)
        rows.append(popup.listWidget()->item(i)->text());
    QCOMPARE(rows, QStringList({"a.txt", "b.txt", "c.txt"}));
    QCOMPARE(popup.selectedItemName(), "b.txt"); // the active editor
    popup.selectNextItem();
    popup.selectNextItem();
    QCOMPARE(popup.selectedItemName(), "a.txt");
    popup.selectPreviousItem();
    QCOMPARE(popup.selectedItemName(), "c.txt");
    popup.refresh();
    QCOMPARE(popup.selectedItemName(), "c.txt"); // kept by name
}

void tst_OpenItemsPopup::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("press");
    QTest::addColumn<bool>("activated");
    QTest::addColumn<bool>("visible");
    QTest::newRow("escape hides") << int(Qt::Key_Escape) << true << false << false;
    QTest::newRow("return activates and stays") << int(Qt::Key_Return) << true << true << true;
    QTest::newRow("releasing ctrl activates and hides") << int(Qt::Key_Control) << false << true << false;
}

void tst_OpenItemsPopup::keys()
{
    QFETCH(int, key);
    QFETCH(bool, press);
    QFETCH(bool, activated);
    QFETCH(bool, visible);
    EditorManager* manager = EditorManager::instance();
    OpenItemsPopupDialog* popup = manager->editorSwitchDialog();
    QCOMPARE(manager->editorSwitchDialog(), popup);
    manager->editingModeSetActiveEditor(m_b, false);
    popup->refresh();
    popup->setCurrentItem("b.txt");
    popup->selectNextItem(); // c.txt
    popup->show();
    if (press)
        QTest::keyPress(popup->listWidget(), Qt::Key(key));
    else {
        // The last held modifier goes up: the event does not count the key released.
        QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier);
        QCoreApplication::sendEvent(popup->listWidget(), &release);
    }
    QCOMPARE(manager->editingModeActiveEditor()->displayName(), activated ? "c.txt" : "b.txt");
    QCOMPARE(popup->isVisible(), visible);
    popup->hide();
}

void tst_OpenItemsPopup::sameDisplayNameIsOneRow()
{
    Interfaces::IEditor* later = open("other/a.txt");
    OpenItemsPopupDialog popup(OpenItemsPopupDialog::OpenEditors);
    popup.refresh();
    QCOMPARE(popup.listWidget()->count(), 3);
    popup.setCurrentItem("a.txt");
    EditorManager::instance()->editingModeSetActiveEditor(m_b, false);
    popup.selectAndHide();
    QCOMPARE(EditorManager::instance()->editingModeActiveEditor(), later);
}

void tst_OpenItemsPopup::emptyListOnlyHides()
{
    EditorManager::instance()->editingModeCloseAllEditors();
    Environment::processDeletes();
    OpenItemsPopupDialog popup(OpenItemsPopupDialog::OpenEditors);
    popup.refresh();
    popup.show();
    popup.selectAndHide();
    QVERIFY(!popup.isVisible());
    QCOMPARE(popup.selectedItemName(), QString());
}

// With no modifier held (a menu entry, a mapped key) the switch happens at
// once, without showing the popup.
void tst_OpenItemsPopup::ctrlTabWithoutModifierGoesAtOnce()
{
    EditorManager* manager = EditorManager::instance();
    manager->editingModeSetActiveEditor(m_b, false);
    manager->editorSwitchDialog()->refresh();
    manager->editorSwitchDialog()->setCurrentItem("b.txt");
    manager->showGoToNextEditor();
    QCOMPARE(manager->editingModeActiveEditor()->displayName(), "c.txt");
    QVERIFY(!manager->editorSwitchDialog()->isVisible());
    manager->showGoToPreviousEditor();
    QCOMPARE(manager->editingModeActiveEditor()->displayName(), "b.txt");
}

TRV_TEST_MAIN(tst_OpenItemsPopup)
#include "tst_openitemspopup.moc"
