/*
 * Loads the built plug-in library once, finds its objects in the pool by interface name and keeps
 * the pointers for the tests that follow, so initTestCase() has to succeed before a test can run.
 * The tests call the filters, wizard pages and properties directly, while tool-bar actions work on
 * the design that openActive() has made active in the DesignManager singleton. Results are read
 * from what an action leaves behind: logged messages, recorded questions, stored settings, the
 * design's list of files and the disk. Because the manager, the logger and the temporary folder
 * are shared by the tests, cleanup() closes the open designs after each one.
 */
#include <interfaces/iconfigurationwizardpage.h>
#include <interfaces/idesignviewextensions.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <manager/designmanager.h>
#include <repositories/configpagerepositorymanager.h>
#include <repositories/repositorymanager.h>
#include <structures/designstructure.h>
#include <structures/fileassociation.h>
#include <designs/design.h>
#include <testsupport/designfixture.h>
#include <testsupport/fakedesign.h>
#include <views/designitemswidget.h>
#include <views/designwidget.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/iavailablepropertyprovider.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>
#include <corvexagui/treenode.h>
#include <extensionsystem/iplugin.h>
#include <logging/logger.h>
#include <corvexagui/longoperationdialog.h>
#include <testsupport/eventloopturns.h>
#include <testsupport/permissionshold.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/shownlongoperations.h>
#include <testsupport/testsupport.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QLineEdit>
#include <QPluginLoader>
#include <QTableWidget>
#include <QSettings>
#include <QToolButton>
#include <QWizardPage>
#include <QtTest>
#include <testsupport/testmain.h>

using TervalonCore::DesignFile;
using TervalonCore::DesignFolder;
using TervalonCore::DesignManager;
using TervalonCore::Interfaces::IDesign;
using TervalonCore::Interfaces::IDesignManager;
using TervalonCore::Interfaces::IDesignViewExtensions;

namespace {

// A design that names one of its files as its top-level file.
class TopLevelDesign : public TestSupport::FakeDesign
{
public:
    // Not owned. While it is null the design has no top-level file, which selectTopLevel() uses
    // for its first trigger.
    DesignFile* topLevel = nullptr;
    bool getIsTopLevelFile(const DesignFile* file) const override
    {
        // The null check matters while topLevel is null too: without it a null file would compare
        // equal and count as the top level.
        return file && file == topLevel;
    }
    // This answer is what brings the "Select Top Level" action into the tool bar; with a plain
    // FakeDesign the bar holds the diff action alone.
    bool supportsTopLevelSourceFile() const override { return true; }
};

// Skipping empty parts drops the piece after the final newline, so "a\nb\n" gives two entries. A
// missing or still empty record gives an empty list, which the polling comparison can simply try
// again.
QStringList lines(const QByteArray& text)
{
    return QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// The standard filters, tool-bar actions, wizard pages and item properties
// that the standard parsers plug-in publishes, reached through the object
// pool as the views and the wizard reach them.
class tst_DesignViewExtensions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds these slots by name: initTestCase() runs once before the rest, cleanup() after
    // each test function and each data row, and a slot ending in _data supplies the rows for the
    // slot it is named after.
    void initTestCase();
    void cleanup();
    void filterNamesAndDefaults();
    void itemFilters_data();
    void itemFilters();
    void nullItemsAndDesigns();
    void nodeFilter();
    void toolBarActions();
    void selectTopLevel();
    void diffToolGetsBothPathsIntact_data();
    void diffToolGetsBothPathsIntact();
    void diffRefusals();
    void removeCurrentViewFiles();
    void removeCurrentViewFilesStopsInTheWindow();
    void environmentPage();
    void itemProperties();

private:
    // Takes ownership of the design. A null result means that the manager refused it and that it
    // has already been deleted, so the caller's pointer must not be used again.
    TestSupport::FakeDesign* openActive(TestSupport::FakeDesign* design);
    QList<QAction*> mainToolBar(QString* group = nullptr);

    // The plug-in's root object. It outlives the local QPluginLoader in initTestCase(), since
    // destroying a loader does not unload its library.
    QObject* m_plugin = nullptr;
    IDesignViewExtensions* m_views = nullptr;
    // The same object as m_views, kept as a QObject because invoking a slot by name and casting to
    // the wizard page interface both start from one.
    QObject* m_viewsObject = nullptr;
    Core::Interfaces::IAvailablePropertyProvider* m_properties = nullptr;
    // One folder for the whole run: what a test writes is still there for the next. Tests that
    // need a missing path use "gone" and "gone.vhd", which therefore must not be created here.
    TestSupport::TemporaryFolder m_folder;
};

void tst_DesignViewExtensions::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    DesignManager::instance();
    // The macro has to expand to a string literal, because it is joined to the file name at
    // compile time. The library is loaded at run time, so a plug-in that cannot be loaded shows up
    // here with the loader's own error text.
    QPluginLoader loader(QStringLiteral(TRV_PLUGIN_OUTPUT_DIR "/libCommonParsers.so"));
    m_plugin = loader.instance();
    QVERIFY2(m_plugin, qPrintable(loader.errorString()));
    QString error;
    // Has to run before the pool is asked below, where the plug-in's objects are expected to be
    // registered.
    QVERIFY(qobject_cast<ExtensionSystem::IPlugin*>(m_plugin)->initialize(&error));

    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    const QList<QObject*> views
        = pool->registeredInterfaces("com.Core.Interfaces.IDesignViewExtensions/1.0");
    // Exactly one provider is required, so that first() can be taken without a doubt about whose
    // object is being tested.
    QCOMPARE(views.size(), 1);
    m_viewsObject = views.first();
    QCOMPARE(m_viewsObject->objectName(), QStringLiteral("StandardDesignViewExtensions"));
    m_views = qobject_cast<IDesignViewExtensions*>(m_viewsObject);
    // Asking by interface identifier gives a null pointer when the class does not declare that
    // interface. The views object has to be the wizard page provider as well, since
    // environmentPage() casts it to that.
    QVERIFY(m_viewsObject->qt_metacast("com.Core.Interfaces.IConfigurationWizardPage/1.0"));
    const QList<QObject*> providers
        = pool->registeredInterfaces("com.Corvexa.Core.IAvailablePropertyProvider/1.0");
    QCOMPARE(providers.size(), 1);
    m_properties = qobject_cast<Core::Interfaces::IAvailablePropertyProvider*>(providers.first());
    // qobject_cast gives null on a mismatch, so this check covers both casts before the other
    // tests use the pointers.
    QVERIFY(m_views && m_properties);
}

// Besides its automatic runs, toolBarActions() calls this directly to get rid of one design before
// it opens the next, so it has to work in the middle of a test too.
void tst_DesignViewExtensions::cleanup()
{
    DesignManager* manager = DesignManager::instance();
    for (const QString& id : manager->openDesignIds())
        manager->closeOpenDesign(id);
    // Objects released with deleteLater() wait for an event loop that may not run between tests.
    // Delivering the deferred deletes here, for all receivers, ends them before the next test
    // starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The style is set through a static function and so outlasts a test; putting it back gives the
    // next test the same start.
    Core::Questions::setExecutionStyle(Core::Questions::GraphicalExecution);
}

TestSupport::FakeDesign* tst_DesignViewExtensions::openActive(TestSupport::FakeDesign* design)
{
    DesignManager* manager = DesignManager::instance();
    if (!manager->addDesign(design, true)) {
        delete design;
        return nullptr;
    }
    // Adding the design is followed by an explicit activation, because mainToolBar() passes empty
    // design parameters and so names no design itself.
    manager->setActiveDesign(design->designId());
    return design;
}

// Asks with the bar name and widget name for which the plug-in has actions; toolBarActions() shows
// that changing either one gives an empty list. The group may be null when the caller does not
// need the group's name.
QList<QAction*> tst_DesignViewExtensions::mainToolBar(QString* group)
{
    return m_views->toolBarActions(QStringLiteral("Design Items"), group,
        TervalonCore::DesignIdParameters(), QStringLiteral("MainDesignWidget"));
}

void tst_DesignViewExtensions::filterNamesAndDefaults()
{
    const QStringList items { "Inactive Items", "Generated Items", "Non-Existing Items",
        "Items From Previous Versions" };
    // The lists are compared with their order, so a reordered filter is a difference as well. A
    // null design is accepted and still gets the standard names.
    QCOMPARE(m_views->designItemFilters(nullptr), items);
    QCOMPARE(m_views->designFileNodeFilters(nullptr), QStringList { "Empty Design Nodes" });
    // Only the entries whose default state is true start as active filters.
    QVERIFY(m_views->defaultFilterState("Empty Design Nodes"));
    QVERIFY(m_views->defaultFilterState("Items From Previous Versions"));
    QVERIFY(!m_views->defaultFilterState("Generated Items"));
    // A name the plug-in does not know is treated as a filter that starts off, and further down it
    // gets an empty description rather than an error.
    QVERIFY(!m_views->defaultFilterState("Unknown"));
    QCOMPARE(m_views->filterDescription("Non-Existing Items"),
        QStringLiteral("Show Non-Existing Items."));
    QCOMPARE(m_views->filterDescription("Items From Previous Versions"),
        QStringLiteral("Show files associated with previous version of your design."));
    QVERIFY(m_views->filterDescription("Unknown").isEmpty());
}

void tst_DesignViewExtensions::itemFilters_data()
{
    // The item column is a small code that itemFilters() turns into an object: a text ending in
    // "folder" makes a folder, and one starting with "version " makes a file that carries the rest
    // as its version. A matched value of true means that the item belongs to the category the
    // filter names.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("matched");

    QTest::newRow("plain file is not generated") << "plain"
                                                 << "Generated Items" << false;
    QTest::newRow("generated by its property") << "generated"
                                               << "Generated Items" << true;
    QTest::newRow("generated by the structure") << "structure-generated"
                                                << "Generated Items" << true;
    QTest::newRow("existing file") << "plain"
                                   << "Non-Existing Items" << false;
    QTest::newRow("missing file") << "missing"
                                  << "Non-Existing Items" << true;
    QTest::newRow("missing folder") << "missing-folder"
                                    << "Non-Existing Items" << true;
    QTest::newRow("active file") << "active"
                                 << "Inactive Items" << false;
    QTest::newRow("inactive file") << "inactive"
                                   << "Inactive Items" << true;
    // The "plain" file gets no entry in the design's activity table, so the design has no verdict
    // on it. Such a file must not be taken for an inactive one.
    QTest::newRow("file the design cannot judge") << "plain"
                                                  << "Inactive Items" << false;
    QTest::newRow("inactive folder") << "inactive-folder"
                                     << "Inactive Items" << true;
    QTest::newRow("active folder") << "active-folder"
                                   << "Inactive Items" << false;
    QTest::newRow("no version association") << "plain"
                                            << "Items From Previous Versions" << false;
    // The fake design has major 1 and minor 0, which corresponds to the text "1.000". The
    // comparison is one of texts, not numbers: "1.000" is current, while "1.0" two rows below
    // counts as a previous version.
    QTest::newRow("current version text") << "version 1.000"
                                          << "Items From Previous Versions" << false;
    QTest::newRow("older version") << "version 0.009"
                                   << "Items From Previous Versions" << true;
    QTest::newRow("same version, other text") << "version 1.0"
                                              << "Items From Previous Versions" << true;
    QTest::newRow("unknown filter") << "generated"
                                    << "Unknown" << false;
}

void tst_DesignViewExtensions::itemFilters()
{
    QFETCH(QString, item);
    QFETCH(QString, filter);
    QFETCH(bool, matched);

    // Written again for each row, so the rows that need an existing file do not depend on one
    // another.
    const QString existing = m_folder.writeFile(QStringLiteral("src/gen.txt"), "x");
    TestSupport::FakeDesign design;
    design.major = 1;
    design.minor = 0;
    TervalonCore::DesignStructure structure(QStringLiteral("Filters"));
    // The association is built for each row but takes effect just for "structure-generated", the
    // one row that hands the structure to the design. The file name ends in .txt to go with the
    // text/plain type.
    structure.addFileAssociation(QStringLiteral("text/plain"), QStringLiteral("Text"), QString())
        ->setGeneratedFile(true);

    // Declared after the design and the structure and so destroyed before them: the item can still
    // reach its design while it is being deleted.
    std::unique_ptr<TervalonCore::AbstractDesignLinkedItem> subject;
    if (item.endsWith(QLatin1String("folder"))) {
        auto* folder = new DesignFolder(
            item == "missing-folder" ? m_folder.filePath("gone") : m_folder.path());
        folder->setDesign(&design);
        // The "missing-folder" row also gets an active entry here; its filter asks about
        // existence, for which the activity does not count.
        design.folderActivity.insert(folder, item != "inactive-folder");
        subject.reset(folder);
    } else {
        auto* file = new DesignFile(item == "missing" ? m_folder.filePath("gone.vhd") : existing);
        file->setDesign(&design);
        if (item == "generated")
            file->setIsGenerated(true);
        if (item == "structure-generated")
            design.structure = &structure;
        // Other rows leave the file out of the table, which is different from entering it as
        // inactive: "plain" relies on having no entry.
        if (item == "active" || item == "inactive")
            design.fileActivity.insert(file, item == "active");
        // The prefix "version " is 8 characters long, so "version 0.009" becomes the association
        // "0.009".
        if (item.startsWith(QLatin1String("version ")))
            file->setVersionAssociation(item.mid(8));
        subject.reset(file);
    }
    QCOMPARE(m_views->filterLinkedItem(filter, subject.get(), &design), matched);
}

// A null item passes the filter whatever the filter's name, even an unknown one, while a real item
// without a design does not pass.
void tst_DesignViewExtensions::nullItemsAndDesigns()
{
    TestSupport::FakeDesign design;
    DesignFile file(m_folder.filePath("gone.vhd"));
    // The file knows its design, yet the calls below that pass a null design still give false: the
    // design argument is what counts, not the item's own link.
    file.setDesign(&design);
    for (const char* name : { "Generated Items", "Non-Existing Items", "Unknown" }) {
        QVERIFY(m_views->filterLinkedItem(name, nullptr, &design));
        QVERIFY(!m_views->filterLinkedItem(name, &file, nullptr));
    }
    // With node and design both null the result is true, so the node is looked at before the
    // design.
    QVERIFY(m_views->filterDesignFileNode("Empty Design Nodes", nullptr, nullptr));
    QVERIFY(m_views->filterDesignFileNode("Unknown", nullptr, &design));
}

// A node counts as empty when no file hangs anywhere below it, not when it has no children: Top
// already has the child Sub and still matches.
void tst_DesignViewExtensions::nodeFilter()
{
    TestSupport::FakeDesign design;
    CoreGui::TreeNode top(QStringLiteral("Top"));
    CoreGui::TreeNode* sub = top.addNode(QStringLiteral("Sub"));
    QVERIFY(sub);
    QVERIFY(m_views->filterDesignFileNode("Empty Design Nodes", &top, &design));
    QVERIFY(!m_views->filterDesignFileNode("Empty Design Nodes", &top, nullptr));

    auto* file = new DesignFile(m_folder.filePath("deep.vhd"));
    // The file sits two levels below Top, under Sub and Deeper, so a look at the direct children
    // would not find it. The test does not delete the file itself; the ownership argument leaves
    // that to the attachment.
    sub->addNode(QStringLiteral("Deeper"))
        ->attachSubject(file, Core::Observer::SpecificObserverOwnership);
    QVERIFY(!m_views->filterDesignFileNode("Empty Design Nodes", &top, &design));
    QVERIFY(!m_views->filterDesignFileNode("Unknown", &top, &design));
}

void tst_DesignViewExtensions::toolBarActions()
{
    // A marker value: a call for a foreign widget or bar must leave the caller's group name as it
    // was, not clear it.
    QString group = QStringLiteral("untouched");
    QVERIFY(m_views->toolBarActions("Design Items", &group, {}, "OtherDesignWidget").isEmpty());
    QVERIFY(m_views->toolBarActions("Other Bar", &group, {}, "MainDesignWidget").isEmpty());
    QCOMPARE(group, QStringLiteral("untouched"));

    const auto texts = [](const QList<QAction*>& actions) {
        QStringList list;
        for (const QAction* action : actions)
            list << action->text();
        return list;
    };
    // No design is open at this point, and the diff action is offered all the same.
    QList<QAction*> actions = mainToolBar(&group);
    QCOMPARE(texts(actions), QStringList{"Diff Selected Files"});
    QCOMPARE(group, QStringLiteral("Filter Options"));

    // A design without a top-level source file, then one with it.
    QVERIFY(openActive(new TestSupport::FakeDesign));
    QCOMPARE(texts(mainToolBar()), QStringList{"Diff Selected Files"});
    // Closes the plain design, so that the next one is the single open design when the bar is
    // asked again.
    cleanup();
    auto* design = new TopLevelDesign;
    design->name = QStringLiteral("top");
    QVERIFY(openActive(design));
    const QList<QAction*> with_top = mainToolBar(nullptr);
    QCOMPARE(texts(with_top), (QStringList{"Diff Selected Files", "Select Top Level"}));
    // Pointers are compared, not texts: the actions are made once and handed out again on later
    // calls, so a caller must not delete them.
    QCOMPARE(with_top.first(), actions.first());
    QCOMPARE(mainToolBar(), with_top);
}

void tst_DesignViewExtensions::selectTopLevel()
{
    auto* design = new TopLevelDesign;
    // The files live on the stack while the design belongs to the manager and stays open until
    // cleanup(); the list is therefore emptied at the end of the test.
    DesignFile other(m_folder.filePath("a.vhd"));
    DesignFile top(m_folder.filePath("top.vhd"));
    for (DesignFile* file : { &other, &top }) {
        file->setDesign(design);
        design->files.append(file);
    }
    QVERIFY(openActive(design));
    // The second place exists just for a design that supports a top-level source file; with
    // another design the list would have a single entry.
    QAction* select = mainToolBar().at(1);
    QCOMPARE(select->text(), QStringLiteral("Select Top Level"));

    // The spy has to be in place before the trigger. In the recorded signals, argument 1 is the
    // text of the message.
    QSignalSpy priority(Logging::Logger::instance(), &Logging::Logger::priorityMessageLogged);
    select->trigger();
    QVERIFY(design->selectedFiles().isEmpty());
    QCOMPARE(priority.size(), 1);
    QCOMPARE(priority.first().at(1).toString(),
        QStringLiteral("Could not find a top level to select in the current design."));

    // The same action is used again without fetching the bar anew, so it must look up the top
    // level at each trigger and not when it is created.
    design->topLevel = &top;
    select->trigger();
    QCOMPARE(design->selectedFiles(), (QList<QPointer<DesignFile>> { &top }));
    // Done before the stack files go out of scope, so that the design does not keep pointers to
    // destroyed objects.
    design->files.clear();
}

void tst_DesignViewExtensions::diffToolGetsBothPathsIntact_data()
{
    // FIRST, SECOND and TOOLDIR in the rows are marks that the test replaces with real paths,
    // since the temporary folder is known at run time only.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("program on PATH")
        << "trvdiff -x %{FILE_PATH_1} %{FILE_PATH_2}" << QStringList { "-x", "FIRST", "SECOND" };
    // Quotes keep a blank inside one argument and are themselves removed: "--label=a b" has to
    // arrive as a single entry.
    QTest::newRow("quoted words") << "trvdiff \"--label=a b\" %{FILE_PATH_1} %{FILE_PATH_2}"
                                  << QStringList { "--label=a b", "FIRST", "SECOND" };
    // Braces hold a program path that contains a blank. The two file marks are swapped in this
    // row, so the paths must follow the order in the command and not the order of selection.
    QTest::newRow("program path with blanks in braces")
        << "{TOOLDIR/trv diff} %{FILE_PATH_2} %{FILE_PATH_1}" << QStringList { "SECOND", "FIRST" };
}

void tst_DesignViewExtensions::diffToolGetsBothPathsIntact()
{
    QFETCH(QString, command);
    QFETCH(QStringList, expected);

    // The script writes each argument it receives on a line of its own, so a path broken at its
    // blanks becomes visible. For example, "my sources/first file.vhd" passed without care would
    // give the three lines "my", "sources/first" and "file.vhd".
    const QByteArray script
        = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$HOME/diff_args.txt\"\n";
    TestSupport::installStandInProgram(QStringLiteral("trvdiff"), script);
    const QString tool_dir = m_folder.filePath(QStringLiteral("diff tools"));
    const QString tool = m_folder.writeFile(QStringLiteral("diff tools/trv diff"), script);
    // The script has to be executable by its owner, or the row that names it by its full path
    // could not start it.
    QFile(tool).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    command.replace(QLatin1String("TOOLDIR"), tool_dir);

    const QString record = QDir::home().filePath(QStringLiteral("diff_args.txt"));
    // A record left by an earlier row or run could be mistaken for the output of this one, even if
    // the tool did not start at all.
    QFile::remove(record);
    // The settings object is a temporary: it is destroyed at the end of the statement and writes
    // its file then, before the action is triggered.
    QSettings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("Editing/diff_tool_command"), command);

    auto* design = new TestSupport::FakeDesign;
    DesignFile first(m_folder.writeFile(QStringLiteral("my sources/first file.vhd"), "a"));
    DesignFile second(m_folder.writeFile(QStringLiteral("my sources/second file.vhd"), "b"));
    design->selectFiles({ &first, &second });
    QVERIFY(openActive(design));
    mainToolBar().first()->trigger();

    // The expected paths are those the files themselves report, so the comparison does not depend
    // on how the temporary folder's path is spelled.
    expected.replaceInStrings(QStringLiteral("FIRST"), first.actualFilePath());
    expected.replaceInStrings(QStringLiteral("SECOND"), second.actualFilePath());
    // The tool is a separate process, so its output arrives some time after trigger() has
    // returned. Polling also gets past a record that is still half written.
    QTRY_COMPARE(lines(TestSupport::readFile(record)), expected);
}

void tst_DesignViewExtensions::diffRefusals()
{
    auto* design = new TestSupport::FakeDesign;
    DesignFile first(m_folder.writeFile(QStringLiteral("one.vhd"), "a"));
    design->selectFiles({ &first });
    QVERIFY(openActive(design));
    QAction* diff = mainToolBar().first();
    // This object stays alive for the whole test, so changes do not reach the file by its
    // destruction; each one below is followed by sync() before the action is triggered.
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);

    QSignalSpy priority(Logging::Logger::instance(), &Logging::Logger::priorityMessageLogged);
    diff->trigger();
    QCOMPARE(priority.size(), 1);
    // takeFirst() also empties the spy, so the later counts start again from zero.
    QCOMPARE(priority.takeFirst().at(1).toString(),
        QStringLiteral(
            "You can only do a diff operation when 2 files are selected, you currently have 1 "
            "item(s) selected."));

    // No command: the user is offered the set-up, which the default declines.
    design->selectFiles({ &first, &first });
    // Selecting the same file twice makes the count 2, which gets past the check on the number of
    // files and on to the one for the command.
    settings.setValue(QStringLiteral("Editing/diff_tool_command"), QString());
    settings.sync();
    {
        // No answer is scripted, so the question gets its default, and the record still shows what
        // was asked.
        TestSupport::ScriptedAnswers answers;
        diff->trigger();
        QCOMPARE(answers.records().size(), 1);
        QVERIFY(answers.records().first().question.text.startsWith(
            QStringLiteral("Your diff tool is not set up in your external tool settings yet.")));
        QCOMPARE(answers.records().first().question.customButtons,
            (QStringList { "Set It Up", "Close" }));
    }
    // Declining the set-up is not a failure, so nothing may be logged for it.
    QCOMPARE(priority.size(), 0);

    // A program in braces with nothing after it, and a program that is not there.
    for (const char* command :
        { "{/opt/tool}", "/no/such/diff/tool %{FILE_PATH_1} %{FILE_PATH_2}" }) {
        settings.setValue(QStringLiteral("Editing/diff_tool_command"), QLatin1String(command));
        settings.sync();
        diff->trigger();
        // A program that cannot be started may be reported after trigger() has returned, so the
        // count is polled. Taking the message out below makes the count of 1 valid for the second
        // command too.
        QTRY_COMPARE(priority.size(), 1);
        QCOMPARE(priority.takeFirst().at(1).toString(),
            QStringLiteral(
                "Failed to start external diff tool. Make sure that your external diff tool is set "
                "up correctly."));
    }
}

void tst_DesignViewExtensions::removeCurrentViewFiles()
{
    auto* design = new TestSupport::FakeDesign;
    QList<QPointer<DesignFile>> files;
    QStringList paths;
    // Files 0 to 3 are shown by their property, 4 to 6 by the view's decision, and 7 is hidden.
    // That makes 7 files to remove out of 8, provided both kinds of mark are read.
    for (int i = 0; i < 8; ++i) {
        paths << m_folder.writeFile(QStringLiteral("view/f%1.vhd").arg(i), "x");
        auto* file = new DesignFile(paths.last());
        file->setDesign(design);
        // The last file is hidden by the view's filters. The later files'
        // marks are the view's decisions, not written as properties yet.
        if (i < 4)
            file->setProperty("Visible", true);
        else
            file->decideVisibleMark(i < 7);
        design->files.append(file);
        files << file;
    }
    QVERIFY(openActive(design));

    {
        TestSupport::ScriptedAnswers answers;
        // Button 1 removes the files from the design and leaves them on disk; button 0 deletes
        // them from the computer as well.
        answers.answerCustomButton(1);
        // The slot is not reached through the interface, so it is called by name; invokeMethod()
        // returns false if there is no such slot. Caller and object share a thread, so the work is
        // done when the call returns.
        QVERIFY(QMetaObject::invokeMethod(m_viewsObject, "handleActionRemoveCurrentViewFiles"));
        QCOMPARE(answers.askedTitles(), QStringList { "Confirm Removal Of Files" });
        const Core::Question asked = answers.records().first().question;
        QVERIFY(
            asked.text.startsWith(QStringLiteral("Are you sure you want to remove these 7 files")));
        // The question names five files and counts the rest: of 7, files 0 to 4 are listed and "2
        // more" stands for 5 and 6. The details hold one line for each of the 7.
        QVERIFY(asked.text.contains(paths.at(4) + "<br>... and 2 more ...<br>"));
        QVERIFY(!asked.text.contains(paths.at(5)));
        QCOMPARE(asked.detailedText.count(QStringLiteral("\r\n")), 7);
    }
    // Removed from the design only: the objects are gone, the files stay.
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(files.at(i).isNull(), i < 7);
        QVERIFY(QFileInfo::exists(paths.at(i)));
    }
    // From here on the design holds just the hidden file, so the next call has nothing to work on
    // and must say so instead of asking for confirmation.
    design->files = { files.last().data() };

    {
        TestSupport::ScriptedAnswers answers;
        QVERIFY(QMetaObject::invokeMethod(m_viewsObject, "handleActionRemoveCurrentViewFiles"));
        QCOMPARE(answers.askedTitles(), QStringList { "Nothing To Remove" });
    }
    // Writing the property makes the file count as shown, although the view had decided to hide it
    // before.
    files.last()->setProperty("Visible", true);
    {
        // Unattended, the question takes the answer that changes nothing.
        TestSupport::ScriptedAnswers answers;
        QVERIFY(QMetaObject::invokeMethod(m_viewsObject, "handleActionRemoveCurrentViewFiles"));
        QVERIFY(files.last());
    }
    {
        // Deleted files must leave the design file too: while the design
        // cannot be saved, nothing is deleted.
        design->saveRefusalText = QStringLiteral("Not saving design \"Fake\": its design file is held by another "
                                                 "program.");
        TestSupport::ScriptedAnswers answers;
        answers.answerCustomButton(0);
        QVERIFY(QMetaObject::invokeMethod(m_viewsObject, "handleActionRemoveCurrentViewFiles"));
        QCOMPARE(answers.askedTitles(), (QStringList{"Confirm Removal Of Files", "Delete Refused"}));
        // The refusal shown to the user ends with the design's own reason, so the cause is passed
        // on and not replaced by a general text.
        QVERIFY2(answers.records().last().question.text.endsWith(design->saveRefusalText),
                 qPrintable(answers.records().last().question.text));
        // Object and file are both still there: the check for saving comes before the first
        // deletion, not after it.
        QVERIFY(files.last());
        QVERIFY(QFileInfo::exists(paths.last()));
        // Without this the next round would be refused for the same reason.
        design->saveRefusalText.clear();
    }
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerCustomButton(0);
        QVERIFY(QMetaObject::invokeMethod(m_viewsObject, "handleActionRemoveCurrentViewFiles"));
    }
    QVERIFY(files.last().isNull());
    QVERIFY(!QFileInfo::exists(paths.last()));

    // A file that cannot leave the disk stays in the design, and the user is
    // told which.
    const QString locked = m_folder.writeFile(QStringLiteral("view/locked/held.vhd"), "x");
    // Deleting a file needs write permission on its folder, not on the file, so the folder is the
    // one that is locked.
    QFile::setPermissions(QFileInfo(locked).path(), QFile::ReadOwner | QFile::ExeOwner);
    // Also runs when a check leaves the test early; a folder that stays locked could not be
    // emptied when the temporary folder is removed.
    const auto unlocked = qScopeGuard([&locked] {
        QFile::setPermissions(QFileInfo(locked).path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    QPointer<DesignFile> held = new DesignFile(locked);
    held->setDesign(design);
    held->setProperty("Visible", true);
    design->files = {held.data()};
    {
        // Folder permissions do not hold back a process that runs as root, so this stays in force
        // for the whole block in which the deletion has to be refused.
        const TestSupport::PermissionsHold as_a_user;
        QSignalSpy priority(Logging::Logger::instance(), &Logging::Logger::priorityMessageLogged);
        TestSupport::ScriptedAnswers answers;
        answers.answerCustomButton(0);
        QVERIFY(QMetaObject::invokeMethod(m_viewsObject, "handleActionRemoveCurrentViewFiles"));
        QVERIFY(held);
        QVERIFY(QFileInfo::exists(locked));
        QStringList said;
        // The messages are joined and searched, so others logged along the way do not disturb the
        // check. The constant view keeps the loop from detaching the spy's list.
        for (const QList<QVariant>& message : std::as_const(priority))
            said << message.at(1).toString();
        QVERIFY2(said.join('\n').contains("1 of the files of the current view could not be deleted from your "
                                           "computer and stay in design \"FakeDesign\": "),
                 qPrintable(said.join('\n')));
        QVERIFY2(said.join('\n').contains(locked), qPrintable(said.join('\n')));
    }
    // The refused file is still alive, so the test deletes it, then empties the list that named it
    // because the design stays open until cleanup().
    delete held.data();
    design->files.clear();
}

// Many files shown in the main design widget, removed by the view
// extensions' slot (no action of the tool bar is bound to it) and deleted
// from the computer: the removal runs in the long operation's window, whose
// Stop ends it between two files. The files it did not reach stay in the
// design and on disk, the user is told how many, and the files beside them
// that the design does not name stay.
void tst_DesignViewExtensions::removeCurrentViewFilesStopsInTheWindow()
{
    const QString structure = QStringLiteral("trv.test.RemoveCurrentView");
    QVERIFY(TestSupport::registerStructure(structure));
    // The plug-in is the parser that writes the design's file.
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    QVERIFY(pool->registerObject(m_plugin));
    // The pool outlives this test; taking the plug-in out again, on an early return too, leaves it
    // as initTestCase() did.
    const auto unpooled = qScopeGuard([this, pool] { pool->removeObject(m_plugin); });
    TestSupport::TemporaryFolder folder;
    // Large enough that the Stop pressed on the 60th counted turn falls in the middle of the work;
    // the check on the remaining number needs files on both sides of it.
    const int count = 300;
    QList<TestSupport::DesignFileContent> contents;
    for (int i = 0; i < count; ++i)
        contents << TestSupport::DesignFileContent{QStringLiteral("gen/f%1.txt").arg(i), "x"};
    std::unique_ptr<TervalonCore::Design> owned =
        TestSupport::openDesign("Viewed", structure, folder.filePath("work"), contents);
    QVERIFY(owned);
    // Taken before release() empties the owner below. From then on the manager owns the design and
    // this pointer is a plain reference to it.
    TervalonCore::Design* design = owned.get();
    design->setDesignFilePath(folder.filePath("work/Viewed.tvd.xml"));
    const QString beside = folder.writeFile("work/gen/not_in_the_design.txt", "the user's");
    DesignManager* manager = DesignManager::instance();
    QVERIFY(manager->addDesign(owned.release(), true));
    manager->setActiveDesign(design->designId(QStringLiteral(".")));
    // Paths are copied out beforehand, since a removed file object can no longer be asked for its
    // own; the guarded pointers turn null when their object is deleted.
    QStringList paths;
    QList<QPointer<DesignFile>> files;
    for (DesignFile* file : design->designFiles(QString(), false, true)) {
        paths << file->actualFilePath();
        files << file;
    }
    QCOMPARE(paths.size(), count);

    TervalonCore::DesignWidget widget;
    widget.initialize();
    // The name decides which actions the bar gets: the plug-in returns none for a widget called
    // otherwise.
    widget.setDesignWidgetName(QStringLiteral("MainDesignWidget"));
    widget.setDesign(design);
    widget.resize(1400, 800);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    auto* items = widget.findChild<TervalonCore::DesignItemsWidget*>();
    QVERIFY(items);
    items->viewExpandAll();
    // The removal takes the files that are marked as shown, and the view sets these marks while
    // events are processed. Starting earlier would leave some of the 300 files out of the count.
    QTRY_VERIFY(std::all_of(files.cbegin(), files.cend(), [](const QPointer<DesignFile>& file) {
        return file->visibleMark() == DesignFile::VisibleMark::Shown;
    }));
    QStringList bar;
    for (const QAction* action : items->actionToolBar()->actions())
        bar << action->text();
    QVERIFY2(bar.contains(QLatin1String("Diff Selected Files")), qPrintable(bar.join(", ")));
    QVERIFY2(!bar.contains(QLatin1String("Remove Current View Files")), qPrintable(bar.join(", ")));

    TestSupport::ScriptedAnswers answers;
    answers.answerCustomButton(0); // " Delete Files From This Computer "
    const TestSupport::ShownLongOperations shown;
    TestSupport::EventLoopTurns turns;
    QString named;
    int removingTurns = 0;
    // Runs while the slot is busy inside the call below, which does not return before the removal
    // has ended; pressing Stop is possible only from here.
    turns.onTurn = [&](int) {
        auto* window = qobject_cast<CoreGui::LongOperationDialog*>(QApplication::activeModalWidget());
        auto* text = window ? window->findChild<QLabel*>(QStringLiteral("lblText")) : nullptr;
        // The order of the conditions matters: the counter goes up just for turns in which the
        // window shows its "Removing" text. Turns 1 to 59 return, and the 60th goes on to the
        // click.
        if (!named.isEmpty() || !text || !text->text().startsWith(QLatin1String("Removing"))
            || ++removingTurns < 60)
            return;
        // The text doubles as the mark that Stop has been pressed. It is stored before the click,
        // so a turn that runs during or after the click returns at once.
        named = text->text();
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btnStop")), Qt::LeftButton);
    };
    QSignalSpy priority(Logging::Logger::instance(), &Logging::Logger::priorityMessageLogged);
    turns.start();
    QVERIFY(QMetaObject::invokeMethod(m_viewsObject, "handleActionRemoveCurrentViewFiles"));
    turns.stop();

    QCOMPARE(answers.askedTitles(), QStringList{"Confirm Removal Of Files"});
    QCOMPARE(answers.records().first().question.customButtons,
             (QStringList{" Delete Files From This Computer ", " Remove Files From This Design Only "}));
    QCOMPARE(named, QStringLiteral("Removing %1 file(s) from design \"Viewed\"").arg(count));
    int left = 0;
    for (int i = 0; i < count; ++i) {
        // Three facts have to agree for each file: named by the design, present on disk, object
        // alive. A stop between two files must not leave one half removed.
        const bool named_by_design = design->hasFileAtPath(paths.at(i));
        QCOMPARE(QFileInfo::exists(paths.at(i)), named_by_design);
        QCOMPARE(files.at(i).isNull(), !named_by_design);
        left += named_by_design ? 1 : 0;
    }
    // Both limits are strict: 0 would mean that Stop came too late, 300 that nothing had been
    // removed before it.
    QVERIFY2(left > 0 && left < count, qPrintable(QString::number(left)));
    QStringList said;
    for (const QList<QVariant>& message : std::as_const(priority))
        said << message.at(1).toString();
    QVERIFY2(said.contains(QStringLiteral("Removing the files of the current view was stopped by the user: %1 of the "
                                          "%2 files stay in design \"Viewed\".")
                               .arg(left)
                               .arg(count)),
             qPrintable(said.join('\n')));
    QCOMPARE(TestSupport::readFile(beside), QByteArray("the user's"));
    // The design file names what stays, and no more.
    const QByteArray saved = TestSupport::readFile(design->designFilePath());
    // Removal works from the front of the list, so after a stop the last path is still in the
    // saved file while f0.txt is gone from it.
    QVERIFY(saved.contains(QFileInfo(paths.at(count - 1)).fileName().toUtf8()));
    QVERIFY(!saved.contains("/f0.txt"));
}

void tst_DesignViewExtensions::environmentPage()
{
    auto* wizard = qobject_cast<TervalonCore::Interfaces::IConfigurationWizardPage*>(m_viewsObject);
    QVERIFY(wizard);
    DesignManager* manager = DesignManager::instance();
    // Set before the pages are asked for, because the designs field has to show this folder when
    // it is first read. The repository below is added early for the same reason.
    manager->setStandardPath(IDesignManager::StandardPathDesigns, m_folder.filePath("designs"));
    const QString linked = m_folder.filePath("linked");
    TervalonCore::RepositoryManager::instance()->addRepository(linked, true);
    const QMap<int, QWizardPage*> pages = wizard->wizardPages();
    QCOMPARE(pages.keys(), (QList<int> { 1, 2, 3 }));
    // The second call must return the same page objects, not a new set.
    QCOMPARE(wizard->wizardPages(), pages);
    QCOMPARE(pages.value(1)->title(), QStringLiteral("Environment Settings"));
    QCOMPARE(pages.value(2)->title(), QStringLiteral("Configure Active Plugins"));
    QCOMPARE(pages.value(3)->title(), QStringLiteral("Repositories"));
    // The last page is the repository list, already filled from the manager.
    QVERIFY(pages.value(3)->findChild<TervalonCore::ConfigPageRepositoryManager*>());
    auto* table = pages.value(3)->findChild<QTableWidget*>("tableRepositories");
    QVERIFY(table);
    // The table may show the path with native separators or as it was given; either form is
    // accepted.
    QVERIFY(!table->findItems(QDir::toNativeSeparators(linked), Qt::MatchContains).isEmpty()
        || !table->findItems(linked, Qt::MatchContains).isEmpty());
    // The repository manager is a singleton, so the entry would otherwise stay for the tests that
    // follow.
    TervalonCore::RepositoryManager::instance()->removeRepository(linked);

    QWizardPage* page = pages.value(1);
    page->show();
    auto* designs = page->findChild<QLineEdit*>("designsFolderEdit");
    auto* user = page->findChild<QLineEdit*>("userNameEdit");
    auto* organization = page->findChild<QLineEdit*>("organizationNameEdit");
    QVERIFY(designs && user && organization);
    QCOMPARE(designs->text(), m_folder.filePath("designs"));

    // Opens the settings anew at each call, so a comparison sees the value as stored at that
    // moment. The key "default_author" becomes "Designs/Environment/default_author".
    auto stored = [manager](const char* key) {
        return QSettings(manager->localSettingsPath(), QSettings::IniFormat)
            .value(QStringLiteral("Designs/Environment/") + QLatin1String(key));
    };
    // The fields may come filled from stored values, and typed keys would be added to that text.
    user->clear();
    organization->clear();
    QTest::keyClicks(user, QStringLiteral("Ann"));
    QCOMPARE(stored("default_author"), QVariant(QStringLiteral("Ann")));
    user->clear();
    // An emptied field is stored as an empty text; a missing key would give an invalid QVariant,
    // which does not compare equal.
    QCOMPARE(stored("default_author"), QVariant(QString()));
    QTest::keyClicks(organization, QStringLiteral("Ostrel"));
    QCOMPARE(stored("organization_name"), QVariant(QStringLiteral("Ostrel")));

    // Typed and browsed folders are stored at once; changes made elsewhere show.
    designs->setText(m_folder.filePath("typed"));
    // The text was set by program, not typed, and is expected in the manager without a further
    // step such as leaving the field.
    QCOMPARE(
        manager->standardPath(IDesignManager::StandardPathDesigns), m_folder.filePath("typed"));
    {
        TestSupport::ScriptedAnswers answers;
        // The folder dialog is answered with a path, so no window waits for input.
        answers.answerText(m_folder.filePath("browsed"));
        QTest::mouseClick(page->findChild<QToolButton*>("backupsFolderBrowse"), Qt::LeftButton);
        QCOMPARE(answers.askedTitles(), QStringList { "Select Backups Folder:" });
    }
    QCOMPARE(
        manager->standardPath(IDesignManager::StandardPathBackups), m_folder.filePath("browsed"));
    manager->setStandardPath(IDesignManager::StandardPathDesigns, m_folder.filePath("elsewhere"));
    QCOMPARE(designs->text(), m_folder.filePath("elsewhere"));
    // This standard path is neither of the two checked here, so its change must leave the designs
    // and backups fields as they are.
    manager->setStandardPath(IDesignManager::StandardPathDesignTarget, m_folder.filePath("target"));
    QCOMPARE(designs->text(), m_folder.filePath("elsewhere"));
    QCOMPARE(
        page->findChild<QLineEdit*>("backupsFolderEdit")->text(), m_folder.filePath("browsed"));
}

void tst_DesignViewExtensions::itemProperties()
{
    const QList<Core::PropertySpecification> offered = m_properties->availableProperties();
    QStringList rows;
    for (const Core::PropertySpecification& s : offered) {
        QCOMPARE(s.displayName(), s.propertyName());
        QVERIFY(!s.description().isEmpty());
        // Each property becomes one line of name, class, type and default, for example "Generated
        // Item|TervalonCore::AbstractDesignLinkedItem|bool|-". The dash stands for having no
        // default, which differs from a default of false or an empty text.
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(s.propertyName(), s.className(), QMetaType(s.type()).name(),
                        s.defaultValue().isValid() ? s.defaultValue().toString()
                                                   : QStringLiteral("-"));
    }
    const QString item = QStringLiteral("TervalonCore::AbstractDesignLinkedItem");
    const QString node = QStringLiteral("TervalonCore::DesignNode");
    // The order is part of the comparison, and the checks below count on it: place 0 is "Version
    // Association" and place 2 is "Generated Item".
    QCOMPARE(rows,
        (QStringList {
            "Version Association|" + item + "|QString|-",
            "Exclude From Archives|" + item + "|bool|-",
            "Generated Item|" + item + "|bool|-",
            "Description|" + item + "|QString|-",
            "Display Name|" + item + "|QString|-",
            "Contains Generated Items Only|" + node + "|bool|true",
            "Version Control Contained Items|" + node + "|bool|true",
            "Contains Editable Design Sources|" + node + "|bool|true",
        }));
    QVERIFY(m_properties->prohibitedCustomPropertiesClasses().isEmpty());

    // The names are those under which the items keep their flags.
    DesignFile file(m_folder.filePath("p.vhd"));
    file.setIsGenerated(true);
    file.setVersionAssociation(QStringLiteral("2.001"));
    // The value is written by the item's setter and read back by the offered name. If the two
    // names drifted apart, a property edited under the offered name would no longer reach the flag
    // the item uses.
    QCOMPARE(
        Core::ObjectManager::getSharedProperty(&file, offered.at(2).propertyName()).value(),
        QVariant(true));
    QCOMPARE(Core::ObjectManager::getSharedProperty(&file, offered.at(0).propertyName())
                 .value()
                 .toString(),
        QStringLiteral("2.001"));
}

// The class with Q_OBJECT is defined in this source file, so its generated meta-object code is
// included at the very end, where the full class is known.
TRV_TEST_MAIN(tst_DesignViewExtensions)
#include "tst_designviewextensions.moc"
