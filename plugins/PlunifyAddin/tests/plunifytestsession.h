#pragma once

// The scratch session of the Plunify tests: a session folder whose local
// settings come from an INI fixture, and a fake Plunify client folder with
// plunify.ini and the client scripts of the three tools.

#include <PlunifyAddin/plunify_manager.h>

#include <manager/designmanager.h>

#include <corvexagui/corvexaapplication.h>
#include <testsupport/testsupport.h>

#include <QFile>

namespace PlunifyTest {

inline QString localSettingsPath()
{
    return TervalonCore::DesignManager::instance()->localSettingsPath();
}

// Replaces the local settings by the fixture (none: no settings at all).
inline bool useSettingsFixture(const QString& fixture)
{
    QFile::remove(localSettingsPath());
    if (fixture.isEmpty())
        return true;
    if (!QFile::copy(TestSupport::fixturesPath(fixture), localSettingsPath()))
        return false;
    return QFile::setPermissions(localSettingsPath(), QFile::ReadOwner | QFile::WriteOwner);
}

// Sets PLUNIFY_HOME, or unsets it for a null path.
inline void setPlunifyHome(const QString& path)
{
    if (path.isNull())
        qunsetenv("PLUNIFY_HOME");
    else
        qputenv("PLUNIFY_HOME", path.toLocal8Bit());
}

// A client folder below folder: plunify.ini and tcl/<tool>/cloudcompile.tcl.
inline QString makeClient(const TestSupport::TemporaryFolder& folder, const QString& name)
{
    folder.writeFile(name + QStringLiteral("/plunify.ini"), "[General]\nserver=cloud.example\n");
    for (const char* tool : {"Quartus", "ise", "vivado"})
        folder.writeFile(name + QStringLiteral("/tcl/") + QLatin1String(tool) + QStringLiteral("/cloudcompile.tcl"),
                         "puts \"Job Id: 1 submitted\"\n");
    return folder.filePath(name);
}

} // namespace PlunifyTest
