#pragma once

// The scratch session of the Plunify tests: the Quartus test session (the
// firmware plug-in, the design parsers and the Quartus parser), a Plunify
// client folder named by PLUNIFY_HOME, and Quartus, ISE and Vivado
// installations whose quartus_sh, xtclsh and vivado are
// fixtures/toolstandin.sh: it answers the client's runs itself and hands
// every project-writing run to the vendor tool's own stand-in. Local
// settings come from INI fixtures.

#include "../../AlteraQuartusAddin/tests/quartustestsession.h"

#include <PlunifyAddin/plunify_manager.h>

#include <QFile>
#include <QProcessEnvironment>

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

// Installs the stand-in as program in folder.
inline void installTool(const QString& folder, const QString& program)
{
    QDir().mkpath(folder);
    const QString target = folder + QLatin1Char('/') + program;
    QFile::remove(target);
    QFile::copy(TestSupport::fixturesPath(QStringLiteral("toolstandin.sh")), target);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A Quartus installation below folder whose quartus_sh is the stand-in and
// whose project runs go to the Quartus tests' own stand-in; answers the
// installation folder.
inline QString installQuartus(const TestSupport::TemporaryFolder& folder, const QString& name)
{
    const QString bin = folder.filePath(name + QStringLiteral("/bin"));
    QDir().mkpath(bin);
    const QString quartus_fixtures = QStringLiteral(TRV_TEST_SOURCE_DIR "/../../AlteraQuartusAddin/tests/fixtures/");
    const QStringList files{QStringLiteral("quartus_sh"), QStringLiteral("quartus_stub.tcl")};
    for (const QString& file : files) {
        const QString target = bin + QLatin1Char('/') + file + (file == files.first() ? QStringLiteral(".vendor") : QString());
        QFile::remove(target);
        QFile::copy(quartus_fixtures + file, target);
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    installTool(bin, QStringLiteral("quartus_sh"));
    return folder.filePath(name);
}

// The client folder: plunify.ini and tcl/<tool>/cloudcompile.tcl.
inline QString makeClient(const TestSupport::TemporaryFolder& folder, const QString& name)
{
    for (const char* tool : {"Quartus", "ise", "vivado"})
        folder.writeFile(name + QStringLiteral("/tcl/") + QLatin1String(tool) + QStringLiteral("/cloudcompile.tcl"),
                         "# the Plunify client\n");
    folder.writeFile(name + QStringLiteral("/plunify.ini"), "[General]\nserver=cloud\n");
    return folder.filePath(name);
}

// What the stand-in logged of each client run: one list of "tool: ...",
// "arg: ..." and "pwd: ..." lines per run.
inline QList<QStringList> clientRuns(const QString& log)
{
    QList<QStringList> runs;
    const QStringList lines = QString::fromUtf8(TestSupport::readFile(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("tool: ")))
            runs.append(QStringList());
        if (!runs.isEmpty())
            runs.last().append(line);
    }
    return runs;
}

} // namespace PlunifyTest
