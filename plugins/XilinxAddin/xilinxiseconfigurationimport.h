#pragma once

#include "xilinxaddin_global.h"

#include <interfaces/ibuildconfigurationparser.h>

namespace Plugins {

// Build configurations read from ISE projects (".xise", format "Xilinx ISE
// Project Configuration"): a new "Xilinx ISE Flow" configuration named after
// the project, bound to the active ISE installation, whose step and
// configuration properties take the project's process and device settings as
// the ISE Tcl shell of the project's own version reports them. Reading only;
// nothing is written in this format.
class XILINXADDIN_EXPORT XilinxIseConfigurationImport
{
public:
    using Options = TervalonCore::Interfaces::IBuildConfigurationParser::BuildConfigParserOptions;
    // Option bits of the build-configuration parsers.
    enum Option { NonInteractive = 0x1, InsideOtherTask = 0x2 };

    static QString formatName();
    static QString formatKey();
    // The "xise" format for "Input Parsers" (or no category), for firmware
    // designs and designs of no type; nothing otherwise.
    static QMap<QString, QString> supportedFormats(
        const Core::CorvexaCategory& category, const TervalonCore::DesignIdParameters& parameters);
    // A new configuration owned by the caller, or null; each failure is
    // logged to the task as one error (and shown unless NonInteractive).
    static TervalonCore::BuildConfiguration* parse(const QString& file_path, const QString& format,
        Options options, Core::Interfaces::ITask* task);
};

} // namespace Plugins
