#include <builds/buildconfiguration.h>
#include <builds/builddefaultprovider.h>
#include <builds/buildmanager.h>
#include <builds/buildstepcleandesign.h>
#include <builds/buildstepcustomcommand.h>
#include <builds/buildsteplist.h>
#include <builds/buildstepopenfile.h>
#include <builds/buildstepprocessgeneratedfiles.h>
#include <interfaces/parsercategories.h>
#include <manager/designmanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/treenode.h>
#include <testsupport/testsupport.h>

#include <QtTest>
#include <testsupport/testmain.h>

using TervalonCore::BuildConfiguration;
using TervalonCore::BuildDefaultProvider;
using TervalonCore::BuildManager;
using TervalonCore::DesignManager;
using TervalonCore::Interfaces::BuildStep;

// The build manager with the core's default provider: provider lists, the
// parser of build-configuration files and the user's custom configurations
// kept in the session folder.
class tst_BuildManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void providedSteps_data();
    void providedSteps();
    void stepsAndTemplates();
    void parserChoice_data();
    void parserChoice();
    void customConfigurationsLoad();
    void customConfigurationsWrittenBackAndRenamed();

private:
    QString writeConfiguration(const QString& relative, const QString& name);
    QStringList customFiles() const;

    TestSupport::TemporaryFolder m_session;
    QString m_custom;
};

void tst_BuildManager::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    QVERIFY(DesignManager::instance());
    DesignManager::instance()->setExecutionStyle(DesignManager::CommandLineExecution);
    QVERIFY(BuildManager::instance());
    m_custom = BuildManager::customConfigurationsPath();
}

void tst_BuildManager::init()
{
    BuildManager::instance()->clearCustomBuildConfigurations();
    QDir(m_custom).removeRecursively();
    QDir().mkpath(m_custom);
}

QString tst_BuildManager::writeConfiguration(const QString& relative, const QString& name)
{
    BuildConfiguration configuration(name);
    configuration.buildStepList(BuildStep::StepBuild)->insertStep(0, new TervalonCore::BuildStepCustomCommand);
    const QString path = m_custom + "/" + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    const auto result = configuration.saveToFile(path, &error);
    return result == Core::Interfaces::IExportable::Complete || (result & Core::Interfaces::IExportable::Incomplete)
        ? path
        : QString();
}

QStringList tst_BuildManager::customFiles() const
{
    QStringList files;
    QDirIterator it(m_custom, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(m_custom).relativeFilePath(it.next()));
    files.sort();
    return files;
}

void tst_BuildManager::providedSteps_data()
{
    QTest::addColumn<int>("types");
    QTest::addColumn<QStringList>("names");
    const QString custom = "Custom Build Step", open = "Open File", clean = "Clean Design",
                  process = "Process Generated Files";
    QTest::newRow("build") << 2 << QStringList({custom, open});
    QTest::newRow("preparation") << 1 << QStringList({custom, open, clean});
    QTest::newRow("finalization") << 4 << QStringList({custom, open, clean, process});
    QTest::newRow("preparation and finalization") << 5 << QStringList({custom, open, clean, clean, process});
}

void tst_BuildManager::providedSteps()
{
    QFETCH(int, types);
    QFETCH(QStringList, names);
    BuildDefaultProvider provider;
    QCOMPARE(provider.providedBuildSteps(BuildStep::StepTypeFlags(types), "any filter"), names);
    // The manager asks every provider of the pool; the core's comes first.
    QCOMPARE(BuildManager::instance()->buildStepNames(BuildStep::StepTypeFlags(types), QString()).mid(0, names.size()),
             names);
}

void tst_BuildManager::stepsAndTemplates()
{
    BuildManager* manager = BuildManager::instance();
    QVERIFY(!manager->buildStepProviders().isEmpty());
    std::unique_ptr<BuildStep> first(manager->buildStep("Custom Build Step"));
    std::unique_ptr<BuildStep> second(manager->buildStep("Custom Build Step"));
    QVERIFY(qobject_cast<TervalonCore::BuildStepCustomCommand*>(first.get()));
    QVERIFY(first != second);
    QVERIFY(!manager->buildStep("custom build step"));
    for (const char* name : {"Clean Design", "Process Generated Files", "Open File"}) {
        std::unique_ptr<BuildStep> step(manager->buildStep(name));
        QVERIFY(step);
        QCOMPARE(step->stepName(), QString(name));
        QVERIFY(!step->parent());
    }

    QVERIFY(manager->templateBuildConfigurationNames(nullptr).contains("Configuration Template"));
    std::unique_ptr<BuildConfiguration> made(manager->templateBuildConfiguration("Configuration Template"));
    QVERIFY(made);
    QCOMPARE(made->configurationName(), QString("Build Configuration Template"));
    QVERIFY(!manager->templateBuildConfiguration("Other"));

    // Steps of the core are creatable by their tags once the manager exists.
    for (const Core::InstanceFactoryInfo& info :
         {TervalonCore::BuildStepCustomCommand::staticInstanceFactoryInfo(),
          TervalonCore::BuildStepOpenFile::staticInstanceFactoryInfo(),
          TervalonCore::BuildStepCleanDesign::staticInstanceFactoryInfo(),
          TervalonCore::BuildStepProcessGeneratedFiles::staticInstanceFactoryInfo()}) {
        std::unique_ptr<QObject> object(Core::CorvexaCoreApplication::objectManager()->createInstance(info));
        QVERIFY2(qobject_cast<BuildStep*>(object.get()), qPrintable(info.factoryTag()));
    }

    BuildDefaultProvider provider;
    QCOMPARE(provider.buildConfigParserSupportedFormats(Core::CorvexaCategory(QString("Output Parsers")), {}).size(),
             0);
    QCOMPARE(provider.buildConfigParserSupportedFormats(Core::CorvexaCategory(QString("Input Parsers")), {}).keys(),
             QStringList({"tvb.xml"}));
    QCOMPARE(provider.buildConfigParserSupportedFormats(Core::CorvexaCategory(QString()), {}).value("tvb.xml"),
             QString("Tervalon Workspace Build Configuration File"));
}

void tst_BuildManager::parserChoice_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name"); // empty: nothing read
    QTest::newRow("plain") << "Nightly.tvb.xml" << "Nightly";
    QTest::newRow("dots in the name") << "nightly.beta.tvb.xml" << "nightly.beta";
    QTest::newRow("dots in the folder") << "v1.2/Release.tvb.xml" << "Release";
    QTest::newRow("other suffix") << "Nightly.xml" << "";
    QTest::newRow("suffix in capitals") << "Nightly.TVB.XML" << "";
    QTest::newRow("utf-8 name") << "Bäckerei €.tvb.xml" << "Bäckerei €";
}

void tst_BuildManager::parserChoice()
{
    QFETCH(QString, file);
    QFETCH(QString, name);
    TestSupport::TemporaryFolder folder;
    BuildConfiguration configuration("Written");
    const QString path = folder.filePath(file);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    QVERIFY(!(configuration.saveToFile(path, &error) & Core::Interfaces::IExportable::FailedMask));
    Core::Task task("Import");
    std::unique_ptr<BuildConfiguration> read(BuildManager::instance()->parseConfigurationFromFile(path, QString(), {}, &task));
    if (name.isEmpty()) {
        QVERIFY(!read);
        QVERIFY(task.lastErrorMessages().last().contains("could not be parsed as a build configuration"));
        return;
    }
    QVERIFY2(read, qPrintable(task.logText()));
    QCOMPARE(read->configurationName(), name);
    QCOMPARE(Core::ObjectManager::getSharedProperty(read.get(), "CustomConfigFile").value().toString(), path);

    BuildDefaultProvider provider;
    QVERIFY(!provider.parseBuildConfigToFile(read.get(), folder.filePath("out.tvb.xml"), QString(), {}, nullptr));
    QVERIFY(!QFile::exists(folder.filePath("out.tvb.xml")));
    QVERIFY(!provider.parseBuildConfigFromFile(QString(), provider.formatName(), {}, &task));
    QVERIFY(task.lastErrorMessages().last().endsWith(": . Empty file name specified."));
}

void tst_BuildManager::customConfigurationsLoad()
{
    QVERIFY(!writeConfiguration("Nightly.tvb.xml", "Nightly").isEmpty());
    QVERIFY(!writeConfiguration("team/Release.v2.tvb.xml", "Release").isEmpty());
    TestSupport::TemporaryFolder broken;
    const QString brokenFile = m_custom + "/Broken.tvb.xml";
    QFile file(brokenFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<tervalon:configuration><unclosed>");
    file.close();
    m_session.writeFile("session/builds/custom/notes.txt", "not a configuration");

    BuildManager* manager = BuildManager::instance();
    manager->initialize();
    QStringList names = manager->customBuildConfigurationNames();
    names.sort();
    QCOMPARE(names, QStringList({"Nightly", "Release.v2"}));
    QVERIFY(manager->containsCustomBuildConfiguration("Nightly"));
    QVERIFY(!manager->containsCustomBuildConfiguration("nightly"));
    QVERIFY(QFile::exists(brokenFile)); // a broken file is left alone
    QCOMPARE(manager->customBuildConfigurationObserver()->subjectCount(), 2);
}

void tst_BuildManager::customConfigurationsWrittenBackAndRenamed()
{
    BuildManager* manager = BuildManager::instance();
    QVERIFY(manager->addCustomBuildConfiguration(new BuildConfiguration("Nightly.beta")));
    QVERIFY(manager->addCustomBuildConfiguration(new BuildConfiguration("../../escape")));
    auto* duplicate = new BuildConfiguration("Nightly.beta");
    QString error;
    QVERIFY(!manager->addCustomBuildConfiguration(duplicate, &error));
    delete duplicate;
    QCOMPARE(customFiles(), QStringList({".._.._escape.tvb.xml", "Nightly.beta.tvb.xml"}));
    QVERIFY(!QFile::exists(m_session.filePath("session/escape.tvb.xml")));

    // A new name: the new file is written and the old one goes.
    BuildConfiguration* nightly = manager->containsCustomBuildConfiguration("Nightly.beta");
    nightly->setObjectName("Nightly.gamma");
    manager->finalize();
    QCOMPARE(customFiles(), QStringList({".._.._escape.tvb.xml", "Nightly.gamma.tvb.xml"}));

    // What was written comes back after a restart, dots and all.
    manager->clearCustomBuildConfigurations();
    QCOMPARE(manager->customBuildConfigurationCount(), 0);
    manager->initialize();
    QStringList names = manager->customBuildConfigurationNames();
    names.sort();
    QCOMPARE(names, QStringList({".._.._escape", "Nightly.gamma"}));
    QVERIFY(manager->removeCustomBuildConfiguration("Nightly.gamma"));
    QVERIFY(!manager->removeCustomBuildConfiguration("Nightly.gamma"));
}

TRV_TEST_MAIN(tst_BuildManager)
#include "tst_buildmanager.moc"
