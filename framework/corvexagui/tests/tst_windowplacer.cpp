// Windows open over the main window and fit inside it; the main window keeps
// the size the user gave it.
#include <corvexagui/corvexamainwindow.h>
#include <corvexagui/windowplacer.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QVBoxLayout>
#include <testsupport/testmain.h>

#include <memory>

using namespace CoreGui;

class tst_WindowPlacer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void windowsOpenOverTheMainWindow_data();
    void windowsOpenOverTheMainWindow();
    void messageBoxOpensOverTheMainWindow();
    void aMovedWindowStaysWhereTheUserPutIt();
    void popupsAreLeftAlone();
    void mainWindowDoesNotGrowWithItsPages();

private:
    CorvexaMainWindow* m_window = nullptr;
};

void tst_WindowPlacer::init()
{
    m_window = new CorvexaMainWindow(CorvexaMainWindow::ModesNone);
    m_window->setCentralWidget(new QLabel(QStringLiteral("main")));
    m_window->setGeometry(300, 200, 900, 600);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void tst_WindowPlacer::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

void tst_WindowPlacer::windowsOpenOverTheMainWindow_data()
{
    QTest::addColumn<QSize>("designed");
    QTest::addColumn<bool>("dialog");
    QTest::newRow("larger window") << QSize(1400, 1000) << false;
    QTest::newRow("larger dialog") << QSize(1200, 900) << true;
    QTest::newRow("small dialog") << QSize(300, 200) << true;
}

void tst_WindowPlacer::windowsOpenOverTheMainWindow()
{
    QFETCH(QSize, designed);
    QFETCH(bool, dialog);
    std::unique_ptr<QWidget> window(dialog ? new QDialog : new QWidget);
    window->resize(designed);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QRect main = m_window->frameGeometry();
    const QRect placed = window->frameGeometry();
    QVERIFY2(main.contains(placed), qPrintable(QStringLiteral("window at %1,%2 %3x%4")
                                                   .arg(placed.x())
                                                   .arg(placed.y())
                                                   .arg(placed.width())
                                                   .arg(placed.height())));
    // Centred, give or take the width of a window frame.
    QVERIFY((placed.center() - main.center()).manhattanLength() <= 8);
    if (designed.width() < main.width())
        QCOMPARE(window->size(), designed);
}

// A message box lays its text out only as it shows: the box it becomes, not
// the wide one it was a moment before, stands over the main window.
void tst_WindowPlacer::messageBoxOpensOverTheMainWindow()
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Design Id Conflict"),
                    QStringLiteral("A design with the exact same ID (acme.lib.pipe1.1.000) of the design you are trying "
                                   "to add is currently open (its design file: /home/user/.local/share/Ostrel/"
                                   "TervalonWorkspace/designs/ExtractedArchives/pipeline/Pipeline.tvd.xml). Please "
                                   "close it first and try again."),
                    QMessageBox::Ok, m_window);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCoreApplication::processEvents();
    const QRect main = m_window->frameGeometry();
    const QRect placed = box.frameGeometry();
    QVERIFY2(main.contains(placed) && (placed.center() - main.center()).manhattanLength() <= 8,
             qPrintable(QStringLiteral("box at %1,%2 %3x%4")
                            .arg(placed.x())
                            .arg(placed.y())
                            .arg(placed.width())
                            .arg(placed.height())));
}

void tst_WindowPlacer::aMovedWindowStaysWhereTheUserPutIt()
{
    QDialog dialog;
    dialog.resize(200, 100);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.hide();
    dialog.move(20, 30);
    dialog.show();
    QCOMPARE(dialog.pos(), QPoint(20, 30));
}

void tst_WindowPlacer::popupsAreLeftAlone()
{
    QMenu menu;
    menu.addAction(QStringLiteral("entry"));
    menu.popup(QPoint(5, 6));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QCOMPARE(menu.pos(), QPoint(5, 6));
    menu.close();
}

// A page whose content wants more room than the window has (a long line of
// text, say) is cut or scrolled; the window stays as large as it was.
void tst_WindowPlacer::mainWindowDoesNotGrowWithItsPages()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(QStringLiteral("short"));
    layout->addWidget(label);
    m_window->setCentralWidget(page);
    QApplication::processEvents();
    const QSize before = m_window->size();
    label->setText(QString(400, QLatin1Char('m')));
    label->setMinimumHeight(900);
    QApplication::processEvents();
    QApplication::processEvents();
    QCOMPARE(m_window->size(), before);
}

TRV_TEST_MAIN(tst_WindowPlacer)
#include "tst_windowplacer.moc"
