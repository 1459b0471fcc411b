/*
 * Drives DesignAddItemsWidget as a real window on a temporary design and checks what it lists,
 * counts, logs, shows and finally adds to the design. Qt Test calls init() and cleanup() around
 * every test function and every data row, so each starts with its own folder and design. A test
 * writes files, opens a window, changes it through child widgets found by object name, and then
 * compares the lists, the log lines and the summary label. Windows list nothing until
 * enableUpdating() is called, so path and mode are set before it. File dialogs and message boxes
 * are answered through ScriptedAnswers, which has to exist before the click that asks.
 */
#include "additemsfixture.h"

#include <additems/additemsdestination.h>
#include <additems/designadditemswidget.h>

#include <corvexacore/activitypolicyfilter.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/observer.h>
#include <corvexacore/task.h>
#include <corvexagui/widgetloggerengine.h>
#include <testsupport/scriptedanswers.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using namespace AddItemsTests;

Q_DECLARE_METATYPE(DesignAddItemsWidget::WidgetMode)

// Validation, modes and the summary of the add-items window.
class tst_DesignAddItemsWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void validation_data();
    void validation();
    void workingFolderSubFolder();
    void searchPathRefused_data();
    void searchPathRefused();
    void appendedItemsAndTabs();
    void appendedFilesComeInTicked();
    void namesNoDesignCanHoldAreNotOffered_data();
    void namesNoDesignCanHoldAreNotOffered();
    void searchLogNamesWhatItDoesNotOffer();
    void closingWhileSearchingWaitsForTheSearch();
    void applyWithNothingTickedSaysWhy();
    void modeComboAppliesMode();
    void withoutWorkingFolder();
    void withoutDesign();
    void bulkSetters();

private:
    // Only for tests that start from a search path. Tests of appended items, of a missing design
    // or of a missing working folder construct the window themselves and assign m_widget, so that
    // cleanup() still finds it.
    DesignAddItemsWidget* open(const QString& search, Mode mode);
    // Names of the files (true) or folders (false) now in the window's lists, without their paths.
    QStringList listed(bool files) const;
    // The name is the child's object name, searched through the whole tree below the window. The
    // result is null if no child has both that name and type T, and most callers use it unchecked,
    // so renaming a widget makes a test crash rather than fail.
    template<class T>
    T* child(const char* name) const { return m_widget->findChild<T*>(QLatin1String(name)); }
    // The window's own buttons (the item panels have button boxes too).
    QPushButton* button(QDialogButtonBox::StandardButton which) const
    {
        // Going through widgetButtons first is what picks the right box: a search for "buttonBox"
        // from the window itself could end at one inside an item panel.
        return child<QWidget>("widgetButtons")->findChild<QDialogButtonBox*>("buttonBox")->button(which);
    }

    // Lives as long as the test object, unlike m_folder, because the environment set up once in
    // initTestCase() is used by all the tests.
    TestSupport::TemporaryFolder m_session;
    // Declared before m_design, which is built on it: members are destroyed in reverse order, so
    // the design also goes before its folder when cleanup() has not run.
    std::unique_ptr<TestSupport::TemporaryFolder> m_folder;
    std::unique_ptr<TestDesign> m_design;
    // A QPointer, since a window may delete itself when it closes. It then reads null, and
    // cleanup() does not delete it a second time.
    QPointer<DesignAddItemsWidget> m_widget;
};

void tst_DesignAddItemsWidget::initTestCase()
{
    // Comes before anything else that touches the core. If the check on the parsers below fails,
    // Qt Test runs none of the test functions; appendedFilesComeInTicked() needs the parsers to
    // read a saved design back.
    setUpEnvironment(m_session.path());
    QVERIFY(TestSupport::loadDesignParsers());
}

void tst_DesignAddItemsWidget::init()
{
    m_folder = std::make_unique<TestSupport::TemporaryFolder>();
    m_design = std::make_unique<TestDesign>(*m_folder);
}

void tst_DesignAddItemsWidget::cleanup()
{
    // The window goes first because it was given a raw pointer to the design, then the design,
    // then the folder that holds its files. Deleting null is harmless, which covers tests whose
    // window has already closed and gone.
    delete m_widget.data();
    m_design.reset();
    m_folder.reset();
}

DesignAddItemsWidget* tst_DesignAddItemsWidget::open(const QString& search, Mode mode)
{
    // Built in the append mode with nothing appended, then given its path and mode. As updating is
    // still off, neither setter validates a half-configured window; enableUpdating() starts the
    // first validation with both in place.
    m_widget = new DesignAddItemsWidget(m_design->design.get(), Mode::AddFilesAndFolders);
    m_widget->setSearchPath(search);
    m_widget->setWidgetMode(mode);
    m_widget->show();
    m_widget->enableUpdating();
    return m_widget;
}

QStringList tst_DesignAddItemsWidget::listed(bool files) const
{
    // An item's object name is its full path; only the last part is kept, so src/deep/a.vhd would
    // appear as a.vhd. The sort makes the result independent of list order and compares by
    // character code: ".hidden" comes before "Old.vhd", and that before "new.vhd". Expected lists
    // must be written in this order.
    QStringList names;
    Core::Observer* list = files ? m_widget->filesList() : m_widget->foldersList();
    for (QObject* item : list->subjectReferences())
        names << QFileInfo(item->objectName()).fileName();
    names.sort();
    return names;
}

void tst_DesignAddItemsWidget::validation_data()
{
    QTest::addColumn<bool>("respect");
    QTest::addColumn<QString>("structure");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QList<int>>("counts"); // ignored files, existing files, ignored folders, existing folders

    // src holds: new.vhd, old.vhd (in the design), Old.vhd, x.bak, a.tvd.xml, .hidden, sub/deep.vhd,
    // ignored_dir/, linked/ (a design folder).
    QTest::newRow("ignore list respected")
        << true << "additems.main" << QStringList{".hidden", "Old.vhd", "new.vhd"} << QStringList{"sub"}
        << QList<int>{2, 1, 1, 1};
    // With the list off, x.bak, a.tvd.xml and ignored_dir move from the ignored counts into the
    // lists: ignored files go from 2 to 0 and ignored folders from 1 to 0. old.vhd and linked stay
    // out, because being in the design already is a separate reason.
    QTest::newRow("ignore list off") << false << "additems.main"
                                     << QStringList{".hidden", "Old.vhd", "a.tvd.xml", "new.vhd", "x.bak"}
                                     << QStringList{"ignored_dir", "sub"} << QList<int>{0, 1, 0, 1};
    // This structure lets a file be in the design twice, so old.vhd is listed and existing files
    // drop from 1 to 0. The permission does not reach folders: linked still counts as existing.
    QTest::newRow("duplicates allowed") << true << "additems.dups"
                                        << QStringList{".hidden", "Old.vhd", "new.vhd", "old.vhd"}
                                        << QStringList{"sub"} << QList<int>{2, 0, 1, 1};
    // Allowing duplicates has an effect only while the ignore list is respected. With the list
    // off, old.vhd is again left out and counted as existing, so the expected values equal those
    // of "ignore list off".
    QTest::newRow("duplicates allowed, list off")
        << false << "additems.dups" << QStringList{".hidden", "Old.vhd", "a.tvd.xml", "new.vhd", "x.bak"}
        << QStringList{"ignored_dir", "sub"} << QList<int>{0, 1, 0, 1};
}

void tst_DesignAddItemsWidget::validation()
{
    QFETCH(bool, respect);
    QFETCH(QString, structure);
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    QFETCH(QList<int>, counts);
    // Replaces the design from init() with one of the row's structure. This has to happen before
    // open(), which hands the raw design pointer to the window, and before the files are written
    // and added below.
    m_design = std::make_unique<TestDesign>(*m_folder, structure);
    for (const char* name : {"src/new.vhd", "src/Old.vhd", "src/x.bak", "src/a.tvd.xml", "src/.hidden",
                             "src/sub/deep.vhd", "src/ignored_dir/f.vhd", "src/linked/f.vhd"})
        m_design->write(QLatin1String(name));
    m_design->addFile(QStringLiteral("src/old.vhd"));
    QVERIFY(m_design->design->addDesignFolder(m_design->path("src/linked")));

    // This mode looks at the direct content of the folder only: sub is offered as a folder, but
    // sub/deep.vhd appears in no expected list.
    open(m_design->path("src"), Mode::AddFilesAndFoldersInPath);
    TestSupport::LogRecorder logged;
    // Setting a check box to the state it already has emits no signal and so starts no validation.
    // For the rows that respect the list, the box is therefore switched off and on again, which
    // guarantees a run with the list respected after the recorder was created.
    child<QCheckBox>("chkRespectIgnoreList")->setChecked(respect);
    if (respect) {
        child<QCheckBox>("chkRespectIgnoreList")->setChecked(false);
        child<QCheckBox>("chkRespectIgnoreList")->setChecked(true);
    }
    QCOMPARE(listed(true), files);
    QCOMPARE(listed(false), folders);
    // The extra parentheses keep the commas inside the braces from being read as further arguments
    // of the QCOMPARE macro.
    QCOMPARE((QList<int>{m_widget->ignoredFileCount(), m_widget->existingFileCount(), m_widget->ignoredFolderCount(),
                         m_widget->existingFolderCount()}),
             counts);
    // Every listed item starts inactive; the log tells each decision.
    QVERIFY(m_widget->filesActivityFilter()->activeSubjects().isEmpty());
    // The check box may have caused more than one run, so only the part from the last "Starting
    // validation" line on is examined.
    const QStringList lines = logged.forEngine(m_widget->logEngineName()).mid(
        logged.forEngine(m_widget->logEngineName()).lastIndexOf("Starting validation in AddFilesAndFoldersInPath mode."));
    QCOMPARE(lines.first(), QStringLiteral("Starting validation in AddFilesAndFoldersInPath mode."));
    QCOMPARE(lines.last(), QStringLiteral("Completed validation in AddFilesAndFoldersInPath mode."));
    // One start line, one end line and one line for each of the nine entries directly in src: six
    // files (new.vhd, old.vhd, Old.vhd, x.bak, a.tvd.xml, .hidden) and three folders (sub,
    // ignored_dir, linked).
    QCOMPARE(lines.size(), 2 + 9);
    QVERIFY(lines.contains(">> Added file \"" + m_design->path("src/new.vhd") + "\" to the list."));
    QVERIFY(lines.contains(">> Ignoring folder \"" + m_design->path("src/linked") + "\". It is already part of your design."));
    if (counts.at(1))
        QVERIFY(lines.contains(">> Ignoring file \"" + m_design->path("src/old.vhd")
                               + "\". The file already exists in your design."));
    if (counts.at(0))
        QVERIFY(lines.contains(">> Ignoring file \"" + m_design->path("src/x.bak")
                               + "\". The file is part of your ignore list."));
    // Listed but unticked files are added to the ignored ones in the summary. In the first row
    // that is 3 listed plus 2 ignored, so "5 file(s) ignored or inactive, 1 file(s) already
    // exist".
    const QString summary = child<QLabel>("lblInfoMessage")->text();
    QVERIFY2(summary.startsWith("<font color='black'><b>No items will be added"), qPrintable(summary));
    QVERIFY(summary.contains(QStringLiteral("%1 file(s) ignored or inactive, %2 file(s) already exist")
                                 .arg(files.size() + counts.at(0))
                                 .arg(counts.at(1))));

    // One active folder is enough for the green summary; a second run gives the same lists.
    m_widget->setAllFoldersActive();
    QVERIFY(child<QLabel>("lblInfoMessage")->text().startsWith("<font color='green'>"));
    // Validating again starts from scratch: the same names are listed, but the folders activated
    // just above are inactive again.
    m_widget->validate();
    QCOMPARE(listed(true), files);
    QVERIFY(m_widget->foldersActivityFilter()->activeSubjects().isEmpty());
}

void tst_DesignAddItemsWidget::workingFolderSubFolder()
{
    // The structure already covers hdl and ignored_gen as sub folders of a design folder, while
    // mine is known to nobody and is the one folder to be offered.
    QDir().mkpath(m_design->wf("hdl/below"));
    QDir().mkpath(m_design->wf("ignored_gen"));
    QDir().mkpath(m_design->wf("mine"));
    open(m_design->wf(), Mode::AddFilesAndFoldersInPath);
    QCOMPARE(listed(false), QStringList{"mine"});
    // ignored_gen is turned down for two reasons and logged twice, yet it counts as one ignored
    // folder. hdl is not in this count.
    QCOMPARE(m_widget->ignoredFolderCount(), 1);
    // The first validation ran inside open(), before this recorder existed, so a second one is
    // started to have its lines recorded.
    TestSupport::LogRecorder logged;
    m_widget->validate();
    const QStringList lines = logged.forEngine(m_widget->logEngineName());
    const QString gen = ">> Ignoring folder \"" + m_design->wf("ignored_gen") + "\". ";
    const int sub = lines.indexOf(gen + "It is a sub folder of a folder that is already part of your design.");
    // indexOf() gives -1 for a missing line, and sub + 1 would then point at the first line of the
    // log; this check has to precede the lookup below.
    QVERIFY(sub >= 0);
    QCOMPARE(lines.value(sub + 1), gen + "The folder is part of your ignore list.");
    QVERIFY(lines.contains(">> Ignoring folder \"" + m_design->wf("hdl")
                           + "\". It is a sub folder of a folder that is already part of your design."));
    // Only the file tab shows while files are listed; folders alone bring their tab forward.
    QCOMPARE(child<QTabWidget>("tabWidgetItemLists")->currentIndex(), 1);
}

void tst_DesignAddItemsWidget::searchPathRefused_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QString() << "You need to specify an existing search path.";
    QTest::newRow("missing") << "missing" << "You need to specify an existing search path.";
    QTest::newRow("invalid characters") << "bad*dir" << "Your path contains invalid characters: : * ? \" < > |.";
}

void tst_DesignAddItemsWidget::searchPathRefused()
{
    QFETCH(QString, search);
    QFETCH(QString, message);
    // The folder really exists where the file system permits such a name, so the "invalid
    // characters" row is refused for its characters and not because the path is missing.
    m_design->write(QStringLiteral("bad*dir/a.vhd"));
    m_design->write(QStringLiteral("src/a.vhd"));
    open(m_design->path("src"), Mode::AddFilesAndFoldersInPath);
    QCOMPARE(listed(true), QStringList{"a.vhd"});
    auto* ok = button(QDialogButtonBox::Ok);
    QVERIFY(ok->isEnabled());

    // The empty row is passed on as it is, so that the widget gets an empty string and not a path
    // built by path().
    m_widget->setSearchPath(search.isEmpty() ? search : m_design->path(search));
    QVERIFY(listed(true).isEmpty());
    QCOMPARE(child<QLabel>("lblInfoMessage")->text(), "<font color='red'>" + message + "</font>");
    QCOMPARE(child<QLineEdit>("txtSearchPath")->styleSheet(), QStringLiteral("QLineEdit{color: red}"));
    QVERIFY(!ok->isEnabled());
    QVERIFY(!button(QDialogButtonBox::Apply)->isEnabled());

    // A refusal is not final: a valid path turns the buttons and the text colour back without
    // reopening the window.
    m_widget->setSearchPath(m_design->path("src"));
    QVERIFY(ok->isEnabled());
    QCOMPARE(child<QLineEdit>("txtSearchPath")->styleSheet(), QStringLiteral("QLineEdit{color: black}"));
}

void tst_DesignAddItemsWidget::appendedItemsAndTabs()
{
    const QString file = m_design->write(QStringLiteral("src/a.vhd"));
    const QString folder = QFileInfo(m_design->write(QStringLiteral("lib/f.vhd"))).path();
    // Created before the window, so that the exact comparison of the log below covers everything
    // from the first validation on.
    TestSupport::LogRecorder logged;
    // Of the three URLs only the local folder that exists is taken. The web address and gone.vhd,
    // which is never written, are dropped without a log line, which is why the log holds just
    // three lines.
    m_widget = new DesignAddItemsWidget(m_design->design.get(),
                                        QList<QUrl>{QUrl(QStringLiteral("http://example.com/x.vhd")),
                                                    QUrl::fromLocalFile(m_design->path("gone.vhd")),
                                                    QUrl::fromLocalFile(folder)});
    m_widget->show();
    QVERIFY(listed(false).isEmpty()); // nothing before updating is enabled
    m_widget->enableUpdating();
    QCOMPARE(listed(false), QStringList{"lib"});
    QVERIFY(listed(true).isEmpty());
    QCOMPARE(child<QTabWidget>("tabWidgetItemLists")->currentIndex(), 1);
    QCOMPARE(logged.forEngine(m_widget->logEngineName()),
             (QStringList{"Starting validation in AddFilesAndFolders mode.",
                          ">> Added folder \"" + folder + "\" to the list.",
                          "Completed validation in AddFilesAndFolders mode."}));
    QVERIFY(!child<QWidget>("widgetSearchPathHolder")->isVisible());
    QVERIFY(child<QWidget>("widgetAppendItemsHolder")->isVisible());

    // The first window is deleted by hand because assigning to a QPointer does not delete the
    // object it pointed to.
    delete m_widget.data();
    m_widget = new DesignAddItemsWidget(m_design->design.get(), QStringList{file});
    m_widget->show();
    m_widget->enableUpdating();
    QCOMPARE(listed(true), QStringList{"a.vhd"});
    QCOMPARE(child<QTabWidget>("tabWidgetItemLists")->currentIndex(), 0);
    QCOMPARE(child<QTabWidget>("tabWidgetItemLists")->tabText(2), QStringLiteral("Files Filter Log"));
}

// Files the user picks one by one are meant to be added: they come in
// ticked, and a file unticked since stays unticked when more are appended.
void tst_DesignAddItemsWidget::appendedFilesComeInTicked()
{
    const QString a = m_design->write(QStringLiteral("src/a.vhd"));
    const QString b = m_design->write(QStringLiteral("src/b.vhd"));
    const QString c = m_design->write(QStringLiteral("src/c.vhd"));
    m_widget = new DesignAddItemsWidget(m_design->design.get(), QList<QUrl>());
    m_widget->show();
    m_widget->enableUpdating();
    TestSupport::ScriptedAnswers answers;
    // Sets what the next file dialog returns; the click below would otherwise wait for a user.
    answers.answerFiles({a, b});
    QTest::mouseClick(child<QWidget>("btnAppendFiles"), Qt::LeftButton);
    QCOMPARE(listed(true), (QStringList{"a.vhd", "b.vhd"}));
    QCOMPARE(m_widget->filesActivityFilter()->activeSubjects().size(), 2);
    QVERIFY2(child<QLabel>("lblInfoMessage")->text().contains("2 file(s) to be added, 0 file(s) ignored or inactive"),
             qPrintable(child<QLabel>("lblInfoMessage")->text()));

    // Whichever file happens to be first in the list is unticked. Its path is kept by value, and
    // the expected set is worked out from it, so the test does not depend on the list's order.
    QObject* unticked = m_widget->filesList()->subjectReferences().value(0);
    m_widget->filesActivityFilter()->setSubjectActivity(unticked, false);
    const QString kept = unticked->objectName();
    answers.answerFiles({c});
    QTest::mouseClick(child<QWidget>("btnAppendFiles"), Qt::LeftButton);
    QCOMPARE(listed(true), (QStringList{"a.vhd", "b.vhd", "c.vhd"}));
    QStringList active;
    for (QObject* item : m_widget->filesActivityFilter()->activeSubjects())
        active << item->objectName();
    active.sort();
    // Already in sorted order, as the three paths differ only in a, b and c, and removing one
    // keeps it so. That lets it be compared with the sorted active list.
    QStringList expected{a, b, c};
    expected.removeOne(kept);
    QCOMPARE(active, expected);

    button(QDialogButtonBox::Ok)->click();
    for (const QString& path : std::as_const(expected)) {
        // Classified as every other way of adding classifies it.
        DesignFile* added = m_design->design->hasFileAtPath(path);
        QVERIFY(added);
        QCOMPARE(added->getCategoryString(QStringLiteral("::"), -1), QStringLiteral("VHDL"));
        QVERIFY(!added->hasCustomCategory());
        QCOMPARE(added->parent()->objectName(), QStringLiteral("HDL"));
    }
    QVERIFY(!m_design->design->hasFileAtPath(kept));
    // OK may have hidden the window or deleted it, and both are accepted. From here on m_widget
    // may be null and must not be used unchecked.
    QVERIFY(m_widget.isNull() || !m_widget->isVisible());

    // Written and read again, the files keep the structure's category.
    QString error;
    QVERIFY2(m_design->design->saveDesign(&error), qPrintable(error));
    const QString file = m_design->design->designFilePath();
    QVERIFY(!contentOf(file).contains("Custom Category"));
    // The copy goes into a folder of its own, which must be created first since QFile::copy()
    // makes no folders. The files are still looked up at their original paths in the design read
    // from there.
    const QString copy = m_design->path(QStringLiteral("read/adding.tvd.xml"));
    QVERIFY(QDir().mkpath(QFileInfo(copy).path()) && QFile::copy(file, copy));
    Interfaces::IDesign* back = DesignManager::instance()->parseDesignFromFile(copy);
    QVERIFY(back);
    // Takes ownership of the parsed design through its QObject. The interface pointer stays usable
    // only as long as this object lives, so it must not be released before the loop below ends.
    std::unique_ptr<QObject> read(back->objectBase());
    for (const QString& path : std::as_const(expected)) {
        DesignFile* reread = back->hasFileAtPath(path);
        QVERIFY(reread);
        QCOMPARE(reread->getCategoryString(QStringLiteral("::"), -1), QStringLiteral("VHDL"));
    }
}

// A file or folder whose name the design file cannot hold is not offered,
// however the user brings it: the filter log says why and the summary counts
// it as ignored. What comes with it is added, and the design saves.
void tst_DesignAddItemsWidget::namesNoDesignCanHoldAreNotOffered_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("line");
    // %1 stands for the folder the files are in.
    const QString file_line =
        ">> Ignoring file \"%1%2\". It holds the character U+%3, which a design file cannot hold.";
    QTest::newRow("appended file, U+000B") << int(Mode::AddFilesAndFolders) << "vt\vx.vhd" << false
                                           << file_line.arg("%1", "vt\\u000Bx.vhd", "000B");
    QTest::newRow("appended folder, U+0001")
        << int(Mode::AddFilesAndFolders) << "lib\x01" << true
        << ">> Ignoring folder \"%1lib\\u0001\". It holds the character U+0001, which a design file cannot hold.";
    // A hex escape takes in every hex digit that follows it. Here and in the next row a dot ends
    // it; a name with a letter from a to f or a digit right after the escape would have to be
    // split into two literals.
    QTest::newRow("file in the search path, U+001B") << int(Mode::AddFilesAndFoldersInPath) << "e\x1b.vhd" << false
                                                     << file_line.arg("%1", "e\\u001B.vhd", "001B");
    QTest::newRow("file found under the search path, U+0001")
        << int(Mode::AddFilesUnderPath) << "deep/a\x01.vhd" << false
        << file_line.arg("%1", "deep/a\\u0001.vhd", "0001");
}

void tst_DesignAddItemsWidget::namesNoDesignCanHoldAreNotOffered()
{
    QFETCH(int, mode);
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(QString, line);
    const QString good = m_design->write(QStringLiteral("src/good.vhd"));
    const QString odd = m_design->path(QStringLiteral("src/") + name);
    // An appended folder is created empty, while the other rows write a file under the odd name,
    // so that the name is turned down for its character and not for being absent.
    if (folder)
        QVERIFY(QDir().mkpath(odd));
    else
        m_design->write(QStringLiteral("src/") + name);
    // Fills the marker left by the data function, now that the folder of this run is known.
    line.replace(QLatin1String("%1"), m_design->path("src") + QLatin1Char('/'));

    m_widget = new DesignAddItemsWidget(m_design->design.get(), QList<QUrl>());
    m_widget->show();
    m_widget->enableUpdating();
    // The combo's entries stand in the order of the Mode values, so the mode serves as the index.
    // modeComboAppliesMode() checks this for 0 and 2.
    child<QComboBox>("comboMode")->setCurrentIndex(mode);
    TestSupport::LogRecorder logged;
    TestSupport::ScriptedAnswers answers;
    if (mode == int(Mode::AddFilesAndFolders)) {
        if (folder) {
            answers.answerText(odd);
            QTest::mouseClick(child<QWidget>("btnAppendFolders"), Qt::LeftButton);
        }
        // In the file row the odd and the good file come in one answer, which shows that a refused
        // name does not take its neighbours with it.
        answers.answerFiles(folder ? QStringList{good} : QStringList{odd, good});
        QTest::mouseClick(child<QWidget>("btnAppendFiles"), Qt::LeftButton);
    } else {
        // The field proposes the working folder: the user types over it.
        auto* search = child<QLineEdit>("txtSearchPath");
        search->setFocus();
        QTest::keyClick(search, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(search, m_design->path("src"));
        if (mode == int(Mode::AddFilesUnderPath)) {
            // The spy is set up before the click, as the search may complete while the click is
            // still being handled. Only this mode needs Search; with AddFilesAndFoldersInPath,
            // typing the path is enough to fill the list.
            QSignalSpy done(m_widget->fileUtils()->searchTask(), &Core::Task::taskCompleted);
            QTest::mouseClick(child<QWidget>("btnStartSearch"), Qt::LeftButton);
            QTRY_COMPARE(done.size(), 1);
        }
    }

    QCOMPARE(listed(true), QStringList{"good.vhd"});
    QVERIFY(listed(false).isEmpty());
    const QStringList lines = logged.forEngine(m_widget->logEngineName());
    // Looks for the line anywhere in the log, because several validations may have run while the
    // path was being typed.
    QVERIFY2(lines.contains(line), qPrintable(lines.join('\n')));
    QCOMPARE(folder ? m_widget->ignoredFolderCount() : m_widget->ignoredFileCount(), 1);
    // Files found through a search path come in unticked, unlike appended ones. Ticking all of
    // them gives every row the same "1 file(s) to be added" and lets OK add the good file.
    m_widget->setAllFilesActive();
    const QString summary = child<QLabel>("lblInfoMessage")->text();
    QVERIFY2(summary.contains(folder ? "0 folder(s) to be added, 1 folder(s) ignored"
                                     : "1 file(s) to be added, 1 file(s) ignored"),
             qPrintable(summary));

    button(QDialogButtonBox::Ok)->click();
    QVERIFY(m_design->design->hasFileAtPath(good));
    QCOMPARE(m_design->design->designFileCount(), 1);
    QCOMPARE(m_design->design->designFolderCount(), 0);
    QString error;
    QVERIFY2(m_design->design->saveDesign(&error), qPrintable(error));
}

// "Add All Files Under Path" as a user drives it: the mode chosen in its
// box with the keyboard, the folder typed, Search clicked. A file found
// whose name the design file cannot hold is not offered, and the search's
// Log button (the filter log is no tab of this mode) shows why.
void tst_DesignAddItemsWidget::searchLogNamesWhatItDoesNotOffer()
{
    m_design->write(QStringLiteral("src/good.vhd"));
    m_design->write(QStringLiteral("src/deep/a\x01.vhd"));
    m_widget = new DesignAddItemsWidget(m_design->design.get(), QList<QUrl>());
    m_widget->show();
    m_widget->enableUpdating();
    QVERIFY(QTest::qWaitForWindowExposed(m_widget));
    auto* mode = child<QComboBox>("comboMode");
    mode->setFocus();
    // End selects the last entry, so this relies on the mode being last in the box; the text is
    // compared next to catch a changed order.
    QTest::keyClick(mode, Qt::Key_End);
    QCOMPARE(mode->currentText(), QStringLiteral("Add All Files Under Path"));
    auto* search = child<QLineEdit>("txtSearchPath");
    search->setFocus();
    QTest::keyClick(search, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(search, m_design->path("src"));
    QSignalSpy done(m_widget->fileUtils()->searchTask(), &Core::Task::taskCompleted);
    QTest::mouseClick(child<QWidget>("btnStartSearch"), Qt::LeftButton);
    QTRY_COMPARE(done.size(), 1);
    QCOMPARE(listed(true), QStringList{"good.vhd"});

    auto* log_button = child<QToolButton>("btnShowLog");
    QVERIFY(log_button && log_button->isVisible());
    QVERIFY(log_button->isEnabled());
    QTest::mouseClick(log_button, Qt::LeftButton);
    // The cast gives null if the task logs to another kind of engine, one without a widget whose
    // text could be read.
    auto* engine = qobject_cast<CoreGui::WidgetLoggerEngine*>(m_widget->fileUtils()->searchTask()->loggerEngine());
    QVERIFY(engine);
    QPointer<QWidget> window = engine->getWidget();
    QTRY_VERIFY(window && window->isVisible());
    const QString text = engine->loggerWidget()->plainText();
    const QString line = QStringLiteral(">> Ignoring file \"%1/deep/a\\u0001.vhd\". It holds the character U+0001, "
                                        "which a design file cannot hold.")
                             .arg(m_design->path("src"));
    QVERIFY2(text.contains(line), qPrintable(text));
    window->close();
}

// The user closes the window while a search below a large folder runs (the
// search keeps the event loop turning so that its Stop is heard): the
// search stops, and the window closes once the search has returned, not
// while the search still runs in it.
void tst_DesignAddItemsWidget::closingWhileSearchingWaitsForTheSearch()
{
    // Enough files for the search to turn the event loop before it is through. With only a few, it
    // could finish before the close request is handled, and the state would not be TaskStopped.
    for (int i = 0; i < 1200; ++i)
        m_design->write(QStringLiteral("src/many/f%1.vhd").arg(i));
    open(m_design->path("src"), Mode::AddFilesUnderPath);
    QVERIFY(QTest::qWaitForWindowExposed(m_widget));
    const QPointer<DesignAddItemsWidget> window = m_widget;
    Core::Task* search = m_widget->fileUtils()->searchTask();
    // Runs at the search's first turn of the event loop.
    QTimer::singleShot(0, m_widget, [&window] { window->close(); });
    // The search runs inside this click, which returns only when the search has ended. The timer's
    // close() is thus handled in the middle of it.
    QTest::mouseClick(child<QWidget>("btnStartSearch"), Qt::LeftButton);
    // Checked before the state is read, because the task was obtained from the window and may not
    // outlive it.
    QVERIFY2(window, "the window went while its search ran");
    QCOMPARE(search->state(), Core::Interfaces::ITask::TaskStopped);
    // The window does go in the end, but only when the event loop runs again, so the check has to
    // wait for it.
    QTRY_VERIFY(!window);
}

// An OK or Apply that would add nothing tells the user why.
void tst_DesignAddItemsWidget::applyWithNothingTickedSaysWhy()
{
    const QString a = m_design->write(QStringLiteral("src/a.vhd"));
    open(m_design->path("src"), Mode::AddFilesAndFoldersInPath);
    QCOMPARE(listed(true), QStringList{"a.vhd"});
    TestSupport::ScriptedAnswers answers;
    // a.vhd is listed but comes in unticked, so there is something to add but nothing chosen. The
    // second window below has empty lists and gets a different text.
    button(QDialogButtonBox::Apply)->click();
    QCOMPARE(answers.askedTitles(), QStringList{"No Items Added"});
    QCOMPARE(answers.records().value(0).question.informativeText,
             QStringLiteral("None of the listed files and folders is ticked."));
    QVERIFY(!m_design->design->hasFileAtPath(a));

    delete m_widget.data();
    m_widget = new DesignAddItemsWidget(m_design->design.get(), QList<QUrl>());
    m_widget->show();
    m_widget->enableUpdating();
    button(QDialogButtonBox::Ok)->click();
    // The same ScriptedAnswers object serves both windows, so its records add up: index 0 is the
    // question from Apply, index 1 the one from OK.
    QCOMPARE(answers.askedTitles(), (QStringList{"No Items Added", "No Items Added"}));
    QCOMPARE(answers.records().value(1).question.informativeText,
             QStringLiteral("The lists hold no file or folder to add."));
}

void tst_DesignAddItemsWidget::modeComboAppliesMode()
{
    m_design->write(QStringLiteral("src/a.vhd"));
    open(m_design->path("src"), Mode::AddFilesAndFoldersInPath);
    auto* combo = child<QComboBox>("comboMode");
    auto* tabs = child<QTabWidget>("tabWidgetItemLists");
    QCOMPARE(combo->count(), 3);
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(listed(true), QStringList{"a.vhd"});

    QSignalSpy changed(combo, &QComboBox::currentTextChanged);
    combo->setCurrentIndex(2);
    // Exactly one signal: applying the mode must not change the combo a second time.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(m_widget->widgetMode(), Mode::AddFilesUnderPath);
    // The filter log tab is removed, while the folder tab stays at index 1 but disabled. Code that
    // uses tab indexes has to allow for both.
    QCOMPARE(tabs->count(), 2);
    QVERIFY(!tabs->isTabEnabled(1));
    QVERIFY(child<QCheckBox>("chkSpecifyFilesToAdd")->isVisible());
    // The old list is dropped on the change of mode, although the search path still holds a.vhd;
    // this mode lists files only after a search.
    QVERIFY(listed(true).isEmpty());
    QVERIFY(child<QWidget>("widgetProgressInfo")->isVisible());
    QVERIFY(!child<QLabel>("lblInfoMessage")->isVisible());

    combo->setCurrentIndex(0);
    QCOMPARE(m_widget->widgetMode(), Mode::AddFilesAndFolders);
    QCOMPARE(tabs->count(), 3);
    QVERIFY(tabs->isTabEnabled(1));
    QVERIFY(!child<QWidget>("widgetSearchPathHolder")->isVisible());

    // A value with no entry in the combo leaves it without a selection, while widgetMode() still
    // reports a usable mode.
    m_widget->setWidgetMode(Mode(7));
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(m_widget->widgetMode(), Mode::AddFilesAndFolders);
    // The text must match in case as well; text that does not match gives AddFilesAndFolders and
    // no error.
    QCOMPARE(DesignAddItemsWidget::stringToWidgetMode(QStringLiteral("add all files under path")),
             Mode::AddFilesAndFolders);
    QCOMPARE(DesignAddItemsWidget::stringToWidgetMode(QStringLiteral("Add All Files Under Path")),
             Mode::AddFilesUnderPath);
}

void tst_DesignAddItemsWidget::withoutWorkingFolder()
{
    TestDesign absent(*m_folder, QStringLiteral("additems.main"), false);
    // Points the design at a folder that is never created, while the file to be added lies in an
    // existing folder elsewhere.
    absent.design->setWorkingFolderPath(m_design->path("nowhere"), false, Interfaces::IDesign::UseFolderAsIs, false);
    m_design->write(QStringLiteral("src/a.vhd"));
    m_widget = new DesignAddItemsWidget(absent.design.get(), m_design->path("src"), Mode::AddFilesAndFoldersInPath);
    m_widget->show();
    m_widget->enableUpdating();
    QVERIFY(child<QLabel>("lblWarningString")->text().contains("working path does not exist"));
    QStringList actions;
    for (QAction* action : m_widget->findChildren<QAction*>())
        actions << action->objectName();
    // The actions that copy or move are not merely disabled: no such action exists in the window,
    // whereas those that only change ticks remain.
    QVERIFY(actions.contains("files: Invert"));
    QVERIFY(!actions.contains("files: Copy Then Add"));
    QVERIFY(!actions.contains("folders: Move All"));
    auto* table = m_widget->findChildren<QTableView*>().value(0);
    QVERIFY(table);
    // The column is counted from the right, so adding a column at the end of the model shifts
    // which one is checked here.
    QVERIFY(table->isColumnHidden(table->model()->columnCount() - 3));

    // Adding by reference still works.
    m_widget->setAllFilesActive();
    button(QDialogButtonBox::Apply)->click();
    QVERIFY(absent.design->hasFileAtPath(m_design->path("src/a.vhd")));
}

void tst_DesignAddItemsWidget::withoutDesign()
{
    m_widget = new DesignAddItemsWidget(nullptr, Mode::AddFilesUnderPath);
    QVERIFY(!m_widget->isEnabled());
    QCOMPARE(child<QComboBox>("comboMode")->count(), 0);
    QVERIFY(!m_widget->testAttribute(Qt::WA_DeleteOnClose));
    // Nothing is compared after this call: getting through it with a null design is what is
    // tested. The window does not delete itself on close, and cleanup() removes it.
    m_widget->enableUpdating();
}

void tst_DesignAddItemsWidget::bulkSetters()
{
    m_design->write(QStringLiteral("src/a.vhd"));
    m_design->write(QStringLiteral("src/b.vhd"));
    open(m_design->path("src"), Mode::AddFilesAndFoldersInPath);
    const QList<QObject*> items = m_widget->filesList()->subjectReferences();
    QCOMPARE(items.size(), 2);
    AddItems::setPropertyText(items.at(0), AddItems::AddItemPathProperty, QStringLiteral("Link To Current Location"));
    // An invalid QVariant leaves the second item without a choice, so the setter has one item with
    // a value and one without.
    AddItems::setPropertyText(items.at(1), AddItems::AddItemPathProperty, QVariant());
    // With false, the setter fills in "Move Then Add" only where no choice is set yet and keeps
    // the link of the first item. It is called by name, and invokeMethod() returns false if the
    // name or the argument type no longer matches.
    QVERIFY(QMetaObject::invokeMethod(m_widget, "setMoveAllFiles", Q_ARG(bool, false)));
    QCOMPARE(AddItems::propertyText(items.at(0), AddItems::AddItemPathProperty), QStringLiteral("Link To Current Location"));
    QCOMPARE(AddItems::propertyText(items.at(1), AddItems::AddItemPathProperty), QStringLiteral("Move Then Add"));

    // The list actions overwrite every item, active or not.
    QAction* copy = m_widget->findChild<QAction*>(QStringLiteral("files: Copy Then Add"));
    QVERIFY(copy);
    copy->trigger();
    for (QObject* item : items)
        QCOMPARE(AddItems::propertyText(item, AddItems::AddItemPathProperty), QStringLiteral("Copy Then Add"));
    m_widget->findChild<QAction*>(QStringLiteral("files: All Active"))->trigger();
    QCOMPARE(m_widget->filesActivityFilter()->activeSubjects().size(), 2);
    // Both items were active, so inverting leaves none.
    m_widget->findChild<QAction*>(QStringLiteral("files: Invert"))->trigger();
    QVERIFY(m_widget->filesActivityFilter()->activeSubjects().isEmpty());
}

// The class with Q_OBJECT is defined in this source file and not in a header, so the moc output
// has to be included after it; without that the link fails.
TRV_TEST_MAIN(tst_DesignAddItemsWidget)
#include "tst_designadditemswidget.moc"
