#include "commands.h"
#include "itemcommands.h"

#include <interfaces/idesign.h>
#include <items/designfolder.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/pathsafety.h>

#include <QPointer>

// "folders": the design folders of the active design. Paths arrive as the
// script wrote them and are compared as the platform compares paths;
// removing and deleting act on the very folder the lookup found, whatever
// spelling of its path the script used.
namespace TclScripting {

// The subcommands of "folders" with what each does; also what "help folders" shows.
QMap<QString, QString> foldersSubcommands()
{
    QMap<QString, QString> usage;
    usage.insert(QStringLiteral("add actual_path"), QStringLiteral("Add specified folder"));
    usage.insert(QStringLiteral("category actual_path"),
                 QStringLiteral("Get the category of specified folder in the design"));
    usage.insert(QStringLiteral("contains actual_path"), QStringLiteral("Check if a folder exists in the design"));
    usage.insert(QStringLiteral("delete actual_path"), QStringLiteral("Remove and delete specified folder"));
    usage.insert(QStringLiteral("delete_all"), QStringLiteral("Delete all folders in the active design"));
    usage.insert(QStringLiteral("list"), QStringLiteral("List all folders in the design"));
    usage.insert(QStringLiteral("remove actual_path"), QStringLiteral("Remove specified folder"));
    usage.insert(QStringLiteral("remove_all"), QStringLiteral("Remove all folders in the active design"));
    usage.insert(QStringLiteral("set_active actual_path"), QStringLiteral("Set specified folder active"));
    return usage;
}

namespace {

using namespace ItemCommands;
using TervalonCore::DesignFolder;
using TervalonCore::Interfaces::IDesign;

QString foldersUsage(IDesign* design, const QString& command_word)
{
    const QMap<QString, QString> usage = foldersSubcommands();
    return usageText(QStringLiteral("Performs actions on folders in design \"%1\".\nUsage: %2 args\n")
                         .arg(design->designName(), command_word),
                     usage);
}

DesignFolder* lookUpFolder(IDesign* design, const QString& path)
{
    for (DesignFolder* folder : design->designFolders()) {
        if (folder && Core::FileUtils::comparePaths(folder->actualFilePath(), path))
            return folder;
    }
    return nullptr;
}

QString noSuchFolder(IDesign* design, const QString& path)
{
    return QStringLiteral("Folder \"%1\" does not match any folders in design \"%2\"").arg(path, design->designName());
}

// The design holds a folder under the name it was added with, which need not
// be the spelling a script uses.
bool removeFolderFromDesign(IDesign* design, DesignFolder* folder)
{
    return design->removeDesignFolder(folder->objectName());
}

int setActiveFolder(Tcl_Interp* interp, IDesign* design, const QString& path)
{
    DesignFolder* folder = lookUpFolder(design, path);
    if (!folder)
        return answer(interp, noSuchFolder(design, path), TCL_ERROR);
    initExec();
    design->selectFolders({QPointer<DesignFolder>(folder)});
    finalizeExec();
    return answer(interp,
                  QStringLiteral("Successfully changed active folder in design \"%1\" to \"%2\"")
                      .arg(design->designName(), path),
                  TCL_OK);
}

int addFolder(Tcl_Interp* interp, IDesign* design, const QString& path)
{
    // A path no file system can hold names nothing on disk.
    QString error;
    if (!Core::PathSafety::fitsLengthLimits(path, &error))
        return answer(interp,
                      QStringLiteral("Failed to add folder to design \"%1\": %2").arg(design->designName(), error),
                      TCL_ERROR);
    initExec();
    DesignFolder* folder = design->addDesignFolder(path, QString(), &error, true, QString(), true, false, true);
    finalizeExec();
    if (!folder)
        return answer(interp,
                      QStringLiteral("Failed to add folder \"%1\" to design \"%2\": %3")
                          .arg(path, design->designName(), error),
                      TCL_ERROR);
    return answer(interp,
                  QStringLiteral("Successfully added folder \"%1\" to design \"%2\"").arg(path, design->designName()),
                  TCL_OK);
}

int removeFolder(Tcl_Interp* interp, IDesign* design, const QString& path)
{
    DesignFolder* folder = lookUpFolder(design, path);
    if (!folder)
        return answer(interp, noSuchFolder(design, path), TCL_ERROR);
    initExec();
    const bool removed = removeFolderFromDesign(design, folder);
    finalizeExec();
    if (!removed)
        return answer(interp,
                      QStringLiteral("Failed to remove folder \"%1\" from design \"%2\": ")
                              .arg(path, design->designName())
                          + keptInDesignReason(path),
                      TCL_ERROR);
    return answer(interp,
                  QStringLiteral("Successfully removed folder \"%1\" from design \"%2\"")
                      .arg(path, design->designName()),
                  TCL_OK);
}

int deleteFolder(Tcl_Interp* interp, IDesign* design, const QString& path)
{
    DesignFolder* folder = lookUpFolder(design, path);
    if (!folder)
        return answer(interp, noSuchFolder(design, path), TCL_ERROR);
    QString reason;
    if (!folder->removeFromComputer(true, &reason))
        return answer(interp,
                      QStringLiteral("Failed to delete physical folder \"%1\". It will not be removed from design "
                                     "\"%2\": ")
                              .arg(path, design->designName())
                          + reason,
                      TCL_ERROR);
    initExec();
    const bool removed = removeFolderFromDesign(design, folder);
    finalizeExec();
    if (!removed)
        return answer(interp,
                      QStringLiteral("Failed to delete folder \"%1\" from design \"%2\": ")
                              .arg(path, design->designName())
                          + keptInDesignReason(path),
                      TCL_ERROR);
    return answer(interp,
                  QStringLiteral("Successfully deleted folder \"%1\" and removed it from design \"%2\"")
                      .arg(path, design->designName()),
                  TCL_OK);
}

QList<QPointer<DesignFolder>> allFolders(IDesign* design)
{
    QList<QPointer<DesignFolder>> folders;
    for (DesignFolder* folder : design->designFolders())
        folders.append(folder);
    return folders;
}

int removeAllFolders(Tcl_Interp* interp, IDesign* design)
{
    const QList<QPointer<DesignFolder>> folders = allFolders(design);
    const QString name = design->designName();
    if (folders.isEmpty())
        return answer(interp, QStringLiteral("No folders found to remove from design \"%1\"").arg(name), TCL_ERROR);
    int removed = 0;
    QStringList reasons;
    initExec();
    for (const QPointer<DesignFolder>& folder : folders) {
        if (folder && removeFolderFromDesign(design, folder))
            ++removed;
        else if (folder)
            reasons.append(keptInDesignReason(folder->actualFilePath()));
    }
    finalizeExec();
    const int total = int(folders.size());
    if (removed == total)
        return answer(interp,
                      QStringLiteral("Successfully removed \"%1\" folder(s) from design \"%2\"").arg(removed).arg(name),
                      TCL_OK);
    return answer(interp,
                  QStringLiteral("Failed to remove needed folder(s). Only \"%1\" of \"%2\" folders were removed from "
                                 "design \"%3\": ")
                          .arg(removed)
                          .arg(total)
                          .arg(name)
                      + reasonsText(reasons),
                  TCL_ERROR);
}

// Every folder that could not be deleted, or stayed in the design after it
// was deleted, makes the answer an error.
int deleteAllFolders(Tcl_Interp* interp, IDesign* design)
{
    const QList<QPointer<DesignFolder>> folders = allFolders(design);
    const QString name = design->designName();
    if (folders.isEmpty())
        return answer(interp, QStringLiteral("No folders found to delete in design \"%1\"").arg(name), TCL_ERROR);
    int deleted = 0;
    int removed = 0;
    QStringList not_deleted;
    QStringList not_removed;
    initExec();
    for (const QPointer<DesignFolder>& folder : folders) {
        if (!folder)
            continue;
        QString reason;
        if (!folder->removeFromComputer(true, &reason)) {
            not_deleted.append(reason);
            continue;
        }
        ++deleted;
        if (removeFolderFromDesign(design, folder))
            ++removed;
        else
            not_removed.append(keptInDesignReason(folder->actualFilePath()));
    }
    finalizeExec();
    const int total = int(folders.size());
    if (removed == total)
        return answer(interp,
                      QStringLiteral("Successfully removed \"%1\" folders from design \"%2\"").arg(removed).arg(name),
                      TCL_OK);
    if (removed == deleted)
        return answer(interp,
                      QStringLiteral("Failed to delete needed folders. Only \"%1\" of \"%2\" folders were deleted. "
                                     "Only these folders were removed from design \"%3\": ")
                              .arg(deleted)
                              .arg(total)
                              .arg(name)
                          + reasonsText(not_deleted),
                      TCL_ERROR);
    return answer(interp,
                  QStringLiteral("Failed to remove needed folders. Only \"%1\" of \"%2\" folders were deleted, of "
                                 "these only \"%3\" of \"%2\" were removed from design \"%4\": ")
                          .arg(deleted)
                          .arg(total)
                          .arg(removed)
                          .arg(name)
                      + reasonsText(not_deleted + not_removed),
                  TCL_ERROR);
}

int listFolders(Tcl_Interp* interp, IDesign* design)
{
    QStringList paths;
    for (DesignFolder* folder : design->designFolders()) {
        if (folder)
            paths.append(preparePath(folder->actualFilePath()));
    }
    // No folders is an empty list.
    setListResult(interp, paths);
    return TCL_OK;
}

} // namespace

int CallFolders(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
    Tcl_ResetResult(interp);
    IDesign* design = activeDesign(interp);
    if (!design)
        return TCL_ERROR;
    const QString usage = foldersUsage(design, commandWord(argv, 0));
    const QString sub = word(argc, argv, 1);
    const QString path = word(argc, argv, 2);

    static const QStringList withPath = {QStringLiteral("set_active"), QStringLiteral("add"),
                                         QStringLiteral("remove"),     QStringLiteral("delete"),
                                         QStringLiteral("contains"),   QStringLiteral("category")};
    static const QStringList whole = {QStringLiteral("remove_all"), QStringLiteral("delete_all"),
                                      QStringLiteral("list")};
    if (withPath.contains(sub)) {
        if (argc < 3)
            return answer(interp, usage, TCL_ERROR);
        if (sub == QLatin1String("set_active"))
            return setActiveFolder(interp, design, path);
        if (sub == QLatin1String("add"))
            return addFolder(interp, design, path);
        if (sub == QLatin1String("remove"))
            return removeFolder(interp, design, path);
        if (sub == QLatin1String("delete"))
            return deleteFolder(interp, design, path);
        DesignFolder* folder = lookUpFolder(design, path);
        if (sub == QLatin1String("contains"))
            return answer(interp, folder ? QStringLiteral("true") : QStringLiteral("false"),
                          folder ? TCL_OK : TCL_ERROR);
        if (!folder)
            return answer(interp, noSuchFolder(design, path), TCL_ERROR);
        return answer(interp, folder->getCategory(-1).toString(QStringLiteral("::")), TCL_OK);
    }
    if (whole.contains(sub)) {
        if (argc != 2)
            return answer(interp, usage, TCL_ERROR);
        if (sub == QLatin1String("remove_all"))
            return removeAllFolders(interp, design);
        if (sub == QLatin1String("delete_all"))
            return deleteAllFolders(interp, design);
        return listFolders(interp, design);
    }
    return answer(interp, usage, TCL_ERROR);
}

} // namespace TclScripting
