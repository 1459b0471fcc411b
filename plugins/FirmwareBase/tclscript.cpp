#include "tclscript.h"

#include <designs/designreadingstop.h>
#include <items/itemnames.h>

#include <corvexacore/longoperation.h>
#include <corvexacore/regularfilereader.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <optional>
#include <utility>

namespace FirmwareBase {

namespace {

using Core::RegularFileReader;

// Bodies nested deeper than this are not read: no vendor script nests its
// commands so deep, and each level is read once more.
constexpr int kMaximumBodyDepth = 8;
// The characters that the loops over the lists scripts name may read in all,
// beyond the script itself: past it a loop is read once, as if it ran, its
// variable computed, so that a long list with a long body costs no more than
// a long script.
constexpr qsizetype kLoopBudget = 4 * RegularFileReader::MaximumLineLength;
// The commands a note lists before it counts the rest.
constexpr int kListedCommands = 3;

QString shownWord(const TclWord& word)
{
    const QString text = TervalonCore::ItemNames::shown(RegularFileReader::excerpt(word.text));
    if (word.braced)
        return QLatin1Char('{') + text + QLatin1Char('}');
    // A word with blanks is one word all the same; one the script computes
    // stands as written.
    if ((word.quoted || !word.computed) && (text.isEmpty() || text.contains(QLatin1Char(' '))))
        return QLatin1Char('"') + text + QLatin1Char('"');
    return text;
}

// The value of a condition the script writes as a constant; none when the
// script computes it.
std::optional<bool> literalCondition(const TclWord& word)
{
    if (word.computed)
        return std::nullopt;
    const QString text = word.text.trimmed().toLower();
    static const QStringList truths{QStringLiteral("true"), QStringLiteral("yes"), QStringLiteral("on")};
    static const QStringList falsities{QStringLiteral("false"), QStringLiteral("no"), QStringLiteral("off")};
    if (truths.contains(text))
        return true;
    if (falsities.contains(text))
        return false;
    bool number = false;
    const qlonglong value = text.toLongLong(&number);
    if (number)
        return value != 0;
    return std::nullopt;
}

QString listed(const QList<TclCommand>& commands)
{
    QStringList shown;
    for (qsizetype i = 0; i < commands.size() && i < kListedCommands; ++i)
        shown << commands.at(i).shown();
    QString text = shown.join(QStringLiteral("; "));
    if (commands.size() > kListedCommands)
        text += QStringLiteral(" and %1 more").arg(commands.size() - kListedCommands);
    return text;
}

// How a body runs, as far as the reader can tell.
enum class BodyRun {
    Runs,      // a condition that holds, "catch", "eval", "namespace eval"
    Called,    // a procedure's the script calls
    NeverCalled, // a procedure's the script never calls
    CalledFromNeverRun, // a procedure's the script calls only where no call runs
    AsIfRan,   // a condition or a loop the script computes
    NeverRuns  // a condition that fails, a branch after one that holds
};

// One branch of "if": the word of its body, how it runs and how a note
// names it.
struct IfBranch
{
    qsizetype body = 0;
    BodyRun how = BodyRun::AsIfRan;
    QString name;
};

// The branches of "if COND ?then? BODY ?elseif COND ?then? BODY ...? ?else?
// ?BODY?", as far as they are written; none when its first body is missing.
// A branch after one that surely runs never runs; an "else" runs when every
// condition before it surely fails.
QList<IfBranch> ifBranches(const TclCommand& command)
{
    QList<IfBranch> branches;
    const QList<TclWord>& words = command.words;
    const qsizetype count = words.size();
    const auto keyword = [&](qsizetype i, const char* name) {
        return i < count && !words.at(i).computed && words.at(i).text == QLatin1String(name);
    };
    // Whether a branch before surely ran, and whether each one before
    // surely did not.
    bool decided = false;
    bool all_failed = true;
    QString first_head;
    qsizetype i = 1;
    for (bool first = true;; first = false) {
        const qsizetype condition = i;
        qsizetype body = condition + 1;
        if (keyword(body, "then"))
            ++body;
        if (body >= count || !words.at(body).braced)
            return branches;
        const QString head = (first ? QStringLiteral("if ") : QStringLiteral("elseif "))
            + shownWord(words.at(condition));
        if (first)
            first_head = head;
        const std::optional<bool> holds = literalCondition(words.at(condition));
        BodyRun how = BodyRun::AsIfRan;
        if (decided || holds == false) {
            how = BodyRun::NeverRuns;
        } else if (holds == true) {
            how = all_failed ? BodyRun::Runs : BodyRun::AsIfRan;
            decided = all_failed;
        }
        if (holds != false)
            all_failed = false;
        branches.append({body, how, QStringLiteral("the body of \"%1\"").arg(head)});
        i = body + 1;
        if (keyword(i, "elseif")) {
            ++i;
            continue;
        }
        if (keyword(i, "else"))
            ++i;
        if (i < count && words.at(i).braced)
            branches.append({i, decided ? BodyRun::NeverRuns : (all_failed ? BodyRun::Runs : BodyRun::AsIfRan),
                             QStringLiteral("the else body of \"%1\"").arg(first_head)});
        return branches;
    }
}

class ScriptWalker
{
public:
    ScriptWalker(const TclScriptReading& reading, QStringView script, const QString& path,
                 const std::function<void(const TclCommand&)>& take, const std::function<void(const QString&)>& note)
        : m_reading(reading)
        , m_script(script)
        , m_path(path)
        , m_take(take)
        , m_note(note)
    {
    }

    // Reads the commands of text, whose first line is first_line; answers
    // those that the reader takes among them and in the bodies read.
    QList<TclCommand> read(QStringView text, qsizetype first_line, int depth, const TclVariables& variables)
    {
        QList<TclCommand> taken;
        QList<TclCommand> commands = commandsOf(text, first_line, &variables, &m_stopped);
        for (const TclCommand& command : std::as_const(commands)) {
            // Taking a million commands takes seconds too: the end is heard
            // between them.
            if (!m_stopped && (++m_commandsRead & 0xfff) == 0
                && (TervalonCore::DesignReadingStop::isRequested() || !Core::LongOperation::keepAlive()))
                m_stopped = true;
            if (m_stopped || m_ended)
                return taken;
            if (command.comment) {
                if (m_reading.comments)
                    m_take(command);
                continue;
            }
            if (const TclWord* open = unclosedWord(command)) {
                m_note(QStringLiteral("Line %1 of %2: its %3 is never closed, and Tcl refuses the script there; the "
                                      "import took nothing from line %1 on.")
                           .arg(lineOf(command, *open))
                           .arg(m_path, open->braced ? QStringLiteral("brace \"{\"")
                                        : open->quoted ? QStringLiteral("double quote")
                                                       : QStringLiteral("bracket \"[\"")));
                return taken;
            }
            if (endsAtCall(command))
                return taken;
            if (readControl(command, text, depth, variables, &taken))
                continue;
            qsizetype longest = 0;
            if (!m_reading.setsValue || !m_reading.setsValue(command)) {
                for (const TclWord& word : command.words)
                    longest = std::max(longest, word.text.size());
            }
            if (longest > RegularFileReader::MaximumWordLength) {
                m_note(RegularFileReader::longWordText(command.line, longest, m_path)
                       + QStringLiteral(" The line is ignored."));
                continue;
            }
            if (endsAtUnknown(command))
                return taken;
            m_take(command);
            if (m_reading.takes(command))
                taken << command;
            else
                noteScriptsNotRun(command, text, depth);
        }
        Core::LongOperation::releaseInSlices(commands);
        return taken;
    }

    // The commands of text that the reader takes, in bodies too, run or not.
    QList<TclCommand> held(QStringView text, qsizetype first_line, int depth) const
    {
        QList<TclCommand> found;
        for (const TclCommand& command : commandsOf(text, first_line, nullptr, &m_stopped)) {
            if (m_stopped)
                return found;
            if (command.comment || unclosedWord(command))
                continue;
            if (m_reading.takes(command)) {
                found << command;
                if (m_firstOnly)
                    return found;
                continue;
            }
            if (depth >= kMaximumBodyDepth)
                continue;
            for (const TclWord& word : command.words) {
                if (word.braced)
                    found += held(text.mid(word.innerStart, word.innerLength), lineOf(command, word), depth + 1);
                if (m_firstOnly && !found.isEmpty())
                    return found;
            }
        }
        return found;
    }

    static QList<TclCommand> commandsOf(QStringView text, qsizetype first_line, const TclVariables* variables,
                                        bool* stopped)
    {
        QList<TclCommand> commands;
        // The window's Stop, where the reading may stop, ends it as the
        // program's end does. Each word goes into its command as it is cut:
        // no list of all the words of a million commands is made and let
        // go of besides the commands.
        forEachTclWord(text, variables, stopped, true, [&](TclWord&& word) {
            if (word.startsCommand || commands.isEmpty()) {
                if ((commands.size() & 0xfff) == 0xfff)
                    Core::LongOperation::keepAlive();
                commands.append(TclCommand());
                commands.last().line = first_line + word.line;
            }
            TclCommand& command = commands.last();
            if (word.comment) {
                command.comment = true;
                command.words = tclWords(QStringView(word.text).mid(1));
                static const QRegularExpression carried_on(QStringLiteral("[ \\t]*\\\\\\r?\\n[ \\t]*"));
                command.commentText = word.text.mid(1).replace(carried_on, QStringLiteral(" ")).trimmed();
                return;
            }
            command.words.append(std::move(word));
            if (command.words.size() == 1)
                toGlobalName(&command.words.first());
        });
        return commands;
    }

    // Tcl runs "::xfile" as the global "xfile" (as it does for any run of
    // two colons or more before a name without a namespace of its own): the
    // command name as written there is read as the plain name.
    static void toGlobalName(TclWord* name)
    {
        if (name->computed || !name->text.startsWith(QLatin1String("::")))
            return;
        qsizetype colons = 0;
        while (colons < name->text.size() && name->text.at(colons) == QLatin1Char(':'))
            ++colons;
        const QStringView rest = QStringView(name->text).mid(colons);
        if (!rest.isEmpty() && !rest.contains(QLatin1String("::")))
            name->text = rest.toString();
    }

    bool stopped() const { return m_stopped; }
    // held() ends at the first command found.
    void findFirstOnly() { m_firstOnly = true; }

    void passOver(const QList<TclCommand>& commands) const
    {
        if (!m_reading.passedOver)
            return;
        for (const TclCommand& command : commands)
            m_reading.passedOver(command);
    }

private:
    // A command the vendor's shell does not know in a procedure's body: its
    // line, its name and the command as notes show them.
    struct UnknownInProcedure
    {
        qsizetype line = 0;
        QString name;
        QString command;
    };

    // Whether the command is one the vendor's shell does not know, which
    // ends the script (or the body of "catch") there: said in a note.
    bool endsAtUnknown(const TclCommand& command)
    {
        if (!m_reading.unknown)
            return false;
        const QString name = m_reading.unknown(command);
        if (name.isEmpty())
            return false;
        knowCalls();
        if (m_procedureCalls.contains(name) || m_procedureCalls.contains(QStringLiteral("::") + name))
            return false;
        const QString shown_name = TervalonCore::ItemNames::shown(RegularFileReader::excerpt(name));
        const QString shown_command = TervalonCore::ItemNames::shown(RegularFileReader::excerpt(command.shown()));
        m_ended = true;
        // A procedure's body runs where the procedure is called: the script
        // ends there (endsAtCall).
        if (m_catchDepth == 0 && !m_procedures.isEmpty()) {
            m_endingProcedures.insert(m_procedures.last(), {command.line, shown_name, shown_command});
            m_reachingNone.clear();
            return true;
        }
        if (m_catchDepth > 0)
            m_note(QStringLiteral("Line %1 of %2 runs \"%3\", which is no command of %4: the body of \"catch\" "
                                  "it stands in ends there as at an unknown command, and the import took nothing "
                                  "more from that body: %5.")
                       .arg(command.line)
                       .arg(m_path, shown_name, m_reading.shell, shown_command));
        else
            m_note(QStringLiteral("Line %1 of %2 runs \"%3\", which is no command of %4: the shell stops the script "
                                  "there as an unknown command, and the import took nothing from line %1 on: %5.")
                       .arg(command.line)
                       .arg(m_path, shown_name, m_reading.shell, shown_command));
        return true;
    }

    // Whether the command calls a procedure whose body meets a command the
    // vendor's shell does not know, which ends the script (or the body of
    // "catch", or the body of the procedure it stands in) at the call: said
    // in a note naming the call and the unknown command.
    bool endsAtCall(const TclCommand& command)
    {
        const bool in_procedure = m_catchDepth == 0 && !m_procedures.isEmpty();
        if (m_endingProcedures.isEmpty() && !in_procedure)
            return false;
        const QStringList calls = callsOf(command);
        // A procedure defined later may still be called here once it is:
        // the calls its body makes are looked at when this one is called.
        if (in_procedure) {
            QSet<QString>& body_calls = m_bodyCalls[m_procedures.last()];
            for (const QString& name : calls) {
                const QString global = globalName(name);
                if (!body_calls.contains(global)) {
                    body_calls.insert(global);
                    m_reachingNone.clear();
                }
            }
        }
        if (m_endingProcedures.isEmpty())
            return false;
        QString called;
        std::optional<UnknownInProcedure> ending;
        for (const QString& name : calls) {
            ending = unknownReached(globalName(name));
            if (ending) {
                called = name;
                break;
            }
        }
        if (!ending)
            return false;
        m_ended = true;
        if (in_procedure) {
            m_endingProcedures.insert(m_procedures.last(), *ending);
            m_reachingNone.clear();
            return true;
        }
        const QString shown_procedure = TervalonCore::ItemNames::shown(RegularFileReader::excerpt(called));
        const QString reaches = QStringLiteral("Line %1 of %2 calls the procedure \"%3\", whose run reaches line %4, "
                                               "which runs \"%5\", no command of %6: ")
                                    .arg(QString::number(command.line), m_path, shown_procedure,
                                         QString::number(ending->line), ending->name, m_reading.shell);
        if (m_catchDepth > 0)
            m_note(reaches
                   + QStringLiteral("the body of \"catch\" the call stands in ends there as at an unknown command, "
                                    "and the import took nothing more from that body, nor what the procedure runs "
                                    "from line %1 on: %2.")
                         .arg(QString::number(ending->line), ending->command));
        else
            m_note(reaches
                   + QStringLiteral("the shell stops the script at the call as an unknown command, and the import "
                                    "took nothing from line %1 on, nor what the procedure runs from line %2 on: %3.")
                         .arg(QString::number(command.line), QString::number(ending->line), ending->command));
        return true;
    }

    // The unknown command that a call of the procedure meets in its body or
    // in the bodies of the procedures it calls there; null when none does.
    std::optional<UnknownInProcedure> unknownReached(const QString& procedure)
    {
        if (m_reachingNone.contains(procedure))
            return std::nullopt;
        QSet<QString> seen{procedure};
        QStringList pending{procedure};
        while (!pending.isEmpty()) {
            const QString each = pending.takeLast();
            const auto found = m_endingProcedures.constFind(each);
            if (found != m_endingProcedures.cend()) {
                // Known from now on without the search.
                const UnknownInProcedure reached = found.value();
                m_endingProcedures.insert(procedure, reached);
                return reached;
            }
            for (const QString& callee : m_bodyCalls.value(each)) {
                if (m_reachingNone.contains(callee) || seen.contains(callee))
                    continue;
                seen.insert(callee);
                pending << callee;
            }
        }
        // Until another procedure is found to meet one.
        m_reachingNone += seen;
        return std::nullopt;
    }

    // The names a command calls as it runs: its own, and those of its
    // command substitutions ("set r [add_files]").
    static QStringList callsOf(const TclCommand& command)
    {
        QStringList names;
        for (qsizetype i = 0; i < command.words.size(); ++i) {
            const TclWord& word = command.words.at(i);
            if (i == 0 && !word.computed)
                names << word.text;
            if (!word.computed)
                continue;
            const QStringView text(word.text);
            for (qsizetype open = text.indexOf(QLatin1Char('[')); open >= 0;) {
                const qsizetype close = closingBracket(text, open);
                const QList<TclWord> inner = tclWords(text.mid(open + 1, close - open - 1));
                if (!inner.isEmpty() && !inner.first().computed)
                    names << inner.first().text;
                open = text.indexOf(QLatin1Char('['), close);
            }
        }
        return names;
    }

    static const TclWord* unclosedWord(const TclCommand& command)
    {
        for (const TclWord& word : command.words) {
            if (word.unclosed)
                return &word;
        }
        return nullptr;
    }

    // Whether a call to the procedure name can run: one at the top of the
    // script or in a body that runs there (or may), in a bracket, or given to
    // a command that runs its words as a script (eval, after, catch); or one
    // in the body of a procedure whose own call can run. A call that stands
    // only in procedures that never run, or in a body that never runs, runs
    // nothing. Worked out once, when the first procedure is met.
    bool calls(const QString& name)
    {
        knowCalls();
        return m_reachable.contains(name);
    }

    // Whether a call to the procedure name stands anywhere in the script,
    // whether it can run or not.
    bool named(const QString& name)
    {
        knowCalls();
        const qsizetype colons = name.lastIndexOf(QLatin1String("::"));
        return m_named.contains(globalName(name)) || (colons >= 0 && m_named.contains(name.mid(colons + 2)));
    }

    // A name as called from the global namespace: "::p" and "p" are one.
    static QString globalName(const QString& name)
    {
        return name.startsWith(QLatin1String("::")) ? name.mid(2) : name;
    }

    void knowCalls()
    {
        if (m_calledKnown)
            return;
        m_calledKnown = true;
        QSet<QString> top;
        collectNames(m_script, 0, &top);
        // A procedure answers to its whole name and to its name without its
        // namespace.
        QHash<QString, QStringList> answering;
        for (auto it = m_procedureCalls.cbegin(); it != m_procedureCalls.cend(); ++it) {
            answering[globalName(it.key())] << it.key();
            const qsizetype colons = it.key().lastIndexOf(QLatin1String("::"));
            if (colons >= 0)
                answering[it.key().mid(colons + 2)] << it.key();
            m_named += it.value();
        }
        m_named += top;
        m_named += m_calledWhereNeverRun;
        QList<QString> pending(top.cbegin(), top.cend());
        while (!pending.isEmpty()) {
            const QString call = pending.takeLast();
            for (const QString& procedure : answering.value(call)) {
                if (m_reachable.contains(procedure))
                    continue;
                m_reachable.insert(procedure);
                const QSet<QString>& further = m_procedureCalls[procedure];
                pending.append(QList<QString>(further.cbegin(), further.cend()));
            }
        }
    }

    // The names text calls, into called; those a procedure's body calls
    // under the procedure's name, and none of a body that never runs.
    void collectNames(QStringView text, int depth, QSet<QString>* called)
    {
        for (const TclCommand& command : commandsOf(text, 0, nullptr, &m_stopped)) {
            if (m_stopped)
                return;
            if (command.comment)
                continue;
            const bool procedure = isProcedureDefinition(command) && !command.words.at(1).computed;
            const QList<qsizetype> never_run = neverRunBodies(command);
            for (qsizetype i = 0; i < command.words.size(); ++i) {
                const TclWord& word = command.words.at(i);
                if (word.braced) {
                    // A procedure's arguments are no script.
                    if (depth >= kMaximumBodyDepth || (procedure && i == 2))
                        continue;
                    const QStringView inner = text.mid(word.innerStart, word.innerLength);
                    if (never_run.contains(i)) {
                        collectNames(inner, depth + 1, &m_calledWhereNeverRun);
                    } else if (procedure && i == 3) {
                        QSet<QString> body;
                        collectNames(inner, depth + 1, &body);
                        m_procedureCalls[command.words.at(1).text] += body;
                    } else {
                        collectNames(inner, depth + 1, called);
                    }
                    continue;
                }
                static const QStringList runners{
                    QStringLiteral("eval"), QStringLiteral("uplevel"), QStringLiteral("after"),
                    QStringLiteral("catch"), QStringLiteral("time"), QStringLiteral("namespace"),
                    QStringLiteral("trace"), QStringLiteral("interp"), QStringLiteral("tailcall")};
                if (i == 0 || runners.contains(command.words.first().text))
                    called->insert(globalName(word.text));
                // A command substitution is a script of its own: "[catch
                // {main} result]" calls main.
                const QStringView text_of_word(word.text);
                for (qsizetype open = text_of_word.indexOf(QLatin1Char('[')); open >= 0 && depth < kMaximumBodyDepth;) {
                    const qsizetype close = closingBracket(text_of_word, open);
                    collectNames(text_of_word.mid(open + 1, close - open - 1), depth + 1, called);
                    open = text_of_word.indexOf(QLatin1Char('['), close);
                }
            }
        }
    }

    // Where the bracket that opens at text[open] closes (its nesting and
    // escapes followed); the end of the text when it never does.
    static qsizetype closingBracket(QStringView text, qsizetype open)
    {
        int depth = 0;
        for (qsizetype i = open; i < text.size(); ++i) {
            if (text.at(i) == QLatin1Char('\\'))
                ++i;
            else if (text.at(i) == QLatin1Char('['))
                ++depth;
            else if (text.at(i) == QLatin1Char(']') && --depth == 0)
                return i;
        }
        return text.size();
    }

    // The words of a control command that are bodies that never run: a
    // branch of "if" that never runs, the body of "while" whose condition is
    // false, of "foreach" over a list that is empty as written.
    static QList<qsizetype> neverRunBodies(const TclCommand& command)
    {
        QList<qsizetype> never;
        const QList<TclWord>& words = command.words;
        if (words.isEmpty() || words.first().computed)
            return never;
        const QString& name = words.first().text;
        if (name == QLatin1String("if")) {
            for (const IfBranch& branch : ifBranches(command)) {
                if (branch.how == BodyRun::NeverRuns)
                    never << branch.body;
            }
        } else if (name == QLatin1String("while") && words.size() == 3 && words.at(2).braced
                   && literalCondition(words.at(1)) == false) {
            never << 2;
        } else if (name == QLatin1String("foreach") && words.size() == 4 && words.last().braced
                   && !words.at(2).computed && tclWords(words.at(2).text).isEmpty()) {
            never << 3;
        }
        return never;
    }

    static bool isProcedureDefinition(const TclCommand& command)
    {
        const QList<TclWord>& words = command.words;
        return words.size() == 4 && !words.first().computed && words.first().text == QLatin1String("proc")
            && words.at(3).braced;
    }

    // The line of a word of the command.
    static qsizetype lineOf(const TclCommand& command, const TclWord& word)
    {
        return command.line + word.line - command.words.first().line;
    }

    bool readControl(const TclCommand& command, QStringView text, int depth, const TclVariables& variables,
                     QList<TclCommand>* taken)
    {
        const QList<TclWord>& words = command.words;
        const qsizetype count = words.size();
        if (words.first().computed)
            return false;
        const QString& name = words.first().text;
        const auto run = [&](const TclWord& body, BodyRun how, const QString& body_name) {
            *taken += readBody(command, body, text, how, body_name, depth, variables);
            return true;
        };
        if (isProcedureDefinition(command)) {
            const TclWord& procedure = words.at(1);
            BodyRun how = BodyRun::Called;
            if (!procedure.computed && !calls(procedure.text))
                how = named(procedure.text) ? BodyRun::CalledFromNeverRun : BodyRun::NeverCalled;
            const QString body_name = QStringLiteral("the body of the procedure %1").arg(shownWord(procedure));
            if (how != BodyRun::Called || procedure.computed)
                return run(words.at(3), how, body_name);
            // Its body runs at its calls: an unknown command there ends the
            // body alone here, and the script where the procedure is called;
            // a "catch" around the definition catches nothing of it.
            m_procedures << globalName(procedure.text);
            const int catch_depth = std::exchange(m_catchDepth, 0);
            run(words.at(3), how, body_name);
            m_catchDepth = catch_depth;
            m_procedures.removeLast();
            m_ended = false;
            return true;
        }
        if (name == QLatin1String("namespace") && count == 4 && words.at(1).text == QLatin1String("eval")
            && words.at(3).braced)
            return run(words.at(3), BodyRun::Runs, bodyName(command, 3));
        if (name == QLatin1String("catch") && count <= 4 && count >= 2 && words.at(1).braced) {
            // An unknown command ends the body of "catch" alone.
            ++m_catchDepth;
            run(words.at(1), BodyRun::Runs, bodyName(command, 1));
            --m_catchDepth;
            m_ended = false;
            return true;
        }
        if (name == QLatin1String("eval") && count == 2 && words.at(1).braced)
            return run(words.at(1), BodyRun::Runs, bodyName(command, 1));
        if (name == QLatin1String("if"))
            return readIf(command, text, depth, variables, taken);
        if (name == QLatin1String("while") && count == 3 && words.at(2).braced) {
            const std::optional<bool> holds = literalCondition(words.at(1));
            return run(words.at(2), holds == false ? BodyRun::NeverRuns : BodyRun::AsIfRan, bodyName(command, 2));
        }
        if (name == QLatin1String("for") && count == 5 && words.at(4).braced)
            return run(words.at(4), BodyRun::AsIfRan, bodyName(command, 4));
        if (name == QLatin1String("foreach") && count >= 4 && count % 2 == 0 && words.last().braced)
            return readForeach(command, text, depth, variables, taken);
        return false;
    }

    // "the body of "HEAD"": the words of the command before its body.
    static QString bodyName(const TclCommand& command, qsizetype body)
    {
        QStringList head;
        for (qsizetype i = 0; i < body; ++i)
            head << shownWord(command.words.at(i));
        return QStringLiteral("the body of \"%1\"").arg(head.join(QLatin1Char(' ')));
    }

    bool readIf(const TclCommand& command, QStringView text, int depth, const TclVariables& variables,
                QList<TclCommand>* taken)
    {
        const QList<IfBranch> branches = ifBranches(command);
        for (const IfBranch& branch : branches)
            *taken += readBody(command, command.words.at(branch.body), text, branch.how, branch.name, depth,
                               variables);
        return !branches.isEmpty();
    }

    // foreach NAME LIST BODY: read once for each value of a list the script
    // names; otherwise once as if it ran, its variables computed.
    bool readForeach(const TclCommand& command, QStringView text, int depth, const TclVariables& variables,
                     QList<TclCommand>* taken)
    {
        const QList<TclWord>& words = command.words;
        const TclWord& body = words.last();
        const QString body_name = bodyName(command, words.size() - 1);
        const TclWord& name = words.at(1);
        const TclWord& list = words.at(2);
        QStringList values;
        // One variable: "{f}" is f, "{a b}" two of them.
        const bool one_name = !name.computed && !name.text.isEmpty()
            && std::none_of(name.text.cbegin(), name.text.cend(), [](QChar c) { return c.isSpace(); });
        bool literal = words.size() == 4 && one_name
            && !list.computed && depth < kMaximumBodyDepth;
        // A list of the files a "glob" finds is the files found.
        std::optional<QStringList> globbed;
        if (words.size() == 4 && one_name && list.computed && depth < kMaximumBodyDepth)
            globbed = filesGlobbed(list.text);
        if (globbed) {
            values = *globbed;
            literal = true;
        } else if (literal) {
            for (const TclWord& value : tclWords(list.text)) {
                literal = literal && !value.computed && !value.comment;
                values << value.text;
            }
        }
        const qsizetype cost = qsizetype(values.size()) * std::max<qsizetype>(body.innerLength, 1);
        if (literal && values.isEmpty()) {
            *taken += readBody(command, body, text, BodyRun::NeverRuns, body_name, depth, variables);
            return true;
        }
        if (!literal || cost > m_loopBudget) {
            *taken += readBody(command, body, text, BodyRun::AsIfRan, body_name, depth, variables);
            return true;
        }
        m_loopBudget -= cost;
        const QStringView inner = text.mid(body.innerStart, body.innerLength);
        QList<TclCommand> read_from;
        for (const QString& value : std::as_const(values)) {
            TclVariables known = variables;
            known.insert(name.text, value);
            read_from += read(inner, lineOf(command, body), depth + 1, known);
        }
        if (!read_from.isEmpty())
            m_note(QStringLiteral("Line %1 of %2: the import read %3 once for each of its %4 values: %5.")
                       .arg(lineOf(command, body))
                       .arg(m_path, body_name)
                       .arg(values.size())
                       .arg(listed(read_from)));
        *taken += read_from;
        return true;
    }

    // The files "[glob ?-nocomplain? ?-directory DIR? ?--? PATTERN...]" finds
    // in the folder the script runs in, as Tcl names them, in their order;
    // none when the word is no such bracket, the reader cannot expand a
    // pattern of it as Tcl does, or Tcl would fail it (no file found).
    std::optional<QStringList> filesGlobbed(const QString& word) const
    {
        if (m_reading.globFolder.isEmpty() || !word.startsWith(QLatin1Char('['))
            || closingBracket(word, 0) != word.size() - 1)
            return std::nullopt;
        const QList<TclWord> parts = tclWords(QStringView(word).mid(1, word.size() - 2));
        if (parts.size() < 2 || parts.first().computed
            || (parts.first().text != QLatin1String("glob") && parts.first().text != QLatin1String("::glob")))
            return std::nullopt;
        bool complain = true;
        bool options = true;
        QString directory;
        QStringList patterns;
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const TclWord& part = parts.at(i);
            if (part.computed || part.startsCommand || part.comment)
                return std::nullopt;
            if (options && part.text == QLatin1String("--")) {
                options = false;
            } else if (options && part.text == QLatin1String("-nocomplain")) {
                complain = false;
            } else if (options && part.text == QLatin1String("-directory") && i + 1 < parts.size()
                       && !parts.at(i + 1).computed) {
                directory = parts.at(++i).text;
            } else if (options && part.text.startsWith(QLatin1Char('-'))) {
                return std::nullopt;
            } else {
                options = false;
                patterns << part.text;
            }
        }
        static const QRegularExpression unexpandable(QStringLiteral("[{}\\\\~]"));
        QStringList found;
        for (const QString& pattern : std::as_const(patterns)) {
            if (pattern.isEmpty() || pattern.contains(unexpandable))
                return std::nullopt;
            const qsizetype slash = pattern.lastIndexOf(QLatin1Char('/'));
            const QString folder_part = slash < 0 ? QString() : pattern.left(slash);
            const QString name_part = pattern.mid(slash + 1);
            static const QRegularExpression wildcard(QStringLiteral("[*?\\[]"));
            if (folder_part.contains(wildcard) || name_part.isEmpty())
                return std::nullopt;
            const QString base = directory.isEmpty() ? m_reading.globFolder
                                                     : QDir(m_reading.globFolder).absoluteFilePath(directory);
            const QString in = folder_part.isEmpty() ? base : QDir(base).absoluteFilePath(folder_part);
            // "*" finds no name that starts with a dot, as in Tcl.
            QDir::Filters filters = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::CaseSensitive;
            if (name_part.startsWith(QLatin1Char('.')))
                filters |= QDir::Hidden;
            const QString prefix = directory.isEmpty() ? QString() : directory + QLatin1Char('/');
            if (!name_part.contains(wildcard)) {
                if (QFileInfo::exists(QDir(in).filePath(name_part)))
                    found << prefix + pattern;
                continue;
            }
            for (const QString& name : QDir(in).entryList({name_part}, filters, QDir::Name))
                found << prefix + (folder_part.isEmpty() ? name : folder_part + QLatin1Char('/') + name);
        }
        if (found.isEmpty() && complain)
            return std::nullopt;
        return found;
    }

    // Reads or passes over the body as it runs, and names what became of
    // it; answers the commands the reader takes that it read there.
    QList<TclCommand> readBody(const TclCommand& command, const TclWord& body, QStringView text, BodyRun how,
                               const QString& body_name, int depth, const TclVariables& variables)
    {
        const QStringView inner = text.mid(body.innerStart, body.innerLength);
        const qsizetype first_line = lineOf(command, body);
        const QString where = QStringLiteral("Line %1 of %2: ").arg(first_line).arg(m_path);
        if (how == BodyRun::NeverRuns || how == BodyRun::NeverCalled || how == BodyRun::CalledFromNeverRun
            || depth >= kMaximumBodyDepth) {
            const QList<TclCommand> found = held(inner, first_line, depth + 1);
            if (found.isEmpty())
                return {};
            passOver(found);
            if (how == BodyRun::NeverCalled)
                m_note(where + QStringLiteral("%1 never runs: the script never calls the procedure; the import did "
                                              "not take from it: %2.")
                                   .arg(body_name, listed(found)));
            else if (how == BodyRun::CalledFromNeverRun)
                m_note(where + QStringLiteral("%1 never runs: the script calls the procedure only where the call "
                                              "never runs (in a procedure never called, or a body that never runs); "
                                              "the import did not take from it: %2.")
                                   .arg(body_name, listed(found)));
            else if (how == BodyRun::NeverRuns)
                m_note(where + QStringLiteral("%1 never runs; the import did not take from it: %2.")
                                   .arg(body_name, listed(found)));
            else
                m_note(where + QStringLiteral("%1 lies more than %2 bodies deep, and the import did not read it; "
                                              "it did not take from it: %3.")
                                   .arg(body_name)
                                   .arg(kMaximumBodyDepth)
                                   .arg(listed(found)));
            return {};
        }
        const QList<TclCommand> taken = read(inner, first_line, depth + 1, variables);
        if (taken.isEmpty())
            return taken;
        switch (how) {
        case BodyRun::Runs:
            m_note(where + QStringLiteral("%1 runs; the import read from it: %2.").arg(body_name, listed(taken)));
            break;
        case BodyRun::Called:
            m_note(where + QStringLiteral("%1 runs where the script calls it; the import read it as if it ran: %2.")
                               .arg(body_name, listed(taken)));
            break;
        default:
            m_note(where + QStringLiteral("whether %1 runs, and how often, the script decides as it runs; the "
                                          "import read it once as if it ran: %2.")
                               .arg(body_name, listed(taken)));
            break;
        }
        return taken;
    }

    // A command the reader does not know that is given a script in braces
    // ("switch", "after", a procedure of the script's own): what that script
    // holds is not taken, and named.
    void noteScriptsNotRun(const TclCommand& command, QStringView text, int depth)
    {
        QList<TclCommand> found;
        for (qsizetype i = 1; i < command.words.size() && depth < kMaximumBodyDepth; ++i) {
            const TclWord& word = command.words.at(i);
            if (word.braced)
                found += held(text.mid(word.innerStart, word.innerLength), lineOf(command, word), depth + 1);
        }
        if (found.isEmpty())
            return;
        passOver(found);
        m_note(QStringLiteral("Line %1 of %2: the import does not run \"%3\", and did not take from the script "
                              "it is given: %4.")
                   .arg(command.line)
                   .arg(m_path, shownWord(command.words.first()), listed(found)));
    }

    const TclScriptReading& m_reading;
    const QStringView m_script;
    const QString m_path;
    const std::function<void(const TclCommand&)>& m_take;
    const std::function<void(const QString&)>& m_note;
    qsizetype m_loopBudget = kLoopBudget;
    mutable bool m_stopped = false;
    // The script (or the body of "catch" being read) ended at an unknown
    // command.
    bool m_ended = false;
    int m_catchDepth = 0;
    // The procedures whose bodies are being read, innermost last, and those
    // whose run meets a command the vendor's shell does not know, with
    // where and which (by the name a call from the global namespace gives).
    QStringList m_procedures;
    QHash<QString, UnknownInProcedure> m_endingProcedures;
    // The names each procedure's body calls where it surely runs them (out
    // of "catch").
    QHash<QString, QSet<QString>> m_bodyCalls;
    QSet<QString> m_reachingNone;
    qsizetype m_commandsRead = 0;
    bool m_firstOnly = false;
    bool m_calledKnown = false;
    // The procedures a call that can run reaches, the names called in each
    // procedure's body, and every name called anywhere.
    QSet<QString> m_reachable;
    QHash<QString, QSet<QString>> m_procedureCalls;
    QSet<QString> m_named;
    QSet<QString> m_calledWhereNeverRun;
};

} // namespace

bool TclCommand::is(const char* name, const char* subcommand) const
{
    // A word in braces is its text as written, as a bare one is: Tcl runs
    // "{xfile} add" as xfile.
    const auto plain = [this](qsizetype i, const char* text) {
        return i < words.size() && !words.at(i).computed && words.at(i).text == QLatin1String(text);
    };
    return !comment && plain(0, name) && (!subcommand || plain(1, subcommand));
}

QString TclCommand::shown() const
{
    QStringList shown;
    for (const TclWord& word : words)
        shown << shownWord(word);
    return shown.join(QLatin1Char(' '));
}

bool readTclScript(const QString& text, const QString& path, const TclScriptReading& reading,
                   const std::function<void(const TclCommand&)>& take,
                   const std::function<void(const QString&)>& note)
{
    // A script of a million commands takes seconds: the window lives on at
    // the reading's steps (DesignReadingStop), and its Stop ends the reading
    // where the work around it may stop.
    Core::LongOperation reading_script(path.isEmpty() ? QStringLiteral("Reading a Tcl script")
                                                      : QStringLiteral("Reading %1").arg(path),
                                       Core::LongOperation::StopsWithOuter);
    // A line longer than any script's is left out; the others keep their
    // numbers.
    QString kept;
    if (RegularFileReader::firstLongLine(text) > 0) {
        QStringList lines;
        RegularFileReader::forEachLine(
            text, [&](qsizetype, QStringView line) { lines << line.toString(); },
            [&](qsizetype number, qsizetype length) {
                note(RegularFileReader::longLineText(number, length, path) + QStringLiteral(" The line is ignored."));
                lines << QString();
            });
        kept = lines.join(QLatin1Char('\n'));
    }
    const QStringView script = kept.isNull() ? QStringView(text) : QStringView(kept);
    ScriptWalker walker(reading, script, path, take, note);
    QList<TclCommand> taken = walker.read(script, 1, 0, TclVariables());
    Core::LongOperation::releaseInSlices(taken);
    return !walker.stopped();
}

QString tclLookalikeName(const TclCommand& command, const QStringList& names)
{
    if (command.comment || command.words.isEmpty())
        return QString();
    const TclWord& name = command.words.first();
    if (name.computed)
        return QString();
    for (const QString& each : names) {
        if (name.text != each && name.text.endsWith(each))
            return name.text;
    }
    return QString();
}

namespace {

// The glob patterns of the commands of text and of every bracket and braced
// word in them, into patterns.
void collectGlobPatterns(QStringView text, int depth, QStringList* patterns)
{
    if (depth > kMaximumBodyDepth)
        return;
    bool stopped = false;
    const QList<TclWord> words = tclWords(text, nullptr, &stopped);
    for (qsizetype i = 0; i < words.size() && !stopped; ++i) {
        const TclWord& word = words.at(i);
        if (word.comment)
            continue;
        if (word.startsCommand && !word.computed
            && (word.text == QLatin1String("glob") || word.text == QLatin1String("::glob"))) {
            QString directory;
            bool options = true;
            for (qsizetype k = i + 1; k < words.size() && !words.at(k).startsCommand; ++k) {
                const TclWord& argument = words.at(k);
                if (options && argument.text == QLatin1String("--")) {
                    options = false;
                    continue;
                }
                if (options && !argument.computed && argument.text.startsWith(QLatin1Char('-'))) {
                    static const QStringList with_value{QStringLiteral("-directory"), QStringLiteral("-path"),
                                                        QStringLiteral("-types")};
                    if (with_value.contains(argument.text) && k + 1 < words.size()) {
                        ++k;
                        if (argument.text != QLatin1String("-types"))
                            directory = words.at(k).computed ? QString() : words.at(k).text;
                    }
                    continue;
                }
                options = false;
                if (!argument.computed && !argument.text.isEmpty())
                    *patterns << (directory.isEmpty() ? argument.text : directory + QLatin1Char('/') + argument.text);
            }
        }
        if (word.braced) {
            collectGlobPatterns(text.mid(word.innerStart, word.innerLength), depth + 1, patterns);
            continue;
        }
        // A command substitution is a script of its own: "[glob src/*.vhd]".
        const QStringView inside(word.text);
        for (qsizetype open = inside.indexOf(QLatin1Char('[')); open >= 0;) {
            int level = 0;
            qsizetype close = inside.size();
            for (qsizetype c = open; c < inside.size(); ++c) {
                if (inside.at(c) == QLatin1Char('\\'))
                    ++c;
                else if (inside.at(c) == QLatin1Char('['))
                    ++level;
                else if (inside.at(c) == QLatin1Char(']') && --level == 0) {
                    close = c;
                    break;
                }
            }
            collectGlobPatterns(inside.mid(open + 1, close - open - 1), depth + 1, patterns);
            open = inside.indexOf(QLatin1Char('['), close);
        }
    }
}

} // namespace

QStringList tclGlobPatterns(const QString& text)
{
    QStringList patterns;
    collectGlobPatterns(text, 0, &patterns);
    patterns.removeDuplicates();
    return patterns;
}

bool tclScriptHolds(const QString& text, const std::function<bool(const TclCommand&)>& takes)
{
    Core::LongOperation looking(QStringLiteral("Looking into a Tcl script"));
    TclScriptReading reading;
    reading.takes = takes;
    const std::function<void(const TclCommand&)> take = [](const TclCommand&) {};
    const std::function<void(const QString&)> note = [](const QString&) {};
    ScriptWalker walker(reading, text, QString(), take, note);
    walker.findFirstOnly();
    return !walker.held(text, 1, 0).isEmpty();
}

QString folderChangeNote(const TclCommand& command, const QString& path, const QString& read_from)
{
    QString folder = QStringLiteral("the home folder");
    if (command.words.size() >= 2) {
        const TclWord& word = command.words.at(1);
        folder = word.computed ? QStringLiteral("a folder the script computes (%1)").arg(shownWord(word))
                               : shownWord(word);
    }
    return QStringLiteral("Line %1 of %2 changes the folder to %3 (cd), which the import does not follow: relative "
                          "files are read from %4.")
        .arg(command.line)
        .arg(path, folder, read_from);
}

} // namespace FirmwareBase
