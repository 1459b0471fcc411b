#include "observerrows.h"

#include <creation/adddesigndialog.h>
#include <interfaces/idesignparser.h>
#include <interfaces/parsercategories.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/instancefactoryinfo.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/observerwidget.h>
#include <logging/logger.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;

namespace {

// A parser that offers, per design type and structure, creation options and
// import formats; each of its actions records the record it ran with.
class FakeParser : public QObject, public Interfaces::IDesignParser
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignParser)

public:
    struct Run
    {
        QString action;
        DesignIdParameters parameters;
    };

    // options: "type|structure" -> names; a name ending in "!" has no action.
    QMap<QString, QStringList> nonFile;
    QMap<QString, QStringList> formats;
    QList<Run> runs;

    QMap<QString, QString> supportedNonFileParsers(
        Core::CorvexaCategory category, DesignIdParameters parameters) const override
    {
        return offered(nonFile, category, parameters);
    }
    QAction* nonFileParserAction(Core::CorvexaCategory category, const QString& name) const override
    {
        return actionFor(nonFile, category, name, QStringLiteral("create "));
    }
    QMap<QString, QString> supportedFormats(
        Core::CorvexaCategory category, DesignIdParameters parameters) const override
    {
        return offered(formats, category, parameters);
    }
    QAction* action(Core::CorvexaCategory category, const QString& name) const override
    {
        return actionFor(formats, category, name, QStringLiteral("import "));
    }

private:
    static bool isInput(const Core::CorvexaCategory& category)
    {
        return category == Core::CorvexaCategory(QLatin1String(Constants::ACTIONS_INPUT_PARSERS));
    }
    QMap<QString, QString> offered(const QMap<QString, QStringList>& table,
        const Core::CorvexaCategory& category, const DesignIdParameters& parameters) const
    {
        QMap<QString, QString> result;
        if (!isInput(category))
            return result;
        for (const QString& name : table.value(
                 parameters.designTypeName + QLatin1Char('|') + parameters.designStructureID))
            result.insert(name, QString());
        return result;
    }
    QAction* actionFor(const QMap<QString, QStringList>& table,
        const Core::CorvexaCategory& category, const QString& name, const QString& kind) const
    {
        if (!isInput(category) || name.endsWith(QLatin1Char('!')))
            return nullptr;
        bool offered_anywhere = false;
        for (const QStringList& names : table)
            offered_anywhere = offered_anywhere || names.contains(name);
        if (!offered_anywhere)
            return nullptr;
        const QString key = kind + name;
        if (!m_actions.contains(key)) {
            auto* action = new QAction(name, const_cast<FakeParser*>(this));
            action->setToolTip(QStringLiteral("Runs ") + key);
            auto* self = const_cast<FakeParser*>(this);
            connect(action, &QAction::triggered, self,
                [self, key] { self->runs.append({ key, self->designIdParameters }); });
            m_actions.insert(key, action);
        }
        return m_actions.value(key);
    }
    mutable QMap<QString, QAction*> m_actions;
};

using CreationTests::names;

} // namespace

// The "Create / Import Design" dialog with two fake parsers: what it lists
// for each type and structure, which action Ok and a double click run and
// with what record, and the default structure it remembers.
class tst_AddDesignDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void listsFollowTypeAndStructure();
    void okRunsTheChosenActionWithTypeAndStructure();
    void doubleClickRuns();
    void optionWithoutActionOnlyLogs();
    void importTextNamingACreationOptionRunsTheCreation();
    void showingAgainStartsAfresh();
    void headedListsAndOkSaysWhatToChoose();

private:
    CoreGui::ObserverWidget* list(int index) const
    {
        return m_dialog->findChildren<CoreGui::ObserverWidget*>().value(index);
    }
    void select(int list_index, const QString& name);
    void click(int list_index, const QString& name);
    QString description(const char* name) const
    {
        return m_dialog->findChild<QTextEdit*>(name)->toPlainText();
    }
    QPushButton* okButton() const
    {
        return m_dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    }

    TestSupport::TemporaryFolder m_session;
    FakeParser m_first;
    FakeParser m_second;
    std::unique_ptr<AddDesignDialog> m_dialog;
};

void tst_AddDesignDialog::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    DesignManager* manager = DesignManager::instance();
    Core::InstanceFactoryInfo alpha(QStringLiteral("Design Factory"), QStringLiteral("Alpha Design"));
    alpha.setDescription(QStringLiteral("Designs of the alpha kind."));
    QVERIFY(manager->registerDesignType(alpha));
    QVERIFY(manager->registerDesignType(
        Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("Beta Design"))));
    QVERIFY(manager->registerDesignType(
        Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("Gamma Design"))));

    DesignStructureManager* structures = DesignStructureManager::instance();
    const QList<QStringList> registered { { "Plain", "alpha.plain", "Alpha Design", "" },
        { "Rich", "alpha.rich", "Alpha Design", "Folders for everything." },
        { "Beta Layout", "beta.layout", "Beta Design", "" } };
    for (const QStringList& entry : registered) {
        auto* structure = new DesignStructure(entry.at(0));
        structure->setIdentifier(entry.at(1));
        structure->setDescription(entry.at(3));
        QVERIFY(structures->registerDesignStructure(structure, entry.at(0)));
        QVERIFY(structures->registerDesignStructureDesignTypeLink(entry.at(2), entry.at(1)));
    }

    m_first.nonFile.insert("Alpha Design|alpha.plain", { "Create Empty Design", "Broken!" });
    m_first.formats.insert("Alpha Design|alpha.plain", { "Quartus Project" });
    m_first.nonFile.insert("Alpha Design|alpha.rich", { "Generate Example Design" });
    m_second.nonFile.insert("Alpha Design|alpha.plain", { "Create Design From Folder" });
    m_second.formats.insert("Alpha Design|alpha.plain", { "ISE Project" });
    m_second.nonFile.insert("Beta Design|beta.layout", { "Import Thing" });
    m_first.formats.insert("Beta Design|beta.layout", { "Thing" });
    Core::CorvexaCoreApplication::objectManager()->registerObject(&m_first);
    Core::CorvexaCoreApplication::objectManager()->registerObject(&m_second);
}

void tst_AddDesignDialog::init()
{
    m_first.runs.clear();
    m_second.runs.clear();
    m_dialog = std::make_unique<AddDesignDialog>();
    m_dialog->show();
}

void tst_AddDesignDialog::cleanupTestCase()
{
    m_dialog.reset();
    Core::CorvexaCoreApplication::objectManager()->removeObject(&m_first);
    Core::CorvexaCoreApplication::objectManager()->removeObject(&m_second);
}

void tst_AddDesignDialog::select(int list_index, const QString& name)
{
    CoreGui::ObserverWidget* view = list(list_index);
    QTableView* table = view->tableView();
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        const QModelIndex index = table->model()->index(row, 0);
        if (index.data().toString() == name) {
            table->selectionModel()->select(
                index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            return;
        }
    }
    QFAIL(qPrintable("no entry " + name));
}

void tst_AddDesignDialog::listsFollowTypeAndStructure()
{
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Create / Import Design"));
    QVERIFY(names(list(0)).contains("Alpha Design"));
    QVERIFY(names(list(0)).indexOf("Alpha Design") < names(list(0)).indexOf("Beta Design"));
    QVERIFY(names(list(1)).isEmpty());

    select(0, "Alpha Design");
    QCOMPARE(description("txtDescriptionDesignType"), QStringLiteral("Designs of the alpha kind."));
    QCOMPARE(names(list(1)), (QStringList { "Plain", "Rich" }));
    QVERIFY(names(list(2)).isEmpty());

    select(1, "Plain");
    QCOMPARE(description("txtDescriptionDatabase"),
        QStringLiteral("Selected design structure does not provide a description for itself."));
    // Both parsers' creation options and imports, sorted by name.
    QCOMPARE(names(list(2)),
        (QStringList { "Broken!", "Create Design From Folder", "Create Empty Design",
            "Import ISE Project", "Import Quartus Project" }));
    QCOMPARE(m_dialog->currentDesignIdParameters().designStructureID, QStringLiteral("alpha.plain"));
    select(1, "Rich");
    QCOMPARE(description("txtDescriptionDatabase"), QStringLiteral("Folders for everything."));
    QCOMPARE(names(list(2)), QStringList { "Generate Example Design" });
    select(2, "Generate Example Design");
    QCOMPARE(description("txtDescriptionParser"), QStringLiteral("Runs create Generate Example Design"));

    // Another type empties both other lists and their descriptions.
    select(0, "Beta Design");
    QCOMPARE(names(list(1)), QStringList { "Beta Layout" });
    QVERIFY(names(list(2)).isEmpty());
    QVERIFY(description("txtDescriptionDatabase").isEmpty());
    QVERIFY(description("txtDescriptionParser").isEmpty());
}

void tst_AddDesignDialog::okRunsTheChosenActionWithTypeAndStructure()
{
    select(0, "Alpha Design");
    select(1, "Plain");
    select(2, "Import ISE Project");
    QVERIFY(okButton()->isEnabled());
    QTest::mouseClick(okButton(), Qt::LeftButton);

    QCOMPARE(m_second.runs.size(), 1);
    QCOMPARE(m_second.runs.first().action, QStringLiteral("import ISE Project"));
    QCOMPARE(m_second.runs.first().parameters.designTypeName, QStringLiteral("Alpha Design"));
    QCOMPARE(m_second.runs.first().parameters.designStructureID, QStringLiteral("alpha.plain"));
    QVERIFY(m_first.runs.isEmpty());
    // Cleared once the action returned; the dialog is closed.
    QVERIFY(m_second.designIdParameters.designTypeName.isEmpty());
    QVERIFY(m_second.designIdParameters.designStructureID.isEmpty());
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));

    // The structure becomes the type's default: the next showing selects it.
    QCOMPARE(DesignStructureManager::instance()->defaultStructureNameForDesignType("Alpha Design"),
        QStringLiteral("Plain"));
    m_dialog->show();
    QVERIFY(names(list(1)).isEmpty());
    select(0, "Alpha Design");
    QCOMPARE(m_dialog->currentDatabase(), QStringLiteral("alpha.plain"));
    QCOMPARE(names(list(2)).size(), 5);
}

void tst_AddDesignDialog::doubleClickRuns()
{
    select(0, "Alpha Design");
    select(1, "Rich");
    QTableView* table = list(2)->tableView();
    const QRect cell = table->visualRect(table->model()->index(0, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(m_first.runs.size(), 1);
    QCOMPARE(m_first.runs.first().action, QStringLiteral("create Generate Example Design"));
    QCOMPARE(m_first.runs.first().parameters.designStructureID, QStringLiteral("alpha.rich"));
}

void tst_AddDesignDialog::optionWithoutActionOnlyLogs()
{
    QSignalSpy priority(Logging::Logger::instance(), &Logging::Logger::priorityMessageLogged);
    // A type without structures lists nothing; Ok only logs.
    select(0, "Gamma Design");
    QVERIFY(names(list(1)).isEmpty());
    m_dialog->accept();
    QCOMPARE(priority.size(), 1);
    QCOMPARE(priority.first().at(1).toString(),
        QStringLiteral("Cannot locate the required design parser for your current selection"));

    select(0, "Alpha Design");
    select(1, "Plain");
    select(2, "Broken!");
    QCOMPARE(description("txtDescriptionParser"), QStringLiteral("No parser option selected."));
    QVERIFY(!okButton()->isEnabled());
    m_dialog->accept();
    QCOMPARE(priority.size(), 2);
    QVERIFY(m_dialog->isVisible());
    QVERIFY(m_first.runs.isEmpty() && m_second.runs.isEmpty());
}

void tst_AddDesignDialog::importTextNamingACreationOptionRunsTheCreation()
{
    select(0, "Beta Design");
    select(1, "Beta Layout");
    // One entry, although the first parser also imports "Thing".
    QCOMPARE(names(list(2)), QStringList { "Import Thing" });
    select(2, "Import Thing");
    QCOMPARE(m_dialog->findCurrentTriggerAction()->toolTip(), QStringLiteral("Runs create Import Thing"));
}

void tst_AddDesignDialog::showingAgainStartsAfresh()
{
    select(0, "Alpha Design");
    select(1, "Plain");
    m_dialog->hide();
    m_dialog->show();
    QVERIFY(m_dialog->currentDesignType().isEmpty());
    QVERIFY(names(list(1)).isEmpty());
    QVERIFY(names(list(2)).isEmpty());
}

// As the user picks an entry: a click on its row.
void tst_AddDesignDialog::click(int list_index, const QString& name)
{
    QTableView* table = list(list_index)->tableView();
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        const QModelIndex index = table->model()->index(row, 0);
        if (index.data().toString() == name) {
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
            return;
        }
    }
    QFAIL(qPrintable("no entry " + name));
}

// Each list is headed by what it lists; OK before a choice is complete says
// which choice is missing, in a message and in the option description.
void tst_AddDesignDialog::headedListsAndOkSaysWhatToChoose()
{
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    const QStringList headers { "Design Types", "Design Structures", "Options" };
    for (int i = 0; i < headers.size(); ++i) {
        QTableView* table = list(i)->tableView();
        QVERIFY(table->horizontalHeader()->isVisible());
        QCOMPARE(table->model()->headerData(0, Qt::Horizontal).toString(), headers.at(i));
    }
    // The header counts no entry of its own.
    QVERIFY(names(list(0)).contains("Alpha Design"));

    TestSupport::ScriptedAnswers answers;
    const auto asked = [&answers] { return answers.records().isEmpty() ? QString() : answers.records().last().question.text; };
    QVERIFY(okButton()->isEnabled());
    QTest::mouseClick(okButton(), Qt::LeftButton);
    QCOMPARE(answers.askedTitles(), QStringList { "Choose How To Add Your Design" });
    QVERIFY2(asked().contains("\"Design Types\""), qPrintable(asked()));
    QVERIFY(m_dialog->isVisible());

    click(0, "Gamma Design");
    QTest::mouseClick(okButton(), Qt::LeftButton);
    QVERIFY2(asked().contains("\"Gamma Design\" has no design structure"), qPrintable(asked()));

    click(0, "Alpha Design");
    click(1, "Plain");
    QTest::mouseClick(okButton(), Qt::LeftButton);
    QVERIFY2(asked().contains("\"Options\""), qPrintable(asked()));
    QVERIFY(description("txtDescriptionParser").contains("\"Create Empty Design\""));
    QCOMPARE(answers.records().size(), 3);
    QVERIFY(m_first.runs.isEmpty() && m_second.runs.isEmpty());

    click(2, "Create Empty Design");
    QTest::mouseClick(okButton(), Qt::LeftButton);
    QCOMPARE(answers.records().size(), 3);
    QCOMPARE(m_first.runs.size(), 1);
    QCOMPARE(m_first.runs.first().action, QStringLiteral("create Create Empty Design"));
}

TRV_TEST_MAIN(tst_AddDesignDialog)
#include "tst_adddesigndialog.moc"
