#include "vivadobuildsession.h"

#include <XilinxAddin/xilinxbuildconfigurationgeneralwidgetise.h>
#include <XilinxAddin/xilinxbuildconfigurationgeneralwidgetvivado.h>
#include <XilinxAddin/xilinxbuildconfigurationtemplatevivado.h>
#include <XilinxAddin/xilinxdeviceselectionwidget.h>
#include <XilinxAddin/xilinxextensions.h>

#include <BuildBase/buildconfigurationwidget.h>
#include <BuildBase/buildmanagementwidget.h>
#include <FirmwareBase/firmwaredesign.h>

#include <FirmwareBase/firmwaredesignmanager.h>
#include <builds/buildmanager.h>
#include <manager/designmanager.h>
#include <items/designfolder.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/scriptedanswers.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <marrowkit/detailswidget.h>
#include <marrowkit/fadingpanel.h>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>
#include <testsupport/testmain.h>

using Plugins::XilinxBuildConfigurationGeneralWidget;
using Plugins::XilinxBuildConfigurationTemplateIse;
using Plugins::XilinxDeviceSelectionWidget;
using Plugins::XilinxExtensions;
using Plugins::XilinxManager;
using TervalonCore::BuildStepProperty;
using TervalonCore::Interfaces::BuildStep;

namespace {

// The order carries meaning: tests pair entry i with value i, as family, device, package, speed
// and full part name. In the full name the speed comes before the package, so package "ff1156" and
// speed "-1" end up in "xc6vlx240t-1-ff1156".
const QStringList kPartProperties { "targetXilinxArchitecture", "targetXilinxDevice",
    "targetXilinxPackage", "targetXilinxSpeed", "targetXilinxPart" };

// Lists the entries in display order, so comparing the result checks the order of a box as well as
// its content.
QStringList items(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

} // namespace

// How a user chooses Xilinx builds: the steps and templates the build
// manager is offered, the general settings of both flows driven offscreen
// (environment and part written back into the configuration), and the
// firmware design tool bar actions.
class tst_XilinxBuildChoices : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests; if a check in it fails, QtTest runs none of the test functions.
    void initTestCase();
    // Runs again before each data row, not just before each function, so rows cannot see one
    // another's choices.
    void init();

    // QtTest finds a table by its name: the slot called like the test plus "_data" fills the rows,
    // and the test then runs once for each. Renaming one of the pair alone leaves QFETCH without
    // data.
    void offeredSteps_data();
    void offeredSteps();
    void stepsAndTemplatesByName();
    void storedStepIdentities_data();
    void storedStepIdentities();

    void environmentChosenInTheWidget();
    void partChosenInTheWidget_data();
    void partChosenInTheWidget();
    void refreshShowsTheConfiguredPart();
    void unknownAndChangingEnvironments();
    void readOnlyAndEmptyTexts();
    void openingActivatesNothing_data();
    void openingActivatesNothing();
    void incompleteChoiceKeepsThePart();
    void runWindowLeavesTheStoredInstallations_data();
    void runWindowLeavesTheStoredInstallations();

    void toolBarActions_data();
    void toolBarActions();
    void copyCoreSearchPaths();
    void assignDefaultDevice();

private:
    // Searches the whole tree below the widget by object name and gives null when there is no
    // match. The names are plain strings, so renaming a box in a widget shows when the test runs,
    // not when it is compiled.
    QComboBox* combo(QWidget* widget, const char* name) const
    {
        return widget->findChild<QComboBox*>(QLatin1String(name));
    }
    void selectWithKeys(QComboBox* box, const QString& text);
    void choosePart(QWidget* widget, const QStringList& part);
    QString summary(QWidget* widget) const;
    XilinxBuildConfigurationTemplateIse* configuration();
    TervalonCore::Interfaces::IDesign* activeDesign(bool with_part);

    // Members are destroyed in reverse order, so the plug-in goes before the session and work
    // folders declared above it.
    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_work;
    Plugins::XilinxAddin m_plugin;
    // The four paths are kept exactly as the installation helpers return them, because tests
    // compare them with the stored environment path as strings.
    QString m_ise;
    QString m_ise2;
    QString m_vivado;
    QString m_vivado2;
    // Installations with the stand-in build tools, two of each family.
    QStringList m_runIse;
    // In both lists index 0 is installation A and index 1 is installation B; the run window test
    // relies on this to tell the installation used from the one left alone.
    QStringList m_runVivado;
    // Counted up before use and not reset between rows: the first folder is d1, the next d2,
    // whichever helper asks. Starting again at 1 would put a new design into the folder of one
    // that is still alive.
    int m_designs = 0;
};

void tst_XilinxBuildChoices::initTestCase()
{
    QVERIFY(VivadoBuildTest::startSession(m_session, &m_plugin));
    // The two ISE versions differ so that the version property tells which installation a
    // configuration took: "14.4" can come only from ise2.
    m_ise = XilinxTest::makeIseInstallation(m_work.filePath("ise"), "14.7");
    m_ise2 = XilinxTest::makeIseInstallation(m_work.filePath("ise2"), "14.4");
    // The Vivado path returned is the folder that holds settings64.sh. The ISE path returned lies
    // below the folder passed in, which is why the ISE scripts in the next step are addressed
    // through m_work instead.
    m_vivado = XilinxTest::makeVivadoInstallation(m_work.filePath("vivado"), "2013.2");
    m_vivado2 = XilinxTest::makeVivadoInstallation(m_work.filePath("vivado2"), "2013.4");
    // Settings scripts that do nothing, so activation runs them quickly.
    for (const QString& script : { m_work.filePath("ise/settings64.sh"),
             m_work.filePath("ise2/settings64.sh"), m_vivado + "/settings64.sh",
             m_vivado2 + "/settings64.sh" })
        XilinxTest::writeExecutable(script, "true\n");
    // Builds run_ise_A and run_vivado_A first, then the B pair, which fixes the indexes of the two
    // lists.
    for (const char* name : { "A", "B" }) {
        const QString root = m_work.filePath(QString("run_ise_") + name);
        // The tools go into the root, not into the path that is stored for the installation; the
        // record of their runs is later asked for by this root.
        FakeIse::install(root);
        m_runIse << XilinxTest::makeIseInstallation(root); // adds partgen
        m_runVivado << FakeVivado::install(m_work.filePath(QString("run_vivado_") + name));
    }
}

// Undoes what an earlier row may have left behind, such as ise2 being active after
// environmentChosenInTheWidget() or a list in which ise2 has become ise3.
void tst_XilinxBuildChoices::init()
{
    // Environment variables belong to the process and outlast a test, so a value inherited from
    // the shell or left by an earlier row is dropped before the installations are set.
    qunsetenv("XILINX");
    XilinxTest::setEnvironments({ { "ise", m_ise }, { "ise2", m_ise2 } },
        { { "viv", m_vivado }, { "viv2", m_vivado2 } }, "ise", "viv");
    // Follows setEnvironments() because these names refer to entries of the lists just written.
    XilinxManager::instance()->setActiveIseEnvironmentName("ise", true);
    XilinxManager::instance()->setActiveVivadoEnvironmentName("viv", true);
    // An empty id leaves no design active. assignDefaultDevice() starts from that state, while
    // activeDesign() leaves its design active when a test ends.
    TervalonCore::DesignManager::instance()->setActiveDesign(QString());
}

// Moves to the entry with arrow keys, as a user would, because setting the index from code does
// not send the signals QComboBox keeps for user action. Entries passed on the way are chosen too:
// from "-1" to "-3" in a list of three, "-2" is chosen in between. A failed check returns from
// this helper, not from the test that called it.
void tst_XilinxBuildChoices::selectWithKeys(QComboBox* box, const QString& text)
{
    QVERIFY2(box->isEnabled(), qPrintable(box->objectName()));
    box->setFocus();
    // The result is -1 when the text is not listed; the check then prints the entries that are.
    const int target = box->findText(text);
    QVERIFY2(target >= 0, qPrintable(text + " in " + items(box).join(',')));
    // The target index is found before the first key, so the entries up to it must keep their
    // places while keys are sent. Going from "Unknown Environment" at index 2 to "ise2" at index 1
    // works, because the entry that then disappears lies behind the target.
    while (box->currentIndex() != target)
        QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
}

// Family, device, package and speed, each chosen with the keyboard.
void tst_XilinxBuildChoices::choosePart(QWidget* widget, const QStringList& part)
{
    // The order matters: choosing a device can change or empty the package and speed boxes, so
    // those two come after it.
    const char* names[] = { "cmbFamily", "cmbDevice", "cmbPackage", "cmbSpeed" };
    // The part needs at least these four fields, since at() does not accept an index past the end.
    for (int i = 0; i < 4; ++i)
        selectWithKeys(combo(widget, names[i]), part.at(i));
}

// Gives the rich text of the panel's heading, markup included. A missing panel yields a marker
// text, so the comparison fails with a readable difference instead of a null pointer being
// followed.
QString tst_XilinxBuildChoices::summary(QWidget* widget) const
{
    auto* panel = widget->findChild<Marrowkit::DetailsWidget*>();
    return panel ? panel->summaryText() : QStringLiteral("<no panel>");
}

// A configuration of a design that targets virtex6 xc6vlx240t ff1156 -1.
XilinxBuildConfigurationTemplateIse* tst_XilinxBuildChoices::configuration()
{
    auto design = IseBuildTest::makeDesign(m_work.filePath(QString("d%1").arg(++m_designs)), false);
    // Callers check for null with QVERIFY, since a helper that returns a value cannot use that
    // macro itself.
    if (!design)
        return nullptr;
    XilinxBuildConfigurationTemplateIse* made = IseBuildTest::makeConfiguration(design.get());
    design.release(); // owns the configuration; lives until the test ends
    return made;
}

// Opens a design in its own numbered folder, adds it to the design manager and makes it the active
// one. Returns null after a warning when opening or adding fails. with_part gives the design the
// part xc6vlx240t-1-ff1156; without it the design starts with no part.
TervalonCore::Interfaces::IDesign* tst_XilinxBuildChoices::activeDesign(bool with_part)
{
    const QString name = QString("d%1").arg(++m_designs);
    auto design = TestSupport::openDesign<FirmwareBase::FirmwareDesign>(
        name, "HDL Design", m_work.filePath(name), { { "src/top.vhd", "entity top is end;\n" } });
    TervalonCore::DesignManager* designs = TervalonCore::DesignManager::instance();
    QString error;
    // addDesign() is tried only for a design that could be opened, so an empty text in the warning
    // points to the opening rather than the adding.
    if (!design || !designs->addDesign(design.get(), true, &error)) {
        qWarning() << error;
        return nullptr;
    }
    if (with_part)
        XilinxManager::instance()->addTargetDeviceToDesign(
            design.get(), "virtex6", "xc6vlx240t", "ff1156", "-1", QString());
    // Ownership is given up only after adding has succeeded; on the failing return above, the
    // unique_ptr still deletes the design.
    TervalonCore::Interfaces::IDesign* added = design.release();
    designs->setActiveDesign(added->designId());
    return added;
}

// Each row gives the kinds of step wanted, the flow to filter by and the names expected, in order.
void tst_XilinxBuildChoices::offeredSteps_data()
{
    QTest::addColumn<int>("types");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("steps");

    // The list follows the order of the flow, and the comparison is exact, so a step offered in
    // another place fails as well as a missing one.
    const QStringList ise_build { "Synthesize (XST)", "Chipscope Inserter", "Translate", "Map",
        "Place and Route",
        "Analyze Timing", "Generate Programming File" };
    // The kinds travel through the table as int and are turned back into flags in the test.
    const int all = BuildStep::StepsAll;
    QTest::newRow("all, no filter")
        << all << QString() << ise_build + QStringList { "Vivado Flow", "Generate Cores" };
    // Asking for build steps alone drops "Generate Cores", which counts as a preparation step.
    QTest::newRow("build, ISE flow") << int(BuildStep::StepBuild) << "Xilinx ISE Flow" << ise_build;
    QTest::newRow("all, Vivado flow") << all << "Xilinx Vivado Flow" << QStringList { "Vivado Flow" };
    QTest::newRow("preparation, ISE flow")
        << int(BuildStep::StepPreperation) << "Xilinx ISE Flow" << QStringList { "Generate Cores" };
    // "Generate Cores" belongs to the ISE flow, so the same question with the Vivado filter gives
    // an empty list.
    QTest::newRow("preparation, Vivado flow")
        << int(BuildStep::StepPreperation) << "Xilinx Vivado Flow" << QStringList();
    // The provider has no finalization steps, whether or not a flow is named.
    QTest::newRow("finalization, no filter") << int(BuildStep::StepFinalization) << QString()
                                             << QStringList();
    QTest::newRow("finalization, ISE flow")
        << int(BuildStep::StepFinalization) << "Xilinx ISE Flow" << QStringList();
    // A filter that names neither flow matches nothing; it is the empty filter that lets both
    // flows through.
    QTest::newRow("generic configuration") << all << "Build Configuration Template" << QStringList();
    // The filter is compared with regard to case.
    QTest::newRow("flow name in other case") << all << "xilinx ise flow" << QStringList();
}

void tst_XilinxBuildChoices::offeredSteps()
{
    QFETCH(int, types);
    QFETCH(QString, filter);
    QFETCH(QStringList, steps);
    XilinxExtensions extensions;
    QCOMPARE(extensions.providedBuildSteps(BuildStep::StepTypeFlags(types), filter), steps);
}

// Every offered name makes its own step with the step's icon and category;
// other names make nothing. Templates go to firmware designs only.
void tst_XilinxBuildChoices::stepsAndTemplatesByName()
{
    XilinxExtensions extensions;
    QCOMPARE(extensions.objectName(), QString("XilinxExtensions"));
    QVERIFY(!extensions.objectBase());
    const QStringList names = extensions.providedBuildSteps(BuildStep::StepsAll, QString());
    for (const QString& name : names) {
        // The caller owns what buildStep() returns: the step has no parent, and a second call must
        // make a second object, or the two unique_ptrs would delete the same one.
        std::unique_ptr<BuildStep> first(extensions.buildStep(name));
        std::unique_ptr<BuildStep> second(extensions.buildStep(name));
        QVERIFY2(first && second && first != second, qPrintable(name));
        QCOMPARE(first->stepName(), name);
        QVERIFY(!first->parent());
        QCOMPARE(extensions.buildStepCategory(name).levels(), first->stepCategory().levels());
        QVERIFY(!extensions.buildStepIcon(name).isNull());
    }
    // Step names are matched with regard to case, so "map" is not "Map". "Clean Design" is a name
    // this provider does not list.
    QVERIFY(!extensions.buildStep("map"));
    QVERIFY(!extensions.buildStep("Clean Design"));
    QVERIFY(extensions.buildStepIcon("Clean Design").isNull());
    // A name that is not offered gets the category made from an empty string, not that of some
    // other step.
    QCOMPARE(extensions.buildStepCategory("Clean Design").levels(), Core::CorvexaCategory(QString()).levels());

    const QStringList flows { "Xilinx ISE Flow", "Xilinx Vivado Flow" };
    QCOMPARE(extensions.providedBuildConfigurations(TervalonCore::DesignIdParameters("Firmware Design")), flows);
    // Parameters without a design type are answered like those of a firmware design, with both
    // flows; another named type gets none.
    QCOMPARE(extensions.providedBuildConfigurations(TervalonCore::DesignIdParameters()), flows);
    QVERIFY(extensions.providedBuildConfigurations(TervalonCore::DesignIdParameters("Latex Document")).isEmpty());
    std::unique_ptr<TervalonCore::BuildConfiguration> first(extensions.buildConfiguration("Xilinx ISE Flow"));
    std::unique_ptr<TervalonCore::BuildConfiguration> second(extensions.buildConfiguration("Xilinx ISE Flow"));
    QVERIFY(qobject_cast<XilinxBuildConfigurationTemplateIse*>(first.get()));
    QVERIFY(second && first != second);
    // This is not the length of the provider's own list: for the ISE flow the provider offers
    // seven build steps and one preparation step, eight in all, while the configuration starts
    // with nine.
    QCOMPARE(first->stepCount(), 9); // the default steps are there
    // A new configuration starts on the active installation of its family, which init() has set to
    // "ise"; the Vivado one below starts on "viv" in the same way.
    QCOMPARE(first->getPropertyValueString("targetXilinxEnvironmentName"), QString("ise"));
    QVERIFY(!first->parent());
    // Template names are matched with regard to case too: "flow" is not "Flow".
    QVERIFY(!extensions.buildConfiguration("Xilinx ISE flow"));
    std::unique_ptr<TervalonCore::BuildConfiguration> vivado(extensions.buildConfiguration("Xilinx Vivado Flow"));
    QVERIFY(qobject_cast<Plugins::XilinxBuildConfigurationTemplateVivado*>(vivado.get()));
    QCOMPARE(vivado->stepCount(), 3);
    QCOMPARE(vivado->getPropertyValueString("targetXilinxEnvironmentName"), QString("viv"));

    // The plug-in's one pooled object is what the build manager asks.
    TervalonCore::BuildManager* builds = TervalonCore::BuildManager::instance();
    // Other providers may add steps of their own, so the names are gathered from all of them and
    // searched for one rather than compared as a whole.
    QStringList offered;
    for (TervalonCore::Interfaces::IBuildStepProvider* provider : builds->buildStepProviders())
        offered += provider->providedBuildSteps(BuildStep::StepBuild, "Xilinx ISE Flow");
    QVERIFY(offered.contains("Place and Route"));
    std::unique_ptr<TervalonCore::BuildConfiguration> pooled(
        builds->templateBuildConfiguration("Xilinx ISE Flow"));
    QVERIFY(qobject_cast<XilinxBuildConfigurationTemplateIse*>(pooled.get()));
}

// The strings are written out because they are what saved files contain: a changed tag or step
// name has to show up here before it stops existing configurations from loading.
void tst_XilinxBuildChoices::storedStepIdentities_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    const QString ise = "Xilinx ISE Flow";
    // The ending differs from the step name in several rows: "Xst" makes "Synthesize (XST)" and
    // "Par" makes "Place and Route".
    const QString tag = "trv.def.FactoryTag.BuildStep.Xilinx.";
    // The last two columns name the step this one prefers to come before and the one it prefers to
    // come after. The ISE rows form a chain through them: Translate comes before Map and after
    // Chipscope Inserter. An empty text means no preference, as at both ends of the chain.
    QTest::newRow("xst") << "Synthesize (XST)" << tag + "Xst" << ise << "Chipscope Inserter" << "";
    QTest::newRow("chipscope") << "Chipscope Inserter" << tag + "Chipscope" << ise << "Translate"
                               << "Synthesize (XST)";
    QTest::newRow("translate") << "Translate" << tag + "Translate" << ise << "Map" << "Chipscope Inserter";
    QTest::newRow("map") << "Map" << tag + "Map" << ise << "Place and Route" << "Translate";
    QTest::newRow("par") << "Place and Route" << tag + "Par" << ise << "Analyze Timing" << "Map";
    QTest::newRow("trace") << "Analyze Timing" << tag + "Trace" << ise << "Generate Programming File"
                           << "Place and Route";
    QTest::newRow("bitgen") << "Generate Programming File" << tag + "Bitgen" << ise << "" << "Analyze Timing";
    // The core generation step is tied to no neighbour, although it shares the ISE category.
    QTest::newRow("coregen") << "Generate Cores" << tag + "Coregen" << ise << "" << "";
    QTest::newRow("vivado") << "Vivado Flow" << tag + "Vivado" << "Xilinx Vivado Flow" << "" << "";
}

// Saved build configurations name their steps by factory tag and step name:
// each tag re-creates the step of that name, which saves itself the same way.
void tst_XilinxBuildChoices::storedStepIdentities()
{
    QFETCH(QString, name);
    QFETCH(QString, tag);
    QFETCH(QString, category);
    QFETCH(QString, before);
    QFETCH(QString, after);
    std::unique_ptr<QObject> object(TervalonCore::DesignManager::instance()->createInstance(
        Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), tag)));
    // The cast gives null both when the tag created nothing and when it created something other
    // than a build step, so one check covers the two cases.
    auto* step = qobject_cast<BuildStep*>(object.get());
    QVERIFY(step);
    QCOMPARE(step->stepName(), name);
    QCOMPARE(step->objectName(), name);
    QCOMPARE(step->instanceFactoryInfo().factoryTag(), tag);
    QCOMPARE(step->instanceFactoryInfo().instanceName(), name);
    // The category has a single level, the name of the flow.
    QCOMPARE(step->stepCategory().levels(), QStringList { category });
    QVERIFY(!step->stepIcon().isNull());
    QVERIFY(!step->stepDescription().isEmpty());
    QCOMPARE(step->preferredBeforeStepName(), before);
    QCOMPARE(step->preferredAfterStepName(), after);
}

// Choosing another installation binds the configuration to it and makes it
// the active one.
void tst_XilinxBuildChoices::environmentChosenInTheWidget()
{
    // The qualifier this-> is needed because the local variable hides the member function of the
    // same name.
    XilinxBuildConfigurationTemplateIse* configuration = this->configuration();
    QVERIFY(configuration);
    QWidget* widget = configuration->generalSettingsWidget();
    QVERIFY(qobject_cast<Plugins::XilinxBuildConfigurationGeneralWidgetIse*>(widget));
    // The widget is made once and handed out again, so asking twice does not give two panels that
    // write to one configuration.
    QCOMPARE(configuration->generalSettingsWidget(), widget);
    QVERIFY(!widget->parent());
    widget->show();
    QComboBox* environments = combo(widget, "cmbEnvironment");
    QCOMPARE(items(environments), (QStringList { "ise", "ise2" }));
    QCOMPARE(environments->currentText(), QString("ise"));
    QCOMPARE(widget->findChild<QLabel*>("lblEnvironment")->text(), QString("ISE Environment"));
    // The full name is the device, the speed with its own hyphen, another hyphen and the package:
    // "xc6vlx240t", "-1", "-", "ff1156".
    QCOMPARE(summary(widget), QString("<b>Target Device: </b>xc6vlx240t-1-ff1156"));
    // This box, with the plural name, belongs to the device chooser inside the panel. It stays
    // hidden here because cmbEnvironment already chooses the installation; in the chooser's own
    // window it is the one used.
    QVERIFY(!combo(widget, "cmbEnvironments")->isVisibleTo(widget));

    QSignalSpy changed(widget, SIGNAL(environmentChanged(QString)));
    selectWithKeys(environments, "ise2");
    // The two entries are neighbours, so a single key is sent and a single report is expected.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(configuration->getPropertyValueString("targetXilinxEnvironmentName"), QString("ise2"));
    QCOMPARE(configuration->getPropertyValueString("targetXilinxEnvironmentPath"), m_ise2);
    QCOMPARE(configuration->getPropertyValueString("targetXilinxEnvironmentVersion"), QString("14.4"));
    QCOMPARE(XilinxManager::instance()->activeIseEnvironmentName(), QString("ise2"));
    // The steps were reloaded for the new installation's version.
    QVERIFY(IseBuildTest::property(configuration, "Map", "Properties File"));
}

// The "own" column lists the properties that must be marked as the configuration's own after the
// choice.
void tst_XilinxBuildChoices::partChosenInTheWidget_data()
{
    QTest::addColumn<QStringList>("part");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("own");

    QTest::newRow("the design's part")
        << QStringList { "virtex6", "xc6vlx240t", "ff1156", "-1" } << "xc6vlx240t-1-ff1156" << QStringList();
    // The family is the same as the design's, so it is left out of the list while the other four
    // properties are in it.
    QTest::newRow("another device and speed")
        << QStringList { "virtex6", "xc6vlx75t", "ff784", "-2" } << "xc6vlx75t-2-ff784"
        << QStringList { "targetXilinxDevice", "targetXilinxPackage", "targetXilinxSpeed", "targetXilinxPart" };
    // Speed "-1" is what the design has already, so the speed stays the design's, although the
    // full part name differs and becomes the configuration's own.
    QTest::newRow("the design's speed")
        << QStringList { "virtex6", "xc6vlx75t", "ff484", "-1" } << "xc6vlx75t-1-ff484"
        << QStringList { "targetXilinxDevice", "targetXilinxPackage", "targetXilinxPart" };
    QTest::newRow("another family") << QStringList { "spartan6", "xc6vlx75t", "ff784", "-2" }
                                    << "xc6vlx75t-2-ff784" << kPartProperties;
}

// The part chosen with the keyboard lands in the five part properties; only
// values that are neither the design's nor the default become the
// configuration's own, and those survive the next refresh.
void tst_XilinxBuildChoices::partChosenInTheWidget()
{
    QFETCH(QStringList, part);
    QFETCH(QString, name);
    QFETCH(QStringList, own);

    XilinxBuildConfigurationTemplateIse* configuration = this->configuration();
    QVERIFY(configuration);
    QWidget* widget = configuration->generalSettingsWidget();
    widget->show();
    auto* panel = widget->findChild<Marrowkit::DetailsWidget*>();
    QCOMPARE(panel->state(), Marrowkit::DetailsWidget::Collapsed);
    // The panel opens collapsed, and its tool button expands it as a user's click would.
    QTest::mouseClick(panel->findChild<QToolButton*>(), Qt::LeftButton);
    QCOMPARE(panel->state(), Marrowkit::DetailsWidget::Expanded);
    // The design as saved: the choice below is the user's first change.
    TervalonCore::Interfaces::IDesign* design = configuration->design();
    design->setModificationState(false, Core::Interfaces::IModificationNotifier::NotifyListeners
        | Core::Interfaces::IModificationNotifier::NotifySubjects);
    QVERIFY(!design->isModified());
    // The signal is connected by name on the QObject behind the design interface, hence the cast.
    QSignalSpy marked(dynamic_cast<QObject*>(design), SIGNAL(modificationStateChanged(bool)));
    choosePart(widget, part);
    // A part other than the design's marks the design the moment it is
    // chosen, and the design's header hears of it; the design's own part
    // shown as it was is no change.
    QCOMPARE(design->isModified(), !own.isEmpty());
    // Several keys may cause several signals, so the last one counts. For the design's own part
    // there must be either no signal or a last one that says unmodified.
    QCOMPARE(!marked.isEmpty() && marked.last().first().toBool(), !own.isEmpty());

    // Kept in the order of kPartProperties, so that one index serves both lists.
    const QStringList values { part.at(0), part.at(1), part.at(2), part.at(3), name };
    for (int i = 0; i < kPartProperties.size(); ++i) {
        BuildStepProperty* property
            = configuration->findConfigurationWideProperty(kPartProperties.at(i), false, QString());
        QCOMPARE(property->valueString(), values.at(i));
        // The value alone does not show where it comes from; the mode does. In the row with the
        // design's speed, the property reads "-1" but must not be in the custom mode.
        QCOMPARE(property->macroMode() == BuildStepProperty::MacroExpandedCustom,
            own.contains(kPartProperties.at(i)));
    }
    QCOMPARE(summary(widget), "<b>Target Device: </b>" + name);

    configuration->refresh(TervalonCore::RefreshMessages(), true, false);
    // Values that are not the configuration's own follow the design, so the check after the
    // refresh covers the own ones.
    for (const QString& property : own)
        QCOMPARE(configuration->getPropertyValueString(property), values.at(kPartProperties.indexOf(property)));
    QCOMPARE(combo(widget, "cmbDevice")->currentText(), part.at(1));
}

// A refresh shows the design's new part; a configured part that the
// installation does not offer is shown as well as it can be but never
// rewritten by merely opening or refreshing.
void tst_XilinxBuildChoices::refreshShowsTheConfiguredPart()
{
    XilinxBuildConfigurationTemplateIse* configuration = this->configuration();
    QVERIFY(configuration);
    QWidget* widget = configuration->generalSettingsWidget();
    // Watches for the signal that reports a choice: filling the boxes from the design must not
    // look like one.
    QSignalSpy reported(widget, SIGNAL(deviceChanged()));
    XilinxManager::instance()->addTargetDeviceToDesign(configuration->design(), "virtex6", "xc6vlx75t",
        "ff484", "-2", QString());
    configuration->refreshDesignInformation();
    QCOMPARE(configuration->getPropertyValueString("targetXilinxPart"), QString("xc6vlx75t-2-ff484"));
    QCOMPARE(combo(widget, "cmbDevice")->currentText(), QString("xc6vlx75t"));
    QCOMPARE(combo(widget, "cmbSpeed")->currentText(), QString("-2"));
    QCOMPARE(summary(widget), QString("<b>Target Device: </b>xc6vlx75t-2-ff484"));
    QCOMPARE(reported.size(), 0);
    // Deletes the panel behind the configuration's back; the configuration has to notice, so that
    // the next request does not return a dangling pointer.
    delete widget;

    const QStringList foreign { "kintex7", "xc7k325t", "ffg900", "-3", "xc7k325t-3-ffg900" };
    for (int i = 0; i < kPartProperties.size(); ++i) {
        BuildStepProperty* property
            = configuration->findConfigurationWideProperty(kPartProperties.at(i), false, QString());
        property->setValueString(foreign.at(i));
        // Marks the value as the configuration's own. Without the mark, the refresh below could
        // put the design's xc6vlx75t values back, and the test would say nothing about foreign
        // parts.
        property->setMacroMode(BuildStepProperty::MacroExpandedCustom);
    }
    widget = configuration->generalSettingsWidget(); // a new one: the old one is gone
    QVERIFY(widget);
    configuration->refreshDesignInformation();
    // All five values must come through unchanged, although the boxes have no entry for this part.
    for (int i = 0; i < kPartProperties.size(); ++i)
        QCOMPARE(configuration->getPropertyValueString(kPartProperties.at(i)), foreign.at(i));
}

// Follows a configuration whose stored installation name matches no entry: it is shown through an
// extra last entry and the part boxes are disabled until a listed installation is chosen. Then the
// chosen name itself is taken out of the settings while the panel is open.
void tst_XilinxBuildChoices::unknownAndChangingEnvironments()
{
    XilinxBuildConfigurationTemplateIse* configuration = this->configuration();
    QVERIFY(configuration);
    // Set before the panel is made, so the panel meets the unknown name while it fills its list.
    configuration->propertyManager()->setPropertyValueString("targetXilinxEnvironmentName", "gone");
    QWidget* widget = configuration->generalSettingsWidget();
    widget->show();
    QComboBox* environments = combo(widget, "cmbEnvironment");
    QCOMPARE(items(environments), (QStringList { "ise", "ise2", "Unknown Environment" }));
    QCOMPARE(environments->currentText(), QString("Unknown Environment"));
    QVERIFY(!combo(widget, "cmbFamily")->isEnabled());

    QSignalSpy changed(widget, SIGNAL(environmentChanged(QString)));
    selectWithKeys(environments, "ise2");
    QCOMPARE(changed.size(), 1);
    // The extra entry goes as soon as a listed installation is chosen, so the user cannot return
    // to it.
    QCOMPARE(items(environments), (QStringList { "ise", "ise2" }));
    QCOMPARE(XilinxManager::instance()->activeIseEnvironmentName(), QString("ise2"));
    QVERIFY(combo(widget, "cmbFamily")->isEnabled());
    QCOMPARE(configuration->getPropertyValueString("targetXilinxEnvironmentName"), QString("ise2"));

    // The chosen installation is removed in the settings: the active one takes over.
    XilinxTest::setEnvironments({ { "ise", m_ise }, { "ise3", m_ise2 } }, {}, "ise");
    // The panel takes over the new list on this notice. The folder of ise2 is still listed, now as
    // ise3, but the choice is held by name, so it counts as removed and the active "ise" replaces
    // it.
    XilinxManager::instance()->notifyIseEnvironmentsChanged();
    QCOMPARE(items(environments), (QStringList { "ise", "ise3" }));
    QCOMPARE(environments->currentText(), QString("ise"));
    // One report for the user's choice and one for the replacement, so listeners hear of a change
    // the user did not make.
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.last().first().toString(), QString("ise"));
    QCOMPARE(configuration->getPropertyValueString("targetXilinxEnvironmentName"), QString("ise"));
    // A list change that keeps the choice says nothing.
    XilinxManager::instance()->notifyIseEnvironmentsChanged();
    QCOMPARE(changed.size(), 2);
}

void tst_XilinxBuildChoices::readOnlyAndEmptyTexts()
{
    // The template has no design here, so there is no part to name and the summary must be empty.
    auto* configuration = new XilinxBuildConfigurationTemplateIse;
    auto* widget = qobject_cast<XilinxBuildConfigurationGeneralWidget*>(configuration->generalSettingsWidget());
    QVERIFY(widget);
    QVERIFY(widget->displayName().isEmpty());
    QVERIFY(widget->summaryText().isEmpty());
    QSignalSpy read_only(widget, &TervalonCore::BuildStepConfigWidget::readOnlyStateChanged);
    // The return value says whether the state changed: the first call gives true, the repeated one
    // false and no second signal.
    QVERIFY(widget->setReadOnly(true));
    QVERIFY(!widget->setReadOnly(true));
    QCOMPARE(read_only.size(), 1);
    // Read-only reaches both halves of the panel, the installation box and the part chooser.
    QVERIFY(!combo(widget, "cmbEnvironment")->isEnabled());
    QVERIFY(!widget->findChild<XilinxDeviceSelectionWidget*>()->isEnabled());
    QVERIFY(widget->setReadOnly(false));
    QVERIFY(combo(widget, "cmbEnvironment")->isEnabled());
    // The template's own widget goes with it.
    QPointer<QWidget> guard(widget);
    delete configuration;
    QVERIFY(!guard);
}

// In both rows the configured installation is not the active one; with equal names, an unwanted
// activation could not be seen.
void tst_XilinxBuildChoices::openingActivatesNothing_data()
{
    QTest::addColumn<bool>("vivado");
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("active");

    QTest::newRow("Vivado") << true << "viv2" << "Vivado Environment" << QStringList { "viv", "viv2" } << "viv";
    QTest::newRow("ISE") << false << "ise2" << "ISE Environment" << QStringList { "ise", "ise2" } << "ise";
}

// Opening either panel on a configured, non-active installation shows it and
// leaves the active installation alone; the user's choice makes one active.
void tst_XilinxBuildChoices::openingActivatesNothing()
{
    QFETCH(bool, vivado);
    QFETCH(QString, configured);
    QFETCH(QString, label);
    QFETCH(QStringList, listed);
    QFETCH(QString, active);

    std::unique_ptr<TervalonCore::BuildConfiguration> configuration;
    if (vivado)
        configuration.reset(new Plugins::XilinxBuildConfigurationTemplateVivado);
    else
        configuration.reset(new XilinxBuildConfigurationTemplateIse);
    // The name is stored before the panel exists, so the panel opens on it and no choice by a user
    // is involved.
    configuration->propertyManager()->setPropertyValueString("targetXilinxEnvironmentName", configured);
    auto* widget = qobject_cast<XilinxBuildConfigurationGeneralWidget*>(configuration->generalSettingsWidget());
    QVERIFY(widget);
    // Comparing the cast with the flag catches a wrong panel in both directions: an ISE panel for
    // Vivado and a Vivado panel for ISE.
    QCOMPARE(bool(qobject_cast<Plugins::XilinxBuildConfigurationGeneralWidgetVivado*>(widget)), vivado);
    QCOMPARE(widget->findChild<QLabel*>("lblEnvironment")->text(), label);
    QCOMPARE(items(combo(widget, "cmbEnvironment")), listed);
    QCOMPARE(widget->currentEnvironment(), configured);
    XilinxManager* xilinx = XilinxManager::instance();
    QCOMPARE(vivado ? xilinx->activeVivadoEnvironmentName() : xilinx->activeIseEnvironmentName(), active);
    QCOMPARE(widget->environmentScope(), vivado ? XilinxManager::ScopeVivado : XilinxManager::ScopeIse);
    // The user's choice in the ISE panel is followed in environmentChosenInTheWidget().
    if (!vivado)
        return;
    // The Vivado template writes the choices back as the ISE one does.
    widget->show();
    selectWithKeys(combo(widget, "cmbEnvironment"), "viv");
    QCOMPARE(configuration->getPropertyValueString("targetXilinxEnvironmentName"), QString("viv"));
    QCOMPARE(configuration->getPropertyValueString("targetXilinxEnvironmentPath"), m_vivado);
    QCOMPARE(xilinx->activeVivadoEnvironmentName(), QString("viv"));
    choosePart(widget, { "kintex7", "xc7k325t", "ffg900", "-3" });
    QCOMPARE(configuration->getPropertyValueString("targetXilinxPart"), QString("xc7k325t-3-ffg900"));
    // There is no design whose values the choice could match, so all five properties become the
    // configuration's own.
    for (const QString& name : kPartProperties)
        QCOMPARE(configuration->findConfigurationWideProperty(name, false, QString())->macroMode(),
            BuildStepProperty::MacroExpandedCustom);
}

// A device chosen in the Vivado panel for which the installation lists no
// package and no speed grade is no part: the heading still names the part
// the configuration keeps, in words, and says what the choice lacks.
void tst_XilinxBuildChoices::incompleteChoiceKeepsThePart()
{
    TervalonCore::Interfaces::IDesign* design = activeDesign(false);
    QVERIFY(design);
    // The design gets its part before the configuration is made, which is where the heading takes
    // its first text from.
    XilinxManager::instance()->addTargetDeviceToDesign(design, "artix7", "xc7a100t", "csg324", "-1", QString());
    auto* configuration = new Plugins::XilinxBuildConfigurationTemplateVivado;
    configuration->restoreDefaultState();
    QString error;
    QVERIFY2(design->addBuildConfiguration(configuration, &error), qPrintable(error));
    configuration->initializeSteps();
    configuration->setDesign(design);
    QWidget* widget = configuration->generalSettingsWidget();
    widget->show();
    auto* panel = widget->findChild<Marrowkit::DetailsWidget*>();
    QTest::mouseClick(panel->findChild<QToolButton*>(), Qt::LeftButton);
    QCOMPARE(summary(widget), QString("<b>Target Device: </b>xc7a100t-1-csg324"));

    selectWithKeys(combo(widget, "cmbDevice"), "xc7a200t");
    QVERIFY(combo(widget, "cmbPackage")->currentText().isEmpty());
    QCOMPARE(summary(widget),
        QString("<b>Target Device: </b>xc7a100t-1-csg324 <font color='red'>(the part chosen below has no package "
                "and no speed grade: it is not taken)</font>"));
    QCOMPARE(configuration->getPropertyValueString("targetXilinxPart"), QString("xc7a100t-1-csg324"));
    // The device property stays behind as well. Taking the device alone would leave xc7a200t next
    // to the package and speed of xc7a100t.
    QCOMPARE(configuration->getPropertyValueString("targetXilinxDevice"), QString("xc7a100t"));

    // Returning to a device with packages fills the boxes again: csg324 is back without being
    // chosen, and the next choice of "-2" makes a complete part that is taken.
    selectWithKeys(combo(widget, "cmbDevice"), "xc7a100t");
    selectWithKeys(combo(widget, "cmbSpeed"), "-2");
    QCOMPARE(summary(widget), QString("<b>Target Device: </b>xc7a100t-2-csg324"));
    QCOMPARE(configuration->getPropertyValueString("targetXilinxPart"), QString("xc7a100t-2-csg324"));
}

void tst_XilinxBuildChoices::runWindowLeavesTheStoredInstallations_data()
{
    QTest::addColumn<bool>("vivado");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("part");

    QTest::newRow("ISE") << false << QStringList { "virtex6", "xc6vlx240t", "ff1156", "-1" }
                         << "xc6vlx240t-1-ff1156";
    QTest::newRow("Vivado") << true << QStringList { "artix7", "xc7a100t", "csg324", "-1" }
                            << "xc7a100t-1-csg324";
}

// "Build Design" shows the configuration in the run window and refreshes it;
// neither that nor the user's Refresh writes a setting, so stored active
// installations that are gone stay as they were. A run uses the
// configuration's installation and leaves the stored ones as it found them,
// while the panel keeps showing the configuration's installation and part.
// Only the user's choice of an installation makes it the active one.
void tst_XilinxBuildChoices::runWindowLeavesTheStoredInstallations()
{
    QFETCH(bool, vivado);
    QFETCH(QStringList, fields);
    QFETCH(QString, part);
    // Both operands are members of the same type, so this binds to the list itself. B, at index 1,
    // is the installation that runs; A, at index 0, must stay untouched.
    const QStringList& roots = vivado ? m_runVivado : m_runIse;
    // Names of one family only: the manager tells the families apart by name.
    XilinxTest::setEnvironments({ { "ISE A", m_runIse.at(0) }, { "ISE B", m_runIse.at(1) } },
        { { "Vivado A", m_runVivado.at(0) }, { "Vivado B", m_runVivado.at(1) } }, "ISE A",
        "Vivado A");
    const QString family = vivado ? "Vivado" : "ISE";
    const QString first = family + " A";
    const QString second = family + " B";
    const QString folder = m_work.filePath(QString("window%1").arg(++m_designs));
    std::unique_ptr<FirmwareBase::FirmwareDesign> design = vivado
        ? VivadoBuildTest::makeDesign(folder, false)
        : IseBuildTest::makeDesign(folder, false);
    QVERIFY(design);
    XilinxManager::instance()->addTargetDeviceToDesign(
        design.get(), fields.at(0), fields.at(1), fields.at(2), fields.at(3), QString());
    // The two helpers return different types; casting one to the common base gives the conditional
    // a single type, to which the other converts.
    Plugins::XilinxBuildConfigurationTemplate* configuration = vivado
        ? static_cast<Plugins::XilinxBuildConfigurationTemplate*>(
            VivadoBuildTest::makeConfiguration(design.get()))
        : IseBuildTest::makeConfiguration(design.get());
    QVERIFY(configuration);
    // Binds the configuration to B while the settings name A. It comes before the settings are
    // overwritten below, so that anything stored by this call cannot be mistaken for a write by
    // the window.
    configuration->handleEnvironmentChanged(second);
    design->setActiveBuildConfiguration(configuration);
    const QString own_key = vivado ? "Plugins/Xilinx Vivado Integration/active_vivado_environment"
                                   : "Plugins/Xilinx ISE Integration/active_ise_environment";
    // The key of the other family serves as a control: it must keep its value to the end, even
    // after the user's choice.
    const QString other_key = vivado
        ? "Plugins/Xilinx ISE Integration/active_ise_environment"
        : "Plugins/Xilinx Vivado Integration/active_vivado_environment";
    {
        // The extra block matters: QSettings writes its changes out at the latest when it is
        // destroyed, so the values are stored before the window opens.
        QSettings settings(XilinxTest::localSettingsPath(), QSettings::IniFormat);
        // No installation has this name, so any write by the window replaces it with something
        // recognisable.
        settings.setValue(own_key, "Gone");
        settings.setValue(other_key, "Gone");
    }
    // Makes a new QSettings for each question, so the answer is what is stored at that moment.
    const auto stored = [](const QString& key) {
        return QSettings(XilinxTest::localSettingsPath(), QSettings::IniFormat)
            .value(key)
            .toString();
    };

    // Declared after the design, so it is destroyed first and does not outlive the design and
    // configuration it shows.
    BuildBase::BuildManagementWidget window(BuildBase::BuildManagementWidget::DesignRunMode);
    window.setDesign(design.get());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The editor shows the design's active configuration, which is why that was set above.
    BuildBase::BuildConfigurationWidget* editor = window.currentEditor();
    QVERIFY(editor && editor->isVisible());
    QComboBox* environments = combo(editor, "cmbEnvironment");
    QVERIFY(environments && environments->isVisible());
    QCOMPARE(environments->currentText(), second);
    QCOMPARE(stored(own_key), QString("Gone"));
    // Refresh is the first of the two actions that must not store anything; the run further down
    // is the second.
    QTest::mouseClick(editor->findChild<QToolButton*>("btnRefresh"), Qt::LeftButton);
    QCOMPARE(stored(own_key), QString("Gone"));
    auto* chooser = editor->findChild<XilinxDeviceSelectionWidget*>();
    QCOMPARE(chooser->currentEnvironment(), second);
    QCOMPARE(summary(editor), "<b>Target Device: </b>" + part);

    // Must exist before the run starts: it stands in for the user if a message box opens, which
    // would otherwise wait for a click.
    TestSupport::ScriptedAnswers answers;
    window.runMenu()->actions().last()->trigger(); // "Run All Steps"
    // Rules out a failed run and, if there was one, prints the end of the log, where the last
    // messages are. The next check prints the beginning instead, since the installation is named
    // early in a run.
    QVERIFY2(configuration->result() != Core::Interfaces::ITask::TaskFailed,
        qPrintable(configuration->logText().right(1500)));
    QVERIFY2(configuration->logText().contains(
                 QString("%1 environment: \"%2\" at \"%3\"").arg(family, second, roots.at(1))),
        qPrintable(configuration->logText().left(1500)));
    // Answers what was run in an installation. The ISE record lies in the root one level above the
    // stored path and names tools such as "xst"; the Vivado record lies at the path itself and
    // names Tcl commands such as "synth_design".
    const auto ran = [vivado](const QString& path) {
        const QString root = vivado ? path : QFileInfo(path).path();
        QStringList names;
        for (const QStringList& run : vivado ? FakeVivado::calls(root) : FakeIse::runs(root))
            names << run.value(0);
        return names;
    };
    QVERIFY(ran(roots.at(1)).contains(vivado ? "synth_design" : "xst"));
    // Together with the check above, this shows that the run went by the configuration's
    // installation and not by the first one listed.
    QVERIFY(ran(roots.at(0)).isEmpty());
    QCOMPARE(stored(own_key), QString("Gone"));
    QCOMPARE(environments->currentText(), second);
    QCOMPARE(chooser->currentEnvironment(), second);
    QCOMPARE(summary(editor), "<b>Target Device: </b>" + part);

    environments->setFocus();
    // B is at index 1, so one key up chooses A at index 0. This time it is the user's choice, and
    // the stored name has to change.
    QTest::keyClick(environments, Qt::Key_Up);
    QCOMPARE(environments->currentText(), first);
    QCOMPARE(configuration->getPropertyValueString("targetXilinxEnvironmentName"), first);
    QCOMPARE(stored(own_key), first);
    QCOMPARE(stored(other_key), QString("Gone"));
}

// An empty action means that nothing may be offered for that design type and tool bar.
void tst_XilinxBuildChoices::toolBarActions_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("toolbar");
    QTest::addColumn<QString>("action");

    const QString copy = "Copy \"ISE Core Search Path\" strings to clipboard";
    QTest::newRow("firmware items") << "Firmware Design" << "Design Items" << copy;
    QTest::newRow("firmware parameters") << "Firmware Design" << "Parameters" << "Assign Default Xilinx Device";
    QTest::newRow("firmware, other tool bar") << "Firmware Design" << "Design Files" << QString();
    // Tool bar names are compared with regard to case.
    QTest::newRow("firmware, tool bar in other case") << "Firmware Design" << "parameters" << QString();
    QTest::newRow("custom items") << "Custom Design" << "Design Items" << QString();
    QTest::newRow("custom parameters") << "Custom Design" << "Parameters" << QString();
    // Without a design type no action is offered, unlike the build templates, which are offered
    // for an unnamed type too.
    QTest::newRow("no type") << QString() << "Parameters" << QString();
}

void tst_XilinxBuildChoices::toolBarActions()
{
    QFETCH(QString, type);
    QFETCH(QString, toolbar);
    QFETCH(QString, action);

    XilinxExtensions extensions;
    // A known starting text shows whether the out parameter is written: it must stay as it is when
    // there is no action to group.
    QString group = "untouched";
    const QList<QAction*> actions
        = extensions.toolBarActions(toolbar, &group, TervalonCore::DesignIdParameters(type), "MainDesignWidget");
    QVERIFY(extensions.contextMenuActions(nullptr, "MainDesignWidget").isEmpty());
    if (action.isEmpty()) {
        QVERIFY(actions.isEmpty());
        QCOMPARE(group, QString("untouched"));
        return;
    }
    QCOMPARE(actions.size(), 1);
    QCOMPARE(actions.first()->text(), action);
    QCOMPARE(group, QString("Firmware Related Actions"));
    // Every design widget shares the action, and it follows the design's state.
    QCOMPARE(extensions.toolBarActions(toolbar, nullptr, TervalonCore::DesignIdParameters(type), "Other"), actions);
    // Either of the two flags alone disables the assign action, which would change the design.
    // Copying paths changes nothing in the design and stays enabled in all three states.
    const bool assign = toolbar == "Parameters";
    extensions.refreshForDesignState(true, false);
    QCOMPARE(actions.first()->isEnabled(), !assign);
    extensions.refreshForDesignState(false, true);
    QCOMPARE(actions.first()->isEnabled(), !assign);
    extensions.refreshForDesignState(false, false);
    QVERIFY(actions.first()->isEnabled());
}

void tst_XilinxBuildChoices::copyCoreSearchPaths()
{
    TervalonCore::Interfaces::IDesign* design = activeDesign(false);
    QVERIFY(design);
    FirmwareBase::FirmwareDesignManager* firmware = FirmwareBase::FirmwareDesignManager::instance();
    // The order matters, since the paths are expected on the clipboard in the order in which the
    // folders were added.
    const QStringList paths { m_work.filePath("ip/a"), m_work.filePath("ip/b") };
    for (const QString& path : paths) {
        QVERIFY(QDir().mkpath(path));
        TervalonCore::DesignFolder* folder = design->addDesignFolder(path, QString(), nullptr, false);
        QVERIFY(folder);
        firmware->setCoreSearchPath(folder, true);
    }
    XilinxExtensions extensions;
    // value(0) gives null for an empty list, so a missing action fails the check below instead of
    // reading past the end.
    QAction* copy = extensions
                        .toolBarActions("Design Items", nullptr,
                            TervalonCore::DesignIdParameters("Firmware Design"), QString())
                        .value(0);
    QVERIFY(copy);
    // A known text on the clipboard lets the checks tell a copy from a click that did nothing.
    QApplication::clipboard()->setText("before");
    TestSupport::LogRecorder log;
    copy->trigger();
    // The paths are absolute and joined with a vertical bar, without one at the end: first the
    // path ending in ip/a, then the one ending in ip/b.
    QCOMPARE(QApplication::clipboard()->text(), paths.join('|'));
    QVERIFY(log.messages().contains("Copied ready to use core search path string to clipboard."));

    QApplication::clipboard()->setText("before");
    // Without an active design the action must leave the clipboard alone and report one error,
    // rather than replace the user's text with an empty one.
    TervalonCore::DesignManager::instance()->setActiveDesign(QString());
    TestSupport::LogRecorder errors(Logging::Logger::Error);
    copy->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QString("before"));
    QCOMPARE(errors.messages(),
        QStringList { "Could not find an active design to prepare macro search path string." });
}

// The window shows the design's part without writing it; a complete part
// the user picks in it goes into the design shown at once, never into a
// read-only one, which the log then names.
void tst_XilinxBuildChoices::assignDefaultDevice()
{
    XilinxExtensions extensions;
    QAction* assign = extensions
                          .toolBarActions("Parameters", nullptr,
                              TervalonCore::DesignIdParameters("Firmware Design"), QString())
                          .value(0);
    QVERIFY(assign);
    {
        // No design shown or active: nothing opens, and the user is told.
        TestSupport::LogRecorder errors(Logging::Logger::Error);
        assign->trigger();
        // The window is made on the first successful request, so the accessor gives null until
        // then.
        QVERIFY(!extensions.partSelectionWindow());
        QCOMPARE(errors.messages(),
            QStringList { "Could not find the design to assign a Xilinx device to: show a firmware design and "
                          "try again." });
    }

    TervalonCore::Interfaces::IDesign* design = activeDesign(false);
    QVERIFY(design);
    XilinxManager* xilinx = XilinxManager::instance();
    assign->trigger();
    XilinxDeviceSelectionWidget* window = extensions.partSelectionWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    // The window stands alone, without a parent, and does not count when Qt decides whether the
    // last window has closed, so leaving it open does not keep the application running.
    QVERIFY(!window->parent());
    QVERIFY(!window->testAttribute(Qt::WA_QuitOnClose));
    // The design had no part, and opening the window must not give it one.
    QVERIFY(!xilinx->partSetOnDesign(design));

    // The installation comes first because the part lists depend on it; kintex7 is among the parts
    // of the Vivado one.
    selectWithKeys(combo(window, "cmbEnvironments"), "viv");
    choosePart(window, { "kintex7", "xc7k325t", "ffg900", "-3" });
    QCOMPARE(xilinx->getXilinxArchitecture(design), QString("kintex7"));
    QCOMPARE(xilinx->getXilinxPart(design, XilinxManager::FormatAutomatic), QString("xc7k325t-3-ffg900"));

    // Reopened: the same window where it was, showing the design's part.
    const QPoint position = window->pos();
    // Closing hides the window but does not delete it; the pointer stays valid and is compared
    // with the accessor's answer after reopening.
    window->close();
    QVERIFY(!window->isVisible());
    // The part changes while the window is closed, so the window must read the design again when
    // it opens instead of showing its last state.
    XilinxManager::instance()->addTargetDeviceToDesign(design, "artix7", "xc7a100t", "csg324", "-1", QString());
    assign->trigger();
    QCOMPARE(extensions.partSelectionWindow(), window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->pos(), position);
    QCOMPARE(window->currentPartName(), QString("xc7a100t-1-csg324"));

    // A part the design names in upper case is the one the installation
    // lists in lower case: the window shows it as the installation spells it.
    window->close();
    XilinxManager::instance()->addTargetDeviceToDesign(design, "ARTIX7", "XC7A100T", "CSG324", "-1", QString());
    {
        TestSupport::LogRecorder warnings(Logging::Logger::Warning);
        assign->trigger();
        QVERIFY(window->isVisible());
        QCOMPARE(window->currentPartName(), QString("xc7a100t-1-csg324"));
        QVERIFY2(warnings.messages().filter("not offered").isEmpty(), qPrintable(warnings.messages().join('\n')));
    }
    // Back to the lower-case spelling, which the later checks on the package and the full part
    // name expect.
    XilinxManager::instance()->addTargetDeviceToDesign(design, "artix7", "xc7a100t", "csg324", "-1", QString());

    // A read-only design takes no pick: the message says so over the window,
    // which shows the design's part again.
    design->setForcedReadOnly(true);
    {
        TestSupport::LogRecorder warnings(Logging::Logger::Warning);
        TestSupport::ScriptedAnswers answers;
        QComboBox* packages = combo(window, "cmbPackage");
        packages->setFocus();
        // Chooses a neighbour wherever the box stands: at index 0 of 2 the key goes down, at index
        // 1 of 2 it goes up. With a single entry the key would choose nothing and no message would
        // come.
        QTest::keyClick(packages, packages->currentIndex() + 1 < packages->count() ? Qt::Key_Down : Qt::Key_Up);
        const QString reason = QString("The part was not assigned: the design \"%1\" is read-only.")
                                   .arg(design->designName());
        // Exactly one message for one choice; the box over the window must carry the same text as
        // the log.
        QCOMPARE(warnings.messages().count(reason), 1);
        QCOMPARE(answers.askedTitles(), QStringList { "Part Not Assigned" });
        QCOMPARE(answers.records().first().question.text, reason);
        QCOMPARE(window->currentPartName(), QString("xc7a100t-1-csg324"));
    }
    QCOMPARE(xilinx->getXilinxPackage(design), QString("csg324"));
    // Lifted before the second design comes in, so that the last check on this design shows the
    // choice went elsewhere and not that the design refused it.
    design->setForcedReadOnly(false);

    // Another design becomes active while the window is open: the window
    // follows it, naming it and showing its part (none), and the choice goes
    // there.
    TervalonCore::Interfaces::IDesign* other = activeDesign(false);
    QVERIFY(other);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), "Xilinx Device Selection: " + other->designName());
    QCOMPARE(window->currentPartFields(), QStringList({ "", "", "", "" }));
    choosePart(window, { "artix7", "xc7a100t", "csg324", "-2" });
    QCOMPARE(xilinx->getXilinxPart(other, XilinxManager::FormatAutomatic),
        QString("xc7a100t-2-csg324"));
    // The first design must keep its part, or the window would still be writing to the design it
    // was opened for.
    QCOMPARE(xilinx->getXilinxPart(design, XilinxManager::FormatAutomatic),
        QString("xc7a100t-1-csg324"));
    window->close();
}

// Supplies the program's entry point. The moc file included after it is needed because the class
// with Q_OBJECT is declared in a source file rather than a header.
TRV_TEST_MAIN(tst_XilinxBuildChoices)
#include "tst_xilinxbuildchoices.moc"
