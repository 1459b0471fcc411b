/*
 * Declares one editor factory per value type, along with the two-way lookup between entries and
 * widgets that they rely on. Every factory follows the same pattern: connectPropertyManager
 * subscribes to a manager, createEditor builds and records a widget, and syncEditors pushes later
 * changes into the recorded widgets. The sets hold plain pointers and own neither side, so both
 * ends must be reported when they die.
 */
#pragma once

#include "propertymanagers.h"

// Editors for the value managers: a spin box for integers, a line edit for
// strings, a combo box for enumerations and a check box for booleans. Each
// factory keeps the editors it made in step with their entries' values and
// hands every edit to the entry's manager.

class QSpinBox;
class QLineEdit;
class QComboBox;
class QCheckBox;

// Which editors show which entry; shared by the factories.
class CORVEXA_EXPORT QtEditorSet
{
public:
    void add(QtProperty* property, QWidget* editor);
    // Takes a QObject because it is called when the widget part of the editor has already been
    // destroyed.
    void forgetEditor(QObject* editor);
    void forgetProperty(QtProperty* property);
    // Returns the list by value, empty for an unknown entry, so callers may loop over it while the
    // set changes.
    QList<QWidget*> editors(QtProperty* property) const { return m_editors.value(property); }
    // Gives null for an editor whose entry has been forgotten.
    QtProperty* property(QObject* editor) const { return m_properties.value(editor); }

private:
    // One entry can have several editors at once, for instance when more than one view shows it.
    QMap<QtProperty*, QList<QWidget*>> m_editors;
    // The reverse of m_editors, with one entry per editor. Change the two together.
    QMap<QObject*, QtProperty*> m_properties;
};

class CORVEXA_EXPORT QtSpinBoxFactory : public QtAbstractEditorFactory<QtIntPropertyManager>
{
    Q_OBJECT

public:
    explicit QtSpinBoxFactory(QObject* parent = nullptr);
    ~QtSpinBoxFactory() override;
    using QtAbstractEditorFactory<QtIntPropertyManager>::createEditor;

protected:
    void connectPropertyManager(QtIntPropertyManager* manager) override;
    // Declaring this overload hides the base class's createEditor by name, which is why the public
    // using-declaration above brings it back for callers.
    QWidget* createEditor(QtIntPropertyManager* manager, QtProperty* property, QWidget* parent) override;
    void disconnectPropertyManager(QtIntPropertyManager* manager) override;

private:
    void syncEditors(QtProperty* property);
    // Each factory has a set of its own, so its editors are all of one widget type and syncEditors
    // can cast them statically.
    QtEditorSet m_set;
};

class CORVEXA_EXPORT QtLineEditFactory : public QtAbstractEditorFactory<QtStringPropertyManager>
{
    Q_OBJECT

public:
    explicit QtLineEditFactory(QObject* parent = nullptr);
    ~QtLineEditFactory() override;
    using QtAbstractEditorFactory<QtStringPropertyManager>::createEditor;

protected:
    void connectPropertyManager(QtStringPropertyManager* manager) override;
    QWidget* createEditor(QtStringPropertyManager* manager, QtProperty* property, QWidget* parent) override;
    void disconnectPropertyManager(QtStringPropertyManager* manager) override;

private:
    void syncEditors(QtProperty* property);
    QtEditorSet m_set;
};

class CORVEXA_EXPORT QtEnumEditorFactory : public QtAbstractEditorFactory<QtEnumPropertyManager>
{
    Q_OBJECT

public:
    explicit QtEnumEditorFactory(QObject* parent = nullptr);
    ~QtEnumEditorFactory() override;
    using QtAbstractEditorFactory<QtEnumPropertyManager>::createEditor;

protected:
    void connectPropertyManager(QtEnumPropertyManager* manager) override;
    QWidget* createEditor(QtEnumPropertyManager* manager, QtProperty* property, QWidget* parent) override;
    void disconnectPropertyManager(QtEnumPropertyManager* manager) override;

private:
    void syncEditors(QtProperty* property);
    QtEditorSet m_set;
};

class CORVEXA_EXPORT QtCheckBoxFactory : public QtAbstractEditorFactory<QtBoolPropertyManager>
{
    Q_OBJECT

public:
    explicit QtCheckBoxFactory(QObject* parent = nullptr);
    ~QtCheckBoxFactory() override;
    using QtAbstractEditorFactory<QtBoolPropertyManager>::createEditor;

protected:
    void connectPropertyManager(QtBoolPropertyManager* manager) override;
    QWidget* createEditor(QtBoolPropertyManager* manager, QtProperty* property, QWidget* parent) override;
    void disconnectPropertyManager(QtBoolPropertyManager* manager) override;

private:
    void syncEditors(QtProperty* property);
    QtEditorSet m_set;
};
