#pragma once

// What the deployment tests share: a session with two Jenkins profiles (a
// Linux server with every value filled and a Windows server), and a design
// with a build configuration whose names hold blanks and quotes.

#include "jenkinsmanager.h"

#include <builds/buildconfiguration.h>
#include <designs/design.h>
#include <manager/designmanager.h>

#include <corvexagui/corvexaapplication.h>
#include <testsupport/designfixture.h>
#include <testsupport/testsupport.h>

#include <QDir>
#include <QSettings>
#include <QtTest>

#include <memory>

namespace DeployTests {

using TervalonCore::BuildConfiguration;
using Plugins::Jenkins::JenkinsManager;

inline const QString kLinux = QStringLiteral("Linux Lab");
inline const QString kWindows = QStringLiteral("Win Farm");
// A name a shell or a batch file would split or end early if unquoted.
inline const QString kDesignName = QStringLiteral("Blink 'A' \"B\" $x");
inline const QString kConfigName = QStringLiteral("Fast Build");

// The session, the profiles and the remote designs folder of the Linux
// profile (a folder on this machine, so that its scripts can be run).
class Environment
{
public:
    void setUp()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
        CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
        QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
        settings.setValue(QStringLiteral("Designs/General/enable_auto_backups"), false);
        settings.sync();
        QVERIFY(TestSupport::registerStructure(QStringLiteral("jenkins")));
        JenkinsManager* jenkins = JenkinsManager::instance();
        jenkins->loadProfiles();
        QVERIFY(jenkins->addProfile(kLinux, m_session.filePath(QStringLiteral("linux.jenkins_profile"))));
        QVERIFY(jenkins->addProfile(kWindows, m_session.filePath(QStringLiteral("windows.jenkins_profile"))));
        jenkins->setProfileServerType(BuildConfiguration::SystemLinux64, kLinux);
        jenkins->setProfileRemoteDesignsPath(remoteDesigns(), kLinux);
        jenkins->setProfileRemoteTrvtclshPath(QStringLiteral("/opt/trv/bin"), kLinux);
        jenkins->setProfileRemoteTrvtclshSessionPath(QStringLiteral("/opt/trv/session"), kLinux);
        jenkins->setProfileGitPluginName(QStringLiteral("git@2.0"), kLinux);
        jenkins->setProfileSubversionPluginName(QStringLiteral("subversion@1.45"), kLinux);
        jenkins->setProfileXvfbPluginName(QStringLiteral("xvfb@1.0"), kLinux);
        jenkins->setProfileXvfbInstallationName(QStringLiteral("Xvfb <default>"), kLinux);
        jenkins->setProfileServerType(BuildConfiguration::SystemWindows64, kWindows);
        jenkins->setProfileRemoteDesignsPath(QStringLiteral("D:/designs"), kWindows);
        jenkins->setProfileSubversionPluginName(QStringLiteral("subversion@1.40"), kWindows);
        jenkins->setProfileXvfbInstallationName(QStringLiteral("never on windows"), kWindows);
        QVERIFY(jenkins->setActiveProfile(kLinux));
        QVERIFY(QDir().mkpath(remoteDesigns()));
    }

    QString remoteDesigns() const { return m_session.filePath(QStringLiteral("srv designs")); }
    QString path() const { return m_session.path(); }
    QString filePath(const QString& relative) const { return m_session.filePath(relative); }

    // A design in folder with the configuration kConfigName, whose build
    // target is "build/fast" in the working folder.
    static std::unique_ptr<TervalonCore::Design> design(const QString& folder, const QString& name = kDesignName)
    {
        auto design = TestSupport::openDesign(name, QStringLiteral("jenkins"), folder,
                                              {{QStringLiteral("hdl/top.vhd"), "entity top is end;\n"}});
        if (!design)
            return nullptr;
        design->setDesignDescription(QStringLiteral("Blinks a LED."));
        auto* config = new BuildConfiguration(kConfigName);
        config->setConfigurationDescription(QStringLiteral("Synthesis only."));
        QString error;
        if (!design->addBuildConfiguration(config, &error)) {
            qWarning() << error;
            return nullptr;
        }
        config->setTargetPath(QDir(folder).filePath(QStringLiteral("build/fast")));
        return design;
    }

    static BuildConfiguration* configuration(TervalonCore::Design* design)
    {
        return design->buildConfigurations().value(0);
    }

private:
    TestSupport::TemporaryFolder m_session;
};

} // namespace DeployTests
