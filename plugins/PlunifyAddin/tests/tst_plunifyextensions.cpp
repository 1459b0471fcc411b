// The Plunify step and template provider and the Plunify flow templates: the
// steps offered by step list and configuration identity, the templates by
// design type, and a template's default state, identity and re-creation from
// a saved configuration file.
#include "plunifytestsession.h"

#include <PlunifyAddin/buildstepplunifyoperation.h>
#include <PlunifyAddin/configpageplunify.h>
#include <PlunifyAddin/plunify_parsers.h>
#include <PlunifyAddin/plunify_plugin.h>
#include <PlunifyAddin/plunifyextensions.h>

#include <FirmwareBase/firmwaredesign.h>

#include <builds/buildconfiguration.h>
#include <builds/buildsteplist.h>
#include <builds/buildstepcleandesign.h>
#include <builds/buildstepprocessgeneratedfiles.h>

#include <QtTest>
#include <testsupport/testmain.h>

using Plugins::PlunifyExtensions;
using TervalonCore::BuildConfiguration;
using TervalonCore::Interfaces::BuildStep;

class tst_PlunifyExtensions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void providedSteps_data();
    void providedSteps();
    void stepsByName();
    void templatesByDesignType_data();
    void templatesByDesignType();
    void templateDefaultState_data();
    void templateDefaultState();
    void restoredTemplateHoldsItsStep_data();
    void restoredTemplateHoldsItsStep();
    void configurationSurvivesDesignSave_data();
    void configurationSurvivesDesignSave();
    void pluginRegistrations();

private:
    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_work;
    FirmwareBase::FirmwarePlugin m_firmware;
    Plugins::Plunify_Plugin m_plugin;
    PlunifyExtensions m_provider;
};

void tst_PlunifyExtensions::initTestCase()
{
    QVERIFY(QuartusTest::startSession(m_session, &m_firmware));
    QuartusTest::prepareBuilds(m_session);
    QString errors;
    QVERIFY(m_plugin.initialize(&errors));
}

void tst_PlunifyExtensions::providedSteps_data()
{
    QTest::addColumn<int>("types");
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<QStringList>("steps");

    const QString altera = QStringLiteral("Plunify Operation (Altera)");
    const QString ise = QStringLiteral("Plunify Operation (Xilinx ISE)");
    const QString vivado = QStringLiteral("Plunify Operation (Xilinx Vivado)");
    for (int types : {1, 4, 5})
        QTest::addRow("list %d, Quartus flow", types) << types << "Altera Quartus Flow" << QStringList();
    QTest::newRow("build list, Quartus flow") << 2 << "Altera Quartus Flow" << QStringList{altera};
    QTest::newRow("build list, ISE flow") << 2 << "Xilinx ISE Flow" << QStringList{ise};
    QTest::newRow("all lists, Vivado flow") << 7 << "Xilinx Vivado Flow" << QStringList{vivado};
    QTest::newRow("build list, no configuration") << 2 << QString() << QStringList{altera, ise};
    QTest::newRow("core default") << 2 << "Build Configuration Template" << QStringList();
    QTest::newRow("another flow") << 7 << "PDFLatex" << QStringList();
    QTest::newRow("case matters") << 2 << "xilinx ise flow" << QStringList();
}

void tst_PlunifyExtensions::providedSteps()
{
    QFETCH(int, types);
    QFETCH(QString, configuration);
    QFETCH(QStringList, steps);
    QCOMPARE(m_provider.providedBuildSteps(BuildStep::StepTypeFlags(types), configuration), steps);
}

void tst_PlunifyExtensions::stepsByName()
{
    const QList<QPair<QString, QString>> steps{
        {QStringLiteral("Plunify Operation (Altera)"), QStringLiteral("trv.def.FactoryTag.BuildStep.Plunify.Altera")},
        {QStringLiteral("Plunify Operation (Xilinx ISE)"), QStringLiteral("trv.def.FactoryTag.BuildStep.Plunify.Xilinx")},
        {QStringLiteral("Plunify Operation (Xilinx Vivado)"),
         QStringLiteral("trv.def.FactoryTag.BuildStep.Plunify.Xilinx.Vivado")}};
    for (const auto& entry : steps) {
        std::unique_ptr<BuildStep> step(m_provider.buildStep(entry.first));
        QVERIFY(qobject_cast<Plugins::BuildStepPlunifyOperation*>(step.get()));
        QCOMPARE(step->stepName(), entry.first);
        QCOMPARE(step->instanceFactoryInfo().factoryTag(), entry.second);
        QVERIFY(!step->parent());
        QCOMPARE(m_provider.buildStepIcon(entry.first).availableSizes(), QList<QSize>{QSize(32, 32)});
        QCOMPARE(m_provider.buildStepCategory(entry.first).levels(), QStringList{"Plunify"});
    }
    for (const QString& other : {QStringLiteral("Quartus Compile"), QStringLiteral("plunify operation (altera)")}) {
        QVERIFY(!m_provider.buildStep(other));
        QVERIFY(m_provider.buildStepIcon(other).isNull());
        QVERIFY(m_provider.buildStepCategory(other).levels().join(QString()).isEmpty());
    }
}

void tst_PlunifyExtensions::templatesByDesignType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("templates");
    const QStringList plunify{"Plunify Altera Quartus Flow", "Plunify Xilinx ISE Flow", "Plunify Xilinx Vivado Flow"};
    QTest::newRow("firmware design") << "Firmware Design" << plunify;
    QTest::newRow("no type") << QString() << plunify;
    QTest::newRow("custom design") << "Custom Design" << QStringList();
    QTest::newRow("latex document") << "Latex Document" << QStringList();
}

void tst_PlunifyExtensions::templatesByDesignType()
{
    QFETCH(QString, type);
    QFETCH(QStringList, templates);
    QCOMPARE(m_provider.providedBuildConfigurations(TervalonCore::DesignIdParameters(type)), templates);
}

void tst_PlunifyExtensions::templateDefaultState_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("flow");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("step");

    QTest::newRow("Altera") << "Plunify Altera Quartus Flow" << "Altera Quartus Flow"
                            << "Template configuration for the Altera Plunify design flow."
                            << "trv.def.FactoryTag.BuildConfiguration.Plunify.Altera"
                            << "trv.def.FactoryTag.BuildStep.Plunify.Altera";
    QTest::newRow("ISE") << "Plunify Xilinx ISE Flow" << "Xilinx ISE Flow"
                         << "Template configuration for the Xilinx ISE Plunify design flow."
                         << "trv.def.FactoryTag.BuildConfiguration.Plunify.Xilinx"
                         << "trv.def.FactoryTag.BuildStep.Plunify.Xilinx";
    QTest::newRow("Vivado") << "Plunify Xilinx Vivado Flow" << "Xilinx Vivado Flow"
                            << "Template configuration for the Xilinx Vivado Plunify design flow."
                            << "trv.def.FactoryTag.BuildConfiguration.Plunify.Xilinx.Vivado"
                            << "trv.def.FactoryTag.BuildStep.Plunify.Xilinx.Vivado";
}

// A template from the provider holds the one Plunify step, and restoring the
// default state of one holding further steps leaves exactly that step.
void tst_PlunifyExtensions::templateDefaultState()
{
    QFETCH(QString, name);
    QFETCH(QString, flow);
    QFETCH(QString, description);
    QFETCH(QString, tag);
    QFETCH(QString, step);

    std::unique_ptr<BuildConfiguration> configuration(m_provider.buildConfiguration(name));
    QVERIFY(configuration);
    QVERIFY(!m_provider.buildConfiguration(name.toLower()));
    QCOMPARE(configuration->objectName(), name);
    QCOMPARE(configuration->configurationID(), flow);
    // No description of its own: the template's default one shows.
    QCOMPARE(configuration->configurationDescription(), description);
    QCOMPARE(configuration->runState(), BuildConfiguration::StateNeverRun);
    const auto check = [&] {
        QCOMPARE(configuration->stepCount(), 1);
        QCOMPARE(configuration->steps(1).size(), 0);
        QCOMPARE(configuration->steps(4).size(), 0);
        QCOMPARE(configuration->steps(2).size(), 1);
        QCOMPARE(configuration->steps(2).first()->instanceFactoryInfo().factoryTag(), step);
    };
    check();
    configuration->buildStepList(1)->insertStep(0, new TervalonCore::BuildStepCleanDesign, false);
    configuration->buildStepList(2)->insertStep(1, new TervalonCore::BuildStepCleanDesign, false);
    configuration->buildStepList(4)->insertStep(0, new TervalonCore::BuildStepProcessGeneratedFiles, false);
    configuration->restoreDefaultState();
    check();

    configuration->setObjectName(QStringLiteral("Nightly"));
    const Core::InstanceFactoryInfo info = configuration->instanceFactoryInfo();
    QCOMPARE(info.factoryName(), QStringLiteral("Design Factory"));
    QCOMPARE(info.factoryTag(), tag);
    QCOMPARE(info.instanceName(), QStringLiteral("Nightly"));
}

void tst_PlunifyExtensions::restoredTemplateHoldsItsStep_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("templateClass");
    QTest::addColumn<QString>("step");

    QTest::newRow("Altera") << "Plunify Altera Quartus Flow" << "trv.def.FactoryTag.BuildConfiguration.Plunify.Altera"
                            << "Plugins::AlteraBuildConfigurationTemplate"
                            << "trv.def.FactoryTag.BuildStep.Plunify.Altera";
    QTest::newRow("ISE") << "Plunify Xilinx ISE Flow" << "trv.def.FactoryTag.BuildConfiguration.Plunify.Xilinx"
                         << "Plugins::XilinxBuildConfigurationTemplateIse"
                         << "trv.def.FactoryTag.BuildStep.Plunify.Xilinx";
    QTest::newRow("Vivado") << "Plunify Xilinx Vivado Flow"
                            << "trv.def.FactoryTag.BuildConfiguration.Plunify.Xilinx.Vivado"
                            << "Plugins::XilinxBuildConfigurationTemplateVivado"
                            << "trv.def.FactoryTag.BuildStep.Plunify.Xilinx.Vivado";
}

// Saved and created again through the design manager's factory (as a design
// that is opened re-creates it), the configuration holds exactly its step.
void tst_PlunifyExtensions::restoredTemplateHoldsItsStep()
{
    QFETCH(QString, name);
    QFETCH(QString, tag);
    QFETCH(QString, templateClass);
    QFETCH(QString, step);

    const QString file = m_work.filePath(QStringLiteral("saved/%1.tvb.xml").arg(QLatin1String(QTest::currentDataTag())));
    QDir().mkpath(QFileInfo(file).absolutePath());
    QString error;
    {
        std::unique_ptr<BuildConfiguration> saved(m_provider.buildConfiguration(name));
        QVERIFY(saved);
        QVERIFY2(!Core::Interfaces::IExportable::isFailure(saved->saveToFile(file, &error)), qPrintable(error));
    }
    std::unique_ptr<QObject> object(TervalonCore::DesignManager::instance()->createInstance(
        Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), tag)));
    QVERIFY(object);
    QCOMPARE(QString::fromLatin1(object->metaObject()->className()), templateClass);
    QCOMPARE(qobject_cast<BuildConfiguration*>(object.get())->instanceFactoryInfo().factoryTag(), tag);
    auto* loaded = qobject_cast<BuildConfiguration*>(object.get());
    QVERIFY(loaded);
    QCOMPARE(loaded->stepCount(), 0);
    QVERIFY2(!Core::Interfaces::IExportable::isFailure(loaded->loadFromFile(file, &error)), qPrintable(error));
    QCOMPARE(loaded->stepCount(), 1);
    QCOMPARE(loaded->steps(2).size(), 1);
    QCOMPARE(loaded->steps(2).first()->instanceFactoryInfo().factoryTag(), step);
}

void tst_PlunifyExtensions::configurationSurvivesDesignSave_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("templateClass");
    QTest::addColumn<QString>("step");

    QTest::newRow("ISE") << "Plunify Xilinx ISE Flow" << "Plugins::XilinxBuildConfigurationTemplateIse"
                         << "trv.def.FactoryTag.BuildStep.Plunify.Xilinx";
    QTest::newRow("Vivado") << "Plunify Xilinx Vivado Flow" << "Plugins::XilinxBuildConfigurationTemplateVivado"
                            << "trv.def.FactoryTag.BuildStep.Plunify.Xilinx.Vivado";
}

// A firmware design saved with a Plunify configuration opens again with it.
void tst_PlunifyExtensions::configurationSurvivesDesignSave()
{
    QFETCH(QString, name);
    QFETCH(QString, templateClass);
    QFETCH(QString, step);

    const QString folder =
        m_work.filePath(QStringLiteral("designs/plunify cpu %1").arg(QLatin1String(QTest::currentDataTag())));
    std::unique_ptr<FirmwareBase::FirmwareDesign> design = TestSupport::openDesign<FirmwareBase::FirmwareDesign>(
        QStringLiteral("cpu"), QStringLiteral("HDL Design"), folder,
        {{QStringLiteral("src/cpu_top.vhd"), "entity cpu_top is end;\n"}});
    QVERIFY(design);
    BuildConfiguration* configuration = m_provider.buildConfiguration(name);
    QVERIFY(design->addBuildConfiguration(configuration));
    QString error;
    QVERIFY2(design->saveDesign(&error), qPrintable(error));
    const QString file = design->designFilePath();
    design.reset();
    std::unique_ptr<TervalonCore::Interfaces::IDesign> reopened(
        TervalonCore::DesignManager::instance()->parseDesignFromFile(file));
    QVERIFY(reopened);
    QCOMPARE(reopened->buildConfigurations().size(), 1);
    BuildConfiguration* loaded = reopened->buildConfigurations().first();
    QVERIFY(loaded);
    QCOMPARE(QString::fromLatin1(loaded->metaObject()->className()), templateClass);
    QCOMPARE(loaded->objectName(), name);
    QCOMPARE(loaded->stepCount(), 1);
    QVERIFY(loaded->steps(2).value(0));
    QCOMPARE(loaded->steps(2).value(0)->instanceFactoryInfo().factoryTag(), step);
}

void tst_PlunifyExtensions::pluginRegistrations()
{
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    QVERIFY(pool->isRegistered(m_plugin.settingsPage()));
    // Listed without its widgets, which the settings window builds.
    QVERIFY(!m_plugin.settingsPage()->page());
    QCOMPARE(m_plugin.settingsPage()->configPageTitle(), QStringLiteral("Plunify Integration"));
    QVERIFY(!m_plugin.settingsPage()->configPageHelpID().isEmpty());
    QVERIFY(pool->isRegistered(m_plugin.extensions()));
    QVERIFY(pool->isRegistered(m_plugin.jobDownload()));
    QVERIFY(pool->registeredInterfaces(QStringLiteral("com.Core.Interfaces.IBuildStepProvider/1.0"))
                .contains(m_plugin.extensions()));
    QVERIFY(pool->registeredInterfaces(QStringLiteral("com.Core.Interfaces.IBuildConfigurationProvider/1.0"))
                .contains(m_plugin.extensions()));
    const QStringList tags = TervalonCore::DesignManager::instance()->providedFactoryTags(QStringLiteral("Design Factory"));
    for (const char* tag : {"trv.def.FactoryTag.BuildStep.Plunify.Altera", "trv.def.FactoryTag.BuildStep.Plunify.Xilinx",
                            "trv.def.FactoryTag.BuildStep.Plunify.Xilinx.Vivado",
                            "trv.def.FactoryTag.BuildConfiguration.Plunify.Altera",
                            "trv.def.FactoryTag.BuildConfiguration.Plunify.Xilinx",
                            "trv.def.FactoryTag.BuildConfiguration.Plunify.Xilinx.Vivado"})
        QVERIFY2(tags.contains(QLatin1String(tag)), tag);
}

TRV_TEST_MAIN(tst_PlunifyExtensions)
#include "tst_plunifyextensions.moc"
