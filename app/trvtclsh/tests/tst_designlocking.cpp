#include "shellrun.h"

#include <interfaces/idesign.h>
#include <interfaces/idesignparser.h>
#include <manager/designmanager.h>
#include <testsupport/fakedesign.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/filelocker.h>
#include <corvexacore/ifactoryprovider.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>
#include <corvexagui/corvexaapplication.h>

#include <QPluginLoader>
#include <QtTest>

#include <functional>
#include <testsupport/testmain.h>

using Core::Interfaces::IExportable;
using TervalonCore::Interfaces::IDesign;
using TervalonCore::Interfaces::IDesignParser;

namespace {

const QString kDesignFormat = QStringLiteral("Tervalon Workspace Design");

// A design of this test process that runs a step of the test while the
// design file reader hands it the document, in the middle of the opening.
class PausingDesign : public TestSupport::FakeDesign
{
public:
    static inline std::function<void()> duringReading;

    ExportResultFlags importXml(QDomDocument*, QDomElement*, QList<QPointer<QObject>>&) override
    {
        if (duringReading)
            std::exchange(duringReading, nullptr)();
        return Complete;
    }
    ExportResultFlags exportXml(QDomDocument*, QDomElement*) const override { return Complete; }
};

// "Design Factory" of this test process: every design it reads is a pausing one.
class PausingDesignFactory : public QObject, public Core::Interfaces::IFactoryProvider
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IFactoryProvider)

public:
    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    QStringList providedFactories() const override { return {QStringLiteral("Design Factory")}; }
    QStringList providedFactoryTags(const QString&, const Core::CorvexaCategory& = Core::CorvexaCategory(),
                                    bool* ok = nullptr) const override
    {
        if (ok)
            *ok = true;
        return {QStringLiteral("Custom Design")};
    }
    QObject* createInstance(const Core::InstanceFactoryInfo&) override { return new PausingDesign; }
};

bool hasLock(const QString& file)
{
    return QFileInfo::exists(Core::FileLocker(QStringLiteral("tvd.xml.lck")).lockFilePath(file));
}

} // namespace

// Two programs and one design file: the lock decides who may write it, what
// a design holds is what the file held under that lock, and nothing another
// program wrote is overwritten unasked. The shells are real child processes.
class tst_DesignLocking : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void openingTakesTheLockBeforeReading();
    void changeByAnotherProgramIsNeverOverwritten();
    void savesNeverLandOnAnotherDesign();
    void newDesignIsLockedFromItsFirstSave();
    void designWhoseFileWentMissingIsSavedAnew();
    void lockedDesignAnswersNameTheHolder();
    void lockThatCannotBeTakenIsNamedAtOpening_data();
    void lockThatCannotBeTakenIsNamedAtOpening();
    void recoveryCopyNeverLandsBesideAnotherHoldersFile();
    void readOnlyChangesAreKeptWhenTheShellEnds_data();
    void readOnlyChangesAreKeptWhenTheShellEnds();

private:
    // Starts a shell on the session that holds the design "name" open (and
    // locked); returns its design file.
    QString openInShell(ShellRun::Session* shell, const QString& name, bool create = true);

    PausingDesignFactory m_factory;
    IDesignParser* m_parser = nullptr;
    TestSupport::TemporaryFolder m_ownSession;
    QScopedPointer<TestSupport::TemporaryFolder> m_session;
};

void tst_DesignLocking::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_ownSession.path());
    // Registered before the design manager so that it is the pool's "Design Factory".
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(&m_factory));
    TervalonCore::DesignManager::instance();
    QPluginLoader loader(QStringLiteral(TRV_PLUGIN_OUTPUT_DIR "/libCommonParsers.so"));
    m_parser = qobject_cast<IDesignParser*>(loader.instance());
    QVERIFY2(m_parser, qPrintable(loader.errorString()));
}

void tst_DesignLocking::init()
{
    m_session.reset(new TestSupport::TemporaryFolder);
    ShellRun::prepareSession(*m_session);
    Core::Questions::setExecutionStyle(Core::Questions::CommandLineExecution);
}

void tst_DesignLocking::cleanup()
{
    PausingDesign::duringReading = nullptr;
}

QString tst_DesignLocking::openInShell(ShellRun::Session* shell, const QString& name, bool create)
{
    if (!shell->start({QStringLiteral("-session_path"), m_session->path()}))
        return QString();
    const QByteArray word = ShellRun::tclWord(name);
    shell->command("designs structures set_default {Custom Design} Default");
    if (create) {
        shell->command("designs new " + word);
        shell->command("design save");
        shell->command("set f [file join [design get wfp] " + ShellRun::tclWord(name + QStringLiteral(".tvd.xml"))
                       + "]");
        shell->command("design close");
    } else {
        shell->command("set f [glob [file join [designs designs_path] * " + word + " "
                       + ShellRun::tclWord(name + QStringLiteral(".tvd.xml")) + "]]");
    }
    // Opened from its file, the design holds the file's lock.
    const QString answer = shell->command("designs add $f");
    if (!answer.startsWith(QLatin1String("Successfully parsed design")))
        return QString();
    return shell->command("set f");
}

// The shell holds the design open; this process opens it meanwhile and the
// shell saves and closes while this process reads. Reading before locking
// would hand this process the file as it was, and its next save would drop
// what the shell saved.
void tst_DesignLocking::openingTakesTheLockBeforeReading()
{
    ShellRun::Session shell;
    const QString file = openInShell(&shell, QStringLiteral("alpha"));
    QVERIFY2(!file.isEmpty(), qPrintable(shell.output()));
    QVERIFY(hasLock(file));
    bool shellClosed = false;
    const auto shellSavesAndCloses = [&shell, &shellClosed] {
        QVERIFY(shell.command("design set description {saved by the shell}").startsWith(QLatin1String("Successfully")));
        QVERIFY(shell.command("design save").startsWith(QLatin1String("Successfully saved")));
        QVERIFY(shell.command("design close").startsWith(QLatin1String("Successfully closed")));
        shellClosed = true;
    };
    PausingDesign::duringReading = shellSavesAndCloses;

    IDesign* design = m_parser->parseDesignFromFile(file, kDesignFormat, TervalonCore::AllDesignItems, {}, nullptr);
    if (!design) {
        // Refused while the shell held the lock; read afresh once it let go.
        QVERIFY(!shellClosed);
        PausingDesign::duringReading = nullptr;
        shellSavesAndCloses();
        QVERIFY(!hasLock(file));
        design = m_parser->parseDesignFromFile(file, kDesignFormat, TervalonCore::AllDesignItems, {}, nullptr);
    }
    QVERIFY(design);
    QVERIFY(shellClosed);
    QVERIFY(Core::FileLocker(QStringLiteral("tvd.xml.lck")).isLockedByThisProcess(file));
    QVERIFY(m_parser->parseDesignToFile(design, file, kDesignFormat, TervalonCore::AllDesignItems, {}, nullptr));
    QVERIFY2(TestSupport::readFile(file).contains("saved by the shell"), "the shell's save was overwritten");
    delete design->objectBase();
    Core::FileLocker(QStringLiteral("tvd.xml.lck")).unlockFile(file);
    shell.endInput();
    QCOMPARE(shell.finish(), 0);
}

// Another program (here this test, as a version-control update would) changes
// the design file of a design the shell holds open.
void tst_DesignLocking::changeByAnotherProgramIsNeverOverwritten()
{
    ShellRun::Session shell;
    const QString file = openInShell(&shell, QStringLiteral("beta"));
    QVERIFY2(!file.isEmpty(), qPrintable(shell.output()));
    QByteArray theirs = TestSupport::readFile(file);
    theirs.replace("</spirit:component>", "<!-- updated from the repository -->\n</spirit:component>");
    TestSupport::TemporaryFolder scratch;
    QVERIFY(QFile::remove(file));
    QVERIFY(QFile::copy(scratch.writeFile(QStringLiteral("theirs.xml"), theirs), file));

    shell.command("design set author {the shell's author}");
    const QString refused = shell.command("design save");
    QVERIFY2(refused.startsWith(QLatin1String("Failed to save design to file")), qPrintable(refused));
    QVERIFY2(refused.contains(QLatin1String("was changed by another program since the design was opened or last "
                                            "saved")),
             qPrintable(refused));
    QCOMPARE(TestSupport::readFile(file), theirs);

    // The shell ends with the change it could not save: the change is kept
    // beside the design file, the file keeps the other program's content and
    // no lock is left behind. The last command went well, but the changes
    // are not in the design file: the shell does not end as if they were.
    shell.command("set last ok");
    shell.endInput();
    QCOMPARE(shell.finish(), 1);
    QCOMPARE(TestSupport::readFile(file), theirs);
    QVERIFY(!hasLock(file));
    const QString recovery = file + QStringLiteral(".recovery.xml");
    QVERIFY2(TestSupport::readFile(recovery).contains("the shell's author"), qPrintable(shell.errors()));

    // The next opening tells where the changes are and opens the file as it is.
    ShellRun::Session next;
    QVERIFY(next.start({QStringLiteral("-session_path"), m_session->path()}));
    QVERIFY(next.command("designs add " + ShellRun::tclWord(file)).startsWith(QLatin1String("Successfully")));
    QVERIFY(next.command("design get author") != QLatin1String("the shell's author"));
    next.command("design close discard");
    next.endInput();
    QCOMPARE(next.finish(), 0);
    QVERIFY2(next.errors().contains(recovery), "the recovery copy is not named");
}

// "design save FILE" writes a copy; never onto the design file of another
// open design, nor onto one that another program holds.
void tst_DesignLocking::savesNeverLandOnAnotherDesign()
{
    ShellRun::Session other;
    const QString held = openInShell(&other, QStringLiteral("held"));
    QVERIFY2(!held.isEmpty(), qPrintable(other.output()));

    ShellRun::Session shell;
    const QString beta = openInShell(&shell, QStringLiteral("beta"));
    QVERIFY2(!beta.isEmpty(), qPrintable(shell.output()));
    shell.command("designs new alpha");
    shell.command("design save");
    const QByteArray betaBefore = TestSupport::readFile(beta);
    const QByteArray heldBefore = TestSupport::readFile(held);

    const QString onBeta = shell.command("design save " + ShellRun::tclWord(beta));
    QVERIFY2(onBeta.contains(QLatin1String("is the design file of the open design")), qPrintable(onBeta));
    QCOMPARE(TestSupport::readFile(beta), betaBefore);
    const QString onHeld = shell.command("design save " + ShellRun::tclWord(held));
    QVERIFY2(onHeld.contains(QLatin1String("is locked by another design or program")), qPrintable(onHeld));
    QCOMPARE(TestSupport::readFile(held), heldBefore);
    // Through a link to the other design's file: the same file.
    TestSupport::TemporaryFolder links;
    const QString link = links.filePath(QStringLiteral("beta.tvd.xml"));
    QVERIFY(QFile::link(beta, link));
    QVERIFY(shell.command("design save " + ShellRun::tclWord(link)).contains(QLatin1String("open design")));
    QCOMPARE(TestSupport::readFile(beta), betaBefore);

    // A file of nobody's is written as a copy.
    const QString copy = links.filePath(QStringLiteral("copy.tvd.xml"));
    QVERIFY(shell.command("design save " + ShellRun::tclWord(copy)).startsWith(QLatin1String("Successfully")));
    QVERIFY(TestSupport::readFile(copy).contains("alpha"));

    shell.endInput();
    other.endInput();
    QCOMPARE(shell.finish(), 0);
    QCOMPARE(other.finish(), 0);
}

// A design made in one shell holds its design file from its first save until
// it closes, as a design opened from its file does: another shell can neither
// open it nor write over it, with "replace" or without.
void tst_DesignLocking::newDesignIsLockedFromItsFirstSave()
{
    ShellRun::Session maker;
    QVERIFY(maker.start({QStringLiteral("-session_path"), m_session->path()}));
    maker.command("designs structures set_default {Custom Design} Default");
    maker.command("designs new alpha");
    QVERIFY(maker.command("design save").startsWith(QLatin1String("Successfully saved")));
    const QString file = maker.command("file join [design get wfp] alpha.tvd.xml");
    const qint64 makerPid = maker.command("pid").toLongLong();
    QVERIFY(makerPid > 0);
    const Core::FileLocker locker(QStringLiteral("tvd.xml.lck"));
    QVERIFY2(hasLock(file), "a new design's first save leaves its file unlocked");
    QCOMPARE(locker.lockInfo(file).pid, makerPid);
    const QByteArray saved = TestSupport::readFile(file);

    ShellRun::Session other;
    QVERIFY(other.start({QStringLiteral("-session_path"), m_session->path()}));
    const QString opened = other.command("designs add " + ShellRun::tclWord(file));
    QVERIFY2(opened.startsWith(QLatin1String("Failed to parse design")), qPrintable(opened));
    other.command("designs structures set_default {Custom Design} Default");
    other.command("designs new beta");
    QVERIFY(other.command("design save").startsWith(QLatin1String("Successfully saved")));
    const QByteArray saveOnFile = "design save " + ShellRun::tclWord(file);
    for (const QByteArray& save : {saveOnFile, saveOnFile + " replace"}) {
        const QString refused = other.command(save);
        QVERIFY2(refused.startsWith(QLatin1String("Failed to parse design to file")),
                 qPrintable(save + ": " + refused));
        QVERIFY2(refused.contains(QStringLiteral("Process id: %1").arg(makerPid)),
                 qPrintable(refused));
        QCOMPARE(TestSupport::readFile(file), saved);
    }
    // A copy written elsewhere is nobody's design file: it is not locked, and
    // the design keeps the lock of its own.
    TestSupport::TemporaryFolder elsewhere;
    const QString copy = elsewhere.filePath(QStringLiteral("alpha.tvd.xml"));
    QVERIFY(maker.command("design save " + ShellRun::tclWord(copy))
                .startsWith(QLatin1String("Successfully")));
    QVERIFY(QFileInfo::exists(copy));
    QVERIFY(!hasLock(copy));
    QCOMPARE(locker.lockInfo(file).pid, makerPid);

    // Closed, the design lets go: the other shell opens it.
    QVERIFY(maker.command("design close").startsWith(QLatin1String("Successfully closed")));
    QVERIFY(!hasLock(file));
    QVERIFY(other.command("designs add " + ShellRun::tclWord(file))
                .startsWith(QLatin1String("Successfully")));
    QCOMPARE(locker.lockInfo(file).pid, other.command("pid").toLongLong());

    // A design made and saved by a shell that then ends leaves no lock.
    maker.command("designs new delta");
    maker.command("design save");
    const QString delta = maker.command("file join [design get wfp] delta.tvd.xml");
    QVERIFY(hasLock(delta));
    maker.endInput();
    QCOMPARE(maker.finish(), 0);
    QVERIFY(!hasLock(delta));
    other.endInput();
    QCOMPARE(other.finish(), 0);
    QVERIFY(!hasLock(file));
}

// A design whose file was deleted behind its back and that was renamed
// meanwhile is saved back to its own file, as a save of the renamed design
// whose file is there is: the lock this shell holds on it is its own, never
// a reason to refuse the save, and no file of the new name is made.
void tst_DesignLocking::designWhoseFileWentMissingIsSavedAnew()
{
    ShellRun::Session shell;
    QVERIFY(shell.start({QStringLiteral("-session_path"), m_session->path()}));
    shell.command("designs structures set_default {Custom Design} Default");
    shell.command("designs new alpha");
    QVERIFY(shell.command("design save").startsWith(QLatin1String("Successfully saved")));
    const QString folder = shell.command("design get wfp");
    const QString alpha = QDir(folder).filePath(QStringLiteral("alpha.tvd.xml"));
    QVERIFY(QFile::remove(alpha));
    QVERIFY(shell.command("design set name beta").startsWith(QLatin1String("Successfully")));
    const QString saved = shell.command("design save");
    QVERIFY2(saved.contains(QStringLiteral("Successfully saved design to file \"%1\"").arg(alpha)), qPrintable(saved));
    QVERIFY(TestSupport::readFile(alpha).contains("<spirit:name>beta</spirit:name>"));
    const Core::FileLocker locker(QStringLiteral("tvd.xml.lck"));
    QCOMPARE(locker.lockInfo(alpha).pid, shell.command("pid").toLongLong());
    QVERIFY(!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("beta.tvd.xml"))));
    shell.endInput();
    QCOMPARE(shell.finish(), 0);
    QVERIFY(!hasLock(alpha));
}

// A design that another shell holds: the answers name who holds it (user,
// host, process) and advise only what would work.
void tst_DesignLocking::lockedDesignAnswersNameTheHolder()
{
    ShellRun::Session holder;
    const QString held = openInShell(&holder, QStringLiteral("held"));
    QVERIFY2(!held.isEmpty(), qPrintable(holder.output()));
    const QString holderPid = holder.command("pid");
    const QByteArray before = TestSupport::readFile(held);

    ShellRun::Session shell;
    QVERIFY(shell.start({QStringLiteral("-session_path"), m_session->path()}));
    const QStringList holderNamed{
        QStringLiteral("Locked by user: ") + Core::FileLocker::currentUser(),
        QStringLiteral("On host: ") + Core::FileLocker::currentHost(),
        QStringLiteral("Process id: ") + holderPid};
    const QString opened = shell.command("designs add " + ShellRun::tclWord(held));
    QVERIFY2(opened.contains(QLatin1String("Design file is locked")), qPrintable(opened));
    for (const QString& part : holderNamed)
        QVERIFY2(opened.contains(part),
                 qPrintable(part + QStringLiteral(" missing in: ") + opened));

    shell.command("designs structures set_default {Custom Design} Default");
    shell.command("designs new other");
    const QString saved = shell.command("design save " + ShellRun::tclWord(held));
    QVERIFY2(saved.contains(QLatin1String("is locked by another design or program")),
             qPrintable(saved));
    QVERIFY2(!saved.contains(QLatin1String("replace")), qPrintable(saved));
    for (const QString& part : holderNamed)
        QVERIFY2(saved.contains(part), qPrintable(part + QStringLiteral(" missing in: ") + saved));
    const QString replaced = shell.command("design save " + ShellRun::tclWord(held) + " replace");
    QVERIFY2(replaced.startsWith(QLatin1String("Failed to parse design to file")),
             qPrintable(replaced));
    QCOMPARE(TestSupport::readFile(held), before);

    // Once the holder lets go, "replace" is what the refusal offers, and it works.
    QVERIFY(holder.command("design close").startsWith(QLatin1String("Successfully closed")));
    const QString offered = shell.command("design save " + ShellRun::tclWord(held));
    QVERIFY2(offered.contains(QLatin1String("replace")), qPrintable(offered));
    QVERIFY(shell.command("design save " + ShellRun::tclWord(held) + " replace")
                .startsWith(QLatin1String("Successfully")));
    QVERIFY(TestSupport::readFile(held).contains("other"));

    shell.endInput();
    holder.endInput();
    QCOMPARE(shell.finish(), 0);
    QCOMPARE(holder.finish(), 0);
}

void tst_DesignLocking::lockThatCannotBeTakenIsNamedAtOpening_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("lock path is a folder") << "folder" << "it is a folder";
    QTest::newRow("lock path is a dangling link") << "link" << "which does not exist";
}

// Where the design file's lock cannot be taken, the design opens read-only:
// the answer of the opening says so and why, not only a later refused save,
// and what stands at the lock's path stays.
void tst_DesignLocking::lockThatCannotBeTakenIsNamedAtOpening()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    ShellRun::Session maker;
    const QString file = openInShell(&maker, QStringLiteral("gamma"));
    QVERIFY2(!file.isEmpty(), qPrintable(maker.output()));
    QVERIFY(maker.command("design close").startsWith(QLatin1String("Successfully closed")));
    const QString lock = file + QStringLiteral(".lck");
    QVERIFY(!QFileInfo::exists(lock));
    TestSupport::TemporaryFolder elsewhere;
    if (kind == "folder")
        QVERIFY(QDir().mkpath(lock + QStringLiteral("/inside")));
    else
        QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("gone")), lock));
    const QByteArray before = TestSupport::readFile(file);

    const QString opened = maker.command("designs add " + ShellRun::tclWord(file));
    QVERIFY2(opened.startsWith(QLatin1String("Successfully parsed design")), qPrintable(opened));
    for (const QString& part : {QStringLiteral("opened read-only"), lock, reason})
        QVERIFY2(opened.contains(part), qPrintable(part + QStringLiteral(" missing in: ") + opened));
    QCOMPARE(maker.command("design get read_only"), QStringLiteral("true"));
    QVERIFY(maker.command("design set description {not saved}").startsWith(QLatin1String("Successfully")));
    QVERIFY(maker.command("design save").startsWith(QLatin1String("Failed")));
    QVERIFY(maker.command("design close discard").startsWith(QLatin1String("Successfully closed")));
    maker.endInput();
    QCOMPARE(maker.finish(), 0);
    QCOMPARE(TestSupport::readFile(file), before);
    QCOMPARE(QFileInfo(lock).isDir(), kind == "folder");
    QCOMPARE(QFileInfo(lock).isSymLink(), kind == "link");
}

// The shell holds the design open when another program takes its lock over
// (a workbench whose user broke the lock) and holds it. The shell ends with
// changes it may no longer save: they are kept in its own session folder.
// Beside the design file lies the holder's recovery copy, unsaved work of
// theirs from a crash, which stays as it is; written over, it would be lost
// and the holder's next opening would offer the shell's changes as theirs.
void tst_DesignLocking::recoveryCopyNeverLandsBesideAnotherHoldersFile()
{
    TestSupport::TemporaryFolder ownSession;
    ShellRun::prepareSession(ownSession);
    ShellRun::Session shell;
    QVERIFY(shell.start({QStringLiteral("-session_path"), ownSession.path()}));
    shell.command("designs structures set_default {Custom Design} Default");
    shell.command("designs new shared");
    QVERIFY(shell.command("design save").startsWith(QLatin1String("Successfully saved")));
    const QString file = QDir(shell.command("design get wfp")).filePath(QStringLiteral("shared.tvd.xml"));
    QVERIFY(hasLock(file));

    const Core::FileLocker locker(QStringLiteral("tvd.xml.lck"));
    QVERIFY(locker.unlockFile(file));
    const QString besideFile = TervalonCore::DesignManager::recoveryCopyPath(file);
    QByteArray theirs = TestSupport::readFile(file);
    theirs.replace("</spirit:component>", "<!-- the holder's unsaved work -->\n</spirit:component>");
    TestSupport::TemporaryFolder scratch;
    QVERIFY(QFile::copy(scratch.writeFile(QStringLiteral("theirs.xml"), theirs), besideFile));
    ShellRun::Session holder;
    QVERIFY(holder.start({QStringLiteral("-session_path"), m_session->path()}));
    QVERIFY(holder.command("designs add " + ShellRun::tclWord(file)).startsWith(QLatin1String("Successfully parsed")));
    const QString holderPid = holder.command("pid");
    QCOMPARE(QString::number(locker.lockInfo(file).pid), holderPid);
    const QByteArray fileBefore = TestSupport::readFile(file);

    QVERIFY(shell.command("design set description {the shell's change}").startsWith(QLatin1String("Successfully")));
    shell.endInput();
    // Changes that could not be saved end the shell with a failure.
    QCOMPARE(shell.finish(), 1);
    QCOMPARE(TestSupport::readFile(besideFile), theirs);
    QCOMPARE(TestSupport::readFile(file), fileBefore);
    const QString said = shell.errors();
    const QRegularExpressionMatch kept =
        QRegularExpression(QStringLiteral("The unsaved changes of design \"shared\" are kept in (\\S+\\.tvd\\.xml)\\b"))
            .match(said);
    QVERIFY2(kept.hasMatch(), qPrintable(said));
    const QString copy = kept.captured(1);
    QCOMPARE(QFileInfo(copy).absolutePath(), QFileInfo(ownSession.path()).absoluteFilePath());
    QVERIFY2(TestSupport::readFile(copy).contains("the shell's change"), qPrintable(copy));
    // The note names the holder, and the copy opens as the design.
    QVERIFY2(said.contains(QStringLiteral("Process id: ") + holderPid), qPrintable(said));
    QVERIFY(holder.command("design close").startsWith(QLatin1String("Successfully closed")));
    QVERIFY(holder.command("designs add " + ShellRun::tclWord(copy)).startsWith(QLatin1String("Successfully parsed")));
    QCOMPARE(holder.command("design get description"), QStringLiteral("the shell's change"));
    holder.command("design close discard");
    holder.endInput();
    QCOMPARE(holder.finish(), 0);
    QCOMPARE(TestSupport::readFile(besideFile), theirs);
}

void tst_DesignLocking::readOnlyChangesAreKeptWhenTheShellEnds_data()
{
    QTest::addColumn<QString>("readOnly"); // why the design is read-only
    QTest::addColumn<QString>("ending");   // how the shell ends
    QTest::addColumn<int>("status");       // the shell's exit status
    QTest::newRow("lock path is a folder, input ends") << "folder" << "input" << 1;
    QTest::newRow("made read-only, quit") << "made" << "quit" << 0;
    QTest::newRow("made read-only, q typed") << "made" << "q" << 1;
    QTest::newRow("made read-only, another program holds its file, input ends") << "held" << "input" << 1;
}

// A read-only design's changes may go into no design file, nor beside it,
// where the recovery copy of whoever may write the file lies. When the shell
// ends they are kept in its own session folder, and what it says names the
// copy; the design file stays as it was. Ended by its input, the shell tells
// a job that runs it that the changes were not saved; "quit" ends with the
// status it was given.
void tst_DesignLocking::readOnlyChangesAreKeptWhenTheShellEnds()
{
    QFETCH(QString, readOnly);
    QFETCH(QString, ending);
    QFETCH(int, status);
    ShellRun::Session shell;
    const QString file = openInShell(&shell, QStringLiteral("delta"));
    QVERIFY2(!file.isEmpty(), qPrintable(shell.output()));
    ShellRun::Session holder;
    QString holderPid;
    if (readOnly == "folder") {
        QVERIFY(shell.command("design close").startsWith(QLatin1String("Successfully closed")));
        QVERIFY(QDir().mkpath(file + QStringLiteral(".lck/inside")));
        QVERIFY(shell.command("designs add $f").startsWith(QLatin1String("Successfully parsed design")));
    } else {
        QVERIFY(shell.command("design set read_only true").startsWith(QLatin1String("Successfully")));
    }
    if (readOnly == "held") {
        QVERIFY(Core::FileLocker(QStringLiteral("tvd.xml.lck")).unlockFile(file));
        QVERIFY(holder.start({QStringLiteral("-session_path"), m_session->path()}));
        QVERIFY(holder.command("designs add " + ShellRun::tclWord(file)).startsWith(QLatin1String("Successfully")));
        holderPid = holder.command("pid");
    }
    QCOMPARE(shell.command("design get read_only"), QStringLiteral("true"));
    const QByteArray before = TestSupport::readFile(file);

    QVERIFY(shell.command("design set description {the read-only change}").startsWith(QLatin1String("Successfully")));
    if (ending != "input")
        shell.send(ending.toUtf8());
    shell.endInput();
    QCOMPARE(shell.finish(), status);
    QCOMPARE(TestSupport::readFile(file), before);
    QVERIFY(!QFileInfo::exists(TervalonCore::DesignManager::recoveryCopyPath(file)));
    const QString said = shell.errors();
    const QRegularExpressionMatch kept =
        QRegularExpression(QStringLiteral("The unsaved changes of design \"delta\" are kept in (\\S+\\.tvd\\.xml)\\b"))
            .match(said);
    QVERIFY2(kept.hasMatch(), qPrintable(said));
    const QString copy = kept.captured(1);
    QCOMPARE(QFileInfo(copy).absolutePath(), QFileInfo(m_session->path()).absoluteFilePath());
    QVERIFY2(TestSupport::readFile(copy).contains("the read-only change"), qPrintable(copy));
    // The note says why the copy is not beside the design file.
    const QString note = said.section(QStringLiteral("The unsaved changes"), 1);
    const QString lock = readOnly == "folder" ? QStringLiteral("it is a folder")
                         : readOnly == "held" ? QStringLiteral("Process id: ") + holderPid
                                              : QString();
    QVERIFY2(note.contains(QStringLiteral("since the design is read-only here")) && note.contains(lock),
             qPrintable(said));
    if (readOnly == "held") {
        QVERIFY(holder.command("design close").startsWith(QLatin1String("Successfully closed")));
        holder.endInput();
        QCOMPARE(holder.finish(), 0);
    }
}

TRV_TEST_MAIN(tst_DesignLocking)
#include "tst_designlocking.moc"
