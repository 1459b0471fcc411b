#include "itemsviewfixture.h"

#include <views/designversionstepinfotablemodel.h>
#include <views/designwidget.h>
#include <views/versionchangesdialog.h>
#include <versioning/designversionstepinfo.h>

#include <testsupport/scriptedanswers.h>

#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QContextMenuEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using namespace ViewTests;

class tst_VersionHistoryTab : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void modelColumns();
    void overviewBySelection();
    void afterVersionStep();
    void removingRestorePoints_data();
    void removingRestorePoints();
    void changesBetweenTwoVersionsByMouse();

private:
    template<class T>
    T* child(const char* name) const
    {
        return m_widget->findChild<T*>(QLatin1String(name));
    }
    QWidget* overview() const { return child<QWidget>("widgetSelectedVersionOverview"); }
    QWidget* current() const { return child<QWidget>("widgetVersionHistoryCurrentHolder"); }
    QAction* action(const QString& text) const;

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_folder;
    std::unique_ptr<TestDesign> m_design;
    std::unique_ptr<DesignWidget> m_widget;
    DesignVersionStepInfo* m_plain = nullptr;
    DesignVersionStepInfo* m_restorePoint = nullptr;
    QString m_archive;
};

void tst_VersionHistoryTab::initTestCase()
{
    setUpEnvironment(m_session.path());
}

void tst_VersionHistoryTab::init()
{
    m_folder = std::make_unique<TestSupport::TemporaryFolder>();
    m_design = std::make_unique<TestDesign>(*m_folder);
    m_plain = new DesignVersionStepInfo(QStringLiteral("first"), QStringLiteral("first in detail"));
    m_plain->setDiffString(QStringLiteral("<b>diff</b>"));
    m_plain->setVersionMajor(0);
    m_restorePoint = new DesignVersionStepInfo(QStringLiteral("second"), QStringLiteral("second in detail"));
    m_restorePoint->setVersionMinor(1);
    // The archive lies among files that are not the design's.
    m_archive = m_folder->filePath(QStringLiteral("points/second.tar.gz"));
    QDir().mkpath(m_folder->filePath(QStringLiteral("points")));
    for (const QString& name : {QStringLiteral("second.tar.gz"), QStringLiteral("keep.txt")}) {
        QFile file(m_folder->filePath(QStringLiteral("points/") + name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    m_restorePoint->setCheckpointDesignArchivePath(m_archive);
    Core::Observer* history = m_design->design->versionHistoryObserver();
    QString error;
    QVERIFY2(history->attachSubject(m_plain, Core::Observer::AutoOwnership, &error), qPrintable(error));
    QVERIFY(history->attachSubject(m_restorePoint, Core::Observer::AutoOwnership));
    m_widget = std::make_unique<DesignWidget>();
    m_widget->initialize();
    m_widget->setDesignWidgetName(QStringLiteral("MainDesignWidget"));
    m_widget->setDesign(m_design->design.get());
    m_widget->show();
}

void tst_VersionHistoryTab::cleanup()
{
    m_widget.reset();
    m_design.reset();
    m_folder.reset();
}

QAction* tst_VersionHistoryTab::action(const QString& text) const
{
    for (QAction* candidate : m_widget->findChildren<QAction*>()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

void tst_VersionHistoryTab::modelColumns()
{
    auto* model = qobject_cast<DesignVersionStepInfoTableModel*>(m_widget->versionView()->tableModel());
    QVERIFY(model);
    const int c = model->columnCount();
    QCOMPARE(model->headerData(c - 4, Qt::Horizontal).toString(), QStringLiteral("Brief Description"));
    QCOMPARE(model->headerData(c - 1, Qt::Horizontal).toString(), QStringLiteral("Restore Point"));
    QCOMPARE(model->headerData(model->columnPosition(CoreGui::AbstractObserverItemModel::ColumnName), Qt::Horizontal)
                 .toString(),
             QStringLiteral("Version"));
    const QModelIndex plain = model->indexForObject(m_plain);
    const QModelIndex point = model->indexForObject(m_restorePoint);
    QCOMPARE(plain.siblingAtColumn(c - 1).data().toString(), QStringLiteral("No"));
    QVERIFY(!plain.siblingAtColumn(c - 1).data(Qt::ForegroundRole).isValid());
    QCOMPARE(point.siblingAtColumn(c - 1).data().toString(), QStringLiteral("Yes"));
    QCOMPARE(point.siblingAtColumn(c - 1).data(Qt::ToolTipRole).toString(), m_restorePoint->checkpointDesignArchivePath());
    QCOMPARE(point.siblingAtColumn(c - 1).data(Qt::ForegroundRole).value<QBrush>().color(),
             DesignManager::instance()->colorFileExisting());
    QFile::remove(m_archive);
    QCOMPARE(point.siblingAtColumn(c - 1).data(Qt::ForegroundRole).value<QBrush>().color(),
             DesignManager::instance()->colorFileNotExisting());

    // Only the brief description is edited, and only while editable.
    QVERIFY(plain.siblingAtColumn(c - 4).flags() & Qt::ItemIsEditable);
    QVERIFY(!(plain.siblingAtColumn(c - 3).flags() & Qt::ItemIsEditable));
    QVERIFY(model->setData(plain.siblingAtColumn(c - 4), QStringLiteral("renamed")));
    QCOMPARE(m_plain->descriptionBrief(), QStringLiteral("renamed"));
    m_design->design->setForcedReadOnly(true);
    QVERIFY(!(plain.siblingAtColumn(c - 4).flags() & Qt::ItemIsEditable));
}

void tst_VersionHistoryTab::overviewBySelection()
{
    CoreGui::ObserverWidget* view = m_widget->versionView();
    m_widget->setActiveTabName(QStringLiteral("Version History"));
    view->selectObjects({m_plain});
    QVERIFY(overview()->isVisible() && overview()->isEnabled());
    QVERIFY(!current()->isVisible());
    QCOMPARE(child<QPlainTextEdit>("txtVersionDetailed")->toPlainText(), QStringLiteral("first in detail"));
    QVERIFY(child<QTextEdit>("txtVersionDiff")->isVisible());
    QVERIFY(!action(QStringLiteral("Open Restore Point"))->isEnabled());

    view->selectObjects({m_restorePoint});
    QVERIFY(!child<QTextEdit>("txtVersionDiff")->isVisible());
    QVERIFY(action(QStringLiteral("Open Restore Point"))->isEnabled());
    QVERIFY(action(QStringLiteral("Delete Restore Point"))->isEnabled());
    // Typing the detail changes the selected step.
    child<QPlainTextEdit>("txtVersionDetailed")->setPlainText(QStringLiteral("more detail"));
    QCOMPARE(m_restorePoint->descriptionDetailed(), QStringLiteral("more detail"));

    // Two selected: the overview stays, disabled and empty.
    view->selectObjects({m_plain, m_restorePoint});
    QVERIFY(overview()->isVisible() && !overview()->isEnabled());
    QVERIFY(child<QPlainTextEdit>("txtVersionDetailed")->toPlainText().isEmpty());
    QVERIFY(!action(QStringLiteral("Open Restore Point"))->isEnabled());

    // None: the current changes come back.
    view->selectObjects({});
    QVERIFY(!overview()->isVisible());
    QVERIFY(current()->isVisible());

    view->selectObjects({m_plain});
    child<QToolButton>("btnHideSelectedVersionOverview")->click();
    QVERIFY(!overview()->isVisible());
    QVERIFY(current()->isVisible());
}

void tst_VersionHistoryTab::afterVersionStep()
{
    Design* design = m_design->design.get();
    auto* text = child<QPlainTextEdit>("txtVersionCurrent");
    text->setPlainText(QStringLiteral("work in progress"));
    design->setVersion(2, 7);
    emit design->versionChanged(2, 7);
    QCOMPARE(child<QLabel>("lblVersionString")->text(), QStringLiteral("v2.007"));
    QVERIFY(child<QLabel>("lblVersionString")->toolTip().isEmpty());
    QVERIFY(child<QLabel>("lblVersionCurrent")->text().contains(QLatin1String("v<b>2.007</b>")));
    QVERIFY(text->toPlainText().isEmpty());
    QVERIFY(Core::ObjectManager::getSharedProperty(design, QStringLiteral("CurrentVersionChanges"))
                .value()
                .toString()
                .isEmpty());
}

void tst_VersionHistoryTab::removingRestorePoints_data()
{
    QTest::addColumn<bool>("archiveExists");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("archiveAfter");
    QTest::addColumn<bool>("pathKept");
    QTest::addColumn<QString>("title");

    QTest::newRow("answered no") << true << int(QMessageBox::No) << true << true << "Confirm Restore Point Deletion";
    QTest::newRow("answered yes") << true << int(QMessageBox::Yes) << false << false
                                  << "Confirm Restore Point Deletion";
    QTest::newRow("archive gone") << false << int(QMessageBox::Ok) << false << false << "Design Not Found";
}

void tst_VersionHistoryTab::removingRestorePoints()
{
    QFETCH(bool, archiveExists);
    QFETCH(int, answer);
    QFETCH(bool, archiveAfter);
    QFETCH(bool, pathKept);
    QFETCH(QString, title);

    if (!archiveExists)
        QFile::remove(m_archive);
    m_widget->versionView()->selectObjects({m_restorePoint});
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::StandardButton(answer));
    m_widget->removeRestorePoint();
    QCOMPARE(answers.records().size(), 1);
    QCOMPARE(answers.records().first().question.title, title);
    QCOMPARE(QFileInfo::exists(m_archive), archiveAfter);
    QCOMPARE(!m_restorePoint->checkpointDesignArchivePath().isEmpty(), pathKept);
    QVERIFY(QFileInfo::exists(m_folder->filePath(QStringLiteral("points/keep.txt"))));
}

// Two versions picked with the mouse, then "Show Changes Between Selected
// Versions" from the table's context menu: a window with the changes
// recorded for every version after the older one up to the newer one.
void tst_VersionHistoryTab::changesBetweenTwoVersionsByMouse()
{
    auto* third = new DesignVersionStepInfo(QStringLiteral("third"), QStringLiteral("third in detail"));
    third->setVersionMinor(2);
    third->setDiffString(QStringLiteral("Added file <b>top.vhd</b>"));
    third->setAuthor(QStringLiteral("Alice"));
    QVERIFY(m_design->design->versionHistoryObserver()->attachSubject(third, Core::Observer::AutoOwnership));
    m_design->design->setVersion(0, 3);
    QVERIFY(QTest::qWaitForWindowExposed(m_widget.get()));
    auto* tabs = child<QTabWidget>("tabWidget");
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    QCOMPARE(m_widget->activeTabName(), QStringLiteral("Version History"));

    QTableView* table = m_widget->versionView()->tableView();
    auto* model = qobject_cast<DesignVersionStepInfoTableModel*>(m_widget->versionView()->tableModel());
    auto rowOf = [&](QObject* step) {
        const QModelIndex index = m_widget->versionView()->proxyModel()->mapFromSource(model->indexForObject(step));
        return table->visualRect(index).center();
    };
    // The entries of the table's context menu, and a pick among them.
    auto contextMenu = [&](const QPoint& at, const QString& choose) {
        QStringList shown;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !shown.isEmpty())
                return;
            QAction* chosen = nullptr;
            for (QAction* entry : menu->actions()) {
                shown << entry->text() + (entry->isEnabled() ? QString() : QStringLiteral("(off)"));
                if (entry->text() == choose && entry->isEnabled())
                    chosen = entry;
            }
            if (chosen) {
                menu->setActiveAction(chosen);
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                QTest::keyClick(menu, Qt::Key_Escape);
            }
        });
        poll.start(10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
        QApplication::sendEvent(table->viewport(), &event);
        return shown;
    };
    const QString show_changes = QStringLiteral("Show Changes Between Selected Versions");

    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowOf(third));
    QVERIFY(contextMenu(rowOf(third), QString()).contains(show_changes + QStringLiteral("(off)")));

    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier, rowOf(m_plain));
    QCOMPARE(m_widget->versionView()->selectedObjects().size(), 2);
    QVERIFY(contextMenu(rowOf(m_plain), show_changes).contains(show_changes));

    VersionChangesDialog* dialog = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        dialog = qobject_cast<VersionChangesDialog*>(top) ? qobject_cast<VersionChangesDialog*>(top) : dialog;
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Changes Between Versions 0.000 and 0.002"));
    const QString text = dialog->changesText();
    QVERIFY(text.contains(QLatin1String("Version 0.001")));
    QVERIFY(text.contains(QLatin1String("No differences were recorded")));
    QVERIFY(text.contains(QLatin1String("Version 0.002")));
    QVERIFY(text.contains(QLatin1String("Added file top.vhd")));
    QVERIFY(text.indexOf(QLatin1String("0.001")) < text.indexOf(QLatin1String("Version 0.002")));
    // Who stepped a version is named where it is known.
    QVERIFY(text.contains(QLatin1String("Stepped by Alice on ")));
    QVERIFY(text.contains(QLatin1String("Stepped on ")));
    QVERIFY(!text.contains(QLatin1String("Stepped by  on")));
    // The older version's own changes are not among them.
    QVERIFY(!text.contains(QLatin1String("first in detail")));

    QPointer<VersionChangesDialog> closing = dialog;
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Escape);
    QTRY_VERIFY(!closing);
}

TRV_TEST_MAIN(tst_VersionHistoryTab)
#include "tst_versionhistorytab.moc"
