#pragma once

#include "tervaloncore_global.h"

#include <interfaces/idesignmanager.h>

#include <QColor>
#include <QObject>
#include <QString>

namespace TervalonCore {

// The process-wide design manager: the registry of open designs, design types
// and factories, parser dispatch, the standard paths and the local settings file.
class TERVALONCORE_EXPORT DesignManager : public QObject, public Interfaces::IDesignManager
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignManager)

public:
    enum ExecStyle { GraphicalExecution = 0, CommandLineExecution = 1 };

    static DesignManager* instance();
    ~DesignManager() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    // The style is process-wide: questions follow it too.
    ExecStyle executionStyle() const;
    void setExecutionStyle(ExecStyle style);

    bool validateDesignName(const QString& name, QString* message = nullptr) const override;

    // Macros in the target paths are kept unexpanded.
    QString standardPath(StandardPath standard_path) const override;
    void setStandardPath(StandardPath standard_path, const QString& path) override;

    QColor colorFileExisting() const override;
    QColor colorFileNotExisting() const override;
    QString defaultAuthor() const override;
    // The INI file of local settings in the application's session folder.
    QString localSettingsPath() const override;
    // A further INI file of that name beside the local settings file.
    QString sharedSettingsPath(const QString& settings_name) const override;

signals:
    void standardPathChanged(TervalonCore::Interfaces::IDesignManager::StandardPath standard_path,
                             const QString& new_path, const QString& old_path);

private:
    DesignManager();
    void readCachedSettings();

    mutable QString m_defaultAuthor;
    QColor m_colorFileExisting;
    QColor m_colorFileNotExisting;
};

} // namespace TervalonCore
