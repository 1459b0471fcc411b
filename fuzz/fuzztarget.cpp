// The fuzz target of one reader, named by TRV_FUZZ_READER: libFuzzer hands
// it inputs, and each goes through the readers' check. A broken rule aborts
// with what broke it, so that libFuzzer keeps the input.

#include "readercheck.h"

#include <QApplication>
#include <QDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QString g_reader;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TRV_TEST_MODE", "1");
    static int app_argc = 1;
    static char* app_argv[] = {(*argv)[0], nullptr};
    (void)argc;
    static QApplication app(app_argc, app_argv);
    g_reader = QString::fromLocal8Bit(qgetenv("TRV_FUZZ_READER"));
    const QString scratch = QString::fromLocal8Bit(qgetenv("TRV_FUZZ_SCRATCH"));
    if (!ReaderCheck::readers().contains(g_reader) || scratch.isEmpty()) {
        std::fprintf(stderr, "TRV_FUZZ_READER names one of: %s; TRV_FUZZ_SCRATCH a folder of the run's own\n",
                     qPrintable(ReaderCheck::readers().join(QLatin1Char(' '))));
        std::exit(2);
    }
    QString error;
    if (!ReaderCheck::start(QDir(scratch).absolutePath(), &error)) {
        std::fprintf(stderr, "The readers' session cannot start: %s\n", qPrintable(error));
        std::exit(2);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList faults =
        ReaderCheck::check(g_reader, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!faults.isEmpty()) {
        std::fprintf(stderr, "The reader %s broke its rules:\n  %s\n", qPrintable(g_reader),
                     qPrintable(faults.join(QStringLiteral("\n  "))));
        std::abort();
    }
    return 0;
}
