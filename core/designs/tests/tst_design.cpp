#include <builds/buildconfiguration.h>
#include <designs/design.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/task.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/treenode.h>
#include <logging/logger.h>
#include <testsupport/designfixture.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/testsupport.h>

#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using TervalonCore::Interfaces::IDesign;

using TestSupport::designFromFactory;

class tst_Design : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void factoryDefaults();
    void identityFollowsVendorAndLibrary();
    void typeInstancesAndSuperClass();
    void busyNestingAndTexts();
    void forcedReadOnly();
    void processingCyclesHoldDesignChanged();
    void activeTaskAndInfoBarIds();
    void bindingToStructure();
    void bindingToUnknownStructureKeepsId();
    void structureAndExtensionChangesReachDesign();
    void structureChangeCausedByTheDesignDoesNotRecurse();
    void buildConfigurationsHaveOneActive();
    void buildConfigurationNamesAndRemoval();
    void destructionRemovesOnlyAMarkedWorkingFolder();
    void closingSavesOrAborts();

private:
    DesignStructure* registerStructure(const QString& name, const QString& id);
    DesignStructure* registerExtension(const QString& name, const QString& id, const QString& base_id);

    TestSupport::TemporaryFolder m_session;
    QStringList m_structureIds;
};

void tst_Design::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(DesignManager::instance());
    // Nothing may be saved behind the tests' back.
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
}

void tst_Design::cleanup()
{
    for (const QString& id : std::as_const(m_structureIds))
        DesignStructureManager::instance()->removeDesignStructureWithID(id);
    m_structureIds.clear();
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.remove(QStringLiteral("Designs/Environment/organization_name"));
}

DesignStructure* tst_Design::registerStructure(const QString& name, const QString& id)
{
    auto* structure = new DesignStructure(name);
    structure->setIdentifier(id);
    if (!DesignStructureManager::instance()->registerDesignStructure(structure, name)) {
        delete structure;
        return nullptr;
    }
    m_structureIds.prepend(id);
    return structure;
}

DesignStructure* tst_Design::registerExtension(const QString& name, const QString& id, const QString& base_id)
{
    auto* structure = new DesignStructure(name, base_id);
    structure->setIdentifier(id);
    if (!DesignStructureManager::instance()->registerDesignStructure(structure, name)) {
        delete structure;
        return nullptr;
    }
    m_structureIds.prepend(id);
    return structure;
}

void tst_Design::factoryDefaults()
{
    std::unique_ptr<Design> design = designFromFactory();
    QVERIFY(design);
    QVERIFY(design->designName().isEmpty());
    QVERIFY(design->designStructureID().isEmpty());
    QCOMPARE(design->designLibrary(), QStringLiteral("global"));
    QCOMPARE(design->versionString(QStringLiteral(".")), QStringLiteral("0.000"));
    QCOMPARE(design->designTypeName(), QStringLiteral("Custom Design"));
    // Without an organisation setting a design is "private", as the repositories list it.
    QCOMPARE(design->designVendor(), QStringLiteral("private"));
    QCOMPARE(design->designId(QStringLiteral(".")), QStringLiteral("private.global..0.000"));
    QCOMPARE(design->exportItemFlags(), DesignItems(AllDesignItems));
    QVERIFY(!design->isBusy());
    QVERIFY(!design->isReadOnly());
    QCOMPARE(design->designStructurePreviousVersion(), -1);
    // The contained tasks, the rebuild task switched off until a rebuild needs it.
    for (int task = IDesign::TaskLocalizeDesign; task <= IDesign::TaskAddDesignFiles; ++task)
        QVERIFY(design->findTask(design->taskNameToString(IDesign::ContainedTasks(task))));
    QVERIFY(!design->isTaskActive(QStringLiteral("Rebuilding File Tree")));
    QVERIFY(design->isTaskActive(QStringLiteral("Cloning Design")));
    QVERIFY(qobject_cast<IDesign*>(design.get()));
    QCOMPARE(design->instanceFactoryInfo().factoryTag(), QStringLiteral("Custom Design"));
}

void tst_Design::identityFollowsVendorAndLibrary()
{
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/Environment/organization_name"), QStringLiteral("Acme"));
    settings.sync();
    Design design(QStringLiteral("Alpha"));
    QCOMPARE(design.designVendor(), QStringLiteral("Acme"));
    QCOMPARE(design.designId(QStringLiteral(":")), QStringLiteral("acme:global:alpha:0.000"));
    QCOMPARE(design.instanceFactoryInfo().instanceName(), QStringLiteral("Alpha"));

    QSignalSpy ids(&design, &Design::designIdChanged);
    design.setDesignLibrary(QStringLiteral("Filters"));
    design.setDesignLibrary(QStringLiteral("Filters"));
    design.setDesignVendor(QStringLiteral("Ostrel"));
    QCOMPARE(ids.count(), 2);
    QCOMPARE(ids.at(0).at(0).toString(), QStringLiteral("acme.filters.alpha.0.000"));
    QCOMPARE(ids.at(0).at(1).toString(), QStringLiteral("acme.global.alpha.0.000"));
    QCOMPARE(ids.at(1).at(0).toString(), QStringLiteral("ostrel.filters.alpha.0.000"));
    design.setVersion(2, 7);
    QCOMPARE(design.designIdParameters().version, QStringLiteral("2.007"));
    QCOMPARE(design.designIdParameters().library, QStringLiteral("Filters"));
}

void tst_Design::typeInstancesAndSuperClass()
{
    Design alpha(QStringLiteral("Alpha"));
    QVERIFY(!alpha.isSuperClass(nullptr));
    QVERIFY(alpha.isSuperClass(&alpha));
    std::unique_ptr<QObject> made;
    IDesign* copy = alpha.createDesignTypeInstance();
    QVERIFY(copy);
    made.reset(copy->objectBase());
    QCOMPARE(copy->designName(), QStringLiteral("Alpha"));
    QVERIFY(copy->designStructureID().isEmpty());
    QCOMPARE(copy->designFileCount(), 0);
    QVERIFY(copy != static_cast<IDesign*>(&alpha));
}

void tst_Design::busyNestingAndTexts()
{
    Design design(QStringLiteral("Alpha"));
    QSignalSpy states(&design, &Design::readOnlyStateChanged);
    QCOMPARE(design.busyString(), QStringLiteral("Busy"));
    design.setBusy(true, QStringLiteral("A"), false);
    design.setBusy(true, QStringLiteral("B"), false);
    QVERIFY(design.isBusy());
    QCOMPARE(design.busyString(), QStringLiteral("A"));
    QCOMPARE(states.count(), 1);
    QCOMPARE(states.at(0).at(0).toBool(), true);
    design.setBusy(false, QString(), false);
    QCOMPARE(states.count(), 1);
    design.setBusy(false, QString(), false);
    QCOMPARE(states.count(), 2);
    QCOMPARE(states.at(1).at(0).toBool(), false);
    QVERIFY(!design.isBusy());
    // An unbalanced end changes nothing and never goes below idle.
    design.setBusy(false, QString(), false);
    QCOMPARE(states.count(), 2);
    design.setBusy(true, QString(), false);
    QVERIFY(design.isBusy());
    QCOMPARE(design.busyString(), QStringLiteral("Busy"));
    design.setBusy(false, QString(), false);

    design.setIsPreviousVersionDesign();
    QVERIFY(design.isBusy());
    QCOMPARE(design.busyString(), QStringLiteral("Previous Version"));
}

void tst_Design::forcedReadOnly()
{
    Design design(QStringLiteral("Alpha"));
    QSignalSpy states(&design, &Design::readOnlyStateChanged);
    design.setForcedReadOnly(true);
    design.setForcedReadOnly(true);
    QVERIFY(design.isReadOnly());
    QVERIFY(design.isForcedReadOnly());
    QCOMPARE(states.count(), 1);
    design.setForcedReadOnly(false);
    QCOMPARE(states.count(), 2);
    // Without version-control locking only the forced state makes a design read-only.
    QVERIFY(!design.isReadOnly());
    design.setBusy(true, QString(), false);
    QVERIFY(!design.isReadOnly());
    design.setBusy(false, QString(), false);

    QString error;
    design.setForcedReadOnly(true);
    QVERIFY(!design.saveDesign(&error));
    QCOMPARE(error, QStringLiteral("Not saving design Alpha. It is in forced read only state."));
    design.setForcedReadOnly(false);
    QVERIFY(!design.saveDesign(&error));
    QCOMPARE(error, QStringLiteral("Cannot save design Alpha. It has not been assigned to a physical design folder."));
}

void tst_Design::processingCyclesHoldDesignChanged()
{
    Design design(QStringLiteral("Alpha"));
    QSignalSpy changed(&design, &Design::designChanged);
    QSignalSpy modified(&design, &Design::modificationStateChanged);

    design.startProcessingCycle();
    design.startProcessingCycle();
    design.setModificationState(true);
    QCOMPARE(modified.count(), 1);
    QCOMPARE(changed.count(), 0);
    design.endProcessingCycle(true);
    design.setModificationState(true);
    QCOMPARE(changed.count(), 0);
    design.endProcessingCycle(true);
    design.setModificationState(true);
    QCOMPARE(changed.count(), 1);
    // Without automatic diffs the notice carries no diff.
    QVERIFY(!changed.at(0).at(1).value<DesignDiff*>());
    QVERIFY(design.isModified());

    // Unbalanced ends are ignored: the next cycle still holds the notices.
    design.endProcessingCycle(true);
    design.startProcessingCycle();
    design.setModificationState(false, Design::NotifyListeners | Design::NotifySubjects);
    QCOMPARE(changed.count(), 1);
    design.endProcessingCycle(true);
    QVERIFY(!design.isModified());
}

void tst_Design::activeTaskAndInfoBarIds()
{
    Design design(QStringLiteral("Alpha"));
    QSignalSpy tasks(&design, &Design::activeTaskChanged);
    auto* task = new Core::Task(QStringLiteral("Work"), false);
    design.setActiveTask(task);
    QCOMPARE(tasks.count(), 2);
    QVERIFY(!tasks.at(0).at(0).value<Core::Interfaces::ITask*>());
    QCOMPARE(tasks.at(1).at(0).value<Core::Interfaces::ITask*>(), task);
    QCOMPARE(design.activeTask(), task);
    delete task;
    QVERIFY(!design.activeTask());
    QCOMPARE(tasks.count(), 2);

    QVERIFY(design.infoBar());
    QCOMPARE(design.generateDesignInfoBarEntryId(), QStringLiteral("id_0"));
    QCOMPARE(design.generateDesignInfoBarEntryId(), QStringLiteral("id_1"));
}

void tst_Design::bindingToStructure()
{
    DesignStructure* structure = registerStructure(QStringLiteral("Base"), QStringLiteral("test.base"));
    QVERIFY(structure);
    Design design(QStringLiteral("Alpha"), QStringLiteral("test.base"));
    QCOMPARE(design.designStructureID(), QStringLiteral("test.base"));
    QCOMPARE(design.designStructure(), structure);
    QCOMPARE(design.designStructureName(), QStringLiteral("Base"));
    QCOMPARE(design.designIdParameters().designStructureID, QStringLiteral("test.base"));

    // Binding again to the same structure keeps one connection and marks the design modified.
    design.setModificationState(false, Design::NotifyListeners | Design::NotifySubjects);
    QVERIFY(design.setDesignStructureID(QStringLiteral("test.base")));
    QVERIFY(design.isModified());
    QSignalSpy modified(&design, &Design::modificationStateChanged);
    structure->setVersionNumber(structure->versionNumber() + 1);
    QCOMPARE(modified.count(), 1);

    design.setDesignStructurePreviousVersion(5);
    QCOMPARE(design.designStructurePreviousVersion(), 5);
}

void tst_Design::bindingToUnknownStructureKeepsId()
{
    DesignStructure* structure = registerStructure(QStringLiteral("Base"), QStringLiteral("test.base"));
    Design unbound(QStringLiteral("Beta"), QStringLiteral("test.missing"));
    QVERIFY(unbound.designStructureID().isEmpty());
    {
        TestSupport::LogRecorder log;
        QVERIFY(!unbound.designStructure());
        QVERIFY(unbound.designStructureName().isEmpty());
        QCOMPARE(log.count(QStringLiteral("Cannot access design structure for design \"Beta\"")), 2);
    }

    Design design(QStringLiteral("Alpha"), QStringLiteral("test.base"));
    TestSupport::LogRecorder log;
    QVERIFY(!design.setDesignStructureID(QStringLiteral("test.missing")));
    QCOMPARE(design.designStructureID(), QStringLiteral("test.base"));
    QCOMPARE(log.count(QStringLiteral("Failed to set design structure on design \"Alpha\" to design structure with "
                                      "identifier \"test.missing\"")),
             1);
    // The design was let go of its old structure and no longer follows it.
    design.setModificationState(false, Design::NotifyListeners | Design::NotifySubjects);
    structure->setVersionNumber(structure->versionNumber() + 1);
    QVERIFY(!design.isModified());
}

void tst_Design::structureAndExtensionChangesReachDesign()
{
    DesignStructure* base = registerStructure(QStringLiteral("Base"), QStringLiteral("test.base"));
    DesignStructure* enabled = registerExtension(QStringLiteral("ExtA"), QStringLiteral("test.ext.a"),
                                                 QStringLiteral("test.base"));
    DesignStructure* disabled = registerExtension(QStringLiteral("ExtB"), QStringLiteral("test.ext.b"),
                                                  QStringLiteral("test.base"));
    QVERIFY(base && enabled && disabled);
    disabled->setExtensionEnabled(false);
    Design design(QStringLiteral("Alpha"), QStringLiteral("test.base"));

    TestSupport::LogRecorder log;
    enabled->setVersionNumber(enabled->versionNumber() + 1);
    disabled->setVersionNumber(disabled->versionNumber() + 1);
    disabled->setExtensionEnabled(true);
    base->setVersionNumber(base->versionNumber() + 1);
    QCOMPARE(log.count(QStringLiteral("Design structure extension \"test.ext.a\" changed, updating design \"Alpha\"")), 1);
    QCOMPARE(log.count(QStringLiteral("Design structure extension \"test.ext.b\" changed, updating design \"Alpha\"")), 2);
    QCOMPARE(log.count(QStringLiteral("Design structure \"test.base\" changed, updating design \"Alpha\"")), 1);
    QVERIFY(design.isModified());
    // With automatic saves switched off nothing was written.
    QVERIFY(!design.designFileExists());
}

void tst_Design::structureChangeCausedByTheDesignDoesNotRecurse()
{
    registerStructure(QStringLiteral("Base"), QStringLiteral("test.base"));
    DesignStructure* extension = registerExtension(QStringLiteral("ExtA"), QStringLiteral("test.ext.a"),
                                                   QStringLiteral("test.base"));
    Design design(QStringLiteral("Alpha"), QStringLiteral("test.base"));
    // The extension follows the design: every change of the design steps the
    // extension's version, which the design follows in turn.
    int reactions = 0;
    connect(&design, &Design::modificationStateChanged, extension, [&](bool) {
        if (++reactions > 100)
            return; // stops the test from overflowing the stack when the loop is back
        extension->setVersionNumber(extension->versionNumber() + 1);
    });
    TestSupport::LogRecorder log;
    extension->setVersionNumber(extension->versionNumber() + 1);
    QVERIFY(reactions <= 2);
    QCOMPARE(log.count(QStringLiteral("Design structure extension \"test.ext.a\" changed")), 1);
    QVERIFY(design.isModified());
}

void tst_Design::buildConfigurationsHaveOneActive()
{
    Design design(QStringLiteral("Alpha"));
    QVERIFY(!design.activeBuildConfiguration());
    QVERIFY(design.buildConfigurationNames().isEmpty());
    QCOMPARE(design.buildConfigurationCount(), 0);

    QSignalSpy added(&design, &Design::buildConfigurationAdded);
    QSignalSpy active(&design, &Design::activeBuildConfigurationChanged);
    auto* first = new BuildConfiguration(QStringLiteral("Synthesis"));
    auto* second = new BuildConfiguration(QStringLiteral("Simulation"));
    QVERIFY(design.addBuildConfiguration(first));
    QVERIFY(design.addBuildConfiguration(second, nullptr, Core::CorvexaCategory(QStringLiteral("Flows"))));
    QCOMPARE(added.count(), 2);
    QCOMPARE(first->design(), static_cast<IDesign*>(&design));
    QCOMPARE(design.activeBuildConfiguration(), first);

    design.setActiveBuildConfiguration(second);
    QCOMPARE(design.activeBuildConfiguration(), second);
    QVERIFY(!active.isEmpty());
    QCOMPARE(active.last().at(0).value<QPointer<BuildConfiguration>>().data(), second);

    // Categories are kept for the build configurations observer only.
    const int context = design.buildConfigurationObserver()->observerID();
    QVERIFY(Core::ObjectManager::getMultiContextPropertyValue(second, QStringLiteral("cvx.core.CategoryMap"), context)
                .isValid());
    QVERIFY(!Core::ObjectManager::getMultiContextPropertyValue(first, QStringLiteral("cvx.core.CategoryMap"), context)
                 .isValid());

    // A second attachment of the same configuration is refused without a notice.
    QVERIFY(!design.addBuildConfiguration(first));
    QCOMPARE(added.count(), 2);
    QVERIFY(!design.addBuildConfiguration(nullptr));

    // Removing the active one leaves exactly one active again.
    QVERIFY(design.removeBuildConfiguration(QStringLiteral("Simulation")));
    delete second;
    QCOMPARE(design.activeBuildConfiguration(), first);
}

void tst_Design::buildConfigurationNamesAndRemoval()
{
    Design design(QStringLiteral("Alpha"));
    design.setWorkingFolderPath(m_session.filePath(QStringLiteral("alpha")), false, IDesign::UseFolderAsIs, false);
    auto* source = new BuildConfiguration(QStringLiteral("Synthesis"));
    QVERIFY(design.addBuildConfiguration(source));
    QVERIFY(design.containsBuildConfiguration(QStringLiteral("Synthesis")));
    QVERIFY(!design.containsBuildConfiguration(QStringLiteral("synthesis")));
    QVERIFY(!design.removeBuildConfiguration(QStringLiteral("Nothing")));

    // Names are unique and made of word characters and blanks.
    QString error;
    std::unique_ptr<BuildConfiguration> bad(new BuildConfiguration(QStringLiteral("a/b")));
    QVERIFY(!design.addBuildConfiguration(bad.get(), &error));
    QVERIFY(!error.isEmpty());

    QSignalSpy renamed(&design, &Design::buildConfigurationNameChanged);
    QVERIFY(Core::ObjectManager::setSharedProperty(source, QStringLiteral("cvx.filters.Name"),
                                                   QStringLiteral("Place And Route")));
    QCOMPARE(renamed.count(), 1);
    QCOMPARE(renamed.at(0).at(0).toString(), QStringLiteral("Synthesis"));
    QCOMPARE(design.buildConfigurationNames(), QStringList{QStringLiteral("Place And Route")});

    Design other(QStringLiteral("Beta"));
    source->setExportTargetPath(QStringLiteral("/somewhere"));
    QVERIFY(!other.addCopyOfBuildConfiguration(nullptr, &error));
    QCOMPARE(error, QStringLiteral("Invalid build configuration received. Cannot continue with clone."));
    BuildConfiguration* copy = other.addCopyOfBuildConfiguration(source, &error);
    QVERIFY2(copy, qPrintable(error));
    QCOMPARE(copy->configurationName(), QStringLiteral("Place And Route"));
    QVERIFY(copy != source);
    QVERIFY(source->exportTargetPath().isEmpty());
    QCOMPARE(other.activeBuildConfiguration(), copy);

    design.clearBuildConfigurations();
    QCOMPARE(design.buildConfigurationCount(), 0);
    QVERIFY(!design.activeBuildConfiguration());
}

void tst_Design::destructionRemovesOnlyAMarkedWorkingFolder()
{
    const QString kept = m_session.filePath(QStringLiteral("kept"));
    const QString removed = m_session.filePath(QStringLiteral("removed"));
    m_session.writeFile(QStringLiteral("kept/temp/scratch.txt"), "x");
    m_session.writeFile(QStringLiteral("kept/top.vhd"), "x");
    m_session.writeFile(QStringLiteral("removed/Removed.tvd.xml"), "<component/>");
    m_session.writeFile(QStringLiteral("removed/Removed.tvd.xml.lck"), "");
    QVERIFY(QDir().mkpath(m_session.filePath(QStringLiteral("removed/out/empty"))));
    {
        Design design(QStringLiteral("Kept"));
        QVERIFY(design.setWorkingFolderPath(kept, true, IDesign::UseFolderAsIs, false));
        QCOMPARE(design.workingFolderPath(), QDir::toNativeSeparators(kept));
        QCOMPARE(design.workingFolderName(), QStringLiteral("kept"));
    }
    // Nothing goes: the "temp" folder there is the user's, not one this program made.
    QVERIFY(QFileInfo::exists(kept + QStringLiteral("/top.vhd")));
    QVERIFY(QFileInfo::exists(kept + QStringLiteral("/temp/scratch.txt")));
    {
        Design design(QStringLiteral("Removed"));
        QVERIFY(design.setWorkingFolderPath(removed, true, IDesign::UseFolderAsIs, false));
        design.setDesignFilePath(removed + QStringLiteral("/Removed.tvd.xml"));
        design.markWorkingFolderForDeletion(true);
    }
    QVERIFY(!QFileInfo::exists(removed));
    // A marked folder that holds a file the design does not reference stays whole.
    const QString shared = m_session.filePath(QStringLiteral("shared"));
    m_session.writeFile(QStringLiteral("shared/Shared.tvd.xml"), "<component/>");
    m_session.writeFile(QStringLiteral("shared/notes.txt"), "mine");
    {
        Design design(QStringLiteral("Shared"));
        QVERIFY(design.setWorkingFolderPath(shared, true, IDesign::UseFolderAsIs, false));
        design.setDesignFilePath(shared + QStringLiteral("/Shared.tvd.xml"));
        QVERIFY(design.workingFolderRemovalRefusal().contains(QStringLiteral("notes.txt")));
        design.markWorkingFolderForDeletion(true);
    }
    QVERIFY(QFileInfo::exists(shared + QStringLiteral("/Shared.tvd.xml")));
    QVERIFY(QFileInfo::exists(shared + QStringLiteral("/notes.txt")));
    // Asked only: "/" and the home folder are never a working folder that may go.
    {
        Design design(QStringLiteral("Root"));
        design.setWorkingFolderPath(QStringLiteral("/"), false, IDesign::UseFolderAsIs, false);
        QVERIFY(design.workingFolderRemovalRefusal().contains(QStringLiteral("home folder")));
        design.setWorkingFolderPath(QDir::homePath(), false, IDesign::UseFolderAsIs, false);
        QVERIFY(design.workingFolderRemovalRefusal().contains(QStringLiteral("home folder")));
    }
    TestSupport::LogRecorder log;
    {
        Design design(QStringLiteral("Gone"));
        design.setWorkingFolderPath(m_session.filePath(QStringLiteral("gone")), false, IDesign::UseFolderAsIs, false);
        design.markWorkingFolderForDeletion(true);
        QVERIFY(!QFileInfo::exists(design.workingFolderPath()));
    }
    QCOMPARE(log.count(QStringLiteral("working folder")), 0);
}

void tst_Design::closingSavesOrAborts()
{
    QPointer<Design> design = new Design(QStringLiteral("Alpha"));
    design->setModificationState(true);
    QString error;
    // Without a design file the close is aborted only when asked to.
    QVERIFY(!design->closeDesign(true, true, true, &error));
    QCOMPARE(error, QStringLiteral("Cannot save design \"Alpha\" while closing it. Close operation request indicated "
                                   "that closing should be aborted when saving fails. Thus, design will not be "
                                   "closed."));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(design);
    // A save that fails keeps the design open; closing without saving does not.
    QVERIFY(!design->closeDesign(true, true, false, &error));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(design);
    QVERIFY(design->closeDesign(false, true, false, &error));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!design);

    design = new Design(QStringLiteral("Beta"));
    design->setExportTargetPath(QStringLiteral("/work//beta/./out/"));
    QCOMPARE(design->exportTargetPath(), QDir::toNativeSeparators(QStringLiteral("/work/beta/out")));
    QVERIFY(design->closeDesign(false, false, false, nullptr));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!design);
}

TRV_TEST_MAIN(tst_Design)
#include "tst_design.moc"
