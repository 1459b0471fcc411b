#include <designs/design.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <structures/designnode.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <structures/fileassociation.h>

#include <corvexagui/corvexaapplication.h>
#include <corvexagui/treenode.h>
#include <logging/logger.h>
#include <mimetypes/mimedatabase.h>
#include <testsupport/designfixture.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QSettings>
#include <QSignalSpy>
#include <QUrl>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using TervalonCore::Interfaces::IDesign;

namespace {

using TestSupport::readFile;

QStringList actualPaths(const QList<DesignFile*>& files)
{
    QStringList paths;
    for (const DesignFile* file : files)
        paths.append(file->actualFilePath());
    paths.sort();
    return paths;
}

enum Mode { Copy, Move };

} // namespace

// A design in <scratch>/wf over a structure that puts VHDL files in
// hdl/<category> (working paths in lower case), bit streams in a node whose folder lies outside the working
// folder, and the rest in "misc".
class tst_DesignQuickAdd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void filesGoWhereTheStructureSays_data();
    void filesGoWhereTheStructureSays();
    void nodeFolderOutsideWorkingFolderIsRefused();
    void sameFileIsReferencedNotRemoved_data();
    void sameFileIsReferencedNotRemoved();
    void overwriteReplacesTheTarget();
    void cancelLeavesNoOrphans_data();
    void cancelLeavesNoOrphans();
    void fromCurrentAddsAndSelects();
    void namesNoDesignCanHoldStayOut_data();
    void namesNoDesignCanHoldStayOut();
    void removingAndClearingFiles();

private:
    void transfer(Mode mode, const QStringList& paths);
    QString path(const QString& relative) const { return QDir::toNativeSeparators(m_files->filePath(relative)); }

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    DesignStructure* m_structure = nullptr;
    std::unique_ptr<Design> m_design;
};

void tst_DesignQuickAdd::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(DesignManager::instance());
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
    QString error;
    QVERIFY2(DesignStructureManager::instance()->mimeDatabase()->addMimeTypesFile(
                 TestSupport::fixturesPath(QStringLiteral("item_types.xml")), &error),
             qPrintable(error));
}

void tst_DesignQuickAdd::init()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    m_structure = TestSupport::registerStructure(
        QStringLiteral("quickadd"), {{"HDL", "%{NODE_NAME}/%{FILE_CATEGORY}"}, {"Other", "misc"}, {"Bad", "../../outside"}},
        {{"text/x-items-vhdl", "Sources::VHDL", "HDL"}, {"application/x-items-bit", "Bits", "Bad"}});
    QVERIFY(m_structure);
    m_design = TestSupport::openDesign(QStringLiteral("quick"), QStringLiteral("quickadd"), path(QStringLiteral("wf")));
    QVERIFY(m_design);
}

void tst_DesignQuickAdd::cleanup()
{
    m_design.reset();
    DesignStructureManager::instance()->removeDesignStructureWithID(QStringLiteral("quickadd"));
    m_files.reset();
}

void tst_DesignQuickAdd::transfer(Mode mode, const QStringList& paths)
{
    if (mode == Copy)
        m_design->quickAddCopy(paths);
    else
        m_design->quickAddMove(paths);
}

void tst_DesignQuickAdd::filesGoWhereTheStructureSays_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("unassignedNode");
    QTest::addColumn<QString>("target");
    for (const Mode mode : {Copy, Move}) {
        const QByteArray prefix = mode == Copy ? "copy: " : "move: ";
        QTest::newRow(prefix + "node and category") << int(mode) << QStringLiteral("in/a.vhd") << true
                                                    << QStringLiteral("wf/hdl/sources/vhdl/a.vhd");
        QTest::newRow(prefix + "unassigned node") << int(mode) << QStringLiteral("in/notes.xyz") << true
                                                  << QStringLiteral("wf/misc/notes.xyz");
        QTest::newRow(prefix + "no unassigned node") << int(mode) << QStringLiteral("in/notes.xyz") << false
                                                     << QStringLiteral("wf/notes.xyz");
    }
}

void tst_DesignQuickAdd::filesGoWhereTheStructureSays()
{
    QFETCH(int, mode);
    QFETCH(QString, source);
    QFETCH(bool, unassignedNode);
    QFETCH(QString, target);
    if (!unassignedNode)
        m_structure->setUnassignedFileAssociationsNode(QString());
    const QString source_path = m_files->writeFile(source, "content");
    QSignalSpy selected(m_design.get(), &Design::selectFilesRequest);

    transfer(Mode(mode), {source_path, path(QStringLiteral("in")), path(QStringLiteral("missing.vhd"))});

    QCOMPARE(actualPaths(m_design->designFiles()), QStringList{path(target)});
    QCOMPARE(readFile(path(target)), QByteArray("content"));
    QCOMPARE(QFileInfo::exists(source_path), mode == Copy);
    DesignFile* file = m_design->designFiles().first();
    QCOMPARE(QDir::cleanPath(file->copiedFromPath()), QDir::cleanPath(source_path));
    QCOMPARE(m_design->selectedFiles().size(), 1);
    QCOMPARE(m_design->selectedFiles().first().data(), file);
    QCOMPARE(selected.count(), 1);
}

void tst_DesignQuickAdd::nodeFolderOutsideWorkingFolderIsRefused()
{
    const QString source = m_files->writeFile(QStringLiteral("in/top.bit"), "bits");
    TestSupport::LogRecorder logged;
    m_design->quickAddCopy(QStringList{source});
    QVERIFY(m_design->designFiles().isEmpty());
    QVERIFY(!QFileInfo::exists(QDir(m_files->path()).absoluteFilePath(QStringLiteral("../outside/top.bit"))));
    QCOMPARE(logged.count(QStringLiteral("was not placed in the working folder")), 1);
}

void tst_DesignQuickAdd::sameFileIsReferencedNotRemoved_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("copy of the target itself") << int(Copy) << false;
    QTest::newRow("move of the target itself") << int(Move) << false;
    QTest::newRow("copy through a link") << int(Copy) << true;
    QTest::newRow("move through a link") << int(Move) << true;
}

void tst_DesignQuickAdd::sameFileIsReferencedNotRemoved()
{
    QFETCH(int, mode);
    QFETCH(bool, throughLink);
    const QString target = m_files->writeFile(QStringLiteral("wf/hdl/sources/vhdl/a.vhd"), "precious");
    QString source = target;
    if (throughLink) {
        source = path(QStringLiteral("link/a.vhd"));
        QVERIFY(QDir().mkpath(path(QStringLiteral("link"))));
        QVERIFY(QFile::link(target, source));
    }
    TestSupport::ScriptedAnswers answers;
    answers.answerCustomButton(0);
    transfer(Mode(mode), {source});
    QVERIFY(answers.askedTitles().isEmpty());
    QCOMPARE(readFile(target), QByteArray("precious"));
    QCOMPARE(actualPaths(m_design->designFiles()), QStringList{QDir::toNativeSeparators(target)});
}

void tst_DesignQuickAdd::overwriteReplacesTheTarget()
{
    const QString target = m_files->writeFile(QStringLiteral("wf/misc/notes.xyz"), "old");
    const QString source = m_files->writeFile(QStringLiteral("in/notes.xyz"), "new");
    TestSupport::ScriptedAnswers answers;
    answers.answerCustomButton(0);
    m_design->quickAddMove(QStringList{source});
    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Target File Exists")});
    QCOMPARE(answers.records().first().question.detailedText, QStringLiteral("Target path: ") + target);
    QCOMPARE(readFile(target), QByteArray("new"));
    QVERIFY(!QFileInfo::exists(source));
    QCOMPARE(actualPaths(m_design->designFiles()), QStringList{target});
}

void tst_DesignQuickAdd::cancelLeavesNoOrphans_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("closed");
    QTest::newRow("move, Cancel") << int(Move) << false;
    QTest::newRow("move, box closed") << int(Move) << true;
    QTest::newRow("copy, Cancel") << int(Copy) << false;
}

void tst_DesignQuickAdd::cancelLeavesNoOrphans()
{
    QFETCH(int, mode);
    QFETCH(bool, closed);
    const QString first = m_files->writeFile(QStringLiteral("in/one.xyz"), "1");
    const QString second = m_files->writeFile(QStringLiteral("in/two.xyz"), "2");
    const QString third = m_files->writeFile(QStringLiteral("in/three.xyz"), "3");
    const QString taken = m_files->writeFile(QStringLiteral("wf/misc/two.xyz"), "theirs");
    QSignalSpy selected(m_design.get(), &Design::selectFilesRequest);

    TestSupport::ScriptedAnswers answers;
    if (!closed)
        answers.answerCustomButton(1);
    transfer(Mode(mode), {first, second, third});

    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Target File Exists")});
    QCOMPARE(readFile(first), QByteArray("1"));
    QCOMPARE(readFile(second), QByteArray("2"));
    QCOMPARE(readFile(third), QByteArray("3"));
    QCOMPARE(readFile(taken), QByteArray("theirs"));
    QCOMPARE(QDir(path(QStringLiteral("wf/misc"))).entryList(QDir::Files), QStringList{QStringLiteral("two.xyz")});
    QVERIFY(m_design->designFiles().isEmpty());
    QCOMPARE(selected.count(), 0);
}

void tst_DesignQuickAdd::fromCurrentAddsAndSelects()
{
    TestSupport::LogRecorder logged;
    m_design->quickAddFromCurrent(QStringList());
    QCOMPARE(logged.count(QStringLiteral("Empty url list received, nothing to add.")), 1);
    QVERIFY(m_design->selectedFiles().isEmpty());

    const QString file = m_files->writeFile(QStringLiteral("ext/a.vhd"), "a");
    const QString folder = path(QStringLiteral("ext/lib"));
    QVERIFY(QDir().mkpath(folder));
    m_design->quickAddFromCurrent(QStringList{file, folder});
    QCOMPARE(actualPaths(m_design->designFiles()), QStringList{file});
    QCOMPARE(m_design->designFolderCount(), 1);
    QCOMPARE(m_design->selectedFiles().size(), 1);
    QCOMPARE(m_design->selectedFolders().size(), 1);
    QCOMPARE(m_design->selectedFolders().first()->actualFilePath(), folder);

    // A file already in the design is refused by the addition but selected.
    m_design->setSelectedFiles({});
    m_design->quickAddFromCurrent(QStringList{file});
    QCOMPARE(m_design->designFileCount(), 1);
    QCOMPARE(m_design->selectedFiles().size(), 1);
}

// A file or folder whose name the design file cannot hold is refused with a
// message that names the character; what comes with it is added. A tab is a
// name like any other.
void tst_DesignQuickAdd::namesNoDesignCanHoldStayOut_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("message"); // empty: the name is added
    QTest::newRow("U+000B") << "vt\vx.vhd" << false
                            << "File (%1/vt\\u000Bx.vhd) holds the character U+000B, which a design file cannot "
                               "hold. The file will not be added.";
    QTest::newRow("folder, U+0001") << "lib\x01" << true
                                    << "Folder (%1/lib\\u0001) holds the character U+0001, which a design file "
                                       "cannot hold. The folder will not be added.";
    QTest::newRow("U+001F") << "a\x1f.vhd" << false << "File (%1/a\\u001F.vhd) holds the character U+001F";
    QTest::newRow("tab") << "t\tx.vhd" << false << QString();
}

void tst_DesignQuickAdd::namesNoDesignCanHoldStayOut()
{
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(QString, message);
    const QString good = m_files->writeFile(QStringLiteral("in/good.vhd"), "g");
    const QString odd = path(QStringLiteral("in/") + name);
    if (folder)
        QVERIFY(QDir().mkpath(odd));
    else
        m_files->writeFile(QStringLiteral("in/") + name, "o");
    QVERIFY(QFileInfo::exists(odd));

    TestSupport::LogRecorder logged(Logging::Logger::Error);
    m_design->quickAddFromCurrent(QStringList{odd, good});

    if (message.isEmpty()) {
        QVERIFY2(logged.messages().isEmpty(), qPrintable(logged.messages().join('\n')));
        QCOMPARE(actualPaths(m_design->designFiles()), (QStringList{good, odd}));
        return;
    }
    message.replace(QLatin1String("%1"), path(QStringLiteral("in")));
    QVERIFY2(logged.count(message) == 1, qPrintable(logged.messages().join('\n')));
    QCOMPARE(actualPaths(m_design->designFiles()), QStringList{good});
    QCOMPARE(m_design->designFolderCount(), 0);
}

void tst_DesignQuickAdd::removingAndClearingFiles()
{
    const QString a = m_files->writeFile(QStringLiteral("ext/a.vhd"), "a");
    const QString b = m_files->writeFile(QStringLiteral("ext/b.xyz"), "b");
    m_design->quickAddFromCurrent(QStringList{a, b});
    QCOMPARE(m_design->designFileCount(), 2);

    TestSupport::LogRecorder logged;
    QVERIFY(!m_design->removeDesignFile(path(QStringLiteral("ext/none.vhd"))));
    QCOMPARE(logged.count(QStringLiteral("it is not part of the design")), 1);
    QVERIFY(m_design->removeDesignFile(a));
    QCOMPARE(actualPaths(m_design->designFiles()), QStringList{b});
    QVERIFY(QFileInfo::exists(a));

    // Only direct children of the files observer are nodes to clear by name.
    const int nodes = m_design->nodeCount();
    m_design->clearFiles(QStringLiteral("NoSuchNode"), false);
    QCOMPARE(m_design->designFileCount(), 1);
    m_design->clearFiles(QStringLiteral("Other"), true);
    QCOMPARE(m_design->designFileCount(), 0);

    m_design->quickAddFromCurrent(QStringList{a, b});
    m_design->clearFiles(QString(), false);
    QCOMPARE(m_design->designFileCount(), 0);
    QCOMPARE(m_design->nodeCount(), nodes);
    QVERIFY(QFileInfo::exists(a) && QFileInfo::exists(b));
}

TRV_TEST_MAIN(tst_DesignQuickAdd)
#include "tst_designquickadd.moc"
