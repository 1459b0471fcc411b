#include <designs/design.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <items/designproperty.h>
#include <manager/designmanager.h>

#include <corvexacore/activitypolicyfilter.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/treenode.h>
#include <logging/logger.h>
#include <testsupport/testsupport.h>

#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using namespace TervalonCore;

class tst_DesignProperties : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newDesignCarriesFixedProperties();
    void addingByValueTypeAndObject_data();
    void addingByValueTypeAndObject();
    void nameValidationAndDuplicates();
    void temporaryCategoryBecomesCategory();
    void settingValues();
    void removingAndClearing();
    void modificationOfPropertiesMarksDesign();
    void findingItemsByPath();
    void folderActivityAndSelection();

private:
    TestSupport::TemporaryFolder m_session;
};

void tst_DesignProperties::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/Environment/default_author"), QStringLiteral("Ana"));
    settings.setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
}

void tst_DesignProperties::newDesignCarriesFixedProperties()
{
    Design design(QStringLiteral("Alpha"));
    const QStringList names{QStringLiteral("Original Author"),
                            QStringLiteral("Date Created"),
                            QStringLiteral("Date Modified"),
                            QStringLiteral("Version Steps Since Last Backup"),
                            QStringLiteral("Manage Structure Overview File"),
                            QStringLiteral("Keep Copy Of Previous Version Design"),
                            QStringLiteral("Export Database To Design File"),
                            QStringLiteral("Maintainer"),
                            QStringLiteral("Project"),
                            QStringLiteral("Development Stage")};
    for (const QString& name : names) {
        DesignProperty* property = design.containsDesignProperty(name);
        QVERIFY2(property, qPrintable(name));
        // Reading a design file keeps what cannot be removed.
        if (name != QLatin1String("Version Steps Since Last Backup"))
            QVERIFY2(!property->propertyData().isRemovable(), qPrintable(name));
    }
    QVERIFY(design.containsDesignProperty(QStringLiteral("Original Author"))->propertyData().isReadOnly());
    QCOMPARE(design.designPropertyCount(), names.size());
    QCOMPARE(design.designAuthor(), QStringLiteral("Ana"));
    QCOMPARE(design.getDesignPropertyValue(QStringLiteral("Maintainer")).toString(), QStringLiteral("Ana"));
    QVERIFY(design.dateCreated().isValid());
    QCOMPARE(design.backupDueCounter(), 0);
    QCOMPARE(design.containsDesignProperty(QStringLiteral("Project"))->getCategoryString(),
             QStringLiteral("Design Scope"));
}

void tst_DesignProperties::addingByValueTypeAndObject_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("added");
    QTest::addColumn<QString>("error");

    const QString invalid_value = QStringLiteral("Cannot add property Fmax to design Alpha. The property's value is not valid.");
    QTest::newRow("by value") << 0 << "Fmax" << QVariant(100) << true << "";
    QTest::newRow("by value, empty name")
        << 0 << "" << QVariant(1) << false << "Cannot add property  to design Alpha. The property's name is not valid.";
    QTest::newRow("by value, invalid value") << 0 << "Fmax" << QVariant() << true << invalid_value;
    QTest::newRow("by type, text") << 1 << "Fmax" << QVariant(int(QMetaType::QString)) << true << "";
    QTest::newRow("by type, bool") << 1 << "Fmax" << QVariant(int(QMetaType::Bool)) << true << "";
    QTest::newRow("by type, date") << 1 << "Fmax" << QVariant(int(QMetaType::QDate)) << true << invalid_value;
    QTest::newRow("object") << 2 << "Fmax" << QVariant(2.5) << true << "";
    QTest::newRow("copy") << 3 << "Fmax" << QVariant(QStringLiteral("x")) << true << "";
}

void tst_DesignProperties::addingByValueTypeAndObject()
{
    QFETCH(int, form);
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(bool, added);
    QFETCH(QString, error);

    Design design(QStringLiteral("Alpha"));
    QSignalSpy additions(&design, &Design::designPropertyAdded);
    QSignalSpy manager_additions(DesignManager::instance(), &DesignManager::designPropertyAdded);
    QString message;
    DesignProperty* property = nullptr;
    DesignProperty source(name, value);
    switch (form) {
    case 0:
        property = design.addDesignProperty(name, value, &message);
        break;
    case 1:
        property = design.addDesignProperty(name, QMetaType::Type(value.toInt()), &message);
        break;
    case 2:
        property = design.addDesignProperty(new DesignProperty(name, value), &message);
        break;
    default:
        property = design.addCopyOfDesignProperty(&source, &message);
        QVERIFY(property != &source);
        break;
    }
    QCOMPARE(property != nullptr, added);
    QCOMPARE(message, error);
    QCOMPARE(additions.count(), added ? 1 : 0);
    // Views that follow every design hear of the addition through the manager.
    QCOMPARE(manager_additions.count(), added ? 1 : 0);
    if (!added)
        return;
    QCOMPARE(design.containsDesignProperty(name), property);
    QCOMPARE(property->design(), static_cast<Interfaces::IDesign*>(&design));
    QCOMPARE(property->parent(), design.propertiesObserver());
    if (form == 1 && value.toInt() == QMetaType::QString) {
        QVERIFY(!property->value().toString().isNull());
        QCOMPARE(property->value().toString(), QString());
    }
    if (form == 1 && value.toInt() == QMetaType::Bool)
        QCOMPARE(property->value(), QVariant(false));
}

void tst_DesignProperties::nameValidationAndDuplicates()
{
    Design design(QStringLiteral("Alpha"));
    DesignProperty* first = design.addDesignProperty(QStringLiteral("Part"), QStringLiteral("xc7a35t"));
    QVERIFY(first);
    QString error;
    auto* refused = new DesignProperty(QStringLiteral("Part"), QStringLiteral("other"));
    QVERIFY(!design.addDesignProperty(refused, &error, true));
    QCOMPARE(error, QStringLiteral("Cannot add property Part to design Alpha. There is already a property with that "
                                   "name, and name validation was specified for this add operation."));
    // A refused object stays its caller's.
    QVERIFY(!refused->parent());
    delete refused;

    // Without validation a second property of that name is added; lookups see the first.
    DesignProperty* second = design.addDesignProperty(QStringLiteral("Part"), QStringLiteral("second"), nullptr, false);
    QVERIFY(second && second != first);
    QCOMPARE(design.getDesignPropertyValue(QStringLiteral("Part")).toString(), QStringLiteral("xc7a35t"));
    QVERIFY(!design.getDesignPropertyValue(QStringLiteral("Nothing")).isValid());
}

void tst_DesignProperties::temporaryCategoryBecomesCategory()
{
    Design design(QStringLiteral("Alpha"));
    auto* property = new DesignProperty(QStringLiteral("Device"), QStringLiteral("xc7"));
    property->setTempCategory(QStringLiteral("Vendor::Xilinx"));
    QVERIFY(design.addDesignProperty(property));
    QCOMPARE(property->getCategoryString(), QStringLiteral("Vendor::Xilinx"));
    QVERIFY(!property->hasTempCategory());

    DesignProperty* explicit_category = design.addDesignProperty(
        QStringLiteral("Speed"), 2, nullptr, true, Core::CorvexaCategory(QStringLiteral("Vendor::Altera")));
    QCOMPARE(explicit_category->getCategoryString(QStringLiteral("::"), design.propertiesObserver()->observerID()),
             QStringLiteral("Vendor::Altera"));
}

void tst_DesignProperties::settingValues()
{
    Design design(QStringLiteral("Alpha"));
    QSignalSpy changes(&design, &Design::designPropertyValueChanged);
    QVERIFY(design.setDesignPropertyValue(QStringLiteral("Project"), QStringLiteral("P1")));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(2).toString(), QString());
    QVERIFY(design.setDesignPropertyValue(QStringLiteral("Project"), QStringLiteral("P1")));
    QCOMPARE(changes.count(), 1);

    QVERIFY(design.setDesignPropertyValue(QStringLiteral("Board"), QStringLiteral("KC705"), true, false));
    QCOMPARE(changes.count(), 2);
    QVERIFY(!changes.at(1).at(2).isValid());
    DesignProperty* board = design.containsDesignProperty(QStringLiteral("Board"));
    QVERIFY(board);
    QVERIFY(board->propertyData().isReadOnly());
    QVERIFY(!board->propertyData().isRemovable());
    QVERIFY(design.setDesignPropertyValue(QStringLiteral("Board"), QStringLiteral("ZC706")));
    QCOMPARE(changes.at(2).at(1).toString(), QStringLiteral("ZC706"));
    QCOMPARE(changes.at(2).at(2).toString(), QStringLiteral("KC705"));
}

void tst_DesignProperties::removingAndClearing()
{
    Design design(QStringLiteral("Alpha"));
    QVERIFY(!design.removeDesignProperty(QStringLiteral("Nothing")));
    const int count = design.designPropertyCount();
    DesignProperty* property = design.addDesignProperty(QStringLiteral("Extra"), 1);
    QVERIFY(design.removeDesignProperty(QStringLiteral("Extra")));
    QCOMPARE(design.designPropertyCount(), count);
    delete property;
    design.clearDesignProperties();
    QCOMPARE(design.designPropertyCount(), 0);
    QVERIFY(design.designProperties().isEmpty());
}

void tst_DesignProperties::modificationOfPropertiesMarksDesign()
{
    Design design(QStringLiteral("Alpha"));
    design.setModificationState(false, Design::NotifyListeners | Design::NotifySubjects);
    QVERIFY(!design.isModified());
    const QDateTime modified_before = design.dateModified();
    design.setDesignPropertyValue(QStringLiteral("Project"), QStringLiteral("P2"));
    QVERIFY(design.isModified());
    // Updating the date of modification leaves no mark of its own.
    QVERIFY(!design.containsDesignProperty(QStringLiteral("Date Modified"))->isModified());
    QVERIFY(design.dateModified() >= modified_before);

    // Clearing the design's own flag for listeners only leaves the items' marks.
    design.setModificationState(false);
    QVERIFY(design.isModified());
    design.setModificationState(false, Design::NotifyListeners | Design::NotifySubjects);
    for (CoreGui::TreeNode* node : {design.filesObserver(), design.foldersObserver(), design.propertiesObserver(),
                                    design.versionHistoryObserver(), design.buildConfigurationObserver()})
        QVERIFY2(!node->isModified(), qPrintable(node->objectName()));
    QVERIFY(!design.isModified());
}

void tst_DesignProperties::findingItemsByPath()
{
    Design design(QStringLiteral("Alpha"));
    auto* folder = new DesignFolder(QStringLiteral("/work/alpha/src"));
    QVERIFY(design.foldersObserver()->attachSubject(folder, Core::Observer::SpecificObserverOwnership));
    auto* file = new DesignFile(QStringLiteral("/work/alpha/src"), QString(), nullptr);
    QVERIFY(design.filesObserver()->attachSubject(file, Core::Observer::SpecificObserverOwnership));
    auto* top = new DesignFile(QStringLiteral("/work/alpha/top.vhd"), QString(), nullptr);
    QVERIFY(design.filesObserver()->attachSubject(top, Core::Observer::SpecificObserverOwnership));

    QCOMPARE(design.hasFolderAtPath(QStringLiteral("/work/alpha/src")), folder);
    QCOMPARE(design.hasFileAtPath(QStringLiteral("/work/alpha/top.vhd")), top);
    QVERIFY(!design.hasFileAtPath(QStringLiteral("/work/alpha/other.vhd")));
    // A folder and a file at one path: the folder wins.
    QCOMPARE(design.hasDesignItemAtPath(QStringLiteral("/work/alpha/src")), static_cast<AbstractDesignLinkedItem*>(folder));
    QCOMPARE(design.hasDesignItemAtPath(QStringLiteral("/work/alpha/top.vhd")), static_cast<AbstractDesignLinkedItem*>(top));

    // A file sitting directly in the files observer has no activity of the design's.
    bool defined = true;
    QVERIFY(!design.getFileActivity(top, &defined));
    QVERIFY(!defined);
    design.setFileActivity(top, true, &defined);
    QVERIFY(!defined);
    // A null file is refused rather than dereferenced.
    QVERIFY(!design.getFileActivity(nullptr, &defined));
    design.toggleFileActivity(nullptr, &defined);
    QVERIFY(!defined);
}

void tst_DesignProperties::folderActivityAndSelection()
{
    Design design(QStringLiteral("Alpha"));
    auto* a = new DesignFolder(QStringLiteral("/work/a"));
    auto* b = new DesignFolder(QStringLiteral("/work/b"));
    QVERIFY(design.foldersObserver()->attachSubject(a, Core::Observer::SpecificObserverOwnership));
    QVERIFY(design.foldersObserver()->attachSubject(b, Core::Observer::SpecificObserverOwnership));
    design.setFolderActivity(a, true);
    design.setFolderActivity(b, false);
    QVERIFY(design.getFolderActivity(a));
    QCOMPARE(design.activeDesignFolders(), QList<DesignFolder*>{a});
    QCOMPARE(design.inactiveDesignFolders(), QList<DesignFolder*>{b});
    design.toggleFolderActivity(b);
    QCOMPARE(design.activeDesignFolders().size(), 2);
    QVERIFY(!design.getFolderActivity(nullptr));
    design.setFolderActivity(nullptr, true);

    // Files are stored before the request, folders after it.
    QList<QPointer<DesignFolder>> seen_during_request;
    connect(&design, &Design::selectFoldersRequest, this,
            [&](QList<QPointer<DesignFolder>>) { seen_during_request = design.selectedFolders(); });
    design.selectFolders({a});
    QVERIFY(seen_during_request.isEmpty());
    QCOMPARE(design.selectedFolders().size(), 1);
    QSignalSpy files(&design, &Design::selectFilesRequest);
    design.setSelectedFiles({});
    QCOMPARE(files.count(), 0);
}

TRV_TEST_MAIN(tst_DesignProperties)
#include "tst_designproperties.moc"
