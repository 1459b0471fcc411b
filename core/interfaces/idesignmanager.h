#pragma once

#include "tervaloncore_global.h"

#include <corvexacore/iobjectbase.h>

#include <QColor>
#include <QFlags>
#include <QString>

namespace TervalonCore {
namespace Interfaces {

// The design manager as plug-ins see it: standard paths, the local settings
// file and the naming rule of designs.
class TERVALONCORE_EXPORT IDesignManager : public virtual Core::Interfaces::IObjectBase
{
public:
    enum InitFlag { InitWidgets = 1, InitActions = 2, InitRecentDesigns = 4 };
    Q_DECLARE_FLAGS(InitFlags, InitFlag)

    enum CloseOpenDesignsActionFlag { CheckModified = 1, AutoSave = 2, ReportAutoSave = 4, Silent = 8 };
    Q_DECLARE_FLAGS(CloseOpenDesignsAction, CloseOpenDesignsActionFlag)

    enum StandardPath {
        StandardPathBackups = 0,
        StandardPathDesigns = 1,
        StandardPathDesignTarget = 2,
        StandardPathExportTarget = 3
    };

    ~IDesignManager() override = default;

    virtual bool validateDesignName(const QString& name, QString* message = nullptr) const = 0;

    virtual QString standardPath(StandardPath standard_path) const = 0;
    virtual void setStandardPath(StandardPath standard_path, const QString& path) = 0;

    virtual QColor colorFileExisting() const = 0;
    virtual QColor colorFileNotExisting() const = 0;
    virtual QString defaultAuthor() const = 0;
    virtual QString localSettingsPath() const = 0;
    virtual QString sharedSettingsPath(const QString& settings_name) const = 0;
};

} // namespace Interfaces
} // namespace TervalonCore

Q_DECLARE_OPERATORS_FOR_FLAGS(TervalonCore::Interfaces::IDesignManager::InitFlags)
Q_DECLARE_OPERATORS_FOR_FLAGS(TervalonCore::Interfaces::IDesignManager::CloseOpenDesignsAction)
Q_DECLARE_INTERFACE(TervalonCore::Interfaces::IDesignManager, "com.TervalonCore.Interfaces.IDesignManager/1.0")
