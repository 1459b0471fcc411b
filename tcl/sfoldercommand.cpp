#include "commands.h"
#include "itemcommands.h"

#include <interfaces/idesign.h>
#include <items/designfolder.h>

#include <corvexacore/pathsafety.h>

#include <QPointer>

// "sfolder": the one selected folder of the active design.
namespace TclScripting {

// The subcommands of "sfolder" with what each does; also what "help sfolder" shows.
QMap<QString, QString> sfolderSubcommands()
{
    QMap<QString, QString> usage;
    const auto add = [&usage](const char* key, const char* description) {
        usage.insert(QLatin1String(key), QLatin1String(description));
    };
    add("exists", "Check if the folder exists");
    add("get actual_path", "Get the actual path the active design folder");
    add("get category", "Get the category of the active design folder");
    add("get revision",
        "Returns the version control system revision for this folder (-1 if it is not version controlled)");
    add("get vcs", "Returns the version control system managing this folder");
    add("property exists name", "Check if the specified property exists on the active design folder");
    add("property get name", "Get the value of the specified property on the active design folder");
    add("property remove name", "Remove the specified property on the active design folder");
    add("property set name type value 'read_only",
        "Sets the value of the specified property on the active design folder. Creates it if it does not exist");
    add("set actual_path new_value", "Set the actual path reference of the active design folder");
    add("set category new_value", "Set the category of the active design folder");
    return usage;
}

namespace {

using namespace ItemCommands;
using TervalonCore::DesignFolder;
using TervalonCore::Interfaces::IDesign;

QString folderPathText(DesignFolder* folder)
{
    return preparePath(folder->actualFilePath());
}

QString sfolderUsage(DesignFolder* folder, IDesign* design, const QString& command_word)
{
    const QMap<QString, QString> usage = sfolderSubcommands();
    return usageText(QStringLiteral("Performs actions on folder \"%1\" in design \"%2\".\nUsage: %3 args\n")
                         .arg(folderPathText(folder), design->designName(), command_word),
                     usage);
}

// The single selected folder; null with the message as the result otherwise.
DesignFolder* activeFolder(Tcl_Interp* interp, IDesign* design)
{
    const QList<QPointer<DesignFolder>> selected = design->selectedFolders();
    QString message;
    if (selected.isEmpty())
        message = QStringLiteral("No active folder in design \"%1\"");
    else if (selected.size() > 1)
        message = QStringLiteral("Multiple folders are active in design \"%1\"");
    else if (!selected.first() || !design->designFolders().contains(selected.first().data()))
        message = QStringLiteral("Failed to find active folder in design \"%1\"");
    if (!message.isEmpty()) {
        appendResult(interp, message.arg(design->designName()));
        return nullptr;
    }
    return selected.first();
}

int getFolderAttribute(Tcl_Interp* interp, DesignFolder* folder, int argc, const char* argv[],
                       const QString& usage)
{
    const QString what = word(argc, argv, 2);
    if (what == QLatin1String("actual_path"))
        return answer(interp, folderPathText(folder), TCL_OK);
    if (what == QLatin1String("category"))
        return answer(interp, folder->getCategoryString(QStringLiteral("::")), TCL_OK);
    if (what == QLatin1String("revision"))
        return answer(interp, folder->versionControlRevision(), TCL_OK);
    if (what == QLatin1String("vcs"))
        return answer(interp, folder->versionControlSystemName(), TCL_OK);
    return answer(interp, usage, TCL_ERROR);
}

int setFolderAttribute(Tcl_Interp* interp, DesignFolder* folder, int argc, const char* argv[],
                       const QString& usage)
{
    const QString what = word(argc, argv, 2);
    if (argc < 4 || (what != QLatin1String("actual_path") && what != QLatin1String("category")))
        return answer(interp, usage, TCL_ERROR);
    const QString value = commandWord(argv, 3);
    if (what == QLatin1String("actual_path")) {
        QString too_long;
        if (!Core::PathSafety::fitsLengthLimits(value, &too_long))
            return answer(interp,
                          QStringLiteral("The path of folder \"%1\" was not changed: %2")
                              .arg(folderPathText(folder), too_long),
                          TCL_ERROR);
        const QString before = folderPathText(folder);
        folder->setFileForce(value, QString(), true);
        return answer(interp,
                      QStringLiteral("Requested actual folder path change on folder \"%1\". Changed to \"%2\"")
                          .arg(before, folderPathText(folder)),
                      TCL_OK);
    }
    initExec();
    folder->setCategoryString(value, QStringLiteral("::"));
    finalizeExec();
    return answer(interp,
                  QStringLiteral("Successfully changed category on folder \"%1\"").arg(folderPathText(folder)),
                  TCL_OK);
}

} // namespace

int CallFolder(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
    Tcl_ResetResult(interp);
    IDesign* design = activeDesign(interp);
    if (!design)
        return TCL_ERROR;
    DesignFolder* folder = activeFolder(interp, design);
    if (!folder)
        return TCL_ERROR;
    const QString usage = sfolderUsage(folder, design, commandWord(argv, 0));
    const QString sub = word(argc, argv, 1);
    if (sub == QLatin1String("get") && argc >= 3)
        return getFolderAttribute(interp, folder, argc, argv, usage);
    if (sub == QLatin1String("set"))
        return setFolderAttribute(interp, folder, argc, argv, usage);
    if (sub == QLatin1String("exists") && argc == 2) {
        const bool exists = folder->exists();
        return answer(interp, exists ? QStringLiteral("true") : QStringLiteral("false"), exists ? TCL_OK : TCL_ERROR);
    }
    if (sub == QLatin1String("property"))
        return propertyCommand(interp, {folder, QStringLiteral("folder"), folderPathText(folder)}, argc, argv,
                               usage);
    return answer(interp, usage, TCL_ERROR);
}

} // namespace TclScripting
