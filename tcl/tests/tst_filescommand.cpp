/*
 * Runs Tcl command lines through eval() and checks the return code, the answer text and what the
 * command did to the design and to the disk. QtTest calls init() before each test function and
 * each data row, so each starts from a newly opened design "Top" with three files, and cleanup()
 * takes it away again. Data rows write the design's folder as {wf}, which expand() turns into the
 * real path once that folder exists. Several tests leave plain evaluation and go through the item
 * view, the long operation's window, the console, a saved design read back, or a Subversion
 * working copy.
 */
#include "commandfixture.h"

#include <qtclconsole.h>

#include <items/designfile.h>
#include <views/designitemswidget.h>
#include <views/designwidget.h>
#include <versioncontrol/vcsmanager.h>

#include <SubversionAddin/subversionvcs.h>
#include <testsupport/eventloopturns.h>
#include <testsupport/shownlongoperations.h>
#include <testsupport/toolrunner.h>

#include <corvexagui/longoperationdialog.h>
#include <corvexagui/observertreemodel.h>
#include <corvexagui/searchboxwidget.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTreeView>

#include <QPointer>
#include <QProcess>
#include <QTextBlock>

#include <memory>
#include <testsupport/testmain.h>

using namespace CommandFixture;
using TervalonCore::DesignFile;
using TervalonCore::Interfaces::IDesign;

// "files" and "sfile" on a real design whose files lie in its working folder
// beside files that are not part of it.
class tst_FilesCommand : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // QtTest runs a _data function once, before init(), while m_files is still empty. Data
    // functions therefore cannot call path() or write(), which dereference it, and use the {wf}
    // mark instead.
    void init();
    void cleanup();
    void withoutActiveDesign_data();
    void withoutActiveDesign();
    void usageTexts();
    void answers_data();
    void answers();
    void addedFileIsShownInItsGroup();
    void listReadsBackAsTheSameItems();
    void listUnderANodeTakesItsChildNodes();
    void deleteTouchesOnlyTheFileFound();
    void removeAllUnderANode();
    void deleteAllShortfall_data();
    void deleteAllShortfall();
    void deleteAllOfManyStopsInTheWindow();
    void activeFileLookup();
    void activeFile();
    void itemProperties_data();
    void itemProperties();
    void protectedItemProperties();
    void typedValuesAndFlagsSurviveSaveAndReopen();
    void additionsSaveTogetherLater();
    void longLineTypedInTheConsole();
    void versionControlOfItemsInAWorkingCopy();

private:
    QString path(const QString& relative) const { return m_files->filePath(QStringLiteral("wf/") + relative); }
    // Puts a one-byte file on disk and returns its path. The design does not learn of it until the
    // path goes to addDesignFile() or "files add".
    QString write(const QString& relative) { return m_files->writeFile(QStringLiteral("wf/") + relative, "x"); }
    // path() of an empty name ends in "wf/". Chopping that slash lets a row write "{wf}/a.vhd" and
    // get exactly one slash between folder and name.
    QString expand(QString text) const { return text.replace(QLatin1String("{wf}"), path(QString()).chopped(1)); }

    // Lives as long as the test object, so the settings and opened.txt in it are shared by all
    // tests. What one test leaves here the next one finds.
    TestSupport::TemporaryFolder m_session;
    // Replaced by init() for each test or data row. The design folder "wf" is one folder inside
    // it, which leaves room beside it for a repository, a checkout or a copy of the design.
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    // Set by init() and valid until closeEveryDesign(). Tests that close the design themselves
    // take what they need from it first and do not touch the pointer afterwards.
    IDesign* m_design = nullptr;
};

void tst_FilesCommand::initTestCase()
{
    initialize(m_session.path());
    // A small shell script takes the place of xdg-open, so no desktop program starts. It appends
    // each argument on a line of its own to opened.txt, where activeFile() reads which path was
    // handed over. arg() fills in just the %1; the %s stays for the shell's printf.
    TestSupport::installStandInProgram(
        QStringLiteral("xdg-open"),
        QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '%1'\n").arg(m_session.filePath(QStringLiteral("opened.txt"))).toUtf8());
}

void tst_FilesCommand::init()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    m_design = openDesign(QStringLiteral("Top"), path(QString()));
    QVERIFY(m_design);
    // The three files spread over several nodes: a.vhd falls under HDL::Sources and pkg/c.c under
    // HDL::Packages, while b.txt lies outside HDL. The tests of whole nodes count on this, with 2
    // files under HDL and 3 in all.
    for (const char* name : {"a.vhd", "b.txt", "pkg/c.c"})
        QVERIFY(m_design->addDesignFile(write(QLatin1String(name))));
    // On disk but not in the design. Tests use it as a path that must not match, and check after
    // deletions that it is still there.
    write(QStringLiteral("unrelated.txt"));
}

void tst_FilesCommand::cleanup()
{
    // The design is closed while its folder still exists; only then is the folder given up.
    closeEveryDesign();
    m_files.reset();
}

void tst_FilesCommand::withoutActiveDesign_data()
{
    QTest::addColumn<QString>("line");
    // The unknown word "frobnicate" and the bare commands would otherwise answer with the usage
    // text. Expecting "No active design" for them too fixes the order: the design is looked up
    // before the words are examined.
    for (const char* line : {"files", "files list", "files frobnicate", "sfile", "sfile get actual_path"})
        QTest::newRow(line) << QString::fromLatin1(line);
}

void tst_FilesCommand::withoutActiveDesign()
{
    QFETCH(QString, line);
    // init() has opened "Top" for this row as well, so it has to be closed to reach the state
    // under test.
    closeEveryDesign();
    const Evaluation evaluation = eval(line);
    QCOMPARE(evaluation.code, TCL_ERROR);
    QCOMPARE(evaluation.result, QStringLiteral("No active design"));
}

void tst_FilesCommand::usageTexts()
{
    const Evaluation files = eval(QStringLiteral("files"));
    QCOMPARE(files.code, TCL_ERROR);
    QStringList lines = files.result.split(QLatin1Char('\n'));
    QCOMPARE(lines.mid(0, 2), (QStringList{"Performs actions on files in design \"Top\".", "Usage: files args"}));
    // The key has 15 characters, and 8 blanks bring it to a column of 23. That is enough for the
    // longest key of the list, "set_active actual_path", with 22.
    QCOMPARE(lines.at(2), QStringLiteral("add actual_path") + QString(8, QLatin1Char(' ')) + QStringLiteral("  - Add specified file"));
    QStringList keys;
    // Skips the two heading lines and keeps what stands before "  - " on the next nine. trimmed()
    // drops the padding, so the comparison covers the keys and their order but not the column
    // width or the descriptions.
    for (const QString& line : lines.mid(2, 9))
        keys << line.section(QStringLiteral("  - "), 0, 0).trimmed();
    QCOMPARE(keys, (QStringList{"add actual_path", "category actual_path", "contains actual_path",
                                "delete actual_path", "delete_all 'node", "list 'node", "remove actual_path",
                                "remove_all 'node", "set_active actual_path"}));

    // "sfile" gets as far as its usage text only with one active file, whose name then appears in
    // the heading.
    QCOMPARE(eval(QStringLiteral("files set_active ") + word(path(QStringLiteral("pkg/c.c")))).code, TCL_OK);
    const Evaluation sfile = eval(QStringLiteral("sfile"));
    QCOMPARE(sfile.code, TCL_ERROR);
    lines = sfile.result.split(QLatin1Char('\n'));
    QCOMPARE(lines.mid(0, 2), (QStringList{"Performs actions on file \"c.c\" in design \"Top\".", "Usage: sfile args"}));
    keys.clear();
    for (const QString& line : lines.mid(2, 12))
        keys << line.section(QStringLiteral("  - "), 0, 0).trimmed();
    QCOMPARE(keys, (QStringList{"exists", "get actual_path", "get category", "get revision", "get vcs", "open",
                                "property exists name", "property get name", "property remove name",
                                "property set name type value 'read_only", "set actual_path new_value",
                                "set category new_value"}));
    // 2 heading lines and 12 keys make 14. split() keeps the empty piece after the closing line
    // feed, which makes 15, so an additional key would show up here.
    QCOMPARE(lines.size(), 15); // the last line ends with a line feed
}

void tst_FilesCommand::answers_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("result"); // "usage" for the usage text; a trailing * matches the start

    // A mark, not a text to compare in full: answers() checks just the first sentence for it, and
    // usageTexts() covers the lines below.
    const QString usage = QStringLiteral("usage");
    QTest::newRow("other word") << "files frobnicate" << TCL_ERROR << usage;
    QTest::newRow("other case") << "files LIST" << TCL_ERROR << usage;
    QTest::newRow("add without a path") << "files add" << TCL_ERROR << usage;
    QTest::newRow("contains without a path") << "files contains" << TCL_ERROR << usage;
    QTest::newRow("list with two words") << "files list HDL more" << TCL_ERROR << usage;
    QTest::newRow("remove_all with two words") << "files remove_all HDL more" << TCL_ERROR << usage;

    // "contains" reports a miss as TCL_ERROR with the result "false", not as TCL_OK, so a script
    // has to catch it. The path is brought to a normal form first ("pkg/.." drops out), but the
    // case of letters counts.
    QTest::newRow("contains") << "files contains {wf}/a.vhd" << TCL_OK << "true";
    QTest::newRow("contains ignores further words") << "files contains {wf}/a.vhd x y" << TCL_OK << "true";
    QTest::newRow("contains, other spelling") << "files contains {wf}/pkg/../a.vhd" << TCL_OK << "true";
    QTest::newRow("contains, other case") << "files contains {wf}/A.vhd" << TCL_ERROR << "false";
    QTest::newRow("contains, outside") << "files contains {wf}/unrelated.txt" << TCL_ERROR << "false";
    QTest::newRow("category") << "files category {wf}/a.vhd" << TCL_OK << "HDL::Sources";
    QTest::newRow("category of a child node's file") << "files category {wf}/pkg/c.c" << TCL_OK << "HDL::Packages";
    QTest::newRow("category, outside")
        << "files category {wf}/unrelated.txt" << TCL_ERROR
        << "File \"{wf}/unrelated.txt\" does not match any files in design \"Top\"";
    QTest::newRow("set_active, outside")
        << "files set_active nowhere.vhd" << TCL_ERROR << "File \"nowhere.vhd\" does not match any files in design \"Top\"";
    QTest::newRow("remove, outside")
        << "files remove {wf}/unrelated.txt" << TCL_ERROR
        << "File \"{wf}/unrelated.txt\" does not match any files in design \"Top\"";
    QTest::newRow("add twice")
        << "files add {wf}/a.vhd" << TCL_ERROR
        << "Failed to add file \"{wf}/a.vhd\" to design \"Top\": File ({wf}/a.vhd) already exists in your design*";
    // Paths no file system can hold are refused with the limit: their
    // entries once made every later save of the design fail.
    const QString long_path = QStringLiteral("/") + QString(100 * 1024, QLatin1Char('p'));
    // The slash and 100 * 1024 = 102400 letters make 102401 bytes, the number the answer has to
    // give. The answer quotes just the first 60 characters, so a huge path does not flood the
    // console.
    QTest::newRow("add a 100 KB path")
        << QStringLiteral("files add ") + long_path << TCL_ERROR
        << QStringLiteral("Failed to add file to design \"Top\": The path \"%1...\" is 102401 bytes long; a path may "
                          "be at most 4095 bytes long.")
               .arg(long_path.left(60));
    // The path as a whole may stay within its limit while one name in it does not: 300 letters
    // against 255 allowed. This row reaches the check of the single name.
    const QString long_name = QString(300, QLatin1Char('n'));
    QTest::newRow("add a 300-byte name")
        << QStringLiteral("files add {wf}/") + long_name << TCL_ERROR
        << QStringLiteral("Failed to add file to design \"Top\": The name \"%1...\" in the path is 300 bytes long; a "
                          "file or folder name may be at most 255 bytes long.")
               .arg(long_name.left(60));
    // This row changes the design without disturbing the rows after it, since each row gets its
    // own from init().
    QTest::newRow("add") << "files add {wf}/unrelated.txt" << TCL_OK
                         << "Successfully added file \"{wf}/unrelated.txt\" to design \"Top\"";
    // "list" tells a node without files, which is a success with an empty result, from a node that
    // does not exist, which is an error. "remove_all" and "delete_all" answer with an error when
    // there is nothing to act on, and word it as no files found.
    QTest::newRow("list of an empty node") << "files list Empty" << TCL_OK << "";
    QTest::newRow("list of no node") << "files list Nowhere" << TCL_ERROR
                                     << "Node \"Nowhere\" does not exist in design \"Top\"";
    QTest::newRow("remove_all of no node") << "files remove_all Nowhere" << TCL_ERROR
                                           << "No files found to remove under node \"Nowhere\" in design \"Top\"";
    QTest::newRow("delete_all of an empty node") << "files delete_all Empty" << TCL_ERROR
                                                 << "No files found to delete under node \"Empty\" in design \"Top\"";
}

void tst_FilesCommand::answers()
{
    QFETCH(QString, line);
    QFETCH(int, code);
    QFETCH(QString, result);
    // The expected text goes through expand() too, because the answers quote the path as it was
    // given to the command.
    const Evaluation evaluation = eval(expand(line));
    QCOMPARE(evaluation.code, code);
    // Three kinds of comparison. The usage mark and a trailing * check the beginning alone; the *
    // is cut off before the rest is expanded. Any other result has to match completely.
    if (result == QLatin1String("usage"))
        QVERIFY2(evaluation.result.startsWith(QLatin1String("Performs actions on files in design \"Top\".")),
                 qPrintable(evaluation.result));
    else if (result.endsWith(QLatin1Char('*')))
        QVERIFY2(evaluation.result.startsWith(expand(result.chopped(1))), qPrintable(evaluation.result));
    else
        QCOMPARE(evaluation.result, expand(result));
}

namespace {

// The texts of the rows above the object's row in the view, top first.
QStringList rowsAbove(TervalonCore::DesignItemsWidget* view, QObject* object)
{
    QStringList texts;
    // The object is found in the tree model, but the view shows the proxy in front of it, which
    // may filter or sort. The index is therefore mapped before its parents are read.
    QModelIndex index = view->proxyModel()->mapFromSource(view->treeModel()->indexForObject(object));
    // The mark keeps a missing row apart from a row at the top level, for which the loop below
    // yields an empty list.
    if (!index.isValid())
        return {QStringLiteral("<not shown>")};
    // Starts at the parent, so the object's own text is left out. Two files in the same group thus
    // give equal lists although their names differ.
    for (index = index.parent(); index.isValid(); index = index.parent())
        texts.prepend(index.data().toString());
    return texts;
}

} // namespace

// A file added while the design is shown stands in the view where the files
// added before it stand, and the count of items follows at once.
void tst_FilesCommand::addedFileIsShownInItsGroup()
{
    TervalonCore::DesignWidget widget;
    widget.initialize();
    widget.setDesignWidgetName(QStringLiteral("MainDesignWidget"));
    widget.setDesign(m_design);
    widget.resize(800, 600);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    TervalonCore::DesignItemsWidget* view = widget.designItemsWidget();
    // Expands the tree before the rows are looked up.
    view->viewExpandAll();
    const QStringList group = rowsAbove(view, m_design->hasFileAtPath(path(QStringLiteral("a.vhd"))));
    // More than one row above rules out the single "<not shown>" entry. Without this check the
    // later comparison could succeed with neither file in the view.
    QVERIFY(group.size() > 1);
    QVERIFY(view->searchBoxWidget());
    QCOMPARE(view->searchBoxWidget()->infoText(), QStringLiteral("Showing 3/3 design items(s) in your design"));

    const Evaluation added = eval(QStringLiteral("files add ") + word(write(QStringLiteral("d.vhd"))));
    QCOMPARE(added.code, TCL_OK);
    // A single pass over the pending events has to be enough for the row and the count. No waiting
    // macro is used, so a delayed update would fail here.
    QCoreApplication::processEvents();
    QCOMPARE(rowsAbove(view, m_design->hasFileAtPath(path(QStringLiteral("d.vhd")))), group);
    QCOMPARE(view->searchBoxWidget()->infoText(), QStringLiteral("Showing 4/4 design items(s) in your design"));
}

void tst_FilesCommand::listReadsBackAsTheSameItems()
{
    // Three files from init() and the six added below make nine paths that the list has to return.
    QStringList expected = {path(QStringLiteral("a.vhd")), path(QStringLiteral("pkg/c.c")), path(QStringLiteral("b.txt"))};
    // Each name holds characters that mean something to Tcl: a blank, a quote, single braces, a
    // backslash, a dollar sign with brackets. An answer joined with blanks alone would break into
    // wrong items, or not parse as a list at all.
    for (const char* name : {"with blank.txt", "quote\"d.txt", "brace{d.txt", "back\\slash.txt", "$dollar[1].txt",
                             "end}.txt"}) {
        const QString file = write(QString::fromUtf8(name));
        const Evaluation added = eval(QStringLiteral("files add ") + word(file));
        QVERIFY2(added.code == TCL_OK, qPrintable(added.result));
        expected << file;
    }
    const Evaluation list = eval(QStringLiteral("files list"));
    QCOMPARE(list.code, TCL_OK);
    QStringList items = listItems(list.result);
    QStringList sorted_expected = expected;
    // The order of the list is not part of what is checked, so both sides are sorted. Comparing
    // lists and not sets still catches a path listed twice.
    items.sort();
    sorted_expected.sort();
    QCOMPARE(items, sorted_expected);
    // The list has shown that the paths come out whole; this shows that the same paths are
    // accepted as input and find their files.
    for (const QString& file : std::as_const(expected))
        QCOMPARE(eval(QStringLiteral("files contains ") + word(file)).result, QStringLiteral("true"));
}

void tst_FilesCommand::listUnderANodeTakesItsChildNodes()
{
    const Evaluation hdl = eval(QStringLiteral("files list HDL"));
    QCOMPARE(hdl.code, TCL_OK);
    QStringList items = listItems(hdl.result);
    items.sort();
    QCOMPARE(items, (QStringList{path(QStringLiteral("a.vhd")), path(QStringLiteral("pkg/c.c"))}));
    // An empty word as node stands for the whole design, so this returns all 3 files where HDL
    // returned 2.
    QCOMPARE(listItems(eval(QStringLiteral("files list {}")).result).size(), 3);

    // Leaves the design without files, the state the remaining checks need.
    QCOMPARE(eval(QStringLiteral("files remove_all")).result,
             QStringLiteral("Successfully removed \"3\" file(s) from design \"Top\""));
    // No files: an empty list, not a sentence a script would take for paths.
    const Evaluation none = eval(QStringLiteral("files list"));
    QCOMPARE(none.code, TCL_OK);
    QCOMPARE(none.result, QString());
    QCOMPARE(listItems(none.result), QStringList());
    // With an empty design there is no node to name, so the texts lack the "under node" part that
    // answers_data() expects for a named node.
    QCOMPARE(eval(QStringLiteral("files remove_all")).result,
             QStringLiteral("No files found to remove from design \"Top\""));
    QCOMPARE(eval(QStringLiteral("files delete_all")).result,
             QStringLiteral("No files found to delete in design \"Top\""));
}

void tst_FilesCommand::deleteTouchesOnlyTheFileFound()
{
    // Differs from a.vhd in the case of one letter. Both must exist side by side, so the test
    // needs a file system that tells them apart.
    const QString upper = write(QStringLiteral("A.vhd"));
    QVERIFY(m_design->addDesignFile(upper));
    const QString lower = path(QStringLiteral("a.vhd"));

    QCOMPARE(eval(QStringLiteral("files delete ") + word(lower)).result,
             QStringLiteral("Successfully deleted file \"%1\" and removed it from design \"Top\"").arg(lower));
    QVERIFY(!QFile::exists(lower));
    QVERIFY(QFile::exists(upper));
    QVERIFY(QFile::exists(path(QStringLiteral("unrelated.txt"))));
    QVERIFY(!m_design->hasFileAtPath(lower));
    QVERIFY(m_design->hasFileAtPath(upper));

    // a.vhd is now gone from the design while A.vhd is still in it. A lookup that ignored case
    // would take A.vhd here and delete the wrong file.
    const Evaluation again = eval(QStringLiteral("files delete ") + word(lower));
    QCOMPARE(again.code, TCL_ERROR);
    QVERIFY(QFile::exists(upper));

    // "remove" changes the design alone, in contrast to "delete" above: the file has to be on disk
    // afterwards.
    QCOMPARE(eval(QStringLiteral("files remove ") + word(upper)).code, TCL_OK);
    QVERIFY(!m_design->hasFileAtPath(upper));
    QVERIFY(QFile::exists(upper));

    // A file missing on disk stays in the design.
    const QString text = path(QStringLiteral("b.txt"));
    // Taken away behind the design's back, so that the deletion fails. The design entry must go
    // only after a deletion that worked.
    QVERIFY(QFile::remove(text));
    const Evaluation missing = eval(QStringLiteral("files delete ") + word(text));
    QCOMPARE(missing.code, TCL_ERROR);
    QCOMPARE(missing.result,
             QStringLiteral("Failed to delete physical file \"%1\". It will not be removed from design \"Top\": "
                            "Did not remove \"%1\": it does not exist.")
                 .arg(text));
    QVERIFY(m_design->hasFileAtPath(text));
}

void tst_FilesCommand::removeAllUnderANode()
{
    QCOMPARE(eval(QStringLiteral("files remove_all HDL")).result,
             QStringLiteral("Successfully removed \"2\" file(s) from design \"Top\""));
    // Both files under HDL are gone, including the one in the child node Packages, and b.txt
    // outside HDL is left.
    QCOMPARE(listItems(eval(QStringLiteral("files list")).result), QStringList{path(QStringLiteral("b.txt"))});
    QVERIFY(QFile::exists(path(QStringLiteral("a.vhd"))));
    QVERIFY(QFile::exists(path(QStringLiteral("pkg/c.c"))));
}

void tst_FilesCommand::deleteAllShortfall_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<bool>("oneMissing");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("staying"); // files still in the design afterwards

    // The empty node reaches the command as an empty word and means the whole design, hence 3
    // files.
    QTest::newRow("all") << QString() << false << TCL_OK
                         << "Successfully deleted \"3\" files from disk and removed them from design \"Top\""
                         << QStringList();
    // With a.vhd gone from disk, 2 of 3 deletions work. The command goes on past the failure,
    // takes the two deleted files out of the design and keeps a.vhd in it.
    QTest::newRow("one of three cannot be deleted")
        << QString() << true << TCL_ERROR
        << "Failed to delete needed files. Only \"2\" of \"3\" files were deleted. Only these files were removed "
           "from design \"Top\": Did not remove \"{wf}/a.vhd\": it does not exist."
        << QStringList{"a.vhd"};
    QTest::newRow("under a node") << QStringLiteral("HDL") << false << TCL_OK
                                  << "Successfully deleted \"2\" files from disk and removed them from design "
                                     "\"Top\""
                                  << QStringList{"b.txt"};
}

void tst_FilesCommand::deleteAllShortfall()
{
    QFETCH(QString, node);
    QFETCH(bool, oneMissing);
    QFETCH(int, code);
    QFETCH(QString, result);
    QFETCH(QStringList, staying);
    if (oneMissing)
        QVERIFY(QFile::remove(path(QStringLiteral("a.vhd"))));
    const Evaluation evaluation = eval(QStringLiteral("files delete_all ") + word(node));
    QCOMPARE(evaluation.code, code);
    QCOMPARE(evaluation.result, expand(result));
    QStringList in_design;
    for (DesignFile* file : m_design->designFiles())
        in_design << QFileInfo(file->actualFilePath()).fileName();
    // Compared without sorting, which is fine because no row expects more than one file to stay.
    QCOMPARE(in_design, staying);
    QVERIFY(QFile::exists(path(QStringLiteral("unrelated.txt"))));
    // In the row with a missing file the one that stays is a.vhd, which the test itself removed,
    // so it must not exist. In the other rows a file that stays in the design must still be on
    // disk.
    for (const QString& name : staying)
        QCOMPARE(QFile::exists(path(name)), !oneMissing);
}

// "files delete_all" typed in the console of a design of many files: the
// deleting runs in the long operation's window, whose Stop ends it between
// two files. What it did not reach stays in the design and on disk, the
// answer says how many, and the files the design does not name stay.
void tst_FilesCommand::deleteAllOfManyStopsInTheWindow()
{
    // Together with the three files of init() this makes 303, enough work for the deletion to be
    // still running when Stop is clicked.
    const int count = 300;
    for (int i = 0; i < count; ++i)
        QVERIFY(m_design->addDesignFile(write(QStringLiteral("gen/g%1.txt").arg(i))));
    const int total = int(m_design->designFiles().size());
    // Noted beforehand, since the design no longer names the files that were deleted.
    QStringList paths;
    for (DesignFile* file : m_design->designFiles())
        paths << file->actualFilePath();

    const TestSupport::ShownLongOperations shown;
    TestSupport::EventLoopTurns turns;
    QString named;
    int deletingTurns = 0;
    // eval() does not return until the deletion ends, so the click has to come from inside its
    // event loop. The callback runs on each turn and acts once the window is up.
    turns.onTurn = [&](int) {
        auto* window = qobject_cast<CoreGui::LongOperationDialog*>(QApplication::activeModalWidget());
        auto* text = window ? window->findChild<QLabel*>(QStringLiteral("lblText")) : nullptr;
        // The order of the conditions matters: nothing happens after the click, turns without the
        // window are not counted, and the click comes on the 60th turn that shows it. By then some
        // files are deleted and others are not.
        if (!named.isEmpty() || !text || ++deletingTurns < 60)
            return;
        // Serves twice: as the text to check later and as the sign that Stop was clicked. It is
        // filled before the click, so a turn that runs during the click returns at once.
        named = text->text();
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btnStop")), Qt::LeftButton);
    };
    turns.start();
    const Evaluation evaluation = eval(QStringLiteral("files delete_all"));
    // The callback refers to named and deletingTurns, which are destroyed before turns because
    // they were declared after it. Stopping here ends the turns while both still exist.
    turns.stop();

    QCOMPARE(named, QStringLiteral("Deleting %1 files of design \"Top\"").arg(total));
    int left = 0;
    for (const QString& file : std::as_const(paths)) {
        // Stopping must not leave a file half handled. Each one is either in the design and on
        // disk or in neither; a mismatch in either direction fails.
        const bool named_by_design = m_design->hasFileAtPath(file);
        QCOMPARE(QFile::exists(file), named_by_design);
        left += named_by_design ? 1 : 0;
    }
    // Proves that the stop fell in the middle. With 0 left the deletion had finished, and with all
    // 303 left it had not begun, and neither would test what this is about.
    QVERIFY2(left > 0 && left < total, qPrintable(QString::number(left)));
    QCOMPARE(evaluation.code, TCL_ERROR);
    // The count in the answer must equal the count taken from the design: if 100 of 303 were
    // deleted, it names "203" of "303".
    QCOMPARE(evaluation.result, QStringLiteral("The deletion was stopped by the user; \"%1\" of \"%2\" files were "
                                               "not reached and stay in design \"Top\"")
                                    .arg(left)
                                    .arg(total));
    QVERIFY(QFile::exists(path(QStringLiteral("unrelated.txt"))));
}

void tst_FilesCommand::activeFileLookup()
{
    QCOMPARE(eval(QStringLiteral("sfile")).result, QStringLiteral("No active file in design \"Top\""));
    QList<QPointer<DesignFile>> two;
    for (DesignFile* file : m_design->designFiles().mid(0, 2))
        two << file;
    // Selecting files in the design is what makes them active, so a selection of two leaves
    // "sfile" without a single file to work on.
    m_design->selectFiles(two);
    const Evaluation several = eval(QStringLiteral("sfile get actual_path"));
    QCOMPARE(several.code, TCL_ERROR);
    QCOMPARE(several.result, QStringLiteral("Multiple files are active in design \"Top\""));

    const QString text = path(QStringLiteral("b.txt"));
    // Replaces the selection of two by this one file, which ends the ambiguity.
    QCOMPARE(eval(QStringLiteral("files set_active ") + word(text)).result,
             QStringLiteral("Successfully changed active file in design \"Top\" to \"%1\"").arg(text));
    QCOMPARE(eval(QStringLiteral("sfile get actual_path")).result, text);
    // Removed through the design itself while it is the active file. The answer then differs from
    // the one for a design in which nothing was active, so a script can tell the two states apart.
    QVERIFY(m_design->removeDesignFile(text));
    const Evaluation vanished = eval(QStringLiteral("sfile"));
    QCOMPARE(vanished.code, TCL_ERROR);
    QCOMPARE(vanished.result, QStringLiteral("Failed to find active file in design \"Top\""));
}

void tst_FilesCommand::activeFile()
{
    const QString vhdl = path(QStringLiteral("a.vhd"));
    QCOMPARE(eval(QStringLiteral("files set_active ") + word(vhdl)).code, TCL_OK);
    // The steps run in order on one design and build on each other: the category read back is the
    // one set before, and the path stays a.vhd until the last change.
    const struct
    {
        QString line;
        int code;
        QString result;
    } steps[] = {
        {"sfile get actual_path more words", TCL_OK, vhdl},
        {"sfile get category", TCL_OK, "HDL::Sources"},
        {"sfile get", TCL_ERROR, "usage"},
        {"sfile get name", TCL_ERROR, "usage"},
        {"sfile set category", TCL_ERROR, "usage"},
        {"sfile set colour red", TCL_ERROR, "usage"},
        {"sfile exists", TCL_OK, "true"},
        {"sfile exists now", TCL_ERROR, "usage"},
        {"sfile open now", TCL_ERROR, "usage"},
        {"sfile set category {Checked::Sources x}", TCL_OK,
         QStringLiteral("Successfully changed category on file \"%1\"").arg(vhdl)},
        {"sfile get category", TCL_OK, "Checked::Sources x"},
        // Outside any working copy, no version control system manages the file.
        {"sfile get revision", TCL_OK, "Unversioned"},
        {"sfile get vcs", TCL_OK, "Unversioned"},
        // No editor opens VHDL here: the desktop's opener gets the file.
        {"sfile open", TCL_ERROR, "false"},
        // The design could never be saved again with such a path in it.
        {"sfile set actual_path \"{wf}/moved\\u000baway.vhd\"", TCL_ERROR,
         QStringLiteral("The path of file \"%1\" was not changed: the new path %2 holds the character U+000B, which a "
                        "design file cannot hold.")
             .arg(vhdl, path(QStringLiteral("moved\\u000Baway.vhd")))},
        {"sfile get actual_path", TCL_OK, vhdl},
        {"sfile set actual_path {{wf}/moved away.vhd}", TCL_OK,
         QStringLiteral("Requested actual file path change on file \"%1\". Changed to \"%2\"")
             .arg(vhdl, path(QStringLiteral("moved away.vhd")))},
        {"sfile exists", TCL_OK, "false"},
        {"files contains {{wf}/moved away.vhd}", TCL_OK, "true"},
    };
    for (const auto& step : steps) {
        const Evaluation evaluation = eval(expand(step.line));
        QVERIFY2(evaluation.code == step.code, qPrintable(step.line + QLatin1String(": ") + evaluation.result));
        if (step.result == QLatin1String("usage"))
            QVERIFY2(evaluation.result.startsWith(QLatin1String("Performs actions on file \"a.vhd\"")),
                     qPrintable(step.line));
        else
            QCOMPARE(evaluation.result, step.result);
    }
    QVERIFY(QFile::exists(vhdl)); // a new path moves nothing on disk
    // The opener runs as a process of its own, so its output is waited for. Equality also shows
    // that "sfile open now" launched nothing. As opened.txt is shared and appended to, another
    // test that opens a file this way would add lines and break this check.
    QTRY_COMPARE(TestSupport::readFile(m_session.filePath(QStringLiteral("opened.txt"))), (vhdl + "\n").toUtf8());
}

void tst_FilesCommand::itemProperties_data()
{
    QTest::addColumn<QStringList>("lines"); // "line => code result", run in order

    // The common part of the answers. It still holds {wf}, which itemProperties() expands after
    // the line has been taken apart.
    const QString on = QStringLiteral("property \"Owner\" on file \"{wf}/a.vhd\"");
    const QString invalid = QStringLiteral("Failed to set %1. Property type and value combination is invalid").arg(on);
    const QString read_only = QStringLiteral("Failed to set value of %1. This is a read only property").arg(on);
    const QString set = QStringLiteral("Successfully set %1").arg(on);
    const QString bad_word = QStringLiteral(
        "Making a property read only is specified using \"true\" or \"false\" (Case Insensitive)");
    // The digit after the arrow is the Tcl code, 0 for TCL_OK and 1 for TCL_ERROR. No line here
    // creates the property, so the order does not matter in this row.
    QTest::newRow("missing")
        << QStringList{"property exists Owner => 1 false",
                       "property get Owner => 1 Failed to get " + on + ". It does not exist",
                       "property remove Owner => 1 Failed to remove " + on + ". It does not exist",
                       "property set Owner QString => 1 You did not provide enough parameters to set " + on,
                       "property get => 1 usage", "property frobnicate Owner => 1 usage"};
    // The refused lines must not leave a property behind, which the "exists" in the middle checks.
    // "Qstring x yes" has a wrong type and a wrong flag and reports the flag, so the flag is
    // examined first. The escaped comma in the string list comes back escaped.
    QTest::newRow("conversions")
        << QStringList{"property set Owner int abc => 1 " + invalid, "property set Owner Qstring x => 1 " + invalid,
                       "property set Owner bool yes => 1 " + invalid, "property set Owner int 5 yes => 1 " + bad_word,
                       "property set Owner Qstring x yes => 1 " + bad_word, "property exists Owner => 1 false",
                       "property set Owner int 5 => 0 " + set, "property get Owner => 0 5",
                       "property set Owner QStringList {a,b\\,c} => 0 " + set,
                       "property get Owner => 0 a,b\\,c"};
    // With a word after the flag, the flag is not read: "yes" would be refused, yet the line
    // succeeds and the value can be set again. TRUE then makes the property read only. That is
    // checked before the number of words, so "set Owner" alone reports it as well. Removing a read
    // only property is allowed.
    QTest::newRow("read only")
        << QStringList{"property set Owner int 5 yes more => 0 " + set,
                       "property set Owner int 6 => 0 " + set,
                       "property set Owner QString {alice b} TRUE => 0 " + set,
                       "property set Owner QString bob => 1 " + read_only,
                       "property set Owner => 1 " + read_only,
                       "property get Owner => 0 alice b",
                       "property exists Owner x y => 0 true",
                       "property remove Owner => 0 Successfully removed " + on,
                       "property exists Owner => 1 false"};
}

void tst_FilesCommand::itemProperties()
{
    QFETCH(QStringList, lines);
    QCOMPARE(eval(QStringLiteral("files set_active ") + word(path(QStringLiteral("a.vhd")))).code, TCL_OK);
    for (const QString& step : std::as_const(lines)) {
        const QString line = QStringLiteral("sfile ") + step.section(QStringLiteral(" => "), 0, 0);
        // For "property exists Owner => 1 false" this is "1 false": left(1) gives the code and
        // mid(2) the text after the blank. The scheme relies on codes of a single digit.
        const QString expected = step.section(QStringLiteral(" => "), 1);
        const Evaluation evaluation = eval(expand(line));
        QVERIFY2(evaluation.code == expected.left(1).toInt(), qPrintable(line + QLatin1String(": ") + evaluation.result));
        if (expected.mid(2) == QLatin1String("usage"))
            QVERIFY2(evaluation.result.startsWith(QLatin1String("Performs actions on file")), qPrintable(line));
        else
            QCOMPARE(evaluation.result, expand(expected.mid(2)));
    }
}

void tst_FilesCommand::protectedItemProperties()
{
    const QString vhdl = path(QStringLiteral("a.vhd"));
    DesignFile* file = m_design->hasFileAtPath(vhdl);
    QVERIFY(file);
    // Set through the object manager with both flags false. The steps below show the effect: the
    // value can be changed, but the property cannot be removed.
    QVERIFY(Core::ObjectManager::setSharedProperty(
        file, Core::SharedProperty(QStringLiteral("Vendor"), QStringLiteral("Acme"), false, false)));
    // A plain Qt property, set without the object manager. "exists" sees it, but it holds a bare
    // number and no shared property, so "get" calls it invalid.
    file->setProperty("Plain", 5);
    QCOMPARE(eval(QStringLiteral("files set_active ") + word(vhdl)).code, TCL_OK);

    const QString on = QStringLiteral("property \"Vendor\" on file \"%1\"").arg(vhdl);
    QCOMPARE(eval(QStringLiteral("sfile property remove Vendor")).result,
             QStringLiteral("Failed to remove %1. This is a non-removable property").arg(on));
    // A new value keeps the protection.
    QCOMPARE(eval(QStringLiteral("sfile property set Vendor QString Other")).code, TCL_OK);
    // Removing is tried again after the change, as setting a value could have replaced the
    // property with an unprotected one.
    QCOMPARE(eval(QStringLiteral("sfile property remove Vendor")).code, TCL_ERROR);
    QCOMPARE(eval(QStringLiteral("sfile property get Vendor")).result, QStringLiteral("Other"));

    QCOMPARE(eval(QStringLiteral("sfile property exists Plain")).result, QStringLiteral("true"));
    QCOMPARE(eval(QStringLiteral("sfile property get Plain")).result,
             QStringLiteral("Failed to get property \"Plain\" on file \"%1\". It exists but is invalid").arg(vhdl));
}

void tst_FilesCommand::typedValuesAndFlagsSurviveSaveAndReopen()
{
    const QString vhdl = path(QStringLiteral("a.vhd"));
    // set_active comes first because the "sfile" lines work on the active file. The braces keep "a
    // b,c" one word for Tcl; the type QStringList then splits it at the comma into "a b" and "c".
    for (const QString& line : {QStringLiteral("files set_active ") + word(vhdl),
                                QStringLiteral("sfile property set Count int 42 true"),
                                QStringLiteral("sfile property set Ratio double 2.5"),
                                QStringLiteral("sfile property set Names QStringList {a b,c}"),
                                QStringLiteral("sfile set category {Checked::Sources}")}) {
        const Evaluation evaluation = eval(line);
        QVERIFY2(evaluation.code == TCL_OK, qPrintable(line + QLatin1String(": ") + evaluation.result));
    }
    QVERIFY(m_design->saveDesign());
    std::unique_ptr<QObject> copy;
    // The saved design is read under another path, so what is checked below comes from the file
    // and not from the objects in memory.
    IDesign* read = readBack(m_design->designFilePath(), m_files->filePath(QStringLiteral("copy/Top.tvd.xml")));
    QVERIFY(read);
    // The design read back is not the one that cleanup() knows through m_design; this pointer
    // deletes it at the end of the test.
    copy.reset(read->objectBase());
    DesignFile* file = nullptr;
    for (DesignFile* candidate : read->designFiles()) {
        // Looked up by name and not by full path, since this design was read from another folder
        // than the one it was saved in.
        if (candidate->fileName() == QLatin1String("a.vhd"))
            file = candidate;
    }
    QVERIFY(file);
    const Core::SharedProperty count = Core::ObjectManager::getSharedProperty(file, QStringLiteral("Count"));
    QCOMPARE(count.value(), QVariant(42));
    QVERIFY(count.isReadOnly());
    QCOMPARE(Core::ObjectManager::getSharedProperty(file, QStringLiteral("Ratio")).value(), QVariant(2.5));
    // Count was set with the flag "true" and Ratio without one. Checking both shows that the flag
    // is stored for each property.
    QVERIFY(!Core::ObjectManager::getSharedProperty(file, QStringLiteral("Ratio")).isReadOnly());
    QCOMPARE(Core::ObjectManager::getSharedProperty(file, QStringLiteral("Names")).value(),
             QVariant(QStringList{"a b", "c"}));
    QCOMPARE(file->getCategoryString(QStringLiteral("::"), -1), QStringLiteral("Checked::Sources"));
}

// With automatic saves on, a run of "files add" commands saves the design
// once the event loop turns, not per file; a close before that still saves
// what was added.
void tst_FilesCommand::additionsSaveTogetherLater()
{
    QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), true);
    // Writes the setting to the file at once, so that it is in place before the first "files add".
    settings.sync();
    // Starts from a design without pending changes. A name that turns up in the file later was put
    // there by a save that happened after this one.
    QVERIFY(m_design->saveDesign());
    const QString file_path = m_design->designFilePath();
    // Reads the file anew on each call. If it cannot be opened the text is empty, so the checks
    // that a name is contained fail in that case.
    const auto saved = [&file_path] {
        QFile file(file_path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    for (const char* name : {"d.vhd", "e.vhd"}) {
        const Evaluation evaluation = eval(QStringLiteral("files add ") + word(write(QLatin1String(name))));
        QVERIFY2(evaluation.code == TCL_OK, qPrintable(evaluation.result));
    }
    // Nothing between the commands and this line lets the event loop turn, so the save must still
    // be pending. A save per file would already have written d.vhd.
    QVERIFY(!saved().contains(QLatin1String("d.vhd")));
    // Waiting turns the event loop, which triggers the save. Both names have to be in the file.
    QTRY_VERIFY(saved().contains(QLatin1String("d.vhd")) && saved().contains(QLatin1String("e.vhd")));
    QVERIFY(!m_design->isModified());

    QVERIFY(eval(QStringLiteral("files add ") + word(write(QStringLiteral("f.vhd")))).code == TCL_OK);
    QVERIFY(!saved().contains(QLatin1String("f.vhd")));
    // Closes the design with the save of f.vhd still pending and no turn of the event loop in
    // between, so the close itself has to write it.
    closeEveryDesign();
    // Switched off after the close, which needs it on, and before the next test, because the
    // settings outlive this one.
    settings.setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
    QVERIFY(saved().contains(QLatin1String("f.vhd")));
}

// A "files add" of a deep path typed in the console, longer than the console
// is wide, adds the file it names; "design save" then writes it to the file.
void tst_FilesCommand::longLineTypedInTheConsole()
{
    const QString deep = write(QStringLiteral("firmware_sources/") + QString(40, QLatin1Char('s'))
                               + QStringLiteral("/generated_by_the_tools/d.vhd"));
    // The console comes from getInstance() and is not owned here, which is why it is hidden at the
    // end and not deleted.
    TclScripting::QtclConsole* console =
        TclScripting::QtclConsole::getInstance(nullptr, QStringLiteral("Console"));
    console->show();
    QVERIFY(QTest::qWaitForWindowExposed(console));
    console->setFocus();
    const auto typeLine = [console](const QString& line) {
        console->moveCursor(QTextCursor::End);
        QTest::keyClicks(console, line);
        QCoreApplication::processEvents();
        const QTextBlock typed = console->document()->lastBlock();
        // Measured before Return is pressed, while the typed command is still the last block. More
        // than one layout line in that block means the text wrapped on screen.
        const bool wraps = typed.layout()->lineCount() > 1;
        QTest::keyClick(console, Qt::Key_Return);
        return wraps;
    };
    const QString add = QStringLiteral("files add ") + deep;
    // "files add " and the part below the design's folder come to 10 + 86 = 96 characters, so the
    // folder's own path has to add at least 15.
    QVERIFY(add.size() > 110);
    QVERIFY2(typeLine(add), "the line does not wrap at the console's size");
    QVERIFY(m_design->hasFileAtPath(deep));
    // The whole line must be recorded as one command, not just the part on the last row of the
    // screen.
    QCOMPARE(console->recordedCommands().last(), add);
    typeLine(QStringLiteral("design save"));
    QCOMPARE(console->recordedCommands().last(), QStringLiteral("design save"));
    console->hide();

    // Confirms that "design save" was carried out, before the file itself is searched for the new
    // path.
    QVERIFY(!m_design->isModified());
    QFile file(m_design->designFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    QVERIFY(written.contains(QStringLiteral("generated_by_the_tools/d.vhd")));
}

using TestSupport::runTool;

// In a Subversion working copy the active file and folder answer the system
// and the revision of their folder; the design's own folder outside it stays
// unversioned.
void tst_FilesCommand::versionControlOfItemsInAWorkingCopy()
{
    // Repository and checkout lie beside "wf", not around it, so the design's own files are in no
    // working copy.
    const QString repo = m_files->filePath(QStringLiteral("repo"));
    const QString wc = m_files->filePath(QStringLiteral("checkout"));
    QVERIFY(runTool(m_files->path(), QStringLiteral("svnadmin"), {QStringLiteral("create"), repo}));
    QVERIFY(runTool(m_files->path(), QStringLiteral("svn"),
                    {QStringLiteral("checkout"), QStringLiteral("--non-interactive"), QStringLiteral("file://") + repo,
                     wc}));
    const QString source = m_files->writeFile(QStringLiteral("checkout/rtl/core.vhd"), "entity core is end;\n");
    // Adding the folder takes core.vhd in it along. Folder and file have to be under version
    // control, because both are asked for their revision below.
    QVERIFY(runTool(wc, QStringLiteral("svn"), {QStringLiteral("add"), QStringLiteral("--"), QStringLiteral("rtl")}));
    QVERIFY(runTool(wc, QStringLiteral("svn"),
                    {QStringLiteral("commit"), QStringLiteral("--non-interactive"), QStringLiteral("-m"),
                     QStringLiteral("first")}));
    // A commit raises just the items it sent, and the root of the checkout stays at revision 0.
    // The update brings the whole working copy to revision 1, the number expected below.
    QVERIFY(runTool(wc, QStringLiteral("svn"), {QStringLiteral("update"), QStringLiteral("--non-interactive")}));

    auto* subversion = new Plugins::SubversionVcs;
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    QVERIFY(pool->registerObject(subversion));
    // Runs after the plugin has entered the pool, so that the manager finds it there.
    TervalonCore::VcsManager::instance()->initialize();
    // Also runs when a check below returns early. The order counts: the plugin leaves the pool,
    // the manager is initialized again without it, and then the object is deleted. Later tests
    // thus see no Subversion support.
    const auto forget = qScopeGuard([pool, subversion] {
        pool->removeObject(subversion);
        TervalonCore::VcsManager::instance()->initialize();
        subversion->deleteLater();
    });

    const QString folder = QFileInfo(source).path();
    // A null result means that just the code is checked, as with the "add" and "set_active" lines
    // that prepare the next question. The last three steps return to a.vhd and show that a
    // registered system does not claim files outside its working copy.
    const struct
    {
        QString line;
        QString result;
    } steps[] = {
        {QStringLiteral("files add ") + word(source), QString()},
        {QStringLiteral("files set_active ") + word(source), QString()},
        {QStringLiteral("sfile get vcs"), QStringLiteral("Subversion")},
        {QStringLiteral("sfile get revision"), QStringLiteral("1")},
        {QStringLiteral("folders add ") + word(folder), QString()},
        {QStringLiteral("folders set_active ") + word(folder), QString()},
        {QStringLiteral("sfolder get vcs"), QStringLiteral("Subversion")},
        {QStringLiteral("sfolder get revision"), QStringLiteral("1")},
        {QStringLiteral("files set_active ") + word(path(QStringLiteral("a.vhd"))), QString()},
        {QStringLiteral("sfile get vcs"), QStringLiteral("Unversioned")},
        {QStringLiteral("sfile get revision"), QStringLiteral("Unversioned")},
    };
    for (const auto& step : steps) {
        const Evaluation evaluation = eval(step.line);
        QVERIFY2(evaluation.code == TCL_OK, qPrintable(step.line + QLatin1String(": ") + evaluation.result));
        if (!step.result.isNull())
            QCOMPARE(evaluation.result, step.result);
    }
}

// The class with Q_OBJECT is defined in this .cpp, so the code moc generates for it has to be
// included below, after the class.
TRV_TEST_MAIN(tst_FilesCommand)
#include "tst_filescommand.moc"
