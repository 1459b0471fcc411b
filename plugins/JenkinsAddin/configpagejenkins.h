#pragma once

#include <corvexagui/deferredconfigpage.h>
#include <corvexagui/configpage.h>

#include <QWidget>

namespace Ui {
class ConfigPageJenkins;
}

namespace Plugins {

// The "Jenkins" settings page: shows and edits one Jenkins profile at a time
// (server address and system, remote paths, the server's plug-ins and the
// per-repository aliases and checkout locations), creates, imports, renames
// and removes profiles and chooses the active one. It keeps no profile data
// of its own: everything is read from and written to the Jenkins manager.
class ConfigPageJenkins : public CoreGui::ConfigPage
{
    Q_OBJECT

public:
    explicit ConfigPageJenkins(QWidget* parent = nullptr);
    ~ConfigPageJenkins() override;

    // What the settings window lists before the page is built.
    static CoreGui::DeferredConfigPage::Description description();

    void configPageApply() override;
    QString configPageHelpID() const override { return QString(); }
    void configPageInitialize() override;

    QString currentProfile() const;
    // The profile whose values the fields hold; empty before the first load.
    QString shownProfile() const;
    void refreshProfiles(QString name);
    void loadFieldsForProfile(const QString& name);
    void saveFieldsToProfile(const QString& name);
    void refreshCheckoutLocations();

signals:
    // Values were applied or the active profile changed.
    void settingsUpdated();

private slots:
    void handleOperatingSystemChanged();
    void handleProfileChanged(const QString& name);
    void handleAddCheckoutLocation();
    void handleRemoveCheckoutLocation();
    void handleRemoveProfile();
    void handleSaveToNewProfile();
    void handleRenameProfile();
    void handleImportExistingProfile();
    void handleSetProfileActive();
    void handleClearCredentials();

private:
    void updateActiveButton();
    // The profile's file in the settings-file field, or where it is expected.
    void showProfileFile(const QString& name);
    void showAddress(const QString& name);
    QString addressToStore(const QString& name) const;
    QString profileFolder() const;
    static QString profileFilter();
    // Adds the profile file the user chose (path, empty when cancelled) under
    // the name of the file; false when there was none or it was refused, which
    // the user is told under failure_title.
    bool addProfileFromFile(const QString& path, const QString& failure_title, QString* name);

    Ui::ConfigPageJenkins* ui;
    QString m_shownProfile;
    bool m_clearCredentials = false;
};

} // namespace Plugins
