#include "designduplicationwidget.h"
#include "ui_designduplicationwidget.h"
#include <interfaces/settingslocation.h>

#include <archiving/zipper.h>
#include <corvexagui/holderlayout.h>
#include <interfaces/designpropertynames.h>
#include <interfaces/idesign.h>
#include <interfaces/idesignmanager.h>
#include <widgets/designnameeditor.h>
#include <structureeditor/designnodeselectionwidget.h>
#include <structures/designstructuremanager.h>
#include <widgets/designitemflagswidget.h>

#include <corvexacore/corvexacategory.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/task.h>
#include <corvexagui/singletaskwidget.h>
#include <corvexagui/taskmanagergui.h>

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>

namespace TervalonCore {

namespace {

using IDesign = Interfaces::IDesign;
using Core::FileUtils;
using Logging::Logger;

using CoreGui::placeInHolder;

const char kDuplicationSettingsGroup[] = "Designs/DuplicationWidget";

} // namespace

struct DesignDuplicationWidgetData
{
    DesignItemFlagsWidget itemFlagsTop;
    DesignItemFlagsWidget itemFlagsBottom;
    DesignNodeSelectionWidget nodeSelection {QString(), true, true};
    IDesign* design = nullptr;
    QPointer<QObject> designObject;
    DesignNameEditor nameEditor {true};
    QPointer<QWidget> taskWidget;
    Core::Task* duplicationTask = nullptr;
};

DesignDuplicationWidget::DesignDuplicationWidget(IDesign* design, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_DesignDuplicationWidget)
    , d(new DesignDuplicationWidgetData)
{
    ui->setupUi(this);
    ui->widgetProgressInfo->hide();
    d->design = design;
    d->designObject = design ? design->objectBase() : nullptr;
    placeInHolder(ui->widgetDesignNameHolder, &d->nameEditor);
    placeInHolder(ui->widgetItemFlagsHolderTop, &d->itemFlagsTop);
    d->itemFlagsTop.show();
    d->itemFlagsTop.setCheckedItems(AllDesignItems);
    d->itemFlagsTop.setVisibleItems(DesignItems(ItemFiles | ItemDetails | ItemVersionHistory));
    connect(&d->itemFlagsTop, &DesignItemFlagsWidget::checkedItemsChanged, this,
            &DesignDuplicationWidget::handle_checkItemChanged);
    placeInHolder(ui->widgetItemFlagsHolderBottom, &d->itemFlagsBottom);
    d->itemFlagsBottom.show();
    d->itemFlagsBottom.setCheckedItems(AllDesignItems);
    d->itemFlagsBottom.setVisibleItems(DesignItems(
        ItemProperties | ItemFolders | ItemPreviousVersionDesign | ItemBuildConfigurations));
    placeInHolder(ui->widgetDesignNodesHolder, &d->nodeSelection);
    d->nodeSelection.show();

    {
        const QSignalBlocker blocker(ui->cmbDesignNames);
        ui->cmbDesignNames->clear();
        ui->cmbDesignNames->addItems(Interfaces::IDesignManager::instance()->openDesignIds());
        const QString id = d->designObject ? design->designId(QStringLiteral(".")) : QString();
        ui->cmbDesignNames->setCurrentIndex(ui->cmbDesignNames->findText(id, Qt::MatchExactly | Qt::MatchCaseSensitive));
        chooseDesign(ui->cmbDesignNames->currentIndex() >= 0 ? id : QString());
    }
    if (QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        move(area.center().x() - width() / 2, area.center().y() - height() / 2);
    }
    setAttribute(Qt::WA_QuitOnClose, false);
    QSettings settings(SettingsLocation::localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QLatin1String(kDuplicationSettingsGroup));
    ui->groupBoxWorkingFolder->setChecked(settings.value(QStringLiteral("copy_working_folder"), true).toBool());
    ui->chkUpdateReferences->setChecked(settings.value(QStringLiteral("update_working_folder_references"), true).toBool());
    refreshTargetPath();
    connect(&d->nameEditor, &QLineEdit::textChanged, this, &DesignDuplicationWidget::refreshTargetPath);
}

DesignDuplicationWidget::~DesignDuplicationWidget()
{
    // The record's widgets sit in the form's holders: take them out first.
    for (QWidget* widget : {static_cast<QWidget*>(&d->itemFlagsTop), static_cast<QWidget*>(&d->itemFlagsBottom),
                            static_cast<QWidget*>(&d->nodeSelection), static_cast<QWidget*>(&d->nameEditor)})
        widget->setParent(nullptr);
    delete d;
    delete ui;
}

Core::Task* DesignDuplicationWidget::duplicationTask() const
{
    return d->duplicationTask;
}

void DesignDuplicationWidget::on_cmbDesignNames_currentTextChanged(const QString& id)
{
    chooseDesign(id);
    refreshTargetPath();
}

void DesignDuplicationWidget::chooseDesign(const QString& id)
{
    IDesign* found = id.isEmpty() ? nullptr : Interfaces::IDesignManager::instance()->design(id);
    const bool usable = found != nullptr;
    if (usable) {
        d->design = found;
        d->designObject = found->objectBase();
        d->nodeSelection.setDesign(found, true);
    }
    for (QWidget* widget : {static_cast<QWidget*>(ui->btnDuplicate), static_cast<QWidget*>(&d->nameEditor),
                            static_cast<QWidget*>(&d->itemFlagsTop), static_cast<QWidget*>(&d->itemFlagsBottom),
                            static_cast<QWidget*>(&d->nodeSelection)})
        widget->setEnabled(usable);
    d->nameEditor.setText(usable ? tr("Copy_of_") + found->designName() : tr("Invalid_Design"));
}

void DesignDuplicationWidget::refreshTargetPath()
{
    QString repository;
    if (d->design && d->designObject)
        repository = DesignStructureManager::instance()->activeDesignRepositoryPathForStructure(
            d->design->designStructureID(), true);
    ui->txtTargetFolder->setText(repository + QDir::separator() + d->nameEditor.text());
}

void DesignDuplicationWidget::handle_checkItemChanged()
{
    d->nodeSelection.setEnabled(d->itemFlagsTop.getCheckedItems(false).testFlag(ItemFiles));
}

// Why a copy with this name in this folder is refused, or an empty text.
QString DesignDuplicationWidget::refusal(IDesign* source, const QString& name, const QString& target) const
{
    if (name.trimmed().isEmpty())
        return tr("The copy needs a name.");
    const QString working_folder = source->workingFolderPath();
    if (!working_folder.isEmpty()
        && (FileUtils::pathStartsWith(target, working_folder, Qt::CaseInsensitive)
            || FileUtils::pathStartsWith(working_folder, target, Qt::CaseInsensitive)))
        return tr("The folder of the copy %1 is, holds or lies in the working folder of %2.")
            .arg(target, source->designName());
    if (!QDir(target).entryList(QStringList(QStringLiteral("*.tvd.xml")), QDir::Files | QDir::Hidden).isEmpty())
        return tr("The folder of the copy %1 already holds a design file.").arg(target);
    return QString();
}

void DesignDuplicationWidget::on_btnDuplicate_clicked()
{
    if (!d->design || !d->designObject)
        return;
    IDesign* source = d->design;
    if (!d->duplicationTask)
        d->duplicationTask = new Core::Task(tr("Duplicating Design: ") + source->designName(), true, nullptr);
    Core::Task* task = d->duplicationTask;
    task->setTaskType(Core::Interfaces::ITask::TaskLocal);
    // Registered at every copy (the pool keeps one entry).
    Core::CorvexaCoreApplication::objectManager()->registerObject(task, Core::CorvexaCategory(QString()));
    task->startTask(3, QString(), Logger::Info);
    if (CoreGui::SingleTaskWidget* widget = CoreGui::TaskManagerGui::instance()->singleTaskWidget(task->taskID())) {
        if (d->taskWidget && d->taskWidget != widget)
            delete d->taskWidget.data();
        d->taskWidget = widget;
        placeInHolder(ui->widgetProgressInfoHolder, widget);
        widget->show();
    }
    ui->widgetProgressInfo->show();

    const QString name = d->nameEditor.text();
    const QString target = FileUtils::toNativeSeparators(QDir::cleanPath(ui->txtTargetFolder->text()));
    const QString refused = refusal(source, name, target);
    if (!refused.isEmpty()) {
        task->logError(refused);
        finish(false);
        return;
    }
    source->setBusy(true, tr("Duplicating Design"), true);
    IDesign* copy = source->createDesignTypeInstance();
    if (!copy) {
        task->logError(tr("No new design of the type of %1 can be made.").arg(source->designName()));
        source->setBusy(false, QString(), true);
        finish(false);
        return;
    }
    DesignCloneConfiguration configuration;
    configuration.mergeFlags = DesignItems();
    configuration.replaceFlags = d->itemFlagsTop.getCheckedItems(false) | d->itemFlagsBottom.getCheckedItems(false);
    configuration.replaceNodes = d->nodeSelection.selectedNodes();
    const int clone_id = copy->findTaskID(copy->taskNameToString(IDesign::TaskCloneDesign));
    Core::Interfaces::ITask* cloning = clone_id >= 0 ? copy->task(clone_id) : nullptr;
    if (cloning) {
        cloning->setTaskType(Core::Interfaces::ITask::TaskLocal);
        cloning->setParentTask(task);
    }
    task->addCompletedSubTasks(1, QString(), Logger::Info);
    ui->buttonBox->setEnabled(false);
    copy->clone(source, configuration, false);
    copy->setDesignName(name);
    QDir().mkpath(target);
    Interfaces::IDesignManager* manager = Interfaces::IDesignManager::instance();
    manager->toggleRespectProjectSaveSettings(false);
    copy->setWorkingFolderPath(target, false, IDesign::ExistingFolderPromptUser, false, false, task);
    manager->toggleRespectProjectSaveSettings(true);
    copy->setModificationState(false, Core::Interfaces::IModificationNotifier::NotifySubjects, true);
    if (ui->groupBoxWorkingFolder->isChecked())
        copyWorkingFolder(source, copy, target);
    task->addCompletedSubTasks(1, QString(), Logger::Info);
    copy->setWorkingFolderPath(target, true, IDesign::ExistingFolderUseAsIs, true, false, task);
    copy->setDesignPropertyValue(QLatin1String(Constants::DESIGN_FILE_PATH),
        FileUtils::toNativeSeparators(
            target + QDir::separator() + name + QStringLiteral(".tvd.xml")),
        true, false, Core::CorvexaCategory(QLatin1String(Constants::DESIGN_DETAILS)));
    manager->toggleAutoDesignWidgetCreation(false, true);
    QString refusal_text;
    const bool added = manager->addDesign(copy, false, &refusal_text);
    manager->toggleAutoDesignWidgetCreation(true, true);
    bool saved = false;
    if (!added) {
        // A copy the open designs refuse is not kept.
        task->logError(refusal_text.isEmpty() ? tr("The copy was not added to the open designs.") : refusal_text);
        if (cloning)
            cloning->removeParentTask();
        cloning = nullptr;
        delete copy->objectBase();
    } else {
        QString error;
        saved = copy->saveDesign(&error);
        if (!saved)
            task->logError(error);
    }
    if (d->designObject)
        source->setBusy(false, QString(), true);
    if (cloning)
        cloning->removeParentTask();
    finish(added && saved);
}

void DesignDuplicationWidget::copyWorkingFolder(IDesign* source, IDesign* copy, const QString& target)
{
    Core::Task* task = d->duplicationTask;
    const QString working_folder = source->workingFolderPath();
    if (working_folder.isEmpty()) {
        task->logWarning(tr("This design does not have a valid working folder, won't attempt to copy it."));
        return;
    }
    if (!QFileInfo(working_folder).isDir()) {
        task->logWarning(tr("The working folder of this design does not exist, won't attempt to copy it."));
        return;
    }
    // The source's own design file and lock stay behind: the copy gets its own.
    Zipper zipper(QStringLiteral("*.tvd.xml *.tvd.xml.lck"), nullptr);
    if (auto* archiving = qobject_cast<Core::Task*>(zipper.task() ? zipper.task()->objectBase() : nullptr)) {
        archiving->setCustomLoggerEngine(task->loggerEngine(), false);
        archiving->setTaskType(Core::Interfaces::ITask::TaskLocal);
    }
    if (!zipper.copyFolderContents(working_folder, target)) {
        task->logError(tr("Failed to make copy of working folder. Will not update path references for items under "
                          "the current working folder."));
        return;
    }
    if (ui->chkUpdateReferences->isChecked())
        copy->updatePathStarts(working_folder, target, task);
}

void DesignDuplicationWidget::finish(bool success)
{
    Core::Task* task = d->duplicationTask;
    task->addCompletedSubTasks(1, QString(), Logger::Info);
    task->completeTask(success ? Core::Interfaces::ITask::TaskSuccessful : Core::Interfaces::ITask::TaskFailed,
                       QString(), Logger::Info);
    QSettings settings(SettingsLocation::localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QLatin1String(kDuplicationSettingsGroup));
    settings.setValue(QStringLiteral("copy_working_folder"), ui->groupBoxWorkingFolder->isChecked());
    settings.setValue(QStringLiteral("update_working_folder_references"), ui->chkUpdateReferences->isChecked());
    ui->buttonBox->setEnabled(true);
}

} // namespace TervalonCore
