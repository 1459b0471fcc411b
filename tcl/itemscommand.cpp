#include "itemcommands.h"

#include "commands.h"

#include <interfaces/idesign.h>
#include <items/abstractdesignlinkeditem.h>
#include <items/itemnames.h>

#include <corvexacore/longoperation.h>
#include <corvexacore/pathsafety.h>
#include <corvexacore/programend.h>
#include <corvexacore/removalcycle.h>

#include <QPointer>

// Paths arrive as the script wrote them; removing and deleting act on the
// very item the lookup found, so an item of another spelling is never touched.
namespace TclScripting::ItemCommands {

namespace {

using Item = ItemKind::Item;
using TervalonCore::Interfaces::IDesign;

QString capitalized(const QString& word)
{
    return word.left(1).toUpper() + word.mid(1);
}

QString itemsUsage(const ItemKind& kind, IDesign* design, const QString& command_word)
{
    return usageText(QStringLiteral("Performs actions on %1 in design \"%2\".\nUsage: %3 args\n")
                         .arg(kind.plural, design->designName(), command_word),
                     kind.subcommands);
}

QString noSuchItem(const ItemKind& kind, IDesign* design, const QString& path)
{
    return QStringLiteral("%1 \"%2\" does not match any %3 in design \"%4\"")
        .arg(capitalized(kind.singular), path, kind.plural, design->designName());
}

int setActiveItem(Tcl_Interp* interp, const ItemKind& kind, IDesign* design, const QString& path)
{
    Item* item = kind.lookUp(design, path);
    if (!item)
        return answer(interp, noSuchItem(kind, design, path), TCL_ERROR);
    initExec();
    kind.select(design, item);
    finalizeExec();
    return answer(interp,
                  QStringLiteral("Successfully changed active %1 in design \"%2\" to \"%3\"")
                      .arg(kind.singular, design->designName(), path),
                  TCL_OK);
}

int addItem(Tcl_Interp* interp, const ItemKind& kind, IDesign* design, const QString& path)
{
    // A path no file system can hold names nothing on disk.
    QString error;
    if (!Core::PathSafety::fitsLengthLimits(path, &error))
        return answer(interp,
                      QStringLiteral("Failed to add %1 to design \"%2\": %3")
                          .arg(kind.singular, design->designName(), error),
                      TCL_ERROR);
    initExec();
    Item* item = kind.add(design, path, &error);
    finalizeExec();
    // A path with characters no design file can hold is shown with them
    // written as \uXXXX: a NUL byte would cut the answer where it is printed.
    if (!item)
        return answer(interp,
                      QStringLiteral("Failed to add %1 \"%2\" to design \"%3\": %4")
                          .arg(kind.singular, TervalonCore::ItemNames::shown(path), design->designName(), error),
                      TCL_ERROR);
    return answer(interp,
                  QStringLiteral("Successfully added %1 \"%2\" to design \"%3\"")
                      .arg(kind.singular, path, design->designName()),
                  TCL_OK);
}

int removeItem(Tcl_Interp* interp, const ItemKind& kind, IDesign* design, const QString& path)
{
    Item* item = kind.lookUp(design, path);
    if (!item)
        return answer(interp, noSuchItem(kind, design, path), TCL_ERROR);
    initExec();
    const bool removed = kind.remove(design, item);
    finalizeExec();
    if (!removed)
        return answer(interp,
                      QStringLiteral("Failed to remove %1 \"%2\" from design \"%3\": ")
                              .arg(kind.singular, path, design->designName())
                          + keptInDesignReason(path),
                      TCL_ERROR);
    return answer(interp,
                  QStringLiteral("Successfully removed %1 \"%2\" from design \"%3\"")
                      .arg(kind.singular, path, design->designName()),
                  TCL_OK);
}

int deleteItem(Tcl_Interp* interp, const ItemKind& kind, IDesign* design, const QString& path)
{
    Item* item = kind.lookUp(design, path);
    if (!item)
        return answer(interp, noSuchItem(kind, design, path), TCL_ERROR);
    QString reason;
    if (!item->removeFromComputer(true, &reason))
        return answer(interp,
                      QStringLiteral("Failed to delete physical %1 \"%2\". It will not be removed from design "
                                     "\"%3\": ")
                              .arg(kind.singular, path, design->designName())
                          + reason,
                      TCL_ERROR);
    initExec();
    const bool removed = kind.remove(design, item);
    finalizeExec();
    if (!removed)
        return answer(interp,
                      QStringLiteral("Failed to delete %1 \"%2\" from design \"%3\": ")
                              .arg(kind.singular, path, design->designName())
                          + keptInDesignReason(path),
                      TCL_ERROR);
    return answer(interp,
                  QStringLiteral("Successfully deleted %1 \"%2\" and removed it from design \"%3\"")
                      .arg(kind.singular, path, design->designName()),
                  TCL_OK);
}

QList<QPointer<Item>> guardedItems(const ItemKind& kind, IDesign* design, const QString& node)
{
    QList<QPointer<Item>> items;
    for (Item* item : kind.items(design, node))
        items.append(item);
    return items;
}

// "No files found to remove from design ..." or "... under node ...".
QString noItemsFound(const ItemKind& kind, const char* action, const char* where, const QString& node,
                     const QString& name)
{
    if (node.isEmpty())
        return QStringLiteral("No %1 found to %2 %3 design \"%4\"")
            .arg(kind.plural, QLatin1String(action), QLatin1String(where), name);
    return QStringLiteral("No %1 found to %2 under node \"%3\" in design \"%4\"")
        .arg(kind.plural, QLatin1String(action), node, name);
}

// Many items leave one design at once (tens of thousands of files): the
// views hear of it once, at the end; the window of the operation paints and
// counts, and its Stop or the program's end stops the loop between two
// items, what was not reached staying where it is.
class ManyItems
{
public:
    ManyItems(const ItemKind& kind, const QList<QPointer<Item>>& items, const QString& doing, const QString& design)
        : m_operation(QStringLiteral("%1 %2 %3 of design \"%4\"")
                          .arg(doing)
                          .arg(items.size())
                          .arg(kind.plural, design),
                      Core::LongOperation::CanStop)
        , m_removal(items)
        , m_total(items.size())
    {
    }

    bool step(qsizetype done) { return m_operation.step(done, m_total); }

private:
    Core::LongOperation m_operation;
    Core::RemovalCycle m_removal;
    qsizetype m_total;
};

// What a stopped run of many answers: what stays, and why the items it
// reached and could not take stayed.
QString stoppedText(const ItemKind& kind, const char* doing, int unreached, int total, const QString& design,
                    const QStringList& reasons)
{
    QString text = QStringLiteral("The %1 was stopped%2; \"%3\" of \"%4\" %5 were not reached and stay in "
                                  "design \"%6\"")
                       .arg(QLatin1String(doing), Core::ProgramEnd::stopCause())
                       .arg(unreached)
                       .arg(total)
                       .arg(kind.plural, design);
    if (!reasons.isEmpty())
        text += QStringLiteral("; of the others: ") + reasonsText(reasons);
    return text;
}

int removeAllItems(Tcl_Interp* interp, const ItemKind& kind, IDesign* design, const QString& node)
{
    const QList<QPointer<Item>> items = guardedItems(kind, design, node);
    const QString name = design->designName();
    if (items.isEmpty())
        return answer(interp, noItemsFound(kind, "remove", "from", node, name), TCL_ERROR);
    int removed = 0;
    QStringList reasons;
    const int total = int(items.size());
    int unreached = 0;
    initExec();
    {
        ManyItems many(kind, items, QStringLiteral("Removing"), name);
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (!many.step(i)) {
                unreached = int(items.size() - i);
                break;
            }
            const QPointer<Item>& item = items.at(i);
            if (item && kind.remove(design, item))
                ++removed;
            else if (item)
                reasons.append(keptInDesignReason(item->actualFilePath()));
        }
    }
    finalizeExec();
    if (unreached > 0)
        return answer(interp, stoppedText(kind, "removal", unreached, total, name, reasons), TCL_ERROR);
    if (removed == total)
        return answer(interp,
                      QStringLiteral("Successfully removed \"%1\" %2(s) from design \"%3\"")
                          .arg(removed)
                          .arg(kind.singular, name),
                      TCL_OK);
    return answer(interp,
                  QStringLiteral("Failed to remove needed %1(s). Only \"%2\" of \"%3\" %4 were removed from "
                                 "design \"%5\": ")
                          .arg(kind.singular)
                          .arg(removed)
                          .arg(total)
                          .arg(kind.plural, name)
                      + reasonsText(reasons),
                  TCL_ERROR);
}

// Every item that could not be deleted, or stayed in the design after it was
// deleted, makes the answer an error, which ends with the reasons.
int deleteAllItems(Tcl_Interp* interp, const ItemKind& kind, IDesign* design, const QString& node)
{
    const QList<QPointer<Item>> items = guardedItems(kind, design, node);
    const QString name = design->designName();
    if (items.isEmpty())
        return answer(interp, noItemsFound(kind, "delete", "in", node, name), TCL_ERROR);
    int deleted = 0;
    int removed = 0;
    QStringList not_deleted;
    QStringList not_removed;
    const int total = int(items.size());
    int unreached = 0;
    initExec();
    {
        ManyItems many(kind, items, QStringLiteral("Deleting"), name);
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (!many.step(i)) {
                unreached = int(items.size() - i);
                break;
            }
            const QPointer<Item>& item = items.at(i);
            if (!item)
                continue;
            QString reason;
            if (!item->removeFromComputer(true, &reason)) {
                not_deleted.append(reason);
                continue;
            }
            ++deleted;
            if (kind.remove(design, item))
                ++removed;
            else
                not_removed.append(keptInDesignReason(item->actualFilePath()));
        }
    }
    finalizeExec();
    if (unreached > 0)
        return answer(interp, stoppedText(kind, "deletion", unreached, total, name, not_deleted + not_removed),
                      TCL_ERROR);
    // The files are gone from the disk, not only from the design: the answer
    // says so, as the single delete's does.
    if (removed == total)
        return answer(interp,
                      QStringLiteral("Successfully deleted \"%1\" %2 from disk and removed them from design \"%3\"")
                          .arg(removed)
                          .arg(kind.plural, name),
                      TCL_OK);
    if (removed == deleted)
        return answer(interp,
                      QStringLiteral("Failed to delete needed %1. Only \"%2\" of \"%3\" %1 were deleted. Only "
                                     "these %1 were removed from design \"%4\": ")
                              .arg(kind.plural)
                              .arg(deleted)
                              .arg(total)
                              .arg(name)
                          + reasonsText(not_deleted),
                      TCL_ERROR);
    return answer(interp,
                  QStringLiteral("Failed to remove needed %1. Only \"%2\" of \"%3\" %1 were deleted, of these "
                                 "only \"%4\" of \"%3\" were removed from design \"%5\": ")
                          .arg(kind.plural)
                          .arg(deleted)
                          .arg(total)
                          .arg(removed)
                          .arg(name)
                      + reasonsText(not_deleted + not_removed),
                  TCL_ERROR);
}

int listItems(Tcl_Interp* interp, const ItemKind& kind, IDesign* design, const QString& node)
{
    QStringList paths;
    for (Item* item : kind.items(design, node)) {
        if (item)
            paths.append(preparePath(item->actualFilePath()));
    }
    // No items is an empty list, never a sentence a script would take for paths.
    if (!paths.isEmpty() || node.isEmpty() || design->designFilesNode(node)) {
        setListResult(interp, paths);
        return TCL_OK;
    }
    return answer(interp,
                  QStringLiteral("Node \"%1\" does not exist in design \"%2\"").arg(node, design->designName()),
                  TCL_ERROR);
}

// The single selected item; null with the message as the result otherwise.
Item* selectedItem(Tcl_Interp* interp, const SelectedItemKind& kind, IDesign* design)
{
    const QList<Item*> selected = kind.selected(design);
    QString message;
    if (selected.isEmpty())
        message = QStringLiteral("No active %1 in design \"%2\"").arg(kind.singular, design->designName());
    else if (selected.size() > 1)
        message = QStringLiteral("Multiple %1 are active in design \"%2\"").arg(kind.plural, design->designName());
    else if (!selected.first())
        message = QStringLiteral("Failed to find active %1 in design \"%2\"").arg(kind.singular, design->designName());
    if (!message.isEmpty()) {
        appendResult(interp, message);
        return nullptr;
    }
    return selected.first();
}

int getItemAttribute(Tcl_Interp* interp, const SelectedItemKind& kind, Item* item, int argc, const char* argv[],
                     const QString& usage)
{
    const QString what = word(argc, argv, 2);
    if (what == QLatin1String("actual_path"))
        return answer(interp, preparePath(item->actualFilePath()), TCL_OK);
    if (what == QLatin1String("category"))
        return answer(interp, kind.category(item), TCL_OK);
    if (what == QLatin1String("revision"))
        return answer(interp, item->versionControlRevision(), TCL_OK);
    if (what == QLatin1String("vcs"))
        return answer(interp, item->versionControlSystemName(), TCL_OK);
    return answer(interp, usage, TCL_ERROR);
}

int setItemAttribute(Tcl_Interp* interp, const SelectedItemKind& kind, Item* item, int argc, const char* argv[],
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
                          QStringLiteral("The path of %1 \"%2\" was not changed: %3")
                              .arg(kind.singular, preparePath(item->actualFilePath()), too_long),
                          TCL_ERROR);
        // The design could never be saved again with such a path in it.
        const QString unholdable = TervalonCore::ItemNames::unholdableReason(value);
        if (!unholdable.isEmpty())
            return answer(interp,
                          QStringLiteral("The path of %1 \"%2\" was not changed: the new path %3 %4.")
                              .arg(kind.singular, preparePath(item->actualFilePath()),
                                   TervalonCore::ItemNames::shown(value), unholdable),
                          TCL_ERROR);
        const QString before = preparePath(item->actualFilePath());
        item->setFileForce(value, QString(), true);
        return answer(interp,
                      QStringLiteral("Requested actual %1 path change on %1 \"%2\". Changed to \"%3\"")
                          .arg(kind.singular, before, preparePath(item->actualFilePath())),
                      TCL_OK);
    }
    initExec();
    kind.setCategory(item, value);
    finalizeExec();
    return answer(interp,
                  QStringLiteral("Successfully changed category on %1 \"%2\"")
                      .arg(kind.singular, preparePath(item->actualFilePath())),
                  TCL_OK);
}

} // namespace

int selectedItemCommand(Tcl_Interp* interp, const SelectedItemKind& kind, int argc, const char* argv[])
{
    Tcl_ResetResult(interp);
    IDesign* design = activeDesign(interp);
    if (!design)
        return TCL_ERROR;
    Item* item = selectedItem(interp, kind, design);
    if (!item)
        return TCL_ERROR;
    const QString usage = usageText(QStringLiteral("Performs actions on %1 \"%2\" in design \"%3\".\nUsage: %4 args\n")
                                        .arg(kind.singular, kind.usageName(item), design->designName(),
                                             commandWord(argv, 0)),
                                    kind.subcommands);
    const QString sub = word(argc, argv, 1);
    if (sub == QLatin1String("get") && argc >= 3)
        return getItemAttribute(interp, kind, item, argc, argv, usage);
    if (sub == QLatin1String("set"))
        return setItemAttribute(interp, kind, item, argc, argv, usage);
    if (sub == QLatin1String("exists") && argc == 2) {
        const bool exists = item->exists();
        return answer(interp, exists ? QStringLiteral("true") : QStringLiteral("false"),
                      exists || !kind.missingIsError ? TCL_OK : TCL_ERROR);
    }
    if (kind.open && sub == QLatin1String("open") && argc == 2) {
        const bool opened = kind.open(item);
        return answer(interp, opened ? QStringLiteral("true") : QStringLiteral("false"), opened ? TCL_OK : TCL_ERROR);
    }
    if (sub == QLatin1String("property"))
        return propertyCommand(interp, {item, kind.singular, preparePath(item->actualFilePath())}, argc, argv,
                               usage);
    return answer(interp, usage, TCL_ERROR);
}

int itemsCommand(Tcl_Interp* interp, const ItemKind& kind, int argc, const char* argv[])
{
    Tcl_ResetResult(interp);
    IDesign* design = activeDesign(interp);
    if (!design)
        return TCL_ERROR;
    const QString usage = itemsUsage(kind, design, commandWord(argv, 0));
    const QString sub = word(argc, argv, 1);
    const QString third = word(argc, argv, 2);

    static const QStringList withPath = {QStringLiteral("set_active"), QStringLiteral("add"),
                                         QStringLiteral("remove"),     QStringLiteral("delete"),
                                         QStringLiteral("contains"),   QStringLiteral("category")};
    static const QStringList whole = {QStringLiteral("remove_all"), QStringLiteral("delete_all"),
                                      QStringLiteral("list")};
    if (withPath.contains(sub)) {
        if (argc < 3)
            return answer(interp, usage, TCL_ERROR);
        if (sub == QLatin1String("set_active"))
            return setActiveItem(interp, kind, design, third);
        if (sub == QLatin1String("add"))
            return addItem(interp, kind, design, third);
        if (sub == QLatin1String("remove"))
            return removeItem(interp, kind, design, third);
        if (sub == QLatin1String("delete"))
            return deleteItem(interp, kind, design, third);
        Item* item = kind.lookUp(design, third);
        if (sub == QLatin1String("contains"))
            return answer(interp, item ? QStringLiteral("true") : QStringLiteral("false"), item ? TCL_OK : TCL_ERROR);
        if (!item)
            return answer(interp, noSuchItem(kind, design, third), TCL_ERROR);
        return answer(interp, item->getCategory(-1).toString(QStringLiteral("::")), TCL_OK);
    }
    if (whole.contains(sub)) {
        // Only a kind listed by node takes a third word.
        if (argc > (kind.byNode ? 3 : 2))
            return answer(interp, usage, TCL_ERROR);
        const QString node = kind.byNode ? third : QString();
        if (sub == QLatin1String("remove_all"))
            return removeAllItems(interp, kind, design, node);
        if (sub == QLatin1String("delete_all"))
            return deleteAllItems(interp, kind, design, node);
        return listItems(interp, kind, design, node);
    }
    return answer(interp, usage, TCL_ERROR);
}

} // namespace TclScripting::ItemCommands
