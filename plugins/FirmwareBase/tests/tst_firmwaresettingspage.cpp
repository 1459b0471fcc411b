// The "Firmware Designs" settings page driven as a user drives it: its
// defaults, editing the architecture table (a rename to a name in use is
// refused), switching the team settings file, Apply creating the repository
// folder, and a colour choice that stores everything and recolours the
// preview.
#include "firmwaretestsession.h"

#include <FirmwareBase/architecturehighlighter.h>
#include <FirmwareBase/configpagefirmwaredesigns.h>
#include <FirmwareBase/firmwaredesignmanager.h>
#include <FirmwareBase/firmwareplugin.h>

#include <corvexagui/stringlistwidget.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>
#include <testsupport/testmain.h>

using FirmwareBase::ConfigPageFirmwareDesigns;
using FirmwareBase::FirmwareDesignManager;

namespace {

// The page with its colour dialog answered by the test.
class ScriptedColorPage : public ConfigPageFirmwareDesigns
{
public:
    QColor answer;
    int asked = 0;

protected:
    bool chooseColor(const QColor&, QColor* chosen) override
    {
        ++asked;
        if (!answer.isValid())
            return false;
        *chosen = answer;
        return true;
    }
};

using TestSupport::child;

QVariant localValue(const QString& key)
{
    return QSettings(FirmwareTest::localSettingsPath(), QSettings::IniFormat).value(key);
}

QTableWidget* table(QWidget* page)
{
    return child<QTableWidget>(page, "tableArchitectures");
}

int rowOf(QWidget* page, const QString& name)
{
    QTableWidget* t = table(page);
    for (int row = 0; row < t->rowCount(); ++row) {
        if (t->item(row, 0) && t->item(row, 0)->text() == name)
            return row;
    }
    return -1;
}

// Clicks a cell, opens its editor with F2, types the text over it and
// confirms with Return.
void editCell(QWidget* page, int row, int column, const QString& text)
{
    QTableWidget* t = table(page);
    const QRect rect = t->visualItemRect(t->item(row, column));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(t->currentRow(), row);
    QCOMPARE(t->currentColumn(), column);
    QTest::keyClick(t, Qt::Key_F2);
    QLineEdit* editor = nullptr;
    // The editor the double-click opened over the cell (a closed one may
    // still wait for its deletion).
    for (QLineEdit* candidate : t->viewport()->findChildren<QLineEdit*>()) {
        if (candidate->isVisible() && candidate->geometry().contains(rect.center()))
            editor = candidate;
    }
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands its text over from the event loop, and the page
    // rebuilds its table on the turn after that.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    // The closed editor goes now, not at some later turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class tst_FirmwareSettingsPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void firstRunDefaults();
    void emptyUngeneratedListShowsDefaults();
    void editArchitectures();
    void renameToNameInUseIsRefused();
    void teamSettingsPathSwitchesBeforeApply();
    void repositoryPathMessages_data();
    void repositoryPathMessages();
    void applyCreatesRepository();
    void colourChoiceStoresEverything();

private:
    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_work;
    FirmwareBase::FirmwarePlugin m_plugin;
};

void tst_FirmwareSettingsPage::initTestCase()
{
    QVERIFY(FirmwareTest::startSession(m_session, &m_plugin));
}

void tst_FirmwareSettingsPage::init()
{
    QSettings(FirmwareTest::localSettingsPath(), QSettings::IniFormat).remove(QStringLiteral("FirmwareDesigns"));
    FirmwareDesignManager::instance()->setSharedFirmwareSettingsPath(QString());
    QFile::remove(FirmwareDesignManager::instance()->defaultSharedFirmwareSettingsPath());
}

void tst_FirmwareSettingsPage::firstRunDefaults()
{
    ConfigPageFirmwareDesigns page;
    page.configPageInitialize();
    page.show();
    QCOMPARE(page.configPageTitle(), QStringLiteral("Firmware Designs"));
    QCOMPARE(page.configPageCategory(), Core::CorvexaCategory(QString()));
    QVERIFY(!page.configPageIcon().isNull());
    QCOMPARE(child<QTabWidget>(&page, "tabWidget")->currentIndex(), 0);
    QCOMPARE(child<QLineEdit>(&page, "txtPathFirmwareRepository")->text(), QString());
    QCOMPARE(child<QLabel>(&page, "lblPathMessageText")->text(), QStringLiteral("Your repository path cannot be empty."));
    QCOMPARE(child<QLineEdit>(&page, "txtPathFirmwareRepository")->styleSheet(), QStringLiteral("color: red"));
    const struct
    {
        const char* button;
        const char* color;
    } colors[] = {{"btnColorArchitecturesRTL", "#0000ff"},
                  {"btnColorArchitecturesSIM", "#ff0000"},
                  {"btnColorArchitecturesXilinxDevices", "#00aa00"},
                  {"btnColorInvalidFileHighlighting", "#ffaa7f"},
                  {"btnColorFileUngenerated", "#0000ff"}};
    for (const auto& color : colors) {
        QCOMPARE(child<QToolButton>(&page, color.button)->text(), QLatin1String(color.color));
        QCOMPARE(child<QToolButton>(&page, color.button)->styleSheet(),
                 QStringLiteral("color: %1;background-color: white").arg(QLatin1String(color.color)));
    }
    QVERIFY(child<QCheckBox>(&page, "chkWarningRepoFileMoves")->isChecked());
    QVERIFY(!child<QCheckBox>(&page, "chkAutoUpdateSwitchToLocalEnvironment")->isChecked());
    QVERIFY(!child<QLineEdit>(&page, "txtGenericMajorVersion")->isEnabled());
    QCOMPARE(child<CoreGui::StringListWidget>(&page, "ungeneratedMatchStrings")->stringList(),
             (QStringList{"_entity", "_fsm", "_struct"}));
    QTableWidget* t = table(&page);
    QCOMPARE(t->rowCount(), 27);
    QCOMPARE(t->horizontalHeaderItem(0)->text(), QStringLiteral("Description"));
    QCOMPARE(t->horizontalHeaderItem(1)->text(), QStringLiteral("Match String"));
    QCOMPARE(t->item(0, 0)->text(), QStringLiteral("arria"));
    QCOMPARE(t->item(0, 1)->text(), QStringLiteral("_syn_aria"));
    QCOMPARE(t->item(26, 0)->text(), QStringLiteral("zynq"));
    QVERIFY(!child<QPushButton>(&page, "btnRemoveEnvironment")->isEnabled());

    const QString team = FirmwareDesignManager::instance()->defaultSharedFirmwareSettingsPath();
    QCOMPARE(child<QLineEdit>(&page, "txtPathSettings")->text(), team);
    QCOMPARE(child<QLabel>(&page, "lblPathMessageTextSettings")->text(),
             QStringLiteral("Your team settings file does not exist. You must specify a valid team settings file."));
    // The preview colours its sample with a highlighter of its own.
    QVERIFY(page.previewHighlighter());
    QVERIFY(child<QPlainTextEdit>(&page, "txtSyntaxHighlightingPreview")->toPlainText().contains(QStringLiteral("_SIM")));

    // Apply writes the team-wide lists into a file at the default path.
    page.configPageApply();
    QVERIFY(QFile::exists(team));
    const QSettings written(team, QSettings::IniFormat);
    QCOMPARE(written.value(QStringLiteral("General/ungenerated_match_strings")).toStringList(),
             (QStringList{"_entity", "_fsm", "_struct"}));
    QCOMPARE(written.value(QStringLiteral("HDL_Architectures/architectures")).toMap().size(), 27);
}

void tst_FirmwareSettingsPage::emptyUngeneratedListShowsDefaults()
{
    const QString team = m_work.filePath(QStringLiteral("team/empty.ini"));
    {
        QSettings settings(team, QSettings::IniFormat);
        settings.setValue(QStringLiteral("General/ungenerated_match_strings"), QStringList());
    }
    FirmwareDesignManager::instance()->setSharedFirmwareSettingsPath(team);
    ConfigPageFirmwareDesigns page;
    page.configPageInitialize();
    QCOMPARE(child<CoreGui::StringListWidget>(&page, "ungeneratedMatchStrings")->stringList(),
             (QStringList{"_entity", "_fsm", "_struct"}));
    QCOMPARE(child<QLabel>(&page, "lblPathMessageTextSettings")->text(),
             QStringLiteral("Your team settings file exists and is correct."));
    page.configPageApply();
    QCOMPARE(QSettings(team, QSettings::IniFormat).value(QStringLiteral("General/ungenerated_match_strings")).toStringList(),
             (QStringList{"_entity", "_fsm", "_struct"}));
}

void tst_FirmwareSettingsPage::editArchitectures()
{
    ConfigPageFirmwareDesigns page;
    page.configPageInitialize();
    page.show();
    child<QTabWidget>(&page, "tabWidget")->setCurrentIndex(1);
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    TestSupport::ScriptedAnswers answers;

    editCell(&page, rowOf(&page, QStringLiteral("virtex5")), 1, QStringLiteral("_V5"));
    QCOMPARE(page.architectureMap().value(QStringLiteral("virtex5")).toString(), QStringLiteral("_V5"));
    editCell(&page, rowOf(&page, QStringLiteral("virtex5")), 0, QStringLiteral("xc5"));
    QTRY_COMPARE(rowOf(&page, QStringLiteral("virtex5")), -1);
    QCOMPARE(page.architectureMap().value(QStringLiteral("xc5")).toString(), QStringLiteral("_V5"));
    QCOMPARE(page.architectureMap().size(), 27);
    QVERIFY(answers.records().isEmpty());

    QPushButton* add = child<QPushButton>(&page, "btnAddEnvironment");
    click(add);
    click(add);
    QCOMPARE(table(&page)->rowCount(), 28);
    // The rebuilt table still lets its match strings fill its width.
    QHeaderView* header = table(&page)->horizontalHeader();
    QCOMPARE(header->sectionPosition(1) + header->sectionSize(1), header->viewport()->width());
    QCOMPARE(page.architectureMap().value(QStringLiteral("New Architecture")).toString(), QStringLiteral("_NEW_ARCH"));

    QPushButton* remove = child<QPushButton>(&page, "btnRemoveEnvironment");
    const int row = rowOf(&page, QStringLiteral("zynq"));
    QTest::mouseClick(table(&page)->viewport(), Qt::LeftButton, {},
                      table(&page)->visualItemRect(table(&page)->item(row, 0)).center());
    QVERIFY(remove->isEnabled());
    click(remove);
    QVERIFY(!remove->isEnabled());
    QVERIFY(!page.architectureMap().contains(QStringLiteral("zynq")));
    QCOMPARE(table(&page)->rowCount(), 27);

    // Nothing reaches the team file before Apply.
    QCOMPARE(FirmwareDesignManager::instance()->architectureNames().size(), 27);
    QVERIFY(FirmwareDesignManager::instance()->architectureNames().contains(QStringLiteral("zynq")));
    page.configPageApply();
    QVERIFY(!FirmwareDesignManager::instance()->architectureNames().contains(QStringLiteral("zynq")));
    QCOMPARE(FirmwareDesignManager::instance()->matchStringForArchitecture(QStringLiteral("xc5")), QStringLiteral("_V5"));
}

void tst_FirmwareSettingsPage::renameToNameInUseIsRefused()
{
    ConfigPageFirmwareDesigns page;
    page.configPageInitialize();
    page.show();
    child<QTabWidget>(&page, "tabWidget")->setCurrentIndex(1);
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    TestSupport::ScriptedAnswers answers;
    editCell(&page, rowOf(&page, QStringLiteral("virtex5")), 0, QStringLiteral("spartan6"));
    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Architecture Name In Use")});
    // Both entries are kept and the table shows the old name again.
    QCOMPARE(page.architectureMap().size(), 27);
    QCOMPARE(page.architectureMap().value(QStringLiteral("virtex5")).toString(), QStringLiteral("_syn_virtex5"));
    QCOMPARE(page.architectureMap().value(QStringLiteral("spartan6")).toString(), QStringLiteral("_syn_spartan6"));
    QTRY_VERIFY(rowOf(&page, QStringLiteral("virtex5")) >= 0);
    QCOMPARE(table(&page)->rowCount(), 27);
}

void tst_FirmwareSettingsPage::teamSettingsPathSwitchesBeforeApply()
{
    const QString team = m_work.writeFile(QStringLiteral("shared/team.ini"), "[General]\n");
    ConfigPageFirmwareDesigns page;
    page.configPageInitialize();
    page.show();
    QLineEdit* path = child<QLineEdit>(&page, "txtPathSettings");
    path->clear();
    QCOMPARE(child<QLabel>(&page, "lblPathMessageTextSettings")->text(),
             QStringLiteral("Your team settings path cannot be empty."));
    path->setFocus();
    // A folder is no team settings file: no switch.
    QTest::keyClicks(path, m_work.filePath(QStringLiteral("shared")));
    QCOMPARE(child<QLabel>(&page, "lblPathMessageTextSettings")->text(),
             QStringLiteral("Your team settings file does not exist. You must specify a valid team settings file."));
    QCOMPARE(path->styleSheet(), QStringLiteral("color: red"));
    QCOMPARE(FirmwareDesignManager::instance()->sharedFirmwareSettingsPath(),
             FirmwareDesignManager::instance()->defaultSharedFirmwareSettingsPath());
    QTest::keyClicks(path, QStringLiteral("/team.ini"));
    QCOMPARE(child<QLabel>(&page, "lblPathMessageTextSettings")->text(),
             QStringLiteral("Your team settings file exists and is correct."));
    QCOMPARE(path->styleSheet(), QStringLiteral("color: black"));
    QCOMPARE(FirmwareDesignManager::instance()->sharedFirmwareSettingsPath(), team);
    QTest::keyClicks(path, QStringLiteral("*"));
    QVERIFY(child<QLabel>(&page, "lblPathMessageTextSettings")
                ->text()
                .startsWith(QStringLiteral("Your file path contains invalid characters: ")));
    QCOMPARE(FirmwareDesignManager::instance()->sharedFirmwareSettingsPath(), team);

    click(child<QToolButton>(&page, "btnRestoreDefaultPathSettings"));
    QCOMPARE(path->text(), FirmwareDesignManager::instance()->defaultSharedFirmwareSettingsPath());
    TestSupport::ScriptedAnswers answers;
    answers.answerText(team);
    click(child<QToolButton>(&page, "btnBrowseSettingsPath"));
    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Select Team Settings File")});
    QCOMPARE(answers.records().first().question.filter, QStringLiteral("Settings Files (*.ini)"));
    QCOMPARE(path->text(), team);
}

void tst_FirmwareSettingsPage::repositoryPathMessages_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("style");
    QTest::newRow("empty") << "" << "Your repository path cannot be empty." << "color: red";
    QTest::newRow("invalid") << "/fw/a*b" << "Your path contains invalid characters: : * ? \" < > |" << "color: red";
    QTest::newRow("existing") << "." << "Your repository path exists and is correct." << "color: black";
    QTest::newRow("missing") << "missing/fw"
                             << "Your repository path does not exist. It will be created as soon as you Apply."
                             << "color: red";
}

void tst_FirmwareSettingsPage::repositoryPathMessages()
{
    QFETCH(QString, path);
    QFETCH(QString, message);
    QFETCH(QString, style);
    ConfigPageFirmwareDesigns page;
    page.configPageInitialize();
    page.show();
    QLineEdit* edit = child<QLineEdit>(&page, "txtPathFirmwareRepository");
    edit->setFocus();
    QTest::keyClicks(edit, path == QLatin1String(".") ? m_work.path()
                           : path.startsWith(QLatin1Char('/')) || path.isEmpty() ? path
                                                                                 : m_work.filePath(path));
    QCOMPARE(child<QLabel>(&page, "lblPathMessageText")->text(), message);
    QCOMPARE(edit->styleSheet(), style);
}

void tst_FirmwareSettingsPage::applyCreatesRepository()
{
    const QString repository = m_work.filePath(QStringLiteral("new repo/deep/fw"));
    ConfigPageFirmwareDesigns page;
    page.configPageInitialize();
    page.show();
    QLineEdit* edit = child<QLineEdit>(&page, "txtPathFirmwareRepository");
    edit->setFocus();
    QTest::keyClicks(edit, repository);
    QCheckBox* auto_switch = child<QCheckBox>(&page, "chkAutoUpdateSwitchToLocalEnvironment");
    QTest::mouseClick(auto_switch, Qt::LeftButton, {}, QPoint(4, auto_switch->height() / 2));
    TestSupport::LogRecorder log;
    page.configPageApply();
    QVERIFY(QFileInfo(repository).isDir());
    QCOMPARE(log.messages().filter(QStringLiteral("Successfully created firmware repository path at: ") + repository).size(),
             1);
    QCOMPARE(child<QLabel>(&page, "lblPathMessageText")->text(), QStringLiteral("Your repository path exists and is correct."));
    QCOMPARE(localValue(QStringLiteral("FirmwareDesigns/Environment/firmware_repository_path")).toString(), repository);
    QCOMPARE(localValue(QStringLiteral("FirmwareDesigns/Environment/auto_switch_different_repo_paths_to_local_environment")),
             QVariant(true));
    QCOMPARE(FirmwareDesignManager::instance()->pathFirmwareRepository(), repository);
    // A second Apply creates nothing and says nothing.
    TestSupport::LogRecorder again;
    page.configPageApply();
    QVERIFY(again.messages().filter(QStringLiteral("Successfully created")).isEmpty());

    click(child<QToolButton>(&page, "btnRestoreDefaultPath"));
    QCOMPARE(edit->text(), m_session.path());
}

void tst_FirmwareSettingsPage::colourChoiceStoresEverything()
{
    ScriptedColorPage page;
    page.configPageInitialize();
    page.show();
    QLineEdit* repository = child<QLineEdit>(&page, "txtPathFirmwareRepository");
    repository->setFocus();
    QTest::keyClicks(repository, QStringLiteral("/typed/fw"));
    const FirmwareBase::ArchitectureHighlighter* before = page.previewHighlighter();

    // A cancelled dialog changes nothing.
    click(child<QToolButton>(&page, "btnColorArchitecturesRTL"));
    QCOMPARE(page.asked, 1);
    QVERIFY(!localValue(QStringLiteral("FirmwareDesigns/ColorConventions/file_color_arch_rtl")).isValid());

    page.answer = QColor(QStringLiteral("#abcdef"));
    click(child<QToolButton>(&page, "btnColorArchitecturesRTL"));
    QCOMPARE(child<QToolButton>(&page, "btnColorArchitecturesRTL")->text(), QStringLiteral("#abcdef"));
    QCOMPARE(localValue(QStringLiteral("FirmwareDesigns/ColorConventions/file_color_arch_rtl")).value<QColor>(),
             QColor(QStringLiteral("#abcdef")));
    // The whole page was stored with it, and the preview uses the new colour.
    QCOMPARE(localValue(QStringLiteral("FirmwareDesigns/Environment/firmware_repository_path")).toString(),
             QStringLiteral("/typed/fw"));
    QVERIFY(page.previewHighlighter() != before);
    const auto rules = page.previewHighlighter()->rules();
    QCOMPARE(rules.at(rules.size() - 2).format.foreground().color(), QColor(QStringLiteral("#abcdef")));

    // The ungenerated-file colour waits for Apply.
    page.answer = QColor(QStringLiteral("#112233"));
    click(child<QToolButton>(&page, "btnColorFileUngenerated"));
    QCOMPARE(localValue(QStringLiteral("FirmwareDesigns/ColorConventions/file_color_ungenerated")).value<QColor>(),
             QColor(QStringLiteral("#0000ff")));
    page.configPageApply();
    QCOMPARE(localValue(QStringLiteral("FirmwareDesigns/ColorConventions/file_color_ungenerated")).value<QColor>(),
             QColor(QStringLiteral("#112233")));
}

TRV_TEST_MAIN(tst_FirmwareSettingsPage)
#include "tst_firmwaresettingspage.moc"
