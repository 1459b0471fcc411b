#include "jenkinsjobconfig.h"

#include <corvexacore/task.h>
#include <testsupport/testsupport.h>

#include <QDomDocument>
#include <QRegularExpression>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace Plugins::Jenkins;

Q_DECLARE_METATYPE(Plugins::Jenkins::JenkinsJobConfig)

namespace {

const QString kHostile = QStringLiteral("a & b < c > d \"double\" 'single' ]]> </description><evil attr=\"x\"/> &amp;\n"
                                        "second\tline \u00e4\u20ac");

JenkinsVersionControlledPath path(const QString& vcs, const QString& alias, const QString& local = QString())
{
    JenkinsVersionControlledPath entry;
    entry.localUrl = QStringLiteral("file:///repos/") + alias;
    entry.remoteAlias = alias;
    entry.remoteCheckoutLocation = QStringLiteral("/srv/checkouts/") + alias;
    entry.remoteRelativeLocalModuleDirectory = local;
    entry.vcsName = vcs;
    return entry;
}

// A job for a Windows server checking out two Subversion repositories.
JenkinsJobConfig windowsSubversion()
{
    JenkinsJobConfig job;
    job.jenkinsProfile = QStringLiteral("Lab");
    job.jobName = QStringLiteral("top_flow");
    job.description = QStringLiteral("Builds the top design");
    job.batchFileCommand = QStringLiteral("call \"D:\\designs\\top\\launch_flow.bat\"");
    job.customWorkspace = QStringLiteral("D:\\jenkins\\top");
    job.triggerScmSchedule = QStringLiteral("H/15 * * * *");
    job.subversionPluginName = QStringLiteral("subversion@1.39");
    job.gitPluginName = QStringLiteral("git@1.3.0");
    job.versionControlledPaths = {path("Subversion", "https://svn.lab/fw/trunk", "fw"),
                                  path("subversion", "https://svn.lab/ip/trunk", "ip")};
    return job;
}

// A job for a Linux server with Git, a display and both triggers.
JenkinsJobConfig linuxGitXvfb()
{
    JenkinsJobConfig job;
    job.jenkinsProfile = QStringLiteral("Farm");
    job.jobName = QStringLiteral("top_nightly");
    job.bashFileCommand = QStringLiteral("'/srv/designs/top/launch_nightly.sh'");
    job.triggerScmSchedule = QStringLiteral("H/5 * * * *");
    job.triggerPeriodicSchedule = QStringLiteral("@midnight");
    job.xvfbInstallationName = QStringLiteral("Default");
    job.xvfbPluginName = QStringLiteral("xvfb@1.0.7");
    job.gitPluginName = QStringLiteral("git@1.3.0");
    job.versionControlledPaths = {path("Git", "git@git.lab:fw.git"), path("GIT", "https://git.lab/ip.git"),
                                  path("Mercurial", "https://hg.lab/other")};
    return job;
}

// The DOM writes the attributes of an element in no fixed order: the
// documents are compared with the attributes of each tag sorted.
QString sortedAttributes(const QString& xml)
{
    static const QRegularExpression tag(QStringLiteral("<([\\w.-]+)((?:\\s+[\\w.:-]+=\"[^\"]*\")+)(\\s*/?>)"));
    static const QRegularExpression attribute(QStringLiteral("[\\w.:-]+=\"[^\"]*\""));
    QString sorted;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& match : tag.globalMatch(xml)) {
        QStringList attributes;
        for (const QRegularExpressionMatch& one : attribute.globalMatch(match.captured(2)))
            attributes.append(one.captured());
        attributes.sort();
        sorted += xml.mid(from, match.capturedStart() - from) + QLatin1Char('<') + match.captured(1) + QLatin1Char(' ')
                  + attributes.join(QLatin1Char(' ')) + match.captured(3);
        from = match.capturedEnd();
    }
    return sorted + xml.mid(from);
}

} // namespace

// The job configuration document (config.xml) and the task log summary.
class tst_JenkinsJobConfig : public QObject
{
    Q_OBJECT

private slots:
    void documentsMatchTheirGoldenFiles_data();
    void documentsMatchTheirGoldenFiles();
    void optionalParts();
    void hostileTextIsKept();
    void mixedRepositoryKindsAreRefused();
    void forbiddenCharactersAreRefused();
    void summary();
    void copiesKeepEveryField();
};

void tst_JenkinsJobConfig::documentsMatchTheirGoldenFiles_data()
{
    QTest::addColumn<JenkinsJobConfig>("job");
    QTest::addColumn<QString>("golden");
    QTest::newRow("default") << JenkinsJobConfig() << "job_default.xml";
    QTest::newRow("windows, subversion") << windowsSubversion() << "job_windows_svn.xml";
    QTest::newRow("linux, git, xvfb, triggers") << linuxGitXvfb() << "job_linux_git_xvfb.xml";
}

void tst_JenkinsJobConfig::documentsMatchTheirGoldenFiles()
{
    QFETCH(JenkinsJobConfig, job);
    QFETCH(QString, golden);
    QString error;
    const QString xml = job.toXmlString(&error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(sortedAttributes(xml),
             sortedAttributes(QString::fromUtf8(TestSupport::readFile(TestSupport::fixturesPath(golden)))));
    QDomDocument doc;
    QVERIFY(doc.setContent(xml));
    QCOMPARE(doc.doctype().name(), QStringLiteral("project"));
    QCOMPARE(doc.documentElement().tagName(), QStringLiteral("project"));
    QVERIFY(job.isValid());
}

void tst_JenkinsJobConfig::optionalParts()
{
    JenkinsJobConfig job;
    job.batchFileCommand = QStringLiteral("build.bat");
    job.bashFileCommand = QStringLiteral("./build.sh");
    job.triggerPeriodicSchedule = QStringLiteral("@daily");
    job.xvfbInstallationName = QStringLiteral("Xvfb");
    job.versionControlledPaths = {path("CVS", "cvs://old")};
    QDomDocument doc;
    QVERIFY(doc.setContent(job.toXmlString()));
    const QDomElement project = doc.documentElement();
    const QDomElement builders = project.firstChildElement("builders");
    QCOMPARE(builders.firstChildElement().tagName(), QStringLiteral("hudson.tasks.BatchFile"));
    QCOMPARE(builders.lastChildElement().tagName(), QStringLiteral("hudson.tasks.Shell"));
    const QDomElement triggers = project.firstChildElement("triggers");
    QCOMPARE(triggers.attribute("class"), QStringLiteral("vector"));
    QCOMPARE(triggers.childNodes().size(), 1);
    QCOMPARE(triggers.firstChildElement().tagName(), QStringLiteral("hudson.triggers.TimerTrigger"));
    const QDomElement xvfb = project.firstChildElement("buildWrappers").firstChildElement();
    QVERIFY(xvfb.hasAttribute("plugin"));
    QCOMPARE(xvfb.attribute("plugin"), QString());
    // Only repositories of other systems: an empty element without attributes.
    const QDomElement scm = project.firstChildElement("scm");
    QVERIFY(!scm.isNull());
    QVERIFY(scm.attributes().isEmpty());
    QVERIFY(!scm.hasChildNodes());
}

// Every value goes through the XML writer and reads back as it was given.
void tst_JenkinsJobConfig::hostileTextIsKept()
{
    JenkinsJobConfig job = windowsSubversion();
    job.description = kHostile;
    job.batchFileCommand = QStringLiteral("cd \"%1\" && echo '<x>' & del /q * ]]>").arg(kHostile);
    job.customWorkspace = kHostile;
    job.triggerScmSchedule = kHostile;
    job.subversionPluginName = QStringLiteral("svn\" evil=\"1");
    job.versionControlledPaths = {path("Subversion", "https://svn/a?x=1&y=<2>", kHostile)};
    const QString xml = job.toXmlString();
    QVERIFY(!xml.contains("<evil"));
    QDomDocument doc;
    QVERIFY(doc.setContent(xml));
    const QDomElement project = doc.documentElement();
    QCOMPARE(project.firstChildElement("description").text(), kHostile);
    QCOMPARE(project.firstChildElement("customWorkspace").text(), kHostile);
    QCOMPARE(project.firstChildElement("builders").firstChildElement().firstChildElement("command").text(),
             job.batchFileCommand);
    QCOMPARE(project.firstChildElement("triggers").firstChildElement().firstChildElement("spec").text(), kHostile);
    const QDomElement scm = project.firstChildElement("scm");
    QCOMPARE(scm.attribute("plugin"), job.subversionPluginName);
    QCOMPARE(scm.attributes().size(), 2);
    const QDomElement location = scm.firstChildElement("locations").firstChildElement();
    QCOMPARE(location.firstChildElement("remote").text(), QStringLiteral("https://svn/a?x=1&y=<2>"));
    QCOMPARE(location.firstChildElement("local").text(), kHostile);
}

// One job has one source code management block: a mix is refused rather
// than silently reduced to Git.
void tst_JenkinsJobConfig::mixedRepositoryKindsAreRefused()
{
    JenkinsJobConfig job = windowsSubversion();
    job.versionControlledPaths.append(path("Git", "https://git.lab/fw.git"));
    QString error;
    QCOMPARE(job.toXmlString(&error), QString());
    QCOMPARE(error, QStringLiteral("A Jenkins job checks out either Subversion or Git repositories, not both: choose "
                                   "the repositories of one kind."));
    QVERIFY(!job.isValid());
}

void tst_JenkinsJobConfig::forbiddenCharactersAreRefused()
{
    JenkinsJobConfig job;
    job.jobName = QStringLiteral("top");
    job.description = QStringLiteral("bell \x07 here");
    QString error;
    QCOMPARE(job.toXmlString(&error), QString());
    QVERIFY2(error.startsWith("The job configuration of top cannot be written: "), qPrintable(error));
}

void tst_JenkinsJobConfig::summary()
{
    Core::Task task(QStringLiteral("Deploy"), true);
    QStringList logged;
    connect(&task, &Core::Task::newMessageLogged, this,
            [&logged](const QString& message, Logging::Logger::MessageType type) {
                if (type == Logging::Logger::Info)
                    logged.append(message);
            });
    task.startTask();
    JenkinsJobConfig().logSummary(&task);
    JenkinsJobConfig job = linuxGitXvfb();
    job.versionControlledPaths = {path("Git", "git@git.lab:fw.git", "fw")};
    job.logSummary(&task);
    job.logSummary(nullptr);
    task.completeTask();
    const QStringList expected{
        "Jenkins Profile: ", "Trvtclsh Install Path: ", "Job Name: ", "Description: ", "Batch File Command: ",
        "Bash File Command: ", "Custom Workspace: ", "Trigger SCM Schedule: ", "Trigger Periodic Schedule: ",
        "Subversion Plugin Name: ", "Git Plugin Name: ", "Xvfb Plugin Name: ", "Xvfb Installation Name: ",
        "Jenkins Profile: Farm", "Trvtclsh Install Path: ", "Job Name: top_nightly", "Description: ",
        "Batch File Command: ", "Bash File Command: '/srv/designs/top/launch_nightly.sh'", "Custom Workspace: ",
        "Trigger SCM Schedule: H/5 * * * *", "Trigger Periodic Schedule: @midnight", "Subversion Plugin Name: ",
        "Git Plugin Name: git@1.3.0", "Xvfb Plugin Name: xvfb@1.0.7", "Xvfb Installation Name: Default",
        "Version Controlled Path 1:", "Local URL: file:///repos/git@git.lab:fw.git", "Vcs Name: Git",
        "Remote Checkout Location: /srv/checkouts/git@git.lab:fw.git", "Remote Alias: git@git.lab:fw.git",
        "Remote Relative Local Module Directory: fw"};
    QCOMPARE(logged, expected);
}

void tst_JenkinsJobConfig::copiesKeepEveryField()
{
    JenkinsJobConfig job = linuxGitXvfb();
    QVERIFY(job.openJobWhenDone);
    job.openJobWhenDone = false;
    const JenkinsJobConfig copy(job);
    JenkinsJobConfig assigned;
    assigned = job;
    for (const JenkinsJobConfig& other : {copy, assigned}) {
        QVERIFY(!other.openJobWhenDone);
        QCOMPARE(other.toXmlString(), job.toXmlString());
        QCOMPARE(other.versionControlledPaths.size(), 3);
    }
}

TRV_TEST_GUILESS_MAIN(tst_JenkinsJobConfig)
#include "tst_jenkinsjobconfig.moc"
