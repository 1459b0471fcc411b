/*
 * Lets the user edit the documentation templates in one code editor, with a list choosing which
 * file is shown. Initialising the page creates the editor and loads the Doxyfile; each later
 * choice goes through showTemplate, which records the path and loads the text. Apply writes the
 * editor's text back to the recorded path, so path and text must change together.
 */
#include "documentationconfigpage.h"

#include "documentationtemplates.h"
#include "ui_documentationconfigpage.h"

#include <corvexacore/safefilewriter.h>
#include <corvexagui/codeeditorwidget.h>
#include <logging/logger.h>

#include <QEvent>
#include <QVBoxLayout>

namespace Plugins {

struct DocumentationConfigPage::Data
{
    CoreGui::CodeEditorWidget* editor = nullptr;
    // The template the editor shows, which Apply writes; kept here so that a
    // template that could not be read is still the one saved to, never the
    // one shown before it.
    QString shownTemplate;
};

DocumentationConfigPage::DocumentationConfigPage(QWidget* parent)
    : ConfigPage(description(), parent)
    , ui(new Ui::DocumentationConfigPage)
    , d(new Data)
{
    ui->setupUi(this);
}

// The editor isn't deleted here: once placed in the holder's layout it is a child widget, and Qt
// destroys it with the page.
DocumentationConfigPage::~DocumentationConfigPage()
{
    delete d;
    delete ui;
}

CoreGui::DeferredConfigPage::Description DocumentationConfigPage::description()
{
    CoreGui::DeferredConfigPage::Description page;
    page.title = tr("Documentation");
    page.category = Core::CorvexaCategory(QStringList{QStringLiteral("Designs")});
    page.iconPath = QStringLiteral(":/icons/cube_48x48.png");
    return page;
}

CoreGui::CodeEditorWidget* DocumentationConfigPage::editor() const
{
    return d->editor;
}

void DocumentationConfigPage::configPageInitialize()
{
    // A repeated initialisation reuses the editor but goes back to the Doxyfile.
    if (!d->editor) {
        d->editor = new CoreGui::CodeEditorWidget(0xDFF9, 0xE);
        d->editor->setObjectName(QStringLiteral("codeEditorWidget"));
        // The templates are edited here, whatever the flags leave to the editor.
        d->editor->setReadOnly(false);
    }
    showTemplate(DocumentationTemplates::doxyfileTemplatePath());
    // Qt won't install a second layout on a widget, so an existing one goes first. Deleting a
    // layout doesn't delete the widgets it arranged.
    delete ui->wgtCodeEditorHolder->layout();
    auto* layout = new QVBoxLayout(ui->wgtCodeEditorHolder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->editor);
    readSettings();
}

// Chooses by the entry's text, not its position. Clearing the list gives index -1, whose text is
// empty, so neither template is loaded.
void DocumentationConfigPage::on_cmbFile_currentIndexChanged(int index)
{
    if (!d->editor)
        return;
    const QString text = ui->cmbFile->itemText(index);
    if (text.contains(QLatin1String("Doxyfile")))
        showTemplate(DocumentationTemplates::doxyfileTemplatePath());
    else if (text.contains(QLatin1String("Frontpage")))
        showTemplate(DocumentationTemplates::frontPageTemplatePath());
}

void DocumentationConfigPage::showTemplate(const QString& path)
{
    d->shownTemplate = path;
    QString error;
    if (!d->editor->loadFile(path, &error)) {
        // Without this the previous template's text would stay in the editor and Apply would save
        // it under the new path.
        d->editor->setPlainText(QString());
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Warning, error);
    }
}

QString DocumentationConfigPage::shownTemplate() const
{
    return d->shownTemplate;
}

// Writes just the template now shown, and does nothing before the page is initialised.
void DocumentationConfigPage::configPageApply()
{
    if (!d->editor || d->shownTemplate.isEmpty())
        return;
    QString error;
    if (!Core::SafeFileWriter::writeFile(d->shownTemplate, d->editor->toPlainText().toUtf8(), &error))
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error,
                                                tr("The documentation template could not be saved: %1").arg(error));
}

void DocumentationConfigPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    setWindowTitle(QCoreApplication::translate("DocumentationConfigPage", "Form"));
    ui->label->setText(QCoreApplication::translate("DocumentationConfigPage", "Select the template you want to edit:"));
    // Filling the list again selects its first entry, which shows the Doxyfile.
    ui->cmbFile->clear();
    ui->cmbFile->addItem(QCoreApplication::translate("DocumentationConfigPage", "Doxyfile"));
    ui->cmbFile->addItem(QCoreApplication::translate("DocumentationConfigPage", "Frontpage"));
}

} // namespace Plugins
