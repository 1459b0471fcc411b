#pragma once

#include <QString>
#include <QStringList>

namespace Plugins {

// What HDL Author hands over when it starts the workbench with "-l" library
// "-u" unit: the unit's import files below the firmware repository, an ISE
// project script in "<repository>/<library>/ISE/<folder>/<unit>.prj" or a
// Quartus script in "<repository>/<library>/qis/<folder>/invoker.tcl",
// where the folder's name starts with the unit's HDL Author name form.
namespace HdlAuthorHandOver {

// The name form of HDL Author's folders (the firmware manager's): Fir_Filter
// becomes @fir_@filter.
QString stringToHDLAuthorFormat(const QString& name);

// True when the arguments are the program, "-l", a library, "-u", a unit.
bool isHandOver(const QStringList& arguments);

// A library or unit that names no folder of its own: not empty, no
// separator, no "..".
bool isPlainName(const QString& name);

// "Xilinx:  <folder>" entries first, then "Altera:  <folder>".
QStringList candidates(const QString& repository, const QString& library, const QString& unit);

// The import file a candidate stands for (cleaned, native separators) and
// the parser that reads it (empty: chosen by the file's suffix).
QString importFile(const QString& repository, const QString& library, const QString& unit,
                   const QString& candidate, QString* parser_name);

} // namespace HdlAuthorHandOver

// The HDL Author project file (".hdp") of a set of firmware libraries.
namespace HdlAuthorProjectFile {

QString versionText(); // "2008.x - 2010.x", the one version offered
QString text(const QStringList& libraries, const QString& repository, const QString& version);

} // namespace HdlAuthorProjectFile

} // namespace Plugins
