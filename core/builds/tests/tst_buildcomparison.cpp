#include <builds/buildconfiguration.h>
#include <builds/buildconfigurationdiffinfo.h>
#include <builds/buildsteplist.h>
#include <builds/buildstepproperty.h>
#include <builds/buildsteppropertymanager.h>
#include <items/designproperty.h>
#include <manager/designmanager.h>

#include <corvexagui/corvexaapplication.h>
#include <testsupport/teststep.h>
#include <testsupport/testsupport.h>

#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using TervalonCore::BuildConfiguration;
using TervalonCore::BuildConfigurationDiffInfo;
using TervalonCore::BuildStepProperty;
using TervalonCore::DesignProperty;

// Comparing two configurations (the record and its two HTML reports) and
// taking over design property values into a configuration.
class tst_BuildComparison : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void compare_data();
    void compare();
    void match_data();
    void match();

private:
    std::unique_ptr<BuildConfiguration> make(const QString& name, int steps = 2);
    TestSupport::TemporaryFolder m_session;
};

void tst_BuildComparison::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(TervalonCore::DesignManager::instance());
    // The tests' definitions and a bool with an inverted alias for step "Test Step".
    TestStep::definitionFile = m_session.writeFile(
        "TestStep.csv", testDefinitions()
                            + definitionLine({"Fast", "Test Step::-Slow|XST::opt_fast", "Bool", "", "TRUE",
                                              "Standard", "Options", "true", "true"})
                                  .toUtf8()
                            + "\n");
}

std::unique_ptr<BuildConfiguration> tst_BuildComparison::make(const QString& name, int steps)
{
    auto configuration = std::make_unique<BuildConfiguration>(name);
    for (int i = 0; i < steps; ++i) {
        auto* step = new TestStep;
        configuration->buildStepList(2)->insertStep(i, step);
        step->initialize();
    }
    return configuration;
}

void tst_BuildComparison::compare_data()
{
    // change: what is done to B (the other configuration) before comparing.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("equal");
    QTest::addColumn<QStringList>("compareHas");
    QTest::addColumn<QStringList>("diffHas");
    QTest::newRow("equal") << "" << true
                           << QStringList({"No differences found</td></tr></table><br><br>", "Build Steps",
                                           "<tr><td>Test Step</td></tr>",
                                           "Build Step Properties</font></b></center></td></tr><tr><td colspan=\"3\">"
                                           "No differences found"})
                           << QStringList();
    QTest::newRow("not state dependent") << "Verbose=TRUE" << true << QStringList() << QStringList();
    QTest::newRow("only in B")
        << "wide:Extra=1" << false << QStringList({"In configuration <i>B &lt;&amp;&gt;</i> only: Extra = 1"})
        << QStringList({"<font color='green'>- Property removed: Extra, Value: 1</font><br>"});
    QTest::newRow("wide value with a comma")
        << "wide:Deliver Notifications=a,b" << false
        << QStringList({"<tr><td><center>Value could not be determined</center></td><td><center>Deliver "
                        "Notifications</center></td>"})
        << QStringList({"% Property different: Deliver Notifications, Values could not be determined</font><br>"});
    QTest::newRow("step disabled in B")
        << "disable" << false
        << QStringList({"Build Step Order", "<tr><td>Test Step </td><td>Test Step (Disabled)</td></tr>"})
        << QStringList({"% Active steps in previous version \"B &lt;&amp;&gt;\": <br>",
                        "% Active steps in current version \"A\": Test Step<br>"});
    QTest::newRow("step property")
        << "Effort=7" << false
        << QStringList({"<tr><td bgcolor=#D8D8D8 colspan=\"3\"><b><center>Test Step</center></b></td></tr><tr><td>"
                        "<center>5</center></td><td><center>Effort</center></td><td><center>7</center></td></tr>"})
        << QStringList({"% Property differences in build step \"Test Step\"<br><font color='grey'>  > Property "
                        "different: Effort, New value: 5, Old value: 7</font><br>"});
    QTest::newRow("a value with markup") << "Label=<script>" << false << QStringList({"&lt;script&gt;"})
                                         << QStringList({"Old value: &lt;script&gt;"});
}

void tst_BuildComparison::compare()
{
    QFETCH(QString, change);
    QFETCH(bool, equal);
    QFETCH(QStringList, compareHas);
    QFETCH(QStringList, diffHas);
    auto a = make("A");
    auto b = make("B <&>");
    if (change == "disable") {
        b->steps().last()->setEnabled(false);
    } else if (change.startsWith("wide:")) {
        const QString name = change.mid(5).section('=', 0, 0);
        const QString value = change.section('=', 1);
        BuildStepProperty* property = b->propertyManager()->containsProperty(name);
        if (!property)
            property = b->propertyManager()->addProperty(name);
        property->setType(BuildStepProperty::TypeString);
        QVERIFY(property->setValueString(value));
    } else if (!change.isEmpty()) {
        QVERIFY(b->steps().last()->propertyManager()->setPropertyValueString(change.section('=', 0, 0),
                                                                             change.section('=', 1)));
    }
    BuildConfigurationDiffInfo info;
    QCOMPARE(a->compare(b.get(), &info), equal);
    QCOMPARE(info.configurationName, QString("A"));
    const QString report = info.toStringCompare();
    const QString diff = info.toStringDesignDiff();
    for (const QString& part : compareHas)
        QVERIFY2(report.contains(part), qPrintable(report));
    for (const QString& part : diffHas)
        QVERIFY2(diff.contains(part), qPrintable(diff));
    if (equal)
        QCOMPARE(diff, QString());
    if (change == "disable")
        QVERIFY(!report.contains("Build Step Properties"));
    QVERIFY(!a->compare(nullptr, &info));
}

void tst_BuildComparison::match_data()
{
    QTest::addColumn<QVariantMap>("designProperties"); // name -> value
    QTest::addColumn<QString>("stepName");
    QTest::addColumn<QString>("context");
    QTest::addColumn<bool>("stepBased");
    QTest::addColumn<QStringList>("expectedValues"); // "wide:Name=value" or "Name=value" (last step)
    QTest::addColumn<QStringList>("logged");
    QTest::newRow("nothing") << QVariantMap() << "" << "" << false << QStringList()
                             << QStringList({"A total of 0 properties found to be matched."});
    QTest::newRow("step property")
        << QVariantMap({{"effort", "7"}}) << "Test Step" << "" << false << QStringList({"Effort=7"})
        << QStringList({"Successfully matched and updated property \"Effort\" with value \"7\" (old value \"5\")."});
    QTest::newRow("configuration wide first")
        << QVariantMap({{"Deliver Notifications", "true"}}) << "" << "" << false
        << QStringList({"wide:Deliver Notifications=TRUE"}) // stored in its normal form
        << QStringList({"Successfully matched and updated configuration wide property \"Deliver Notifications\" "
                        "with value \"true\" (old value \"TRUE\")."});
    QTest::newRow("same step value in other case")
        << QVariantMap({{"Optimize", "true"}}) << "" << "" << false << QStringList({"Optimize=TRUE"})
        << QStringList({"Property \"Optimize\" with value \"true\" matched, but is the same and won't be updated."});
    QTest::newRow("inverted alias")
        << QVariantMap({{"Slow", true}}) << "Test Step" << "" << false << QStringList({"Fast=FALSE"})
        << QStringList({"Note, during matching the following property alias was marked as inverted \"Fast (Alias: "
                        "Slow)\", thus its value is changed from TRUE to FALSE.",
                        "Matched using alias \"Slow\"."});
    QTest::newRow("alias context")
        << QVariantMap({{"opt_fast", "FALSE"}}) << "" << "XST" << false << QStringList({"Fast=FALSE"})
        << QStringList({"\"Fast (XST alias: opt_fast)\""});
    QTest::newRow("step based, other step")
        << QVariantMap({{"Effort", "9"}}) << "Map" << "" << true << QStringList({"Effort=5"})
        << QStringList({"Performing step based matching.",
                        "but the specified step name \"Map\" does not match the found step \"Test Step\"."});
    QTest::newRow("no counterpart")
        << QVariantMap({{"Nothing", "1"}}) << "Map" << "" << false << QStringList()
        << QStringList({"Property \"Nothing\" with value \"1\" in step \"Map\" could not be matched during property "
                        "value matching. This property does not exist in the new build configuration."});
    QTest::newRow("refused value")
        << QVariantMap({{"Effort", "many"}}) << "" << "" << false << QStringList({"Effort=5"})
        << QStringList({"Successfully matched property \"Effort\" with value \"many\", however updating the property "
                        "value failed with error: "});
}

void tst_BuildComparison::match()
{
    QFETCH(QVariantMap, designProperties);
    QFETCH(QString, stepName);
    QFETCH(QString, context);
    QFETCH(bool, stepBased);
    QFETCH(QStringList, expectedValues);
    QFETCH(QStringList, logged);
    auto configuration = make("Flow", 1);
    std::vector<std::unique_ptr<DesignProperty>> owned;
    QMap<QPointer<DesignProperty>, QString> map;
    for (auto it = designProperties.cbegin(); it != designProperties.cend(); ++it) {
        owned.push_back(std::make_unique<DesignProperty>(it.key(), it.value()));
        map.insert(owned.back().get(), stepName);
    }
    Core::Task task("Match");
    configuration->matchDesignPropertySet(map, &task, context, stepBased);
    const QString log = task.logText();
    QVERIFY(log.startsWith("Starting design property match process on build confiugration \"Flow\""));
    for (const QString& line : logged)
        QVERIFY2(log.contains(line), qPrintable(log));
    for (const QString& expected : expectedValues) {
        const QString name = expected.section('=', 0, 0);
        const QString value = expected.section('=', 1);
        if (name.startsWith("wide:"))
            QCOMPARE(configuration->propertyManager()->getPropertyValueString(name.mid(5)), value);
        else
            QCOMPARE(configuration->steps().last()->propertyManager()->getPropertyValueString(name), value);
    }
}

TRV_TEST_MAIN(tst_BuildComparison)
#include "tst_buildcomparison.moc"
