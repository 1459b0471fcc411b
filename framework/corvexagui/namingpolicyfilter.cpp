#include "namingpolicyfilter.h"

#include <corvexacore/objectmanager.h>
#include <corvexacore/observer.h>

#include <QRegularExpressionValidator>
#include <corvexacore/errormessage.h>

namespace CoreGui {

const char* const NamingPolicyFilter::NameProperty = "cvx.filters.Name";

namespace {

const QStringList& uniquenessNames()
{
    static const QStringList names { QStringLiteral("AllowDuplicateNames"),
                                     QStringLiteral("ProhibitDuplicateNames"),
                                     QStringLiteral("ProhibitDuplicateNamesCaseInsensitive") };
    return names;
}

const QStringList& resolutionNames()
{
    static const QStringList names { QStringLiteral("AutoRename"), QStringLiteral("PromptUser"),
                                     QStringLiteral("Replace"), QStringLiteral("Reject") };
    return names;
}

using Core::setError;

// The name is written directly: it only mirrors the object name here and
// must not run the rename checks again.
void storeName(QObject* obj, const QString& name)
{
    obj->setProperty(NamingPolicyFilter::NameProperty,
                     QVariant::fromValue(Core::SharedProperty(QLatin1String(NamingPolicyFilter::NameProperty),
                                                              name, false, false, false)));
}

} // namespace

NamingPolicyFilter::NamingPolicyFilter(QObject* parent)
    : AbstractSubjectFilter(parent)
{
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\P{Cc}+")), this));
}

void NamingPolicyFilter::setValidator(QValidator* validator)
{
    m_validator = validator;
}

bool NamingPolicyFilter::isValidName(const QString& name) const
{
    if (name.isEmpty())
        return false;
    if (!m_validator)
        return true;
    QString text = name;
    int position = 0;
    return m_validator->validate(text, position) == QValidator::Acceptable;
}

void NamingPolicyFilter::setUniquenessPolicy(UniquenessPolicy policy)
{
    if (policy == m_uniquenessPolicy)
        return;
    m_uniquenessPolicy = policy;
    // Folding may have changed: rebuild the index.
    const QList<QObject*> indexed = m_indexedKeys.keys();
    for (QObject* obj : indexed) {
        unindexSubject(obj);
        indexSubject(obj);
    }
}

QString NamingPolicyFilter::indexKey(const QString& name) const
{
    return m_uniquenessPolicy == ProhibitDuplicateNamesCaseInsensitive ? name.toCaseFolded() : name;
}

void NamingPolicyFilter::indexSubject(QObject* obj)
{
    if (m_indexedKeys.contains(obj))
        return;
    const QString key = indexKey(obj->objectName());
    m_nameIndex.insert(key, obj);
    m_indexedKeys.insert(obj, key);
    connect(obj, &QObject::objectNameChanged, this, [this, obj] {
        if (m_indexedKeys.contains(obj))
            handleSubjectNameChanged(obj, m_indexedKeys.value(obj));
    });
}

void NamingPolicyFilter::unindexSubject(QObject* obj)
{
    if (!m_indexedKeys.contains(obj))
        return;
    m_nameIndex.remove(m_indexedKeys.take(obj), obj);
    disconnect(obj, &QObject::objectNameChanged, this, nullptr);
}

void NamingPolicyFilter::handleSubjectNameChanged(QObject* obj, const QString& old_key)
{
    m_nameIndex.remove(old_key, obj);
    const QString key = indexKey(obj->objectName());
    m_nameIndex.insert(key, obj);
    m_indexedKeys.insert(obj, key);
}

QObject* NamingPolicyFilter::getConflictingObject(const QString& name, const QObject* exclude) const
{
    if (!observerContext() || m_uniquenessPolicy == AllowDuplicateNames)
        return nullptr;
    const auto range = m_nameIndex.equal_range(indexKey(name));
    for (auto it = range.first; it != range.second; ++it) {
        if (it.value() != exclude && observerContext()->contains(it.value()))
            return it.value();
    }
    return nullptr;
}

QString NamingPolicyFilter::generateUniqueName(const QString& name) const
{
    // The first form the validator accepts, so that a renamed subject is
    // not left with a name its observer would call invalid.
    static const QStringList forms { QStringLiteral("%1 (%2)"), QStringLiteral("%1 %2"),
                                     QStringLiteral("%1_%2") };
    QString form = forms.first();
    for (const QString& candidate_form : forms) {
        if (isValidName(candidate_form.arg(name).arg(2))) {
            form = candidate_form;
            break;
        }
    }
    for (int n = 2;; ++n) {
        const QString candidate = form.arg(name).arg(n);
        if (isUniqueName(candidate))
            return candidate;
    }
}

NamingPolicyFilter::ValidationChecks NamingPolicyFilter::activeChecks() const
{
    return observerContext() && observerContext()->isProcessingCycleActive() ? m_cycleChecks : m_checks;
}

bool NamingPolicyFilter::checkName(const QObject* obj, const QString& name, QString* error) const
{
    const QString observer_name = observerContext() ? observerContext()->objectName() : QString();
    if ((activeChecks() & Validity) && !isValidName(name)) {
        setError(error, tr("The name \"%1\" is not valid in \"%2\".").arg(name, observer_name));
        return false;
    }
    if ((activeChecks() & Uniqueness) && !isUniqueName(name, obj)) {
        setError(error, tr("The name \"%1\" already exists in \"%2\".").arg(name, observer_name));
        return false;
    }
    return true;
}

bool NamingPolicyFilter::initializeAttachment(QObject* obj, QString* error, bool)
{
    const QString name = obj->objectName();
    const QString observer_name = observerContext() ? observerContext()->objectName() : QString();
    if ((activeChecks() & Validity) && !isValidName(name)) {
        setError(error, tr("The name \"%1\" is not valid in \"%2\".").arg(name, observer_name));
        return false;
    }
    QObject* conflict = (activeChecks() & Uniqueness) ? getConflictingObject(name) : nullptr;
    if (!conflict)
        return true;
    switch (m_uniquenessResolution) {
    case AutoRename:
        obj->setObjectName(generateUniqueName(name));
        return true;
    case Replace: {
        const bool owned = conflict->parent() == observerContext();
        observerContext()->detachSubject(conflict);
        if (owned)
            delete conflict;
        return true;
    }
    case PromptUser:
    case Reject:
        break;
    }
    setError(error, tr("The name \"%1\" already exists in \"%2\".").arg(name, observer_name));
    return false;
}

void NamingPolicyFilter::finalizeAttachment(QObject* obj, bool attached, bool)
{
    if (!attached)
        return;
    storeName(obj, obj->objectName());
    indexSubject(obj);
}

void NamingPolicyFilter::finalizeDetachment(QObject* obj, bool detached)
{
    if (!detached)
        return;
    unindexSubject(obj);
    // The name stays mirrored while another naming observer still holds obj.
    for (Core::Observer* observer : Core::Observer::parentReferences(obj)) {
        if (observer->subjectFilter<NamingPolicyFilter>())
            return;
    }
    obj->setProperty(NameProperty, QVariant());
}

QStringList NamingPolicyFilter::monitoredProperties() const
{
    return { QLatin1String(NameProperty) };
}

bool NamingPolicyFilter::isPropertyChangeAllowed(QObject* obj, const QString&, const QVariant& new_value,
                                                 QString* error) const
{
    return checkName(obj, new_value.toString(), error);
}

void NamingPolicyFilter::handlePropertyChanged(QObject* obj, const QString&, const QVariant& old_value,
                                               const QVariant& new_value)
{
    const QString new_name = new_value.toString();
    if (obj->objectName() != new_name)
        obj->setObjectName(new_name);
    emit subjectNameChanged(obj, old_value.toString(), new_name);
}

QString NamingPolicyFilter::uniquenessPolicyToString(UniquenessPolicy policy)
{
    return uniquenessNames().value(int(policy));
}

NamingPolicyFilter::UniquenessPolicy NamingPolicyFilter::stringToUniquenessPolicy(const QString& text)
{
    const int index = uniquenessNames().indexOf(text);
    return index < 0 ? ProhibitDuplicateNames : UniquenessPolicy(index);
}

QString NamingPolicyFilter::resolutionPolicyToString(ResolutionPolicy policy)
{
    return resolutionNames().value(int(policy));
}

NamingPolicyFilter::ResolutionPolicy NamingPolicyFilter::stringToResolutionPolicy(const QString& text)
{
    const int index = resolutionNames().indexOf(text);
    return index < 0 ? Reject : ResolutionPolicy(index);
}

NamingPolicyFilter::ExportResultFlags NamingPolicyFilter::exportXml(QDomDocument* doc,
                                                                    QDomElement* object_node) const
{
    if (!doc || !object_node)
        return Failed;
    QDomElement element = doc->createElement(QStringLiteral("NamingPolicyFilter"));
    element.setAttribute(QStringLiteral("UniquenessPolicy"), uniquenessPolicyToString(m_uniquenessPolicy));
    element.setAttribute(QStringLiteral("UniquenessResolutionPolicy"),
                         resolutionPolicyToString(m_uniquenessResolution));
    element.setAttribute(QStringLiteral("ValidityResolutionPolicy"),
                         resolutionPolicyToString(m_validityResolution));
    object_node->appendChild(element);
    return Complete;
}

NamingPolicyFilter::ExportResultFlags NamingPolicyFilter::importXml(QDomDocument*, QDomElement* object_node,
                                                                    QList<QPointer<QObject>>&)
{
    if (!object_node)
        return Failed;
    const QDomElement element = object_node->firstChildElement(QStringLiteral("NamingPolicyFilter"));
    if (element.isNull())
        return Incomplete;
    m_uniquenessPolicy = stringToUniquenessPolicy(element.attribute(QStringLiteral("UniquenessPolicy")));
    m_uniquenessResolution =
        stringToResolutionPolicy(element.attribute(QStringLiteral("UniquenessResolutionPolicy")));
    m_validityResolution =
        stringToResolutionPolicy(element.attribute(QStringLiteral("ValidityResolutionPolicy")));
    return Complete;
}

} // namespace CoreGui
