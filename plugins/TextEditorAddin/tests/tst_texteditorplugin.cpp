// The plug-ins in the workbench: a .vhd file opens in the text editor with
// its lexer, a binary file in the binary editor.

#include "../configpagetexteditor.h"
#include "../qscicodeeditor.h"
#include "../qscicodeeditorsettings.h"
#include "../texteditor.h"
#include "../texteditoraddinplugin.h"
#include "../texteditorprovider.h"

#include <editors/editingmode.h>
#include <editors/editormanager.h>
#include <manager/designmanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/corvexamainwindow.h>
#include <corvexagui/modemanager.h>
#include <testsupport/testsupport.h>

#include <Qsci/qscilexer.h>

#include <QtTest>
#include <testsupport/testmain.h>

using namespace Editing;

class tst_TextEditorPlugin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void initializePublishes();
    void providerOffers_data();
    void providerOffers();
    void workbenchOpensVhdlWithLexer();

private:
    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_files;
    CoreGui::CorvexaMainWindow* m_window = nullptr;
    TextEditorAddinPlugin* m_plugin = nullptr;
};

void tst_TextEditorPlugin::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    m_window = new CoreGui::CorvexaMainWindow(CoreGui::CorvexaMainWindow::ModesTop);
    CoreGui::CorvexaApplication::setMainWindow(m_window);
    m_plugin = new TextEditorAddinPlugin;
    QString error;
    QVERIFY(m_plugin->initialize(&error));
    TervalonCore::EditorManager::instance()->initialize(TervalonCore::EditorManager::InitAll);
    m_window->modeManager()->refreshModeList();
    m_window->modeManager()->initialize();
}

void tst_TextEditorPlugin::cleanupTestCase()
{
    TervalonCore::EditorManager::instance()->editingModeCloseAllEditors();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_TextEditorPlugin::initializePublishes()
{
    QCOMPARE(TervalonCore::EditorManager::instance()->editorSettingsStorageObject(QStringLiteral("Text Editor")),
             m_plugin->settings());
    const QList<QObject*> objects = Core::CorvexaCoreApplication::objectManager()->registeredObjects();
    QVERIFY(objects.contains(m_plugin->provider()));
    QVERIFY(objects.contains(static_cast<QObject*>(m_plugin->page())));
    QCOMPARE(m_plugin->pluginName(), QStringLiteral("Text Editor Addin"));
}

void tst_TextEditorPlugin::providerOffers_data()
{
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QStringList>("editors");
    QTest::newRow("all") << QStringList() << QStringList{"Text Editor"};
    QTest::newRow("plain") << QStringList{"text/plain"} << QStringList{"Text Editor"};
    QTest::newRow("derived, once") << QStringList{"text/x-vhdl", "text/x-csrc"} << QStringList{"Text Editor"};
    QTest::newRow("binary") << QStringList{"application/octet-stream"} << QStringList();
    QTest::newRow("unknown") << QStringList{"application/x-nothing-such"} << QStringList();
}

void tst_TextEditorPlugin::providerOffers()
{
    QFETCH(QStringList, types);
    QFETCH(QStringList, editors);
    QCOMPARE(m_plugin->provider()->providedEditors(types), editors);
    QVERIFY(!m_plugin->provider()->createEditor(QStringLiteral("text editor")));
    QVERIFY(!m_plugin->provider()->createEditor(QStringLiteral("Binary Editor")));
    QCOMPARE(m_plugin->provider()->defaultEditorHints().size(), 1);
    QCOMPARE(m_plugin->provider()->defaultEditorHints().first().priority, 50);
}

void tst_TextEditorPlugin::workbenchOpensVhdlWithLexer()
{
    const QString path = m_files.writeFile(QStringLiteral("top.vhd"), "entity top is\nend top;\n");
    QString error;
    TervalonCore::Interfaces::IEditor* editor = TervalonCore::EditorManager::instance()->createEditorForPath(path, &error);
    QVERIFY2(editor, qPrintable(error));
    auto* text = qobject_cast<TextEditor*>(editor->objectBase());
    QVERIFY(text);
    QVERIFY(text->editor()->lexer());
    QCOMPARE(QString::fromLatin1(text->editor()->lexer()->language()), QStringLiteral("VHDL"));
    QVERIFY(text->editor()->marginLineNumbers(0));
    QVERIFY(TervalonCore::EditorManager::instance()->editingModeContainsEditor(editor));
    QVERIFY(text->editor()->parentWidget());
}

TRV_TEST_MAIN(tst_TextEditorPlugin)
#include "tst_texteditorplugin.moc"
