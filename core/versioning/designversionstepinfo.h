#pragma once

#include "tervaloncore_global.h"

#include <corvexacore/factoryitem.h>
#include <corvexacore/iexportable.h>
#include <corvexacore/imodificationnotifier.h>

#include <QMap>
#include <QObject>

namespace TervalonCore {

// One entry of a design's version history: the version a step closed, its
// descriptions, the rich diff recorded with it, author, creation time, and
// optionally the archive that serves as its restore point. Revisions of
// version-controlled folders ride along as read-only shared properties.
class TERVALONCORE_EXPORT DesignVersionStepInfo : public QObject,
                                                  public Core::Interfaces::IExportable,
                                                  public Core::Interfaces::IModificationNotifier
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IExportable Core::Interfaces::IModificationNotifier)

public:
    explicit DesignVersionStepInfo(const QString& brief = QString(), const QString& detailed = QString(),
                                   QObject* parent = nullptr);
    DesignVersionStepInfo(const DesignVersionStepInfo& other);
    DesignVersionStepInfo& operator=(const DesignVersionStepInfo& other);
    ~DesignVersionStepInfo() override;

    static Core::FactoryItem<QObject, DesignVersionStepInfo> factory;
    static const char* restorePointProperty();
    // A version as text: the major number, the separator and the minor
    // number in three digits ("1.002").
    static QString versionToString(int major, int minor, const QString& separator);

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QString descriptionBrief() const;
    QString descriptionDetailed() const;
    QString diffString() const;
    QString author() const;
    QString dateCreated() const;
    int versionMajor() const;
    int versionMinor() const;
    QString versionString(const QString& separator = QStringLiteral(".")) const;

    void setDescriptionBrief(const QString& text);
    void setDescriptionDetailed(const QString& text);
    void setAuthor(const QString& author);
    void setDiffString(const QString& diff);
    // Negative numbers are ignored.
    void setVersionMajor(int major);
    void setVersionMinor(int minor);

    bool isCheckpoint() const;
    QString checkpointDesignArchivePath() const;
    void setCheckpointDesignArchivePath(const QString& path);

    // A step records no linked repositories.
    QMap<QString, QString> linkedRepositories() const { return {}; }
    QMap<QString, QString> overlappingLinkedRepositories(const DesignVersionStepInfo*) const { return {}; }

    // IExportable
    ExportModeFlags supportedFormats() const override { return XML; }
    Core::InstanceFactoryInfo instanceFactoryInfo() const override;
    ExportResultFlags exportXml(QDomDocument* doc, QDomElement* object_node) const override;
    ExportResultFlags importXml(QDomDocument* doc, QDomElement* object_node,
                                QList<QPointer<QObject>>& import_list) override;

    // IModificationNotifier
    bool isModified() const override;

public slots:
    void setModificationState(bool new_state, NotificationTargets notification_targets = NotifyListeners,
                              bool force_notifications = false) override;

signals:
    void modificationStateChanged(bool is_modified) override;

private:
    void copyFrom(const DesignVersionStepInfo& other);
    void refreshName();

    struct Data;
    Data* d;
};

} // namespace TervalonCore
