// The browser of a step's property set and its path editors, driven on the
// offscreen platform: what is shown and how, edits both ways, editability,
// and where browsing for paths starts.
#include <builds/buildsteppropertybrowser.h>
#include <builds/buildsteppropertymanager.h>
#include <builds/fileeditorfactory.h>
#include <builds/pathpropertyeditor.h>
#include <builds/pathpropertymanager.h>
#include <manager/designmanager.h>
#include <structures/designnode.h>
#include <structures/designstructure.h>
#include <testsupport/fakedesign.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>
#include <testsupport/teststep.h>

#include <corvexagui/corvexaapplication.h>
#include <corvexagui/stringlistwidget.h>
#include <propertybrowser/propertybrowserviews.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using Browser = BuildStepPropertyBrowser;

namespace {

// name, type, separator, default, level, category, editable, visible, switch,
// max, min, step, shown enum values, pattern, description, filter, design dependent
QString line(const QString& name, const QString& type, const QString& def = QString(),
             const QString& category = QString(), const QString& switch_name = QString(),
             const QString& level = QStringLiteral("Standard"), const QString& editable = QStringLiteral("true"),
             const QString& visible = QStringLiteral("true"))
{
    return definitionLine({name, "", type, "", def, level, category, editable, visible, switch_name});
}

QString withColumn(QString text, int column, const QString& value)
{
    QStringList columns = text.split(QLatin1Char(','));
    columns[column] = value;
    return columns.join(QLatin1Char(','));
}

const QString kHeader = QStringLiteral("name,aliases,type,separator,default,level,category,editable,visible,switch,"
                                       "help,max,min,step,shown,command line,pattern,syntax,case,description,"
                                       "filter,state,design");

QString definitions()
{
    QStringList lines{kHeader};
    lines << withColumn(withColumn(withColumn(line("Effort", "Int", "5", "Options", "-effort"), 11, "10"), 12, "0"),
                        13, "1");
    lines << withColumn(line("Mode", "Enum", "", "Options", "-mode"), 14, "fast|slow");
    lines << withColumn(line("Label", "String", "", "", "-label"), 16, "[a-z]*");
    lines << line("Optimize", "Bool", "TRUE", "Options", "-opt", "Advanced");
    lines << line("Secret", "String", "x", "Internal");
    lines << line("Hidden", "String", "", "Options", "", "Standard", "true", "false");
    lines << withColumn(withColumn(line("Sources", "FileList", "", "Files|HDL", "-src"), 3, ";"), 20,
                        "VHDL Files (*.vhd)");
    lines << withColumn(line("Netlist", "File", "", "Files|HDL"), 20, "VHDL Files (*.vhd)");
    lines << withColumn(line("Out", "Path", "", "Files|HDL"), 22, "true");
    lines << withColumn(line("Part", "String", "xc7", ""), 22, "true");
    lines << withColumn(line("Speed (MHz)", "Int", "100", "Clock"), 11, "1000");
    lines << withColumn(line("Speed", "Int", "1", "Clock", "-speed"), 11, "1000");
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QWidget* editorFor(Browser* browser, BuildStepProperty* property)
{
    QtProperty* entry = browser->browserProperty(property);
    if (!entry)
        return nullptr;
    QtAbstractPropertyBrowser* inner = browser->propertyBrowser();
    QtBrowserItem* item = inner->items(entry).value(0);
    if (auto* tree = qobject_cast<QtTreePropertyBrowser*>(inner)) {
        tree->setCurrentItem(item);
        return tree->editorWidget();
    }
    return static_cast<QtFormPropertyBrowser*>(inner)->valueWidget(item);
}

QStringList topLevelNames(Browser* browser)
{
    QStringList names;
    for (QtProperty* entry : browser->propertyBrowser()->properties()) {
        QStringList children;
        for (QtProperty* sub : entry->subProperties())
            children << sub->propertyName();
        names << (children.isEmpty() ? entry->propertyName()
                                     : entry->propertyName() + "[" + children.join(",") + "]");
    }
    return names;
}

} // namespace

class tst_BuildStepPropertyBrowser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void showsVisibleEntriesByCategory();
    void switchNamesAndEditsReachTheRightProperty();
    void toolTips();
    void modifiedMarksAndMacros();
    void editsBothWays_data();
    void editsBothWays();
    void editabilityAndReadOnly();
    void browsingNeverChangesAReadOnlyPath();
    void startFolders_data();
    void startFolders();
    void listsUseTheSeparator();
    void destroyedSetEmptiesTheBrowser();

private:
    BuildStepProperty* p(const QString& name) { return m_set->containsProperty(name); }
    void activateDesign(bool with_structure);

    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_work;
    std::unique_ptr<BuildStepPropertyManager> m_set;
    std::unique_ptr<DesignStructure> m_structure;
    TestSupport::FakeDesign* m_design = nullptr;
};

void tst_BuildStepPropertyBrowser::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
}

void tst_BuildStepPropertyBrowser::init()
{
    const QString file = m_session.path() + "/props.csv";
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(definitions().toUtf8());
    out.close();
    m_set.reset(new BuildStepPropertyManager);
    QCOMPARE(int(m_set->loadDefaultProperties(file)), int(Core::Interfaces::IExportable::Complete));
}

void tst_BuildStepPropertyBrowser::cleanup()
{
    DesignManager::instance()->closeOpenDesigns(Interfaces::IDesignManager::CloseOpenDesignsAction());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_design = nullptr;
    m_structure.reset();
    m_set.reset();
}

void tst_BuildStepPropertyBrowser::activateDesign(bool with_structure)
{
    m_design = new TestSupport::FakeDesign;
    m_design->vendor = "ostrel";
    m_design->library = "dsp";
    m_design->name = "fifo";
    m_design->major = 1;
    m_design->workingFolder_ = m_work.path();
    if (with_structure) {
        m_structure.reset(new DesignStructure("Layout"));
        m_structure->setUnassignedFileAssociationsNode("Other");
        m_structure->addDesignNode("Other")->setWorkingFolderSpecification("hdl/other");
        m_design->structure = m_structure.get();
    }
    QVERIFY(DesignManager::instance()->addDesign(m_design, true));
    QVERIFY(DesignManager::instance()->setActiveDesign(m_design->designId()));
}

void tst_BuildStepPropertyBrowser::showsVisibleEntriesByCategory()
{
    Browser browser(m_set.get());
    // Internal, hidden and advanced entries stay out; a category's group
    // stands where its first property came; no category means top level.
    const QStringList expected{"Options[Effort,Mode]", "Label", "Files::HDL[Sources,Netlist,Out]", "Part",
                               "Clock[Speed (MHz),Speed]"};
    QCOMPARE(topLevelNames(&browser), expected);
    QVERIFY(!browser.browserProperty(p("Secret")));
    QVERIFY(!browser.browserProperty(p("Hidden")));

    m_set->setShowAdvancedSettings(true);
    QCOMPARE(topLevelNames(&browser).first(), QString("Options[Effort,Mode,Optimize]"));
    m_set->setShowAdvancedSettings(false);
    QVERIFY(!browser.browserProperty(p("Optimize")));
}

void tst_BuildStepPropertyBrowser::switchNamesAndEditsReachTheRightProperty()
{
    Browser browser(m_set.get());
    m_set->setShowSwitchNames(true);
    QCOMPARE(browser.browserProperty(p("Effort"))->propertyName(), QString("Effort (-effort)"));
    QCOMPARE(browser.browserProperty(p("Part"))->propertyName(), QString("Part"));
    QCOMPARE(browser.browserProperty(p("Speed"))->propertyName(), QString("Speed (-speed)"));

    auto* effort = qobject_cast<QSpinBox*>(editorFor(&browser, p("Effort")));
    QVERIFY(effort);
    effort->setValue(7);
    QCOMPARE(p("Effort")->intValue(), 7);
    // A name holding " (" of its own is written to its own property.
    auto* mhz = qobject_cast<QSpinBox*>(editorFor(&browser, p("Speed (MHz)")));
    QVERIFY(mhz);
    mhz->setValue(200);
    QCOMPARE(p("Speed (MHz)")->intValue(), 200);
    QCOMPARE(p("Speed")->intValue(), 1);
}

void tst_BuildStepPropertyBrowser::toolTips()
{
    Browser browser(m_set.get());
    const QString gray = "<br><span style=\"color: gray;\">";
    const QString flags = gray + "Design Dependent: No</span>" + gray + "State Dependent: Yes</span>" + gray
                          + "Internal: No</span>" + gray + "Exportable: Yes</span>";
    QCOMPARE(browser.browserProperty(p("Effort"))->toolTip(),
             gray + "Current Value: 5</span>" + gray + "Default: 5<br>Switch Name: -effort</span>" + flags);
    p("Effort")->setNote("check");
    QVERIFY(browser.browserProperty(p("Effort"))->toolTip().startsWith("<br>Note: check" + gray));

    BuildStepProperty bare;
    bare.setType(BuildStepProperty::TypeString);
    bare.setStateDependent(false);
    QCOMPARE(browser.getToolTipText(&bare), gray + "Design Dependent: No</span>" + gray
                                                + "State Dependent: No</span>" + gray + "Internal: Yes</span>"
                                                + gray + "Exportable: Yes</span>");
    QCOMPARE(browser.browserProperty(p("Part"))->toolTip(),
             gray + "Current Value: xc7</span>" + gray + "Default: xc7</span>" + gray
                 + "Design Dependent: Yes</span>" + gray + "State Dependent: Yes</span>" + gray
                 + "Internal: No</span>" + gray + "Exportable: Yes</span>");
}

void tst_BuildStepPropertyBrowser::modifiedMarksAndMacros()
{
    // A macro property made editable, so that the browser may write it.
    p("Label")->setIsMacro(true);
    p("Label")->setEditable(true);
    p("Label")->setStringRegExp(QRegularExpression());
    p("Label")->setMacroMode(BuildStepProperty::MacroUnexpanded);
    Browser browser(m_set.get());
    QtProperty* entry = browser.browserProperty(p("Effort"));
    QVERIFY(!entry->isModified());
    p("Effort")->setIntValue(3);
    QVERIFY(entry->isModified());
    p("Effort")->setIntValue(5);
    QVERIFY(!entry->isModified());

    auto* edit = qobject_cast<QLineEdit*>(editorFor(&browser, p("Label")));
    QVERIFY(edit);
    QVERIFY(!browser.browserProperty(p("Label"))->isModified());
    edit->clear();
    QTest::keyClicks(edit, "top");
    QCOMPARE(p("Label")->valueString(), QString("top"));
    QCOMPARE(p("Label")->macroMode(), BuildStepProperty::MacroExpandedCustom);
    QVERIFY(browser.browserProperty(p("Label"))->isModified());
}

void tst_BuildStepPropertyBrowser::editsBothWays_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("tree") << int(Browser::TreeBrowser);
    QTest::newRow("group boxes") << int(Browser::GroupBoxBrowser);
    QTest::newRow("buttons") << int(Browser::ButtonBrowser);
}

void tst_BuildStepPropertyBrowser::editsBothWays()
{
    QFETCH(int, type);
    Browser browser(m_set.get(), Browser::BrowserType(type));

    auto* spin = qobject_cast<QSpinBox*>(editorFor(&browser, p("Effort")));
    QVERIFY(spin);
    QCOMPARE(spin->maximum(), 10);
    spin->setValue(9);
    QCOMPARE(p("Effort")->intValue(), 9);
    p("Effort")->setIntValue(2);
    QCOMPARE(browser.browserProperty(p("Effort"))->valueText(), QString("2"));

    auto* combo = qobject_cast<QComboBox*>(editorFor(&browser, p("Mode")));
    QVERIFY(combo);
    QCOMPARE(combo->currentText(), QString("fast"));
    combo->setCurrentIndex(1);
    QCOMPARE(p("Mode")->valueString(), QString("slow"));
    p("Mode")->setValueString("fast");
    QCOMPARE(browser.browserProperty(p("Mode"))->valueText(), QString("fast"));

    auto* edit = qobject_cast<QLineEdit*>(editorFor(&browser, p("Label")));
    QVERIFY(edit);
    QTest::keyClicks(edit, "ab1"); // the pattern lets letters only
    QCOMPARE(p("Label")->valueString(), QString("ab"));
    p("Label")->setValueString("cd");
    QCOMPARE(browser.browserProperty(p("Label"))->valueText(), QString("cd"));

    m_set->setShowAdvancedSettings(true);
    auto* check = qobject_cast<QCheckBox*>(editorFor(&browser, p("Optimize")));
    QVERIFY(check);
    QVERIFY(check->isChecked());
    check->setChecked(false);
    QVERIFY(!p("Optimize")->boolValue());

    auto* path = qobject_cast<PathPropertyEditor*>(editorFor(&browser, p("Netlist")));
    QVERIFY(path);
    path->findChild<QLineEdit*>("txtEditor")->setText("/x/top.vhd");
    QCOMPARE(p("Netlist")->valueString(), QString("/x/top.vhd"));
    p("Netlist")->setValueString("/y/top.vhd");
    QCOMPARE(path->text(), QString("/y/top.vhd"));
    QVERIFY(browser.browserProperty(p("Netlist"))->isModified());
}

void tst_BuildStepPropertyBrowser::editabilityAndReadOnly()
{
    Browser browser(m_set.get());
    // Design-dependent: a string is disabled, a path stays enabled with a
    // read-only editor.
    QVERIFY(!browser.browserProperty(p("Part"))->isEnabled());
    QtProperty* out = browser.browserProperty(p("Out"));
    QVERIFY(out->isEnabled());
    auto* path = qobject_cast<PathPropertyEditor*>(editorFor(&browser, p("Out")));
    QVERIFY(path);
    QVERIFY(path->findChild<QLineEdit*>("txtEditor")->isReadOnly());
    QVERIFY(path->findChild<QToolButton*>("btnBrowse")->isEnabled());

    p("Effort")->setEditable(false);
    QVERIFY(!browser.browserProperty(p("Effort"))->isEnabled());
    p("Effort")->setEditable(true);

    browser.setReadOnly(true);
    for (QtProperty* entry : browser.propertyBrowser()->properties())
        QVERIFY2(!entry->isEnabled(), qPrintable(entry->propertyName()));
    browser.setReadOnly(false);
    QVERIFY(browser.browserProperty(p("Effort"))->isEnabled());
    QVERIFY(!browser.browserProperty(p("Part"))->isEnabled());
    for (QtProperty* entry : browser.propertyBrowser()->properties())
        QVERIFY(entry->isEnabled() || entry == browser.browserProperty(p("Part")));
}

void tst_BuildStepPropertyBrowser::browsingNeverChangesAReadOnlyPath()
{
    Browser browser(m_set.get());
    auto* out = qobject_cast<PathPropertyEditor*>(editorFor(&browser, p("Out")));
    QVERIFY(out);
    TestSupport::ScriptedAnswers answers;
    answers.answerText(m_work.path());
    QTest::mouseClick(out->findChild<QToolButton*>("btnBrowse"), Qt::LeftButton);
    QCOMPARE(answers.askedTitles(), QStringList{"Select Directory"});
    QCOMPARE(p("Out")->valueString(), QString());

    // An editable one takes the choice.
    auto* netlist = qobject_cast<PathPropertyEditor*>(editorFor(&browser, p("Netlist")));
    answers.answerText("/src/top.vhd");
    QTest::mouseClick(netlist->findChild<QToolButton*>("btnBrowse"), Qt::LeftButton);
    QCOMPARE(p("Netlist")->valueString(), QString("/src/top.vhd"));
}

void tst_BuildStepPropertyBrowser::startFolders_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("design"); // 0 none, 1 without structure, 2 with
    QTest::addColumn<QString>("expected"); // W: working folder, S: session
    QTest::newRow("one extension maps into the structure") << "Netlist" << "VHDL Files (*.vhd)" << "" << 2
                                                           << "W/hdl/other";
    QTest::newRow("two extensions") << "Netlist" << "HDL (*.vhd *.v)" << "" << 2 << "W";
    QTest::newRow("two filters") << "Netlist" << "VHDL (*.vhd);;Verilog (*.v)" << "" << 2 << "W";
    QTest::newRow("no pattern") << "Netlist" << "Anything" << "" << 2 << "W";
    QTest::newRow("no structure") << "Netlist" << "VHDL Files (*.vhd)" << "" << 1 << "W";
    QTest::newRow("file without design") << "Netlist" << "VHDL Files (*.vhd)" << "" << 0 << "S";
    QTest::newRow("empty path") << "Out" << "" << "" << 1 << "W";
    QTest::newRow("path with value") << "Out" << "" << "/opt/out" << 1 << "/opt/out";
    QTest::newRow("path without design") << "Out" << "" << "" << 0 << "S";
}

void tst_BuildStepPropertyBrowser::startFolders()
{
    QFETCH(QString, property);
    QFETCH(QString, filter);
    QFETCH(QString, value);
    QFETCH(int, design);
    QFETCH(QString, expected);
    if (design)
        activateDesign(design == 2);
    p(property)->setFileNameFilter(filter);
    p(property)->setValueString(value);
    expected.replace(QRegularExpression("^W"), m_work.path()).replace(QRegularExpression("^S"), m_session.path());

    PathPropertyManager manager;
    QtProperty* entry = manager.addProperty(property);
    manager.addPropertyData(entry, p(property));
    QCOMPARE(QDir::cleanPath(manager.defaultStartPath(entry)), QDir::cleanPath(expected));

    if (property == "Netlist" && design == 2 && expected.endsWith("other")) {
        // Browsing creates the folder, then opens the dialog there.
        FileEditorFactory factory;
        factory.addPropertyManager(&manager);
        std::unique_ptr<QWidget> editor(factory.createEditor(entry, nullptr));
        TestSupport::ScriptedAnswers answers;
        answers.answerCancel();
        QTest::mouseClick(editor->findChild<QToolButton*>("btnBrowse"), Qt::LeftButton);
        QVERIFY(QDir(expected).exists());
        QCOMPARE(answers.records().value(0).question.directory, manager.defaultStartPath(entry));
        QCOMPARE(answers.records().value(0).question.filter, filter);
    }
}

void tst_BuildStepPropertyBrowser::listsUseTheSeparator()
{
    p("Sources")->setFileList({"a", "b"});
    Browser browser(m_set.get());
    auto* editor = qobject_cast<PathPropertyEditor*>(editorFor(&browser, p("Sources")));
    QVERIFY(editor);
    auto* text = editor->findChild<QLineEdit*>("txtEditor");
    QCOMPARE(text->text(), QString("a;b"));
    text->setText("a;b;c");
    QCOMPARE(editor->currentValues(), (QStringList{"a", "b", "c"}));
    QCOMPARE(p("Sources")->fileList(), (QStringList{"a", "b", "c"}));

    // The list dialog shows the values and writes back what it accepts.
    QStringList shown;
    QString title;
    QTimer::singleShot(0, this, [&]() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        title = dialog->windowTitle();
        auto* list = dialog->findChild<CoreGui::StringListWidget*>();
        shown = list->stringList();
        list->setStringList({"d", "e"});
        dialog->accept();
    });
    QTest::mouseClick(editor->findChild<QToolButton*>("btnBrowse"), Qt::LeftButton);
    QCOMPARE(title, QString("Sources"));
    QCOMPARE(shown, (QStringList{"a", "b", "c"}));
    QCOMPARE(text->text(), QString("d;e"));
    QCOMPARE(p("Sources")->fileList(), (QStringList{"d", "e"}));
}

void tst_BuildStepPropertyBrowser::destroyedSetEmptiesTheBrowser()
{
    Browser browser(m_set.get());
    QVERIFY(!browser.propertyBrowser()->properties().isEmpty());
    m_set.reset();
    QVERIFY(browser.propertyBrowser()->properties().isEmpty());
}

TRV_TEST_MAIN(tst_BuildStepPropertyBrowser)
#include "tst_buildsteppropertybrowser.moc"
