#include <corvexacore/xmlmarkupwriter.h>

#include <QDomDocument>
#include <QtTest>
#include <testsupport/testmain.h>

using Core::XmlMarkupWriter;

// Elements written as text come out exactly as the DOM writes the same nodes.
class tst_XmlMarkupWriter : public QObject
{
    Q_OBJECT

private slots:
    void writesWhatTheDocumentWrites_data();
    void writesWhatTheDocumentWrites();
};

void tst_XmlMarkupWriter::writesWhatTheDocumentWrites_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QStringLiteral("plain text");
    QTest::newRow("empty") << QString();
    QTest::newRow("markup") << QStringLiteral("a < b && c > d");
    QTest::newRow("section end") << QStringLiteral("x]]>y]>z]]]>");
    QTest::newRow("quotes") << QStringLiteral("\"double\" 'single'");
    QTest::newRow("white space") << QStringLiteral(" tab\there\r\nline\rreturn ");
    QTest::newRow("beyond ASCII") << QString::fromUcs4(U"Grüße \u20AC \U0001F600");
    QTest::newRow("references as text") << QStringLiteral("&amp; &#x41; &lt;");
}

void tst_XmlMarkupWriter::writesWhatTheDocumentWrites()
{
    QFETCH(QString, text);
    // Two wrappers put the written elements at depth 2.
    QDomDocument doc;
    QDomElement outer = doc.createElement(QStringLiteral("outer"));
    doc.appendChild(outer);
    QDomElement wrapper = doc.createElement(QStringLiteral("wrapper"));
    outer.appendChild(wrapper);
    QDomElement a = doc.createElement(QStringLiteral("p:a"));
    a.setAttribute(QStringLiteral("v"), text);
    wrapper.appendChild(a);
    QDomElement b = doc.createElement(QStringLiteral("b"));
    b.appendChild(doc.createTextNode(text));
    a.appendChild(b);
    a.appendChild(doc.createElement(QStringLiteral("c")));
    QDomElement d = doc.createElement(QStringLiteral("d"));
    a.appendChild(d);
    QDomElement e = doc.createElement(QStringLiteral("e"));
    e.setAttribute(QStringLiteral("w"), text);
    d.appendChild(e);
    const QString whole = doc.toString(2);
    const qsizetype start = whole.indexOf(QLatin1String("    <p:a"));
    const qsizetype end = whole.indexOf(QLatin1String("  </wrapper>"));
    QVERIFY(start > 0 && end > start);

    QString written;
    XmlMarkupWriter writer(&written, 2, 2);
    writer.startElement(QLatin1String("p:a"));
    writer.attribute(QLatin1String("v"), text);
    writer.textElement(QLatin1String("b"), text);
    writer.startElement(QLatin1String("c"));
    writer.endElement();
    writer.startElement(QLatin1String("d"));
    writer.startElement(QLatin1String("e"));
    writer.attribute(QLatin1String("w"), text);
    writer.endElement();
    writer.endElement();
    writer.endElement();
    QCOMPARE(written, whole.mid(start, end - start));

    // And it reads back as the same text.
    QDomDocument back;
    QVERIFY(back.setContent(written));
    QCOMPARE(back.documentElement().attribute(QStringLiteral("v")), text);
    QCOMPARE(back.documentElement().firstChildElement(QStringLiteral("b")).text(), text);
}

TRV_TEST_GUILESS_MAIN(tst_XmlMarkupWriter)
#include "tst_xmlmarkupwriter.moc"
