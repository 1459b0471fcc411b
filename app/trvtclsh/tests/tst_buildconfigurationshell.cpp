#include "shellrun.h"
#include "designfileconfigurations.h"

#include <builds/buildconfiguration.h>
#include <builds/buildsteppropertymanager.h>
#include <testsupport/buildfixture.h>

#include <QDomDocument>
#include <QRegularExpression>
#include <QtTest>
#include <testsupport/testmain.h>

using TervalonCore::BuildConfiguration;
using TervalonCore::BuildStepProperty;

// A design whose file holds a build configuration is reopened and saved by
// a shell script: the configuration keeps its description, properties,
// notes, macros, run state and reference snapshot.
class tst_BuildConfigurationShell : public QObject
{
    Q_OBJECT
private slots:
    void configurationSurvivesReopenAndSave();
};

namespace {

QDomElement configurationsElement(QDomDocument& doc)
{
    QDomElement extensions = doc.documentElement()
                                 .firstChildElement(QStringLiteral("spirit:vendorExtensions"))
                                 .firstChildElement(QStringLiteral("tervalon:extensions"));
    QDomElement list = extensions.firstChildElement(QStringLiteral("tervalon:buildConfigurations"));
    if (list.isNull() && !extensions.isNull()) {
        list = doc.createElement(QStringLiteral("tervalon:buildConfigurations"));
        extensions.appendChild(list);
    }
    return list;
}

} // namespace

void tst_BuildConfigurationShell::configurationSurvivesReopenAndSave()
{
    TestSupport::TemporaryFolder session;
    ShellRun::prepareSession(session);
    TestSupport::TemporaryFolder folder;
    const QString create = folder.writeFile(QStringLiteral("create.tcl"), ShellRun::prelude() + R"TCL(
expect 0 {designs new Flows {Custom Design} Default} *
expect 0 [list designs set_active [lindex [designs list] 0]] *
expect 0 {design save} *
puts "FILE=[file join [design get wfp] Flows.tvd.xml]"
expect 0 {design close} *
quit 0
)TCL");
    const ShellRun::Run created =
        ShellRun::run({QStringLiteral("-session_path"), session.path(), QStringLiteral("-s"), create});
    const QRegularExpressionMatch file = QRegularExpression(QStringLiteral("FILE=(.*)\\n")).match(created.output);
    QVERIFY2(created.exitCode == 0 && file.hasMatch(), qPrintable(created.output));
    const QString path = file.captured(1).trimmed();

    // The configuration as another program version or another user left it.
    BuildConfiguration configuration(QStringLiteral("Release Flow"));
    configuration.setConfigurationDescription(QStringLiteral("Zoë's release: a|b, \"c\" & <d> $HOME [x]"));
    configuration.setPropertyValueString(QStringLiteral("Deliver Notifications"), QStringLiteral("FALSE"));
    configuration.setPropertyValueString(QStringLiteral("Help ID"), QStringLiteral("help|flow,one"));
    configuration.propertyManager()->containsProperty(QStringLiteral("Help ID"))->setNote(QStringLiteral("kept"));
    BuildStepProperty* macro = configuration.propertyManager()->addProperty(QStringLiteral("TOOL"));
    macro->setIsMacro(true);
    macro->setMacroMode(BuildStepProperty::MacroExpandedCustom);
    macro->setValueString(QStringLiteral("xst -opt {fast}"));
    configuration.referencePropertyManager()->clone(configuration.propertyManager(), true);
    configuration.setRunState(BuildConfiguration::StateOutdatedFlow, false);
    configuration.setLastOutdatedStateChangeEventDescription(QStringLiteral("Inserted step \"Map\""));
    const BuildConfiguration::ConfigurationExportItemFlags flags = BuildConfiguration::ExportItemsDefault;
    const QString expected = TestSupport::describeConfiguration(&configuration, flags);

    const QString added = DesignFileConfigurations::add(path, configuration);
    QVERIFY2(added.isEmpty(), qPrintable(added));

    const QString reopen = folder.writeFile(QStringLiteral("reopen.tcl"), ShellRun::prelude() + "set file "
                                                + ShellRun::tclWord(path) + R"TCL(
expect 0 [list designs add $file] *
expect 0 [list designs set_active [lindex [designs list] 0]] *
expect 0 {design set description {saved again}} *
expect 0 {design save} *
expect 0 {design close} *
puts DONE
quit 0
)TCL");
    const ShellRun::Run reopened =
        ShellRun::run({QStringLiteral("-session_path"), session.path(), QStringLiteral("-s"), reopen});
    QVERIFY2(reopened.exitCode == 0 && reopened.output.contains(QLatin1String("DONE")), qPrintable(reopened.output));

    QDomDocument saved;
    QVERIFY(saved.setContent(TestSupport::readFile(path)));
    QVERIFY(QString::fromUtf8(TestSupport::readFile(path)).contains(QLatin1String("saved again")));
    QDomElement back_element = configurationsElement(saved).firstChildElement(QStringLiteral("tervalon:buildConfiguration"));
    QVERIFY(!back_element.isNull());
    BuildConfiguration back;
    QList<QPointer<QObject>> imported;
    QCOMPARE(back.importXml(&saved, &back_element, imported), 0);
    QCOMPARE(TestSupport::describeConfiguration(&back, flags).split(QLatin1Char('\n')),
             expected.split(QLatin1Char('\n')));
}

TRV_TEST_GUILESS_MAIN(tst_BuildConfigurationShell)
#include "tst_buildconfigurationshell.moc"
