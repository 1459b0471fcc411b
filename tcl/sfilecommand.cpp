#include "commands.h"
#include "itemcommands.h"

#include <editors/editormanager.h>
#include <interfaces/idesign.h>
#include <items/designfile.h>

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

using TervalonCore::AbstractDesignLinkedItem;
using TervalonCore::DesignFile;
using TervalonCore::Interfaces::IDesign;

const ItemCommands::SelectedItemKind& selectedFileKind()
{
    static const ItemCommands::SelectedItemKind kind = [] {
        ItemCommands::SelectedItemKind file;
        file.singular = QStringLiteral("file");
        file.plural = QStringLiteral("files");
        file.subcommands = sfileSubcommands();
        file.selected = [](IDesign* design) {
            QList<AbstractDesignLinkedItem*> items;
            for (const QPointer<DesignFile>& selected : design->selectedFiles())
                items.append(selected.data());
            return items;
        };
        file.usageName = [](AbstractDesignLinkedItem* item) { return static_cast<DesignFile*>(item)->fileName(); };
        file.category = [](AbstractDesignLinkedItem* item) {
            return static_cast<DesignFile*>(item)->getCategoryString(QStringLiteral("::"), -1);
        };
        file.setCategory = [](AbstractDesignLinkedItem* item, const QString& category) {
            static_cast<DesignFile*>(item)->setCategoryString(category, QStringLiteral("::"));
        };
        // An editor open on the file is reused; a file handed to the desktop's
        // opener has no editor and answers false.
        file.open = [](AbstractDesignLinkedItem* item) {
            return TervalonCore::EditorManager::instance()->createEditorForPath(item->actualFilePath(), nullptr,
                                                                                QString(), true, false)
                != nullptr;
        };
        return file;
    }();
    return kind;
}

} // namespace

int CallFile(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
    return ItemCommands::selectedItemCommand(interp, selectedFileKind(), argc, argv);
}

} // namespace TclScripting
