#pragma once

#include "tervaloncore_global.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

class QSplitter;

namespace CoreGui {
class SearchBoxWidget;
}

namespace Ui {
class EditorViewContainer;
}

namespace TervalonCore {

namespace Interfaces {
class IEditor;
}

class EditorView;

// An editor shown in a container, with the view that shows it.
struct EditorViewParameters
{
    Interfaces::IEditor* editor = nullptr;
    QPointer<EditorView> view;
};

// The Editing mode's holder of editor views: which view shows which editor,
// which editor is active, whether the search is on, and what happens when an
// editor is closed, deleted or replaced by another editor type. It deletes
// itself when its last view goes.
class TERVALONCORE_EXPORT EditorViewContainer : public QWidget
{
    Q_OBJECT

public:
    EditorViewContainer(CoreGui::SearchBoxWidget* search_box, bool supports_splitting, QWidget* parent = nullptr);
    ~EditorViewContainer() override;

    bool supportsSplitting() const { return m_supportsSplitting; }
    bool registerEditor(Interfaces::IEditor* editor, Interfaces::IEditor* relative_to = nullptr,
                        Qt::Orientation orientation = Qt::Horizontal);
    bool unregisterEditor(Interfaces::IEditor* editor, bool delete_when_empty = true, bool force = false);
    bool unregisterEditor(QObject* editor_object, bool delete_when_empty, bool force, bool release);
    bool setActiveEditor(Interfaces::IEditor* editor);
    Interfaces::IEditor* activeEditor() const;
    bool containsEditor(Interfaces::IEditor* editor) const;
    EditorView* editorViewForEditor(Interfaces::IEditor* editor) const;
    QList<Interfaces::IEditor*> editors() const;
    void toggleSearchActive(bool active);
    bool searchActive() const { return m_searchActive; }
    QSplitter* splitter() const;

private slots:
    void disableSearch();
    void handleActiveEditorDeleted(QObject* obj);
    void handleViewContainedEditorChanged(TervalonCore::Interfaces::IEditor* new_editor,
                                          TervalonCore::Interfaces::IEditor* old_editor);

private:
    void clearActiveEditor();

    Ui::EditorViewContainer* m_ui;
    bool m_supportsSplitting;
    QMap<QObject*, EditorViewParameters> m_views;
    QPointer<CoreGui::SearchBoxWidget> m_searchBox;
    bool m_searchActive = false;
    Interfaces::IEditor* m_activeEditor = nullptr;
    QPointer<QObject> m_activeEditorObject;
};

} // namespace TervalonCore
