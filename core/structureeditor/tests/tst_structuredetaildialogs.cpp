#include <structureeditor/activitypolicyoptionsdialog.h>
#include <structureeditor/fileassociationdetailwidget.h>
#include <structureeditor/namingpolicyoptionsdialog.h>

#include <structures/designstructuremanager.h>
#include <structures/fileassociation.h>

#include <corvexacore/activitypolicyfilter.h>
#include <corvexacore/observer.h>
#include <corvexacore/corvexacategory.h>
#include <corvexacore/observer.h>
#include <corvexagui/namingpolicyfilter.h>
#include <mimetypes/mimedatabase.h>
#include <testsupport/scriptedanswers.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalSpy>
#include <QtTest>
#include <testsupport/testmain.h>

using Core::ActivityPolicyFilter;
using CoreGui::NamingPolicyFilter;
using TervalonCore::ActivityPolicyOptionsDialog;
using TervalonCore::FileAssociation;
using TervalonCore::FileAssociationDetailWidget;
using TervalonCore::NamingPolicyOptionsDialog;

namespace {

template<class W>
QComboBox* combo(W& w, const char* name)
{
    return w.template findChild<QComboBox*>(QLatin1String(name));
}

QStringList entries(QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

void clickOk(QDialog& dialog)
{
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

} // namespace

class tst_StructureDetailDialogs : public QObject
{
    Q_OBJECT

private slots:
    void activityEntriesAndDefaults();
    void activityStoredStringsSurviveOk_data();
    void activityStoredStringsSurviveOk();
    void activityWritesAnAttachedFilter();

    void namingEntriesAndDefaults();
    void namingStoredStringsSurviveOk_data();
    void namingStoredStringsSurviveOk();
    void namingExpressionWithoutFilter_data();
    void namingExpressionWithoutFilter();
    void namingExpressionIntoAFilter();
    void namingUniquenessControls();

    void associationWithoutAssociation();
    void associationShowsItsType();
    void associationChangeReports();
    void associationChoosers();
    void associationReadOnly();
};

// Activity policies

void tst_StructureDetailDialogs::activityEntriesAndDefaults()
{
    ActivityPolicyOptionsDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Activity Policies Configuration"));
    QCOMPARE(entries(combo(dialog, "cmbActivityPolicy")),
             QStringList({ActivityPolicyFilter::activityPolicyToString(ActivityPolicyFilter::MultipleActivity),
                          ActivityPolicyFilter::activityPolicyToString(ActivityPolicyFilter::UniqueActivity)}));
    QCOMPARE(dialog.activityPolicy(), ActivityPolicyFilter::MultipleActivity);
    QCOMPARE(dialog.minimumActivityPolicy(), ActivityPolicyFilter::AllowNoneActive);
    QCOMPARE(dialog.newSubjectActivityPolicy(), ActivityPolicyFilter::SetNewActive);
    QCOMPARE(dialog.minimumActivityPolicyString(),
             ActivityPolicyFilter::minimumActivityPolicyToString(ActivityPolicyFilter::AllowNoneActive));

    // Value setters go through the framework's strings; the current entry emits nothing.
    QSignalSpy changed(&dialog, &ActivityPolicyOptionsDialog::detailsChanged);
    dialog.setActivityPolicy(ActivityPolicyFilter::MultipleActivity);
    QCOMPARE(changed.count(), 0);
    dialog.setNewSubjectActivityPolicy(ActivityPolicyFilter::SetNewInactive);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(dialog.newSubjectActivityPolicy(), ActivityPolicyFilter::SetNewInactive);
}

void tst_StructureDetailDialogs::activityStoredStringsSurviveOk_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("listed");

    QTest::newRow("known") << ActivityPolicyFilter::activityPolicyToString(ActivityPolicyFilter::UniqueActivity) << true;
    QTest::newRow("other case") << ActivityPolicyFilter::activityPolicyToString(ActivityPolicyFilter::UniqueActivity).toLower()
                                << false;
    QTest::newRow("extra spaces") << " MultipleActivity " << false;
    QTest::newRow("unknown") << "SomeLaterPolicy" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_StructureDetailDialogs::activityStoredStringsSurviveOk()
{
    QFETCH(QString, stored);
    QFETCH(bool, listed);

    // The structure editor's round: set the node's strings, OK, read them back.
    ActivityPolicyOptionsDialog dialog;
    dialog.setActivityPolicyString(stored);
    dialog.setMinimumActivityPolicyString(stored);
    dialog.setNewSubjectActivityPolicyString(stored);
    QCOMPARE(combo(dialog, "cmbActivityPolicy")->currentIndex() >= 0, listed);
    dialog.show();
    clickOk(dialog);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.activityPolicyString(), stored);
    // The other two combos list no activity string: theirs survive as well.
    QCOMPARE(dialog.minimumActivityPolicyString(), stored);
    QCOMPARE(dialog.newSubjectActivityPolicyString(), stored);

    // A choice the user makes replaces the stored string.
    combo(dialog, "cmbActivityPolicy")->setCurrentIndex(1);
    QCOMPARE(dialog.activityPolicyString(),
             ActivityPolicyFilter::activityPolicyToString(ActivityPolicyFilter::UniqueActivity));
}

void tst_StructureDetailDialogs::activityWritesAnAttachedFilter()
{
    ActivityPolicyFilter filter;
    filter.setActivityPolicy(ActivityPolicyFilter::UniqueActivity);
    filter.setMinimumActivityPolicy(ActivityPolicyFilter::ProhibitNoneActive);
    filter.setNewSubjectActivityPolicy(ActivityPolicyFilter::SetNewInactive);

    // Construction leaves the filter alone; update() shows it without writing back.
    ActivityPolicyOptionsDialog dialog(&filter);
    QCOMPARE(filter.activityPolicy(), ActivityPolicyFilter::UniqueActivity);
    QSignalSpy changed(&dialog, &ActivityPolicyOptionsDialog::detailsChanged);
    dialog.update();
    QCOMPARE(changed.count(), 0);
    QCOMPARE(dialog.activityPolicy(), ActivityPolicyFilter::UniqueActivity);
    QCOMPARE(dialog.minimumActivityPolicy(), ActivityPolicyFilter::ProhibitNoneActive);
    QCOMPARE(dialog.newSubjectActivityPolicy(), ActivityPolicyFilter::SetNewInactive);

    combo(dialog, "cmbMinimumActivityPolicy")->setCurrentIndex(0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(filter.minimumActivityPolicy(), ActivityPolicyFilter::AllowNoneActive);

    // Another filter given to update() is shown, not attached.
    ActivityPolicyFilter other;
    dialog.update(&other);
    QCOMPARE(dialog.activityPolicy(), ActivityPolicyFilter::MultipleActivity);
    QCOMPARE(filter.activityPolicy(), ActivityPolicyFilter::MultipleActivity);
    QCOMPARE(other.activityPolicy(), ActivityPolicyFilter::MultipleActivity);
}

// Naming policies

void tst_StructureDetailDialogs::namingEntriesAndDefaults()
{
    NamingPolicyOptionsDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Naming Policies Configuration"));
    QCOMPARE(combo(dialog, "cmbDuplicateResolutionPolicy")->count(), 4);
    QCOMPARE(entries(combo(dialog, "cmbInvalidResolutionPolicy")),
             QStringList({NamingPolicyFilter::resolutionPolicyToString(NamingPolicyFilter::AutoRename),
                          NamingPolicyFilter::resolutionPolicyToString(NamingPolicyFilter::PromptUser),
                          NamingPolicyFilter::resolutionPolicyToString(NamingPolicyFilter::Reject)}));
    QCOMPARE(combo(dialog, "cmbNamingUniquenessPolicy")->count(), 2);
    QCOMPARE(dialog.namingUniquenessPolicyString(),
             NamingPolicyFilter::uniquenessPolicyToString(NamingPolicyFilter::AllowDuplicateNames));
    QCOMPARE(dialog.namingUniquenessResolutionPolicyString(),
             NamingPolicyFilter::resolutionPolicyToString(NamingPolicyFilter::AutoRename));
    QCOMPARE(dialog.namingValidityResolutionPolicyString(),
             NamingPolicyFilter::resolutionPolicyToString(NamingPolicyFilter::AutoRename));
    QVERIFY(dialog.namingRegExp().isEmpty());
    QVERIFY(!dialog.namingRegExpCaseSensitive());
}

void tst_StructureDetailDialogs::namingStoredStringsSurviveOk_data()
{
    QTest::addColumn<QString>("uniqueness");
    QTest::addColumn<QString>("duplicates");
    QTest::addColumn<QString>("invalid");

    QTest::newRow("listed") << "ProhibitDuplicateNames" << "Replace" << "Reject";
    // Replacing is offered for duplicates only, and the case-insensitive
    // uniqueness not at all: a node may still hold them.
    QTest::newRow("replace for invalid names") << "AllowDuplicateNames" << "AutoRename" << "Replace";
    QTest::newRow("case-insensitive uniqueness") << "ProhibitDuplicateNamesCaseInsensitive" << "Reject" << "Reject";
    QTest::newRow("unknown and empty") << "" << "Ask Later" << "reject";
}

void tst_StructureDetailDialogs::namingStoredStringsSurviveOk()
{
    QFETCH(QString, uniqueness);
    QFETCH(QString, duplicates);
    QFETCH(QString, invalid);

    NamingPolicyOptionsDialog dialog;
    dialog.setNamingUniquenessPolicyString(uniqueness);
    dialog.setNamingUniquenessResolutionPolicyString(duplicates);
    dialog.setNamingInvalidResolutionPolicyString(invalid);
    dialog.setNamingRegExp(QStringLiteral("[A-Za-z_]\\w*"));
    dialog.setNamingRegExpCaseSensitive(true);
    dialog.show();
    clickOk(dialog);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.namingUniquenessPolicyString(), uniqueness);
    QCOMPARE(dialog.namingUniquenessResolutionPolicyString(), duplicates);
    QCOMPARE(dialog.namingValidityResolutionPolicyString(), invalid);
    QCOMPARE(dialog.namingRegExp(), QStringLiteral("[A-Za-z_]\\w*"));
    QVERIFY(dialog.namingRegExpCaseSensitive());
}

void tst_StructureDetailDialogs::namingExpressionWithoutFilter_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<bool>("valid");

    QTest::newRow("plain") << ".{1,255}" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("unbalanced parenthesis") << "(abc" << false;
    QTest::newRow("dangling quantifier") << "*.vhd" << false;
}

void tst_StructureDetailDialogs::namingExpressionWithoutFilter()
{
    QFETCH(QString, expression);
    QFETCH(bool, valid);

    // The node stores what OK lets through: an invalid expression never passes.
    NamingPolicyOptionsDialog dialog;
    dialog.show();
    QSignalSpy changed(&dialog, &NamingPolicyOptionsDialog::detailsChanged);
    TestSupport::ScriptedAnswers answers;
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("txtNamingValidationExpression"));
    edit->setText(expression);
    emit edit->editingFinished();
    QCOMPARE(changed.count(), valid ? 1 : 0);
    QCOMPARE(dialog.namingRegExp(), expression);
    clickOk(dialog);
    QCOMPARE(dialog.result(), int(valid ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(dialog.isVisible(), !valid);
    QCOMPARE(answers.askedTitles(),
             valid ? QStringList() : QStringList({"Invalid Regular Expression", "Invalid Regular Expression"}));
    if (!valid)
        QVERIFY(answers.records().first().question.text.startsWith(
            QStringLiteral("The regular expression you entered is invalid and can't be used.<br><br>Error String: ")));
}

void tst_StructureDetailDialogs::namingExpressionIntoAFilter()
{
    NamingPolicyFilter filter;
    auto* validator = new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[a-z]+"), QRegularExpression::CaseInsensitiveOption), &filter);
    filter.setValidator(validator);
    filter.setUniquenessPolicy(NamingPolicyFilter::AllowDuplicateNames);
    filter.setValidityResolutionPolicy(NamingPolicyFilter::Reject);

    NamingPolicyOptionsDialog dialog(&filter);
    dialog.update();
    QCOMPARE(dialog.namingRegExp(), QStringLiteral("[a-z]+"));
    QVERIFY(!dialog.namingRegExpCaseSensitive());
    QCOMPARE(dialog.namingValidityResolutionPolicyString(), QStringLiteral("Reject"));

    QSignalSpy changed(&dialog, &NamingPolicyOptionsDialog::detailsChanged);
    TestSupport::ScriptedAnswers answers;
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("txtNamingValidationExpression"));
    edit->setText(QStringLiteral("([a-z]+"));
    emit edit->editingFinished();
    QCOMPARE(answers.askedTitles(), QStringList{"Invalid Regular Expression"});
    QCOMPARE(validator->regularExpression().pattern(), QStringLiteral("[a-z]+"));
    QCOMPARE(changed.count(), 0);

    edit->setText(QStringLiteral("[a-z]+"));
    emit edit->editingFinished();
    QCOMPARE(changed.count(), 0);

    edit->setText(QStringLiteral("[a-z0-9]+"));
    emit edit->editingFinished();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(validator->regularExpression().pattern(), QStringLiteral("[a-z0-9]+"));
    QVERIFY(validator->regularExpression().patternOptions() & QRegularExpression::CaseInsensitiveOption);

    dialog.setNamingRegExpCaseSensitive(true);
    QCOMPARE(changed.count(), 2);
    QVERIFY(!(validator->regularExpression().patternOptions() & QRegularExpression::CaseInsensitiveOption));

    combo(dialog, "cmbNamingUniquenessPolicy")->setCurrentIndex(1);
    QCOMPARE(filter.uniquenessPolicy(), NamingPolicyFilter::ProhibitDuplicateNames);
    QCOMPARE(changed.count(), 3);

    // A validator of another kind: the expression controls do nothing and are disabled.
    NamingPolicyFilter numbers;
    numbers.setValidator(new QIntValidator(&numbers));
    NamingPolicyOptionsDialog other(&numbers);
    QSignalSpy other_changed(&other, &NamingPolicyOptionsDialog::detailsChanged);
    other.update();
    QVERIFY(!other.findChild<QLineEdit*>(QStringLiteral("txtNamingValidationExpression"))->isEnabled());
    QVERIFY(!other.findChild<QCheckBox*>(QStringLiteral("chkValidationExpressionCaseSensitive"))->isEnabled());
    other.setNamingRegExpCaseSensitive(true);
    QCOMPARE(other_changed.count(), 0);
}

void tst_StructureDetailDialogs::namingUniquenessControls()
{
    NamingPolicyOptionsDialog dialog;
    dialog.setNamingUniquenessResolutionPolicyString(QStringLiteral("Reject"));
    dialog.disableUniquenessControls();
    QVERIFY(!dialog.findChild<QGroupBox*>(QStringLiteral("groupBoxUniquenessPolicy"))->isEnabled());
    QVERIFY(!dialog.findChild<QGroupBox*>(QStringLiteral("groupBoxUniquenessResolutionPolicy"))->isEnabled());
    QVERIFY(dialog.findChild<QGroupBox*>(QStringLiteral("groupBoxValidationPolicy"))->isEnabled());
    QVERIFY(dialog.findChild<QGroupBox*>(QStringLiteral("groupBoxValidationResolutionPolicy"))->isEnabled());
    QCOMPARE(dialog.namingUniquenessResolutionPolicyString(), QStringLiteral("Reject"));
    dialog.enableUniquenessControls();
    dialog.disableValidityControls();
    QVERIFY(dialog.findChild<QGroupBox*>(QStringLiteral("groupBoxUniquenessPolicy"))->isEnabled());
    QVERIFY(!dialog.findChild<QGroupBox*>(QStringLiteral("groupBoxValidationPolicy"))->isEnabled());
}

// File association details

void tst_StructureDetailDialogs::associationWithoutAssociation()
{
    FileAssociationDetailWidget dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("File Association Details"));
    QVERIFY(dialog.extension().isEmpty());
    QVERIFY(dialog.category().isEmpty());
    QVERIFY(!dialog.versionSpecific() && !dialog.generatedFile() && !dialog.supportedTopLevelFile());
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok);
    QVERIFY(!ok->isEnabled());
    dialog.setExtension(QStringLiteral("vhd"));
    QVERIFY(ok->isEnabled());
    dialog.setExtension(QString());
    QVERIFY(!ok->isEnabled());

    // Nothing to re-read.
    QSignalSpy changed(&dialog, &FileAssociationDetailWidget::detailsChanged);
    dialog.updateFromAssociation();
    QVERIFY(dialog.extension().isEmpty());
    QCOMPARE(changed.count(), 0);
}

void tst_StructureDetailDialogs::associationShowsItsType()
{
    const MimeTypes::MimeType html =
        TervalonCore::DesignStructureManager::instance()->mimeDatabase()->mimeTypeForName(QStringLiteral("text/html"));
    QVERIFY(html.isValid());
    QVERIFY(html.globPatterns().size() >= 2);

    FileAssociation association(QStringLiteral("text/html"), QStringLiteral("Docs"));
    association.setCategoryString(QStringLiteral("Web::Pages"));
    association.setPartOfDocs(true);
    FileAssociationDetailWidget dialog(&association);
    QCOMPARE(dialog.extension(), QStringLiteral("text/html"));
    QCOMPARE(dialog.designNode(), QStringLiteral("Docs"));
    QCOMPARE(dialog.category(), QStringLiteral("Web::Pages"));
    QCOMPARE(dialog.description(), html.comment());
    auto* patterns = dialog.findChild<QLineEdit*>(QStringLiteral("txtGlobPatterns"));
    QCOMPARE(patterns->text(), html.globPatterns().join(QLatin1Char(';')));
    QCOMPARE(patterns->toolTip(), patterns->text());
    QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("txtAllAncestors"))->text(),
             html.allAncestors().join(QLatin1Char(';')));
    QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("txtPreferredSuffix"))->text(), html.preferredSuffix());
    QVERIFY(dialog.partOfDocs());
    QVERIFY(!dialog.findChild<QLineEdit*>(QStringLiteral("txtMimeTypeName"))->isEnabled());
    QVERIFY(dialog.findChild<QLineEdit*>(QStringLiteral("txtCategory"))->isEnabled());

    // A type the database does not know shows the association's own values.
    FileAssociation unknown(QStringLiteral("application/x-nowhere-known"), QStringLiteral("Other"));
    unknown.setGeneratedFile(true);
    dialog.updateFromAssociation(&unknown);
    QCOMPARE(dialog.extension(), QStringLiteral("application/x-nowhere-known"));
    QCOMPARE(dialog.designNode(), QStringLiteral("Other"));
    QVERIFY(dialog.category().isEmpty());
    QVERIFY(dialog.generatedFile());
    QVERIFY(!dialog.partOfDocs());
}

void tst_StructureDetailDialogs::associationChangeReports()
{
    FileAssociation first(QStringLiteral("text/plain"), QStringLiteral("Docs"));
    first.setVersionSpecific(true);
    first.setDiffFileContents(true);
    FileAssociationDetailWidget dialog(&first);
    QSignalSpy changed(&dialog, &FileAssociationDetailWidget::detailsChanged);

    // Loading: one report per check box that changes, none for equal flags.
    FileAssociation second(QStringLiteral("text/x-csrc"), QStringLiteral("Sources"));
    second.setVersionSpecific(true);
    second.setDiffFileContents(false);
    second.setSupportedTopLevelFile(true);
    dialog.updateFromAssociation(&second);
    QCOMPARE(changed.count(), 2);
    changed.clear();
    dialog.updateFromAssociation();
    QCOMPARE(changed.count(), 0);
    {
        const QSignalBlocker block(&dialog);
        dialog.updateFromAssociation(&first);
    }
    QCOMPARE(changed.count(), 0);

    dialog.setGeneratedFile(false);
    dialog.setDesignNode(QStringLiteral("Elsewhere"));
    dialog.setCategory(QStringLiteral("A::B"));
    QCOMPARE(changed.count(), 0);
    dialog.setGeneratedFile(true);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.takeFirst().first().toBool(), false);

    // A finished category edit asks for the structure to be rebuilt.
    emit dialog.findChild<QLineEdit*>(QStringLiteral("txtCategory"))->editingFinished();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.takeFirst().first().toBool(), true);
    emit dialog.findChild<QLineEdit*>(QStringLiteral("txtDescription"))->editingFinished();
    QCOMPARE(changed.takeFirst().first().toBool(), false);
}

void tst_StructureDetailDialogs::associationChoosers()
{
    FileAssociation association(QStringLiteral("text/plain"), QStringLiteral("Docs"));
    FileAssociationDetailWidget dialog(&association);
    QSignalSpy changed(&dialog, &FileAssociationDetailWidget::detailsChanged);
    auto* nodes = dialog.findChild<QPushButton*>(QStringLiteral("btnDesignNodes"));
    auto* categories = dialog.findChild<QPushButton*>(QStringLiteral("btnCategories"));

    {
        TestSupport::ScriptedAnswers answers;
        QTest::mouseClick(nodes, Qt::LeftButton);
        QTest::mouseClick(categories, Qt::LeftButton);
        QCOMPARE(answers.askedTitles(), QStringList({"No Design Nodes Defined", "No Categories Defined"}));
        QCOMPARE(changed.count(), 0);
    }

    dialog.setAvailableNodes({QStringLiteral("HDL"), QStringLiteral("Docs")});
    dialog.setAvailableCategories({QStringLiteral("Sources::VHDL"), QStringLiteral("Notes")});
    TestSupport::ScriptedAnswers answers;
    answers.answerText(QStringLiteral("HDL")).answerCancel().answerText(QStringLiteral("Sources::VHDL"));
    QTest::mouseClick(nodes, Qt::LeftButton);
    QCOMPARE(dialog.designNode(), QStringLiteral("HDL"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.takeFirst().first().toBool(), false);
    QTest::mouseClick(categories, Qt::LeftButton);
    QVERIFY(dialog.category().isEmpty());
    QCOMPARE(changed.count(), 0);
    QTest::mouseClick(categories, Qt::LeftButton);
    QCOMPARE(dialog.category(), QStringLiteral("Sources::VHDL"));
    QCOMPARE(changed.takeFirst().first().toBool(), true);

    const QList<TestSupport::ScriptedAnswers::Record> asked = answers.records();
    QCOMPARE(asked.size(), 3);
    QCOMPARE(asked.at(0).question.title, QStringLiteral("Choose a design node:"));
    QCOMPARE(asked.at(0).question.items, QStringList({"HDL", "Docs"}));
    QVERIFY(!asked.at(0).question.editableItems);
    QCOMPARE(asked.at(1).question.text, QStringLiteral("Categories currently in your design structure:"));

    // The field completes from the categories regardless of case.
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("txtCategory"));
    QVERIFY(field->completer());
    field->completer()->setCompletionPrefix(QStringLiteral("sources"));
    QCOMPARE(field->completer()->currentCompletion(), QStringLiteral("Sources::VHDL"));
}

void tst_StructureDetailDialogs::associationReadOnly()
{
    FileAssociation association(QStringLiteral("text/plain"), QStringLiteral("Docs"));
    FileAssociationDetailWidget dialog(&association);
    dialog.setReadOnly(true);
    dialog.setReadOnly(true);
    QVERIFY(dialog.readOnly());
    QVERIFY(!dialog.findChild<QCheckBox*>(QStringLiteral("chkPartOfDocs"))->isEnabled());
    QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("btnCategories"))->isEnabled());
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QVERIFY(buttons->button(QDialogButtonBox::Cancel)->isEnabled());
    QVERIFY(buttons->button(QDialogButtonBox::Ok)->isEnabled());
    dialog.setReadOnly(false);
    QVERIFY(dialog.findChild<QCheckBox*>(QStringLiteral("chkPartOfDocs"))->isEnabled());
    dialog.toggleButtonBox(false);
    QVERIFY(buttons->isHidden());
}

TRV_TEST_MAIN(tst_StructureDetailDialogs)

#include "tst_structuredetaildialogs.moc"
