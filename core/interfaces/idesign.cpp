/*
 * Turns enum values of the design interface into fixed English text, one switch per enum. The
 * functions read no object state, and the text does not pass through tr(), so it is the same in
 * every locale. No switch has a default label, which lets compilers that warn about unhandled
 * enumerators point out a newly added one.
 */
#include "idesign.h"

namespace TervalonCore {
namespace Interfaces {

QString IDesign::taskNameToString(ContainedTasks task) const
{
    switch (task) {
    case TaskLocalizeDesign:
        return QStringLiteral("Localizing Design");
    case TaskRebuildFileTree:
        return QStringLiteral("Rebuilding File Tree");
    case TaskCloneDesign:
        return QStringLiteral("Cloning Design");
    case TaskStepVersion:
        return QStringLiteral("Stepping Design Version");
    case TaskAddDesignFiles:
        return QStringLiteral("Adding Design Files");
    }
    // Reached only by a value outside the enumerators, such as 5 cast to ContainedTasks.
    return QLatin1String("");
}

QString IDesign::localizeTargetPathsToString(LocalizeTargetPaths target)
{
    // The aliases DesignStructureSpecification (0) and PlaceInRoot (1) share these values, so they
    // are covered here; separate case labels for them would be duplicates and not compile.
    switch (target) {
    case TargetStructureSpecification:
        return QStringLiteral("Design Structure Layout");
    case TargetPlaceInRoot:
        return QStringLiteral("Place In Root");
    }
    return QString();
}

QString IDesign::localizeConflictHandlingToString(LocalizeConflictHandling handling)
{
    switch (handling) {
    case ConflictOverwrite:
        return QStringLiteral("Overwrite");
    case ConflictSkip:
        return QStringLiteral("Skip");
    case ConflictPromptUser:
        return QStringLiteral("Prompt User");
    }
    return QString();
}

QString IDesign::addItemActionToString(AddItemAction action)
{
    switch (action) {
    case CopyThenAdd:
        return QStringLiteral("Copy Then Add");
    case MoveThenAdd:
        return QStringLiteral("Move Then Add");
    case LinkToCurrentLocation:
        return QStringLiteral("Link To Current Location");
    }
    return QString();
}

QString IDesign::appendVersionNumberOptionsToString(AppendVersionNumberOptions option)
{
    switch (option) {
    case DontAppendVersionNumber:
        return QStringLiteral("Don't Append Version Number");
    case AppendVersionNumber:
        return QStringLiteral("Append Version Number");
    }
    return QString();
}

} // namespace Interfaces
} // namespace TervalonCore
