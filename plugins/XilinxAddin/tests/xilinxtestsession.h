#pragma once

// The scratch session the Xilinx tests run in, and installation trees with
// stand-in tools: partgen and vivado log their arguments and print the
// fixtures, settings scripts export a variable. TRV_XILINX_MODE makes the
// tools fail ("fail") or print nothing ("empty").

#include <XilinxAddin/xilinxmanager.h>

#include <manager/designmanager.h>
#include <structures/designstructuremanager.h>

#include <corvexagui/corvexaapplication.h>
#include <mimetypes/mimedatabase.h>
#include <testsupport/testsupport.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QSettings>
#include <QtDebug>

namespace XilinxTest {

inline QString localSettingsPath()
{
    return TervalonCore::DesignManager::instance()->localSettingsPath();
}

inline bool startSession(const TestSupport::TemporaryFolder& session)
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(session.path());
    QString error;
    if (!TervalonCore::DesignStructureManager::instance()->mimeDatabase()->addMimeTypesFile(
            QStringLiteral(TRV_BINARY_DIR "/bin/config/tervalon_mime_types.xml"), &error)) {
        qWarning() << error;
        return false;
    }
    return true;
}

// Environments as the settings page stores them; active names left empty
// are removed.
inline void setEnvironments(const QVariantMap& ise, const QVariantMap& vivado = QVariantMap(),
                            const QString& active_ise = QString(), const QString& active_vivado = QString())
{
    QSettings settings(localSettingsPath(), QSettings::IniFormat);
    settings.remove(QStringLiteral("Plugins"));
    settings.setValue(QStringLiteral("Plugins/Xilinx ISE Integration/environments"), ise);
    settings.setValue(QStringLiteral("Plugins/Xilinx Vivado Integration/environments"), vivado);
    if (!active_ise.isEmpty())
        settings.setValue(QStringLiteral("Plugins/Xilinx ISE Integration/active_ise_environment"), active_ise);
    if (!active_vivado.isEmpty())
        settings.setValue(QStringLiteral("Plugins/Xilinx Vivado Integration/active_vivado_environment"),
                          active_vivado);
}

inline QString fixture(const QString& name)
{
    return TestSupport::fixturesPath(name);
}

inline void writeExecutable(const QString& path, const QByteArray& script)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(script);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A tool that appends its arguments to log, then fails, prints nothing, or
// prints the output of the given shell commands ("slow": after a pause).
inline QByteArray standInTool(const QString& log, const QByteArray& print)
{
    return "#!/bin/sh\n"
           "echo \"$*\" >> '"
        + log.toUtf8()
        + "'\n"
          "case \"$TRV_XILINX_MODE\" in\n"
          "  fail) echo partial; exit 1 ;;\n"
          "  empty) exit 0 ;;\n"
          "  slow) sleep 0.4 ;;\n"
          "esac\n"
        + print;
}

// An ISE installation below root: <root>/ISE is the environment's path.
inline QString makeIseInstallation(const QString& root, const QString& version = QStringLiteral("14.7"))
{
    const QString log = root + QStringLiteral("/partgen.log");
    const QByteArray print = "if [ \"$1\" = -arch ]; then cat '" + fixture(QStringLiteral("partgen_arch_virtex6.txt")).toUtf8()
        + "'; else cat '" + fixture(QStringLiteral("partgen_list.txt")).toUtf8() + "'; fi\n";
    writeExecutable(root + QStringLiteral("/ISE/bin/lin64/partgen"), standInTool(log, print));
    if (!version.isEmpty()) {
        QDir().mkpath(root + QStringLiteral("/common"));
        QFile file(root + QStringLiteral("/common/fileset.txt"));
        file.open(QIODevice::WriteOnly);
        file.write("name=ISE\nversion=" + version.toUtf8() + "\n");
    }
    return root + QStringLiteral("/ISE");
}

inline QString makeVivadoInstallation(const QString& root, const QString& version = QStringLiteral("2013.2"))
{
    const QString log = root + QStringLiteral("/vivado.log");
    const QByteArray print = "[ -f \"$4\" ] || exit 3\ncat '" + fixture(QStringLiteral("vivado_device_data.txt")).toUtf8()
        + "'\n";
    writeExecutable(root + QStringLiteral("/bin/vivado"), standInTool(log, print));
    if (!version.isEmpty()) {
        QDir().mkpath(root);
        QFile file(root + QStringLiteral("/fileset.txt"));
        file.open(QIODevice::WriteOnly);
        file.write("version=" + version.toUtf8() + "\n");
    }
    return root;
}

// Every file below a folder, by its path relative to it, with its content:
// to show what changed there, and that nothing else did.
inline QMap<QString, QByteArray> filesBelow(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), TestSupport::readFile(path));
    }
    return files;
}

// The settings of a session whose ISE and Vivado environments (an empty
// path: none) are "ISE 14.7" at ise and "Vivado 2013" at vivado, each the
// active one.
inline QVariantMap environmentSettings(const QString& ise, const QString& vivado = QString())
{
    QVariantMap settings;
    if (!ise.isEmpty()) {
        settings.insert(QStringLiteral("Plugins/Xilinx ISE Integration/environments"),
                        QVariantMap{{QStringLiteral("ISE 14.7"), ise}});
        settings.insert(QStringLiteral("Plugins/Xilinx ISE Integration/active_ise_environment"),
                        QStringLiteral("ISE 14.7"));
    }
    if (!vivado.isEmpty()) {
        settings.insert(QStringLiteral("Plugins/Xilinx Vivado Integration/environments"),
                        QVariantMap{{QStringLiteral("Vivado 2013"), vivado}});
        settings.insert(QStringLiteral("Plugins/Xilinx Vivado Integration/active_vivado_environment"),
                        QStringLiteral("Vivado 2013"));
    }
    return settings;
}

// The settings written into the local settings of the session folder.
inline void writeSettings(const QString& session, const QVariantMap& settings)
{
    QDir().mkpath(session);
    QSettings local(session + QStringLiteral("/local_settings.ini"), QSettings::IniFormat);
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        local.setValue(it.key(), it.value());
}

inline QStringList toolRuns(const QString& log)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return QStringList();
    QStringList runs = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    runs.removeLast(); // after the last line feed
    return runs;
}

} // namespace XilinxTest
