#include "documentationtestenv.h"

#include <items/designfile.h>
#include <items/designfolder.h>
#include <testsupport/fakedesign.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/scriptedanswers.h>

#include <corvexacore/corvexaprocess.h>

#include <QDesktopServices>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using DocsTest::FirmwareDesign;
using Plugins::DesignDocumentationTab;

// Generation of a design's documentation: the Doxyfile and front page texts,
// and real and failing Doxygen runs on designs in scratch folders.
class tst_DocumentationGeneration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void doxyfileText_data();
    void doxyfileText();
    void doxyfileLeavesOutUnquotablePaths();
    void frontPageText_data();
    void frontPageText();

    void realDoxygenRun();
    void failingOrMissingDoxygen_data();
    void failingOrMissingDoxygen();
    void regeneratingTwice();
    void removalStaysInsideTheDocumentationFolder();
    void generatedFilesReplaceALink_data();
    void generatedFilesReplaceALink();
    void regeneratingKeepsTheUsersFiles_data();
    void regeneratingKeepsTheUsersFiles();
    void folderRecomputedAtEachRun();
    void designWithoutWorkingFolderRefuses();
    void designGoneDuringRun();
    void tabGoneDuringRun();

private:
    struct RunOutcome
    {
        QStringList messages;
        bool finished = false;
    };
    RunOutcome generate(DesignDocumentationTab* tab, int timeout_ms = 60000);
    QString writeVhdl(const QString& relative);

    DocsTest::Environment m_env;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    QByteArray m_path;
};

void tst_DocumentationGeneration::initTestCase()
{
    m_env.setUp();
    m_path = qgetenv("PATH");
}

void tst_DocumentationGeneration::init()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    m_env.setOrganisation(QString());
}

void tst_DocumentationGeneration::cleanup()
{
    qputenv("PATH", m_path);
    m_files.reset();
}

QString tst_DocumentationGeneration::writeVhdl(const QString& relative)
{
    const QString entity = QFileInfo(relative).completeBaseName();
    return m_files->writeFile(relative, QStringLiteral("--! @file\n--! @brief Entity %1\nlibrary ieee;\n"
                                                       "use ieee.std_logic_1164.all;\n\n--! %1 passes its input on\n"
                                                       "entity %1 is\n  port (\n    a : in std_logic; --! input\n"
                                                       "    y : out std_logic --! output\n  );\nend entity %1;\n\n"
                                                       "--! The only architecture\narchitecture rtl of %1 is\nbegin\n"
                                                       "  y <= a;\nend architecture rtl;\n")
                                                .arg(entity)
                                                .toUtf8());
}

tst_DocumentationGeneration::RunOutcome tst_DocumentationGeneration::generate(DesignDocumentationTab* tab,
                                                                               int timeout_ms)
{
    RunOutcome outcome;
    outcome.messages = TestSupport::loggedMessages([&] {
        QSignalSpy completed(tab->process(), &Core::Task::taskCompleted);
        QTest::mouseClick(DocsTest::button(tab, "btnRegenerate"), Qt::LeftButton);
        if (completed.isEmpty() && tab->process()->state() == Core::Interfaces::ITask::TaskBusy)
            completed.wait(timeout_ms);
        outcome.finished = !completed.isEmpty();
    });
    return outcome;
}

void tst_DocumentationGeneration::doxyfileText_data()
{
    QTest::addColumn<bool>("firmware");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QString>("expected");

    // D, FA and FC stand for the documentation folder and the two source folders.
    QTest::newRow("worked example") << true << QStringList{"fa/a1.vhd", "fa/a2.vhd", "fc/c1.vhd"}
                                    << QStringLiteral("TEMPLATE\n")
                                    << QStringLiteral("\r\nHTML_OUTPUT = \"D/html\"\r\nWARN_LOGFILE = "
                                                      "\"D/doxygen_log.log\"\r\nOPTIMIZE_OUTPUT_VHDL = YES\r\n"
                                                      "OUTPUT_DIRECTORY = \"D\"\r\nFILE_PATTERNS = \"FA/a1.vhd\" \\\n"
                                                      "\"FA/a2.vhd\" \\\n\"FC/c1.vhd\" \\\n *.html\r\nINPUT = \"FA\" "
                                                      "\\\n \"FC\" \\\n\"D\"\nTEMPLATE\n");
    QTest::newRow("no documented files") << true << QStringList{"fa/out.bit"} << QString()
                                         << QStringLiteral("\r\nHTML_OUTPUT = \"D/html\"\r\nWARN_LOGFILE = "
                                                           "\"D/doxygen_log.log\"\r\nOPTIMIZE_OUTPUT_VHDL = YES\r\n"
                                                           "OUTPUT_DIRECTORY = \"D\"\r\nFILE_PATTERNS =  \\\n *.html"
                                                           "\r\nINPUT = \"D\"\n");
    QTest::newRow("not a firmware design, template sets INPUT itself")
        << false << QStringList{"fa/a1.vhd", "fa/out.bit"} << QStringLiteral("INPUT = elsewhere\n")
        << QStringLiteral("\r\nHTML_OUTPUT = \"D/html\"\r\nWARN_LOGFILE = \"D/doxygen_log.log\"\r\n"
                          "OUTPUT_DIRECTORY = \"D\"\r\nFILE_PATTERNS = \"FA/a1.vhd\" \\\n *.html\r\nINPUT = \"FA\" "
                          "\\\n\"D\"\nINPUT = elsewhere\n");
}

void tst_DocumentationGeneration::doxyfileText()
{
    QFETCH(bool, firmware);
    QFETCH(QStringList, files);
    QFETCH(QString, templateText);
    QFETCH(QString, expected);

    std::unique_ptr<Design> design = firmware ? std::unique_ptr<Design>(DocsTest::newDesign<FirmwareDesign>(
                                                    QStringLiteral("Alpha"), m_files->filePath("wf")))
                                              : DocsTest::newDesign(QStringLiteral("Alpha"), m_files->filePath("wf"));
    for (const QString& file : files)
        QVERIFY(design->addDesignFile(writeVhdl(file)));
    const QString docs = Templates::documentationFolder(design.get());
    QCOMPARE(docs, m_files->filePath("wf/design/docs"));

    QString text = Templates::doxyfileText(design.get(), docs, templateText);
    text.replace(docs, QStringLiteral("D"));
    text.replace(m_files->filePath("fa"), QStringLiteral("FA"));
    text.replace(m_files->filePath("fc"), QStringLiteral("FC"));
    QCOMPARE(text, expected);
}

void tst_DocumentationGeneration::doxyfileLeavesOutUnquotablePaths()
{
    auto design = DocsTest::newDesign(QStringLiteral("Alpha"), m_files->filePath("wf"));
    DesignDocumentationTab tab;
    tab.setDesign(design.get(), false);
    const QString good = writeVhdl("fa/good.vhd");
    QVERIFY(design->addDesignFile(good));
    QVERIFY(design->addDesignFile(writeVhdl("fa/say\"hi.vhd")));
    QVERIFY(design->addDesignFile(writeVhdl("fb\nINPUT = /etc/x.vhd")));
    QString text;
    const QStringList messages = TestSupport::loggedMessages(
        [&] { text = tab.processTemplateDoxyFile(Templates::doxyfileTemplatePath()); });
    QVERIFY(text.contains(QLatin1Char('"') + good + QLatin1Char('"')));
    QVERIFY(!text.contains(QStringLiteral("say")));
    QVERIFY(!text.contains(QStringLiteral("/etc/x.vhd")));
    QCOMPARE(messages.filter(QStringLiteral("is left out of the documentation")).size(), 2);
}

void tst_DocumentationGeneration::frontPageText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("organisation");
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QString>("expected");

    QTest::newRow("placeholder twice, other letter case untouched")
        << "Alpha" << QString() << "#DESIGN_NAME#|#DESIGN_NAME#|#design_name#|#MAIN_PAGE_TITLE#"
        << "Alpha|Alpha|#design_name#|Alpha Documentation";
    QTest::newRow("version 2.5, counts") << "Alpha" << QString()
                                         << "#DESIGN_VERSION# #DESIGN_FILE_COUNT# #DESIGN_FOLDER_COUNT#"
                                         << "v2.005 2 0";
    QTest::newRow("empty organisation removes the notice") << "Alpha" << QString() << "a#COPYRIGHT#b#COPYRIGHT#"
                                                           << "ab";
    QTest::newRow("organisation set") << "Alpha" << "Ostrel & Co" << "#COPYRIGHT#"
                                      << QStringLiteral("&copy; %1 Ostrel &amp; Co").arg(QDate::currentDate().year());
    QTest::newRow("markup in the design's texts is escaped")
        << "<script>alert(1)</script>" << QString() << "#MAIN_PAGE_TITLE#|#DESIGN_AUTHOR#|#DESIGN_DESCRIPTION#"
        << "&lt;script&gt;alert(1)&lt;/script&gt; Documentation|Ann &lt;b&gt;|a &quot;quoted&quot; &amp; more";
    QTest::newRow("text beyond ASCII is kept") << QStringLiteral("Grüße ✓") << QString()
                                               << QStringLiteral("<h1>#DESIGN_NAME#</h1> – café")
                                               << QStringLiteral("<h1>Grüße ✓</h1> – café");
}

void tst_DocumentationGeneration::frontPageText()
{
    QFETCH(QString, name);
    QFETCH(QString, organisation);
    QFETCH(QString, templateText);
    QFETCH(QString, expected);

    // A stand-in, since a design read from elsewhere may carry any name.
    TestSupport::FakeDesign design;
    design.name = name;
    design.workingFolder_ = m_files->filePath("wf");
    design.structure = DesignStructureManager::instance()->designStructureWithID(DocsTest::structureId());
    design.setVersion(2, 5);
    design.author = QStringLiteral("Ann <b>");
    design.description = QStringLiteral("a \"quoted\" & more");
    design.files = {nullptr, nullptr};
    m_env.setOrganisation(organisation);

    // Through the tab and a template file, which is read as UTF-8.
    const QString template_path = m_files->writeFile("front.html", templateText.toUtf8());
    DesignDocumentationTab tab;
    tab.setDesign(&design, false);
    QCOMPARE(tab.processTemplateDesignDocFile(template_path), expected);
}

void tst_DocumentationGeneration::realDoxygenRun()
{
    if (QStandardPaths::findExecutable(QStringLiteral("doxygen")).isEmpty())
        QSKIP("doxygen is not installed");
    auto design = DocsTest::newDesign<FirmwareDesign>(QStringLiteral("Grüße"), m_files->filePath("wf"));
    design->setDesignDescription(QStringLiteral("Two entities <i>and</i> a note"));
    QVERIFY(design->addDesignFile(writeVhdl("src/top.vhd")));
    QVERIFY(design->addDesignFile(writeVhdl("src/leaf.vhd")));
    QVERIFY(design->addDesignFile(m_files->writeFile("out/top.bit", "bits")));
    DesignDocumentationTab tab;
    tab.setDesignWidgetName(QStringLiteral("MainDesignWidget"));
    tab.setDesign(design.get(), false);
    QCOMPARE(DocsTest::button(&tab, "btnRegenerate")->text(), QStringLiteral("Generate"));

    QSignalSpy busy(design.get(), &Design::readOnlyStateChanged);
    const RunOutcome run = generate(&tab);
    QVERIFY(run.finished);
    QCOMPARE(int(tab.process()->result()), int(Core::Interfaces::ITask::TaskSuccessful));
    QVERIFY2(run.messages.contains(QStringLiteral("Documentation generation completed successfully for design "
                                                  "\"Grüße\"")),
             qPrintable(run.messages.join(QLatin1Char('\n'))));
    QVERIFY(run.messages.contains(QStringLiteral("Successfully added design documentation folder to design.")));

    const QString docs = m_files->filePath("wf/design/docs");
    QCOMPARE(tab.docsPath(), docs);
    QVERIFY(QFileInfo::exists(docs + "/doxyfile.txt"));
    const QString index = docs + "/html/index.html";
    QVERIFY(QFileInfo::exists(index));
    QTRY_COMPARE(DocsTest::shownFile(&tab), index);
    const QString front = QString::fromUtf8(TestSupport::readFile(index));
    QVERIFY(front.contains(QStringLiteral("Grüße")));
    QVERIFY(front.contains(QStringLiteral("&lt;i&gt;and&lt;/i&gt;")));
    QVERIFY(QFileInfo::exists(docs + "/html/top_8vhd.html"));
    QVERIFY(QFileInfo::exists(docs + "/html/leaf_8vhd.html"));
    QVERIFY(!QFileInfo::exists(docs + "/html/top_8bit.html"));

    // The folder became a generated design folder; the design was busy once
    // and is free again with no task left active.
    DesignFolder* folder = design->hasFolderAtPath(docs);
    QVERIFY(folder);
    QVERIFY(folder->isGenerated());
    QCOMPARE(busy.size(), 2);
    QVERIFY(!design->isBusy());
    QVERIFY(!design->activeTask());
    QCOMPARE(tab.process()->displayName(), QStringLiteral("Generated Documentation: Grüße"));
    QCOMPARE(DocsTest::info(&tab)->text(), QStringLiteral("Your design has been generated for your design. "
                                                          "Regenerate to make sure its the latest version."));
    QVERIFY(DocsTest::button(&tab, "btnRegenerate")->isEnabled());
    QCOMPARE(DocsTest::button(&tab, "btnRegenerate")->text(), QStringLiteral("Regenerate"));
}

void tst_DocumentationGeneration::failingOrMissingDoxygen_data()
{
    QTest::addColumn<bool>("standIn");
    QTest::addColumn<QString>("reason");
    QTest::newRow("doxygen exits with 1") << true << QStringLiteral("doxygen exited with code 1.");
    QTest::newRow("no doxygen on PATH") << false << QStringLiteral("The program \"doxygen\" could not be started");
}

void tst_DocumentationGeneration::failingOrMissingDoxygen()
{
    QFETCH(bool, standIn);
    QFETCH(QString, reason);

    TestSupport::TemporaryFolder bin;
    if (standIn) {
        QFile script(bin.filePath("doxygen"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho \"doxygen stand-in: $1\"\nexit 1\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Only the stand-in's folder, or an empty one, is searched.
    qputenv("PATH", bin.path().toLocal8Bit());

    // A generation that succeeded before makes the failed state visible over
    // an older page.
    auto design = DocsTest::newDesign(QStringLiteral("Alpha"), m_files->filePath("wf"));
    QVERIFY(design->addDesignFile(writeVhdl("src/top.vhd")));
    DocsTest::writeEarlierPage(m_files.get(), "wf", "<html>old</html>");
    DesignDocumentationTab tab;
    tab.setDesign(design.get(), false);
    QVERIFY(tab.generationSucceeded());

    QSignalSpy busy(design.get(), &Design::readOnlyStateChanged);
    const RunOutcome run = generate(&tab);
    QVERIFY(run.finished);
    QCOMPARE(int(tab.process()->result()), int(Core::Interfaces::ITask::TaskFailed));
    QVERIFY(run.messages.contains(QStringLiteral("Documentation generation failed for design \"Alpha\"")));
    QVERIFY2(!run.messages.filter(reason).isEmpty(), qPrintable(run.messages.join(QLatin1Char('\n'))));
    QVERIFY(!tab.generationSucceeded());
    QVERIFY(!design->isBusy());
    QCOMPARE(busy.size() % 2, 0);
    QVERIFY(!design->activeTask());
    QCOMPARE(DocsTest::info(&tab)->text(), QStringLiteral("Design generation failed. See log for details."));
    QVERIFY(DocsTest::button(&tab, "btnRegenerate")->isEnabled());
    QCOMPARE(DocsTest::button(&tab, "btnRegenerate")->text(), QStringLiteral("Regenerate"));

    // A second end signal of the same run releases nothing more.
    design->setBusy(true, QString(), false);
    emit tab.process()->taskCompleted(Core::Interfaces::ITask::TaskFailed);
    emit tab.process()->taskStopped();
    QVERIFY(design->isBusy());
    design->setBusy(false, QString(), false);
    QVERIFY(!design->isBusy());
}

void tst_DocumentationGeneration::regeneratingTwice()
{
    TestSupport::TemporaryFolder bin;
    QFile script(bin.filePath("doxygen"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nmkdir -p html && echo '<html>made</html>' > html/index.html\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", bin.path().toLocal8Bit() + ':' + m_path);

    auto design = DocsTest::newDesign(QStringLiteral("Alpha"), m_files->filePath("wf"));
    DesignDocumentationTab tab;
    tab.setDesign(design.get(), false);
    const RunOutcome first = generate(&tab);
    QVERIFY(first.finished);
    QCOMPARE(first.messages.filter(QStringLiteral("Failed to add design documentation folder")).size(), 0);
    // The second run finds the folder in the design: no error between the
    // two lines that say generation completed.
    TestSupport::LogRecorder errors(Logging::Logger::Error);
    const RunOutcome second = generate(&tab);
    QVERIFY(second.finished);
    QVERIFY2(errors.messages().isEmpty(), qPrintable(errors.messages().join(QLatin1Char('\n'))));
    QVERIFY(second.messages.contains(QStringLiteral("Documentation generation completed successfully for design "
                                                    "\"Alpha\"")));
    QCOMPARE(int(tab.process()->result()), int(Core::Interfaces::ITask::TaskSuccessful));
    QCOMPARE(design->designFolderCount(), 1);
    QVERIFY(design->designFolders().first()->isGenerated());
}

void tst_DocumentationGeneration::removalStaysInsideTheDocumentationFolder()
{
    TestSupport::TemporaryFolder bin;
    qputenv("PATH", bin.path().toLocal8Bit()); // no doxygen: only the preparation matters here

    auto design = DocsTest::newDesign(QStringLiteral("Alpha"), m_files->filePath("wf"));
    const QString docs = m_files->filePath("wf/design/docs");
    const QString outside = m_files->writeFile("elsewhere/keep.html", "mine");
    m_files->writeFile("wf/design/docs/html/old.html", "old");
    const QString notes = m_files->writeFile("wf/design/docs/notes.txt", "mine");
    QVERIFY(QFile::link(m_files->filePath("elsewhere"), docs + "/html/link"));
    DesignDocumentationTab tab;
    tab.setDesign(design.get(), false);
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Yes);
    generate(&tab);

    QCOMPARE(answers.askedTitles(), QStringList{"Delete Files?"});
    QVERIFY(!QFileInfo::exists(docs + "/html/old.html"));
    QVERIFY(!QFileInfo(docs + "/html/link").isSymLink());
    QVERIFY(QFileInfo(docs + "/html").isDir());
    QCOMPARE(TestSupport::readFile(notes), QByteArray("mine"));
    QCOMPARE(TestSupport::readFile(outside), QByteArray("mine"));
    QVERIFY(QFileInfo::exists(docs + "/doxyfile.txt"));
    QVERIFY(QFileInfo::exists(docs + "/main.html"));
}

void tst_DocumentationGeneration::generatedFilesReplaceALink_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("target");
    QTest::newRow("doxyfile to a file") << "doxyfile.txt" << "notes.txt";
    QTest::newRow("front page to a file") << "main.html" << "notes.txt";
    QTest::newRow("doxyfile to a free name") << "doxyfile.txt" << "new.txt";
}

// A link left in the documentation folder where a run writes its Doxyfile or
// front page is replaced, and said so; the file elsewhere stays as it was.
void tst_DocumentationGeneration::generatedFilesReplaceALink()
{
    QFETCH(QString, name);
    QFETCH(QString, target);
    TestSupport::TemporaryFolder bin;
    qputenv("PATH", bin.path().toLocal8Bit()); // no doxygen: only the preparation matters here

    auto design = DocsTest::newDesign(QStringLiteral("Alpha"), m_files->filePath("wf"));
    const QString docs = m_files->filePath("wf/design/docs");
    const QString notes = m_files->writeFile("elsewhere/notes.txt", "mine");
    const QString linked = m_files->filePath(QStringLiteral("elsewhere/") + target);
    QVERIFY(QDir().mkpath(docs));
    QVERIFY(QFile::link(linked, docs + QLatin1Char('/') + name));
    DesignDocumentationTab tab;
    tab.setDesign(design.get(), false);
    TestSupport::ScriptedAnswers answers;
    const RunOutcome run = generate(&tab);

    QCOMPARE(TestSupport::readFile(notes), QByteArray("mine"));
    QCOMPARE(QDir(m_files->filePath("elsewhere")).entryList(QDir::Files), QStringList{"notes.txt"});
    for (const char* written : {"/doxyfile.txt", "/main.html"})
        QVERIFY2(QFileInfo(docs + written).isFile() && !QFileInfo(docs + written).isSymLink(), written);
    QVERIFY(TestSupport::readFile(docs + "/doxyfile.txt").contains("INPUT"));
    const QString note = QStringLiteral("Replaced the symbolic link %1 (to %2) by the new file; %2 stays as it was.")
                             .arg(docs + QLatin1Char('/') + name, linked);
    QVERIFY2(run.messages.contains(note), qPrintable(run.messages.join(QLatin1Char('\n'))));
}

// A run writes the pages of its number; the user's files in the html folder
// stay, what an earlier run wrote goes, and a folder of which no list of
// earlier runs is kept (or only one another user could have written) is
// emptied only after the question.
void tst_DocumentationGeneration::regeneratingKeepsTheUsersFiles_data()
{
    QTest::addColumn<QString>("earlier");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("kept");

    QTest::newRow("after a run of this program") << "run" << int(QMessageBox::NoButton) << true;
    QTest::newRow("pages of unknown origin, No") << "none" << int(QMessageBox::No) << true;
    QTest::newRow("pages of unknown origin, Yes") << "none" << int(QMessageBox::Yes) << false;
    QTest::newRow("a list others may write, No") << "planted" << int(QMessageBox::No) << true;
}

void tst_DocumentationGeneration::regeneratingKeepsTheUsersFiles()
{
    QFETCH(QString, earlier);
    QFETCH(int, answer);
    QFETCH(bool, kept);

    TestSupport::TemporaryFolder bin;
    QFile script(bin.filePath("doxygen"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nn=$(($(cat runs 2>/dev/null || echo 0) + 1)); echo $n > runs\n"
                 "mkdir -p html/search && echo made > html/index.html && echo $n > html/search/all.js"
                 " && echo page > html/run$n.html\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", bin.path().toLocal8Bit() + ':' + m_path);

    auto design = DocsTest::newDesign(QStringLiteral("Alpha"), m_files->filePath("wf"));
    const QString docs = m_files->filePath("wf/design/docs");
    DesignDocumentationTab tab;
    tab.setDesign(design.get(), false);
    if (earlier == QLatin1String("run")) {
        QVERIFY(generate(&tab).finished);
        QVERIFY(QFileInfo::exists(docs + "/html/run1.html"));
    } else {
        m_files->writeFile("wf/design/docs/html/run1.html", "page");
        m_files->writeFile("wf/design/docs/html/search/all.js", "1");
        m_files->writeFile("wf/design/docs/runs", "1");
        if (earlier == QLatin1String("planted")) {
            const QString list = m_files->writeFile("wf/design/docs/.generated_html_files",
                                                    "run1.html\nsearch/all.js\nmy_notes.txt\nmine/pins_v2.ucf\n");
            QVERIFY(QFile::setPermissions(list, QFile::permissions(list) | QFile::WriteOther));
        }
    }
    const QString notes = m_files->writeFile("wf/design/docs/html/my_notes.txt", "mine");
    const QString pins = m_files->writeFile("wf/design/docs/html/mine/pins_v2.ucf", "NET a LOC = P1;");

    TestSupport::ScriptedAnswers answers;
    if (answer != QMessageBox::NoButton)
        answers.answerButton(QMessageBox::StandardButton(answer));
    const RunOutcome run = generate(&tab);
    const QString log = run.messages.join(QLatin1Char('\n'));

    QCOMPARE(answers.askedTitles(), answer == QMessageBox::NoButton ? QStringList() : QStringList{"Delete Files?"});
    QCOMPARE(QFileInfo::exists(notes), kept);
    QCOMPARE(QFileInfo::exists(pins), kept);
    if (kept) {
        QCOMPARE(TestSupport::readFile(notes), QByteArray("mine"));
        QCOMPARE(TestSupport::readFile(pins), QByteArray("NET a LOC = P1;"));
    }
    if (answer == QMessageBox::No) {
        // Nothing went, and no run wrote over what the user kept.
        QVERIFY2(run.messages.filter(QStringLiteral("The documentation was not generated:")).size() == 1,
                 qPrintable(log));
        QVERIFY(QFileInfo::exists(docs + "/html/run1.html"));
        QVERIFY(!QFileInfo::exists(docs + "/html/run2.html"));
        return;
    }
    QVERIFY2(run.finished, qPrintable(log));
    QVERIFY(!QFileInfo::exists(docs + "/html/run1.html"));
    QVERIFY(QFileInfo::exists(docs + "/html/run2.html"));
    QCOMPARE(TestSupport::readFile(docs + "/html/search/all.js"), QByteArray("2\n"));
    if (kept)
        QVERIFY2(run.messages.contains(QStringLiteral("Kept 2 file(s) in %1 that no documentation run wrote, the "
                                                      "first of them %2.")
                                           .arg(docs + "/html", pins)),
                 qPrintable(log));

    // The next run knows the user's files too.
    const RunOutcome again = generate(&tab);
    QVERIFY(again.finished);
    QCOMPARE(answers.askedTitles().size(), answer == QMessageBox::NoButton ? 0 : 1);
    QCOMPARE(QFileInfo::exists(notes), kept);
    QVERIFY(!QFileInfo::exists(docs + "/html/run2.html"));
    QVERIFY(QFileInfo::exists(docs + "/html/run3.html"));
}

void tst_DocumentationGeneration::folderRecomputedAtEachRun()
{
    TestSupport::TemporaryFolder bin;
    qputenv("PATH", bin.path().toLocal8Bit());

    // The tab shows Alpha, then Beta, which has no structure yet: the binding
    // cannot work out Beta's folder. Once Beta is bound to a structure,
    // generation works in Beta's folder, never in Alpha's.
    auto alpha = DocsTest::newDesign(QStringLiteral("Alpha"), m_files->filePath("alpha"));
    const QString alpha_page = DocsTest::writeEarlierPage(m_files.get(), "alpha", "alpha's");
    auto beta = DocsTest::newDesign(QStringLiteral("Beta"), m_files->filePath("beta"), QStringLiteral("docs.later"));
    DesignDocumentationTab tab;
    tab.setDesign(alpha.get(), false);
    tab.setDesign(beta.get(), false);
    QVERIFY(tab.docsPath().isEmpty());
    QVERIFY(!DocsTest::button(&tab, "btnShowLog")->isEnabled());
    QVERIFY(!DocsTest::button(&tab, "btnShowDoxyfile")->isEnabled());
    DocsTest::Environment::registerStructure(QStringLiteral("docs.later"));
    QVERIFY(beta->setDesignStructureID(QStringLiteral("docs.later")));
    QVERIFY(beta->designStructure());

    generate(&tab);
    QCOMPARE(TestSupport::readFile(alpha_page), QByteArray("alpha's"));
    QVERIFY(!QFileInfo::exists(m_files->filePath("alpha/design/docs/doxyfile.txt")));
    QCOMPARE(tab.docsPath(), m_files->filePath("beta/design/docs"));
    QVERIFY(QFileInfo::exists(tab.docsPath() + "/doxyfile.txt"));
}

void tst_DocumentationGeneration::designWithoutWorkingFolderRefuses()
{
    // Bound first to a design with a documentation folder, then to designs
    // that have none: generation refuses instead of using the earlier folder
    // or a folder below "/".
    auto documented = DocsTest::newDesign(QStringLiteral("Alpha"), m_files->filePath("wf"));
    DesignDocumentationTab tab;
    tab.setDesign(documented.get(), false);
    QVERIFY(!tab.docsPath().isEmpty());

    TestSupport::FakeDesign no_folder;
    no_folder.name = QStringLiteral("Gamma");
    no_folder.structure = DesignStructureManager::instance()->designStructureWithID(DocsTest::structureId());
    QVERIFY(no_folder.structure);
    auto no_structure = std::make_unique<Design>(QStringLiteral("Beta"), QStringLiteral("no.such.structure"));
    no_structure->setWorkingFolderPath(m_files->filePath("beta"), true, Interfaces::IDesign::UseFolderAsIs, false);

    const QList<QPair<Interfaces::IDesign*, QString>> cases{
        {&no_folder, QStringLiteral("Design \"Gamma\" does not have a working folder.")},
        {no_structure.get(), QStringLiteral("Design \"Beta\" does not have an design structure assigned to it.")}};
    for (const auto& refused : cases) {
        tab.setDesign(refused.first, false);
        const QStringList messages = TestSupport::loggedMessages(
            [&] { QMetaObject::invokeMethod(&tab, "on_regenerate_clicked", Qt::DirectConnection); });
        QVERIFY2(!messages.filter(refused.second).isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
        QVERIFY(!refused.first->isBusy());
        QVERIFY(!refused.first->activeTask());
    }
    QVERIFY(!QFileInfo::exists(m_files->filePath("wf/design/docs")));
    QVERIFY(!QFileInfo::exists(m_files->filePath("beta/design")));
    QVERIFY(!QFileInfo::exists(QStringLiteral("/design/docs")));
}

void tst_DocumentationGeneration::designGoneDuringRun()
{
    TestSupport::TemporaryFolder bin;
    QFile script(bin.filePath("doxygen"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nexec sleep 1\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", bin.path().toLocal8Bit() + ':' + m_path);

    auto design = DocsTest::newDesign(QStringLiteral("Alpha"), m_files->filePath("wf"));
    DesignDocumentationTab tab;
    tab.setDesign(design.get(), false);
    QSignalSpy completed(tab.process(), &Core::Task::taskCompleted);
    DocsTest::button(&tab, "btnRegenerate")->click();
    QVERIFY(design->isBusy());
    QCOMPARE(DocsTest::info(&tab)->text(), QStringLiteral("Documentation is being generated..."));
    design.reset();
    QVERIFY(completed.wait(10000));
    QVERIFY(!tab.design());
    QCOMPARE(DocsTest::info(&tab)->text(), QStringLiteral("No active design available."));
}

void tst_DocumentationGeneration::tabGoneDuringRun()
{
    TestSupport::TemporaryFolder bin;
    QFile script(bin.filePath("doxygen"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nexec sleep 30\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", bin.path().toLocal8Bit() + ':' + m_path);

    // The design widget deletes its tabs when it shows another design; a run
    // of the deleted tab is stopped and leaves the design free.
    auto design = DocsTest::newDesign(QStringLiteral("Alpha"), m_files->filePath("wf"));
    auto tab = std::make_unique<DesignDocumentationTab>();
    tab->setDesign(design.get(), false);
    QPointer<Core::CorvexaProcess> process = tab->process();
    DocsTest::button(tab.get(), "btnRegenerate")->click();
    QVERIFY(design->isBusy());
    QVERIFY(design->activeTask());
    tab.reset();
    QVERIFY(!design->isBusy());
    QVERIFY(!design->activeTask());
    QVERIFY(process);
    QVERIFY(process->waitForDone(10000));
}

TRV_TEST_MAIN(tst_DocumentationGeneration)
#include "tst_documentationgeneration.moc"
