#pragma once

#include "qconsole.h"

#include <QMutex>
#include <QTextCursor>

#include <tcl.h>

namespace TclScripting {

// The one Tcl console of the process: every Tcl command line runs through it,
// and the interpreter's standard output and error channels write into it.
class TCLSCRIPTING_EXPORT QtclConsole : public QConsole
{
    Q_OBJECT
public:
    // Creates the console on the first call; later calls ignore the arguments.
    static QtclConsole* getInstance(QWidget* parent = nullptr,
                                    const QString& welcomeText = QString());
    // The console when it exists; never creates it.
    static QtclConsole* existingInstance() { return theInstance; }
    ~QtclConsole() override;

    QString interpretCommand(const QString& command, int* resultCode) override;
    bool isCommandComplete(const QString& command) override;
    QStringList suggestCommand(const QString& command, QString& prefix) override;

    void logConsoleOutput(const QString& text);
    void logErrorOutput(const QString& text);
    // A command the program ran in the interpreter before the console existed
    // enters the history and the recorded commands as if it had run here.
    void recordInterpreted(const QString& command, int resultCode);
    // Shows what a channel was written in its colour, as it was written:
    // a piece without a line end stays open for the next one, and tells the
    // listeners.
    void writeChannelOutput(const QString& text, bool error);
    // Shows what the channels hold of a character that a write left split;
    // done after every command the console runs.
    static void showHeldChannelOutput();
    // Shows what the programs that scripts started from the console wrote
    // to its standard output and error and it has not shown yet.
    static void showProgramOutput();

    // The program made the process's standard channels itself (the
    // shell's, which write to its terminal) and keeps them: the console
    // makes none and is told what they were handed, each piece as it was
    // written. Called before the console exists.
    static void keepProgramChannels();
    static void programChannelWritten(const char* bytes, int count, bool error);

    // The console's own commands "set_prompt" and "save_script". Its
    // "history" is Tcl's own, as in tclsh: the lines typed here enter it.
    int setPrompt(ClientData, Tcl_Interp* interp, int argc, const char* argv[]);
    int saveScript(ClientData, Tcl_Interp* interp, int argc, const char* argv[]);
    using QConsole::saveScript;
    using QConsole::setPrompt;

    Tcl_Interp* interpreter() const { return m_interp; }

signals:
    // What scripts write to standard output and error, each piece as it
    // was written: a line, a part of one, or several.
    void newConsoleOutput(const QString& text);
    void newErrorOutput(const QString& text);

protected:
    void stopCommand() override;
    void commandEntered(const QString& command) override;

private:
    QtclConsole(QWidget* parent, const QString& welcomeText);
    void installChannels();
    static QString lineToRun(const QString& command);

    Tcl_Interp* m_interp = nullptr;
    QMutex m_interpretMutex;
    // While a line is interpreted: its output goes below it, not above the
    // prompt the console waits at.
    bool m_interpreting = false;
    // Where the line that output left open ends, while it is open.
    QTextCursor m_openLineEnd;
    // Of the open line: the characters shown, and once it passed the bound
    // of a line, the bytes left out so far (-1: none).
    qsizetype m_openLineShown = 0;
    qint64 m_openLineLeftOut = -1;
    // The open line is over: what it left out is said at its end.
    void endOpenLineCut();

    static QtclConsole* theInstance;
};

} // namespace TclScripting
