#include <corvexagui/objectpropertybrowser.h>
#include <propertybrowser/propertybrowserviews.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <testsupport/testmain.h>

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

namespace Kit {

class SubGadget : public Gadget
{
    Q_OBJECT
    Q_PROPERTY(bool extra MEMBER m_extra)

public:
    bool m_extra = true;
};

} // namespace Kit

class tst_ObjectPropertyBrowser : public QObject
{
    Q_OBJECT

private slots:
    void editsTheObject();
    void classFilter_data();
    void classFilter();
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

void tst_ObjectPropertyBrowser::classFilter_data()
{
    QTest::addColumn<QStringList>("filter");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QStringList>("hidden");

    QTest::newRow("no filter") << QStringList() << false << QStringList{"QObject", "Gadget", "Kit::SubGadget"}
                               << QStringList();
    QTest::newRow("no filter, inverted") << QStringList() << true
                                         << QStringList{"QObject", "Gadget", "Kit::SubGadget"} << QStringList();
    QTest::newRow("filter") << QStringList{"Gadget"} << false << QStringList{"QObject", "Kit::SubGadget"}
                            << QStringList{"level", "label"};
    QTest::newRow("inverted") << QStringList{"Gadget"} << true << QStringList{"Gadget"}
                              << QStringList{"objectName", "extra"};
    QTest::newRow("bare name of a namespaced class") << QStringList{"SubGadget"} << false
                                                     << QStringList{"QObject", "Gadget"} << QStringList{"extra"};
    QTest::newRow("full names, inverted") << QStringList{"Kit::SubGadget", "QObject"} << true
                                          << QStringList{"QObject", "Kit::SubGadget"} << QStringList{"level"};
    QTest::newRow("class outside the hierarchy, inverted") << QStringList{"QWidget"} << true << QStringList()
                                                           << QStringList{"objectName", "level", "extra"};
}

void tst_ObjectPropertyBrowser::classFilter()
{
    QFETCH(QStringList, filter);
    QFETCH(bool, inverted);
    QFETCH(QStringList, groups);
    QFETCH(QStringList, hidden);

    Kit::SubGadget gadget;
    CoreGui::ObjectPropertyBrowser browser;
    browser.setObject(&gadget);
    // A filter set while an object is shown applies at once.
    browser.setClassFilter(filter, inverted);
    QCOMPARE(browser.classFilter(), filter);
    QCOMPARE(browser.classFilterInverted(), inverted);
    QStringList shown;
    for (QtProperty* group : browser.browser()->properties())
        shown << group->propertyName();
    QCOMPARE(shown, groups);
    for (const QString& name : std::as_const(hidden))
        QVERIFY2(!browser.entry(name), qPrintable(name));
    // Shown groups keep their editable entries.
    if (groups.contains("Gadget")) {
        QVERIFY(browser.entry("level"));
        QVERIFY(browser.entry("level")->isEnabled());
    }

    // Flipping the flag shows the complement of the listed classes.
    if (!filter.isEmpty()) {
        browser.setClassFilterInverted(!inverted);
        QStringList flipped;
        for (QtProperty* group : browser.browser()->properties())
            flipped << group->propertyName();
        for (const QString& group : std::as_const(flipped))
            QVERIFY2(!groups.contains(group), qPrintable(group));
    }
}

TRV_TEST_MAIN(tst_ObjectPropertyBrowser)
#include "tst_objectpropertybrowser.moc"
