#include "commands.h"
#include "itemcommands.h"

#include <interfaces/idesign.h>
#include <items/designfolder.h>

#include <corvexacore/fileutils.h>

#include <QPointer>

// "folders": the design folders of the active design.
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

using TervalonCore::DesignFolder;
using TervalonCore::Interfaces::IDesign;

const ItemCommands::ItemKind& folderKind()
{
    static const ItemCommands::ItemKind kind = [] {
        ItemCommands::ItemKind folders;
        folders.singular = QStringLiteral("folder");
        folders.plural = QStringLiteral("folders");
        folders.subcommands = foldersSubcommands();
        folders.lookUp = [](IDesign* design, const QString& path) -> TervalonCore::AbstractDesignLinkedItem* {
            for (DesignFolder* folder : design->designFolders()) {
                if (folder && Core::FileUtils::comparePaths(folder->actualFilePath(), path))
                    return folder;
            }
            return nullptr;
        };
        folders.add = [](IDesign* design, const QString& path,
                         QString* error) -> TervalonCore::AbstractDesignLinkedItem* {
            return design->addDesignFolder(path, QString(), error, true, QString(), true, false, true);
        };
        // The design holds a folder under the name it was added with, which
        // need not be the spelling a script uses.
        folders.remove = [](IDesign* design, TervalonCore::AbstractDesignLinkedItem* folder) {
            return design->removeDesignFolder(folder->objectName());
        };
        folders.select = [](IDesign* design, TervalonCore::AbstractDesignLinkedItem* folder) {
            design->selectFolders({QPointer<DesignFolder>(static_cast<DesignFolder*>(folder))});
        };
        folders.items = [](IDesign* design, const QString&) {
            QList<TervalonCore::AbstractDesignLinkedItem*> items;
            for (DesignFolder* folder : design->designFolders())
                items.append(folder);
            return items;
        };
        return folders;
    }();
    return kind;
}

} // namespace

int CallFolders(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
    return ItemCommands::itemsCommand(interp, folderKind(), argc, argv);
}

} // namespace TclScripting
