#include "shellrun.h"

#include <QtTest>
#include <testsupport/testmain.h>

#include <sys/stat.h>

// Two users of one group share a folder (mode 2770, umask 002), each with a
// shell of their own: what one holds, the other reads as held, and what the
// exports and locks write there the whole group can read. The shells run
// under two user ids of their own, which only root can give them.
class tst_TeamFolder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void designLockHoldsForTheTeam();
    void unreadableLocksHold();
    void filesOfAnotherUserSayWhy();

private:
    // A shell of the user, started on their session; its first answer.
    bool start(ShellRun::Session* shell, const ShellRun::User& user);
    // ada makes the design "alpha" in the team folder and holds it open;
    // its design file.
    QString openInTeamFolder(ShellRun::Session* shell);
    QString teamFile(const QString& name) const { return m_root->filePath(QStringLiteral("team/") + name); }

    ShellRun::User m_ada;
    ShellRun::User m_ben;
    QScopedPointer<TestSupport::TemporaryFolder> m_root;
};

namespace {

const gid_t kTeam = 47100;

struct FileState
{
    int mode = -1;
    uid_t owner = 0;
    gid_t group = 0;
};

FileState stateOf(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return {int(status.st_mode & 07777), status.st_uid, status.st_gid};
}

} // namespace

void tst_TeamFolder::initTestCase()
{
    if (!ShellRun::User::canSwitch())
        QSKIP("Two users sharing a folder need two user ids: run as root to switch the shells to them.");
    m_ada = {QStringLiteral("ada"), 47101, 47101, kTeam, 002, QString()};
    m_ben = {QStringLiteral("ben"), 47102, 47102, kTeam, 002, QString()};
}

void tst_TeamFolder::init()
{
    m_root.reset(new TestSupport::TemporaryFolder);
    QVERIFY(QFile::setPermissions(m_root->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                      | QFile::ExeOther));
    QVERIFY2(ShellRun::othersCanReach(m_root->path()),
             "Other users cannot pass through the folders above the temporary folder: set TMPDIR to one they can.");
    const QString team = m_root->filePath(QStringLiteral("team"));
    QVERIFY(QDir().mkpath(team));
    QCOMPARE(::chown(QFile::encodeName(team).constData(), 0, kTeam), 0);
    QCOMPARE(::chmod(QFile::encodeName(team).constData(), 02770), 0);
    for (ShellRun::User* user : {&m_ada, &m_ben}) {
        user->home = m_root->filePath(user->name);
        QVERIFY(QDir().mkpath(user->home + QStringLiteral("/runtime")));
        QVERIFY(QFile::setPermissions(user->home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        m_root->writeFile(user->name + QStringLiteral("/session/session/design_structures/Default.tds.xml"),
                          TestSupport::readFile(TestSupport::fixturesPath(QStringLiteral("Default.tds.xml"))));
        QVERIFY(ShellRun::giveTo(user->home, *user));
    }
}

bool tst_TeamFolder::start(ShellRun::Session* shell, const ShellRun::User& user)
{
    if (!shell->start({QStringLiteral("-session_path"), user.home + QStringLiteral("/session")}))
        return false;
    return shell->command("designs structures set_default {Custom Design} Default").startsWith(QLatin1String("Succ"));
}

QString tst_TeamFolder::openInTeamFolder(ShellRun::Session* shell)
{
    if (!start(shell, m_ada))
        return QString();
    const QString file = teamFile(QStringLiteral("alpha.tvd.xml"));
    shell->command("designs new alpha");
    if (!shell->command("design save " + ShellRun::tclWord(file)).startsWith(QLatin1String("Successfully")))
        return QString();
    shell->command("design close");
    if (!shell->command("designs add " + ShellRun::tclWord(file)).startsWith(QLatin1String("Successfully")))
        return QString();
    return file;
}

// ada holds the design open; ben's shell reads her lock, names her and keeps
// off the file until she closes it. Before, ben could not read a lock made
// for its owner alone, took it for stale, broke it, and saved over her file.
void tst_TeamFolder::designLockHoldsForTheTeam()
{
    ShellRun::Session ada(&m_ada);
    const QString file = openInTeamFolder(&ada);
    QVERIFY2(!file.isEmpty(), qPrintable(ada.output()));
    const QString lock = file + QStringLiteral(".lck");
    const QString adaPid = ada.command("pid");
    // Both files are made as any file of hers in the group's folder.
    for (const QString& path : {file, lock}) {
        const FileState state = stateOf(path);
        QCOMPARE(state.mode, 0664);
        QCOMPARE(state.owner, m_ada.uid);
        QCOMPARE(state.group, kTeam);
    }
    const QByteArray lockBefore = TestSupport::readFile(lock);
    QVERIFY2(lockBefore.contains("\nuser=ada\npid=" + adaPid.toUtf8() + '\n'), lockBefore.constData());
    const QByteArray fileBefore = TestSupport::readFile(file);

    ShellRun::Session ben(&m_ben);
    QVERIFY(start(&ben, m_ben));
    const QString refused = ben.command("designs add " + ShellRun::tclWord(file));
    QVERIFY2(refused.startsWith(QLatin1String("Failed to parse design")), qPrintable(refused));
    for (const QString& part : {QStringLiteral("Design file is locked"), QStringLiteral("Locked by user: ada"),
                                QStringLiteral("Process id: ") + adaPid})
        QVERIFY2(refused.contains(part), qPrintable(part + QStringLiteral(" missing in: ") + refused));
    ben.command("designs new other");
    const QString over = ben.command("design save " + ShellRun::tclWord(file) + " replace");
    QVERIFY2(over.contains(QLatin1String("Locked by user: ada")), qPrintable(over));
    QCOMPARE(TestSupport::readFile(lock), lockBefore);
    QCOMPARE(TestSupport::readFile(file), fileBefore);

    // Her next save is hers.
    ada.command("design set description {ada's change}");
    const QString saved = ada.command("design save");
    QVERIFY2(saved.startsWith(QLatin1String("Successfully saved")), qPrintable(saved));
    QVERIFY(TestSupport::readFile(file).contains("ada's change"));
    QCOMPARE(TestSupport::readFile(lock), lockBefore);

    // Once she closes it, ben opens it and holds it the same way.
    QVERIFY(ada.command("design close").startsWith(QLatin1String("Successfully closed")));
    QVERIFY(!QFileInfo::exists(lock));
    QVERIFY(ben.command("designs add " + ShellRun::tclWord(file)).startsWith(QLatin1String("Successfully")));
    const FileState held = stateOf(lock);
    QCOMPARE(held.mode, 0664);
    QCOMPARE(held.owner, m_ben.uid);
    QVERIFY(TestSupport::readFile(lock).contains("\nuser=ben\n"));
    ben.endInput();
    ada.endInput();
    QCOMPARE(ben.finish(), 0);
    QCOMPARE(ada.finish(), 0);
    QVERIFY(!QFileInfo::exists(lock));
}

// A lock ben cannot read (an older program of the team made it for its owner
// alone) may be a live holder's: the design opens read-only and says why,
// an export to an output whose lock he cannot read is refused, and nothing
// of ada's is removed or written over. Her exported script is the group's
// to read.
void tst_TeamFolder::unreadableLocksHold()
{
    ShellRun::Session ada(&m_ada);
    const QString file = openInTeamFolder(&ada);
    QVERIFY2(!file.isEmpty(), qPrintable(ada.output()));
    const QString script = teamFile(QStringLiteral("out/alpha.tcl"));
    QVERIFY2(ada.command("design save " + ShellRun::tclWord(script)).startsWith(QLatin1String("Successfully")),
             qPrintable(ada.output()));
    const FileState exported = stateOf(script);
    QCOMPARE(exported.mode, 0664);
    QCOMPARE(exported.group, kTeam);
    const QByteArray scriptBefore = TestSupport::readFile(script);

    const QString lock = file + QStringLiteral(".lck");
    QCOMPARE(::chmod(QFile::encodeName(lock).constData(), 0600), 0);
    const QByteArray lockBefore = TestSupport::readFile(lock);
    const QByteArray fileBefore = TestSupport::readFile(file);
    const QString exportLock = script + QStringLiteral(".export.lck");
    m_root->writeFile(QStringLiteral("team/out/alpha.tcl.export.lck"), lockBefore);
    QCOMPARE(::chown(QFile::encodeName(exportLock).constData(), m_ada.uid, kTeam), 0);
    QCOMPARE(::chmod(QFile::encodeName(exportLock).constData(), 0600), 0);

    ShellRun::Session ben(&m_ben);
    QVERIFY(start(&ben, m_ben));
    const QString opened = ben.command("designs add " + ShellRun::tclWord(file));
    QVERIFY2(opened.startsWith(QLatin1String("Successfully parsed design")), qPrintable(opened));
    for (const QString& part : {QStringLiteral("opened read-only"), lock, QStringLiteral("cannot be read")})
        QVERIFY2(opened.contains(part), qPrintable(part + QStringLiteral(" missing in: ") + opened));
    QCOMPARE(ben.command("design get read_only"), QStringLiteral("true"));
    ben.command("design set description {ben's change}");
    const QString save = ben.command("design save");
    QVERIFY2(save.contains(QLatin1String("read only")), qPrintable(save));
    QVERIFY(ben.command("design close discard").startsWith(QLatin1String("Successfully closed")));

    ben.command("designs new other");
    const QString refused = ben.command("design save " + ShellRun::tclWord(script));
    QVERIFY2(refused.contains(QStringLiteral("Cannot export to %1").arg(script)) && refused.contains(exportLock),
             qPrintable(refused));

    QCOMPARE(TestSupport::readFile(lock), lockBefore);
    QCOMPARE(stateOf(lock).mode, 0600);
    QCOMPARE(TestSupport::readFile(file), fileBefore);
    QCOMPARE(TestSupport::readFile(exportLock), lockBefore);
    QCOMPARE(TestSupport::readFile(script), scriptBefore);
    ada.command("design set description {ada's change}");
    QVERIFY(ada.command("design save").startsWith(QLatin1String("Successfully saved")));
    QVERIFY(TestSupport::readFile(file).contains("ada's change"));
    // The shell's status is its last command's: the refusal above is not a failure of its end.
    ben.command("set refused 1");
    ben.endInput();
    ada.endInput();
    QCOMPARE(ben.finish(), 0);
    QCOMPARE(ada.finish(), 0);
    QVERIFY(!QFileInfo::exists(file + QStringLiteral(".recovery.xml")));
}

// A design file of ada's that ben cannot write (hers, mode 0644, in the
// group's folder) opens read-only for him and says why; he takes no lock
// on it, so she opens and saves it meanwhile; his save is refused, and his
// changes are kept in his own session folder when his shell ends, never
// beside her file. A file of hers he cannot read says why.
void tst_TeamFolder::filesOfAnotherUserSayWhy()
{
    ShellRun::Session ada(&m_ada);
    const QString file = openInTeamFolder(&ada);
    QVERIFY2(!file.isEmpty(), qPrintable(ada.output()));
    const QString unreadable = teamFile(QStringLiteral("beta.tvd.xml"));
    QVERIFY(ada.command("design save " + ShellRun::tclWord(unreadable)).startsWith(QLatin1String("Successfully")));
    QVERIFY(ada.command("design close").startsWith(QLatin1String("Successfully closed")));
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    QCOMPARE(::chmod(QFile::encodeName(unreadable).constData(), 0600), 0);
    const QString lock = file + QStringLiteral(".lck");

    ShellRun::Session ben(&m_ben);
    QVERIFY(start(&ben, m_ben));
    const QString opened = ben.command("designs add " + ShellRun::tclWord(file));
    QVERIFY2(opened.startsWith(QLatin1String("Successfully parsed design")), qPrintable(opened));
    const QString why = QStringLiteral("The design is opened read-only because this user cannot write its design "
                                       "file %1: Permission denied.")
                            .arg(file);
    QVERIFY2(opened.contains(why), qPrintable(opened));
    QCOMPARE(ben.command("design get read_only"), QStringLiteral("true"));
    QVERIFY(!QFileInfo::exists(lock));
    ben.command("design set description {ben's change}");
    const QString save = ben.command("design save");
    QVERIFY2(save.startsWith(QLatin1String("Failed to save")) && save.contains(QLatin1String("read only")),
             qPrintable(save));

    QVERIFY(ada.command("designs add " + ShellRun::tclWord(file)).startsWith(QLatin1String("Successfully")));
    ada.command("design set description {ada's change}");
    QVERIFY(ada.command("design save").startsWith(QLatin1String("Successfully saved")));

    const QString refused = ben.command("designs add " + ShellRun::tclWord(unreadable));
    QVERIFY2(refused.contains(QStringLiteral("Cannot open input design file: %1 (Permission denied)").arg(unreadable)),
             qPrintable(refused));
    QVERIFY(!QFileInfo::exists(unreadable + QStringLiteral(".lck")));

    ben.command("set refused 1");
    ben.endInput();
    // Ben's change to the design he could only read is kept apart, not saved.
    QCOMPARE(ben.finish(), 1);
    QVERIFY(!QFileInfo::exists(file + QStringLiteral(".recovery.xml")));
    QVERIFY(TestSupport::readFile(file).contains("ada's change"));
    QCOMPARE(stateOf(file).owner, m_ada.uid);
    // ben's changes are in his session folder, which his shell's end names.
    QStringList kept;
    QDirIterator it(m_ben.home, {QStringLiteral("*.tvd.xml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (TestSupport::readFile(path).contains("ben's change"))
            kept << path;
    }
    QCOMPARE(kept.size(), 1);
    const QString ending = ben.errors();
    QVERIFY2(ending.contains(kept.first()), qPrintable(ending));
    ada.endInput();
    QCOMPARE(ada.finish(), 0);
}

TRV_TEST_GUILESS_MAIN(tst_TeamFolder)
#include "tst_teamfolder.moc"
