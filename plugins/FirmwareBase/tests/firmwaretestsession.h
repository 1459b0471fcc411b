#pragma once

// The scratch session the firmware tests run in: a session folder with the
// shipped "HDL Design" structure, the workbench's mime types and the
// firmware plug-in initialised as the programs initialise it.

#include <FirmwareBase/firmwaredesignmanager.h>
#include <FirmwareBase/firmwareplugin.h>

#include <manager/designmanager.h>
#include <structures/designstructuremanager.h>

#include <corvexagui/corvexaapplication.h>
#include <mimetypes/mimedatabase.h>
#include <testsupport/testsupport.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QtDebug>

namespace FirmwareTest {

inline QString shippedStructurePath()
{
    return QStringLiteral(TRV_TEST_SOURCE_DIR "/../config/session/design_structures/HDL_Design.tds.xml");
}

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

inline void setRepository(const QString& path)
{
    setLocalSetting(QStringLiteral("FirmwareDesigns/Environment/firmware_repository_path"), path);
}

// Points the application at session, with the shipped structure in its
// structure folder (unless left out), and loads the workbench's mime types.
// The plug-in and the structure registry start in the programs' order.
inline bool startSession(const TestSupport::TemporaryFolder& session, FirmwareBase::FirmwarePlugin* plugin,
                         QString* plugin_errors = nullptr, bool with_structure = true)
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(session.path());
    setLocalSetting(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
    if (with_structure)
        session.writeFile(QStringLiteral("session/design_structures/HDL_Design.tds.xml"),
                          TestSupport::readFile(shippedStructurePath()));
    TervalonCore::DesignStructureManager* structures = TervalonCore::DesignStructureManager::instance();
    QString error;
    if (!structures->mimeDatabase()->addMimeTypesFile(
            QStringLiteral(TRV_BINARY_DIR "/bin/config/tervalon_mime_types.xml"), &error)) {
        qWarning() << error;
        return false;
    }
    QString errors;
    if (plugin && (!plugin->initialize(&errors) || !plugin->initializeDependencies(&errors)))
        return false;
    if (plugin_errors)
        *plugin_errors = errors;
    structures->initialize();
    return true;
}

} // namespace FirmwareTest
