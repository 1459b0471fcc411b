// Reading and copying item groupings: what the structure file may hold and
// what an assignment keeps.
#include <structures/itemgrouping.h>
#include <structures/designstructure.h>

#include <QDomDocument>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;

class tst_ItemGrouping : public QObject
{
    Q_OBJECT

private slots:
    void readsWhatTheFileHolds_data();
    void readsWhatTheFileHolds();
    void assignmentKeepsTheName();
};

void tst_ItemGrouping::readsWhatTheFileHolds_data()
{
    QTest::addColumn<QString>("children");
    QTest::addColumn<bool>("generatedOnly");
    QTest::addColumn<bool>("versionsPrevious");
    QTest::addColumn<QString>("includeList");
    QTest::newRow("letter case of booleans")
        << "<tervalon:generatedOnly>TRUE</tervalon:generatedOnly><tervalon:versionPrevious>True</tervalon:versionPrevious>"
        << true << true << "keep";
    QTest::newRow("other text reads false")
        << "<tervalon:generatedOnly>yes</tervalon:generatedOnly>" << false << false << "keep";
    QTest::newRow("last CDATA wins")
        << "<tervalon:includeList><![CDATA[*.v]]>text<![CDATA[*.bit *.rpt]]></tervalon:includeList>" << false
        << false << "*.bit *.rpt";
    QTest::newRow("list without CDATA stays") << "<tervalon:includeList>*.v</tervalon:includeList>" << false
                                              << false << "keep";
    QTest::newRow("empty CDATA empties") << "<tervalon:includeList><![CDATA[]]></tervalon:includeList>" << false
                                         << false << "";
}

void tst_ItemGrouping::readsWhatTheFileHolds()
{
    QFETCH(QString, children);
    QFETCH(bool, generatedOnly);
    QFETCH(bool, versionsPrevious);
    QFETCH(QString, includeList);
    QDomDocument doc;
    QVERIFY(doc.setContent(QStringLiteral("<tervalon:itemGrouping xmlns:tervalon=\"x\">") + children
                           + QStringLiteral("</tervalon:itemGrouping>")));
    ItemGrouping grouping;
    grouping.setIncludeList(QStringLiteral("keep"));
    QDomElement element = doc.documentElement();
    QList<QPointer<QObject>> imported;
    QCOMPARE(int(grouping.importXml(&doc, &element, imported)), 0);
    QCOMPARE(grouping.generatedItemsOnly(), generatedOnly);
    QCOMPARE(grouping.versionsPrevious(), versionsPrevious);
    QCOMPARE(grouping.includeList(), includeList);

    // What is written reads back the same.
    QDomDocument out;
    QDomElement written = out.createElement(QStringLiteral("tervalon:itemGrouping"));
    out.appendChild(written);
    QCOMPARE(int(grouping.exportXml(&out, &written)), 0);
    ItemGrouping again;
    QCOMPARE(int(again.importXml(&out, &written, imported)), 0);
    QVERIFY(again == grouping);
}

void tst_ItemGrouping::assignmentKeepsTheName()
{
    ItemGrouping target;
    target.setObjectName(QStringLiteral("Bitstreams"));
    ItemGrouping source;
    source.setObjectName(QStringLiteral("Scratch"));
    source.setGeneratedItemsOnly(true);
    source.setIncludeList(QStringLiteral("*.bit"));
    target.setModificationState(false);
    target = source;
    QCOMPARE(target.objectName(), QStringLiteral("Bitstreams"));
    QVERIFY(target == source);
    QVERIFY(target.isModified());
}

TRV_TEST_MAIN(tst_ItemGrouping)
#include "tst_itemgrouping.moc"
