// Renaming design nodes and structures with their references, and the
// display roles that plug-ins' view extensions give design nodes.
#include "structuretestutils.h"

#include <corvexacore/corvexacoreapplication.h>
#include <corvexagui/corvexaapplication.h>
#include <interfaces/idesignviewextensions.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QBrush>
#include <QFont>
#include <QSignalSpy>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using namespace StructureTests;

namespace {

// A plug-in's view extension that answers fixed roles for some nodes.
class NodeRoles : public QObject, public Interfaces::IDesignViewExtensions
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignViewExtensions)

public:
    QVariant customDesignFileNodeRoleData(int role, const QString& nodeName, DesignIdParameters parameters,
                                          const QString& designWidgetName) override
    {
        ++calls;
        lastStructureId = parameters.designStructureID;
        lastStructureOrigin = parameters.designStructureOriginID;
        lastTypeName = parameters.designTypeName;
        lastExtra = designWidgetName;
        return answers.value(nodeName).value(role);
    }

    QHash<QString, QHash<int, QVariant>> answers;
    int calls = 0;
    QString lastStructureId;
    QString lastStructureOrigin;
    QString lastTypeName;
    QString lastExtra;
};

} // namespace

class tst_StructureRename : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void equalNamesChangeNothing();
    void refusals_data();
    void refusals();
    void referencesFollowTheNewName();
    void extensionsFollowTheBaseNode();
    void structureRename();
    void nodeRolesFromViewExtensions();
    void noViewExtensionsChangeNothing();

private:
    DesignStructure* registered(DesignStructure* s)
    {
        DesignStructureManager::instance()->designStructureObserver()->attachSubject(s);
        m_registered.append(s);
        return s;
    }
    DesignStructure* makeStructure();
    void unregisterViewExtensions();

    TestSupport::TemporaryFolder m_session;
    QList<DesignStructure*> m_registered;
    QList<QObject*> m_viewExtensions;
};

void tst_StructureRename::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
}

void tst_StructureRename::cleanup()
{
    for (DesignStructure* s : std::as_const(m_registered))
        DesignStructureManager::instance()->designStructureObserver()->detachSubject(s);
    qDeleteAll(m_registered);
    m_registered.clear();
    unregisterViewExtensions();
}

void tst_StructureRename::unregisterViewExtensions()
{
    for (QObject* extension : std::as_const(m_viewExtensions))
        Core::CorvexaCoreApplication::objectManager()->removeObject(extension);
    qDeleteAll(m_viewExtensions);
    m_viewExtensions.clear();
}

// HDL with a child Sim, and Other for unassigned files; two associations and
// a target refer to HDL, one association to Other.
DesignStructure* tst_StructureRename::makeStructure()
{
    auto* s = new DesignStructure(QStringLiteral("Base"));
    s->setIdentifier(QStringLiteral("base.id"));
    DesignNode* hdl = s->addDesignNode(QStringLiteral("HDL"));
    s->addDesignNode(QStringLiteral("Sim"), hdl);
    s->addDesignNode(QStringLiteral("Other"));
    s->setUnassignedFileAssociationsNode(QStringLiteral("HDL"));
    s->addFileAssociation("text/x-vhdl", "Sources", "HDL");
    s->addFileAssociation("text/x-verilog", "Sources", "HDL");
    s->addFileAssociation("text/plain", "Docs", "Other");
    s->addDesignTarget(QStringLiteral("Build"))->setDesignNode(QStringLiteral("HDL"));
    return registered(s);
}

void tst_StructureRename::equalNamesChangeNothing()
{
    TestSupport::ScriptedAnswers answers;
    DesignStructure* s = makeStructure();
    s->setModificationState(false, Core::Interfaces::IModificationNotifier::NotifySubjects);
    QSignalSpy updates(s, &DesignStructure::designNodeUpdateRequired);
    QVERIFY(s->renameDesignNode("HDL", "HDL"));
    QVERIFY(s->renameDesignNode("Missing", "Missing"));
    QVERIFY(answers.records().isEmpty());
    QCOMPARE(updates.count(), 0);
    QVERIFY(!s->isModified());
}

void tst_StructureRename::refusals_data()
{
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("text");
    QTest::newRow("name of another node")
        << "HDL" << "Sim"
        << "Failed to rename design node \"HDL\" to \"Sim\". A node with the same name already exists.";
    QTest::newRow("no such node") << "Missing" << "Found"
                                  << "Failed to find a design node with name \"Missing\" in your design structure";
    QTest::newRow("not a folder name") << "HDL" << "../up" << "Failed to rename design node.";
    QTest::newRow("empty name") << "HDL" << QString() << "Failed to rename design node.";
}

void tst_StructureRename::refusals()
{
    QFETCH(QString, oldName);
    QFETCH(QString, newName);
    QFETCH(QString, text);
    DesignStructure* s = makeStructure();
    QSignalSpy updates(s, &DesignStructure::designNodeUpdateRequired);
    TestSupport::ScriptedAnswers answers;
    QVERIFY(!s->renameDesignNode(oldName, newName));
    QCOMPARE(answers.askedTitles(), QStringList({"Cannot Rename Node"}));
    QCOMPARE(answers.records().first().question.text, text);
    QCOMPARE(updates.count(), 0);
    QCOMPARE(s->designNodeNames(false), QStringList({"HDL", "Other", "Sim"}));
    QCOMPARE(s->hasAssociationForMimeType("text/x-vhdl")->designNode(), QStringLiteral("HDL"));
    QCOMPARE(s->unassignedFileAssociationsNode(), QStringLiteral("HDL"));
}

void tst_StructureRename::referencesFollowTheNewName()
{
    DesignStructure* s = makeStructure();
    DesignNode* sim = s->designNodeWithName("Sim");
    QSignalSpy updates(s, &DesignStructure::designNodeUpdateRequired);
    TestSupport::LogRecorder info(Logging::Logger::Info);
    QVERIFY(s->renameDesignNode("HDL", "Sources"));

    QCOMPARE(s->designNodeNames(false), QStringList({"Other", "Sim", "Sources"}));
    QCOMPARE(s->designNodeParentNode(sim), s->designNodeWithName("Sources"));
    QCOMPARE(s->hasAssociationForMimeType("text/x-vhdl")->designNode(), QStringLiteral("Sources"));
    QCOMPARE(s->hasAssociationForMimeType("text/x-verilog")->designNode(), QStringLiteral("Sources"));
    QCOMPARE(s->hasAssociationForMimeType("text/plain")->designNode(), QStringLiteral("Other"));
    QCOMPARE(s->containsDesignTarget("Build")->designNode(), QStringLiteral("Sources"));
    QCOMPARE(s->unassignedFileAssociationsNode(), QStringLiteral("Sources"));
    QCOMPARE(info.messages(),
             QStringList({"Updating design node (old name: HDL, new name: Sources) on file association \"text/x-vhdl\".",
                          "Updating design node (old name: HDL, new name: Sources) on file association "
                          "\"text/x-verilog\".",
                          "Updating design node (old name: HDL, new name: Sources) on design target."}));
    QCOMPARE(updates.count(), 1);
    QVERIFY(s->isModified());
}

void tst_StructureRename::extensionsFollowTheBaseNode()
{
    DesignStructure* base = makeStructure();
    auto* enabled = registered(new DesignStructure(QStringLiteral("On"), QStringLiteral("base.id")));
    enabled->setIdentifier(QStringLiteral("on.id"));
    DesignNode* hung = enabled->addDesignNode(QStringLiteral("Cores"), base->designNodeWithName("HDL"));
    enabled->addFileAssociation("text/x-tcl", "Scripts", "HDL");
    auto* disabled = registered(new DesignStructure(QStringLiteral("Off"), QStringLiteral("base.id")));
    disabled->setIdentifier(QStringLiteral("off.id"));
    DesignNode* hidden = disabled->addDesignNode(QStringLiteral("Spare"), base->designNodeWithName("HDL"));
    disabled->addFileAssociation("text/x-csrc", "C", "HDL");
    disabled->setUnassignedFileAssociationsNode(QStringLiteral("HDL"));
    disabled->setExtensionEnabled(false);
    disabled->setModificationState(false, Core::Interfaces::IModificationNotifier::NotifySubjects);

    // A name only an extension's node has is free in the base structure.
    enabled->addDesignNode(QStringLiteral("Tools"));
    QVERIFY(base->renameDesignNode("Other", "Tools"));

    QVERIFY(base->renameDesignNode("HDL", "Logic"));
    QCOMPARE(hung->nodeExtensionParent(), QStringLiteral("Logic"));
    QCOMPARE(hidden->nodeExtensionParent(), QStringLiteral("Logic"));
    QCOMPARE(disabled->unassignedFileAssociationsNode(), QStringLiteral("Logic"));
    QVERIFY(disabled->isModified());
    QCOMPARE(enabled->hasAssociationForMimeType("text/x-tcl")->designNode(), QStringLiteral("Logic"));
    // A disabled extension's associations keep the old name.
    QCOMPARE(disabled->hasAssociationForMimeType("text/x-csrc")->designNode(), QStringLiteral("HDL"));

    // A node that only an enabled extension has is renamed in that extension.
    QVERIFY(base->renameDesignNode("Cores", "IP"));
    QCOMPARE(hung->objectName(), QStringLiteral("IP"));
}

void tst_StructureRename::structureRename()
{
    TestSupport::TemporaryFolder folder;
    DesignStructure unnamed;
    QVERIFY(unnamed.setStructureName(QString(), true));
    QVERIFY(unnamed.isModified());

    DesignStructure s(QStringLiteral("Alpha"));
    QVERIFY(s.saveToFile(folder.filePath("Alpha.tds.xml"), nullptr, false));
    s.setModificationState(false, Core::Interfaces::IModificationNotifier::NotifySubjects);
    QVERIFY(s.setStructureName("Alpha", false));
    QVERIFY(s.isModified());

    s.setModificationState(false, Core::Interfaces::IModificationNotifier::NotifySubjects);
    QVERIFY(s.setStructureName("Alpha", true));
    QVERIFY(!s.isModified());

    folder.writeFile("Taken.tds.xml", "other");
    {
        TestSupport::LogRecorder errors(Logging::Logger::Error);
        QVERIFY(!s.setStructureName("Taken", true));
        QCOMPARE(errors.messages().count(), 1);
        QVERIFY(errors.messages().first().startsWith("Failed to rename design structure file name"));
    }
    QCOMPARE(s.structureName(), QStringLiteral("Alpha"));
    QCOMPARE(s.absoluteFilePath(), folder.filePath("Alpha.tds.xml"));
    QCOMPARE(TestSupport::readFile(folder.filePath("Taken.tds.xml")), QByteArray("other"));

    TestSupport::LogRecorder info(Logging::Logger::Info);
    QVERIFY(s.setStructureName("Beta", true));
    QCOMPARE(s.structureName(), QStringLiteral("Beta"));
    QCOMPARE(s.objectName(), QStringLiteral("Beta"));
    QVERIFY(info.messages().contains("Successfully renamed design structure file name in order to match new "
                                     "design structure name. Old path: "
                                     + folder.filePath("Alpha.tds.xml") + ", New path: "
                                     + folder.filePath("Beta.tds.xml")));
    DesignStructure reloaded;
    QVERIFY(reloaded.loadFromFile(folder.filePath("Beta.tds.xml")));
    QCOMPARE(reloaded.structureName(), QStringLiteral("Beta"));
}

void tst_StructureRename::nodeRolesFromViewExtensions()
{
    auto* silent = new NodeRoles;
    auto* first = new NodeRoles;
    auto* second = new NodeRoles;
    QPixmap red(8, 8);
    red.fill(Qt::red);
    first->answers["HDL"] = {{Qt::DecorationRole, QIcon(red)},
                             {Qt::FontRole, QFont("Serif", 17)},
                             {Qt::TextAlignmentRole, int(Qt::AlignRight)}};
    second->answers["HDL"] = {{Qt::FontRole, QFont("Mono", 5)}, {Qt::ForegroundRole, QBrush(Qt::blue)}};
    second->answers["Late"] = {{Qt::BackgroundRole, QBrush(Qt::green)}};
    for (NodeRoles* extension : {silent, first, second}) {
        m_viewExtensions.append(extension);
        QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(extension));
    }

    DesignStructure* s = makeStructure();
    s->setModificationState(false, Core::Interfaces::IModificationNotifier::NotifySubjects);
    s->designNodeWithName("HDL")->setModificationState(true);
    s->initializeDependencies();
    s->initializeDependencies(); // the plug-ins are asked once all the same
    QVERIFY(!s->designNodeWithName("HDL")->isModified());

    DesignNode* hdl = s->designNodeWithName("HDL");
    QCOMPARE(hdl->getIcon().pixmap(8, 8).toImage().pixelColor(2, 2), QColor(Qt::red));
    QCOMPARE(hdl->getFont().family(), QStringLiteral("Serif")); // the first valid answer wins
    QCOMPARE(hdl->getAlignment(), Qt::AlignRight);
    QCOMPARE(hdl->getForegroundRole().color(), QColor(Qt::blue));
    QCOMPARE(second->lastStructureId, QStringLiteral("base.id"));
    QCOMPARE(second->lastStructureOrigin, QStringLiteral("base.id"));
    QVERIFY(second->lastTypeName.isEmpty());
    QVERIFY(second->lastExtra.isEmpty());
    QCOMPARE(s->customDesignNodeRoleData(Qt::FontRole, "HDL", "MainDesignWidget").value<QFont>().family(),
             QStringLiteral("Serif"));
    QCOMPARE(first->lastExtra, QStringLiteral("MainDesignWidget"));
    QVERIFY(!s->customDesignNodeRoleData(Qt::ToolTipRole, "HDL").isValid());

    const int calls = silent->calls;
    s->customDesignNodeRoleData(Qt::DecorationRole, "Sim");
    QCOMPARE(silent->calls, calls + 1);

    // Nodes added later get their roles when they are added.
    QCOMPARE(s->addDesignNode(QStringLiteral("Late"))->getBackgroundRole().color(), QColor(Qt::green));

    // A plug-in object that went away is skipped.
    m_viewExtensions.removeOne(first);
    Core::CorvexaCoreApplication::objectManager()->removeObject(first);
    delete first;
    QCOMPARE(s->customDesignNodeRoleData(Qt::FontRole, "HDL").value<QFont>().family(), QStringLiteral("Mono"));
}

void tst_StructureRename::noViewExtensionsChangeNothing()
{
    DesignStructure* s = makeStructure();
    s->initializeDependencies();
    QVERIFY(!s->customDesignNodeRoleData(Qt::DecorationRole, "HDL").isValid());
    DesignNode* hdl = s->designNodeWithName("HDL");
    hdl->setFont(QFont("Serif", 9));
    s->refreshDesignNodeRoles(hdl);
    s->refreshDesignNodeRoles(nullptr);
    QCOMPARE(hdl->getFont().family(), QStringLiteral("Serif"));
    const DesignIdParameters parameters = s->structureIdParameters();
    QCOMPARE(parameters.designStructureID, QStringLiteral("base.id"));
    QVERIFY(parameters.designTypeName.isEmpty());
    QVERIFY(parameters.name.isEmpty());
}

TRV_TEST_MAIN(tst_StructureRename)
#include "tst_structurerename.moc"
