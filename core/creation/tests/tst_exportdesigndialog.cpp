#include "observerrows.h"

#include <creation/exportdesigndialog.h>
#include <interfaces/idesignparser.h>
#include <interfaces/parsercategories.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/observerwidget.h>
#include <logging/logger.h>
#include <testsupport/fakedesign.h>

#include <QAction>
#include <QTableView>
#include <QTextEdit>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using TestSupport::FakeDesign;

namespace {

// Offers export options per design name: non-file ones with a description
// and formats described by their action's tool tip, each under a category.
class OutputParser : public QObject, public Interfaces::IDesignParser
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignParser)

public:
    struct Option
    {
        QString category;
        bool nonFile = false;
        bool withAction = true;
    };
    // design name -> option name -> option
    QMap<QString, QMap<QString, Option>> offers;
    QStringList runs;

    QMap<QString, QString> supportedNonFileParsers(
        Core::CorvexaCategory category, DesignIdParameters parameters) const override
    {
        return listed(category, parameters, true);
    }
    QMap<QString, QString> supportedFormats(
        Core::CorvexaCategory category, DesignIdParameters parameters) const override
    {
        return listed(category, parameters, false);
    }
    QAction* nonFileParserAction(Core::CorvexaCategory category, const QString& name) const override
    {
        return actionFor(category, name, true);
    }
    QAction* action(Core::CorvexaCategory category, const QString& name) const override
    {
        return actionFor(category, name, false);
    }
    Core::CorvexaCategory nonFileOutputParserCategory(const QString& name) const override
    {
        return Core::CorvexaCategory(find(name).category);
    }
    Core::CorvexaCategory outputParserCategory(const QString& name) const override
    {
        return Core::CorvexaCategory(find(name).category);
    }

private:
    static bool isOutput(const Core::CorvexaCategory& category)
    {
        return category == Core::CorvexaCategory(QLatin1String(Constants::ACTIONS_OUTPUT_PARSERS));
    }
    Option find(const QString& name) const
    {
        for (const auto& options : offers) {
            if (options.contains(name))
                return options.value(name);
        }
        return Option();
    }
    QMap<QString, QString> listed(const Core::CorvexaCategory& category,
        const DesignIdParameters& parameters, bool non_file) const
    {
        QMap<QString, QString> result;
        if (!isOutput(category))
            return result;
        const QMap<QString, Option> options = offers.value(parameters.name);
        for (auto it = options.cbegin(); it != options.cend(); ++it) {
            if (it.value().nonFile == non_file)
                result.insert(it.key(), non_file ? objectName() + " writes " + it.key() : "sfx");
        }
        return result;
    }
    QAction* actionFor(const Core::CorvexaCategory& category, const QString& name, bool non_file) const
    {
        const Option option = find(name);
        if (!isOutput(category) || !option.withAction || option.nonFile != non_file
            || option.category.isEmpty())
            return nullptr;
        if (!m_actions.contains(name)) {
            auto* self = const_cast<OutputParser*>(this);
            auto* action = new QAction(name, self);
            action->setToolTip(objectName() + " exports " + name);
            connect(action, &QAction::triggered, self,
                [self, name] { self->runs << self->objectName() + ": " + name; });
            m_actions.insert(name, action);
        }
        return m_actions.value(name);
    }
    mutable QMap<QString, QAction*> m_actions;
};

using CreationTests::names;

void select(const CoreGui::ObserverWidget* view, const QString& name)
{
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

} // namespace

// The "Export Design" dialog over two fake output parsers: options grouped
// by category, the later parser winning a shared name, running the chosen
// option, and binding to another design.
class tst_ExportDesignDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void optionsByCategory();
    void okAndDoubleClickRunTheOption();
    void nothingSelectedOnlyLogs();
    void secondDesignReplacesTheOptions();
    void goneDesignListsNothing();

private:
    CoreGui::ObserverWidget* categories() const
    {
        return m_dialog->findChildren<CoreGui::ObserverWidget*>().value(0);
    }
    CoreGui::ObserverWidget* options() const
    {
        return m_dialog->findChildren<CoreGui::ObserverWidget*>().value(1);
    }
    QString description() const
    {
        return m_dialog->findChild<QTextEdit*>("txtDescription")->toPlainText();
    }

    OutputParser m_first;
    OutputParser m_second;
    FakeDesign m_alpha;
    FakeDesign m_beta;
    std::unique_ptr<ExportDesignDialog> m_dialog;
};

void tst_ExportDesignDialog::initTestCase()
{
    m_first.setObjectName("first");
    m_second.setObjectName("second");
    m_alpha.name = QStringLiteral("alpha");
    m_beta.name = QStringLiteral("beta");
    m_first.offers["alpha"] = { { "ISE Tcl Script", { "Xilinx::ISE", false, true } },
        { "Vivado Project", { "Xilinx::Vivado", true, true } },
        { "Shared", { "Archives", true, true } },
        { "No Action", { "Archives", false, false } } };
    m_second.offers["alpha"] = { { "Shared", { "Documents", false, true } },
        { "Quartus Project", { "Altera", true, true } } };
    m_first.offers["beta"] = { { "Vivado Project", { "Xilinx::Vivado", true, true } } };
    Core::CorvexaCoreApplication::objectManager()->registerObject(&m_first);
    Core::CorvexaCoreApplication::objectManager()->registerObject(&m_second);
}

void tst_ExportDesignDialog::init()
{
    m_first.runs.clear();
    m_second.runs.clear();
    m_dialog = std::make_unique<ExportDesignDialog>(&m_alpha);
    m_dialog->show();
}

void tst_ExportDesignDialog::cleanupTestCase()
{
    m_dialog.reset();
    Core::CorvexaCoreApplication::objectManager()->removeObject(&m_first);
    Core::CorvexaCoreApplication::objectManager()->removeObject(&m_second);
}

void tst_ExportDesignDialog::optionsByCategory()
{
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Export Design"));
    // "Shared" is the second parser's, under its category; an option without
    // an action is not listed, so "Archives" is gone.
    QCOMPARE(names(categories()),
        (QStringList { "Altera", "Documents", "Xilinx::ISE", "Xilinx::Vivado" }));
    QVERIFY(names(options()).isEmpty());

    select(categories(), "Documents");
    QCOMPARE(names(options()), QStringList { "Shared" });
    select(options(), "Shared");
    QCOMPARE(description(), QStringLiteral("second exports Shared"));
    select(categories(), "Xilinx::Vivado");
    QCOMPARE(names(options()), QStringList { "Vivado Project" });
    // Nothing is selected after the rebuild: the description stays.
    QCOMPARE(description(), QStringLiteral("second exports Shared"));
    select(options(), "Vivado Project");
    QCOMPARE(description(), QStringLiteral("first writes Vivado Project"));
    QCOMPARE(m_dialog->currentCategory(), QStringLiteral("Xilinx::Vivado"));
}

void tst_ExportDesignDialog::okAndDoubleClickRunTheOption()
{
    select(categories(), "Documents");
    select(options(), "Shared");
    m_dialog->accept();
    QCOMPARE(m_second.runs, QStringList { "second: Shared" });
    QVERIFY(m_first.runs.isEmpty());
    QVERIFY(!m_dialog->isVisible());

    m_dialog->show();
    select(categories(), "Altera");
    QTableView* table = options()->tableView();
    const QRect cell = table->visualRect(table->model()->index(0, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(m_second.runs.last(), QStringLiteral("second: Quartus Project"));
}

void tst_ExportDesignDialog::nothingSelectedOnlyLogs()
{
    QSignalSpy priority(Logging::Logger::instance(), &Logging::Logger::priorityMessageLogged);
    m_dialog->accept();
    QCOMPARE(priority.size(), 1);
    QCOMPARE(priority.first().at(1).toString(),
        QStringLiteral("Cannot locate the required design parser for your current selection"));
    QVERIFY(m_dialog->isVisible());
}

void tst_ExportDesignDialog::secondDesignReplacesTheOptions()
{
    select(categories(), "Altera");
    m_dialog->initialize(&m_beta);
    QCOMPARE(names(categories()), QStringList { "Xilinx::Vivado" });
    QVERIFY(names(options()).isEmpty());
    // Null keeps the bound design.
    m_dialog->initialize(nullptr);
    QCOMPARE(names(categories()), QStringList { "Xilinx::Vivado" });
}

void tst_ExportDesignDialog::goneDesignListsNothing()
{
    auto* gone = new FakeDesign;
    gone->name = QStringLiteral("alpha");
    m_dialog->initialize(gone);
    QCOMPARE(names(categories()).size(), 4);
    delete gone;
    m_dialog->initialize(nullptr);
    QVERIFY(names(categories()).isEmpty());
}

TRV_TEST_MAIN(tst_ExportDesignDialog)
#include "tst_exportdesigndialog.moc"
