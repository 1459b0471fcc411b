#include <creation/archiveopenwizard.h>

#include <testsupport/scriptedanswers.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QWizardPage>
#include <QtTest>
#include <testsupport/testmain.h>

using TervalonCore::ArchivedDesignDescriptor;
using TervalonCore::ArchiveOpenWizard;

// The wizard that opens design archives, driven as a user drives it.
class tst_ArchiveOpenWizard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kindsSetTitleAndFields_data();
    void kindsSetTitleAndFields();
    void templateNeedsItsWholeIdentity();
    void choicesAreReadBack();
    void headlessRunShowsNothing();
};

void tst_ArchiveOpenWizard::kindsSetTitleAndFields_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("identity");
    QTest::newRow("normal") << 0 << "Open Archived Design" << false;
    QTest::newRow("example") << 1 << "Open Design Example" << false;
    QTest::newRow("template") << 2 << "Create Design From Template" << true;
}

void tst_ArchiveOpenWizard::kindsSetTitleAndFields()
{
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(bool, identity);
    ArchiveOpenWizard wizard(ArchivedDesignDescriptor::ArchiveType(kind),
        QStringLiteral("/designs/proj"), QStringLiteral("listing text"));
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    QCOMPARE(wizard.windowTitle(), title);
    QCOMPARE(wizard.currentPage()->title(), QStringLiteral("Design Information"));
    QCOMPARE(wizard.currentPage()->subTitle(),
        ArchiveOpenWizard::descriptionFor(ArchivedDesignDescriptor::ArchiveType(kind)));
    for (const char* name : { "vendorEdit", "libraryEdit", "nameEdit", "versionEdit" })
        QCOMPARE(wizard.findChild<QLineEdit*>(QLatin1String(name))->isVisible(), identity);
    QVERIFY(wizard.findChild<QLineEdit*>(QStringLiteral("workingFolderEdit"))->isVisible());

    wizard.next();
    QCOMPARE(wizard.currentPage()->title(), QStringLiteral("Review Archive Contents"));
    auto* listing = wizard.findChild<QPlainTextEdit*>(QStringLiteral("listingText"));
    QVERIFY(listing->isVisible() && listing->isReadOnly());
    QCOMPARE(listing->toPlainText(), QStringLiteral("listing text"));
}

// A design made from a template gets vendor, library, name and version from
// the user: the wizard does not go on while one of them is empty.
void tst_ArchiveOpenWizard::templateNeedsItsWholeIdentity()
{
    ArchiveOpenWizard wizard(ArchivedDesignDescriptor::ArchiveTemplate, QStringLiteral("/designs/proj"),
                             QStringLiteral("listing"));
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    QAbstractButton* next = wizard.button(QWizard::NextButton);
    QVERIFY(!next->isEnabled());
    const QList<QPair<const char*, const char*>> fields{
        {"vendorEdit", "acme"}, {"libraryEdit", "cores"}, {"nameEdit", "fir"}, {"versionEdit", "1.0"}};
    for (const auto& [name, text] : fields) {
        QVERIFY(!next->isEnabled());
        auto* edit = wizard.findChild<QLineEdit*>(QLatin1String(name));
        QVERIFY(!edit->placeholderText().isEmpty());
        QTest::keyClicks(edit, QLatin1String(text));
    }
    QVERIFY(next->isEnabled());
    // Blanks are no name.
    auto* name = wizard.findChild<QLineEdit*>(QStringLiteral("nameEdit"));
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    QVERIFY(!next->isEnabled());
    QTest::keyClicks(name, QStringLiteral("   "));
    QVERIFY(!next->isEnabled());
    QTest::keyClicks(name, QStringLiteral("x"));
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(wizard.currentPage()->title(), QStringLiteral("Review Archive Contents"));

    // Other archives bring their own identity.
    ArchiveOpenWizard example(ArchivedDesignDescriptor::ArchiveExample, QStringLiteral("/designs/proj"),
                              QStringLiteral("listing"));
    example.show();
    QVERIFY(QTest::qWaitForWindowExposed(&example));
    QVERIFY(example.button(QWizard::NextButton)->isEnabled());
}

void tst_ArchiveOpenWizard::choicesAreReadBack()
{
    ArchiveOpenWizard wizard(
        ArchivedDesignDescriptor::ArchiveTemplate, QStringLiteral("/designs/proj"), QString());
    wizard.show();
    QTest::keyClicks(
        wizard.findChild<QLineEdit*>(QStringLiteral("vendorEdit")), QStringLiteral("Ostrel"));
    QTest::keyClicks(
        wizard.findChild<QLineEdit*>(QStringLiteral("versionEdit")), QStringLiteral("2.5"));
    auto* policy = wizard.findChild<QComboBox*>(QStringLiteral("existingFolderCombo"));
    QCOMPARE(wizard.existingFolderPolicy(), 0);
    policy->setCurrentIndex(policy->findText(QStringLiteral("Use Directory As It Is")));
    QCOMPARE(wizard.existingFolderPolicy(), 0x0800);

    // The folder button asks for a folder; a cancelled choice keeps the old one.
    TestSupport::ScriptedAnswers answers;
    answers.answerText(QStringLiteral("/elsewhere")).answerCancel();
    auto* browse = wizard.findChild<QToolButton*>(QStringLiteral("browseButton"));
    QTest::mouseClick(browse, Qt::LeftButton);
    QCOMPARE(wizard.workingFolderPath(), QStringLiteral("/elsewhere"));
    QTest::mouseClick(browse, Qt::LeftButton);
    QCOMPARE(wizard.workingFolderPath(), QStringLiteral("/elsewhere"));
    QCOMPARE(wizard.vendor(), QStringLiteral("Ostrel"));
    QCOMPARE(wizard.versionText(), QStringLiteral("2.5"));

    // A normal archive has no identity to give.
    ArchiveOpenWizard normal(ArchivedDesignDescriptor::ArchiveNormal, QString(), QString());
    normal.setIdentity(
        QStringLiteral("v"), QStringLiteral("l"), QStringLiteral("n"), QStringLiteral("1.0"));
    QVERIFY(normal.vendor().isEmpty() && normal.name().isEmpty() && normal.versionText().isEmpty());
}

void tst_ArchiveOpenWizard::headlessRunShowsNothing()
{
    ArchiveOpenWizard wizard(ArchivedDesignDescriptor::ArchiveNormal, QString(), QString());
    QCOMPARE(wizard.run(), ArchiveOpenWizard::NotShown);
    QVERIFY(!wizard.isVisible());
}

TRV_TEST_MAIN(tst_ArchiveOpenWizard)
#include "tst_archiveopenwizard.moc"
