#include "xilinxiseexamplespage.h"

#include "ui_xilinxiseexamplespage.h"
#include "xilinxmanager.h"

#include <FirmwareBase/importreport.h>

#include <archiving/zipper.h>
#include <manager/designmanager.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/guardedremoval.h>
#include <corvexacore/programend.h>
#include <corvexacore/questions.h>
#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSettings>
#include <QSignalBlocker>
#include <QTemporaryDir>

using Logging::Logger;

namespace Plugins {

namespace {

// Removes what an example put into the design repository at root; what
// cannot be removed is said and named in leftovers.
void takeBack(const QString& path, const QString& root, QStringList* leftovers)
{
    QString error;
    if (Core::GuardedRemoval::remove(path, root, &error))
        return;
    Logger::instance()->logMessage(QString(), Logger::Warning, error);
    leftovers->append(QDir::toNativeSeparators(path));
}

} // namespace

struct XilinxIseExamplesPage::Data
{
    QFileSystemModel* model = nullptr;
};

XilinxIseExamplesPage::XilinxIseExamplesPage(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::XilinxIseExamplesPage)
    , d(new Data)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Xilinx ISE Examples Page"));
    m_ui->btnBrowseForExamples->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/file_open_16x16.png")));
    m_ui->btnBrowseForExamples->setText(tr("Find"));
    m_ui->btnBrowseForExamples->hide();
    {
        const QSignalBlocker blocker(m_ui->cmbEnvironments);
        XilinxManager* manager = XilinxManager::instance();
        m_ui->cmbEnvironments->addItems(manager->iseEnvironments(true));
        m_ui->cmbEnvironments->setCurrentIndex(m_ui->cmbEnvironments->findText(
            manager->activeIseEnvironmentName(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
    d->model = new QFileSystemModel(nullptr);
    refresh();
}

XilinxIseExamplesPage::~XilinxIseExamplesPage()
{
    m_ui->treeViewXilinxExamples->setModel(nullptr);
    delete d->model;
    delete d;
    delete m_ui;
}

void XilinxIseExamplesPage::refresh()
{
    const QString folder =
        XilinxManager::instance()->findExamplesPathForIseEnvironment(m_ui->cmbEnvironments->currentText());
    m_ui->txtExamplesPath->setText(folder);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        m_ui->lblXilinxError->setText(
            tr("<font color='red'>Could not find the ISE examples path under the selected environment.</font>"));
        m_ui->lblXilinxError->show();
        m_ui->treeViewXilinxExamples->hide();
        m_ui->btnBrowseForExamples->show();
        return;
    }
    showFolder(folder);
}

void XilinxIseExamplesPage::showFolder(const QString& folder)
{
    m_ui->treeViewXilinxExamples->show();
    m_ui->lblXilinxError->hide();
    d->model->setRootPath(folder);
    m_ui->treeViewXilinxExamples->setModel(d->model);
    for (int column = 1; column <= 3; ++column)
        m_ui->treeViewXilinxExamples->hideColumn(column);
    m_ui->treeViewXilinxExamples->setRootIndex(d->model->index(folder));
}

void XilinxIseExamplesPage::on_cmbEnvironments_currentIndexChanged()
{
    const QString name = m_ui->cmbEnvironments->currentText();
    if (!name.isEmpty())
        XilinxManager::instance()->setActiveIseEnvironmentName(name, false);
    refresh();
}

void XilinxIseExamplesPage::on_btnBrowseForExamples_clicked()
{
    const QString folder = Core::Questions::getExistingDirectory(
        this, tr("Find Xilinx ISE Examples"), CoreGui::CorvexaApplication::applicationSessionPath());
    if (folder.isEmpty())
        return;
    QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Plugins/Xilinx Addin/examples_path"), folder);
    showFolder(folder);
}

// Unpacks into a private folder beside the destination's entries first, so
// that nothing of the repository is overwritten: entries that exist already
// (a link too, even one that leads nowhere) are left alone and reported. A
// failed unpack takes back what it put into the repository, and only that;
// whatever could not be taken back is named in leftovers.
XilinxIseExamplesPage::Unpacking XilinxIseExamplesPage::unpack(const QString& archive, const QString& destination,
                                                               const QString& base, QStringList* leftovers,
                                                               QStringList* unpacked)
{
    if (!QDir().mkpath(destination))
        return UnpackFailed;
    QTemporaryDir scratch(destination + QStringLiteral("/.trv-example-XXXXXX"));
    scratch.setAutoRemove(false);
    if (!scratch.isValid())
        return UnpackFailed;
    const auto takeBack = [&](const QString& path) { Plugins::takeBack(path, destination, leftovers); };
    TervalonCore::Zipper zipper(QString(), nullptr);
    if (!zipper.unzipFolder(archive, scratch.path())) {
        takeBack(scratch.path());
        return UnpackFailed;
    }
    const QStringList entries = QDir(scratch.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QStringList existing;
    for (const QString& entry : entries) {
        const QFileInfo there(destination + QLatin1Char('/') + entry);
        if (there.exists() || there.isSymLink())
            existing << QDir::toNativeSeparators(there.filePath());
    }
    if (!existing.isEmpty()) {
        takeBack(scratch.path());
        const QString text = tr("The example \"%1\" would overwrite what is already in your design repository: %2. "
                                "Nothing was unpacked.")
                                 .arg(base, existing.join(QStringLiteral(", ")));
        if (Core::Questions::isCommandLine()) {
            Logger::instance()->logPriorityMessage(QString(), Logger::Error, text);
            return UnpackRefused;
        }
        const bool take = Core::Questions::question(this, tr("Import Xilinx ISE Example"), text,
                                                    QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel,
                                                    tr("Do you want to import the example that is there instead?"))
                          == QMessageBox::Yes;
        return take ? UseExisting : UnpackRefused;
    }
    QStringList moved;
    bool complete = true;
    for (const QString& entry : entries) {
        const QString target = destination + QLatin1Char('/') + entry;
        if (!QDir().rename(scratch.path() + QLatin1Char('/') + entry, target)) {
            complete = false;
            break;
        }
        moved << target;
    }
    if (!complete) {
        for (const QString& target : std::as_const(moved))
            takeBack(target);
    }
    takeBack(scratch.path());
    if (complete)
        *unpacked = moved;
    return complete ? Unpacked : UnpackFailed;
}

bool XilinxIseExamplesPage::loadExample()
{
    XilinxManager* manager = XilinxManager::instance();
    const QString environment = m_ui->cmbEnvironments->currentText();
    const QString folder = manager->findExamplesPathForIseEnvironment(environment);
    const QModelIndex current = m_ui->treeViewXilinxExamples->currentIndex();
    const QString name = current.isValid() ? current.data(Qt::DisplayRole).toString() : QString();
    const QString archive = folder + QDir::separator() + name;
    const QString base = name.section(QLatin1Char('.'), 0, 0);
    const QString destination =
        TervalonCore::DesignStructureManager::instance()->activeDesignRepositoryPathForStructure(
            QStringLiteral("HDL Design"), true);

    const QString remembered = manager->activeIseEnvironmentName();
    if (!environment.isEmpty())
        manager->setActiveIseEnvironmentName(environment, false);
    QStringList leftovers;
    QStringList unpacked;
    const Unpacking unpacking = name.isEmpty() || destination.isEmpty()
        ? UnpackFailed
        : unpack(archive, destination, base, &leftovers, &unpacked);
    bool imported = false;
    const QString left = leftovers.isEmpty()
        ? QStringLiteral(" Nothing of the example was left there.")
        : QStringLiteral(" These could not be removed again and are left there: ")
            + leftovers.join(QStringLiteral(", "));
    if (unpacking == UnpackFailed && Core::ProgramEnd::isRequested()) {
        // 7za was stopped, or not started, for the program's end: no broken
        // archive.
        Logger::instance()->logPriorityMessage(
            QString(), Logger::Error,
            Core::ProgramEnd::givenUpText(QStringLiteral("The import of the example %1").arg(archive)) + left);
    } else if (unpacking == UnpackFailed) {
        Logger::instance()->logPriorityMessage(
            QString(), Logger::Error, QStringLiteral("Failed to unzip example archive at: ") + destination + left);
    } else if (unpacking != UnpackRefused) {
        const QString project = destination + QDir::separator() + base + QDir::separator() + base
                                + QStringLiteral(".xise");
        imported = TervalonCore::DesignManager::instance()->addDesignFromFile(project, QString(),
                       TervalonCore::AllDesignItems,
                       TervalonCore::Interfaces::IDesignParser::DesignParserOption(
                           TervalonCore::Interfaces::IDesignParser::DefaultOpenOptions)
                           & ~TervalonCore::Interfaces::IDesignParser::DesignParserOption(
                               TervalonCore::Interfaces::IDesignParser::CreateWorkingFolder),
                       nullptr, true)
            != nullptr;
        if (imported)
            FirmwareBase::reportImportNotes(QStringLiteral("Xilinx Addin"), project,
                                            TervalonCore::DesignManager::instance()->lastParseNotes());
        // An import given up for the program's end (it said so) leaves the
        // repository as it was: the example it unpacked goes again.
        if (!imported && unpacking == Unpacked && Core::ProgramEnd::isRequested()) {
            QStringList stayed;
            for (const QString& entry : std::as_const(unpacked))
                takeBack(entry, destination, &stayed);
            if (!stayed.isEmpty())
                Logger::instance()->logMessage(
                    QString(), Logger::Warning,
                    QStringLiteral("Left in %1 of the example: %2.").arg(destination, stayed.join(QStringLiteral(", "))));
        }
    }
    if (!remembered.isEmpty())
        manager->setActiveIseEnvironmentName(remembered, false);
    return imported;
}

} // namespace Plugins
