// Emptying a folder first, as every "Empty Directory First" road does it: a
// design that this program or a real trvtclsh holds stops it with nothing
// deleted, and nothing else goes before the user has seen what goes.
#include "../../../app/trvtclsh/tests/shellrun.h"

#include <emptying/folderemptying.h>
#include <manager/designmanager.h>

#include <corvexacore/filelocker.h>
#include <corvexacore/questions.h>
#include <corvexagui/corvexaapplication.h>
#include <testsupport/fakedesign.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/scriptedanswers.h>

#include <QScopeGuard>
#include <QtTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // Run once, while the first question is up, and empty from then on; a test that sets nothing
    // gets plain scripted answers.
    std::function<void()> meanwhile;

    // The hook runs before the queued answer is given. In emptyFirst() that falls between the
    // first survey, which the question was built from, and the second one, made after a Yes, so a
    // change made here is seen only by the second.
    bool answer(const Core::Question& question, Core::Answer* answer) override
    {
        // The function is moved out before it is called, so the box that follows, such as "Folder
        // Not Emptied", does not run it again.
        if (meanwhile)
            std::exchange(meanwhile, nullptr)();
        return ScriptedAnswers::answer(question, answer);
    }
};

} // namespace

// Qt Test calls init() and cleanup() around each data row, so a row starts with a new temporary
// folder and no open designs or locks of its own. What a row opens or locks is noted in the
// members, because a failing QVERIFY returns from the test at once and only cleanup() is then sure
// to run.
class tst_FolderEmptying : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void heldDesignStopsIt_data();
    void heldDesignStopsIt();
    void askedBeforeAnythingGoes_data();
    void askedBeforeAnythingGoes();
    void anAgreementIsNotAskedAgain();
    void linkedFolderIsEmptiedWhereItPoints();
    void oneFileThatCannotGoKeepsEverything_data();
    void oneFileThatCannotGoKeepsEverything();

private:
    // A folder with a design file Gamma.tvd.xml, an edited source and a note.
    QString userFolder(const QString& relative);
    // Null when the design manager does not take the design. On success the design belongs to the
    // open designs until cleanup() closes it, so a test must not delete it.
    TestSupport::FakeDesign* openFake(const QString& name, const QString& design_file, const QString& working_folder);

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    // Designs that openFake() handed to the design manager, listed only so that cleanup() can
    // close them; deleting them through this list would be wrong.
    QList<TestSupport::FakeDesign*> m_open;
    // Paths of design files, not of their lock files: the form in which lockFile() and
    // unlockFile() are called here.
    QStringList m_ownLocks;
};

// Runs once before the tests. The session path is pointed at a temporary folder before the design
// manager is first asked for here. Without a manager no test could run, since the survey uses its
// instance unchecked; a failure here makes Qt Test skip them all.
void tst_FolderEmptying::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(TervalonCore::DesignManager::instance());
}

void tst_FolderEmptying::init()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    // The style is set for the whole process, and the command line rows change it. Setting it both
    // here and in cleanup() keeps one row's choice from reaching the next.
    Core::Questions::setExecutionStyle(Core::Questions::GraphicalExecution);
}

// The order matters: designs are closed and locks released while their files still exist, and the
// temporary folder goes last.
void tst_FolderEmptying::cleanup()
{
    for (TestSupport::FakeDesign* design : std::as_const(m_open)) {
        TervalonCore::DesignManager::instance()->closeOpenDesign(design->designId(), false);
        // A deleteLater() is otherwise carried out only by a running event loop. Delivering the
        // deferred deletes here ends them before the next row, which surveys the open designs
        // again.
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

// Three files for each call. The sorted survey puts Gamma.tvd.xml first, since an upper case
// letter sorts before the lower case "notes.txt" and "src". Calling it again for a folder inside
// the first, as "target/boards", leaves the first one's files in place.
QString tst_FolderEmptying::userFolder(const QString& relative)
{
    m_files->writeFile(relative + QStringLiteral("/Gamma.tvd.xml"), "<design name=\"Gamma\"/>\n");
    m_files->writeFile(relative + QStringLiteral("/src/top.vhd"), "entity top is -- edited\nend;\n");
    m_files->writeFile(relative + QStringLiteral("/notes.txt"), "the user's own notes\n");
    return m_files->filePath(relative);
}

// An empty design_file stands for a design never saved: its physical path is empty too and matches
// no file found, so only its working folder can hold the target.
TestSupport::FakeDesign* tst_FolderEmptying::openFake(const QString& name, const QString& design_file,
                                                     const QString& working_folder)
{
    auto* design = new TestSupport::FakeDesign;
    design->name = name;
    design->vendor = QStringLiteral("acme");
    design->designFile = design_file;
    design->workingFolder_ = working_folder;
    // A refused design still belongs to this function, hence the delete; it is noted in m_open
    // only once the manager has it.
    if (!TervalonCore::DesignManager::instance()->addDesign(design, true)) {
        delete design;
        return nullptr;
    }
    m_open << design;
    return design;
}

// The holder column picks the setup in the test, commandLine turns asking off, and said is a piece
// of the reason that shows which check refused: the lock of another process, an open design's
// file, its working folder, or a lock of this process.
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
    // The folder is emptied for a design named Delta, so a lock on Gamma is not the requester's
    // own and counts as a holder.
    QTest::newRow("locked by this program, not open") << "own lock" << true << "\"Gamma\", which this program holds";
    // No Zeta.tvd.xml exists here, only Zeta.tvd.xml.lck. The survey derives the design file from
    // the lock by cutting the four characters of ".lck", and asks for its holder although there is
    // no such file.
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
    // Declared before the shell, so it is destroyed after it: the session folder outlives the
    // process that uses it.
    TestSupport::TemporaryFolder shell_session;
    ShellRun::Session shell;
    QString shell_pid;
    QString folder;
    // Never added to the design manager: the survey needs only its name, for its own lock, and its
    // address. The "never saved" row opens another design also named Delta, which still holds the
    // folder because the working folder check compares pointers, not names.
    TestSupport::FakeDesign requester;
    requester.name = QStringLiteral("Delta");
    const Core::FileLocker locker(QStringLiteral("tvd.xml.lck"));
    const bool by_shell = holder.startsWith(QLatin1String("shell"));
    const bool meanwhile = holder == QLatin1String("shell meanwhile");
    if (by_shell) {
        QVERIFY(shell.start({QStringLiteral("-session_path"), shell_session.path()}));
        shell.command("designs new Gamma");
        QVERIFY(shell.command("design save").startsWith(QLatin1String("Successfully saved")));
        // The shell's design decides which folder is emptied: its own working folder, where it
        // saved Gamma.tvd.xml.
        folder = shell.command("design get wfp");
        shell_pid = shell.command("pid");
        // Makes sure that the lock is there to be found; without it the refusal would have nothing
        // to rest on. In the "meanwhile" row the design is closed again below.
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Gamma.tvd.xml.lck")));
        // The file object ends with this block, which writes out and closes the note before the
        // folder is listed.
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
        // A second Gamma.tvd.xml, one level down, is the open one. The one at the top is held by
        // nobody, so the reason has to name the path with "boards/".
        userFolder(QStringLiteral("target/boards"));
        QVERIFY(openFake(QStringLiteral("Gamma"), folder + QStringLiteral("/boards/Gamma.tvd.xml"),
                         folder + QStringLiteral("/boards")));
    } else if (holder == QLatin1String("never saved")) {
        // There is no design file below boards/Delta, so the refusal can come only from the
        // survey's pass over the working folders of open designs.
        m_files->writeFile(QStringLiteral("target/boards/Delta/src/new.vhd"), "entity new is end;\n");
        QVERIFY(openFake(QStringLiteral("Delta"), QString(), folder + QStringLiteral("/boards/Delta")));
    } else if (holder == QLatin1String("own lock")) {
        QVERIFY(locker.lockFile(folder + QStringLiteral("/Gamma.tvd.xml")));
        // Noted only after the lock was taken, so cleanup() releases no lock that this row does
        // not have.
        m_ownLocks << folder + QStringLiteral("/Gamma.tvd.xml");
    } else if (holder == QLatin1String("reserved")) {
        // Only the lock of a name that a design of this program took, and
        // not the name of the design the folder is emptied for.
        QVERIFY(locker.lockFile(folder + QStringLiteral("/Zeta.tvd.xml")));
        m_ownLocks << folder + QStringLiteral("/Zeta.tvd.xml");
    }
    // Taken after the setup, so lock files count as content to be kept. Not const, because the
    // "meanwhile" row takes it anew.
    QStringList before = treeListing(folder);
    if (commandLine)
        Core::Questions::setExecutionStyle(Core::Questions::CommandLineExecution);

    AnswersAfter answers;
    // The other rows are refused before anything is asked, so they need no queued answer. Here the
    // Yes is given, and the second survey must overrule it.
    if (meanwhile) {
        answers.answerButton(QMessageBox::Yes);
        // Called from inside emptyFirst(), so capturing by reference is enough: the shell, the
        // folder and the listing all outlive that call.
        answers.meanwhile = [&] {
            const QString added
                = shell.command("designs add " + ShellRun::tclWord(folder + QStringLiteral("/Gamma.tvd.xml")));
            QVERIFY2(added.startsWith(QLatin1String("Successfully parsed design")), qPrintable(added));
            // Opening the design puts its lock file back into the folder. The expected listing has
            // to include it, or the comparison below would take it for a change made by the
            // emptying.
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
    // Exactly one error, with the very text handed to the caller: a held folder is refused without
    // the request's failure text in front.
    QCOMPARE(errors.messages(), QStringList{reason});
    if (commandLine) {
        QCOMPARE(answers.records().size(), 0);
    } else {
        // The refusal is shown as a box of its own. Only in the "meanwhile" row does the question
        // come before it, under the design title because Gamma.tvd.xml lies in the folder.
        QStringList asked{QStringLiteral("Folder Not Emptied")};
        if (meanwhile)
            asked.prepend(QStringLiteral("Delete Design Files?"));
        QCOMPARE(answers.askedTitles(), asked);
        QCOMPARE(answers.records().last().question.text, reason);
    }
    if (by_shell) {
        // The lock's holder is told by its process id, so the reason must point to this very shell
        // and not just to some other program.
        QVERIFY2(reason.contains(QStringLiteral("Process id: ") + shell_pid), qPrintable(reason));
        // The holder saves where it always did.
        QVERIFY(shell.command("design save").startsWith(QLatin1String("Successfully saved")));
        shell.endInput();
        QCOMPARE(shell.finish(), 0);
    }
}

// content and named are written relative to "target/" and turned into full paths in the test, as
// the temporary folder is not known here. An empty title means that no question may appear.
void tst_FolderEmptying::askedBeforeAnythingGoes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("commandLine");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("emptied");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QStringList>("named");
    // Gamma.tvd.xml, notes.txt, src/top.vhd and old/Beta.tvd.xml: three from userFolder() and one
    // more. Design files are counted among the files, not beside them.
    const QString four = QStringLiteral("4 files, the first of them target/Gamma.tvd.xml");
    const QStringList designs{QStringLiteral("target/Gamma.tvd.xml"), QStringLiteral("target/old/Beta.tvd.xml")};
    const QString plain = QStringLiteral("2 files, the first of them target/mine/m.txt");
    const QStringList own{QStringLiteral("target/mine/m.txt"), QStringLiteral("target/notes.txt")};
    const int yes = QMessageBox::Yes;
    const int no = QMessageBox::No;
    // Stands for an empty answer queue, not for a button pressed: the test then queues nothing,
    // and the question must count as not agreed to.
    const int none = QMessageBox::NoButton;
    QTest::newRow("design files, yes") << "designs" << false << yes << true << "Delete Design Files?" << four << designs;
    QTest::newRow("design files, no") << "designs" << false << no << false << "Delete Design Files?" << four << designs;
    QTest::newRow("design files, no answer")
        << "designs" << false << none << false << "Delete Design Files?" << four << designs;
    // With asking turned off the files go without a question, held designs aside; the log line is
    // then the place where they are named.
    QTest::newRow("design files, command line") << "designs" << true << none << true << "" << four << designs;
    QTest::newRow("the user's own files, yes") << "plain" << false << yes << true << "Delete Files?" << plain << own;
    QTest::newRow("the user's own files, no") << "plain" << false << no << false << "Delete Files?" << plain << own;
    QTest::newRow("the user's own files, no answer")
        << "plain" << false << none << false << "Delete Files?" << plain << own;
    QTest::newRow("the user's own files, command line") << "plain" << true << none << true << "" << plain << own;
    // The requester's own lock neither holds the folder nor counts as a design file, since no
    // Delta.tvd.xml exists; hence the plain title. It is still a file that would go, so with
    // notes.txt it makes two, and "Delta" sorts first.
    QTest::newRow("the requester's own name taken here, no")
        << "own name" << false << no << false << "Delete Files?"
        << "2 files, the first of them target/Delta.tvd.xml.lck" << QStringList(QStringLiteral("target/notes.txt"));
    // The link counts as one of the two files to go, but it is not followed: the open design it
    // points to lies outside the folder and does not hold it, and the title stays the plain one.
    QTest::newRow("a link to a held design, yes")
        << "link" << false << yes << true << "Delete Files?" << "2 files, the first of them target/Held.tvd.xml"
        << QStringList(QStringLiteral("target/notes.txt"));
    // With no files to count, the text falls back to the empty folders, and a single one is named
    // without "the first of them".
    QTest::newRow("an empty folder, no") << "empty folder" << false << no << false << "Delete Files?"
                                         << "1 empty folder, target/mine" << QStringList(QStringLiteral("target/mine"));
    // Success without a question and without a log line, as there is nothing to agree to or to
    // report.
    QTest::newRow("nothing in it") << "nothing" << false << none << true << "" << "" << QStringList();
}

// Nothing goes before the user has seen how many files go, the first of
// them and every design file among them; where nobody can be asked, the log
// names them. What went is logged; declined, the folder stays whole.
void tst_FolderEmptying::askedBeforeAnythingGoes()
{
    QFETCH(QString, kind);
    QFETCH(bool, commandLine);
    QFETCH(int, answer);
    QFETCH(bool, emptied);
    QFETCH(QString, title);
    QFETCH(QString, content);
    QFETCH(QStringList, named);
    const QString folder = m_files->filePath(QStringLiteral("target"));
    // The folder must exist in every row: for a missing one emptyFirst() returns true at once and
    // would check nothing.
    QDir().mkpath(folder);
    FolderEmptying::Request request;
    request.folder = folder;
    request.mayAsk = !commandLine;
    TestSupport::FakeDesign requester;
    requester.name = QStringLiteral("Delta");
    request.requester = &requester;
    // Written in every row, beside the target and never in it, so that its survival can be checked
    // whatever the kind; the "link" row also uses it as the link's target.
    const QString outside = m_files->writeFile(QStringLiteral("elsewhere/Held.tvd.xml"), "<design/>\n");
    if (kind == QLatin1String("designs")) {
        userFolder(QStringLiteral("target"));
        m_files->writeFile(QStringLiteral("target/old/Beta.tvd.xml"), "<design name=\"Beta\"/>\n");
    } else if (kind == QLatin1String("plain")) {
        m_files->writeFile(QStringLiteral("target/notes.txt"), "the user's own notes\n");
        m_files->writeFile(QStringLiteral("target/mine/m.txt"), "mine\n");
    } else if (kind == QLatin1String("empty folder")) {
        QDir().mkpath(folder + QStringLiteral("/mine"));
    } else if (kind != QLatin1String("nothing")) {
        // Reached by "own name" and "link", which share this note and add their own entry below.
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
    // Records more than errors, unlike in heldDesignStopsIt(): both what went and that the user
    // kept the files are logged as warnings.
    TestSupport::LogRecorder log;
    QCOMPARE(FolderEmptying::emptyFirst(request), emptied);
    // The folder itself stays, emptied or not.
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(treeListing(folder), emptied ? QStringList() : before);
    QCOMPARE(TestSupport::readFile(outside), QByteArray("<design/>\n"));
    QCOMPARE(answers.askedTitles(), title.isEmpty() ? QStringList() : QStringList{title});
    // Example: "2 files, the first of them target/mine/m.txt" becomes the same text with the
    // temporary folder's full path in front of "mine/m.txt".
    const QString shownContent =
        QString(content).replace(QStringLiteral("target/"), QDir::toNativeSeparators(folder + QLatin1Char('/')));
    // The question's text is HTML, so paths in it are compared in escaped form; the log and the
    // question's details carry them plain.
    const QString asked = title.isEmpty() ? QString() : answers.records().first().question.text;
    if (!title.isEmpty())
        QVERIFY2(asked.contains(shownContent.toHtmlEscaped()), qPrintable(asked));
    const QStringList went = log.messages().filter(QStringLiteral("Emptied the folder"));
    // One line for the whole emptying, not one for each file, and none when there was nothing to
    // delete.
    QCOMPARE(went.size(), emptied && !named.isEmpty() ? 1 : 0);
    if (!went.isEmpty())
        QVERIFY2(went.first().contains(shownContent), qPrintable(went.first()));
    for (const QString& file : std::as_const(named)) {
        const QString path = QDir::toNativeSeparators(m_files->filePath(file));
        // The question's text has to name each design file; the other files are looked for only in
        // its details.
        if (file.endsWith(QLatin1String(".tvd.xml")) && !title.isEmpty())
            QVERIFY2(asked.contains(path), qPrintable(asked));
        if (!title.isEmpty())
            QVERIFY2(answers.records().first().question.detailedText.contains(path),
                     qPrintable(answers.records().first().question.detailedText));
        if (emptied)
            QVERIFY2(went.value(0).contains(path), qPrintable(went.value(0)));
    }
    if (!title.isEmpty() && !emptied)
        QVERIFY2(log.contains(QStringLiteral("was not emptied, and nothing in it was deleted: you kept its ")
                              + shownContent),
                 qPrintable(log.messages().join('\n')));
}

// A dialog that asked before it hands the emptying on is not followed by a
// second question for the same content; content that changed in between is
// asked about again.
void tst_FolderEmptying::anAgreementIsNotAskedAgain()
{
    const QString folder = m_files->filePath(QStringLiteral("target"));
    m_files->writeFile(QStringLiteral("target/notes.txt"), "the user's own notes\n");
    FolderEmptying::Request request;
    request.folder = folder;
    request.title = QStringLiteral("Empty Destination Folder?");
    {
        // One Yes is queued, and the Agreement uses it up. The second question therefore finds no
        // answer, which counts as keeping the files.
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::Yes);
        FolderEmptying::Agreement agreed(request);
        QVERIFY(agreed.given());
        // The agreement was given for notes.txt alone. The new survey finds late.txt and
        // notes.txt, the two lists differ, and emptyFirst() has to ask again.
        m_files->writeFile(QStringLiteral("target/late.txt"), "came while the question was up\n");
        QVERIFY(!FolderEmptying::emptyFirst(request));
        QCOMPARE(answers.askedTitles(),
                 QStringList({QStringLiteral("Empty Destination Folder?"), QStringLiteral("Empty Destination Folder?")}));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/notes.txt")));
    }
    // Both files are still there, so this agreement covers late.txt and notes.txt. Its single Yes
    // must do for the dialog and the emptying together.
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Yes);
    {
        FolderEmptying::Agreement agreed(request);
        QVERIFY(agreed.given());
        QVERIFY(FolderEmptying::emptyFirst(request));
    }
    QCOMPARE(answers.askedTitles(), QStringList(QStringLiteral("Empty Destination Folder?")));
    QCOMPARE(treeListing(folder), QStringList());
    // The agreement ended with its dialog: the folder, filled again, is asked about.
    m_files->writeFile(QStringLiteral("target/notes.txt"), "the user's own notes\n");
    // The queue is empty by now, so the question that comes up again ends in a refusal.
    QVERIFY(!FolderEmptying::emptyFirst(request));
    QCOMPARE(answers.askedTitles().size(), 2);
}


// "Empty Directory First" on a folder given as a link the user made: what
// the question named (the files of the folder it points to) goes, the link
// stays a link to it, and what lies beside that folder stays.
void tst_FolderEmptying::linkedFolderIsEmptiedWhereItPoints()
{
    const QString real = m_files->filePath(QStringLiteral("real"));
    m_files->writeFile(QStringLiteral("real/notes.txt"), "notes\n");
    m_files->writeFile(QStringLiteral("real/sub/x.vhd"), "--\n");
    const QString beside = m_files->writeFile(QStringLiteral("beside.txt"), "beside\n");
    const QString link = m_files->filePath(QStringLiteral("work"));
    QVERIFY(QFile::link(real, link));
    FolderEmptying::Request request;
    // The request names the link, not the folder behind it. The survey works on the physical path,
    // while the removal is given the link itself.
    request.folder = link;
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Yes);
    TestSupport::LogRecorder log;
    QVERIFY(FolderEmptying::emptyFirst(request));
    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Delete Files?")});
    // notes.txt and sub/x.vhd. The folder "sub" is not counted, because only folders that hold
    // nothing are listed.
    QVERIFY(answers.records().first().question.text.contains(QStringLiteral("2 files")));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), real);
    QVERIFY(QFileInfo(real).isDir());
    QCOMPARE(treeListing(real), QStringList());
    QCOMPARE(TestSupport::readFile(beside), QByteArray("beside\n"));
    QVERIFY2(log.contains(QStringLiteral("is a symbolic link to %1: the link stays").arg(real)),
             qPrintable(log.messages().join('\n')));
}

namespace {

// Makes file one its user cannot delete: for the administrator, whom no
// permission stops, it is marked immutable; for anyone else its folder
// loses write access. The returned guard takes that back; empty where the
// file system offers neither.
std::function<void()> makeUndeletable(const QString& file)
{
    const QByteArray path = QFile::encodeName(file);
    // Permission bits do not stop the administrator, so the choice depends on the effective user
    // the test runs as.
    if (::geteuid() != 0) {
        // Deleting a file takes write access to the folder that holds it, not to the file. Read
        // and search access stay, so the survey can still list the file.
        const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
        if (::chmod(folder.constData(), 0555) != 0)
            return {};
        // The path is captured by value, as the guard is called long after this function has
        // returned.
        return [folder] { ::chmod(folder.constData(), 0755); };
    }
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    long flags = 0;
    // The flags are read before they are written, so the file's other flags are kept. Each step
    // runs only if the one before it worked; a file system without such flags ends at the first
    // ioctl.
    const bool marked = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0
                        && (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (fd >= 0)
        ::close(fd);
    if (!marked)
        return {};
    // Opens the file anew, since the first descriptor is closed by now, and clears only the
    // immutable bit. Left marked, the file would also keep the temporary folder from being
    // removed.
    return [path] {
        const int again = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        long now = 0;
        if (again >= 0 && ::ioctl(again, FS_IOC_GETFLAGS, &now) == 0) {
            now &= ~long(FS_IMMUTABLE_FL);
            ::ioctl(again, FS_IOC_SETFLAGS, &now);
        }
        if (again >= 0)
            ::close(again);
    };
}

} // namespace

void tst_FolderEmptying::oneFileThatCannotGoKeepsEverything_data()
{
    QTest::addColumn<bool>("commandLine");
    QTest::newRow("in the workbench") << false;
    QTest::newRow("in the shell") << true;
}

// A folder holding one file that cannot be deleted is not emptied at all:
// the files that could go stay too, and the file that stops it is named,
// in a box in the workbench and in the reason the shell answers with.
void tst_FolderEmptying::oneFileThatCannotGoKeepsEverything()
{
    QFETCH(bool, commandLine);
    const QString folder = m_files->filePath(QStringLiteral("target"));
    // One file sorts before the stuck one and one after it. A removal that deleted as it went
    // would lose a/first.vhd before it met the obstacle.
    m_files->writeFile(QStringLiteral("target/a/first.vhd"), "--\n");
    const QString stuck = m_files->writeFile(QStringLiteral("target/m/stuck.txt"), "stuck\n");
    m_files->writeFile(QStringLiteral("target/z.txt"), "last\n");
    const std::function<void()> undo = makeUndeletable(stuck);
    if (!undo)
        QSKIP("This file system can make no file that its user cannot delete.");
    // Runs on every way out, also after a failed check, and before cleanup() removes the temporary
    // folder.
    const auto back = qScopeGuard(undo);
    const QStringList before = treeListing(folder);
    FolderEmptying::Request request;
    request.folder = folder;
    request.mayAsk = !commandLine;
    if (commandLine)
        Core::Questions::setExecutionStyle(Core::Questions::CommandLineExecution);
    TestSupport::ScriptedAnswers answers;
    // The Yes answers the question only; the user agrees, and it is the removal itself that is
    // then refused.
    if (!commandLine)
        answers.answerButton(QMessageBox::Yes);
    QString reason;
    QVERIFY(!FolderEmptying::emptyFirst(request, &reason));
    QCOMPARE(treeListing(folder), before);
    // Either the file or its folder may be named, as makeUndeletable() blocks the one or the other
    // depending on the user.
    QVERIFY2(reason.contains(QStringLiteral("Nothing in %1 was deleted: %2 cannot be deleted (").arg(folder, stuck))
                 || reason.contains(QStringLiteral("Nothing in %1 was deleted: %2 cannot be deleted (")
                                        .arg(folder, QFileInfo(stuck).absolutePath())),
             qPrintable(reason));
    if (commandLine) {
        QCOMPARE(answers.askedTitles(), QStringList());
    } else {
        QCOMPARE(answers.askedTitles(), (QStringList{QStringLiteral("Delete Files?"), QStringLiteral("Folder Not Emptied")}));
        // Contained, not equal as for a held design: a failed removal is shown with the failure
        // text first and the reason after it, while the caller gets the reason alone.
        QVERIFY2(answers.records().last().question.text.contains(reason), qPrintable(answers.records().last().question.text));
    }
}

TRV_TEST_MAIN(tst_FolderEmptying)
#include "tst_folderemptying.moc"
