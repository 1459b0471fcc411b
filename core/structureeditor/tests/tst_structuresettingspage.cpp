#include <structureeditor/configpagedesignstructuresettings.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexagui/corvexaapplication.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QHeaderView>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>
#include <testsupport/testmain.h>

using TervalonCore::ConfigPageDesignStructureSettings;
using TervalonCore::DesignStructure;
using TervalonCore::DesignStructureManager;

class tst_StructureSettingsPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void emptyRegistryShowsHeadersOnly();
    void rowsForBaseStructuresOnly();
    void editingStoresAndRebuilds_data();
    void editingStoresAndRebuilds();
    void invalidPathsAreRefusedAndShown_data();
    void invalidPathsAreRefusedAndShown();
    void applyStoresEveryRow();
    void followsTheRegistry();

private:
    DesignStructure* addStructure(const QString& identifier, const QString& name, const QString& repository,
                                  const QString& base = QString());
    QTableWidget* table(ConfigPageDesignStructureSettings& page) const
    {
        return page.findChild<QTableWidget*>(QStringLiteral("tableDatabaseSettings"));
    }
    int rowOf(ConfigPageDesignStructureSettings& page, const QString& name) const;
    QString storedOverride(const QString& identifier) const;

    TestSupport::TemporaryFolder m_session;
};

DesignStructure* tst_StructureSettingsPage::addStructure(const QString& identifier, const QString& name,
                                                         const QString& repository, const QString& base)
{
    auto* structure = base.isEmpty() ? new DesignStructure(name) : new DesignStructure(name, base);
    structure->setIdentifier(identifier);
    structure->setDefaultDesignRepository(repository);
    if (!DesignStructureManager::instance()->registerDesignStructure(structure, name)) {
        delete structure;
        return nullptr;
    }
    return structure;
}

int tst_StructureSettingsPage::rowOf(ConfigPageDesignStructureSettings& page, const QString& name) const
{
    QTableWidget* t = table(page);
    for (int row = 0; row < t->rowCount(); ++row) {
        if (t->item(row, 0) && t->item(row, 0)->text() == name)
            return row;
    }
    return -1;
}

QString tst_StructureSettingsPage::storedOverride(const QString& identifier) const
{
    QSettings settings(m_session.filePath(QStringLiteral("local_settings.ini")), QSettings::IniFormat);
    return settings.value(QStringLiteral("DesignStructures/") + identifier + QStringLiteral("/ActiveDesignRepositoryPath"))
        .toString();
}

void tst_StructureSettingsPage::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
}

void tst_StructureSettingsPage::emptyRegistryShowsHeadersOnly()
{
    QVERIFY(DesignStructureManager::instance()->designStructures().isEmpty());
    ConfigPageDesignStructureSettings page;
    QCOMPARE(page.objectName(), QStringLiteral("ConfigPageDesignStructureSettings"));
    QCOMPARE(page.configPageTitle(), QStringLiteral("Design Structure Settings"));
    QCOMPARE(page.configPageCategory().levels(), QStringList{QStringLiteral("Design Structures")});
    QCOMPARE(page.configPageWidget(), &page);
    page.configPageInitialize();
    QCOMPARE(table(page)->rowCount(), 0);
    QCOMPARE(table(page)->columnCount(), 2);
    QCOMPARE(table(page)->horizontalHeaderItem(0)->text(), QStringLiteral("Structure Name"));
    QCOMPARE(table(page)->horizontalHeaderItem(1)->text(), QStringLiteral("Design Repository Path"));
    QVERIFY(table(page)->verticalHeader()->isHidden());
}

void tst_StructureSettingsPage::rowsForBaseStructuresOnly()
{
    QVERIFY(addStructure(QStringLiteral("fw.id"), QStringLiteral("Firmware"), QStringLiteral("/repos/fw")));
    QVERIFY(addStructure(QStringLiteral("board.id"), QStringLiteral("Board"), QStringLiteral("/repos/board")));
    QVERIFY(addStructure(QStringLiteral("ext.id"), QStringLiteral("Firmware Extra"), QString(), QStringLiteral("fw.id")));

    ConfigPageDesignStructureSettings page;
    page.configPageInitialize();
    QTableWidget* t = table(page);
    QCOMPARE(t->rowCount(), 2);
    QCOMPARE(t->item(0, 0)->text(), QStringLiteral("Firmware"));
    QCOMPARE(t->item(1, 0)->text(), QStringLiteral("Board"));
    QCOMPARE(rowOf(page, QStringLiteral("Firmware Extra")), -1);
    QCOMPARE(t->item(0, 1)->text(), QStringLiteral("/repos/fw"));
    // Only the path is editable; untouched paths are the default, in gray.
    QVERIFY(!(t->item(0, 0)->flags() & Qt::ItemIsEditable));
    QVERIFY(t->item(0, 1)->flags() & Qt::ItemIsEditable);
    QCOMPARE(t->item(0, 1)->foreground().color(), QColor(Qt::gray));
}

void tst_StructureSettingsPage::editingStoresAndRebuilds_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("gray");

    QTest::newRow("override") << "%{DESIGNS_PATH}/Boards" << "%{DESIGNS_PATH}/Boards" << "%{DESIGNS_PATH}/Boards" << false;
    QTest::newRow("blanks trimmed") << "  /work/boards  " << "/work/boards" << "/work/boards" << false;
    QTest::newRow("default again") << "/repos/board/" << "/repos/board" << "" << true;
    QTest::newRow("general folder") << "%{DESIGNS_PATH}/General" << "/repos/board" << "" << true;
}

void tst_StructureSettingsPage::editingStoresAndRebuilds()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    QFETCH(bool, gray);

    DesignStructureManager* registry = DesignStructureManager::instance();
    registry->setActiveDesignRepositoryPathForStructure(QStringLiteral("board.id"), QStringLiteral("/old/override"));
    ConfigPageDesignStructureSettings page;
    page.configPageInitialize();
    const int row = rowOf(page, QStringLiteral("Board"));
    QVERIFY(row >= 0);
    QCOMPARE(table(page)->item(row, 1)->text(), QStringLiteral("/old/override"));
    QCOMPARE(table(page)->item(row, 1)->foreground().style(), Qt::NoBrush);

    TestSupport::ScriptedAnswers answers;
    table(page)->item(row, 1)->setText(typed);
    QVERIFY(answers.records().isEmpty());
    QCOMPARE(storedOverride(QStringLiteral("board.id")), stored);
    QCOMPARE(registry->activeDesignRepositoryPathForStructure(QStringLiteral("board.id"), false), shown);
    // The table was rebuilt from what was stored.
    QTableWidgetItem* item = table(page)->item(rowOf(page, QStringLiteral("Board")), 1);
    QCOMPARE(item->text(), shown);
    QCOMPARE(item->foreground().style() != Qt::NoBrush, gray);
    // Other rows are left as they were.
    QCOMPARE(storedOverride(QStringLiteral("fw.id")), QString());
}

void tst_StructureSettingsPage::invalidPathsAreRefusedAndShown_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
    QTest::newRow("pipe") << "/repos/a|b";
    QTest::newRow("wildcard") << "/repos/*";
    QTest::newRow("control character") << "/repos/a\tb";
}

void tst_StructureSettingsPage::invalidPathsAreRefusedAndShown()
{
    QFETCH(QString, typed);
    DesignStructureManager* registry = DesignStructureManager::instance();
    registry->setActiveDesignRepositoryPathForStructure(QStringLiteral("fw.id"), QStringLiteral("/kept/path"));
    ConfigPageDesignStructureSettings page;
    page.configPageInitialize();
    const int row = rowOf(page, QStringLiteral("Firmware"));

    TestSupport::ScriptedAnswers answers;
    QSignalSpy changed(registry, &DesignStructureManager::designRepositoryPathsChanged);
    table(page)->item(row, 1)->setText(typed);
    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Invalid Design Repository Path")});
    QVERIFY(answers.records().first().question.informativeText.contains(QStringLiteral("Firmware")));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(storedOverride(QStringLiteral("fw.id")), QStringLiteral("/kept/path"));
    // The stored path is shown again.
    QCOMPARE(table(page)->item(rowOf(page, QStringLiteral("Firmware")), 1)->text(), QStringLiteral("/kept/path"));

    registry->removeActiveDesignRepositoryPathForStructure(QStringLiteral("fw.id"));
}

void tst_StructureSettingsPage::applyStoresEveryRow()
{
    ConfigPageDesignStructureSettings page;
    page.configPageInitialize();
    QTableWidget* t = table(page);
    // Edits made while the page is not listening are stored on apply.
    QObject::disconnect(t, &QTableWidget::itemChanged, &page, nullptr);
    t->item(rowOf(page, QStringLiteral("Firmware")), 1)->setText(QStringLiteral("/apply/fw"));
    t->item(rowOf(page, QStringLiteral("Board")), 1)->setText(QStringLiteral("/apply/board"));
    QVERIFY(page.supportsApply());
    page.configPageApply();
    QCOMPARE(storedOverride(QStringLiteral("fw.id")), QStringLiteral("/apply/fw"));
    QCOMPARE(storedOverride(QStringLiteral("board.id")), QStringLiteral("/apply/board"));

    DesignStructureManager::instance()->removeActiveDesignRepositoryPathForStructure(QStringLiteral("fw.id"));
    DesignStructureManager::instance()->removeActiveDesignRepositoryPathForStructure(QStringLiteral("board.id"));
}

void tst_StructureSettingsPage::followsTheRegistry()
{
    DesignStructureManager* registry = DesignStructureManager::instance();
    ConfigPageDesignStructureSettings page;
    page.configPageInitialize();
    page.configPageInitialize(); // a second initialisation adds no second connection
    const int rows = table(page)->rowCount();

    QVERIFY(addStructure(QStringLiteral("late.id"), QStringLiteral("Late"), QStringLiteral("/repos/late")));
    QCOMPARE(table(page)->rowCount(), rows + 1);
    registry->setActiveDesignRepositoryPathForStructure(QStringLiteral("late.id"), QStringLiteral("/elsewhere"));
    QCOMPARE(table(page)->item(rowOf(page, QStringLiteral("Late")), 1)->text(), QStringLiteral("/elsewhere"));

    QSignalSpy changed(registry, &DesignStructureManager::designRepositoryPathsChanged);
    table(page)->item(rowOf(page, QStringLiteral("Late")), 1)->setText(QStringLiteral("/once"));
    QCOMPARE(changed.count(), 1);

    QVERIFY(registry->removeDesignStructureWithID(QStringLiteral("late.id")));
    QCOMPARE(table(page)->rowCount(), rows);
    QCOMPARE(rowOf(page, QStringLiteral("Late")), -1);
}

TRV_TEST_MAIN(tst_StructureSettingsPage)
#include "tst_structuresettingspage.moc"
