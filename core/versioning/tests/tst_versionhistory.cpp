#include <designs/design.h>
#include <manager/designmanager.h>
#include <items/designproperty.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <versioning/designversionstepinfo.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/sharedproperty.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/treenode.h>
#include <testsupport/testsupport.h>

#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using namespace TervalonCore;

namespace {

std::unique_ptr<Design> designFromFactory()
{
    QObject* made = Core::CorvexaCoreApplication::objectManager()->createInstance(
        Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("Custom Design")));
    return std::unique_ptr<Design>(qobject_cast<Design*>(made));
}

QDomElement exported(const DesignVersionStepInfo& step, QDomDocument& doc)
{
    QDomElement element = doc.createElement(QStringLiteral("tervalon:versionStep"));
    doc.appendChild(element);
    step.exportXml(&doc, &element);
    return element;
}

} // namespace

// Version steps on their own and in a design's history: the element they are
// stored as, the version numbers and their order, and when backups fall due.
class tst_VersionHistory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void newStep();
    void numbersNameTheStep();
    void restorePointRoundTrip();
    void importTolerance();
    void assignment();
    void historyInDesignFile();
    void refusedPropertyDropsStep();
    void versionText_data();
    void versionText();
    void historyOrder_data();
    void historyOrder();
    void backups_data();
    void backups();
    void counterProperty();
    void clearHistory();

private:
    void setBackupSettings(const QVariant& enabled, const QVariant& cycle);
    std::unique_ptr<Design> read(const QDomDocument& source, int* result);

    TestSupport::TemporaryFolder m_session;
};

void tst_VersionHistory::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(DesignManager::instance());
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
    settings.setValue(QStringLiteral("Designs/Environment/default_author"), QStringLiteral("Ada"));
}

void tst_VersionHistory::init()
{
    setBackupSettings(QVariant(), QVariant());
}

void tst_VersionHistory::setBackupSettings(const QVariant& enabled, const QVariant& cycle)
{
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Designs/General"));
    if (enabled.isValid())
        settings.setValue(QStringLiteral("enable_auto_backups"), enabled);
    else
        settings.remove(QStringLiteral("enable_auto_backups"));
    if (cycle.isValid())
        settings.setValue(QStringLiteral("auto_backups_cycle"), cycle);
    else
        settings.remove(QStringLiteral("auto_backups_cycle"));
}

std::unique_ptr<Design> tst_VersionHistory::read(const QDomDocument& source, int* result)
{
    QDomDocument doc;
    doc.setContent(source.toString());
    std::unique_ptr<Design> design = designFromFactory();
    QDomElement root = doc.documentElement();
    QList<QPointer<QObject>> imported;
    *result = design->importXml(&doc, &root, imported);
    return design;
}

void tst_VersionHistory::newStep()
{
    DesignVersionStepInfo step(QStringLiteral("brief"), QStringLiteral("detailed"));
    QCOMPARE(step.versionMajor(), 0);
    QCOMPARE(step.versionMinor(), 0);
    QVERIFY(step.objectName().isEmpty());
    QVERIFY(step.diffString().isEmpty());
    QCOMPARE(step.author(), DesignManager::instance()->defaultAuthor());
    QVERIFY(QDateTime::fromString(step.dateCreated(), Qt::TextDate).isValid());
    QVERIFY(!step.isModified());
    QVERIFY(!step.isCheckpoint());
    QCOMPARE(step.instanceFactoryInfo().factoryTag(), QStringLiteral("Version Information"));

    // The manager's factory makes steps for the design file reader.
    std::unique_ptr<QObject> made(Core::CorvexaCoreApplication::objectManager()->createInstance(
        Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("Version Information"))));
    QVERIFY(qobject_cast<DesignVersionStepInfo*>(made.get()));

    QSignalSpy modified(&step, &DesignVersionStepInfo::modificationStateChanged);
    step.setDescriptionBrief(QStringLiteral("new"));
    step.setDescriptionBrief(QStringLiteral("new"));
    QCOMPARE(modified.count(), 1);
    step.setAuthor(QStringLiteral("Bob"));
    step.setDiffString(QStringLiteral("<b>x</b>"));
    QCOMPARE(modified.count(), 1);
}

void tst_VersionHistory::numbersNameTheStep()
{
    DesignVersionStepInfo step;
    step.setVersionMajor(2);
    step.setVersionMinor(5);
    QCOMPARE(step.objectName(), QStringLiteral("2.005"));
    step.setVersionMajor(-1);
    QCOMPARE(step.versionMajor(), 2);
    QCOMPARE(step.objectName(), QStringLiteral("2.005"));
    QVERIFY(!step.isModified());
}

// A restore point is a read-only, not removable shared property that is
// written as a parameter and comes back as one; markup stays text.
void tst_VersionHistory::restorePointRoundTrip()
{
    DesignVersionStepInfo step(QStringLiteral("a < b & c"), QStringLiteral("line\nline"));
    step.setVersionMajor(1);
    step.setVersionMinor(2);
    step.setDiffString(QStringLiteral("<b>Summary of changes:</b><br><font color='green'>+</font>"));
    QDomDocument plain;
    QVERIFY(exported(step, plain).firstChildElement(QStringLiteral("spirit:parameters")).isNull());

    step.setCheckpointDesignArchivePath(QStringLiteral("/backups/x/../board_1.002.7z"));
    QVERIFY(step.isCheckpoint());
    QCOMPARE(step.checkpointDesignArchivePath(), QStringLiteral("/backups/board_1.002.7z"));
    const Core::SharedProperty stored
        = Core::ObjectManager::getSharedProperty(&step, QStringLiteral("Restore Point Archive Path"));
    QVERIFY(stored.isReadOnly());
    QVERIFY(!stored.isRemovable());

    QDomDocument doc;
    const QDomElement element = exported(step, doc);
    QStringList order;
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        order.append(e.tagName());
    QCOMPARE(order, QStringList({"tervalon:name", "tervalon:descriptionBrief", "tervalon:descriptionDetailed",
                                 "tervalon:diffString", "tervalon:dateCreated", "tervalon:author", "tervalon:minor",
                                 "tervalon:major", "spirit:parameters"}));
    const QDomElement shared = element.firstChildElement(QStringLiteral("spirit:parameters"))
                                   .firstChildElement(QStringLiteral("spirit:parameter"))
                                   .firstChildElement(QStringLiteral("spirit:vendorExtensions"))
                                   .firstChildElement(QStringLiteral("tervalon:extensions"))
                                   .firstChildElement(QStringLiteral("tervalon:sharedProperty"));
    QCOMPARE(shared.attribute(QStringLiteral("readonly")), QStringLiteral("true"));
    QCOMPARE(shared.attribute(QStringLiteral("removable")), QStringLiteral("false"));

    // Through text, as a design file stores it.
    QDomDocument reread;
    QVERIFY(reread.setContent(doc.toString()));
    QDomElement root = reread.documentElement();
    DesignVersionStepInfo back;
    QList<QPointer<QObject>> imported;
    QCOMPARE(back.importXml(&reread, &root, imported), 0);
    QCOMPARE(back.objectName(), QStringLiteral("1.002"));
    QCOMPARE(back.descriptionBrief(), step.descriptionBrief());
    QCOMPARE(back.descriptionDetailed(), step.descriptionDetailed());
    QCOMPARE(back.diffString(), step.diffString());
    QCOMPARE(back.dateCreated(), step.dateCreated());
    QCOMPARE(back.author(), step.author());
    QCOMPARE(back.checkpointDesignArchivePath(), step.checkpointDesignArchivePath());
    const Core::SharedProperty restored
        = Core::ObjectManager::getSharedProperty(&back, QStringLiteral("Restore Point Archive Path"));
    QVERIFY(restored.isReadOnly());
    QVERIFY(!restored.isRemovable());
    QVERIFY(back.isModified());
}

void tst_VersionHistory::importTolerance()
{
    QDomDocument doc;
    QVERIFY(doc.setContent(QStringLiteral("<tervalon:versionStep><tervalon:name>9.009</tervalon:name>"
                                          "<tervalon:minor>many</tervalon:minor></tervalon:versionStep>")));
    QDomElement root = doc.documentElement();
    DesignVersionStepInfo step;
    step.setVersionMajor(4);
    step.setVersionMinor(3);
    QList<QPointer<QObject>> imported;
    QCOMPARE(step.importXml(&doc, &root, imported), 0);
    QCOMPARE(step.versionMajor(), 4);
    QCOMPARE(step.versionMinor(), 0);
    QCOMPARE(step.objectName(), QStringLiteral("9.009"));
    QCOMPARE(step.importXml(&doc, nullptr, imported), int(Core::Interfaces::IExportable::Failed));
}

void tst_VersionHistory::assignment()
{
    DesignVersionStepInfo source(QStringLiteral("s"), QStringLiteral("d"));
    source.setVersionMajor(3);
    source.setCheckpointDesignArchivePath(QStringLiteral("/a.7z"));
    DesignVersionStepInfo target;
    target = target;
    QVERIFY(!target.isModified());
    target = source;
    QVERIFY(target.isModified());
    QCOMPARE(target.objectName(), QStringLiteral("3.000"));
    QCOMPARE(target.checkpointDesignArchivePath(), QStringLiteral("/a.7z"));
    QCOMPARE(target.dateCreated(), source.dateCreated());

    const DesignVersionStepInfo copy(source);
    QVERIFY(!copy.isModified());
    QCOMPARE(copy.descriptionDetailed(), QStringLiteral("d"));
    QVERIFY(copy.isCheckpoint());
}

// Steps are objects of the design's history: written in their own form in
// attachment order and read back as steps.
void tst_VersionHistory::historyInDesignFile()
{
    TestSupport::TemporaryFolder folder;
    std::unique_ptr<Design> design = designFromFactory();
    QVERIFY(design->setWorkingFolderPath(folder.path(), true, Interfaces::IDesign::UseFolderAsIs, false));
    design->setVersion(2, 0);
    for (int major : {0, 1}) {
        auto* step = new DesignVersionStepInfo(QStringLiteral("step %1").arg(major), QString());
        step->setVersionMajor(major);
        step->setDiffString(QStringLiteral("<font color='red'>-</font> a & b"));
        if (major == 1)
            step->setCheckpointDesignArchivePath(QStringLiteral("/backups/one.7z"));
        QVERIFY(design->addVersionHistoryItem(step));
    }
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("spirit:component"));
    doc.appendChild(root);
    QCOMPARE(design->exportXml(&doc, &root), 0);
    QVERIFY(doc.toString().contains(QStringLiteral("&lt;font color='red'>-&lt;/font> a &amp; b")));

    int result = -1;
    std::unique_ptr<Design> back = read(doc, &result);
    QCOMPARE(result, 0);
    const QList<DesignVersionStepInfo*> steps = back->versionHistory();
    QCOMPARE(steps.size(), 2);
    QCOMPARE(steps.at(0)->descriptionBrief(), QStringLiteral("step 0"));
    QCOMPARE(steps.at(1)->objectName(), QStringLiteral("1.000"));
    QCOMPARE(steps.at(1)->diffString(), QStringLiteral("<font color='red'>-</font> a & b"));
    QVERIFY(!steps.at(0)->isCheckpoint());
    QCOMPARE(steps.at(1)->checkpointDesignArchivePath(), QStringLiteral("/backups/one.7z"));
    QCOMPARE(steps.at(1)->parent(), back->versionHistoryObserver());
}

// A step holding a property that cannot be set is not taken into the
// history, and the design's import is incomplete; the other steps stay.
void tst_VersionHistory::refusedPropertyDropsStep()
{
    QDomDocument doc;
    QVERIFY(doc.setContent(QStringLiteral(
        "<spirit:component><spirit:name>refused</spirit:name><spirit:version>1.0</spirit:version>"
        "<spirit:vendorExtensions><tervalon:extensions><tervalon:versionHistory>"
        "<tervalon:versionStep><tervalon:name>0.000</tervalon:name></tervalon:versionStep>"
        "<tervalon:versionStep><tervalon:name>0.001</tervalon:name><tervalon:minor>1</tervalon:minor>"
        "<spirit:parameters><spirit:parameter><spirit:name></spirit:name><spirit:value>x</spirit:value>"
        "</spirit:parameter></spirit:parameters></tervalon:versionStep>"
        "<tervalon:versionStep><tervalon:name>0.002</tervalon:name><tervalon:minor>2</tervalon:minor>"
        "<spirit:parameters><spirit:parameter><spirit:name>objectName</spirit:name><spirit:value>x</spirit:value>"
        "</spirit:parameter></spirit:parameters></tervalon:versionStep>"
        "</tervalon:versionHistory></tervalon:extensions></spirit:vendorExtensions></spirit:component>")));
    int result = -1;
    std::unique_ptr<Design> design = read(doc, &result);
    QCOMPARE(result, 1);
    QCOMPARE(design->versionHistory().size(), 1);
    QCOMPARE(design->versionHistory().first()->objectName(), QStringLiteral("0.000"));
}

void tst_VersionHistory::versionText_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("text");
    QTest::newRow("padded") << 1 << 2 << "." << "1.002";
    QTest::newRow("three digits") << 12 << 345 << "." << "12.345";
    QTest::newRow("zero") << 0 << 0 << "." << "0.000";
    QTest::newRow("separator") << 3 << 7 << "_" << "3_007";
    QTest::newRow("four digits") << 1 << 1234 << "." << "1.1234";
}

void tst_VersionHistory::versionText()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, separator);
    QFETCH(QString, text);
    QCOMPARE(Design::versionToString(major, minor, separator), text);
}

// A step may not be newer than its design, also past minor 999, where a
// number read as "1.1000" would fall back to 1.1.
void tst_VersionHistory::historyOrder_data()
{
    QTest::addColumn<int>("designMajor");
    QTest::addColumn<int>("designMinor");
    QTest::addColumn<int>("stepMajor");
    QTest::addColumn<int>("stepMinor");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("newer minor") << 1 << 2 << 1 << 3 << false;
    QTest::newRow("same") << 1 << 2 << 1 << 2 << true;
    QTest::newRow("older major") << 1 << 2 << 0 << 999 << true;
    QTest::newRow("minor 1000 above 999") << 1 << 999 << 1 << 1000 << false;
    QTest::newRow("minor 999 below 1000") << 1 << 1000 << 1 << 999 << true;
    QTest::newRow("minor 1000 above 100") << 1 << 100 << 1 << 1000 << false;
    QTest::newRow("minor 1000 below next major") << 2 << 0 << 1 << 1000 << true;
}

void tst_VersionHistory::historyOrder()
{
    QFETCH(int, designMajor);
    QFETCH(int, designMinor);
    QFETCH(int, stepMajor);
    QFETCH(int, stepMinor);
    QFETCH(bool, accepted);
    Design design(QStringLiteral("order"));
    design.setVersion(designMajor, designMinor);
    auto* step = new DesignVersionStepInfo;
    step->setVersionMajor(stepMajor);
    step->setVersionMinor(stepMinor);
    QCOMPARE(design.addVersionHistoryItem(step), accepted);
    if (!accepted)
        delete step;
    QCOMPARE(design.versionHistory().size(), accepted ? 1 : 0);
    QCOMPARE(design.versionMajor(), designMajor);
    QCOMPARE(design.versionMinor(), designMinor);
}

void tst_VersionHistory::backups_data()
{
    QTest::addColumn<QVariant>("enabled");
    QTest::addColumn<QVariant>("cycle");
    QTest::addColumn<int>("counter");
    QTest::addColumn<bool>("due");
    QTest::addColumn<int>("dueIn");
    const QVariant unset;
    QTest::newRow("0") << unset << unset << 0 << false << 10;
    QTest::newRow("3") << unset << unset << 3 << false << 7;
    QTest::newRow("9") << unset << unset << 9 << false << 1;
    QTest::newRow("10") << unset << unset << 10 << true << 10;
    QTest::newRow("11") << unset << unset << 11 << false << 9;
    QTest::newRow("20") << unset << unset << 20 << true << 10;
    QTest::newRow("disabled 10") << QVariant(false) << unset << 10 << false << 10;
    QTest::newRow("disabled 13") << QVariant(false) << unset << 13 << false << 7;
    QTest::newRow("cycle 20 at 20") << unset << QVariant(20) << 20 << true << 20;
    QTest::newRow("cycle 20 at 10") << unset << QVariant(20) << 10 << false << 10;
    QTest::newRow("cycle 0 falls back") << unset << QVariant(0) << 10 << true << 10;
    QTest::newRow("negative cycle falls back") << unset << QVariant(-5) << 4 << false << 6;
}

void tst_VersionHistory::backups()
{
    QFETCH(QVariant, enabled);
    QFETCH(QVariant, cycle);
    QFETCH(int, counter);
    QFETCH(bool, due);
    QFETCH(int, dueIn);
    setBackupSettings(enabled, cycle);
    Design design(QStringLiteral("backups"));
    design.setBackupDueCounter(counter);
    QCOMPARE(design.backupDueCounter(), counter);
    QCOMPARE(design.isBackupDue(), due);
    QCOMPARE(design.backupDueIn(), dueIn);
}

void tst_VersionHistory::counterProperty()
{
    Design design(QStringLiteral("counter"));
    design.removeDesignProperty(QStringLiteral("Version Steps Since Last Backup"));
    QCOMPARE(design.backupDueCounter(), 0);
    QVERIFY(!design.isBackupDue());
    QCOMPARE(design.backupDueIn(), 10);
    design.setBackupDueCounter(5);
    DesignProperty* property = design.containsDesignProperty(QStringLiteral("Version Steps Since Last Backup"));
    QVERIFY(property);
    QVERIFY(property->propertyData().isReadOnly());
    QVERIFY(!property->propertyData().isRemovable());
    QCOMPARE(property->getCategoryString(), QStringLiteral("Design Details"));
    QCOMPARE(design.backupDueCounter(), 5);
    design.resetBackupDueCounter();
    QCOMPARE(design.backupDueCounter(), 0);
}

void tst_VersionHistory::clearHistory()
{
    Design design(QStringLiteral("clear"));
    design.setVersion(2, 4);
    QPointer<DesignVersionStepInfo> step = new DesignVersionStepInfo;
    step->setVersionMajor(1);
    QVERIFY(design.addVersionHistoryItem(step));
    design.clearVersionHistory();
    QVERIFY(design.versionHistory().isEmpty());
    QVERIFY(step.isNull());
    QCOMPARE(design.versionString(), QStringLiteral("0.000"));
}

TRV_TEST_MAIN(tst_VersionHistory)
#include "tst_versionhistory.moc"
