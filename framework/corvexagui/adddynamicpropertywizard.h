#pragma once

#include "corvexa_global.h"

#include <QMetaType>
#include <QPointer>
#include <QVariant>
#include <QWizard>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace CoreGui {

// Asks for a new dynamic property: its name, one of four value types (Bool,
// Int, Double, String), its default value and whether it is read-only,
// removable and exportable. The page completes only with a name and a
// default that converts to the chosen type.
class CORVEXA_EXPORT AddDynamicPropertyWizard : public QWizard
{
    Q_OBJECT

public:
    explicit AddDynamicPropertyWizard(int creation_hint = 0, QWidget* parent = nullptr);

    int creationHint() const { return m_creationHint; }
    void setNewPropertyType(int type) { m_newPropertyType = type; }
    int newPropertyType() const { return m_newPropertyType; }
    // The object the property is for; its existing names are refused.
    void setObject(QObject* obj);
    QObject* object() const { return m_object; }
    // Names the wizard refuses besides the object's own dynamic properties.
    void setReservedNames(const QStringList& names) { m_reserved = names; }

    QString newPropertyName() const;
    // The answers for a name; an empty name means the new property's.
    QMetaType::Type propertyType(const QString& name = QString()) const;
    QVariant propertyDefaultValue(const QString& name = QString()) const;
    bool propertyReadOnly(const QString& name = QString()) const;
    bool propertyRemovable(const QString& name = QString()) const;
    bool propertyIsExportable(const QString& name = QString()) const;

    // The default text converted to a type; invalid when it does not convert.
    static QVariant convertedValue(const QString& text, QMetaType::Type type);

private:
    bool isNew(const QString& name) const;
    void updateState();

    friend class AddDynamicPropertyPage;
    int m_creationHint = 0;
    int m_newPropertyType = 0;
    QPointer<QObject> m_object;
    QStringList m_reserved;
    QLineEdit* m_name = nullptr;
    QComboBox* m_type = nullptr;
    QLineEdit* m_default = nullptr;
    QCheckBox* m_readOnly = nullptr;
    QCheckBox* m_removable = nullptr;
    QCheckBox* m_exportable = nullptr;
    QLabel* m_message = nullptr;
};

} // namespace CoreGui
