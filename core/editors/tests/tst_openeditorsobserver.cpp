// The open editors' part of project files: written in observer order with
// the active editor marked, read back into the Editing mode.
#include "editorfixture.h"

#include <editors/openeditorsobserver.h>

#include <projectmanagement/iprojectitem.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testmain.h>

using namespace EditorTests;

class tst_OpenEditorsObserver : public QObject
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
    void roundTrip();
    void partsThatOpenNothing_data();
    void partsThatOpenNothing();
    void closingTheProjectAsksForUnsavedChanges();

private:
    QString write(const QString& name) { return m_files->writeFile(name, "text\n"); }
    // Reads a part whose editor elements name the given files.
    static QString part(const QString& count, const QStringList& elements)
    {
        return QStringLiteral("<project><tervalon:editorsInProject tervalon:count=\"%1\">%2"
                              "</tervalon:editorsInProject></project>")
            .arg(count, elements.join(QString()));
    }
    static QString element(int index, const QString& file, const QString& extra = QString(),
                           const QString& position = QStringLiteral("<tervalon:filePosition line=\"2\" col=\"1\"/>"))
    {
        Core::InstanceFactoryInfo info(QStringLiteral("Test Editors"), QStringLiteral("Text Editor"));
        QDomDocument doc;
        QDomElement e = doc.createElement(QStringLiteral("tervalon:editor_%1").arg(index));
        info.exportXml(&doc, &e, 2);
        doc.appendChild(e);
        QString text = doc.toString(-1).trimmed();
        text.replace(QStringLiteral("/>"), QStringLiteral(">"));
        if (!extra.isEmpty())
            text.insert(text.size() - 1, QLatin1Char(' ') + extra);
        return text + QStringLiteral("<tervalon:filePath>%1</tervalon:filePath>%2</tervalon:editor_%3>")
                          .arg(file, position).arg(index);
    }

    Environment m_env;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
};

void tst_OpenEditorsObserver::roundTrip()
{
    EditorManager* manager = EditorManager::instance();
    const QString a = write("a.txt"), b = write("b.txt"), c = write("c.txt");
    manager->createEditorForPath(a, nullptr, {}, true, false);
    Interfaces::IEditor* second = manager->createEditorForPath(b, nullptr, {}, true, false);
    manager->createEditorForPath(c, nullptr, {}, true, false)->gotoLine(7, 3);
    manager->editingModeSetActiveEditor(second, false);
    auto observer = static_cast<OpenEditorsObserver*>(manager->openEditorsObserver());

    QDomDocument doc;
    QDomElement root = doc.createElement("project");
    doc.appendChild(root);
    QCOMPARE(observer->exportXmlExt(&doc, &root), Core::Interfaces::IExportable::Complete);
    const QDomElement part = root.firstChildElement("tervalon:editorsInProject");
    QCOMPARE(part.attribute("tervalon:count"), "3");
    QStringList tags, active;
    for (QDomElement e = part.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        tags.append(e.tagName());
        active.append(e.attribute("isActive"));
    }
    QCOMPARE(tags, QStringList({"tervalon:editor_0", "tervalon:editor_1", "tervalon:editor_2"}));
    QCOMPARE(active, QStringList({"", "1", ""}));

    // Reopened from the part: the file that went missing stays closed, the
    // active one is active again, the cursor is where it was.
    manager->editingModeCloseAllEditors();
    Environment::processDeletes();
    QVERIFY(QFile::remove(a));
    QList<QPointer<QObject>> imported;
    QCOMPARE(observer->importXml(&doc, &root, imported), Core::Interfaces::IExportable::Complete);
    QCOMPARE(manager->editingModeAllEditorPaths(), QStringList({b, c}));
    QCOMPARE(manager->editingModeActiveEditor()->document()->fileName(), b);
    QCOMPARE(manager->editingModeEditorForPath(c)->currentLine(), 7);
    QCOMPARE(manager->editingModeEditorForPath(c)->currentColumn(), 3);

    // An empty part is written with count 0 and opens nothing.
    manager->editingModeCloseAllEditors();
    Environment::processDeletes();
    QDomDocument empty;
    QDomElement node = empty.createElement("project");
    empty.appendChild(node);
    observer->exportXmlExt(&empty, &node);
    QCOMPARE(node.firstChildElement("tervalon:editorsInProject").attribute("tervalon:count"), "0");
    observer->importXml(&empty, &node, imported);
    QVERIFY(manager->editingModeAllEditors().isEmpty());
}

void tst_OpenEditorsObserver::partsThatOpenNothing_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QStringList>("opened"); // file names, in order
    QTest::addColumn<QString>("active");
    const QString a = "{a}", b = "{b}", c = "{c}";
    QTest::newRow("count 0 ignores its elements") << part("0", {element(0, a)}) << QStringList() << "";
    QTest::newRow("unreadable count") << part("many", {element(0, a)}) << QStringList() << "";
    QTest::newRow("count 1 reads all three") << part("1", {element(0, a), element(1, b), element(2, c)})
                                           << QStringList({"a.txt", "b.txt", "c.txt"}) << "c.txt";
    QTest::newRow("later isActive wins")
        << part("3", {element(0, a, "isActive=\"1\""), element(1, b), element(2, c, "isActive=\"0\"")})
        << QStringList({"a.txt", "b.txt", "c.txt"}) << "c.txt";
    QTest::newRow("no file position: dropped") << part("1", {element(0, a, QString(), QString())}) << QStringList()
                                               << "";
    QTest::newRow("deleted file: dropped") << part("1", {element(0, "{gone}")}) << QStringList() << "";
}

void tst_OpenEditorsObserver::partsThatOpenNothing()
{
    QFETCH(QString, xml);
    QFETCH(QStringList, opened);
    QFETCH(QString, active);
    for (const char* name : {"a", "b", "c"})
        xml.replace(QStringLiteral("{%1}").arg(QLatin1String(name)), write(QLatin1String(name) + QStringLiteral(".txt")));
    xml.replace("{gone}", m_files->filePath("gone.txt"));
    QDomDocument doc;
    QVERIFY(doc.setContent(xml));
    QDomElement root = doc.documentElement();
    QList<QPointer<QObject>> imported;
    auto observer = static_cast<OpenEditorsObserver*>(EditorManager::instance()->openEditorsObserver());
    QCOMPARE(observer->importXml(&doc, &root, imported), Core::Interfaces::IExportable::Complete);
    QStringList names;
    for (const QString& path : EditorManager::instance()->editingModeAllEditorPaths())
        names.append(QFileInfo(path).fileName());
    QCOMPARE(names, opened);
    Interfaces::IEditor* editor = EditorManager::instance()->editingModeActiveEditor();
    QCOMPARE(editor ? QFileInfo(editor->document()->fileName()).fileName() : QString(), active);
}

void tst_OpenEditorsObserver::closingTheProjectAsksForUnsavedChanges()
{
    EditorManager* manager = EditorManager::instance();
    auto dirty = static_cast<FakeEditor*>(manager->createEditorForPath(write("dirty.txt"), nullptr, {}, true, false));
    QPointer<QObject> clean = manager->createEditorForPath(write("clean.txt"), nullptr, {}, true, false)->objectBase();
    dirty->fakeDocument()->text = "unsaved\n";
    dirty->setModificationState(true);
    auto item = qobject_cast<ProjectManagement::Interfaces::IProjectItem*>(manager->openEditorsProjectItem());
    QVERIFY(item);

    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Cancel);
    QVERIFY(!item->closeProjectItem());
    QVERIFY(clean.isNull());
    QCOMPARE(manager->editingModeAllEditors(), QList<Interfaces::IEditor*>{dirty});

    answers.answerButton(QMessageBox::Yes);
    QVERIFY(item->closeProjectItem());
    QVERIFY(manager->editingModeAllEditors().isEmpty());
    QCOMPARE(TestSupport::readFile(m_files->filePath("dirty.txt")), QByteArray("unsaved\n"));
}

TRV_TEST_MAIN(tst_OpenEditorsObserver)
#include "tst_openeditorsobserver.moc"
