#include "buildsteppropertymanager.h"

#include <builds/buildsupport.h>
#include <corvexacore/itask.h>
#include <corvexacore/questions.h>
#include <corvexacore/texthelpers.h>

#include <QFile>
#include <QTextStream>

namespace TervalonCore {

using Core::Interfaces::IExportable;
using Core::Interfaces::ITask;

namespace {

const QString kPropertiesFile = QStringLiteral("Properties File");

bool internalCategory(const BuildStepProperty* property)
{
    return property->category().toString(QStringLiteral("::"))
        == QLatin1String(Constants::BUILD_INTERNAL_CATEGORY);
}

using Core::splitKeepEmpty;

} // namespace

BuildStepPropertyManager::BuildStepPropertyManager(QObject* parent)
    : QObject(parent)
{
}

BuildStepPropertyManager::~BuildStepPropertyManager()
{
    const QList<BuildStepProperty*> properties = m_properties;
    m_properties.clear();
    qDeleteAll(properties);
}

void BuildStepPropertyManager::attach(BuildStepProperty* property, bool relay)
{
    m_properties.append(property);
    // Properties are owned through the list, not through a parent: the set
    // may live inside another object's private data.
    connect(property, &QObject::destroyed, this, [this, property] { m_properties.removeOne(property); });
    connect(property, &BuildStepProperty::modificationStateChanged, this, [this](bool state) {
        if (state)
            emit modificationStateChanged(true);
    });
    if (!relay)
        return;
    connect(property, &BuildStepProperty::valueChanged, this, &BuildStepPropertyManager::propertyValueChanged);
    connect(property, &BuildStepProperty::editableChanged, this,
            &BuildStepPropertyManager::propertyEditableChanged);
    connect(property, &BuildStepProperty::designDependentChanged, this,
            &BuildStepPropertyManager::propertyDesignDependentChanged);
    connect(property, &BuildStepProperty::possibleValuesDisplayedChanged, this,
            &BuildStepPropertyManager::propertyPossibleValuesChanged);
    connect(property, &BuildStepProperty::defaultValueChanged, this,
            &BuildStepPropertyManager::propertyDefaultValueChanged);
    connect(property, &BuildStepProperty::noteChanged, this, &BuildStepPropertyManager::propertyNoteChanged);
}

void BuildStepPropertyManager::logToTask(const QString& message, ITask* task, int type) const
{
    ITask::logMessageToTask(message, task, Logging::Logger::MessageType(type));
}

QList<BuildStepProperty*> BuildStepPropertyManager::allProperties(bool editable_only, bool non_default_only) const
{
    QList<BuildStepProperty*> result;
    for (BuildStepProperty* property : m_properties) {
        if (editable_only && !property->editable())
            continue;
        if (non_default_only && property->matchesDefault())
            continue;
        result.append(property);
    }
    return result;
}

QList<BuildStepProperty*> BuildStepPropertyManager::allProperties(const Core::CorvexaCategory& category,
                                                                  bool inverse) const
{
    QList<BuildStepProperty*> result;
    for (BuildStepProperty* property : m_properties)
        if ((property->category() == category) != inverse)
            result.append(property);
    return result;
}

BuildStepProperty* BuildStepPropertyManager::containsProperty(const QString& name, bool use_aliases,
                                                              const QString& step_name) const
{
    for (BuildStepProperty* property : m_properties)
        if (property->matchesPropertyName(name, use_aliases, step_name, Qt::CaseInsensitive))
            return property;
    return nullptr;
}

QVariant BuildStepPropertyManager::getPropertyValue(const QString& name) const
{
    const BuildStepProperty* property = containsProperty(name);
    return property ? property->value() : QVariant();
}

QString BuildStepPropertyManager::getPropertyValueString(const QString& name) const
{
    const BuildStepProperty* property = containsProperty(name);
    return property ? property->valueString() : QString();
}

bool BuildStepPropertyManager::setPropertyValueString(const QString& name, const QString& value)
{
    BuildStepProperty* property = containsProperty(name);
    if (!property)
        return false;
    property->setValueString(value);
    return true;
}

bool BuildStepPropertyManager::setPropertyValue(const QString& name, const QVariant& value)
{
    BuildStepProperty* property = containsProperty(name);
    if (!property)
        return false;
    property->setValue(value);
    return true;
}

bool BuildStepPropertyManager::hasAdvancedSettings() const
{
    return std::any_of(m_properties.cbegin(), m_properties.cend(), [](const BuildStepProperty* property) {
        return property->level() == BuildStepProperty::LevelAdvanced;
    });
}

QList<BuildStepProperty*> BuildStepPropertyManager::macroProperties(BuildStepProperty::MacroMode mode) const
{
    QList<BuildStepProperty*> result;
    for (BuildStepProperty* property : m_properties)
        if (property->isMacro() && (property->macroMode() & mode))
            result.append(property);
    return result;
}

QHash<QString, QString> BuildStepPropertyManager::macroValues(BuildStepProperty::MacroMode mode) const
{
    QHash<QString, QString> values;
    for (const BuildStepProperty* property : macroProperties(mode))
        values.insert(property->propertyName(), property->valueString());
    return values;
}

bool BuildStepPropertyManager::hasModifiedProperties(QStringList* modified) const
{
    QStringList lines;
    for (const BuildStepProperty* property : m_properties) {
        if (property->matchesDefault() || internalCategory(property))
            continue;
        lines.append(QStringLiteral("%4. %1: %2 (Default = %3)")
                         .arg(property->propertyName(), property->valueString(), property->defaultValueString())
                         .arg(lines.size() + 1));
    }
    if (modified)
        *modified = lines;
    return !lines.isEmpty();
}

BuildStepProperty* BuildStepPropertyManager::addProperty(const QString& name, const QVariant& value)
{
    if (BuildStepProperty* existing = containsProperty(name))
        return existing;
    auto* property = new BuildStepProperty(nullptr);
    property->setPropertyName(name);
    attach(property, true);
    emit refresh();
    if (value.isValid()) {
        switch (value.typeId()) {
        case QMetaType::Bool: property->setType(BuildStepProperty::TypeBool); break;
        case QMetaType::Int: property->setType(BuildStepProperty::TypeInteger); break;
        default: property->setType(BuildStepProperty::TypeString); break;
        }
        property->setValue(value);
    }
    return property;
}

bool BuildStepPropertyManager::removeProperty(const QString& name)
{
    BuildStepProperty* property = containsProperty(name);
    if (!property)
        return false;
    delete property;
    emit refresh();
    return true;
}

void BuildStepPropertyManager::clear()
{
    const QList<BuildStepProperty*> properties = m_properties;
    for (BuildStepProperty* property : properties)
        if (!property->isInternal())
            delete property;
}

void BuildStepPropertyManager::deleteAll()
{
    const QList<BuildStepProperty*> properties = m_properties;
    qDeleteAll(properties);
}

bool BuildStepPropertyManager::readDefinitionFile(const QString& file_path, ITask* task, bool* complete)
{
    if (!QFile::exists(file_path)) {
        const QString text = QStringLiteral("Failed to find property file for step: \"") + objectName()
            + QLatin1Char('"');
        if (!Core::Questions::isCommandLine()) {
            Core::Question question;
            question.icon = QMessageBox::Critical;
            question.title = tr("Missing Property File");
            question.text = text;
            question.detailedText = QStringLiteral("Build property file expected at: ") + file_path;
            Core::Questions::ask(question);
        }
        logToTask(text + QStringLiteral(". Build property file expected at: ") + file_path, task,
                  Logging::Logger::Error);
        return false;
    }
    QFile file(file_path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    clear();
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::Latin1);
    bool first = true;
    *complete = true;
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        if (first) {
            first = false;
            continue;
        }
        auto* property = new BuildStepProperty(nullptr);
        if (!property->fromCsvString(line)) {
            *complete = false;
            delete property;
            continue;
        }
        attach(property, true);
    }
    m_propertiesFileName = file_path;
    BuildStepProperty* file_property = containsProperty(kPropertiesFile);
    if (!file_property) {
        file_property = new BuildStepProperty(nullptr);
        file_property->setPropertyName(kPropertiesFile);
        file_property->setEditable(false);
        file_property->setCategory(Core::CorvexaCategory(QStringLiteral("Step Control")));
        file_property->setIsExportable(false);
        file_property->setType(BuildStepProperty::TypeString);
        file_property->setLevel(BuildStepProperty::LevelAdvanced);
        file_property->setStateDependent(false);
        attach(file_property, false);
    }
    file_property->setDefaultValueString(file_path);
    file_property->setValueString(file_path);
    return true;
}

BuildStepPropertyManager::ExportResultFlags BuildStepPropertyManager::loadDefaultProperties(const QString& file_path,
                                                                                            ITask* task)
{
    bool complete = true;
    if (!readDefinitionFile(file_path, task, &complete))
        return IExportable::Failed;
    emit refresh();
    return complete ? IExportable::Complete : IExportable::Incomplete;
}

BuildStepPropertyManager::ExportResultFlags BuildStepPropertyManager::loadNewPropertiesFile(const QString& file_path,
                                                                                            ITask* task)
{
    if (!QFile::exists(file_path)) {
        bool complete = true;
        readDefinitionFile(file_path, task, &complete);
        return IExportable::Failed;
    }
    {
        QFile probe(file_path);
        if (!probe.open(QIODevice::ReadOnly | QIODevice::Text))
            return IExportable::Failed;
    }
    // The user's values, kept while the set is read again.
    struct OldValue
    {
        QString name;
        QString value;
        QString separator;
    };
    QList<OldValue> old_values;
    for (const BuildStepProperty* property : std::as_const(m_properties))
        if (!property->isInternal())
            old_values.append({property->propertyName(), property->valueString(), property->listSeperatorBackend()});

    const ExportResultFlags loaded = loadDefaultProperties(file_path, task);
    if (IExportable::isFailure(loaded))
        return IExportable::Failed;
    // Lines of the new file that could not be read make the result
    // incomplete, but the values of every property that was read still
    // travel: a bad line must not cost the user the rest of the settings.
    ExportResultFlags result = loaded;
    for (const OldValue& old : std::as_const(old_values)) {
        BuildStepProperty* property = containsProperty(old.name, true, QString());
        if (!property) {
            logToTask(QStringLiteral("Property \"%1\" with value \"%2\" could not be matched during property value "
                                     "matching. This property does not exist in the new set of properties.")
                          .arg(old.name, old.value),
                      task, Logging::Logger::Warning);
            result = IExportable::Incomplete;
            continue;
        }
        if (property->valueString() == old.value) {
            logToTask(QStringLiteral("Property \"%1\" with value \"%2\" matched, but is the same and won't be updated.")
                          .arg(old.name, old.value),
                      task, Logging::Logger::Info);
            continue;
        }
        const QString before = property->valueString();
        QString error;
        if (property->setValueString(splitKeepEmpty(old.value, old.separator).join(property->listSeperatorBackend()),
                                     &error)) {
            logToTask(QStringLiteral("Successfully matched and updated property \"%1\" with new value \"%2\" (old value "
                                     "\"%3\").")
                          .arg(old.name, old.value, before),
                      task, Logging::Logger::Info);
        } else {
            logToTask(QStringLiteral("Successfully matched property \"%1\" with new value \"%2\", however updating the "
                                     "property value failed with error: %3")
                          .arg(old.name, old.value, error),
                      task, Logging::Logger::Warning);
        }
    }
    emit refresh();
    return result;
}

void BuildStepPropertyManager::clone(const BuildStepPropertyManager* source, bool state_dependent_only)
{
    if (!source || source == this)
        return;
    deleteAll();
    for (const BuildStepProperty* property : source->m_properties) {
        // A snapshot holds only what a file can keep of it.
        if (state_dependent_only
            && (!property->stateDependent() || internalCategory(property) || !property->isExportable()))
            continue;
        attach(new BuildStepProperty(*property), false);
    }
}

BuildStepPropertyManager::ExportResultFlags BuildStepPropertyManager::exportManagerProperties(
    QDomDocument* doc, QDomElement* element, bool export_non_default, bool export_default) const
{
    if (!doc || !element || element->isNull())
        return IExportable::Failed;
    ExportResultFlags result = IExportable::Complete;
    for (BuildStepProperty* property : m_properties) {
        if (!property->isExportable() || property->isMacro())
            continue;
        const bool matches = property->matchesDefault();
        if (!((export_non_default && !matches) || (export_default && matches)))
            continue;
        QDomElement child = doc->createElement(QStringLiteral("tervalon:property"));
        element->appendChild(child);
        if (property->exportXml(doc, &child) != IExportable::Complete) {
            logToTask(QStringLiteral("Export of build property \"") + property->propertyName()
                          + QStringLiteral("\" was not complete."),
                      exportTask(), Logging::Logger::Warning);
            result = IExportable::Incomplete;
        }
    }
    return result;
}

BuildStepPropertyManager::ExportResultFlags BuildStepPropertyManager::exportMacros(BuildStepProperty::MacroMode mode,
                                                                                   QDomDocument* doc,
                                                                                   QDomElement* element) const
{
    if (!doc || !element || element->isNull())
        return IExportable::Failed;
    ExportResultFlags result = IExportable::Complete;
    for (BuildStepProperty* property : macroProperties(mode)) {
        QDomElement child = doc->createElement(QStringLiteral("tervalon:macro"));
        element->appendChild(child);
        if (property->exportXml(doc, &child) != IExportable::Complete) {
            logToTask(QStringLiteral("Export of build macro \"") + property->propertyName()
                          + QStringLiteral("\" was not complete."),
                      exportTask(), Logging::Logger::Warning);
            result = IExportable::Incomplete;
        }
    }
    return result;
}

BuildStepPropertyManager::ExportResultFlags BuildStepPropertyManager::importElements(const QString& tag,
                                                                                     BuildStepProperty::MacroMode mode,
                                                                                     bool macros, QDomDocument* doc,
                                                                                     QDomElement* element)
{
    if (!element || element->isNull())
        return IExportable::Failed;
    ExportResultFlags result = IExportable::Complete;
    QList<QPointer<QObject>> unused;
    for (QDomElement child = element->firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() != tag)
            continue;
        BuildStepProperty temporary(nullptr);
        if (temporary.importXml(doc, &child, unused) != IExportable::Complete) {
            result = IExportable::Incomplete;
            continue;
        }
        if (BuildStepProperty* found = containsProperty(temporary.propertyName())) {
            found->setValueFromProperty(&temporary);
            if (!macros) {
                found->setEditable(temporary.editable());
                found->setNote(temporary.note());
            } else {
                found->setMacroMode(mode);
            }
            continue;
        }
        BuildStepProperty* added = addProperty(temporary.propertyName());
        if (macros)
            added->setIsMacro(true);
        // Separators beside the value mark a list: it stays one when written again.
        if (!child.firstChildElement(QStringLiteral("tervalon:seperatorStorage")).isNull())
            added->setType(BuildStepProperty::TypeFileList);
        added->importXml(doc, &child, unused);
        if (macros) {
            added->setMacroMode(mode);
            logToTask(QStringLiteral("Found macro in build configuration which does not match any of the default "
                                     "macros with name: ")
                          + temporary.propertyName() + QStringLiteral(". This macro will be added to the build "
                                                                      "configuration."),
                      exportTask(), Logging::Logger::Info);
        }
    }
    return result;
}

BuildStepPropertyManager::ExportResultFlags BuildStepPropertyManager::importManagerProperties(QDomDocument* doc,
                                                                                              QDomElement* element)
{
    return importElements(QStringLiteral("tervalon:property"), BuildStepProperty::MacroUnexpanded, false, doc,
                          element);
}

BuildStepPropertyManager::ExportResultFlags BuildStepPropertyManager::importMacros(BuildStepProperty::MacroMode mode,
                                                                                   QDomDocument* doc,
                                                                                   QDomElement* element)
{
    return importElements(QStringLiteral("tervalon:macro"), mode, true, doc, element);
}

void BuildStepPropertyManager::setExportTask(ITask* task)
{
    m_exportTask = task;
    m_exportTaskObject = task ? task->objectBase() : nullptr;
}

void BuildStepPropertyManager::clearExportTask()
{
    m_exportTask = nullptr;
    m_exportTaskObject = nullptr;
}

ITask* BuildStepPropertyManager::exportTask() const
{
    return m_exportTaskObject ? m_exportTask : nullptr;
}

bool BuildStepPropertyManager::compare(const BuildStepPropertyManager* reference, Core::PropertyDiffInfo* diff,
                                       bool all_properties, bool include_design_dependent) const
{
    if (!reference)
        return false;
    bool same = true;
    for (BuildStepProperty* property : m_properties) {
        if (property->propertyName().isEmpty() || internalCategory(property))
            continue;
        if (!all_properties && !property->stateDependent())
            continue;
        if (!include_design_dependent && property->designDependent())
            continue;
        BuildStepProperty* other = reference->containsProperty(property->propertyName());
        if (other && property->compareValue(other))
            continue;
        same = false;
        if (!diff)
            return false;
        if (other)
            diff->changed.insert(property->propertyName(),
                                 property->valueString() + QLatin1Char(',') + other->valueString());
        else
            diff->added.insert(property->propertyName(), property->valueString());
    }
    for (const BuildStepProperty* other : reference->m_properties) {
        if (other->propertyName().isEmpty() || internalCategory(other) || containsProperty(other->propertyName()))
            continue;
        same = false;
        if (!diff)
            return false;
        diff->removed.insert(other->propertyName(), other->valueString());
    }
    return same;
}

QString BuildStepPropertyManager::describeDifferences(const Core::PropertyDiffInfo& diff)
{
    // Changed values and properties that one side lacks alike.
    QMap<QString, QString> lines = diff.changed;
    for (auto it = diff.added.cbegin(); it != diff.added.cend(); ++it)
        lines.insert(it.key(), it.value() + QLatin1Char(','));
    for (auto it = diff.removed.cbegin(); it != diff.removed.cend(); ++it)
        lines.insert(it.key(), QLatin1Char(',') + it.value());
    QString text = QStringLiteral("The following properties changed:\n");
    int number = 1;
    for (auto it = lines.cbegin(); it != lines.cend(); ++it, ++number)
        text += QStringLiteral("%1: %2.\n    New vs. Old = %3\n").arg(number).arg(it.key(), it.value());
    return text;
}

void BuildStepPropertyManager::setShowAdvancedSettings(bool show)
{
    if (show == m_showAdvancedSettings)
        return;
    m_showAdvancedSettings = show;
    emit toggleAdvancedSettings(show);
}

void BuildStepPropertyManager::setShowSwitchNames(bool show)
{
    if (show == m_showSwitchNames)
        return;
    m_showSwitchNames = show;
    emit toggleSwitchNames(show);
}

bool BuildStepPropertyManager::isModified() const
{
    if (m_modified)
        return true;
    return std::any_of(m_properties.cbegin(), m_properties.cend(),
                       [](const BuildStepProperty* property) { return property->isModified(); });
}

void BuildStepPropertyManager::setModificationState(bool new_state, NotificationTargets notification_targets, bool)
{
    m_modified = new_state;
    for (BuildStepProperty* property : std::as_const(m_properties)) {
        const QSignalBlocker blocker(property);
        property->setModificationState(new_state, NotifyNone);
    }
    if (notification_targets & NotifyListeners)
        emit modificationStateChanged(new_state);
}

} // namespace TervalonCore
