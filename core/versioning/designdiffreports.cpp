// The reports of a design diff: a summary (one marker per change), a detailed
// report (one line per change) and both combined, as rich text for Qt's
// rich-text widgets and as plain text. Rich text escapes every name, path and
// value it shows; plain text shows them as they are.
#include "designdiff.h"

#include <corvexacore/texthelpers.h>
#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <items/designproperty.h>
#include <structures/designstructure.h>

namespace TervalonCore {

namespace {

// The texts that differ between the two forms.
struct Style
{
    bool rich;

    QString text(const QString& value) const { return rich ? value.toHtmlEscaped() : value; }
    QString end() const { return rich ? QStringLiteral("<br>") : QStringLiteral("\n"); }
    QString open(const char* colour) const
    {
        return rich ? QStringLiteral("<font color='") + QLatin1String(colour) + QStringLiteral("'>") : QString();
    }
    QString close() const { return rich ? QStringLiteral("</font><br>") : QStringLiteral("\n"); }
    QString marker(const char* colour, QChar mark) const
    {
        return rich ? open(colour) + mark + QStringLiteral("</font>") : QString(mark);
    }
};

const QString kStructureLine
    = QStringLiteral("Design Structure changed on design. Diff information can be extensive in this situation.");

using Core::quoted;

QString propertyLines(const Style& style, const QString& word, const QString& item,
                      const Core::PropertyDiffInfo& info)
{
    QString lines;
    const QString prefix = style.open("grey") + QStringLiteral("% Property ");
    const QString on = QStringLiteral(" on ") + word + QStringLiteral(": ") + style.text(item);
    for (auto it = info.added.cbegin(); it != info.added.cend(); ++it)
        lines += prefix + QStringLiteral("added") + on + QStringLiteral(" (Name: ") + style.text(it.key())
            + QStringLiteral(", Value: ") + style.text(it.value()) + QLatin1Char(')') + style.close();
    for (auto it = info.removed.cbegin(); it != info.removed.cend(); ++it)
        lines += prefix + QStringLiteral("removed") + on + QStringLiteral(" (Name: ") + style.text(it.key())
            + QStringLiteral(", Value: ") + style.text(it.value()) + QLatin1Char(')') + style.close();
    for (auto it = info.changed.cbegin(); it != info.changed.cend(); ++it) {
        const QStringList parts = it.value().split(QLatin1Char(','), Qt::KeepEmptyParts);
        lines += prefix + QStringLiteral("changed") + on + QStringLiteral(" (Name: ") + style.text(it.key());
        if (parts.size() == 2)
            lines += QStringLiteral(", Old value: ") + style.text(parts.at(0)) + QStringLiteral(", New value: ")
                + style.text(parts.at(1)) + QLatin1Char(')') + style.close();
        else
            lines += QStringLiteral(", Values could not be determined)") + style.close();
    }
    return lines;
}

QString repeated(const QString& marker, int count)
{
    return marker.repeated(count);
}

} // namespace

QString DesignDiff::summary(bool rich) const
{
    const Style style{rich};
    QString text;
    if (m_designStructureChanged)
        text += kStructureLine + QStringLiteral("<br>");
    bool written = false;
    if (m_designDetailsChanged) {
        text += rich ? QStringLiteral("Design Details: <font color='red'>Changed</font>")
                     : QStringLiteral("Design Details: Changed");
        written = true;
    }
    const QString added = style.marker("green", QLatin1Char('+'));
    const QString removed = style.marker("red", QLatin1Char('-'));
    const QString changed = style.marker("blue", QLatin1Char('*'));
    const QString properties = style.marker("grey", QLatin1Char('%'));
    auto group = [&](const char* heading, const QString& markers) {
        if (markers.isEmpty())
            return;
        if (written)
            text += QStringLiteral("<br>");
        text += QLatin1String(heading) + markers;
        written = true;
    };
    group("Design Files: ", repeated(added, m_designFilesAdded.size()) + repeated(removed, m_designFilesRemoved.size())
                                + repeated(changed, m_designFilesChanged.size())
                                + repeated(properties, m_designFilePropertyChanges.size()));
    group("Design Properties: ", repeated(added, m_designPropertiesAdded.size())
                                     + repeated(removed, m_designPropertiesRemoved.size())
                                     + repeated(changed, m_designPropertiesChanged.size())
                                     + repeated(properties, m_designPropertyPropertyChanges.size()));
    group("Design Folders: ", repeated(added, m_designFoldersAdded.size())
                                  + repeated(removed, m_designFoldersRemoved.size())
                                  + repeated(properties, m_designFolderPropertyChanges.size()));
    group("Build Configurations: ", repeated(added, m_designBuildConfigurationsAdded.size())
                                        + repeated(removed, m_designBuildConfigurationsRemoved.size())
                                        + repeated(changed, m_designBuildConfigurationChanges.size()));
    if (written)
        text += QStringLiteral("<br>");
    return text;
}

QString DesignDiff::detailsSection(bool rich) const
{
    const Style style{rich};
    QString text = rich ? QStringLiteral("Design Details: <font color='red'>Changed</font><br>")
                        : QStringLiteral("Design Details: Changed\n");
    if (!m_design || !m_baselineDesign)
        return text + style.end();
    const QString structure = m_design->designStructureID();
    if (structure != m_baselineDesign->designStructureID())
        text += QStringLiteral("- File design structure changed from ")
            + style.text(quoted(m_baselineDesign->designStructureID())) + QStringLiteral(" to ")
            + style.text(quoted(structure)) + style.end();
    if (m_designStructureVersionStepped) {
        const DesignStructure* current = m_design->designStructure();
        text += QStringLiteral("- File design structure ") + style.text(quoted(structure))
            + QStringLiteral(" version stepped from v")
            + QString::number(m_baselineDesign->designStructurePreviousVersion()) + QStringLiteral(" to v")
            + (current ? QString::number(current->versionNumber()) : QStringLiteral("?"))
            + QStringLiteral(". This change can have a significant effect on changes from your previous version, "
                             "thus the differences below depends heavily on the changes made to the design "
                             "structure.")
            + style.end();
    }
    if (m_design->designDescription() != m_baselineDesign->designDescription())
        text += QStringLiteral("- Design description changed.") + style.end();
    if (m_design->designVendor() != m_baselineDesign->designVendor())
        text += QStringLiteral("- Design vendor changed.") + style.end();
    if (m_design->designLibrary() != m_baselineDesign->designLibrary())
        text += QStringLiteral("- Design library changed.") + style.end();
    if (m_design->designName() != m_baselineDesign->designName())
        text += QStringLiteral("- Design name changed from ") + style.text(quoted(m_baselineDesign->designName()))
            + QStringLiteral(" to ") + style.text(quoted(m_design->designName())) + style.end();
    return text + style.end();
}

QString DesignDiff::detailed(bool rich) const
{
    const Style style{rich};
    QString text;
    if (m_designStructureChanged)
        text += kStructureLine + style.end();
    if (m_designDetailsChanged)
        text += detailsSection(rich);
    const QString plus = style.open("green") + QStringLiteral("+ ");
    const QString minus = style.open("red") + QStringLiteral("- ");
    const QString star = style.open("blue") + QStringLiteral("* ");

    if (!m_designFilesAdded.isEmpty() || !m_designFilesRemoved.isEmpty() || !m_designFilesChanged.isEmpty()
        || !m_designFilePropertyChanges.isEmpty()) {
        text += QStringLiteral("Design Files:") + style.end();
        auto listed = [&](const QString& mark, DesignFile* file) {
            const QString category = file->getCategoryString(QStringLiteral("::"), -1);
            QString line = mark + style.text(displayedFileName(file));
            if (!category.isEmpty())
                line += QStringLiteral(" (") + style.text(category) + QLatin1Char(')');
            return line + style.close();
        };
        for (DesignFile* file : m_designFilesAdded)
            text += listed(plus, file);
        for (DesignFile* file : m_designFilesRemoved)
            text += listed(minus, file);
        for (DesignFile* file : m_designFilesChanged)
            text += star + style.text(displayedFileName(file)) + style.close();
        for (auto it = m_designFilePropertyChanges.cbegin(); it != m_designFilePropertyChanges.cend(); ++it)
            text += propertyLines(style, QStringLiteral("design file"), displayedFileName(it.key()), it.value());
    }
    if (!m_designPropertiesAdded.isEmpty() || !m_designPropertiesRemoved.isEmpty()
        || !m_designPropertiesChanged.isEmpty() || !m_designPropertyPropertyChanges.isEmpty()) {
        text += QStringLiteral("Design Properties:") + style.end();
        for (DesignProperty* property : m_designPropertiesAdded)
            text += plus + style.text(property->getName()) + style.close();
        for (DesignProperty* property : m_designPropertiesRemoved)
            text += minus + style.text(property->getName()) + style.close();
        for (DesignProperty* property : m_designPropertiesChanged)
            text += star + style.text(property->getName()) + QStringLiteral(" changed to ")
                + style.text(property->value().toString()) + style.close();
        for (auto it = m_designPropertyPropertyChanges.cbegin(); it != m_designPropertyPropertyChanges.cend(); ++it)
            text += propertyLines(style, QStringLiteral("design property"), it.key()->objectName(), it.value());
    }
    if (!m_designFoldersAdded.isEmpty() || !m_designFoldersRemoved.isEmpty()
        || !m_designFolderPropertyChanges.isEmpty()) {
        text += QStringLiteral("Design Folders:") + style.end();
        for (DesignFolder* folder : m_designFoldersAdded)
            text += plus + style.text(folder->objectName()) + style.close();
        for (DesignFolder* folder : m_designFoldersRemoved)
            text += minus + style.text(folder->objectName()) + style.close();
        for (auto it = m_designFolderPropertyChanges.cbegin(); it != m_designFolderPropertyChanges.cend(); ++it)
            text += propertyLines(style, QStringLiteral("design folder"), it.key()->objectName(), it.value());
    }
    if (!m_designBuildConfigurationsAdded.isEmpty() || !m_designBuildConfigurationsRemoved.isEmpty()
        || !m_designBuildConfigurationChanges.isEmpty()) {
        text += QStringLiteral("Build Configurations:") + style.end();
        for (const QString& name : m_designBuildConfigurationsAdded)
            text += plus + style.text(name) + style.close();
        for (const QString& name : m_designBuildConfigurationsRemoved)
            text += minus + style.text(name) + style.close();
        for (auto it = m_designBuildConfigurationChanges.cbegin(); it != m_designBuildConfigurationChanges.cend();
             ++it) {
            const QString name = style.text(it.value().configurationName);
            if (rich)
                text += QStringLiteral("<br>* Configuration changed: ") + name + QStringLiteral("<br>")
                    + it.value().toStringDesignDiff() + QStringLiteral("<br>");
            else
                text += QStringLiteral("\n* Configuration changed: ") + name + QStringLiteral("\n\n")
                    + it.value().toStringDesignDiff() + QStringLiteral("\n");
        }
    }
    return text;
}

QString DesignDiff::toRichSummaryString() const
{
    return summary(true);
}

QString DesignDiff::toPlainSummaryString() const
{
    return summary(false);
}

QString DesignDiff::toRichDetailedString() const
{
    return detailed(true);
}

QString DesignDiff::toPlainDetailedString() const
{
    return detailed(false);
}

QString DesignDiff::toRichString() const
{
    if (isIdentical())
        return QString();
    return QStringLiteral("<b>Summary of changes:</b><br>") + toRichSummaryString()
        + QStringLiteral("<br><b>Details of changes:</b><br>") + toRichDetailedString();
}

QString DesignDiff::toPlainString() const
{
    if (isIdentical())
        return QString();
    return QStringLiteral("Summary of changes:<br>") + toPlainSummaryString()
        + QStringLiteral("\n\nDetails of changes:\n") + toPlainDetailedString();
}

} // namespace TervalonCore
