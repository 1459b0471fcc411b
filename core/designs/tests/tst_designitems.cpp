#include <designs/design.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <items/itemnames.h>
#include <structures/designnode.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <structures/fileassociation.h>

#include <corvexacore/activitypolicyfilter.h>
#include <corvexacore/itask.h>
#include <corvexagui/namingpolicyfilter.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/treenode.h>
#include <logging/logger.h>
#include <mimetypes/mimedatabase.h>
#include <testsupport/loggedmessages.h>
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

QStringList namesOf(const QList<DesignFile*>& files)
{
    QStringList names;
    for (const DesignFile* file : files)
        names.append(file->fileName());
    names.sort();
    return names;
}

QString parentName(const QObject* object)
{
    return object && object->parent() ? object->parent()->objectName() : QString();
}

} // namespace

// A design over a structure whose nodes are HDL > {Sim > {Deep}, Rtl}, Outputs
// and Other: VHDL files go to HDL, bit streams (generated) to Outputs, the
// rest to Other.
class tst_DesignItems : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fileTreeMirrorsStructure();
    void filesPlacedByAssociationAndRebuiltOnStructureChange();
    void singleAdditionRefusals();
    void namesNoDesignCanHoldAreRefusedByEveryAddition_data();
    void namesNoDesignCanHoldAreRefusedByEveryAddition();
    void pathsInsideWorkingFolderAreStoredRelative_data();
    void pathsInsideWorkingFolderAreStoredRelative();
    void activityThroughNodeFilters();
    void pathQueriesAndSelection();
    void matchFile_data();
    void matchFile();
    void matchFilesByNodeAndFilters();
    void topLevelFile();
    void invalidItems();
    void foldersAddedWithRefusals();
    void canAddFolder();
    void canAddFile();
    void batchAddsValidatedFilesAndReportsRefusals();
    void batchWithoutStructureOrFlat();
    void batchHoldsChangeNoticesUntilItEnds();
    void batchClassifiesAsSingleAdditions();
    void addDesignItemsFromUrls();

private:
    DesignStructure* registerStructure(const QString& id, const QString& vhdl_node);
    std::unique_ptr<Design> newDesign(const QString& structure_id = QStringLiteral("items.main"));
    QString writeFile(const QString& relative, const QByteArray& content = QByteArray("x"));

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    QStringList m_structureIds;
    DesignStructure* m_structure = nullptr;
};

void tst_DesignItems::initTestCase()
{
    qRegisterMetaType<DesignFile*>();
    qRegisterMetaType<DesignFolder*>();
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(DesignManager::instance());
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
    QString error;
    QVERIFY2(DesignStructureManager::instance()->mimeDatabase()->addMimeTypesFile(
                 TestSupport::fixturesPath(QStringLiteral("item_types.xml")), &error),
             qPrintable(error));
}

void tst_DesignItems::init()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    m_structure = registerStructure(QStringLiteral("items.main"), QStringLiteral("HDL"));
    QVERIFY(m_structure);
}

void tst_DesignItems::cleanup()
{
    for (const QString& id : std::as_const(m_structureIds))
        DesignStructureManager::instance()->removeDesignStructureWithID(id);
    m_structureIds.clear();
    m_files.reset();
}

DesignStructure* tst_DesignItems::registerStructure(const QString& id, const QString& vhdl_node)
{
    auto* s = new DesignStructure(id);
    s->setIdentifier(id);
    s->setUnassignedFileAssociationsNode(QStringLiteral("Other"));
    s->setIgnoreList(QStringLiteral("*.bak"));
    s->setSupportsTopLevelSourceFile(true);
    DesignNode* hdl = s->addDesignNode(QStringLiteral("HDL"));
    hdl->setCustomDisplayName(QStringLiteral("Sources"));
    DesignNode* sim = s->addDesignNode(QStringLiteral("Sim"), hdl);
    sim->setReadmeDescription(QStringLiteral("Simulation files"));
    s->addDesignNode(QStringLiteral("Deep"), sim);
    DesignNode* rtl = s->addDesignNode(QStringLiteral("Rtl"), hdl);
    rtl->setEnforceActivityPolicies(true);
    s->addDesignNode(QStringLiteral("Outputs"));
    s->addDesignNode(QStringLiteral("Other"));
    FileAssociation* vhdl =
        s->addFileAssociation(QStringLiteral("text/x-items-vhdl"), QStringLiteral("Sources::VHDL"), vhdl_node);
    vhdl->setSupportedTopLevelFile(true);
    vhdl->setVersionSpecific(true);
    s->addFileAssociation(QStringLiteral("application/x-items-bit"), QStringLiteral("Bits"), QStringLiteral("Outputs"))
        ->setGeneratedFile(true);
    if (!DesignStructureManager::instance()->registerDesignStructure(s, id)) {
        delete s;
        return nullptr;
    }
    m_structureIds.prepend(id);
    return s;
}

std::unique_ptr<Design> tst_DesignItems::newDesign(const QString& structure_id)
{
    auto design = std::make_unique<Design>(QStringLiteral("items"), structure_id);
    design->setWorkingFolderPath(m_files->filePath(QStringLiteral("wf")), true, IDesign::UseFolderAsIs, false);
    return design;
}

QString tst_DesignItems::writeFile(const QString& relative, const QByteArray& content)
{
    return m_files->writeFile(relative, content);
}

void tst_DesignItems::fileTreeMirrorsStructure()
{
    auto design = newDesign();
    QVERIFY(design->addDesignFile(writeFile(QStringLiteral("a.vhd"))));
    QCOMPARE(design->nodeCount(), 6);
    CoreGui::TreeNode* hdl = design->designFilesNode(QStringLiteral("HDL"));
    QVERIFY(hdl);
    QCOMPARE(hdl->parent(), design->filesObserver());
    QCOMPARE(parentName(design->designFilesNode(QStringLiteral("Sim"))), QStringLiteral("HDL"));
    QCOMPARE(parentName(design->designFilesNode(QStringLiteral("Deep"))), QStringLiteral("Sim"));
    // After the leaf Deep the walk returns to HDL for Rtl, and to the root for Outputs.
    QCOMPARE(parentName(design->designFilesNode(QStringLiteral("Rtl"))), QStringLiteral("HDL"));
    QCOMPARE(parentName(design->designFilesNode(QStringLiteral("Outputs"))), QStringLiteral("Files"));
    QVERIFY(!design->designFilesNode(QStringLiteral("hdl")));
    QCOMPARE(design->filesObserver()->getMultiContextPropertyValue(hdl, QStringLiteral("cvx.filters.DisplayedAliasMap")),
             QVariant(QStringLiteral("Sources")));
    QCOMPARE(design->designFilesNode(QStringLiteral("Sim"))->getToolTip(), QStringLiteral("Simulation files"));
    QVERIFY(design->designFilesNode(QStringLiteral("Rtl"))->activityPolicyFilter());
    QVERIFY(!hdl->activityPolicyFilter());
}

void tst_DesignItems::filesPlacedByAssociationAndRebuiltOnStructureChange()
{
    auto design = newDesign();
    QSignalSpy added(design.get(), &Design::designFileAdded);
    DesignFile* vhd = design->addDesignFile(writeFile(QStringLiteral("src/a.vhd")));
    DesignFile* bit = design->addDesignFile(writeFile(QStringLiteral("out/a.bit")));
    DesignFile* other = design->addDesignFile(writeFile(QStringLiteral("notes.xyz")));
    QVERIFY(vhd && bit && other);
    QCOMPARE(added.count(), 3);
    QCOMPARE(parentName(vhd), QStringLiteral("HDL"));
    QCOMPARE(parentName(bit), QStringLiteral("Outputs"));
    QCOMPARE(parentName(other), QStringLiteral("Other"));
    QCOMPARE(vhd->getCategoryString(QStringLiteral("::"), design->designFilesNode(QStringLiteral("HDL"))->observerID()),
             QStringLiteral("Sources::VHDL"));
    QCOMPARE(vhd->versionAssociation(), design->versionString(QStringLiteral(".")));
    QVERIFY(bit->isGenerated());
    QVERIFY(!vhd->isGenerated());

    // The structure now puts VHDL under Sim: a structure change rebuilds the tree.
    m_structure->fileAssociations().first()->setDesignNode(QStringLiteral("Sim"));
    m_structure->incrementVersionNumber(true);
    const QList<DesignFile*> sim = design->designFiles(QStringLiteral("Sim"), false, false);
    QCOMPARE(namesOf(sim), QStringList{QStringLiteral("a.vhd")});
    QCOMPARE(design->designFileCount(QString(), true), 3);
    QCOMPARE(design->designFileCount(QStringLiteral("HDL"), true), 1);
    QCOMPARE(design->designFileCount(QStringLiteral("HDL"), false), 0);

    // Binding to another structure places the files by its rules.
    QVERIFY(registerStructure(QStringLiteral("items.other"), QStringLiteral("Outputs")));
    QVERIFY(design->setDesignStructureID(QStringLiteral("items.other")));
    QCOMPARE(namesOf(design->designFiles(QStringLiteral("Outputs"), false, true)),
             (QStringList{QStringLiteral("a.bit"), QStringLiteral("a.vhd")}));
}

void tst_DesignItems::singleAdditionRefusals()
{
    QString error = QStringLiteral("untouched");
    auto design = newDesign();
    QVERIFY(!design->addDesignFile(static_cast<DesignFile*>(nullptr), &error));
    QCOMPARE(error, QStringLiteral("untouched"));

    const QString path = writeFile(QStringLiteral("a.vhd"));
    QVERIFY(design->addDesignFile(path, QString(), &error));
    QVERIFY(!design->addDesignFile(path, QString(), &error));
    QCOMPARE(error, QStringLiteral("File (") + path + QStringLiteral(") already exists in your design. It will not be added again."));

    const QString ignored = writeFile(QStringLiteral("a.bak"));
    QVERIFY(!design->addDesignFile(ignored, QString(), &error, false));
    QCOMPARE(error, QStringLiteral("File (") + ignored + QStringLiteral(") is part of your ignore list. The file will not be added."));
    // The caller's object stays the caller's on a refusal.
    auto* own = new DesignFile(ignored);
    QVERIFY(!design->addDesignFile(own, &error));
    delete own;

    Design unbound(QStringLiteral("plain"));
    QVERIFY(!unbound.addDesignFile(path, QString(), &error));
    QCOMPARE(error, QStringLiteral("Design (plain) does not have a valid design structure assigned to it. Files can't be added to it."));
}

// Whatever road and flags an addition takes, a name the design file cannot
// hold stays out, with the reason naming the character; the characters XML
// can hold (tab, line breaks) are names like any other.
void tst_DesignItems::namesNoDesignCanHoldAreRefusedByEveryAddition_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code"); // empty: the name is held
    QTest::newRow("U+000B") << QStringLiteral("vt\vx") << "000B";
    QTest::newRow("U+0001") << QStringLiteral("a\x01") << "0001";
    QTest::newRow("NUL") << (QStringLiteral("a") + QChar(0) + QStringLiteral("b")) << "0000";
    QTest::newRow("U+FFFE") << QStringLiteral("a\uFFFE") << "FFFE";
    QTest::newRow("lone surrogate") << (QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b")) << "D800";
    QTest::newRow("tab") << QStringLiteral("t\tx") << QString();
    QTest::newRow("line feed and return") << QStringLiteral("l\nf\rx") << QString();
    QTest::newRow("astral character") << QStringLiteral("x\U0001F600") << QString();
}

void tst_DesignItems::namesNoDesignCanHoldAreRefusedByEveryAddition()
{
    QFETCH(QString, name);
    QFETCH(QString, code);
    auto design = newDesign();
    const QString folder = m_files->filePath(QStringLiteral("ext/") + name);
    const QString file = folder + QStringLiteral(".vhd");
    const QString reason = QStringLiteral(" holds the character U+") + code
                           + QStringLiteral(", which a design file cannot hold.");
    const QString shown = ItemNames::shown(file);
    QCOMPARE(shown == file, code.isEmpty());
    if (!code.isEmpty())
        QCOMPARE(shown, QString(file).replace(QChar(code.toUShort(nullptr, 16)), QStringLiteral("\\u") + code));

    QString error;
    DesignFile* single = design->addDesignFile(file, QString(), &error, false, QString(), true);
    QCOMPARE(!single, !code.isEmpty());
    if (!code.isEmpty())
        QCOMPARE(error, QStringLiteral("File (") + shown + QLatin1Char(')') + reason + " The file will not be added.");
    delete single;

    design->enableTask(design->taskNameToString(IDesign::TaskAddDesignFiles));
    Core::Interfaces::ITask* task = design->findTask(design->taskNameToString(IDesign::TaskAddDesignFiles));
    QVERIFY(task);
    const QList<QPointer<DesignFile>> batch = design->addDesignFiles(QStringList{file}, nullptr, false, true, false);
    QCOMPARE(batch.size(), code.isEmpty() ? 1 : 0);
    if (!code.isEmpty())
        QCOMPARE(task->lastWarningMessages(),
                 QStringList{"The following file will not be added to design \"items\": " + shown + ". It" + reason});

    error.clear();
    DesignFolder* added = design->addDesignFolder(folder, QString(), &error, false, QString(), true, true, false);
    QCOMPARE(!added, !code.isEmpty());
    if (!code.isEmpty())
        QCOMPARE(error, QStringLiteral("Folder (") + ItemNames::shown(folder) + QLatin1Char(')') + reason
                            + " The folder will not be added.");
}

void tst_DesignItems::pathsInsideWorkingFolderAreStoredRelative_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<QString>("storedPath");
    QTest::newRow("below") << "wf/src/a.vhd" << true << "src/a.vhd";
    QTest::newRow("dot-dot inside") << "wf/sub/../a.vhd" << true << "a.vhd";
    QTest::newRow("sibling sharing the prefix") << "wfx/a.vhd" << false << QString();
    QTest::newRow("outside") << "elsewhere/a.vhd" << false << QString();
}

void tst_DesignItems::pathsInsideWorkingFolderAreStoredRelative()
{
    QFETCH(QString, relative);
    QFETCH(bool, inside);
    QFETCH(QString, storedPath);
    auto design = newDesign();
    QString path = m_files->filePath(relative);
    const QString original = path;
    const QString base = design->identifyRelativeToPath(&path);
    QCOMPARE(base.isEmpty(), !inside);
    QCOMPARE(path, inside ? storedPath : original);

    writeFile(QDir::cleanPath(relative));
    DesignFile* file = design->addDesignFile(original);
    QVERIFY(file);
    QCOMPARE(file->relativeToPath().isEmpty(), !inside);
    QCOMPARE(file->actualFilePath(), QDir::cleanPath(original));
}

void tst_DesignItems::activityThroughNodeFilters()
{
    auto design = newDesign();
    m_structure->fileAssociations().first()->setDesignNode(QStringLiteral("Rtl"));
    auto* inactive = new DesignFile(writeFile(QStringLiteral("b.vhd")));
    inactive->setActive(false);
    QVERIFY(design->addDesignFile(inactive));
    DesignFile* active = design->addDesignFile(writeFile(QStringLiteral("a.vhd")));
    DesignFile* loose = design->addDesignFile(writeFile(QStringLiteral("c.xyz")));
    QVERIFY(active && loose);

    bool defined = false;
    QVERIFY(!design->getFileActivity(inactive, &defined));
    QVERIFY(defined);
    design->setFileActivity(active, true, &defined);
    QVERIFY(active->isActive());
    design->toggleFileActivity(inactive, &defined);
    QVERIFY(design->getFileActivity(inactive));
    design->setFileActivity(inactive, false, &defined);
    QVERIFY(!inactive->isActive());
    QCOMPARE(namesOf(design->designFiles(QStringLiteral("Rtl"), true, true)), QStringList{QStringLiteral("a.vhd")});
    // A node without activity control defines nothing; its files count as active.
    QVERIFY(!design->getFileActivity(loose, &defined));
    QVERIFY(!defined);
    QCOMPARE(namesOf(design->designFiles(QString(), true, true)),
             (QStringList{QStringLiteral("a.vhd"), QStringLiteral("c.xyz")}));
}

void tst_DesignItems::pathQueriesAndSelection()
{
    auto design = newDesign();
    const QString dir = m_files->filePath(QStringLiteral("shared"));
    QDir().mkpath(dir);
    DesignFolder* folder = design->addDesignFolder(dir);
    DesignFile* file = design->addDesignFile(writeFile(QStringLiteral("x/a.vhd")));
    QVERIFY(folder && file);
    QCOMPARE(design->hasFolderAtPath(dir + QStringLiteral("/")), folder);
    QCOMPARE(design->hasFileAtPath(file->actualFilePath(), Qt::CaseSensitive), file);
    QCOMPARE(design->hasDesignItemAtPath(dir, Qt::CaseSensitive), folder);
    QCOMPARE(design->hasDesignItemAtPath(file->actualFilePath(), Qt::CaseSensitive), file);
    QVERIFY(!design->hasFileAtPath(m_files->filePath(QStringLiteral("x/a.vh")), Qt::CaseInsensitive));
    QCOMPARE(design->fileReference(file->actualFilePath(), QStringLiteral("HDL")), file);
    QVERIFY(!design->fileReference(file->actualFilePath(), QStringLiteral("Outputs")));

    // Folders: the request goes out before the list is stored; files: after.
    QList<QPointer<DesignFolder>> folders_seen;
    connect(design.get(), &Design::selectFoldersRequest, this,
            [&](QList<QPointer<DesignFolder>>) { folders_seen = design->selectedFolders(); });
    design->selectFolders({folder});
    QVERIFY(folders_seen.isEmpty());
    QCOMPARE(design->selectedFolders().value(0), folder);
    QList<QPointer<DesignFile>> files_seen;
    connect(design.get(), &Design::selectFilesRequest, this,
            [&](QList<QPointer<DesignFile>>) { files_seen = design->selectedFiles(); });
    design->selectFiles({file});
    QCOMPARE(files_seen.value(0), file);
    QSignalSpy file_requests(design.get(), &Design::selectFilesRequest);
    design->setSelectedFiles({file});
    QCOMPARE(file_requests.count(), 0);
}

void tst_DesignItems::matchFile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("filters");
    QTest::addColumn<int>("display");
    QTest::addColumn<bool>("matches");
    const int cs = Qt::MatchCaseSensitive;
    const int any = IDesign::FilterMatchAny;
    QTest::newRow("empty text, no filters") << "" << 0 << 0 << 0 << true;
    QTest::newRow("exact") << "top.vhd" << int(Qt::MatchExactly) << 0 << 0 << true;
    QTest::newRow("contains without case") << "Top" << int(Qt::MatchContains) << 0 << 0 << true;
    QTest::newRow("contains with case") << "Top" << int(Qt::MatchContains | cs) << 0 << 0 << false;
    QTest::newRow("starts with") << "to" << int(Qt::MatchStartsWith) << 0 << 0 << true;
    QTest::newRow("ends with over actual path") << "src/top.vhd" << int(Qt::MatchEndsWith) << 0 << 2 << true;
    QTest::newRow("regular expression") << "t.p\\.vhd" << int(Qt::MatchRegularExpression) << 0 << 0 << true;
    QTest::newRow("regular expression is whole") << "t.p" << int(Qt::MatchRegularExpression) << 0 << 0 << false;
    QTest::newRow("invalid expression") << "(" << int(Qt::MatchRegularExpression) << 0 << 0 << false;
    QTest::newRow("wildcard") << "*.VHD" << int(Qt::MatchWildcard) << 0 << 0 << true;
    QTest::newRow("fixed string matches nothing") << "top.vhd" << int(Qt::MatchFixedString) << 0 << 0 << false;
    QTest::newRow("unknown display") << "top.vhd" << int(Qt::MatchExactly) << 0 << 7 << false;
    QTest::newRow("existing and active") << "" << 0 << int(IDesign::FilterActive | IDesign::FilterExisting) << 0 << true;
    QTest::newRow("inactive never without activity control") << "" << 0 << int(IDesign::FilterInactive) << 0 << false;
    QTest::newRow("not generated") << "" << 0 << int(IDesign::FilterNotGenerated) << 0 << true;
    QTest::newRow("generated") << "" << 0 << int(IDesign::FilterGenerated) << 0 << false;
    QTest::newRow("both activity states never") << "" << 0 << int(IDesign::FilterActive | IDesign::FilterInactive) << 0 << false;
    QTest::newRow("match any of generated or existing") << "" << 0 << int(IDesign::FilterGenerated | IDesign::FilterExisting | any) << 0 << true;
    QTest::newRow("match any alone") << "" << 0 << any << 0 << false;
    QTest::newRow("filters before text") << "top.vhd" << 0 << int(IDesign::FilterNotExisting) << 0 << false;
}

void tst_DesignItems::matchFile()
{
    QFETCH(QString, text);
    QFETCH(int, flags);
    QFETCH(int, filters);
    QFETCH(int, display);
    QFETCH(bool, matches);
    auto design = newDesign();
    DesignFile* file = design->addDesignFile(writeFile(QStringLiteral("src/top.vhd")));
    QVERIFY(file);
    QCOMPARE(design->matchFile(file, text, Qt::MatchFlags(flags), IDesign::ItemFilterParameters(filters),
                               CoreGui::TreeFileItem::PathDisplay(display)),
             matches);
    QVERIFY(!design->matchFile(nullptr, QString(), Qt::MatchFlags(), {}, CoreGui::TreeFileItem::DisplayFileName));
}

void tst_DesignItems::matchFilesByNodeAndFilters()
{
    auto design = newDesign();
    QVERIFY(design->addDesignFile(writeFile(QStringLiteral("a.vhd"))));
    QVERIFY(design->addDesignFile(writeFile(QStringLiteral("b.vhd"))));
    DesignFile* gone = design->addDesignFile(writeFile(QStringLiteral("c.vhd")));
    QVERIFY(design->addDesignFile(writeFile(QStringLiteral("a.bit"))));
    QVERIFY(QFile::remove(gone->actualFilePath()));
    QCOMPARE(namesOf(design->matchFiles(QStringLiteral("a*"), QString(), Qt::MatchWildcard, {},
                                        CoreGui::TreeFileItem::DisplayFileName)),
             (QStringList{QStringLiteral("a.bit"), QStringLiteral("a.vhd")}));
    QCOMPARE(namesOf(design->matchFiles(QString(), QStringLiteral("HDL"), Qt::MatchContains, IDesign::FilterExisting,
                                        CoreGui::TreeFileItem::DisplayFileName)),
             (QStringList{QStringLiteral("a.vhd"), QStringLiteral("b.vhd")}));
    QCOMPARE(namesOf(design->matchFiles(QString(), QString(), Qt::MatchContains, IDesign::FilterGenerated,
                                        CoreGui::TreeFileItem::DisplayFileName)),
             QStringList{QStringLiteral("a.bit")});
    // No view extension offers the filter, so no item passes it.
    QVERIFY(!design->matchLinkedItemByFilters(gone, {QStringLiteral("Nobody's filter")}, true));
    QVERIFY(!design->matchLinkedItemByFilters(gone, {}, false));
}

void tst_DesignItems::topLevelFile()
{
    auto design = newDesign();
    DesignFile* a = design->addDesignFile(writeFile(QStringLiteral("a.vhd")));
    DesignFile* b = design->addDesignFile(writeFile(QStringLiteral("b.vhd")));
    DesignFile* tb = design->addDesignFile(writeFile(QStringLiteral("top.tb.vhd")));
    DesignFile* bit = design->addDesignFile(writeFile(QStringLiteral("a.bit")));
    QVERIFY(a && b && tb && bit);
    QCOMPARE(design->cleanExclusions(), QString());
    QCOMPARE(design->topLevelFileName(), QString());

    QString error;
    QVERIFY(design->setIsTopLevelFile(a, true, &error));
    QVERIFY(design->setIsTopLevelFile(b, true, &error));
    QCOMPARE(design->findDesignTopLevel(), b);
    QVERIFY(!design->getIsTopLevelFile(a));
    QCOMPARE(design->topLevelFileName(), QStringLiteral("b.vhd"));
    QCOMPARE(design->topLevelBaseName(), QStringLiteral("b"));
    QCOMPARE(design->cleanExclusions(), b->actualFilePath());

    // The complete suffix decides, with letter case.
    QVERIFY(!design->setIsTopLevelFile(tb, true, &error));
    QCOMPARE(error, QStringLiteral("Cannot set design file \"top.tb.vhd\" as the top level of your design. It is not a "
                                   "supported top level. Supported top levels include: vhd"));
    QCOMPARE(design->findDesignTopLevel(), b);
    // Marking a generated file clears its flag; clearing the mark restores it.
    QVERIFY(bit->isGenerated());
    m_structure->fileAssociations().last()->setSupportedTopLevelFile(true);
    QVERIFY(design->setIsTopLevelFile(bit, true, &error));
    QVERIFY(!bit->isGenerated());
    QVERIFY(design->setIsTopLevelFile(bit, false, &error));
    QVERIFY(bit->isGenerated());
    QVERIFY(!design->findDesignTopLevel());

    Design unbound(QStringLiteral("plain"));
    QVERIFY(!unbound.setIsTopLevelFile(a, true, &error));
    QCOMPARE(error, QStringLiteral("Cannot set top level. Top level source files are not supported in your design."));
    QVERIFY(!unbound.findDesignTopLevel());
}

void tst_DesignItems::invalidItems()
{
    auto design = newDesign();
    DesignFile* kept = design->addDesignFile(writeFile(QStringLiteral("Keep.vhd")));
    DesignFile* gone = design->addDesignFile(writeFile(QStringLiteral("gone.vhd")));
    const QString dir = m_files->filePath(QStringLiteral("dir"));
    QDir().mkpath(dir);
    QVERIFY(kept && gone && design->addDesignFolder(dir));
    bool all_valid = false;
    QVERIFY(design->invalidFiles(all_valid).isEmpty());
    QVERIFY(all_valid);
    QVERIFY(design->invalidFolders(all_valid).isEmpty());
    QVERIFY(all_valid);

    QVERIFY(QFile::remove(gone->actualFilePath()));
    QVERIFY(QFile::rename(kept->actualFilePath(), m_files->filePath(QStringLiteral("keep.vhd"))));
    QVERIFY(QDir(dir).removeRecursively());
    QCOMPARE(design->invalidFileNames(all_valid, Qt::CaseSensitive),
             (QStringList{QStringLiteral("Keep.vhd"), QStringLiteral("gone.vhd")}));
    QVERIFY(!all_valid);
    QCOMPARE(design->invalidFolderNames(all_valid), QStringList{QDir::cleanPath(dir)});
    QVERIFY(!all_valid);
}

void tst_DesignItems::foldersAddedWithRefusals()
{
    auto design = newDesign();
    const auto dir = [this](const QString& relative) {
        const QString path = m_files->filePath(relative);
        QDir().mkpath(path);
        return path;
    };
    QSignalSpy added(design.get(), &Design::designFolderAdded);
    QString error;
    DesignFolder* ab = design->addDesignFolder(dir(QStringLiteral("a/b")), QString(), &error, true, QStringLiteral("Shared::Cores"));
    QVERIFY2(ab, qPrintable(error));
    QCOMPARE(ab->getCategoryString(QStringLiteral("::"), design->foldersObserver()->observerID()),
             QStringLiteral("Shared::Cores"));
    QVERIFY(design->getFolderActivity(ab));
    QVERIFY(!design->addDesignFolder(dir(QStringLiteral("a")), QString(), &error));
    QCOMPARE(error, QStringLiteral("Cannot add folder \"") + m_files->filePath(QStringLiteral("a"))
                        + QStringLiteral("\" to design \"items\". A path lower down than this path is already part "
                                         "of your design: ")
                        + ab->actualFilePath());
    QVERIFY(!design->addDesignFolder(dir(QStringLiteral("a/b/c")), QString(), &error));
    QVERIFY(error.contains(QStringLiteral("A path higher up than this path")));
    // Separator boundaries: a/bc is no part of a/b.
    QVERIFY(design->addDesignFolder(dir(QStringLiteral("a/bc")), QString(), &error));
    QVERIFY(!design->addDesignFolder(ab->actualFilePath(), QString(), &error));
    QVERIFY(error.endsWith(QStringLiteral("This folder is already part of your design")));
    // Nested folders without the overlap check; a temporary activity wins.
    auto* nested = new DesignFolder(dir(QStringLiteral("a/b/d")));
    nested->setTempActivity(false);
    QVERIFY(design->addDesignFolder(nested, &error, true, QString(), true, true, false));
    QVERIFY(!design->getFolderActivity(nested));
    QCOMPARE(design->inactiveDesignFolders(), QList<DesignFolder*>{nested});
    QCOMPARE(design->activeDesignFolders().count(), 2);
    QCOMPARE(added.count(), 3);
    QCOMPARE(added.last().at(1).toBool(), true);
    // Without validate the name checks are off for the one attachment only.
    CoreGui::NamingPolicyFilter* naming = design->foldersObserver()->namingPolicyFilter();
    const int checks = naming->validationChecks();
    QVERIFY(design->addDesignFolder(ab->actualFilePath(), QString(), &error, false, QString(), true, false, false));
    QCOMPARE(naming->validationChecks(), checks);
    QCOMPARE(design->designFolderCount(), 4);
    QVERIFY(design->removeDesignFolder(nested->objectName()));
    QCOMPARE(design->designFolderCount(), 3);
    delete nested;
    QVERIFY(!design->addDesignFolder(dir(QStringLiteral("old.bak")), QString(), &error));
    QVERIFY(error.contains(QStringLiteral("is part of your ignore list")));

    Design unbound(QStringLiteral("plain"));
    error.clear();
    QVERIFY(!unbound.addDesignFolder(dir(QStringLiteral("free")), QString(), &error));
    QVERIFY(error.isEmpty());
    QVERIFY(unbound.canAddFolder(dir(QStringLiteral("free")), &error));
}

void tst_DesignItems::canAddFolder()
{
    auto design = newDesign();
    QString error = QStringLiteral("old");
    const QString dir = m_files->filePath(QStringLiteral("dir"));
    QDir().mkpath(dir);
    QVERIFY(design->canAddFolder(dir, &error));
    QVERIFY(error.isEmpty());
    QVERIFY(!design->canAddFolder(m_files->filePath(QStringLiteral("missing")), &error));
    QVERIFY(error.endsWith(QStringLiteral("does not exist, it cannot be added to design.")));
    QVERIFY(!design->canAddFolder(writeFile(QStringLiteral("f.vhd")), &error));
    QVERIFY(error.endsWith(QStringLiteral("it cannot be added as a folder to design.")));
    QVERIFY(design->addDesignFolder(dir));
    QVERIFY(!design->canAddFolder(dir, &error));
    QVERIFY(error.endsWith(QStringLiteral("It is already part of your design.")));
    const QString ignored = m_files->filePath(QStringLiteral("x.bak"));
    QDir().mkpath(ignored);
    QVERIFY(design->canAddFolder(ignored, &error, false));
    QVERIFY(!design->canAddFolder(ignored, &error, true));
    QVERIFY(error.endsWith(QStringLiteral("The folder is part of your ignore list.")));
}

void tst_DesignItems::batchAddsValidatedFilesAndReportsRefusals()
{
    auto design = newDesign();
    const QString existing = writeFile(QStringLiteral("old.vhd"));
    QVERIFY(design->addDesignFile(existing));
    design->enableTask(design->taskNameToString(IDesign::TaskAddDesignFiles));
    Core::Interfaces::ITask* task = design->findTask(design->taskNameToString(IDesign::TaskAddDesignFiles));
    QVERIFY(task);

    const QString twice = writeFile(QStringLiteral("twice.vhd"));
    QList<QPointer<DesignFile>> files{new DesignFile(writeFile(QStringLiteral("a.vhd"))),
                                      nullptr,
                                      new DesignFile(writeFile(QStringLiteral("skip.bak"))),
                                      new DesignFile(existing),
                                      new DesignFile(twice),
                                      new DesignFile(twice),
                                      new DesignFile(writeFile(QStringLiteral("wf/gen/a.bit"))),
                                      new DesignFile(writeFile(QStringLiteral("misc.xyz")))};
    QList<QPointer<DesignFile>> refused{files.at(2), files.at(3), files.at(5)};
    QSignalSpy added_signal(design.get(), &Design::designFileAdded);
    QString error = QStringLiteral("untouched");
    const QList<QPointer<DesignFile>> added = design->addDesignFiles(files, &error, true, true, true, true);
    QCOMPARE(error, QStringLiteral("untouched"));
    QCOMPARE(added.count(), 4);
    QCOMPARE(added_signal.count(), 4);
    QCOMPARE(added_signal.first().at(1).toBool(), true);
    for (const QPointer<DesignFile>& file : refused)
        QVERIFY(!file);
    QCOMPARE(design->designFileCount(QString(), true), 5);
    QCOMPARE(design->designFileCount(QStringLiteral("HDL"), true), 3);
    DesignFile* bit = design->fileReference(m_files->filePath(QStringLiteral("wf/gen/a.bit")), QStringLiteral("Outputs"));
    QVERIFY(bit);
    QVERIFY(bit->isGenerated());
    QCOMPARE(bit->filePath(), QDir::toNativeSeparators(QStringLiteral("gen/a.bit")));

    const QStringList warnings = task->lastWarningMessages();
    QCOMPARE(warnings.filter(QStringLiteral("The file is already part of your design.")).count(), 1);
    QCOMPARE(warnings.filter(QStringLiteral("The file appears multiple times in list of files")).count(), 1);
    QCOMPARE(task->result(), Core::Interfaces::ITask::TaskSuccessful);
    QCOMPARE(task->completedSubTasks(), 5);

    // Without validate the ignore list is not consulted; without duplicate
    // checks a second reference to a file is accepted.
    const QList<QPointer<DesignFile>> more =
        design->addDesignFiles(QStringList{writeFile(QStringLiteral("late.bak")), existing}, nullptr, false, false,
                               false);
    QCOMPARE(more.count(), 2);
}

void tst_DesignItems::batchWithoutStructureOrFlat()
{
    Design unbound(QStringLiteral("plain"));
    QPointer<DesignFile> file = new DesignFile(writeFile(QStringLiteral("a.vhd")));
    QString error;
    QVERIFY(unbound.addDesignFiles(QList<QPointer<DesignFile>>{file}, &error).isEmpty());
    QVERIFY(!file);
    QCOMPARE(error, QStringLiteral("Design (plain) does not have a valid design structure assigned to it. Files can't be added to it."));
    Core::Interfaces::ITask* task = unbound.findTask(unbound.taskNameToString(IDesign::TaskAddDesignFiles));
    QCOMPARE(task->lastErrorMessages().filter(error).count(), 1);
    QCOMPARE(task->result(), Core::Interfaces::ITask::TaskSuccessful);

    auto flat = newDesign();
    flat->toggleFlatDesignFileStructure(true);
    const QList<QPointer<DesignFile>> added =
        flat->addDesignFiles(QStringList{writeFile(QStringLiteral("b.vhd")), writeFile(QStringLiteral("b.bit"))});
    QCOMPARE(added.count(), 2);
    for (const QPointer<DesignFile>& f : added)
        QCOMPARE(f->parent(), flat->filesObserver());
    QCOMPARE(flat->nodeCount(), 0);
    TestSupport::LogRecorder log;
    flat->rebuildDesignFileTree();
    QCOMPARE(log.count(QStringLiteral("Aborting design file tree update on design items. This design uses a flat "
                                      "file structure.")),
             1);
    QCOMPARE(flat->designFileCount(QString(), false), 2);
    bool defined = true;
    QVERIFY(!flat->getFileActivity(added.first(), &defined));
    QVERIFY(!defined);
}

void tst_DesignItems::batchHoldsChangeNoticesUntilItEnds()
{
    auto design = newDesign();
    QVERIFY(design->addDesignFile(writeFile(QStringLiteral("first.vhd"))));
    CoreGui::TreeNode* hdl = design->designFilesNode(QStringLiteral("HDL"));
    QSignalSpy hdl_changes(hdl, &Core::Observer::numberOfSubjectsChanged);
    QSignalSpy root_changes(design->filesObserver(), &Core::Observer::numberOfSubjectsChanged);
    QStringList paths;
    for (int i = 0; i < 50; ++i)
        paths.append(writeFile(QStringLiteral("many/f%1.vhd").arg(i)));
    QCOMPARE(design->addDesignFiles(paths).count(), 50);
    QCOMPARE(hdl_changes.count(), 1);
    QVERIFY(root_changes.count() <= 1);
}

void tst_DesignItems::batchClassifiesAsSingleAdditions()
{
    // The batch reads the structure's associations into a table once; it
    // must place and categorise every file as a single addition does: an
    // enabled extension before the structure, a disabled one not at all.
    QVERIFY(m_structure->setExtensibility(DesignStructure::Extendible));
    const auto addExtension = [this](const QString& name, const QString& mime_type, bool enabled) {
        auto* extension = new DesignStructure(name, QStringLiteral("items.main"));
        const QString id = QStringLiteral("items.") + name.toLower();
        extension->setIdentifier(id);
        extension->addDesignNode(name + QStringLiteral("Node"), m_structure->designNodeWithName(QStringLiteral("HDL"), false));
        extension->addFileAssociation(mime_type, name + QStringLiteral("::Files"), name + QStringLiteral("Node"));
        extension->setExtensionEnabled(enabled);
        if (!DesignStructureManager::instance()->registerDesignStructure(extension, id)) {
            delete extension;
            return static_cast<DesignStructure*>(nullptr);
        }
        m_structureIds.prepend(id);
        return extension;
    };
    DesignStructure* enabled = addExtension(QStringLiteral("ExtA"), QStringLiteral("text/x-items-vhdl"), true);
    QVERIFY(addExtension(QStringLiteral("ExtB"), QStringLiteral("application/x-items-bit"), false));
    QVERIFY(enabled);

    const QStringList paths{writeFile(QStringLiteral("a.vhd")), writeFile(QStringLiteral("b.bit")),
                            writeFile(QStringLiteral("c.xyz")), writeFile(QStringLiteral("sub/d.vhd"))};
    auto single = newDesign();
    for (const QString& path : paths)
        QVERIFY(single->addDesignFile(path));
    auto batch = newDesign();
    QCOMPARE(batch->addDesignFiles(paths).count(), paths.size());
    for (const QString& path : paths) {
        DesignFile* one = single->fileReference(path, QString());
        DesignFile* many = batch->fileReference(path, QString());
        QVERIFY2(one && many, qPrintable(path));
        QCOMPARE(many->fileAssociation(true), one->fileAssociation(true));
        QCOMPARE(qobject_cast<QObject*>(many->parent())->objectName(),
                 qobject_cast<QObject*>(one->parent())->objectName());
        QCOMPARE(many->getCategoryString(QStringLiteral("::"), -1), one->getCategoryString(QStringLiteral("::"), -1));
        QCOMPARE(many->isGenerated(), one->isGenerated());
    }
    DesignFile* vhdl = batch->fileReference(paths.first(), QString());
    QCOMPARE(vhdl->fileAssociation(true)->parentDesignStructure(), enabled);
    QCOMPARE(vhdl->getCategoryString(QStringLiteral("::"), -1), QStringLiteral("ExtA::Files"));
    DesignFile* bit = batch->fileReference(paths.at(1), QString());
    QCOMPARE(bit->fileAssociation(true)->parentDesignStructure(), m_structure);
    QVERIFY(!batch->fileReference(paths.at(2), QString())->fileAssociation(true));
}

void tst_DesignItems::addDesignItemsFromUrls()
{
    auto design = newDesign();
    QString error;
    QVERIFY(!design->addDesignItems({}, &error));
    QCOMPARE(error, QStringLiteral("Empty url list received, nothing to add."));

    const QString dir = m_files->filePath(QStringLiteral("cores"));
    QDir().mkpath(dir);
    const QList<QUrl> urls{QUrl::fromLocalFile(m_files->filePath(QStringLiteral("missing.vhd"))),
                           QUrl::fromLocalFile(dir), QUrl::fromLocalFile(writeFile(QStringLiteral("a.vhd")))};
    QVERIFY(design->addDesignItems(urls, &error));
    QVERIFY(error.isEmpty());
    QCOMPARE(design->designFolderCount(), 1);
    QCOMPARE(design->designFileCount(QString(), true), 1);
    // The folder is there already: the result is false and the reason appended.
    QVERIFY(!design->addDesignItems({QUrl::fromLocalFile(dir)}, &error));
    QVERIFY(error.startsWith(QStringLiteral("\r\nCannot add folder")));
}

void tst_DesignItems::canAddFile()
{
    auto design = newDesign();
    const QString present = writeFile(QStringLiteral("a.vhd"));
    QVERIFY(design->addDesignFile(present));
    QString message = QStringLiteral("stale");
    QVERIFY(design->canAddFile(writeFile(QStringLiteral("b.vhd")), &message));
    QVERIFY(message.isEmpty());
    QVERIFY(!design->canAddFile(present, &message));
    QCOMPARE(message, QStringLiteral("Cannot add file \"%1\" to design. The file already exists in your design.")
                          .arg(present));
    const QString ignored = writeFile(QStringLiteral("old.bak"));
    QVERIFY(!design->canAddFile(ignored, &message));
    QVERIFY(message.endsWith(QStringLiteral("The file is part of your ignore list.")));
    QVERIFY(design->canAddFile(ignored, nullptr, false));
    m_structure->setAllowDuplicatedFiles(true);
    QVERIFY(design->canAddFile(present));
    m_structure->setAllowDuplicatedFiles(false);
}

TRV_TEST_MAIN(tst_DesignItems)
#include "tst_designitems.moc"
