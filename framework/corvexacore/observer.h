#pragma once

#include "iexportable.h"
#include "corvexacategory.h"
#include "imodificationnotifier.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

namespace Core {

class AbstractSubjectFilter;
class ObserverHints;
class SubjectTypeFilter;

// A container of QObjects ("subjects") that may belong to several observers at
// once. Installed subject filters decide what may enter (type, unique valid
// names, activity); the observer can own its subjects, tracks their deletion,
// walks its tree of sub-observers and holds change notices back while a
// processing cycle runs.
class CORVEXA_EXPORT Observer : public QObject,
                                public Interfaces::IExportable,
                                public Interfaces::IModificationNotifier
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IExportable Core::Interfaces::IModificationNotifier)

public:
    enum ObjectOwnership {
        ManualOwnership = 0,          // the caller keeps the subject
        AutoOwnership = 1,            // the observer owns a subject that has no parent
        SpecificObserverOwnership = 2 // this observer owns the subject (becomes its parent)
    };
    enum SubjectChangeIndication { SubjectAdded = 1, SubjectRemoved = 2, SubjectChangeUndefined = 3 };
    Q_ENUM(SubjectChangeIndication)

    explicit Observer(const QString& name = QString(), QObject* parent = nullptr);
    ~Observer() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    // Unique within the process; the context of the observer's multi-context
    // properties on its subjects.
    int observerID() const { return m_id; }
    QString observerName() const { return objectName(); }
    void setObserverName(const QString& name) { setObjectName(name); }

    // False, with the reason in error, when the subject is null, already
    // here, attached to as many observers as its "cvx.core.ObserverLimit"
    // allows, or refused by a filter.
    bool attachSubject(QObject* obj, ObjectOwnership ownership = ManualOwnership,
                       QString* error = nullptr, bool import_cycle = false);
    bool attachSubject(QObject* obj, int ownership, QString* error = nullptr, bool import_cycle = false)
    {
        return attachSubject(obj, ObjectOwnership(ownership), error, import_cycle);
    }
    // A detached subject that this observer owned gets no parent: the caller
    // owns it from then on.
    bool detachSubject(QObject* obj, QString* error = nullptr);
    void detachAll();
    // Deletes the subjects of the class (or interface) base_class_name; with
    // recursive, also those anywhere in the tree below.
    void deleteAll(const QString& base_class_name = QStringLiteral("QObject"), bool recursive = false);

    // With a class or interface name, only the subjects that are one.
    int subjectCount(const QString& base_class_name = QString()) const;
    QObject* subjectAt(int index) const;
    bool contains(const QObject* obj) const;
    QObject* subjectReference(const QString& name, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
    QList<QObject*> subjectReferences(const QString& base_class_name = QString()) const;
    QStringList subjectNames(const QString& base_class_name = QString()) const;
    // Every object below this observer, depth first with each node before its
    // children, that is a base_class_name. limit caps the count, depth the
    // levels (1: direct subjects); -1 means no cap.
    QList<QObject*> treeChildren(const QString& base_class_name = QStringLiteral("QObject"),
                                 int limit = -1, int depth = -1) const;

    static QList<Observer*> parentReferences(const QObject* obj);
    // The distinct categories of the subjects in this observer, in subject order.
    QList<CorvexaCategory> subjectCategories() const;
    // Asks the views of this observer to show their data again (names,
    // marks, colours); nothing is rebuilt. With broadcast the views of
    // observers below it are asked too.
    void refreshViewsData(bool broadcast = false);
    static int parentCount(const QObject* obj) { return parentReferences(obj).count(); }
    // Whether obj is a class_name: its class, a base or an interface it
    // declares. "Corvexa::CoreGui::X" also matches "CoreGui::X"; "QObject" and
    // an empty name match everything.
    static bool objectMatches(const QObject* obj, const QString& class_name);

    bool installSubjectFilter(AbstractSubjectFilter* filter);
    bool uninstallSubjectFilter(AbstractSubjectFilter* filter);
    QList<AbstractSubjectFilter*> subjectFilters() const;
    template<class T>
    T* subjectFilter() const
    {
        for (AbstractSubjectFilter* filter : subjectFilters()) {
            if (T* typed = qobject_cast<T*>(filter))
                return typed;
        }
        return nullptr;
    }
    // Restricts the subjects to the types the returned filter admits; the
    // group name says what they are. Empty removes the restriction.
    SubjectTypeFilter* setChildType(const QString& group_name);
    QString childType() const;

    ObserverHints* displayHints() const;
    void copyHints(const ObserverHints* hints);

    // Change notices (numberOfSubjectsChanged, layoutChanged) are held while
    // a cycle runs and given once when the outermost cycle ends with
    // broadcast; without broadcast they are dropped.
    void startProcessingCycle();
    void endProcessingCycle(bool broadcast = true);
    bool isProcessingCycleActive() const { return m_cycleDepth > 0; }
    // While a cycle's end or a change is being announced (its notices are
    // on their way to the listeners one after another); changesAnnounced()
    // follows when all are out. A view that follows several observers does
    // its work once then, instead of for each notice.
    bool isAnnouncingChanges() const { return m_announcing > 0; }
    // The same for this observer and every observer in its tree.
    void startTreeProcessingCycle();
    // Asks the views to redraw (held while a processing cycle runs).
    void refreshViewsLayout();
    void endTreeProcessingCycle(bool broadcast = true);

    // With property change events on, a subject receives a QEvent::User event
    // (CorvexaPropertyChangeEvent) when one of its framework properties changes.
    void toggleCorvexaPropertyChangeEvents(bool enabled) { m_propertyChangeEvents = enabled; }
    bool corvexaPropertyChangeEventsEnabled() const { return m_propertyChangeEvents; }
    // With subject event filtering on, the observer sees those events too and
    // announces them as subjectPropertyChanged.
    void toggleSubjectEventFiltering(bool enabled);
    bool subjectEventFilteringEnabled() const { return m_subjectEventFiltering; }

    QVariant getMultiContextPropertyValue(const QObject* obj, const QString& name) const;
    bool setMultiContextPropertyValue(QObject* obj, const QString& name, const QVariant& value) const;

    // Modified when marked so or when any subject reports itself modified.
    bool isModified() const override;
    void setModificationState(bool new_state, NotificationTargets notification_targets = NotifyListeners,
                              bool force_notifications = false) override;
    // Off: modificationStateChanged is not emitted (the state is still kept).
    void toggleBroadcastModificationStateChanges(bool enabled) { m_broadcastModification = enabled; }
    bool broadcastModificationStateChanges() const { return m_broadcastModification; }

    // XML: each exportable subject as a "Subject" element naming its factory,
    // filled by the subject itself; import re-creates them through the pool.
    ExportModeFlags supportedFormats() const override { return XML; }
    ExportResultFlags exportXml(QDomDocument* doc, QDomElement* object_node) const override;
    ExportResultFlags importXml(QDomDocument* doc, QDomElement* object_node,
                                QList<QPointer<QObject>>& import_list) override;
    enum ExportItem { ExportData = 0x01, ExportVisitorIDs = 0x02, ExportAllItems = 0x03 };
    using ExportItemFlags = int;
    // The observer's own settings (name, hints, filters) followed by its data.
    virtual ExportResultFlags exportXmlExt(QDomDocument* doc, QDomElement* object_node,
                                           ExportItemFlags export_items = ExportAllItems) const;

    // Used by ObjectManager: whether the observers holding obj accept a change
    // of one of its framework properties, and telling them after it changed.
    static bool isSubjectPropertyChangeAllowed(QObject* obj, const QString& name,
                                               const QVariant& new_value, QString* error);
    static void notifySubjectPropertyChanged(QObject* obj, const QString& name,
                                             const QVariant& old_value, const QVariant& new_value);

signals:
    void modificationStateChanged(bool is_modified);
    void numberOfSubjectsChanged(Core::Observer::SubjectChangeIndication change_indication,
                                 const QList<QPointer<QObject>>& objects);
    void layoutChanged();
    void refreshViewsDataRequested();
    void subjectPropertyChanged(QObject* obj, const QString& property_name);
    void processingCycleStarted();
    void processingCycleEnded();
    void changesAnnounced();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void handleSubjectModified(bool modified);

private:
    class ClassMatcher;

    void handleSubjectDestroyed(QObject* obj);
    void removeSubjectRecord(QObject* obj);
    void clearContextValues(QObject* obj) const;
    void announceCountChange(SubjectChangeIndication indication, QObject* obj);
    bool subjectsModified() const;
    void connectModificationSignal(QObject* obj, bool connect_it);
    void collectTree(const Observer* node, ClassMatcher* matcher, int limit, int depth,
                     QList<QObject*>* result) const;

    // The subjects in order, with those that left during a cycle until the
    // list is next read.
    const QList<QObject*>& subjectList() const;

    const int m_id;
    mutable QList<QObject*> m_subjects;
    mutable QSet<QObject*> m_leftSubjects;
    QSet<QObject*> m_subjectSet;
    QList<QPointer<AbstractSubjectFilter>> m_filters;
    QPointer<SubjectTypeFilter> m_typeFilter;
    mutable QPointer<ObserverHints> m_hints;
    int m_cycleDepth = 0;
    bool m_pendingCountChange = false;
    int m_announcing = 0;
    QList<QList<QPointer<Observer>>> m_treeCycles;
    bool m_propertyChangeEvents = false;
    bool m_subjectEventFiltering = false;
    bool m_modified = false;
    bool m_broadcastModification = true;
    bool m_destroying = false;
};

} // namespace Core

