// The structure operations of the design structure editor window: adding,
// cloning, extending, adding from a file, renaming, removing, locking and
// unlocking structures.
#include "designstructuremanagementwidget.h"
#include "ui_designstructuremanagementwidget.h"

#include "designstructuremanagementwidgetdata.h"
#include "newdesignstructurewidget.h"

#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <structures/structurelog.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/questions.h>
#include <corvexagui/corvexaapplication.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace TervalonCore {

namespace {

QString structuresFolder()
{
    return Core::FileUtils::toNativeSeparators(
        QDir::cleanPath(CoreGui::CorvexaApplication::applicationSessionPath() + QStringLiteral("/session/design_structures")));
}

} // namespace

// The flow shared by new, cloned and extending structures: the dialog names
// and writes the structure, the registry takes it. A structure the registry
// refuses leaves neither an object nor the file the dialog wrote for it.
void DesignStructureManagementWidget::addStructureThroughDialog(DesignStructure* structure, int mode,
                                                                const QString& title, const QString& failure,
                                                                bool critical_icon)
{
    std::unique_ptr<DesignStructure> prepared(structure);
    auto dialog_mode = NewDesignStructureWidget::WidgetMode(mode);
    NewDesignStructureWidget dialog(structure, dialog_mode, nullptr);
    dialog.setWindowTitle(title);
    if (dialog_mode == NewDesignStructureWidget::ModeCloneStructure && d->current)
        dialog.setDesignTypes(d->current->linkedDesignTypes());
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (DesignStructureManager::instance()->registerDesignStructure(structure, dialog.structureName())) {
        prepared.release();
        updateDesignStructures(structure->structureIdentifier());
        return;
    }
    const QString written = structure->absoluteFilePath();
    bool owned_by_other = false;
    for (DesignStructure* other : DesignStructureManager::instance()->designStructures())
        owned_by_other = owned_by_other || (other != structure && other->absoluteFilePath() == written);
    if (!written.isEmpty() && !owned_by_other && QFileInfo::exists(written)) {
        QString error;
        if (!Core::GuardedRemoval::removeFile(written, structuresFolder(), &error))
            StructureLog::error(tr("Failed to remove the file of a refused design structure: ") + error);
    }
    Core::Question box;
    box.icon = critical_icon ? QMessageBox::Critical : QMessageBox::NoIcon;
    box.title = tr("Failed To Add Structure");
    box.text = failure;
    box.parent = this;
    Core::Questions::ask(box);
}

void DesignStructureManagementWidget::handleActionNew()
{
    addStructureThroughDialog(new DesignStructure(QString()), NewDesignStructureWidget::ModeNewStructure,
                              tr("New Design Structure"),
                              tr("Your new design structure could not be added. Note that design structures must "
                                 "have unique names."),
                              true);
}

void DesignStructureManagementWidget::handleActionCloneCurrent()
{
    if (!d->current)
        return;
    addStructureThroughDialog(new DesignStructure(*d->current), NewDesignStructureWidget::ModeCloneStructure,
                              tr("Clone Design Structure"),
                              tr("Your cloned design structure could not be added. Note that design structures must "
                                 "have unique names."),
                              false);
}

void DesignStructureManagementWidget::handleActionExtend()
{
    if (!d->current)
        return;
    addStructureThroughDialog(new DesignStructure(QString(), d->current->structureIdentifier()),
                              NewDesignStructureWidget::ModeExtendStructure, tr("New Extension Structure"),
                              tr("Your new design structure could not be added. Note that design structures must "
                                 "have unique names."),
                              true);
}

void DesignStructureManagementWidget::handleActionAddFromFile()
{
    const QString folder = structuresFolder();
    const QString chosen = Core::Questions::getOpenFileName(
        this, tr("Import Design Structure"), folder, tr("Design Structure (*.") + QStringLiteral("tds.xml)"));
    if (chosen.isEmpty())
        return;
    QString path = chosen;
    bool copied = false;
    if (!Core::FileUtils::pathStartsWith(chosen, folder, Qt::CaseInsensitive)) {
        Core::Question question;
        question.icon = QMessageBox::Question;
        question.title = tr("Adding Structure From File");
        question.text = tr("Your design structure file will be copied to the ") + QCoreApplication::applicationName()
                        + tr(" design structures directory.<br><br>Do you want to continue?");
        question.detailedText = tr("Design Structures directory: ") + folder;
        question.buttons = QMessageBox::Yes | QMessageBox::No;
        question.defaultButton = QMessageBox::Yes;
        question.parent = this;
        if (Core::Questions::ask(question).button != QMessageBox::Yes)
            return;
        path = folder + QDir::separator() + QFileInfo(chosen).fileName();
        // The user's file stays where it is, and nothing in the folder is
        // ever replaced by it.
        if (QFileInfo::exists(path)) {
            Core::Questions::critical(this, tr("Adding Structure From File"),
                                      tr("A design structure file with the same name already exists in the design "
                                         "structures directory:<br><br>%1")
                                          .arg(path));
            return;
        }
        QDir().mkpath(folder);
        if (!QFile::copy(chosen, path)) {
            Core::Questions::critical(this, tr("Adding Structure From File"),
                                      tr("Copying of the design structure file failed."));
            return;
        }
        copied = true;
    }
    DesignStructure* structure = nullptr;
    if (!DesignStructureManager::instance()->registerDesignStructureFromFile(path, &structure) || !structure) {
        if (copied) {
            QString error;
            if (!Core::GuardedRemoval::removeFile(path, folder, &error))
                StructureLog::error(tr("Failed to remove the copied design structure file: ") + error);
        }
        Core::Questions::critical(this, tr("Adding Structure From File"),
                                  tr("Registration of the design structure file failed."));
        return;
    }
    updateDesignStructures(structure->structureIdentifier());
}

void DesignStructureManagementWidget::handleActionRename()
{
    DesignStructure* structure = d->current;
    if (!structure)
        return;
    bool ok = false;
    const QString name = Core::Questions::getText(this, tr("Rename Structure"), tr("New Name:"),
                                                  structure->structureName(), &ok);
    if (!ok || name.isEmpty() || !d->current)
        return;
    DesignStructureManager* registry = DesignStructureManager::instance();
    if (registry->designStructureNames().contains(name) || registry->designStructureIDs().contains(name)
        || !DesignStructure::isValidFileName(name)) {
        Core::Questions::critical(this, tr("Design Structure Renaming Failed"),
                                  tr("Renaming your design structure failed, design structures must have unique "
                                     "names."));
        return;
    }
    const QString id = structure->structureIdentifier();
    if (!registry->renameDesignStructureWithID(id, name, true)) {
        Core::Questions::critical(this, tr("Design Structure Renaming Failed"),
                                  tr("Failed to rename design structure file name in order to match new name. See "
                                     "the session log for details."));
        return;
    }
    updateDesignStructures(id);
}

void DesignStructureManagementWidget::handleActionRemove()
{
    DesignStructure* structure = d->current;
    if (!structure)
        return;
    const QList<DesignStructure*> extensions = structure->extensionStructures(false);
    const QString id = structure->structureIdentifier();
    QString informative;
    if (structure->extensibility() == DesignStructure::Extension) {
        informative = tr("Are you sure you want to remove this extension design structure? This operation cannot be "
                         "undone.");
    } else if (extensions.isEmpty()) {
        informative = tr("This design structure is not extended by any other design structures. Are you sure you "
                         "want to delete it? This operation cannot be undone.");
    } else {
        informative = tr("This design structure has extensions as well:<br>");
        for (DesignStructure* extension : extensions)
            informative += QStringLiteral("<br>") + extension->structureName();
        informative += tr("<br><br>These extensions will also be removed. Are you sure you want to continue? This "
                          "operaiton cannot be undone.");
    }
    const auto answer = Core::Questions::question(this, tr("Removing Design Structure"),
                                                  tr("Removing design structure: ") + structure->structureName(),
                                                  QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel,
                                                  informative);
    if (answer != QMessageBox::Yes)
        return;
    QStringList ids;
    for (DesignStructure* extension : extensions)
        ids << extension->structureIdentifier();
    ids << id;
    for (const QString& remove_id : std::as_const(ids)) {
        if (!DesignStructureManager::instance()->removeDesignStructureWithID(remove_id, true))
            StructureLog::priorityError(QStringLiteral("Failed to remove design structure extension with ID: ")
                                        + remove_id);
    }
    updateDesignStructures(id);
    // The page and the menu entries must not go on showing a structure that is gone.
    if (!d->current)
        setCurrentStructure(QString());
}

// Saves a structure whose lock state just changed; a structure without a
// file keeps the state in memory only.
bool DesignStructureManagementWidget::saveLockState(DesignStructure* structure, QString* error)
{
    if (!structure->hasAbsolutePath())
        return true;
    return structure->saveToFile(structure->absoluteFilePath(), error, true);
}

void DesignStructureManagementWidget::handleActionLock()
{
    DesignStructure* structure = d->current;
    if (!structure)
        return;
    structure->setIsLocked(true);
    QString error;
    if (!saveLockState(structure, &error)) {
        // The file still says unlocked: so does the structure.
        structure->setIsLocked(false);
        Core::Questions::critical(this, tr("Lock Failed"),
                                  tr("Design Structure \"%1\" could not be saved, so it was not locked.")
                                      .arg(structure->structureName()),
                                  error);
        return;
    }
    Core::Questions::information(this, tr("Lock Successful"),
                                 tr("Design Structure ") + QStringLiteral("\"%1\"").arg(structure->structureName())
                                     + tr(" was locked successfully."),
                                 tr("If any changes were made to your design structure, they were saved during the "
                                    "lock."));
    d->actionLock->setVisible(false);
    d->actionUnlock->setVisible(true);
}

void DesignStructureManagementWidget::handleActionUnlock()
{
    DesignStructure* structure = d->current;
    if (!structure)
        return;
    const auto answer = Core::Questions::question(
        this, tr("Unlocking Structure"),
        tr("Design Structures can be locked by their creators in order to limit changes made to them for "
           "compatibility reasons."),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
        tr("Are you sure you want to unlock design structure ") + QStringLiteral("\"%1\"?").arg(structure->structureName()));
    if (answer == QMessageBox::No)
        return;
    structure->setIsLocked(false);
    QString error;
    if (!saveLockState(structure, &error)) {
        structure->setIsLocked(true);
        Core::Questions::critical(this, tr("Unlock Failed"),
                                  tr("Design Structure \"%1\" could not be saved, so it stays locked.")
                                      .arg(structure->structureName()),
                                  error);
        return;
    }
    d->actionLock->setVisible(true);
    d->actionUnlock->setVisible(false);
}

void DesignStructureManagementWidget::handleActionExport()
{
}

} // namespace TervalonCore
