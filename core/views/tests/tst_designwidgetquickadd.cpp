/*
 * Tests how files and folders enter a design through the design widget: by a drop on its items
 * view or by the tool bar's "Add Items" action. Qt Test runs init() and cleanup() around each data
 * row, so every row gets a fresh folder, design and widget, while the environment and the
 * registered parser last for the whole run. Menus and dialogs block the code that opens them, so a
 * test arms answerNextMenu() and a ScriptedAnswers object before it triggers anything. The results
 * are then read from the design, the disk, the log and the widget's labels.
 */
#include "itemsviewfixture.h"

#include <additems/designadditemswidget.h>
#include <archiving/zipper.h>
#include <interfaces/idesignparser.h>
#include <views/designitemswidget.h>
#include <views/designwidget.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/filebackup.h>
#include <corvexacore/task.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/searchboxwidget.h>

#include <testsupport/scriptedanswers.h>

#include <QDialogButtonBox>
#include <QDropEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using namespace ViewTests;

namespace {

// Writes the design's name as its design file, so that a save shows on disk.
class QuickAddSaveParser : public QObject, public Interfaces::IDesignParser
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignParser)

public:
    // The suffix given here is the one addingMarksTheDesignModified() expects on the automatically
    // saved file, "viewed.tvd.xml"; the two have to change together.
    QMap<QString, QString> supportedFormats(Core::CorvexaCategory, DesignIdParameters) const override
    {
        return {{QStringLiteral("Design File"), QStringLiteral("tvd.xml")}};
    }
    // Truncating makes a second save replace the first instead of leaving its tail behind. A file
    // that can't be opened gives false and leaves the design's file path as it was, since the path
    // is set only after the write.
    bool parseDesignToFile(Interfaces::IDesign* design, const QString& file_path, const QString&, DesignItems,
                           DesignParserOption, Core::Interfaces::ITask*) override
    {
        QFile file(file_path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        file.write(design->designName().toUtf8());
        file.close();
        design->setDesignFilePath(file_path);
        return true;
    }
    // Reading is not supported: the result is a null design, whatever the file holds.
    Interfaces::IDesign* parseDesignFromFile(const QString&, const QString&, DesignItems, DesignParserOption,
                                             Core::Interfaces::ITask*) override
    {
        return nullptr;
    }
    DesignIdParameters extractDesignParametersFromFile(const QString&, Core::Interfaces::ITask*) const override
    {
        return DesignIdParameters();
    }
};

} // namespace

// The fixture's members are declared in the order folder, design, widget. C++ destroys them in
// reverse, so even without cleanup() the widget goes before the design it shows, and the design
// before the folder its files are in.
class tst_DesignWidgetQuickAdd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void drops_data();
    void drops();
    void dropsNotHandled();
    void copiesKeepWhatTheyWriteOver_data();
    void copiesKeepWhatTheyWriteOver();
    void addRequestAsksForFiles();
    void selectionReachesDesign();
    void addingMarksTheDesignModified_data();
    void addingMarksTheDesignModified();

private:
    // Runs the next menu that pops up: records its copy and move states and
    // triggers the entry of the given text (none: just closes it).
    void answerNextMenu(const QString& entry);
    // Returns whether the drop event ended up accepted, which is not the same as what the event
    // filter returned; dropsNotHandled() calls the filter itself to see that second value.
    bool sendDrop(const QList<QUrl>& urls, Qt::DropAction action);

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_folder;
    std::unique_ptr<TestDesign> m_design;
    std::unique_ptr<DesignWidget> m_widget;
    // Texts of the last menus read, entries of submenus included; a disabled entry has "
    // (disabled)" appended, so a search for its plain text doesn't find it.
    QStringList m_menuEntries;
    // Taken from the last listed entry whose text contains "Copy"; it has a meaning only once
    // m_menuShown is true.
    bool m_copyEnabled = false;
    bool m_menuShown = false;
    QuickAddSaveParser m_parser;
};

void tst_DesignWidgetQuickAdd::initTestCase()
{
    setUpEnvironment(m_session.path());
    // The object manager is handed the address of a member, so the parser lives as long as the
    // test object and outlasts every single test.
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(&m_parser));
}

void tst_DesignWidgetQuickAdd::init()
{
    m_folder = std::make_unique<TestSupport::TemporaryFolder>();
    m_design = std::make_unique<TestDesign>(*m_folder);
    m_widget = std::make_unique<DesignWidget>();
    m_widget->initialize();
    // The name decides behaviour: under "MainDesignWidget" a selection in the items view is passed
    // on to the design, while selectionReachesDesign() shows that under a preview's name it is
    // not.
    m_widget->setDesignWidgetName(QStringLiteral("MainDesignWidget"));
    m_widget->setDesign(m_design->design.get());
    m_widget->show();
    // Without this reset a menu read in an earlier row would satisfy the checks of the next one.
    m_menuShown = false;
    m_menuEntries.clear();
}

void tst_DesignWidgetQuickAdd::cleanup()
{
    // The widget was given a raw pointer to the design, so it has to go first; the folder goes
    // last because the design's files are in it.
    m_widget.reset();
    m_design.reset();
    m_folder.reset();
}

// Must be called before the code that opens the menu. That code doesn't return while the menu is
// open, so only a timer that fires in the menu's own event loop can read and close it.
void tst_DesignWidgetQuickAdd::answerNextMenu(const QString& entry)
{
    QTimer::singleShot(0, this, [this, entry]() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            // No menu is up yet, so the same request is queued for the next turn of the event
            // loop. This repeats until a menu appears, which lets other windows, such as a file
            // dialog, come and go first.
            answerNextMenu(entry);
            return;
        }
        m_menuShown = true;
        QList<QAction*> actions = menu->actions();
        // Loops over a fresh list from the menu, not over the list that grows in the body, as
        // appending to a list while iterating over it would invalidate the iterators. It also
        // limits the reading to one level of submenus.
        for (QAction* action : menu->actions()) {
            if (action->menu())
                actions += action->menu()->actions();
        }
        for (QAction* action : std::as_const(actions)) {
            // Separators have no text and would only add blank entries to the record.
            if (action->text().isEmpty())
                continue;
            m_menuEntries << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
            if (action->text().contains(QLatin1String("Copy")))
                m_copyEnabled = action->isEnabled();
        }
        // The menu is closed before the entry is triggered, so that a dialog or window the entry
        // opens doesn't come up under an active popup. The actions were collected beforehand and
        // stay usable after the hiding.
        menu->hide();
        for (QAction* action : std::as_const(actions)) {
            // A disabled entry is not triggered even when it is the one asked for; the test then
            // fails on the missing result. An empty name matches nothing, so the menu is just
            // closed.
            if (!entry.isEmpty() && action->text() == entry && action->isEnabled()) {
                action->trigger();
                break;
            }
        }
    });
}

// The mime data lives on the stack and the event only points to it, which is enough because the
// filter is called directly and finishes before this returns. The call goes through QObject, where
// eventFilter() is public; being virtual, it still reaches the widget's own override.
bool tst_DesignWidgetQuickAdd::sendDrop(const QList<QUrl>& urls, Qt::DropAction action)
{
    QMimeData mime;
    mime.setUrls(urls);
    QDropEvent drop(QPointF(5, 5), action, &mime, Qt::LeftButton, Qt::NoModifier);
    // Clears the accepted flag so that a true result can only come from the filter.
    drop.ignore();
    // The application hands drops only to the target of a running drag: the
    // widget's filter on its items view gets the event directly.
    static_cast<QObject*>(m_widget.get())->eventFilter(m_widget->designItemsWidget(), &drop);
    return drop.isAccepted();
}

void tst_DesignWidgetQuickAdd::drops_data()
{
    QTest::addColumn<QStringList>("dropped"); // relative to the temporary folder; "/" ends a folder
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("copyEnabled");
    // An empty list also tells drops() that the row links: the dropped paths themselves must then
    // be in the design. A filled list names the files that must have been copied to the working
    // folder.
    QTest::addColumn<QStringList>("inWorkingFolder");

    QTest::newRow("files linked") << QStringList{"src/a.vhd", "src/b.vhd"} << "Quick Add (Link To Current Location)"
                                  << true << QStringList{};
    QTest::newRow("files copied") << QStringList{"src/a.vhd"} << "Quick Add (Copy To Working Folder)" << true
                                  << QStringList{"a.vhd"};
    QTest::newRow("folder: link only") << QStringList{"src/"} << "Quick Add (Link To Current Location)" << false
                                       << QStringList{};
}

void tst_DesignWidgetQuickAdd::drops()
{
    QFETCH(QStringList, dropped);
    QFETCH(QString, entry);
    QFETCH(bool, copyEnabled);
    QFETCH(QStringList, inWorkingFolder);

    // The source folder also holds a file nobody dropped.
    QDir().mkpath(m_folder->filePath(QStringLiteral("src")));
    QFile unrelated(m_folder->filePath(QStringLiteral("src/unrelated.txt")));
    QVERIFY(unrelated.open(QIODevice::WriteOnly));
    unrelated.close();
    QList<QUrl> urls;
    for (const QString& relative : std::as_const(dropped)) {
        const QString path = m_folder->filePath(relative);
        if (relative.endsWith(QLatin1Char('/'))) {
            QDir().mkpath(path);
        } else {
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        // cleanPath() takes off the slash that marks a folder in the data: "src/" is created as a
        // folder and dropped as ".../src", the form in which it is later looked up.
        urls << QUrl::fromLocalFile(QDir::cleanPath(path));
    }
    answerNextMenu(entry);
    QVERIFY(sendDrop(urls, Qt::CopyAction));
    QVERIFY(m_menuShown);
    QCOMPARE(m_copyEnabled, copyEnabled);
    // The drop offers the "Add Files" entries only.
    QVERIFY(!m_menuEntries.contains(QStringLiteral("Advanced Addition")));

    for (const QUrl& url : std::as_const(urls)) {
        const QString path = url.toLocalFile();
        // Checked for copied files too: a copy must leave the original where it was.
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        if (inWorkingFolder.isEmpty()) {
            const bool added = QFileInfo(path).isDir() ? bool(m_design->design->hasFolderAtPath(path))
                                                       : bool(m_design->design->hasFileAtPath(path));
            QVERIFY2(added, qPrintable(path));
        }
    }
    for (const QString& name : std::as_const(inWorkingFolder)) {
        bool copied = false;
        for (QObject* obj : m_design->design->filesObserver()->treeChildren(QStringLiteral("TervalonCore::DesignFile"))) {
            auto* file = qobject_cast<DesignFile*>(obj);
            // The name alone would also match a file linked at its old place, so the path has to
            // lie in the working folder as well.
            if (file && file->fileName() == name
                && file->actualFilePath().startsWith(m_design->design->workingFolderPath()))
                copied = QFileInfo::exists(file->actualFilePath());
        }
        QVERIFY2(copied, qPrintable(name));
    }
    QVERIFY(QFileInfo::exists(m_folder->filePath(QStringLiteral("src/unrelated.txt"))));
    // In the folder row the dropped folder itself contains this file. Linking the folder must add
    // the folder only, not each file in it.
    QVERIFY(!m_design->design->hasFileAtPath(m_folder->filePath(QStringLiteral("src/unrelated.txt"))));
}

void tst_DesignWidgetQuickAdd::dropsNotHandled()
{
    const QString path = m_design->path(QStringLiteral("src/a.vhd"));
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // A link drop goes on to the view; no menu opens.
    QVERIFY(!sendDrop({QUrl::fromLocalFile(path)}, Qt::LinkAction));
    QVERIFY(!m_menuShown);
    // A drop without URLs is consumed and ignored.
    QMimeData text;
    text.setText(QStringLiteral("not a file"));
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    // Here the filter's own result counts: true stops the event from reaching the view, although
    // the event stays unaccepted.
    QVERIFY(static_cast<QObject*>(m_widget.get())->eventFilter(m_widget->designItemsWidget(), &drop));
    QVERIFY(!drop.isAccepted());
    QVERIFY(!m_menuShown);
    QVERIFY(!m_design->design->hasFileAtPath(path));
}

void tst_DesignWidgetQuickAdd::copiesKeepWhatTheyWriteOver_data()
{
    // The names are compared as text in the test. "drop that copies" has no comparison of its own
    // and is what remains when the others don't match, so a misspelt name would silently run as a
    // drop.
    QTest::addColumn<QString>("road");
    QTest::addColumn<QByteArray>("edit"); // made to the copy before each further run; empty: none
    QTest::addColumn<int>("runs");        // runs after the first, each over the file the first one wrote
    for (const char* road : {"quick add copy", "drop that copies", "localization overwrite", "archive extraction"}) {
        QTest::addRow("%s over an edit", road) << road << QByteArray("edited\n") << 1;
        QTest::addRow("%s over the same content", road) << road << QByteArray() << 1;
        QTest::addRow("%s over one edit twice", road) << road << QByteArray("edited\n") << 2;
    }
}

// Every road that copies a file over an existing one keeps what that file
// held beside it and names the copy in the log, unless it held the same;
// one content is kept once, however often it is written over.
void tst_DesignWidgetQuickAdd::copiesKeepWhatTheyWriteOver()
{
    QFETCH(QString, road);
    QFETCH(QByteArray, edit);
    QFETCH(int, runs);
    const QByteArray pooled_content("from the pool\n");
    const QString pooled = m_design->path(QStringLiteral("pool/a.vhd"));
    QDir().mkpath(QFileInfo(pooled).path());
    QFile pool_file(pooled);
    QVERIFY(pool_file.open(QIODevice::WriteOnly));
    pool_file.write(pooled_content);
    pool_file.close();
    const QString destination = m_design->path(QStringLiteral("dest"));
    const QString archive = m_design->path(QStringLiteral("pool.zip"));
    // Localization copies what the design already holds, so the file is added first; the other
    // roads bring the file in by themselves.
    if (road == QLatin1String("localization overwrite"))
        QVERIFY(m_design->design->addDesignFile(pooled));
    // The wildcard packs the contents of the folder and not the folder itself, as run() expects
    // a.vhd directly in the destination.
    if (road == QLatin1String("archive extraction"))
        QVERIFY(Zipper().zipFolder(m_design->path(QStringLiteral("pool")) + QStringLiteral("/*"), archive));
    QAction* add = nullptr;
    for (QAction* action : m_widget->itemsView()->actionToolBar()->actions()) {
        if (action->text() == QLatin1String("Add Items"))
            add = action;
    }
    QVERIFY(add);

    // One run of the road; the file it wrote.
    const auto run = [&](bool over) -> QString {
        // This road and the archive one need no scripted answers: the conflict rule is passed as
        // an argument here, and the extraction is called without one, so the flag for a repeated
        // run matters only further down.
        if (road == QLatin1String("localization overwrite")) {
            m_design->design->localizeDesign(destination, Interfaces::IDesign::ExistingFolderUseAsIs, QString(), {},
                                             ItemFiles, Interfaces::IDesign::LocalizeCopy,
                                             Interfaces::IDesign::ConflictOverwrite, Interfaces::IDesign::UseOldPaths,
                                             Interfaces::IDesign::PlaceInRoot);
            return QDir::toNativeSeparators(destination + QStringLiteral("/a.vhd"));
        }
        if (road == QLatin1String("archive extraction")) {
            Zipper().unzipFolder(archive, destination);
            return QDir::toNativeSeparators(destination + QStringLiteral("/a.vhd"));
        }
        TestSupport::ScriptedAnswers answers;
        if (road == QLatin1String("quick add copy"))
            answers.answerFiles({pooled});
        // The first run finds no earlier copy in the working folder, so an answer is prepared only
        // for the later runs, where the question about overwriting comes up.
        if (over)
            answers.answerCustomButton(0); // " Overwrite "
        answerNextMenu(QStringLiteral("Quick Add (Copy To Working Folder)"));
        if (road == QLatin1String("quick add copy"))
            add->trigger();
        else
            sendDrop({QUrl::fromLocalFile(pooled)}, Qt::CopyAction);
        for (DesignFile* file : m_design->design->designFiles(QString(), false, true)) {
            if (file->fileName() == QLatin1String("a.vhd")
                && file->actualFilePath().startsWith(m_design->design->workingFolderPath()))
                return file->actualFilePath();
        }
        // QVERIFY can't be used in a lambda that returns a value, so an empty path reports the
        // failure and the caller checks for it.
        return QString();
    };
    // The first run only creates the file to be written over. It comes before the log is recorded,
    // so its messages don't enter the count at the end.
    const QString target = run(false);
    QVERIFY(!target.isEmpty());
    QCOMPARE(TestSupport::readFile(target), pooled_content);

    // What the road logged: localization logs to its task.
    TestSupport::LogRecorder logged;
    QStringList noted;
    auto* localizing = qobject_cast<Core::Task*>(
        m_design->design->findTask(m_design->design->taskNameToString(Interfaces::IDesign::TaskLocalizeDesign))
            ->objectBase());
    QVERIFY(localizing);
    connect(localizing, &Core::Task::newMessageLogged, this, [&noted](const QString& message) { noted << message; });
    for (int i = 0; i < runs; ++i) {
        // The edit is made anew before each run. With two runs, the first keeps "edited" in
        // a.vhd.bak and restores the pool's content; then the same edit is written and overwritten
        // again, and the existing .bak already holds it.
        if (!edit.isEmpty()) {
            // The inner block matters: the file object closes and flushes at its end, before the
            // next run reads or replaces the file.
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(edit);
        }
        // The same path must come back: the file is written over, not placed beside the old one
        // under a new name.
        QCOMPARE(run(true), target);
        QCOMPARE(TestSupport::readFile(target), pooled_content);
    }
    // The trailing wildcard would also catch further backups with a longer suffix, so the
    // comparison proves that there is exactly one, or none if nothing was edited.
    const QStringList copies = QDir(QFileInfo(target).path()).entryList({QStringLiteral("a.vhd.bak*")}, QDir::Files);
    QCOMPARE(copies, edit.isEmpty() ? QStringList() : QStringList{QStringLiteral("a.vhd.bak")});
    // Messages from the task and from the general log are joined so that one check fits all roads.
    // The count below is exact, so a note has to arrive through just one of the two.
    noted += logged.messages();
    if (edit.isEmpty()) {
        QVERIFY(noted.filter(QStringLiteral("Kept a copy")).isEmpty());
        return;
    }
    QCOMPARE(TestSupport::readFile(target + QStringLiteral(".bak")), edit);
    // Each run over an edit must name the kept copy, even when no new one was needed: two runs
    // give two notes but a single .bak file.
    QCOMPARE(noted.filter(Core::FileBackup::keptCopyNote(target, target + QStringLiteral(".bak"))).size(), runs);
}

void tst_DesignWidgetQuickAdd::addRequestAsksForFiles()
{
    const QString path = m_design->path(QStringLiteral("src/c.vhd"));
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    TestSupport::ScriptedAnswers answers;
    answers.answerFiles({path});
    QAction* add = nullptr;
    for (QAction* action : m_widget->itemsView()->actionToolBar()->actions()) {
        if (action->text() == QLatin1String("Add Items"))
            add = action;
    }
    QVERIFY(add);
    answerNextMenu(QStringLiteral("Quick Add (Link To Current Location)"));
    add->trigger();
    QVERIFY(m_menuShown);
    // Unlike a drop, whose menu must not contain this entry, the tool bar's menu offers it.
    QVERIFY(m_menuEntries.contains(QStringLiteral("Advanced Addition")));
    QVERIFY(m_design->design->hasFileAtPath(path));
    QCOMPARE(answers.records().first().question.title, QStringLiteral("Select one or more files to add"));
}

void tst_DesignWidgetQuickAdd::selectionReachesDesign()
{
    DesignFile* file = m_design->add(QStringLiteral("wf/a.vhd"));
    m_widget->itemsView()->selectObjects({file});
    QCOMPARE(m_design->design->selectedFiles().size(), 1);
    QCOMPARE(m_design->design->selectedFiles().first().data(), file);
    // A preview leaves the design's selection alone.
    m_design->design->setSelectedFiles({});
    m_widget->setDesignWidgetName(QStringLiteral("Previous Design Widget"));
    // The file is still selected from the first part. Clearing the selection makes the next call a
    // real change; otherwise nothing would be signalled and the check below would pass without
    // testing anything.
    m_widget->itemsView()->selectObjects({});
    m_widget->itemsView()->selectObjects({file});
    QVERIFY(m_design->design->selectedFiles().isEmpty());
}

void tst_DesignWidgetQuickAdd::addingMarksTheDesignModified_data()
{
    // The rows cross both roads with both settings, so that a road that skips the marking or the
    // saving shows up on its own.
    QTest::addColumn<bool>("advanced");
    QTest::addColumn<bool>("autoSave");
    QTest::newRow("quick add") << false << false;
    QTest::newRow("quick add, saved") << false << true;
    QTest::newRow("advanced addition") << true << false;
    QTest::newRow("advanced addition, saved") << true << true;
}

// Both roads of adding files change the design as any other change does: it
// is marked modified, its item count follows, and it is saved when the
// settings ask for automatic saves after adding files.
void tst_DesignWidgetQuickAdd::addingMarksTheDesignModified()
{
    QFETCH(bool, advanced);
    QFETCH(bool, autoSave);
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), autoSave);
    // Writes the value to the file at once, so that other QSettings objects on the same file can
    // see it.
    settings.sync();
    // A failed check returns from the function early; the guard switches the setting off in that
    // case too, so that later tests don't save by themselves.
    const auto restore = qScopeGuard([] {
        QSettings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat)
            .setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
    });
    Design* design = m_design->design.get();
    QVERIFY(DesignManager::instance()->addDesign(design, true));
    // Starts from an unmodified design, so that the flag and the star seen later can only come
    // from adding the file.
    design->setModificationState(false, Core::Interfaces::IModificationNotifier::NotificationTargets(3), true);
    auto* name = m_widget->findChild<QLabel*>(QStringLiteral("lblDesignName"));
    QVERIFY(!name->text().contains(QLatin1Char('*')));

    const QString path = m_design->path(QStringLiteral("src/a.vhd"));
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    TestSupport::ScriptedAnswers answers;
    answers.answerFiles({path});
    QAction* add = nullptr;
    for (QAction* action : m_widget->itemsView()->actionToolBar()->actions()) {
        if (action->text() == QLatin1String("Add Items"))
            add = action;
    }
    QVERIFY(add);
    answerNextMenu(advanced ? QStringLiteral("Advanced Addition") : QStringLiteral("Quick Add (Link To Current Location)"));
    add->trigger();
    if (advanced) {
        // A guarded pointer turns null when the window is deleted, which is how the wait after the
        // click on Ok notices that the window is gone.
        QPointer<DesignAddItemsWidget> window;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<DesignAddItemsWidget*>(widget))
                window = found;
        }
        QVERIFY(window);
        QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("btnAppendFiles")), Qt::LeftButton);
        auto* box = window->findChild<QWidget*>(QStringLiteral("widgetButtons"))->findChild<QDialogButtonBox*>();
        box->button(QDialogButtonBox::Ok)->click();
        QTRY_VERIFY(window.isNull());
    }
    QVERIFY(design->hasFileAtPath(path));

    const QString designFile = design->workingFolderPath() + QStringLiteral("/viewed.tvd.xml");
    if (autoSave) {
        // The save may come some turns of the event loop later, so both the file and the cleared
        // flag are polled for instead of being checked once.
        QTRY_VERIFY(QFileInfo::exists(designFile));
        QTRY_VERIFY(!design->isModified());
    } else {
        // The absence of a save can't be polled for: the wait gives an unwanted one 50 ms to
        // happen before the checks.
        QTest::qWait(50);
        QVERIFY(!QFileInfo::exists(designFile));
        QVERIFY(design->isModified());
        QVERIFY2(name->text().endsWith(QLatin1Char('*')), qPrintable(name->text()));
    }
    // The expected count is taken from the design, files and folders together, so it doesn't
    // depend on what the fixture adds. arg() replaces both markers: a count of 1 gives "Showing
    // 1/1 design item(s) in your design".
    const int items = design->designFileCount() + design->designFolderCount();
    QCOMPARE(m_widget->designItemsWidget()->searchBoxWidget()->infoText(),
             QStringLiteral("Showing %1/%1 design items(s) in your design").arg(items));
}

TRV_TEST_MAIN(tst_DesignWidgetQuickAdd)
#include "tst_designwidgetquickadd.moc"
