#include <designs/design.h>
#include <designs/designconstructor.h>
#include <interfaces/designcloneconfiguration.h>
#include <interfaces/idesignmanager.h>
#include <manager/designmanager.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/task.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/longoperationdialog.h>
#include <testsupport/designfixture.h>
#include <testsupport/eventloopturns.h>
#include <testsupport/shownlongoperations.h>
#include <testsupport/testsupport.h>

#include <QApplication>
#include <QPushButton>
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
// user asks.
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

private:
    // The files of the fixture, below <folder>/src in a few sub-folders.
    QStringList writeFiles();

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

TRV_TEST_MAIN(tst_DesignLongWork)
#include "tst_designlongwork.moc"
