#pragma once

#include "buildstep.h"

#include <corvexacore/task.h>

namespace TervalonCore {
namespace BuiltInStep {

// What the core's own steps share: their task, their continue-on-fail
// defaults, loading their definition file and the checks before a run.

// The step's task, named after the step, owned by it and startable.
Core::Task* createTask(Interfaces::BuildStep* step, bool can_stop);

// Sets the three continue-on-fail properties to true and makes that their default.
void setContinueOnFailDefaults(Interfaces::BuildStep* step);

// Loads the step's definitions through its configuration; true when complete.
bool loadDefinitions(Interfaces::BuildStep* step, const QString& class_key, Core::Interfaces::ITask* task,
                     const QString& failure_suffix = QString());

// Completes the task as failed with the error.
void fail(Core::Task* task, const QString& message);

// Fails the task when the step has no design or no configuration.
bool checkDesignAndConfiguration(Interfaces::BuildStep* step, Core::Task* task);

// A property's value text expanded by the configuration's macros, with native separators.
QString expandedValue(const Interfaces::BuildStep* step, const QString& property_name);

// Splits a command line into arguments like shell words: blanks separate,
// quotes group a word and are dropped, a backslash outside single quotes
// takes the next character as it is. Nothing is substituted.
QStringList splitArguments(const QString& text);

} // namespace BuiltInStep
} // namespace TervalonCore
