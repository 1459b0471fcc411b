// The editor watcher on real files: outside changes offer Reload or Ignore,
// the editor's own saves are never reported and never blind the watcher, a
// file replaced by a rename is still watched, a removed file asks.
#include "editorfixture.h"

#include <marrowkit/infobar.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testmain.h>

using namespace EditorTests;

class tst_EditorWatcher : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_env.setUp(); }
    void init();
    void cleanup();
    void outsideChangeOffersReload();
    void ignoreMarksModified();
    void reloadAsksBeforeDiscardingChanges();
    void ownSaveIsNotReported();
    void replacedByRename();
    void removedFile_data();
    void removedFile();
    void otherPathOrCase();

private:
    // Writes the file as another program does, in place.
    void changeOutside(const QByteArray& content)
    {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    QList<Marrowkit::InfoBarEntry> entries() const { return m_editor->infoBar->entries(); }
    // Lets pending notifications arrive.
    static void settle() { QTest::qWait(300); }

    Environment m_env;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    QString m_path;
    FakeEditor* m_editor = nullptr;
};

void tst_EditorWatcher::init()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    m_path = m_files->writeFile("watched.txt", "first\n");
    m_files->writeFile("unrelated.txt", "stays\n");
    m_editor = static_cast<FakeEditor*>(EditorManager::instance()->createEditorForPath(m_path, nullptr, {}, true, false));
    QVERIFY(m_editor);
}

void tst_EditorWatcher::cleanup()
{
    if (m_editor)
        m_editor->setModificationState(false);
    m_env.tearDown();
    m_files.reset();
}

void tst_EditorWatcher::outsideChangeOffersReload()
{
    changeOutside("second\n");
    QTRY_COMPARE(entries().size(), 1);
    QCOMPARE(entries().first().text(), "This document has been modified outside the editor.");
    QCOMPARE(entries().first().buttonText(), "Reload");
    // A further change posts nothing new.
    changeOutside("third\n");
    settle();
    QCOMPARE(entries().size(), 1);
    entries().first().invokeCustomButton();
    QCOMPARE(m_editor->fakeDocument()->text, "third\n");
    QVERIFY(entries().isEmpty());
}

void tst_EditorWatcher::ignoreMarksModified()
{
    changeOutside("second\n");
    QTRY_COMPARE(entries().size(), 1);
    const QString id = entries().first().id();
    entries().first().invokeCancel();
    QVERIFY(!m_editor->infoBar->containsInfo(id));
    QCOMPARE(m_editor->fakeDocument()->text, "first\n");
    QVERIFY(m_editor->isModified());
    // The next outside change is offered again, under a fresh id.
    changeOutside("third\n");
    QTRY_COMPARE(entries().size(), 1);
    QVERIFY(entries().first().id() != id);
}

void tst_EditorWatcher::reloadAsksBeforeDiscardingChanges()
{
    m_editor->fakeDocument()->text = "typed\n";
    m_editor->setModificationState(true);
    changeOutside("theirs\n");
    QTRY_COMPARE(entries().size(), 1);
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::No);
    entries().first().invokeCustomButton();
    QCOMPARE(answers.askedTitles(), QStringList{"Reload File"});
    QCOMPARE(m_editor->fakeDocument()->text, "typed\n");
    QVERIFY(m_editor->isModified());
    QVERIFY(entries().isEmpty());

    changeOutside("theirs again\n");
    QTRY_COMPARE(entries().size(), 1);
    answers.answerButton(QMessageBox::Yes);
    entries().first().invokeCustomButton();
    QCOMPARE(m_editor->fakeDocument()->text, "theirs again\n");
    QVERIFY(!m_editor->isModified());
}

void tst_EditorWatcher::ownSaveIsNotReported()
{
    m_editor->fakeDocument()->text = "mine\n";
    QString error;
    QVERIFY2(m_editor->document()->save(&error, QString(), false), qPrintable(error));
    QCOMPARE(TestSupport::readFile(m_path), QByteArray("mine\n"));
    settle();
    QVERIFY(entries().isEmpty());
    QVERIFY(m_editor->watcher()->isEnabled());
    // The watcher still listens after the save replaced the file.
    changeOutside("theirs\n");
    QTRY_COMPARE(entries().size(), 1);

    // A failed save leaves the watcher listening too.
    entries().first().invokeCustomButton();
    QVERIFY(QFile::remove(m_path));
    settle();
    QVERIFY(QDir().mkpath(m_path));
    QVERIFY(!m_editor->document()->save(&error, QString(), false));
    QVERIFY(m_editor->watcher()->isEnabled());
    QCOMPARE(TestSupport::readFile(m_files->filePath("unrelated.txt")), QByteArray("stays\n"));
}

void tst_EditorWatcher::replacedByRename()
{
    const QString other = m_files->writeFile("other.txt", "renamed in\n");
    QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(m_path).constData()) == 0);
    QTRY_COMPARE(entries().size(), 1);
    entries().first().invokeCustomButton();
    QCOMPARE(m_editor->fakeDocument()->text, "renamed in\n");
    // Still watched after the rename.
    settle();
    changeOutside("again\n");
    QTRY_COMPARE(entries().size(), 1);
}

void tst_EditorWatcher::removedFile_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("kept");
    QTest::newRow("yes keeps it modified") << int(QMessageBox::Yes) << true;
    QTest::newRow("no closes without asking") << int(QMessageBox::No) << false;
}

void tst_EditorWatcher::removedFile()
{
    QFETCH(int, answer);
    QFETCH(bool, kept);
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::StandardButton(answer));
    QPointer<QObject> object = m_editor->objectBase();
    QVERIFY(QFile::remove(m_path));
    QTRY_COMPARE(answers.askedTitles(), QStringList{"Open File Removed"});
    Environment::processDeletes();
    QCOMPARE(!object.isNull(), kept);
    if (kept)
        QVERIFY(m_editor->isModified());
    else
        m_editor = nullptr;
    QCOMPARE(EditorManager::instance()->editingModeEditorForPath(m_path) != nullptr, kept);
    QVERIFY(QFile::exists(m_files->filePath("unrelated.txt")));
}

void tst_EditorWatcher::otherPathOrCase()
{
    EditorWatcher* watcher = m_editor->watcher();
    // A disable swallows the next notification only.
    watcher->disable();
    changeOutside("one\n");
    QTRY_VERIFY(watcher->isEnabled());
    QVERIFY(entries().isEmpty());
    QMetaObject::invokeMethod(watcher, "handleFileChangedNotification", Q_ARG(QString, m_files->filePath("else.txt")));
    QVERIFY(entries().isEmpty());
    // Another letter case is another file on this platform.
    QMetaObject::invokeMethod(watcher, "handleFileChangedNotification",
                              Q_ARG(QString, QFileInfo(m_path).path() + "/WATCHED.TXT"));
    QVERIFY(entries().isEmpty());
    QMetaObject::invokeMethod(watcher, "handleFileChangedNotification", Q_ARG(QString, m_path));
    QCOMPARE(entries().size(), 1);
}

TRV_TEST_MAIN(tst_EditorWatcher)
#include "tst_editorwatcher.moc"
