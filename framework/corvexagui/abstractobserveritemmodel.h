#pragma once

#include "corvexa_global.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QVariant>

class QMimeData;

namespace Core {
class Observer;
class ObserverHints;
} // namespace Core

namespace CoreGui {

// What the tree and table models over an observer have in common: the
// observer they show, the framework's columns and how one subject of one
// observer is presented (name, activity, modification mark, category).
class CORVEXA_EXPORT AbstractObserverItemModel
{
public:
    // The framework's columns; views find them through columnPosition().
    enum ColumnID {
        ColumnSubjectID = 0,
        ColumnName = 1,
        ColumnChildCount = 2,
        ColumnTypeInfo = 3,
        ColumnModified = 4,
        ColumnCategory = 5,
        ColumnAccess = 6,
        ColumnLast = 7
    };
    // Which optional columns the views show (the observer's item view column
    // hint); the name column is always shown.
    enum ColumnHint {
        ColumnNoHints = 0x00,
        ColumnChildCountHint = 0x04,
        ColumnTypeInfoHint = 0x08,
        ColumnModificationStateHint = 0x10,
        ColumnCategoryHint = 0x20,
        ColumnAccessHint = 0x40,
        ColumnAllHints = 0x7c
    };

    virtual ~AbstractObserverItemModel();

    virtual bool setObserverContext(Core::Observer* observer);
    Core::Observer* observerContext() const;

    // The position of a framework column; -1 for the subject id, which is
    // not a column of its own. ColumnLast gives the number of framework columns.
    virtual int columnPosition(ColumnID column) const;
    ColumnID columnAt(int position) const;
    static int columnHint(ColumnID column);
    QVariant frameworkHeaderData(int section, Qt::Orientation orientation, int role) const;

    // Child counts count only subjects of this class (all when empty).
    void setColumnChildCountBaseClass(const QString& class_name);
    QString columnChildCountBaseClass() const;

    // The name shown for a subject: its object name.
    static QString subjectName(const QObject* obj);
    static bool subjectIsModified(const QObject* obj);
    static QString subjectCategory(const QObject* obj, const Core::Observer* parent);

protected:
    // The hint of the observer a subject is shown under, falling back to the
    // context observer's when that observer gives none.
    int namingControlHint(const Core::Observer* parent) const;
    int activityDisplayHint(const Core::Observer* parent) const;
    int modificationDisplayHint(const Core::Observer* parent) const;

    QVariant subjectData(QObject* obj, Core::Observer* parent, ColumnID column, int role) const;
    bool setSubjectData(QObject* obj, Core::Observer* parent, ColumnID column, const QVariant& value,
                        int role, QString* error = nullptr);
    Qt::ItemFlags subjectFlags(QObject* obj, Core::Observer* parent, ColumnID column) const;
    // What a drag of subjects carries, each once: Qt frees the data returned
    // when the drag ends, and the clipboard manager holds the objects until
    // a drop takes them.
    static QMimeData* subjectsMimeData(const QList<QObject*>& objects);

private:
    int hintOf(const Core::Observer* parent, int (Core::ObserverHints::*hint)() const) const;

    QPointer<Core::Observer> m_observer;
    QString m_childCountBaseClass;
    // The child counts shown, kept while no observer anywhere gains or loses
    // a subject: a node's count walks every subject below it, and a view
    // asks for it at each paint and each measurement of its columns.
    mutable QHash<const QObject*, int> m_childCounts;
    mutable quint64 m_childCountsGeneration = 0;
};

} // namespace CoreGui
