#include <archiving/zipper.h>
#include <corvexacore/itask.h>
#include <corvexagui/corvexaapplication.h>
#include <testsupport/testsupport.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <testsupport/testmain.h>

using TervalonCore::Zipper;

namespace {

// The temporary archives of this process left in the session folder.
QStringList ownTemporaryArchives()
{
    return QDir(Zipper::sessionPath())
        .entryList({QStringLiteral("tmp_%1_*.zip").arg(QCoreApplication::applicationPid())}, QDir::Files);
}

// A snapshot of a folder: every entry with its content (links by target).
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> result;
    const QDir root(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString name = root.relativeFilePath(info.filePath());
        if (info.isSymLink())
            result.insert(name, "-> " + info.symLinkTarget().toUtf8());
        else if (info.isDir())
            result.insert(name + '/', QByteArray());
        else
            result.insert(name, TestSupport::readFile(info.filePath()));
    }
    return result;
}

// A small design-like folder with blanks and hidden names.
QString makeSource(const TestSupport::TemporaryFolder& folder, const QString& name = "my source")
{
    folder.writeFile(name + "/top level.vhd", "entity top is end;\n");
    folder.writeFile(name + "/sub dir/pins file.xdc", "set_property\n");
    folder.writeFile(name + "/.hidden", "h\n");
    folder.writeFile(name + "/old.bak", "backup\n");
    folder.writeFile(name + "/.svn/entries", "svn\n");
    QDir().mkpath(folder.filePath(name + "/empty folder"));
    return folder.filePath(name);
}

} // namespace

class tst_Zipper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void archiveTypeTable();
    void roundTrip_data();
    void roundTrip();
    void archivingReplacesAnExistingOutputFile();
    void ignoreListLeavesNamesOut();
    void extractionOverwritesAndCreatesTheDestination();
    void listingErrorsAndRecordedMessages();
    void unsafeArchivesAreRefusedBeforeExtracting_data();
    void unsafeArchivesAreRefusedBeforeExtracting();
    void safeLinksAreExtracted();
    void linkThatPointsOutIsNotLeftBehind();
    void copyFolderContentsMergesIntoTheDestination();
    void copyFolderMakesASubFolder();
    void moveFolderRemovesTheSource();
    void moveKeepsWhatTheIgnoreListLeftOut();
    void refusedCopiesAndMovesTouchNothing_data();
    void refusedCopiesAndMovesTouchNothing();
    void parameterErrorsAreRecorded();
    void otherInstancesTemporaryArchivesAreLeftAlone();
};

void tst_Zipper::initTestCase()
{
    static TestSupport::TemporaryFolder session;
    CoreGui::CorvexaApplication::setApplicationSessionPath(session.filePath("session folder"));
    QCOMPARE(Zipper::sessionPath(), session.filePath("session folder"));
}

void tst_Zipper::archiveTypeTable()
{
    const QMap<QString, QString> map = Zipper::validExtensionTypeMap();
    QCOMPARE(map.size(), 8);
    QCOMPARE(Zipper::validArchiveTypes().size(), 8);
    QCOMPARE(Zipper::validArchiveTypes().first().typeSwitch, QStringLiteral("-t7z"));
    QVERIFY(Zipper::isValidExtension("zip"));
    QVERIFY(!Zipper::isValidExtension("ZIP"));
    QVERIFY(Zipper::isValidExtensionTypeCombination("gz", "GZIP"));
    QVERIFY(!Zipper::isValidExtensionTypeCombination("gz", "gzip"));
    QVERIFY(!Zipper::isValidExtensionTypeCombination("ZIP", "ZIP"));
    for (const TervalonCore::ArchiveType& type : Zipper::validArchiveTypes())
        QVERIFY(!type.url.isEmpty());
}

void tst_Zipper::roundTrip_data()
{
    QTest::addColumn<QString>("archiveName");
    QTest::newRow("7z") << "my archive.7z";
    QTest::newRow("zip") << "my archive.zip";
    QTest::newRow("tar") << "my archive.tar";
    QTest::newRow("dots in the name") << "cpu design.v1.2.zip";
    QTest::newRow("no suffix") << "archive";
}

void tst_Zipper::roundTrip()
{
    QFETCH(QString, archiveName);
    TestSupport::TemporaryFolder folder;
    const QString source = makeSource(folder);
    const QString archive = folder.filePath("out dir/" + archiveName);
    QDir().mkpath(folder.filePath("out dir"));

    Zipper zipper;
    QVERIFY(zipper.zipFolder(source + "/*", archive));
    QVERIFY(!zipper.busy());
    QCOMPARE(zipper.exitCode(), 0);
    QCOMPARE(zipper.task()->result(), Core::Interfaces::ITask::TaskSuccessful);
    QVERIFY(zipper.recordedMessage().contains("Everything is Ok\n"));

    const QString listing = zipper.zipInfo(archive);
    QVERIFY2(listing.contains("top level.vhd"), qPrintable(listing));
    QVERIFY(listing.contains("sub dir/pins file.xdc"));
    QVERIFY(!listing.contains("my source"));

    const QString destination = folder.filePath("extract here/deeper");
    QVERIFY(zipper.unzipFolder(archive, destination));
    QCOMPARE(snapshot(destination), snapshot(source));
}

void tst_Zipper::archivingReplacesAnExistingOutputFile()
{
    TestSupport::TemporaryFolder folder;
    folder.writeFile("first/only in first.txt", "1");
    folder.writeFile("second/only in second.txt", "2");
    const QString archive = folder.filePath("a.7z");
    Zipper zipper;
    QVERIFY(zipper.zipFolder(folder.filePath("first"), archive));
    QVERIFY(zipper.zipFolder(folder.filePath("second"), archive));
    const QString listing = zipper.zipInfo(archive);
    QVERIFY(listing.contains("only in second.txt"));
    QVERIFY(!listing.contains("only in first.txt"));
}

void tst_Zipper::ignoreListLeavesNamesOut()
{
    TestSupport::TemporaryFolder folder;
    const QString source = makeSource(folder);
    Zipper zipper("  *.bak   .svn  ");
    QVERIFY(zipper.zipFolder(source + "/*", folder.filePath("a.zip")));
    const QString listing = zipper.zipInfo(folder.filePath("a.zip"));
    QVERIFY(listing.contains("top level.vhd"));
    QVERIFY(!listing.contains("old.bak"));
    QVERIFY(!listing.contains(".svn"));
    QVERIFY(listing.contains(".hidden"));
}

void tst_Zipper::extractionOverwritesAndCreatesTheDestination()
{
    TestSupport::TemporaryFolder folder;
    const QString source = makeSource(folder);
    Zipper zipper;
    QVERIFY(zipper.zipFolder(source, folder.filePath("a.7z")));
    const QString destination = folder.filePath("dest");
    folder.writeFile("dest/my source/top level.vhd", "stale");
    folder.writeFile("dest/my source/.hidden", "h\n");
    folder.writeFile("dest/unrelated.txt", "stays");
    // A link of the user's where the archive has a file is never written through.
    const QString elsewhere = folder.writeFile("elsewhere/pins.xdc", "not the archive's");
    QVERIFY(QDir().mkpath(destination + "/my source/sub dir"));
    QVERIFY(QFile::link(elsewhere, destination + "/my source/sub dir/pins file.xdc"));
    QVERIFY(zipper.unzipFolder(folder.filePath("a.7z"), destination));
    QCOMPARE(TestSupport::readFile(destination + "/my source/top level.vhd"),
             QByteArray("entity top is end;\n"));
    // What was written over is kept beside it; the same content needs no copy.
    QCOMPARE(TestSupport::readFile(destination + "/my source/top level.vhd.bak"), QByteArray("stale"));
    QVERIFY(!QFileInfo::exists(destination + "/my source/.hidden.bak"));
    QCOMPARE(TestSupport::readFile(destination + "/unrelated.txt"), QByteArray("stays"));
    QVERIFY(QFileInfo(destination + "/my source/sub dir/pins file.xdc").isSymLink());
    QCOMPARE(TestSupport::readFile(elsewhere), QByteArray("not the archive's"));
    // The folder it was unpacked in first is gone.
    QCOMPARE(QDir(destination).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"my source", "unrelated.txt"}));
}

void tst_Zipper::listingErrorsAndRecordedMessages()
{
    TestSupport::TemporaryFolder folder;
    Zipper zipper;
    const QString missing = folder.filePath("missing.7z");
    QCOMPARE(zipper.zipInfo(missing),
             "Zipper::zipInfo() cannot get information for input file, it does not exist: " + missing);
    QCOMPARE(zipper.zipInfo(QString()), QStringLiteral("Zipper::zipInfo() got an empty file_path parameter."));

    folder.writeFile("src/a.txt", "a");
    QVERIFY(zipper.zipFolder(folder.filePath("src"), folder.filePath("a.7z")));
    const QString listing = zipper.zipInfo(folder.filePath("a.7z"));
    QVERIFY(!listing.contains("Zipper::zipInfo()"));
    QVERIFY(!listing.contains("Creating archive"));
    QVERIFY(listing.contains("src/a.txt"));
    QCOMPARE(listing, zipper.recordedMessage());

    const QString notAnArchive = folder.writeFile("text.7z", "this is no archive");
    QVERIFY(zipper.zipInfo(notAnArchive).startsWith("The zip process failed to get zip info with error code 1"));
    QCOMPARE(zipper.exitCode(), 1);
    QVERIFY(!zipper.unzipFolder(notAnArchive, folder.filePath("never")));
    QVERIFY(!QFileInfo::exists(folder.filePath("never")));
}

void tst_Zipper::unsafeArchivesAreRefusedBeforeExtracting_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("entry");
    QTest::newRow("step up in a path") << "dot_dot_entry.tar" << "sub/../../escaped.txt";
    QTest::newRow("absolute path") << "absolute_entry.zip" << "/tmp/trv-absolute-entry.txt";
    QTest::newRow("link that climbs out") << "link_climbs_out.tar" << "out";
    QTest::newRow("absolute link") << "absolute_link.tar" << "etc";
    QTest::newRow("hard link out") << "hard_link_out.tar" << "h";
}

void tst_Zipper::unsafeArchivesAreRefusedBeforeExtracting()
{
    QFETCH(QString, fixture);
    QFETCH(QString, entry);
    TestSupport::TemporaryFolder folder;
    const QString destination = folder.filePath("a/b/dest");
    Zipper zipper;
    QVERIFY(!zipper.unzipFolder(TestSupport::fixturesPath(fixture), destination));
    QVERIFY2(zipper.lastProcessErrorMsg().contains("its entry \"" + entry + "\" would be written "
                                                   "outside the destination folder"),
             qPrintable(zipper.lastProcessErrorMsg()));
    QVERIFY(!QFileInfo::exists(folder.filePath("a")));
    QVERIFY(!QFileInfo::exists("/tmp/trv-absolute-entry.txt"));
    QVERIFY(!zipper.busy());
}

void tst_Zipper::safeLinksAreExtracted()
{
    TestSupport::TemporaryFolder folder;
    Zipper zipper;
    QVERIFY(zipper.unzipFolder(TestSupport::fixturesPath("safe_link.tar"), folder.path()));
    QCOMPARE(TestSupport::readFile(folder.filePath("docs/link")), QByteArray("data\n"));
    QVERIFY(QFileInfo(folder.filePath("docs/link")).isSymLink());
}

void tst_Zipper::linkThatPointsOutIsNotLeftBehind()
{
    // A 7z archive keeps a link's target in its data, where the listing does
    // not show it: the check after extraction catches it.
    TestSupport::TemporaryFolder folder;
    folder.writeFile("src/inner/file.txt", "x");
    QVERIFY(QFile::link("../../../outside", folder.filePath("src/inner/up")));
    Zipper zipper;
    QVERIFY(zipper.zipFolder(folder.filePath("src/*"), folder.filePath("links.7z")));
    const QString destination = folder.filePath("dest");
    zipper.unzipFolder(folder.filePath("links.7z"), destination);
    const QFileInfo up(destination + "/inner/up");
    if (up.isSymLink())
        QVERIFY(QDir::cleanPath(up.symLinkTarget()).startsWith(destination + "/"));
    QCOMPARE(TestSupport::readFile(destination + "/inner/file.txt"), QByteArray("x"));
}

void tst_Zipper::copyFolderContentsMergesIntoTheDestination()
{
    TestSupport::TemporaryFolder folder;
    const QString source = makeSource(folder);
    const auto before = snapshot(source);
    folder.writeFile("dest/top level.vhd", "old");
    folder.writeFile("dest/mine.txt", "mine");
    Zipper zipper;
    QVERIFY(zipper.copyFolderContents(source, folder.filePath("dest")));
    auto expected = before;
    expected.insert("mine.txt", "mine");
    // The file written over is kept beside the copy.
    expected.insert("top level.vhd.bak", "old");
    QCOMPARE(snapshot(folder.filePath("dest")), expected);
    QCOMPARE(snapshot(source), before);
    QVERIFY(ownTemporaryArchives().isEmpty());
}

void tst_Zipper::copyFolderMakesASubFolder()
{
    TestSupport::TemporaryFolder folder;
    const QString source = makeSource(folder);
    Zipper zipper;
    QVERIFY(zipper.copyFolder(source, folder.filePath("dest dir")));
    QCOMPARE(snapshot(folder.filePath("dest dir/my source")), snapshot(source));
    QVERIFY(QFileInfo::exists(source));
}

void tst_Zipper::moveFolderRemovesTheSource()
{
    TestSupport::TemporaryFolder folder;
    const QString source = makeSource(folder);
    const auto before = snapshot(source);
    Zipper zipper;
    QVERIFY(zipper.moveFolder(source, folder.filePath("dest")));
    QVERIFY(!QFileInfo::exists(source));
    QCOMPARE(snapshot(folder.filePath("dest/my source")), before);

    QVERIFY(zipper.moveFolderContents(folder.filePath("dest/my source"), folder.filePath("flat")));
    QVERIFY(!QFileInfo::exists(folder.filePath("dest/my source")));
    QCOMPARE(snapshot(folder.filePath("flat")), before);
}

void tst_Zipper::moveKeepsWhatTheIgnoreListLeftOut()
{
    TestSupport::TemporaryFolder folder;
    const QString source = makeSource(folder);
    Zipper zipper("*.bak .svn");
    QVERIFY(zipper.moveFolderContents(source, folder.filePath("dest")));
    const auto moved = snapshot(folder.filePath("dest"));
    QVERIFY(moved.contains("top level.vhd"));
    QVERIFY(moved.contains("sub dir/pins file.xdc"));
    QVERIFY(!moved.contains("old.bak"));
    QVERIFY(!moved.contains(".svn/"));
    QCOMPARE(snapshot(source).keys(), QStringList({".svn/", ".svn/entries", "old.bak"}));
}

void tst_Zipper::refusedCopiesAndMovesTouchNothing_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("expectedError");
    const QString inside = "which lies inside it";
    QTest::newRow("contents onto itself") << "copyFolderContents" << "src" << inside;
    QTest::newRow("contents moved onto itself") << "moveFolderContents" << "src" << inside;
    QTest::newRow("copy into own sub-folder") << "copyFolder" << "src/new/deeper" << inside;
    QTest::newRow("move into own sub-folder") << "moveFolder" << "src/sub dir" << inside;
    QTest::newRow("contents into own sub-folder") << "moveFolderContents" << "src/x" << inside;
    QTest::newRow("through a link to itself") << "copyFolderContents" << "link to src/y" << inside;
    QTest::newRow("move into own parent") << "moveFolder" << "." << inside;
    QTest::newRow("contents moved up over the source") << "moveFolderContents" << "." << "which holds it";
    QTest::newRow("invalid characters") << "copyFolderContents" << "dest|x" << "invalid characters";
    QTest::newRow("missing source") << "copyFolder:missing" << "dest" << "cannot find the source folder";
}

void tst_Zipper::refusedCopiesAndMovesTouchNothing()
{
    QFETCH(QString, operation);
    QFETCH(QString, destination);
    QFETCH(QString, expectedError);
    TestSupport::TemporaryFolder folder;
    const QString source = makeSource(folder, "src");
    QVERIFY(QFile::link(source, folder.filePath("link to src")));
    const auto before = snapshot(folder.path());

    Zipper zipper;
    const QString from = operation.endsWith(":missing") ? folder.filePath("nothing here") : source;
    const QString to = QDir::cleanPath(folder.filePath(destination));
    bool result = true;
    if (operation.startsWith("copyFolderContents"))
        result = zipper.copyFolderContents(from, to);
    else if (operation.startsWith("copyFolder"))
        result = zipper.copyFolder(from, to);
    else if (operation.startsWith("moveFolderContents"))
        result = zipper.moveFolderContents(from, to);
    else
        result = zipper.moveFolder(from, to);
    QVERIFY(!result);
    QVERIFY2(zipper.lastProcessErrorMsg().contains(expectedError),
             qPrintable(zipper.lastProcessErrorMsg()));
    QCOMPARE(snapshot(folder.path()), before);
    QVERIFY(ownTemporaryArchives().isEmpty());
}

void tst_Zipper::parameterErrorsAreRecorded()
{
    Zipper zipper;
    QVERIFY(!zipper.copyFolderContents(QString(), "/tmp"));
    QCOMPARE(zipper.lastProcessErrorMsg(),
             QStringLiteral("Zipper::moveFolderContents() got an empty source_path parameter."));
    QVERIFY(zipper.recordedMessage().endsWith(zipper.lastProcessErrorMsg() + "\n"));
    QVERIFY(!zipper.copyFolder("/tmp", QString()));
    QCOMPARE(zipper.lastProcessErrorMsg(),
             QStringLiteral("Zipper::moveFolder() got an empty destination_path parameter."));
    QVERIFY(!zipper.zipFolder(QString(), "x.7z"));
    QCOMPARE(zipper.lastProcessErrorMsg(),
             QStringLiteral("Zipper::zipFolder() got an empty folder_path parameter."));
    QVERIFY(!zipper.unzipFolder("x.7z", QString()));
    QCOMPARE(zipper.lastProcessErrorMsg(),
             QStringLiteral("Zipper::unzipFolder() got an empty destination_path parameter."));
}

void tst_Zipper::otherInstancesTemporaryArchivesAreLeftAlone()
{
    TestSupport::TemporaryFolder folder;
    const QString source = makeSource(folder);
    QDir().mkpath(Zipper::sessionPath());
    // A shell or another workbench copying at the same time.
    const QStringList others{Zipper::sessionPath() + "/tmp.zip",
                             Zipper::sessionPath() + "/tmp_999999999_0.zip"};
    for (const QString& path : others) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("another instance's archive");
    }
    QVERIFY(Zipper::newTemporaryArchivePath() != Zipper::newTemporaryArchivePath());
    Zipper zipper;
    QVERIFY(zipper.copyFolderContents(source, folder.filePath("dest")));
    QCOMPARE(snapshot(folder.filePath("dest")), snapshot(source));

    QFile leftOver(Zipper::newTemporaryArchivePath());
    QVERIFY(leftOver.open(QIODevice::WriteOnly));
    leftOver.close();
    Zipper::removeTemporaryArchives();
    QVERIFY(!leftOver.exists());
    for (const QString& path : others)
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
}

TRV_TEST_GUILESS_MAIN(tst_Zipper)
#include "tst_zipper.moc"
