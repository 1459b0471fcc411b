// Build management widgets driven on the offscreen platform over designs
// with a few configurations.
#include <BuildBase/buildbaseplugin.h>
#include <BuildBase/buildconfigurationcomparisonwidget.h>
#include <BuildBase/buildconfigurationrunextensioncontrolwidget.h>
#include <BuildBase/buildconfigurationwidget.h>
#include <BuildBase/buildmanagementwidget.h>
#include <BuildBase/buildsteplistwidget.h>
#include <BuildBase/buildsystemextensions.h>
#include <BuildBase/configpagecustombuildconfigurations.h>
#include <BuildBase/designbuildtab.h>
#include <BuildBase/toolwidget.h>

#include <builds/buildmanager.h>
#include <builds/buildstepconfigwidget.h>
#include <builds/buildstepcustomcommand.h>
#include <builds/buildsteppropertymanager.h>
#include <builds/buildsteplist.h>
#include <builds/buildsteppropertybrowser.h>
#include <interfaces/ibuildconfigurationparser.h>
#include <interfaces/parsercategories.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designtarget.h>
#include <testsupport/heldturns.h>
#include <testsupport/fakedesign.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/teststep.h>
#include <marrowkit/detailswidget.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <corvexagui/configurationwidget.h>
#include <corvexagui/observerwidget.h>

#include <builds/buildconfiguration.h>
#include <designs/design.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/processmark.h>
#include <testsupport/slowdown.h>
#include <testsupport/testsupport.h>

#include <corvexacore/contextmanager.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/eventloopwatch.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/programend.h>
#include <corvexacore/task.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/singletaskwidget.h>
#include <corvexagui/taskmanagergui.h>
#include <corvexagui/widgetloggerengine.h>

#include <propertybrowser/propertybrowserviews.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableView>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <cerrno>
#include <csignal>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using namespace BuildBase;

namespace {

BuildConfiguration* addConfiguration(Design* design, const QString& name, const QString& target = QString())
{
    auto* configuration = new BuildConfiguration(name);
    if (!target.isEmpty())
        configuration->setPropertyValueString(QStringLiteral("buildTargetName"), target);
    QString error;
    if (!design->addBuildConfiguration(configuration, &error)) {
        qWarning() << "refused" << name << error;
        delete configuration;
        return nullptr;
    }
    return configuration;
}

// Reads "stand.xml" files into a configuration named "Imported", or fails.
class StandInParser : public QObject, public TervalonCore::Interfaces::IBuildConfigurationParser
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IBuildConfigurationParser)

public:
    bool succeed = true;
    // The program is asked to end while the file is read: a termination
    // signal, whose handler stops the running work.
    bool endsTheProgram = false;

    QMap<QString, QString> buildConfigParserSupportedFormats(const Core::CorvexaCategory&,
                                                             const DesignIdParameters&) const override
    {
        return {{QStringLiteral("stand.xml"), QStringLiteral("Stand-in Build File")}};
    }
    BuildConfiguration* parseBuildConfigFromFile(const QString&, const QString&, BuildConfigParserOptions,
                                                 Core::Interfaces::ITask*) override
    {
        if (endsTheProgram) {
            Core::ProgramEnd::stopRunningWork();
            return nullptr;
        }
        return succeed ? new BuildConfiguration(QStringLiteral("Imported")) : nullptr;
    }
};

} // namespace

// The stand-in parser's entry in the tab's Import menu.
static QAction* standInImport(BuildManagementWidget* tab)
{
    QMenu* import = tab->addMenu()->actions().at(2)->menu();
    for (QAction* action : import->actions()) {
        if (action->text() == "Stand-in Build File")
            return action;
    }
    return nullptr;
}

class tst_BuildManagement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void runStripMenuAndStopButton();
    void comparisonStartsOnTheActiveConfigurationAndSwaps();
    void runWindowWithoutConfigurations();
    void runWindowShowsTheChosenEditorAndRefusesCloseWhileBusy();
    void listModesAndTheirAddMenus();
    void buildTargets_data();
    void buildTargets();
    void messagesSummary_data();
    void messagesSummary();
    void editorReadOnlyWhileRunning();
    void clone_data();
    void clone();
    void stepRowsFollowTheList();
    void propertyEditsMarkTheDesign();
    void buildCommandGivesOneWindowPerDesign();
    void buildsTab();
    void templatesPage();
    void manageTemplatesOpensTheBuildsPage();
    void runningReusesTheRunStrip();
    void stopButtonEndsTheRunningCommand();
    void toolOutputOfAnyShapeKeepsTheWindowAnswering_data();
    void toolOutputOfAnyShapeKeepsTheWindowAnswering();
    void rightClickMenus();
    void openFromTheMenuWhileTheRunWindowIsOpen();

    // Last: the program's end, once asked for, stays asked for.
    void importReportsItsOutcome();

private:
    TestSupport::TemporaryFolder m_session;
};

void tst_BuildManagement::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    const QString properties = m_session.filePath("session/builds/properties");
    QVERIFY(QDir().mkpath(properties));
    QVERIFY(QFile::copy(QStringLiteral(TRV_TEST_SOURCE_DIR "/../../../resources/config/tervalon_app_data/session/"
                                       "builds/properties/BuildStepCustomCommand.csv"),
                        properties + "/BuildStepCustomCommand.csv"));
}

void tst_BuildManagement::init()
{
    BuildManager::instance()->clearCustomBuildConfigurations();
}

void tst_BuildManagement::runStripMenuAndStopButton()
{
    BuildConfiguration configuration(QStringLiteral("My Build"));
    configuration.setTargetPath(m_session.path() + QStringLiteral("/out"));
    BuildConfigurationRunExtensionControlWidget strip(&configuration);
    QStringList entries;
    for (QAction* action : strip.exploreMenu()->actions())
        entries << action->text();
    QCOMPARE(entries, (QStringList{"View Complete Log", "Browse Build Directory"}));
    // The log keeps the configuration's name as it is.
    QCOMPARE(strip.logFilePath(), QDir::toNativeSeparators(m_session.path() + "/out") + "/My Build.log");

    CoreGui::SingleTaskWidget* task = strip.taskWidget();
    QVERIFY(task);
    QCOMPARE(task->stopButton()->text(), QString("Stop \"My Build\""));
    QVERIFY(task->stopButton()->isHidden());
    configuration.startTask();
    QVERIFY(!task->stopButton()->isHidden());
    emit task->hiddenByStopButton();
    QVERIFY(!task->isHidden());
    configuration.completeTask(Core::Interfaces::ITask::TaskSuccessful);
    QVERIFY(task->stopButton()->isHidden());

    BuildConfigurationRunExtensionControlWidget bare(nullptr);
    QVERIFY(!bare.exploreMenu());
}

void tst_BuildManagement::comparisonStartsOnTheActiveConfigurationAndSwaps()
{
    Design design(QStringLiteral("fifo"));
    addConfiguration(&design, "Alpha");
    BuildConfiguration* beta = addConfiguration(&design, "Beta", "board");
    QVERIFY(beta);
    design.setActiveBuildConfiguration(beta);

    BuildConfigurationComparisonWidget dialog(&design);
    QCOMPARE(dialog.windowTitle(), QString("Compare Build Configurations in fifo"));
    auto* first = dialog.findChild<QComboBox*>("cmbConfiguration1");
    auto* second = dialog.findChild<QComboBox*>("cmbConfiguration2");
    auto* report = dialog.findChild<QTextEdit*>("txtDiff");
    QCOMPARE(first->currentText(), QString("Beta"));
    QCOMPARE(second->currentText(), QString("Beta"));
    QCOMPARE(report->toPlainText(), QString("The build configurations you have selected are exactly the same."));

    // A choice arrives through the combo box's own signal.
    second->setCurrentIndex(second->findText("Alpha"));
    const QString alphaAgainstBeta = report->toPlainText();
    QVERIFY(alphaAgainstBeta.contains("board"));
    QVERIFY(!alphaAgainstBeta.contains("exactly the same"));

    QTest::mouseClick(dialog.findChild<QToolButton*>("btnSwap"), Qt::LeftButton);
    QCOMPARE(first->currentText(), QString("Alpha"));
    QCOMPARE(second->currentText(), QString("Beta"));
    QVERIFY(report->toPlainText().contains("board"));
    QVERIFY(report->toPlainText() != alphaAgainstBeta);

    // Templates without a build manager: nothing to pick, nothing reported.
    BuildConfigurationComparisonWidget templates(nullptr);
    QCOMPARE(templates.windowTitle(), QString("Compare Your Template Build Configurations"));
    QCOMPARE(templates.findChild<QComboBox*>("cmbConfiguration1")->count(), 0);
    QVERIFY(templates.findChild<QTextEdit*>("txtDiff")->toPlainText().isEmpty());
}

namespace {

// The menu that a right-click at pos on widget pops up.
QMenu* rightClick(QWidget* widget, const QPoint& pos)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QAction* menuEntry(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

QStringList menuTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
    }
    return texts;
}

} // namespace

void tst_BuildManagement::runWindowWithoutConfigurations()
{
    Design design(QStringLiteral("fifo"));
    BuildManagementWidget window(BuildManagementWidget::DesignRunMode);
    window.setDesign(&design);
    window.show();
    QVERIFY(window.findChild<QWidget*>("widgetNoBuildConfigurationStetcher")->isVisible());
    QVERIFY(!window.findChild<QWidget*>("widgetBuildSelection")->isEnabled());
    QVERIFY(!window.findChild<QWidget*>("widgetRunControls")->isEnabled());
    auto* add = window.findChild<QPushButton*>("btnAddConfiguration");
    QVERIFY(add && add->menu());
    // "Your Templates" always ends with the manage entry, so it is never off.
    QCOMPARE(menuTexts(add->menu()).mid(0, 2), (QStringList{"Your Templates", "Provided Templates"}));
    QCOMPARE(menuTexts(add->menu()->actions().first()->menu()), QStringList{"Manage Your Templates"});
    const QStringList provided = BuildManager::instance()->templateBuildConfigurationNames(&design);
    QVERIFY(!provided.isEmpty());
    QCOMPARE(menuTexts(add->menu()->actions().at(1)->menu()), provided);

    BuildConfiguration* first = addConfiguration(&design, "First");
    design.setActiveBuildConfiguration(first);
    QVERIFY(!window.findChild<QWidget*>("widgetNoBuildConfigurationStetcher")->isVisible());
    QVERIFY(window.findChild<QWidget*>("widgetBuildSelection")->isEnabled());
    QCOMPARE(window.findChild<QComboBox*>("cmbBuilds")->currentText(), QString("First"));
}

void tst_BuildManagement::runWindowShowsTheChosenEditorAndRefusesCloseWhileBusy()
{
    Design design(QStringLiteral("fifo"));
    addConfiguration(&design, "Alpha");
    BuildConfiguration* beta = addConfiguration(&design, "Beta");
    design.setActiveBuildConfiguration(beta);
    auto* window = new BuildManagementWidget(BuildManagementWidget::DesignRunMode);
    QPointer<BuildManagementWidget> guard(window);
    window->setDesign(&design);
    window->show();
    QVERIFY(!window->findChild<QPushButton*>("btnAddConfiguration"));
    QCOMPARE(window->currentConfiguration(), beta);
    QVERIFY(window->currentEditor() && window->currentEditor()->isVisible());
    QCOMPARE(window->currentEditor()->configuration(), beta);
    QCOMPARE(menuTexts(window->runMenu()), (QStringList{"Generate Build Scripts", "Run Remotely (Deploy) (off)",
                                                        "Run Needed Steps (Outdated Only)", "Run All Steps"}));

    auto* builds = window->findChild<QComboBox*>("cmbBuilds");
    builds->setCurrentIndex(builds->findText("Alpha"));
    QCOMPARE(window->currentEditor()->configuration()->configurationName(), QString("Alpha"));
    builds->setCurrentIndex(builds->findText("Beta"));

    // A renamed current configuration stays chosen under its new name.
    beta->setObjectName("Gamma");
    design.buildConfigurationNameChanged("Beta", "Gamma");
    QCOMPARE(builds->currentText(), QString("Gamma"));

    TestSupport::ScriptedAnswers answers;
    beta->startTask();
    QVERIFY(window->isRunning());
    QVERIFY(!window->close());
    QCOMPARE(answers.askedTitles(), QStringList{"Build In Progress"});
    beta->completeTask(Core::Interfaces::ITask::TaskSuccessful);
    QVERIFY(window->close());
    delete guard.data();
}

void tst_BuildManagement::listModesAndTheirAddMenus()
{
    Design design(QStringLiteral("fifo"));
    addConfiguration(&design, "Alpha");
    addConfiguration(&design, "Beta");
    BuildManagementWidget tab(BuildManagementWidget::DesignTabMode);
    tab.setDesign(&design);
    QVERIFY(!tab.findChild<QWidget*>("widgetBuildSelection")->isVisibleTo(&tab));
    QVERIFY(!tab.findChild<QWidget*>("widgetRunControls")->isVisibleTo(&tab));
    QCOMPARE(tab.configurationList()->tableView()->model()->rowCount(), 2);
    QVERIFY(tab.findChild<QPushButton*>("btnCompare"));
    QMenu* add = tab.findChild<QPushButton*>("btnAddNew")->menu();
    QCOMPARE(menuTexts(add).mid(0, 2), (QStringList{"Your Templates", "Provided Templates"}));
    // A provided template goes into the design.
    add->actions().at(1)->menu()->actions().first()->trigger();
    QCOMPARE(design.buildConfigurationCount(), 3);

    // The templates page: the user's own are not offered as templates of
    // themselves, and a provided one joins them.
    BuildManagementWidget templates(BuildManagementWidget::CustomConfigurationsMode);
    QMenu* custom = templates.findChild<QPushButton*>("btnAddNew")->menu();
    QCOMPARE(menuTexts(custom).first(), QString("Your Templates (off)"));
    custom->actions().at(1)->menu()->actions().first()->trigger();
    QCOMPARE(BuildManager::instance()->customBuildConfigurationCount(), 1);
    QCOMPARE(templates.configurationList()->tableView()->model()->rowCount(), 1);
}

void tst_BuildManagement::buildTargets_data()
{
    QTest::addColumn<QStringList>("targets"); // name:priority
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("selected");
    const QString def = "Default Build Target";
    QTest::newRow("sorted by code, default chosen") << QStringList{"beta:0", "Alpha:0"} << QString()
                                                    << QStringList{"Alpha", def, "beta"} << def;
    QTest::newRow("first highest priority") << QStringList{"X:2", "Y:2"} << QString()
                                            << QStringList{def, "X", "Y"} << "X";
    QTest::newRow("property chooses") << QStringList{"X:2", "Y:2"} << "Y" << QStringList{def, "X", "Y"} << "Y";
    QTest::newRow("unknown property ignored") << QStringList{"X:2", "Y:2"} << "Z" << QStringList{def, "X", "Y"}
                                              << "X";
}

void tst_BuildManagement::buildTargets()
{
    QFETCH(QStringList, targets);
    QFETCH(QString, chosen);
    QFETCH(QStringList, shown);
    QFETCH(QString, selected);
    DesignStructure structure("Layout");
    for (const QString& target : targets) {
        DesignTarget* added = structure.addDesignTarget(target.section(':', 0, 0));
        added->setTargetType(DesignTarget::TargetBuild);
        added->setPriority(target.section(':', 1).toInt());
    }
    structure.addDesignTarget("Export only")->setTargetType(DesignTarget::TargetExport);
    TestSupport::FakeDesign design;
    design.structure = &structure;
    BuildConfiguration configuration("Main");
    configuration.setDesign(&design);
    configuration.setPropertyValueString("buildTargetName", chosen);
    const QString before = configuration.getPropertyValueString("buildTargetName");

    BuildConfigurationWidget editor(&configuration);
    auto* combo = editor.findChild<QComboBox*>("cmbBuildTargets");
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    QCOMPARE(items, shown);
    QCOMPARE(combo->currentText(), selected);
    // Filling never writes the property; a choice does.
    QCOMPARE(configuration.getPropertyValueString("buildTargetName"), before);
    combo->setCurrentIndex(combo->findText(shown.last()));
    QCOMPARE(configuration.getPropertyValueString("buildTargetName"), shown.last());
}

void tst_BuildManagement::messagesSummary_data()
{
    QTest::addColumn<QStringList>("messages"); // text:type
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<bool>("expanded");
    QTest::newRow("mixed") << QStringList{"c:4", "a:2", "d:16", "b:2"} << QStringList{"a", "b", "c", "d"}
                           << "<b>Messages:</b> 2 infos,<font color='#886A08'>1 warning</font>,"
                              "<font color='red'>1 error</font>"
                           << true;
    QTest::newRow("plural errors") << QStringList{"e:8", "f:16", "g:4", "h:4"} << QStringList{"e", "f", "g", "h"}
                                   << "<b>Messages:</b> <font color='#886A08'>2 warnings</font>,"
                                      "<font color='red'>2 errors</font>"
                                   << true;
    QTest::newRow("only other types") << QStringList{"x:1", "y:32"} << QStringList() << "<b>Messages:</b> " << true;
    QTest::newRow("none") << QStringList() << QStringList() << "<b>Messages:</b> None" << false;
}

void tst_BuildManagement::messagesSummary()
{
    QFETCH(QStringList, messages);
    QFETCH(QStringList, items);
    QFETCH(QString, summary);
    QFETCH(bool, expanded);
    BuildConfiguration configuration("Main");
    BuildConfigurationWidget editor(&configuration);
    RefreshMessages map;
    for (const QString& message : messages)
        map.insert(message.section(':', 0, 0), message.section(':', 1).toInt());
    emit configuration.messagesChanged(map);
    QStringList shown;
    for (int i = 0; i < editor.messagesList()->count(); ++i)
        shown << editor.messagesList()->item(i)->text();
    QCOMPARE(shown, items);
    QCOMPARE(editor.messagesPanel()->summaryText(), summary);
    QCOMPARE(editor.messagesPanel()->state() == Marrowkit::DetailsWidget::Expanded, expanded);
}

void tst_BuildManagement::editorReadOnlyWhileRunning()
{
    BuildConfiguration configuration("Main");
    BuildConfigurationWidget editor(&configuration);
    QVERIFY(!editor.readOnly());
    configuration.startTask();
    QVERIFY(editor.readOnly());
    QStringList enabled;
    for (QAction* action : editor.moreOptionsActions()) {
        if (action->isEnabled())
            enabled << action->text();
    }
    QCOMPARE(enabled, (QStringList{"Save To File", "Last Outdated State Change Event Details",
                                   "Show Legend Of State Colors"}));
    QVERIFY(!editor.findChild<QComboBox*>("cmbBuildTargets")->isEnabled());
    QVERIFY(editor.propertyBrowser()->readOnly());
    configuration.completeTask(Core::Interfaces::ITask::TaskSuccessful);
    QVERIFY(!editor.readOnly());

    // Refresh-due notices wait while a refresh runs.
    auto* due = editor.findChild<QLabel*>("lblRefreshDue");
    emit configuration.notifyRefreshStarted();
    emit configuration.notifyRefreshDue();
    QCOMPARE(due->text(), QString("Refreshing..."));
    emit configuration.notifyRefreshCompleted();
    QVERIFY(due->isHidden());
}

void tst_BuildManagement::clone_data()
{
    QTest::addColumn<bool>("withDesign");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("designCount");
    QTest::addColumn<int>("customCount");
    QTest::addColumn<QStringList>("boxes");
    const QString cloned = "Configuration Successfully Cloned";
    QTest::newRow("to design") << true << 0 << 2 << 0 << QStringList{cloned};
    QTest::newRow("to templates") << true << 1 << 1 << 1 << QStringList{cloned};
    QTest::newRow("to both, a copy each") << true << 2 << 2 << 1 << QStringList{cloned};
    QTest::newRow("cancel") << true << 3 << 1 << 0 << QStringList{cloned};
    QTest::newRow("no design: templates without asking") << false << -1 << 0 << 1 << QStringList();
}

void tst_BuildManagement::clone()
{
    QFETCH(bool, withDesign);
    QFETCH(int, button);
    QFETCH(int, designCount);
    QFETCH(int, customCount);
    QFETCH(QStringList, boxes);
    Design design(QStringLiteral("fifo"));
    BuildConfiguration loose("Alpha");
    BuildConfiguration* source = withDesign ? addConfiguration(&design, "Alpha") : &loose;
    source->setPropertyValueString("buildTargetName", "board");
    BuildConfigurationWidget editor(source);
    TestSupport::ScriptedAnswers answers;
    if (button >= 0)
        answers.answerCustomButton(button);
    editor.clone();
    QCOMPARE(answers.askedTitles(), boxes);
    QCOMPARE(design.buildConfigurationCount(), designCount);
    QCOMPARE(BuildManager::instance()->customBuildConfigurationCount(), customCount);
    BuildConfiguration* inDesign = design.containsBuildConfiguration("Copy of Alpha");
    BuildConfiguration* inTemplates = BuildManager::instance()->containsCustomBuildConfiguration("Copy of Alpha");
    QCOMPARE(inDesign != nullptr, designCount == 2);
    QCOMPARE(inTemplates != nullptr, customCount == 1);
    QVERIFY(!inDesign || inDesign != inTemplates);
    for (BuildConfiguration* copy : {inDesign, inTemplates}) {
        if (copy)
            QCOMPARE(copy->getPropertyValueString("buildTargetName"), QString("board"));
    }
}

void tst_BuildManagement::stepRowsFollowTheList()
{
    BuildConfiguration configuration("Main");
    BuildStepList* list = configuration.buildStepList(2);
    QVERIFY(list);
    BuildStepListWidget editor;
    editor.init(list);
    editor.show();
    QCOMPARE(editor.title(), QString("Build"));
    auto* add = editor.findChild<QToolButton*>("addButton");
    QCOMPARE(add->text(), QString("Add Build Step   "));
    const QStringList offered = BuildManager::instance()->buildStepNames(TervalonCore::Interfaces::BuildStep::StepBuild,
                                                                         configuration.configurationID());
    QCOMPARE(add->isEnabled(), !offered.isEmpty());
    auto labelShowing = [&](const QString& text) {
        for (QLabel* label : editor.findChildren<QLabel*>()) {
            if (label->text() == text)
                return label->isVisible();
        }
        return false;
    };
    QVERIFY(labelShowing("No Build Steps"));

    auto* first = new TestStep;
    first->name = "One";
    list->insertStep(0, first);
    QCOMPARE(editor.rowCount(), 1);
    QVERIFY(!labelShowing("No Build Steps"));
    QVERIFY(editor.rowTools(0)->upButton()->isHidden());
    auto* second = new TestStep;
    second->name = "Two";
    list->insertStep(1, second);
    QVERIFY(!editor.rowTools(0)->upButton()->isEnabled());
    QVERIFY(editor.rowTools(0)->downButton()->isEnabled());
    QVERIFY(!editor.rowTools(1)->downButton()->isEnabled());

    // Moving goes through the list and the rows follow its signal.
    QTest::mouseClick(editor.rowTools(1)->upButton(), Qt::LeftButton);
    QCOMPARE(list->at(0), second);
    QVERIFY(static_cast<Marrowkit::DetailsWidget*>(editor.rowWidget(0))->summaryText().contains("Two"));

    // Disabling presses the step's disable button.
    QTest::mouseClick(editor.rowTools(0)->disableButton(), Qt::LeftButton);
    QVERIFY(!second->enabled());
    QVERIFY(editor.rowTools(0)->disableButton()->isChecked());
    second->setEnabled(true);
    QVERIFY(!editor.rowTools(0)->disableButton()->isChecked());

    // A step with changed settings is removed only on Yes.
    second->propertyManager()->addProperty("Level", 1)->setDefaultValueString("0");
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Cancel);
    QTest::mouseClick(editor.rowTools(0)->removeButton(), Qt::LeftButton);
    QCOMPARE(list->count(), 2);
    QCOMPARE(answers.askedTitles(), QStringList{"Remove Build Step"});
    QTest::mouseClick(editor.rowTools(1)->removeButton(), Qt::LeftButton); // unchanged: no question
    QCOMPARE(list->count(), 1);
    QCOMPARE(editor.rowCount(), 1);
    answers.answerButton(QMessageBox::Yes);
    QTest::mouseClick(editor.rowTools(0)->removeButton(), Qt::LeftButton);
    QCOMPARE(editor.rowCount(), 0);
    QVERIFY(labelShowing("No Build Steps"));

    // The add menu offers the providers' steps for this list.
    QList<QAction*> entries;
    QList<QAction*> pending = add->menu()->actions();
    while (!pending.isEmpty()) {
        QAction* action = pending.takeFirst();
        if (action->menu())
            pending += action->menu()->actions();
        else if (!action->isSeparator())
            entries << action;
    }
    QCOMPARE(entries.size(), offered.size());
    if (!entries.isEmpty()) {
        entries.first()->trigger();
        QCOMPARE(list->count(), 1);
        QCOMPARE(editor.rowCount(), 1);
    }

    editor.setReadOnly(true);
    QVERIFY(!add->isEnabled());
    if (editor.rowCount() > 0) {
        auto* row = static_cast<Marrowkit::DetailsWidget*>(editor.rowWidget(0));
        QVERIFY(qobject_cast<BuildStepConfigWidget*>(row->widget())->isReadOnly());
        QVERIFY(!editor.rowTools(0)->removeButton()->isEnabled());
    }
}

// An edit in the configuration editor's property browser, of the
// configuration's own settings or of one of its steps, marks the design the
// moment it is made, and the design's header hears of it.
void tst_BuildManagement::propertyEditsMarkTheDesign()
{
    Design design(QStringLiteral("fifo"));
    BuildConfiguration* configuration = addConfiguration(&design, "Main");
    QVERIFY(configuration);
    auto* step = new BuildStepCustomCommand;
    configuration->buildStepList(2)->insertStep(0, step);
    QVERIFY(step->propertyManager()->containsProperty("Command"));
    BuildConfigurationWidget editor(configuration);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));

    // The editor of a property, as the user opens it in the browser's tree.
    const auto editorFor = [](BuildStepPropertyBrowser* browser, BuildStepProperty* property) -> QWidget* {
        auto* tree = qobject_cast<QtTreePropertyBrowser*>(browser->propertyBrowser());
        QtProperty* entry = browser->browserProperty(property);
        if (!tree || !entry || tree->items(entry).isEmpty())
            return nullptr;
        tree->setCurrentItem(tree->items(entry).first());
        return tree->editorWidget();
    };
    BuildStepPropertyBrowser* step_browser = nullptr;
    for (auto* browser : editor.findChildren<BuildStepPropertyBrowser*>()) {
        if (browser != editor.propertyBrowser())
            step_browser = browser;
    }
    QVERIFY(step_browser);

    const auto unmark = [&design]() {
        design.setModificationState(false, Core::Interfaces::IModificationNotifier::NotifyListeners
                                               | Core::Interfaces::IModificationNotifier::NotifySubjects);
        return !design.isModified();
    };
    {
        QVERIFY(unmark());
        QSignalSpy marked(&design, &Design::modificationStateChanged);
        auto* check = qobject_cast<QCheckBox*>(
            editorFor(editor.propertyBrowser(), configuration->propertyManager()->containsProperty(
                                                     "Deliver Notifications")));
        QVERIFY(check && check->isChecked());
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(2, check->height() / 2));
        QCOMPARE(configuration->getPropertyValueString("Deliver Notifications").toUpper(), QString("FALSE"));
        QVERIFY(design.isModified());
        QVERIFY(!marked.isEmpty());
        QCOMPARE(marked.last().first().toBool(), true);
    }
    {
        QVERIFY(unmark());
        QSignalSpy marked(&design, &Design::modificationStateChanged);
        auto* edit = qobject_cast<QLineEdit*>(
            editorFor(step_browser, step->propertyManager()->containsProperty("Command")));
        QVERIFY(edit);
        edit->setFocus();
        QTest::keyClicks(edit, "make");
        QCOMPARE(step->propertyManager()->containsProperty("Command")->valueString(), QString("make"));
        QVERIFY(design.isModified());
        QVERIFY(!marked.isEmpty());
        QCOMPARE(marked.last().first().toBool(), true);
    }
}

void tst_BuildManagement::buildCommandGivesOneWindowPerDesign()
{
    BuildSystemExtensions extensions;
    const QList<QAction*> general = extensions.actions(Core::CorvexaCategory(), DesignIdParameters());
    QCOMPARE(general.size(), 1);
    QAction* build = general.first();
    QCOMPARE(build->objectName(), QString("Design.Build"));
    CoreGui::Command* command = CoreGui::CorvexaApplication::actionManager()->command("Design.Build");
    QVERIFY(command);
    QCOMPARE(command->defaultKeySequence(), QKeySequence("F5"));
    QCOMPARE(command->category(), Core::CorvexaCategory(QString("Designs")));
    QCOMPARE(extensions.actions(Core::CorvexaCategory(QString(Constants::ACTIONS_GENERAL)), DesignIdParameters()),
             QList<QAction*>{build});
    for (const char* category : {Constants::ACTIONS_INPUT_PARSERS, Constants::ACTIONS_OUTPUT_PARSERS,
                                 Constants::ACTIONS_DIFF_PARSERS})
        QVERIFY(extensions.actions(Core::CorvexaCategory(QString(category)), DesignIdParameters()).isEmpty());

    DesignManager* manager = DesignManager::instance();
    auto* design = new Design(QStringLiteral("uart"));
    QVERIFY(manager->addDesign(design, true));
    QVERIFY(manager->setActiveDesign(design->designId()));
    build->trigger();
    QPointer<BuildManagementWidget> first = extensions.window(design);
    QVERIFY(first);
    QCOMPARE(first->design(), static_cast<Interfaces::IDesign*>(design));
    QVERIFY(first->testAttribute(Qt::WA_DeleteOnClose));
    build->trigger();
    QCOMPARE(extensions.window(design), first.data());

    delete first.data();
    build->trigger();
    QVERIFY(extensions.window(design));
    QVERIFY(extensions.window(design) != first.data());
    delete extensions.window(design);

    // With no design active, nothing opens.
    QVERIFY(manager->setActiveDesign(QString()));
    build->trigger();
    QVERIFY(!extensions.window(design));
    manager->closeOpenDesigns(Interfaces::IDesignManager::CloseOpenDesignsAction());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_BuildManagement::buildsTab()
{
    BuildSystemDefaultDesignTabProvider provider;
    QCOMPARE(provider.providedDesignTabs(DesignIdParameters()), QStringList{"DesignBuildTab"});
    QVERIFY(!provider.designTab("Builds"));
    QVERIFY(!provider.designTab(QString()));
    std::unique_ptr<Interfaces::IDesignTab> tab(provider.designTab("DesignBuildTab"));
    QVERIFY(tab);
    QCOMPARE(tab->tabText(), QString("Builds"));
    QVERIFY(!tab->tabWidget());
    tab->setDesignWidgetName("MainDesignWidget");
    auto* page = qobject_cast<BuildManagementWidget*>(tab->tabWidget());
    QVERIFY(page);
    QCOMPARE(page->mode(), BuildManagementWidget::DesignTabMode);

    Design design(QStringLiteral("fifo"));
    tab->setDesign(&design, false);
    QCOMPARE(tab->design(), static_cast<Interfaces::IDesign*>(&design));
    QCOMPARE(page->design(), static_cast<Interfaces::IDesign*>(&design));
    tab->setDesign(nullptr, false); // the page keeps showing the design
    QCOMPARE(page->design(), static_cast<Interfaces::IDesign*>(&design));

    // A design that is not the core's design class binds nothing.
    std::unique_ptr<Interfaces::IDesignTab> other(provider.designTab("DesignBuildTab"));
    TestSupport::FakeDesign fake;
    other->setDesign(&fake, false);
    QVERIFY(!other->design());
}

void tst_BuildManagement::templatesPage()
{
    ConfigPageCustomBuildConfigurations page;
    QCOMPARE(page.configPageTitle(), QString("Your Configuration Templates"));
    QCOMPARE(page.configPageCategory(), Core::CorvexaCategory(QString("Builds")));
    page.configPageInitialize();
    page.configPageInitialize();
    QCOMPARE(page.layout()->count(), 1);
    QCOMPARE(page.layout()->itemAt(0)->widget(), static_cast<QWidget*>(page.managementWidget()));
    // Apply writes every template, changed or not.
    QVERIFY(BuildManager::instance()->addCustomBuildConfiguration(new BuildConfiguration("Mine")));
    const QString file = BuildManager::customConfigurationFilePath("Mine");
    QVERIFY(QFile::remove(file));
    page.configPageApply();
    QVERIFY(QFile::exists(file));
}

void tst_BuildManagement::manageTemplatesOpensTheBuildsPage()
{
    Design design(QStringLiteral("fifo"));
    BuildManagementWidget tab(BuildManagementWidget::DesignTabMode);
    tab.setDesign(&design);
    QMenu* yours = tab.addMenu()->actions().first()->menu();
    QAction* manage = yours->actions().last();
    QCOMPARE(manage->text(), QString("Manage Your Templates"));

    // The templates page is found by its category, whatever its title.
    CoreGui::ConfigurationWidget dialog; // takes the page into its widgets
    auto* page = new ConfigPageCustomBuildConfigurations;
    dialog.initialize(QList<QObject*>{page});
    CoreGui::CorvexaApplication::setConfigWidget(&dialog);
    manage->trigger();
    QCOMPARE(dialog.activePageTitle(), QString("Your Configuration Templates"));
    QVERIFY(dialog.isVisible());

    CoreGui::ConfigurationWidget empty;
    empty.initialize(QList<QObject*>());
    CoreGui::CorvexaApplication::setConfigWidget(&empty);
    const QStringList logged = TestSupport::loggedMessages([&]() { manage->trigger(); });
    QCOMPARE(logged, QStringList{"Cannot open build settings, the build settings page is not available in your "
                                 "application."});
    CoreGui::CorvexaApplication::setConfigWidget(nullptr);
}

void tst_BuildManagement::runningReusesTheRunStrip()
{
    TestSupport::TemporaryFolder work;
    Design design(QStringLiteral("fifo"));
    design.setWorkingFolderPath(work.path());
    addConfiguration(&design, "Alpha");
    BuildConfiguration* beta = addConfiguration(&design, "Beta");
    beta->setTargetPath(work.path() + "/out");
    BuildManagementWidget window(BuildManagementWidget::DesignRunMode);
    window.setDesign(&design);
    auto* builds = window.findChild<QComboBox*>("cmbBuilds");
    builds->setCurrentIndex(builds->findText("Beta"));
    QVERIFY(!beta->extensionControlWidget());

    TestSupport::ScriptedAnswers answers;
    QAction* runAll = window.runMenu()->actions().last();
    QCOMPARE(runAll->text(), QString("Run All Steps"));
    runAll->trigger();
    QCOMPARE(design.activeBuildConfiguration(), beta);
    QPointer<QWidget> strip = beta->extensionControlWidget();
    QVERIFY(qobject_cast<BuildConfigurationRunExtensionControlWidget*>(strip.data()));
    runAll->trigger();
    QCOMPARE(beta->extensionControlWidget(), strip.data());
    QVERIFY(!window.isRunning());
    delete strip.data();
}

// A user runs a build whose custom step waits (a command with its arguments
// typed into the command field, as in a shell) on programs it started, also
// in process groups and sessions of their own, and clicks Stop: the child
// ends with all of them, the step and the build are stopped, the next step
// never runs and no success is reported.
void tst_BuildManagement::stopButtonEndsTheRunningCommand()
{
    TestSupport::TemporaryFolder work;
    Design design(QStringLiteral("fifo"));
    design.setWorkingFolderPath(work.path());
    BuildConfiguration* flow = addConfiguration(&design, "Flow");
    QVERIFY(flow);
    flow->setTargetPath(work.filePath("out"));
    const auto add = [flow](int list, const QString& command) {
        auto* step = new BuildStepCustomCommand;
        BuildStepList* steps = flow->buildStepList(list);
        steps->insertStep(steps->count(), step);
        step->initialize();
        step->propertyManager()->setPropertyValueString("Command", command);
        return step;
    };
    const QString pidFile = work.filePath("pid.txt");
    TestSupport::ProcessMark mark;
    const QString markName = QStringLiteral("TRV_TEST_PROCESS_MARK");
    const QString tool = work.writeFile("tool.sh", "echo $$ > '" + pidFile.toUtf8() + "'\nexport " + markName.toUtf8()
                                                       + "='" + mark.environment().value(markName).toUtf8() + "'\n"
                                                       + TestSupport::leavingChildren() + "wait\n");
    BuildStepCustomCommand* slow = add(Interfaces::BuildStep::StepBuild, QStringLiteral("bash %1").arg(tool));
    QCOMPARE(slow->program(), QString("bash"));
    const QString after = work.filePath("after.txt");
    add(Interfaces::BuildStep::StepFinalization, QStringLiteral("touch \"%1\"").arg(after));
    QStringList notices;
    connect(flow, &BuildConfiguration::buildNotification, this,
            [&notices](const QString& message) { notices << message; });

    BuildManagementWidget window(BuildManagementWidget::DesignRunMode);
    window.setDesign(&design);
    window.show();
    auto* builds = window.findChild<QComboBox*>("cmbBuilds");
    builds->setCurrentIndex(builds->findText("Flow"));
    // The step's settings name their fields whole at the window's own size.
    int named = 0;
    for (QTreeWidget* tree : window.findChildren<QTreeWidget*>()) {
        for (QTreeWidgetItem* row : tree->findItems("Additional Arguments", Qt::MatchExactly | Qt::MatchRecursive)) {
            QFont bold = row->font(0);
            bold.setBold(true);
            QVERIFY(tree->columnWidth(0) > QFontMetrics(bold).horizontalAdvance(row->text(0)));
            ++named;
        }
    }
    QCOMPARE(named, 2);

    // Once the child runs, the user clicks the strip's Stop button.
    qint64 pid = 0;
    bool clicked = false;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
        pid = QString::fromLatin1(TestSupport::readFile(pidFile)).trimmed().toLongLong();
        auto* strip = qobject_cast<BuildConfigurationRunExtensionControlWidget*>(flow->extensionControlWidget());
        if (clicked || pid <= 0 || !strip || !strip->taskWidget()
            || mark.processes().size() < TestSupport::leavingChildrenCount)
            return;
        strip->show();
        QToolButton* stop = strip->taskWidget()->stopButton();
        if (!stop->isVisible() || !stop->isEnabled())
            return;
        clicked = true;
        QTest::mouseClick(stop, Qt::LeftButton);
    });
    poll.start();
    TestSupport::ScriptedAnswers answers;
    QElapsedTimer timer;
    timer.start();
    window.runMenu()->actions().last()->trigger(); // "Run All Steps"
    poll.stop();

    QVERIFY(clicked);
    QVERIFY2(timer.elapsed() < 15000, "the child ran on");
    QVERIFY(pid > 0);
    QCOMPARE(::kill(pid_t(pid), 0), -1); // the child is gone
    QCOMPARE(errno, ESRCH);
    // What was killed rather than asked may take a moment to be gone.
    QVERIFY(mark.noneRunFor(500, 5000 * TestSupport::slowdown()));
    QCOMPARE(flow->state(), Core::Interfaces::ITask::TaskStopped);
    QCOMPARE(flow->result(), Core::Interfaces::ITask::TaskFailed);
    QCOMPARE(flow->runState(), BuildConfiguration::StateAborted);
    QCOMPARE(slow->runState(), BuildConfiguration::StateAborted);
    QCOMPARE(slow->stepTask()->state(), Core::Interfaces::ITask::TaskStopped);
    QVERIFY(!QFile::exists(after));
    QVERIFY(flow->lastErrorMessages().contains("Build stopped by the user."));
    QVERIFY(!notices.isEmpty());
    QVERIFY2(notices.last().startsWith("Stopped after "), qPrintable(notices.last()));
    for (const QString& notice : std::as_const(notices))
        QVERIFY2(!notice.contains("completed", Qt::CaseInsensitive), qPrintable(notice));
    QVERIFY(!window.isRunning());
    delete flow->extensionControlWidget();
}

void tst_BuildManagement::toolOutputOfAnyShapeKeepsTheWindowAnswering_data()
{
    QTest::addColumn<bool>("openDuringTheRun");
    QTest::newRow("log window open") << true;
    // Behind another pane: what waited is laid out once it shows.
    QTest::newRow("log window opened after the run") << false;
}

// A user runs a build whose tool writes a binary to its standard output and
// then megabytes in one line without a line end, as vendor tools write their
// progress: the window answers throughout, the build ends as the tool did,
// and its log window and log file show every line, each line past 8 KiB
// cut, saying how much of it was left out.
void tst_BuildManagement::toolOutputOfAnyShapeKeepsTheWindowAnswering()
{
    QFETCH(bool, openDuringTheRun);
    TestSupport::TemporaryFolder work;
    Design design(QStringLiteral("fifo"));
    design.setWorkingFolderPath(work.path());
    BuildConfiguration* flow = addConfiguration(&design, "Flow");
    QVERIFY(flow);
    flow->setTargetPath(work.filePath("out"));
    // Bytes of every value but the line end, and a line end; a short line,
    // 200 lines of 20,000 bytes, and 8 MiB in one line without a line end.
    QByteArray binary;
    for (int i = 0; i < 200000; ++i)
        binary.append(i % 256 == '\n' ? 'n' : char(i % 256));
    const QString blob = work.writeFile("blob.bin", binary + '\n');
    const QString tool = work.writeFile("tool.sh", "echo before\ncat '" + blob.toUtf8() + "'\necho middle\n"
                                                    "many=$(head -c 20000 /dev/zero | tr '\\0' y)\ni=0\n"
                                                    "while [ $i -lt 200 ]; do echo \"$many\"; i=$((i+1)); done\n"
                                                    "head -c 8388608 /dev/zero | tr '\\0' x\n");
    auto* step = new BuildStepCustomCommand;
    flow->buildStepList(Interfaces::BuildStep::StepBuild)->insertStep(0, step);
    step->initialize();
    step->propertyManager()->setPropertyValueString("Command", QStringLiteral("sh %1").arg(tool));

    BuildManagementWidget window(BuildManagementWidget::DesignRunMode);
    window.setDesign(&design);
    window.show();
    auto* builds = window.findChild<QComboBox*>("cmbBuilds");
    builds->setCurrentIndex(builds->findText("Flow"));
    // The build's log window, as the workbench's pane shows it.
    auto* engine = CoreGui::TaskManagerGui::instance()->assignLoggerEngineToTask(flow, 0);
    QVERIFY(engine && engine->loggerWidget());
    const QPointer<CoreGui::LoggerWidget> log = engine->loggerWidget();
    log->resize(800, 400);
    if (openDuringTheRun) {
        log->show();
        QVERIFY(QTest::qWaitForWindowExposed(log));
    }

    // The watch over the event loop, with a threshold that laying out a line
    // of megabytes passes.
    const auto restore = qScopeGuard([] { TestSupport::restoreEventLoopWatch(); });
    const bool watched = Core::EventLoopWatch::start(QString(), 180 * TestSupport::slowdown());
    Core::EventLoopWatch::takeReports();
    TestSupport::ScriptedAnswers answers;
    window.runMenu()->actions().last()->trigger(); // "Run All Steps"
    if (!openDuringTheRun) {
        log->show();
        QVERIFY(QTest::qWaitForWindowExposed(log));
    }
    // The log window lays out what it has not shown yet, while the watch looks.
    auto* view = log->findChild<QPlainTextEdit*>();
    QVERIFY(view);
    QTRY_VERIFY_WITH_TIMEOUT(view->toPlainText().contains("sh completed successfully."),
                             5000 * TestSupport::slowdown());
    // A turn the main thread spent working, not one it waited for a
    // processor while the machine was busy.
    const QStringList held = TestSupport::workingHeldTurns(Core::EventLoopWatch::takeReports());
    QVERIFY2(held.isEmpty(), qPrintable(held.join(QLatin1Char('\n'))));
    if (!watched)
        qWarning("This build carries no watch over the event loop: the turns were not looked at.");

    // The stand-in design cannot be saved: a warning of the build's own.
    QCOMPARE(step->stepTask()->result(), Core::Interfaces::ITask::TaskSuccessful);
    QCOMPARE(step->runState(), BuildConfiguration::StateUpToDateClean);
    QCOMPARE(flow->result(), Core::Interfaces::ITask::TaskSuccessfulWithWarnings);
    // The window and the build's log file (whose lines start with their
    // time and kind) show the lines in order, the binary's as it decodes.
    const QString logFile = QString::fromUtf8(TestSupport::readFile(flow->buildLogFilePath()));
    QVERIFY2(!logFile.isEmpty(), qPrintable(flow->buildLogFilePath()));
    const QString cutMany = QString(8192, 'y') + " … (line cut: 11808 bytes left out)";
    const QString cutLong = QString(8192, 'x') + " … (line cut: 8380416 bytes left out)";
    for (const QStringList& lines : {log->plainText().split('\n'), logFile.split('\n')}) {
        const qsizetype before = lines.indexOf(QRegularExpression("(.* Info: )?before"));
        QVERIFY(before >= 0);
        QVERIFY2(lines.value(before + 1).endsWith(" … (line cut: 191808 bytes left out)"),
                 qPrintable(lines.value(before + 1).right(80)));
        QVERIFY(lines.value(before + 2).endsWith("middle"));
        for (int i = 0; i < 200; ++i)
            QVERIFY2(lines.value(before + 3 + i).endsWith(cutMany), qPrintable(lines.value(before + 3 + i).right(80)));
        QVERIFY2(lines.value(before + 203).endsWith(cutLong), qPrintable(lines.value(before + 203).right(80)));
        QVERIFY(lines.value(before + 203).size() < cutLong.size() + 30);
        QVERIFY(lines.value(before + 204).endsWith("sh completed successfully."));
    }
    QVERIFY(!window.isRunning());
    delete flow->extensionControlWidget();
}

void tst_BuildManagement::importReportsItsOutcome()
{
    StandInParser parser;
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    QVERIFY(pool->registerObject(&parser));
    Design design(QStringLiteral("fifo"));
    BuildManagementWidget tab(BuildManagementWidget::DesignTabMode);
    tab.setDesign(&design);
    QAction* standIn = standInImport(&tab);
    QVERIFY(standIn);

    TestSupport::ScriptedAnswers answers;
    answers.answerText(m_session.path() + "/flow.stand.xml");
    standIn->trigger();
    QCOMPARE(answers.records().value(0).question.filter, QString("Stand-in Build File (*.stand.xml)"));
    QVERIFY(design.containsBuildConfiguration("Imported"));
    QList<Core::Task*> tasks = tab.findChildren<Core::Task*>();
    QCOMPARE(tasks.size(), 1);
    QCOMPARE(tasks.last()->result(), Core::Interfaces::ITask::TaskSuccessful);

    // A failed parse is a failed import, and adds nothing.
    parser.succeed = false;
    answers.answerText(m_session.path() + "/broken.stand.xml");
    standIn->trigger();
    tasks = tab.findChildren<Core::Task*>();
    QCOMPARE(tasks.size(), 2);
    QCOMPARE(tasks.last()->result(), Core::Interfaces::ITask::TaskFailed);
    QCOMPARE(design.buildConfigurationCount(), 1);

    // No file chosen: no task at all.
    answers.answerCancel();
    standIn->trigger();
    QCOMPARE(tab.findChildren<Core::Task*>().size(), 2);

    // The program is asked to end while the file is read: the import is
    // given up, and its task says so as its one reason, not that the file
    // was not imported.
    parser.endsTheProgram = true;
    const QString ending = m_session.path() + "/ending.stand.xml";
    answers.answerText(ending);
    TestSupport::LogRecorder log;
    standIn->trigger();
    QVERIFY(Core::ProgramEnd::isRequested());
    tasks = tab.findChildren<Core::Task*>();
    QCOMPARE(tasks.size(), 3);
    QCOMPARE(tasks.last()->result(), Core::Interfaces::ITask::TaskFailed);
    QCOMPARE(tasks.last()->lastErrorMessages(),
             QStringList(QStringLiteral("The import of the build configuration in %1 was given up: the program is "
                                        "ending.")
                             .arg(ending)));
    QVERIFY2(log.messages().filter("Failed").isEmpty(), qPrintable(log.messages().join('\n')));
    QCOMPARE(design.buildConfigurationCount(), 1);
    for (Core::Task* task : tab.findChildren<Core::Task*>())
        pool->removeObject(task);
    pool->removeObject(&parser);
}

// A right-click on a step row, on a configuration's editor or on a
// configuration in a design's list offers that thing's commands.
void tst_BuildManagement::rightClickMenus()
{
    BuildConfiguration configuration("Main");
    BuildStepList* list = configuration.buildStepList(2);
    BuildStepListWidget editor;
    editor.init(list);
    editor.show();
    auto* first = new TestStep;
    first->name = "One";
    list->insertStep(0, first);
    auto* second = new TestStep;
    second->name = "Two";
    list->insertStep(1, second);
    QMenu* menu = rightClick(editor.rowWidget(1), QPoint(5, 5));
    QVERIFY(menu);
    QCOMPARE(menuTexts(menu).mid(0, 4), (QStringList{"Disable Step", "Move Up", "Move Down (off)", "Remove Step"}));
    menuEntry(menu, "Move Up")->trigger();
    menu->close();
    QCOMPARE(list->at(0), second);
    menu = rightClick(editor.rowWidget(0), QPoint(5, 5));
    menuEntry(menu, "Disable Step")->trigger();
    menu->close();
    QVERIFY(!second->enabled());
    editor.setReadOnly(true);
    menu = rightClick(editor.rowWidget(0), QPoint(5, 5));
    QCOMPARE(menuTexts(menu).mid(0, 4),
             (QStringList{"Enable Step (off)", "Move Up (off)", "Move Down (off)", "Remove Step (off)"}));
    menu->close();

    BuildConfigurationWidget configurationEditor(&configuration);
    configurationEditor.show();
    auto* name = configurationEditor.findChild<QLabel*>("lblConfigurationName");
    menu = rightClick(name, QPoint(2, 2));
    QVERIFY(menu);
    QCOMPARE(menuTexts(menu).first(), QString("Restore Default State"));
    menu->close();

    Design design(QStringLiteral("fifo"));
    BuildConfiguration* alpha = addConfiguration(&design, "Alpha");
    BuildManagementWidget page(BuildManagementWidget::DesignTabMode);
    page.setDesign(&design);
    page.show();
    auto* view = page.findChild<QTableView*>();
    QVERIFY(view && view->model()->rowCount() == 1);
    QVERIFY(!rightClick(view->viewport(), QPoint(2, view->viewport()->height() - 2)));
    menu = rightClick(view->viewport(), view->visualRect(view->model()->index(0, 0)).center());
    QVERIFY(menu);
    QCOMPARE(menuTexts(menu), (QStringList{"Open", "Run Needed Steps (Outdated Only)", "Run All Steps"}));
    TestSupport::ScriptedAnswers answers;
    menuEntry(menu, "Run All Steps")->trigger();
    menu->close();
    QCOMPARE(design.activeBuildConfiguration(), alpha);
    QVERIFY(alpha->extensionControlWidget());
}

// A user clicks a configuration in the Builds tab (its run window opens),
// then right-clicks the same row and chooses Open with the mouse, twice:
// the window that is open stays the one shown, and the menu lives until its
// own code is done with it (a nested event loop inside Open deleted it while
// it still ran, which corrupted the heap).
void tst_BuildManagement::openFromTheMenuWhileTheRunWindowIsOpen()
{
    BuildSystemExtensions extensions;
    // Registers the design's Build command, which the tab's Open triggers.
    QCOMPARE(extensions.actions(Core::CorvexaCategory(), DesignIdParameters()).size(), 1);
    Core::ContextManager* contexts = Core::CorvexaCoreApplication::contextManager();
    contexts->setNewContext(contexts->contextID(QStringLiteral("cvx.def.Context.Standard")));
    DesignManager* manager = DesignManager::instance();
    auto* design = new Design(QStringLiteral("uart"));
    QVERIFY(manager->addDesign(design, true));
    QVERIFY(manager->setActiveDesign(design->designId()));
    BuildConfiguration* alpha = addConfiguration(design, "Alpha");
    QVERIFY(alpha);
    BuildManagementWidget tab(BuildManagementWidget::DesignTabMode);
    tab.setDesign(design);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    auto* view = tab.findChild<QTableView*>();
    QVERIFY(view && view->model()->rowCount() == 1);
    const QPoint row = view->visualRect(view->model()->index(0, 0)).center();
    // Mouse input goes through the window, as the platform delivers it.
    QTest::mouseDClick(tab.windowHandle(), Qt::LeftButton, {}, view->viewport()->mapTo(&tab, row));
    const QPointer<BuildManagementWidget> window = extensions.window(design);
    QVERIFY(window);
    QCOMPARE(window->currentConfiguration(), alpha);

    for (int round = 0; round < 2; ++round) {
        QTest::mouseClick(tab.windowHandle(), Qt::RightButton, {}, view->viewport()->mapTo(&tab, row));
        QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction* open = menuEntry(menu, "Open");
        QVERIFY(open);
        // Where Open ends its work, the menu that runs it must still be there.
        bool menuLivedThroughOpen = false;
        const QMetaObject::Connection watch = connect(alpha, &BuildConfiguration::notifyRefreshCompleted, this,
                                                      [&]() { menuLivedThroughOpen = !menu.isNull(); });
        QTest::mouseMove(menu->windowHandle(), menu->actionGeometry(open).center());
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(open).center());
        disconnect(watch);
        QVERIFY2(menuLivedThroughOpen, qPrintable(QString("round %1").arg(round)));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!menu);
        QCOMPARE(extensions.window(design), window.data());
        QCOMPARE(window->currentConfiguration(), alpha);
        QVERIFY(window->currentEditor() && window->currentEditor()->isVisibleTo(window));
    }
    QCOMPARE(design->buildConfigurationNames(), QStringList{"Alpha"});
    delete window.data();
    manager->closeOpenDesigns(Interfaces::IDesignManager::CloseOpenDesignsAction());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TRV_TEST_MAIN(tst_BuildManagement)
#include "tst_buildmanagement.moc"
