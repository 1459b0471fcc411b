// Emptying a folder first, as every "Empty Directory First" road does it: a
// design that this program or a real trvtclsh holds stops it with nothing
// deleted, and design files that nobody holds are named before they go.
#include "../../../app/trvtclsh/tests/shellrun.h"

#include <emptying/folderemptying.h>
#include <manager/designmanager.h>

#include <corvexacore/filelocker.h>
#include <corvexacore/questions.h>
#include <corvexagui/corvexaapplication.h>
#include <testsupport/fakedesign.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/scriptedanswers.h>

#include <QtTest>

#include <functional>
#include <memory>
#include <utility>
#include <testsupport/testmain.h>

using TervalonCore::FolderEmptying;

using TestSupport::treeListing;

namespace {

// Answers from the queue, as a user does who first lets something happen
// while the question is up.
class AnswersAfter : public TestSupport::ScriptedAnswers
{
public:
    std::function<void()> meanwhile;

    bool answer(const Core::Question& question, Core::Answer* answer) override
    {
        if (meanwhile)
            std::exchange(meanwhile, nullptr)();
        return ScriptedAnswers::answer(question, answer);
    }
};

} // namespace

class tst_FolderEmptying : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void heldDesignStopsIt_data();
    void heldDesignStopsIt();
    void designFilesAreNamedBeforeTheyGo_data();
    void designFilesAreNamedBeforeTheyGo();

private:
    // A folder with a design file Gamma.tvd.xml, an edited source and a note.
    QString userFolder(const QString& relative);
    TestSupport::FakeDesign* openFake(const QString& name, const QString& design_file, const QString& working_folder);

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    QList<TestSupport::FakeDesign*> m_open;
    QStringList m_ownLocks;
};

void tst_FolderEmptying::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(TervalonCore::DesignManager::instance());
}

void tst_FolderEmptying::init()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    Core::Questions::setExecutionStyle(Core::Questions::GraphicalExecution);
}

void tst_FolderEmptying::cleanup()
{
    for (TestSupport::FakeDesign* design : std::as_const(m_open)) {
        TervalonCore::DesignManager::instance()->closeOpenDesign(design->designId(), false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    m_open.clear();
    const Core::FileLocker locker(QStringLiteral("tvd.xml.lck"));
    for (const QString& file : std::as_const(m_ownLocks))
        locker.unlockFile(file);
    m_ownLocks.clear();
    m_files.reset();
    Core::Questions::setExecutionStyle(Core::Questions::GraphicalExecution);
}

QString tst_FolderEmptying::userFolder(const QString& relative)
{
    m_files->writeFile(relative + QStringLiteral("/Gamma.tvd.xml"), "<design name=\"Gamma\"/>\n");
    m_files->writeFile(relative + QStringLiteral("/src/top.vhd"), "entity top is -- edited\nend;\n");
    m_files->writeFile(relative + QStringLiteral("/notes.txt"), "the user's own notes\n");
    return m_files->filePath(relative);
}

TestSupport::FakeDesign* tst_FolderEmptying::openFake(const QString& name, const QString& design_file,
                                                     const QString& working_folder)
{
    auto* design = new TestSupport::FakeDesign;
    design->name = name;
    design->vendor = QStringLiteral("acme");
    design->designFile = design_file;
    design->workingFolder_ = working_folder;
    if (!TervalonCore::DesignManager::instance()->addDesign(design, true)) {
        delete design;
        return nullptr;
    }
    m_open << design;
    return design;
}

void tst_FolderEmptying::heldDesignStopsIt_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<bool>("commandLine");
    QTest::addColumn<QString>("said");
    QTest::newRow("open in a trvtclsh") << "shell" << false << "which another program holds (Locked by user: ";
    QTest::newRow("open in a trvtclsh, command line") << "shell" << true << "Gamma.tvd.xml is the design file";
    QTest::newRow("opened in a trvtclsh while the user is asked, then yes")
        << "shell meanwhile" << false << "which another program holds (Locked by user: ";
    QTest::newRow("open in this program") << "open" << false << "\"Gamma\", which is open in this program";
    QTest::newRow("open in this program, in a sub folder")
        << "open below" << false << "boards/Gamma.tvd.xml is the design file of the design \"Gamma\"";
    QTest::newRow("open in this program, never saved")
        << "never saved" << false << "boards/Delta is the working folder of the design \"Delta\"";
    QTest::newRow("locked by this program, not open") << "own lock" << true << "\"Gamma\", which this program holds";
    QTest::newRow("name taken by another design of this program")
        << "reserved" << false << "Zeta.tvd.xml is the design file of the design \"Zeta\", which this program holds";
}

// Nothing in the folder is deleted, however the request came; the refusal
// names the design and its holder, shown to the user where one can be asked.
void tst_FolderEmptying::heldDesignStopsIt()
{
    QFETCH(QString, holder);
    QFETCH(bool, commandLine);
    QFETCH(QString, said);
    TestSupport::TemporaryFolder shell_session;
    ShellRun::Session shell;
    QString shell_pid;
    QString folder;
    TestSupport::FakeDesign requester;
    requester.name = QStringLiteral("Delta");
    const Core::FileLocker locker(QStringLiteral("tvd.xml.lck"));
    const bool by_shell = holder.startsWith(QLatin1String("shell"));
    const bool meanwhile = holder == QLatin1String("shell meanwhile");
    if (by_shell) {
        QVERIFY(shell.start({QStringLiteral("-session_path"), shell_session.path()}));
        shell.command("designs new Gamma");
        QVERIFY(shell.command("design save").startsWith(QLatin1String("Successfully saved")));
        folder = shell.command("design get wfp");
        shell_pid = shell.command("pid");
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Gamma.tvd.xml.lck")));
        QFile note(folder + QStringLiteral("/notes.txt"));
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.write("the user's own notes\n");
        // Nobody holds Gamma until the question is up.
        if (meanwhile)
            QVERIFY(shell.command("design close").startsWith(QLatin1String("Successfully")));
    } else {
        folder = userFolder(QStringLiteral("target"));
    }
    if (holder == QLatin1String("open")) {
        QVERIFY(openFake(QStringLiteral("Gamma"), folder + QStringLiteral("/Gamma.tvd.xml"), folder));
    } else if (holder == QLatin1String("open below")) {
        userFolder(QStringLiteral("target/boards"));
        QVERIFY(openFake(QStringLiteral("Gamma"), folder + QStringLiteral("/boards/Gamma.tvd.xml"),
                         folder + QStringLiteral("/boards")));
    } else if (holder == QLatin1String("never saved")) {
        m_files->writeFile(QStringLiteral("target/boards/Delta/src/new.vhd"), "entity new is end;\n");
        QVERIFY(openFake(QStringLiteral("Delta"), QString(), folder + QStringLiteral("/boards/Delta")));
    } else if (holder == QLatin1String("own lock")) {
        QVERIFY(locker.lockFile(folder + QStringLiteral("/Gamma.tvd.xml")));
        m_ownLocks << folder + QStringLiteral("/Gamma.tvd.xml");
    } else if (holder == QLatin1String("reserved")) {
        // Only the lock of a name that a design of this program took, and
        // not the name of the design the folder is emptied for.
        QVERIFY(locker.lockFile(folder + QStringLiteral("/Zeta.tvd.xml")));
        m_ownLocks << folder + QStringLiteral("/Zeta.tvd.xml");
    }
    QStringList before = treeListing(folder);
    if (commandLine)
        Core::Questions::setExecutionStyle(Core::Questions::CommandLineExecution);

    AnswersAfter answers;
    if (meanwhile) {
        answers.answerButton(QMessageBox::Yes);
        answers.meanwhile = [&] {
            const QString added
                = shell.command("designs add " + ShellRun::tclWord(folder + QStringLiteral("/Gamma.tvd.xml")));
            QVERIFY2(added.startsWith(QLatin1String("Successfully parsed design")), qPrintable(added));
            before = treeListing(folder);
        };
    }
    TestSupport::LogRecorder errors(Logging::Logger::Error);
    FolderEmptying::Request request;
    request.folder = folder;
    request.mayAsk = !commandLine;
    request.requester = &requester;
    QString reason;
    QVERIFY(!FolderEmptying::emptyFirst(request, &reason));

    QCOMPARE(treeListing(folder), before);
    QVERIFY2(reason.contains(said), qPrintable(reason));
    QVERIFY2(reason.contains(QDir::toNativeSeparators(folder)), qPrintable(reason));
    QCOMPARE(errors.messages(), QStringList{reason});
    if (commandLine) {
        QCOMPARE(answers.records().size(), 0);
    } else {
        QStringList asked{QStringLiteral("Folder Not Emptied")};
        if (meanwhile)
            asked.prepend(QStringLiteral("Delete Design Files?"));
        QCOMPARE(answers.askedTitles(), asked);
        QCOMPARE(answers.records().last().question.text, reason);
    }
    if (by_shell) {
        QVERIFY2(reason.contains(QStringLiteral("Process id: ") + shell_pid), qPrintable(reason));
        // The holder saves where it always did.
        QVERIFY(shell.command("design save").startsWith(QLatin1String("Successfully saved")));
        shell.endInput();
        QCOMPARE(shell.finish(), 0);
    }
}

void tst_FolderEmptying::designFilesAreNamedBeforeTheyGo_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("commandLine");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("emptied");
    QTest::addColumn<QStringList>("named");
    const QStringList both{QStringLiteral("target/Gamma.tvd.xml"), QStringLiteral("target/old/Beta.tvd.xml")};
    QTest::newRow("asked, emptied") << "designs" << false << int(QMessageBox::Yes) << true << both;
    QTest::newRow("asked, kept") << "designs" << false << int(QMessageBox::No) << false << both;
    QTest::newRow("no answer, kept") << "designs" << false << int(QMessageBox::NoButton) << false << both;
    QTest::newRow("command line, logged") << "designs" << true << int(QMessageBox::NoButton) << true << both;
    QTest::newRow("shown when chosen, not asked again")
        << "shown" << false << int(QMessageBox::NoButton) << true << QStringList();
    QTest::newRow("no design files") << "plain" << false << int(QMessageBox::NoButton) << true << QStringList();
    QTest::newRow("the requester's own name, taken here") << "own name" << false << int(QMessageBox::NoButton)
                                                          << true << QStringList();
    QTest::newRow("a link to a held design") << "link" << false << int(QMessageBox::NoButton) << true
                                             << QStringList();
}

// Design files that nobody holds go only after the user saw their names, or
// with a log line that names them where nobody can be asked; a folder
// without any is emptied without a word. A link goes as a link.
void tst_FolderEmptying::designFilesAreNamedBeforeTheyGo()
{
    QFETCH(QString, kind);
    QFETCH(bool, commandLine);
    QFETCH(int, answer);
    QFETCH(bool, emptied);
    QFETCH(QStringList, named);
    const QString folder = m_files->filePath(QStringLiteral("target"));
    FolderEmptying::Request request;
    request.folder = folder;
    request.mayAsk = !commandLine;
    TestSupport::FakeDesign requester;
    requester.name = QStringLiteral("Delta");
    request.requester = &requester;
    const QString outside = m_files->writeFile(QStringLiteral("elsewhere/Held.tvd.xml"), "<design/>\n");
    if (kind == QLatin1String("designs") || kind == QLatin1String("shown")) {
        userFolder(QStringLiteral("target"));
        m_files->writeFile(QStringLiteral("target/old/Beta.tvd.xml"), "<design name=\"Beta\"/>\n");
        if (kind == QLatin1String("shown"))
            request.shownToUser = {folder + QStringLiteral("/Gamma.tvd.xml"),
                                   folder + QStringLiteral("/old/Beta.tvd.xml")};
    } else {
        m_files->writeFile(QStringLiteral("target/notes.txt"), "the user's own notes\n");
    }
    if (kind == QLatin1String("own name")) {
        QVERIFY(Core::FileLocker(QStringLiteral("tvd.xml.lck")).lockFile(folder + QStringLiteral("/Delta.tvd.xml")));
        m_ownLocks << folder + QStringLiteral("/Delta.tvd.xml");
    } else if (kind == QLatin1String("link")) {
        QVERIFY(openFake(QStringLiteral("Held"), outside, QFileInfo(outside).absolutePath()));
        QVERIFY(QFile::link(outside, folder + QStringLiteral("/Held.tvd.xml")));
    }
    const QStringList before = treeListing(folder);
    if (commandLine)
        Core::Questions::setExecutionStyle(Core::Questions::CommandLineExecution);

    TestSupport::ScriptedAnswers answers;
    if (answer != QMessageBox::NoButton)
        answers.answerButton(QMessageBox::StandardButton(answer));
    TestSupport::LogRecorder log;
    QCOMPARE(FolderEmptying::emptyFirst(request), emptied);
    QCOMPARE(QFileInfo::exists(folder), !emptied);
    if (!emptied)
        QCOMPARE(treeListing(folder), before);
    QCOMPARE(TestSupport::readFile(outside), QByteArray("<design/>\n"));
    const bool asked = !commandLine && !named.isEmpty();
    QCOMPARE(answers.askedTitles(), asked ? QStringList{QStringLiteral("Delete Design Files?")} : QStringList());
    const QStringList going = log.messages().filter(QStringLiteral("deletes the design files"));
    QCOMPARE(going.size(), emptied && (kind == QLatin1String("designs") || kind == QLatin1String("shown")) ? 1 : 0);
    for (const QString& file : std::as_const(named)) {
        const QString path = QDir::toNativeSeparators(m_files->filePath(file));
        if (asked)
            QVERIFY2(answers.records().first().question.text.contains(path),
                     qPrintable(answers.records().first().question.text));
        if (emptied)
            QVERIFY2(going.value(0).contains(path), qPrintable(going.value(0)));
    }
    if (asked && !emptied)
        QVERIFY2(log.contains(QStringLiteral("the design files in it were kept")), qPrintable(log.messages().join('\n')));
}

TRV_TEST_MAIN(tst_FolderEmptying)
#include "tst_folderemptying.moc"
