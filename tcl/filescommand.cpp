#include "commands.h"
#include "itemcommands.h"

#include <interfaces/idesign.h>
#include <items/designfile.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/pathsafety.h>

#include <QPointer>

// "files": the design files of the active design. Paths arrive as the script
// wrote them and are compared as the platform compares paths; removing and
// deleting act on the very file the lookup found, so a file of another
// spelling is never touched.
namespace TclScripting {

// The subcommands of "files" with what each does; also what "help files" shows.
QMap<QString, QString> filesSubcommands()
{
    QMap<QString, QString> usage;
    usage.insert(QStringLiteral("add actual_path"), QStringLiteral("Add specified file"));
    usage.insert(QStringLiteral("category actual_path"),
                 QStringLiteral("Get the category of specified file in the design"));
    usage.insert(QStringLiteral("contains actual_path"), QStringLiteral("Check if a file exists in the design"));
    usage.insert(QStringLiteral("delete actual_path"), QStringLiteral("Remove and delete specified file"));
    usage.insert(QStringLiteral("delete_all 'node"), QStringLiteral("Delete all files under specified node"));
    usage.insert(QStringLiteral("list 'node"), QStringLiteral("List all files under specified node"));
    usage.insert(QStringLiteral("remove actual_path"), QStringLiteral("Remove specified file"));
    usage.insert(QStringLiteral("remove_all 'node"), QStringLiteral("Remove all files under specified node"));
    usage.insert(QStringLiteral("set_active actual_path"), QStringLiteral("Set specified file active"));
    return usage;
}

namespace {

using namespace ItemCommands;
using TervalonCore::DesignFile;
using TervalonCore::Interfaces::IDesign;

QString filesUsage(IDesign* design, const QString& command_word)
{
    const QMap<QString, QString> usage = filesSubcommands();
    return usageText(QStringLiteral("Performs actions on files in design \"%1\".\nUsage: %2 args\n")
                         .arg(design->designName(), command_word),
                     usage);
}

DesignFile* lookUpFile(IDesign* design, const QString& path)
{
    return design->hasFileAtPath(path, Core::FileUtils::platformCaseSensitivity());
}

QString noSuchFile(IDesign* design, const QString& path)
{
    return QStringLiteral("File \"%1\" does not match any files in design \"%2\"").arg(path, design->designName());
}

// Takes the file itself out of the design: the design's removal by path finds
// the first file of that path, which is this one.
bool removeFileFromDesign(IDesign* design, DesignFile* file)
{
    return design->removeDesignFile(file->actualFilePath());
}

int setActiveFile(Tcl_Interp* interp, IDesign* design, const QString& path)
{
    DesignFile* file = lookUpFile(design, path);
    if (!file)
        return answer(interp, noSuchFile(design, path), TCL_ERROR);
    initExec();
    design->selectFiles({QPointer<DesignFile>(file)});
    finalizeExec();
    return answer(interp,
                  QStringLiteral("Successfully changed active file in design \"%1\" to \"%2\"")
                      .arg(design->designName(), path),
                  TCL_OK);
}

int addFile(Tcl_Interp* interp, IDesign* design, const QString& path)
{
    // A path no file system can hold names nothing on disk.
    QString error;
    if (!Core::PathSafety::fitsLengthLimits(path, &error))
        return answer(interp,
                      QStringLiteral("Failed to add file to design \"%1\": %2").arg(design->designName(), error),
                      TCL_ERROR);
    initExec();
    DesignFile* file = design->addDesignFile(path, QString(), &error, true, QString(), false);
    finalizeExec();
    if (!file)
        return answer(interp,
                      QStringLiteral("Failed to add file \"%1\" to design \"%2\": %3")
                          .arg(path, design->designName(), error),
                      TCL_ERROR);
    return answer(interp,
                  QStringLiteral("Successfully added file \"%1\" to design \"%2\"").arg(path, design->designName()),
                  TCL_OK);
}

int removeFile(Tcl_Interp* interp, IDesign* design, const QString& path)
{
    DesignFile* file = lookUpFile(design, path);
    if (!file)
        return answer(interp, noSuchFile(design, path), TCL_ERROR);
    initExec();
    const bool removed = removeFileFromDesign(design, file);
    finalizeExec();
    if (!removed)
        return answer(interp,
                      QStringLiteral("Failed to remove file \"%1\" from design \"%2\": ").arg(path, design->designName())
                          + keptInDesignReason(path),
                      TCL_ERROR);
    return answer(interp,
                  QStringLiteral("Successfully removed file \"%1\" from design \"%2\"").arg(path, design->designName()),
                  TCL_OK);
}

int deleteFile(Tcl_Interp* interp, IDesign* design, const QString& path)
{
    DesignFile* file = lookUpFile(design, path);
    if (!file)
        return answer(interp, noSuchFile(design, path), TCL_ERROR);
    QString reason;
    if (!file->removeFromComputer(true, &reason))
        return answer(interp,
                      QStringLiteral("Failed to delete physical file \"%1\". It will not be removed from design \"%2\": ")
                              .arg(path, design->designName())
                          + reason,
                      TCL_ERROR);
    initExec();
    const bool removed = removeFileFromDesign(design, file);
    finalizeExec();
    if (!removed)
        return answer(interp,
                      QStringLiteral("Failed to delete file \"%1\" from design \"%2\": ").arg(path, design->designName())
                          + keptInDesignReason(path),
                      TCL_ERROR);
    return answer(interp,
                  QStringLiteral("Successfully deleted file \"%1\" and removed it from design \"%2\"")
                      .arg(path, design->designName()),
                  TCL_OK);
}

QList<QPointer<DesignFile>> filesUnder(IDesign* design, const QString& node)
{
    QList<QPointer<DesignFile>> files;
    for (DesignFile* file : design->designFiles(node, false, true))
        files.append(file);
    return files;
}

int removeAllFiles(Tcl_Interp* interp, IDesign* design, const QString& node)
{
    const QList<QPointer<DesignFile>> files = filesUnder(design, node);
    const QString name = design->designName();
    if (files.isEmpty()) {
        if (node.isEmpty())
            return answer(interp, QStringLiteral("No files found to remove from design \"%1\"").arg(name), TCL_ERROR);
        return answer(interp,
                      QStringLiteral("No files found to remove under node \"%1\" in design \"%2\"").arg(node, name),
                      TCL_ERROR);
    }
    int removed = 0;
    QStringList reasons;
    initExec();
    for (const QPointer<DesignFile>& file : files) {
        if (file && removeFileFromDesign(design, file))
            ++removed;
        else if (file)
            reasons.append(keptInDesignReason(file->actualFilePath()));
    }
    finalizeExec();
    const int total = int(files.size());
    if (removed == total)
        return answer(interp,
                      QStringLiteral("Successfully removed \"%1\" file(s) from design \"%2\"").arg(removed).arg(name),
                      TCL_OK);
    return answer(interp,
                  QStringLiteral("Failed to remove needed file(s). Only \"%1\" of \"%2\" files were removed from "
                                 "design \"%3\": ")
                          .arg(removed)
                          .arg(total)
                          .arg(name)
                      + reasonsText(reasons),
                  TCL_ERROR);
}

// Every file that could not be deleted, or stayed in the design after it was
// deleted, makes the answer an error, which ends with the reasons.
int deleteAllFiles(Tcl_Interp* interp, IDesign* design, const QString& node)
{
    const QList<QPointer<DesignFile>> files = filesUnder(design, node);
    const QString name = design->designName();
    if (files.isEmpty()) {
        if (node.isEmpty())
            return answer(interp, QStringLiteral("No files found to delete in design \"%1\"").arg(name), TCL_ERROR);
        return answer(interp,
                      QStringLiteral("No files found to delete under node \"%1\" in design \"%2\"").arg(node, name),
                      TCL_ERROR);
    }
    int deleted = 0;
    int removed = 0;
    QStringList not_deleted;
    QStringList not_removed;
    initExec();
    for (const QPointer<DesignFile>& file : files) {
        if (!file)
            continue;
        QString reason;
        if (!file->removeFromComputer(true, &reason)) {
            not_deleted.append(reason);
            continue;
        }
        ++deleted;
        if (removeFileFromDesign(design, file))
            ++removed;
        else
            not_removed.append(keptInDesignReason(file->actualFilePath()));
    }
    finalizeExec();
    const int total = int(files.size());
    if (removed == total)
        return answer(interp,
                      QStringLiteral("Successfully removed \"%1\" files from design \"%2\"").arg(removed).arg(name),
                      TCL_OK);
    if (removed == deleted)
        return answer(interp,
                      QStringLiteral("Failed to delete needed files. Only \"%1\" of \"%2\" files were deleted. Only "
                                     "these files were removed from design \"%3\": ")
                              .arg(deleted)
                              .arg(total)
                              .arg(name)
                          + reasonsText(not_deleted),
                      TCL_ERROR);
    return answer(interp,
                  QStringLiteral("Failed to remove needed files. Only \"%1\" of \"%2\" files were deleted, of these "
                                 "only \"%3\" of \"%2\" were removed from design \"%4\": ")
                          .arg(deleted)
                          .arg(total)
                          .arg(removed)
                          .arg(name)
                      + reasonsText(not_deleted + not_removed),
                  TCL_ERROR);
}

int category(Tcl_Interp* interp, IDesign* design, const QString& path)
{
    DesignFile* file = lookUpFile(design, path);
    if (!file)
        return answer(interp, noSuchFile(design, path), TCL_ERROR);
    return answer(interp, file->getCategory(-1).toString(QStringLiteral("::")), TCL_OK);
}

int listFiles(Tcl_Interp* interp, IDesign* design, const QString& node)
{
    QStringList paths;
    for (DesignFile* file : design->designFiles(node, false, true)) {
        if (file)
            paths.append(preparePath(file->actualFilePath()));
    }
    // No files is an empty list, never a sentence a script would take for paths.
    if (!paths.isEmpty() || node.isEmpty() || design->designFilesNode(node)) {
        setListResult(interp, paths);
        return TCL_OK;
    }
    return answer(interp,
                  QStringLiteral("Node \"%1\" does not exist in design \"%2\"").arg(node, design->designName()),
                  TCL_ERROR);
}

} // namespace

int CallFiles(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
    Tcl_ResetResult(interp);
    IDesign* design = activeDesign(interp);
    if (!design)
        return TCL_ERROR;
    const QString usage = filesUsage(design, commandWord(argv, 0));
    const QString sub = word(argc, argv, 1);
    const QString third = word(argc, argv, 2);

    static const QStringList withPath = {QStringLiteral("set_active"), QStringLiteral("add"),
                                         QStringLiteral("remove"),     QStringLiteral("delete"),
                                         QStringLiteral("contains"),   QStringLiteral("category")};
    static const QStringList withNode = {QStringLiteral("remove_all"), QStringLiteral("delete_all"),
                                         QStringLiteral("list")};
    if (withPath.contains(sub)) {
        if (argc < 3)
            return answer(interp, usage, TCL_ERROR);
        if (sub == QLatin1String("set_active"))
            return setActiveFile(interp, design, third);
        if (sub == QLatin1String("add"))
            return addFile(interp, design, third);
        if (sub == QLatin1String("remove"))
            return removeFile(interp, design, third);
        if (sub == QLatin1String("delete"))
            return deleteFile(interp, design, third);
        if (sub == QLatin1String("contains")) {
            const bool found = lookUpFile(design, third);
            return answer(interp, found ? QStringLiteral("true") : QStringLiteral("false"),
                          found ? TCL_OK : TCL_ERROR);
        }
        return category(interp, design, third);
    }
    if (withNode.contains(sub)) {
        if (argc > 3)
            return answer(interp, usage, TCL_ERROR);
        if (sub == QLatin1String("remove_all"))
            return removeAllFiles(interp, design, third);
        if (sub == QLatin1String("delete_all"))
            return deleteAllFiles(interp, design, third);
        return listFiles(interp, design, third);
    }
    return answer(interp, usage, TCL_ERROR);
}

} // namespace TclScripting
