#include "buildsteppropertybrowser.h"

#include "buildsteppropertymanager.h"
#include "fileeditorfactory.h"
#include "pathpropertymanager.h"

#include <corelog.h>
#include <logging/logger.h>
#include <propertybrowser/editorfactories.h>
#include <propertybrowser/propertybrowserviews.h>

#include <QHash>
#include <QLayout>
#include <QMap>
#include <QPointer>

namespace TervalonCore {

struct BuildStepPropertyBrowser::Data
{
    QList<QtProperty*> topLevelEntries;
    QtAbstractPropertyBrowser* browser = nullptr;
    QtVariantPropertyManager* groupManager = nullptr;
    QtIntPropertyManager* intManager = nullptr;
    QtEnumPropertyManager* enumManager = nullptr;
    QtBoolPropertyManager* boolManager = nullptr;
    QtStringPropertyManager* stringManager = nullptr;
    PathPropertyManager* pathManager = nullptr;
    bool busy = false;
    QPointer<BuildStepPropertyManager> set;
    QHash<BuildStepProperty*, QtProperty*> entryOfProperty;
    // Edits go to the property behind the entry, whatever the entry reads.
    QHash<QtProperty*, QPointer<BuildStepProperty>> propertyOfEntry;
    QMap<BuildStepProperty*, QPointer<BuildStepProperty>> guards;
    QtProperty* entryBeingWritten = nullptr;
    bool readOnly = false;
};

namespace {

bool isPathType(BuildStepProperty::PropertyType type)
{
    return type == BuildStepProperty::TypeFile || type == BuildStepProperty::TypeFileList
           || type == BuildStepProperty::TypePath || type == BuildStepProperty::TypePathList;
}

QString grayLine(const QString& text)
{
    return QStringLiteral("<br><span style=\"color: gray;\">") + text + QStringLiteral("</span>");
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

} // namespace

BuildStepPropertyBrowser::BuildStepPropertyBrowser(BuildStepPropertyManager* manager, BrowserType browser_type,
                                                   QWidget* parent)
    : QMainWindow(parent)
    , d(new Data)
{
    d->set = manager;
    switch (browser_type) {
    case GroupBoxBrowser:
        d->browser = new QtGroupBoxPropertyBrowser(this);
        break;
    case ButtonBrowser:
        d->browser = new QtButtonPropertyBrowser(this);
        break;
    case TreeBrowser:
    default: {
        auto* tree = new QtTreePropertyBrowser(this);
        tree->setRootIsDecorated(false);
        d->browser = tree;
        break;
    }
    }
    if (d->browser->layout())
        d->browser->layout()->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(d->browser);

    d->groupManager = new QtVariantPropertyManager(this);
    d->intManager = new QtIntPropertyManager(this);
    auto* spin_factory = new QtSpinBoxFactory(this);
    d->browser->addFactory(d->intManager, spin_factory);
    connect(d->intManager, &QtIntPropertyManager::valueChanged, this,
            &BuildStepPropertyBrowser::handle_intPropertyChanged);
    d->enumManager = new QtEnumPropertyManager(this);
    auto* enum_factory = new QtEnumEditorFactory(this);
    d->browser->addFactory(d->enumManager, enum_factory);
    connect(d->enumManager, &QtEnumPropertyManager::valueChanged, this,
            &BuildStepPropertyBrowser::handle_enumPropertyChanged);
    d->stringManager = new QtStringPropertyManager(this);
    auto* line_factory = new QtLineEditFactory(this);
    d->browser->addFactory(d->stringManager, line_factory);
    connect(d->stringManager, &QtStringPropertyManager::valueChanged, this,
            &BuildStepPropertyBrowser::handle_stringPropertyChanged);
    d->boolManager = new QtBoolPropertyManager(this);
    auto* check_factory = new QtCheckBoxFactory(this);
    d->browser->addFactory(d->boolManager, check_factory);
    connect(d->boolManager, &QtBoolPropertyManager::valueChanged, this,
            &BuildStepPropertyBrowser::handle_boolPropertyChanged);
    d->pathManager = new PathPropertyManager(this);
    auto* file_factory = new FileEditorFactory(this);
    d->browser->addFactory<PathPropertyManager>(d->pathManager, file_factory);
    connect(d->pathManager, &PathPropertyManager::valueChanged, this,
            &BuildStepPropertyBrowser::handle_pathPropertyChanged);

    d->busy = true;
    inspectPropertyManager();
    d->busy = false;

    if (!manager)
        return;
    connect(manager, &QObject::destroyed, this, &BuildStepPropertyBrowser::handleObjectDeleted);
    connect(manager, &BuildStepPropertyManager::toggleAdvancedSettings, this,
            &BuildStepPropertyBrowser::toggleAdvancedSettings);
    connect(manager, &BuildStepPropertyManager::toggleSwitchNames, this,
            &BuildStepPropertyBrowser::toggleSwitchNames);
    connect(manager, &BuildStepPropertyManager::refresh, this, &BuildStepPropertyBrowser::refresh);
    connect(manager, &BuildStepPropertyManager::propertyValueChanged, this,
            &BuildStepPropertyBrowser::handlePropertyValueChanged);
    connect(manager, &BuildStepPropertyManager::propertyEditableChanged, this,
            &BuildStepPropertyBrowser::handlePropertyEditableChanged);
    connect(manager, &BuildStepPropertyManager::propertyDesignDependentChanged, this,
            &BuildStepPropertyBrowser::handlePropertyDesignDependentChanged);
    connect(manager, &BuildStepPropertyManager::propertyPossibleValuesChanged, this,
            &BuildStepPropertyBrowser::handlePropertyPossibleValuesChanged);
    connect(manager, &BuildStepPropertyManager::propertyDefaultValueChanged, this,
            &BuildStepPropertyBrowser::handlePropertyDefaultValueChanged);
    connect(manager, &BuildStepPropertyManager::propertyNoteChanged, this,
            &BuildStepPropertyBrowser::handlePropertyNoteChanged);
}

BuildStepPropertyBrowser::~BuildStepPropertyBrowser()
{
    if (d->set)
        disconnect(d->set, nullptr, this, nullptr);
    d->busy = true;
    delete d->browser;
    delete d->pathManager;
    delete d->intManager;
    delete d->enumManager;
    delete d->boolManager;
    delete d->stringManager;
    delete d->groupManager;
    delete d;
}

void BuildStepPropertyBrowser::setReadOnly(bool read_only)
{
    if (d->readOnly == read_only)
        return;
    d->readOnly = read_only;
    if (read_only) {
        for (QtProperty* entry : std::as_const(d->topLevelEntries))
            entry->setEnabled(false);
        return;
    }
    const QSet<QtProperty*> groups = d->groupManager->properties();
    for (QtProperty* group : groups)
        group->setEnabled(true);
    for (auto it = d->guards.cbegin(); it != d->guards.cend(); ++it) {
        QtProperty* entry = d->entryOfProperty.value(it.key());
        if (!entry) {
            logError(QStringLiteral("void TervalonCore::BuildStepPropertyBrowser::setReadOnly(bool). "
                                    "Failed to get browser property."));
            continue;
        }
        if (it.value()) {
            applyEditability(entry, it.value());
        } else {
            logError(QStringLiteral("Failed to get backend property for browser property: ") + entry->propertyName()
                     + QStringLiteral(", removing it from the property browser for now."));
            d->browser->removeProperty(entry);
            for (QtProperty* group : groups)
                group->removeSubProperty(entry);
        }
    }
}

bool BuildStepPropertyBrowser::readOnly() const
{
    return d->readOnly;
}

QSize BuildStepPropertyBrowser::sizeHint() const
{
    const QSize hint = d->browser->sizeHint();
    if (hint.width() > 0 && hint.height() > 0)
        return hint;
    return size();
}

QtAbstractPropertyBrowser* BuildStepPropertyBrowser::propertyBrowser() const
{
    return d->browser;
}

QtProperty* BuildStepPropertyBrowser::browserProperty(BuildStepProperty* property) const
{
    return d->entryOfProperty.value(property);
}

void BuildStepPropertyBrowser::applyEditability(QtProperty* entry, BuildStepProperty* property)
{
    if (isPathType(property->type()))
        entry->setEnabled(property->editable());
    else
        entry->setEnabled(property->editable() && !property->designDependent());
}

QtProperty* BuildStepPropertyBrowser::createEntry(BuildStepProperty* property, const QString& name)
{
    QtProperty* entry = nullptr;
    switch (property->type()) {
    case BuildStepProperty::TypeInteger:
        entry = d->intManager->addProperty(name);
        d->intManager->setValue(entry, property->intValue());
        d->intManager->setMaximum(entry, property->intMax());
        d->intManager->setMinimum(entry, property->intMin());
        d->intManager->setSingleStep(entry, property->intStep());
        // The range may have clipped the value set before it.
        d->intManager->setValue(entry, property->intValue());
        break;
    case BuildStepProperty::TypeString: {
        entry = d->stringManager->addProperty(name);
        d->stringManager->setValue(entry, property->valueString());
        const QRegularExpression expression = property->stringRegExp();
        if (!expression.pattern().isEmpty() && expression.isValid())
            d->stringManager->setRegExp(entry, expression);
        break;
    }
    case BuildStepProperty::TypeEnum: {
        entry = d->enumManager->addProperty(name);
        const QStringList names = property->enumPossibleValuesDisplayed();
        d->enumManager->setEnumNames(entry, names);
        d->enumManager->setValue(entry, int(names.indexOf(property->valueString())));
        break;
    }
    case BuildStepProperty::TypeBool:
        entry = d->boolManager->addProperty(name);
        d->boolManager->setValue(entry, property->boolValue());
        break;
    case BuildStepProperty::TypeFile:
    case BuildStepProperty::TypeFileList:
    case BuildStepProperty::TypePath:
    case BuildStepProperty::TypePathList:
        entry = d->pathManager->addProperty(name);
        d->pathManager->addPropertyData(entry, property);
        break;
    case BuildStepProperty::TypeVariant:
        entry = d->groupManager->addProperty(QtVariantPropertyManager::groupTypeId(), name);
        d->groupManager->setValue(entry, property->value());
        break;
    default:
        break;
    }
    return entry;
}

void BuildStepPropertyBrowser::inspectPropertyManager()
{
    clear();
    if (!d->set)
        return;
    QMap<QString, QtProperty*> categories;
    const bool switch_names = d->set->showSwitchNames();
    const bool advanced = d->set->showAdvancedSettings();
    const QList<BuildStepProperty*> properties = d->set->allProperties();
    for (BuildStepProperty* property : properties) {
        if (!property || !property->visible())
            continue;
        if (property->level() == BuildStepProperty::LevelAdvanced && !advanced)
            continue;
        QString name = property->propertyName();
        if (switch_names && !property->switchName().isEmpty())
            name += QStringLiteral(" (") + property->switchName() + QLatin1Char(')');
        QtProperty* entry = createEntry(property, name);
        if (!entry)
            continue;
        entry->setModified(!property->matchesDefault());
        entry->setToolTip(getToolTipText(property));
        d->entryOfProperty.insert(property, entry);
        d->propertyOfEntry.insert(entry, property);
        d->guards.insert(property, property);

        const Core::CorvexaCategory category = property->category();
        const QString category_text = category.toString(QStringLiteral("::"));
        if (category.isEmpty()) {
            d->browser->addProperty(entry);
            d->topLevelEntries.append(entry);
        } else if (category == Core::CorvexaCategory(QStringList{QStringLiteral("Internal")})) {
            d->entryOfProperty.remove(property);
            d->propertyOfEntry.remove(entry);
            d->guards.remove(property);
            delete entry;
            continue;
        } else if (QtProperty* group = categories.value(category_text)) {
            group->addSubProperty(entry);
        } else {
            group = d->groupManager->addProperty(QtVariantPropertyManager::groupTypeId(), category_text);
            d->groupManager->setValue(group, category_text);
            group->setEnabled(!d->readOnly);
            group->addSubProperty(entry);
            categories.insert(category_text, group);
            d->browser->addProperty(group);
            d->topLevelEntries.append(group);
        }
        applyEditability(entry, property);
    }
}

void BuildStepPropertyBrowser::clear()
{
    d->pathManager->clear();
    d->intManager->clear();
    d->enumManager->clear();
    d->boolManager->clear();
    d->stringManager->clear();
    d->entryOfProperty.clear();
    d->propertyOfEntry.clear();
    d->guards.clear();
    for (QtProperty* entry : std::as_const(d->topLevelEntries))
        d->browser->removeProperty(entry);
    d->topLevelEntries.clear();
    // The groups of the last fill are shown nowhere now; every fill makes
    // its own, so they would only pile up.
    d->groupManager->clear();
}

QString BuildStepPropertyBrowser::getToolTipText(BuildStepProperty* property) const
{
    if (!property)
        return QString();
    QString text;
    if (!property->description().isEmpty())
        text += property->description() + QStringLiteral("<br>");
    if (!property->note().isEmpty())
        text += QStringLiteral("<br>Note: ") + property->note();
    if (!property->valueString().isEmpty())
        text += grayLine(QStringLiteral("Current Value: ") + property->valueString());
    const QString default_value = property->defaultValueString();
    const QString switch_name = property->switchName();
    if (!default_value.isEmpty() && !switch_name.isEmpty())
        text += grayLine(QStringLiteral("Default: ") + default_value + QStringLiteral("<br>Switch Name: ")
                         + switch_name);
    else if (!default_value.isEmpty())
        text += grayLine(QStringLiteral("Default: ") + default_value);
    else if (!switch_name.isEmpty())
        text += grayLine(QStringLiteral("Switch Name: ") + switch_name);
    text += grayLine(QStringLiteral("Design Dependent: ") + yesNo(property->designDependent()));
    text += grayLine(QStringLiteral("State Dependent: ") + yesNo(property->stateDependent()));
    text += grayLine(QStringLiteral("Internal: ") + yesNo(property->isInternal()));
    text += grayLine(QStringLiteral("Exportable: ") + yesNo(property->isExportable()));
    return text;
}

void BuildStepPropertyBrowser::updatePropertyValue(QtProperty* entry, const QVariant& value)
{
    if (d->busy || !d->set)
        return;
    BuildStepProperty* property = d->propertyOfEntry.value(entry).data();
    if (!property)
        return;
    d->entryBeingWritten = entry;
    property->setValue(value);
    entry->setModified(!property->matchesDefault());
    entry->setToolTip(getToolTipText(property));
    if (property->isMacro())
        property->setMacroMode(BuildStepProperty::MacroExpandedCustom);
    d->entryBeingWritten = nullptr;
}

void BuildStepPropertyBrowser::handle_intPropertyChanged(QtProperty* entry, int value)
{
    updatePropertyValue(entry, value);
}

void BuildStepPropertyBrowser::handle_stringPropertyChanged(QtProperty* entry, const QString& value)
{
    updatePropertyValue(entry, value);
}

void BuildStepPropertyBrowser::handle_enumPropertyChanged(QtProperty* entry, int value)
{
    // A position outside the names (they were emptied) names nothing to write.
    const QStringList names = d->enumManager->enumNames(entry);
    if (value < 0 || value >= names.size())
        return;
    updatePropertyValue(entry, names.at(value));
}

void BuildStepPropertyBrowser::handle_boolPropertyChanged(QtProperty* entry, bool value)
{
    updatePropertyValue(entry, value);
}

void BuildStepPropertyBrowser::handle_pathPropertyChanged(QtProperty* entry, const QString& value)
{
    updatePropertyValue(entry, value);
}

void BuildStepPropertyBrowser::handleObjectDeleted()
{
    clear();
}

void BuildStepPropertyBrowser::toggleAdvancedSettings(bool)
{
    refresh();
}

void BuildStepPropertyBrowser::toggleSwitchNames(bool)
{
    refresh();
}

void BuildStepPropertyBrowser::refresh()
{
    d->busy = true;
    inspectPropertyManager();
    d->busy = false;
}

void BuildStepPropertyBrowser::handlePropertyValueChanged(BuildStepProperty* property)
{
    QtProperty* entry = d->entryOfProperty.value(property);
    if (!entry || entry == d->entryBeingWritten)
        return;
    d->busy = true;
    switch (property->type()) {
    case BuildStepProperty::TypeInteger:
        d->intManager->setValue(entry, property->intValue());
        break;
    case BuildStepProperty::TypeString:
        d->stringManager->setValue(entry, property->valueString());
        break;
    case BuildStepProperty::TypeEnum:
        d->enumManager->setValue(entry, int(property->enumPossibleValuesDisplayed().indexOf(property->valueString())));
        break;
    case BuildStepProperty::TypeBool:
        d->boolManager->setValue(entry, property->boolValue());
        break;
    case BuildStepProperty::TypeFile:
    case BuildStepProperty::TypeFileList:
    case BuildStepProperty::TypePath:
    case BuildStepProperty::TypePathList:
        d->pathManager->notifyPropertyChanged(entry);
        break;
    default:
        break;
    }
    entry->setModified(!property->matchesDefault());
    entry->setToolTip(getToolTipText(property));
    d->busy = false;
}

void BuildStepPropertyBrowser::handlePropertyEditableChanged(BuildStepProperty* property)
{
    QtProperty* entry = d->entryOfProperty.value(property);
    if (!entry || entry == d->entryBeingWritten)
        return;
    applyEditability(entry, property);
    entry->setModified(!property->matchesDefault());
}

void BuildStepPropertyBrowser::handlePropertyDesignDependentChanged(BuildStepProperty* property)
{
    handlePropertyEditableChanged(property);
}

void BuildStepPropertyBrowser::handlePropertyPossibleValuesChanged(BuildStepProperty* property)
{
    QtProperty* entry = d->entryOfProperty.value(property);
    if (!entry)
        return;
    if (property->type() == BuildStepProperty::TypeEnum) {
        const QString current = property->valueString();
        const QStringList names = property->enumPossibleValuesDisplayed();
        d->enumManager->setEnumNames(entry, names);
        d->enumManager->setValue(entry, int(names.indexOf(current)));
    } else if (property->type() == BuildStepProperty::TypeInteger) {
        const int current = property->intValue();
        d->intManager->setMaximum(entry, property->intMax());
        d->intManager->setMinimum(entry, property->intMin());
        d->intManager->setSingleStep(entry, property->intStep());
        d->intManager->setValue(entry, current);
    }
    entry->setModified(!property->matchesDefault());
}

void BuildStepPropertyBrowser::handlePropertyDefaultValueChanged(BuildStepProperty* property)
{
    QtProperty* entry = d->entryOfProperty.value(property);
    if (!entry)
        return;
    entry->setModified(!property->matchesDefault());
    entry->setToolTip(getToolTipText(property));
}

void BuildStepPropertyBrowser::handlePropertyNoteChanged(BuildStepProperty* property)
{
    if (QtProperty* entry = d->entryOfProperty.value(property))
        entry->setToolTip(getToolTipText(property));
}

} // namespace TervalonCore
