#include "additemsfixture.h"

#include <additems/additemsdestination.h>
#include <additems/designadditemswidget.h>
#include <views/designitemswidget.h>
#include <views/designwidget.h>

#include <corvexacore/activitypolicyfilter.h>
#include <corvexacore/filebackup.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/observer.h>
#include <corvexacore/task.h>
#include <corvexagui/longoperationdialog.h>
#include <testsupport/eventloopturns.h>
#include <testsupport/shownlongoperations.h>
#include <testsupport/scriptedanswers.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QTableView>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using namespace AddItemsTests;

// Adding candidates by link, copy and move, applying, the search, appending
// and browsing, and the places that open the window.
class tst_DesignAddItemsAdd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void files_data();
    void files();
    void overwriteKeepsBothUntilCopied();
    void copyOverAnEditedDesignFileKeepsIt_data();
    void copyOverAnEditedDesignFileKeepsIt();
    void refusedCopyKeepsTheRowAndSaysWhy();
    void overwriteFollowsPlatformCase();
    void destinationOutsideRefused();
    void alreadyInPlace();
    void folders_data();
    void folders();
    void folderMoveKeepsSourceWhenRefused();
    void folderInsideItselfRefused();
    void readOnlyDesignReceivesNothing();
    void applyAppended();
    void applyInPath();
    void okOverManyFilesKeepsTheWindowAliveAndStops_data();
    void okOverManyFilesKeepsTheWindowAliveAndStops();
    void okOverManyFilesTellsTheDesignsViewOnce();
    void searchListsOnlyNewFiles();
    void appendAndBrowse();
    void creators();
    void promptUser_data();
    void promptUser();
    void failingArchiverKeepsSources(); // puts a failing 7za on PATH: stays last

private:
    DesignAddItemsWidget* open(Mode mode, const QString& search = QString());
    QObject* candidate(const QString& path, bool folder = false);
    // Opens the window, appends the file with "Append Files" and picks the
    // action of its row in the Action cell's editor, as the user does; the
    // Action cell, or an invalid index when the row is not listed alone.
    QModelIndex appendWithAction(const QString& file, const QString& action);
    QPushButton* button(QDialogButtonBox::StandardButton which) const
    {
        return m_widget->findChild<QWidget*>("widgetButtons")->findChild<QDialogButtonBox*>("buttonBox")->button(which);
    }

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_folder;
    std::unique_ptr<TestDesign> m_design;
    QPointer<DesignAddItemsWidget> m_widget;
    QList<QObject*> m_candidates;
};

void tst_DesignAddItemsAdd::initTestCase()
{
    setUpEnvironment(m_session.path());
}

void tst_DesignAddItemsAdd::init()
{
    m_folder = std::make_unique<TestSupport::TemporaryFolder>();
    m_design = std::make_unique<TestDesign>(*m_folder);
    // Unrelated files beside everything the tests add.
    m_design->write(QStringLiteral("src/unrelated.txt"), "keep");
    m_design->write(QStringLiteral("wf/hdl/unrelated.txt"), "keep");
}

void tst_DesignAddItemsAdd::cleanup()
{
    for (const QString& path : {QStringLiteral("src/unrelated.txt"), QStringLiteral("wf/hdl/unrelated.txt")})
        QCOMPARE(contentOf(m_design->path(path)), QByteArray("keep"));
    qDeleteAll(m_candidates);
    m_candidates.clear();
    delete m_widget.data();
    m_design.reset();
    m_folder.reset();
}

DesignAddItemsWidget* tst_DesignAddItemsAdd::open(Mode mode, const QString& search)
{
    m_widget = new DesignAddItemsWidget(m_design->design.get(), Mode::AddFilesAndFolders);
    if (!search.isEmpty())
        m_widget->setSearchPath(search);
    m_widget->setWidgetMode(mode);
    m_widget->show();
    m_widget->enableUpdating();
    return m_widget;
}

QObject* tst_DesignAddItemsAdd::candidate(const QString& path, bool folder)
{
    QObject* item = folder ? static_cast<QObject*>(new DesignFolder(path)) : static_cast<QObject*>(new DesignFile(path));
    m_candidates.append(item);
    return item;
}

QModelIndex tst_DesignAddItemsAdd::appendWithAction(const QString& file, const QString& text)
{
    open(Mode::AddFilesAndFolders);
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerFiles({file});
        QTest::mouseClick(m_widget->findChild<QAbstractButton*>("btnAppendFiles"), Qt::LeftButton);
    }
    if (m_widget->filesList()->subjectCount() != 1)
        return QModelIndex();
    QTableView* table = nullptr;
    for (QTableView* view : m_widget->findChildren<QTableView*>()) {
        if (view->isVisible() && view->model()->rowCount() == 1)
            table = view;
    }
    if (!table)
        return QModelIndex();
    int action_column = -1;
    for (int column = 0; column < table->model()->columnCount(); ++column) {
        if (table->model()->headerData(column, Qt::Horizontal).toString() == QLatin1String("Action"))
            action_column = column;
    }
    if (action_column < 0)
        return QModelIndex();
    m_widget->findChild<QAction*>("files: All Active")->trigger();

    // The Action cell's editor, as the user picks from it.
    const QModelIndex action = table->model()->index(0, action_column);
    table->scrollTo(action);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(action).center());
    QTest::keyClick(table, Qt::Key_F2);
    auto* combo = table->viewport()->findChild<QComboBox*>();
    if (!combo)
        return QModelIndex();
    combo->setCurrentText(text);
    QTest::keyClick(combo, Qt::Key_Return);
    if (!QTest::qWaitFor([&] { return action.data().toString() == text; }))
        return QModelIndex();
    return action;
}

void tst_DesignAddItemsAdd::files_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("conflict");      // empty: no property
    QTest::addColumn<bool>("append");
    QTest::addColumn<bool>("targetExists");     // the design holds wf/hdl/top.vhd
    QTest::addColumn<bool>("targetOnDisk");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("inDesign");      // below the temporary folder; empty: nothing added
    QTest::addColumn<QByteArray>("targetContent");
    QTest::addColumn<bool>("sourceStays");

    QTest::newRow("link") << "Link To Current Location" << "" << true << false << false << true << "src/top.vhd"
                          << QByteArray() << true;
    QTest::newRow("copy with version") << "Copy Then Add" << "" << true << false << false << true
                                       << "wf/hdl/top_v1_002.vhd" << QByteArray("new") << true;
    QTest::newRow("move") << "Move Then Add" << "" << false << false << false << true << "wf/hdl/top.vhd"
                          << QByteArray("new") << false;
    QTest::newRow("unknown action links") << "copy then add" << "" << false << false << false << true << "src/top.vhd"
                                          << QByteArray() << true;
    QTest::newRow("taken, no choice: skip") << "Copy Then Add" << "" << false << true << true << true << ""
                                            << QByteArray("old") << true;
    QTest::newRow("taken, skip") << "Move Then Add" << "Skip" << false << true << true << true << ""
                                 << QByteArray("old") << true;
    QTest::newRow("taken, overwrite") << "Copy Then Add" << "Overwrite" << false << true << true << true
                                      << "wf/hdl/top.vhd" << QByteArray("new") << true;
    QTest::newRow("taken, move over") << "Move Then Add" << "Overwrite" << false << true << true << true
                                      << "wf/hdl/top.vhd" << QByteArray("new") << false;
    QTest::newRow("design file missing on disk") << "Copy Then Add" << "" << false << true << false << true
                                                 << "wf/hdl/top.vhd" << QByteArray("new") << true;
}

void tst_DesignAddItemsAdd::files()
{
    QFETCH(QString, action);
    QFETCH(QString, conflict);
    QFETCH(bool, append);
    QFETCH(bool, targetExists);
    QFETCH(bool, targetOnDisk);
    QFETCH(bool, result);
    QFETCH(QString, inDesign);
    QFETCH(QByteArray, targetContent);
    QFETCH(bool, sourceStays);
    const QString source = m_design->write(QStringLiteral("src/top.vhd"), "new");
    DesignFile* old_item = nullptr;
    if (targetExists)
        old_item = m_design->addFile(QStringLiteral("wf/hdl/top.vhd"), "old");
    if (targetExists && !targetOnDisk)
        QVERIFY(QFile::remove(m_design->wf("hdl/top.vhd")));
    QPointer<DesignFile> old_guard(old_item);
    open(Mode::AddFilesAndFolders);
    QObject* item = candidate(source);
    // No stored destination: adding computes it.
    AddItems::setPropertyText(item, AddItems::AddItemPathProperty, action);
    if (append)
        AddItems::setPropertyText(item, AddItems::AppendVersionNumberProperty, QStringLiteral("Append Version Number"));
    if (!conflict.isEmpty())
        AddItems::setPropertyText(item, AddItems::ConflictHandlingProperty, conflict);

    TestSupport::LogRecorder logged;
    QCOMPARE(m_widget->addItem(item), result);
    for (const char* name : {AddItems::AddItemPathProperty, AddItems::AppendVersionNumberProperty,
                             AddItems::ConflictHandlingProperty, AddItems::DestinationPathProperty})
        QVERIFY(!AddItems::hasProperty(item, name));
    QCOMPARE(QFileInfo::exists(source), sourceStays);
    if (sourceStays)
        QCOMPARE(contentOf(source), QByteArray("new"));
    // The user's original never changes its name.
    QVERIFY(!QFileInfo::exists(m_design->path("src/top_v1_002.vhd")));
    if (!inDesign.isEmpty())
        QVERIFY2(m_design->design->hasFileAtPath(m_design->path(inDesign)), qPrintable(logged.messages().join('\n')));
    if (!targetContent.isEmpty()) {
        const QString target = inDesign.startsWith("wf/") ? m_design->path(inDesign) : m_design->wf("hdl/top.vhd");
        QCOMPARE(contentOf(target), targetContent);
    }
    // The design's own file stays that one item, whatever was written there.
    if (targetExists) {
        QVERIFY(old_guard);
        QCOMPARE(m_design->design->designFileCount(), 1);
    }
    if (targetOnDisk && conflict != QLatin1String("Overwrite"))
        QVERIFY(logged.contains("The target file already exists and you decided not to add it."));
    QVERIFY(!QFileInfo::exists(m_design->wf("hdl/.top.vhd")));
    QCOMPARE(QDir(m_design->wf("hdl")).entryList(QDir::Hidden | QDir::Files).filter(".part").size(), 0);
}

void tst_DesignAddItemsAdd::overwriteKeepsBothUntilCopied()
{
    const QString source = m_design->write(QStringLiteral("src/top.vhd"), "new");
    QPointer<DesignFile> old_item = m_design->addFile(QStringLiteral("wf/hdl/top.vhd"), "old");
    open(Mode::AddFilesAndFolders);
    QObject* item = candidate(source);
    AddItems::setPropertyText(item, AddItems::AddItemPathProperty, QStringLiteral("Copy Then Add"));
    AddItems::setPropertyText(item, AddItems::ConflictHandlingProperty, QStringLiteral("Overwrite"));
    // The source goes away before it is copied.
    QVERIFY(QFile::remove(source));
    TestSupport::LogRecorder logged;
    QVERIFY(!m_widget->addItem(item));
    QVERIFY(logged.contains("Failed to copy file from"));
    QCOMPARE(contentOf(m_design->wf("hdl/top.vhd")), QByteArray("old"));
    QVERIFY(old_item);
    QVERIFY(m_design->design->hasFileAtPath(m_design->wf("hdl/top.vhd")));
}

void tst_DesignAddItemsAdd::copyOverAnEditedDesignFileKeepsIt_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("short name") << "a.vhd";
    QTest::newRow("long name") << QString(QStringLiteral("a_long_generated_name_").repeated(9) + "end.vhd");
}

// "Copy Then Add" of an appended file onto a file of the design that the
// user has edited: the summary counts it as already in the design, and
// applying writes it over only after a copy of the edit is kept, which the
// log and the summary name; a long name leaves the window as wide as it was.
// The design's file stays the item it was, ticked as the user left it.
void tst_DesignAddItemsAdd::copyOverAnEditedDesignFileKeepsIt()
{
    QFETCH(QString, name);
    // Files of the HDL node carry an activity, as in the shipped structures.
    DesignNode* hdl = m_design->design->designStructure()->designNodeWithName(QStringLiteral("HDL"));
    QVERIFY(hdl);
    hdl->setEnforceActivityPolicies(true);
    const auto restore = qScopeGuard([hdl] { hdl->setEnforceActivityPolicies(false); });
    const QString edited = m_design->wf("hdl/" + name);
    const QPointer<DesignFile> design_file = m_design->addFile("wf/hdl/" + name, "edited by the user\n");
    QVERIFY(design_file);
    m_design->design->setFileActivity(design_file, true);
    QVERIFY(design_file->isActive());
    const QString pooled = m_design->write("pool2/" + name, "from the pool\n");
    const QModelIndex action = appendWithAction(pooled, QStringLiteral("Copy Then Add"));
    QVERIFY(action.isValid());
    const int action_column = action.column();
    const QModelIndex destination = action.siblingAtColumn(action_column - 1);
    QCOMPARE(destination.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    QCOMPARE(destination.siblingAtColumn(action_column + 2).data().toString(), QStringLiteral("Overwrite"));
    auto* summary = m_widget->findChild<QLabel*>("lblInfoMessage");
    QVERIFY2(summary->text().contains("1 file(s) to be added, 0 file(s) ignored or inactive, 1 file(s) already exist "
                                      "in your design"),
             qPrintable(summary->text()));

    QCoreApplication::processEvents();
    const int width = m_widget->width();
    TestSupport::LogRecorder logged;
    QTest::mouseClick(button(QDialogButtonBox::Apply), Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(m_widget->width(), width);
    QVERIFY2(m_widget->minimumSizeHint().width() <= width,
             qPrintable(QString::number(m_widget->minimumSizeHint().width())));
    QCOMPARE(contentOf(edited), QByteArray("from the pool\n"));
    QCOMPARE(contentOf(edited + ".bak"), QByteArray("edited by the user\n"));
    QCOMPARE(contentOf(pooled), QByteArray("from the pool\n"));
    QVERIFY(m_design->design->hasFileAtPath(edited, Qt::CaseSensitive));
    QVERIFY(design_file);
    QVERIFY(design_file->isActive());
    QCOMPARE(m_design->design->designFileCount(), 1);
    const QString note = Core::FileBackup::keptCopyNote(edited, edited + ".bak");
    QVERIFY2(logged.contains(note), qPrintable(logged.messages().join('\n')));
    QVERIFY2(summary->toolTip().contains(note), qPrintable(summary->toolTip()));
    // The summary shows the note with a path too wide for it shortened in
    // its middle, as a long temporary folder is: a short file name stays.
    if (name.size() < 20) {
        const QString shown = summary->text();
        QVERIFY2(shown.contains(QStringLiteral("Kept a copy of the former ")), qPrintable(shown));
        QVERIFY2(shown.contains(QLatin1Char('/') + name + QStringLiteral(" at: ")), qPrintable(shown));
        QVERIFY2(shown.contains(QLatin1Char('/') + name + QStringLiteral(".bak.")), qPrintable(shown));
    }
    QCOMPARE(QDir(m_design->wf("hdl")).entryList(QDir::Files | QDir::Hidden).size(), 3); // the file, its copy, unrelated.txt
}

// "Copy Then Add" onto a file of the design whose former content cannot be
// kept beside it (a copy's name would be longer than a file name may be):
// nothing is written over, and the row stays as the user left it, with
// the refusal in the summary. OK then keeps the window open, so that it
// adds nothing the user did not choose.
void tst_DesignAddItemsAdd::refusedCopyKeepsTheRowAndSaysWhy()
{
    const QString name = QString(248, QLatin1Char('r')) + QStringLiteral(".vhd");
    const QString edited = m_design->wf("hdl/" + name);
    QVERIFY(m_design->addFile("wf/hdl/" + name, "edited by the user\n"));
    const QString pooled = m_design->write("pool2/" + name, "from the pool\n");
    const QModelIndex action = appendWithAction(pooled, QStringLiteral("Copy Then Add"));
    QVERIFY(action.isValid());
    const QString destination = action.siblingAtColumn(action.column() - 1).data().toString();
    auto* summary = m_widget->findChild<QLabel*>("lblInfoMessage");

    const QAbstractItemModel* rows = action.model();
    const int action_column = action.column();
    for (const QDialogButtonBox::StandardButton pressed : {QDialogButtonBox::Apply, QDialogButtonBox::Ok}) {
        TestSupport::LogRecorder logged(Logging::Logger::Error);
        QTest::mouseClick(button(pressed), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(m_widget->isVisible());
        QCOMPARE(contentOf(edited), QByteArray("edited by the user\n"));
        QCOMPARE(contentOf(pooled), QByteArray("from the pool\n"));
        QCOMPARE(QDir(m_design->wf("hdl")).entryList(QDir::Files | QDir::Hidden).size(), 2); // the file, unrelated.txt
        QCOMPARE(m_design->design->designFileCount(), 1);
        const QStringList errors = logged.messages();
        const QString refusal = QStringLiteral("Failed to copy file from \"%1\" to \"%2\": ").arg(pooled, edited);
        QVERIFY2(errors.size() == 1 && errors.first().startsWith(refusal), qPrintable(errors.join('\n')));
        QVERIFY2(QRegularExpression(QStringLiteral("[^.]\\. The file there is left as it is\\.$"))
                     .match(errors.first())
                     .hasMatch(),
                 qPrintable(errors.first()));
        // The row as the user left it.
        QCOMPARE(m_widget->filesList()->subjectCount(), 1);
        QCOMPARE(rows->index(0, action_column).data().toString(), QStringLiteral("Copy Then Add"));
        QCOMPARE(rows->index(0, action_column - 1).data().toString(), destination);
        QVERIFY2(summary->text().contains(QStringLiteral("<font color='red'>")), qPrintable(summary->text()));
        QVERIFY2(summary->text().contains(QStringLiteral("The file there is left as it is.")),
                 qPrintable(summary->text()));
        QVERIFY2(summary->toolTip().contains(errors.first()), qPrintable(summary->toolTip()));
    }
}

void tst_DesignAddItemsAdd::overwriteFollowsPlatformCase()
{
    QPointer<DesignFile> upper = m_design->addFile(QStringLiteral("wf/hdl/Top.vhd"), "upper");
    const QString source = m_design->write(QStringLiteral("src/top.vhd"), "new");
    m_design->write(QStringLiteral("wf/hdl/top.vhd"), "old");
    open(Mode::AddFilesAndFoldersInPath, m_design->path("src"));
    // Beside Top.vhd in the design, top.vhd is another file and is listed.
    QVERIFY(m_widget->filesList()->subjectReference(source));
    QObject* item = candidate(source);
    AddItems::setPropertyText(item, AddItems::AddItemPathProperty, QStringLiteral("Copy Then Add"));
    AddItems::setPropertyText(item, AddItems::ConflictHandlingProperty, QStringLiteral("Overwrite"));
    QVERIFY(m_widget->addItem(item));
    QVERIFY(upper);
    QCOMPARE(contentOf(m_design->wf("hdl/Top.vhd")), QByteArray("upper"));
    QCOMPARE(contentOf(m_design->wf("hdl/top.vhd")), QByteArray("new"));
    QVERIFY(m_design->design->hasFileAtPath(m_design->wf("hdl/top.vhd"), Qt::CaseSensitive));
}

void tst_DesignAddItemsAdd::destinationOutsideRefused()
{
    const QString source = m_design->write(QStringLiteral("src/a.esc"));
    open(Mode::AddFilesAndFolders);
    QObject* item = candidate(source);
    AddItems::setPropertyText(item, AddItems::AddItemPathProperty, QStringLiteral("Move Then Add"));
    // A stored destination outside the working folder is never used.
    AddItems::setPropertyText(item, AddItems::DestinationPathProperty, m_design->path("escape/a.esc"));
    TestSupport::LogRecorder logged;
    QVERIFY(!m_widget->addItem(item));
    QVERIFY(logged.contains("Cannot place file"));
    QVERIFY(QFileInfo::exists(source));
    QVERIFY(!QFileInfo::exists(m_design->path("escape")));
    QCOMPARE(m_design->design->designFileCount(), 0);
}

void tst_DesignAddItemsAdd::alreadyInPlace()
{
    const QString placed = m_design->write(QStringLiteral("wf/hdl/top.vhd"), "mine");
    const QString folder = QFileInfo(m_design->write(QStringLiteral("wf/folders/lib/f.vhd"), "lib")).path();
    open(Mode::AddFilesAndFolders);
    for (const QString& action : {QStringLiteral("Copy Then Add"), QStringLiteral("Move Then Add")}) {
        QObject* file = candidate(placed);
        AddItems::setPropertyText(file, AddItems::AddItemPathProperty, action);
        AddItems::setPropertyText(file, AddItems::ConflictHandlingProperty, QStringLiteral("Overwrite"));
        m_widget->addItem(file);
        QCOMPARE(contentOf(placed), QByteArray("mine"));
        QVERIFY(m_design->design->hasFileAtPath(placed));
    }
    QObject* lib = candidate(folder, true);
    const AddItems::Destination destination = AddItems::destinationFor(m_design->design.get(), lib, false);
    QVERIFY(destination.isValid());
    if (Core::FileUtils::comparePaths(destination.absolute, folder)) {
        AddItems::setPropertyText(lib, AddItems::AddItemPathProperty, QStringLiteral("Move Then Add"));
        QVERIFY(m_widget->addItem(lib));
        QCOMPARE(contentOf(folder + "/f.vhd"), QByteArray("lib"));
        QVERIFY(m_design->design->hasFolderAtPath(folder));
    }
}

void tst_DesignAddItemsAdd::folders_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("heldBefore"); // the design already holds a folder at the destination
    QTest::addColumn<bool>("sourceStays");
    QTest::addColumn<bool>("copied");

    QTest::newRow("link") << "Link To Current Location" << false << true << false;
    QTest::newRow("copy") << "Copy Then Add" << false << true << true;
    QTest::newRow("move") << "Move Then Add" << false << false << true;
    QTest::newRow("copy onto held folder") << "Copy Then Add" << true << true << true;
    QTest::newRow("move onto held folder") << "Move Then Add" << true << false << true;
}

void tst_DesignAddItemsAdd::folders()
{
    QFETCH(QString, action);
    QFETCH(bool, heldBefore);
    QFETCH(bool, sourceStays);
    QFETCH(bool, copied);
    const QString source = QFileInfo(m_design->write(QStringLiteral("src/lib/pkg.vhd"), "pkg")).path();
    m_design->write(QStringLiteral("src/lib/sub/deep.vhd"), "deep");
    m_design->write(QStringLiteral("src/lib/x.tvd.xml.lck"), "lock");
    open(Mode::AddFilesAndFolders);
    QObject* item = candidate(source, true);
    AddItems::setPropertyText(item, AddItems::AddItemPathProperty, action);
    const QString destination = AddItems::destinationFor(m_design->design.get(), item, false).absolute;
    QVERIFY(!destination.isEmpty());
    QPointer<DesignFolder> held;
    if (heldBefore) {
        QDir().mkpath(destination);
        held = m_design->design->addDesignFolder(destination);
        QVERIFY(held);
    }
    TestSupport::LogRecorder logged;
    QVERIFY2(m_widget->addItem(item), qPrintable(logged.messages().join('\n')));
    QCOMPARE(QFileInfo::exists(source + "/pkg.vhd"), sourceStays);
    QCOMPARE(QFileInfo::exists(destination + "/sub/deep.vhd"), copied);
    if (copied) {
        QCOMPARE(contentOf(destination + "/pkg.vhd"), QByteArray("pkg"));
        QVERIFY(!QFileInfo::exists(destination + "/x.tvd.xml.lck"));
        QVERIFY(m_design->design->hasFolderAtPath(destination));
        QVERIFY(!held);
    } else {
        QVERIFY(m_design->design->hasFolderAtPath(source));
    }
    QCOMPARE(m_design->design->designFolderCount(), 1);
    QVERIFY(!logged.contains("Failed to remove original folder"));
}

void tst_DesignAddItemsAdd::folderMoveKeepsSourceWhenRefused()
{
    const QString source = QFileInfo(m_design->write(QStringLiteral("src/lib/pkg.vhd"), "pkg")).path();
    open(Mode::AddFilesAndFolders);
    QObject* item = candidate(source, true);
    AddItems::setPropertyText(item, AddItems::AddItemPathProperty, QStringLiteral("Move Then Add"));
    const QString destination = AddItems::destinationFor(m_design->design.get(), item, false).absolute;
    // A folder inside the destination makes the design refuse the moved one.
    QDir().mkpath(destination + "/inner");
    QVERIFY(m_design->design->addDesignFolder(destination + "/inner"));
    TestSupport::LogRecorder logged;
    QVERIFY(!m_widget->addItem(item));
    QVERIFY(logged.contains("Failed to add design folder to active design: "));
    QCOMPARE(contentOf(source + "/pkg.vhd"), QByteArray("pkg"));
    QVERIFY(!m_design->design->hasFolderAtPath(destination));
}

void tst_DesignAddItemsAdd::folderInsideItselfRefused()
{
    // The whole temporary folder holds the working folder: its place there lies inside it.
    open(Mode::AddFilesAndFolders);
    QObject* item = candidate(m_design->root, true);
    AddItems::setPropertyText(item, AddItems::AddItemPathProperty, QStringLiteral("Move Then Add"));
    TestSupport::LogRecorder logged;
    QVERIFY(!m_widget->addItem(item));
    QVERIFY(logged.contains("which lies inside it"));
    QVERIFY(QFileInfo::exists(m_design->path("src/unrelated.txt")));
    QCOMPARE(m_design->design->designFolderCount(), 0);
}

void tst_DesignAddItemsAdd::readOnlyDesignReceivesNothing()
{
    const QString source = m_design->write(QStringLiteral("src/top.vhd"), "new");
    open(Mode::AddFilesAndFolders);
    m_design->design->setBusy(true, QStringLiteral("building"), false);
    QObject* item = candidate(source);
    AddItems::setPropertyText(item, AddItems::AddItemPathProperty, QStringLiteral("Move Then Add"));
    TestSupport::LogRecorder logged;
    QVERIFY(!m_widget->addItem(item));
    QVERIFY(logged.contains("is busy (building)"));
    QVERIFY(QFileInfo::exists(source));
    QVERIFY(!QFileInfo::exists(m_design->wf("hdl/top.vhd")));

    delete m_widget.data();
    m_widget = new DesignAddItemsWidget(m_design->design.get(), QStringList{source});
    m_widget->show();
    m_widget->enableUpdating();
    m_widget->setAllFilesActive();
    button(QDialogButtonBox::Apply)->click();
    QVERIFY(m_widget->findChild<QLabel*>("lblInfoMessage")->text().contains("is busy"));
    QCOMPARE(m_design->design->designFileCount(), 0);
    m_design->design->setBusy(false, QString(), false);
}

void tst_DesignAddItemsAdd::applyAppended()
{
    const QString a = m_design->write(QStringLiteral("src/top.vhd"), "top");
    const QString b = m_design->write(QStringLiteral("src/b.notes"), "notes");
    m_widget = new DesignAddItemsWidget(m_design->design.get(), QStringList{a, b});
    m_widget->show();
    m_widget->enableUpdating();
    QCOMPARE(m_widget->filesList()->subjectCount(), 2);
    // Copy everything with the version number, without any row being drawn.
    m_widget->findChild<QAction*>("files: Copy Then Add")->trigger();
    m_widget->findChild<QAction*>("files: Append Version")->trigger();
    m_widget->filesActivityFilter()->setActiveSubject(m_widget->filesList()->subjectReference(a));
    button(QDialogButtonBox::Apply)->click();
    QCOMPARE(contentOf(m_design->wf("hdl/top_v1_002.vhd")), QByteArray("top"));
    QVERIFY(m_design->design->hasFileAtPath(m_design->wf("hdl/top_v1_002.vhd")));
    QCOMPARE(contentOf(a), QByteArray("top"));
    QCOMPARE(m_widget->appendedUrls(), QList<QUrl>{QUrl::fromLocalFile(b)});
    // The lists are rebuilt: the added file is gone from them, the other stays.
    QCOMPARE(m_widget->filesList()->subjectCount(), 1);
    QVERIFY(!QFileInfo::exists(m_design->wf("docs")));

    // OK with nothing active adds nothing and closes the window.
    button(QDialogButtonBox::Ok)->click();
    QTRY_VERIFY(!m_widget);
    QCOMPARE(m_design->design->designFileCount(), 1);
}

void tst_DesignAddItemsAdd::applyInPath()
{
    m_design->write(QStringLiteral("src/top.vhd"), "top");
    open(Mode::AddFilesAndFoldersInPath, m_design->path("src"));
    QCOMPARE(m_widget->filesList()->subjectCount(), 2);
    m_widget->setAllFilesActive();
    button(QDialogButtonBox::Apply)->click();
    QVERIFY(m_design->design->hasFileAtPath(m_design->path("src/top.vhd")));
    QVERIFY(m_design->design->hasFileAtPath(m_design->path("src/unrelated.txt")));
    // Offered again, and refused as already in the design.
    QCOMPARE(m_widget->filesList()->subjectCount(), 0);
    QCOMPARE(m_widget->existingFileCount(), 2);
}

// OK over many files: while they are added the window is painted and the
// work is shown in a window of its own, where the user stops it. The adding
// ends between two files; the window stays open and its summary says what
// was not added, also where the list came from a search (which the next
// search lists anew).
void tst_DesignAddItemsAdd::okOverManyFilesKeepsTheWindowAliveAndStops_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<bool>("listedAgain");
    QTest::newRow("files in a folder") << Mode::AddFilesAndFoldersInPath << true;
    QTest::newRow("all files under a folder, searched") << Mode::AddFilesUnderPath << false;
}

void tst_DesignAddItemsAdd::okOverManyFilesKeepsTheWindowAliveAndStops()
{
    QFETCH(Mode, mode);
    QFETCH(bool, listedAgain);
    const int count = 200;
    for (int i = 0; i < count; ++i)
        m_design->write(QStringLiteral("many/f%1.vhd").arg(i));
    open(mode, m_design->path("many"));
    if (mode == Mode::AddFilesUnderPath) {
        QSignalSpy searched(m_widget->fileUtils()->searchTask(), &Core::Task::taskCompleted);
        m_widget->findChild<QPushButton*>("btnStartSearch")->click();
        QTRY_COMPARE(searched.size(), 1);
    }
    m_widget->setAllFilesActive();
    QCOMPARE(m_widget->filesList()->subjectCount(), count);
    const TestSupport::ShownLongOperations shown_operations;

    // Paints of the window that shows the work.
    struct Paints : QObject
    {
        int count = 0;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && qobject_cast<QWidget*>(watched)
                && qobject_cast<CoreGui::LongOperationDialog*>(static_cast<QWidget*>(watched)->window()))
                ++count;
            return false;
        }
    } paints;
    qApp->installEventFilter(&paints);
    TestSupport::EventLoopTurns turns;
    int added_at_stop = -1;
    QString shown;
    turns.onTurn = [&](int) {
        auto* window = qobject_cast<CoreGui::LongOperationDialog*>(QApplication::activeModalWidget());
        const int added = m_design->design->designFileCount();
        if (!window || added_at_stop >= 0 || added < 20)
            return;
        added_at_stop = added;
        shown = window->findChild<QLabel*>(QStringLiteral("lblText"))->text();
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btnStop")), Qt::LeftButton);
    };
    turns.start();
    QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);
    turns.stop();
    qApp->removeEventFilter(&paints);

    QVERIFY2(added_at_stop >= 20, "the adding showed no window");
    QCOMPARE(shown, QStringLiteral("Adding 200 item(s) to design \"adding\""));
    QVERIFY(paints.count > 0);
    const int added = m_design->design->designFileCount();
    QCOMPARE(added, added_at_stop);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(m_widget && m_widget->isVisible());
    auto* info = m_widget->findChild<QLabel*>(QStringLiteral("lblInfoMessage"));
    QVERIFY(info->isVisible());
    const QString summary = info->toolTip();
    QVERIFY2(summary.contains(QStringLiteral("Adding was stopped by the user: %1 of the 200 ticked item(s) were not "
                                             "added.")
                                  .arg(count - added)),
             qPrintable(summary));
    // What was not added is offered again, at once or by the next search.
    QCOMPARE(m_widget->filesList()->subjectCount(), listedAgain ? count - added : 0);
}

// HDL files go to a node of the structure below the design's files: the
// design's open view hears of the batch when it is done, not of each file
// (which rebuilt the whole list once per file, so that many files took hours).
void tst_DesignAddItemsAdd::okOverManyFilesTellsTheDesignsViewOnce()
{
    const int count = 300;
    for (int i = 0; i < count; ++i)
        m_design->write(QStringLiteral("many/f%1.vhd").arg(i));
    // A design that holds files already, as the user's does: its view
    // follows each node of the structure.
    m_design->addFile(QStringLiteral("wf/hdl/first.vhd"));
    DesignWidget view;
    view.initialize();
    view.setDesignWidgetName(QStringLiteral("MainDesignWidget"));
    view.setDesign(m_design->design.get());
    view.show();
    QAbstractItemModel* shown = view.itemsView()->treeView()->model();
    QVERIFY(shown);
    open(Mode::AddFilesAndFoldersInPath, m_design->path("many"));
    m_widget->setAllFilesActive();
    QCOMPARE(m_widget->filesActivityFilter()->activeSubjects().size(), count);

    QSignalSpy resets(shown, &QAbstractItemModel::modelReset);
    QSignalSpy layouts(shown, &QAbstractItemModel::layoutChanged);
    QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);

    CoreGui::TreeNode* hdl = m_design->design->designFilesNode(QStringLiteral("HDL"));
    QVERIFY(hdl);
    QCOMPARE(hdl->subjectCount(), count + 1);
    QVERIFY2(resets.size() + layouts.size() <= 4,
             qPrintable(QStringLiteral("the view was rebuilt %1 times").arg(resets.size() + layouts.size())));
    // And it shows them.
    view.itemsView()->treeView()->expandAll();
    const QModelIndexList last = shown->match(shown->index(0, 0), Qt::DisplayRole,
                                              QStringLiteral("f%1.vhd").arg(count - 1), 1,
                                              Qt::MatchStartsWith | Qt::MatchRecursive);
    QCOMPARE(last.size(), 1);
}

void tst_DesignAddItemsAdd::searchListsOnlyNewFiles()
{
    m_design->write(QStringLiteral("src/deep/er/new.vhd"));
    m_design->write(QStringLiteral("src/skip.bak"));
    m_design->addFile(QStringLiteral("src/deep/old.vhd"));
    open(Mode::AddFilesUnderPath, m_design->path("src"));
    QVERIFY(m_widget->filesList()->subjectCount() == 0);
    QSignalSpy done(m_widget->fileUtils()->searchTask(), &Core::Task::taskCompleted);
    m_widget->findChild<QPushButton*>("btnStartSearch")->click();
    QTRY_COMPARE(done.size(), 1);
    QStringList names;
    for (QObject* item : m_widget->filesList()->subjectReferences())
        names << QFileInfo(item->objectName()).fileName();
    names.sort();
    QCOMPARE(names, (QStringList{"new.vhd", "unrelated.txt"}));
    // What the design holds is left out of the list, and the summary says
    // how many found files that was.
    QCOMPARE(m_widget->existingFileCount(), 1);
    QVERIFY(m_widget->findChild<QLabel*>("lblInfoMessage")->text().contains("1 file(s) already exist"));
    QVERIFY(button(QDialogButtonBox::Apply)->isEnabled());
    m_widget->setAllFilesActive();
    button(QDialogButtonBox::Apply)->click();
    QVERIFY(m_design->design->hasFileAtPath(m_design->path("src/deep/er/new.vhd")));

    // Without the ignore list the next search also finds the ignored file;
    // the lists change only when it runs.
    m_widget->findChild<QCheckBox*>("chkRespectIgnoreList")->setChecked(false);
    QCOMPARE(m_widget->filesList()->subjectCount(), 0);
    m_widget->findChild<QPushButton*>("btnStartSearch")->click();
    QTRY_COMPARE(done.size(), 2);
    QCOMPARE(m_widget->filesList()->subjectCount(), 1);
    QCOMPARE(QFileInfo(m_widget->filesList()->subjectAt(0)->objectName()).fileName(), QStringLiteral("skip.bak"));
    // The first, and the two the apply added.
    QCOMPARE(m_widget->existingFileCount(), 3);
    QVERIFY(m_widget->findChild<QLabel*>("lblInfoMessage")->text().contains("3 file(s) already exist"));
}

void tst_DesignAddItemsAdd::appendAndBrowse()
{
    const QString file = m_design->write(QStringLiteral("picked/top.vhd"));
    const QString folder = QFileInfo(m_design->write(QStringLiteral("lib/f.vhd"))).path();
    QSettings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat)
        .remove(DesignAddItemsWidget::browseSettingKey());
    open(Mode::AddFilesAndFolders);
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerCancel().answerFiles({file});
        QAbstractButton* append = m_widget->findChild<QAbstractButton*>("btnAppendFiles");
        QVERIFY(append);
        QTest::mouseClick(append, Qt::LeftButton);
        QVERIFY(m_widget->appendedUrls().isEmpty());
        QTest::mouseClick(append, Qt::LeftButton);
        // Nothing browsed before: the design's own folder, and a filter
        // that shows files without a suffix.
        const Core::Question asked = answers.records().first().question;
        QCOMPARE(QDir::cleanPath(asked.directory), m_design->design->workingFolderPath());
        QCOMPARE(asked.title, QStringLiteral("Select one or more files to add"));
        const QString pattern = asked.filter.section(QLatin1Char('('), 1).chopped(1);
        QVERIFY2(QDir::match(pattern, QStringLiteral("Makefile")), qPrintable(asked.filter));
    }
    QCOMPARE(m_widget->appendedUrls(), QList<QUrl>{QUrl::fromLocalFile(file)});
    QCOMPARE(m_widget->filesList()->subjectCount(), 1);
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    QCOMPARE(settings.value(DesignAddItemsWidget::browseSettingKey()).toString(), m_design->path("picked"));
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerText(folder);
        QMetaObject::invokeMethod(m_widget, "handleAppendFolders");
        QCOMPARE(answers.records().first().question.directory, m_design->path("picked"));
    }
    QCOMPARE(m_widget->foldersList()->subjectCount(), 1);
    m_widget->setWidgetMode(Mode::AddFilesAndFoldersInPath);
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerText(m_design->path("src"));
        QMetaObject::invokeMethod(m_widget, "handleBrowseDestination");
    }
    QCOMPARE(m_widget->findChild<QLineEdit*>("txtSearchPath")->text(), m_design->path("src"));
    QCOMPARE(QSettings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat)
                 .value(DesignAddItemsWidget::browseSettingKey())
                 .toString(),
             m_design->path("src"));
    QCOMPARE(m_widget->filesList()->subjectCount(), 1); // unrelated.txt
}

void tst_DesignAddItemsAdd::creators()
{
    auto windows = []() {
        QList<DesignAddItemsWidget*> found;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<DesignAddItemsWidget*>(widget))
                found.append(window);
        }
        return found;
    };
    m_design->write(QStringLiteral("wf/hdl/missing.vhd"));
    // The generated-files step's choice.
    QPointer<DesignAddItemsWidget> chosen =
        DesignAddItemsWidget::openForFolder(m_design->design.get(), m_design->wf(QStringLiteral("hdl")));
    QCOMPARE(chosen->widgetMode(), Mode::AddFilesAndFoldersInPath);
    QCOMPARE(chosen->filesActivityFilter()->activeSubjects().size(), 2);
    QVERIFY(chosen->testAttribute(Qt::WA_DeleteOnClose));
    chosen->close();
    QTRY_VERIFY(!chosen);

    // The design widget's "Advanced Addition".
    DesignWidget view;
    view.initialize();
    view.setDesignWidgetName(QStringLiteral("MainDesignWidget"));
    view.setDesign(m_design->design.get());
    view.show();
    QAction* add = nullptr;
    for (QAction* action : view.itemsView()->actionToolBar()->actions()) {
        if (action->text() == QLatin1String("Add Items"))
            add = action;
    }
    QVERIFY(add);
    QTimer::singleShot(0, this, []() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        menu->hide();
        for (QAction* action : menu->actions()) {
            if (action->text() == QLatin1String("Advanced Addition") && action->isEnabled())
                action->trigger();
        }
    });
    add->trigger();
    QTRY_COMPARE(windows().size(), 1);
    QPointer<DesignAddItemsWidget> advanced = windows().first();
    QCOMPARE(advanced->widgetMode(), Mode::AddFilesAndFolders);
    QCOMPARE(advanced->design(), m_design->design.get());
    delete advanced.data();

    // The items view's "Add Missing Files Under Node's Path" on a node whose folder exists.
    m_design->addFile(QStringLiteral("wf/hdl/held.vhd"));
    QVERIFY(m_design->design->designFilesNode(QStringLiteral("HDL")));
    view.designItemsWidget()->selectObject(m_design->design->designFilesNode(QStringLiteral("HDL")));
    view.designItemsWidget()->handleActionAddWorkingFolderMissingManual();
    QCOMPARE(windows().size(), 1);
    QPointer<DesignAddItemsWidget> missing = windows().first();
    QCOMPARE(missing->widgetMode(), Mode::AddFilesAndFoldersInPath);
    QCOMPARE(missing->findChild<QLineEdit*>("txtSearchPath")->text(), m_design->wf(QStringLiteral("hdl")));
    QCOMPARE(missing->filesActivityFilter()->activeSubjects().size(), 2); // missing.vhd, unrelated.txt
    QCOMPARE(missing->existingFileCount(), 1);
    delete missing.data();
}

void tst_DesignAddItemsAdd::promptUser_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("replace") << int(QMessageBox::Yes) << QByteArray("new");
    QTest::newRow("keep") << int(QMessageBox::No) << QByteArray("old");
}

void tst_DesignAddItemsAdd::promptUser()
{
    QFETCH(int, answer);
    QFETCH(QByteArray, content);
    const QString source = m_design->write(QStringLiteral("src/top.vhd"), "new");
    m_design->write(QStringLiteral("wf/hdl/top.vhd"), "old");
    open(Mode::AddFilesAndFolders);
    QObject* item = candidate(source);
    AddItems::setPropertyText(item, AddItems::AddItemPathProperty, QStringLiteral("Copy Then Add"));
    AddItems::setPropertyText(item, AddItems::ConflictHandlingProperty, QStringLiteral("Prompt User"));
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::StandardButton(answer));
    QVERIFY(m_widget->addItem(item));
    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Destination File Exists")});
    QCOMPARE(contentOf(m_design->wf("hdl/top.vhd")), content);
    QCOMPARE(bool(m_design->design->hasFileAtPath(m_design->wf("hdl/top.vhd"))), answer == QMessageBox::Yes);
}

void tst_DesignAddItemsAdd::failingArchiverKeepsSources()
{
    TestSupport::installStandInProgram(QStringLiteral("7za"), "#!/bin/sh\necho 'ERROR: disk full'\nexit 2\n");
    const QString source = QFileInfo(m_design->write(QStringLiteral("src/lib/pkg.vhd"), "pkg")).path();
    open(Mode::AddFilesAndFolders);
    for (const QString& action : {QStringLiteral("Copy Then Add"), QStringLiteral("Move Then Add")}) {
        QObject* item = candidate(source, true);
        AddItems::setPropertyText(item, AddItems::AddItemPathProperty, action);
        QVERIFY(!m_widget->addItem(item));
        QCOMPARE(contentOf(source + "/pkg.vhd"), QByteArray("pkg"));
    }
    QCOMPARE(m_design->design->designFolderCount(), 0);
}

TRV_TEST_MAIN(tst_DesignAddItemsAdd)
#include "tst_designadditemsadd.moc"
