#include <marrowkit/infobar.h>
#include <marrowkit/infobardisplay.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <testsupport/testmain.h>

using namespace Marrowkit;

// Receives the buttons' calls.
class Receiver : public QObject
{
    Q_OBJECT
public:
    int reloads = 0;
    int ignores = 0;
    QStringList idsAtIgnore;
    Marrowkit::InfoBar* bar = nullptr;

public slots:
    void handleReload() { ++reloads; }
    void handleIgnore()
    {
        ++ignores;
        for (const InfoBarEntry& e : bar->entries())
            idsAtIgnore << e.id();
    }
};

class tst_InfoBar : public QObject
{
    Q_OBJECT

private slots:
    void addAndRemoveById();
    void displayFollowsTheBar();
    void buttonsCallTheirSlots();
};

static QStringList ids(const InfoBar& bar)
{
    QStringList result;
    for (const InfoBarEntry& e : bar.entries())
        result << e.id();
    return result;
}

void tst_InfoBar::addAndRemoveById()
{
    InfoBar bar;
    QSignalSpy changed(&bar, &InfoBar::changed);
    bar.addInfo(InfoBarEntry("id_0", "first"));
    bar.addInfo(InfoBarEntry("id_1", "second"));
    QCOMPARE(ids(bar), QStringList({"id_0", "id_1"}));

    // The same id replaces the entry in place rather than showing it twice.
    bar.addInfo(InfoBarEntry("id_0", "first again"));
    QCOMPARE(ids(bar), QStringList({"id_0", "id_1"}));
    QCOMPARE(bar.entries().first().text(), QString("first again"));

    bar.removeInfo("id_0");
    QCOMPARE(ids(bar), QStringList({"id_1"}));
    QVERIFY(!bar.containsInfo("id_0"));
    const int before = changed.count();
    bar.removeInfo("unknown");
    QCOMPARE(changed.count(), before);
    QCOMPARE(ids(bar), QStringList({"id_1"}));
}

void tst_InfoBar::displayFollowsTheBar()
{
    QWidget holder;
    auto* layout = new QVBoxLayout(&holder);
    auto* content = new QLabel("content");
    layout->addWidget(content);
    InfoBar bar;
    bar.addInfo(InfoBarEntry("a", "Alpha notice"));
    InfoBarDisplay display;
    display.setTarget(layout, 0);
    display.setInfoBar(&bar);
    holder.show();

    QCOMPARE(display.rows().size(), 1);
    QCOMPARE(layout->indexOf(display.rows().first()), 0);
    QCOMPARE(layout->indexOf(content), 1);
    QVERIFY(display.rows().first()->findChild<QLabel*>()->text().contains("Alpha notice"));

    bar.addInfo(InfoBarEntry("b", "Beta notice"));
    QCOMPARE(display.rows().size(), 2);
    QCOMPARE(layout->indexOf(content), 2);
    bar.removeInfo("a");
    QCOMPARE(display.rows().size(), 1);
    QVERIFY(display.rows().first()->findChild<QLabel*>()->text().contains("Beta notice"));
    bar.clear();
    QVERIFY(display.rows().isEmpty());
}

void tst_InfoBar::buttonsCallTheirSlots()
{
    QWidget holder;
    auto* layout = new QVBoxLayout(&holder);
    InfoBar bar;
    Receiver receiver;
    receiver.bar = &bar;
    InfoBarEntry entry("id_3", "This document has been modified outside the editor.");
    entry.setCustomButtonInfo("Reload", &receiver, SLOT(handleReload()));
    entry.setCancelButtonInfo(&receiver, SLOT(handleIgnore()));
    bar.addInfo(entry);
    bar.addInfo(InfoBarEntry("other", "stays"));
    InfoBarDisplay display;
    display.setInfoBar(&bar);
    display.setTarget(layout, 0);
    holder.show();

    QWidget* row = display.rows().first();
    QTest::mouseClick(row->findChild<QToolButton*>("customButton"), Qt::LeftButton);
    QCOMPARE(receiver.reloads, 1);
    QVERIFY(bar.containsInfo("id_3")); // the custom button leaves removal to its owner

    row = display.rows().first();
    QTest::mouseClick(row->findChild<QToolButton*>("cancelButton"), Qt::LeftButton);
    QCOMPARE(receiver.ignores, 1);
    QCOMPARE(receiver.idsAtIgnore, QStringList({"other"}));
    QCOMPARE(ids(bar), QStringList({"other"}));
}

TRV_TEST_MAIN(tst_InfoBar)
#include "tst_infobar.moc"
