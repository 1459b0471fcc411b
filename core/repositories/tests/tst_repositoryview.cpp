#include "repositoryfixture.h"

#include <repositories/configpagerepositorymanager.h>
#include <repositories/repositoryitem.h>
#include <repositories/repositorymanager.h>
#include <repositories/repositorymode.h>
#include <repositories/repositorytreemodel.h>
#include <repositories/repositorytreeproxymodel.h>
#include <repositories/repositorywidget.h>
#include <manager/designmanager.h>
#include <versioncontrol/vcsmanager.h>
#include <testsupport/designfixture.h>
#include <testsupport/loggedmessages.h>

#include <corvexacore/contextmanager.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/searchboxwidget.h>
#include <corvexagui/longoperationdialog.h>
#include <testsupport/eventloopturns.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/shownlongoperations.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLabel>
#include <QToolBar>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using RepositoryFixture::writeDesign;
using RepositoryFixture::writeFile;

class tst_RepositoryView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void modelColumnsAndColours();
    void healthColours_data();
    void healthColours();
    void revisionAndLockNeedTheSetting();
    void searchOptions();
    void contextMenuFollowsSelection();
    void deletionConfirmed();
    void deletionCancelled();
    void deletionRefused_data();
    void deletionRefused();
    void deletionOfALargeFolderStopsBetweenTwoFiles();
    void settingsPage();

private:
    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    void scanAndWait();
    RepositoryItem* select(const QString& file);

    QTemporaryDir m_session;
    QTemporaryDir m_dir;
    QObject* m_plugin = nullptr;
    RepositoryMode* m_mode = nullptr;
};

void tst_RepositoryView::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    m_plugin = TestSupport::loadDesignParsers();
    QVERIFY(m_plugin);
    RepositoryManager::instance()->initialize();
    m_mode = RepositoryManager::instance()->repositoryMode();
    m_mode->initializeMode();
    QVERIFY(m_mode->repositoryWidget());
    m_mode->resize(900, 600);
    m_mode->show();
}

void tst_RepositoryView::init()
{
    const QString root = path(QStringLiteral("repo"));
    QDir(root).removeRecursively();
    QVERIFY(writeDesign(root + "/alpha/1.0/alpha.tvd.xml", "Acme", "Lib", "Alpha", "1.0", "Firmware Design"));
    QVERIFY(writeDesign(root + "/alpha/2.0/alpha.tvd.xml", "Acme", "Lib", "Alpha", "2.0"));
    QVERIFY(writeDesign(root + "/rootdesign.tvd.xml", "Acme", "Lib", "Rooted", "1.0"));
    QVERIFY(writeFile(root + "/unrelated.txt", "keep me"));
    QVERIFY(writeFile(root + "/alpha/1.0/source.vhd", "entity e is end;"));
    RepositoryManager::instance()->removeAllRepositories();
    RepositoryManager::instance()->addRepository(root, true);
    scanAndWait();
}

void tst_RepositoryView::scanAndWait()
{
    QSignalSpy done(RepositoryManager::instance(), &RepositoryManager::scanCompleted);
    RepositoryManager::instance()->scan();
    QVERIFY(done.wait(20000));
    QVERIFY(m_mode->repositoryWidget()->isEnabled());
}

RepositoryItem* tst_RepositoryView::select(const QString& file)
{
    RepositoryItem* item = RepositoryManager::instance()->repositoryItemForFile(file);
    if (item)
        m_mode->repositoryWidget()->selectObject(item);
    return item;
}

void tst_RepositoryView::modelColumnsAndColours()
{
    RepositoryTreeModel* model = m_mode->treeModel();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const int framework_columns = model->CoreGui::ObserverTreeModel::columnCount();
    QCOMPARE(model->columnCount(), framework_columns + 10);
    QStringList headers;
    for (int k = 1; k <= 10; ++k)
        headers << model->headerData(model->addedColumnPosition(k), Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"Type", "Structure", "Maintainer", "Project", "Development Stage", "Revision",
                                   "Lock", "Health", "Issues", "Description"}));

    RepositoryItem* first = RepositoryManager::instance()->repositoryItemForFile(path("repo/alpha/1.0/alpha.tvd.xml"));
    RepositoryItem* second = RepositoryManager::instance()->repositoryItemForFile(path("repo/alpha/2.0/alpha.tvd.xml"));
    QVERIFY(first && second);
    const QModelIndex index = model->indexForObject(second);
    QVERIFY(index.isValid());
    const auto cell = [&](RepositoryItem* item, int k, int role = Qt::DisplayRole) {
        const QModelIndex at = model->indexForObject(item);
        return model->data(model->index(at.row(), model->addedColumnPosition(k), at.parent()), role);
    };
    QCOMPARE(cell(first, RepositoryTreeModel::ColumnType).toString(), QStringLiteral("Firmware Design"));
    QCOMPARE(cell(second, RepositoryTreeModel::ColumnType).toString(), QStringLiteral("IP-XACT Component"));
    QCOMPARE(cell(second, RepositoryTreeModel::ColumnDescription).toString(), QStringLiteral("About Alpha"));
    QCOMPARE(cell(second, RepositoryTreeModel::ColumnHealth).toString(), QString());
    QCOMPARE(cell(second, RepositoryTreeModel::ColumnHealth, Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignHCenter | Qt::AlignVCenter));
    QCOMPARE(cell(second, RepositoryTreeModel::ColumnIssues, Qt::TextAlignmentRole).toInt(), int(Qt::AlignTop));

    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    second->setHealth(75);
    second->setIssuesSummary(QStringLiteral("3 open"));
    QCOMPARE(changed.size(), 2);
    QCOMPARE(cell(second, RepositoryTreeModel::ColumnHealth).toString(), QStringLiteral("75%"));
    QCOMPARE(cell(second, RepositoryTreeModel::ColumnIssues).toString(), QStringLiteral("3 open"));
    QCOMPARE(model->data(index, Qt::BackgroundRole).value<QColor>(), QColor(251, 255, 153));
    // The revision column shortens long revisions only.
    QCOMPARE(RepositoryTreeModel::shortRevision(QStringLiteral("12345678")), QStringLiteral("12345678"));
    QCOMPARE(RepositoryTreeModel::shortRevision(QStringLiteral("123456789")), QStringLiteral("12345..."));
}

void tst_RepositoryView::healthColours_data()
{
    QTest::addColumn<int>("health");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("none") << -1 << QColor();
    QTest::newRow("negative") << -5 << QColor(255, 174, 153);
    QTest::newRow("49") << 49 << QColor(255, 174, 153);
    QTest::newRow("50") << 50 << QColor(251, 255, 153);
    QTest::newRow("89") << 89 << QColor(251, 255, 153);
    QTest::newRow("90") << 90 << QColor(145, 230, 133);
}

void tst_RepositoryView::healthColours()
{
    QFETCH(int, health);
    QFETCH(QColor, colour);
    QCOMPARE(RepositoryTreeModel::healthColour(health).value<QColor>(), colour);
}

void tst_RepositoryView::revisionAndLockNeedTheSetting()
{
    RepositoryTreeModel* model = m_mode->treeModel();
    RepositoryItem* item = RepositoryManager::instance()->repositoryItemForFile(path("repo/alpha/2.0/alpha.tvd.xml"));
    const QModelIndex at = model->indexForObject(item);
    const auto cell = [&](int k) { return model->data(model->index(at.row(), model->addedColumnPosition(k), at.parent())); };
    VcsManager::instance()->setEnableRepositoryVcsInfo(false);
    QVERIFY(!cell(RepositoryTreeModel::ColumnRevision).isValid());
    QVERIFY(!cell(RepositoryTreeModel::ColumnLock).isValid());
    VcsManager::instance()->setEnableRepositoryVcsInfo(true);
    // No version-control system in this session: final and empty at once.
    QCOMPARE(cell(RepositoryTreeModel::ColumnRevision).toString(), QString());
    bool ok = false;
    item->revision(&ok);
    QVERIFY(ok);
}

void tst_RepositoryView::searchOptions()
{
    const QList<QAction*> actions = m_mode->searchActions();
    QCOMPARE(actions.size(), 11);
    QCOMPARE(actions.first()->text(), QStringLiteral("Search \"Name\""));
    QCOMPARE(actions.at(1)->text(), QStringLiteral("Search \"Type\""));
    QCOMPARE(actions.last()->text(), QStringLiteral("Search \"Description\""));
    CoreGui::SearchBoxWidget* search = m_mode->repositoryWidget()->searchBoxWidget();
    QVERIFY(search);
    QVERIFY(search->searchOptionsMenu()->actions().contains(actions.at(7)));

    RepositoryTreeProxyModel* proxy = m_mode->proxyModel();
    actions.at(1)->setChecked(true);
    QCOMPARE(proxy->filterKeyColumn(), m_mode->treeModel()->addedColumnPosition(1));
    QCOMPARE(proxy->matchedItemTypes(), int(RepositoryTreeProxyModel::MatchItems));
    search->setCurrentSearchString(QStringLiteral("Firmware"));
    // Only the item of type "Firmware Design" stays, with the nodes above it.
    QStringList shown;
    QList<QModelIndex> pending{QModelIndex()};
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeFirst();
        for (int row = 0; row < proxy->rowCount(parent); ++row) {
            const QModelIndex index = proxy->index(row, 0, parent);
            if (proxy->rowCount(index) == 0)
                shown << index.data().toString();
            pending << index;
        }
    }
    QCOMPARE(shown, QStringList{"v1.0"});

    actions.first()->setChecked(true);
    QCOMPARE(proxy->matchedItemTypes(), int(RepositoryTreeProxyModel::MatchNodes));
    QCOMPARE(proxy->filterKeyColumn(), m_mode->treeModel()->columnPosition(CoreGui::ObserverTreeModel::ColumnName));
    search->setCurrentSearchString(QString());
}

void tst_RepositoryView::contextMenuFollowsSelection()
{
    RepositoryWidget* widget = m_mode->repositoryWidget();
    widget->selectObjects({});
    QVERIFY(widget->contextMenu()->isEmpty());

    RepositoryItem* item = select(path("repo/alpha/2.0/alpha.tvd.xml"));
    QVERIFY(item);
    QCOMPARE(RepositoryManager::instance()->activeRepositoryItemFile(), path("repo/alpha/2.0/alpha.tvd.xml"));
    QList<QAction*> entries = widget->contextMenu()->actions();
    QCOMPARE(entries.size(), 2);
    QVERIFY(entries.first()->menu());
    QCOMPARE(entries.first()->menu()->title(), QStringLiteral("Continuous Integration"));
    QVERIFY(!entries.first()->menu()->isEnabled());
    QCOMPARE(entries.last(), widget->openPathAction());
    // The same action is a command of the repository views' context.
    CoreGui::Command* command
        = CoreGui::CorvexaApplication::actionManager()->command(QStringLiteral("SelectedRepositoryItem.OpenPath"));
    QVERIFY(command);
    QCOMPARE(command->category(), Core::CorvexaCategory(QStringLiteral("Repository Items")));
    Core::ContextManager* contexts = Core::CorvexaCoreApplication::contextManager();
    contexts->appendContext(contexts->contextID(widget->globalMetaType()));
    QCOMPARE(command->activeAction(), widget->openPathAction());
    contexts->removeContext(contexts->contextID(widget->globalMetaType()));

    item->addCiUrl(QStringLiteral("http://ci.example/job/alpha"));
    QMenu* ci = widget->contextMenu()->actions().first()->menu();
    QVERIFY(ci->isEnabled());
    QCOMPARE(ci->actions().size(), 1);
    QSignalSpy shown(RepositoryManager::instance(), &RepositoryManager::ciUrlDisplayRequest);
    ci->actions().first()->trigger();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().first().toString(), QStringLiteral("http://ci.example/job/alpha"));

    // A rebuild selects the item of the last selected file again.
    RepositoryManager::instance()->refreshRepositoryTree();
    QCOMPARE(widget->currentRepositoryItem(),
             RepositoryManager::instance()->repositoryItemForFile(path("repo/alpha/2.0/alpha.tvd.xml")));
}

void tst_RepositoryView::deletionConfirmed()
{
    const QString outside = path(QStringLiteral("outside-target"));
    QVERIFY(writeFile(outside + "/precious.txt", "precious"));
    QVERIFY(QFile::link(outside, path("repo/alpha/1.0/link-out")));
    QVERIFY(select(path("repo/alpha/1.0/alpha.tvd.xml")));

    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Yes);
    const QStringList logged = TestSupport::loggedMessages([this] { m_mode->repositoryWidget()->selectionDelete(); });
    QCOMPARE(answers.askedTitles(), QStringList{"Confirm Deletion Of Repository Item"});
    QVERIFY(!QFileInfo::exists(path("repo/alpha/1.0")));
    QVERIFY(logged.contains("Successfully removed repository item \"Alpha\" and its folder at path: "
                            + path("repo/alpha/1.0")));
    // The link went, not what it led to; the rest of the repository stays.
    QVERIFY(QFile::exists(outside + "/precious.txt"));
    QVERIFY(QFile::exists(path("repo/unrelated.txt")));
    QVERIFY(QFile::exists(path("repo/alpha/2.0/alpha.tvd.xml")));
    QVERIFY(!RepositoryManager::instance()->repositoryItemForFile(path("repo/alpha/1.0/alpha.tvd.xml")));
    QVERIFY(RepositoryManager::instance()->repositoryItemForFile(path("repo/alpha/2.0/alpha.tvd.xml")));
    QVERIFY(m_mode->repositoryWidget()->isEnabled());
}

void tst_RepositoryView::deletionCancelled()
{
    QVERIFY(select(path("repo/alpha/2.0/alpha.tvd.xml")));
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Cancel);
    m_mode->repositoryWidget()->selectionDelete();
    QCOMPARE(answers.askedTitles(), QStringList{"Confirm Deletion Of Repository Item"});
    QVERIFY(QFile::exists(path("repo/alpha/2.0/alpha.tvd.xml")));
    QVERIFY(RepositoryManager::instance()->repositoryItemForFile(path("repo/alpha/2.0/alpha.tvd.xml")));
}

void tst_RepositoryView::deletionRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("extraRepository");
    QTest::newRow("design file in the repository root") << QStringLiteral("repo/rootdesign.tvd.xml") << QString();
    QTest::newRow("folder holds another repository path")
        << QStringLiteral("repo/alpha/2.0/alpha.tvd.xml") << QStringLiteral("repo/alpha/2.0/nested");
}

void tst_RepositoryView::deletionRefused()
{
    QFETCH(QString, file);
    QFETCH(QString, extraRepository);
    if (!extraRepository.isEmpty()) {
        QVERIFY(QDir().mkpath(path(extraRepository)));
        RepositoryManager::instance()->addRepository(path(extraRepository), false);
    }
    QVERIFY(select(path(file)));
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Yes);
    const QStringList logged = TestSupport::loggedMessages([this] { m_mode->repositoryWidget()->selectionDelete(); });
    QVERIFY(logged.join('\n').contains(QStringLiteral("Failed to remove folder of repository item")));
    QVERIFY(QFile::exists(path(file)));
    QVERIFY(QFile::exists(path("repo/unrelated.txt")));
    QVERIFY(RepositoryManager::instance()->repositoryItemForFile(path(file)));
    QVERIFY(m_mode->repositoryWidget()->isEnabled());
}

// The folder of a repository item holds thousands of files: clicking Delete
// deletes them in the long operation's window, which names the folder, and
// its Stop ends the deleting between two files. What was not reached stays
// and is named, the item stays in the tree while its design file is there,
// and the rest of the repository stays.
void tst_RepositoryView::deletionOfALargeFolderStopsBetweenTwoFiles()
{
    const int count = 3000;
    QStringList files;
    for (int i = 0; i < count; ++i) {
        files << path(QStringLiteral("repo/alpha/1.0/out/%1/f%2.txt").arg(i % 10).arg(i));
        QVERIFY(writeFile(files.last(), "x"));
    }
    QVERIFY(select(path("repo/alpha/1.0/alpha.tvd.xml")));
    RepositoryWidget* widget = m_mode->repositoryWidget();
    QAction* remove = nullptr;
    for (QAction* action : widget->actionToolBar()->actions()) {
        if (action->text() == QLatin1String("Delete"))
            remove = action;
    }
    QVERIFY(remove);
    QWidget* button = widget->actionToolBar()->widgetForAction(remove);
    QVERIFY(button && button->isVisible() && button->isEnabled());

    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Yes);
    const TestSupport::ShownLongOperations shown;
    TestSupport::EventLoopTurns turns;
    QString named;
    int deletingTurns = 0;
    turns.onTurn = [&](int) {
        auto* window = qobject_cast<CoreGui::LongOperationDialog*>(QApplication::activeModalWidget());
        auto* text = window ? window->findChild<QLabel*>(QStringLiteral("lblText")) : nullptr;
        if (!text || !named.isEmpty() || ++deletingTurns < 300)
            return;
        named = text->text();
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btnStop")), Qt::LeftButton);
    };
    turns.start();
    const QStringList logged = TestSupport::loggedMessages([button] { QTest::mouseClick(button, Qt::LeftButton); });
    turns.stop();

    QCOMPARE(answers.askedTitles(), QStringList{"Confirm Deletion Of Repository Item"});
    QVERIFY2(named.startsWith("Deleting the folder of repository item \"Alpha\": "), qPrintable(named));
    int left = 0;
    for (const QString& file : std::as_const(files))
        left += QFileInfo::exists(file) ? 1 : 0;
    QVERIFY2(left > 0 && left < count, qPrintable(QString::number(left)));
    const QString said = logged.join('\n');
    QVERIFY2(said.contains("The folder of repository item \"Alpha\" was deleted only in part: The removal of "
                           + path("repo/alpha/1.0") + " was stopped by the user after "),
             qPrintable(said));
    QVERIFY(!said.contains("Successfully removed"));
    QCOMPARE(bool(RepositoryManager::instance()->repositoryItemForFile(path("repo/alpha/1.0/alpha.tvd.xml"))),
             QFileInfo::exists(path("repo/alpha/1.0/alpha.tvd.xml")));
    QVERIFY(QFile::exists(path("repo/unrelated.txt")));
    QVERIFY(QFile::exists(path("repo/alpha/2.0/alpha.tvd.xml")));
    QVERIFY(widget->isEnabled());
}

void tst_RepositoryView::settingsPage()
{
    RepositoryManager* manager = RepositoryManager::instance();
    ConfigPageRepositoryManager page;
    QCOMPARE(page.configPageTitle(), QStringLiteral("Repositories"));
    QCOMPARE(page.configPageCategory(), Core::CorvexaCategory(QStringLiteral("Environment")));
    page.configPageInitialize();
    auto* table = page.findChild<QTableWidget*>(QStringLiteral("tableRepositories"));
    auto* remove = page.findChild<QPushButton*>(QStringLiteral("btnRemove"));
    auto* add = page.findChild<QPushButton*>(QStringLiteral("btnAdd"));
    auto* scan_on_startup = page.findChild<QCheckBox*>(QStringLiteral("chkScanOnStartup"));
    QVERIFY(table && remove && add && scan_on_startup);
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 0)->text(), path("repo"));
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("Unversioned"));
    QVERIFY(!remove->isEnabled());
    remove->click();
    QCOMPARE(table->rowCount(), 1);

    // Unchecking reaches the manager at once and outdates the view.
    table->item(0, 0)->setCheckState(Qt::Unchecked);
    QVERIFY(!manager->repositoryActive(path("repo")));
    QVERIFY(manager->isDisplayOutdated());
    QVERIFY(m_mode->isInfoBarVisible());

    TestSupport::ScriptedAnswers answers;
    answers.answerText(path("linked")).answerText(path("LINKED"));
    add->click();
    QCOMPARE(table->rowCount(), 2);
    add->click();
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(answers.askedTitles(), (QStringList{"Specify Repository Path", "Specify Repository Path"}));

    const int linked_row = table->item(0, 0)->text() == path("linked") ? 0 : 1;
    QCOMPARE(table->item(linked_row, 0)->text(), path("linked"));
    table->setCurrentCell(linked_row, 0);
    QVERIFY(remove->isEnabled());
    remove->click();
    QCOMPARE(manager->repositoryPaths(false), QStringList{path("repo")});

    // Only the scan at start-up changed: applying leaves the file alone.
    const QString settings_path = DesignManager::instance()->localSettingsPath();
    QFile::remove(settings_path);
    scan_on_startup->setChecked(!manager->scanOnStartup());
    page.configPageApply();
    QCOMPARE(manager->scanOnStartup(), scan_on_startup->isChecked());
    QVERIFY(!QFile::exists(settings_path));
    manager->setScanOnStartup(true);
}

TRV_TEST_MAIN(tst_RepositoryView)
#include "tst_repositoryview.moc"
