#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/iavailablepropertyprovider.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/objectdynamicpropertybrowser.h>
#include <testsupport/scriptedanswers.h>

#include <QLineEdit>
#include <QPointer>
#include <QTreeWidget>
#include <QtTest>
#include <testsupport/testmain.h>

#include <functional>

using CoreGui::ObjectDynamicPropertyBrowser;

namespace {

// Refuses an "Options" value that holds "-name".
class OptionsCheck : public QObject, public Core::Interfaces::IAvailablePropertyProvider
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IAvailablePropertyProvider)

public:
    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    QList<Core::PropertySpecification> availableProperties() const override { return {}; }
    QStringList checkedProperties() const override { return {QStringLiteral("Options")}; }
    QString valueRefusal(const QObject*, const QString&, const QVariant& value) const override
    {
        return value.toString().contains(QLatin1String("-name")) ? QStringLiteral("Options name nothing.")
                                                                 : QString();
    }
};

// A message box as the user sees it: shown over the window as it is then,
// with its own event loop running until the user closes it.
class ModalAnswers : public TestSupport::ScriptedAnswers
{
public:
    explicit ModalAnswers(std::function<void()> shown)
        : m_shown(std::move(shown))
    {
    }
    bool answer(const Core::Question& question, Core::Answer* answer) override
    {
        m_shown();
        QCoreApplication::processEvents();
        return TestSupport::ScriptedAnswers::answer(question, answer);
    }

private:
    std::function<void()> m_shown;
};

} // namespace

// The property browser of an item as a user edits it: a value the object
// refuses is not taken, the row shows the value kept, and the user is told
// why; an accepted value is taken.
class tst_ObjectDynamicPropertyBrowser : public QObject
{
    Q_OBJECT

private slots:
    void refusedValueIsSaidAndNotShown();

private:
    // Double-clicks the value of the row of name, types text over it and
    // presses Enter.
    static void editValue(QTreeWidget* tree, const QString& name, const QString& text);
};

void tst_ObjectDynamicPropertyBrowser::editValue(QTreeWidget* tree, const QString& name, const QString& text)
{
    const QList<QTreeWidgetItem*> rows = tree->findItems(name, Qt::MatchExactly);
    QVERIFY(rows.size() == 1);
    const QRect cell = tree->visualRect(tree->model()->index(tree->indexOfTopLevelItem(rows.first()), 1));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, cell.center());
    QPointer<QLineEdit> editor = tree->viewport()->findChild<QLineEdit*>();
    QTRY_VERIFY(editor && editor->isVisible());
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view commits the text once the event loop turns.
    QTRY_VERIFY(!editor);
}

void tst_ObjectDynamicPropertyBrowser::refusedValueIsSaidAndNotShown()
{
    OptionsCheck check;
    Core::CorvexaCoreApplication::objectManager()->registerObject(&check);
    QObject item;
    QVERIFY(Core::ObjectManager::setSharedProperty(&item, QStringLiteral("Options"), QStringLiteral("-comment x")));
    ObjectDynamicPropertyBrowser browser;
    browser.setObject(&item, true);
    browser.resize(500, 200);
    browser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browser));
    QTreeWidget* tree = browser.treeWidget();

    {
        // The row the user edited shows the value kept while the message
        // says why: the edit is over, and the row may be built anew.
        QString shown_under_message;
        ModalAnswers answers(
            [&]() { shown_under_message = browser.propertyValueText(QStringLiteral("Options")); });
        editValue(tree, QStringLiteral("Options"), QStringLiteral("-name PRE_FLOW_SCRIPT_FILE x.tcl"));
        QTRY_COMPARE(answers.records().size(), 1);
        QTRY_COMPARE(browser.propertyValueText(QStringLiteral("Options")), QStringLiteral("-comment x"));
        QCOMPARE(Core::ObjectManager::getSharedProperty(&item, QStringLiteral("Options")).value(),
                 QVariant(QStringLiteral("-comment x")));
        const Core::Question said = answers.records().first().question;
        QCOMPARE(said.title, QStringLiteral("Property Not Changed"));
        QCOMPARE(said.text, QStringLiteral("The property \"Options\" keeps its value."));
        QCOMPARE(said.informativeText, QStringLiteral("Options name nothing."));
        QCOMPARE(shown_under_message, QStringLiteral("-comment x"));
    }
    TestSupport::ScriptedAnswers answers;
    editValue(tree, QStringLiteral("Options"), QStringLiteral("-comment y"));
    QTRY_COMPARE(Core::ObjectManager::getSharedProperty(&item, QStringLiteral("Options")).value(),
                 QVariant(QStringLiteral("-comment y")));
    QCOMPARE(browser.propertyValueText(QStringLiteral("Options")), QStringLiteral("-comment y"));
    QVERIFY(answers.records().isEmpty());
    Core::CorvexaCoreApplication::objectManager()->removeObject(&check);
}

TRV_TEST_MAIN(tst_ObjectDynamicPropertyBrowser)
#include "tst_objectdynamicpropertybrowser.moc"
