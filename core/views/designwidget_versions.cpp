// The "Version History" tab: the steps of the design's version history, the
// changes of the version being worked on and the selected step's overview.

#include "designwidget.h"
#include <interfaces/settingslocation.h>

#include "designwidget_p.h"
#include "ui_designwidget.h"
#include "versionchangesdialog.h"

#include <interfaces/idesign.h>
#include <interfaces/idesignmanager.h>
#include <vcswidgets/versionstepwizard.h>
#include <versioning/designdiff.h>
#include <versioning/designversionstepinfo.h>

#include <corvexacore/guardedremoval.h>
#include <corvexacore/imodificationnotifier.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>
#include <logging/logger.h>

#include <QFileInfo>
#include <QHeaderView>
#include <QSettings>
#include <QTableView>

#include <memory>

namespace TervalonCore {

void DesignWidget::handle_DesignVersionStepRequest()
{
    if (!hasDesign())
        return;
    QSettings settings(SettingsLocation::localSettingsPath(), QSettings::IniFormat);
    std::unique_ptr<DesignDiff> diff;
    if (settings.value(QStringLiteral("Designs/General/automatic_version_step_diffs"), false).toBool())
        diff.reset(d->design->previousVersionDiff(AllDesignItems));
    VersionStepWizard wizard(d->design, diff.get());
    wizard.initialize();
    wizard.setCurrentVersionDescriptionText(ui->txtVersionCurrent->toPlainText());
    wizard.exec();
}

void DesignWidget::handle_DesignVersionChanged()
{
    if (!hasDesign())
        return;
    const QString version = d->design->versionString(QStringLiteral("."));
    ui->lblVersionString->setText(QStringLiteral("v") + version);
    ui->lblVersionString->setToolTip(QString());
    ui->lblVersionCurrent->setText(tr("You are currently working on v<b>%1</b> of your design. What changes are you "
                                      "making to your design in this version?")
                                       .arg(version));
    ui->txtVersionCurrent->clear();
}

void DesignWidget::on_txtVersionCurrent_textChanged()
{
    if (!hasDesign())
        return;
    if (!d->design->isModified())
        d->design->setModificationState(true);
    Core::ObjectManager::setSharedProperty(d->designObject, QStringLiteral("CurrentVersionChanges"),
                                           ui->txtVersionCurrent->toPlainText());
}

void DesignWidget::handle_SelectedVersionChanged(const QList<QObject*>& selected)
{
    d->actionOpenRestorePoint->setEnabled(false);
    d->actionDeleteRestorePoint->setEnabled(false);
    d->actionShowVersionChanges->setEnabled(false);
    if (selected.size() == 1) {
        if (auto* step = qobject_cast<DesignVersionStepInfo*>(selected.first())) {
            ui->widgetSelectedVersionOverview->setEnabled(true);
            d->selectedVersionStep = step;
            {
                const QSignalBlocker blocker(ui->txtVersionDetailed);
                ui->txtVersionDetailed->setPlainText(step->descriptionDetailed());
            }
            const bool has_diff = !step->diffString().isEmpty();
            if (has_diff)
                ui->txtVersionDiff->setHtml(step->diffString());
            ui->txtVersionDiff->setVisible(has_diff);
            ui->lblVersionStepDiffString->setVisible(has_diff);
            d->propertyBrowser->setObject(step);
            const bool archive_exists = QFileInfo::exists(step->checkpointDesignArchivePath());
            d->actionOpenRestorePoint->setEnabled(archive_exists);
            d->actionDeleteRestorePoint->setEnabled(archive_exists);
        }
        ui->widgetVersionHistoryCurrentHolder->hide();
        ui->widgetSelectedVersionOverview->show();
        return;
    }
    if (selected.size() != 2) {
        ui->widgetVersionHistoryCurrentHolder->show();
        ui->widgetSelectedVersionOverview->hide();
    } else {
        // Two versions are compared through what their steps recorded.
        d->actionShowVersionChanges->setEnabled(qobject_cast<DesignVersionStepInfo*>(selected.first())
                                                && qobject_cast<DesignVersionStepInfo*>(selected.last()));
    }
    d->propertyBrowser->setObject(nullptr);
    ui->widgetSelectedVersionOverview->setEnabled(false);
    {
        const QSignalBlocker blocker(ui->txtVersionDetailed);
        ui->txtVersionDetailed->clear();
    }
    ui->txtVersionDiff->clear();
}

void DesignWidget::handle_VersionDetailedTextChanged()
{
    const QList<QObject*> selected = d->versionWidget->selectedObjects();
    if (selected.size() != 1)
        return;
    if (auto* step = qobject_cast<DesignVersionStepInfo*>(selected.first()))
        step->setDescriptionDetailed(ui->txtVersionDetailed->toPlainText());
}

void DesignWidget::resizeDesignVersionStepInfoColumns()
{
    QTableView* table = d->versionWidget->tableView();
    if (!table || !table->model())
        return;
    table->resizeColumnsToContents();
    const int brief = d->versionTableModel.columnCount() - 4;
    if (brief >= 0 && brief < table->horizontalHeader()->count())
        table->horizontalHeader()->setSectionResizeMode(brief, QHeaderView::Stretch);
}

void DesignWidget::openRestorePoint()
{
    if (!d->selectedVersionStep)
        return;
    // The options with which the workbench opens design files elsewhere;
    // failures are the manager's to report.
    Interfaces::IDesignManager::instance()->addDesignFromFile(
        d->selectedVersionStep->checkpointDesignArchivePath(), QString(), AllDesignItems,
        Interfaces::IDesignParser::DefaultOpenOptions, nullptr, true);
}

void DesignWidget::removeRestorePoint()
{
    if (!d->selectedVersionStep)
        return;
    const QString path = d->selectedVersionStep->checkpointDesignArchivePath();
    if (!QFileInfo::exists(path)) {
        Core::Questions::information(nullptr, tr("Design Not Found"),
                                     tr("The restore point design of this version could not be found. It was "
                                        "expected at: <br><br>")
                                         + path
                                         + tr("<br><br>It might have been removed outside of this application and "
                                              "therefore will no longer be assocaited with this version."));
        d->selectedVersionStep->setCheckpointDesignArchivePath(QString());
        return;
    }
    if (Core::Questions::question(nullptr, tr("Confirm Restore Point Deletion"),
                                  tr("Are you sure you want to remove this restore point design at:<br><br>") + path
                                      + tr("<br><br>This cannot be undone."),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // Only the archive goes: confined to its own folder.
    QString error;
    if (Core::GuardedRemoval::removeFile(path, QFileInfo(path).absolutePath(), &error)) {
        Logging::Logger::instance()->logPriorityMessage(
            QString(), Logging::Logger::Info, tr("Successfully removed restore point design at") + QStringLiteral(" \"") + path);
        d->selectedVersionStep->setCheckpointDesignArchivePath(QString());
    } else {
        Logging::Logger::instance()->logPriorityMessage(
            QString(), Logging::Logger::Error, tr("Failed to remove restore point design at") + QStringLiteral(" \"") + path);
    }
}

void DesignWidget::showLogBetweenSelectedVersionSteps()
{
    const QList<QObject*> selected = d->versionWidget->selectedObjects();
    if (!hasDesign() || selected.size() != 2)
        return;
    auto* first = qobject_cast<DesignVersionStepInfo*>(selected.first());
    auto* second = qobject_cast<DesignVersionStepInfo*>(selected.last());
    if (!first || !second)
        return;
    auto* dialog = new VersionChangesDialog(d->design->versionHistory(), first, second);
    dialog->setAttribute(Qt::WA_DeleteOnClose, true);
    dialog->setAttribute(Qt::WA_QuitOnClose, false);
    dialog->show();
}

} // namespace TervalonCore
