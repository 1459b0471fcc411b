/*
 * Answers questions about an entry from the build step property linked to it in m_properties, with
 * a fixed fallback when there is none. addPropertyData has to make the link first; until then
 * setValue and notifyPropertyChanged stay silent. setValue stores nothing: it emits signals, and
 * the new value can be read here only once a listener has written it into the property. The start
 * path for browsing is worked out from the property type, the first active design and its design
 * structure.
 */
#include "pathpropertymanager.h"

#include <interfaces/idesign.h>
#include <interfaces/idesignmanager.h>
#include <structures/designstructure.h>

#include <corvexagui/corvexaapplication.h>

#include <QDir>

namespace TervalonCore {

PathPropertyManager::PathPropertyManager(QObject* parent)
    : QtStringPropertyManager(parent)
{
}

PathPropertyManager::~PathPropertyManager()
{
    // Has to run while this class is still whole: clearing destroys the entries and calls
    // uninitializeProperty, which the base destructor could no longer dispatch to this class.
    clear();
}

void PathPropertyManager::addPropertyData(QtProperty* entry, BuildStepProperty* property)
{
    if (!entry || !property)
        return;
    // A second call for the same entry replaces the link. The property is not owned; the QPointer
    // turns null when it is deleted, and the getters then use their fallbacks.
    m_properties.insert(entry, property);
}

BuildStepProperty* PathPropertyManager::buildStepProperty(const QtProperty* entry) const
{
    return m_properties.value(entry).data();
}

// Sends out the value the property already holds, whereas setValue sends the value it is given.
void PathPropertyManager::notifyPropertyChanged(QtProperty* entry)
{
    BuildStepProperty* property = buildStepProperty(entry);
    if (!property)
        return;
    emit propertyChanged(entry);
    emit valueChanged(entry, property->valueString());
}

void PathPropertyManager::setValue(QtProperty* entry, const QString& value)
{
    if (!m_properties.contains(entry))
        return;
    emit propertyChanged(entry);
    emit valueChanged(entry, value);
}

QString PathPropertyManager::valueText(const QtProperty* entry) const
{
    const BuildStepProperty* property = buildStepProperty(entry);
    return property ? property->valueString() : QString();
}

QString PathPropertyManager::value(const QtProperty* entry) const
{
    return valueText(entry);
}

BuildStepProperty::PropertyType PathPropertyManager::propertyType(const QtProperty* entry) const
{
    const BuildStepProperty* property = buildStepProperty(entry);
    // The fallbacks together describe an entry without a property as a single file, editable and
    // independent of the design.
    return property ? property->type() : BuildStepProperty::TypeFile;
}

bool PathPropertyManager::designDependent(const QtProperty* entry) const
{
    const BuildStepProperty* property = buildStepProperty(entry);
    return property ? property->designDependent() : false;
}

bool PathPropertyManager::editable(const QtProperty* entry) const
{
    const BuildStepProperty* property = buildStepProperty(entry);
    return property ? property->editable() : true;
}

QString PathPropertyManager::propertyName(const QtProperty* entry) const
{
    const BuildStepProperty* property = buildStepProperty(entry);
    return property ? property->propertyName() : QString();
}

QString PathPropertyManager::fileNameFilter(const QtProperty* entry) const
{
    const BuildStepProperty* property = buildStepProperty(entry);
    return property ? property->fileNameFilter() : QString();
}

QString PathPropertyManager::listSeperatorBackend(const QtProperty* entry) const
{
    const BuildStepProperty* property = buildStepProperty(entry);
    return property ? property->listSeperatorBackend() : QStringLiteral("|");
}

QStringList PathPropertyManager::listValues(const QtProperty* entry) const
{
    const BuildStepProperty* property = buildStepProperty(entry);
    if (!property)
        return QStringList();
    // A single file or folder gives an empty list here; its text comes from value().
    if (property->type() == BuildStepProperty::TypeFileList || property->type() == BuildStepProperty::TypePathList)
        return property->fileList();
    return QStringList();
}

QString PathPropertyManager::getActiveDesignWorkingFolderPath() const
{
    const QList<Interfaces::IDesign*> designs = Interfaces::IDesignManager::instance()->activeDesigns();
    // Without an active design, browsing starts in the application's session path.
    if (designs.isEmpty() || !designs.first())
        return CoreGui::CorvexaApplication::applicationSessionPath();
    return designs.first()->workingFolderPath();
}

QString PathPropertyManager::fileStartPath(const QtProperty* entry) const
{
    const QList<Interfaces::IDesign*> designs = Interfaces::IDesignManager::instance()->activeDesigns();
    if (designs.isEmpty() || !designs.first())
        return CoreGui::CorvexaApplication::applicationSessionPath();
    Interfaces::IDesign* design = designs.first();
    const QString working_folder = design->workingFolderPath();
    const DesignStructure* structure = design->designStructure();
    if (!structure)
        return working_folder;
    // Only a filter of exactly one extension, such as "VHDL Files (*.vhd)",
    // names the structure's place for such files.
    QString filter = fileNameFilter(entry).simplified();
    if (filter.isEmpty())
        return working_folder;
    // "VHDL Files (*.vhd)" loses its closing bracket here; "(*." is then found at 11, and the text
    // from 12 on is "*.vhd". Splitting that at "*." leaves the one part "vhd", so the structure is
    // asked about "*.vhd".
    if (filter.endsWith(QLatin1Char(')')))
        filter.chop(1);
    const int start = int(filter.indexOf(QLatin1String("(*.")));
    if (start < 0)
        return working_folder;
    filter = filter.mid(start + 1);
    const QStringList parts = filter.split(QLatin1String("*."), Qt::SkipEmptyParts);
    // "(*.vhd *.vhdl)" gives two parts, and so does a filter with two groups such as "A (*.a);;B
    // (*.b)"; neither points to one place, so the working folder is used.
    if (parts.size() != 1)
        return working_folder;
    const QString extension = parts.first().simplified();
    const QString mapped
        = structure->mapFileNameToWorkingFolderPath(QStringLiteral("*.") + extension, QString(), QString());
    // The mapped place is appended to the working folder, so it has to be relative; an empty one
    // leaves the working folder with a separator at its end.
    return working_folder + QDir::separator() + mapped;
}

QString PathPropertyManager::defaultStartPath(const QtProperty* entry) const
{
    const BuildStepProperty* property = buildStepProperty(entry);
    if (!property)
        return QString();
    // Files start where the design structure puts their kind, and folder lists start in the
    // working folder. A single folder starts at its own current value and falls back to the
    // working folder only while that is empty.
    switch (property->type()) {
    case BuildStepProperty::TypeFile:
    case BuildStepProperty::TypeFileList:
        return fileStartPath(entry);
    case BuildStepProperty::TypePathList:
        return getActiveDesignWorkingFolderPath();
    case BuildStepProperty::TypePath:
        return property->valueString().isEmpty() ? getActiveDesignWorkingFolderPath() : property->valueString();
    default:
        return QString();
    }
}

// The base version is not called, so the string manager sets up no value of its own for the entry;
// addPropertyData supplies the link later.
void PathPropertyManager::initializeProperty(QtProperty*) {}

void PathPropertyManager::uninitializeProperty(QtProperty* entry)
{
    // The browser deletes entries as it clears; a stale mapping must not
    // answer for a new entry made at the same address.
    m_properties.remove(entry);
}

} // namespace TervalonCore
