/*
 * Exercises the documentation tab through its buttons, labels and web view, along with the
 * plug-in, provider and settings page around it. A typical test binds a design with setDesign,
 * triggers a button or a design signal, then compares the icon, text, button states and page
 * shown. Generation runs use small shell scripts installed under the name doxygen, so results come
 * from exit codes and from pages the tests write themselves. The application object pool and
 * configuration window are shared between tests, while the temporary folder and the list of opened
 * paths start fresh for each test row.
 */
#include "documentationtestenv.h"

#include "documentationaddin.h"
#include "documentationconfigpage.h"
#include "documentationtabprovider.h"

#include <testsupport/fakedesign.h>
#include <testsupport/desktopopens.h>
#include <testsupport/loggedmessages.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/codeeditorwidget.h>
#include <corvexagui/configurationwidget.h>
#include <corvexagui/deferredconfigpage.h>

#include <views/designwidget.h>

#include <QProcess>
#include <QTabWidget>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using Plugins::DesignDocumentationTab;

namespace {

// Resource paths of the icons that mark the tab's state. Success means a generated page was found,
// warning that there is no page or no active design, and error that a run failed or the design has
// no working folder.
const char kWarning[] = ":/corvexa/coregui/icons/warning_16x16.png";
const char kError[] = ":/corvexa/coregui/icons/error_16x16.png";
const char kSuccess[] = ":/corvexa/coregui/icons/success_16x16.png";

// Compares the rendered pixels, since QPixmap has no equality operator and the label keeps no
// record of the path it was loaded from. A missing icon label counts as a mismatch instead of
// crashing the test.
bool showsIcon(DesignDocumentationTab* tab, const char* icon)
{
    const QLabel* label = DocsTest::icon(tab);
    return label && label->pixmap().toImage() == QPixmap(QLatin1String(icon)).toImage();
}

} // namespace

// The plug-in, its tab provider and the documentation tab's states, driven
// offscreen with designs bound as the design widget binds them.
class tst_DocumentationTab : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name: initTestCase runs once, while init and cleanup surround
    // each test function, and each row of a function that has a _data partner.
    void initTestCase();
    void init();
    // Runs after the test function has returned, so its local tabs and designs are already gone
    // when the folder they worked in is released.
    void cleanup() { m_files.reset(); }

    void pluginPublishesProviderAndPage();
    void moduleLoadsNoWebEngine();
    void providerContract_data();
    void providerContract();
    void tabPlacement();
    void refreshForDesignState_data();
    void refreshForDesignState();
    void states_data();
    void states();
    void failedOrStoppedRunShowsFailure_data();
    void failedOrStoppedRunShowsFailure();
    void workingFolderChangeRevalidatesOnly();
    void nullDesignKeepsEarlierOne();
    void designFreeingAndDestruction();
    void showLogAndDoxyfile();
    void settingsOpensDocumentationPage();
    void shownByTheDesignWidget();

private:
    // Returns a borrowed pointer; m_fakes owns the object and keeps it until the test object
    // itself is destroyed, so callers must not delete it.
    TestSupport::FakeDesign* fakeDesign(const QString& working_folder);

    DocsTest::Environment m_env;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    QList<std::shared_ptr<TestSupport::FakeDesign>> m_fakes;
    // Stands in for the desktop: records what it was asked to open.
    TestSupport::DesktopOpens m_opened;
};

void tst_DocumentationTab::initTestCase()
{
    m_env.setUp();
}

void tst_DocumentationTab::init()
{
    // A new folder per row keeps a page or doxyfile written by one row from changing the state the
    // next row sees.
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    m_opened.clear();
}

TestSupport::FakeDesign* tst_DocumentationTab::fakeDesign(const QString& working_folder)
{
    auto design = std::make_shared<TestSupport::FakeDesign>();
    design->workingFolder_ = working_folder;
    design->structure = DesignStructureManager::instance()->designStructureWithID(DocsTest::structureId());
    // Without this shared reference the design would be destroyed on return and the caller would
    // hold a dangling pointer.
    m_fakes.append(design);
    return design.get();
}

void tst_DocumentationTab::pluginPublishesProviderAndPage()
{
    Plugins::DocumentationAddin plugin;
    QCOMPARE(plugin.objectName(), QStringLiteral("Documentation Addin"));
    QCOMPARE(plugin.pluginVersion(), QStringLiteral("2.2.0"));
    QString error;
    // Both start-up steps, initialize and then finalize, run before the pool is queried, so the
    // test does not depend on which of them publishes the objects.
    QVERIFY(plugin.initialize(&error));
    QVERIFY(error.isEmpty());
    plugin.finalize();

    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    // Objects are looked up by interface identifier, as other parts of the program would find
    // them. The checks use contains because the application-wide pool may hold further providers
    // and pages.
    const QList<QObject*> providers =
        pool->registeredInterfaces(QStringLiteral("com.Core.Interfaces.IDesignTabProvider/1.0"));
    QVERIFY(providers.contains(plugin.tabProvider()));
    QCOMPARE(plugin.tabProvider()->objectName(), QStringLiteral("Design Documentation Tab Provider"));
    const QList<QObject*> pages = pool->registeredInterfaces(QStringLiteral("com.Corvexa.CoreGui.IConfigPage/1.0"));
    QVERIFY(pages.contains(plugin.configPage()));
    QCOMPARE(plugin.configPage()->configPageTitle(), QStringLiteral("Documentation"));
    QCOMPARE(plugin.configPage()->configPageCategory().toString(), QStringLiteral("Designs"));
    // QIcon does not enlarge a bitmap, and a null icon gives an empty pixmap, so a missing or too
    // small icon would report another size.
    QCOMPARE(plugin.configPage()->configPageIcon().pixmap(48, 48).size(), QSize(48, 48));
}

void tst_DocumentationTab::moduleLoadsNoWebEngine()
{
    // Every program loads the plug-in, the Tcl shell too, which must not
    // start the web engine.
    QProcess ldd;
    // ldd lists indirect dependencies as well, so a web engine pulled in through another library
    // is also noticed.
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(TRV_PLUGIN_OUTPUT_DIR "/libDocumentationAddin.so")});
    QVERIFY(ldd.waitForFinished(30000));
    const QString libraries = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    // Checked first because the two negative checks below would also pass on empty output, for
    // instance if ldd could not read the library.
    QVERIFY2(libraries.contains(QStringLiteral("libTervalonCore")), qPrintable(libraries));
    QVERIFY2(!libraries.contains(QStringLiteral("WebEngine")), qPrintable(libraries));
    QVERIFY2(!libraries.contains(QStringLiteral("libTervalonBrowser")), qPrintable(libraries));
}

void tst_DocumentationTab::providerContract_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("creates");
    QTest::newRow("tab id") << "DesignDocumentationTab" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("other letter case") << "designdocumentationtab" << false;
    QTest::newRow("another tab") << "DesignBuildTab" << false;
}

// The identifier must match exactly: "DesignDocumentationTab" yields a tab, while an empty,
// differently cased or foreign identifier yields null.
void tst_DocumentationTab::providerContract()
{
    QFETCH(QString, id);
    QFETCH(bool, creates);
    Plugins::DocumentationTabProvider provider;
    // Every design gets the tab, whatever its type or structure.
    const DesignIdParameters firmware(QStringLiteral("Firmware Design"), QStringLiteral("Xilinx"));
    for (const DesignIdParameters& parameters : {DesignIdParameters(), firmware})
        QCOMPARE(provider.providedDesignTabs(parameters), QStringList{"DesignDocumentationTab"});

    // The caller owns the returned tab, hence the smart pointer; it also copes with the null
    // result of the rejected identifiers.
    std::unique_ptr<Interfaces::IDesignTab> first(provider.designTab(id));
    QCOMPARE(bool(first), creates);
    if (creates) {
        // The first tab is still alive here, so differing addresses prove that the provider builds
        // a new tab per call and does not hand out a shared one.
        std::unique_ptr<Interfaces::IDesignTab> second(provider.designTab(id));
        QVERIFY(second);
        QVERIFY(first.get() != second.get());
        QCOMPARE(first->objectBase()->objectName(), QStringLiteral("Design Documentation Tab"));
    }
}

void tst_DocumentationTab::tabPlacement()
{
    DesignDocumentationTab tab;
    QCOMPARE(tab.tabText(), QStringLiteral("Documentation"));
    QCOMPARE(tab.tabBefore(), QStringLiteral("Information"));
    // The tab is its own widget, but offers itself only after being told it sits in
    // "MainDesignWidget". The comparison is case-sensitive: "mainDesignWidget" still gives null.
    QVERIFY(!tab.tabWidget());
    tab.setDesignWidgetName(QStringLiteral("mainDesignWidget"));
    QVERIFY(!tab.tabWidget());
    tab.setDesignWidgetName(QStringLiteral("MainDesignWidget"));
    QCOMPARE(tab.tabWidget(), &tab);
    // Unbound: only Settings can be used.
    QVERIFY(!DocsTest::button(&tab, "btnRegenerate")->isEnabled());
    QVERIFY(!DocsTest::button(&tab, "btnShowLog")->isEnabled());
    QVERIFY(!DocsTest::button(&tab, "btnShowDoxyfile")->isEnabled());
    QVERIFY(DocsTest::button(&tab, "btnSettings")->isEnabled());
}

void tst_DocumentationTab::refreshForDesignState_data()
{
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("busy") << true << false << false;
    QTest::newRow("read-only") << false << true << false;
    QTest::newRow("both") << true << true << false;
    QTest::newRow("neither") << false << false << true;
}

void tst_DocumentationTab::refreshForDesignState()
{
    QFETCH(bool, busy);
    QFETCH(bool, readOnly);
    QFETCH(bool, enabled);
    DesignDocumentationTab tab;
    // The fake has a working folder, which generation requires, so the busy and read-only flags
    // alone decide whether the button is enabled.
    tab.setDesign(fakeDesign(m_files->filePath("wf")), false);
    tab.refreshForDesignState(!enabled, !enabled); // start from the other state
    tab.refreshForDesignState(busy, readOnly);
    QCOMPARE(DocsTest::button(&tab, "btnRegenerate")->isEnabled(), enabled);
}

void tst_DocumentationTab::states_data()
{
    QTest::addColumn<QString>("workingFolder");
    QTest::addColumn<bool>("generated");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("runFiles");

    // Without a working folder there is nowhere to put documentation, so the log and doxyfile
    // buttons are disabled together with Generate.
    QTest::newRow("no working folder")
        << QString() << false << kError
        << "Your design does not have a working folder which is required to generate documentation."
        << "Generate" << false << false;
    QTest::newRow("generated") << "wf" << true << kSuccess
                               << "Your design has been generated for your design. Regenerate to make sure its the "
                                  "latest version."
                               << "Regenerate" << true << true;
    QTest::newRow("not generated") << "wf" << false << kWarning
                                   << "Documentation has not been generated for this design. Generate to view the "
                                      "latest version."
                                   << "Generate" << true << true;
}

// Runs each row twice, with a fake design and with a real one, so the tab is shown to depend only
// on the design interface. For the "generated" row the page is on disk before binding, because
// setDesign determines the state; the tab then shows the success icon, "Regenerate" and that
// index.html.
void tst_DocumentationTab::states()
{
    QFETCH(QString, workingFolder);
    QFETCH(bool, generated);
    QFETCH(QString, icon);
    QFETCH(QString, text);
    QFETCH(QString, button);
    QFETCH(bool, enabled);
    QFETCH(bool, runFiles);

    // The row without a folder bypasses filePath so that the design receives an empty path and not
    // one inside the temporary folder.
    const QString folder = workingFolder.isEmpty() ? QString() : m_files->filePath(workingFolder);
    const QString index = m_files->filePath("wf/design/docs/html/index.html");
    if (generated)
        DocsTest::writeEarlierPage(m_files.get(), "wf", "<html>docs</html>");
    for (bool fake : {true, false}) {
        // Declared before the tab, so the real design is destroyed after the tab that points to
        // it.
        std::unique_ptr<Design> real;
        Interfaces::IDesign* design = nullptr;
        if (fake) {
            design = fakeDesign(folder);
        } else {
            real = DocsTest::newDesign(QStringLiteral("Alpha"), folder);
            design = real.get();
        }
        DesignDocumentationTab tab;
        tab.setDesignWidgetName(QStringLiteral("MainDesignWidget"));
        // The message stays empty until a design is bound, so the text checked below must come
        // from setDesign.
        QCOMPARE(DocsTest::info(&tab)->text(), QString());
        tab.setDesign(design, false);
        QCOMPARE(tab.design(), design);
        QVERIFY(showsIcon(&tab, qPrintable(icon)));
        QCOMPARE(DocsTest::info(&tab)->text(), text);
        QCOMPARE(DocsTest::button(&tab, "btnRegenerate")->text(), button);
        QCOMPARE(DocsTest::button(&tab, "btnRegenerate")->isEnabled(), enabled);
        QCOMPARE(DocsTest::button(&tab, "btnShowLog")->isEnabled(), runFiles);
        QCOMPARE(DocsTest::button(&tab, "btnShowDoxyfile")->isEnabled(), runFiles);
        // The web view starts its engine on first use, which takes long on a busy machine.
        QTRY_COMPARE_WITH_TIMEOUT(DocsTest::shownFile(&tab), generated ? index : DocsTest::noDocumentationPage(),
                                  30000);
    }
}

void tst_DocumentationTab::failedOrStoppedRunShowsFailure_data()
{
    QTest::addColumn<bool>("stopped");
    QTest::newRow("failed") << false;
    QTest::newRow("stopped") << true;
}

// A run that exits with code 2 and a run stopped by the user must leave the tab in the same failed
// state. In the waiting script, exec replaces the shell with sleep, so stopping the process ends
// the sleep itself and leaves no child behind.
void tst_DocumentationTab::failedOrStoppedRunShowsFailure()
{
    QFETCH(bool, stopped);
    // A stand-in that waits, so that the run can be stopped, or fails.
    TestSupport::installStandInProgram(QStringLiteral("doxygen"),
                                       stopped ? "#!/bin/sh\nexec sleep 30\n" : "#!/bin/sh\nexit 2\n");
    // The earlier page makes the tab start in the success state, so the error icon seen later can
    // only come from the run.
    DocsTest::writeEarlierPage(m_files.get(), "wf", "<html>older</html>");
    auto design = DocsTest::newDesign(QStringLiteral("Alpha"), m_files->filePath("wf"));
    DesignDocumentationTab tab;
    tab.setDesign(design.get(), false);
    QVERIFY(showsIcon(&tab, kSuccess));

    // Connected before the click, so that the end of a run that fails at once is recorded too.
    QSignalSpy ended(tab.process(), &Core::Task::taskCompleted);
    // The wait sits inside the lambda because the closing messages are logged when the process
    // ends, after click has returned.
    QStringList messages = TestSupport::loggedMessages([&] {
        DocsTest::button(&tab, "btnRegenerate")->click();
        if (stopped) {
            // The design is marked busy during the click itself, before the event loop runs again.
            QVERIFY(design->isBusy());
            tab.process()->stop();
        }
        QVERIFY(ended.wait(10000));
    });
    // A requested stop is logged as a successful stop and not as a failure, although the tab shows
    // the same failure text for both rows.
    if (stopped) {
        QVERIFY(messages.contains("Documentation generation stopped successfully for design \"Alpha\""));
        QVERIFY(!messages.contains("Documentation generation failed for design \"Alpha\""));
    }
    QVERIFY(!design->isBusy());
    QVERIFY(showsIcon(&tab, kError));
    QCOMPARE(DocsTest::info(&tab)->text(), QStringLiteral("Design generation failed. See log for details."));
    QVERIFY(DocsTest::button(&tab, "btnRegenerate")->isEnabled());
    QCOMPARE(DocsTest::button(&tab, "btnRegenerate")->text(), QStringLiteral("Regenerate"));

    // Binding again does not forget the failure, even over an older page; a
    // later good run clears it.
    DocsTest::writeEarlierPage(m_files.get(), "wf", "<html>older</html>");
    tab.setDesign(design.get(), false);
    QCOMPARE(DocsTest::info(&tab)->text(), QStringLiteral("Design generation failed. See log for details."));
    TestSupport::installStandInProgram(QStringLiteral("doxygen"), "#!/bin/sh\nexit 0\n");
    DocsTest::button(&tab, "btnRegenerate")->click();
    // The run finishes through the event loop, so both the result and the release of the design
    // are awaited before the icon is read. Exit code 0 clears the failure, but the older page
    // written above no longer counts, which leaves the warning state.
    QTRY_VERIFY(tab.generationSucceeded());
    QTRY_VERIFY(!design->isBusy());
    QVERIFY(showsIcon(&tab, kWarning)); // the stand-in wrote no pages
}

// Changing the working folder makes the tab check its state again, but docsPath keeps pointing at
// the folder in use when the design was bound.
void tst_DocumentationTab::workingFolderChangeRevalidatesOnly()
{
    DocsTest::writeEarlierPage(m_files.get(), "first", "<html>docs</html>");
    auto design = DocsTest::newDesign(QStringLiteral("Alpha"), m_files->filePath("first"));
    DesignDocumentationTab tab;
    tab.setDesign(design.get(), false);
    const QString docs = tab.docsPath();
    QVERIFY(showsIcon(&tab, kSuccess));
    // Blanking the label serves as a marker: text found there after the folder change proves that
    // the tab validated again.
    DocsTest::info(&tab)->clear();
    QVERIFY(design->setWorkingFolderPath(m_files->filePath("second"), true, Interfaces::IDesign::UseFolderAsIs,
                                         false));
    QCOMPARE(tab.docsPath(), docs);
    QVERIFY(!DocsTest::info(&tab)->text().isEmpty());
}

// Passing null does not unbind a living design: it stays bound and can be regenerated, while the
// log button is disabled. Only once the design has been destroyed does the same call lead to the
// "No active design" state.
void tst_DocumentationTab::nullDesignKeepsEarlierOne()
{
    auto design = DocsTest::newDesign(QStringLiteral("Alpha"), m_files->filePath("wf"));
    DesignDocumentationTab tab;
    tab.setDesign(design.get(), false);
    tab.setDesign(nullptr, false);
    QCOMPARE(tab.design(), design.get());
    QVERIFY(!DocsTest::button(&tab, "btnShowLog")->isEnabled());
    QVERIFY(DocsTest::button(&tab, "btnRegenerate")->isEnabled());
    // The tab does not own the design and must notice its destruction, so design() returns null
    // afterwards and not a stale address.
    design.reset();
    tab.setDesign(nullptr, false);
    QVERIFY(!tab.design());
    QCOMPARE(DocsTest::info(&tab)->text(), QStringLiteral("No active design available."));
    QVERIFY(!DocsTest::button(&tab, "btnRegenerate")->isEnabled());
}

void tst_DocumentationTab::designFreeingAndDestruction()
{
    DocsTest::writeEarlierPage(m_files.get(), "wf", "<html>docs</html>");
    auto design = DocsTest::newDesign(QStringLiteral("Alpha"), m_files->filePath("wf"));
    DesignDocumentationTab tab;
    tab.setDesign(design.get(), false);
    // Emitted by hand, so the tab reacts to the signal while the design object still exists;
    // destruction is tested separately below.
    emit design->freeDesignResources();
    QVERIFY(showsIcon(&tab, kWarning));
    QCOMPARE(DocsTest::info(&tab)->text(), QStringLiteral("No active design available."));
    QVERIFY(!DocsTest::button(&tab, "btnRegenerate")->isEnabled());
    QCOMPARE(DocsTest::button(&tab, "btnRegenerate")->text(), QStringLiteral("Generate"));
    // Unlike binding null, freeing the design leaves the log button enabled.
    QVERIFY(DocsTest::button(&tab, "btnShowLog")->isEnabled());
    // The view falls back to the placeholder page even though this test has not removed the index
    // page it wrote.
    QTRY_COMPARE_WITH_TIMEOUT(DocsTest::shownFile(&tab), DocsTest::noDocumentationPage(), 30000);

    design.reset();
    QVERIFY(!tab.design());
    tab.refreshForDesignState(false, false);
    // Calling the slots by name works whatever their access level, and a direct connection means
    // the effect is complete on return. For the regenerate slot it also bypasses the disabled
    // button, whose click() would do nothing.
    QMetaObject::invokeMethod(&tab, "validate", Qt::DirectConnection);
    QCOMPARE(DocsTest::info(&tab)->text(), QStringLiteral("No active design available."));
    // Nothing is generated for a design that is gone.
    QMetaObject::invokeMethod(&tab, "on_regenerate_clicked", Qt::DirectConnection);
    QVERIFY(!QFileInfo::exists(m_files->filePath("wf/design/docs/doxyfile.txt")));
}

// The log has not been written yet, so opening it must fail with a message and leave the desktop
// untouched; the doxyfile is then created and must open.
void tst_DocumentationTab::showLogAndDoxyfile()
{
    auto design = DocsTest::newDesign(QStringLiteral("Alpha"), m_files->filePath("wf"));
    DesignDocumentationTab tab;
    tab.setDesign(design.get(), false);
    const QString log = tab.docsPath() + "/doxygen_log.log";
    QStringList messages =
        TestSupport::loggedMessages([&] { DocsTest::button(&tab, "btnShowLog")->click(); });
    // filter matches part of a message, so text around the path does not matter here, whereas the
    // success check further down requires the whole message to be equal.
    QVERIFY2(!messages.filter(QStringLiteral("Failed to open file at: ") + log).isEmpty(),
             qPrintable(messages.join('\n')));
    QVERIFY(m_opened.paths().isEmpty());

    const QString doxyfile = m_files->writeFile("wf/design/docs/doxyfile.txt", "INPUT = x\n");
    messages = TestSupport::loggedMessages([&] { DocsTest::button(&tab, "btnShowDoxyfile")->click(); });
    QVERIFY2(messages.contains(QStringLiteral("Successfully opened file at: ") + doxyfile),
             qPrintable(messages.join('\n')));
    // The recorded opening may arrive after the click returns, hence the retry. Comparing the
    // entire list also shows that the failed log attempt added nothing.
    QTRY_COMPARE(m_opened.paths(), QStringList{doxyfile});
}

void tst_DocumentationTab::settingsOpensDocumentationPage()
{
    // Registered under the configuration page category so that the window opened by the Settings
    // button has a documentation page to find.
    auto* page = new Plugins::DocumentationConfigPage;
    Core::CorvexaCoreApplication::objectManager()->registerObject(
        page, Core::CorvexaCategory(QStringLiteral("GUI::Configuration Pages (IConfigPage)")));
    DesignDocumentationTab tab;
    DocsTest::button(&tab, "btnSettings")->click();
    auto* dialog = qobject_cast<CoreGui::ConfigurationWidget*>(CoreGui::CorvexaApplication::configWidget());
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->activePageTitle(), QStringLiteral("Documentation"));
    // The plug-in's own page, when listed, is built as the window shows it.
    CoreGui::Interfaces::IConfigPage* active = dialog->activePage();
    // A deferred page only wraps the real one, so it is unwrapped before the cast below, which
    // would otherwise give null.
    if (auto* deferred = dynamic_cast<CoreGui::DeferredConfigPage*>(active))
        active = deferred->page();
    auto* shown = dynamic_cast<Plugins::DocumentationConfigPage*>(active);
    QVERIFY(shown);
    QVERIFY(shown->editor());
    QCOMPARE(shown->shownTemplate(), Plugins::DocumentationTemplates::doxyfileTemplatePath());
    // The window belongs to the application and outlives this test, so it is hidden to keep it
    // from staying open during later ones.
    dialog->hide();
}

// Checks the whole path from a registered provider to a visible tab, using two design widgets that
// differ only in name. The provider is declared first and so outlives both widgets.
void tst_DocumentationTab::shownByTheDesignWidget()
{
    Plugins::DocumentationTabProvider provider;
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    // Registered before the widgets are initialized, so that they can find the provider at that
    // point.
    pool->registerObject(&provider);
    DesignWidget main_widget;
    main_widget.setDesignWidgetName(QStringLiteral("MainDesignWidget"));
    main_widget.initialize();
    DesignWidget other_widget;
    other_widget.setDesignWidgetName(QStringLiteral("CompareDesignWidget"));
    other_widget.initialize();
    // The provider is a local object, so it must leave the shared pool before the function ends,
    // or the pool would keep a dangling pointer. Removing it here also covers an early return from
    // a failed check below.
    pool->removeObject(&provider);

    auto design = DocsTest::newDesign(QStringLiteral("Alpha"), m_files->filePath("wf"));
    main_widget.setDesign(design.get());
    other_widget.setDesign(design.get());
    auto* tabs = main_widget.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i)
        texts << tabs->tabText(i);
    QVERIFY2(texts.contains(QStringLiteral("Documentation")), qPrintable(texts.join(',')));
    // The second widget is named "CompareDesignWidget", for which the tab offers no widget, so no
    // documentation tab may appear in it.
    QVERIFY(!other_widget.findChild<DesignDocumentationTab*>());
    auto* tab = main_widget.findChild<DesignDocumentationTab*>();
    QVERIFY(tab);
    QCOMPARE(tab->design(), static_cast<Interfaces::IDesign*>(design.get()));
    QVERIFY(DocsTest::button(tab, "btnRegenerate")->isEnabled());

    // The design widget passes the design's busy state on.
    design->setBusy(true, QString(), false);
    QVERIFY(!DocsTest::button(tab, "btnRegenerate")->isEnabled());
    design->setBusy(false, QString(), false);
    QVERIFY(DocsTest::button(tab, "btnRegenerate")->isEnabled());

    // Showing another design makes a new tab; the old one goes.
    QPointer<DesignDocumentationTab> old_tab = tab;
    auto other = DocsTest::newDesign(QStringLiteral("Beta"), m_files->filePath("beta"));
    main_widget.setDesign(other.get());
    QVERIFY(!old_tab);
    QVERIFY(main_widget.findChild<DesignDocumentationTab*>());
}

// Supplies the program's main function. The moc output is included after it because the Q_OBJECT
// class is defined in this source file and not in a header.
TRV_TEST_MAIN(tst_DocumentationTab)
#include "tst_documentationtab.moc"
