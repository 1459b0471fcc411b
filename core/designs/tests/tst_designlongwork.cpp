#include <designs/design.h>
#include <designs/designconstructor.h>
#include <interfaces/designcloneconfiguration.h>
#include <interfaces/idesignmanager.h>
#include <manager/designmanager.h>
#include <views/designitemswidget.h>
#include <views/designwidget.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/programend.h>
#include <corvexacore/questions.h>
#include <corvexacore/task.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/longoperationdialog.h>
#include <corvexagui/observerwidget.h>
#include <testsupport/designfixture.h>
#include <testsupport/drops.h>
#include <testsupport/eventloopturns.h>
#include <testsupport/shownlongoperations.h>
#include <testsupport/slowdown.h>
#include <testsupport/testsupport.h>

#include <QApplication>
#include <QDirIterator>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using Interfaces::IDesign;

namespace {
const char kLongWorkStructure[] = "longwork.structure";
const int kLongWorkFiles = 300;
} // namespace

// The long loops of designs keep the window alive: a batch of files added, a
// design's save and read, a clone and a design made from a folder let the
// event loop turn at their steps, with their window shown, while timers wait
// for their end; the search of a design made from a folder stops when the
// user asks, and the program's end gives the design up. Nothing the user or
// a script does meanwhile ends the design under the work: drops are refused,
// and a question the work asks holds the rest back as the work does.
class tst_DesignLongWork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void turnsTheEventLoop_data();
    void turnsTheEventLoop();
    void stoppedSearchAddsWhatItFound();
    void dropsDuringTheWorkAreRefused_data();
    void dropsDuringTheWorkAreRefused();
    void questionOfTheWorkHoldsTheRest();
    void reloadWaitsForTheWork();
    void endDuringTheSearchGivesTheDesignUp(); // requests the program's end: stays last

private:
    // The files of the fixture, below <folder>/src in a few sub-folders.
    QStringList writeFiles();
    // A design of the fixture's files, saved and open in the design manager.
    Design* openSavedDesign(const QString& name);

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_folder;
    std::unique_ptr<TestSupport::ShownLongOperations> m_shown;
};

void tst_DesignLongWork::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(DesignManager::instance());
    QVERIFY(TestSupport::registerStructure(QLatin1String(kLongWorkStructure)));
    QVERIFY(TestSupport::loadDesignParsers());
}

void tst_DesignLongWork::init()
{
    m_folder = std::make_unique<TestSupport::TemporaryFolder>();
    m_shown = std::make_unique<TestSupport::ShownLongOperations>();
}

void tst_DesignLongWork::cleanup()
{
    m_shown.reset();
    DesignManager* manager = DesignManager::instance();
    for (const QString& id : manager->openDesignIds())
        manager->closeOpenDesign(id);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_folder.reset();
}

QStringList tst_DesignLongWork::writeFiles()
{
    QStringList paths;
    for (int i = 0; i < kLongWorkFiles; ++i)
        paths << m_folder->writeFile(QStringLiteral("src/d%1/f%2.txt").arg(i % 7).arg(i), "x");
    return paths;
}

Design* tst_DesignLongWork::openSavedDesign(const QString& name)
{
    std::unique_ptr<Design> design = TestSupport::openDesign(name, QLatin1String(kLongWorkStructure),
                                                             m_folder->filePath(QStringLiteral("work_") + name));
    if (!design || design->addDesignFiles(writeFiles(), nullptr, false, true, false).size() != kLongWorkFiles)
        return nullptr;
    QString error;
    if (!design->saveDesign(&error) || !DesignManager::instance()->addDesign(design.get(), true, &error)) {
        qWarning("%s", qPrintable(error));
        return nullptr;
    }
    return design.release();
}

void tst_DesignLongWork::turnsTheEventLoop_data()
{
    QTest::addColumn<QString>("work");
    QTest::newRow("adding files in a batch") << "add";
    QTest::newRow("saving") << "save";
    QTest::newRow("reading") << "read";
    QTest::newRow("cloning") << "clone";
    QTest::newRow("making a design from a folder") << "from folder";
}

void tst_DesignLongWork::turnsTheEventLoop()
{
    QFETCH(QString, work);
    const QStringList paths = writeFiles();
    std::unique_ptr<Design> design = TestSupport::openDesign(QStringLiteral("Long"), QLatin1String(kLongWorkStructure),
                                                             m_folder->filePath("work"));
    QVERIFY(design);
    if (work != QLatin1String("add"))
        QCOMPARE(design->addDesignFiles(paths, nullptr, false, true, false).size(), kLongWorkFiles);

    std::function<int()> run; // the number of files the work ended with
    std::unique_ptr<Design> clone;
    std::unique_ptr<QObject> made;
    QString file;
    if (work == QLatin1String("add")) {
        run = [&] { return int(design->addDesignFiles(paths, nullptr, false, true, false).size()); };
    } else if (work == QLatin1String("save")) {
        run = [&] {
            QString error;
            return design->saveDesign(&error) ? design->designFileCount() : -1;
        };
    } else if (work == QLatin1String("read")) {
        QString error;
        QVERIFY2(design->saveDesign(&error), qPrintable(error));
        // A copy: the design holds its own file.
        file = m_folder->filePath("read/Long.tvd.xml");
        QVERIFY(QDir().mkpath(QFileInfo(file).path()) && QFile::copy(design->designFilePath(), file));
        run = [&] {
            IDesign* read = DesignManager::instance()->parseDesignFromFile(file);
            if (!read)
                return -1;
            made.reset(read->objectBase());
            return int(read->designFiles(QString(), false, true).size());
        };
    } else if (work == QLatin1String("clone")) {
        clone = TestSupport::openDesign(QStringLiteral("Copy"), QLatin1String(kLongWorkStructure),
                                        m_folder->filePath("copy"));
        QVERIFY(clone);
        run = [&] {
            return clone->clone(design.get(), DesignCloneConfiguration(), false) ? clone->designFileCount() : -1;
        };
    } else {
        run = [&] {
            DesignConstructor constructor;
            DesignIdParameters parameters(QStringLiteral("Custom Design"), QLatin1String(kLongWorkStructure));
            parameters.name = QStringLiteral("FromFolder");
            IDesign* from_folder = constructor.createDesignFromFolder(m_folder->filePath("src"), parameters, true);
            if (!from_folder)
                return -1;
            made.reset(from_folder->objectBase());
            return int(from_folder->designFiles(QString(), false, true).size());
        };
    }

    TestSupport::EventLoopTurns turns;
    bool shown = false;
    turns.onTurn = [&shown](int) {
        shown = shown || qobject_cast<CoreGui::LongOperationDialog*>(QApplication::activeModalWidget());
    };
    turns.start();
    const int files = run();
    turns.stop();
    QCOMPARE(files, kLongWorkFiles);
    QVERIFY2(turns.turns() > 0, "the event loop never turned");
    QVERIFY(shown);
    // Timers wait for the work's end, and so does the user's input.
    QCOMPARE(turns.timeouts(), 0);
    QVERIFY(!QApplication::activeModalWidget());
}

// Stop during the search below a large folder: the design made from it holds
// the files found until then, and the log says that the search was stopped.
void tst_DesignLongWork::stoppedSearchAddsWhatItFound()
{
    writeFiles();
    DesignConstructor constructor;
    DesignIdParameters parameters(QStringLiteral("Custom Design"), QLatin1String(kLongWorkStructure));
    parameters.name = QStringLiteral("Stopped");
    TestSupport::EventLoopTurns turns;
    turns.onTurn = [](int turn) {
        auto* window = qobject_cast<CoreGui::LongOperationDialog*>(QApplication::activeModalWidget());
        if (window && turn == 40)
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btnStop")), Qt::LeftButton);
    };
    turns.start();
    IDesign* made = constructor.createDesignFromFolder(m_folder->filePath("src"), parameters, true);
    turns.stop();
    QVERIFY(made);
    const std::unique_ptr<QObject> owner(made->objectBase());
    const int files = int(made->designFiles(QString(), false, true).size());
    QVERIFY2(files > 0 && files < kLongWorkFiles, qPrintable(QString::number(files)));
    auto* finder = constructor.findChild<Core::FileUtils*>();
    QVERIFY(finder);
    QCOMPARE(finder->searchTask()->state(), Core::Interfaces::ITask::TaskStopped);
    const QString said = QStringLiteral("The search under %1 was stopped by the user: only the %2 file(s) found until "
                                        "then are added.")
                             .arg(m_folder->filePath("src"))
                             .arg(files);
    const QString logged =
        qobject_cast<Core::Task*>(constructor.findTask(QStringLiteral("Create Design From Folder"))->objectBase())
            ->logText();
    QVERIFY2(logged.contains(said), qPrintable(logged));
}

namespace {

// Puts the question of the given title to the user as the workbench does, in
// its message box, and answers it with a click on the button once the box has
// been up for a while; every other question takes its default. Notes which
// questions were asked while the box was up, and how often another window's
// timer fired meanwhile.
class QuestionShown : public Core::IQuestionScript
{
public:
    QuestionShown(const QString& title, QMessageBox::StandardButton button)
        : m_title(title)
        , m_button(button)
        , m_previous(Core::Questions::script())
    {
        Core::Questions::setScript(this);
    }
    ~QuestionShown() override { Core::Questions::setScript(m_previous); }

    bool shown = false;
    int otherTimeouts = -1;
    QStringList askedMeanwhile;

    bool answer(const Core::Question& question, Core::Answer* answer) override
    {
        if (question.title != m_title || m_showing)
            return false;
        m_showing = true;
        TestSupport::EventLoopTurns turns;
        QElapsedTimer up;
        turns.onTurn = [&](int) {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            if (!up.isValid())
                up.start();
            // Long enough for what waits to have had its chance.
            if (up.elapsed() < 100 * TestSupport::slowdown())
                return;
            shown = true;
            otherTimeouts = turns.timeouts();
            QTest::mouseClick(box->button(m_button), Qt::LeftButton);
        };
        turns.start();
        *answer = Core::Questions::showMessageBox(question);
        turns.stop();
        m_showing = false;
        return true;
    }
    void record(const Core::Question& question, const Core::Answer&, Source) override
    {
        if (m_showing)
            askedMeanwhile << question.title;
    }

private:
    const QString m_title;
    const QMessageBox::StandardButton m_button;
    Core::IQuestionScript* m_previous;
    bool m_showing = false;
};

} // namespace

// A drop while the work runs is refused, as other input waits: a file
// dropped on the design's file list during its save opens no menu and adds
// nothing that the save would then mark as saved, and a design file dropped
// on the open designs opens nothing meanwhile. In the work's first moments,
// before its window shows.
void tst_DesignLongWork::dropsDuringTheWorkAreRefused_data()
{
    QTest::addColumn<bool>("ontoOpenDesigns");
    QTest::newRow("onto the design's files") << false;
    QTest::newRow("onto the open designs") << true;
}

void tst_DesignLongWork::dropsDuringTheWorkAreRefused()
{
    QFETCH(bool, ontoOpenDesigns);
    Core::LongOperation::setWindowDelay(3600 * 1000);
    DesignManager* manager = DesignManager::instance();
    Design* design = openSavedDesign(QStringLiteral("Long"));
    QVERIFY(design);
    DesignWidget view;
    view.initialize();
    view.setDesignWidgetName(QStringLiteral("MainDesignWidget"));
    view.setDesign(design);
    CoreGui::ObserverWidget list;
    QVERIFY(list.setObserverContext(manager->openDesignsObserver()));
    list.initialize();
    manager->handleNewDesignListWidget(&list);
    QWidget* onto = ontoOpenDesigns ? static_cast<QWidget*>(&list) : view.designItemsWidget();
    onto->window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(onto->window()));
    const QString dropped = ontoOpenDesigns ? m_folder->writeFile(QStringLiteral("other/Other.tvd.xml"), "<design/>")
                                            : m_folder->writeFile(QStringLiteral("other/dropped.txt"), "x");
    design->setModificationState(true);
    // A menu that the drop opens is closed again, and noted.
    bool menu_shown = false;
    QTimer closer;
    closer.setInterval(5);
    connect(&closer, &QTimer::timeout, this, [&menu_shown] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            menu_shown = true;
            popup->close();
        }
    });
    closer.start();
    TestSupport::EventLoopTurns turns;
    int taken = -1;
    turns.onTurn = [&](int) {
        // In the middle of the list: whether any step of the drop was taken.
        if (taken < 0)
            taken = TestSupport::dropFiles(onto, QPoint(onto->width() / 2, onto->height() / 2), {dropped}).anyTaken();
    };
    turns.start();
    QString error;
    QVERIFY2(design->saveDesign(&error), qPrintable(error));
    turns.stop();
    QCOMPARE(taken, 0);
    QVERIFY(!menu_shown);
    QVERIFY(!design->isModified());
    QCOMPARE(design->designFileCount(), kLongWorkFiles);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(manager->openDesignNames(), QStringList{QStringLiteral("Long")});
    manager->handleNewDesignListWidget(nullptr);
}

// What the work holds stays held while it asks the user a question: while
// "Design File Changed On Disk" waits for its answer during a save, a script's
// timer that would close the design ("after 1 {designs close Long}") and the
// notice that another program changed the design file wait for the save's
// end, and only the question's box takes input and timers. Once the save is
// done, the script's timer fires at once.
void tst_DesignLongWork::questionOfTheWorkHoldsTheRest()
{
    DesignManager* manager = DesignManager::instance();
    Design* design = openSavedDesign(QStringLiteral("Long"));
    QVERIFY(design);
    const QPointer<Design> guard(design);
    const QString id = design->designId();
    design->setDesignFileChangeMonitoringEnabled(true);
    QFile changed(design->designFilePath());
    QVERIFY(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(changed.write("<changed by another program/>") > 0);
    changed.close();
    design->setModificationState(true);
    bool script_ran = false;
    QTimer script;
    script.setSingleShot(true);
    connect(&script, &QTimer::timeout, this, [&] {
        script_ran = true;
        manager->closeOpenDesign(id);
    });
    QuestionShown asked(QStringLiteral("Design File Changed On Disk"), QMessageBox::Save);
    script.start(1);
    QString error;
    const bool saved = design->saveDesign(&error);
    QVERIFY(asked.shown);
    QVERIFY2(saved, qPrintable(error));
    QVERIFY(guard);
    QVERIFY(!script_ran);
    QCOMPARE(asked.askedMeanwhile, QStringList());
    QCOMPARE(asked.otherTimeouts, 0);
    QCOMPARE(manager->openDesignNames(), QStringList{QStringLiteral("Long")});
    QTRY_VERIFY(script_ran);
    QVERIFY(!manager->openDesignIds().contains(id));
}

// A reload the user asked for ("Design File Modified", Yes) that is still
// queued when a save begins (an automatic one) waits until the save is done:
// the save keeps its design, and the reload then reads the file.
void tst_DesignLongWork::reloadWaitsForTheWork()
{
    DesignManager* manager = DesignManager::instance();
    Design* design = openSavedDesign(QStringLiteral("Long"));
    QVERIFY(design);
    const QPointer<Design> original(design);
    design->setDesignFileChangeMonitoringEnabled(true);
    class Answers : public Core::IQuestionScript
    {
    public:
        std::function<void()> onReloadAnswered;
        Core::IQuestionScript* previous = Core::Questions::script();
        Answers() { Core::Questions::setScript(this); }
        ~Answers() override { Core::Questions::setScript(previous); }
        bool answer(const Core::Question& question, Core::Answer* answer) override
        {
            if (question.title == QLatin1String("Design File Modified")) {
                answer->button = QMessageBox::Yes;
                onReloadAnswered();
                return true;
            }
            if (question.title == QLatin1String("Design File Changed On Disk")) {
                answer->button = QMessageBox::Save;
                return true;
            }
            return false;
        }
        void record(const Core::Question&, const Core::Answer&, Source) override {}
    } answers;
    bool saved = false;
    bool kept_during_save = false;
    // The save is queued before the reload that the answer queues.
    answers.onReloadAnswered = [&] {
        QMetaObject::invokeMethod(
            this,
            [&] {
                QString error;
                saved = design->saveDesign(&error);
                kept_during_save = original && manager->openDesigns().contains(design);
            },
            Qt::QueuedConnection);
    };
    // Another program writes the design file anew.
    QFile file(design->designFilePath());
    QVERIFY(file.open(QIODevice::Append));
    QVERIFY(file.write("\n") == 1);
    file.close();
    QTRY_VERIFY(saved);
    QVERIFY(kept_during_save);
    QTRY_VERIFY(!original);
    QCOMPARE(manager->openDesignNames(), QStringList{QStringLiteral("Long")});
    QCOMPARE(qobject_cast<Design*>(manager->openDesigns().first()->objectBase())->designFileCount(), kLongWorkFiles);
}

// The program's end during the search of a design made from a folder gives
// the design up: a design of part of the folder is neither saved nor listed
// among the open designs or the repositories' items, and the log says why,
// once.
void tst_DesignLongWork::endDuringTheSearchGivesTheDesignUp()
{
    writeFiles();
    DesignConstructor constructor;
    DesignIdParameters parameters(QStringLiteral("Custom Design"), QLatin1String(kLongWorkStructure));
    parameters.name = QStringLiteral("Ending");
    TestSupport::EventLoopTurns turns;
    turns.onTurn = [](int turn) {
        if (turn == 40 && QApplication::activeModalWidget())
            Core::ProgramEnd::request();
    };
    const auto options = DesignConstructor::ParserOptions(Interfaces::IDesignParser::DefaultOpenOptions
                                                          | Interfaces::IDesignParser::SilentParsing);
    const QString source = m_folder->filePath("src");
    QString error;
    turns.start();
    IDesign* made = constructor.createDesignFromFolder(source, parameters, true, QString(), QString(), &error,
                                                       options, nullptr, nullptr, true);
    turns.stop();
    QVERIFY(Core::ProgramEnd::isRequested());
    // What the workbench's wizard does with a design it was handed.
    if (made)
        constructor.validateAndAddConstructedDesign(made, nullptr, error, options);
    QVERIFY(!made);
    const QString given_up = Core::ProgramEnd::givenUpText(
        QStringLiteral("The creation of design \"Ending\" from the folder %1").arg(source));
    QCOMPARE(error, given_up);
    QVERIFY(!DesignManager::instance()->openDesignNames().contains(QStringLiteral("Ending")));
    QDirIterator saved(m_folder->path(), {QStringLiteral("*.tvd.xml")}, QDir::Files, QDirIterator::Subdirectories);
    QVERIFY2(!saved.hasNext(), qPrintable(saved.hasNext() ? saved.next() : QString()));
    const QString logged =
        qobject_cast<Core::Task*>(constructor.findTask(QStringLiteral("Create Design From Folder"))->objectBase())
            ->logText();
    QCOMPARE(logged.count(given_up), 1);
    QVERIFY2(!logged.contains(QStringLiteral("only the")), qPrintable(logged));
}

TRV_TEST_MAIN(tst_DesignLongWork)
#include "tst_designlongwork.moc"
