#include <creation/configurationwizard.h>
#include <interfaces/iconfigurationwizardpage.h>
#include <manager/designmanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>

#include <QApplication>
#include <QTimer>
#include <QWizardPage>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using namespace TervalonCore;

namespace {

// Offers one page per id, titled by its name and id.
class PageProvider : public QObject, public Interfaces::IConfigurationWizardPage
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IConfigurationWizardPage)

public:
    PageProvider(const QString& name, const QList<int>& ids)
        : m_name(name)
        , m_ids(ids)
    {
    }
    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    QMap<int, QWizardPage*> wizardPages() const override
    {
        QMap<int, QWizardPage*> pages;
        for (int id : m_ids) {
            auto* page = new QWizardPage;
            page->setTitle(m_name + QString::number(id));
            pages.insert(id, page);
        }
        return pages;
    }

private:
    QString m_name;
    QList<int> m_ids;
};

QStringList titles(const QWizard* wizard)
{
    QStringList result;
    for (int id : wizard->pageIds())
        result << wizard->page(id)->title();
    return result;
}

} // namespace

// The configuration wizard orders the plug-ins' pages by their ids, whatever
// the pool order, and the design manager frames them with its welcome and
// closing pages.
class tst_ConfigurationWizard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pageOrder_data();
    void pageOrder();
    void callerPagesFrameTheProviders();
    void designManagerRunsTheWizard();
};

void tst_ConfigurationWizard::pageOrder_data()
{
    QTest::addColumn<QList<int>>("a");
    QTest::addColumn<QList<int>>("b");
    QTest::addColumn<QStringList>("aFirst"); // A registered before B
    QTest::addColumn<QStringList>("bFirst"); // B registered before A

    const QStringList sequential { "A0", "A1", "A2", "B5" };
    QTest::newRow("one after the other")
        << QList<int> { 0, 1, 2 } << QList<int> { 5 } << sequential << sequential;
    const QStringList interleaved { "A0", "B1", "B2", "A3" };
    QTest::newRow("interleaved")
        << QList<int> { 0, 3 } << QList<int> { 1, 2 } << interleaved << interleaved;
    // The provider found later stands first.
    QTest::newRow("equal ids") << QList<int> { 0 } << QList<int> { 0 }
                               << QStringList { "B0", "A0" } << QStringList { "A0", "B0" };
}

void tst_ConfigurationWizard::pageOrder()
{
    QFETCH(QList<int>, a);
    QFETCH(QList<int>, b);
    QFETCH(QStringList, aFirst);
    QFETCH(QStringList, bFirst);

    Core::Interfaces::IObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    for (bool a_first : { true, false }) {
        PageProvider provider_a(QStringLiteral("A"), a);
        PageProvider provider_b(QStringLiteral("B"), b);
        pool->registerObject(a_first ? &provider_a : &provider_b);
        pool->registerObject(a_first ? &provider_b : &provider_a);
        ConfigurationWizard wizard;
        wizard.initialize();
        QCOMPARE(titles(&wizard), a_first ? aFirst : bFirst);
        QCOMPARE(wizard.pageProviders().size(), 2);
        pool->removeObject(&provider_a);
        pool->removeObject(&provider_b);
    }
}

void tst_ConfigurationWizard::callerPagesFrameTheProviders()
{
    PageProvider provider(QStringLiteral("P"), { 7, 3 });
    QObject not_a_provider;
    Core::CorvexaCoreApplication::objectManager()->registerObject(&not_a_provider);
    Core::CorvexaCoreApplication::objectManager()->registerObject(&provider);
    ConfigurationWizard wizard;
    QVERIFY(!wizard.testAttribute(Qt::WA_QuitOnClose));
    QCOMPARE(wizard.size(), QSize(550, 500));
    auto* first = new QWizardPage;
    first->setTitle(QStringLiteral("first"));
    wizard.addPage(first);
    wizard.initialize();
    auto* last = new QWizardPage;
    last->setTitle(QStringLiteral("last"));
    wizard.addPage(last);
    QCOMPARE(titles(&wizard), (QStringList { "first", "P3", "P7", "last" }));
    Core::CorvexaCoreApplication::objectManager()->removeObject(&provider);
    Core::CorvexaCoreApplication::objectManager()->removeObject(&not_a_provider);
}

void tst_ConfigurationWizard::designManagerRunsTheWizard()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    PageProvider provider(QStringLiteral("P"), { 1 });
    Core::CorvexaCoreApplication::objectManager()->registerObject(&provider);
    QStringList seen;
    QList<QWizard*> shown;
    QStringList startPages;
    QTimer timer;
    timer.setInterval(10);
    connect(&timer, &QTimer::timeout, this, [&] {
        auto* wizard = qobject_cast<QWizard*>(QApplication::activeModalWidget());
        if (!wizard)
            return;
        timer.stop();
        shown << wizard;
        seen = titles(wizard);
        seen.prepend(wizard->windowTitle());
        startPages << wizard->currentPage()->title();
        // The user goes through to the last page and leaves there.
        while (!wizard->currentPage()->isFinalPage() && wizard->currentPage()->nextId() != -1)
            wizard->next();
        wizard->reject();
    });
    for (int run = 0; run < 2; ++run) {
        timer.start();
        DesignManager::instance()->showWidgetConfigurationWizard();
    }
    QCOMPARE(seen,
        (QStringList { "Configuration Wizard", "Welcome to Tervalon Workspace", "P1",
            "That's it! You are ready to go." }));
    // Made once and kept.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.first(), shown.last());
    // Each run starts at the welcome page, wherever the last one ended.
    QCOMPARE(startPages, QStringList({"Welcome to Tervalon Workspace", "Welcome to Tervalon Workspace"}));
    QVERIFY(!shown.first()->testAttribute(Qt::WA_QuitOnClose));
    Core::CorvexaCoreApplication::objectManager()->removeObject(&provider);
}

TRV_TEST_MAIN(tst_ConfigurationWizard)
#include "tst_configurationwizard.moc"
