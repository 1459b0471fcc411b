#include "itemsviewfixture.h"

#include <items/designproperty.h>
#include <views/designpropertiestab.h>
#include <views/designpropertiestreemodel.h>
#include <views/designtabdefaultprovider.h>
#include <views/propertytypedelegate.h>

#include <corvexagui/adddynamicpropertywizard.h>
#include <corvexagui/observertreemodel.h>
#include <corvexagui/observerwidget.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <functional>
#include <QToolBar>
#include <QTreeView>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using namespace ViewTests;

class tst_DesignPropertiesTab : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void providerContract();
    void valueColumn();
    void checkStateWrites_data();
    void checkStateWrites();
    void unchangedEditorKeepsValue_data();
    void unchangedEditorKeepsValue();
    void addingThroughWizard();
    void selection();

private:
    QModelIndex valueIndex(const QString& name) const;

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<TestSupport::TemporaryFolder> m_folder;
    std::unique_ptr<TestDesign> m_design;
    std::unique_ptr<DesignPropertiesTab> m_tab;
};

void tst_DesignPropertiesTab::initTestCase()
{
    setUpEnvironment(m_session.path());
}

void tst_DesignPropertiesTab::init()
{
    m_folder = std::make_unique<TestSupport::TemporaryFolder>();
    m_design = std::make_unique<TestDesign>(*m_folder);
    Design* design = m_design->design.get();
    design->setDesignPropertyValue(QStringLiteral("Answer"), 42);
    design->setDesignPropertyValue(QStringLiteral("Count"), 150);
    design->setDesignPropertyValue(QStringLiteral("Ratio"), 3.14159);
    design->setDesignPropertyValue(QStringLiteral("Flag"), false);
    design->setDesignPropertyValue(QStringLiteral("Fixed"), QStringLiteral("x"), true);
    m_tab = std::make_unique<DesignPropertiesTab>();
    m_tab->setDesignWidgetName(QStringLiteral("MainDesignWidget"));
    m_tab->setDesign(design, false);
    m_tab->show();
}

void tst_DesignPropertiesTab::cleanup()
{
    m_tab.reset();
    m_design.reset();
    m_folder.reset();
}

QModelIndex tst_DesignPropertiesTab::valueIndex(const QString& name) const
{
    DesignPropertiesTreeModel* model = m_tab->propertiesModel();
    DesignProperty* property = m_design->design->containsDesignProperty(name);
    const QModelIndex row = model->indexForObject(property);
    return row.isValid() ? model->index(row.row(), model->valueColumn(), row.parent()) : QModelIndex();
}

void tst_DesignPropertiesTab::providerContract()
{
    DesignTabDefaultProvider provider;
    QCOMPARE(provider.objectName(), QStringLiteral("Default Design Tab Provider"));
    QCOMPARE(provider.providedDesignTabs(DesignIdParameters()), QStringList{QStringLiteral("DesignPropertiesTab")});
    std::unique_ptr<QObject> first(provider.designTab(QStringLiteral("DesignPropertiesTab"))->objectBase());
    std::unique_ptr<QObject> second(provider.designTab(QStringLiteral("DesignPropertiesTab"))->objectBase());
    QVERIFY(first && second && first != second);
    auto* tab = qobject_cast<Interfaces::IDesignTab*>(first.get());
    QVERIFY(tab);
    QCOMPARE(tab->tabText(), QStringLiteral("Parameters"));
    QVERIFY(tab->tabBefore().isEmpty());
    QVERIFY(!provider.designTab(QStringLiteral("Parameters")));
    QVERIFY(!provider.designTab(QString()));
}

void tst_DesignPropertiesTab::valueColumn()
{
    DesignPropertiesTreeModel* model = m_tab->propertiesModel();
    const QModelIndex answer = valueIndex(QStringLiteral("Answer"));
    QVERIFY(answer.isValid());
    QCOMPARE(model->headerData(model->valueColumn(), Qt::Horizontal).toString(), QStringLiteral("Value"));
    const QString tip = QStringLiteral("Value: <span style=\"color: gray;\">42</span>");
    QCOMPARE(answer.data(Qt::ToolTipRole).toString(), tip);
    QCOMPARE(answer.siblingAtColumn(answer.column() - 1).data(Qt::ToolTipRole).toString(), tip);
    QCOMPARE(answer.data().toInt(), 42);
    QVERIFY(answer.flags() & Qt::ItemIsEditable);

    const QModelIndex flag = valueIndex(QStringLiteral("Flag"));
    QVERIFY(flag.flags() & Qt::ItemIsUserCheckable);
    QVERIFY(!flag.data(Qt::DisplayRole).isValid());
    QCOMPARE(flag.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

    QVERIFY(!(valueIndex(QStringLiteral("Fixed")).flags() & Qt::ItemIsEditable));
    m_tab->refreshForDesignState(false, true);
    QVERIFY(!(answer.flags() & Qt::ItemIsEditable));
    QVERIFY(!m_tab->addPropertyAction()->isEnabled());
}

void tst_DesignPropertiesTab::checkStateWrites_data()
{
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<bool>("expected");

    QTest::newRow("checked") << QVariant(int(Qt::Checked)) << true;
    QTest::newRow("unchecked") << QVariant(int(Qt::Unchecked)) << false;
    QTest::newRow("partial changes nothing") << QVariant(1) << true;
}

void tst_DesignPropertiesTab::checkStateWrites()
{
    QFETCH(QVariant, written);
    QFETCH(bool, expected);

    m_design->design->setDesignPropertyValue(QStringLiteral("Flag"), true);
    QVERIFY(m_tab->propertiesModel()->setData(valueIndex(QStringLiteral("Flag")), written, Qt::CheckStateRole));
    const QVariant value = m_design->design->getDesignPropertyValue(QStringLiteral("Flag"));
    QCOMPARE(value.typeId(), int(QMetaType::Bool));
    QCOMPARE(value.toBool(), expected);
}

void tst_DesignPropertiesTab::unchangedEditorKeepsValue_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("editorClass");

    QTest::newRow("int above 99") << "Count" << "QSpinBox";
    QTest::newRow("double with five decimals") << "Ratio" << "QDoubleSpinBox";
    QTest::newRow("text") << "Fixed" << "QLineEdit";
}

void tst_DesignPropertiesTab::unchangedEditorKeepsValue()
{
    QFETCH(QString, name);
    QFETCH(QString, editorClass);

    QTreeView* tree = m_tab->propertiesView()->treeView();
    QVERIFY(tree);
    auto* delegate = qobject_cast<PropertyTypeDelegate*>(tree->itemDelegate());
    QVERIFY(delegate);
    const QVariant before = m_design->design->getDesignPropertyValue(name);
    const QModelIndex index = valueIndex(name);
    // Editors only in the Value column.
    QVERIFY(!delegate->createEditor(tree->viewport(), QStyleOptionViewItem(), index.siblingAtColumn(0)));
    std::unique_ptr<QWidget> editor(delegate->createEditor(tree->viewport(), QStyleOptionViewItem(), index));
    QVERIFY(editor);
    QCOMPARE(QString::fromLatin1(editor->metaObject()->className()), editorClass);
    delegate->setEditorData(editor.get(), index);
    delegate->setModelData(editor.get(), m_tab->propertiesModel(), index);
    const QVariant after = m_design->design->getDesignPropertyValue(name);
    QCOMPARE(after, before);
    QCOMPARE(after.typeId(), before.typeId());

    // A changed value goes through.
    if (auto* spin = qobject_cast<QSpinBox*>(editor.get())) {
        spin->setValue(1234567);
        delegate->setModelData(editor.get(), m_tab->propertiesModel(), index);
        QCOMPARE(m_design->design->getDesignPropertyValue(name).toInt(), 1234567);
    }
}

void tst_DesignPropertiesTab::addingThroughWizard()
{
    // First run: an existing name cannot be finished; second: a new Int.
    int run = 0;
    bool finishWasEnabled = true;
    std::function<void()> answer;
    answer = [&]() {
        auto* wizard = m_tab->findChild<CoreGui::AddDynamicPropertyWizard*>();
        if (!wizard || !wizard->isVisible()) {
            QTimer::singleShot(10, this, answer);
            return;
        }
        wizard->findChild<QLineEdit*>(QStringLiteral("txtPropertyName"))
            ->setText(run == 0 ? QStringLiteral("Answer") : QStringLiteral("Speed"));
        auto* type = wizard->findChild<QComboBox*>(QStringLiteral("cmbPropertyType"));
        type->setCurrentIndex(type->findText(QStringLiteral("Int")));
        wizard->findChild<QLineEdit*>(QStringLiteral("txtDefaultValue"))->setText(QStringLiteral("7"));
        wizard->findChild<QCheckBox*>(QStringLiteral("chkReadOnly"))->setChecked(true);
        wizard->findChild<QCheckBox*>(QStringLiteral("chkRemovable"))->setChecked(false);
        QAbstractButton* finish = wizard->button(QWizard::FinishButton);
        if (run == 0) {
            finishWasEnabled = finish->isEnabled();
            wizard->reject();
        } else {
            finish->click();
        }
    };
    QTimer::singleShot(0, this, answer);
    m_tab->addPropertyAction()->trigger();
    QVERIFY(!finishWasEnabled);
    QCOMPARE(m_design->design->getDesignPropertyValue(QStringLiteral("Answer")).toInt(), 42);

    run = 1;
    QTimer::singleShot(0, this, answer);
    m_tab->addPropertyAction()->trigger();
    DesignProperty* speed = m_design->design->containsDesignProperty(QStringLiteral("Speed"));
    QVERIFY(speed);
    QCOMPARE(speed->value(), QVariant(7));
    QVERIFY(speed->propertyData().isReadOnly());
    QVERIFY(!speed->propertyData().isRemovable());

    // A tab without a design opens no wizard.
    DesignPropertiesTab empty;
    empty.addPropertyAction()->trigger();
    QVERIFY(!empty.findChild<CoreGui::AddDynamicPropertyWizard*>());
}

void tst_DesignPropertiesTab::selection()
{
    DesignProperty* answer = m_design->design->containsDesignProperty(QStringLiteral("Answer"));
    DesignProperty* fixed = m_design->design->containsDesignProperty(QStringLiteral("Fixed"));
    m_tab->propertiesView()->selectObjects({answer});
    QCOMPARE(m_design->design->selectedProperties().size(), 1);
    m_tab->propertiesView()->selectObjects({answer, fixed});
    QVERIFY(m_design->design->selectedProperties().isEmpty());

    // The delete actions follow the property's removable flag and the design's state.
    QList<QAction*> deletes;
    for (QAction* action : m_tab->propertiesView()->actionToolBar()->actions()) {
        if (action->text().contains(QLatin1String("Delete")))
            deletes << action;
    }
    QVERIFY(!deletes.isEmpty());
    m_tab->propertiesView()->selectObjects({answer});
    QVERIFY(deletes.first()->isEnabled());
    answer->propertyData().setIsRemovable(false);
    m_tab->propertiesView()->selectObjects({});
    m_tab->propertiesView()->selectObjects({answer});
    QVERIFY(!deletes.first()->isEnabled());
    answer->propertyData().setIsRemovable(true);
    m_design->design->setBusy(true, QString(), false);
    m_tab->propertiesView()->selectObjects({});
    m_tab->propertiesView()->selectObjects({answer});
    QVERIFY(!deletes.first()->isEnabled());
    m_design->design->setBusy(false, QString(), false);
    m_tab->propertiesView()->selectObjects({});
    QVERIFY(m_design->design->selectedProperties().isEmpty());

    // A preview's selection leaves the design alone.
    m_tab->setDesignWidgetName(QStringLiteral("Previous Design Widget"));
    m_tab->propertiesView()->selectObjects({answer});
    QVERIFY(m_design->design->selectedProperties().isEmpty());
}

TRV_TEST_MAIN(tst_DesignPropertiesTab)
#include "tst_designpropertiestab.moc"
