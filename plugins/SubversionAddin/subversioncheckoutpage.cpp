#include "subversioncheckoutpage.h"
#include "ui_subversioncheckoutpage.h"

#include <interfaces/iversioncontrolsystem.h>
#include <manager/designmanager.h>

#include <corvexacore/corvexafileinfo.h>
#include <corvexacore/task.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace Plugins {

SubversionCheckoutPage::SubversionCheckoutPage(TervalonCore::Interfaces::IVersionControlSystem* vcs,
                                               QWidget* parent)
    : QWizardPage(parent)
    , m_ui(new Ui::SubversionCheckoutPage)
    , m_vcs(vcs)
{
    m_ui->setupUi(this);
    m_ui->btnBrowseTarget->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/file_open_16x16.png")));
    connect(m_ui->txtRepositoryUrl, &QLineEdit::textChanged, this, &QWizardPage::completeChanged);
    connect(m_ui->txtTargetFolder, &QLineEdit::textChanged, this, [this] {
        m_ui->lblMessage->setText(targetProblem());
        emit completeChanged();
    });
}

SubversionCheckoutPage::~SubversionCheckoutPage()
{
    delete m_ui;
}

void SubversionCheckoutPage::initializePage()
{
    m_ui->lblMessage->clear();
    m_opened.clear();
}

QString SubversionCheckoutPage::targetProblem() const
{
    const QString target = m_ui->txtTargetFolder->text().trimmed();
    if (target.isEmpty())
        return QString();
    if (!Core::CorvexaFileInfo::isValidFilePath(target) || QFileInfo(target).isRelative())
        return tr("The folder must be given by its full path.");
    const QFileInfo info(target);
    if (info.exists() && !info.isDir())
        return tr("A file of that name exists.");
    if (info.isDir() && !QDir(target).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return tr("The folder is not empty.");
    return QString();
}

bool SubversionCheckoutPage::isComplete() const
{
    return m_vcs && !m_ui->txtRepositoryUrl->text().trimmed().isEmpty()
           && !m_ui->txtTargetFolder->text().trimmed().isEmpty() && targetProblem().isEmpty();
}

bool SubversionCheckoutPage::validatePage()
{
    if (!isComplete())
        return false;
    const QString target = QDir::cleanPath(m_ui->txtTargetFolder->text().trimmed());
    const QByteArray url = m_ui->txtRepositoryUrl->text().trimmed().toUtf8();
    m_ui->lblMessage->setText(tr("Checking out..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Core::Task task(tr("Subversion Checkout"), true);
    QString output;
    const bool done = m_vcs->vcsCheckout(target, url, {}, &task, &output);
    QApplication::restoreOverrideCursor();
    if (!done) {
        m_ui->lblMessage->setText(tr("The checkout failed: %1").arg(output));
        return false;
    }
    m_opened.clear();
    if (m_ui->chkOpenDesigns->isChecked()) {
        const QStringList designFiles
            = QDir(target).entryList({QStringLiteral("*.tvd.xml")}, QDir::Files, QDir::Name);
        for (const QString& name : designFiles) {
            const QString path = target + QLatin1Char('/') + name;
            if (TervalonCore::DesignManager::instance()->addDesignFromFile(path))
                m_opened << path;
        }
    }
    return true;
}

QString SubversionCheckoutPage::chooseFolder(const QString& start)
{
    return QFileDialog::getExistingDirectory(this, tr("Select Checkout Folder:"), start, QFileDialog::ShowDirsOnly);
}

void SubversionCheckoutPage::on_btnBrowseTarget_clicked()
{
    const QString folder = chooseFolder(m_ui->txtTargetFolder->text());
    if (!folder.isEmpty())
        m_ui->txtTargetFolder->setText(folder);
}

} // namespace Plugins
