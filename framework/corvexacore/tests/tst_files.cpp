#include <corvexacore/filebackup.h>
#include <corvexacore/filekindlisting.h>
#include <corvexacore/filelocker.h>
#include <corvexacore/filesetinfo.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/regularfilereader.h>
#include <corvexacore/safefilewriter.h>
#include <corvexacore/scratchfolder.h>
#include <corvexacore/settingsfile.h>
#include <corvexacore/task.h>

#include <testsupport/fulldisk.h>
#include <testsupport/testsupport.h>

#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QtTest>
#include <vector>
#include <memory>
#include <QSignalSpy>

#include <csignal>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <unistd.h>
#include <testsupport/testmain.h>

using Core::FileLocker;

// Files on disk: locks, safe writes, recursive search and removal, file sets.
class tst_Files : public QObject
{
    Q_OBJECT

private slots:
    void lockFileName_data();
    void lockFileName();
    void lockDetectUnlock();
    void foreignAndStaleLocks();
    void lockNamesTheUser_data();
    void lockNamesTheUser();
    void staleLocks_data();
    void staleLocks();
    void unreadableLocksHold_data();
    void unreadableLocksHold();
    void lockFilesFollowTheUmask_data();
    void lockFilesFollowTheUmask();
    void scratchFoldersOfEndedProgramsGo_data();
    void scratchFoldersOfEndedProgramsGo();
    void safeWriteReplacesWholeFile();
    void privateFilesFollowNoLink_data();
    void privateFilesFollowNoLink();
    void generatedFilesReplaceALink_data();
    void generatedFilesReplaceALink();
    void ownLinksAreWrittenThrough_data();
    void ownLinksAreWrittenThrough();
    void failedWriteKeepsOldFile();
    void fullDiskKeepsOldFile_data();
    void fullDiskKeepsOldFile();
    void findFilesUnderDir();
    void findFilesRunsAsStoppableTask();
    void fileSetHash();
    void fileSetsShareOneWatch();
    void regularFilesOnly_data();
    void regularFilesOnly();
    void receivedTextDecodedPerLine();
    void receivedLinesWithinTheBound();
    void backupsKeepEveryFormerContent();
    void backupsKeepOneCopyOfEachContent_data();
    void backupsKeepOneCopyOfEachContent();
    void copyNamesAreTheBackups_data();
    void copyNamesAreTheBackups();
    void stampTellsAnEditedFile_data();
    void stampTellsAnEditedFile();
    void fileKindsFromListings();
    void settingsHoldValues_data();
    void settingsHoldValues();

private:
    static void writeLock(const QString& lockPath, const QString& host, qint64 pid,
                          const QString& user = QStringLiteral("someone"));
};

void tst_Files::lockFileName_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("lock");
    QTest::newRow("design file") << "tvd.xml.lck" << "/w/d.tvd.xml" << "/w/d.tvd.xml.lck";
    QTest::newRow("other file") << "tvd.xml.lck" << "/w/d.txt" << "/w/d.txt.tvd.xml.lck";
    QTest::newRow("default suffix") << "lck" << "/w/p.tvp" << "/w/p.tvp.lck";
    QTest::newRow("leading dot") << ".lck" << "/w/p.tvp" << "/w/p.tvp.lck";
}

void tst_Files::lockFileName()
{
    QFETCH(QString, suffix);
    QFETCH(QString, file);
    QFETCH(QString, lock);
    QCOMPARE(FileLocker(suffix).lockFilePath(file), lock);
}

void tst_Files::lockDetectUnlock()
{
    TestSupport::TemporaryFolder folder;
    const QString design = folder.writeFile("d.tvd.xml", "<component/>");
    const FileLocker locker("tvd.xml.lck");
    QVERIFY(!locker.isFileLocked(design));

    QString error;
    QVERIFY2(locker.lockFile(design, &error), qPrintable(error));
    QVERIFY(QFile::exists(folder.filePath("d.tvd.xml.lck")));
    const FileLocker copy = locker; // copies see the same lock
    QVERIFY(copy.isFileLocked(design));
    QVERIFY(copy.isLockedByThisProcess(design));
    QCOMPARE(copy.otherHolder(design), QString()); // this process is no other holder
    QVERIFY(copy.lockFile(design)); // taking one's own lock again is fine
    const QString summary = locker.lastLockSummary(design, "<br>");
    QVERIFY(summary.contains(FileLocker::currentHost()));
    QVERIFY(summary.contains(QString::number(QCoreApplication::applicationPid())));
    QVERIFY(summary.contains("<br>"));

    QVERIFY(locker.unlockFile(design, &error));
    QVERIFY(!locker.isFileLocked(design));
    QCOMPARE(locker.otherHolder(design), QString());
    QVERIFY(locker.unlockFile(design)); // nothing to release is no failure
    QCOMPARE(TestSupport::readFile(design), QByteArray("<component/>"));

    QVERIFY(locker.lockFile(design));
    QVERIFY(locker.releaseOwnLock(design));
    QVERIFY(!locker.isFileLocked(design));
    QVERIFY(!locker.releaseOwnLock(design));
}

void tst_Files::writeLock(const QString& lockPath, const QString& host, qint64 pid, const QString& user)
{
    QFile file(lockPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QString("host=%1\nuser=%3\npid=%2\ntime=2026-01-02T03:04:05\n").arg(host).arg(pid).arg(user).toUtf8());
}

void tst_Files::foreignAndStaleLocks()
{
    TestSupport::TemporaryFolder folder;
    const FileLocker locker("tvd.xml.lck");
    const QString design = folder.writeFile("d.tvd.xml", "x");
    const QString lockPath = locker.lockFilePath(design);

    // Another host's lock holds, whatever its process id.
    writeLock(lockPath, "other-host", 1);
    QVERIFY(locker.isFileLocked(design));
    QVERIFY(!locker.isLockedByThisProcess(design));
    QString error;
    QVERIFY(!locker.lockFile(design, &error));
    QVERIFY(error.contains("other-host"));
    QVERIFY(locker.lastLockSummary(design).contains("someone"));
    QCOMPARE(locker.otherHolder(design), locker.lastLockSummary(design, ", "));
    QVERIFY(!locker.releaseOwnLock(design)); // only our own lock is released unasked
    QVERIFY(locker.isFileLocked(design));
    QVERIFY(locker.unlockFile(design)); // breaking it is the user's choice
    QVERIFY(!locker.isFileLocked(design));
}

void tst_Files::lockNamesTheUser_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("shown");
    const passwd* own = getpwuid(getuid());
    QVERIFY(own && own->pw_name);
    const QString name = QString::fromLocal8Bit(own->pw_name);
    // Taken by this process in a session that sets neither USER nor LOGNAME.
    QTest::newRow("own lock, no USER or LOGNAME") << QString() << name;
    QTest::newRow("older lock file with a user id")
        << QString::number(getuid()) << QStringLiteral("%1 (user id %2)").arg(name).arg(getuid());
    QTest::newRow("user id unknown here") << QStringLiteral("4000000000") << QStringLiteral("user id 4000000000");
    QTest::newRow("user name") << QStringLiteral("someone") << QStringLiteral("someone");
}

// The lock's summary names the user who holds it, never a bare number.
void tst_Files::lockNamesTheUser()
{
    QFETCH(QString, written);
    QFETCH(QString, shown);
    TestSupport::TemporaryFolder folder;
    const FileLocker locker("tvd.xml.lck");
    const QString design = folder.writeFile("d.tvd.xml", "x");
    if (written.isEmpty()) {
        QMap<const char*, QByteArray> kept;
        for (const char* variable : {"USER", "LOGNAME"}) {
            if (qEnvironmentVariableIsSet(variable))
                kept.insert(variable, qgetenv(variable));
            qunsetenv(variable);
        }
        const bool locked = locker.lockFile(design);
        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            qputenv(it.key(), it.value());
        QVERIFY(locked);
    } else {
        writeLock(locker.lockFilePath(design), "other-host", 1, written);
    }
    const QStringList lines = locker.lastLockSummary(design, "\n").split('\n');
    QCOMPARE(lines.value(0), QStringLiteral("Locked by user: ") + shown);
    QVERIFY(locker.unlockFile(design));
}

void tst_Files::staleLocks_data()
{
    QTest::addColumn<QByteArray>("content"); // %PID% a live process running "sleep", %DEAD% none
    QTest::addColumn<bool>("stale");
    QTest::addColumn<QString>("reason");

    const QByteArray host = FileLocker::currentHost().toUtf8();
    QTest::newRow("dead process")
        << "host=" + host + "\npid=%DEAD%\n" << true << "no longer runs";
    QTest::newRow("pid reused by another program")
        << "host=" + host + "\npid=%PID%\nprogram=/opt/tervalon/bin/TervalonWorkspace\n" << true
        << "not an instance";
    QTest::newRow("older lock naming another program")
        << "host=" + host + "\npid=%PID%\n" << true << "not an instance";
    QTest::newRow("live instance of the locking program")
        << "host=" + host + "\npid=%PID%\nprogram=/usr/bin/sleep\n" << false << QString();
}

// A lock counts only while it names a live instance of the program that took
// it; a lock whose process ended, or now runs another program, is stale, and
// taking the file breaks it.
void tst_Files::staleLocks()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, stale);
    QFETCH(QString, reason);

    QProcess sleeper;
    sleeper.start("sleep", {"30"});
    QVERIFY(sleeper.waitForStarted());
    content.replace("%PID%", QByteArray::number(sleeper.processId()));
    content.replace("%DEAD%", "4194304"); // above any pid

    TestSupport::TemporaryFolder folder;
    const FileLocker locker("tvd.xml.lck");
    const QString design = folder.writeFile("d.tvd.xml", "x");
    folder.writeFile("d.tvd.xml.lck", content);

    QCOMPARE(locker.isFileLocked(design), !stale);
    QCOMPARE(locker.otherHolder(design).isEmpty(), stale);
    QCOMPARE(locker.staleReason(design).isEmpty(), !stale);
    QVERIFY(locker.staleReason(design).contains(reason));
    QString error;
    QCOMPARE(locker.lockFile(design, &error), stale);
    QCOMPARE(locker.isLockedByThisProcess(design), stale);
    if (stale) { // the new lock names this program, so it reads back as a live lock
        QVERIFY(locker.lockInfo(design).program.endsWith(QCoreApplication::applicationFilePath()));
        QVERIFY(locker.staleReason(design).isEmpty());
    }
    sleeper.kill();
    sleeper.waitForFinished();
}

void tst_Files::unreadableLocksHold_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << "empty" << "it is empty";
    QTest::newRow("another program's file") << "garbage" << "it is not a lock file of this program";
    QTest::newRow("a folder") << "folder" << "it is a folder";
    QTest::newRow("a dangling link") << "link" << "which does not exist";
    QTest::newRow("a pipe") << "pipe" << "it is not a regular file";
    QTest::newRow("no read permission") << "unreadable" << "it cannot be read: ";
}

// A lock file that is there but cannot be read as a lock (another user's
// that this one may not read, one an older program left, something else in
// its place) may stand for a live holder: it holds, says why its owner is
// unknown, and nothing of it is removed or written over.
void tst_Files::unreadableLocksHold()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    if (kind == "unreadable" && ::geteuid() == 0)
        QSKIP("Root reads every file: the shell test of two users of a team folder covers an unreadable lock.");
    TestSupport::TemporaryFolder folder;
    const FileLocker locker("tvd.xml.lck");
    const QString design = folder.writeFile("d.tvd.xml", "x");
    const QString lock = locker.lockFilePath(design);
    if (kind == "empty" || kind == "unreadable")
        folder.writeFile("d.tvd.xml.lck", kind == "empty" ? QByteArray() : QByteArray("host=h\npid=1\n"));
    if (kind == "unreadable")
        QVERIFY(QFile::setPermissions(lock, QFile::WriteOwner));
    if (kind == "garbage")
        folder.writeFile("d.tvd.xml.lck", "\x01\x02 not a lock \xff");
    if (kind == "folder")
        folder.writeFile("d.tvd.xml.lck/inside.txt", "the user's");
    if (kind == "link")
        QVERIFY(QFile::link(folder.filePath("gone"), lock));
    if (kind == "pipe")
        QCOMPARE(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0);
    const auto entry = [&lock] {
        const QFileInfo info(lock);
        return info.isSymLink() ? "link:" + info.symLinkTarget().toUtf8()
                                : QByteArray::number(int(info.isDir())) + QByteArray::number(info.size());
    };
    const QByteArray before = entry();

    QVERIFY(locker.isFileLocked(design));
    QVERIFY(locker.staleReason(design).isEmpty());
    QVERIFY(!locker.isLockedByThisProcess(design));
    QVERIFY(!locker.isAbandoned(design));
    QVERIFY(!locker.releaseOwnLock(design));
    const FileLocker::LockInfo info = locker.lockInfo(design);
    QVERIFY(!info.readable);
    QVERIFY2(info.unreadableReason.contains(reason), qPrintable(info.unreadableReason));
    QString error;
    QVERIFY(!locker.lockFile(design, &error));
    QVERIFY2(error.contains(lock) && error.contains(reason), qPrintable(error));
    QCOMPARE(locker.lastLockSummary(design), QStringLiteral("Lock file: %1 (its owner is unknown: %2)")
                                                 .arg(lock, info.unreadableReason));
    QCOMPARE(locker.otherHolder(design), locker.lastLockSummary(design));
    QCOMPARE(entry(), before);
    if (kind == "folder")
        QCOMPARE(TestSupport::readFile(folder.filePath("d.tvd.xml.lck/inside.txt")), QByteArray("the user's"));
    QCOMPARE(TestSupport::readFile(design), QByteArray("x"));
}

void tst_Files::lockFilesFollowTheUmask_data()
{
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("mode");
    QTest::newRow("group folder of a team (002)") << 002 << 0664;
    QTest::newRow("usual (022)") << 022 << 0644;
    QTest::newRow("private (077)") << 077 << 0600;
}

// A lock file is made as any new file of the user's, so that another user of
// a shared folder reads who holds the file; the lock's format stays the one
// older programs read.
void tst_Files::lockFilesFollowTheUmask()
{
    QFETCH(int, umask);
    QFETCH(int, mode);
    const mode_t before = ::umask(mode_t(umask));
    const auto restore = qScopeGuard([before] { ::umask(before); });
    const auto modeOf = [](const QString& path) {
        struct stat status {};
        return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
    };
    TestSupport::TemporaryFolder folder;
    const QString design = folder.writeFile("d.tvd.xml", "x");
    for (const QString& suffix : {QStringLiteral("tvd.xml.lck"), QStringLiteral("export.lck")}) {
        const FileLocker locker(suffix);
        QVERIFY(locker.lockFile(design));
        QCOMPARE(modeOf(locker.lockFilePath(design)), mode);
        const QByteArray content = TestSupport::readFile(locker.lockFilePath(design));
        QCOMPARE(content, QStringLiteral("host=%1\nuser=%2\npid=%3\nprogram=%4\ntime=%5\n")
                              .arg(FileLocker::currentHost(), FileLocker::currentUser())
                              .arg(QCoreApplication::applicationPid())
                              .arg(QCoreApplication::applicationFilePath(),
                                   locker.lockInfo(design).time.toString(Qt::ISODate))
                              .toUtf8());
        QVERIFY(locker.unlockFile(design));
    }
    // Nothing but the design is left: no pending lock beside it.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"d.tvd.xml"});
    Core::ScratchFolder scratch(QStringLiteral("trv-mode"));
    QVERIFY(scratch.isValid());
    QCOMPARE(modeOf(scratch.filePath(Core::ScratchFolder::lockName())), mode);
}

void tst_Files::scratchFoldersOfEndedProgramsGo_data()
{
    QTest::addColumn<QString>("name"); // an entry of the temporary folder
    QTest::addColumn<QString>("kind"); // "folder", "file" or "link" (to a folder)
    // "dead", "live", "own", "none", or an owner lock that is not this
    // program's: "another program's" (of an ended process), "older" (no
    // program, user or time), "user's file"
    QTest::addColumn<QString>("lock");
    QTest::addColumn<bool>("removed");
    QTest::newRow("left by an ended program") << "trv-x-a1b2c3" << "folder" << "dead" << true;
    QTest::newRow("of a running program") << "trv-x-a1b2c3" << "folder" << "live" << false;
    QTest::newRow("of this program") << "trv-x-a1b2c3" << "folder" << "own" << false;
    QTest::newRow("without a lock") << "trv-x-a1b2c3" << "folder" << "none" << false;
    QTest::newRow("lock of another program that ended") << "trv-x-a1b2c3" << "folder" << "another program's" << false;
    QTest::newRow("lock of another format") << "trv-x-a1b2c3" << "folder" << "older" << false;
    QTest::newRow("the user's file named like the lock") << "trv-x-a1b2c3" << "folder" << "user's file" << false;
    QTest::newRow("empty lock") << "trv-x-a1b2c3" << "folder" << "empty" << false;
    QTest::newRow("another prefix") << "trv-y-a1b2c3" << "folder" << "dead" << false;
    QTest::newRow("a longer name") << "trv-x-a1b2c3d" << "folder" << "dead" << false;
    QTest::newRow("a file of that name") << "trv-x-a1b2c3" << "file" << "none" << false;
    QTest::newRow("a link to such a folder") << "trv-x-a1b2c3" << "link" << "dead" << false;
}

// A scratch folder is the program's own while it lives; one that a killed
// program left is removed by the next scratch folder of its kind, and
// nothing else of the temporary folder is touched.
void tst_Files::scratchFoldersOfEndedProgramsGo()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, lock);
    QFETCH(bool, removed);
    TestSupport::TemporaryFolder temp;
    const QByteArray before = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.path().toUtf8());
    const auto restore = qScopeGuard([&] { qputenv("TMPDIR", before); });
    QProcess sleeper;
    sleeper.start("sleep", {"30"});
    QVERIFY(sleeper.waitForStarted());
    const auto stop = qScopeGuard([&] { sleeper.kill(); sleeper.waitForFinished(); });

    const QByteArray host = FileLocker::currentHost().toUtf8();
    const QByteArray pid = lock == "live" ? QByteArray::number(sleeper.processId())
        : lock == "own"                   ? QByteArray::number(QCoreApplication::applicationPid())
                                          : QByteArray("4194304"); // above any pid
    const QByteArray program = lock == "live"                ? "/usr/bin/sleep"
        : lock == "another program's"                        ? "/opt/other/bin/otherprogram"
                                                             : QCoreApplication::applicationFilePath().toUtf8();
    const QByteArray user = FileLocker::currentUser().toUtf8();
    const QByteArray content = lock == "older"   ? "host=" + host + "\npid=" + pid + "\n"
        : lock == "user's file"                  ? QByteArray("the user's notes\n")
        : lock == "empty"                        ? QByteArray()
                                                 : "host=" + host + "\nuser=" + user + "\npid=" + pid + "\nprogram="
                                 + program + "\ntime=2026-01-02T03:04:05\n";
    const QString folder = kind == "link" ? QStringLiteral("target") : name;
    if (kind == "file") {
        temp.writeFile(name, "the user's");
    } else {
        temp.writeFile(folder + "/work.txt", "scratch");
        if (lock != "none")
            temp.writeFile(folder + '/' + Core::ScratchFolder::lockName(), content);
        if (kind == "link")
            QVERIFY(QFile::link(temp.filePath(folder), temp.filePath(name)));
    }
    temp.writeFile("notes.txt", "the user's");

    {
        Core::ScratchFolder scratch(QStringLiteral("trv-x"));
        QVERIFY2(scratch.isValid(), qPrintable(scratch.errorString()));
        QVERIFY(scratch.path().startsWith(temp.path() + "/trv-x-"));
        QVERIFY(FileLocker().isLockedByThisProcess(scratch.path() + "/owner"));
        QCOMPARE(QFileInfo::exists(temp.filePath(name)) || QFileInfo(temp.filePath(name)).isSymLink(), !removed);
        QVERIFY(QFileInfo::exists(temp.filePath(folder + "/work.txt")) != removed || kind == "file");
        QCOMPARE(TestSupport::readFile(temp.filePath("notes.txt")), QByteArray("the user's"));
        // Another job's folder beside it: this one holds.
        Core::ScratchFolder other(QStringLiteral("trv-x"));
        QVERIFY(other.isValid() && other.path() != scratch.path());
        QVERIFY(QFileInfo::exists(scratch.filePath(Core::ScratchFolder::lockName())));
        QVERIFY(other.remove());
        QVERIFY(!QFileInfo::exists(other.path()));
    }
    // Gone with the object; what was there before stays as it was.
    QStringList left = QDir(temp.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    left.removeOne(name);
    left.removeOne(folder);
    QCOMPARE(left, QStringList{"notes.txt"});
    QCOMPARE(QFileInfo::exists(temp.filePath(name)) || QFileInfo(temp.filePath(name)).isSymLink(), !removed);
}

void tst_Files::safeWriteReplacesWholeFile()
{
    TestSupport::TemporaryFolder folder;
    const QString path = folder.writeFile("design.tvd.xml", "OLD CONTENT");
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QString error;
    QVERIFY(Core::SafeFileWriter::writeFile(path, "new", &error));
    QCOMPARE(TestSupport::readFile(path), QByteArray("new"));
    QCOMPARE(QFile::permissions(path) & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    QVERIFY(Core::SafeFileWriter::writeFile(folder.filePath("new/folders/x.txt"), "made"));
    QVERIFY(!Core::SafeFileWriter::writeFile(folder.path(), "a folder", &error));
    QVERIFY(!error.isEmpty());
}

void tst_Files::privateFilesFollowNoLink_data()
{
    // What stands at the path before the write.
    QTest::addColumn<QString>("there");
    QTest::addColumn<bool>("written");
    QTest::newRow("nothing") << "nothing" << true;
    QTest::newRow("a file of the user's") << "own" << true;
    QTest::newRow("a link to another file") << "link" << false;
    QTest::newRow("a dangling link") << "dangling" << false;
    QTest::newRow("a file of another user's") << "foreign" << false;
    QTest::newRow("a folder") << "folder" << false;
}

// A file the program later follows is its user's alone whatever the umask,
// and a link planted at its path, or a file another user put there, is never
// written through or over.
void tst_Files::privateFilesFollowNoLink()
{
    QFETCH(QString, there);
    QFETCH(bool, written);
    if (there == QLatin1String("foreign") && ::geteuid() != 0)
        QSKIP("A file of another user's is made by root.");
    TestSupport::TemporaryFolder folder;
    const QString target = folder.writeFile(QStringLiteral("victim/notes.txt"), "the user's notes");
    const QString path = folder.filePath(QStringLiteral("out.export.kept"));
    if (there == QLatin1String("own") || there == QLatin1String("foreign"))
        folder.writeFile(QStringLiteral("out.export.kept"), "before");
    if (there == QLatin1String("foreign"))
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 4711, 4711), 0);
    if (there == QLatin1String("link"))
        QVERIFY(QFile::link(target, path));
    if (there == QLatin1String("dangling"))
        QVERIFY(QFile::link(folder.filePath(QStringLiteral("victim/made.txt")), path));
    if (there == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    const mode_t former = ::umask(0);
    const auto restore = qScopeGuard([former] { ::umask(former); });
    QString error;
    QCOMPARE(Core::SafeFileWriter::writePrivateFile(path, "the record", &error), written);
    QCOMPARE(TestSupport::readFile(target), QByteArray("the user's notes"));
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("victim/made.txt"))));
    if (written) {
        QCOMPARE(TestSupport::readFile(path), QByteArray("the record"));
        QCOMPARE(QFile::permissions(path) & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
    } else {
        QVERIFY2(error.startsWith(QStringLiteral("Cannot write %1: ").arg(path)), qPrintable(error));
    }
    // No temporary file is left beside it.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({QStringLiteral("out.export.kept"), QStringLiteral("victim")}));
    QCOMPARE(QFileInfo(path).isSymLink(), there == QLatin1String("link") || there == QLatin1String("dangling"));
}

void tst_Files::generatedFilesReplaceALink_data()
{
    // What stands at the path: a link to a file elsewhere, one to where no
    // file is, one to a folder, or a plain file.
    QTest::addColumn<QString>("there");
    QTest::addColumn<bool>("replacing");
    for (const char* there : {"link", "dangling", "folder link", "file"}) {
        QTest::addRow("%s, replacing a link", there) << there << true;
        QTest::addRow("%s, through a link", there) << there << false;
    }
}

// A file the program makes where the user named (an export) replaces a link
// standing there, whatever it points to, and the file it pointed to stays as
// it was; a document edited through a link is written where it points.
void tst_Files::generatedFilesReplaceALink()
{
    QFETCH(QString, there);
    QFETCH(bool, replacing);
    TestSupport::TemporaryFolder folder;
    const QString victim = folder.writeFile(QStringLiteral("victim/notes.txt"), "the user's notes");
    const QString made = folder.filePath(QStringLiteral("victim/made.txt"));
    const QString path = folder.filePath(QStringLiteral("shared/out.tcl"));
    QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("shared"))));
    if (there == QLatin1String("link"))
        QVERIFY(QFile::link(victim, path));
    else if (there == QLatin1String("dangling"))
        QVERIFY(QFile::link(made, path));
    else if (there == QLatin1String("folder link"))
        QVERIFY(QFile::link(folder.filePath(QStringLiteral("victim")), path));
    else
        folder.writeFile(QStringLiteral("shared/out.tcl"), "before");
    const mode_t former = ::umask(022);
    const auto restore = qScopeGuard([former] { ::umask(former); });
    const QString linked = QFile::symLinkTarget(path);
    QString error;
    QString note = QStringLiteral("unset");
    const bool written = Core::SafeFileWriter::writeFile(
        path, "the export", &error,
        replacing ? Core::SafeFileWriter::ReplaceLink : Core::SafeFileWriter::WriteThroughLink, &note);
    // The replaced link is named with what it pointed to, for the answer.
    QCOMPARE(note, replacing && !linked.isEmpty()
                       ? QStringLiteral("Replaced the symbolic link %1 (to %2) by the new file; %2 stays as it was")
                             .arg(path, linked)
                       : QString());
    if (replacing || there == QLatin1String("file")) {
        QVERIFY2(written, qPrintable(error));
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(TestSupport::readFile(path), QByteArray("the export"));
        QCOMPARE(TestSupport::readFile(victim), QByteArray("the user's notes"));
        QVERIFY(!QFileInfo::exists(made));
        if (there != QLatin1String("file")) // a new file, made as any file of the user's
            QCOMPARE(QFile::permissions(path) & 0x7777, QFile::Permissions(0x6644));
    } else if (there == QLatin1String("link")) {
        // The control: a document is written where its link points.
        QVERIFY(written);
        QCOMPARE(TestSupport::readFile(victim), QByteArray("the export"));
    }
    // No temporary file is left beside it.
    QCOMPARE(QDir(folder.filePath(QStringLiteral("shared")))
                 .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("out.tcl")});
}

void tst_Files::ownLinksAreWrittenThrough_data()
{
    // A chain from the output's path ("shared/out.xml"): "link" to "mid"
    // (a second link) or straight to the end, "report.xml" in "ci"; who owns
    // each piece, and whether the write goes through the chain.
    QTest::addColumn<bool>("chain");
    QTest::addColumn<QString>("end"); // "file", "free name" or "folder"
    QTest::addColumn<QString>("foreign"); // the piece given to another user: "", "link", "mid", "end", "ci"
    QTest::addColumn<bool>("through");
    QTest::newRow("own link to own file") << false << "file" << "" << true;
    QTest::newRow("own link to a free name in own folder") << false << "free name" << "" << true;
    QTest::newRow("own links in a chain to own file") << true << "file" << "" << true;
    QTest::newRow("own link to a folder") << false << "folder" << "" << false;
    QTest::newRow("another user's link") << false << "file" << "link" << false;
    QTest::newRow("own link to another user's file") << false << "file" << "end" << false;
    QTest::newRow("own link to a free name in another user's folder") << false << "free name" << "ci" << false;
    QTest::newRow("chain through another user's link") << true << "file" << "mid" << false;
}

// A file the program makes at a path the user chose follows a link the user
// set up there, to a file or a free name of theirs; any other link is
// replaced and named, and what it points to stays as it was.
void tst_Files::ownLinksAreWrittenThrough()
{
    QFETCH(bool, chain);
    QFETCH(QString, end);
    QFETCH(QString, foreign);
    QFETCH(bool, through);
    if (!foreign.isEmpty() && ::geteuid() != 0)
        QSKIP("giving a file to another user takes root");
    constexpr uid_t kOther = 4242;
    TestSupport::TemporaryFolder folder;
    QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("shared"))));
    QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("ci"))));
    QString endPath = folder.filePath(QStringLiteral("ci/report.xml"));
    if (end == QLatin1String("file"))
        folder.writeFile(QStringLiteral("ci/report.xml"), "last run");
    else if (end == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(endPath));
    const QString path = folder.filePath(QStringLiteral("shared/out.xml"));
    const QString mid = folder.filePath(QStringLiteral("shared/mid.xml"));
    if (chain) {
        QVERIFY(QFile::link(QStringLiteral("../ci/report.xml"), mid));
        QVERIFY(QFile::link(QStringLiteral("mid.xml"), path));
    } else {
        QVERIFY(QFile::link(endPath, path));
    }
    const QMap<QString, QString> pieces{{QStringLiteral("link"), path},
                                        {QStringLiteral("mid"), mid},
                                        {QStringLiteral("end"), endPath},
                                        {QStringLiteral("ci"), folder.filePath(QStringLiteral("ci"))}};
    if (!foreign.isEmpty())
        QCOMPARE(::lchown(QFile::encodeName(pieces.value(foreign)).constData(), kOther, kOther), 0);
    const QString linked = QFile::symLinkTarget(path);

    QCOMPARE(Core::SafeFileWriter::ownLinkTarget(path), through ? endPath : QString());
    QString error;
    QString note = QStringLiteral("unset");
    QVERIFY2(Core::SafeFileWriter::writeFile(path, "the report", &error, Core::SafeFileWriter::WriteThroughOwnLink,
                                             &note),
             qPrintable(error));
    if (through) {
        QCOMPARE(note, QString());
        QCOMPARE(QFile::symLinkTarget(path), linked);
        QCOMPARE(TestSupport::readFile(endPath), QByteArray("the report"));
        QCOMPARE(QFileInfo(endPath).ownerId(), ::geteuid());
    } else {
        QCOMPARE(note, QStringLiteral("Replaced the symbolic link %1 (to %2) by the new file; %2 stays as it was")
                           .arg(path, linked));
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(TestSupport::readFile(path), QByteArray("the report"));
        if (end == QLatin1String("file"))
            QCOMPARE(TestSupport::readFile(endPath), QByteArray("last run"));
        else if (end == QLatin1String("free name"))
            QVERIFY(!QFileInfo::exists(endPath));
    }
    // No temporary file is left beside either end.
    QCOMPARE(QDir(folder.filePath(QStringLiteral("ci"))).entryList(QDir::Files | QDir::Hidden).size(),
             QFileInfo::exists(endPath) && end != QLatin1String("folder") ? 1 : 0);
}

void tst_Files::failedWriteKeepsOldFile()
{
    TestSupport::TemporaryFolder folder;
    const QString path = folder.writeFile("design.tvd.xml", "OLD CONTENT");
    const QStringList before = QDir(folder.path()).entryList(QDir::Files);

    // A writer that gives up half way (its content could not be produced).
    {
        Core::SafeFileWriter writer(path);
        QVERIFY(writer.open());
        writer.write("half of the new");
        writer.cancel();
        QString error;
        QVERIFY(!writer.commit(&error));
        QVERIFY(!error.isEmpty());
    }
    QCOMPARE(TestSupport::readFile(path), QByteArray("OLD CONTENT"));

    // A real write error: the process may not write files past 1 KiB.
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool written = Core::SafeFileWriter::writeFile(path, QByteArray(64 * 1024, 'n'), &error);
    setrlimit(RLIMIT_FSIZE, &old);
    QVERIFY(!written);
    QVERIFY(!error.isEmpty());
    QCOMPARE(TestSupport::readFile(path), QByteArray("OLD CONTENT"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), before); // no temporary file left
}

void tst_Files::fullDiskKeepsOldFile_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("throughDevice");
    QTest::addColumn<int>("left"); // bytes the disk keeps free
    // Content smaller than the writer's buffer reaches the disk only at the
    // last flush, the road that once left an empty file behind.
    QTest::newRow("small, in one call") << 2000 << false << 0;
    QTest::newRow("small, through the device") << 2000 << true << 0;
    QTest::newRow("large, in one call") << 200 * 1024 << false << 0;
    // The disk fills up in the middle of a write, which stops short.
    QTest::newRow("large, disk full in its middle") << 200 * 1024 << false << 8192;
}

void tst_Files::fullDiskKeepsOldFile()
{
    QFETCH(int, size);
    QFETCH(bool, throughDevice);
    QFETCH(int, left);
    TestSupport::FullDisk disk;
    QVERIFY(disk.isValid());
    if (!disk.isOwnFileSystem())
        qInfo("No file system of its own (%s): the process may not write past the start of a file instead",
              qPrintable(disk.mountError()));
    const QString path = disk.filePath("design.tvd.xml");
    const QByteArray old = QByteArray("OLD CONTENT ").repeated(100);
    QVERIFY(Core::SafeFileWriter::writeFile(path, old));
    const QStringList before = QDir(disk.path()).entryList(QDir::Files);
    QVERIFY(disk.fill(left));

    const QByteArray content(size, 'n');
    QString error;
    bool written = false;
    QString reason;
    if (throughDevice) {
        Core::SafeFileWriter writer(path);
        QVERIFY(writer.open(&error));
        writer.device()->write(content);
        written = writer.commit(&error);
        reason = writer.errorString();
    } else {
        written = Core::SafeFileWriter::writeFile(path, content, &error);
    }
    disk.release();
    QVERIFY(!written);
    QVERIFY2(error.endsWith(disk.reason()), qPrintable(error));
    if (throughDevice)
        QCOMPARE(reason, disk.reason());
    QCOMPARE(TestSupport::readFile(path), old);
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files), before); // no temporary file left

    QVERIFY(Core::SafeFileWriter::writeFile(path, content, &error));
    QCOMPARE(TestSupport::readFile(path), content);
}

void tst_Files::findFilesUnderDir()
{
    TestSupport::TemporaryFolder folder;
    for (const char* file : {"top.vhd", "src/a.vhd", "src/b.v", "src/.svn/entries.vhd", "src/x.tvd.xml.lck",
                             ".hidden/h.vhd", "deep/er/c.vhd"})
        folder.writeFile(file, "x");
    QVERIFY(QFile::link(folder.filePath("src"), folder.filePath("loop")));

    Core::FileUtils utils(false);
    auto relative = [&](const QFileInfoList& list) {
        QStringList names;
        for (const QFileInfo& info : list)
            names.append(QDir(folder.path()).relativeFilePath(info.filePath()));
        names.sort();
        return names;
    };
    QCOMPARE(relative(utils.findFilesUnderDir(folder.path(), "*.vhd", "*.svn")),
             QStringList({"deep/er/c.vhd", "src/a.vhd", "top.vhd"}));
    QCOMPARE(relative(utils.findFilesUnderDir(folder.path(), "*.vhd *.v", "*.svn *.lck",
                                              QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)),
             QStringList({".hidden/h.vhd", "deep/er/c.vhd", "src/a.vhd", "src/b.v", "top.vhd"}));
    QCOMPARE(relative(utils.findFilesUnderDir(folder.path(), QString(), "*/src/*",
                                              QDir::Dirs | QDir::NoDotAndDotDot)),
             QStringList({"deep", "deep/er", "loop", "src"}));
    QCOMPARE(relative(utils.lastFilesUnderDir()).size(), 4);
    QVERIFY(utils.findFilesUnderDir(folder.filePath("missing")).isEmpty());
    QCOMPARE(utils.searchTask()->result(), Core::Interfaces::ITask::TaskFailed);
}

void tst_Files::findFilesRunsAsStoppableTask()
{
    TestSupport::TemporaryFolder folder;
    for (int i = 0; i < 1200; ++i)
        folder.writeFile(QString("d%1/f%2.txt").arg(i % 10).arg(i), "");
    Core::FileUtils utils(true);
    const int id = utils.findTaskID(Core::FileUtils::findFilesTaskName());
    QVERIFY(utils.isTaskActive(id));
    auto* task = utils.searchTask();
    QSignalSpy completed(task, &Core::Task::taskCompleted);

    utils.setFindFilesUnderDirParams(folder.path(), "*.txt", QString(),
                                     QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    task->start(); // as a task view does
    QCOMPARE(completed.count(), 1);
    QCOMPARE(utils.lastFilesUnderDir().size(), 1200);
    QCOMPARE(task->result(), Core::Interfaces::ITask::TaskSuccessful);

    // A stop that arrives while the search turns the event loop ends it early.
    QTimer::singleShot(0, task, &Core::Task::stop);
    task->start();
    QCOMPARE(task->state(), Core::Interfaces::ITask::TaskStopped);
    QVERIFY(utils.lastFilesUnderDir().size() < 1200);
}

void tst_Files::fileSetHash()
{
    TestSupport::TemporaryFolder folder;
    const QString a = folder.writeFile("a.vhd", "one");
    folder.writeFile("b.vhd", "two");
    Core::FileSetInfo set;
    QCOMPARE(set.fileSetHashPrevious(), -1);
    QVERIFY(set.addFile("a.vhd", folder.path()));
    QVERIFY(!set.addFile(a)); // the same file by another spelling
    const int one = set.fileSetHash(true);
    QCOMPARE(set.fileSetHashPrevious(), one);
    QCOMPARE(set.fileSetHash(), one); // stable

    set.addFile(folder.filePath("b.vhd"));
    const int two = set.fileSetHash();
    QVERIFY(two != one);
    folder.writeFile("a.vhd", "changed");
    QVERIFY(set.fileSetHash() != two);
    QVERIFY(set.removeFile(folder.filePath("b.vhd")));
    QVERIFY(set.fileSetHash() != one); // a's content changed
    QVERIFY(set.allFilesExists());
    QFile::remove(a);
    QVERIFY(!set.allFilesExists());

    // Moving the relative-to folder moves the files.
    set.updateRelativeToPaths(folder.path(), "/moved");
    QCOMPARE(set.filePaths(), QStringList{"/moved/a.vhd"});
}

namespace {

int inotifyInstances()
{
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        if (fd.symLinkTarget().contains(QLatin1String("inotify")))
            ++count;
    }
    return count;
}

} // namespace

// Every build step keeps a watched file set, and a user has 128 inotify
// instances for all their programs: the sets share one watch. Each set
// still hears of its own files only, also after an editor replaced the
// file, and not once its watching is off or it is gone.
void tst_Files::fileSetsShareOneWatch()
{
    TestSupport::TemporaryFolder folder;
    const QString shared = folder.writeFile("shared.vhd", "one");
    const QString own = folder.writeFile("own.vhd", "one");
    const int before = inotifyInstances();
    std::vector<std::unique_ptr<Core::FileSetInfo>> sets;
    for (int i = 0; i < 200; ++i) {
        sets.push_back(std::make_unique<Core::FileSetInfo>());
        sets.back()->addFile(shared);
        sets.back()->setFileWatchingEnabled(true);
    }
    Core::FileSetInfo ownSet;
    ownSet.setFileWatchingEnabled(true);
    ownSet.addFile(own);
    QVERIFY(inotifyInstances() <= before + 1);

    QSignalSpy first(sets.front().get(), &Core::FileSetInfo::fileChanged);
    QSignalSpy last(sets.back().get(), &Core::FileSetInfo::fileChanged);
    QSignalSpy ownChanges(&ownSet, &Core::FileSetInfo::fileChanged);
    sets.at(1)->setFileWatchingEnabled(false);
    QSignalSpy off(sets.at(1).get(), &Core::FileSetInfo::fileChanged);
    sets.resize(150); // the last fifty are gone
    QSignalSpy kept(sets.back().get(), &Core::FileSetInfo::fileChanged);
    folder.writeFile("shared.vhd", "two");
    QTRY_VERIFY(!first.isEmpty() && !kept.isEmpty());
    QCOMPARE(first.first().first().toString(), QDir::toNativeSeparators(shared));
    QVERIFY(off.isEmpty());
    QVERIFY(ownChanges.isEmpty());

    // Saved by writing a new file over the old one's name.
    first.clear();
    const QString replacement = folder.writeFile("shared.vhd.new", "three");
    QVERIFY(QFile::remove(shared));
    QVERIFY(QFile::rename(replacement, shared));
    QTRY_VERIFY(!first.isEmpty());
    first.clear();
    QTest::qWait(50);
    first.clear();
    folder.writeFile("shared.vhd", "four");
    QTRY_VERIFY(!first.isEmpty());

    folder.writeFile("own.vhd", "two");
    QTRY_VERIFY(!ownChanges.isEmpty());
    sets.clear();
    QVERIFY(inotifyInstances() <= before + 1);
}

// What a user hands over is read only when it is a regular file of bounded
// size: a FIFO would block in open, /dev/zero never ends. Each refusal
// names the path and why; none of them waits.
void tst_Files::regularFilesOnly_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QString>("reason");
    QTest::newRow("regular") << "regular" << QByteArray("vhdl work a.vhd\n") << QString();
    QTest::newRow("empty") << "empty" << QByteArray() << QString();
    QTest::newRow("link to a regular file") << "link" << QByteArray("vhdl work a.vhd\n") << QString();
    QTest::newRow("missing") << "missing" << QByteArray() << "No such file or directory";
    QTest::newRow("folder") << "folder" << QByteArray() << "is a folder";
    QTest::newRow("fifo") << "fifo" << QByteArray() << "is a pipe (FIFO)";
    QTest::newRow("link to /dev/zero") << "zero" << QByteArray() << "is a device";
    QTest::newRow("over the bound") << "large" << QByteArray() << "too large";
}

void tst_Files::regularFilesOnly()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, expected);
    QFETCH(QString, reason);
    TestSupport::TemporaryFolder folder;
    const QString regular = folder.writeFile(QStringLiteral("regular.prj"), "vhdl work a.vhd\n");
    QString path = folder.filePath(kind + QStringLiteral(".prj"));
    qint64 bound = Core::RegularFileReader::DefaultMaximumSize;
    if (kind == QLatin1String("regular"))
        path = regular;
    else if (kind == QLatin1String("empty"))
        folder.writeFile(QStringLiteral("empty.prj"), QByteArray());
    else if (kind == QLatin1String("link"))
        QVERIFY(QFile::link(regular, path));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == QLatin1String("zero"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    else if (kind == QLatin1String("large"))
        path = regular, bound = 4;
    QByteArray bytes("left over");
    QString error;
    QElapsedTimer clock;
    clock.start();
    const bool read = Core::RegularFileReader::read(path, &bytes, &error, bound);
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(read, reason.isEmpty());
    QCOMPARE(bytes, expected);
    if (!reason.isEmpty()) {
        QVERIFY2(error.contains(reason) && error.contains(path), qPrintable(error));
    }
}

// One Latin-1 line in a list does not turn the UTF-8 names on other lines
// into mojibake.
void tst_Files::receivedTextDecodedPerLine()
{
    const QByteArray bytes = "vhdl work \"caf\xc3\xa9 \xc3\xbc.vhd\"\r\nvhdl work old\xe9.vhd\nverilog work b.v";
    QCOMPARE(Core::RegularFileReader::text(bytes),
             QString::fromUtf8("vhdl work \"caf\u00e9 \u00fc.vhd\"\r\nvhdl work old\u00e9.vhd\nverilog work b.v"));
    QCOMPARE(Core::RegularFileReader::text("a\xff"), QString::fromUtf8("a\u00ff"));
    QCOMPARE(Core::RegularFileReader::text(QByteArray()), QString());
    // A list of tens of megabytes is decoded in parts: the same text, its
    // characters whole across the parts, a Latin-1 line far down still
    // read on its own.
    QByteArray large;
    while (large.size() < 9 * 1024 * 1024)
        large += "vhdl work \"caf\xc3\xa9 \xc3\xbc.vhd\"\r\n";
    QCOMPARE(Core::RegularFileReader::text(large), QString::fromUtf8(large));
    const QByteArray mixed = large + "vhdl work old\xe9.vhd\n";
    QCOMPARE(Core::RegularFileReader::text(mixed), QString::fromUtf8(large) + QString::fromLatin1("vhdl work old\xe9.vhd\n"));
}

// Every line of a received text reaches its reader, numbered from 1, the
// last one too, unless it is longer than the bound: that one is only
// measured, and its number and length are told instead.
void tst_Files::receivedLinesWithinTheBound()
{
    using Core::RegularFileReader;
    const qsizetype bound = RegularFileReader::MaximumLineLength;
    const QString text = QStringLiteral("a\n") + QString(bound, QLatin1Char('b')) + QStringLiteral("\n")
                         + QString(bound + 1, QLatin1Char('c')) + QStringLiteral("\nd");
    QStringList taken;
    QStringList refused;
    RegularFileReader::forEachLine(
        text,
        [&](qsizetype number, QStringView line) {
            taken << QStringLiteral("%1:%2:%3").arg(number).arg(line.size()).arg(line.left(1));
        },
        [&](qsizetype number, qsizetype length) { refused << QStringLiteral("%1:%2").arg(number).arg(length); });
    QCOMPARE(taken, (QStringList{"1:1:a", QStringLiteral("2:%1:b").arg(bound), "4:1:d"}));
    QCOMPARE(refused, QStringList{QStringLiteral("3:%1").arg(bound + 1)});
    qsizetype length = 0;
    QCOMPARE(RegularFileReader::firstLongLine(text, &length), 3);
    QCOMPARE(length, bound + 1);
    QCOMPARE(RegularFileReader::firstLongLine(QStringLiteral("a\nb\n")), 0);
    // A message quotes a piece of the text, never all of it.
    QCOMPARE(RegularFileReader::excerpt(text).size(), 201);
    QCOMPARE(RegularFileReader::excerpt(u"short"), QStringLiteral("short"));
}

// Each copy takes a free name; the file and its neighbours stay as they are.
void tst_Files::backupsKeepEveryFormerContent()
{
    TestSupport::TemporaryFolder folder;
    const QString script = folder.writeFile(QStringLiteral("create_project.tcl"), "mine\n");
    folder.writeFile(QStringLiteral("create_project.tcl.bak"), "older\n");
    folder.writeFile(QStringLiteral("notes.txt"), "unrelated\n");
    QString backup;
    QString error;
    QVERIFY2(Core::FileBackup::keepCopy(script, &backup, &error), qPrintable(error));
    QCOMPARE(backup, script + QStringLiteral(".bak2"));
    QCOMPARE(TestSupport::readFile(backup), QByteArray("mine\n"));
    QCOMPARE(TestSupport::readFile(script), QByteArray("mine\n"));
    QCOMPARE(TestSupport::readFile(script + QStringLiteral(".bak")), QByteArray("older\n"));
    QCOMPARE(TestSupport::readFile(folder.filePath(QStringLiteral("notes.txt"))), QByteArray("unrelated\n"));
    folder.writeFile(QStringLiteral("create_project.tcl"), "mine, edited\n");
    QVERIFY(Core::FileBackup::keepCopy(script, &backup, &error));
    QCOMPARE(backup, script + QStringLiteral(".bak3"));
    QCOMPARE(TestSupport::readFile(backup), QByteArray("mine, edited\n"));

    QVERIFY(Core::FileBackup::keepCopy(folder.filePath(QStringLiteral("none.tcl")), &backup, &error));
    QVERIFY(backup.isEmpty());
    QVERIFY(!Core::FileBackup::keepCopy(folder.path(), &backup, &error));
    QVERIFY2(error.contains(QStringLiteral("is a folder")), qPrintable(error));
}

void tst_Files::backupsKeepOneCopyOfEachContent_data()
{
    QTest::addColumn<QByteArray>("incoming"); // what replaces the file; empty: not told
    QTest::addColumn<QStringList>("besides");  // contents of a.vhd.bak, a.vhd.bak2, ... before
    QTest::addColumn<QString>("named");        // the copy answered; empty: none
    QTest::addColumn<int>("copies");           // a.vhd.bak* afterwards

    const QStringList none;
    QTest::newRow("different content") << QByteArray("theirs\n") << none << "a.vhd.bak" << 1;
    QTest::newRow("not told what comes") << QByteArray() << none << "a.vhd.bak" << 1;
    QTest::newRow("same content: nothing to keep") << QByteArray("mine\n") << none << "" << 0;
    QTest::newRow("kept before") << QByteArray("theirs\n") << QStringList{"mine\n"} << "a.vhd.bak" << 1;
    QTest::newRow("kept before, behind another") << QByteArray("theirs\n") << QStringList{"older\n", "mine\n"}
                                                 << "a.vhd.bak2" << 2;
    QTest::newRow("others only") << QByteArray() << QStringList{"older\n"} << "a.vhd.bak2" << 2;
}

// A copy is made only when something would be lost, and one content is kept
// once, however often it is written over.
void tst_Files::backupsKeepOneCopyOfEachContent()
{
    QFETCH(QByteArray, incoming);
    QFETCH(QStringList, besides);
    QFETCH(QString, named);
    QFETCH(int, copies);
    TestSupport::TemporaryFolder folder;
    const QString path = folder.writeFile(QStringLiteral("a.vhd"), "mine\n");
    for (int i = 0; i < besides.size(); ++i)
        folder.writeFile(QStringLiteral("a.vhd.bak") + (i ? QString::number(i + 1) : QString()), besides.at(i).toUtf8());
    const QString source = incoming.isEmpty() ? QString() : folder.writeFile(QStringLiteral("pool/a.vhd"), incoming);
    QString backup;
    QString error;
    for (int round = 0; round < 2; ++round) {
        QVERIFY2(Core::FileBackup::keepCopy(path, &backup, &error, source), qPrintable(error));
        QCOMPARE(backup, named.isEmpty() ? QString() : folder.filePath(named));
        if (!named.isEmpty())
            QCOMPARE(TestSupport::readFile(backup), QByteArray("mine\n"));
        QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("a.vhd.bak*")}, QDir::Files).size(), copies);
    }
    QCOMPARE(TestSupport::readFile(path), QByteArray("mine\n"));
}

void tst_Files::copyNamesAreTheBackups_data()
{
    QTest::addColumn<QString>("copy");
    QTest::addColumn<bool>("isCopy");
    QTest::newRow("first") << "/d/a.vhd.bak" << true;
    QTest::newRow("second") << "/d/a.vhd.bak2" << true;
    QTest::newRow("tenth") << "/d/a.vhd.bak10" << true;
    QTest::newRow("numbered 1") << "/d/a.vhd.bak1" << false;
    QTest::newRow("leading zero") << "/d/a.vhd.bak02" << false;
    QTest::newRow("longer suffix") << "/d/a.vhd.backup" << false;
    QTest::newRow("another file's") << "/d/b.vhd.bak" << false;
    QTest::newRow("another folder") << "/e/a.vhd.bak" << false;
    QTest::newRow("out through its name") << "/d/a.vhd.bak/../../victim" << false;
    QTest::newRow("the file itself") << "/d/a.vhd" << false;
}

// Only the names freePath gives count as a file's kept copies.
void tst_Files::copyNamesAreTheBackups()
{
    QFETCH(QString, copy);
    QFETCH(bool, isCopy);
    QCOMPARE(Core::FileBackup::isCopyName(copy, QStringLiteral("/d/a.vhd")), isCopy);
}

void tst_Files::stampTellsAnEditedFile_data()
{
    QTest::addColumn<QByteArray>("edit");
    QTest::addColumn<bool>("unchanged");
    QTest::newRow("as written") << QByteArray() << true;
    QTest::newRow("a line changed") << QByteArray("body") << false;
    QTest::newRow("a line added after") << QByteArray("append") << false;
    QTest::newRow("checksum line removed") << QByteArray("unstamp") << false;
    QTest::newRow("never stamped") << QByteArray("plain") << false;
    QTest::newRow("no file") << QByteArray("missing") << false;
}

void tst_Files::stampTellsAnEditedFile()
{
    QFETCH(QByteArray, edit);
    QFETCH(bool, unchanged);
    TestSupport::TemporaryFolder folder;
    const QByteArray body = "# Created by us\nproject new top\n";
    QByteArray content = Core::GeneratedFileStamp::stamp(body);
    QVERIFY(content.startsWith(body) && content.contains("# Checksum: "));
    if (edit == "body")
        content.replace("top", "tip");
    else if (edit == "append")
        content += "puts mine\n";
    else if (edit == "unstamp" || edit == "plain")
        content = body;
    const QString path = folder.filePath(QStringLiteral("create_project.tcl"));
    if (edit != "missing")
        folder.writeFile(QStringLiteral("create_project.tcl"), content);
    QCOMPARE(Core::GeneratedFileStamp::isUnchanged(path), unchanged);
    // Only a file that is there and not the program's own unchanged one is kept.
    QString backup;
    QVERIFY(Core::FileBackup::keepCopyUnlessGenerated(path, &backup));
    QCOMPARE(backup.isEmpty(), unchanged || edit == "missing");
}

// A listing answers as stat() on each path would, links followed, whatever
// was asked before; a file made after its folder was listed is still seen.
void tst_Files::fileKindsFromListings()
{
    using Kind = Core::FileKindListing::Kind;
    TestSupport::TemporaryFolder folder;
    const QString file = folder.writeFile(QStringLiteral("a/file.vhd"), "x");
    QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("a/sub"))));
    QVERIFY(QFile::link(file, folder.filePath(QStringLiteral("a/link.vhd"))));
    QVERIFY(QFile::link(folder.filePath(QStringLiteral("a/sub")), folder.filePath(QStringLiteral("a/sublink"))));
    QVERIFY(QFile::link(folder.filePath(QStringLiteral("a/gone")), folder.filePath(QStringLiteral("a/broken"))));
    QCOMPARE(::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("a/fifo"))).constData(), 0600), 0);
    const QList<QPair<QString, Kind>> expected = {
        {QStringLiteral("a/file.vhd"), Core::FileKindListing::RegularFile},
        {QStringLiteral("a/sub"), Core::FileKindListing::Directory},
        {QStringLiteral("a/link.vhd"), Core::FileKindListing::RegularFile},
        {QStringLiteral("a/sublink"), Core::FileKindListing::Directory},
        {QStringLiteral("a/broken"), Core::FileKindListing::Missing},
        {QStringLiteral("a/fifo"), Core::FileKindListing::Other},
        {QStringLiteral("a/missing.vhd"), Core::FileKindListing::Missing},
        {QStringLiteral("a/FILE.VHD"), Core::FileKindListing::Missing},
        {QStringLiteral("nowhere/file.vhd"), Core::FileKindListing::Missing},
        {QStringLiteral("a/sub/.."), Core::FileKindListing::Directory},
        {QStringLiteral("a/sub/"), Core::FileKindListing::Directory},
        {QStringLiteral("a/file.vhd/x"), Core::FileKindListing::Missing},
    };
    Core::FileKindListing listing;
    for (const auto& [path, kind] : expected)
        QCOMPARE(int(listing.kindOf(folder.filePath(path))), int(kind));
    const QString later = folder.writeFile(QStringLiteral("a/later.vhd"), "x");
    QCOMPARE(int(listing.kindOf(later)), int(Core::FileKindListing::RegularFile));
    QCOMPARE(int(listing.kindOf(QStringLiteral("/"))), int(Core::FileKindListing::Directory));
}

// A change that sets what the file holds already leaves the file alone: the
// INI text gives truth values and numbers back as text and an empty list as
// nothing, and such a value still counts as the same.
void tst_Files::settingsHoldValues_data()
{
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QVariant>("meant");
    QTest::addColumn<bool>("held");
    QTest::newRow("truth value") << QVariant(true) << QVariant(true) << true;
    QTest::newRow("other truth value") << QVariant(false) << QVariant(true) << false;
    QTest::newRow("number") << QVariant(3) << QVariant(3) << true;
    QTest::newRow("other number") << QVariant(3) << QVariant(4) << false;
    QTest::newRow("empty list") << QVariant(QStringList()) << QVariant(QStringList()) << true;
    QTest::newRow("list of one") << QVariant(QStringList{QStringLiteral("a b")}) << QVariant(QStringList{QStringLiteral("a b")})
                                 << true;
    QTest::newRow("longer list") << QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")})
                                 << QVariant(QStringList{QStringLiteral("a")}) << false;
    QTest::newRow("map") << QVariant(QVariantMap{{QStringLiteral("k"), 1}}) << QVariant(QVariantMap{{QStringLiteral("k"), 1}})
                         << true;
    QTest::newRow("empty text") << QVariant(QString()) << QVariant(QString()) << true;
    QTest::newRow("not written") << QVariant() << QVariant(false) << false;
}

void tst_Files::settingsHoldValues()
{
    QFETCH(QVariant, written);
    QFETCH(QVariant, meant);
    QFETCH(bool, held);
    TestSupport::TemporaryFolder folder;
    const QString path = folder.filePath(QStringLiteral("settings.ini"));
    const QString key = QStringLiteral("Group/Inner/key");
    const auto set = [](const QVariantMap& values) {
        return [values](QSettings& settings) {
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                settings.setValue(it.key(), it.value());
        };
    };
    // Nothing to set: no file is made.
    QVERIFY(Core::SettingsFile::change(path, set({})));
    QVERIFY(!QFileInfo::exists(path));
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Other/key"), 1);
        if (written.isValid())
            settings.setValue(key, written);
    }
    const QByteArray before = TestSupport::readFile(path);
    QVERIFY(Core::SettingsFile::change(path, set({{key, meant}})));
    QCOMPARE(TestSupport::readFile(path) == before, held);
    QVERIFY(Core::SettingsFile::change(path, set({{key, meant}, {QStringLiteral("Other/key"), 2}})));
    QCOMPARE(QSettings(path, QSettings::IniFormat).value(QStringLiteral("Other/key")).toInt(), 2);
}

TRV_TEST_GUILESS_MAIN(tst_Files)
#include "tst_files.moc"
