/*
 * Ties the form's widgets to the local settings file and to a validity check on the destination
 * path. The constructor loads the version and the two choices, and accept() writes them back, so a
 * cancelled dialog leaves the stored values alone. The destination itself is not stored. Typing,
 * setDestinationPath() and the file chooser meet in the line edit's textChanged signal, which
 * decides whether OK can be pressed.
 */
#include "outputparseroptionsdialog.h"

#include "ui_outputparseroptionsdialog.h"

#include <manager/designmanager.h>

#include <corvexacore/corvexafileinfo.h>
#include <corvexacore/questions.h>

#include <QPushButton>
#include <QSettings>

OutputParserOptionsDialog::OutputParserOptionsDialog(QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui::OutputParserOptionsDialog)
{
    m_ui->setupUi(this);
    m_ui->txtDestinationFile->clear();
    m_ui->btnDestinationFile->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/file_open_16x16.png")));
    connect(m_ui->btnDestinationFile, &QPushButton::clicked, this,
            &OutputParserOptionsDialog::open_destinationFileDialog);
    connect(m_ui->txtDestinationFile, &QLineEdit::textChanged, this,
            &OutputParserOptionsDialog::handle_destinationFileChanged);
    const QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    // The stored value is a list index, not the version's text. An index past the end of the list
    // leaves the combo box without a selection (-1), which version() turns into an empty string.
    m_ui->cmbVersion->setCurrentIndex(settings.value(settingsGroup() + QStringLiteral("version"), 0).toInt());
    m_ui->chkOpenOutputPath->setChecked(
        settings.value(settingsGroup() + QStringLiteral("check_open_output_path"), true).toBool());
    m_ui->chkOpenOutputFile->setChecked(
        settings.value(settingsGroup() + QStringLiteral("check_open_output_file"), true).toBool());
    // The field is already empty when the signal is connected, so no textChanged has fired yet.
    // This call sets the initial colour and OK state.
    handle_destinationFileChanged(QString());
}

OutputParserOptionsDialog::~OutputParserOptionsDialog()
{
    delete m_ui;
}

QString OutputParserOptionsDialog::destinationPath() const
{
    return m_ui->txtDestinationFile->text();
}

void OutputParserOptionsDialog::setDestinationPath(const QString& path)
{
    m_ui->txtDestinationFile->setText(path);
}

QString OutputParserOptionsDialog::version() const
{
    return m_ui->cmbVersion->currentIndex() < 0 ? QString() : m_ui->cmbVersion->currentText();
}

bool OutputParserOptionsDialog::checkOpenOutputPath() const
{
    return m_ui->chkOpenOutputPath->isChecked();
}

bool OutputParserOptionsDialog::checkOpenOutputFile() const
{
    return m_ui->chkOpenOutputFile->isChecked();
}

void OutputParserOptionsDialog::accept()
{
    // Saved before the base class closes the dialog with the Accepted result.
    QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(settingsGroup() + QStringLiteral("version"), m_ui->cmbVersion->currentIndex());
    settings.setValue(settingsGroup() + QStringLiteral("check_open_output_path"), checkOpenOutputPath());
    settings.setValue(settingsGroup() + QStringLiteral("check_open_output_file"), checkOpenOutputFile());
    QDialog::accept();
}

void OutputParserOptionsDialog::open_destinationFileDialog()
{
    const QString chosen = Core::Questions::getSaveFileName(nullptr, tr("Export destination file:"), destinationPath(),
                                                            tr("HDL design project file (*.hdp)"));
    // An empty result means the chooser was cancelled; the path typed so far then stays.
    if (!chosen.isEmpty())
        setDestinationPath(chosen);
}

void OutputParserOptionsDialog::handle_destinationFileChanged(const QString& text)
{
    const bool valid = Core::CorvexaFileInfo::isValidFilePath(text);
    m_ui->txtDestinationFile->setStyleSheet(valid ? QStringLiteral("QLineEdit{color: black}")
                                                  : QStringLiteral("QLineEdit{color: red}"));
    if (QPushButton* ok = m_ui->buttonBox->button(QDialogButtonBox::Ok))
        ok->setEnabled(valid);
}

void OutputParserOptionsDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The base class handles the event first; then the form's texts are set again in the new
    // language.
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
}
