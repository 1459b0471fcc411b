#include <structureeditor/designstructurecomparisonwidget.h>

#include <structures/designnode.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexagui/corvexaapplication.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>
#include <testsupport/testmain.h>

using TervalonCore::DesignStructure;
using TervalonCore::DesignStructureComparisonWidget;
using TervalonCore::DesignStructureManager;

class tst_DesignStructureComparison : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void emptyRegistryRefusesToCompare();
    void compareAndSwap();
    void structureGoneSinceTheListsWereFilled();
    void fixedSidesSurviveAShow();
    void designManagerKeepsOneWindow();

private:
    DesignStructure* registerStructure(const QString& name, const QString& node);
    QComboBox* first(DesignStructureComparisonWidget& w) { return w.findChild<QComboBox*>("cmbDatabase1"); }
    QComboBox* second(DesignStructureComparisonWidget& w) { return w.findChild<QComboBox*>("cmbDatabase2"); }
    QString report(DesignStructureComparisonWidget& w) { return w.findChild<QTextEdit*>("txtDiff")->toPlainText(); }
    void compare(DesignStructureComparisonWidget& w) { QTest::mouseClick(w.findChild<QPushButton*>("btnCompare"), Qt::LeftButton); }
    void swap(DesignStructureComparisonWidget& w) { QTest::mouseClick(w.findChild<QToolButton*>("btnSwap"), Qt::LeftButton); }

    TestSupport::TemporaryFolder m_session;
};

void tst_DesignStructureComparison::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
}

DesignStructure* tst_DesignStructureComparison::registerStructure(const QString& name, const QString& node)
{
    auto* structure = new DesignStructure(name);
    structure->setIdentifier(name + QStringLiteral(".id"));
    structure->addDesignNode(node);
    if (!DesignStructureManager::instance()->registerDesignStructure(structure, name)) {
        delete structure;
        return nullptr;
    }
    return structure;
}

void tst_DesignStructureComparison::emptyRegistryRefusesToCompare()
{
    QVERIFY(DesignStructureManager::instance()->designStructureNames().isEmpty());
    DesignStructureComparisonWidget widget;
    QCOMPARE(widget.windowTitle(), QStringLiteral("Compare Databases"));
    widget.show();
    QCOMPARE(first(widget)->count(), 0);
    QCOMPARE(second(widget)->count(), 0);

    TestSupport::ScriptedAnswers answers;
    compare(widget);
    QCOMPARE(answers.records().size(), 1);
    const Core::Question asked = answers.records().first().question;
    QCOMPARE(asked.title, QStringLiteral("Comparison Result"));
    QCOMPARE(asked.icon, QMessageBox::Critical);
    QCOMPARE(asked.text, QStringLiteral("Your selection is invalid, please change it and try again."));
}

void tst_DesignStructureComparison::compareAndSwap()
{
    QVERIFY(registerStructure(QStringLiteral("Alpha"), QStringLiteral("HDL")));
    QVERIFY(registerStructure(QStringLiteral("Beta"), QStringLiteral("Docs")));
    DesignStructureComparisonWidget widget;
    widget.show();
    QCOMPARE(first(widget)->currentText(), QStringLiteral("Alpha"));
    QCOMPARE(second(widget)->currentText(), QStringLiteral("Alpha"));

    TestSupport::ScriptedAnswers answers;
    compare(widget);
    QCOMPARE(answers.askedTitles(), QStringList{"Comparison Result"});
    QCOMPARE(answers.records().last().question.icon, QMessageBox::Information);
    QCOMPARE(answers.records().last().question.text, QStringLiteral("The selected design structures are identical."));
    QVERIFY(report(widget).isEmpty());

    // The baseline's value comes first; the report replaces the last one.
    second(widget)->setCurrentText(QStringLiteral("Beta"));
    compare(widget);
    compare(widget);
    const QString forward = report(widget);
    QVERIFY(forward.contains(QStringLiteral("Database name changed from \"Alpha\" to \"Beta\".")));
    QCOMPARE(forward.count(QStringLiteral("Database name changed")), 1);
    QVERIFY(forward.contains(QStringLiteral("+ Docs")));
    QVERIFY(forward.contains(QStringLiteral("- HDL")));
    QCOMPARE(answers.records().size(), 1);

    swap(widget);
    QVERIFY(report(widget).isEmpty());
    QCOMPARE(first(widget)->currentText(), QStringLiteral("Beta"));
    QCOMPARE(second(widget)->currentText(), QStringLiteral("Alpha"));
    compare(widget);
    QVERIFY(report(widget).contains(QStringLiteral("Database name changed from \"Beta\" to \"Alpha\".")));
    swap(widget);
    QCOMPARE(first(widget)->currentText(), QStringLiteral("Alpha"));
    QCOMPARE(second(widget)->currentText(), QStringLiteral("Beta"));

    // An identical pair right after differences leaves the view empty.
    compare(widget);
    second(widget)->setCurrentText(QStringLiteral("Alpha"));
    compare(widget);
    QVERIFY(report(widget).isEmpty());
    QCOMPARE(answers.records().size(), 2);

    // Equal names swap to themselves; the view is cleared all the same.
    second(widget)->setCurrentText(QStringLiteral("Beta"));
    compare(widget);
    QVERIFY(!report(widget).isEmpty());
    second(widget)->setCurrentText(QStringLiteral("Alpha"));
    swap(widget);
    QCOMPARE(first(widget)->currentText(), QStringLiteral("Alpha"));
    QCOMPARE(second(widget)->currentText(), QStringLiteral("Alpha"));
    QVERIFY(report(widget).isEmpty());
}

void tst_DesignStructureComparison::structureGoneSinceTheListsWereFilled()
{
    DesignStructure* gamma = registerStructure(QStringLiteral("Gamma"), QStringLiteral("Top"));
    QVERIFY(gamma);
    DesignStructureComparisonWidget widget;
    widget.show();
    second(widget)->setCurrentText(QStringLiteral("Gamma"));
    QVERIFY(DesignStructureManager::instance()->removeDesignStructureWithID(QStringLiteral("Gamma.id"), false));

    TestSupport::ScriptedAnswers answers;
    compare(widget);
    QCOMPARE(answers.records().size(), 1);
    QCOMPARE(answers.records().first().question.icon, QMessageBox::Critical);
    QVERIFY(report(widget).isEmpty());

    // The next show lists the registry as it is now.
    widget.hide();
    widget.show();
    QCOMPARE(second(widget)->findText(QStringLiteral("Gamma")), -1);
}

void tst_DesignStructureComparison::fixedSidesSurviveAShow()
{
    DesignStructure* alpha = DesignStructureManager::instance()->designStructureWithName(QStringLiteral("Alpha"));
    DesignStructure* beta = DesignStructureManager::instance()->designStructureWithName(QStringLiteral("Beta"));
    QVERIFY(alpha && beta);
    DesignStructureComparisonWidget widget(beta, nullptr);
    widget.show();
    QCOMPARE(first(widget)->count(), 1);
    QCOMPARE(first(widget)->currentText(), QStringLiteral("Beta"));
    QVERIFY(!first(widget)->isEnabled());
    QVERIFY(!widget.findChild<QToolButton*>("btnSwap")->isEnabled());
    QVERIFY(second(widget)->count() >= 2);
    compare(widget);
    QVERIFY(report(widget).contains(QStringLiteral("Database name changed from \"Beta\" to \"Alpha\".")));
}

void tst_DesignStructureComparison::designManagerKeepsOneWindow()
{
    auto windows = [] {
        QList<DesignStructureComparisonWidget*> found;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<DesignStructureComparisonWidget*>(widget))
                found.append(window);
        }
        return found;
    };
    const int before = int(windows().size());
    TervalonCore::DesignManager::instance()->showWidgetDesignStructuresCompare();
    QCOMPARE(windows().size(), before + 1);
    DesignStructureComparisonWidget* window = windows().last();
    QVERIFY(window->isVisible());
    QVERIFY(window->close());

    QVERIFY(registerStructure(QStringLiteral("Delta"), QStringLiteral("Late")));
    TervalonCore::DesignManager::instance()->showWidgetDesignStructuresCompare();
    QCOMPARE(windows().size(), before + 1);
    QCOMPARE(windows().last(), window);
    QVERIFY(window->isVisible());
    QVERIFY(first(*window)->findText(QStringLiteral("Delta")) >= 0);
}

TRV_TEST_MAIN(tst_DesignStructureComparison)

#include "tst_designstructurecomparison.moc"
