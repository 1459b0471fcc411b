/*
 * Turns subjects held by observers into what item views ask for: header titles, cell values, item
 * flags, edits and drag data. The methods are handed an object, the observer it is listed under
 * and a column, so they work on subjects directly and do not deal in model indexes. Display
 * choices such as editable names, activity checkboxes and modification marks come from that
 * observer's hints, with the context observer filling in where it has none. Views count columns by
 * position, and one pair of methods translates between positions and column IDs. Child counts are
 * the one cell value cached between calls.
 */
#include "abstractobserveritemmodel.h"

#include "clipboardmanager.h"
#include "corvexaapplication.h"

#include <corvexacore/activitypolicyfilter.h>
#include <corvexacore/cachekeys.h>
#include <corvexacore/corvexacategory.h>
#include <corvexacore/imodificationnotifier.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/observer.h>
#include <corvexacore/observerhints.h>

#include <QCoreApplication>

namespace CoreGui {

namespace {

const char* const s_nameProperty = "cvx.filters.Name";
const char* const s_categoryProperty = "cvx.core.CategoryMap";

// The translation context is spelled out because this is a free function outside the class, and
// lookups succeed only under the context the strings are catalogued with.
QString translate(const char* text)
{
    return QCoreApplication::translate("CoreGui::AbstractObserverItemModel", text);
}

} // namespace

AbstractObserverItemModel::~AbstractObserverItemModel() = default;

// Null is stored as well and leaves the model without a context; the result only tells whether
// there is an observer now.
bool AbstractObserverItemModel::setObserverContext(Core::Observer* observer)
{
    m_observer = observer;
    return observer != nullptr;
}

Core::Observer* AbstractObserverItemModel::observerContext() const
{
    return m_observer;
}

// The subject ID has no place among the visible columns, hence -1; the other IDs move down by one
// to close the gap.
int AbstractObserverItemModel::columnPosition(ColumnID column) const
{
    if (column == ColumnSubjectID)
        return -1;
    return int(column) - 1;
}

// Searches through columnPosition instead of adding one back, so the two directions cannot drift
// apart. A position that no column holds gives ColumnLast, which callers must treat as "no
// column".
AbstractObserverItemModel::ColumnID AbstractObserverItemModel::columnAt(int position) const
{
    for (int id = ColumnName; id < ColumnLast; ++id) {
        if (columnPosition(ColumnID(id)) == position)
            return ColumnID(id);
    }
    return ColumnLast;
}

int AbstractObserverItemModel::columnHint(ColumnID column)
{
    switch (column) {
    case ColumnChildCount:
        return ColumnChildCountHint;
    case ColumnTypeInfo:
        return ColumnTypeInfoHint;
    case ColumnModified:
        return ColumnModificationStateHint;
    case ColumnCategory:
        return ColumnCategoryHint;
    case ColumnAccess:
        return ColumnAccessHint;
    default:
        return ColumnNoHints;
    }
}

// The name column is titled with the context observer's child type when it has one, otherwise with
// the general word. A section outside the known columns arrives as ColumnLast and ends in the
// default branch.
QVariant AbstractObserverItemModel::frameworkHeaderData(int section, Qt::Orientation orientation,
                                                        int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (columnAt(section)) {
    case ColumnName:
        return m_observer && !m_observer->childType().isEmpty() ? m_observer->childType()
                                                                : translate("Name");
    case ColumnChildCount:
        return translate("Children");
    case ColumnTypeInfo:
        return translate("Type");
    case ColumnModified:
        return translate("Modified");
    case ColumnCategory:
        return translate("Category");
    case ColumnAccess:
        return translate("Access");
    default:
        return QVariant();
    }
}

void AbstractObserverItemModel::setColumnChildCountBaseClass(const QString& class_name)
{
    m_childCountBaseClass = class_name;
}

QString AbstractObserverItemModel::columnChildCountBaseClass() const
{
    return m_childCountBaseClass;
}

QString AbstractObserverItemModel::subjectName(const QObject* obj)
{
    return obj ? obj->objectName() : QString();
}

bool AbstractObserverItemModel::subjectIsModified(const QObject* obj)
{
    if (!obj)
        return false;
    // qt_metacast returns a void pointer already adjusted to the interface, so the cast only
    // restores its type. The string has to equal the interface's declared identifier exactly;
    // otherwise the result is null and the object counts as unmodified. The const_cast is needed
    // because qt_metacast is not a const method.
    auto notifier = reinterpret_cast<Core::Interfaces::IModificationNotifier*>(
        const_cast<QObject*>(obj)->qt_metacast("com.Corvexa.Core.IModificationNotifier/1.0"));
    return notifier && notifier->isModified();
}

QString AbstractObserverItemModel::subjectCategory(const QObject* obj, const Core::Observer* parent)
{
    if (!obj || !parent)
        return QString();
    // One subject can carry a different category under each observer, so the value is looked up
    // with the parent's ID.
    const QVariant value = Core::ObjectManager::getMultiContextPropertyValue(
        obj, QLatin1String(s_categoryProperty), parent->observerID());
    if (value.canConvert<Core::CorvexaCategory>())
        return value.value<Core::CorvexaCategory>().toString();
    return value.toString();
}

// Zero means "not set" here: a nonzero hint of the parent wins, and zero or a missing parent falls
// back to the context observer. A parent therefore cannot use zero to override a nonzero context
// hint.
int AbstractObserverItemModel::hintOf(const Core::Observer* parent,
                                      int (Core::ObserverHints::*hint)() const) const
{
    const int own = parent ? (parent->displayHints()->*hint)() : 0;
    if (own != 0 || !m_observer)
        return own;
    return (m_observer->displayHints()->*hint)();
}

int AbstractObserverItemModel::namingControlHint(const Core::Observer* parent) const
{
    return hintOf(parent, &Core::ObserverHints::namingControlHint);
}

int AbstractObserverItemModel::activityDisplayHint(const Core::Observer* parent) const
{
    return hintOf(parent, &Core::ObserverHints::activityDisplayHint);
}

int AbstractObserverItemModel::modificationDisplayHint(const Core::Observer* parent) const
{
    return hintOf(parent, &Core::ObserverHints::modificationStateDisplayHint);
}

QVariant AbstractObserverItemModel::subjectData(QObject* obj, Core::Observer* parent, ColumnID column,
                                                int role) const
{
    if (!obj)
        return QVariant();
    switch (column) {
    case ColumnName:
        if (role == Qt::DisplayRole) {
            // The star belongs to the display text only. A modified "Part" shows as "Part*", while
            // the edit and tooltip roles give "Part", so the mark does not slip into a rename.
            const bool mark = modificationDisplayHint(parent)
                                  == Core::ObserverHints::CharacterModificationStateDisplay
                              && subjectIsModified(obj);
            return mark ? subjectName(obj) + QLatin1Char('*') : subjectName(obj);
        }
        if (role == Qt::EditRole || role == Qt::ToolTipRole)
            return subjectName(obj);
        if (role == Qt::CheckStateRole
            && activityDisplayHint(parent) == Core::ObserverHints::CheckboxActivityDisplay) {
            // The hint may come from the context observer, but the filter is taken from the parent
            // alone. Without one, control falls through to an invalid value and no check state is
            // reported.
            if (auto filter = parent ? parent->subjectFilter<Core::ActivityPolicyFilter>() : nullptr)
                return filter->getSubjectActivity(obj) ? Qt::Checked : Qt::Unchecked;
        }
        return QVariant();
    case ColumnChildCount:
        if (role == Qt::DisplayRole) {
            if (auto observer = qobject_cast<Core::Observer*>(obj)) {
                // Counting builds a list of children, so the result is kept per observer. The
                // generation must be compared before the lookup: once it has moved, all counts are
                // dropped together.
                const quint64 generation = Core::observerSubjectsGeneration();
                if (generation != m_childCountsGeneration) {
                    m_childCounts.clear();
                    m_childCountsGeneration = generation;
                }
                auto known = m_childCounts.constFind(observer);
                if (known == m_childCounts.cend()) {
                    const QString base = m_childCountBaseClass.isEmpty() ? QStringLiteral("QObject")
                                                                          : m_childCountBaseClass;
                    known = m_childCounts.insert(observer, int(observer->treeChildren(base).size()));
                }
                return known.value();
            }
        }
        return QVariant();
    case ColumnTypeInfo:
        return role == Qt::DisplayRole ? QString::fromLatin1(obj->metaObject()->className()) : QVariant();
    case ColumnModified:
        return role == Qt::DisplayRole && subjectIsModified(obj) ? translate("Modified") : QVariant();
    case ColumnCategory:
        return role == Qt::DisplayRole ? subjectCategory(obj, parent) : QVariant();
    default:
        return QVariant();
    }
}

bool AbstractObserverItemModel::setSubjectData(QObject* obj, Core::Observer* parent, ColumnID column,
                                               const QVariant& value, int role, QString* error)
{
    if (!obj || column != ColumnName)
        return false;
    if (role == Qt::CheckStateRole) {
        auto filter = parent ? parent->subjectFilter<Core::ActivityPolicyFilter>() : nullptr;
        if (!filter)
            return false;
        // Only the full Checked state activates the subject; a partially checked value counts as
        // unchecked.
        filter->setSubjectActivity(obj, value.toInt() == Qt::Checked);
        return true;
    }
    if (role != Qt::EditRole || namingControlHint(parent) != Core::ObserverHints::EditableNames)
        return false;
    const QString name = value.toString();
    // An unchanged name counts as success and returns before any property or object name is
    // written.
    if (name == obj->objectName())
        return true;
    // A subject under naming control is renamed through its name property,
    // so that its observers' naming policies are asked first.
    if (Core::ObjectManager::propertyExists(obj, QLatin1String(s_nameProperty)))
        return Core::ObjectManager::setSharedProperty(obj, QLatin1String(s_nameProperty), name, error);
    obj->setObjectName(name);
    return true;
}

// Only the name column can be edited or checked. Editing rests on the same naming hint that
// setSubjectData tests again before it renames.
Qt::ItemFlags AbstractObserverItemModel::subjectFlags(QObject* obj, Core::Observer* parent,
                                                      ColumnID column) const
{
    if (!obj)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (column != ColumnName)
        return flags;
    if (namingControlHint(parent) == Core::ObserverHints::EditableNames)
        flags |= Qt::ItemIsEditable;
    if (activityDisplayHint(parent) == Core::ObserverHints::CheckboxActivityDisplay)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

// Nulls and repeats are dropped and the order of first appearance is kept: A, null, B, A becomes
// A, B. The clipboard manager and the caller each get a separate data object, so neither depends
// on how long the other keeps its own. Calling this also hands the dragged subjects to the
// clipboard manager, even when the list ends up empty.
QMimeData* AbstractObserverItemModel::subjectsMimeData(const QList<QObject*>& objects)
{
    QList<QObject*> dragged;
    for (QObject* obj : objects) {
        if (obj && !dragged.contains(obj))
            dragged.append(obj);
    }
    CorvexaApplication::clipboardManager()->setMimeData(new ObserverMimeData(dragged));
    return new ObserverMimeData(dragged);
}

} // namespace CoreGui
