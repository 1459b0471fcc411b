#pragma once

#include <corvexacore/abstractsubjectfilter.h>

#include <QHash>
#include <QMultiHash>
#include <QPointer>
#include <QValidator>

namespace CoreGui {

// Keeps the names of an observer's subjects valid (accepted by a validator)
// and, when asked, unique. The name of a subject is its object name, mirrored
// in its shared property "cvx.filters.Name"; renaming through that property is
// checked here and announced with subjectNameChanged.
//
// Conflicts that would need the user (PromptUser) are refused: the framework
// never blocks on a dialog.
class CORVEXA_EXPORT NamingPolicyFilter : public Core::AbstractSubjectFilter
{
    Q_OBJECT

public:
    enum UniquenessPolicy {
        AllowDuplicateNames = 0,
        ProhibitDuplicateNames = 1,                // names compared with letter case
        ProhibitDuplicateNamesCaseInsensitive = 2
    };
    enum ResolutionPolicy { AutoRename = 0, PromptUser = 1, Replace = 2, Reject = 3 };
    enum ValidationCheck { NoChecks = 0x00, Validity = 0x01, Uniqueness = 0x02, AllChecks = 0x03 };
    using ValidationChecks = int;

    static const char* const NameProperty;

    explicit NamingPolicyFilter(QObject* parent = nullptr);

    QString filterName() const override { return QStringLiteral("Naming Policy Filter"); }

    UniquenessPolicy uniquenessPolicy() const { return m_uniquenessPolicy; }
    void setUniquenessPolicy(UniquenessPolicy policy);
    ResolutionPolicy uniquenessResolutionPolicy() const { return m_uniquenessResolution; }
    void setUniquenessResolutionPolicy(ResolutionPolicy policy) { m_uniquenessResolution = policy; }
    ResolutionPolicy validityResolutionPolicy() const { return m_validityResolution; }
    void setValidityResolutionPolicy(ResolutionPolicy policy) { m_validityResolution = policy; }

    // The checks made outside and inside the observer's processing cycles.
    ValidationChecks validationChecks() const { return m_checks; }
    void setValidationChecks(ValidationChecks checks) { m_checks = checks; }
    ValidationChecks processingCycleValidationChecks() const { return m_cycleChecks; }
    void setProcessingCycleValidationChecks(ValidationChecks checks) { m_cycleChecks = checks; }

    // By default a QRegularExpressionValidator that accepts any name without
    // control characters; its expression may be replaced.
    QValidator* getValidator() const { return m_validator; }
    void setValidator(QValidator* validator);

    bool isValidName(const QString& name) const;
    // The subject other than exclude that already has this name, if any.
    QObject* getConflictingObject(const QString& name, const QObject* exclude = nullptr) const;
    bool isUniqueName(const QString& name, const QObject* exclude = nullptr) const
    {
        return !getConflictingObject(name, exclude);
    }
    // The name followed by " (n)" with the smallest n that is unique; " n"
    // or "_n" when the validator refuses parentheses (or blanks).
    QString generateUniqueName(const QString& name) const;

    static QString uniquenessPolicyToString(UniquenessPolicy policy);
    static UniquenessPolicy stringToUniquenessPolicy(const QString& text);
    static QString resolutionPolicyToString(ResolutionPolicy policy);
    static ResolutionPolicy stringToResolutionPolicy(const QString& text);

    bool initializeAttachment(QObject* obj, QString* error, bool import_cycle) override;
    void finalizeAttachment(QObject* obj, bool attached, bool import_cycle) override;
    void finalizeDetachment(QObject* obj, bool detached) override;
    void handleSubjectDestroyed(QObject* obj) override { unindexSubject(obj); }
    QStringList monitoredProperties() const override;
    bool isPropertyChangeAllowed(QObject* obj, const QString& name, const QVariant& new_value,
                                 QString* error) const override;
    void handlePropertyChanged(QObject* obj, const QString& name, const QVariant& old_value,
                               const QVariant& new_value) override;

    ExportModeFlags supportedFormats() const override { return XML; }
    ExportResultFlags exportXml(QDomDocument* doc, QDomElement* object_node) const override;
    ExportResultFlags importXml(QDomDocument* doc, QDomElement* object_node,
                                QList<QPointer<QObject>>& import_list) override;

signals:
    void subjectNameChanged(QObject* obj, const QString& old_name, const QString& new_name);

private:
    ValidationChecks activeChecks() const;
    QString indexKey(const QString& name) const;
    void indexSubject(QObject* obj);
    void unindexSubject(QObject* obj);
    void handleSubjectNameChanged(QObject* obj, const QString& old_key);
    bool checkName(const QObject* obj, const QString& name, QString* error) const;

    UniquenessPolicy m_uniquenessPolicy = ProhibitDuplicateNames;
    ResolutionPolicy m_uniquenessResolution = Reject;
    ResolutionPolicy m_validityResolution = Reject;
    ValidationChecks m_checks = AllChecks;
    ValidationChecks m_cycleChecks = AllChecks;
    QPointer<QValidator> m_validator;
    // Subjects by name (folded when names are compared without case), so
    // that attaching to a large observer stays linear. Kept current through
    // the subjects' objectNameChanged.
    QMultiHash<QString, QObject*> m_nameIndex;
    QHash<QObject*, QString> m_indexedKeys;
};

} // namespace CoreGui
