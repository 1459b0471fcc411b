#pragma once

#include "buildstepproperty.h"

#include <corvexacore/imodificationnotifier.h>
#include <corvexacore/propertydiffinfo.h>

#include <QHash>
#include <QPointer>

namespace Core {
namespace Interfaces {
class ITask;
}
} // namespace Core

namespace TervalonCore {

// The ordered properties of one build step or configuration: loaded from the
// step's definition file, found by name or alias, written to and read from
// build-configuration files, compared with a reference set and copied.
class TERVALONCORE_EXPORT BuildStepPropertyManager : public QObject,
                                                     public Core::Interfaces::IModificationNotifier
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IModificationNotifier)

public:
    using ExportResultFlags = Core::Interfaces::IExportable::ExportResultFlags;

    explicit BuildStepPropertyManager(QObject* parent = nullptr);
    ~BuildStepPropertyManager() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QString propertiesFileName() const { return m_propertiesFileName; }
    int propertyCount() const { return int(m_properties.size()); }

    QList<BuildStepProperty*> allProperties(bool editable_only = false, bool non_default_only = false) const;
    QList<BuildStepProperty*> allProperties(const Core::CorvexaCategory& category, bool inverse) const;
    BuildStepProperty* containsProperty(const QString& name, bool use_aliases = false,
                                        const QString& step_name = QString()) const;
    QVariant getPropertyValue(const QString& name) const;
    QString getPropertyValueString(const QString& name) const;
    bool setPropertyValueString(const QString& name, const QString& value);
    bool setPropertyValue(const QString& name, const QVariant& value);
    bool hasAdvancedSettings() const;
    QList<BuildStepProperty*> macroProperties(BuildStepProperty::MacroMode mode) const;
    QHash<QString, QString> macroValues(BuildStepProperty::MacroMode mode) const;
    bool hasModifiedProperties(QStringList* modified = nullptr) const;

    BuildStepProperty* addProperty(const QString& name, const QVariant& value = QVariant());
    bool removeProperty(const QString& name);
    // Deletes the properties read from a definition file; internal ones stay.
    void clear();
    // Deletes every property.
    void deleteAll();
    ExportResultFlags loadDefaultProperties(const QString& file_path, Core::Interfaces::ITask* task = nullptr);
    // Loads a changed definition file and carries the user's values over.
    ExportResultFlags loadNewPropertiesFile(const QString& file_path, Core::Interfaces::ITask* task = nullptr);
    void clone(const BuildStepPropertyManager* source, bool state_dependent_only);

    ExportResultFlags exportManagerProperties(QDomDocument* doc, QDomElement* element, bool export_non_default,
                                              bool export_default) const;
    ExportResultFlags importManagerProperties(QDomDocument* doc, QDomElement* element);
    ExportResultFlags exportMacros(BuildStepProperty::MacroMode mode, QDomDocument* doc,
                                   QDomElement* element) const;
    ExportResultFlags importMacros(BuildStepProperty::MacroMode mode, QDomDocument* doc, QDomElement* element);
    void setExportTask(Core::Interfaces::ITask* task);
    void clearExportTask();
    Core::Interfaces::ITask* exportTask() const;

    bool compare(const BuildStepPropertyManager* reference, Core::PropertyDiffInfo* diff, bool all_properties,
                 bool include_design_dependent) const;
    // "The following properties changed:" and one numbered line per
    // property, by name: its value now and in the reference.
    static QString describeDifferences(const Core::PropertyDiffInfo& diff);

    bool showAdvancedSettings() const { return m_showAdvancedSettings; }
    void setShowAdvancedSettings(bool show);
    bool showSwitchNames() const { return m_showSwitchNames; }
    void setShowSwitchNames(bool show);

    bool isModified() const override;

public slots:
    void setModificationState(bool new_state, NotificationTargets notification_targets = NotifyListeners,
                              bool force_notifications = false) override;

signals:
    void toggleAdvancedSettings(bool show);
    void toggleSwitchNames(bool show);
    void propertyValueChanged(TervalonCore::BuildStepProperty* property);
    void propertyEditableChanged(TervalonCore::BuildStepProperty* property);
    void propertyDesignDependentChanged(TervalonCore::BuildStepProperty* property);
    void propertyPossibleValuesChanged(TervalonCore::BuildStepProperty* property);
    void propertyDefaultValueChanged(TervalonCore::BuildStepProperty* property);
    void propertyNoteChanged(TervalonCore::BuildStepProperty* property);
    void refresh();
    void modificationStateChanged(bool is_modified) override;
    void reloadPropertyBrowsersRequest();

private:
    void attach(BuildStepProperty* property, bool relay);
    void logToTask(const QString& message, Core::Interfaces::ITask* task, int type) const;
    bool readDefinitionFile(const QString& file_path, Core::Interfaces::ITask* task, bool* complete);
    ExportResultFlags importElements(const QString& tag, BuildStepProperty::MacroMode mode, bool macros,
                                     QDomDocument* doc, QDomElement* element);

    QList<BuildStepProperty*> m_properties;
    bool m_showAdvancedSettings = false;
    bool m_showSwitchNames = false;
    bool m_modified = false;
    QString m_propertiesFileName;
    QPointer<QObject> m_exportTaskObject;
    Core::Interfaces::ITask* m_exportTask = nullptr;
};

} // namespace TervalonCore
