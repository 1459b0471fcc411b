// Prints how long classifying file names takes, as a repository scan or a
// large design does it, beside the system's QMimeDatabase on the same names:
// names of the workbench's own types, names only the system database knows,
// names nobody knows, and the distinct files of a design (missing ones and
// files on disk) by path.
#include <mimetypes/mimedatabase.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeDatabase>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

using MimeTypes::MimeDatabase;

// Runs the whole list rounds times under one timer and returns the mean per lookup, so building
// the list stays outside the timing. With 5 names and 2000 rounds the time is divided by 10000,
// and 20 ms in total gives 2 us. Rounds and names must not be zero, as both are in the divisor.
// textFiles is reset here and counts the hits of every round, not the distinct names.
double microsecondsPerLookup(int rounds, const QStringList& names,
                             const std::function<bool(const QString&)>& lookup, int* textFiles)
{
    *textFiles = 0;
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < rounds; ++round) {
        for (const QString& name : names)
            *textFiles += lookup(name);
    }
    return timer.nsecsElapsed() / 1000.0 / (double(rounds) * names.size());
}

void measure(const MimeDatabase& db, const char* label, const QStringList& names, int rounds,
             MimeDatabase::MatchMode mode)
{
    const QString text = QStringLiteral("text/plain");
    QMimeDatabase system;
    int ours = 0;
    int theirs = 0;
    const double oursTime = microsecondsPerLookup(rounds, names, [&](const QString& name) {
        return db.mimeTypeForFile(name, mode).inherits(text);
    }, &ours);
    const double systemTime = microsecondsPerLookup(rounds, names, [&](const QString& name) {
        // The cast carries the mode over by number, so both sides do the same kind of lookup only
        // while the two enumerations give a mode the same value.
        return system.mimeTypeForFile(name, static_cast<QMimeDatabase::MatchMode>(mode)).inherits(text);
    }, &theirs);
    // The ratio is the system's time over ours: 6.0 us against 1.5 us prints 4.0x, and above 1
    // ours is the faster. The two text counts show whether both databases agree on how many
    // lookups ended in text.
    std::printf("%-34s %8lld lookups %8.2f us per lookup, QMimeDatabase %8.2f us (%.1fx) (%d/%d text)\n",
                label, qint64(rounds) * names.size(), oursTime, systemTime, systemTime / oursTime,
                ours, theirs);
}

QStringList designFiles(const QString& folder, int count)
{
    // The index modulo 8 picks the suffix, so the array must keep eight entries. File 10 takes
    // entry 2 and becomes unit_00010.tcl; file 7 takes the empty entry and has no suffix. Of 10000
    // paths each suffix gets 1250.
    static const char* const suffixes[] = {".vhd", ".v", ".tcl", ".xdc", ".txt", ".csv", ".sv", ""};
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths.append(QStringLiteral("%1/src/unit_%2%3").arg(folder).arg(i, 5, 10, QLatin1Char('0'))
                         .arg(QLatin1String(suffixes[i % 8])));
    return paths;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    MimeDatabase db;
    QString error;
    if (!db.addMimeTypesFile(QStringLiteral(TRV_MIME_TYPES_FILE), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // These short lists are matched by extension, so none of the names has to exist on disk.
    const auto extension = MimeDatabase::MatchExtension;
    measure(db, "workbench types", {"top.vhd", "alu.v", "pins.xdc", "cpu.tvd.xml", "fit.qsf"}, 2000,
            extension);
    measure(db, "system types", {"readme.txt", "data.csv", "notes.doc", "logo.png", "main.c"}, 2000,
            extension);
    measure(db, "unknown names", {"a.zzz1", "b.zzz2", "noext", "c.d.e.zzz3", "x.yyy"}, 2000,
            extension);

    QTemporaryDir folder;
    // The folder "missing" is never created, so these paths lead to no file. One round is enough,
    // and it keeps every path distinct: no lookup repeats an earlier one.
    const QStringList missing = designFiles(folder.path() + QLatin1String("/missing"), 10000);
    measure(db, "10k design paths, missing", missing, 1, MimeDatabase::MatchDefault);
    const QStringList present = designFiles(folder.path(), 10000);
    // QFile creates no folders, so src has to exist before the first file is opened.
    QDir().mkpath(folder.path() + QLatin1String("/src"));
    for (const QString& path : present) {
        QFile file(path);
        // Each file gets the same short content whatever its suffix. The file object ends with its
        // turn of the loop, which closes and flushes it before the measuring starts.
        if (!file.open(QIODevice::WriteOnly) || file.write("-- unit\n") < 0) {
            std::fprintf(stderr, "Cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    measure(db, "10k design files on disk", present, 1, MimeDatabase::MatchDefault);
    return 0;
}
