#include "itemtestdesign.h"

#include <items/designfolder.h>
#include <manager/designmanager.h>

#include <corvexagui/corvexaapplication.h>
#include <logging/abstractloggerengine.h>
#include <logging/logger.h>
#include <testsupport/scriptedanswers.h>

#include <QDirIterator>
#include <QSettings>
#include <QtTest>

#include <unistd.h>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using namespace ItemTests;

namespace {

QStringList g_messages;

bool logged(const QString& text)
{
    for (const QString& message : std::as_const(g_messages)) {
        if (message.contains(text))
            return true;
    }
    return false;
}

// Every entry below a folder with its content.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> result;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        result.insert(QDir(folder).relativeFilePath(info.filePath()),
                      info.isDir() ? QByteArray("<dir>") : TestSupport::readFile(info.filePath()));
    }
    return result;
}

// 7za as installed, or one that runs it only for archiving and fails the
// extraction, or one that fails everything; each run is recorded.
QByteArray sevenZip(const QString& record, const QString& mode)
{
    QByteArray script = "#!/bin/sh\necho \"$1\" >> '" + record.toUtf8() + "'\n";
    if (mode == QLatin1String("real"))
        return script + "exec /usr/bin/7za \"$@\"\n";
    if (mode == QLatin1String("extract fails"))
        return script + "case \"$1\" in\n  a) exec /usr/bin/7za \"$@\" ;;\nesac\necho broken >&2\nexit 2\n";
    return script + "echo broken >&2\nexit 2\n";
}

// Keeps what a caller's log receives.
class RecordingEngine : public Logging::AbstractLoggerEngine
{
public:
    bool initialize(QString* = nullptr) override
    {
        setInitialized(true);
        return true;
    }
    void finalize() override {}
    QString description() const override { return QStringLiteral("Recording"); }
    QStringList lines;

protected:
    void writeMessage(const QString& formatted, Logging::Logger::MessageType) override { lines.append(formatted); }
};

} // namespace

// Files and folders of a design copied and moved on disk, folders through the
// archiver (the real 7za, and stand-ins that fail).
class tst_ItemDiskOperations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void fileCopy();
    void fileMove();
    void fileMoveOntoExistingFile();
    void fileMoveOntoItsOwnPath();
    void letterCaseRenameReallyRenames();
    void letterCaseRenameThatCannotCompleteSaysWhy();
    void firmwareRepositoryGuardsMoves();
    void folderCopy();
    void folderMove();
    void folderLetterCaseRename();
    void folderIntoItselfIsRefusedBeforeAnythingRuns_data();
    void folderIntoItselfIsRefusedBeforeAnythingRuns();
    void failingArchiverLeavesTheSourceIntact_data();
    void failingArchiverLeavesTheSourceIntact();
    void folderFailuresGoToTheCallersLog();

private:
    void useArchiver(const QString& mode);
    int archiverRuns() const;
    void setFirmwareRepository(const QString& path);

    TestSupport::TemporaryFolder m_session;
    QScopedPointer<TestSupport::TemporaryFolder> m_folder;
    QString m_record;
    QMetaObject::Connection m_capture;
};

void tst_ItemDiskOperations::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.filePath("session"));
    m_record = m_session.filePath("7za runs");
    m_capture = connect(Logging::Logger::instance(), &Logging::Logger::messageLogged, this,
                        [](const QString&, Logging::Logger::MessageType, const QString& message, bool) {
                            g_messages.append(message);
                        });
}

void tst_ItemDiskOperations::cleanupTestCase()
{
    disconnect(m_capture);
}

void tst_ItemDiskOperations::init()
{
    m_folder.reset(new TestSupport::TemporaryFolder);
    g_messages.clear();
    QFile::remove(m_record);
    useArchiver("real");
}

void tst_ItemDiskOperations::useArchiver(const QString& mode)
{
    QVERIFY(!TestSupport::installStandInProgram("7za", sevenZip(m_record, mode)).isEmpty());
}

int tst_ItemDiskOperations::archiverRuns() const
{
    return int(TestSupport::readFile(m_record).count('\n'));
}

void tst_ItemDiskOperations::setFirmwareRepository(const QString& path)
{
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue("FirmwareDesigns/Environment/firmware_repository_path", path);
    settings.setValue("FirmwareDesigns/Environment/warn_moving_from_firmware_repository", true);
}

void tst_ItemDiskOperations::fileCopy()
{
    const QString source = m_folder->writeFile("a/top.vhd", "entity top;");
    DesignFile file(source);
    QVERIFY(file.copy(m_folder->filePath("b//./new/../c/top.vhd"), true));
    QCOMPARE(TestSupport::readFile(m_folder->filePath("b/c/top.vhd")), QByteArray("entity top;"));
    QCOMPARE(file.actualFilePath(), m_folder->filePath("b/c/top.vhd"));
    QCOMPARE(file.copiedFromPath(), source);
    QVERIFY(file.relativeToPath().isEmpty());
    QVERIFY(QFile::exists(source));

    // Never over an existing file.
    m_folder->writeFile("d/top.vhd", "other");
    DesignFile original(source);
    QVERIFY(!original.copy(m_folder->filePath("d/top.vhd")));
    QCOMPARE(TestSupport::readFile(m_folder->filePath("d/top.vhd")), QByteArray("other"));
    QVERIFY(logged("File copy failed. Source path: " + source));

    DesignFile missing(m_folder->filePath("a/none.vhd"));
    QVERIFY(!missing.copy(m_folder->filePath("e/none.vhd")));
    QVERIFY(logged("Source file does not exist. Will not be copied."));
}

void tst_ItemDiskOperations::fileMove()
{
    const QString source = m_folder->writeFile("a/top.vhd", "entity top;");
    DesignFile file(source);
    bool copied = false;
    QVERIFY(file.move(m_folder->filePath("b/top.vhd"), true, &copied, true));
    QVERIFY(copied);
    QVERIFY(!QFile::exists(source));
    QCOMPARE(TestSupport::readFile(m_folder->filePath("b/top.vhd")), QByteArray("entity top;"));
    QCOMPARE(file.actualFilePath(), m_folder->filePath("b/top.vhd"));
    QCOMPARE(file.copiedFromPath(), source);

    // Nothing at the source: the caller's flag is left alone.
    DesignFile missing(m_folder->filePath("a/none.vhd"));
    copied = true;
    QVERIFY(!missing.move(m_folder->filePath("c/none.vhd"), false, &copied, true));
    QVERIFY(copied);
    QVERIFY(logged("File does not exist. Will not be moved."));
}

void tst_ItemDiskOperations::fileMoveOntoExistingFile()
{
    const QString source = m_folder->writeFile("a/top.vhd", "new");
    const QString target = m_folder->writeFile("b/top.vhd", "old");
    DesignFile file(source);
    // Silent: refused without a question.
    {
        TestSupport::ScriptedAnswers answers;
        QVERIFY(!file.move(target, false, nullptr, true));
        QVERIFY(answers.records().isEmpty());
        QVERIFY(logged("Destination file already exists. Will not be moved."));
    }
    // Asked: Cancel keeps both files, Yes replaces the old one.
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::Cancel);
        QVERIFY(!file.move(target, false, nullptr, false));
        QCOMPARE(answers.askedTitles(), QStringList({ "Overwrite Existing File?" }));
        QCOMPARE(TestSupport::readFile(target), QByteArray("old"));
        QVERIFY(QFile::exists(source));
    }
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Yes);
    QVERIFY(file.move(target, true, nullptr, false));
    QCOMPARE(TestSupport::readFile(target), QByteArray("new"));
    QVERIFY(!QFile::exists(source));
}

void tst_ItemDiskOperations::fileMoveOntoItsOwnPath()
{
    const QString source = m_folder->writeFile("a/top.vhd", "x");
    DesignFile file(source);
    bool copied = false;
    QVERIFY(file.move(m_folder->filePath("a//top.vhd"), true, &copied, false));
    QVERIFY(!copied);
    QVERIFY(file.copiedFromPath().isNull());
    QCOMPARE(TestSupport::readFile(source), QByteArray("x"));
}

void tst_ItemDiskOperations::letterCaseRenameReallyRenames()
{
    const QString source = m_folder->writeFile("a/Top.vhd", "x");
    DesignFile file(source);
    QVERIFY(file.move(m_folder->filePath("a/top.vhd"), true, nullptr, true));
    const QStringList entries = QDir(m_folder->filePath("a")).entryList(QDir::Files);
    QCOMPARE(entries, QStringList({ "top.vhd" }));
    QCOMPARE(file.actualFilePath(), m_folder->filePath("a/top.vhd"));
    QCOMPARE(TestSupport::readFile(m_folder->filePath("a/top.vhd")), QByteArray("x"));
}

// Two names of one file, as a file system that ignores letter case shows a
// file under both; when the new name cannot be taken the move says so and
// loses nothing.
void tst_ItemDiskOperations::letterCaseRenameThatCannotCompleteSaysWhy()
{
    const QString source = m_folder->writeFile("a/Top.vhd", "content");
    const QString other_case = m_folder->filePath("a/top.vhd");
    QVERIFY(::link(QFile::encodeName(source).constData(), QFile::encodeName(other_case).constData()) == 0);
    DesignFile file(source);
    bool copied = false;
    QVERIFY(!file.move(other_case, true, &copied, false));
    QVERIFY(!copied);
    QVERIFY(logged("File was not renamed"));
    QCOMPARE(TestSupport::readFile(source), QByteArray("content"));
    QCOMPARE(TestSupport::readFile(other_case), QByteArray("content"));
    QCOMPARE(file.actualFilePath(), source);
}

void tst_ItemDiskOperations::firmwareRepositoryGuardsMoves()
{
    const QString repository = m_folder->filePath("firmware");
    const QString source = m_folder->writeFile("firmware/core/a.vhd", "a");
    m_folder->writeFile("firmware/lib/b.vhd", "b");
    setFirmwareRepository(repository);
    DesignFile file(source);
    DesignFolder folder(repository + "/lib");
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::No).answerButton(QMessageBox::No);
        QVERIFY(!file.move(m_folder->filePath("out/a.vhd"), false, nullptr, false));
        bool moved = true;
        QVERIFY(!folder.move(m_folder->filePath("out/lib"), false, &moved, nullptr, false));
        QVERIFY(!moved);
        QCOMPARE(answers.records().size(), 2);
        QCOMPARE(answers.records().at(0).question.text,
                 QString("You are attempting to move a file from your firmware repository path."));
        QCOMPARE(answers.records().at(1).question.text,
                 QString("You are attempting to move a folder from your firmware repository path."));
    }
    QVERIFY(QFile::exists(source));
    QVERIFY(QFile::exists(repository + "/lib/b.vhd"));
    QCOMPARE(archiverRuns(), 0);
    {
        TestSupport::ScriptedAnswers answers;
        QVERIFY(file.move(m_folder->filePath("out/a.vhd"), false, nullptr, true)); // silent: no question
        QVERIFY(answers.records().isEmpty());
    }
    setFirmwareRepository(QString());
}

void tst_ItemDiskOperations::folderCopy()
{
    m_folder->writeFile("src/top.vhd", "t");
    m_folder->writeFile("src/sub/pins.xdc", "p");
    const QMap<QString, QByteArray> before = snapshot(m_folder->filePath("src"));
    DesignFolder folder(m_folder->filePath("src"));
    QVERIFY(folder.copy(m_folder->filePath("copy"), false));
    QCOMPARE(snapshot(m_folder->filePath("copy")), before);
    QCOMPARE(folder.actualFilePath(), m_folder->filePath("src"));
    QVERIFY(folder.copy(m_folder->filePath("copy2"), true));
    QCOMPARE(folder.actualFilePath(), m_folder->filePath("copy2"));
    QCOMPARE(snapshot(m_folder->filePath("src")), before);
}

void tst_ItemDiskOperations::folderMove()
{
    m_folder->writeFile("src/top.vhd", "t");
    m_folder->writeFile("src/sub/pins.xdc", "p");
    const QMap<QString, QByteArray> before = snapshot(m_folder->filePath("src"));
    DesignFolder folder(m_folder->filePath("src"));
    bool moved = false;
    QVERIFY(folder.move(m_folder->filePath("dest"), true, &moved, nullptr, true));
    QVERIFY(moved);
    QVERIFY(!QFileInfo::exists(m_folder->filePath("src")));
    QCOMPARE(snapshot(m_folder->filePath("dest")), before);
    QCOMPARE(folder.actualFilePath(), m_folder->filePath("dest"));
}

void tst_ItemDiskOperations::folderLetterCaseRename()
{
    m_folder->writeFile("top/src/a.vhd", "a");
    DesignFolder folder(m_folder->filePath("top/src"));
    bool moved = false;
    QVERIFY(folder.move(m_folder->filePath("top/Src"), true, &moved, nullptr, true));
    QVERIFY(moved);
    QCOMPARE(QDir(m_folder->filePath("top")).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList({ "Src" }));
    QCOMPARE(TestSupport::readFile(m_folder->filePath("top/Src/a.vhd")), QByteArray("a"));
    QCOMPARE(folder.actualFilePath(), m_folder->filePath("top/Src"));
}

void tst_ItemDiskOperations::folderIntoItselfIsRefusedBeforeAnythingRuns_data()
{
    QTest::addColumn<bool>("move");
    QTest::addColumn<QString>("destination");
    QTest::newRow("copy into a sub-folder") << false << "src/sub/inner";
    QTest::newRow("copy onto itself") << false << "src";
    QTest::newRow("move into a sub-folder") << true << "src/sub";
    QTest::newRow("move through a link") << true << "link to src/deeper";
}

void tst_ItemDiskOperations::folderIntoItselfIsRefusedBeforeAnythingRuns()
{
    QFETCH(bool, move);
    QFETCH(QString, destination);
    m_folder->writeFile("src/top.vhd", "t");
    m_folder->writeFile("src/sub/pins.xdc", "p");
    QVERIFY(QFile::link(m_folder->filePath("src"), m_folder->filePath("link to src")));
    const QMap<QString, QByteArray> before = snapshot(m_folder->filePath("src"));
    DesignFolder folder(m_folder->filePath("src"));
    bool moved = true;
    const bool done = move ? folder.move(m_folder->filePath(destination), true, &moved, nullptr, true)
                           : folder.copy(m_folder->filePath(destination), true);
    QVERIFY(!done);
    if (move)
        QVERIFY(!moved);
    QCOMPARE(archiverRuns(), 0);
    QCOMPARE(snapshot(m_folder->filePath("src")), before);
    QCOMPARE(folder.actualFilePath(), m_folder->filePath("src"));
    QVERIFY(logged("lies inside source path"));
}

void tst_ItemDiskOperations::failingArchiverLeavesTheSourceIntact_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("every run fails") << "fails";
    QTest::newRow("extraction fails") << "extract fails";
}

void tst_ItemDiskOperations::failingArchiverLeavesTheSourceIntact()
{
    QFETCH(QString, mode);
    m_folder->writeFile("src/top.vhd", "t");
    m_folder->writeFile("src/sub/pins.xdc", "p");
    const QMap<QString, QByteArray> before = snapshot(m_folder->filePath("src"));
    useArchiver(mode);
    DesignFolder folder(m_folder->filePath("src"));
    bool moved = true;
    QVERIFY(!folder.move(m_folder->filePath("dest"), true, &moved, nullptr, true));
    QVERIFY(!moved);
    QVERIFY(archiverRuns() > 0);
    QCOMPARE(snapshot(m_folder->filePath("src")), before);
    QCOMPARE(folder.actualFilePath(), m_folder->filePath("src"));
    QVERIFY(logged("Folder move failed. Source path: " + m_folder->filePath("src")
                   + ", Destination path: " + m_folder->filePath("dest") + "."));
    QVERIFY(!folder.copy(m_folder->filePath("dest2"), true));
    QCOMPARE(folder.actualFilePath(), m_folder->filePath("src"));
    QVERIFY(logged("Folder copy failed. Source path: "));
}

void tst_ItemDiskOperations::folderFailuresGoToTheCallersLog()
{
    m_folder->writeFile("src/top.vhd", "t");
    useArchiver("fails");
    RecordingEngine engine;
    engine.initialize();
    DesignFolder folder(m_folder->filePath("src"));
    QVERIFY(!folder.copy(m_folder->filePath("dest"), true, &engine));
    bool moved = true;
    QVERIFY(!folder.move(m_folder->filePath("dest"), true, &moved, &engine, true));
    const QString paths = "Source path: " + m_folder->filePath("src") + ", Destination path: "
        + m_folder->filePath("dest") + ".";
    const QString all = engine.lines.join('\n');
    QVERIFY2(all.contains("Folder copy failed. " + paths), qPrintable(all));
    QVERIFY2(all.contains("Folder move failed. " + paths), qPrintable(all));
    QVERIFY(!logged("Folder copy failed."));
    QVERIFY(QFile::exists(m_folder->filePath("src/top.vhd")));
}

TRV_TEST_MAIN(tst_ItemDiskOperations)
#include "tst_itemdiskoperations.moc"
