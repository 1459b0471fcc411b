// "Download Plunify Job" driven through its wizard against the stand-in
// client: the saved design made of the download folder's files, a name that
// would leave the folder, a failing client, the "Xilinx" backend and a
// folder that exists already.
#include "plunifytestsession.h"

#include <PlunifyAddin/plunify_parsers.h>

#include <FirmwareBase/firmwaredesign.h>

#include <appcore/extensionwidgetholder.h>
#include <appcore/tervalonmanager.h>
#include <creation/newdesignwizardpage.h>
#include <items/designfile.h>

#include <testsupport/scriptedanswers.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QWizard>
#include <QtTest>
#include <testsupport/testmain.h>

using TervalonCore::NewDesignWizardPage;

class tst_PlunifyDownload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void downloadMakesSavedDesign();
    void hostileNameRefused_data();
    void hostileNameRefused();
    void failingClientAddsNothing_data();
    void failingClientAddsNothing();
    void xilinxRefused();
    void existingFolderKeptAndAdded();
    void cancelChangesNothing();

private:
    // Triggers the action and walks the wizard as a user: types the job id,
    // chooses the backend, then (when given) replaces the design name and
    // the folder, and presses Finish (or Cancel).
    void runWizard(const QString& job_id, const QString& folder, const QString& name = QString(),
                   const QString& backend = QStringLiteral("Altera"), bool cancel = false);
    QString downloads(const QString& relative) const { return m_work.filePath(QStringLiteral("downloads/") + relative); }

    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_work;
    FirmwareBase::FirmwarePlugin m_firmware;
    QString m_client;
    QString m_clientLog;
    std::unique_ptr<Plugins::Plunify_Parsers> m_parsers;
    QString m_nameSeen;
};

void tst_PlunifyDownload::initTestCase()
{
    QVERIFY(QuartusTest::startSession(m_session, &m_firmware));
    TervalonCore::DesignManager::instance()->setExecutionStyle(TervalonCore::DesignManager::CommandLineExecution);
    const QString quartus = PlunifyTest::installQuartus(m_work, QStringLiteral("quartus"));
    qputenv("QUARTUS_ROOTDIR", quartus.toUtf8());
    m_client = PlunifyTest::makeClient(m_work, QStringLiteral("plunify client"));
    qputenv("PLUNIFY_HOME", m_client.toUtf8());
    m_clientLog = m_work.filePath(QStringLiteral("client.log"));
    qputenv("PLUNIFY_STANDIN_LOG", m_clientLog.toUtf8());
    m_parsers = std::make_unique<Plugins::Plunify_Parsers>();
}

void tst_PlunifyDownload::init()
{
    for (const char* name : {"PLUNIFY_STANDIN_MODE", "PLUNIFY_STANDIN_EXIT"})
        qunsetenv(name);
    QFile::remove(m_clientLog);
}

void tst_PlunifyDownload::runWizard(const QString& job_id, const QString& folder, const QString& name,
                                    const QString& backend, bool cancel)
{
    QTimer::singleShot(0, this, [=]() {
        QWizard* wizard = m_parsers->wizard();
        QVERIFY(wizard && wizard->isVisible());
        auto* id_edit = wizard->findChild<QLineEdit*>(QStringLiteral("jobIdEdit"));
        QVERIFY(id_edit);
        id_edit->setFocus();
        id_edit->selectAll();
        QTest::keyClicks(id_edit, job_id);
        auto* combo = wizard->findChild<QComboBox*>(QStringLiteral("backendCombo"));
        combo->setCurrentIndex(combo->findText(backend));
        QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
        m_nameSeen = wizard->field(NewDesignWizardPage::fieldString(NewDesignWizardPage::FieldDesignName)).toString();
        if (!name.isEmpty())
            wizard->setField(NewDesignWizardPage::fieldString(NewDesignWizardPage::FieldDesignName), name);
        wizard->setField(NewDesignWizardPage::fieldString(NewDesignWizardPage::FieldWorkingFolderPath), folder);
        if (cancel) {
            QTest::mouseClick(wizard->button(QWizard::CancelButton), Qt::LeftButton);
            return;
        }
        QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
        QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
    });
    m_parsers->downloadAction()->trigger();
    QVERIFY(!m_parsers->wizard()->isVisible());
}

// The typed job id names the design; the client downloads into the new
// folder; the design holds the folder's own files (not those of its
// sub-folders) with its type and structure, and is saved there.
void tst_PlunifyDownload::downloadMakesSavedDesign()
{
    const QString folder = downloads(QStringLiteral("job 4242"));
    runWizard(QStringLiteral("4242"), folder);
    QCOMPARE(m_nameSeen, QStringLiteral("Plunify_Job_4242"));
    const QString project = folder + QStringLiteral("/Plunify_Job_4242.qpf");
    const QList<QStringList> runs = PlunifyTest::clientRuns(m_clientLog);
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs.first(), (QStringList{"tool: quartus_sh", "arg: -t",
                                        "arg: " + m_client + "/tcl/Quartus/cloudcompile.tcl", "arg: -project",
                                        "arg: " + project, "arg: -op", "arg: download", "arg: -jobid", "arg: 4242",
                                        "pwd: " + folder}));
    auto* design = dynamic_cast<TervalonCore::Design*>(m_parsers->lastDesign());
    QVERIFY(design);
    QCOMPARE(design->designName(), QStringLiteral("Plunify_Job_4242"));
    QVERIFY(design->designStructure());
    QVERIFY(QFileInfo::exists(design->designFilePath()));
    QCOMPARE(QFileInfo(design->designFilePath()).absolutePath(), folder);
    QStringList files;
    for (TervalonCore::DesignFile* file : design->designFiles()) {
        QCOMPARE(QFileInfo(file->actualFilePath()).absolutePath(), folder);
        files << QFileInfo(file->actualFilePath()).fileName();
    }
    QVERIFY2(files.contains(QStringLiteral("results.rpt")), qPrintable(files.join(',')));
    QVERIFY2(files.contains(QStringLiteral("Plunify_Job_4242.qpf")), qPrintable(files.join(',')));
    QVERIFY(!files.contains(QStringLiteral("deep.rpt")));
    QCOMPARE(m_parsers->findTask(QStringLiteral("Download Plunify Job"))->result() == Core::Interfaces::ITask::TaskFailed,
             false);
    // The download's log is docked in the bottom pane under the new design.
    QString id = design->designId(QStringLiteral("."));
    const auto docked = [&id] {
        for (const TervalonCore::ExtensionWidgetParameters& parameters :
             TervalonCore::TervalonManager::instance()->bottomExtensionWidgetHolder()->registeredWidgets()) {
            if (parameters.designId == id && parameters.widget)
                return true;
        }
        return false;
    };
    QVERIFY(docked());
    TervalonCore::DesignManager::instance()->closeOpenDesign(id);
    QTRY_VERIFY(!docked());

    // The log window went with the closed design: the next download docks a
    // new one under its own design.
    runWizard(QStringLiteral("4243"), downloads(QStringLiteral("job 4243")));
    auto* next = dynamic_cast<TervalonCore::Design*>(m_parsers->lastDesign());
    QVERIFY(next);
    id = next->designId(QStringLiteral("."));
    QVERIFY(docked());
    TervalonCore::DesignManager::instance()->closeOpenDesign(id);
}

void tst_PlunifyDownload::hostileNameRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent folder") << "../escaped";
    QTest::newRow("separator") << "sub/escaped";
    QTest::newRow("dot dot") << "..";
}

// A name that would put the project outside the folder is refused before
// any folder, project or design is made.
void tst_PlunifyDownload::hostileNameRefused()
{
    QFETCH(QString, name);
    const QString folder = downloads(QStringLiteral("hostile/job"));
    TestSupport::ScriptedAnswers answers;
    runWizard(QStringLiteral("5"), folder, name);
    QVERIFY(!QFileInfo::exists(downloads(QStringLiteral("hostile"))));
    QVERIFY(!QFileInfo::exists(downloads(QStringLiteral("escaped.qpf"))));
    QVERIFY(!m_parsers->lastDesign());
    QVERIFY(PlunifyTest::clientRuns(m_clientLog).isEmpty());
    QVERIFY(answers.askedTitles().contains(QStringLiteral("Plunify Addin")));
}

void tst_PlunifyDownload::failingClientAddsNothing_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QByteArray>("exitCode");
    QTest::newRow("exit 4") << QByteArray() << QByteArray("4");
    QTest::newRow("crash") << QByteArray("crash") << QByteArray();
}

void tst_PlunifyDownload::failingClientAddsNothing()
{
    QFETCH(QByteArray, mode);
    QFETCH(QByteArray, exitCode);
    if (!mode.isEmpty())
        qputenv("PLUNIFY_STANDIN_MODE", mode);
    if (!exitCode.isEmpty())
        qputenv("PLUNIFY_STANDIN_EXIT", exitCode);
    const QString folder = downloads(QStringLiteral("failing ") + QString::fromLatin1(mode + exitCode));
    runWizard(QStringLiteral("77"), folder);
    QCOMPARE(PlunifyTest::clientRuns(m_clientLog).size(), 1);
    QCOMPARE(m_parsers->findTask(QStringLiteral("Download Plunify Job"))->result(),
             Core::Interfaces::ITask::TaskFailed);
    auto* design = dynamic_cast<TervalonCore::Design*>(m_parsers->lastDesign());
    QVERIFY(design);
    QVERIFY(!QFileInfo::exists(design->designFilePath()));
    for (TervalonCore::DesignFile* file : design->designFiles())
        QVERIFY2(!file->actualFilePath().endsWith(QLatin1String("results.rpt")), qPrintable(file->actualFilePath()));
    TervalonCore::DesignManager::instance()->closeOpenDesign(design->designId(QStringLiteral(".")));
}

void tst_PlunifyDownload::xilinxRefused()
{
    const QString folder = downloads(QStringLiteral("xilinx job"));
    runWizard(QStringLiteral("9"), folder, QString(), QStringLiteral("Xilinx"));
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(!m_parsers->lastDesign());
    QVERIFY(PlunifyTest::clientRuns(m_clientLog).isEmpty());
}

// An existing folder is used as it is after the user agrees: its files stay
// and join the design with the downloaded ones; the question says so.
void tst_PlunifyDownload::existingFolderKeptAndAdded()
{
    const QString folder = downloads(QStringLiteral("existing"));
    m_work.writeFile(QStringLiteral("downloads/existing/notes.txt"), "mine\n");
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Yes);
    runWizard(QStringLiteral("12"), folder);
    QVERIFY(!answers.records().isEmpty());
    const Core::Question asked = answers.records().first().question;
    QCOMPARE(asked.text, QStringLiteral("The download path already exists."));
    QVERIFY2(asked.informativeText.contains(QStringLiteral("kept")), qPrintable(asked.informativeText));
    QCOMPARE(TestSupport::readFile(folder + QStringLiteral("/notes.txt")), QByteArray("mine\n"));
    auto* design = dynamic_cast<TervalonCore::Design*>(m_parsers->lastDesign());
    QVERIFY(design);
    QVERIFY(design->hasFileAtPath(folder + QStringLiteral("/notes.txt")));
    QVERIFY(design->hasFileAtPath(folder + QStringLiteral("/results.rpt")));
    TervalonCore::DesignManager::instance()->closeOpenDesign(design->designId(QStringLiteral(".")));

    // "No" (a user's answer: scripted answers stand in for the user in the
    // graphical style) ends the download with nothing run.
    QFile::remove(m_clientLog);
    const Core::Questions::ExecutionStyle style = Core::Questions::executionStyle();
    Core::Questions::setExecutionStyle(Core::Questions::GraphicalExecution);
    TestSupport::ScriptedAnswers declined;
    declined.answerButton(QMessageBox::No);
    runWizard(QStringLiteral("13"), folder);
    Core::Questions::setExecutionStyle(style);
    QCOMPARE(declined.pendingAnswers(), 0);
    QVERIFY(!m_parsers->lastDesign());
}

void tst_PlunifyDownload::cancelChangesNothing()
{
    const QString folder = downloads(QStringLiteral("cancelled"));
    runWizard(QStringLiteral("3"), folder, QString(), QStringLiteral("Altera"), true);
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(PlunifyTest::clientRuns(m_clientLog).isEmpty());
}

TRV_TEST_MAIN(tst_PlunifyDownload)
#include "tst_plunifydownload.moc"
