#include "ostrelwidgets.h"

#include "ostrel_archiveconfigextension.h"

#include <creation/designarchiveoutputparserdialog.h>
#include <structures/designnode.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <testsupport/fakedesign.h>
#include <testsupport/testsupport.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using OstrelAddin::Ostrel_ArchiveConfigExtension;
using TervalonCore::DesignArchiveOutputParserDialog;

namespace {

using OstrelTests::itemsOf;
using OstrelTests::w;

QVariant storedType()
{
    QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("Plugins/OstrelAddin/active_package_type"));
}

void storeType(const QString& type)
{
    QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Plugins/OstrelAddin/active_package_type"), type);
}

} // namespace

// The "Harl Config Package" archive type: its package names, the package
// type kept in the local settings, and what it makes of the archive dialog.
class tst_ArchiveConfigExtension : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void storedPackageType();
    void packageNames_data();
    void packageNames();
    void softwareTypes();
    void dialogDestination_data();
    void dialogDestination();
    void projectCodeStaysAName_data();
    void projectCodeStaysAName();
    void withoutDesignNothingIsComputed();

private:
    std::unique_ptr<TestSupport::FakeDesign> newDesign(bool with_structure);

    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_folder;
    std::unique_ptr<TervalonCore::DesignStructure> m_structure;
};

void tst_ArchiveConfigExtension::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    m_structure = std::make_unique<TervalonCore::DesignStructure>(QStringLiteral("site.archives"));
    m_structure->addDesignNode(QStringLiteral("Packages"))->setWorkingFolderSpecification(QStringLiteral("packages"));
    m_structure->setUnassignedFileAssociationsNode(QStringLiteral("Packages"));
}

void tst_ArchiveConfigExtension::init()
{
    QFile::remove(TervalonCore::DesignManager::instance()->localSettingsPath());
}

std::unique_ptr<TestSupport::FakeDesign> tst_ArchiveConfigExtension::newDesign(bool with_structure)
{
    auto design = std::make_unique<TestSupport::FakeDesign>();
    design->name = QStringLiteral("Radar");
    design->major = 2;
    design->minor = 5;
    design->workingFolder_ = m_folder.filePath(QStringLiteral("radar"));
    design->structure = with_structure ? m_structure.get() : nullptr;
    return design;
}

void tst_ArchiveConfigExtension::storedPackageType()
{
    {
        Ostrel_ArchiveConfigExtension extension;
        QCOMPARE(w<QComboBox>(&extension, "cmbPackageType")->currentText(), QStringLiteral("7010 (Firmware)"));
        QCOMPARE(itemsOf(w<QComboBox>(&extension, "cmbDesignType")),
                 QStringList({"Electrical Test Firmware", "Functional Firmware", "Null Firmware"}));
        QCOMPARE(w<QComboBox>(&extension, "cmbDesignType")->currentText(), QStringLiteral("Electrical Test Firmware"));
        QCOMPARE(w<QLineEdit>(&extension, "txtProjectCM")->text(), QStringLiteral("GNRL"));
        QCOMPARE(extension.archiveType(), QStringLiteral("Harl Config Package"));
        QCOMPARE(int(extension.archiveDesignItems()), 0x13);
        QVERIFY(extension.archiveIncludeInstaller());
        QVERIFY(extension.destinationPathOnActivation().isEmpty());
    }
    QCOMPARE(storedType().toString(), QStringLiteral("7010 (Firmware)"));

    storeType(QStringLiteral("7030 (Software)"));
    {
        Ostrel_ArchiveConfigExtension extension;
        QCOMPARE(w<QComboBox>(&extension, "cmbPackageType")->currentText(), QStringLiteral("7030 (Software)"));
        QCOMPARE(w<QComboBox>(&extension, "cmbDesignType")->currentText(), QStringLiteral("Compiler"));
    }

    // A type that matches no entry selects none and yields empty codes.
    storeType(QStringLiteral("7010 (firmware)"));
    Ostrel_ArchiveConfigExtension extension;
    QCOMPARE(w<QComboBox>(&extension, "cmbPackageType")->currentIndex(), -1);
    QCOMPARE(w<QComboBox>(&extension, "cmbDesignType")->count(), 0);
    QCOMPARE(storedType().toString(), QString());
    QCOMPARE(extension.packageName(), QStringLiteral("-GNRL---01-V-00_00"));
}

void tst_ArchiveConfigExtension::packageNames_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("designType");
    QTest::addColumn<int>("sequence");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("name");
    const QString fw = QStringLiteral("7010 (Firmware)");
    const QString sw = QStringLiteral("7030 (Software)");
    QTest::newRow("functional") << fw << "GNRL" << "Functional Firmware" << 3 << 2 << 5 << "7010-GNRL-FUNC-FW-03-V-02_05";
    QTest::newRow("empty project") << fw << "" << "Functional Firmware" << 1 << 0 << 0 << "7010--FUNC-FW-01-V-00_00";
    QTest::newRow("electrical 9") << fw << "ABC" << "Electrical Test Firmware" << 9 << 10 << 99
                                  << "7010-ABC-ELEC-FW-09-V-10_99";
    QTest::newRow("null 10") << fw << "GNRL" << "Null Firmware" << 10 << 1 << 0 << "7010-GNRL-NULL-FW-10-V-01_00";
    QTest::newRow("scripts") << sw << "gnrl" << "Software Scripts" << 99 << 3 << 4 << "7030-gnrl-SCRIPT-SW-99-V-03_04";
    QTest::newRow("esc") << sw << "GNRL" << "Embedded Source Code" << 1 << 0 << 1 << "7030-GNRL-ESC-SW-01-V-00_01";
    QTest::newRow("major clamped") << sw << "GNRL" << "Graphical User Interface" << 1 << 120 << 0
                                   << "7030-GNRL-GUI-SW-01-V-99_00";
}

void tst_ArchiveConfigExtension::packageNames()
{
    QFETCH(QString, type);
    QFETCH(QString, project);
    QFETCH(QString, designType);
    QFETCH(int, sequence);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, name);
    auto design = newDesign(false);
    design->major = major;
    design->minor = minor;
    Ostrel_ArchiveConfigExtension extension;
    DesignArchiveOutputParserDialog dialog(design.get());
    extension.setArchiveDialogWidget(&dialog);
    w<QComboBox>(&extension, "cmbPackageType")->setCurrentText(type);
    w<QLineEdit>(&extension, "txtProjectCM")->setText(project);
    w<QComboBox>(&extension, "cmbDesignType")->setCurrentText(designType);
    w<QSpinBox>(&extension, "spinBoxSequenceNumber")->setValue(sequence);
    QCOMPARE(extension.packageName(), name);
    QCOMPARE(extension.destinationPathOnActivation(),
             design->workingFolder_ + QLatin1Char('/') + name + QLatin1Char('.') + dialog.currentExtension());
}

void tst_ArchiveConfigExtension::softwareTypes()
{
    auto design = newDesign(false);
    Ostrel_ArchiveConfigExtension extension;
    DesignArchiveOutputParserDialog dialog(design.get());
    extension.setArchiveDialogWidget(&dialog);
    QSignalSpy emitted(&extension, &Ostrel_ArchiveConfigExtension::destinationPathChanged);
    w<QComboBox>(&extension, "cmbPackageType")->setCurrentText(QStringLiteral("7030 (Software)"));
    QCOMPARE(itemsOf(w<QComboBox>(&extension, "cmbDesignType")),
             QStringList({"Compiler", "Embedded Source Code", "General Software", "Graphical User Interface",
                          "Operating Systems", "Software Applications", "Software Development Tools",
                          "Software Scripts", "Test Software Tools"}));
    QCOMPARE(emitted.size(), 1);
    QVERIFY(emitted.first().first().toString().endsWith(QStringLiteral("/7030-GNRL-CMPL-SW-01-V-02_05.")
                                                        + dialog.currentExtension()));
    QCOMPARE(storedType().toString(), QStringLiteral("7030 (Software)"));
}

void tst_ArchiveConfigExtension::dialogDestination_data()
{
    QTest::addColumn<bool>("structure");
    QTest::addColumn<QString>("folder");
    QTest::newRow("structure folder") << true << "radar/packages";
    QTest::newRow("no structure") << false << "radar";
}

// Chosen in the real dialog, the type fills and locks the destination and
// fixes the items and the installer.
void tst_ArchiveConfigExtension::dialogDestination()
{
    QFETCH(bool, structure);
    QFETCH(QString, folder);
    auto design = newDesign(structure);
    // In the pool while the dialog is built, and out of it whatever happens.
    struct Pooled
    {
        Pooled() { Core::CorvexaCoreApplication::objectManager()->registerObject(&extension); }
        ~Pooled() { Core::CorvexaCoreApplication::objectManager()->removeObject(&extension); }
        Ostrel_ArchiveConfigExtension extension;
    } pooled;
    Ostrel_ArchiveConfigExtension* extension = &pooled.extension;
    {
        DesignArchiveOutputParserDialog dialog(design.get());
        dialog.show();
        w<QComboBox>(&dialog, "cmbFileFormat")->setCurrentText(QStringLiteral("7Z"));
        w<QComboBox>(&dialog, "cmbArchiveType")->setCurrentText(QStringLiteral("Harl Config Package"));
        QCOMPARE(extension->parentWidget(), w<QWidget>(&dialog, "widgetExtensionWidgetHolder"));
        const QString expected = m_folder.filePath(folder) + QStringLiteral("/7010-GNRL-ELEC-FW-01-V-02_05.7z");
        // The archive is written where the field says.
        QCOMPARE(w<QLineEdit>(&dialog, "txtDestinationFile")->text(), expected);
        QCOMPARE(dialog.destinationFilePath(), expected);
        QVERIFY(!w<QLineEdit>(&dialog, "txtDestinationFile")->isEnabled());
        QVERIFY(!w<QCheckBox>(&dialog, "chkAppendVersionNumber")->isVisible());
        QVERIFY(!w<QGroupBox>(&dialog, "groupBoxIncludedItems")->isVisible());
        QCOMPARE(int(dialog.getCheckedItems()), 0x13);
        QVERIFY(dialog.chkAddInstaller());

        w<QSpinBox>(extension, "spinBoxSequenceNumber")->setValue(4);
        QVERIFY(w<QLineEdit>(&dialog, "txtDestinationFile")->text().endsWith(
            QStringLiteral("7010-GNRL-ELEC-FW-04-V-02_05.7z")));
        // Another format renames the package with its own extension.
        w<QComboBox>(&dialog, "cmbFileFormat")->setCurrentText(QStringLiteral("ZIP"));
        QCOMPARE(w<QLineEdit>(&dialog, "txtDestinationFile")->text(),
                 m_folder.filePath(folder) + QStringLiteral("/7010-GNRL-ELEC-FW-04-V-02_05.zip"));
    }
    // The widget outlives the dialog.
    QVERIFY(!extension->parentWidget());
}

void tst_ArchiveConfigExtension::projectCodeStaysAName_data()
{
    QTest::addColumn<QString>("project");
    QTest::newRow("parent") << "..";
    QTest::newRow("slash") << "a/b";
    QTest::newRow("backslash") << "a\\b";
    QTest::newRow("climbing") << "../../../etc";
}

void tst_ArchiveConfigExtension::projectCodeStaysAName()
{
    QFETCH(QString, project);
    auto design = newDesign(true);
    Ostrel_ArchiveConfigExtension extension;
    DesignArchiveOutputParserDialog dialog(design.get());
    extension.setArchiveDialogWidget(&dialog);
    QSignalSpy emitted(&extension, &Ostrel_ArchiveConfigExtension::destinationPathChanged);
    w<QLineEdit>(&extension, "txtProjectCM")->setText(project);
    w<QSpinBox>(&extension, "spinBoxSequenceNumber")->setValue(5);
    QCOMPARE(emitted.size(), 0);
    QVERIFY(extension.destinationPathOnActivation().isEmpty());
    QVERIFY(!w<QLineEdit>(&extension, "txtProjectCM")->toolTip().isEmpty());
    w<QLineEdit>(&extension, "txtProjectCM")->setText(QStringLiteral("SAFE.1"));
    QCOMPARE(emitted.size(), 1);
    QVERIFY(emitted.first().first().toString().startsWith(m_folder.filePath(QStringLiteral("radar"))));
}

void tst_ArchiveConfigExtension::withoutDesignNothingIsComputed()
{
    Ostrel_ArchiveConfigExtension extension;
    QSignalSpy emitted(&extension, &Ostrel_ArchiveConfigExtension::destinationPathChanged);
    extension.setArchiveDialogWidget(nullptr);
    extension.updateArchiveDialogWidget();
    DesignArchiveOutputParserDialog dialog(nullptr);
    extension.setArchiveDialogWidget(&dialog);
    extension.updateArchiveDialogWidget();
    w<QSpinBox>(&extension, "spinBoxSequenceNumber")->setValue(7);
    QCOMPARE(emitted.size(), 0);
    QVERIFY(extension.destinationPathOnActivation().isEmpty());
    QCOMPARE(w<QSpinBox>(&extension, "spinBoxVersionMajor")->value(), 0);
}

TRV_TEST_MAIN(tst_ArchiveConfigExtension)
#include "tst_archiveconfigextension.moc"
