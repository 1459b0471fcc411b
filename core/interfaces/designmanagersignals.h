#pragma once

#include "idesignmanager.h"
#include "tervaloncore_global.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace TervalonCore {

class DesignFile;
class DesignFolder;
class DesignProperty;

namespace Interfaces {

class IDesign;

// What the design manager announces. The manager is one of these; the
// folders below it, which do not include it, follow it through instance().
class TERVALONCORE_EXPORT DesignManagerSignals : public QObject
{
    Q_OBJECT

public:
    // The process-wide design manager's signals; the manager is made on first use.
    static DesignManagerSignals* instance();

signals:
    // The recent designs' ids and paths, most recent first.
    void recentDesignsChanged(const QStringList& names, const QStringList& paths);
    void standardPathChanged(TervalonCore::Interfaces::IDesignManager::StandardPath standard_path,
                             const QString& new_path, const QString& old_path);
    void activeDesignChanged(TervalonCore::Interfaces::IDesign* design);
    void designCountChanged();
    void autoDesignWidgetCreationChanged(bool new_enabled);
    void respectProjectSaveSettingsChanged(bool new_enabled);
    // Asked to show the Designs mode (the workbench follows it).
    void designsModeSwitchRequested();
    void autoMaximizeDesignWidgetChanged(bool new_enabled);
    // Every design passes its own item additions on, so that plug-ins follow
    // the items added to any design through the manager alone.
    void designFileAdded(TervalonCore::DesignFile* design_file, bool silent_addition = false);
    void designFolderAdded(TervalonCore::DesignFolder* design_folder, bool silent_addition = false);
    void designPropertyAdded(TervalonCore::DesignProperty* design_property, bool silent_addition = false);

protected:
    DesignManagerSignals() = default;
};

} // namespace Interfaces
} // namespace TervalonCore
