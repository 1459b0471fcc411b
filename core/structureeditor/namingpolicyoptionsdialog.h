#pragma once

#include "tervaloncore_global.h"

#include <QDialog>

namespace Ui {
class NamingPolicyOptionsDialog;
}

namespace CoreGui {
class NamingPolicyFilter;
}

namespace TervalonCore {

// Edits the naming policies of a design node: uniqueness, how duplicate and
// invalid names are resolved, and the expression valid names match, as the
// framework's policy strings. Bound to a live filter, it writes every change
// into it. An invalid expression is never taken: neither into the filter nor
// past OK.
class TERVALONCORE_EXPORT NamingPolicyOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit NamingPolicyOptionsDialog(CoreGui::NamingPolicyFilter* filter = nullptr, QWidget* parent = nullptr);
    ~NamingPolicyOptionsDialog() override;

    QString namingUniquenessPolicyString() const;
    QString namingUniquenessResolutionPolicyString() const;
    QString namingValidityResolutionPolicyString() const;
    void setNamingUniquenessPolicyString(const QString& text);
    void setNamingUniquenessResolutionPolicyString(const QString& text);
    void setNamingInvalidResolutionPolicyString(const QString& text);

    QString namingRegExp() const;
    void setNamingRegExp(const QString& expression);
    bool namingRegExpCaseSensitive() const;
    void setNamingRegExpCaseSensitive(bool case_sensitive);

    void enableUniquenessControls();
    void disableUniquenessControls();
    void enableValidityControls();
    void disableValidityControls();

public slots:
    void update(CoreGui::NamingPolicyFilter* naming_policy_filter = nullptr);
    // Stays open, after saying why, while the expression is not valid.
    void accept() override;

signals:
    void detailsChanged();

private slots:
    void on_cmbNamingUniquenessPolicy_currentIndexChanged(int index);
    void on_cmbDuplicateResolutionPolicy_currentIndexChanged(int index);
    void on_cmbInvalidResolutionPolicy_currentIndexChanged(int index);
    void on_txtNamingValidationExpression_editingFinished();
    void on_chkValidationExpressionCaseSensitive_toggled(bool checked);

private:
    // False, after telling the user, when the pattern is no valid expression.
    bool checkExpression(const QString& pattern, bool case_sensitive) const;

    Ui::NamingPolicyOptionsDialog* ui;
    CoreGui::NamingPolicyFilter* m_filter;
};

} // namespace TervalonCore
