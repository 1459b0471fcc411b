#include "jenkinsmanager.h"
#include "jenkinsmode.h"

#include <builds/buildconfiguration.h>

#include <corvexagui/corvexaapplication.h>
#include <marrowkit/infobar.h>
#include <testsupport/testsupport.h>

#include <QComboBox>
#include <QSplitter>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace Plugins::Jenkins;
using TervalonCore::BuildConfiguration;

// Stands in for the workbench's web viewer: found under the same registered
// name, it records the addresses it is asked to show.
class RecordingBrowser : public QWidget
{
    Q_OBJECT

public:
    Q_INVOKABLE RecordingBrowser(const QUrl& url, QWidget* extra = nullptr, QWidget* parent = nullptr)
        : QWidget(parent)
        , extraWidget(extra)
    {
        if (extra)
            extra->setParent(this);
        if (!url.isEmpty())
            urls << url;
    }
    Q_INVOKABLE void loadUrl(const QUrl& url) { urls << url; }

    static QList<QUrl> urls;
    QWidget* extraWidget;
};

QList<QUrl> RecordingBrowser::urls;

// The "Jenkins CI" mode: the notice while no host is set, the active
// profile's page, another profile's page from the box, and job pages asked
// for by the deployer or a repository item.
class tst_JenkinsMode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void noticeUntilAHostIsSet();
    void profileBoxShowsAnotherServer();
    void requestedJobIsShown();

private:
    TestSupport::TemporaryFolder m_session;
};

void tst_JenkinsMode::initTestCase()
{
    qRegisterMetaType<RecordingBrowser*>("TervalonCore::Browser*");
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    JenkinsManager* jenkins = JenkinsManager::instance();
    jenkins->loadProfiles();
    QVERIFY(jenkins->addProfile(QStringLiteral("Lab"), m_session.filePath(QStringLiteral("lab.jenkins_profile"))));
    jenkins->setJenkinsUrlString(QStringLiteral("http://lab.example:8080"), QStringLiteral("Lab"));
    jenkins->setProfileServerType(BuildConfiguration::SystemLinux64, QStringLiteral("Lab"));
}

void tst_JenkinsMode::noticeUntilAHostIsSet()
{
    JenkinsManager* jenkins = JenkinsManager::instance();
    QVERIFY(jenkins->setActiveProfile(jenkins->profileDefaultName()));
    jenkins->setJenkinsUrlString(QString());
    RecordingBrowser::urls.clear();
    JenkinsMode mode;
    QCOMPARE(mode.modeName(), QStringLiteral("Jenkins CI"));
    QCOMPARE(mode.modeID(), 113);
    mode.initializeMode();
    mode.show();
    QVERIFY(qobject_cast<RecordingBrowser*>(mode.browser()));
    // The profile box sits in the viewer's navigation row.
    QCOMPARE(static_cast<RecordingBrowser*>(mode.browser())->extraWidget, mode.profileBox()->parentWidget());
    QCOMPARE(RecordingBrowser::urls, QList<QUrl>{JenkinsMode::jenkinsHomePage()});
    QVERIFY(mode.isInfoBarVisible());
    QCOMPARE(mode.infoBar()->entries().size(), 1);
    QCOMPARE(mode.infoBar()->entries().first().id(), QStringLiteral("id_0"));
    QCOMPARE(mode.infoBar()->entries().first().buttonText(), QStringLiteral("Configure"));
    // No second notice while the first is held, also once dismissed.
    mode.hideInfoBar();
    mode.refreshJenkinsHostAddress();
    QCOMPARE(mode.infoBar()->entries().size(), 1);
    QVERIFY(!mode.isInfoBarVisible());

    jenkins->setJenkinsUrlString(QStringLiteral("http://ci.example"));
    mode.refreshJenkinsHostAddress();
    QCOMPARE(RecordingBrowser::urls.last(), QUrl(QStringLiteral("http://ci.example")));
    QVERIFY(!mode.isInfoBarVisible());
    jenkins->setJenkinsUrlString(QString());
    mode.refreshJenkinsHostAddress();
    QVERIFY(mode.isInfoBarVisible());
    QCOMPARE(mode.infoBar()->entries().last().id(), QStringLiteral("id_1"));
    // The mode's extension panes beside and below the viewer.
    QCOMPARE(mode.findChild<QSplitter*>(QStringLiteral("horizontalSplitter"))->count(), 2);
    QCOMPARE(mode.findChild<QSplitter*>(QStringLiteral("verticalSplitter"))->count(), 2);
}

void tst_JenkinsMode::profileBoxShowsAnotherServer()
{
    JenkinsManager* jenkins = JenkinsManager::instance();
    QVERIFY(jenkins->setActiveProfile(jenkins->profileDefaultName()));
    jenkins->setJenkinsUrlString(QStringLiteral("http://default.example"));
    RecordingBrowser::urls.clear();
    JenkinsMode mode;
    mode.initializeMode();
    mode.show();
    QComboBox* box = mode.profileBox();
    QCOMPARE(box->currentText(), jenkins->profileDefaultName());
    QCOMPARE(RecordingBrowser::urls, QList<QUrl>{QUrl(QStringLiteral("http://default.example"))});

    // The user picks "Lab" with the keyboard: its page, the active profile kept.
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("L"));
    QCOMPARE(box->currentText(), QStringLiteral("Lab"));
    QCOMPARE(RecordingBrowser::urls.last(), QUrl(QStringLiteral("http://lab.example:8080")));
    QCOMPARE(mode.shownUrl(), QUrl(QStringLiteral("http://lab.example:8080")));
    QCOMPARE(jenkins->activeProfile(), jenkins->profileDefaultName());
}

void tst_JenkinsMode::requestedJobIsShown()
{
    JenkinsManager* jenkins = JenkinsManager::instance();
    jenkins->setJenkinsUrlString(QStringLiteral("http://default.example"));
    RecordingBrowser::urls.clear();
    JenkinsMode mode;
    // Asked for before the page exists: shown once it is built.
    jenkins->requestShowJenkinsUrl(QStringLiteral("http://lab.example:8080/job/early"), true);
    QCOMPARE(mode.shownUrl(), QUrl(QStringLiteral("http://lab.example:8080/job/early")));
    mode.initializeMode();
    QCOMPARE(RecordingBrowser::urls.last(), QUrl(QStringLiteral("http://lab.example:8080/job/early")));

    jenkins->requestShowJenkinsUrl(QStringLiteral("http://lab.example:8080/job/Blink - Fast Build"), true);
    QCOMPARE(RecordingBrowser::urls.last(), QUrl(QStringLiteral("http://lab.example:8080/job/Blink - Fast Build")));
}

TRV_TEST_MAIN(tst_JenkinsMode)
#include "tst_jenkinsmode.moc"
