/*
 * Checks the Core path functions against tables of sample paths with the answers expected for
 * them. A data slot fills a table, its partner fetches one row at a time, and the class has no
 * fields, so no row depends on what another left behind. Where two functions answer the same
 * question, one table serves both, and for the quick cleaning functions Qt itself gives the
 * expected value. The escape test alone builds real files and symbolic links, in temporary folders
 * of its own. The expected answers are those of Linux: letter case counts, and a backslash does
 * not separate folders for Qt.
 */
#include <corvexacore/corvexafileinfo.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/pathcleaning.h>
#include <corvexacore/pathsafety.h>
#include <corvexacore/wildcardmatcher.h>

#include <testsupport/testsupport.h>

#include <QtTest>
#include <testsupport/testmain.h>

using Core::FileUtils;
using Core::PathSafety;
using Core::WildcardMatcher;

// The path helpers: comparisons and prefixes, names and relative paths from
// outside, wildcards, and the file-name edits.
class tst_Paths : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs slots by name: it runs the one ending in _data first, then calls its partner
    // once for each row. A renamed slot loses its table. The values of a row must follow the order
    // of the addColumn calls, and QFETCH must use the name and type given there.
    void comparePaths_data();
    void comparePaths();
    void pathStartsWith_data();
    void pathStartsWith();
    void safeNamesAndRelativePaths_data();
    void safeNamesAndRelativePaths();
    void resolveInsideRefusesEscapes();
    void lengthLimits_data();
    void lengthLimits();
    void wildcards_data();
    void wildcards();
    void wildcardLists();
    void fileNameEdits_data();
    void fileNameEdits();
    void fileInfoActualPathAndValidity();
    void quickCleaningAgreesWithQt_data();
    void quickCleaningAgreesWithQt();
};

void tst_Paths::comparePaths_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("identical") << "/w/design" << "/w/design" << true;
    QTest::newRow("trailing separator") << "/w/design/" << "/w/design" << true;
    QTest::newRow("dot segments") << "/w/./x/../design" << "/w/design" << true;
    // The one row where ignoring case would change the answer, so it alone gives the second call
    // in comparePaths() its force.
    QTest::newRow("letter case differs on Linux") << "/w/Design" << "/w/design" << false;
    QTest::newRow("different") << "/w/a" << "/w/b" << false;
    QTest::newRow("one empty") << "" << "/w" << false;
}

void tst_Paths::comparePaths()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(FileUtils::comparePaths(a, b), same);
    // Callers that ask to ignore case still get the file system's rule.
    QCOMPARE(FileUtils::comparePaths(a, b, Qt::CaseInsensitive), same);
}

void tst_Paths::pathStartsWith_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("inside");
    QTest::newRow("below") << "/a/b/c.vhd" << "/a/b" << true;
    QTest::newRow("itself") << "/a/b" << "/a/b/" << true;
    // "/a" is a textual prefix of "/ab" but not a folder above it: the match has to end at a
    // separator. The next row shows the same one level down.
    QTest::newRow("sibling with longer name") << "/ab" << "/a" << false;
    QTest::newRow("sibling file") << "/a/bc.vhd" << "/a/b" << false;
    QTest::newRow("root") << "/a" << "/" << true;
    // The text starts with "/a", but the two ".." take away b and a, which leaves "/etc". The dot
    // segments must be resolved before the comparison.
    QTest::newRow("climbing out") << "/a/b/../../etc" << "/a" << false;
    QTest::newRow("case on Linux") << "/A/b" << "/a" << false;
    QTest::newRow("empty start") << "/a" << "" << false;
}

void tst_Paths::pathStartsWith()
{
    QFETCH(QString, path);
    QFETCH(QString, start);
    QFETCH(bool, inside);
    QCOMPARE(FileUtils::pathStartsWith(path, start), inside);
    // The arguments are the other way round here: the folder comes first, then the path. An empty
    // folder contains nothing for either function.
    QCOMPARE(PathSafety::isInside(start, path), inside);
}

void tst_Paths::safeNamesAndRelativePaths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("safeName");
    QTest::addColumn<bool>("safeRelative");
    QTest::newRow("plain name") << "top.vhd" << true << true;
    QTest::newRow("hidden name") << ".svn" << true << true;
    QTest::newRow("sub path") << "src/top.vhd" << false << true;
    // A backslash is judged as a separator although Linux allows it in a name: the text is refused
    // as a file name and accepted as a relative path.
    QTest::newRow("backslash sub path") << "src\\top.vhd" << false << true;
    // What counts is where the path ends up, not whether it holds "..": this one comes to
    // "top.vhd", while "src/../../etc/passwd" below comes to "../etc/passwd" and is refused.
    QTest::newRow("inner dot-dot staying inside") << "src/../top.vhd" << false << true;
    QTest::newRow("dot-dot") << ".." << false << false;
    QTest::newRow("escaping") << "src/../../etc/passwd" << false << false;
    QTest::newRow("absolute") << "/etc/passwd" << false << false;
    QTest::newRow("drive") << "C:/x" << false << false;
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("control character") << QString("a\nb") << false << false;
}

void tst_Paths::safeNamesAndRelativePaths()
{
    QFETCH(QString, text);
    QFETCH(bool, safeName);
    QFETCH(bool, safeRelative);
    QString error;
    QCOMPARE(PathSafety::isSafeFileName(text, &error), safeName);
    // The reason is filled exactly when the answer is no.
    QCOMPARE(error.isEmpty(), safeName);
    // Without this, the reason for refusing "src/top.vhd" as a name could still be there when the
    // same text is accepted as a relative path, and the last check would fail.
    error.clear();
    QCOMPARE(PathSafety::isSafeRelativePath(text, &error), safeRelative);
    QCOMPARE(error.isEmpty(), safeRelative);
}

void tst_Paths::lengthLimits_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("refusal"); // empty when the path fits
    const QString name255(255, QLatin1Char('n'));
    QString longest = QStringLiteral("/a");
    // Adds whole names of 255 letters, 256 with the separator, while one still fits. With a limit
    // of 4095 the length goes from 2 to 3842 in 15 rounds; the line after the loop adds a
    // separator and 252 letters to reach 4095. No single name passes 255, so only the path limit
    // can refuse the next row.
    while (longest.size() + 256 <= PathSafety::MaximumPathBytes)
        longest += QLatin1Char('/') + name255;
    longest += QLatin1Char('/') + QString(PathSafety::MaximumPathBytes - longest.size() - 1, QLatin1Char('x'));
    QCOMPARE(longest.size(), PathSafety::MaximumPathBytes);
    QTest::newRow("at the path limit") << longest << QString();
    QTest::newRow("one byte past it") << longest + QLatin1Char('y') << QStringLiteral("at most 4095 bytes");
    QTest::newRow("name at the limit") << QStringLiteral("/w/") + name255 << QString();
    QTest::newRow("name one byte past it") << QStringLiteral("/w/") + name255 + QLatin1Char('n')
                                           << QStringLiteral("at most 255 bytes");
    // The limit counts encoded bytes, not characters: 128 letters of two bytes each in UTF-8 make
    // 256, one too many, though the name has far fewer than 255 characters.
    QTest::newRow("name of two-byte letters past it") << QStringLiteral("/w/") + QString(128, QChar(0xE9))
                                                      << QStringLiteral("256 bytes long");
    QTest::newRow("100 KB") << QString(100 * 1024, QLatin1Char('p')) << QStringLiteral("102400 bytes long");
}

void tst_Paths::lengthLimits()
{
    QFETCH(QString, path);
    QFETCH(QString, refusal);
    QString error;
    QCOMPARE(PathSafety::fitsLengthLimits(path, &error), refusal.isEmpty());
    // An accepted path has an empty refusal, which any text contains, so this check has force for
    // the refused rows only.
    QVERIFY2(error.contains(refusal), qPrintable(error));
    QVERIFY(error.size() < 300); // a long path is shown by its start
}

void tst_Paths::resolveInsideRefusesEscapes()
{
    TestSupport::TemporaryFolder outside;
    TestSupport::TemporaryFolder base;
    base.writeFile("src/top.vhd", "x");
    // One link leads to a folder that exists outside the base, the other to a target that does not
    // exist. The second cannot be followed to a real place, yet it must be refused too.
    QVERIFY(QFile::link(outside.path(), base.filePath("link")));
    QVERIFY(QFile::link(outside.filePath("nowhere"), base.filePath("dangling")));

    QString error;
    QCOMPARE(PathSafety::resolveInside(base.path(), "src/top.vhd", &error), base.filePath("src/top.vhd"));
    // Nothing named "new" exists in the base: a path still to be created resolves as long as it
    // stays inside.
    QCOMPARE(PathSafety::resolveInside(base.path(), "new/file.txt"), base.filePath("new/file.txt"));
    // "link/secret" and "link/new/file" hold no ".." and look harmless as text; only following the
    // link shows that they leave the base. Neither exists behind it, so a missing end of the path
    // must not hide the escape.
    const char* escapes[] = {"../x", "link/secret", "link/new/file", "dangling", "/etc/passwd"};
    for (const char* relative : escapes) {
        // A reason left by the previous path would otherwise satisfy the check for this one.
        error.clear();
        QVERIFY2(PathSafety::resolveInside(base.path(), relative, &error).isEmpty(), relative);
        QVERIFY(!error.isEmpty());
    }
}

void tst_Paths::wildcards_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("crossing");
    QTest::addColumn<bool>("nameOnly");
    QTest::newRow("suffix on name") << "*.vhd" << "top.vhd" << true << true;
    // NameOnly does not pick the last name out of a path: ".svn" by itself would fit "*.svn", but
    // the text is matched whole and its separators are not covered by the star.
    QTest::newRow("star crosses separator") << "*.svn" << "/w/a/.svn" << true << false;
    QTest::newRow("question mark and separator") << "a?b" << "a/b" << true << false;
    QTest::newRow("whole text only") << "*.vhd" << "top.vhd.bak" << false << false;
    QTest::newRow("class") << "[ab]*.v" << "b_top.v" << true << true;
    QTest::newRow("negated class") << "[!ab]*.v" << "b_top.v" << false << false;
    QTest::newRow("regex characters are literal") << "a+b(1).txt" << "a+b(1).txt" << true << true;
    QTest::newRow("unclosed bracket literal") << "[ab" << "[ab" << true << true;
    QTest::newRow("case matters") << "*.VHD" << "top.vhd" << false << false;
    QTest::newRow("lock files") << "*.tvd.xml.lck" << "d.tvd.xml.lck" << true << true;
}

void tst_Paths::wildcards()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, crossing);
    QFETCH(bool, nameOnly);
    QCOMPARE(WildcardMatcher(pattern).matches(text), crossing);
    QCOMPARE(WildcardMatcher(pattern, WildcardMatcher::NameOnly).matches(text), nameOnly);
}

void tst_Paths::wildcardLists()
{
    QVERIFY(WildcardMatcher("*.VHD", WildcardMatcher::NameOnly, Qt::CaseInsensitive).matches("top.vhd"));
    // Spaces before, after and between the patterns add no empty pattern to the list.
    QVERIFY(WildcardMatcher::matchesAny("top.tmp", "  *.bak   *.tmp "));
    QVERIFY(!WildcardMatcher::matchesAny("top.vhd", "*.bak *.tmp"));
    QVERIFY(!WildcardMatcher::matchesAny("top.vhd", ""));
    // One list is tried as one expression: an alternative must not leak into
    // its neighbours, and a pattern that cannot be compiled spoils none of them.
    QVERIFY(!WildcardMatcher::matchesAny("a.tmpx", "*.bak *.tmp"));
    // The first pattern fits "x.bak" at the start, so this would match if the end of the text were
    // required of the last alternative only.
    QVERIFY(!WildcardMatcher::matchesAny("x.bak/y", "*.bak *.tmp", WildcardMatcher::NameOnly));
    // The range runs backwards and cannot be compiled. It drops out and "*.tmp" still decides;
    // alone, in the next check, it matches nothing, not even "z".
    QVERIFY(WildcardMatcher::matchesAny("top.tmp", "[z-a] *.tmp"));
    QVERIFY(!WildcardMatcher::matchesAny("z", "[z-a]"));
    QVERIFY(WildcardMatcher::matchesAny("TOP.TMP", "*.bak *.tmp", WildcardMatcher::CrossSeparators, Qt::CaseInsensitive));
    QVERIFY(!WildcardMatcher::matchesAny("TOP.TMP", "*.bak *.tmp"));
}

void tst_Paths::fileNameEdits_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("appended");
    QTest::addColumn<QString>("removed5");
    // The suffix starts at the first dot of the name, so both edits work on "struct": "_v2" goes
    // behind it, and taking 5 of its 6 letters leaves "s".
    QTest::newRow("double suffix") << "/d/struct.tds.xml" << "/d/struct_v2.tds.xml" << "/d/s.tds.xml";
    QTest::newRow("no suffix") << "/d/Makefile" << "/d/Makefile_v2" << "/d/Mak";
    // Neither the dot in the folder "d.x" nor the leading dot of the name starts a suffix;
    // ".config" is edited as a whole, and 7 characters less 5 leave ".c".
    QTest::newRow("hidden file") << "/d.x/.config" << "/d.x/.config_v2" << "/d.x/.c";
    // Only two characters stand before the suffix: asking for 5 takes those and leaves ".txt"
    // untouched.
    QTest::newRow("short name") << "ab.txt" << "ab_v2.txt" << ".txt";
}

void tst_Paths::fileNameEdits()
{
    QFETCH(QString, path);
    QFETCH(QString, appended);
    QFETCH(QString, removed5);
    QCOMPARE(FileUtils::appendToFileName(path, "_v2"), appended);
    QCOMPARE(FileUtils::removeFromFileName(path, 5), removed5);
}

void tst_Paths::fileInfoActualPathAndValidity()
{
    QCOMPARE(Core::CorvexaFileInfo("src/../top.vhd", "/w/design").actualFilePath(), QString("/w/design/top.vhd"));
    QCOMPARE(Core::CorvexaFileInfo("/abs/top.vhd", "/w/design").actualFilePath(), QString("/abs/top.vhd"));
    QCOMPARE(Core::CorvexaFileInfo("src/top.vhd", "/w").actualPath(), QString("/w/src"));
    // Equality goes by the resolved path: a relative path with its base folder equals the absolute
    // one, trailing separator or not.
    QVERIFY(Core::CorvexaFileInfo("a/b", "/w") == Core::CorvexaFileInfo("/w/a/b/"));

    QVERIFY(Core::CorvexaFileInfo::isValidFilePath("/home/u/designs/top level.vhd"));
    // The colon of a drive is allowed, while the one in "/a:b" below is refused.
    QVERIFY(Core::CorvexaFileInfo::isValidFilePath("C:/designs"));
    for (const char* bad : {"/a:b", "/a*b", "/a?b", "/a\"b", "/a<b", "/a>b", "/a|b", ""})
        QVERIFY2(!Core::CorvexaFileInfo::isValidFilePath(bad), bad);
}

// The quick answers are Qt's answers, whether the path was clean already or not.
void tst_Paths::quickCleaningAgreesWithQt_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("clean");
    QTest::newRow("absolute") << "/w/design/top.vhd" << true;
    QTest::newRow("relative") << "src/top.vhd" << true;
    QTest::newRow("root") << "/" << true;
    QTest::newRow("one name") << "top.vhd" << true;
    QTest::newRow("dots in a name") << "/w/.hidden/a..b/..x" << true;
    // A false answer does not mean that cleaning would change the path: Qt leaves "", "." and
    // "../top.vhd" as they are, yet isCleanPath() denies all three. Only a true answer lets a
    // caller skip the cleaning.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("double separator") << "/w//top.vhd" << false;
    QTest::newRow("leading double separator") << "//w/top.vhd" << false;
    QTest::newRow("trailing separator") << "/w/src/" << false;
    QTest::newRow("dot segment") << "/w/./top.vhd" << false;
    QTest::newRow("dot alone") << "." << false;
    QTest::newRow("dot dot segment") << "/w/src/../top.vhd" << false;
    QTest::newRow("leading dot dot") << "../top.vhd" << false;
    QTest::newRow("trailing dot dot") << "/w/src/.." << false;
    QTest::newRow("backslashes stay") << "C:\\w\\top.vhd" << true;
    QTest::newRow("resource") << ":/icons/a.png" << true;
}

void tst_Paths::quickCleaningAgreesWithQt()
{
    QFETCH(QString, path);
    QFETCH(bool, clean);
    QCOMPARE(Core::isCleanPath(path), clean);
    // Compared for every row, so a path wrongly taken for clean shows up here as a difference from
    // Qt.
    QCOMPARE(Core::cleanPathQuick(path), QDir::cleanPath(path));
    QCOMPARE(Core::isRelativePathQuick(path), QDir::isRelativePath(path));
}

TRV_TEST_GUILESS_MAIN(tst_Paths)
#include "tst_paths.moc"
