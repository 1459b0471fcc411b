#include "deploytestenv.h"

#include "deploymentwizardpages.h"
#include "jenkinsdeploymentwizard.h"

#include <SubversionAddin/subversionvcs.h>

#include <vcswidgets/vcsstatuswidget.h>
#include <versioncontrol/vcsmanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/toolrunner.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <testsupport/testmain.h>

using namespace Plugins::Jenkins;
using namespace DeployTests;
using TervalonCore::VcsStatusWidget;

namespace {

template<typename T>
T* child(QWidget* parent, const char* name)
{
    T* widget = parent->findChild<T*>(QLatin1String(name));
    if (!widget)
        qFatal("missing widget %s", name);
    return widget;
}

// Near the left edge: on the indicator of a radio button or check box, whose
// row may stretch far beyond its text.
void click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(qMin(8, button->width() / 2), button->height() / 2));
}

enum Scm { NoScm, LinkTicked, LinkUnticked };
enum Commit { NoCommit, CommitChange, CommitRefused };
enum Trigger { NoTrigger, Periodic, Polling };

} // namespace

// The deployment wizard driven through its pages as a user would, against a
// design in a real Subversion working copy: the page order of each set of
// choices, the job configuration it yields, the server-side paths, the
// commit before deployment and the review.
class tst_JenkinsDeploymentWizard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void choicesMakeTheJob_data();
    void choicesMakeTheJob();
    void jobDetailsFollowTheProfile();
    void scriptCommandRunsTheRightScript();
    void reviewShowsValuesAsText();

private:
    QString board(const QString& relative = QString()) const
    {
        return relative.isEmpty() ? m_wc + QStringLiteral("/board") : m_wc + QStringLiteral("/board/") + relative;
    }
    void setHookRefuses(bool refuse);
    QString serverDesignPath(const QString& profile) const;

    Environment m_env;
    TestSupport::TemporaryFolder m_dir;
    QString m_repo;
    QString m_url;
    QString m_wc;
    QObject* m_parsers = nullptr;
    std::unique_ptr<TervalonCore::Design> m_design;
};

void tst_JenkinsDeploymentWizard::initTestCase()
{
    qputenv("HOME", m_dir.path().toUtf8());
    m_env.setUp();
    m_parsers = TestSupport::loadDesignParsers();
    QVERIFY(m_parsers);
    Core::CorvexaCoreApplication::objectManager()->registerObject(new Plugins::SubversionVcs);
    TervalonCore::VcsManager::instance()->initialize();

    m_repo = m_dir.filePath(QStringLiteral("repo"));
    QProcess admin;
    admin.start(QStringLiteral("svnadmin"), {QStringLiteral("create"), m_repo});
    QVERIFY(admin.waitForFinished(30000) && admin.exitCode() == 0);
    m_url = QStringLiteral("file://") + m_repo;
    m_wc = m_dir.filePath(QStringLiteral("wc"));
    QVERIFY(TestSupport::runSvn(m_dir.path(), {QStringLiteral("checkout"), m_url, m_wc}));
    m_design = Environment::design(board());
    QVERIFY(m_design);
    QString error;
    QVERIFY2(m_design->saveDesign(&error), qPrintable(error));
    QVERIFY(TestSupport::runSvn(m_wc, {QStringLiteral("add"), QStringLiteral("board")}));
    QVERIFY(TestSupport::runSvn(m_wc, {QStringLiteral("commit"), QStringLiteral("-m"), QStringLiteral("first board")}));
    QVERIFY(TestSupport::runSvn(m_wc, {QStringLiteral("update")}));

    JenkinsManager* jenkins = JenkinsManager::instance();
    QVERIFY(jenkins->addProfileRemoteCheckoutLocation(m_url, m_env.remoteDesigns() + QStringLiteral("/checkouts/board"),
                                                      kLinux));
    // A checkout location comes with an empty alias, filled in here.
    jenkins->setProfileRemoteRepositoryAliases({{m_url, QStringLiteral("https://svn.example.org/board")}}, kLinux);
}

void tst_JenkinsDeploymentWizard::cleanupTestCase()
{
    m_design.reset();
    Core::CorvexaCoreApplication::objectManager()->removeObject(m_parsers);
}

void tst_JenkinsDeploymentWizard::setHookRefuses(bool refuse)
{
    const QString hook = m_repo + QStringLiteral("/hooks/pre-commit");
    if (!refuse) {
        QFile::remove(hook);
        return;
    }
    QFile file(hook);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\necho 'commits are closed' >&2\nexit 1\n");
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// Where the design lies on the profile's server.
QString tst_JenkinsDeploymentWizard::serverDesignPath(const QString& profile) const
{
    if (profile == kLinux)
        return m_env.remoteDesigns() + QLatin1Char('/') + kDesignName;
    return QStringLiteral("D:\\designs\\") + kDesignName;
}

void tst_JenkinsDeploymentWizard::choicesMakeTheJob_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<bool>("buildActions");
    QTest::addColumn<int>("scm");
    QTest::addColumn<int>("commit");
    QTest::addColumn<int>("trigger");
    QTest::addColumn<bool>("openWhenDone");
    QTest::addColumn<QList<int>>("pages");

    const QList<int> direct{0, 1, 2, 4, 5};
    const QList<int> viaRepositories{0, 1, 2, 3, 4, 5};
    QTest::newRow("nothing added") << kLinux << false << int(NoScm) << int(NoCommit) << int(NoTrigger) << true
                                   << direct;
    QTest::newRow("linux script, periodic") << kLinux << true << int(NoScm) << int(NoCommit) << int(Periodic) << true
                                            << direct;
    QTest::newRow("windows script, polling, not opened")
        << kWindows << true << int(NoScm) << int(NoCommit) << int(Polling) << false << direct;
    QTest::newRow("repositories unticked") << kLinux << false << int(LinkUnticked) << int(NoCommit) << int(Polling)
                                           << true << direct;
    QTest::newRow("repositories, no commit") << kLinux << true << int(LinkTicked) << int(NoCommit) << int(Polling)
                                             << true << viaRepositories;
    QTest::newRow("repositories, commit") << kLinux << false << int(LinkTicked) << int(CommitChange)
                                          << int(Periodic) << true << viaRepositories;
    QTest::newRow("repositories, refused commit") << kLinux << true << int(LinkTicked) << int(CommitRefused)
                                                  << int(NoTrigger) << true << viaRepositories;
}

void tst_JenkinsDeploymentWizard::choicesMakeTheJob()
{
    QFETCH(QString, profile);
    QFETCH(bool, buildActions);
    QFETCH(int, scm);
    QFETCH(int, commit);
    QFETCH(int, trigger);
    QFETCH(bool, openWhenDone);
    QFETCH(QList<int>, pages);

    const QByteArray changed = "entity top is changed " + QByteArray::number(commit) + ";\n";
    if (commit != NoCommit)
        QVERIFY(TestSupport::writeFileAt(board(QStringLiteral("hdl/top.vhd")), changed));
    setHookRefuses(commit == CommitRefused);
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::No).answerButton(QMessageBox::Yes);

    JenkinsDeploymentWizard wizard(Environment::configuration(m_design.get()), m_design.get());
    wizard.initialize();
    wizard.show();
    wizard.restart();
    QList<int> visited{wizard.currentId()};
    const QString schedule = QStringLiteral("0 17 * * *\n5 * * * *");
    while (wizard.currentId() != JenkinsDeploymentWizard::ReviewPage) {
        QWizardPage* page = wizard.currentPage();
        switch (wizard.currentId()) {
        case JenkinsDeploymentWizard::JobDetailsPage: {
            // The user picks the profile in the box.
            auto* box = child<QComboBox>(page, "comboProfiles");
            QTest::keyClicks(box, profile.left(1));
            QCOMPARE(box->currentText(), profile);
            break;
        }
        case JenkinsDeploymentWizard::BuildActionsPage:
            click(child<QRadioButton>(page, buildActions ? "radioButtonAddBuildActions"
                                                         : "radioButtonDoNotAddBuildActions"));
            break;
        case JenkinsDeploymentWizard::SourceCodeManagementPage: {
            auto* list = child<QListWidget>(page, "listRepositories");
            QCOMPARE(list->count(), 1);
            QCOMPARE(list->item(0)->text(), m_url);
            if (scm == NoScm)
                click(child<QRadioButton>(page, "radioButtonDoNotLinkRepositories"));
            if (scm == LinkUnticked) {
                const QRect box = list->visualItemRect(list->item(0));
                // The check box sits at the start of the row.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  QPoint(box.left() + box.height() / 2, box.center().y()));
                QCOMPARE(list->item(0)->checkState(), Qt::Unchecked);
            }
            break;
        }
        case JenkinsDeploymentWizard::RepositoriesPage: {
            VcsStatusWidget* status = wizard.repositoriesPage()->statusWidget();
            QVERIFY(status);
            QCOMPARE(child<QPlainTextEdit>(status, "txtCommitMessage")->toPlainText(),
                     QStringLiteral("Commit while submitting Jenkins job \"%1 - %2\".").arg(kDesignName, kConfigName));
            if (commit == NoCommit)
                break;
            click(child<QPushButton>(status, "btnRefresh"));
            click(child<QPushButton>(status, "btnCheckModified"));
            QSignalSpy completed(status, &VcsStatusWidget::commitCompleted);
            click(child<QPushButton>(status, "btnStart"));
            QCOMPARE(completed.size(), 1);
            const QString root = QDir::toNativeSeparators(QDir::cleanPath(board()));
            if (commit == CommitChange) {
                QVERIFY(wizard.repositoriesPage()->commitedTags().contains(root));
                QString committed;
                QVERIFY(TestSupport::runSvn(
                    m_wc, {QStringLiteral("cat"), m_url + QStringLiteral("/board/hdl/top.vhd")}, &committed));
                QCOMPARE(committed.toUtf8(), changed);
                break;
            }
            // Refused: said on the page and in a notice, and Next asks first.
            QVERIFY(answers.askedTitles().contains(QStringLiteral("Commit Failed")));
            QVERIFY(!wizard.repositoriesPage()->commitedTags().contains(root));
            QVERIFY(child<QLabel>(page, "lblCommitFailed")->isVisible());
            click(wizard.button(QWizard::NextButton));
            QCOMPARE(wizard.currentId(), int(JenkinsDeploymentWizard::RepositoriesPage));
            QVERIFY(answers.askedTitles().contains(QStringLiteral("Deploy Without Commit?")));
            break;
        }
        case JenkinsDeploymentWizard::BuildTriggersPage:
            click(child<QRadioButton>(page, trigger == NoTrigger  ? "radioButtonDoNotAddBuildTriggers"
                                            : trigger == Periodic ? "radioButtonAddBuildTriggerPeriodically"
                                                                  : "radioButtonAddBuildTriggerVcs"));
            child<QPlainTextEdit>(page, "plainTextSchedule")->setPlainText(schedule);
            break;
        }
        QVERIFY(wizard.button(QWizard::NextButton)->isEnabled());
        click(wizard.button(QWizard::NextButton));
        visited << wizard.currentId();
        QVERIFY2(visited.size() <= 6, "the wizard went round");
    }
    QCOMPARE(visited, pages);
    if (!openWhenDone)
        click(child<QCheckBox>(wizard.currentPage(), "chkOpenWhenDone"));
    click(wizard.button(QWizard::FinishButton));
    QCOMPARE(wizard.result(), int(QDialog::Accepted));

    const JenkinsJobConfig job = wizard.jenkinsJobConfigForCurrentData();
    const bool linux = profile == kLinux;
    const QString server = serverDesignPath(profile);
    const QString sep = linux ? QStringLiteral("/") : QStringLiteral("\\");
    const QString workspace = server + sep + QStringLiteral("build") + sep + QStringLiteral("fast");
    const QString script = server + sep + QStringLiteral("jenkins_run_fast_build") + (linux ? ".sh" : ".bat");
    QCOMPARE(job.jenkinsProfile, profile);
    QCOMPARE(job.jobName, kDesignName + QStringLiteral(" - ") + kConfigName);
    QCOMPARE(job.description, QStringLiteral("Blinks a LED.\n\nSynthesis only."));
    QCOMPARE(job.customWorkspace, workspace);
    QCOMPARE(job.trvtclshInstallPath, QString());
    QCOMPARE(job.bashFileCommand, buildActions && linux ? QStringLiteral("sh ") + BuildConfiguration::shellWord(script)
                                                        : QString());
    QCOMPARE(job.batchFileCommand,
             buildActions && !linux ? QStringLiteral("call \"") + QString(script).remove(QLatin1Char('"')) + "\""
                                    : QString());
    QCOMPARE(job.triggerPeriodicSchedule, trigger == Periodic ? schedule : QString());
    QCOMPARE(job.triggerScmSchedule, trigger == Polling ? schedule : QString());
    QCOMPARE(job.xvfbInstallationName, linux ? QStringLiteral("Xvfb <default>") : QString());
    QCOMPARE(job.xvfbPluginName, linux ? QStringLiteral("xvfb@1.0") : QString());
    QCOMPARE(job.openJobWhenDone, openWhenDone);
    if (scm == LinkTicked) {
        QCOMPARE(job.subversionPluginName, QStringLiteral("subversion@1.45"));
        QCOMPARE(job.gitPluginName, QStringLiteral("git@2.0"));
        QCOMPARE(job.versionControlledPaths.size(), 1);
        const JenkinsVersionControlledPath& path = job.versionControlledPaths.first();
        QCOMPARE(path.localUrl, m_url);
        QCOMPARE(path.vcsName, QStringLiteral("Subversion"));
        QCOMPARE(path.remoteAlias, QStringLiteral("https://svn.example.org/board"));
        QCOMPARE(path.remoteCheckoutLocation, m_env.remoteDesigns() + QStringLiteral("/checkouts/board"));
        QCOMPARE(path.remoteRelativeLocalModuleDirectory, QStringLiteral("./../../../checkouts/board/"));
    } else {
        QVERIFY(job.versionControlledPaths.isEmpty());
        QCOMPARE(job.subversionPluginName, QString());
        QCOMPARE(job.gitPluginName, QString());
    }

    setHookRefuses(false);
    if (commit == CommitRefused)
        QVERIFY(TestSupport::runSvn(board(), {QStringLiteral("revert"), QStringLiteral("hdl/top.vhd")}));
}

void tst_JenkinsDeploymentWizard::jobDetailsFollowTheProfile()
{
    JenkinsDeploymentWizard wizard(Environment::configuration(m_design.get()), m_design.get());
    wizard.initialize();
    wizard.show();
    wizard.restart();
    QWizardPage* page = wizard.jobDetailsPage();
    auto* box = child<QComboBox>(page, "comboProfiles");
    auto* remote = child<QLineEdit>(page, "txtRemoteDesignPath");
    auto* workspace = child<QLineEdit>(page, "txtCustomWorkspace");
    auto* warning = child<QLabel>(page, "lblDesignPathWarningText");
    QCOMPARE(box->currentText(), kLinux);
    QCOMPARE(remote->text(), serverDesignPath(kLinux));
    QVERIFY(warning->isVisible());

    // Another profile in the box: its server's paths, no case warning.
    QTest::keyClicks(box, QStringLiteral("W"));
    QCOMPARE(remote->text(), serverDesignPath(kWindows));
    QCOMPARE(workspace->text(), serverDesignPath(kWindows) + QStringLiteral("\\build\\fast"));
    QVERIFY(!warning->isVisible());
    QCOMPARE(JenkinsManager::instance()->activeProfile(), kLinux);

    // A hand-edited server path carries the workspace along.
    remote->setText(QStringLiteral("E:/other"));
    QCOMPARE(workspace->text(), QStringLiteral("E:\\other\\build\\fast"));

    // Without a custom workspace the field keeps its text but is not used.
    click(child<QCheckBox>(page, "chkSpecifyCustomWorkspace"));
    QVERIFY(!workspace->isEnabled());
    QCOMPARE(workspace->text(), QStringLiteral("E:\\other\\build\\fast"));
    QCOMPARE(wizard.jenkinsJobConfigForCurrentData().customWorkspace, QString());

    // The job name may not be empty.
    child<QLineEdit>(page, "txtJobName")->clear();
    QVERIFY(!page->isComplete());
    QVERIFY(!wizard.button(QWizard::NextButton)->isEnabled());
}

void tst_JenkinsDeploymentWizard::scriptCommandRunsTheRightScript()
{
    // The launch script where the Linux server keeps it (here on this
    // machine), and a decoy that an unquoted path would reach.
    const QString folder = serverDesignPath(kLinux);
    QVERIFY(QDir().mkpath(folder));
    const QString script = folder + QStringLiteral("/jenkins_run_fast_build.sh");
    QVERIFY(TestSupport::writeFileAt(script, "echo right script\n"));
    QVERIFY(TestSupport::writeFileAt(m_env.filePath(QStringLiteral("srv")), "echo wrong script\n"));

    JenkinsDeploymentWizard wizard(Environment::configuration(m_design.get()), m_design.get());
    wizard.initialize();
    wizard.show();
    wizard.restart();
    click(wizard.button(QWizard::NextButton));
    QCOMPARE(child<QLineEdit>(wizard.buildActionsPage(), "txtFileToRun")->text(), script);
    const QString command = wizard.jenkinsJobConfigForCurrentData().bashFileCommand;

    QProcess shell;
    shell.setWorkingDirectory(m_env.path());
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    QVERIFY(shell.waitForFinished(10000));
    QCOMPARE(shell.readAllStandardOutput(), QByteArray("right script\n"));
    QCOMPARE(shell.exitCode(), 0);
}

void tst_JenkinsDeploymentWizard::reviewShowsValuesAsText()
{
    JenkinsDeploymentWizard wizard(Environment::configuration(m_design.get()), m_design.get());
    wizard.initialize();
    wizard.show();
    wizard.restart();
    const QString hostile = QStringLiteral("<b>bold</b> & <img src=x> \"q\"");
    child<QLineEdit>(wizard.jobDetailsPage(), "txtJobName")->setText(hostile);
    child<QPlainTextEdit>(wizard.jobDetailsPage(), "txtDescription")->setPlainText(QStringLiteral("<i>desc</i>"));
    while (wizard.currentId() != JenkinsDeploymentWizard::ReviewPage)
        click(wizard.button(QWizard::NextButton));
    const QString text = child<QTextEdit>(wizard.reviewPage(), "txtReviewContents")->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("Job name: ") + hostile), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Job description: <i>desc</i>")));
    const QString html = wizard.reviewPage()->reviewHtml();
    QVERIFY(!html.contains(QStringLiteral("<img")));
    // The linked repository, numbered from 0, and the Linux profile's Xvfb.
    QVERIFY(text.contains(QStringLiteral("Repository 0:")));
    QVERIFY(text.contains(QStringLiteral("Url: ") + m_url));
    QVERIFY(text.contains(QStringLiteral("Relative remote local module directory: ./../../../checkouts/board")));
    QVERIFY(text.contains(QStringLiteral("Xvfb Installation Name: Xvfb <default>")));
}

TRV_TEST_MAIN(tst_JenkinsDeploymentWizard)
#include "tst_jenkinsdeploymentwizard.moc"
