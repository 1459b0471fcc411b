#include "iexportable.h"

#include "corvexacoreapplication.h"
#include "objectmanager.h"
#include <corvexacore/errormessage.h>

namespace Core {
namespace Interfaces {

IExportable::ExportResultFlags IExportable::exportXml(QDomDocument*, QDomElement*) const
{
    return FailedUnsupportedFormat;
}

IExportable::ExportResultFlags IExportable::importXml(QDomDocument*, QDomElement*,
                                                      QList<QPointer<QObject>>&)
{
    return FailedUnsupportedFormat;
}

IExportable::ExportResultFlags IExportable::validateCorvexaExportVersion(ExportVersion version,
                                                                         ITask*)
{
    if (version < Version_1_0)
        return VersionTooOld;
    if (version > CurrentExportVersion)
        return VersionTooNew;
    return Complete;
}

IExportable::ExportResultFlags IExportable::validateCorvexaImportVersion(ExportVersion version,
                                                                         ITask* task)
{
    return validateCorvexaExportVersion(version, task);
}

using Core::setError;

QObject* IExportable::duplicate(QString* error_msg, const QList<QByteArray>& properties_to_copy,
                                ExportResultFlags* result_flags) const
{
    if (result_flags)
        *result_flags = Failed;
    if (!(supportedFormats() & XML)) {
        setError(error_msg, QStringLiteral("The object does not support XML export."));
        return nullptr;
    }
    const InstanceFactoryInfo info = instanceFactoryInfo();
    QObject* copy = CorvexaCoreApplication::objectManager()->createInstance(info);
    if (!copy) {
        setError(error_msg, QStringLiteral("Failed to create an instance of tag \"%1\" in factory \"%2\".")
                                .arg(info.factoryTag(), info.factoryName()));
        return nullptr;
    }
    auto* exportable = reinterpret_cast<IExportable*>(copy->qt_metacast("com.Corvexa.Core.IExportable/1.0"));
    if (!exportable) {
        delete copy;
        setError(error_msg, QStringLiteral("The new instance is not exportable."));
        return nullptr;
    }

    QDomDocument doc(QStringLiteral("duplicate"));
    QDomElement root = doc.createElement(QStringLiteral("object_node"));
    doc.appendChild(root);
    ExportResultFlags result = exportXml(&doc, &root);
    if (!isFailure(result)) {
        exportable->setExportVersion(exportVersion());
        exportable->setApplicationExportVersion(applicationExportVersion());
        QList<QPointer<QObject>> import_list;
        result |= exportable->importXml(&doc, &root, import_list);
    }
    if (result_flags)
        *result_flags = result;
    if (isFailure(result)) {
        delete copy;
        setError(error_msg, QStringLiteral("Failed to duplicate the object through its XML export."));
        return nullptr;
    }
    if (const QObject* source = objectBase()) {
        for (const QByteArray& name : properties_to_copy)
            copy->setProperty(name.constData(), source->property(name.constData()));
    }
    return copy;
}

} // namespace Interfaces
} // namespace Core
