// Opening large files: a 100 MB binary file in the binary editor (open, page
// through, jump to the end) beside `xxd FILE >/dev/null`, and a 50 MB text
// file in the text editor (open, go to the last line) beside
// `cat FILE >/dev/null`. Prints wall time and the growth of peak resident
// memory of each step.
//
//     QT_QPA_PLATFORM=offscreen build/benchmarks/bench_editoropen [MB-binary] [MB-text]

#include <BinaryEditorAddin/binaryeditor.h>
#include <BinaryEditorAddin/qhexview.h>
#include <TextEditorAddin/qscicodeeditor.h>
#include <TextEditorAddin/texteditor.h>

#include <testsupport/processmemory.h>

#include <corvexagui/corvexaapplication.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

// Returns the wall time in milliseconds, the start of the process included, or -1 when the program
// cannot be started or runs longer than ten minutes.
double runTool(const QString& program, const QString& file)
{
    QProcess process;
    // The output goes straight to the null device, so no time is spent passing it through a pipe
    // into this process.
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, {file});
    if (!process.waitForFinished(600000))
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

// A ratio below 1 means the editor was faster than the tool: 50 ms against 200 ms prints 0.250.
// When runTool gave -1 the ratio is printed as 0.000 instead of a negative number.
void report(const char* what, double ms, qint64 growth_kb, double tool_ms, const char* tool)
{
    std::printf("%-34s %9.1f ms  peak +%7.1f MB   %s: %9.1f ms  ratio %.3f\n", what, ms, growth_kb / 1024.0, tool,
                tool_ms, tool_ms > 0 ? ms / tool_ms : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    // QApplication picks its platform when it is constructed, so this has to come first. It also
    // replaces a value set by the caller.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 binary_mb = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100;
    const qint64 text_mb = argc > 2 ? QByteArray(argv[2]).toLongLong() : 50;
    QTemporaryDir folder;
    // The session path moves into the scratch folder before any editor is made.
    CoreGui::CorvexaApplication::setApplicationSessionPath(folder.path());

    const QString binary = folder.filePath(QStringLiteral("data.bin"));
    {
        QFile file(binary);
        file.open(QIODevice::WriteOnly);
        QByteArray block(1 << 20, '\0');
        // Fills the block with a varying pattern: byte 1 is 131 >> 3 = 16, byte 16 is 2096 >> 3 =
        // 262, of which the cast keeps 6. The largest product, about 137 million, still fits an
        // int.
        for (int i = 0; i < block.size(); ++i)
            block[i] = char((i * 131) >> 3);
        for (qint64 i = 0; i < binary_mb; ++i)
            file.write(block);
    }
    // BENCH_TEXT_NAME gives the file another name and so another suffix; unset or empty means
    // data.vhd.
    const QString text = folder.filePath(QString::fromLocal8Bit(qgetenv("BENCH_TEXT_NAME").isEmpty() ? "data.vhd" : qgetenv("BENCH_TEXT_NAME")));
    {
        QFile file(text);
        file.open(QIODevice::WriteOnly);
        const QByteArray line("  signal counter_value : unsigned(31 downto 0) := (others => '0'); -- line\n");
        // The block holds whole lines only, so it ends a little above 1 MiB: 13982 lines of 75
        // bytes make 1048650 bytes.
        QByteArray block;
        while (block.size() < (1 << 20))
            block += line;
        // The shift binds tighter than the comparison, so the limit is in bytes. For 50 MB that is
        // 52428800, reached after 50 blocks with 3700 bytes to spare.
        for (qint64 written = 0; written < text_mb << 20; written += block.size())
            file.write(block);
    }

    {
        // The peak only ever rises, so without the reset the memory used while writing the files
        // could hide what the editor adds.
        TestSupport::resetPeakMemory();
        const qint64 before = TestSupport::peakMemoryKb();
        QElapsedTimer timer;
        timer.start();
        Editing::BinaryEditor editor;
        QString error;
        if (!editor.open(binary, &error)) {
            std::printf("binary open failed: %s\n", qPrintable(error));
            return 1;
        }
        QHexView* view = editor.hexView();
        view->resize(900, 700);
        view->show();
        for (int page = 0; page < 200; ++page) {
            view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
            // No event loop runs here. repaint() draws at once, where update() would only queue
            // the drawing and leave it out of the time.
            view->viewport()->repaint();
        }
        view->scrollToOffset(view->size() - 1);
        view->viewport()->repaint();
        // Taken before xxd is started, so the tool's run does not count towards the editor.
        const double ms = timer.nsecsElapsed() / 1e6;
        report("binary: open, 200 pages, end", ms, TestSupport::peakMemoryKb() - before, runTool(QStringLiteral("xxd"), binary), "xxd");
    }
    {
        // The binary editor was destroyed at the end of its block, and the new reset keeps its
        // peak out of the text editor's growth.
        TestSupport::resetPeakMemory();
        const qint64 before = TestSupport::peakMemoryKb();
        QElapsedTimer timer;
        timer.start();
        Editing::TextEditor editor;
        QString error;
        if (!editor.open(text, &error)) {
            std::printf("text open failed: %s\n", qPrintable(error));
            return 1;
        }
        // A reading between, with the timer running on: the total below includes it.
        const double open_ms = timer.nsecsElapsed() / 1e6;
        editor.editor()->resize(900, 700);
        editor.editor()->show();
        // Lines count from 0, so the last one is lines() - 1.
        editor.gotoLine(editor.editor()->lines() - 1, 0);
        editor.editor()->ensureLineVisible(editor.editor()->lines() - 1);
        editor.editor()->repaint();
        const double ms = timer.nsecsElapsed() / 1e6;
        const qint64 growth = TestSupport::peakMemoryKb() - before;
        report("text: open, go to last line", ms, growth, runTool(QStringLiteral("cat"), text), "cat");
        std::printf("%-34s %9.1f ms\n", "text: of which open", open_ms);
        // Growth in KB becomes MB and is set against the file's size: 150 MB for a file of 50 MB
        // prints 3.00.
        std::printf("%-34s %9.2f x file size\n", "text: peak growth", growth / 1024.0 / double(text_mb));
    }
    return 0;
}
