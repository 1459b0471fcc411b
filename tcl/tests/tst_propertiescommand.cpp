#include "commandfixture.h"

#include <items/designproperty.h>

#include <QPointer>

#include <memory>
#include <testsupport/testmain.h>

using namespace CommandFixture;
using TervalonCore::DesignProperty;
using TervalonCore::Interfaces::IDesign;

// "properties" and "sproperty" on a real design, its typed values and the
// read-only and removable flags of its properties, also after a save.
class tst_PropertiesCommand : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void withoutActiveDesign_data();
    void withoutActiveDesign();
    void usageTexts();
    void steps_data();
    void steps();
    void removeAllShortfall();
    void activePropertyLookup();
    void typedValuesAndFlagsSurviveSaveAndReopen();

private:
    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    IDesign* m_design = nullptr;
};

void tst_PropertiesCommand::initTestCase()
{
    initialize(m_session.path());
}

void tst_PropertiesCommand::init()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    m_design = openDesign(QStringLiteral("Top"), m_files->filePath(QStringLiteral("wf")));
    QVERIFY(m_design);
    // What a plug-in protects: read-only and not removable.
    QVERIFY(m_design->setDesignPropertyValue(QStringLiteral("Device"), QStringLiteral("xc7a35t"), true, false));
    m_design->clearDesignProperties();
    QVERIFY(m_design->setDesignPropertyValue(QStringLiteral("Device"), QStringLiteral("xc7a35t"), true, false));
    QVERIFY(m_design->setDesignPropertyValue(QStringLiteral("Owner"), QStringLiteral("alice")));
}

void tst_PropertiesCommand::cleanup()
{
    closeEveryDesign();
    m_files.reset();
}

void tst_PropertiesCommand::withoutActiveDesign_data()
{
    QTest::addColumn<QString>("line");
    for (const char* line : {"properties", "properties list", "sproperty", "sproperty get name"})
        QTest::newRow(line) << QString::fromLatin1(line);
}

void tst_PropertiesCommand::withoutActiveDesign()
{
    QFETCH(QString, line);
    closeEveryDesign();
    const Evaluation evaluation = eval(line);
    QCOMPARE(evaluation.code, TCL_ERROR);
    QCOMPARE(evaluation.result, QStringLiteral("No active design"));
}

void tst_PropertiesCommand::usageTexts()
{
    const auto keysOf = [](const QString& text, int count) {
        QStringList keys;
        for (const QString& line : text.split(QLatin1Char('\n')).mid(2, count))
            keys << line.section(QStringLiteral("  - "), 0, 0).trimmed();
        return keys;
    };
    const Evaluation properties = eval(QStringLiteral("properties"));
    QCOMPARE(properties.code, TCL_ERROR);
    QVERIFY(properties.result.startsWith(QLatin1String("Performs actions on properties in design \"Top\".\nUsage: properties args\n")));
    QCOMPARE(keysOf(properties.result, 7), (QStringList{"category name", "contains name", "list", "remove name",
                                                         "remove_all", "set name type value 'read_only",
                                                         "set_active name"}));
    QCOMPARE(eval(QStringLiteral("properties set_active Owner")).code, TCL_OK);
    const Evaluation sproperty = eval(QStringLiteral("sproperty"));
    QCOMPARE(sproperty.code, TCL_ERROR);
    QVERIFY(sproperty.result.startsWith(QLatin1String("Performs actions on property \"Owner\" in design \"Top\".\nUsage: sproperty args\n")));
    QCOMPARE(keysOf(sproperty.result, 8),
             (QStringList{"get category", "get name", "property exists name", "property get name",
                          "property remove name", "property set name type value read_only", "set category new_value",
                          "set name new_name"}));
}

void tst_PropertiesCommand::steps_data()
{
    QTest::addColumn<QStringList>("lines"); // "line => code result", run in order; "usage" for the usage text

    const QString bad_word = QStringLiteral(
        "Making a property read only is specified using \"true\" or \"false\" (Case Insensitive)");
    QTest::newRow("words")
        << QStringList{"properties frobnicate => 1 usage", "properties LIST => 1 usage", "properties list x => 1 usage",
                       "properties remove_all x => 1 usage", "properties contains => 1 usage",
                       "properties list => 0 Device Owner", "properties contains Owner x => 0 true",
                       "properties contains owner => 1 false",
                       "properties category Nobody => 1 Property \"Nobody\" does not match any properties in design \"Top\"",
                       "properties set_active Nobody => 1 Property \"Nobody\" does not match any properties in design \"Top\""};
    QTest::newRow("set")
        << QStringList{"properties set Width int => 1 You did not provide enough parameters to set property \"Width\" on active design \"Top\"",
                       "properties set Width int 8 maybe => 1 " + bad_word,
                       "properties set Width int eight => 1 Failed to set property \"Width\" on design \"Top\". Property type and value combination is invalid",
                       "properties set Width Integer 8 => 1 Failed to set property \"Width\" on design \"Top\". Property type and value combination is invalid",
                       "properties contains Width => 1 false",
                       "properties set Width int 8 => 0 Successfully set property \"Width\" on design \"Top\"",
                       "properties set Width double 8.5 maybe more => 0 Successfully updated property \"Width\" on design \"Top\"",
                       "properties set Width bool TRUE True => 0 Successfully updated property \"Width\" on design \"Top\"",
                       "properties set Width int 9 => 1 Failed to set value of property \"Width\" on design \"Top\". This is a read only property",
                       "properties set Device QString other => 1 Failed to set value of property \"Device\" on design \"Top\". This is a read only property",
                       "properties set {two words} QString {a \"b\" {c}} => 0 Successfully set property \"two words\" on design \"Top\"",
                       "properties contains {two words} => 0 true"};
    QTest::newRow("add and remove")
        << QStringList{"properties add Owner => 1 Failed to add property \"Owner\" to design \"Top\": Cannot add property Owner to design Top. There is already a property with that name, and name validation was specified for this add operation.",
                       "properties add {} => 1 Failed to add property \"\" to design \"Top\": *",
                       "properties add Notes => 0 Successfully added property \"Notes\" to design \"Top\"",
                       "properties contains Notes => 0 true",
                       "properties remove Device => 1 Property \"Device\" is non-removable only, you cannot remove it",
                       "properties remove Notes => 0 Successfully removed property \"Notes\" from design \"Top\"",
                       "properties remove Notes => 1 Property \"Notes\" does not match any properties in design \"Top\""};
    QTest::newRow("active property")
        << QStringList{"properties set_active Owner => 0 Successfully changed active property in design \"Top\" to \"Owner\"",
                       "sproperty get => 1 usage", "sproperty get value => 1 usage", "sproperty set name => 1 usage",
                       "sproperty set category A::B x => 0 Successfully changed category on property \"Owner\"",
                       "sproperty get category => 0 A::B", "properties category Owner => 0 A::B",
                       "sproperty set name Device => 1 Failed to rename property \"Owner\" to \"Device\": design \"Top\" already has a property of that name",
                       "sproperty set name Owner => 0 Successfully renamed property \"Owner\". Changed to \"Owner\"",
                       "sproperty set name Lead => 0 Successfully renamed property \"Owner\". Changed to \"Lead\"",
                       "sproperty get name => 0 Lead", "properties contains Owner => 1 false",
                       "sproperty property set Vendor QString Acme => 0 Successfully set property \"Vendor\" on design property \"Lead\"",
                       "sproperty property get Vendor => 0 Acme",
                       "sproperty property set Vendor QString Other true => 0 *",
                       "sproperty property set Vendor QString Third => 1 Failed to set value of property \"Vendor\" on design property \"Lead\". This is a read only property",
                       "sproperty property remove Vendor => 0 Successfully removed property \"Vendor\" on design property \"Lead\""};
    QTest::newRow("read-only active property")
        << QStringList{"properties set_active Device => 0 *",
                       "sproperty set name Other => 1 Active design property \"Device\" is read only, you cannot modify it",
                       "sproperty set category X => 1 Active design property \"Device\" is read only, you cannot modify it",
                       "sproperty set => 1 Active design property \"Device\" is read only, you cannot modify it",
                       "sproperty property set Note QString x => 1 Active design property \"Device\" is read only, you cannot modify it",
                       "sproperty property remove Note => 1 Active design property \"Device\" is read only, you cannot modify it",
                       "sproperty property exists Note => 1 false", "sproperty get name => 0 Device"};
}

void tst_PropertiesCommand::steps()
{
    QFETCH(QStringList, lines);
    for (const QString& step : std::as_const(lines)) {
        const QString line = step.section(QStringLiteral(" => "), 0, 0);
        const QString expected = step.section(QStringLiteral(" => "), 1);
        const Evaluation evaluation = eval(line);
        QVERIFY2(evaluation.code == expected.left(1).toInt(), qPrintable(line + QLatin1String(": ") + evaluation.result));
        const QString result = expected.mid(2);
        if (result == QLatin1String("usage"))
            QVERIFY2(evaluation.result.startsWith(QLatin1String("Performs actions on propert")), qPrintable(line));
        else if (result.endsWith(QLatin1Char('*')))
            QVERIFY2(evaluation.result.startsWith(result.chopped(1)), qPrintable(line + QLatin1String(": ") + evaluation.result));
        else
            QCOMPARE(evaluation.result, result);
    }
    // Whatever a step refused left the protected property as it was.
    DesignProperty* device = m_design->containsDesignProperty(QStringLiteral("Device"));
    QVERIFY(device);
    QCOMPARE(device->value(), QVariant(QStringLiteral("xc7a35t")));
}

void tst_PropertiesCommand::removeAllShortfall()
{
    for (const char* name : {"A", "B", "C"})
        QCOMPARE(eval(QStringLiteral("properties add ") + QLatin1String(name)).code, TCL_OK);
    const Evaluation evaluation = eval(QStringLiteral("properties remove_all"));
    QCOMPARE(evaluation.code, TCL_ERROR);
    QCOMPARE(evaluation.result, QStringLiteral("Failed to remove needed properties. Only \"4\" of \"5\" properties "
                                               "were removed from design \"Top\": "));
    QCOMPARE(eval(QStringLiteral("properties list")).result, QStringLiteral("Device"));
    m_design->containsDesignProperty(QStringLiteral("Device"))->propertyData().setIsRemovable(true);
    QCOMPARE(eval(QStringLiteral("properties remove_all")).result,
             QStringLiteral("Successfully removed \"1\" properties from design \"Top\""));
    for (const QString& line : {QStringLiteral("properties list"), QStringLiteral("properties remove_all")}) {
        const Evaluation empty = eval(line);
        QCOMPARE(empty.code, TCL_ERROR);
        QVERIFY2(empty.result.startsWith(QLatin1String("No properties found")), qPrintable(empty.result));
    }
}

void tst_PropertiesCommand::activePropertyLookup()
{
    QCOMPARE(eval(QStringLiteral("sproperty get name")).result, QStringLiteral("No active property in design \"Top\""));
    QList<QPointer<DesignProperty>> both;
    for (DesignProperty* property : m_design->designProperties())
        both << property;
    m_design->selectProperties(both);
    QCOMPARE(eval(QStringLiteral("sproperty")).result, QStringLiteral("Multiple properties are active in design \"Top\""));
    QCOMPARE(eval(QStringLiteral("properties set_active Owner")).code, TCL_OK);
    QVERIFY(m_design->removeDesignProperty(QStringLiteral("Owner")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const Evaluation vanished = eval(QStringLiteral("sproperty get name"));
    QCOMPARE(vanished.code, TCL_ERROR);
    QCOMPARE(vanished.result, QStringLiteral("Failed to find active property in design \"Top\""));
}

void tst_PropertiesCommand::typedValuesAndFlagsSurviveSaveAndReopen()
{
    const struct
    {
        const char* line;
        const char* type;
        QVariant value;
        bool readOnly;
    } rows[] = {{"properties set Count int 42 true", "int", QVariant(42), true},
                {"properties set Ratio double -2.5", "double", QVariant(-2.5), false},
                {"properties set Flag bool false", "bool", QVariant(false), false},
                {"properties set Names QStringList {a b,c\\,d}", "QStringList", QVariant(QStringList{"a b", "c,d"}), false},
                {"properties set Day QDate 2026-12-14 TRUE", "QDate", QVariant(QDate(2026, 12, 14)), true},
                {"properties set Text QString {x \"y\" {z}}", "QString", QVariant(QStringLiteral("x \"y\" {z}")), false}};
    for (const auto& row : rows) {
        const Evaluation evaluation = eval(QLatin1String(row.line));
        QVERIFY2(evaluation.code == TCL_OK, qPrintable(QLatin1String(row.line) + QLatin1String(": ") + evaluation.result));
    }
    QVERIFY(m_design->saveDesign());
    IDesign* read = readBack(m_design->designFilePath(), m_files->filePath(QStringLiteral("copy/Top.tvd.xml")));
    QVERIFY(read);
    std::unique_ptr<QObject> owner(read->objectBase());
    for (const auto& row : rows) {
        const QString name = QString::fromLatin1(row.line).section(QLatin1Char(' '), 2, 2);
        DesignProperty* property = read->containsDesignProperty(name);
        QVERIFY2(property, qPrintable(name));
        QCOMPARE(QString::fromLatin1(property->value().typeName()), QLatin1String(row.type));
        QCOMPARE(property->value(), row.value);
        QCOMPARE(property->propertyData().isReadOnly(), row.readOnly);
    }
    DesignProperty* device = read->containsDesignProperty(QStringLiteral("Device"));
    QVERIFY(device);
    QVERIFY(device->propertyData().isReadOnly());
    QVERIFY(!device->propertyData().isRemovable());
}

TRV_TEST_MAIN(tst_PropertiesCommand)
#include "tst_propertiescommand.moc"
