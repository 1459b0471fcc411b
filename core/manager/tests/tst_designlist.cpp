#include "managertestutils.h"

#include <designs/design.h>
#include <interfaces/idesign.h>
#include <interfaces/idesignparser.h>
#include <interfaces/idesignviewextensions.h>
#include <manager/designlistfactory.h>
#include <manager/designlistwidget.h>
#include <manager/designmanager.h>
#include <widgets/designnameeditor.h>
#include <structures/designstructuremanager.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/observer.h>
#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>
#include <projectmanagement/projectmanager.h>
#include <testsupport/fakedesign.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolBar>
#include <QToolButton>
#include <QValidator>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using TervalonCore::Design;
using TervalonCore::DesignItems;
using TervalonCore::DesignListFactory;
using TervalonCore::DesignListWidget;
using TervalonCore::DesignManager;
using TervalonCore::DesignNameEditor;
using TervalonCore::Interfaces::IDesign;
using TervalonCore::Interfaces::IDesignParser;
using TestSupport::FakeDesign;

namespace {

// Writes succeed only for files named "ok.tvd.xml"; every write is recorded.
class RecordingParser : public QObject, public IDesignParser
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignParser)

public:
    QMap<QString, QString> supportedFormats(Core::CorvexaCategory, TervalonCore::DesignIdParameters) const override
    {
        return {{QStringLiteral("Design File"), QStringLiteral("tvd.xml")}};
    }
    IDesign* parseDesignFromFile(const QString&, const QString&, DesignItems, DesignParserOption,
                                 Core::Interfaces::ITask*) override
    {
        return nullptr;
    }
    bool parseDesignToFile(IDesign*, const QString& path, const QString&, DesignItems items,
                           DesignParserOption options, Core::Interfaces::ITask*) override
    {
        writes.append(QStringLiteral("%1 %2 %3").arg(QFileInfo(path).fileName()).arg(int(items), 0, 16)
                          .arg(int(options), 0, 16));
        return path.endsWith(QLatin1String("/ok.tvd.xml"));
    }
    QStringList writes;
};

// A plug-in that offers menus for the open designs.
class MenuExtensions : public QObject, public TervalonCore::Interfaces::IDesignViewExtensions
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignViewExtensions)

public:
    QList<QMenu*> designToolBarMenus() override { return menus; }
    QList<QMenu*> menus;
};

using ManagerTests::makeDesign;

using ManagerTests::processDeletions;

QStringList listedNames(DesignListWidget* list)
{
    QStringList names;
    Core::Observer* observer = list->observerContext();
    for (int i = 0; i < observer->subjectCount(); ++i)
        names.append(observer->subjectAt(i)->objectName());
    return names;
}

} // namespace

class tst_DesignList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void factoryProducesTheOpenDesignsList();
    void realDesignsAppearAreActivatedAndLeave();
    void addDesignButtonFollowsStructureInitialisation();
    void scriptedActionMenus();
    void closeAllAsksAndSavesAsAnswered_data();
    void closeAllAsksAndSavesAsAnswered();
    void closeAllRefusedWhileADesignIsBusy();
    void nameEditorRestrictsCharacters_data();
    void nameEditorRestrictsCharacters();

private:
    std::unique_ptr<DesignListWidget> produceList();
    DesignListFactory* factory() const;

    TestSupport::TemporaryFolder m_session;
    RecordingParser m_parser;
};

void tst_DesignList::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(&m_parser));
    DesignManager::instance()->setExecutionStyle(DesignManager::GraphicalExecution);
}

void tst_DesignList::cleanup()
{
    DesignManager::instance()->closeOpenDesigns(IDM::CloseOpenDesignsAction());
    processDeletions();
    m_parser.writes.clear();
}

DesignListFactory* tst_DesignList::factory() const
{
    const QList<QObject*> pooled = Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(
        QStringLiteral("com.Corvexa.CoreGui.ISideViewerWidget/1.0"));
    for (QObject* object : pooled) {
        if (auto* list_factory = qobject_cast<DesignListFactory*>(object))
            return list_factory;
    }
    return nullptr;
}

std::unique_ptr<DesignListWidget> tst_DesignList::produceList()
{
    DesignListFactory* list_factory = factory();
    if (!list_factory)
        return nullptr;
    return std::unique_ptr<DesignListWidget>(qobject_cast<DesignListWidget*>(list_factory->produceWidget()));
}

void tst_DesignList::factoryProducesTheOpenDesignsList()
{
    DesignManager* manager = DesignManager::instance();
    DesignListFactory* list_factory = factory();
    QVERIFY(list_factory);
    QCOMPARE(list_factory->objectName(), QStringLiteral("Design Lists"));
    QCOMPARE(list_factory->widgetLabel(), QStringLiteral("Open Designs"));
    QCOMPARE(list_factory->destinationModes(), QList<int>{101});
    QCOMPARE(list_factory->startupModes(), QList<int>{101});
    QVERIFY(list_factory->isExclusive());
    QVERIFY(list_factory->manageWidgets());
    QVERIFY(!list_factory->actionProvider());

    QSignalSpy created(list_factory, &DesignListFactory::newWidgetCreated);
    std::unique_ptr<DesignListWidget> list = produceList();
    QVERIFY(list);
    QCOMPARE(created.size(), 1);
    QCOMPARE(created.at(0).at(0).value<QWidget*>(), list.get());
    QVERIFY(!list->parent());
    QCOMPARE(list->observerContext(), manager->openDesignsObserver());
    QCOMPARE(list->globalMetaType(), QStringLiteral("Open Designs"));
    QCOMPARE(list->displayMode(), CoreGui::ObserverWidget::TreeView);
    QCOMPARE(list->width(), 295);
    // The manager takes each new list on: dropped design files are opened.
    QVERIFY(list->acceptDrops());
    QVERIFY(!list->expandCollapseVisible());
}

void tst_DesignList::realDesignsAppearAreActivatedAndLeave()
{
    DesignManager* manager = DesignManager::instance();
    std::unique_ptr<DesignListWidget> list = produceList();
    QVERIFY(list);
    QList<QPointer<Design>> designs;
    for (const QString& name : {QStringLiteral("fifo"), QStringLiteral("uart")}) {
        QObject* made = Core::CorvexaCoreApplication::objectManager()->createInstance(
            Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("Custom Design")));
        auto* design = qobject_cast<Design*>(made);
        QVERIFY(design);
        design->setDesignName(name);
        QString error;
        QVERIFY2(manager->addDesign(design, true, &error), qPrintable(error));
        designs.append(design);
    }
    QCOMPARE(manager->openDesigns().size(), 2);
    QVERIFY(listedNames(list.get()).contains(QStringLiteral("fifo")));
    QVERIFY(listedNames(list.get()).contains(QStringLiteral("uart")));

    // Selecting a design in the list makes it the active one.
    QSignalSpy active(manager, &DesignManager::activeDesignChanged);
    list->selectObjects({designs.at(0).data()});
    QCOMPARE(manager->activeDesigns(), QList<IDesign*>{designs.at(0).data()});
    QCOMPARE(active.size(), 1);
    QCOMPARE(active.last().at(0).value<IDesign*>(), designs.at(0).data());
    // The manager's active design is selected in the list without echoing back.
    QSignalSpy selection(list.get(), &CoreGui::ObserverWidget::selectedObjectsChanged);
    list->updateActiveDesign(designs.at(1).data());
    QCOMPARE(list->selectedObjects(), QList<QObject*>{designs.at(1).data()});
    QCOMPARE(selection.size(), 0);
    list->updateActiveDesign(nullptr);
    QCOMPARE(list->selectedObjects(), QList<QObject*>{designs.at(1).data()});

    // Closing a design takes it out of the list.
    QVERIFY(manager->closeOpenDesign(designs.at(0)->designId()));
    processDeletions();
    QCOMPARE(listedNames(list.get()), QStringList{QStringLiteral("uart")});
    QVERIFY(!designs.at(0));
}

void tst_DesignList::addDesignButtonFollowsStructureInitialisation()
{
    auto* structures = TervalonCore::DesignStructureManager::instance();
    QVERIFY(!structures->isInitialized());
    std::unique_ptr<DesignListWidget> list = produceList();
    QPushButton* button = list->addDesignButton();
    QCOMPARE(button->text(), QStringLiteral("Add Design"));
    QCOMPARE(button->objectName(), QStringLiteral("Add Design"));
    QVERIFY(button->isFlat());
    QVERIFY(!button->isEnabled());
    QVERIFY(button->menu());
    QVERIFY(button->menu()->actions().size() >= 1);
    QCOMPARE(button->menu()->actions().last()->text(), QStringLiteral("Create/Import Design"));

    structures->initialize();
    QVERIFY(structures->isInitialized());
    QVERIFY(button->isEnabled());
}

void tst_DesignList::scriptedActionMenus()
{
    std::unique_ptr<DesignListWidget> list = produceList();
    QVERIFY(list->scriptedActionsToolBar());
    QCOMPARE(list->scriptedActionsToolBar()->windowTitle(), QStringLiteral("Scripted Action Menus"));
    QVERIFY(list->scriptedActionButtons().isEmpty());

    MenuExtensions extensions;
    QMenu first(QStringLiteral("Build Scripts"));
    QMenu second(QStringLiteral("Report Scripts"));
    second.setEnabled(false);
    extensions.menus = {&first, &second};
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(&extensions));
    list->refreshOpenDesignsScriptedActions();
    list->refreshOpenDesignsScriptedActions(); // rebuilt, not added twice
    const QList<QToolButton*> buttons = list->scriptedActionButtons();
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(buttons.at(0)->menu(), &first);
    QVERIFY(buttons.at(0)->text().isEmpty());
    QVERIFY(buttons.at(0)->isEnabled());
    QCOMPARE(buttons.at(1)->menu(), &second);
    QVERIFY(!buttons.at(1)->isEnabled());
    QCOMPARE(list->scriptedActionsToolBar()->findChildren<QToolButton*>().size() >= 2, true);

    Core::CorvexaCoreApplication::objectManager()->removeObject(&extensions);
    list->refreshOpenDesignsScriptedActions();
    QVERIFY(list->scriptedActionButtons().isEmpty());
}

void tst_DesignList::closeAllAsksAndSavesAsAnswered_data()
{
    QTest::addColumn<bool>("withDesigns");
    QTest::addColumn<int>("customButton"); // -1: Cancel
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<int>("openAfter");
    QTest::addColumn<int>("errorsLogged");

    const QString ok = QStringLiteral("ok.tvd.xml ff 218");
    const QString bad = QStringLiteral("bad.tvd.xml ff 218");
    QTest::newRow("save") << true << 1 << QStringList{ok, bad} << 0 << 1;
    QTest::newRow("discard") << true << 0 << QStringList() << 0 << 0;
    QTest::newRow("cancel") << true << -1 << QStringList() << 4 << 0;
    QTest::newRow("no designs, save") << false << 1 << QStringList() << 0 << 0;
    QTest::newRow("no designs, discard") << false << 0 << QStringList() << 0 << 0;
}

void tst_DesignList::closeAllAsksAndSavesAsAnswered()
{
    QFETCH(bool, withDesigns);
    QFETCH(int, customButton);
    QFETCH(QStringList, writes);
    QFETCH(int, openAfter);
    QFETCH(int, errorsLogged);

    DesignManager* manager = DesignManager::instance();
    const QString folder = m_session.path();
    if (withDesigns) {
        // Only modified designs with a design file are written.
        for (FakeDesign* design : {makeDesign(QStringLiteral("a"), true, false, folder + QStringLiteral("/ok.tvd.xml")),
                                   makeDesign(QStringLiteral("b"), true, false, folder + QStringLiteral("/bad.tvd.xml")),
                                   makeDesign(QStringLiteral("c"), false, false, folder + QStringLiteral("/c.tvd.xml")),
                                   makeDesign(QStringLiteral("d"), true, false)}) {
            QVERIFY(manager->addDesign(design, true));
        }
    }
    std::unique_ptr<DesignListWidget> list = produceList();
    QStringList errors;
    const auto connection = connect(Logging::Logger::instance(), &Logging::Logger::messageLogged, this,
                                    [&errors](const QString&, Logging::Logger::MessageType type,
                                              const QString& message, bool) {
                                        if (type == Logging::Logger::Error)
                                            errors.append(message);
                                    });
    TestSupport::ScriptedAnswers answers;
    if (customButton >= 0)
        answers.answerCustomButton(customButton);
    else
        answers.answerButton(QMessageBox::Cancel);

    list->selectionDeleteAll();
    processDeletions();
    disconnect(connection);

    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Close Designs")});
    const Core::Question asked = answers.records().first().question;
    QCOMPARE(asked.customButtons, (QStringList{QStringLiteral(" Close (Discard Changes)"),
                                               QStringLiteral(" Close (Save Changes) ")}));
    QCOMPARE(asked.defaultCustomButton, 1);
    QVERIFY(asked.buttons.testFlag(QMessageBox::Cancel));
    QCOMPARE(m_parser.writes, writes);
    QCOMPARE(manager->openDesigns().size(), openAfter);
    QCOMPARE(errors.size(), errorsLogged);
    if (errorsLogged) {
        QCOMPARE(errors.first(), QStringLiteral("Failed to save design \"b\" to design file: ") + folder
                                     + QStringLiteral("/bad.tvd.xml"));
    }
    QVERIFY(list->isEnabled());
    QVERIFY(!ProjectManagement::ProjectManager::instance()->isActiveProjectBusy());
}

void tst_DesignList::closeAllRefusedWhileADesignIsBusy()
{
    DesignManager* manager = DesignManager::instance();
    QVERIFY(manager->addDesign(makeDesign(QStringLiteral("idle"), true), true));
    QVERIFY(manager->addDesign(makeDesign(QStringLiteral("building"), false, true), true));
    std::unique_ptr<DesignListWidget> list = produceList();
    TestSupport::ScriptedAnswers answers;
    answers.answerCustomButton(0);

    list->selectionDeleteAll();
    processDeletions();

    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Cannot Close All Designs")});
    QCOMPARE(answers.pendingAnswers(), 1);
    QCOMPARE(manager->openDesigns().size(), 2);
    QVERIFY(list->isEnabled());
}

void tst_DesignList::nameEditorRestrictsCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QValidator::State>("state");

    QTest::newRow("word characters") << QStringLiteral("fifo_2") << QValidator::Acceptable;
    QTest::newRow("empty") << QString() << QValidator::Intermediate;
    QTest::newRow("blank") << QStringLiteral("fifo 2") << QValidator::Invalid;
    QTest::newRow("hyphen") << QStringLiteral("fifo-2") << QValidator::Invalid;
    QTest::newRow("200 bytes") << QString(200, QLatin1Char('a')) << QValidator::Acceptable;
    QTest::newRow("201 bytes") << QString(201, QLatin1Char('a')) << QValidator::Invalid;
    QTest::newRow("101 letters of two bytes") << QString(101, QChar(0xE9)) << QValidator::Invalid;
}

void tst_DesignList::nameEditorRestrictsCharacters()
{
    QFETCH(QString, text);
    QFETCH(QValidator::State, state);

    DesignNameEditor editor(true);
    QString input = text;
    int position = int(input.size());
    QCOMPARE(editor.validator()->validate(input, position), state);
    editor.validateNameChange(text);
    QVERIFY(editor.isValidUnique());
}

TRV_TEST_MAIN(tst_DesignList)
#include "tst_designlist.moc"
