#pragma once

#include "tervaloncore_global.h"

#include <corvexacore/factoryitem.h>
#include <corvexagui/treeitembase.h>

#include <QPointer>

namespace TervalonCore {

class DesignStructure;
struct DesignTargetData;
namespace Interfaces {
class IDesign;
}

// A named destination of a design structure: a path pattern with macros
// under which builds, exporters or folder localization put a design's files.
class TERVALONCORE_EXPORT DesignTarget : public CoreGui::TreeItemBase
{
    Q_OBJECT

public:
    enum TargetType {
        TargetUnspecified = 1,
        TargetFolderLocalizationLookup = 2,
        TargetBuild = 4,
        TargetExport = 8,
        TargetTypesAll = 15
    };
    Q_ENUM(TargetType)
    Q_DECLARE_FLAGS(TargetTypeFlags, TargetType)
    Q_FLAG(TargetTypeFlags)

    explicit DesignTarget(const QString& name = QString(), QObject* parent = nullptr);
    DesignTarget(const DesignTarget& other);
    ~DesignTarget() override;
    DesignTarget& operator=(const DesignTarget& other);
    bool operator==(const DesignTarget& other) const;
    bool operator!=(const DesignTarget& other) const { return !(*this == other); }

    TargetType targetType() const;
    void setTargetType(TargetType type);
    QString targetTypeString() const;
    void setTargetTypeString(const QString& text);
    static QString targetTypeToString(TargetType type);
    static TargetType stringToTargetType(const QString& text);

    int priority() const;
    void setPriority(int priority);
    bool isGenerated() const;
    void setIsGenerated(bool generated);
    QString designNode() const;
    void setDesignNode(const QString& node_name);
    void removeDesignNode();
    QString targetPathSpecification() const;
    void setTargetPathSpecification(const QString& pattern);
    QString readmeDescription() const;
    void setReadmeDescription(const QString& description);

    DesignStructure* parentDesignStructure() const;
    void setParentDesignStructure(DesignStructure* structure);

    // The path pattern with the macros that the structure and the design
    // answer expanded; always starts with a directory separator. Macros left
    // for builds and exporters stay as written.
    QString targetPath(Interfaces::IDesign* design) const;

    static QStringList macroListForType(TargetType type, bool default_target = false);
    static QString macroDescriptionStringForType(TargetType type, bool default_target = false);

    static Core::FactoryItem<QObject, DesignTarget> factory;

    // IExportable
    ExportModeFlags supportedFormats() const override;
    Core::InstanceFactoryInfo instanceFactoryInfo() const override;
    ExportResultFlags exportXml(QDomDocument* doc, QDomElement* object_node) const override;
    ExportResultFlags importXml(QDomDocument* doc, QDomElement* object_node,
                                QList<QPointer<QObject>>& import_list) override;

private:
    void markModified();
    // Gives the field its new value and marks this modified when it changed.
    template<typename T>
    void setField(T& field, const T& value);

    DesignTargetData* d;
};

} // namespace TervalonCore

Q_DECLARE_OPERATORS_FOR_FLAGS(TervalonCore::DesignTarget::TargetTypeFlags)
