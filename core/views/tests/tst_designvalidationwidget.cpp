#include "itemsviewfixture.h"

#include <views/designvalidationwidget.h>

#include <marrowkit/detailswidget.h>
#include <marrowkit/fadingpanel.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using namespace ViewTests;

class tst_DesignValidationWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void report_data();
    void report();
    void titleAndLanguageChange();
    void doneDeletesDialog();

private:
    TestSupport::TemporaryFolder m_session;
};

void tst_DesignValidationWidget::initTestCase()
{
    setUpEnvironment(m_session.path());
}

void tst_DesignValidationWidget::report_data()
{
    QTest::addColumn<bool>("removeFolder");
    QTest::addColumn<bool>("removeFile");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("missing");

    QTest::newRow("all present") << false << false << "is correct and exists" << int(Marrowkit::DetailsWidget::Collapsed)
                                 << "All files and folders";
    QTest::newRow("file gone") << false << true << "is correct and exists" << int(Marrowkit::DetailsWidget::Collapsed)
                               << "a.vhd";
    QTest::newRow("working folder gone") << true << false << "does not exist"
                                         << int(Marrowkit::DetailsWidget::Expanded) << "a.vhd";
}

void tst_DesignValidationWidget::report()
{
    QFETCH(bool, removeFolder);
    QFETCH(bool, removeFile);
    QFETCH(QString, summary);
    QFETCH(int, state);
    QFETCH(QString, missing);

    TestSupport::TemporaryFolder folder;
    TestDesign design(folder);
    design.add(QStringLiteral("wf/a.vhd"));
    design.add(QStringLiteral("outside/keep.vhd"));
    QPointer<DesignValidationWidget> dialog = new DesignValidationWidget(design.design.get());
    auto* details = dialog->findChild<Marrowkit::DetailsWidget*>();
    QVERIFY(details);
    QVERIFY(details->summaryText().contains(QLatin1String("is correct and exists")));
    QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("txtWorkingFolder"))->text(),
             design.design->workingFolderPath());

    if (removeFile)
        QVERIFY(QFile::remove(design.path(QStringLiteral("wf/a.vhd"))));
    if (removeFolder)
        QVERIFY(QDir(design.path(QStringLiteral("wf"))).removeRecursively());
    dialog->findChild<QPushButton*>(QStringLiteral("btnRefresh"))->click();
    QVERIFY2(details->summaryText().contains(summary), qPrintable(details->summaryText()));
    QCOMPARE(int(details->state()), state);
    QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("lblMissingItems"))->text().contains(missing));
    QVERIFY(!dialog->findChild<QLabel*>(QStringLiteral("lblMissingItems"))->text().contains(QLatin1String("keep.vhd")));
    delete dialog;
}

void tst_DesignValidationWidget::titleAndLanguageChange()
{
    TestSupport::TemporaryFolder folder;
    TestDesign design(folder);
    QPointer<DesignValidationWidget> dialog = new DesignValidationWidget(design.design.get());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Design Validation: viewed"));
    design.design->setDesignName(QStringLiteral("renamed"));
    dialog->findChild<QPushButton*>(QStringLiteral("btnRefresh"))->click();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Design Validation: renamed"));
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(dialog, &change);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Design Validation"));

    // A destroyed design leaves the report as it was.
    design.design.reset();
    dialog->findChild<QPushButton*>(QStringLiteral("btnRefresh"))->click();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Design Validation"));
    delete dialog;
}

void tst_DesignValidationWidget::doneDeletesDialog()
{
    TestSupport::TemporaryFolder folder;
    TestDesign design(folder);
    QPointer<DesignValidationWidget> dialog = new DesignValidationWidget(design.design.get());
    QVERIFY(!dialog->testAttribute(Qt::WA_QuitOnClose));
    dialog->show();
    dialog->findChild<QPushButton*>(QStringLiteral("btnDone"))->click();
    QTRY_VERIFY(!dialog);
}

TRV_TEST_MAIN(tst_DesignValidationWidget)
#include "tst_designvalidationwidget.moc"
