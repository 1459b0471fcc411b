#include "testmain.h"

#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace TestSupport {

namespace {

std::map<std::string, TestRunner>& registry()
{
    static std::map<std::string, TestRunner> tests;
    return tests;
}

QString& runningName()
{
    static QString name;
    return name;
}

std::string baseName(const char* sourceFile)
{
    std::string name(sourceFile);
    const auto slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

int usage(const char* program, const char* unknown)
{
    if (unknown)
        std::fprintf(stderr, "%s: no test named \"%s\"\n", program, unknown);
    std::fprintf(stderr, "Usage: %s <test> [Qt Test arguments]\nTests:\n", program);
    for (const auto& entry : registry())
        std::fprintf(stderr, "  %s\n", entry.first.c_str());
    return 2;
}

} // namespace

bool registerTest(const char* sourceFile, TestRunner run)
{
    const auto inserted = registry().emplace(baseName(sourceFile), run).second;
    if (!inserted)
        std::fprintf(stderr, "Test registered twice: %s\n", sourceFile);
    return inserted;
}

QString currentTestName()
{
    return runningName();
}

QStringList selfArguments(const QStringList& extra)
{
    return QStringList{currentTestName()} + extra;
}

} // namespace TestSupport

int main(int argc, char* argv[])
{
    using namespace TestSupport;
    if (argc < 2 || std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)
        return usage(argv[0], nullptr);
    const auto found = registry().find(argv[1]);
    if (found == registry().end())
        return usage(argv[0], argv[1]);
    runningName() = QString::fromStdString(found->first);
    // The programs a test starts meet the ending signals as a user's
    // terminal gives them, also when the suite was started to ignore them
    // (in the background of a script, or under nohup): a program started
    // to ignore one keeps ignoring it.
    for (const int signal : {SIGINT, SIGQUIT, SIGHUP, SIGTERM}) {
        struct sigaction given = {};
        if (::sigaction(signal, nullptr, &given) == 0 && !(given.sa_flags & SA_SIGINFO) && given.sa_handler == SIG_IGN)
            std::signal(signal, SIG_DFL);
    }
    // Each class runs as it did as a program of its own: under its own name,
    // with its name taken out of the arguments Qt Test reads.
    QCoreApplication::setApplicationName(runningName());
    for (int i = 1; i + 1 < argc; ++i)
        argv[i] = argv[i + 1];
    argv[--argc] = nullptr;
    return found->second(argc, argv);
}
