#pragma once

// What the Quartus benchmarks start from: a scratch session with the
// program's mime types and the shipped session files they name, the
// firmware plug-in and the design structures started; and projects whose
// settings name many VHDL files. Header only: the benchmarks link no test
// library.

#include <FirmwareBase/firmwareplugin.h>

#include <structures/designstructuremanager.h>
#include <testsupport/benchmarksession.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QTemporaryDir>

namespace QuartusBenchmark {

// The program's configuration folder beside the build's programs.
inline QString configFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/config/");
}

// Written over in place: nothing is removed to make room.
inline bool copyFile(const QString& from, const QString& to, bool executable = false)
{
    QFile source(from);
    QFile target(to);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || target.write(source.readAll()) < 0 || !target.flush())
        return false;
    target.close();
    return !executable || QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Points the program at session and puts the shipped session files there
// that shipped names, relative to the session folder (a folder for each of
// its files). False with the reason when it cannot.
inline bool startSession(const QTemporaryDir& session, const QStringList& shipped, QString* error)
{
    QFile types(configFolder() + QStringLiteral("tervalon_mime_types.xml"));
    if (!types.open(QIODevice::ReadOnly) || !TestSupport::startBenchmarkSession(session, types.readAll(), error))
        return false;
    const QString from = configFolder() + QStringLiteral("tervalon_app_data/session/");
    for (const QString& entry : shipped) {
        const QFileInfo shippedEntry(from + entry);
        const QString folder = shippedEntry.isDir() ? entry : QFileInfo(entry).path();
        const QStringList files = shippedEntry.isDir() ? QDir(shippedEntry.filePath()).entryList(QDir::Files)
                                                       : QStringList{shippedEntry.fileName()};
        QDir().mkpath(session.filePath(QStringLiteral("session/") + folder));
        for (const QString& name : files)
            copyFile(from + folder + QLatin1Char('/') + name,
                     session.filePath(QStringLiteral("session/%1/%2").arg(folder, name)));
    }
    return true;
}

// Starts firmware, which must outlive the benchmark's work, and the design
// structures of the session.
inline void startFirmware(FirmwareBase::FirmwarePlugin* firmware)
{
    QString errors;
    firmware->initialize(&errors);
    firmware->initializeDependencies(&errors);
    TervalonCore::DesignStructureManager::instance()->initialize();
}

// The session of a benchmark of imports: the HDL Design structure shipped
// into it, and the firmware plug-in started for as long as it lives.
class FirmwareSession
{
public:
    // False, said on out, when it cannot start.
    bool start(QTextStream& out)
    {
        QString error;
        if (!startSession(m_folder, {QStringLiteral("design_structures/HDL_Design.tds.xml")}, &error)) {
            out << "cannot start: " << error << "\n";
            return false;
        }
        startFirmware(&m_firmware);
        return true;
    }

    QString filePath(const QString& name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
    FirmwareBase::FirmwarePlugin m_firmware;
};

// A project top.qpf in folder whose settings top.qsf hold the assignments
// given, then name count empty VHDL files of src/, entity_0 first.
inline bool writeProject(const QString& folder, int count, const QByteArray& assignments)
{
    QDir().mkpath(folder + QStringLiteral("/src"));
    QByteArray settings = assignments;
    for (int i = 0; i < count; ++i) {
        const QByteArray name = "src/entity_" + QByteArray::number(i) + ".vhd";
        QFile file(folder + QLatin1Char('/') + QString::fromLatin1(name));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        settings += "set_global_assignment -name VHDL_FILE \"" + name + "\"\n";
    }
    QFile qsf(folder + QStringLiteral("/top.qsf"));
    QFile qpf(folder + QStringLiteral("/top.qpf"));
    return qsf.open(QIODevice::WriteOnly) && qsf.write(settings) == settings.size() && qpf.open(QIODevice::WriteOnly);
}

} // namespace QuartusBenchmark
