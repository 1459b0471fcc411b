/*
 * Runs the commands of the design items view against real files in a temporary folder and checks
 * the outcome on disk, in the design and in the questions that were asked. init() builds folder,
 * design and widget anew for each test, and cleanup() takes them down in reverse. A test adds
 * files through m_design, selects one, scripts the answers to the coming questions and then calls
 * a handler or triggers a command by its id. The handlers take their target from the selection, so
 * select() has to come first. Drops go to the tree model instead and take their files from the
 * clipboard manager.
 */
#include "itemsviewfixture.h"

#include <views/designitemstreemodel.h>
#include <views/designitemswidget.h>
#include <views/designwidget.h>

#include <corvexagui/clipboardmanager.h>
#include <corvexagui/observertreemodel.h>
#include <testsupport/scriptedanswers.h>

#include <QTreeView>

#include <functional>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using namespace ViewTests;

class tst_DesignItemsOperations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void makeCopy();
    void makeCopyRollsBackOnlyWhatItMade();
    void copyAndMoveToWorkingFolder();
    void neverOverwritesTheItemsOwnFile();
    void rename();
    void appendVersion();
    void displayName();
    void removeAndDelete();
    void deleteSparesTheDesignsHome();
    void deleteAllUnderNode();
    void drops_data();
    void drops();
    void dropsHandedOn();
    void designGoesWhileAsking();
    void designGoesWhileDeletingOrRenaming();

private:
    // Asked of the widget on every call, because init() replaces m_widget. It must not be used
    // once cleanup() has reset the widget.
    DesignItemsWidget* view() const { return m_widget->designItemsWidget(); }
    void select(QObject* obj) const;
    QString read(const QString& relative) const;
    bool inDesign(const QString& relative) const;

    // Lives as long as the test object, as the environment set up once in initTestCase() points
    // into it. The three members below are rebuilt for each test.
    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_folder;
    std::unique_ptr<TestDesign> m_design;
    std::unique_ptr<DesignWidget> m_widget;
};

void tst_DesignItemsOperations::initTestCase()
{
    setUpEnvironment(m_session.path());
}

void tst_DesignItemsOperations::init()
{
    // drops() and dropsHandedOn() change this setting, so each test begins by putting it back. The
    // expected paths such as wf/hdl/sources/vhdl rely on it.
    setLowerCasePaths(true);
    m_folder = std::make_unique<TestSupport::TemporaryFolder>();
    m_design = std::make_unique<TestDesign>(*m_folder);
    m_widget = std::make_unique<DesignWidget>();
    m_widget->setDesignWidgetName(QStringLiteral("MainDesignWidget"));
    m_widget->initialize();
    m_widget->setDesign(m_design->design.get());
}

void tst_DesignItemsOperations::cleanup()
{
    // The widget shows the design and the design's files lie in the folder, so each goes before
    // the thing it depends on.
    m_widget.reset();
    m_design.reset();
    m_folder.reset();
    // The structure belongs to a manager shared by all tests. If the pattern set in
    // makeCopyRollsBackOnlyWhatItMade() stayed, later tests could not add files named like
    // *_1.vhd.
    DesignStructureManager::instance()->designStructureWithID(QStringLiteral("views.main"))->setIgnoreList(QString());
}

// Checks that exactly this one object ended up selected, since the handlers act on the selection.
// A failing QCOMPARE leaves only this helper: the failure is recorded, but the calling test runs
// on.
void tst_DesignItemsOperations::select(QObject* obj) const
{
    view()->viewExpandAll();
    view()->selectObject(obj);
    QCOMPARE(view()->selectedObjects(), QList<QObject*>{obj});
}

QString tst_DesignItemsOperations::read(const QString& relative) const
{
    QFile file(m_design->path(relative));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<none>");
}

// Asks the design, not the disk. The comparison respects letter case so that rename() can tell
// a.vhd from A.vhd.
bool tst_DesignItemsOperations::inDesign(const QString& relative) const
{
    return m_design->design->hasFileAtPath(m_design->path(relative), Qt::CaseSensitive) != nullptr;
}

void tst_DesignItemsOperations::makeCopy()
{
    DesignFile* top = m_design->add(QStringLiteral("wf/src/top.vhd"), "top");
    select(top);
    TestSupport::LogRecorder logged;
    view()->commandAction(QStringLiteral("SelectedDesignItem.MakeCopy"))->trigger();
    // The copy gets "_1" before its suffix: top.vhd becomes top_1.vhd in the same folder, with the
    // same content.
    QCOMPARE(read(QStringLiteral("wf/src/top_1.vhd")), QStringLiteral("top"));
    QVERIFY(inDesign(QStringLiteral("wf/src/top_1.vhd")));
    // The selected item keeps pointing at the original; the copy enters the design as an item of
    // its own.
    QCOMPARE(top->actualFilePath(), m_design->path(QStringLiteral("wf/src/top.vhd")));
    QVERIFY(logged.contains(QStringLiteral("Successfully added copy of file to design")));
    // Again: the copy's name is taken; Cancel leaves disk and design alone.
    const int files = m_design->design->designFileCount();
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Cancel);
    select(top);
    // The second call tries top_1.vhd again instead of moving on to another number, which is why
    // the overwrite question appears.
    view()->handle_actionMakeCopy_Triggered();
    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Overwrite Existing File?")});
    QCOMPARE(m_design->design->designFileCount(), files);
}

void tst_DesignItemsOperations::makeCopyRollsBackOnlyWhatItMade()
{
    DesignFile* top = m_design->add(QStringLiteral("wf/src/top.vhd"), "top");
    // The pattern matches the copy's name but not top.vhd. Copying on disk can therefore succeed
    // while adding the result to the design fails, and that is the case to be rolled back.
    DesignStructureManager::instance()->designStructureWithID(QStringLiteral("views.main"))->setIgnoreList(QStringLiteral("*_1.vhd"));
    select(top);
    TestSupport::LogRecorder logged;
    view()->handle_actionMakeCopy_Triggered();
    QVERIFY(logged.contains(QStringLiteral("Failed to add copied file to design. Error: ")));
    // This file was created by the command itself, so it is taken away again when the design
    // refuses it.
    QVERIFY(!QFileInfo::exists(m_design->path(QStringLiteral("wf/src/top_1.vhd"))));
    // A file that stood there before is overwritten on request, but never
    // deleted when the design refuses the copy.
    m_folder->writeFile(QStringLiteral("wf/src/top_1.vhd"), "user's");
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Yes);
    // The item top is still selected from the first attempt.
    view()->handle_actionMakeCopy_Triggered();
    // The content changed from "user's" to "top", so the overwrite did happen. The file then stays
    // although the design turned it down.
    QCOMPARE(read(QStringLiteral("wf/src/top_1.vhd")), QStringLiteral("top"));
    QVERIFY(!inDesign(QStringLiteral("wf/src/top_1.vhd")));
}

void tst_DesignItemsOperations::copyAndMoveToWorkingFolder()
{
    // Two files lie outside the working folder wf, for copy and move. The third is inside it but
    // not where its kind belongs, which is the case for relocating.
    DesignFile* copied = m_design->add(QStringLiteral("elsewhere/c.vhd"), "c");
    DesignFile* moved = m_design->add(QStringLiteral("elsewhere/d.vhd"), "d");
    DesignFile* misplaced = m_design->add(QStringLiteral("wf/src/e.vhd"), "e");
    // Where the commands put a .vhd file: the working folder, then the folders of its category, in
    // lower case because init() switched that on.
    const QString place = QStringLiteral("wf/hdl/sources/vhdl/");
    select(copied);
    view()->handle_actionCopyToWorkingFolder_Triggered();
    QCOMPARE(read(place + QStringLiteral("c.vhd")), QStringLiteral("c"));
    // Copying leaves the source on disk, but the item now refers to the copy. No second item is
    // expected here, unlike with Make Copy.
    QCOMPARE(read(QStringLiteral("elsewhere/c.vhd")), QStringLiteral("c"));
    QCOMPARE(copied->actualFilePath(), m_design->path(place + QStringLiteral("c.vhd")));

    // An occupied target: Cancel changes nothing.
    m_folder->writeFile(place + QStringLiteral("d.vhd"), "occupied");
    select(moved);
    {
        // Each script has a block of its own, so the Cancel is gone before the Yes for the next
        // attempt is set up.
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::Cancel);
        view()->handle_actionMoveToWorkingFolder_Triggered();
    }
    QCOMPARE(read(place + QStringLiteral("d.vhd")), QStringLiteral("occupied"));
    QCOMPARE(read(QStringLiteral("elsewhere/d.vhd")), QStringLiteral("d"));
    QCOMPARE(moved->actualFilePath(), m_design->path(QStringLiteral("elsewhere/d.vhd")));
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::Yes);
        view()->handle_actionMoveToWorkingFolder_Triggered();
    }
    // After Yes the three effects belong together: the target holds the moved content instead of
    // "occupied", the source is gone and the item follows the file.
    QCOMPARE(read(place + QStringLiteral("d.vhd")), QStringLiteral("d"));
    QVERIFY(!QFileInfo::exists(m_design->path(QStringLiteral("elsewhere/d.vhd"))));
    QCOMPARE(moved->actualFilePath(), m_design->path(place + QStringLiteral("d.vhd")));

    select(misplaced);
    view()->handle_actionRelocateInWorkingFolder_Triggered();
    QCOMPARE(read(place + QStringLiteral("e.vhd")), QStringLiteral("e"));
    QVERIFY(!QFileInfo::exists(m_design->path(QStringLiteral("wf/src/e.vhd"))));
}

void tst_DesignItemsOperations::neverOverwritesTheItemsOwnFile()
{
    // The file already stands at the place the commands would choose, so source and target are the
    // same path. Overwriting the target here would mean replacing the item's only file.
    DesignFile* placed = m_design->add(QStringLiteral("wf/hdl/sources/vhdl/p.vhd"), "mine");
    select(placed);
    TestSupport::ScriptedAnswers answers;
    // Both answers are expected to stay unused. They are there so that a question, if one came up,
    // would be answered with the dangerous choice and the content check below would count.
    answers.answerButton(QMessageBox::Yes).answerButton(QMessageBox::Yes);
    view()->handle_actionRelocateInWorkingFolder_Triggered();
    view()->handle_actionCopyToWorkingFolder_Triggered();
    QVERIFY(answers.askedTitles().isEmpty());
    QCOMPARE(read(QStringLiteral("wf/hdl/sources/vhdl/p.vhd")), QStringLiteral("mine"));
    QCOMPARE(placed->actualFilePath(), m_design->path(QStringLiteral("wf/hdl/sources/vhdl/p.vhd")));
}

void tst_DesignItemsOperations::rename()
{
    DesignFile* b = m_design->add(QStringLiteral("wf/src/b.vhd"), "b");
    m_design->add(QStringLiteral("wf/src/a.vhd"), "a");
    DesignFile* other = m_design->add(QStringLiteral("wf/src/other.vhd"), "other");
    QVERIFY(other);
    select(b);
    // Each of these has to leave the item where it is: names that carry a path, the two dot names,
    // and B.vhd, which differs from the present name only in case.
    for (const QString& name : {QStringLiteral("../b.vhd"), QStringLiteral(".."), QStringLiteral("."),
                                QStringLiteral("sub/b.vhd"), QStringLiteral("B.vhd")}) {
        TestSupport::ScriptedAnswers answers;
        answers.answerText(name);
        view()->handle_actionRenameFile_Triggered();
        QCOMPARE(b->actualFilePath(), m_design->path(QStringLiteral("wf/src/b.vhd")));
    }
    // A name that differs only in case from another item's file: that item stays.
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerText(QStringLiteral("A.vhd"));
        view()->handle_actionRenameFile_Triggered();
    }
    // Works only on a file system that keeps a.vhd and A.vhd apart, as both have to exist side by
    // side here.
    QCOMPARE(b->actualFilePath(), m_design->path(QStringLiteral("wf/src/A.vhd")));
    QVERIFY(inDesign(QStringLiteral("wf/src/a.vhd")));
    QCOMPARE(read(QStringLiteral("wf/src/a.vhd")), QStringLiteral("a"));
    // Renamed onto another item's file: overwritten on request, and that item leaves.
    const QPointer<DesignFile> guard(other);
    {
        TestSupport::ScriptedAnswers answers;
        // Answers are used in the order given: first the new name, then Yes to the overwrite
        // question. For the same reason the title is checked with last().
        answers.answerText(QStringLiteral("other.vhd")).answerButton(QMessageBox::Yes);
        view()->handle_actionRenameFile_Triggered();
        QCOMPARE(answers.askedTitles().last(), QStringLiteral("Overwrite Existing File?"));
    }
    QVERIFY(!guard);
    // The content has travelled with the item: from b.vhd to A.vhd in the step before, and now
    // onto other.vhd.
    QCOMPARE(read(QStringLiteral("wf/src/other.vhd")), QStringLiteral("b"));
    QCOMPARE(b->actualFilePath(), m_design->path(QStringLiteral("wf/src/other.vhd")));
}

void tst_DesignItemsOperations::appendVersion()
{
    // Version 1, 2 becomes the suffix "_v1_002", the second number filled up to three digits. So
    // adder.vhd turns into adder_v1_002.vhd.
    m_design->design->setVersion(1, 2);
    DesignFile* adder = m_design->add(QStringLiteral("wf/src/adder.vhd"));
    // Carries the suffix of the present version already, but with a capital V. The check for an
    // existing suffix has to ignore case to notice it.
    DesignFile* upper = m_design->add(QStringLiteral("wf/src/mul_V1_002.vhd"));
    select(adder);
    view()->handle_actionAppendVersionNumber_Triggered();
    QCOMPARE(adder->actualFilePath(), m_design->path(QStringLiteral("wf/src/adder_v1_002.vhd")));
    QVERIFY(QFileInfo::exists(adder->actualFilePath()));
    // Both names now end in the version, adder through the rename just made. A further call may
    // only show a notice; a second suffix like _v1_002_v1_002 must not appear.
    for (DesignFile* file : {adder, upper}) {
        select(file);
        const QString before = file->actualFilePath();
        TestSupport::ScriptedAnswers answers;
        view()->handle_actionAppendVersionNumber_Triggered();
        QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Append Version Not Needed")});
        QCOMPARE(file->actualFilePath(), before);
    }
}

void tst_DesignItemsOperations::displayName()
{
    DesignFile* file = m_design->add(QStringLiteral("wf/src/a.vhd"));
    // Cleared first, so that the isModified() check at the end can only be met by setting the
    // display name.
    file->setModificationState(false);
    select(file);
    for (int i = 0; i < 2; ++i) {
        TestSupport::ScriptedAnswers answers;
        // The first round cancels the box, the second accepts it with no text. In both cases the
        // property must not come into being at all, not even with an empty value.
        i == 0 ? answers.answerCancel() : answers.answerText(QString());
        view()->handle_actionSetDisplayName_Triggered();
        QVERIFY(!Core::ObjectManager::propertyExists(file, QStringLiteral("Display Name")));
    }
    TestSupport::ScriptedAnswers answers;
    answers.answerText(QStringLiteral("Top"));
    view()->handle_actionSetDisplayName_Triggered();
    // With no display name set so far, the box offers the file's name as its default.
    QCOMPARE(answers.records().first().question.defaultText, QStringLiteral("a.vhd"));
    const Core::SharedProperty property = Core::ObjectManager::getSharedProperty(file, QStringLiteral("Display Name"));
    QCOMPARE(property.value().toString(), QStringLiteral("Top"));
    QVERIFY(property.isReadOnly());
    QVERIFY(file->isModified());
}

void tst_DesignItemsOperations::removeAndDelete()
{
    DesignFile* missing = m_design->add(QStringLiteral("wf/src/missing.vhd"));
    DesignFile* doomed = m_design->add(QStringLiteral("wf/src/doomed.vhd"));
    m_folder->writeFile(QStringLiteral("wf/src/unrelated.txt"), "keep");
    QPointer<DesignFile> guard(missing);
    {
        TestSupport::ScriptedAnswers answers;
        select(missing);
        view()->commandAction(QStringLiteral("SelectedDesignItem.Remove"))->trigger();
        // Remove only takes the item out of the design, so it goes ahead without a question.
        // Deleting the physical file, further down, has to be confirmed.
        QVERIFY(answers.askedTitles().isEmpty());
    }
    QVERIFY(!guard);
    // The guard is used again for the second item. It is null at this point because the first one
    // has been deleted.
    guard = doomed;
    select(doomed);
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerCancel();
        view()->commandAction(QStringLiteral("SelectedDesignItem.DeletePhysicalFile"))->trigger();
        QCOMPARE(answers.records().size(), 1);
        const Core::Question& asked = answers.records().first().question;
        QCOMPARE(asked.title, QStringLiteral("Confirm Removal Of Item"));
        QCOMPARE(asked.customButtons, QStringList{QStringLiteral(" Delete From This Computer ")});
        QVERIFY(asked.text.endsWith(doomed->actualFilePath()));
    }
    // After Cancel both halves survive, the item in the design and the file on disk.
    QVERIFY(guard && doomed->exists());
    {
        TestSupport::ScriptedAnswers answers;
        // Index 0 is the only custom button of this box, the one that deletes from the computer.
        answers.answerCustomButton(0);
        view()->commandAction(QStringLiteral("SelectedDesignItem.DeletePhysicalFile"))->trigger();
    }
    QVERIFY(!guard);
    QVERIFY(!QFileInfo::exists(m_design->path(QStringLiteral("wf/src/doomed.vhd"))));
    QCOMPARE(read(QStringLiteral("wf/src/unrelated.txt")), QStringLiteral("keep"));
    // Confirming one delete has not switched the question off for the following ones.
    QVERIFY(view()->confirmDeletes());

    // A folder goes with its content; its neighbours stay.
    m_folder->writeFile(QStringLiteral("wf/data/inside.txt"), "in");
    m_folder->writeFile(QStringLiteral("wf/beside.txt"), "beside");
    QPointer<DesignFolder> folder = m_design->design->addDesignFolder(m_design->path(QStringLiteral("wf/data")));
    QVERIFY(folder);
    select(folder);
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerCustomButton(0); // the general box: delete from this computer
        view()->selectionDelete();
        // The general delete offers two ways out, where the command for physical files offered
        // one. Button 0 deletes from the computer, button 1, used in deleteAllUnderNode(), removes
        // from the design only.
        QCOMPARE(answers.records().first().question.customButtons.size(), 2);
    }
    QVERIFY(!folder);
    QVERIFY(!QFileInfo::exists(m_design->path(QStringLiteral("wf/data"))));
    QCOMPARE(read(QStringLiteral("wf/beside.txt")), QStringLiteral("beside"));
}

void tst_DesignItemsOperations::deleteSparesTheDesignsHome()
{
    QString error;
    // Places the design's own file in wf, so the temporary folder added below as an item contains
    // the design itself.
    m_design->design->setDesignFilePath(m_design->path(QStringLiteral("wf/viewed.tvd.xml")));
    m_folder->writeFile(QStringLiteral("wf/viewed.tvd.xml"), "<design/>");
    m_folder->writeFile(QStringLiteral("wf/other.txt"), "other");
    QPointer<DesignFolder> holder = m_design->design->addDesignFolder(m_folder->path(), QString(), &error, false,
                                                                      QString(), true, false, false);
    QVERIFY2(holder, qPrintable(error));
    // The result may be null if the design does not take its own file as an item. The loop skips
    // it then, and the check on the folder still stands.
    QPointer<DesignFile> design_file = m_design->design->addDesignFile(m_design->path(QStringLiteral("wf/viewed.tvd.xml")),
                                                                       QString(), &error, false);
    TestSupport::LogRecorder logged;
    for (QObject* item : {static_cast<QObject*>(holder.data()), static_cast<QObject*>(design_file.data())}) {
        if (!item)
            continue;
        select(item);
        TestSupport::ScriptedAnswers answers;
        answers.answerCustomButton(0);
        view()->commandAction(QStringLiteral("SelectedDesignItem.DeletePhysicalFile"))->trigger();
    }
    // The item leaves the design all the same. Only the part on disk is held back, for the
    // design's file and for wf/other.txt beside it.
    QVERIFY(!holder);
    QVERIFY(logged.contains(QStringLiteral("Not deleted from your computer, the design lives there")));
    QVERIFY(QFileInfo::exists(m_design->path(QStringLiteral("wf/viewed.tvd.xml"))));
    QCOMPARE(read(QStringLiteral("wf/other.txt")), QStringLiteral("other"));
}

void tst_DesignItemsOperations::deleteAllUnderNode()
{
    QList<QPointer<DesignFile>> files;
    for (int i = 0; i < 8; ++i)
        files.append(m_design->add(QStringLiteral("wf/src/f%1.vhd").arg(i)));
    // One file is selected, but selectionDeleteAll() works on the node that holds it, hence the 8
    // items under "HDL" in the question.
    select(files.first());
    TestSupport::ScriptedAnswers answers;
    answers.answerCancel();
    view()->selectionDeleteAll();
    QCOMPARE(answers.records().size(), 1);
    const Core::Question& asked = answers.records().first().question;
    QCOMPARE(asked.title, QStringLiteral("Confirm Removal Of Items"));
    QVERIFY(asked.text.startsWith(QStringLiteral("Are you sure you want to remove these 8 items found under node \"HDL\"?<br><br>")));
    // The text names five files and sums up the rest: 5 + 3 = 8. The detailed text lists all
    // eight, one per line.
    QCOMPARE(asked.text.count(QStringLiteral(".vhd<br>")), 5);
    QVERIFY(asked.text.contains(QStringLiteral("... and 3 more ...<br>")));
    QCOMPARE(asked.detailedText.count(QStringLiteral("\r\n")), 8);
    for (const QPointer<DesignFile>& file : files)
        QVERIFY(file && file->exists());
    // Remove from the design only: the files stay on disk.
    TestSupport::ScriptedAnswers remove;
    remove.answerCustomButton(1);
    select(files.first());
    view()->selectionDeleteAll();
    QVERIFY(!files.first());
    QVERIFY(QFileInfo::exists(m_design->path(QStringLiteral("wf/src/f0.vhd"))));
    // The node remains in the structure although its files have been removed.
    QVERIFY(m_design->design->designFilesNode(QStringLiteral("HDL")));
}

// The last two columns say where x.ncm and readme.notes are expected after the drop. On a move
// x.ncm goes straight into the node's folder, while the notes file gets a folder named after its
// category. With No both stay where they were and only their nodes change.
void tst_DesignItemsOperations::drops_data()
{
    QTest::addColumn<bool>("lowerCase");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("plainPlace");
    QTest::addColumn<QString>("notesPlace");

    QTest::newRow("lower-case paths, move") << true << int(QMessageBox::Yes) << "wf/hdl/x.ncm"
                                            << "wf/hdl/notes/readme.notes";
    QTest::newRow("letter case kept, move") << false << int(QMessageBox::Yes) << "wf/hdl/x.ncm"
                                            << "wf/hdl/Notes/readme.notes";
    QTest::newRow("nodes only") << true << int(QMessageBox::No) << "elsewhere/x.ncm" << "wf/docs/readme.notes";
}

void tst_DesignItemsOperations::drops()
{
    QFETCH(bool, lowerCase);
    QFETCH(int, answer);
    QFETCH(QString, plainPlace);
    QFETCH(QString, notesPlace);
    // Replaces the setting made by init(). It has to happen before the files are added and
    // dropped, since the target path depends on it.
    setLowerCasePaths(lowerCase);
    DesignFile* vhd = m_design->add(QStringLiteral("wf/src/a.vhd"));
    DesignFile* notes = m_design->add(QStringLiteral("wf/docs/readme.notes"));
    DesignFile* plain = m_design->add(QStringLiteral("elsewhere/x.ncm"));
    auto* model = qobject_cast<DesignItemsTreeModel*>(view()->treeModel());
    QVERIFY(model);
    // Each file goes to the folder of its own category; the VHDL file is in
    // HDL already and stays where it is.
    CoreGui::CorvexaApplication::clipboardManager()->setMimeData(new CoreGui::ObserverMimeData({vhd, notes, plain}));
    const QModelIndex hdl = model->indexForObject(m_design->design->designFilesNode(QStringLiteral("HDL")));
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::StandardButton(answer));
    // The data argument is null on purpose: the model takes the dragged objects from the clipboard
    // manager filled above. Returning true means the drop was dealt with here.
    QVERIFY(model->dropMimeData(nullptr, Qt::MoveAction, -1, -1, hdl));
    QCOMPARE(answers.records().first().question.title, QStringLiteral("Move Physical File(s) As Well?"));
    QCOMPARE(answers.records().first().question.defaultButton, QMessageBox::Yes);
    // A completed drop uses up the clipboard data, so the same objects cannot be dropped twice.
    QVERIFY(!CoreGui::CorvexaApplication::clipboardManager()->mimeData());
    DesignFile* dropped = m_design->design->fileReference(m_design->path(notesPlace));
    QVERIFY2(dropped, qPrintable(notesPlace));
    // The item sits under the HDL node in every row, whatever was answered about the physical
    // files.
    QCOMPARE(dropped->parent()->objectName(), QStringLiteral("HDL"));
    QVERIFY(QFileInfo::exists(m_design->path(notesPlace)));
    QVERIFY(QFileInfo::exists(m_design->path(plainPlace)));
    QVERIFY(m_design->design->fileReference(m_design->path(plainPlace)));
    QVERIFY(QFileInfo::exists(m_design->path(QStringLiteral("wf/src/a.vhd"))));
    // Two matches the number of files that changed their node, notes and plain; a.vhd was under
    // HDL from the start.
    QCOMPARE(m_design->design->selectedFiles().size(), 2);
    // The unexpanded macro never names a folder.
    QDirIterator it(m_design->path(QStringLiteral("wf")), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        QVERIFY2(!it.next().contains(QStringLiteral("category"), Qt::CaseInsensitive), qPrintable(it.filePath()));
}

// False from dropMimeData() means the model leaves the drop to the framework. In those cases it
// must not have asked anything or touched any file.
void tst_DesignItemsOperations::dropsHandedOn()
{
    DesignFile* vhd = m_design->add(QStringLiteral("wf/src/a.vhd"));
    auto* model = qobject_cast<DesignItemsTreeModel*>(view()->treeModel());
    const QModelIndex folders = model->indexForObject(m_design->design->foldersObserver());
    QVERIFY(!model->dropMimeData(nullptr, Qt::MoveAction, -1, -1, folders));
    TestSupport::ScriptedAnswers answers;
    CoreGui::CorvexaApplication::clipboardManager()->setMimeData(new CoreGui::ObserverMimeData({vhd}));
    QVERIFY(!model->dropMimeData(nullptr, Qt::MoveAction, -1, -1, folders));
    QVERIFY(answers.records().isEmpty());
    // A structure node with files: the framework too.
    CoreGui::CorvexaApplication::clipboardManager()->setMimeData(
        new CoreGui::ObserverMimeData({vhd, m_design->design->designFilesNode(QStringLiteral("Docs"))}));
    const QModelIndex docs = model->indexForObject(m_design->design->designFilesNode(QStringLiteral("Docs")));
    QVERIFY(!model->dropMimeData(nullptr, Qt::MoveAction, -1, -1, docs));
    QVERIFY(answers.records().isEmpty());
    // A file of another design, dragged from that design's view shown in
    // the same window: it stays with its design, under its node and on disk.
    TestSupport::TemporaryFolder other_folder;
    TestDesign other(other_folder);
    DesignFile* foreign = other.add(QStringLiteral("wf/src/b.vhd"));
    QVERIFY(foreign);
    const QString foreign_node = foreign->parent()->objectName();
    CoreGui::CorvexaApplication::clipboardManager()->setMimeData(
        new CoreGui::ObserverMimeData({ foreign }));
    QVERIFY(!model->dropMimeData(nullptr, Qt::MoveAction, -1, -1, docs));
    QVERIFY(answers.records().isEmpty());
    QCOMPARE(foreign->parent()->objectName(), foreign_node);
    QVERIFY(QFileInfo::exists(other.path(QStringLiteral("wf/src/b.vhd"))));
    QVERIFY(!m_design->design->hasFileAtPath(other.path(QStringLiteral("wf/src/b.vhd"))));
    // A category that cannot name a folder moves nothing, and says so.
    setLowerCasePaths(false);
    DesignFile* notes = m_design->add(QStringLiteral("wf/docs/readme.notes"));
    // The two levels are "Notes" and "..". Turned into folders, the second would lead back out of
    // the first, so the move must be refused.
    notes->setCategoryString(QStringLiteral("Notes::.."), QStringLiteral("::"));
    QCOMPARE(notes->getCategoryString(QStringLiteral("::"), -1), QStringLiteral("Notes::.."));
    CoreGui::CorvexaApplication::clipboardManager()->setMimeData(new CoreGui::ObserverMimeData({notes}));
    TestSupport::LogRecorder logged;
    // The script has been in place since the start of the test with nothing to answer. This Yes is
    // meant for the last drop alone.
    answers.answerButton(QMessageBox::Yes);
    const QModelIndex hdl = model->indexForObject(m_design->design->designFilesNode(QStringLiteral("HDL")));
    // True although no file moves: the drop was handled and refused here, with a message in the
    // log, rather than handed on.
    QVERIFY(model->dropMimeData(nullptr, Qt::MoveAction, -1, -1, hdl));
    QVERIFY(QFileInfo::exists(m_design->path(QStringLiteral("wf/docs/readme.notes"))));
    QVERIFY(logged.contains(QStringLiteral("cannot name a folder")));
}

namespace {

// Answers Yes (or the first custom button) after running a step, as a
// user's event loop might while a box is open.
class AnswerAfter : public Core::IQuestionScript
{
public:
    // Remembers the script in force and takes its place; the destructor puts the old one back.
    // Objects of this class therefore have to be destroyed in the reverse order of their creation.
    explicit AnswerAfter(std::function<void()> step, const QString& text = QString())
        : m_step(std::move(step))
        , m_text(text)
        , m_previous(Core::Questions::script())
    {
        Core::Questions::setScript(this);
    }
    ~AnswerAfter() override { Core::Questions::setScript(m_previous); }
    bool answer(const Core::Question& question, Core::Answer* answer) override
    {
        // The step runs at the first question only and is then dropped. Further questions just get
        // the answer, so a step that destroys something is not repeated.
        if (m_step) {
            m_step();
            m_step = nullptr;
        }
        answer->button = QMessageBox::Yes;
        // -1 stands for no custom button. Otherwise 0 picks the first, which in the delete box is
        // the one that deletes from the computer.
        answer->customButton = question.customButtons.isEmpty() ? -1 : 0;
        answer->accepted = true;
        answer->text = m_text;
        return true;
    }
    void record(const Core::Question&, const Core::Answer&, Source) override {}

private:
    std::function<void()> m_step;
    QString m_text;
    Core::IQuestionScript* m_previous;
};

} // namespace

void tst_DesignItemsOperations::designGoesWhileAsking()
{
    DesignFile* notes = m_design->add(QStringLiteral("wf/docs/readme.notes"));
    auto* model = qobject_cast<DesignItemsTreeModel*>(view()->treeModel());
    const QModelIndex hdl = model->indexForObject(m_design->design->designFilesNode(QStringLiteral("HDL")));
    CoreGui::CorvexaApplication::clipboardManager()->setMimeData(new CoreGui::ObserverMimeData({notes}));
    {
        AnswerAfter closing([this]() {
            // The widget lets go of the design before it is destroyed, as when a user closes it.
            // After this step the notes pointer is dead and must not be used.
            m_widget->setDesign(nullptr);
            m_design->design.reset();
        });
        QVERIFY(model->dropMimeData(nullptr, Qt::MoveAction, -1, -1, hdl));
    }
    // The answer was Yes, yet the file stays: once the design is gone, nothing may be moved on its
    // behalf.
    QVERIFY(QFileInfo::exists(m_design->path(QStringLiteral("wf/docs/readme.notes"))));
}

// Pass 0 deletes and pass 1 renames, each with the design disappearing while the box is open.
void tst_DesignItemsOperations::designGoesWhileDeletingOrRenaming()
{
    for (int step = 0; step < 2; ++step) {
        // Each pass destroys its design, so each needs a newly built fixture.
        init();
        DesignFile* file = m_design->add(QStringLiteral("wf/src/a.vhd"));
        // Copied before the command runs, because the item is deleted along with its design.
        const QString path = file->actualFilePath();
        select(file);
        auto closing = [this]() {
            m_widget->setDesign(nullptr);
            m_design->design.reset();
        };
        // The text serves the rename box. The delete box is answered through its first custom
        // button and has no use for it.
        AnswerAfter answer(closing, QStringLiteral("b.vhd"));
        if (step == 0)
            view()->commandAction(QStringLiteral("SelectedDesignItem.DeletePhysicalFile"))->trigger();
        else
            view()->handle_actionRenameFile_Triggered();
        // A missing design proves that the step ran, and so that a question was really asked.
        // Without this the checks on the files would pass for a command that did nothing.
        QVERIFY(!m_design->design);
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(!QFileInfo::exists(m_design->path(QStringLiteral("wf/src/b.vhd"))));
        // The test framework calls cleanup() once more afterwards. That does no harm, as resetting
        // an empty pointer has no effect.
        cleanup();
    }
}

// The moc file has to be included below because the class with Q_OBJECT is declared in this source
// file and not in a header.
TRV_TEST_MAIN(tst_DesignItemsOperations)
#include "tst_designitemsoperations.moc"
