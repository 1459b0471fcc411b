/*
 * Tests ProcessTable from three sides: parsing hand-written stat lines, finding the running test
 * process in the live table, and moving bytes through descriptors and files. The parsing and byte
 * tests are data driven, so Qt runs the _data() slot first and then the matching slot once per
 * row. The live test has no rows and compares the table with what the system calls report about
 * the test itself. The slots share no state and can run alone or in any order.
 */
#include <corvexacore/processtable.h>

#include <QtTest>
#include <testsupport/testmain.h>

#include <fcntl.h>
#include <unistd.h>

using Core::ProcessTable;

// The process table that follows a tool run's programs: the lines of
// /proc/<pid>/stat, whose program name may hold anything, read into the
// parent, the session and the start time that name a process for good.
class tst_ProcessTable : public QObject
{
    Q_OBJECT

private slots:
    void statLinesAreRead_data();
    void statLinesAreRead();
    void thisProcessIsFound();
    void bytesGoOutAndComeInWhole_data();
    void bytesGoOutAndComeInWhole();
};

void tst_ProcessTable::statLinesAreRead_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("pid");
    QTest::addColumn<int>("parent");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("session");
    QTest::addColumn<char>("state");
    QTest::addColumn<qulonglong>("start");

    // Everything from the ninth field on. Eight fields stand before it in the rows that use it, so
    // 123456789, the fourteenth value here, is field 22, the start time.
    const QByteArray rest = " 4194560 812 0 0 0 1 2 0 0 20 0 1 0 123456789 9437184 523 18446744073709551615 1 1 0 0 0 0 "
                            "65536 4 65538 1 0 0 17 3 0 0 0 0 0\n";
    QTest::newRow("plain") << "4321 (bash) S 4300 4320 4321 34816 4321" + rest << true << 4321 << 4300 << 4320 << 4321 << 'S'
                           << 123456789ULL;
    // The name here is "a) b (c) ", so only the last closing parenthesis ends it. Stopping at the
    // first one would read "b" as the state instead of R.
    QTest::newRow("name with blanks and parentheses")
        << "77 (a) b (c) ) R 5 77 60 0 -1" + rest << true << 77 << 5 << 77 << 60 << 'R' << 123456789ULL;
    QTest::newRow("zombie") << "88 (sleep) Z 1 88 88 0 -1" + rest << true << 88 << 1 << 88 << 88 << 'Z' << 123456789ULL;
    // Signed fields before the start time, -1, -51 and -20, must not upset the count that leads to
    // 4242.
    QTest::newRow("negative priority and nice")
        << QByteArray("9 (rt) S 2 0 0 0 -1 4194560 0 0 0 0 0 0 0 0 -51 -20 1 0 4242 0 0\n") << true << 9 << 2 << 0
        << 0 << 'S' << 4242ULL;
    // Stops after field 21, one short of the start time, so the line must be refused rather than
    // read with a start of 0.
    QTest::newRow("ends before the start time")
        << QByteArray("9 (cut) S 2 0 0 0 -1 4194560 0 0 0 0 0 0 0 0 20 0 1 0") << false << 0 << 0 << 0 << 0
        << '?' << 0ULL;
    QTest::newRow("no name") << QByteArray("9 S 2 0 0 0") << false << 0 << 0 << 0 << 0 << '?' << 0ULL;
    QTest::newRow("empty") << QByteArray() << false << 0 << 0 << 0 << 0 << '?' << 0ULL;
}

void tst_ProcessTable::statLinesAreRead()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, read);
    ProcessTable::Process process;
    QCOMPARE(ProcessTable::parseStat(line.constData(), size_t(line.size()), &process), read);
    // The values in the rows of refused lines are mere fillers and are not compared.
    if (!read)
        return;
    // QTEST looks up the column of the current row and insists on its declared type, hence the
    // casts to int and qulonglong.
    QTEST(int(process.pid), "pid");
    QTEST(int(process.parent), "parent");
    QTEST(int(process.group), "group");
    QTEST(int(process.session), "session");
    QTEST(process.state, "state");
    QTEST(qulonglong(process.start), "start");
}

void tst_ProcessTable::thisProcessIsFound()
{
    const ProcessTable table = ProcessTable::read();
    const ProcessTable::Process* self = table.find(::getpid());
    QVERIFY(self);
    QCOMPARE(self->parent, ::getppid());
    QCOMPARE(self->group, ::getpgrp());
    QCOMPARE(self->session, ::getsid(0));
    QCOMPARE(self->start, ProcessTable::ownStartTime());
    QVERIFY(table.find(::getpid(), self->start));
    // A pid can be reused, so the same pid with a start time one higher counts as another process
    // and must not be found.
    QVERIFY(!table.find(::getpid(), self->start + 1));
    bool child = false;
    // Asking for the children of this process's parent must list this process, possibly among
    // siblings.
    for (const ProcessTable::Process* process : table.childrenOf(::getppid()))
        child = child || process->pid == ::getpid();
    QVERIFY(child);
}

void tst_ProcessTable::bytesGoOutAndComeInWhole_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("room"); // the buffer of readFile()
    QTest::newRow("empty") << 0 << 64;
    QTest::newRow("one byte") << 1 << 64;
    // readFile() keeps one byte for the closing zero: 63 bytes just fit a room of 64, while 64
    // bytes are cut to 63.
    QTest::newRow("fills the buffer but its end") << 63 << 64;
    QTest::newRow("longer than the buffer") << 64 << 64;
    // readToEnd() takes a few kilobytes at a time.
    QTest::newRow("one chunk") << 4096 << 8192;
    QTest::newRow("a chunk and a byte") << 4097 << 8192;
    QTest::newRow("many chunks, cut") << 70000 << 65536;
}

// A file of /proc, an environment handed over: its bytes go out and come in
// whole, zero bytes too, and readFile() keeps to its buffer.
void tst_ProcessTable::bytesGoOutAndComeInWhole()
{
    QFETCH(int, size);
    QFETCH(int, room);
    QTemporaryFile file;
    QVERIFY(file.open());
    QByteArray content;
    // The pattern repeats every 251 bytes, which does not divide 4096, so a lost or doubled chunk
    // shifts the content: byte 4096 is 80, not 0. It also puts zero bytes in the middle.
    for (int i = 0; i < size; ++i)
        content += char(i % 251);
    QVERIFY(ProcessTable::writeAll(file.handle(), content.constData(), size_t(size)));

    QByteArray whole;
    // A second descriptor starts at offset 0, while the one just written through stands at the
    // end. Being read-only, it also serves for the write below that has to fail.
    const int descriptor = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(descriptor >= 0);
    ProcessTable::readToEnd(descriptor, [&whole](const char* chunk, size_t length) { whole.append(chunk, qsizetype(length)); });
    // A descriptor that takes nothing says so.
    QVERIFY(!ProcessTable::writeAll(descriptor, "x", 1));
    ::close(descriptor);
    QCOMPARE(whole, content);

    // Filled with 'x' so that the zero found at the end can only come from readFile().
    QByteArray buffer(room, 'x');
    const ssize_t read = ProcessTable::readFile(QFile::encodeName(file.fileName()).constData(), buffer.data(), size_t(room));
    const int kept = qMin(size, room - 1);
    QCOMPARE(int(read), kept);
    QCOMPARE(buffer.left(kept), content.left(kept));
    QCOMPARE(buffer.at(kept), '\0');
    // A file that cannot be opened gives -1, which keeps it apart from an empty one, where the
    // count is 0.
    QCOMPARE(ProcessTable::readFile("/nonexistent/file", buffer.data(), size_t(room)), ssize_t(-1));
}

TRV_TEST_GUILESS_MAIN(tst_ProcessTable)
#include "tst_processtable.moc"
