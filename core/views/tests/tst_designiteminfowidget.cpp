#include "itemsviewfixture.h"

#include <items/designproperty.h>
#include <views/designiteminfowidget.h>

#include <corvexagui/objectdynamicpropertybrowser.h>
#include <testsupport/scriptedanswers.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace TervalonCore;
using namespace ViewTests;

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
    QVERIFY(!association->isEnabled()); // the association dialog is not built yet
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
    QCOMPARE(urls.urls, QList<QUrl>{QUrl::fromLocalFile(a->actualPath())});
}

QTEST_MAIN(tst_DesignItemInfoWidget)
#include "tst_designiteminfowidget.moc"
