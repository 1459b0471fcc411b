#pragma once

#include <extensionsystem/iplugin.h>

namespace Plugins {
namespace Jenkins {

// The plug-in object of "Jenkins Addin": publishes the Jenkins settings page,
// the "Jenkins CI" mode (in a program with a window), the extensions object (the JUnit reporter step and
// the "Jenkins Urls" design property) and the deployer of build
// configurations, registers the step's factory and starts the Jenkins
// manager, which keeps the profiles and the CI health of repository items.
class JenkinsAddin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IPlugin_iid FILE "jenkinsaddin.json")

public:
    JenkinsAddin();
    ~JenkinsAddin() override;

    bool initialize(QString* errorString) override;
    bool initializeDependencies(QString* errorString) override;
    void finalize() override;

    // The published service objects; null until initialize(), the mode also
    // in the Tcl shell.
    QObject* settingsPage() const;
    QObject* extensions() const;
    QObject* mode() const;
    QObject* deployer() const;

signals:
    // The settings page applied its values (the mode reloads its server page).
    void settingsUpdated();

private:
    // Registers a service object in the object pool for the rest of the process.
    void publish(QObject* object);

    struct Data;
    Data* d;
};

} // namespace Jenkins
} // namespace Plugins
