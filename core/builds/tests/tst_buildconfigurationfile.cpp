#include <testsupport/buildfixture.h>
#include <testsupport/fakedesign.h>
#include <testsupport/fulldisk.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/teststep.h>
#include <testsupport/testsupport.h>

#include <builds/buildconfiguration.h>
#include <builds/buildsteplist.h>
#include <builds/saveconfigurationwizard.h>
#include <manager/designmanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/task.h>
#include <corvexagui/corvexaapplication.h>

#include <QCheckBox>
#include <QtTest>
#include <testsupport/testmain.h>

using TervalonCore::BuildConfiguration;
using TervalonCore::DesignManager;
using Flags = TervalonCore::BuildConfiguration::ConfigurationExportItemFlags;

// The build-configuration file: what each export flag keeps, how files of
// other hands are read, and that bad files and failed saves lose nothing.
class tst_BuildConfigurationFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void readingCases_data();
    void readingCases();
    void badFilesLeaveTheConfiguration_data();
    void badFilesLeaveTheConfiguration();
    void failedSaveKeepsTheOldFile();
    void failedImportRestoresTheConfiguration();
    void textXmlCannotCarryIsRefused();
    void interactiveSave();
    void saveWizard();

private:
    QString describe(const BuildConfiguration& configuration) const
    {
        return TestSupport::describeConfiguration(&configuration, Flags(7));
    }

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_folder;
    std::unique_ptr<TestSupport::FakeDesign> m_design;
};

void tst_BuildConfigurationFile::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
    QVERIFY(DesignManager::instance());
    DesignManager::instance()->setExecutionStyle(DesignManager::CommandLineExecution);
    TestStep::definitionFile = m_session.writeFile(QStringLiteral("TestStep.csv"), testDefinitions());
    TestStep::registerFactory();
}

void tst_BuildConfigurationFile::init()
{
    m_folder = std::make_unique<TestSupport::TemporaryFolder>();
    m_design = std::make_unique<TestSupport::FakeDesign>();
    m_design->workingFolder_ = m_folder->filePath(QStringLiteral("work"));
}

void tst_BuildConfigurationFile::cleanup()
{
    m_design.reset();
    m_folder.reset();
}

void tst_BuildConfigurationFile::roundTrip_data()
{
    QTest::addColumn<int>("flags");
    QTest::newRow("nothing but the flow") << 0;
    QTest::newRow("changes and state") << 5;
    QTest::newRow("everything") << 7;
}

void tst_BuildConfigurationFile::roundTrip()
{
    QFETCH(int, flags);
    BuildConfiguration configuration(QStringLiteral("Full Flow"));
    configuration.setDesign(m_design.get());
    TestSupport::fillConfiguration(&configuration);
    const QString path = m_folder->filePath(QStringLiteral("work/build/full_flow/Full Flow.tvb.xml"));
    QString error;
    QCOMPARE(configuration.saveToFile(path, &error, Flags(flags)), 0);
    QVERIFY(error.isEmpty());
    QCOMPARE(configuration.exportTargetPath(), QString());
    QCOMPARE(int(configuration.exportItemFlags()), 5);

    const QList<QByteArray> lines = TestSupport::readFile(path).split('\n');
    QCOMPARE(lines.at(0), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    QVERIFY(lines.at(1).startsWith("<!--Created by Tervalon Workspace v1.2.3 on "));
    QCOMPARE(lines.at(2), QByteArray("<!DOCTYPE tervalon:buildConfiguration>"));
    const QString text = QString::fromUtf8(TestSupport::readFile(path));
    QCOMPARE(text.contains(QLatin1String("<tervalon:fileDependencySet>")), (flags & 4) != 0);
    // Dependent files inside the file's folder are kept relative to it.
    QCOMPARE(text.contains(QLatin1String("<tervalon:name>top.ngc</tervalon:name>")), (flags & 4) != 0);

    BuildConfiguration back;
    QCOMPARE(back.loadFromFile(path, &error), 0);
    QVERIFY(!back.isModified());
    QCOMPARE(TestSupport::describeConfiguration(&back, Flags(flags)).split(QLatin1Char('\n')),
             TestSupport::describeConfiguration(&configuration, Flags(flags)).split(QLatin1Char('\n')));
    QCOMPARE(back.stepCount(), configuration.stepCount());

    if (!(flags & 4))
        return;
    // A second save of what was read gives the same element tree.
    const QString again = m_folder->filePath(QStringLiteral("work/build/full_flow/again.tvb.xml"));
    QCOMPARE(back.saveToFile(again, &error, Flags(flags)), 0);
    QCOMPARE(QString::fromUtf8(TestSupport::readFile(again)).split(QLatin1Char('\n')).mid(2),
             QString::fromUtf8(TestSupport::readFile(path)).split(QLatin1Char('\n')).mid(2));
}

void tst_BuildConfigurationFile::readingCases_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("logged");
    const QString step = QStringLiteral("<tervalon:step_%1><tervalon:enabled>%2</tervalon:enabled>"
                                        "<tervalon:name>%3</tervalon:name><tervalon:stepType>%4</tervalon:stepType>"
                                        "<tervalon:referenceProperties/><tervalon:properties/></tervalon:step_%1>");
    const QString tag = TestStep::factoryTag();
    QTest::newRow("out of order") << step.arg(QStringLiteral("2_1"), QStringLiteral("true"), QStringLiteral("B"), tag)
                                         + step.arg(QStringLiteral("2_0"), QStringLiteral("TRUE"), QStringLiteral("A"), tag)
                                  << "2:A+,B+" << 0 << "";
    QTest::newRow("unknown step type")
        << step.arg(QStringLiteral("1_0"), QStringLiteral("true"), QStringLiteral("X"),
                    QStringLiteral("trv.def.FactoryTag.BuildStep.Nowhere"))
               + step.arg(QStringLiteral("1_1"), QStringLiteral("yes"), QStringLiteral("Y"), tag)
        << "1:Y-" << 0 << "Failed to create instance for build step in factory: Design Factory";
    QTest::newRow("list id 9") << step.arg(QStringLiteral("9_0"), QStringLiteral("true"), QStringLiteral("X"), tag)
                               << "" << 0 << "Could not find step list for step type: 9";
    QTest::newRow("no underscore") << QStringLiteral("<tervalon:step><tervalon:stepType>%1</tervalon:stepType>"
                                                     "</tervalon:step>")
                                          .arg(tag)
                                   << "" << 0 << "";
    QTest::newRow("missing snapshot")
        << QStringLiteral("<tervalon:step_4_7><tervalon:name>Late</tervalon:name><tervalon:stepType>%1"
                          "</tervalon:stepType><tervalon:properties><tervalon:property><tervalon:name>Effort"
                          "</tervalon:name><tervalon:value>7</tervalon:value></tervalon:property>"
                          "</tervalon:properties></tervalon:step_4_7>")
               .arg(tag)
        << "4:Late+" << 0 << "";
    QTest::newRow("no step type") << QStringLiteral("<tervalon:step_2_0><tervalon:name>N</tervalon:name>"
                                                    "</tervalon:step_2_0>")
                                  << "" << 0
                                  << "Build step did not contain a valid tervalon:stepType element. This step will "
                                     "be skipped.";
}

void tst_BuildConfigurationFile::readingCases()
{
    QFETCH(QString, steps);
    QFETCH(QString, expected);
    QFETCH(int, result);
    QFETCH(QString, logged);
    const QString path = m_folder->writeFile(
        QStringLiteral("case.tvb.xml"),
        (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tervalon:buildConfiguration>"
                        "<tervalon:name>Case</tervalon:name><tervalon:buildStepLists>")
         + steps + QStringLiteral("</tervalon:buildStepLists></tervalon:buildConfiguration>"))
            .toUtf8());
    BuildConfiguration configuration;
    QStringList messages;
    // The import task is put in the object pool; its log is what the user
    // is pointed to.
    const auto connection = connect(Core::CorvexaCoreApplication::objectManager(), &Core::ObjectManager::newObjectAdded,
                                    this, [&](QObject* object) {
                                        if (auto* task = qobject_cast<Core::Task*>(object))
                                            connect(task, &Core::Task::newMessageLogged, this,
                                                    [&](const QString& message) { messages << message; });
                                    });
    QString error;
    const int loaded = configuration.loadFromFile(path, &error);
    disconnect(connection);
    QCOMPARE(loaded, result);
    QCOMPARE(configuration.configurationName(), QStringLiteral("Case"));
    QStringList lists;
    for (const TervalonCore::BuildStepList* list : configuration.stepLists()) {
        QStringList names;
        for (const TervalonCore::Interfaces::BuildStep* each : list->steps())
            names << each->stepName() + (each->enabled() ? QLatin1Char('+') : QLatin1Char('-'));
        if (!names.isEmpty())
            lists << QString::number(list->listID()) + QLatin1Char(':') + names.join(QLatin1Char(','));
    }
    QCOMPARE(lists.join(QLatin1Char(' ')), expected);
    if (QTest::currentDataTag() == QLatin1String("unknown step type")) {
        // The design that holds it tells the user that a step was left out.
        QVERIFY(Core::ObjectManager::getSharedProperty(&configuration, QStringLiteral("Changed On Load")).value().toBool());
        QVERIFY(Core::ObjectManager::getSharedProperty(&configuration, QStringLiteral("Changed On Load Details"))
                    .value()
                    .toString()
                    .contains(QLatin1String("Build step \"X\" of build configuration \"Case\" was not loaded.")));
    }
    if (QTest::currentDataTag() == QLatin1String("missing snapshot")) {
        QCOMPARE(configuration.getPropertyValueString(QStringLiteral("Effort")), QStringLiteral("7"));
        QCOMPARE(configuration.steps(4).first()->parent(), &configuration);
    }
    if (!logged.isEmpty())
        QVERIFY2(messages.join(QLatin1Char('\n')).contains(logged), qPrintable(messages.join(QLatin1Char('\n'))));
    QVERIFY(messages.join(QLatin1Char('\n')).contains(QLatin1String("completed successfully.")));
}

void tst_BuildConfigurationFile::badFilesLeaveTheConfiguration_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << QByteArray() << "could not be opened in ReadOnly mode.";
    QTest::newRow("not xml") << QByteArray("<tervalon:buildConfiguration><open>")
                             << "could not be parsed by QDomDocument. Error on line 1 column ";
    QTest::newRow("empty") << QByteArray("") << "could not be parsed by QDomDocument.";
    QTest::newRow("nested too deep") << QByteArray("<a>").repeated(100000) << "could not be parsed by QDomDocument.";
    QTest::newRow("control character in a name")
        << QByteArray("<tervalon:buildConfiguration\n  a\x01=\"1\"/>")
        << "could not be parsed by QDomDocument. Error on line 2 column 4: Line 2 holds the character U+0001";
}

void tst_BuildConfigurationFile::badFilesLeaveTheConfiguration()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    BuildConfiguration configuration(QStringLiteral("Kept"));
    configuration.setDesign(m_design.get());
    TestSupport::fillConfiguration(&configuration);
    configuration.setModificationState(false, 3);
    const QString before = describe(configuration);
    const QString path = m_folder->filePath(QStringLiteral("bad.tvb.xml"));
    if (QTest::currentDataTag() != QLatin1String("missing"))
        m_folder->writeFile(QStringLiteral("bad.tvb.xml"), content);
    QString error;
    QCOMPARE(configuration.loadFromFile(path, &error), 2);
    QVERIFY2(error.contains(message), qPrintable(error));
    QCOMPARE(describe(configuration), before);
    QVERIFY(!configuration.isModified());
}

void tst_BuildConfigurationFile::failedSaveKeepsTheOldFile()
{
    // An export that fails writes nothing: the file on disk stays whole.
    class Failing : public BuildConfiguration
    {
    public:
        using BuildConfiguration::BuildConfiguration;
        ExportResultFlags exportXml(QDomDocument*, QDomElement*) const override { return Failed; }
    };
    const QString path = m_folder->writeFile(QStringLiteral("flow.tvb.xml"), "old content");
    Failing failing(QStringLiteral("Failing"));
    QString error;
    QCOMPARE(failing.saveToFile(path, &error, Flags(5)), 2);
    QCOMPARE(error, QStringLiteral("XML exporting on build configuration failed."));
    QCOMPARE(TestSupport::readFile(path), QByteArray("old content"));
    QCOMPARE(failing.exportTargetPath(), QString());

    // A target that cannot be written reports it and leaves no file behind.
    const QString blocked = m_folder->filePath(QStringLiteral("flow.tvb.xml/inner.tvb.xml"));
    BuildConfiguration plain(QStringLiteral("Plain"));
    QCOMPARE(plain.saveToFile(blocked, &error, Flags(5)), 2);
    QVERIFY2(error.contains(QLatin1String("could not be opened in WriteOnly mode (")), qPrintable(error));
    QCOMPARE(TestSupport::readFile(path), QByteArray("old content"));
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("flow.tvb.xml")});

    // A full disk: the small file reaches the disk only at the last flush,
    // which fails; the old file stays byte for byte and the reason is told.
    TestSupport::FullDisk disk;
    QVERIFY(disk.isValid());
    const QString on_disk = disk.filePath(QStringLiteral("flow.tvb.xml"));
    QCOMPARE(plain.saveToFile(on_disk, &error, Flags(5)), 0);
    const QByteArray saved = TestSupport::readFile(on_disk);
    plain.setConfigurationDescription(QStringLiteral("changed"));
    QVERIFY(disk.fill());
    const auto result = plain.saveToFile(on_disk, &error, Flags(5));
    disk.release();
    QCOMPARE(result, 2);
    QVERIFY2(error.endsWith(QStringLiteral("(%1)").arg(disk.reason())), qPrintable(error));
    QCOMPARE(TestSupport::readFile(on_disk), saved);
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files), QStringList{QStringLiteral("flow.tvb.xml")});
}

void tst_BuildConfigurationFile::failedImportRestoresTheConfiguration()
{
    // A configuration class whose own reading refuses files it reads in
    // full: what it held before comes back.
    class Refusing : public BuildConfiguration
    {
    public:
        using BuildConfiguration::BuildConfiguration;
        bool refuse = false;
        ExportResultFlags importXml(QDomDocument* doc, QDomElement* element,
                                    QList<QPointer<QObject>>& list) override
        {
            const ExportResultFlags result = BuildConfiguration::importXml(doc, element, list);
            return refuse && element->firstChildElement(QStringLiteral("tervalon:name")).text() == QLatin1String("Other")
                ? Failed
                : result;
        }
    };
    BuildConfiguration other(QStringLiteral("Other"));
    other.buildStepList(2)->insertStep(0, new TestStep);
    const QString path = m_folder->filePath(QStringLiteral("other.tvb.xml"));
    QCOMPARE(other.saveToFile(path, nullptr, Flags(7)), 0);

    Refusing configuration(QStringLiteral("Kept"));
    configuration.setDesign(m_design.get());
    TestSupport::fillConfiguration(&configuration);
    const QString before = describe(configuration);
    configuration.refuse = true;
    QString error;
    QCOMPARE(configuration.loadFromFile(path, &error), 2);
    QCOMPARE(error, QStringLiteral("XML importing on the build configuration failed. Please see the log for details."));
    QCOMPARE(describe(configuration), before);
    QVERIFY(configuration.isModified());
}

void tst_BuildConfigurationFile::textXmlCannotCarryIsRefused()
{
    const QString path = m_folder->writeFile(QStringLiteral("flow.tvb.xml"), "old content");
    BuildConfiguration configuration(QStringLiteral("Flow"));
    configuration.setConfigurationDescription(QStringLiteral("bell \a here"));
    QString error;
    QCOMPARE(configuration.saveToFile(path, &error, Flags(5)), 2);
    QVERIFY(!error.isEmpty());
    QCOMPARE(TestSupport::readFile(path), QByteArray("old content"));
}

void tst_BuildConfigurationFile::interactiveSave()
{
    DesignManager::instance()->setExecutionStyle(DesignManager::GraphicalExecution);
    BuildConfiguration configuration(QStringLiteral("Asked"));
    const QString path = m_folder->filePath(QStringLiteral("asked.tvb.xml"));
    QString error;
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerCancel();
        QCOMPARE(configuration.saveToFile(QString(), &error, Flags(0)), 2);
        QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Save Build Configuration")});
        QCOMPARE(answers.records().first().question.directory, BuildConfiguration::customConfigurationsPath());
    }
    {
        // The choice of what to save cannot be shown without a screen: the
        // save does not happen.
        TestSupport::ScriptedAnswers answers;
        answers.answerText(path);
        QCOMPARE(configuration.saveToFile(QString(), &error, Flags(0)), 2);
        QVERIFY(!QFileInfo::exists(path));
        answers.answerText(path);
        QCOMPARE(configuration.saveToFile(QString(), &error, Flags(5)), 0);
        QVERIFY(QFileInfo::exists(path));
    }
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerCancel();
        error.clear();
        QCOMPARE(configuration.loadFromFile(QString(), &error), 2);
        QCOMPARE(error, QStringLiteral("Import process was aborted by the user."));
    }
    DesignManager::instance()->setExecutionStyle(DesignManager::CommandLineExecution);
}

void tst_BuildConfigurationFile::saveWizard()
{
    TervalonCore::SaveConfigurationWizard wizard(QStringLiteral("Flow"));
    QCOMPARE(wizard.windowTitle(), QStringLiteral("Saving Build Configuration: Flow"));
    QCOMPARE(wizard.buttonText(QWizard::FinishButton), QStringLiteral("&Save"));
    QCOMPARE(int(wizard.flags()), 1);
    wizard.show();
    const QList<QCheckBox*> boxes = wizard.page()->findChildren<QCheckBox*>();
    QCOMPARE(boxes.size(), 3);
    for (QCheckBox* box : boxes)
        QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(int(wizard.flags()), 6);
    QTest::mouseClick(boxes.first(), Qt::LeftButton);
    QCOMPARE(int(wizard.flags()), 7);
}

TRV_TEST_MAIN(tst_BuildConfigurationFile)
#include "tst_buildconfigurationfile.moc"
