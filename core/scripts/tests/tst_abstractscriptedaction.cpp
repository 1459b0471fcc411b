#include <scripts/abstractscriptedaction.h>

#include <corvexagui/corvexaapplication.h>
#include <corvexagui/taskmanagergui.h>
#include <projectmanagement/projectmanager.h>

#include <QMainWindow>
#include <QtTest>

using TervalonCore::AbstractScriptedAction;
using ProjectManagement::ProjectManager;

// The script execution bracket: silent while a script runs in the workbench,
// untouched in a process without a main window.
class tst_AbstractScriptedAction : public QObject
{
    Q_OBJECT
private slots:
    void withoutMainWindowNothingChanges();
    void withMainWindowTheBracketSwitchesAndRestores();
};

void tst_AbstractScriptedAction::withoutMainWindowNothingChanges()
{
    ProjectManager::instance()->setExecutionStyle(ProjectManager::ExecutionStyleCommandLine);
    AbstractScriptedAction::initExec();
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(CoreGui::TaskManagerGui::instance()->taskProgressUpdatingEnabled());
    AbstractScriptedAction::finalizeExec();
    QCOMPARE(ProjectManager::instance()->executionStyle(),
             ProjectManager::ExecutionStyleCommandLine);
}

void tst_AbstractScriptedAction::withMainWindowTheBracketSwitchesAndRestores()
{
    QMainWindow window;
    CoreGui::CorvexaApplication::setMainWindow(&window);
    ProjectManager::instance()->setExecutionStyle(ProjectManager::ExecutionStyleGui);
    QApplication::setOverrideCursor(Qt::CrossCursor);

    AbstractScriptedAction::initExec();
    QCOMPARE(ProjectManager::instance()->executionStyle(),
             ProjectManager::ExecutionStyleCommandLine);
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    QVERIFY(!CoreGui::TaskManagerGui::instance()->taskProgressUpdatingEnabled());

    // Opened twice, closed once: every state is back, the cursor stack keeps
    // one busy cursor per open.
    AbstractScriptedAction::initExec();
    AbstractScriptedAction::finalizeExec();
    QCOMPARE(ProjectManager::instance()->executionStyle(), ProjectManager::ExecutionStyleGui);
    QVERIFY(CoreGui::TaskManagerGui::instance()->taskProgressUpdatingEnabled());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    AbstractScriptedAction::finalizeExec();
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::CrossCursor);

    QApplication::restoreOverrideCursor();
    CoreGui::CorvexaApplication::setMainWindow(nullptr);
}

QTEST_MAIN(tst_AbstractScriptedAction)
#include "tst_abstractscriptedaction.moc"
