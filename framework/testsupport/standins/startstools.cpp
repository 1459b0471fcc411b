// trv-starts-tools removed|unrunnable
//
// Starts tools as this program's build steps do, from a copy of this
// program with the run root and the framework beside it: a first run finds
// the run root, which then goes ("removed", as a build that links it anew
// replaces it) or can no longer be run ("unrunnable"), and a second run
// starts a tool that leaves a daemon and works for the seconds given. It
// prints how the second start and run went, and the run's log.

#include <corvexacore/corvexaprocess.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 3)
        return 2;
    const QString how = QString::fromLatin1(argv[1]);
    const QString root = QCoreApplication::applicationDirPath() + QStringLiteral("/trv-runroot");
    {
        Core::CorvexaProcess first(QStringLiteral("First"));
        if (!first.startProcess(QStringLiteral("true"), {}) || !first.waitForDone(30000))
            return 3;
    }
    const bool changed = how == QLatin1String("removed")
        ? QFile::remove(root)
        : QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner);
    if (!changed)
        return 4;
    Core::CorvexaProcess second(QStringLiteral("Second"));
    QElapsedTimer clock;
    clock.start();
    const bool started = second.startProcess(
        QStringLiteral("sh"),
        {QStringLiteral("-c"),
         QStringLiteral("setsid sleep 61.5 </dev/null >/dev/null 2>&1 & sleep %1; echo worked").arg(QLatin1String(argv[2]))});
    const qint64 startTook = clock.elapsed();
    second.waitForDone(120000);
    std::printf("started %d after %lld ms, result %d after %lld ms\n%s\n", started ? 1 : 0,
                static_cast<long long>(startTook), int(second.result()), static_cast<long long>(clock.elapsed()),
                qPrintable(second.logText()));
    return 0;
}
