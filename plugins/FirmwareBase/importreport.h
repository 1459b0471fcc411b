#pragma once

#include "firmwarebase_global.h"

#include <corvexacore/longoperation.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <type_traits>

class QString;

namespace TervalonCore::Interfaces {
class IDesign;
}

namespace FirmwareBase {

// How a vendor import that the user started from a menu ends when no design
// came of it: the failure goes to the log, and, when it has a reason, into a
// message as well, so that a user who does not watch the log pane learns
// what went wrong. title heads the message, file is the file the import
// read. An import given up because the program is ending has nothing more
// to say: its one line told it.
// done: what the import did to the user's files none the less (the former
// project an export that ended before it was complete had set aside, put
// back), logged by the import itself as information: shown in the message
// after the reasons, never as a reason in the log (where reasons, the
// import's answer, holds it too, it is taken out of them).
FIRMWAREBASE_EXPORT void reportFailedImport(const QString& title, const QString& file, const QStringList& reasons,
                                            const QStringList& done = QStringList());
// How such an import ends when the user cancelled it (turned its wizard
// down): no failure, so no error and no message; the log says it as
// information, as the opening of a file does.
FIRMWAREBASE_EXPORT void reportCancelledImport(const QString& file);
// The same for an export the user started from a menu that wrote nothing
// (or not all): the failure goes to the log and, with its reasons, into a
// message. An export the user declined (no reasons) is only logged.
// done: what the export did to the user's files besides (the former project
// an export that ended before it was complete had set aside, put back),
// logged by the export itself as information; shown in the message after the
// reasons, and even when the user declined.
FIRMWAREBASE_EXPORT void reportFailedExport(const QString& title, const QString& file, const QStringList& reasons,
                                            const QStringList& done = QStringList());
// How an export the user started from a menu ends when it wrote its output:
// the success and each note of the export (a file or setting it left out, a
// copy it kept of a file it wrote over) go to the log, and the notes, when
// there are any, into a message as well, so that the menu tells the user
// what the shell's answer tells.
// done, as above, is shown in the message before the notes.
FIRMWAREBASE_EXPORT void reportExported(const QString& title, const QString& file, const QStringList& notes,
                                        const QStringList& done = QStringList());

// How an import the user started from a menu ends when it made a design:
// each note of the import (a file, part, top level or setting it did not
// take, a file its input names that is missing) goes to the log and, when
// there are any, into a message as well, so that the menu tells the user
// what the shell's answer tells. The success itself is logged where the
// design is parsed.
FIRMWAREBASE_EXPORT void reportImportNotes(const QString& title, const QString& file, const QStringList& notes);

// Why line line_number of input is ignored, naming the file it names, when
// that name could not become a file of a design as "files add" refuses it:
// it is empty, a design file cannot hold one of its characters, or it is
// longer than a path or a file name can be. Empty when it can.
FIRMWAREBASE_EXPORT QString unusableInputFileNote(qsizetype line_number, const QString& input, const QString& file);
// "Line 7 of /in/top.tcl": where a note places a line of an input.
FIRMWAREBASE_EXPORT QString inputLine(qsizetype line_number, const QString& input);
// The notes below also for what is no line the user can look up (an entry of
// a project that a tool listed in a file of its own): where names it, as
// "The file entry a.vhd of the ISE project /in/top.xise".
FIRMWAREBASE_EXPORT QString unusableInputFileNote(const QString& where, const QString& file);
// Why line line_number of input is ignored when the file it names runs over
// more than one line as written (TclWord::overLines): two names braced or
// quoted together, or a brace or quote that closes lines later. A name with
// a line break is written with it escaped, as this program's exports write
// it.
FIRMWAREBASE_EXPORT QString fileOverLinesNote(qsizetype line_number, const QString& input, const QString& file);
FIRMWAREBASE_EXPORT QString fileOverLinesNote(const QString& where, const QString& file);
// Why line line_number of input is ignored when one of its words (a
// setting's name or value, a library) holds a character a design file
// cannot hold, which would leave the design unsaveable; empty when none does.
FIRMWAREBASE_EXPORT QString unholdableInputWordNote(qsizetype line_number, const QString& input,
                                                    const QStringList& words);
FIRMWAREBASE_EXPORT QString unholdableInputWordNote(const QString& where, const QStringList& words);
// Why an import made no design when the working folder of the design it
// read could not be set up (its emptying refused, say): a design without its
// folder could never be saved. reason is the set-up's first error.
FIRMWAREBASE_EXPORT QString workingFolderNotSetUpText(const QString& folder, const QString& design_name,
                                                      const QString& reason);
// Whether an import is to be given up because the program is ending: the
// end was requested, or a termination signal waits to be handled, which a
// reader busy with a large input hears at once that way.
FIRMWAREBASE_EXPORT bool importToBeGivenUp();
// Lets go of the design an import was making and gives up. Once the program
// is ending (importToBeGivenUp()), what the design holds on disk is put right
// as its deletion would, and the design is left to the system, which takes
// its memory back as the program ends: freeing a design of a million files
// item by item holds the ending for seconds. Otherwise (the user stopped the
// import) it is deleted, its items a slice at a time in the long-operation
// window first, as a closed design's.
FIRMWAREBASE_EXPORT void letGoOfGivenUpDesign(TervalonCore::Interfaces::IDesign* design);
// Keeps what it is given until the program's end, which takes its memory back
// with the rest: the lists a reader holds of a large input, a million names
// and messages, would hold the ending of a given-up import for as long again
// as the design if freed one by one.
FIRMWAREBASE_EXPORT void keepUntilTheProgramEnds(std::shared_ptr<void> held);
// Lets go of the reader's lists of a given-up import: once the program is
// ending (importToBeGivenUp()) they are kept until it ends, moved out and
// left empty; otherwise they stay as they are, freed as usual.
template <typename... Lists>
void leaveListsOfGivenUpImport(Lists&... lists)
{
    if (!importToBeGivenUp())
        return;
    (keepUntilTheProgramEnds(std::make_shared<std::decay_t<Lists>>(std::move(lists))), ...);
}
// The same, asked at each step of a loop over the many files of an input
// (making them, adding them, looking for what is missing): the end is asked
// every few thousand steps, and once it is heard every later step answers
// true, so that a long loop stops between its files at little cost. The loop
// is a long operation while the check lives: at its steps the window lives
// on.
class FIRMWAREBASE_EXPORT ImportEndCheck
{
public:
    // stopping: whether the window's Stop shows while the check is the
    // innermost work (the caller then asks stopped()).
    explicit ImportEndCheck(Core::LongOperation::Stopping stopping = Core::LongOperation::CannotStop);
    bool operator()();
    // The user stopped the import around the check.
    bool stopped() const;

private:
    Core::LongOperation m_operation;
    qsizetype m_steps = 0;
    bool m_heard = false;
};

// Relative here and on Windows: to be resolved against the input's folder.
FIRMWAREBASE_EXPORT bool isRelativeInputPath(const QString& path);
// What an import says of a file that its input names and the design takes
// but that is not there to be read: a Windows path (written as the input has
// it), a file below a folder that cannot be read, one that does not exist, a
// folder, or a file that cannot be read (actual, the path it resolved to).
// Empty when the file is there and can be read.
FIRMWAREBASE_EXPORT QString missingInputFileNote(const QString& written, const QString& actual);
// The notes of one import on the files its input names that are not there to
// be read (missingInputFileNote): the first hundred are each named, the rest
// counted in one closing note, so that an input naming many missing files
// keeps the messages, and the import's answer, short.
class FIRMWAREBASE_EXPORT MissingInputFileNotes
{
public:
    static constexpr int NamedFiles = 100;

    // The note on the file; empty when the file is there, or when it is
    // counted, not named.
    QString noteFor(const QString& written, const QString& actual);
    // The note on the files counted; empty when there were none.
    QString closingNote() const;

private:
    int m_named = 0;
    qsizetype m_counted = 0;
};
// What an import says of the architecture variants it found beside a file
// its input names and added to the design (inactive): the file, and the
// names of the variants in their folder. Empty when there are none.
FIRMWAREBASE_EXPORT QString architectureVariantsNote(const QString& file, const QStringList& variants);
// A path of an input as the design keeps it, relative to folder when it is
// relative: as written, but without the ".." that would climb above the root
// of the file system, where the system stays at the root
// ("../../../../etc/x" from /tmp/in is "../../etc/x", an absolute "/../x" is
// "/x"), so that the design shows the file the system reads.
FIRMWAREBASE_EXPORT QString inputPathBelowRoot(const QString& path, const QString& folder);

} // namespace FirmwareBase
