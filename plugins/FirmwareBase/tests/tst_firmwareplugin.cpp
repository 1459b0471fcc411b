// The firmware plug-in as the programs start it: what it registers, the
// check of its core structure after the registry has read the session's
// structure files, and a default structure chosen earlier by the user.
#include "firmwaretestsession.h"

#include <FirmwareBase/firmwaredesign.h>
#include <FirmwareBase/firmwaredesignmanager.h>
#include <FirmwareBase/firmwareplugin.h>


#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/testsupport.h>

#include <QSettings>
#include <QtTest>

using FirmwareBase::FirmwarePlugin;

using TervalonCore::DesignManager;
using TervalonCore::DesignStructureManager;

class tst_FirmwarePlugin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void registrations();
    void earlierDefaultStays();
    void description();
    // Last: it takes the structure away.
    void missingCoreStructureIsReported();

private:
    TestSupport::TemporaryFolder m_session;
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

QTEST_MAIN(tst_FirmwarePlugin)
#include "tst_firmwareplugin.moc"
