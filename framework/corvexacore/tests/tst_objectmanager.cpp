/*
 * Tests the object pool, the dynamic property functions of ObjectManager, and the value types for
 * categories, variants and versions. Small helper classes at the top play the parts the pool deals
 * with: an exportable object, its factory, a source of default properties and a check on values.
 * Some tests use a pool of their own, while others register helpers in the application's pool,
 * which outlives a test, so a helper must be removed again before the next test counts on its
 * absence. Tests with many inputs read them from a table filled by a companion method whose name
 * ends in _data.
 */
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/factoryitem.h>
#include <corvexacore/iavailablepropertyprovider.h>
#include <corvexacore/iexportable.h>
#include <corvexacore/ifactoryprovider.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/versioninformation.h>

#include <QSignalSpy>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace Core;

namespace {

// A small exportable record: one attribute round-trips through XML.
class Note : public QObject, public Interfaces::IExportable
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IExportable)

public:
    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    ExportModeFlags supportedFormats() const override { return XML; }
    // The factory name and tag must match what TestFactory offers, letter for letter, or the pool
    // finds nothing to create a copy with.
    InstanceFactoryInfo instanceFactoryInfo() const override
    {
        return InstanceFactoryInfo(QStringLiteral("Test Factory"), QStringLiteral("Note"), objectName());
    }
    ExportResultFlags exportXml(QDomDocument*, QDomElement* node) const override
    {
        node->setAttribute(QStringLiteral("text"), text);
        return Complete;
    }
    // A missing attribute reads as an empty string, so a node without "text" and one with an empty
    // text both give Incomplete. An empty note thus exports as Complete but imports as Incomplete.
    ExportResultFlags importXml(QDomDocument*, QDomElement* node, QList<QPointer<QObject>>&) override
    {
        text = node->attribute(QStringLiteral("text"));
        return text.isEmpty() ? Incomplete : Complete;
    }

    // A plain member, not a Qt property, so a copy gets it through exportXml() and importXml() and
    // not through the property system.
    QString text;
};

// Makes notes on request. The pool finds it by the name in providedFactories(), then hands it the
// info whose tag picks the class to create.
class TestFactory : public QObject, public Interfaces::IFactoryProvider
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IFactoryProvider)

public:
    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    QStringList providedFactories() const override { return { QStringLiteral("Test Factory") }; }
    // Gives the same answer for any factory name and category, since there is one tag to offer.
    // The ok pointer may be null and is checked before the write.
    QStringList providedFactoryTags(const QString&, const CorvexaCategory&, bool* ok) const override
    {
        if (ok)
            *ok = true;
        return { QStringLiteral("Note") };
    }
    // An unknown tag gives a null pointer, which callers must expect: "Note" yields a new object,
    // "Nope" yields nothing.
    QObject* createInstance(const InstanceFactoryInfo& info) override
    {
        return info.factoryTag() == QLatin1String("Note") ? m_noteFactory.createInstance() : nullptr;
    }

private:
    FactoryItem<QObject, Note> m_noteFactory;
};

// Offers three property specifications that differ in default value and target class, so that one
// is applied to a note and two are not.
class NodeDefaults : public QObject, public Interfaces::IAvailablePropertyProvider
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IAvailablePropertyProvider)

public:
    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    QList<PropertySpecification> availableProperties() const override
    {
        // The last argument names the class a property is meant for. "Generated" has a default for
        // Note, "Hint" is for Note but has an invalid default, and "Other" has the default 3 but
        // is for QTimer.
        return { PropertySpecification(QStringLiteral("Generated"), QStringLiteral("Generated"),
                                       QString(), QMetaType::Bool, true, QStringLiteral("Note")),
                 PropertySpecification(QStringLiteral("Hint"), QStringLiteral("Hint"), QString(),
                                       QMetaType::QString, QVariant(), QStringLiteral("Note")),
                 PropertySpecification(QStringLiteral("Other"), QStringLiteral("Other"), QString(),
                                       QMetaType::Int, 3, QStringLiteral("QTimer")) };
    }
};

// Refuses a "Hint" with "-name" in it on notes, wherever it is set.
class HintCheck : public QObject, public Interfaces::IAvailablePropertyProvider
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IAvailablePropertyProvider)

public:
    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    QList<PropertySpecification> availableProperties() const override { return {}; }
    // Names the properties whose values are passed to valueRefusal(); a set of another property
    // must not reach it.
    QStringList checkedProperties() const override { return {QStringLiteral("Hint")}; }
    // An empty string accepts the value, and any other text refuses it and becomes the caller's
    // error message. On a note "-comment x" passes and "-name X y" is refused; on an object that
    // is not a Note the cast gives null and both pass.
    QString valueRefusal(const QObject* obj, const QString&, const QVariant& value) const override
    {
        ++asked;
        return qobject_cast<const Note*>(obj) && value.toString().contains(QLatin1String("-name"))
                   ? QStringLiteral("A hint names nothing.")
                   : QString();
    }

    // Counts the calls so that a test can tell "asked and accepted" from "not asked". It is
    // mutable because valueRefusal() is const.
    mutable int asked = 0;
};

} // namespace

// Qt Test runs the private slots in the order declared here, in one process, so whatever a test
// leaves in the application's pool is seen by the tests after it.
class tst_ObjectManager : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data: it runs the data slot first,
    // then the test once for each row.
    void category_data();
    void category();
    void poolRegistersListsAndRemoves();
    void factoryLookupByName();
    void duplicateThroughFactory();
    void sharedProperties();
    void multiContextProperties();
    void cloneAndCompare();
    void defaultPropertiesFromProviders();
    void providersRefuseValuesTheyCheck();
    void constructVariant_data();
    void constructVariant();
    void constructVariantStrict_data();
    void constructVariantStrict();
    void exportVersionValidation();
    void versionNumbers_data();
    void versionNumbers();
    void versionInformation();
};

void tst_ObjectManager::category_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("levels");
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("one level") << "Input Parsers" << QStringList { "Input Parsers" };
    QTest::newRow("two levels") << "GUI::Application Modes (IMode)"
                                << QStringList { "GUI", "Application Modes (IMode)" };
    // Splitting at "::" gives "", "A", "", "B", "", and the empty pieces are dropped, wherever
    // they stand.
    QTest::newRow("empty levels dropped") << "::A::::B::" << QStringList { "A", "B" };
    // The separator is the double colon, so a lone colon stays part of its level.
    QTest::newRow("single colon kept") << "A:B::C" << QStringList { "A:B", "C" };
}

void tst_ObjectManager::category()
{
    QFETCH(QString, text);
    QFETCH(QStringList, levels);
    const CorvexaCategory category(text);
    QCOMPARE(category.levels(), levels);
    QCOMPARE(category.isEmpty(), levels.isEmpty());
    // The text form must parse back to an equal category. For "::A::::B::" this compares
    // categories and not texts, since the empty levels are gone by then.
    QCOMPARE(CorvexaCategory(category.toString()), category);
    QCOMPARE(category.toString(QStringLiteral("/")), levels.join('/'));
}

// Follows objects through a pool of the test's own, from registration over lookup by interface to
// removal, and checks that the signals match the changes that took place.
void tst_ObjectManager::poolRegistersListsAndRemoves()
{
    ObjectManager pool;
    QSignalSpy added(&pool, &ObjectManager::newObjectAdded);
    QSignalSpy removed(&pool, &ObjectManager::objectRemoved);
    Note note;
    TestFactory factory;
    QObject plain;

    // Null is refused, and so is an object that is already registered, even when the second call
    // gives no category.
    QVERIFY(!pool.registerObject(nullptr));
    QVERIFY(pool.registerObject(&note, CorvexaCategory(QStringLiteral("GUI::Notes"))));
    QVERIFY(!pool.registerObject(&note));
    QVERIFY(pool.registerObject(&factory));
    QVERIFY(pool.registerObject(&plain));
    // Five calls but three signals: the refused null and the refused duplicate announce nothing.
    QCOMPARE(added.count(), 3);
    // QList compares in order, so this also holds the pool to listing objects in the order they
    // were registered.
    QCOMPARE(pool.registeredObjects(), (QList<QObject*> { &note, &factory, &plain }));
    QCOMPARE(pool.objectCategory(&note).toString(), QStringLiteral("GUI::Notes"));

    // The lookup goes by the interface id string, version included. The plain QObject is in the
    // pool but implements neither interface, so it is in neither answer.
    QCOMPARE(pool.registeredInterfaces("com.Corvexa.Core.IExportable/1.0"), QList<QObject*> { &note });
    QCOMPARE(pool.registeredInterfaces("com.Corvexa.Core.IFactoryProvider/1.0"),
             QList<QObject*> { &factory });
    QVERIFY(pool.registeredInterfaces("com.Nobody.IMissing/1.0").isEmpty());

    QVERIFY(pool.removeObject(&note));
    // A second removal reports failure and sends no signal, which is why the count below is 1 and
    // not 2.
    QVERIFY(!pool.removeObject(&note));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().first().value<QObject*>(), &note);
    QVERIFY(pool.registeredInterfaces("com.Corvexa.Core.IExportable/1.0").isEmpty());

    // An object deleted while registered disappears from the listings, also
    // from the answers to an interface already asked for.
    auto* doomed = new Note;
    pool.registerObject(doomed);
    // The same interface was asked for just before with an empty answer, so this shows that a
    // later registration reaches a repeated question too.
    QCOMPARE(pool.registeredInterfaces("com.Corvexa.Core.IExportable/1.0"), QList<QObject*> { doomed });
    // Deleted without removeObject(), so the pool has to notice the destruction by itself;
    // otherwise the listings below would hold a dangling pointer.
    delete doomed;
    QCOMPARE(pool.registeredObjects(), (QList<QObject*> { &factory, &plain }));
    QVERIFY(pool.registeredInterfaces("com.Corvexa.Core.IExportable/1.0").isEmpty());
}

void tst_ObjectManager::factoryLookupByName()
{
    ObjectManager* pool = CorvexaCoreApplication::objectManager();
    // Repeated calls return the same pool, which is what lets the static functions and the tests
    // below meet in it.
    QCOMPARE(pool, CorvexaCoreApplication::objectManager());
    QVERIFY(!pool->factoryReference(QStringLiteral("Test Factory")));

    TestFactory factory;
    pool->registerObject(&factory);
    QCOMPARE(pool->factoryReference(QStringLiteral("Test Factory")),
             static_cast<Interfaces::IFactoryProvider*>(&factory));
    // Factory names are matched with regard to case.
    QVERIFY(!pool->factoryReference(QStringLiteral("test factory")));

    // The created object belongs to the caller here, and the unique_ptr deletes it at the end of
    // the test.
    std::unique_ptr<QObject> created(
        pool->createInstance(InstanceFactoryInfo(QStringLiteral("Test Factory"), QStringLiteral("Note"))));
    QVERIFY(qobject_cast<Note*>(created.get()));
    // Three ways to get null: the factory is found but does not know the tag, no factory has the
    // name, and the info is empty.
    QVERIFY(!pool->createInstance(InstanceFactoryInfo(QStringLiteral("Test Factory"), QStringLiteral("Nope"))));
    QVERIFY(!pool->createInstance(InstanceFactoryInfo(QStringLiteral("Other"), QStringLiteral("Note"))));
    QVERIFY(!pool->createInstance(InstanceFactoryInfo()));
    // The factory lives on the stack and duplicateThroughFactory() starts by relying on there
    // being no "Test Factory", so it has to leave the pool here.
    pool->removeObject(&factory);
}

// A copy is made by asking the pool for a new instance from the source's factory info and carrying
// the content over through XML. Without the factory there is no copy, only an error text that
// names it.
void tst_ObjectManager::duplicateThroughFactory()
{
    Note source;
    source.text = QStringLiteral("hello");
    source.setProperty("extra", 42);
    QString error;
    QVERIFY(!source.duplicate(&error));
    QVERIFY(error.contains(QLatin1String("Test Factory")));

    TestFactory factory;
    CorvexaCoreApplication::objectManager()->registerObject(&factory);
    // Starts with -1 so that the comparison at the end shows a result written by duplicate() and
    // not the starting value.
    Interfaces::IExportable::ExportResultFlags flags = -1;
    // "extra" is a dynamic property that Note's XML methods know nothing of, so it has to be named
    // here to reach the copy.
    std::unique_ptr<QObject> copy(source.duplicate(&error, { "extra" }, &flags));
    // Removed before the checks, because a failing QVERIFY or QCOMPARE returns from the method at
    // once and would skip a removal placed after them.
    CorvexaCoreApplication::objectManager()->removeObject(&factory);
    auto* note = qobject_cast<Note*>(copy.get());
    QVERIFY(note);
    QVERIFY(note != &source);
    QCOMPARE(note->text, QStringLiteral("hello"));
    QCOMPARE(note->property("extra").toInt(), 42);
    QCOMPARE(flags, int(Interfaces::IExportable::Complete));
}

void tst_ObjectManager::sharedProperties()
{
    QObject obj;
    QString error;
    QVERIFY(!ObjectManager::getSharedProperty(&obj, QStringLiteral("Top Level")).isValid());
    QVERIFY(!ObjectManager::propertyExists(&obj, QStringLiteral("Top Level")));

    // After the name come the value, read-only and removable. Exportable is not given and is true
    // by default, as checked below.
    QVERIFY(ObjectManager::setSharedProperty(&obj, SharedProperty(QStringLiteral("Top Level"), true, true, false)));
    SharedProperty read = ObjectManager::getSharedProperty(&obj, QStringLiteral("Top Level"));
    QVERIFY(read.isValid());
    QCOMPARE(read.value(), QVariant(true));
    QVERIFY(read.isReadOnly());
    QVERIFY(!read.isRemovable());
    QVERIFY(read.isExportable());
    // The last argument limits the search to kinds of properties, so the same name exists among
    // the shared ones and not among the multi-context ones.
    QVERIFY(ObjectManager::propertyExists(&obj, QStringLiteral("Top Level"), ObjectManager::SharedProperties));
    QVERIFY(!ObjectManager::propertyExists(&obj, QStringLiteral("Top Level"), ObjectManager::MultiContextProperties));

    // Setting by name keeps the flags; an invalid value removes the property.
    QVERIFY(ObjectManager::setSharedProperty(&obj, QStringLiteral("Top Level"), false));
    read = ObjectManager::getSharedProperty(&obj, QStringLiteral("Top Level"));
    QCOMPARE(read.value(), QVariant(false));
    QVERIFY(read.isReadOnly());
    QVERIFY(ObjectManager::setSharedProperty(&obj, QStringLiteral("Top Level"), QVariant()));
    QVERIFY(!ObjectManager::propertyExists(&obj, QStringLiteral("Top Level")));

    QVERIFY(!ObjectManager::setSharedProperty(nullptr, QStringLiteral("A"), 1, &error));
    QVERIFY(!error.isEmpty());
    // A property without a name is refused, even though its value is valid.
    QVERIFY(!ObjectManager::setSharedProperty(&obj, SharedProperty(QString(), 1)));

    // A plain dynamic property is not a shared property.
    obj.setProperty("plain", 5);
    QVERIFY(!ObjectManager::getSharedProperty(&obj, QStringLiteral("plain")).isValid());
    QVERIFY(ObjectManager::propertyExists(&obj, QStringLiteral("plain")));
    // Without a kind given, plain dynamic properties count as well; with 3 they do not.
    QVERIFY(!ObjectManager::propertyExists(&obj, QStringLiteral("plain"), 3));
}

void tst_ObjectManager::multiContextProperties()
{
    QObject obj;
    // The last argument is the context id. Two sets under one name add two values to one property
    // and do not replace each other.
    QVERIFY(ObjectManager::setMultiContextPropertyValue(&obj, QStringLiteral("cvx.filters.ActivityMap"), true, 1));
    QVERIFY(ObjectManager::setMultiContextPropertyValue(&obj, QStringLiteral("cvx.filters.ActivityMap"), false, 2));
    const MultiContextProperty map = ObjectManager::getMultiContextProperty(&obj, QStringLiteral("cvx.filters.ActivityMap"));
    QCOMPARE(map.contextCount(), 2);
    QCOMPARE(map.value(1), QVariant(true));
    QCOMPARE(map.value(2), QVariant(false));
    // A context without a value gives an invalid QVariant, not a default and not the value of
    // another context.
    QVERIFY(!map.value(3).isValid());

    // One name is either shared or multi-context, never both.
    QString error;
    QVERIFY(!ObjectManager::setSharedProperty(&obj, QStringLiteral("cvx.filters.ActivityMap"), 1, &error));
    QVERIFY(error.contains(QLatin1String("multi-context")));
    ObjectManager::setSharedProperty(&obj, QStringLiteral("Shared"), 1);
    // The same rule from the other side: whichever kind took the name first keeps the other kind
    // out.
    QVERIFY(!ObjectManager::setMultiContextPropertyValue(&obj, QStringLiteral("Shared"), 1, 1));

    const CorvexaCategory category(QStringLiteral("A::B"));
    MultiContextProperty categories(QStringLiteral("cvx.core.CategoryMap"));
    // The value comes first and the context id second. A custom type has to come out of the
    // variant intact: if the conversion failed, value() would return an empty category, which is
    // not equal to "A::B".
    categories.setValue(QVariant::fromValue(category), 7);
    QVERIFY(ObjectManager::setMultiContextProperty(&obj, categories));
    QCOMPARE(ObjectManager::getMultiContextPropertyValue(&obj, QStringLiteral("cvx.core.CategoryMap"), 7)
                 .value<CorvexaCategory>(),
             category);
}

// Copies the properties of one object to another, changes the copy, and checks that the comparison
// tells added, removed and changed properties apart.
void tst_ObjectManager::cloneAndCompare()
{
    QObject baseline;
    QObject current;
    ObjectManager::setSharedProperty(&baseline, QStringLiteral("Kept"), QStringLiteral("same"));
    ObjectManager::setSharedProperty(&baseline, QStringLiteral("Changed"), 1);
    ObjectManager::setSharedProperty(&baseline, QStringLiteral("Dropped"), true);
    // Set to "b" on the copy further down, yet missing from the expected changes: the comparison
    // does not report a difference in this property.
    ObjectManager::setSharedProperty(&baseline, QStringLiteral("cvx.filters.Name"), QStringLiteral("a"));
    ObjectManager::setMultiContextPropertyValue(&baseline, QStringLiteral("Map"), 1, 1);
    baseline.setProperty("plain", 1);

    // With 3 both the shared properties and the multi-context "Map" are copied, while "plain" is
    // not. Names in the last list are left out of the copy.
    QVERIFY(ObjectManager::cloneObjectProperties(&baseline, &current, 3, { QStringLiteral("Dropped") }));
    QVERIFY(ObjectManager::propertyExists(&current, QStringLiteral("Map")));
    QVERIFY(!ObjectManager::propertyExists(&current, QStringLiteral("Dropped")));
    QVERIFY(!current.property("plain").isValid());
    ObjectManager::setSharedProperty(&current, QStringLiteral("Changed"), 2);
    ObjectManager::setSharedProperty(&current, QStringLiteral("Added"), QStringList { "x", "y" });
    ObjectManager::setSharedProperty(&current, QStringLiteral("cvx.filters.Name"), QStringLiteral("b"));

    PropertyDiffInfo diff;
    // The first object is the current state and the second the baseline: "Added" exists on the
    // first alone, "Dropped" on the second alone. False means that they differ.
    QVERIFY(!ObjectManager::compareDynamicProperties(&current, &baseline, 3, &diff));
    // Values are reported as text, a list with its items joined by commas, so "x" and "y" give
    // "x,y".
    QCOMPARE(diff.added, (QMap<QString, QString> { { "Added", "x,y" } }));
    QCOMPARE(diff.removed, (QMap<QString, QString> { { "Dropped", "true" } }));
    // Baseline value first, then the current one: "Changed" went from 1 to 2, which gives "1,2".
    QCOMPARE(diff.changed, (QMap<QString, QString> { { "Changed", "1,2" } }));

    PropertyDiffInfo ignored;
    // With the three differing names ignored the objects count as equal and the diff stays empty,
    // although "cvx.filters.Name" still differs.
    QVERIFY(ObjectManager::compareDynamicProperties(&current, &baseline, 3, &ignored,
                                                    { "Added", "Dropped", "Changed" }));
    QVERIFY(ignored.isEmpty());

    QVERIFY(ObjectManager::removeDynamicProperties(&current, ObjectManager::SharedProperties));
    // Removal by kind takes the shared properties and leaves the multi-context one.
    QCOMPARE(ObjectManager::dynamicPropertyNames(&current), QStringList { "Map" });
}

void tst_ObjectManager::defaultPropertiesFromProviders()
{
    NodeDefaults provider;
    CorvexaCoreApplication::objectManager()->registerObject(&provider);
    Note note;
    ObjectManager::setSharedProperty(&note, QStringLiteral("Kept"), 1);
    QVERIFY(ObjectManager::constructDefaultPropertiesOnObject(&note));
    CorvexaCoreApplication::objectManager()->removeObject(&provider);

    // The provider has already left the pool. The default was written to the note as a shared
    // property of its own, so it stays.
    QCOMPARE(ObjectManager::getSharedProperty(&note, QStringLiteral("Generated")).value(), QVariant(true));
    // No default: nothing to set. Other classes: not applied.
    QVERIFY(!ObjectManager::propertyExists(&note, QStringLiteral("Hint")));
    QVERIFY(!ObjectManager::propertyExists(&note, QStringLiteral("Other")));
    QVERIFY(!ObjectManager::constructDefaultPropertiesOnObject(nullptr));

    // The defaults follow the pool: a provider that leaves takes its
    // defaults along, one that comes brings them to the next object.
    Note later;
    // True although no provider offers a default for this note: having nothing to set is no
    // failure, unlike the null object above.
    QVERIFY(ObjectManager::constructDefaultPropertiesOnObject(&later));
    QVERIFY(!ObjectManager::propertyExists(&later, QStringLiteral("Generated")));
    CorvexaCoreApplication::objectManager()->registerObject(&provider);
    Note again;
    QVERIFY(ObjectManager::constructDefaultPropertiesOnObject(&again));
    QCOMPARE(ObjectManager::getSharedProperty(&again, QStringLiteral("Generated")).value(), QVariant(true));
    CorvexaCoreApplication::objectManager()->removeObject(&provider);
}

// A provider's check holds on every set of its property, by name or by a
// whole property, and tells why; other properties and objects are not asked
// about, a removal is never refused, and the check leaves with its provider.
void tst_ObjectManager::providersRefuseValuesTheyCheck()
{
    HintCheck check;
    ObjectManager* pool = CorvexaCoreApplication::objectManager();
    pool->registerObject(&check);
    Note note;
    QString error;
    // Accepted, and kept as the value that the two refused sets below must leave untouched.
    QVERIFY(ObjectManager::setSharedProperty(&note, QStringLiteral("Hint"), QStringLiteral("-comment x"), &error));
    QVERIFY(!ObjectManager::setSharedProperty(&note, QStringLiteral("Hint"), QStringLiteral("-name X y"), &error));
    QCOMPARE(error, QStringLiteral("A hint names nothing."));
    // Cleared so that the next comparison sees a message from the second refusal and not the one
    // left by the first.
    error.clear();
    QVERIFY(!ObjectManager::setSharedProperty(&note, SharedProperty(QStringLiteral("Hint"), QStringLiteral("-name Z")),
                                              &error));
    QCOMPARE(error, QStringLiteral("A hint names nothing."));
    QCOMPARE(ObjectManager::getSharedProperty(&note, QStringLiteral("Hint")).value(), QVariant(QStringLiteral("-comment x")));
    QObject other;
    // The same text is accepted here, because a plain QObject is not a Note.
    QVERIFY(ObjectManager::setSharedProperty(&other, QStringLiteral("Hint"), QStringLiteral("-name X y")));
    // The count is taken before "Text" is set. That value would be refused as a "Hint", so both
    // its acceptance and the unchanged count show that the check was not asked.
    const int asked = check.asked;
    QVERIFY(ObjectManager::setSharedProperty(&note, QStringLiteral("Text"), QStringLiteral("-name X y")));
    QCOMPARE(check.asked, asked);
    // An invalid value removes the property, which no check can prevent.
    QVERIFY(ObjectManager::setSharedProperty(&note, QStringLiteral("Hint"), QVariant()));
    QVERIFY(!ObjectManager::propertyExists(&note, QStringLiteral("Hint")));
    pool->removeObject(&check);
    QVERIFY(ObjectManager::setSharedProperty(&note, QStringLiteral("Hint"), QStringLiteral("-name X y")));
}

void tst_ObjectManager::constructVariant_data()
{
    QTest::addColumn<QVariant>("value");
    // The comma must not make the string look like a list when it is read back.
    QTest::newRow("string") << QVariant(QStringLiteral("text, with comma"));
    QTest::newRow("bool true") << QVariant(true);
    QTest::newRow("bool false") << QVariant(false);
    QTest::newRow("int") << QVariant(-17);
    QTest::newRow("double") << QVariant(2.5);
    QTest::newRow("string list") << QVariant(QStringList { "a", "b c" });
    // An empty list must come back with no items, not as a list holding one empty string.
    QTest::newRow("empty string list") << QVariant(QStringList());
}

// Takes a value apart into its type name and text, such as "int" and "-17", and expects the same
// value back from the two.
void tst_ObjectManager::constructVariant()
{
    QFETCH(QVariant, value);
    const QVariant rebuilt = CorvexaProperty::constructVariant(QString::fromLatin1(value.typeName()),
                                                               CorvexaProperty::variantToString(value));
    // The type is compared on its own because variants of different numeric types can compare
    // equal, so a double that came back as an int might pass the second check.
    QCOMPARE(rebuilt.typeId(), value.typeId());
    QCOMPARE(rebuilt, value);
}

// Each row holds a type name, a text and the value they must give. The strict form returns an
// invalid variant where the text does not fit the type.
void tst_ObjectManager::constructVariantStrict_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected"); // invalid: refused

    const QVariant refused;
    QTest::newRow("string keeps any text") << "QString" << " a \"b\" {c} " << QVariant(" a \"b\" {c} ");
    // An empty string is a valid value and must not be taken for a refusal, whereas the empty text
    // for an int below is refused.
    QTest::newRow("empty string") << "QString" << "" << QVariant(QString(""));
    QTest::newRow("int") << "int" << "-17" << QVariant(-17);
    QTest::newRow("int of letters") << "int" << "abc" << refused;
    QTest::newRow("int of nothing") << "int" << "" << refused;
    // Past the int maximum of 2147483647, so it is refused and not wrapped. The same digits fit a
    // qlonglong and are accepted two rows down.
    QTest::newRow("int too large") << "int" << "99999999999" << refused;
    QTest::newRow("uint negative") << "uint" << "-1" << refused;
    QTest::newRow("long long") << "qlonglong" << "99999999999" << QVariant(Q_INT64_C(99999999999));
    QTest::newRow("double") << "double" << "2.5" << QVariant(2.5);
    QTest::newRow("double of letters") << "double" << "two" << refused;
    QTest::newRow("bool TRUE") << "bool" << "TRUE" << QVariant(true);
    QTest::newRow("bool 0") << "bool" << "0" << QVariant(false);
    QTest::newRow("bool yes") << "bool" << "yes" << refused;
    // The text is a,b\,c once C++ has read the literal. A bare comma separates items and one after
    // a backslash belongs to its item, giving "a" and "b,c".
    QTest::newRow("string list") << "QStringList" << "a,b\\,c" << QVariant(QStringList{"a", "b,c"});
    QTest::newRow("date") << "QDate" << "2026-12-14" << QVariant(QDate(2026, 12, 14));
    QTest::newRow("date of letters") << "QDate" << "someday" << refused;
    QTest::newRow("date time") << "QDateTime" << "garbage" << refused;
    // Type names are matched with regard to case, so this is not QString.
    QTest::newRow("unknown type") << "Qstring" << "x" << refused;
    QTest::newRow("empty type") << "" << "x" << refused;
    // A type Qt knows, but one that cannot be read from a text, so it is refused like an unknown
    // one.
    QTest::newRow("type without a text form") << "QVariantMap" << "x" << refused;
}

void tst_ObjectManager::constructVariantStrict()
{
    QFETCH(QString, type);
    QFETCH(QString, text);
    QFETCH(QVariant, expected);
    const QVariant value = CorvexaProperty::constructVariantStrict(type, text);
    // Validity is compared first, which settles the refused rows; type and value are looked at
    // just for the rows that expect a value.
    QCOMPARE(value.isValid(), expected.isValid());
    if (expected.isValid()) {
        QCOMPARE(value.typeId(), expected.typeId());
        QCOMPARE(value, expected);
    }
    // The design file reader stays lenient: a text of an unknown type is kept.
    if (type == QLatin1String("Qstring"))
        QCOMPARE(CorvexaProperty::constructVariant(type, text), QVariant(text));
}

void tst_ObjectManager::exportVersionValidation()
{
    using E = Interfaces::IExportable;
    // The casts to int are there because QCOMPARE needs the same type on both sides.
    QCOMPARE(E::validateCorvexaExportVersion(E::CurrentExportVersion), int(E::Complete));
    // An unknown version counts as too old, so data without a version is not taken for current.
    QCOMPARE(E::validateCorvexaExportVersion(E::VersionUnknown), int(E::VersionTooOld));
    QCOMPARE(E::validateCorvexaImportVersion(E::ExportVersion(E::CurrentExportVersion + 1)),
             int(E::VersionTooNew));
    // One failing flag makes the whole combination a failure. Incomplete alone is none, so a Note
    // imported without text still counts as imported.
    QVERIFY(E::isFailure(E::VersionTooNew | E::Incomplete));
    QVERIFY(!E::isFailure(E::Incomplete));
}

void tst_ObjectManager::versionNumbers_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<int>("order");
    QTest::newRow("equal") << "2.2.0" << "2.2.0" << 0;
    // Compared as text, "2.10.0" would come first, since "1" sorts before "9"; as numbers, 10 is
    // greater than 9.
    QTest::newRow("numeric, not textual") << "2.10.0" << "2.9.0" << 1;
    QTest::newRow("revision decides") << "2.2.0" << "2.2.1" << -1;
    QTest::newRow("missing parts are zero") << "2.2" << "2.2.0" << 0;
    // The parts beyond the third count too: the first three are equal, then 1 is compared with a
    // missing part, which is zero.
    QTest::newRow("longer version is newer") << "2.2.0.1.5" << "2.2.0" << 1;
    QTest::newRow("empty is oldest") << "" << "0.0.1" << -1;
    QTest::newRow("text part is zero") << "2.x.1" << "2.0.1" << 0;
}

void tst_ObjectManager::versionNumbers()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(int, order);
    const VersionNumber a(left);
    const VersionNumber b(right);
    QCOMPARE(a.compare(b), order);
    // Swapping the sides must flip the sign: "2.2.0" against "2.2.1" gives -1, so the reverse has
    // to give 1. The result is held to exactly -1, 0 or 1.
    QCOMPARE(b.compare(a), -order);
    QCOMPARE(a > b, order > 0);
    QCOMPARE(a == b, order == 0);
}

void tst_ObjectManager::versionInformation()
{
    // The separator matters for reading alone: "1-4-2" is split at the dashes, and toString()
    // writes dots.
    const VersionNumber dashed(QStringLiteral("1-4-2"), QStringLiteral("-"));
    QCOMPARE(dashed.toString(), QStringLiteral("1.4.2"));
    QCOMPARE(dashed.versionMinor(), 4);
    QVERIFY(!VersionNumber(QString()).isValid());

    VersionInformation info(2, 2, 0);
    QCOMPARE(info.versionString(), QStringLiteral("2.2.0"));
    // The version's own number does not count as an entry in the list of supported versions.
    QVERIFY(!info.hasSupportedVersions());
    info.addSupportedVersion(VersionNumber(2, 1, 0));
    // "2.1" equals 2.1.0, as missing parts are zero, so it is a duplicate and the list stays at
    // one entry.
    info.addSupportedVersion(VersionNumber(QStringLiteral("2.1")));
    QCOMPARE(info.supportedVersions().count(), 1);
    // Supported although it was not added, because it is the version itself. 2.0.0 below is
    // neither that nor in the list.
    QVERIFY(info.isSupportedVersion(VersionNumber(2, 2, 0)));
    QVERIFY(info.isSupportedVersion(VersionNumber(2, 1, 0)));
    QVERIFY(!info.isSupportedVersion(VersionNumber(2, 0, 0)));
}

// The generated .moc file is included after this because the Q_OBJECT classes are defined in this
// source and not in a header.
TRV_TEST_GUILESS_MAIN(tst_ObjectManager)
#include "tst_objectmanager.moc"
