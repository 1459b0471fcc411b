/*
 * Compares two build configurations and renders the differences as HTML. The comparison fills a
 * record with both names, the configuration-wide property differences, a step map for each side
 * and the property differences of each step; two renderers then read that record, one giving
 * side-by-side tables and the other a running change list. Changed values travel as one
 * comma-joined string, this configuration's value first, and are split again only when rendered.
 * Step properties are compared only when both step maps match, so both renderers stop at the step
 * lists when they don't.
 */
#include "buildconfigurationdiffinfo.h"

#include "buildconfiguration.h"
#include "buildstep.h"
#include "buildsteppropertymanager.h"

namespace TervalonCore {

namespace {

// Names and values taken from configurations go through this before they join the markup, so a
// character such as an ampersand or angle bracket shows as text and cannot break the surrounding
// table.
QString e(const QString& text) { return text.toHtmlEscaped(); }

// Only opens a table; whoever appends it must also append the closing tag.
const QString kTable = QStringLiteral("<table width=\"100%\" border=\"0.1\">");

// The title goes in unescaped, which suits the fixed literals passed here. A caller with variable
// text would have to escape it first.
QString titleRow(const QString& title, int columns)
{
    const QString span = columns > 1 ? QStringLiteral(" colspan=\"%1\"").arg(columns) : QString();
    return QStringLiteral("<tr><td bgcolor=#F5F6CE") + span + QStringLiteral("><center><b><font size=\"5\">") + title
        + QStringLiteral("</font></b></center></td></tr>");
}

// Builds a three-column row: this configuration's value, the property name, the compared
// configuration's value. With values "4,8" the left cell shows 4 and the right one 8.
QString valueRow(const QString& name, const QString& values)
{
    const QStringList parts = values.split(QLatin1Char(','));
    const QString cell = QStringLiteral("</center></td><td><center>");
    // Exactly one comma is needed to tell the two sides apart. If a value holds a comma itself, as
    // in "a,b,c", there are three parts and no way to know where the first value ends, so both
    // cells show the fallback text. An empty value is fine: ",8" still splits into two parts, the
    // first of them empty.
    if (parts.size() != 2)
        return QStringLiteral("<tr><td><center>Value could not be determined") + cell + e(name) + cell
            + QStringLiteral("Value could not be determined</center></td></tr>");
    return QStringLiteral("<tr><td><center>") + e(parts.at(0)) + cell + e(name) + cell + e(parts.at(1))
        + QStringLiteral("</center></td></tr>");
}

QString onlyInRows(const QMap<QString, QString>& map, const QString& configuration)
{
    // Without entries even the spacer row below is left out, so callers can append the result
    // unconditionally.
    if (map.isEmpty())
        return QString();
    QString text = QStringLiteral("<tr><td colspan=\"3\"></td></tr>");
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        text += QStringLiteral("<tr><td colspan=\"3\">In configuration <i>") + e(configuration)
            + QStringLiteral("</i> only: ") + e(it.key()) + QStringLiteral(" = ") + e(it.value())
            + QStringLiteral("</td></tr>");
    return text;
}

// A's only-in-A properties are "added", B's "removed".
QString propertyRows(const Core::PropertyDiffInfo& diff, const QString& a, const QString& b)
{
    QString text;
    for (auto it = diff.changed.cbegin(); it != diff.changed.cend(); ++it)
        text += valueRow(it.key(), it.value());
    return text + onlyInRows(diff.removed, b) + onlyInRows(diff.added, a);
}

// List counterpart of the table row, with the same two-part rule: the first part is this
// configuration's value and is labelled new, the second is the compared one's and is labelled old.
// The marker is inserted as it stands.
QString differentLine(const QString& marker, const QString& name, const QString& values)
{
    const QStringList parts = values.split(QLatin1Char(','));
    QString text = QStringLiteral("<font color='grey'>") + marker + QStringLiteral("Property different: ") + e(name);
    if (parts.size() == 2)
        text += QStringLiteral(", New value: ") + e(parts.at(0)) + QStringLiteral(", Old value: ") + e(parts.at(1));
    else
        text += QStringLiteral(", Values could not be determined");
    return text + QStringLiteral("</font><br>");
}

// The names come back already escaped, so callers join them straight into the markup. The map's
// bool tells whether a step is enabled, and enabled_only drops those where it is false.
QStringList names(const QMap<QString, bool>& steps, bool enabled_only)
{
    QStringList list;
    for (auto it = steps.cbegin(); it != steps.cend(); ++it)
        if (!enabled_only || it.value())
            list.append(e(it.key()));
    return list;
}

} // namespace

bool BuildConfigurationDiffInfo::isEmpty() const
{
    // The maps hold the enabled flag as well as the name, so a step that is merely switched off on
    // one side already counts as a difference. The two configuration names are not considered.
    if (!configurationProperties.isEmpty() || configurationSteps != comparedConfigurationSteps)
        return false;
    for (const Core::PropertyDiffInfo& step : stepProperties)
        if (!step.isEmpty())
            return false;
    return true;
}

QString BuildConfigurationDiffInfo::toStringCompare() const
{
    const QString& a = configurationName;
    const QString& b = comparedConfigurationName;
    QString text = kTable + titleRow(QStringLiteral("Configuration Wide Properties"), 3);
    if (configurationProperties.isEmpty()) {
        text += QStringLiteral("<tr><td colspan=\"3\">No differences found</td></tr>");
    } else {
        // The column headings matter only for rows with a value on each side. Rows for a property
        // found on one side span all three columns and name their configuration themselves.
        if (!configurationProperties.changed.isEmpty())
            text += QStringLiteral("<tr><td bgcolor=#A9F5BC width=\"33%\"><b><center>") + e(a)
                + QStringLiteral("</center></b></td><td bgcolor=#A9F5BC width=\"33%\"><b><center></center></b></td>"
                                 "<td bgcolor=#A9F5BC width=\"33%\"><b><center>")
                + e(b) + QStringLiteral("</center></b></td></tr>");
        text += propertyRows(configurationProperties, a, b);
    }
    // The table opened here takes either the step comparison or the plain step list; each branch
    // below closes it.
    text += QStringLiteral("</table><br><br>") + kTable;

    if (configurationSteps != comparedConfigurationSteps) {
        text += titleRow(QStringLiteral("Build Step Order"), 2);
        text += QStringLiteral("<tr><td bgcolor=#A9F5BC><b><center>") + e(a)
            + QStringLiteral("</center></b></td><td bgcolor=#A9F5BC><b><center>") + e(b)
            + QStringLiteral("</center></b></td></tr>");
        const QList<QString> left = configurationSteps.keys();
        const QList<QString> right = comparedConfigurationSteps.keys();
        // The two sides may have different numbers of steps, so an index past the end of the
        // shorter one yields a blank cell.
        const auto cell = [](const QMap<QString, bool>& steps, const QList<QString>& keys, int i) {
            if (i >= keys.size())
                return QStringLiteral(" ");
            return e(keys.at(i)) + QLatin1Char(' ')
                + (steps.value(keys.at(i)) ? QString() : QStringLiteral("(Disabled)"));
        };
        // Rows pair the keys by position, not by name. With steps A, B, C against A, C the rows
        // are A and A, B and C, then C and a blank.
        for (int i = 0; i < std::max(left.size(), right.size()); ++i)
            text += QStringLiteral("<tr><td>") + cell(configurationSteps, left, i) + QStringLiteral("</td><td>")
                + cell(comparedConfigurationSteps, right, i) + QStringLiteral("</td></tr>");
        // Step properties are not compared when the step maps differ, so there is nothing further
        // to show.
        return text + QStringLiteral("</table><br><br>");
    }

    // Both maps are equal from here on, flags included, so one column describes both
    // configurations.
    text += titleRow(QStringLiteral("Build Steps"), 1);
    for (auto it = configurationSteps.cbegin(); it != configurationSteps.cend(); ++it)
        text += QStringLiteral("<tr><td>") + e(it.key()) + (it.value() ? QString() : QStringLiteral(" (Disabled)"))
            + QStringLiteral("</td></tr>");
    text += QStringLiteral("</table><br><br>") + kTable + titleRow(QStringLiteral("Build Step Properties"), 3);
    if (stepProperties.isEmpty()) {
        text += QStringLiteral("<tr><td colspan=\"3\">No differences found</td></tr>");
    } else {
        text += QStringLiteral("<tr><td bgcolor=#A9F5BC width=\"33%\"><b><center>") + e(a)
            + QStringLiteral("</center></b></td><td bgcolor=#A9F5BC width=\"33%\"></td><td bgcolor=#A9F5BC "
                             "width=\"33%\"><b><center>")
            + e(b) + QStringLiteral("</center></b></td></tr>");
        for (auto it = stepProperties.cbegin(); it != stepProperties.cend(); ++it)
            text += QStringLiteral("<tr><td bgcolor=#D8D8D8 colspan=\"3\"><b><center>") + e(it.key())
                + QStringLiteral("</center></b></td></tr>") + propertyRows(it.value(), a, b);
    }
    return text + QStringLiteral("</table>");
}

// Treats the compared configuration as the previous version and this one as the current version,
// so a property found only in the compared one is reported as removed. Gives an empty string when
// nothing differs.
QString BuildConfigurationDiffInfo::toStringDesignDiff() const
{
    const QString& a = configurationName;
    const QString& b = comparedConfigurationName;
    QString text;
    const Core::PropertyDiffInfo& wide = configurationProperties;
    if (!wide.isEmpty()) {
        text += QStringLiteral("Configuration wide properties: Changed<br>");
        for (auto it = wide.removed.cbegin(); it != wide.removed.cend(); ++it)
            text += QStringLiteral("<font color='green'>- Property removed: ") + e(it.key())
                + QStringLiteral(", Value: ") + e(it.value()) + QStringLiteral("</font><br>");
        for (auto it = wide.added.cbegin(); it != wide.added.cend(); ++it)
            text += QStringLiteral("<font color='blue'>+ Property added: ") + e(it.key())
                + QStringLiteral(", Value: ") + e(it.value()) + QStringLiteral("</font><br>");
        for (auto it = wide.changed.cbegin(); it != wide.changed.cend(); ++it)
            text += differentLine(QStringLiteral("% "), it.key(), it.value());
    }
    if (configurationSteps != comparedConfigurationSteps) {
        text += QStringLiteral("Build steps in configuration: Changed<br>");
        text += QStringLiteral("% Steps in previous version \"") + e(b) + QStringLiteral("\": ")
            + names(comparedConfigurationSteps, false).join(QLatin1Char(',')) + QStringLiteral("<br>");
        text += QStringLiteral("% Steps in current version \"") + e(a) + QStringLiteral("\": ")
            + names(configurationSteps, false).join(QLatin1Char(',')) + QStringLiteral("<br>");
        text += QStringLiteral("% Active steps in previous version \"") + e(b) + QStringLiteral("\": ")
            + names(comparedConfigurationSteps, true).join(QLatin1Char(',')) + QStringLiteral("<br>");
        text += QStringLiteral("% Active steps in current version \"") + e(a) + QStringLiteral("\": ")
            + names(configurationSteps, true).join(QLatin1Char(',')) + QStringLiteral("<br>");
        // As in the table form, differing step maps mean that no step properties were recorded.
        return text;
    }
    // Each step's block is collected separately so that the blank lines added by the final join
    // fall between steps and not after the last one.
    QStringList steps;
    for (auto it = stepProperties.cbegin(); it != stepProperties.cend(); ++it) {
        QString step = QStringLiteral("% Property differences in build step \"") + e(it.key())
            + QStringLiteral("\"<br>");
        for (auto p = it.value().removed.cbegin(); p != it.value().removed.cend(); ++p)
            step += QStringLiteral("<font color='green'>  > Property removed: ") + e(p.key())
                + QStringLiteral(", Value: ") + e(p.value()) + QStringLiteral("</font><br>");
        for (auto p = it.value().added.cbegin(); p != it.value().added.cend(); ++p)
            step += QStringLiteral("<font color='red'>  > Property added: ") + e(p.key())
                + QStringLiteral(", Value: ") + e(p.value()) + QStringLiteral("</font><br>");
        for (auto p = it.value().changed.cbegin(); p != it.value().changed.cend(); ++p)
            step += differentLine(QStringLiteral("  > "), p.key(), p.value());
        steps.append(step);
    }
    return text + steps.join(QStringLiteral("<br><br>"));
}

// Lets callers compare without checking either pointer: a null configuration gives false here, and
// a null other gives false in the member function. In both cases info is left untouched, so false
// alone does not mean that differences were recorded.
bool BuildConfigurationDiffInfo::compare(const BuildConfiguration* configuration, const BuildConfiguration* other,
                                         BuildConfigurationDiffInfo* info)
{
    return configuration && configuration->compare(other, info);
}

// Returns true only if properties, description, steps and step properties all match. Entries are
// added to info's stepProperties without clearing it first, so pass a fresh record for each
// comparison.
bool BuildConfiguration::compare(const BuildConfiguration* other, BuildConfigurationDiffInfo* info) const
{
    if (!other)
        return false;
    BuildConfigurationDiffInfo local;
    // Callers who want only the yes or no answer may pass null; the local record then takes the
    // results and is dropped.
    BuildConfigurationDiffInfo* record = info ? info : &local;
    record->configurationName = configurationName();
    record->comparedConfigurationName = other->configurationName();
    Core::PropertyDiffInfo wide;
    bool same = propertyManager()->compare(other->propertyManager(), &wide, false, true);
    // The description is shown with the configuration, so a new one counts.
    if (configurationDescription() != other->configurationDescription()) {
        // Uses the same comma-joined form as the other changed properties, own value first, so the
        // renderers need no special case. "Nightly" against "Release" is stored as
        // "Nightly,Release".
        wide.changed.insert(QStringLiteral("Description"),
                            configurationDescription() + QLatin1Char(',') + other->configurationDescription());
        same = false;
    }
    record->configurationProperties = wide;
    // Both step maps are stored before the early return below, because the renderers need them to
    // show how the steps differ.
    record->configurationSteps = stepNamesInOrder(-1);
    record->comparedConfigurationSteps = other->stepNamesInOrder(-1);
    if (record->configurationSteps != record->comparedConfigurationSteps)
        return false;
    const QList<Interfaces::BuildStep*> mine = steps(-1);
    const QList<Interfaces::BuildStep*> theirs = other->steps(-1);
    // Steps are paired by their index in the two lists. The bound is the shorter list, since equal
    // maps keyed by name do not prove equal list lengths: steps sharing a name take up one map
    // entry.
    for (int i = 0; i < std::min(mine.size(), theirs.size()); ++i) {
        if (!mine.at(i) || !theirs.at(i))
            continue;
        Core::PropertyDiffInfo diff;
        if (!mine.at(i)->propertyManager()->compare(theirs.at(i)->propertyManager(), &diff, false, true)) {
            // Only steps that differ get an entry, which is why the renderers can take an empty
            // map to mean no differences. The key is the step name, so a later differing step of
            // the same name replaces the earlier entry.
            record->stepProperties.insert(mine.at(i)->stepName(), diff);
            same = false;
        }
    }
    return same;
}

} // namespace TervalonCore
