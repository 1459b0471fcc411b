#include "xilinxexportsession.h"

#include <XilinxAddin/xilinxexportcontext.h>
#include <XilinxAddin/xilinxprjwriter.h>

#include <testsupport/loggedmessages.h>

#include <corvexacore/objectmanager.h>

#include <QDirIterator>
#include <QtTest>

using namespace Plugins;
using XilinxExportTest::fileOf;
using XilinxExportTest::readText;

// The script writers of the Xilinx export: their text as written, read back
// by tclsh, and what they add to the design.
class tst_XilinxScripts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void tclWords_data();
    void tclWords();

    void prjDirect();
    void prjWithoutSourcesIsNotWritten();
    void prjRefusesNothingToWork();
    void prjWithoutToolWritesDirectAndLeavesNoScratch();

private:
    std::unique_ptr<FirmwareBase::FirmwareDesign> sourcesDesign(const QString& name, const QString& top = QString());
    QStringList scratchFolders() const;

    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_work;
    FirmwareBase::FirmwarePlugin m_plugin;
    int m_counter = 0;
};

void tst_XilinxScripts::initTestCase()
{
    QVERIFY(XilinxExportTest::startSession(m_session, &m_plugin));
    QVERIFY(TestSupport::loadDesignParsers());
}

void tst_XilinxScripts::init()
{
    XilinxExportTest::setLocalSetting(QStringLiteral("Plugins"), QVariant());
}

std::unique_ptr<FirmwareBase::FirmwareDesign> tst_XilinxScripts::sourcesDesign(const QString& name, const QString& top)
{
    auto design = XilinxExportTest::firmwareDesign(
        name, m_work.filePath(name + QString::number(++m_counter)),
        {{QStringLiteral("src/core.vhd"), "--"},
         {QStringLiteral("src/uart.v"), "//"},
         {QStringLiteral("src/top.vhd"), "--"},
         {QStringLiteral("src/gone.vhd"), "--"},
         {QStringLiteral("src/off.vhd"), "--"},
         {QStringLiteral("src/made.vhd"), "--"},
         {QStringLiteral("constraints/top.ucf"), "NET clk LOC = A1;"}},
        top);
    if (!design)
        return nullptr;
    fileOf(design.get(), QStringLiteral("src/core.vhd"))->setCategoryString(QStringLiteral("cores"));
    fileOf(design.get(), QStringLiteral("src/uart.v"))->setCategoryString(QStringLiteral("io::serial"));
    QFile::remove(design->workingFolderPath() + QStringLiteral("/src/gone.vhd"));
    design->setFileActivity(fileOf(design.get(), QStringLiteral("src/off.vhd")), false);
    fileOf(design.get(), QStringLiteral("src/made.vhd"))->setIsGenerated(true);
    return design;
}

QStringList tst_XilinxScripts::scratchFolders() const
{
    return QDir(QDir::tempPath()).entryList({QStringLiteral("trv-prj-*")}, QDir::Dirs);
}

void tst_XilinxScripts::tclWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "/home/ana/src/top.vhd";
    QTest::newRow("blanks") << "/home/ana/my designs/top level.vhd";
    QTest::newRow("quote, dollar, brackets") << "/d/\"x\"/$HOME/[exec rm -rf x]/a.vhd";
    QTest::newRow("backslashes and braces") << "C:\\work\\{a}\\b.vhd";
    QTest::newRow("line break") << "first\nputs owned";
    QTest::newRow("empty") << "";
}

void tst_XilinxScripts::tclWords()
{
    QFETCH(QString, text);
    TestSupport::TemporaryFolder folder;
    const QString script = folder.writeFile(QStringLiteral("word.tcl"),
                                            ("set word " + XilinxScriptText::tclWord(text)
                                             + "\nputs -nonewline \"[llength [list "
                                             + XilinxScriptText::tclWord(text) + "]]|$word|\"")
                                                .toUtf8());
    bool ok = false;
    const QString output = XilinxExportTest::evaluateInTclsh(script, QString(), &ok);
    QVERIFY2(ok, qPrintable(output));
    QCOMPARE(output, QStringLiteral("1|") + text + QLatin1Char('|'));
}

void tst_XilinxScripts::prjDirect()
{
    auto design = sourcesDesign(QStringLiteral("direct"));
    QVERIFY(design);
    const QString wf = design->workingFolderPath();
    const QString output = wf + QStringLiteral("/out/direct.prj");
    QDir().mkpath(wf + QStringLiteral("/out"));
    XilinxPrjWriter writer;
    QVERIFY(writer.write(output, design.get(), QString(), XilinxExportContext::ParserOptions(0x08 | 0x10)));
    // Verilog keeps its keyword, an uncategorised file goes to "work", the
    // missing, inactive and generated files are left out.
    QCOMPARE(readText(output), QStringLiteral("\nvhdl cores %1/src/core.vhd\nverilog io::serial %1/src/uart.v"
                                              "\nvhdl work %1/src/top.vhd")
                                   .arg(wf));
    TervalonCore::DesignFile* added = design->hasFileAtPath(output);
    QVERIFY(added);
    QVERIFY(Core::ObjectManager::getSharedProperty(added, QStringLiteral("Generated Item")).value().toBool());
    QVERIFY(design->hasFolderAtPath(wf + QStringLiteral("/out")));
    QCOMPARE(XilinxPrjWriter::directText(design.get(), QString()), readText(output));
}

void tst_XilinxScripts::prjWithoutSourcesIsNotWritten()
{
    auto design = XilinxExportTest::firmwareDesign(QStringLiteral("empty"), m_work.filePath(QStringLiteral("empty")),
                                                   {{QStringLiteral("doc/readme.txt"), "-"}});
    QVERIFY(design);
    const QString output = design->workingFolderPath() + QStringLiteral("/empty.prj");
    XilinxPrjWriter writer;
    QVERIFY(!writer.write(output, design.get(), QString(), XilinxExportContext::ParserOptions(0x08 | 0x10)));
    QCOMPARE(readText(output), QString());
    QVERIFY(!design->hasFileAtPath(output));
    // The folder is added also when the file does not count as written.
    QVERIFY(design->hasFolderAtPath(design->workingFolderPath()));
}

void tst_XilinxScripts::prjRefusesNothingToWork()
{
    auto design = sourcesDesign(QStringLiteral("refuse"));
    QVERIFY(design);
    XilinxPrjWriter writer;
    const QStringList messages = TestSupport::loggedMessages([&]() {
        QVERIFY(!writer.write(QString(), design.get()));
        QVERIFY(!writer.write(m_work.filePath(QStringLiteral("x.prj")), nullptr));
    });
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
    QVERIFY(!QFile::exists(m_work.filePath(QStringLiteral("x.prj"))));
}

void tst_XilinxScripts::prjWithoutToolWritesDirectAndLeavesNoScratch()
{
    auto design = sourcesDesign(QStringLiteral("notool"), QStringLiteral("src/top.vhd"));
    QVERIFY(design);
    const QString wf = design->workingFolderPath();
    // The working folder's own "temp" is the user's.
    const QString keep = wf + QStringLiteral("/temp/keep.txt");
    QDir().mkpath(wf + QStringLiteral("/temp"));
    QFile file(keep);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QStringList before = scratchFolders();
    const QString output = wf + QStringLiteral("/notool.prj");
    XilinxPrjWriter writer;
    QVERIFY(writer.write(output, design.get(), QStringLiteral("No Such Environment")));
    QVERIFY(readText(output).startsWith(QStringLiteral("\nvhdl cores ")));
    QVERIFY(QFile::exists(keep));
    QCOMPARE(scratchFolders(), before);
}

QTEST_MAIN(tst_XilinxScripts)
#include "tst_xilinxscripts.moc"
