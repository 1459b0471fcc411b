#pragma once

#include "firmwarebase_global.h"

#include <designs/design.h>

#include <corvexacore/factoryitem.h>
#include <corvexacore/instancefactoryinfo.h>

namespace FirmwareBase {

// The design type "Firmware Design": a design that belongs to a team's
// firmware repository. It carries the repository path it was made with and an
// explicit top-level instance name, takes the repository as a second root for
// relative paths and version control, spares its blackboxes folder when it
// is cleaned, and moves its paths onto the local repository when it was saved
// with another one.
class FIRMWAREBASE_EXPORT FirmwareDesign : public TervalonCore::Design
{
    Q_OBJECT

public:
    explicit FirmwareDesign(const QString& design_name = QString(), const QString& design_structure_id = QString(),
                            QObject* parent = nullptr);
    ~FirmwareDesign() override;

    static Core::FactoryItem<QObject, FirmwareDesign> factory;
    static Core::InstanceFactoryInfo staticInstanceFactoryInfo();
    static QString repositoryPathProperty() { return QStringLiteral("Firmware Repository Path"); }
    static QString propertyCategory() { return QStringLiteral("Firmware Environment"); }

    QString designTypeName() const override;
    QIcon designTypeIcon() const override;
    Core::InstanceFactoryInfo instanceFactoryInfo() const override;
    QStringList fileExtensionsForTopLevelTypes() const override;

    QList<TervalonCore::VersionControlledPath> versionControlledPaths() const override;
    QString cleanExclusions() const override;
    QString identifyRelativeToPath(QString* path) const override;

    // Both readers run the core's import, then compare the repository path
    // the file was saved with against the local one.
    ExportResultFlags importXml(QDomDocument* doc, QDomElement* object_node,
                                QList<QPointer<QObject>>& import_list) override;
    ExportResultFlags importXml(TervalonCore::DesignFileReader* reader,
                                QList<QPointer<QObject>>& import_list) override;

    // The distinct libraries (categories) and architectures of the design's
    // active, not generated firmware sources, sorted.
    QStringList firmwareLibraries() const;
    QStringList findAvailableArchitectures() const;
    bool isAllFilesPresentForArchitecture(const QString& architecture) const;

    // The repository root the design's paths were last read or switched
    // with; empty before a design file was read.
    QString savedRepositoryPath() const;
    // The id of the design's last repository notice in its info bar.
    QString repositoryNoticeId() const;

private slots:
    // Moves every path under the saved repository onto the local one.
    void lateUpdateRepositoryPaths();

private:
    ExportResultFlags checkRepositoryPath(ExportResultFlags result);
    QList<TervalonCore::DesignFile*> firmwareSources() const;

    struct Data;
    Data* d;
};

} // namespace FirmwareBase
