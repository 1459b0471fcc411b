#include "configpageenvironment.h"
#include "ui_configpageenvironment.h"

#include <corvexacore/corvexafileinfo.h>
#include <corvexacore/pathhelpers.h>
#include <corvexacore/questions.h>
#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>

#include <QDir>
#include <QEvent>
#include <QSettings>

namespace TervalonCore {

namespace {

const char s_errorIcon[] = ":/corvexa/coregui/icons/error_16x16.png";
const char s_successIcon[] = ":/corvexa/coregui/icons/success_16x16.png";
const char s_warningIcon[] = ":/corvexa/coregui/icons/warning_16x16.png";

QString pathKey(int kind)
{
    return kind == ConfigPageEnvironment::BackupsPath ? QStringLiteral("path_backups")
                                                      : QStringLiteral("path_designs");
}

QString defaultPath(int kind)
{
    return CoreGui::CorvexaApplication::applicationSessionPath() + QDir::separator()
        + (kind == ConfigPageEnvironment::BackupsPath ? QStringLiteral("backups")
                                                      : QStringLiteral("designs"));
}

} // namespace

ConfigPageEnvironment::ConfigPageEnvironment(const QString& settingsPath, QWidget* parent)
    : ConfigPage(tr("General"),
          Core::CorvexaCategory(QStringList{QStringLiteral("Environment")}),
          QIcon(), parent)
    , m_ui(new Ui::ConfigPageEnvironment)
    , m_settingsPath(settingsPath)
{
    m_ui->setupUi(this);
}

ConfigPageEnvironment::~ConfigPageEnvironment()
{
    delete m_ui;
}

QString ConfigPageEnvironment::standardPath(const QString& settingsPath, int kind)
{
    if (kind != BackupsPath && kind != DesignsPath)
        return QString();
    QSettings settings(settingsPath, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Designs"));
    settings.beginGroup(QStringLiteral("Environment"));
    return QDir::toNativeSeparators(settings.value(pathKey(kind), defaultPath(kind)).toString());
}

bool ConfigPageEnvironment::storeStandardPath(const QString& settingsPath, int kind,
                                              const QString& path, QString* oldPath)
{
    const QString current = standardPath(settingsPath, kind);
    if (oldPath)
        *oldPath = current;
    if ((kind != BackupsPath && kind != DesignsPath) || Core::samePathIgnoringCase(current, path))
        return false;
    QSettings settings(settingsPath, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Designs"));
    settings.beginGroup(QStringLiteral("Environment"));
    settings.setValue(pathKey(kind), path);
    return true;
}

void ConfigPageEnvironment::configPageInitialize()
{
    const QIcon undo(QStringLiteral(":/corvexa/coregui/icons/undo_16x16.png"));
    const QIcon open(QStringLiteral(":/corvexa/coregui/icons/file_open_16x16.png"));
    m_ui->btnRestoreDefaultDesignsPath->setIcon(undo);
    m_ui->btnRestoreDefaultBackupsPath->setIcon(undo);
    m_ui->btnPathDesigns->setIcon(open);
    m_ui->btnPathBackups->setIcon(open);

    connect(m_ui->txtPathDesigns, &QLineEdit::textChanged, this,
            &ConfigPageEnvironment::handle_txtPathDesignsChanged, Qt::UniqueConnection);
    connect(m_ui->txtPathBackups, &QLineEdit::textChanged, this,
            &ConfigPageEnvironment::handle_txtPathBackupsTextChanged, Qt::UniqueConnection);
    readSettings();
    // A text equal to the form's runs no check; show the state in every case.
    handle_txtPathDesignsChanged();
    handle_txtPathBackupsTextChanged();
    connect(m_ui->btnPathDesigns, &QToolButton::clicked, this,
            &ConfigPageEnvironment::handle_btnPathDesigns, Qt::UniqueConnection);
    connect(m_ui->btnPathBackups, &QToolButton::clicked, this,
            &ConfigPageEnvironment::handle_btnPathBackups, Qt::UniqueConnection);
}

void ConfigPageEnvironment::readSettings()
{
    {
        QSettings settings(m_settingsPath, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("Designs"));
        settings.beginGroup(QStringLiteral("Environment"));
        m_ui->txtAuthor->setText(settings.value(QStringLiteral("default_author"), QString()).toString());
        m_ui->txtOrganisation->setText(
            settings.value(QStringLiteral("organization_name"), QString()).toString());
    }
    m_ui->txtPathDesigns->setText(standardPath(m_settingsPath, DesignsPath));
    m_ui->txtPathBackups->setText(standardPath(m_settingsPath, BackupsPath));
    setRestartRequired(false);
}

void ConfigPageEnvironment::writeSettings()
{
    {
        QSettings settings(m_settingsPath, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("Designs"));
        settings.beginGroup(QStringLiteral("Environment"));
        settings.setValue(QStringLiteral("default_author"), m_ui->txtAuthor->text());
        settings.setValue(QStringLiteral("organization_name"), m_ui->txtOrganisation->text());
    }
    applyPath(DesignsPath);
    applyPath(BackupsPath);
}

void ConfigPageEnvironment::configPageApply()
{
    // Folders are created first so that the stored paths are usable ones.
    writeSettings();
}

void ConfigPageEnvironment::applyPath(int kind)
{
    const PathField f = field(kind);
    if (!checkPath(f) || !createMissingFolder(f)) {
        Logging::Logger::instance()->logMessage(
            QString(), Logging::Logger::Warning,
            tr("The %1 path was not applied: %2").arg(f.word, f.text->text()));
        return;
    }
    const QString path = f.edit->text();
    QString old;
    if (storeStandardPath(m_settingsPath, kind, path, &old))
        emit standardPathChanged(kind, path, old);
}

bool ConfigPageEnvironment::createMissingFolder(const PathField& f)
{
    const QString path = f.edit->text();
    if (QDir(path).exists())
        return true;
    if (!QDir().mkpath(path)) {
        showPathMessage(f, QLatin1String(s_errorIcon),
                        tr("Your %1 path could not be created.").arg(f.word), true);
        return false;
    }
    const QString message = f.word == QLatin1String("backups")
        ? tr("Successfully created backups path at: ")
        : tr("Successfully created designs path at: ");
    Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Info, message + path);
    checkPath(f);
    return true;
}

ConfigPageEnvironment::PathField ConfigPageEnvironment::field(int kind) const
{
    if (kind == BackupsPath) {
        return {m_ui->txtPathBackups, m_ui->lblBackupsPathMessageIcon,
                m_ui->lblBackupsPathMessageText, QStringLiteral("backups")};
    }
    return {m_ui->txtPathDesigns, m_ui->lblDesignsPathMessageIcon, m_ui->lblDesignsPathMessageText,
            QStringLiteral("designs")};
}

bool ConfigPageEnvironment::checkPath(const PathField& f)
{
    const QString path = f.edit->text();
    if (path.isEmpty()) {
        showPathMessage(f, QLatin1String(s_errorIcon),
                        tr("Your %1 path cannot be empty.").arg(f.word), true);
        return false;
    }
    if (!Core::CorvexaFileInfo::isValidFilePath(path)) {
        showPathMessage(f, QLatin1String(s_errorIcon),
                        tr("Your path contains invalid characters: ")
                            + Core::CorvexaFileInfo::invalidFilePathCharacters(),
                        true);
        return false;
    }
    if (QDir(path).exists()) {
        showPathMessage(f, QLatin1String(s_successIcon),
                        tr("Your %1 path exists and is correct.").arg(f.word), false);
    } else {
        showPathMessage(f, QLatin1String(s_warningIcon),
                        tr("Your %1 path does not exist. It will be created as soon as you Apply.")
                            .arg(f.word),
                        false);
    }
    return true;
}

void ConfigPageEnvironment::showPathMessage(const PathField& f, const QString& iconPath,
                                            const QString& message, bool error)
{
    f.icon->setPixmap(QIcon(iconPath).pixmap(16, 16, QIcon::Normal, QIcon::Off));
    f.text->setText(message);
    f.edit->setStyleSheet(error ? QStringLiteral("color: red") : QStringLiteral("color: black"));
}

void ConfigPageEnvironment::handle_txtPathDesignsChanged(const QString&)
{
    checkPath(field(DesignsPath));
}

void ConfigPageEnvironment::handle_txtPathBackupsTextChanged(const QString&)
{
    checkPath(field(BackupsPath));
}

void ConfigPageEnvironment::browse(int kind, const QString& caption)
{
    const PathField f = field(kind);
    const QString folder = chooseFolder(caption, f.edit->text());
    if (!folder.isEmpty())
        f.edit->setText(QDir::toNativeSeparators(folder));
}

QString ConfigPageEnvironment::chooseFolder(const QString& caption, const QString& start)
{
    return Core::Questions::getExistingDirectory(this, caption, start);
}

void ConfigPageEnvironment::handle_btnPathDesigns()
{
    browse(DesignsPath, tr("Select Generated Output Files Path:"));
}

void ConfigPageEnvironment::handle_btnPathBackups()
{
    browse(BackupsPath, tr("Select Backups Path:"));
}

void ConfigPageEnvironment::handleStandardPathChangedExternally(int standard_path,
                                                                const QString& new_path)
{
    if (standard_path == BackupsPath || standard_path == DesignsPath)
        field(standard_path).edit->setText(new_path);
}

void ConfigPageEnvironment::on_btnRestoreDefaultDesignsPath_clicked()
{
    m_ui->txtPathDesigns->setText(defaultPath(DesignsPath));
}

void ConfigPageEnvironment::on_btnRestoreDefaultBackupsPath_clicked()
{
    m_ui->txtPathBackups->setText(defaultPath(BackupsPath));
}

void ConfigPageEnvironment::setRestartRequired(bool required)
{
    m_ui->lblRestart->setText(required
            ? QStringLiteral("<font color=\"red\">%1</font>").arg(tr("Application Restart Required"))
            : QString());
}

void ConfigPageEnvironment::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
}

} // namespace TervalonCore
