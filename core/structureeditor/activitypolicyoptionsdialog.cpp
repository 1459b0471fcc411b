/*
 * Offers the three activity policies in combo boxes and carries choices both ways between them and
 * an optional filter. Strings are the common form: the enum getters and setters convert and then
 * go through the string versions. A choice made in a combo box reaches its slot, which writes it
 * into the attached filter and then emits detailsChanged(). In the other direction, update()
 * selects a filter's values in the boxes. With no filter attached, the boxes alone hold the
 * choices.
 */
#include "activitypolicyoptionsdialog.h"

#include "policycombos.h"
#include "ui_activitypolicyoptionsdialog.h"

#include <QSignalBlocker>

namespace TervalonCore {

using Core::ActivityPolicyFilter;
using namespace PolicyCombos;

// Keeps the filter as a plain pointer and does not own it, so the filter has to outlive the
// dialog's use of it. Its values are not read here: the boxes show their first entries until
// update() or a setter selects others.
ActivityPolicyOptionsDialog::ActivityPolicyOptionsDialog(ActivityPolicyFilter* filter, QWidget* parent)
    : QDialog(parent), ui(new Ui::ActivityPolicyOptionsDialog), m_filter(filter)
{
    // Also connects the on_<object>_<signal> slots by name, so they are live from here on, and
    // renaming a combo box in the form would cut its slot off.
    ui->setupUi(this);
    // Filling selects the first entries without touching an attached filter.
    const QSignalBlocker block_activity(ui->cmbActivityPolicy);
    const QSignalBlocker block_minimum(ui->cmbMinimumActivityPolicy);
    const QSignalBlocker block_new(ui->cmbNewSubjectActivityPolicy);
    // The first item added to an empty combo box moves its index from -1 to 0. Unblocked, that
    // would run the slot and turn an attached filter's UniqueActivity into MultipleActivity.
    ui->cmbActivityPolicy->addItem(ActivityPolicyFilter::activityPolicyToString(ActivityPolicyFilter::MultipleActivity));
    ui->cmbActivityPolicy->addItem(ActivityPolicyFilter::activityPolicyToString(ActivityPolicyFilter::UniqueActivity));
    ui->cmbMinimumActivityPolicy->addItem(
        ActivityPolicyFilter::minimumActivityPolicyToString(ActivityPolicyFilter::AllowNoneActive));
    ui->cmbMinimumActivityPolicy->addItem(
        ActivityPolicyFilter::minimumActivityPolicyToString(ActivityPolicyFilter::ProhibitNoneActive));
    ui->cmbNewSubjectActivityPolicy->addItem(
        ActivityPolicyFilter::newSubjectActivityPolicyToString(ActivityPolicyFilter::SetNewActive));
    ui->cmbNewSubjectActivityPolicy->addItem(
        ActivityPolicyFilter::newSubjectActivityPolicyToString(ActivityPolicyFilter::SetNewInactive));
}

ActivityPolicyOptionsDialog::~ActivityPolicyOptionsDialog()
{
    delete ui;
}

QString ActivityPolicyOptionsDialog::activityPolicyString() const
{
    return policyString(ui->cmbActivityPolicy);
}

QString ActivityPolicyOptionsDialog::minimumActivityPolicyString() const
{
    return policyString(ui->cmbMinimumActivityPolicy);
}

QString ActivityPolicyOptionsDialog::newSubjectActivityPolicyString() const
{
    return policyString(ui->cmbNewSubjectActivityPolicy);
}

ActivityPolicyFilter::ActivityPolicy ActivityPolicyOptionsDialog::activityPolicy() const
{
    return ActivityPolicyFilter::stringToActivityPolicy(activityPolicyString());
}

ActivityPolicyFilter::MinimumActivityPolicy ActivityPolicyOptionsDialog::minimumActivityPolicy() const
{
    return ActivityPolicyFilter::stringToMinimumActivityPolicy(minimumActivityPolicyString());
}

ActivityPolicyFilter::NewSubjectActivityPolicy ActivityPolicyOptionsDialog::newSubjectActivityPolicy() const
{
    return ActivityPolicyFilter::stringToNewSubjectActivityPolicy(newSubjectActivityPolicyString());
}

void ActivityPolicyOptionsDialog::setActivityPolicyString(const QString& text)
{
    selectByString(ui->cmbActivityPolicy, text);
}

void ActivityPolicyOptionsDialog::setMinimumActivityPolicyString(const QString& text)
{
    selectByString(ui->cmbMinimumActivityPolicy, text);
}

void ActivityPolicyOptionsDialog::setNewSubjectActivityPolicyString(const QString& text)
{
    selectByString(ui->cmbNewSubjectActivityPolicy, text);
}

void ActivityPolicyOptionsDialog::setActivityPolicy(ActivityPolicyFilter::ActivityPolicy policy)
{
    setActivityPolicyString(ActivityPolicyFilter::activityPolicyToString(policy));
}

void ActivityPolicyOptionsDialog::setMinimumActivityPolicy(ActivityPolicyFilter::MinimumActivityPolicy policy)
{
    setMinimumActivityPolicyString(ActivityPolicyFilter::minimumActivityPolicyToString(policy));
}

void ActivityPolicyOptionsDialog::setNewSubjectActivityPolicy(ActivityPolicyFilter::NewSubjectActivityPolicy policy)
{
    setNewSubjectActivityPolicyString(ActivityPolicyFilter::newSubjectActivityPolicyToString(policy));
}

void ActivityPolicyOptionsDialog::update(ActivityPolicyFilter* activity_policy_filter)
{
    // The argument takes precedence over the attached filter; with neither, the boxes stay as they
    // are.
    ActivityPolicyFilter* filter = activity_policy_filter ? activity_policy_filter : m_filter;
    if (!filter)
        return;
    // Where a selection runs a slot, the slot compares with m_filter, not with the argument.
    // Showing the attached filter therefore writes nothing back.
    setActivityPolicy(filter->activityPolicy());
    setMinimumActivityPolicy(filter->minimumActivityPolicy());
    setNewSubjectActivityPolicy(filter->newSubjectActivityPolicy());
}

void ActivityPolicyOptionsDialog::on_cmbActivityPolicy_currentIndexChanged(int)
{
    const QString text = activityPolicyString();
    if (m_filter) {
        // Stops the echo from update(): if the filter holds UniqueActivity and that entry gets
        // selected, the texts match and nothing is sent. If the user then picks MultipleActivity,
        // they differ and the filter is changed.
        if (ActivityPolicyFilter::activityPolicyToString(m_filter->activityPolicy()) == text)
            return;
        m_filter->setActivityPolicy(ActivityPolicyFilter::stringToActivityPolicy(text));
    }
    // Comes after the write, so receivers that read the filter already find the new policy.
    // Without a filter, every index change gets here.
    emit detailsChanged();
}

void ActivityPolicyOptionsDialog::on_cmbMinimumActivityPolicy_currentIndexChanged(int)
{
    const QString text = minimumActivityPolicyString();
    if (m_filter) {
        if (ActivityPolicyFilter::minimumActivityPolicyToString(m_filter->minimumActivityPolicy()) == text)
            return;
        // Reached only when the text differs from the filter's present policy, so an unchanged
        // value is not set again.
        m_filter->setMinimumActivityPolicy(ActivityPolicyFilter::stringToMinimumActivityPolicy(text));
    }
    emit detailsChanged();
}

void ActivityPolicyOptionsDialog::on_cmbNewSubjectActivityPolicy_currentIndexChanged(int)
{
    const QString text = newSubjectActivityPolicyString();
    // With no filter there is nothing to compare, and the change is just announced.
    if (m_filter) {
        if (ActivityPolicyFilter::newSubjectActivityPolicyToString(m_filter->newSubjectActivityPolicy()) == text)
            return;
        m_filter->setNewSubjectActivityPolicy(ActivityPolicyFilter::stringToNewSubjectActivityPolicy(text));
    }
    emit detailsChanged();
}

} // namespace TervalonCore
