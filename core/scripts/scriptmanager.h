#pragma once

#include "tervaloncore_global.h"

#include <interfaces/designidparameters.h>
#include <interfaces/idesignviewextensions.h>

#include <QMap>
#include <QObject>
#include <QString>

class QAction;
class QMenu;

namespace Core {
class Observer;
}
namespace CoreGui {
class TreeNode;
}

namespace TervalonCore {

class AbstractScriptedAction;

// A script type: the mime type of its files and the factory (name and tag)
// that makes scripted actions for them.
class TERVALONCORE_EXPORT LinkedScriptParameters
{
public:
    LinkedScriptParameters(const QString& mime_type = QString(),
                           const QString& factory_tag = QStringLiteral("Design Factory"),
                           const QString& instance_tag = QString())
        : mimeType(mime_type)
        , factoryTag(factory_tag)
        , instanceTag(instance_tag)
    {
    }
    QString mimeType;
    QString factoryTag;
    QString instanceTag;
};

// The registry of script types and of the scripts linked to the workbench.
// Linked scripts carry their description in a header block of comment lines
// at the top of the script file; the manager finds them again at start-up in
// the session's "scripts" folder and offers them in the design views' menus
// and under Tools > Scripted External Tools.
class TERVALONCORE_EXPORT ScriptManager : public QObject, public Interfaces::IDesignViewExtensions
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignViewExtensions)

public:
    enum ScriptedActionTypes { NotLinked = 0, ApplicationEvent = 1, UserAction = 2 };
    enum UserActionTypes {
        NoType = 0,
        DesignFileAction = 1,
        DesignFolderAction = 2,
        DesignItemsAction = 3,
        DesignValidationAction = 4,
        DesignPropertyAction = 5,
        DesignPropertiesAction = 6,
        ExternalToolAction = 7,
        DesignFileNodeAction = 8,
        OpenDesignAction = 9,
        OpenDesignsAction = 10,
        BuildInterface = 11
    };

    static const char* const MARKER_SCRIPT_DATA_START;
    static const char* const MARKER_SCRIPT_DATA_END;

    static ScriptManager* instance();
    ~ScriptManager() override;

    static QString scriptedActionTypesToString(int type);
    static QString userActionTypesToString(int type);
    static ScriptedActionTypes stringToScriptedActionType(const QString& text);
    static UserActionTypes stringToUserActionType(const QString& text);

    void initialize();
    void finalize() {}

    CoreGui::TreeNode* linkedScriptsObserver() const;

    void addKnownScriptType(const QString& mime_type, const LinkedScriptParameters& parameters);
    bool isKnownScriptType(const QString& mime_type) const;
    QMap<QString, LinkedScriptParameters> knownScriptTypes() const;

    AbstractScriptedAction* isLinkedScript(const QString& file_path) const;
    AbstractScriptedAction* constructScriptedAction(const QString& file_path, bool register_action,
                                                    QString* errorMsg = nullptr);
    // The registered script type of a file (the mime type's name or the alias
    // it is registered under), else the file's mime type name.
    QString scriptTypeOfFile(const QString& file_path) const;
    bool executeScriptFromFile(const QString& file_path, QString* errorMsg);
    void forceLinkedScriptsChangedUpdate();

    // The header block.
    bool addLinkedScriptDataToFile(const QString& file_path, AbstractScriptedAction* action) const;
    AbstractScriptedAction* constructScriptedActionFromFileData(const QString& file_path) const;
    bool removeLinkedScriptDataFromFile(const QString& file_path) const;
    bool hasLinkedScriptData(const QString& file_path) const;

    // Menus.
    QList<QAction*> linkedScriptTriggerActions(UserActionTypes type, const DesignIdParameters& parameters,
                                               const QString& suffix) const;
    QMenu* externalToolsMenu() const;
    QList<QMenu*> contextMenus(CoreGui::TreeFileItem* item, const QString& designWidgetName) override;
    QList<QMenu*> toolBarMenus(const QString& toolBarName, DesignIdParameters parameters,
                               const QString& designWidgetName) override;
    QList<QMenu*> designContextMenus(Interfaces::IDesign* design) override;
    QList<QMenu*> designToolBarMenus() override;
    void refreshForDesignState(bool, bool) override {}

public slots:
    void updateUserActionToolsMenuItems();

signals:
    void linkedScriptsChanged();

private:
    ScriptManager();
    QMenu* newScriptedActionsMenu() const;

    struct Private;
    Private* d;
};

} // namespace TervalonCore
