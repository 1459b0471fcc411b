#include "datarow.h"

#include <designcopies/designlocalizationtablemodel.h>
#include <designcopies/designlocalizationwidget.h>
#include <designs/design.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <items/itemstructurelookup.h>
#include <structures/designnode.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/activitypolicyfilter.h>
#include <corvexacore/filebackup.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/treenode.h>
#include <mimetypes/mimedatabase.h>
#include <testsupport/designfixture.h>
#include <testsupport/desktopopens.h>
#include <testsupport/fakedesign.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using TervalonCore::Interfaces::IDesign;

namespace {

using TestSupport::nativePath;

QString colourName(const QVariant& foreground)
{
    if (!foreground.isValid())
        return QString();
    const QColor colour = foreground.value<QBrush>().color();
    if (colour == QColor(Qt::red))
        return QStringLiteral("red");
    if (colour == QColor(Qt::magenta))
        return QStringLiteral("magenta");
    if (colour == QColor(QStringLiteral("#00aa00")))
        return QStringLiteral("green");
    return colour.name();
}

// A design that records how it was asked to localize before it does.
class RecordingDesign : public Design
{
public:
    using Design::Design;
    struct Call
    {
        QString destination;
        int handling;
        QString structure;
        int options;
    };
    bool localizeDesign(QString destination, ExistingFolderHandling handling, const QString& structure,
                        LocalizeDesignFileOptions options, DesignItems items, LocalizeActions action,
                        LocalizeConflictHandling conflicts, LocalizeDesignReference reference,
                        LocalizeTargetPaths target) override
    {
        calls.append({destination, int(handling), structure, int(options)});
        return Design::localizeDesign(destination, handling, structure, options, items, action, conflicts,
                                      reference, target);
    }
    QList<Call> calls;
};


} // namespace

// A design in <scratch>/wf over a structure that puts VHDL files in
// hdl/<category> and everything else in "misc": a file in its place, one
// outside, a missing one, one already under <scratch>/dest, a file with two
// suffixes and an outside folder.
class tst_DesignLocalization : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tableCells_data();
    void tableCells();
    void delegateEditsChoices();
    void opensInWorkingFolderMode();
    void listing_data();
    void listing();
    void designFileOptions_data();
    void designFileOptions();
    void localizesOnlyListedActiveItems();
    void emptiesDestinationOnlyAfterAsking();
    void folderOverwriteKeepsWhatTheTargetHeld();
    void destinationWithADesignIsNamedOrRefused_data();
    void destinationWithADesignIsNamedOrRefused();
    void okClosesApplyStaysAndOpensDestination();
    void closedDesignIsNotUsed();

private:
    QString path(const QString& relative) const { return nativePath(m_files->filePath(relative)); }
    QObject* item(const QString& key) const;
    QStringList listedNames(CoreGui::TreeNode* list) const;
    template<typename T> T* child(DesignLocalizationWidget* dialog, const char* name) const
    {
        T* found = dialog->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no %s", name);
        return found;
    }
    QPushButton* button(DesignLocalizationWidget* dialog, QDialogButtonBox::StandardButton which) const
    {
        return child<QDialogButtonBox>(dialog, "buttonBox")->button(which);
    }

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_files;
    DesignStructure* m_structure = nullptr;
    std::unique_ptr<RecordingDesign> m_design;
    QMap<QString, QObject*> m_items;
};

void tst_DesignLocalization::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(DesignManager::instance());
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
    QString error;
    QVERIFY2(DesignStructureManager::instance()->mimeDatabase()->addMimeTypesFile(
                 TestSupport::fixturesPath(QStringLiteral("item_types.xml")), &error),
             qPrintable(error));
}

void tst_DesignLocalization::init()
{
    m_files = std::make_unique<TestSupport::TemporaryFolder>();
    m_structure = TestSupport::registerStructure(QStringLiteral("localize"),
                                                 {{"HDL", "%{NODE_NAME}/%{FILE_CATEGORY}"}, {"Other", "misc"}},
                                                 {{"text/x-items-vhdl", "Sources::VHDL", "HDL"}});
    QVERIFY(m_structure);
    m_design = TestSupport::openDesign<RecordingDesign>(QStringLiteral("gather"), QStringLiteral("localize"), path(QStringLiteral("wf")));
    QVERIFY(m_design);

    m_files->writeFile(QStringLiteral("wf/hdl/sources/vhdl/in.vhd"), "inside");
    m_files->writeFile(QStringLiteral("ext/out.vhd"), "outside");
    m_files->writeFile(QStringLiteral("ext/core.tar.gz"), "archive");
    m_files->writeFile(QStringLiteral("ext/docs/readme.txt"), "docs");
    m_files->writeFile(QStringLiteral("dest/extra/under.vhd"), "under");
    m_items.clear();
    QString error;
    const QList<QPair<QString, QString>> files = {{"inside", "wf/hdl/sources/vhdl/in.vhd"},
                                                  {"outside", "ext/out.vhd"},
                                                  {"archive", "ext/core.tar.gz"},
                                                  {"missing", "ext/missing.vhd"},
                                                  {"under", "dest/extra/under.vhd"}};
    for (const auto& file : files) {
        DesignFile* added = m_design->addDesignFile(path(file.second), QString(), &error, false);
        QVERIFY2(added, qPrintable(error));
        m_items.insert(file.first, added);
    }
    DesignFolder* folder = m_design->addDesignFolder(path(QStringLiteral("ext/docs")), QString(), &error);
    QVERIFY2(folder, qPrintable(error));
    m_items.insert(QStringLiteral("folder"), folder);
}

void tst_DesignLocalization::cleanup()
{
    m_design.reset();
    DesignStructureManager::instance()->removeDesignStructureWithID(QStringLiteral("localize"));
    m_files.reset();
}

QObject* tst_DesignLocalization::item(const QString& key) const
{
    return m_items.value(key);
}

QStringList tst_DesignLocalization::listedNames(CoreGui::TreeNode* list) const
{
    QStringList names;
    for (QObject* subject : list->subjectReferences())
        names.append(m_items.key(subject));
    names.sort();
    return names;
}

void tst_DesignLocalization::tableCells_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("localizeTo");
    QTest::addColumn<int>("policy");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("nameColour");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("destinationColour");
    QTest::addColumn<bool>("conflictEditable");
    QTest::addColumn<bool>("referenceEditable");
    QTest::addColumn<bool>("targetEditable");
    const QString sep(QDir::separator());
    const QString in_place = nativePath(QStringLiteral("/hdl/sources/vhdl/in.vhd"));
    QTest::newRow("in place in the working folder")
        << "inside" << "wf" << 2 << "" << "" << "green" << in_place << "green" << false << true << true;
    QTest::newRow("another folder emptied first: no destination colour")
        << "under" << "dest" << 1 << "" << "" << "magenta" << nativePath(QStringLiteral("/hdl/sources/vhdl/under.vhd"))
        << "" << false << true << true;
    QTest::newRow("another folder used as is") << "under" << "dest" << 2 << "" << "" << "green"
                                               << nativePath(QStringLiteral("/hdl/sources/vhdl/under.vhd")) << ""
                                               << false << true << true;
    QTest::newRow("a different file in the way") << "outside" << "dest" << 2 << "" << "Place In Root" << ""
                                                 << sep + "out.vhd" << "red" << true << true << true;
    QTest::newRow("missing item") << "missing" << "dest" << 2 << "" << "" << "red"
                                  << nativePath(QStringLiteral("/hdl/sources/vhdl/missing.vhd")) << "" << false << true
                                  << true;
    QTest::newRow("moved: no reference choice")
        << "outside" << "dest" << 2 << "Move" << "" << "" << nativePath(QStringLiteral("/hdl/sources/vhdl/out.vhd"))
        << "" << false << false << true;
    QTest::newRow("folder: structure place, no target choice")
        << "folder" << "dest" << 2 << "" << "" << "" << nativePath(QStringLiteral("/docs")) << "" << false << true
        << false;
    QTest::newRow("unknown target text") << "outside" << "dest" << 2 << "" << "Elsewhere" << "" << "" << ""
                                         << false << true << true;
}

void tst_DesignLocalization::tableCells()
{
    QFETCH(QString, key);
    QFETCH(QString, localizeTo);
    QFETCH(int, policy);
    QFETCH(QString, mode);
    QFETCH(QString, target);
    m_files->writeFile(QStringLiteral("dest/out.vhd"), "other");
    CoreGui::TreeNode list;
    list.attachSubject(item(key), Core::Observer::ManualOwnership);
    DesignLocalizationTableModel model;
    model.setObserverContext(&list);
    model.setStructure(m_structure);
    model.setDesignWorkingFolderPath(m_design->workingFolderPath());
    model.setLocalizeToPath(path(localizeTo));
    model.setExistingFolderHandlingPolicy(IDesign::ExistingFolderHandling(policy));
    if (!mode.isEmpty())
        QVERIFY(model.setData(model.index(0, model.logicalIndexAction()), mode));
    if (!target.isEmpty())
        QVERIFY(model.setData(model.index(0, model.columnCount() - 1), target));

    QCOMPARE(model.columnCount(), 11);
    QCOMPARE(model.headerData(6, Qt::Vertical).toString(), QStringLiteral("Destination Path"));
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Current Path"));
    QCOMPARE(colourName(model.data(model.index(0, 0), Qt::ForegroundRole)), FETCHED(QString, nameColour));
    const QModelIndex destination = model.index(0, 6);
    QCOMPARE(model.data(destination).toString(), FETCHED(QString, destination));
    const QString destination_colour = FETCHED(QString, destinationColour);
    QCOMPARE(colourName(model.data(destination, Qt::ForegroundRole)), destination_colour);
    const QString tooltip = model.data(destination, Qt::ToolTipRole).toString();
    if (destination_colour == QLatin1String("green"))
        QVERIFY(tooltip.endsWith(QStringLiteral("<br>The destination and source paths are identical.")));
    if (destination_colour == QLatin1String("red"))
        QVERIFY(tooltip.endsWith(QStringLiteral("<br>A file with the same name already exists at the destination "
                                                "path.")));
    const auto editable = [&model](int column) {
        return model.flags(model.index(0, column)).testFlag(Qt::ItemIsEditable)
            && model.flags(model.index(0, column)).testFlag(Qt::ItemIsEnabled);
    };
    QCOMPARE(editable(8), FETCHED(bool, conflictEditable));
    QCOMPARE(editable(9), FETCHED(bool, referenceEditable));
    QCOMPARE(editable(10), FETCHED(bool, targetEditable));
    QVERIFY(editable(7));
    // The table shows defaults without writing them.
    QCOMPARE(model.data(model.index(0, 9)).toString(), QStringLiteral("New Paths"));
    QVERIFY(!item(key)->property("Localize Reference").isValid());
    model.setObserverContext(nullptr);
    list.detachAll();
}

void tst_DesignLocalization::delegateEditsChoices()
{
    CoreGui::TreeNode list;
    list.attachSubject(item(QStringLiteral("outside")), Core::Observer::ManualOwnership);
    DesignLocalizationTableModel model;
    model.setObserverContext(&list);
    DesignLocalizationDelegate delegate;
    QWidget parent;
    const QModelIndex conflict = model.index(0, 8);
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), conflict));
    auto* combo = qobject_cast<QComboBox*>(editor.get());
    QVERIFY(combo);
    QStringList offered;
    for (int i = 0; i < combo->count(); ++i)
        offered << combo->itemText(i);
    QCOMPARE(offered, QStringList({"Overwrite", "Skip"}));
    delegate.setEditorData(combo, conflict);
    QCOMPARE(combo->currentText(), QStringLiteral("Overwrite"));
    combo->setCurrentText(QStringLiteral("Skip"));
    delegate.setModelData(combo, &model, conflict);
    QCOMPARE(Core::ObjectManager::getSharedProperty(item(QStringLiteral("outside")),
                                                    QStringLiteral("Localize Conflict Handling"))
                 .value()
                 .toString(),
             QStringLiteral("Skip"));
    QVERIFY(!delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 6)));
    item(QStringLiteral("outside"))->setProperty("Localize Conflict Handling", QVariant());
    model.setObserverContext(nullptr);
    list.detachAll();
}

void tst_DesignLocalization::opensInWorkingFolderMode()
{
    DesignLocalizationWidget dialog(m_design.get(), QString());
    QCOMPARE(child<QLineEdit>(&dialog, "txtDestinationPath")->text(), path(QStringLiteral("wf")));
    QVERIFY(dialog.isWorkingFolderMode());
    QVERIFY(!child<QComboBox>(&dialog, "cmbLocalizationDestinationExists")->isVisibleTo(&dialog));
    QCOMPARE(child<QComboBox>(&dialog, "cmbLocalizationDestinationExists")->currentText(), QStringLiteral("Use As Is"));
    QCOMPARE(child<QComboBox>(&dialog, "cmbDatabase")->currentText(), QStringLiteral("localize"));
    QVERIFY(!child<QComboBox>(&dialog, "cmbDatabase")->isEnabled());
    QVERIFY(!button(&dialog, QDialogButtonBox::Ok)->isEnabled());
    QCOMPARE(dialog.filesList()->subjectCount(), 0);
    QVERIFY(dialog.findChild<QAction*>(QStringLiteral("Files.Move All")));

    // Without a working folder on disk there is nothing to move into.
    QVERIFY(QDir(path(QStringLiteral("wf"))).removeRecursively());
    DesignLocalizationWidget missing(m_design.get(), path(QStringLiteral("dest")));
    QVERIFY(!missing.findChild<QAction*>(QStringLiteral("Files.Move All")));
    QVERIFY(!missing.findChild<QAction*>(QStringLiteral("Folders.Copy All")));
    QVERIFY(missing.findChild<QAction*>(QStringLiteral("Folders.Skip")));
    QVERIFY(!missing.isWorkingFolderMode());
}

void tst_DesignLocalization::listing_data()
{
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QStringList>("uncheck");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("reference");
    const QStringList none;
    QTest::newRow("working folder: outside and existing only")
        << "wf" << none << "" << QStringList({"archive", "outside", "under"}) << QStringList({"folder"})
        << "New Paths";
    QTest::newRow("new folder: everything but what lies there")
        << "dest" << none << "" << QStringList({"archive", "inside", "missing", "outside", "under"})
        << QStringList({"folder"}) << "Old Paths";
    QTest::newRow("new folder: nothing already in the output path")
        << "dest" << QStringList({"chkFilesInOutputPath"}) << ""
        << QStringList({"archive", "inside", "missing", "outside"}) << QStringList({"folder"}) << "Old Paths";
    QTest::newRow("new folder: existing files only") << "dest" << QStringList({"chkFilesNonExisting"}) << ""
                                                     << QStringList({"archive", "inside", "outside", "under"})
                                                     << QStringList({"folder"}) << "Old Paths";
    QTest::newRow("new folder: no existing items") << "dest"
                                                   << QStringList({"chkFilesExisting", "chkFoldersExisting"}) << ""
                                                   << QStringList({"missing"}) << none << "Old Paths";
    QTest::newRow("filter on, empty: no file, folders unfiltered")
        << "wf" << none << " " << none << QStringList({"folder"}) << "New Paths";
    QTest::newRow("filter by complete suffix, any case")
        << "wf" << none << "*.VHD *.tar.gz" << QStringList({"archive", "outside", "under"}) << QStringList({"folder"})
        << "New Paths";
    QTest::newRow("last suffix alone takes no double suffix")
        << "wf" << none << "*.gz" << none << QStringList({"folder"}) << "New Paths";
}

void tst_DesignLocalization::listing()
{
    QFETCH(QString, destination);
    QFETCH(QStringList, uncheck);
    QFETCH(QString, filter);
    QFETCH(QString, reference);
    DesignLocalizationWidget dialog(m_design.get(), path(destination));
    for (const QString& name : uncheck) {
        auto* box = dialog.findChild<QCheckBox*>(name);
        QVERIFY(box);
        box->setChecked(false);
    }
    if (!filter.isEmpty()) {
        child<QCheckBox>(&dialog, "chkSpecifyFilesToAdd")->setChecked(true);
        child<QLineEdit>(&dialog, "txtFilesFilter")->setText(filter.trimmed());
    }
    dialog.validate();
    QCOMPARE(listedNames(dialog.filesList()), FETCHED(QStringList, files));
    QCOMPARE(listedNames(dialog.foldersList()), FETCHED(QStringList, folders));
    for (QObject* listed : dialog.filesList()->subjectReferences() + dialog.foldersList()->subjectReferences())
        QCOMPARE(Core::ObjectManager::getSharedProperty(listed, QStringLiteral("Localize Reference")).value().toString(),
                 reference);
    QCOMPARE(dialog.isWorkingFolderMode(), destination == QLatin1String("wf"));
    QVERIFY(button(&dialog, QDialogButtonBox::Ok)->isEnabled());
    const QString message = child<QLabel>(&dialog, "lblInfoMessage")->text();
    QVERIFY2(message.contains(QStringLiteral("<font color='green'>"))
                 || message.startsWith(QStringLiteral("<font color='red'>No files or folders")),
             qPrintable(message));

    // An empty destination lists nothing and disables OK and Apply.
    child<QLineEdit>(&dialog, "txtDestinationPath")->setText(QString());
    QCOMPARE(dialog.filesList()->subjectCount(), 0);
    QVERIFY(!button(&dialog, QDialogButtonBox::Apply)->isEnabled());
    QCOMPARE(child<QLabel>(&dialog, "lblInfoMessage")->text(),
             QStringLiteral("<font color='red'>You need to specify a valid destination path.</font>"));
}

void tst_DesignLocalization::designFileOptions_data()
{
    QTest::addColumn<QStringList>("uncheck");
    QTest::addColumn<int>("itemFlags");
    QTest::addColumn<QString>("existing");
    QTest::addColumn<int>("options");
    QTest::newRow("defaults") << QStringList() << 0 << "Use As Is" << 0x01ff;
    QTest::newRow("no non-existing files: no old paths for them")
        << QStringList({"chkFilesNonExisting"}) << 0 << "Use As Is" << (0x01ff & ~0x0006);
    QTest::newRow("history, properties and builds") << QStringList() << 0x8A << "Use As Is" << (0x01ff | 0x1600);
    QTest::newRow("emptied first: nothing already in the output path")
        << QStringList() << 0 << "Overwrite" << (0x01ff & ~0x0110);
    QTest::newRow("no design file") << QStringList({"groupBoxOutputDesignOptions"}) << 0x8A << "Use As Is" << 0;
}

void tst_DesignLocalization::designFileOptions()
{
    QFETCH(QStringList, uncheck);
    QFETCH(int, itemFlags);
    QFETCH(QString, existing);
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Yes);
    m_files->writeFile(QStringLiteral("target/keep.txt"), "keep");
    DesignLocalizationWidget dialog(m_design.get(), path(QStringLiteral("target")));
    for (const QString& name : uncheck) {
        if (auto* group = dialog.findChild<QGroupBox*>(name))
            group->setChecked(false);
        else
            child<QCheckBox>(&dialog, qPrintable(name))->setChecked(false);
    }
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
        if (box->text() == QLatin1String("Design Properties") || box->text() == QLatin1String("Version History")
            || box->text() == QLatin1String("Build Configurations"))
            box->setChecked(itemFlags != 0);
    }
    child<QComboBox>(&dialog, "cmbLocalizationDestinationExists")->setCurrentText(existing);
    dialog.validate();
    button(&dialog, QDialogButtonBox::Apply)->click();
    QCOMPARE(m_design->calls.size(), 1);
    QCOMPARE(m_design->calls.first().options, FETCHED(int, options));
    QCOMPARE(m_design->calls.first().structure, QStringLiteral("localize"));
    QCOMPARE(m_design->calls.first().handling, existing == QLatin1String("Overwrite") ? 1 : 2);
}

// Everything the lists do not show, and every listed item left inactive,
// stays where it is.
void tst_DesignLocalization::localizesOnlyListedActiveItems()
{
    DesignLocalizationWidget dialog(m_design.get(), path(QStringLiteral("dest")));
    child<QCheckBox>(&dialog, "chkFilesNonExisting")->setChecked(false);
    child<QCheckBox>(&dialog, "chkFoldersExisting")->setChecked(false);
    child<QCheckBox>(&dialog, "chkSpecifyFilesToAdd")->setChecked(true);
    child<QLineEdit>(&dialog, "txtFilesFilter")->setText(QStringLiteral("*.vhd"));
    dialog.validate();
    QCOMPARE(listedNames(dialog.filesList()), QStringList({"inside", "outside", "under"}));
    dialog.filesActivity()->setSubjectActivity(item(QStringLiteral("inside")), false);
    button(&dialog, QDialogButtonBox::Apply)->click();

    QVERIFY(QFileInfo::exists(path(QStringLiteral("dest/hdl/sources/vhdl/out.vhd"))));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("dest/hdl/sources/vhdl/in.vhd"))));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("dest/misc/core.tar.gz"))));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("dest/docs"))));
    // New-folder mode keeps the design's references.
    QCOMPARE(static_cast<DesignFile*>(item(QStringLiteral("outside")))->actualFilePath(),
             path(QStringLiteral("ext/out.vhd")));
    for (QObject* any : m_items)
        QVERIFY(!any->property("Localize Me").isValid());
    QVERIFY(dialog.isVisible() == false);
}

void tst_DesignLocalization::emptiesDestinationOnlyAfterAsking()
{
    m_files->writeFile(QStringLiteral("target/keep.txt"), "keep");
    DesignLocalizationWidget dialog(m_design.get(), path(QStringLiteral("target")));
    child<QComboBox>(&dialog, "cmbLocalizationDestinationExists")->setCurrentText(QStringLiteral("Overwrite"));
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::No);
        button(&dialog, QDialogButtonBox::Apply)->click();
        QCOMPARE(answers.askedTitles(), QStringList(QStringLiteral("Empty Destination Folder?")));
        // What goes is counted and its first file named.
        QVERIFY2(answers.records().first().question.text.contains(
                     QStringLiteral("1 file, ") + QDir::toNativeSeparators(path(QStringLiteral("target/keep.txt")))),
                 qPrintable(answers.records().first().question.text));
    }
    QVERIFY(m_design->calls.isEmpty());
    QVERIFY(QFileInfo::exists(path(QStringLiteral("target/keep.txt"))));
    {
        // Agreed once: the localization that empties the folder asks no more.
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::Yes);
        button(&dialog, QDialogButtonBox::Apply)->click();
        QCOMPARE(answers.askedTitles(), QStringList(QStringLiteral("Empty Destination Folder?")));
    }
    QCOMPARE(m_design->calls.size(), 1);
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("target/keep.txt"))));
    QVERIFY(QFileInfo::exists(path(QStringLiteral("target/hdl/sources/vhdl/out.vhd"))));

    // The home folder is never emptied, whatever the answer.
    child<QLineEdit>(&dialog, "txtDestinationPath")->setText(QDir::homePath());
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Yes);
    if (!QDir::home().entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty()) {
        button(&dialog, QDialogButtonBox::Apply)->click();
        QCOMPARE(answers.askedTitles(), QStringList(QStringLiteral("Destination Not Emptied")));
        QCOMPARE(m_design->calls.size(), 1);
    }
}

// "Overwrite" of a folder that already stands in the destination merges
// the design's folder into it: a file there that only the destination has
// stays, one written over is kept beside it and named, one with the same
// content needs no copy, and what lies beside the folder is left alone.
void tst_DesignLocalization::folderOverwriteKeepsWhatTheTargetHeld()
{
    m_files->writeFile(QStringLiteral("ext/docs/same.txt"), "same");
    auto* folder = static_cast<DesignFolder*>(item(QStringLiteral("folder")));
    const QString target = path(QStringLiteral("dest/") + ItemStructureLookup::workingFolderPathForFolder(m_structure, folder));
    m_files->writeFile(QStringLiteral("dest/unrelated.txt"), "beside");
    const QString relative = QDir(path(QStringLiteral("dest"))).relativeFilePath(target);
    m_files->writeFile(QStringLiteral("dest/") + relative + QStringLiteral("/readme.txt"), "edited here");
    m_files->writeFile(QStringLiteral("dest/") + relative + QStringLiteral("/same.txt"), "same");
    m_files->writeFile(QStringLiteral("dest/") + relative + QStringLiteral("/only here/notes.txt"), "notes");

    DesignLocalizationWidget dialog(m_design.get(), path(QStringLiteral("dest")));
    child<QComboBox>(&dialog, "cmbLocalizationDestinationExists")->setCurrentText(QStringLiteral("Use As Is"));
    dialog.validate();
    QVERIFY(dialog.foldersList()->subjectReferences().contains(folder));
    TestSupport::LogRecorder logged;
    // The folder keeps the table's choice for a conflict, "Overwrite".
    {
        TestSupport::ScriptedAnswers answers;
        button(&dialog, QDialogButtonBox::Apply)->click();
        QVERIFY(answers.askedTitles().isEmpty());
    }
    QCOMPARE(m_design->calls.size(), 1);

    const QString readme = nativePath(target + QStringLiteral("/readme.txt"));
    QCOMPARE(TestSupport::readFile(readme), QByteArray("docs"));
    QCOMPARE(TestSupport::readFile(readme + QStringLiteral(".bak")), QByteArray("edited here"));
    QCOMPARE(TestSupport::readFile(target + QStringLiteral("/same.txt")), QByteArray("same"));
    QCOMPARE(TestSupport::readFile(target + QStringLiteral("/only here/notes.txt")), QByteArray("notes"));
    QCOMPARE(TestSupport::readFile(path(QStringLiteral("dest/unrelated.txt"))), QByteArray("beside"));
    QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({"only here", "readme.txt", "readme.txt.bak", "same.txt"}));
    QCOMPARE(TestSupport::readFile(path(QStringLiteral("ext/docs/readme.txt"))), QByteArray("docs"));
    QVERIFY2(logged.contains(Core::FileBackup::keptCopyNote(readme, readme + QStringLiteral(".bak"))),
             qPrintable(logged.messages().join('\n')));
}

void tst_DesignLocalization::destinationWithADesignIsNamedOrRefused_data()
{
    QTest::addColumn<bool>("held");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("asked");
    QTest::newRow("open in this program") << true << int(QMessageBox::Yes) << "Folder Not Emptied";
    QTest::newRow("held by nobody, kept") << false << int(QMessageBox::No) << "Delete Design Files?";
    QTest::newRow("held by nobody, emptied") << false << int(QMessageBox::Yes) << "Delete Design Files?";
}

// "Overwrite" on a destination that holds a design file: one question names
// the design files that would go, and a design open in this program keeps
// the destination whole whatever the user answers.
void tst_DesignLocalization::destinationWithADesignIsNamedOrRefused()
{
    QFETCH(bool, held);
    QFETCH(int, answer);
    QFETCH(QString, asked);
    const QString beta = m_files->writeFile(QStringLiteral("target/Beta.tvd.xml"), "<design name=\"Beta\"/>\n");
    m_files->writeFile(QStringLiteral("target/keep.txt"), "keep");
    TestSupport::FakeDesign open_beta;
    open_beta.name = QStringLiteral("Beta");
    open_beta.vendor = QStringLiteral("acme");
    open_beta.designFile = beta;
    open_beta.workingFolder_ = path(QStringLiteral("target"));
    if (held)
        QVERIFY(DesignManager::instance()->addDesign(&open_beta, true));
    const auto closeBeta = qScopeGuard([&] {
        if (held)
            DesignManager::instance()->closeOpenDesign(open_beta.designId(), false);
    });
    DesignLocalizationWidget dialog(m_design.get(), path(QStringLiteral("target")));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* policy = child<QComboBox>(&dialog, "cmbLocalizationDestinationExists");
    // Its first letter picks an entry, as a user types it into the box.
    policy->setFocus();
    QTest::keyClick(policy, Qt::Key_O);
    QCOMPARE(policy->currentText(), QStringLiteral("Overwrite"));

    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::StandardButton(answer));
    QTest::mouseClick(button(&dialog, QDialogButtonBox::Apply), Qt::LeftButton);

    QCOMPARE(answers.askedTitles(), QStringList{asked});
    const QString text = answers.records().first().question.text;
    QVERIFY2(text.contains(QDir::toNativeSeparators(beta)), qPrintable(text));
    const bool emptied = !held && answer == QMessageBox::Yes;
    QCOMPARE(QFileInfo::exists(beta), !emptied);
    QCOMPARE(QFileInfo::exists(path(QStringLiteral("target/keep.txt"))), !emptied);
    QCOMPARE(QFileInfo::exists(path(QStringLiteral("target/hdl/sources/vhdl/out.vhd"))), emptied);
}

void tst_DesignLocalization::okClosesApplyStaysAndOpensDestination()
{
    // The dialog's "open destination" goes to this stand-in, not the desktop.
    TestSupport::DesktopOpens catcher;
    DesignLocalizationWidget dialog(m_design.get(), path(QStringLiteral("dest")));
    dialog.show();
    child<QCheckBox>(&dialog, "chkOpenDestinationPath")->setChecked(true);
    dialog.validate();
    button(&dialog, QDialogButtonBox::Apply)->click();
    QVERIFY(dialog.isVisible());
    QTRY_COMPARE(catcher.paths(), QStringList{path(QStringLiteral("dest"))});
    QVERIFY(dialog.filesList()->subjectCount() > 0);
    button(&dialog, QDialogButtonBox::Ok)->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(m_design->calls.size(), 2);
}

void tst_DesignLocalization::closedDesignIsNotUsed()
{
    DesignLocalizationWidget dialog(m_design.get(), path(QStringLiteral("dest")));
    dialog.validate();
    QVERIFY(dialog.filesList()->subjectCount() > 0);
    m_design.reset();
    QCOMPARE(dialog.filesList()->subjectCount(), 0);
    QVERIFY(!dialog.isEnabled());
    dialog.validate();
    dialog.accept();
    QCOMPARE(dialog.filesList()->subjectCount(), 0);
}

TRV_TEST_MAIN(tst_DesignLocalization)
#include "tst_designlocalization.moc"
