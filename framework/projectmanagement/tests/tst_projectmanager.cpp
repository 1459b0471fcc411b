#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/observer.h>
#include <corvexagui/actioncontainer.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <projectmanagement/observerprojectitemwrapper.h>
#include <projectmanagement/project.h>
#include <projectmanagement/projectmanagementconfig.h>
#include <projectmanagement/projectmanager.h>
#include <testsupport/fulldisk.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QCheckBox>
#include <QComboBox>
#include <QMenu>

#include <QSignalSpy>
#include <QtTest>
#include <testsupport/testmain.h>

using ProjectManagement::ProjectManager;

namespace {

// A project item holding one text; it can be told to fail its export.
class TextItem : public QObject, public ProjectManagement::Interfaces::IProjectItem
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IObjectBase Core::Interfaces::IExportable
                     Core::Interfaces::IModificationNotifier ProjectManagement::Interfaces::IProjectItem)

public:
    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QString projectItemName() const override { return QStringLiteral("Text Item"); }
    bool newProjectItem() override
    {
        text.clear();
        return true;
    }
    bool closeProjectItem(Core::Interfaces::ITask*) override
    {
        ++closeCalls;
        return true;
    }
    ExportModeFlags supportedFormats() const override { return XML; }
    ExportResultFlags exportXml(QDomDocument* doc, QDomElement* node) const override
    {
        if (failExport)
            return Failed;
        QDomElement element = doc->createElement(QStringLiteral("Text"));
        element.appendChild(doc->createTextNode(text));
        node->appendChild(element);
        return Complete;
    }
    ExportResultFlags importXml(QDomDocument*, QDomElement* node, QList<QPointer<QObject>>&) override
    {
        text = node->firstChildElement(QStringLiteral("Text")).text();
        return Complete;
    }
    bool isModified() const override { return modified; }
    void setModificationState(bool new_state, NotificationTargets targets, bool) override
    {
        modified = new_state;
        if (targets & NotifyListeners)
            emit modificationStateChanged(new_state);
    }
    void change(const QString& new_text)
    {
        text = new_text;
        setModificationState(true, NotifyListeners, false);
    }

    QString text;
    bool modified = false;
    bool failExport = false;
    int closeCalls = 0;

signals:
    void modificationStateChanged(bool is_modified) override;
};

// An observer that writes only its subjects' names into projects, and makes
// named objects of them again when a project is read.
class NamesObserver : public Core::Observer
{
    Q_OBJECT

public:
    using Core::Observer::Observer;

    ExportResultFlags exportXmlExt(QDomDocument* doc, QDomElement* node, ExportItemFlags) const override
    {
        for (QObject* obj : subjectReferences()) {
            QDomElement name = doc->createElement(QStringLiteral("Name"));
            name.appendChild(doc->createTextNode(obj->objectName()));
            node->appendChild(name);
        }
        return Complete;
    }
    ExportResultFlags importXml(QDomDocument*, QDomElement* node, QList<QPointer<QObject>>&) override
    {
        for (QDomElement name = node->firstChildElement(QStringLiteral("Name")); !name.isNull();
             name = name.nextSiblingElement(QStringLiteral("Name"))) {
            auto obj = new QObject;
            obj->setObjectName(name.text());
            attachSubject(obj, SpecificObserverOwnership);
        }
        return Complete;
    }
};

QString projectFile(const QString& item_text)
{
    return QStringLiteral("<?xml version=\"1.0\"?>\n<CorvexaProject ExportVersion=\"5\">"
                          "<ProjectItem Name=\"Text Item\"><Text>%1</Text></ProjectItem>"
                          "</CorvexaProject>\n")
        .arg(item_text);
}

} // namespace

class tst_ProjectManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void savesAndLoads();
    void failedSaveKeepsOldFile();
    void loadErrors_data();
    void loadErrors();
    void unsavedChangesOnClose_data();
    void unsavedChangesOnClose();
    void busyProjectRefusesChanges();
    void reopensLastProject();
    void observerAsProjectItem();
    void graphicalCommandsAndQuestions();
    void configPageAppliesSettings();

private:
    void configure(ProjectManager& manager) const;

    TextItem m_item;
    QScopedPointer<TestSupport::TemporaryFolder> m_folder;
};

void tst_ProjectManager::initTestCase()
{
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(&m_item));
}

void tst_ProjectManager::init()
{
    m_item.text.clear();
    m_item.modified = false;
    m_item.failExport = false;
    m_item.closeCalls = 0;
    m_folder.reset(new TestSupport::TemporaryFolder);
}

void tst_ProjectManager::configure(ProjectManager& manager) const
{
    manager.setSettingsFile(m_folder->filePath(QStringLiteral("settings.ini")));
    manager.setProjectTypeSuffix(Core::Interfaces::IExportable::XML, QStringLiteral("tvp"));
    manager.setOpenLastProjectOnStartup(false);
    manager.setExecutionStyle(ProjectManager::ExecutionStyleCommandLine);
    manager.initialize();
}

void tst_ProjectManager::savesAndLoads()
{
    ProjectManager manager;
    configure(manager);
    QSignalSpy modified(&manager, &ProjectManager::modifiedStateChanged);
    QVERIFY(manager.newProject());
    QCOMPARE(manager.currentProject()->projectItemNames(), QStringList({"Text Item"}));

    m_item.change(QStringLiteral("alpha & <beta>"));
    QVERIFY(manager.isModified());
    QCOMPARE(modified.last().first().toBool(), true);

    QString error;
    const QString path = m_folder->filePath(QStringLiteral("work"));
    QVERIFY2(manager.saveProject(path, &error), qPrintable(error));
    const QString saved = path + QStringLiteral(".tvp");
    QVERIFY(QFile::exists(saved));
    QVERIFY(!manager.isModified());
    QCOMPARE(modified.last().first().toBool(), false);
    QCOMPARE(manager.currentProjectName(), QStringLiteral("work"));
    QCOMPARE(manager.recentProjectPaths(), QStringList({saved}));

    m_item.change(QStringLiteral("changed"));
    manager.setModifiedProjectsHandlingPolicy(ProjectManager::DiscardChanges);
    QVERIFY(manager.closeProject());
    QVERIFY(!manager.currentProject());
    QCOMPARE(m_item.closeCalls, 1);

    QVERIFY2(manager.openProject(saved, &error), qPrintable(error));
    QCOMPARE(m_item.text, QStringLiteral("alpha & <beta>"));
    QCOMPARE(manager.currentProjectFileName(), saved);
    QVERIFY(!manager.isModified());
}

void tst_ProjectManager::failedSaveKeepsOldFile()
{
    ProjectManager manager;
    configure(manager);
    QVERIFY(manager.newProject());
    m_item.change(QStringLiteral("first"));
    const QString path = m_folder->filePath(QStringLiteral("keep.tvp"));
    QVERIFY(manager.saveProject(path));
    const QByteArray before = TestSupport::readFile(path);

    m_item.change(QStringLiteral("second"));
    m_item.failExport = true;
    QString error;
    QVERIFY(!manager.saveProject(QString(), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(TestSupport::readFile(path), before);
    QVERIFY(manager.isModified());

    // A file that cannot be written leaves no stray file behind either.
    m_item.failExport = false;
    const QString blocked = m_folder->writeFile(QStringLiteral("plain-file"), "x")
                            + QStringLiteral("/sub/other.tvp");
    QVERIFY(!manager.saveProject(blocked, &error));
    QVERIFY(error.contains(QLatin1String("could not be written")));
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 2);

    // On a full disk the small project file fails at its last flush: the old
    // file stays byte for byte and the error says why.
    TestSupport::FullDisk disk;
    QVERIFY(disk.isValid());
    const QString on_disk = disk.filePath(QStringLiteral("full.tvp"));
    QVERIFY(manager.saveProject(on_disk, &error));
    const QByteArray saved = TestSupport::readFile(on_disk);
    m_item.change(QStringLiteral("third"));
    QVERIFY(disk.fill());
    const bool written = manager.saveProject(QString(), &error);
    disk.release();
    QVERIFY(!written);
    QVERIFY2(error.endsWith(disk.reason()), qPrintable(error));
    QCOMPARE(TestSupport::readFile(on_disk), saved);
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files), QStringList{QStringLiteral("full.tvp")});
    QVERIFY(manager.isModified());
}

void tst_ProjectManager::loadErrors_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("isCurrent");
    QTest::addColumn<QString>("text");

    QTest::newRow("broken xml") << QByteArray("<CorvexaProject><ProjectItem>") << false << false
                                << QString();
    QTest::newRow("not a project") << QByteArray("<design/>") << false << false << QString();
    QTest::newRow("unknown item skipped")
        << projectFile("kept").replace("</CorvexaProject>",
                                       "<ProjectItem Name=\"Gone\"><X/></ProjectItem></CorvexaProject>")
               .toUtf8()
        << true << true << QStringLiteral("kept");
    QTest::newRow("newer version")
        << projectFile("new").replace("ExportVersion=\"5\"", "ExportVersion=\"99\"").toUtf8() << false
        << false << QString();
}

void tst_ProjectManager::loadErrors()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, opens);
    QFETCH(bool, isCurrent);
    QFETCH(QString, text);

    ProjectManager manager;
    configure(manager);
    const QString path = m_folder->writeFile(QStringLiteral("in.tvp"), content);
    QString error;
    QCOMPARE(manager.openProject(path, &error), opens);
    QCOMPARE(error.isEmpty(), opens);
    QCOMPARE(manager.currentProject() != nullptr, isCurrent);
    QCOMPARE(m_item.text, text);
    QVERIFY(!manager.openProject(m_folder->filePath(QStringLiteral("missing.tvp")), &error));
    QVERIFY(error.contains(QLatin1String("does not exist")));
}

void tst_ProjectManager::unsavedChangesOnClose_data()
{
    QTest::addColumn<bool>("check");
    QTest::addColumn<int>("policy");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("textInFile");

    QTest::newRow("auto save") << true << int(ProjectManager::AutoSave) << true << "changed";
    QTest::newRow("discard") << true << int(ProjectManager::DiscardChanges) << true << "saved";
    QTest::newRow("prompt without a user") << true << int(ProjectManager::PromptUser) << false << "saved";
    QTest::newRow("not checked") << false << int(ProjectManager::PromptUser) << true << "saved";
}

void tst_ProjectManager::unsavedChangesOnClose()
{
    QFETCH(bool, check);
    QFETCH(int, policy);
    QFETCH(bool, closes);
    QFETCH(QString, textInFile);

    ProjectManager manager;
    configure(manager);
    manager.setCheckModifiedOpenProjects(check);
    manager.setModifiedProjectsHandlingPolicy(ProjectManager::ModifiedProjectsHandlingPolicy(policy));
    QVERIFY(manager.newProject());
    m_item.change(QStringLiteral("saved"));
    const QString path = m_folder->filePath(QStringLiteral("p.tvp"));
    QVERIFY(manager.saveProject(path));
    m_item.change(QStringLiteral("changed"));

    QCOMPARE(manager.closeProject(), closes);
    QCOMPARE(manager.currentProject() == nullptr, closes);
    QVERIFY(TestSupport::readFile(path).contains("<Text>" + textInFile.toUtf8() + "</Text>"));
}

void tst_ProjectManager::busyProjectRefusesChanges()
{
    ProjectManager manager;
    configure(manager);
    QVERIFY(manager.newProject());
    QSignalSpy busy(&manager, &ProjectManager::activeProjectBusyChanged);
    manager.setActiveProjectBusy(true);
    manager.setActiveProjectBusy(true);
    manager.setActiveProjectBusy(false);
    QVERIFY(manager.isActiveProjectBusy());
    QString error;
    QVERIFY(!manager.saveProject(m_folder->filePath(QStringLiteral("b.tvp")), &error));
    QVERIFY(error.contains(QLatin1String("busy")));
    QVERIFY(!manager.closeProject());
    QVERIFY(manager.currentProject());

    manager.setActiveProjectBusy(false);
    manager.setActiveProjectBusy(false);
    QVERIFY(!manager.isActiveProjectBusy());
    QCOMPARE(busy.count(), 2);
    QVERIFY(manager.closeProject());
}

void tst_ProjectManager::reopensLastProject()
{
    const QString settings = m_folder->filePath(QStringLiteral("settings.ini"));
    const QString path = m_folder->filePath(QStringLiteral("last.tvp"));
    {
        ProjectManager first;
        configure(first);
        QVERIFY(first.newProject());
        m_item.change(QStringLiteral("remembered"));
        QVERIFY(first.saveProject(path));
        first.setOpenLastProjectOnStartup(true);
        first.finalize();
    }
    m_item.text.clear();

    // Switched off for one start: nothing opens, and the user's choice stays.
    {
        ProjectManager once;
        once.setSettingsFile(settings);
        QVERIFY(once.openLastProjectOnStartup());
        once.setOpenLastProjectOnStartup(false);
        once.initialize();
        QVERIFY(!once.currentProject());
    }
    ProjectManager next;
    next.setSettingsFile(settings);
    next.initialize();
    QVERIFY(next.currentProject());
    QCOMPARE(next.currentProjectFileName(), path);
    QCOMPARE(m_item.text, QStringLiteral("remembered"));
}

void tst_ProjectManager::observerAsProjectItem()
{
    NamesObserver observer(QStringLiteral("Open Things"));
    ProjectManagement::ObserverProjectItemWrapper wrapper(&observer);
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    QVERIFY(pool->registerObject(&wrapper));

    ProjectManager manager;
    configure(manager);
    manager.setModifiedProjectsHandlingPolicy(ProjectManager::DiscardChanges);
    QVERIFY(manager.newProject());
    QCOMPARE(manager.currentProject()->projectItemNames(), QStringList({"Text Item", "Open Things"}));
    for (const char* name : {"first", "second"}) {
        auto obj = new QObject;
        obj->setObjectName(QLatin1String(name));
        observer.attachSubject(obj, Core::Observer::SpecificObserverOwnership);
    }
    observer.setModificationState(true);
    QVERIFY(manager.isModified());
    const QString path = m_folder->filePath(QStringLiteral("things.tvp"));
    QVERIFY(manager.saveProject(path));
    QVERIFY(!observer.isModified());

    // Closing the project closes what the observer holds; opening brings it back.
    QVERIFY(manager.closeProject());
    QCOMPARE(observer.subjectCount(), 0);
    QVERIFY(manager.openProject(path));
    QCOMPARE(observer.subjectNames(), QStringList({"first", "second"}));
    QVERIFY(manager.closeProject());
    pool->removeObject(&wrapper);
}

void tst_ProjectManager::graphicalCommandsAndQuestions()
{
    ProjectManager manager;
    manager.setSettingsFile(m_folder->filePath(QStringLiteral("settings.ini")));
    manager.setProjectTypeSuffix(Core::Interfaces::IExportable::XML, QStringLiteral("tvp"));
    manager.setOpenLastProjectOnStartup(false);
    manager.initialize();
    QVERIFY(manager.actionNewProject());
    CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager();
    for (const char* id : {"Projects.New", "Projects.Open", "Projects.Save", "Projects.SaveAs", "Projects.Close"})
        QVERIFY2(actions->command(QLatin1String(id)), id);
    QVERIFY(!manager.actionSaveProject()->isEnabled());

    manager.actionNewProject()->trigger();
    QVERIFY(manager.currentProject());
    QVERIFY(manager.actionSaveProject()->isEnabled());
    m_item.change(QStringLiteral("asked"));
    const QString chosen = m_folder->filePath(QStringLiteral("chosen"));
    {
        // Saving a project without a file asks for one.
        TestSupport::ScriptedAnswers answers;
        answers.answerText(chosen);
        manager.actionSaveProject()->trigger();
        QCOMPARE(answers.pendingAnswers(), 0);
    }
    QCOMPARE(manager.currentProjectFileName(), chosen + QStringLiteral(".tvp"));

    QMenu* recent = manager.recentProjectsMenuContainer()->menu();
    QCOMPARE(recent->actions().first()->text(), QStringLiteral("chosen"));
    QCOMPARE(recent->actions().last()->text(), QStringLiteral("Clear Recent Projects"));

    m_item.change(QStringLiteral("not kept"));
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::Cancel);
        QVERIFY(!manager.closeProject());
        answers.answerButton(QMessageBox::Discard);
        QVERIFY(manager.closeProject());
        QCOMPARE(answers.records().size(), 2);
    }
    QVERIFY(TestSupport::readFile(chosen + QStringLiteral(".tvp")).contains("<Text>asked</Text>"));
}

void tst_ProjectManager::configPageAppliesSettings()
{
    ProjectManager manager;
    configure(manager);
    auto page = qobject_cast<ProjectManagement::ProjectManagementConfig*>(manager.configWidget());
    QVERIFY(page);
    QCOMPARE(page->configPageTitle(), QStringLiteral("Projects"));
    auto check = page->findChild<QCheckBox*>(QStringLiteral("chkCheckModified"));
    auto policy = page->findChild<QComboBox*>(QStringLiteral("cmbPolicy"));
    QVERIFY(check->isChecked());
    check->setChecked(false);
    QVERIFY(!policy->isEnabled());
    policy->setCurrentIndex(ProjectManager::DiscardChanges);
    page->configPageApply();
    QVERIFY(!manager.checkModifiedOpenProjects());
    QCOMPARE(manager.modifiedProjectsHandlingPolicy(), ProjectManager::DiscardChanges);

    ProjectManager next;
    next.setSettingsFile(m_folder->filePath(QStringLiteral("settings.ini")));
    QVERIFY(!next.checkModifiedOpenProjects());
}

TRV_TEST_MAIN(tst_ProjectManager)
#include "tst_projectmanager.moc"
