#include "subjecttypefilter.h"

#include "observer.h"

namespace Core {

SubjectTypeFilter::SubjectTypeFilter(const QString& group_name, QObject* parent)
    : AbstractSubjectFilter(parent)
    , m_groupName(group_name)
{
}

void SubjectTypeFilter::addSubjectType(const SubjectTypeInfo& type)
{
    for (const SubjectTypeInfo& known : m_types) {
        if (known.metaType == type.metaType)
            return;
    }
    m_types.append(type);
}

bool SubjectTypeFilter::isKnownType(const QObject* obj) const
{
    for (const SubjectTypeInfo& type : m_types) {
        if (Observer::objectMatches(obj, type.metaType))
            return true;
    }
    return false;
}

bool SubjectTypeFilter::initializeAttachment(QObject* obj, QString* error, bool)
{
    if (isAdmitted(obj))
        return true;
    if (error) {
        *error = tr("Subject \"%1\" of type %2 is not allowed in \"%3\".")
                     .arg(obj->objectName(), QString::fromLatin1(obj->metaObject()->className()),
                          m_groupName);
    }
    return false;
}

} // namespace Core
