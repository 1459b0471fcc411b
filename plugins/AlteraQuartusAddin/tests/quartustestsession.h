#pragma once

// The scratch session of the Quartus tests: the firmware plug-in and the
// standard design parsers started as the programs start them, the Quartus
// parser in the object pool, and a stand-in Quartus installation whose
// quartus_sh answers as the tool does.

#include <AlteraQuartusAddin/altera_quartus_parser.h>
#include <FirmwareBase/firmwareplugin.h>

#include <builds/buildmanager.h>
#include <manager/designmanager.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <mimetypes/mimedatabase.h>
#include <testsupport/designfixture.h>
#include <testsupport/testsupport.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QtDebug>

namespace QuartusTest {

inline void setLocalSetting(const QString& key, const QVariant& value)
{
    QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    if (value.isValid())
        settings.setValue(key, value);
    else
        settings.remove(key);
}

inline bool startSession(const TestSupport::TemporaryFolder& session, FirmwareBase::FirmwarePlugin* firmware,
                         Plugins::Altera_Quartus_Parser** parser = nullptr)
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(session.path());
    setLocalSetting(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
    session.writeFile(QStringLiteral("session/design_structures/HDL_Design.tds.xml"),
                      TestSupport::readFile(QStringLiteral(
                          TRV_TEST_SOURCE_DIR "/../../FirmwareBase/config/session/design_structures/HDL_Design.tds.xml")));
    // The extension the plug-in ships, as a fresh session folder gets it.
    session.writeFile(QStringLiteral("session/design_structures/Altera_Quartus.tds.xml"),
                      TestSupport::readFile(QStringLiteral(TRV_BINARY_DIR "/bin/config/tervalon_app_data/session/"
                                                           "design_structures/Altera_Quartus.tds.xml")));
    TervalonCore::DesignStructureManager* structures = TervalonCore::DesignStructureManager::instance();
    QString error;
    if (!structures->mimeDatabase()->addMimeTypesFile(
            QStringLiteral(TRV_BINARY_DIR "/bin/config/tervalon_mime_types.xml"), &error)) {
        qWarning() << error;
        return false;
    }
    QString errors;
    if (!firmware->initialize(&errors) || !firmware->initializeDependencies(&errors))
        return false;
    structures->initialize();
    if (!TestSupport::loadDesignParsers())
        return false;
    auto* quartus = new Plugins::Altera_Quartus_Parser;
    Core::CorvexaCoreApplication::objectManager()->registerObject(quartus, Core::CorvexaCategory(QString()));
    if (parser)
        *parser = quartus;
    return true;
}

// What builds need besides: the built-in steps' property definitions as a
// new session gets them, and the build manager with the core's step factories.
inline void prepareBuilds(const TestSupport::TemporaryFolder& session)
{
    const QString shipped = QStringLiteral(TRV_TEST_SOURCE_DIR "/../../../resources/config/tervalon_app_data/session/"
                                           "builds/properties/");
    for (const QString& name : QDir(shipped).entryList({QStringLiteral("*.csv")}, QDir::Files))
        session.writeFile(QStringLiteral("session/builds/properties/") + name, TestSupport::readFile(shipped + name));
    TervalonCore::BuildManager::instance();
}

// A Quartus installation below folder whose bin/quartus_sh is the stand-in;
// answers the installation folder.
inline QString installStandIn(const TestSupport::TemporaryFolder& folder, const QString& name = QStringLiteral("q"))
{
    const QString bin = folder.filePath(name + QStringLiteral("/bin"));
    QDir().mkpath(bin);
    for (const char* file : {"quartus_sh", "quartus_stub.tcl"}) {
        const QString target = bin + QLatin1Char('/') + QLatin1String(file);
        QFile::remove(target);
        QFile::copy(TestSupport::fixturesPath(QLatin1String(file)), target);
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return folder.filePath(name);
}

inline int standInCalls(const QString& install)
{
    return TestSupport::readFile(install + QStringLiteral("/bin/calls.log")).count('\n');
}

} // namespace QuartusTest
