#pragma once

#include "tervaloncore_global.h"

#include <corvexacore/factoryitem.h>
#include <corvexacore/sharedproperty.h>
#include <corvexagui/treeitembase.h>

#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>

namespace Core {
class XmlMarkupWriter;
}

namespace TervalonCore {

namespace Interfaces {
class IDesign;
}

struct DesignPropertyData;

// A named, typed value on a design (author, dates, a vendor plug-in's device,
// anything a user or script adds). The value and its read-only and removable
// flags live in one shared-property record; the property keeps its category
// itself while no observer holds one for it.
class TERVALONCORE_EXPORT DesignProperty : public CoreGui::TreeItemBase
{
    Q_OBJECT

public:
    explicit DesignProperty(const QString& name = QString(), const QVariant& value = QVariant(),
                            QObject* parent = nullptr);
    DesignProperty(const DesignProperty& other);
    ~DesignProperty() override;
    DesignProperty& operator=(const DesignProperty& other);
    bool operator==(const DesignProperty& other) const;
    bool operator!=(const DesignProperty& other) const { return !(*this == other); }

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    Interfaces::IDesign* design() const;
    void setDesign(Interfaces::IDesign* design);

    // Callers may set the read-only and removable flags in place.
    Core::SharedProperty& propertyData();
    const Core::SharedProperty& propertyData() const;
    QVariant value() const;
    bool isValid() const;
    void setValue(const QVariant& value);

    QString vendor() const;
    void setVendor(const QString& vendor);
    QString vendorVersion() const;
    void setVendorVersion(const QString& version);

    // The category a design applies when it takes the property in.
    void setTempCategory(const QString& category);
    QString tempCategory() const;
    bool hasTempCategory() const;
    void clearTempCategory();

    bool setCategory(const Core::CorvexaCategory& category, CoreGui::TreeNode* tree_node) override;
    bool setCategory(const Core::CorvexaCategory& category, int observer_id = -1) override;
    bool setCategoryString(const QString& category,
                           const QString& separator = QStringLiteral("::")) override;
    Core::CorvexaCategory getCategory(CoreGui::TreeNode* tree_node) const override;
    Core::CorvexaCategory getCategory(int observer_id = -1) const override;
    QString getCategoryString(const QString& separator = QStringLiteral("::"),
                              int observer_id = -1) const override;

    // The properties in the order they were made, those gone left out. A
    // reader makes the properties of its input in the input's order; a map
    // keyed by the objects holds them in the order of their addresses, which
    // changes from one run of the program to the next.
    static QList<QPointer<DesignProperty>> inCreationOrder(const QList<QPointer<DesignProperty>>& properties);
    // The entries of a reader's map (property to its category or step) the
    // same way, taken before a property of it is added or deleted: a deleted
    // one leaves its key null and the map out of order.
    using ReadEntry = QPair<QPointer<DesignProperty>, QString>;
    static QList<ReadEntry> inCreationOrder(const QMap<QPointer<DesignProperty>, QString>& properties);

    static Core::FactoryItem<QObject, DesignProperty> factory;

    // IExportable
    ExportModeFlags supportedFormats() const override { return XML; }
    Core::InstanceFactoryInfo instanceFactoryInfo() const override;
    ExportResultFlags exportXml(QDomDocument* doc, QDomElement* object_node) const override;
    // The content exportXml() gives a new "tervalon:extensions" element,
    // written as text as the document would write it.
    void writeExtensionsContent(Core::XmlMarkupWriter* writer) const;
    ExportResultFlags importXml(QDomDocument* doc, QDomElement* object_node,
                                QList<QPointer<QObject>>& import_list) override;

private:
    void copyFrom(const DesignProperty& other, const QString& log_suffix);
    void markModified();

    DesignPropertyData* d;
};

} // namespace TervalonCore
