/*
 * Drives a real new-design page through its child widgets and wizard fields, then compares the
 * text, colours, enabled states and option bits it shows. One setup run registers design
 * structures whose repositories lie under a designs path placeholder; before each test that path
 * is pointed at a new temporary folder, so the files a test writes decide how the page judges a
 * folder. Those files have to exist before the page is opened, renamed or refreshed, because that
 * is when the folder is checked. Widgets are looked up by object name, so those names are part of
 * what is tested.
 */
#include <creation/newdesignwizardpage.h>
#include <manager/designmanager.h>
#include <repositories/repositoryitem.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexagui/corvexaapplication.h>
#include <corvexagui/observerwidget.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QToolButton>
#include <QWizard>
#include <QtTest>
#include <testsupport/testmain.h>

using TervalonCore::DesignIdParameters;
using TervalonCore::DesignManager;
using TervalonCore::NewDesignWizardPage;
using Options = NewDesignWizardPage::ParserOptions;

namespace {

// Identifier shared by the registered structure and the pages opened on it. The page also shows it
// unchanged as the database name, which the defaults test compares.
const char kStructureId[] = "page.structure";

// Returns the texts in list order, so a comparison with an expected list checks order and count as
// well as content. An empty combo gives an empty list.
QStringList comboItems(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

} // namespace

// The new-design page inside a wizard, as the create wizards use it: its
// fields by name and defaults, the working folder it proposes and how it
// judges it, and the existing-folder policy it turns into parser options.
class tst_NewDesignWizardPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void fieldNames();
    void defaultsAndFields();
    void folderStates_data();
    void folderStates();
    void policyOptionBits();
    void policyBelongsToTheCheckedFolder();
    void folderOfTheUserIsCheckedAndKept_data();
    void folderOfTheUserIsCheckedAndKept();
    void mergeConfigurationLabel();
    void inputFile();
    void pathOnlyPage();
    void fixedPathIsKeptAndOffersNoPolicy();
    void createCheckControlsFolderWidgets();
    void repositoryBrowserLendsAnIdentity();

private:
    // Keeps a wizard and the page under test together. QWizard takes ownership of a page added to
    // it, so the raw pointer stays valid as long as this struct lives and must not be deleted. It
    // is null until the page is created, and the helpers below dereference it unchecked.
    struct Page
    {
        QWizard wizard;
        NewDesignWizardPage* page = nullptr;
        QLineEdit* path() const { return page->findChild<QLineEdit*>("workingFolderPathEdit"); }
        QComboBox* combo() const { return page->findChild<QComboBox*>("resolutionCombo"); }
        // isVisibleTo asks whether the row would show if the page did. The answer therefore
        // depends on the hide and show calls made on the row and its parents inside the page, not
        // on whether the window is really on screen.
        bool rowShown() const
        {
            return page->findChild<QWidget*>("existingFolderRow")->isVisibleTo(page);
        }
    };
    // A shown wizard holding one page for the structure, named name (and next after it).
    void openPage(Page* page, NewDesignWizardPage::FieldFlags fields, const QString& name,
        const QString& structure = QLatin1String(kStructureId), QWizardPage* next = nullptr);
    // Path the page is expected to propose for a design of this name in the test structure. With
    // "uart" it is designs/page/uart below the temporary folder, in native separators because the
    // page displays it that way.
    QString repository(const QString& name) const
    {
        return QDir::toNativeSeparators(m_folder->filePath("designs/page/" + name));
    }

    // Lives for the whole run, as the session path is set only once, while the folder below is
    // replaced before each test.
    TestSupport::TemporaryFolder m_session;
    QScopedPointer<TestSupport::TemporaryFolder> m_folder;
};

// QtTest runs this once before the tests. The repositories keep the %{DESIGNS_PATH} placeholder
// instead of a real path, so the same two registrations follow whatever designs folder is set
// before each test.
void tst_NewDesignWizardPage::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    TervalonCore::DesignStructureManager* structures
        = TervalonCore::DesignStructureManager::instance();
    auto* structure = new TervalonCore::DesignStructure(QStringLiteral("Page Structure"));
    structure->setIdentifier(QLatin1String(kStructureId));
    structure->setDefaultDesignRepository(QStringLiteral("%{DESIGNS_PATH}/page"));
    QVERIFY(structures->registerDesignStructure(structure, structure->structureName()));
    // A structure called "Default" may already be registered, so one is added only when the lookup
    // finds none. Either way its repository is overwritten afterwards, which makes "fallback" the
    // folder expected for a design with an unknown structure.
    if (!structures->designStructureWithID(QStringLiteral("Default"))) {
        auto* fallback = new TervalonCore::DesignStructure(QStringLiteral("Default"));
        fallback->setIdentifier(QStringLiteral("Default"));
        QVERIFY(structures->registerDesignStructure(fallback, fallback->structureName()));
    }
    structures->designStructureWithID(QStringLiteral("Default"))
        ->setDefaultDesignRepository(QStringLiteral("%{DESIGNS_PATH}/fallback"));
}

// QtTest calls this before each test function and also before each data row, so no row sees files
// written by another.
void tst_NewDesignWizardPage::init()
{
    m_folder.reset(new TestSupport::TemporaryFolder);
    // Moves the designs path to the new folder. A repository of "%{DESIGNS_PATH}/page" then means
    // designs/page in this test's folder, which is where the tests write their files.
    DesignManager::instance()->setStandardPath(
        TervalonCore::Interfaces::IDesignManager::StandardPathDesigns,
        m_folder->filePath("designs"));
}

// The description and the file filter are passed empty, so tests that need the browse-repository
// button or an input file build their page by hand instead.
void tst_NewDesignWizardPage::openPage(Page* page, NewDesignWizardPage::FieldFlags fields,
    const QString& name, const QString& structure, QWizardPage* next)
{
    DesignIdParameters parameters(QStringLiteral("Custom Design"), structure);
    parameters.name = name;
    page->page = new NewDesignWizardPage(fields, "Design Information", "", parameters, QString());
    // Adding the page registers its fields with the wizard, which is what makes field() and
    // setField() work in the tests.
    page->wizard.addPage(page->page);
    if (next)
        page->wizard.addPage(next);
    // Showing a QWizard starts it and initialises its first page, so callers get a page that has
    // already been prepared once.
    page->wizard.show();
}

// The names returned here are the ones the other tests pass to wizard.field(). Flags without a
// name of their own, including combined ones and the none value, must give an empty string.
void tst_NewDesignWizardPage::fieldNames()
{
    QCOMPARE(NewDesignWizardPage::fieldString(NewDesignWizardPage::FieldDatabaseName),
        QStringLiteral("FieldDatabaseName"));
    QCOMPARE(NewDesignWizardPage::fieldString(NewDesignWizardPage::FieldWorkingFolderPath),
        QStringLiteral("FieldWorkingFolderPath"));
    QCOMPARE(NewDesignWizardPage::fieldString(NewDesignWizardPage::FieldInputDesignFile),
        QStringLiteral("FieldInputDesignFile"));
    for (NewDesignWizardPage::Field unnamed : { NewDesignWizardPage::FieldPopulateWorkingFolder,
             NewDesignWizardPage::FieldBrowseRepository, NewDesignWizardPage::FieldsAll,
             NewDesignWizardPage::FieldNone })
        QVERIFY(NewDesignWizardPage::fieldString(unnamed).isEmpty());
}

void tst_NewDesignWizardPage::defaultsAndFields()
{
    // An organisation name left in the settings would replace "private" as the default vendor, so
    // the key has to be gone before the page is built.
    QSettings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat)
        .remove(QStringLiteral("Designs/Environment/organization_name"));
    Page page;
    openPage(&page, NewDesignWizardPage::FieldsAllExceptInputFile, QString());
    QWizard& wizard = page.wizard;
    QCOMPARE(wizard.field("FieldDesignName").toString(), QStringLiteral("New_Design"));
    QCOMPARE(wizard.field("FieldDesignVendor").toString(), QStringLiteral("private"));
    QCOMPARE(wizard.field("FieldDesignLibrary").toString(), QStringLiteral("global"));
    QCOMPARE(wizard.field("FieldDesignVersion").toString(), QStringLiteral("0"));
    QCOMPARE(wizard.field("FieldDesignTypeName").toString(), QStringLiteral("Custom Design"));
    QCOMPARE(wizard.field("FieldDatabaseName").toString(), QLatin1String(kStructureId));
    QVERIFY(wizard.field("FieldCreateWorkingFolder").toBool());
    // The populate choice is the field with the empty name.
    QVERIFY(wizard.field(QString()).isValid());
    QVERIFY(!wizard.field(QString()).toBool());
    // This page was opened with all fields except the input file, so that name must be unknown to
    // the wizard, which answers with an invalid QVariant rather than an empty string.
    QVERIFY(!wizard.field("FieldInputDesignFile").isValid());
    // Without a description there is no browse-repository button to show.
    QVERIFY(!page.page->findChild<QToolButton*>("browseRepositoryButton")->isVisibleTo(page.page));

    // The working folder follows the name below the structure's repository.
    QCOMPARE(wizard.field("FieldWorkingFolderPath").toString(), repository("New_Design"));
    // Setting the name through the wizard field must move the path in step:
    // designs/page/New_Design becomes designs/page/uart without a refresh.
    wizard.setField("FieldDesignName", QStringLiteral("uart"));
    QCOMPARE(wizard.field("FieldWorkingFolderPath").toString(), repository("uart"));
    QVERIFY(wizard.button(QWizard::FinishButton)->isEnabled());
    // The name is mandatory, so clearing it makes the page incomplete, and QWizard disables Finish
    // on an incomplete last page.
    wizard.setField("FieldDesignName", QString());
    QVERIFY(!wizard.button(QWizard::FinishButton)->isEnabled());

    // The organisation name is the default vendor; an empty structure id
    // shows empty at first and as invalid after the page is prepared again.
    QSettings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("Designs/Environment/organization_name"), "ostrel");
    // A second page is needed because the vendor default is taken from the settings when a page is
    // set up; the first page keeps what it already shows.
    Page other;
    openPage(&other, NewDesignWizardPage::FieldsAllExceptInputFile, QString(), QString());
    QCOMPARE(other.wizard.field("FieldDesignVendor").toString(), QStringLiteral("ostrel"));
    QCOMPARE(other.wizard.field("FieldDatabaseName").toString(), QString());
    other.page->updateDesignIdParameters(DesignIdParameters(QStringLiteral("Custom Design")));
    QCOMPARE(other.wizard.field("FieldDatabaseName").toString(), QStringLiteral("INVALID DATABASE"));
}

// Each row gives a folder's content and everything the page should derive from it. An empty item
// list means the policy row must be hidden. An empty path means the path field itself must be
// empty.
void tst_NewDesignWizardPage::folderStates_data()
{
    QTest::addColumn<QString>("structure");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("files"); // below the target; "." makes it empty
    QTest::addColumn<QString>("path"); // relative to the designs folder
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("complete");
    // The tests pass in 0x1382, which holds the bit 0x1000 for automatic merge. Where no merge
    // applies, that bit is exchanged for 0x0800, use as is: 0x1382 without 0x1000 is 0x0382, and
    // with 0x0800 it is 0x0B82.
    QTest::addColumn<int>("options"); // 0x1382 through the page

    const QString s = QLatin1String(kStructureId);
    const QString black = "QLineEdit{color: black}";
    const QString red = "QLineEdit{color: red}";
    const QString orange = "QLineEdit{color: orange}";
    const QString missing = "This path does not exist and will be created for you.";
    const QString empty = "This path exists but it is empty.";
    const QString occupied = "This path is not empty.";
    // The two lists differ by whether a design file lies directly in the folder. Merging is
    // offered only then, and it takes the place of using the directory as it is, while emptying is
    // offered in both.
    const QStringList plain { "Use Directory As Is", "Empty Directory First" };
    const QStringList merge { "Manual Merge", "Automatic Merge", "Empty Directory First" };

    QTest::newRow("missing") << s << "x" << QStringList() << "page/x" << black << missing
                             << QStringList() << true << 0x0B82;
    QTest::newRow("empty") << s << "x" << QStringList { "." } << "page/x" << orange << empty
                           << QStringList() << true << 0x0B82;
    // Names starting with a dot do not count as content, so a folder holding just .git and .keep
    // is treated like an empty one and offers no policy.
    QTest::newRow("hidden entries only") << s << "x" << QStringList { ".git/config", ".keep" }
                                         << "page/x" << orange << empty << QStringList() << true
                                         << 0x0B82;
    QTest::newRow("not empty") << s << "x" << QStringList { "a.vhd" } << "page/x" << red
                               << occupied << plain << true << 0x0B82;
    // The only file here is hidden, but its parent "sub" is a visible entry, and that is enough to
    // make the target occupied.
    QTest::newRow("a folder counts") << s << "x" << QStringList { "sub/.keep" } << "page/x"
                                     << red << occupied << plain << true << 0x0B82;
    // With a design file present the first choice is automatic merge, so 0x1382 comes back
    // unchanged. This is the only row where the bits survive.
    QTest::newRow("design file at the root") << s << "x" << QStringList { "old.tvd.xml" }
                                             << "page/x" << red << occupied << merge << true
                                             << 0x1382;
    // The search for design files does not go into sub-folders. The folder is merely occupied
    // here, and the list without merging is offered.
    QTest::newRow("design file in a sub-folder only")
        << s << "x" << QStringList { "sub/old.tvd.xml" } << "page/x" << red << occupied << plain
        << true << 0x0B82;
    QTest::newRow("invalid characters")
        << s << "a*b" << QStringList() << "page/a*b" << red
        << "Your path contains invalid characters:\n\n: * ? \" < > |" << QStringList() << false
        << 0x0B82;
    // No name means no proposed path at all, so the field is blank and the page incomplete,
    // instead of pointing at the repository folder itself.
    QTest::newRow("empty name") << s << "" << QStringList() << "" << red
                                << "Your design name can't be empty." << QStringList() << false
                                << 0x0B82;
    // A structure id that is not registered does not block the page: the path is proposed below
    // the repository of the "Default" structure, set during setup.
    QTest::newRow("unknown structure") << "no.such.structure" << "x" << QStringList()
                                       << "fallback/x" << black << missing << QStringList()
                                       << true << 0x0B82;
}

void tst_NewDesignWizardPage::folderStates()
{
    QFETCH(QString, structure);
    QFETCH(QString, name);
    QFETCH(QStringList, files);
    QFETCH(QString, path);
    QFETCH(QString, colour);
    QFETCH(QString, toolTip);
    QFETCH(QStringList, items);
    QFETCH(bool, complete);
    QFETCH(int, options);

    // The folder is filled before the page exists, because the page reads the disk when it checks
    // a path and is not told about files that appear later.
    const QString target = m_folder->filePath("designs/" + path);
    for (const QString& file : files) {
        if (file == QLatin1String("."))
            QDir().mkpath(target);
        else
            m_folder->writeFile("designs/" + path + "/" + file, "x");
    }
    Page page;
    // The page starts with a different name so that the row's name arrives as a change. The
    // expected state then comes from the check which that change triggers, not from the first
    // preparation of the page.
    openPage(&page, NewDesignWizardPage::FieldsAllExceptInputFile, QStringLiteral("first"),
        structure);
    page.page->setDesignName(name);

    QCOMPARE(page.path()->text(), path.isEmpty() ? QString() : QDir::toNativeSeparators(target));
    QCOMPARE(page.path()->styleSheet(), colour);
    QCOMPARE(page.path()->toolTip(), toolTip);
    QCOMPARE(page.page->isComplete(), complete);
    QCOMPARE(page.wizard.button(QWizard::FinishButton)->isEnabled(), complete);
    // The list is compared only when the row should be visible; while it is hidden, what the combo
    // holds is left open.
    QCOMPARE(page.rowShown(), !items.isEmpty());
    if (!items.isEmpty())
        QCOMPARE(comboItems(page.combo()), items);
    QCOMPARE(int(page.page->updateParserOptionsWithExistingFolderHandlingPolicy(Options(0x1382))),
        options);
    // Merging into a design found there takes its identity: only the name stays editable.
    const bool merging = items.contains(QStringLiteral("Manual Merge"));
    QCOMPARE(page.page->findChild<QLineEdit*>("vendorEdit")->isEnabled(), !merging);
    QCOMPARE(page.page->findChild<QLineEdit*>("versionEdit")->isEnabled(), !merging);
    QVERIFY(page.page->findChild<QLineEdit*>("nameEdit")->isEnabled());
}

// Covers both directions between option bits and the chosen policy: 0x2000 is manual merge, 0x1000
// automatic merge, 0x0800 use as is and 0x0400 empty first. The design file written here makes the
// merge choices available for the name "x", while "free" has no folder.
void tst_NewDesignWizardPage::policyOptionBits()
{
    m_folder->writeFile("designs/page/x/old.tvd.xml", "x");
    {
        // Chosen before any check filled the list: nothing is current, and
        // the folder is used as it is.
        Page page;
        // No folder named "free" exists, so the check leaves the combo without entries, and a
        // policy set from flags finds nothing to select.
        openPage(&page, NewDesignWizardPage::FieldsAllExceptInputFile, QStringLiteral("free"));
        page.page->setExistingFolderHandlingFromParserOptionFlags(Options(0x3000));
        QCOMPARE(page.combo()->currentIndex(), -1);
        QCOMPARE(int(page.page->existingFolderHandlingOption()), 0x0800);
    }
    Page page;
    openPage(&page, NewDesignWizardPage::FieldsAllExceptInputFile, QStringLiteral("x"));
    // 0x3000 asks for both merge kinds at once, 0x2000 and 0x1000. The automatic one wins.
    page.page->setExistingFolderHandlingFromParserOptionFlags(Options(0x3000));
    QCOMPARE(page.combo()->currentText(), QStringLiteral("Automatic Merge"));
    // The policy bits of the input are replaced by those of the current choice and the rest is
    // kept. From 0x1382 the rest is 0x0382, so manual merge gives 0x2382 and emptying gives
    // 0x0782. Automatic merge stands last on purpose: the check after the loop relies on it still
    // being selected.
    const QList<QPair<QString, int>> expected { { "Manual Merge", 0x2382 },
        { "Empty Directory First", 0x0782 }, { "Automatic Merge", 0x1382 } };
    for (const auto& choice : expected) {
        page.combo()->setCurrentText(choice.first);
        QCOMPARE(int(page.page->updateParserOptionsWithExistingFolderHandlingPolicy(Options(0x1382))),
            choice.second);
    }
    // 0x4000 is never passed on.
    QCOMPARE(int(page.page->updateParserOptionsWithExistingFolderHandlingPolicy(Options(0x4382))),
        0x1382);
    // Bits the list does not hold leave nothing current.
    page.page->setExistingFolderHandlingFromParserOptionFlags(Options(0x0800));
    // Using the folder as it is has no entry while a design file is present, so 0x0800 matches
    // nothing in this list.
    QCOMPARE(page.combo()->currentIndex(), -1);

    // Without the working-folder group there is no policy.
    Page identity;
    // This page has identity fields but no folder fields, so the policy set on it has no effect
    // and the result falls back to 0x0800, giving 0x0B82.
    openPage(&identity, NewDesignWizardPage::FieldDesignVLNV, QStringLiteral("x"));
    identity.page->setExistingFolderHandlingFromParserOptionFlags(Options(0x2000));
    QCOMPARE(
        int(identity.page->updateParserOptionsWithExistingFolderHandlingPolicy(Options(0x1382))),
        0x0B82);
}

// A policy chosen for one folder never acts on another: a folder counted
// empty, or a path typed since, is used as it is, and emptying is never
// carried over to the next occupied folder.
void tst_NewDesignWizardPage::policyBelongsToTheCheckedFolder()
{
    // Four folders for the four cases: two occupied without a design, one with just a hidden file,
    // which counts as empty, and one with a design file that allows merging.
    m_folder->writeFile("designs/page/a/keep.vhd", "x");
    m_folder->writeFile("designs/page/b/keep.vhd", "x");
    m_folder->writeFile("designs/page/hidden/.config", "x");
    m_folder->writeFile("designs/page/merged/old.tvd.xml", "x");
    Page page;
    openPage(&page, NewDesignWizardPage::FieldsAllExceptInputFile, QStringLiteral("a"));
    page.combo()->setCurrentText(QStringLiteral("Empty Directory First"));
    QCOMPARE(int(page.page->existingFolderHandlingOption()), 0x0400);

    // The choice to empty was made for "a". This folder counts as empty, so the row disappears and
    // the earlier choice must no longer be reported, or hidden files could be deleted unasked.
    page.page->setDesignName(QStringLiteral("hidden"));
    QVERIFY(!page.rowShown());
    QCOMPARE(int(page.page->existingFolderHandlingOption()), 0x0800);

    // Passing through an empty folder must not bring the old choice back: the next occupied folder
    // starts with the harmless entry.
    page.page->setDesignName(QStringLiteral("b"));
    QCOMPARE(page.combo()->currentText(), QStringLiteral("Use Directory As Is"));

    // The same folder checked again keeps the user's choice.
    page.combo()->setCurrentText(QStringLiteral("Empty Directory First"));
    page.page->handleRefreshWorkingFolder();
    QCOMPARE(page.combo()->currentText(), QStringLiteral("Empty Directory First"));
    // A path put in after the check is not the checked folder; a folder
    // browsed to is checked anew, and emptying is not carried to it.
    page.path()->setText(m_folder->filePath("designs/page/a"));
    // setText changes the field without the signal that real typing sends, so no new check runs.
    // The combo still says to empty, but the path no longer equals the checked folder, and the
    // answer must be use as is.
    QCOMPARE(int(page.page->existingFolderHandlingOption()), 0x0800);
    TestSupport::ScriptedAnswers answers;
    // The reply has to be queued before the click, because the click itself asks for the folder
    // and waits for an answer.
    answers.answerText(m_folder->filePath("designs/page/a"));
    QTest::mouseClick(
        page.page->findChild<QToolButton*>("browseWorkingFolderButton"), Qt::LeftButton);
    QCOMPARE(page.path()->text(), m_folder->filePath("designs/page/a"));
    // The field already showed this path, yet browsing to it counts as a new folder and resets the
    // choice that was made for "b".
    QCOMPARE(page.combo()->currentText(), QStringLiteral("Use Directory As Is"));
    QCOMPARE(int(page.page->existingFolderHandlingOption()), 0x0800);

    // Manual merge falls back to using a folder without designs as it is.
    page.page->setDesignName(QStringLiteral("merged"));
    // Manual merge has no entry in the list for "a", which holds no design file, so the selection
    // has to move to one that exists there.
    page.combo()->setCurrentText(QStringLiteral("Manual Merge"));
    page.page->setDesignName(QStringLiteral("a"));
    QCOMPARE(page.combo()->currentText(), QStringLiteral("Use Directory As Is"));
}

// Typing and browsing reach the page by different routes, through key events or a dialog, but must
// end in the same state, so one test body runs for both.
void tst_NewDesignWizardPage::folderOfTheUserIsCheckedAndKept_data()
{
    QTest::addColumn<bool>("browsed");
    QTest::newRow("typed") << false;
    QTest::newRow("browsed") << true;
}

// A folder the user types or browses to is judged as one the page proposed:
// a design of the page's name there is named before Next. Editing the name,
// refreshing and showing the page again keep that folder.
void tst_NewDesignWizardPage::folderOfTheUserIsCheckedAndKept()
{
    QFETCH(bool, browsed);
    // The folder lies outside the designs path, so the page could not have proposed it. If the
    // page went back to its own proposal, the path comparisons below would notice.
    const QString folder = QDir::toNativeSeparators(m_folder->filePath("boards/rev_c"));
    const QByteArray design = "<design/>\n";
    m_folder->writeFile("boards/rev_c/x.tvd.xml", design);
    m_folder->writeFile("boards/rev_c/top.vhd", "x");
    Page page;
    // As the import wizards have it: the design page, then their own.
    openPage(&page, NewDesignWizardPage::FieldsAllExceptInputFile, QStringLiteral("x"),
        QLatin1String(kStructureId), new QWizardPage);
    // The second wizard page is what gives this page a Next button; as the only page it would have
    // Finish instead.
    auto* notice = page.page->findChild<QWidget*>("existingDesignRow");
    auto* name = page.page->findChild<QLineEdit*>("nameEdit");
    auto* refresh = page.page->findChild<QToolButton*>("refreshWorkingFolderButton");
    QCOMPARE(page.path()->text(), repository("x"));
    QVERIFY(!notice->isVisibleTo(page.page));

    TestSupport::ScriptedAnswers answers;
    if (browsed) {
        answers.answerText(m_folder->filePath("boards/rev_c"));
        QTest::mouseClick(
            page.page->findChild<QToolButton*>("browseWorkingFolderButton"), Qt::LeftButton);
    } else {
        // Click, select all and type, as a user would. Real key events are needed because
        // QLineEdit reports them as edits, which a plain setText does not do.
        QTest::mouseClick(page.path(), Qt::LeftButton);
        QTest::keyClick(page.path(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(page.path(), folder);
    }
    QCOMPARE(page.path()->text(), folder);
    QVERIFY(notice->isVisibleTo(page.page));
    const QString said = page.page->findChild<QLabel*>("existingDesignLabel")->text();
    // The notice must name both the design and the full file. A file counts as this design when it
    // is the name plus .tvd.xml, here x.tvd.xml for "x".
    QVERIFY2(said.contains(QStringLiteral("A design named \"x\" already exists in this folder"))
            && said.contains(folder + QStringLiteral("/x.tvd.xml")),
        qPrintable(said));
    QCOMPARE(page.path()->toolTip(), QStringLiteral("This path is not empty."));

    // Another name: the folder stays, checked for that name.
    QTest::mouseClick(name, Qt::LeftButton);
    // The cursor goes to the end first, so the typed digit makes "x2". No x2.tvd.xml exists and
    // the notice goes away, but x.tvd.xml still makes the folder one that can be merged into.
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClick(name, Qt::Key_2);
    QCOMPARE(page.path()->text(), folder);
    QVERIFY(!notice->isVisibleTo(page.page));
    QVERIFY(page.rowShown());
    QCOMPARE(page.combo()->currentText(), QStringLiteral("Automatic Merge"));
    // Back to "x" the file matches again, so the notice must return although the folder itself was
    // not touched.
    QTest::keyClick(name, Qt::Key_Backspace);
    QCOMPARE(page.path()->text(), folder);
    QVERIFY(notice->isVisibleTo(page.page));
    QTest::mouseClick(refresh, Qt::LeftButton);
    QCOMPARE(page.path()->text(), folder);
    QVERIFY(notice->isVisibleTo(page.page));

    // Next refuses as the notice said, and leaves the design file alone.
    answers.answerCustomButton(1);
    // Next opens a question, so its answer is queued beforehand. The page must stay current, and
    // the file is read back to prove that it still holds the bytes written at the start.
    QTest::mouseClick(page.wizard.button(QWizard::NextButton), Qt::LeftButton);

    QCOMPARE(answers.askedTitles().last(), QStringLiteral("Design Already Exists"));
    QCOMPARE(page.wizard.currentPage(), page.page);
    QFile file(m_folder->filePath("boards/rev_c/x.tvd.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), design);
    QCOMPARE(page.wizard.field("FieldWorkingFolderPath").toString(), folder);

    // An emptied field waits for a folder; refreshing proposes one again.
    QTest::mouseClick(page.path(), Qt::LeftButton);
    QTest::keyClick(page.path(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(page.path(), Qt::Key_Delete);
    QCOMPARE(page.path()->text(), QString());
    QCOMPARE(page.path()->styleSheet(), QStringLiteral("QLineEdit{color: red}"));
    QVERIFY(!page.wizard.button(QWizard::NextButton)->isEnabled());
    QVERIFY(!notice->isVisibleTo(page.page));
    // Refresh kept the user's folder earlier because the field had a value. With the field empty
    // the same button returns to the folder proposed for the name "x".
    QTest::mouseClick(refresh, Qt::LeftButton);
    QCOMPARE(page.path()->text(), repository("x"));
    QVERIFY(page.wizard.button(QWizard::NextButton)->isEnabled());
}

// The label belongs to the merge choices: it shows for automatic and manual merge and hides when
// the folder is to be emptied. Its text is built from the current clone configuration, so no
// provider name is fixed here.
void tst_NewDesignWizardPage::mergeConfigurationLabel()
{
    m_folder->writeFile("designs/page/x/old.tvd.xml", "x");
    Page page;
    openPage(&page, NewDesignWizardPage::FieldsAllExceptInputFile, QStringLiteral("x"));
    auto* label = page.page->findChild<QLabel*>("mergeConfigurationLabel");
    QVERIFY(label->isVisibleTo(page.page));
    QCOMPARE(label->text(),
        "Merge configuration provided by: <b>"
            + DesignManager::instance()->cloneConfiguration().providerName + "</b>");
    page.combo()->setCurrentText(QStringLiteral("Empty Directory First"));
    QVERIFY(!label->isVisibleTo(page.page));
    page.combo()->setCurrentText(QStringLiteral("Manual Merge"));
    QVERIFY(label->isVisibleTo(page.page));
}

void tst_NewDesignWizardPage::inputFile()
{
    // writeFile returns the path of the file it wrote, which goes into the record as the input
    // file and later serves as the browse answer.
    const QString source = m_folder->writeFile("import/board.qpf", "x");
    DesignIdParameters parameters(QStringLiteral("Custom Design"), QLatin1String(kStructureId));
    parameters.designFilePath = source;
    QWizard wizard;
    auto* page = new NewDesignWizardPage(NewDesignWizardPage::FieldsAll, "Design Information",
        "Import a project.", parameters, QStringLiteral("Projects (*.qpf)"));
    wizard.addPage(page);
    wizard.show();
    // The record's identity is filled after the input file.
    QCOMPARE(wizard.field("FieldDesignName").toString(), QStringLiteral("New_Design"));
    QCOMPARE(wizard.field("FieldInputDesignFile").toString(), source);
    QVERIFY(page->isComplete());

    auto* input = page->findChild<QLineEdit*>("inputFileEdit");
    // The name follows the input file's base name even when the file is missing: gone.qpf gives
    // "gone". The missing file only turns the field red and makes the page incomplete.
    input->setText(m_folder->filePath("import/gone.qpf"));
    QCOMPARE(wizard.field("FieldDesignName").toString(), QStringLiteral("gone"));
    QCOMPARE(input->styleSheet(), QStringLiteral("QLineEdit{color: red}"));
    QCOMPARE(input->toolTip(), QStringLiteral("The input file specified does not exist."));
    QVERIFY(!page->isComplete());

    TestSupport::ScriptedAnswers answers;
    answers.answerText(source);
    QTest::mouseClick(page->findChild<QToolButton*>("browseInputFileButton"), Qt::LeftButton);
    // The filter given to the constructor has to reach the file dialog unchanged, so the recorded
    // question is checked and not just the result.
    QCOMPARE(answers.records().first().question.filter, QStringLiteral("Projects (*.qpf)"));
    QCOMPARE(wizard.field("FieldDesignName").toString(), QStringLiteral("board"));
    QCOMPARE(input->styleSheet(), QStringLiteral("QLineEdit{color: black}"));
    QVERIFY(page->isComplete());

    // Without a file in the record the page starts incomplete.
    QWizard empty_wizard;
    auto* empty = new NewDesignWizardPage(NewDesignWizardPage::FieldsAll, "Design Information",
        QString(), DesignIdParameters("Custom Design", kStructureId), QString());
    empty_wizard.addPage(empty);
    QVERIFY(!empty->isComplete());
}

// A page with nothing but the path has no name to build a proposal from. It takes the folder from
// the record, still checks it and offers the policy row, and is complete although there is no
// design name.
void tst_NewDesignWizardPage::pathOnlyPage()
{
    const QString folder = m_folder->filePath("archive target");
    m_folder->writeFile("archive target/data.bin", "x");
    DesignIdParameters parameters;
    parameters.workingFolderPath = folder;
    QWizard wizard;
    auto* page = new NewDesignWizardPage(NewDesignWizardPage::FieldWorkingFolderPath,
        "Design Details", QString(), parameters, QString());
    wizard.addPage(page);
    wizard.show();
    QCOMPARE(wizard.field("FieldWorkingFolderPath").toString(), QDir::toNativeSeparators(folder));
    QVERIFY(page->findChild<QWidget*>("existingFolderRow")->isVisibleTo(page));
    QVERIFY(page->isComplete());
}

// The design-from-folder wizard fixes its source folder as the path: it is
// checked and kept, and no policy could ever act on the user's source.
void tst_NewDesignWizardPage::fixedPathIsKeptAndOffersNoPolicy()
{
    const QString source = m_folder->filePath("src");
    m_folder->writeFile("src/old.tvd.xml", "x");
    Page page;
    openPage(&page, NewDesignWizardPage::FieldFlags(815), QStringLiteral("x"));
    // Fixing the path makes the field read-only, and switching off tracking stops name changes
    // from moving it. Both are set before the rename and the refresh below, which would otherwise
    // propose a folder under the repository.
    page.page->setWorkingFolderPathFixed(true);
    page.page->setWorkingFolderPathTracksNameChanges(false);
    page.page->setWorkingFolderPath(source);
    page.page->setDesignName(QStringLiteral("src"));
    page.page->handleRefreshWorkingFolder();
    QCOMPARE(page.path()->text(), source);
    QVERIFY(page.path()->isReadOnly());
    QCOMPARE(page.path()->toolTip(), QStringLiteral("This path is not empty."));
    // The source holds a design file, which on an ordinary page would bring up the merge choices.
    QVERIFY(!page.rowShown());
    // The input carries both 0x1000 and 0x0400, merge and empty. Neither may come through for a
    // source folder: 0x1783 without 0x1400 is 0x0383, and with 0x0800 it is 0x0B83.
    QCOMPARE(int(page.page->updateParserOptionsWithExistingFolderHandlingPolicy(Options(0x1783))),
        0x0B83);
}

// The page is used without a wizard here, since the link between the check box and its followers
// lies inside the page. Switching off and on again shows that the widgets recover their enabled
// state.
void tst_NewDesignWizardPage::createCheckControlsFolderWidgets()
{
    NewDesignWizardPage page(NewDesignWizardPage::FieldsAllExceptInputFile, "Design Information",
        "", DesignIdParameters("Custom Design", kStructureId), QString());
    auto* create = page.findChild<QCheckBox*>("createWorkingFolderCheck");
    QVERIFY(create->isChecked());
    QVERIFY(!page.findChild<QCheckBox*>("populateWorkingFolderCheck")->isChecked());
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

// The browser of the design repositories opens beside the page; a design
// picked in it fills and locks the identity and the working folder, and
// closing the browser unlocks them and lets the name move the path again.
void tst_NewDesignWizardPage::repositoryBrowserLendsAnIdentity()
{
    {
        Page hidden;
        DesignIdParameters parameters(QStringLiteral("Custom Design"), QLatin1String(kStructureId));
        // The description is given but the browse flag is taken out, and the button must stay
        // hidden. Together with the defaults test, which has the flag but no description, this
        // shows that both are needed.
        hidden.page = new NewDesignWizardPage(NewDesignWizardPage::FieldFlags(QFlag(
                int(NewDesignWizardPage::FieldDesignVLNV) & ~int(NewDesignWizardPage::FieldBrowseRepository))),
            "Design Information", "About the design", parameters, QString());
        hidden.wizard.addPage(hidden.page);
        hidden.wizard.show();
        QVERIFY(!hidden.page->findChild<QToolButton*>("browseRepositoryButton")
                     ->isVisibleTo(hidden.page));
    }

    Page page;
    DesignIdParameters parameters(QStringLiteral("Custom Design"), QLatin1String(kStructureId));
    parameters.name = QStringLiteral("fresh");
    page.page = new NewDesignWizardPage(NewDesignWizardPage::FieldsAllExceptInputFile,
        "Design Information", "About the design", parameters, QString());
    page.wizard.addPage(page.page);
    page.wizard.show();
    QWizard& wizard = page.wizard;
    auto* button = page.page->findChild<QToolButton*>("browseRepositoryButton");
    QVERIFY(button->isVisibleTo(page.page));
    QCOMPARE(button->text(), QStringLiteral("Browse Repository"));

    QTest::mouseClick(button, Qt::LeftButton);
    // The browser is a child of the page that can be found only while it is open. The check right
    // after the lookup ends the test if it is missing, before the pointer is used.
    auto* browser = page.page->findChild<CoreGui::ObserverWidget*>("repositoryBrowser");
    QVERIFY(browser);
    QVERIFY(browser->isVisibleTo(page.page));
    QCOMPARE(browser->globalMetaType(), QStringLiteral("Design Repository"));
    QVERIFY(browser->observerContext());
    QCOMPARE(button->text(), QStringLiteral("Hide Repository"));
    QCOMPARE(button->arrowType(), Qt::RightArrow);

    // Anything but one repository item changes nothing.
    DesignIdParameters picked(QStringLiteral("Custom Design"), QLatin1String(kStructureId));
    picked.vendor = QStringLiteral("acme");
    picked.library = QStringLiteral("ip");
    picked.name = QStringLiteral("uart");
    picked.version = QStringLiteral("2.1");
    // Deliberately not a path the page would propose for "uart", so the later comparisons can tell
    // a borrowed folder from a proposed one.
    picked.workingFolderPath = m_folder->filePath("elsewhere/uart");
    TervalonCore::RepositoryItem item(picked);
    TervalonCore::RepositoryItem other(picked);
    QObject stranger;
    // The three cases are no selection, an object of another type and two repository items. The
    // two items carry equal data, so it is the count that makes the page ignore them.
    for (const QList<QObject*>& ignored :
        { QList<QObject*> {}, QList<QObject*> { &stranger }, QList<QObject*> { &item, &other } }) {
        emit browser->selectedObjectsChanged(ignored);
        QCOMPARE(wizard.field("FieldDesignName").toString(), QStringLiteral("fresh"));
    }

    // Emitting the browser's own signal stands for a user's selection and needs no filled
    // repository view. The folder must come from the item, so designs/page/uart would be wrong
    // here.
    emit browser->selectedObjectsChanged({ &item });
    QCOMPARE(wizard.field("FieldDesignVendor").toString(), QStringLiteral("acme"));
    QCOMPARE(wizard.field("FieldDesignLibrary").toString(), QStringLiteral("ip"));
    QCOMPARE(wizard.field("FieldDesignName").toString(), QStringLiteral("uart"));
    QCOMPARE(wizard.field("FieldDesignVersion").toString(), QStringLiteral("2.1"));
    QCOMPARE(wizard.field("FieldWorkingFolderPath").toString(), picked.workingFolderPath);
    for (const char* name : { "vendorEdit", "libraryEdit", "nameEdit", "versionEdit",
             "workingFolderPathEdit", "createWorkingFolderCheck", "browseWorkingFolderButton" })
        QVERIFY2(!page.page->findChild<QWidget*>(name)->isEnabled(), name);

    // Closing the browser unlocks everything and the name drives the path again.
    QTest::mouseClick(button, Qt::LeftButton);
    // Deletion of the browser may wait for the event loop, so QTRY_VERIFY keeps processing events
    // until the child is gone or its timeout ends.
    QTRY_VERIFY(!page.page->findChild<CoreGui::ObserverWidget*>("repositoryBrowser"));
    QCOMPARE(button->text(), QStringLiteral("Browse Repository"));
    for (const char* name : { "vendorEdit", "libraryEdit", "nameEdit", "versionEdit",
             "workingFolderPathEdit", "createWorkingFolderCheck", "browseWorkingFolderButton" })
        QVERIFY2(page.page->findChild<QWidget*>(name)->isEnabled(), name);
    QVERIFY(!page.path()->isReadOnly());
    // The borrowed identity stays after closing, but the borrowed folder does not: the name is
    // still "uart" while the path returns to the structure's repository.
    QCOMPARE(wizard.field("FieldWorkingFolderPath").toString(), repository("uart"));
    wizard.setField("FieldDesignName", QStringLiteral("spi"));
    QCOMPARE(wizard.field("FieldWorkingFolderPath").toString(), repository("spi"));

    // A next run closes an open browser.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(page.page->findChild<CoreGui::ObserverWidget*>("repositoryBrowser"));
    // Preparing the page again with new parameters must also end the browser, otherwise a
    // selection from the earlier run could still overwrite the new identity.
    page.page->updateDesignIdParameters(parameters);
    QTRY_VERIFY(!page.page->findChild<CoreGui::ObserverWidget*>("repositoryBrowser"));
}

// The include after this line pulls in the code that Qt's moc generates, needed here because the
// Q_OBJECT class is declared in a source file and not in a header.
TRV_TEST_MAIN(tst_NewDesignWizardPage)
#include "tst_newdesignwizardpage.moc"
