#pragma once

#include "../tervaloncore_global.h"

#include "descriptorfile.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace TervalonCore {

// What an archived design and a tutorial describe alike: a name, tags, a
// path kept as given, a summary and a description, read from and written to
// a descriptor file through DescriptorFile. A kind of descriptor adds its
// type and own fields and names its elements in a Layout.
class TERVALONCORE_EXPORT DescriptorBase : public QObject
{
    Q_OBJECT

public:
    QStringList tags() const { return m_fields.tags; }
    void setTags(const QStringList& tags) { m_fields.tags = tags; }
    QString path() const { return m_fields.path; }
    void setPath(const QString& path) { m_fields.path = path; }
    QString summary() const { return m_fields.summary; }
    void setSummary(const QString& summary) { m_fields.summary = summary; }
    QString description() const { return m_fields.description; }
    void setDescription(const QString& description) { m_fields.description = description; }

    // The element names and messages of one kind of descriptor file.
    struct Layout
    {
        const char* root;
        const char* typeElement;
        const char* pathElement;
        DescriptorFile::Messages messages;
    };

protected:
    explicit DescriptorBase(QObject* parent = nullptr);
    // Same parent as other, own copy of its values.
    DescriptorBase(const DescriptorBase& other);
    DescriptorBase& operator=(const DescriptorBase& other);
    bool sameFields(const DescriptorBase& other) const;

    QString descriptorName() const { return m_fields.name; }
    void setDescriptorName(const QString& name) { m_fields.name = name; }

    // Reads the shared fields whose elements are present, and the type's
    // text with has_type telling whether its element is there; the root for
    // the kind's own fields, or a null element when the file cannot be read,
    // which changes nothing.
    QDomElement loadFields(const QString& file_path, const Layout& layout, QString* type_text, bool* has_type,
                           QString* error);
    // Writes name, tags, type, path, summary, the kind's own elements and the
    // description, in this order.
    bool saveFields(const QString& file_path, const Layout& layout, const QString& type_text,
                    const QList<DescriptorFile::Element>& own, QString* error) const;
    // Name, summary and description, then before_tags, the tags, after_tags
    // and the location, as rich text entries joined by separator.
    QString summaryText(const QString& separator, const QStringList& before_tags,
                        const QStringList& after_tags) const;

private:
    struct Fields
    {
        QString name;
        QStringList tags;
        QString path;
        QString summary;
        QString description;

        bool operator==(const Fields& other) const
        {
            return name == other.name && tags == other.tags && path == other.path && summary == other.summary
                && description == other.description;
        }
    };
    Fields m_fields;
};

} // namespace TervalonCore
