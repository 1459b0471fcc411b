#pragma once

#include "tervaloncore_global.h"

#include <corvexacore/corvexacategory.h>
#include <corvexacore/factoryitem.h>
#include <corvexacore/iexportable.h>
#include <corvexacore/imodificationnotifier.h>

#include <QMap>
#include <QObject>
#include <QRegularExpression>
#include <QStringList>
#include <QVariant>

namespace TervalonCore {

// Another name under which a setting finds a property; step_name limits it
// to one step or context, inverted means a bool arriving under it has the
// opposite sense.
struct PropertyAlias
{
    QString aliasName;
    QString stepName;
    bool inverted = false;

    bool operator==(const PropertyAlias& other) const
    {
        return aliasName == other.aliasName && stepName == other.stepName && inverted == other.inverted;
    }
};

// One typed setting of a build step or configuration: a value with its
// default, validation by type, list separators, enum tables, integer limits,
// a string pattern, aliases and a macro role.
class TERVALONCORE_EXPORT BuildStepProperty : public QObject,
                                              public Core::Interfaces::IExportable,
                                              public Core::Interfaces::IModificationNotifier
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IExportable Core::Interfaces::IModificationNotifier)

public:
    enum PropertyType {
        TypeUndefined = 0,
        TypeInteger = 1,
        TypeString = 2,
        TypeEnum = 4,
        TypeBool = 8,
        TypeFile = 16,
        TypeFileList = 32,
        TypePath = 64,
        TypePathList = 128,
        TypeVariant = 256,
        TypeListBased = 160
    };
    Q_ENUM(PropertyType)
    enum PropertyLevel { LevelStandard = 0, LevelAdvanced = 1 };
    Q_ENUM(PropertyLevel)
    enum MacroMode {
        MacroUnexpanded = 1,
        MacroExpanded = 2,
        MacroExpandedCustom = 4,
        MacroExpandedAll = 6,
        MacrosAll = 7
    };
    Q_ENUM(MacroMode)
    enum FileListStringFormat { FileListStringFormat_0 = 0, FileListStringFormat_1 = 1 };

    explicit BuildStepProperty(QObject* parent = nullptr);
    BuildStepProperty(const BuildStepProperty& other);
    BuildStepProperty& operator=(const BuildStepProperty& other);
    ~BuildStepProperty() override;

    bool operator==(const BuildStepProperty& other) const;
    bool operator!=(const BuildStepProperty& other) const { return !(*this == other); }

    static Core::FactoryItem<QObject, BuildStepProperty> factory;
    static Core::InstanceFactoryInfo staticInstanceFactoryInfo();

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    ExportModeFlags supportedFormats() const override { return XML; }
    Core::InstanceFactoryInfo instanceFactoryInfo() const override;

    QString propertyName() const;
    void setPropertyName(const QString& name);

    PropertyType type() const;
    void setType(PropertyType type);
    QMetaType::Type qVariantType() const;
    Core::CorvexaCategory category() const;
    void setCategory(const Core::CorvexaCategory& category);
    bool isInternalCategory() const;

    QVariant value() const;
    QString valueString() const;
    QString defaultValueString() const;
    QString fileName() const { return valueString(); }
    QString path() const { return valueString(); }
    bool setValueString(const QString& value, QString* error_msg = nullptr);
    // For a value the program works out again at every refresh and never
    // stores: setting it is no edit, so the property (and with it its step,
    // configuration and design) keeps its modification state.
    bool setComputedValueString(const QString& value);
    bool setValue(const QVariant& value, QString* error_msg = nullptr);
    void setFileName(const QString& name) { setValueString(name); }
    void setPath(const QString& path) { setValueString(path); }
    bool setValueFromProperty(BuildStepProperty* other);
    void setDefaultValueString(const QString& value);
    bool matchesDefault() const;
    bool compareValue(BuildStepProperty* other) const;

    bool boolValue() const;
    void setBoolValue(bool value);
    int intValue() const;
    void setIntValue(int value);
    int intMax() const;
    int intMin() const;
    int intStep() const;
    void setIntMax(int max);
    void setIntMin(int min);
    void setIntStep(int step);

    QStringList enumPossibleValuesDisplayed() const;
    QStringList enumPossibleValuesCommandLine() const;
    void setEnumPossibleValuesDisplayed(const QStringList& values);
    void setEnumPossibleValuesCommandLine(const QStringList& values);
    QString mapDisplayedEnumToCommandLineEnum(const QString& displayed = QString(), bool* ok = nullptr) const;

    QRegularExpression stringRegExp() const;
    // Ignored when invalid, empty or unchanged; a string value it does not
    // match wholly falls back to the default first.
    void setStringRegExp(const QRegularExpression& expression);
    // Pattern syntax as definition files give it: 0 and 3 a regular
    // expression, 1 and 4 a wildcard, 2 a fixed string.
    static QRegularExpression makeRegExp(const QString& pattern, int syntax, bool case_sensitive);
    bool matchesStringRegExp(const QString& text) const;

    QString fileNameFilter() const;
    void setFileNameFilter(const QString& filter);
    QString listSeperatorBackend() const;
    QString listSeperatorStorage() const;
    void setListSeperatorBackend(const QString& separator);
    void setListSeperatorStorage(const QString& separator);
    QString listToBackendFormat(const QString& text) const;
    QString listToStorageFormat(const QString& text) const;
    QStringList fileList() const;
    QStringList pathList() const { return fileList(); }
    void setFileList(const QStringList& list);
    void addFiles(const QStringList& files);
    void addFile(const QString& file) { addFiles(QStringList{file}); }
    QString fileListString(FileListStringFormat format = FileListStringFormat_0) const;
    QString pathListString(FileListStringFormat format = FileListStringFormat_0) const
    {
        return fileListString(format);
    }

    QMap<QString, PropertyAlias> aliases() const;
    PropertyAlias alias(const QString& alias_name, bool* found = nullptr) const;
    QStringList aliasNames(const QString& step_name = QString()) const;
    bool matchesPropertyName(const QString& name, bool use_aliases, const QString& step_name,
                             Qt::CaseSensitivity cs = Qt::CaseInsensitive) const;

    QString switchName() const;
    QString description() const;
    QString helpID() const;
    QString note() const;
    void setNote(const QString& note);
    PropertyLevel level() const;
    void setLevel(PropertyLevel level);
    bool editable() const;
    void setEditable(bool editable);
    bool defaultEditable() const;
    bool visible() const;
    void setVisible(bool visible);
    bool defaultVisible() const;
    bool stateDependent() const;
    void setStateDependent(bool state_dependent);
    bool designDependent() const;
    void setDesignDependent(bool design_dependent);
    bool isInternal() const;

    bool isMacro() const;
    void setIsMacro(bool is_macro);
    MacroMode macroMode() const;
    void setMacroMode(MacroMode mode);
    QString macroValueString(MacroMode mode) const;

    // Fills the property from one line of a definition file.
    bool fromCsvString(const QString& line);

    ExportResultFlags exportXml(QDomDocument* doc, QDomElement* object_node) const override;
    ExportResultFlags importXml(QDomDocument* doc, QDomElement* object_node,
                                QList<QPointer<QObject>>& import_list) override;

    bool isModified() const override;

public slots:
    void setModificationState(bool new_state, NotificationTargets notification_targets = NotifyListeners,
                              bool force_notifications = false) override;

signals:
    void valueChanged(TervalonCore::BuildStepProperty* property);
    void editableChanged(TervalonCore::BuildStepProperty* property);
    void designDependentChanged(TervalonCore::BuildStepProperty* property);
    void possibleValuesDisplayedChanged(TervalonCore::BuildStepProperty* property);
    void defaultValueChanged(TervalonCore::BuildStepProperty* property);
    void noteChanged(TervalonCore::BuildStepProperty* property);
    void modificationStateChanged(bool is_modified) override;

private:
    QString normalisedFileList(const QStringList& list) const;
    bool assignValueString(const QString& value, QString* error_msg, bool modifies);

    struct Data;
    Data* d;
};

} // namespace TervalonCore
