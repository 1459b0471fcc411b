#pragma once

// One check for every reader of a file that comes from outside: the fuzz
// targets (scripts/fuzz.sh) run it on each input they make, and the corpus
// test runs it on each input kept below fuzz/corpus/<reader>/. A reader
// holds under an input when:
// - it neither crashes nor trips a sanitizer;
// - its time and its memory stay within a bound linear in the input's size;
// - it starts no program and writes nothing into the folder of its input;
// - every item of the design it makes is one that "files add" would take;
// - every design it makes can be saved;
// - what it read, written by its own export and read again, gives the same
//   items.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ReaderCheck {

// The readers by the names scripts/fuzz.sh takes, each with the file name
// its input is read under.
QStringList readers();

// Makes the session the readers run in below root (once per process);
// false with why when it cannot. Needs a QApplication.
bool start(const QString& root, QString* error);

// Runs reader on input: what broke the rules above, empty when it held.
QStringList check(const QString& reader, const QByteArray& input);

// The bounds of one reader's run on size bytes.
qint64 timeBoundMs(qint64 size);
qint64 memoryBoundBytes(qint64 size);

// The file that records each start of a program in this process (which
// fails as if the program were missing): none is made while a reader runs.
QString startRecordPath();

} // namespace ReaderCheck
