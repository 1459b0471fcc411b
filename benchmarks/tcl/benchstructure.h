#pragma once

// The small design structure the command-line shell's benchmarks measure
// with: one node ("HDL") that takes VHDL files, for "Custom Design"; it goes
// into a session folder as session/design_structures/Default.tds.xml.
inline constexpr char kBenchSmallStructure[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE tervalon:designStructure>
<tervalon:designStructure>
  <spirit:name>Default</spirit:name>
  <spirit:version>1</spirit:version>
  <tervalon:designStructureConfiguration>
    <tervalon:id>bench.default</tervalon:id>
    <tervalon:extensibility>Extendible</tervalon:extensibility>
    <tervalon:linkedDesignTypes>Custom Design</tervalon:linkedDesignTypes>
    <tervalon:exportFormatVersion>1</tervalon:exportFormatVersion>
  </tervalon:designStructureConfiguration>
  <tervalon:fileAssociations>
    <tervalon:fileAssociation>
      <tervalon:mimeType>text/x-vhdl</tervalon:mimeType>
      <tervalon:designNode>HDL</tervalon:designNode>
    </tervalon:fileAssociation>
  </tervalon:fileAssociations>
  <tervalon:designNodes>
    <tervalon:designNode>
      <tervalon:name>HDL</tervalon:name>
    </tervalon:designNode>
  </tervalon:designNodes>
</tervalon:designStructure>
)";
