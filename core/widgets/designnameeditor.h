#pragma once

#include "tervaloncore_global.h"

#include <QLineEdit>

class QRegularExpressionValidator;

namespace TervalonCore {

// A line edit for design names: it lets only word characters (letters,
// digits, underscores) be typed, one or more and at most as many as take
// IDesignManager::MaximumDesignNameBytes in UTF-8. Dialogs that create or duplicate
// designs use it; uniqueness is judged by the design manager, not here.
class TERVALONCORE_EXPORT DesignNameEditor : public QLineEdit
{
    Q_OBJECT

public:
    // The flag is accepted for the callers' sake and has no effect.
    explicit DesignNameEditor(bool unused = false, QWidget* parent = nullptr);
    // The form of a .ui file makes it this way.
    explicit DesignNameEditor(QWidget* parent);
    ~DesignNameEditor() override;

    bool isValidUnique() const { return m_isValid; }

public slots:
    void validateNameChange(const QString& name);

private:
    bool m_isValid = true;
    QRegularExpressionValidator* m_validator = nullptr;
};

} // namespace TervalonCore
