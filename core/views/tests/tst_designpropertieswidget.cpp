#include "itemsviewfixture.h"

#include "../../editors/tests/fakeeditors.h"

#include <editors/editormanager.h>
#include <views/designpropertieswidget.h>

#include <testsupport/scriptedanswers.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using namespace ViewTests;

class tst_DesignPropertiesWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void workingFolderStatus_data();
    void workingFolderStatus();
    void withoutStructure();
    void changeStructure_data();
    void changeStructure();
    void editing();
    void designState();
    void viewImportedFileInAnEditor();

private:
    template<class T>
    static T* child(QObject* parent, const char* name)
    {
        return parent->findChild<T*>(QLatin1String(name));
    }

    TestSupport::TemporaryFolder m_session;
};

void tst_DesignPropertiesWidget::initTestCase()
{
    setUpEnvironment(m_session.path());
}

void tst_DesignPropertiesWidget::workingFolderStatus_data()
{
    QTest::addColumn<int>("state"); // 0 exists, 1 deleted, 2 none
    QTest::addColumn<QString>("icon");

    QTest::newRow("exists") << 0 << ":/corvexa/coregui/icons/success_16x16.png";
    QTest::newRow("deleted") << 1 << ":/corvexa/coregui/icons/warning_16x16.png";
    QTest::newRow("none") << 2 << ":/corvexa/coregui/icons/info_16x16.png";
}

void tst_DesignPropertiesWidget::workingFolderStatus()
{
    QFETCH(int, state);
    QFETCH(QString, icon);

    TestSupport::TemporaryFolder folder;
    std::unique_ptr<Design> bare;
    std::unique_ptr<TestDesign> design;
    Interfaces::IDesign* shown = nullptr;
    if (state == 2) {
        bare = std::make_unique<Design>(QStringLiteral("bare"), QStringLiteral("views.main"));
        shown = bare.get();
    } else {
        design = std::make_unique<TestDesign>(folder);
        if (state == 1)
            QVERIFY(QDir(design->path(QStringLiteral("wf"))).removeRecursively());
        shown = design->design.get();
    }
    DesignPropertiesWidget dialog(shown);
    QCOMPARE(child<QLabel>(&dialog, "lblWorkingFolderIcon")->toolTip(), icon);
    const QString path = child<QLineEdit>(&dialog, "txtWorkingFolderPath")->text();
    if (state == 2)
        QCOMPARE(path, QStringLiteral("This design does not have a working folder associated with it."));
    else
        QCOMPARE(path, shown->workingFolderPath());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Design Properties: ") + shown->designId(QStringLiteral(".")));
    QCOMPARE(child<QPlainTextEdit>(&dialog, "txtVersionControlInfo")->toPlainText(),
             QStringLiteral("This design is not version controlled."));
}

void tst_DesignPropertiesWidget::withoutStructure()
{
    Design design(QStringLiteral("loose"), QStringLiteral("no.such.structure"));
    DesignPropertiesWidget dialog(&design);
    QCOMPARE(child<QLineEdit>(&dialog, "txtDesignStructureID")->text(),
             QStringLiteral("Design does not have a design structure assigned to it."));
    QCOMPARE(child<QSpinBox>(&dialog, "spinBoxDesignStructureVersion")->value(), 0);
}

void tst_DesignPropertiesWidget::changeStructure_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("otherStructure");
    QTest::addColumn<QString>("notice");

    QTest::newRow("cancelled") << false << true << "";
    QTest::newRow("choice cancelled") << true << false << "";
    QTest::newRow("changed") << true << true << "";
}

void tst_DesignPropertiesWidget::changeStructure()
{
    QFETCH(bool, confirm);
    QFETCH(bool, otherStructure);
    QFETCH(QString, notice);

    TestSupport::TemporaryFolder folder;
    TestDesign design(folder);
    const QString type = design.design->designTypeName();
    DesignStructureManager* structures = DesignStructureManager::instance();
    const QString other = QStringLiteral("views.other.") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
    structures->registerDesignStructureDesignTypeLink(type, QStringLiteral("views.main"));
    if (otherStructure) {
        auto* s = new DesignStructure(other);
        s->setIdentifier(other);
        structures->registerDesignStructure(s, other);
        structures->registerDesignStructureDesignTypeLink(type, other);
    }

    DesignPropertiesWidget dialog(design.design.get());
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(confirm ? QMessageBox::Yes : QMessageBox::Cancel);
    if (otherStructure)
        answers.answerText(other);
    child<QPushButton>(&dialog, "btnChangeDatabase")->click();

    QStringList titles;
    for (const auto& record : answers.records())
        titles << record.question.title;
    QVERIFY(titles.contains(QStringLiteral("Change Design's Design Structure")));
    QCOMPARE(titles.contains(QStringLiteral("No Databases Available")), !notice.isEmpty());
    // The structures offered never include the design's own.
    for (const auto& record : answers.records()) {
        if (record.question.kind == Core::Question::ItemChoice)
            QVERIFY(!record.question.items.contains(QStringLiteral("views.main")));
    }
    const bool changed = confirm && otherStructure;
    QCOMPARE(design.design->designStructureID(), changed ? other : QStringLiteral("views.main"));
    QCOMPARE(child<QLineEdit>(&dialog, "txtDesignStructureID")->text(), design.design->designStructureID());
}

void tst_DesignPropertiesWidget::editing()
{
    TestSupport::TemporaryFolder folder;
    TestDesign design(folder);
    DesignPropertiesWidget dialog(design.design.get());
    auto* description = child<QPlainTextEdit>(&dialog, "txtDescription");
    description->setFocus();
    QTest::keyClicks(description, QStringLiteral("abc"));
    QCOMPARE(design.design->designDescription(), QStringLiteral("abc"));
    QVERIFY(design.design->isModified());
    // The cursor stays where the user types.
    QCOMPARE(description->textCursor().position(), 3);

    auto* vendor = child<QLineEdit>(&dialog, "txtDesignVendor");
    vendor->setText(QStringLiteral("Acme"));
    emit vendor->editingFinished();
    QCOMPARE(design.design->designVendor(), QStringLiteral("Acme"));
    QVERIFY(child<QLabel>(&dialog, "lblName")->text().startsWith(QLatin1String("acme.")));
    QVERIFY(dialog.windowTitle().startsWith(QLatin1String("Design Properties: acme.")));
}

void tst_DesignPropertiesWidget::designState()
{
    TestSupport::TemporaryFolder folder;
    TestDesign design(folder);
    DesignPropertiesWidget dialog(design.design.get());
    QVERIFY(child<QPushButton>(&dialog, "btnChangeDatabase")->isEnabled());
    design.design->setForcedReadOnly(true);
    QVERIFY(child<QPlainTextEdit>(&dialog, "txtDescription")->isReadOnly());
    QVERIFY(!child<QLineEdit>(&dialog, "txtDesignVendor")->isEnabled());
    QVERIFY(!child<QPushButton>(&dialog, "btnChangeDatabase")->isEnabled());
    // The imported file can still be looked at.
    QVERIFY(child<QPushButton>(&dialog, "btnViewInternalIpXactModel")->isEnabled());

    design.design.reset();
    QVERIFY(!dialog.isEnabled());
    QVERIFY(!dialog.design());
    child<QPushButton>(&dialog, "btnChangeDatabase")->click();
}

// The imported file's text opens in an editor of the Editing mode, named
// after the design, and the dialog closes.
void tst_DesignPropertiesWidget::viewImportedFileInAnEditor()
{
    auto provider = new EditorTests::FakeProvider(
        {{QStringLiteral("text/plain"), {QStringLiteral("Text Editor")}},
         {QStringLiteral("application/octet-stream"), {QStringLiteral("Text Editor")}}},
        {{QStringLiteral("text/plain"), QStringLiteral("Text Editor"), 50},
         {QStringLiteral("application/octet-stream"), QStringLiteral("Text Editor"), 0}});
    Core::CorvexaCoreApplication::objectManager()->registerObject(provider);
    EditorManager::instance()->initialize(EditorManager::InitProviders | EditorManager::InitEditingMode);
    TestSupport::TemporaryFolder folder;
    TestDesign design(folder);
    DesignPropertiesWidget dialog(design.design.get());
    dialog.show();
    child<QPushButton>(&dialog, "btnViewInternalIpXactModel")->click();
    Interfaces::IEditor* editor = EditorManager::instance()->editingModeActiveEditor();
    QVERIFY(editor);
    QCOMPARE(editor->displayName(), QStringLiteral("ip-xact_cache:") + design.design->designId(QStringLiteral(".")));
    QCOMPARE(editor->document()->editorData(), design.design->importedFileContentsCache().toUtf8());
    QVERIFY(!dialog.isVisible());
    EditorManager::instance()->editingModeCloseAllEditors();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TRV_TEST_MAIN(tst_DesignPropertiesWidget)
#include "tst_designpropertieswidget.moc"
