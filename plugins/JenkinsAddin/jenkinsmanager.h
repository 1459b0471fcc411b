#pragma once

#include <builds/buildconfiguration.h>

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Plugins {
namespace Jenkins {

class JenkinsWorker;

// The suffix of a profile's file name.
inline constexpr char kProfileFileSuffix[] = "jenkins_profile";

// The Jenkins subsystem's one manager. It keeps the Jenkins server profiles
// (one INI file each; their list and the active profile's name live in the
// local settings, group "Plugins"/"Jenkins"), runs the HTTP worker that puts
// the health of each repository design's Jenkins jobs on its repository
// item, and passes on requests to show a Jenkins page.
//
// Profile operations belong to the GUI thread; the table is also guarded so
// that a worker may look a server address up from its own thread.
class JenkinsManager : public QObject
{
    Q_OBJECT

public:
    using SystemType = TervalonCore::BuildConfiguration::SystemType;

    static JenkinsManager* instance();
    ~JenkinsManager() override;

    // Once: follows the repository scans. The worker thread starts when the
    // worker is first asked for (the first scan's end at the latest), so a
    // program that never scans never starts it.
    void initialize();
    bool isInitialized() const;
    // The worker of the health flow while the manager runs (its thread
    // started on this first call), else null.
    JenkinsWorker* worker() const;

    // The profile table.
    QString profileDefaultName() const;
    QString profilePathDefault() const;
    QString activeProfile() const;
    bool setActiveProfile(const QString& name, QString* error = nullptr);
    QMap<QString, QVariant> profiles() const;
    QStringList profileNames() const;
    bool profileExists(const QString& name) const;
    bool profileExistsForPath(const QString& path, QString* name = nullptr) const;
    QString profilePath(const QString& name) const;
    bool addProfile(const QString& name, const QString& path, QString* error = nullptr);
    bool removeProfile(const QString& name, bool delete_file, QString* error = nullptr);
    bool profileRename(const QString& old_name, const QString& new_name, QString* error = nullptr);
    void saveJenkinsProfiles() const;
    // Reads the profile list and the active profile from the local settings
    // again, as at start.
    void loadProfiles();
    // A profile name becomes a file name on rename: no separators, no "..",
    // not empty.
    static bool isValidProfileName(const QString& name, QString* error = nullptr);

    // The values of one profile; an empty profile name means the active one.
    QString jenkinsUrlString(QString profile = QString()) const;
    void setJenkinsUrlString(const QString& value, QString profile = QString()) const;
    SystemType profileServerType(QString profile = QString()) const;
    void setProfileServerType(SystemType type, QString profile = QString()) const;
    QString profileRemoteDesignsPath(QString profile = QString()) const;
    void setProfileRemoteDesignsPath(const QString& value, QString profile = QString()) const;
    QString profileRemoteTrvtclshPath(QString profile = QString()) const;
    void setProfileRemoteTrvtclshPath(const QString& value, QString profile = QString()) const;
    QString profileRemoteTrvtclshSessionPath(QString profile = QString()) const;
    void setProfileRemoteTrvtclshSessionPath(const QString& value, QString profile = QString()) const;
    QString profileSubversionPluginName(QString profile = QString()) const;
    void setProfileSubversionPluginName(const QString& value, QString profile = QString()) const;
    QString profileGitPluginName(QString profile = QString()) const;
    void setProfileGitPluginName(const QString& value, QString profile = QString()) const;
    QString profileXvfbPluginName(QString profile = QString()) const;
    void setProfileXvfbPluginName(const QString& value, QString profile = QString()) const;
    QString profileXvfbInstallationName(QString profile = QString()) const;
    void setProfileXvfbInstallationName(const QString& value, QString profile = QString()) const;
    QMap<QString, QVariant> profileRemoteRepositoryAliases(QString profile = QString()) const;
    void setProfileRemoteRepositoryAliases(const QMap<QString, QVariant>& value, QString profile = QString()) const;
    QMap<QString, QVariant> profileRemoteCheckoutLocations(QString profile = QString()) const;
    void setProfileRemoteCheckoutLocations(const QMap<QString, QVariant>& value, QString profile = QString()) const;

    // Repository entries of a profile, keyed by repository URL.
    bool addProfileRemoteRepositoryAlias(const QString& repository, const QString& alias,
                                         QString profile = QString(), QString* error = nullptr);
    bool removeProfileRemoteRepositoryAlias(const QString& repository, QString profile = QString(),
                                            QString* error = nullptr);
    bool addProfileRemoteCheckoutLocation(const QString& repository, const QString& location,
                                          QString profile = QString(), QString* error = nullptr);
    bool removeProfileRemoteCheckoutLocation(const QString& repository, QString profile = QString(),
                                             QString* error = nullptr);
    // With exact false an svn+ssh URL finds the entry of the same repository
    // whatever user name stands before its "@".
    QString getProfileRemoteAlias(const QString& repository, const QString& profile, bool exact);
    QString getProfileRemoteCheckoutLocation(const QString& repository, const QString& profile, bool exact);
    QString profilePathToNativeSeperators(const QString& path, const QString& profile) const;

    // Job URLs with each "%{<profile>}" replaced by that profile's server
    // address (its name while it has none). Nothing else is expanded: an
    // environment variable named in a design file never reaches a server.
    QString expandProfileMacros(const QString& jenkins_urls) const;
    // A URL as it is shown and logged: without user name and password.
    static QString displayUrl(const QString& url);

signals:
    void ciUrlDisplayRequest(QString url_string);

public slots:
    void requestShowJenkinsUrl(QString url_string, bool switch_to_jenkins_mode = true);
    void jenkinsModeSwitchTo();
    // Stops the worker thread (waiting for it) and frees the worker.
    void finalize();

private slots:
    void handleRepositoryScanCompleted();
    void handleResponseRepositoryItemJenkinsID(QString repo_design_file, QString jenkins_urls);
    void handleResponseJenkinsIdHealth(QString repo_design_file, QStringList jenkins_urls, QString health,
                                       QString health_tooltip);

private:
    JenkinsManager();
    QVariant profileValue(const char* operation, const QString& key, QString profile) const;
    void setProfileValue(const char* operation, const QString& key, const QVariant& value, QString profile) const;
    QString lookUpRepositoryEntry(const QMap<QString, QVariant>& entries, const QString& repository,
                                  bool exact) const;

    struct Data;
    Data* d;
};

} // namespace Jenkins
} // namespace Plugins
