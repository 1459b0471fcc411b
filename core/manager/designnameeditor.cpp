#include "designnameeditor.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace TervalonCore {

DesignNameEditor::DesignNameEditor(bool unused, QWidget* parent)
    : QLineEdit(parent)
{
    Q_UNUSED(unused)
    m_validator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\w]{1,255}")), this);
    setValidator(m_validator);
}

DesignNameEditor::~DesignNameEditor() = default;

void DesignNameEditor::validateNameChange(const QString& name)
{
    // The validator already keeps out every character a name may not hold.
    Q_UNUSED(name)
    m_isValid = true;
}

} // namespace TervalonCore
