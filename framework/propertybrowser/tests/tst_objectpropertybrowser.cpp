#include <corvexagui/objectpropertybrowser.h>
#include <propertybrowser/propertybrowserviews.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

// An object with properties of each kind the browser edits, one that clamps
// what it is given, and a read-only one.
class Gadget : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(QString label MEMBER m_label)
    Q_PROPERTY(Mode mode MEMBER m_mode)
    Q_PROPERTY(double ratio MEMBER m_ratio)
    Q_PROPERTY(int count READ count)

public:
    enum Mode { Fast, Slow };
    Q_ENUM(Mode)

    int level() const { return m_level; }
    void setLevel(int level)
    {
        level = qMin(level, 10);
        if (level == m_level)
            return;
        m_level = level;
        emit levelChanged();
    }
    int count() const { return 3; }

    QString m_label = "a";
    Mode m_mode = Fast;
    double m_ratio = 0.5;

signals:
    void levelChanged();

private:
    int m_level = 1;
};

class tst_ObjectPropertyBrowser : public QObject
{
    Q_OBJECT

private slots:
    void editsTheObject();
};

void tst_ObjectPropertyBrowser::editsTheObject()
{
    Gadget gadget;
    gadget.setObjectName("g");
    CoreGui::ObjectPropertyBrowser browser;
    browser.setObject(&gadget);
    QtTreePropertyBrowser* tree = browser.browser();
    QStringList groups;
    for (QtProperty* group : tree->properties())
        groups << group->propertyName();
    QCOMPARE(groups, (QStringList{"QObject", "Gadget"}));
    QCOMPARE(browser.entry("objectName")->valueText(), QString("g"));
    QVERIFY(!browser.entry("count")->isEnabled());
    QVERIFY(!browser.entry("ratio")->isEnabled());

    auto edit = [&](const char* name) {
        tree->setCurrentItem(tree->items(browser.entry(name)).value(0));
        return tree->editorWidget();
    };
    auto* level = qobject_cast<QSpinBox*>(edit("level"));
    QVERIFY(level);
    level->setValue(50);
    QCOMPARE(gadget.level(), 10);
    QCOMPARE(level->value(), 10); // the object's answer comes back
    qobject_cast<QLineEdit*>(edit("label"))->setText("b");
    QCOMPARE(gadget.m_label, QString("b"));
    qobject_cast<QComboBox*>(edit("mode"))->setCurrentIndex(1);
    QCOMPARE(gadget.m_mode, Gadget::Slow);

    gadget.setLevel(4);
    QCOMPARE(browser.entry("level")->valueText(), QString("4"));

    browser.setObject(nullptr);
    QVERIFY(tree->properties().isEmpty());
}

QTEST_MAIN(tst_ObjectPropertyBrowser)
#include "tst_objectpropertybrowser.moc"
