#pragma once

#include <QString>
#include <QStringList>

namespace Programs {

// What the workbench and the Tcl shell set up the same way: the application
// identity, the argument list, the shared session folder and the check of
// the core plug-ins.
namespace ProgramSetup {

// "2.2.0" followed by the two build numbers.
QString versionString();
// Organisation, domain, version and the program's name.
void setApplicationIdentity(const QString& applicationName);
// Every argument as given, the program path included.
QStringList argumentList(int argc, char** argv);
// One folder up from the framework's default session folder, then
// "TervalonWorkspace": the folder both programs share.
QString defaultSessionPath();
// The entry after the first occurrence of option, empty when there is none.
QString optionValue(const QStringList& arguments, const QString& option);

// The plug-ins without which the workbench may not work.
QStringList corePlugins();
// The report of core plug-ins that did not load.
QString missingCorePluginsText(const QStringList& missing, const QStringList& active);
// The elapsed time as the initialisation messages show it.
QString elapsedText(qint64 msecs);

} // namespace ProgramSetup
} // namespace Programs
