/*
 * Builds the widgets that edit property values and keeps them and the managers in agreement in
 * both directions. A user's edit travels from the widget's change signal through the factory's
 * QtEditorSet to the entry, and on to its manager's setValue. A manager's change signal runs the
 * other way: syncEditors reloads the editors recorded for that entry, with their signals blocked
 * so the refresh does not come back as an edit. The set is the link between both paths, so
 * createEditor records an editor before connecting it, and the destroyed and propertyDestroyed
 * signals take dead pointers out again.
 */
#include "editorfactories.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>

// --------------------------------------------------------------- QtEditorSet

void QtEditorSet::add(QtProperty* property, QWidget* editor)
{
    // Both maps change together. The second is keyed by QObject so that the pointer carried by
    // QObject::destroyed can be looked up without a cast.
    m_editors[property].append(editor);
    m_properties.insert(editor, property);
}

// Runs from the editor's destroyed signal. If forgetProperty came first, take() yields null, no
// list is found under it and nothing more happens.
void QtEditorSet::forgetEditor(QObject* editor)
{
    QtProperty* property = m_properties.take(editor);
    auto it = m_editors.find(property);
    if (it == m_editors.end())
        return;
    // Asked while the editor is destroyed, when it is a QWidget no more:
    // compared as the object it still is.
    it->removeIf([editor](const QWidget* widget) { return widget == editor; });
    // An entry with no editors left keeps no empty list, so the map holds just the entries that
    // are being shown.
    if (it->isEmpty())
        m_editors.erase(it);
}

void QtEditorSet::forgetProperty(QtProperty* property)
{
    // The editors stay with whoever shows them; they no longer reach the entry.
    const QList<QWidget*> editors = m_editors.take(property);
    // Once the reverse links are gone, an edit in a surviving editor looks up null instead of a
    // pointer to a destroyed entry.
    for (QWidget* editor : editors)
        m_properties.remove(editor);
}

// ---------------------------------------------------------- QtSpinBoxFactory

QtSpinBoxFactory::QtSpinBoxFactory(QObject* parent)
    : QtAbstractEditorFactory<QtIntPropertyManager>(parent)
{
}

QtSpinBoxFactory::~QtSpinBoxFactory() = default;

void QtSpinBoxFactory::connectPropertyManager(QtIntPropertyManager* manager)
{
    connect(manager, &QtIntPropertyManager::valueChanged, this,
            [this](QtProperty* property) { syncEditors(property); });
    // Range and step changes take the same full refresh as value changes, because a new range can
    // also alter the number a spin box shows.
    connect(manager, &QtIntPropertyManager::rangeChanged, this,
            [this](QtProperty* property) { syncEditors(property); });
    connect(manager, &QtIntPropertyManager::singleStepChanged, this,
            [this](QtProperty* property) { syncEditors(property); });
    // The manager emits this at the start of the entry's destructor, so the set lets go of the
    // pointer before it dangles.
    connect(manager, &QtAbstractPropertyManager::propertyDestroyed, this,
            [this](QtProperty* property) { m_set.forgetProperty(property); });
}

void QtSpinBoxFactory::disconnectPropertyManager(QtIntPropertyManager* manager)
{
    // The lambdas were connected with this factory as their context object, so naming it as
    // receiver drops them all without stored connection handles.
    disconnect(manager, nullptr, this, nullptr);
}

void QtSpinBoxFactory::syncEditors(QtProperty* property)
{
    QtIntPropertyManager* manager = propertyManager(property);
    if (!manager)
        return;
    // editors() returns a copy of the list, so the loop does not depend on the map staying
    // unchanged.
    for (QWidget* widget : m_set.editors(property)) {
        // The static cast holds because this set receives widgets from this factory's createEditor
        // alone, which makes nothing but spin boxes.
        auto* editor = static_cast<QSpinBox*>(widget);
        // setRange may clamp and emit valueChanged by itself. With 80 shown and a new range of 0
        // to 50, the box would report 50 and overwrite the manager's value before it is read
        // below.
        const QSignalBlocker blocker(editor);
        editor->setRange(manager->minimum(property), manager->maximum(property));
        editor->setSingleStep(manager->singleStep(property));
        editor->setValue(manager->value(property));
    }
}

QWidget* QtSpinBoxFactory::createEditor(QtIntPropertyManager* manager, QtProperty* property, QWidget* parent)
{
    auto* editor = new QSpinBox(parent);
    // The range has to precede the value, since QSpinBox clamps to its current range, 0 to 99 by
    // default. With a range of 0 to 1000, setting 250 first would leave 99.
    editor->setRange(manager->minimum(property), manager->maximum(property));
    editor->setSingleStep(manager->singleStep(property));
    editor->setValue(manager->value(property));
    editor->setEnabled(property->isEnabled());
    m_set.add(property, editor);
    // Connected after the initial fill, so loading the value is not taken for an edit. The entry
    // is looked up at edit time rather than captured, because the editor can outlive it.
    connect(editor, &QSpinBox::valueChanged, this, [this, editor](int value) {
        QtProperty* p = m_set.property(editor);
        if (QtIntPropertyManager* m = propertyManager(p))
            m->setValue(p, value);
    });
    connect(editor, &QObject::destroyed, this, [this](QObject* object) { m_set.forgetEditor(object); });
    return editor;
}

// --------------------------------------------------------- QtLineEditFactory

QtLineEditFactory::QtLineEditFactory(QObject* parent)
    : QtAbstractEditorFactory<QtStringPropertyManager>(parent)
{
}

QtLineEditFactory::~QtLineEditFactory() = default;

void QtLineEditFactory::connectPropertyManager(QtStringPropertyManager* manager)
{
    connect(manager, &QtStringPropertyManager::valueChanged, this,
            [this](QtProperty* property) { syncEditors(property); });
    connect(manager, &QtStringPropertyManager::regExpChanged, this,
            [this](QtProperty* property) { syncEditors(property); });
    connect(manager, &QtAbstractPropertyManager::propertyDestroyed, this,
            [this](QtProperty* property) { m_set.forgetProperty(property); });
}

void QtLineEditFactory::disconnectPropertyManager(QtStringPropertyManager* manager)
{
    disconnect(manager, nullptr, this, nullptr);
}

// An empty or invalid pattern means no restriction: the validator is taken off and any text can be
// typed.
static void applyPattern(QLineEdit* editor, const QRegularExpression& expression)
{
    if (expression.pattern().isEmpty() || !expression.isValid()) {
        editor->setValidator(nullptr);
        return;
    }
    editor->setValidator(new QRegularExpressionValidator(expression, editor));
}

void QtLineEditFactory::syncEditors(QtProperty* property)
{
    QtStringPropertyManager* manager = propertyManager(property);
    if (!manager)
        return;
    for (QWidget* widget : m_set.editors(property)) {
        auto* editor = static_cast<QLineEdit*>(widget);
        const QSignalBlocker blocker(editor);
        applyPattern(editor, manager->regExp(property));
        // Typing leads back here for the very editor in use. setText moves the cursor to the end,
        // so turning "abcd" into "abxcd" would throw the cursor behind the "d" if equal text were
        // set again.
        if (editor->text() != manager->value(property))
            editor->setText(manager->value(property));
    }
}

QWidget* QtLineEditFactory::createEditor(QtStringPropertyManager* manager, QtProperty* property,
                                         QWidget* parent)
{
    auto* editor = new QLineEdit(parent);
    applyPattern(editor, manager->regExp(property));
    editor->setText(manager->value(property));
    editor->setEnabled(property->isEnabled());
    m_set.add(property, editor);
    // textChanged fires on every keystroke and not just when editing ends, so the manager is given
    // each intermediate text.
    connect(editor, &QLineEdit::textChanged, this, [this, editor](const QString& text) {
        QtProperty* p = m_set.property(editor);
        if (QtStringPropertyManager* m = propertyManager(p))
            m->setValue(p, text);
    });
    connect(editor, &QObject::destroyed, this, [this](QObject* object) { m_set.forgetEditor(object); });
    return editor;
}

// ------------------------------------------------------- QtEnumEditorFactory

QtEnumEditorFactory::QtEnumEditorFactory(QObject* parent)
    : QtAbstractEditorFactory<QtEnumPropertyManager>(parent)
{
}

QtEnumEditorFactory::~QtEnumEditorFactory() = default;

void QtEnumEditorFactory::connectPropertyManager(QtEnumPropertyManager* manager)
{
    connect(manager, &QtEnumPropertyManager::valueChanged, this,
            [this](QtProperty* property) { syncEditors(property); });
    // New names can arrive without a new value, so the list shown is compared and rebuilt in
    // syncEditors too.
    connect(manager, &QtEnumPropertyManager::enumNamesChanged, this,
            [this](QtProperty* property) { syncEditors(property); });
    connect(manager, &QtAbstractPropertyManager::propertyDestroyed, this,
            [this](QtProperty* property) { m_set.forgetProperty(property); });
}

void QtEnumEditorFactory::disconnectPropertyManager(QtEnumPropertyManager* manager)
{
    disconnect(manager, nullptr, this, nullptr);
}

void QtEnumEditorFactory::syncEditors(QtProperty* property)
{
    QtEnumPropertyManager* manager = propertyManager(property);
    if (!manager)
        return;
    const QStringList names = manager->enumNames(property);
    for (QWidget* widget : m_set.editors(property)) {
        auto* editor = static_cast<QComboBox*>(widget);
        // clear() moves the index to -1 and addItems() then selects 0. Unblocked, both would be
        // sent to the manager as edits, and the value read afterwards would no longer be the
        // entry's own.
        const QSignalBlocker blocker(editor);
        QStringList shown;
        for (int i = 0; i < editor->count(); ++i)
            shown.append(editor->itemText(i));
        // The items are rebuilt just when the names differ, so a plain value change moves the
        // selection and leaves the list alone.
        if (shown != names) {
            editor->clear();
            editor->addItems(names);
        }
        editor->setCurrentIndex(manager->value(property));
    }
}

QWidget* QtEnumEditorFactory::createEditor(QtEnumPropertyManager* manager, QtProperty* property,
                                           QWidget* parent)
{
    auto* editor = new QComboBox(parent);
    editor->addItems(manager->enumNames(property));
    // The enumeration value is the position in the names: with "Low", "Mid" and "High", value 2
    // selects "High". The items must therefore be in place first.
    editor->setCurrentIndex(manager->value(property));
    editor->setEnabled(property->isEnabled());
    m_set.add(property, editor);
    connect(editor, &QComboBox::currentIndexChanged, this, [this, editor](int index) {
        QtProperty* p = m_set.property(editor);
        if (QtEnumPropertyManager* m = propertyManager(p))
            m->setValue(p, index);
    });
    connect(editor, &QObject::destroyed, this, [this](QObject* object) { m_set.forgetEditor(object); });
    return editor;
}

// --------------------------------------------------------- QtCheckBoxFactory

QtCheckBoxFactory::QtCheckBoxFactory(QObject* parent)
    : QtAbstractEditorFactory<QtBoolPropertyManager>(parent)
{
}

QtCheckBoxFactory::~QtCheckBoxFactory() = default;

void QtCheckBoxFactory::connectPropertyManager(QtBoolPropertyManager* manager)
{
    connect(manager, &QtBoolPropertyManager::valueChanged, this,
            [this](QtProperty* property) { syncEditors(property); });
    // Booleans have no range, pattern or names to watch, so value changes and destruction are
    // enough here.
    connect(manager, &QtAbstractPropertyManager::propertyDestroyed, this,
            [this](QtProperty* property) { m_set.forgetProperty(property); });
}

void QtCheckBoxFactory::disconnectPropertyManager(QtBoolPropertyManager* manager)
{
    disconnect(manager, nullptr, this, nullptr);
}

void QtCheckBoxFactory::syncEditors(QtProperty* property)
{
    QtBoolPropertyManager* manager = propertyManager(property);
    if (!manager)
        return;
    for (QWidget* widget : m_set.editors(property)) {
        auto* editor = static_cast<QCheckBox*>(widget);
        const QSignalBlocker blocker(editor);
        editor->setChecked(manager->value(property));
        // The label beside the box is the manager's text for the value, so it has to be renewed
        // along with the tick.
        editor->setText(manager->valueText(property));
    }
}

QWidget* QtCheckBoxFactory::createEditor(QtBoolPropertyManager* manager, QtProperty* property,
                                         QWidget* parent)
{
    auto* editor = new QCheckBox(parent);
    editor->setChecked(manager->value(property));
    editor->setText(manager->valueText(property));
    editor->setEnabled(property->isEnabled());
    m_set.add(property, editor);
    // A click alters just the tick. The label follows when the manager reports valueChanged and
    // syncEditors runs.
    connect(editor, &QCheckBox::toggled, this, [this, editor](bool checked) {
        QtProperty* p = m_set.property(editor);
        if (QtBoolPropertyManager* m = propertyManager(p))
            m->setValue(p, checked);
    });
    connect(editor, &QObject::destroyed, this, [this](QObject* object) { m_set.forgetEditor(object); });
    return editor;
}
