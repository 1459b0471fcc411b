#include "itemtestutils.h"

#include <designs/designconstructor.h>
#include <propertyxml/sharedpropertyxml.h>
#include <items/designproperty.h>

#include <corvexacore/objectmanager.h>

#include <QSignalSpy>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using namespace ItemTests;

class tst_DesignProperty : public QObject
{
    Q_OBJECT

private slots:
    void exportWritesTypeFlagsAndOwnProperties();
    void designParametersRoundTrip_data();
    void designParametersRoundTrip();
    void codecReadsWhatItCanAndSkipsTheRest();
    void importKeepsCategoryForTheDesignAndReportsFailures();
    void copyAssignmentAndEquality();
    void valueAndVendorChangesMarkModifiedOnlyWhenEffective();
    void categoryOfDetachedProperty();
};

void tst_DesignProperty::exportWritesTypeFlagsAndOwnProperties()
{
    DesignProperty property("Device", QStringLiteral("xc7a35t"));
    property.propertyData().setIsReadOnly(true);
    property.propertyData().setIsRemovable(false);
    property.setVendor("Xilinx");
    property.setVendorVersion("14.7");
    property.setCategoryString("Target::FPGA");

    QDomDocument doc;
    QDomElement extensions = extensionsElement(&doc);
    extensions.setAttribute("stale", "x");
    QCOMPARE(property.exportXml(&doc, &extensions), 0);

    const QDomDocument read = reparsed(doc);
    const QDomElement e = read.documentElement().firstChildElement().firstChildElement("tervalon:extensions");
    QVERIFY(!e.hasAttributes());
    const QDomElement shared = e.firstChildElement("tervalon:sharedProperty");
    QCOMPARE(shared.attribute("type"), QString("QString"));
    QCOMPARE(shared.attribute("removable"), QString("false"));
    QCOMPARE(shared.attribute("readonly"), QString("true"));
    const QList<Parameter> expected = {
        { "Vendor", "Xilinx", "QString", "false", "true" },
        { "Vendor Version", "14.7", "QString", "false", "true" },
        { "Category", "Target::FPGA", "QString", "true", "false" },
    };
    QCOMPARE(parameters(e), expected);

    // Without any property of its own and without value a property still
    // writes its (empty) category and an empty type.
    DesignProperty bare("Empty");
    QVERIFY(!bare.isValid());
    QDomDocument doc2;
    QDomElement e2 = extensionsElement(&doc2);
    bare.exportXml(&doc2, &e2);
    QCOMPARE(e2.firstChildElement("tervalon:sharedProperty").attribute("type"), QString());
    QCOMPARE(parameterNames(e2), QStringList({ "Category" }));
    QCOMPARE(parameter(e2, "Category").value, QString());
}

// A design file's parameter list as the design writes it, read back by the
// codec into design properties.
void tst_DesignProperty::designParametersRoundTrip_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("removable");
    QTest::newRow("text") << QVariant(QStringLiteral("Ana, Ostrel")) << false << true;
    QTest::newRow("int") << QVariant(42) << true << false;
    QTest::newRow("bool") << QVariant(true) << true << true;
    QTest::newRow("list") << QVariant(QStringList({ "a", "b" })) << false << false;
    QTest::newRow("date") << QVariant(QDate(2026, 12, 14)) << false << true;
}

void tst_DesignProperty::designParametersRoundTrip()
{
    QFETCH(QVariant, value);
    QFETCH(bool, readOnly);
    QFETCH(bool, removable);

    DesignProperty property("Setting", value);
    property.propertyData().setIsReadOnly(readOnly);
    property.propertyData().setIsRemovable(removable);
    property.setVendor("Ostrel");
    property.setCategoryString("Design Scope::Team");

    QDomDocument doc;
    QDomElement component = doc.createElement("spirit:component");
    doc.appendChild(component);
    Core::SharedProperty data("Setting", value);
    SharedPropertyXml::exportSharedPropertiesAsIpXactParameters({ data }, &doc, &component, false);
    QDomElement extensions = component.firstChildElement("spirit:parameters")
                                 .firstChildElement("spirit:parameter")
                                 .firstChildElement("spirit:vendorExtensions")
                                 .firstChildElement("tervalon:extensions");
    // The design hands the property the element that already holds the
    // codec's type record; the property replaces it with its own.
    extensions.removeChild(extensions.firstChildElement("tervalon:sharedProperty"));
    property.exportXml(&doc, &extensions);

    QDomDocument read = reparsed(doc);
    QDomElement root = read.documentElement();
    const QList<DesignProperty*> properties =
        DesignConstructor::importDesignPropertiesFromIpXactParameters(&read, &root);
    QCOMPARE(properties.size(), 1);
    QScopedPointer<DesignProperty> back(properties.first());
    QCOMPARE(back->getName(), QString("Setting"));
    QCOMPARE(back->value(), value);
    QCOMPARE(back->value().typeId(), value.typeId());
    QCOMPARE(back->propertyData().isReadOnly(), readOnly);
    QCOMPARE(back->propertyData().isRemovable(), removable);
    QCOMPARE(back->vendor(), QString("Ostrel"));
    QCOMPARE(back->tempCategory(), QString("Design Scope::Team"));
    QVERIFY(back->getCategoryString().isEmpty());
    QVERIFY(!back->parent());
}

void tst_DesignProperty::codecReadsWhatItCanAndSkipsTheRest()
{
    QDomDocument doc;
    QVERIFY(doc.setContent(QStringLiteral(
        "<spirit:component><spirit:parameters>"
        "<spirit:parameter><spirit:value>no name</spirit:value></spirit:parameter>"
        "<spirit:parameter><spirit:name>NoValue</spirit:name></spirit:parameter>"
        "<other/>"
        "<spirit:parameter><spirit:name>Plain</spirit:name><spirit:value>7</spirit:value></spirit:parameter>"
        "<spirit:parameter><spirit:name>Flags</spirit:name><spirit:value>x</spirit:value>"
        "<spirit:vendorExtensions><tervalon:extensions>"
        "<tervalon:sharedProperty type=\"\" removable=\"FALSE\" readonly=\"yes\"/>"
        "</tervalon:extensions></spirit:vendorExtensions></spirit:parameter>"
        "</spirit:parameters></spirit:component>")));
    QDomElement root = doc.documentElement();
    const QList<DesignProperty*> read = DesignConstructor::importDesignPropertiesFromIpXactParameters(&doc, &root);
    QCOMPARE(read.size(), 2);
    QCOMPARE(read.at(0)->getName(), QString("Plain"));
    QCOMPARE(read.at(0)->value(), QVariant(QStringLiteral("7")));
    QCOMPARE(read.at(1)->value().typeId(), int(QMetaType::QString));
    QVERIFY(!read.at(1)->propertyData().isRemovable());
    QVERIFY(!read.at(1)->propertyData().isReadOnly());
    qDeleteAll(read);

    QDomElement empty = doc.createElement("spirit:component");
    QVERIFY(DesignConstructor::importDesignPropertiesFromIpXactParameters(&doc, &empty).isEmpty());
}

void tst_DesignProperty::importKeepsCategoryForTheDesignAndReportsFailures()
{
    auto fragment = [](const QString& category, const QString& extra) {
        QDomDocument doc;
        QDomElement e = extensionsElement(&doc);
        QList<Core::SharedProperty> list = { Core::SharedProperty("Category", category) };
        if (!extra.isEmpty())
            list.append(Core::SharedProperty(extra, QStringLiteral("value")));
        SharedPropertyXml::exportSharedPropertiesAsIpXactParameters(list, &doc, &e);
        return doc;
    };
    DesignProperty property("P", 1);
    QDomDocument first = fragment("Top::Sub", QString());
    QDomElement e1 = first.documentElement().firstChildElement().firstChildElement();
    QList<QPointer<QObject>> list;
    QCOMPARE(property.importXml(&first, &e1, list), 0);
    QCOMPARE(property.tempCategory(), QString("Top::Sub"));
    QVERIFY(property.getCategoryString().isEmpty());
    QVERIFY(property.isModified());

    QDomDocument second = fragment("Other", "Vendor");
    QDomElement e2 = second.documentElement().firstChildElement().firstChildElement();
    QCOMPARE(property.importXml(&second, &e2, list), 0);
    QCOMPARE(property.tempCategory(), QString("Other"));
    QCOMPARE(property.vendor(), QString("value"));

    // A parameter that clashes with the framework's own category map cannot
    // be set: the import goes on and says it is incomplete.
    property.setCategoryString("Held");
    QDomDocument clash = fragment("Again", "cvx.core.CategoryMap");
    QDomElement e3 = clash.documentElement().firstChildElement().firstChildElement();
    QCOMPARE(property.importXml(&clash, &e3, list), 1);
    QCOMPARE(property.tempCategory(), QString("Again"));

    property.clearTempCategory();
    QVERIFY(!property.hasTempCategory());
    QVERIFY(property.tempCategory().isEmpty());
}

void tst_DesignProperty::copyAssignmentAndEquality()
{
    DesignProperty source("Device", QStringLiteral("xc7"));
    source.propertyData().setIsReadOnly(true);
    source.propertyData().setIsRemovable(false);
    source.setVendor("Xilinx");
    source.setCategoryString("Target");
    Core::ObjectManager::setSharedProperty(&source, Core::SharedProperty("Note", QStringLiteral("n")));

    const DesignProperty copy(source);
    QVERIFY(!copy.parent());
    QVERIFY(!copy.design());
    QVERIFY(!copy.isModified());
    QCOMPARE(copy.value(), source.value());
    QVERIFY(copy.propertyData().isReadOnly());
    QVERIFY(!copy.propertyData().isRemovable());
    QCOMPARE(copy.vendor(), QString("Xilinx"));
    QCOMPARE(copy.getCategoryString(), QString("Target"));
    QCOMPARE(Core::ObjectManager::getSharedProperty(&copy, "Note").value(), QVariant(QStringLiteral("n")));
    QVERIFY(copy == source);

    DesignProperty target("Other", 5);
    target = source;
    QCOMPARE(target.getName(), QString("Device"));
    QVERIFY(target.isModified());
    QCOMPARE(target.vendor(), QString("Xilinx"));

    DesignProperty self("Self", 1);
    self = self;
    QVERIFY(!self.isModified());

    DesignProperty differentVendor("Device", QStringLiteral("xc7"));
    differentVendor.setVendor("Altera");
    QVERIFY(differentVendor == source);
    QVERIFY(DesignProperty("device", QStringLiteral("xc7")) != source);
    QVERIFY(DesignProperty("Device", QStringLiteral("xc6")) != source);
}

void tst_DesignProperty::valueAndVendorChangesMarkModifiedOnlyWhenEffective()
{
    DesignProperty property("P", 3);
    QSignalSpy modified(&property, &DesignProperty::modificationStateChanged);
    property.setValue(3);
    property.setVendor(QString());
    QVERIFY(!property.isModified());
    QVERIFY(!Core::ObjectManager::propertyExists(&property, "Vendor"));
    property.setValue(4);
    QVERIFY(property.isModified());
    QCOMPARE(modified.count(), 1);
    property.setModificationState(false, 0, false);
    QCOMPARE(modified.count(), 1);
    property.setVendorVersion("2");
    QVERIFY(property.isModified());
    QVERIFY(Core::ObjectManager::getSharedProperty(&property, "Vendor Version").isReadOnly());
}

void tst_DesignProperty::categoryOfDetachedProperty()
{
    DesignProperty property("P", 1);
    property.setCategoryString("A::B");
    QCOMPARE(property.getCategoryString(), QString("A::B"));
    QCOMPARE(property.getCategory().levels(), QStringList({ "A", "B" }));
    QCOMPARE(property.getCategoryString("/"), QString("A/B"));
    QCOMPARE(property.instanceFactoryInfo().factoryTag(), QString("Design Property"));
    QCOMPARE(property.instanceFactoryInfo().instanceName(), QString("P"));
}

TRV_TEST_GUILESS_MAIN(tst_DesignProperty)
#include "tst_designproperty.moc"
