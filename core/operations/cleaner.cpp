#include "cleaner.h"

#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <items/designfolder.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/itask.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/programend.h>
#include <corvexacore/questions.h>
#include <corvexacore/removalcycle.h>
#include <corvexacore/task.h>
#include <logging/logger.h>

#include <QDir>
#include <QSet>

#include <optional>

namespace TervalonCore {

namespace {

using Core::Interfaces::ITask;
using Items = QList<QPointer<AbstractDesignLinkedItem>>;

const char kCleanTaskName[] = "Clean Design";

QStringList patternsOf(const QString& list)
{
    return list.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QList<DesignFile*> matching(const Interfaces::IDesign* design, const QList<DesignFile*>& files,
                            const QString& pattern)
{
    return design->matchFiles(files, pattern, Qt::MatchWildcard, Interfaces::IDesign::ItemFilterParameters(),
                              CoreGui::TreeFileItem::DisplayActualFilePath);
}

// The design files the grouping selects, in the order of the design's file
// tree; an item matched by several include patterns stands once per pattern.
QList<QPointer<DesignFile>> filesOfGrouping(const ItemGrouping& grouping, Interfaces::IDesign* design)
{
    QList<QPointer<DesignFile>> result;
    if (!design)
        return result;
    const QList<DesignFile*> base =
        grouping.generatedItemsOnly() ? design->matchFiles(QString(), QString(), Qt::MatchWildcard,
                                                           Interfaces::IDesign::FilterGenerated,
                                                           CoreGui::TreeFileItem::DisplayActualFilePath)
                                      : design->designFiles(QString(), false, true);

    QList<DesignFile*> selection;
    if (grouping.includeListEnabled() && !grouping.includeList().isEmpty()) {
        for (const QString& pattern : patternsOf(grouping.includeList()))
            selection += matching(design, base, pattern);
    } else {
        selection = base;
    }
    if (grouping.excludeListEnabled() && !grouping.excludeList().isEmpty()) {
        // Looked up in a set: tens of thousands of excluded items each
        // searched for in the list took seconds.
        QSet<const DesignFile*> excluded;
        for (const QString& pattern : patternsOf(grouping.excludeList())) {
            for (DesignFile* file : matching(design, selection, pattern))
                excluded.insert(file);
        }
        selection.removeIf([&excluded](const DesignFile* file) { return excluded.contains(file); });
    }

    const QString current = design->versionString(QStringLiteral("."));
    for (DesignFile* file : std::as_const(selection)) {
        // Under a long operation (a clean of a build's target, the Clean
        // pane's listing), the window paints while tens of thousands are
        // looked at; one that stops ends the listing here.
        if (!Core::LongOperation::keepAlive())
            break;
        const bool stays = file->hasVersionAssociation()
                               ? (grouping.matchesCurrentVersion() && file->versionAssociation() == current)
                                     || (grouping.matchesPreviousVersions() && file->versionAssociation() != current)
                               : grouping.matchesCurrentVersion();
        if (stays)
            result.append(file);
    }
    return result;
}

QString cleanupFolder(const Interfaces::IDesign* design, const DesignCleanParameters& parameters)
{
    return parameters.cleanupPath.isEmpty() ? design->workingFolderPath() : parameters.cleanupPath;
}

// The design folders a run of generated items takes along.
Items generatedFolders(const Interfaces::IDesign* design, const DesignCleanParameters& parameters)
{
    Items folders;
    const ItemGrouping& grouping = parameters.itemGrouping;
    const QString current = design->versionString(QStringLiteral("."));
    for (DesignFolder* folder : design->designFolders()) {
        if (!folder->isGenerated())
            continue;
        if (!parameters.cleanupPath.isEmpty() && !folder->isInParentFolder(parameters.cleanupPath))
            continue;
        const bool previous =
            folder->hasVersionAssociation() && folder->versionAssociation() != current;
        if (previous ? grouping.matchesPreviousVersions() : grouping.matchesCurrentVersion())
            folders.append(folder);
    }
    return folders;
}

// The folder a removal of path is confined to: the working folder or the
// cleanup path, whichever holds it as a whole; empty when neither does.
QString removalRoot(const QString& path, const QString& working_folder, const QString& cleanup_path)
{
    for (const QString& root : {working_folder, cleanup_path}) {
        if (!root.isEmpty() && Core::GuardedRemoval::refusalReason(path, root).isEmpty())
            return root;
    }
    return QString();
}

// An item the user chose to delete outside those folders takes nothing but
// itself along: a folder stays inside itself, a file inside its own folder.
QString ownRoot(const AbstractDesignLinkedItem* item)
{
    const QString path = item->actualFilePath();
    if (item->itemType() == AbstractDesignLinkedItem::TypeDesignFolder)
        return path;
    return Core::GuardedRemoval::physicalPath(path, false).section(QLatin1Char('/'), 0, -2);
}

bool confirmOutside(const Interfaces::IDesign* design, const QString& path)
{
    return Core::Questions::question(
               nullptr, Cleaner::tr("Delete Item Outside Working Folder"),
               Cleaner::tr("\"%1\" lies outside the working folder of design \"%2\".").arg(path, design->designName()),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
               Cleaner::tr("Do you want to delete it from your hard drive as well? With No it stays in the design "
                           "and on disk."))
           == QMessageBox::Yes;
}

DesignFolder* folderAtPath(const Interfaces::IDesign* design, const QString& path, Qt::CaseSensitivity cs)
{
    for (DesignFolder* folder : design->designFolders()) {
        if (Core::FileUtils::comparePaths(folder->actualFilePath(), path, cs))
            return folder;
    }
    return nullptr;
}

} // namespace

DesignCleanParameters::DesignCleanParameters()
{
    // A request that names no grouping cleans generated items, never sources.
    itemGrouping.setGeneratedItemsOnly(true);
}

DesignCleanParameters::DesignCleanParameters(const DesignCleanParameters& other)
    : cleanMode(other.cleanMode)
    , itemGrouping(other.itemGrouping)
    , silent(other.silent)
    , deletePhysicalItems(other.deletePhysicalItems)
    , designExcludeList(other.designExcludeList)
    , includeGeneratedFolders(other.includeGeneratedFolders)
    , itemPaths(other.itemPaths)
    , cleanupPath(other.cleanupPath)
    , keptPaths(other.keptPaths)
{
}

DesignCleanParameters& DesignCleanParameters::operator=(const DesignCleanParameters& other)
{
    cleanMode = other.cleanMode;
    itemGrouping = other.itemGrouping;
    silent = other.silent;
    deletePhysicalItems = other.deletePhysicalItems;
    designExcludeList = other.designExcludeList;
    includeGeneratedFolders = other.includeGeneratedFolders;
    itemPaths = other.itemPaths;
    cleanupPath = other.cleanupPath;
    keptPaths = other.keptPaths;
    return *this;
}

Cleaner::Cleaner(QObject* parent)
    : QObject(parent)
{
    registerTask(
        new Core::Task(QLatin1String(kCleanTaskName), true, this), QLatin1String(kCleanTaskName));
}

Items Cleaner::getCleanItemsInDesign(Interfaces::IDesign* design, DesignCleanParameters parameters)
{
    Items result;
    if (!design)
        return result;
    QList<DesignFile*> kept;
    QSet<QString> never;
    for (const QString& path : parameters.keptPaths)
        never.insert(QDir::cleanPath(path));
    for (const QPointer<DesignFile>& file : filesOfGrouping(parameters.itemGrouping, design)) {
        if (!Core::LongOperation::keepAlive())
            break;
        if (file && (parameters.cleanupPath.isEmpty() || file->isInParentFolder(parameters.cleanupPath))
            && !never.contains(QDir::cleanPath(file->actualFilePath())))
            kept.append(file);
    }
    const QList<DesignFile*> candidates = kept;
    QSet<const DesignFile*> excluded;
    for (const QString& pattern :
         parameters.designExcludeList.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        for (DesignFile* file :
             design->matchFiles(candidates, pattern, Qt::MatchWildcard,
                                Interfaces::IDesign::ItemFilterParameters(),
                                CoreGui::TreeFileItem::DisplayActualFilePath))
            excluded.insert(file);
    }
    if (!excluded.isEmpty())
        kept.removeIf([&excluded](const DesignFile* file) { return excluded.contains(file); });
    for (DesignFile* file : std::as_const(kept))
        result.append(file);
    if (parameters.itemGrouping.generatedItemsOnly() && parameters.includeGeneratedFolders)
        result += generatedFolders(design, parameters);
    return result;
}

Items Cleaner::itemsToClean(Interfaces::IDesign* design, const DesignCleanParameters& parameters)
{
    Items items;
    switch (parameters.cleanMode) {
    case DesignCleanParameters::ModeItemGrouping:
        return getCleanItemsInDesign(design, parameters);
    case DesignCleanParameters::ModeSelectedPaths: {
        const Qt::CaseSensitivity case_sensitivity = Core::FileUtils::platformCaseSensitivity();
        for (const QString& path : parameters.itemPaths) {
            Core::LongOperation::keepAlive();
            // Where the file system tells top.v from Top.v, so does the clean.
            if (DesignFile* file = design->hasFileAtPath(path, case_sensitivity))
                items.append(file);
            else if (DesignFolder* folder = folderAtPath(design, path, case_sensitivity))
                items.append(folder);
        }
        break;
    }
    }
    return items;
}

bool Cleaner::confirm(const Items& items) const
{
    QString short_list;
    QString detail_list;
    for (int i = 0; i < items.size(); ++i) {
        Core::LongOperation::keepAlive();
        const QString path = items.at(i) ? items.at(i)->actualFilePath() : QString();
        if (i < 5)
            short_list += path + QStringLiteral("<br>");
        detail_list += path + QLatin1Char('\n');
    }
    if (items.size() > 5)
        short_list += QStringLiteral("... and %1 more ...<br>").arg(items.size() - 5);

    Core::Question question;
    question.icon = QMessageBox::Question;
    question.title = tr("Confirm Removal Of Items");
    question.text = items.size() == 1
                        ? QStringLiteral("Are you sure you want to clean up the following generated "
                                         "item?<br><br>%1")
                              .arg(short_list)
                        : QStringLiteral("Are you sure you want to clean up the following %1 generated "
                                         "items?<br><br>%2")
                              .arg(items.size())
                              .arg(short_list);
    question.detailedText = detail_list;
    question.buttons = QMessageBox::Yes | QMessageBox::Cancel;
    question.defaultButton = QMessageBox::Cancel;
    return Core::Questions::ask(question).button == QMessageBox::Yes;
}

bool Cleaner::cleanDesign(Interfaces::IDesign* design, DesignCleanParameters parameters, QString* result)
{
    if (!design)
        return false;
    // A read-only design is another's to change: its files stay as they are.
    if (design->isReadOnly()) {
        const QString reason = tr("Design \"%1\" is read-only and cannot be cleaned.").arg(design->designName());
        if (result)
            *result += reason + QLatin1Char('\n');
        // A dialog passes no result text: the user hears it from a box.
        if (!parameters.silent)
            Core::Questions::warning(nullptr, tr("Design Is Read-Only"), reason);
        return false;
    }
    // The design is saved once its items are gone: files are deleted only
    // when that save can happen, or the design file would go on naming them.
    const QString unsaveable = parameters.deletePhysicalItems ? design->saveRefusal() : QString();
    if (!unsaveable.isEmpty()) {
        const QString reason = tr("Design \"%1\" is not cleaned: its files would be deleted from your computer, but "
                                  "the design cannot be saved now to stop naming them. %2")
                                   .arg(design->designName(), unsaveable);
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error, reason);
        if (result)
            *result += reason + QLatin1Char('\n');
        if (!parameters.silent)
            Core::Questions::warning(nullptr, tr("Design Cannot Be Saved"), reason);
        return false;
    }
    design->setBusy(true, tr("Cleaning"), true);
    // Tens of thousands of items take a while to find in the design and to
    // name in the question: the window paints meanwhile.
    std::optional<Core::LongOperation> finding;
    finding.emplace(tr("Cleaning design \"%1\"").arg(design->designName()));
    const Items items = itemsToClean(design, parameters);
    if (items.isEmpty()) {
        if (!parameters.silent)
            Core::Questions::information(nullptr, tr("Nothing To Remove"),
                                         tr("No items were found to clean up in your design."));
        if (result)
            *result += QStringLiteral("No items found to clean up in path:  %1\n")
                           .arg(cleanupFolder(design, parameters));
        design->setBusy(false, QString(), true);
        return true;
    }
    if (!parameters.silent && !confirm(items)) {
        design->setBusy(false, QString(), true);
        return false;
    }
    finding.reset();

    ITask* task = nullptr;
    if (isTaskActive(findTaskID(QLatin1String(kCleanTaskName)))) {
        task = findTask(QLatin1String(kCleanTaskName));
        task->startTask(-1, QString(), Logging::Logger::Info);
    }
    m_stopped = false;
    // Tens of thousands of items (what builds wrote in a target) take a
    // while: the window paints, and the user, the task's Stop and the
    // program's end may stop the clean between two items. What was not
    // reached stays in the design and on disk.
    Core::LongOperation cleaning(tr("Cleaning design \"%1\"").arg(design->designName()), Core::LongOperation::CanStop,
                                 task ? qobject_cast<Core::Task*>(task->objectBase()) : nullptr);
    design->startProcessingCycle();
    QStringList undeleted;
    QStringList outside;
    int kept_unreached = 0;
    const QString working_folder = design->workingFolderPath();
    {
        // The nodes that lose the items announce it once, at the end.
        Core::RemovalCycle removal(items);
        // The run asks once for all; the user's setting stays as it is.
        AbstractDesignLinkedItem::FirmwareRepositoryWarningOff warning_off;
        ITask::logMessageToTask(tr("Cleanup will be done in path: ") + cleanupFolder(design, parameters),
                                task, Logging::Logger::Info);
        ITask::logMessageToTask(QStringLiteral("Starting cleanup of %1 items in design \"%2\"")
                                    .arg(items.size())
                                    .arg(design->designName()),
                                task, Logging::Logger::Info);
        // Taken in the order their parents hold them: each is then first
        // among its parent's children as it is deleted, while in any other
        // order each deletion moves the children behind it.
        QList<QPointer<QObject>> objects;
        objects.reserve(items.size());
        for (const QPointer<AbstractDesignLinkedItem>& item : items)
            objects.append(item.data());
        Items ordered;
        ordered.reserve(items.size());
        for (const QPointer<QObject>& object : Core::RemovalCycle::deletionOrder(objects))
            ordered.append(qobject_cast<AbstractDesignLinkedItem*>(object.data()));
        for (qsizetype i = 0; i < ordered.size(); ++i) {
            const QPointer<AbstractDesignLinkedItem>& item = ordered.at(i);
            if (!cleaning.step(i, ordered.size())) {
                m_stopped = true;
                kept_unreached = int(ordered.size() - i);
                ITask::logMessageToTask(QStringLiteral("Cleanup was stopped%1: %2 of the %3 items were not cleaned and "
                                                       "stay in the design and on disk.")
                                            .arg(Core::ProgramEnd::stopCause())
                                            .arg(kept_unreached)
                                            .arg(items.size()),
                                        task, Logging::Logger::Warning);
                break;
            }
            if (!item)
                continue;
            const QString path = item->actualFilePath();
            if (parameters.deletePhysicalItems && item->exists()) {
                // A clean deletes inside the working folder or its cleanup path;
                // anything else is deleted only when the user says so, and a
                // silent clean keeps it with its reference.
                QString root = removalRoot(path, working_folder, parameters.cleanupPath);
                if (root.isEmpty() && !parameters.silent && confirmOutside(design, path))
                    root = ownRoot(item);
                if (root.isEmpty()) {
                    outside.append(path);
                    ITask::logMessageToTask(QStringLiteral("Kept item outside the working folder: ") + path,
                                            task, Logging::Logger::Warning);
                    continue;
                }
                QString error;
                if (!item->removeFromComputer(parameters.silent, root, &error)) {
                    if (!error.isEmpty())
                        ITask::logMessageToTask(error, task, Logging::Logger::Error);
                    undeleted.append(path);
                    ITask::logMessageToTask(QStringLiteral("Failed to delete physical item: ") + path, task,
                                            Logging::Logger::Error);
                    continue;
                }
                ITask::logMessageToTask(QStringLiteral("Successfully deleted physical item: ") + path,
                                        task, Logging::Logger::Info);
            }
            ITask::logMessageToTask(QStringLiteral("Successfully removed item's reference from design: ")
                                        + path,
                                    task, Logging::Logger::Info);
            delete item.data();
        }
    }
    design->endProcessingCycle(true);
    if (task)
        task->completeTask(ITask::TaskResultDependantOnLog, QString(), Logging::Logger::Info);

    if (result) {
        const QString name = design->designName();
        if (!outside.isEmpty()) {
            *result += QStringLiteral("The following items were kept: they lie outside the working folder "
                                      "of the design:\n");
            for (const QString& path : std::as_const(outside))
                *result += path + QLatin1Char('\n');
        }
        if (m_stopped) {
            *result += QStringLiteral("The cleanup of design \"%1\" was stopped%2: %3 of its %4 items were not "
                                      "cleaned and stay in the design and on disk.\n")
                           .arg(name, Core::ProgramEnd::stopCause())
                           .arg(kept_unreached)
                           .arg(items.size());
        } else if (!parameters.deletePhysicalItems) {
            *result += QStringLiteral("Successfully cleaned up design \"%1\" (no were deleted from your PC)\n")
                           .arg(name);
        } else if (!undeleted.isEmpty()) {
            *result += QStringLiteral("The following items could not be deleted on your hard drive:\n");
            for (const QString& path : std::as_const(undeleted))
                *result += path + QLatin1Char('\n');
            *result += QStringLiteral("Successfully clean up design \"%1\" (%2 item(s) were deleted from your PC)\n")
                           .arg(name)
                           .arg(items.size() - undeleted.size() - outside.size());
        } else {
            *result += QStringLiteral("Successfully cleaned up design \"%1\" (%2 item(s) were deleted from your PC)\n")
                           .arg(name)
                           .arg(items.size() - outside.size());
        }
    }
    design->setBusy(false, QString(), true);
    // Stopped for the program's end, the design is saved once, by the end
    // itself, with whatever else changed meanwhile.
    QString error;
    if (!(m_stopped && Core::ProgramEnd::isRequested()) && !design->saveDesign(&error))
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error, error);
    return undeleted.isEmpty() && !m_stopped;
}

} // namespace TervalonCore
