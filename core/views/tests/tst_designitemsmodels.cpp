/*
 * Builds a small design in a temporary folder and checks what the tree and table models of its
 * items answer, and which rows the filter proxies on top of them let through. A new design, tree
 * model and lookup table of items are made before each test and torn down after it, so a test may
 * freely delete files, rename them or move the working folder. Filter tests walk a proxy to make
 * it decide about its rows and then look at the marks it left on the items. Those marks reach the
 * items' properties later, from the event loop, so it matters in these tests when events are
 * processed.
 */
#include "itemsviewfixture.h"

#include <views/designfilestableproxymodel.h>
#include <views/designitemsfiltering.h>
#include <views/designitemstablemodel.h>
#include <views/designitemstreemodel.h>
#include <views/designitemstreeproxymodel.h>

#include <QAbstractItemModelTester>
#include <QDeadlineTimer>
#include <QDomDocument>
#include <QIcon>
#include <QFile>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using namespace ViewTests;

// Qt Test runs the private slots: initTestCase once, init and cleanup around each test function
// and again around each data row, and a slot ending in _data to supply the rows of its namesake.
class tst_DesignItemsModels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void treeData_data();
    void treeData();
    void headersFlagsAndTester();
    void pathDisplaySettings();
    void descriptionEditing();
    void tableModel();
    void iconFollowsTheWorkingFolderAtOnce();
    void keptListingFollowsTheFolder();
    void simpleRegime();
    void advancedRegime_data();
    void advancedRegime();
    void nodeFilterAndMarksOnlyFromMainView();
    void marksAreNeverSaved();
    void marksAreWrittenFromTheEventLoop();

private:
    // Looks the object up in m_model alone; a test with a model of its own has to ask that model.
    QModelIndex indexOf(QObject* obj, int column) const;
    // Maps proxy rows back through m_model, so it serves only proxies whose source is m_model. The
    // parent argument is there for the recursion.
    QStringList visibleNames(QSortFilterProxyModel* proxy, const QModelIndex& parent = QModelIndex()) const;

    // Lives as long as the test object, because the environment set up once in initTestCase is
    // given its path. The design of each test goes into m_folder instead.
    TestSupport::TemporaryFolder m_session;
    // Declared ahead of the design and the model so that, even without cleanup, the files on disk
    // are the last of the three to go.
    std::unique_ptr<TestSupport::TemporaryFolder> m_folder;
    std::unique_ptr<TestDesign> m_design;
    std::unique_ptr<DesignItemsTreeModel> m_model;
    // Plain pointers to objects owned elsewhere, keyed by file name or, for file nodes, by "node:"
    // and the node's name. They are good only while m_design lives.
    QHash<QString, QObject*> m_objects;
};

void tst_DesignItemsModels::initTestCase()
{
    setUpEnvironment(m_session.path());
}

// a.vhd and ext.vhd exist, missing.vhd does not, case.vhd is on disk as
// CASE.vhd, plain.ncm has a type without comment, outside.vhd lies outside
// the working folder, top.vhd has a display name and is modified.
void tst_DesignItemsModels::init()
{
    m_folder = std::make_unique<TestSupport::TemporaryFolder>();
    m_design = std::make_unique<TestDesign>(*m_folder);
    // The pointers left from the test before refer to a design that cleanup has destroyed.
    m_objects.clear();
    for (const QString& name : {QStringLiteral("a.vhd"), QStringLiteral("ext.vhd"), QStringLiteral("missing.vhd"),
                                QStringLiteral("plain.ncm"), QStringLiteral("top.vhd")})
        m_objects.insert(name, m_design->add(QStringLiteral("wf/src/") + name));
    // Puts the upper-case spelling on disk; the next line adds an item spelt case.vhd to the
    // design directly. The item for CASE.vhd is in the design too but is not kept in the table.
    m_design->add(QStringLiteral("wf/src/CASE.vhd"));
    DesignFile* mismatch = m_design->design->addDesignFile(m_design->path(QStringLiteral("wf/src/case.vhd")));
    m_objects.insert(QStringLiteral("case.vhd"), mismatch);
    m_objects.insert(QStringLiteral("outside.vhd"), m_design->add(QStringLiteral("elsewhere/outside.vhd")));
    QDir().mkpath(m_design->path(QStringLiteral("wf/folder")));
    m_objects.insert(QStringLiteral("folder"), m_design->design->addDesignFolder(m_design->path(QStringLiteral("wf/folder"))));
    // A null here would otherwise show up later as a puzzling crash. A failure in init makes Qt
    // Test skip the test function itself.
    for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it)
        QVERIFY2(it.value(), qPrintable(it.key()));
    // The nodes are entered after the check above, so it does not cover them; treeData verifies
    // its own object before use.
    m_objects.insert(QStringLiteral("node:HDL"), m_design->design->designFilesNode(QStringLiteral("HDL")));
    m_objects.insert(QStringLiteral("node:Docs"), m_design->design->designFilesNode(QStringLiteral("Docs")));
    Core::ObjectManager::setSharedProperty(m_objects.value(QStringLiteral("a.vhd")),
                                           Core::SharedProperty(QStringLiteral("Description"), QStringLiteral("notes text"), true));
    Core::ObjectManager::setSharedProperty(m_objects.value(QStringLiteral("top.vhd")),
                                           Core::SharedProperty(QStringLiteral("Display Name"), QStringLiteral("Top"), true));
    // The modified state is what puts the star behind the display name, giving "Top*" in the name
    // column.
    qobject_cast<DesignFile*>(m_objects.value(QStringLiteral("top.vhd")))->setModificationState(true);

    m_model = std::make_unique<DesignItemsTreeModel>();
    m_model->design = m_design->design.get();
    m_model->designObject = m_design->design.get();
    m_model->setObserverContext(m_design->design->filesObserver());
    // Folders are kept by another observer than files; as an extra root they appear in the same
    // tree, which the tests of "folder" rely on.
    m_model->setExtraRootObservers({m_design->design->foldersObserver()});
}

// Goes from user to used: the model holds raw pointers to the design, and the design refers to
// files in the folder.
void tst_DesignItemsModels::cleanup()
{
    m_model.reset();
    m_design.reset();
    m_folder.reset();
    // pathDisplaySettings leaves its last value in the local settings. Removing it here rather
    // than at the end of that test also covers the case that a failed check returns early.
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.remove(QStringLiteral("Designs/DisplayOptions/file_path_display"));
}

QModelIndex tst_DesignItemsModels::indexOf(QObject* obj, int column) const
{
    // For an object the model does not show, the index is invalid and so is its sibling, which
    // callers can test with isValid.
    return m_model->indexForObject(obj).siblingAtColumn(column);
}

// QIcon has no comparison of its own, so both sides are rendered at 16x16 and compared pixel by
// pixel.
static bool sameIcon(const QVariant& value, const QString& resource)
{
    return value.value<QIcon>().pixmap(16, 16).toImage() == QIcon(resource).pixmap(16, 16).toImage();
}

// In the detail column 0 stands for full, 1 for limited and 2 for minimum detail, as passed to
// setPerformanceMode. An expected value in angle brackets is a placeholder that treeData resolves
// at run time, since colours, paths and counts are not known here.
void tst_DesignItemsModels::treeData_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("column"); // name, type, notes or count
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("detail");
    QTest::addColumn<int>("coloring");
    QTest::addColumn<QString>("expected"); // text, or <none>, <exists>, <missing>, <warning>, <text-icon>, <linked>

    // The enumerators are held as int because the coloring column is declared as int, and QFETCH
    // insists on the exact type.
    const int cs = DesignItemsWidget::CheckExistsCaseSensitive;
    const int ci = DesignItemsWidget::CheckExistsCaseInsensitive;
    QTest::newRow("file name") << "a.vhd" << "name" << int(Qt::DisplayRole) << 0 << cs << "a.vhd";
    QTest::newRow("display name of a modified file") << "top.vhd" << "name" << int(Qt::DisplayRole) << 2 << cs << "Top*";
    // Expects an invalid variant, not an empty size; with it a view falls back to its own
    // measuring.
    QTest::newRow("size hint never") << "a.vhd" << "name" << int(Qt::SizeHintRole) << 0 << cs << "<none>";
    QTest::newRow("size hint never in notes") << "a.vhd" << "notes" << int(Qt::SizeHintRole) << 0 << cs << "<none>";
    QTest::newRow("existing colour") << "a.vhd" << "name" << int(Qt::ForegroundRole) << 0 << cs << "<exists>";
    QTest::newRow("missing colour") << "missing.vhd" << "name" << int(Qt::ForegroundRole) << 1 << cs << "<missing>";
    // The design says case.vhd and the disk has CASE.vhd, so a check that minds letter case counts
    // the file as missing.
    QTest::newRow("letter case counts") << "case.vhd" << "name" << int(Qt::ForegroundRole) << 0 << cs << "<missing>";
    // Even when case is not to matter, the file system has the last word. On one that tells the
    // two spellings apart the file is still missing, and that is what this row expects.
    QTest::newRow("platform decides") << "case.vhd" << "name" << int(Qt::ForegroundRole) << 0 << ci
                                      << "<missing>";
    // Minimum detail drops the colour of a missing file, yet the next row shows that the warning
    // icon stays, so the user can still see the problem.
    QTest::newRow("no colour at minimum detail") << "missing.vhd" << "name" << int(Qt::ForegroundRole) << 2 << cs << "<none>";
    QTest::newRow("warning icon at minimum detail") << "missing.vhd" << "name" << int(Qt::DecorationRole) << 2 << cs
                                                    << "<warning>";
    QTest::newRow("warning icon") << "missing.vhd" << "name" << int(Qt::DecorationRole) << 0 << cs << "<warning>";
    QTest::newRow("resource icon at minimum detail") << "a.vhd" << "name" << int(Qt::DecorationRole) << 2 << cs
                                                     << "<text-icon>";
    // The file exists but lies outside the working folder, so the ordinary text icon is drawn with
    // the link overlay.
    QTest::newRow("linked overlay") << "outside.vhd" << "name" << int(Qt::DecorationRole) << 2 << cs << "<linked>";
    QTest::newRow("type") << "a.vhd" << "type" << int(Qt::DisplayRole) << 0 << cs << "VHDL source";
    // Without a comment for the MIME type the text is put together from the suffix and the type's
    // name in brackets.
    QTest::newRow("type without comment") << "plain.ncm" << "type" << int(Qt::DisplayRole) << 1 << cs
                                          << ".ncm (application/x-views-nocomment)";
    QTest::newRow("no type at minimum detail") << "a.vhd" << "type" << int(Qt::DisplayRole) << 2 << cs << "<none>";
    QTest::newRow("description") << "a.vhd" << "notes" << int(Qt::EditRole) << 0 << cs << "notes text";
    QTest::newRow("no description at minimum detail") << "a.vhd" << "notes" << int(Qt::DisplayRole) << 2 << cs << "<none>";
    // No Description property means an invalid variant, which is not the same as an empty text.
    QTest::newRow("no description without property") << "ext.vhd" << "notes" << int(Qt::DisplayRole) << 0 << cs << "<none>";
    QTest::newRow("folder shows its path") << "folder" << "name" << int(Qt::DisplayRole) << 0 << cs << "<folder-path>";
    QTest::newRow("folder tip") << "folder" << "name" << int(Qt::ToolTipRole) << 0 << cs << "<folder-tip>";
    // The colour comes from an extension that answers for ext.vhd. It is compared through
    // QColor::name, hence the lower-case hex form.
    QTest::newRow("extension role data") << "ext.vhd" << "name" << int(Qt::BackgroundRole) << 0 << cs << "#ffff00";
    QTest::newRow("no extensions at minimum detail") << "ext.vhd" << "name" << int(Qt::BackgroundRole) << 2 << cs << "<none>";
    // An extension may decorate a node, as the next row shows, but the node's own name wins over
    // what an extension offers.
    QTest::newRow("node name never from an extension") << "node:Docs" << "name" << int(Qt::DisplayRole) << 0 << cs << "Docs";
    QTest::newRow("node decoration from an extension") << "node:Docs" << "name" << int(Qt::DecorationRole) << 0 << cs
                                                       << "#ff0000";
    QTest::newRow("child count") << "node:HDL" << "count" << int(Qt::DisplayRole) << 0 << cs << "<hdl-count>";
    QTest::newRow("no child count at minimum detail") << "node:HDL" << "count" << int(Qt::DisplayRole) << 2 << cs << "<none>";
}

void tst_DesignItemsModels::treeData()
{
    QFETCH(QString, object);
    QFETCH(QString, column);
    QFETCH(int, role);
    QFETCH(int, detail);
    QFETCH(int, coloring);
    QFETCH(QString, expected);
    // Set before the columns are counted, so that n and the positions derived from it already
    // reflect this setting.
    m_model->setColumnChildCountBaseClass(QStringLiteral("TervalonCore::AbstractDesignLinkedItem"));
    m_model->setPerformanceMode(detail);
    m_model->setDisplayColoringOption(DesignItemsWidget::ItemColoringOptions(coloring));
    QObject* obj = m_objects.value(object);
    QVERIFY(obj);
    const int n = m_model->columnCount();
    int position = 0;
    // The type and notes columns are counted from the right: with n = 6 the type would be at 4 and
    // the notes at 5. Columns added further left therefore do not disturb these rows.
    if (column == QLatin1String("type"))
        position = n - 2;
    else if (column == QLatin1String("notes"))
        position = n - 1;
    else if (column == QLatin1String("count"))
        position = m_model->columnPosition(CoreGui::AbstractObserverItemModel::ColumnChildCount);
    const QModelIndex index = indexOf(obj, position);
    QVERIFY(index.isValid());
    const QVariant value = m_model->data(index, role);
    // Null when the object is a file node. It is dereferenced only for the two folder
    // placeholders, whose rows name the folder.
    auto* item = qobject_cast<AbstractDesignLinkedItem*>(obj);
    // Demands an invalid variant; an empty string would fail here, so the rows also pin down that
    // the model gives no answer at all.
    if (expected == QLatin1String("<none>"))
        QVERIFY2(!value.isValid(), qPrintable(value.toString()));
    else if (expected == QLatin1String("<exists>"))
        QCOMPARE(value.value<QColor>(), DesignManager::instance()->colorFileExisting());
    else if (expected == QLatin1String("<missing>"))
        QCOMPARE(value.value<QColor>(), DesignManager::instance()->colorFileNotExisting());
    else if (expected == QLatin1String("<warning>"))
        QVERIFY(sameIcon(value, QStringLiteral(":/corvexa/coregui/icons/warning_16x16.png")));
    else if (expected == QLatin1String("<text-icon>"))
        QVERIFY(sameIcon(value, QStringLiteral(":/icons/text_file_16x16.png")));
    else if (expected == QLatin1String("<linked>"))
        QCOMPARE(value.value<QIcon>().pixmap(16, 16).toImage(),
                 AbstractDesignLinkedItem::createPixmapWithLinkedOverlay(
                     QIcon(QStringLiteral(":/icons/text_file_16x16.png")).pixmap(16, 16))
                     .toImage());
    else if (expected == QLatin1String("<folder-path>"))
        QCOMPARE(value.toString(), item->actualFilePath());
    else if (expected == QLatin1String("<folder-tip>"))
        QCOMPARE(value.toString(), QStringLiteral("Linked Path: <span style=\"color: gray;\">%1</span>").arg(item->actualFilePath()));
    else if (expected == QLatin1String("<hdl-count>"))
        QCOMPARE(value.toInt(), int(m_design->design->designFiles(QStringLiteral("HDL"), false, true).size()));
    else if (expected.startsWith(QLatin1Char('#')))
        QCOMPARE(value.value<QColor>().name(), expected);
    else
        QCOMPARE(value.toString(), expected);
}

// The tester is attached first so that it follows the whole test: it checks the model's
// consistency at once and again on each change the model signals.
void tst_DesignItemsModels::headersFlagsAndTester()
{
    QAbstractItemModelTester tester(m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    const int n = m_model->columnCount();
    QCOMPARE(m_model->headerData(n - 1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Description (Notes)"));
    QCOMPARE(m_model->headerData(n - 2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Type"));
    QObject* file = m_objects.value(QStringLiteral("a.vhd"));
    QObject* node = m_objects.value(QStringLiteral("node:HDL"));
    // Descriptions can be edited on files and nodes alike, while drops are accepted by the node
    // and refused by the file.
    QVERIFY(m_model->flags(indexOf(file, n - 1)) & Qt::ItemIsEditable);
    QVERIFY(m_model->flags(indexOf(node, n - 1)) & Qt::ItemIsEditable);
    QVERIFY(m_model->flags(indexOf(node, 0)) & Qt::ItemIsDropEnabled);
    QVERIFY(!(m_model->flags(indexOf(file, 0)) & Qt::ItemIsDropEnabled));
    // The file tooltip names the type, the path, a size and a date.
    const QString tip = m_model->data(indexOf(file, 0), Qt::ToolTipRole).toString();
    QVERIFY(tip.startsWith(QStringLiteral("<b>VHDL source</b><br><br>Linked Path:")));
    QVERIFY(tip.contains(QStringLiteral("0.00 Kb")));
    const QString missing_tip = m_model->data(indexOf(m_objects.value(QStringLiteral("missing.vhd")), 0), Qt::ToolTipRole).toString();
    // A file that is not there keeps the label but has an empty date, so the tooltip has the same
    // shape either way.
    QVERIFY(missing_tip.contains(QStringLiteral("Last Modified: <span style=\"color: gray;\"></span>")));
    // Structural changes under the tester.
    m_design->add(QStringLiteral("wf/src/late.vhd"));
    // The model has to notice the deletion by itself. The table m_objects still holds the old
    // pointer, so ext.vhd must not be looked up again in this test; init clears the table.
    delete m_objects.value(QStringLiteral("ext.vhd"));
}

void tst_DesignItemsModels::pathDisplaySettings()
{
    QObject* a = m_objects.value(QStringLiteral("a.vhd"));
    auto* top = qobject_cast<DesignFile*>(m_objects.value(QStringLiteral("top.vhd")));
    QObject* folder = m_objects.value(QStringLiteral("folder"));
    // The relative path starts below the working folder, so wf/src/a.vhd becomes src/a.vhd. An
    // unknown setting yields an empty text and no fallback to the name.
    const struct { const char* setting; QString file; } cases[] = {
        {"Full Paths", m_design->path(QStringLiteral("wf/src/a.vhd"))},
        {"Relative Paths", QDir::toNativeSeparators(QStringLiteral("src/a.vhd"))},
        {"Something Else", QString()},
        {"Names Only", QStringLiteral("a.vhd")},
    };
    for (const auto& c : cases) {
        // The QSettings object is a temporary, destroyed at the end of the statement. Its
        // destructor writes the value to the file, so the refresh on the next line can find it
        // there.
        QSettings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat)
            .setValue(QStringLiteral("Designs/DisplayOptions/file_path_display"), QString::fromLatin1(c.setting));
        m_model->refreshPathDisplaySettings();
        QCOMPARE(m_model->data(indexOf(a, 0)).toString(), c.file);
        // A display name takes the place of the path under every setting in the list, and a folder
        // shows its full path under each of them.
        QCOMPARE(m_model->data(indexOf(top, 0)).toString(), QStringLiteral("Top*"));
        QCOMPARE(m_model->data(indexOf(folder, 0)).toString(), qobject_cast<DesignFolder*>(folder)->actualFilePath());
    }
}

void tst_DesignItemsModels::descriptionEditing()
{
    auto* folder = qobject_cast<DesignFolder*>(m_objects.value(QStringLiteral("folder")));
    const int notes = m_model->columnCount() - 1;
    // Cleared first so that the modified state seen below can only come from the edit.
    folder->setModificationState(false);
    QVERIFY(m_model->setData(indexOf(folder, notes), QStringLiteral("kept"), Qt::EditRole));
    QVERIFY(folder->isModified());
    QVERIFY(Core::ObjectManager::getSharedProperty(folder, QStringLiteral("Description")).isReadOnly());
    folder->setModificationState(false);
    // Writing the same text again is refused and leaves the folder unmodified, so closing an
    // editor without a change does not ask for a save.
    QVERIFY(!m_model->setData(indexOf(folder, notes), QStringLiteral("kept"), Qt::EditRole));
    QVERIFY(!folder->isModified());
    // The tree clears a description; the table refuses to (tableModel).
    QVERIFY(m_model->setData(indexOf(folder, notes), QString(), Qt::EditRole));
    // toString gives an empty text for an invalid variant as well, so the check holds whether the
    // description was emptied or dropped.
    QCOMPARE(m_model->data(indexOf(folder, notes), Qt::DisplayRole).toString(), QString());
}

// Shows where the table departs from the tree: its own header and tooltip wording, and no clearing
// of a description.
void tst_DesignItemsModels::tableModel()
{
    DesignItemsTableModel table;
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The spy has to exist before the context is set, because the signal is expected to have come
    // by the time setObserverContext returns.
    QSignalSpy fetched(&table, &DesignItemsTableModel::moreDataFetched);
    table.design = m_design->design.get();
    table.designObject = m_design->design.get();
    table.setObserverContext(m_design->design->designFilesNode(QStringLiteral("HDL")));
    QVERIFY(!fetched.isEmpty());
    const int n = table.columnCount();
    QCOMPARE(table.headerData(n - 2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("File Type"));
    auto* a = qobject_cast<DesignFile*>(m_objects.value(QStringLiteral("a.vhd")));
    // This index is used until the end of the test, so neither the change of detail nor the edits
    // may move or reset the rows.
    const QModelIndex row = table.indexForObject(a);
    // The two line breaks belong to the pattern: they tell the table's "Path: " from the "Linked
    // Path:" of the tree.
    QVERIFY(table.data(row, Qt::ToolTipRole).toString().contains(QStringLiteral("<br><br>Path: ")));
    table.setPerformanceMode(2);
    // Every existing item gets the resource icon in the table, folders too.
    QVERIFY(sameIcon(table.data(row, Qt::DecorationRole), QStringLiteral(":/icons/text_file_16x16.png")));
    table.setPerformanceMode(0);
    // The empty text is refused and the old one must survive, which the next line checks before a
    // real edit goes through.
    QVERIFY(!table.setData(row.siblingAtColumn(n - 1), QString(), Qt::EditRole));
    QCOMPARE(table.data(row.siblingAtColumn(n - 1), Qt::DisplayRole).toString(), QStringLiteral("notes text"));
    QVERIFY(table.setData(row.siblingAtColumn(n - 1), QStringLiteral("new"), Qt::EditRole));
    QCOMPARE(table.data(row.siblingAtColumn(n - 1), Qt::DisplayRole).toString(), QStringLiteral("new"));
}

// The icon of a file is drawn from the design as it is now: a file outside
// the working folder stops showing as a link as soon as a script moves the
// working folder over it, before the event loop turns again.
// A folder's listing outlives the turn it was read in only while the folder
// is unchanged: a file that comes to be spelt as the design has it, in a
// folder that had long been as it was, is seen on the next turn.
void tst_DesignItemsModels::keptListingFollowsTheFolder()
{
    m_model->setPerformanceMode(0);
    m_model->setDisplayColoringOption(DesignItemsWidget::CheckExistsCaseSensitive);
    auto* item = qobject_cast<AbstractDesignLinkedItem*>(m_objects.value(QStringLiteral("case.vhd")));
    QVERIFY(item);
    const QString folder = QFileInfo(item->actualFilePath()).path();
    // Sets the access and modification times of the folder one hour, 3600 seconds, back. The
    // folder then looks long unchanged, which is the condition for its listing to be kept beyond
    // the turn.
    const struct timespec long_ago[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    QCOMPARE(utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), long_ago, 0), 0);
    // Asks the model anew on each call, so the checks below see its current answer and not a
    // stored one.
    const auto colour = [&] { return m_model->data(indexOf(item, 0), Qt::ForegroundRole).value<QColor>(); };
    const QColor missing = DesignManager::instance()->colorFileNotExisting();
    const QColor existing = DesignManager::instance()->colorFileExisting();
    QCOMPARE(colour(), missing);
    // Runs the event loop for a moment. The answer after it may come from the kept listing and
    // must be the same.
    QTest::qWait(1);
    QCOMPARE(colour(), missing);
    // Renaming an entry gives the folder a new modification time, so the kept listing no longer
    // holds and the spelling now matches the design.
    QVERIFY(QFile::rename(folder + QStringLiteral("/CASE.vhd"), folder + QStringLiteral("/case.vhd")));
    QTest::qWait(1);
    QCOMPARE(colour(), existing);
    // The second rename follows close upon the first, so the folder's times may be nearly equal.
    // The answer must turn back to missing nevertheless.
    QVERIFY(QFile::rename(folder + QStringLiteral("/case.vhd"), folder + QStringLiteral("/CASE.vhd")));
    QTest::qWait(1);
    QCOMPARE(colour(), missing);
}

void tst_DesignItemsModels::iconFollowsTheWorkingFolderAtOnce()
{
    // At minimum detail the file shows the plain resource icon, with or without the overlay, so
    // the two states can be compared exactly.
    m_model->setPerformanceMode(2);
    auto* outside = m_objects.value(QStringLiteral("outside.vhd"));
    const QImage linked = AbstractDesignLinkedItem::createPixmapWithLinkedOverlay(
                              QIcon(QStringLiteral(":/icons/text_file_16x16.png")).pixmap(16, 16))
                              .toImage();
    QCOMPARE(m_model->data(indexOf(outside, 0), Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage(), linked);
    // The file is elsewhere/outside.vhd, so with "elsewhere" as the working folder it lies inside.
    // No events are processed before the next check, so an update that waited for the event loop
    // would come too late.
    QVERIFY(m_design->design->setWorkingFolderPath(m_design->path(QStringLiteral("elsewhere")), false,
                                                   Interfaces::IDesign::UseFolderAsIs));
    QVERIFY(sameIcon(m_model->data(indexOf(outside, 0), Qt::DecorationRole),
                     QStringLiteral(":/icons/text_file_16x16.png")));
}

// Depth first, each parent before its children. Nodes are put in square brackets to keep them
// apart from files: a Docs node with one file gives "[Docs]" followed by the file's name. File
// names are used, not the displayed text, so top.vhd appears as such and not as "Top*".
QStringList tst_DesignItemsModels::visibleNames(QSortFilterProxyModel* proxy, const QModelIndex& parent) const
{
    QStringList names;
    // QSortFilterProxyModel filters a level of rows only when it is asked about it. The walk
    // therefore also brings the filter decisions about, and some tests call it for that alone.
    for (int row = 0; row < proxy->rowCount(parent); ++row) {
        const QModelIndex index = proxy->index(row, 0, parent);
        QObject* obj = m_model->objectForIndex(proxy->mapToSource(index));
        if (auto* file = qobject_cast<AbstractDesignLinkedItem*>(obj))
            names.append(file->fileName());
        else if (obj)
            names.append(QStringLiteral("[") + obj->objectName() + QStringLiteral("]"));
        names += visibleNames(proxy, index);
    }
    return names;
}

// The item's mark as its property, which the view writes from the event
// loop soon after it decided; what the item answers meanwhile is the same.
static bool visibleMark(QObject* obj, bool* present = nullptr)
{
    // Taken before events are processed, to be compared with the answer after the property is
    // written.
    const std::optional<QVariant> decided = DesignItemsFiltering::visibleMark(obj);
    auto* item = qobject_cast<AbstractDesignLinkedItem*>(obj);
    // Ten seconds at most, in slices of up to 20 ms, so a mark that is never written cannot hang
    // the test. For an object that is no linked item there is nothing to wait for.
    QDeadlineTimer deadline(10000);
    while (item && item->isVisibleMarkUnwritten() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const QVariant mark = obj->property("Visible");
    const std::optional<QVariant> written = DesignItemsFiltering::visibleMark(obj);
    if (decided != written)
        qWarning("the decided mark and the written one differ");
    // A missing mark and a mark with the value false both make the function return false; only
    // this flag tells them apart.
    if (present)
        *present = mark.isValid();
    return mark.value<Core::SharedProperty>().value().toBool();
}

void tst_DesignItemsModels::simpleRegime()
{
    // The design is at version 1.1 and the file is tied to 1.0, so the simple regime hides it.
    m_design->design->setVersion(1, 1);
    auto* old = qobject_cast<DesignFile*>(m_objects.value(QStringLiteral("ext.vhd")));
    old->setVersionAssociation(QStringLiteral("1.0"));
    DesignItemsTreeProxyModel proxy;
    // The widget name decides whether decisions are marked on the items: this one marks, while the
    // names used in nodeFilterAndMarksOnlyFromMainView do not.
    proxy.setDesignWidgetName(QStringLiteral("MainDesignWidget"));
    proxy.setDesign(m_design->design.get());
    proxy.setSourceModel(m_model.get());
    const QStringList names = visibleNames(&proxy);
    QVERIFY(!names.contains(QStringLiteral("ext.vhd")));
    QVERIFY(names.contains(QStringLiteral("a.vhd")));
    // Docs holds no file: the node is hidden; the folders stay.
    QVERIFY(!names.contains(QStringLiteral("[Docs]")));
    QVERIFY(names.contains(QStringLiteral("folder")));
    QVERIFY(!visibleMark(old));
    QVERIFY(visibleMark(m_objects.value(QStringLiteral("a.vhd"))));
    // The advanced regime shows it unless a filter hides it.
    proxy.setPerformanceMode(0);
    proxy.setIsFilterEnabled(true);
    QVERIFY(visibleNames(&proxy).contains(QStringLiteral("ext.vhd")));
    // Text search (below minimum detail) rejects and marks.
    proxy.setFilterFixedString(QStringLiteral("a.v"));
    QVERIFY(!visibleMark(m_objects.value(QStringLiteral("plain.ncm"))));
    QVERIFY(visibleNames(&proxy).contains(QStringLiteral("a.vhd")));
}

void tst_DesignItemsModels::advancedRegime_data()
{
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<bool>("inversed");
    QTest::addColumn<bool>("andBased");
    QTest::addColumn<bool>("vhdShown");
    QTest::addColumn<bool>("ncmShown");

    QTest::newRow("no filter in force") << QStringList() << false << false << true << true;
    // With no filter nothing is matched, and inverting that hides everything.
    QTest::newRow("no filter in force, inverted") << QStringList() << true << false << false << false;
    QTest::newRow("VHDL hidden") << QStringList{"VHDL Files"} << false << false << false << true;
    QTest::newRow("only VHDL") << QStringList{"VHDL Files"} << true << false << true << false;
    QTest::newRow("OR of two") << QStringList{"VHDL Files", "Notes Files"} << false << false << false << true;
    // No file is both VHDL and notes, so the joined condition never holds and both files stay.
    QTest::newRow("AND of two matches nothing") << QStringList{"VHDL Files", "Notes Files"} << false << true << true
                                                << true;
    // The name of a switch in the list neither inverts anything nor counts as a filter; both files
    // stay as if the list were empty.
    QTest::newRow("switch names are not filters") << QStringList{"Inverse Filters"} << false << false << true << true;
}

void tst_DesignItemsModels::advancedRegime()
{
    QFETCH(QStringList, filters);
    QFETCH(bool, inversed);
    QFETCH(bool, andBased);
    QFETCH(bool, vhdShown);
    QFETCH(bool, ncmShown);
    DesignItemsTreeProxyModel proxy;
    proxy.setDesignWidgetName(QStringLiteral("MainDesignWidget"));
    proxy.setDesign(m_design->design.get());
    proxy.setSourceModel(m_model.get());
    proxy.setPerformanceMode(0);
    proxy.setIsFilterEnabled(true);
    proxy.setEnabledItemFilterExtensions(filters);
    proxy.setIsFilterInversed(inversed);
    proxy.setAndBasedFiltering(andBased);
    const QStringList names = visibleNames(&proxy);
    QCOMPARE(names.contains(QStringLiteral("a.vhd")), vhdShown);
    QCOMPARE(names.contains(QStringLiteral("plain.ncm")), ncmShown);
    // The mark has to agree with the row: what the proxy hides is marked false, what it shows
    // true.
    QCOMPARE(visibleMark(m_objects.value(QStringLiteral("a.vhd"))), vhdShown);
    // Limited detail falls back to the simple regime.
    proxy.setPerformanceMode(1);
    // Makes the proxy drop its rows and decide afresh. The file must then appear even in the data
    // rows that hid it above, since the filters no longer count.
    proxy.invalidate();
    QVERIFY(visibleNames(&proxy).contains(QStringLiteral("a.vhd")));
}

void tst_DesignItemsModels::nodeFilterAndMarksOnlyFromMainView()
{
    // Gives the Docs node a file, so that its disappearance below can only be due to the node
    // filter and not to its being empty.
    m_design->add(QStringLiteral("wf/docs/readme.notes"));
    DesignItemsTreeProxyModel proxy;
    proxy.setDesignWidgetName(QStringLiteral("Previous Design Widget"));
    proxy.setDesign(m_design->design.get());
    proxy.setSourceModel(m_model.get());
    proxy.setPerformanceMode(0);
    proxy.setIsFilterEnabled(true);
    QVERIFY(visibleNames(&proxy).contains(QStringLiteral("[Docs]")));
    proxy.setEnabledFileNodeFilterExtensions({QStringLiteral("Docs Node")});
    QVERIFY(!visibleNames(&proxy).contains(QStringLiteral("[Docs]")));
    proxy.setEnabledItemFilterExtensions({QStringLiteral("VHDL Files")});
    QVERIFY(!visibleNames(&proxy).contains(QStringLiteral("a.vhd")));
    // Another view filters its own rows but never marks the items.
    bool present = true;
    visibleMark(m_objects.value(QStringLiteral("a.vhd")), &present);
    QVERIFY(!present);
    DesignFilesTableProxyModel table_proxy;
    DesignItemsTableModel table;
    table.setObserverContext(m_design->design->designFilesNode(QStringLiteral("HDL")));
    table_proxy.setDesign(m_design->design.get());
    table_proxy.setDesignWidgetName(QStringLiteral("Merge Widget"));
    table_proxy.setSourceModel(&table);
    table_proxy.setPerformanceMode(0);
    table_proxy.setIsFilterEnabled(true);
    table_proxy.setEnabledItemFilterExtensions({QStringLiteral("VHDL Files")});
    // Each file under the HDL node is matched by the filter, so the table ends up empty while the
    // items stay unmarked.
    QCOMPARE(table_proxy.rowCount(), 0);
    visibleMark(m_objects.value(QStringLiteral("a.vhd")), &present);
    QVERIFY(!present);
}

// The mark is the state of a view and not part of the design, so it must not get into what is
// exported.
void tst_DesignItemsModels::marksAreNeverSaved()
{
    DesignItemsTreeProxyModel proxy;
    proxy.setDesignWidgetName(QStringLiteral("MainDesignWidget"));
    proxy.setDesign(m_design->design.get());
    proxy.setSourceModel(m_model.get());
    proxy.rowCount();
    visibleNames(&proxy);
    bool present = false;
    // Waits until the mark has become a property; exporting earlier would prove nothing about it.
    visibleMark(m_objects.value(QStringLiteral("a.vhd")), &present);
    QVERIFY(present);
    // What a design file would hold of the item carries no mark.
    QDomDocument doc;
    QDomElement element = doc.createElement(QStringLiteral("file"));
    doc.appendChild(element);
    qobject_cast<DesignFile*>(m_objects.value(QStringLiteral("a.vhd")))->exportXml(&doc, &element);
    // Shows that shared properties do get exported here, which gives the absence of "Visible" on
    // the next line its meaning.
    QVERIFY(doc.toString().contains(QStringLiteral("<spirit:name>Active</spirit:name>")));
    QVERIFY(!doc.toString().contains(QStringLiteral("Visible")));
    QVERIFY(!Core::ObjectManager::getSharedProperty(m_objects.value(QStringLiteral("a.vhd")), QStringLiteral("Visible"))
                 .isExportable());
}

// A view filtering many new rows decides their marks at once and writes them
// as the items' properties from the event loop; the last decision counts,
// and so does a change of the property itself.
void tst_DesignItemsModels::marksAreWrittenFromTheEventLoop()
{
    const QList<QObject*> files = {m_objects.value(QStringLiteral("a.vhd")), m_objects.value(QStringLiteral("plain.ncm")),
                                   m_objects.value(QStringLiteral("top.vhd"))};
    for (QObject* file : files)
        QVERIFY(file);
    // Kept out of m_objects, so no pointer to it is left there after the deletion.
    auto* doomed = qobject_cast<DesignFile*>(m_design->add(QStringLiteral("wf/src/doomed.vhd")));
    QVERIFY(doomed);
    DesignItemsTreeProxyModel proxy;
    proxy.setDesignWidgetName(QStringLiteral("MainDesignWidget"));
    proxy.setDesign(m_design->design.get());
    proxy.setSourceModel(m_model.get());
    proxy.setPerformanceMode(0);
    proxy.setIsFilterEnabled(true);
    proxy.setEnabledItemFilterExtensions({QStringLiteral("VHDL Files")});
    // From here until QTRY_VERIFY no events may be processed. The helper visibleMark or a qWait in
    // between would write the marks and spoil the checks on unwritten ones.
    visibleNames(&proxy);
    auto* a = qobject_cast<AbstractDesignLinkedItem*>(files.at(0));
    auto* b = qobject_cast<AbstractDesignLinkedItem*>(files.at(1));
    QVERIFY(a->isVisibleMarkUnwritten());
    QVERIFY(!a->property("Visible").isValid());
    // The item answers with the decision already, although its property is still absent: a.vhd is
    // matched by the filter and hidden, plain.ncm is not.
    QCOMPARE(a->visibleMark(), AbstractDesignLinkedItem::VisibleMark::Hidden);
    QCOMPARE(b->visibleMark(), AbstractDesignLinkedItem::VisibleMark::Shown);
    QCOMPARE(DesignItemsFiltering::visibleMark(a), std::optional<QVariant>(false));
    // Deleted before its mark is written: the writing passes it by.
    QVERIFY(doomed->isVisibleMarkUnwritten());
    delete doomed;
    // The filter changes before anything is written: the last decision is
    // the one written.
    proxy.setEnabledItemFilterExtensions({});
    visibleNames(&proxy);
    QCOMPARE(a->visibleMark(), AbstractDesignLinkedItem::VisibleMark::Shown);
    // A change of the property itself replaces an unwritten decision.
    files.at(2)->setProperty("Visible", QVariant::fromValue(Core::SharedProperty(QStringLiteral("Visible"), false)));
    QCOMPARE(qobject_cast<AbstractDesignLinkedItem*>(files.at(2))->visibleMark(),
             AbstractDesignLinkedItem::VisibleMark::Hidden);
    // Runs the event loop, checking again and again until both marks are written or the time
    // allowed by Qt Test is over.
    QTRY_VERIFY(!a->isVisibleMarkUnwritten() && !b->isVisibleMarkUnwritten());
    QCOMPARE(a->property("Visible").value<Core::SharedProperty>().value(), QVariant(true));
    QCOMPARE(b->property("Visible").value<Core::SharedProperty>().value(), QVariant(true));
    QCOMPARE(files.at(2)->property("Visible").value<Core::SharedProperty>().value(), QVariant(false));
    // Another kind of value is read as it is.
    a->setProperty("Visible", 7);
    QCOMPARE(a->visibleMark(), AbstractDesignLinkedItem::VisibleMark::Other);
    // Setting an invalid variant removes a dynamic property. The item is then without a mark,
    // which is std::nullopt and not false.
    a->setProperty("Visible", QVariant());
    QCOMPARE(a->visibleMark(), AbstractDesignLinkedItem::VisibleMark::None);
    QCOMPARE(DesignItemsFiltering::visibleMark(a), std::nullopt);
}

// The moc output is included after this line because a class with Q_OBJECT declared in a source
// file needs its meta-object code compiled together with it.
TRV_TEST_MAIN(tst_DesignItemsModels)
#include "tst_designitemsmodels.moc"
