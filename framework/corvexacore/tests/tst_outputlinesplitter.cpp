#include <corvexacore/outputlinesplitter.h>

#include <QtTest>
#include <testsupport/testmain.h>

using Core::OutputLineSplitter;

namespace {

const QStringList kIseMarkers{QStringLiteral("INFO:"), QStringLiteral("WARNING:"), QStringLiteral("ERROR:")};

// A line as "marker|text|left out", line feeds and carriage returns shown
// as "\n" and "\r".
QString shown(const OutputLineSplitter::Line& line)
{
    QString text = line.marker + QLatin1Char('|') + line.text + QLatin1Char('|') + QString::number(line.leftOut);
    return text.replace(QLatin1Char('\n'), QLatin1String("\\n")).replace(QLatin1Char('\r'), QLatin1String("\\r"));
}

QStringList split(const QStringList& breaks, qsizetype bound, const QList<QByteArray>& reads)
{
    OutputLineSplitter splitter(bound);
    splitter.setBreakStrings(breaks);
    QStringList lines;
    for (const QByteArray& read : reads) {
        for (const OutputLineSplitter::Line& line : splitter.take(read))
            lines << shown(line);
    }
    for (const OutputLineSplitter::Line& line : splitter.finish())
        lines << shown(line);
    return lines;
}

} // namespace

// A program's output split into lines at its break strings, as it arrives in
// reads of any size: the same lines whatever the reads, a character split by
// a read kept whole, a line past the bound cut with the count of what was
// left out, and a long message between a tool's markers handed on in pieces
// at its line ends.
class tst_OutputLineSplitter : public QObject
{
    Q_OBJECT

private slots:
    void linesWhateverTheReads_data();
    void linesWhateverTheReads();
    void logText();
    void resetForgetsTheUnfinishedLine();
    void longLinesOfATextAreCut_data();
    void longLinesOfATextAreCut();
};

void tst_OutputLineSplitter::linesWhateverTheReads_data()
{
    QTest::addColumn<QStringList>("breaks");
    QTest::addColumn<int>("bound");
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<QStringList>("expected");

    const QStringList lineEnds;
    QTest::newRow("lines") << lineEnds << 64 << QList<QByteArray>{"first\nsecond\n"}
                           << QStringList{"|first|0", "\\n|second|0"};
    QTest::newRow("last line without line end")
        << lineEnds << 64 << QList<QByteArray>{"a\n", "no line end"} << QStringList{"|a|0", "\\n|no line end|0"};
    QTest::newRow("empty lines are lines") << lineEnds << 64 << QList<QByteArray>{"a\n\nb"}
                                           << QStringList{"|a|0", "\\n||0", "\\n|b|0"};
    QTest::newRow("nothing written") << lineEnds << 64 << QList<QByteArray>{} << QStringList{};
    QTest::newRow("break string split by a read")
        << QStringList{"\r\n"} << 64 << QList<QByteArray>{"a\r", "\nb\r", "\r\n"}
        << QStringList{"|a|0", "\\r\\n|b\\r|0"};
    QTest::newRow("marker split by a read")
        << kIseMarkers << 64 << QList<QByteArray>{"INFO:x WAR", "NING:y\nERR", "OR:z"}
        << QStringList{"||0", "INFO:|x |0", "WARNING:|y\\n|0", "ERROR:|z|0"};
    QTest::newRow("character split by a read")
        << lineEnds << 64 << QList<QByteArray>{"x\xC3", "\xA4y\n\xE2\x82", "\xAC"}
        << QStringList{QString::fromUtf8("|x\xC3\xA4y|0"), QString::fromUtf8("\\n|\xE2\x82\xAC|0")};
    QTest::newRow("line of the bound is whole")
        << lineEnds << 16 << QList<QByteArray>{"0123456789abcdef\nnext"}
        << QStringList{"|0123456789abcdef|0", "\\n|next|0"};
    QTest::newRow("line past the bound is cut")
        << lineEnds << 16 << QList<QByteArray>{"0123456789abcdefXYZ\nnext\n"}
        << QStringList{"|0123456789abcdef|3", "\\n|next|0"};
    QTest::newRow("cut line without line end")
        << lineEnds << 16 << QList<QByteArray>{"start\n", QByteArray(1000, 'x'), QByteArray(1000, 'y')}
        << QStringList{"|start|0", "\\n|xxxxxxxxxxxxxxxx|1984"};
    QTest::newRow("cut before a character the bound would split")
        << lineEnds << 16 << QList<QByteArray>{"0123456789abcd\xE2\x82\xAC" "rest"}
        << QStringList{"|0123456789abcd|7"};
    // Bytes that are no text are kept as they decode, and cut where a
    // character would end.
    const QByteArray binary = QByteArray("\x00\xFF\xFE\x01", 4) + QByteArray(40, '\x80');
    QTest::newRow("binary") << lineEnds << 16 << QList<QByteArray>{binary, QByteArray("\n\x00", 2)}
                            << QStringList{"|" + QString::fromUtf8(binary.left(13)) + "|31",
                                           QString::fromUtf8(QByteArray("\\n|\x00|0", 6))};
    // Between a tool's markers, a message of many lines.
    QTest::newRow("long message in pieces at its line ends")
        << kIseMarkers << 16 << QList<QByteArray>{"INFO:aaaa\nbbbb\ncccc\ndddd\nWARNING:x"}
        << QStringList{"||0", "INFO:|aaaa\\nbbbb\\ncccc|0", "\\n|dddd\\n|0", "WARNING:|x|0"};
    QTest::newRow("long line of a message cut up to its line end")
        << kIseMarkers << 16 << QList<QByteArray>{"INFO:short\n" + QByteArray(30, 'z') + "\nafter\nERROR:e"}
        << QStringList{"||0", "INFO:|short|0", "\\n|zzzzzzzzzzzzzzzz|14", "\\n|after\\n|0", "ERROR:|e|0"};
    QTest::newRow("message ends while its line is cut")
        << kIseMarkers << 16 << QList<QByteArray>{"INFO:" + QByteArray(20, 'z') + "ERROR:e"}
        << QStringList{"||0", "INFO:|zzzzzzzzzzzzzzzz|4", "ERROR:|e|0"};
}

void tst_OutputLineSplitter::linesWhateverTheReads()
{
    QFETCH(QStringList, breaks);
    QFETCH(int, bound);
    QFETCH(QList<QByteArray>, reads);
    QFETCH(QStringList, expected);
    QCOMPARE(split(breaks, bound, reads), expected);
    // Read at once, and a byte at a time.
    const QByteArray all = reads.isEmpty() ? QByteArray() : std::accumulate(reads.cbegin() + 1, reads.cend(), reads.first());
    QCOMPARE(split(breaks, bound, {all}), expected);
    QList<QByteArray> bytes;
    for (char byte : all)
        bytes.append(QByteArray(1, byte));
    QCOMPARE(split(breaks, bound, bytes), expected);
}

void tst_OutputLineSplitter::logText()
{
    QCOMPARE((OutputLineSplitter::Line{QString(), "done\r\r", 0}).logText(), QString("done"));
    QCOMPARE((OutputLineSplitter::Line{QString(), "10%\r20", 12345678}).logText(),
             QString("10%\r20 … (line cut: 12345678 bytes left out)"));
}

void tst_OutputLineSplitter::resetForgetsTheUnfinishedLine()
{
    // Held: the marker the line followed, a line cut, the start of a break.
    OutputLineSplitter splitter(16);
    splitter.setBreakStrings({"\r\n"});
    QCOMPARE(splitter.take("a\r\nunfinished" + QByteArray(40, 'x') + "\r").size(), 1);
    splitter.reset();
    const QList<OutputLineSplitter::Line> lines = splitter.take("\nfresh\r\n");
    QCOMPARE(lines.size(), 1);
    QCOMPARE(shown(lines.at(0)), QString("|\\nfresh|0"));
}

void tst_OutputLineSplitter::longLinesOfATextAreCut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("asOneLine");
    QTest::addColumn<QString>("expected");
    // Lines of the bound (8) and the room for a note.
    const qsizetype past = 8 + Core::OutputLineSplitter::CutNoteRoom;
    const QString bound(8, 'a');
    const QString longest(past, 'a');
    const QString note = QStringLiteral(" … (line cut: %1 bytes left out)");
    QTest::newRow("within the bound and its note") << QString("ab\n" + longest) << false << QString("ab\n" + longest);
    QTest::newRow("a line the splitter cut")
        << QString(bound + note.arg(123456789)) << false << QString(bound + note.arg(123456789));
    QTest::newRow("the long one of three lines") << QString("ab\n" + longest + "bc\n\ncd\n") << false
                                                 << QString("ab\n" + bound + note.arg(past - 8 + 2) + "\n\ncd\n");
    QTest::newRow("each long line") << QString(longest + "b\n" + longest + "bc") << false
                                    << QString(bound + note.arg(past - 7) + "\n" + bound + note.arg(past - 6));
    // What is left out counts as UTF-8 counts it.
    QTest::newRow("the bytes left out") << QString(longest + "äö€") << false << QString(bound + note.arg(past - 8 + 7));
    // A character of two UTF-16 units is never halved.
    QTest::newRow("a character of two units at the bound")
        << (QString(7, 'a') + QString::fromUcs4(U"\U0001F600") + longest) << false
        << QString(QString(7, 'a') + note.arg(4 + past));
    QTest::newRow("line ends inside one line, as rich text shows them")
        << QString("abcd\nefgh\n" + longest) << true << QString("abcd\nefg" + note.arg(2 + past));
}

// Text that no tool wrote (a script's line, a message) is cut as the
// splitter cuts a tool's line, with the same note.
void tst_OutputLineSplitter::longLinesOfATextAreCut()
{
    QFETCH(QString, text);
    QFETCH(bool, asOneLine);
    QFETCH(QString, expected);
    QCOMPARE(Core::OutputLineSplitter::cutLongLines(text, 8, asOneLine), expected);
}

TRV_TEST_GUILESS_MAIN(tst_OutputLineSplitter)
#include "tst_outputlinesplitter.moc"
