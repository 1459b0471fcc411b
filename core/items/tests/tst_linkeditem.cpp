#include "itemtestdesign.h"

#include <items/designfolder.h>
#include <manager/designmanager.h>

#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <testsupport/scriptedanswers.h>

#include <QSettings>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using namespace ItemTests;

// What every design file and folder shares: paths, the stored-path rules of
// other systems, the item settings and removal from disk.
class tst_LinkedItem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void relativeCrossPlatformPaths_data();
    void relativeCrossPlatformPaths();
    void pathStartReplacement_data();
    void pathStartReplacement();
    void pathsAreCleanedAndFollowChanges();
    void linksAreJudgedAgainstTheWorkingFolder();
    void itemSettingsDefaultsAndMarks();
    void caseSensitiveExistence();
    void linkedOverlayKeepsTheIcon();
    void removingFilesAndFolders();
    void removingAFolderOutsideTheWorkingFolderAsksFirst();
    void firmwareRepositoryGuard();

private:
    void setFirmwareRepository(const QString& path, bool warn);
    TestSupport::TemporaryFolder m_folder;
};

void tst_LinkedItem::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_folder.filePath("session"));
}

void tst_LinkedItem::setFirmwareRepository(const QString& path, bool warn)
{
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue("FirmwareDesigns/Environment/firmware_repository_path", path);
    settings.setValue("FirmwareDesigns/Environment/warn_moving_from_firmware_repository", warn);
}

void tst_LinkedItem::relativeCrossPlatformPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("os");
    QTest::addColumn<bool>("relative");
    QTest::newRow("windows drive") << "C:/work/a" << "Windows" << false;
    QTest::newRow("windows root") << "/work/a" << "Windows" << false;
    QTest::newRow("windows relative") << "a/b" << "Windows" << true;
    QTest::newRow("windows empty") << "" << "Windows" << true;
    QTest::newRow("windows one char") << "C" << "Windows" << true;
    QTest::newRow("windows digit drive") << "1:/a" << "Windows" << true;
    QTest::newRow("unix root") << "/a" << "Unix" << false;
    QTest::newRow("unix drive-like") << "C:/a" << "Unix" << true;
    QTest::newRow("marker case counts") << "C:/a" << "windows" << true;
}

void tst_LinkedItem::relativeCrossPlatformPaths()
{
    QFETCH(QString, path);
    QFETCH(QString, os);
    QFETCH(bool, relative);
    QCOMPARE(AbstractDesignLinkedItem::isRelativeCrossPlatformPath(path, os), relative);
}

void tst_LinkedItem::pathStartReplacement_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("valid");
    QTest::newRow("inside, not yet replaced") << "/a/c" << "/a" << "/a/b" << true;
    QTest::newRow("already replaced") << "/a/b/c" << "/a" << "/a/b" << false;
    QTest::newRow("elsewhere") << "/x" << "/a" << "/a/b" << false;
    QTest::newRow("other replacement") << "/a/c" << "/a" << "/z" << true;
    QTest::newRow("separator boundary") << "/ab/c" << "/a" << "/z" << false;
}

void tst_LinkedItem::pathStartReplacement()
{
    QFETCH(QString, path);
    QFETCH(QString, search);
    QFETCH(QString, replacement);
    QFETCH(bool, valid);
    QCOMPARE(AbstractDesignLinkedItem::validatePathStartReplacement(path, search, replacement), valid);
    DesignFile file(path);
    QCOMPARE(file.validatePathStartReplacement(search, replacement), valid);
}

void tst_LinkedItem::pathsAreCleanedAndFollowChanges()
{
    DesignFile file("src//./top.vhd", "/work/design/");
    QCOMPARE(file.filePath(), QString("src/top.vhd"));
    QCOMPARE(file.actualFilePath(), QString("/work/design/src/top.vhd"));
    QCOMPARE(file.relativeFilePathToDir("/work"), QString("design/src/top.vhd"));
    file.setFilePath("other.vhd");
    QCOMPARE(file.actualFilePath(), QString("/work/design/other.vhd"));
    file.setFile("/elsewhere/x.vhd", QString());
    QCOMPARE(file.actualFilePath(), QString("/elsewhere/x.vhd"));
    // A change made with signals blocked is not missed either.
    file.blockSignals(true);
    file.setFilePath("/third/y.vhd");
    file.blockSignals(false);
    QCOMPARE(file.actualFilePath(), QString("/third/y.vhd"));
    QCOMPARE(file.itemType(), AbstractDesignLinkedItem::TypeDesignFile);
    QCOMPARE(DesignFolder("/f").itemType(), AbstractDesignLinkedItem::TypeDesignFolder);
}

void tst_LinkedItem::linksAreJudgedAgainstTheWorkingFolder()
{
    DesignFile inside("/work/design/src/a.vhd");
    DesignFile outside("/work/designs/a.vhd");
    QVERIFY(!inside.isLink());
    QVERIFY(!outside.isLink());
    {
        ItemTestDesign design("/work/design");
        inside.setDesign(&design);
        outside.setDesign(&design);
        QVERIFY(!inside.isLink());
        QVERIFY(outside.isLink());
        QCOMPARE(inside.design(), &design);
    }
    // The design is gone: the items know it.
    QVERIFY(!inside.design());
    QVERIFY(!outside.isLink());
}

void tst_LinkedItem::itemSettingsDefaultsAndMarks()
{
    DesignFile file("/a/b.vhd");
    QVERIFY(file.copiedFromPath().isNull());
    QVERIFY(!file.versionAssociation().isNull());
    QVERIFY(file.versionAssociation().isEmpty());
    QVERIFY(!file.hasVersionAssociation());
    QVERIFY(!file.isGenerated());
    QVERIFY(Core::ObjectManager::propertyExists(&file, "Generated Item"));
    file.setVersionAssociation(QString());
    QVERIFY(!file.isModified());
    QVERIFY(!file.hasVersionAssociation());
    file.setVersionAssociation("1.2");
    QVERIFY(file.isModified());
    QVERIFY(file.hasVersionAssociation());
    file.setIsGenerated(true);
    QVERIFY(file.isGenerated());
    QVERIFY(!Core::ObjectManager::getSharedProperty(&file, "Generated Item").isRemovable());
    file.setCopiedFromPath("/old/b.vhd");
    QCOMPARE(file.copiedFromPath(), QString("/old/b.vhd"));
    QVERIFY(!file.hasTempActivity());
    file.setTempActivity(true);
    QVERIFY(file.hasTempActivity());
    QVERIFY(file.tempActivity());
    QVERIFY(Core::ObjectManager::getSharedProperty(&file, "Activity").isReadOnly());
    const DesignFile copy(file);
    QVERIFY(!copy.isExcludedFromArchives());
    QVERIFY(!file.isGeneratedAccordingToDatabase());
}

void tst_LinkedItem::caseSensitiveExistence()
{
    m_folder.writeFile("case/Top.vhd", "x");
    DesignFile exact(m_folder.filePath("case/Top.vhd"));
    QVERIFY(exact.caseSensitiveExists(Qt::CaseSensitive));
    DesignFile missing(m_folder.filePath("case/none.vhd"));
    QVERIFY(!missing.caseSensitiveExists(Qt::CaseInsensitive));
    DesignFolder folder(m_folder.filePath("case"));
    QVERIFY(folder.caseSensitiveExists(Qt::CaseSensitive));
    // Where the file system finds the file under another letter case, only
    // the case-insensitive test accepts it.
    DesignFile other_case(m_folder.filePath("case/top.vhd"));
    if (other_case.exists()) {
        QVERIFY(!other_case.caseSensitiveExists(Qt::CaseSensitive));
        QVERIFY(other_case.caseSensitiveExists(Qt::CaseInsensitive));
    } else {
        QVERIFY(!other_case.caseSensitiveExists(Qt::CaseInsensitive));
    }
}

void tst_LinkedItem::linkedOverlayKeepsTheIcon()
{
    QPixmap icon(16, 16);
    icon.fill(Qt::red);
    const QPixmap result = AbstractDesignLinkedItem::createPixmapWithLinkedOverlay(icon);
    QCOMPARE(result.size(), QSize(16, 16));
    QCOMPARE(icon.toImage().pixelColor(15, 15), QColor(Qt::red));
    QCOMPARE(result.toImage().pixelColor(0, 0), QColor(Qt::red));
    QVERIFY(result.toImage().pixelColor(11, 11) != QColor(Qt::red));
}

void tst_LinkedItem::removingFilesAndFolders()
{
    const QString working = m_folder.filePath("remove/design");
    m_folder.writeFile("remove/design/a.vhd", "a");
    m_folder.writeFile("remove/design/sub/b.vhd", "b");
    ItemTestDesign design(working);
    DesignFile file(working + "/a.vhd");
    file.setDesign(&design);
    QVERIFY(file.removeFromComputer(true));
    QVERIFY(!QFile::exists(working + "/a.vhd"));
    QVERIFY(!file.removeFromComputer(true));

    DesignFolder sub(working + "/sub");
    sub.setDesign(&design);
    QVERIFY(sub.removeFromComputer(true));
    QVERIFY(!QFileInfo::exists(working + "/sub"));

    // A path that is not absolute would land in the process's current folder:
    // nothing is removed.
    m_folder.writeFile("remove/relative/c.vhd", "c");
    const QString previous = QDir::currentPath();
    QDir::setCurrent(m_folder.filePath("remove"));
    DesignFolder relative("relative");
    const bool removed = relative.removeFromComputer(true);
    QDir::setCurrent(previous);
    QVERIFY(!removed);
    QVERIFY(QFile::exists(m_folder.filePath("remove/relative/c.vhd")));
    QVERIFY(!DesignFolder().removeFromComputer(true));
}

void tst_LinkedItem::removingAFolderOutsideTheWorkingFolderAsksFirst()
{
    const QString working = m_folder.filePath("outside/design");
    QDir().mkpath(working);
    m_folder.writeFile("outside/shared/keep.vhd", "k");
    ItemTestDesign design(working);
    DesignFolder shared(m_folder.filePath("outside/shared"));
    shared.setDesign(&design);
    DesignFolder whole(working);
    whole.setDesign(&design);
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::No);
        QVERIFY(!shared.removeFromComputer(false));
        QVERIFY(!shared.removeFromComputer(true)); // silent: never asks, never removes
        QVERIFY(!whole.removeFromComputer(false)); // the working folder itself: asked, default No
        QCOMPARE(answers.records().size(), 2);
        QCOMPARE(answers.records().first().question.title, QString("Remove Folder?"));
    }
    QVERIFY(QFile::exists(m_folder.filePath("outside/shared/keep.vhd")));
    QVERIFY(QFileInfo::exists(working));
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Yes);
    QVERIFY(shared.removeFromComputer(false));
    QVERIFY(!QFileInfo::exists(m_folder.filePath("outside/shared")));
}

void tst_LinkedItem::firmwareRepositoryGuard()
{
    const QString repository = m_folder.filePath("firmware");
    m_folder.writeFile("firmware/core/a.vhd", "a");
    DesignFile file(repository + "/core/a.vhd");
    setFirmwareRepository(repository, true);
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::No);
        QVERIFY(!file.removeFromComputer(false));
        QCOMPARE(answers.records().size(), 1);
        QCOMPARE(answers.records().first().question.text,
                 QString("You are attempting to remove a file from your firmware repository path."));
        QCOMPARE(answers.records().first().question.defaultButton, QMessageBox::No);
        QVERIFY(QFile::exists(file.actualFilePath()));
    }
    setFirmwareRepository(repository, false);
    {
        TestSupport::ScriptedAnswers answers;
        QVERIFY(file.removeFromComputer(false));
        QVERIFY(answers.records().isEmpty());
    }
    setFirmwareRepository(QString(), true);
}

TRV_TEST_MAIN(tst_LinkedItem)
#include "tst_linkeditem.moc"
