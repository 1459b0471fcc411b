#include "datarow.h"

#include <designcopies/designmergewidget.h>
#include <designs/design.h>
#include <items/designfile.h>
#include <structures/designnode.h>
#include <manager/designmanager.h>
#include <structureeditor/designnodeselectionwidget.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <widgets/designitemflagswidget.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/task.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/widgetloggerengine.h>
#include <mimetypes/mimedatabase.h>
#include <testsupport/designfixture.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using TervalonCore::Interfaces::IDesign;

namespace {

using TestSupport::nativePath;

// A design type that derives from the plain design and tells itself apart.
class RicherDesign : public Design
{
    Q_OBJECT

public:
    using Design::Design;
    QString designTypeName() const override { return QStringLiteral("Richer Design"); }
};

// A design whose type cannot be instantiated again.
class OrphanDesign : public Design
{
public:
    using Design::Design;
    Core::InstanceFactoryInfo instanceFactoryInfo() const override { return Core::InstanceFactoryInfo(); }
};

} // namespace

// Two designs over one structure ("HDL" holds VHDL files, "Other" the rest):
// alpha with a.vhd and notes.txt and the property "Alpha", beta with b.vhd
// and the property "Beta".
class tst_DesignMerge : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void withoutDesigns();
    void designOneOnly();
    void defaultMergeConfiguration();
    void configurationRules_data();
    void configurationRules();
    void typesAndStructures();
    void previewMergesOnceAndOkHandsItOver();
    void discardAndDestructionDeleteTheMerge();
    void restoreDefaultsAndAcceptWithoutRelease();
    void mergeThatCannotMakeItsDesign();

private:
    Design* makeDesign(const QString& name, const QStringList& files, Design* design = nullptr);
    static DesignItemFlagsWidget* selection(DesignMergeWidget& dialog, const char* holder)
    {
        return dialog.findChild<QWidget*>(QLatin1String(holder))->findChild<DesignItemFlagsWidget*>();
    }
    static QPushButton* button(DesignMergeWidget& dialog, QDialogButtonBox::StandardButton which)
    {
        return dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(which);
    }
    static QString mergeLog(DesignMergeWidget& dialog)
    {
        auto* tabs = dialog.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == QLatin1String("Merge Log"))
                return qobject_cast<CoreGui::LoggerWidget*>(tabs->widget(i))->plainText();
        }
        return QString();
    }
    static QStringList fileNames(IDesign* design)
    {
        QStringList names;
        for (DesignFile* file : design->designFiles(QString(), false, true))
            names.append(file->fileName());
        names.sort();
        return names;
    }

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    std::unique_ptr<Design> m_alpha;
    std::unique_ptr<Design> m_beta;
};

void tst_DesignMerge::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(DesignManager::instance());
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
    QString error;
    QVERIFY2(DesignStructureManager::instance()->mimeDatabase()->addMimeTypesFile(
                 TestSupport::fixturesPath(QStringLiteral("item_types.xml")), &error),
             qPrintable(error));
    for (const char* id : {"merge", "other"}) {
        QVERIFY(TestSupport::registerStructure(QLatin1String(id), {{"HDL", "hdl"}, {"Other", "misc"}},
                                               {{"text/x-items-vhdl", "Sources::VHDL", "HDL"}}));
    }
}

void tst_DesignMerge::init()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    m_alpha.reset(makeDesign(QStringLiteral("alpha"), {"a.vhd", "notes.txt"}));
    m_beta.reset(makeDesign(QStringLiteral("beta"), {"b.vhd"}));
    QString error;
    QVERIFY(m_alpha->addDesignProperty(QStringLiteral("Alpha"), QStringLiteral("1"), &error));
    QVERIFY(m_beta->addDesignProperty(QStringLiteral("Beta"), QStringLiteral("2"), &error));
}

void tst_DesignMerge::cleanup()
{
    m_alpha.reset();
    m_beta.reset();
    m_files.reset();
}

Design* tst_DesignMerge::makeDesign(const QString& name, const QStringList& files, Design* design)
{
    if (!design)
        design = new Design(name, QStringLiteral("merge"));
    const QString folder = nativePath(m_files->filePath(name));
    design->setWorkingFolderPath(folder, true, IDesign::UseFolderAsIs, false);
    QString error;
    for (const QString& file : files) {
        const QString path = m_files->writeFile(name + QLatin1Char('/') + file, "x");
        if (!design->addDesignFile(nativePath(path), QString(), &error))
            qWarning("%s", qPrintable(error));
    }
    return design;
}

void tst_DesignMerge::withoutDesigns()
{
    DesignMergeWidget dialog;
    dialog.setInitialized();
    auto* tabs = dialog.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Design 1: Invalid"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("Design 2: Invalid"));
    for (const char* field : {"txtDesignDetails1", "txtDesignDetails2"})
        QCOMPARE(dialog.findChild<QLineEdit*>(QLatin1String(field))->text(), QStringLiteral("Invalid design specified"));
    QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("lblWarning"))->isVisibleTo(&dialog));
    for (const char* name : {"btnCompareDesigns", "btnShowDesign1", "btnShowDesign2", "btnPreview"})
        QVERIFY2(!dialog.findChild<QPushButton*>(QLatin1String(name))->isEnabled(), name);
    QVERIFY(!button(dialog, QDialogButtonBox::Ok)->isEnabled());
    QVERIFY(dialog.findChildren<DesignNodeSelectionWidget*>().isEmpty());
    QVERIFY(!dialog.produceMergedDesign());
    QVERIFY(!dialog.mergedDesign());

    // The design manager keeps one such dialog and raises it again.
    DesignManager::instance()->showWidgetDesignsMerge();
    DesignManager::instance()->showWidgetDesignsMerge();
    QList<DesignMergeWidget*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<DesignMergeWidget*>(widget); found && found->isVisible())
            shown.append(found);
    }
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first()->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->tabText(1),
             QStringLiteral("Design 1: Invalid"));
    delete shown.first();
}

void tst_DesignMerge::designOneOnly()
{
    DesignMergeWidget dialog;
    dialog.setDesigns(m_alpha.get(), nullptr);
    dialog.setDesign1Alias(QStringLiteral("Existing design"));
    dialog.setInitialized();
    QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("txtDesignDetails1"))->text(), QStringLiteral("Existing design"));
    QCOMPARE(dialog.findChild<QTabWidget*>(QStringLiteral("tabWidget"))->tabText(2), QStringLiteral("Design 2: Invalid"));
    QVERIFY(!button(dialog, QDialogButtonBox::Ok)->isEnabled());
    QVERIFY(dialog.findChildren<DesignNodeSelectionWidget*>().isEmpty());
}

void tst_DesignMerge::defaultMergeConfiguration()
{
    DesignMergeWidget dialog;
    dialog.setDesigns(m_alpha.get(), m_beta.get());
    dialog.setInitialized();
    QCOMPARE(int(selection(dialog, "widgetMergeHolder")->getCheckedItems(true)), 0x93);
    QCOMPARE(int(selection(dialog, "widgetUnmodifiedHolder")->getCheckedItems(true)), 0x0C);
    QCOMPARE(int(selection(dialog, "widgetUnmodifiedHolder")->disabledItems()), 0x93);
    QCOMPARE(int(selection(dialog, "widgetReplaceHolder")->getCheckedItems(true)), 0);
    QVERIFY(button(dialog, QDialogButtonBox::Ok)->isEnabled());
    QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("btnPreview"))->isEnabled());
    QVERIFY(!dialog.findChild<QGroupBox*>(QStringLiteral("groupBoxNodeDetails"))->isHidden());
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lblRecommenderText"))->text(),
             QStringLiteral("This configuration was recommended by: <b>Default Merge Configuration</b>"));
    QCOMPARE(dialog.findChildren<DesignNodeSelectionWidget*>().size(), 3);
    auto* holder = dialog.findChild<QWidget*>(QStringLiteral("widgetNodesMerge"));
    QCOMPARE(holder->findChild<DesignNodeSelectionWidget*>()->selectedNodes().size(), 2);
    QVERIFY(dialog.findChild<QWidget*>(QStringLiteral("widgetNodesClear"))
                ->findChild<DesignNodeSelectionWidget*>()
                ->selectedNodes()
                .isEmpty());
    // The selections change only after the user says so.
    for (const char* holder_name : {"widgetMergeHolder", "widgetReplaceHolder", "widgetUnmodifiedHolder"})
        QVERIFY(!dialog.findChild<QWidget*>(QLatin1String(holder_name))->isEnabled());
    dialog.findChild<QCheckBox*>(QStringLiteral("chkAllowFlagsChanges"))->setChecked(true);
    QVERIFY(dialog.findChild<QWidget*>(QStringLiteral("widgetMergeHolder"))->isEnabled());
    QCOMPARE(int(dialog.currentCloneConfiguration().mergeFlags), 0x93);

    DesignCloneConfiguration nameless;
    nameless.providerName.clear();
    dialog.setCloneConfiguration(nameless);
    QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("lblRecommenderText"))->isHidden());
    QVERIFY(!dialog.findChild<QWidget*>(QStringLiteral("widgetMergeHolder"))->isEnabled());
}

void tst_DesignMerge::configurationRules_data()
{
    QTest::addColumn<int>("unmodified");
    QTest::addColumn<int>("merge");
    QTest::addColumn<int>("replace");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("nodeDetails");
    QTest::newRow("default") << 0x0C << 0x93 << 0x00 << true << true;
    QTest::newRow("properties nowhere") << 0x0C << 0x91 << 0x00 << false << true;
    QTest::newRow("details both kept and replaced") << 0x0C << 0x93 << 0x04 << false << true;
    QTest::newRow("details nowhere") << 0x08 << 0x93 << 0x00 << false << true;
    QTest::newRow("history nowhere") << 0x04 << 0x93 << 0x00 << false << true;
    QTest::newRow("everything as in design 2") << 0x00 << 0x00 << 0xDF << true << true;
    QTest::newRow("files kept and replaced") << 0x0D << 0x92 << 0x01 << false << false;
    QTest::newRow("files kept, merged wins over replaced") << 0x1D << 0x82 << 0x02 << true << false;
    QTest::newRow("files kept, rest merged") << 0x0D << 0x92 << 0x00 << true << false;
}

void tst_DesignMerge::configurationRules()
{
    DesignMergeWidget dialog;
    dialog.setDesigns(m_alpha.get(), m_beta.get());
    dialog.setInitialized();
    dialog.findChild<QCheckBox*>(QStringLiteral("chkAllowFlagsChanges"))->setChecked(true);
    selection(dialog, "widgetMergeHolder")->setCheckedItems(DesignItems(FETCHED(int, merge)));
    dialog.handleFlagsChanged();
    selection(dialog, "widgetUnmodifiedHolder")->setCheckedItems(DesignItems(FETCHED(int, unmodified)));
    selection(dialog, "widgetReplaceHolder")->setCheckedItems(DesignItems(FETCHED(int, replace)));
    dialog.handleFlagsChanged();
    const bool valid = FETCHED(bool, valid);
    QCOMPARE(button(dialog, QDialogButtonBox::Ok)->isEnabled(), valid);
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("btnPreview"))->isEnabled(), valid);
    auto* warning = dialog.findChild<QLabel*>(QStringLiteral("lblConfigurationWarning"));
    QCOMPARE(!warning->isHidden(), !valid);
    if (!valid)
        QVERIFY(warning->text().contains(QStringLiteral("Current Configuration Invalid")));
    QCOMPARE(!dialog.findChild<QGroupBox*>(QStringLiteral("groupBoxNodeDetails"))->isHidden(),
             FETCHED(bool, nodeDetails));
}

void tst_DesignMerge::typesAndStructures()
{
    std::unique_ptr<Design> richer(makeDesign(QStringLiteral("rich"), {"r.vhd"},
                                              new RicherDesign(QStringLiteral("rich"), QStringLiteral("merge"))));
    DesignMergeWidget dialog;
    dialog.setDesigns(m_alpha.get(), richer.get());
    dialog.setInitialized();
    auto* types = dialog.findChild<QLabel*>(QStringLiteral("lblDifferentDesignTypesText"));
    QVERIFY(types->isVisibleTo(&dialog));
    QVERIFY(types->text().startsWith(QStringLiteral("Current merge configuration will result in items")));
    dialog.findChild<QCheckBox*>(QStringLiteral("chkAllowFlagsChanges"))->setChecked(true);
    selection(dialog, "widgetUnmodifiedHolder")->setCheckedItems(DesignItems(0x08));
    selection(dialog, "widgetReplaceHolder")->setCheckedItems(DesignItems(0x04));
    dialog.handleFlagsChanged();
    QVERIFY(types->text().startsWith(QStringLiteral("<font color='red'>Current merge configuration will result in "
                                                     "your design being downgraded")));
    auto* structures = dialog.findChild<QLabel*>(QStringLiteral("lblDifferentDatabasesFilesWarningText"));
    QVERIFY(structures->isHidden());

    // The other way round the classes are unrelated: no type message; other
    // structures are named.
    richer->setDesignStructureID(QStringLiteral("other"));
    DesignMergeWidget reversed;
    reversed.setDesigns(richer.get(), m_alpha.get());
    reversed.setInitialized();
    QVERIFY(!reversed.findChild<QLabel*>(QStringLiteral("lblDifferentDesignTypesText"))->isVisibleTo(&reversed));
    QVERIFY(!reversed.findChild<QLabel*>(QStringLiteral("lblDifferentDatabasesFilesWarningText"))->isHidden());
}

void tst_DesignMerge::previewMergesOnceAndOkHandsItOver()
{
    QPointer<QObject> merged;
    {
        DesignMergeWidget dialog;
        dialog.setDesigns(m_alpha.get(), m_beta.get());
        dialog.setInitialized();
        // The merge task is registered like every long operation.
        const auto mergeTasks = [] {
            int registered = 0;
            for (QObject* object : Core::CorvexaCoreApplication::objectManager()->registeredObjects()) {
                auto* task = qobject_cast<Core::Task*>(object);
                registered += task && task->taskName() == QLatin1String("Merging Designs") ? 1 : 0;
            }
            return registered;
        };
        const int tasksBefore = mergeTasks();
        dialog.findChild<QPushButton*>(QStringLiteral("btnPreview"))->click();
        IDesign* first = dialog.mergedDesign();
        QVERIFY(first);
        QCOMPARE(mergeTasks(), tasksBefore + 1);
        QPointer<QObject> first_object = first->objectBase();
        QCOMPARE(fileNames(first), QStringList({"a.vhd", "b.vhd", "notes.txt"}));
        QCOMPARE(first->designName(), QStringLiteral("alpha"));
        QVERIFY(first->containsDesignProperty(QStringLiteral("Beta")));
        QVERIFY(first->isBusy());
        const QString log = mergeLog(dialog);
        const int one = log.indexOf(QStringLiteral("> Starting First Clone Operation <"));
        const int two = log.indexOf(QStringLiteral("> Starting Second Clone Operation <"));
        const int done = log.indexOf(QStringLiteral("> Merging Completed <"));
        QVERIFY2(one >= 0 && one < two && two < done, qPrintable(log));
        // Neither input design changed.
        QCOMPARE(fileNames(m_alpha.get()), QStringList({"a.vhd", "notes.txt"}));
        QCOMPARE(fileNames(m_beta.get()), QStringList({"b.vhd"}));

        dialog.findChild<QPushButton*>(QStringLiteral("btnPreview"))->click();
        QCOMPARE(dialog.mergedDesign(), first);
        // A changed selection drops the merge and its log tab.
        dialog.findChild<QCheckBox*>(QStringLiteral("chkAllowFlagsChanges"))->setChecked(true);
        selection(dialog, "widgetMergeHolder")->findChildren<QCheckBox*>().first()->click();
        QVERIFY(!first_object);
        QVERIFY(mergeLog(dialog).isEmpty());
        QVERIFY(!dialog.mergedDesign());

        button(dialog, QDialogButtonBox::RestoreDefaults)->click();
        button(dialog, QDialogButtonBox::Ok)->click();
        QVERIFY(dialog.mergeCompleted());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.mergedDesign());
        merged = dialog.mergedDesign()->objectBase();
        QVERIFY(!mergeLog(dialog).isEmpty());
        QVERIFY(!m_alpha->isBusy());
    }
    QVERIFY(merged);
    delete merged.data();
}

void tst_DesignMerge::discardAndDestructionDeleteTheMerge()
{
    QPointer<QObject> merged;
    {
        DesignMergeWidget dialog;
        dialog.setDesigns(m_alpha.get(), m_beta.get());
        dialog.setInitialized();
        dialog.findChild<QPushButton*>(QStringLiteral("btnShowDesign1"))->click();
        QVERIFY(m_alpha->isBusy());
        dialog.findChild<QPushButton*>(QStringLiteral("btnPreview"))->click();
        QVERIFY(dialog.mergedDesign());
        merged = dialog.mergedDesign()->objectBase();
        button(dialog, QDialogButtonBox::Discard)->click();
        QVERIFY(!dialog.mergeCompleted());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!m_alpha->isBusy());
        QVERIFY(dialog.mergedDesign());
    }
    QVERIFY(!merged);

    // A design closed while the dialog holds it is not used.
    DesignMergeWidget dialog;
    dialog.setDesigns(m_alpha.get(), m_beta.get());
    dialog.setInitialized();
    m_beta.reset();
    dialog.checkContents();
    QVERIFY(!button(dialog, QDialogButtonBox::Ok)->isEnabled());
    QVERIFY(!dialog.produceMergedDesign());
    dialog.accept(true);
    QVERIFY(!dialog.mergedDesign());
}

void tst_DesignMerge::restoreDefaultsAndAcceptWithoutRelease()
{
    DesignCloneConfiguration configuration;
    configuration.providerName = QStringLiteral("Team");
    configuration.mergeFlags = DesignItems(0x92);
    configuration.replaceFlags = DesignItems(0x01);
    configuration.replaceNodes = QStringList{QStringLiteral("HDL")};
    DesignMergeWidget dialog;
    dialog.setDesigns(m_alpha.get(), m_beta.get());
    dialog.setCloneConfiguration(configuration);
    dialog.setInitialized();
    dialog.show();
    QCOMPARE(dialog.findChild<QWidget*>(QStringLiteral("widgetNodesReplace"))
                 ->findChild<DesignNodeSelectionWidget*>()
                 ->selectedNodes(),
             QStringList{QStringLiteral("HDL")});
    dialog.findChild<QCheckBox*>(QStringLiteral("chkAllowFlagsChanges"))->setChecked(true);
    selection(dialog, "widgetReplaceHolder")->setCheckedItems(DesignItems(0x05));
    dialog.handleFlagsChanged();
    button(dialog, QDialogButtonBox::RestoreDefaults)->click();
    QCOMPARE(int(selection(dialog, "widgetReplaceHolder")->getCheckedItems(true)), 0x01);
    QCOMPARE(int(selection(dialog, "widgetMergeHolder")->getCheckedItems(true)), 0x92);
    QVERIFY(!dialog.mergeCompleted());

    // Handed over but left open; files of the HDL node come from beta only.
    dialog.accept(false);
    QVERIFY(dialog.isVisible());
    IDesign* merged = dialog.mergedDesign();
    QVERIFY(merged);
    QCOMPARE(fileNames(merged), QStringList({"b.vhd", "notes.txt"}));
    dialog.clearMergedDesignReferences();
    QVERIFY(!dialog.mergedDesign());
    delete merged->objectBase();
}

void tst_DesignMerge::mergeThatCannotMakeItsDesign()
{
    std::unique_ptr<Design> orphan(makeDesign(QStringLiteral("orphan"), {"o.vhd"},
                                              new OrphanDesign(QStringLiteral("orphan"), QStringLiteral("merge"))));
    DesignMergeWidget dialog;
    dialog.setDesigns(orphan.get(), m_beta.get());
    dialog.setInitialized();
    button(dialog, QDialogButtonBox::Ok)->click();
    QVERIFY(!dialog.mergedDesign());
    QVERIFY(dialog.result() != QDialog::Accepted);
    QVERIFY(mergeLog(dialog).contains(QStringLiteral("Cannot merge")));
    QCOMPARE(fileNames(orphan.get()), QStringList({"o.vhd"}));
    QCOMPARE(fileNames(m_beta.get()), QStringList({"b.vhd"}));
    QVERIFY(!orphan->isBusy());
}

TRV_TEST_MAIN(tst_DesignMerge)
#include "tst_designmerge.moc"
