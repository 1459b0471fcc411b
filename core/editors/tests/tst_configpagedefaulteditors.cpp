// The "Default Editors" page: defaults without settings, the six keys written
// and read back, the enabling of its areas and the application's name.
#include "editorfixture.h"

#include <editors/configpagedefaulteditors.h>
#include <widgets/mimetypeviewer.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <testsupport/testmain.h>

using namespace EditorTests;

class tst_ConfigPageDefaultEditors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void identity();
    void defaultsWithoutSettings();
    void keysRoundTrip();
    void areasFollowTheChoices();

private:
    template<typename T>
    static T* child(QWidget* page, const char* name)
    {
        return page->findChild<T*>(QLatin1String(name));
    }
    static QVariant stored(const char* key)
    {
        QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
        return settings.value(QStringLiteral("Editing/") + QLatin1String(key));
    }

    Environment m_env;
};

void tst_ConfigPageDefaultEditors::initTestCase()
{
    QCoreApplication::setApplicationName("Tervalon Workspace");
    m_env.setUp();
}

void tst_ConfigPageDefaultEditors::init()
{
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.remove("Editing");
}

void tst_ConfigPageDefaultEditors::identity()
{
    ConfigPageDefaultEditors page;
    QCOMPARE(page.configPageTitle(), "Default Editors");
    QCOMPARE(page.configPageCategory(), Core::CorvexaCategory("Editing"));
    page.configPageInitialize();
    QCOMPARE(child<QRadioButton>(&page, "radioOpenInternally")->text(), "Open files within Tervalon Workspace");
    // The mime type table shows each type's default editor; one table however
    // often the page is initialised.
    page.configPageInitialize();
    const auto viewers = page.findChildren<MimeTypeViewer*>();
    QCOMPARE(viewers.size(), 1);
    QAbstractItemModel* model = viewers.first()->tableView()->model();
    QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), "Default Editor");
    const QModelIndexList rows = model->match(model->index(0, 0), Qt::DisplayRole, "text/x-fake-tie", 1, Qt::MatchExactly);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(model->index(rows.first().row(), 3).data().toString(), "Text Editor");
}

void tst_ConfigPageDefaultEditors::defaultsWithoutSettings()
{
    ConfigPageDefaultEditors page;
    page.configPageInitialize();
    QVERIFY(child<QRadioButton>(&page, "radioOpenInternally")->isChecked());
    QVERIFY(!child<QCheckBox>(&page, "chkUseCustomTextEditor")->isChecked());
    QVERIFY(!child<QCheckBox>(&page, "chkUseCustomBinaryEditor")->isChecked());
    QVERIFY(!child<QWidget>(&page, "widgetExternalEditConfig")->isEnabled());
    QVERIFY(child<QWidget>(&page, "widgetInternalEditConfig")->isEnabled());
    QVERIFY(!child<QLineEdit>(&page, "txtTextEditor")->isEnabled());
    QVERIFY(!child<QLineEdit>(&page, "txtBinaryEditor")->isEnabled());
    page.configPageApply();
    QCOMPARE(stored("open_internally").toBool(), true);
    QCOMPARE(stored("use_custom_text_editor").toBool(), false);
    QCOMPARE(stored("use_custom_binary_editor").toBool(), false);
    for (const char* key : {"custom_text_editor_command", "custom_binary_editor_command", "diff_tool_command"}) {
        QVERIFY2(stored(key).isValid(), key);
        QCOMPARE(stored(key).toString(), QString());
    }
}

void tst_ConfigPageDefaultEditors::keysRoundTrip()
{
    {
        ConfigPageDefaultEditors page;
        page.configPageInitialize();
        child<QRadioButton>(&page, "radioOpenExternally")->setChecked(true);
        child<QCheckBox>(&page, "chkUseCustomTextEditor")->setChecked(true);
        child<QLineEdit>(&page, "txtTextEditor")->setText("{/opt/my ed/ed} %{FILE_PATH}");
        child<QCheckBox>(&page, "chkUseCustomBinaryEditor")->setChecked(true);
        child<QLineEdit>(&page, "txtBinaryEditor")->setText("hexed %{FILE_PATH}");
        child<QLineEdit>(&page, "txtDiffTool")->setText("meld %{FILE_PATH_1} %{FILE_PATH_2}");
        page.configPageApply();
    }
    QCOMPARE(stored("open_internally").toBool(), false);
    ConfigPageDefaultEditors page;
    page.configPageInitialize();
    QVERIFY(child<QRadioButton>(&page, "radioOpenExternally")->isChecked());
    QVERIFY(child<QCheckBox>(&page, "chkUseCustomTextEditor")->isChecked());
    QVERIFY(child<QCheckBox>(&page, "chkUseCustomBinaryEditor")->isChecked());
    QCOMPARE(child<QLineEdit>(&page, "txtTextEditor")->text(), "{/opt/my ed/ed} %{FILE_PATH}");
    QCOMPARE(child<QLineEdit>(&page, "txtBinaryEditor")->text(), "hexed %{FILE_PATH}");
    QCOMPARE(child<QLineEdit>(&page, "txtDiffTool")->text(), "meld %{FILE_PATH_1} %{FILE_PATH_2}");
    QVERIFY(child<QWidget>(&page, "widgetExternalEditConfig")->isEnabled());
    QVERIFY(child<QLineEdit>(&page, "txtTextEditor")->isEnabled());
}

void tst_ConfigPageDefaultEditors::areasFollowTheChoices()
{
    ConfigPageDefaultEditors page;
    page.configPageInitialize();
    child<QRadioButton>(&page, "radioOpenExternally")->setChecked(true);
    QVERIFY(!child<QWidget>(&page, "widgetInternalEditConfig")->isEnabled());
    QVERIFY(child<QWidget>(&page, "widgetExternalEditConfig")->isEnabled());
    child<QCheckBox>(&page, "chkUseCustomBinaryEditor")->setChecked(true);
    QVERIFY(child<QLineEdit>(&page, "txtBinaryEditor")->isEnabled());
    QVERIFY(!child<QLineEdit>(&page, "txtTextEditor")->isEnabled());
}

TRV_TEST_MAIN(tst_ConfigPageDefaultEditors)
#include "tst_configpagedefaulteditors.moc"
