#include <builds/buildconfiguration.h>
#include <builds/buildsteplist.h>
#include <builds/buildsteppropertymanager.h>
#include <designs/design.h>
#include <items/designfile.h>
#include <structures/designnode.h>
#include <items/designproperty.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <versioning/designdiff.h>

#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <mimetypes/mimedatabase.h>
#include <testsupport/designfixture.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/teststep.h>
#include <testsupport/testsupport.h>

#include <QSettings>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using TervalonCore::Interfaces::IDesign;

namespace {

QStringList names(const QList<DesignFile*>& files)
{
    QStringList result;
    for (DesignFile* file : files)
        result.append(file->fileName());
    return result;
}

QStringList names(const QList<DesignProperty*>& properties)
{
    QStringList result;
    for (DesignProperty* property : properties)
        result.append(property->getName());
    return result;
}

} // namespace

// Comparing two designs item by item, and the reports made from it.
class tst_DesignDiff : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void identicalAndEditedFile();
    void activityAndItemProperties();
    void filesOnOneSide();
    void properties();
    void pathEndings_data();
    void pathEndings();
    void buildConfigurationsByCase();
    void otherItemsOnly();
    void invalidDiff();
    void copyOwnsItsItems();
    void summaries();
    void changedValues_data();
    void changedValues();
    void reportsEscapeRichText();

private:
    std::unique_ptr<Design> newDesign(const QString& name, const QString& folder);
    DesignFile* addFile(Design* design, const QString& relative, const QByteArray& content);

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    std::unique_ptr<Design> m_design;
    std::unique_ptr<Design> m_baseline;
};

void tst_DesignDiff::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(DesignManager::instance());
    QSettings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
    QString error;
    QVERIFY2(DesignStructureManager::instance()->mimeDatabase()->addMimeTypesFile(
                 TestSupport::fixturesPath(QStringLiteral("version_types.xml")), &error),
             qPrintable(error));
    DesignStructure* structure = TestSupport::newStructure(QStringLiteral("diff"), {{"HDL"}, {"Other"}},
                                                           {{"text/x-versions-vhdl", "Sources::VHDL", "HDL"}});
    structure->designNodeWithName(QStringLiteral("HDL"))->setEnforceActivityPolicies(true);
    QVERIFY(TestSupport::registerStructure(structure));
    TestStep::definitionFile = m_session.writeFile(QStringLiteral("TestStep.csv"), testDefinitions());
}

void tst_DesignDiff::init()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    m_design = newDesign(QStringLiteral("board"), QStringLiteral("new"));
    m_baseline = newDesign(QStringLiteral("board"), QStringLiteral("old"));
}

void tst_DesignDiff::cleanup()
{
    m_design.reset();
    m_baseline.reset();
    m_files.reset();
}

std::unique_ptr<Design> tst_DesignDiff::newDesign(const QString& name, const QString& folder)
{
    auto design = std::make_unique<Design>(name, QStringLiteral("diff"));
    // Two designs made a moment apart may fall in different seconds: both
    // are made at the same time, so only what a case changes differs.
    design->setDateCreated(QDateTime(QDate(2024, 3, 1), QTime(9, 30)));
    design->setWorkingFolderPath(m_files->filePath(folder), true, IDesign::UseFolderAsIs, false);
    return design;
}

DesignFile* tst_DesignDiff::addFile(Design* design, const QString& relative, const QByteArray& content)
{
    const QString path = QDir::toNativeSeparators(m_files->writeFile(relative, content));
    QString error;
    DesignFile* file = design->addDesignFile(path, QString(), &error);
    if (!file)
        qWarning() << error;
    return file;
}

// A design compared with itself is identical while its recorded hashes
// match; an edited file is changed, under its own path on both sides.
void tst_DesignDiff::identicalAndEditedFile()
{
    DesignFile* file = addFile(m_design.get(), QStringLiteral("new/top.vhd"), "entity top");
    addFile(m_design.get(), QStringLiteral("new/data.bin"), QByteArray("\x00\x01", 2));
    m_design->generateHashInfo(ItemFiles);
    DesignDiff same(m_design.get(), m_design.get(), AllDesignItems);
    QVERIFY(same.isIdentical());
    QVERIFY(same.toRichString().isEmpty());

    m_files->writeFile(QStringLiteral("new/top.vhd"), "entity top is changed");
    std::unique_ptr<DesignDiff> edited(m_design->diff(m_design.get(), AllDesignItems));
    QCOMPARE(names(edited->designFilesChanged()), QStringList{QStringLiteral("top.vhd")});
    QCOMPARE(edited->changedFilePaths(), (QMap<QString, QString>{{file->actualFilePath(), file->actualFilePath()}}));
    QVERIFY(!edited->isIdentical());
    QVERIFY(!m_design->diff(nullptr));
    QVERIFY(!m_design->previousVersionDiff());
}

void tst_DesignDiff::activityAndItemProperties()
{
    DesignFile* now = addFile(m_design.get(), QStringLiteral("shared/top.vhd"), "x");
    DesignFile* before = addFile(m_baseline.get(), QStringLiteral("shared/top.vhd"), "x");
    m_design->setFileActivity(now, true);
    m_baseline->setFileActivity(before, false);
    // Item bookkeeping differs without counting.
    before->setHash(DesignFile::hashBytes("x"));
    Core::ObjectManager::setSharedProperty(now, QStringLiteral("Visible"), false);
    DesignDiff diff(m_design.get(), m_baseline.get(), ItemFiles);
    QVERIFY(diff.designFilesAdded().isEmpty());
    QVERIFY(diff.designFilesRemoved().isEmpty());
    const QMap<DesignFile*, Core::PropertyDiffInfo> changes = diff.designFilePropertyChanges();
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().changed,
             (QMap<QString, QString>{{QStringLiteral("Activity"), QStringLiteral("Inactive,Active")}}));
    QVERIFY(diff.toRichDetailedString().contains(
        QStringLiteral("<font color='grey'>% Property changed on design file: top.vhd (Name: Activity, Old value: "
                       "Inactive, New value: Active)</font><br>")));
    QCOMPARE(diff.toRichSummaryString(), QStringLiteral("Design Files: <font color='grey'>%</font><br>"));
}

void tst_DesignDiff::filesOnOneSide()
{
    addFile(m_design.get(), QStringLiteral("new/a.vhd"), "a");
    addFile(m_design.get(), QStringLiteral("new/b.vhd"), "b");
    DesignDiff empty_baseline(m_design.get(), m_baseline.get(), AllDesignItems);
    QCOMPARE(names(empty_baseline.designFilesAdded()), QStringList({"a.vhd", "b.vhd"}));
    QVERIFY(empty_baseline.designFilesRemoved().isEmpty());
    QVERIFY(empty_baseline.designFilesChanged().isEmpty());
    DesignDiff reverse(m_baseline.get(), m_design.get(), AllDesignItems);
    QCOMPARE(names(reverse.designFilesRemoved()), QStringList({"a.vhd", "b.vhd"}));
    // Added files are listed with their category.
    QVERIFY(empty_baseline.toPlainDetailedString().contains(QStringLiteral("+ a.vhd (Sources::VHDL)\n")));
    QVERIFY(reverse.toPlainDetailedString().contains(QStringLiteral("- b.vhd (Sources::VHDL)\n")));
}

// A property on one side only is added or removed whatever the counts;
// ignored names and unset values never count.
void tst_DesignDiff::properties()
{
    for (Design* design : {m_design.get(), m_baseline.get()}) {
        design->addDesignProperty(QStringLiteral("Common"), design == m_design.get() ? 2 : 1);
        design->addDesignProperty(QStringLiteral("Unset"), design == m_design.get() ? QVariant() : QVariant(5));
        design->setDesignPropertyValue(QStringLiteral("Date Modified"), design == m_design.get() ? 1 : 2);
    }
    m_design->addDesignProperty(QStringLiteral("Renamed To"), 3);
    m_baseline->addDesignProperty(QStringLiteral("Renamed From"), 3);
    QCOMPARE(m_design->designPropertyCount(), m_baseline->designPropertyCount());
    DesignDiff diff(m_design.get(), m_baseline.get(), ItemProperties);
    QCOMPARE(names(diff.designPropertiesAdded()), QStringList{QStringLiteral("Renamed To")});
    QCOMPARE(names(diff.designPropertiesRemoved()), QStringList{QStringLiteral("Renamed From")});
    QCOMPARE(names(diff.designPropertiesChanged()), QStringList{QStringLiteral("Common")});
    QVERIFY(diff.toPlainDetailedString().contains(QStringLiteral("* Common changed to 2\n")));

    diff.addIgnoredPropertyChange(QStringLiteral("Common"));
    diff.compare(ItemProperties);
    QVERIFY(diff.designPropertiesChanged().isEmpty());
}

void tst_DesignDiff::pathEndings_data()
{
    QTest::addColumn<QString>("designPath");
    QTest::addColumn<QString>("baselinePath");
    QTest::addColumn<bool>("endings");
    QTest::addColumn<bool>("match");
    QTest::newRow("leading folders added") << "/work/a/src/top.vhd" << "src/top.vhd" << true << true;
    QTest::newRow("other way round") << "src/top.vhd" << "/b/src/top.vhd" << true << true;
    QTest::newRow("letter case") << "/x/SRC/Top.vhd" << "src/top.vhd" << true << true;
    QTest::newRow("part of a name") << "src/data.vhd" << "a.vhd" << true << false;
    QTest::newRow("part of a folder") << "/x/mysrc/top.vhd" << "src/top.vhd" << true << false;
    QTest::newRow("full paths differ") << "/work/a/src/top.vhd" << "/work/b/src/top.vhd" << false << false;
    QTest::newRow("full paths equal") << "/work/a/top.vhd" << "/work/a/top.vhd" << false << true;
}

void tst_DesignDiff::pathEndings()
{
    QFETCH(QString, designPath);
    QFETCH(QString, baselinePath);
    QFETCH(bool, endings);
    QFETCH(bool, match);
    DesignDiff diff(m_design.get(), m_baseline.get(), DesignItems(), false, endings);
    DesignFile a(designPath);
    DesignFile b(baselinePath);
    const QList<DesignFile*> added = diff.getDesignFileListDiff({&a}, {&b}, false);
    const QList<DesignFile*> removed = diff.getDesignFileListDiff({&b}, {&a}, false);
    QCOMPARE(added.size(), match ? 0 : 1);
    QCOMPARE(removed.size(), match ? 0 : 1);
    qDeleteAll(added);
    qDeleteAll(removed);
}

void tst_DesignDiff::buildConfigurationsByCase()
{
    m_design->addBuildConfiguration(new BuildConfiguration(QStringLiteral("Release")));
    m_baseline->addBuildConfiguration(new BuildConfiguration(QStringLiteral("release")));
    auto* changed = new BuildConfiguration(QStringLiteral("Debug"));
    changed->setConfigurationDescription(QStringLiteral("new <fast> & small"));
    m_design->addBuildConfiguration(changed);
    auto* before = new BuildConfiguration(QStringLiteral("Debug"));
    m_baseline->addBuildConfiguration(before);
    // The same step in both, with a different setting.
    for (BuildConfiguration* configuration : {changed, before}) {
        auto* step = new TestStep;
        step->name = QStringLiteral("Synth <1>");
        configuration->buildStepList(2)->insertStep(0, step);
        QVERIFY(step->propertyManager()->setPropertyValueString(QStringLiteral("Effort"),
                                                                configuration == changed ? "7" : "5"));
    }
    DesignDiff diff(m_design.get(), m_baseline.get(), ItemBuildConfigurations);
    QCOMPARE(diff.designBuildConfigurationsAdded(), QStringList{QStringLiteral("Release")});
    QCOMPARE(diff.designBuildConfigurationsRemoved(), QStringList{QStringLiteral("release")});
    QCOMPARE(diff.designBuildConfigurationsChanged(), QStringList{QStringLiteral("Debug")});
    QCOMPARE(diff.toRichSummaryString(),
             QStringLiteral("Build Configurations: <font color='green'>+</font><font color='red'>-</font>"
                            "<font color='blue'>*</font><br>"));
    const QString details = diff.toRichDetailedString();
    QVERIFY(details.contains(QStringLiteral("<br>* Configuration changed: Debug<br>")));
    QVERIFY(details.contains(QStringLiteral("new &lt;fast&gt; &amp; small")));
    QVERIFY2(details.contains(QStringLiteral("% Property differences in build step \"Synth &lt;1&gt;\"<br>")),
             qPrintable(details));
    QVERIFY(details.contains(QStringLiteral("  > Property different: Effort")));
}

void tst_DesignDiff::otherItemsOnly()
{
    addFile(m_design.get(), QStringLiteral("new/a.vhd"), "a");
    for (int items : {0x08, 0x20, 0x40}) {
        DesignDiff diff(m_design.get(), m_baseline.get(), DesignItems(items));
        QVERIFY(diff.isValid());
        QVERIFY(diff.isIdentical());
    }
    Design other(QStringLiteral("board"), QStringLiteral("elsewhere"));
    QVERIFY(!DesignDiff(m_design.get(), &other, DesignItems(0x08)).isIdentical());
}

void tst_DesignDiff::invalidDiff()
{
    std::unique_ptr<DesignDiff> diff;
    const QStringList logged = TestSupport::loggedMessages(
        [&] { diff = std::make_unique<DesignDiff>(m_design.get(), nullptr, AllDesignItems); });
    QVERIFY(logged.contains(QStringLiteral("DesignDiff called with invalid design reference.")));
    QVERIFY(!diff->isValid());
    QVERIFY(!diff->isIdentical());
    QVERIFY(diff->ignoredPropertyChanges().isEmpty());
    QCOMPARE(diff->toRichString(),
             QStringLiteral("<b>Summary of changes:</b><br><br><b>Details of changes:</b><br>"));
    QCOMPARE(diff->toPlainString(), QStringLiteral("Summary of changes:<br>\n\nDetails of changes:\n"));
    QCOMPARE(DesignDiff().ignoredPropertyChanges().size(), 5);
}

void tst_DesignDiff::copyOwnsItsItems()
{
    addFile(m_design.get(), QStringLiteral("new/a.vhd"), "a");
    auto diff = std::make_unique<DesignDiff>(m_design.get(), m_baseline.get(), AllDesignItems);
    const DesignDiff copy(*diff);
    diff.reset();
    QCOMPARE(names(const_cast<DesignDiff&>(copy).designFilesAdded()), QStringList{QStringLiteral("a.vhd")});
}

void tst_DesignDiff::summaries()
{
    addFile(m_design.get(), QStringLiteral("new/a.vhd"), "a");
    addFile(m_design.get(), QStringLiteral("new/b.vhd"), "b");
    addFile(m_baseline.get(), QStringLiteral("old/c.vhd"), "c");
    DesignDiff files(m_design.get(), m_baseline.get(), ItemFiles);
    QCOMPARE(files.toRichSummaryString(),
             QStringLiteral("Design Files: <font color='green'>+</font><font color='green'>+</font>"
                            "<font color='red'>-</font><br>"));
    QCOMPARE(files.toPlainSummaryString(), QStringLiteral("Design Files: ++-<br>"));

    m_design->setDesignDescription(QStringLiteral("changed"));
    m_design->addDesignProperty(QStringLiteral("Extra"), 1);
    DesignDiff details(m_design.get(), m_baseline.get(), DesignItems(ItemDetails | ItemProperties));
    QCOMPARE(details.toRichSummaryString(),
             QStringLiteral("Design Details: <font color='red'>Changed</font><br>Design Properties: "
                            "<font color='green'>+</font><br>"));
    QVERIFY(details.toPlainDetailedString().startsWith(
        QStringLiteral("Design Details: Changed\n- Design description changed.\n\nDesign Properties:\n+ Extra\n")));
}

void tst_DesignDiff::changedValues_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("line");
    QTest::newRow("two values") << "3" << "4" << ", Old value: 3, New value: 4)";
    QTest::newRow("comma in a value") << "a,b" << "c" << ", Values could not be determined)";
}

void tst_DesignDiff::changedValues()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, line);
    DesignFile* now = addFile(m_design.get(), QStringLiteral("shared/top.vhd"), "x");
    DesignFile* old = addFile(m_baseline.get(), QStringLiteral("shared/top.vhd"), "x");
    Core::ObjectManager::setSharedProperty(now, QStringLiteral("Note"), after);
    Core::ObjectManager::setSharedProperty(old, QStringLiteral("Note"), before);
    DesignDiff diff(m_design.get(), m_baseline.get(), ItemFiles);
    QVERIFY(diff.toPlainDetailedString().contains(
        QStringLiteral("% Property changed on design file: top.vhd (Name: Note") + line + QLatin1Char('\n')));
}

// Rich text shows names, paths and values as text; plain text as they are.
void tst_DesignDiff::reportsEscapeRichText()
{
    m_design->setDesignName(QStringLiteral("a<b & c"));
    addFile(m_design.get(), QStringLiteral("new/x&y<1>.vhd"), "a");
    m_design->addDesignProperty(QStringLiteral("P<&>"), QStringLiteral("v < w & z"));
    m_baseline->addDesignProperty(QStringLiteral("P<&>"), QStringLiteral("old"));
    DesignDiff diff(m_design.get(), m_baseline.get(), AllDesignItems);
    const QString rich = diff.toRichString();
    QVERIFY(rich.startsWith(QStringLiteral("<b>Summary of changes:</b><br>Design Details: ")));
    QVERIFY(rich.contains(QStringLiteral("&quot;a&lt;b &amp; c&quot;")));
    QVERIFY(rich.contains(QStringLiteral("x&amp;y&lt;1&gt;.vhd")));
    QVERIFY(rich.contains(QStringLiteral("* P&lt;&amp;&gt; changed to v &lt; w &amp; z</font><br>")));
    QVERIFY(!rich.contains(QStringLiteral("x&y")));
    const QString plain = diff.toPlainString();
    QVERIFY(plain.contains(QStringLiteral("+ x&y<1>.vhd")));
    QVERIFY(plain.contains(QStringLiteral("* P<&> changed to v < w & z\n")));
    QVERIFY(plain.contains(QStringLiteral("- Design name changed from \"board\" to \"a<b & c\"\n")));
}

TRV_TEST_MAIN(tst_DesignDiff)
#include "tst_designdiff.moc"
