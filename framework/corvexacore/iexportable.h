#pragma once

#include "instancefactoryinfo.h"
#include "iobjectbase.h"

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QPointer>

namespace Core {
namespace Interfaces {

class ITask;

// An object that writes itself to XML and reads itself back. It carries the
// export settings its exportXml()/importXml() consult (version, application
// version, the task that collects messages) and can duplicate itself through
// its factory record.
class CORVEXA_EXPORT IExportable : virtual public IObjectBase
{
public:
    enum ExportMode { NoExport = 0x00, Binary = 0x01, XML = 0x02 };
    using ExportModeFlags = int;

    // 0 complete, 1 incomplete; any of the bits 0x1e means failure.
    enum ExportResult {
        Complete = 0x00,
        Incomplete = 0x01,
        Failed = 0x02,
        FailedUnsupportedFormat = 0x04,
        VersionTooOld = 0x08,
        VersionTooNew = 0x10
    };
    using Result = ExportResult;
    using ExportResultFlags = int;
    static constexpr int FailedMask = 0x1e;

    enum ExportVersion {
        VersionUnknown = 0,
        Version_1_0 = 1,
        Version_1_1,
        Version_1_2,
        Version_1_3,
        Version_1_4,
        CurrentExportVersion = Version_1_4
    };

    static bool isFailure(ExportResultFlags result) { return (result & FailedMask) != 0; }

    virtual ~IExportable() = default;

    virtual ExportModeFlags supportedFormats() const { return NoExport; }
    virtual InstanceFactoryInfo instanceFactoryInfo() const { return InstanceFactoryInfo(); }

    virtual ExportResultFlags exportXml(QDomDocument* doc, QDomElement* object_node) const;
    virtual ExportResultFlags importXml(QDomDocument* doc, QDomElement* object_node,
                                        QList<QPointer<QObject>>& import_list);

    virtual void setExportVersion(ExportVersion version) { m_exportVersion = version; }
    ExportVersion exportVersion() const { return m_exportVersion; }
    virtual void setApplicationExportVersion(quint32 version) { m_applicationExportVersion = version; }
    quint32 applicationExportVersion() const { return m_applicationExportVersion; }
    virtual void setExportTask(ITask* task) { m_exportTask = task; }
    virtual void clearExportTask() { m_exportTask = nullptr; }
    ITask* exportTask() const { return m_exportTask; }

    // Objects that are not exportable are left out by their containers' exports.
    virtual void setIsExportable(bool is_exportable) { m_isExportable = is_exportable; }
    bool isExportable() const { return m_isExportable; }

    // Complete when the version can be written (or read), otherwise the
    // VersionTooOld/VersionTooNew bit. The task is where a refusal would be
    // reported; it may be null.
    static ExportResultFlags validateCorvexaExportVersion(ExportVersion version, ITask* task = nullptr);
    static ExportResultFlags validateCorvexaImportVersion(ExportVersion version, ITask* task = nullptr);

    // A new object of the same class, made through the object pool from
    // instanceFactoryInfo() and filled by importing this object's export.
    // The named dynamic properties are copied as well. Null on failure, with
    // the reason in error_msg; the caller owns the result.
    QObject* duplicate(QString* error_msg = nullptr,
                       const QList<QByteArray>& properties_to_copy = QList<QByteArray>(),
                       ExportResultFlags* result_flags = nullptr) const;

private:
    ExportVersion m_exportVersion = CurrentExportVersion;
    quint32 m_applicationExportVersion = 0;
    ITask* m_exportTask = nullptr;
    bool m_isExportable = true;
};

} // namespace Interfaces
} // namespace Core

Q_DECLARE_INTERFACE(Core::Interfaces::IExportable, "com.Corvexa.Core.IExportable/1.0")
