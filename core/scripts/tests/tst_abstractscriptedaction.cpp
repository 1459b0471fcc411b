#include "scriptedactionfake.h"

#include <appcore/tervalonmanager.h>
#include <manager/designmanager.h>

#include <corvexacore/objectmanager.h>
#include <corvexagui/taskmanagergui.h>
#include <projectmanagement/projectmanager.h>

#include <QDomDocument>
#include <QtTest>
#include <testsupport/testmain.h>

using TervalonCore::AbstractScriptedAction;
using TervalonCore::DesignManager;
using TervalonCore::ScriptManager;
using ProjectManagement::ProjectManager;

// Scripted actions: their description, its XML form, and the script
// execution bracket that silences the workbench while a script runs.
class tst_AbstractScriptedAction : public QObject
{
    Q_OBJECT
private slots:
    void freshActionAndTypeTexts();
    void xmlCarriesFiltersOnlyWhereTheyApply_data();
    void xmlCarriesFiltersOnlyWhereTheyApply();
    void filePathMarksMissingFiles();
    void bracketDoesNothingInTheShell();
    void bracketSwitchesAndRestores();
};

void tst_AbstractScriptedAction::freshActionAndTypeTexts()
{
    FakeScriptedAction action;
    QCOMPARE(action.scriptedActionType(), ScriptManager::NotLinked);
    QCOMPARE(action.userActionType(), ScriptManager::NoType);
    QVERIFY(!action.filterDesignTypesEnabled() && !action.fileDesignStructuresEnabled()
            && !action.filterFileTypesEnabled());
    QVERIFY(action.showExecutionLog());
    action.setUserActionType(QStringLiteral("design file action"));
    QCOMPARE(action.userActionType(), ScriptManager::NoType);
    action.setScriptedActionType(QStringLiteral("User Action"));
    QCOMPARE(action.scriptedActionType(), ScriptManager::UserAction);
    QCOMPARE(ScriptManager::userActionTypesToString(12), QString());
    QCOMPARE(ScriptManager::userActionTypesToString(11), QStringLiteral("Build Interface"));

    action.setName(QStringLiteral("before"));
    QAction* trigger = action.triggerAction();
    action.setName(QStringLiteral("after"));
    QCOMPARE(action.triggerAction(), trigger);
    QCOMPARE(trigger->text(), QStringLiteral("before"));
}

void tst_AbstractScriptedAction::xmlCarriesFiltersOnlyWhereTheyApply_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<QStringList>("filterAttributes");
    const QStringList all{"FilterDatabases", "FilterDatabasesEnabled", "FilterDesignTypes",
                          "FilterDesignTypesEnabled", "FilterFiles", "FilterFilesEnabled"};
    QTest::newRow("file action") << 1 << all;
    QTest::newRow("folder action") << 2
                                   << QStringList{"FilterDatabases", "FilterDatabasesEnabled", "FilterDesignTypes",
                                                  "FilterDesignTypesEnabled"};
    QTest::newRow("external tool") << 7 << QStringList();
    QTest::newRow("open designs") << 10 << QStringList();
}

void tst_AbstractScriptedAction::xmlCarriesFiltersOnlyWhereTheyApply()
{
    QFETCH(int, userType);
    QFETCH(QStringList, filterAttributes);
    FakeScriptedAction action;
    action.setScriptedActionType(ScriptManager::UserAction);
    action.setUserActionType(ScriptManager::UserActionTypes(userType));
    action.setFilterDesignTypes(QStringLiteral("A"));
    action.setFilterDesignTypesEnabled(true);
    action.setFilterDesignStructures(QStringLiteral("B"));
    action.setFilterDesignStructuresEnabled(true);
    action.setFilterFileTypes(QStringLiteral("*.c"));
    action.setFilterFileTypesEnabled(true);
    QDomDocument doc;
    QDomElement element = doc.createElement(QStringLiteral("e"));
    QCOMPARE(action.exportXml(&doc, &element), 0);
    QStringList written;
    for (int i = 0; i < element.attributes().count(); ++i) {
        const QString name = element.attributes().item(i).nodeName();
        if (name.startsWith(QLatin1String("Filter")))
            written.append(name);
    }
    written.sort();
    QCOMPARE(written, filterAttributes);

    // The reader takes filters for every user action, and only "true" enables.
    QDomElement in = doc.createElement(QStringLiteral("in"));
    in.setAttribute(QStringLiteral("ScriptedActionType"), QStringLiteral("User Action"));
    in.setAttribute(QStringLiteral("UserActionType"), ScriptManager::userActionTypesToString(userType));
    in.setAttribute(QStringLiteral("FilterDesignTypes"), QStringLiteral("X"));
    in.setAttribute(QStringLiteral("FilterDesignTypesEnabled"), QStringLiteral("True"));
    in.setAttribute(QStringLiteral("FilterDatabasesEnabled"), QStringLiteral("true"));
    FakeScriptedAction read;
    QList<QPointer<QObject>> created;
    QCOMPARE(read.importXml(&doc, &in, created), 0);
    QCOMPARE(read.filterDesignTypes(), QStringLiteral("X"));
    QVERIFY(!read.filterDesignTypesEnabled());
    QVERIFY(read.fileDesignStructuresEnabled());
    QVERIFY(!read.isModified());
}

void tst_AbstractScriptedAction::filePathMarksMissingFiles()
{
    FakeScriptedAction action;
    const QString missing = QDir::temp().filePath(QStringLiteral("no-such-script.tcl"));
    action.setFilePath(missing);
    QVERIFY(action.isModified());
    QCOMPARE(Core::ObjectManager::getSharedProperty(&action, QStringLiteral("cvx.role.Foreground")).value().value<QColor>(),
             DesignManager::instance()->colorFileNotExisting());
    QVERIFY(action.fileContents().isEmpty());
    action.setModificationState(false);
    action.setFilePath(missing);
    QVERIFY(!action.isModified());
}

void tst_AbstractScriptedAction::bracketDoesNothingInTheShell()
{
    TervalonCore::TervalonManager::instance()->setCommandLineExecutionActive(true);
    DesignManager::instance()->setExecutionStyle(DesignManager::CommandLineExecution);
    ProjectManager::instance()->setExecutionStyle(ProjectManager::ExecutionStyleCommandLine);
    AbstractScriptedAction::initExec();
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(CoreGui::TaskManagerGui::instance()->taskProgressUpdatingEnabled());
    AbstractScriptedAction::finalizeExec();
    QCOMPARE(DesignManager::instance()->executionStyle(), DesignManager::CommandLineExecution);
    QCOMPARE(ProjectManager::instance()->executionStyle(), ProjectManager::ExecutionStyleCommandLine);
    TervalonCore::TervalonManager::instance()->setCommandLineExecutionActive(false);
}

void tst_AbstractScriptedAction::bracketSwitchesAndRestores()
{
    DesignManager* designs = DesignManager::instance();
    designs->setExecutionStyle(DesignManager::GraphicalExecution);
    ProjectManager::instance()->setExecutionStyle(ProjectManager::ExecutionStyleGui);
    QApplication::setOverrideCursor(Qt::CrossCursor);

    AbstractScriptedAction::initExec();
    QCOMPARE(designs->executionStyle(), DesignManager::CommandLineExecution);
    QVERIFY(!designs->autoDesignWidgetCreation());
    QCOMPARE(ProjectManager::instance()->executionStyle(), ProjectManager::ExecutionStyleCommandLine);
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    QVERIFY(!CoreGui::TaskManagerGui::instance()->taskProgressUpdatingEnabled());

    // Opened twice, closed once: every state is back, the cursor stack keeps
    // one busy cursor per open.
    AbstractScriptedAction::initExec();
    AbstractScriptedAction::finalizeExec();
    QCOMPARE(designs->executionStyle(), DesignManager::GraphicalExecution);
    QVERIFY(designs->autoDesignWidgetCreation());
    QCOMPARE(ProjectManager::instance()->executionStyle(), ProjectManager::ExecutionStyleGui);
    QVERIFY(CoreGui::TaskManagerGui::instance()->taskProgressUpdatingEnabled());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    AbstractScriptedAction::finalizeExec();
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
    QApplication::restoreOverrideCursor();
}

TRV_TEST_MAIN(tst_AbstractScriptedAction)
#include "tst_abstractscriptedaction.moc"
