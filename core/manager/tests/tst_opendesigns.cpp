/*
 * Drives the shared DesignManager through opening, activating, closing, reloading and saving
 * designs, and checks its lists, signals, boxes and log text. Designs are mostly fakes made in
 * memory; where a file would be read, the manager reaches a parser registered in the object
 * manager, which returns whatever the running test put into its callback. The manager outlives
 * each test, so the set of open designs, the execution style and that callback are shared state
 * that has to be put back between tests. Closed designs are deleted later, so tests that check
 * destruction first run the pending deletions.
 */
#include "managertestutils.h"

#include <designs/design.h>
#include <manager/designmanager.h>
#include <manager/designactionsmanager.h>
#include <interfaces/idesign.h>
#include <interfaces/idesignparser.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/filelocker.h>
#include <corvexacore/observer.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <corvexagui/observerwidget.h>
#include <logging/logger.h>
#include <projectmanagement/projectmanager.h>
#include <testsupport/fakedesign.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <testsupport/testmain.h>

using TervalonCore::DesignItems;
using TervalonCore::DesignManager;
using TervalonCore::Interfaces::IDesign;
using TervalonCore::Interfaces::IDesignParser;
using TestSupport::FakeDesign;

namespace {

using ManagerTests::UnsavableDesign;

// A design whose id keeps the letter case it was given.
class MixedCaseDesign : public FakeDesign
{
public:
    // The separator goes between the four parts, while the version keeps its own dot. With just
    // vendor "ostrel" and name "fifo" set, the id is ostrel.global.fifo.0.000, apart from letter
    // case.
    QString designId(const QString& separator = QStringLiteral(".")) const override
    {
        return QStringList{vendor, library, name, versionString(QStringLiteral("."))}.join(separator);
    }
};

using ManagerTests::makeDesign;

// A parser that hands out the design its test prepared, or none.
class PreparedDesignParser : public QObject, public IDesignParser
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignParser)

public:
    QMap<QString, QString> supportedFormats(Core::CorvexaCategory, TervalonCore::DesignIdParameters) const override
    {
        return {{QStringLiteral("Design File"), QStringLiteral("tvd.xml")}};
    }
    // The file name is ignored: what comes back depends on the callback alone. The options are
    // recorded before the callback runs, so a read that yields nothing still leaves them to be
    // checked.
    IDesign* parseDesignFromFile(const QString&, const QString&, DesignItems, DesignParserOption options,
                                 Core::Interfaces::ITask*) override
    {
        lastOptions = int(options);
        return next ? next() : nullptr;
    }
    // Nothing is written and the result is false, so a caller is seen on its failure path. The
    // useful part is the busy text, which can be observed only while the call is running.
    bool parseDesignToFile(IDesign* design, const QString&, const QString&, DesignItems, DesignParserOption,
                           Core::Interfaces::ITask*) override
    {
        busyWhileWriting = design->isBusy() ? design->busyString() : QString();
        return false;
    }

    // Left empty, it makes parsing return null, which stands for a failed read. Tests store
    // lambdas that capture their own locals by reference, so it must not be called after the test
    // that set it has ended.
    std::function<IDesign*()> next;
    // Holds the option flags as a plain integer, so a test can compare the whole set with one
    // value.
    int lastOptions = 0;
    // Empty when the design was not busy during the write, which sets that case apart from a busy
    // design with a text.
    QString busyWhileWriting;
};

using ManagerTests::processDeletions;

} // namespace

// Qt Test runs the private slots in the order they are declared, with init() and cleanup() around
// each test and around each row of closeAll(). closeAll_data() supplies those rows.
class tst_OpenDesigns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void graphicalInitialization();
    void addListAndRefuseDuplicates();
    void idsCompareTheSameWayEverywhere();
    void activation();
    void listSelectionMakesTheActiveDesign();
    void closeOneDesign();
    void closeAll_data();
    void closeAll();
    void quittingWhileBusyKeepsTheOthersChanges();
    void realDesignThatCannotBeSavedStaysOpen();
    void projectDecidesAndIsReportedTruthfully();
    void addFromFile();
    void droppedDesignFilesAreOpened();
    void reload();
    void writingMarksTheDesignBusy();

private:
    IDesign* open(FakeDesign* design);

    // Also holds the project file and the design file that two of the tests write.
    TestSupport::TemporaryFolder m_session;
    PreparedDesignParser m_parser;
};

// The session path is set before init() first asks for the manager. The parser has to be
// registered by the time graphicalInitialization() counts the parsers.
void tst_OpenDesigns::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(&m_parser));
}

void tst_OpenDesigns::cleanupTestCase()
{
    // The parser is a plain member of this object, so the object manager must let go of it before
    // the test object is destroyed.
    Core::CorvexaCoreApplication::objectManager()->removeObject(&m_parser);
}

// Several tests switch to the command line style, which changes whether boxes are shown; every
// test and data row starts from the graphical one.
void tst_OpenDesigns::init()
{
    DesignManager::instance()->setExecutionStyle(DesignManager::GraphicalExecution);
}

void tst_OpenDesigns::cleanup()
{
    DesignManager* manager = DesignManager::instance();
    manager->setExecutionStyle(DesignManager::GraphicalExecution);
    // An empty set of flags asks for no checks, so modified and busy designs are closed without a
    // box, as the first row of closeAll() shows. With CheckModified, a design left busy would stay
    // open and leak into the next test.
    manager->closeOpenDesigns(IDM::CloseOpenDesignsAction());
    // Closing just marks designs for deletion; this gets rid of them before the next test starts.
    processDeletions();
    // The lambda may refer to locals of the test that has just returned.
    m_parser.next = nullptr;
}

// Adds silently. A refused design stays with the caller, so it is deleted here, and the pointer
// passed in must not be used after a null result. Tests that expect a refusal call addDesign()
// directly and keep hold of their design.
IDesign* tst_OpenDesigns::open(FakeDesign* design)
{
    if (!DesignManager::instance()->addDesign(design, true)) {
        delete design;
        return nullptr;
    }
    return design;
}

void tst_OpenDesigns::graphicalInitialization()
{
    DesignManager* manager = DesignManager::instance();
    QVERIFY(manager->managementWidget());
    manager->initialize(IDM::InitActions | IDM::InitWidgets);
    QVERIFY(manager->isInitialized());
    // The Design menu's commands are made before the parsers are collected
    // and offer their actions as a parser does.
    QVERIFY(manager->designActionsManager());
    const QList<IDesignParser*> parsers = manager->designParsers();
    // One is the parser registered by initTestCase(), the other is the manager's own
    // designActionsManager().
    QCOMPARE(parsers.size(), 2);
    QVERIFY(parsers.contains(&m_parser));
    QVERIFY(parsers.contains(manager->designActionsManager()));
    CoreGui::Command* maximize =
        CoreGui::CorvexaApplication::actionManager()->command(QStringLiteral("General.AutoMaximizeDesignWidgets"));
    QVERIFY(maximize);
    // The option starts switched on, so a single trigger must turn it off and send the signal
    // exactly once.
    QVERIFY(manager->autoMaximizeDesignWidget());
    QSignalSpy maximized(manager, &DesignManager::autoMaximizeDesignWidgetChanged);
    maximize->action()->trigger();
    QVERIFY(!manager->autoMaximizeDesignWidget());
    QCOMPARE(maximized.count(), 1);
    // The dock position is looked up in the settings file after finalize(), and through a separate
    // QSettings, so the check sees what was stored and not what the manager holds in memory. Later
    // tests go on using the same manager.
    manager->finalize();
    QSettings settings(manager->localSettingsPath(), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("GUI/DesignManagementMode/dock_position")).toInt(),
             int(Qt::LeftDockWidgetArea));
}

void tst_OpenDesigns::addListAndRefuseDuplicates()
{
    DesignManager* manager = DesignManager::instance();
    // Attached before the first add, so it counts both additions. The same count is checked again
    // at the end to show that the refused designs sent no signal.
    QSignalSpy count(manager, &DesignManager::designCountChanged);
    FakeDesign* fifo = makeDesign(QStringLiteral("fifo"));
    FakeDesign* uart = makeDesign(QStringLiteral("uart"));
    QVERIFY(open(fifo));
    QVERIFY(open(uart));
    QCOMPARE(count.count(), 2);
    // Ids and names are listed in the order of opening.
    QCOMPARE(manager->openDesignIds(),
             (QStringList{QStringLiteral("ostrel.dsp.fifo.1.000"), QStringLiteral("ostrel.dsp.uart.1.000")}));
    QCOMPARE(manager->openDesignNames(), (QStringList{QStringLiteral("fifo"), QStringLiteral("uart")}));
    QCOMPARE(manager->openDesigns(), (QList<IDesign*>{fifo, uart}));
    QCOMPARE(manager->designCategory(fifo).levels(), (QStringList{QStringLiteral("ostrel"), QStringLiteral("dsp")}));
    // The observer becomes the QObject parent of an accepted design, and a QObject parent deletes
    // its children.
    QCOMPARE(fifo->parent(), static_cast<QObject*>(manager->openDesignsObserver()));
    QVERIFY(!manager->addDesign(static_cast<IDesign*>(nullptr)));

    // The same id again: a box in the graphical style, the log when silent.
    FakeDesign second_fifo;
    // These fields give ostrel.dsp.fifo.1.000, the id of the design already open. The object can
    // live on the stack because a refused design is not taken over.
    second_fifo.vendor = QStringLiteral("ostrel");
    second_fifo.library = QStringLiteral("dsp");
    second_fifo.name = QStringLiteral("fifo");
    second_fifo.major = 1;
    {
        // The block ends this recorder before the next one starts, so the silent attempt below is
        // judged on its own boxes.
        TestSupport::ScriptedAnswers answers;
        QVERIFY(!manager->addDesign(&second_fifo));
        QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Design Id Conflict")});
    }
    {
        TestSupport::ScriptedAnswers answers;
        TestSupport::LogRecorder log;
        QVERIFY(!manager->addDesign(&second_fifo, true));
        QVERIFY(answers.askedTitles().isEmpty());
        // The open design has no design file, hence "not saved to a file yet". When it has one,
        // the text names that file instead, as addFromFile() shows.
        QVERIFY(log.typedMessages().contains(
            QStringLiteral("8: A design with the exact same ID (ostrel.dsp.fifo.1.000) of the design you are trying "
                           "to add is currently open (not saved to a file yet). Please close it first and try "
                           "again.")));
    }
    QCOMPARE(manager->openDesigns().size(), 2);
    // Still two: neither the null design nor the two refused duplicates changed the count.
    QCOMPARE(count.count(), 2);
}

void tst_OpenDesigns::idsCompareTheSameWayEverywhere()
{
    DesignManager* manager = DesignManager::instance();
    auto* lower = new MixedCaseDesign;
    lower->vendor = QStringLiteral("ostrel");
    lower->name = QStringLiteral("fifo");
    QVERIFY(manager->addDesign(lower, true));
    auto* upper = new MixedCaseDesign;
    upper->vendor = QStringLiteral("Ostrel");
    upper->name = QStringLiteral("FIFO");
    // Refused like the lookup would find it: no second design answers the id.
    QVERIFY(!manager->addDesign(upper, true));
    // The refused design was never handed over, so the test has to delete it.
    delete upper;
    QCOMPARE(manager->design(QStringLiteral("OSTREL.global.fifo.0.000")), lower);

    auto* other = new MixedCaseDesign;
    other->vendor = QStringLiteral("ostrel");
    other->name = QStringLiteral("uart");
    QVERIFY(manager->addDesign(other, true));
    // Closing by id ignores letter case as well, and must take "uart" and leave "fifo" open.
    QVERIFY(manager->closeOpenDesign(QStringLiteral("Ostrel.Global.UART.0.000")));
    QCOMPARE(manager->openDesigns(), QList<IDesign*>{lower});
}

void tst_OpenDesigns::activation()
{
    DesignManager* manager = DesignManager::instance();
    IDesign* fifo = open(makeDesign(QStringLiteral("fifo")));
    IDesign* uart = open(makeDesign(QStringLiteral("uart")));
    QSignalSpy active(manager, &DesignManager::activeDesignChanged);

    // Both styles must give the same answers. The first round ends with no active design, so the
    // second starts from the same state as the first.
    for (const auto style : {DesignManager::GraphicalExecution, DesignManager::CommandLineExecution}) {
        manager->setExecutionStyle(style);
        QVERIFY(manager->setActiveDesign(QStringLiteral("ostrel.dsp.uart.1.000")));
        QCOMPARE(manager->activeDesigns(), QList<IDesign*>{uart});
        QCOMPARE(manager->activeDesignIds(), QStringList{QStringLiteral("ostrel.dsp.uart.1.000")});
        QCOMPARE(manager->activeDesignNames(), QStringList{QStringLiteral("uart")});
        // The spy collects signals over both rounds, so the last entry is the one that belongs to
        // the call just made.
        QCOMPARE(active.last().at(0).value<IDesign*>(), uart);

        QVERIFY(manager->setActiveDesign(QStringLiteral("ostrel.dsp.fifo.1.000")));
        QCOMPARE(manager->activeDesigns(), QList<IDesign*>{fifo});

        // An empty id clears the active design, and the signal then carries a null design.
        QVERIFY(manager->setActiveDesign(QString()));
        QVERIFY(manager->activeDesigns().isEmpty());
        QCOMPARE(active.last().at(0).value<IDesign*>(), nullptr);
        // An id that no open design has still returns true; none was active before and none is
        // afterwards.
        QVERIFY(manager->setActiveDesign(QStringLiteral("no.such.design.1.000")));
        QVERIFY(manager->activeDesigns().isEmpty());
    }
}

void tst_OpenDesigns::listSelectionMakesTheActiveDesign()
{
    DesignManager* manager = DesignManager::instance();
    IDesign* fifo = open(makeDesign(QStringLiteral("fifo")));
    IDesign* uart = open(makeDesign(QStringLiteral("uart")));
    CoreGui::ObserverWidget list;
    QVERIFY(list.setObserverContext(manager->openDesignsObserver()));
    list.initialize();
    // The manager is given a widget that lives on this stack, so it is told to forget it at the
    // end of the test.
    manager->handleNewDesignListWidget(&list);
    QSignalSpy active(manager, &DesignManager::activeDesignChanged);

    // The list works with QObjects, so the selection is given and compared through objectBase()
    // and not as IDesign pointers.
    list.selectObjects({uart->objectBase()});
    QCOMPARE(manager->activeDesigns(), QList<IDesign*>{uart});
    QCOMPARE(active.last().at(0).value<IDesign*>(), uart);
    // Two selected designs make none the active one.
    list.selectObjects({fifo->objectBase(), uart->objectBase()});
    QCOMPARE(active.last().at(0).value<IDesign*>(), nullptr);
    // activeDesigns() still lists both selected designs; it is the signal that reports null when
    // there is no single one.
    QCOMPARE(manager->activeDesigns().size(), 2);
    // Activating by id selects the design in the list.
    QVERIFY(manager->setActiveDesign(QStringLiteral("ostrel.dsp.fifo.1.000")));
    QCOMPARE(active.last().at(0).value<IDesign*>(), fifo);
    QCOMPARE(list.selectedObjects(), QList<QObject*>{fifo->objectBase()});
    QCOMPARE(manager->activeDesigns(), QList<IDesign*>{fifo});
    // A design added while the list is shown is selected in it.
    IDesign* spi = open(makeDesign(QStringLiteral("spi")));
    // The new design replaces "fifo" as the selection instead of joining it, so it also becomes
    // the active one.
    QCOMPARE(list.selectedObjects(), QList<QObject*>{spi->objectBase()});
    QCOMPARE(active.last().at(0).value<IDesign*>(), spi);
    // Must come before the list goes out of scope.
    manager->handleNewDesignListWidget(nullptr);
}

void tst_OpenDesigns::closeOneDesign()
{
    DesignManager* manager = DesignManager::instance();
    FakeDesign* fifo = makeDesign(QStringLiteral("fifo"), true);
    QPointer<QObject> guard(fifo);
    open(fifo);
    // An unknown id returns false and closes nothing: "fifo" can still be closed below.
    QVERIFY(!manager->closeOpenDesign(QStringLiteral("ostrel.dsp.none.1.000")));
    TestSupport::LogRecorder log;
    QVERIFY(manager->closeOpenDesign(QStringLiteral("ostrel.dsp.fifo.1.000"), true));
    // The design can still be read here because closing does not delete it at once. It is gone
    // after processDeletions(), which the guard confirms.
    QVERIFY(fifo->markedForDeletion);
    QVERIFY(manager->openDesigns().isEmpty());
    // Not closed silently: the unsaved changes are named in the log.
    QVERIFY(log.typedMessages().contains(QStringLiteral("4: Closing design \"fifo\" with unsaved changes.")));
    processDeletions();
    QVERIFY(!guard);
}

void tst_OpenDesigns::closeAll_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("commandLine");
    QTest::addColumn<QString>("designs"); // name:state, states m modified, b busy, f save fails, l changed on load
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("stillOpen");
    QTest::addColumn<QStringList>("saved");
    QTest::addColumn<QStringList>("titles");

    // Kept as integers because the flags column is an int; closeAll() turns them back into flags.
    const int check = IDM::CheckModified;
    const int autosave = IDM::AutoSave;
    const int silent = IDM::Silent;
    const QString box = QStringLiteral("Cannot Close All Open Designs");
    const QString prompt = QStringLiteral("Save Open Designs?");
    // Stands for a row in which no answer is prepared.
    const int none = QMessageBox::NoButton;

    // Neither the unsaved "a" nor the busy "b" holds up the closing. The saved list is empty
    // because "a" is still modified afterwards.
    QTest::newRow("no checks: closed unsaved") << 0 << false << "a:m b:b" << none << true << QStringList()
                                               << QStringList() << QStringList();
    // Silent does not suppress the box for a busy design. The unsaved "a" stays open too, and is
    // not saved on the way.
    QTest::newRow("busy refuses, even silent") << (check | silent) << false << "a:m b:b" << none << false
                                               << QStringList{"a", "b"} << QStringList() << QStringList{box};
    QTest::newRow("prompt: save") << check << false << "a:m b:" << int(QMessageBox::Save) << true << QStringList()
                                  << QStringList{"a"} << QStringList{prompt};
    QTest::newRow("prompt: discard") << check << false << "a:m" << int(QMessageBox::Discard) << true << QStringList()
                                     << QStringList() << QStringList{prompt};
    QTest::newRow("prompt: cancel keeps all") << check << false << "a:m b:" << int(QMessageBox::Cancel) << false
                                              << QStringList{"a", "b"} << QStringList() << QStringList{prompt};
    // CheckModified alone is enough here: in this style the save needs neither AutoSave nor an
    // answer.
    QTest::newRow("command line saves without asking") << check << true << "a:m" << none << true << QStringList()
                                                       << QStringList{"a"} << QStringList();
    // Both designs are modified and both are closed, but only "b" is saved; the changes that
    // loading made to "a" are dropped.
    QTest::newRow("changed on load is not auto-saved") << (check | autosave) << false << "a:ml b:m" << none << true
                                                       << QStringList() << QStringList{"b"} << QStringList();
    // With Silent the failure affects "a" alone: "b" is saved and closed, the unmodified "c" is
    // closed, and the result is still false because "a" is left.
    QTest::newRow("failed save stays open, silent") << (check | autosave | silent) << false << "a:mf b:m c:" << none
                                                    << false << QStringList{"a"} << QStringList{"b"} << QStringList();
    // Without Silent one failure keeps the whole set open. "b" has been saved by then, so it stays
    // open without unsaved changes, and a box reports the failure.
    QTest::newRow("failed save keeps all open") << (check | autosave) << false << "a:mf b:m" << none << false
                                                << QStringList{"a", "b"} << QStringList{"b"} << QStringList{box};
    // Two boxes in this order: the question first, then the report that saving "a" failed.
    QTest::newRow("failed save after the prompt") << check << false << "a:mf b:m" << int(QMessageBox::Save) << false
                                                  << QStringList{"a", "b"} << QStringList{"b"}
                                                  << QStringList{prompt, box};
}

void tst_OpenDesigns::closeAll()
{
    QFETCH(int, flags);
    QFETCH(bool, commandLine);
    QFETCH(QString, designs);
    QFETCH(int, answer);
    QFETCH(bool, result);
    QFETCH(QStringList, stillOpen);
    QFETCH(QStringList, saved);
    QFETCH(QStringList, titles);

    DesignManager* manager = DesignManager::instance();
    QList<FakeDesign*> made;
    for (const QString& entry : designs.split(QLatin1Char(' '))) {
        // "a:mf" gives the name "a" and the state "mf"; "b:" gives an empty state, a design with
        // nothing special about it.
        const QString name = entry.section(QLatin1Char(':'), 0, 0);
        const QString state = entry.section(QLatin1Char(':'), 1);
        FakeDesign* design = state.contains(QLatin1Char('f')) ? new UnsavableDesign : new FakeDesign;
        design->vendor = QStringLiteral("ostrel");
        design->name = name;
        design->modified = state.contains(QLatin1Char('m'));
        design->busy = state.contains(QLatin1Char('b'));
        // The property marks the modification as made by loading and not by the user. It is set
        // before the design is opened.
        if (state.contains(QLatin1Char('l')))
            design->setProperty("Changed On Load", true);
        QVERIFY(open(design));
        made.append(design);
    }
    manager->setExecutionStyle(commandLine ? DesignManager::CommandLineExecution : DesignManager::GraphicalExecution);
    TestSupport::ScriptedAnswers answers;
    if (answer != QMessageBox::NoButton)
        answers.answerButton(QMessageBox::StandardButton(answer));

    QCOMPARE(manager->closeOpenDesigns(IDM::CloseOpenDesignsAction(flags)), result);
    QCOMPARE(manager->openDesignNames(), stillOpen);
    QStringList saved_names;
    // Closed designs are still readable here, because they are not deleted until cleanup() runs
    // the pending deletions.
    for (FakeDesign* design : std::as_const(made)) {
        // A design counts as saved if it began modified and no longer is. For "a:mf b:m" that
        // leaves "b", since the failed save keeps "a" modified. The search looks for "a:m", so "m"
        // has to be the first state letter in a row.
        const bool was_modified = designs.contains(design->name + QStringLiteral(":m"));
        if (was_modified && !design->modified)
            saved_names.append(design->name);
    }
    QCOMPARE(saved_names, saved);
    QCOMPARE(answers.askedTitles(), titles);
    // A design that could not be saved keeps the window open: the box says why.
    for (const TestSupport::ScriptedAnswers::Record& record : answers.records()) {
        // The title cannot single out this box, because the busy row expects the same one; the
        // start of the text does.
        if (record.question.text.startsWith(QLatin1String("The following open designs could not be closed")))
            QCOMPARE(record.question.informativeText, QStringLiteral("Disk full while saving a"));
    }
}

void tst_OpenDesigns::quittingWhileBusyKeepsTheOthersChanges()
{
    DesignManager* manager = DesignManager::instance();
    FakeDesign* busy = makeDesign(QStringLiteral("busy"), false, true);
    FakeDesign* edited = makeDesign(QStringLiteral("edited"), true);
    open(busy);
    open(edited);
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Save);
    // The busy design is reported first, but that must not end the matter: the user is still asked
    // about "edited", and Save clears its modified state.
    manager->finalize();
    QVERIFY(!edited->modified);
    QCOMPARE(answers.askedTitles(),
             (QStringList{QStringLiteral("Cannot Close All Open Designs"), QStringLiteral("Save Open Designs?")}));
    busy->busy = false;
}

void tst_OpenDesigns::realDesignThatCannotBeSavedStaysOpen()
{
    DesignManager* manager = DesignManager::instance();
    // A real design instead of a fake, so the attempt to save runs through the actual design
    // class.
    auto* design = new TervalonCore::Design;
    design->setDesignVendor(QStringLiteral("ostrel"));
    design->setDesignName(QStringLiteral("board"));
    QPointer<QObject> guard(design);
    QVERIFY(manager->addDesign(design, true));
    QCOMPARE(manager->design(design->designId(QStringLiteral("."))), design);
    design->setModificationState(true);

    // It has no working folder to be saved into: it is kept, not dropped.
    manager->setExecutionStyle(DesignManager::CommandLineExecution);
    // The command line style saves without asking, so this goes straight to a save, which fails;
    // the result is false.
    QVERIFY(!manager->closeOpenDesigns(IDM::CheckModified));
    QCOMPARE(manager->openDesigns(), QList<IDesign*>{design});

    // Closing by id does not depend on a save, so the same modified design can now be closed.
    QVERIFY(manager->closeOpenDesign(design->designId(QStringLiteral("."))));
    processDeletions();
    QVERIFY(!guard);
}

void tst_OpenDesigns::projectDecidesAndIsReportedTruthfully()
{
    DesignManager* manager = DesignManager::instance();
    ProjectManagement::ProjectManager* projects = ProjectManagement::ProjectManager::instance();
    QVERIFY(projects->newProject());
    open(makeDesign(QStringLiteral("fifo")));
    // An added design is a change of the project: saved, the project has none left.
    QVERIFY(projects->saveProject(m_session.filePath(QStringLiteral("decides.tvp"))));
    // With a project open, closing the designs also concerns the project. While it is busy the
    // call must fail and leave both the project and its design in place.
    projects->setActiveProjectBusy(true);
    QVERIFY(!manager->closeOpenDesigns(IDM::CheckModified | IDM::Silent));
    QVERIFY(projects->currentProject());
    QCOMPARE(manager->openDesigns().size(), 1);
    // Has to be cleared first, or the second attempt would be refused like the first.
    projects->setActiveProjectBusy(false);

    // Designs the project did not take with it are closed as well.
    QVERIFY(manager->closeOpenDesigns(IDM::CheckModified | IDM::Silent));
    QVERIFY(!projects->currentProject());
    QVERIFY(manager->openDesigns().isEmpty());
}

void tst_OpenDesigns::addFromFile()
{
    DesignManager* manager = DesignManager::instance();
    QPointer<FakeDesign> parsed;
    // The callback keeps a guarded pointer to the design it made, so the test can tell later
    // whether the manager kept or deleted it.
    m_parser.next = [&parsed]() {
        parsed = makeDesign(QStringLiteral("fifo"), false, false, QStringLiteral("/d/fifo.tvd.xml"));
        return parsed.data();
    };
    IDesign* added = manager->addDesignFromFile(QStringLiteral("/d/fifo.tvd.xml"), QString(),
                                                TervalonCore::AllDesignItems, IDesignParser::SilentParsing);
    QVERIFY(added);
    QCOMPARE(added, parsed.data());
    QCOMPARE(manager->openDesigns(), QList<IDesign*>{added});

    // The parser hands back the open design: it becomes the active one.
    m_parser.next = [added]() { return added; };
    // Attached after the first opening, so the signal checked below comes from opening the same
    // file again.
    QSignalSpy active(manager, &DesignManager::activeDesignChanged);
    QCOMPARE(manager->addDesignFromFile(QStringLiteral("/d/fifo.tvd.xml")), added);
    QCOMPARE(active.last().at(0).value<IDesign*>(), added);

    // Another file with the same design id: refused, reported, not kept.
    m_parser.next = [&parsed]() {
        parsed = makeDesign(QStringLiteral("fifo"));
        return parsed.data();
    };
    TestSupport::LogRecorder log;
    QVERIFY(!manager->addDesignFromFile(QStringLiteral("/d/copy.tvd.xml"), QString(), TervalonCore::AllDesignItems,
                                        IDesignParser::SilentParsing));
    // Already null without processDeletions(): the refused design is deleted before the call
    // returns.
    QVERIFY(!parsed);
    QVERIFY(log.typedMessages()
                .filter(QStringLiteral("Failed to add newly created design which was parsed from design "
                                       "from input file: /d/copy.tvd.xml"))
                .size()
            == 1);
    // The answer a script gets names the design that stands in the way.
    QCOMPARE(manager->lastParseError(),
             QStringLiteral("The design read from /d/copy.tvd.xml was not opened: A design with the exact same ID "
                            "(ostrel.dsp.fifo.1.000) of the design you are trying to add is currently open (its "
                            "design file: /d/fifo.tvd.xml). Please close it first and try again."));
    QCOMPARE(manager->openDesigns(), QList<IDesign*>{added});
}

void tst_OpenDesigns::droppedDesignFilesAreOpened()
{
    DesignManager* manager = DesignManager::instance();
    CoreGui::ObserverWidget list;
    QVERIFY(list.setObserverContext(manager->openDesignsObserver()));
    list.initialize();
    manager->handleNewDesignListWidget(&list);
    int made = 0;
    // The counter gives each design its own name and so its own id; with equal ids the second file
    // would be refused.
    m_parser.next = [&made]() { return makeDesign(QStringLiteral("dropped%1").arg(++made)); };
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/d/a.tvd.xml")), QUrl::fromLocalFile(QStringLiteral("/d/b.tvd.xml"))});

    // A move onto the list is not the manager's.
    QDropEvent move(QPointF(1, 1), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The filter returns false and nothing is parsed, so the event is left to the list itself.
    QVERIFY(!manager->eventFilter(&list, &move));
    QCOMPARE(made, 0);

    QDropEvent copy(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The filter claims the event by returning true, yet the parser has not been called when it
    // does.
    QVERIFY(manager->eventFilter(&list, &copy));
    // Opened once the drop has returned to the window system.
    QCOMPARE(made, 0);
    // Runs the event loop until both designs are open, in the order of the dropped files.
    QTRY_COMPARE(manager->openDesignNames(), (QStringList{QStringLiteral("dropped1"), QStringLiteral("dropped2")}));
    QCOMPARE(m_parser.lastOptions, 0x1382);
    manager->handleNewDesignListWidget(nullptr);
}

void tst_OpenDesigns::reload()
{
    DesignManager* manager = DesignManager::instance();
    const QString file = m_session.writeFile(QStringLiteral("fifo.tvd.xml"), "<design/>");
    const Core::FileLocker locker(QStringLiteral("tvd.xml.lck"));
    FakeDesign* original = makeDesign(QStringLiteral("fifo"), true);
    original->designFile = file;
    QPointer<QObject> original_guard(original);
    open(original);
    // Taken by this process, as the lock of an open design file would be, so the steps below can
    // tell whether a reload keeps or releases it.
    QVERIFY(locker.lockFile(file));
    QPointer<FakeDesign> reread;
    // Ready from the start, so a reload that went ahead despite Cancel or the busy state would
    // swap the design and fail the checks below.
    m_parser.next = [&reread, file]() {
        reread = makeDesign(QStringLiteral("fifo"));
        reread->designFile = file;
        return reread.data();
    };

    // Unsaved changes: only when the user agrees to drop them.
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::Cancel);
        manager->reloadDesignFromDesignFile(original);
        QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Reload Design")});
        QCOMPARE(manager->openDesigns(), QList<IDesign*>{original});
    }
    // Busy: refused.
    original->busy = true;
    manager->reloadDesignFromDesignFile(original);
    QCOMPARE(manager->openDesigns(), QList<IDesign*>{original});
    original->busy = false;
    // With neither state left, the following reloads have nothing to ask or to refuse.
    original->modified = false;

    // A failed read keeps the design open as it was, with its lock.
    m_parser.next = nullptr;
    manager->reloadDesignFromDesignFile(original);
    QCOMPARE(manager->openDesigns(), QList<IDesign*>{original});
    QVERIFY(locker.isFileLocked(file));
    processDeletions();
    // The pending deletions have just run, so a design that was wrongly marked during the failed
    // read would be gone by now.
    QVERIFY(original_guard);

    m_parser.next = [&reread, file]() {
        reread = makeDesign(QStringLiteral("fifo"));
        reread->designFile = file;
        return reread.data();
    };
    manager->reloadDesignFromDesignFile(original);
    QVERIFY(reread);
    // Both designs have the id ostrel.dsp.fifo.1.000, which may be open just once, so the new one
    // has to replace the original and not join it.
    QCOMPARE(manager->openDesigns(), QList<IDesign*>{reread.data()});
    QCOMPARE(m_parser.lastOptions, 0x1382);
    // A successful reload gives up the lock taken above, unlike the failed one.
    QVERIFY(!locker.isLockedByThisProcess(file));
    processDeletions();
    QVERIFY(!original_guard);
}

void tst_OpenDesigns::writingMarksTheDesignBusy()
{
    // This design is never added to the manager, so the busy mark does not depend on it being
    // open.
    FakeDesign design;
    QVERIFY(!DesignManager::instance()->parseDesignToFile(&design, QStringLiteral("/d/out.tvd.xml")));
    QCOMPARE(m_parser.busyWhileWriting, QStringLiteral("Saving Design"));
    // The parser reported failure, and the busy mark is removed all the same; otherwise the design
    // would go on counting as busy.
    QVERIFY(!design.isBusy());
}

// The moc output is included below because classes with Q_OBJECT are declared in this source file
// and not in a header.
TRV_TEST_MAIN(tst_OpenDesigns)
#include "tst_opendesigns.moc"
