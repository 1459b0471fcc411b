#pragma once

#include <builds/buildconfiguration.h>

#include <QString>

namespace TestSupport {

// Fills a configuration bound to a design with something of everything a
// build-configuration file keeps: steps in all three lists, one in every run
// state, changed and default properties with a note, a disabled step, a
// user macro, configuration-wide values, reference snapshots and dependent
// files inside the build target folder (written under the design's working
// folder).
void fillConfiguration(TervalonCore::BuildConfiguration* configuration);

// The values of a configuration that a file written with the given export
// flags keeps, one per line, so that a configuration read back from that
// file gives the same text.
QString describeConfiguration(const TervalonCore::BuildConfiguration* configuration,
                              TervalonCore::BuildConfiguration::ConfigurationExportItemFlags flags);

} // namespace TestSupport
