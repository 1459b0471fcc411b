#pragma once

#include "tervaloncore_global.h"

#include <corvexacore/factoryitem.h>
#include <corvexacore/iexportable.h>
#include <corvexacore/imodificationnotifier.h>
#include <corvexacore/task.h>
#include <marrowkit/infobar.h>

#include <QPointer>

namespace TervalonCore {

namespace Interfaces {
class IDesign;
}

// A named build configuration of a design: a framework task that exports its
// name and description to its XML element and reads them back, so that it can
// be stored with a design and copied. Its step lists join it later.
class TERVALONCORE_EXPORT BuildConfiguration : public Core::Task,
                                               public Core::Interfaces::IExportable,
                                               public Core::Interfaces::IModificationNotifier
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IExportable Core::Interfaces::IModificationNotifier)

public:
    explicit BuildConfiguration(const QString& name = QString(), QObject* parent = nullptr);
    ~BuildConfiguration() override;

    static Core::FactoryItem<QObject, BuildConfiguration> factory;
    static Core::InstanceFactoryInfo staticInstanceFactoryInfo();

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QString configurationName() const { return objectName(); }
    QString configurationDescription() const;
    void setConfigurationDescription(const QString& description);

    // A null design is ignored.
    virtual void setDesign(Interfaces::IDesign* design);
    Interfaces::IDesign* design() const;

    void setExportTargetPath(const QString& path) { m_exportTargetPath = path; }
    QString exportTargetPath() const { return m_exportTargetPath; }
    void setCheckVendorToolVersionOnImport(bool check) { m_checkVendorToolVersionOnImport = check; }
    bool checkVendorToolVersionOnImport() const { return m_checkVendorToolVersionOnImport; }

    // Notices recorded while the configuration was read; the design shows them.
    QList<Marrowkit::InfoBarEntry> infoBarEntries() const { return m_infoBarEntries; }
    void addInfoBarEntry(const Marrowkit::InfoBarEntry& entry) { m_infoBarEntries.append(entry); }
    void clearInfoBarEntries() { m_infoBarEntries.clear(); }

    bool isRefreshDue() const { return m_refreshDue; }
    void updatePathStarts(QString search, QString replace, Core::Interfaces::ITask* task = nullptr);

    ExportModeFlags supportedFormats() const override { return XML; }
    Core::InstanceFactoryInfo instanceFactoryInfo() const override;
    ExportResultFlags exportXml(QDomDocument* doc, QDomElement* object_node) const override;
    ExportResultFlags importXml(QDomDocument* doc, QDomElement* object_node,
                                QList<QPointer<QObject>>& import_list) override;

    bool isModified() const override { return m_modified; }

public slots:
    void setModificationState(bool new_state, NotificationTargets notification_targets = NotifyListeners,
                              bool force_notifications = false) override;
    void setRefreshDue();
    void configurationRenamed(const QString& old_name, const QString& new_name);

signals:
    void modificationStateChanged(bool is_modified) override;
    void notifyRefreshDue();
    void notifyNameChanged(const QString& new_name, const QString& old_name);

private:
    QString m_description;
    QString m_exportTargetPath;
    QPointer<QObject> m_designObject;
    Interfaces::IDesign* m_design = nullptr;
    QList<Marrowkit::InfoBarEntry> m_infoBarEntries;
    bool m_modified = false;
    bool m_refreshDue = true;
    bool m_checkVendorToolVersionOnImport = true;
};

} // namespace TervalonCore
