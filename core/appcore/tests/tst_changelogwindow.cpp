// About > Changelog: the read-only window over the changelog shipped in
// "config" beside the program. This test runs from a folder of its own, so
// that it can put that file in place and take it away.
#include <appcore/tervalonmanager.h>
#include <manager/designmanager.h>
#include <tervaloncore.h>

#include <corvexagui/actionmanager.h>
#include <corvexagui/codeeditorwidget.h>
#include <corvexagui/command.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/corvexamainwindow.h>
#include <projectmanagement/projectmanager.h>
#include <testsupport/testsupport.h>

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;

namespace {

QAction* changelogEntry()
{
    CoreGui::Command* command = CoreGui::CorvexaApplication::actionManager()->command(QStringLiteral("General.ChangeLog"));
    return command ? command->action() : nullptr;
}

QList<CoreGui::CodeEditorWidget*> changelogWindows()
{
    QList<CoreGui::CodeEditorWidget*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* editor = qobject_cast<CoreGui::CodeEditorWidget*>(widget))
            found.append(editor);
    }
    return found;
}

QString shippedChangelog()
{
    return QStringLiteral(TRV_BINARY_DIR "/bin/config/Changelog.txt");
}

} // namespace

class tst_ChangelogWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void entryOpensTheShippedChangelog();
    void missingFileSaysSo();
    void closedByButtonAndEscape();

private:
    TestSupport::TemporaryFolder m_session;
    CoreGui::CorvexaMainWindow* m_window = nullptr;
};

void tst_ChangelogWindow::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    m_window = new CoreGui::CorvexaMainWindow(CoreGui::CorvexaMainWindow::ModesTop);
    CoreGui::CorvexaApplication::setMainWindow(m_window);
    ProjectManagement::ProjectManager::instance()->initialize();
    TervalonManager::instance()->initialize();
    TervalonManager::instance()->initMenuBarsIDE();
    QCOMPARE(DesignManager::changelogFilePath(), QCoreApplication::applicationDirPath() + "/config/Changelog.txt");
}

void tst_ChangelogWindow::cleanup()
{
    qDeleteAll(changelogWindows());
    QFile::remove(DesignManager::changelogFilePath());
}

void tst_ChangelogWindow::entryOpensTheShippedChangelog()
{
    QFile shipped(shippedChangelog());
    QVERIFY2(shipped.open(QIODevice::ReadOnly), qPrintable(shipped.fileName()));
    const QString text = QString::fromUtf8(shipped.readAll());
    // The shipped changelog describes this version.
    QCOMPARE(text.section(QLatin1Char('\n'), 0, 0), QStringLiteral("Tervalon Workspace ") + applicationVersion());
    // What it lists is there: the vendor integrations are no longer empty.
    QVERIFY(!text.contains(QStringLiteral("without features")));
    QVERIFY(text.contains(QStringLiteral("Xilinx ISE and Vivado")));
    QVERIFY(QDir().mkpath(QFileInfo(DesignManager::changelogFilePath()).path()));
    QVERIFY(QFile::copy(shipped.fileName(), DesignManager::changelogFilePath()));

    QAction* entry = changelogEntry();
    QVERIFY(entry);
    QVERIFY(entry->isEnabled());
    QVERIFY(changelogWindows().isEmpty());
    entry->trigger();
    QCOMPARE(changelogWindows().size(), 1);
    CoreGui::CodeEditorWidget* window = changelogWindows().first();
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Tervalon Workspace Changelog"));
    QCOMPARE(window->toPlainText(), text);
    QVERIFY(window->isReadOnly());
    QVERIFY(window->codeEditor()->isReadOnly());
    QCOMPARE(window->size(), QSize(1000, 600));
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    QVERIFY((QRect(window->pos(), window->size()).center() - centre).manhattanLength() <= 1);

    // Closing only hides it; the next call shows the same window again.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(changelogWindows(), QList<CoreGui::CodeEditorWidget*>{window});
    QVERIFY(!window->isVisible());
    window->codeEditor()->moveCursor(QTextCursor::End);
    entry->trigger();
    QCOMPARE(changelogWindows(), QList<CoreGui::CodeEditorWidget*>{window});
    QVERIFY(window->isVisible());
    QCOMPARE(window->codeEditor()->textCursor().position(), text.size());
}

void tst_ChangelogWindow::missingFileSaysSo()
{
    QVERIFY(!QFileInfo::exists(DesignManager::changelogFilePath()));
    DesignManager::instance()->showWidgetChangelog();
    QCOMPARE(changelogWindows().size(), 1);
    const QString shown = changelogWindows().first()->toPlainText();
    QVERIFY2(shown.contains(QStringLiteral("could not be shown")), qPrintable(shown));
    QVERIFY2(shown.contains(DesignManager::changelogFilePath()), qPrintable(shown));
}

// The window has the ways out of a dialog: a Close button and Escape.
void tst_ChangelogWindow::closedByButtonAndEscape()
{
    QAction* entry = changelogEntry();
    entry->trigger();
    QCOMPARE(changelogWindows().size(), 1);
    CoreGui::CodeEditorWidget* window = changelogWindows().first();
    QVERIFY(!window->testAttribute(Qt::WA_QuitOnClose));
    auto* buttons = window->findChild<QDialogButtonBox*>();
    QVERIFY(buttons && buttons->button(QDialogButtonBox::Close));
    QTest::mouseClick(buttons->button(QDialogButtonBox::Close), Qt::LeftButton);
    QVERIFY(!window->isVisible());

    entry->trigger();
    QVERIFY(window->isVisible());
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // In the text itself, where the user reads.
    window->codeEditor()->setFocus();
    QTest::keyClick(window->codeEditor(), Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    QCOMPARE(changelogWindows(), QList<CoreGui::CodeEditorWidget*>{window});
}

TRV_TEST_MAIN(tst_ChangelogWindow)
#include "tst_changelogwindow.moc"
