// Prints how long classifying file names takes, as a repository scan or a
// large design does it: names of the workbench's own types, names only the
// system database knows, and names nobody knows.
#include <mimetypes/mimedatabase.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>

namespace {

void measure(const MimeTypes::MimeDatabase& db, const char* label, const QStringList& names)
{
    const int rounds = 5000;
    int textFiles = 0;
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < rounds; ++round) {
        for (const QString& name : names)
            textFiles += db.mimeTypeForFile(name, MimeTypes::MimeDatabase::MatchExtension)
                             .inherits(QStringLiteral("text/plain"));
    }
    const qint64 nanoseconds = timer.nsecsElapsed();
    const int lookups = rounds * int(names.size());
    std::printf("%-28s %8d lookups %8.2f us per lookup (%d text)\n", label, lookups,
                nanoseconds / 1000.0 / lookups, textFiles);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    MimeTypes::MimeDatabase db;
    QString error;
    if (!db.addMimeTypesFile(QStringLiteral(TRV_MIME_TYPES_FILE), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    measure(db, "workbench types", {"top.vhd", "alu.v", "pins.xdc", "cpu.tvd.xml", "fit.qsf"});
    measure(db, "system types", {"readme.txt", "data.csv", "notes.doc", "logo.png", "main.c"});
    measure(db, "unknown names", {"a.zzz1", "b.zzz2", "noext", "c.d.e.zzz3", "x.yyy"});
    return 0;
}
