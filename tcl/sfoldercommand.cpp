#include "commands.h"
#include "itemcommands.h"

#include <interfaces/idesign.h>
#include <items/designfolder.h>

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

using TervalonCore::AbstractDesignLinkedItem;
using TervalonCore::DesignFolder;
using TervalonCore::Interfaces::IDesign;

const ItemCommands::SelectedItemKind& selectedFolderKind()
{
    static const ItemCommands::SelectedItemKind kind = [] {
        ItemCommands::SelectedItemKind folder;
        folder.singular = QStringLiteral("folder");
        folder.plural = QStringLiteral("folders");
        folder.subcommands = sfolderSubcommands();
        // A selected folder the design no longer holds is not found.
        folder.selected = [](IDesign* design) {
            const QList<DesignFolder*> held = design->designFolders();
            QList<AbstractDesignLinkedItem*> items;
            for (const QPointer<DesignFolder>& selected : design->selectedFolders())
                items.append(held.contains(selected.data()) ? selected.data() : nullptr);
            return items;
        };
        folder.usageName = [](AbstractDesignLinkedItem* item) { return preparePath(item->actualFilePath()); };
        folder.category = [](AbstractDesignLinkedItem* item) {
            return static_cast<DesignFolder*>(item)->getCategoryString(QStringLiteral("::"));
        };
        folder.setCategory = [](AbstractDesignLinkedItem* item, const QString& category) {
            static_cast<DesignFolder*>(item)->setCategoryString(category, QStringLiteral("::"));
        };
        folder.missingIsError = true;
        return folder;
    }();
    return kind;
}

} // namespace

int CallFolder(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
    return ItemCommands::selectedItemCommand(interp, selectedFolderKind(), argc, argv);
}

} // namespace TclScripting
