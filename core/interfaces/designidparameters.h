#pragma once

#include <QString>

namespace TervalonCore {

// Describes a design without opening it: enough for parsers, build templates,
// design tabs and repository items to decide what applies to it, and for the
// creation of a new design. A plain value; nothing is validated here.
class DesignIdParameters
{
public:
    DesignIdParameters(const QString& design_type_name = QString(),
                       const QString& design_structure_id = QString(),
                       const QString& design_structure_origin_id = QString())
        : designTypeName(design_type_name)
        , designStructureID(design_structure_id)
        , designStructureOriginID(design_structure_origin_id)
    {
    }
    DesignIdParameters(const DesignIdParameters& other) = default;
    DesignIdParameters& operator=(const DesignIdParameters& other) = default;
    ~DesignIdParameters() = default;

    QString designTypeName;
    QString designStructureID;
    QString designStructureOriginID;
    QString designFilePath;
    QString workingFolderPath;
    QString vendor;
    QString library;
    QString name;
    QString version;
    // Filled only when a design file is inspected.
    QString description;
    QString maintainer;
    QString project;
    QString developmentStage;
};

} // namespace TervalonCore
