#include "documentationtestenv.h"

#include "documentationconfigpage.h"

#include <corvexagui/codeeditorwidget.h>

#include <QComboBox>
#include <QPlainTextEdit>
#include <testsupport/testmain.h>

using Plugins::DocumentationConfigPage;

// The "Documentation" settings page edits the two templates in place: it
// shows one at a time and writes only the one shown, and only on Apply.
class tst_DocumentationConfigPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void form();
    void opensOnDoxyfile();
    void switchingWritesNothing();
    void applyWritesOnlyTheShownTemplate();
    void missingTemplateIsCreatedByApply();
    void languageChangeShowsDoxyfileAgain();

private:
    QComboBox* files(DocumentationConfigPage* page) { return page->findChild<QComboBox*>("cmbFile"); }

    DocsTest::Environment m_env;
    QByteArray m_doxyfile = "PROJECT_NAME = \"Ünïcode ✓\"\n";
    QByteArray m_frontPage = "/*! \\mainpage #MAIN_PAGE_TITLE# – Grüße */\n";
};

void tst_DocumentationConfigPage::initTestCase()
{
    m_env.setUp();
}

void tst_DocumentationConfigPage::init()
{
    for (const auto& file : {qMakePair(Templates::doxyfileTemplatePath(), m_doxyfile),
                             qMakePair(Templates::frontPageTemplatePath(), m_frontPage)}) {
        QFile out(file.first);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(file.second);
    }
}

void tst_DocumentationConfigPage::form()
{
    DocumentationConfigPage page;
    QCOMPARE(page.objectName(), QStringLiteral("DocumentationConfigPage"));
    QCOMPARE(page.configPageWidget(), &page);
    QVERIFY(page.supportsApply());
    QCOMPARE(page.configPageTitle(), QStringLiteral("Documentation"));
    QCOMPARE(page.configPageCategory().toString(), QStringLiteral("Designs"));
    QCOMPARE(page.findChild<QLabel*>("label")->text(), QStringLiteral("Select the template you want to edit:"));
    QComboBox* combo = files(&page);
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), QStringLiteral("Doxyfile"));
    QCOMPARE(combo->itemText(1), QStringLiteral("Frontpage"));
    // Nothing is loaded, and Apply writes nothing, before the page is shown.
    QVERIFY(!page.editor());
    page.configPageApply();
    combo->setCurrentIndex(1);
    QCOMPARE(TestSupport::readFile(Templates::doxyfileTemplatePath()), m_doxyfile);
}

void tst_DocumentationConfigPage::opensOnDoxyfile()
{
    DocumentationConfigPage page;
    page.configPageInitialize();
    QVERIFY(page.editor());
    QCOMPARE(page.editor()->parentWidget(), page.findChild<QWidget*>("wgtCodeEditorHolder"));
    QCOMPARE(files(&page)->currentText(), QStringLiteral("Doxyfile"));
    QVERIFY(!page.editor()->isReadOnly());
    QCOMPARE(page.editor()->toPlainText(), QString::fromUtf8(m_doxyfile));
}

void tst_DocumentationConfigPage::switchingWritesNothing()
{
    DocumentationConfigPage page;
    page.configPageInitialize();
    files(&page)->setCurrentIndex(1);
    QCOMPARE(page.editor()->toPlainText(), QString::fromUtf8(m_frontPage));
    page.editor()->codeEditor()->appendPlainText(QStringLiteral("edited"));
    files(&page)->setCurrentIndex(0);
    QCOMPARE(page.editor()->toPlainText(), QString::fromUtf8(m_doxyfile));
    QCOMPARE(TestSupport::readFile(Templates::frontPageTemplatePath()), m_frontPage);
    QCOMPARE(TestSupport::readFile(Templates::doxyfileTemplatePath()), m_doxyfile);
}

void tst_DocumentationConfigPage::applyWritesOnlyTheShownTemplate()
{
    DocumentationConfigPage page;
    page.configPageInitialize();
    files(&page)->setCurrentIndex(1);
    page.editor()->codeEditor()->appendPlainText(QStringLiteral("café"));
    page.configPageApply();
    QCOMPARE(TestSupport::readFile(Templates::frontPageTemplatePath()), m_frontPage + "\ncafé");
    QCOMPARE(TestSupport::readFile(Templates::doxyfileTemplatePath()), m_doxyfile);
}

void tst_DocumentationConfigPage::missingTemplateIsCreatedByApply()
{
    DocumentationConfigPage page;
    page.configPageInitialize();
    QVERIFY(QFile::remove(Templates::frontPageTemplatePath()));
    files(&page)->setCurrentIndex(1);
    QCOMPARE(page.editor()->toPlainText(), QString());
    page.editor()->setPlainText(QStringLiteral("new front page"));
    page.configPageApply();
    QCOMPARE(TestSupport::readFile(Templates::frontPageTemplatePath()), QByteArray("new front page"));
    QCOMPARE(TestSupport::readFile(Templates::doxyfileTemplatePath()), m_doxyfile);
}

void tst_DocumentationConfigPage::languageChangeShowsDoxyfileAgain()
{
    DocumentationConfigPage page;
    page.configPageInitialize();
    files(&page)->setCurrentIndex(1);
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&page, &change);
    QCOMPARE(files(&page)->count(), 2);
    QCOMPARE(files(&page)->currentIndex(), 0);
    QCOMPARE(page.shownTemplate(), Templates::doxyfileTemplatePath());
    QCOMPARE(page.editor()->toPlainText(), QString::fromUtf8(m_doxyfile));
}

TRV_TEST_MAIN(tst_DocumentationConfigPage)
#include "tst_documentationconfigpage.moc"
