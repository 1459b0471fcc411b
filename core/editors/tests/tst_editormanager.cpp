// The editor manager: the choice of editors, reuse of open files, external
// editors (the desktop's opener and the user's commands), recent files and
// the File actions.
#include "editorfixture.h"

#include <editors/editorview.h>
#include <widgets/mimetypeviewer.h>

#include <corvexacore/contextmanager.h>
#include <corvexacore/filelocker.h>
#include <corvexagui/actioncontainer.h>
#include <testsupport/scriptedanswers.h>

#include <QAction>
#include <QMenu>
#include <testsupport/testmain.h>

using namespace EditorTests;

class tst_EditorManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void defaultEditorChoice_data();
    void defaultEditorChoice();
    void editorNames();
    void createForPath_data();
    void createForPath();
    void openFileIsReused();
    void missingAndUnreadableFiles();
    void createForContents();
    void settingsStorageKeepsTheFirst();
    void externalOpenerGetsThePath();
    void mimeTypeViewerOpensInTheDefaultEditor();
    void customCommands_data();
    void customCommands();
    void customCommandSplitting_data();
    void customCommandSplitting();
    void recentFiles();
    void recentFilesMenu();
    void fileActionsFollowTheActiveEditor();
    void openFileDialogShowsEveryFile();
    void saveAsMovesToAFreshEditor();
    void saveOfANewFileAsksForAName();
    void editorFromArguments();
    void closeAllAsksForModifiedEditors();
    void closeAfterCloseAllExceptActsOnTheKeptEditor();
    void openedFileIsTheCurrentEditor();

private:
    QString write(const QString& name, const QByteArray& content = "text\n")
    {
        return m_files->writeFile(name, content);
    }
    // Gives the editor's widget the focus the way the user does, so that its
    // context becomes active.
    void focus(Interfaces::IEditor* editor)
    {
        Core::ContextManager* contexts = Core::CorvexaCoreApplication::contextManager();
        contexts->setNewContext(contexts->contextID(QStringLiteral("Context.EditingMode")));
        contexts->appendContext(contexts->contextID(editor->contextString()));
    }
    QStringList openerCalls() const
    {
        return QString::fromUtf8(TestSupport::readFile(m_env.session.filePath(QStringLiteral("opener.log"))))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    Environment m_env;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
};

void tst_EditorManager::initTestCase()
{
    m_env.setUp();
    TestSupport::installStandInProgram(
        QStringLiteral("xdg-open"),
        QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1'; done\n")
            .arg(m_env.session.filePath(QStringLiteral("opener.log")))
            .toUtf8());
}

void tst_EditorManager::init()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    QFile::remove(m_env.session.filePath(QStringLiteral("opener.log")));
    for (const char* key : {"open_internally", "use_custom_text_editor", "use_custom_binary_editor",
                            "custom_text_editor_command", "custom_binary_editor_command"}) {
        QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
        settings.remove(QStringLiteral("Editing/") + QLatin1String(key));
    }
}

void tst_EditorManager::cleanup()
{
    m_env.tearDown();
    for (Interfaces::IEditor* editor : EditorManager::instance()->menuContextEditors()) {
        EditorManager::instance()->unregisterMenuContextEditor(editor);
        delete editor->objectBase();
    }
    m_files.reset();
}

void tst_EditorManager::defaultEditorChoice_data()
{
    QTest::addColumn<QString>("mimeType");
    QTest::addColumn<QString>("expected");
    QTest::newRow("highest priority") << "text/plain" << "Text Editor";
    QTest::newRow("inherited through an alias hint") << "text/x-fake-derived" << "Fancy Editor";
    QTest::newRow("asked by alias") << "text/x-fake-alias" << "Fancy Editor";
    QTest::newRow("tie keeps the earlier provider") << "text/x-fake-tie" << "Text Editor";
    QTest::newRow("generic binary parent") << "application/x-fake-blob" << "Binary Editor";
    QTest::newRow("priority -1 never wins") << "application/x-fake-lonely" << "External Editor";
    QTest::newRow("unknown type") << "application/x-no-such-type" << "External Editor";
}

void tst_EditorManager::defaultEditorChoice()
{
    QFETCH(QString, mimeType);
    QFETCH(QString, expected);
    QCOMPARE(EditorManager::instance()->defaultEditorNameForMimeTypeName(mimeType), expected);
}

void tst_EditorManager::editorNames()
{
    EditorManager* manager = EditorManager::instance();
    QCOMPARE(manager->editorNamesForPath(write("a.fbase")),
             QStringList({"External Editor", "Text Editor", "Binary Editor", "Fancy Editor"}));
    QCOMPARE(manager->editorNamesForMimeTypeName("application/x-fake-lonely"), QStringList{"External Editor"});
    QVERIFY(manager->isEditorNameValid("External Editor"));
    QVERIFY(!manager->isEditorNameValid("external editor"));
    QVERIFY(manager->isEditorNameValid("fancy editor"));
    QCOMPARE(manager->editorProviderForEditorName("FANCY EDITOR"), m_env.other);
    QCOMPARE(manager->editorProvidersForMimeTypeName("text/x-fake-tie").size(), 2);
}

void tst_EditorManager::createForPath_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("created"); // empty: no editor
    QTest::newRow("default") << "notes.fbase" << "" << "Fancy Editor";
    QTest::newRow("name asked") << "notes.fbase" << "Binary Editor" << "Binary Editor";
    QTest::newRow("unknown name falls back") << "notes.fbase" << "No Such Editor" << "Fancy Editor";
    QTest::newRow("pseudo name in lower case is not valid") << "notes.fbase" << "external editor" << "Fancy Editor";
    QTest::newRow("provider compares exactly") << "notes.fbase" << "text editor" << "";
    QTest::newRow("no editor opens the type") << "data.flonely" << "" << "";
}

void tst_EditorManager::createForPath()
{
    QFETCH(QString, file);
    QFETCH(QString, asked);
    QFETCH(QString, created);
    const QString path = write(file);
    QString error;
    Interfaces::IEditor* editor = EditorManager::instance()->createEditorForPath(path, &error, asked, true, false);
    QCOMPARE(editor ? editor->editorName() : QString(), created);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    if (!editor)
        return;
    QCOMPARE(editor->document()->fileName(), path);
    QVERIFY(EditorManager::instance()->editingModeContainsEditor(editor));
    QVERIFY(EditorManager::instance()->menuContextEditors().contains(editor));
    QCOMPARE(EditorManager::instance()->editingModeActiveEditor(), editor);
}

void tst_EditorManager::openFileIsReused()
{
    EditorManager* manager = EditorManager::instance();
    const QString first = write("first.txt");
    const QString second = write("second.txt");
    Interfaces::IEditor* a = manager->createEditorForPath(first, nullptr, QString(), true, false);
    Interfaces::IEditor* b = manager->createEditorForPath(second, nullptr, QString(), true, false);
    QVERIFY(a && b && a != b);
    QCOMPARE(manager->editingModeActiveEditor(), b);
    m_env.window->modeManager()->setActiveMode(101);

    // The open editor is reused; it becomes active, and the Editing mode is
    // shown although not asked for.
    QCOMPARE(manager->createEditorForPath(first, nullptr, QString(), true, false), a);
    // Paths compare as the platform does: here another letter case names
    // another file, which must not reach this file's editor.
    QCOMPARE(manager->editingModeEditorForPath(QFileInfo(first).path() + "/FIRST.TXT"), nullptr);
    QCOMPARE(manager->editingModeActiveEditor(), a);
    QCOMPARE(Environment::activeModeId(), EditingMode::ModeId);
    QCOMPARE(manager->editingModeAllEditors().size(), 2);

    // Outside the Editing mode a second editor is made.
    Interfaces::IEditor* standalone = manager->createEditorForPath(first, nullptr, QString(), false, false);
    QVERIFY(standalone && standalone != a);
    QVERIFY(!manager->editingModeContainsEditor(standalone));
}

void tst_EditorManager::missingAndUnreadableFiles()
{
    EditorManager* manager = EditorManager::instance();
    const QString path = write("here.txt");
    QVERIFY(manager->createEditorForPath(path, nullptr, QString(), true, false));
    QVERIFY(QFile::remove(path));
    QString error;
    QVERIFY(!manager->createEditorForPath(path, &error, QString(), true, false));
    QCOMPARE(error, "Cannot create editor for non-existing path: " + path);

    // An editor that cannot read its file is not kept: no empty editor.
    const int before = manager->editingModeAllEditors().size();
    const QString unreadable = write("unreadable.txt");
    QVERIFY(!manager->createEditorForPath(unreadable, &error, QString(), true, false));
    QCOMPARE(error, "Cannot read " + unreadable);
    QCOMPARE(manager->editingModeAllEditors().size(), before);
    QVERIFY(!manager->menuContextEditorForPath(unreadable));
    QTRY_VERIFY(m_env.text->created.last().isNull());
}

void tst_EditorManager::createForContents()
{
    EditorManager* manager = EditorManager::instance();
    Interfaces::IEditor* editor = manager->createEditorForContents("hello", nullptr, QString(), true, false);
    QVERIFY(editor);
    QCOMPARE(editor->editorName(), "Text Editor");
    QVERIFY(editor->isTemporary());
    QCOMPARE(editor->document()->editorData(), QByteArray("hello"));

    manager->editingModeCreateEmptyEditor();
    QCOMPARE(manager->editingModeActiveEditor()->document()->editorData(), QByteArray(" "));
    QCOMPARE(Environment::activeModeId(), EditingMode::ModeId);

    // Text is never handed to another program.
    QString error;
    QVERIFY(!manager->createEditorForContents("text", &error, "External Editor", true, false));
    QCOMPARE(error, "Cannot find an editor provider for editor type: External Editor");
}

void tst_EditorManager::settingsStorageKeepsTheFirst()
{
    QObject first, second;
    EditorManager::instance()->registerEditorSettingsStorage("Text Editor", &first);
    EditorManager::instance()->registerEditorSettingsStorage("Text Editor", &second);
    QCOMPARE(EditorManager::instance()->editorSettingsStorageObject("Text Editor"), &first);
    QCOMPARE(EditorManager::instance()->editorSettingsStorageObject("Nobody"), nullptr);
    // A second initialisation changes nothing.
    EditorManager::instance()->initialize(0);
    QCOMPARE(EditorManager::instance()->editorProviders().size(), 2);
}

void tst_EditorManager::externalOpenerGetsThePath()
{
    EditorManager* manager = EditorManager::instance();
    const QString path = write("with blanks/a lonely file.flonely");
    QVERIFY(!manager->createEditorForPath(path, nullptr, QString(), true, false));
    QTRY_COMPARE(openerCalls(), QStringList{path});

    // With "open_internally" off even a text file goes to the opener.
    Environment::setEditingSetting("open_internally", false);
    const QString text = write("plain.txt");
    QVERIFY(manager->openPath(text));
    QTRY_COMPARE(openerCalls(), QStringList({path, text}));
    QVERIFY(!manager->editingModeEditorForPath(text));

    QString error;
    QVERIFY(!manager->openPathExternally(m_files->filePath("gone.txt"), &error));
    QCOMPARE(error, "Cannot create editor for non-existing path: " + m_files->filePath("gone.txt"));
}

void tst_EditorManager::mimeTypeViewerOpensInTheDefaultEditor()
{
    // The mime-types file opens in its type's default editor inside the Editing mode.
    EditorManager* manager = EditorManager::instance();
    const QString path = write("custom types.fbase");
    QString error;
    QVERIFY2(MimeTypeViewer::openFileInEditor(path, &error), qPrintable(error));
    Interfaces::IEditor* editor = manager->editingModeEditorForPath(path);
    QVERIFY(editor);
    QCOMPARE(editor->editorName(), QStringLiteral("Fancy Editor"));
    QVERIFY(manager->editingModeContainsEditor(editor));

    QVERIFY(!MimeTypeViewer::openFileInEditor(m_files->filePath("gone.xml"), &error));
    QCOMPARE(error, "Cannot create editor for non-existing path: " + m_files->filePath("gone.xml"));
}

void tst_EditorManager::customCommands_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("useText");
    QTest::addColumn<bool>("useBinary");
    QTest::addColumn<bool>("custom"); // else the desktop's opener
    QTest::newRow("text file, text command") << "my notes.txt" << true << false << true;
    QTest::newRow("text file, only the binary command") << "my notes.txt" << false << true << false;
    QTest::newRow("other file, binary command") << "data file.flonely" << false << true << true;
    QTest::newRow("other file, only the text command") << "data file.flonely" << true << false << false;
}

void tst_EditorManager::customCommands()
{
    QFETCH(QString, file);
    QFETCH(bool, useText);
    QFETCH(bool, useBinary);
    QFETCH(bool, custom);
    // The stand-in editor lives in a folder whose name holds a blank and
    // records its folder and each argument on a line of its own.
    const QString record = m_files->filePath("record.log");
    const QString editor = m_files->writeFile(
        "my tools/editor.sh", QStringLiteral("#!/bin/sh\npwd > '%1'\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1'; done\n")
                                  .arg(record)
                                  .toUtf8());
    QFile::setPermissions(editor, QFile::permissions(editor) | QFile::ExeUser);
    const QString command = "{" + editor + "} --line 1 %{FILE_PATH}";
    Environment::setEditingSetting("use_custom_text_editor", useText);
    Environment::setEditingSetting("custom_text_editor_command", command);
    Environment::setEditingSetting("use_custom_binary_editor", useBinary);
    Environment::setEditingSetting("custom_binary_editor_command", command);
    const QString path = write(file);

    QString error;
    QVERIFY2(EditorManager::instance()->openPathExternally(path, &error, true), qPrintable(error));
    if (custom) {
        QTRY_COMPARE(QString::fromUtf8(TestSupport::readFile(record)).split('\n', Qt::SkipEmptyParts),
                     QStringList({QFileInfo(editor).absolutePath(), "--line", "1", path}));
        QVERIFY(openerCalls().isEmpty());
    } else {
        QTRY_COMPARE(openerCalls(), QStringList{path});
        QVERIFY(!QFile::exists(record));
    }
}

void tst_EditorManager::customCommandSplitting_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    const QString file = "/data/my file.txt";
    QTest::newRow("plain") << "gvim %{FILE_PATH}" << "gvim" << QStringList{file};
    QTest::newRow("extra blanks") << "  gvim   -f  %{FILE_PATH} " << "gvim" << QStringList{"-f", file};
    QTest::newRow("macro inside a word") << "ed --file=%{FILE_PATH}" << "ed" << QStringList{"--file=" + file};
    QTest::newRow("program in braces") << "{/opt/my tools/ed} %{FILE_PATH}" << "/opt/my tools/ed" << QStringList{file};
    QTest::newRow("braces without arguments") << "{/opt/my tools/ed}" << "" << QStringList();
    QTest::newRow("empty") << "   " << "" << QStringList();
}

void tst_EditorManager::customCommandSplitting()
{
    QFETCH(QString, command);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QString gotProgram;
    QStringList gotArguments;
    EditorManager::customCommandForFile(command, "/data/my file.txt", &gotProgram, &gotArguments);
    QCOMPARE(gotProgram, program);
    QCOMPARE(gotArguments, arguments);
}

void tst_EditorManager::recentFiles()
{
    EditorManager* manager = EditorManager::instance();
    QSignalSpy changes(manager, &EditorManager::recentFilesChanged);
    const QStringList before = manager->recentFilePaths();
    QStringList paths;
    for (int i = 0; i < 11; ++i)
        paths.append(write(QStringLiteral("recent%1.txt").arg(i)));
    for (const QString& path : paths)
        manager->addRecentFile(path);
    QCOMPARE(manager->recentFilePaths().size(), 10);
    QCOMPARE(manager->recentFilePaths().first(), paths.last());
    QVERIFY(!manager->recentFilePaths().contains(paths.first()));

    manager->addRecentFile(paths.at(5));
    QCOMPARE(manager->recentFilePaths().first(), paths.at(5));
    QCOMPARE(manager->recentFilePaths().count(paths.at(5)), 1);
    // Another letter case is another entry; a missing file is not added.
    manager->addRecentFile(m_files->filePath("gone.txt"));
    QVERIFY(!manager->recentFilePaths().contains(m_files->filePath("gone.txt")));
    QVERIFY(changes.count() >= 12);

    // The list is stored, and read back as stored.
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    QCOMPARE(settings.value("Editing/RecentFiles/recent_files_stack").toStringList(), manager->recentFilePaths());

    QVERIFY(QFile::remove(paths.at(5)));
    QVERIFY(QFile::remove(paths.at(8)));
    const QStringList removed = manager->removeNonExistingRecentFiles();
    QCOMPARE(removed, QStringList({paths.at(5), paths.at(8)}));
    QCOMPARE(manager->recentFilePaths().size(), 8);
    settings.sync();
    QCOMPARE(settings.value("Editing/RecentFiles/recent_files_stack").toStringList(), manager->recentFilePaths());
    Q_UNUSED(before)
}

void tst_EditorManager::recentFilesMenu()
{
    EditorManager* manager = EditorManager::instance();
    QMenu* menu = manager->recentFilesMenuContainer()->menu();
    QCOMPARE(menu->title(), "Recent Files");
    const QString closed = write("closed.txt");
    const QString open = write("open.txt");
    manager->addRecentFile(closed);
    Interfaces::IEditor* editor = manager->createEditorForPath(open, nullptr, QString(), true, false);
    QVERIFY(editor);
    const auto menuTexts = [menu] {
        QStringList texts;
        for (QAction* action : menu->actions())
            texts.append(action->text());
        return texts;
    };
    QStringList texts = menuTexts();
    QVERIFY(texts.contains(closed));
    QVERIFY2(!texts.contains(open), "a file open in an editor is not offered");
    QCOMPARE(texts.mid(texts.size() - 2), QStringList({"Clear List", "Remove Non-Existing"}));
    QVERIFY(menu->isEnabled());

    // Closed with File > Close, the file is offered again at once.
    focus(editor);
    manager->fileAction("File.Close")->trigger();
    Environment::processDeletes();
    QVERIFY(!manager->editingModeEditorForPath(open));
    QCOMPARE(manager->recentFilePaths().first(), open);
    texts = menuTexts();
    QVERIFY2(texts.contains(open), qPrintable(texts.join(QLatin1Char(','))));

    // Clear List empties the menu and the stored list.
    menu->actions().at(texts.indexOf("Clear List"))->trigger();
    QVERIFY(manager->recentFilePaths().isEmpty());
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    QVERIFY(settings.value("Editing/RecentFiles/recent_files_stack").toStringList().isEmpty());
    QVERIFY(!menu->isEnabled());

    // A recent file that went missing is reported and dropped.
    const QString missing = write("missing.txt");
    manager->addRecentFile(missing);
    QAction* entry = nullptr;
    for (QAction* action : menu->actions())
        entry = action->text() == missing ? action : entry;
    QVERIFY(entry);
    QVERIFY(QFile::remove(missing));
    TestSupport::ScriptedAnswers answers;
    entry->trigger();
    QCOMPARE(answers.askedTitles(), QStringList{"Cannot Find Previous File"});
    QVERIFY(!manager->recentFilePaths().contains(missing));
}

// File > Open File...: "All Files" shows files without a suffix (Makefile).
void tst_EditorManager::openFileDialogShowsEveryFile()
{
    TestSupport::ScriptedAnswers answers;
    answers.answerCancel();
    EditorManager::instance()->fileAction("File.Open")->trigger();
    QCOMPARE(answers.records().size(), 1);
    const QStringList filters = answers.records().first().question.filter.split(QStringLiteral(";;"));
    const QStringList all = filters.filter(QStringLiteral("All Files"));
    QCOMPARE(all.size(), 1);
    const QString pattern = all.first().section(QLatin1Char('('), 1).chopped(1);
    QVERIFY2(QDir::match(pattern, QStringLiteral("Makefile")), qPrintable(all.first()));
}

void tst_EditorManager::fileActionsFollowTheActiveEditor()
{
    EditorManager* manager = EditorManager::instance();
    QAction* save = manager->fileAction("File.Save");
    QAction* close = manager->fileAction("File.Close");
    QAction* print = manager->fileAction("File.Print");
    QAction* revert = manager->fileAction("File.Revert");
    QVERIFY(save && close && print && revert);

    const QString path = write("act.txt", "original\n");
    auto editor = static_cast<FakeEditor*>(manager->createEditorForPath(path, nullptr, QString(), true, false));
    QVERIFY(editor);
    Core::CorvexaCoreApplication::contextManager()->setNewContext(
        Core::CorvexaCoreApplication::contextManager()->contextID("Context.EditingMode"));
    QVERIFY(!manager->activeEditor());
    QCOMPARE(save->text(), QString());
    QVERIFY(!save->isEnabled() && !close->isEnabled());

    focus(editor);
    QCOMPARE(manager->activeEditor(), editor);
    QCOMPARE(save->text(), "Save \"act.txt\"");
    QCOMPARE(close->text(), "Close \"act.txt\"");
    QCOMPARE(print->text(), "Print \"act.txt\"");
    QVERIFY(!save->isEnabled() && !revert->isEnabled());
    QVERIFY(close->isEnabled() && print->isEnabled());

    editor->fakeDocument()->text = "changed\n";
    editor->setModificationState(true);
    QVERIFY(save->isEnabled() && revert->isEnabled());
    revert->trigger();
    QCOMPARE(editor->fakeDocument()->text, "original\n");

    editor->fakeDocument()->text = "saved\n";
    editor->setModificationState(true);
    save->trigger();
    QCOMPARE(TestSupport::readFile(path), QByteArray("saved\n"));

    print->trigger();
    QCOMPARE(editor->prints, 1);

    close->trigger();
    Environment::processDeletes();
    QVERIFY(!manager->editingModeEditorForPath(path));
    QVERIFY(!manager->activeEditor());
}

void tst_EditorManager::saveAsMovesToAFreshEditor()
{
    EditorManager* manager = EditorManager::instance();
    const QString path = write("old name.txt", "content\n");
    Interfaces::IEditor* editor = manager->createEditorForPath(path, nullptr, QString(), true, false);
    QPointer<QObject> object = editor->objectBase();
    focus(editor);
    const QString target = m_files->filePath("new name.txt");
    TestSupport::ScriptedAnswers answers;
    answers.answerText(target);
    manager->fileAction("File.SaveAs")->trigger();
    QVERIFY(object.isNull());
    QCOMPARE(TestSupport::readFile(target), QByteArray("content\n"));
    QVERIFY(QFile::exists(path));
    Interfaces::IEditor* fresh = manager->editingModeEditorForPath(target);
    QVERIFY(fresh);
    QCOMPARE(manager->editingModeActiveEditor(), fresh);
    QCOMPARE(manager->recentFilePaths().first(), target);

    // Never over a design file that a design or another program holds: the
    // editor stays as it was and the message says why.
    const QString held = write("held/held.tvd.xml", "<design of another program/>\n");
    {
        QFile lock(Core::FileLocker(QStringLiteral("tvd.xml.lck")).lockFilePath(held));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write("host=build-server-7\nuser=ada\npid=4242\ntime=2026-12-14T09:00:00\n");
    }
    focus(fresh);
    answers.answerText(held);
    manager->fileAction("File.SaveAs")->trigger();
    QCOMPARE(TestSupport::readFile(held), QByteArray("<design of another program/>\n"));
    QCOMPARE(manager->editingModeActiveEditor(), fresh);
    QCOMPARE(answers.askedTitles().last(), QStringLiteral("Save Operation Failed"));
    QVERIFY(answers.records().last().question.informativeText.contains(QStringLiteral("is locked by another design")));
}

// A new "Untitled" file has no name to save under: Save asks for one, as
// Save As does, whether the text was typed in or not.
void tst_EditorManager::saveOfANewFileAsksForAName()
{
    EditorManager* manager = EditorManager::instance();
    QAction* save = manager->fileAction("File.Save");
    manager->fileAction("File.New.File")->trigger();
    Interfaces::IEditor* fresh = manager->editingModeActiveEditor();
    QVERIFY(fresh && fresh->isTemporary());
    QPointer<QObject> object = fresh->objectBase();
    focus(fresh);
    QVERIFY(save->isEnabled());

    TestSupport::ScriptedAnswers answers;
    answers.answerText(QString());
    save->trigger();
    QCOMPARE(answers.records().size(), 1);
    QVERIFY(object);

    const QString target = m_files->filePath("named.txt");
    answers.answerText(target);
    save->trigger();
    QCOMPARE(TestSupport::readFile(target), QByteArray(" "));
    QVERIFY(manager->editingModeEditorForPath(target));
    QVERIFY(!object);
}

void tst_EditorManager::editorFromArguments()
{
    EditorManager* manager = EditorManager::instance();
    const QString path = write("args/top.fbase");
    QVERIFY(manager->addEditorFromArguments(path + ",-e,Binary Editor,-l,12,-c,4"));
    Interfaces::IEditor* editor = manager->editingModeActiveEditor();
    QCOMPARE(editor->editorName(), "Binary Editor");
    QCOMPARE(editor->currentLine(), 12);
    QCOMPARE(editor->currentColumn(), 4);
    QCOMPARE(manager->editingMode()->rootPath(), QFileInfo(path).path());
    QVERIFY(!manager->addEditorFromArguments(m_files->filePath("gone.txt") + ",-l,3"));
    QVERIFY(!manager->addEditorFromArguments(QString()));
}

void tst_EditorManager::closeAllAsksForModifiedEditors()
{
    EditorManager* manager = EditorManager::instance();
    auto kept = static_cast<FakeEditor*>(manager->createEditorForPath(write("kept.txt"), nullptr, {}, true, false));
    auto clean = manager->createEditorForPath(write("clean.txt"), nullptr, {}, true, false);
    QPointer<QObject> cleanObject = clean->objectBase();
    kept->setModificationState(true);
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Cancel);
    manager->editingModeCloseAllEditors();
    Environment::processDeletes();
    QCOMPARE(answers.askedTitles(), QStringList{"Document modified"});
    QVERIFY(cleanObject.isNull());
    QCOMPARE(manager->editingModeAllEditors(), QList<Interfaces::IEditor*>{kept});
    kept->setModificationState(false);
}

// The user types in one file, picks another from the open editors and closes
// all the others: File > Close then closes the one left, without a click in
// its text first.
void tst_EditorManager::closeAfterCloseAllExceptActsOnTheKeptEditor()
{
    EditorManager* manager = EditorManager::instance();
    Interfaces::IEditor* picked = manager->createEditorForPath(write("picked.txt"), nullptr, {}, true, false);
    manager->createEditorForPath(write("other.txt"), nullptr, {}, true, false);
    Interfaces::IEditor* typedIn = manager->createEditorForPath(write("typed.txt"), nullptr, {}, true, false);
    QVERIFY(picked && typedIn);
    focus(typedIn);
    manager->editingModeSetActiveEditor(picked, false);
    QCOMPARE(manager->activeEditor(), picked);

    manager->fileAction("File.CloseAllExceptCurrent")->trigger();
    Environment::processDeletes();
    QCOMPARE(manager->editingModeAllEditors(), QList<Interfaces::IEditor*>{picked});
    QAction* close = manager->fileAction("File.Close");
    QVERIFY(close->isEnabled());
    QCOMPARE(close->text(), "Close \"picked.txt\"");
    close->trigger();
    Environment::processDeletes();
    QVERIFY(manager->editingModeAllEditors().isEmpty());
}

// A file opened while another editor is the current one (a double-click in
// the file system view, a design's file) becomes the one File > Close acts
// on at once, without a click into its text first; an editor open already
// is reused the same way.
void tst_EditorManager::openedFileIsTheCurrentEditor()
{
    EditorManager* manager = EditorManager::instance();
    m_env.window->modeManager()->setActiveMode(EditingMode::ModeId);
    const QString firstPath = write("first.txt");
    Interfaces::IEditor* first = manager->createEditorForPath(firstPath, nullptr, {}, true, false);
    QVERIFY(first);
    focus(first);
    QAction* close = manager->fileAction("File.Close");
    QCOMPARE(close->text(), "Close \"first.txt\"");

    Interfaces::IEditor* opened = manager->createEditorForPath(write("opened.txt"), nullptr, {}, true, false);
    QVERIFY(opened);
    QCOMPARE(manager->activeEditor(), opened);
    QVERIFY(close->isEnabled());
    QCOMPARE(close->text(), "Close \"opened.txt\"");

    QCOMPARE(manager->createEditorForPath(firstPath, nullptr, {}, true, true), first);
    QCOMPARE(manager->activeEditor(), first);
    QCOMPARE(close->text(), "Close \"first.txt\"");
    close->trigger();
    Environment::processDeletes();
    QCOMPARE(manager->editingModeAllEditors(), QList<Interfaces::IEditor*>{opened});
}

TRV_TEST_MAIN(tst_EditorManager)
#include "tst_editormanager.moc"
