#include "commands.h"
#include "itemcommands.h"

#include <editors/editormanager.h>
#include <interfaces/idesign.h>
#include <items/designfile.h>

#include <corvexacore/pathsafety.h>

#include <QPointer>

// "sfile": the one selected file of the active design.
namespace TclScripting {

// The subcommands of "sfile" with what each does; also what "help sfile" shows.
QMap<QString, QString> sfileSubcommands()
{
    QMap<QString, QString> usage;
    const auto add = [&usage](const char* key, const char* description) {
        usage.insert(QLatin1String(key), QLatin1String(description));
    };
    add("exists", "Check if the file exists");
    add("get actual_path", "Get the actual path the active design file");
    add("get category", "Get the category of the active design file");
    add("get revision",
        "Returns the version control system revision for this file (-1 if it is not version controlled)");
    add("get vcs", "Returns the version control system managing this file");
    add("open", "Open the file using the system editor");
    add("property exists name", "Check if the specified property exists on the active file");
    add("property get name", "Get the value of the specified property on the active file");
    add("property remove name", "Remove the specified property on the active file");
    add("property set name type value 'read_only",
        "Sets the value of the specified property on the active file. Creates it if it does not exist");
    add("set actual_path new_value", "Set the actual path reference of the active design file");
    add("set category new_value", "Set the category of the active design file");
    return usage;
}

namespace {

using namespace ItemCommands;
using TervalonCore::DesignFile;
using TervalonCore::Interfaces::IDesign;

QString sfileUsage(DesignFile* file, IDesign* design, const QString& command_word)
{
    const QMap<QString, QString> usage = sfileSubcommands();
    return usageText(QStringLiteral("Performs actions on file \"%1\" in design \"%2\".\nUsage: %3 args\n")
                         .arg(file->fileName(), design->designName(), command_word),
                     usage);
}

// The single selected file; null with the message as the result otherwise.
DesignFile* activeFile(Tcl_Interp* interp, IDesign* design)
{
    const QList<QPointer<DesignFile>> selected = design->selectedFiles();
    QString message;
    if (selected.isEmpty())
        message = QStringLiteral("No active file in design \"%1\"");
    else if (selected.size() > 1)
        message = QStringLiteral("Multiple files are active in design \"%1\"");
    else if (!selected.first())
        message = QStringLiteral("Failed to find active file in design \"%1\"");
    if (!message.isEmpty()) {
        appendResult(interp, message.arg(design->designName()));
        return nullptr;
    }
    return selected.first();
}

QString filePathText(DesignFile* file)
{
    return preparePath(file->actualFilePath());
}

int getFileAttribute(Tcl_Interp* interp, DesignFile* file, int argc, const char* argv[],
                     const QString& usage)
{
    const QString what = word(argc, argv, 2);
    if (what == QLatin1String("actual_path"))
        return answer(interp, filePathText(file), TCL_OK);
    if (what == QLatin1String("category"))
        return answer(interp, file->getCategoryString(QStringLiteral("::"), -1), TCL_OK);
    if (what == QLatin1String("revision"))
        return answer(interp, file->versionControlRevision(), TCL_OK);
    if (what == QLatin1String("vcs"))
        return answer(interp, file->versionControlSystemName(), TCL_OK);
    return answer(interp, usage, TCL_ERROR);
}

int setFileAttribute(Tcl_Interp* interp, DesignFile* file, int argc, const char* argv[],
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
                          QStringLiteral("The path of file \"%1\" was not changed: %2")
                              .arg(filePathText(file), too_long),
                          TCL_ERROR);
        const QString before = filePathText(file);
        file->setFileForce(value, QString(), true);
        return answer(interp,
                      QStringLiteral("Requested actual file path change on file \"%1\". Changed to \"%2\"")
                          .arg(before, filePathText(file)),
                      TCL_OK);
    }
    initExec();
    file->setCategoryString(value, QStringLiteral("::"));
    finalizeExec();
    return answer(interp,
                  QStringLiteral("Successfully changed category on file \"%1\"").arg(filePathText(file)),
                  TCL_OK);
}

} // namespace

int CallFile(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
    Tcl_ResetResult(interp);
    IDesign* design = activeDesign(interp);
    if (!design)
        return TCL_ERROR;
    DesignFile* file = activeFile(interp, design);
    if (!file)
        return TCL_ERROR;
    const QString usage = sfileUsage(file, design, commandWord(argv, 0));
    const QString sub = word(argc, argv, 1);
    if (sub == QLatin1String("get") && argc >= 3)
        return getFileAttribute(interp, file, argc, argv, usage);
    if (sub == QLatin1String("set"))
        return setFileAttribute(interp, file, argc, argv, usage);
    if (sub == QLatin1String("exists") && argc == 2)
        return answer(interp, file->exists() ? QStringLiteral("true") : QStringLiteral("false"), TCL_OK);
    if (sub == QLatin1String("open") && argc == 2) {
        // An editor open on the file is reused; a file handed to the desktop's
        // opener has no editor and answers false.
        const bool opened =
            TervalonCore::EditorManager::instance()->createEditorForPath(file->actualFilePath(), nullptr, QString(), true, false);
        return answer(interp, opened ? QStringLiteral("true") : QStringLiteral("false"), opened ? TCL_OK : TCL_ERROR);
    }
    if (sub == QLatin1String("property"))
        return propertyCommand(interp, {file, QStringLiteral("file"), filePathText(file)}, argc, argv, usage);
    return answer(interp, usage, TCL_ERROR);
}

} // namespace TclScripting
