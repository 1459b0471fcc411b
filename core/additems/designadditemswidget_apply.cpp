// The file search, browsing and appending, applying and the button box of
// the add-items window.

#include "designadditemswidget.h"
#include <interfaces/settingslocation.h>

#include "designadditemswidget_p.h"
#include "ui_designadditemswidget.h"

#include <interfaces/idesign.h>
#include <interfaces/idesignmanager.h>
#include <structures/designstructure.h>

#include <corvexacore/activitypolicyfilter.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/programend.h>
#include <corvexacore/questions.h>
#include <corvexacore/task.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/helpmanager.h>
#include <corvexagui/singletaskwidget.h>
#include <logging/logger.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTableView>

namespace TervalonCore {

using Interfaces::IDesign;

void DesignAddItemsWidget::setFileUtilsSearchParameters()
{
    QString ignore;
    // Without a live design or a structure the ignore text stays empty, as it does when the check
    // box is clear. The values are read once, so this method has to run again after a change: the
    // handlers below call it directly or by way of validate.
    DesignStructure* structure = d->liveDesign() ? d->design->designStructure() : nullptr;
    if (ui->chkRespectIgnoreList->isChecked() && structure)
        ignore = structure->ignoreList(false, true);
    const QString filter = ui->chkSpecifyFilesToAdd->isChecked() ? ui->txtFilesFilter->text() : QString();
    d->fileUtils.setFindFilesUnderDirParams(ui->txtSearchPath->text(), filter, ignore,
                                            QDir::Files | QDir::Hidden | QDir::System | QDir::AllDirs
                                                | QDir::NoDotAndDotDot,
                                            QDir::NoSort);
    if (d->taskWidget)
        d->taskWidget->progressBar()->reset();
}

void DesignAddItemsWidget::handleSearchPathChanged()
{
    // validate calls initialize while this flag is unset. A signal sent while the window is still
    // being set up could therefore start the setup a second time; the handlers below hold back for
    // the same reason.
    if (d->initialized)
        validate();
}

void DesignAddItemsWidget::handleFilesFilterChanged()
{
    if (d->initialized)
        setFileUtilsSearchParameters();
}

void DesignAddItemsWidget::handleSpecifyFilesToggled()
{
    if (d->initialized)
        setFileUtilsSearchParameters();
}

void DesignAddItemsWidget::handleRespectIgnoreListToggled()
{
    if (!d->initialized)
        return;
    // In the search mode the rows come from a search, so new parameters are enough and take effect
    // with the next one. In the other modes the rows were judged with the old setting and have to
    // be judged again.
    if (widgetMode() == AddFilesUnderPath)
        setFileUtilsSearchParameters();
    else
        validate();
}

void DesignAddItemsWidget::handleFileListProcessBusy()
{
    // The former rows go before the search brings new ones. The controls switched off here are
    // switched on again in handleFileListAvailable, so the two have to be kept in step: a control
    // added to one belongs in the other.
    d->filesNode.deleteAll(QStringLiteral("QObject"), true);
    d->foldersNode.deleteAll(QStringLiteral("QObject"), true);
    ui->comboMode->setEnabled(false);
    ui->txtSearchPath->setEnabled(false);
    // Keeps a change of the path from starting a validation during the search. Blocking does not
    // nest in Qt: a single call with false lifts it, however often it was set.
    ui->txtSearchPath->blockSignals(true);
    ui->buttonBox->setEnabled(false);
    ui->btnBrowseDestination->setEnabled(false);
    ui->chkSpecifyFilesToAdd->setEnabled(false);
    ui->txtFilesFilter->setEnabled(false);
}

void DesignAddItemsWidget::handleFileListAvailable()
{
    const QFileInfoList found = d->fileUtils.lastFilesUnderDir();
    // Many files found take a while to list and to show: the window is kept
    // painted, also between the list's parts, and nothing the user does runs
    // meanwhile.
    Core::LongOperation listing(tr("Listing the %1 file(s) found").arg(found.size()));
    // The cycle is opened and closed outside the test for a live design, so it stays balanced when
    // the design has gone meanwhile. The list is then simply empty and the controls still come
    // back.
    d->filesNode.startProcessingCycle();
    d->searchTask->setDisplayName(QStringLiteral("Finalizing file list display (%1 files found)").arg(found.size()));
    if (IDesign* design = d->liveDesign()) {
        qsizetype done = 0;
        // Looked up first, attached after: each attachment makes the
        // design's next lookup rebuild its path index.
        QStringList fresh;
        // The search's own ignore list leaves no count behind: what it found
        // and refused is counted afresh for each search.
        d->ignoredFileCount = 0;
        // What the design holds already is left out of the list, and the
        // summary counts it.
        d->existingFileCount = 0;
        // Both loops share one counter, hence twice the number found as the total. With 100 files
        // found, 30 of them held or refused, the first loop counts 0 to 99 and the second 100 to
        // 169 of 200.
        for (const QFileInfo& entry : found) {
            listing.step(done++, 2 * found.size());
            const QString path = entry.absoluteFilePath();
            if (refuseUnholdable(path, path, false))
                continue;
            // Letter case is ignored, so a file that differs from one of the design's files just
            // by case is counted as existing and is not offered.
            if (design->hasFileAtPath(path, Qt::CaseInsensitive))
                ++d->existingFileCount;
            else
                fresh.append(path);
        }
        // refuseUnholdable has merely recorded its lines. They are written here, before the rows
        // are attached; no candidates are among them, since this method attaches its files itself.
        flushPendingLines();
        for (const QString& path : std::as_const(fresh)) {
            listing.step(done++, 2 * found.size());
            auto* file = new DesignFile(path, QString(), nullptr);
            // The choices go onto the file before it is attached, so the row appears with them
            // from the start.
            restoreRowChoices(file);
            d->filesNode.attachSubject(file, Core::Observer::SpecificObserverOwnership);
        }
    }
    d->filesNode.endProcessingCycle(true);
    listing.step();
    if (QTableView* table = d->filesView.tableView())
        table->resizeColumnsToContents();
    listing.step();
    ui->comboMode->setEnabled(true);
    ui->txtSearchPath->blockSignals(false);
    ui->txtSearchPath->setEnabled(true);
    ui->buttonBox->setEnabled(true);
    ui->btnBrowseDestination->setEnabled(true);
    d->searchTask->setDisplayName(QStringLiteral("Successfully searched for files in the given search path."));
    refreshInfoMessages();
    ui->lblInfoMessage->show();
    ui->chkSpecifyFilesToAdd->setEnabled(true);
    // The filter text does not simply come back on: it follows its check box, which may have been
    // clear before the search.
    ui->txtFilesFilter->setEnabled(ui->chkSpecifyFilesToAdd->isChecked());
}

QString DesignAddItemsWidget::browseStart(const QString& fallback) const
{
    QSettings settings(SettingsLocation::localSettingsPath(), QSettings::IniFormat);
    // There are three outcomes: with no stored entry the caller's fallback is used, with an entry
    // that is empty the session path, and otherwise the stored folder. The fallback does not serve
    // for an empty entry.
    if (!settings.contains(browseSettingKey()))
        return fallback;
    const QString stored = settings.value(browseSettingKey()).toString();
    return stored.isEmpty() ? CoreGui::CorvexaApplication::applicationSessionPath() : stored;
}

void DesignAddItemsWidget::storeBrowsePath(const QString& folder) const
{
    QSettings settings(SettingsLocation::localSettingsPath(), QSettings::IniFormat);
    settings.setValue(browseSettingKey(), folder);
}

void DesignAddItemsWidget::handleBrowseDestination()
{
    const QString folder = Core::Questions::getExistingDirectory(
        this, tr("Select a directory to search for items"),
        browseStart(CoreGui::CorvexaApplication::applicationSessionPath()));
    if (folder.isEmpty())
        return;
    ui->txtSearchPath->setText(folder);
    // Called outright because QLineEdit sends no change signal when the same text is set again.
    // Choosing the same folder once more thus still lists its present content.
    validate();
    storeBrowsePath(folder);
}

void DesignAddItemsWidget::handleAppendFiles()
{
    // Without a folder browsed before, the design's own folder is where its
    // files are looked for; "*" lists every file, those without a suffix too.
    const QString design_folder = d->design ? d->design->workingFolderPath() : QString();
    // The emptiness test is needed beside exists(): QDir takes an empty path for the current
    // directory, which exists, and the dialog would open there instead of at the session path.
    const QStringList files = Core::Questions::getOpenFileNames(
        this, QStringLiteral("Select one or more files to add"),
        browseStart(QDir(design_folder).exists() && !design_folder.isEmpty()
                        ? design_folder
                        : CoreGui::CorvexaApplication::applicationSessionPath()),
        QStringLiteral("All files (*)"));
    for (const QString& file : files)
        d->appendedUrls.append(QUrl::fromLocalFile(file));
    if (!files.isEmpty())
        storeBrowsePath(QFileInfo(files.first()).path());
    validate();
}

void DesignAddItemsWidget::handleAppendFolders()
{
    const QString folder = Core::Questions::getExistingDirectory(
        this, tr("Select a directory to add"), browseStart(CoreGui::CorvexaApplication::applicationSessionPath()));
    if (!folder.isEmpty()) {
        d->appendedUrls.append(QUrl::fromLocalFile(folder));
        storeBrowsePath(folder);
    }
    validate();
}

bool DesignAddItemsWidget::applyCurrent()
{
    IDesign* design = d->liveDesign();
    // A design that is gone also gives a refusal, so past this test the pointer is not null. The
    // text is escaped for the label because a design name may hold characters such as "<" or "&".
    const QString refusal = refusalOfDesign();
    if (!refusal.isEmpty()) {
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error, refusal);
        ui->lblInfoMessage->setText(QStringLiteral("<font color='red'>") + refusal.toHtmlEscaped()
                                    + QStringLiteral("</font>"));
        ui->lblInfoMessage->show();
        return false;
    }
    // Many items take a while: the window is kept painted, and the user may
    // stop between two items. Meanwhile no other window takes input, so the
    // design and the listed items stay.
    Core::LongOperation adding(tr("Adding items to design \"%1\"").arg(design->designName()),
                               Core::LongOperation::CanStop);
    // The ticked items are gathered before the first is added, files ahead of folders. The loop
    // thus runs over a fixed list with a known total, whatever adding an item does to the filters.
    QList<QObject*> active;
    for (bool files : {true, false}) {
        if (Core::ActivityPolicyFilter* filter = d->activity(files))
            active += filter->activeSubjects();
    }
    if (active.isEmpty()) {
        tellNothingToAdd();
        return true;
    }
    adding.setText(tr("Adding %1 item(s) to design \"%2\"").arg(active.size()).arg(design->designName()));
    // Cleared only when there is something to add: an apply with nothing ticked leaves the
    // previous results in the summary. It has to happen before the loop, in which logFailure and
    // replaceTarget append.
    d->keptCopies.clear();
    d->applyFailures.clear();
    design->startProcessingCycle();
    for (qsizetype done = 0; done < active.size(); ++done) {
        // With 10 ticked items and a stop when done is 4, the text says that 6 of the 10 were not
        // added. The loop is left by break and not by return, so the records are still deleted and
        // the design's cycle is still ended below.
        if (!adding.step(done, active.size())) {
            logFailure(tr("Adding was stopped%1: %2 of the %3 ticked item(s) were not added.")
                           .arg(Core::ProgramEnd::stopCause())
                           .arg(active.size() - done)
                           .arg(active.size()));
            break;
        }
        QObject* item = active.at(done);
        const QString path = item->objectName();
        // In this mode the lists are rebuilt from the appended items, so one that was dealt with
        // has to be taken out or validate would offer it again. One that failed stays and is
        // listed anew with its choices.
        if (addItem(item) && widgetMode() == AddFilesAndFolders) {
            const QUrl url = QUrl::fromLocalFile(path);
            for (int i = 0; i < d->appendedUrls.size(); ++i) {
                // Rows carry absolute paths, whereas an appended entry may be written differently;
                // the second comparison makes it absolute first. Leaving the loop at the first
                // match also matters because removing an entry shifts the indexes behind it.
                if (QUrl::fromLocalFile(d->appendedUrls.at(i).toLocalFile()) == url
                    || QFileInfo(d->appendedUrls.at(i).toLocalFile()).absoluteFilePath() == path) {
                    d->appendedUrls.removeAt(i);
                    break;
                }
            }
        }
    }
    // The records served as patterns for the design's own copies and are no longer needed. One
    // that addFile has deleted already reads as null here, and deleting null does nothing.
    for (const QPointer<DesignFile>& record : std::as_const(d->temporaryFiles)) {
        adding.step();
        delete record.data();
    }
    d->temporaryFiles.clear();
    design->endProcessingCycle(true);
    // Builds the lists and the summary from what the design now holds. validate leaves the
    // failures and kept copies alone, so the summary can still tell of them.
    validate();
    return d->applyFailures.isEmpty();
}

// An apply that adds nothing says so: otherwise the window would close as if
// the items had been added.
void DesignAddItemsWidget::tellNothingToAdd()
{
    const bool listed = d->filesNode.subjectCount() > 0 || d->foldersNode.subjectCount() > 0;
    const QString reason = listed ? tr("None of the listed files and folders is ticked.")
                                  : tr("The lists hold no file or folder to add.");
    Core::Questions::information(this, tr("No Items Added"),
                                 tr("Nothing was added to design \"%1\".").arg(d->design->designName()), reason);
}

void DesignAddItemsWidget::handleButtonBoxClicked(QAbstractButton* button)
{
    switch (ui->buttonBox->standardButton(button)) {
    case QDialogButtonBox::Apply:
        // The result is not needed here: the window stays open whether or not items failed.
        applyCurrent();
        break;
    case QDialogButtonBox::Ok:
        // What could not be added stays listed with the reason in the
        // summary, rather than going with the window.
        if (applyCurrent())
            close();
        break;
    case QDialogButtonBox::Close:
        close();
        break;
    case QDialogButtonBox::Help:
        if (CoreGui::HelpManager* help = CoreGui::CorvexaApplication::helpManager())
            help->requestUrlDisplay(
                QUrl(QStringLiteral("qthelp://tervalonworkspace/Tervalon Workspace/page_designs_managing_items.html")),
                true);
        break;
    default:
        break;
    }
}

} // namespace TervalonCore
