#include <creation/newdesignwizardpage.h>
#include <manager/designmanager.h>

#include <testsupport/testsupport.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QToolButton>
#include <QWizard>
#include <QtTest>

using TervalonCore::DesignIdParameters;
using TervalonCore::DesignManager;
using TervalonCore::NewDesignWizardPage;
using Options = NewDesignWizardPage::ParserOptions;

// The new-design page inside a wizard, as the create wizards use it: its
// fields by name, its defaults, and the existing-folder policy it turns into
// parser options.
class tst_NewDesignWizardPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void fieldNames();
    void defaultsAndFields();
    void createCheckControlsFolderWidgets();
    void existingFolderPolicy_data();
    void existingFolderPolicy();

private:
    QScopedPointer<TestSupport::TemporaryFolder> m_folder;
};

void tst_NewDesignWizardPage::init()
{
    m_folder.reset(new TestSupport::TemporaryFolder);
    DesignManager::instance()->setStandardPath(
        TervalonCore::Interfaces::IDesignManager::StandardPathDesigns, m_folder->path());
}

void tst_NewDesignWizardPage::fieldNames()
{
    QCOMPARE(NewDesignWizardPage::fieldString(NewDesignWizardPage::FieldDatabaseName),
        QStringLiteral("FieldDatabaseName"));
    QCOMPARE(NewDesignWizardPage::fieldString(NewDesignWizardPage::FieldWorkingFolderPath),
        QStringLiteral("FieldWorkingFolderPath"));
    QVERIFY(NewDesignWizardPage::fieldString(NewDesignWizardPage::FieldBrowseRepository).isEmpty());
    QVERIFY(NewDesignWizardPage::fieldString(NewDesignWizardPage::FieldsAll).isEmpty());
}

void tst_NewDesignWizardPage::defaultsAndFields()
{
    QSettings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat)
        .remove(QStringLiteral("Designs/Environment/organization_name"));
    QWizard wizard;
    auto* page = new NewDesignWizardPage(NewDesignWizardPage::FieldsAllExceptInputFile,
        "Design Information", "", DesignIdParameters("Custom Design", "FPGA"), QString());
    wizard.addPage(page);
    wizard.show();
    QCOMPARE(wizard.field("FieldDesignName").toString(), QStringLiteral("New_Design"));
    QCOMPARE(wizard.field("FieldDesignVendor").toString(), QStringLiteral("private"));
    QCOMPARE(wizard.field("FieldDesignLibrary").toString(), QStringLiteral("global"));
    QCOMPARE(wizard.field("FieldDesignVersion").toString(), QStringLiteral("0"));
    QCOMPARE(wizard.field("FieldDesignTypeName").toString(), QStringLiteral("Custom Design"));
    QVERIFY(wizard.field("FieldCreateWorkingFolder").toBool());
    QVERIFY(!wizard.field("FieldPopulateWorkingFolder").toBool());
    // The working folder follows the name inside the designs folder.
    QCOMPARE(wizard.field("FieldWorkingFolderPath").toString(), m_folder->filePath("New_Design"));
    wizard.setField("FieldDesignName", QStringLiteral("uart"));
    QCOMPARE(wizard.field("FieldWorkingFolderPath").toString(), m_folder->filePath("uart"));
    QVERIFY(page->isComplete());
    wizard.setField("FieldWorkingFolderPath", QString());
    QVERIFY(!page->isComplete());

    // A page that shows only the identity registers no folder fields.
    QWizard identity_only;
    identity_only.addPage(new NewDesignWizardPage(
        NewDesignWizardPage::FieldDesignVLNV, "Details", "", DesignIdParameters(), QString()));
    QVERIFY(!identity_only.field("FieldWorkingFolderPath").isValid());
    QCOMPARE(identity_only.field("FieldDatabaseName").toString(), QString());
}

void tst_NewDesignWizardPage::createCheckControlsFolderWidgets()
{
    NewDesignWizardPage page(NewDesignWizardPage::FieldsAllExceptInputFile, "Design Information",
        "", DesignIdParameters("Custom Design", "FPGA"), QString());
    auto* create = page.findChild<QCheckBox*>("createWorkingFolderCheck");
    const QList<QWidget*> followers { page.findChild<QCheckBox*>("populateWorkingFolderCheck"),
        page.findChild<QLineEdit*>("workingFolderPathEdit"),
        page.findChild<QToolButton*>("browseWorkingFolderButton") };
    create->setChecked(false);
    for (QWidget* widget : followers)
        QVERIFY(!widget->isEnabled());
    create->setChecked(true);
    for (QWidget* widget : followers)
        QVERIFY(widget->isEnabled());
}

void tst_NewDesignWizardPage::existingFolderPolicy_data()
{
    QTest::addColumn<bool>("occupied");
    QTest::addColumn<int>("preset");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("result");

    // The input always carries the empty-first bit, which the policy replaces.
    QTest::newRow("free folder: as it is") << false << 0x1000 << "Automatic Merge" << 0x0980;
    QTest::newRow("automatic merge") << true << 0x1382 << "Automatic Merge" << 0x1180;
    QTest::newRow("manual merge") << true << 0x2000 << "Manual Merge" << 0x2180;
    QTest::newRow("as it is") << true << 0x0800 << "Use Directory As It Is" << 0x0980;
    QTest::newRow("empty first") << true << 0x0400 << "Empty Directory First" << 0x0580;
    QTest::newRow("no policy bit") << true << 0x0002 << "Automatic Merge" << 0x1180;
}

void tst_NewDesignWizardPage::existingFolderPolicy()
{
    QFETCH(bool, occupied);
    QFETCH(int, preset);
    QFETCH(QString, shown);
    QFETCH(int, result);

    DesignIdParameters parameters("Custom Design", "FPGA");
    parameters.name = QStringLiteral("target");
    if (occupied)
        m_folder->writeFile(QStringLiteral("target/old.vhd"), "x");
    NewDesignWizardPage page(NewDesignWizardPage::FieldsAllExceptInputFile, "Design Information",
        "", parameters, QString());
    page.setExistingFolderHandlingFromParserOptionFlags(Options(preset));
    QCOMPARE(page.existingFolderHandlingText(), shown);
    QCOMPARE(page.findChild<QWidget*>("existingFolderRow")->isVisibleTo(&page), occupied);
    QCOMPARE(
        int(page.updateParserOptionsWithExistingFolderHandlingPolicy(Options(0x0580))), result);
}

QTEST_MAIN(tst_NewDesignWizardPage)
#include "tst_newdesignwizardpage.moc"
