#include "designformat.h"

#include <interfaces/idesignparser.h>
#include <interfaces/parsercategories.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/itaskcontainer.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/task.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <corvexagui/corvexaapplication.h>
#include <extensionsystem/iplugin.h>
#include <testsupport/testsupport.h>

#include <QAction>
#include <QPluginLoader>
#include <QtTest>
#include <testsupport/testmain.h>

using Core::CorvexaCategory;
using TervalonCore::DesignIdParameters;
using TervalonCore::Interfaces::IDesignParser;

namespace {

using CommonParsersTests::kDesignFormat;
const QString kArchiveSuffixes = QStringLiteral("7z,bzip2,gz,gzip,iso,tar,udf,zip");

CorvexaCategory input()
{
    return CorvexaCategory(QLatin1String(TervalonCore::Constants::ACTIONS_INPUT_PARSERS));
}

CorvexaCategory output()
{
    return CorvexaCategory(QLatin1String(TervalonCore::Constants::ACTIONS_OUTPUT_PARSERS));
}

QStringList names(const QList<QAction*>& actions)
{
    QStringList result;
    for (QAction* action : actions)
        result << (action ? action->objectName() + (action->parent() ? QString() : QStringLiteral("*")) : "null");
    return result;
}

} // namespace

// The standard parsers plug-in as the plug-in manager and the design manager
// see it: loaded from its module, found through its interfaces.
class tst_CommonParsers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pluginObject();
    void formats_data();
    void formats();
    void actionsByCategory();
    void namedActions();
    void extraction_data();
    void extraction();
    void extractionOfFullDesignFile();

private:
    QObject* m_plugin = nullptr;
    IDesignParser* m_parser = nullptr;
};

void tst_CommonParsers::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    QPluginLoader loader(QStringLiteral(TRV_PLUGIN_OUTPUT_DIR "/libCommonParsers.so"));
    m_plugin = loader.instance();
    QVERIFY2(m_plugin, qPrintable(loader.errorString()));
    m_parser = qobject_cast<IDesignParser*>(m_plugin);
    QVERIFY(m_parser);
}

void tst_CommonParsers::pluginObject()
{
    auto plugin = qobject_cast<ExtensionSystem::IPlugin*>(m_plugin);
    QVERIFY(plugin);
    QCOMPARE(m_plugin->objectName(), QStringLiteral("Standard Design Parsers Plugin"));
    QCOMPARE(plugin->pluginName(), QStringLiteral("Standard Design Parsers Plugin"));
    QCOMPARE(plugin->pluginVersion(), QStringLiteral("2.2.0"));
    QCOMPARE(plugin->pluginDescription(),
             QStringLiteral("Provides standard parsing functionality for %1 designs. At present, this includes "
                            "parsing for the .design project file format and parsing of design archives.")
                 .arg(QCoreApplication::applicationName()));
    QVERIFY(m_plugin->qt_metacast("com.Core.Interfaces.IDesignParser/1.0"));
    QVERIFY(m_plugin->qt_metacast("com.Corvexa.Core.ITaskContainer/1.0"));

    auto tasks = qobject_cast<Core::Interfaces::ITaskContainer*>(m_plugin);
    QVERIFY(tasks);
    for (const char* name : {"Opening", "Saving", "Archiving", "Opening Archive"}) {
        Core::Interfaces::ITask* task = tasks->findTask(QLatin1String(name));
        QVERIFY2(task && task->taskName() == QLatin1String(name), name);
    }

    // Initialisation and finalisation never fail; initialisation publishes the
    // view extensions, the property provider and the design tab provider (not
    // the plug-in itself, which the plug-in manager places), finalisation
    // leaves them there.
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    const QList<QObject*> before = pool->registeredObjects();
    QString error;
    QVERIFY(plugin->initialize(&error));
    QVERIFY(plugin->initializeDependencies(&error));
    QVERIFY(error.isEmpty());
    QVERIFY(!pool->isRegistered(m_plugin));
    const QList<QObject*> published = pool->registeredObjects().mid(before.size());
    QCOMPARE(published.size(), 3);
    QCOMPARE(published.at(0)->objectName(), QStringLiteral("StandardDesignViewExtensions"));
    QVERIFY(published.at(1)->qt_metacast("com.Corvexa.Core.IAvailablePropertyProvider/1.0"));
    QVERIFY(published.at(2)->qt_metacast("com.Core.Interfaces.IDesignTabProvider/1.0"));
    QCOMPARE(published.at(2)->objectName(), QStringLiteral("Default Design Tab Provider"));
    plugin->finalize();
    QCOMPARE(pool->registeredObjects().size(), before.size() + 3);

    // Exactly the two export actions are application commands.
    CoreGui::ActionManager* manager = CoreGui::CorvexaApplication::actionManager();
    for (const char* id : {"Design.CreateDesignFile", "Design.CreateArchive"}) {
        CoreGui::Command* command = manager->command(QLatin1String(id));
        QVERIFY2(command, id);
        QCOMPARE(command->category().toString(), QStringLiteral("Designs"));
    }
    QCOMPARE(manager->commands().size(), 2);
}

void tst_CommonParsers::formats_data()
{
    QTest::addColumn<CorvexaCategory>("category");
    QTest::addColumn<QStringList>("expected");

    const QStringList all{"Design Archive=" + kArchiveSuffixes, "IP XACT Component=xml",
                          kDesignFormat + "=tvd.xml"};
    QTest::newRow("empty") << CorvexaCategory() << all;
    QTest::newRow("input") << input() << all;
    QTest::newRow("output") << output()
                            << QStringList{"Design Archive=" + kArchiveSuffixes, kDesignFormat + "=tvd.xml"};
    QTest::newRow("diff") << CorvexaCategory(QStringLiteral("Diff Parsers")) << QStringList();
    QTest::newRow("info") << CorvexaCategory(QStringLiteral("Info Parsers")) << QStringList();
    QTest::newRow("unknown") << CorvexaCategory(QStringLiteral("Input Parsers::Sub")) << QStringList();
}

void tst_CommonParsers::formats()
{
    QFETCH(CorvexaCategory, category);
    QFETCH(QStringList, expected);
    DesignIdParameters someDesign(QStringLiteral("Firmware Design"), QStringLiteral("Firmware"));
    for (const DesignIdParameters& parameters : {DesignIdParameters(), someDesign}) {
        const QMap<QString, QString> formats = m_parser->supportedFormats(category, parameters);
        QStringList actual;
        for (auto it = formats.cbegin(); it != formats.cend(); ++it)
            actual << it.key() + QLatin1Char('=') + it.value();
        QCOMPARE(actual, expected);
    }
}

void tst_CommonParsers::actionsByCategory()
{
    const QString design = kDesignFormat;
    QCOMPARE(names(m_parser->actions(CorvexaCategory(), DesignIdParameters())),
             QStringList({"Design Archive", design, "IP XACT Component", "Design Archive", design}));
    const QList<QAction*> all = m_parser->actions(CorvexaCategory(), DesignIdParameters());
    QCOMPARE(m_parser->actions(input(), DesignIdParameters()), QList<QAction*>({all[1], all[2], all[0]}));
    QCOMPARE(m_parser->actions(output(), DesignIdParameters()), QList<QAction*>({all[4], all[3]}));
    QVERIFY(m_parser->actions(CorvexaCategory(QStringLiteral("Info Parsers")), DesignIdParameters()).isEmpty());

    // The rich-text tool tips, and the filter built from the input formats.
    QCOMPARE(all[2]->toolTip(), QStringLiteral("Import IP XACT component file<br><br><span style=\"color: "
                                               "gray;\">Imports a IP XACT component file.</span>"));
    QVERIFY(!all[3]->icon().isNull());
    QCOMPARE(m_parser->supportedInputFormatsDialogFilter(QStringLiteral("IP XACT Component")),
             QStringLiteral("IP XACT Component (*.xml)"));
}

void tst_CommonParsers::namedActions()
{
    const QList<QAction*> all = m_parser->actions(CorvexaCategory(), DesignIdParameters());
    QCOMPARE(m_parser->action(input(), QStringLiteral("Design Archive")), all[0]);
    QCOMPARE(m_parser->action(output(), QStringLiteral("Design Archive")), all[3]);
    QCOMPARE(m_parser->action(input(), kDesignFormat), all[1]);
    QCOMPARE(m_parser->action(output(), kDesignFormat), all[4]);
    QVERIFY(!m_parser->action(output(), QStringLiteral("IP XACT Component")));
    QVERIFY(!m_parser->action(input(), QStringLiteral("Create Empty Design")));
    QVERIFY(!m_parser->action(CorvexaCategory(), QStringLiteral("Design Archive")));

    // The create actions are reached only as non-file parsers; they have no parent.
    const QStringList creators{"Create Design From Folder", "Create Empty Design", "Generate Example Design"};
    QCOMPARE(m_parser->supportedNonFileParsers(CorvexaCategory(), DesignIdParameters()).keys(), creators);
    QCOMPARE(m_parser->supportedNonFileParsers(input(), DesignIdParameters()).keys(), creators);
    QVERIFY(m_parser->supportedNonFileParsers(output(), DesignIdParameters()).isEmpty());
    for (const QString& name : creators) {
        QVERIFY(!m_parser->nonFileParserAction(CorvexaCategory(), name));
        QAction* creator = m_parser->nonFileParserAction(input(), name);
        QCOMPARE(names({creator}), QStringList(name + QLatin1Char('*')));
        QCOMPARE(m_parser->supportedNonFileParsers(input(), DesignIdParameters()).value(name), creator->toolTip());
    }
    QVERIFY(!m_parser->nonFileParserAction(input(), QStringLiteral("Design Archive")));

    for (const QString& name : {kDesignFormat, QStringLiteral("No Such Format")}) {
        QCOMPARE(m_parser->outputParserCategory(name).toString(), QStringLiteral("General"));
        QCOMPARE(m_parser->nonFileOutputParserCategory(name).toString(), QStringLiteral("General"));
    }
    QCOMPARE(m_parser->supportedDesignParameterExtractionFileFormats().keys(),
             QStringList({"IP XACT Component", kDesignFormat}));
}

void tst_CommonParsers::extraction_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("identity");
    QTest::addColumn<QString>("message");

    QTest::newRow("missing") << "none.tvd.xml" << "" << "";
    QTest::newRow("upper-case suffix") << "upper_case.XML" << "" << "";
    QTest::newRow("structure file") << "structure_lookalike.tds.xml" << "" << "";
    QTest::newRow("archive descriptor") << "archive.tva.xml" << "" << "";
    QTest::newRow("truncated") << "truncated.tvd.xml" << ""
                               << "4:could not be parsed by QDomDocument. Error on line ";
    // Its identity and parameter lists are whole, but the file is not.
    QTest::newRow("cut before its end") << "cut_before_its_end.tvd.xml" << ""
                                        << "4:could not be parsed by QDomDocument. Error on line 50 column 0: ";
    QTest::newRow("not XML") << "not_xml.tvd.xml" << "" << "4:could not be parsed by QDomDocument.";
    QTest::newRow("no version") << "no_version.tvd.xml" << ""
                                << "2:\", but it did not contain a recognizable VLNV tag.";
    QTest::newRow("foreign IP-XACT") << "foreign.xml" << "xilinx.com|ip|fifo_generator|13.2|||Müller|"
                                     << "2:Successfully found VLNV tag in file \"";
    QTest::newRow("latin-1") << "latin1.xml" << "v|l|Müller|1.0||||" << "2:Successfully found VLNV tag";
    QTest::newRow("identity after the file lists")
        << "reordered.tvd.xml" << "Ostrel & Co|dsp|filter|2.0|Firmware Design||Ada & Bo|"
        << "2:Successfully found VLNV tag";
}

// A record of what the extraction found: vendor, library, name, version,
// type, structure, maintainer, development stage.
void tst_CommonParsers::extraction()
{
    QFETCH(QString, file);
    QFETCH(QString, identity);
    QFETCH(QString, message);

    Core::Task task(QStringLiteral("Scanning"));
    task.startTask();
    const QString path = TestSupport::fixturesPath(file);
    const DesignIdParameters parameters = m_parser->extractDesignParametersFromFile(path, &task);
    const QString found = identity.isEmpty()
        ? QString()
        : QStringList{parameters.vendor, parameters.library, parameters.name, parameters.version,
                      parameters.designTypeName, parameters.designStructureID, parameters.maintainer,
                      parameters.developmentStage}
              .join(QLatin1Char('|'));
    QCOMPARE(found, identity);
    if (identity.isEmpty())
        QVERIFY(parameters.designFilePath.isEmpty() && parameters.name.isEmpty() && parameters.vendor.isEmpty());
    else
        QCOMPARE(parameters.designFilePath, path);

    const QList<Core::Task::LogEntry> log = task.logEntries();
    if (message.isEmpty()) {
        QVERIFY(log.isEmpty());
    } else {
        QCOMPARE(log.size(), 1);
        QCOMPARE(QString::number(log.first().type), message.section(QLatin1Char(':'), 0, 0));
        QVERIFY2(log.first().message.contains(message.section(QLatin1Char(':'), 1)), qPrintable(log.first().message));
    }
}

void tst_CommonParsers::extractionOfFullDesignFile()
{
    TestSupport::TemporaryFolder folder;
    const QString copy = folder.writeFile(QStringLiteral("good.tvd.xml"),
                                          TestSupport::readFile(TestSupport::fixturesPath("good.tvd.xml")));
    QVERIFY(QDir::setCurrent(folder.path()));
    const DesignIdParameters parameters = m_parser->extractDesignParametersFromFile(QStringLiteral("good.tvd.xml"), nullptr);
    QCOMPARE(parameters.designFilePath, QStringLiteral("good.tvd.xml"));
    QCOMPARE(parameters.workingFolderPath, QStringLiteral("."));
    QCOMPARE(parameters.designTypeName, QStringLiteral("Firmware Design"));
    QCOMPARE(parameters.designStructureID, QStringLiteral("Firmware Structure"));
    QVERIFY(parameters.designStructureOriginID.isEmpty());
    QCOMPARE(parameters.name, QStringLiteral("Fïlter"));
    QCOMPARE(parameters.version, QStringLiteral("1.002"));
    QCOMPARE(parameters.description, QStringLiteral("Polyphase filter"));
    QCOMPARE(parameters.maintainer, QStringLiteral("Ada"));
    QCOMPARE(parameters.project, QStringLiteral("Radar"));
    // The vendor-extension stage wins over the component parameter.
    QCOMPARE(parameters.developmentStage, QStringLiteral("B"));
    QCOMPARE(m_parser->extractDesignParametersFromFile(copy, nullptr).workingFolderPath, folder.path());
}

TRV_TEST_MAIN(tst_CommonParsers)
#include "tst_commonparsers.moc"
