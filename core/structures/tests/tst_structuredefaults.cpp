#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <manager/designmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/testsupport.h>

#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>
#include <testsupport/testmain.h>

using TervalonCore::DesignManager;
using TervalonCore::DesignStructure;
using TervalonCore::DesignStructureManager;

namespace {

} // namespace

class tst_StructureDefaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void storedDefaultsSurviveRestart();
    void links();
    void settingDefaults();
    void removingStructuresMovesDefaults();
    void repositoryPaths();
    void repositoryPathOverrides();
    void initializeLoadsTheSessionFolderOnce();
    void importNeverOverwritesARegisteredStructure();

private:
    // A structure the registry owns from now on.
    DesignStructure* addStructure(const QString& identifier, const QString& name,
                                  const QString& repository = QString());
    QString settingsPath() const { return m_session.filePath(QStringLiteral("local_settings.ini")); }

    TestSupport::TemporaryFolder m_session;
};

DesignStructure* tst_StructureDefaults::addStructure(const QString& identifier, const QString& name,
                                                     const QString& repository)
{
    auto* structure = new DesignStructure(name);
    structure->setIdentifier(identifier);
    structure->setDefaultDesignRepository(repository);
    if (!DesignStructureManager::instance()->registerDesignStructure(structure, name)) {
        delete structure;
        return nullptr;
    }
    return structure;
}

void tst_StructureDefaults::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    // What an earlier run stored.
    QSettings settings(settingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("DesignStructures/default_structures"),
                      QVariantMap{{QStringLiteral("Custom Design"), QStringLiteral("mine")},
                                  {QStringLiteral("Firmware Design"), QStringLiteral("fw")}});
    settings.sync();
}

void tst_StructureDefaults::storedDefaultsSurviveRestart()
{
    DesignStructureManager* registry = DesignStructureManager::instance();
    QCOMPARE(registry->defaultStructureIdForDesignType(QStringLiteral("Custom Design")), QStringLiteral("mine"));
    QCOMPARE(registry->defaultStructureIdForDesignType(QStringLiteral("Firmware Design")), QStringLiteral("fw"));
    QCOMPARE(registry->designStructureIDsForDesign(QStringLiteral("Custom Design")), QStringList{QStringLiteral("Default")});

    QSettings settings(settingsPath(), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("DesignStructures/default_structures")).toMap().value(QStringLiteral("Custom Design")).toString(),
             QStringLiteral("mine"));

    // Unknown types: empty, not null; a default without a registered structure: null name.
    QVERIFY(!registry->defaultStructureIdForDesignType(QStringLiteral("None")).isNull());
    QVERIFY(!registry->defaultStructureNameForDesignType(QStringLiteral("None")).isNull());
    QVERIFY(registry->defaultStructureNameForDesignType(QStringLiteral("Firmware Design")).isNull());
}

void tst_StructureDefaults::links()
{
    DesignStructureManager* registry = DesignStructureManager::instance();
    QVERIFY(addStructure(QStringLiteral("lnk"), QStringLiteral("Linked")));
    TestSupport::LogRecorder debug(Logging::Logger::Debug);
    TestSupport::LogRecorder warnings(Logging::Logger::Warning);

    QVERIFY(registry->registerDesignStructureDesignTypeLink(QStringLiteral("Custom Design"), QStringLiteral("lnk")));
    QVERIFY(registry->registerDesignStructureDesignTypeLink(QStringLiteral("Custom Design"), QStringLiteral("lnk")));
    QCOMPARE(debug.messages().size(), 1);
    QVERIFY(debug.messages().first().contains(QStringLiteral("This link already exists: lnk - Custom Design")));
    QVERIFY(!registry->registerDesignStructureDesignTypeLink(QString(), QStringLiteral("lnk")));
    QVERIFY(registry->registerDesignStructureDesignTypeLink(QStringLiteral("Later Design"), QStringLiteral("lnk")));
    QCOMPARE(warnings.messages().size(), 2);

    QCOMPARE(registry->designStructureIDsForDesign(QStringLiteral("Custom Design")),
             (QStringList{QStringLiteral("Default"), QStringLiteral("lnk")}));
    const QStringList names = registry->designStructureNamesForDesign(QStringLiteral("Custom Design"));
    QCOMPARE(names.size(), 2);
    QVERIFY(names.at(0).isNull());
    QCOMPARE(names.at(1), QStringLiteral("Linked"));
    QStringList types = registry->designsForDesignStructureWithName(QStringLiteral("Linked"));
    types.sort();
    QCOMPARE(types, (QStringList{QStringLiteral("Custom Design"), QStringLiteral("Later Design")}));
}

void tst_StructureDefaults::settingDefaults()
{
    DesignStructureManager* registry = DesignStructureManager::instance();
    QVERIFY(addStructure(QStringLiteral("def"), QStringLiteral("Defaults")));
    QVERIFY(registry->registerDesignStructureDesignTypeLink(QStringLiteral("Custom Design"), QStringLiteral("def")));
    TestSupport::LogRecorder errors(Logging::Logger::Error);

    // Case-blind type check, exact link check.
    QVERIFY(!registry->setDefaultStructureIdForDesignType(QStringLiteral("custom design"), QStringLiteral("def")));
    QVERIFY(!registry->setDefaultStructureIdForDesignType(QStringLiteral("Nobody's Design"), QStringLiteral("def")));
    QVERIFY(!registry->setDefaultStructureNameForDesignType(QStringLiteral("Custom Design"), QStringLiteral("No Such")));
    QCOMPARE(errors.messages().size(), 3);
    QVERIFY(errors.messages().at(0).endsWith(QStringLiteral("This design structure is not associated with the specified design type.")));
    QVERIFY(errors.messages().at(1).endsWith(QStringLiteral("This design type is not recognized.")));

    QVERIFY(registry->setDefaultStructureNameForDesignType(QStringLiteral("Custom Design"), QStringLiteral("Defaults")));
    QCOMPARE(registry->defaultStructureNameForDesignType(QStringLiteral("Custom Design")), QStringLiteral("Defaults"));
    // The whole map is stored, the earlier run's other defaults with it.
    QSettings settings(settingsPath(), QSettings::IniFormat);
    const QVariantMap stored = settings.value(QStringLiteral("DesignStructures/default_structures")).toMap();
    QCOMPARE(stored.value(QStringLiteral("Custom Design")).toString(), QStringLiteral("def"));
    QCOMPARE(stored.value(QStringLiteral("Firmware Design")).toString(), QStringLiteral("fw"));
}

void tst_StructureDefaults::removingStructuresMovesDefaults()
{
    DesignStructureManager* registry = DesignStructureManager::instance();
    const QString type = QStringLiteral("Board Design");
    QVERIFY(DesignManager::instance()->registerDesignType(Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), type)));
    QVERIFY(addStructure(QStringLiteral("ra"), QStringLiteral("Remove A")));
    QVERIFY(addStructure(QStringLiteral("rb"), QStringLiteral("Remove B")));
    QVERIFY(registry->registerDesignStructureDesignTypeLink(type, QStringLiteral("ra")));
    QVERIFY(registry->registerDesignStructureDesignTypeLink(type, QStringLiteral("rb")));
    QVERIFY(registry->setDefaultStructureIdForDesignType(type, QStringLiteral("ra")));

    TestSupport::LogRecorder info(Logging::Logger::Info);
    QVERIFY(registry->removeDesignStructureWithID(QStringLiteral("ra")));
    QCOMPARE(registry->designStructureIDsForDesign(type), QStringList{QStringLiteral("rb")});
    QCOMPARE(registry->defaultStructureIdForDesignType(type), QStringLiteral("rb"));
    QVERIFY(info.messages().contains(QStringLiteral("Changing default design structure for design type \"Board Design\" after default design structure \"ra\" was removed.")));

    QVERIFY(registry->removeDesignStructureWithID(QStringLiteral("rb")));
    QCOMPARE(registry->defaultStructureIdForDesignType(type), QString());
    QVERIFY(registry->designStructureIDsForDesign(type).isEmpty());
}

void tst_StructureDefaults::repositoryPaths()
{
    DesignStructureManager* registry = DesignStructureManager::instance();
    QVERIFY(addStructure(QStringLiteral("gen"), QStringLiteral("General"), QStringLiteral(" %{DESIGNS_PATH}/General ")));
    QVERIFY(addStructure(QStringLiteral("none"), QStringLiteral("No Repository"), QStringLiteral("  ")));
    const QString designs = DesignManager::instance()->standardPath(TervalonCore::Interfaces::IDesignManager::StandardPathDesigns);

    QCOMPARE(registry->activeDesignRepositoryPathForStructure(QStringLiteral("gen"), false), QStringLiteral("%{DESIGNS_PATH}/General"));
    QCOMPARE(registry->activeDesignRepositoryPathForStructure(QStringLiteral("gen"), true),
             QDir::toNativeSeparators(designs + QStringLiteral("/General")));
    QCOMPARE(registry->activeDesignRepositoryPathForStructure(QStringLiteral("none"), false),
             QStringLiteral("%{DESIGNS_PATH}") + QDir::separator() + QStringLiteral("General"));
    QCOMPARE(registry->activeDesignRepositoryPathForStructure(QStringLiteral("none"), true),
             designs + QDir::separator() + QStringLiteral("General"));
    QVERIFY(registry->activeDesignRepositoryPathForStructure(QStringLiteral("unknown"), true).isNull());
    QVERIFY(registry->activeDesignRepositoryPathForStructure(static_cast<DesignStructure*>(nullptr), true).isNull());
}

void tst_StructureDefaults::repositoryPathOverrides()
{
    DesignStructureManager* registry = DesignStructureManager::instance();
    QVERIFY(addStructure(QStringLiteral("ovr"), QStringLiteral("Override"), QStringLiteral("/repos/default")));
    QSignalSpy spy(registry, &DesignStructureManager::designRepositoryPathsChanged);

    registry->setActiveDesignRepositoryPathForStructure(QStringLiteral("ovr"), QStringLiteral("%{DESIGNS_PATH}/Mine"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(registry->activeDesignRepositoryPathForStructure(QStringLiteral("ovr"), false), QStringLiteral("%{DESIGNS_PATH}/Mine"));

    TestSupport::LogRecorder errors(Logging::Logger::Error);
    registry->setActiveDesignRepositoryPathForStructure(QStringLiteral("ovr"), QStringLiteral("/bad|path"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(errors.messages().size(), 1);

    // Setting the default again removes the override instead of storing it.
    registry->setActiveDesignRepositoryPathForStructure(QStringLiteral("ovr"), QStringLiteral("/repos/default/"));
    QCOMPARE(spy.count(), 2);
    QSettings settings(settingsPath(), QSettings::IniFormat);
    QVERIFY(!settings.childGroups().isEmpty());
    settings.beginGroup(QStringLiteral("DesignStructures"));
    QVERIFY(!settings.childGroups().contains(QStringLiteral("ovr")));
    QCOMPARE(registry->activeDesignRepositoryPathForStructure(QStringLiteral("ovr"), false), QStringLiteral("/repos/default"));

    // An unknown structure stores nothing but still notifies; a path-like
    // identifier never reaches into other settings.
    registry->setActiveDesignRepositoryPathForStructure(QStringLiteral("gone"), QStringLiteral("/x"));
    QCOMPARE(spy.count(), 3);
    registry->removeActiveDesignRepositoryPathForStructure(QString());
    registry->removeActiveDesignRepositoryPathForStructure(QStringLiteral("../Designs"));
    QVERIFY(settings.contains(QStringLiteral("default_structures")));
}

void tst_StructureDefaults::initializeLoadsTheSessionFolderOnce()
{
    DesignStructureManager* registry = DesignStructureManager::instance();
    const QString folder = DesignStructureManager::designStructuresPath();
    QCOMPARE(folder, m_session.path() + QStringLiteral("/session/design_structures"));
    {
        DesignStructure saved(QStringLiteral("Saved"));
        saved.setIdentifier(QStringLiteral("saved.id"));
        saved.setLinkedDesignTypes({QStringLiteral("Custom Design")});
        QVERIFY(saved.saveToFile(folder + QStringLiteral("/team/Saved.tds.xml")));
    }
    m_session.writeFile(QStringLiteral("session/design_structures/broken.tds.xml"), "<not a structure");
    // A second file that loads into the name "Saved".
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/other")));
    QVERIFY(QFile::copy(folder + QStringLiteral("/team/Saved.tds.xml"), folder + QStringLiteral("/other/Saved.tds.xml")));

    QSignalSpy completed(registry, &DesignStructureManager::initializationCompleted);
    TestSupport::LogRecorder errors(Logging::Logger::Error);
    QVERIFY(!registry->isInitialized());
    registry->initialize();
    QVERIFY(registry->isInitialized());
    QCOMPARE(completed.count(), 1);
    QVERIFY(registry->hasDesignStructureWithID(QStringLiteral("saved.id")));
    QCOMPARE(registry->designStructureID(QStringLiteral("Saved")), QStringLiteral("saved.id"));
    QVERIFY(registry->designStructureIDsForDesign(QStringLiteral("Custom Design")).contains(QStringLiteral("saved.id")));
    QVERIFY(errors.messages().contains(QStringLiteral("Failed to register design structure from file: ")
                                       + folder + QStringLiteral("/broken.tds.xml")));
    QCOMPARE(registry->designStructureNames().count(QStringLiteral("Saved")), 1);
    QCOMPARE(errors.messages().filter(QStringLiteral("). This design structure will be ignored. Error: ")).size(), 1);

    // Once initialised, a structure of a registered name is refused without
    // touching its name or its file.
    DesignStructure* saved = registry->designStructureWithName(QStringLiteral("Saved"));
    const QString saved_file = saved->absoluteFilePath();
    const QByteArray saved_content = TestSupport::readFile(saved_file);
    DesignStructure duplicate(QStringLiteral("Saved"));
    duplicate.setIdentifier(QStringLiteral("dup.id"));
    QVERIFY(!registry->registerDesignStructure(&duplicate, QStringLiteral("Saved")));
    QVERIFY(!registry->hasDesignStructureWithID(QStringLiteral("dup.id")));
    QCOMPARE(TestSupport::readFile(saved_file), saved_content);
    QCOMPARE(duplicate.structureName(), QStringLiteral("Saved"));
    // Names are unique, identifiers need not be: the first one is found.
    DesignStructure* same_id = addStructure(QStringLiteral("saved.id"), QStringLiteral("Saved Twin"));
    QVERIFY(same_id);
    QCOMPARE(registry->designStructureWithID(QStringLiteral("saved.id")), saved);
    // Removing one by name never takes the other with it, nor its links.
    QVERIFY(registry->removeDesignStructureWithName(QStringLiteral("Saved Twin")));
    QCOMPARE(registry->designStructureWithID(QStringLiteral("saved.id")), saved);
    QVERIFY(registry->designStructureIDsForDesign(QStringLiteral("Custom Design")).contains(QStringLiteral("saved.id")));
    // Removal goes on when the file cannot be deleted, and says so.
    QFile::remove(saved_file);
    QVERIFY(registry->removeDesignStructureWithName(QStringLiteral("Saved"), true));
    QVERIFY(!registry->hasDesignStructureWithName(QStringLiteral("Saved")));
    QVERIFY(errors.messages().contains(QStringLiteral("Failed to remove design structure file at: ") + saved_file));
    QCOMPARE(registry->coreDesignStructureNames(), QStringList{QStringLiteral("Default")});
    // The defaults stored earlier in this run are read back, not lost.
    QCOMPARE(registry->defaultStructureIdForDesignType(QStringLiteral("Custom Design")), QStringLiteral("def"));

    const int count = registry->designStructures().size();
    registry->initialize();
    QCOMPARE(registry->designStructures().size(), count);
    QCOMPARE(completed.count(), 1);
    QCOMPARE(registry->coreDesignStructureNames(), QStringList{QStringLiteral("Default")});
}

void tst_StructureDefaults::importNeverOverwritesARegisteredStructure()
{
    DesignStructureManager* registry = DesignStructureManager::instance();
    const QString file = DesignStructureManager::designStructuresPath() + QStringLiteral("/Carried.tds.xml");
    DesignStructure carried(QStringLiteral("Carried"));
    carried.setIdentifier(QStringLiteral("carried.id"));
    carried.setDescription(QStringLiteral("first"));
    QString identifier;
    QVERIFY(registry->importDesignStructureFromReference(&carried, false, &identifier));
    QCOMPARE(identifier, QStringLiteral("carried.id"));
    QVERIFY(registry->hasDesignStructureWithName(QStringLiteral("Carried")));
    const QByteArray stored = TestSupport::readFile(file);
    QVERIFY(!stored.isEmpty());

    DesignStructure other(QStringLiteral("Carried"));
    other.setIdentifier(QStringLiteral("other.id"));
    other.setDescription(QStringLiteral("second"));
    QVERIFY(!registry->importDesignStructureFromReference(&other, false));
    QCOMPARE(TestSupport::readFile(file), stored);
    QCOMPARE(registry->designStructureNames().count(QStringLiteral("Carried")), 1);

    // A versioned copy sits beside it under its own name and identifier.
    QVERIFY(registry->importDesignStructureFromReference(&other, true, &identifier));
    QCOMPARE(identifier, QStringLiteral("other.id_v1"));
    QCOMPARE(registry->designStructureID(QStringLiteral("Carried_v1")), QStringLiteral("other.id_v1"));
    QCOMPARE(registry->designStructureNames().count(QStringLiteral("Carried")), 1);

    // Updating replaces the registered structure by the design's copy.
    carried.setDescription(QStringLiteral("updated"));
    QVERIFY(registry->updateDesignStructureFromReference(&carried));
    QCOMPARE(registry->designStructureWithName(QStringLiteral("Carried"))->description(), QStringLiteral("updated"));

    DesignStructure escaping(QStringLiteral("../Escaped"));
    QVERIFY(!registry->importDesignStructureFromReference(&escaping, false));
    QVERIFY(!QFile::exists(m_session.filePath(QStringLiteral("session/Escaped.tds.xml"))));
    QVERIFY(!registry->removeDesignStructureWithName(QStringLiteral("No Such"), true));
}

TRV_TEST_MAIN(tst_StructureDefaults)
#include "tst_structuredefaults.moc"
