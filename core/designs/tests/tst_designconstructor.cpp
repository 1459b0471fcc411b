#include <designs/designconstructor.h>
#include <propertyxml/sharedpropertyxml.h>

#include <corvexacore/objectmanager.h>
#include <corvexacore/sharedproperty.h>

#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using Core::SharedProperty;

class tst_DesignConstructor : public QObject
{
    Q_OBJECT

private slots:
    void parametersRoundTripTypedValues_data();
    void parametersRoundTripTypedValues();
    void parameterListReplacement();
    void metaDataFlags_data();
    void metaDataFlags();
    void parameterWithoutTypeReadsAsText();
    void incompleteParametersAreSkipped();
    void elementListWritesEveryProperty();
    void gatheringSkipsFrameworkAndNonExportableProperties();
};

static QDomElement parse(QDomDocument* doc, const QString& xml)
{
    doc->setContent(xml);
    return doc->documentElement();
}

void tst_DesignConstructor::parametersRoundTripTypedValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("type");
    QTest::newRow("string") << QVariant(QStringLiteral("a b")) << "a b" << "QString";
    QTest::newRow("int") << QVariant(42) << "42" << "int";
    QTest::newRow("bool") << QVariant(true) << "true" << "bool";
    QTest::newRow("string list") << QVariant(QStringList{"x", "y"}) << "x,y" << "QStringList";
}

void tst_DesignConstructor::parametersRoundTripTypedValues()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QFETCH(QString, type);
    QDomDocument doc;
    QDomElement owner = doc.createElement(QStringLiteral("owner"));
    doc.appendChild(owner);
    SharedProperty property(QStringLiteral("p"), value, true, false);
    QCOMPARE(SharedPropertyXml::exportSharedPropertiesAsIpXactParameters({property}, &doc, &owner), 0);

    const QDomElement parameter = owner.firstChildElement("spirit:parameters").firstChildElement("spirit:parameter");
    QCOMPARE(parameter.firstChildElement("spirit:value").text(), text);
    const QDomElement shared = parameter.firstChildElement("spirit:vendorExtensions")
                                   .firstChildElement("tervalon:extensions")
                                   .firstChildElement("tervalon:sharedProperty");
    QCOMPARE(shared.attribute("type"), type);

    const QList<SharedProperty> read = SharedPropertyXml::importSharedPropertiesFromIpXactParameters(&doc, &owner);
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first().propertyName(), QStringLiteral("p"));
    QCOMPARE(read.first().value(), value);
    QVERIFY(read.first().isReadOnly());
    QVERIFY(!read.first().isRemovable());
}

void tst_DesignConstructor::parameterListReplacement()
{
    QDomDocument doc;
    QDomElement owner = parse(&doc, "<owner><spirit:parameters><old/></spirit:parameters><keep/></owner>");

    SharedPropertyXml::exportSharedPropertiesAsIpXactParameters({}, &doc, &owner);
    QVERIFY(!owner.firstChildElement("spirit:parameters").firstChildElement("old").isNull());

    SharedPropertyXml::exportSharedPropertiesAsIpXactParameters({SharedProperty("invalid")}, &doc, &owner);
    const QDomElement list = owner.firstChildElement("spirit:parameters");
    QVERIFY(!list.isNull());
    QVERIFY(!list.hasChildNodes());
    QCOMPARE(owner.elementsByTagName("spirit:parameters").size(), 1);
    QVERIFY(!owner.firstChildElement("keep").isNull());
}

void tst_DesignConstructor::metaDataFlags_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<bool>("removable");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("upper case false and true") << "removable='FALSE' readonly='TRUE'" << false << true;
    QTest::newRow("other words change nothing") << "removable='no' readonly='yes'" << true << false;
    QTest::newRow("absent") << "" << true << false;
}

void tst_DesignConstructor::metaDataFlags()
{
    QFETCH(QString, attributes);
    QFETCH(bool, removable);
    QFETCH(bool, readOnly);
    QDomDocument doc;
    QDomElement owner = parse(&doc, QStringLiteral("<o><spirit:parameters><spirit:parameter><spirit:name>n</spirit:name>"
                                                   "<spirit:value>1</spirit:value><spirit:vendorExtensions>"
                                                   "<tervalon:extensions><tervalon:sharedProperty type='int' %1/>"
                                                   "</tervalon:extensions></spirit:vendorExtensions>"
                                                   "</spirit:parameter></spirit:parameters></o>")
                                        .arg(attributes));
    const QList<SharedProperty> read = SharedPropertyXml::importSharedPropertiesFromIpXactParameters(&doc, &owner);
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first().value(), QVariant(1));
    QCOMPARE(read.first().isRemovable(), removable);
    QCOMPARE(read.first().isReadOnly(), readOnly);

    // Without meta data only the type is written.
    QDomDocument out;
    QDomElement o = out.createElement("o");
    SharedPropertyXml::exportSharedPropertiesAsIpXactParameters(read, &out, &o, false);
    const QDomElement shared = o.elementsByTagName("tervalon:sharedProperty").at(0).toElement();
    QCOMPARE(shared.attributes().size(), 1);
    QVERIFY(shared.hasAttribute("type"));
}

void tst_DesignConstructor::parameterWithoutTypeReadsAsText()
{
    QDomDocument doc;
    QDomElement owner = parse(&doc, "<o><spirit:parameters>"
                                    "<spirit:parameter><spirit:name>a</spirit:name><spirit:value>5</spirit:value></spirit:parameter>"
                                    "<spirit:parameter><spirit:name>b</spirit:name><spirit:value>6</spirit:value>"
                                    "<spirit:vendorExtensions><tervalon:extensions><tervalon:sharedProperty type=''/>"
                                    "</tervalon:extensions></spirit:vendorExtensions></spirit:parameter>"
                                    "</spirit:parameters></o>");
    const QList<SharedProperty> read = SharedPropertyXml::importSharedPropertiesFromIpXactParameters(&doc, &owner);
    QCOMPARE(read.size(), 2);
    for (const SharedProperty& property : read)
        QCOMPARE(property.value().typeId(), int(QMetaType::QString));
}

void tst_DesignConstructor::incompleteParametersAreSkipped()
{
    QDomDocument doc;
    QDomElement owner = parse(&doc, "<o><spirit:parameters>"
                                    "<spirit:parameter><spirit:value>1</spirit:value></spirit:parameter>"
                                    "<spirit:parameter><spirit:name>novalue</spirit:name></spirit:parameter>"
                                    "<other/>"
                                    "<spirit:parameter><spirit:name>ok</spirit:name><spirit:value>v</spirit:value></spirit:parameter>"
                                    "</spirit:parameters></o>");
    const QList<SharedProperty> read = SharedPropertyXml::importSharedPropertiesFromIpXactParameters(&doc, &owner);
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first().propertyName(), QStringLiteral("ok"));

    QDomElement empty = doc.createElement("none");
    QVERIFY(SharedPropertyXml::importSharedPropertiesFromIpXactParameters(&doc, &empty).isEmpty());
}

void tst_DesignConstructor::elementListWritesEveryProperty()
{
    QDomDocument doc;
    QDomElement owner = parse(&doc, "<o><earlier/></o>");
    SharedPropertyXml::exportSharedPropertiesAsElementList(
        {SharedProperty("flag", false), SharedProperty("empty"), SharedProperty("count", 3)}, &doc, &owner);
    QStringList written;
    for (QDomElement e = owner.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        written << e.tagName() + '=' + e.text();
    QCOMPARE(written, QStringList({"earlier=", "tervalon:flag=false", "tervalon:empty=", "tervalon:count=3"}));
}

void tst_DesignConstructor::gatheringSkipsFrameworkAndNonExportableProperties()
{
    QObject object;
    SharedProperty hidden("hidden", 1);
    hidden.setIsExportable(false);
    object.setProperty("cvx.own", QVariant::fromValue(SharedProperty("cvx.own", 1)));
    object.setProperty("shown", QVariant::fromValue(SharedProperty("shown", 2)));
    object.setProperty("hidden", QVariant::fromValue(hidden));
    object.setProperty("plain", 3);

    auto names = [](const QList<SharedProperty>& list) {
        QStringList result;
        for (const SharedProperty& p : list)
            result << p.propertyName();
        return result;
    };
    QCOMPARE(names(SharedPropertyXml::getSharedPropertiesOnObject(&object, true)), QStringList({"shown"}));
    QCOMPARE(names(SharedPropertyXml::getSharedPropertiesOnObject(&object, false)),
             QStringList({"shown", "hidden"}));
}

TRV_TEST_GUILESS_MAIN(tst_DesignConstructor)
#include "tst_designconstructor.moc"
