#include <interfaces/icommandlineparser.h>
#include <interfaces/idesign.h>
#include <interfaces/idesignparser.h>
#include <interfaces/ilinkedextension.h>

#include <QtTest>
#include <testsupport/fakedesign.h>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using TervalonCore::Interfaces::IDesign;
using TervalonCore::Interfaces::IDesignParser;

namespace {

// A parser that offers only the formats it is given as input formats.
class FormatsParser : public IDesignParser
{
public:
    QMap<QString, QString> formats;
    QMap<QString, QString> supportedFormats(Core::CorvexaCategory category, DesignIdParameters) const override
    {
        return category == Core::CorvexaCategory(QStringLiteral("Input Parsers")) ? formats
                                                                                   : QMap<QString, QString>();
    }
};

class EmptyParser : public IDesignParser
{
};

class EmptyExtension : public Interfaces::ILinkedExtension
{
};

} // namespace

class tst_CoreInterfaces : public QObject
{
    Q_OBJECT

private slots:
    void designEnumerationTexts();
    void designItemFlagValues();
    void parserDefaultsOfferNothing();
    void inputFormatsDialogFilter_data();
    void inputFormatsDialogFilter();
    void linkedExtensionDefaults();
    void fakeDesignAnswersFromItsMembers();
};

void tst_CoreInterfaces::designEnumerationTexts()
{
    TestSupport::FakeDesign design;
    QCOMPARE(design.taskNameToString(IDesign::TaskLocalizeDesign), QStringLiteral("Localizing Design"));
    QCOMPARE(design.taskNameToString(IDesign::TaskRebuildFileTree), QStringLiteral("Rebuilding File Tree"));
    QCOMPARE(design.taskNameToString(IDesign::TaskCloneDesign), QStringLiteral("Cloning Design"));
    QCOMPARE(design.taskNameToString(IDesign::TaskStepVersion), QStringLiteral("Stepping Design Version"));
    QCOMPARE(design.taskNameToString(IDesign::TaskAddDesignFiles), QStringLiteral("Adding Design Files"));
    // Unknown values: an empty text for tasks, null texts for the others.
    const QString unknown_task = design.taskNameToString(IDesign::ContainedTasks(5));
    QVERIFY(unknown_task.isEmpty() && !unknown_task.isNull());
    QVERIFY(design.taskNameToString(IDesign::ContainedTasks(-1)).isEmpty());
    QCOMPARE(IDesign::localizeTargetPathsToString(IDesign::TargetStructureSpecification),
             QStringLiteral("Design Structure Layout"));
    QCOMPARE(IDesign::localizeTargetPathsToString(IDesign::PlaceInRoot), QStringLiteral("Place In Root"));
    QVERIFY(IDesign::localizeTargetPathsToString(IDesign::LocalizeTargetPaths(2)).isNull());
    QCOMPARE(IDesign::localizeConflictHandlingToString(IDesign::ConflictOverwrite), QStringLiteral("Overwrite"));
    QCOMPARE(IDesign::localizeConflictHandlingToString(IDesign::ConflictSkip), QStringLiteral("Skip"));
    QCOMPARE(IDesign::localizeConflictHandlingToString(IDesign::ConflictPromptUser), QStringLiteral("Prompt User"));
    QVERIFY(IDesign::localizeConflictHandlingToString(IDesign::LocalizeConflictHandling(3)).isNull());
}

void tst_CoreInterfaces::designItemFlagValues()
{
    // Stored in files and passed as numbers between plug-ins.
    QCOMPARE(int(ItemFiles | ItemProperties | ItemDetails | ItemVersionHistory | ItemFolders
                 | ItemPreviousVersionDesign | ItemDesignStructure | ItemBuildConfigurations),
             0xFF);
    QCOMPARE(int(AllDesignItems), 0xFF);
    // Replacing the folder choice clears the mask; every choice lies inside it.
    const int choices = IDesignParser::FolderEmptyFirst | IDesignParser::FolderUseAsIs
                        | IDesignParser::FolderAutomaticMerge | IDesignParser::FolderManualMerge;
    QCOMPARE(choices & ~int(IDesignParser::ExistingFolderMask), 0);
    QCOMPARE(int(IDesignParser::ExistingFolderMask), 0x7C00);
    QCOMPARE(int(IDesign::ManualMerge), 5);
    QCOMPARE(int(IDesign::PromptForFolderHandling), 3);
}

void tst_CoreInterfaces::parserDefaultsOfferNothing()
{
    EmptyParser parser;
    const Core::CorvexaCategory category(QStringLiteral("Input Parsers"));
    QVERIFY(parser.supportedNonFileParsers(category, DesignIdParameters()).isEmpty());
    QVERIFY(!parser.nonFileParserAction(category, QStringLiteral("x")));
    QVERIFY(parser.nonFileOutputParserCategory(QStringLiteral("x")) == Core::CorvexaCategory());
    QVERIFY(parser.supportedFormats(category, DesignIdParameters()).isEmpty());
    QVERIFY(parser.supportedInputFormatsDialogFilter(QString()).isEmpty());
    QVERIFY(!parser.parseDesignFromFile(QStringLiteral("/a.tvd.xml"), QString(), AllDesignItems, {}, nullptr));
    QVERIFY(!parser.parseDesignToFile(nullptr, QStringLiteral("/a.tvd.xml"), QString(), AllDesignItems, {}, nullptr));
    QVERIFY(parser.actions(category, DesignIdParameters()).isEmpty());
    QVERIFY(!parser.action(category, QStringLiteral("x")));
    QVERIFY(parser.outputParserCategory(QStringLiteral("x")) == Core::CorvexaCategory());
    QVERIFY(parser.extractDesignParametersFromFile(QStringLiteral("/a.tvd.xml"), nullptr).name.isEmpty());
    QVERIFY(parser.supportedDesignParameterExtractionFileFormats().isEmpty());
}

void tst_CoreInterfaces::inputFormatsDialogFilter_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    QTest::newRow("one format, two extensions")
        << "Design Files" << "Design Files (*.tvd.xml);;Design Files (*.xml)";
    QTest::newRow("all formats in key order")
        << "" << "Design Files (*.tvd.xml);;Design Files (*.xml);;Lists (*.lst);;Lists (*. f)";
    QTest::newRow("unknown format") << "Nothing" << "";
    QTest::newRow("empty parts dropped, blanks kept") << "Lists" << "Lists (*.lst);;Lists (*. f)";
}

void tst_CoreInterfaces::inputFormatsDialogFilter()
{
    QFETCH(QString, format);
    QFETCH(QString, expected);
    FormatsParser parser;
    parser.formats.insert(QStringLiteral("Design Files"), QStringLiteral("tvd.xml,xml"));
    parser.formats.insert(QStringLiteral("Lists"), QStringLiteral(",lst,, f"));
    QCOMPARE(parser.supportedInputFormatsDialogFilter(format), expected);
}

void tst_CoreInterfaces::linkedExtensionDefaults()
{
    EmptyExtension extension;
    QVERIFY(extension.designStructureIDs().isEmpty() && !extension.isDesignStructureIDsInversed());
    QVERIFY(extension.designStructureOriginNames().isEmpty() && !extension.isDesignStructureOriginNamesInversed());
    QVERIFY(extension.designTypeNames().isEmpty() && !extension.isDesignTypeNamesInversed());
}

void tst_CoreInterfaces::fakeDesignAnswersFromItsMembers()
{
    TestSupport::FakeDesign fake;
    fake.name = QStringLiteral("Alpha");
    fake.vendor = QStringLiteral("Acme");
    fake.workingFolder_ = QStringLiteral("/work/alpha");
    IDesign* design = &fake;
    QCOMPARE(design->designId(QStringLiteral(":")), QStringLiteral("acme:global:alpha:0.000"));
    QCOMPARE(design->workingFolderName(), QStringLiteral("alpha"));
    QCOMPARE(qobject_cast<IDesign*>(design->objectBase()), design);

    QSignalSpy changes(&fake, &TestSupport::FakeDesign::designPropertyValueChanged);
    QVERIFY(design->setDesignPropertyValue(QStringLiteral("Project"), QStringLiteral("P1")));
    QVERIFY(design->setDesignPropertyValue(QStringLiteral("Project"), QStringLiteral("P1")));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(design->getDesignPropertyValue(QStringLiteral("Project")).toString(), QStringLiteral("P1"));
}

TRV_TEST_GUILESS_MAIN(tst_CoreInterfaces)
#include "tst_coreinterfaces.moc"
