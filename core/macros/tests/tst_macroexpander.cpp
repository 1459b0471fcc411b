#include <macros/macroexpander.h>

#include <QtTest>
#include <testsupport/testmain.h>

using TervalonCore::MacroExpander;

// Expansion of "%{NAME}" references from macros and the environment.
class tst_MacroExpander : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void expansion_data();
    void expansion();
    void registry();
    void copiesAreIndependent();
};

void tst_MacroExpander::initTestCase()
{
    qputenv("TRV_MACRO_ENV", "from-env");
    qputenv("TRV_MACRO_EMPTY", "");
    qunsetenv("TRV_MACRO_UNSET");
}

void tst_MacroExpander::expansion_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("macro") << "build/%{DESIGN_NAME}/out" << "build/top/out";
    QTest::newRow("two references") << "%{DESIGN_NAME}-%{DESIGN_NAME}" << "top-top";
    QTest::newRow("environment") << "%{TRV_MACRO_ENV}" << "from-env";
    QTest::newRow("macro wins over environment") << "%{HOME}" << "x";
    QTest::newRow("empty variable") << "a%{TRV_MACRO_EMPTY}b" << "ab";
    QTest::newRow("unresolved stays, later expand") << "%{TRV_MACRO_UNSET}/%{DESIGN_NAME}"
                                                    << "%{TRV_MACRO_UNSET}/top";
    QTest::newRow("value not rescanned") << "%{A}" << "%{B}";
    QTest::newRow("case sensitive") << "%{design_name}" << "%{design_name}";
    QTest::newRow("nested candidate") << "%{A%{B}}" << "%{A1}";
    QTest::newRow("empty name") << "%{}" << "%{}";
    QTest::newRow("unterminated") << "a %{B" << "a %{B";
    // A candidate that begins with "%{" names no macro: it never turns into
    // the not-found marker.
    QTest::newRow("candidate holding a reference") << "%{%{BX}" << "%{%{BX}";
    QTest::newRow("reference-shaped name") << "%{%{B}" << "%{1";
}

void tst_MacroExpander::expansion()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    MacroExpander expander;
    expander.addMacro(QStringLiteral("DESIGN_NAME"), QStringLiteral("top"));
    expander.addMacro(QStringLiteral("HOME"), QStringLiteral("x"));
    expander.addMacro(QStringLiteral("A"), QStringLiteral("%{B}"));
    expander.addMacro(QStringLiteral("B"), QStringLiteral("1"));
    QCOMPARE(expander.expandMacrosInExpression(input), expected);
    QString in_place = input;
    expander.expandMacrosInExpression(&in_place);
    QCOMPARE(in_place, expected);
    expander.expandMacrosInExpression(nullptr);
}

void tst_MacroExpander::registry()
{
    MacroExpander expander;
    QVERIFY(expander.addMacro(QStringLiteral("NAME"), QStringLiteral("one"), QStringLiteral("first")));
    QVERIFY(!expander.addMacro(QStringLiteral("NAME"), QStringLiteral("two"), QStringLiteral("second")));
    QCOMPARE(expander.expandMacro(QStringLiteral("NAME")), QStringLiteral("one"));
    QCOMPARE(expander.macroDescription(QStringLiteral("NAME")), QStringLiteral("first"));
    QVERIFY(expander.contains(QStringLiteral("%{NAME}")));
    QVERIFY(expander.contains(QStringLiteral("NAME")));
    QCOMPARE(expander.expandMacro(QStringLiteral("X")), QStringLiteral("%{macroNotFound}"));
    QCOMPARE(expander.macroDescription(QStringLiteral("X")),
             QStringLiteral("Macro description not found for macro: X"));
    QVERIFY(expander.findMacroInExpression(QStringLiteral("a %{Design_Name} b"), QStringLiteral("DESIGN_NAME"),
                                           Qt::CaseInsensitive));
    QVERIFY(!expander.findMacroInExpression(QStringLiteral("a %{Design_Name} b"), QStringLiteral("DESIGN_NAME"),
                                            Qt::CaseSensitive));
    expander.setMacroValue(QStringLiteral("NAME"), QStringLiteral("three"));
    QCOMPARE(expander.expandMacrosInExpression(QStringLiteral("%{NAME}")), QStringLiteral("three"));
    QVERIFY(expander.removeMacro(QStringLiteral("NAME")));
    QVERIFY(!expander.removeMacro(QStringLiteral("NAME")));
}

void tst_MacroExpander::copiesAreIndependent()
{
    MacroExpander source;
    source.addMacro(QStringLiteral("A"), QStringLiteral("1"));
    MacroExpander copy(source);
    source.clear();
    QCOMPARE(copy.allMacroNames(), QStringList{QStringLiteral("A")});
    MacroExpander second(copy);
    second.clear();
    QCOMPARE(copy.expandMacrosInExpression(QStringLiteral("%{A}")), QStringLiteral("1"));
}

TRV_TEST_GUILESS_MAIN(tst_MacroExpander)
#include "tst_macroexpander.moc"
