#pragma once

#include "abstractsubjectfilter.h"

#include <QList>

namespace Core {

// Gives every subject of an observer an activity (active or inactive) that is
// kept per observer in the multi-context property "cvx.filters.ActivityMap",
// and enforces how many subjects may be active at once.
class CORVEXA_EXPORT ActivityPolicyFilter : public AbstractSubjectFilter
{
    Q_OBJECT

public:
    enum ActivityPolicy { UniqueActivity = 0, MultipleActivity = 1 };
    enum ParentTrackingPolicy { ParentIgnoreActivity = 0, ParentFollowActivity = 1 };
    enum MinimumActivityPolicy { AllowNoneActive = 0, ProhibitNoneActive = 1 };
    enum NewSubjectActivityPolicy { SetNewActive = 0, SetNewInactive = 1 };

    static const char* const ActivityMapProperty;

    explicit ActivityPolicyFilter(QObject* parent = nullptr);

    QString filterName() const override { return QStringLiteral("Activity Policy Filter"); }

    ActivityPolicy activityPolicy() const { return m_activityPolicy; }
    void setActivityPolicy(ActivityPolicy policy) { m_activityPolicy = policy; }
    ParentTrackingPolicy parentTrackingPolicy() const { return m_parentTrackingPolicy; }
    void setParentTrackingPolicy(ParentTrackingPolicy policy) { m_parentTrackingPolicy = policy; }
    MinimumActivityPolicy minimumActivityPolicy() const { return m_minimumPolicy; }
    void setMinimumActivityPolicy(MinimumActivityPolicy policy) { m_minimumPolicy = policy; }
    NewSubjectActivityPolicy newSubjectActivityPolicy() const { return m_newSubjectPolicy; }
    void setNewSubjectActivityPolicy(NewSubjectActivityPolicy policy) { m_newSubjectPolicy = policy; }
    // When on, a change of activity marks the observer modified.
    bool monitorsModification() const { return m_monitorModification; }
    void setMonitorModification(bool monitor) { m_monitorModification = monitor; }

    // While enforcement is off, activities are set as asked without the
    // policies; switching it back on brings the subjects in line again.
    void toggleActivityPolicyEnforcement(bool enabled);
    bool activityPolicyEnforcementEnabled() const { return m_enforcement; }

    QList<QObject*> activeSubjects() const;
    QList<QObject*> inactiveSubjects() const;
    // Both lists at once, each subject's activity looked up once: what a
    // listener needs of a large observer after one change.
    void subjectsByActivity(QList<QObject*>* active, QList<QObject*>* inactive) const;
    bool getSubjectActivity(const QObject* obj, bool* ok = nullptr) const;
    void setSubjectActivity(QObject* obj, bool active);
    void toggleSubjectActivity(QObject* obj);
    void setActiveSubjects(const QList<QObject*>& objects);
    void setActiveSubject(QObject* obj);
    void setNoneActive();
    void setAllActive();
    void invertActivity();

    static QString activityPolicyToString(ActivityPolicy policy);
    static ActivityPolicy stringToActivityPolicy(const QString& text);
    static QString parentTrackingPolicyToString(ParentTrackingPolicy policy);
    static ParentTrackingPolicy stringToParentTrackingPolicy(const QString& text);
    static QString minimumActivityPolicyToString(MinimumActivityPolicy policy);
    static MinimumActivityPolicy stringToMinimumActivityPolicy(const QString& text);
    static QString newSubjectActivityPolicyToString(NewSubjectActivityPolicy policy);
    static NewSubjectActivityPolicy stringToNewSubjectActivityPolicy(const QString& text);

    bool setObserverContext(Observer* observer) override;
    void finalizeAttachment(QObject* obj, bool attached, bool import_cycle) override;
    void finalizeDetachment(QObject* obj, bool detached) override;

    ExportModeFlags supportedFormats() const override { return XML; }
    ExportResultFlags exportXml(QDomDocument* doc, QDomElement* object_node) const override;
    ExportResultFlags importXml(QDomDocument* doc, QDomElement* object_node,
                                QList<QPointer<QObject>>& import_list) override;

signals:
    // Held while the observer's processing cycle runs, then given once.
    void activeSubjectsChanged(const QList<QObject*>& active_subjects,
                               const QList<QObject*>& inactive_subjects);

private:
    QList<QObject*> subjects() const;
    bool storedActivity(const QObject* obj, bool* defined = nullptr) const;
    void storeActivity(QObject* obj, bool active);
    // Whether enforcing the policies may change subjects a request did not name.
    bool policiesReachOtherSubjects() const;
    // Applies the wanted activities, then the policies; announces a change.
    void applyActivities(const QHash<QObject*, bool>& wanted, QObject* preferred,
                         bool refuse_none_active = false);
    void enforcePolicies(QObject* preferred);
    bool hasActiveSubject() const;
    // Emits activeSubjectsChanged, or, during the observer's processing
    // cycle, once when the cycle ends.
    void announceChange();

    ActivityPolicy m_activityPolicy = MultipleActivity;
    ParentTrackingPolicy m_parentTrackingPolicy = ParentIgnoreActivity;
    MinimumActivityPolicy m_minimumPolicy = AllowNoneActive;
    NewSubjectActivityPolicy m_newSubjectPolicy = SetNewActive;
    bool m_monitorModification = true;
    bool m_enforcement = true;
    bool m_announcementPending = false;
};

} // namespace Core
