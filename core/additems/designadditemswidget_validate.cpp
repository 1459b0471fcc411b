// Validation: which candidates the add-items window offers, and why the
// others are refused, line by line in the filter log.

#include "designadditemswidget.h"

#include "additemsdestination.h"
#include "designadditemswidget_p.h"
#include "ui_designadditemswidget.h"

#include <interfaces/idesign.h>
#include <items/designfolder.h>
#include <items/itemnames.h>
#include <structures/designstructure.h>

#include <corvexacore/activitypolicyfilter.h>
#include <corvexacore/corvexafileinfo.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/longoperation.h>
#include <corvexagui/singletaskwidget.h>
#include <logging/abstractloggerengine.h>
#include <logging/logger.h>

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

namespace TervalonCore {

namespace {

QString quotedPath(const QString& path)
{
    return QLatin1Char('"') + path + QLatin1Char('"');
}

} // namespace

void DesignAddItemsWidget::logLine(int type, const QString& text) const
{
    Logging::Logger::instance()->logMessage(d->logEngineName, Logging::Logger::MessageType(type), text);
}

// Candidates are judged first and listed afterwards: every attachment to a
// list makes the design's next path lookup rebuild its index, so listing
// while judging would cost a rebuild per candidate.
void DesignAddItemsWidget::recordLine(int type, const QString& text)
{
    // An empty path is what marks an entry as a plain log line. The last value, which tells files
    // from folders, is not read for such an entry.
    d->pendingLines.append({type, text, QString(), false});
}

// Entries are worked off in the order they were judged, so the log shows accepted and refused
// candidates as they came. The list is emptied at the end; entries left in it would turn up again
// at the next flush.
void DesignAddItemsWidget::flushPendingLines()
{
    QString error;
    for (const DesignAddItemsWidgetData::PendingLine& line : std::as_const(d->pendingLines)) {
        if (line.path.isEmpty())
            logLine(line.type, line.text);
        else
            listCandidate(line.file, line.path, line.text, &error);
    }
    d->pendingLines.clear();
}

void DesignAddItemsWidget::validate()
{
    if (!d->initialized)
        initialize();
    if (!d->updatingEnabled || !d->liveDesign())
        return;
    // Both calls read the rows and their ticks and therefore have to come before the rows are
    // detached below. They run before the search path is checked too, so a bad path does not lose
    // what the user chose.
    rememberUntickedItems();
    rememberRowChoices();
    for (bool files : {true, false}) {
        CoreGui::TreeNode& node = d->node(files);
        // The cycle opened here ends in finishLists, or in refuseSearchPath when the path is
        // refused. A new return between here and finishLists would have to end both lists' cycles
        // as well.
        node.startProcessingCycle();
        // One by one: after an apply of many, the window of the long
        // operation under way is kept painted between two.
        for (QObject* item : node.subjectReferences()) {
            Core::LongOperation::keepAlive();
            node.detachSubject(item);
        }
    }
    d->ignoredFileCount = d->existingFileCount = d->ignoredFolderCount = d->existingFolderCount = 0;
    // The refusal returns before the wait cursor is set, so that there is nothing to restore on
    // that way out.
    if (!checkSearchPath())
        return;

    // Override cursors stack, so each one set needs its own restore. This one is undone at the end
    // of the method; the one set while a folder is read has its own pair there.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ui->widgetProgressInfo->hide();
    for (auto button : {QDialogButtonBox::Ok, QDialogButtonBox::Apply})
        ui->buttonBox->button(button)->setEnabled(true);
    ui->widgetProgressInfo->setEnabled(true);
    // From here on the refusing state is taken back: refuseSearchPath may have left the text red
    // and the buttons, views and progress area disabled.
    ui->txtSearchPath->setStyleSheet(QStringLiteral("QLineEdit{color: black}"));
    ui->lblInfoMessage->show();
    d->filesView.setEnabled(true);
    d->foldersView.setEnabled(true);

    if (Logging::AbstractLoggerEngine* engine = Logging::Logger::instance()->loggerEngineReference(d->logEngineName))
        engine->clearLog();
    else
        qDebug() << "Could not find logger engine to clear it in DesignAddItemsWidget, engine name:" << d->logEngineName;

    switch (widgetMode()) {
    case AddFilesAndFolders:
        logLine(Logging::Logger::Info, QStringLiteral("Starting validation in AddFilesAndFolders mode."));
        if (!ui->chkRespectIgnoreList->isChecked())
            logLine(Logging::Logger::Info, QStringLiteral("> Not respecting design's ignore list."));
        for (const QUrl& url : std::as_const(d->appendedUrls)) {
            const QString path = url.toLocalFile();
            // An appended item that no longer exists is passed over without a log line. It stays
            // among the appended items and is offered again if it is back at a later validation.
            if (!path.isEmpty() && QFileInfo::exists(path))
                judgeCandidate(path, path);
        }
        flushPendingLines();
        logLine(Logging::Logger::Info, QStringLiteral("Completed validation in AddFilesAndFolders mode."));
        break;
    case AddFilesAndFoldersInPath: {
        logLine(Logging::Logger::Info, QStringLiteral("Starting validation in AddFilesAndFoldersInPath mode."));
        const QString search = ui->txtSearchPath->text();
        // Tested again because checkSearchPath returns true without looking at the path while its
        // field is not visible.
        if (!search.isEmpty() && QDir(search).exists()) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const QFileInfoList entries =
                QDir(search).entryInfoList(QDir::Files | QDir::AllDirs | QDir::Hidden | QDir::System
                                               | QDir::NoDotAndDotDot,
                                           QDir::NoSort);
            for (const QFileInfo& entry : entries)
                judgeCandidate(entry.absoluteFilePath(), entry.absoluteFilePath());
            flushPendingLines();
            QApplication::restoreOverrideCursor();
        }
        logLine(Logging::Logger::Info, QStringLiteral("Completed validation in AddFilesAndFoldersInPath mode."));
        break;
    }
    case AddFilesUnderPath:
        // Nothing is judged in this mode. The lists stay empty until a search has run and
        // handleFileListAvailable fills them.
        setFileUtilsSearchParameters();
        ui->widgetProgressInfo->show();
        // The list waits for a search; what the last apply could not add
        // (or kept a copy of) stays told meanwhile.
        ui->lblInfoMessage->setVisible(!d->applyFailures.isEmpty() || !d->keptCopies.isEmpty());
        break;
    }

    // Ends the cycles before the subject counts below decide which tab is shown. The folder tab
    // comes to the front when there are folders and no files; with both lists empty it is the file
    // tab.
    finishLists();
    refreshInfoMessages();
    const bool only_folders = d->filesNode.subjectCount() == 0 && d->foldersNode.subjectCount() > 0;
    ui->tabWidgetItemLists->setCurrentIndex(only_folders ? 1 : 0);
    // Copying and moving need a place in the working folder, so the column that offers them is
    // hidden while that folder does not exist.
    const bool working_exists = d->design->workingFolder() && d->design->workingFolder()->exists();
    for (bool files : {true, false}) {
        if (QTableView* table = d->view(files).tableView())
            table->setColumnHidden(d->model(files).logicalIndexAction(), !working_exists);
    }
    QApplication::restoreOverrideCursor();
}

// The files and folders a user appended were chosen one by one: they come in
// ticked, except those the user has unticked since. What a folder holds is
// only offered, so it comes in unticked.
void DesignAddItemsWidget::rememberUntickedItems()
{
    // The flag tells how the rows listed now came about, which may differ from the mode just
    // chosen, since finishLists sets it later. Rows that were merely offered say nothing about the
    // user's wish, so the remembered paths are dropped.
    if (!d->listedByHand)
        d->untickedPaths.clear();
    for (bool files : {true, false}) {
        Core::ActivityPolicyFilter* filter = d->activity(files);
        if (!filter || !d->listedByHand)
            continue;
        // Many listed items take a while, after an apply of many: the window of
        // the long operation under way, if any, is kept painted.
        for (QObject* item : filter->activeSubjects()) {
            // A ticked row takes its path out of the set and an unticked one puts it in. Paths
            // that are not listed at the moment keep their former state.
            Core::LongOperation::keepAlive();
            d->untickedPaths.remove(item->objectName());
        }
        for (QObject* item : filter->inactiveSubjects()) {
            Core::LongOperation::keepAlive();
            d->untickedPaths.insert(item->objectName());
        }
    }
}

void DesignAddItemsWidget::rememberRowChoices()
{
    for (bool files : {true, false}) {
        for (QObject* item : d->node(files).subjectReferences()) {
            Core::LongOperation::keepAlive();
            const AddItems::Choices choices = AddItems::choicesOf(item);
            // An empty set of choices removes the stored one. Otherwise a row that the user has
            // put back to its defaults would get the older choices again at the next listing.
            // Entries of rows not listed now are kept.
            if (choices.isEmpty())
                d->rowChoices.remove(item->objectName());
            else
                d->rowChoices.insert(item->objectName(), choices);
        }
    }
}

void DesignAddItemsWidget::restoreRowChoices(QObject* item) const
{
    const auto found = d->rowChoices.constFind(item->objectName());
    if (found != d->rowChoices.cend())
        AddItems::applyChoices(item, *found);
}

void DesignAddItemsWidget::finishLists()
{
    const bool by_hand = widgetMode() == AddFilesAndFolders;
    // Stored for the next validation, where rememberUntickedItems has to know whether the ticks it
    // finds were set on items added by hand.
    d->listedByHand = by_hand;
    for (bool files : {true, false}) {
        if (Core::ActivityPolicyFilter* filter = d->activity(files)) {
            // All ticks are cleared first, then those of hand-picked rows are set. With a, b and c
            // appended and b unticked earlier, a and c come in ticked. In the other modes the rows
            // stay unticked.
            filter->setNoneActive();
            if (by_hand) {
                for (QObject* item : d->node(files).subjectReferences()) {
                    if (!d->untickedPaths.contains(item->objectName()))
                        filter->setSubjectActivity(item, true);
                }
            }
        }
        d->node(files).endProcessingCycle(true);
        resizeList(files);
    }
}

// False, with the widget in its refusing state, while the search path shown
// to the user cannot be searched.
bool DesignAddItemsWidget::checkSearchPath()
{
    // isVisible is also false while the window around the field is not shown. The path is then
    // accepted unchecked, and the modes that use it have to look for themselves.
    if (!ui->widgetSearchPathHolder->isVisible())
        return true;
    const QString search = ui->txtSearchPath->text();
    if (search.isEmpty() || !QDir(search).exists()) {
        refuseSearchPath(tr("<font color='red'>You need to specify an existing search path.</font>"), true);
        return false;
    }
    if (!Core::CorvexaFileInfo::isValidFilePath(search)) {
        refuseSearchPath(tr("<font color='red'>Your path contains invalid characters: : * ? \" < > |.</font>"), false);
        return false;
    }
    return true;
}

void DesignAddItemsWidget::refuseSearchPath(const QString& message, bool disable_progress)
{
    if (d->taskWidget)
        d->taskWidget->progressBar()->reset();
    // Ends the cycles that validate has opened, because finishLists is not reached on this way.
    // The views are disabled with them and come back once a validation gets past the path check.
    for (bool files : {true, false}) {
        d->node(files).endProcessingCycle(true);
        d->view(files).setEnabled(false);
    }
    // After the lists' cycles, whose end refreshes the summary.
    ui->txtSearchPath->setStyleSheet(QStringLiteral("QLineEdit{color: red}"));
    ui->lblInfoMessage->setText(message);
    ui->lblInfoMessage->show();
    // Close and Help stay usable; just the two buttons that would add something are disabled until
    // the path is good.
    for (auto button : {QDialogButtonBox::Ok, QDialogButtonBox::Apply})
        ui->buttonBox->button(button)->setEnabled(false);
    if (disable_progress)
        ui->widgetProgressInfo->setEnabled(false);
}

void DesignAddItemsWidget::judgeCandidate(const QString& path, const QString& shown_path)
{
    const QFileInfo info(path);
    // The name is tested ahead of the rules for files and folders, so a candidate refused for it
    // gets one line and one count. isDir follows links: a link to a folder is judged as a folder.
    if (refuseUnholdable(info.absoluteFilePath(), shown_path, info.isDir()))
        return;
    if (info.isDir())
        judgeFolder(info, shown_path);
    else
        judgeFile(info, shown_path);
}

// A name the design file cannot hold is never offered: added, it would leave
// the design unsaveable.
bool DesignAddItemsWidget::refuseUnholdable(const QString& path, const QString& shown_path, bool folder)
{
    // An empty reason means that the name can be held, hence false. On true the caller has to drop
    // the candidate without counting it, since the count is raised here. handleFileListAvailable
    // uses this for the files a search found, too.
    const QString reason = ItemNames::unholdableReason(path);
    if (reason.isEmpty())
        return false;
    const QString prefix = folder ? QStringLiteral(">> Ignoring folder ") : QStringLiteral(">> Ignoring file ");
    const QString line =
        prefix + quotedPath(ItemNames::shown(shown_path)) + QStringLiteral(". It ") + reason + QLatin1Char('.');
    recordLine(Logging::Logger::Warning, line);
    // The filter log is no tab of the search's mode: the search's own log
    // names what it found and does not offer.
    if (widgetMode() == AddFilesUnderPath && d->searchTask)
        d->searchTask->logMessage(line, Logging::Logger::Warning);
    // The conditional picks the counter itself and not a copy of its value, so the increment
    // reaches the stored field.
    ++(folder ? d->ignoredFolderCount : d->ignoredFileCount);
    return true;
}

void DesignAddItemsWidget::judgeFile(const QFileInfo& info, const QString& shown_path)
{
    const QString name = info.fileName();
    const QString path = info.absoluteFilePath();
    DesignStructure* structure = d->design->designStructure();
    const bool respect = ui->chkRespectIgnoreList->isChecked();
    const QString existing_line = QStringLiteral(">> Ignoring file ") + quotedPath(shown_path)
                                  + QStringLiteral(". The file already exists in your design.");
    // With a structure and the box ticked, the ignore list is asked first, and a file already held
    // is refused only if the structure forbids duplicates. Without either, a file already held is
    // refused in any case. Allowing duplicates thus has an effect only while the ignore list is
    // respected.
    if (structure && respect) {
        if (structure->isFileOrFolderIgnored(name, QString(), true, true)) {
            recordLine(Logging::Logger::Warning, QStringLiteral(">> Ignoring file ") + quotedPath(shown_path)
                                                  + QStringLiteral(". The file is part of your ignore list."));
            ++d->ignoredFileCount;
            return;
        }
        // Letter case is ignored here, whereas addFile compares by the platform's rule. A file
        // differing just by case is therefore refused as existing, even where the platform tells
        // the two apart.
        if (!structure->allowDuplicatedFiles() && d->design->hasFileAtPath(path, Qt::CaseInsensitive)) {
            recordLine(Logging::Logger::Warning, existing_line);
            ++d->existingFileCount;
            return;
        }
    } else if (d->design->hasFileAtPath(path, Qt::CaseInsensitive)) {
        recordLine(Logging::Logger::Warning, existing_line);
        ++d->existingFileCount;
        return;
    }
    // The text comes before the path: the first is what the log shows, the second is what the item
    // is built from. The filled path is what makes flushPendingLines list the entry.
    d->pendingLines.append({Logging::Logger::Info, shown_path, path, true});
}

void DesignAddItemsWidget::judgeFolder(const QFileInfo& info, const QString& shown_path)
{
    const QString name = info.fileName();
    const QString path = info.absoluteFilePath();
    const QString prefix = QStringLiteral(">> Ignoring folder ") + quotedPath(shown_path);
    // A folder the design already holds is refused whatever the check box says. This comes ahead
    // of the structure's rules, so it gives one line and no more.
    if (d->design->hasFolderAtPath(path)) {
        recordLine(Logging::Logger::Warning, prefix + QStringLiteral(". It is already part of your design."));
        ++d->existingFolderCount;
        return;
    }
    DesignStructure* structure = d->design->designStructure();
    if (!structure) {
        d->pendingLines.append({Logging::Logger::Info, shown_path, path, false});
        return;
    }
    bool refused = false;
    const QString working = d->design->workingFolderPath();
    for (const QString& sub_folder : structure->workingFolderSubFolders(true)) {
        // The structure's sub-paths are relative to the working folder, with
        // or without a leading separator.
        const bool joined = sub_folder.startsWith(QLatin1Char('/')) || sub_folder.startsWith(QLatin1Char('\\'));
        // With the working folder "/w", both "/a" and "a" give "/w/a". The comparison ignores
        // letter case, so a candidate "/w/A" matches as well.
        const QString candidate = joined ? working + sub_folder : working + QLatin1Char('/') + sub_folder;
        if (Core::FileUtils::comparePaths(candidate, path, Qt::CaseInsensitive)) {
            recordLine(Logging::Logger::Warning,
                    prefix + QStringLiteral(". It is a sub folder of a folder that is already part of your design."));
            // A flag and not a return: the ignore list is still asked, so a folder to which both
            // apply gets a line for each reason. The candidate is appended only if neither
            // applied.
            refused = true;
            break;
        }
    }
    if (ui->chkRespectIgnoreList->isChecked() && structure->isFileOrFolderIgnored(name, QString(), true, true)) {
        recordLine(Logging::Logger::Warning, prefix + QStringLiteral(". The folder is part of your ignore list."));
        ++d->ignoredFolderCount;
        refused = true;
    }
    if (!refused)
        d->pendingLines.append({Logging::Logger::Info, shown_path, path, false});
}

void DesignAddItemsWidget::listCandidate(bool file, const QString& path, const QString& shown_path, QString* error)
{
    // The item starts without a parent. If the attachment succeeds, the list takes it over by the
    // ownership mode passed; if it fails, nobody owns it and it is deleted below.
    QObject* item = file ? static_cast<QObject*>(new DesignFile(path, QString(), nullptr))
                         : static_cast<QObject*>(new DesignFolder(path, QString(), nullptr));
    restoreRowChoices(item);
    const QString what = file ? QStringLiteral("file ") : QStringLiteral("folder ");
    if (d->node(file).attachSubject(item, Core::Observer::SpecificObserverOwnership, error, false)) {
        logLine(Logging::Logger::Info, QStringLiteral(">> Added ") + what + quotedPath(shown_path)
                                           + QStringLiteral(" to the list."));
        return;
    }
    delete item;
    // error points to the one text that flushPendingLines shares among its candidates, so it must
    // not be null. It is read just after a failed attachment, which was given it to fill.
    logLine(Logging::Logger::Error, QStringLiteral(">> Could not add ") + what + quotedPath(shown_path)
                                        + QStringLiteral(" to the list: ") + *error);
}

} // namespace TervalonCore
