#include "buildconfigurationdiffinfo.h"

#include "buildconfiguration.h"
#include "buildstep.h"
#include "buildsteppropertymanager.h"

#include <corvexacore/objectmanager.h>

namespace TervalonCore {

namespace {

QString font(const char* colour, const QString& text)
{
    return QStringLiteral("<font color='") + QLatin1String(colour) + QStringLiteral("'>") + text
        + QStringLiteral("</font><br>");
}

// Configuration-wide lines carry their marker; step lines are indented.
QString propertyLines(const Core::PropertyDiffInfo& diff, bool step)
{
    const QString removed = step ? QStringLiteral("  > ") : QStringLiteral("- ");
    const QString added = step ? QStringLiteral("  > ") : QStringLiteral("+ ");
    const QString changed = step ? QStringLiteral("  > ") : QStringLiteral("% ");
    QString text;
    for (auto it = diff.removed.cbegin(); it != diff.removed.cend(); ++it)
        text += font("red", removed + QStringLiteral("Property removed: ") + it.key().toHtmlEscaped()
                                + QStringLiteral(" (Value: ") + it.value().toHtmlEscaped() + QLatin1Char(')'));
    for (auto it = diff.added.cbegin(); it != diff.added.cend(); ++it)
        text += font("green", added + QStringLiteral("Property added: ") + it.key().toHtmlEscaped()
                                  + QStringLiteral(" (Value: ") + it.value().toHtmlEscaped() + QLatin1Char(')'));
    for (auto it = diff.changed.cbegin(); it != diff.changed.cend(); ++it)
        text += font("blue", changed + QStringLiteral("Property different: ") + it.key().toHtmlEscaped()
                                 + QStringLiteral(" (Values: ") + it.value().toHtmlEscaped() + QLatin1Char(')'));
    return text;
}

} // namespace

bool BuildConfigurationDiffInfo::isEmpty() const
{
    if (!configurationProperties.isEmpty() || configurationSteps != comparedConfigurationSteps)
        return false;
    for (const Core::PropertyDiffInfo& step : stepProperties)
        if (!step.isEmpty())
            return false;
    return true;
}

QString BuildConfigurationDiffInfo::toStringDesignDiff() const
{
    QString text;
    if (!configurationProperties.isEmpty())
        text += QStringLiteral("Configuration wide properties: Changed<br>")
            + propertyLines(configurationProperties, false);
    for (auto it = stepProperties.cbegin(); it != stepProperties.cend(); ++it) {
        if (it.value().isEmpty())
            continue;
        text += QStringLiteral("% Property differences in build step \"") + it.key().toHtmlEscaped()
            + QStringLiteral("\"<br>") + propertyLines(it.value(), true);
    }
    if (configurationSteps != comparedConfigurationSteps)
        text += QStringLiteral("Build steps in configuration: Changed<br>");
    return text;
}

bool BuildConfigurationDiffInfo::compare(const BuildConfiguration* configuration, const BuildConfiguration* other,
                                         BuildConfigurationDiffInfo* info)
{
    if (!configuration || !other)
        return false;
    BuildConfigurationDiffInfo local;
    BuildConfigurationDiffInfo* record = info ? info : &local;
    record->configurationName = configuration->configurationName();
    record->comparedConfigurationName = other->configurationName();
    Core::ObjectManager::compareDynamicProperties(configuration, other, 3, &record->configurationProperties);
    if (configuration->configurationDescription() != other->configurationDescription())
        record->configurationProperties.changed.insert(
            QStringLiteral("Description"),
            other->configurationDescription() + QLatin1Char(',') + configuration->configurationDescription());
    if (configuration->propertyManager() && other->propertyManager())
        configuration->propertyManager()->compare(other->propertyManager(), &record->configurationProperties,
                                                  true, false);
    // Steps are compared by name; the first of a name stands for it.
    QMap<QString, Interfaces::BuildStep*> others;
    for (Interfaces::BuildStep* step : other->steps()) {
        record->comparedConfigurationSteps.insert(step->displayName(), true);
        if (!others.contains(step->displayName()))
            others.insert(step->displayName(), step);
    }
    for (Interfaces::BuildStep* step : configuration->steps()) {
        const QString name = step->displayName();
        const bool first = !record->configurationSteps.contains(name);
        record->configurationSteps.insert(name, true);
        Interfaces::BuildStep* counterpart = others.value(name);
        if (!first || !counterpart || !step->propertyManager() || !counterpart->propertyManager())
            continue;
        Core::PropertyDiffInfo step_diff;
        if (!step->propertyManager()->compare(counterpart->propertyManager(), &step_diff, true, false))
            record->stepProperties.insert(name, step_diff);
    }
    return record->isEmpty();
}

} // namespace TervalonCore
