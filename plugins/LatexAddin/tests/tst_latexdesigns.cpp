// LaTeX document designs as the programs start the plug-in: the type and its
// structure, the check of that structure after the registry has read the
// session's structures, the source and top-level queries, the build
// templates offered for a design and loaded by name, and the plug-in's
// settings page and property provider.
#include "latextestsession.h"

#include "../configpagelatexdesigns.h"
#include "../latexaddinpropertyprovider.h"
#include "../latexdesignmanager.h"
#include "../latexextensions.h"

#include <builds/buildconfiguration.h>
#include <builds/buildsteplist.h>
#include <builds/buildstep.h>
#include <builds/buildstepproperty.h>
#include <builds/buildsteppropertymanager.h>
#include <items/designfile.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <testsupport/designfixture.h>
#include <testsupport/loggedmessages.h>

#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using Latex::LatexAddin;
using Latex::LatexDesign;
using Latex::LatexDesignManager;
using Latex::LatexExtensions;
using TervalonCore::BuildConfiguration;
using TervalonCore::DesignStructureManager;

class tst_LatexDesigns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void normalStartReportsNoMissingStructure();
    void typeAndStructureAreBound();
    void missingStructureIsReported_data();
    void missingStructureIsReported();
    void topLevelAndSourceQueries_data();
    void topLevelAndSourceQueries();
    void sourceFilesOfADesign();
    void templatesOfferedPerType_data();
    void templatesOfferedPerType();
    void templatesLoadByExactName();
    void settingsPageAndPropertyProvider();

private:
    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_files;
    LatexAddin m_plugin;
    QString m_startErrors;
    QStringList m_startLog;
};

void tst_LatexDesigns::initTestCase()
{
    bool started = false;
    m_startLog = TestSupport::loggedMessages(
        [this, &started] { started = LatexTest::startSession(m_session, &m_plugin, &m_startErrors); });
    QVERIFY(started);
}

// The plug-in starts before the registry has read the session's structures:
// it reports nothing then, and the structure is there once they are read.
void tst_LatexDesigns::normalStartReportsNoMissingStructure()
{
    QCOMPARE(m_startErrors, QString());
    QVERIFY(!m_startLog.contains(LatexAddin::missingStructureMessage()));
    QVERIFY(DesignStructureManager::instance()->designStructureNames().contains(QStringLiteral("Latex Document")));
}

void tst_LatexDesigns::typeAndStructureAreBound()
{
    TervalonCore::DesignManager* designs = TervalonCore::DesignManager::instance();
    QVERIFY(designs->designTypeNames().contains(QStringLiteral("Latex Document")));
    QCOMPARE(DesignStructureManager::instance()->defaultStructureIdForDesignType(QStringLiteral("Latex Document")),
             QStringLiteral("Latex Document"));
    QVERIFY(!designs->designTypeIcon(QStringLiteral("Latex Document")).isNull());

    // The factory makes LaTeX designs, so a copy of a LaTeX design is one too.
    LatexDesign design(QStringLiteral("Paper"), QStringLiteral("Latex Document"));
    QCOMPARE(design.designTypeName(), QStringLiteral("Latex Document"));
    QVERIFY(design.designStructure());
    std::unique_ptr<TervalonCore::Interfaces::IDesign> copy(design.createDesignTypeInstance());
    QVERIFY(copy);
    QVERIFY(qobject_cast<LatexDesign*>(copy->objectBase()));
    QCOMPARE(design.instanceFactoryInfo().instanceName(), QStringLiteral("Paper"));
    QVERIFY(!Core::ObjectManager::getSharedProperty(&design, QStringLiteral("cvx.role.Decoration")).value().isNull());
}

void tst_LatexDesigns::missingStructureIsReported_data()
{
    QTest::addColumn<QString>("registered");
    QTest::addColumn<bool>("reported");
    QTest::newRow("registered") << "Latex Document" << false;
    QTest::newRow("other letter case") << "latex document" << true;
}

// Once the registry has read the structures, the check answers at once.
void tst_LatexDesigns::missingStructureIsReported()
{
    QFETCH(QString, registered);
    QFETCH(bool, reported);
    DesignStructureManager* structures = DesignStructureManager::instance();
    if (registered != QLatin1String("Latex Document")) {
        QVERIFY(structures->removeDesignStructureWithName(QStringLiteral("Latex Document"), false));
        QVERIFY(TestSupport::registerStructure(registered));
    }
    LatexAddin second;
    QString errors;
    QVERIFY(second.initialize(&errors));
    QCOMPARE(errors, reported ? LatexAddin::missingStructureMessage() : QString());
    if (reported)
        QCOMPARE(errors, QStringLiteral("File design structure \"Latex Document\" was not found. Latex design "
                                        "management plugins depends on this design structure."));
    QVERIFY(TervalonCore::DesignManager::instance()->designTypeNames().contains(QStringLiteral("Latex Document")));
    if (reported) {
        structures->removeDesignStructureWithName(registered, false);
        QVERIFY(structures->registerDesignStructureFromFile(
            m_session.filePath(QStringLiteral("session/design_structures/Latex_Document.tds.xml"))));
    }
}

void tst_LatexDesigns::topLevelAndSourceQueries_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("source");
    QTest::addColumn<bool>("coreTopLevel");
    QTest::addColumn<bool>("texMimeType");
    QTest::newRow("main.tex") << "main.tex" << true << true << true;
    QTest::newRow("style") << "paper.sty" << true << false << true;
    QTest::newRow("two suffixes") << "paper.part1.tex" << false << false << true;
    QTest::newRow("upper case") << "PAPER.TEX" << false << false << true;
    QTest::newRow("bibliography") << "refs.bib" << false << false << false;
}

// Suffixes are complete and compared with letter case: the manager takes
// what the mime database knows as TeX (so also styles) as sources and top
// levels, while the core accepts only "tex" as a LaTeX design's top level.
void tst_LatexDesigns::topLevelAndSourceQueries()
{
    QFETCH(QString, file);
    QFETCH(bool, source);
    QFETCH(bool, coreTopLevel);
    QFETCH(bool, texMimeType);
    LatexDesignManager* manager = LatexDesignManager::instance();
    TestSupport::TemporaryFolder folder;
    auto design = TestSupport::openDesign<LatexDesign>(QStringLiteral("Paper"), QStringLiteral("Latex Document"),
                                                       folder.path(), {{file, "x"}});
    QVERIFY(design);
    TervalonCore::DesignFile* item = design->designFiles().value(0);
    QVERIFY(item);
    QCOMPARE(manager->fileLatexSourceType(item) == LatexDesignManager::SourceTypeTex, source);
    QCOMPARE(manager->designTopLevelForFile(item) == LatexDesignManager::TopLevelTex, source);
    QCOMPARE(manager->isDesignFile(folder.filePath(file)), texMimeType);
    QCOMPARE(manager->findDesignTopLevelType(design.get()), LatexDesignManager::TopLevelNone);
    QString error;
    QCOMPARE(design->setIsTopLevelFile(item, true, &error), coreTopLevel);
    QCOMPARE(manager->findDesignTopLevelType(design.get()),
             coreTopLevel ? LatexDesignManager::TopLevelTex : LatexDesignManager::TopLevelNone);
}

void tst_LatexDesigns::sourceFilesOfADesign()
{
    LatexDesignManager* manager = LatexDesignManager::instance();
    QCOMPARE(manager->designTopLevelForFile(nullptr), LatexDesignManager::TopLevelNone);
    QCOMPARE(manager->fileLatexSourceType(nullptr), LatexDesignManager::SourceTypeNone);
    QCOMPARE(manager->findDesignTopLevelType(nullptr), LatexDesignManager::TopLevelNone);
    QVERIFY(manager->fileExtensionsForSourceType(LatexDesignManager::SourceTypeNone).isEmpty());
    QVERIFY(manager->fileExtensionsForTopLevelType(LatexDesignManager::TopLevelNone).isEmpty());
    const auto filters = TervalonCore::Interfaces::IDesign::ItemFilterParameters();
    QVERIFY(manager->sourceFilesInDesign(nullptr, filters, LatexDesignManager::SourceTypeTex, QString(),
                                         Qt::MatchContains, CoreGui::TreeFileItem::DisplayFileName)
                .isEmpty());

    TestSupport::TemporaryFolder folder;
    auto design = TestSupport::openDesign<LatexDesign>(QStringLiteral("Paper"), QStringLiteral("Latex Document"),
                                                       folder.path(),
                                                       {{"main.tex", "x"}, {"refs.bib", "x"}, {"intro.tex", "x"}});
    QVERIFY(design);
    const auto names = [&](LatexDesignManager::LatexSourceTypeFlags types) {
        QStringList found;
        for (TervalonCore::DesignFile* file : manager->sourceFilesInDesign(
                 design.get(), filters, types, QString(), Qt::MatchContains, CoreGui::TreeFileItem::DisplayFileName))
            found << file->fileName();
        found.sort();
        return found;
    };
    QCOMPARE(names(LatexDesignManager::SourceTypeTex), (QStringList{"intro.tex", "main.tex"}));
    QVERIFY(names(LatexDesignManager::SourceTypeNone).isEmpty());
}

void tst_LatexDesigns::templatesOfferedPerType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("offered");
    QTest::newRow("latex") << "Latex Document" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("letter case") << "latex document" << false;
    QTest::newRow("custom") << "Custom Design" << false;
}

void tst_LatexDesigns::templatesOfferedPerType()
{
    QFETCH(QString, type);
    QFETCH(bool, offered);
    LatexExtensions extensions;
    TervalonCore::DesignIdParameters parameters;
    parameters.designTypeName = type;
    QCOMPARE(extensions.providedBuildConfigurations(parameters),
             offered ? QStringList({"Texify", "PDFLatex", "Latex"}) : QStringList());
    QCOMPARE(extensions.designTypeIcon(type).isNull(), type != QLatin1String("Latex Document"));
    if (type == QLatin1String("Latex Document")) {
        // The build manager lists them for a LaTeX design, beside the core's own.
        LatexDesign design(QStringLiteral("Paper"), type);
        const QStringList names = TervalonCore::BuildManager::instance()->templateBuildConfigurationNames(&design);
        for (const char* name : {"Texify", "PDFLatex", "Latex"})
            QVERIFY2(names.contains(QLatin1String(name)), qPrintable(names.join(QLatin1Char(','))));
    }
}

// Each template loads under its own name with its steps in their lists;
// a name of another letter case is no template, and nothing is logged.
void tst_LatexDesigns::templatesLoadByExactName()
{
    LatexExtensions extensions;
    QStringList logged = TestSupport::loggedMessages([&] {
        QVERIFY(!extensions.buildConfiguration(QStringLiteral("texify")));
        QVERIFY(!extensions.buildConfiguration(QStringLiteral("Other")));
    });
    QVERIFY(logged.isEmpty());
    const QMap<QString, QStringList> expected{
        {"PDFLatex", {"1:Clean Design", "2:pdflatex", "4:Process Generated Files", "4:Open File"}},
        {"Latex",
         {"1:Clean Design", "2:latex", "2:bibtex", "2:latex", "2:latex", "2:dvips", "2:ps2pdf",
          "4:Process Generated Files", "4:Open File"}},
        {"Texify", {"1:Clean Design", "2:bibtex", "2:texify", "4:Process Generated Files", "4:Open File"}}};
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        std::unique_ptr<BuildConfiguration> configuration(extensions.buildConfiguration(it.key()));
        QVERIFY2(configuration, qPrintable(it.key()));
        QCOMPARE(configuration->configurationName(), it.key());
        QStringList steps;
        for (int list : {1, 2, 4}) {
            for (TervalonCore::Interfaces::BuildStep* step : configuration->buildStepList(list)->steps()) {
                const TervalonCore::BuildStepProperty* command =
                    step->propertyManager()->containsProperty(QStringLiteral("Command"));
                steps << QString::number(list) + QLatin1Char(':')
                             + (command ? command->valueString() : step->stepName())
                             + (step->enabled() ? QString() : QStringLiteral("-"));
            }
        }
        QCOMPARE(steps, it.value());
        QCOMPARE(configuration->getPropertyValueString(QStringLiteral("buildTargetName")),
                 QStringLiteral("Latex Toolchain (Single Build Dir)"));
    }
}

void tst_LatexDesigns::settingsPageAndPropertyProvider()
{
    Latex::ConfigPageLatexDesigns page;
    QCOMPARE(page.objectName(), QStringLiteral("ConfigPageLatexDesigns"));
    QCOMPARE(page.configPageTitle(), QStringLiteral("Latex Documents"));
    QCOMPARE(page.configPageCategory(), Core::CorvexaCategory(QStringList{"Latex Documents"}));
    QCOMPARE(page.configPageWidget(), &page);
    QVERIFY(!page.configPageIcon().isNull());
    const QByteArray before = TestSupport::readFile(TervalonCore::DesignManager::instance()->localSettingsPath());
    page.configPageInitialize();
    page.configPageApply();
    QCOMPARE(TestSupport::readFile(TervalonCore::DesignManager::instance()->localSettingsPath()), before);

    // The plug-in publishes the provider, which declares nothing.
    const QList<QObject*> providers = Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(
        QStringLiteral("com.Corvexa.Core.IAvailablePropertyProvider/1.0"));
    bool found = false;
    for (QObject* object : providers) {
        if (auto* provider = qobject_cast<Latex::LatexAddinPropertyProvider*>(object)) {
            found = true;
            QVERIFY(provider->availableProperties().isEmpty());
            QVERIFY(provider->prohibitedCustomPropertiesClasses().isEmpty());
        }
    }
    QVERIFY(found);
}

TRV_TEST_MAIN(tst_LatexDesigns)
#include "tst_latexdesigns.moc"
