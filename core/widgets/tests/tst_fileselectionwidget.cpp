#include <widgets/fileselectionwidget.h>

#include <corvexagui/observerwidget.h>
#include <corvexagui/treefileitem.h>

#include <QDir>
#include <QFile>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;

class tst_FileSelectionWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void addingPaths_data();
    void addingPaths();
    void parentDiscovery();
    void checkingPropagatesToParentsOnly();
    void checkPaths();
    void removal_data();
    void removal();
    void refreshKeepsRowsNotChecks();
    void contextMenuAndSignals();

private:
    QString touch(const QString& relative);

    QScopedPointer<QTemporaryDir> m_dir;
};

void tst_FileSelectionWidget::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

QString tst_FileSelectionWidget::touch(const QString& relative)
{
    const QString path = m_dir->filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("x");
    return path;
}

void tst_FileSelectionWidget::addingPaths_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<QStringList>("paths"); // relative to the temporary folder; "-" prefix: not created
    QTest::addColumn<QStringList>("rows");

    const auto show = int(FileSelectionWidget::NonExistingItemsShow);
    const auto hide = int(FileSelectionWidget::NonExistingItemsHide);
    QTest::newRow("twice the same path") << show << QStringList{"a.vhd", "a.vhd"} << QStringList{"a.vhd"};
    QTest::newRow("case differs: two files") << show << QStringList{"a.vhd", "A.vhd"}
                                             << QStringList{"A.vhd", "a.vhd"};
    QTest::newRow("missing shown") << show << QStringList{"a.vhd", "-gone.vhd"} << QStringList{"a.vhd", "gone.vhd"};
    QTest::newRow("missing hidden") << hide << QStringList{"a.vhd", "-gone.vhd"} << QStringList{"a.vhd"};
}

void tst_FileSelectionWidget::addingPaths()
{
    QFETCH(int, policy);
    QFETCH(QStringList, paths);
    QFETCH(QStringList, rows);

    FileSelectionWidget widget(QStringLiteral("Matching Items"));
    widget.setNonExistingItemHandlingPolicy(FileSelectionWidget::NonExistingItemHandlingPolicy(policy));
    QStringList full;
    for (const QString& path : std::as_const(paths)) {
        if (path.startsWith(QLatin1Char('-')))
            full << m_dir->filePath(path.mid(1));
        else
            full << touch(path);
    }
    widget.setPaths(full);

    QStringList names;
    for (const QString& path : widget.getPaths(false))
        names << QFileInfo(path).fileName();
    names.sort();
    QCOMPARE(names, rows);
    QCOMPARE(widget.allPathsCount(), rows.size());
    // New rows start checked, and lookups tell letter case apart as the file system does.
    QCOMPARE(widget.getPaths(true).size(), rows.size());
    QVERIFY(widget.getItemForPath(m_dir->filePath(QStringLiteral("a.vhd"))));
    QCOMPARE(bool(widget.getItemForPath(m_dir->filePath(QStringLiteral("A.vhd")))), rows.contains("A.vhd"));
}

void tst_FileSelectionWidget::parentDiscovery()
{
    const QString a = touch(QStringLiteral("src/gen/a.vhd"));
    const QString b = touch(QStringLiteral("src/rtl/b.vhd"));
    const QString top = touch(QStringLiteral("top.vhd"));
    FileSelectionWidget widget(QStringLiteral("Changes Made"), FileSelectionWidget::ModeFilesAndAllParentFolders);
    widget.setNonExistingItemHandlingPolicy(FileSelectionWidget::NonExistingItemsShow);
    widget.setRelativeDisplayPath(m_dir->path() + QStringLiteral("/./"));
    widget.setAutomaticParentDiscoveryExclusions({QStringLiteral("src/gen")});
    QCOMPARE(widget.relativeDisplayPath(), QDir::toNativeSeparators(m_dir->path()));
    widget.setPaths(QStringList{a, b, top});

    QStringList rows = widget.getPaths(false);
    rows.sort();
    QStringList expected{a, b, top, m_dir->filePath("src"), m_dir->filePath("src/rtl")};
    expected.sort();
    QCOMPARE(rows, expected);
    // The row shows its path below the display root.
    QCOMPARE(widget.getItemForPath(a)->filePath(), QStringLiteral("src/gen/a.vhd"));

    // Without a display root the parents are the file's absolute folders,
    // never names made relative to nothing.
    widget.setRelativeDisplayPath(QString());
    widget.setAutomaticParentDiscoveryExclusions({});
    widget.setPaths(QStringList{a});
    for (const QString& row : widget.getPaths(false))
        QVERIFY2(QDir::isAbsolutePath(row) && QFileInfo::exists(row), qPrintable(row));
    QVERIFY(widget.getItemForPath(m_dir->filePath("src/gen")));

    // Without the parents mode only the files are rows.
    widget.setWidgetMode(FileSelectionWidget::ModeFilesOnly);
    widget.setPaths(QStringList{a, b});
    QCOMPARE(widget.allPathsCount(), 2);
}

void tst_FileSelectionWidget::checkingPropagatesToParentsOnly()
{
    const QString a = touch(QStringLiteral("src/rtl/a.vhd"));
    const QString src = m_dir->filePath("src");
    const QString rtl = m_dir->filePath("src/rtl");
    FileSelectionWidget widget(QStringLiteral("Changes Made"), FileSelectionWidget::ModeFilesAndAllParentFolders);
    widget.setRelativeDisplayPath(m_dir->path());
    widget.setPaths(QStringList{a});
    QCOMPARE(widget.allPathsCount(), 3);
    QSignalSpy spy(&widget, &FileSelectionWidget::checkedPathsChanged);

    widget.uncheckAll();
    QVERIFY(widget.getPaths(true).isEmpty());
    widget.checkPaths({rtl});
    QStringList checked = widget.getPaths(true);
    checked.sort();
    QCOMPARE(checked, (QStringList{src, rtl}));
    widget.checkPaths({a}, false);
    QCOMPARE(widget.getPaths(true).size(), 3);
    QVERIFY(!spy.isEmpty());
    QCOMPARE(spy.last().at(0).toStringList().size(), 3);

    // Unchecking a folder leaves the file below it checked.
    widget.checkPaths({a});
    QCOMPARE(widget.getPaths(true).size(), 3);
    widget.checkPaths({src});
    QCOMPARE(widget.getPaths(true), QStringList{src});
}

void tst_FileSelectionWidget::checkPaths()
{
    const QString a = touch(QStringLiteral("a.vhd"));
    const QString b = touch(QStringLiteral("b.vhd"));
    const QString c = touch(QStringLiteral("c.vhd"));
    FileSelectionWidget widget;
    widget.setPaths(QStringList{a, b, c});
    widget.checkPaths({b});
    QCOMPARE(widget.getPaths(true), QStringList{b});
    widget.checkPaths({c}, false);
    QCOMPARE(widget.getPaths(true).size(), 2);
    // Another letter case names another file here.
    widget.checkPaths({m_dir->filePath("A.VHD")});
    QVERIFY(widget.getPaths(true).isEmpty());
    widget.checkAll();
    QCOMPARE(widget.getPaths(true).size(), 3);
}

void tst_FileSelectionWidget::removal_data()
{
    QTest::addColumn<QString>("remove");
    QTest::addColumn<bool>("deleteFromDisk");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("rowsLeft");

    QTest::newRow("file") << "keep/a.vhd" << false << true << 3;
    QTest::newRow("folder and rows under it") << "keep" << false << true << 1;
    QTest::newRow("unknown path") << "other.vhd" << false << false << 4;
    QTest::newRow("other letter case") << "KEEP/a.vhd" << false << false << 4;
    QTest::newRow("file gone from disk") << "keep/a.vhd" << true << false << 4;
}

void tst_FileSelectionWidget::removal()
{
    QFETCH(QString, remove);
    QFETCH(bool, deleteFromDisk);
    QFETCH(bool, result);
    QFETCH(int, rowsLeft);

    const QString a = touch(QStringLiteral("keep/a.vhd"));
    const QString b = touch(QStringLiteral("keep/b.vhd"));
    const QString c = touch(QStringLiteral("other/c.vhd"));
    touch(QStringLiteral("other.vhd"));
    FileSelectionWidget widget;
    widget.setNonExistingItemHandlingPolicy(FileSelectionWidget::NonExistingItemsShow);
    widget.setPaths(QStringList{a, b, c, m_dir->filePath("keep")});
    QCOMPARE(widget.allPathsCount(), 4);
    if (deleteFromDisk)
        QVERIFY(QFile::remove(m_dir->filePath(remove)));
    if (!result && !deleteFromDisk)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*"));
    QCOMPARE(widget.removePath(m_dir->filePath(remove)), result);
    QCOMPARE(widget.allPathsCount(), rowsLeft);
    // Removing rows never touches the disk.
    QVERIFY(QFileInfo::exists(b) && QFileInfo::exists(c));
}

void tst_FileSelectionWidget::refreshKeepsRowsNotChecks()
{
    const QString a = touch(QStringLiteral("a.vhd"));
    const QString gone = m_dir->filePath(QStringLiteral("gone.vhd"));
    FileSelectionWidget widget;
    widget.setNonExistingItemHandlingPolicy(FileSelectionWidget::NonExistingItemsShow);
    widget.setPaths(QStringList{a, gone});
    widget.uncheckAll();
    widget.refresh();
    QCOMPARE(widget.getPaths(true).size(), 2);
    // Hiding missing paths drops the row on the next rebuild.
    widget.setNonExistingItemHandlingPolicy(FileSelectionWidget::NonExistingItemsHide);
    QCOMPARE(widget.getPaths(false), QStringList{a});
}

void tst_FileSelectionWidget::contextMenuAndSignals()
{
    const QString a = touch(QStringLiteral("a.vhd"));
    FileSelectionWidget widget;
    widget.setPaths(QStringList{a});
    widget.show();
    QWidget* viewport = widget.listView()->tableView()->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2));
    // Without a menu the view handles the event itself.
    QVERIFY(!widget.eventFilter(viewport, &event));

    QMenu menu;
    bool shown = false;
    QTimer::singleShot(0, &menu, [&]() {
        shown = menu.isVisible();
        menu.close();
    });
    widget.setContextMenu(&menu);
    QVERIFY(widget.eventFilter(viewport, &event));
    QVERIFY(shown);

    QSignalSpy selected(&widget, &FileSelectionWidget::selectedPathsChanged);
    widget.listView()->selectObjects({widget.getItemForPath(a)});
    QVERIFY(!selected.isEmpty());
    QCOMPARE(selected.last().at(0).toStringList(), QStringList{a});
}

TRV_TEST_MAIN(tst_FileSelectionWidget)
#include "tst_fileselectionwidget.moc"
