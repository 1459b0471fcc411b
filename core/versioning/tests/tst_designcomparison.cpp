#include <designs/design.h>
#include <items/designfile.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <views/designcomparisonwidget.h>
#include <versioning/designdiff.h>

#include <corvexagui/corvexaapplication.h>
#include <mimetypes/mimedatabase.h>
#include <testsupport/designfixture.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QComboBox>
#include <QPushButton>
#include <QSettings>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using TervalonCore::Interfaces::IDesign;

// The "Compare Designs" dialog driven on the offscreen platform with two open
// designs, and a stand-in diff tool that records the arguments it was given.
class tst_DesignComparison : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void comparesAndOpensChangedFile();
    void sameDesignIsIdentical();
    void closedDesignIsNeverUsed();
    void diffToolNotSetUp();
    void swapAndMenuCommand();

private:
    Design* openDesign(const QString& name, const QString& folder, const QByteArray& data);
    void setCommand(const QString& command);
    void compare(DesignComparisonWidget& dialog, const QString& baseline, const QString& compared);

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    QPointer<Design> m_one;
    QPointer<Design> m_two;
    QString m_record;
    QString m_tool;
};

void tst_DesignComparison::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(DesignManager::instance());
    QSettings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
    QString error;
    QVERIFY2(DesignStructureManager::instance()->mimeDatabase()->addMimeTypesFile(
                 TestSupport::fixturesPath(QStringLiteral("version_types.xml")), &error),
             qPrintable(error));
    QVERIFY(TestSupport::registerStructure(QStringLiteral("cmp"), {{"HDL"}, {"Other"}},
                                           {{"text/x-versions-vhdl", "Sources", "HDL"}}));
    m_tool = TestSupport::installStandInProgram(
        QStringLiteral("record-diff"),
        "#!/bin/sh\nout=\"$RECORD_DIFF\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.tmp\"; done\n"
        "mv \"$out.tmp\" \"$out\"\n");
    QVERIFY(!m_tool.isEmpty());
}

void tst_DesignComparison::init()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    m_record = m_files->filePath(QStringLiteral("recorded.txt"));
    qputenv("RECORD_DIFF", QFile::encodeName(m_record));
    m_one = openDesign(QStringLiteral("one"), QStringLiteral("base line"), "old");
    m_two = openDesign(QStringLiteral("two"), QStringLiteral("com pared"), "new");
    QVERIFY(m_one && m_two);
    setCommand(m_tool + QStringLiteral(" %{FILE_PATH_1} %{FILE_PATH_2}"));
}

void tst_DesignComparison::cleanup()
{
    for (Design* design : {m_one.data(), m_two.data()})
        if (design)
            design->closeDesign(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_files.reset();
}

// Same files in both designs; data.vhd and the two pkg.vhd differ.
Design* tst_DesignComparison::openDesign(const QString& name, const QString& folder, const QByteArray& data)
{
    auto* design = new Design(name, QStringLiteral("cmp"));
    design->setWorkingFolderPath(m_files->filePath(folder), true, IDesign::UseFolderAsIs, false);
    QStringList files;
    files << m_files->writeFile(folder + QStringLiteral("/hdl/top.vhd"), "same")
          << m_files->writeFile(folder + QStringLiteral("/hdl/a b/data.vhd"), data)
          << m_files->writeFile(folder + QStringLiteral("/x/pkg.vhd"), data)
          << m_files->writeFile(folder + QStringLiteral("/y/pkg.vhd"), data);
    for (QString& file : files)
        file = QDir::toNativeSeparators(file);
    design->addDesignFiles(files);
    QString error;
    if (!DesignManager::instance()->addDesign(design, true, &error)) {
        qWarning() << error;
        delete design;
        return nullptr;
    }
    return design;
}

void tst_DesignComparison::setCommand(const QString& command)
{
    QSettings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("Editing/diff_tool_command"), command);
}

void tst_DesignComparison::compare(DesignComparisonWidget& dialog, const QString& baseline,
                                   const QString& compared)
{
    auto* first = dialog.findChild<QComboBox*>(QStringLiteral("cmbDesign1"));
    auto* second = dialog.findChild<QComboBox*>(QStringLiteral("cmbDesign2"));
    first->setCurrentIndex(first->findText(baseline));
    second->setCurrentIndex(second->findText(compared));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnCompare")), Qt::LeftButton);
}

void tst_DesignComparison::comparesAndOpensChangedFile()
{
    DesignComparisonWidget dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Compare Designs"));
    dialog.show();
    auto* files = dialog.findChild<QPushButton*>(QStringLiteral("btnFileDiffs"));
    QVERIFY(!files->isEnabled());
    compare(dialog, m_one->designId(), m_two->designId());
    QVERIFY(files->isEnabled());
    QVERIFY(dialog.findChild<QTextEdit*>(QStringLiteral("txtDiff"))->toPlainText().contains(
        QStringLiteral("Summary of changes:")));
    QCOMPARE(const_cast<DesignDiff*>(dialog.currentDiff())->designFilesChanged().size(), 3);

    TestSupport::ScriptedAnswers answers;
    answers.answerText(QStringLiteral("data.vhd"));
    QTest::mouseClick(files, Qt::LeftButton);
    // Every changed file is offered; names that collide show their folders.
    const Core::Question asked = answers.records().last().question;
    QCOMPARE(asked.title, QStringLiteral("Diff/Merge Changed Files"));
    QCOMPARE(asked.items,
             QStringList({QStringLiteral("data.vhd"),
                          QStringLiteral("pkg.vhd (") + QDir::toNativeSeparators(m_files->filePath("com pared/x"))
                              + QLatin1Char(')'),
                          QStringLiteral("pkg.vhd (") + QDir::toNativeSeparators(m_files->filePath("com pared/y"))
                              + QLatin1Char(')')}));
    QTRY_VERIFY(QFileInfo::exists(m_record));
    QCOMPARE(QString::fromUtf8(TestSupport::readFile(m_record)).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             QStringList({m_files->filePath(QStringLiteral("com pared/hdl/a b/data.vhd")),
                          m_files->filePath(QStringLiteral("base line/hdl/a b/data.vhd"))}));
}

void tst_DesignComparison::sameDesignIsIdentical()
{
    DesignComparisonWidget dialog;
    TestSupport::ScriptedAnswers answers;
    compare(dialog, m_one->designId(), m_one->designId());
    QVERIFY(answers.records().size() == 1);
    QCOMPARE(answers.records().first().question.text, QStringLiteral("The selected designs are identical."));
    QVERIFY(dialog.findChild<QTextEdit*>(QStringLiteral("txtDiff"))->toPlainText().isEmpty());
    QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("btnFileDiffs"))->isEnabled());
}

// A fixed design that is closed while the dialog is open is not compared.
void tst_DesignComparison::closedDesignIsNeverUsed()
{
    DesignComparisonWidget dialog(m_one, m_two);
    dialog.setDesign2Alias(QStringLiteral("Merged Design"));
    QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("cmbDesign2"))->currentText(),
             QStringLiteral("Merged Design"));
    QVERIFY(!dialog.findChild<QToolButton*>(QStringLiteral("btnSwap"))->isEnabled());
    QVERIFY(!dialog.isIdentical());

    QVERIFY(m_two->closeDesign(false));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_two);
    // The combos follow the open designs.
    QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("cmbDesign2"))->count(), 1);
    TestSupport::ScriptedAnswers answers;
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnCompare")), Qt::LeftButton);
    QCOMPARE(answers.records().size(), 1);
    QCOMPARE(answers.records().first().question.text,
             QStringLiteral("Your selection is invalid, please change it and try again."));
    QVERIFY(dialog.findChild<QTextEdit*>(QStringLiteral("txtDiff"))->toPlainText().isEmpty());
}

void tst_DesignComparison::diffToolNotSetUp()
{
    setCommand(QString());
    DesignComparisonWidget dialog;
    compare(dialog, m_one->designId(), m_two->designId());
    TestSupport::ScriptedAnswers answers;
    answers.answerText(QStringLiteral("data.vhd")).answerCustomButton(1);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnFileDiffs")), Qt::LeftButton);
    QCOMPARE(answers.records().size(), 2);
    QVERIFY(answers.records().last().question.text.startsWith(
        QStringLiteral("Your diff tool is not set up in your external tool settings yet.")));
    QCOMPARE(answers.records().last().question.customButtons, QStringList({"Set It Up", "Close"}));
    QTest::qWait(100);
    QVERIFY(!QFileInfo::exists(m_record));
}

void tst_DesignComparison::swapAndMenuCommand()
{
    DesignComparisonWidget dialog;
    compare(dialog, m_one->designId(), m_two->designId());
    QTest::mouseClick(dialog.findChild<QToolButton*>(QStringLiteral("btnSwap")), Qt::LeftButton);
    QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("cmbDesign1"))->currentText(), m_two->designId());
    QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("cmbDesign2"))->currentText(), m_one->designId());
    QVERIFY(dialog.findChild<QTextEdit*>(QStringLiteral("txtDiff"))->toPlainText().isEmpty());

    // Tools > Compare Designs shows one shared dialog.
    QVERIFY(QMetaObject::invokeMethod(DesignManager::instance(), "showWidgetDesignsCompare"));
    QVERIFY(QMetaObject::invokeMethod(DesignManager::instance(), "showWidgetDesignsCompare"));
    int shown = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<DesignComparisonWidget*>(widget) && widget->isVisible())
            ++shown;
    QCOMPARE(shown, 1);
}

TRV_TEST_MAIN(tst_DesignComparison)
#include "tst_designcomparison.moc"
