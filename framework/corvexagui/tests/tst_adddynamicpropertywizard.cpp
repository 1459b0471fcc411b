#include <corvexagui/adddynamicpropertywizard.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>
#include <testsupport/testmain.h>

using CoreGui::AddDynamicPropertyWizard;

class tst_AddDynamicPropertyWizard : public QObject
{
    Q_OBJECT

private slots:
    void conversion_data();
    void conversion();
    void finishNeedsANewNameAndAValidDefault_data();
    void finishNeedsANewNameAndAValidDefault();
};

void tst_AddDynamicPropertyWizard::conversion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value"); // invalid: refused

    QTest::newRow("int") << "150" << int(QMetaType::Int) << QVariant(150);
    QTest::newRow("int empty is 0") << "" << int(QMetaType::Int) << QVariant(0);
    QTest::newRow("int with text") << "15x" << int(QMetaType::Int) << QVariant();
    QTest::newRow("double") << "3.14159" << int(QMetaType::Double) << QVariant(3.14159);
    QTest::newRow("bool true") << "TRUE" << int(QMetaType::Bool) << QVariant(true);
    QTest::newRow("bool 0") << "0" << int(QMetaType::Bool) << QVariant(false);
    QTest::newRow("bool other") << "maybe" << int(QMetaType::Bool) << QVariant();
    QTest::newRow("string kept as typed") << " a b " << int(QMetaType::QString) << QVariant(QStringLiteral(" a b "));
    QTest::newRow("other type") << "x" << int(QMetaType::QDate) << QVariant();
}

void tst_AddDynamicPropertyWizard::conversion()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(QVariant, value);

    const QVariant converted = AddDynamicPropertyWizard::convertedValue(text, QMetaType::Type(type));
    QCOMPARE(converted.isValid(), value.isValid());
    if (value.isValid()) {
        QCOMPARE(converted, value);
        QCOMPARE(converted.typeId(), value.typeId());
    }
}

void tst_AddDynamicPropertyWizard::finishNeedsANewNameAndAValidDefault_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("finish");

    QTest::newRow("new name") << "Speed" << "Int" << "7" << true;
    QTest::newRow("empty name") << "  " << "Int" << "7" << false;
    QTest::newRow("object's own property") << "existing" << "String" << "x" << false;
    QTest::newRow("reserved name") << "Reserved" << "String" << "x" << false;
    QTest::newRow("default not of the type") << "Speed" << "Double" << "fast" << false;
}

void tst_AddDynamicPropertyWizard::finishNeedsANewNameAndAValidDefault()
{
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QString, text);
    QFETCH(bool, finish);

    QObject target;
    target.setProperty("existing", 1);
    AddDynamicPropertyWizard wizard(4);
    wizard.setObject(&target);
    wizard.setReservedNames({QStringLiteral("Reserved")});
    wizard.show();
    wizard.findChild<QLineEdit*>(QStringLiteral("txtPropertyName"))->setText(name);
    auto* types = wizard.findChild<QComboBox*>(QStringLiteral("cmbPropertyType"));
    types->setCurrentIndex(types->findText(type));
    wizard.findChild<QLineEdit*>(QStringLiteral("txtDefaultValue"))->setText(text);
    QCOMPARE(wizard.button(QWizard::FinishButton)->isEnabled(), finish);
    if (finish) {
        QCOMPARE(wizard.newPropertyName(), name);
        QCOMPARE(wizard.propertyDefaultValue(name), QVariant(7));
        QVERIFY(wizard.propertyRemovable(name) && wizard.propertyIsExportable(name) && !wizard.propertyReadOnly(name));
    }
}

TRV_TEST_MAIN(tst_AddDynamicPropertyWizard)
#include "tst_adddynamicpropertywizard.moc"
