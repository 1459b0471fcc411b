#include "shellrun.h"

#include <QDomDocument>
#include <QSettings>
#include <QtTest>
#include <testsupport/testmain.h>

// Firmware designs in the command-line shell on a session folder that holds
// nothing but the user's local settings: the type and its shipped default
// structure are there, and a firmware design is created, saved with its
// firmware properties and opened again as a firmware design.
class tst_FirmwareDesignShell : public QObject
{
    Q_OBJECT
private slots:
    void createSaveAndReopen();
};

void tst_FirmwareDesignShell::createSaveAndReopen()
{
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder repository;
    {
        QSettings settings(session.filePath(QStringLiteral("local_settings.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("FirmwareDesigns/Environment/firmware_repository_path"), repository.path());
    }
    TestSupport::TemporaryFolder folder;
    const QString script = folder.writeFile(QStringLiteral("script.tcl"), ShellRun::prelude() + R"TCL(
check {[lsearch -exact [designs types] {Firmware Design}] >= 0} "types [designs types]"
expect 0 {designs structures get_default {Firmware Design}} {HDL Design}
check {[lsearch -exact [designs structures {Firmware Design}] {HDL Design}] >= 0} "structures"
expect 0 {designs new fw {Firmware Design} {HDL Design}} *
expect 0 [list designs set_active [lindex [designs list] 0]] *
set file [file join [design get wfp] fw.tvd.xml]
expect 0 {design save} "Successfully saved design to file \"$file\""
expect 0 {design close} *
expect 0 [list designs add $file] *
expect 0 [list designs set_active [lindex [designs list] 0]] *
expect 0 {properties category {Firmware Repository Path}} {Firmware Environment}
expect 0 {properties contains {Specify Top Level Instance Name}} true
puts "FILE=$file"
puts DONE
quit 0
)TCL");
    const ShellRun::Run result =
        ShellRun::run({QStringLiteral("-session_path"), session.path(), QStringLiteral("-s"), script});
    QVERIFY2(result.exitCode == 0 && result.output.contains(QLatin1String("DONE")), qPrintable(result.output));
    // The shipped structure came with the fresh session folder.
    QVERIFY(QFile::exists(session.filePath(QStringLiteral("session/design_structures/HDL_Design.tds.xml"))));

    const qsizetype at = result.output.indexOf(QLatin1String("FILE="));
    const QString file = result.output.mid(at + 5, result.output.indexOf(QLatin1Char('\n'), at) - at - 5).trimmed();
    QDomDocument doc;
    QVERIFY2(doc.setContent(TestSupport::readFile(file)), qPrintable(file));
    QMap<QString, QString> parameters;
    const QDomNodeList list = doc.elementsByTagName(QStringLiteral("spirit:parameter"));
    for (int i = 0; i < list.size(); ++i) {
        const QDomElement element = list.at(i).toElement();
        const QString name = element.firstChildElement(QStringLiteral("spirit:name")).text();
        if (!parameters.contains(name))
            parameters.insert(name, element.firstChildElement(QStringLiteral("spirit:value")).text());
    }
    QCOMPARE(parameters.value(QStringLiteral("DesignType")), QStringLiteral("Firmware Design"));
    QCOMPARE(parameters.value(QStringLiteral("Firmware Repository Path")), repository.path());
    QVERIFY(parameters.contains(QStringLiteral("Specify Top Level Instance Name")));
}

TRV_TEST_MAIN(tst_FirmwareDesignShell)
#include "tst_firmwaredesignshell.moc"
