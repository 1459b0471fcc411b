#include <commands.h>
#include <commandsmanager.h>

#include <builds/buildconfiguration.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <items/designproperty.h>
#include <manager/designmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <testsupport/fakedesign.h>
#include <testsupport/testsupport.h>

#include <QtTest>
#include <testsupport/testmain.h>

using namespace TclScripting;
using TervalonCore::DesignManager;

namespace {

// The report's lines by label.
QMap<QString, QString> report()
{
    Tcl_Interp* interp = commandsManager::getInstance()->interpreter();
    if (Tcl_Eval(interp, "overview") != TCL_OK)
        return {};
    QMap<QString, QString> lines;
    for (const QString& line : QString::fromUtf8(Tcl_GetStringResult(interp)).split(QLatin1Char('\n'))) {
        if (line.size() > 38)
            lines.insert(line.left(34).trimmed(), line.mid(38));
    }
    return lines;
}

} // namespace

// The "overview" command's report of the active design's selection.
class tst_OverviewCommand : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void activeDesignSelection_data();
    void activeDesignSelection();

private:
    TestSupport::TemporaryFolder m_session;
};

void tst_OverviewCommand::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    commandsManager::getInstance()->registerFunction("overview", &CallOverview, "overview");
    QVERIFY(report().value(QStringLiteral("Active Design")) == QStringLiteral("No active design"));
}

void tst_OverviewCommand::cleanup()
{
    DesignManager::instance()->closeOpenDesigns({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_OverviewCommand::activeDesignSelection_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("dropFirst");
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<QStringList>("expected"); // design, file, folder, property, configuration
    QTest::newRow("nothing selected")
        << 0 << false << QString()
        << QStringList{"uart", "0 active files", "0 active folders", "0 active properties",
                       "No active build configuration"};
    QTest::newRow("one of each")
        << 1 << false << QStringLiteral("impl")
        << QStringList{"uart", "/work/uart/f0.vhd", "/work/uart/d0", "p0", "impl"};
    QTest::newRow("two of each")
        << 2 << false << QString()
        << QStringList{"uart", "2 active files", "2 active folders", "2 active properties",
                       "No active build configuration"};
    // A selection whose only item is gone reports nothing rather than a dangling item.
    QTest::newRow("only item gone")
        << 1 << true << QString()
        << QStringList{"uart", "No active design file", "No active design folder", "No active design property",
                       "No active build configuration"};
}

void tst_OverviewCommand::activeDesignSelection()
{
    QFETCH(int, count);
    QFETCH(bool, dropFirst);
    QFETCH(QString, configuration);
    QFETCH(QStringList, expected);

    auto* design = new TestSupport::FakeDesign;
    design->name = QStringLiteral("uart");
    design->vendor = QStringLiteral("ostrel");
    QList<QPointer<TervalonCore::DesignFile>> files;
    QList<QPointer<TervalonCore::DesignFolder>> folders;
    QList<QPointer<TervalonCore::DesignProperty>> properties;
    for (int i = 0; i < count; ++i) {
        files << new TervalonCore::DesignFile(QStringLiteral("/work/uart/f%1.vhd").arg(i), QString(), design);
        folders << new TervalonCore::DesignFolder(QStringLiteral("/work/uart/d%1").arg(i), QString(), design);
        properties << new TervalonCore::DesignProperty(QStringLiteral("p%1").arg(i), 1, design);
    }
    if (dropFirst) {
        delete files.first().data();
        delete folders.first().data();
        delete properties.first().data();
    }
    design->selectFiles(files);
    design->selectFolders(folders);
    design->selectProperties(properties);
    TervalonCore::BuildConfiguration build(configuration);
    if (!configuration.isEmpty())
        design->activeConfiguration = &build;
    QVERIFY(DesignManager::instance()->addDesign(design, true));
    QVERIFY(DesignManager::instance()->setActiveDesign(design->designId()));

    const QMap<QString, QString> lines = report();
    const QStringList got{lines.value(QStringLiteral("Active Design")),
                          lines.value(QStringLiteral("Active Design File")),
                          lines.value(QStringLiteral("Active Design Folder")),
                          lines.value(QStringLiteral("Active Design Property")),
                          lines.value(QStringLiteral("Active Design Build Configuration"))};
    design->activeConfiguration = nullptr;
    QCOMPARE(got, expected);
}

TRV_TEST_MAIN(tst_OverviewCommand)
#include "tst_overviewcommand.moc"
