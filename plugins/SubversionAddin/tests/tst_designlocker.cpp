// The design lock kept in Subversion: its texts, getting, stealing and
// releasing it from two working copies, the design's read-only state that
// follows it, and the design view's lock button.
#include "svntestutils.h"

#include <SubversionAddin/subversionvcs.h>

#include <designs/design.h>
#include <manager/designmanager.h>
#include <operations/locker.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <versioncontrol/vcsmanager.h>
#include <views/designwidget.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <testsupport/designfixture.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using TervalonCore::Interfaces::IDesign;
using TervalonCore::Interfaces::IVersionControlSystem;
using namespace SvnTests;

namespace {

const char kStructureId[] = "locker.test";

} // namespace

class tst_DesignLocker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void withoutDesignOrLocking();
    void getAndReleaseOwnLock();
    void foreignLockIsStolenWithForce();
    void failedQueryKeepsTheDesignReadOnly();
    void refusedReleaseShowsTheBox();

private:
    Locker* locker() const { return m_design->designLocker(); }
    QString otherCopyOfDesignFile() const;
    void lockFromOtherCopy();

    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_dir;
    QString m_wc;
    QString m_other;
    QString m_failFlag;
    std::unique_ptr<Design> m_design;
};

void tst_DesignLocker::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    DesignManager::instance()->setExecutionStyle(DesignManager::GraphicalExecution);
    QVERIFY(TestSupport::registerStructure(QLatin1String(kStructureId)));

    // svn fails while the flag file exists, so that a lock query can fail.
    m_failFlag = m_dir.filePath(QStringLiteral("svn-fails"));
    const QString real = QStandardPaths::findExecutable(QStringLiteral("svn"));
    QVERIFY(!real.isEmpty());
    TestSupport::installStandInProgram(
        QStringLiteral("svn"),
        QStringLiteral("#!/bin/sh\n[ -e '%1' ] && exit 1\nexec '%2' \"$@\"\n").arg(m_failFlag, real).toUtf8());

    const QString repo = m_dir.filePath(QStringLiteral("repo"));
    QVERIFY(TestSupport::runTool(m_dir.path(), QStringLiteral("svnadmin"), {QStringLiteral("create"), repo}));
    const QString url = QStringLiteral("file://") + repo;
    m_wc = m_dir.filePath(QStringLiteral("wc"));
    m_other = m_dir.filePath(QStringLiteral("other"));
    QVERIFY(svn(m_dir.path(), {QStringLiteral("checkout"), url, m_wc}));

    // A design file in the first working copy, committed.
    QVERIFY(TestSupport::writeFileAt(m_wc + QStringLiteral("/top/Top.tvd.xml"), "<design/>\n"));
    QVERIFY(svn(m_wc, {QStringLiteral("add"), QStringLiteral("top")}));
    QVERIFY(svn(m_wc, {QStringLiteral("commit"), QStringLiteral("-m"), QStringLiteral("design")}));
    QVERIFY(svn(m_dir.path(), {QStringLiteral("checkout"), url, m_other}));

    auto* backEnd = new Plugins::SubversionVcs;
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(backEnd));
    VcsManager::instance()->initialize();
    QCOMPARE(VcsManager::instance()->versionControlSystems().size(), 1);
}

void tst_DesignLocker::init()
{
    VcsManager::instance()->setDoVcsBasedDesignLocking(true);
    m_design = std::make_unique<Design>(QStringLiteral("Top"), QLatin1String(kStructureId));
    QVERIFY(m_design->setDesignStructureID(QLatin1String(kStructureId)));
    QVERIFY(m_design->setWorkingFolderPath(m_wc + QStringLiteral("/top"), true, IDesign::UseFolderAsIs, false));
    m_design->setDesignFilePath(m_wc + QStringLiteral("/top/Top.tvd.xml"));
    QVERIFY(m_design->designFileExists());
    locker()->refreshVcsInformation();
    QVERIFY(locker()->currentVcs());
}

void tst_DesignLocker::cleanup()
{
    QFile::remove(m_failFlag);
    VcsManager::instance()->setDoVcsBasedDesignLocking(true);
    locker()->refreshVcsInformation();
    if (locker()->vcsHasDesignLock())
        locker()->vcsReleaseDesignLock();
    m_design.reset();
}

QString tst_DesignLocker::otherCopyOfDesignFile() const
{
    return m_other + QStringLiteral("/top/Top.tvd.xml");
}

void tst_DesignLocker::lockFromOtherCopy()
{
    QVERIFY(svn(m_other, {QStringLiteral("update")}));
    QVERIFY(svn(m_other, {QStringLiteral("lock"), QStringLiteral("--username"), QStringLiteral("bob"),
                          QStringLiteral("-m"), QStringLiteral("his"), otherCopyOfDesignFile()}));
}

void tst_DesignLocker::withoutDesignOrLocking()
{
    Locker nothing(nullptr);
    QString error;
    QVERIFY(!nothing.isDesignVcsManaged());
    QVERIFY(!nothing.validateOperation(IVersionControlSystem::OperationLock, &error));
    QCOMPARE(error, QStringLiteral("Design not set on design locker."));
    QCOMPARE(nothing.vcsDesignLockDetailedMessage(), QStringLiteral("Design not set on design locker."));
    QCOMPARE(nothing.vcsDesignLockActionMessage(), QStringLiteral("Design not set on design locker."));
    QVERIFY(!nothing.vcsGetDesignLock(&error, false));

    // Locking off: nothing is read and the design may change.
    QSignalSpy changes(locker(), &Locker::vcsLockStateChanged);
    VcsManager::instance()->setDoVcsBasedDesignLocking(false);
    bool ok = true;
    QVERIFY(!locker()->vcsHasDesignLock(&ok, &error));
    QVERIFY(!ok);
    QCOMPARE(error, QStringLiteral("Version control based design locking is disabled."));
    QVERIFY(!m_design->isReadOnly());
    // Switching it on looks again.
    VcsManager::instance()->setDoVcsBasedDesignLocking(true);
    QVERIFY(changes.size() >= 2);
    QVERIFY(m_design->isReadOnly());
    QVERIFY(locker()->isDesignVcsLockingSupported());
}

void tst_DesignLocker::getAndReleaseOwnLock()
{
    bool ok = false;
    QVERIFY(!locker()->vcsHasDesignLock(&ok));
    QVERIFY(ok);
    QCOMPARE(locker()->vcsDesignLockDetailedMessage(), QStringLiteral("Not Locked By Anyone"));
    QCOMPARE(locker()->vcsDesignLockActionMessage(), QStringLiteral("Get Lock"));
    QVERIFY(m_design->isReadOnly());

    QSignalSpy changes(locker(), &Locker::vcsLockStateChanged);
    QString error;
    QVERIFY2(locker()->vcsGetDesignLock(&error, false), qPrintable(error));
    QVERIFY(!changes.isEmpty());
    QCOMPARE(changes.last().first().toBool(), true);
    QCOMPARE(locker()->vcsDesignLockDetailedMessage(), QStringLiteral("Locked By You"));
    QCOMPARE(locker()->vcsDesignLockActionMessage(), QStringLiteral("Release Lock"));
    QVERIFY(!m_design->isReadOnly());

    QVERIFY2(locker()->vcsReleaseDesignLock(&error), qPrintable(error));
    QCOMPARE(locker()->vcsDesignLockActionMessage(), QStringLiteral("Get Lock"));
    QVERIFY(m_design->isReadOnly());
}

void tst_DesignLocker::foreignLockIsStolenWithForce()
{
    lockFromOtherCopy();
    locker()->refreshVcsInformation();
    QString owner;
    QString date;
    bool ok = false;
    QVERIFY(!locker()->vcsHasDesignLock(&ok, nullptr, &owner, &date));
    QVERIFY(ok);
    QCOMPARE(owner, QStringLiteral("bob"));
    QCOMPARE(locker()->vcsDesignLockDetailedMessage(), QStringLiteral("Locked By bob<br>Lock Date: ") + date);
    QCOMPARE(locker()->vcsDesignLockActionMessage(), QStringLiteral("Locked By \"bob\" (Steal Lock)"));

    // The design view offers to steal it; Cancel leaves it with bob.
    DesignWidget view(false, nullptr);
    view.initialize();
    view.setDesign(m_design.get());
    auto* holder = view.findChild<QWidget*>(QStringLiteral("widgetVcsLockDetails"));
    auto* button = view.findChild<QPushButton*>(QStringLiteral("btnVcsLockButton"));
    QVERIFY(holder && button);
    QVERIFY(!holder->isHidden());
    QCOMPARE(button->text(), QStringLiteral("Locked By \"bob\" (Steal Lock)"));
    QVERIFY(button->toolTip().startsWith(QStringLiteral("Locked By bob")));
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::Cancel);
        button->click();
        QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Break Lock?")});
    }
    QCOMPARE(locker()->vcsDesignLockActionMessage(), QStringLiteral("Locked By \"bob\" (Steal Lock)"));

    // Without force the lock cannot be taken: the box says so.
    {
        TestSupport::ScriptedAnswers answers;
        QString error;
        QVERIFY(!locker()->vcsGetDesignLock(&error, false));
        QVERIFY(error.contains(QStringLiteral("bob")));
    }
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::Yes);
        button->click();
        QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Break Lock?")});
    }
    QCOMPARE(locker()->vcsDesignLockDetailedMessage(), QStringLiteral("Locked By You"));
    QCOMPARE(button->text(), QStringLiteral("Release Lock"));
    QVERIFY(!m_design->isReadOnly());

    // Releasing from the view gives it back.
    button->click();
    QCOMPARE(button->text(), QStringLiteral("Get Lock"));

    // Locking off hides the controls.
    VcsManager::instance()->setDoVcsBasedDesignLocking(false);
    QVERIFY(holder->isHidden());
}

// A lock state that could not be read is not taken for a free lock: the
// design stays read-only until a refresh reads it.
void tst_DesignLocker::failedQueryKeepsTheDesignReadOnly()
{
    QVERIFY(locker()->vcsGetDesignLock(nullptr, false));
    QVERIFY(!m_design->isReadOnly());
    QVERIFY(TestSupport::writeFileAt(m_failFlag, "x"));
    locker()->refreshVcsInformation();
    bool ok = true;
    QString error;
    QVERIFY(!locker()->vcsHasDesignLock(&ok, &error));
    QVERIFY(!ok);
    QCOMPARE(error, QStringLiteral("Failed to execute svn command needed to obtain lock information."));
    // Asked again, still unknown.
    QVERIFY(!locker()->vcsHasDesignLock(&ok));
    QVERIFY(!ok);
    QCOMPARE(locker()->vcsDesignLockDetailedMessage(), QStringLiteral("Subversion Error"));
    QVERIFY(m_design->isReadOnly());

    QVERIFY(QFile::remove(m_failFlag));
    locker()->refreshVcsInformation();
    QVERIFY(locker()->vcsHasDesignLock(&ok));
    QVERIFY(ok);
    QVERIFY(!m_design->isReadOnly());
}

void tst_DesignLocker::refusedReleaseShowsTheBox()
{
    QVERIFY(locker()->vcsGetDesignLock(nullptr, false));
    DesignWidget view(false, nullptr);
    view.initialize();
    view.setDesign(m_design.get());
    auto* button = view.findChild<QPushButton*>(QStringLiteral("btnVcsLockButton"));
    QCOMPARE(button->text(), QStringLiteral("Release Lock"));
    QVERIFY(TestSupport::writeFileAt(m_failFlag, "x"));
    TestSupport::ScriptedAnswers answers;
    button->click();
    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Release Lock Failed")});
    const Core::Question box = answers.records().first().question;
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.text, QStringLiteral("Failed to release Subversion lock on design Top"));
    // svn said nothing: no error line.
    QVERIFY(box.informativeText.isEmpty());
    QVERIFY(QFile::remove(m_failFlag));
}

TRV_TEST_MAIN(tst_DesignLocker)
#include "tst_designlocker.moc"
