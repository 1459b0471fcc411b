#pragma once

#include "tervaloncore_global.h"

#include <QString>
#include <QStringList>

namespace TervalonCore {

// The external diff tool of the "Editing/diff_tool_command" setting, shared
// by everything that opens two files side by side.
namespace DiffTool {

// The command as configured; empty when none is set.
TERVALONCORE_EXPORT QString configuredCommand();

// The program and arguments for a command. The command is split into words
// before %{FILE_PATH_1} and %{FILE_PATH_2} are put into them, so a file path
// with blanks stays one argument; "{...}" around the program keeps blanks in
// its path, and double quotes group a word. False when there is no program.
TERVALONCORE_EXPORT bool command(const QString& command, const QString& first_path, const QString& second_path,
                                 QString* program, QStringList* arguments);

// Tells the user that no diff tool is set up and offers the settings page.
TERVALONCORE_EXPORT void showNotSetUp();

// Starts the program as a task of its own that outlives the caller; a
// program that cannot be started is reported as an error.
TERVALONCORE_EXPORT bool start(const QString& program, const QStringList& arguments);

// The whole road: the configured command with the two files, or the notice
// that none is set up. True when the tool was started.
TERVALONCORE_EXPORT bool open(const QString& first_path, const QString& second_path);

} // namespace DiffTool
} // namespace TervalonCore
