/*
 * Fills a dialog's controls from a FileAssociation and turns user edits into detailsChanged()
 * signals, after which listeners read the values back through the getters. State that is not held
 * by a control, such as the association on show, the read-only flag and the lists of nodes and
 * categories on offer, sits in one private data struct. A startup function registers a factory, so
 * other code can get the dialog through an interface. Category edits are reported with true, the
 * other reported edits with false. The chooser buttons have nothing to offer until the node and
 * category lists have been supplied through their setters.
 */
#include "fileassociationdetailwidget.h"

#include "ui_fileassociationdetailwidget.h"

#include "structures/fileassociation.h"

#include <corvexacore/questions.h>

#include <QCompleter>
#include <QCoreApplication>
#include <QPushButton>
#include <QStringListModel>

namespace TervalonCore {

// Dialog state outside the form; it lives exactly as long as the dialog.
struct FileAssociationDetailWidgetData
{
    bool readOnly = false;
    // Borrowed: the dialog never deletes it, and it must stay alive as long as
    // updateFromAssociation() may still be called.
    FileAssociation* association = nullptr;
    QStringList categories;
    // Holds the same strings as categories in the form the completer needs;
    // setAvailableCategories() keeps the two in step.
    QStringListModel categoriesModel;
    QStringList nodes;
    QCompleter* completer = nullptr;
};

namespace {

// QLineEdit::setText() moves the cursor to the end and clears the undo history, so equal text is
// left alone. It does not emit editingFinished, so a change made through here is not reported as a
// user's edit.
void setTextIfDifferent(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text)
        edit->setText(text);
}

// A real change of state runs the box's slot further down and so emits detailsChanged(false);
// setting the state it already has emits nothing.
void setCheckedIfDifferent(QCheckBox* box, bool checked)
{
    if (box->isChecked() != checked)
        box->setChecked(checked);
}

// Offers the entries in a fixed list; empty when the user cancels.
QString chooseFrom(const QString& title, const QString& label, const QStringList& entries)
{
    bool ok = false;
    const QString chosen = Core::Questions::getItem(nullptr, title, label, entries, 0, false, &ok);
    // The empty result stands for cancel, so an empty entry in the list could not be told apart
    // from it.
    return ok && entries.contains(chosen) ? chosen : QString();
}

// Lets the item information panel open this dialog without knowing the
// structure editor.
void registerFileAssociationDetails()
{
    Interfaces::IFileAssociationDetails::setFactory(
        [](FileAssociation* association) -> Interfaces::IFileAssociationDetails* {
            // Made without a parent, so no parent object will delete the dialog.
            return new FileAssociationDetailWidget(association);
        });
}

} // namespace

// Qt calls the function while the application object is being constructed, so the factory is in
// place before code that runs after that point asks for it.
Q_COREAPP_STARTUP_FUNCTION(registerFileAssociationDetails)

FileAssociationDetailWidget::FileAssociationDetailWidget(FileAssociation* association, QDialog* parent)
    : QDialog(parent), ui(new Ui::FileAssociationDetailWidget), d(new FileAssociationDetailWidgetData)
{
    // Also connects the on_<control>_<signal> slots by name. Renaming a control in the form or a
    // slot here breaks that link without a compile error.
    ui->setupUi(this);
    const QIcon chooser(QStringLiteral(":/corvexa/coregui/icons/up_16x16.png"));
    ui->btnCategories->setIcon(chooser);
    ui->btnDesignNodes->setIcon(chooser);
    setWindowTitle(tr("File Association Details"));
    // Connected by hand because this slot's name does not follow the pattern that setupUi()
    // matches.
    connect(ui->txtCategory, &QLineEdit::editingFinished, this, &FileAssociationDetailWidget::handleCategoryEdited);

    updateFromAssociation(association);
    validate();

    // The completer keeps a pointer to the model, so categories supplied later show up without
    // building a new completer.
    d->completer = new QCompleter(&d->categoriesModel, this);
    d->completer->setCaseSensitivity(Qt::CaseInsensitive);
    ui->txtCategory->setCompleter(d->completer);
}

FileAssociationDetailWidget::~FileAssociationDetailWidget()
{
    // The completer is a child of the dialog and uses the model in d.
    delete d->completer;
    delete d;
    delete ui;
}

void FileAssociationDetailWidget::updateFromAssociation(FileAssociation* association)
{
    if (association)
        d->association = association;
    // Reached without an association only if none was ever given; a null argument refreshes the
    // current one and never clears the controls.
    if (!d->association)
        return;
    FileAssociation* shown = d->association;
    const MimeTypes::MimeType type = shown->mimeType();
    ui->txtCategory->setText(shown->getCategoryString(QStringLiteral("::")));
    ui->txtMimeTypeName->setText(shown->mimeTypeName());
    // For example, the patterns *.cpp and *.cc are shown as "*.cpp;*.cc". The tooltip repeats the
    // text because a long list may not fit the field.
    const QString patterns = type.globPatterns().join(QLatin1Char(';'));
    ui->txtGlobPatterns->setText(patterns);
    ui->txtGlobPatterns->setToolTip(patterns);
    ui->txtDescription->setText(type.comment());
    ui->txtPreferredSuffix->setText(type.preferredSuffix());
    const QString ancestors = type.allAncestors().join(QLatin1Char(';'));
    ui->txtAllAncestors->setText(ancestors);
    ui->txtAllAncestors->setToolTip(ancestors);
    ui->txtDesignNode->setText(shown->designNode());

    setVersionSpecific(shown->versionSpecific());
    setPartOfDocs(shown->partOfDocs());
    setGeneratedFile(shown->generatedFile());
    setDiffFileContents(shown->diffFileContents());
    setSupportedTopLevelFile(shown->supportedTopLevelFile());
}

// Runs when editing ends, not on each keystroke, so listeners do not rebuild the structure for
// half-typed categories.
void FileAssociationDetailWidget::handleCategoryEdited()
{
    emit detailsChanged(true);
}

void FileAssociationDetailWidget::validate()
{
    // button() returns null when the box has no OK button, in which case there is nothing to
    // enable.
    if (QPushButton* ok = ui->buttonBox->button(QDialogButtonBox::Ok))
        ok->setEnabled(!ui->txtMimeTypeName->text().isEmpty());
}

void FileAssociationDetailWidget::setReadOnly(bool read_only)
{
    if (read_only == d->readOnly)
        return;
    d->readOnly = read_only;
    ui->widgetControlsHolder->setEnabled(!read_only);
}

bool FileAssociationDetailWidget::readOnly() const
{
    return d->readOnly;
}

void FileAssociationDetailWidget::toggleButtonBox(bool visible)
{
    ui->buttonBox->setVisible(visible);
}

// The list feeds the chooser button and the model feeds the completer, so both have to be replaced
// together.
void FileAssociationDetailWidget::setAvailableCategories(const QStringList& categories)
{
    d->categories = categories;
    d->categoriesModel.setStringList(categories);
}

void FileAssociationDetailWidget::setAvailableNodes(const QStringList& nodes)
{
    d->nodes = nodes;
}

QString FileAssociationDetailWidget::designNode() const
{
    return ui->txtDesignNode->text();
}

QString FileAssociationDetailWidget::description() const
{
    return ui->txtDescription->text();
}

// This is the mime type name, not a file suffix; validate() tests the same field.
QString FileAssociationDetailWidget::extension() const
{
    return ui->txtMimeTypeName->text();
}

QString FileAssociationDetailWidget::category() const
{
    return ui->txtCategory->text();
}

void FileAssociationDetailWidget::setDesignNode(const QString& text)
{
    setTextIfDifferent(ui->txtDesignNode, text);
}

void FileAssociationDetailWidget::setDescription(const QString& text)
{
    setTextIfDifferent(ui->txtDescription, text);
}

// Unlike the other text setters, this one changes the field that decides whether OK is enabled,
// hence the validate() call.
void FileAssociationDetailWidget::setExtension(const QString& text)
{
    setTextIfDifferent(ui->txtMimeTypeName, text);
    validate();
}

void FileAssociationDetailWidget::setCategory(const QString& text)
{
    setTextIfDifferent(ui->txtCategory, text);
}

bool FileAssociationDetailWidget::versionSpecific() const
{
    return ui->chkVersionSpecific->isChecked();
}

bool FileAssociationDetailWidget::partOfDocs() const
{
    return ui->chkPartOfDocs->isChecked();
}

bool FileAssociationDetailWidget::diffFileContents() const
{
    return ui->chkDiffFileContents->isChecked();
}

bool FileAssociationDetailWidget::generatedFile() const
{
    return ui->chkGeneratedFile->isChecked();
}

bool FileAssociationDetailWidget::supportedTopLevelFile() const
{
    return ui->chkSupportedTopLevelType->isChecked();
}

void FileAssociationDetailWidget::setVersionSpecific(bool value)
{
    setCheckedIfDifferent(ui->chkVersionSpecific, value);
}

void FileAssociationDetailWidget::setPartOfDocs(bool value)
{
    setCheckedIfDifferent(ui->chkPartOfDocs, value);
}

void FileAssociationDetailWidget::setDiffFileContents(bool value)
{
    setCheckedIfDifferent(ui->chkDiffFileContents, value);
}

void FileAssociationDetailWidget::setGeneratedFile(bool value)
{
    setCheckedIfDifferent(ui->chkGeneratedFile, value);
}

void FileAssociationDetailWidget::setSupportedTopLevelFile(bool value)
{
    setCheckedIfDifferent(ui->chkSupportedTopLevelType, value);
}

// Changes whether the box can be clicked, not whether it is ticked.
void FileAssociationDetailWidget::setSupportedTopLevelFileOptionEnabled(bool enabled)
{
    ui->chkSupportedTopLevelType->setEnabled(enabled);
}

void FileAssociationDetailWidget::on_txtGlobPatterns_editingFinished()
{
    validate();
    emit detailsChanged(false);
}

void FileAssociationDetailWidget::on_txtDescription_editingFinished()
{
    emit detailsChanged(false);
}

void FileAssociationDetailWidget::on_txtDesignNode_textEdited(const QString&)
{
}

void FileAssociationDetailWidget::on_btnDesignNodes_clicked()
{
    if (d->nodes.isEmpty()) {
        Core::Questions::information(nullptr, tr("No Design Nodes Defined"),
                                     tr("No design nodes are defined in the design structure of at present."));
        return;
    }
    const QString node = chooseFrom(tr("Choose a design node:"), tr("Available design nodes:"), d->nodes);
    if (node.isEmpty())
        return;
    // setText() sets off none of the slots that report edits, so the choice has to be announced
    // explicitly.
    ui->txtDesignNode->setText(node);
    emit detailsChanged(false);
}

void FileAssociationDetailWidget::on_btnCategories_clicked()
{
    if (d->categories.isEmpty()) {
        Core::Questions::information(nullptr, tr("No Categories Defined"),
                                     tr("No association categories are defined in the design structure of at present."));
        return;
    }
    const QString category = chooseFrom(tr("Choose a category:"),
                                        QStringLiteral("Categories currently in your design structure:"),
                                        d->categories);
    if (category.isEmpty())
        return;
    ui->txtCategory->setText(category);
    // True, as for a typed category: both ways of changing it must make listeners rebuild.
    emit detailsChanged(true);
}

// Like the other check box slots below, this also runs when a setter changes the box from code,
// not just on a click.
void FileAssociationDetailWidget::on_chkVersionSpecific_stateChanged(int)
{
    emit detailsChanged(false);
}

void FileAssociationDetailWidget::on_chkPartOfDocs_stateChanged(int)
{
    emit detailsChanged(false);
}

void FileAssociationDetailWidget::on_chkGeneratedFile_stateChanged(int)
{
    emit detailsChanged(false);
}

void FileAssociationDetailWidget::on_chkDiffFileContents_stateChanged(int)
{
    emit detailsChanged(false);
}

void FileAssociationDetailWidget::on_chkSupportedTopLevelType_toggled(bool)
{
    emit detailsChanged(false);
}

} // namespace TervalonCore
