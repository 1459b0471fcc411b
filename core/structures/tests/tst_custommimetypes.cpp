#include <structures/custommimetypes.h>
#include <mimetypes/mimedatabase.h>
#include <logging/logger.h>
#include <testsupport/testsupport.h>

#include <QImage>
#include <QPainter>
#include <QtTest>
#include <testsupport/testmain.h>

using TervalonCore::CustomMimeTypes;
using MimeTypes::MimeDatabase;

namespace {

// The errors logged while it lives.
class LoggedErrors
{
public:
    LoggedErrors()
    {
        m_connection = QObject::connect(Logging::Logger::instance(), &Logging::Logger::messageLogged,
                                        [this](const QString&, Logging::Logger::MessageType type,
                                               const QString& message, bool) {
                                            if (type == Logging::Logger::Error)
                                                m_errors.append(message);
                                        });
    }
    ~LoggedErrors() { QObject::disconnect(m_connection); }
    QStringList take() { return std::exchange(m_errors, QStringList()); }

private:
    QMetaObject::Connection m_connection;
    QStringList m_errors;
};

} // namespace

class tst_CustomMimeTypes : public QObject
{
    Q_OBJECT

private slots:
    void defaultLocationIsBesideTheProgram();
    void lookupFindsDirectEntriesByExactName_data();
    void lookupFindsDirectEntriesByExactName();
    void absentTypeLogsNothing();
    void unusableFilesAreLoggedAndGiveNullElements();
    void databaseIsSharedAndKnowsTheCustomTypes();
    void brokenCustomFileLeavesSystemTypes();
    void shippedFileClassifiesHdlAndWorkbenchFiles_data();
    void shippedFileClassifiesHdlAndWorkbenchFiles();
    void shippedFileMarksToolOutputGenerated();
    void pixmapTextRoundTrip();
};

void tst_CustomMimeTypes::defaultLocationIsBesideTheProgram()
{
    CustomMimeTypes types;
    QCOMPARE(types.customMimeTypeDatabaseLocation(),
             QCoreApplication::applicationDirPath() + "/config/tervalon_mime_types.xml");
}

void tst_CustomMimeTypes::lookupFindsDirectEntriesByExactName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("comment");
    QTest::newRow("first of two entries") << "application/vnd.test.netlist" << "first";
    QTest::newRow("exact case") << "Text/X-Case" << "Grüße";
    QTest::newRow("other case is no match") << "text/x-case" << "";
    QTest::newRow("nested entry is not found") << "text/x-nested" << "";
}

void tst_CustomMimeTypes::lookupFindsDirectEntriesByExactName()
{
    QFETCH(QString, name);
    QFETCH(QString, comment);
    CustomMimeTypes types(TestSupport::fixturesPath("entries.xml"));
    const QDomElement entry = types.findCustomMimeTypeElement(name);
    QCOMPARE(entry.isNull(), comment.isEmpty());
    QCOMPARE(entry.firstChildElement("comment").text(), comment);
}

void tst_CustomMimeTypes::absentTypeLogsNothing()
{
    LoggedErrors errors;
    CustomMimeTypes types(TestSupport::fixturesPath("entries.xml"));
    QVERIFY(types.findCustomMimeTypeElement("text/x-absent").isNull());
    const QDomElement netlist = types.findCustomMimeTypeElement("application/vnd.test.netlist");
    QCOMPARE(netlist.firstChildElement("x:generated").text(), QStringLiteral("true"));
    QCOMPARE(errors.take(), QStringList());
}

void tst_CustomMimeTypes::unusableFilesAreLoggedAndGiveNullElements()
{
    LoggedErrors errors;
    const QString missing = TestSupport::fixturesPath("missing.xml");
    QVERIFY(CustomMimeTypes(missing).findCustomMimeTypeElement("text/x-a").isNull());
    QCOMPARE(errors.take(),
             QStringList("Input custom mime type file does not exist. Cannot open it: " + missing));

    const QString broken = TestSupport::fixturesPath("broken.xml");
    QVERIFY(CustomMimeTypes(broken).findCustomMimeTypeElement("text/x-a").isNull());
    const QStringList parseErrors = errors.take();
    QCOMPARE(parseErrors.size(), 1);
    QVERIFY2(QRegularExpression("^The input custom mime type file \"" + QRegularExpression::escape(broken)
                                + "\" could not be parsed by QDomDocument\\. Error on line 4 "
                                  "column \\d+: .+")
                 .match(parseErrors.first())
                 .hasMatch(),
             qPrintable(parseErrors.first()));

    TestSupport::TemporaryFolder folder;
    const QString unreadable = folder.writeFile("locked.xml", "<mime-info/>");
    QFile::setPermissions(unreadable, QFileDevice::WriteOwner);
    if (QFile(unreadable).open(QIODevice::ReadOnly))
        QSKIP("running with rights that read any file");
    QVERIFY(CustomMimeTypes(unreadable).findCustomMimeTypeElement("text/x-a").isNull());
    QVERIFY(errors.take().first().startsWith("Input custom mime type file cannot be opened: "));
}

void tst_CustomMimeTypes::databaseIsSharedAndKnowsTheCustomTypes()
{
    CustomMimeTypes types(TestSupport::fixturesPath("entries.xml"));
    MimeDatabase* db = types.mimeDatabase();
    QVERIFY(db);
    QCOMPARE(types.mimeDatabase(), db);
    QCOMPARE(db->mimeTypeForFile("top.ngc").name(), QStringLiteral("application/vnd.test.netlist"));
    QCOMPARE(db->mimeTypeForFile("a.case").name(), QStringLiteral("Text/X-Case"));
}

void tst_CustomMimeTypes::brokenCustomFileLeavesSystemTypes()
{
    LoggedErrors errors;
    CustomMimeTypes types(TestSupport::fixturesPath("broken.xml"));
    QVERIFY(types.mimeDatabase()->mimeTypeForName("text/plain").isValid());
    const QStringList logged = errors.take();
    QCOMPARE(logged.size(), 1);
    QVERIFY2(logged.first().startsWith("The custom mime types are not available: "),
             qPrintable(logged.first()));
    QVERIFY(logged.first().contains("broken.xml"));
    QVERIFY(logged.first().contains("line 4"));
}

void tst_CustomMimeTypes::shippedFileClassifiesHdlAndWorkbenchFiles_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("ancestor");
    QTest::newRow("vhdl") << "alu.vhd" << "text/x-vhdl" << "text/plain";
    QTest::newRow("verilog") << "top.v" << "text/x-verilog" << "text/plain";
    QTest::newRow("systemverilog") << "tb.sv" << "text/x-systemverilog" << "text/x-verilog";
    QTest::newRow("ucf") << "pins.ucf" << "application/vnd.xilinx.user_constraints_file"
                         << "text/plain";
    QTest::newRow("xdc") << "pins.xdc" << "application/vnd.xilinx.vivado.xilinx_design_constraints"
                         << "text/x-tcl";
    QTest::newRow("tcl") << "build.tcl" << "text/x-tcl" << "text/plain";
    QTest::newRow("tex") << "manual.tex" << "text/x-tex" << "text/plain";
    QTest::newRow("design") << "cpu.tvd.xml" << "application/vnd.tervalon.design"
                            << "application/xml";
    QTest::newRow("structure") << "fw.tds.xml" << "application/vnd.tervalon.design-structure"
                               << "application/xml";
    QTest::newRow("netlist") << "core.ngc" << "application/eda.hdl.netlist"
                             << "application/octet-stream";
}

void tst_CustomMimeTypes::shippedFileClassifiesHdlAndWorkbenchFiles()
{
    QFETCH(QString, fileName);
    QFETCH(QString, type);
    QFETCH(QString, ancestor);
    LoggedErrors errors;
    static CustomMimeTypes shipped(QStringLiteral(TRV_BINARY_DIR "/bin/config/tervalon_mime_types.xml"));
    const MimeTypes::MimeType found = shipped.mimeDatabase()->mimeTypeForFile(fileName);
    QCOMPARE(errors.take(), QStringList());
    QCOMPARE(found.name(), type);
    QVERIFY(found.inherits(ancestor));
}

void tst_CustomMimeTypes::shippedFileMarksToolOutputGenerated()
{
    CustomMimeTypes shipped(QStringLiteral(TRV_BINARY_DIR "/bin/config/tervalon_mime_types.xml"));
    const auto generated = [&](const QString& name) {
        return shipped.findCustomMimeTypeElement(name).firstChildElement("x:generated").text();
    };
    QCOMPARE(generated("application/eda.hdl.netlist"), QStringLiteral("true"));
    QCOMPARE(generated("application/vnd.xilinx.bitstream"), QStringLiteral("true"));
    QCOMPARE(generated("text/x-vhdl"), QString());
}

void tst_CustomMimeTypes::pixmapTextRoundTrip()
{
    QImage image(5, 3, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixel(1, 2, qRgba(10, 200, 30, 255));
    const QString text = CustomMimeTypes::pixmapToString(QPixmap::fromImage(image));
    const QPixmap back = CustomMimeTypes::stringToPixmap(text);
    QCOMPARE(back.size(), QSize(5, 3));
    QCOMPARE(back.toImage().convertToFormat(QImage::Format_ARGB32), image);
    QVERIFY(CustomMimeTypes::stringToPixmap(QStringLiteral("not a png")).isNull());
    QVERIFY(CustomMimeTypes::stringToPixmap(QString()).isNull());
}

TRV_TEST_MAIN(tst_CustomMimeTypes)
#include "tst_custommimetypes.moc"
