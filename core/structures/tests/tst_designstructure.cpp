#include "structuretestutils.h"

#include <testsupport/testsupport.h>

#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using namespace StructureTests;

using Mutation = std::function<void(DesignStructure*)>;
Q_DECLARE_METATYPE(Mutation)

class tst_DesignStructure : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void newStructureDefaults();
    void settersChangeOnlyOnNewValues_data();
    void settersChangeOnlyOnNewValues();
    void identifierSetsOriginOnce();
    void normalisedSettings();
    void versionNumberSteps();
    void modificationStateReachesTrees();
    void readOnlyOnlyAsks();
    void structureNameAsFileName();
    void cloneAndAssignment();
    void addingNodes();
    void nodeDeletionIsReported();
    void associationsTargetsAndGroupings();
    void extensionQueries();
    void extensionNodesAndLists();
    void setExtensibilityRules();
    void mergedNodeTree();
    void compareEqual();
    void compareReportsEachDifference_data();
    void compareReportsEachDifference();
    void compareSectionSpacing();

private:
    void registerStructure(DesignStructure* s);
    QList<DesignStructure*> m_registered;
};

void tst_DesignStructure::registerStructure(DesignStructure* s)
{
    DesignStructureManager::instance()->designStructureObserver()->attachSubject(s);
    m_registered.append(s);
}

void tst_DesignStructure::cleanup()
{
    for (DesignStructure* s : std::as_const(m_registered))
        DesignStructureManager::instance()->designStructureObserver()->detachSubject(s);
    qDeleteAll(m_registered);
    m_registered.clear();
}

void tst_DesignStructure::newStructureDefaults()
{
    DesignStructure unnamed;
    QCOMPARE(unnamed.versionNumber(), 1);
    QCOMPARE(unnamed.defaultDesignRepository(), QStringLiteral("%{DESIGNS_PATH}/General"));
    QVERIFY(unnamed.extensionEnabled());
    QVERIFY(unnamed.useExtensionsInMappingEnabled());
    QCOMPARE(unnamed.extensibility(), DesignStructure::Extendible);
    QVERIFY(unnamed.structureIdentifier().isEmpty());
    QVERIFY(unnamed.structureOrigin().isEmpty());
    QVERIFY(!unnamed.isModified());
    QCOMPARE(unnamed.hostName(), QSysInfo::machineHostName().isEmpty() ? QStringLiteral("UnknownHost")
                                                                       : QSysInfo::machineHostName());
    QCOMPARE(unnamed.fileAssociationObserver()->objectName(), QStringLiteral("File Associations"));
    QCOMPARE(unnamed.designTargetObserver()->objectName(), QStringLiteral("Build and Run Targets"));
    QCOMPARE(unnamed.designNodesObserver()->objectName(), QStringLiteral("Design Nodes"));
    QCOMPARE(unnamed.itemGroupingsObserver()->objectName(), QStringLiteral("Item Groupings"));

    DesignStructure named("Named");
    QVERIFY(named.isModified());
    QCOMPARE(named.objectName(), QStringLiteral("Named"));

    DesignStructure extension("Ext", "base.id");
    QCOMPARE(extension.extensibility(), DesignStructure::Extension);
    QCOMPARE(extension.extensionOfID(), QStringLiteral("base.id"));
}

void tst_DesignStructure::settersChangeOnlyOnNewValues_data()
{
    QTest::addColumn<Mutation>("set");
    QTest::addColumn<bool>("emitsLock");
    auto row = [](const char* name, Mutation m, bool lock = false) { QTest::newRow(name) << m << lock; };
    row("description", [](DesignStructure* s) { s->setDescription("d"); });
    row("host name", [](DesignStructure* s) { s->setHostName("h"); });
    row("unassigned node", [](DesignStructure* s) { s->setUnassignedFileAssociationsNode("n"); });
    row("publisher name", [](DesignStructure* s) { s->setPublisherName("p"); });
    row("publisher more info", [](DesignStructure* s) { s->setPublisherMoreInfo("p"); });
    row("duplicates", [](DesignStructure* s) { s->setAllowDuplicatedFiles(true); });
    row("top-level source", [](DesignStructure* s) { s->setSupportsTopLevelSourceFile(true); });
    row("lock", [](DesignStructure* s) { s->setIsLocked(true); }, true);
    row("ignore list", [](DesignStructure* s) { s->setIgnoreList("*.a"); });
    row("design folder path", [](DesignStructure* s) { s->setDesignFolderWorkingFolderPath("f"); });
    row("repository", [](DesignStructure* s) { s->setDefaultDesignRepository("/r"); });
    row("version", [](DesignStructure* s) { s->setVersionNumber(4, true); });
}

void tst_DesignStructure::settersChangeOnlyOnNewValues()
{
    QFETCH(Mutation, set);
    QFETCH(bool, emitsLock);
    DesignStructure s;
    QSignalSpy modified(&s, &DesignStructure::modificationStateChanged);
    QSignalSpy locked(&s, &DesignStructure::lockedStateChanged);
    set(&s);
    QVERIFY(s.isModified());
    QCOMPARE(modified.count(), 1);
    QCOMPARE(locked.count(), emitsLock ? 1 : 0);
    s.setModificationState(false);
    set(&s);
    QVERIFY(!s.isModified());
    QCOMPARE(modified.count(), 2);
}

void tst_DesignStructure::identifierSetsOriginOnce()
{
    DesignStructure s;
    s.setIdentifier("first");
    s.setIdentifier("second");
    QCOMPARE(s.structureIdentifier(), QStringLiteral("second"));
    QCOMPARE(s.structureOrigin(), QStringLiteral("first"));
    QVERIFY(!s.isModified());
    s.setLinkedDesignTypes({"b", "a"});
    QCOMPARE(s.linkedDesignTypes(), QStringList({"a", "b"}));
    QVERIFY(!s.isModified());
}

void tst_DesignStructure::normalisedSettings()
{
    DesignStructure s;
    s.setIgnoreList("  *.bak \n   *.tmp  ");
    QCOMPARE(s.ignoreList(false, false), QStringLiteral("*.bak *.tmp"));
    QCOMPARE(s.ignoreList(true, true), QStringLiteral("*.bak *.tmp *.tvd.xml *.tvd.xml.lck"));

    s.setDesignFolderWorkingFolderPath("Folders//Sub/");
    QCOMPARE(s.designFolderWorkingFolderPath(), QStringLiteral("/folders/sub"));

    QSignalSpy repository(DesignStructureManager::instance(), &DesignStructureManager::designRepositoryPathsChanged);
    s.setDefaultDesignRepository("%{DESIGNS_PATH}/General/");
    QCOMPARE(repository.count(), 0);
    s.setDefaultDesignRepository("/elsewhere");
    QCOMPARE(repository.count(), 1);
}

void tst_DesignStructure::versionNumberSteps()
{
    DesignStructure s;
    QSignalSpy versions(&s, &DesignStructure::versionChanged);
    s.incrementVersionNumber(false);
    QCOMPARE(s.versionNumber(), 2);
    QVERIFY(s.isModified());
    QCOMPARE(versions.count(), 0);
    s.setModificationState(false);
    s.decrementVersionNumber(false);
    s.decrementVersionNumber(false);
    QCOMPARE(s.versionNumber(), 0);
    QVERIFY(!s.isModified());
    s.decrementVersionNumber(true);
    QCOMPARE(s.versionNumber(), 0);
    QVERIFY(!s.isModified());
}

void tst_DesignStructure::modificationStateReachesTrees()
{
    QScopedPointer<DesignStructure> s(makeBaseStructure());
    s->setModificationState(false, Core::Interfaces::IModificationNotifier::NotifySubjects);
    QVERIFY(!s->isModified());

    s->designNodeWithName("HDL", false)->setReadmeDescription("changed");
    QVERIFY(s->isModified());
    QSignalSpy modified(s.data(), &DesignStructure::modificationStateChanged);
    s->setModificationState(false, Core::Interfaces::IModificationNotifier::NotifyListeners);
    QCOMPARE(modified.count(), 1);
    QVERIFY(s->isModified()); // the node tree still is
    s->setModificationState(false, Core::Interfaces::IModificationNotifier::NotifySubjects);
    QVERIFY(!s->isModified());
}

void tst_DesignStructure::readOnlyOnlyAsks()
{
    TestSupport::TemporaryFolder folder;
    DesignStructure s;
    QVERIFY(s.isReadOnly());
    const QString path = folder.filePath("S.tds.xml");
    QVERIFY(s.saveToFile(path, nullptr, false));
    QVERIFY(!s.isReadOnly());

    QFile::setPermissions(path, QFile::ReadOwner);
    const QFileDevice::Permissions before = QFile::permissions(path);
    const bool writable = QFileInfo(path).isWritable(); // root may write anyway
    QCOMPARE(s.isReadOnly(), !writable);
    QCOMPARE(QFile::permissions(path), before);
}

void tst_DesignStructure::structureNameAsFileName()
{
    TestSupport::TemporaryFolder folder;
    DesignStructure s("Alpha");
    QVERIFY(s.saveToFile(folder.filePath("Alpha.tds.xml"), nullptr, false));

    QVERIFY(s.setStructureName("Beta", true));
    QCOMPARE(s.absoluteFilePath(), folder.filePath("Beta.tds.xml"));
    QVERIFY(QFile::exists(folder.filePath("Beta.tds.xml")));
    QVERIFY(!QFile::exists(folder.filePath("Alpha.tds.xml")));

    for (const QString& bad : QStringList{"../Escape", "sub/name", "..", QString()}) {
        QVERIFY2(!s.setStructureName(bad, true), qPrintable(bad));
        QCOMPARE(s.structureName(), QStringLiteral("Beta"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList({"Beta.tds.xml"}));
    }
    // Without the file, any name is only a name.
    QVERIFY(s.setStructureName("Beta", false));
}

void tst_DesignStructure::cloneAndAssignment()
{
    QScopedPointer<DesignStructure> source(makeBaseStructure());
    source->setVersionNumber(7, false);
    DesignStructure clone(*source);
    QVERIFY(clone.structureIdentifier().isEmpty());
    QCOMPARE(clone.structureOrigin(), QStringLiteral("base.id"));
    QCOMPARE(clone.versionNumber(), 1);
    QVERIFY(clone.publisherName().isEmpty());
    QCOMPARE(clone.designNodeNames(false), source->designNodeNames(false));
    QCOMPARE(clone.designNodeWithName("Deep", false)->parentDesignNode(false)->objectName(),
             QStringLiteral("Testbench"));
    QCOMPARE(clone.fileAssociations(false).size(), 2);
    QCOMPARE(clone.designTargets(false).size(), 2);
    QCOMPARE(clone.itemGroupingNames(false), QStringList({"Generated"}));
    QCOMPARE(clone.fileAssociations(false).first()->parentDesignStructure(), &clone);
    QCOMPARE(clone.ignoreList(false, false), source->ignoreList(false, false));
    QCOMPARE(Core::ObjectManager::getSharedProperty(&clone, "Owner").value().toString(), QStringLiteral("team"));

    DesignStructure assigned;
    assigned.addDesignNode("Stale");
    assigned = *source;
    QCOMPARE(assigned.designNodeNames(false), source->designNodeNames(false));
    QCOMPARE(assigned.designNodeWithName("HDL", false)->customDisplayName(), QStringLiteral("Sources"));
    QCOMPARE(assigned.designNodeWithName("Testbench", false)->parentDesignStructure(), &assigned);
    QCOMPARE(assigned.structureName(), QStringLiteral("Base"));
    QVERIFY(assigned.compare(*source) == false); // identifier and publisher texts are not taken over
}

void tst_DesignStructure::addingNodes()
{
    DesignStructure s;
    QVERIFY(s.addDesignNode("HDL"));
    QVERIFY(!s.addDesignNode("hdl"));
    for (const QString& bad : QStringList{"a/b", "..", QString()})
        QVERIFY2(!s.addDesignNode(bad), qPrintable(bad));
    QCOMPARE(s.designNodeNames(false), QStringList({"HDL"}));
    QVERIFY(!s.addDesignNode(static_cast<DesignNode*>(nullptr)));

    QSignalSpy added(&s, &DesignStructure::designNodeAdded);
    s.setModificationState(false, Core::Interfaces::IModificationNotifier::NotifySubjects);
    DesignNode* child = s.addDesignNode("Child", s.designNodeWithName("HDL", false));
    QVERIFY(child);
    QCOMPARE(child->parentDesignStructure(), &s);
    QCOMPARE(added.count(), 1);
    QVERIFY(s.isModified());
    QCOMPARE(s.designNodeParentNode("Child"), s.designNodeWithName("HDL", false));
    QVERIFY(!s.designNodeParentNode("HDL"));
}

void tst_DesignStructure::nodeDeletionIsReported()
{
    auto* s = makeBaseStructure();
    QSignalSpy removed(s, &DesignStructure::designNodeRemoved);
    QVERIFY(s->removeDesignNode("Deep"));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().first().toString(), QStringLiteral("Deep"));
    QVERIFY(!s->removeDesignNode("Deep"));
    removed.clear();
    delete s;
    QCOMPARE(removed.count(), 0);
}

void tst_DesignStructure::associationsTargetsAndGroupings()
{
    QScopedPointer<DesignStructure> s(makeBaseStructure());
    FileAssociation* first = s->hasAssociationForMimeType("text/x-vhdl");
    QVERIFY(!s->addFileAssociation("text/x-vhdl", "Other", "Other"));
    auto* duplicate = new FileAssociation("text/x-vhdl");
    QVERIFY(!s->addFileAssociation(duplicate, QString()));
    delete duplicate;
    QCOMPARE(s->hasAssociationForMimeType("text/x-vhdl"), first);
    QCOMPARE(first->parentDesignStructure(), s.data());
    QCOMPARE(s->fileAssociationCategories(), QStringList({"Docs", "Sources::HDL"}));
    QCOMPARE(s->designNodeCategories("HDL"), QStringList({"Sources::HDL"}));

    QCOMPARE(s->designTargets(false, DesignTarget::TargetTypesAll).size(), 2);
    QCOMPARE(s->designTargets(false, DesignTarget::TargetBuild).size(), 1);
    QCOMPARE(s->containsDesignTarget("Export")->targetType(), DesignTarget::TargetExport);
    QVERIFY(!s->containsDesignTarget("export"));
    QVERIFY(!s->addDesignTarget(static_cast<DesignTarget*>(nullptr)));
    QVERIFY(!s->addItemGrouping(nullptr));
    QVERIFY(s->containsItemGrouping("Generated", false));

    // The targets tree keeps names unique.
    DesignTarget* second = s->addDesignTarget("Build");
    QVERIFY(!second || second->objectName() != QStringLiteral("Build"));

    QCOMPARE(s->designNodesWithProperty("Language", QVariant(), false).size(), 1);
    QCOMPARE(s->designNodesWithProperty("Language", QStringLiteral("Verilog"), false).size(), 0);
}

void tst_DesignStructure::extensionQueries()
{
    DesignStructure* base = makeBaseStructure();
    DesignStructure* a = makeExtension("ExtA", "ext.a", "Vendor", base);
    DesignStructure* b = makeExtension("ExtB", "ext.b", "Scripts", base);
    b->setExtensionEnabled(false);
    registerStructure(base);
    registerStructure(a);
    registerStructure(b);

    QCOMPARE(base->extensionStructures(true), QList<DesignStructure*>({a}));
    QCOMPARE(base->extensionStructures(false), QList<DesignStructure*>({a, b}));
    QCOMPARE(base->extensionDatabaseIDs(false), QStringList({"ext.a", "ext.b"}));
    QCOMPARE(base->extensionDatabaseNames(true), QStringList({"ExtA"}));
    QCOMPARE(base->extensionWithID("ext.b"), b);
    QCOMPARE(base->extensionWithName("ExtB"), b);
    QVERIFY(base->isExtendedByDatabase(b));
    QVERIFY(!base->isExtendedByDatabase(nullptr));
    QVERIFY(base->isExtendedByDatabaseID("ext.b"));
    QVERIFY(!base->isExtendedByDatabaseID("EXT.B"));
    QCOMPARE(a->extensionOf(), base);
    QCOMPARE(a->extensionOfName(), QStringLiteral("Base"));

    // A copy of a registered structure has no extensions.
    DesignStructure copy(*base);
    copy.setIdentifier("base.id");
    QVERIFY(copy.extensionStructures(false).isEmpty());
    QVERIFY(!a->extensionStructures(false).size());
}

void tst_DesignStructure::extensionNodesAndLists()
{
    DesignStructure* base = makeBaseStructure();
    DesignStructure* a = makeExtension("ExtA", "ext.a", "Vendor", base);
    DesignStructure* b = makeExtension("ExtB", "ext.b", "Scripts", base);
    b->setExtensionEnabled(false);
    registerStructure(base);
    registerStructure(a);
    registerStructure(b);
    auto* grouping = new ItemGrouping;
    grouping->setObjectName("ExtGrouping");
    a->addItemGrouping(grouping);

    // A node named like one of the extended structure is refused silently.
    QVERIFY(!a->addDesignNode("HDL"));
    QCOMPARE(a->designNodeNames(false), QStringList({"Vendor"}));
    // A parent of the extended structure puts the node at the root.
    DesignNode* hung = a->addDesignNode("Hung", base->designNodeWithName("Deep", false));
    QVERIFY(hung);
    QCOMPARE(hung->nodeExtensionParent(), QStringLiteral("Deep"));
    QVERIFY(!hung->parentDesignNode(false));
    QCOMPARE(hung->parentDesignNode(true), base->designNodeWithName("Deep", false));
    QStringList hierarchy;
    hung->parentNodeHierarchy(&hierarchy, nullptr, true, false);
    QCOMPARE(hierarchy, QStringList({"HDL", "Testbench", "Deep"}));

    QCOMPARE(base->designNodeNames(true), QStringList({"Deep", "HDL", "Hung", "Other", "Testbench", "Vendor"}));
    QCOMPARE(a->designNodeNamesSelectionList(),
             QStringList({"Deep", "HDL", "Hung", "Other", "Testbench", "Vendor"}));
    QCOMPARE(base->designNodeWithName("Vendor", true)->parentDesignStructure(), a);
    QVERIFY(!base->designNodeWithName("Scripts", true));
    QVERIFY(!a->designNodeWithName("HDL", true));

    QCOMPARE(base->fileAssociations(true).last()->mimeTypeName(), QStringLiteral("text/x-cexta"));
    QCOMPARE(base->designTargets(true).last()->objectName(), QStringLiteral("ExtATarget"));
    QCOMPARE(base->itemGroupings(true).first()->objectName(), QStringLiteral("ExtGrouping"));
    QCOMPARE(base->itemGroupingNames(true), QStringList({"ExtGrouping", "Generated"}));
    QCOMPARE(base->containsDesignTarget("ExtATarget"), a->containsDesignTarget("ExtATarget"));
    QCOMPARE(base->ignoreList(false, false), QStringLiteral("*.exta *.bak *.tmp"));
    base->setUseExtensionsInMappingEnabled(false);
    QCOMPARE(base->ignoreList(false, false), QStringLiteral("*.bak *.tmp"));
    QVERIFY(!base->containsDesignTarget("ExtATarget"));

    QVERIFY(base->removeDesignNode("Vendor"));
    QVERIFY(!a->designNodeWithName("Vendor", false));
}

void tst_DesignStructure::setExtensibilityRules()
{
    DesignStructure* base = makeBaseStructure();
    DesignStructure* a = makeExtension("ExtA", "ext.a", "Vendor", base);
    registerStructure(base);
    registerStructure(a);
    QString error;
    QVERIFY(base->setExtensibility(DesignStructure::Extendible, &error));
    QVERIFY(!base->setExtensibility(DesignStructure::Extension, &error));
    QVERIFY(error.contains("It is already extended by 1 or more design structure"));
    QCOMPARE(base->extensibility(), DesignStructure::Extendible);
    QVERIFY(!a->setExtensibility(DesignStructure::Extendible, &error));
    QVERIFY(error.contains("It is already an extension"));
    DesignStructure lonely;
    QVERIFY(lonely.setExtensibility(DesignStructure::Extension));
    QCOMPARE(lonely.extensibility(), DesignStructure::Extension);
    QVERIFY(!lonely.isModified());
}

void tst_DesignStructure::mergedNodeTree()
{
    DesignStructure* base = makeBaseStructure();
    DesignStructure* a = makeExtension("ExtA", "ext.a", "Vendor", base);
    DesignStructure* b = makeExtension("ExtB", "ext.b", "Vendor", base); // same top node name
    DesignStructure* c = makeExtension("ExtC", "ext.c", "Lost", nullptr);
    c->designNodeWithName("Lost", false)->setNodeExtensionParent("NoSuchNode");
    a->addDesignNode("VendorChild", a->designNodeWithName("Vendor", false));
    registerStructure(base);
    registerStructure(a);
    registerStructure(b);
    registerStructure(c);

    auto namesUnder = [](Core::Observer* observer) {
        QStringList names;
        for (int i = 0; i < observer->subjectCount(); ++i)
            names << observer->subjectAt(i)->objectName();
        return names;
    };
    CoreGui::TreeNode* merged = base->designNodesObserverWithExtensions();
    QCOMPARE(merged->objectName(), QStringLiteral("Design Nodes"));
    QCOMPARE(namesUnder(merged), QStringList({"HDL", "Other"}));
    auto* hdl = qobject_cast<DesignNode*>(merged->subjectAt(0));
    QVERIFY(hdl != base->designNodeWithName("HDL", false));
    QCOMPARE(namesUnder(hdl), QStringList({"Testbench", "Vendor"}));
    QCOMPARE(hdl->subjectAt(1), a->designNodeWithName("Vendor", false));
    QVERIFY(!merged->isModified());
    delete merged;
    // The extension's own tree is intact.
    QCOMPARE(a->designNodeNames(false), QStringList({"Vendor", "VendorChild"}));
    QCOMPARE(a->designNodeWithName("VendorChild", false)->parentDesignNode(false)->objectName(),
             QStringLiteral("Vendor"));

    // An explicit list is used as given.
    b->setExtensionEnabled(false);
    CoreGui::TreeNode* only_b = base->designNodesObserverWithExtensions({b});
    auto* hdl_b = qobject_cast<DesignNode*>(only_b->subjectAt(0));
    QCOMPARE(hdl_b->subjectAt(1), b->designNodeWithName("Vendor", false));
    delete only_b;
}

void tst_DesignStructure::compareEqual()
{
    QScopedPointer<DesignStructure> s(makeBaseStructure());
    QString report = "kept";
    QVERIFY(s->compare(*s, &report));
    QCOMPARE(report, QStringLiteral("kept"));

    TestSupport::TemporaryFolder folder;
    QVERIFY(s->saveToFile(folder.filePath("Base.tds.xml"), nullptr, false));
    DesignStructure other;
    QVERIFY(other.loadFromFile(s->absoluteFilePath()));
    other.setVersionNumber(9);
    other.setIsLocked(true);
    other.setHostName("elsewhere");
    QVERIFY(*s == other);
    QVERIFY(!(*s != other));
}

void tst_DesignStructure::compareReportsEachDifference_data()
{
    QTest::addColumn<Mutation>("change");
    QTest::addColumn<QString>("report");
    const QString head = "<b>Database Details:</b>|";
    QTest::newRow("name") << Mutation([](DesignStructure* s) { s->setStructureName("Renamed"); })
                          << head + "- Database name changed from \"Base\" to \"Renamed\".";
    QTest::newRow("identifier") << Mutation([](DesignStructure* s) { s->setIdentifier("new.id"); })
                                << head + "- Database identifier changed from \"base.id\" to \"new.id\".";
    QTest::newRow("duplicates") << Mutation([](DesignStructure* s) { s->setAllowDuplicatedFiles(false); })
                                << head + "- Allowing of duplicate files changed from \"1\" to \"0\".";
    QTest::newRow("folder path") << Mutation([](DesignStructure* s) { s->setDesignFolderWorkingFolderPath("x"); })
                                 << head + "- Design folder working folder path changed from \"/folders\" to \"/x\".";
    QTest::newRow("ignore list") << Mutation([](DesignStructure* s) { s->setIgnoreList("*.o"); })
                                 << head + "- Ignore list changed.";
    QTest::newRow("publisher") << Mutation([](DesignStructure* s) { s->setPublisherLicense("GPL"); })
                               << head + "- Publisher's license changed.";
    QTest::newRow("property added")
        << Mutation([](DesignStructure* s) { Core::ObjectManager::setSharedProperty(s, Core::SharedProperty("Extra", 5)); })
        << head + "|<b>Database Properties:</b>|<font color='grey'>% Property added on design structure: "
                  "(Name: Extra, Value: 5)</font>|";
    QTest::newRow("node added") << Mutation([](DesignStructure* s) { s->addDesignNode("New"); })
                                << head + "<b>Design Nodes:</b>|<font color='green'>+ New</font>|";
    QTest::newRow("node renamed")
        << Mutation([](DesignStructure* s) { s->designNodeWithName("Other", false)->setObjectName("Others"); })
        << head + "<b>Design Nodes:</b>|<font color='green'>+ Others</font>|<font color='red'>- Other</font>|";
    QTest::newRow("node changed")
        << Mutation([](DesignStructure* s) { s->designNodeWithName("Deep", false)->setNamingRegExp(".*"); })
        << head + "<b>Design Nodes:</b>|<font color='blue'>* Deep</font>|";
    QTest::newRow("association changed")
        << Mutation([](DesignStructure* s) { s->hasAssociationForMimeType("text/x-vhdl")->setDesignNode("Other"); })
        << head + "<b>File Associations:</b>|<font color='blue'>* text/x-vhdl</font>|";
    QTest::newRow("association removed")
        << Mutation([](DesignStructure* s) { delete s->hasAssociationForMimeType("text/plain"); })
        << head + "<b>File Associations:</b>|<font color='red'>- text/plain</font>|";
    QTest::newRow("target changed")
        << Mutation([](DesignStructure* s) { s->containsDesignTarget("Build")->setPriority(9); })
        << head + "<b>Folder Associations:</b>|<font color='blue'>* Build</font>|";
    QTest::newRow("grouping changed")
        << Mutation([](DesignStructure* s) { s->containsItemGrouping("Generated", false)->setExcludeList("*.x"); })
        << head + "<b>File Groupings:</b>|<font color='blue'>* Generated</font>|";
    QTest::newRow("detail and node") << Mutation([](DesignStructure* s) {
        s->setDescription("other");
        s->addDesignNode("New");
    }) << head + "- Database description changed.|<b>Design Nodes:</b>|<font color='green'>+ New</font>|";
}

void tst_DesignStructure::compareReportsEachDifference()
{
    QFETCH(Mutation, change);
    QFETCH(QString, report);
    QScopedPointer<DesignStructure> old_side(makeBaseStructure());
    QScopedPointer<DesignStructure> new_side(makeBaseStructure());
    QVERIFY(old_side->compare(*new_side));
    change(new_side.data());
    QString text;
    QVERIFY(!old_side->compare(*new_side, &text, false, "|"));
    QCOMPARE(text, report);
    QVERIFY(*old_side != *new_side);
}

void tst_DesignStructure::compareSectionSpacing()
{
    QScopedPointer<DesignStructure> old_side(makeBaseStructure());
    QScopedPointer<DesignStructure> new_side(makeBaseStructure());
    new_side->addDesignNode("New");
    new_side->containsDesignTarget("Build")->setPriority(9);
    new_side->containsItemGrouping("Generated", false)->setExcludeList("*.x");
    QString text;
    QVERIFY(!old_side->compare(*new_side, &text, false, "|"));
    QCOMPARE(text, QStringLiteral("<b>Database Details:</b>|<b>Design Nodes:</b>|<font color='green'>+ New</font>|"
                                  "|<b>Folder Associations:</b>|<font color='blue'>* Build</font>|"
                                  "<b>File Groupings:</b>|<font color='blue'>* Generated</font>|"));
}

TRV_TEST_MAIN(tst_DesignStructure)
#include "tst_designstructure.moc"
