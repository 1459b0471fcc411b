#include "editorviewcontainer.h"
#include "ui_editorviewcontainer.h"

#include "editorview.h"

#include <interfaces/ieditor.h>

#include <corvexagui/searchboxwidget.h>

namespace TervalonCore {

using Interfaces::IEditor;

EditorViewContainer::EditorViewContainer(CoreGui::SearchBoxWidget* search_box, bool supports_splitting,
                                         QWidget* parent)
    : QWidget(parent), m_ui(new Ui::EditorViewContainer), m_supportsSplitting(supports_splitting),
      m_searchBox(search_box)
{
    m_ui->setupUi(this);
    if (m_searchBox)
        connect(m_searchBox, &CoreGui::SearchBoxWidget::btnClose_clicked, this, &EditorViewContainer::disableSearch);
}

EditorViewContainer::~EditorViewContainer()
{
    delete m_ui;
}

QSplitter* EditorViewContainer::splitter() const
{
    return m_ui->defaultSplitter;
}

bool EditorViewContainer::registerEditor(IEditor* editor, IEditor* relative_to, Qt::Orientation orientation)
{
    Q_UNUSED(relative_to)
    Q_UNUSED(orientation)
    if (!editor || !editor->editorWidget())
        return false;
    auto view = new EditorView(editor, false, nullptr);
    connect(view, &EditorView::containedEditorChanged, this, &EditorViewContainer::handleViewContainedEditorChanged);
    EditorViewParameters parameters;
    parameters.editor = editor;
    parameters.view = view;
    m_views.insert(editor->objectBase(), parameters);
    // Any contained editor that goes away takes its view along, active or not.
    connect(editor->objectBase(), &QObject::destroyed, this, &EditorViewContainer::handleActiveEditorDeleted,
            Qt::UniqueConnection);
    m_ui->defaultSplitter->addWidget(view);
    editor->setSearchBoxWidget(m_searchBox);
    setActiveEditor(editor);
    return true;
}

void EditorViewContainer::clearActiveEditor()
{
    m_activeEditor = nullptr;
    m_activeEditorObject = nullptr;
}

bool EditorViewContainer::setActiveEditor(IEditor* editor)
{
    if (!editor)
        return false;
    const auto it = m_views.constFind(editor->objectBase());
    if (it == m_views.constEnd() || !it->view) {
        toggleSearchActive(false);
        return false;
    }
    if (IEditor* active = activeEditor())
        active->toggleSearchActive(false);
    m_activeEditor = editor;
    m_activeEditorObject = editor->objectBase();
    if (!editor->supportsSearching())
        toggleSearchActive(false);
    else if (m_searchActive)
        toggleSearchActive(true);
    it->view->raise();
    it->view->setFocus(Qt::OtherFocusReason);
    return true;
}

IEditor* EditorViewContainer::activeEditor() const
{
    return m_activeEditorObject ? m_activeEditor : nullptr;
}

bool EditorViewContainer::containsEditor(IEditor* editor) const
{
    return editor && m_views.contains(editor->objectBase());
}

EditorView* EditorViewContainer::editorViewForEditor(IEditor* editor) const
{
    if (!editor)
        return nullptr;
    return m_views.value(editor->objectBase()).view;
}

QList<IEditor*> EditorViewContainer::editors() const
{
    QList<IEditor*> list;
    for (auto it = m_views.constBegin(); it != m_views.constEnd(); ++it)
        list.append(qobject_cast<IEditor*>(it.key()));
    return list;
}

void EditorViewContainer::toggleSearchActive(bool active)
{
    m_searchActive = active;
    if (m_searchBox)
        m_searchBox->setVisible(active);
    if (IEditor* editor = activeEditor())
        editor->toggleSearchActive(active);
}

void EditorViewContainer::disableSearch()
{
    toggleSearchActive(false);
}

bool EditorViewContainer::unregisterEditor(IEditor* editor, bool delete_when_empty, bool force)
{
    if (!editor)
        return false;
    return unregisterEditor(editor->objectBase(), delete_when_empty, force, true);
}

bool EditorViewContainer::unregisterEditor(QObject* editor_object, bool delete_when_empty, bool force, bool release)
{
    const auto it = m_views.find(editor_object);
    if (it == m_views.end())
        return false;
    if (editor_object == m_activeEditorObject)
        clearActiveEditor();
    QPointer<EditorView> view = it->view;
    if (!view) {
        m_views.erase(it);
        if (m_views.isEmpty() && delete_when_empty)
            deleteLater();
        return true;
    }
    if (!force && !view->maybeSave())
        return false;
    view->setEditor(nullptr, release);
    view->hide();
    view->deleteLater();
    m_views.remove(editor_object);
    if (m_views.isEmpty() && delete_when_empty)
        deleteLater();
    return true;
}

void EditorViewContainer::handleActiveEditorDeleted(QObject* obj)
{
    unregisterEditor(obj, true, true, false);
}

void EditorViewContainer::handleViewContainedEditorChanged(IEditor* new_editor, IEditor* old_editor)
{
    if (!old_editor || !m_views.contains(old_editor->objectBase()))
        return;
    QObject* oldObject = old_editor->objectBase();
    disconnect(oldObject, &QObject::destroyed, this, &EditorViewContainer::handleActiveEditorDeleted);
    const EditorViewParameters old = m_views.take(oldObject);
    clearActiveEditor();
    if (new_editor) {
        EditorViewParameters parameters;
        parameters.editor = new_editor;
        parameters.view = old.view;
        m_views.insert(new_editor->objectBase(), parameters);
        m_activeEditor = new_editor;
        m_activeEditorObject = new_editor->objectBase();
        connect(m_activeEditorObject, &QObject::destroyed, this, &EditorViewContainer::handleActiveEditorDeleted,
                Qt::UniqueConnection);
        new_editor->setSearchBoxWidget(m_searchBox);
        if (m_searchActive && new_editor->supportsSearching())
            new_editor->toggleSearchActive(true);
    }
    if (old_editor->supportsSearching()) {
        old_editor->setSearchBoxWidget(nullptr);
        old_editor->toggleSearchActive(false);
    }
}

} // namespace TervalonCore
