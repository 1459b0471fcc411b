// Driving the "Clean Design" dialog on a real design whose working folder
// also holds files the design does not know: what it lists for the default
// and a named grouping, what "Clean Selected" removes, and what it does once
// the design is gone.
#include <designs/design.h>
#include <items/designfile.h>
#include <manager/designmanager.h>
#include <views/cleanerwidget.h>
#include <structureeditor/itemgroupingdetailwidget.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <widgets/fileselectionwidget.h>

#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>
#include <marrowkit/detailswidget.h>
#include <marrowkit/fadingpanel.h>
#include <corvexagui/longoperationdialog.h>
#include <testsupport/designfixture.h>
#include <testsupport/eventloopturns.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/shownlongoperations.h>
#include <testsupport/testsupport.h>

#include <QCheckBox>
#include <QSignalSpy>
#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using TervalonCore::Interfaces::IDesign;

namespace {

const char kStructureId[] = "cleanerwidget.test";
const char kDefault[] = "Default (Generated Items)";

template<typename T>
T* control(const QWidget* dialog, const char* name)
{
    T* found = dialog->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("missing control %s", name);
    return found;
}

} // namespace

class tst_CleanerWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void listsTheDefaultGrouping();
    void namedGroupingKeepsTheEditedDefault();
    void cleanSelected_data();
    void cleanSelected();
    void nothingCheckedIsNothingToRemove();
    void readOnlyDesignSaysWhy();
    void designGoneLeavesTheDialogInert();
    void firmwareRepositoryWarningIsOffForTheRunOnly();
    void stopInTheOperationWindowKeepsWhatWasNotReached();
    void listingStopsInTheOperationWindow();

private:
    QString file(const QString& relative, bool generated);
    QStringList listed() const;

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    std::unique_ptr<Design> m_design;
    std::unique_ptr<CleanerWidget> m_dialog;
    QString m_bit, m_rpt, m_source, m_sourceReport, m_unrelated;
};

void tst_CleanerWidget::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    DesignManager::instance()->setExecutionStyle(DesignManager::GraphicalExecution);
    DesignStructure* structure = TestSupport::newStructure(QLatin1String(kStructureId));
    auto* reports = new ItemGrouping;
    reports->setObjectName(QStringLiteral("Reports"));
    reports->setIncludeListEnabled(true);
    reports->setIncludeList(QStringLiteral("*.rpt"));
    QVERIFY(structure->addItemGrouping(reports));
    QVERIFY(TestSupport::registerStructure(structure));
}

void tst_CleanerWidget::init()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    m_design = TestSupport::openDesign(QStringLiteral("Top"), QLatin1String(kStructureId), m_files->path());
    QVERIFY(m_design);
    m_bit = file(QStringLiteral("out/top.bit"), true);
    m_rpt = file(QStringLiteral("out/top.rpt"), true);
    m_source = file(QStringLiteral("src/top.v"), false);
    m_sourceReport = file(QStringLiteral("src/lint.rpt"), false);
    m_unrelated = m_files->writeFile(QStringLiteral("out/notes.txt"), "mine");
    m_dialog = std::make_unique<CleanerWidget>(CleanerWidget::ModeCleanDesign);
    m_dialog->setDesign(m_design.get());
}

void tst_CleanerWidget::cleanup()
{
    m_dialog.reset();
    m_design.reset();
    m_files.reset();
}

QString tst_CleanerWidget::file(const QString& relative, bool generated)
{
    const QString path = m_files->writeFile(relative, "x");
    DesignFile* item = m_design->addDesignFile(path);
    if (!item)
        return QString();
    item->setIsGenerated(generated);
    return item->actualFilePath();
}

QStringList tst_CleanerWidget::listed() const
{
    QStringList paths = m_dialog->matchingItems()->getPaths(false);
    paths.sort();
    return paths;
}

void tst_CleanerWidget::listsTheDefaultGrouping()
{
    auto* combo = control<QComboBox>(m_dialog.get(), "cmbItemGroupingSelection");
    QCOMPARE(combo->currentText(), QLatin1String(kDefault));
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(1), QStringLiteral("Reports"));
    const ItemGrouping shown = m_dialog->itemGroupingEditor()->itemGroupingFromCurrentGuiControls();
    QVERIFY(shown.generatedItemsOnly() && shown.versionCurrent());
    QVERIFY(!m_dialog->itemGroupingEditor()->readOnly());
    QCOMPARE(listed(), (QStringList{m_bit, m_rpt}));
    QCOMPARE(m_dialog->detailsPanel()->additionalSummaryText(),
             QStringLiteral("<b>2 matches:</b>   Default (Generated Items), Delete Physical Items, Scan Design "
                            "References"));

    // Every edit of the grouping lists again.
    auto* include = control<QGroupBox>(m_dialog.get(), "groupBoxIncludeList");
    include->setChecked(true);
    control<QPlainTextEdit>(m_dialog.get(), "txtIncludeList")->setPlainText(QStringLiteral("*.BIT"));
    QTest::keyClick(control<QPlainTextEdit>(m_dialog.get(), "txtIncludeList"), Qt::Key_Return);
    QCOMPARE(listed(), QStringList{m_bit});

    // The scope shows in the summary from the next listing on.
    control<QRadioButton>(m_dialog.get(), "radioRemoveFromDesignOnly")->setChecked(true);
    QVERIFY(m_dialog->detailsPanel()->additionalSummaryText().contains(QStringLiteral("Delete Physical Items")));
    control<QPushButton>(m_dialog.get(), "btnRefresh")->click();
    QCOMPARE(m_dialog->detailsPanel()->additionalSummaryText(),
             QStringLiteral("<b>1 match:</b>   Default (Generated Items), Remove From Design Only, Scan Design "
                            "References"));
}

void tst_CleanerWidget::namedGroupingKeepsTheEditedDefault()
{
    auto* combo = control<QComboBox>(m_dialog.get(), "cmbItemGroupingSelection");
    control<QCheckBox>(m_dialog.get(), "chkGeneratedItemsOnly")->click();
    QCOMPARE(listed(), (QStringList{m_bit, m_rpt, m_sourceReport, m_source}));

    combo->setCurrentIndex(1);
    QVERIFY(m_dialog->itemGroupingEditor()->readOnly());
    QCOMPARE(listed(), (QStringList{m_rpt, m_sourceReport}));
    QVERIFY(m_dialog->detailsPanel()->additionalSummaryText().contains(QStringLiteral("Reports")));

    combo->setCurrentIndex(0);
    QVERIFY(!m_dialog->itemGroupingEditor()->readOnly());
    QVERIFY(!m_dialog->itemGroupingEditor()->itemGroupingFromCurrentGuiControls().generatedItemsOnly());
    QCOMPARE(listed(), (QStringList{m_bit, m_rpt, m_sourceReport, m_source}));
}

void tst_CleanerWidget::cleanSelected_data()
{
    QTest::addColumn<bool>("designOnly");
    QTest::addColumn<bool>("uncheckReport");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("bitCleaned");
    QTest::addColumn<bool>("reportCleaned");
    QTest::newRow("delete from disk") << false << false << int(QMessageBox::Yes) << true << true;
    QTest::newRow("design only") << true << false << int(QMessageBox::Yes) << true << true;
    QTest::newRow("unchecked item stays") << false << true << int(QMessageBox::Yes) << true << false;
    QTest::newRow("cancelled") << false << false << int(QMessageBox::Cancel) << false << false;
}

void tst_CleanerWidget::cleanSelected()
{
    QFETCH(bool, designOnly);
    QFETCH(bool, uncheckReport);
    QFETCH(int, answer);
    QFETCH(bool, bitCleaned);
    QFETCH(bool, reportCleaned);
    // The scope counts as the buttons show it when the clean starts.
    control<QRadioButton>(m_dialog.get(), designOnly ? "radioRemoveFromDesignOnly" : "radioRemovePhysicalFiles")
        ->setChecked(true);
    if (uncheckReport)
        m_dialog->matchingItems()->checkPaths(QStringList{m_bit}, true);

    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::StandardButton(answer));
    control<QPushButton>(m_dialog.get(), "btnClean")->click();
    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Confirm Removal Of Items")});

    QCOMPARE(!m_design->hasFileAtPath(m_bit), bitCleaned);
    QCOMPARE(!m_design->hasFileAtPath(m_rpt), reportCleaned);
    QCOMPARE(!QFileInfo::exists(m_bit), bitCleaned && !designOnly);
    QCOMPARE(!QFileInfo::exists(m_rpt), reportCleaned && !designOnly);
    for (const QString& kept : {m_source, m_sourceReport, m_unrelated})
        QVERIFY2(QFileInfo::exists(kept), qPrintable(kept));
    QVERIFY(m_design->hasFileAtPath(m_source));
    // The list shows what is left.
    QStringList left;
    if (!bitCleaned)
        left << m_bit;
    if (!reportCleaned)
        left << m_rpt;
    QCOMPARE(listed(), left);
}

void tst_CleanerWidget::nothingCheckedIsNothingToRemove()
{
    m_dialog->matchingItems()->uncheckAll();
    TestSupport::ScriptedAnswers answers;
    control<QPushButton>(m_dialog.get(), "btnClean")->click();
    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Nothing To Remove")});
    QVERIFY(QFileInfo::exists(m_bit) && m_design->hasFileAtPath(m_bit));
}

void tst_CleanerWidget::readOnlyDesignSaysWhy()
{
    m_design->setForcedReadOnly(true);
    TestSupport::ScriptedAnswers answers;
    control<QPushButton>(m_dialog.get(), "btnClean")->click();
    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Design Is Read-Only")});
    QVERIFY(QFileInfo::exists(m_bit) && m_design->hasFileAtPath(m_bit));
    QCOMPARE(listed(), (QStringList{m_bit, m_rpt}));
}

void tst_CleanerWidget::designGoneLeavesTheDialogInert()
{
    m_design.reset();
    QVERIFY(!m_dialog->design());
    TestSupport::ScriptedAnswers answers;
    control<QPushButton>(m_dialog.get(), "btnClean")->click();
    control<QPushButton>(m_dialog.get(), "btnRefresh")->click();
    control<QComboBox>(m_dialog.get(), "cmbItemGroupingSelection")->setCurrentIndex(1);
    QVERIFY(answers.records().isEmpty());
    QVERIFY(QFileInfo::exists(m_bit));

    QPointer<CleanerWidget> dialog = m_dialog.release();
    control<QPushButton>(dialog.data(), "btnClose")->click();
    QTRY_VERIFY(!dialog);
}

// A clean inside the firmware repository asks once for all its items; the
// repository warning is held off for that run only, never written to the
// user's settings file.
void tst_CleanerWidget::firmwareRepositoryWarningIsOffForTheRunOnly()
{
    const QString settings_path = DesignManager::instance()->localSettingsPath();
    {
        QSettings settings(settings_path, QSettings::IniFormat);
        settings.setValue(QStringLiteral("FirmwareDesigns/Environment/firmware_repository_path"), m_files->path());
    }
    QFile file(settings_path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Yes);
    QTest::mouseClick(control<QPushButton>(m_dialog.get(), "btnClean"), Qt::LeftButton);
    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Confirm Removal Of Items")});
    QVERIFY(!QFileInfo::exists(m_bit) && !QFileInfo::exists(m_rpt));
    QVERIFY(QFileInfo::exists(m_unrelated));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    file.close();

    // After the run the warning is on again: removing a source asks.
    DesignFile* source = m_design->hasFileAtPath(m_source);
    QVERIFY(source);
    answers.answerButton(QMessageBox::No);
    QVERIFY(!source->removeFromComputer(false));
    QCOMPARE(answers.askedTitles().last(), QStringLiteral("Firmware Repository"));
    QVERIFY(QFileInfo::exists(m_source));
}

// Many generated files cleaned from the dialog: the clean runs in the long
// operation's window, and its Stop, clicked while it runs, ends it between
// two items. What it reached is gone from the design and the disk, the rest
// stays in both, and so do the user's files.
void tst_CleanerWidget::stopInTheOperationWindowKeepsWhatWasNotReached()
{
    QStringList generated{m_bit, m_rpt};
    for (int i = 0; i < 300; ++i)
        generated << file(QStringLiteral("out/gen_%1.txt").arg(i), true);
    control<QPushButton>(m_dialog.get(), "btnRefresh")->click();
    QCOMPARE(listed().size(), generated.size());

    TestSupport::ShownLongOperations shown;
    TestSupport::EventLoopTurns turns;
    bool clicked = false;
    // Clicked some turns into the clean itself, where Stop is offered (the
    // checked items are gathered before, in turns of their own).
    int stoppable = 0;
    turns.onTurn = [&](int) {
        auto* window = qobject_cast<CoreGui::LongOperationDialog*>(QApplication::activeModalWidget());
        QPushButton* stop = window ? window->findChild<QPushButton*>(QStringLiteral("btnStop")) : nullptr;
        if (!clicked && stop && stop->isVisible() && stop->isEnabled() && ++stoppable >= 40) {
            clicked = true;
            QTest::mouseClick(stop, Qt::LeftButton);
        }
    };
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Yes);
    QSignalSpy priority(Logging::Logger::instance(), &Logging::Logger::priorityMessageLogged);
    turns.start();
    QTest::mouseClick(control<QPushButton>(m_dialog.get(), "btnClean"), Qt::LeftButton);
    turns.stop();
    QVERIFY(clicked);

    int gone = 0;
    for (const QString& path : std::as_const(generated)) {
        const bool referenced = m_design->hasFileAtPath(path);
        QCOMPARE(QFileInfo::exists(path), referenced);
        gone += referenced ? 0 : 1;
    }
    QVERIFY2(gone > 0 && gone < generated.size(), qPrintable(QString::number(gone)));
    QVERIFY(QFileInfo::exists(m_unrelated) && QFileInfo::exists(m_source));
    // The user is told, where the program's messages show.
    QStringList said;
    for (const QList<QVariant>& message : std::as_const(priority))
        said << message.at(1).toString();
    QVERIFY2(said.join('\n').contains(QStringLiteral("was stopped by the user: %1 of its %2 items were not cleaned and "
                                                     "stay in the design and on disk.")
                                          .arg(generated.size() - gone)
                                          .arg(generated.size())),
             qPrintable(said.join('\n')));
}

// The listing of many generated items runs in the long operation's window
// too: its Stop leaves the list empty and says so, and Refresh lists them.
void tst_CleanerWidget::listingStopsInTheOperationWindow()
{
    QStringList generated{m_bit, m_rpt};
    for (int i = 0; i < 300; ++i)
        generated << file(QStringLiteral("out/gen_%1.txt").arg(i), true);
    generated.sort();

    TestSupport::ShownLongOperations shown;
    TestSupport::EventLoopTurns turns;
    bool clicked = false;
    QStringList texts;
    turns.onTurn = [&](int turn) {
        auto* window = qobject_cast<CoreGui::LongOperationDialog*>(QApplication::activeModalWidget());
        QPushButton* stop = window ? window->findChild<QPushButton*>(QStringLiteral("btnStop")) : nullptr;
        if (window) {
            for (QLabel* label : window->findChildren<QLabel*>())
                texts << label->text();
        }
        if (!clicked && turn >= 20 && stop && stop->isVisible() && stop->isEnabled()) {
            clicked = true;
            QTest::mouseClick(stop, Qt::LeftButton);
        }
    };
    turns.start();
    QTest::mouseClick(control<QPushButton>(m_dialog.get(), "btnRefresh"), Qt::LeftButton);
    turns.stop();
    QVERIFY(clicked);
    QVERIFY2(texts.join('\n').contains(QStringLiteral("Listing the items to clean in design")),
             qPrintable(texts.join('\n')));
    QCOMPARE(listed(), QStringList());
    QCOMPARE(m_dialog->detailsPanel()->additionalSummaryText(),
             QStringLiteral("<b>Listing stopped:</b>   Refresh lists the matching items"));

    control<QPushButton>(m_dialog.get(), "btnRefresh")->click();
    QCOMPARE(listed(), generated);
}

TRV_TEST_MAIN(tst_CleanerWidget)
#include "tst_cleanerwidget.moc"
