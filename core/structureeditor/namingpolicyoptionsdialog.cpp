/*
 * Edits the uniqueness, resolution and validation settings of a naming policy in one of two modes.
 * With a filter attached at construction, each accepted change is written straight into that
 * filter or its validator; without one, the controls hold the values and the caller reads them
 * through the getters. Both modes announce changes with detailsChanged(). The constructor fills
 * the combo boxes but does not read the filter, so update() or the setters must be called to show
 * actual values. Slots compare against the filter first, which keeps loading from being reported
 * as editing.
 */
#include "namingpolicyoptionsdialog.h"

#include "policycombos.h"
#include "ui_namingpolicyoptionsdialog.h"

#include <corvexacore/questions.h>
#include <corvexacore/observer.h>
#include <corvexagui/namingpolicyfilter.h>

#include <QRegularExpressionValidator>
#include <QSignalBlocker>

namespace TervalonCore {

using CoreGui::NamingPolicyFilter;
using namespace PolicyCombos;

namespace {

// Null when there is no filter, no validator, or a validator of another type. Callers take null to
// mean that there is no expression to edit.
QRegularExpressionValidator* expressionValidator(NamingPolicyFilter* filter)
{
    return filter ? qobject_cast<QRegularExpressionValidator*>(filter->getValidator()) : nullptr;
}

// Gives the options for a test expression built from the controls; changes to an attached
// validator keep its other options instead.
QRegularExpression::PatternOptions caseOptions(bool case_sensitive)
{
    return case_sensitive ? QRegularExpression::NoPatternOption : QRegularExpression::CaseInsensitiveOption;
}

} // namespace

NamingPolicyOptionsDialog::NamingPolicyOptionsDialog(NamingPolicyFilter* filter, QWidget* parent)
    : QDialog(parent), ui(new Ui::NamingPolicyOptionsDialog), m_filter(filter)
{
    // The combo box slots are connected by name in here, so they are already live when the lists
    // are filled below.
    ui->setupUi(this);
    // Filling selects the first entries without touching an attached filter.
    const QSignalBlocker block_duplicates(ui->cmbDuplicateResolutionPolicy);
    // Each blocker works until the constructor returns, which covers all the addItem() calls.
    const QSignalBlocker block_invalid(ui->cmbInvalidResolutionPolicy);
    const QSignalBlocker block_uniqueness(ui->cmbNamingUniquenessPolicy);
    for (auto policy : {NamingPolicyFilter::AutoRename, NamingPolicyFilter::PromptUser, NamingPolicyFilter::Replace,
                        NamingPolicyFilter::Reject})
        ui->cmbDuplicateResolutionPolicy->addItem(NamingPolicyFilter::resolutionPolicyToString(policy));
    // Replacing is for duplicates only.
    for (auto policy : {NamingPolicyFilter::AutoRename, NamingPolicyFilter::PromptUser, NamingPolicyFilter::Reject})
        ui->cmbInvalidResolutionPolicy->addItem(NamingPolicyFilter::resolutionPolicyToString(policy));
    for (auto policy : {NamingPolicyFilter::AllowDuplicateNames, NamingPolicyFilter::ProhibitDuplicateNames})
        ui->cmbNamingUniquenessPolicy->addItem(NamingPolicyFilter::uniquenessPolicyToString(policy));
}

NamingPolicyOptionsDialog::~NamingPolicyOptionsDialog()
{
    delete ui;
}

QString NamingPolicyOptionsDialog::namingUniquenessPolicyString() const
{
    return policyString(ui->cmbNamingUniquenessPolicy);
}

QString NamingPolicyOptionsDialog::namingUniquenessResolutionPolicyString() const
{
    return policyString(ui->cmbDuplicateResolutionPolicy);
}

QString NamingPolicyOptionsDialog::namingValidityResolutionPolicyString() const
{
    return policyString(ui->cmbInvalidResolutionPolicy);
}

void NamingPolicyOptionsDialog::setNamingUniquenessPolicyString(const QString& text)
{
    selectByString(ui->cmbNamingUniquenessPolicy, text);
}

void NamingPolicyOptionsDialog::setNamingUniquenessResolutionPolicyString(const QString& text)
{
    selectByString(ui->cmbDuplicateResolutionPolicy, text);
}

void NamingPolicyOptionsDialog::setNamingInvalidResolutionPolicyString(const QString& text)
{
    selectByString(ui->cmbInvalidResolutionPolicy, text);
}

QString NamingPolicyOptionsDialog::namingRegExp() const
{
    return ui->txtNamingValidationExpression->text();
}

// Setting the text from code does not emit editingFinished, so neither an attached validator nor
// listeners hear of it.
void NamingPolicyOptionsDialog::setNamingRegExp(const QString& expression)
{
    ui->txtNamingValidationExpression->setText(expression);
}

bool NamingPolicyOptionsDialog::namingRegExpCaseSensitive() const
{
    return ui->chkValidationExpressionCaseSensitive->isChecked();
}

// Unlike the expression text, a changed tick runs the toggled slot, which can update an attached
// validator and emit detailsChanged().
void NamingPolicyOptionsDialog::setNamingRegExpCaseSensitive(bool case_sensitive)
{
    ui->chkValidationExpressionCaseSensitive->setChecked(case_sensitive);
}

// The policy and the resolution for its violations are switched as a pair, here and in the three
// methods below.
void NamingPolicyOptionsDialog::enableUniquenessControls()
{
    ui->groupBoxUniquenessPolicy->setEnabled(true);
    ui->groupBoxUniquenessResolutionPolicy->setEnabled(true);
}

void NamingPolicyOptionsDialog::disableUniquenessControls()
{
    ui->groupBoxUniquenessPolicy->setEnabled(false);
    ui->groupBoxUniquenessResolutionPolicy->setEnabled(false);
}

void NamingPolicyOptionsDialog::enableValidityControls()
{
    ui->groupBoxValidationPolicy->setEnabled(true);
    ui->groupBoxValidationResolutionPolicy->setEnabled(true);
}

void NamingPolicyOptionsDialog::disableValidityControls()
{
    ui->groupBoxValidationPolicy->setEnabled(false);
    ui->groupBoxValidationResolutionPolicy->setEnabled(false);
}

// Loads the controls from the given filter, or from the attached one when the argument is null;
// with neither, the controls stay as they are. The argument is not stored, so the slots go on
// writing to the attached filter.
void NamingPolicyOptionsDialog::update(NamingPolicyFilter* naming_policy_filter)
{
    NamingPolicyFilter* filter = naming_policy_filter ? naming_policy_filter : m_filter;
    if (!filter)
        return;
    setNamingUniquenessPolicyString(NamingPolicyFilter::uniquenessPolicyToString(filter->uniquenessPolicy()));
    setNamingUniquenessResolutionPolicyString(
        NamingPolicyFilter::resolutionPolicyToString(filter->uniquenessResolutionPolicy()));
    setNamingInvalidResolutionPolicyString(
        NamingPolicyFilter::resolutionPolicyToString(filter->validityResolutionPolicy()));
    if (QRegularExpressionValidator* validator = expressionValidator(filter)) {
        const QRegularExpression expression = validator->regularExpression();
        ui->txtNamingValidationExpression->setText(expression.pattern());
        // The box shows the opposite of Qt's flag: a validator with CaseInsensitiveOption set
        // leaves it unticked.
        ui->chkValidationExpressionCaseSensitive->setChecked(
            !(expression.patternOptions() & QRegularExpression::CaseInsensitiveOption));
        ui->txtNamingValidationExpression->setEnabled(true);
        ui->chkValidationExpressionCaseSensitive->setEnabled(true);
    } else {
        // Without a regular expression validator there is nowhere to put an expression, so the
        // fields are locked, keeping whatever text they had.
        ui->txtNamingValidationExpression->setEnabled(false);
        ui->chkValidationExpressionCaseSensitive->setEnabled(false);
    }
}

// An invalid expression keeps the dialog open, so the user can correct it or cancel.
void NamingPolicyOptionsDialog::accept()
{
    if (!checkExpression(namingRegExp(), namingRegExpCaseSensitive()))
        return;
    QDialog::accept();
}

// Returns whether the pattern compiles and, if it does not, tells the user why. An empty pattern
// is valid and passes.
bool NamingPolicyOptionsDialog::checkExpression(const QString& pattern, bool case_sensitive) const
{
    const QRegularExpression expression(pattern, caseOptions(case_sensitive));
    if (expression.isValid())
        return true;
    Core::Question question;
    question.title = QStringLiteral("Invalid Regular Expression");
    question.text = QStringLiteral("The regular expression you entered is invalid and can't be used.<br><br>"
                                   "Error String: ")
                    + expression.errorString();
    Core::Questions::ask(question);
    return false;
}

// The three combo box slots work alike: with a filter, a choice equal to its current policy ends
// the slot silently, as happens when update() shows that same filter. Without a filter, each
// change of index is reported.
void NamingPolicyOptionsDialog::on_cmbNamingUniquenessPolicy_currentIndexChanged(int)
{
    const QString text = namingUniquenessPolicyString();
    if (m_filter) {
        if (NamingPolicyFilter::uniquenessPolicyToString(m_filter->uniquenessPolicy()) == text)
            return;
        m_filter->setUniquenessPolicy(NamingPolicyFilter::stringToUniquenessPolicy(text));
    }
    emit detailsChanged();
}

void NamingPolicyOptionsDialog::on_cmbDuplicateResolutionPolicy_currentIndexChanged(int)
{
    const QString text = namingUniquenessResolutionPolicyString();
    if (m_filter) {
        if (NamingPolicyFilter::resolutionPolicyToString(m_filter->uniquenessResolutionPolicy()) == text)
            return;
        m_filter->setUniquenessResolutionPolicy(NamingPolicyFilter::stringToResolutionPolicy(text));
    }
    emit detailsChanged();
}

void NamingPolicyOptionsDialog::on_cmbInvalidResolutionPolicy_currentIndexChanged(int)
{
    const QString text = namingValidityResolutionPolicyString();
    if (m_filter) {
        if (NamingPolicyFilter::resolutionPolicyToString(m_filter->validityResolutionPolicy()) == text)
            return;
        m_filter->setValidityResolutionPolicy(NamingPolicyFilter::stringToResolutionPolicy(text));
    }
    emit detailsChanged();
}

void NamingPolicyOptionsDialog::on_txtNamingValidationExpression_editingFinished()
{
    const QString pattern = namingRegExp();
    if (!m_filter) {
        // Stored into a node later: an invalid expression is refused here already.
        if (checkExpression(pattern, namingRegExpCaseSensitive()))
            emit detailsChanged();
        return;
    }
    QRegularExpressionValidator* validator = expressionValidator(m_filter);
    // editingFinished can arrive with the text unchanged; an equal pattern must not count as a
    // change.
    if (!validator || pattern == validator->regularExpression().pattern())
        return;
    // Works on a copy, so the validator's options survive and the validator itself stays untouched
    // until the new pattern has proved valid.
    QRegularExpression expression = validator->regularExpression();
    expression.setPattern(pattern);
    if (!expression.isValid()) {
        // Called for its message alone, as the pattern is already known to be invalid. The
        // validator keeps its old expression while the field keeps the rejected text for
        // correction.
        checkExpression(pattern, !(expression.patternOptions() & QRegularExpression::CaseInsensitiveOption));
        return;
    }
    validator->setRegularExpression(expression);
    emit detailsChanged();
}

void NamingPolicyOptionsDialog::on_chkValidationExpressionCaseSensitive_toggled(bool checked)
{
    if (!m_filter) {
        emit detailsChanged();
        return;
    }
    QRegularExpressionValidator* validator = expressionValidator(m_filter);
    if (!validator)
        return;
    // Starts from the validator's expression, not the text field, so a rejected pattern still
    // standing in the field is not picked up here.
    QRegularExpression expression = validator->regularExpression();
    const bool sensitive = !(expression.patternOptions() & QRegularExpression::CaseInsensitiveOption);
    // True when update() has just copied this state from the same validator, so loading ends here
    // without a signal.
    if (checked == sensitive)
        return;
    // Changes the case flag alone. With case-insensitive (1) and multiline (4) set, the options
    // are 5: ticking gives 5 & ~1 = 4, and unticking gives 4 | 1 = 5, so multiline is kept both
    // ways.
    expression.setPatternOptions(checked ? expression.patternOptions() & ~QRegularExpression::CaseInsensitiveOption
                                         : expression.patternOptions() | QRegularExpression::CaseInsensitiveOption);
    if (!expression.isValid()) {
        checkExpression(expression.pattern(), checked);
        return;
    }
    // The validator holds its own copy of the expression, so the change takes effect only once it
    // is set back.
    validator->setRegularExpression(expression);
    emit detailsChanged();
}

} // namespace TervalonCore
