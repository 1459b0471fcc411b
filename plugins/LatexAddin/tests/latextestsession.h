#pragma once

// The scratch session the LaTeX tests run in: a session folder with the
// shipped "Latex Document" structure, the workbench's mime types and the
// plug-in started in the programs' order (plug-ins first, then the
// structure registry reads the session's structures).

#include "../latexaddin.h"
#include "../latexdesign.h"

#include <builds/buildmanager.h>
#include <manager/designmanager.h>
#include <structures/designstructuremanager.h>

#include <corvexagui/corvexaapplication.h>
#include <mimetypes/mimedatabase.h>
#include <testsupport/testsupport.h>

#include <QSettings>
#include <QtDebug>

namespace LatexTest {

inline QString shippedStructurePath()
{
    return QStringLiteral(TRV_TEST_SOURCE_DIR "/../config/session/design_structures/Latex_Document.tds.xml");
}

inline bool startSession(const TestSupport::TemporaryFolder& session, Latex::LatexAddin* plugin,
                         QString* plugin_errors = nullptr)
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(session.path());
    QSettings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
    session.writeFile(QStringLiteral("session/design_structures/Latex_Document.tds.xml"),
                      TestSupport::readFile(shippedStructurePath()));
    // The built-in steps' property definitions, as a new session gets them.
    const QString shipped = QStringLiteral(TRV_TEST_SOURCE_DIR "/../../../resources/config/tervalon_app_data/session/"
                                           "builds/properties/");
    for (const QString& name : QDir(shipped).entryList({QStringLiteral("*.csv")}, QDir::Files))
        session.writeFile(QStringLiteral("session/builds/properties/") + name,
                          TestSupport::readFile(shipped + name));
    TervalonCore::DesignStructureManager* structures = TervalonCore::DesignStructureManager::instance();
    QString error;
    if (!structures->mimeDatabase()->addMimeTypesFile(
            QStringLiteral(TRV_BINARY_DIR "/bin/config/tervalon_mime_types.xml"), &error)) {
        qWarning() << error;
        return false;
    }
    TervalonCore::BuildManager::instance();
    QString errors;
    if (plugin && (!plugin->initialize(&errors) || !plugin->initializeDependencies(&errors)))
        return false;
    if (plugin_errors)
        *plugin_errors = errors;
    structures->initialize();
    return true;
}

} // namespace LatexTest
