#include <appcore/designmanagerlink.h>
#include <appcore/tervalonmanager.h>
#include <creation/adddesigndialog.h>
#include <manager/designlistfactory.h>
#include <manager/designlistwidget.h>
#include <manager/designmanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/corvexamainwindow.h>
#include <projectmanagement/projectmanager.h>
#include <testsupport/testsupport.h>

#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using namespace TervalonCore;

namespace {

CoreGui::Command* command(const QString& id)
{
    return CoreGui::CorvexaApplication::actionManager()->command(id);
}

AddDesignDialog* shownDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<AddDesignDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace

// The workbench's ways to "Create / Import Design" (File > New > New Design
// and the open-designs list's Add Design menu) open the one dialog, and the
// menu commands whose windows do not exist yet say so instead of doing nothing.
class tst_DesignCreationEntries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void newDesignCommandOpensTheDialog();
    void openDesignsListOpensTheSameDialog();
    void commandsWithoutTheirWindowAreDisabled();

private:
    TestSupport::TemporaryFolder m_session;
    AddDesignDialog* m_first = nullptr;
};

void tst_DesignCreationEntries::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    auto* window = new CoreGui::CorvexaMainWindow(CoreGui::CorvexaMainWindow::ModesTop);
    CoreGui::CorvexaApplication::setMainWindow(window);
    ProjectManagement::ProjectManager::instance()->initialize();
    TervalonManager::instance()->initialize();
    TervalonManager::instance()->initMenuBarsIDE();
    DesignManager::instance()->initialize();
}

void tst_DesignCreationEntries::newDesignCommandOpensTheDialog()
{
    CoreGui::Command* new_design = command(QStringLiteral("File.New.Design"));
    QVERIFY(new_design);
    QVERIFY(new_design->action()->isEnabled());
    QVERIFY(!shownDialog());
    new_design->action()->trigger();
    m_first = shownDialog();
    QVERIFY(m_first);
    QCOMPARE(m_first->windowTitle(), QStringLiteral("Create / Import Design"));
    QVERIFY(!m_first->isModal());
    m_first->close();
}

void tst_DesignCreationEntries::openDesignsListOpensTheSameDialog()
{
    DesignListFactory* factory = nullptr;
    for (QObject* object : Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(
             QStringLiteral("com.Corvexa.CoreGui.ISideViewerWidget/1.0"))) {
        if (auto* found = qobject_cast<DesignListFactory*>(object))
            factory = found;
    }
    QVERIFY(factory);
    std::unique_ptr<DesignListWidget> list(
        qobject_cast<DesignListWidget*>(factory->produceWidget()));
    QVERIFY(list);
    QAction* create = list->addDesignButton()->menu()->actions().last();
    QCOMPARE(create->text(), QStringLiteral("Create/Import Design"));
    QVERIFY(create->isEnabled());
    create->trigger();
    QVERIFY(shownDialog());
    QCOMPARE(shownDialog(), m_first);
}

void tst_DesignCreationEntries::commandsWithoutTheirWindowAreDisabled()
{
    const QList<QPair<QString, const char*>> entries {
        { QStringLiteral("Tools.DesignStructureManager"), "showWidgetDesignStructureManager" },
        { QStringLiteral("Tools.CompareDesigns"), "showWidgetDesignsCompare" },
        { QStringLiteral("General.ChangeLog"), "showWidgetChangelog" },
        { QStringLiteral("File.Settings"), "showWidgetConfigurationWidget" },
        { QStringLiteral("File.ConfigurationWizard"), "showWidgetConfigurationWizard" } };
    for (const auto& entry : entries) {
        CoreGui::Command* found = command(entry.first);
        QVERIFY2(found, qPrintable(entry.first));
        const bool offered = DesignManagerLink::canInvoke(entry.second);
        QCOMPARE(found->action()->isEnabled(), offered);
        if (!offered) {
            QVERIFY(found->action()->toolTip().endsWith("is not available in this workbench yet."));
        }
    }
    QVERIFY(command(QStringLiteral("File.Settings"))->action()->isEnabled());
    QVERIFY(command(QStringLiteral("File.ConfigurationWizard"))->action()->isEnabled());
}

TRV_TEST_MAIN(tst_DesignCreationEntries)
#include "tst_designcreationentries.moc"
