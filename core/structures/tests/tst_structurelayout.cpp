// How a structure classifies files, maps them and folders into a working
// folder, populates folders, applies its ignore list and describes its layout.
#include "structuretestutils.h"

#include <corvexacore/corvexacategory.h>
#include <corvexacore/filelocker.h>
#include <corvexagui/corvexaapplication.h>
#include <manager/designmanager.h>
#include <mimetypes/mimedatabase.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QDir>
#include <QSettings>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using namespace StructureTests;

class tst_StructureLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void classifiesAndMapsFiles_data();
    void classifiesAndMapsFiles();
    void explicitNodeAndUnassignedFallback();
    void workingPathsStayInsideTheWorkingFolder_data();
    void workingPathsStayInsideTheWorkingFolder();
    void extensionsMapFirst();
    void designFolderPathCase();
    void folderPathForCategory();
    void topLevelSuffixes();
    void fileTypeBySuffix_data();
    void fileTypeBySuffix();
    void subFoldersAreSortedAndDistinct();
    void populateFolderPolicies();
    void populateReportsMissingParentsAndEscapes();
    void ignoreList_data();
    void ignoreList();
    void ignoreListOfExtensions();
    void generatedItemPatterns();
    void cleanupKeepsNodesUnmodified();
    void readmeWorkedExample();
    void readmeListing();

private:
    DesignStructure* makeStructure();
    DesignStructure* makeRegisteredExtension(const QString& name, const QString& id);
    void setLowerCasePaths(bool lower);

    TestSupport::TemporaryFolder m_session;
    DesignStructure* m_structure = nullptr;
    QList<DesignStructure*> m_registered;
};

void tst_StructureLayout::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QString error;
    QVERIFY2(DesignStructureManager::instance()->mimeDatabase()->addMimeTypesFile(
                 TestSupport::fixturesPath("layout_types.xml"), &error),
             qPrintable(error));
}

// Nodes: HDL (hdl/<category>), Docs (docs), Other (other, for unassigned
// files). Associations: Verilog and VHDL to HDL, plain text and the second
// ".dual" type to Docs, the comment-less type to a node that does not exist.
DesignStructure* tst_StructureLayout::makeStructure()
{
    auto* s = new DesignStructure(QStringLiteral("Layout"));
    s->setIdentifier(QStringLiteral("base.id"));
    s->setDesignFolderWorkingFolderPath(QStringLiteral("folders"));
    s->setUnassignedFileAssociationsNode(QStringLiteral("Other"));
    s->addDesignNode(QStringLiteral("HDL"))->setWorkingFolderSpecification(QStringLiteral("hdl/%{FILE_CATEGORY}"));
    s->addDesignNode(QStringLiteral("Docs"))->setWorkingFolderSpecification(QStringLiteral("docs"));
    s->addDesignNode(QStringLiteral("Other"))->setWorkingFolderSpecification(QStringLiteral("other"));
    s->addFileAssociation(QStringLiteral("text/x-lay-verilog"), QStringLiteral("Sources::Verilog"),
                          QStringLiteral("HDL"));
    s->addFileAssociation(QStringLiteral("text/x-lay-vhdl"), QStringLiteral("Sources"), QStringLiteral("HDL"));
    s->addFileAssociation(QStringLiteral("text/plain"), QStringLiteral("Text"), QStringLiteral("Docs"));
    s->addFileAssociation(QStringLiteral("application/x-lay-second"), QStringLiteral("Text"),
                          QStringLiteral("Docs"));
    s->addFileAssociation(QStringLiteral("application/x-lay-nocomment"), QStringLiteral("Lost"),
                          QStringLiteral("Missing"));
    return s;
}

DesignStructure* tst_StructureLayout::makeRegisteredExtension(const QString& name, const QString& id)
{
    auto* extension = new DesignStructure(name, QStringLiteral("base.id"));
    extension->setIdentifier(id);
    DesignStructureManager::instance()->designStructureObserver()->attachSubject(extension);
    m_registered.append(extension);
    return extension;
}

void tst_StructureLayout::setLowerCasePaths(bool lower)
{
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/General/create_lower_case_working_paths"), lower);
}

void tst_StructureLayout::init()
{
    setLowerCasePaths(true);
    m_structure = makeStructure();
    DesignStructureManager::instance()->designStructureObserver()->attachSubject(m_structure);
    m_registered.append(m_structure);
}

void tst_StructureLayout::cleanup()
{
    for (DesignStructure* s : std::as_const(m_registered))
        DesignStructureManager::instance()->designStructureObserver()->detachSubject(s);
    qDeleteAll(m_registered);
    m_registered.clear();
    m_structure = nullptr;
}

void tst_StructureLayout::classifiesAndMapsFiles_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("association");
    QTest::addColumn<QString>("workingPath");
    QTest::newRow("two-level category") << "top.v" << "text/x-lay-verilog" << "hdl/sources/verilog";
    QTest::newRow("one-level category") << "pkg.vhd" << "text/x-lay-vhdl" << "hdl/sources";
    QTest::newRow("inherits text/plain only") << "notes.child" << QString() << "other";
    QTest::newRow("first candidate decides") << "a.dual" << QString() << "other";
    QTest::newRow("later type has its own glob") << "b.second" << "application/x-lay-second" << "docs";
    QTest::newRow("association of a missing node") << "n.noc" << "application/x-lay-nocomment" << "other";
}

void tst_StructureLayout::classifiesAndMapsFiles()
{
    QFETCH(QString, fileName);
    QFETCH(QString, association);
    QFETCH(QString, workingPath);
    auto nameOf = [](FileAssociation* a) { return a ? a->mimeTypeName() : QString(); };
    QCOMPARE(nameOf(m_structure->mapFileNameToAssociation(fileName)), association);
    // By path the file's contents are read as well; these files are empty.
    const QString path = m_session.writeFile(QStringLiteral("files/") + fileName, QByteArray());
    QCOMPARE(nameOf(m_structure->mapFilePathToAssociation(path)), association);
    QCOMPARE(m_structure->mapFileNameToWorkingFolderPath(fileName), QDir::toNativeSeparators(workingPath));
}

void tst_StructureLayout::explicitNodeAndUnassignedFallback()
{
    // A named node that exists wins over the association, category unchanged.
    QCOMPARE(m_structure->mapFileNameToWorkingFolderPath("top.v", QString(), "Docs"), QStringLiteral("docs"));
    QCOMPARE(m_structure->mapFileNameToWorkingFolderPath("top.v", QString(), "HDL"), QStringLiteral("hdl"));
    QCOMPARE(m_structure->mapFileNameToWorkingFolderPath("top.v", "Gen", "HDL"), QStringLiteral("hdl/gen"));
    // A named node that does not exist falls back to the association.
    QCOMPARE(m_structure->mapFileNameToWorkingFolderPath("top.v", QString(), "Nowhere"),
             QStringLiteral("hdl/sources/verilog"));
    m_structure->setUnassignedFileAssociationsNode(QStringLiteral("Gone"));
    QCOMPARE(m_structure->mapFileNameToWorkingFolderPath("file.unknownsuffix"), QString());
    QCOMPARE(m_structure->mapFileNameToWorkingFolderPath("n.noc"), QString());
}

void tst_StructureLayout::workingPathsStayInsideTheWorkingFolder_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("expected");
    QTest::newRow("climbing category") << "hdl/%{FILE_CATEGORY}" << "../../etc" << QString();
    QTest::newRow("climbing pattern") << "../outside" << QString() << QString();
    QTest::newRow("leading separator stays inside") << "/inside/%{FILE_CATEGORY}" << "x" << "inside/x";
    QTest::newRow("climbing back inside") << "hdl/../sim" << QString() << "sim";
}

void tst_StructureLayout::workingPathsStayInsideTheWorkingFolder()
{
    QFETCH(QString, pattern);
    QFETCH(QString, category);
    QFETCH(QString, expected);
    m_structure->designNodeWithName("HDL")->setWorkingFolderSpecification(pattern);
    QCOMPARE(m_structure->mapFileNameToWorkingFolderPath("top.v", category, "HDL"),
             QDir::toNativeSeparators(expected));
}

void tst_StructureLayout::extensionsMapFirst()
{
    DesignStructure* extension = makeRegisteredExtension("Ext", "ext.id");
    extension->addDesignNode(QStringLiteral("ExtNode"));
    FileAssociation* own = extension->addFileAssociation("text/x-lay-verilog", "Ext", "ExtNode");
    FileAssociation* base = m_structure->hasAssociationForMimeType("text/x-lay-verilog");
    const QString path = m_session.writeFile(QStringLiteral("ext/top.v"), QByteArray());

    QCOMPARE(m_structure->mapFileNameToAssociation("top.v"), own);
    QCOMPARE(m_structure->mapFilePathToAssociation(path), own);
    // The own lookups never consult extensions.
    QCOMPARE(m_structure->mapMimeTypeNameToAssociation("text/x-lay-verilog"), base);

    m_structure->setUseExtensionsInMappingEnabled(false);
    QCOMPARE(m_structure->mapFileNameToAssociation("top.v"), base);
    QCOMPARE(m_structure->mapFilePathToAssociation(path), base);

    m_structure->setUseExtensionsInMappingEnabled(true);
    extension->setExtensionEnabled(false);
    QCOMPARE(m_structure->mapFileNameToAssociation("top.v"), base);
    QCOMPARE(m_structure->mapFilePathToAssociation(path), base);
}

void tst_StructureLayout::designFolderPathCase()
{
    m_structure->setDesignFolderWorkingFolderPath(QStringLiteral("Folders//Sub"));
    QCOMPARE(m_structure->designFolderWorkingFolderPath(), QDir::toNativeSeparators("/folders/sub"));
    setLowerCasePaths(false);
    QCOMPARE(m_structure->designFolderWorkingFolderPath(), QDir::toNativeSeparators("/Folders/Sub"));
}

void tst_StructureLayout::folderPathForCategory()
{
    QCOMPARE(m_structure->mapFolderToWorkingFolderPath(Core::CorvexaCategory()), QString());
    QCOMPARE(m_structure->mapFolderToWorkingFolderPath(Core::CorvexaCategory("Cores::IP")),
             QDir::toNativeSeparators("/folders/temp"));
    DesignTarget* target = m_structure->addDesignTarget(QStringLiteral("Cores::IP"));
    target->setTargetPathSpecification(QStringLiteral("ip/cores"));
    QCOMPARE(m_structure->mapFolderToWorkingFolderPath(Core::CorvexaCategory("Cores::IP")),
             QDir::toNativeSeparators("/ip/cores"));
    // A target that climbs out of the working folder is not followed.
    target->setTargetPathSpecification(QStringLiteral("../../shared"));
    QCOMPARE(m_structure->mapFolderToWorkingFolderPath(Core::CorvexaCategory("Cores::IP")),
             QDir::toNativeSeparators("/folders/temp"));
}

void tst_StructureLayout::topLevelSuffixes()
{
    QVERIFY(m_structure->fileExtensionsForTopLevelTypes().isEmpty());
    m_structure->addFileAssociation("application/x-lay-top", "Top", "HDL")->setSupportedTopLevelFile(true);
    m_structure->hasAssociationForMimeType("text/x-lay-vhdl")->setSupportedTopLevelFile(true);
    DesignStructure* extension = makeRegisteredExtension("Ext", "ext.id");
    extension->addFileAssociation("application/x-lay-top", "Top", "HDL")->setSupportedTopLevelFile(true);
    QCOMPARE(m_structure->fileExtensionsForTopLevelTypes(), QStringList({"vhd", "top", "tp", "top", "tp"}));
    extension->setExtensionEnabled(false);
    QCOMPARE(m_structure->fileExtensionsForTopLevelTypes(), QStringList({"vhd", "top", "tp"}));
}

void tst_StructureLayout::fileTypeBySuffix_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("type");
    QTest::newRow("verilog") << "top.v" << "verilogSource";
    QTest::newRow("system verilog") << "top.sv" << "verilogSource";
    QTest::newRow("upper case") << "pkg.tar.VHD" << "vhdlSource";
    QTest::newRow("vho") << "core.vho" << "vhdlSource";
    QTest::newRow("c") << "main.c" << "cSource";
    QTest::newRow("c++") << "main.c++" << "cppSource";
    QTest::newRow("tcl") << "run.tcl" << "tclSource";
    QTest::newRow("csv is no verilog") << "data.csv" << "Unknown";
    QTest::newRow("doc is no c") << "notes.doc" << "Unknown";
    QTest::newRow("tcc is no c") << "a.tcc" << "Unknown";
    QTest::newRow("pdf") << "manual.pdf" << "Unknown";
    QTest::newRow("no suffix") << "Makefile" << "Unknown";
}

void tst_StructureLayout::fileTypeBySuffix()
{
    QFETCH(QString, fileName);
    QFETCH(QString, type);
    QCOMPARE(DesignStructure::fileTypeForFileName(fileName), type);
}

void tst_StructureLayout::subFoldersAreSortedAndDistinct()
{
    m_structure->addDesignNode(QStringLiteral("Manuals"))->setWorkingFolderSpecification(QStringLiteral("docs"));
    m_structure->addDesignNode(QStringLiteral("Empty"));
    QCOMPARE(m_structure->workingFolderSubFolders(true),
             QStringList({QDir::toNativeSeparators("/folders"), "docs", QDir::toNativeSeparators("hdl/%{file_category}"),
                          "other"}));
}

void tst_StructureLayout::populateFolderPolicies()
{
    for (DesignNode* node : m_structure->designNodes(false))
        node->setWorkingFolderSpecification(node->objectName());
    const QStringList expected{"folders", "hdl", "docs", "other"};
    auto populated = [&expected](const QString& folder) {
        for (const QString& sub : expected) {
            if (!QFileInfo(folder + QLatin1Char('/') + sub).isDir())
                return false;
        }
        return true;
    };
    TestSupport::TemporaryFolder root;
    QCOMPARE(m_structure->populateFolder(QString(), 2), 2);

    const QString fresh = root.filePath("fresh");
    QCOMPARE(m_structure->populateFolder(fresh, 0), 0);
    QVERIFY(populated(fresh));

    const QString hidden = root.filePath("hidden");
    root.writeFile("hidden/.svn", "x");
    QCOMPARE(m_structure->populateFolder(hidden, 0), 0);
    QVERIFY(populated(hidden));

    const QString busy = root.filePath("busy");
    root.writeFile("busy/keep.txt", "x");
    {
        TestSupport::LogRecorder errors(Logging::Logger::Error);
        QCOMPARE(m_structure->populateFolder(busy, 0), 2);
        QVERIFY(errors.messages().isEmpty());
    }
    QVERIFY(!QFileInfo::exists(busy + "/hdl"));
    QCOMPARE(m_structure->populateFolder(busy, 2), 0);
    QVERIFY(populated(busy));
    QVERIFY(QFileInfo::exists(busy + "/keep.txt"));

    {
        // Emptied first only once the user saw what goes.
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::No).answerButton(QMessageBox::Yes);
        QCOMPARE(m_structure->populateFolder(busy, 1), 2);
        QVERIFY(QFileInfo::exists(busy + "/keep.txt"));
        QCOMPARE(m_structure->populateFolder(busy, 1), 0);
        QCOMPARE(answers.askedTitles(), QStringList({"Delete Files?", "Delete Files?"}));
    }
    QVERIFY(populated(busy));
    QVERIFY(!QFileInfo::exists(busy + "/keep.txt"));

    // A design file that this program holds keeps its folder whole.
    const QString held = root.writeFile("held/Held.tvd.xml", "<design/>\n");
    root.writeFile("held/keep.txt", "x");
    const Core::FileLocker locker(QStringLiteral("tvd.xml.lck"));
    QVERIFY(locker.lockFile(held));
    {
        TestSupport::LogRecorder errors(Logging::Logger::Error);
        QCOMPARE(m_structure->populateFolder(root.filePath("held"), 1), 2);
        QVERIFY2(errors.contains("Held.tvd.xml is the design file of the design \"Held\", which this program holds"),
                 qPrintable(errors.messages().join('\n')));
    }
    QVERIFY(locker.unlockFile(held));
    QVERIFY(QFileInfo::exists(held));
    QVERIFY(QFileInfo::exists(root.filePath("held/keep.txt")));

    const QString file = root.writeFile("plain-file", "x");
    {
        TestSupport::LogRecorder errors(Logging::Logger::Error);
        QCOMPARE(m_structure->populateFolder(file, 2), 2);
        QCOMPARE(errors.messages(), QStringList({"Failed to populate folder \"" + file
                                                 + "\" with sub folder structure specified by design structure Layout"}));
    }
    QCOMPARE(TestSupport::readFile(file), QByteArray("x"));
}

void tst_StructureLayout::populateReportsMissingParentsAndEscapes()
{
    m_structure->designNodeWithName("HDL")->setWorkingFolderSpecification(QStringLiteral("deep/er/still"));
    m_structure->designNodeWithName("Docs")->setWorkingFolderSpecification(QStringLiteral("docs"));
    TestSupport::TemporaryFolder root;
    const QString folder = root.filePath("wf");
    {
        TestSupport::LogRecorder errors(Logging::Logger::Error);
        QCOMPARE(m_structure->populateFolder(folder, 0), 1);
        QCOMPARE(errors.messages().count(), 1);
        QVERIFY(errors.messages().first().startsWith(
            QStringLiteral("Failed to create sub folder \"") + folder + QDir::separator() + "deep"));
        QVERIFY(errors.messages().first().contains(
            "\" during folder population of sub folder structure specified by design structure Layout"));
    }
    QVERIFY(QFileInfo(folder + "/docs").isDir());
    QVERIFY(QFileInfo(folder + "/other").isDir());

    // A folder beside the one being populated is never created.
    m_structure->designNodeWithName("HDL")->setWorkingFolderSpecification(QStringLiteral("../escaped"));
    const QString second = root.filePath("second");
    QCOMPARE(m_structure->populateFolder(second, 0), 1);
    QVERIFY(!QFileInfo::exists(root.filePath("escaped")));
    QVERIFY(QFileInfo(second + "/docs").isDir());
}

void tst_StructureLayout::ignoreList_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<bool>("designFiles");
    QTest::addColumn<bool>("ignored");
    QTest::newRow("stored pattern") << "a.bak" << QString() << false << true;
    QTest::newRow("case matters") << "a.BAK" << QString() << false << false;
    QTest::newRow("star crosses separators") << "/w/sub/a.tmp" << QString() << false << true;
    QTest::newRow("whole text must match") << "a.bak.txt" << QString() << false << false;
    QTest::newRow("extra pattern") << "run.log" << "*.log  *.jou" << false << true;
    QTest::newRow("design file with flag") << "/w/cpu.tvd.xml" << QString() << true << true;
    QTest::newRow("design file without flag") << "/w/cpu.tvd.xml" << QString() << false << false;
    QTest::newRow("class") << "x1.o" << QString() << false << true;
}

void tst_StructureLayout::ignoreList()
{
    QFETCH(QString, name);
    QFETCH(QString, extra);
    QFETCH(bool, designFiles);
    QFETCH(bool, ignored);
    m_structure->setIgnoreList(QStringLiteral("  *.bak   *.tmp x[0-9].o "));
    QCOMPARE(m_structure->ignoreList(false, false), QStringLiteral("*.bak *.tmp x[0-9].o"));
    QCOMPARE(m_structure->ignoreList(true, true), QStringLiteral("*.bak *.tmp x[0-9].o *.tvd.xml *.tvd.xml.lck"));
    QCOMPARE(m_structure->isFileOrFolderIgnored(name, extra, designFiles, false), ignored);
}

void tst_StructureLayout::ignoreListOfExtensions()
{
    m_structure->setIgnoreList(QStringLiteral("*.bak"));
    DesignStructure* extension = makeRegisteredExtension("Ext", "ext.id");
    extension->setIgnoreList(QStringLiteral("*.ext"));
    QVERIFY(m_structure->isFileOrFolderIgnored("a.ext", QString(), false, false));
    extension->setExtensionEnabled(false);
    QVERIFY(!m_structure->isFileOrFolderIgnored("a.ext", QString(), false, false));
    extension->setExtensionEnabled(true);
    m_structure->setUseExtensionsInMappingEnabled(false);
    QVERIFY(!m_structure->isFileOrFolderIgnored("a.ext", QString(), false, false));
    QVERIFY(m_structure->isFileOrFolderIgnored("a.bak", QString(), false, false));
}

void tst_StructureLayout::generatedItemPatterns()
{
    m_structure->addFileAssociation("application/x-lay-bitstream", "Out", "Other")->setGeneratedFile(true);
    m_structure->addFileAssociation("application/x-lay-netlist", "Out", "Other")->setGeneratedFile(true);
    DesignTarget* output = m_structure->addDesignTarget(QStringLiteral("Output"));
    output->setTargetPathSpecification(QStringLiteral("build/output"));
    output->setIsGenerated(true);
    m_structure->addDesignTarget(QStringLiteral("Sources"))->setTargetPathSpecification(QStringLiteral("src"));
    QCOMPARE(m_structure->generatedItemMatchString(true),
             QStringList({"*.bit", "*.ngc", QLatin1Char('*') + QDir::toNativeSeparators("/build/output") + "*"}));
}

void tst_StructureLayout::cleanupKeepsNodesUnmodified()
{
    DesignNode* hdl = m_structure->designNodeWithName("HDL");
    FileAssociation* verilog = m_structure->hasAssociationForMimeType("text/x-lay-verilog");
    DesignNode* docs = m_structure->designNodeWithName("Docs");
    FileAssociation* text = m_structure->hasAssociationForMimeType("text/plain");
    // What the structure editor does to show the nodes' associations; it
    // keeps the nodes' own modification state as it was.
    QVERIFY(hdl->attachSubject(verilog));
    QVERIFY(docs->attachSubject(text));
    hdl->setModificationState(false);
    docs->setModificationState(true);
    m_structure->cleanupFileAssociationsInStructureView();
    QVERIFY(!hdl->contains(verilog));
    QVERIFY(!docs->contains(text));
    QVERIFY(!hdl->isModified());
    QVERIFY(docs->isModified());
    QCOMPARE(m_structure->hasAssociationForMimeType("text/x-lay-verilog"), verilog);
    QCOMPARE(m_structure->designNodes(false).count(), 3);
}

void tst_StructureLayout::readmeWorkedExample()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.1"));
    DesignStructure s(QStringLiteral("Firmware"));
    s.setIdentifier(QStringLiteral("fw.id"));
    s.setDescription(QStringLiteral("Layout of firmware designs"));
    s.setVersionNumber(3);
    s.setDesignFolderWorkingFolderPath(QStringLiteral("folders"));
    s.addDesignNode(QStringLiteral("HDL"))->setWorkingFolderSpecification(QStringLiteral("hdl"));
    DesignNode* sim = s.addDesignNode(QStringLiteral("Sim"));
    sim->setWorkingFolderSpecification(QStringLiteral("sim/%{FILE_CATEGORY}"));
    sim->setReadmeDescription(QStringLiteral("Simulation files"));

    const QStringList lines = s.workingFolderStructureReadme(true, "\n").split(QLatin1Char('\n'));
    const QString sep = QDir::separator();
    const QStringList expected{"Folder Structure Overview",
                               "=========================",
                               "",
                               "Description:",
                               "Layout of firmware designs",
                               "",
                               "hdl                 ",
                               "sim" + sep + "%{file_category}  -> Simulation files",
                               "",
                               "Default location for associated design folders:",
                               sep + "folders",
                               ""};
    QCOMPARE(lines.mid(0, expected.size()), expected);
    QVERIFY(lines.at(expected.size()).startsWith("Generated on "));
    QVERIFY(lines.at(expected.size()).endsWith(" using Tervalon Workspace v2.1"));
    QCOMPARE(lines.at(expected.size() + 1), QStringLiteral("For design structure: Firmware v3 (ID: fw.id)"));
    QCOMPARE(lines.last(), QString());
    QCOMPARE(lines.size(), expected.size() + 3);
}

void tst_StructureLayout::readmeListing()
{
    DesignStructure* extension = makeRegisteredExtension("Ext", "ext.id");
    extension->addDesignNode(QStringLiteral("ExtraLongNode"))
        ->setWorkingFolderSpecification(QStringLiteral("extension/long/path"));
    m_structure->designNodeWithName("HDL")->setWorkingFolderSpecification(QStringLiteral("Zeta"));
    m_structure->designNodeWithName("HDL")->setReadmeDescription(QStringLiteral("first"));
    setLowerCasePaths(false);
    m_structure->designNodeWithName("Docs")->setReadmeDescription(QStringLiteral("documents"));
    m_structure->addDesignNode(QStringLiteral("Manuals"))->setWorkingFolderSpecification(QStringLiteral("docs"));
    m_structure->designNodeWithName("Manuals")->setReadmeDescription(QStringLiteral("second"));
    DesignTarget* target = m_structure->addDesignTarget(QStringLiteral("Docs Target"));
    target->setTargetPathSpecification(QStringLiteral("docs"));
    target->setReadmeDescription(QStringLiteral("target"));

    auto listing = [this](bool with_extensions) {
        const QStringList lines = m_structure->workingFolderStructureReadme(with_extensions, "\n").split('\n');
        // No description block: the path list follows the empty line at once.
        const int end = lines.indexOf(QString(), 3);
        return lines.mid(3, end - 3);
    };
    const QString sep = QDir::separator();
    // Upper case sorts first; one line per path, the first node's description;
    // the target path "/docs" is a path of its own.
    QCOMPARE(listing(false), QStringList({sep + "docs  -> target", "Zeta   -> first", "docs   -> documents",
                                          "other"}));
    const QStringList with = listing(true);
    QCOMPARE(with.size(), 5);
    QCOMPARE(with.at(3), QDir::toNativeSeparators("extension/long/path"));
    QCOMPARE(with.at(1), QStringLiteral("Zeta").leftJustified(19) + QStringLiteral("  -> first"));
}

TRV_TEST_MAIN(tst_StructureLayout)
#include "tst_structurelayout.moc"
