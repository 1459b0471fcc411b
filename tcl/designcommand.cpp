/*
 * Runs the Tcl command "design" against the first entry in the design manager's list of active
 * designs. CallDesign finds that design, builds the usage text and passes the words to one handler
 * per subcommand, which replies through answer() with a text and TCL_OK or TCL_ERROR. Changes to
 * the design run between initExec() and finalizeExec(), except for the author text and the busy
 * flag, and a handler that opened the pair closes it before it answers, on failure too. After a
 * text or the read-only flag is set, the design is read back, and that reading decides whether the
 * script hears of success.
 */
#include "commands.h"

#include <designs/designconstructor.h>
#include <interfaces/idesign.h>
#include <manager/designmanager.h>
#include <operations/cleaner.h>

#include <corvexacore/objectmanager.h>
#include <corvexacore/xmltext.h>


// "design": reads and changes the active design. Names and paths arrive as
// the script wrote them (UTF-8) and are handed on whole. Closing never drops
// unsaved changes unless the script says so, and a change the design did not
// take is reported as a failure.
namespace TclScripting {

// The subcommands of "design" with what each does; also what "help design" shows.
QMap<QString, QString> designSubcommands()
{
    // A QMap keeps its entries sorted by key, so the order of the calls below has no effect on the
    // listing, and adding a key a second time would replace its first description.
    QMap<QString, QString> usage;
    // Both texts are taken as Latin-1, so they have to stay plain ASCII: an accented letter in a
    // UTF-8 source file would show up as two wrong characters.
    const auto add = [&usage](const char* key, const char* description) {
        usage.insert(QLatin1String(key), QLatin1String(description));
    };
    add("clean all_versions", "Cleans all generated items in a design for the current, or all versions.");
    add("close", "Closes the active design, saving any unsaved changes.");
    add("close discard", "Closes the active design without saving its changes.");
    add("get author", "Get the author of the active design");
    add("get description", "Get the description of the active design");
    add("get id", "Get the ID (thus VLNV identifier) of the active design");
    add("get library", "Get the library of the active design");
    add("get read_only", "Get if the active design is read only");
    add("get vendor", "Get the vendor of the active design");
    add("get version", "Get the version of the active design");
    add("get wfp", "Get the working folder path of the active design");
    add("proc_cycle end", "Ends a processing cycle on the active design");
    add("proc_cycle start", "Starts a processing cycle on the active design");
    // The leading apostrophe marks a word that may be left out: "design save" alone writes the
    // design's own file.
    add("save 'file_name",
        "Saves the active design to the file specified. If no name is specified, saved to its current "
        "component file");
    add("save file_name replace",
        "Saves the active design to the file specified, also when that file holds another "
        "design that no running program holds open");
    add("set author new_value", "Set the author of the active design");
    add("set description new_value", "Set the description of the active design");
    add("set library new_value", "Sets the library of the active design");
    add("set name new_value", "Rename the active design");
    add("set read_only new_value", "Change if the active design is read only");
    add("set vendor new_value", "Sets the vendor of the active design");
    return usage;
}

namespace {

using TervalonCore::DesignManager;
using TervalonCore::Interfaces::IDesign;

// Both values go into one arg() call, which fills the places in a single pass. A design whose name
// contains "%2" is therefore shown as it is, where two chained calls would put the command word
// into the name.
QString designUsage(IDesign* design, const QString& command_word)
{
    const QMap<QString, QString> usage = designSubcommands();
    return QStringLiteral("Performs actions on design \"%1\".\nUsage: %2 args\n")
               .arg(design->designName(), command_word)
        + prepareUsageMessage(usage);
}

// Tcl reads both words as booleans, so a script can use the answer of "get read_only" directly as
// a condition.
QString truthText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The value of a get key; false when the key is not one of them.
bool readValue(IDesign* design, const QString& key, QString* value)
{
    // Keys are compared exactly, case included, and an unknown key leaves *value untouched.
    // setText() reads its result back through this chain, so a text key added there needs its
    // branch here as well, or the change would be reported as failed.
    if (key == QLatin1String("name"))
        *value = design->designName();
    else if (key == QLatin1String("description"))
        *value = design->designDescription();
    else if (key == QLatin1String("id"))
        *value = design->designId(QStringLiteral("."));
    else if (key == QLatin1String("vendor"))
        *value = design->designVendor();
    else if (key == QLatin1String("library"))
        *value = design->designLibrary();
    else if (key == QLatin1String("author"))
        *value = design->designAuthor();
    else if (key == QLatin1String("version"))
        *value = design->versionString(QStringLiteral("."));
    else if (key == QLatin1String("wfp"))
        *value = design->workingFolderPath();
    else if (key == QLatin1String("busy"))
        *value = truthText(design->isBusy());
    else if (key == QLatin1String("read_only"))
        *value = truthText(design->isReadOnly());
    else
        return false;
    return true;
}

// Decides by word count first: "design get wfp" has three words and is answered with the value, a
// fourth word brings the usage text with TCL_OK, and a key that readValue() does not know brings
// the same text with TCL_ERROR.
int getCommand(Tcl_Interp* interp, IDesign* design, int argc, const char* argv[], const QString& usage)
{
    if (argc >= 4)
        return answer(interp, usage, TCL_OK);
    QString value;
    if (!readValue(design, word(argc, argv, 2), &value))
        return answer(interp, usage, TCL_ERROR);
    return answer(interp, value, TCL_OK);
}

// A design whose file was never written holds nothing on disk yet.
bool hasUnsavedChanges(IDesign* design)
{
    return design->isModified() || !design->designFileExists();
}

// Saves first unless told to discard, then closes by id. A failed save returns before the close,
// so the design stays open with its changes, and the message names the command that gives them up.
int closeCommand(Tcl_Interp* interp, IDesign* design, int argc, const char* argv[])
{
    // The word has to match exactly. Anything else in its place, such as "Discard", takes the path
    // that saves first.
    const bool discard = word(argc, argv, 2) == QLatin1String("discard");
    // The id is copied before the close because the messages after it still need it, and from the
    // close on the design pointer is not used again.
    const QString id = design->designId(QStringLiteral("."));
    initExec();
    if (!discard && hasUnsavedChanges(design)) {
        QString reason;
        if (!design->saveDesign(&reason)) {
            finalizeExec();
            return answer(interp,
                          QStringLiteral("Design \"%1\" was not closed: its changes could not be saved "
                                         "(%2). Use \"%3 close discard\" to close it without saving.")
                              .arg(id, reason.isEmpty() ? QStringLiteral("no reason given") : reason,
                                   commandWord(argv, 0)),
                          TCL_ERROR);
        }
    }
    // False is passed for discard as well: here that word merely skips the save. "designs close"
    // passes true in this place when the working folder is to be removed.
    const bool closed = DesignManager::instance()->closeOpenDesign(id, false);
    finalizeExec();
    if (!closed)
        return answer(interp, QStringLiteral("Failed to close design \"%1\"").arg(id), TCL_ERROR);
    return answer(interp, QStringLiteral("Successfully closed design \"%1\"").arg(id), TCL_OK);
}

// Sets one of the texts that have a getter to read the result back.
bool setText(IDesign* design, const QString& key, const QString& value)
{
    // The author is the one text set without the initExec()/finalizeExec() pair. The flag is kept
    // in a variable so that the opening and the closing call cannot get out of step.
    const bool bracket = key != QLatin1String("author");
    if (bracket)
        initExec();
    if (key == QLatin1String("name")) {
        design->setDesignName(value);
    } else if (key == QLatin1String("description")) {
        design->setDesignDescription(value);
    } else if (key == QLatin1String("vendor")) {
        design->setDesignVendor(value);
    } else if (key == QLatin1String("library")) {
        design->setDesignLibrary(value);
    } else {
        // This last branch takes whatever key is left, so the caller must pass one of the five
        // text keys. setCommand() ensures it by checking its key list and handling the two flags
        // itself.
        design->setDesignAuthor(value);
    }
    if (bracket)
        finalizeExec();
    // The setters' effect is judged by reading the value back and comparing it exactly. If a
    // design stored "abc" when given " abc", this returns false and the script is told that the
    // change failed.
    QString now;
    readValue(design, key, &now);
    return now == value;
}

// Checks run from the outside in: word count, key, then value. Each of them answers before the
// design is touched, so a refused call leaves it as it was.
int setCommand(Tcl_Interp* interp, IDesign* design, int argc, const char* argv[], const QString& usage)
{
    const QString key = word(argc, argv, 2);
    // commandWord() is given no word count, so the count has to be settled before argv[3] is read.
    // This test also comes before the key check: an unknown key without a value is told about the
    // missing value.
    if (argc < 4)
        return answer(interp, QStringLiteral("You did not provide a new value for \"%1\"").arg(key),
                      TCL_ERROR);
    // One word is the whole value. "design set description two words" has five words and sets
    // "two", so a text with spaces has to be quoted in the script.
    const QString value = commandWord(argv, 3);
    // These are the five texts that setText() handles plus the two flags handled below. A key
    // added here without a branch of its own would end up in setText()'s last branch and change
    // the author.
    static const QStringList keys = {QStringLiteral("name"),    QStringLiteral("description"),
                                     QStringLiteral("vendor"),  QStringLiteral("read_only"),
                                     QStringLiteral("library"), QStringLiteral("author"),
                                     QStringLiteral("busy")};
    if (!keys.contains(key))
        return answer(interp, usage, TCL_ERROR);

    // This stays true for "busy", whose state is not read back: after true, true, false one
    // request is still open, so the state alone would not show whether the last request was taken.
    bool taken = true;
    if (key == QLatin1String("read_only") || key == QLatin1String("busy")) {
        bool ok = false;
        const bool flag = readTruthValue(value, &ok);
        if (!ok) {
            const QString what = key == QLatin1String("busy") ? QStringLiteral("busy")
                                                              : QStringLiteral("read only");
            return answer(interp,
                          QStringLiteral("New %1 state's value is specified using \"true\" or \"false\" "
                                         "(Case Insensitive)")
                              .arg(what),
                          TCL_ERROR);
        }
        if (key == QLatin1String("read_only")) {
            initExec();
            design->setForcedReadOnly(flag);
            finalizeExec();
            // The forced flag is compared because it is the one set here. "get read_only" asks
            // isReadOnly() instead, which is a separate query.
            taken = design->isForcedReadOnly() == flag;
        } else {
            // Busy requests nest: every true is matched by a false.
            design->setBusy(flag, QString(), true);
        }
    } else {
        // Refused before the design changes: its file could not hold the text.
        const QString unwritable = Core::XmlText::forbiddenCharacterMessage(value);
        // An empty message means that the text can be stored. The check covers all five text keys,
        // the name included.
        if (!unwritable.isEmpty())
            return answer(interp, QStringLiteral("\"%1\" was not changed: %2").arg(key, unwritable), TCL_ERROR);
        if (key == QLatin1String("name")) {
            // A name has rules of its own beyond its characters. The manager's reason goes to the
            // script unchanged, and setText() has not run yet.
            QString error;
            if (!DesignManager::instance()->validateDesignName(value, &error))
                return answer(interp, error, TCL_ERROR);
        }
        taken = setText(design, key, value);
    }
    if (!taken)
        return answer(interp, QStringLiteral("Failed to change \"%1\" on active design").arg(key),
                      TCL_ERROR);
    return answer(interp, QStringLiteral("Successfully changed \"%1\" on active design").arg(key),
                  TCL_OK);
}

int procCycleCommand(Tcl_Interp* interp, IDesign* design, int argc, const char* argv[],
                     const QString& usage)
{
    // Without a third word there is nothing to read from argv[2], so the usage text is given, and
    // as a plain question rather than an error.
    if (argc == 2)
        return answer(interp, usage, TCL_OK);
    const QString cycle = commandWord(argv, 2);
    // The cycle word is compared without regard to case, so "START" works too, unlike the
    // subcommand names, which CallDesign compares exactly.
    if (cycle.compare(QLatin1String("start"), Qt::CaseInsensitive) == 0) {
        initExec();
        design->startProcessingCycle();
        finalizeExec();
        return answer(interp, QStringLiteral("Started processing cycle on design on active design"),
                      TCL_OK);
    }
    if (cycle.compare(QLatin1String("end"), Qt::CaseInsensitive) == 0) {
        initExec();
        design->endProcessingCycle(true);
        finalizeExec();
        return answer(interp, QStringLiteral("Ended processing cycle on design on active design"),
                      TCL_OK);
    }
    return answer(interp,
                  QStringLiteral("Start/stop processing cycles using \"start\" or \"end\" (Case "
                                 "Insensitive)"),
                  TCL_ERROR);
}

// Either saves the design to its own file or writes a copy to a named one, and in both cases adds
// the manager's notes to the text of a success.
int saveCommand(Tcl_Interp* interp, IDesign* design, int argc, const char* argv[])
{
    // Any other word count saves to the design's own file, as scripts
    // written for the shell have always relied on.
    const bool replace = argc == 4 && commandWord(argv, 3) == QLatin1String("replace");
    // Three words name the copy's file, and so do four when the last is "replace". With "design
    // save" or "design save a.xml other" the name stays empty.
    const QString file_name = argc == 3 || replace ? commandWord(argv, 2) : QString();
    // An explicitly empty name, as in "design save {}", lands here as well and saves to the
    // design's own file.
    if (file_name.isEmpty()) {
        initExec();
        QString error;
        const bool saved = design->saveDesign(&error);
        finalizeExec();
        // What the save did beyond writing the design (a copy it kept) is said with it.
        if (saved)
            return answer(interp,
                          withNotes(QStringLiteral("Successfully saved design to file \"%1\"")
                                        .arg(design->designFilePath()),
                                    DesignManager::instance()->lastParseNotes()),
                          TCL_OK);
        return answer(interp,
                      QStringLiteral("Failed to save design to file \"%1\". Error: %2")
                          .arg(design->designFilePath(), error),
                      TCL_ERROR);
    }
    // A copy: the design's own file stays its own.
    QString reason;
    // The pair spans the look at the target file and the write, and is closed before either answer
    // is built.
    initExec();
    DesignManager* manager = DesignManager::instance();
    // Asked before the write, while the file still has its earlier content. With "replace" the
    // question is skipped, so a failure then cannot suggest the word the script has already used.
    const bool held_other = !replace && DesignManager::fileHoldsOtherDesign(design, file_name);
    const bool written = manager->writeDesignCopy(design, file_name, &reason, replace);
    finalizeExec();
    if (written)
        return answer(interp,
                      withNotes(QStringLiteral("Successfully parsed design to file \"%1\"").arg(file_name),
                                manager->lastParseNotes()),
                      TCL_OK);
    // "replace" is offered only where it would write: never over another
    // open design's file, nor over one that a running program holds.
    if (held_other && manager->mayWriteDesignFile(design, file_name, nullptr))
        reason += QStringLiteral(" Use \"%1 save %2 replace\" to write over it.")
                      .arg(commandWord(argv, 0), tclQuoted(file_name));
    // The reason may now end with the hint about "replace". Name and reason are filled in by one
    // call, so a percent sign in a file name does not disturb the text.
    return answer(interp, QStringLiteral("Failed to parse design to file \"%1\": %2").arg(file_name, reason),
                  TCL_ERROR);
}

// Cleans the items of the current version, or with a true third word those of earlier versions
// too. "design clean" and "design clean false" therefore do the same.
int cleanCommand(Tcl_Interp* interp, IDesign* design, int argc, const char* argv[])
{
    bool all_versions = false;
    if (argc == 3) {
        bool ok = false;
        all_versions = readTruthValue(commandWord(argv, 2), &ok);
        // Answered before initExec(), so there is no pair to close on this path.
        if (!ok)
            return answer(interp,
                          QStringLiteral("Specifying if generated files from all versions must be cleaned "
                                         "is specified using \"true\" or \"false\" (Case Insensitive)"),
                          TCL_ERROR);
    }
    initExec();
    TervalonCore::Cleaner cleaner;
    TervalonCore::DesignCleanParameters parameters;
    parameters.itemGrouping.setGeneratedItemsOnly(true);
    parameters.itemGrouping.setMatchesCurrentVersion(true);
    parameters.itemGrouping.setMatchesPreviousVersions(all_versions);
    parameters.silent = true;
    QString summary;
    // Items that stayed on disk keep their place in the design: the script
    // hears of it through the error code as well as the summary.
    const bool cleaned = cleaner.cleanDesign(design, parameters, &summary);
    finalizeExec();
    return answer(interp, summary, cleaned ? TCL_OK : TCL_ERROR);
}

// Takes no further words from the script: the path handed on is empty. The outcome comes back as a
// plain true or false, which is why the failure text gives no reason.
int assignWorkingFolderCommand(Tcl_Interp* interp, IDesign* design)
{
    initExec();
    const bool assigned
        = TervalonCore::DesignConstructor::assignPhysicalWorkingFolderToDesign(design, QString(),
            TervalonCore::Interfaces::IDesignParser::CreateWorkingFolder
                | TervalonCore::Interfaces::IDesignParser::UseDirectoryAsItIs,
            nullptr, false);
    finalizeExec();
    if (assigned)
        return answer(interp,
                      QStringLiteral("Successfully assigned physical working folder to active design."),
                      TCL_OK);
    return answer(interp, QStringLiteral("Failed to assign physical working folder to active design."),
                  TCL_ERROR);
}

} // namespace

// Entry point of the command. It makes sure there is a design before any handler runs, so the
// handlers use the pointer without checking it.
int CallDesign(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
    Tcl_ResetResult(interp);
    DesignManager* manager = DesignManager::instance();
    // The list has to be tested before first(), which must not be called on an empty QList. The
    // entry itself may still be null and is tested separately.
    if (manager->activeDesigns().isEmpty())
        return answer(interp, QStringLiteral("No active design"), TCL_ERROR);
    IDesign* design = manager->activeDesigns().first();
    if (!design)
        return answer(interp, QStringLiteral("Failed to find active design"), TCL_ERROR);

    // Built on each call, since several handlers fall back on it. It shows the command under the
    // word the script called it by.
    const QString usage = designUsage(design, commandWord(argv, 0));
    // Besides showing the usage, this keeps argv[1] from being read when there is no second word.
    if (argc == 1)
        return answer(interp, usage, TCL_OK);
    const QString sub = commandWord(argv, 1);
    if (sub == QLatin1String("get"))
        return getCommand(interp, design, argc, argv, usage);
    if (sub == QLatin1String("close"))
        return closeCommand(interp, design, argc, argv);
    if (sub == QLatin1String("set"))
        return setCommand(interp, design, argc, argv, usage);
    if (sub == QLatin1String("proc_cycle"))
        return procCycleCommand(interp, design, argc, argv, usage);
    if (sub == QLatin1String("save"))
        return saveCommand(interp, design, argc, argv);
    if (sub == QLatin1String("clean"))
        return cleanCommand(interp, design, argc, argv);
    if (sub == QLatin1String("assign_physical_wfp"))
        return assignWorkingFolderCommand(interp, design);
    // Reached by an unknown subcommand, or one in a different case: "design Save" ends here with
    // an error.
    return answer(interp, usage, TCL_ERROR);
}

} // namespace TclScripting
