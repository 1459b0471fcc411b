#include <corvexacore/activitypolicyfilter.h>
#include <corvexacore/cachekeys.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/corvexapropertychangeevent.h>
#include <corvexacore/ifactoryprovider.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/observerhints.h>
#include <corvexacore/subjecttypefilter.h>
#include <corvexacore/treeiterator.h>
#include <corvexagui/namingpolicyfilter.h>
#include <corvexagui/treefileitem.h>
#include <corvexagui/treeitem.h>
#include <corvexagui/treenode.h>

#include <QRegularExpressionValidator>
#include <QSignalSpy>
#include <QtTest>
#include <testsupport/testmain.h>

#include <algorithm>

using namespace Core;
using namespace CoreGui;

namespace {

// Records the property change events an object receives.
class EventRecorder : public QObject
{
public:
    QStringList names;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::User)
            names.append(QString::fromUtf8(static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName()));
        return false;
    }
};

class ItemFactory : public QObject, public Core::Interfaces::IFactoryProvider
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IFactoryProvider)

public:
    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    QStringList providedFactories() const override { return { QStringLiteral("Items") }; }
    QStringList providedFactoryTags(const QString&, const CorvexaCategory&, bool*) const override
    {
        return { QStringLiteral("Item") };
    }
    QObject* createInstance(const InstanceFactoryInfo& info) override
    {
        return info.factoryTag() == QLatin1String("Item") ? new FactoryMadeItem : nullptr;
    }

    class FactoryMadeItem : public TreeItem
    {
    public:
        InstanceFactoryInfo instanceFactoryInfo() const override
        {
            return InstanceFactoryInfo(QStringLiteral("Items"), QStringLiteral("Item"), objectName());
        }
    };
};

QStringList names(const QList<QObject*>& objects)
{
    QStringList result;
    for (QObject* obj : objects)
        result.append(obj ? obj->objectName() : QStringLiteral("<null>"));
    return result;
}

QStringList names(const QList<Observer*>& observers)
{
    QStringList result;
    for (Observer* obj : observers)
        result.append(obj->objectName());
    return result;
}

// A > (A1 > A1x, A2), B
TreeNode* buildTree()
{
    auto* root = new TreeNode(QStringLiteral("Root"));
    TreeNode* a = root->addNode(QStringLiteral("A"));
    TreeNode* a1 = a->addNode(QStringLiteral("A1"));
    a1->addItem(QStringLiteral("A1x"));
    a->addItem(QStringLiteral("A2"));
    root->addNode(QStringLiteral("B"));
    return root;
}

} // namespace

class tst_Observer : public QObject
{
    Q_OBJECT

private slots:
    void attachRefusals();
    void ownership_data();
    void ownership();
    void deletionAndDetachment();
    void manyOwnedSubjectsGoInMoments();
    void treeWalk();
    void treeGenerationFollowsItsOwnTree();
    void subjectTypes();
    void namingOnAttach_data();
    void namingOnAttach();
    void namingChecksCanBeRelaxed();
    void renameThroughNameProperty();
    void uniquenessFollowsObjectNames();
    void activityPolicies_data();
    void activityPolicies();
    void activityChanges();
    void activityAnnouncedAfterCycle();
    void processingCycles();
    void modificationState();
    void categories();
    void fileItemPaths_data();
    void fileItemPaths();
    void fileItemRenameFollowsNaming();
    void exportImportThroughFactory();
};

void tst_Observer::attachRefusals()
{
    Observer observer(QStringLiteral("Obs"));
    QObject obj;
    QString error;
    QVERIFY(!observer.attachSubject(nullptr, Observer::ManualOwnership, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(observer.attachSubject(&obj));
    error.clear();
    QVERIFY(!observer.attachSubject(&obj, Observer::ManualOwnership, &error));
    QVERIFY(error.contains(QLatin1String("already attached")));
    QCOMPARE(observer.subjectCount(), 1);

    // "cvx.core.ObserverLimit" caps the number of observers an object joins.
    QObject limited;
    ObjectManager::setSharedProperty(&limited, QStringLiteral("cvx.core.ObserverLimit"), 1);
    Observer second(QStringLiteral("Second"));
    QVERIFY(observer.attachSubject(&limited));
    error.clear();
    QVERIFY(!second.attachSubject(&limited, Observer::ManualOwnership, &error));
    QVERIFY(error.contains(QLatin1String("maximum")));
    QCOMPARE(names(Observer::parentReferences(&limited)), QStringList { "Obs" });
}

void tst_Observer::ownership_data()
{
    QTest::addColumn<int>("ownership");
    QTest::addColumn<bool>("hasParent");
    QTest::addColumn<bool>("observerOwns");
    QTest::newRow("manual") << 0 << false << false;
    QTest::newRow("auto without parent") << 1 << false << true;
    QTest::newRow("auto with parent") << 1 << true << false;
    QTest::newRow("specific observer") << 2 << false << true;
    QTest::newRow("specific observer takes over parent") << 2 << true << true;
}

void tst_Observer::ownership()
{
    QFETCH(int, ownership);
    QFETCH(bool, hasParent);
    QFETCH(bool, observerOwns);
    QObject holder;
    auto* observer = new Observer;
    QPointer<QObject> subject = new QObject(hasParent ? &holder : nullptr);
    QVERIFY(observer->attachSubject(subject.data(), ownership));
    QCOMPARE(subject->parent() == observer, observerOwns);
    delete observer;
    QCOMPARE(subject.isNull(), observerOwns);
    if (subject) {
        QVERIFY(Observer::parentReferences(subject).isEmpty());
        if (!hasParent)
            delete subject.data();
    }
}

void tst_Observer::deletionAndDetachment()
{
    Observer first(QStringLiteral("First"));
    Observer second(QStringLiteral("Second"));
    QSignalSpy counts(&first, &Observer::numberOfSubjectsChanged);
    auto* shared = new QObject;
    shared->setObjectName(QStringLiteral("shared"));
    QVERIFY(first.attachSubject(shared, Observer::SpecificObserverOwnership));
    QVERIFY(second.attachSubject(shared));
    QCOMPARE(names(Observer::parentReferences(shared)), (QStringList { "First", "Second" }));

    // A deleted subject leaves every observer that held it.
    delete shared;
    QCOMPARE(first.subjectCount(), 0);
    QCOMPARE(second.subjectCount(), 0);
    QCOMPARE(counts.count(), 2);
    QCOMPARE(counts.last().first().value<Observer::SubjectChangeIndication>(), Observer::SubjectRemoved);

    // Detaching an owned subject hands it back without a parent.
    auto* owned = new QObject;
    QVERIFY(first.attachSubject(owned, Observer::SpecificObserverOwnership));
    QVERIFY(first.detachSubject(owned));
    QVERIFY(!owned->parent());
    QVERIFY(Observer::parentReferences(owned).isEmpty());
    QString error;
    QVERIFY(!first.detachSubject(owned, &error));
    QVERIFY(!error.isEmpty());
    delete owned;
}

// A design abandoned with a million files goes with its nodes: a node that
// owns its subjects, and holds a helper of its own (a filter) made before
// them, goes in moments however many it holds, each subject deleted and gone
// from every observer that shared it. In moments: the subjects go together
// with the node's other children, none of them first looked for among those
// left and taken out of the list, a walk over what is left for each one
// that took minutes for a million.
void tst_Observer::manyOwnedSubjectsGoInMoments()
{
    // Notes how many children its parent still lists as it goes.
    struct Subject : QObject
    {
        QList<qsizetype>* listed = nullptr;
        ~Subject() override
        {
            if (parent())
                listed->append(parent()->children().size());
        }
    };
    const int count = 2000;
    QList<qsizetype> listed;
    auto* node = new TreeNode(QStringLiteral("Node"));
    new QObject(node);
    Observer other(QStringLiteral("Other"));
    QList<QPointer<QObject>> subjects;
    node->startProcessingCycle();
    for (int i = 0; i < count; ++i) {
        auto* subject = new Subject;
        subject->listed = &listed;
        QVERIFY(node->attachSubject(subject, Observer::SpecificObserverOwnership));
        subjects.append(subject);
    }
    node->endProcessingCycle(false);
    QVERIFY(other.attachSubject(subjects.at(7)));
    const qsizetype children = node->children().size();
    QVERIFY(children > count);
    delete node;
    QVERIFY(std::all_of(subjects.cbegin(), subjects.cend(), [](const QPointer<QObject>& subject) { return !subject; }));
    QCOMPARE(other.subjectCount(), 0);
    QCOMPARE(listed.size(), qsizetype(count));
    QVERIFY2(std::all_of(listed.cbegin(), listed.cend(), [children](qsizetype size) { return size == children; }),
             qPrintable(QStringLiteral("the node listed %1 children as its first subject went, %2 as its last")
                            .arg(listed.first())
                            .arg(listed.last())));
}

void tst_Observer::treeWalk()
{
    std::unique_ptr<TreeNode> root(buildTree());
    QCOMPARE(names(root->treeChildren()), (QStringList { "A", "A1", "A1x", "A2", "B" }));
    QCOMPARE(names(root->treeChildren(QStringLiteral("CoreGui::TreeNode"))), (QStringList { "A", "A1", "B" }));
    QCOMPARE(names(root->treeChildren(QStringLiteral("Corvexa::CoreGui::TreeItem"))), (QStringList { "A1x", "A2" }));
    QCOMPARE(names(root->treeChildren(QStringLiteral("QObject"), 2)), (QStringList { "A", "A1" }));
    QCOMPARE(names(root->treeChildren(QStringLiteral("QObject"), -1, 2)), (QStringList { "A", "A1", "A2", "B" }));
    QCOMPARE(root->subjectCount(QStringLiteral("CoreGui::TreeNode")), 2);
    QCOMPARE(root->subjectReference(QStringLiteral("b")), nullptr);
    QCOMPARE(root->subjectReference(QStringLiteral("b"), Qt::CaseInsensitive)->objectName(), QStringLiteral("B"));

    // The iterator walks the same order and can step back.
    TreeIterator it(root.get());
    QStringList walked;
    for (QObject* obj = it.first(); obj; obj = it.next())
        walked.append(obj->objectName());
    QCOMPARE(walked, (QStringList { "A", "A1", "A1x", "A2", "B" }));
    QCOMPARE(it.previous()->objectName(), QStringLiteral("B"));
    QCOMPARE(it.previous()->objectName(), QStringLiteral("A2"));

    auto* a = qobject_cast<TreeNode*>(root->subjectReference(QStringLiteral("A")));
    QCOMPARE(names(Observer::parentReferences(a->subjectReference(QStringLiteral("A1")))), QStringList { "A" });
    root->deleteAll(QStringLiteral("CoreGui::TreeItem"), true);
    QCOMPARE(names(root->treeChildren()), (QStringList { "A", "A1", "B" }));
    root->deleteAll();
    QCOMPARE(root->subjectCount(), 0);
}

// A cache of one tree's items keys on the tree's generation: it changes with
// every subject joining or leaving anywhere below, and with a file item's new
// path, but not with changes in another tree.
void tst_Observer::treeGenerationFollowsItsOwnTree()
{
    std::unique_ptr<TreeNode> root(buildTree());
    std::unique_ptr<TreeNode> other(buildTree());
    auto* a = qobject_cast<TreeNode*>(root->subjectReference(QStringLiteral("A")));
    auto* a1 = qobject_cast<TreeNode*>(a->subjectReference(QStringLiteral("A1")));
    QVERIFY(a && a1);
    quint64 seen = observerTreeGeneration(root.get());
    const quint64 other_seen = observerTreeGeneration(other.get());
    const auto changed = [&root, &seen] {
        const bool moved = observerTreeGeneration(root.get()) != seen;
        seen = observerTreeGeneration(root.get());
        return moved;
    };

    TreeFileItem* file = a1->addTreeFileItem(QStringLiteral("/tmp/deep/a.vhd"));
    QVERIFY(file);
    QVERIFY(changed());
    file->setFileForce(QStringLiteral("/tmp/deep/b.vhd"));
    QVERIFY(changed());
    file->setFileForce(QStringLiteral("/tmp/deep/b.vhd"));
    QVERIFY(!changed());
    delete file;
    QVERIFY(changed());
    QVERIFY(a->detachSubject(a1));
    QVERIFY(changed());
    a1->addItem(QStringLiteral("outside"));
    QVERIFY(!changed());
    delete a1;
    // A node that goes takes its generation with it: one made later at the
    // same address starts afresh.
    const QObject* gone = a;
    delete a;
    QVERIFY(changed());
    QCOMPARE(observerTreeGeneration(gone), quint64(0));
    QCOMPARE(observerTreeGeneration(other.get()), other_seen);
}

void tst_Observer::subjectTypes()
{
    TreeNode files(QStringLiteral("Files"));
    SubjectTypeFilter* types = files.setChildType(QStringLiteral("Files"));
    types->addSubjectType(SubjectTypeInfo(QStringLiteral("CoreGui::TreeFileItem"), QStringLiteral("DesignFiles")));
    types->addSubjectType(SubjectTypeInfo(QStringLiteral("Corvexa::CoreGui::TreeNode"), QStringLiteral("TreeNodes")));
    QCOMPARE(files.childType(), QStringLiteral("Files"));

    QVERIFY(files.addNode(QStringLiteral("Node")));
    QVERIFY(files.addTreeFileItem(QStringLiteral("/tmp/a.vhd")));
    QString error;
    QVERIFY(!files.addItem(QStringLiteral("Plain"), CorvexaCategory(), &error));
    QVERIFY(error.contains(QLatin1String("not allowed")));

    types->enableInverseFiltering(true);
    QVERIFY(files.addItem(QStringLiteral("Plain")));
    QVERIFY(!files.addNode(QStringLiteral("Node 2")));
    QVERIFY(!files.setChildType(QString()));
    QVERIFY(files.addNode(QStringLiteral("Node 2")));
}

void tst_Observer::namingOnAttach_data()
{
    QTest::addColumn<int>("uniqueness");
    QTest::addColumn<int>("resolution");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<bool>("attached");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("reason");
    const QString dup = QStringLiteral("already exists");
    QTest::newRow("unique name") << 1 << 3 << "beta" << true << QStringList { "alpha", "beta" } << QString();
    QTest::newRow("duplicate rejected") << 1 << 3 << "alpha" << false << QStringList { "alpha" } << dup;
    QTest::newRow("duplicate prompt refuses") << 1 << 1 << "alpha" << false << QStringList { "alpha" } << dup;
    QTest::newRow("duplicate renamed") << 1 << 0 << "alpha" << true << QStringList { "alpha", "alpha (2)" } << QString();
    QTest::newRow("duplicate replaces") << 1 << 2 << "alpha" << true << QStringList { "alpha" } << QString();
    QTest::newRow("case differs, case-sensitive") << 1 << 3 << "ALPHA" << true << QStringList { "alpha", "ALPHA" } << QString();
    QTest::newRow("case differs, case-insensitive") << 2 << 3 << "ALPHA" << false << QStringList { "alpha" } << dup;
    QTest::newRow("duplicates allowed") << 0 << 3 << "alpha" << true << QStringList { "alpha", "alpha" } << QString();
    QTest::newRow("empty name invalid") << 1 << 3 << "" << false << QStringList { "alpha" } << "is not valid";
    QTest::newRow("control character invalid") << 1 << 3 << "a\nb" << false << QStringList { "alpha" } << "is not valid";
}

void tst_Observer::namingOnAttach()
{
    QFETCH(int, uniqueness);
    QFETCH(int, resolution);
    QFETCH(QString, newName);
    QFETCH(bool, attached);
    QFETCH(QStringList, names);
    QFETCH(QString, reason);
    TreeNode node(QStringLiteral("Node"));
    NamingPolicyFilter* naming = node.enableNamingControl(1, uniqueness, resolution, 3);
    QPointer<TreeItem> first = node.addItem(QStringLiteral("alpha"));
    QVERIFY(first);
    QCOMPARE(ObjectManager::getSharedProperty(first, QLatin1String(NamingPolicyFilter::NameProperty)).value(),
             QVariant(QStringLiteral("alpha")));
    QString error;
    QCOMPARE(node.addItem(newName, CorvexaCategory(), &error) != nullptr, attached);
    QCOMPARE(node.subjectNames(), names);
    QVERIFY(error.contains(reason));
    if (!reason.isEmpty())
        QVERIFY(error.contains(QLatin1String("\"Node\"")));
    QCOMPARE(first.isNull(), resolution == NamingPolicyFilter::Replace);
    QVERIFY(naming == node.namingPolicyFilter());
}

void tst_Observer::namingChecksCanBeRelaxed()
{
    TreeNode node(QStringLiteral("Node"));
    NamingPolicyFilter* naming = node.enableNamingControl(1, 1, 3, 3);
    node.addItem(QStringLiteral("alpha"));
    naming->setValidationChecks(NamingPolicyFilter::Validity);
    QVERIFY(node.addItem(QStringLiteral("alpha")));
    naming->setValidationChecks(NamingPolicyFilter::AllChecks);
    naming->setProcessingCycleValidationChecks(NamingPolicyFilter::NoChecks);
    QVERIFY(!node.addItem(QStringLiteral("alpha")));
    node.startProcessingCycle();
    QVERIFY(node.addItem(QStringLiteral("alpha")));
    node.endProcessingCycle();
    QCOMPARE(node.subjectCount(), 3);

    // A validator of the caller's choosing decides validity.
    naming->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\w ]{1,255}")), naming));
    QString error;
    QVERIFY(!node.addItem(QStringLiteral("bad/name"), CorvexaCategory(), &error));
    QVERIFY(error.contains(QLatin1String("is not valid")));
    QVERIFY(node.addItem(QStringLiteral("Good Name")));

    // Automatic renaming picks a form the validator accepts.
    node.enableNamingControl(2, 1, NamingPolicyFilter::AutoRename, 3);
    QVERIFY(node.addItem(QStringLiteral("Good Name")));
    QVERIFY(node.addItem(QStringLiteral("Good Name")));
    QVERIFY(node.subjectNames().contains(QStringLiteral("Good Name 2")));
    QVERIFY(node.subjectNames().contains(QStringLiteral("Good Name 3")));
}

void tst_Observer::renameThroughNameProperty()
{
    TreeNode node(QStringLiteral("Node"));
    NamingPolicyFilter* naming = node.enableNamingControl(2, 1, 3, 3);
    TreeItem* alpha = node.addItem(QStringLiteral("alpha"));
    node.addItem(QStringLiteral("beta"));
    QSignalSpy renamed(naming, &NamingPolicyFilter::subjectNameChanged);
    EventRecorder recorder;
    alpha->installEventFilter(&recorder);

    QString error;
    QVERIFY(!alpha->setName(QStringLiteral("beta"), nullptr, &error));
    QVERIFY(error.contains(QLatin1String("already exists")));
    QVERIFY(!ObjectManager::setSharedProperty(alpha, QStringLiteral("cvx.filters.Name"), QString(), &error));
    QCOMPARE(alpha->objectName(), QStringLiteral("alpha"));
    QCOMPARE(renamed.count(), 0);

    // Without property change events the subject hears nothing.
    QVERIFY(alpha->setName(QStringLiteral("gamma")));
    QCOMPARE(alpha->getName(), QStringLiteral("gamma"));
    QCOMPARE(renamed.count(), 1);
    QCOMPARE(renamed.first().at(1).toString(), QStringLiteral("alpha"));
    QCOMPARE(renamed.first().at(2).toString(), QStringLiteral("gamma"));
    QVERIFY(recorder.names.isEmpty());

    node.toggleCorvexaPropertyChangeEvents(true);
    node.toggleSubjectEventFiltering(true);
    QSignalSpy observed(&node, &Observer::subjectPropertyChanged);
    // The object name may be set first, as a design renaming itself does.
    alpha->setObjectName(QStringLiteral("delta"));
    QVERIFY(ObjectManager::setSharedProperty(alpha, QStringLiteral("cvx.filters.Name"), QStringLiteral("delta")));
    QCOMPARE(recorder.names, QStringList { "cvx.filters.Name" });
    QCOMPARE(observed.count(), 1);
    QCOMPARE(renamed.last().at(1).toString(), QStringLiteral("gamma"));
    // Other shared properties reach the subject too; setting the same value again does not.
    ObjectManager::setSharedProperty(alpha, QStringLiteral("Description"), QStringLiteral("x"));
    ObjectManager::setSharedProperty(alpha, QStringLiteral("Description"), QStringLiteral("x"));
    QCOMPARE(recorder.names, (QStringList { "cvx.filters.Name", "Description" }));

    // Outside any naming observer the name is the object name alone.
    node.detachSubject(alpha);
    QVERIFY(!ObjectManager::propertyExists(alpha, QStringLiteral("cvx.filters.Name")));
    QVERIFY(alpha->setName(QStringLiteral("beta")));
    delete alpha;
}

void tst_Observer::uniquenessFollowsObjectNames()
{
    TreeNode node(QStringLiteral("Node"));
    NamingPolicyFilter* naming = node.enableNamingControl(1, 1, 3, 3);
    TreeItem* item = node.addItem(QStringLiteral("old"));
    // Renamed behind the filter's back: the old name is free, the new one taken.
    item->setObjectName(QStringLiteral("new"));
    QVERIFY(node.addItem(QStringLiteral("old")));
    QVERIFY(!node.addItem(QStringLiteral("new")));
    // Switching to names without case applies to the subjects already there.
    naming->setUniquenessPolicy(NamingPolicyFilter::ProhibitDuplicateNamesCaseInsensitive);
    QVERIFY(!node.addItem(QStringLiteral("NEW")));
    delete item;
    QVERIFY(node.addItem(QStringLiteral("NEW")));
}

void tst_Observer::activityPolicies_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("newSubject");
    QTest::addColumn<QStringList>("active");
    QTest::newRow("multiple, new active") << 1 << 0 << 0 << QStringList { "a", "b", "c" };
    QTest::newRow("multiple, new inactive") << 1 << 0 << 1 << QStringList();
    QTest::newRow("multiple, new inactive, none prohibited") << 1 << 1 << 1 << QStringList { "a" };
    QTest::newRow("unique, new active") << 0 << 0 << 0 << QStringList { "c" };
    QTest::newRow("unique, new inactive, none prohibited") << 0 << 1 << 1 << QStringList { "a" };
}

void tst_Observer::activityPolicies()
{
    QFETCH(int, policy);
    QFETCH(int, minimum);
    QFETCH(int, newSubject);
    QFETCH(QStringList, active);
    TreeNode node(QStringLiteral("Node"));
    ActivityPolicyFilter* activity = node.enableActivityControl(2, 3, policy, 0, minimum, newSubject, true);
    for (const char* name : { "a", "b", "c" })
        node.addItem(QLatin1String(name));
    QCOMPARE(names(activity->activeSubjects()), active);
    QCOMPARE(activity->activeSubjects().count() + activity->inactiveSubjects().count(), 3);
    // The activity is the node's own value of the multi-context activity map.
    QObject* a = node.subjectAt(0);
    QCOMPARE(node.getMultiContextPropertyValue(a, QStringLiteral("cvx.filters.ActivityMap")).toBool(),
             active.contains(QStringLiteral("a")));
}

void tst_Observer::activityChanges()
{
    TreeNode node(QStringLiteral("Configurations"));
    ActivityPolicyFilter* activity = node.enableActivityControl(2, 2, 0, 0, 1, 1, true);
    QSignalSpy changes(activity, &ActivityPolicyFilter::activeSubjectsChanged);
    TreeItem* a = node.addItem(QStringLiteral("a"));
    TreeItem* b = node.addItem(QStringLiteral("b"));
    TreeItem* c = node.addItem(QStringLiteral("c"));
    QCOMPARE(names(activity->activeSubjects()), QStringList { "a" });
    QCOMPARE(changes.count(), 3);
    changes.clear();

    activity->setSubjectActivity(b, true);
    QCOMPARE(names(activity->activeSubjects()), QStringList { "b" });
    QCOMPARE(changes.count(), 1);
    QCOMPARE(names(changes.last().at(0).value<QList<QObject*>>()), QStringList { "b" });
    QCOMPARE(names(changes.last().at(1).value<QList<QObject*>>()), (QStringList { "a", "c" }));

    // The last active subject cannot be switched off; nothing is announced.
    activity->setSubjectActivity(b, false);
    activity->setNoneActive();
    QCOMPARE(names(activity->activeSubjects()), QStringList { "b" });
    QCOMPARE(changes.count(), 1);

    // Detaching the active one makes another active.
    node.detachSubject(b);
    QCOMPARE(names(activity->activeSubjects()), QStringList { "a" });
    bool ok = true;
    QVERIFY(!activity->getSubjectActivity(b, &ok));
    QVERIFY(!ok);
    delete b;

    // Without enforcement the policies wait until it is switched back on.
    activity->toggleActivityPolicyEnforcement(false);
    activity->setAllActive();
    QCOMPARE(names(activity->activeSubjects()), (QStringList { "a", "c" }));
    activity->toggleActivityPolicyEnforcement(true);
    QCOMPARE(activity->activeSubjects().count(), 1);
    activity->toggleSubjectActivity(c);
    QCOMPARE(activity->activeSubjects(), QList<QObject*> { c });
    QVERIFY(!activity->getSubjectActivity(a));
}

void tst_Observer::activityAnnouncedAfterCycle()
{
    TreeNode node(QStringLiteral("Node"));
    ActivityPolicyFilter* activity = node.enableActivityControl(2, 3, 0, 0, 1, 0, true);
    QSignalSpy changes(activity, &ActivityPolicyFilter::activeSubjectsChanged);
    node.startProcessingCycle();
    for (const char* name : { "a", "b", "c" })
        node.addItem(QLatin1String(name));
    node.deleteAll(QStringLiteral("QObject"), false);
    node.addItem(QStringLiteral("d"));
    node.addItem(QStringLiteral("e"));
    QCOMPARE(changes.count(), 0);
    node.endProcessingCycle(false);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(names(changes.first().at(0).value<QList<QObject*>>()), QStringList { "e" });
    QCOMPARE(names(changes.first().at(1).value<QList<QObject*>>()), QStringList { "d" });

    // Deleting the active subject leaves another one active.
    delete node.subjectReference(QStringLiteral("e"));
    QCOMPARE(names(activity->activeSubjects()), QStringList { "d" });
    QCOMPARE(changes.count(), 2);
}

void tst_Observer::processingCycles()
{
    std::unique_ptr<TreeNode> root(buildTree());
    auto* a = qobject_cast<TreeNode*>(root->subjectReference(QStringLiteral("A")));
    QSignalSpy rootCounts(root.get(), &Observer::numberOfSubjectsChanged);
    QSignalSpy childCounts(a, &Observer::numberOfSubjectsChanged);
    QSignalSpy layout(root.get(), &Observer::layoutChanged);

    root->startProcessingCycle();
    root->startProcessingCycle();
    root->addItem(QStringLiteral("x"));
    root->addItem(QStringLiteral("y"));
    root->endProcessingCycle(true);
    QVERIFY(root->isProcessingCycleActive());
    QCOMPARE(rootCounts.count(), 0);
    root->endProcessingCycle(true);
    QVERIFY(!root->isProcessingCycleActive());
    QCOMPARE(rootCounts.count(), 1);
    QCOMPARE(rootCounts.first().first().value<Observer::SubjectChangeIndication>(),
             Observer::SubjectChangeUndefined);
    QCOMPARE(layout.count(), 1);

    // Ending without broadcast drops the held notices.
    root->startProcessingCycle();
    root->addItem(QStringLiteral("z"));
    root->endProcessingCycle(false);
    QCOMPARE(rootCounts.count(), 1);

    // A tree cycle holds the notices of every node below as well.
    root->startTreeProcessingCycle();
    QVERIFY(a->isProcessingCycleActive());
    a->addItem(QStringLiteral("w"));
    root->addItem(QStringLiteral("v"));
    QCOMPARE(childCounts.count(), 0);
    root->endTreeProcessingCycle(true);
    QVERIFY(!a->isProcessingCycleActive());
    QCOMPARE(childCounts.count(), 1);
    QCOMPARE(rootCounts.count(), 2);

    // Outside a cycle each change is announced at once.
    a->addItem(QStringLiteral("u"));
    QCOMPARE(childCounts.count(), 2);
    QCOMPARE(childCounts.last().first().value<Observer::SubjectChangeIndication>(), Observer::SubjectAdded);
}

void tst_Observer::modificationState()
{
    TreeNode node(QStringLiteral("Node"));
    TreeItem* item = node.addItem(QStringLiteral("item"));
    node.setModificationState(false, Core::Interfaces::IModificationNotifier::NotifySubjects);
    QVERIFY(!node.isModified());
    QSignalSpy modified(&node, &Observer::modificationStateChanged);

    // A modified subject makes its observer modified.
    item->setModificationState(true);
    QVERIFY(node.isModified());
    QCOMPARE(modified.count(), 1);
    QCOMPARE(modified.first().first().toBool(), true);

    // Clearing listeners only leaves the subject's own mark.
    node.setModificationState(false, 1);
    QVERIFY(node.isModified());
    QCOMPARE(modified.count(), 1);
    node.setModificationState(false, 3);
    QVERIFY(!node.isModified());
    QVERIFY(!item->isModified());
    QCOMPARE(modified.count(), 2);
    QCOMPARE(modified.last().first().toBool(), false);

    node.toggleBroadcastModificationStateChanges(false);
    node.setModificationState(true);
    QVERIFY(node.isModified());
    QCOMPARE(modified.count(), 2);

    // A subject held by two observers marks both; once detached, neither
    // hears of it again.
    TreeNode other(QStringLiteral("Other"));
    QVERIFY(other.attachSubject(item));
    node.setModificationState(false, 3);
    other.setModificationState(false, 3);
    item->setModificationState(true);
    QVERIFY(node.isModified());
    QVERIFY(other.isModified());
    QVERIFY(other.detachSubject(item));
    QVERIFY(node.detachSubject(item));
    node.setModificationState(false, 3);
    other.setModificationState(false, 3);
    item->setModificationState(false);
    item->setModificationState(true);
    QVERIFY(!node.isModified());
    QVERIFY(!other.isModified());
    delete item;
}

void tst_Observer::categories()
{
    TreeNode first(QStringLiteral("First"));
    TreeNode second(QStringLiteral("Second"));
    TreeItem item(QStringLiteral("item"));
    QVERIFY(!item.hasCategory());
    // Before the item joins a tree its category is its own.
    QVERIFY(item.setCategoryString(QStringLiteral("A::B")));
    QCOMPARE(item.getCategory().levels(), (QStringList { "A", "B" }));

    first.attachSubject(&item);
    second.attachSubject(&item);
    QCOMPARE(item.getCategoryString(), QStringLiteral("A::B"));
    item.setCategory(CorvexaCategory(QStringLiteral("Second::Only")), &second);
    item.setCategory(CorvexaCategory(QStringLiteral("First")), &first);
    QCOMPARE(item.getCategoryString(QStringLiteral("/"), second.observerID()), QStringLiteral("Second/Only"));
    QCOMPARE(item.getCategoryString(), QStringLiteral("First"));
    QCOMPARE(item.getCategory(&second).toString(), QStringLiteral("Second::Only"));

    // Leaving a tree drops the category kept for it.
    second.detachSubject(&item);
    QVERIFY(item.getCategory(second.observerID()).isEmpty());
    item.removeCategory(first.observerID());
    QVERIFY(item.hasCategory());
    first.detachSubject(&item);
    item.removeCategory(-1);
    QVERIFY(!item.hasCategory());

    TreeNode* child = first.addNode(QStringLiteral("child"), CorvexaCategory(QStringLiteral("Nodes")));
    QCOMPARE(child->getCategory(&first).toString(), QStringLiteral("Nodes"));
}

void tst_Observer::fileItemPaths_data()
{
    QTest::addColumn<QString>("filePath");
    QTest::addColumn<QString>("relativeTo");
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("relative");
    QTest::newRow("absolute") << "/work/src/top.vhd" << "" << "/work/src/top.vhd" << "/work/src/top.vhd";
    QTest::newRow("relative to folder") << "src/top.vhd" << "/work" << "/work/src/top.vhd" << "src/top.vhd";
    QTest::newRow("absolute inside folder") << "/work/src/top.vhd" << "/work" << "/work/src/top.vhd" << "src/top.vhd";
    QTest::newRow("unclean") << "src/../src/./top.vhd" << "/work/" << "/work/src/top.vhd" << "src/top.vhd";
}

void tst_Observer::fileItemPaths()
{
    QFETCH(QString, filePath);
    QFETCH(QString, relativeTo);
    QFETCH(QString, actual);
    QFETCH(QString, relative);
    TreeFileItem item(filePath, relativeTo);
    QCOMPARE(item.actualFilePath(), actual);
    QCOMPARE(item.actualPath(), QStringLiteral("/work/src"));
    QCOMPARE(item.absoluteToRelativeFilePath(), relative);
    QCOMPARE(item.objectName(), actual);
    QCOMPARE(item.fileName(), QStringLiteral("top.vhd"));
    QCOMPARE(item.completeSuffix(), QStringLiteral("vhd"));
    item.setPathDisplay(TreeFileItem::DisplayActualFilePath);
    QCOMPARE(item.displayName(), actual);
    item.setPathDisplay(TreeFileItem::DisplayFileName);
    QCOMPARE(item.displayName(), QStringLiteral("top.vhd"));
}

void tst_Observer::fileItemRenameFollowsNaming()
{
    QTemporaryDir dir;
    TreeNode files(QStringLiteral("Files"));
    files.enableNamingControl(1, 1, 3, 3);
    TreeFileItem* a = files.addTreeFileItem(dir.filePath(QStringLiteral("a.txt")));
    files.addTreeFileItem(dir.filePath(QStringLiteral("b.txt")));
    QVERIFY(!a->exists());
    QSignalSpy pathChanged(a, &TreeFileItem::filePathChanged);

    QString error;
    QVERIFY(!a->setFile(QStringLiteral("b.txt"), dir.path(), true, &error));
    QVERIFY(error.contains(QLatin1String("already exists")));
    QCOMPARE(a->filePath(), dir.filePath(QStringLiteral("a.txt")));
    QCOMPARE(pathChanged.count(), 0);

    QVERIFY(a->setFile(QStringLiteral("c.txt"), dir.path()));
    QCOMPARE(a->objectName(), dir.filePath(QStringLiteral("c.txt")));
    QCOMPARE(ObjectManager::getSharedProperty(a, QStringLiteral("cvx.filters.Name")).value().toString(),
             a->objectName());
    QCOMPARE(pathChanged.count(), 1);

    // The forced setter skips the naming policies.
    a->setFileForce(dir.filePath(QStringLiteral("b.txt")));
    QCOMPARE(files.subjectNames(QStringLiteral("CoreGui::TreeFileItem")).count(dir.filePath(QStringLiteral("b.txt"))), 2);
    QFile file(dir.filePath(QStringLiteral("b.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(a->exists());
}

void tst_Observer::exportImportThroughFactory()
{
    ItemFactory factory;
    CorvexaCoreApplication::objectManager()->registerObject(&factory);
    TreeNode source(QStringLiteral("Source"));
    auto* first = new ItemFactory::FactoryMadeItem;
    first->setObjectName(QStringLiteral("first"));
    first->setToolTip(QStringLiteral("tip"));
    source.attachSubject(first, Observer::SpecificObserverOwnership);
    source.addItem(QStringLiteral("not exportable by factory"));

    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("Root"));
    doc.appendChild(root);
    // A subject without a factory record cannot be written: the export is incomplete.
    QCOMPARE(source.exportXml(&doc, &root), int(Core::Interfaces::IExportable::Incomplete));

    TreeNode target(QStringLiteral("Target"));
    QList<QPointer<QObject>> imported;
    QCOMPARE(target.importXml(&doc, &root, imported), int(Core::Interfaces::IExportable::Complete));
    CorvexaCoreApplication::objectManager()->removeObject(&factory);
    QCOMPARE(target.subjectNames(), QStringList { "first" });
    QCOMPARE(imported.count(), 1);
    auto* copy = qobject_cast<TreeItem*>(target.subjectAt(0));
    QCOMPARE(copy->getToolTip(), QStringLiteral("tip"));
    QCOMPARE(copy->parent(), &target);
}

TRV_TEST_MAIN(tst_Observer)
#include "tst_observer.moc"
