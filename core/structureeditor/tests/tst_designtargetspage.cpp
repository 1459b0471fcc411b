// The settings page of the default build and export target paths, driven
// on the offscreen platform.
#include <structureeditor/configpagedesigntargets.h>
#include <structures/designtarget.h>

#include <corvexagui/corvexaapplication.h>
#include <manager/designmanager.h>
#include <testsupport/testsupport.h>

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>
#include <testsupport/testmain.h>

using TervalonCore::ConfigPageDesignTargets;
using TervalonCore::DesignManager;
using TervalonCore::DesignTarget;
using StandardPath = TervalonCore::Interfaces::IDesignManager::StandardPath;

class tst_DesignTargetsPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void formAndDefaults();
    void applyWritesEditedPaths();
    void applyWithoutEditsWritesNothing();
    void externalChangesReplaceEdits();
    void languageChangeRestoresFormTexts();

private:
    QString stored(const QString& key) const
    {
        QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
        return settings.value(QStringLiteral("Designs/Environment/") + key).toString();
    }
    static QLineEdit* edit(ConfigPageDesignTargets& page, const char* name)
    {
        return page.findChild<QLineEdit*>(QLatin1String(name));
    }
    static QLabel* label(ConfigPageDesignTargets& page, const char* name)
    {
        return page.findChild<QLabel*>(QLatin1String(name));
    }

    TestSupport::TemporaryFolder m_session;
};

void tst_DesignTargetsPage::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
}

void tst_DesignTargetsPage::init()
{
    QFile::remove(DesignManager::instance()->localSettingsPath());
}

void tst_DesignTargetsPage::formAndDefaults()
{
    ConfigPageDesignTargets page;
    QCOMPARE(page.configPageTitle(), QStringLiteral("Design Targets"));
    QCOMPARE(page.configPageCategory().levels(), QStringList({"Environment"}));
    QVERIFY(page.configPageIcon().isNull());
    QCOMPARE(page.configPageWidget(), &page);
    QVERIFY(page.supportsApply());
    QCOMPARE(page.size(), QSize(700, 511));
    QCOMPARE(label(page, "lblBuildTargetMacros")->text(), QStringLiteral("Macro details"));

    page.configPageInitialize();
    page.show();
    QCOMPARE(edit(page, "txtBuildTargetPath")->text(),
             QDir::toNativeSeparators("%{DESIGN_PATH}/build/%{BUILD_CONFIG_NAME}"));
    QCOMPARE(edit(page, "txtExportTargetPath")->text(), QDir::toNativeSeparators("%{DESIGN_PATH}/%{EXPORT_FILE_PATH}"));
    QCOMPARE(label(page, "lblBuildTargetMacros")->text(),
             DesignTarget::macroDescriptionStringForType(DesignTarget::TargetBuild, true));
    QCOMPARE(label(page, "lblExportTargetMacros")->text(),
             DesignTarget::macroDescriptionStringForType(DesignTarget::TargetExport, true));
    QVERIFY(label(page, "lblRestart")->text().isEmpty());
}

void tst_DesignTargetsPage::applyWritesEditedPaths()
{
    ConfigPageDesignTargets page;
    page.configPageInitialize();
    QSignalSpy changes(DesignManager::instance(), &DesignManager::standardPathChanged);
    QLineEdit* build = edit(page, "txtBuildTargetPath");
    build->selectAll();
    QTest::keyClicks(build, "/out/%{DESIGN_NAME}  ");
    page.configPageApply();
    // Stored exactly as typed: no trimming, no expansion.
    QCOMPARE(stored("default_design_target_path"), QStringLiteral("/out/%{DESIGN_NAME}  "));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().at(0).value<StandardPath>(), DesignManager::StandardPathDesignTarget);
    QVERIFY(stored("default_export_target_path").isEmpty());

    // A second page reads what the first one applied.
    ConfigPageDesignTargets other;
    other.configPageInitialize();
    QCOMPARE(edit(other, "txtBuildTargetPath")->text(), QStringLiteral("/out/%{DESIGN_NAME}  "));
}

void tst_DesignTargetsPage::applyWithoutEditsWritesNothing()
{
    ConfigPageDesignTargets page;
    page.configPageInitialize();
    QSignalSpy changes(DesignManager::instance(), &DesignManager::standardPathChanged);
    page.configPageApply();
    QCOMPARE(changes.count(), 0);
    QVERIFY(!QFile::exists(DesignManager::instance()->localSettingsPath()));
}

void tst_DesignTargetsPage::externalChangesReplaceEdits()
{
    ConfigPageDesignTargets page;
    page.configPageInitialize();
    QLineEdit* build = edit(page, "txtBuildTargetPath");
    QLineEdit* exported = edit(page, "txtExportTargetPath");
    build->setText(QStringLiteral("unapplied"));
    const QString export_before = exported->text();

    DesignManager::instance()->setStandardPath(DesignManager::StandardPathDesignTarget, QStringLiteral("/elsewhere"));
    QCOMPARE(build->text(), QStringLiteral("/elsewhere"));
    QCOMPARE(exported->text(), export_before);

    DesignManager::instance()->setStandardPath(DesignManager::StandardPathBackups, QStringLiteral("/backups"));
    DesignManager::instance()->setStandardPath(DesignManager::StandardPathDesigns, QStringLiteral("/designs"));
    QCOMPARE(build->text(), QStringLiteral("/elsewhere"));
    QCOMPARE(exported->text(), export_before);

    DesignManager::instance()->setStandardPath(DesignManager::StandardPathExportTarget, QStringLiteral("/exports"));
    QCOMPARE(exported->text(), QStringLiteral("/exports"));
}

void tst_DesignTargetsPage::languageChangeRestoresFormTexts()
{
    ConfigPageDesignTargets page;
    page.configPageInitialize();
    page.setRestartRequired(true);
    QVERIFY(!label(page, "lblRestart")->text().isEmpty());
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&page, &change);
    QCOMPARE(label(page, "lblBuildTargetMacros")->text(), QStringLiteral("Macro details"));
    QCOMPARE(label(page, "lblExportTargetMacros")->text(), QStringLiteral("Macro details"));
    QVERIFY(label(page, "lblRestart")->text().isEmpty());
}

TRV_TEST_MAIN(tst_DesignTargetsPage)
#include "tst_designtargetspage.moc"
