// The editor page of one design structure, driven on the offscreen platform:
// binding and read-only rules, edits that mark the structure without
// rebuilding the page, mime types dropped onto the tree, node deletion with
// its clean-up, node and target edits, and the ignore lists.
#include <structures/designnode.h>
#include <structures/itemgrouping.h>
#include <structureeditor/designstructurewidget.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <structures/designtarget.h>
#include <structures/fileassociation.h>
#include <widgets/mimetypeviewer.h>

#include <corvexacore/guardedremoval.h>
#include <corvexagui/codeeditorwidget.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/objectpropertybrowser.h>
#include <corvexagui/observertreemodel.h>
#include <corvexagui/observerwidget.h>
#include <corvexagui/treenode.h>
#include <marrowkit/detailswidget.h>
#include <marrowkit/fadingpanel.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;

class tst_DesignStructureWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void unsavedStructureIsReadOnly();
    void editsMarkWithoutRebuilding();
    void versionAndUnassignedNodeChoices();
    void droppedMimeTypesBecomeAssociations();
    void dropOnReadOnlyPageAddsNothing();
    void associationsGroupedByCategory();
    void deletingANodeClearsItsSubtreesUses_data();
    void deletingANodeClearsItsSubtreesUses();
    void extensionTreeShowsTheBaseGreyAndLocked();
    void nodeEdits();
    void targetEdits();
    void associationAndGroupingDetailsWriteBack();
    void namingPoliciesKeepUnlistedStrings();
    void ignoreListKeepsExtensionPatternsOut();
    void versionControlListAndOverview();

private:
    // A structure saved to the session folder, so that its page is editable.
    DesignStructure* savedStructure(const QString& name);
    template<class T>
    T* child(QWidget* page, const char* name)
    {
        T* found = page->findChild<T*>(QLatin1String(name));
        if (!found)
            qWarning() << "missing" << name;
        return found;
    }
    CoreGui::ObserverWidget* tree(DesignStructureWidget* page);
    QAction* removeAction(DesignStructureWidget* page);
    void dropMimeTypes(DesignStructureWidget* page, const QStringList& names);

    TestSupport::TemporaryFolder m_session;
    QList<QPointer<DesignStructure>> m_made;
};

void tst_DesignStructureWidget::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QDir().mkpath(m_session.filePath(QStringLiteral("structures")));
}

void tst_DesignStructureWidget::cleanup()
{
    for (const QPointer<DesignStructure>& s : std::as_const(m_made)) {
        if (s && DesignStructureManager::instance()->designStructureWithID(s->structureIdentifier()) == s)
            DesignStructureManager::instance()->designStructureObserver()->detachSubject(s);
        delete s.data();
    }
    m_made.clear();
}

DesignStructure* tst_DesignStructureWidget::savedStructure(const QString& name)
{
    auto* s = new DesignStructure(name);
    s->setIdentifier(name.toLower() + QStringLiteral(".id"));
    s->saveToFile(m_session.filePath(QStringLiteral("structures/") + name + QStringLiteral(".tds.xml")), nullptr,
                  false);
    s->setModificationState(false, Core::Interfaces::IModificationNotifier::NotifyListeners
                                       | Core::Interfaces::IModificationNotifier::NotifySubjects);
    m_made << s;
    return s;
}

CoreGui::ObserverWidget* tst_DesignStructureWidget::tree(DesignStructureWidget* page)
{
    return child<QWidget>(page, "widgetDesignNodesHolder")->findChild<CoreGui::ObserverWidget*>();
}

QAction* tst_DesignStructureWidget::removeAction(DesignStructureWidget* page)
{
    return page->findChild<QAction*>(QStringLiteral("actionRemoveSelectedItems"));
}

// What a drag from the mime-type viewer carries, dropped on the tree.
void tst_DesignStructureWidget::dropMimeTypes(DesignStructureWidget* page, const QStringList& names)
{
    auto* viewer = page->findChild<MimeTypeViewer*>();
    QAbstractItemModel* model = viewer->tableView()->model();
    QModelIndexList indexes;
    for (const QString& name : names) {
        const QModelIndexList found = model->match(model->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly);
        QVERIFY2(!found.isEmpty(), qPrintable(name));
        indexes << found.first();
    }
    std::unique_ptr<QMimeData> data(model->mimeData(indexes));
    QWidget* viewport = tree(page)->treeView()->viewport();
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    // Without a drag in progress the application delivers no drop: hand it to
    // the page's filter on the tree's viewport, where it would arrive first.
    page->eventFilter(viewport, &drop);
}

void tst_DesignStructureWidget::unsavedStructureIsReadOnly()
{
    auto* s = new DesignStructure(QStringLiteral("Fresh"));
    m_made << s;
    DesignStructureWidget page(s);
    auto* path = child<QLineEdit>(&page, "txtDatabaseFilePath");
    QCOMPARE(path->text(), QStringLiteral("This design structure has not been saved to a file yet. Click Apply to save it."));
    QCOMPARE(path->styleSheet(), QStringLiteral("QLineEdit{color: red}"));
    QVERIFY(page.readOnly());
    QVERIFY(child<QLabel>(&page, "lblDatabaseMessageText")->text().contains("read-only"));
    QVERIFY(child<QPlainTextEdit>(&page, "txtDescription")->isReadOnly());

    DesignStructure* saved = savedStructure(QStringLiteral("Saved"));
    page.setDesignStructure(saved);
    QVERIFY(!page.readOnly());
    QCOMPARE(path->styleSheet(), QStringLiteral("QLineEdit{color: black}"));
    QCOMPARE(child<QLineEdit>(&page, "txtIdentifier")->text(), QStringLiteral("saved.id"));
    page.setDesignStructure(nullptr);
    QVERIFY(!page.isEnabled());
}

void tst_DesignStructureWidget::editsMarkWithoutRebuilding()
{
    DesignStructure* s = savedStructure(QStringLiteral("Edited"));
    DesignStructureWidget page(s);
    QTest::mouseClick(child<QPushButton>(&page, "btnGenerateWorkingFolderOverview"), Qt::LeftButton);
    auto* overview = child<QWidget>(&page, "widgetWorkingFolderOverviewHolder")->findChild<CoreGui::CodeEditorWidget*>();
    QVERIFY(!overview->toPlainText().isEmpty());

    auto* description = child<QPlainTextEdit>(&page, "txtDescription");
    description->setFocus();
    QTest::keyClicks(description, "abc");
    QCOMPARE(s->description(), QStringLiteral("abc"));
    QVERIFY(s->isModified());
    // A rebuild would have cleared the generated overview.
    QVERIFY(!overview->toPlainText().isEmpty());

    QTest::mouseClick(child<QCheckBox>(&page, "chkAllowDuplicatedFiles"), Qt::LeftButton);
    QVERIFY(s->allowDuplicatedFiles());
    auto* folders = child<QLineEdit>(&page, "txtDesignFoldersWorkingFolderPath");
    folders->selectAll();
    QTest::keyClicks(folders, "bad|name");
    QCOMPARE(folders->styleSheet(), QStringLiteral("QLineEdit{color: red}"));
    QVERIFY(s->designFolderWorkingFolderPath().contains("bad|name"));
    QVERIFY(!overview->toPlainText().isEmpty());

    // A change from elsewhere does rebuild the page.
    s->setModificationState(false, Core::Interfaces::IModificationNotifier::NotifyListeners);
    s->setPublisherName(QStringLiteral("Ana"));
    QCOMPARE(child<QLineEdit>(&page, "txtPublisherName")->text(), QStringLiteral("Ana"));
    QVERIFY(overview->toPlainText().isEmpty());
}

void tst_DesignStructureWidget::versionAndUnassignedNodeChoices()
{
    DesignStructure* s = savedStructure(QStringLiteral("Choices"));
    DesignStructureWidget page(s);
    const int version = s->versionNumber();
    for (const char* refused : {"0", "-3", "two"}) {
        TestSupport::ScriptedAnswers answers;
        answers.answerText(QString::fromLatin1(refused));
        child<QPushButton>(&page, "btnChangeVersion")->click();
        QCOMPARE(answers.askedTitles(), QStringList({"Change Database Version", "Change Database Version"}));
        QCOMPARE(s->versionNumber(), version);
    }
    {
        TestSupport::ScriptedAnswers answers;
        answers.answerText(QStringLiteral("7"));
        child<QPushButton>(&page, "btnChangeVersion")->click();
        QCOMPARE(s->versionNumber(), 7);
        QCOMPARE(child<QSpinBox>(&page, "spinBoxVersion")->value(), 7);
    }
    {
        TestSupport::ScriptedAnswers answers;
        child<QPushButton>(&page, "btnUnassignedAssociationsNode")->click();
        QCOMPARE(answers.askedTitles(), QStringList({"No Design Nodes Defined"}));
        QVERIFY(s->unassignedFileAssociationsNode().isEmpty());
    }
    s->addDesignNode(QStringLiteral("Other"));
    TestSupport::ScriptedAnswers answers;
    answers.answerText(QStringLiteral("Other"));
    child<QPushButton>(&page, "btnUnassignedAssociationsNode")->click();
    QCOMPARE(s->unassignedFileAssociationsNode(), QStringLiteral("Other"));
    QCOMPARE(child<QLineEdit>(&page, "txtUnassignedAssociationsNode")->text(), QStringLiteral("Other"));
}

void tst_DesignStructureWidget::droppedMimeTypesBecomeAssociations()
{
    DesignStructure* s = savedStructure(QStringLiteral("Drops"));
    s->addDesignNode(QStringLiteral("HDL"));
    s->addDesignNode(QStringLiteral("Docs"));
    FileAssociation* existing = s->addFileAssociation(QStringLiteral("text/plain"), QString(), QStringLiteral("Docs"));
    DesignStructureWidget page(s);

    TestSupport::ScriptedAnswers answers;
    answers.answerText(QStringLiteral("HDL"));
    dropMimeTypes(&page, {"text/plain", "text/x-csrc", "application/xml"});
    QCOMPARE(answers.askedTitles(), QStringList({"Choose your target design node:"}));
    QCOMPARE(answers.records().first().question.items, QStringList({"Docs", "HDL"}));
    QCOMPARE(s->fileAssociations(false).size(), 3);
    QCOMPARE(s->hasAssociationForMimeType("text/plain"), existing);
    QCOMPARE(existing->designNode(), QStringLiteral("Docs"));
    QCOMPARE(s->hasAssociationForMimeType("text/x-csrc")->designNode(), QStringLiteral("HDL"));
    QCOMPARE(s->hasAssociationForMimeType("application/xml")->designNode(), QStringLiteral("HDL"));
    // The first dropped type is selected; the associations hang under their nodes.
    QCOMPARE(tree(&page)->selectedObjects(), QList<QObject*>({existing}));
    QVERIFY(s->designNodeWithName("HDL")->contains(s->hasAssociationForMimeType("text/x-csrc")));

    // Without nodes there is nothing to drop onto.
    DesignStructure* empty = savedStructure(QStringLiteral("Empty"));
    page.setDesignStructure(empty);
    TestSupport::ScriptedAnswers none;
    dropMimeTypes(&page, {"text/plain"});
    QCOMPARE(none.askedTitles(), QStringList({"No Target Nodes Found"}));
    QVERIFY(empty->fileAssociations(false).isEmpty());
    // The previous structure's tree items were taken down with the switch.
    QVERIFY(!s->designNodeWithName("HDL")->contains(s->hasAssociationForMimeType("text/x-csrc")));
}

void tst_DesignStructureWidget::associationsGroupedByCategory()
{
    DesignStructure* s = savedStructure(QStringLiteral("Categories"));
    s->addDesignNode(QStringLiteral("HDL"));
    const int categories = s->fileAssociationObserver()->observerID();
    const QList<QPair<QString, QString>> made{{"text/x-vhdl", "HDL::Sources"},
                                              {"text/plain", "Docs"},
                                              {"application/xml", ""},
                                              {"text/x-verilog", "HDL::Sources"}};
    for (const auto& [mime, category] : made) {
        FileAssociation* association = s->addFileAssociation(mime, QString(), QStringLiteral("HDL"));
        QVERIFY(association);
        if (!category.isEmpty())
            association->setCategory(Core::CorvexaCategory(category), categories);
    }
    DesignStructureWidget page(s);
    CoreGui::ObserverTreeModel* model = tree(&page)->treeModel();
    QVERIFY(model);
    const QModelIndex hdl = model->indexForObject(s->designNodeWithName("HDL"));
    QVERIFY(hdl.isValid());
    auto names = [model](const QModelIndex& parent) {
        QStringList found;
        for (int row = 0; row < model->rowCount(parent); ++row)
            found << model->index(row, 0, parent).data().toString();
        return found;
    };
    QCOMPARE(names(hdl), QStringList({"HDL", "Docs", "application/xml"}));
    const QModelIndex sources = model->index(0, 0, model->index(0, 0, hdl));
    QCOMPARE(model->categoryForIndex(sources), QStringLiteral("HDL::Sources"));
    QCOMPARE(names(sources), QStringList({"text/x-vhdl", "text/x-verilog"}));
    QCOMPARE(names(model->index(1, 0, hdl)), QStringList({"text/plain"}));
    // The node holds them without owning them: taking the tree down keeps them.
    page.setDesignStructure(nullptr);
    QCOMPARE(s->fileAssociations(false).size(), 4);
}

void tst_DesignStructureWidget::dropOnReadOnlyPageAddsNothing()
{
    DesignStructure* s = savedStructure(QStringLiteral("Locked"));
    s->addDesignNode(QStringLiteral("HDL"));
    s->setIsLocked(true);
    DesignStructureWidget page(s);
    QVERIFY(page.readOnly());
    TestSupport::ScriptedAnswers answers;
    dropMimeTypes(&page, {"text/x-csrc"});
    QVERIFY(answers.records().isEmpty());
    QVERIFY(s->fileAssociations(false).isEmpty());
}

void tst_DesignStructureWidget::deletingANodeClearsItsSubtreesUses_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("confirmed") << int(QMessageBox::Yes);
    QTest::newRow("cancelled") << int(QMessageBox::Cancel);
}

// HDL holds Testbench; the uses sit on the child: two associations, a target
// and the unassigned node; an extension hangs a node under Testbench.
void tst_DesignStructureWidget::deletingANodeClearsItsSubtreesUses()
{
    QFETCH(int, answer);
    DesignStructure* s = savedStructure(QStringLiteral("Deletion"));
    DesignNode* hdl = s->addDesignNode(QStringLiteral("HDL"));
    DesignNode* bench = s->addDesignNode(QStringLiteral("Testbench"), hdl);
    s->addDesignNode(QStringLiteral("Keep"));
    s->addDesignNode(QStringLiteral("Spare"));
    QPointer<FileAssociation> vhdl = s->addFileAssociation("text/x-vhdl", "Sources", "Testbench");
    QPointer<FileAssociation> verilog = s->addFileAssociation("text/x-verilog", "Sources", "Testbench");
    QPointer<FileAssociation> plain = s->addFileAssociation("text/plain", "Docs", "Keep");
    DesignTarget* target = s->addDesignTarget(QStringLiteral("Build"));
    target->setDesignNode(QStringLiteral("Testbench"));
    s->setUnassignedFileAssociationsNode(QStringLiteral("Testbench"));
    DesignStructureManager::instance()->designStructureObserver()->attachSubject(s);
    auto* extension = new DesignStructure(QStringLiteral("DeletionExt"), QStringLiteral("deletion.id"));
    extension->setIdentifier(QStringLiteral("deletionext.id"));
    m_made << extension;
    DesignStructureManager::instance()->designStructureObserver()->attachSubject(extension);
    DesignNode* hung = extension->addDesignNode(QStringLiteral("Cores"), bench);
    hung->setNodeExtensionParent(QStringLiteral("Testbench"));

    DesignStructureWidget page(s);
    QVERIFY(!page.readOnly());
    tree(&page)->selectObjects({hdl});
    TestSupport::ScriptedAnswers answers;
    answers.answerButton(QMessageBox::StandardButton(answer));
    removeAction(&page)->trigger();
    QCOMPARE(answers.askedTitles(), QStringList({"Delete Node \"HDL\"?"}));
    QCOMPARE(answers.records().first().question.informativeText,
             QStringLiteral("WARNING: This node is used in the following places:<br><br>"
                            "In 2 file association(s) (will be deleted)"
                            "In 1 design target(s) (node will be set to nothing)"
                            "This node is your unassigned file association's node (it will be set to nothing)"
                            "In 1 extension node(s) as their extension parent (extension parent node will be set to "
                            "nothing)"));
    QVERIFY(plain);
    if (answer == QMessageBox::Cancel) {
        QCOMPARE(s->designNodeNames(false), QStringList({"HDL", "Keep", "Spare", "Testbench"}));
        QVERIFY(vhdl && verilog);
        QCOMPARE(target->designNode(), QStringLiteral("Testbench"));
        return;
    }
    QCOMPARE(s->designNodeNames(false), QStringList({"Keep", "Spare"}));
    QVERIFY(!vhdl && !verilog);
    QCOMPARE(s->fileAssociations(false), QList<FileAssociation*>({plain.data()}));
    QVERIFY(target->designNode().isEmpty());
    QVERIFY(s->unassignedFileAssociationsNode().isEmpty());
    QVERIFY(hung->nodeExtensionParent().isEmpty());
    QVERIFY(s->isModified());
    // The page is still whole: the remaining association hangs under its node.
    QVERIFY(s->designNodeWithName("Keep")->contains(plain));

    // An unused node goes without a question.
    tree(&page)->selectObjects({s->designNodeWithName("Spare")});
    TestSupport::ScriptedAnswers quiet;
    removeAction(&page)->trigger();
    QVERIFY(quiet.records().isEmpty());
    QCOMPARE(s->designNodeNames(false), QStringList({"Keep"}));
    QVERIFY(plain);
}

// An extension's page shows the base's nodes (grey, not editable) with its
// own node hung under its parent; an association naming a missing node is
// left out rather than moved to the unassigned node.
void tst_DesignStructureWidget::extensionTreeShowsTheBaseGreyAndLocked()
{
    DesignStructure* base = savedStructure(QStringLiteral("Based"));
    DesignNode* hdl = base->addDesignNode(QStringLiteral("HDL"));
    base->addFileAssociation(QStringLiteral("text/x-vhdl"), QString(), QStringLiteral("Missing"));
    base->setUnassignedFileAssociationsNode(QStringLiteral("HDL"));
    DesignStructureManager::instance()->designStructureObserver()->attachSubject(base);
    auto* extension = new DesignStructure(QStringLiteral("Extending"), QStringLiteral("based.id"));
    extension->setIdentifier(QStringLiteral("extending.id"));
    extension->saveToFile(m_session.filePath(QStringLiteral("structures/Extending.tds.xml")), nullptr, false);
    m_made << extension;
    DesignStructureManager::instance()->designStructureObserver()->attachSubject(extension);
    DesignNode* own = extension->addDesignNode(QStringLiteral("Cores"), hdl);
    own->setNodeExtensionParent(QStringLiteral("HDL"));
    extension->addFileAssociation(QStringLiteral("text/x-tcl"), QString(), QStringLiteral("Nowhere"));

    DesignStructureWidget page(base);
    // The base's association with a missing node hangs under the unassigned node.
    QVERIFY(hdl->contains(base->hasAssociationForMimeType("text/x-vhdl")));
    QCOMPARE(page.findChild<QWidget*>("detailsHolderNodes")->findChild<Marrowkit::DetailsWidget*>()
                 ->additionalSummaryText(),
             QStringLiteral("2 design nodes and file associations"));
    auto* extensibility = child<QListWidget>(&page, "listExtensibility");
    QCOMPARE(extensibility->count(), 1);
    QCOMPARE(extensibility->item(0)->text(), QStringLiteral("extending.id"));

    page.setDesignStructure(extension);
    QCOMPARE(child<QLabel>(&page, "labelExtensibility")->text(), QStringLiteral("Extending:"));
    Core::Observer* shown = tree(&page)->observerContext();
    QVERIFY(shown);
    QList<DesignNode*> nodes;
    for (QObject* object : shown->treeChildren()) {
        if (auto* node = qobject_cast<DesignNode*>(object))
            nodes << node;
    }
    QCOMPARE(nodes.size(), 2);
    DesignNode* inherited = nodes.first() == own ? nodes.last() : nodes.first();
    QCOMPARE(inherited->objectName(), QStringLiteral("HDL"));
    QCOMPARE(inherited->getForegroundRole().color(), QColor(Qt::gray));
    // Nothing hangs where the extension's association names no node.
    QVERIFY(shown->treeChildren(QStringLiteral("TervalonCore::FileAssociation")).isEmpty());
    tree(&page)->selectObjects({inherited});
    QVERIFY(!child<QWidget>(&page, "widgetSelectedNodeDetails")->isEnabled());
    QVERIFY(!removeAction(&page)->isEnabled());
    tree(&page)->selectObjects({own});
    QVERIFY(child<QWidget>(&page, "widgetSelectedNodeDetails")->isEnabled());
    // Switching back to the base leaves no copied tree behind in the base.
    page.setDesignStructure(base);
    QCOMPARE(base->designNodeNames(false), QStringList({"HDL"}));
}

void tst_DesignStructureWidget::nodeEdits()
{
    DesignStructure* s = savedStructure(QStringLiteral("Nodes"));
    DesignNode* hdl = s->addDesignNode(QStringLiteral("HDL"));
    s->addDesignNode(QStringLiteral("Docs"));
    DesignStructureWidget page(s);
    tree(&page)->selectObjects({hdl});
    QVERIFY(child<QWidget>(&page, "widgetSelectedNodeDetails")->isEnabled());
    auto* name = child<QLineEdit>(&page, "txtDesignNodeName");
    QCOMPARE(name->text(), QStringLiteral("HDL"));
    // The display browser shows the node's tree-node properties only: its
    // name is edited through the checked field below, never around it.
    auto* display = child<QWidget>(&page, "widgetDesignNodeDisplayPropertiesHolder")
                        ->findChild<CoreGui::ObjectPropertyBrowser*>();
    QVERIFY(display);
    QCOMPARE(display->object(), hdl);
    QVERIFY(display->classFilterInverted());
    QCOMPARE(display->classFilter(), QStringList({"TreeNode"}));
    QVERIFY(!display->entry(QStringLiteral("objectName")));

    // Empty and taken names are refused and the field shows the name again.
    for (const QString& refused : {QString(), QStringLiteral("Docs")}) {
        TestSupport::ScriptedAnswers answers;
        name->setText(refused);
        emit name->editingFinished();
        QCOMPARE(answers.askedTitles(), QStringList({"Cannot Rename Node"}));
        QCOMPARE(name->text(), QStringLiteral("HDL"));
        QCOMPARE(hdl->objectName(), QStringLiteral("HDL"));
    }
    name->setText(QStringLiteral("Sources"));
    emit name->editingFinished();
    QCOMPARE(hdl->objectName(), QStringLiteral("Sources"));

    auto* readme = child<QLineEdit>(&page, "txtDesignNodeReadmeDescription");
    readme->setFocus();
    QTest::keyClicks(readme, "rd");
    QCOMPARE(hdl->readmeDescription(), QStringLiteral("rd"));
    auto* spec = child<QLineEdit>(&page, "txtNodeWorkingSpecification");
    spec->setText(QStringLiteral("%{NODE_NAME}/%{FILE_CATEGORY}"));
    emit spec->editingFinished();
    QCOMPARE(hdl->workingFolderSpecification(), QStringLiteral("%{NODE_NAME}/%{FILE_CATEGORY}"));
    QCOMPARE(child<QLineEdit>(&page, "txtWorkingFolderForNodePreview")->text(),
             hdl->workingFolderPath(QStringLiteral("FILE_CATEGORY")));
    QVERIFY(child<QLineEdit>(&page, "txtWorkingFolderForNodePreview")->text().startsWith("sources", Qt::CaseInsensitive));

    // New nodes go under the selected node; a taken or empty name adds nothing.
    TestSupport::ScriptedAnswers add;
    add.answerText(QStringLiteral("Child")).answerText(QStringLiteral("docs")).answerText(QString());
    emit tree(&page)->addActionNewItem_triggered(hdl, nullptr);
    emit tree(&page)->addActionNewItem_triggered(hdl, nullptr);
    emit tree(&page)->addActionNewItem_triggered(hdl, nullptr);
    QCOMPARE(add.askedTitles(), QStringList({"Add Design Node", "Add Design Node", "Failed To Add Design Node",
                                             "Add Design Node"}));
    QCOMPARE(s->designNodeNames(false), QStringList({"Child", "Docs", "Sources"}));
    QCOMPARE(s->designNodeParentNode(QStringLiteral("Child")), hdl);
}

void tst_DesignStructureWidget::targetEdits()
{
    DesignStructure* s = savedStructure(QStringLiteral("Targets"));
    s->addDesignNode(QStringLiteral("HDL"));
    DesignTarget* first = s->addDesignTarget(QStringLiteral("Build"));
    first->setTargetType(DesignTarget::TargetBuild);
    first->setDesignNode(QStringLiteral("HDL"));
    s->addDesignTarget(QStringLiteral("Export"));
    s->setModificationState(false, Core::Interfaces::IModificationNotifier::NotifyListeners
                                       | Core::Interfaces::IModificationNotifier::NotifySubjects);
    DesignStructureWidget page(s);
    auto* targets = child<QWidget>(&page, "widgetDesignTargetsListHolder")->findChild<CoreGui::ObserverWidget*>();
    targets->selectObjects({first, s->containsDesignTarget("Export")});
    auto* type = child<QComboBox>(&page, "cmbTargetType");
    QCOMPARE(type->currentText(), QStringLiteral("Build Target"));
    QCOMPARE(child<QLineEdit>(&page, "txtDesignTargetReferenceNode")->text(), QStringLiteral("HDL"));
    // Showing a target changes nothing.
    QVERIFY(!s->isModified());

    type->setCurrentIndex(type->findText(QStringLiteral("Export Target")));
    QCOMPARE(first->targetType(), DesignTarget::TargetExport);
    QCOMPARE(child<QLabel>(&page, "lblDesignTargetPathSpecificationMacros")->text(),
             DesignTarget::macroDescriptionStringForType(DesignTarget::TargetExport, false));
    child<QSpinBox>(&page, "spinBoxDesignTargetPriority")->setValue(30);
    QCOMPARE(first->priority(), 30);
    auto* spec = child<QLineEdit>(&page, "txtDesignTargetPathSpecification");
    spec->setText(QStringLiteral("out/bits"));
    emit spec->editingFinished();
    QCOMPARE(first->targetPathSpecification(), QStringLiteral("out/bits"));
    QVERIFY(s->isModified());

    // Renaming the node away leaves the reference field empty.
    s->renameDesignNode(QStringLiteral("HDL"), QStringLiteral("RTL"));
    QCOMPARE(child<QLineEdit>(&page, "txtDesignTargetReferenceNode")->text(), QString());
}

void tst_DesignStructureWidget::associationAndGroupingDetailsWriteBack()
{
    DesignStructure* s = savedStructure(QStringLiteral("Details"));
    s->addDesignNode(QStringLiteral("HDL"));
    FileAssociation* association = s->addFileAssociation(QStringLiteral("text/x-csrc"), QString(), "HDL");
    association->setGeneratedFile(false);
    s->setModificationState(false, Core::Interfaces::IModificationNotifier::NotifyListeners
                                       | Core::Interfaces::IModificationNotifier::NotifySubjects);
    DesignStructureWidget page(s);
    tree(&page)->selectObjects({association});
    QVERIFY(child<QWidget>(&page, "widgetAssociationSelectionDetailsHolder")->isEnabled());
    QVERIFY(!s->isModified());
    page.associationDetailsWidget()->findChild<QCheckBox*>("chkGeneratedFile")->click();
    QVERIFY(association->generatedFile());
    QVERIFY(s->isModified());

    TestSupport::ScriptedAnswers answers;
    answers.answerText(QStringLiteral("Outputs"));
    auto* groupings = child<QWidget>(&page, "widgetItemGroupingsListHolder")->findChild<CoreGui::ObserverWidget*>();
    emit groupings->addActionNewItem_triggered(nullptr, nullptr);
    ItemGrouping* grouping = s->containsItemGrouping(QStringLiteral("Outputs"), false);
    QVERIFY(grouping);
    groupings->selectObjects({grouping});
    QVERIFY(child<QWidget>(&page, "widgetItemGroupingDetails")->isEnabled());
    const bool generated = grouping->generatedItemsOnly();
    page.itemGroupingDetailsWidget()->findChild<QCheckBox*>("chkGeneratedItemsOnly")->click();
    QCOMPARE(grouping->generatedItemsOnly(), !generated);
    QCOMPARE(grouping->objectName(), QStringLiteral("Outputs"));
}

// A policy string that the dialog lists no entry for comes back unchanged
// when the user accepts without touching it.
void tst_DesignStructureWidget::namingPoliciesKeepUnlistedStrings()
{
    DesignStructure* s = savedStructure(QStringLiteral("Policies"));
    DesignNode* node = s->addDesignNode(QStringLiteral("HDL"));
    node->setEnforceNamingPolicies(true);
    node->setNamingUniquenessPolicyString(QStringLiteral("Some Future Policy"));
    node->setNamingRegExp(QStringLiteral("^[a-z]+$"));
    DesignStructureWidget page(s);
    tree(&page)->selectObjects({node});
    QVERIFY(child<QPushButton>(&page, "btnManageNamingPolicies")->isEnabled());
    auto* timer = new QTimer(this);
    timer->setInterval(10);
    connect(timer, &QTimer::timeout, timer, [timer] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->accept();
            timer->deleteLater();
        }
    });
    timer->start();
    QTest::mouseClick(child<QPushButton>(&page, "btnManageNamingPolicies"), Qt::LeftButton);
    QCOMPARE(node->namingUniquenessPolicyString(), QStringLiteral("Some Future Policy"));
    QCOMPARE(node->namingRegExp(), QStringLiteral("^[a-z]+$"));
}

void tst_DesignStructureWidget::ignoreListKeepsExtensionPatternsOut()
{
    DesignStructure* base = savedStructure(QStringLiteral("Ignoring"));
    base->setIgnoreList(QStringLiteral("*.bak"));
    DesignStructureManager::instance()->designStructureObserver()->attachSubject(base);
    auto* extension = new DesignStructure(QStringLiteral("IgnoringExt"), QStringLiteral("ignoring.id"));
    extension->setIdentifier(QStringLiteral("ignoringext.id"));
    extension->setIgnoreList(QStringLiteral("*.ext"));
    m_made << extension;
    DesignStructureManager::instance()->designStructureObserver()->attachSubject(extension);
    QCOMPARE(base->ignoreList(false, false), QStringLiteral("*.ext *.bak"));

    DesignStructureWidget page(base);
    auto* field = child<QPlainTextEdit>(&page, "txtIgnoreList");
    QCOMPARE(field->toPlainText(), QStringLiteral("*.bak"));
    field->setFocus();
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, " *.tmp");
    base->setUseExtensionsInMappingEnabled(false);
    QCOMPARE(base->ignoreList(false, false), QStringLiteral("*.bak *.tmp"));
    base->setUseExtensionsInMappingEnabled(true);
    QVERIFY(base->isModified());
}

void tst_DesignStructureWidget::versionControlListAndOverview()
{
    DesignStructure* s = savedStructure(QStringLiteral("Plain"));
    DesignStructureWidget page(s);
    auto* generated = child<QWidget>(&page, "widgetVersionControlIgnoreListHolder")
                          ->findChild<CoreGui::CodeEditorWidget*>();
    for (const char* button : {"btnGenerateVersionControlIgnoreList", "btnGenerateVersionControlIgnoreListWithExtensions"}) {
        generated->setPlainText(QString());
        QTest::mouseClick(child<QPushButton>(&page, button), Qt::LeftButton);
        QCOMPARE(generated->toPlainText(), QStringLiteral("*.tvd.xml.lck"));
        QVERIFY(s->useExtensionsInMappingEnabled());
    }
    s->setIgnoreList(QStringLiteral("*.bak"));
    s->addFileAssociation(QStringLiteral("text/x-csrc"), QString(), QString())->setGeneratedFile(true);
    QTest::mouseClick(child<QPushButton>(&page, "btnGenerateVersionControlIgnoreList"), Qt::LeftButton);
    const QStringList parts = generated->toPlainText().split(' ');
    QVERIFY(parts.contains("*.c"));
    QVERIFY(parts.contains("*.bak"));
    QCOMPARE(parts.last(), QStringLiteral("*.tvd.xml.lck"));
    QVERIFY(!parts.contains("*.tvd.xml"));
}

TRV_TEST_MAIN(tst_DesignStructureWidget)
#include "tst_designstructurewidget.moc"
