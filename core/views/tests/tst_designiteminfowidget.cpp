#include "itemsviewfixture.h"

#include <interfaces/ifileassociationdetails.h>
#include <items/designproperty.h>
#include <items/itemstructurelookup.h>
#include <structureeditor/fileassociationdetailwidget.h>
#include <widgets/designiteminfowidget.h>

#include <corvexagui/objectdynamicpropertybrowser.h>
#include <testsupport/scriptedanswers.h>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using namespace ViewTests;

namespace {

// Runs `drive` on the next modal dialog; `driven` tells whether one came.
class ModalDriver : public QObject
{
public:
    explicit ModalDriver(std::function<void(QDialog*)> drive)
    {
        connect(&m_poll, &QTimer::timeout, this, [this, drive] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || driven)
                return;
            driven = true;
            drive(dialog);
            // A failed check inside drive returns early: never leave the
            // test waiting on the dialog.
            if (dialog->isVisible())
                dialog->reject();
        });
        m_poll.start(10);
    }
    bool driven = false;

private:
    QTimer m_poll;
};

template<typename T>
T* in(QDialog* dialog, const char* name)
{
    return dialog->findChild<T*>(QLatin1String(name));
}

// A structure of its own, so that assigned associations stay out of the
// others.
DesignStructure* smallStructure(const QString& id)
{
    if (DesignStructure* s = DesignStructureManager::instance()->designStructureWithID(id))
        return s;
    auto* s = new DesignStructure(id);
    s->setIdentifier(id);
    s->addDesignNode(QStringLiteral("HDL"))->setWorkingFolderSpecification(QStringLiteral("hdl"));
    s->addDesignNode(QStringLiteral("Docs"))->setWorkingFolderSpecification(QStringLiteral("docs"));
    s->addFileAssociation(QStringLiteral("text/x-views-vhdl"), QStringLiteral("Sources"), QStringLiteral("HDL"));
    DesignStructureManager::instance()->registerDesignStructure(s, id);
    return s;
}

} // namespace

class tst_DesignItemInfoWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void showsFile();
    void showsMissingFileFolderAndProperty();
    void pathEdits();
    void categoryRoundTrip();
    void followsSelection();
    void viewAssociationIsReadOnly();
    void assignAssociation();
    void assignWithoutStructureOrDialog();

private:
    template<typename T>
    T* child(const char* name) const
    {
        return m_panel->findChild<T*>(QLatin1String(name));
    }
    void edit(const char* field, const QString& text);

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_folder;
    std::unique_ptr<TestDesign> m_design;
    std::unique_ptr<DesignItemInfoWidget> m_panel;
};

void tst_DesignItemInfoWidget::initTestCase()
{
    setUpEnvironment(m_session.path());
}

void tst_DesignItemInfoWidget::init()
{
    m_folder = std::make_unique<TestSupport::TemporaryFolder>();
    m_design = std::make_unique<TestDesign>(*m_folder);
    m_panel = std::make_unique<DesignItemInfoWidget>();
}

void tst_DesignItemInfoWidget::cleanup()
{
    m_panel.reset();
    m_design.reset();
    m_folder.reset();
}

void tst_DesignItemInfoWidget::edit(const char* field, const QString& text)
{
    auto* line = child<QLineEdit>(field);
    line->setText(text);
    emit line->editingFinished();
}

void tst_DesignItemInfoWidget::showsFile()
{
    DesignFile* file = m_design->add(QStringLiteral("wf/src/a.vhd"), QByteArray(2048, 'x'));
    QVERIFY(m_panel->isHidden());
    m_panel->setObject(file);
    QVERIFY(!m_panel->isHidden());
    QCOMPARE(m_panel->windowTitle(), QStringLiteral("Design File Details"));
    QCOMPARE(child<QLabel>("lblName")->text(), QStringLiteral("a.vhd"));
    QCOMPARE(child<QLabel>("lblSize")->text(), QStringLiteral(", 2.00 Kb,"));
    QCOMPARE(child<QLabel>("lblIsRelative")->text(), QStringLiteral("Relative)"));
    QCOMPARE(child<QLabel>("lblValid")->toolTip(),
             QStringLiteral("The current file exists (Case insensitive verification performed)"));
    auto* association = child<QPushButton>("btnAssociationAction");
    QCOMPARE(association->text(), QStringLiteral("View Association"));
    QVERIFY(!association->isHidden());
    QVERIFY(association->isEnabled());
    QVERIFY(m_panel->propertyBrowser()->propertyNames().contains(QStringLiteral("Modified")));
    QVERIFY(m_panel->propertyBrowser()->propertyNames().contains(QStringLiteral("Created")));
    // Actual path display: one field with the whole path.
    QCOMPARE(child<QLineEdit>("txtFilePath")->text(), file->actualFilePath());
    QVERIFY(child<QLineEdit>("txtRelativeToPath")->isHidden());
    child<QToolButton>("btnToggleRelativeToPathDisplay")->click();
    QCOMPARE(m_panel->relativeToPathDisplayMode(), DesignItemInfoWidget::DisplayRelativeToPath);
    QCOMPARE(child<QLineEdit>("txtFilePath")->text(), QDir::toNativeSeparators(QStringLiteral("src/a.vhd")));
    QCOMPARE(child<QLineEdit>("txtRelativeToPath")->text(), m_design->path(QStringLiteral("wf")));
    QVERIFY(!child<QLineEdit>("txtRelativeToPath")->isHidden());
    // Without a suffix there is no association to show.
    DesignFile* bare = m_design->add(QStringLiteral("wf/src/Makefile"));
    m_panel->setObject(bare);
    QVERIFY(association->isHidden());
    m_panel->setAssociationButtonVisible(false);
    m_panel->setObject(file);
    QVERIFY(association->isHidden());
}

void tst_DesignItemInfoWidget::showsMissingFileFolderAndProperty()
{
    DesignFile* missing = m_design->add(QStringLiteral("wf/src/missing.vhd"));
    Core::ObjectManager::setSharedProperty(missing, QStringLiteral("Modified"), QStringLiteral("then"));
    m_panel->setObject(missing);
    QCOMPARE(child<QLabel>("lblSize")->text(), QStringLiteral(","));
    QVERIFY(!Core::ObjectManager::propertyExists(missing, QStringLiteral("Modified")));

    QDir().mkpath(m_design->path(QStringLiteral("outside/data")));
    DesignFolder* folder = m_design->design->addDesignFolder(m_design->path(QStringLiteral("outside/data")));
    QVERIFY(folder);
    m_panel->setObject(folder);
    QCOMPARE(m_panel->windowTitle(), QStringLiteral("Design Folder Details"));
    QCOMPARE(child<QLabel>("lblIsRelative")->text(), QStringLiteral(", Absolute)"));
    QVERIFY(child<QLabel>("lblSize")->isHidden());
    QVERIFY(child<QPushButton>("btnAssociationAction")->isHidden());

    QString error;
    DesignProperty* property = m_design->design->addDesignProperty(QStringLiteral("Fixed"), QVariant(QStringLiteral("v")), &error);
    QVERIFY2(property, qPrintable(error));
    property->propertyData().setIsReadOnly(true);
    m_panel->setObject(property);
    QCOMPARE(m_panel->windowTitle(), QStringLiteral("Design Property Details"));
    QCOMPARE(child<QLabel>("lblName")->text(), QStringLiteral("Fixed"));
    QVERIFY(child<QLineEdit>("txtCategory")->isReadOnly());
    QVERIFY(child<QWidget>("widgetLinkedItemInformation")->isHidden());
    // A structure node is no item of the panel: it is ignored.
    m_panel->setObject(m_design->design->designFilesNode(QStringLiteral("HDL")));
    QCOMPARE(child<QLabel>("lblName")->text(), QStringLiteral("Fixed"));
}

void tst_DesignItemInfoWidget::pathEdits()
{
    DesignFile* file = m_design->add(QStringLiteral("wf/src/a.vhd"));
    m_design->add(QStringLiteral("wf/src/b.vhd"));
    m_panel->setObject(file);
    QSignalSpy changed(m_panel.get(), &DesignItemInfoWidget::itemInfoChanged);
    edit("txtFilePath", m_design->path(QStringLiteral("wf/src/a?.vhd")));
    QCOMPARE(child<QLineEdit>("txtFilePath")->styleSheet(), QStringLiteral("QLineEdit{color: red}"));
    QVERIFY(child<QLineEdit>("txtFilePath")->toolTip().startsWith(QStringLiteral("Your path contains invalid characters:")));
    QCOMPARE(file->actualFilePath(), m_design->path(QStringLiteral("wf/src/a.vhd")));
    QCOMPARE(changed.count(), 0);
    // The relative-to field is hidden: the item keeps its own relative-to path.
    const QString relative_to = file->relativeToPath();
    QVERIFY(!relative_to.isEmpty());
    edit("txtFilePath", m_design->path(QStringLiteral("wf/src/c.vhd")));
    QCOMPARE(child<QLineEdit>("txtFilePath")->styleSheet(), QStringLiteral("QLineEdit{color: black}"));
    QCOMPARE(file->actualFilePath(), m_design->path(QStringLiteral("wf/src/c.vhd")));
    QCOMPARE(file->relativeToPath(), relative_to);
    QCOMPARE(changed.count(), 1);
    // Editing the relative-to path of a shown relative item.
    m_panel->setRelativeToPathDisplayMode(DesignItemInfoWidget::DisplayRelativeToPath);
    edit("txtRelativeToPath", m_design->path(QStringLiteral("elsewhere")));
    QCOMPARE(file->actualFilePath(), m_design->path(QStringLiteral("elsewhere/src/c.vhd")));
    m_panel->setReadOnly(true);
    edit("txtFilePath", m_design->path(QStringLiteral("wf/src/d.vhd")));
    QCOMPARE(file->actualFilePath(), m_design->path(QStringLiteral("elsewhere/src/c.vhd")));
}

void tst_DesignItemInfoWidget::categoryRoundTrip()
{
    DesignFile* file = m_design->add(QStringLiteral("wf/src/a.vhd"));
    file->setModificationState(false);
    QVERIFY(!file->isModified());
    m_panel->setObject(file);
    QCOMPARE(child<QLineEdit>("txtCategory")->text(), QStringLiteral("Sources::VHDL"));
    edit("txtCategory", QStringLiteral("Top::Sub"));
    QCOMPARE(file->getCategory(-1).levels(), QStringList({"Top", "Sub"}));
    QVERIFY(file->hasCustomCategory());
    QVERIFY(file->isModified());
    QVERIFY(m_design->design->isModified());
    QCOMPARE(child<QLabel>("lblCategory")->text(), QStringLiteral("Category (*)"));
    QVERIFY(!child<QToolButton>("btnRestoreDatabaseCategory")->isHidden());
    // Chosen from the list, the same text gives the same category.
    m_design->add(QStringLiteral("wf/src/b.vhd"));
    TestSupport::ScriptedAnswers answers;
    answers.answerText(QStringLiteral("Top::Sub"));
    DesignFile* other = m_design->design->fileReference(m_design->path(QStringLiteral("wf/src/b.vhd")));
    m_panel->setObject(other);
    child<QToolButton>("btnCategory")->click();
    QVERIFY(answers.records().first().question.items.contains(QStringLiteral("Top::Sub")));
    QCOMPARE(other->getCategory(-1), file->getCategory(-1));
    // Restoring brings the structure's category back.
    m_panel->setObject(file);
    file->setModificationState(false);
    child<QToolButton>("btnRestoreDatabaseCategory")->click();
    if (!file->isModified())
        file->setModificationState(true); // the panel follows the item's report
    QCOMPARE(file->getCategoryString(QStringLiteral("::"), -1), QStringLiteral("Sources::VHDL"));
    QCOMPARE(child<QLabel>("lblCategory")->text(), QStringLiteral("Category"));
}

void tst_DesignItemInfoWidget::followsSelection()
{
    DesignFile* a = m_design->add(QStringLiteral("wf/src/a.vhd"));
    DesignFile* b = m_design->add(QStringLiteral("wf/src/b.vhd"));
    m_panel->handle_SelectionChanged({a});
    QVERIFY(!m_panel->isHidden());
    m_panel->handle_SelectionChanged({a, b});
    QVERIFY(m_panel->isHidden());
    QCOMPARE(child<QLabel>("lblName")->text(), QStringLiteral("a.vhd"));
    m_panel->handle_SelectionChanged({b});
    QCOMPARE(child<QLabel>("lblName")->text(), QStringLiteral("b.vhd"));
    // A busy design makes the panel read-only.
    m_design->design->setBusy(true, QStringLiteral("Busy"), false);
    QVERIFY(child<QLineEdit>("txtCategory")->isReadOnly());
    m_design->design->setBusy(false, QString(), false);
    QVERIFY(!child<QLineEdit>("txtCategory")->isReadOnly());
    // The shown item goes: the panel empties and hides.
    delete b;
    QVERIFY(m_panel->isHidden());
    QVERIFY(child<QLabel>("lblName")->text().isEmpty());
    QVERIFY(!m_panel->treeItem());
    // Opening the file's folder goes to the desktop.
    UrlCatcher urls;
    m_panel->setObject(a);
    child<QToolButton>("btnFilePath")->click();
    QTRY_COMPARE(urls.paths(), QStringList{a->actualPath()});
}

void tst_DesignItemInfoWidget::viewAssociationIsReadOnly()
{
    DesignFile* file = m_design->add(QStringLiteral("wf/src/a.vhd"));
    FileAssociation* association = ItemStructureLookup::associationForFile(m_design->design->designStructure(), file);
    QVERIFY(association);
    const QString node = association->designNode();
    m_panel->setObject(file);
    auto* button = child<QPushButton>("btnAssociationAction");
    QCOMPARE(button->text(), QStringLiteral("View Association"));
    QString title;
    ModalDriver driver([&](QDialog* dialog) {
        title = dialog->windowTitle();
        QCOMPARE(in<QLineEdit>(dialog, "txtMimeTypeName")->text(), QStringLiteral("text/x-views-vhdl"));
        QCOMPARE(in<QLineEdit>(dialog, "txtDesignNode")->text(), node);
        QVERIFY(!in<QWidget>(dialog, "widgetControlsHolder")->isEnabled());
        dialog->accept();
    });
    button->click();
    QVERIFY(driver.driven);
    QCOMPARE(title, QStringLiteral("File Association Details: a.vhd"));
    QCOMPARE(association->designNode(), node);
    QCOMPARE(ItemStructureLookup::associationForFile(m_design->design->designStructure(), file), association);
}

void tst_DesignItemInfoWidget::assignAssociation()
{
    DesignStructure* structure = smallStructure(QStringLiteral("views.assign"));
    TestDesign design(*m_folder, QStringLiteral("views.assign"));
    QCOMPARE(design.design->designStructure(), structure);
    DesignFile* file = design.add(QStringLiteral("wf/src/x.ncm"));
    const QString type = QStringLiteral("application/x-views-nocomment");
    m_panel->setObject(file);
    auto* button = child<QPushButton>("btnAssociationAction");
    QCOMPARE(button->text(), QStringLiteral("Assign Association"));

    // Cancelled: nothing is added, and mapping through extensions is on again.
    structure->setUseExtensionsInMappingEnabled(false);
    ModalDriver cancelled([&](QDialog* dialog) {
        // The type the structure looks the file up by, not its bare suffix.
        QCOMPARE(in<QLineEdit>(dialog, "txtMimeTypeName")->text(), type);
        QVERIFY(in<QWidget>(dialog, "widgetControlsHolder")->isEnabled());
        dialog->reject();
    });
    button->click();
    QVERIFY(cancelled.driven);
    QVERIFY(!structure->hasAssociationForMimeType(type));
    QVERIFY(structure->useExtensionsInMappingEnabled());

    // Accepted: the association takes the node, category and flags chosen.
    TestSupport::ScriptedAnswers answers;
    answers.answerText(QStringLiteral("Docs"));
    ModalDriver accepted([&](QDialog* dialog) {
        in<QPushButton>(dialog, "btnDesignNodes")->click();
        in<QLineEdit>(dialog, "txtCategory")->setText(QStringLiteral("Notes::Loose"));
        in<QCheckBox>(dialog, "chkPartOfDocs")->setChecked(true);
        in<QCheckBox>(dialog, "chkVersionSpecific")->setChecked(true);
        dialog->accept();
    });
    button->click();
    QVERIFY(accepted.driven);
    QCOMPARE(answers.records().first().question.items, structure->designNodeNames(false));
    FileAssociation* added = structure->hasAssociationForMimeType(type);
    QVERIFY(added);
    QCOMPARE(added->designNode(), QStringLiteral("Docs"));
    QCOMPARE(added->getCategoryString(QStringLiteral("::")), QStringLiteral("Notes::Loose"));
    QVERIFY(added->partOfDocs());
    QVERIFY(added->versionSpecific());
    QVERIFY(!added->diffFileContents());
    // The design's files were mapped again: the file now has the association.
    QCOMPARE(file->fileAssociation(false), added);
    m_panel->setObject(file);
    QCOMPARE(button->text(), QStringLiteral("View Association"));

    // A type the structure already associates by the time OK is pressed:
    // the structure refuses and the existing association keeps its node.
    DesignFile* other = design.add(QStringLiteral("wf/src/y.notes"));
    const QString notes = QStringLiteral("text/x-views-notes");
    m_panel->setObject(other);
    QCOMPARE(button->text(), QStringLiteral("Assign Association"));
    FileAssociation* existing = nullptr;
    ModalDriver refused([&](QDialog* dialog) {
        existing = structure->addFileAssociation(notes, QStringLiteral("Sources"), QStringLiteral("HDL"));
        in<QLineEdit>(dialog, "txtDesignNode")->setText(QStringLiteral("Docs"));
        dialog->accept();
    });
    button->click();
    QVERIFY(refused.driven);
    QVERIFY(existing);
    QCOMPARE(structure->hasAssociationForMimeType(notes), existing);
    QCOMPARE(existing->designNode(), QStringLiteral("HDL"));
}

void tst_DesignItemInfoWidget::assignWithoutStructureOrDialog()
{
    // The design's structure goes after its file was added.
    smallStructure(QStringLiteral("views.gone"));
    TestDesign orphan(*m_folder, QStringLiteral("views.gone"));
    DesignFile* file = orphan.add(QStringLiteral("wf/src/x.ncm"));
    QVERIFY(file);
    QVERIFY(DesignStructureManager::instance()->removeDesignStructureWithID(QStringLiteral("views.gone")));
    QVERIFY(!orphan.design->designStructure());
    m_panel->setObject(file);
    auto* button = child<QPushButton>("btnAssociationAction");
    QCOMPARE(button->text(), QStringLiteral("Assign Association"));
    TestSupport::ScriptedAnswers answers;
    TestSupport::LogRecorder logged;
    button->click();
    QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Design Structure Not Found")});
    QVERIFY(answers.records().first().question.text.contains(QStringLiteral("\"viewed\"")));
    QVERIFY(logged.contains(QStringLiteral("does not have an design structure assigned to it")));

    // Without a registered dialog the button stays, but cannot be pressed.
    Interfaces::IFileAssociationDetails::setFactory({});
    DesignItemInfoWidget panel;
    panel.setObject(m_design->add(QStringLiteral("wf/src/b.vhd")));
    auto* disabled = panel.findChild<QPushButton*>(QStringLiteral("btnAssociationAction"));
    QVERIFY(!disabled->isHidden());
    QVERIFY(!disabled->isEnabled());
    QVERIFY(!disabled->toolTip().isEmpty());
    Interfaces::IFileAssociationDetails::setFactory(
        [](FileAssociation* association) { return new FileAssociationDetailWidget(association); });
    panel.setObject(m_design->add(QStringLiteral("wf/src/c.vhd")));
    QVERIFY(disabled->isEnabled());
    QVERIFY(disabled->toolTip().isEmpty());
}

TRV_TEST_MAIN(tst_DesignItemInfoWidget)
#include "tst_designiteminfowidget.moc"
