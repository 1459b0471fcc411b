// The Sigasi project of a firmware design: the two files written from their
// templates and compared with golden files, a mapping edited by hand taken
// back into the files' libraries, the sync check, and the two commands with
// their questions, their failures and without active tasks.
#include "sigasiparser.h"

#include <FirmwareBase/firmwaredesign.h>
#include <FirmwareBase/firmwareplugin.h>

#include <designs/designreadingstop.h>
#include <items/designfile.h>
#include <manager/designmanager.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/task.h>
#include <logging/logger.h>
#include <corvexagui/corvexaapplication.h>
#include <mimetypes/mimedatabase.h>
#include <testsupport/designfixture.h>
#include <testsupport/operationtexts.h>
#include <testsupport/fulldisk.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/permissionshold.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>
#include <testsupport/slowdown.h>

#include <QDomDocument>
#include <QElapsedTimer>
#include <QHash>
#include <QScopeGuard>
#include <QProcess>
#include <QSettings>
#include <QtTest>

#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <testsupport/testmain.h>


using FirmwareBase::FirmwareDesign;

namespace {

// An element tree as text with each element's attributes in name order:
// attribute order carries no meaning in either file.
QString canonical(const QDomElement& element, int depth)
{
    QString text = QString(depth * 2, QLatin1Char(' ')) + element.tagName();
    const QDomNamedNodeMap attributes = element.attributes();
    QStringList pairs;
    for (int i = 0; i < attributes.count(); ++i)
        pairs << attributes.item(i).nodeName() + QLatin1Char('=') + attributes.item(i).nodeValue();
    pairs.sort();
    text += QLatin1Char(' ') + pairs.join(QLatin1Char(' '));
    if (element.firstChildElement().isNull())
        text += QStringLiteral(" [") + element.text() + QLatin1Char(']');
    text += QLatin1Char('\n');
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        text += canonical(child, depth + 1);
    return text;
}

QString canonical(const QByteArray& content)
{
    QDomDocument doc;
    return doc.setContent(content) ? canonical(doc.documentElement(), 0) : QStringLiteral("not well-formed");
}

// Answers as scripted and notes, at each question, which files the folder
// holds while the question waits.
class FolderWatch : public TestSupport::ScriptedAnswers
{
public:
    explicit FolderWatch(const QString& folder)
        : m_folder(folder)
    {
    }
    void record(const Core::Question& question, const Core::Answer& answer, Source source) override
    {
        listings.append(QDir(m_folder).entryList(QDir::Files | QDir::Hidden, QDir::Name));
        ScriptedAnswers::record(question, answer, source);
    }
    QList<QStringList> listings;

private:
    QString m_folder;
};

} // namespace
using Plugins::SigasiParser;
using TervalonCore::DesignFile;

class tst_SigasiProject : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void offeredWhereParsersAreListed();
    void newProjectMatchesTheGoldenFiles();
    void projectNameRoundTrip_data();
    void projectNameRoundTrip();
    void mappingEditedByHandIsImported();
    void syncCheck_data();
    void syncCheck();
    void existingProjectQuestion_data();
    void existingProjectQuestion();
    void brokenMappingIsNoSuccess();
    void syncFromSigasiTakesFilesAndName();
    void missingFilesAreReported();
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
    void overwriteOfAProjectItCannotMoveSaysWhy_data();
    void overwriteOfAProjectItCannotMoveSaysWhy();
    void projectNeverWritesThroughALink_data();
    void projectNeverWritesThroughALink();
    void syncOverALinkSaysWhy_data();
    void syncOverALinkSaysWhy();
    void largeMappingSyncsBothWays();
    void mappingWorkTurnsTheEventLoop_data();
    void mappingWorkTurnsTheEventLoop();
    void syncGivenUpForTheProgramsEnd_data();
    void syncGivenUpForTheProgramsEnd();

private:
    DesignFile* addFile(const QString& relative, const QString& library);
    QString read(const QString& name) const { return QString::fromUtf8(TestSupport::readFile(m_working + name)); }

    TestSupport::TemporaryFolder m_session;
    FirmwareBase::FirmwarePlugin m_firmware;
    std::unique_ptr<SigasiParser> m_parser;
    std::unique_ptr<TestSupport::TemporaryFolder> m_folder;
    std::unique_ptr<FirmwareDesign> m_design;
    QString m_working;
};

void tst_SigasiProject::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    m_session.writeFile(QStringLiteral("session/design_structures/HDL_Design.tds.xml"),
                        TestSupport::readFile(QStringLiteral(TRV_TEST_SOURCE_DIR "/../../FirmwareBase/config/session/"
                                                             "design_structures/HDL_Design.tds.xml")));
    TervalonCore::DesignStructureManager* structures = TervalonCore::DesignStructureManager::instance();
    QVERIFY(structures->mimeDatabase()->addMimeTypesFile(
        QStringLiteral(TRV_BINARY_DIR "/bin/config/tervalon_mime_types.xml")));
    QString errors;
    QVERIFY(m_firmware.initialize(&errors) && m_firmware.initializeDependencies(&errors));
    structures->initialize();
}

void tst_SigasiProject::init()
{
    m_parser = std::make_unique<SigasiParser>();
    m_folder = std::make_unique<TestSupport::TemporaryFolder>();
    // A sibling whose name starts like the working folder's.
    m_working = m_folder->filePath(QStringLiteral("wf")) + QLatin1Char('/');
    m_design = TestSupport::openDesign<FirmwareDesign>(QStringLiteral("Filter & <Co>"), QStringLiteral("HDL Design"),
                                                       m_folder->filePath(QStringLiteral("wf")));
    QVERIFY(m_design);
}

void tst_SigasiProject::cleanup()
{
    m_design.reset();
    m_folder.reset();
    m_parser.reset();
}

DesignFile* tst_SigasiProject::addFile(const QString& relative, const QString& library)
{
    const QString path = m_folder->writeFile(relative, "entity e is end;\n");
    DesignFile* file = m_design->addDesignFile(path, QString(), nullptr, false);
    if (file)
        file->setCategoryString(library, QStringLiteral("::"));
    return file;
}

void tst_SigasiProject::offeredWhereParsersAreListed()
{
    const Core::CorvexaCategory output(QStringLiteral("Output Parsers"));
    const Core::CorvexaCategory info(QStringLiteral("Info Parsers"));
    TervalonCore::DesignIdParameters firmware;
    firmware.designTypeName = QStringLiteral("Firmware Design");
    TervalonCore::DesignIdParameters custom;
    custom.designTypeName = QStringLiteral("Custom Design");
    QCOMPARE(m_parser->supportedNonFileParsers(output, custom).keys(), QStringList{"Create Sigasi Project"});
    QCOMPARE(m_parser->supportedNonFileParsers(Core::CorvexaCategory(), custom).size(), 1);
    QVERIFY(m_parser->supportedNonFileParsers(info, custom).isEmpty());
    QCOMPARE(m_parser->nonFileParserAction(output, QStringLiteral("Create Sigasi Project")),
             m_parser->actionCreateSigasiProject());
    QVERIFY(!m_parser->nonFileParserAction(output, QStringLiteral("Sigasi Sync")));
    QCOMPARE(m_parser->nonFileOutputParserCategory(QString()), Core::CorvexaCategory(QStringLiteral("Sigasi")));
    QCOMPARE(m_parser->actions(info, firmware), QList<QAction*>{m_parser->actionSigasiSync()});
    QCOMPARE(m_parser->actions(info, TervalonCore::DesignIdParameters()).size(), 1);
    QVERIFY(m_parser->actions(info, custom).isEmpty());
    QVERIFY(m_parser->actions(output, firmware).isEmpty());
    // No selected design: the commands change nothing.
    m_parser->actionCreateSigasiProject()->trigger();
    QVERIFY(!QFile::exists(m_working + ".project"));
}

// Libraries of the design's HDL files and of their node folder, the default
// "work", a stray VHDL file kept out of every library, and nothing for files
// outside the working folder (also in a sibling folder "wf2").
void tst_SigasiProject::newProjectMatchesTheGoldenFiles()
{
    QVERIFY(addFile(QStringLiteral("wf/src/filter.vhd"), QStringLiteral("dsp_lib")));
    QVERIFY(addFile(QStringLiteral("wf/src/top.vhd"), QString()));
    QVERIFY(addFile(QStringLiteral("wf/src/bus.v"), QStringLiteral("ip::axi")));
    QVERIFY(addFile(QStringLiteral("wf2/outside.vhd"), QStringLiteral("other")));
    QVERIFY(addFile(QStringLiteral("wf/constraints/pins.ucf"), QStringLiteral("Xilinx")));
    m_folder->writeFile(QStringLiteral("wf/old/stray.vhd"), "-- not in the design\n");

    TestSupport::ScriptedAnswers answers;
    QVERIFY(m_parser->createSigasiProject(m_design.get()));
    QCOMPARE(answers.askedTitles(), QStringList{"Sigasi Addin"});
    QCOMPARE(answers.records().first().question.text, QStringLiteral("New Sigasi project was exported successfully."));

    for (const char* name : {"project", "library_mapping"}) {
        const QString written = m_working + QLatin1Char('.') + QLatin1String(name)
                                + (qstrcmp(name, "project") == 0 ? QString() : QStringLiteral(".xml"));
        const QByteArray golden = TestSupport::readFile(TestSupport::fixturesPath(QLatin1String(name) + ".golden"));
        QCOMPARE(canonical(TestSupport::readFile(written)), canonical(golden));
        // Two blanks per level, and the lines in the golden file's order.
        QCOMPARE(TestSupport::readFile(written).count('\n'), golden.count('\n'));
    }
    for (const char* name : {".project", ".library_mapping.xml"}) {
        // Owner, group and others (the "user" flags repeat the owner's for us).
        QCOMPARE(int(QFile::permissions(m_working + name) & 0x7077), int(QFile::ReadOwner | QFile::WriteOwner));
        QProcess lint;
        lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), m_working + name});
        QVERIFY(lint.waitForFinished(10000));
        QVERIFY2(lint.readAllStandardError().isEmpty() || lint.exitCode() == 0, name);
    }
    // The file that had no library was written as "work": the two sides
    // differ until the mapping is taken back, which changes nothing else.
    QVERIFY(!m_parser->areProjectsInSync(m_design.get(), nullptr));
    QVERIFY(m_parser->importLibraryMappingsFromSigasi(m_design.get(), nullptr));
    QVERIFY(m_parser->areProjectsInSync(m_design.get(), nullptr));
    QCOMPARE(m_design->hasFileAtPath(m_working + "src/top.vhd")->getCategoryString(QStringLiteral("::"), -1),
             QStringLiteral("work"));
    QCOMPARE(m_design->hasFileAtPath(m_working + "src/bus.v")->getCategoryString(QStringLiteral("::"), -1),
             QStringLiteral("ip::axi"));
}

void tst_SigasiProject::projectNameRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("taken");
    QTest::newRow("renamed in Sigasi") << "Filter_v2" << true;
    QTest::newRow("markup") << "A & <B>" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("separator") << "../elsewhere/x" << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("backslash") << "a\\b" << false;
}

// What Sigasi calls the project becomes the design's name, unless it cannot
// be one: then the design keeps its name and the read says so.
void tst_SigasiProject::projectNameRoundTrip()
{
    QFETCH(QString, name);
    QFETCH(bool, taken);
    TestSupport::ScriptedAnswers answers;
    QVERIFY(m_parser->createSigasiProject(m_design.get()));
    QVERIFY(read(".project").contains(QStringLiteral("<name>Filter &amp; &lt;Co></name>")));
    QVERIFY(m_parser->syncFromSigasiProjectFile(m_design.get(), nullptr));
    QCOMPARE(m_design->designName(), QStringLiteral("Filter & <Co>"));

    QString text = read(".project");
    text.replace(QStringLiteral("<name>Filter &amp; &lt;Co></name>"),
                 QStringLiteral("<name>") + name.toHtmlEscaped() + QStringLiteral("</name>"));
    QFile file(m_working + ".project");
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    file.close();
    QCOMPARE(m_parser->syncFromSigasiProjectFile(m_design.get(), nullptr), taken);
    QCOMPARE(m_design->designName(), taken ? name : QStringLiteral("Filter & <Co>"));
}

// Per file, then per deepest mapped folder (whole path components), else
// "work"; "not mapped" on a file empties its library.
void tst_SigasiProject::mappingEditedByHandIsImported()
{
    DesignFile* own = addFile(QStringLiteral("wf/src/own.vhd"), QStringLiteral("a"));
    DesignFile* unmapped = addFile(QStringLiteral("wf/src/unmapped.vhd"), QStringLiteral("b"));
    DesignFile* inFolder = addFile(QStringLiteral("wf/lib/deep/x.vhd"), QStringLiteral("c"));
    DesignFile* sibling = addFile(QStringLiteral("wf/lib2/y.vhd"), QStringLiteral("d"));
    DesignFile* excluded = addFile(QStringLiteral("wf/gone/z.vhd"), QStringLiteral("e"));
    DesignFile* plain = addFile(QStringLiteral("wf/tb/w.vhd"), QStringLiteral("f"));
    QVERIFY(own && unmapped && inFolder && sibling && excluded && plain);
    m_folder->writeFile(QStringLiteral("wf/.library_mapping.xml"), R"(<?xml version="1.0" encoding="UTF-8"?>
<m:LibraryMappings xmlns:m="com.sigasi.hdt.vhdl.scoping.librarymapping" Version="2">
  <Mappings Location="" Library="work"/>
  <Mappings Location="src/own.vhd" Library="dsp::fir"/>
  <Mappings Location="src/unmapped.vhd" Library="not mapped"/>
  <Mappings Location="lib" Library="outer"/>
  <Mappings Location="lib/deep" Library="inner"/>
  <Mappings Location="gone" Library="not mapped"/>
  <Mappings Location="tb/w.vhd"/>
  <Other Location="tb/w.vhd" Library="ignored"/>
</m:LibraryMappings>
)");
    QVERIFY(m_parser->importLibraryMappingsFromSigasi(m_design.get(), nullptr));
    QCOMPARE(own->getCategoryString(QStringLiteral("::"), -1), QStringLiteral("dsp::fir"));
    QCOMPARE(unmapped->getCategoryString(QStringLiteral("::"), -1), QString());
    QCOMPARE(inFolder->getCategoryString(QStringLiteral("::"), -1), QStringLiteral("inner"));
    QCOMPARE(sibling->getCategoryString(QStringLiteral("::"), -1), QStringLiteral("work"));
    QCOMPARE(excluded->getCategoryString(QStringLiteral("::"), -1), QStringLiteral("not mapped"));
    QCOMPARE(plain->getCategoryString(QStringLiteral("::"), -1), QStringLiteral("work"));
}

void tst_SigasiProject::syncCheck_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("library");
    QTest::addColumn<bool>("inSync");
    QTest::newRow("same") << "dsp" << "dsp" << true;
    QTest::newRow("changed in Sigasi") << "dsp" << "dsp2" << false;
    QTest::newRow("empty against work") << "" << "work" << false;
    QTest::newRow("empty against not mapped") << "" << "not mapped" << false;
    QTest::newRow("nested library") << "ip::axi" << "ip::axi" << true;
}

void tst_SigasiProject::syncCheck()
{
    QFETCH(QString, category);
    QFETCH(QString, library);
    QFETCH(bool, inSync);
    QVERIFY(addFile(QStringLiteral("wf/src/f.vhd"), category));
    m_folder->writeFile(QStringLiteral("wf/.library_mapping.xml"),
                        QStringLiteral("<LibraryMappings><Mappings Location=\"src\" Library=\"zzz\"/>"
                                       "<Mappings Location=\"src/f.vhd\" Library=\"%1\"/></LibraryMappings>")
                            .arg(library)
                            .toUtf8());
    Core::Task task(QStringLiteral("check"));
    task.startTask(1);
    QCOMPARE(m_parser->areProjectsInSync(m_design.get(), &task), inSync);
    QVERIFY(task.logText().contains(inSync ? QStringLiteral("Projects are in sync, nothing to do here.")
                                           : QStringLiteral("Projects are out of sync.")));
}

void tst_SigasiProject::existingProjectQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("copied");
    QTest::addColumn<QString>("message");
    QTest::newRow("overwrite") << 0 << true << "New Sigasi project was exported successfully.";
    QTest::newRow("sync") << 1 << false << "Sigasi project was successfully sync'ed to your %1 project.";
    QTest::newRow("cancel") << -1 << false << "";
}

// A working folder that holds only a mapping file already counts as a Sigasi
// project; Overwrite removes only the project's files.
void tst_SigasiProject::existingProjectQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, copied);
    QFETCH(QString, message);
    const QByteArray before = "<LibraryMappings><Mappings Location=\"keep\" Library=\"mine\"/></LibraryMappings>\n";
    m_folder->writeFile(QStringLiteral("wf/.library_mapping.xml"), before);
    m_folder->writeFile(QStringLiteral("wf/notes.txt"), "unrelated\n");
    TestSupport::ScriptedAnswers answers;
    if (answer >= 0)
        answers.answerCustomButton(answer);
    else
        answers.answerCancel();
    QVERIFY(m_parser->sigasiProjectExists(m_design.get()));
    const bool done = m_parser->createSigasiProject(m_design.get());
    QCOMPARE(answers.records().first().question.customButtons,
             (QStringList{" Overwrite Project (Make sure its closed first) ", " Sync Project "}));
    QCOMPARE(QFile::exists(m_working + "notes.txt"), true);
    QCOMPARE(read(".library_mapping.xml").contains(QStringLiteral("Library=\"mine\"")), !copied);
    if (answer < 0) {
        QVERIFY(!done);
        QCOMPARE(TestSupport::readFile(m_working + ".library_mapping.xml"), before);
        QCOMPARE(answers.records().size(), 1);
        return;
    }
    // Syncing an existing project without a .project cannot succeed: the
    // user is told so instead of being told it worked.
    QCOMPARE(done, copied);
    const QString shown = answers.records().last().question.text;
    if (copied) {
        QCOMPARE(shown, message.arg(QCoreApplication::applicationName()));
        // The former mapping stays as a copy beside the new one, named in the message.
        QCOMPARE(TestSupport::readFile(m_working + ".library_mapping.xml.bak"), before);
        QVERIFY2(answers.records().last().question.informativeText.contains(
                     QStringLiteral("Kept a copy of the former %1.library_mapping.xml at: ").arg(m_working)),
                 qPrintable(answers.records().last().question.informativeText));
    }
    else
        QVERIFY2(shown.startsWith(QStringLiteral("The Sigasi project in your design's working folder could not be "
                                                 "brought up to date")),
                 qPrintable(shown));
}

void tst_SigasiProject::brokenMappingIsNoSuccess()
{
    QVERIFY(addFile(QStringLiteral("wf/src/a.vhd"), QStringLiteral("lib")));
    m_folder->writeFile(QStringLiteral("wf/.project"), TestSupport::readFile(QStringLiteral(":/scripts/.project")));
    const QByteArray broken = "<LibraryMappings><Mappings Location=\"src\"";
    m_folder->writeFile(QStringLiteral("wf/.library_mapping.xml"), broken);
    // Without active tasks, and on the commands' own road: sync to Sigasi.
    m_parser->disableTask(QStringLiteral("Sigasi Sync"));
    m_parser->disableTask(QStringLiteral("Create Sigasi Project"));
    TestSupport::ScriptedAnswers answers;
    answers.answerCustomButton(0);
    QVERIFY(!m_parser->sigasiSync(m_design.get()));
    QCOMPARE(answers.records().last().question.text,
             QStringLiteral("The sync with your Sigasi project did not complete. See the log for the reason."));
    QCOMPARE(TestSupport::readFile(m_working + ".library_mapping.xml"), broken);
    QVERIFY(read(".project").contains(QStringLiteral("<name>Filter &amp; &lt;Co></name>")));
    QVERIFY(!m_design->isBusy());
}

// Sigasi added a file and renamed the project: the design takes both, with
// no question of the folder sync.
void tst_SigasiProject::syncFromSigasiTakesFilesAndName()
{
    QVERIFY(addFile(QStringLiteral("wf/src/a.vhd"), QStringLiteral("lib")));
    {
        TestSupport::ScriptedAnswers answers;
        QVERIFY(m_parser->createSigasiProject(m_design.get()));
    }
    m_folder->writeFile(QStringLiteral("wf/src/added.vhd"), "entity added is end;\n");
    QString project = read(".project");
    project.replace(QStringLiteral("<name>Filter &amp; &lt;Co></name>"), QStringLiteral("<name>Renamed</name>"));
    m_folder->writeFile(QStringLiteral("wf/.project"), project.toUtf8());
    QString mapping = read(".library_mapping.xml");
    mapping.replace(QStringLiteral("</com.sigasi"),
                    QStringLiteral("<Mappings Location=\"src/added.vhd\" Library=\"new_lib\"/>\n</com.sigasi"));
    m_folder->writeFile(QStringLiteral("wf/.library_mapping.xml"), mapping.toUtf8());

    TestSupport::ScriptedAnswers answers;
    answers.answerCustomButton(1);
    QVERIFY(m_parser->sigasiSync(m_design.get()));
    QCOMPARE(answers.askedTitles(), QStringList{"Sigasi Sync"});
    QCOMPARE(m_design->designName(), QStringLiteral("Renamed"));
    DesignFile* added = m_design->hasFileAtPath(m_working + "src/added.vhd");
    QVERIFY(added);
    QCOMPARE(added->getCategoryString(QStringLiteral("::"), -1), QStringLiteral("new_lib"));
}

void tst_SigasiProject::missingFilesAreReported()
{
    Core::Task task(QStringLiteral("check"));
    task.startTask(1);
    QVERIFY(!m_parser->syncToSigasiProjectFile(m_design.get(), &task));
    QVERIFY(!m_parser->exportLibraryMappingsToSigasi(m_design.get(), false, &task));
    QVERIFY(!m_parser->importLibraryMappingsFromSigasi(m_design.get(), nullptr));
    QVERIFY(!m_parser->areProjectsInSync(m_design.get(), &task));
    const QString log = task.logText();
    QVERIFY(log.contains(QStringLiteral("Project file does not exist. Cannot open it: ") + m_working + ".project"));
    QVERIFY(log.contains(QStringLiteral("Library mapping file does not exist. Cannot open it: ")));
    QVERIFY(log.contains(QStringLiteral("Template library mapping file does not exist. Cannot open it: ")));
    QVERIFY(!QFile::exists(m_working + ".project"));
    QVERIFY(!QFile::exists(m_working + ".library_mapping.xml"));
}

// A working folder the program may not write to: the old files stay as they
// were and the command does not claim success.
void tst_SigasiProject::failedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<int>("answer");
    // How the message that tells the failure begins.
    QTest::addColumn<QString>("told");
    QTest::newRow("sync") << 1
                          << "The Sigasi project in your design's working folder could not be brought up to date: "
                             "neither";
    // Overwrite sets the former files aside first: the new ones cannot be
    // written, and the former are back.
    QTest::newRow("overwrite") << 0 << "Failed to create a copy of template project file.";
}

void tst_SigasiProject::failedWriteKeepsTheOldFile()
{
    QFETCH(int, answer);
    QFETCH(QString, told);
    // The working folder lies on a disk that is full when the project is
    // brought up to date.
    TestSupport::FullDisk disk;
    QVERIFY(disk.isValid());
    const QString working = disk.filePath(QStringLiteral("wf"));
    QVERIFY(QDir().mkpath(working + QStringLiteral("/src")));
    m_design = TestSupport::openDesign<FirmwareDesign>(QStringLiteral("Full"), QStringLiteral("HDL Design"), working);
    QVERIFY(m_design);
    const QString source = working + QStringLiteral("/src/a.vhd");
    {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("entity e is end;\n");
    }
    DesignFile* added = m_design->addDesignFile(source, QString(), nullptr, false);
    QVERIFY(added);
    added->setCategoryString(QStringLiteral("lib"), QStringLiteral("::"));
    // The user's own project, not the templates'.
    const QByteArray project = TestSupport::readFile(QStringLiteral(":/scripts/.project")) + "<!-- the user's -->\n";
    const QByteArray mapping =
        TestSupport::readFile(QStringLiteral(":/scripts/.library_mapping.xml")) + "<!-- the user's -->\n";
    for (const auto& [name, contents] : {std::pair{QStringLiteral("/.project"), project},
                                         std::pair{QStringLiteral("/.library_mapping.xml"), mapping}}) {
        QFile file(working + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(contents), contents.size());
    }
    QVERIFY(disk.fill());
    FolderWatch answers(working);
    answers.answerCustomButton(answer);
    TestSupport::LogRecorder errors(Logging::Logger::Error);
    const bool done = m_parser->createSigasiProject(m_design.get());
    disk.release();
    QVERIFY(!done);
    QCOMPARE(TestSupport::readFile(working + QStringLiteral("/.project")), project);
    QCOMPARE(TestSupport::readFile(working + QStringLiteral("/.library_mapping.xml")), mapping);
    const Core::Question shown = answers.records().last().question;
    QVERIFY2(shown.text.startsWith(told), qPrintable(shown.text));
    // The box and the Session Log say which file could not be written and
    // the system's reason; the former files are back under their own names
    // while the box waits.
    const QString boxed = shown.text + QLatin1Char('\n') + shown.informativeText;
    const QString failure = QStringLiteral("Cannot write %1/.project: %2").arg(working, disk.reason());
    QVERIFY2(boxed.contains(failure), qPrintable(boxed));
    QVERIFY2(errors.contains(failure), qPrintable(errors.messages().join(QLatin1Char('\n'))));
    QCOMPARE(answers.listings.last(), (QStringList{QStringLiteral(".library_mapping.xml"), QStringLiteral(".project")}));
    QCOMPARE(QDir(working).entryList({QStringLiteral("*.bak*")}, QDir::Files | QDir::Hidden), QStringList());
    m_design.reset();
}

namespace {

// Sets or clears the flag that keeps a file from being renamed, even by
// root; false where the file system or the user may not.
bool setImmutable(const QString& path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

} // namespace

void tst_SigasiProject::overwriteOfAProjectItCannotMoveSaysWhy_data()
{
    QTest::addColumn<QString>("held"); // the file that cannot move; empty: the folder is not writable
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("reason");
    QTest::newRow("working folder not writable") << QString() << "project file" << EACCES;
    QTest::newRow("project file held") << ".project" << "project file" << EPERM;
    // The project file moved aside first is back before the box shows.
    QTest::newRow("mapping file held") << ".library_mapping.xml" << "mapping file" << EPERM;
}

// Overwrite of a project whose files cannot be moved aside: the box and the
// Session Log name the file and the system's reason, and the project stays
// as it was, under its own names while the box waits.
void tst_SigasiProject::overwriteOfAProjectItCannotMoveSaysWhy()
{
    QFETCH(QString, held);
    QFETCH(QString, what);
    QFETCH(int, reason);
    const QByteArray project = TestSupport::readFile(QStringLiteral(":/scripts/.project")) + "<!-- the user's -->\n";
    const QByteArray mapping = "<LibraryMappings><Mappings Location=\"keep\" Library=\"mine\"/></LibraryMappings>\n";
    m_folder->writeFile(QStringLiteral("wf/.project"), project);
    m_folder->writeFile(QStringLiteral("wf/.library_mapping.xml"), mapping);
    const QString moved = m_working + (held.isEmpty() ? QStringLiteral(".project") : held);
    const QFile::Permissions before = QFile::permissions(m_working);
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(m_working, before);
        if (!held.isEmpty())
            setImmutable(moved, false);
    });
    if (held.isEmpty())
        QVERIFY(QFile::setPermissions(m_working, QFile::ReadOwner | QFile::ExeOwner));
    else if (!setImmutable(moved, true))
        QSKIP("This file system or user cannot keep a file from being renamed.");
    const TestSupport::PermissionsHold permissions;
    FolderWatch answers(m_working);
    answers.answerCustomButton(0);
    TestSupport::LogRecorder errors(Logging::Logger::Error);
    QVERIFY(!m_parser->createSigasiProject(m_design.get()));
    QCOMPARE(TestSupport::readFile(m_working + ".project"), project);
    QCOMPARE(TestSupport::readFile(m_working + ".library_mapping.xml"), mapping);
    const Core::Question shown = answers.records().last().question;
    QCOMPARE(shown.icon, QMessageBox::Critical);
    const QString failure = QStringLiteral("Failed to set the existing %1 aside: could not move %2 to %3 (%4)")
                                .arg(what, moved, moved + ".bak", qt_error_string(reason));
    QCOMPARE(shown.text, failure + QStringLiteral(". Project parsing will be aborted."));
    QVERIFY2(errors.contains(failure), qPrintable(errors.messages().join(QLatin1Char('\n'))));
    QCOMPARE(answers.listings.last(), (QStringList{QStringLiteral(".library_mapping.xml"), QStringLiteral(".project")}));
}

void tst_SigasiProject::projectNeverWritesThroughALink_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("answer"); // to the question of an existing project; -1: none asked
    // Links in the working folder to a file elsewhere ("victim"), or to a
    // name there that is still free.
    QTest::newRow("project to a free name") << ".project" << "new.project" << -1;
    QTest::newRow("mapping to a free name") << ".library_mapping.xml" << "new.xml" << -1;
    QTest::newRow("project to a project, overwritten") << ".project" << ".project" << 0;
    QTest::newRow("project to a project, synced") << ".project" << ".project" << 1;
    QTest::newRow("mapping to a mapping, overwritten") << ".library_mapping.xml" << "mapping.xml" << 0;
    QTest::newRow("mapping to a mapping, synced") << ".library_mapping.xml" << "mapping.xml" << 1;
}

// Whatever the road, the files elsewhere stay as they were, the working
// folder ends with a project of its own, and the link it replaced is named
// in the closing message and in the Session Log.
void tst_SigasiProject::projectNeverWritesThroughALink()
{
    QFETCH(QString, link);
    QFETCH(QString, target);
    QFETCH(int, answer);
    QVERIFY(addFile(QStringLiteral("wf/src/a.vhd"), QStringLiteral("lib")));
    const QByteArray project = TestSupport::readFile(QStringLiteral(":/scripts/.project"));
    const QByteArray mapping = TestSupport::readFile(QStringLiteral(":/scripts/.library_mapping.xml"));
    m_folder->writeFile(QStringLiteral("victim/.project"), project);
    m_folder->writeFile(QStringLiteral("victim/mapping.xml"), mapping);
    if (answer == 1 && link == QLatin1String(".project"))
        m_folder->writeFile(QStringLiteral("wf/.library_mapping.xml"), mapping);
    if (answer == 1 && link == QLatin1String(".library_mapping.xml"))
        m_folder->writeFile(QStringLiteral("wf/.project"), project);
    const QString targetPath = m_folder->filePath(QStringLiteral("victim/") + target);
    QVERIFY(QFile::link(QStringLiteral("../victim/") + target, m_working + link));

    QStringList logged;
    const QMetaObject::Connection connection = connect(
        Logging::Logger::instance(), &Logging::Logger::messageLogged,
        [&logged](const QString&, Logging::Logger::MessageType, const QString& message, bool) { logged << message; });
    TestSupport::ScriptedAnswers answers;
    if (answer >= 0)
        answers.answerCustomButton(answer);
    const bool done = m_parser->createSigasiProject(m_design.get());
    disconnect(connection);
    QVERIFY(done);
    QCOMPARE(answers.records().size(), answer >= 0 ? 2 : 1);

    QCOMPARE(TestSupport::readFile(m_folder->filePath(QStringLiteral("victim/.project"))), project);
    QCOMPARE(TestSupport::readFile(m_folder->filePath(QStringLiteral("victim/mapping.xml"))), mapping);
    QCOMPARE(QDir(m_folder->filePath(QStringLiteral("victim"))).entryList(QDir::Files | QDir::Hidden),
             QStringList({".project", "mapping.xml"}));
    for (const char* name : {".project", ".library_mapping.xml"})
        QVERIFY2(!QFileInfo(m_working + name).isSymLink() && QFileInfo(m_working + name).isFile(), name);
    QVERIFY(read(".project").contains(QStringLiteral("<name>Filter &amp; &lt;Co></name>")));
    QVERIFY(read(".library_mapping.xml").contains(QStringLiteral("Library=\"lib\"")));
    const QString note = QStringLiteral("Replaced the symbolic link %1 (to %2) by the new file; %2 stays as it was.")
                             .arg(m_working + link, targetPath);
    QVERIFY2(logged.contains(note), qPrintable(logged.join(QLatin1Char('\n'))));
    const Core::Question& closing = answers.records().last().question;
    QCOMPARE(closing.icon, QMessageBox::Information);
    QVERIFY2(closing.informativeText.split(QLatin1Char('\n')).contains(note), qPrintable(closing.informativeText));
}

void tst_SigasiProject::syncOverALinkSaysWhy_data()
{
    QTest::addColumn<QString>("target"); // of the link at the mapping's name
    QTest::addColumn<bool>("project"); // a project file of the user's is there
    QTest::addColumn<QStringList>("reasons"); // %1 the working folder, %2 the link's target
    QTest::newRow("link to notes, no project file")
        << "victim/notes.txt" << false
        << QStringList{"Project file does not exist. Cannot open it: %1.project",
                       "The input file \"%1.library_mapping.xml\" could not be parsed by QDomDocument. Error on line 1 "
                       "column 1: Start tag expected."};
    QTest::newRow("link to a free name") << "victim/gone.xml" << true
                                         << QStringList{"Library mapping file does not exist. Cannot open it: "
                                                        "%1.library_mapping.xml (it is a symbolic link to %2: No such "
                                                        "file or directory)"};
}

// Create Sigasi Project > " Sync Project " over a mapping file that is a
// link to what cannot be synced: the closing message and the Session Log
// say why, as the message's "See the log" promises, and the file it points
// to stays as it was.
void tst_SigasiProject::syncOverALinkSaysWhy()
{
    QFETCH(QString, target);
    QFETCH(bool, project);
    QFETCH(QStringList, reasons);
    QVERIFY(addFile(QStringLiteral("wf/src/a.vhd"), QStringLiteral("lib")));
    m_folder->writeFile(QStringLiteral("victim/notes.txt"), "the user's notes");
    if (project)
        m_folder->writeFile(QStringLiteral("wf/.project"), TestSupport::readFile(QStringLiteral(":/scripts/.project")));
    const QString targetPath = m_folder->filePath(target);
    QVERIFY(QFile::link(targetPath, m_working + ".library_mapping.xml"));
    for (QString& reason : reasons)
        reason.replace(QLatin1String("%1"), m_working).replace(QLatin1String("%2"), targetPath);

    TestSupport::LogRecorder errors(Logging::Logger::Error);
    TestSupport::ScriptedAnswers answers;
    answers.answerCustomButton(1);
    QVERIFY(!m_parser->createSigasiProject(m_design.get()));
    QCOMPARE(answers.records().size(), 2);
    const Core::Question& closing = answers.records().last().question;
    QCOMPARE(closing.icon, QMessageBox::Warning);
    QVERIFY(closing.text.endsWith(QStringLiteral("See the log for the reason.")));
    QCOMPARE(closing.informativeText.split(QLatin1Char('\n')), reasons);
    for (const QString& reason : std::as_const(reasons))
        QVERIFY2(errors.messages().contains(reason), qPrintable(errors.messages().join(QLatin1Char('\n'))));
    QCOMPARE(TestSupport::readFile(m_folder->filePath(QStringLiteral("victim/notes.txt"))), QByteArray("the user's notes"));
    QVERIFY(QFileInfo(m_working + ".library_mapping.xml").isSymLink());
}

// A design of tens of thousands of HDL files in a thousand folders that the
// mapping names syncs both ways within moments: the mapping's entries are
// matched to the files and folders by their paths, not each against all the
// others. A file named by the mapping takes its library, one that is not
// takes its folder's; written back, every entry of a file and of a folder
// keeps its place and takes the design's library.
void tst_SigasiProject::largeMappingSyncsBothWays()
{
    const int count = 20000;
    const int folders = 1000;
    QList<QPointer<DesignFile>> files;
    QByteArray mapping = "<LibraryMappings>\n";
    for (int folder = 0; folder < folders; ++folder)
        mapping += "<Mappings Location=\"lib/d" + QByteArray::number(folder) + "\" Library=\"folder"
                   + QByteArray::number(folder) + "\"/>\n";
    for (int i = 0; i < count; ++i) {
        const QString relative = QStringLiteral("lib/d%1/f%2.vhd").arg(i % folders).arg(i);
        files << new DesignFile(m_folder->writeFile(QStringLiteral("wf/") + relative, "entity e is end;\n"));
        if (i % 2 == 0)
            mapping += "<Mappings Location=\"" + relative.toUtf8() + "\" Library=\"file" + QByteArray::number(i)
                       + "\"/>\n";
    }
    mapping += "</LibraryMappings>\n";
    QString error;
    QCOMPARE(m_design->addDesignFiles(files, &error, false, true, true).size(), qsizetype(count));
    m_folder->writeFile(QStringLiteral("wf/.library_mapping.xml"), mapping);
    const auto library = [this](int i) {
        DesignFile* file = m_design->hasFileAtPath(m_working + QStringLiteral("lib/d%1/f%2.vhd").arg(i % 1000).arg(i));
        return file ? file->getCategoryString(QStringLiteral("::"), -1) : QStringLiteral("no such file");
    };
    QElapsedTimer clock;
    clock.start();
    QVERIFY(m_parser->importLibraryMappingsFromSigasi(m_design.get(), nullptr));
    const qint64 imported = clock.elapsed();
    QCOMPARE(library(0), QStringLiteral("file0"));
    QCOMPARE(library(1), QStringLiteral("folder1"));
    QCOMPARE(library(count - 2), QStringLiteral("file%1").arg(count - 2));
    QCOMPARE(library(count - 1), QStringLiteral("folder%1").arg((count - 1) % folders));
    clock.restart();
    QVERIFY(m_parser->exportLibraryMappingsToSigasi(m_design.get(), true, nullptr));
    const qint64 exported = clock.elapsed();
    QDomDocument written;
    QVERIFY(written.setContent(TestSupport::readFile(m_working + ".library_mapping.xml")));
    QHash<QString, QStringList> libraries;
    for (QDomElement element = written.documentElement().firstChildElement(QStringLiteral("Mappings"));
         !element.isNull(); element = element.nextSiblingElement(QStringLiteral("Mappings")))
        libraries[element.attribute(QStringLiteral("Location"))] << element.attribute(QStringLiteral("Library"));
    // Each entry once, the files the mapping did not name added.
    QCOMPARE(libraries.value(QStringLiteral("lib/d3")), QStringList{"folder3"});
    QCOMPARE(libraries.value(QStringLiteral("lib/d2/f2.vhd")), QStringList{"file2"});
    QCOMPARE(libraries.value(QStringLiteral("lib/d1/f1.vhd")), QStringList{"folder1"});
    QVERIFY2(imported + exported < 30000 * TestSupport::slowdown(),
             qPrintable(QStringLiteral("imported in %1 ms, exported in %2 ms").arg(imported).arg(exported)));
}

void tst_SigasiProject::mappingWorkTurnsTheEventLoop_data()
{
    QTest::addColumn<QString>("work");
    // What the window names meanwhile, followed by the mapping file's path.
    QTest::addColumn<QString>("named");
    QTest::newRow("export") << "export" << "Exporting the library mappings to ";
    QTest::newRow("import") << "import" << "Importing the library mappings of ";
    QTest::newRow("sync check") << "check" << "Comparing the library mappings with the design";
}

// The library mappings of a design are exported, imported and compared as a
// long operation over its files and the mapping's entries: the window names
// it while it lasts, and timers wait for its end.
void tst_SigasiProject::mappingWorkTurnsTheEventLoop()
{
    QFETCH(QString, work);
    QFETCH(QString, named);
    QByteArray mapping = "<LibraryMappings>\n";
    for (int i = 0; i < 50; ++i) {
        const QString relative = QStringLiteral("wf/lib/f%1.vhd").arg(i);
        QVERIFY(addFile(relative, QStringLiteral("old")));
        mapping += "<Mappings Location=\"lib/f" + QByteArray::number(i) + ".vhd\" Library=\"new\"/>\n";
    }
    m_folder->writeFile(QStringLiteral("wf/.library_mapping.xml"), mapping + "</LibraryMappings>\n");

    bool answer = false;
    int timeouts = -1;
    const QStringList texts = TestSupport::operationTexts(
        [&] {
            if (work == QLatin1String("export"))
                answer = m_parser->exportLibraryMappingsToSigasi(m_design.get(), true, nullptr);
            else if (work == QLatin1String("import"))
                answer = m_parser->importLibraryMappingsFromSigasi(m_design.get(), nullptr);
            else
                answer = !m_parser->areProjectsInSync(m_design.get(), nullptr);
        },
        &timeouts);
    QVERIFY(answer);
    const QString path = m_working + QStringLiteral(".library_mapping.xml");
    QVERIFY2(texts.contains(work == QLatin1String("check") ? named : named + path), qPrintable(texts.join('\n')));
    QCOMPARE(timeouts, 0);
}

void tst_SigasiProject::syncGivenUpForTheProgramsEnd_data()
{
    QTest::addColumn<int>("direction"); // the button: to the Sigasi project, from it
    QTest::newRow("to my Sigasi project") << 0;
    QTest::newRow("from my Sigasi project") << 1;
}

// A sync asked for once the program is ending (a termination signal came
// while the question was shown, or while the mapping was read) changes
// nothing: neither the design's libraries and name, nor the Sigasi project's
// files. It says once that it was given up and asks nothing more.
void tst_SigasiProject::syncGivenUpForTheProgramsEnd()
{
    QFETCH(int, direction);
    DesignFile* file = addFile(QStringLiteral("wf/src/a.vhd"), QStringLiteral("lib"));
    QVERIFY(file);
    {
        TestSupport::ScriptedAnswers answers;
        QVERIFY(m_parser->createSigasiProject(m_design.get()));
    }
    QString project = read(".project");
    project.replace(QStringLiteral("<name>Filter &amp; &lt;Co></name>"), QStringLiteral("<name>Renamed</name>"));
    m_folder->writeFile(QStringLiteral("wf/.project"), project.toUtf8());
    QString mapping = read(".library_mapping.xml");
    mapping.replace(QStringLiteral("Library=\"lib\""), QStringLiteral("Library=\"new_lib\""));
    m_folder->writeFile(QStringLiteral("wf/.library_mapping.xml"), mapping.toUtf8());
    file->setCategoryString(QStringLiteral("mine"), QStringLiteral("::"));
    const QByteArray project_before = TestSupport::readFile(m_working + ".project");
    const QByteArray mapping_before = TestSupport::readFile(m_working + ".library_mapping.xml");
    TervalonCore::DesignReadingStop::setCheck([] { return true; });
    const auto reset = qScopeGuard([] { TervalonCore::DesignReadingStop::setCheck({}); });
    TestSupport::ScriptedAnswers answers;
    answers.answerCustomButton(direction);
    TestSupport::LogRecorder log;
    QVERIFY(!m_parser->sigasiSync(m_design.get()));
    QCOMPARE(answers.records().size(), 1);
    QCOMPARE(file->getCategoryString(QStringLiteral("::"), -1), QStringLiteral("mine"));
    QCOMPARE(m_design->designName(), QStringLiteral("Filter & <Co>"));
    QVERIFY(TestSupport::readFile(m_working + ".project") == project_before);
    QVERIFY(TestSupport::readFile(m_working + ".library_mapping.xml") == mapping_before);
    const QStringList given_up = log.messages().filter(QStringLiteral("was given up: the program is ending."));
    QCOMPARE(given_up.size(), 1);
    QVERIFY2(given_up.first().contains(QStringLiteral("Filter & <Co>")), qPrintable(given_up.first()));
    QVERIFY(!m_design->isBusy());
}

TRV_TEST_MAIN(tst_SigasiProject)
#include "tst_sigasiproject.moc"
