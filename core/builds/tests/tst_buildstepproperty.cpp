#include <testsupport/teststep.h>

#include <builds/buildsteppropertymanager.h>
#include <manager/designmanager.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <corvexacore/task.h>

#include <QtTest>
#include <testsupport/testmain.h>

using TervalonCore::BuildStepProperty;
using TervalonCore::BuildStepPropertyManager;
using TervalonCore::DesignManager;

// Typed build-step properties, their definition-file lines and the property
// set that loads, reloads, compares and stores them.
class tst_BuildStepProperty : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void setValueString_data();
    void setValueString();
    void limitsAndEnums();
    void listsKeepTheirSeparatorsInFiles_data();
    void listsKeepTheirSeparatorsInFiles();
    void macroElements();
    void definitionLines_data();
    void definitionLines();
    void loadingFiles();
    void reloadKeepsValuesEvenWithBadLines();
    void compareWithReference();
    void importingUnknownElements();
};

void tst_BuildStepProperty::initTestCase()
{
    QVERIFY(DesignManager::instance());
    DesignManager::instance()->setExecutionStyle(DesignManager::CommandLineExecution);
}

void tst_BuildStepProperty::setValueString_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("error");
    const int integer = BuildStepProperty::TypeInteger;
    const int boolean = BuildStepProperty::TypeBool;
    const int enumeration = BuildStepProperty::TypeEnum;
    const int list = BuildStepProperty::TypeFileList;
    QTest::newRow("int clamped") << integer << "15" << true << "10" << "";
    QTest::newRow("int refused") << integer << "x" << false << "3"
                                 << "The specified value x is not a valid integer.";
    QTest::newRow("bool yes") << boolean << "yes" << true << "TRUE" << "";
    QTest::newRow("bool True") << boolean << "True" << true << "TRUE" << "";
    QTest::newRow("bool 0") << boolean << "0" << true << "FALSE" << "";
    QTest::newRow("bool refused") << boolean << "on" << false << "FALSE"
                                  << "The specified value on is not a valid bool. Either use TRUE, YES or 1 or "
                                     "their opposites.";
    QTest::newRow("enum exact") << enumeration << "B" << true << "B" << "";
    QTest::newRow("enum case refused")
        << enumeration << "a" << false << "A"
        << "The specified value \"a\" is not one of the possible enum values which are: A|B";
    QTest::newRow("file list sorted, unique") << list << "b,a,b" << true << "a,b" << "";
    QTest::newRow("string with separators") << int(BuildStepProperty::TypeString) << "a|b,c" << true << "a|b,c"
                                            << "";
    QTest::newRow("undefined refuses") << int(BuildStepProperty::TypeUndefined) << "x" << false << "" << "";
}

void tst_BuildStepProperty::setValueString()
{
    QFETCH(int, type);
    QFETCH(QString, input);
    QFETCH(bool, accepted);
    QFETCH(QString, stored);
    QFETCH(QString, error);
    BuildStepProperty property;
    property.setType(BuildStepProperty::PropertyType(type));
    property.setIntMin(0);
    property.setIntMax(10);
    property.setEnumPossibleValuesDisplayed({QStringLiteral("A"), QStringLiteral("B")});
    if (type == BuildStepProperty::TypeInteger)
        QVERIFY(property.setValueString(QStringLiteral("3")));
    if (type == BuildStepProperty::TypeBool)
        QVERIFY(property.setValueString(QStringLiteral("FALSE")));
    if (type == BuildStepProperty::TypeEnum)
        QVERIFY(property.setValueString(QStringLiteral("A")));
    property.setModificationState(false);
    // Text that means the held value ("0" for FALSE) changes nothing.
    const int changes = accepted && stored != property.valueString() ? 1 : 0;
    QSignalSpy changed(&property, &BuildStepProperty::valueChanged);
    QString message;
    QCOMPARE(property.setValueString(input, &message), accepted);
    QCOMPARE(property.valueString(), stored);
    QCOMPARE(message, error);
    QCOMPARE(changed.size(), changes);
    QCOMPARE(property.isModified(), changes == 1);
    // The held text again: accepted, silent.
    QVERIFY(property.setValueString(property.valueString()));
    QCOMPARE(changed.size(), changes);
}

void tst_BuildStepProperty::limitsAndEnums()
{
    BuildStepProperty number;
    number.setType(BuildStepProperty::TypeInteger);
    number.setValueString(QStringLiteral("5"));
    QSignalSpy possible(&number, &BuildStepProperty::possibleValuesDisplayedChanged);
    number.setIntMin(10);
    QCOMPARE(number.valueString(), QStringLiteral("10"));
    QCOMPARE(possible.size(), 1);

    BuildStepProperty choice;
    choice.setType(BuildStepProperty::TypeEnum);
    choice.setEnumPossibleValuesDisplayed({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    choice.setDefaultValueString(QStringLiteral("B"));
    choice.setValueString(QStringLiteral("C"));
    choice.setEnumPossibleValuesDisplayed({QStringLiteral("A"), QStringLiteral("B")});
    QCOMPARE(choice.valueString(), QStringLiteral("B"));
    choice.setEnumPossibleValuesDisplayed({QStringLiteral("X"), QStringLiteral("Y")});
    QCOMPARE(choice.valueString(), QStringLiteral("X"));

    BuildStepProperty flag;
    flag.setType(BuildStepProperty::TypeBool);
    flag.setDefaultValueString(QStringLiteral("TRUE"));
    flag.setValueString(QStringLiteral("true"));
    QVERIFY(flag.matchesDefault());
    BuildStepProperty variant;
    variant.setType(BuildStepProperty::TypeVariant);
    QVERIFY(variant.matchesDefault());
    QVERIFY(!variant.isExportable());

    BuildStepProperty files;
    files.setType(BuildStepProperty::TypeFileList);
    files.setValueString(QStringLiteral("b,a"));
    QCOMPARE(files.fileListString(BuildStepProperty::FileListStringFormat_0), QStringLiteral("{\"a\" \"b\" }"));
    files.setDefaultValueString(QStringLiteral("x,y"));
    files.setListSeperatorBackend(QStringLiteral(";"));
    QCOMPARE(files.valueString(), QStringLiteral("a;b"));
    QCOMPARE(files.defaultValueString(), QStringLiteral("x;y"));
    QCOMPARE(files.fileList(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    BuildStepProperty text;
    text.setValueString(QStringLiteral("Upper"));
    text.setStringRegExp(BuildStepProperty::makeRegExp(QStringLiteral("[a-z]*"), 0, true));
    QCOMPARE(text.valueString(), QString());
    QVERIFY(text.matchesStringRegExp(QStringLiteral("lower")));
    QVERIFY(!text.matchesStringRegExp(QStringLiteral("lower1")));
    QVERIFY(BuildStepProperty::makeRegExp(QStringLiteral("*.v?d"), 1, false).match(QStringLiteral("TOP.VHD")).hasMatch());
    QVERIFY(BuildStepProperty::makeRegExp(QStringLiteral("a.b"), 2, true).match(QStringLiteral("a.b")).hasMatch());
    QVERIFY(!BuildStepProperty::makeRegExp(QStringLiteral("a.b"), 2, true).match(QStringLiteral("axb")).hasMatch());
}

void tst_BuildStepProperty::listsKeepTheirSeparatorsInFiles_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("separators");
    QTest::newRow("file list") << int(BuildStepProperty::TypeFileList) << "a,b" << "a|b" << true;
    QTest::newRow("string") << int(BuildStepProperty::TypeString) << "x|y,z" << "x|y,z" << false;
    QTest::newRow("path") << int(BuildStepProperty::TypePath) << "/p,q|r" << "/p,q|r" << false;
}

void tst_BuildStepProperty::listsKeepTheirSeparatorsInFiles()
{
    QFETCH(int, type);
    QFETCH(QString, value);
    QFETCH(QString, stored);
    QFETCH(bool, separators);
    BuildStepPropertyManager set;
    BuildStepProperty* property = set.addProperty(QStringLiteral("P"));
    property->setType(BuildStepProperty::PropertyType(type));
    QVERIFY(property->setValueString(value));
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("tervalon:properties"));
    doc.appendChild(root);
    QCOMPARE(set.exportManagerProperties(&doc, &root, true, false), 0);
    const QDomElement element = root.firstChildElement(QStringLiteral("tervalon:property"));
    QCOMPARE(element.firstChildElement(QStringLiteral("tervalon:value")).text(), stored);
    QCOMPARE(!element.firstChildElement(QStringLiteral("tervalon:seperatorStorage")).isNull(), separators);

    BuildStepPropertyManager back;
    BuildStepProperty* known = back.addProperty(QStringLiteral("p"));
    known->setType(BuildStepProperty::PropertyType(type));
    QCOMPARE(back.importManagerProperties(&doc, &root), 0);
    QCOMPARE(known->valueString(), value);
    BuildStepPropertyManager unknown;
    QCOMPARE(unknown.importManagerProperties(&doc, &root), 0);
    QCOMPARE(unknown.getPropertyValueString(QStringLiteral("P")), value);
}

void tst_BuildStepProperty::macroElements()
{
    BuildStepPropertyManager set;
    BuildStepProperty* macro = set.addProperty(QStringLiteral("OUT"));
    macro->setIsMacro(true);
    QCOMPARE(macro->valueString(), QStringLiteral("%{OUT}"));
    macro->setMacroMode(BuildStepProperty::MacroExpandedCustom);
    macro->setValueString(QStringLiteral("/tmp/out"));
    macro->setNote(QStringLiteral("a note"));
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("tervalon:macros"));
    doc.appendChild(root);
    set.exportMacros(BuildStepProperty::MacroExpandedCustom, &doc, &root);
    QDomElement properties = doc.createElement(QStringLiteral("tervalon:properties"));
    set.exportManagerProperties(&doc, &properties, true, true);
    QVERIFY(properties.firstChildElement().isNull());
    const QDomElement element = root.firstChildElement(QStringLiteral("tervalon:macro"));
    QCOMPARE(element.firstChildElement(QStringLiteral("tervalon:value")).text(), QStringLiteral("/tmp/out"));
    QVERIFY(element.firstChildElement(QStringLiteral("tervalon:editable")).isNull());
    QVERIFY(element.firstChildElement(QStringLiteral("tervalon:note")).isNull());

    BuildStepPropertyManager back;
    Core::Task task(QStringLiteral("import"));
    back.setExportTask(&task);
    QCOMPARE(back.importMacros(BuildStepProperty::MacroExpandedCustom, &doc, &root), 0);
    BuildStepProperty* added = back.containsProperty(QStringLiteral("OUT"));
    QVERIFY(added && added->isMacro());
    QCOMPARE(added->valueString(), QStringLiteral("/tmp/out"));
    QCOMPARE(added->defaultValueString(), QStringLiteral("%{OUT}"));
    QVERIFY(task.logText().contains(QLatin1String("does not match any of the default macros with name: OUT")));
}

void tst_BuildStepProperty::definitionLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("expected");
    QTest::newRow("23 columns") << definitionLine({"N", "", "Int", "", "3", "Standard", "A|B", "true", "true", "-n",
                                                   "", "9", "1", "2"})
                                << true << "int" << "3 1..9 step 2 A::B editable";
    QTest::newRow("22 columns") << definitionLine({"N", "", "Int"}, 22) << false << "name" << "N";
    QTest::newRow("24 columns") << definitionLine({"N"}, 24) << true << "name" << "N";
    QTest::newRow("empty name") << definitionLine({"", "", "Int"}) << false << "name" << "";
    QTest::newRow("aliases") << definitionLine({"N", "S::A|S::-B|C|S::x::y"}) << true << "aliases"
                             << "A:S:0 B:S:1";
    QTest::newRow("enum defaults") << definitionLine({"N", "", "Enum", "", "", "", "", "", "", "", "", "", "", "",
                                                      "A|B"})
                                   << true << "enum" << "A A A,B A,B";
    QTest::newRow("lower-case type") << definitionLine({"N", "", "int"}) << true << "type" << "2";
    QTest::newRow("list separator") << definitionLine({"N", "", "FileList", ";", "a|b"}) << true << "value"
                                    << "a;b a;b";
    QTest::newRow("default separator") << definitionLine({"N", "", "FileList", "", "a|b"}) << true << "value"
                                       << "a|b a|b";
    QTest::newRow("editable True, visible 1") << definitionLine({"N", "", "", "", "", "", "", "True", "1"}) << true
                                              << "flags" << "editable hidden state-dependent";
    QTest::newRow("state and design flags") << definitionLine({"N", "", "", "", "", "", "", "", "", "", "", "", "",
                                                               "", "", "", "", "", "", "", "", "FALSE", "true"})
                                            << true << "flags" << "read-only hidden design-dependent";
    QTest::newRow("comma in description") << definitionLine({"N", "", "", "", "", "", "", "", "", "", "", "", "",
                                                             "", "", "", "", "", "", "a,b"})
                                          << true << "description" << "a";
}

void tst_BuildStepProperty::definitionLines()
{
    QFETCH(QString, line);
    QFETCH(bool, complete);
    QFETCH(QString, check);
    QFETCH(QString, expected);
    BuildStepProperty property;
    QCOMPARE(property.fromCsvString(line), complete);
    QVERIFY(!property.isInternal());
    QString actual;
    if (check == QLatin1String("name")) {
        actual = property.propertyName();
    } else if (check == QLatin1String("int")) {
        actual = QStringLiteral("%1 %2..%3 step %4 %5 %6")
                     .arg(property.valueString())
                     .arg(property.intMin())
                     .arg(property.intMax())
                     .arg(property.intStep())
                     .arg(property.category().toString(QStringLiteral("::")))
                     .arg(property.editable() ? QStringLiteral("editable") : QStringLiteral("read-only"));
    } else if (check == QLatin1String("aliases")) {
        QStringList parts;
        for (const TervalonCore::PropertyAlias& alias : property.aliases())
            parts << QStringLiteral("%1:%2:%3").arg(alias.aliasName, alias.stepName).arg(alias.inverted);
        actual = parts.join(QLatin1Char(' '));
    } else if (check == QLatin1String("enum")) {
        actual = QStringList{property.valueString(), property.defaultValueString(),
                             property.enumPossibleValuesDisplayed().join(QLatin1Char(',')),
                             property.enumPossibleValuesCommandLine().join(QLatin1Char(','))}
                     .join(QLatin1Char(' '));
    } else if (check == QLatin1String("type")) {
        actual = QString::number(property.type());
    } else if (check == QLatin1String("value")) {
        actual = property.valueString() + QLatin1Char(' ') + property.defaultValueString();
    } else if (check == QLatin1String("flags")) {
        actual = QStringList{property.editable() ? QStringLiteral("editable") : QStringLiteral("read-only"),
                             property.visible() ? QStringLiteral("visible") : QStringLiteral("hidden"),
                             property.designDependent() ? QStringLiteral("design-dependent")
                                                        : (property.stateDependent() ? QStringLiteral("state-dependent")
                                                                                     : QStringLiteral("independent"))}
                     .join(QLatin1Char(' '));
    } else if (check == QLatin1String("description")) {
        actual = property.description();
    }
    QCOMPARE(actual, expected);
}

void tst_BuildStepProperty::loadingFiles()
{
    TestSupport::TemporaryFolder folder;
    const QString path = folder.writeFile(QStringLiteral("Step.csv"), testDefinitions());
    BuildStepPropertyManager set;
    set.setObjectName(QStringLiteral("Step"));
    set.addProperty(QStringLiteral("Internal One"), QStringLiteral("kept"));
    QCOMPARE(set.loadDefaultProperties(path), 0);
    QCOMPARE(set.loadDefaultProperties(path), 0);
    QCOMPARE(set.allProperties().size(), 1 + 7 + 1);
    BuildStepProperty* file = set.containsProperty(QStringLiteral("properties file"));
    QVERIFY(file);
    QCOMPARE(file->valueString(), path);
    QCOMPARE(file->defaultValueString(), path);
    QVERIFY(!file->isExportable());
    QCOMPARE(set.getPropertyValueString(QStringLiteral("Sources")), QString());
    QCOMPARE(set.containsProperty(QStringLiteral("Quick"), true, QStringLiteral("test")),
             set.containsProperty(QStringLiteral("Effort")));
    QVERIFY(!set.containsProperty(QStringLiteral("Quick"), true, QStringLiteral("Other")));
    set.clear();
    QCOMPARE(set.allProperties().size(), 2);

    // A missing file changes nothing and says where it was looked for; the
    // command-line style shows no box.
    TestSupport::ScriptedAnswers answers;
    Core::Task task(QStringLiteral("load"));
    set.addProperty(QStringLiteral("Extra"));
    QCOMPARE(set.loadDefaultProperties(folder.filePath(QStringLiteral("none.csv")), &task), 2);
    QCOMPARE(set.allProperties().size(), 3);
    QVERIFY(task.logText().contains(QStringLiteral("Failed to find property file for step: \"Step\". Build property "
                                                   "file expected at: ")
                                    + folder.filePath(QStringLiteral("none.csv"))));
    QVERIFY(answers.records().isEmpty() || answers.records().first().source != Core::IQuestionScript::Shown);

    // Only the header: complete, and the internal properties stay.
    const QString header = folder.writeFile(QStringLiteral("Header.csv"), "name,aliases\n");
    QCOMPARE(set.loadDefaultProperties(header), 0);
    QCOMPARE(set.allProperties().size(), 3);
}

void tst_BuildStepProperty::reloadKeepsValuesEvenWithBadLines()
{
    TestSupport::TemporaryFolder folder;
    const QString path = folder.writeFile(QStringLiteral("Step.csv"), testDefinitions());
    BuildStepPropertyManager set;
    QCOMPARE(set.loadDefaultProperties(path), 0);
    set.setPropertyValueString(QStringLiteral("Effort"), QStringLiteral("7"));
    set.setPropertyValueString(QStringLiteral("Sources"), QStringLiteral("b.vhd;a.vhd"));
    set.setPropertyValueString(QStringLiteral("Label"), QStringLiteral("mine"));

    // The new file renames Effort (keeping the old name as an alias), drops
    // Label, gives Sources another separator and holds a broken line.
    QByteArray next = testDefinitions();
    next.replace("Effort,Test::-Quick|Other::Level", "Work,Any::Effort");
    next.replace("Label,", "Title,");
    next.replace("Sources,,FileList,;", "Sources,,FileList,:");
    next += "Broken,,Int\n";
    const QString changed = folder.writeFile(QStringLiteral("Next.csv"), next);
    Core::Task task(QStringLiteral("reload"));
    QCOMPARE(set.loadNewPropertiesFile(changed, &task), 1);
    QCOMPARE(set.getPropertyValueString(QStringLiteral("Work")), QStringLiteral("7"));
    QCOMPARE(set.getPropertyValueString(QStringLiteral("Sources")), QStringLiteral("a.vhd:b.vhd"));
    const QString log = task.logText();
    QVERIFY(log.contains(QLatin1String("Successfully matched and updated property \"Effort\" with new value \"7\" "
                                       "(old value \"5\").")));
    QVERIFY(log.contains(QLatin1String("Property \"Label\" with value \"mine\" could not be matched")));
    QVERIFY(log.contains(QLatin1String("Property \"Mode\" with value \"fast\" matched, but is the same")));
}

void tst_BuildStepProperty::compareWithReference()
{
    TestSupport::TemporaryFolder folder;
    const QString path = folder.writeFile(QStringLiteral("Step.csv"), testDefinitions());
    BuildStepPropertyManager current;
    QCOMPARE(current.loadDefaultProperties(path), 0);
    BuildStepPropertyManager reference;
    reference.clone(&current, true);
    QVERIFY(!reference.containsProperty(QStringLiteral("Verbose")));
    QVERIFY(current.compare(&reference, nullptr, false, true));

    current.setPropertyValueString(QStringLiteral("Verbose"), QStringLiteral("TRUE"));
    QVERIFY(current.compare(&reference, nullptr, false, true));
    current.setPropertyValueString(QStringLiteral("Mode"), QStringLiteral("slow"));
    reference.addProperty(QStringLiteral("Gone"), QStringLiteral("old"))->setStateDependent(false);
    Core::PropertyDiffInfo diff;
    QVERIFY(!current.compare(&reference, &diff, false, true));
    QCOMPARE(diff.changed.value(QStringLiteral("Mode")), QStringLiteral("slow,fast"));
    QCOMPARE(diff.removed.value(QStringLiteral("Gone")), QStringLiteral("old"));
    QVERIFY(!diff.changed.contains(QStringLiteral("Verbose")));

    QStringList lines;
    QVERIFY(current.hasModifiedProperties(&lines));
    QCOMPARE(lines.first(), QStringLiteral("1. Mode: slow (Default = fast)"));
}

void tst_BuildStepProperty::importingUnknownElements()
{
    QDomDocument doc;
    QVERIFY(doc.setContent(QStringLiteral(
        "<tervalon:properties>"
        "<tervalon:property><tervalon:name>Files</tervalon:name><tervalon:seperatorStorage>|"
        "</tervalon:seperatorStorage><tervalon:seperatorBackend>;</tervalon:seperatorBackend>"
        "<tervalon:value>a|b</tervalon:value><tervalon:note>n</tervalon:note></tervalon:property>"
        "<tervalon:property><tervalon:name>Known</tervalon:name><tervalon:value>v</tervalon:value></tervalon:property>"
        "<tervalon:property><tervalon:value>no name</tervalon:value></tervalon:property>"
        "</tervalon:properties>")));
    QDomElement root = doc.documentElement();
    BuildStepPropertyManager set;
    BuildStepProperty* known = set.addProperty(QStringLiteral("Known"));
    known->setEditable(false);
    QCOMPARE(set.importManagerProperties(&doc, &root), 1);
    BuildStepProperty* files = set.containsProperty(QStringLiteral("Files"));
    QVERIFY(files);
    QCOMPARE(files->valueString(), QStringLiteral("a;b"));
    QCOMPARE(files->note(), QStringLiteral("n"));
    QCOMPARE(known->valueString(), QStringLiteral("v"));
    QVERIFY(known->editable());
}

TRV_TEST_MAIN(tst_BuildStepProperty)
#include "tst_buildstepproperty.moc"
