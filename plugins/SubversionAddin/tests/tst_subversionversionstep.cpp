#include "svntestutils.h"

#include <SubversionAddin/subversioncheckoutpage.h>
#include <SubversionAddin/subversionvcs.h>

#include <designs/design.h>
#include <items/designfolder.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <versioncontrol/vcsmanager.h>
#include <vcswidgets/vcsstatuswidget.h>
#include <vcswidgets/versionstepbackuppage.h>
#include <vcswidgets/versionstepdetailspage.h>
#include <vcswidgets/versionsteprepositoriespage.h>
#include <vcswidgets/versionstepwizard.h>
#include <versioning/designversionstepinfo.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <testsupport/designfixture.h>
#include <testsupport/testsupport.h>

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using TervalonCore::Interfaces::IDesign;
using namespace SvnTests;

// A design in a Subversion working copy: the status dialog's design filters,
// and a version step that commits, tags and keeps a restore point.
class tst_SubversionVersionStep : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void designFilters();
    void stepCommitsTagsAndKeepsARestorePoint();
    void checkoutOpensTheDesign();
    void browsedDesignIsReleasedUnsaved();

private:
    QString board(const QString& name = QString()) const
    {
        return name.isEmpty() ? m_wc + QStringLiteral("/trunk/board") : m_wc + QStringLiteral("/trunk/board/") + name;
    }
    QStringList listed(VcsStatusWidget* dialog) const
    {
        QStringList relative;
        for (const QString& path : dialog->listedPaths(false))
            relative << QDir(board()).relativeFilePath(path);
        relative.sort();
        return relative;
    }

    QTemporaryDir m_session;
    QTemporaryDir m_dir;
    QString m_wc;
    QString m_url;
    QObject* m_parsers = nullptr;
    std::unique_ptr<Design> m_design;
};

void tst_SubversionVersionStep::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    qputenv("HOME", m_dir.path().toUtf8());
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(DesignManager::instance());
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), true);
    settings.setValue(QStringLiteral("Designs/General/auto_save_version_step"), true);
    settings.setValue(QStringLiteral("Designs/General/enable_auto_backups"), false);

    QVERIFY(TestSupport::registerStructure(QStringLiteral("ver")));
    m_parsers = TestSupport::loadDesignParsers();
    QVERIFY(m_parsers);
    Core::CorvexaCoreApplication::objectManager()->registerObject(new Plugins::SubversionVcs);
    VcsManager::instance()->initialize();

    const QString repo = m_dir.filePath(QStringLiteral("repo"));
    QProcess admin;
    admin.start(QStringLiteral("svnadmin"), {QStringLiteral("create"), repo});
    QVERIFY(admin.waitForFinished(30000) && admin.exitCode() == 0);
    m_wc = m_dir.filePath(QStringLiteral("wc"));
    m_url = QStringLiteral("file://") + repo;
    QVERIFY(svn(m_dir.path(), {QStringLiteral("checkout"), m_url, m_wc}));
    QVERIFY(QDir().mkpath(m_wc + QStringLiteral("/tags")));
    QVERIFY(write(board(QStringLiteral("hdl/top.vhd")), "entity top is end;\n"));
    QVERIFY(write(board(QStringLiteral("gen/old.bit")), "bits"));

    QObject* made = Core::CorvexaCoreApplication::objectManager()->createInstance(
        Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("Custom Design")));
    m_design.reset(qobject_cast<Design*>(made));
    QVERIFY(m_design);
    m_design->setDesignName(QStringLiteral("board"));
    m_design->setDesignStructureID(QStringLiteral("ver"));
    m_design->setWorkingFolderPath(board(), true, IDesign::UseFolderAsIs, false);
    QString error;
    m_design->addDesignFiles({QDir::toNativeSeparators(board(QStringLiteral("hdl/top.vhd")))}, &error);
    DesignFolder* generated = m_design->addDesignFolder(QDir::toNativeSeparators(board(QStringLiteral("gen"))),
                                                        QString(), &error);
    QVERIFY2(generated, qPrintable(error));
    generated->setIsGenerated(true);
    QVERIFY2(m_design->saveDesign(&error), qPrintable(error));
    QVERIFY(svn(m_wc, {QStringLiteral("add"), QStringLiteral("trunk"), QStringLiteral("tags")}));
    QVERIFY(svn(m_wc, {QStringLiteral("commit"), QStringLiteral("-m"), QStringLiteral("board")}));
    QVERIFY(svn(m_wc, {QStringLiteral("update")}));
}

void tst_SubversionVersionStep::cleanupTestCase()
{
    m_design.reset();
    Core::CorvexaCoreApplication::objectManager()->removeObject(m_parsers);
}

void tst_SubversionVersionStep::designFilters()
{
    QVERIFY(write(board(QStringLiteral("hdl/top.vhd")), "entity top is changed;\n"));
    QVERIFY(write(board(QStringLiteral("notes/new.txt")), "not part of the design"));
    QVERIFY(write(board(QStringLiteral("gen/new.bit")), "generated"));
    VcsStatusWidget dialog(VcsStatusWidget::ModeDesignExtension);
    dialog.show();
    dialog.initForDesign(m_design.get(), true);
    QVERIFY(dialog.currentVcs());
    // The design's own root: everything but generated output, verbose.
    QVERIFY(child<QCheckBox>(&dialog, "chkVerboseQuery")->isChecked());
    QCOMPARE(listed(&dialog), (QStringList{"hdl", "hdl/top.vhd", "notes", "notes/new.txt"}));

    child<QCheckBox>(&dialog, "chkFilterDesignItems")->setChecked(true);
    QCOMPARE(listed(&dialog), (QStringList{"notes", "notes/new.txt"}));
    child<QCheckBox>(&dialog, "chkFilterDesignItems")->setChecked(false);
    child<QCheckBox>(&dialog, "chkFilterNonDesignItems")->setChecked(true);
    QCOMPARE(listed(&dialog), (QStringList{"hdl", "hdl/top.vhd"}));
    child<QCheckBox>(&dialog, "chkFilterNonDesignItems")->setChecked(false);
    child<QCheckBox>(&dialog, "chkFilterGeneratedItems")->setChecked(false);
    QVERIFY(listed(&dialog).contains(QStringLiteral("gen/new.bit")));

    // With a design bound, an unversioned folder can become a generated
    // design folder, and an unversioned file can be deleted.
    const QString notes = QDir::toNativeSeparators(board(QStringLiteral("notes")));
    dialog.setSelectedPaths({notes});
    QCOMPARE(visibleActions(&dialog), (QStringList{"Mark As Generated", "Open Item's Path"}));
    dialog.setSelectedPaths({QDir::toNativeSeparators(board(QStringLiteral("notes/new.txt")))});
    QCOMPARE(visibleActions(&dialog), (QStringList{"Open Item", "Open Item's Path", "Delete From Disk"}));
    dialog.setSelectedPaths({notes});
    action(&dialog, "Mark As Generated")->trigger();
    DesignFolder* marked = m_design->hasFolderAtPath(notes);
    QVERIFY(marked);
    QVERIFY(marked->isGenerated());
    QVERIFY(!dialog.listedPaths(false).contains(notes));
    QVERIFY(QFileInfo::exists(board(QStringLiteral("notes/new.txt"))));
    QVERIFY(m_design->removeDesignFolder(marked->objectName()));

    // The working copy's log, named after its folder.
    QTest::mouseClick(child<QPushButton>(&dialog, "btnLog"), Qt::LeftButton);
    QWidget* log = dialog.textWindows().last();
    QCOMPARE(log->windowTitle(), QStringLiteral("log:board"));
    QVERIFY(qobject_cast<QPlainTextEdit*>(log)->toPlainText().contains(QStringLiteral("board")));
    log->close();
    QVERIFY(QFile::remove(board(QStringLiteral("gen/new.bit"))));
    QVERIFY(QDir(board(QStringLiteral("notes"))).removeRecursively());
}

void tst_SubversionVersionStep::stepCommitsTagsAndKeepsARestorePoint()
{
    VersionStepWizard wizard(m_design.get(), nullptr);
    wizard.initialize();
    wizard.restart();
    child<QLineEdit>(wizard.detailsPage(), "txtDescriptionBrief")->setText(QStringLiteral("first board"));
    wizard.next();
    const QString archive = m_dir.filePath(QStringLiteral("restore/board_v0_1.zip"));
    QVERIFY(QDir().mkpath(QFileInfo(archive).path()));
    child<QCheckBox>(wizard.backupPage(), "chkCreateRestorePoint")->setChecked(true);
    child<QLineEdit>(wizard.backupPage(), "txtCustomBackupPath")->setText(archive);
    wizard.next();
    QCOMPARE(wizard.currentId(), 2);

    VcsStatusWidget* status = wizard.repositoriesPage()->statusWidget();
    QVERIFY(status);
    QCOMPARE(child<QPlainTextEdit>(status, "txtCommitMessage")->toPlainText(), QStringLiteral("first board"));
    QCOMPARE(child<QLineEdit>(status, "txtTagName")->text(), m_design->designId(QStringLiteral(".")));
    QTest::mouseClick(child<QPushButton>(status, "btnRefresh"), Qt::LeftButton);
    QVERIFY(status->listedPaths(false).contains(QDir::toNativeSeparators(board(QStringLiteral("hdl/top.vhd")))));
    QTest::mouseClick(child<QPushButton>(status, "btnCheckModified"), Qt::LeftButton);
    child<QCheckBox>(status, "chkAddTag")->setChecked(true);
    QSignalSpy completed(status, &VcsStatusWidget::commitCompleted);
    QTest::mouseClick(child<QPushButton>(status, "btnStart"), Qt::LeftButton);
    QCOMPARE(completed.size(), 1);
    const QString root = QDir::toNativeSeparators(QDir::cleanPath(board()));
    QCOMPARE(wizard.repositoriesPage()->commitedTags().value(root), m_design->designId(QStringLiteral(".")));
    // The tag is made in the repository, of the committed revision.
    bool tagged = false;
    runText(m_wc,
            {QStringLiteral("cat"), m_url + QStringLiteral("/tags/") + m_design->designId(QStringLiteral("."))
                                        + QStringLiteral("/board/hdl/top.vhd")},
            &tagged);
    QVERIFY(tagged);

    wizard.accept();
    QCOMPARE(m_design->versionString(), QStringLiteral("0.001"));
    const QByteArray file = TestSupport::readFile(m_design->designFilePath());
    QVERIFY(file.contains("first board"));
    QVERIFY(file.contains(QStringLiteral("Git Tag (%1)").arg(root).toUtf8()));
    QVERIFY(file.contains("Restore Point Archive Path"));
    QVERIFY(file.contains(archive.toUtf8()));
    QProcess list;
    list.start(QStringLiteral("7za"), {QStringLiteral("l"), archive});
    QVERIFY(list.waitForFinished(30000));
    QCOMPARE(list.exitCode(), 0);
    QVERIFY(list.readAllStandardOutput().contains("top.vhd"));
}

void tst_SubversionVersionStep::checkoutOpensTheDesign()
{
    Plugins::SubversionVcs vcs;
    Plugins::SubversionCheckoutPage page(&vcs);
    const QString target = m_dir.filePath(QStringLiteral("checked-out"));
    page.findChild<QLineEdit*>(QStringLiteral("txtRepositoryUrl"))->setText(m_url + QStringLiteral("/trunk/board"));
    page.findChild<QLineEdit*>(QStringLiteral("txtTargetFolder"))->setText(target);
    QVERIFY(page.isComplete());
    QVERIFY(page.validatePage());
    QCOMPARE(page.openedDesignFiles(), QStringList{target + QStringLiteral("/board.tvd.xml")});
    IDesign* opened = nullptr;
    for (IDesign* design : DesignManager::instance()->openDesigns()) {
        if (QFileInfo(design->designFilePath()).absolutePath() == target)
            opened = design;
    }
    QVERIFY(opened);
    QCOMPARE(opened->designName(), QStringLiteral("board"));
}

void tst_SubversionVersionStep::browsedDesignIsReleasedUnsaved()
{
    const QString designFile = m_design->designFilePath();
    const QByteArray before = TestSupport::readFile(designFile);
    const int open = int(DesignManager::instance()->openDesigns().size());
    auto* dialog = new VcsStatusWidget(VcsStatusWidget::ModePathBrowsing);
    dialog->initForPath(board(), false);
    QVERIFY(dialog->design());
    QCOMPARE(dialog->design()->designName(), QStringLiteral("board"));
    QVERIFY(dialog->design() != m_design.get());
    QPointer<QObject> read = dialog->design()->objectBase();
    // Read, not opened in the workbench; changed only in memory.
    QCOMPARE(int(DesignManager::instance()->openDesigns().size()), open);
    dialog->design()->setDesignDescription(QStringLiteral("changed while browsing"));
    dialog->initForPath(m_wc, false);
    QVERIFY(!read);
    QVERIFY(!dialog->design());
    delete dialog;
    QCOMPARE(TestSupport::readFile(designFile), before);
    QVERIFY(QFileInfo(board(QStringLiteral("hdl/top.vhd"))).isFile());
}

TRV_TEST_MAIN(tst_SubversionVersionStep)
#include "tst_subversionversionstep.moc"
