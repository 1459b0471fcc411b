#pragma once

// The scratch session of the Vivado build tests: the session of the ISE
// build tests with the Vivado step's definitions, a stand-in Vivado
// installation as the one Vivado environment, and a firmware design with
// VHDL and Verilog sources, XDC and UCF constraints, and files that the flow
// must leave out (inactive, generated, missing on disk, a testbench).

#include "fakevivado.h"
#include "isebuildsession.h"

#include <XilinxAddin/xilinxbuildconfigurationtemplatevivado.h>

#include <items/designfile.h>

namespace VivadoBuildTest {

inline const char* kEnvironment = "Vivado 2014.4";

// A file whose name holds a blank, brackets, a dollar and double quotes: a
// script that embeds it unquoted would run the command in the brackets.
inline const char* kOddFile = "src/odd dir [1]/[exec touch pwned] $x \"q\".vhd";

inline bool startSession(const TestSupport::TemporaryFolder& session, Plugins::XilinxAddin* plugin)
{
    return IseBuildTest::copyInto(session,
               QStringLiteral(TRV_TEST_SOURCE_DIR "/../config/session/xilinx/properties/VIVADO.csv"),
               QStringLiteral("session/xilinx/properties/VIVADO.csv"))
        && IseBuildTest::startSession(session, plugin);
}

// The design in folder. full adds a library, Verilog, an odd path, and the
// files the flow leaves out; otherwise the design holds only its top level.
inline std::unique_ptr<FirmwareBase::FirmwareDesign> makeDesign(const QString& folder, bool full = true)
{
    QList<TestSupport::DesignFileContent> files { { QStringLiteral("src/top.vhd"),
        "entity top is end;\n" } };
    if (full)
        files << TestSupport::DesignFileContent { QStringLiteral("src/pkg.vhd"), "package pkg is end;\n" }
              << TestSupport::DesignFileContent { QStringLiteral("src/core.v"), "module core; endmodule\n" }
              << TestSupport::DesignFileContent { QString::fromUtf8(kOddFile), "entity odd is end;\n" }
              << TestSupport::DesignFileContent { QStringLiteral("sim/tb_top.vhd"), "entity tb_top is end;\n" }
              << TestSupport::DesignFileContent { QStringLiteral("constraints/pins.xdc"), "set_property PACKAGE_PIN A1 [get_ports clk]\n" }
              << TestSupport::DesignFileContent { QStringLiteral("constraints/old.ucf"), "NET clk LOC = A1;\n" }
              << TestSupport::DesignFileContent { QStringLiteral("src/inactive.vhd"), "entity inactive is end;\n" }
              << TestSupport::DesignFileContent { QStringLiteral("src/generated.vhd"), "entity generated is end;\n" }
              << TestSupport::DesignFileContent { QStringLiteral("src/missing.vhd"), "entity missing is end;\n" }
              << TestSupport::DesignFileContent { QStringLiteral("constraints/missing.xdc"), "\n" };
    auto design = TestSupport::openDesign<FirmwareBase::FirmwareDesign>(
        QStringLiteral("fw"), QStringLiteral("HDL Design"), folder, files);
    if (!design)
        return nullptr;
    const auto file = [&](const QString& relative) {
        TervalonCore::DesignFile* found = design->hasFileAtPath(folder + QLatin1Char('/') + relative);
        if (!found)
            qWarning() << "not in the design:" << relative;
        return found;
    };
    TervalonCore::DesignFile* top = file(QStringLiteral("src/top.vhd"));
    if (!top || !design->setIsTopLevelFile(top, true))
        return nullptr;
    top->setCategoryString(QStringLiteral("work"));
    if (full) {
        file(QStringLiteral("src/pkg.vhd"))->setCategoryString(QStringLiteral("shared::lib"));
        file(QStringLiteral("src/core.v"))->setCategoryString(QString());
        file(QString::fromUtf8(kOddFile))->setCategoryString(QString());
        file(QStringLiteral("src/inactive.vhd"))->setActive(false);
        file(QStringLiteral("src/generated.vhd"))->setIsGenerated(true);
        QFile::remove(folder + QStringLiteral("/src/missing.vhd"));
        QFile::remove(folder + QStringLiteral("/constraints/missing.xdc"));
    }
    Plugins::XilinxManager::instance()->addTargetDeviceToDesign(design.get(),
        QStringLiteral("kintex7"), QStringLiteral("xc7k325t"), QStringLiteral("ffg900"),
        QStringLiteral("-2"), QString());
    return design;
}

// An "Xilinx Vivado Flow" configuration of the design with its default steps.
inline Plugins::XilinxBuildConfigurationTemplateVivado* makeConfiguration(
    TervalonCore::Interfaces::IDesign* design)
{
    auto* configuration = new Plugins::XilinxBuildConfigurationTemplateVivado;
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

} // namespace VivadoBuildTest
