#pragma once

#include "abstractsubjectfilter.h"

#include <QList>

namespace Core {

// One admitted subject type: a class (or interface) name and the name it is
// shown under.
struct SubjectTypeInfo
{
    SubjectTypeInfo() = default;
    SubjectTypeInfo(const QString& meta_type, const QString& name)
        : metaType(meta_type)
        , name(name)
    {
    }
    QString metaType;
    QString name;
};

// Admits only subjects of the listed classes (or, with inverse filtering, only
// subjects of other classes). The group name says what the observer holds.
class CORVEXA_EXPORT SubjectTypeFilter : public AbstractSubjectFilter
{
    Q_OBJECT

public:
    explicit SubjectTypeFilter(const QString& group_name = QString(), QObject* parent = nullptr);

    QString filterName() const override { return QStringLiteral("Subject Type Filter"); }

    QString groupName() const { return m_groupName; }
    void setGroupName(const QString& name) { m_groupName = name; }
    void addSubjectType(const SubjectTypeInfo& type);
    QList<SubjectTypeInfo> knownSubjectTypes() const { return m_types; }
    void clearSubjectTypes() { m_types.clear(); }
    bool isInversedFilteringEnabled() const { return m_inverse; }
    void enableInverseFiltering(bool enabled) { m_inverse = enabled; }

    // Whether obj is of one of the listed types. A name given as
    // "Corvexa::CoreGui::X" also matches the class "CoreGui::X".
    bool isKnownType(const QObject* obj) const;
    bool isAdmitted(const QObject* obj) const { return isKnownType(obj) != m_inverse; }

    bool initializeAttachment(QObject* obj, QString* error, bool import_cycle) override;

private:
    QString m_groupName;
    QList<SubjectTypeInfo> m_types;
    bool m_inverse = false;
};

} // namespace Core
