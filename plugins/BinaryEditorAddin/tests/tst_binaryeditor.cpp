#include "../binaryeditor.h"
#include "../binaryeditorprovider.h"
#include "../binaryeditorsettings.h"
#include "../qhexview.h"

#include <editors/editormanager.h>
#include <manager/designmanager.h>

#include <corvexagui/corvexaapplication.h>
#include <testsupport/testsupport.h>

#include <QAction>
#include <QDomDocument>
#include <QFile>

#include <sys/stat.h>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace Editing;

class tst_BinaryEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void opensFileWithoutReadingIt();
    void refusesMissingAndUnreadableFiles();
    void createNewShowsUtf8Bytes();
    void saveAsCopiesByteExact();
    void failedSaveAsKeepsTarget();
    void settingsReachOpenEditorsAndAreClamped();
    void copyActionFollowsSelection();
    void projectState();
    void provider();

private:
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    static QString settingsPath() { return TervalonCore::DesignManager::instance()->localSettingsPath(); }

    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_files;
    BinaryEditorSettings* m_settings = nullptr;
    QByteArray m_blob;
};

void tst_BinaryEditor::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    m_settings = new BinaryEditorSettings(qApp);
    TervalonCore::EditorManager::instance()->registerEditorSettingsStorage(QStringLiteral("Binary Editor"), m_settings);
    for (int i = 0; i < 70000; ++i)
        m_blob.append(char((i * 7) % 256));
}

void tst_BinaryEditor::init()
{
    QSettings(settingsPath(), QSettings::IniFormat).remove(QStringLiteral("Editing"));
    m_settings->readSettings();
}

void tst_BinaryEditor::opensFileWithoutReadingIt()
{
    const QString path = m_files.writeFile(QStringLiteral("a.bin"), m_blob);
    BinaryEditor editor;
    QVERIFY(editor.isTemporary());
    QString error;
    QVERIFY2(editor.open(path, &error), qPrintable(error));
    QVERIFY(!editor.isTemporary());
    QCOMPARE(editor.displayName(), QStringLiteral("a.bin"));
    QCOMPARE(editor.document()->fileName(), path);
    QCOMPARE(editor.editorWatcher()->files(), QStringList{path});
    QCOMPARE(editor.hexView()->size(), qint64(m_blob.size()));
    QVERIFY(editor.hexView()->rowText(1).startsWith(QStringLiteral("00000010  70777e85")));
    QVERIFY(!editor.isModified());
    QCOMPARE(editor.currentLine(), 0);

    const QString other = m_files.writeFile(QStringLiteral("b.bin"), "xy");
    QVERIFY(editor.open(other));
    QCOMPARE(editor.editorWatcher()->files(), QStringList{other});
    QCOMPARE(editor.document()->editorData(), QByteArray("xy"));
}

void tst_BinaryEditor::refusesMissingAndUnreadableFiles()
{
    BinaryEditor editor;
    QString error;
    const QString missing = m_files.filePath(QStringLiteral("none.bin"));
    QVERIFY(!editor.open(missing, &error));
    QCOMPARE(error, QStringLiteral("Failed to open file at path: ") + missing);
    QVERIFY(editor.isTemporary());
    QVERIFY(editor.displayName().isEmpty());

    const QString fifo = m_files.filePath(QStringLiteral("pipe"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(!editor.open(fifo, &error)); // would block for ever
    QVERIFY(error.startsWith(QStringLiteral("Cannot read file ") + fifo));
    QVERIFY(editor.displayName().isEmpty());

    const QString locked = m_files.writeFile(QStringLiteral("locked.bin"), "secret");
    QFile::setPermissions(locked, QFileDevice::WriteOwner);
    const bool opened = editor.open(locked, &error);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (opened)
        QSKIP("the file stays readable for this user (running as root)");
    QVERIFY(error.startsWith(QStringLiteral("Cannot read file ") + locked));
    QVERIFY(editor.isTemporary());
    QVERIFY(!editor.open(m_files.path(), &error));
}

void tst_BinaryEditor::createNewShowsUtf8Bytes()
{
    BinaryEditor editor;
    QVERIFY(editor.createNew(QStringLiteral("abc\u00e9")));
    QCOMPARE(editor.document()->editorData(), QByteArray("abc\xc3\xa9"));
    QCOMPARE(editor.displayName(), QStringLiteral("Untitled"));
    QCOMPARE(editor.document()->fileName(), QStringLiteral("Untitled"));
    QVERIFY(editor.isTemporary());
    QVERIFY(editor.hexView()->rowText(0).contains(QStringLiteral("61626300 c3a9")) ||
            editor.hexView()->rowText(0).contains(QStringLiteral("616263c3 a9")));
}

void tst_BinaryEditor::saveAsCopiesByteExact()
{
    const QString path = m_files.writeFile(QStringLiteral("src.bin"), m_blob);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    BinaryEditor editor;
    QVERIFY(editor.open(path));
    const QString copy = m_files.filePath(QStringLiteral("copy.bin"));
    QSignalSpy renamed(editor.document()->objectBase(), SIGNAL(fileNameChanged(QString)));
    QString error;
    QVERIFY2(editor.document()->save(&error, copy, false), qPrintable(error));
    QCOMPARE(read(copy), m_blob);
    QCOMPARE(renamed.count(), 1);
    QCOMPARE(editor.displayName(), QStringLiteral("copy.bin"));

    // Saving over the file that is being shown keeps it whole and its permissions.
    QVERIFY(editor.open(path));
    QVERIFY2(editor.document()->save(&error, path, false), qPrintable(error));
    QCOMPARE(read(path), m_blob);
    QVERIFY(QFileInfo(path).permissions() & QFileDevice::ExeOwner);
    QCOMPARE(editor.editorWatcher()->files(), QStringList{path});
}

void tst_BinaryEditor::failedSaveAsKeepsTarget()
{
    TestSupport::TemporaryFolder folder;
    const QString unrelated = folder.writeFile(QStringLiteral("unrelated.txt"), "keep");
    BinaryEditor editor;
    QVERIFY(editor.open(m_files.writeFile(QStringLiteral("s.bin"), m_blob)));
    const QString target = folder.filePath(QStringLiteral("unrelated.txt/target.bin"));
    QString error;
    QVERIFY(!editor.document()->save(&error, target, false));
    QVERIFY(error.contains(target));
    QCOMPARE(read(unrelated), QByteArray("keep"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"unrelated.txt"});
    QCOMPARE(editor.displayName(), QStringLiteral("s.bin"));

}

void tst_BinaryEditor::settingsReachOpenEditorsAndAreClamped()
{
    BinaryEditor first;
    BinaryEditor second;
    second.createNew(QStringLiteral("0123456789"));
    QCOMPARE(first.hexView()->wordWidth(), 4);
    QCOMPARE(m_settings->editorFont().family(), QStringLiteral("Courier"));
    QSignalSpy spy(m_settings, &BinaryEditorSettings::modificationStateChanged);
    m_settings->setWidthWord(4);
    QVERIFY(!m_settings->isModified());
    m_settings->setWidthWord(2);
    m_settings->setShowAddress(false);
    QVERIFY(m_settings->isModified());
    QCOMPARE(spy.count(), 0);
    QCOMPARE(first.hexView()->wordWidth(), 4);
    m_settings->writeSettings();
    QCOMPARE(spy.count(), 2);
    for (BinaryEditor* editor : {&first, &second}) {
        QCOMPARE(editor->hexView()->wordWidth(), 2);
        QVERIFY(!editor->hexView()->showAddress());
    }
    QCOMPARE(second.hexView()->rowText(0), QStringLiteral("3031 3233 3435 3637  01234567"));
    QSettings file(settingsPath(), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("Editing/BinaryEditor"));
    QCOMPARE(file.allKeys().size(), 7);

    file.setValue(QStringLiteral("width_word"), 0);
    file.setValue(QStringLiteral("width_row"), 100000);
    file.setValue(QStringLiteral("EditorFont/point_size"), -4);
    file.sync();
    m_settings->readSettings();
    QCOMPARE(m_settings->widthWord(), 1);
    QCOMPARE(m_settings->widthRow(), QHexView::MaximumRowWidth);
    QVERIFY(m_settings->editorFont().pointSize() > 0);
    QCOMPARE(first.hexView()->bytesPerRow(), QHexView::MaximumRowWidth);
}

void tst_BinaryEditor::copyActionFollowsSelection()
{
    BinaryEditor editor;
    editor.createNew(QStringLiteral("abcd"));
    QVERIFY(!editor.copyAction()->isEnabled());
    editor.selectAllAction()->trigger();
    QVERIFY(editor.hexView()->hasSelectedText());
    QVERIFY(editor.copyAction()->isEnabled());
    editor.hexView()->clearSelection();
    QVERIFY(!editor.copyAction()->isEnabled());
}

void tst_BinaryEditor::projectState()
{
    const QString path = m_files.writeFile(QStringLiteral("p.bin"), "data");
    BinaryEditor editor;
    QVERIFY(editor.open(path));
    QDomDocument doc;
    QDomElement node = doc.createElement(QStringLiteral("editor"));
    QCOMPARE(editor.exportXml(&doc, &node), int(Core::Interfaces::IExportable::Complete));
    QCOMPARE(node.childNodes().count(), 1);
    QCOMPARE(node.firstChildElement(QStringLiteral("tervalon:filePath")).text(), path);
    BinaryEditor restored;
    QList<QPointer<QObject>> list;
    QCOMPARE(restored.importXml(&doc, &node, list), int(Core::Interfaces::IExportable::Complete));
    QCOMPARE(restored.document()->fileName(), path);
    QCOMPARE(restored.instanceFactoryInfo().factoryTag(), QStringLiteral("trv.def.FactoryTag.BinaryEditor"));
    QDomElement empty = doc.createElement(QStringLiteral("editor"));
    QCOMPARE(restored.importXml(&doc, &empty, list), int(Core::Interfaces::IExportable::Failed));
}

void tst_BinaryEditor::provider()
{
    BinaryEditorProvider provider;
    QCOMPARE(provider.providedEditors({}), QStringList{"Binary Editor"});
    QCOMPARE(provider.providedEditors({"application/octet-stream", "application/x-executable"}),
             QStringList{"Binary Editor"});
    QCOMPARE(provider.providedEditors({"application/x-no-such-type"}), QStringList());
    QVERIFY(!provider.createEditor(QStringLiteral("binary editor")));
    QVERIFY(!provider.createEditor(QStringLiteral("Text Editor")));
    std::unique_ptr<TervalonCore::Interfaces::IEditor> editor(provider.createEditor(QStringLiteral("Binary Editor")));
    QVERIFY(editor && editor->isTemporary());
    QCOMPARE(provider.defaultEditorHints().size(), 1);
    QCOMPARE(provider.defaultEditorHints().first().priority, 0);
}

TRV_TEST_MAIN(tst_BinaryEditor)
#include "tst_binaryeditor.moc"
