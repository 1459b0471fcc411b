#pragma once

// The scratch session the Xilinx export tests run in: the shipped "HDL
// Design" structure, the workbench's mime types and the firmware plug-in
// started as the programs start it, and firmware designs with sources.

#include <FirmwareBase/firmwaredesign.h>
#include <FirmwareBase/firmwaredesignmanager.h>
#include <FirmwareBase/firmwareplugin.h>

#include <items/designfile.h>
#include <items/designproperty.h>
#include <manager/designmanager.h>
#include <structures/designstructuremanager.h>
#include <testsupport/designfixture.h>

#include <corvexacore/filebackup.h>
#include <corvexagui/corvexaapplication.h>
#include <mimetypes/mimedatabase.h>
#include <testsupport/testsupport.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QtDebug>

#include <memory>

namespace XilinxExportTest {

inline QString localSettingsPath()
{
    return TervalonCore::DesignManager::instance()->localSettingsPath();
}

inline void setLocalSetting(const QString& key, const QVariant& value)
{
    QSettings settings(localSettingsPath(), QSettings::IniFormat);
    if (value.isValid())
        settings.setValue(key, value);
    else
        settings.remove(key);
}

inline bool startSession(const TestSupport::TemporaryFolder& session, FirmwareBase::FirmwarePlugin* plugin)
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(session.path());
    setLocalSetting(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
    session.writeFile(QStringLiteral("session/design_structures/HDL_Design.tds.xml"),
                      TestSupport::readFile(QStringLiteral(
                          TRV_TEST_SOURCE_DIR "/../../FirmwareBase/config/session/design_structures/HDL_Design.tds.xml")));
    TervalonCore::DesignStructureManager* structures = TervalonCore::DesignStructureManager::instance();
    QString error;
    if (!structures->mimeDatabase()->addMimeTypesFile(
            QStringLiteral(TRV_BINARY_DIR "/bin/config/tervalon_mime_types.xml"), &error)) {
        qWarning() << error;
        return false;
    }
    QString errors;
    if (!plugin->initialize(&errors) || !plugin->initializeDependencies(&errors)) {
        qWarning() << errors;
        return false;
    }
    structures->initialize();
    return true;
}

// A firmware design on "HDL Design" working in folder, with the files
// written below it (paths relative to the folder) and added in order; the
// first file named top becomes the top level when given.
inline std::unique_ptr<FirmwareBase::FirmwareDesign>
firmwareDesign(const QString& name, const QString& folder, const QList<TestSupport::DesignFileContent>& files,
               const QString& top = QString())
{
    auto design = std::make_unique<FirmwareBase::FirmwareDesign>(name, QStringLiteral("HDL Design"));
    if (!TestSupport::setUpDesign(design.get(), QStringLiteral("HDL Design"), folder, files))
        return nullptr;
    if (!top.isEmpty()) {
        QString error;
        TervalonCore::DesignFile* file = design->hasFileAtPath(design->workingFolderPath() + QLatin1Char('/') + top);
        if (!file || !design->setIsTopLevelFile(file, true, &error)) {
            qWarning() << "top level" << top << error;
            return nullptr;
        }
    }
    return design;
}

inline TervalonCore::DesignFile* fileOf(TervalonCore::Interfaces::IDesign* design, const QString& relative)
{
    return design->hasFileAtPath(design->workingFolderPath() + QLatin1Char('/') + relative);
}

inline QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return QString::fromUtf8(file.readAll());
}

// A file this program writes anew on each export: its text without the last
// line, the checksum of everything above it, which must still match.
inline QString readGenerated(const QString& path)
{
    if (!Core::GeneratedFileStamp::isUnchanged(path))
        return QStringLiteral("<no matching checksum line>");
    QString text = readText(path);
    text.truncate(text.lastIndexOf(QLatin1Char('\n'), -2) + 1);
    return text;
}

// Evaluates script in tclsh8.6 after the stubs (Tcl procs that record their
// calls); answers what the script printed on standard output, or the error.
inline QString evaluateInTclsh(const QString& script, const QString& stubs, bool* ok = nullptr)
{
    QProcess tclsh;
    tclsh.setProcessChannelMode(QProcess::SeparateChannels);
    tclsh.start(QStringLiteral("tclsh8.6"), QStringList());
    tclsh.write(stubs.toUtf8());
    tclsh.write("\nif {[catch {source ");
    tclsh.write(("{" + script + "}").toUtf8());
    tclsh.write("} message]} { puts \"ERROR: $message\"; exit 1 }\nexit 0\n");
    tclsh.closeWriteChannel();
    tclsh.waitForFinished(20000);
    if (ok)
        *ok = tclsh.exitStatus() == QProcess::NormalExit && tclsh.exitCode() == 0;
    return QString::fromUtf8(tclsh.readAllStandardOutput()) + QString::fromUtf8(tclsh.readAllStandardError());
}

// Stubs that print each call of the named commands as one Tcl list.
inline QString recordingStubs(const QStringList& commands)
{
    QString stubs;
    for (const QString& command : commands) {
        QString name = command;
        stubs += QStringLiteral("proc {%1} args { puts [list {%1} {*}$args]; return {} }\n").arg(name);
    }
    return stubs;
}

} // namespace XilinxExportTest
