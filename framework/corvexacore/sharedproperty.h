#pragma once

#include "corvexaproperty.h"

namespace Core {

// A named value shared by every observer context of an object, kept as a
// dynamic property of the object (see ObjectManager::setSharedProperty). The
// flags tell editors and exporters what they may do with it.
class CORVEXA_EXPORT SharedProperty : public CorvexaProperty
{
public:
    SharedProperty() = default;
    SharedProperty(const QString& name, const QVariant& value = QVariant(), bool read_only = false,
                   bool removable = true, bool exportable = true);

    bool isReadOnly() const { return m_readOnly; }
    void setIsReadOnly(bool read_only) { m_readOnly = read_only; }
    bool isRemovable() const { return m_removable; }
    void setIsRemovable(bool removable) { m_removable = removable; }
    bool isExportable() const { return m_exportable; }
    void setIsExportable(bool exportable) { m_exportable = exportable; }

    bool operator==(const SharedProperty& other) const;
    bool operator!=(const SharedProperty& other) const { return !(*this == other); }

private:
    bool m_readOnly = false;
    bool m_removable = true;
    bool m_exportable = true;
};

} // namespace Core

Q_DECLARE_METATYPE(Core::SharedProperty)
