#pragma once

#include "tervaloncore_global.h"

#include <corvexacore/activitypolicyfilter.h>
#include <corvexacore/observer.h>

#include <QDialog>

namespace Ui {
class ActivityPolicyOptionsDialog;
}

namespace TervalonCore {

// Edits the three activity policies of a design node as the framework's
// policy strings; bound to a live filter, it writes every change into it.
class TERVALONCORE_EXPORT ActivityPolicyOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ActivityPolicyOptionsDialog(Core::ActivityPolicyFilter* filter = nullptr, QWidget* parent = nullptr);
    ~ActivityPolicyOptionsDialog() override;

    QString activityPolicyString() const;
    QString minimumActivityPolicyString() const;
    QString newSubjectActivityPolicyString() const;
    Core::ActivityPolicyFilter::ActivityPolicy activityPolicy() const;
    Core::ActivityPolicyFilter::MinimumActivityPolicy minimumActivityPolicy() const;
    Core::ActivityPolicyFilter::NewSubjectActivityPolicy newSubjectActivityPolicy() const;

    void setActivityPolicyString(const QString& text);
    void setMinimumActivityPolicyString(const QString& text);
    void setNewSubjectActivityPolicyString(const QString& text);
    void setActivityPolicy(Core::ActivityPolicyFilter::ActivityPolicy policy);
    void setMinimumActivityPolicy(Core::ActivityPolicyFilter::MinimumActivityPolicy policy);
    void setNewSubjectActivityPolicy(Core::ActivityPolicyFilter::NewSubjectActivityPolicy policy);

public slots:
    // Shows the filter's policies (the attached filter's without argument).
    void update(Core::ActivityPolicyFilter* activity_policy_filter = nullptr);

signals:
    void detailsChanged();

private slots:
    void on_cmbActivityPolicy_currentIndexChanged(int index);
    void on_cmbMinimumActivityPolicy_currentIndexChanged(int index);
    void on_cmbNewSubjectActivityPolicy_currentIndexChanged(int index);

private:
    Ui::ActivityPolicyOptionsDialog* ui;
    Core::ActivityPolicyFilter* m_filter;
};

} // namespace TervalonCore
