#pragma once

#include "designcloneconfiguration.h"
#include "designidparameters.h"
#include "idesignparser.h"
#include "tervaloncore_global.h"

#include <corvexacore/corvexacategory.h>
#include <corvexacore/factoryinterface.h>
#include <corvexacore/factoryitemid.h>
#include <corvexacore/instancefactoryinfo.h>
#include <corvexacore/iobjectbase.h>

#include <QColor>
#include <QFlags>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

class QAction;
class QWidget;

namespace CoreGui {
class ActionContainer;
}

namespace Core {
class Observer;
namespace Interfaces {
class ITask;
}
} // namespace Core

namespace TervalonCore {
namespace Interfaces {

class IDesign;

// The design manager as plug-ins see it: the open designs, parser dispatch,
// design types and factories, standard paths and the local settings file.
// The order of the operations is fixed: plug-ins are built against it.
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

    // The process-wide design manager, made on first use. Its signals are
    // those of DesignManagerSignals::instance().
    static IDesignManager* instance();

    // The window of the Designs mode; null without a graphical application.
    virtual QWidget* managementWidget() const = 0;
    virtual void initialize(InitFlags flags = InitFlags(InitWidgets | InitActions | InitRecentDesigns)) = 0;
    virtual void finalize() = 0;

    virtual QList<IDesignParser*> designParsers() const = 0;
    virtual QList<QAction*> designParsersActions(Core::CorvexaCategory category,
                                                 DesignIdParameters parameters) const = 0;

    // True only when every design was closed.
    virtual bool closeOpenDesigns(CloseOpenDesignsAction flags) = 0;
    // With the mark the working folder is removed from disk before this
    // returns, when it holds nothing but the design's own files;
    // working_folder_error then says why it was kept or what was left.
    virtual bool closeOpenDesign(const QString& design_id, bool mark_working_folder_for_deletion = false,
                                 QString* working_folder_error = nullptr) = 0;
    virtual QList<IDesign*> activeDesigns() const = 0;
    virtual QStringList activeDesignNames() const = 0;
    virtual QStringList activeDesignIds() const = 0;
    virtual QList<IDesign*> openDesigns() const = 0;
    virtual QStringList openDesignNames() const = 0;
    virtual QStringList openDesignIds() const = 0;

    virtual bool validateDesignName(const QString& name, QString* message = nullptr) const = 0;

    virtual bool setActiveDesign(const QString& design_id) = 0;
    virtual Core::Observer* openDesignsObserver() const = 0;
    // Refused for a design whose id is open already.
    virtual bool addDesign(IDesign* design, bool silent = false, QString* errorMsg = nullptr) = 0;

    virtual void toggleAutoDesignWidgetCreation(bool enabled, bool refresh = false) = 0;
    virtual bool autoDesignWidgetCreation() const = 0;

    virtual void toggleRespectProjectSaveSettings(bool enabled) = 0;
    virtual bool respectProjectSaveSettings() const = 0;

    virtual void setDesignCategory(IDesign* design, const Core::CorvexaCategory& category) = 0;
    virtual Core::CorvexaCategory designCategory(IDesign* design) const = 0;
    virtual IDesign* currentVersionStepDesign() const = 0;
    virtual void setCurrentVersionStepDesign(IDesign* design) = 0;

    virtual IDesign* addDesignFromFile(const QString& file_path, QString format = QString(),
                                       DesignItems items = AllDesignItems,
                                       IDesignParser::DesignParserOption options = {},
                                       Core::Interfaces::ITask* task = nullptr, bool switch_to_designs_mode = true) = 0;
    virtual IDesign* parseDesignFromFile(const QString& file_path, QString format = QString(),
                                         DesignItems items = AllDesignItems,
                                         IDesignParser::DesignParserOption options = {},
                                         Core::Interfaces::ITask* task = nullptr) = 0;
    virtual bool parseDesignToFile(IDesign* design, const QString& file_path, QString format = QString(),
                                   DesignItems items = AllDesignItems,
                                   IDesignParser::DesignParserOption options = {},
                                   Core::Interfaces::ITask* task = nullptr) = 0;

    // The command line joined with ","; true when something was opened or a
    // plug-in handled it.
    virtual bool addDesignFromArguments(const QString& arguments, bool auto_switch_to_design_mode = false) = 0;

    virtual void reloadDesignFromDesignFile(IDesign* design) = 0;

    virtual QString standardPath(StandardPath standard_path) const = 0;
    virtual void setStandardPath(StandardPath standard_path, const QString& path) = 0;

    // Recent designs, most recent first.
    virtual void removeRecentDesign(const QString& path) = 0;
    virtual QStringList removeNonExistingRecentDesigns() = 0;
    virtual QString recentDesignPath(const QString& design_id) const = 0;
    virtual QStringList recentDesignPaths() const = 0;
    virtual QStringList recentDesignIDs() const = 0;
    virtual QStringList recentDesignTypes() const = 0;
    virtual void addRecentDesign(IDesign* design) = 0;
    virtual CoreGui::ActionContainer* recentDesignsMenuContainer() = 0;
    virtual void refreshRecentDesignData() = 0;

    virtual void notifyDesignIdChange(const QString& new_design_id, const QString& old_design_id) = 0;

    virtual QColor colorFileExisting() const = 0;
    virtual QColor colorFileNotExisting() const = 0;
    virtual QString defaultAuthor() const = 0;
    // The organisation new designs are made for when none is given: the
    // "organization_name" setting, "private" when it is empty.
    virtual QString defaultVendor() const = 0;
    // Whether design (null for a file written by an editor) may be written to
    // target: not when target is the design file of another open design, nor
    // when another design or program holds its lock. reason says why not.
    virtual bool mayWriteDesignFile(const IDesign* design, const QString& target, QString* reason) const = 0;
    // Why the last read or write of a design file failed (the parser's errors,
    // such as the system's reason a write failed or where a file does not
    // parse); empty after a success.
    virtual QString lastParseError() const = 0;
    // The longest design name, in bytes of UTF-8: the design file, its lock,
    // backup and temporary files are named after it and must fit 255 bytes.
    static constexpr int MaximumDesignNameBytes = 200;
    virtual QString localSettingsPath() const = 0;
    virtual QString sharedSettingsPath(const QString& settings_name) const = 0;

    virtual bool registerDesignType(Core::InstanceFactoryInfo factory_info) = 0;
    virtual Core::InstanceFactoryInfo designFactoryInfo(const QString& design_type_name) const = 0;
    virtual QStringList designTypeNames() const = 0;
    virtual QIcon designTypeIcon(const QString& design_type_name) const = 0;
    virtual void registerFactoryInterface(Core::FactoryInterface<QObject>* factory_interface,
                                          Core::FactoryItemID factory_item_id) = 0;

    virtual void makeCloneConfigurationAvailable(const DesignCloneConfiguration& configuration) = 0;
    virtual DesignCloneConfiguration cloneConfiguration() const = 0;
    virtual void resetCloneConfguration() = 0;

    // The open design of that id, compared without regard to letter case;
    // null when none is open.
    virtual IDesign* design(const QString& design_id) const = 0;
    // Whether design widgets fill the Designs mode when shown.
    virtual bool autoMaximizeDesignWidget() const = 0;
};

} // namespace Interfaces
} // namespace TervalonCore

Q_DECLARE_OPERATORS_FOR_FLAGS(TervalonCore::Interfaces::IDesignManager::InitFlags)
Q_DECLARE_OPERATORS_FOR_FLAGS(TervalonCore::Interfaces::IDesignManager::CloseOpenDesignsAction)
Q_DECLARE_INTERFACE(TervalonCore::Interfaces::IDesignManager, "com.TervalonCore.Interfaces.IDesignManager/1.0")
