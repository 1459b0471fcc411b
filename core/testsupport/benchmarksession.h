#pragma once

// The scratch session a benchmark of design work runs in. Header only: the
// benchmarks link no test library.

#include <manager/designmanager.h>
#include <interfaces/settingslocation.h>
#include <mimetypes/mimedatabase.h>
#include <structures/designstructuremanager.h>

#include <corvexagui/corvexaapplication.h>

#include <QByteArray>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

namespace TestSupport {

// Points the application at session and turns the automatic saves of
// designs off.
inline void startBenchmarkSession(const QTemporaryDir& session)
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(session.path());
    QSettings settings(TervalonCore::SettingsLocation::localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
    settings.sync();
}

// As above, and loads the mime types given (written into the session first).
// False with the reason when they cannot be loaded.
inline bool startBenchmarkSession(const QTemporaryDir& session, const QByteArray& mime_types, QString* error)
{
    startBenchmarkSession(session);
    const QString types = session.filePath(QStringLiteral("bench_types.xml"));
    QFile file(types);
    if (!file.open(QIODevice::WriteOnly) || file.write(mime_types) != mime_types.size()) {
        *error = QStringLiteral("The benchmark's mime types could not be written to %1.").arg(types);
        return false;
    }
    file.close();
    return TervalonCore::DesignStructureManager::instance()->mimeDatabase()->addMimeTypesFile(types, error);
}

} // namespace TestSupport
