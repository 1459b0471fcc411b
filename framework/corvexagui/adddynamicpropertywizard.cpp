#include "adddynamicpropertywizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QWizardPage>

namespace CoreGui {

// The wizard's one page; complete when the wizard says its answers hold.
class AddDynamicPropertyPage : public QWizardPage
{
public:
    explicit AddDynamicPropertyPage(AddDynamicPropertyWizard* wizard)
        : m_wizard(wizard)
    {
    }
    bool isComplete() const override
    {
        const QString name = m_wizard->newPropertyName();
        return m_wizard->isNew(name)
               && AddDynamicPropertyWizard::convertedValue(m_wizard->m_default->text(), m_wizard->propertyType())
                      .isValid();
    }
    void changed() { emit completeChanged(); }

private:
    AddDynamicPropertyWizard* m_wizard;
};

AddDynamicPropertyWizard::AddDynamicPropertyWizard(int creation_hint, QWidget* parent)
    : QWizard(parent)
    , m_creationHint(creation_hint)
{
    setWindowTitle(tr("Add Property"));
    setObjectName(QStringLiteral("AddDynamicPropertyWizard"));
    auto* page = new AddDynamicPropertyPage(this);
    page->setTitle(tr("New Property"));
    page->setSubTitle(tr("Name the property, choose its type and give it a default value."));
    auto* form = new QFormLayout(page);
    m_name = new QLineEdit(page);
    m_name->setObjectName(QStringLiteral("txtPropertyName"));
    m_type = new QComboBox(page);
    m_type->setObjectName(QStringLiteral("cmbPropertyType"));
    m_type->addItem(QStringLiteral("Bool"), int(QMetaType::Bool));
    m_type->addItem(QStringLiteral("Int"), int(QMetaType::Int));
    m_type->addItem(QStringLiteral("Double"), int(QMetaType::Double));
    m_type->addItem(QStringLiteral("String"), int(QMetaType::QString));
    m_type->setCurrentIndex(3);
    m_default = new QLineEdit(page);
    m_default->setObjectName(QStringLiteral("txtDefaultValue"));
    m_readOnly = new QCheckBox(tr("Read Only"), page);
    m_readOnly->setObjectName(QStringLiteral("chkReadOnly"));
    m_removable = new QCheckBox(tr("Removable"), page);
    m_removable->setObjectName(QStringLiteral("chkRemovable"));
    m_removable->setChecked(true);
    m_exportable = new QCheckBox(tr("Exportable"), page);
    m_exportable->setObjectName(QStringLiteral("chkExportable"));
    m_exportable->setChecked(true);
    m_message = new QLabel(page);
    m_message->setObjectName(QStringLiteral("lblMessage"));
    form->addRow(tr("Name:"), m_name);
    form->addRow(tr("Type:"), m_type);
    form->addRow(tr("Default Value:"), m_default);
    form->addRow(m_readOnly);
    form->addRow(m_removable);
    form->addRow(m_exportable);
    form->addRow(m_message);
    addPage(page);
    connect(m_name, &QLineEdit::textChanged, this, &AddDynamicPropertyWizard::updateState);
    connect(m_default, &QLineEdit::textChanged, this, &AddDynamicPropertyWizard::updateState);
    connect(m_type, &QComboBox::currentIndexChanged, this, &AddDynamicPropertyWizard::updateState);
    updateState();
}

void AddDynamicPropertyWizard::setObject(QObject* obj)
{
    m_object = obj;
    updateState();
}

bool AddDynamicPropertyWizard::isNew(const QString& name) const
{
    if (name.isEmpty() || m_reserved.contains(name))
        return false;
    return !m_object || !m_object->dynamicPropertyNames().contains(name.toUtf8());
}

void AddDynamicPropertyWizard::updateState()
{
    const QString name = newPropertyName();
    QString message;
    if (name.isEmpty())
        message = tr("Enter a name for the property.");
    else if (!isNew(name))
        message = tr("A property named \"%1\" exists already.").arg(name);
    else if (!convertedValue(m_default->text(), propertyType()).isValid())
        message = tr("The default value is not a valid %1.").arg(m_type->currentText());
    m_message->setText(message);
    if (auto* page = static_cast<AddDynamicPropertyPage*>(this->page(pageIds().value(0))))
        page->changed();
}

QString AddDynamicPropertyWizard::newPropertyName() const
{
    return m_name->text().trimmed();
}

QMetaType::Type AddDynamicPropertyWizard::propertyType(const QString& name) const
{
    Q_UNUSED(name)
    return QMetaType::Type(m_type->currentData().toInt());
}

QVariant AddDynamicPropertyWizard::propertyDefaultValue(const QString& name) const
{
    Q_UNUSED(name)
    return convertedValue(m_default->text(), propertyType());
}

bool AddDynamicPropertyWizard::propertyReadOnly(const QString& name) const
{
    Q_UNUSED(name)
    return m_readOnly->isChecked();
}

bool AddDynamicPropertyWizard::propertyRemovable(const QString& name) const
{
    Q_UNUSED(name)
    return m_removable->isChecked();
}

bool AddDynamicPropertyWizard::propertyIsExportable(const QString& name) const
{
    Q_UNUSED(name)
    return m_exportable->isChecked();
}

QVariant AddDynamicPropertyWizard::convertedValue(const QString& text, QMetaType::Type type)
{
    const QString trimmed = text.trimmed();
    bool ok = true;
    switch (type) {
    case QMetaType::Bool: {
        const QString lower = trimmed.toLower();
        if (lower.isEmpty() || lower == QLatin1String("false") || lower == QLatin1String("0"))
            return false;
        if (lower == QLatin1String("true") || lower == QLatin1String("1"))
            return true;
        return QVariant();
    }
    case QMetaType::Int: {
        const int value = trimmed.isEmpty() ? 0 : trimmed.toInt(&ok);
        return ok ? QVariant(value) : QVariant();
    }
    case QMetaType::Double: {
        const double value = trimmed.isEmpty() ? 0.0 : trimmed.toDouble(&ok);
        return ok ? QVariant(value) : QVariant();
    }
    case QMetaType::QString:
        return text;
    default:
        return QVariant();
    }
}

} // namespace CoreGui
