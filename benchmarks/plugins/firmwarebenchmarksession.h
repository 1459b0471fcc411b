#pragma once

// The scratch session of a benchmark that imports vendor projects: the
// firmware design structure and the program's mime types, the firmware
// plug-in started and the structures read. Header only; the benchmark
// defines TRV_SOURCE_DIR and TRV_BUILD_DIR.

#include <FirmwareBase/firmwareplugin.h>

#include <structures/designstructuremanager.h>
#include <testsupport/benchmarksession.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace TestSupport {

// False with the reason when the session cannot be set up; firmware must
// outlive the benchmark's work.
inline bool startFirmwareBenchmarkSession(const QTemporaryDir& session, FirmwareBase::FirmwarePlugin* firmware,
                                          QString* error)
{
    QFile structure(QStringLiteral(TRV_SOURCE_DIR "/plugins/FirmwareBase/config/session/design_structures/"
                                   "HDL_Design.tds.xml"));
    QDir().mkpath(session.filePath(QStringLiteral("session/design_structures")));
    structure.copy(session.filePath(QStringLiteral("session/design_structures/HDL_Design.tds.xml")));
    QFile types(QStringLiteral(TRV_BUILD_DIR "/bin/config/tervalon_mime_types.xml"));
    if (!types.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("The program's mime types could not be read from %1.").arg(types.fileName());
        return false;
    }
    if (!startBenchmarkSession(session, types.readAll(), error) || !firmware->initialize(error))
        return false;
    TervalonCore::DesignStructureManager::instance()->initialize();
    return true;
}

} // namespace TestSupport
