#include <corvexacore/xmltext.h>

#include <testsupport/testsupport.h>

#include <QDomDocument>
#include <QRegularExpression>
#include <QtTest>
#include <testsupport/testmain.h>

using Core::XmlText;

// Bounded reading and guarded writing of the program's XML documents.
class tst_XmlText : public QObject
{
    Q_OBJECT

private slots:
    void nestingBeyondTheLimitIsRefused_data();
    void nestingBeyondTheLimitIsRefused();
    void oversizedDocumentsAreRefused();
    void malformedDocumentsKeepTheParserMessage();
    void forbiddenCharacters_data();
    void forbiddenCharacters();
    void rawControlCharactersAreNeverRead_data();
    void rawControlCharactersAreNeverRead();
    void unwritableTextIsNeverSerialized();
    void piecesMakeTheWholeText_data();
    void piecesMakeTheWholeText();
    void aRefusingSinkStopsTheWriting();
    void placeholdersAreWrittenAsTheirMarkup();
    void textsWithManyEscapesAreWrittenAsTheDomWritesThem_data();
    void textsWithManyEscapesAreWrittenAsTheDomWritesThem();
    void placeholdersCutByTheStreamAreWrittenWhole();
    void attributesAreWrittenInNameOrder();
};

namespace {

QByteArray nested(int depth, const QByteArray& innermost = QByteArray())
{
    QByteArray text;
    text.reserve(depth * 7 + innermost.size());
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    text += innermost;
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

} // namespace

void tst_XmlText::nestingBeyondTheLimitIsRefused_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("read");
    QTest::newRow("at the limit") << nested(XmlText::MaximumDepth) << true;
    QTest::newRow("one past") << nested(XmlText::MaximumDepth + 1) << false;
    QTest::newRow("100000 deep") << nested(100000) << false;
    // Unclosed: the scan stops at the limit before the missing ends matter.
    QTest::newRow("100000 deep, never closed") << QByteArray("<a>").repeated(100000) << false;
    QTest::newRow("deep inside a wide document")
        << QByteArray("<r>" + QByteArray("<b/>").repeated(5000) + nested(300) + "</r>") << false;
    // Markup that only looks like nesting is not counted, and what hides
    // real nesting does not hide it.
    const QByteArray many_opens = QByteArray("<a>").repeated(300);
    QTest::newRow("tags in a comment") << nested(10, "<!--" + many_opens + "-->") << true;
    QTest::newRow("tags in CDATA") << nested(10, "<![CDATA[" + many_opens + "]]>") << true;
    QTest::newRow("tags in a processing instruction") << nested(10, "<?pi " + many_opens + "?>") << true;
    QTest::newRow("tag ends in attribute values") << nested(10, QByteArray("<b v=\">\" w='>'/>").repeated(300)) << true;
    QTest::newRow("empty elements in a row") << nested(10, QByteArray("<b x=\"1\"/>").repeated(1000)) << true;
    QTest::newRow("document type with an internal subset")
        << QByteArray("<!DOCTYPE a [<!ENTITY e \"<a>]>\"> <!-- ]> --> <?p ]>?>]>" + nested(10)) << true;
    QTest::newRow("too deep after a document type")
        << QByteArray("<!DOCTYPE a [<!ENTITY e \"x\">]>" + nested(XmlText::MaximumDepth + 1)) << false;
    QTest::newRow("too deep with end tags in comments and CDATA")
        << QByteArray("<a><!--</a>--><![CDATA[</a>]]>").repeated(XmlText::MaximumDepth + 1) << false;
}

void tst_XmlText::nestingBeyondTheLimitIsRefused()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, read);
    QDomDocument doc;
    QString error;
    int line = -1;
    int column = -1;
    QCOMPARE(XmlText::parse(&doc, text, &error, &line, &column), read);
    QCOMPARE(XmlText::parse(&doc, QString::fromUtf8(text), &error), read);
    QBuffer device(&text);
    QVERIFY(device.open(QIODevice::ReadOnly));
    QCOMPARE(XmlText::parse(&doc, &device, &error), read);
    if (!read) {
        QVERIFY2(error.contains(QString::number(XmlText::MaximumDepth)), qPrintable(error));
        QCOMPARE(line, 1);
        QVERIFY(column > 0);
    }
}

void tst_XmlText::oversizedDocumentsAreRefused()
{
    TestSupport::TemporaryFolder folder;
    const QString path = folder.filePath(QStringLiteral("big.xml"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(XmlText::MaximumSize + 1)); // sparse: nothing is read
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDomDocument doc;
    QString error;
    QVERIFY(!XmlText::parse(&doc, &file, &error));
    QVERIFY2(error.contains(QString::number(XmlText::MaximumSize)), qPrintable(error));
    QCOMPARE(file.pos(), 0);
    QByteArray bytes;
    QVERIFY(!XmlText::readFile(path, &bytes, &error));
    QVERIFY(bytes.isEmpty());
    QVERIFY(!XmlText::readFile(folder.filePath(QStringLiteral("missing.xml")), &bytes, &error));
}

void tst_XmlText::malformedDocumentsKeepTheParserMessage()
{
    QDomDocument doc;
    QString error;
    int line = 0;
    QVERIFY(!XmlText::parse(&doc, QByteArray("<a>\n<b></a>"), &error, &line));
    QVERIFY(!error.isEmpty());
    QCOMPARE(line, 2);
    QVERIFY(XmlText::parse(&doc, QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xe9</a>")));
    QCOMPARE(doc.documentElement().text(), QStringLiteral("\u00e9"));
}

void tst_XmlText::forbiddenCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("at"); // -1: the text can be written
    QTest::newRow("plain") << QStringLiteral("a b <&> \u00e9 \u20ac") << -1;
    QTest::newRow("tab, line feed, return") << QStringLiteral("a\tb\nc\rd") << -1;
    QTest::newRow("astral pair") << QStringLiteral("x\U0001F600y") << -1;
    QTest::newRow("U+FFFD") << QStringLiteral("\uFFFD") << -1;
    QTest::newRow("NUL") << (QStringLiteral("a") + QChar(0) + QStringLiteral("b")) << 1;
    QTest::newRow("U+0001") << QStringLiteral("a\x01" "b") << 1;
    QTest::newRow("vertical tab") << QStringLiteral("ab\x0b") << 2;
    QTest::newRow("escape") << QStringLiteral("\x1b[31m") << 0;
    QTest::newRow("U+FFFE") << QStringLiteral("a\uFFFE") << 1;
    QTest::newRow("U+FFFF") << QStringLiteral("\uFFFF") << 0;
    QTest::newRow("lone high surrogate") << (QStringLiteral("ab") + QChar(0xD800)) << 2;
    QTest::newRow("lone low surrogate") << (QChar(0xDC00) + QStringLiteral("a")) << 0;
}

void tst_XmlText::forbiddenCharacters()
{
    QFETCH(QString, text);
    QFETCH(int, at);
    QCOMPARE(XmlText::findForbiddenCharacter(text), qsizetype(at));
    QCOMPARE(XmlText::forbiddenCharacterMessage(text).isEmpty(), at < 0);

    // What passes the check is written and reads back as the same text, in
    // an element and in an attribute; what fails it is never written.
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("r"));
    root.setAttribute(QStringLiteral("v"), text);
    root.appendChild(doc.createTextNode(text));
    doc.appendChild(root);
    QString written;
    QString error;
    QCOMPARE(XmlText::serialize(doc, 2, &written, &error), at < 0);
    if (at >= 0) {
        QVERIFY2(error.contains(QLatin1String("U+")), qPrintable(error));
        QVERIFY(written.isEmpty());
        return;
    }
    QDomDocument back;
    QVERIFY2(XmlText::parse(&back, written.toUtf8(), &error), qPrintable(error));
    QCOMPARE(back.documentElement().text(), text);
    QCOMPARE(back.documentElement().attribute(QStringLiteral("v")), text);
}

void tst_XmlText::rawControlCharactersAreNeverRead_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("character");
    // Qt's own reader takes the first two rows.
    QTest::newRow("in a namespace declaration's name")
        << QByteArray("<?xml version=\"1.0\"?>\n<!--c-->\n<r xmlns:a=\"u\"\n   xmlns:t\x01\x00\x08n=\"v\"/>") << 4
        << QStringLiteral("U+0001");
    QTest::newRow("in an attribute's name") << QByteArray("<r>\n<e a\x1f=\"1\"/></r>") << 2 << QStringLiteral("U+001F");
    QTest::newRow("in text") << QByteArray("<r>a\x0c</r>") << 1 << QStringLiteral("U+000C");
    QTest::newRow("NUL in a comment") << QByteArray("<r/>\n\n<!--\0-->", 15) << 3 << QStringLiteral("U+0000");
}

// A document holding a control character that XML does not allow is not
// read, wherever the character stands: what is read can be written again.
void tst_XmlText::rawControlCharactersAreNeverRead()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(QString, character);
    QDomDocument doc;
    QString error;
    int at_line = 0;
    const auto check = [&](bool read, const char* form) {
        QVERIFY2(!read, form);
        QVERIFY2(error.contains(character) && error.contains(QString::number(line)),
                 qPrintable(QLatin1String(form) + QLatin1String(": ") + error));
        QCOMPARE(at_line, line);
    };
    check(XmlText::parse(&doc, text, &error, &at_line), "bytes");
    check(XmlText::parse(&doc, QString::fromUtf8(text), &error, &at_line), "text");
    QBuffer device(&text);
    QVERIFY(device.open(QIODevice::ReadOnly));
    check(XmlText::parse(&doc, &device, &error, &at_line), "device");
    // Text of another encoding is read by Qt's reader: where that reader
    // takes the character (a name), it is refused as well.
    const QString decoded = QString::fromUtf8(text);
    QByteArray utf16("\xFF\xFE");
    utf16.append(reinterpret_cast<const char*>(decoded.utf16()), decoded.size() * 2);
    error.clear();
    QVERIFY(!XmlText::parse(&doc, utf16, &error, &at_line));
    QVERIFY2(!error.isEmpty(), "UTF-16");
}

void tst_XmlText::unwritableTextIsNeverSerialized()
{
    // Deep in the tree, in a comment or in a CDATA section: all are refused.
    for (int kind = 0; kind < 3; ++kind) {
        QDomDocument doc;
        QDomElement root = doc.createElement(QStringLiteral("r"));
        doc.appendChild(root);
        QDomElement inner = doc.createElement(QStringLiteral("inner"));
        root.appendChild(inner);
        const QString bad = QStringLiteral("x\x01y");
        if (kind == 0)
            inner.appendChild(doc.createComment(bad));
        else if (kind == 1)
            inner.appendChild(doc.createCDATASection(bad));
        else
            inner.setAttribute(QStringLiteral("a"), bad);
        QString written;
        QString error;
        QVERIFY(!XmlText::serialize(doc, 2, &written, &error));
        QVERIFY2(error.contains(QLatin1String("line 2")) || error.contains(QLatin1String("line 3")),
                 qPrintable(error));
    }
}

void tst_XmlText::piecesMakeTheWholeText_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("bigText");
    QTest::addColumn<int>("unwritableLine");

    const QByteArray declared = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!--c-->\n<!DOCTYPE component>\n"
                                "<r a=\"1\"><b>t\xe9</b><c/><d>x<e/>y</d></r>\n<!--after-->\n";
    // Long enough to reach the device in several writes, with a surrogate
    // pair on every possible piece boundary.
    QString pairs;
    for (int i = 0; i < 40000; ++i)
        pairs += (i % 7 == 0) ? QString::fromUcs4(U"\U0001F600") : QStringLiteral("a");
    QTest::newRow("plain") << QByteArray("<r><a>1</a><b/></r>") << QString() << 0;
    // The stream takes no encoding from the declaration: the text stays as
    // the DOM has it, declaration included.
    QTest::newRow("declared latin-1") << declared << QString::fromUcs4(U"\u20AC \U0001F600") << 0;
    QTest::newRow("declared without encoding") << QByteArray("<?xml version='1.0'?><r/>") << QString() << 0;
    QTest::newRow("long, pairs across pieces") << declared << pairs << 0;
    QTest::newRow("lone surrogate at the end") << QByteArray("<r>\n<a/>\n</r>") << (pairs + QChar(0xD800)) << 3;
    QTest::newRow("control character late") << QByteArray("<r>\n<a/>\n</r>") << (pairs + QChar(0x1)) << 3;
}

void tst_XmlText::piecesMakeTheWholeText()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, bigText);
    QFETCH(int, unwritableLine);
    QDomDocument doc;
    QVERIFY(doc.setContent(source));
    if (!bigText.isEmpty()) {
        QDomElement big = doc.createElement(QStringLiteral("big"));
        big.appendChild(doc.createTextNode(bigText));
        doc.documentElement().appendChild(big);
    }
    const QString declaration = doc.firstChild().nodeValue();

    QString streamed;
    QString error;
    int count = 0;
    const bool written = XmlText::serialize(
        doc, 2,
        [&](QStringView piece) {
            streamed += piece;
            ++count;
            return !piece.isEmpty() && !piece.back().isHighSurrogate();
        },
        &error);
    QCOMPARE(doc.firstChild().nodeValue(), declaration);
    if (unwritableLine > 0) {
        QVERIFY(!written);
        QVERIFY2(error.contains(QStringLiteral("line %1 ").arg(unwritableLine)), qPrintable(error));
        return;
    }
    QVERIFY2(written, qPrintable(error));
    QCOMPARE(streamed, doc.toString(2));
    if (bigText.size() > 100000)
        QVERIFY(count > 1);
}

// The DOM keeps attributes in a hash seeded per process: the same document
// must not come out in another order with the next run.
void tst_XmlText::attributesAreWrittenInNameOrder()
{
    const QStringList names{"zeta", "beta", "yota", "alpha", "xi", "gamma", "xmlns:t"};
    const auto build = [](const QStringList& order, int repeat) {
        QDomDocument doc;
        doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                        QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
        QDomElement root = doc.createElement(QStringLiteral("r"));
        doc.appendChild(root);
        // Markup inside comments, character data and instructions is text.
        root.appendChild(doc.createComment(QStringLiteral(" <c z=\"1\" a=\"2\"> ")));
        root.appendChild(doc.createCDATASection(QStringLiteral("<c z=\"1\" a=\"2\">")));
        root.appendChild(doc.createProcessingInstruction(QStringLiteral("pi"), QStringLiteral("<c z=\"1\" a=\"2\">")));
        for (int i = 0; i < repeat; ++i) {
            QDomElement e = doc.createElement(QStringLiteral("e"));
            for (const QString& name : order)
                e.setAttribute(name, name == QLatin1String("xmlns:t") ? QStringLiteral("urn:t")
                                                                      : name + QStringLiteral("=> /'x'\"") + QString::number(i));
            if (i % 2)
                e.appendChild(doc.createTextNode(QStringLiteral("a > b")));
            root.appendChild(e);
        }
        return doc;
    };
    QStringList reversed = names;
    std::reverse(reversed.begin(), reversed.end());
    // Thousands of tags, so that the stream hands tags over cut in pieces.
    QString first;
    QString second;
    QVERIFY(XmlText::serialize(build(names, 3000), 2, &first));
    QVERIFY(XmlText::serialize(build(reversed, 3000), 2, &second));
    QCOMPARE(first, second);
    QVERIFY(first.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n")));
    QVERIFY(first.contains(QStringLiteral("<!-- <c z=\"1\" a=\"2\"> -->")));
    QVERIFY(first.contains(QStringLiteral("<![CDATA[<c z=\"1\" a=\"2\">]]>")));
    QVERIFY(first.contains(QStringLiteral("<?pi <c z=\"1\" a=\"2\">?>")));
    const auto tag = [](int i) {
        QString text = QStringLiteral("<e xmlns:t=\"urn:t\"");
        for (const char* name : {"alpha", "beta", "gamma", "xi", "yota", "zeta"})
            text += QStringLiteral(" %1=\"%1=> /'x'&quot;%2\"").arg(QLatin1String(name)).arg(i);
        return text + (i % 2 ? QStringLiteral(">a > b</e>") : QStringLiteral("/>"));
    };
    for (int i : {0, 1, 1234, 2999})
        QVERIFY2(first.contains(tag(i)), qPrintable(tag(i)));
    QCOMPARE(first.count(QStringLiteral("<e xmlns:t=\"urn:t\" alpha=")), 3000);
    // The document reads back with every value as it was.
    QDomDocument back;
    QVERIFY(XmlText::parse(&back, first));
    QCOMPARE(back.documentElement().elementsByTagName(QStringLiteral("e")).at(7).toElement().attribute(
                 QStringLiteral("xi")),
             QStringLiteral("xi=> /'x'\"7"));
}

void tst_XmlText::aRefusingSinkStopsTheWriting()
{
    QDomDocument doc;
    QVERIFY(doc.setContent(QByteArray("<r><a>1</a></r>")));
    QString error = QStringLiteral("stale");
    int calls = 0;
    QVERIFY(!XmlText::serialize(
        doc, 2,
        [&calls](QStringView) {
            ++calls;
            return false;
        },
        &error));
    QCOMPARE(calls, 1);
    QVERIFY(error.isEmpty());
}

void tst_XmlText::placeholdersAreWrittenAsTheirMarkup()
{
    QDomDocument doc;
    QVERIFY(doc.setContent(QByteArray("<r><a/><?other 1?></r>")));
    QDomElement root = doc.documentElement();
    root.insertBefore(doc.createProcessingInstruction(QStringLiteral("stand-in"), QStringLiteral("1")), QDomNode());
    root.appendChild(doc.createProcessingInstruction(QStringLiteral("stand-in"), QStringLiteral("2:x y")));

    XmlText::Placeholders placeholders;
    placeholders.target = QStringLiteral("stand-in");
    placeholders.count = 2;
    QStringList asked;
    placeholders.markup = [&asked](QStringView data, QString* markup) {
        asked << data.toString();
        *markup = QStringLiteral("  <m>%1</m>").arg(data);
        return data != u"refused";
    };
    QString written;
    QString error;
    const auto write = [&written](QStringView piece) {
        written += piece;
        return true;
    };
    QVERIFY2(XmlText::serialize(doc, 2, write, &error, placeholders), qPrintable(error));
    QCOMPARE(asked, (QStringList{QStringLiteral("1"), QStringLiteral("2:x y")}));
    QCOMPARE(written, QStringLiteral("<r>\n  <m>1</m>\n  <a/>\n<?other 1?>\n  <m>2:x y</m>\n</r>\n"));

    // One placeholder fewer than expected, or markup refused: nothing to keep.
    placeholders.count = 3;
    written.clear();
    QVERIFY(!XmlText::serialize(doc, 2, write, &error, placeholders));
    QVERIFY2(error.contains(QLatin1String("2 of 3")), qPrintable(error));
    placeholders.count = 2;
    root.lastChild().toProcessingInstruction().setData(QStringLiteral("refused"));
    QVERIFY(!XmlText::serialize(doc, 2, write, &error, placeholders));
    QVERIFY2(error.contains(QLatin1String("refused")), qPrintable(error));
    // Markup with a character XML cannot carry is refused as any text is.
    root.lastChild().toProcessingInstruction().setData(QStringLiteral("bad\x01"));
    QVERIFY(!XmlText::serialize(doc, 2, write, &error, placeholders));
    QVERIFY2(error.contains(QLatin1String("U+0001")), qPrintable(error));
}


void tst_XmlText::textsWithManyEscapesAreWrittenAsTheDomWritesThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("writable");
    // Every character the DOM escapes in an attribute or a text, and those
    // it leaves alone, in runs long enough to be escaped by the writer.
    const QString mixed = QStringLiteral("<>&\"'\n\r\t]]>]]]>] ]>x\u00e9") + QString::fromUcs4(U"\U0001F600");
    QTest::newRow("ampersands") << QString(5000, QLatin1Char('&')) << true;
    QTest::newRow("every kind") << mixed.repeated(200) << true;
    QTest::newRow("few escapes") << (QStringLiteral("a&b") + QString(10000, QLatin1Char('x'))) << true;
    QString scrambled;
    quint32 seed = 7;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245u + 12345u;
        scrambled += mixed.at(int((seed >> 16) % quint32(mixed.size() - 2)));
    }
    QTest::newRow("scrambled") << scrambled << true;
    // A control character anywhere: refused, as before.
    QTest::newRow("control character") << (mixed.repeated(100) + QChar(0x1) + QStringLiteral("0") + QChar(0x2))
                                       << false;
}

void tst_XmlText::textsWithManyEscapesAreWrittenAsTheDomWritesThem()
{
    QFETCH(QString, text);
    QFETCH(bool, writable);
    QDomDocument doc(QStringLiteral("component"));
    QDomElement root = doc.createElement(QStringLiteral("r"));
    doc.appendChild(root);
    for (int i = 0; i < 3; ++i) {
        QDomElement item = doc.createElement(QStringLiteral("item"));
        item.setAttribute(QStringLiteral("a"), text);
        item.setAttribute(QStringLiteral("b"), QStringLiteral("plain"));
        item.setAttributeNS(QStringLiteral("urn:x"), QStringLiteral("x:c"), text.left(3000));
        item.appendChild(doc.createTextNode(text));
        item.appendChild(doc.createComment(QStringLiteral("between")));
        item.appendChild(doc.createTextNode(text.right(2000)));
        root.appendChild(item);
    }
    root.appendChild(doc.createCDATASection(QStringLiteral("<&>")));
    // What the DOM writes, with each element's attributes in name order.
    QString expected = writable ? doc.toString(2) : QString();
    static const QRegularExpression tag(QStringLiteral("<item((?: [^=\\s]+=\"[^\"]*\")+)>"));
    static const QRegularExpression attribute(QStringLiteral(" ([^=\\s]+)=\"[^\"]*\""));
    for (QRegularExpressionMatch match = tag.match(expected); match.hasMatch();
         match = tag.match(expected, match.capturedStart() + 1)) {
        QList<QPair<QString, QString>> attributes;
        for (const QRegularExpressionMatch& one : attribute.globalMatch(match.captured(1)))
            attributes.append({one.captured(1), one.captured(0)});
        std::sort(attributes.begin(), attributes.end(), [](const auto& a, const auto& b) {
            const bool a_declares = a.first.startsWith(QLatin1String("xmlns"));
            const bool b_declares = b.first.startsWith(QLatin1String("xmlns"));
            return a_declares != b_declares ? a_declares : a.first < b.first;
        });
        QString sorted = QStringLiteral("<item");
        for (const auto& one : std::as_const(attributes))
            sorted += one.second;
        expected.replace(match.capturedStart(1), match.capturedLength(1), sorted.mid(5));
    }

    QString written;
    QString error;
    QCOMPARE(XmlText::serialize(doc, 2, &written, &error), writable);
    if (writable)
        QCOMPARE(written, expected);
    else
        QVERIFY2(error.contains(QLatin1String("U+0001")), qPrintable(error));
    // The document holds its texts as before.
    const QDomElement first = root.firstChildElement(QStringLiteral("item"));
    QCOMPARE(first.attribute(QStringLiteral("a")), text);
    QCOMPARE(first.firstChild().nodeValue(), text);
}

void tst_XmlText::placeholdersCutByTheStreamAreWrittenWhole()
{
    // The text stream hands its buffer over when it holds 16 KiB: text of
    // each length around that before a placeholder cuts the placeholder at
    // each place, and a placeholder longer than that is always cut.
    XmlText::Placeholders placeholders;
    placeholders.target = QStringLiteral("stand-in");
    placeholders.count = 2;
    placeholders.markup = [](QStringView data, QString* markup) {
        *markup = QStringLiteral("<m>%1</m>").arg(data.size());
        return true;
    };
    const QString long_data(100 * 1024, QLatin1Char('n'));
    for (int before = 16300; before < 16420; ++before) {
        QDomDocument doc;
        QDomElement root = doc.createElement(QStringLiteral("r"));
        doc.appendChild(root);
        QDomElement text = doc.createElement(QStringLiteral("t"));
        text.appendChild(doc.createTextNode(QString(before, QLatin1Char('x'))));
        root.appendChild(text);
        root.appendChild(doc.createProcessingInstruction(placeholders.target, QStringLiteral("1:short")));
        root.appendChild(doc.createProcessingInstruction(placeholders.target, long_data));
        QString written;
        QString error;
        const bool done = XmlText::serialize(
            doc, 0,
            [&written](QStringView piece) {
                written += piece;
                return true;
            },
            &error, placeholders);
        QVERIFY2(done, qPrintable(QStringLiteral("%1 before: %2").arg(before).arg(error)));
        QVERIFY(written.endsWith(QStringLiteral("<m>7</m>\n<m>%1</m>\n</r>\n").arg(long_data.size())));
        QVERIFY(!written.contains(QLatin1String("stand-in")));
    }
}

TRV_TEST_GUILESS_MAIN(tst_XmlText)
#include "tst_xmltext.moc"
