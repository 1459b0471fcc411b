#include <manager/designcommandline.h>
#include <manager/designmanager.h>

#include <interfaces/icommandlineparser.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>
#include <projectmanagement/projectmanager.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/testsupport.h>

#include <QSignalSpy>
#include <QtTest>
#include <testsupport/testmain.h>

using TervalonCore::DesignCommandLine;
using TervalonCore::DesignManager;

namespace {

// A plug-in's command-line parser: handles what its test says, records what it got.
class StandInCommandLineParser : public QObject, public TervalonCore::Interfaces::ICommandLineParser
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::ICommandLineParser)

public:
    bool inspectCommandLineArguments(const QStringList& arguments) override
    {
        received.append(arguments);
        return handles;
    }

    bool handles = false;
    QList<QStringList> received;
};

using TestSupport::loggedMessages;

} // namespace

// The design manager's part of the program's command line.
class tst_DesignCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void parse_data();
    void parse();
    void pluginParsersGetTheArgumentsAsTheyAre();
    void missingDesignFileOpensNothing();
    void projectFileOpensTheProject();

private:
    TestSupport::TemporaryFolder m_session;
    StandInCommandLineParser m_first;
    StandInCommandLineParser m_second;
};

void tst_DesignCommandLine::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    Core::CorvexaCoreApplication::objectManager()->registerObject(&m_first);
    Core::CorvexaCoreApplication::objectManager()->registerObject(&m_second);
}

void tst_DesignCommandLine::cleanupTestCase()
{
    Core::CorvexaCoreApplication::objectManager()->removeObject(&m_first);
    Core::CorvexaCoreApplication::objectManager()->removeObject(&m_second);
}

void tst_DesignCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("request");
    QTest::addColumn<QString>("path");

    const QString program = QStringLiteral("/opt/tervalon/bin/TervalonWorkspace");
    const auto row = [&](const char* name, const QStringList& arguments, DesignCommandLine::Request request,
                         const QString& path) { QTest::newRow(name) << arguments << int(request) << path; };
    row("design", {program, "-i", "/d/fifo.tvd.xml"}, DesignCommandLine::OpenDesign, "/d/fifo.tvd.xml");
    row("commas and blanks in the path", {program, "-i", "/my designs/a,b/fifo, rev 2.tvd.xml"},
        DesignCommandLine::OpenDesign, "/my designs/a,b/fifo, rev 2.tvd.xml");
    row("dots in the name", {program, "-i", "/d/fifo.v1.2.tvd.xml"}, DesignCommandLine::OpenDesign,
        "/d/fifo.v1.2.tvd.xml");
    row("option after the path", {program, "-i", "/d/fifo.tvd.xml", "-np"}, DesignCommandLine::OpenDesign,
        "/d/fifo.tvd.xml");
    row("option before -i", {program, "-np", "-i", "/d/fifo.tvd.xml"}, DesignCommandLine::OpenDesign,
        "/d/fifo.tvd.xml");
    row("project", {program, "-i", "/p/radar.tvp"}, DesignCommandLine::OpenProject, "/p/radar.tvp");
    row("-i last", {program, "-i"}, DesignCommandLine::MissingInputPath, QString());
    row("-i last after a path", {program, "/d/fifo.tvd.xml", "-i"}, DesignCommandLine::MissingInputPath, QString());
    row("no -i", {program, "/d/fifo.tvd.xml"}, DesignCommandLine::NoRequest, QString());
    row("-i inside an argument", {program, "/d/x-i.tvd.xml", "/d/fifo.tvd.xml"}, DesignCommandLine::NoRequest,
        QString());
    row("-I is another option", {program, "-I", "/d/fifo.tvd.xml"}, DesignCommandLine::NoRequest, QString());
    row("empty", {}, DesignCommandLine::NoRequest, QString());
    row("suffix inside the name", {program, "-i", "/d/fifo.tvd.xml.bak"}, DesignCommandLine::OtherInput,
        "/d/fifo.tvd.xml.bak");
    row("structure file", {program, "-i", "/d/fifo.tds.xml"}, DesignCommandLine::OtherInput, "/d/fifo.tds.xml");
    row("letter case", {program, "-i", "/d/FIFO.TVD.XML"}, DesignCommandLine::OtherInput, "/d/FIFO.TVD.XML");
    row("suffix only", {program, "-i", "/d/.tvd.xml"}, DesignCommandLine::OtherInput, "/d/.tvd.xml");
    row("design folder named like a file", {program, "-i", "/d/fifo.tvd.xml/top.vhd"},
        DesignCommandLine::OtherInput, "/d/fifo.tvd.xml/top.vhd");
    row("project suffix inside", {program, "-i", "/p/radar.tvp.old"}, DesignCommandLine::OtherInput,
        "/p/radar.tvp.old");
}

void tst_DesignCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, request);
    QFETCH(QString, path);
    const DesignCommandLine command = DesignCommandLine::parse(arguments);
    QCOMPARE(int(command.request()), request);
    QCOMPARE(command.path(), path);
}

void tst_DesignCommandLine::pluginParsersGetTheArgumentsAsTheyAre()
{
    DesignManager* manager = DesignManager::instance();
    QSignalSpy switched(manager, &DesignManager::designsModeSwitchRequested);
    const QStringList arguments{QStringLiteral("prog"), QStringLiteral("-x"), QStringLiteral("a,b c"),
                                QStringLiteral("-i"), QStringLiteral("/d/notes.txt")};
    // Nobody handles them: false, and each parser saw them whole.
    QVERIFY(!manager->addDesignFromArguments(arguments, true));
    QCOMPARE(m_first.received, QList<QStringList>{arguments});
    QCOMPARE(m_second.received, QList<QStringList>{arguments});
    QCOMPARE(switched.count(), 0);

    // The first that handles them ends the search.
    m_first.received.clear();
    m_second.received.clear();
    m_first.handles = true;
    QVERIFY(manager->addDesignFromArguments(arguments, true));
    QCOMPARE(m_first.received.size(), 1);
    QVERIFY(m_second.received.isEmpty());
    QCOMPARE(switched.count(), 1);
    QVERIFY(manager->addDesignFromArguments(arguments, false));
    QCOMPARE(switched.count(), 1);

    // The joined form, for callers by name, splits at commas.
    m_first.received.clear();
    QVERIFY(manager->addDesignFromArguments(QStringLiteral("prog,,-x,a b"), false));
    QCOMPARE(m_first.received.first(), (QStringList{"prog", "-x", "a b"}));
    m_first.handles = false;
    m_first.received.clear();
    m_second.received.clear();
}

void tst_DesignCommandLine::missingDesignFileOpensNothing()
{
    DesignManager* manager = DesignManager::instance();
    const QString path = m_session.filePath(QStringLiteral("gone, really.tvd.xml"));
    bool opened = true;
    const QStringList messages = loggedMessages([&] {
        opened = manager->addDesignFromArguments(QStringList{QStringLiteral("prog"), QStringLiteral("-i"), path});
    });
    QVERIFY(!opened);
    QVERIFY(messages.contains(QStringLiteral("Launching with input design: ") + path));
    QVERIFY(manager->openDesigns().isEmpty());
    // A design file is not offered to the plug-ins.
    QVERIFY(m_first.received.isEmpty());

    const QStringList missing = loggedMessages([&] {
        QVERIFY(!manager->addDesignFromArguments(QStringList{QStringLiteral("prog"), QStringLiteral("-i")}));
    });
    QVERIFY(missing.contains(
        QStringLiteral("The option \"-i\" needs the path of a design or project file after it.")));
    m_first.received.clear();
    m_second.received.clear();
}

void tst_DesignCommandLine::projectFileOpensTheProject()
{
    ProjectManagement::ProjectManager* projects = ProjectManagement::ProjectManager::instance();
    projects->setProjectTypeSuffix(Core::Interfaces::IExportable::XML, QStringLiteral("tvp"));
    QVERIFY(projects->newProject());
    const QString path = m_session.filePath(QStringLiteral("radar, 2026.tvp"));
    QString error;
    QVERIFY2(projects->saveProject(path, &error), qPrintable(error));
    QVERIFY(projects->closeProject());
    QVERIFY(!projects->currentProject());

    DesignManager* manager = DesignManager::instance();
    const QStringList messages = loggedMessages([&] {
        QVERIFY(manager->addDesignFromArguments(QStringList{QStringLiteral("prog"), QStringLiteral("-i"), path}));
    });
    QVERIFY(messages.contains(QStringLiteral("Launching with project: ") + path));
    QVERIFY(projects->currentProject());
    QCOMPARE(projects->currentProjectFileName(), path);
    QVERIFY(projects->closeProject());
}

TRV_TEST_MAIN(tst_DesignCommandLine)
#include "tst_designcommandline.moc"
