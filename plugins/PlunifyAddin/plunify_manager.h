#pragma once

#include "plunifyaddin_global.h"

#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace Plugins {

// Where the Plunify client installations ("environments") are: the user's
// ones from the local settings, written by the settings page, and the
// built-in "Plunify In Path" whose folder is $PLUNIFY_HOME. Every query reads
// the settings file again, so a change applied on the page is seen at once.
class PLUNIFYADDIN_EXPORT Plunify_Manager : public QObject
{
    Q_OBJECT

public:
    static Plunify_Manager* instance();

    // "Plunify In Path".
    static QString inPathEnvironmentName();
    // "Plugins/Plunify Integration" of the local settings file.
    static QString settingsGroup();
    // The client script every tool folder holds: "cloudcompile.tcl".
    static QString clientScriptName();

    // $PLUNIFY_HOME; empty when it is not set.
    QString pathPlunifySession() const;
    // The names of all environments in name order; always holds "Plunify In Path".
    QStringList environments() const;
    bool isEnvironment(const QString& name) const;
    // The folder of the environment, or "Invalid Environment" for a name that
    // is not one (a text to show, never a folder).
    QString pathForEnvironment(const QString& name) const;
    // The folder of a tool's client scripts ("Quartus", "ise", "vivado"),
    // ending with a separator; empty when the name is not an environment or
    // the environment has no folder, so that no script is ever looked for at
    // the root or below a message text.
    QString findTclScriptPathForEnvironment(const QString& name, const QString& tool_folder) const;

    QString activeEnvironmentName() const;
    // Stores the name as the active environment when it is one.
    void setActiveEnvironmentName(const QString& name);
    // The folder of the active environment, or "Invalid Active Environment".
    QString activeEnvironmentPath() const;

    // Clients do not tell their version: "Unknown Version" for every name.
    QString versionForEnvironment(const QString& name) const;
    QString activeEnvironmentVersion() const;
    // The first environment of that version (found true), else the active one.
    QString findEnvironmentForPlunifyVersion(const QString& version, bool* found = nullptr) const;

    // The client script of the active environment for a tool folder, checked
    // before anything runs: empty, with a message naming the environment (or
    // PLUNIFY_HOME, or the missing script), when it cannot be run.
    QString activeClientScriptPath(const QString& tool_folder, QString* error = nullptr) const;

private:
    Plunify_Manager();
    ~Plunify_Manager() override;
    QVariantMap environmentMap() const;

    static Plunify_Manager* m_Instance;
    struct Data;
    Data* d;
};

} // namespace Plugins
