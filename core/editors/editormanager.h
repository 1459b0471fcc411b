#pragma once

#include "tervaloncore_global.h"

#include <interfaces/defaulteditorhint.h>
#include <interfaces/ieditor.h>

#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>

class QAction;
class QMenu;

namespace CoreGui {
class ActionContainer;
}

namespace TervalonCore {

namespace Interfaces {
class IEditor;
class IEditorProvider;
} // namespace Interfaces

class EditingMode;
class OpenItemsPopupDialog;
struct EditorManagerData;

// The one place through which the workbench gets editors: it collects the
// editor providers of the plug-ins, chooses the editor for a file or text,
// opens files externally when no editor should, keeps the editors of the
// Editing mode and those the File commands act on, the recent files and the
// actions behind the File commands.
class TERVALONCORE_EXPORT EditorManager : public QObject
{
    Q_OBJECT

public:
    enum InitFlag {
        InitEditingMode = 1,
        InitActions = 2,
        InitProviders = 4,
        InitRecentFiles = 8,
        InitAll = 15
    };

    static EditorManager* instance();
    ~EditorManager() override;

    static QString externalEditorName();

    void initialize(int init_flags = InitAll);
    bool isInitialized() const;

    // Editor choice and creation. On failure null, with the reason in
    // error_msg and on the warning output.
    Interfaces::IEditor* createEditorForPath(const QString& file_path, QString* error_msg = nullptr,
                                             QString editor_name = QString(),
                                             bool register_in_editing_mode = true,
                                             bool switch_to_editing_mode = true);
    Interfaces::IEditor* createEditorForContents(const QString& contents, QString* error_msg = nullptr,
                                                 QString editor_name = QString(),
                                                 bool register_in_editing_mode = true,
                                                 bool switch_to_editing_mode = true);
    QStringList editorNamesForPath(const QString& file_path) const;
    QStringList editorNamesForMimeTypeName(const QString& mime_type_name) const;
    QString defaultEditorNameForMimeTypeName(const QString& mime_type_name) const;
    bool isEditorNameValid(const QString& editor_name) const;
    Interfaces::IEditorProvider* editorProviderForEditorName(const QString& editor_name) const;
    QMap<Interfaces::IEditorProvider*, QStringList> editorProvidersForMimeTypeName(const QString& mime_type_name) const;
    QList<Interfaces::IEditorProvider*> editorProviders() const;

    void registerEditorSettingsStorage(const QString& editor_name, QObject* storage);
    QObject* editorSettingsStorageObject(const QString& editor_name) const;

    // The Editing mode's registry.
    EditingMode* editingMode();
    bool editingModeRegisterEditor(Interfaces::IEditor* editor, QString* error_msg = nullptr, bool show = true);
    bool editingModeUnregisterEditor(Interfaces::IEditor* editor, bool force = false);
    bool editingModeDeleteEditor(Interfaces::IEditor* editor, bool force = false);
    void editingModeSetActiveEditor(Interfaces::IEditor* editor, bool switch_to_mode = true);
    Interfaces::IEditor* editingModeActiveEditor() const;
    bool editingModeContainsEditor(Interfaces::IEditor* editor) const;
    Interfaces::IEditor* editingModeEditorForPath(const QString& file_path) const;
    QList<Interfaces::IEditor*> editingModeAllEditors() const;
    QStringList editingModeAllEditorPaths() const;
    void editingModeSwitchTo();
    void editingModeFocusOnActiveEditor();
    void editingModeSetFileSystemSideWidgetPath(const QString& path);
    bool sideWidgetsDockVisible() const;
    void showSideWidgetsDock();
    void hideSideWidgetsDock();
    // The editors of the Editing mode (also the project part of open editors).
    QObject* openEditorsObserver() const;
    // The project item that puts the open editors into project files.
    QObject* openEditorsProjectItem() const;

    // The editors the File commands act on.
    bool registerMenuContextEditor(Interfaces::IEditor* editor);
    bool unregisterMenuContextEditor(Interfaces::IEditor* editor);
    QList<Interfaces::IEditor*> menuContextEditors() const;
    Interfaces::IEditor* menuContextEditorForPath(const QString& file_path) const;
    // The menu-context editor whose action context is active now.
    Interfaces::IEditor* activeEditor() const;

    // The workbench itself moves a file (a design file renamed): the editors
    // open on it take its going away as no outside change, and afterwards
    // belong to the moved file with their unsaved changes kept. An empty
    // new_path says that the move failed: the editors watch the file again.
    void fileAboutToMove(const QString& file_path);
    void fileMoved(const QString& old_path, const QString& new_path);

    void showEditorSwitchDialog();

    // Opening files, in an editor or in another program.
    bool openPath(const QString& file_path, QString* error_msg = nullptr);
    bool openPathExternally(const QString& file_path, QString* error_msg = nullptr, bool use_custom = true);
    QString getFilePathFromUser(QString start_path) const;
    // The program and arguments of a custom command line for a file: the line
    // is split into words first, then the file path goes into them, so a
    // path with blanks stays one argument. A program path with blanks is
    // written in braces.
    static bool customCommandForFile(const QString& command_line, const QString& file_path, QString* program,
                                     QStringList* arguments);

    // Recent files, most recent first.
    QStringList recentFilePaths() const;
    void addRecentFile(const QString& file_path);
    void renameRecentFile(const QString& old_path, const QString& new_path);
    void removeRecentFile(const QString& file_path);
    CoreGui::ActionContainer* recentFilesMenuContainer();
    void writeRecentFileData();
    // The actions behind the File commands, by command id.
    QAction* fileAction(const QString& command_id) const;

public slots:
    void finalize();
    void editingModeCreateEmptyEditor();
    OpenItemsPopupDialog* editorSwitchDialog();
    void showGoToNextEditor();
    void showGoToPreviousEditor();
    void openExternalFile();
    QStringList removeNonExistingRecentFiles();
    void refreshActions();
    void handleMenuContextDesignModified();
    bool addEditorFromArguments(const QString& arguments);
    void activeEditorSave();
    void activeEditorSaveAs();
    void editingModeSaveAllEditors();
    void activeEditorRevert();
    void activeEditorPrint();
    void activeEditorClose();
    void editingModeCloseAllEditors();
    void editingModeCloseAllExceptActiveEditor();

signals:
    void recentFilesChanged(const QStringList& paths);
    void editingModeActiveEditorChanged(TervalonCore::Interfaces::IEditor* editor);

private slots:
    void handleActiveEditorChanged(const QList<QObject*>& active_editors);
    void handleProjectLoadingStarted();
    void refreshRecentFiles();
    void clearRecentFiles();
    void handleRecentFileActionTriggered();

private:
    explicit EditorManager(QObject* parent = nullptr);
    void registerActions();
    void loadRecentFiles();
    bool runCustomCommand(const QString& command_line, const QString& file_path, QString* error_msg);
    void closeEditors(bool keep_active);
    void activateEditorContext(Interfaces::IEditor* editor);

    EditorManagerData* d;
};

} // namespace TervalonCore
