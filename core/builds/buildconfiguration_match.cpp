// Taking over the values of design properties into a configuration's
// configuration-wide and step properties.

#include "buildconfiguration.h"

#include "buildstep.h"
#include "buildstepproperty.h"

#include <items/designproperty.h>

namespace TervalonCore {

using Core::Interfaces::ITask;
using Logging::Logger;

void BuildConfiguration::matchDesignPropertySet(QMap<QPointer<DesignProperty>, QString> properties, ITask* task,
                                                const QString& alias_context, bool step_based) const
{
    const auto info = [task](const QString& text) { ITask::logMessageToTask(text, task, Logger::Info); };
    const auto warning = [task](const QString& text) { ITask::logMessageToTask(text, task, Logger::Warning); };
    info(QStringLiteral("Starting design property match process on build confiugration \"%1\"").arg(objectName()));
    info(QStringLiteral("A total of %1 properties found to be matched.").arg(properties.size()));
    if (step_based)
        info(QStringLiteral("Performing step based matching."));

    // In the order the properties were read: of two of one name, the later one wins in every run.
    for (const auto& [design_property, step_name] : DesignProperty::inCreationOrder(properties)) {
        if (!design_property)
            continue;
        const QString name = design_property->objectName();
        const QString value = design_property->value().toString();

        if (BuildStepProperty* wide = findConfigurationWideProperty(name, true, alias_context)) {
            if (wide->valueString() == value) {
                info(QStringLiteral("Property \"%1\" with value \"%2\" matched as a configuration wide property, but "
                                    "is the same and won't be updated.")
                         .arg(name, value));
                continue;
            }
            const QString old = wide->valueString();
            QString error;
            if (wide->setValueString(value, &error))
                info(QStringLiteral("Successfully matched and updated configuration wide property \"%1\" with value "
                                    "\"%2\" (old value \"%3\").")
                         .arg(name, value, old));
            else
                warning(QStringLiteral("Successfully matched configuration wide property \"%1\" with value \"%2\", "
                                       "however updating the property value failed with error: %3")
                            .arg(name, value, error));
            continue;
        }

        const QMap<BuildStepProperty*, Interfaces::BuildStep*> found =
            findConfigurationStepProperty(name, true, alias_context);
        if (found.isEmpty()) {
            warning(QStringLiteral("Property \"%1\" with value \"%2\" in step \"%3\" could not be matched during "
                                   "property value matching. This property does not exist in the new build "
                                   "configuration.")
                        .arg(name, value, step_name));
            continue;
        }
        for (auto it = found.cbegin(); it != found.cend(); ++it) {
            BuildStepProperty* property = it.key();
            const Interfaces::BuildStep* step = it.value();
            QString to_set = value;
            QString shown = property->propertyName();
            bool has_alias = false;
            const PropertyAlias alias = property->alias(name, &has_alias);
            if (has_alias) {
                shown += alias_context.isEmpty() ? QStringLiteral(" (Alias: %1)").arg(name)
                                                 : QStringLiteral(" (%1 alias: %2)").arg(alias_context, name);
                if (property->type() == BuildStepProperty::TypeBool && alias.inverted) {
                    const bool from = design_property->value().toBool();
                    to_set = from ? QStringLiteral("FALSE") : QStringLiteral("TRUE");
                    info(QStringLiteral("Note, during matching the following property alias was marked as inverted "
                                        "\"%1\", thus its value is changed from %2 to %3.")
                             .arg(shown, from ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), to_set));
                }
            }
            if (step_based && step->stepName() != step_name) {
                info(QStringLiteral("Successfully matched property \"%1\" with value \"%2\" but the specified step "
                                    "name \"%3\" does not match the found step \"%4\". Not setting this property on "
                                    "this step.")
                         .arg(shown, value, step_name, step->stepName()));
                continue;
            }
            if (property->valueString().compare(to_set, Qt::CaseInsensitive) == 0) {
                info(QStringLiteral("Property \"%1\" with value \"%2\" matched, but is the same and won't be updated.")
                         .arg(shown, to_set));
                continue;
            }
            const QString old = property->valueString();
            QString error;
            if (!property->setValueString(to_set, &error))
                warning(QStringLiteral("Successfully matched property \"%1\" with value \"%2\", however updating the "
                                       "property value failed with error: %3")
                            .arg(shown, to_set, error));
            else if (has_alias)
                info(QStringLiteral("Successfully matched and updated property \"%1\" with value \"%2\" (old value "
                                    "\"%3\"). Matched using alias \"%4\".")
                         .arg(shown, to_set, old, name));
            else
                info(QStringLiteral("Successfully matched and updated property \"%1\" with value \"%2\" (old value "
                                    "\"%3\").")
                         .arg(shown, to_set, old));
        }
    }
}

} // namespace TervalonCore
