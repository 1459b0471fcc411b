#include "commands.h"
#include "itemcommands.h"

#include <interfaces/idesign.h>
#include <items/designfile.h>

#include <corvexacore/fileutils.h>

#include <QPointer>

// "files": the design files of the active design, listed, removed and
// deleted as a whole below a structure node when one is named.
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

using TervalonCore::DesignFile;
using TervalonCore::Interfaces::IDesign;

const ItemCommands::ItemKind& fileKind()
{
    static const ItemCommands::ItemKind kind = [] {
        ItemCommands::ItemKind files;
        files.singular = QStringLiteral("file");
        files.plural = QStringLiteral("files");
        files.byNode = true;
        files.subcommands = filesSubcommands();
        files.lookUp = [](IDesign* design, const QString& path) -> TervalonCore::AbstractDesignLinkedItem* {
            return design->hasFileAtPath(path, Core::FileUtils::platformCaseSensitivity());
        };
        files.add = [](IDesign* design, const QString& path,
                       QString* error) -> TervalonCore::AbstractDesignLinkedItem* {
            return design->addDesignFile(path, QString(), error, true, QString(), false);
        };
        // The design's removal by path finds the first file of that path,
        // which is the one the lookup found.
        files.remove = [](IDesign* design, TervalonCore::AbstractDesignLinkedItem* file) {
            return design->removeDesignFile(file->actualFilePath());
        };
        files.select = [](IDesign* design, TervalonCore::AbstractDesignLinkedItem* file) {
            design->selectFiles({QPointer<DesignFile>(static_cast<DesignFile*>(file))});
        };
        files.items = [](IDesign* design, const QString& node) {
            QList<TervalonCore::AbstractDesignLinkedItem*> items;
            for (DesignFile* file : design->designFiles(node, false, true))
                items.append(file);
            return items;
        };
        return files;
    }();
    return kind;
}

} // namespace

int CallFiles(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
    return ItemCommands::itemsCommand(interp, fileKind(), argc, argv);
}

} // namespace TclScripting
