// Prints how long the window waits at most when Import Altera Quartus Tcl
// Script opens a large script in its wizard, from the file dialog's Open
// (the parser handed the file) to the wizard on screen, with the operations'
// window installed as the workbench installs it, and the same for Import
// Altera Quartus Project of a project whose settings file holds the same
// assignments; beside them the time the script view takes to lay in the
// whole script and colour every line of it at once (a plain text view with
// the architecture highlighter on its document), which the window waited
// without a turn before; and for each wizard, from its Cancel until the
// import is over. Target: a wait of at most 200 ms. Arguments: the
// number of commands (default 1000000).
#include "quartusbenchmarksession.h"

#include <AlteraQuartusAddin/altera_quartus_parser.h>
#include <FirmwareBase/architecturehighlighter.h>
#include <FirmwareBase/firmwareplugin.h>

#include <interfaces/idesign.h>
#include <manager/designmanager.h>
#include <structures/designstructuremanager.h>
#include <testsupport/benchmarksession.h>
#include <testsupport/eventloopturns.h>
#include <testsupport/scriptedanswers.h>

#include <corvexacore/questions.h>
#include <corvexagui/longoperationdialog.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWizard>

using Plugins::Altera_Quartus_Parser;

namespace {

const qint64 kWaitTarget = 200;

bool writeScript(const QString& path, int commands)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text = "set_global_assignment -name TOP_LEVEL_ENTITY top\n";
    for (int i = 0; i < commands; ++i) {
        text += "set_global_assignment -name VHDL_FILE src/b" + QByteArray::number(i / 1000) + "/e"
                + QByteArray::number(i) + "_sim.vhd\n";
        if (text.size() > (1 << 20)) {
            if (file.write(text) != text.size())
                return false;
            text.clear();
        }
    }
    return file.write(text) == text.size();
}

// Hands the file to the parser as the file dialog's Open does and waits for
// its wizard, which is cancelled; prints the longest wait until then, and
// the longest from the Cancel until the import is over (what the wizard's
// script held let go of and handed back to the system).
bool untilWizard(QTextStream& out, Altera_Quartus_Parser& parser, const QString& file, const QString& format,
                 const QString& what)
{
    TestSupport::EventLoopTurns turns;
    TestSupport::EventLoopTurns cancelling;
    QElapsedTimer took;
    QElapsedTimer cancelled;
    qint64 shown_ms = -1;
    qint64 longest = -1;
    int shown_turns = 0;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* wizard = qobject_cast<QWizard*>(QApplication::activeModalWidget());
        if (!wizard)
            return;
        poll.stop();
        turns.stop();
        shown_ms = took.elapsed();
        longest = turns.longestWaitMs();
        shown_turns = turns.turns();
        cancelled.start();
        cancelling.start();
        wizard->reject();
    });
    // The road begins with the event loop idle, as after the file dialog:
    // what the earlier rows left for it is done first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    poll.start();
    took.start();
    turns.start();
    TervalonCore::Interfaces::IDesign* design = parser.parseDesignFromFile(
        file, format, TervalonCore::AllDesignItems, Altera_Quartus_Parser::ParserOptions(0x1382), nullptr);
    turns.stop();
    cancelling.stop();
    const qint64 cancel_ms = cancelled.isValid() ? cancelled.elapsed() : -1;
    if (design)
        delete design->objectBase();
    const bool met = shown_ms >= 0 && longest <= kWaitTarget;
    out << what << ", from the file to the wizard on screen: longest wait of the event loop " << longest << " ms ("
        << shown_turns << " turns; the wizard showed after " << shown_ms << " ms; target " << kWaitTarget << " ms)"
        << (met ? "" : " FAILED") << "\n";
    const bool cancel_met = cancel_ms >= 0 && cancelling.longestWaitMs() <= kWaitTarget;
    out << what << ", from Cancel on the wizard to the import's end: longest wait of the event loop "
        << cancelling.longestWaitMs() << " ms (" << cancelling.turns() << " turns; over after " << cancel_ms
        << " ms; target " << kWaitTarget << " ms)" << (cancel_met ? "" : " FAILED") << "\n";
    out.flush();
    return met && cancel_met;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int commands = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    QTextStream out(stdout);
    QuartusBenchmark::FirmwareSession session;
    if (!session.start(out))
        return 1;
    TervalonCore::DesignManager::instance()->setExecutionStyle(TervalonCore::DesignManager::GraphicalExecution);
    CoreGui::LongOperationDialog::install();
    // Without a screen the parser shows its wizard only to a script of
    // answers; the wizard itself is driven here.
    TestSupport::ScriptedAnswers answers;
    Altera_Quartus_Parser parser;

    const QString script = session.filePath(QStringLiteral("large.tcl"));
    if (!writeScript(script, commands)) {
        out << "cannot write the script\n";
        return 1;
    }
    out << "Import Altera Quartus Tcl Script of " << commands << " commands ("
        << QFileInfo(script).size() / (1024 * 1024) << " MB)\n";

    const bool script_met = untilWizard(out, parser, script, Altera_Quartus_Parser::tclScriptFormat(),
                                        QStringLiteral("Tcl script"));
    // The same assignments as a project's settings file: the project
    // wizard shows no script, what comes before it reads the settings.
    const QString project = session.filePath(QStringLiteral("project/large.qpf"));
    QDir().mkpath(QFileInfo(project).path());
    QFile qpf(project);
    const bool written = qpf.open(QIODevice::WriteOnly)
        && QFile::copy(script, session.filePath(QStringLiteral("project/large.qsf")));
    qpf.close();
    const bool project_met = written
        && untilWizard(out, parser, project, Altera_Quartus_Parser::projectFormat(), QStringLiteral("project"));
    // Before: the whole script laid in and coloured in one go. Last: the
    // million small blocks it lets go of would make the next large
    // allocation of the roads above wait for the allocator to gather them.
    qint64 before_ms = 0;
    {
        QFile file(script);
        QPlainTextEdit view;
        FirmwareBase::ArchitectureHighlighter everything(view.document());
        view.show();
        QElapsedTimer timer;
        timer.start();
        if (file.open(QIODevice::ReadOnly))
            view.setPlainText(QString::fromUtf8(file.readAll()));
        before_ms = timer.elapsed();
    }
    out << "before: the script view laid in and coloured the script in " << before_ms
        << " ms without a turn of the event loop\n";
    return script_met && project_met ? 0 : 1;
}
