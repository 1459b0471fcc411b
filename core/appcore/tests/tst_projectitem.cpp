#include <appcore/designinstancerequests.h>
#include <appcore/tervalonmanager.h>
#include <manager/designmanager.h>
#include <testsupport/fakedesign.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/corvexamainwindow.h>
#include <corvexagui/imode.h>
#include <corvexagui/modemanager.h>
#include <projectmanagement/iproject.h>
#include <projectmanagement/projectmanager.h>
#include <testsupport/testsupport.h>

#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;

namespace {

class PlainMode : public QObject, public CoreGui::Interfaces::IMode
{
    Q_OBJECT
    Q_INTERFACES(CoreGui::Interfaces::IMode)

public:
    PlainMode(int id, const QString& name)
        : m_id(id)
        , m_name(name)
    {
    }
    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    QWidget* modeWidget() override { return &m_widget; }
    QIcon modeIcon() const override { return QIcon(); }
    bool setModeIcon(QIcon icon) override
    {
        m_icon = icon;
        return true;
    }
    QString modeName() const override { return m_name; }
    int modeID() const override { return m_id; }
    QIcon m_icon;

private:
    int m_id;
    QString m_name;
    QWidget m_widget;
};

} // namespace

class tst_ProjectItem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void modeChangesMarkTheProject();
    void projectRestoresItsMode();
    void titleFollowsTheProject();
    void titleFollowsTheActiveDesign();
    void requestsOfOtherInstances();
    void helpModeGetsItsIcon();

private:
    TestSupport::TemporaryFolder m_session;
    CoreGui::CorvexaMainWindow* m_window = nullptr;
    PlainMode* m_help = nullptr;
};

void tst_ProjectItem::initTestCase()
{
    QCoreApplication::setApplicationName("Tervalon Workspace");
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    m_window = new CoreGui::CorvexaMainWindow(CoreGui::CorvexaMainWindow::ModesTop);
    CoreGui::CorvexaApplication::setMainWindow(m_window);
    CoreGui::ModeManager* modes = m_window->modeManager();
    modes->addMode(new PlainMode(101, "Designs"));
    modes->addMode(new PlainMode(102, "Editing"));
    modes->addMode(new PlainMode(103, "Repository"));
    m_help = new PlainMode(104, "Help");
    Core::CorvexaCoreApplication::objectManager()->registerObject(m_help);
    modes->setActiveMode(101);
    TervalonManager::instance()->initialize();
    TervalonManager::instance()->initMenuBarsIDE();
}

void tst_ProjectItem::modeChangesMarkTheProject()
{
    TervalonManager* manager = TervalonManager::instance();
    QVERIFY(manager->isModified());
    QDomDocument doc;
    QDomElement element = doc.createElement("item");
    QCOMPARE(manager->exportXml(&doc, &element), int(Core::Interfaces::IExportable::Complete));
    QCOMPARE(element.firstChildElement("tervalon:activeMode").text(), QStringLiteral("Designs"));
    QVERIFY(!manager->isModified());

    QSignalSpy modified(manager, &TervalonManager::modificationStateChanged);
    m_window->modeManager()->setActiveMode(102);
    QCOMPARE(modified.count(), 1);
    QVERIFY(manager->isModified());
    m_window->modeManager()->setActiveMode(101);
    QCOMPARE(modified.count(), 1);
    QVERIFY(!manager->isModified());
}

void tst_ProjectItem::projectRestoresItsMode()
{
    TervalonManager* manager = TervalonManager::instance();
    QDomDocument doc;
    QDomElement element = doc.createElement("item");
    QDomElement mode = doc.createElement("tervalon:activeMode");
    mode.appendChild(doc.createTextNode("Repository"));
    element.appendChild(mode);
    QList<QPointer<QObject>> imported;
    QCOMPARE(manager->importXml(&doc, &element, imported), int(Core::Interfaces::IExportable::Complete));
    QCOMPARE(m_window->modeManager()->activeModeName(), QStringLiteral("Repository"));
    QVERIFY(!manager->isModified());

    // A project without the part changes no mode.
    QDomElement empty = doc.createElement("item");
    QCOMPARE(manager->importXml(&doc, &empty, imported), int(Core::Interfaces::IExportable::Complete));
    QCOMPARE(m_window->modeManager()->activeModeName(), QStringLiteral("Repository"));
    QVERIFY(manager->newProjectItem());
    QVERIFY(manager->isModified());
}

void tst_ProjectItem::titleFollowsTheProject()
{
    TervalonManager::instance()->updateApplicationWindowTitle();
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Tervalon Workspace"));
    ProjectManagement::ProjectManager* projects = ProjectManagement::ProjectManager::instance();
    QVERIFY(projects->newProject());
    const QString name = projects->currentProject()->projectName();
    QVERIFY(m_window->windowTitle().endsWith(" - Tervalon Workspace"));
    QVERIFY(m_window->windowTitle().startsWith(name));
    QVERIFY(projects->closeProject());
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Tervalon Workspace"));
}

void tst_ProjectItem::titleFollowsTheActiveDesign()
{
    DesignManager* designs = DesignManager::instance();
    auto design = new TestSupport::FakeDesign;
    design->setDesignName("adc_top");
    QVERIFY(designs->addDesign(design, true));
    QVERIFY(designs->setActiveDesign(design->designId()));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("adc_top - Tervalon Workspace"));
    design->setModificationState(true);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("adc_top* - Tervalon Workspace"));

    ProjectManagement::ProjectManager* projects = ProjectManagement::ProjectManager::instance();
    QVERIFY(projects->newProject());
    const QString project = projects->currentProject()->projectName();
    // The open designs belong to the project: a changed design is a change of the project.
    QCOMPARE(m_window->windowTitle(), "adc_top* - " + project + "* - Tervalon Workspace");
    design->setModificationState(false);
    projects->closeProject();
    designs->closeOpenDesigns(Interfaces::IDesignManager::CloseOpenDesignsAction());
}

void tst_ProjectItem::requestsOfOtherInstances()
{
    DesignManager* designs = DesignManager::instance();
    auto fifo = new TestSupport::FakeDesign;
    fifo->setDesignName("fifo");
    fifo->setDesignFilePath("/work/fifo/fifo.tvd.xml");
    auto adc = new TestSupport::FakeDesign;
    adc->setDesignName("adc");
    adc->setDesignFilePath("/work/adc/adc.tvd.xml");
    QVERIFY(designs->addDesign(fifo, true));
    QVERIFY(designs->addDesign(adc, true));
    fifo->modified = true;
    adc->modified = true;

    DesignInstanceRequests requests;
    QCOMPARE(requests.openDesignFilePaths(), (QStringList{"/work/fifo/fifo.tvd.xml", "/work/adc/adc.tvd.xml"}));
    requests.saveAndCloseDesign("/work/fifo/fifo.tvd.xml");
    QVERIFY(!fifo->modified);
    QVERIFY(adc->modified);
    adc->modified = false;
    designs->closeOpenDesigns(Interfaces::IDesignManager::CloseOpenDesignsAction());
}

void tst_ProjectItem::helpModeGetsItsIcon()
{
    QVERIFY(m_help->m_icon.isNull());
    TervalonManager::instance()->initializePlugins();
    QVERIFY(!m_help->m_icon.isNull());
}

TRV_TEST_MAIN(tst_ProjectItem)
#include "tst_projectitem.moc"
