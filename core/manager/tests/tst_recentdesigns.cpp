#include "managertestutils.h"

#include <manager/designmanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexagui/actioncontainer.h>
#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>
#include <testsupport/fakedesign.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/testsupport.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>
#include <testsupport/testmain.h>

using TervalonCore::DesignManager;
using TestSupport::FakeDesign;

namespace {

// A design of the session; its file exists only when the test writes it.
struct RecentDesign
{
    FakeDesign design;

    RecentDesign(const QString& name, const QString& file)
    {
        design.vendor = QStringLiteral("ostrel");
        design.library = QStringLiteral("dsp");
        design.name = name;
        design.major = 1;
        design.designFile = file;
        design.typeName = QStringLiteral("Firmware Design");
    }
    QString id() const { return design.designId(); }
};

using TestSupport::loggedMessages;

QStringList menuTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

} // namespace

// The recent designs: most recent first, at most ten, shared with other
// instances and later sessions through the local settings file, and the
// menus that offer them.
class tst_RecentDesigns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void mostRecentFirstAndAtMostTen();
    void overlongListFromTheFileIsCutBack();
    void keptInTheSettingsAcrossSessions();
    void removingAndClearing();
    void menusOfferClosedDesigns();
    void missingFileChosenFromTheMenu();
    void entriesFollowTheIdAndTellCopiesApart();

private:
    QString file(const QString& name) const { return m_files.filePath(name + QStringLiteral(".tvd.xml")); }
    QSettings settings() const { return QSettings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat); }

    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_files;
};

void tst_RecentDesigns::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    DesignManager::instance()->initialize(IDM::InitRecentDesigns);
}

void tst_RecentDesigns::init()
{
    QSettings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat).remove(QStringLiteral("Designs"));
    DesignManager::instance()->refreshRecentDesignData();
}

void tst_RecentDesigns::mostRecentFirstAndAtMostTen()
{
    DesignManager* manager = DesignManager::instance();
    QSignalSpy changed(manager, &DesignManager::recentDesignsChanged);
    QList<std::shared_ptr<RecentDesign>> designs;
    for (int i = 0; i < 11; ++i) {
        designs.append(std::make_shared<RecentDesign>(QStringLiteral("d%1").arg(i), file(QStringLiteral("d%1").arg(i))));
        manager->addRecentDesign(&designs.last()->design);
    }
    // The eleventh drops the first from the list and from both maps.
    QStringList expected;
    for (int i = 10; i >= 1; --i)
        expected.append(file(QStringLiteral("d%1").arg(i)));
    QCOMPARE(manager->recentDesignPaths(), expected);
    QCOMPARE(manager->recentDesignIDs().first(), designs.at(10)->id());
    QCOMPARE(manager->recentDesignTypes(), QStringList(10, QStringLiteral("Firmware Design")));
    QVERIFY(!settings().value(QStringLiteral("Designs/General/recent_design_map")).toMap().contains(file("d0")));
    QVERIFY(!settings().value(QStringLiteral("Designs/General/recent_design_types")).toMap().contains(file("d0")));
    QCOMPARE(changed.last().at(1).toStringList(), expected);

    // A listed design moves to the front; the count stays.
    manager->addRecentDesign(&designs.at(4)->design);
    QCOMPARE(manager->recentDesignPaths().size(), 10);
    QCOMPARE(manager->recentDesignPaths().first(), file("d4"));
    QCOMPARE(manager->recentDesignPaths().count(file("d4")), 1);
    QCOMPARE(manager->recentDesignPath(designs.at(4)->id()), file("d4"));
    QCOMPARE(manager->recentDesignPath(QStringLiteral("no.such.design.1.000")), QString());

    // Nothing for a null design or one that has no design file to open again.
    RecentDesign unsaved(QStringLiteral("unsaved"), QString());
    manager->addRecentDesign(nullptr);
    manager->addRecentDesign(&unsaved.design);
    QCOMPARE(manager->recentDesignPaths().first(), file("d4"));
    QVERIFY(!manager->recentDesignIDs().contains(unsaved.id()));
}

void tst_RecentDesigns::overlongListFromTheFileIsCutBack()
{
    // Twelve entries written by hand (or by an older version).
    QStringList stack;
    QVariantMap ids;
    for (int i = 0; i < 12; ++i) {
        stack.append(file(QStringLiteral("old%1").arg(i)));
        ids.insert(stack.last(), QStringLiteral("v.l.old%1.1.000").arg(i));
    }
    settings().setValue(QStringLiteral("Designs/General/recent_design_stack"), stack);
    settings().setValue(QStringLiteral("Designs/General/recent_design_map"), ids);
    DesignManager* manager = DesignManager::instance();
    manager->refreshRecentDesignData();
    QCOMPARE(manager->recentDesignPaths(), stack.mid(0, 10));

    RecentDesign fresh(QStringLiteral("fresh"), file("fresh"));
    manager->addRecentDesign(&fresh.design);
    QCOMPARE(manager->recentDesignPaths(), QStringList{file("fresh")} + stack.mid(0, 9));
    QCOMPARE(settings().value(QStringLiteral("Designs/General/recent_design_stack")).toStringList(),
             manager->recentDesignPaths());
    QCOMPARE(settings().value(QStringLiteral("Designs/General/recent_design_map")).toMap().size(), 10);
}

void tst_RecentDesigns::keptInTheSettingsAcrossSessions()
{
    DesignManager* manager = DesignManager::instance();
    RecentDesign fifo(QStringLiteral("fifo"), file("fifo"));
    RecentDesign uart(QStringLiteral("uart"), file("uart"));
    manager->addRecentDesign(&fifo.design);
    manager->addRecentDesign(&uart.design);

    // What a later session reads back.
    QSettings stored(manager->localSettingsPath(), QSettings::IniFormat);
    stored.beginGroup(QStringLiteral("Designs/General"));
    QCOMPARE(stored.value(QStringLiteral("recent_design_stack")).toStringList(), (QStringList{file("uart"), file("fifo")}));
    QCOMPARE(stored.value(QStringLiteral("recent_design_map")).toMap().value(file("fifo")).toString(), fifo.id());
    QCOMPARE(stored.value(QStringLiteral("recent_design_types")).toMap().value(file("uart")).toString(),
             QStringLiteral("Firmware Design"));

    // Another instance records a design meanwhile: it is read before the next
    // change, so neither entry is lost.
    QStringList stack = stored.value(QStringLiteral("recent_design_stack")).toStringList();
    QVariantMap ids = stored.value(QStringLiteral("recent_design_map")).toMap();
    stack.prepend(file("other"));
    ids.insert(file("other"), QStringLiteral("v.l.other.1.000"));
    stored.setValue(QStringLiteral("recent_design_stack"), stack);
    stored.setValue(QStringLiteral("recent_design_map"), ids);
    stored.sync();
    QSignalSpy changed(manager, &DesignManager::recentDesignsChanged);
    manager->refreshRecentDesignData();
    QCOMPARE(changed.count(), 1);
    manager->refreshRecentDesignData();
    QCOMPARE(changed.count(), 1); // nothing changed: no signal
    manager->addRecentDesign(&fifo.design);
    QCOMPARE(manager->recentDesignPaths(), (QStringList{file("fifo"), file("other"), file("uart")}));
    QCOMPARE(manager->recentDesignIDs().at(1), QStringLiteral("v.l.other.1.000"));

    // Finalising writes the list as the file holds it, not an older copy.
    settings().setValue(QStringLiteral("Designs/General/recent_design_stack"), QStringList{file("uart")});
    manager->finalize();
    QCOMPARE(settings().value(QStringLiteral("Designs/General/recent_design_stack")).toStringList(),
             QStringList{file("uart")});
}

void tst_RecentDesigns::removingAndClearing()
{
    DesignManager* manager = DesignManager::instance();
    RecentDesign kept(QStringLiteral("kept"), m_files.writeFile(QStringLiteral("kept.tvd.xml"), "x"));
    RecentDesign gone(QStringLiteral("gone"), file("gone"));
    RecentDesign lost(QStringLiteral("lost"), file("lost"));
    for (RecentDesign* design : {&lost, &kept, &gone})
        manager->addRecentDesign(&design->design);

    // A path is matched after cleaning.
    manager->removeRecentDesign(m_files.path() + QStringLiteral("/./lost.tvd.xml"));
    QCOMPARE(manager->recentDesignPaths(), (QStringList{file("gone"), kept.design.designFile}));

    manager->addRecentDesign(&lost.design);
    QStringList removed;
    const QStringList messages = loggedMessages([&] { removed = manager->removeNonExistingRecentDesigns(); });
    QCOMPARE(removed, (QStringList{file("lost"), file("gone")}));
    QVERIFY(messages.contains(QStringLiteral("Removed non-existing recent design path: ") + file("gone")));
    QVERIFY(messages.contains(QStringLiteral("Removed 2 non-existing recent design path(s).")));
    QCOMPARE(manager->recentDesignPaths(), QStringList{kept.design.designFile});
    QVERIFY(loggedMessages([&] { QVERIFY(manager->removeNonExistingRecentDesigns().isEmpty()); })
                .contains(QStringLiteral("Removed 0 non-existing recent design path(s).")));

    // "Clear List" of the menu.
    CoreGui::ActionContainer* container = manager->recentDesignsMenuContainer();
    QVERIFY(container && container->menu());
    const QList<QAction*> actions = container->menu()->actions();
    QAction* clear = actions.value(actions.size() - 2);
    QVERIFY(clear);
    QCOMPARE(clear->text(), QStringLiteral("Clear List"));
    clear->trigger();
    QVERIFY(manager->recentDesignPaths().isEmpty());
    QVERIFY(manager->recentDesignIDs().isEmpty());
    QVERIFY(manager->recentDesignTypes().isEmpty());
    QSettings stored(manager->localSettingsPath(), QSettings::IniFormat);
    QVERIFY(stored.contains(QStringLiteral("Designs/General/recent_design_stack")));
    QVERIFY(stored.value(QStringLiteral("Designs/General/recent_design_stack")).toStringList().isEmpty());
    QVERIFY(stored.value(QStringLiteral("Designs/General/recent_design_map")).toMap().isEmpty());
    QVERIFY(!container->menu()->isEnabled());
}

void tst_RecentDesigns::menusOfferClosedDesigns()
{
    DesignManager* manager = DesignManager::instance();
    CoreGui::ActionContainer* container = manager->recentDesignsMenuContainer();
    QVERIFY(container);
    QMenu* menu = container->menu();
    QCOMPARE(menu->title(), QStringLiteral("Recent Designs"));
    QCOMPARE(container->id(), QStringLiteral("File.RecentDesigns"));
    QVERIFY(!menu->isEnabled());

    auto* open = new FakeDesign;
    open->vendor = QStringLiteral("ostrel");
    open->library = QStringLiteral("dsp");
    open->name = QStringLiteral("open");
    open->major = 1;
    open->designFile = file("open");
    RecentDesign closed(QStringLiteral("closed"), file("closed"));
    manager->addRecentDesign(&closed.design);
    QVERIFY(manager->addDesign(open, true));
    // Opening a design records it; the open one is not offered.
    QCOMPARE(manager->recentDesignPaths(), (QStringList{file("open"), file("closed")}));
    QCOMPARE(menuTexts(menu), (QStringList{closed.id(), QStringLiteral("-"), QStringLiteral("Clear List"),
                                           QStringLiteral("Remove Non-Existing")}));
    QCOMPARE(menu->actions().first()->toolTip(), file("closed"));
    QVERIFY(menu->isEnabled());

    // The menu follows every change; a closed design is offered again.
    manager->removeRecentDesign(file("closed"));
    QVERIFY(!menu->isEnabled());
    QVERIFY(manager->closeOpenDesign(open->designId()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(menuTexts(menu).first(), QStringLiteral("ostrel.dsp.open.1.000"));
    QVERIFY(menu->isEnabled());
}

void tst_RecentDesigns::missingFileChosenFromTheMenu()
{
    DesignManager* manager = DesignManager::instance();
    RecentDesign gone(QStringLiteral("gone"), file("gone"));
    manager->addRecentDesign(&gone.design);
    QMenu* menu = manager->recentDesignsMenuContainer()->menu();
    QAction* entry = menu->actions().first();
    QCOMPARE(entry->objectName(), file("gone"));

    TestSupport::ScriptedAnswers answers;
    const QStringList messages = loggedMessages([&] { entry->trigger(); });
    QVERIFY(messages.contains(
        QStringLiteral("Previous design file does not exist anymore. Will not attempt to open it at: ") + file("gone")));
    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Cannot Find Previous Design File")});
    QVERIFY(manager->recentDesignPaths().isEmpty());
    QVERIFY(!menu->isEnabled());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A version step renames an open design: its entry carries the new id, not
// the one it was opened with. Two copies of one design (the original and an
// extracted archive) are told apart by their folders.
void tst_RecentDesigns::entriesFollowTheIdAndTellCopiesApart()
{
    DesignManager* manager = DesignManager::instance();
    QMenu* menu = manager->recentDesignsMenuContainer()->menu();
    auto* stepped = new FakeDesign;
    stepped->vendor = QStringLiteral("ostrel");
    stepped->library = QStringLiteral("dsp");
    stepped->name = QStringLiteral("stepped");
    stepped->major = 0;
    stepped->minor = 2;
    stepped->designFile = file("stepped");
    QVERIFY(manager->addDesign(stepped, true));
    const QString old_id = stepped->designId();
    stepped->minor = 3;
    manager->notifyDesignIdChange(stepped->designId(), old_id);
    QCOMPARE(manager->recentDesignIDs(), QStringList{QStringLiteral("ostrel.dsp.stepped.0.003")});
    QVERIFY(manager->closeOpenDesign(stepped->designId()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(menuTexts(menu).first(), QStringLiteral("ostrel.dsp.stepped.0.003"));
    QCOMPARE(settings().value(QStringLiteral("Designs/General/recent_design_map")).toMap().value(
                 QDir::toNativeSeparators(file("stepped"))),
             QVariant(QStringLiteral("ostrel.dsp.stepped.0.003")));

    const QString original = m_files.filePath(QStringLiteral("work/twin.tvd.xml"));
    const QString extracted = m_files.filePath(QStringLiteral("ExtractedArchives/twin/twin.tvd.xml"));
    RecentDesign first(QStringLiteral("twin"), original);
    RecentDesign copy(QStringLiteral("twin"), extracted);
    manager->addRecentDesign(&first.design);
    manager->addRecentDesign(&copy.design);
    const QStringList texts = menuTexts(menu);
    QCOMPARE(texts.mid(0, 3),
             (QStringList{first.id() + QStringLiteral(" (") + QFileInfo(extracted).path() + QLatin1Char(')'),
                          first.id() + QStringLiteral(" (") + QFileInfo(original).path() + QLatin1Char(')'),
                          QStringLiteral("ostrel.dsp.stepped.0.003")}));
}

TRV_TEST_MAIN(tst_RecentDesigns)
#include "tst_recentdesigns.moc"
