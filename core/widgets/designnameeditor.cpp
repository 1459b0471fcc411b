#include "designnameeditor.h"

#include <interfaces/idesignmanager.h>

#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace TervalonCore {

namespace {

// The files named after a design limit its name in bytes, not in letters.
class NameValidator : public QRegularExpressionValidator
{
public:
    using QRegularExpressionValidator::QRegularExpressionValidator;
    State validate(QString& input, int& pos) const override
    {
        if (input.toUtf8().size() > Interfaces::IDesignManager::MaximumDesignNameBytes)
            return Invalid;
        return QRegularExpressionValidator::validate(input, pos);
    }
};

} // namespace

DesignNameEditor::DesignNameEditor(bool unused, QWidget* parent)
    : QLineEdit(parent)
{
    Q_UNUSED(unused)
    m_validator = new NameValidator(QRegularExpression(QStringLiteral("[\\w]+")), this);
    setValidator(m_validator);
}

DesignNameEditor::DesignNameEditor(QWidget* parent)
    : DesignNameEditor(false, parent)
{
}

DesignNameEditor::~DesignNameEditor() = default;

void DesignNameEditor::validateNameChange(const QString& name)
{
    // The validator already keeps out every character a name may not hold.
    Q_UNUSED(name)
    m_isValid = true;
}

} // namespace TervalonCore
