#include "buildstepproperty.h"

#include <corvexacore/fileutils.h>
#include <corvexacore/texthelpers.h>

#include <QDebug>
#include <QDir>

#include <algorithm>
#include <climits>

namespace TervalonCore {

Core::FactoryItem<QObject, BuildStepProperty> BuildStepProperty::factory;

struct BuildStepProperty::Data
{
    bool isModified = false;
    QString propertyName;
    QMap<QString, PropertyAlias> aliases;
    PropertyType type = TypeString;
    Core::CorvexaCategory category;
    QString value;
    QString defaultValue;
    QString switchName;
    QString description;
    QString helpID;
    QString note;
    QString listSeperatorBackend = QStringLiteral(",");
    QString listSeperatorStorage = QStringLiteral("|");
    PropertyLevel level = LevelStandard;
    bool editable = true;
    bool defaultEditable = true;
    bool stateDependent = true;
    bool designDependent = false;
    bool isInternal = true;
    bool visible = true;
    bool defaultVisible = true;
    int intMax = INT_MAX;
    int intMin = INT_MIN;
    int intStep = 1;
    QStringList enumPossibleValuesDisplayed;
    QStringList enumPossibleValuesCommandLine;
    QRegularExpression stringRegExp{QString()};
    QVariant variantValue;
    // "*" and not "*.*": a file without a suffix (Makefile) is a file too.
    QString fileNameFilter = QStringLiteral("*");
    MacroMode macroMode = MacroUnexpanded;
    bool isMacro = false;
};

namespace {

bool isTrue(const QString& text)
{
    return text.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

void appendTervalonElement(
    QDomDocument* doc, QDomElement* parent, const QString& key, const QString& text)
{
    QDomElement element = doc->createElement(QStringLiteral("tervalon:") + key);
    element.appendChild(doc->createTextNode(text));
    parent->appendChild(element);
}

QStringList splitDropEmpty(const QString& text, const QString& separator)
{
    if (separator.isEmpty())
        return text.isEmpty() ? QStringList() : QStringList{text};
    return text.split(separator, Qt::SkipEmptyParts);
}

using Core::splitKeepEmpty;

} // namespace

BuildStepProperty::BuildStepProperty(QObject* parent)
    : QObject(parent)
    , d(new Data)
{
}

BuildStepProperty::BuildStepProperty(const BuildStepProperty& other)
    : IObjectBase()
    , QObject(nullptr)
    , IExportable()
    , IModificationNotifier()
    , d(new Data)
{
    *this = other;
}

BuildStepProperty& BuildStepProperty::operator=(const BuildStepProperty& other)
{
    if (this == &other)
        return *this;
    const Data& o = *other.d;
    d->propertyName = o.propertyName;
    d->aliases = o.aliases;
    d->type = o.type;
    d->category = o.category;
    d->value = o.value;
    d->defaultValue = o.defaultValue;
    d->switchName = o.switchName;
    d->description = o.description;
    d->helpID = o.helpID;
    d->level = o.level;
    d->editable = o.editable;
    d->defaultEditable = o.defaultEditable;
    d->visible = o.visible;
    d->defaultVisible = o.defaultVisible;
    d->intMax = o.intMax;
    d->intMin = o.intMin;
    d->intStep = o.intStep;
    d->enumPossibleValuesDisplayed = o.enumPossibleValuesDisplayed;
    d->enumPossibleValuesCommandLine = o.enumPossibleValuesCommandLine;
    d->stringRegExp = o.stringRegExp;
    d->fileNameFilter = o.fileNameFilter;
    d->stateDependent = o.stateDependent;
    d->designDependent = o.designDependent;
    d->isInternal = o.isInternal;
    d->listSeperatorBackend = o.listSeperatorBackend;
    d->listSeperatorStorage = o.listSeperatorStorage;
    if (!other.isExportable())
        setIsExportable(false);
    return *this;
}

BuildStepProperty::~BuildStepProperty()
{
    delete d;
}

bool BuildStepProperty::operator==(const BuildStepProperty& other) const
{
    const Data& o = *other.d;
    return d->type == o.type && d->propertyName == o.propertyName && d->aliases == o.aliases
        && d->category == o.category && QVariant(d->value) == QVariant(other.value().toString())
        && d->defaultValue == o.defaultValue && d->switchName == o.switchName
        && d->description == o.description && d->helpID == o.helpID && d->level == o.level
        && d->editable == o.editable && d->defaultEditable == o.defaultEditable && d->visible == o.visible
        && d->defaultVisible == o.defaultVisible && d->intMax == o.intMax && d->intMin == o.intMin
        && d->intStep == o.intStep && d->enumPossibleValuesDisplayed == o.enumPossibleValuesDisplayed
        && d->enumPossibleValuesCommandLine == o.enumPossibleValuesCommandLine
        && d->stringRegExp == o.stringRegExp && d->fileNameFilter == o.fileNameFilter
        && d->stateDependent == o.stateDependent && d->designDependent == o.designDependent
        && d->isInternal == o.isInternal && d->listSeperatorBackend == o.listSeperatorBackend
        && d->listSeperatorStorage == o.listSeperatorStorage;
}

Core::InstanceFactoryInfo BuildStepProperty::staticInstanceFactoryInfo()
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"),
                                     QStringLiteral("trv.def.FactoryTag.ProcessProperty"));
}

Core::InstanceFactoryInfo BuildStepProperty::instanceFactoryInfo() const
{
    Core::InstanceFactoryInfo info = staticInstanceFactoryInfo();
    info.setInstanceName(d->propertyName);
    return info;
}

QString BuildStepProperty::propertyName() const { return d->propertyName; }

void BuildStepProperty::setPropertyName(const QString& name)
{
    d->propertyName = name;
    setObjectName(name);
}

BuildStepProperty::PropertyType BuildStepProperty::type() const { return d->type; }

void BuildStepProperty::setType(PropertyType type)
{
    d->type = type;
    if (type == TypeVariant)
        setCategory(Core::CorvexaCategory(QStringLiteral("Internal")));
}

QMetaType::Type BuildStepProperty::qVariantType() const
{
    switch (d->type) {
    case TypeInteger: return QMetaType::Int;
    case TypeEnum: return QMetaType::QStringList;
    case TypeBool: return QMetaType::Bool;
    case TypeVariant: return QMetaType::User;
    default: return QMetaType::QString;
    }
}

Core::CorvexaCategory BuildStepProperty::category() const { return d->category; }

void BuildStepProperty::setCategory(const Core::CorvexaCategory& category)
{
    if (category == d->category)
        return;
    d->category = category;
    if (isInternalCategory())
        setIsExportable(false);
}

bool BuildStepProperty::isInternalCategory() const
{
    return d->category.toString(QStringLiteral("::")) == QLatin1String("Internal");
}

QVariant BuildStepProperty::value() const
{
    switch (d->type) {
    case TypeVariant: return d->variantValue;
    case TypeInteger: return d->value.toInt();
    case TypeEnum: return QStringList{d->value};
    case TypeBool: return d->value.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
    default: return d->value;
    }
}

QString BuildStepProperty::valueString() const { return d->value; }
QString BuildStepProperty::defaultValueString() const { return d->defaultValue; }

QString BuildStepProperty::normalisedFileList(const QStringList& list) const
{
    QStringList cleaned;
    cleaned.reserve(list.size());
    for (const QString& path : list) {
        if (!path.isEmpty())
            cleaned.append(Core::FileUtils::toNativeSeparators(QDir::cleanPath(path)));
    }
    cleaned.removeDuplicates();
    std::sort(cleaned.begin(), cleaned.end());
    return cleaned.join(d->listSeperatorBackend);
}

bool BuildStepProperty::setValueString(const QString& value, QString* error_msg)
{
    return assignValueString(value, error_msg, true);
}

bool BuildStepProperty::setComputedValueString(const QString& value)
{
    return assignValueString(value, nullptr, false);
}

bool BuildStepProperty::assignValueString(const QString& value, QString* error_msg, bool modifies)
{
    if (value == d->value)
        return true;
    QString text;
    switch (d->type) {
    case TypeInteger: {
        bool ok = false;
        const int number = value.trimmed().toInt(&ok, 10);
        if (!ok) {
            if (error_msg)
                *error_msg = QStringLiteral("The specified value ") + value + QStringLiteral(" is not a valid integer.");
            return false;
        }
        text = QString::number(std::clamp(number, d->intMin, std::max(d->intMin, d->intMax)));
        break;
    }
    case TypeString:
    case TypeFile:
    case TypePath:
    case TypeVariant:
        text = value;
        break;
    case TypeEnum:
        if (!d->enumPossibleValuesDisplayed.contains(value)) {
            if (error_msg)
                *error_msg = QStringLiteral("The specified value \"") + value
                    + QStringLiteral("\" is not one of the possible enum values which are: ")
                    + d->enumPossibleValuesDisplayed.join(QLatin1Char('|'));
            return false;
        }
        text = value;
        break;
    case TypeBool: {
        const QString upper = value.trimmed().toUpper();
        if (upper == QLatin1String("YES") || upper == QLatin1String("TRUE") || upper == QLatin1String("1")) {
            text = QStringLiteral("TRUE");
        } else if (upper == QLatin1String("NO") || upper == QLatin1String("FALSE") || upper == QLatin1String("0")) {
            text = QStringLiteral("FALSE");
        } else {
            if (error_msg)
                *error_msg = QStringLiteral("The specified value ") + value
                    + QStringLiteral(" is not a valid bool. Either use TRUE, YES or 1 or their opposites.");
            return false;
        }
        break;
    }
    case TypeFileList:
    case TypePathList:
        text = normalisedFileList(splitKeepEmpty(value, d->listSeperatorBackend));
        break;
    default:
        return false;
    }
    // A value written differently but meaning the same ("yes" for TRUE)
    // changes nothing.
    if (text == d->value)
        return true;
    d->value = text;
    if (modifies)
        setModificationState(true, NotifyListeners);
    emit valueChanged(this);
    return true;
}

bool BuildStepProperty::setValue(const QVariant& value, QString* error_msg)
{
    if (d->type == TypeVariant) {
        d->variantValue = value;
        return true;
    }
    if (value.typeId() == QMetaType::Bool)
        return setValueString(value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), error_msg);
    if (value.typeId() == QMetaType::QStringList && d->type != TypeEnum)
        return setValueString(value.toStringList().join(d->listSeperatorBackend), error_msg);
    if (value.typeId() == QMetaType::QStringList)
        return setValueString(value.toStringList().value(0), error_msg);
    return setValueString(value.toString(), error_msg);
}

bool BuildStepProperty::setValueFromProperty(BuildStepProperty* other)
{
    if (!other)
        return false;
    // Only list values are re-joined: a string keeps every "|" and ",".
    if (d->type & TypeListBased) {
        const QStringList items = splitKeepEmpty(other->valueString(), other->listSeperatorBackend());
        setValueString(items.join(d->listSeperatorBackend));
    } else {
        setValueString(other->valueString());
    }
    return true;
}

void BuildStepProperty::setDefaultValueString(const QString& value)
{
    if (value == d->defaultValue)
        return;
    if (d->value == d->defaultValue) {
        d->defaultValue = value;
        emit defaultValueChanged(this);
        setValueString(value);
    } else {
        d->defaultValue = value;
        emit defaultValueChanged(this);
    }
}

bool BuildStepProperty::matchesDefault() const
{
    if (d->type == TypeVariant)
        return true;
    return d->value.compare(d->defaultValue, Qt::CaseInsensitive) == 0;
}

bool BuildStepProperty::compareValue(BuildStepProperty* other) const
{
    if (!other)
        return false;
    // Lists are compared item by item, whatever separators each side uses;
    // other values as the text they hold.
    if (!(d->type & TypeListBased) && !(other->type() & TypeListBased))
        return d->value == other->valueString();
    return splitKeepEmpty(d->value, d->listSeperatorBackend)
        == splitKeepEmpty(other->valueString(), other->listSeperatorBackend());
}

bool BuildStepProperty::boolValue() const
{
    return d->type == TypeBool && d->value.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
}

void BuildStepProperty::setBoolValue(bool value)
{
    if (d->type != TypeBool)
        return;
    d->value = value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    emit valueChanged(this);
}

int BuildStepProperty::intValue() const
{
    return d->type == TypeInteger ? d->value.toInt() : -1;
}

void BuildStepProperty::setIntValue(int value)
{
    if (d->type != TypeInteger)
        return;
    d->value = QString::number(std::clamp(value, d->intMin, std::max(d->intMin, d->intMax)));
    emit valueChanged(this);
}

int BuildStepProperty::intMax() const { return d->intMax; }
int BuildStepProperty::intMin() const { return d->intMin; }
int BuildStepProperty::intStep() const { return d->intStep; }

void BuildStepProperty::setIntMax(int max)
{
    if (max == d->intMax)
        return;
    if (d->type == TypeInteger && d->value.toInt() > max)
        setValueString(QString::number(max));
    d->intMax = max;
    emit possibleValuesDisplayedChanged(this);
}

void BuildStepProperty::setIntMin(int min)
{
    if (min == d->intMin)
        return;
    if (d->type == TypeInteger && d->value.toInt() < min) {
        d->intMin = min;
        setValueString(QString::number(min));
    }
    d->intMin = min;
    emit possibleValuesDisplayedChanged(this);
}

void BuildStepProperty::setIntStep(int step)
{
    if (step == d->intStep)
        return;
    d->intStep = step;
    emit possibleValuesDisplayedChanged(this);
}

QStringList BuildStepProperty::enumPossibleValuesDisplayed() const { return d->enumPossibleValuesDisplayed; }
QStringList BuildStepProperty::enumPossibleValuesCommandLine() const { return d->enumPossibleValuesCommandLine; }

void BuildStepProperty::setEnumPossibleValuesDisplayed(const QStringList& values)
{
    if (values.isEmpty() || values == d->enumPossibleValuesDisplayed)
        return;
    d->enumPossibleValuesDisplayed = values;
    if (d->type == TypeEnum && !values.contains(d->value))
        setValueString(values.contains(d->defaultValue) ? d->defaultValue : values.first());
    emit possibleValuesDisplayedChanged(this);
}

void BuildStepProperty::setEnumPossibleValuesCommandLine(const QStringList& values)
{
    if (values.isEmpty() || values == d->enumPossibleValuesCommandLine)
        return;
    d->enumPossibleValuesCommandLine = values;
}

QString BuildStepProperty::mapDisplayedEnumToCommandLineEnum(const QString& displayed, bool* ok) const
{
    const QString text = displayed.isEmpty() ? d->value : displayed;
    const int index = d->enumPossibleValuesDisplayed.indexOf(text);
    const bool found = index >= 0 && index < d->enumPossibleValuesCommandLine.size();
    if (ok)
        *ok = found;
    return found ? d->enumPossibleValuesCommandLine.at(index) : QString();
}

QRegularExpression BuildStepProperty::stringRegExp() const { return d->stringRegExp; }

QRegularExpression BuildStepProperty::makeRegExp(const QString& pattern, int syntax, bool case_sensitive)
{
    QString regular;
    switch (syntax) {
    case 1:
    case 4:
        regular = QRegularExpression::wildcardToRegularExpression(
            pattern, QRegularExpression::UnanchoredWildcardConversion);
        break;
    case 2:
        regular = QRegularExpression::escape(pattern);
        break;
    default:
        regular = pattern;
        break;
    }
    QRegularExpression expression(regular);
    if (!case_sensitive)
        expression.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
    return expression;
}

bool BuildStepProperty::matchesStringRegExp(const QString& text) const
{
    if (d->stringRegExp.pattern().isEmpty())
        return true;
    const QRegularExpression anchored(QRegularExpression::anchoredPattern(d->stringRegExp.pattern()),
                                      d->stringRegExp.patternOptions());
    return anchored.match(text).hasMatch();
}

void BuildStepProperty::setStringRegExp(const QRegularExpression& expression)
{
    if (!expression.isValid() || expression.pattern().isEmpty() || expression == d->stringRegExp)
        return;
    const QRegularExpression anchored(QRegularExpression::anchoredPattern(expression.pattern()),
                                      expression.patternOptions());
    if (d->type == TypeString && !anchored.match(d->value).hasMatch())
        setValueString(d->defaultValue);
    d->stringRegExp = expression;
    emit possibleValuesDisplayedChanged(this);
}

QString BuildStepProperty::fileNameFilter() const { return d->fileNameFilter; }

void BuildStepProperty::setFileNameFilter(const QString& filter)
{
    if (filter != d->fileNameFilter)
        d->fileNameFilter = filter;
}

QString BuildStepProperty::listSeperatorBackend() const { return d->listSeperatorBackend; }
QString BuildStepProperty::listSeperatorStorage() const { return d->listSeperatorStorage; }

void BuildStepProperty::setListSeperatorBackend(const QString& separator)
{
    if (separator == d->listSeperatorBackend)
        return;
    if (!d->value.isEmpty())
        d->value = splitDropEmpty(d->value, d->listSeperatorBackend).join(separator);
    if (!d->defaultValue.isEmpty())
        d->defaultValue = splitDropEmpty(d->defaultValue, d->listSeperatorBackend).join(separator);
    d->listSeperatorBackend = separator;
}

void BuildStepProperty::setListSeperatorStorage(const QString& separator)
{
    d->listSeperatorStorage = separator;
}

QString BuildStepProperty::listToBackendFormat(const QString& text) const
{
    if (d->listSeperatorBackend.isEmpty() || d->listSeperatorStorage.isEmpty()
        || d->listSeperatorBackend == d->listSeperatorStorage)
        return text;
    return splitDropEmpty(text, d->listSeperatorStorage).join(d->listSeperatorBackend);
}

QString BuildStepProperty::listToStorageFormat(const QString& text) const
{
    if (d->listSeperatorBackend.isEmpty() || d->listSeperatorStorage.isEmpty()
        || d->listSeperatorBackend == d->listSeperatorStorage)
        return text;
    return splitDropEmpty(text, d->listSeperatorBackend).join(d->listSeperatorStorage);
}

QStringList BuildStepProperty::fileList() const
{
    if (!(d->type & TypeListBased))
        return {};
    return splitDropEmpty(d->value, d->listSeperatorBackend);
}

void BuildStepProperty::setFileList(const QStringList& list)
{
    if (!(d->type & TypeListBased))
        return;
    d->value = normalisedFileList(list);
    emit valueChanged(this);
}

void BuildStepProperty::addFiles(const QStringList& files)
{
    QStringList all = fileList() + files;
    std::sort(all.begin(), all.end());
    setFileList(all);
}

QString BuildStepProperty::fileListString(FileListStringFormat format) const
{
    const QStringList items = fileList();
    if (items.isEmpty())
        return QString();
    if (format != FileListStringFormat_0)
        return d->value;
    QString text = QStringLiteral("{");
    for (const QString& item : items)
        text += QLatin1Char('"') + item + QStringLiteral("\" ");
    return text + QLatin1Char('}');
}

QMap<QString, PropertyAlias> BuildStepProperty::aliases() const { return d->aliases; }

PropertyAlias BuildStepProperty::alias(const QString& alias_name, bool* found) const
{
    const auto it = d->aliases.constFind(alias_name);
    if (found)
        *found = it != d->aliases.constEnd();
    return it != d->aliases.constEnd() ? *it : PropertyAlias();
}

QStringList BuildStepProperty::aliasNames(const QString& step_name) const
{
    if (step_name.isEmpty())
        return d->aliases.keys();
    QStringList names;
    for (const PropertyAlias& alias : std::as_const(d->aliases))
        if (alias.stepName.compare(step_name, Qt::CaseInsensitive) == 0)
            names.append(alias.aliasName);
    return names;
}

bool BuildStepProperty::matchesPropertyName(const QString& name, bool use_aliases, const QString& step_name,
                                            Qt::CaseSensitivity cs) const
{
    if (name.compare(d->propertyName, cs) == 0)
        return true;
    if (!use_aliases || d->aliases.isEmpty())
        return false;
    const QStringList names = aliasNames(step_name);
    return std::any_of(names.cbegin(), names.cend(),
                       [&](const QString& alias) { return alias.compare(name, cs) == 0; });
}

QString BuildStepProperty::switchName() const { return d->switchName; }
QString BuildStepProperty::description() const { return d->description; }
QString BuildStepProperty::helpID() const { return d->helpID; }
QString BuildStepProperty::note() const { return d->note; }

void BuildStepProperty::setNote(const QString& note)
{
    if (note == d->note)
        return;
    d->note = note;
    setModificationState(true, NotifyListeners);
    emit noteChanged(this);
}

BuildStepProperty::PropertyLevel BuildStepProperty::level() const { return d->level; }
void BuildStepProperty::setLevel(PropertyLevel level) { d->level = level; }
bool BuildStepProperty::editable() const { return d->editable; }

void BuildStepProperty::setEditable(bool editable)
{
    if (editable == d->editable)
        return;
    d->editable = editable;
    emit editableChanged(this);
}

bool BuildStepProperty::defaultEditable() const { return d->defaultEditable; }
bool BuildStepProperty::visible() const { return d->visible; }
void BuildStepProperty::setVisible(bool visible) { d->visible = visible; }
bool BuildStepProperty::defaultVisible() const { return d->defaultVisible; }
bool BuildStepProperty::stateDependent() const { return d->stateDependent; }

void BuildStepProperty::setStateDependent(bool state_dependent)
{
    if (state_dependent == d->stateDependent)
        return;
    d->stateDependent = state_dependent;
    emit designDependentChanged(this);
}

bool BuildStepProperty::designDependent() const { return d->designDependent; }
void BuildStepProperty::setDesignDependent(bool design_dependent) { d->designDependent = design_dependent; }
bool BuildStepProperty::isInternal() const { return d->isInternal; }
bool BuildStepProperty::isMacro() const { return d->isMacro; }

void BuildStepProperty::setIsMacro(bool is_macro)
{
    d->isMacro = is_macro;
    const QString reference = QStringLiteral("%{") + d->propertyName + QLatin1Char('}');
    setValueString(reference);
    setDefaultValueString(reference);
    setCategory(Core::CorvexaCategory(QStringLiteral("Macros")));
    setEditable(false);
    setType(TypeString);
}

BuildStepProperty::MacroMode BuildStepProperty::macroMode() const { return d->macroMode; }
void BuildStepProperty::setMacroMode(MacroMode mode) { d->macroMode = mode; }

QString BuildStepProperty::macroValueString(MacroMode mode) const
{
    if (mode == MacroUnexpanded)
        return QStringLiteral("%{") + d->propertyName + QLatin1Char('}');
    return d->value;
}

bool BuildStepProperty::fromCsvString(const QString& line)
{
    const QStringList columns = line.split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (columns.size() != 23)
        qDebug() << Q_FUNC_INFO
                 << "Invalid number of items in input list, this property will be incomplete. Expected vs. Found: "
                 << 23 << columns.size() << columns;
    d->isInternal = false;
    if (columns.isEmpty() || columns.first().isEmpty())
        return false;
    const auto has = [&](int index) { return index < columns.size(); };
    const auto simplified = [&](int index) { return columns.at(index).simplified(); };

    setPropertyName(columns.at(0));
    if (!has(1))
        return false;
    for (const QString& item : columns.at(1).split(QLatin1Char('|'), Qt::KeepEmptyParts)) {
        const QStringList parts = item.split(QStringLiteral("::"), Qt::KeepEmptyParts);
        if (parts.size() != 2)
            continue;
        PropertyAlias alias;
        alias.stepName = parts.at(0);
        alias.aliasName = parts.at(1);
        if (alias.aliasName.startsWith(QLatin1Char('-'))) {
            alias.aliasName.remove(0, 1);
            alias.inverted = true;
        }
        d->aliases.insert(alias.aliasName, alias);
    }
    if (!has(2))
        return false;
    static const QMap<QString, PropertyType> types{
        {QStringLiteral("Int"), TypeInteger},      {QStringLiteral("String"), TypeString},
        {QStringLiteral("Enum"), TypeEnum},        {QStringLiteral("Bool"), TypeBool},
        {QStringLiteral("File"), TypeFile},        {QStringLiteral("FileList"), TypeFileList},
        {QStringLiteral("Path"), TypePath},        {QStringLiteral("PathList"), TypePathList},
        {QStringLiteral("Variant"), TypeVariant}};
    const QString type_text = columns.at(2);
    if (type_text.isEmpty()) {
        d->type = TypeString;
    } else if (types.contains(type_text)) {
        d->type = types.value(type_text);
    } else {
        qDebug() << "Got invalid property type" << type_text;
        d->type = TypeString;
    }
    if (!has(3))
        return false;
    d->listSeperatorBackend = simplified(3).isEmpty() ? QStringLiteral("|") : simplified(3);
    if (!has(4))
        return false;
    QString default_value = columns.at(4);
    if (d->listSeperatorBackend != QLatin1String("|"))
        default_value = default_value.split(QLatin1Char('|'), Qt::SkipEmptyParts).join(d->listSeperatorBackend);
    d->defaultValue = default_value;
    d->value = default_value;
    if (!has(5))
        return false;
    const QString level_text = columns.at(5);
    if (level_text == QLatin1String("Advanced")) {
        d->level = LevelAdvanced;
    } else {
        if (!level_text.isEmpty() && level_text != QLatin1String("Standard"))
            qDebug() << "Got invalid property level" << level_text;
        d->level = LevelStandard;
    }
    if (!has(6))
        return false;
    setCategory(Core::CorvexaCategory(columns.at(6).split(QLatin1Char('|'), Qt::SkipEmptyParts)));
    if (!has(7))
        return false;
    d->editable = d->defaultEditable = isTrue(columns.at(7));
    if (!has(8))
        return false;
    d->visible = d->defaultVisible = isTrue(columns.at(8));
    if (!has(9))
        return false;
    d->switchName = simplified(9);
    if (!has(10))
        return false;
    d->helpID = simplified(10);
    if (!has(11))
        return false;
    d->intMax = columns.at(11).trimmed().toInt();
    if (!has(12))
        return false;
    d->intMin = columns.at(12).trimmed().toInt();
    if (!has(13))
        return false;
    d->intStep = columns.at(13).trimmed().toInt();
    if (!has(14))
        return false;
    d->enumPossibleValuesDisplayed = columns.at(14).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    if (!has(15))
        return false;
    const QStringList command_line = columns.at(15).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    d->enumPossibleValuesCommandLine = command_line.isEmpty() ? d->enumPossibleValuesDisplayed : command_line;
    if (d->value.isEmpty() && d->defaultValue.isEmpty() && !d->enumPossibleValuesDisplayed.isEmpty())
        d->value = d->defaultValue = d->enumPossibleValuesDisplayed.first();
    if (!has(16) || !has(17) || !has(18))
        return false;
    const QString pattern = simplified(16);
    if (!pattern.isEmpty())
        d->stringRegExp = makeRegExp(pattern, columns.at(17).trimmed().toInt(), isTrue(columns.at(18)));
    if (!has(19))
        return false;
    d->description = simplified(19);
    if (!has(20))
        return false;
    d->fileNameFilter = simplified(20);
    if (!has(21))
        return false;
    d->stateDependent = simplified(21).compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
    if (!has(22))
        return false;
    d->designDependent = isTrue(columns.at(22));
    return true;
}

Core::Interfaces::IExportable::ExportResultFlags BuildStepProperty::exportXml(QDomDocument* doc,
                                                                              QDomElement* object_node) const
{
    if (!doc || !object_node || object_node->isNull())
        return Failed;
    const bool list_based = (d->type & TypeListBased) != 0;
    appendTervalonElement(doc, object_node, QStringLiteral("name"), d->propertyName);
    if (list_based) {
        appendTervalonElement(
            doc, object_node, QStringLiteral("seperatorStorage"), d->listSeperatorStorage);
        appendTervalonElement(
            doc, object_node, QStringLiteral("seperatorBackend"), d->listSeperatorBackend);
    }
    if (d->isMacro && d->macroMode == MacroExpandedCustom) {
        appendTervalonElement(
            doc, object_node, QStringLiteral("value"), macroValueString(MacroExpandedCustom));
        return Complete;
    }
    // Only list values change separators on their way to the file: a string
    // keeps its "|" and "," as the user wrote them.
    appendTervalonElement(doc, object_node, QStringLiteral("value"),
        list_based ? listToStorageFormat(d->value) : d->value);
    appendTervalonElement(doc, object_node, QStringLiteral("editable"),
               d->editable ? QStringLiteral("true") : QStringLiteral("false"));
    if (!d->note.isEmpty())
        appendTervalonElement(doc, object_node, QStringLiteral("note"), d->note);
    return Complete;
}

Core::Interfaces::IExportable::ExportResultFlags BuildStepProperty::importXml(QDomDocument*,
                                                                              QDomElement* object_node,
                                                                              QList<QPointer<QObject>>&)
{
    if (!object_node || object_node->isNull())
        return Failed;
    const auto child = [&](const char* key) {
        return object_node->firstChildElement(QStringLiteral("tervalon:") + QLatin1String(key));
    };
    const QDomElement name = child("name");
    if (!name.isNull())
        setPropertyName(name.text());
    const QDomElement storage = child("seperatorStorage");
    if (!storage.isNull())
        d->listSeperatorStorage = storage.text();
    const QDomElement backend = child("seperatorBackend");
    if (!backend.isNull())
        d->listSeperatorBackend = backend.text();
    const QDomElement value = child("value");
    if (!value.isNull()) {
        // A list is recognised by its type or, for a property read without
        // its definition, by the separators written beside its value.
        const bool list_based = (d->type & TypeListBased) || !storage.isNull() || !backend.isNull();
        d->value = list_based ? listToBackendFormat(value.text()) : value.text();
    }
    const QDomElement note = child("note");
    if (!note.isNull())
        d->note = note.text();
    const QDomElement editable = child("editable");
    if (!editable.isNull())
        d->editable = editable.text().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    setModificationState(true, NotifyListeners);
    return !name.isNull() && !value.isNull() ? Complete : Incomplete;
}

bool BuildStepProperty::isModified() const { return d->isModified; }

void BuildStepProperty::setModificationState(bool new_state, NotificationTargets notification_targets, bool)
{
    d->isModified = new_state;
    if (notification_targets & NotifyListeners)
        emit modificationStateChanged(new_state);
}

} // namespace TervalonCore
