#include "itemsviewfixture.h"

#include "../../editors/tests/fakeeditors.h"

#include <editors/editormanager.h>
#include <editors/editorview.h>
#include <views/designitemswidget.h>
#include <views/designwidget.h>

#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

using namespace TervalonCore;
using namespace ViewTests;

class tst_DesignWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void freshWidget();
    void headerByState_data();
    void headerByState();
    void designDestroyed();
    void showPath_data();
    void showPath();
    void quickEditorFollowsTheSelection();

private:
    QLabel* label(const char* name) const { return m_widget->findChild<QLabel*>(QLatin1String(name)); }
    QTabWidget* tabs() const { return m_widget->findChild<QTabWidget*>(QStringLiteral("tabWidget")); }

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_folder;
    std::unique_ptr<TestDesign> m_design;
    std::unique_ptr<DesignWidget> m_widget;
};

void tst_DesignWidget::initTestCase()
{
    setUpEnvironment(m_session.path());
}

void tst_DesignWidget::init()
{
    m_folder = std::make_unique<TestSupport::TemporaryFolder>();
    m_design = std::make_unique<TestDesign>(*m_folder);
    m_widget = std::make_unique<DesignWidget>();
    m_widget->initialize();
    m_widget->setDesignWidgetName(QStringLiteral("MainDesignWidget"));
}

void tst_DesignWidget::cleanup()
{
    m_widget.reset();
    m_design.reset();
    m_folder.reset();
}

void tst_DesignWidget::freshWidget()
{
    QVERIFY(!m_widget->isEnabled());
    QCOMPARE(label("lblDesignName")->text(), QStringLiteral("No Open Design Selected"));
    QCOMPARE(label("lblVersionString")->text(), QStringLiteral("v0.000"));
    QCOMPARE(tabs()->tabText(0), QStringLiteral("Design Items"));
    QCOMPARE(tabs()->tabText(1), QStringLiteral("Version History"));
    m_widget->setDesign(nullptr);
    QVERIFY(!m_widget->isEnabled());
}

void tst_DesignWidget::headerByState_data()
{
    QTest::addColumn<QString>("vendor");
    QTest::addColumn<QString>("library");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("busy"); // busy text; empty: not busy
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<bool>("closeEnabled");

    const QString gray = QStringLiteral("<font color='gray'>%1</font>viewed%2");
    QTest::newRow("plain") << "" << "" << false << "" << false << gray.arg("", "") << "viewed" << "" << true;
    QTest::newRow("vendor, library, modified")
        << "Acme" << "Cores" << true << "" << false << gray.arg("acme.cores. ", "*") << "acme.cores. viewed*" << ""
        << true;
    QTest::newRow("busy") << "" << "" << false << "Saving" << false << gray.arg("", "") << "viewed"
                          << "<font color='red'>(Saving)</font>" << false;
    QTest::newRow("previous version") << "" << "" << false << "Previous Version" << false << gray.arg("", "")
                                      << "viewed" << "<font color='red'>(Previous Version)</font>" << false;
    QTest::newRow("read only") << "" << "" << false << "" << true << gray.arg("", "") << "viewed"
                               << "<font color='red'>(Read Only)</font>" << true;
}

void tst_DesignWidget::headerByState()
{
    QFETCH(QString, vendor);
    QFETCH(QString, library);
    QFETCH(bool, modified);
    QFETCH(QString, busy);
    QFETCH(bool, readOnly);
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QString, marker);
    QFETCH(bool, closeEnabled);

    Design* design = m_design->design.get();
    design->setDesignVendor(vendor);
    design->setDesignLibrary(library);
    m_widget->setDesign(design);
    // Listeners and the design's containers alike.
    design->setModificationState(modified, Core::Interfaces::IModificationNotifier::NotificationTargets(3));
    if (!busy.isEmpty())
        design->setBusy(true, busy, false);
    if (readOnly)
        design->setForcedReadOnly(true);

    QVERIFY(m_widget->isEnabled());
    QCOMPARE(label("lblDesignName")->text(), name);
    QCOMPARE(m_widget->windowTitle(), title);
    QCOMPARE(label("lblReadOnly")->text(), marker);
    QCOMPARE(label("lblVersionString")->text(), QStringLiteral("v") + design->versionString(QStringLiteral(".")));
    QCOMPARE(m_widget->findChild<QToolButton*>(QStringLiteral("btnCloseDesign"))->isEnabled(), closeEnabled);
    QCOMPARE(m_widget->designItemsWidget()->readOnly(), !busy.isEmpty() || readOnly);
}

void tst_DesignWidget::designDestroyed()
{
    m_widget->setDesign(m_design->design.get());
    m_design->design.reset();
    QVERIFY(!m_widget->design());
    QVERIFY(!m_widget->isEnabled());
    QCOMPARE(label("lblDesignName")->text(), QStringLiteral("No Design Selected"));
    QVERIFY(!m_widget->designItemsWidget()->observerContext());
}

void tst_DesignWidget::showPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("selected");

    QTest::newRow("design folder") << "wf/data" << true;
    QTest::newRow("design file") << "wf/a.vhd" << false;
    QTest::newRow("plain folder") << "wf/other" << false;
}

void tst_DesignWidget::showPath()
{
    QFETCH(QString, path);
    QFETCH(bool, selected);

    m_design->add(QStringLiteral("wf/a.vhd"));
    QDir().mkpath(m_design->path(QStringLiteral("wf/data")));
    QDir().mkpath(m_design->path(QStringLiteral("wf/other")));
    DesignFolder* folder = m_design->design->addDesignFolder(m_design->path(QStringLiteral("wf/data")));
    QVERIFY(folder);
    m_widget->setDesign(m_design->design.get());
    m_widget->show();
    tabs()->setCurrentIndex(1);

    m_widget->showPath(m_design->path(path));
    QCOMPARE(m_widget->designItemsWidget()->selectedObjects().contains(folder), selected);
    QCOMPARE(m_widget->activeTabName(), selected ? QStringLiteral("Design Items") : QStringLiteral("Version History"));
}

// F7: one existing file selected shows it in a standalone editor view under
// the items; a read-only design makes the document read-only; anything else
// hides the view and deletes the editor shown.
void tst_DesignWidget::quickEditorFollowsTheSelection()
{
    auto provider = new EditorTests::FakeProvider({{QStringLiteral("text/x-views-notes"), {QStringLiteral("Text Editor")}}},
                                                  {{QStringLiteral("text/plain"), QStringLiteral("Text Editor"), 50}});
    Core::CorvexaCoreApplication::objectManager()->registerObject(provider);
    EditorManager::instance()->initialize(EditorManager::InitProviders);
    DesignFile* notes = m_design->add(QStringLiteral("wf/docs/a.notes"), "notes\n");
    DesignFile* other = m_design->add(QStringLiteral("wf/docs/b.notes"));
    m_widget->setDesign(m_design->design.get());
    QAction* quick = nullptr;
    for (QAction* action : m_widget->findChildren<QAction*>())
        quick = action->text() == QStringLiteral("Show/hide quick editor") ? action : quick;
    QVERIFY(quick);
    QVERIFY(quick->isEnabled());
    quick->trigger();
    QWidget* holder = m_widget->findChild<QWidget*>(QStringLiteral("widgetQuickEditorHolder"));

    m_design->design->setForcedReadOnly(true);
    m_widget->handle_SelectedDesignItemsChanged({notes});
    auto view = holder->findChild<EditorView*>();
    QVERIFY(view && view->editor());
    QVERIFY(!holder->isHidden());
    QCOMPARE(view->editor()->document()->fileName(), notes->actualFilePath());
    QVERIFY(view->editor()->document()->readOnlyOverwrite());
    QVERIFY(!m_design->design->isBusy());

    QPointer<QObject> first = view->editor()->objectBase();
    m_widget->handle_SelectedDesignItemsChanged({other});
    QVERIFY(first.isNull());
    QCOMPARE(view->editor()->document()->fileName(), other->actualFilePath());

    QPointer<QObject> second = view->editor()->objectBase();
    m_widget->handle_SelectedDesignItemsChanged({notes, other});
    QVERIFY(holder->isHidden());
    QVERIFY(second.isNull());
    m_design->design->setForcedReadOnly(false);
}

QTEST_MAIN(tst_DesignWidget)
#include "tst_designwidget.moc"
