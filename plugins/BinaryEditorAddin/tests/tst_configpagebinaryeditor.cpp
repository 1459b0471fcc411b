#include "../binaryeditor.h"
#include "../binaryeditoraddinplugin.h"
#include "../binaryeditorsettings.h"
#include "../configpagebinaryeditor.h"
#include "../qhexview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

#include <editors/editormanager.h>
#include <manager/designmanager.h>

#include <corvexacore/corvexacategory.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/configurationwidget.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/deferredconfigpage.h>
#include <testsupport/testsupport.h>

#include <QSettings>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace Editing;

// The page's controls, found by their names in the form.
struct Form
{
    explicit Form(QWidget* page)
        : chkShowAddress(page->findChild<QCheckBox*>(QStringLiteral("chkShowAddress"))),
          chkShowHexDump(page->findChild<QCheckBox*>(QStringLiteral("chkShowHexDump"))),
          chkShowAsciiDump(page->findChild<QCheckBox*>(QStringLiteral("chkShowAsciiDump"))),
          spinBoxWidthWord(page->findChild<QSpinBox*>(QStringLiteral("spinBoxWidthWord"))),
          spinBoxWidthRow(page->findChild<QSpinBox*>(QStringLiteral("spinBoxWidthRow"))),
          cmbEditorFontSize(page->findChild<QComboBox*>(QStringLiteral("cmbEditorFontSize")))
    {
    }
    Form* operator->() { return this; }
    QCheckBox *chkShowAddress, *chkShowHexDump, *chkShowAsciiDump;
    QSpinBox *spinBoxWidthWord, *spinBoxWidthRow;
    QComboBox* cmbEditorFontSize;
};

class tst_ConfigPageBinaryEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsStoredValuesAndApplies();
    void widthsCannotBeZero();
    void pluginPageBuiltWhenTheSettingsWindowShowsIt();

private:
    TestSupport::TemporaryFolder m_session;
    BinaryEditorSettings* m_settings = nullptr;
};

void tst_ConfigPageBinaryEditor::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    m_settings = new BinaryEditorSettings(qApp);
    TervalonCore::EditorManager::instance()->registerEditorSettingsStorage(QStringLiteral("Binary Editor"), m_settings);
}

void tst_ConfigPageBinaryEditor::showsStoredValuesAndApplies()
{
    BinaryEditor open_editor;
    open_editor.createNew(QStringLiteral("abcdefgh"));
    ConfigPageBinaryEditor page;
    page.configPageInitialize();
    Form ui(&page);
    QVERIFY(ui->chkShowAddress->isChecked());
    QVERIFY(ui->chkShowHexDump->isChecked());
    QVERIFY(ui->chkShowAsciiDump->isChecked());
    QCOMPARE(ui->spinBoxWidthWord->value(), 4);
    QCOMPARE(ui->spinBoxWidthRow->value(), 4);
    QCOMPARE(ui->cmbEditorFontSize->currentText(), QStringLiteral("8"));
    QCOMPARE(page.configPageTitle(), QStringLiteral("Binary Editor"));
    // The settings window finds the page through its interface, under "Editing".
    auto* as_page = qobject_cast<CoreGui::Interfaces::IConfigPage*>(static_cast<QObject*>(&page));
    QVERIFY(as_page && as_page->configPageWidget() == &page);
    QCOMPARE(as_page->configPageCategory().toString(), QStringLiteral("Editing"));

    ui->chkShowAddress->setChecked(false);
    ui->chkShowAsciiDump->setChecked(false);
    ui->spinBoxWidthWord->setValue(1);
    ui->spinBoxWidthRow->setValue(3);
    page.configPageApply();
    QCOMPARE(open_editor.hexView()->rowText(0), QStringLiteral("61 62 63"));
    QSettings file(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("Editing/BinaryEditor"));
    QCOMPARE(file.allKeys().size(), 7);
    QCOMPARE(file.value(QStringLiteral("width_row")).toInt(), 3);
}

void tst_ConfigPageBinaryEditor::widthsCannotBeZero()
{
    ConfigPageBinaryEditor page;
    page.configPageInitialize();
    Form(&page).spinBoxWidthWord->setValue(0);
    Form(&page).spinBoxWidthRow->setValue(1000);
    QCOMPARE(Form(&page).spinBoxWidthWord->value(), 1);
    QCOMPARE(Form(&page).spinBoxWidthRow->value(), QHexView::MaximumRowWidth);
}

// Loading the plug-in builds none of the page's widgets (their fonts cost
// every program that loads it); the settings window lists the page as before
// and builds it when it shows it.
void tst_ConfigPageBinaryEditor::pluginPageBuiltWhenTheSettingsWindowShowsIt()
{
    BinaryEditorAddinPlugin plugin;
    QVERIFY(plugin.initialize(nullptr));
    CoreGui::DeferredConfigPage* listed = plugin.page();
    QVERIFY(listed);
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(
                QStringLiteral("com.Corvexa.CoreGui.IConfigPage/1.0")).contains(listed));
    QVERIFY(!listed->page());
    QCOMPARE(listed->configPageTitle(), QStringLiteral("Binary Editor"));
    QCOMPARE(listed->configPageCategory().toString(), QStringLiteral("Editing"));
    QVERIFY(!listed->configPageIcon().isNull());

    CoreGui::ConfigurationWidget window;
    window.setCategorizedTabDisplay(true);
    window.initialize();
    QVERIFY(window.groupNames().contains(QStringLiteral("Editing")));
    QVERIFY(window.hasPage(QStringLiteral("Binary Editor")));
    QVERIFY(!listed->page());

    window.show();
    QVERIFY(window.setActivePage(QStringLiteral("Binary Editor")));
    auto* built = dynamic_cast<ConfigPageBinaryEditor*>(listed->page());
    QVERIFY(built);
    QVERIFY(built->isVisible());
    Form ui(built);
    QCOMPARE(ui->spinBoxWidthRow->value(), 3);
    ui->spinBoxWidthRow->setValue(2);
    window.applyAll();
    QSettings file(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("Editing/BinaryEditor/width_row")).toInt(), 2);
    window.hide();
    Core::CorvexaCoreApplication::objectManager()->removeObject(listed);
}

TRV_TEST_MAIN(tst_ConfigPageBinaryEditor)
#include "tst_configpagebinaryeditor.moc"
