#pragma once

// The scratch session of the ISE build tests: the HDL Design structure, the
// shipped step definitions, a stand-in ISE installation as the one ISE
// environment, and a firmware design with a VHDL top level, a constraints
// file and a core, ready to be built by an "Xilinx ISE Flow" configuration.

#include "fakeise.h"
#include "xilinxtestsession.h"

#include <XilinxAddin/xilinxaddinplugin.h>
#include <XilinxAddin/xilinxbuildconfigurationtemplateise.h>

#include <FirmwareBase/firmwaredesign.h>
#include <builds/buildstep.h>
#include <builds/buildstepproperty.h>
#include <builds/buildsteppropertymanager.h>
#include <testsupport/designfixture.h>

namespace IseBuildTest {

inline const char* kEnvironment = "ISE 14.7";

inline bool copyInto(
    const TestSupport::TemporaryFolder& session, const QString& source, const QString& relative)
{
    const QByteArray content = TestSupport::readFile(source);
    if (content.isEmpty()) {
        qWarning() << "missing" << source;
        return false;
    }
    session.writeFile(relative, content);
    return true;
}

// The session with the structure and the definition files; the Xilinx plug-in
// registered (its factories, and the parsers the synthesis writes through).
inline bool startSession(const TestSupport::TemporaryFolder& session, Plugins::XilinxAddin* plugin)
{
    bool ok = copyInto(session,
        QStringLiteral(TRV_TEST_SOURCE_DIR "/../../FirmwareBase/config/session/design_structures/"
                                           "HDL_Design.tds.xml"),
        QStringLiteral("session/design_structures/HDL_Design.tds.xml"));
    for (const char* tool :
        { "XST", "NGDBuild", "MAP", "PAR", "BITGEN", "TRACE", "COREGEN", "CHIPSCOPE" })
        ok = ok
            && copyInto(session,
                QStringLiteral(TRV_TEST_SOURCE_DIR "/../config/session/xilinx/properties/")
                    + QLatin1String(tool) + QStringLiteral(".csv"),
                QStringLiteral("session/xilinx/properties/") + QLatin1String(tool)
                    + QStringLiteral(".csv"));
    for (const char* step : { "BuildStepCleanDesign", "BuildStepProcessGeneratedFiles" })
        ok = ok
            && copyInto(session,
                QStringLiteral(TRV_TEST_SOURCE_DIR
                    "/../../../resources/config/tervalon_app_data/session/builds/"
                    "properties/")
                    + QLatin1String(step) + QStringLiteral(".csv"),
                QStringLiteral("session/builds/properties/") + QLatin1String(step)
                    + QStringLiteral(".csv"));
    if (!ok || !XilinxTest::startSession(session))
        return false;
    QSettings settings(XilinxTest::localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
    settings.sync();
    TervalonCore::DesignStructureManager::instance()->initialize();
    QString errors;
    return TestSupport::loadDesignParsers() && plugin->initialize(&errors);
}

// A firmware design in folder: src/top.vhd (the top level), src/sub.vhd,
// constraints/top.ucf and, when asked, cores/fifo.xco.
inline std::unique_ptr<FirmwareBase::FirmwareDesign> makeDesign(const QString& folder,
    bool with_core = true, bool with_part = true, const QString& name = QStringLiteral("fw"))
{
    QList<TestSupport::DesignFileContent> files { { QStringLiteral("src/top.vhd"),
                                                      "entity top is end;\n" },
        { QStringLiteral("src/sub.vhd"), "entity sub is end;\n" },
        { QStringLiteral("constraints/top.ucf"), "NET clk PERIOD = 10 ns;\n" } };
    if (with_core)
        files.append({ QStringLiteral("cores/fifo.xco"), "SELECT Fifo_Generator\n" });
    auto design = TestSupport::openDesign<FirmwareBase::FirmwareDesign>(
        name, QStringLiteral("HDL Design"), folder, files);
    if (!design)
        return nullptr;
    TervalonCore::DesignFile* top = design->hasFileAtPath(folder + QStringLiteral("/src/top.vhd"));
    if (!top || !design->setIsTopLevelFile(top, true)) {
        qWarning() << "no top level";
        return nullptr;
    }
    if (with_part)
        Plugins::XilinxManager::instance()->addTargetDeviceToDesign(design.get(),
            QStringLiteral("virtex6"), QStringLiteral("xc6vlx240t"), QStringLiteral("ff1156"),
            QStringLiteral("-1"), QString());
    return design;
}

// An "Xilinx ISE Flow" configuration of the design with its default steps.
inline Plugins::XilinxBuildConfigurationTemplateIse* makeConfiguration(
    TervalonCore::Interfaces::IDesign* design)
{
    auto* configuration = new Plugins::XilinxBuildConfigurationTemplateIse;
    configuration->restoreDefaultState();
    QString error;
    if (!design->addBuildConfiguration(configuration, &error)) {
        qWarning() << error;
        delete configuration;
        return nullptr;
    }
    configuration->initializeSteps();
    configuration->setDesign(design);
    configuration->initializeStepDependencies();
    configuration->refresh(TervalonCore::RefreshMessages(), true, false);
    return configuration;
}

inline TervalonCore::Interfaces::BuildStep* step(
    TervalonCore::BuildConfiguration* configuration, const QString& name)
{
    for (TervalonCore::Interfaces::BuildStep* candidate : configuration->steps(-1))
        if (candidate->stepName() == name)
            return candidate;
    return nullptr;
}

inline TervalonCore::BuildStepProperty* property(
    TervalonCore::BuildConfiguration* configuration, const QString& step_name, const QString& name)
{
    TervalonCore::Interfaces::BuildStep* found = step(configuration, step_name);
    return found ? found->propertyManager()->containsProperty(name) : nullptr;
}

} // namespace IseBuildTest
