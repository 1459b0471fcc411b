#include <structureeditor/newdesignstructurewidget.h>

#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/instancefactoryinfo.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/observerwidget.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QtTest>
#include <testsupport/testmain.h>

using TervalonCore::DesignManager;
using TervalonCore::DesignStructure;
using TervalonCore::DesignStructureManager;
using TervalonCore::NewDesignStructureWidget;

class tst_NewDesignStructureWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void modes_data();
    void modes();
    void okFollowsTheName();
    void newStructureIsWrittenAndLinked();
    void cloneKeepsItsOriginAndStartsAtVersionOne();
    void extensionHasNoDesignTypes();
    void refusedNamesWriteNothing_data();
    void refusedNamesWriteNothing();
    void failedWriteKeepsTheDialogOpen();
    void goneStructureDoesNothing();

private:
    QLineEdit* field(QDialog& d, const char* name) { return d.findChild<QLineEdit*>(QLatin1String(name)); }
    QPushButton* okButton(QDialog& d)
    {
        return d.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok);
    }
    QStringList folderEntries() const
    {
        return QDir(DesignStructureManager::designStructuresPath()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }
    bool accept(NewDesignStructureWidget& dialog, const QString& name)
    {
        dialog.show();
        field(dialog, "txtStructureName")->setText(name);
        QTest::mouseClick(okButton(dialog), Qt::LeftButton);
        return dialog.result() == QDialog::Accepted;
    }

    TestSupport::TemporaryFolder m_session;
};

void tst_NewDesignStructureWidget::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/Environment/default_author"), QStringLiteral("Ana Lindqvist"));
    settings.setValue(QStringLiteral("Designs/Environment/organization_name"), QStringLiteral("Ostrel"));
    settings.sync();
    for (const char* type : {"Alpha Design", "Beta Design"})
        QVERIFY(DesignManager::instance()->registerDesignType(
            Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QLatin1String(type))));
    // Unrelated files in the structures folder must outlive every test.
    m_session.writeFile(QStringLiteral("session/design_structures/notes.txt"), "keep me");
    m_session.writeFile(QStringLiteral("session/design_structures/Hand Written.tds.xml"), "<hand/>");
}

void tst_NewDesignStructureWidget::modes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("types");

    QTest::newRow("new") << 0 << "New Structure Information" << "New Structure" << true;
    QTest::newRow("clone") << 1 << "Clone Information" << "New Structure Clone" << true;
    QTest::newRow("extend") << 2 << "Extension Information" << "New Structure Extension" << false;
}

void tst_NewDesignStructureWidget::modes()
{
    QFETCH(int, mode);
    QFETCH(QString, tab);
    QFETCH(QString, name);
    QFETCH(bool, types);

    DesignStructure structure;
    NewDesignStructureWidget dialog(&structure, NewDesignStructureWidget::WidgetMode(mode));
    dialog.show();
    QCOMPARE(dialog.findChild<QTabWidget*>(QStringLiteral("tabWidget"))->tabText(0), tab);
    QCOMPARE(dialog.structureName(), name);
    QVERIFY(okButton(dialog)->isEnabled());
    QCOMPARE(field(dialog, "txtPublisherName")->text(), QStringLiteral("Ana Lindqvist"));
    QCOMPARE(field(dialog, "txtPublisherCompany")->text(), QStringLiteral("Ostrel"));
    QVERIFY(field(dialog, "txtPublisherWebsite")->text().isEmpty());

    auto* view = dialog.findChild<CoreGui::ObserverWidget*>();
    QCOMPARE(view != nullptr, types);
    if (!types) {
        QVERIFY(dialog.designTypes().isEmpty());
        return;
    }
    QVERIFY(view->isVisibleTo(&dialog));
    QCOMPARE(view->tableView()->model()->rowCount(), DesignManager::instance()->designTypeNames().size());
    // At least one type stays checked.
    QCOMPARE(dialog.designTypes().size(), 1);
    dialog.setDesignTypes({QStringLiteral("Beta Design"), QStringLiteral("Alpha Design"), QStringLiteral("Nowhere")});
    QCOMPARE(dialog.designTypes().size(), 2);
    QVERIFY(dialog.designTypes().contains(QStringLiteral("Alpha Design")));
    dialog.setDesignTypes({QStringLiteral("Beta Design")});
    QCOMPARE(dialog.designTypes(), QStringList{"Beta Design"});
}

void tst_NewDesignStructureWidget::okFollowsTheName()
{
    DesignStructure structure;
    NewDesignStructureWidget dialog(&structure);
    field(dialog, "txtStructureName")->clear();
    QVERIFY(!okButton(dialog)->isEnabled());
    QTest::keyClick(field(dialog, "txtStructureName"), Qt::Key_A);
    QVERIFY(okButton(dialog)->isEnabled());
    QCOMPARE(dialog.structureName(), QStringLiteral("a"));
}

void tst_NewDesignStructureWidget::newStructureIsWrittenAndLinked()
{
    DesignStructure structure;
    NewDesignStructureWidget dialog(&structure);
    dialog.setDesignTypes({QStringLiteral("Beta Design")});
    dialog.findChild<QPlainTextEdit*>(QStringLiteral("txtDatabaseDescription"))->setPlainText(QStringLiteral("Boards"));
    field(dialog, "txtPublisherLicense")->setText(QStringLiteral("MIT"));
    QVERIFY(accept(dialog, QStringLiteral("Board Layout")));

    const QString path = DesignStructureManager::designStructuresPath() + QStringLiteral("/Board Layout.tds.xml");
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(structure.structureName(), QStringLiteral("Board Layout"));
    QCOMPARE(structure.structureIdentifier(), QStringLiteral("Board Layout"));
    QCOMPARE(structure.structureOrigin(), QStringLiteral("Board Layout"));
    QCOMPARE(structure.description(), QStringLiteral("Boards"));
    QCOMPARE(structure.publisherName(), QStringLiteral("Ana Lindqvist"));
    QCOMPARE(structure.publisherLicense(), QStringLiteral("MIT"));
    QCOMPARE(structure.linkedDesignTypes(), QStringList{"Beta Design"});
    QCOMPARE(structure.versionNumber(), 1);
    QVERIFY(DesignStructureManager::instance()->designStructureIDsForDesign(QStringLiteral("Beta Design"))
                .contains(QStringLiteral("Board Layout")));
    QVERIFY(!DesignStructureManager::instance()->designStructureIDsForDesign(QStringLiteral("Alpha Design"))
                 .contains(QStringLiteral("Board Layout")));

    // What was written reads back.
    DesignStructure reread;
    QVERIFY(reread.loadFromFile(path));
    QCOMPARE(reread.structureName(), QStringLiteral("Board Layout"));
    QCOMPARE(reread.publisherCompany(), QStringLiteral("Ostrel"));
    QVERIFY(folderEntries().contains(QStringLiteral("notes.txt")));
}

void tst_NewDesignStructureWidget::cloneKeepsItsOriginAndStartsAtVersionOne()
{
    DesignStructure source(QStringLiteral("Source"));
    source.setIdentifier(QStringLiteral("source.id"));
    source.setLinkedDesignTypes({QStringLiteral("Alpha Design"), QStringLiteral("Beta Design")});
    source.setVersionNumber(7);
    source.setPublisherName(QStringLiteral("Someone Else"));
    DesignStructure clone(source);

    NewDesignStructureWidget dialog(&clone, NewDesignStructureWidget::ModeCloneStructure);
    dialog.setDesignTypes(source.linkedDesignTypes());
    QCOMPARE(dialog.designTypes().size(), 2);
    QVERIFY(accept(dialog, QStringLiteral("Source Clone")));
    QCOMPARE(clone.structureName(), QStringLiteral("Source Clone"));
    QCOMPARE(clone.structureIdentifier(), QStringLiteral("Source Clone"));
    QCOMPARE(clone.structureOrigin(), QStringLiteral("source.id"));
    QCOMPARE(clone.versionNumber(), 1);
    QCOMPARE(clone.publisherName(), QStringLiteral("Ana Lindqvist"));
    QCOMPARE(source.structureName(), QStringLiteral("Source"));
}

void tst_NewDesignStructureWidget::extensionHasNoDesignTypes()
{
    DesignStructure extension(QString(), QStringLiteral("base.id"));
    NewDesignStructureWidget dialog(&extension, NewDesignStructureWidget::ModeExtendStructure);
    QVERIFY(accept(dialog, QStringLiteral("Base Extra")));
    QVERIFY(extension.linkedDesignTypes().isEmpty());
    for (const QString& type : DesignManager::instance()->designTypeNames())
        QVERIFY(!DesignStructureManager::instance()->designStructureIDsForDesign(type).contains(
            QStringLiteral("Base Extra")));
    DesignStructure reread;
    QVERIFY(reread.loadFromFile(DesignStructureManager::designStructuresPath() + QStringLiteral("/Base Extra.tds.xml")));
    QCOMPARE(reread.extensibility(), DesignStructure::Extension);
}

void tst_NewDesignStructureWidget::refusedNamesWriteNothing_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("registered name") << "Registered";
    QTest::newRow("registered identity") << "registered.id";
    QTest::newRow("existing file") << "Hand Written";
    QTest::newRow("existing structure file") << "Board Layout";
    QTest::newRow("parent folder") << "..";
    QTest::newRow("climbs out") << "../../escaped";
    QTest::newRow("separator") << "sub/name";
}

void tst_NewDesignStructureWidget::refusedNamesWriteNothing()
{
    QFETCH(QString, name);

    DesignStructureManager* registry = DesignStructureManager::instance();
    if (!registry->designStructureWithName(QStringLiteral("Registered"))) {
        auto* registered = new DesignStructure(QStringLiteral("Registered"));
        registered->setIdentifier(QStringLiteral("registered.id"));
        QVERIFY(registry->registerDesignStructure(registered, QStringLiteral("Registered")));
    }
    const QByteArray board_before =
        TestSupport::readFile(DesignStructureManager::designStructuresPath() + QStringLiteral("/Board Layout.tds.xml"));
    const QStringList before = folderEntries();
    const QStringList session_before = QDir(m_session.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    DesignStructure structure;
    structure.setIdentifier(QStringLiteral("untouched"));
    NewDesignStructureWidget dialog(&structure);
    TestSupport::ScriptedAnswers answers;
    QVERIFY(!accept(dialog, name));
    QVERIFY(dialog.isVisible());
    QCOMPARE(answers.askedTitles(), QStringList{"The design structure could not be saved"});
    QCOMPARE(folderEntries(), before);
    QCOMPARE(QDir(m_session.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), session_before);
    QCOMPARE(TestSupport::readFile(DesignStructureManager::designStructuresPath() + QStringLiteral("/Board Layout.tds.xml")),
             board_before);
    QCOMPARE(TestSupport::readFile(DesignStructureManager::designStructuresPath() + QStringLiteral("/notes.txt")),
             QByteArray("keep me"));
    QCOMPARE(TestSupport::readFile(DesignStructureManager::designStructuresPath() + QStringLiteral("/Hand Written.tds.xml")),
             QByteArray("<hand/>"));
    QCOMPARE(structure.structureIdentifier(), QStringLiteral("untouched"));

    // Another name goes through.
    QVERIFY(accept(dialog, name.contains(QLatin1Char('/')) || name == QLatin1String("..")
                               ? QStringLiteral("Fixed %1").arg(QTest::currentDataTag())
                               : name + QStringLiteral(" 2")));
}

void tst_NewDesignStructureWidget::failedWriteKeepsTheDialogOpen()
{
    TestSupport::TemporaryFolder other_session;
    CoreGui::CorvexaApplication::setApplicationSessionPath(other_session.path());
    // A file stands where the structures folder belongs.
    other_session.writeFile(QStringLiteral("session/design_structures"), "not a folder");

    DesignStructure structure;
    NewDesignStructureWidget dialog(&structure);
    TestSupport::ScriptedAnswers answers;
    QVERIFY(!accept(dialog, QStringLiteral("Nowhere")));
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(dialog.isVisible());
    QCOMPARE(answers.askedTitles(), QStringList{"The design structure could not be saved"});
    QVERIFY(answers.records().first().question.text.startsWith(
        QStringLiteral("Failed to write design structure to output file:<br><br>")));
    QCOMPARE(TestSupport::readFile(other_session.filePath(QStringLiteral("session/design_structures"))),
             QByteArray("not a folder"));
    // The fields were taken all the same; the user may correct and retry.
    QCOMPARE(structure.structureName(), QStringLiteral("Nowhere"));
    QCOMPARE(field(dialog, "txtStructureName")->text(), QStringLiteral("Nowhere"));
}

void tst_NewDesignStructureWidget::goneStructureDoesNothing()
{
    auto* structure = new DesignStructure;
    NewDesignStructureWidget dialog(structure);
    delete structure;
    TestSupport::ScriptedAnswers answers;
    QVERIFY(!accept(dialog, QStringLiteral("Ghost")));
    QVERIFY(dialog.isVisible());
    QVERIFY(answers.records().isEmpty());
    QVERIFY(!folderEntries().contains(QStringLiteral("Ghost.tds.xml")));
}

TRV_TEST_MAIN(tst_NewDesignStructureWidget)

#include "tst_newdesignstructurewidget.moc"
