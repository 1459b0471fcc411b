// The firmware plug-in as the programs start it: what it registers, the
// check of its core structure after the registry has read the session's
// structure files, and a default structure chosen earlier by the user.
#include "firmwaretestsession.h"

#include <FirmwareBase/firmwarebasepropertyprovider.h>
#include <FirmwareBase/firmwaredesign.h>
#include <FirmwareBase/firmwaredesignmanager.h>
#include <FirmwareBase/firmwaredesignviewextensions.h>
#include <FirmwareBase/firmwareplugin.h>

#include <items/designfile.h>
#include <items/designfolder.h>

#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/helpmanager.h>
#include <corvexagui/iconfigpage.h>
#include <corvexagui/isideviewerwidget.h>
#include <corvexagui/sidewidgetfilesystem.h>
#include <testsupport/designfixture.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QLineEdit>
#include <QSettings>
#include <QToolButton>
#include <QWizardPage>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using FirmwareBase::FirmwarePlugin;
using TervalonCore::DesignManager;
using TervalonCore::DesignStructureManager;
using TestSupport::child;

class tst_FirmwarePlugin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void registrations();
    void helpCollection();
    void earlierDefaultStays();
    void description();
    void pooledServices();
    void ungeneratedColour_data();
    void ungeneratedColour();
    void wizardPage();
    void sideWidget_data();
    void sideWidget();
    void repositoryWidgetOnly();
    // Last: it takes the structure away.
    void missingCoreStructureIsReported();

private:
    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_work;
    FirmwarePlugin m_plugin;
    QString m_errors;
    QStringList m_startMessages;
};

void tst_FirmwarePlugin::initTestCase()
{
    // The user chose another default for firmware designs in an earlier run.
    {
        QSettings settings(m_session.filePath(QStringLiteral("local_settings.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("DesignStructures/default_structures"),
                          QVariantMap{{QStringLiteral("Firmware Design"), QStringLiteral("Team Layout")}});
    }
    TestSupport::LogRecorder log;
    QVERIFY(FirmwareTest::startSession(m_session, &m_plugin, &m_errors));
    m_startMessages = log.messages();
}

void tst_FirmwarePlugin::registrations()
{
    QCOMPARE(m_plugin.objectName(), QStringLiteral("Firmware Base Plugin"));
    // The structure is found once the registry read the session's files:
    // no message at all.
    QCOMPARE(m_errors, QString());
    QVERIFY(m_startMessages.filter(QStringLiteral("was not found")).isEmpty());

    DesignManager* designs = DesignManager::instance();
    QVERIFY(designs->designTypeNames().contains(QStringLiteral("Firmware Design")));
    const Core::InstanceFactoryInfo info = designs->designFactoryInfo(QStringLiteral("Firmware Design"));
    QCOMPARE(info, FirmwareBase::FirmwareDesign::staticInstanceFactoryInfo());
    QVERIFY(!designs->designTypeIcon(QStringLiteral("Firmware Design")).isNull());
    QObject* created = Core::CorvexaCoreApplication::objectManager()->createInstance(
        Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("Firmware Design")));
    QVERIFY(qobject_cast<FirmwareBase::FirmwareDesign*>(created));
    delete created;

    DesignStructureManager* structures = DesignStructureManager::instance();
    QVERIFY(structures->coreDesignStructureNames().contains(QStringLiteral("HDL Design")));
    QVERIFY(structures->designStructureIDsForDesign(QStringLiteral("Firmware Design")).contains(QStringLiteral("HDL Design")));
    const TervalonCore::DesignStructure* hdl = structures->designStructureWithName(QStringLiteral("HDL Design"));
    QVERIFY(hdl);
    QCOMPARE(hdl->structureIdentifier(), QStringLiteral("HDL Design"));
}

// The plug-in's help is built in and opens in the workbench's help.
void tst_FirmwarePlugin::helpCollection()
{
    CoreGui::HelpManager* help = CoreGui::CorvexaApplication::helpManager();
    QVERIFY(help->registeredFiles().contains(FirmwareBase::FirmwarePlugin::helpCollection()));
    QString error;
    QVERIFY2(help->initialize(&error), qPrintable(error));
    QVERIFY(help->registeredNamespaces().contains(QStringLiteral("tervalonworkspace.firmwaremanagement")));
}

void tst_FirmwarePlugin::earlierDefaultStays()
{
    QCOMPARE(DesignStructureManager::instance()->defaultStructureIdForDesignType(QStringLiteral("Firmware Design")),
             QStringLiteral("Team Layout"));
    QCOMPARE(DesignStructureManager::instance()->defaultStructureIdForDesignType(QStringLiteral("Custom Design")),
             QStringLiteral("Default"));
}

void tst_FirmwarePlugin::missingCoreStructureIsReported()
{
    DesignStructureManager* structures = DesignStructureManager::instance();
    QVERIFY(structures->removeDesignStructureWithName(QStringLiteral("HDL Design"), false));
    QVERIFY(QFile::exists(m_session.filePath(QStringLiteral("session/design_structures/HDL_Design.tds.xml"))));
    FirmwarePlugin second;
    QString errors;
    QVERIFY(second.initialize(&errors));
    QCOMPARE(errors, FirmwarePlugin::missingStructureMessage());
    QCOMPARE(errors, QStringLiteral("File design structure \"HDL Design\" was not found. Firmware design management "
                                    "plugins depends on this design structure."));
    // The registrations stay in place.
    QVERIFY(DesignManager::instance()->designTypeNames().contains(QStringLiteral("Firmware Design")));
}

void tst_FirmwarePlugin::description()
{
    QCOMPARE(m_plugin.pluginName(), QStringLiteral("Firmware Base Plugin"));
    QCOMPARE(m_plugin.pluginVersion(), QStringLiteral("2.2.0"));
    QCOMPARE(m_plugin.pluginCategory(), Core::CorvexaCategory(QStringList{QStringLiteral("Firmware Management")}));
    const Core::VersionInformation version = m_plugin.pluginVersionInformation();
    QCOMPARE(version.version(), Core::VersionNumber(2, 2, 0));
    QCOMPARE(version.supportedVersions(), QList<Core::VersionNumber>{Core::VersionNumber(2, 2, 0)});
    QCOMPARE(m_plugin.pluginDescription(),
             QStringLiteral("Adds the core firmware management capabilities to the application."));
}

void tst_FirmwarePlugin::pooledServices()
{
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    const QList<QObject*> pages = pool->registeredInterfaces(QStringLiteral("com.Corvexa.CoreGui.IConfigPage/1.0"));
    CoreGui::Interfaces::IConfigPage* page = nullptr;
    for (QObject* object : pages) {
        auto* candidate = qobject_cast<CoreGui::Interfaces::IConfigPage*>(object);
        if (candidate && candidate->configPageTitle() == QStringLiteral("Firmware Designs"))
            page = candidate;
    }
    QVERIFY(page);
    QCOMPARE(pool->objectCategory(page->objectBase()),
             Core::CorvexaCategory(QStringLiteral("GUI::Configuration Pages (IConfigPage)"), QStringLiteral("::")));

    FirmwareBase::FirmwareDesignViewExtensions extensions;
    QCOMPARE(extensions.objectName(), QStringLiteral("FirmwareDesignViewExtensions"));
    QVERIFY(!extensions.designTypeIcon(QStringLiteral("Firmware Design")).isNull());
    QVERIFY(extensions.designTypeIcon(QStringLiteral("firmware design")).isNull());
    QVERIFY(extensions.designTypeIcon(QStringLiteral("Custom Design")).isNull());
    const QList<Core::PropertySpecification> folder = extensions.availableProperties();
    QCOMPARE(folder.size(), 1);
    QCOMPARE(folder.first().propertyName(), QStringLiteral("Core Search Path"));
    QCOMPARE(folder.first().className(), QStringLiteral("TervalonCore::DesignFolder"));
    QCOMPARE(folder.first().type(), int(QMetaType::Bool));
    QVERIFY(!folder.first().defaultValue().isValid());
    QVERIFY(extensions.prohibitedCustomPropertiesClasses().isEmpty());
    FirmwareBase::FirmwareBasePropertyProvider provider;
    const QList<Core::PropertySpecification> node = provider.availableProperties();
    QCOMPARE(node.size(), 1);
    QCOMPARE(node.first().propertyName(), QStringLiteral("Firmware Core Search Path"));
    QCOMPARE(node.first().className(), QStringLiteral("TervalonCore::DesignNode"));
    QCOMPARE(node.first().type(), int(QMetaType::Bool));
    QVERIFY(node.first().description().startsWith(QStringLiteral("Firmware build configurations will search")));
    QVERIFY(provider.prohibitedCustomPropertiesClasses().isEmpty());
    // Both are found by the property editors through the pool.
    int providers = 0;
    for (QObject* object :
         pool->registeredInterfaces(QStringLiteral("com.Corvexa.Core.IAvailablePropertyProvider/1.0"))) {
        if (qobject_cast<FirmwareBase::FirmwareDesignViewExtensions*>(object)
            || qobject_cast<FirmwareBase::FirmwareBasePropertyProvider*>(object))
            ++providers;
    }
    QCOMPARE(providers, 2);
}

void tst_FirmwarePlugin::ungeneratedColour_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("onDisk");
    QTest::addColumn<bool>("firmware");
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("coloured");
    const int text = Qt::ForegroundRole;
    QTest::newRow("missing fsm") << "cpu_fsm.vhd" << false << true << text << true;
    QTest::newRow("missing entity") << "cpu_entity.vhd" << false << true << text << true;
    QTest::newRow("missing struct with dots") << "cpu_struct.rtl.vhd" << false << true << text << true;
    QTest::newRow("other letter case") << "cpu_FSM.vhd" << false << true << text << false;
    QTest::newRow("existing") << "cpu_fsm.vhd" << true << true << text << false;
    QTest::newRow("plain name") << "cpu.vhd" << false << true << text << false;
    QTest::newRow("other design type") << "cpu_fsm.vhd" << false << false << text << false;
    QTest::newRow("other role") << "cpu_fsm.vhd" << false << true << int(Qt::DisplayRole) << false;
}

void tst_FirmwarePlugin::ungeneratedColour()
{
    QFETCH(QString, file);
    QFETCH(bool, onDisk);
    QFETCH(bool, firmware);
    QFETCH(int, role);
    QFETCH(bool, coloured);
    const QString folder = m_work.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
    std::unique_ptr<TervalonCore::Design> design;
    if (firmware)
        design = std::make_unique<FirmwareBase::FirmwareDesign>(QStringLiteral("colours"), QStringLiteral("HDL Design"));
    else
        design = std::make_unique<TervalonCore::Design>(QStringLiteral("colours"), QStringLiteral("HDL Design"));
    QVERIFY(TestSupport::setUpDesign(design.get(), QStringLiteral("HDL Design"), folder));
    const QString path = folder + QStringLiteral("/src/") + file;
    if (onDisk)
        m_work.writeFile(QDir(m_work.path()).relativeFilePath(path), "--");
    TervalonCore::DesignFile* item = design->addDesignFile(path, QString(), nullptr, false);
    QVERIFY(item);
    FirmwareBase::FirmwareDesignViewExtensions extensions;
    QCOMPARE(extensions.ungeneratedMatchStrings(), (QStringList{"_entity", "_fsm", "_struct"}));
    const QVariant value = extensions.customItemRoleData(role, item, QStringLiteral("MainDesignWidget"));
    QCOMPARE(value.isValid(), coloured);
    if (coloured)
        QCOMPARE(value.value<QColor>(), QColor(QStringLiteral("#0000ff")));
    // Folders never take the colour.
    QDir().mkpath(folder + QStringLiteral("/cpu_fsm"));
    TervalonCore::DesignFolder* directory = design->addDesignFolder(folder + QStringLiteral("/cpu_fsm"));
    QVERIFY(!extensions.customItemRoleData(Qt::ForegroundRole, directory, QString()).isValid());
}

void tst_FirmwarePlugin::wizardPage()
{
    FirmwareBase::FirmwareDesignViewExtensions extensions;
    const QMap<int, QWizardPage*> pages = extensions.wizardPages();
    QCOMPARE(pages.keys(), QList<int>{5});
    QWizardPage* page = pages.value(5);
    QCOMPARE(extensions.wizardPages().value(5), page);
    QCOMPARE(page->title(), QStringLiteral("Firmware Environment Settings"));
    const std::unique_ptr<QWizardPage> owner(page);
    page->show();
    QLineEdit* repository = child<QLineEdit>(page, "txtFirmwareRepository");
    QCOMPARE(repository->toolTip(), QStringLiteral("This is the path of your firmware repository"));
    repository->clear();
    repository->setFocus();
    QTest::keyClicks(repository, QStringLiteral("/fw/repo"));
    QCOMPARE(QSettings(FirmwareTest::localSettingsPath(), QSettings::IniFormat)
                 .value(QStringLiteral("FirmwareDesigns/Environment/firmware_repository_path"))
                 .toString(),
             QStringLiteral("/fw/repo"));
    TestSupport::ScriptedAnswers answers;
    answers.answerText(m_work.path());
    QTest::mouseClick(child<QToolButton>(page, "btnBrowseFirmwareRepository"), Qt::LeftButton);
    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Select Firmware Repository Folder:")});
    QCOMPARE(FirmwareBase::FirmwareDesignManager::instance()->pathFirmwareRepository(), m_work.path());

    const QString team = m_work.writeFile(QStringLiteral("team.ini"), "[General]\n");
    answers.answerText(team);
    QTest::mouseClick(child<QToolButton>(page, "btnBrowseTeamSettingsFile"), Qt::LeftButton);
    QCOMPARE(answers.records().last().question.filter, QStringLiteral("Team Settings File (*.ini)"));
    QCOMPARE(FirmwareBase::FirmwareDesignManager::instance()->sharedFirmwareSettingsPath(), team);
    FirmwareBase::FirmwareDesignManager::instance()->setSharedFirmwareSettingsPath(QString());
}

void tst_FirmwarePlugin::sideWidget_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<bool>("atStartup");
    QTest::newRow("absent") << QVariant() << true << false;
    QTest::newRow("checked") << QVariant(QStringLiteral("Checked")) << true << true;
    QTest::newRow("unchecked") << QVariant(QStringLiteral("Unchecked")) << true << false;
    QTest::newRow("other text") << QVariant(QStringLiteral("checked")) << false << false;
}

void tst_FirmwarePlugin::sideWidget()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, offered);
    QFETCH(bool, atStartup);
    FirmwareTest::setLocalSetting(FirmwarePlugin::sideWidgetSettingsKey(), stored);
    QCOMPARE(FirmwarePlugin::sideWidgetSettingsKey(),
             QStringLiteral("Designs/Environment/SideWidgets/Plugins/Firmware Base Plugin.Firmware Repository"));
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    const QString iid = QStringLiteral("com.Corvexa.CoreGui.ISideViewerWidget/1.0");
    const QList<QObject*> before = pool->registeredInterfaces(iid);
    FirmwarePlugin plugin;
    QString errors;
    QVERIFY(plugin.initialize(&errors));
    QList<QObject*> added;
    for (QObject* object : pool->registeredInterfaces(iid)) {
        if (!before.contains(object))
            added << object;
    }
    QCOMPARE(added.size(), offered ? 1 : 0);
    if (!offered)
        return;
    auto* side = qobject_cast<CoreGui::Interfaces::ISideViewerWidget*>(added.first());
    QCOMPARE(side->widgetLabel(), QStringLiteral("Firmware Repository"));
    QCOMPARE(side->destinationModes(), QList<int>{101});
    QCOMPARE(side->startupModes(), atStartup ? QList<int>{101} : QList<int>());
    QVERIFY(!side->isExclusive());
    QCOMPARE(added.first()->property("cvx.core.ObjectOrigin").toString(), QStringLiteral("Firmware Base Plugin"));
    pool->removeObject(added.first());
}

void tst_FirmwarePlugin::repositoryWidgetOnly()
{
    FirmwareTest::setRepository(m_work.path());
    CoreGui::SideWidgetFileSystem repository;
    CoreGui::SideWidgetFileSystem other;
    const QString other_path = m_work.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(other_path));
    QVERIFY(other.setPath(other_path));
    m_plugin.handleNewFileSystemWidget(&repository, QStringLiteral("Firmware Repository"));
    m_plugin.handleNewFileSystemWidget(&other, QStringLiteral("Current Working Folder"));
    QCOMPARE(QDir(repository.path()).canonicalPath(), QDir(m_work.path()).canonicalPath());
    QCOMPARE(other.path(), other_path);
    FirmwareTest::setRepository(QString());
}

TRV_TEST_MAIN(tst_FirmwarePlugin)
#include "tst_firmwareplugin.moc"
