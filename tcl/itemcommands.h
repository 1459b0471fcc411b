#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <tcl.h>

#include <functional>

class QObject;

namespace TervalonCore {
class AbstractDesignLinkedItem;
namespace Interfaces {
class IDesign;
}
} // namespace TervalonCore

// What the commands on a design's files, folders, properties and build
// configurations share: finding the active design, building usage texts,
// reading typed values, the "property" sub-commands on the dynamic
// properties that an item carries, and the commands on files and folders
// written once over the item kind.
namespace TclScripting::ItemCommands {

// The first active design; null (with the lookup message as the result)
// when there is none.
TervalonCore::Interfaces::IDesign* activeDesign(Tcl_Interp* interp);
// The reasons of the items a command could not handle, as the end of its
// refusal: the first few in full, then how many more there were.
QString reasonsText(const QStringList& reasons);
// Why the design kept an item that a command took out of it.
QString keptInDesignReason(const QString& path);
// A heading followed by the usage lines of the entries.
QString usageText(const QString& heading, const QMap<QString, QString>& usage);

// The optional read_only word of "property set" and "properties set".
enum class ReadOnlyWord { NotGiven, True, False, Invalid };
ReadOnlyWord readOnlyWord(int argc, const char* argv[], int index, int wordsWithIt);
QString readOnlyWordMessage();

// A typed value from a type name and a value text as a script wrote them;
// invalid when they do not make one.
QVariant typedValue(const QString& type_name, const QString& value_text);

// The item that "property" works on: its object, the words naming its kind in
// messages ("file", "folder", "design property") and the text for the item.
struct PropertyOwner
{
    QObject* object;
    QString kind;
    QString text;
};

// "property exists|remove|get|set name ..." on the owner; argv[1] is
// "property". Answers the usage text for a missing name or an unknown word.
int propertyCommand(Tcl_Interp* interp, const PropertyOwner& owner, int argc, const char* argv[],
                    const QString& usage);

// A kind of design item that "files" and "folders" work on alike: the words
// that name it in answers and how the design finds, adds, removes, selects
// and lists items of the kind.
struct ItemKind
{
    using Item = TervalonCore::AbstractDesignLinkedItem;
    using Design = TervalonCore::Interfaces::IDesign;

    QString singular;
    QString plural;
    // "list", "remove_all" and "delete_all" take an optional structure node.
    bool byNode = false;
    QMap<QString, QString> subcommands;
    // The item whose path the script's path names, compared as the platform
    // compares paths; null when there is none.
    std::function<Item*(Design*, const QString& path)> lookUp;
    std::function<Item*(Design*, const QString& path, QString* error)> add;
    // Takes the very item out of the design, whatever spelling the script used.
    std::function<bool(Design*, Item*)> remove;
    std::function<void(Design*, Item*)> select;
    // The items under the node (all of them for an empty node).
    std::function<QList<Item*>(Design*, const QString& node)> items;
};

// The command on the active design's items of the kind: "add", "category",
// "contains", "delete", "delete_all", "list", "remove", "remove_all" and
// "set_active", answering the usage text for anything else.
int itemsCommand(Tcl_Interp* interp, const ItemKind& kind, int argc, const char* argv[]);

// A kind of item that "sfile" and "sfolder" work on alike, the one selected
// item of the active design.
struct SelectedItemKind
{
    using Item = TervalonCore::AbstractDesignLinkedItem;
    using Design = TervalonCore::Interfaces::IDesign;

    QString singular;
    QString plural;
    QMap<QString, QString> subcommands;
    // The design's selected items of the kind, with the null ones; an item
    // the design no longer holds counts as not found.
    std::function<QList<Item*>(Design*)> selected;
    // How the usage heading names the item.
    std::function<QString(Item*)> usageName;
    std::function<QString(Item*)> category;
    std::function<void(Item*, const QString& category)> setCategory;
    // Whether "exists" answers an error for a missing item.
    bool missingIsError = false;
    // "open": opens the item in an editor; empty where the kind has none.
    std::function<bool(Item*)> open;
};

// "exists", "get", "set", "open" and "property" on the one selected item.
int selectedItemCommand(Tcl_Interp* interp, const SelectedItemKind& kind, int argc, const char* argv[]);

} // namespace TclScripting::ItemCommands

