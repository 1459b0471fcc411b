#include "designpropertieswidget.h"

#include "ui_designpropertieswidget.h"

#include <corelog.h>
#include <editors/editormanager.h>
#include <editors/editormanager.h>
#include <interfaces/idesign.h>
#include <interfaces/ieditor.h>
#include <interfaces/ieditor.h>
#include <interfaces/iversioncontrolsystem.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <versioncontrol/vcsmanager.h>
#include <versioncontrol/vcsworkingcopy.h>

#include <corvexacore/questions.h>
#include <corvexagui/objectdynamicpropertybrowser.h>
#include <logging/logger.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QPointer>
#include <QUrl>

namespace TervalonCore {

struct DesignPropertiesWidgetData
{
    Interfaces::IDesign* design = nullptr;
    QPointer<QObject> designObject;
    CoreGui::ObjectDynamicPropertyBrowser* propertyBrowser = nullptr;
    bool refreshFlag = true;
};

DesignPropertiesWidget::DesignPropertiesWidget(Interfaces::IDesign* design, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::DesignPropertiesWidget)
    , d(new DesignPropertiesWidgetData)
{
    ui->setupUi(this);
    d->propertyBrowser = new CoreGui::ObjectDynamicPropertyBrowser(0, false);
    ui->txtDesignTypeName->setEnabled(false);
    ui->txtDesignStructureID->setEnabled(false);
    ui->spinBoxDesignStructureVersion->setEnabled(false);
    ui->btnBrowseDesignFolder->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/file_open_16x16.png")));
    ui->btnAssignWorkingFolder->setIcon(QIcon(QStringLiteral(":/icons/config_firmware_env_48x48.png")));
    connect(ui->txtDescription, &QPlainTextEdit::textChanged, this,
            &DesignPropertiesWidget::handle_designDescriptionChangedByUser);
    delete ui->widgetPropertyHolder->layout();
    auto* layout = new QHBoxLayout(ui->widgetPropertyHolder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->propertyBrowser);
    d->propertyBrowser->setNewPropertyType(2);
    d->propertyBrowser->setReadOnly(true);
    if (design)
        setDesign(design);
    ui->btnAssignWorkingFolder->hide();
    ui->txtVersionControlInfo->setReadOnly(true);
}

DesignPropertiesWidget::~DesignPropertiesWidget()
{
    delete d;
    delete ui;
}

Interfaces::IDesign* DesignPropertiesWidget::design() const
{
    return d->designObject ? d->design : nullptr;
}

void DesignPropertiesWidget::setDesign(Interfaces::IDesign* design)
{
    if (!design || !design->objectBase())
        return;
    if (design->objectBase() == d->designObject) {
        d->propertyBrowser->refresh();
        refresh();
        return;
    }
    if (d->designObject)
        disconnect(d->designObject, nullptr, this, nullptr);
    d->design = design;
    d->designObject = design->objectBase();
    connect(d->designObject, SIGNAL(designInformationChanged()), this, SLOT(refresh()));
    connect(d->designObject, SIGNAL(readOnlyStateChanged(bool, QString)), this, SLOT(refreshForDesignState()));
    connect(d->designObject, &QObject::destroyed, this, &DesignPropertiesWidget::handle_designDeleted);
    d->propertyBrowser->setObject(d->designObject, true);
    setEnabled(true);
    refresh();
    refreshForDesignState();
}

void DesignPropertiesWidget::showStructureVersion()
{
    if (DesignStructure* structure = d->design->designStructure()) {
        ui->spinBoxDesignStructureVersion->setValue(structure->versionNumber());
        connect(structure, &DesignStructure::versionChanged, ui->spinBoxDesignStructureVersion, &QSpinBox::setValue,
                Qt::UniqueConnection);
    } else {
        ui->spinBoxDesignStructureVersion->setValue(0);
    }
}

void DesignPropertiesWidget::refresh()
{
    if (!d->refreshFlag)
        return;
    ui->txtVersionControlInfo->clear();
    if (!design())
        return;
    const QString id = d->design->designId(QStringLiteral("."));
    ui->lblName->setText(id);
    setWindowTitle(tr("Design Properties: ") + id);
    if (ui->txtDescription->toPlainText() != d->design->designDescription()) {
        const QSignalBlocker blocker(ui->txtDescription);
        ui->txtDescription->setPlainText(d->design->designDescription());
    }

    const QString folder = d->design->workingFolderPath();
    QString icon;
    if (folder.isEmpty()) {
        ui->txtWorkingFolderPath->setText(tr("This design does not have a working folder associated with it."));
        icon = QStringLiteral(":/corvexa/coregui/icons/info_16x16.png");
    } else {
        ui->txtWorkingFolderPath->setText(folder);
        icon = QDir(folder).exists() ? QStringLiteral(":/corvexa/coregui/icons/success_16x16.png")
                                     : QStringLiteral(":/corvexa/coregui/icons/warning_16x16.png");
    }
    ui->lblWorkingFolderIcon->setPixmap(QIcon(icon).pixmap(16, 16));
    ui->lblWorkingFolderIcon->setToolTip(icon);

    if (d->design->designStructure()) {
        ui->txtDesignStructureID->setText(d->design->designStructureID());
    } else {
        ui->txtDesignStructureID->setText(tr("Design does not have a design structure assigned to it."));
    }
    showStructureVersion();
    ui->txtDesignTypeName->setText(d->design->designTypeName());
    ui->txtDesignVendor->setText(d->design->designVendor());
    ui->txtDesignLibrary->setText(d->design->designLibrary());

    Interfaces::IVersionControlSystem* vcs =
        folder.isEmpty() ? nullptr : VcsManager::instance()->versionControlSystemForPath(folder);
    if (!vcs) {
        ui->txtVersionControlInfo->setPlainText(tr("This design is not version controlled."));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    VcsWorkingCopy working_copy;
    if (vcs->vcsInfo(folder, &working_copy, QStringList(), nullptr))
        ui->txtVersionControlInfo->setPlainText(working_copy.raw_output);
    else
        ui->txtVersionControlInfo->setPlainText(
            tr("An error occured while getting the version control information for your design."));
    QApplication::restoreOverrideCursor();
}

void DesignPropertiesWidget::refreshForDesignState()
{
    if (!design())
        return;
    const bool editable = !d->design->isBusy() && !d->design->isReadOnly();
    ui->txtDescription->setReadOnly(!editable);
    ui->btnAssignWorkingFolder->setEnabled(editable);
    ui->btnChangeDatabase->setEnabled(editable);
    ui->txtDesignLibrary->setEnabled(editable);
    ui->txtDesignVendor->setEnabled(editable);
}

void DesignPropertiesWidget::handle_designDeleted()
{
    setEnabled(false);
    d->design = nullptr;
    d->designObject.clear();
}

void DesignPropertiesWidget::handle_designDescriptionChangedByUser()
{
    if (!design())
        return;
    d->refreshFlag = false;
    d->design->setDesignDescription(ui->txtDescription->toPlainText());
    d->refreshFlag = true;
}

void DesignPropertiesWidget::on_txtDesignVendor_editingFinished()
{
    if (design())
        d->design->setDesignVendor(ui->txtDesignVendor->text());
}

void DesignPropertiesWidget::on_txtDesignLibrary_editingFinished()
{
    if (design())
        d->design->setDesignLibrary(ui->txtDesignLibrary->text());
}

void DesignPropertiesWidget::on_btnBrowseDesignFolder_clicked()
{
    const QString path = QDir::fromNativeSeparators(ui->txtWorkingFolderPath->text());
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        logPriority(Logging::Logger::Info, tr("Successfully opened design folder at: %1").arg(path));
    else
        logPriority(Logging::Logger::Error, tr("Failed to open design folder at: %1").arg(path));
}

void DesignPropertiesWidget::on_btnViewInternalIpXactModel_clicked()
{
    if (!design())
        return;
    // The editor is chosen from the content's type; when none can show it
    // the dialog stays open.
    Interfaces::IEditor* editor =
        EditorManager::instance()->createEditorForContents(d->design->importedFileContentsCache(), nullptr, QString(),
                                                           true, true);
    if (!editor)
        return;
    editor->setDisplayName(QStringLiteral("ip-xact_cache:%1").arg(d->design->designId(QStringLiteral("."))));
    close();
}

void DesignPropertiesWidget::on_btnChangeDatabase_clicked()
{
    if (!design())
        return;
    Core::Question question;
    question.icon = QMessageBox::Question;
    question.title = tr("Change Design's Design Structure");
    question.text = tr("Are you sure you want to change your design's design structure?<br><br>Your design's "
                       "working folder structure will not be aligned with the working folder structure specified "
                       "by the new design structure.");
    question.buttons = QMessageBox::Yes | QMessageBox::Cancel;
    question.defaultButton = QMessageBox::Cancel;
    if (Core::Questions::ask(question).button != QMessageBox::Yes)
        return;
    QStringList ids = DesignStructureManager::instance()->designStructureIDsForDesign(d->design->designTypeName());
    ids.removeOne(d->design->designStructureID());
    if (ids.isEmpty()) {
        Core::Questions::information(nullptr, tr("No Databases Available"),
                                     tr("No other design structures are available for your design type."));
        return;
    }
    bool ok = false;
    const QString choice =
        Core::Questions::getItem(nullptr, tr("Select Design Structure"), tr("Available:"), ids, 0, false, &ok);
    if (!ok || choice.isEmpty() || !design())
        return;
    if (!d->design->setDesignStructureID(choice))
        return;
    ui->txtDesignStructureID->setText(d->design->designStructureID());
    if (d->design->designStructure())
        showStructureVersion();
    QString error;
    if (!d->design->saveDesign(&error))
        logPriority(Logging::Logger::Error, error);
}

void DesignPropertiesWidget::on_btnAssignWorkingFolder_clicked()
{
    if (!design())
        return;
    const QString start =
        DesignStructureManager::instance()->activeDesignRepositoryPathForStructure(d->design->designStructureID(), true);
    const QString chosen = Core::Questions::getExistingDirectory(
        this, tr("Please select a new working folder path for your design:"), start);
    if (chosen.isEmpty() || !design())
        return;
    const QString name = d->design->designName();
    if (d->design->setWorkingFolderPath(chosen, true, Interfaces::IDesign::PromptForFolderHandling, true, true,
                                        nullptr)) {
        const QString folder = d->design->workingFolderPath();
        ui->txtWorkingFolderPath->setText(folder);
        if (QDir(folder).exists())
            logPriority(Logging::Logger::Info, tr("Successfully changed working directory for design: ") + name);
        else
            logPriority(Logging::Logger::Error, tr("Failed to change working directory for design: ") + name);
    } else {
        logPriority(Logging::Logger::Error, tr("Failed to change working directory for design: ") + name);
    }
}

} // namespace TervalonCore
