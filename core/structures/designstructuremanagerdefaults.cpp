// The design-type links, the default structures and the active repository
// paths of the structure registry.

#include "designstructuremanager.h"
#include <interfaces/settingslocation.h>

#include "designstructure.h"
#include "structurelog.h"

#include <macros/macroexpander.h>
#include <interfaces/idesignmanager.h>

#include <corvexacore/corvexafileinfo.h>
#include <corvexacore/fileutils.h>
#include <logging/logger.h>

#include <QDir>
#include <QSettings>

namespace TervalonCore {

namespace {

const char kStructuresSettingsGroup[] = "DesignStructures";
const char kDefaultStructuresKey[] = "default_structures";
const char kActivePathKey[] = "ActiveDesignRepositoryPath";
const char kGeneralRepository[] = "%{DESIGNS_PATH}/General";

// The identifier names a settings group: it must be one plain name.
bool isSettingsGroupName(const QString& identifier)
{
    return !identifier.isEmpty() && !identifier.contains(QLatin1Char('/')) && !identifier.contains(QLatin1Char('\\'));
}

QString designsPath()
{
    return Interfaces::IDesignManager::instance()->standardPath(Interfaces::IDesignManager::StandardPathDesigns);
}

} // namespace

void DesignStructureManager::readDefaultStructures()
{
    // Read before anything is stored, so the defaults a user chose in an
    // earlier run are kept; the built-in default only fills a gap.
    QSettings settings(SettingsLocation::localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QLatin1String(kStructuresSettingsGroup));
    const QVariant stored = settings.value(QLatin1String(kDefaultStructuresKey));
    if (stored.isValid())
        m_defaultStructures = stored.toMap();
    const QString custom_design = QStringLiteral("Custom Design");
    if (!m_defaultStructures.contains(custom_design))
        m_defaultStructures.insert(custom_design, QStringLiteral("Default"));
}

void DesignStructureManager::storeDefaultStructures() const
{
    QSettings settings(SettingsLocation::localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QLatin1String(kStructuresSettingsGroup));
    settings.setValue(QLatin1String(kDefaultStructuresKey), m_defaultStructures);
}

QString DesignStructureManager::designStructureName(const QString& identifier) const
{
    const DesignStructure* structure = designStructureWithID(identifier);
    return structure ? structure->structureName() : QString();
}

QString DesignStructureManager::designStructureID(const QString& name) const
{
    const DesignStructure* structure = designStructureWithName(name);
    return structure ? structure->structureIdentifier() : QString();
}

bool DesignStructureManager::registerDesignStructureDesignTypeLink(const QString& design_type,
                                                                   const QString& identifier)
{
    if (design_type.isEmpty()) {
        StructureLog::warning(QStringLiteral("Attempting to register a design structure - design type link for an "
                                             "empty design name for design structure with identifier \"")
                              + identifier + QStringLiteral("\". Registration aborted."));
        return false;
    }
    if (!Interfaces::IDesignManager::instance()->designTypeNames().contains(design_type)) {
        StructureLog::warning(QStringLiteral("Registering design structure - design type link. This design type does "
                                             "not exist yet: ")
                              + design_type + QStringLiteral(". The plugin providing it might not be loaded yet."));
    }
    QStringList& links = m_designTypeLinks[design_type];
    if (links.contains(identifier)) {
        Logging::Logger::instance()->logMessage(
            QString(), Logging::Logger::Debug,
            QStringLiteral("Failed to register design structure - design type link. This link already exists: ")
                + identifier + QStringLiteral(" - ") + design_type);
        return true;
    }
    links.append(identifier);
    StructureLog::info(QStringLiteral("Successfully registered new design structure - design type link: ") + identifier
                       + QStringLiteral(" - ") + design_type);
    return true;
}

QStringList DesignStructureManager::designStructureIDsForDesign(const QString& design_type) const
{
    return m_designTypeLinks.value(design_type);
}

QStringList DesignStructureManager::designStructureNamesForDesign(const QString& design_type) const
{
    QStringList names;
    for (const QString& identifier : designStructureIDsForDesign(design_type))
        names.append(designStructureName(identifier));
    return names;
}

QStringList DesignStructureManager::designsForDesignStructureWithID(const QString& identifier) const
{
    QStringList design_types;
    for (auto it = m_designTypeLinks.cbegin(); it != m_designTypeLinks.cend(); ++it) {
        if (it.value().contains(identifier))
            design_types.append(it.key());
    }
    return design_types;
}

QStringList DesignStructureManager::designsForDesignStructureWithName(const QString& name) const
{
    return designsForDesignStructureWithID(designStructureID(name));
}

QString DesignStructureManager::defaultStructureIdForDesignType(const QString& design_type) const
{
    return m_defaultStructures.contains(design_type) ? m_defaultStructures.value(design_type).toString()
                                                     : QStringLiteral("");
}

QString DesignStructureManager::defaultStructureNameForDesignType(const QString& design_type) const
{
    return m_defaultStructures.contains(design_type)
               ? designStructureName(m_defaultStructures.value(design_type).toString())
               : QStringLiteral("");
}

bool DesignStructureManager::setDefaultStructureIdForDesignType(const QString& design_type,
                                                                const QString& identifier)
{
    if (!Interfaces::IDesignManager::instance()->designTypeNames().contains(design_type, Qt::CaseInsensitive)) {
        StructureLog::error(QStringLiteral("Can't set default design structure for design type \"") + design_type
                            + QStringLiteral("\". This design type is not recognized."));
        return false;
    }
    if (!designStructureIDsForDesign(design_type).contains(identifier)) {
        StructureLog::error(QStringLiteral("Can't set default design structure for design type \"") + design_type
                            + QStringLiteral("\" to design structure \"") + identifier
                            + QStringLiteral("\". This design structure is not associated with the specified design "
                                             "type."));
        return false;
    }
    m_defaultStructures.insert(design_type, identifier);
    storeDefaultStructures();
    return true;
}

bool DesignStructureManager::setDefaultStructureNameForDesignType(const QString& design_type, const QString& name)
{
    return setDefaultStructureIdForDesignType(design_type, designStructureID(name));
}

void DesignStructureManager::forgetDesignTypeLinks(const QString& identifier)
{
    for (auto it = m_designTypeLinks.begin(); it != m_designTypeLinks.end(); ++it) {
        if (it.value().removeAll(identifier) > 0) {
            StructureLog::info(QStringLiteral("Removing design type - design structure link for design type \"%1\" "
                                              "and design structure \"%2\".")
                                   .arg(it.key(), identifier));
        }
    }
    for (auto it = m_defaultStructures.begin(); it != m_defaultStructures.end();) {
        if (it.value().toString() != identifier) {
            ++it;
            continue;
        }
        const QStringList links = m_designTypeLinks.value(it.key());
        if (links.isEmpty()) {
            it = m_defaultStructures.erase(it);
            continue;
        }
        it.value() = links.first();
        StructureLog::info(QStringLiteral("Changing default design structure for design type \"%1\" after default "
                                          "design structure \"%2\" was removed.")
                               .arg(it.key(), identifier));
        ++it;
    }
}

QString DesignStructureManager::defaultDesignRepositoryPathForStructure(const QString& identifier) const
{
    const DesignStructure* structure = designStructureWithID(identifier);
    return structure ? structure->defaultDesignRepository().trimmed() : QString();
}

QString DesignStructureManager::activeDesignRepositoryPathForStructure(const QString& identifier,
                                                                      bool expanded) const
{
    if (!designStructureWithID(identifier))
        return QString();
    const QString default_path = defaultDesignRepositoryPathForStructure(identifier);
    QString path = default_path;
    {
        QSettings settings(SettingsLocation::localSettingsPath(), QSettings::IniFormat);
        settings.beginGroup(QLatin1String(kStructuresSettingsGroup));
        if (isSettingsGroupName(identifier) && settings.childGroups().contains(identifier))
            path = settings.value(identifier + QLatin1Char('/') + QLatin1String(kActivePathKey), default_path).toString();
    }
    if (path.trimmed().isEmpty()) {
        const QString base = expanded ? designsPath() : QStringLiteral("%{DESIGNS_PATH}");
        return (base + QDir::separator() + QStringLiteral("General")).trimmed();
    }
    if (expanded) {
        MacroExpander expander;
        expander.addMacro(QStringLiteral("DESIGNS_PATH"), designsPath(), QString());
        path = Core::FileUtils::toNativeSeparators(expander.expandMacrosInExpression(path));
    }
    return path.trimmed();
}

QString DesignStructureManager::activeDesignRepositoryPathForStructure(const DesignStructure* structure,
                                                                      bool expanded) const
{
    return structure ? activeDesignRepositoryPathForStructure(structure->structureIdentifier(), expanded) : QString();
}

void DesignStructureManager::setActiveDesignRepositoryPathForStructure(const QString& identifier,
                                                                      const QString& path)
{
    if (!Core::CorvexaFileInfo::isValidFilePath(path)) {
        StructureLog::error(QStringLiteral("Attempting to set invalid path as the active design repository path for "
                                           "design structure \"")
                            + identifier + QStringLiteral("\". Path: ") + path);
        return;
    }
    // Paths are compared as the platform compares them.
    if (Core::FileUtils::comparePaths(path, defaultDesignRepositoryPathForStructure(identifier), Qt::CaseInsensitive)
        || Core::FileUtils::comparePaths(path, QLatin1String(kGeneralRepository), Qt::CaseInsensitive)) {
        removeActiveDesignRepositoryPathForStructure(identifier);
        return;
    }
    if (designStructureWithID(identifier) && isSettingsGroupName(identifier)) {
        QSettings settings(SettingsLocation::localSettingsPath(), QSettings::IniFormat);
        settings.beginGroup(QLatin1String(kStructuresSettingsGroup));
        settings.setValue(identifier + QLatin1Char('/') + QLatin1String(kActivePathKey), path);
    }
    emit designRepositoryPathsChanged();
}

void DesignStructureManager::removeActiveDesignRepositoryPathForStructure(const QString& identifier)
{
    if (isSettingsGroupName(identifier)) {
        QSettings settings(SettingsLocation::localSettingsPath(), QSettings::IniFormat);
        settings.beginGroup(QLatin1String(kStructuresSettingsGroup));
        settings.beginGroup(identifier);
        settings.remove(QString());
    }
    emit designRepositoryPathsChanged();
}

} // namespace TervalonCore
