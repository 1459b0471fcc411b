#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/configpage.h>
#include <corvexagui/configurationwidget.h>
#include <corvexagui/deferredconfigpage.h>
#include <corvexagui/iconfigpage.h>

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <testsupport/testmain.h>

using namespace CoreGui;

// A page that records what the settings window does to it.
class TestPage : public QWidget, public CoreGui::Interfaces::IConfigPage
{
    Q_OBJECT
    Q_INTERFACES(CoreGui::Interfaces::IConfigPage)

public:
    TestPage(const QString& title, const QString& category, bool restore = false)
        : m_title(title)
        , m_category(category)
        , m_restore(restore)
    {
    }

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    QWidget* configPageWidget() override { return this; }
    Core::CorvexaCategory configPageCategory() const override
    {
        return m_category.isEmpty() ? Core::CorvexaCategory() : Core::CorvexaCategory(m_category);
    }
    QString configPageTitle() const override { return m_title; }
    void configPageApply() override { ++applied; }
    void configPageRestoreDefaults() override { ++restored; }
    bool supportsRestoreDefaults() const override { return m_restore; }
    void configPageInitialize() override
    {
        ++initialized;
        paintsBeforeInitialize = paints;
    }

    int initialized = 0;
    int applied = 0;
    int restored = 0;
    int paints = 0;
    int paintsBeforeInitialize = -1;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }

private:
    QString m_title;
    QString m_category;
    bool m_restore;
};

// Gives the "Designs" group its icon.
class GroupIcons : public QObject, public CoreGui::Interfaces::IGroupedConfigPageInfoProvider
{
    Q_OBJECT
    Q_INTERFACES(CoreGui::Interfaces::IGroupedConfigPageInfoProvider)

public:
    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    bool isProviderForCategory(const Core::CorvexaCategory& category) const override
    {
        return category == Core::CorvexaCategory("Designs");
    }
    QIcon groupedConfigPageIcon(const Core::CorvexaCategory& category) const override
    {
        if (!isProviderForCategory(category))
            return QIcon();
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::green);
        return QIcon(pixmap);
    }
};

// A page with one edit that stands for a stored setting.
class EditPage : public QWidget, public CoreGui::Interfaces::IConfigPage
{
    Q_OBJECT
    Q_INTERFACES(CoreGui::Interfaces::IConfigPage)

public:
    explicit EditPage(const QString& title)
        : m_title(title)
        , edit(new QLineEdit(this))
    {
        setLayout(new QVBoxLayout);
        layout()->addWidget(edit);
    }

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    QWidget* configPageWidget() override { return this; }
    QString configPageTitle() const override { return m_title; }
    void configPageApply() override { stored = edit->text(); }
    void configPageInitialize() override { edit->setText(stored); }

    QString stored = QStringLiteral("trunk/tags");

private:
    QString m_title;

public:
    QLineEdit* edit;
};

// A page on the shared base: it builds its edit in setUpPage() and shows the
// stored value in readSettings().
class StoredPage : public ConfigPage
{
    Q_OBJECT

public:
    explicit StoredPage(const DeferredConfigPage::Description& description)
        : ConfigPage(description)
    {
    }

    void configPageApply() override { stored = edit->text(); }

    QString stored = QStringLiteral("trunk/tags");
    QLineEdit* edit = nullptr;
    int setUps = 0;
    int reads = 0;

protected:
    void setUpPage() override
    {
        ++setUps;
        edit = new QLineEdit(this);
        setLayout(new QVBoxLayout);
        layout()->addWidget(edit);
    }
    void readSettings() override
    {
        ++reads;
        edit->setText(stored);
    }
};

class tst_ConfigurationWidget : public QObject
{
    Q_OBJECT

private slots:
    void initializeOnceBeforeFirstShow();
    void applyReachesInitializedPagesOnly();
    void groupsFromThePool();
    void flatDisplayAndActivePage();
    void deferredPageBuiltWhenFirstShown();
    void closingDropsUnappliedEdits_data();
    void closingDropsUnappliedEdits();
    void sharedPageSetsUpOnceAndReadsEachTime();
};

static QPushButton* button(ConfigurationWidget& widget, QDialogButtonBox::StandardButton which)
{
    return widget.findChild<QDialogButtonBox*>()->button(which);
}

void tst_ConfigurationWidget::initializeOnceBeforeFirstShow()
{
    TestPage display("Display Options", "Designs");
    TestPage general("General", "Designs");
    TestPage environment("General", "Environment");
    ConfigurationWidget widget;
    widget.setCategorizedTabDisplay(true);
    widget.initialize({ &display, &general, &environment });
    QCOMPARE(widget.groupNames(), QStringList({ "Designs", "Environment" }));
    QCOMPARE(display.initialized, 0); // nothing before the window shows

    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QCOMPARE(widget.activePageTitle(), QString("Display Options"));
    QCOMPARE(display.initialized, 1);
    QCOMPARE(display.paintsBeforeInitialize, 0);
    QCOMPARE(general.initialized, 0);
    QCOMPARE(environment.initialized, 0);

    widget.findChild<QTabWidget*>()->setCurrentIndex(1);
    QCOMPARE(general.initialized, 1);
    QCOMPARE(general.paintsBeforeInitialize, 0);

    widget.findChild<QListWidget*>()->setCurrentRow(1);
    QCOMPARE(environment.initialized, 1);
    widget.findChild<QListWidget*>()->setCurrentRow(0);
    widget.hide();
    widget.show();
    QCOMPARE(display.initialized, 1);
    QCOMPARE(general.initialized, 1);
    QCOMPARE(environment.initialized, 1);
}

void tst_ConfigurationWidget::applyReachesInitializedPagesOnly()
{
    TestPage seen("Repositories", "Environment", true);
    TestPage unseen("Linked Scripts", "Scripting");
    ConfigurationWidget widget;
    widget.setCategorizedTabDisplay(true);
    widget.initialize({ &seen, &unseen });
    widget.show();
    QVERIFY(widget.setActivePage("Repositories"));

    QVERIFY(button(widget, QDialogButtonBox::RestoreDefaults)->isEnabled());
    button(widget, QDialogButtonBox::RestoreDefaults)->click();
    QCOMPARE(seen.restored, 1);
    button(widget, QDialogButtonBox::Apply)->click();
    QCOMPARE(seen.applied, 1);
    QCOMPARE(unseen.applied, 0); // never shown, so its form holds nothing to write

    button(widget, QDialogButtonBox::Ok)->click();
    QCOMPARE(seen.applied, 2);
    QVERIFY(!widget.isVisible());
    QVERIFY(widget.setActivePage("Linked Scripts"));
    QVERIFY(!button(widget, QDialogButtonBox::RestoreDefaults)->isEnabled());
}

void tst_ConfigurationWidget::groupsFromThePool()
{
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    const Core::CorvexaCategory pages("GUI::Configuration Pages (IConfigPage)");
    auto* icons = new GroupIcons;
    auto* designs = new TestPage("General", "Designs");
    auto* logging = new TestPage("Logging", QString());
    pool->registerObject(icons);
    pool->registerObject(designs, pages);
    pool->registerObject(logging);

    auto* widget = new ConfigurationWidget;
    widget->setCategorizedTabDisplay(true);
    widget->initialize();
    QCOMPARE(widget->groupNames(), QStringList({ "Designs", "Logging" }));
    auto* list = widget->findChild<QListWidget*>();
    QVERIFY(!list->item(0)->icon().isNull());

    // A page a plug-in registers later still appears.
    auto* vcs = new TestPage("General", "Version Control");
    pool->registerObject(vcs, pages);
    QCOMPARE(widget->groupNames(), QStringList({ "Designs", "Logging", "Version Control" }));

    // Every group's name shows whole, the long ones too.
    auto* ci = new TestPage("Jenkins", "Continuous Integration Of Very Long Group Names Indeed");
    pool->registerObject(ci, pages);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    QVERIFY2(list->viewport()->width() >= list->sizeHintForColumn(0),
             qPrintable(QString::number(list->viewport()->width())));
    pool->removeObject(ci);
    delete ci;

    // The window does not own the pool's pages.
    delete widget;
    QVERIFY(pool->isRegistered(designs));
    QVERIFY(!designs->parent());
    for (QObject* object : QList<QObject*>({ icons, designs, logging, vcs })) {
        pool->removeObject(object);
        delete object;
    }
}

void tst_ConfigurationWidget::flatDisplayAndActivePage()
{
    TestPage designs("General", "Designs");
    TestPage editors("External Editors", "Editing");
    ConfigurationWidget widget;
    widget.initialize({ &designs, &editors });
    QCOMPARE(widget.groupNames(), QStringList({ "Designs / General", "Editing / External Editors" }));
    QVERIFY(widget.hasPage("External Editors"));
    QVERIFY(!widget.hasPage("Documentation"));
    QVERIFY(!widget.setActivePage("Documentation"));
    QVERIFY(widget.setActivePage("External Editors"));
    QCOMPARE(widget.activePage(), &editors);
    widget.show();
    QCOMPARE(editors.initialized, 1);
    QCOMPARE(designs.initialized, 0);
}

// A page whose widgets are costly stands listed under its title and is built
// only when the window first shows it; until then it takes no part.
void tst_ConfigurationWidget::deferredPageBuiltWhenFirstShown()
{
    int builds = 0;
    TestPage* built = nullptr;
    DeferredConfigPage::Description binary;
    binary.title = "Binary Editor";
    binary.category = Core::CorvexaCategory("Editing");
    binary.supportsRestoreDefaults = true;
    DeferredConfigPage lazy(binary, [&] {
        ++builds;
        built = new TestPage("Binary Editor", "Editing", true);
        return built;
    });
    DeferredConfigPage::Description scripts;
    scripts.title = "Linked Scripts";
    scripts.category = Core::CorvexaCategory("Scripting");
    DeferredConfigPage unseen(scripts, [&] {
        ++builds;
        return new TestPage("Linked Scripts", "Scripting");
    });
    TestPage text("Text Editor", "Editing");
    ConfigurationWidget widget;
    widget.setCategorizedTabDisplay(true);
    widget.initialize({&lazy, &text, &unseen});
    QCOMPARE(widget.groupNames(), QStringList({"Editing", "Scripting"}));
    QVERIFY(widget.hasPage("Binary Editor"));
    QCOMPARE(builds, 0);
    unseen.configPageApply();
    QCOMPARE(builds, 0);

    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QCOMPARE(widget.activePageTitle(), QString("Binary Editor"));
    QCOMPARE(builds, 1);
    QVERIFY(built);
    QCOMPARE(lazy.page(), built);
    QCOMPARE(built->initialized, 1);
    QVERIFY(built->isVisible());
    QCOMPARE(built->parentWidget(), lazy.configPageWidget());
    QVERIFY(button(widget, QDialogButtonBox::RestoreDefaults)->isEnabled());
    button(widget, QDialogButtonBox::RestoreDefaults)->click();
    QCOMPARE(built->restored, 1);
    button(widget, QDialogButtonBox::Apply)->click();
    QCOMPARE(built->applied, 1);

    widget.hide();
    widget.show();
    QCOMPARE(builds, 1);
    QCOMPARE(built->initialized, 1);
    QVERIFY(widget.setActivePage("Linked Scripts"));
    QCOMPARE(builds, 2);
}

void tst_ConfigurationWidget::closingDropsUnappliedEdits_data()
{
    QTest::addColumn<bool>("closeButton"); // else the window's own close
    QTest::newRow("Close button") << true;
    QTest::newRow("window closed") << false;
}

// An edit abandoned with Close neither shows again nor reaches the settings
// with a later OK; an applied one stays.
void tst_ConfigurationWidget::closingDropsUnappliedEdits()
{
    QFETCH(bool, closeButton);
    EditPage subversion("Subversion");
    EditPage other("Other");
    ConfigurationWidget widget;
    widget.initialize({ &subversion, &other });
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    widget.setActivePage("Subversion");
    QCOMPARE(subversion.edit->text(), QStringLiteral("trunk/tags"));
    subversion.edit->selectAll();
    QTest::keyClicks(subversion.edit, QStringLiteral("abandoned"));
    if (closeButton)
        QTest::mouseClick(button(widget, QDialogButtonBox::Close), Qt::LeftButton);
    else
        QVERIFY(widget.close());
    QVERIFY(!widget.isVisible());
    QCOMPARE(subversion.stored, QStringLiteral("trunk/tags"));

    // Reopened on another page: OK writes nothing of the abandoned edit.
    widget.setActivePage("Other");
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTest::mouseClick(button(widget, QDialogButtonBox::Ok), Qt::LeftButton);
    QCOMPARE(subversion.stored, QStringLiteral("trunk/tags"));

    widget.show();
    widget.setActivePage("Subversion");
    QCOMPARE(subversion.edit->text(), QStringLiteral("trunk/tags"));
    subversion.edit->selectAll();
    QTest::keyClicks(subversion.edit, QStringLiteral("kept"));
    QTest::mouseClick(button(widget, QDialogButtonBox::Apply), Qt::LeftButton);
    QTest::mouseClick(button(widget, QDialogButtonBox::Close), Qt::LeftButton);
    widget.show();
    widget.setActivePage("Subversion");
    QCOMPARE(subversion.edit->text(), QStringLiteral("kept"));
    QCOMPARE(subversion.stored, QStringLiteral("kept"));
}

// A page on the shared base is set up when first shown and shows its stored
// settings every time the window initialises it again, which drops an edit
// that was closed without applying. It reports what its description says.
void tst_ConfigurationWidget::sharedPageSetsUpOnceAndReadsEachTime()
{
    const DeferredConfigPage::Description description(QStringLiteral("Subversion"),
                                                      Core::CorvexaCategory(QStringLiteral("Version Control")),
                                                      QString(), QStringLiteral("qthelp://svn/settings.html"));
    StoredPage page(description);
    QCOMPARE(page.configPageTitle(), QStringLiteral("Subversion"));
    QCOMPARE(page.configPageCategory(), description.category);
    QCOMPARE(page.configPageHelpID(), QStringLiteral("qthelp://svn/settings.html"));
    EditPage other("Other");
    ConfigurationWidget widget;
    widget.initialize({&page, &other});
    QCOMPARE(page.setUps, 0);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QVERIFY(widget.setActivePage("Subversion"));
    QCOMPARE(page.setUps, 1);
    QCOMPARE(page.reads, 1);
    QCOMPARE(page.edit->text(), QStringLiteral("trunk/tags"));

    page.edit->selectAll();
    QTest::keyClicks(page.edit, QStringLiteral("abandoned"));
    QTest::mouseClick(button(widget, QDialogButtonBox::Close), Qt::LeftButton);
    widget.show();
    QVERIFY(widget.setActivePage("Subversion"));
    QCOMPARE(page.setUps, 1);
    QVERIFY(page.reads >= 2);
    QCOMPARE(page.edit->text(), QStringLiteral("trunk/tags"));
    QCOMPARE(page.findChildren<QLineEdit*>().size(), 1);
}

TRV_TEST_MAIN(tst_ConfigurationWidget)

#include "tst_configurationwidget.moc"
