/*
 * Drives a real VcsStatusWidget against a real Subversion repository in a temporary directory and
 * checks list, buttons, commits, tags, updates and stops through the svn client as well as through
 * the widget. The repository and its two working copies are built once, while the dialog is made
 * anew for each test. The tests therefore share what is on disk: one test's commit or edit is the
 * next one's starting point, and their order matters. Queries and commits are started by calls or
 * clicks and their results are read directly afterwards, so whatever has to happen during one runs
 * from a timer or an event loop hook.
 */
#include "svntestutils.h"

#include "../../../core/editors/tests/fakeeditors.h"

#include <SubversionAddin/subversionvcs.h>

#include <editors/editormanager.h>
#include <editors/editorview.h>
#include <manager/designmanager.h>
#include <versioncontrol/vcsmanager.h>
#include <vcswidgets/vcsstatuswidget.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/programend.h>
#include <corvexacore/task.h>
#include <corvexacore/taskmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/longoperationdialog.h>
#include <corvexagui/singletaskwidget.h>
#include <testsupport/eventloopturns.h>
#include <testsupport/operationtexts.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/shownlongoperations.h>
#include <testsupport/testsupport.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using namespace SvnTests;

// Qt Test runs the private slots in the order of declaration and calls init() before each test and
// each data row. Moving a slot changes what the later ones find: verboseAndQuietQueries() needs
// gone.vhd still uncommitted, and contextMenuRevertAndDiff() needs the edit of a.vhd that
// tagging() leaves behind.
class tst_SubversionStatusDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void bindingMessages();
    void verboseAndQuietQueries();
    void checkButtonsAndCommitEnabling();
    void commitSendsTheCheckedItems();
    void tagging();
    void queryShowsProgressAndStops();
    void outdatedCopyIsUpdated();
    void contextMenuRevertAndDiff();
    void deleteFromDiskAsksFirst();
    void unversionedFolderSearchStops_data();
    void unversionedFolderSearchStops(); // its last row requests the program's end: stays last

private:
    // An empty name gives the folder without a trailing slash, the form that repositoryAnalyzed is
    // expected to report.
    QString trunk(const QString& name = QString()) const
    {
        return name.isEmpty() ? m_wc + QStringLiteral("/trunk") : m_wc + QStringLiteral("/trunk/") + name;
    }
    // Gives the dialog's paths relative to trunk, with forward slashes and sorted, so that they
    // compare with plain literals: <wc>/trunk/newdir/deep becomes "newdir/deep". The sort goes by
    // character code, which puts "new.txt" before "newdir"; expected lists must be written in that
    // order. With checked set, only the ticked items are returned.
    QStringList listed(bool checked = false) const
    {
        QStringList relative;
        for (const QString& path : m_dialog->listedPaths(checked))
            relative << QDir(trunk()).relativeFilePath(path);
        relative.sort();
        return relative;
    }

    QTemporaryDir m_session;
    // Holds the repository, both working copies and the HOME of the svn client, and removes them
    // with the test object.
    QTemporaryDir m_dir;
    QString m_wc;
    // A second checkout of the same repository. It plays the other user whose commit makes m_wc
    // outdated.
    QString m_other;
    Plugins::SubversionVcs* m_vcs = nullptr;
    // The QPointer is null before the first init() and turns null when the dialog is deleted, so
    // init() can delete through it without a check.
    QPointer<VcsStatusWidget> m_dialog;
};

void tst_SubversionStatusDialog::initTestCase()
{
    // The application name ends up in front of every commit message, and
    // commitSendsTheCheckedItems() compares with that prefix.
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    // Subversion keeps its per-user configuration below HOME. Pointing it to the temporary
    // directory before the first client runs keeps the settings of whoever runs the tests from
    // changing the results.
    qputenv("HOME", m_dir.path().toUtf8());
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(DesignManager::instance());
    const QString repo = m_dir.filePath(QStringLiteral("repo"));
    QProcess admin;
    admin.start(QStringLiteral("svnadmin"), {QStringLiteral("create"), repo});
    QVERIFY(admin.waitForFinished(30000) && admin.exitCode() == 0);
    const QString url = QStringLiteral("file://") + repo;
    m_wc = m_dir.filePath(QStringLiteral("wc"));
    m_other = m_dir.filePath(QStringLiteral("other"));
    QVERIFY(svn(m_dir.path(), {QStringLiteral("checkout"), url, m_wc}));
    // The tags folder stays empty, so no file write creates it, yet it has to be in the repository
    // for tagging() to put v1 below it.
    QVERIFY(QDir().mkpath(m_wc + QStringLiteral("/tags")));
    for (const char* name : {"a.vhd", "b.vhd", "gone.vhd"})
        QVERIFY(write(trunk(QLatin1String(name)), "entity e is end;\n"));
    QVERIFY(svn(m_wc, {QStringLiteral("add"), QStringLiteral("trunk"), QStringLiteral("tags")}));
    QVERIFY(svn(m_wc, {QStringLiteral("commit"), QStringLiteral("-m"), QStringLiteral("layout")}));
    // A commit raises only the committed items to the new revision and leaves the root of the copy
    // at the old one. The update brings the whole copy to one revision.
    QVERIFY(svn(m_wc, {QStringLiteral("update")}));
    QVERIFY(svn(m_dir.path(), {QStringLiteral("checkout"), url, m_other}));

    // The back-end lives on the manager's worker thread for the session.
    m_vcs = new Plugins::SubversionVcs;
    Core::CorvexaCoreApplication::objectManager()->registerObject(m_vcs);
    VcsManager::instance()->initialize();

    // Four changes, ignored items and the ignore file.
    QVERIFY(write(trunk(QStringLiteral("a.vhd")), "entity modified is end;\n"));
    // The file is removed behind Subversion's back, without "svn delete", so the client reports it
    // as missing and the dialog has to schedule the deletion itself before it can commit it.
    QVERIFY(QFile::remove(trunk(QStringLiteral("gone.vhd"))));
    QVERIFY(write(trunk(QStringLiteral("newdir/inside.vhd")), "inside"));
    QVERIFY(write(trunk(QStringLiteral("new.txt")), "new"));
    QVERIFY(write(trunk(QStringLiteral("old.bak")), "ignored"));
    QVERIFY(write(trunk(QStringLiteral("newdir/deep/c.BAK")), "ignored too"));
    QVERIFY(write(trunk(QStringLiteral("build/out.txt")), "generated"));
    // The patterns also check how they are read: "*.bak" has to cover c.BAK, so case does not
    // count, and "build*" has to work despite the blanks in front of it. The ignore file is itself
    // unversioned and appears in the verbose list.
    QVERIFY(write(trunk(QStringLiteral("tervalonIgnore")), "*.bak\n   build*\n"));
}

void tst_SubversionStatusDialog::init()
{
    // A new dialog for every test drops ticks, selection, message and the verbose setting of the
    // previous one. Only the disk, the settings and the registered objects carry over.
    delete m_dialog;
    m_dialog = new VcsStatusWidget(VcsStatusWidget::ModePathBrowsing);
    m_dialog->show();
}

void tst_SubversionStatusDialog::bindingMessages()
{
    auto* message = child<QLabel>(m_dialog, "lblMessageText");
    QVERIFY(m_dialog->rootPath().isEmpty());
    // The two refusals are distinct: the first path does not exist, while the second exists but
    // lies above the working copies and the repository, so no version control system claims it.
    m_dialog->initForPath(m_dir.filePath(QStringLiteral("nowhere")), true);
    QCOMPARE(message->text(), QStringLiteral("Path does not exist."));
    m_dialog->initForPath(m_dir.path(), true);
    QCOMPARE(message->text(), QStringLiteral("Path is not version controlled."));
    QVERIFY(!child<QWidget>(m_dialog, "widgetStatusContents")->isVisible());
    // Embedded: no path row, no Close.
    VcsStatusWidget embedded(VcsStatusWidget::ModeEmbedded);
    embedded.show();
    QVERIFY(!child<QWidget>(&embedded, "widgetPathSelection")->isVisible());
    QVERIFY(!child<QPushButton>(&embedded, "btnClose")->isVisible());
}

void tst_SubversionStatusDialog::verboseAndQuietQueries()
{
    // The spy is connected before the path is bound, so it also records the first, quiet query.
    // That is why the verbose result is read from last() and not from first().
    QSignalSpy analyzed(m_dialog.data(), &VcsStatusWidget::repositoryAnalyzed);
    m_dialog->initForPath(trunk(), true);
    QCOMPARE(m_dialog->currentVcs(), static_cast<Interfaces::IVersionControlSystem*>(m_vcs));
    // The path's own root is not the design's: the query starts quiet.
    QVERIFY(!child<QCheckBox>(m_dialog, "chkVerboseQuery")->isChecked());
    QCOMPARE(listed(), (QStringList{"a.vhd", "gone.vhd"}));
    // Ticking the box starts a new query, and the list is compared straight afterwards.
    // newdir/deep is expected although its only file is ignored: an unversioned folder is listed
    // for itself.
    child<QCheckBox>(m_dialog, "chkVerboseQuery")->setChecked(true);
    QCOMPARE(listed(), (QStringList{"a.vhd", "gone.vhd", "new.txt", "newdir", "newdir/deep", "newdir/inside.vhd",
                                    "tervalonIgnore"}));
    QCOMPARE(analyzed.last().at(0).toString(), trunk());
    QCOMPARE(analyzed.last().at(1).toInt(), 7);
    // The versioned changes come checked.
    QCOMPARE(listed(true), (QStringList{"a.vhd", "gone.vhd"}));
    QCOMPARE(m_dialog->findVcsNodeForPath(trunk(QStringLiteral("a.vhd"))).state, VcsNode::StateModified);
    // An unchanged file has no entry even in a verbose query; the lookup answers with a node whose
    // path is empty, and callers have to test for that.
    QVERIFY(m_dialog->findVcsNodeForPath(trunk(QStringLiteral("b.vhd"))).path.isEmpty());
}

void tst_SubversionStatusDialog::checkButtonsAndCommitEnabling()
{
    m_dialog->initForPath(trunk(), true);
    child<QCheckBox>(m_dialog, "chkVerboseQuery")->setChecked(true);
    auto* commit = child<QPushButton>(m_dialog, "btnStart");
    QCOMPARE(commit->text(), QStringLiteral("Commit"));
    QVERIFY(commit->isEnabled());
    // A button is enabled only if the list holds something for it to tick. Nothing has been added
    // to version control here, while the missing gone.vhd counts as removed and newdir as a
    // directory.
    QVERIFY(!child<QPushButton>(m_dialog, "btnCheckAdded")->isEnabled());
    QVERIFY(child<QPushButton>(m_dialog, "btnCheckRemoved")->isEnabled());
    QVERIFY(child<QPushButton>(m_dialog, "btnCheckUnversioned")->isEnabled());
    QVERIFY(child<QPushButton>(m_dialog, "btnCheckDirectories")->isEnabled());

    QTest::mouseClick(child<QPushButton>(m_dialog, "btnCheckNone"), Qt::LeftButton);
    QVERIFY(listed(true).isEmpty());
    QVERIFY(!commit->isEnabled());
    // The kind buttons add to the ticks that are there: Modified brings a.vhd, Removed then adds
    // gone.vhd without clearing the first.
    QTest::mouseClick(child<QPushButton>(m_dialog, "btnCheckModified"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(m_dialog, "btnCheckRemoved"), Qt::LeftButton);
    QCOMPARE(listed(true), (QStringList{"a.vhd", "gone.vhd"}));
    QVERIFY(commit->isEnabled());
    // Because ticks accumulate, they are cleared first; otherwise a.vhd and gone.vhd would still
    // be ticked beside the two folders.
    QTest::mouseClick(child<QPushButton>(m_dialog, "btnCheckNone"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(m_dialog, "btnCheckDirectories"), Qt::LeftButton);
    QCOMPARE(listed(true), (QStringList{"newdir", "newdir/deep"}));
    QTest::mouseClick(child<QPushButton>(m_dialog, "btnCheckAll"), Qt::LeftButton);
    QCOMPARE(listed(true), listed());
}

void tst_SubversionStatusDialog::commitSendsTheCheckedItems()
{
    m_dialog->initForPath(trunk(), true);
    child<QCheckBox>(m_dialog, "chkVerboseQuery")->setChecked(true);
    QSignalSpy completed(m_dialog.data(), &VcsStatusWidget::commitCompleted);
    // One unversioned folder and one missing file are chosen, so the commit needs an add and a
    // delete beforehand. newdir/inside.vhd stays unticked and must not travel along with its
    // folder.
    m_dialog->setCheckedPaths({QDir::toNativeSeparators(trunk(QStringLiteral("newdir"))),
                               QDir::toNativeSeparators(trunk(QStringLiteral("gone.vhd")))});
    m_dialog->setCommitMessage(QStringLiteral("two of four"));
    QTest::mouseClick(child<QPushButton>(m_dialog, "btnStart"), Qt::LeftButton);
    QCOMPARE(completed.size(), 1);
    QCOMPARE(completed.first().at(1).value<Core::Interfaces::ITask::TaskResult>(),
             Core::Interfaces::ITask::TaskSuccessful);

    const QMap<QString, QString> states = status(trunk());
    QCOMPARE(states.value(QStringLiteral("a.vhd")), QStringLiteral("M"));
    QCOMPARE(states.value(QStringLiteral("new.txt")), QStringLiteral("?"));
    QVERIFY(!states.contains(QStringLiteral("gone.vhd")));
    QVERIFY(!states.contains(QStringLiteral("newdir")));
    // Without a range, "svn log" on a working copy starts at the revision of the copy's root,
    // which the commit did not raise, and would miss the new entry. HEAD:1 with a limit of one
    // yields exactly the newest commit.
    const QString log = runText(m_wc, {QStringLiteral("log"), QStringLiteral("-v"), QStringLiteral("-l1"),
                                       QStringLiteral("--xml"), QStringLiteral("-r"), QStringLiteral("HEAD:1")});
    QVERIFY2(log.contains(QStringLiteral("<msg>Tervalon Workspace : two of four</msg>")), qPrintable(log));
    // One path element is the deletion of gone.vhd, the other the addition of newdir. A third
    // would mean that an unticked item was committed.
    QCOMPARE(log.count(QStringLiteral("</path>")), 2);
    // The dialog refreshed itself; the message is spent.
    QVERIFY(child<QPlainTextEdit>(m_dialog, "txtCommitMessage")->toPlainText().isEmpty());
    QVERIFY(!listed().contains(QStringLiteral("gone.vhd")));
}

// The user ticks "Tag committed revision:", types a tag and clicks Commit.
// A tag that cannot be made is refused before anything is committed; a good
// one tags the committed revision on the repository side, without the local
// edits and unversioned files of the working copy.
void tst_SubversionStatusDialog::tagging()
{
    const QString url = QStringLiteral("file://") + m_dir.filePath(QStringLiteral("repo"));
    // Asks the repository through its URL and not the working copy, so any commit or tag shows as
    // a higher revision, whoever made it.
    const auto head = [this, &url] {
        return runText(m_wc, {QStringLiteral("info"), QStringLiteral("--show-item"), QStringLiteral("revision"), url});
    };
    QVERIFY(svn(m_wc, {QStringLiteral("update")}));
    // The committed text of b.vhd is read before the file is edited. The tag has to contain this
    // text and not the local edit, which is left unticked.
    const QString committedB = runText(m_wc, {QStringLiteral("cat"), url + QStringLiteral("/trunk/b.vhd")});
    QVERIFY(write(trunk(QStringLiteral("a.vhd")), "entity tagged is end;\n"));
    QVERIFY(write(trunk(QStringLiteral("b.vhd")), "entity local is end;\n"));
    m_dialog->initForPath(trunk(), true);
    QSignalSpy completed(m_dialog.data(), &VcsStatusWidget::commitCompleted);
    // Fills in the tag and clicks Commit the way a user does. The box is clicked only while it is
    // clear, since a second click would untick it, and near its left edge, because a QCheckBox
    // reacts only on its indicator and text. The old name is selected and erased first, so an
    // empty tag really leaves the field empty.
    const auto commitWithTag = [this](const QString& tag) {
        m_dialog->setCheckedPaths({QDir::toNativeSeparators(trunk(QStringLiteral("a.vhd")))});
        auto* add = child<QCheckBox>(m_dialog, "chkAddTag");
        if (!add->isChecked())
            QTest::mouseClick(add, Qt::LeftButton, Qt::NoModifier, QPoint(4, add->height() / 2));
        auto* name = child<QLineEdit>(m_dialog, "txtTagName");
        name->setFocus();
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Backspace);
        QTest::keyClicks(name, tag);
        QTest::mouseClick(child<QPushButton>(m_dialog, "btnStart"), Qt::LeftButton);
    };

    const QString before = head();
    // A climbing path, a nested path and an empty name are each refused with one message. An
    // unchanged head revision and a.vhd still being modified show that the refusal came before the
    // commit.
    for (const QString& tag : {QStringLiteral("../x"), QStringLiteral("a/b"), QString()}) {
        TestSupport::ScriptedAnswers answers;
        commitWithTag(tag);
        QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Cannot Tag Committed Revision")});
        QCOMPARE(completed.size(), 0);
        QCOMPARE(head(), before);
        QCOMPARE(status(trunk()).value(QStringLiteral("a.vhd")), QStringLiteral("M"));
    }

    commitWithTag(QStringLiteral("v1"));
    QCOMPARE(completed.size(), 1);
    QCOMPARE(completed.last().at(1).value<Core::Interfaces::ITask::TaskResult>(),
             Core::Interfaces::ITask::TaskSuccessful);
    QCOMPARE(completed.last().at(2).toString(), QStringLiteral("v1"));
    QCOMPARE(runText(m_wc, {QStringLiteral("cat"), url + QStringLiteral("/tags/v1/trunk/a.vhd")}),
             QStringLiteral("entity tagged is end;\n"));
    QCOMPARE(runText(m_wc, {QStringLiteral("cat"), url + QStringLiteral("/tags/v1/trunk/b.vhd")}), committedB);
    const QString listing = runText(m_wc, {QStringLiteral("list"), QStringLiteral("-R"), url + QStringLiteral("/tags/v1")});
    QVERIFY2(listing.contains(QStringLiteral("a.vhd")) && !listing.contains(QStringLiteral("new.txt"))
                 && !listing.contains(QStringLiteral("tervalonIgnore")),
             qPrintable(listing));
    // The tag is made in the repository only; the working copy does not receive a folder for it.
    QVERIFY(!QFileInfo::exists(m_wc + QStringLiteral("/tags/v1")));

    // The same tag again is refused before the next commit.
    QVERIFY(write(trunk(QStringLiteral("a.vhd")), "entity again is end;\n"));
    // The successful commit took a.vhd off the list. It has to be listed again before
    // commitWithTag() can tick it.
    m_dialog->refresh(false);
    const QString afterTag = head();
    TestSupport::ScriptedAnswers answers;
    commitWithTag(QStringLiteral("v1"));
    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Cannot Tag Committed Revision")});
    QVERIFY(answers.records().last().question.informativeText.contains(QStringLiteral("exists already")));
    QCOMPARE(head(), afterTag);
    QCOMPARE(completed.size(), 1);
    // outdatedCopyIsUpdated() brings in someone else's change of b.vhd. With the local edit still
    // there, the update would run into a conflict instead of yielding their text.
    QVERIFY(svn(m_wc, {QStringLiteral("revert"), trunk(QStringLiteral("b.vhd"))}));
}

// A status query whose client takes long shows its progress in the dialog's
// own area; the user's Stop there, confirmed, ends the client.
void tst_SubversionStatusDialog::queryShowsProgressAndStops()
{
    QTemporaryDir bin;
    const QString pidFile = bin.filePath(QStringLiteral("pid"));
    // Stands in for the svn client. For "status" it writes its process id and turns into a sleep
    // through exec, which keeps that id, so the recorded process is the one that has to die. Other
    // commands go on to the real svn found through PATH.
    QVERIFY(write(bin.filePath(QStringLiteral("svn")),
                  "#!/bin/sh\nif [ \"$1\" = status ]; then echo $$ > '" + pidFile.toUtf8()
                      + "'; exec sleep 30; fi\nexec svn \"$@\"\n"));
    QFile::setPermissions(bin.filePath(QStringLiteral("svn")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_dialog->initForPath(trunk(), false);
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Plugins/Subversion/install_path"), bin.path());
    settings.sync();

    QStringList shownTasks;
    bool clicked = false;
    qint64 pid = 0;
    QTimer poll;
    poll.setInterval(20);
    // The click on Refresh returns only when the query is over, so the Stop button has to be
    // pressed from this timer while the query waits. It holds back until the client has written
    // its id and the progress area is visible; text that is no number converts to 0 and counts as
    // not yet written.
    connect(&poll, &QTimer::timeout, this, [&] {
        pid = QString::fromLatin1(TestSupport::readFile(pidFile)).trimmed().toLongLong();
        if (clicked || pid <= 0 || !child<QWidget>(m_dialog, "widgetProgressInfo")->isVisible())
            return;
        for (CoreGui::SingleTaskWidget* row : m_dialog->findChildren<CoreGui::SingleTaskWidget*>()) {
            if (!row->isVisible() || !row->stopButton()->isEnabled())
                continue;
            shownTasks << row->task()->taskName();
            // Set before the click, because the click brings up a question and the timer may fire
            // again meanwhile; a second Stop would then be sent.
            clicked = true;
            QTest::mouseClick(row->stopButton(), Qt::LeftButton);
        }
    });
    poll.start();
    TestSupport::ScriptedAnswers answers;
    answers.answerCustomButton(0); // " Abort Query "
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(child<QPushButton>(m_dialog, "btnRefresh"), Qt::LeftButton);
    poll.stop();
    // The setting is taken back before the checks. A failing QVERIFY leaves the function at once,
    // and the later tests would otherwise go on with the sleeping client.
    settings.remove(QStringLiteral("Plugins/Subversion/install_path"));
    settings.sync();

    QVERIFY(clicked);
    QCOMPARE(shownTasks, QStringList{QStringLiteral("Querying Status")});
    QVERIFY2(timer.elapsed() < 15000, "the query ran on");
    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Abort Version Control Query?")});
    // Signal 0 delivers nothing and only asks whether the process exists. ESRCH means that it has
    // ended and has also been waited for, as a zombie would still be found.
    QCOMPARE(::kill(pid_t(pid), 0), -1);
    QCOMPARE(errno, ESRCH);
    QCOMPARE(child<QLabel>(m_dialog, "lblMessageText")->text(), QStringLiteral("The status query was stopped."));
    QVERIFY(child<QPushButton>(m_dialog, "btnRefresh")->isEnabled());
    QVERIFY(!child<QWidget>(m_dialog, "widgetProgressInfo")->isVisible());
    // The next refresh queries as before.
    m_dialog->refresh(false);
    QVERIFY(m_dialog->listedPaths(false).contains(QDir::toNativeSeparators(trunk(QStringLiteral("a.vhd")))));
}

void tst_SubversionStatusDialog::outdatedCopyIsUpdated()
{
    // The second copy dates from the first commit and is updated before its own commit, so the
    // only thing new to m_wc afterwards is the change of b.vhd.
    QVERIFY(svn(m_other, {QStringLiteral("update")}));
    QVERIFY(write(m_other + QStringLiteral("/trunk/b.vhd"), "entity theirs is end;\n"));
    QVERIFY(svn(m_other, {QStringLiteral("commit"), QStringLiteral("-m"), QStringLiteral("theirs")}));
    m_dialog->initForPath(trunk(), true);
    child<QCheckBox>(m_dialog, "chkVerboseQuery")->setChecked(true);
    QVERIFY(m_dialog->workingCopyOutdated());
    auto* button = child<QPushButton>(m_dialog, "btnStart");
    QCOMPARE(button->text(), QStringLiteral("Update"));
    QVERIFY(child<QLabel>(m_dialog, "lblMessageText")->isVisible());
    QCOMPARE(child<QLabel>(m_dialog, "lblMessageText")->text(),
             QStringLiteral("Your working copy is outdated (update needed)."));
    QSignalSpy completed(m_dialog.data(), &VcsStatusWidget::commitCompleted);
    // The same button now updates instead of committing, so commitCompleted must stay silent
    // although it is clicked.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(completed.size(), 0);
    QFile updated(trunk(QStringLiteral("b.vhd")));
    QVERIFY(updated.open(QIODevice::ReadOnly));
    QCOMPARE(updated.readAll(), QByteArray("entity theirs is end;\n"));
    QVERIFY(!m_dialog->workingCopyOutdated());
    QCOMPARE(button->text(), QStringLiteral("Commit"));
}

void tst_SubversionStatusDialog::contextMenuRevertAndDiff()
{
    m_dialog->initForPath(trunk(), true);
    child<QCheckBox>(m_dialog, "chkVerboseQuery")->setChecked(true);
    const QString modified = QDir::toNativeSeparators(trunk(QStringLiteral("a.vhd")));
    const QString unversioned = QDir::toNativeSeparators(trunk(QStringLiteral("new.txt")));
    const QString folder = QDir::toNativeSeparators(trunk(QStringLiteral("newdir")));
    QCOMPARE(m_dialog->findVcsNodeForPath(modified).state, VcsNode::StateModified);

    // What a selection offers, without a design bound.
    const struct
    {
        // Each row pairs a selection with the visible menu entries in their order. A modified and
        // an unversioned file together offer nothing, not even the entries that both have alone,
        // and an unversioned folder offers only its path.
        QStringList selection;
        QStringList offered;
    } rows[] = {
        {{}, {}},
        {{modified}, {"Diff", "Revert", "Open Item", "Open Item's Path"}},
        {{unversioned}, {"Open Item", "Open Item's Path"}},
        {{modified, unversioned}, {}},
        {{QDir::toNativeSeparators(trunk(QStringLiteral("newdir/deep")))}, {"Open Item's Path"}},
    };
    for (const auto& row : rows) {
        m_dialog->setSelectedPaths(row.selection);
        QCOMPARE(visibleActions(m_dialog), row.offered);
    }
    Q_UNUSED(folder)

    m_dialog->setSelectedPaths({modified});
    action(m_dialog, "Diff")->trigger();
    QWidget* diff = m_dialog->textWindows().last();
    QCOMPARE(diff->windowTitle(), QStringLiteral("diff:a.vhd"));
    QVERIFY(qobject_cast<QPlainTextEdit*>(diff)->toPlainText().contains(QStringLiteral("+entity again is end;")));
    diff->close();

    // With a text editor in the session the diff opens in an editor view of
    // its own and the log in the Editing mode.
    auto provider = new EditorTests::FakeProvider({{QStringLiteral("text/plain"), {QStringLiteral("Text Editor")}}},
                                                  {{QStringLiteral("text/plain"), QStringLiteral("Text Editor"), 50}});
    // No text editor is registered up to this point, which is why the first diff opened in a plain
    // text window. The provider stays registered for the rest of the run, so that case has to come
    // first.
    Core::CorvexaCoreApplication::objectManager()->registerObject(provider);
    EditorManager::instance()->initialize(EditorManager::InitProviders | EditorManager::InitEditingMode);
    action(m_dialog, "Diff")->trigger();
    auto view = qobject_cast<EditorView*>(m_dialog->textWindows().last());
    QVERIFY(view && view->editor());
    QCOMPARE(view->editor()->displayName(), QStringLiteral("diff:a.vhd"));
    QVERIFY(view->editor()->document()->editorData().contains("+entity again is end;"));
    QVERIFY(!EditorManager::instance()->editingModeContainsEditor(view->editor()));
    // Closing the view has to destroy its editor too. The deletion may wait for the event loop,
    // hence the QTRY_VERIFY, which keeps processing events until the pointer is null.
    QPointer<QObject> diffEditor = view->editor()->objectBase();
    view->close();
    QTRY_VERIFY(diffEditor.isNull());
    child<QPushButton>(m_dialog, "btnLog")->click();
    Interfaces::IEditor* log = EditorManager::instance()->editingModeActiveEditor();
    QVERIFY(log);
    QCOMPARE(log->displayName(), QStringLiteral("log:") + m_dialog->rootPathDirName());
    EditorManager::instance()->editingModeCloseAllEditors();

    action(m_dialog, "Revert")->trigger();
    QVERIFY(!status(trunk()).contains(QStringLiteral("a.vhd")));
    QVERIFY(!m_dialog->listedPaths(false).contains(modified));
}

void tst_SubversionStatusDialog::deleteFromDiskAsksFirst()
{
    m_dialog->initForPath(trunk(), true);
    // new.txt is unversioned, so only a verbose query lists it and lets it be selected.
    child<QCheckBox>(m_dialog, "chkVerboseQuery")->setChecked(true);
    const QString doomed = QDir::toNativeSeparators(trunk(QStringLiteral("new.txt")));
    const QString folder = QDir::toNativeSeparators(trunk(QStringLiteral("newdir")));
    QVERIFY(m_dialog->listedPaths(false).contains(doomed));
    m_dialog->setSelectedPaths({doomed});
    {
        TestSupport::ScriptedAnswers answers;
        // After No the file has to remain. The selection is not set again for the second attempt,
        // so it also has to survive the refusal.
        answers.answerButton(QMessageBox::No);
        action(m_dialog, "Delete From Disk")->trigger();
        QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Delete From Disk")});
    }
    QVERIFY(QFileInfo::exists(doomed));
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::Yes);
        action(m_dialog, "Delete From Disk")->trigger();
    }
    QVERIFY(!QFileInfo::exists(doomed));
    QVERIFY(!m_dialog->listedPaths(false).contains(doomed));
    // Its neighbours stay, versioned or not.
    for (const char* name : {"a.vhd", "b.vhd", "old.bak", "tervalonIgnore", "newdir/inside.vhd"})
        QVERIFY2(QFileInfo::exists(trunk(QLatin1String(name))), name);
    // A folder is not deleted.
    m_dialog->setSelectedPaths({folder});
    {
        TestSupport::ScriptedAnswers answers;
        // Yes is at hand in case a question comes, so it cannot be a declined question that keeps
        // the folder.
        answers.answerButton(QMessageBox::Yes);
        action(m_dialog, "Delete From Disk")->trigger();
    }
    QVERIFY(QFileInfo::exists(trunk(QStringLiteral("newdir/inside.vhd"))));
    QVERIFY(m_dialog->listedPaths(false).contains(folder));
}

// The search below a large unversioned folder during a verbose query shows
// its window, where the user may stop it; the program's end stops it too.
// What it found until then is listed, the query goes no further, and its log
// says so.
void tst_SubversionStatusDialog::unversionedFolderSearchStops_data()
{
    QTest::addColumn<bool>("programEnds");
    // The window's Stop comes first, because the request for the program's end in the second row
    // is not taken back.
    QTest::newRow("the window's Stop") << false;
    QTest::newRow("the program's end") << true;
}

void tst_SubversionStatusDialog::unversionedFolderSearchStops()
{
    QFETCH(bool, programEnds);
    const int count = 600;
    const QString bulk = trunk(QStringLiteral("bulk"));
    for (int i = 0; i < count; ++i) {
        // Spreads 600 files over six folders of 100 each: i = 13 gives d1/f13.txt. The second row
        // finds the files in place and skips the writing.
        const QString path = bulk + QStringLiteral("/d%1/f%2.txt").arg(i % 6).arg(i);
        if (!QFileInfo::exists(path))
            QVERIFY(write(path, "unversioned"));
    }
    m_dialog->initForPath(trunk(), false);
    const TestSupport::ShownLongOperations shown_operations;
    TestSupport::EventLoopTurns turns;
    int seen = 0;
    // Runs during the query, which keeps setChecked() below from returning. It counts the turns in
    // which the modal window names the bulk folder, lets 29 pass so that the search can find
    // something, and stops it on the 30th.
    turns.onTurn = [&](int) {
        auto* window = qobject_cast<CoreGui::LongOperationDialog*>(QApplication::activeModalWidget());
        if (!window || seen < 0 || !TestSupport::operationText(window).contains(QDir::toNativeSeparators(bulk)))
            return;
        if (++seen < 30)
            return;
        // The value -1 marks the stop as requested: later turns return early, and the check after
        // the query sees that the stop was reached.
        seen = -1;
        if (programEnds)
            Core::ProgramEnd::request();
        else
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btnStop")), Qt::LeftButton);
    };
    turns.start();
    child<QCheckBox>(m_dialog, "chkVerboseQuery")->setChecked(true);
    turns.stop();
    QCOMPARE(seen, -1);
    QVERIFY(!QApplication::activeModalWidget());
    const QStringList found = listed().filter(QRegularExpression(QStringLiteral("^bulk/")));
    // Some items, but fewer than the 600 files, have to be listed. This proves both that the
    // search was cut short and that its partial result was kept.
    QVERIFY2(!found.isEmpty() && found.size() < count, qPrintable(QString::number(found.size())));
    QString log;
    // The texts of all status queries of the run are joined, including those of earlier tests and
    // of the first row. The two endings are worded differently, so the second row cannot pass on
    // the message of the first.
    for (Core::Interfaces::ITask* task : Core::TaskManager::instance()->allTasks()) {
        if (task->taskName() == QLatin1String("Querying Status"))
            log += qobject_cast<Core::Task*>(task->objectBase())->logText();
    }
    // Both values go into one arg() call, which replaces them in a single pass, so a percent sign
    // in the path is not taken for a placeholder. The text ends before the number of items, which
    // varies from run to run.
    const QString said = QStringLiteral("The search for unversioned items under %1 was stopped%2: the ")
                             .arg(QDir::toNativeSeparators(bulk),
                                  programEnds ? QStringLiteral(": the program is ending")
                                              : QStringLiteral(" by the user"));
    QVERIFY2(log.contains(said), qPrintable(log.right(2000)));
    QVERIFY(log.contains(QStringLiteral("item(s) found until then are listed, and the query goes no further.")));
    // Nothing that the query reported after the folder was looked at.
    QVERIFY2(!log.mid(log.indexOf(said)).contains(QStringLiteral("forwarded on to the analysis phase")),
             qPrintable(log.mid(log.indexOf(said))));
}

// The class with Q_OBJECT is declared in this source file and not in a header, so the moc output
// has to be included after it for its meta-object to be compiled.
TRV_TEST_MAIN(tst_SubversionStatusDialog)
#include "tst_subversionstatusdialog.moc"
