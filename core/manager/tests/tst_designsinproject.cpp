#include "managertestutils.h"

#include <designs/design.h>
#include <interfaces/idesignparser.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/filelocker.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/actioncontainer.h>
#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>
#include <projectmanagement/projectmanager.h>
#include <testsupport/designfixture.h>
#include <testsupport/fakedesign.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/testsupport.h>

#include <QAction>
#include <QDomDocument>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

#include <memory>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using Core::Interfaces::IExportable;
using TervalonCore::Interfaces::IDesign;
using ProjectManagement::ProjectManager;

namespace {

const char kStructureId[] = "prj.main";

using TestSupport::loggedMessages;

using ManagerTests::processDeletions;

// The design list of a project file: "Count" and the locations in order.
QStringList designsInProjectFile(const QString& path, QString* count = nullptr)
{
    QDomDocument doc;
    if (!doc.setContent(TestSupport::readFile(path)))
        return {QStringLiteral("not XML")};
    const QDomElement designs = doc.elementsByTagName(QStringLiteral("DesignsInProject")).item(0).toElement();
    if (count)
        *count = designs.attribute(QStringLiteral("Count"));
    QStringList locations;
    for (QDomElement e = designs.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        locations.append(e.tagName() + QLatin1Char('=') + e.attribute(QStringLiteral("DesignFileLocation")));
    return locations;
}

using ManagerTests::UnsavableDesign;

} // namespace

// The open designs as part of a project: the project file lists their design
// files, saving the project saves them, and opening it opens them again.
class tst_DesignsInProject : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void projectSavesAndReopensItsDesigns();
    void designsThatCannotBeSavedStayListed();
    void readingTheDesignsPart_data();
    void readingTheDesignsPart();
    void automaticProjectSavesFollowTheSettings();
    void designFromTheCommandLineJoinsAProjectWhenConfirmed();
    void closingADesignPassesTheActivityOn();
    void recentDesignReopensFromTheMenu();

private:
    QString writeDesign(const QString& name);
    IDesign* open(const QString& path);
    void setAutoSaves(bool enabled);

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    QObject* m_plugin = nullptr;
    DesignStructure* m_structure = nullptr;
};

void tst_DesignsInProject::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.2.0"));
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    DesignManager::instance()->setExecutionStyle(DesignManager::CommandLineExecution);
    ProjectManager::instance()->setExecutionStyle(ProjectManager::ExecutionStyleCommandLine);
    ProjectManager::instance()->setProjectTypeSuffix(IExportable::XML, QStringLiteral("tvp"));

    m_plugin = TestSupport::loadDesignParsers();
    QVERIFY(m_plugin);

    m_structure = TestSupport::registerStructure(QLatin1String(kStructureId));
    QVERIFY(m_structure);
}

void tst_DesignsInProject::init()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    setAutoSaves(false);
}

void tst_DesignsInProject::cleanup()
{
    ProjectManager::instance()->closeProject();
    DesignManager::instance()->closeOpenDesigns(IDM::CloseOpenDesignsAction());
    processDeletions();
}

void tst_DesignsInProject::cleanupTestCase()
{
    Core::CorvexaCoreApplication::objectManager()->removeObject(m_plugin);
    DesignStructureManager::instance()->removeDesignStructureWithID(QLatin1String(kStructureId));
}

void tst_DesignsInProject::setAutoSaves(bool enabled)
{
    QSettings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), enabled);
}

// A design made by the design factory, written to "<name>/<name>.tvd.xml";
// written alone it is not open.
QString tst_DesignsInProject::writeDesign(const QString& name)
{
    QObject* made = Core::CorvexaCoreApplication::objectManager()->createInstance(
        Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("Custom Design")));
    std::unique_ptr<Design> design(qobject_cast<Design*>(made));
    if (!design)
        return QString();
    design->setDesignName(name);
    design->setDesignVendor(QStringLiteral("ostrel"));
    design->setDesignStructureID(QLatin1String(kStructureId));
    design->setWorkingFolderPath(m_files->filePath(name), true, IDesign::UseFolderAsIs, false);
    const QString path = design->workingFolderPath() + QLatin1Char('/') + name + QStringLiteral(".tvd.xml");
    return DesignManager::instance()->parseDesignToFile(design.get(), path) ? path : QString();
}

IDesign* tst_DesignsInProject::open(const QString& path)
{
    return DesignManager::instance()->addDesignFromFile(path, QString(), AllDesignItems,
                                                        Interfaces::IDesignParser::DesignParserOption(0x1382),
                                                        nullptr, false);
}

void tst_DesignsInProject::projectSavesAndReopensItsDesigns()
{
    DesignManager* manager = DesignManager::instance();
    ProjectManager* projects = ProjectManager::instance();
    const QString fifo = writeDesign(QStringLiteral("fifo"));
    const QString uart = writeDesign(QStringLiteral("uart"));
    QVERIFY(!fifo.isEmpty() && !uart.isEmpty());
    QVERIFY(projects->newProject());
    IDesign* first = open(fifo);
    QVERIFY(first);
    QVERIFY(open(uart));
    const QStringList ids = manager->openDesignIds();
    first->setDesignDescription(QStringLiteral("changed before the project was saved"));
    QVERIFY(first->isModified());

    const QString project = m_files->filePath(QStringLiteral("radar.tvp"));
    QString error;
    QVERIFY2(projects->saveProject(project, &error), qPrintable(error));
    QString count;
    QCOMPARE(designsInProjectFile(project, &count),
             (QStringList{QStringLiteral("Design_0=") + fifo, QStringLiteral("Design_1=") + uart}));
    QCOMPARE(count, QStringLiteral("2"));
    // Saving the project saved the changed design.
    QVERIFY(!first->isModified());
    QVERIFY(TestSupport::readFile(fifo).contains("changed before the project was saved"));

    QVERIFY(projects->closeProject());
    processDeletions();
    QVERIFY(manager->openDesigns().isEmpty());
    const Core::FileLocker locker(QStringLiteral("tvd.xml.lck"));
    QVERIFY(!QFileInfo::exists(locker.lockFilePath(fifo)));

    setAutoSaves(true);
    const QByteArray saved = TestSupport::readFile(project);
    QVERIFY2(projects->openProject(project, &error), qPrintable(error));
    QCOMPARE(manager->openDesignIds(), ids);
    QVERIFY(QFileInfo::exists(locker.lockFilePath(fifo)));
    QCOMPARE(manager->openDesigns().first()->designDescription(),
             QStringLiteral("changed before the project was saved"));
    // Loading neither saved the project nor left the manager's settings changed.
    QCOMPARE(TestSupport::readFile(project), saved);
    QVERIFY(manager->respectProjectSaveSettings());
    QVERIFY(manager->autoDesignWidgetCreation());
}

void tst_DesignsInProject::designsThatCannotBeSavedStayListed()
{
    DesignManager* manager = DesignManager::instance();
    const auto prepare = [this](TestSupport::FakeDesign* design, const QString& name, bool with_folder) {
        design->vendor = QStringLiteral("ostrel");
        design->name = name;
        design->structure = m_structure;
        design->workingFolder_ = m_files->filePath(name);
        design->designFile = design->workingFolder_ + QLatin1Char('/') + name + QStringLiteral(".tvd.xml");
        design->modified = true;
        if (with_folder)
            QDir().mkpath(design->workingFolder_);
        return design;
    };
    auto* good = prepare(new TestSupport::FakeDesign, QStringLiteral("good"), true);
    good->setDesignPropertyValue(QStringLiteral("Manage Structure Overview File"), true);
    auto* homeless = prepare(new TestSupport::FakeDesign, QStringLiteral("homeless"), false);
    auto* full = prepare(new UnsavableDesign, QStringLiteral("full"), true);
    for (TestSupport::FakeDesign* design : {good, homeless, full})
        QVERIFY(manager->addDesign(design, true));

    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("ProjectItem"));
    doc.appendChild(root);
    IExportable::ExportResultFlags result = IExportable::Complete;
    const QStringList messages = loggedMessages([&] { result = manager->openDesignsObserver()->exportXmlExt(&doc, &root); });
    // Not a success, but no failure either: the project is still written.
    QCOMPARE(result, int(IExportable::Incomplete));
    QVERIFY2(messages.contains(QStringLiteral("Failed to save design file for design \"full\": Disk full while saving "
                                              "full")),
             qPrintable(messages.join('\n')));
    QVERIFY(!good->modified);
    QVERIFY(homeless->modified); // no working folder: not saved
    const QDomElement designs = root.firstChildElement(QStringLiteral("DesignsInProject"));
    QCOMPARE(designs.attribute(QStringLiteral("Count")), QStringLiteral("3"));
    QCOMPARE(designs.childNodes().count(), 3);
    QCOMPARE(designs.firstChildElement(QStringLiteral("Design_1")).attribute(QStringLiteral("DesignFileLocation")),
             homeless->designFile);
    // The overview carries the time it was generated: compare it without that line.
    const auto withoutTime = [](const QString& text) {
        QStringList lines = text.split(QStringLiteral("\r\n"));
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const QString& line) { return line.startsWith(QLatin1String("Generated on ")); }),
                    lines.end());
        return lines;
    };
    const QString overview = QString::fromUtf8(
        TestSupport::readFile(good->workingFolder_ + QStringLiteral("/folder_structure_overview.txt")));
    QVERIFY(overview.contains(QLatin1String("\r\nGenerated on ")));
    QCOMPARE(withoutTime(overview), withoutTime(m_structure->workingFolderStructureReadme(true, QStringLiteral("\r\n"))));
    QVERIFY(!QFileInfo::exists(full->workingFolder_ + QStringLiteral("/folder_structure_overview.txt")));

    // Through the project manager the project file is written all the same.
    QVERIFY(ProjectManager::instance()->newProject());
    const QString project = m_files->filePath(QStringLiteral("partial.tvp"));
    QVERIFY(ProjectManager::instance()->saveProject(project));
    QCOMPARE(designsInProjectFile(project).size(), 3);
    // A saved project does not mark the designs it could not save as saved.
    QVERIFY(full->isModified());
    QVERIFY(homeless->isModified());
    QVERIFY(ProjectManager::instance()->isModified());
}

void tst_DesignsInProject::readingTheDesignsPart_data()
{
    QTest::addColumn<QString>("part"); // %1 and %2: two design files
    QTest::addColumn<int>("opened");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<QString>("message");
    QTest::newRow("all opened") << "<DesignsInProject Count=\"2\"><Design_0 DesignFileLocation=\"%1\"/>"
                                   "<Design_1 DesignFileLocation=\"%2\"/></DesignsInProject>"
                                << 2 << false << QString();
    QTest::newRow("fewer than counted")
        << "<DesignsInProject Count=\"3\"><Design_0 DesignFileLocation=\"%1\"/>"
           "<Design_1 DesignFileLocation=\"%2\"/></DesignsInProject>"
        << 2 << true
        << "The number of designs added from your project (2) does not match the expected number of designs (3).";
    QTest::newRow("no count") << "<DesignsInProject><Design_0 DesignFileLocation=\"%1\"/></DesignsInProject>" << 0
                              << false
                              << "The project's list of designs has no design count; no designs were opened from it.";
    QTest::newRow("count not a number")
        << "<DesignsInProject Count=\"two\"><Design_0 DesignFileLocation=\"%1\"/></DesignsInProject>" << 0 << false
        << "The project's list of designs has no design count; no designs were opened from it.";
    QTest::newRow("prefix and letter case")
        << "<DesignsInProject Count=\"1\"><Design_x DesignFileLocation=\"%1\"/>"
           "<design_0 DesignFileLocation=\"%2\"/></DesignsInProject>"
        << 1 << false << QString();
    QTest::newRow("empty location") << "<DesignsInProject Count=\"2\"><Design_0 DesignFileLocation=\"%1\"/>"
                                       "<Design_1 DesignFileLocation=\"\"/></DesignsInProject>"
                                    << 1 << true
                                    << "The number of designs added from your project (1) does not match the expected "
                                       "number of designs (2).";
    QTest::newRow("missing design file")
        << "<DesignsInProject Count=\"1\"><Design_0 DesignFileLocation=\"%1.gone.tvd.xml\"/></DesignsInProject>" << 0
        << true
        << "The number of designs added from your project (0) does not match the expected number of designs (1).";
    QTest::newRow("zero") << "<DesignsInProject Count=\"0\"><Design_0 DesignFileLocation=\"%1\"/></DesignsInProject>"
                          << 0 << false << QString();
    QTest::newRow("before v1.4.0") << "<Observer/>" << 0 << false << QString();
}

void tst_DesignsInProject::readingTheDesignsPart()
{
    QFETCH(QString, part);
    QFETCH(int, opened);
    QFETCH(bool, failed);
    QFETCH(QString, message);
    const QString first = writeDesign(QStringLiteral("alpha"));
    const QString second = writeDesign(QStringLiteral("beta"));
    QDomDocument doc;
    part.replace(QStringLiteral("%1"), first).replace(QStringLiteral("%2"), second);
    QVERIFY(doc.setContent(QStringLiteral("<ProjectItem>") + part + QStringLiteral("</ProjectItem>")));
    QDomElement root = doc.documentElement();
    DesignManager* manager = DesignManager::instance();
    QList<QPointer<QObject>> imported;
    IExportable::ExportResultFlags result = IExportable::Complete;
    const QStringList messages =
        loggedMessages([&] { result = manager->openDesignsObserver()->importXml(&doc, &root, imported); });
    QCOMPARE(manager->openDesigns().size(), opened);
    QCOMPARE(IExportable::isFailure(result), failed);
    if (!message.isEmpty())
        QVERIFY2(messages.contains(message), qPrintable(messages.join('\n')));
    if (opened == 1)
        QCOMPARE(manager->openDesigns().first()->designFilePath(), first);
    QVERIFY(manager->respectProjectSaveSettings());
    QVERIFY(manager->autoDesignWidgetCreation());
}

void tst_DesignsInProject::automaticProjectSavesFollowTheSettings()
{
    DesignManager* manager = DesignManager::instance();
    ProjectManager* projects = ProjectManager::instance();
    const QString fifo = writeDesign(QStringLiteral("fifo"));
    const QString uart = writeDesign(QStringLiteral("uart"));
    QVERIFY(projects->newProject());
    const QString project = m_files->filePath(QStringLiteral("auto.tvp"));
    QVERIFY(projects->saveProject(project));
    QVERIFY(designsInProjectFile(project).isEmpty());

    setAutoSaves(false);
    IDesign* first = open(fifo);
    QVERIFY(first);
    QVERIFY(designsInProjectFile(project).isEmpty());

    setAutoSaves(true);
    QVERIFY(open(uart));
    QCOMPARE(designsInProjectFile(project),
             (QStringList{QStringLiteral("Design_0=") + fifo, QStringLiteral("Design_1=") + uart}));
    QSettings(manager->localSettingsPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("Designs/General/auto_save_add_remove_designs"), false);
    QVERIFY(manager->closeOpenDesign(first->designId()));
    QCOMPARE(designsInProjectFile(project).size(), 2);
    QSettings(manager->localSettingsPath(), QSettings::IniFormat)
        .remove(QStringLiteral("Designs/General/auto_save_add_remove_designs"));

    QVERIFY(projects->saveProject());
    QCOMPARE(designsInProjectFile(project), QStringList{QStringLiteral("Design_0=") + uart});

    // Closing the project takes its designs along; that is no change to save
    // into it, or the project would forget them.
    QVERIFY(projects->closeProject());
    processDeletions();
    QVERIFY(manager->openDesigns().isEmpty());
    QCOMPARE(designsInProjectFile(project), QStringList{QStringLiteral("Design_0=") + uart});
}

void tst_DesignsInProject::designFromTheCommandLineJoinsAProjectWhenConfirmed()
{
    DesignManager* manager = DesignManager::instance();
    const QString fifo = writeDesign(QStringLiteral("fifo"));
    const QStringList arguments{QStringLiteral("prog"), QStringLiteral("-i"), fifo};
    QVERIFY(ProjectManager::instance()->newProject());
    manager->setExecutionStyle(DesignManager::GraphicalExecution);
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerCancel();
        QVERIFY(!manager->addDesignFromArguments(arguments));
        QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Importing Design: fifo.tvd.xml")});
        QVERIFY(manager->openDesigns().isEmpty());
    }
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerCustomButton(0);
        QVERIFY(manager->addDesignFromArguments(arguments));
        QCOMPARE(answers.records().first().question.customButtons, QStringList{QStringLiteral("&Import")});
        QCOMPARE(manager->openDesigns().size(), 1);
        QCOMPARE(manager->openDesigns().first()->designFilePath(), fifo);
    }
    manager->setExecutionStyle(DesignManager::CommandLineExecution);
}

void tst_DesignsInProject::closingADesignPassesTheActivityOn()
{
    DesignManager* manager = DesignManager::instance();
    QList<TestSupport::FakeDesign*> designs;
    for (const char* name : {"a", "b", "c"}) {
        auto* design = new TestSupport::FakeDesign;
        design->name = QLatin1String(name);
        designs.append(design);
        QVERIFY(manager->addDesign(design, true));
    }
    QSignalSpy counted(manager, &DesignManager::designCountChanged);
    // None active: the first that remains becomes active.
    QVERIFY(manager->setActiveDesign(QString()));
    QVERIFY(manager->closeOpenDesign(designs.at(0)->designId()));
    QCOMPARE(counted.count(), 1);
    QCOMPARE(manager->activeDesignIds(), QStringList{designs.at(1)->designId()});
    // Another one closes while one is active: none stays active.
    QVERIFY(manager->closeOpenDesign(designs.at(2)->designId()));
    QCOMPARE(counted.count(), 2);
    QVERIFY(manager->activeDesignIds().isEmpty());
    processDeletions();
}

void tst_DesignsInProject::recentDesignReopensFromTheMenu()
{
    DesignManager* manager = DesignManager::instance();
    manager->initialize(IDM::InitRecentDesigns);
    const QString fifo = writeDesign(QStringLiteral("fifo"));
    IDesign* design = open(fifo);
    QVERIFY(design);
    const QString id = design->designId();
    QCOMPARE(manager->recentDesignPaths().first(), fifo);
    QVERIFY(manager->closeOpenDesigns(IDM::CloseOpenDesignsAction()));
    processDeletions();

    QMenu* menu = manager->recentDesignsMenuContainer()->menu();
    QAction* entry = menu->actions().first();
    // Earlier rows left copies of this design in other folders: the entry
    // then names its folder after the id.
    QVERIFY2(entry->text() == id || entry->text() == id + QStringLiteral(" (") + QFileInfo(fifo).path() + QLatin1Char(')'),
             qPrintable(entry->text()));
    QSignalSpy switched(manager, &DesignManager::designsModeSwitchRequested);
    entry->trigger();
    QCOMPARE(manager->openDesignIds(), QStringList{id});
    QCOMPARE(switched.count(), 1);
    // The open design is no longer offered.
    for (const QAction* action : menu->actions())
        QVERIFY(!action->text().startsWith(id));
}

TRV_TEST_MAIN(tst_DesignsInProject)
#include "tst_designsinproject.moc"
