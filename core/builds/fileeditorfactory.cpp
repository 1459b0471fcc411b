/*
 * Builds a path editor from a manager's answers about an entry and then carries text both ways
 * between the two. A user's edit reaches slotSetValue, which hands it to the manager; the
 * manager's valueChanged comes back through slotValueChanged to the editors open on that entry.
 * Two maps, entry to editors and editor to entry, describe the same pairs and have to be changed
 * together. createEditor fills them, and the destruction of an editor or a property empties them
 * again.
 */
#include "fileeditorfactory.h"

#include "pathpropertyeditor.h"

namespace TervalonCore {

FileEditorFactory::FileEditorFactory(QObject* parent)
    : QtAbstractEditorFactory<PathPropertyManager>(parent)
{
}

FileEditorFactory::~FileEditorFactory()
{
    // The keys are copied and both maps emptied before the first delete, and each editor is
    // disconnected, so that its destroyed signal does not call back into a factory that is being
    // torn down.
    const QList<QObject*> editors = m_editorToProperty.keys();
    m_editorToProperty.clear();
    m_createdEditors.clear();
    for (QObject* editor : editors) {
        disconnect(editor, nullptr, this, nullptr);
        delete editor;
    }
}

QList<PathPropertyEditor*> FileEditorFactory::editors(QtProperty* entry) const
{
    QList<PathPropertyEditor*> result;
    // An unknown entry gives an empty list; a pointer that has been cleared casts to null and is
    // left out.
    for (const QPointer<QObject>& editor : m_createdEditors.value(entry)) {
        if (auto* path = qobject_cast<PathPropertyEditor*>(editor.data()))
            result.append(path);
    }
    return result;
}

void FileEditorFactory::connectPropertyManager(PathPropertyManager* manager)
{
    connect(manager, &PathPropertyManager::valueChanged, this, &FileEditorFactory::slotValueChanged);
    connect(manager, &QtAbstractPropertyManager::propertyDestroyed, this, [this](QtProperty* entry) {
        // The editors stay with the browser; they no longer reach the entry.
        const QList<QPointer<QObject>> editors = m_createdEditors.take(entry);
        for (const QPointer<QObject>& editor : editors)
            m_editorToProperty.remove(editor.data());
    });
}

void FileEditorFactory::disconnectPropertyManager(PathPropertyManager* manager)
{
    // Also drops the propertyDestroyed lambda, which could not be named in a disconnect of its own
    // but has this factory as its context.
    disconnect(manager, nullptr, this, nullptr);
}

QWidget* FileEditorFactory::createEditor(PathPropertyManager* manager, QtProperty* entry, QWidget* parent)
{
    const BuildStepProperty::PropertyType type = manager->propertyType(entry);
    auto* editor = new PathPropertyEditor(type, parent);
    editor->setItemFilter(manager->fileNameFilter(entry));
    editor->setEditable(!manager->designDependent(entry) && manager->editable(entry));
    editor->setDefaultOpenPath(manager->defaultStartPath(entry));
    editor->setPropertyName(manager->propertyName(entry));
    if (type == BuildStepProperty::TypeFileList || type == BuildStepProperty::TypePathList) {
        // The separator has to come first, because setCurrentValues joins with it: with ";" the
        // values a and b show as "a;b".
        editor->setListSeperatorBackend(manager->listSeperatorBackend(entry));
        editor->setCurrentValues(manager->listValues(entry));
    } else {
        editor->setText(manager->value(entry));
    }
    // Connected only after the text is filled in, so that opening an editor does not send a value
    // to the manager.
    connect(editor, &PathPropertyEditor::valueChanged, this, &FileEditorFactory::slotSetValue);
    connect(editor, &QObject::destroyed, this, &FileEditorFactory::slotEditorDestroyed);
    m_createdEditors[entry].append(editor);
    m_editorToProperty.insert(editor, entry);
    return editor;
}

void FileEditorFactory::slotValueChanged(QtProperty* entry, const QString& text)
{
    if (!propertyManager(entry))
        return;
    for (PathPropertyEditor* editor : editors(entry)) {
        // An edit comes back here through the manager with the text the editor already shows;
        // setting it again would throw the cursor to the end while the user types.
        if (editor->text() != text)
            editor->setText(text);
    }
}

void FileEditorFactory::slotEditorDestroyed(QObject* object)
{
    QtProperty* entry = m_editorToProperty.take(object);
    auto it = m_createdEditors.find(entry);
    if (it == m_createdEditors.end())
        return;
    // Qt clears QPointers before it emits destroyed, so the dying editor normally shows up here as
    // a null pointer, not by its address.
    it->removeIf([object](const QPointer<QObject>& editor) { return !editor || editor.data() == object; });
    if (it->isEmpty())
        m_createdEditors.erase(it);
}

void FileEditorFactory::slotSetValue(const QString& text)
{
    // The editor is known only through sender(), so this slot has to be reached by a signal, not
    // by a direct call.
    QtProperty* entry = m_editorToProperty.value(sender());
    if (PathPropertyManager* manager = propertyManager(entry))
        manager->setValue(entry, text);
}

} // namespace TervalonCore
