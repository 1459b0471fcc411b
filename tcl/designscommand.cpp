/*
 * Runs the Tcl command "designs", which lists, creates, opens, activates and closes designs and
 * manages their default structures. CallDesigns picks a handler by the second word; the handlers
 * find designs by id through DesignManager and structures through DesignStructureManager. "close"
 * and "close_all" share closeOne, which saves through saveBeforeClose unless the working folder is
 * to go too. Creating a design is the longest path: the words are checked first, then the object
 * is built, set up and given its folder, and it joins the manager last, so that a failure on the
 * way can simply delete it.
 */
#include "commands.h"

#include <interfaces/idesign.h>
#include <manager/designmanager.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/ifactoryprovider.h>
#include <corvexacore/instancefactoryinfo.h>
#include <corvexacore/objectmanager.h>

#include <QDir>

#include <algorithm>

// "designs": the set of open designs as a whole. Closing never drops unsaved
// changes unless the script asks for the working folder to go as well.
namespace TclScripting {

// The subcommands of "designs" with what each does; also what "help designs" shows.
QMap<QString, QString> designsSubcommands()
{
    // Keys are whole call patterns, with an apostrophe before each word that may be left out. The
    // map sorts them, so the order of the inserts does not matter.
    QMap<QString, QString> usage;
    usage.insert(QStringLiteral("add file_name"), QStringLiteral("Add design from the specified file"));
    usage.insert(QStringLiteral("backups_path"), QStringLiteral("Return the default path used to backup designs"));
    usage.insert(QStringLiteral("close id 'delete_wf"),
                 QStringLiteral("Remove specified design and removes its working folder if needed. Be careful, "
                                "this cannot be undone"));
    usage.insert(QStringLiteral("close_all 'delete_wf"),
                 QStringLiteral("Remove all open designs and their working folders if needed. Be careful, this "
                                "cannot be undone"));
    usage.insert(QStringLiteral("designs_path"),
                 QStringLiteral("Return the default path used to store design working folders"));
    usage.insert(QStringLiteral("list"), QStringLiteral("Return with the ids of open designs"));
    usage.insert(QStringLiteral("new name 'type 'structure 'library 'vendor"),
                 QStringLiteral("Create a new design with the parameters given"));
    usage.insert(QStringLiteral("set_active id"), QStringLiteral("Set specified design as active"));
    usage.insert(QStringLiteral("structures 'type"),
                 QStringLiteral("Return a list of available structures for designs of \"type\". When type is "
                                "empty, all structures are returned"));
    usage.insert(QStringLiteral("structures get_default type"),
                 QStringLiteral("Gets the default structure for the specified design type"));
    usage.insert(QStringLiteral("structures set_default type structure_name"),
                 QStringLiteral("Sets the default structure for the specified design type"));
    usage.insert(QStringLiteral("types"), QStringLiteral("Return a list of available design types"));
    return usage;
}

// A read-only design is never saved; one whose file was never written holds
// nothing on disk yet.
static bool hasSavableChanges(TervalonCore::Interfaces::IDesign* design)
{
    // Tested first, so that a read-only design without a file on disk counts as having nothing to
    // save. Otherwise saveBeforeClose() would try a save that such a design is not meant to get.
    if (design->isReadOnly())
        return false;
    return design->isModified() || !design->designFileExists();
}

// Saves the design when it holds unsaved changes; false with the reason when
// it could not be saved (the design then stays open).
bool saveBeforeClose(TervalonCore::Interfaces::IDesign* design, QString* error)
{
    // Having nothing to save counts as success, so true means that the close may go ahead, not
    // that a file was written.
    if (!hasSavableChanges(design))
        return true;
    // The reason is collected locally, so *error is written on failure alone and a caller's text
    // survives a success.
    QString reason;
    if (design->saveDesign(&reason))
        return true;
    // The way out named here keeps every file: closing with delete_wf would
    // take the working folder, and the sources in it, along.
    const QString id = design->designId();
    *error = QStringLiteral("Design \"%1\" was not closed: its changes could not be saved (%2). To close it "
                            "without saving them and keep its files: designs set_active %3; design close discard")
                 .arg(id, reason.isEmpty() ? QStringLiteral("unknown reason") : reason, tclQuoted(id));
    // The message carries the id twice: plain for the reader, and passed through tclQuoted()
    // inside the command that the user is to type.
    return false;
}

namespace {

using TervalonCore::DesignManager;
using TervalonCore::DesignStructureManager;
using TervalonCore::Interfaces::IDesign;

// The parameter hides the function commandWord() within this body, so the callers read argv[0]
// themselves and pass the result in.
QString designsUsage(const QString& commandWord)
{
    const QMap<QString, QString> usage = designsSubcommands();
    return QStringLiteral("Usage: %1 args\n").arg(commandWord) + prepareUsageMessage(usage);
}

// Shared by "set_active" and "close", so that both describe an unknown id in the same words.
QString noSuchId(const QString& id)
{
    return QStringLiteral("ID \"%1\" does not match the ID of an open design").arg(id);
}

// Closes one open design: with discard the design is closed unsaved and its
// working folder removed from disk when it holds nothing but the design's own
// files; otherwise it is saved first. folder_kept receives why a folder that
// was to go is still there.
bool closeOne(IDesign* design, bool discard, QString* error, QString* folder_kept)
{
    // Copied up front, as the failure text is built after the close was tried.
    const QString id = design->designId();
    // With discard the left side already decides, so saveBeforeClose() is not called and nothing
    // is written. Without it, a failed save returns here and the design stays open.
    if (!discard && !saveBeforeClose(design, error))
        return false;
    // The same flag that skipped the save asks the manager to remove the working folder, so the
    // folder goes only together with a close that did not save.
    if (!DesignManager::instance()->closeOpenDesign(id, discard, folder_kept)) {
        *error = QStringLiteral("Failed to close design \"%1\"").arg(id);
        return false;
    }
    // True says that the design is closed, even when its folder stayed on disk. Callers have to
    // look at folder_kept as well before they report that the folder is gone.
    return true;
}

int setActiveCommand(Tcl_Interp* interp, int argc, const char* argv[])
{
    // A missing id becomes an empty one, which the lookup below then treats like any other id that
    // is not open.
    const QString id = argc > 2 ? commandWord(argv, 2) : QString();
    DesignManager* manager = DesignManager::instance();
    // Checking the id first lets the script tell a wrong id from a change that the manager
    // refused, which has its own message further down.
    if (!manager->openDesignIds().contains(id))
        return answer(interp, noSuchId(id), TCL_ERROR);
    initExec();
    const bool set = manager->setActiveDesign(id);
    finalizeExec();
    if (!set)
        return answer(interp, QStringLiteral("Failed to change active design to \"%1\"").arg(id), TCL_ERROR);
    return answer(interp, QStringLiteral("Successfully changed active design to \"%1\"").arg(id), TCL_OK);
}

QString defaultVendor()
{
    return DesignManager::instance()->defaultVendor();
}

// The working folder is made inside the repository folder: a name that would
// place it elsewhere (separators, "." or "..") is refused.
bool nameStaysInside(const QString& name)
{
    // "a/b" and "..\x" are refused for their separators, while "a..b" passes, because the dots
    // matter only when they are the whole name. The backslash is refused on every platform, so a
    // name is judged the same everywhere.
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && name != QLatin1String(".")
           && name != QLatin1String("..");
}

// Creates a design from up to five words, with defaults for those left out. Until addDesign()
// succeeds the new object belongs to this function, so each failure after its creation has to
// delete it.
int newDesign(Tcl_Interp* interp, int argc, const char* argv[])
{
    if (argc == 2)
        return answer(interp,
                      QStringLiteral("Not enough parameters to create new design. Specify at least a name, type "
                                     "and structure"),
                      TCL_ERROR);
    const QString name = commandWord(argv, 2);
    // With "designs new adder" the type is "Custom Design", the library "global", the vendor the
    // manager's default and the structure the type's default.
    const QString type = argc > 3 ? commandWord(argv, 3) : QStringLiteral("Custom Design");
    QString structure = argc > 4 ? commandWord(argv, 4) : QString();
    const QString library = argc > 5 ? commandWord(argv, 5) : QStringLiteral("global");
    const QString vendor = argc > 6 ? commandWord(argv, 6) : defaultVendor();
    DesignManager* manager = DesignManager::instance();
    DesignStructureManager* structures = DesignStructureManager::instance();
    // An empty word counts as no structure, so a script can skip it and still name a library:
    // designs new adder "Custom Design" {} mylib. The lookup needs the type, which is why it
    // follows it.
    if (structure.isEmpty())
        structure = structures->defaultStructureNameForDesignType(type);
    QString error;
    // This and the next three checks run before initExec() and before any object exists, so they
    // can answer directly without cleaning up.
    if (!manager->validateDesignName(name, &error))
        return answer(interp, error, TCL_ERROR);
    // The name becomes the last part of the folder path built below, where cleanPath() would
    // resolve ".." and put the folder outside the repository.
    if (!nameStaysInside(name))
        return answer(interp,
                      QStringLiteral("Design name \"%1\" cannot be used as a working folder name: it must not "
                                     "contain path separators or be \".\" or \"..\"")
                          .arg(name),
                      TCL_ERROR);
    if (!manager->designTypeNames().contains(type))
        return answer(interp, QStringLiteral("Design type \"%1\" does not exist").arg(type), TCL_ERROR);
    // Also catches a type that has no default structure: the name is then still empty and does not
    // match a known structure.
    if (!structures->designStructureNames().contains(structure))
        return answer(interp, QStringLiteral("File design structure \"%1\" does not exist").arg(structure),
                      TCL_ERROR);

    initExec();
    // Closes the pair opened above before it answers. Failures from here to the end must go
    // through it, since a plain return would leave the pair open. It does not delete the object;
    // the callers do that first.
    const auto fail = [interp](const QString& text) {
        finalizeExec();
        return answer(interp, text, TCL_ERROR);
    };
    const QString factoryName = QStringLiteral("Design Factory");
    Core::Interfaces::IFactoryProvider* provider =
        Core::CorvexaCoreApplication::objectManager()->factoryReference(factoryName);
    // No object exists yet at this point, nor when createInstance() returns null, so these two
    // failures have nothing to delete.
    if (!provider)
        return fail(QStringLiteral("Cannot find factory to construct design of type \"%1\"").arg(type));
    QObject* object = provider->createInstance(Core::InstanceFactoryInfo(factoryName, type));
    if (!object)
        return fail(QStringLiteral("Something went wrong (2) while constructing design of type \"%1\"").arg(type));
    object->setObjectName(name);
    // The factory returns a plain QObject, and the cast gives null when it does not implement
    // IDesign. The object is then deleted through its QObject pointer, the one pointer there is.
    IDesign* design = qobject_cast<IDesign*>(object);
    if (!design) {
        delete object;
        return fail(QStringLiteral("Something went wrong (1) while constructing design of type \"%1\"").arg(type));
    }
    // Name, vendor, library and structure are set before the folder is assigned and the design is
    // added, so the manager receives a design that is already complete.
    design->setDesignName(name);
    design->setDesignVendor(vendor);
    design->setDesignLibrary(library);
    design->setDesignStructureID(structures->designStructureID(structure));
    // cleanPath() turns separators into "/" and drops doubled ones: a repository path
    // "/work/repo/" and the name "adder" give "/work/repo/adder".
    const QString folder = QDir::cleanPath(
        structures->activeDesignRepositoryPathForStructure(structures->designStructureID(structure), true)
        + QDir::separator() + name);
    // The folder is assigned while the manager does not know the design yet, so deleting the
    // object is enough to undo a failure here. The flag asks for a folder that already has content
    // to be refused.
    if (!design->setWorkingFolderPath(folder, true, IDesign::RefuseNonEmptyFolder, false, true, nullptr)) {
        delete object;
        return fail(QStringLiteral("Cannot assign a physical working folder path for the new design at path "
                                   "\"%1\"")
                        .arg(folder));
    }
    // The last step that can fail. Once it succeeds the design is left to the manager and must not
    // be deleted here.
    if (!manager->addDesign(design, true, nullptr)) {
        delete object;
        return fail(QStringLiteral("Failed to attach new design \"%1\" to the design manager").arg(name));
    }
    finalizeExec();
    return answer(interp, QStringLiteral("Successfully created new design \"%1\"").arg(name), TCL_OK);
}

// Tells its forms apart by word count together with the third word, so the order of the tests
// matters: the two named forms come before the general one that takes the third word as a design
// type.
int structuresCommand(Tcl_Interp* interp, int argc, const char* argv[])
{
    DesignStructureManager* structures = DesignStructureManager::instance();
    const QString third = argc > 2 ? commandWord(argv, 2) : QString();
    if (third == QLatin1String("get_default") && argc == 4) {
        const QString type = commandWord(argv, 3);
        const QString name = structures->defaultStructureNameForDesignType(type);
        // A type without a default is not an error: the script gets a sentence in place of a name,
        // with TCL_OK.
        return answer(interp,
                      name.isEmpty()
                          ? QStringLiteral("Default structure does not exist for design type \"%1\"").arg(type)
                          : name,
                      TCL_OK);
    }
    if (third == QLatin1String("set_default") && argc == 5) {
        const QString type = commandWord(argv, 3);
        initExec();
        // Setting a default is the one form here that changes something, and the one that runs
        // inside the pair; the queries do without it.
        const bool set = structures->setDefaultStructureNameForDesignType(type, commandWord(argv, 4));
        finalizeExec();
        if (set)
            return answer(interp, QStringLiteral("Successfully set default structure for design type \"%1\"").arg(type),
                          TCL_OK);
        return answer(interp, QStringLiteral("Failed to set default structure for design type \"%1\"").arg(type),
                      TCL_ERROR);
    }
    if (argc == 2)
        return answer(interp, stringListToTclList(structures->designStructureNames()), TCL_OK);
    // The third word is used as a type whatever it says, so "designs structures get_default"
    // without a type asks for the structures of a type called "get_default".
    if (argc == 3)
        return answer(interp, stringListToTclList(structures->designStructureNamesForDesign(third)), TCL_OK);
    return answer(interp, designsUsage(commandWord(argv, 0)), TCL_ERROR);
}

// Closes one design by id. The fourth word decides whether it is saved first or closed unsaved
// with its folder removed.
int closeByIdCommand(Tcl_Interp* interp, int argc, const char* argv[])
{
    if (argc != 3 && argc != 4)
        return answer(interp, designsUsage(commandWord(argv, 0)), TCL_ERROR);
    const QString id = commandWord(argv, 2);
    IDesign* design = DesignManager::instance()->design(id);
    if (!design)
        return answer(interp, noSuchId(id), TCL_ERROR);
    // Only the exact word "true" gives up the changes and the folder. "TRUE", "1" or a typing
    // error leads to the path that saves and keeps the files.
    const bool discard = argc == 4 && commandWord(argv, 3) == QLatin1String("true");
    initExec();
    QString error;
    QString folderKept;
    const bool closed = closeOne(design, discard, &error, &folderKept);
    finalizeExec();
    if (!closed)
        return answer(interp, error, TCL_ERROR);
    // The design is closed by now, but its folder is still on disk. The script gets an error
    // because the removal it asked for did not happen; a second try would find the id no longer
    // open.
    if (!folderKept.isEmpty())
        return answer(interp, QStringLiteral("Closed design \"%1\" without saving it. %2").arg(id, folderKept),
                      TCL_ERROR);
    if (discard)
        return answer(interp, QStringLiteral("Successfully removed design \"%1\" and its working folder").arg(id),
                      TCL_OK);
    return answer(interp, QStringLiteral("Successfully closed design \"%1\"").arg(id), TCL_OK);
}

// Nested working folders: the inner design goes first, so that the outer
// folder no longer holds its files when its own turn comes.
QStringList closingOrder(const QStringList& ids)
{
    // The order comes from the folder depth, counted in slashes: "/work/a/sub/b" has four and
    // "/work/a" two, so the inner design is closed first. A folder inside another is necessarily
    // deeper, so no paths need to be compared with each other.
    DesignManager* manager = DesignManager::instance();
    QStringList ordered = ids;
    // The stable sort keeps the manager's order among designs of equal depth. The comparison has
    // to stay a strict "greater than", as std::stable_sort requires.
    std::stable_sort(ordered.begin(), ordered.end(), [manager](const QString& a, const QString& b) {
        IDesign* first = manager->design(a);
        IDesign* second = manager->design(b);
        // cleanPath() removes doubled and trailing slashes, which would otherwise count as depth.
        // An id that no longer finds a design counts as depth 0 and so sorts towards the end.
        const int depthA = first ? int(QDir::cleanPath(first->workingFolderPath()).count(QLatin1Char('/'))) : 0;
        const int depthB = second ? int(QDir::cleanPath(second->workingFolderPath()).count(QLatin1Char('/'))) : 0;
        return depthA > depthB;
    });
    return ordered;
}

// Closes the open designs one after another and carries on past failures, so one design that
// cannot be saved does not keep the others open.
int closeAllCommand(Tcl_Interp* interp, int argc, const char* argv[])
{
    if (argc != 2 && argc != 3)
        return answer(interp, designsUsage(commandWord(argv, 0)), TCL_ERROR);
    const bool discard = argc == 3 && commandWord(argv, 2) == QLatin1String("true");
    DesignManager* manager = DesignManager::instance();
    QStringList errors;
    initExec();
    // The ids are held in a list of their own, so the loop is not disturbed when the manager's set
    // shrinks with each close. The special order is needed only when folders are removed.
    const QStringList ids = discard ? closingOrder(manager->openDesignIds()) : manager->openDesignIds();
    for (const QString& id : ids) {
        // Declared inside the loop so that each design starts with empty texts; a reason left from
        // the design before would otherwise be reported again.
        QString error;
        QString folderKept;
        // Looked up afresh on each turn, as an earlier close may have changed the set. An id that
        // is no longer open is passed over without an error.
        IDesign* design = manager->design(id);
        if (design && !closeOne(design, discard, &error, &folderKept))
            errors.append(error);
        else if (!folderKept.isEmpty())
            errors.append(QStringLiteral("Closed design \"%1\" without saving it. %2").arg(id, folderKept));
    }
    finalizeExec();
    // One entry is enough for TCL_ERROR, even though the other designs are closed by then. Each
    // entry starts on a new line.
    if (!errors.isEmpty())
        return answer(interp, errors.join(QLatin1Char('\n')), TCL_ERROR);
    if (discard)
        return answer(interp, QStringLiteral("Successfully closed all open designs and removed their working folders"),
                      TCL_OK);
    return answer(interp, QStringLiteral("Successfully closed all open designs"), TCL_OK);
}

// Opens a design from a file. Without a file name an empty path is handed on, and the outcome is
// reported like that of any other file.
int addCommand(Tcl_Interp* interp, int argc, const char* argv[])
{
    const QString file = argc > 2 ? commandWord(argv, 2) : QString();
    initExec();
    IDesign* design = DesignManager::instance()->addDesignFromFile(file, QString(),
        TervalonCore::AllDesignItems,
        TervalonCore::Interfaces::IDesignParser::DefaultOpenOptions
            | TervalonCore::Interfaces::IDesignParser::SilentParsing,
        nullptr, true);
    finalizeExec();
    // The notes and the error text belong to the manager's latest parse, so they are read right
    // after it, before another one can take their place.
    if (design)
        return answer(interp,
                      withNotes(QStringLiteral("Successfully parsed design from \"%1\"").arg(file),
                                DesignManager::instance()->lastParseNotes()),
                      TCL_OK);
    return answer(interp,
                  QStringLiteral("Failed to parse design from \"%1\": %2")
                      .arg(file, DesignManager::instance()->lastParseError()),
                  TCL_ERROR);
}

} // namespace

// Entry point of the command. Subcommands are matched exactly, and those answered directly here
// just ask the manager and need no initExec()/finalizeExec() pair.
int CallDesigns(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
    Tcl_ResetResult(interp);
    // A bare "designs" is an error, whereas a bare "design" shows its usage with TCL_OK. The test
    // also guards the reading of argv[1] below.
    if (argc < 2)
        return answer(interp, designsUsage(commandWord(argv, 0)), TCL_ERROR);
    const QString sub = commandWord(argv, 1);
    DesignManager* manager = DesignManager::instance();
    if (sub == QLatin1String("set_active"))
        return setActiveCommand(interp, argc, argv);
    if (sub == QLatin1String("designs_path"))
        return answer(interp, manager->standardPath(DesignManager::StandardPathDesigns), TCL_OK);
    if (sub == QLatin1String("backups_path"))
        return answer(interp, manager->standardPath(DesignManager::StandardPathBackups), TCL_OK);
    if (sub == QLatin1String("new"))
        return newDesign(interp, argc, argv);
    // The ids are returned as a Tcl list, so a script can go through them with foreach even when
    // one contains spaces.
    if (sub == QLatin1String("list"))
        return answer(interp, stringListToTclList(manager->openDesignIds()), TCL_OK);
    if (sub == QLatin1String("types"))
        return answer(interp, stringListToTclList(manager->designTypeNames()), TCL_OK);
    if (sub == QLatin1String("structures"))
        return structuresCommand(interp, argc, argv);
    if (sub == QLatin1String("close"))
        return closeByIdCommand(interp, argc, argv);
    if (sub == QLatin1String("close_all"))
        return closeAllCommand(interp, argc, argv);
    if (sub == QLatin1String("add"))
        return addCommand(interp, argc, argv);
    return answer(interp, designsUsage(commandWord(argv, 0)), TCL_ERROR);
}

} // namespace TclScripting
