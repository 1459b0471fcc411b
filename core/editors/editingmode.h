#pragma once

#include "tervaloncore_global.h"

#include <interfaces/ieditor.h>

#include <corvexagui/imode.h>
#include <corvexagui/searchboxwidget.h>

#include <QMainWindow>
#include <QPointer>

class QAction;
class QDockWidget;
class QStackedWidget;

namespace Core {
class Observer;
}

namespace CoreGui {
class DynamicSideWidgetViewer;
class SearchBoxWidget;
} // namespace CoreGui

namespace Ui {
class EditingMode;
}

namespace TervalonCore {

namespace Interfaces {
class IDesign;
class IDesignSourcesWidget;
class IEditor;
} // namespace Interfaces

class EditorView;
class EditorViewContainer;

// The "Editing" mode of the main window: the active editor's view with a
// search box under it, a dock of side widgets (files, open editors, the
// active design's sources) and the mode's extension panes.
class TERVALONCORE_EXPORT EditingMode : public QMainWindow, public CoreGui::Interfaces::IMode
{
    Q_OBJECT
    Q_INTERFACES(CoreGui::Interfaces::IMode)

public:
    static constexpr int ModeId = 102;

    EditingMode(Core::Observer* open_editors, QWidget* parent = nullptr);
    ~EditingMode() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    QWidget* modeWidget() override { return this; }
    void initializeMode() override;
    QIcon modeIcon() const override;
    QString modeName() const override;
    QString contextString() const override { return QStringLiteral("Context.EditingMode"); }
    QString contextHelpId() const override { return QString(); }
    int modeID() const override { return ModeId; }
    void justActivated() override;

    void registerEditor(Interfaces::IEditor* editor, bool create_view);
    bool unregisterEditor(Interfaces::IEditor* editor, bool force);
    void setActiveEditor(Interfaces::IEditor* editor);
    Interfaces::IEditor* activeEditor() const;
    EditorViewContainer* containsEditor(Interfaces::IEditor* editor) const;
    EditorView* editorViewForEditor(Interfaces::IEditor* editor) const;
    bool changeEditorNameForContainedEditor(Interfaces::IEditor* editor, const QString& editor_name);
    EditorViewContainer* activeContainer() const;
    void focusOnActiveEditor();
    QString rootPath() const { return m_rootPath; }
    QString defaultRootPath() const { return m_defaultRootPath; }
    bool trackActiveDesignWorkingFolderPath() const { return m_track; }
    void setFileSystemSideWidgetPath(const QString& path);
    void setFileSystemSideWidgetSelection(const QString& path);
    bool sideWidgetsDockVisible() const;
    void showSideWidgetsDock();
    void hideSideWidgetsDock();

    QAction* findAction() const { return m_findAction; }
    CoreGui::SearchBoxWidget* searchBox() const { return m_searchBox; }
    QDockWidget* sideWidgetsDock() const { return m_dock; }
    CoreGui::DynamicSideWidgetViewer* sideWidgetViewer() const { return m_viewer; }
    Interfaces::IDesignSourcesWidget* designSourcesWidget() const;
    bool isInitialized() const { return m_initialized; }

signals:
    void activeEditorModified(bool new_state);

private slots:
    void handleNewSideWidget(QWidget* widget);
    void createEditorEmpty();
    void createEditorForPath(const QString& file_path);
    void handleActiveDesignChanged(TervalonCore::Interfaces::IDesign* design);
    void setTrackActiveDesignWorkingFolderPath(bool track_it);
    void handleActionFind();
    void handleActiveEditorFileNameChanged();
    void handleNewDesignSourcesWidget(QWidget* widget, const QString& widget_label);
    void handleAutoDesignWidgetCreationChanged(bool new_enabled);
    void handleActiveEditingModeEditorChanged(TervalonCore::Interfaces::IEditor* editor);

private:
    void registerActions();
    void setDesignSourcesVisible(bool visible);
    QList<QWidget*> fileSystemWidgets() const;

    Ui::EditingMode* m_ui;
    bool m_initialized = false;
    bool m_track = true;
    QPointer<Core::Observer> m_openEditors;
    Core::Observer* m_containers;
    QStackedWidget* m_stack;
    Interfaces::IEditor* m_activeEditor = nullptr;
    QPointer<QObject> m_activeEditorObject;
    QDockWidget* m_dock;
    CoreGui::DynamicSideWidgetViewer* m_viewer;
    QPointer<QWidget> m_designSourcesWidget;
    Interfaces::IDesignSourcesWidget* m_designSources = nullptr;
    QList<QPointer<QWidget>> m_sideWidgets;
    Interfaces::IDesign* m_activeDesign = nullptr;
    QString m_rootPath;
    QString m_defaultRootPath;
    QAction* m_findAction = nullptr;
    QPointer<CoreGui::SearchBoxWidget> m_searchBox;
    bool m_searchActive = false;
};

} // namespace TervalonCore
